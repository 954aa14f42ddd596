// Section 66's other casts on the runtime's own slot services and the
// kernel's task pool: the one-actor set-up and start (actor 4 alone), the
// two four-actor set-ups with their different timed mailboxes and their
// common start, and where a timed motion posted to a slot then lands; the
// one-actor placement of actor 4 (p1 80, x 0.0) and actor 10's entrance
// placement as their posts saw them.
#include <gtest/gtest.h>

#include <bit>
#include <span>
#include <vector>

#include "cast_fixture.h"

namespace section66::cast {
namespace {

using testbench::EventCast;
using testbench::ServiceCall;

using namespace cast_step;
using Call = StepCall;

// Runs cast steps by address and checks the value returned in v0, the ordered service calls and
// the guest words left behind. The set-up tests first give the binding words known values, so that
// a stray write and a missing one both show. The start test boots afresh for each step, writes the
// actors' descriptors and then walks the chain of tasks the step made. The placement test works on
// a ready-built chain and runs each step twice, without the actor's object and then with it. The
// slot arrays are shared by index: entry n of each belongs to slot n.
class CastVariants : public CastRuntime {
protected:
    HandlerOutcome run(uint32_t address) { return run_cast_step(address); }
    // A marker that names its table and its slot: slot 3 of the timed table holds 0xB1000003. The
    // low bits of both table values are zero, so the OR loses nothing.
    static constexpr uint32_t untouched(uint32_t table, uint32_t n) { return table | n; }
    // Marks ten slots in both tables, more than the four a cast uses, so that a bind past the last
    // actor is caught too. A test that needs another slot count must write it after this call.
    void seed_bindings() {
        for (uint32_t n = 0; n < 10; ++n) {
            mem.write_u32(motion_bindings + 4 * n, untouched(0xB0000000u, n));
            mem.write_u32(timed_motion_bindings + 4 * n, untouched(0xB1000000u, n));
        }
        mem.write_u32(slot_count_word, 0);
    }
};

// The bank, record and mailboxes of the four slots of these casts.
constexpr uint32_t banks[4] = {284, 49, 50, 87};
constexpr uint32_t records[4] = {0x801E0A48, 0x801E0A60, 0x801E0A78, 0x801E0A90};
constexpr uint32_t mailboxes[4] = {0x801DAECC, 0x801DB198, 0x801DB258, 0x801DAF18};
// Each timed mailbox is the word right after the slot's plain mailbox: slot 3 has 0x801DAF18 and
// 0x801DAF1C.
constexpr uint32_t timed_mailboxes[4] = {0x801DAED0, 0x801DB19C, 0x801DB25C, 0x801DAF1C};

TEST_F(CastVariants, EachSetUpLoadsItsBanksAndBindsOnlyItsMailboxes) {
    const struct {
        uint32_t address, slots;
        bool timed[4];  // the slots whose timed mailbox the step binds
    } cases[] = {
        {0x801EB9D0, 1, {false, false, false, false}},
        {0x801ECA04, 4, {false, false, true, true}},
        {0x801F0160, 4, {true, false, true, false}},
    };
    // From a slot count of 10 next_actor_slot_ok gives 0: the steps bind all the same.
    for (const uint32_t initial_count : {0u, 10u}) {
        for (const auto& c : cases) {
            seed_bindings();
            mem.write_u32(slot_count_word, initial_count);
            const HandlerOutcome out = run(c.address);
            EXPECT_EQ(out.v0, 1) << std::hex << c.address;
            std::vector<Call> expected;
            // The order is fixed per actor: load, take a slot, bind, then the timed bind where the
            // slot has one. For 0x801ECA04 that makes 4 * 3 + 2 = 14 calls, the timed ones after
            // the binds of slots 2 and 3.
            for (uint32_t n = 0; n < c.slots; ++n) {
                expected.push_back({load, banks[n], records[n]});
                expected.push_back({next_slot, 0, 0});
                expected.push_back({bind, n, mailboxes[n]});
                if (c.timed[n]) expected.push_back({bind_timed, n, timed_mailboxes[n]});
            }
            EXPECT_EQ(step_calls(out.calls), expected) << std::hex << c.address;
            for (uint32_t n = 0; n < 10; ++n) {
                const bool bound = n < c.slots;
                EXPECT_EQ(mem.u32(motion_bindings + 4 * n), bound ? mailboxes[n] : untouched(0xB0000000u, n))
                    << std::hex << c.address << " slot " << n;
                EXPECT_EQ(mem.u32(timed_motion_bindings + 4 * n),
                          bound && c.timed[n] ? timed_mailboxes[n] : untouched(0xB1000000u, n))
                    << std::hex << c.address << " timed slot " << n;
            }
            // From a start of 10 the final count is left unchecked. From 0 the four-actor steps
            // must end on 4, though each makes six bindings.
            if (initial_count == 0) {
                EXPECT_EQ(mem.u32(slot_count_word), c.slots) << "one count per actor, not per binding";
            }
        }
    }
}

// After the four-actor set-up a timed motion to slot 3 lands in 0x801DAF1C;
// slot 0 has no timed mailbox, so one posted to it lands in none.
TEST_F(CastVariants, AfterTheFourActorSetUpATimedMotionToSlotThreeLandsInItsMailbox) {
    // An unbound slot has to hold 0 here, not a marker, since the second post below goes to such a
    // slot.
    for (uint32_t n = 0; n < 10; ++n) mem.write_u32(timed_motion_bindings + 4 * n, 0);
    for (uint32_t m : timed_mailboxes) mem.write_u32(m, 0);
    run(0x801ECA04);
    EXPECT_EQ(mem.u32(timed_motion_bindings), 0u);
    // The timed post takes a fifth argument. Past the four in registers it goes on the stack at sp
    // + 0x10, as the raw bits of the float.
    mem.write_stack_u32(sp() + 0x10, std::bit_cast<uint32_t>(20.0f));
    call(s60::post_actor_timed_motion_address, {3, 0x02A80004, 0, 0x1001});
    // The mailbox receives the address of a message, not the message itself, so it must be
    // non-zero before the motion is read from the message's first word.
    const uint32_t message = mem.u32(0x801DAF1C);
    ASSERT_NE(message, 0u);
    EXPECT_EQ(mem.u32(message), 0x02A80004u);
    call(s60::post_actor_timed_motion_address, {0, 0x02A80016, 0, 0});
    for (uint32_t m : {0x801DAED0u, 0x801DB19Cu, 0x801DB25Cu}) EXPECT_EQ(mem.u32(m), 0u) << std::hex << m;
}

TEST_F(CastVariants, TheStartsChainTheirActorsWithEveryOptionZeroAndReleaseLast) {
    const auto o = [](uint32_t setter) { return Call{setter, 0, 0}; };
    const std::vector<ActorWords> four = {actor4, actor10, actor11, actor5};
    const struct {
        uint32_t address;
        uint32_t actors;
    } cases[] = {{0x801EBA1C, 1}, {0x801ECAE8, 4}, {0x801F0244, 4}};
    for (const auto& c : cases) {
        // A new boot keeps the previous case's tasks out of the chain. The root task must exist
        // and stand in the anchor word before the step runs, since actor 4 is expected to be
        // created on it.
        frames.boot();
        t0 = frames.create_task();
        mem.write_u32(testbench::event_cast::anchor_word, t0);
        write_descriptors(std::span<const ActorWords>(four.data(), c.actors));
        for (uint32_t option : {0x801DAEE8u, 0x801DAEECu, 0x801DB1B8u, 0x801DB1BCu, 0x801DB278u, 0x801DB27Cu, 0x801DAF38u,
                                0x801DAF3Cu, 0x801DAF44u})
            mem.write_u32(option, 0x0B0B0B0Bu);
        mem.write_u32(release_word, 0);
        const HandlerOutcome out = run(c.address);
        EXPECT_EQ(out.v0, 2) << std::hex << c.address;
        for (uint32_t k = 1; k <= c.actors; ++k) {
            ASSERT_NE(chain_task(k), 0u) << std::hex << c.address << " T" << k;
            // chain_task counts the actors from 1 and the array counts from 0, so task k goes with
            // entry k - 1. The low bits carry that entry's actor value, which proves the order of
            // the chain.
            EXPECT_EQ(mem.u32(chain_task(k) + 0x10), 0xAC700000u | four[k - 1].actor) << std::hex << c.address << " T" << k;
        }
        EXPECT_EQ(mem.u32(chain_task(c.actors) + 8), 0u) << "no task below the last actor";
        // Each create names the task above the new one: t0 for actor 4, then the task made just
        // before. An actor's options are set ahead of its create.
        std::vector<Call> expected = {o(s60::event_actor04_set_option1_address), o(s60::event_actor04_set_option2_address),
                                      {create, t0, 0x801DAEB8}};
        if (c.actors == 4) {
            const std::vector<Call> rest = {o(s60::event_actor10_set_option1_address),
                                            o(s60::event_actor10_set_option2_address),
                                            {create, chain_task(1), 0x801DB184},
                                            o(s60::event_actor11_set_option1_address),
                                            o(s60::event_actor11_set_option2_address),
                                            {create, chain_task(2), 0x801DB244},
                                            o(s60::event_actor05_set_option3_address),
                                            o(s60::event_actor05_set_option1_address),
                                            o(s60::event_actor05_set_option2_address),
                                            {create, chain_task(3), 0x801DAF04}};
            expected.insert(expected.end(), rest.begin(), rest.end());
        }
        expected.push_back({release, 0, 0});
        EXPECT_EQ(step_calls(out.calls), expected) << std::hex << c.address;
        EXPECT_EQ(mem.u32(release_word), 1u);
        EXPECT_EQ(mem.u32(0x801DAEE8), 0u);
        EXPECT_EQ(mem.u32(0x801DB1B8), c.actors == 4 ? 0u : 0x0B0B0B0Bu) << std::hex << c.address;
    }
}

class CastVariantPlacements : public CastHandlers {};

// Each placement waits (N, nothing written or posted) while its task has no
// object; the first call after writes the actor's place and posts its motion.
TEST_F(CastVariantPlacements, ThePlacementsOfTheOtherCastsWaitForTheObjectThenPlaceAndPost) {
    // The first row expects these two as y and z, so they must be in memory before its step runs.
    // Such odd values show that the step reads the words instead of using constants.
    mem.write_f32(0x801F5940, 1.25f);
    mem.write_f32(0x801F5944, -7.5f);
    const struct {
        // k is the actor's place in the chain, counted from 1, and n is the state returned while
        // the step waits; placing returns n + 1. Places given as mem.f32 are read when the table
        // is built, so the test does not fix their values.
        uint32_t address, k, motion, p1, p2;
        float speed, x, y, z;
        uint16_t yaw;
        int32_t n;
    } cases[] = {
        {0x801EBA6C, 1, 0x0348000F, 80, 0x1001, 1.0f, 0.0f, 1.25f, -7.5f, 0, 2},
        {0x801ECBC4, 1, 0x03480010, 0, 0x1000, 6.0f, 5120.0f, 0.0f, mem.f32(0x801F598C), 4096, 2},
        {0x801ECCF0, 2, 0x03480000, 0, 0x1001, 1.0f, 5120.0f, 0.0f, mem.f32(0x801F5990), 0, 1},
        {0x801ECE24, 3, 0x03200000, 0, 0x1001, 1.0f, mem.f32(0x801F5994), 0.0f, -11.0f, 4915, 1},
        {0x801EDD74, 4, 0x02A80004, 0, 0x1001, 1.0f, mem.f32(0x801F59B4), 0.0f, -32.0f, 2958, 1},
        {0x801F0320, 1, 0x03480012, 0, 0x1001, 1.0f, mem.f32(0x801F5A2C), 0.0f, mem.f32(0x801F5A30), 0, 2},
        {0x801F0740, 2, 0x03480000, 0, 0x1001, 1.0f, 5120.0f, 0.0f, mem.f32(0x801F5A3C), 0, 1},
        {0x801F0874, 3, 0x03200000, 0, 0x1001, 1.0f, 5120.0f, 0.0f, -11.0f, 4915, 1},
        {0x801F1700, 4, 0x02A80004, 0, 0x1101, 1.0f, 5120.0f, 0.0f, -32.0f, 2958, 1},
    };
    for (const auto& c : cases) {
        cast.build_chain(6);
        cast.remove_object(c.k);
        const std::vector<Pose> before = placements();
        HandlerOutcome out = run(c.address, velquora::event_overlay::motion_frame_size);
        EXPECT_EQ(out.v0, c.n) << std::hex << c.address;
        EXPECT_TRUE(out.calls.empty()) << std::hex << c.address;
        cast.build_chain(6);
        out = run(c.address, velquora::event_overlay::motion_frame_size, {{EventCast::kind(c.k) + 4, 12}, {EventCast::kind(c.k) + 0x12, 2}});
        EXPECT_EQ(out.v0, c.n + 1) << std::hex << c.address;
        ASSERT_EQ(out.calls.size(), 1u) << std::hex << c.address;
        const ServiceCall& p = out.calls[0];
        EXPECT_EQ(p.address, s60::post_actor_motion_address);
        // Slots count from 0 and chain tasks from 1: the actor at task 4 gets its motion through
        // slot 3.
        EXPECT_EQ(p.a0, c.k - 1) << std::hex << c.address;
        EXPECT_EQ(p.a1, c.motion) << std::hex << c.address;
        EXPECT_EQ(p.a2, c.p1) << std::hex << c.address;
        EXPECT_EQ(p.a3, c.p2) << std::hex << c.address;
        EXPECT_EQ(stack_word(0, 0), bits(c.speed)) << std::hex << c.address;
        ASSERT_EQ(snapshots().size(), 1u);
        // The snapshot shows the poses at the moment of the post. Finding the final pose in it
        // proves that the step wrote the place before it posted the motion.
        EXPECT_EQ(snapshots()[0][c.k - 1], (Pose{true, c.x, c.y, c.z, c.yaw})) << std::hex << c.address;
    }
}

}  // namespace
}  // namespace section66::cast

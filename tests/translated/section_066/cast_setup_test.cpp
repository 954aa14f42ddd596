// Section 66's five-actor cast set-up and start on the runtime's own slot
// services and the kernel's task pool: the loads and bindings in slot order
// (slot 4 binds only a motion mailbox), then the options and the five tasks,
// each created as the first child of the one before, and the release last.
#include <gtest/gtest.h>

#include <vector>

#include "cast_fixture.h"

namespace section66::cast {
namespace {

using testbench::GuestRange;
using testbench::ServiceCall;

// The two handlers under test: the first loads and binds the slots and gives 1, the second creates
// the tasks and gives 2. Each test calls them separately and prepares for itself what the step
// needs.
constexpr uint32_t setup_step = 0x801E4D90, start_step = 0x801E4EA4;
using namespace cast_step;
using Call = StepCall;

class CastSetup : public CastRuntime {
protected:
    HandlerOutcome run(uint32_t address) { return run_cast_step(address); }
};

TEST_F(CastSetup, TheSetUpLoadsFourBanksAndBindsFiveSlotsInSlotOrder) {
    // Every entry of both tables gets a value of its own, 0xB0000000 or 0xB1000000 plus its index.
    // An entry that the step leaves alone can then be told from one it wrote, and a misplaced
    // write shows where it went.
    for (uint32_t n = 0; n < 10; ++n) {
        mem.write_u32(motion_bindings + 4 * n, 0xB0000000u | n);
        mem.write_u32(timed_motion_bindings + 4 * n, 0xB1000000u | n);
    }
    // The slot services count on from this word, so it must be 0 for the four requests to hand out
    // slots 0 to 3.
    mem.write_u32(slot_count_word, 0);
    const HandlerOutcome out = run(setup_step);
    EXPECT_EQ(out.v0, 1);
    // Each load is followed by one request for a slot and the two bindings to it. The last line
    // breaks the pattern: slot 4 is bound with no load and no request of its own.
    EXPECT_EQ(step_calls(out.calls), (std::vector<Call>{{load, 284, 0x801E0A48},
                                                      {next_slot, 0, 0},
                                                      {bind, 0, 0x801DAECC},
                                                      {bind_timed, 0, 0x801DAED0},
                                                      {load, 49, 0x801E0A60},
                                                      {next_slot, 0, 0},
                                                      {bind, 1, 0x801DB198},
                                                      {bind_timed, 1, 0x801DB19C},
                                                      {load, 50, 0x801E0A78},
                                                      {next_slot, 0, 0},
                                                      {bind, 2, 0x801DB258},
                                                      {bind_timed, 2, 0x801DB25C},
                                                      {load, 87, 0x801E0A90},
                                                      {next_slot, 0, 0},
                                                      {bind, 3, 0x801DAF18},
                                                      {bind_timed, 3, 0x801DAF1C},
                                                      {bind, 4, 0x801DAFD8}}));
    const uint32_t mailboxes[5] = {0x801DAECC, 0x801DB198, 0x801DB258, 0x801DAF18, 0x801DAFD8};
    // The last value is the seed written above, not a mailbox: it proves that the timed entry of
    // slot 4 was not written at all, not even with 0.
    const uint32_t timed[5] = {0x801DAED0, 0x801DB19C, 0x801DB25C, 0x801DAF1C, 0xB1000004u};
    for (uint32_t n = 0; n < 5; ++n) {
        EXPECT_EQ(mem.u32(motion_bindings + 4 * n), mailboxes[n]) << n;
        EXPECT_EQ(mem.u32(timed_motion_bindings + 4 * n), timed[n]) << n << " (slot 4 binds no timed mailbox)";
    }
    // Offset 20 is entry 5, the first one past the five slots, and it must still hold its seed.
    EXPECT_EQ(mem.u32(motion_bindings + 20), 0xB0000005u);
    EXPECT_EQ(mem.u32(slot_count_word), 4u) << "no slot count for actor 6";
}

TEST_F(CastSetup, TheFixturesBindingsAreThoseOfTheSetUpStep) {
    // The set-up step leaves the timed entry of slot 4 as it finds it, so the table is cleared
    // first; otherwise an old value would be compared with the 0 left after the second clearing
    // below.
    for (uint32_t n = 0; n < 5; ++n) mem.write_u32(timed_motion_bindings + 4 * n, 0);
    run(setup_step);
    std::vector<uint32_t> by_step;
    for (uint32_t table : {motion_bindings, timed_motion_bindings})
        for (uint32_t n = 0; n < 5; ++n) {
            by_step.push_back(mem.u32(table + 4 * n));
            // Each entry is cleared as soon as it is noted. Without this the fixture could bind
            // nothing and still pass, because the step's values would be read back a second time.
            mem.write_u32(table + 4 * n, 0);
        }
    bind_slots();
    std::vector<uint32_t> by_fixture;
    for (uint32_t table : {motion_bindings, timed_motion_bindings})
        for (uint32_t n = 0; n < 5; ++n) by_fixture.push_back(mem.u32(table + 4 * n));
    EXPECT_EQ(by_fixture, by_step);
}

TEST_F(CastSetup, TheStartChainsActorsFourTenElevenFiveAndSixThenReleasesThem) {
    write_descriptors();
    mem.write_u32(release_word, 0);
    // The option words are filled with a pattern that is neither 0 nor 1. Several options are set
    // to 0, and on cleared memory a setter that was never called would look the same as one that
    // worked.
    for (uint32_t option : {0x801DAEE8u, 0x801DAEECu, 0x801DB1B8u, 0x801DB1BCu, 0x801DB278u, 0x801DB27Cu, 0x801DAF38u,
                            0x801DAF3Cu, 0x801DAF44u, 0x801DAFE8u})
        mem.write_u32(option, 0x0B0B0B0Bu);
    world->clear_log();
    const HandlerOutcome out = run(start_step);
    EXPECT_EQ(out.v0, 2);
    // T1..T5 are the tasks of actors 4, 10, 11, 5 and 6: each a first child (+8) of the one before.
    const uint32_t ids[5] = {4, 10, 11, 5, 6};
    for (uint32_t k = 1; k <= 5; ++k) {
        ASSERT_NE(chain_task(k), 0u) << k;
        EXPECT_EQ(mem.u32(chain_task(k) + 0x10), 0xAC700000u | ids[k - 1]) << "T" << k;
    }
    // The deepest task has no first child, so the chain ends after five.
    EXPECT_EQ(mem.u32(chain_task(5) + 8), 0u);
    const auto o = [](uint32_t setter, uint32_t value) { return Call{setter, value, 0}; };
    // The second column of a creation is its parent: T0 for the first and the task just created
    // for each later one. An actor's options are set before its task exists, and the release comes
    // only when all five are in place. Actor 5 sets option 3 ahead of 1 and 2.
    EXPECT_EQ(step_calls(out.calls), (std::vector<Call>{o(s60::event_actor04_set_option1_address, 0),
                                        o(s60::event_actor04_set_option2_address, 0),
                                        {create, t0, 0x801DAEB8},
                                        o(s60::event_actor10_set_option1_address, 1),
                                        o(s60::event_actor10_set_option2_address, 1),
                                        {create, chain_task(1), 0x801DB184},
                                        o(s60::event_actor11_set_option1_address, 1),
                                        o(s60::event_actor11_set_option2_address, 0),
                                        {create, chain_task(2), 0x801DB244},
                                        o(s60::event_actor05_set_option3_address, 0),
                                        o(s60::event_actor05_set_option1_address, 1),
                                        o(s60::event_actor05_set_option2_address, 1),
                                        {create, chain_task(3), 0x801DAF04},
                                        o(s60::event_actor06_set_option1_address, 0),
                                        {create, chain_task(4), 0x801DAFC4},
                                        {release, 0, 0}}));
    // The log shows that the setters were called; this checks where their values arrived. Each
    // word belongs to one of the ten option calls above.
    const struct {
        uint32_t word, value;
    } options[] = {{0x801DAEE8, 0}, {0x801DAEEC, 0}, {0x801DB1B8, 1}, {0x801DB1BC, 1}, {0x801DB278, 1},
                   {0x801DB27C, 0}, {0x801DAF44, 0}, {0x801DAF38, 1}, {0x801DAF3C, 1}, {0x801DAFE8, 0}};
    for (const auto& w : options) EXPECT_EQ(mem.u32(w.word), w.value) << std::hex << w.word;
    EXPECT_EQ(mem.u32(release_word), 1u);
}

// A pool with room for T0 and two more: the creations whose parent is
// missing are skipped, the options and the release still come.
class CastSetupOnASmallPool : public CastSetup {
protected:
    // The base set-up must run first, as it prepares the rest of the world. Booting the pools
    // again makes its T0 stale, so a new T0 is created and the anchor word, from which the chain
    // is found, is pointed at it. Three tasks leave room for T1 and T2.
    void SetUp() override {
        CastSetup::SetUp();
        frames.boot(testbench::FramePools{.tasks = 3});
        t0 = frames.create_task();
        mem.write_u32(testbench::event_cast::anchor_word, t0);
    }
};

TEST_F(CastSetupOnASmallPool, ACreationThatFailsSkipsTheOnesBelowItAndTheReleaseStillComes) {
    write_descriptors();
    world->clear_log();
    const HandlerOutcome out = run(start_step);
    EXPECT_EQ(out.v0, 2);
    EXPECT_EQ(mem.u32(chain_task(1) + 0x10), 0xAC700004u);
    EXPECT_EQ(mem.u32(chain_task(2) + 0x10), 0xAC70000Au);
    EXPECT_EQ(chain_task(3), 0u);
    size_t creations = 0, options = 0;
    // Creations are counted as attempts, failed or not: T1 and T2 succeed, the third finds the
    // pool empty and the remaining two are never tried. The options make 2 + 2 + 2 + 3 + 1 = 10,
    // the same number as in a full start.
    for (const ServiceCall& c : out.calls) {
        creations += c.address == create;
        options += c.address != create && c.address != release;
    }
    EXPECT_EQ(creations, 3u) << "the third creation fails; T3 has no task to be the parent of the last two";
    EXPECT_EQ(options, 10u);
    // back() on an empty log would be undefined, so the test stops here if nothing was called.
    ASSERT_FALSE(out.calls.empty());
    EXPECT_EQ(out.calls.back().address, release);
    EXPECT_EQ(mem.u32(release_word), 1u);
}

}  // namespace
}  // namespace section66::cast

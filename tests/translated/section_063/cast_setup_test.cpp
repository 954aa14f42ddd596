// Section 63's cast set-up: the bank loads into their pools' records with
// their counts, the buffer loads counted only when they loaded, and the actor
// slots bound to the mailbox words of each cast's actors (the runtime's own
// bind and count routines run; the loads are recorded).
#include <memory>
#include <vector>

#include <gtest/gtest.h>

#include "section63_fixture.h"
#include "testbench/frame_stepper.h"
#include "velquora/event_overlay/ordered_gate_motion.h"
#include "velquora/section_006.h"
#include "zephr/mod_entry_patch.h"
#include "velquora/event_overlay/section_063_rows.h"
#include "velquora/section_060.h"
#include "velquora/section_285.h"

namespace section63 {
namespace {

namespace rows = velquora::event_overlay::section_63;
namespace eo = velquora::event_overlay;
namespace s60 = velquora::section_60;
namespace s285 = velquora::section_285;
using testbench::GuestRange;
using testbench::ServiceCall;

constexpr uint32_t small_frame = 24;
constexpr uint32_t load = s60::load_bank_resources_address;
constexpr uint32_t buffer_load = s60::load_bank_resource_into_buffer_address;
constexpr uint32_t bank_count = s285::count_bank_record_address;
constexpr uint32_t effect_count = s285::next_effect_slot_ok_address;
constexpr uint32_t track5_count = 0x801CDD20;
constexpr uint32_t actor_count = s60::next_actor_slot_ok_address;
constexpr uint32_t bind = s60::bind_actor_motion_mailbox_address;
constexpr uint32_t bind_timed = s60::bind_actor_timed_motion_mailbox_address;
constexpr uint32_t actor_count_word = 0x801DAAC0;
// One word per actor slot in each table. The tests clear and watch the first ten words of both.
constexpr uint32_t plain_mailboxes = 0x801E06D8, timed_mailboxes = 0x801E0778;

// One logged call cut down to what these tests compare: the routine's address and its first two
// arguments. The defaulted equality lets whole call lists be compared, order included.
struct Call {
    uint32_t address, a0, a1;
    bool operator==(const Call&) const = default;
};
// Lets a failed comparison print the call, with addresses in hex and the first argument in
// decimal, as the bank numbers are written in the tables.
std::ostream& operator<<(std::ostream& out, const Call& c) {
    return out << std::hex << "{0x" << c.address << ", " << std::dec << c.a0 << ", 0x" << std::hex << c.a1 << "}";
}

class CastSetup : public Section63Test {
protected:
    void SetUp() override {
        Section63Test::SetUp();
        // Answer 1 stands for a load that took place; tests that need the other outcome change it
        // with set_answer.
        for (uint32_t address : {load, buffer_load, track5_count}) world->record(60, address, 1);
        for (uint32_t address : {bank_count, effect_count}) world->record(285, address, 1);
    }
    // The logged calls with their first two arguments; counts and binds take what they take.
    std::vector<Call> logged(const std::vector<ServiceCall>& calls) const {
        std::vector<Call> out;
        for (const ServiceCall& c : calls) {
            // For the loads and binds the two arguments matter. For the other routines the
            // argument registers may hold leftovers from earlier calls, so they are logged as
            // zeros and appear in the expectations as, for example, {bank_count, 0, 0}.
            const bool two = c.address == load || c.address == buffer_load || c.address == bind || c.address == bind_timed;
            out.push_back({c.address, two ? c.a0 : 0, two ? c.a1 : 0});
        }
        return out;
    }
};

TEST_F(CastSetup, PlainBankLoadsLoadIntoTheirRecordsAndCountAsMarked) {
    ASSERT_EQ(std::size(rows::bank_load), 3u);
    // Of the three handlers the first alone follows its load with a count; the other two load into
    // 0x8038DD68, a record outside the counted series that begins at 0x8038DD90.
    const struct {
        uint32_t handler;
        std::vector<Call> calls;
    } cases[] = {{0x801E1DD0, {{load, 161, 0x8038DD90}, {bank_count, 0, 0}}},
                 {0x801E389C, {{load, 601, 0x8038DD68}}},
                 {0x801EB468, {{load, 608, 0x8038DD68}}}};
    for (const auto& c : cases) {
        const HandlerOutcome out = run_handler(here(c.handler), small_frame);
        EXPECT_EQ(out.v0, 1) << std::hex << c.handler;
        EXPECT_EQ(logged(out.calls), c.calls) << std::hex << c.handler;
    }
}

TEST_F(CastSetup, BankSetsCountEveryBankAndOnlyTheBuffersThatLoaded) {
    // Eight banks, each counted straight after its load. Their records lie 24 bytes apart, from
    // 0x8038DD90 to 0x8038DE38, which is 0x8038DD90 + 7 * 24.
    const std::vector<Call> sets = {{load, 163, 0x8038DD90}, {bank_count, 0, 0}, {load, 602, 0x8038DDA8}, {bank_count, 0, 0},
                                    {load, 604, 0x8038DDC0}, {bank_count, 0, 0}, {load, 605, 0x8038DDD8}, {bank_count, 0, 0},
                                    {load, 606, 0x8038DDF0}, {bank_count, 0, 0}, {load, 607, 0x8038DE08}, {bank_count, 0, 0},
                                    {load, 164, 0x8038DE20}, {bank_count, 0, 0}, {load, 167, 0x8038DE38}, {bank_count, 0, 0}};
    // The two words the handler writes itself: the second word of each buffer record, at
    // 0x8038DF70 + 4 and 0x8038DF7C + 4.
    const std::vector<GuestRange> sizes = {{0x8038DF74, 4}, {0x8038DF80, 4}};
    // Both buffers loaded: each counted.
    HandlerOutcome out = run_handler(here(0x801E39F8), small_frame, sizes);
    EXPECT_EQ(out.v0, 1);
    std::vector<Call> expected = sets;
    // The buffers follow all eight banks. Here each load answers 1, so each is followed by its
    // count.
    expected.insert(expected.end(), {{buffer_load, 603, 0x8038DF70}, {effect_count, 0, 0}, {buffer_load, 168, 0x8038DF7C},
                                     {effect_count, 0, 0}});
    EXPECT_EQ(logged(out.calls), expected);
    EXPECT_EQ(mem.u32(0x8038DF74), 0x1000u);
    EXPECT_EQ(mem.u32(0x8038DF80), 0x4000u);
    // Banks 603 and 168 resident: neither buffer is counted.
    world->set_answer(buffer_load, 0);
    // With the load answering 0, the same handler makes the same loads in the same order and drops
    // both effect counts; the bank counts do not depend on that answer.
    out = run_handler(here(0x801E39F8), small_frame, sizes);
    expected = sets;
    expected.insert(expected.end(), {{buffer_load, 603, 0x8038DF70}, {buffer_load, 168, 0x8038DF7C}});
    EXPECT_EQ(logged(out.calls), expected);

    // The answer stays as last set, so it has to go back to 1 before the next handler, whose
    // single buffer is expected to be counted.
    world->set_answer(buffer_load, 1);
    out = run_handler(here(0x801EB5C4), small_frame, {{0x8038DF74, 4}});
    EXPECT_EQ(out.v0, 1);
    EXPECT_EQ(logged(out.calls),
              (std::vector<Call>{{load, 166, 0x8038DD90}, {bank_count, 0, 0}, {load, 609, 0x8038DDA8}, {bank_count, 0, 0},
                                 {load, 610, 0x8038DDC0}, {bank_count, 0, 0}, {load, 169, 0x8038DDD8}, {bank_count, 0, 0},
                                 {load, 3, 0x8038DDF0}, {bank_count, 0, 0}, {buffer_load, 170, 0x8038DF70},
                                 {effect_count, 0, 0}}));
    EXPECT_EQ(mem.u32(0x8038DF74), 0x4000u);
}

TEST_F(CastSetup, TheTrackFiveBufferIsCountedWhateverTheLoadGave) {
    // Both answers must lead to the same two calls, unlike the effect buffers above, whose count
    // is skipped when the load answers 0.
    for (const int32_t loaded : {1, 0}) {
        world->set_answer(buffer_load, loaded);
        const HandlerOutcome out = run_handler(here(0x801E5740), small_frame, {{0x801E1114, 4}});
        EXPECT_EQ(out.v0, 1);
        EXPECT_EQ(logged(out.calls), (std::vector<Call>{{buffer_load, 165, 0x801E1110}, {track5_count, 0, 0}})) << loaded;
        EXPECT_EQ(mem.u32(0x801E1114), 0x1180u);
    }
}

// The runtime's bind and count routines run: the slots name the actors'
// mailbox words, and actor 6 (no bank of its own) is neither loaded nor counted.
TEST_F(CastSetup, EachCastBindsItsSlotsToItsActorsMailboxes) {
    // A timed mailbox is the word after the same actor's plain one, as in 0x801DADFC and
    // 0x801DAE00. A bank of 0 marks a slot that is bound without a load, which is why the second
    // cast has five slots and a count of 4.
    const struct {
        uint32_t handler;
        std::vector<uint32_t> banks, mailboxes, timed;  // per slot; timed 0: not bound
        uint32_t count;
    } cases[] = {
        {0x801E48A8, {42, 45, 48, 87}, {0x801DB144, 0x801DAD28, 0x801DADFC, 0x801DAF18}, {0, 0, 0x801DAE00, 0}, 4},
        {0x801EC234,
         {43, 321, 284, 87, 0},
         {0x801DB164, 0x801DB084, 0x801DAECC, 0x801DAF18, 0x801DAFD8},
         {0, 0x801DB088, 0, 0, 0},
         4},
        {0x801F7A0C, {284, 87, 0}, {0x801DAECC, 0x801DAF18, 0x801DAFD8}, {0x801DAED0, 0x801DAF1C, 0}, 2},
    };
    for (const auto& c : cases) {
        // The count and both tables are cleared for each cast, so a bind left over from the
        // previous one cannot pass for this one's, and a slot with no timed bind reads 0.
        mem.write_u32(actor_count_word, 0);
        for (uint32_t i = 0; i < 10; ++i) mem.write_u32(plain_mailboxes + 4 * i, 0), mem.write_u32(timed_mailboxes + 4 * i, 0);
        const HandlerOutcome out = run_handler(here(c.handler), small_frame,
                                               {{actor_count_word, 4}, {plain_mailboxes, 40}, {timed_mailboxes, 40}});
        EXPECT_EQ(out.v0, 1) << std::hex << c.handler;
        std::vector<Call> loads;
        // The log also holds other calls, so the loads are picked out. The binds and the actor
        // count are judged by the words they leave in memory.
        for (const Call& call : logged(out.calls))
            if (call.address == load) loads.push_back(call);
        std::vector<Call> expected_loads;
        for (uint32_t slot = 0; slot < c.banks.size(); ++slot) {
            // The bank record is chosen by slot number: slot 2 loads into 0x801E0A48 + 48 =
            // 0x801E0A78.
            if (c.banks[slot] != 0) expected_loads.push_back({load, c.banks[slot], 0x801E0A48 + 24 * slot});
            EXPECT_EQ(mem.u32(plain_mailboxes + 4 * slot), c.mailboxes[slot]) << std::hex << c.handler << " slot " << slot;
            EXPECT_EQ(mem.u32(timed_mailboxes + 4 * slot), c.timed[slot]) << std::hex << c.handler << " slot " << slot;
        }
        EXPECT_EQ(loads, expected_loads) << std::hex << c.handler;
        EXPECT_EQ(mem.u32(actor_count_word), c.count) << std::hex << c.handler;
        // Within a slot: the load, its count, the bind(s).
        EXPECT_EQ(out.calls.front().address, load) << std::hex << c.handler;
    }
}

// ---- the actor chains, on the kernel's own task pool ----------------------------------

constexpr uint32_t actor_root_word = 0x801DAB14;
constexpr uint32_t create = velquora::section_6::create_task_address;
constexpr uint32_t release = s60::release_event_actors_address;
constexpr uint32_t phase_word = 0x198E0;  // D+: the three-phase placement's phase
// Indexed by actor number; entries 0 and 1 are fillers, as no cast here creates those actors. Each
// block's plain mailbox, as bound in the test above, lies 0x14 into it: 0x801DAD14 + 0x14 =
// 0x801DAD28 for actor 2.
constexpr uint32_t actor_block[10] = {0, 0, 0x801DAD14, 0x801DADE8, 0x801DAEB8, 0x801DAF04, 0x801DAFC4, 0x801DB070,
                                      0x801DB130, 0x801DB150};
// The option routines by actor and number.
constexpr uint32_t opt02_1 = 0x801CEDBC, opt02_2 = 0x801CEDC8, opt04_1 = 0x801CFD28, opt04_2 = 0x801CFD34,
                   opt05_1 = 0x801D03E0, opt05_2 = 0x801D03EC, opt05_3 = 0x801D048C, opt06_1 = 0x801D0A68,
                   opt07_1 = 0x801D11AC, opt07_2 = 0x801D11B8;

// Runs the handlers that create a cast as a chain of tasks, each actor the child of the one
// before. Creations really take place, so the chain can be walked afterwards, while option calls
// and the release are merely logged; all of them share one list, which gives their relative order.
class ActorChains : public Section63Test {
protected:
    void SetUp() override {
        Section63Test::SetUp();
        // SetUp runs on the finished object, so this virtual call reaches a derived fixture's
        // pools(); from a constructor it would not.
        frames.boot(pools());
        root = frames.create_task();
        // The handlers find the parent of the first actor through this word, so the root task must
        // exist and be stored before any of them runs.
        mem.write_u32(actor_root_word, root);
        // Each actor block's task descriptor {id, priority, no handlers}: the id names the actor.
        for (uint32_t n = 2; n <= 9; ++n) mem.write_words(actor_block[n], {0xAC700000u | n, 1, 0, 0, 0});
        // The creations run on the kernel and are logged in order with the option calls and the release.
        const zephr::mods::EntryWindow saved =
            zephr::mods::read_entry_window(reinterpret_cast<const void*>(velquora::section_6::create_task));
        // The entry was read above, before this fake takes it over; read later, the saved window
        // would hold the patch and not the routine's own code.
        creation = std::make_unique<testbench::PatchedEntryFake>(create, velquora::section_6::create_task);
        creation->on_call([this, saved](uint8_t* rdram, zephr_context* c) {
            // Logged before the real routine runs, so an attempt that finds the pool full is
            // counted as well. The two registers carry the parent task and the actor's block.
            order.push_back({create, static_cast<uint32_t>(c->r4), static_cast<uint32_t>(c->r5)});
            auto* written = reinterpret_cast<void*>(velquora::section_6::create_task);
            // The routine's own entry must be back in place before the call below, which would
            // otherwise land in this callback again without end. If restoring fails, the run
            // cannot go on.
            if (!zephr::mods::restore_function_entry(written, saved)) std::abort();
            velquora::section_6::create_task(rdram, c);
            // The fake goes back in after each creation; without this step the first creation
            // would be logged and the later ones missed.
            if (!zephr::mods::patch_function_entry(written, creation->function())) std::abort();
        });
        for (uint32_t address : {opt02_1, opt02_2, opt04_1, opt04_2, opt05_1, opt05_2, opt05_3, opt06_1, opt07_1, opt07_2,
                                 release}) {
            auto fake = std::make_unique<testbench::PatchedEntryFake>(
                address, zephr::find_mapped_function(static_cast<int32_t>(address)));
            fake->on_call([this, address](uint8_t*, zephr_context* c) {
                // The option's first argument is kept because the casts pass different values. The
                // release is logged with 0, so its argument is not compared.
                order.push_back({address, address == release ? 0 : static_cast<uint32_t>(c->r4), 0});
            });
            stand_ins.push_back(std::move(fake));
        }
    }
    // The hook for a fixture that needs other pool sizes; the empty value keeps the defaults.
    virtual testbench::FramePools pools() const { return {}; }
    void TearDown() override {
        // The fakes go before the base is torn down, as their callbacks capture this fixture and
        // write into its list.
        stand_ins.clear();
        creation.reset();
        Section63Test::TearDown();
    }
    // The id of chain actor k's task (its descriptor's first word), 0 when missing.
    uint32_t chain_id(uint32_t k) const {
        // Chain positions count from 1, below the root. A 0 one past the last actor is what the
        // tests use to show that the chain ends there.
        const uint32_t task = velquora::event_overlay::chain_actor_task(mem.rdram(), k);
        return task == 0 ? 0 : mem.u32(task + 0x10);
    }
    static uint32_t id(uint32_t actor) { return 0xAC700000u | actor; }
    // The task of chain actor k, for the expected parents.
    uint32_t chain_task(uint32_t k) const { return velquora::event_overlay::chain_actor_task(mem.rdram(), k); }
    HandlerOutcome run(uint32_t handler, std::vector<GuestRange> allowed = {}) {
        // The kernel's task records and pool words change: the check covers the handler's own writes elsewhere.
        allowed.push_back({0x80000000, 0x00200000});
        allowed.push_back({0x80200000, 0x00100000});
        return run_handler(here(handler), small_frame, std::move(allowed));
    }

    testbench::FrameStepper frames{mem, ctx};
    uint32_t root = 0;
    std::unique_ptr<testbench::PatchedEntryFake> creation;
    std::vector<std::unique_ptr<testbench::PatchedEntryFake>> stand_ins;
    std::vector<Call> order;
};

TEST_F(ActorChains, TheFirstCastChainsActorsEightTwoThreeAndFive) {
    const HandlerOutcome out = run(0x801E497C);
    EXPECT_EQ(out.v0, 2);
    EXPECT_EQ((std::vector<uint32_t>{chain_id(1), chain_id(2), chain_id(3), chain_id(4), chain_id(5)}),
              (std::vector<uint32_t>{id(8), id(2), id(3), id(5), 0}));
    // The expected parents are looked up after the run, once the tasks exist. Each creation names
    // the previous actor's task, and the options of actors 2 and 5 come before that actor is
    // created, number 3 ahead of 1 and 2 for actor 5.
    EXPECT_EQ(order, (std::vector<Call>{{create, root, actor_block[8]},
                                        {opt02_1, 0, 0},
                                        {opt02_2, 0, 0},
                                        {create, chain_task(1), actor_block[2]},
                                        {create, chain_task(2), actor_block[3]},
                                        {opt05_3, 0, 0},
                                        {opt05_1, 0, 0},
                                        {opt05_2, 0, 0},
                                        {create, chain_task(3), actor_block[5]},
                                        {release, 0, 0}}));
}

TEST_F(ActorChains, TheSecondCastChainsFiveActorsAndClearsThePhaseWord) {
    // A value other than 0 is planted first, so the 0 read at the end must come from the handler.
    mem.write_u32(data(phase_word), 2);
    const HandlerOutcome out = run(0x801EC318, {{data(phase_word), 4}});
    EXPECT_EQ(out.v0, 2);
    EXPECT_EQ((std::vector<uint32_t>{chain_id(1), chain_id(2), chain_id(3), chain_id(4), chain_id(5), chain_id(6)}),
              (std::vector<uint32_t>{id(9), id(7), id(4), id(5), id(6), 0}));
    // The options follow the cast: actor 5's number 3 takes 1 here and 0 in the first cast, and
    // actor 4's number 1 takes 1 here and 0 in the third.
    EXPECT_EQ(order, (std::vector<Call>{{create, root, actor_block[9]},
                                        {opt07_1, 1, 0},
                                        {opt07_2, 1, 0},
                                        {create, chain_task(1), actor_block[7]},
                                        {opt04_1, 1, 0},
                                        {opt04_2, 0, 0},
                                        {create, chain_task(2), actor_block[4]},
                                        {opt05_3, 1, 0},
                                        {opt05_1, 0, 0},
                                        {opt05_2, 0, 0},
                                        {create, chain_task(3), actor_block[5]},
                                        {opt06_1, 0, 0},
                                        {create, chain_task(4), actor_block[6]},
                                        {release, 0, 0}}));
    EXPECT_EQ(mem.u32(data(phase_word)), 0u);
}

TEST_F(ActorChains, TheThirdCastChainsActorsFourFiveAndSix) {
    const HandlerOutcome out = run(0x801F7AB0);
    EXPECT_EQ(out.v0, 2);
    EXPECT_EQ((std::vector<uint32_t>{chain_id(1), chain_id(2), chain_id(3), chain_id(4)}),
              (std::vector<uint32_t>{id(4), id(5), id(6), 0}));
    // Actor 4 heads this chain, so its options come even before the creation under the root. The
    // release still follows the last creation.
    EXPECT_EQ(order, (std::vector<Call>{{opt04_1, 0, 0},
                                        {opt04_2, 0, 0},
                                        {create, root, actor_block[4]},
                                        {opt05_3, 1, 0},
                                        {opt05_1, 0, 0},
                                        {opt05_2, 0, 0},
                                        {create, chain_task(1), actor_block[5]},
                                        {opt06_1, 1, 0},
                                        {create, chain_task(2), actor_block[6]},
                                        {release, 0, 0}}));
}

// An exhausted pool: the creations past it have no parent and are skipped; the rest goes on.
class ActorChainsOnASmallPool : public ActorChains {
protected:
    // Changes the task count and leaves the other pool sizes at their defaults.
    testbench::FramePools pools() const override {
        testbench::FramePools small;
        small.tasks = 3;  // the root and two more
        return small;
    }
};

TEST_F(ActorChainsOnASmallPool, ACreationThatFailsSkipsTheCreationsBelowItAndStillReleases) {
    // The root, actor 9 and actor 7 use up the three tasks, so the creation of actor 4 is the one
    // that fails. The handler still returns 2, the same as with a full chain.
    const HandlerOutcome out = run(0x801EC318, {{data(phase_word), 4}});
    EXPECT_EQ(out.v0, 2);
    EXPECT_EQ(chain_id(1), id(9));
    EXPECT_EQ(chain_id(2), id(7));
    EXPECT_EQ(chain_id(3), 0u);
    // Actors 5 and 6 have no parent: only three creations are made, and the release still comes last.
    size_t creations = 0;
    for (const Call& c : order) creations += c.address == create;
    // Two creations that succeeded and the failed attempt for actor 4. Five would mean that actors
    // 5 and 6 were tried without a parent task.
    EXPECT_EQ(creations, 3u);
    ASSERT_FALSE(order.empty());
    EXPECT_EQ(order.back().address, release);
    EXPECT_EQ(mem.u32(data(phase_word)), 0u);
}

}  // namespace
}  // namespace section63

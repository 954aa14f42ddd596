// Section 78's family harness: every row of every family table through
// get_function in the cases that tell its results apart, on hostile
// services, with its calls in order, its frame, the caller's home words, the
// callee-saved registers and the memory it may change; and the module's own
// numbers for the rows whose family checks do not pin them.
#include <gtest/gtest.h>

#include <set>

#include "section78_fixture.h"
#include "velquora/event_overlay/section_078_rows.h"
#include "velquora/section_006.h"
#include "velquora/section_011.h"
#include "velquora/section_285.h"

namespace section78 {
namespace {

namespace rows = velquora::event_overlay::section_78;
namespace eo = velquora::event_overlay;
namespace s6 = velquora::section_6;
namespace s60 = velquora::section_60;
namespace s285 = velquora::section_285;
using testbench::event_family::bits;

// Drives the module's handlers in two ways. Most tables are looped row by row through the check
// for their family, and selected handlers are then run by address against literal numbers. A run
// by address follows one path: guest memory, the clock and the service answers are set first, the
// handler runs with the list of bytes it may change, and then v0, the logged calls with their
// arguments, and memory are compared. The actor set-up tests at the end use a second fixture
// class, because their handlers run as gated action lists. Setup must precede the run, since the
// log and the memory comparison describe that run alone.
class FamilyHarness78 : public Section78Test {};

// Every one of the module's 59 functions is a row of exactly one table.
TEST_F(FamilyHarness78, EveryFunctionOfTheModuleIsARowOfOneTable) {
    // Holds the addresses met so far across the tables. A set refuses a second copy, so a row
    // listed twice, in one table or in two, shows up as a failed insert.
    std::set<uint32_t> seen;
    size_t total = 0;
    // Has two effects besides its result: it raises total and fills seen. The returned size feeds
    // the rows column below, so building that array is what performs the duplicate check.
    const auto add = [&](const auto& table) {
        for (const auto& row : table) {
            ++total;
            EXPECT_TRUE(seen.insert(row.address).second) << std::hex << row.address << " in two tables";
        }
        return std::size(table);
    };
    // The expected column adds up to 59. A row moved from one table to another leaves both totals
    // at the end unchanged, and only these per-table counts reveal it.
    const struct {
        const char* family;
        size_t rows, expected;
    } tables[] = {
        {"constant", add(rows::constant), 31},
        {"clock_gate", add(rows::clock_gate), 1},
        {"track_waits_gate", add(rows::track_waits_gate), 2},
        {"track_gate", add(rows::track_gate), 1},
        {"shot_interpolation", add(rows::shot_interpolation), 1},
        {"shot_setup", add(rows::shot_setup), 1},
        {"light_set_prelude", add(rows::light_set_prelude), 1},
        {"light_set", add(rows::light_set), 1},
        {"bank_load", add(rows::bank_load), 1},
        {"spawn_bank_object", add(rows::spawn_bank_object), 1},
        {"gated_actions", add(rows::gated_actions), 2},
        {"placement", add(rows::placement), 3},
        {"track_copy_gate", add(rows::track_copy_gate), 2},
        {"scene_flag_gate", add(rows::scene_flag_gate), 2},
        {"fade_cue", add(rows::fade_cue), 1},
        {"fade_start_sound", add(rows::fade_start_sound), 1},
        {"timed_message_start", add(rows::timed_message_start), 1},
        {"timed_message_gate", add(rows::timed_message_gate), 1},
        {"arm_waits", add(rows::arm_waits), 1},
        {"waits_gate", add(rows::waits_gate), 1},
        {"clear_waits", add(rows::clear_waits), 1},
        {"motion_clear_word", add(rows::motion_clear_word), 1},
        {"sub_state_sequence", add(rows::sub_state_sequence), 1},
    };
    for (const auto& t : tables) EXPECT_EQ(t.rows, t.expected) << t.family;
    // total counts rows with repeats and seen counts distinct addresses. Both have to be 59: one
    // row listed twice while another is absent would still give a total of 59, but only 58
    // distinct addresses.
    EXPECT_EQ(total, 59u);
    EXPECT_EQ(seen.size(), 59u);
}

// These loops pick up a row added to the four tables without a change here; the per-table counts
// above still have to be raised by hand.
TEST_F(FamilyHarness78, StatesAndTrackGates) {
    for (const auto& row : rows::constant) check_constant(row);
    for (const auto& row : rows::track_waits_gate) check_track_waits_action(row);
    for (const auto& row : rows::track_gate) check_track_gate(row);
    for (const auto& row : rows::track_copy_gate) check_track_copy_gate(row);
}

// The shot-timer gate at t = 0 passes on every call once the clock runs.
TEST_F(FamilyHarness78, TheOpeningShotTimerGatePassesOnTheFirstClockedFrame) {
    // The body reads row 0 and runs a fixed address, so it holds only while the table has exactly
    // one row. A second row would otherwise go unrun without notice.
    ASSERT_EQ(std::size(rows::clock_gate), 1u);
    ASSERT_EQ(rows::clock_gate[0].microseconds, 0u);
    // Time 0 meets the threshold by equality, so the comparison has to be "reached", not "passed".
    // 0x100000000 microseconds has a low word of zero and needs the high word of the 64-bit clock.
    for (const uint64_t now : {uint64_t{0}, uint64_t{33'333}, uint64_t{0x100000000ull}}) {
        world->set_clock_us(now);
        const HandlerOutcome out = run_handler(0x801E1BE0, 24);
        EXPECT_EQ(out.v0, 1) << now;
        ASSERT_EQ(call_addresses(out.calls), (std::vector<uint32_t>{s60::event_clock_reached_us_address,
                                                                    s285::start_shot_timer_address}));
        // Both argument words of the clock question are zero, which matches the row's threshold of
        // 0 microseconds.
        EXPECT_EQ((std::vector<uint32_t>{out.calls[0].a0, out.calls[0].a1}), (std::vector<uint32_t>{0, 0}));
    }
}

TEST_F(FamilyHarness78, CameraShotAndView) {
    for (const auto& row : rows::shot_interpolation) check_shot_interpolation(row);
    for (const auto& row : rows::shot_setup) check_shot_setup(row);
}

TEST_F(FamilyHarness78, MessageSteps) {
    for (const auto& row : rows::timed_message_start) check_timed_message_start(row);
    for (const auto& row : rows::timed_message_gate) check_timed_message_gate(row);
}

TEST_F(FamilyHarness78, ArmWaitsCopiesItsTwoTriples) {
    for (const auto& row : rows::arm_waits) check_arm_waits(row);
}

TEST_F(FamilyHarness78, WaitGateAndClearStep) {
    for (const auto& row : rows::waits_gate) check_waits_gate(row);
    for (const auto& row : rows::clear_waits) check_clear_waits(row);
}

// The light set's prelude is covered here through its family check; the colours and directions of
// the lights are pinned by value in TheLightSetIsTwoLightsAndTheAmbient.
TEST_F(FamilyHarness78, FadeGatesBankAndSpawn) {
    for (const auto& row : rows::scene_flag_gate) check_scene_flag_gate(row);
    for (const auto& row : rows::fade_start_sound) check_fade_start_sound(row);
    for (const auto& row : rows::bank_load) check_bank_load(row);
    for (const auto& row : rows::spawn_bank_object) check_spawn_bank_object(row);
    for (const auto& row : rows::light_set_prelude) check_light_set_prelude(row);
}

TEST_F(FamilyHarness78, PlacementsAndTheTimedMotion) {
    for (const auto& row : rows::placement) check_placement(row);
    for (const auto& row : rows::motion_clear_word) check_motion_clear_word(row);
}

// ---- the module's numbers ------------------------------------------------------

TEST_F(FamilyHarness78, TheLightSetIsTwoLightsAndTheAmbient) {
    const HandlerOutcome out = run_handler(0x801E1E08, 24);
    EXPECT_EQ(out.v0, 2);
    // The count comes first, then colour and direction for light 0, the same pair for light 1, and
    // the ambient colour last. The argument checks below index into this order, so a changed order
    // stops the test here.
    const std::vector<uint32_t> order = {s60::set_event_light_count_address,     s60::set_event_light_color_address,
                                         s60::set_event_light_direction_address, s60::set_event_light_color_address,
                                         s60::set_event_light_direction_address, s60::set_event_ambient_color_address};
    ASSERT_EQ(call_addresses(out.calls), order);
    // Reads the registers as signed because the directions have negative components: -12 arrives
    // in a register as 0xFFFFFFF4 and would not match as an unsigned value.
    const auto args = [&](size_t i) {
        const testbench::ServiceCall& c = out.calls[i];
        return std::vector<int32_t>{static_cast<int32_t>(c.a0), static_cast<int32_t>(c.a1), static_cast<int32_t>(c.a2),
                                    static_cast<int32_t>(c.a3)};
    };
    EXPECT_EQ(out.calls[0].a0, 2u);
    // The first argument is the light's index and the other three are its components, so calls 1
    // and 2 belong to light 0 and calls 3 and 4 to light 1.
    EXPECT_EQ(args(1), (std::vector<int32_t>{0, 229, 152, 112}));
    EXPECT_EQ(args(2), (std::vector<int32_t>{0, 34, -12, 31}));
    EXPECT_EQ(args(3), (std::vector<int32_t>{1, 178, 255, 253}));
    EXPECT_EQ(args(4), (std::vector<int32_t>{1, -41, 60, -16}));
    EXPECT_EQ((std::vector<uint32_t>{out.calls[5].a0, out.calls[5].a1, out.calls[5].a2}), (std::vector<uint32_t>{53, 29, 10}));
}

// The fade gate holds while the fade byte is set (asking nothing) and while
// the clock is short of 1 s; then it clears the input block and fades.
TEST_F(FamilyHarness78, TheFirstFadeGateWaitsForTheFadeByteAndOneSecond) {
    using namespace testbench::event_form;
    // The fade call must hand this word on as its first argument, so it is a recognisable pointer
    // value that is compared again below.
    mem.write_u32(event_task_word, 0x80655500);
    // The two held cases put the clock at 2 s, so only the fade byte can be what stops them. The
    // value 0x80 shows that the test is for nonzero, not for bit 0. The last two cases straddle
    // the limit: 999,999 microseconds holds and 1,000,000 passes.
    const struct {
        uint8_t fade_byte;
        uint64_t clock;
        int32_t result;
        std::vector<uint32_t> calls;
    } cases[] = {
        {1, 2'000'000, 0, {}},
        {0x80, 2'000'000, 0, {}},
        {0, 999'999, 0, {s60::event_clock_reached_us_address}},
        {0, 1'000'000, 1, {s60::event_clock_reached_us_address, s285::start_event_screen_fade_address}},
    };
    for (const auto& c : cases) {
        mem.write_u8(fade_byte, c.fade_byte);
        // Both bytes are nonzero beforehand, so a clear of only one byte fails, and a held gate
        // can be seen to leave the halfword alone. It is written again for each case because the
        // passing case zeroes it.
        mem.write_u16(input_block, 0x0101);
        world->set_clock_us(c.clock);
        const HandlerOutcome out = run_handler(0x801E2718, eo::fade_frame_size, {{input_block, 2}}, eo::fade_frame_ra);
        EXPECT_EQ(out.v0, c.result) << int(c.fade_byte) << " " << c.clock;
        ASSERT_EQ(call_addresses(out.calls), c.calls) << int(c.fade_byte) << " " << c.clock;
        EXPECT_EQ(mem.u16(input_block), c.result == 1 ? 0u : 0x0101u);
        if (c.result == 1) {
            EXPECT_EQ((std::vector<uint32_t>{out.calls[1].a0, out.calls[1].a1, out.calls[1].a2, out.calls[1].a3}),
                      (std::vector<uint32_t>{0x80655500u, 0, 0, 0}));
            // These are the arguments after a3, which the calling convention places on the stack
            // from sp + 0x10. The third one, at sp + 0x18, is the word the section 75 scenario
            // records as the fade mode, where 2 goes with its fade in.
            EXPECT_EQ((std::vector<uint32_t>{stack_word(1, 0), stack_word(1, 1), stack_word(1, 2)}),
                      (std::vector<uint32_t>{30, 0, 2}));
        }
    }
}

// Actor 12's motion loop on the phase word +0x1020, by phase and by the
// actor's busy and ready answers.
TEST_F(FamilyHarness78, ActorTwelvesLoopAdvancesItsPhaseAsTheActorFinishes) {
    // This word outlives a single frame: the loop handler steps it from 0 to 2, and the timed
    // motion handler in the next test sets it back to 0.
    const uint32_t phase = at(0x1020);
    // Holds only what differs between the three posts. The first argument is 2 and the third is 0
    // in all of them, so the loop below compares those as constants; speed travels as the first
    // stack word.
    struct Post {
        uint32_t service, motion, p2;
        float speed;
    };
    const Post still{s60::post_actor_motion_address, 0x03200021, 0, 9.0f};
    const Post timed{s60::post_actor_timed_motion_address, 0x0320001A, 0, 15.0f};
    const Post last{s60::post_actor_motion_address, 0x0320001A, 256, 10.0f};
    // In phases 0 to 2 busy and ready carry the same answer, so a phase that asked the wrong
    // question would move where it should hold, or hold where it should move. In phases 3 and -1
    // both answers would permit a step, yet nothing is asked and state 5 is kept. Leaving with 6
    // does not reset the word, which stays at 2.
    const struct {
        int32_t w;
        bool busy, ready;
        int32_t result, w_after;
        std::vector<uint32_t> asked;
        const Post* post;
    } cases[] = {
        {0, true, true, 5, 0, {s60::event_actor12_busy_address}, nullptr},
        {0, false, false, 5, 1, {s60::event_actor12_busy_address}, &still},
        {1, false, false, 5, 1, {s60::event_actor12_is_ready_address}, nullptr},
        {1, true, true, 5, 2, {s60::event_actor12_is_ready_address}, &timed},
        {2, true, true, 5, 2, {s60::event_actor12_busy_address}, nullptr},
        {2, false, false, 6, 2, {s60::event_actor12_busy_address}, &last},
        {3, false, true, 5, 3, {}, nullptr},
        {-1, false, true, 5, -1, {}, nullptr},
    };
    for (const auto& c : cases) {
        mem.write_u32(phase, static_cast<uint32_t>(c.w));
        world->set_answer(s60::event_actor12_busy_address, c.busy ? 1 : 0);
        world->set_answer(s60::event_actor12_is_ready_address, c.ready ? 1 : 0);
        const HandlerOutcome out = run_motion_frame(0x801E25A0, {{phase, 4}});
        const std::string at_case = "W " + std::to_string(c.w) + (c.busy ? " busy" : " idle");
        EXPECT_EQ(out.v0, c.result) << at_case;
        EXPECT_EQ(static_cast<int32_t>(mem.u32(phase)), c.w_after) << at_case;
        // The question comes before the post in the log, so the expected list is the question
        // followed by the posted service, or the question alone when the phase holds.
        std::vector<uint32_t> expected = c.asked;
        if (c.post) expected.push_back(c.post->service);
        ASSERT_EQ(call_addresses(out.calls), expected) << at_case;
        if (c.post) {
            const testbench::ServiceCall& p = out.calls.back();
            EXPECT_EQ((std::vector<uint32_t>{p.a0, p.a1, p.a2, p.a3}), (std::vector<uint32_t>{2, c.post->motion, 0, c.post->p2}));
            // The speed is compared as the raw bits of the float, since it lies on the stack as a
            // plain word.
            EXPECT_EQ(stack_word(out.calls.size() - 1, 0), bits(c.post->speed)) << at_case;
        }
    }
}

// Actor 12's timed motion resets the loop's phase word.
TEST_F(FamilyHarness78, TheTimedMotionOfActorTwelveResetsThePhase) {
    // Starts from 2, the value the loop leaves behind when it finishes, so that the zero read at
    // the end proves a write. The result 5 is the loop's own state, which therefore begins at
    // phase 0.
    mem.write_u32(at(0x1020), 2);
    const HandlerOutcome out = run_motion_frame(0x801E2554, {{at(0x1020), 4}});
    EXPECT_EQ(out.v0, 5);
    ASSERT_EQ(call_addresses(out.calls), std::vector<uint32_t>{s60::post_actor_timed_motion_address});
    EXPECT_EQ((std::vector<uint32_t>{out.calls[0].a0, out.calls[0].a1, out.calls[0].a2, out.calls[0].a3}),
              (std::vector<uint32_t>{2, 0x03200021, 0, 0}));
    EXPECT_EQ(stack_word(0, 0), bits(30.0f));
    EXPECT_EQ(mem.u32(at(0x1020)), 0u);
}

// The placements stand at chain depths 1, 2 and 3 with the module's values;
// a missing link anywhere on the way is a missing object.
TEST_F(FamilyHarness78, PlacementsReachTheirDepthAndTreatABrokenChainAsNoObject) {
    // self is the value returned while the object is missing, which keeps the machine in its
    // state; a placement returns self + 1. For example, 0x801E2190 gives 2 without its object and
    // 3 with it. The actor slot is one less than the depth.
    const struct {
        uint32_t address, depth;
        float x, z;
        uint32_t yaw, slot, motion;
        int32_t self;
    } cases[] = {
        {0x801E2190, 1, 11.0f, -30.0f, 0x1333, 0, 0x0348007A, 2},
        {0x801E22EC, 2, 0.0f, -45.0f, 0, 1, 0x02A8005C, 1},
        {0x801E244C, 3, -4.0f, -39.0f, 0x0C71, 2, 0x0320001A, 1},
    };
    for (const auto& c : cases) {
        // The chain is rebuilt for each row, because the previous row has cut links in it. Four
        // objects are enough for the deepest placement, at depth 3.
        cast.build_chain(4);
        const uint32_t kind = testbench::EventCast::kind(c.depth);
        // The permitted changes are the three position floats, 12 bytes from +4, and the halfword
        // yaw at +0x12. A write elsewhere in the object fails the run.
        HandlerOutcome out = run_motion_frame(c.address, {{kind + 4, 12}, {kind + 0x12, 2}});
        EXPECT_EQ(out.v0, c.self + 1) << std::hex << c.address;
        EXPECT_EQ((std::vector<float>{mem.f32(kind + 4), mem.f32(kind + 8), mem.f32(kind + 0xC)}),
                  (std::vector<float>{c.x, 0.0f, c.z}));
        EXPECT_EQ(mem.u16(kind + 0x12), c.yaw);
        ASSERT_EQ(out.calls.size(), 1u);
        EXPECT_EQ((std::vector<uint32_t>{out.calls[0].address, out.calls[0].a0, out.calls[0].a1, out.calls[0].a2, out.calls[0].a3}),
                  (std::vector<uint32_t>{s60::post_actor_motion_address, c.slot, c.motion, 0, 256}));
        EXPECT_EQ(stack_word(0, 0), bits(10.0f));
        // Cuts one link at a time by zeroing the word at +8 of a task. Depth 3 is tried with link
        // 0, 1 and 2 missing, and a handler that checked only the last link would fail on the
        // earlier ones.
        for (uint32_t broken = 0; broken < c.depth; ++broken) {
            cast.build_chain(4);
            mem.write_u32(testbench::EventCast::task(broken) + 8, 0);
            // No range is permitted here, so a broken chain must leave position and yaw untouched
            // as well as post nothing.
            out = run_motion_frame(c.address);
            EXPECT_EQ(out.v0, c.self) << std::hex << c.address << " link " << broken;
            EXPECT_TRUE(out.calls.empty());
        }
    }
}

// The object set-up's render word is formed from section 11's entry.
TEST_F(FamilyHarness78, TheObjectSetUpFormsItsRenderWordFromTheSecondSegmentsEntry) {
    using namespace testbench::event_form;
    // Lays out the path to the spawned object: the array's first entry is the object, and the
    // object's word at +0x2C leads to the block whose +0x30 is read back below.
    mem.write_u32(0x8038D850, spawn_task);
    mem.write_u32(0x8038D854, spawn_array);
    mem.write_u32(spawn_array, spawn_object);
    mem.write_u32(spawn_object + 0x2C, spawn_kind);
    uint32_t* entries = zephr::game_section_addresses();
    const uint32_t saved = entries[11];
    // Running with two bases tells a computed word from a fixed one. The word lies 0x73668 bytes
    // past the base, so moving the base by 0x10000 must change it from 0x8017AE98 to 0x8018AE98.
    for (const uint32_t base : {0x80107830u, 0x80107830u + 0x10000u}) {
        entries[11] = base;
        const int32_t v0 = call(0x801E1F08, {0, 0}).v0_s32();
        // The entry is put back before anything is compared, so a failed expectation cannot leave
        // the shifted base in the section table for whatever runs next.
        entries[11] = saved;
        EXPECT_EQ(v0, 2);
        EXPECT_EQ(mem.u32(spawn_kind + 0x30), 0x8017AE98u + (base - 0x80107830u)) << std::hex << base;
    }
}

// ---- the actor set-up (gated action rows) --------------------------------------

class ActorSetUp78 : public Section78ActionTest {};

TEST_F(ActorSetUp78, TheActorSetUpRowsRunAsGatedActions) {
    // Has to come before the rows run: the checks compare logged calls, and this sets up the
    // logging for the services named in the table.
    record_services(rows::gated_actions);
    for (const auto& row : rows::gated_actions) check_gated_actions(row);
}

TEST_F(ActorSetUp78, ThreeActorsAreBoundToSlotsZeroToTwoWithTheirMailboxes) {
    record_services(rows::gated_actions);
    const HandlerOutcome out = run_framed(0x801E2040, eo::gated_actions_frame_size, eo::gated_actions_frame_ra);
    EXPECT_EQ(out.v0, 1);
    const struct {
        uint32_t bank, record, mailbox;
    } slots[] = {{41, 0x801E0A48, 0x801DAC70}, {45, 0x801E0A60, 0x801DAD28}, {47, 0x801E0A78, 0x801DB314}};
    // Twelve calls are three actors with four calls each. The loop below takes them in blocks, so
    // k = 1 covers calls 4 to 7; a different count has to stop the test before it indexes past the
    // end.
    ASSERT_EQ(out.calls.size(), 12u);
    for (uint32_t k = 0; k < 3; ++k) {
        const testbench::ServiceCall* c = &out.calls[4 * k];
        EXPECT_EQ((std::vector<uint32_t>{c[0].address, c[0].a0, c[0].a1}),
                  (std::vector<uint32_t>{s60::load_bank_resources_address, slots[k].bank, slots[k].record}));
        EXPECT_EQ(c[1].address, s60::next_actor_slot_ok_address);
        EXPECT_EQ((std::vector<uint32_t>{c[2].address, c[2].a0, c[2].a1}),
                  (std::vector<uint32_t>{s60::bind_actor_motion_mailbox_address, k, slots[k].mailbox}));
        // The timed motion mailbox is the word directly after the plain one: slot 1 binds
        // 0x801DAD28 and then 0x801DAD2C.
        EXPECT_EQ((std::vector<uint32_t>{c[3].address, c[3].a0, c[3].a1}),
                  (std::vector<uint32_t>{s60::bind_actor_timed_motion_mailbox_address, k, slots[k].mailbox + 4}));
    }
}

// The three actor tasks: each parent is read again just before its
// creation, so the second and third hang under the tasks just created.
TEST_F(ActorSetUp78, TheActorTasksChainUnderTheTasksJustCreated) {
    for (uint32_t a : {s60::event_actor02_set_option1_address, s60::event_actor02_set_option2_address,
                       s60::release_event_actors_address})
        world->record(60, a);
    const uint32_t root = testbench::event_family::track4_task;
    mem.write_u32(velquora::globals::actor_layer_task, root);
    mem.write_u32(root + 8, 0);
    std::vector<uint32_t> parents;
    // Imitates the part of task creation that the handler depends on: the new task is linked at +8
    // of its parent and returned in r2. Without the link, reading the parent again would find
    // zero. The children sit at 0x80720100, 0x80720200 and 0x80720300.
    world->stand_in_for(6, s6::create_task_address, [&](uint8_t* memory, zephr_context* c) {
        const uint32_t parent = static_cast<uint32_t>(c->r4);
        parents.push_back(parent);
        const uint32_t child = 0x80720000 + 0x100 * static_cast<uint32_t>(parents.size());
        zephr::store_u32(memory, child + 8, 0);
        zephr::store_u32(memory, parent + 8, child);
        c->r2 = child;
    });
    const HandlerOutcome out = run_framed(0x801E210C, eo::gated_actions_frame_size, eo::gated_actions_frame_ra,
                                          {{0x80720100, 0x300}, {root + 8, 4}});
    EXPECT_EQ(out.v0, 2);
    EXPECT_EQ(call_addresses(out.calls),
              (std::vector<uint32_t>{s6::create_task_address, s60::event_actor02_set_option1_address,
                                     s60::event_actor02_set_option2_address, s6::create_task_address,
                                     s6::create_task_address, s60::release_event_actors_address}));
    // A handler that read the parent once and kept it would give root three times.
    EXPECT_EQ(parents, (std::vector<uint32_t>{root, 0x80720100, 0x80720200}));
    // Each of these words lies 0x14 bytes below the mailbox bound to the same actor in the
    // previous test, for example 0x801DAC5C and 0x801DAC70, so the two sets of addresses have to
    // change together.
    EXPECT_EQ(out.calls[0].a1, 0x801DAC5Cu);
    EXPECT_EQ(out.calls[3].a1, 0x801DAD14u);
    EXPECT_EQ(out.calls[4].a1, 0x801DB300u);
    EXPECT_EQ(out.calls[1].a0, 0u);
    EXPECT_EQ(out.calls[2].a0, 0u);
}

}  // namespace
}  // namespace section78

// The family harness of section 138: every row of every family table through
// its family's check, with the row counts of the tables.
#include <gtest/gtest.h>

#include <algorithm>

#include "section138_fixture.h"
#include "velquora/event_overlay/section_138_rows.h"
#include "zephr/memory.h"

namespace section138 {
namespace {

namespace rows = velquora::event_overlay::section_138;
namespace eo = velquora::event_overlay;
using testbench::MemorySnapshot;
using testbench::ServiceCall;

// Drives each family's handlers against a simulated world and compares what they return, call and
// write with what is expected. The table tests pin a table's length and then pass its rows to that
// family's check from the fixture, so a row added or dropped fails at the count before the loop
// runs. The later tests set the clock, the machine states or module words themselves, run one
// handler at a time and compare its result and its logged calls, in order, with literals. Those
// literals catch a wrong cell that a check fed from the same row would accept.
class FamilyHarness : public Section138Test {};

TEST_F(FamilyHarness, ShapeRowsRunTheirShapeWithTheirValues) {
    ASSERT_EQ(std::size(rows::constant), 82u);
    for (const eo::ConstantRow& row : rows::constant) check_constant(row);
    ASSERT_EQ(std::size(rows::actor_gate), 17u);
    for (const eo::ActorGateRow& row : rows::actor_gate) check_actor_gate(row);
    ASSERT_EQ(std::size(rows::actor_step), 3u);
    for (const eo::ActorStepRow& row : rows::actor_step) check_actor_step(row);
    ASSERT_EQ(std::size(rows::clock_motion_gate), 7u);
    for (const eo::ClockMotionGateRow& row : rows::clock_motion_gate) check_clock_motion_gate(row);
    ASSERT_EQ(std::size(rows::track_copy_gate), 5u);
    for (const eo::TrackCopyGateRow& row : rows::track_copy_gate) check_track_copy_gate(row);
    ASSERT_EQ(std::size(rows::track_waits_gate), 7u);
    for (const eo::TrackWaitsGateRow& row : rows::track_waits_gate) check_track_waits_gate(row);
    ASSERT_EQ(std::size(rows::scene_flag_gate), 2u);
    for (const eo::SceneFlagGateRow& row : rows::scene_flag_gate) check_scene_flag_gate(row);
    ASSERT_EQ(std::size(rows::light_set_prelude), 1u);
    // These two registrations come after the other loops and before the prelude check, so the
    // earlier rows run without them.
    world->record(60, s60::clear_scene_tint_bytes_address);
    world->record(60, s60::init_event_light_object_address);
    for (const eo::PlainRow& row : rows::light_set_prelude) check_light_set_prelude(row);
}

TEST_F(FamilyHarness, MessageClearClockAndPhaseResetRows) {
    ASSERT_EQ(std::size(rows::clear_waits), 4u);
    for (const eo::PlainRow& row : rows::clear_waits) check_clear_waits(row);
    ASSERT_EQ(std::size(rows::timed_message_start), 3u);
    for (const eo::TimedMessageStartRow& row : rows::timed_message_start) check_timed_message_start(row);
    ASSERT_EQ(std::size(rows::timed_message_gate), 3u);
    for (const eo::PlainRow& row : rows::timed_message_gate) check_timed_message_gate(row);
    ASSERT_EQ(std::size(rows::motion_clear_word), 1u);
    for (const eo::MotionClearWordRow& row : rows::motion_clear_word) check_motion_clear_word(row);
}

TEST_F(FamilyHarness, ArmRowsArmTheirLists) {
    ASSERT_EQ(std::size(rows::arm_waits), 4u);
    for (const eo::ArmWaitsRow& row : rows::arm_waits) check_arm_waits(row);
}

TEST_F(FamilyHarness, WaitRowGoesOnOnceItsWaitsAreSatisfied) {
    ASSERT_EQ(std::size(rows::waits_gate), 4u);
    for (const eo::PlainRow& row : rows::waits_gate) check_waits_gate(row);
}

// The row of three waits is 100 bytes long: exactly the three triples of the
// 36 bytes at 0x801E7560 are armed.
TEST_F(FamilyHarness, ThreeWaitRowArmsExactlyThreeTriples) {
    // The row is found by its address and not by an index, so reordering the table does not break
    // the test.
    const auto row = std::find_if(std::begin(rows::arm_waits), std::end(rows::arm_waits),
                                  [](const eo::ArmWaitsRow& r) { return r.address == 0x801E6AE0; });
    // This must be an assertion that stops the test, because the next lines dereference the
    // iterator.
    ASSERT_NE(row, std::end(rows::arm_waits));
    // Three triples in 36 bytes make 12 bytes each, so the list ends at 0x801E7560 + 0x24 =
    // 0x801E7584. A count of four would run on into the words after it.
    EXPECT_EQ(row->list, 0x801E7560u);
    EXPECT_EQ(row->count, 3u);
}

TEST_F(FamilyHarness, BlinkerResetsStoreTheirCounterThenTheirFlag) {
    ASSERT_EQ(std::size(rows::module_word_pair_routine), 3u);
    for (const eo::ModuleFlagPairRow& row : rows::module_word_pair_routine) check_module_word_pair_routine(row);
}

// The pulse from its reset (counter 0, rising): the colour of each call as
// set and as stored floats, with the counter and flag after it.
TEST_F(FamilyHarness, AmbientPulseRunsBetweenGreyAndRedOverThirtyOneCallsEachWay) {
    ASSERT_EQ(std::size(rows::counter_flag_ambient_pulse), 1u);
    // Ties the table's only row to the address called in the loop below, so the 63 calls exercise
    // that row's routine.
    ASSERT_EQ(rows::counter_flag_ambient_pulse[0].address, pulse_ambient);
    // The counter and flag are neighbouring words and the three colour floats follow them
    // directly, which is why the write check can cover them with one range of 8 bytes and one of
    // 12.
    constexpr uint32_t counter = 0x801E72EC, flag = 0x801E72F0, colours = 0x801E72F4;
    world->record(60, s60::set_event_ambient_color_address);
    struct Call {
        uint32_t call, red, green;
        int32_t counter;
        uint32_t flag;
    };
    // The values fit a linear ramp of 30 steps with fractions dropped: on the second call red is
    // 40 + 215/30 = 47.17, kept as 47, and green is 40 - 40/30 = 38.67, kept as 38. Each direction
    // takes 31 calls, and the end colours show twice in a row, on calls 31 and 32 and again on 62
    // and 63. Keep the entries in rising call order, since the loop steps through them once.
    const Call calls[] = {{1, 40, 40, 1, 1},  {2, 47, 38, 2, 1},   {31, 255, 0, 0, 0},
                          {32, 255, 0, 1, 0}, {62, 40, 40, 0, 1},  {63, 40, 40, 1, 1}};
    mem.write_u32(counter, 0);
    mem.write_u32(flag, 1);
    size_t next = 0;
    for (uint32_t call = 1; call <= 63; ++call) {
        // Without this the log would grow with each pass, and the count of one call and the index
        // 0 below would no longer refer to this pass.
        world->clear_log();
        const MemorySnapshot before(rdram());
        const uint32_t entry_sp = sp();
        zephr::get_function(static_cast<int32_t>(pulse_ambient))(rdram(), &ctx);
        ASSERT_EQ(sp(), entry_sp);
        // Only the counter and flag, the colours and the stack just below the entry pointer may
        // change. The stack range joins the routine's own 24 bytes to the frames of the service it
        // calls and ends at the entry pointer.
        EXPECT_EQ(before.describe_unexpected({{counter, 8}, {colours, 12},
                                              {entry_sp - 24 - testbench::event_handler_call::service_frames,
                                               24 + testbench::event_handler_call::service_frames}},
                                             entry_sp, 0),
                  "")
            << call;
        ASSERT_EQ(world->calls().size(), 1u) << call;
        const ServiceCall& set = world->calls()[0];
        EXPECT_EQ(set.address, s60::set_event_ambient_color_address);
        EXPECT_EQ(set.a1, set.a2) << "green and blue are one value";
        EXPECT_EQ(mem.f32(colours), static_cast<float>(set.a0)) << call;
        EXPECT_EQ(mem.f32(colours + 4), static_cast<float>(set.a1)) << call;
        EXPECT_EQ(mem.f32(colours + 8), static_cast<float>(set.a2)) << call;
        // The checks above hold for every call, those below only for the listed ones. The size
        // test comes first so that the array is not read past its end after the last entry.
        if (next == std::size(calls) || calls[next].call != call) continue;
        EXPECT_EQ(set.a0, calls[next].red) << call;
        EXPECT_EQ(set.a1, calls[next].green) << call;
        EXPECT_EQ(mem.s32(counter), calls[next].counter) << call;
        EXPECT_EQ(mem.u32(flag), calls[next].flag) << call;
        ++next;
    }
    // Fails if a listed call was never met, for example because an entry is out of order, which
    // would otherwise skip its checks silently.
    EXPECT_EQ(next, std::size(calls));
}

class ActionHarness : public Section138Actions {};

TEST_F(ActionHarness, ActionListsActInOrderOnTheirGates) {
    ASSERT_EQ(std::size(rows::gated_actions), 29u);
    record_services(rows::gated_actions);
    for (const eo::GatedActionsRow& row : rows::gated_actions) check_gated_actions(row);
    ASSERT_EQ(std::size(rows::track_gated_actions), 8u);
    for (const eo::TrackGatedActionsRow& row : rows::track_gated_actions) check_track_gated_actions(row);
}

TEST_F(ActionHarness, ThirdCameraMoveInterpolatesItsSixteenValues) {
    ASSERT_EQ(std::size(rows::scalar_shot_move), 1u);
    for (const eo::ScalarShotMoveRow& row : rows::scalar_shot_move) check_scalar_shot_move(row);
}

// The clock rows at 6.4 s and 9,066,666 us start frame counter (3, 0) with
// start_event_frame_counter (not a keyed timer): after sound 512 in the
// first, before sound 513 in the second.
TEST_F(ActionHarness, ClockRowsStartFrameCounterThreeZeroBesideTheirSounds) {
    record_once(s60::start_event_frame_counter_address);
    const struct {
        uint32_t address, time, sound;
        bool sound_first;
    } cases[] = {{0x801E34F4, 6'400'000, 512, true}, {0x801E360C, 9'066'666, 513, false}};
    for (const auto& c : cases) {
        world->set_clock_us(c.time);
        const HandlerOutcome out = run_framed(c.address, eo::gated_actions_frame_size, eo::gated_actions_frame_ra);
        // The two rows make the same two calls in opposite order, so the expected list is built
        // per case.
        const std::vector<uint32_t> order =
            c.sound_first ? std::vector<uint32_t>{s285::play_event_sound_address, s60::start_event_frame_counter_address}
                          : std::vector<uint32_t>{s60::start_event_frame_counter_address, s285::play_event_sound_address};
        // The clock question comes first in both rows, because the actions are gated on its
        // answer.
        std::vector<uint32_t> expected{s60::event_clock_reached_us_address};
        expected.insert(expected.end(), order.begin(), order.end());
        ASSERT_EQ(call_addresses(out.calls), expected) << std::hex << c.address;
        // Index 0 is the clock call. With the sound first, the sound is at 1 and the counter at 2;
        // otherwise they change places.
        const size_t counter = c.sound_first ? 2 : 1;
        EXPECT_EQ(out.calls[counter].a0, 3u);
        EXPECT_EQ(out.calls[counter].a1, 0u);
        EXPECT_EQ(out.calls[c.sound_first ? 1 : 2].a0, c.sound);
    }
}

// Actor 15 loosed (attach 0) and placed at (0.0, 0.0, 95.0) once the clock
// reaches 1 s; sound 527, then actor 23 placed there once machine 2 of track
// 4 is at 14. The placing routines take x in f12, y in f14 and z's bits in a2.
TEST_F(ActionHarness, ActorsFifteenAndTwentyThreeArePlacedAtTheirPointInTheirOrder) {
    constexpr uint32_t attach15 = 0x801D3750, place15 = 0x801D3788, place23 = 0x801D766C;
    for (uint32_t a : {attach15, place15, place23}) record_once(a);
    // Fills the x and y registers with a nonzero pattern before a placing run. The expected x and
    // y are 0.0, so a handler that forgot to load them could otherwise pass on a leftover zero.
    const auto seed_float_arguments = [this] {
        zephr::fpr_array(&ctx)[12].u64 = 0x4040404040404040ull;
        zephr::fpr_array(&ctx)[14].u64 = 0x4040404040404040ull;
    };
    // One microsecond short of the second: the handler keeps its state, 12, and makes no call but
    // the clock question. At exactly 1,000,000 it goes on, so the gate includes its threshold.
    world->set_clock_us(999'999);
    HandlerOutcome out = run_framed(0x801E5D00, eo::gated_actions_frame_size, eo::gated_actions_frame_ra);
    EXPECT_EQ(out.v0, 12);
    EXPECT_EQ(call_addresses(out.calls), std::vector<uint32_t>{s60::event_clock_reached_us_address});
    world->set_clock_us(1'000'000);
    seed_float_arguments();
    out = run_framed(0x801E5D00, eo::gated_actions_frame_size, eo::gated_actions_frame_ra);
    EXPECT_EQ(out.v0, 13);
    ASSERT_EQ(call_addresses(out.calls), (std::vector<uint32_t>{s60::event_clock_reached_us_address, attach15, place15}));
    EXPECT_EQ(out.calls[1].a0, 0u);
    EXPECT_EQ(out.calls[2].f12, 0.0f);
    EXPECT_EQ(out.calls[2].f14, 0.0f);
    EXPECT_EQ(out.calls[2].a2, bits(95.0f));

    const eo::TrackGatedActionsRow* row = nullptr;
    for (const eo::TrackGatedActionsRow& r : rows::track_gated_actions)
        if (r.address == 0x801E5F78) row = &r;
    ASSERT_NE(row, nullptr);
    // The frame size and the slot of the return address depend on the row's actions, so both are
    // taken from the same predicate and must be chosen together.
    const bool stack = eo::track_gated_actions_use_stack(*row);
    const uint32_t frame = stack ? eo::motion_frame_size : eo::small_frame_size;
    const uint32_t ra = stack ? eo::motion_frame_ra : eo::small_frame_ra;
    // Machine 0 is set beyond 14 while machine 2 is one short, and the passing run below reverses
    // this with 0 and 14. A handler that read the wrong machine of the track would fail one of the
    // two runs.
    world->set_state(4, 0, 20);
    world->set_state(4, 2, 13);
    out = run_framed(0x801E5F78, frame, ra);
    EXPECT_EQ(out.v0, 6);
    EXPECT_EQ(call_addresses(out.calls), std::vector<uint32_t>{s60::get_event_track_address});
    world->set_state(4, 0, 0);
    world->set_state(4, 2, 14);
    seed_float_arguments();
    out = run_framed(0x801E5F78, frame, ra);
    EXPECT_EQ(out.v0, 7);
    // The track lookup, the sound and the placing must come in this order, and the assertion
    // guards the indexes used below.
    ASSERT_EQ(call_addresses(out.calls),
              (std::vector<uint32_t>{s60::get_event_track_address, s285::play_event_sound_address, place23}));
    EXPECT_EQ(out.calls[0].a0, 4u);
    EXPECT_EQ(out.calls[1].a0, 527u);
    EXPECT_EQ(out.calls[2].f12, 0.0f);
    EXPECT_EQ(out.calls[2].f14, 0.0f);
    EXPECT_EQ(out.calls[2].a2, bits(95.0f));
}

}  // namespace
}  // namespace section138

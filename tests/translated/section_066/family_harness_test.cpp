// The family harness of section 66: every row of every family table runs
// through get_function in the cases that tell its result apart (false, the
// boundary, true), with the service calls it makes in order (and those it
// must not make), the caller's home words, the callee-saved registers, its
// frame and the memory it may change.
#include <gtest/gtest.h>

#include <bit>

#include "section66_fixture.h"
#include "testbench/event_setup_family_harness.h"
#include "velquora/event_overlay/clock_actions.h"
#include "velquora/event_overlay/section_066_rows.h"
#include "velquora/event_overlay/shot_timer_step.h"
#include "velquora/event_overlay/track_gate_shot_setup.h"
#include "velquora/event_overlay/track_waits_sounds.h"
#include "velquora/section_060.h"
#include "velquora/section_285.h"

namespace section66 {
namespace {

namespace rows = velquora::event_overlay::section_66;
namespace eo = velquora::event_overlay;
namespace s60 = velquora::section_60;
namespace s285 = velquora::section_285;
using testbench::GuestRange;
using testbench::ServiceCall;
using Wait = testbench::EventWorld::Wait;
using testbench::event_handler_call::service_frames;
using testbench::event_handler_call::wait_records;

// Shared checks for the table tests. The tests set up guest state through world and mem, run a
// row's handler with run_handler, and compare the returned v0, the recorded calls and the memory
// with what the row says. A row's n is the result for "not yet" and n + 1 the result for a gate
// that passes. The expect_ helpers read module floats as they stand now, so they must run before
// the matching move_ helper changes those floats.
class FamilyHarness : public Section66Test {
protected:
    using Outcome = HandlerOutcome;
    // The base set-up comes first because the loop already uses world. The loop adds the camera
    // and shot timer services to the recorded ones, so the tests below can compare their
    // addresses, order and arguments.
    void SetUp() override {
        Section66Test::SetUp();
        for (uint32_t a : {s285::set_camera_eye_address, s285::set_camera_target_address, s285::start_shot_timer_address,
                           s285::interpolate_camera_shot_address})
            world->record(285, a);
    }
    // A float passed in an integer register or a stack word arrives as its bit pattern, so the
    // expected value is converted the same way: 1.0f is compared as 0x3F800000.
    static uint32_t bits(float value) { return std::bit_cast<uint32_t>(value); }
    // A track-and-waits gate's cases with the wait (2, 1) armed at 4: the
    // track's first machine below, at and past the threshold; the waited
    // machine short of (9 is neither 4 nor 5) or at its target.
    struct TrackWaitsCase {
        int32_t state, waited;
        bool passes;
    };
    // For threshold 3 the states are -1, 2, 3, 3 and 4. The third case is the one where the track
    // is far enough and only the wait holds the gate back. The last puts both one past their mark:
    // track state 4, and waited state 5 against a target of 4.
    static std::vector<TrackWaitsCase> track_waits_cases(int32_t threshold) {
        return {{-1, 4, false}, {threshold - 1, 4, false}, {threshold, 9, false}, {threshold, 4, true}, {threshold + 1, 5, true}};
    }
    // What a float source passes now: its constant, or the module float as it stands.
    float value_of(const eo::FloatSource& source) const {
        // A module_word of 0 marks a constant source. Otherwise the word is read from guest memory
        // at this moment, so the comparison has to happen before the float is moved again.
        return source.module_word != 0 ? mem.f32(source.module_word) : source.constant;
    }
    // Every module float a row names moves to a new value, so a member that
    // kept an earlier read shows.
    void move_float(const eo::FloatSource& s) {
        // A float of 2.0 becomes 2.5, so a handler that reused 2.0 from the previous run would
        // fail the next comparison. Constant sources have no word to change and are skipped.
        if (s.module_word != 0) mem.write_f32(s.module_word, mem.f32(s.module_word) + 0.5f);
    }
    // A module word named by more than one component moves once for each naming. That does no
    // harm, since value_of reads the final value when the next run is checked.
    void move_floats(const eo::ShotSetupRow& shot) {
        for (int i = 0; i < 3; ++i) {
            move_float(shot.eye[i]);
            move_float(shot.target[i]);
        }
    }
    // The index is the position of the eye call in the last run, and the target call must follow
    // directly. The bound is asserted on index + 1 so that both references are valid. A failed
    // assertion here leaves only this helper, and the calling test goes on.
    void expect_shot(const eo::ShotSetupRow& shot, size_t index, uint32_t handler) {
        ASSERT_LT(index + 1, world->calls().size()) << std::hex << handler;
        const ServiceCall& eye = world->calls()[index];
        const ServiceCall& target = world->calls()[index + 1];
        EXPECT_EQ(eye.address, s285::set_camera_eye_address) << std::hex << handler;
        EXPECT_EQ(target.address, s285::set_camera_target_address) << std::hex << handler;
        // Under the MIPS o32 convention the first two float arguments travel in f12 and f14, and
        // the third goes in a2 as raw bits. That is why z is compared through bits while x and y
        // are compared as floats.
        EXPECT_EQ(eye.f12, value_of(shot.eye[0])) << std::hex << handler;
        EXPECT_EQ(eye.f14, value_of(shot.eye[1])) << std::hex << handler;
        EXPECT_EQ(eye.a2, bits(value_of(shot.eye[2]))) << std::hex << handler;
        EXPECT_EQ(target.f12, value_of(shot.target[0])) << std::hex << handler;
        EXPECT_EQ(target.f14, value_of(shot.target[1])) << std::hex << handler;
        EXPECT_EQ(target.a2, bits(value_of(shot.target[2]))) << std::hex << handler;
    }
    // A gate whose action clears a module word: the word set before the call, the range it may write.
    static bool clears(const eo::GateAction& action) { return action.kind == eo::GateAction::Kind::clear_word; }
    // The seed is non-zero so that a clear can be told from a word that was zero all along. It has
    // to be written before each run, because a passing run leaves the word at 0. The returned
    // range is what the handler may then change; for other actions it is empty and no write is
    // allowed on this account.
    std::vector<GuestRange> seed_cleared_word(const eo::GateAction& action) {
        if (!clears(action)) return {};
        mem.write_u32(action.value, 0xC1EA0001u);
        return {{action.value, 4}};
    }
    // The seed must survive a failing run, so a handler that clears the word before testing its
    // gate is caught as well as one that never clears it.
    void expect_cleared_word(const eo::GateAction& action, bool passed, uint32_t handler) {
        if (!clears(action)) return;
        EXPECT_EQ(mem.u32(action.value), passed ? 0u : 0xC1EA0001u) << std::hex << handler;
    }
    // This handles only actions that show up as a service call. The kinds none and clear_word make
    // no call and would land in the default branch, so callers filter them out or check the word
    // instead.
    void expect_action(const eo::GateAction& action, const ServiceCall& call, uint32_t handler) {
        switch (action.kind) {
        case eo::GateAction::Kind::timed_message:
            EXPECT_EQ(call.address, s285::start_timed_message_address) << std::hex << handler;
            EXPECT_EQ(call.f12, action.delay) << std::hex << handler;
            EXPECT_EQ(call.a1, action.value) << std::hex << handler;  // the record, where section 66 is loaded
            break;
        case eo::GateAction::Kind::sound:
            EXPECT_EQ(call.address, s285::play_event_sound_address) << std::hex << handler;
            EXPECT_EQ(call.a0, action.value) << std::hex << handler;
            break;
        case eo::GateAction::Kind::shot_timer:
            EXPECT_EQ(call.address, s285::start_shot_timer_address) << std::hex << handler;
            break;
        default:
            ADD_FAILURE() << "an action no row of section 66 has";
        }
    }
};

TEST_F(FamilyHarness, ConstantHandlersOpenNoFrameAndReturnTheirConstant) {
    // The size is asserted before the loop because a table that lost rows would otherwise pass
    // with fewer checks. Anyone adding rows has to raise the matching term; here the four terms
    // add up to 335.
    ASSERT_EQ(std::size(rows::constant), 108u + 86u + 121u + 20u);  // + the five-actor cast + the scenery + the four-actor cast
    for (const eo::ConstantRow& row : rows::constant) {
        world->arm({{5, 0, 0}});  // satisfied waits and a finished message change nothing
        // The second argument is the size of the frame the handler should open, so 0 stands for a
        // handler that leaves the stack pointer alone.
        const Outcome out = run_handler(row.address, 0);
        EXPECT_EQ(out.v0, row.result) << std::hex << row.address;
        EXPECT_TRUE(out.calls.empty()) << std::hex << row.address;
    }
}

TEST_F(FamilyHarness, WaitsGatesPassOnlyWhenEveryArmedMachineIsAtItsTargetOrOnePast) {
    ASSERT_EQ(std::size(rows::waits_gate), 51u);
    for (const eo::PlainRow& row : rows::waits_gate) {
        world->arm({});
        // An empty wait list does not count as satisfied. A test written as "no armed machine is
        // short of its target" would return n + 1 here.
        EXPECT_EQ(run_handler(row.address, 24).v0, row.n) << std::hex << row.address << " with no waits armed";
        // Each triple is a track, a machine and a target state. The second wait is put at its
        // target 2 for the whole loop, so the result depends on the first one alone.
        world->arm({{5, 3, 7}, {6, 1, 2}});
        world->set_state(6, 1, 2);
        // Against the target 7, states 7 and 8 pass while 9 fails, so the test is a window of two
        // states and not "at least the target".
        const struct {
            int32_t state;
            bool passes;
        } cases[] = {{6, false}, {7, true}, {8, true}, {9, false}, {-1, false}};
        for (const auto& c : cases) {
            world->set_state(5, 3, c.state);
            // The runtime's wait test and the state test it calls open frames below the handler's.
            const Outcome out = run_handler(row.address, 24, {{sp() - 24 - service_frames, service_frames}});
            EXPECT_EQ(out.v0, c.passes ? row.n + 1 : row.n) << std::hex << row.address << std::dec << " state " << c.state;
            EXPECT_EQ(call_addresses(out.calls), std::vector<uint32_t>{s60::event_waits_satisfied_address});
        }
    }
}

TEST_F(FamilyHarness, TimedMessageGatesPassOnceTheMessageHasFinished) {
    ASSERT_EQ(std::size(rows::timed_message_gate), 28u);
    for (const eo::PlainRow& row : rows::timed_message_gate) {
        // The message is restarted for each row because the previous row left it finished. With a
        // length of 2 the first run of the handler still returns n and the second returns n + 1;
        // the third run shows that the result holds.
        world->set_message_length(2);
        world->start_message_running();
        Outcome out = run_handler(row.address, 24);
        EXPECT_EQ(out.v0, row.n) << std::hex << row.address;
        EXPECT_EQ(call_addresses(out.calls), std::vector<uint32_t>{s285::run_timed_message_address});
        EXPECT_EQ(run_handler(row.address, 24).v0, row.n + 1) << std::hex << row.address;
        EXPECT_EQ(run_handler(row.address, 24).v0, row.n + 1) << std::hex << row.address << " stays finished";
    }
}

TEST_F(FamilyHarness, ClearWaitsStepsFreeEverySlotAndDisarm) {
    ASSERT_EQ(std::size(rows::clear_waits), 47u);
    for (const eo::PlainRow& row : rows::clear_waits) {
        // Two waits are armed for every row so there is something to free, since the row before
        // left the list empty. The wait records are the memory the step may change outside its
        // frame.
        world->arm({{1, 2, 3}, {4, 5, 6}});
        const Outcome out = run_handler(row.address, 24, {std::begin(wait_records), std::end(wait_records)});
        EXPECT_EQ(out.v0, row.n) << std::hex << row.address;
        EXPECT_EQ(call_addresses(out.calls), std::vector<uint32_t>{s60::clear_event_waits_address});
        EXPECT_EQ(world->armed_word(), 0u);
        EXPECT_TRUE(world->armed_waits().empty());
    }
}

TEST_F(FamilyHarness, ArmWaitsStepsCopyTheirTriplesIntoTheFrameAndArmThem) {
    ASSERT_EQ(std::size(rows::arm_waits), 51u);
    // Four older waits with values unlike the new ones show which slots a step overwrites. The
    // expected list below starts at earlier.begin() + row.count, so a row may arm at most these
    // four.
    const std::vector<Wait> earlier = {{8, 19, 100}, {8, 18, 101}, {8, 17, 102}, {8, 16, 103}};
    for (const eo::ArmWaitsRow& row : rows::arm_waits) {
        world->arm(earlier);
        // The frame grows with the number of triples, because the handler copies them onto its own
        // stack before passing their address to the service.
        const uint32_t frame = eo::arm_waits_frame_size[row.count];
        const uint32_t entry_sp = sp();
        const Outcome out = run_handler(row.address, frame, {std::begin(wait_records), std::end(wait_records)});
        EXPECT_EQ(out.v0, row.n) << std::hex << row.address;
        std::vector<uint32_t> expected_calls;
        if (row.clears_first) expected_calls.push_back(s60::clear_event_waits_address);
        expected_calls.push_back(s60::arm_event_waits_address);
        ASSERT_EQ(call_addresses(out.calls), expected_calls) << std::hex << row.address;
        const ServiceCall& arm = out.calls.back();
        EXPECT_EQ(arm.a0, row.count);
        // The copy ends where the caller's argument area begins.
        const uint32_t copy = entry_sp - 12 * row.count;
        EXPECT_EQ(arm.a1, copy) << std::hex << row.address;
        std::vector<Wait> expected;
        // Each list word is expected to hold the sentinel of its own address, which ties every
        // copied word to the place it must come from: word 2 of triple 1 belongs to row.list + 20.
        // The copy is read after the handler has returned, when its frame is closed but the bytes
        // still stand.
        for (uint32_t i = 0; i < row.count; ++i) {
            const uint32_t t = row.list + 12 * i;
            expected.push_back({sentinel(t), sentinel(t + 4), sentinel(t + 8)});
            for (uint32_t w = 0; w < 3; ++w) EXPECT_EQ(mem.u32(copy + 12 * i + 4 * w), sentinel(t + 4 * w));
        }
        // Arming without clearing first overwrites only the leading slots. With a count of 2 the
        // result is the two new waits followed by (8, 17, 102) and (8, 16, 103), although the
        // armed word then reads 2.
        if (!row.clears_first) expected.insert(expected.end(), earlier.begin() + row.count, earlier.end());
        EXPECT_EQ(world->armed_waits(), expected) << std::hex << row.address;
        EXPECT_EQ(world->armed_word(), row.count);
    }
}

TEST_F(FamilyHarness, ClockGatesPassAtTheirTimeAndActOnlyThen) {
    ASSERT_EQ(std::size(rows::clock_gate), 11u + 2u);
    for (const eo::ClockGateRow& row : rows::clock_gate) {
        if (row.microseconds > 0) {  // a gate at 0 passes at once
            // One microsecond short is the closest failing time. The run must stop after the clock
            // question, so a gate that fires its action early shows up as an extra call.
            world->set_clock_us(row.microseconds - 1);
            const Outcome out = run_handler(row.address, 24);
            EXPECT_EQ(out.v0, row.n) << std::hex << row.address;
            ASSERT_EQ(call_addresses(out.calls), std::vector<uint32_t>{s60::event_clock_reached_us_address});
        }
        // The second time is 2 to the 32nd, whose low word is 0. A gate with a non-zero time that
        // compared only the low 32 bits would fail there, although the clock is far past it.
        for (uint64_t time : {uint64_t{row.microseconds}, uint64_t{0x100000000ull}}) {
            world->set_clock_us(time);
            const Outcome out = run_handler(row.address, 24);
            // The 64-bit time is passed as a register pair with the high word in a0 and the low
            // word in a1. The row's time fits in 32 bits, so the high word must be 0.
            EXPECT_EQ(out.calls[0].a0, 0u);
            EXPECT_EQ(out.calls[0].a1, row.microseconds);
            EXPECT_EQ(out.v0, row.n + 1) << std::hex << row.address;
            const size_t actions = row.action.kind == eo::GateAction::Kind::none ? 0 : 1;
            ASSERT_EQ(out.calls.size(), 1 + actions) << std::hex << row.address;
            if (actions) expect_action(row.action, out.calls[1], row.address);
        }
    }
}

TEST_F(FamilyHarness, TimedMessageStartsStartTheirRecordAtOnce) {
    ASSERT_EQ(std::size(rows::timed_message_start), 28u);
    for (const eo::TimedMessageStartRow& row : rows::timed_message_start) {
        // One wait is armed so that clearing is visible: the armed word ends at 0 for a row that
        // clears first and stays at 1 for one that does not.
        world->arm({{1, 1, 1}});
        const Outcome out = run_handler(row.address, 24, {std::begin(wait_records), std::end(wait_records)});
        EXPECT_EQ(out.v0, row.n) << std::hex << row.address;
        std::vector<uint32_t> expected{s285::start_timed_message_address};
        if (row.clears_first) expected.insert(expected.begin(), s60::clear_event_waits_address);
        ASSERT_EQ(call_addresses(out.calls), expected) << std::hex << row.address;
        // The row's delay and record are wrapped in a temporary timed_message action so that the
        // same argument checks serve both the start steps and the gates. The start is the last
        // call whether or not a clear comes before it.
        expect_action({eo::GateAction::Kind::timed_message, row.delay, row.record}, out.calls.back(), row.address);
        EXPECT_EQ(world->armed_word(), row.clears_first ? 0u : 1u) << std::hex << row.address;
    }
}

TEST_F(FamilyHarness, TrackCopyGatesCopyTheWholeRecordAndTestItsFirstMachine) {
    ASSERT_EQ(std::size(rows::track_copy_gate), 16u + 5u + 12u + 6u);  // + the five-actor cast + the scenery + the four-actor cast
    for (const eo::TrackCopyGateRow& row : rows::track_copy_gate) {
        const uint32_t record = world->track(row.track);
        // Word 0 is left out because set_state supplies the first machine's state for each case.
        // The other words each get a different value, so a copy that is cut short or shifted
        // differs from the record.
        for (uint32_t i = 4; i < testbench::event_world::track_record_size; i += 4) mem.write_u32(record + i, 0x7C000000u | i);
        // Unlike an armed wait, this test is "at least the threshold" with no upper end. State 7
        // checks that, which requires every threshold in the table to be 7 or lower.
        const struct {
            int32_t state;
            bool passes;
        } cases[] = {{-1, false}, {row.threshold - 1, false}, {row.threshold, true}, {7, true}};
        for (const auto& c : cases) {
            world->set_state(row.track, 0, c.state);
            const uint32_t entry_sp = sp();
            const Outcome out = run_handler(row.address, eo::track_copy_frame_size, seed_cleared_word(row.action));
            EXPECT_EQ(out.v0, c.passes ? row.n + 1 : row.n) << std::hex << row.address << std::dec << " state " << c.state;
            expect_cleared_word(row.action, c.passes, row.address);
            ASSERT_EQ(call_addresses(out.calls), std::vector<uint32_t>{s60::copy_event_track_address});
            EXPECT_EQ(out.calls[0].a0, row.track);
            // The copy lies inside the handler's own frame, at a fixed offset from its bottom, so
            // its address follows from the stack pointer at entry.
            const uint32_t copy = entry_sp - eo::track_copy_frame_size + eo::track_copy_offset;
            EXPECT_EQ(out.calls[0].a1, copy) << std::hex << row.address;
            for (uint32_t i = 0; i < testbench::event_world::track_record_size; i += 4)
                ASSERT_EQ(mem.u32(copy + i), mem.u32(record + i)) << std::hex << row.address << " copy +" << i;
        }
    }
}

TEST_F(FamilyHarness, SoundStepsPlayTheirSoundsInOrder) {
    ASSERT_EQ(std::size(rows::sound_step), 3u);
    for (const eo::SoundStepRow& row : rows::sound_step) {
        const Outcome out = run_handler(row.address, 24);
        EXPECT_EQ(out.v0, row.n);
        // The count is asserted first because the loop indexes out.calls by sound number.
        ASSERT_EQ(out.calls.size(), row.sound_count);
        for (uint32_t i = 0; i < row.sound_count; ++i) {
            EXPECT_EQ(out.calls[i].address, s285::play_event_sound_address);
            EXPECT_EQ(out.calls[i].a0, row.sounds[i]);
        }
    }
}

TEST_F(FamilyHarness, TrackAndWaitsGatesAskForTheWaitsOnlyOnceTrackSevenIsAtTheirState) {
    ASSERT_EQ(std::size(rows::track_waits_gate), 25u + 32u + 26u);  // + the four-actor cast
    for (const eo::TrackWaitsGateRow& row : rows::track_waits_gate) {
        // The cases below set the state of track 7 by its literal number, so a row for another
        // track would be driven wrongly and has to stop the test.
        ASSERT_EQ(row.track, 7u);
        world->arm({{2, 1, 4}});
        for (const TrackWaitsCase& c : track_waits_cases(row.threshold)) {
            world->set_state(7, 0, c.state);
            world->set_state(2, 1, c.waited);
            // The permitted ranges are rebuilt for each case, which also seeds the cleared word
            // again after a passing case. The added range lies just below the handler's 24-byte
            // frame, where the services it calls open theirs.
            std::vector<GuestRange> allowed = seed_cleared_word(row.action);
            allowed.push_back({sp() - 24 - service_frames, service_frames});
            const Outcome out = run_handler(row.address, 24, allowed);
            EXPECT_EQ(out.v0, c.passes ? row.n + 1 : row.n) << std::hex << row.address << std::dec << " " << c.state;
            expect_cleared_word(row.action, c.passes, row.address);
            std::vector<uint32_t> expected{s60::get_event_track_address};
            // The waits are asked only when the track test holds. For threshold 3, state 2 gives
            // one call, while state 3 with the waited machine at 9 gives two calls and still
            // returns n.
            if (c.state >= row.threshold) expected.push_back(s60::event_waits_satisfied_address);
            // Clearing a word is an action without a service call, so it must not raise the
            // expected call count. It was checked through the word itself above.
            const bool acts = c.passes && row.action.kind != eo::GateAction::Kind::none && !clears(row.action);
            ASSERT_EQ(out.calls.size(), expected.size() + (acts ? 1 : 0)) << std::hex << row.address;
            EXPECT_EQ(out.calls[0].a0, 7u);
            if (acts) expect_action(row.action, out.calls.back(), row.address);
        }
    }
}

TEST_F(FamilyHarness, ShotInterpolationGatesPassEveryFloatInItsSlotAndReadTheModuleAtEachCall) {
    ASSERT_EQ(std::size(rows::shot_interpolation), 11u);
    for (const eo::ShotInterpolationRow& row : rows::shot_interpolation) {
        // The array lists the sources in argument order: the two times, then eye start, eye end,
        // target start and target end with three components each. The checks below rely on this
        // order to match a source to its register or stack slot.
        const eo::FloatSource* all[14] = {&row.start_time, &row.end_time};
        for (int i = 0; i < 3; ++i) {
            all[2 + i] = &row.eye_start[i];
            all[5 + i] = &row.eye_end[i];
            all[8 + i] = &row.target_start[i];
            all[11 + i] = &row.target_end[i];
        }
        // The two answers cover both results, and because the floats move between them the second
        // run also shows that the handler reads the module again.
        for (int answer : {0, 1}) {
            world->set_answer(s285::interpolate_camera_shot_address, answer);
            const Outcome out = run_handler(row.address, eo::shot_interpolation_frame_size, {}, eo::shot_interpolation_frame_ra);
            EXPECT_EQ(out.v0, answer ? row.n + 1 : row.n) << std::hex << row.address;
            ASSERT_EQ(call_addresses(out.calls), std::vector<uint32_t>{s285::interpolate_camera_shot_address});
            const ServiceCall& c = out.calls[0];
            EXPECT_EQ(c.f12, value_of(*all[0])) << std::hex << row.address;
            EXPECT_EQ(c.f14, value_of(*all[1])) << std::hex << row.address;
            EXPECT_EQ(c.a2, bits(value_of(*all[2]))) << std::hex << row.address;
            EXPECT_EQ(c.a3, bits(value_of(*all[3]))) << std::hex << row.address;
            // The first four arguments use f12, f14, a2 and a3, and the other ten are on the stack
            // from offset 0x10. Slot 0 is therefore the third eye start component, and slot 9, at
            // 0x34, is the last target end component.
            for (int i = 0; i < 10; ++i)
                EXPECT_EQ(world->recorded(0).stack[i], bits(value_of(*all[4 + i]))) << std::hex << row.address << " +" << 0x10 + 4 * i;
            for (const eo::FloatSource* s : all) move_float(*s);
        }
    }
}

TEST_F(FamilyHarness, ShotSetUpStepsSetTheEyeThenTheTarget) {
    ASSERT_EQ(std::size(rows::shot_setup), 6u);
    for (const eo::ShotSetupRow& row : rows::shot_setup) {
        // The second round runs with every module float moved, so values kept from the first round
        // no longer match.
        for (int round = 0; round < 2; ++round) {
            const Outcome out = run_handler(row.address, 24);
            EXPECT_EQ(out.v0, row.n) << std::hex << row.address;
            // A row that starts the shot timer makes one more call. It has to come after the eye
            // and the target, since the shot is expected from index 0.
            ASSERT_EQ(out.calls.size(), row.starts_shot_timer ? 3u : 2u);
            expect_shot(row, 0, row.address);
            move_floats(row);
        }
    }
}

TEST_F(FamilyHarness, ClockGatesWithAShotSetTheShotOnlyInThePassingCall) {
    ASSERT_EQ(std::size(rows::clock_shot_setup), 2u);
    for (const eo::ClockShotSetupRow& row : rows::clock_shot_setup) {
        // The subtraction needs a row time above 0, because an unsigned 0 would wrap to a very
        // late time and the gate would pass.
        world->set_clock_us(row.microseconds - 1);
        Outcome out = run_handler(row.address, 24);
        EXPECT_EQ(out.v0, row.n) << std::hex << row.address;
        ASSERT_EQ(call_addresses(out.calls), std::vector<uint32_t>{s60::event_clock_reached_us_address});
        EXPECT_EQ(out.calls[0].a1, row.microseconds);
        world->set_clock_us(row.microseconds);
        for (int round = 0; round < 2; ++round) {
            out = run_handler(row.address, 24);
            EXPECT_EQ(out.v0, row.n + 1) << std::hex << row.address;
            ASSERT_EQ(out.calls.size(), 3u) << std::hex << row.address;  // no shot timer
            // Index 0 is the clock question, so the eye is call 1 and the target call 2.
            expect_shot(row.shot, 1, row.address);
            move_floats(row.shot);
        }
    }
}

TEST_F(FamilyHarness, TrackGatesWithAShotSetItOnlyOnceEveryTestHolds) {
    ASSERT_EQ(std::size(rows::track_gate_shot_setup), 5u);
    for (const eo::TrackGateShotSetupRow& row : rows::track_gate_shot_setup) {
        const std::vector<GuestRange> frames = {{sp() - 24 - service_frames, service_frames}};
        // This list grows with each test the gate should get through and always holds the exact
        // calls expected so far. A clock-first row with waits ends with three entries, and its
        // passing run then makes five calls.
        std::vector<uint32_t> tests;
        if (row.clock_first) {
            tests.push_back(s60::event_clock_reached_us_address);
            if (row.microseconds > 0) {
                world->set_clock_us(row.microseconds - 1);
                // The track is already at its threshold while the clock is short, so only the
                // clock can be what stops the gate.
                world->set_state(row.track, 0, row.threshold);
                const Outcome out = run_handler(row.address, 24, frames);
                EXPECT_EQ(out.v0, row.n) << std::hex << row.address;
                EXPECT_EQ(call_addresses(out.calls), tests) << "the track is not asked before the clock passes";
            }
            world->set_clock_us(row.microseconds);
        }
        tests.push_back(s60::get_event_track_address);
        world->arm({{2, 1, 4}});
        // The wait starts out satisfied, so the failing run that follows can be put down to the
        // track alone. For a row without waits it stays that way, and the waits service must never
        // be called.
        world->set_state(2, 1, 4);
        const uint32_t other = row.machine == 0 ? 1 : 0;
        world->set_state(row.track, row.machine, row.threshold - 1);
        world->set_state(row.track, other, row.threshold);  // another machine does not count
        Outcome out = run_handler(row.address, 24, frames);
        EXPECT_EQ(out.v0, row.n) << std::hex << row.address;
        EXPECT_EQ(call_addresses(out.calls), tests) << std::hex << row.address;
        world->set_state(row.track, row.machine, row.threshold);
        // The machines swap roles: the tested one is now at its threshold and the other is at -1,
        // so a pass cannot come from reading the wrong machine.
        world->set_state(row.track, other, -1);
        if (row.waits) {
            tests.push_back(s60::event_waits_satisfied_address);
            // State 9 is outside the accepted pair 4 and 5, so the gate asks for the waits and
            // fails on them. Setting 5 afterwards satisfies the wait one past its target.
            world->set_state(2, 1, 9);
            out = run_handler(row.address, 24, frames);
            EXPECT_EQ(out.v0, row.n) << std::hex << row.address << " waits not satisfied";
            EXPECT_EQ(call_addresses(out.calls), tests) << std::hex << row.address;
            world->set_state(2, 1, 5);
        }
        for (int round = 0; round < 2; ++round) {
            out = run_handler(row.address, 24, frames);
            EXPECT_EQ(out.v0, row.n + 1) << std::hex << row.address;
            ASSERT_EQ(out.calls.size(), tests.size() + 2) << std::hex << row.address;
            // The shot follows the last test directly, so the number of tests is the index of the
            // eye call.
            expect_shot(row.shot, tests.size(), row.address);
            move_floats(row.shot);
        }
    }
}

TEST_F(FamilyHarness, ModuleFlagStepsStoreTheirValueWithoutAFrame) {
    ASSERT_EQ(std::size(rows::module_flag), 2u + 3u + 7u);  // + the four-actor cast
    for (const eo::ModuleFlagRow& row : rows::module_flag) {
        // All bits are set first so that storing a small value or 0 changes the word. The handler
        // may write these four bytes and has no frame of its own.
        mem.write_u32(row.word, 0xFFFFFFFFu);
        const Outcome out = run_handler(row.address, 0, {{row.word, 4}});
        EXPECT_EQ(out.v0, row.n) << std::hex << row.address;
        EXPECT_TRUE(out.calls.empty());
        EXPECT_EQ(mem.u32(row.word), row.value) << std::hex << row.address;
    }
}

TEST_F(FamilyHarness, SoundingTrackGatesPlayTheirSoundsInOrderOnlyWhenPassing) {
    ASSERT_EQ(std::size(rows::track_waits_sounds), 2u);
    for (const eo::TrackWaitsSoundsRow& row : rows::track_waits_sounds) {
        world->arm({{2, 1, 4}});
        for (const TrackWaitsCase& c : track_waits_cases(row.threshold)) {
            world->set_state(row.track, 0, c.state);
            world->set_state(2, 1, c.waited);
            const Outcome out = run_handler(row.address, 24, {{sp() - 24 - service_frames, service_frames}});
            EXPECT_EQ(out.v0, c.passes ? row.n + 1 : row.n) << std::hex << row.address << std::dec << " " << c.state;
            std::vector<uint32_t> expected{s60::get_event_track_address};
            if (c.state >= row.threshold) expected.push_back(s60::event_waits_satisfied_address);
            // The passes condition sits in the loop header, so a failing case adds no sound. A
            // passing case with two sounds expects four calls: the track, the waits and then the
            // sounds, whose arguments are read from index 2 on.
            for (uint32_t i = 0; c.passes && i < row.sound_count; ++i) expected.push_back(s285::play_event_sound_address);
            ASSERT_EQ(call_addresses(out.calls), expected) << std::hex << row.address;
            EXPECT_EQ(out.calls[0].a0, row.track);
            for (uint32_t i = 0; c.passes && i < row.sound_count; ++i) EXPECT_EQ(out.calls[2 + i].a0, row.sounds[i]);
        }
    }
}

TEST_F(FamilyHarness, ShotTimerStepsOnlyStartTheShotTimer) {
    ASSERT_EQ(std::size(rows::shot_timer_step), 2u);
    for (const eo::ShotTimerStepRow& row : rows::shot_timer_step) {
        const Outcome out = run_handler(row.address, 24);
        EXPECT_EQ(out.v0, row.n) << std::hex << row.address;
        EXPECT_EQ(call_addresses(out.calls), std::vector<uint32_t>{s285::start_shot_timer_address});
    }
}

// The casts' slot bindings and chain starts, and the bank sets with their buffers: every row in its steps'
// order, and again with the chain broken below its root.
using SetupHarness = testbench::WithSetupFamilyChecks<Section66Test>;

// This fixture builds on the section's base and not on FamilyHarness, so the extra recording set
// up there does not apply here. The row checks come from the shared template, and a wrong size in
// the first table ends the test before the second table is looked at.
TEST_F(SetupHarness, CastSetUpsMakeTheirStepsInTheirOrder) {
    ASSERT_EQ(std::size(rows::cast_setup), 8u);
    for (const eo::CastSetupRow& row : rows::cast_setup) check_cast_setup(row);
    ASSERT_EQ(std::size(rows::bank_buffer_loads), 2u);
    for (const eo::BankBufferLoadsRow& row : rows::bank_buffer_loads) check_bank_buffer_loads(row);
}

}  // namespace
}  // namespace section66

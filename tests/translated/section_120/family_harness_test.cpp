// The family harness of section 120: every row of every family table runs
// through get_function in the cases that tell its result apart (false, the
// boundary, true), with the service calls it makes in order (and those it
// must not make), their arguments, the caller's home words, the callee-saved
// registers, its frame and the memory it may change.
#include <gtest/gtest.h>

#include "section120_fixture.h"
#include "velquora/event_overlay/section_120_rows.h"

namespace section120 {
namespace {

namespace rows = velquora::event_overlay::section_120;
namespace eo = velquora::event_overlay;
using testbench::EventCast;
using testbench::GuestRange;
using testbench::ServiceCall;
using Kind = eo::ActorCall::Kind;
using testbench::event_handler_call::service_frames;
using testbench::event_handler_call::wait_records;

class FamilyHarness : public Section120Test {
protected:
    using Outcome = HandlerOutcome;
    Outcome run_motion_frame(uint32_t address, std::vector<GuestRange> allowed = {}) {
        return run_handler(address, eo::motion_frame_size, std::move(allowed), eo::motion_frame_ra);
    }
    // A logged call of an actor call: the service, a0..a3 and the speed at sp+0x10.
    void expect_actor_call(const eo::ActorCall& call, size_t index, uint32_t handler) {
        ASSERT_LT(index, world->calls().size()) << std::hex << handler;
        const ServiceCall& c = world->calls()[index];
        switch (call.kind) {
        case Kind::motion:
        case Kind::timed_motion:
            EXPECT_EQ(c.address, call.kind == Kind::motion ? s60::post_actor_motion_address
                                                           : s60::post_actor_timed_motion_address)
                << std::hex << handler;
            EXPECT_EQ(c.a0, call.slot) << std::hex << handler;
            EXPECT_EQ(c.a1, call.motion) << std::hex << handler;
            EXPECT_EQ(c.a2, call.p1) << std::hex << handler;
            EXPECT_EQ(c.a3, call.p2) << std::hex << handler;
            EXPECT_EQ(stack_word(index, 0), bits(call.speed)) << std::hex << handler;
            break;
        case Kind::value:
            EXPECT_EQ(c.address, call.operation) << std::hex << handler;
            EXPECT_EQ(c.a0, call.value) << std::hex << handler;
            break;
        case Kind::none:
            ADD_FAILURE() << "no call expected";
        }
    }
};

struct StateCase {
    int32_t state;
    bool passes;
};

TEST_F(FamilyHarness, ConstantHandlersOpenNoFrameAndReturnTheirConstant) {
    ASSERT_EQ(std::size(rows::constant), 103u);
    for (const eo::ConstantRow& row : rows::constant) {
        world->arm({{5, 0, 0}});
        const Outcome out = run_handler(row.address, 0);
        EXPECT_EQ(out.v0, row.result) << std::hex << row.address;
        EXPECT_TRUE(out.calls.empty()) << std::hex << row.address;
    }
}

TEST_F(FamilyHarness, EmptyFunctionsLeaveV0AndMemoryAsTheyFoundThem) {
    ASSERT_EQ(std::size(rows::empty_function), 2u);
    for (const eo::EmptyFunctionRow& row : rows::empty_function) {
        const testbench::MemorySnapshot before(rdram());
        const uint32_t entry_sp = sp();
        ctx.r2 = 0x12345678;
        ctx.r4 = 0xAAAA;
        ctx.r5 = 0xBBBB;
        zephr::get_function(static_cast<int32_t>(row.address))(rdram(), &ctx);
        EXPECT_EQ(ctx.r2, 0x12345678u) << std::hex << row.address;
        EXPECT_EQ(sp(), entry_sp);
        EXPECT_EQ(before.describe_unexpected({}, entry_sp, 0), "") << std::hex << row.address;
        EXPECT_TRUE(world->calls().empty());
    }
}

TEST_F(FamilyHarness, TrackGatesPassAtTheirStateOfMachineZero) {
    ASSERT_EQ(std::size(rows::track_gate), 3u);
    for (const eo::TrackGateRow& row : rows::track_gate) {
        for (const StateCase& c : {StateCase{-1, false}, StateCase{row.threshold - 1, false},
                                   StateCase{row.threshold, true}, StateCase{row.threshold + 1, true}}) {
            world->set_state(row.track, 0, c.state);
            world->set_state(row.track, 1, row.threshold);  // another machine does not count
            const Outcome out = run_handler(row.address, 24, {{sp() - 24 - service_frames, service_frames}});
            EXPECT_EQ(out.v0, c.passes ? row.n + 1 : row.n) << std::hex << row.address << std::dec << " " << c.state;
            ASSERT_EQ(call_addresses(out.calls), std::vector<uint32_t>{s60::get_event_track_address});
            EXPECT_EQ(out.calls[0].a0, row.track);
        }
    }
}

TEST_F(FamilyHarness, TrackCopyGatesCopyTheWholeRecordAndTestItsFirstMachine) {
    ASSERT_EQ(std::size(rows::track_copy_gate), 11u);
    for (const eo::TrackCopyGateRow& row : rows::track_copy_gate) {
        ASSERT_EQ(row.threshold, 2);
        const uint32_t record = world->track(row.track);
        for (uint32_t i = 4; i < testbench::event_world::track_record_size; i += 4) mem.write_u32(record + i, 0x7C000000u | i);
        for (const StateCase& c : {StateCase{-1, false}, StateCase{1, false}, StateCase{2, true}, StateCase{3, true}}) {
            world->set_state(row.track, 0, c.state);
            const uint32_t entry_sp = sp();
            const Outcome out = run_handler(row.address, eo::track_copy_frame_size);
            EXPECT_EQ(out.v0, c.passes ? 1 : 0) << std::hex << row.address << std::dec << " " << c.state;
            ASSERT_EQ(call_addresses(out.calls), std::vector<uint32_t>{s60::copy_event_track_address});
            EXPECT_EQ(out.calls[0].a0, row.track);
            EXPECT_EQ(out.calls[0].a1, entry_sp - eo::track_copy_frame_size + eo::track_copy_offset);
        }
    }
}

TEST_F(FamilyHarness, GatedWaitAllHandlersAskForTheWaitsOnlyOnceTrackSevenIsAtTheirState) {
    ASSERT_EQ(std::size(rows::track_waits_gate), 18u);
    for (const eo::TrackWaitsGateRow& row : rows::track_waits_gate) {
        ASSERT_EQ(row.track, 7u);
        const std::vector<GuestRange> frames = {{sp() - 24 - service_frames, service_frames}};
        world->arm({{2, 1, 4}});
        world->set_state(2, 1, 4);  // satisfied
        world->set_state(7, 0, row.threshold - 1);
        Outcome out = run_handler(row.address, 24, frames);
        EXPECT_EQ(out.v0, row.n) << std::hex << row.address << " below its state, waits satisfied";
        EXPECT_EQ(call_addresses(out.calls), std::vector<uint32_t>{s60::get_event_track_address});
        const std::vector<uint32_t> both = {s60::get_event_track_address, s60::event_waits_satisfied_address};
        for (int32_t state : {row.threshold, row.threshold + 5}) {
            world->set_state(7, 0, state);
            world->set_state(2, 1, 9);  // not satisfied
            out = run_handler(row.address, 24, frames);
            EXPECT_EQ(out.v0, row.n) << std::hex << row.address;
            EXPECT_EQ(call_addresses(out.calls), both);
            world->set_state(2, 1, 5);  // one past the target still satisfies
            out = run_handler(row.address, 24, frames);
            EXPECT_EQ(out.v0, row.n + 1) << std::hex << row.address;
            EXPECT_EQ(call_addresses(out.calls), both);
        }
    }
}

TEST_F(FamilyHarness, ClockGatesPassAtTheirTime) {
    ASSERT_EQ(std::size(rows::clock_gate), 2u);
    for (const eo::ClockGateRow& row : rows::clock_gate) {
        ASSERT_EQ(row.action.kind, eo::GateAction::Kind::none);
        world->set_clock_us(row.microseconds - 1);
        Outcome out = run_handler(row.address, 24);
        EXPECT_EQ(out.v0, row.n) << std::hex << row.address;
        ASSERT_EQ(call_addresses(out.calls), std::vector<uint32_t>{s60::event_clock_reached_us_address});
        EXPECT_EQ(out.calls[0].a0, 0u);
        EXPECT_EQ(out.calls[0].a1, row.microseconds);
        world->set_clock_us(row.microseconds);
        out = run_handler(row.address, 24);
        EXPECT_EQ(out.v0, row.n + 1) << std::hex << row.address;
        EXPECT_EQ(out.calls.size(), 1u);
    }
}

TEST_F(FamilyHarness, ClockGatedMotionsPostOnlyOnceTheClockHasReachedTheirTime) {
    ASSERT_EQ(std::size(rows::clock_motion_gate), 1u);
    for (const eo::ClockMotionGateRow& row : rows::clock_motion_gate) {
        world->set_clock_us(row.microseconds - 1);
        Outcome out = run_motion_frame(row.address);
        EXPECT_EQ(out.v0, row.n);
        ASSERT_EQ(call_addresses(out.calls), std::vector<uint32_t>{s60::event_clock_reached_us_address});
        EXPECT_EQ(out.calls[0].a1, row.microseconds);
        world->set_clock_us(row.microseconds);
        out = run_motion_frame(row.address);
        EXPECT_EQ(out.v0, row.n + 1);
        ASSERT_EQ(out.calls.size(), 2u);
        expect_actor_call(row.motion, 1, row.address);
    }
}

TEST_F(FamilyHarness, ArmWaitsHandlersCopyTheirTriplesIntoTheFrameAndArmThem) {
    ASSERT_EQ(std::size(rows::arm_waits), 11u);
    for (const eo::ArmWaitsRow& row : rows::arm_waits) {
        ASSERT_FALSE(row.clears_first);
        world->arm({{8, 19, 100}, {8, 18, 101}, {8, 17, 102}, {8, 16, 103}});
        const uint32_t entry_sp = sp();
        const Outcome out =
            run_handler(row.address, eo::arm_waits_frame_size[row.count], {std::begin(wait_records), std::end(wait_records)});
        EXPECT_EQ(out.v0, row.n) << std::hex << row.address;
        ASSERT_EQ(call_addresses(out.calls), std::vector<uint32_t>{s60::arm_event_waits_address});
        EXPECT_EQ(out.calls[0].a0, row.count);
        const uint32_t copy = entry_sp - 12 * row.count;
        EXPECT_EQ(out.calls[0].a1, copy) << std::hex << row.address;
        for (uint32_t w = 0; w < 3 * row.count; ++w)
            EXPECT_EQ(mem.u32(copy + 4 * w), sentinel(row.list + 4 * w)) << std::hex << row.address;
        EXPECT_EQ(world->armed_waits()[0], (testbench::EventWorld::Wait{sentinel(row.list), sentinel(row.list + 4),
                                                                        sentinel(row.list + 8)}));
    }
}

TEST_F(FamilyHarness, WaitAllHandlersPassOnceEveryArmedMachineIsAtItsTarget) {
    ASSERT_EQ(std::size(rows::waits_gate), 13u);
    for (const eo::PlainRow& row : rows::waits_gate) {
        const std::vector<GuestRange> frames = {{sp() - 24 - service_frames, service_frames}};
        world->arm({});
        EXPECT_EQ(run_handler(row.address, 24, frames).v0, row.n) << std::hex << row.address << " with no waits";
        world->arm({{3, 2, 6}});
        for (const StateCase& c : {StateCase{5, false}, StateCase{6, true}, StateCase{7, true}, StateCase{8, false}}) {
            world->set_state(3, 2, c.state);
            const Outcome out = run_handler(row.address, 24, frames);
            EXPECT_EQ(out.v0, c.passes ? row.n + 1 : row.n) << std::hex << row.address;
            EXPECT_EQ(call_addresses(out.calls), std::vector<uint32_t>{s60::event_waits_satisfied_address});
        }
    }
}

TEST_F(FamilyHarness, ClearWaitsHandlersFreeEverySlot) {
    ASSERT_EQ(std::size(rows::clear_waits), 10u);
    for (const eo::PlainRow& row : rows::clear_waits) {
        world->arm({{1, 2, 3}, {4, 5, 6}});
        const Outcome out = run_handler(row.address, 24, {std::begin(wait_records), std::end(wait_records)});
        EXPECT_EQ(out.v0, row.n) << std::hex << row.address;
        EXPECT_EQ(call_addresses(out.calls), std::vector<uint32_t>{s60::clear_event_waits_address});
        EXPECT_EQ(world->armed_word(), 0u);
    }
}

TEST_F(FamilyHarness, TimedMessageStartsStartTheirMessageAtOnce) {
    ASSERT_EQ(std::size(rows::timed_message_start), 5u);
    for (const eo::TimedMessageStartRow& row : rows::timed_message_start) {
        const Outcome out = run_handler(row.address, 24);
        EXPECT_EQ(out.v0, row.n) << std::hex << row.address;
        ASSERT_EQ(call_addresses(out.calls), std::vector<uint32_t>{s285::start_timed_message_address});
        EXPECT_EQ(out.calls[0].f12, 0.0f);
        EXPECT_EQ(out.calls[0].a1, row.record) << std::hex << row.address;
    }
}

TEST_F(FamilyHarness, TimedMessageRunHandlersPassOnceTheMessageHasFinished) {
    ASSERT_EQ(std::size(rows::timed_message_gate), 3u);
    for (const eo::PlainRow& row : rows::timed_message_gate) {
        world->set_message_length(2);
        world->start_message_running();
        const Outcome out = run_handler(row.address, 24);
        EXPECT_EQ(out.v0, row.n) << std::hex << row.address;
        EXPECT_EQ(call_addresses(out.calls), std::vector<uint32_t>{s285::run_timed_message_address});
        EXPECT_EQ(run_handler(row.address, 24).v0, row.n + 1) << std::hex << row.address;
    }
}

TEST_F(FamilyHarness, CallHandlersRunTheirStepRoutineOnceAndReturnTheirState) {
    ASSERT_EQ(std::size(rows::call_step), 6u);
    world->record(section, 0x801E2EFC);  // the alpha pulse step, observed
    for (const eo::CallStepRow& row : rows::call_step) {
        const Outcome out = run_handler(row.address, 24);
        EXPECT_EQ(out.v0, row.n) << std::hex << row.address;
        EXPECT_EQ(call_addresses(out.calls), std::vector<uint32_t>{row.function}) << std::hex << row.address;
    }
}

TEST_F(FamilyHarness, FlagHandlersStoreOneAndZeroWithoutAFrame) {
    ASSERT_EQ(std::size(rows::module_flag_pair), 2u);
    for (const eo::ModuleFlagPairRow& row : rows::module_flag_pair) {
        ASSERT_EQ(row.values[0], 1u);
        ASSERT_EQ(row.values[1], 0u);
        const Outcome out = run_handler(row.address, 0, {{row.words[0], 4}, {row.words[1], 4}});
        EXPECT_EQ(out.v0, row.n);
        EXPECT_EQ(mem.u32(row.words[0]), 1u) << std::hex << row.address;
        EXPECT_EQ(mem.u32(row.words[1]), 0u) << std::hex << row.address;
        EXPECT_TRUE(out.calls.empty());
    }
}

TEST_F(FamilyHarness, FlagByteTestsWaitWhileTheFadeByteIsSet) {
    ASSERT_EQ(std::size(rows::scene_flag_gate), 2u);
    for (const eo::SceneFlagGateRow& row : rows::scene_flag_gate) {
        mem.write_u16(0x80089354, 0x0101);
        mem.write_u8(0x801BBD54, 1);
        EXPECT_EQ(run_handler(row.address, 0).v0, 7) << std::hex << row.address;
        mem.write_u8(0x801BBD54, 0);
        const Outcome out = run_handler(row.address, 0);
        EXPECT_EQ(out.v0, 8) << std::hex << row.address;
        EXPECT_TRUE(out.calls.empty());
        EXPECT_EQ(mem.u16(0x80089354), 0x0101u) << "the input stays blocked";
    }
}

TEST_F(FamilyHarness, LightObjectHandlerClearsTheTintAndSetsUpTheLightObject) {
    ASSERT_EQ(std::size(rows::light_set_prelude), 1u);
    mem.write_u32(0x801DABB8, 0x80612340);
    mem.write_u32(0x801DABBC, 0x80612380);
    const Outcome out = run_handler(rows::light_set_prelude[0].address, 24);
    EXPECT_EQ(out.v0, 1);
    ASSERT_EQ(call_addresses(out.calls),
              (std::vector<uint32_t>{s60::clear_scene_tint_bytes_address, s60::init_event_light_object_address}));
    EXPECT_EQ(out.calls[1].a0, 0x80612340u);
    EXPECT_EQ(out.calls[1].a1, 0x80612380u);
}

TEST_F(FamilyHarness, LightSetSetsThreeLightsColourFirstThenTheAmbientAndStartsThePulse) {
    ASSERT_EQ(std::size(rows::light_set_pulse_start), 1u);
    mem.write_u32(at(0x64A4), 7);
    mem.write_u32(at(0x64A8), 7);
    const Outcome out = run_handler(rows::light_set_pulse_start[0].address, 24, {{at(0x64A4), 8}});
    EXPECT_EQ(out.v0, 2);
    struct Expected {
        uint32_t address, a0, a1, a2, a3;
    };
    const auto color = s60::set_event_light_color_address;
    const auto direction = s60::set_event_light_direction_address;
    const auto byte = [](int32_t v) { return static_cast<uint32_t>(v); };
    const Expected expected[] = {
        {s60::set_event_light_count_address, 3, 0, 0, 0},
        {color, 0, 179, 179, 179}, {direction, 0, byte(-64), byte(-64), 26},
        {color, 1, 179, 179, 179}, {direction, 1, 64, 64, byte(-26)},
        {color, 2, 0, 0, 0},       {direction, 2, 32, 64, byte(-32)},
        {s60::set_event_ambient_color_address, 40, 40, 40, 0},
    };
    ASSERT_EQ(out.calls.size(), std::size(expected));
    for (size_t i = 0; i < std::size(expected); ++i) {
        const Expected& e = expected[i];
        EXPECT_EQ(out.calls[i].address, e.address) << i;
        EXPECT_EQ(out.calls[i].a0, e.a0) << i;
        if (e.address == s60::set_event_light_count_address) continue;
        EXPECT_EQ(out.calls[i].a1, e.a1) << i;
        EXPECT_EQ(out.calls[i].a2, e.a2) << i;
        if (e.address != s60::set_event_ambient_color_address) {
            EXPECT_EQ(out.calls[i].a3, e.a3) << i;
        }
    }
    EXPECT_EQ(mem.u32(at(0x64A4)), 1u);
    EXPECT_EQ(mem.u32(at(0x64A8)), 0u);
}

TEST_F(FamilyHarness, MotionHandlersMakeTheirCallsInOrder) {
    ASSERT_EQ(std::size(rows::actor_step), 6u);
    for (const eo::ActorStepRow& row : rows::actor_step) {
        const Outcome out = run_motion_frame(row.address);
        EXPECT_EQ(out.v0, row.n) << std::hex << row.address;
        ASSERT_EQ(out.calls.size(), row.call_count) << std::hex << row.address;
        for (uint32_t i = 0; i < row.call_count; ++i) expect_actor_call(row.calls[i], i, row.address);
    }
}

TEST_F(FamilyHarness, ReadyGatedTimedMotionPostsOnlyOnceTheActorIsReady) {
    ASSERT_EQ(std::size(rows::actor_gate), 1u);
    for (const eo::ActorGateRow& row : rows::actor_gate) {
        world->set_answer(row.test, 0);
        Outcome out = run_motion_frame(row.address);
        EXPECT_EQ(out.v0, row.n);
        EXPECT_EQ(call_addresses(out.calls), std::vector<uint32_t>{row.test});
        world->set_answer(row.test, 1);
        out = run_motion_frame(row.address);
        EXPECT_EQ(out.v0, row.n + 1);
        ASSERT_EQ(out.calls.size(), 2u);
        expect_actor_call(row.action, 1, row.address);
    }
}

TEST_F(FamilyHarness, PlacementsWaitForTheirObjectThenPlaceAndPost) {
    ASSERT_EQ(std::size(rows::placement), 2u);
    ASSERT_EQ(std::size(rows::placement_float_sources), 3u);
    struct Placement {
        uint32_t address, n, task;
        float position[3];
        uint32_t yaw;
        eo::ActorCall motion;
    };
    std::vector<Placement> all;
    for (const eo::PlacementRow& r : rows::placement) {
        ASSERT_TRUE(r.gate);
        ASSERT_EQ(r.fields, 0xFu);
        all.push_back({r.address, static_cast<uint32_t>(r.n), r.task_index, {r.position[0], r.position[1], r.position[2]},
                       static_cast<uint32_t>(r.yaw), r.motion});
    }
    for (const eo::PlacementFloatSourcesRow& r : rows::placement_float_sources) {
        Placement p{r.address, static_cast<uint32_t>(r.n), r.task_index, {}, static_cast<uint32_t>(r.yaw), r.motion};
        for (int i = 0; i < 3; ++i)
            p.position[i] = r.position[i].module_word != 0 ? mem.f32(r.position[i].module_word) : r.position[i].constant;
        all.push_back(p);
    }
    for (const Placement& p : all) {
        cast.build_chain(4);
        cast.remove_object(p.task);
        const uint32_t kind = EventCast::kind(p.task);
        Outcome out = run_motion_frame(p.address);
        EXPECT_EQ(out.v0, static_cast<int32_t>(p.n)) << std::hex << p.address << " without its object";
        EXPECT_TRUE(out.calls.empty());
        cast.build_chain(4);
        out = run_motion_frame(p.address, {{kind + 4, 12}, {kind + 0x12, 2}});
        EXPECT_EQ(out.v0, static_cast<int32_t>(p.n + 1)) << std::hex << p.address;
        for (int i = 0; i < 3; ++i) EXPECT_EQ(mem.f32(kind + 4 + 4 * i), p.position[i]) << std::hex << p.address;
        EXPECT_EQ(mem.u16(kind + 0x12), p.yaw) << std::hex << p.address;
        ASSERT_EQ(out.calls.size(), 1u);
        expect_actor_call(p.motion, 0, p.address);
    }
}

TEST_F(FamilyHarness, BusyGatedMotionsPostAndClearTheirPhaseWordOnceTheActorIsFree) {
    ASSERT_EQ(std::size(rows::motion_clear_word), 5u);
    for (const eo::MotionClearWordRow& row : rows::motion_clear_word) {
        mem.write_u32(row.word, 1);
        if (row.busy_test != 0) {
            world->set_answer(row.busy_test, 1);
            const Outcome out = run_motion_frame(row.address);
            EXPECT_EQ(out.v0, row.n) << std::hex << row.address << " busy";
            EXPECT_EQ(call_addresses(out.calls), std::vector<uint32_t>{row.busy_test});
            EXPECT_EQ(mem.u32(row.word), 1u);
            world->set_answer(row.busy_test, 0);
        }
        const Outcome out = run_motion_frame(row.address, {{row.word, 4}});
        EXPECT_EQ(out.v0, row.busy_test != 0 ? row.n + 1 : row.n) << std::hex << row.address;
        const size_t motion = row.busy_test != 0 ? 1 : 0;
        ASSERT_EQ(out.calls.size(), motion + 1) << std::hex << row.address;
        expect_actor_call(row.motion, motion, row.address);
        EXPECT_EQ(mem.u32(row.word), 0u) << std::hex << row.address;
    }
}

TEST_F(FamilyHarness, TwoPhaseMotionsMoveTheirPhaseWordForwardOnePhasePerCall) {
    ASSERT_EQ(std::size(rows::two_phase_motion), 5u);
    for (const eo::TwoPhaseMotionRow& row : rows::two_phase_motion) {
        const std::vector<GuestRange> word = {{row.word, 4}};
        // Phase 0, not ready: nothing but the test.
        mem.write_u32(row.word, 0);
        world->set_answer(row.ready_test, 0);
        world->set_answer(row.busy_test, 0);
        Outcome out = run_motion_frame(row.address, word);
        EXPECT_EQ(out.v0, row.n) << std::hex << row.address;
        EXPECT_EQ(call_addresses(out.calls), std::vector<uint32_t>{row.ready_test});
        EXPECT_EQ(mem.u32(row.word), 0u);
        // Ready: the call before, the timed motion, phase 1; still N.
        world->set_answer(row.ready_test, 1);
        out = run_motion_frame(row.address, word);
        EXPECT_EQ(out.v0, row.n) << std::hex << row.address << " on the posting call";
        size_t i = 1;
        if (row.before.kind != Kind::none) expect_actor_call(row.before, i++, row.address);
        expect_actor_call(row.timed, i++, row.address);
        EXPECT_EQ(out.calls.size(), i);
        EXPECT_EQ(mem.u32(row.word), 1u);
        // Phase 1, busy: N.
        world->set_answer(row.busy_test, 1);
        out = run_motion_frame(row.address, word);
        EXPECT_EQ(out.v0, row.n);
        EXPECT_EQ(call_addresses(out.calls), std::vector<uint32_t>{row.busy_test});
        // Free: the motion, the call after, N + 1; the word stays 1.
        world->set_answer(row.busy_test, 0);
        out = run_motion_frame(row.address, word);
        EXPECT_EQ(out.v0, row.n + 1) << std::hex << row.address;
        i = 1;
        expect_actor_call(row.motion, i++, row.address);
        if (row.after.kind != Kind::none) expect_actor_call(row.after, i++, row.address);
        EXPECT_EQ(out.calls.size(), i);
        EXPECT_EQ(mem.u32(row.word), 1u);
        // Any other phase: N without a call.
        mem.write_u32(row.word, 2);
        out = run_motion_frame(row.address, word);
        EXPECT_EQ(out.v0, row.n);
        EXPECT_TRUE(out.calls.empty());
    }
}

}  // namespace
}  // namespace section120

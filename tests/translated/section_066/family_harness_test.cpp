// The family harness of section 66: every row of every family table runs
// through get_function in the cases that tell its result apart (false, the
// boundary, true), with the service calls it makes in order (and those it
// must not make), the caller's home words, the callee-saved registers, its
// frame and the memory it may change.
#include <gtest/gtest.h>

#include "section66_fixture.h"
#include "velquora/event_overlay/section_066_rows.h"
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

class FamilyHarness : public Section66Test {
protected:
    using Outcome = HandlerOutcome;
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
        default:
            ADD_FAILURE() << "an action no row of section 66 has";
        }
    }
};

TEST_F(FamilyHarness, ConstantHandlersOpenNoFrameAndReturnTheirConstant) {
    ASSERT_EQ(std::size(rows::constant), 56u);
    for (const eo::ConstantRow& row : rows::constant) {
        world->arm({{5, 0, 0}});  // satisfied waits and a finished message change nothing
        const Outcome out = run_handler(row.address, 0);
        EXPECT_EQ(out.v0, row.result) << std::hex << row.address;
        EXPECT_TRUE(out.calls.empty()) << std::hex << row.address;
    }
}

TEST_F(FamilyHarness, WaitsGatesPassOnlyWhenEveryArmedMachineIsAtItsTargetOrOnePast) {
    ASSERT_EQ(std::size(rows::waits_gate), 51u);
    for (const eo::PlainRow& row : rows::waits_gate) {
        world->arm({});
        EXPECT_EQ(run_handler(row.address, 24).v0, row.n) << std::hex << row.address << " with no waits armed";
        world->arm({{5, 3, 7}, {6, 1, 2}});
        world->set_state(6, 1, 2);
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
    const std::vector<Wait> earlier = {{8, 19, 100}, {8, 18, 101}, {8, 17, 102}, {8, 16, 103}};
    for (const eo::ArmWaitsRow& row : rows::arm_waits) {
        world->arm(earlier);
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
        for (uint32_t i = 0; i < row.count; ++i) {
            const uint32_t t = row.list + 12 * i;
            expected.push_back({sentinel(t), sentinel(t + 4), sentinel(t + 8)});
            for (uint32_t w = 0; w < 3; ++w) EXPECT_EQ(mem.u32(copy + 12 * i + 4 * w), sentinel(t + 4 * w));
        }
        if (!row.clears_first) expected.insert(expected.end(), earlier.begin() + row.count, earlier.end());
        EXPECT_EQ(world->armed_waits(), expected) << std::hex << row.address;
        EXPECT_EQ(world->armed_word(), row.count);
    }
}

TEST_F(FamilyHarness, ClockGatesPassAtTheirTimeAndActOnlyThen) {
    ASSERT_EQ(std::size(rows::clock_gate), 4u);
    for (const eo::ClockGateRow& row : rows::clock_gate) {
        ASSERT_GT(row.microseconds, 0u);
        world->set_clock_us(row.microseconds - 1);
        Outcome out = run_handler(row.address, 24);
        EXPECT_EQ(out.v0, row.n) << std::hex << row.address;
        ASSERT_EQ(call_addresses(out.calls), std::vector<uint32_t>{s60::event_clock_reached_us_address});
        EXPECT_EQ(out.calls[0].a0, 0u);
        EXPECT_EQ(out.calls[0].a1, row.microseconds);
        for (uint64_t time : {uint64_t{row.microseconds}, uint64_t{0x100000000ull}}) {
            world->set_clock_us(time);
            out = run_handler(row.address, 24);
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
        world->arm({{1, 1, 1}});
        const Outcome out = run_handler(row.address, 24, {std::begin(wait_records), std::end(wait_records)});
        EXPECT_EQ(out.v0, row.n) << std::hex << row.address;
        std::vector<uint32_t> expected{s285::start_timed_message_address};
        if (row.clears_first) expected.insert(expected.begin(), s60::clear_event_waits_address);
        ASSERT_EQ(call_addresses(out.calls), expected) << std::hex << row.address;
        expect_action({eo::GateAction::Kind::timed_message, row.delay, row.record}, out.calls.back(), row.address);
        EXPECT_EQ(world->armed_word(), row.clears_first ? 0u : 1u) << std::hex << row.address;
    }
}

TEST_F(FamilyHarness, TrackCopyGatesCopyTheWholeRecordAndTestItsFirstMachine) {
    ASSERT_EQ(std::size(rows::track_copy_gate), 16u);
    for (const eo::TrackCopyGateRow& row : rows::track_copy_gate) {
        const uint32_t record = world->track(row.track);
        for (uint32_t i = 4; i < testbench::event_world::track_record_size; i += 4) mem.write_u32(record + i, 0x7C000000u | i);
        const struct {
            int32_t state;
            bool passes;
        } cases[] = {{-1, false}, {row.threshold - 1, false}, {row.threshold, true}, {7, true}};
        for (const auto& c : cases) {
            world->set_state(row.track, 0, c.state);
            const uint32_t entry_sp = sp();
            const Outcome out = run_handler(row.address, eo::track_copy_frame_size);
            EXPECT_EQ(out.v0, c.passes ? row.n + 1 : row.n) << std::hex << row.address << std::dec << " state " << c.state;
            ASSERT_EQ(call_addresses(out.calls), std::vector<uint32_t>{s60::copy_event_track_address});
            EXPECT_EQ(out.calls[0].a0, row.track);
            const uint32_t copy = entry_sp - eo::track_copy_frame_size + eo::track_copy_offset;
            EXPECT_EQ(out.calls[0].a1, copy) << std::hex << row.address;
            for (uint32_t i = 0; i < testbench::event_world::track_record_size; i += 4)
                ASSERT_EQ(mem.u32(copy + i), mem.u32(record + i)) << std::hex << row.address << " copy +" << i;
        }
    }
}

TEST_F(FamilyHarness, SoundStepsPlayTheirSoundsInOrder) {
    ASSERT_EQ(std::size(rows::sound_step), 1u);
    for (const eo::SoundStepRow& row : rows::sound_step) {
        const Outcome out = run_handler(row.address, 24);
        EXPECT_EQ(out.v0, row.n);
        ASSERT_EQ(out.calls.size(), row.sound_count);
        for (uint32_t i = 0; i < row.sound_count; ++i) {
            EXPECT_EQ(out.calls[i].address, s285::play_event_sound_address);
            EXPECT_EQ(out.calls[i].a0, row.sounds[i]);
        }
    }
}

}  // namespace
}  // namespace section66

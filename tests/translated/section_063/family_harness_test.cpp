// The family harness of section 63: every row of every family table runs
// through get_function in the cases that tell its result apart (false, the
// boundary, true; the waits also with a state of 0x80000000), with the
// service calls it makes in order, the caller's home words, the callee-saved
// registers, its frame and the memory it may change. The table sizes are
// those of the section's handler families.
#include <algorithm>
#include <limits>
#include <map>

#include <gtest/gtest.h>

#include "section63_fixture.h"
#include "testbench/event_setup_family_harness.h"
#include "velquora/event_overlay/section_063_rows.h"
#include "velquora/section_060.h"

namespace section63 {
namespace {

namespace rows = velquora::event_overlay::section_63;
namespace eo = velquora::event_overlay;
namespace s60 = velquora::section_60;
using testbench::GuestRange;

constexpr uint32_t service_frames = 0x40;  // the frames of the runtime services a handler calls
constexpr int32_t lowest_state = std::numeric_limits<int32_t>::min();  // a state word of 0x80000000

// The two gates that stand for longer tests: only their results are pinned.
bool pins_clock_calls(uint32_t handler) { return handler != 0x801ED774 && handler != 0x801ED90C; }

using FamilyHarness = Section63Test;

TEST_F(FamilyHarness, FixedStateHandlersOpenNoFrameAndReturnTheirState) {
    // 207 step handlers and the three clock-sized ones that return one state whatever the time.
    ASSERT_EQ(std::size(rows::constant), 207u + 3u);
    world->set_clock_us(200'000'000);
    for (const eo::ConstantRow& row : rows::constant) {
        const HandlerOutcome out = run_handler(here(row.address), 0);
        EXPECT_EQ(out.v0, row.result) << std::hex << row.address;
        EXPECT_TRUE(out.calls.empty()) << std::hex << row.address;
    }
}

TEST_F(FamilyHarness, FixedStatesAreSharedAsTheStepTableCountsThem) {
    // How many of the 207 step handlers return each state, and the three clock-sized ones (11, 18, 29).
    std::map<int32_t, int> expected = {{0, 2},  {1, 6},  {2, 17}, {3, 21}, {4, 32}, {5, 15}, {6, 6},  {7, 11},
                                       {8, 9},  {9, 6},  {10, 5}, {11, 7}, {12, 3}, {13, 2}, {14, 5}, {15, 8},
                                       {16, 5}, {17, 5}, {18, 6}, {19, 4}, {20, 7}, {21, 1}, {22, 3}, {23, 2},
                                       {24, 4}, {25, 4}, {26, 2}, {27, 2}, {28, 2}, {29, 1}, {30, 1}, {31, 1},
                                       {32, 1}, {33, 1}};
    ++expected[11], ++expected[18], ++expected[29];
    std::map<int32_t, int> counted;
    for (const eo::ConstantRow& row : rows::constant) ++counted[row.result];
    EXPECT_EQ(counted, expected);
    // The copying waits: 16 on track 3, 9 on track 4.
    int on_track_3 = 0;
    for (const eo::TrackCopyGateRow& row : rows::track_copy_gate) on_track_3 += row.track == 3;
    EXPECT_EQ(on_track_3, 16);
}

TEST_F(FamilyHarness, TheTablesHoldTheSectionsStepWaitAndClockGateFamilies) {
    const uint32_t clock_sized[] = {0x801E4F28, 0x801ECCC4, 0x801F8AB8};  // gates that return one state
    size_t clock_sized_rows = 0;
    for (const eo::ConstantRow& row : rows::constant)
        clock_sized_rows += std::find(std::begin(clock_sized), std::end(clock_sized), row.address) != std::end(clock_sized);
    ASSERT_EQ(clock_sized_rows, 3u);
    // Step handlers: fixed states, flag and copy steps, and the bank loads and position clear written by hand.
    EXPECT_EQ(std::size(rows::constant) - clock_sized_rows + std::size(rows::module_flag) + std::size(rows::module_copy_step) + 2,
              213u);
    EXPECT_EQ(std::size(rows::track_copy_gate) + std::size(rows::track_gate), 30u);
    // The clock-gated handlers without object moves (with the 31 moves the family counts 60); the
    // screen-picture gate and the sound timeline are written by hand.
    EXPECT_EQ(std::size(rows::clock_gate) + std::size(rows::clock_gate_clears) + std::size(rows::camera_drift_gate) +
                  clock_sized_rows + 2,
              29u);
}

TEST_F(FamilyHarness, ModuleFlagStepsStoreTheirValueAndReturnTheirState) {
    ASSERT_EQ(std::size(rows::module_flag), 2u);
    for (const eo::ModuleFlagRow& row : rows::module_flag) {
        ASSERT_NE(mem.u32(here(row.word)), row.value);
        const HandlerOutcome out = run_handler(here(row.address), 0, {{here(row.word), 4}});
        EXPECT_EQ(out.v0, row.n) << std::hex << row.address;
        EXPECT_EQ(mem.u32(here(row.word)), row.value) << std::hex << row.address;
        EXPECT_TRUE(out.calls.empty());
    }
}

TEST_F(FamilyHarness, ModuleCopyStepsCopyTheStartWordIntoTheWorkWord) {
    ASSERT_EQ(std::size(rows::module_copy_step), 2u);
    for (const eo::ModuleCopyStepRow& row : rows::module_copy_step) {
        mem.write_u32(here(row.to), 0xCDCDCDCD);
        const HandlerOutcome out = run_handler(here(row.address), 0, {{here(row.to), 4}});
        EXPECT_EQ(out.v0, row.n) << std::hex << row.address;
        EXPECT_EQ(mem.u32(here(row.to)), mem.u32(here(row.from))) << std::hex << row.address;
        EXPECT_TRUE(out.calls.empty());
    }
}

TEST_F(FamilyHarness, CopyingWaitsCopyTheWholeRecordAndTestItsFirstMachine) {
    ASSERT_EQ(std::size(rows::track_copy_gate), 25u);
    for (const eo::TrackCopyGateRow& row : rows::track_copy_gate) {
        ASSERT_TRUE(row.track == 3 || row.track == 4) << std::hex << row.address;
        const uint32_t record = world->track(row.track);
        for (uint32_t i = 4; i < testbench::event_world::track_record_size; i += 4) mem.write_u32(record + i, 0x7C000000u | i);
        const struct {
            int32_t state;
            bool passes;
        } cases[] = {{lowest_state, false}, {-1, false}, {row.threshold - 1, false}, {row.threshold, true}, {9, true}};
        for (const auto& c : cases) {
            world->set_state(row.track, 0, c.state);
            const uint32_t entry_sp = sp();
            const HandlerOutcome out = run_handler(here(row.address), eo::track_copy_frame_size);
            EXPECT_EQ(out.v0, c.passes ? row.n + 1 : row.n) << std::hex << row.address << std::dec << " state " << c.state;
            ASSERT_EQ(call_addresses(out.calls), std::vector<uint32_t>{s60::copy_event_track_address});
            EXPECT_EQ(out.calls[0].a0, row.track);
            // A 504-byte buffer in the handler's own frame.
            const uint32_t copy = out.calls[0].a1;
            EXPECT_GE(copy, entry_sp - eo::track_copy_frame_size) << std::hex << row.address;
            EXPECT_LE(copy + 0x1F8, entry_sp) << std::hex << row.address;
            for (uint32_t i = 0; i < 0x1F8; i += 4)
                ASSERT_EQ(mem.u32(copy + i), mem.u32(record + i)) << std::hex << row.address << " copy +" << i;
        }
    }
}

TEST_F(FamilyHarness, AddressWaitsFollowTrackZerosFirstMachine) {
    ASSERT_EQ(std::size(rows::track_gate), 5u);
    for (const eo::TrackGateRow& row : rows::track_gate) {
        EXPECT_EQ(row.track, 0u);
        const struct {
            int32_t state;
            bool passes;
        } cases[] = {{lowest_state, false}, {row.threshold - 1, false}, {row.threshold, true}, {row.threshold + 1, true}};
        for (const auto& c : cases) {
            world->set_state(0, 0, c.state);
            const HandlerOutcome out = run_handler(here(row.address), eo::small_frame_size);
            EXPECT_EQ(out.v0, c.passes ? row.n + 1 : row.n) << std::hex << row.address << std::dec << " state " << c.state;
            ASSERT_EQ(call_addresses(out.calls), std::vector<uint32_t>{s60::get_event_track_address});
            EXPECT_EQ(out.calls[0].a0, 0u);
        }
    }
}

TEST_F(FamilyHarness, ClockGatesPassAtTheirMicrosecondAndClearOnlyThen) {
    ASSERT_EQ(std::size(rows::clock_gate), 18u + 2u);
    for (const eo::ClockGateRow& row : rows::clock_gate) {
        const bool clears = row.action.kind == eo::GateAction::Kind::clear_word;
        ASSERT_TRUE(clears || row.action.kind == eo::GateAction::Kind::none) << std::hex << row.address;
        const uint32_t word = clears ? here(row.action.value) : 0;
        const std::vector<GuestRange> may_change = clears ? std::vector<GuestRange>{{word, 4}} : std::vector<GuestRange>{};
        const struct {
            uint64_t time;
            bool passes;
        } cases[] = {{0, false}, {row.microseconds - 1u, false}, {row.microseconds, true}, {0x100000000ull, true}};
        for (const auto& c : cases) {
            if (clears) mem.write_u32(word, 0x77777777);
            world->set_clock_us(c.time);
            const HandlerOutcome out = run_handler(here(row.address), eo::small_frame_size, may_change);
            EXPECT_EQ(out.v0, c.passes ? row.n + 1 : row.n) << std::hex << row.address << std::dec << " at " << c.time;
            if (clears) {
                EXPECT_EQ(mem.u32(word), c.passes ? 0u : 0x77777777u) << std::hex << row.address;
            }
            if (!pins_clock_calls(row.address)) continue;
            ASSERT_EQ(call_addresses(out.calls), std::vector<uint32_t>{s60::event_clock_reached_us_address});
            EXPECT_EQ(out.calls[0].a0, 0u);
            EXPECT_EQ(out.calls[0].a1, row.microseconds);
        }
    }
}

TEST_F(FamilyHarness, ClearingGatesZeroTheirWordsOnlyInTheCallThatPasses) {
    ASSERT_EQ(std::size(rows::clock_gate_clears), 2u);
    for (const eo::ClockGateClearsRow& row : rows::clock_gate_clears) {
        ASSERT_EQ(row.word_count, 2u);
        std::vector<GuestRange> may_change;
        for (uint32_t i = 0; i < row.word_count; ++i) may_change.push_back({here(row.words[i]), 4});
        for (const bool passes : {false, true}) {
            world->set_clock_us(passes ? row.microseconds : row.microseconds - 1);
            const HandlerOutcome out = run_handler(here(row.address), eo::small_frame_size, may_change);
            EXPECT_EQ(out.v0, passes ? row.n + 1 : row.n) << std::hex << row.address;
            for (uint32_t i = 0; i < row.word_count; ++i)
                EXPECT_EQ(mem.u32(here(row.words[i])), passes ? 0u : 0xCDCDCDCDu) << std::hex << row.address << " word " << i;
            ASSERT_EQ(call_addresses(out.calls), std::vector<uint32_t>{s60::event_clock_reached_us_address});
            EXPECT_EQ(out.calls[0].a1, row.microseconds);
        }
    }
}

TEST_F(FamilyHarness, CameraDriftsAddTheirStepsWhileTheGateFails) {
    ASSERT_EQ(std::size(rows::camera_drift_gate), 2u);
    install_camera();
    constexpr uint32_t view = camera_view;
    for (const eo::CameraDriftGateRow& row : rows::camera_drift_gate) {
        const bool moves_target = row.target_steps[0] != 0;
        for (const bool passes : {false, true}) {
            float before[6];
            for (uint32_t i = 0; i < 6; ++i) {
                before[i] = 0.5f * static_cast<float>(i) - 3.0f;
                mem.write_f32(view + 0x30 + 4 * i, before[i]);
            }
            world->set_clock_us(passes ? row.microseconds : row.microseconds - 1);
            const HandlerOutcome out = run_handler(here(row.address), eo::small_frame_size, {{view + 0x30, 24}});
            EXPECT_EQ(out.v0, passes ? row.n + 1 : row.n) << std::hex << row.address;
            ASSERT_EQ(call_addresses(out.calls), std::vector<uint32_t>{s60::event_clock_reached_us_address});
            for (uint32_t i = 0; i < 3; ++i) {
                const float eye_step = passes ? 0.0f : mem.f32(here(row.eye_steps[i]));
                const float target_step = passes || !moves_target ? 0.0f : mem.f32(here(row.target_steps[i]));
                EXPECT_EQ(mem.f32(view + 0x30 + 4 * i), before[i] + eye_step) << std::hex << row.address << " eye " << i;
                EXPECT_EQ(mem.f32(view + 0x3C + 4 * i), before[3 + i] + target_step) << std::hex << row.address << " target " << i;
            }
        }
    }
}

TEST_F(FamilyHarness, SoundFadeAndObjectMoveTablesCountAsTheFamilyTable) {
    // Sound cues: 46, of which nine are written by hand (the cues on a playing sound, a count or the
    // clock with ring sounds, and the two ring sequences).
    EXPECT_EQ(std::size(rows::clock_sound_gate) + std::size(rows::two_stage_clock_sounds) + std::size(rows::sound_step) + 9,
              46u);
    // Fade cues and fade waits: 31.
    EXPECT_EQ(std::size(rows::fade_cue) + std::size(rows::scene_flag_gate), 31u);
    // The clock-gated handlers with the object moves: 60, of which 12 moves are written by hand.
    EXPECT_EQ(std::size(rows::clock_gate) + std::size(rows::clock_gate_clears) + std::size(rows::camera_drift_gate) + 3 + 2 +
                  std::size(rows::clock_gated_placement) + 12,
              60u);
}

// The casts' slot bindings and chain starts, and the bank sets with their
// buffers: every row in its steps' order, with a broken chain and with the
// buffers already resident.
using SetupHarness = testbench::WithSetupFamilyChecks<Section63Test>;

TEST_F(SetupHarness, CastSetUpsAndBankSetsMakeTheirStepsInTheirOrder) {
    ASSERT_EQ(std::size(rows::cast_setup), 3u + 3u);
    for (const eo::CastSetupRow& row : rows::cast_setup) check_cast_setup(row);
    ASSERT_EQ(std::size(rows::bank_buffer_loads), 2u);
    for (const eo::BankBufferLoadsRow& row : rows::bank_buffer_loads) check_bank_buffer_loads(row);
}

}  // namespace
}  // namespace section63

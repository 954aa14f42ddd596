// The field's frame step: the input sources by scene kind and play mode
// (checked by memory diff over the 32-byte records), the frame counter, the
// idle counter while the main character task has no object, the eleven
// diagnostic lines with their arguments and order, the folded heading
// difference, and the port's camera routines filling the step's own frame.
#include <cmath>
#include <cstdint>
#include <initializer_list>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "testbench/fakes.h"
#include "testbench/guest_call.h"
#include "testbench/memory_diff.h"
#include "testbench/port_glue.h"
#include "velquora/patch2.h"
#include "velquora/section_006.h"
#include "velquora/section_011.h"

namespace {

namespace s6 = velquora::section_6;
namespace s11 = velquora::section_11;

// Base of the state block; the four record copies below lie one after another in it, 32 bytes
// each, from +0x5C to +0xDB.
constexpr uint32_t game_state = 0x801BBBF0;
// Four 32-byte input records with no gap between them, so a copy that ran too long would pick up
// words of the next pad.
constexpr uint32_t pad0 = 0x80089474, pad1 = 0x80089494, pad2 = 0x800894B4, pad3 = 0x800894D4;
// The neutral record ends exactly where the idle counter begins, 0x80176090 + 0x20 = 0x801760B0.
constexpr uint32_t neutral = 0x80176090;
constexpr uint32_t idle_frames = 0x801760B0;
constexpr uint32_t neutral_copy = game_state + 0x5C, fourth_copy = game_state + 0x7C;
constexpr uint32_t player_copy = game_state + 0x9C, second_copy = game_state + 0xBC;
// Unused memory that the tests fill by hand; 0x100 bytes apart is enough for the largest offset
// they write, +0x50.
constexpr uint32_t main_task = 0x80300000, main_object = 0x80300100;
constexpr uint32_t player_object = 0x80300200, player_kind = 0x80300300;
constexpr uint32_t camera_object = 0x80300400, camera_kind = 0x80300500;

// A 32-byte record of the words tag << 24 | word index.
std::vector<uint32_t> record_of(uint32_t tag) {
    // Each word names its record and its place: tag 0x10, word 3 is 0x1000A503. A copy from the
    // wrong source or shifted by a word is therefore visible in the value.
    std::vector<uint32_t> words;
    for (uint32_t i = 0; i < 8; ++i) words.push_back(tag << 24 | 0x00A500 | i);
    return words;
}

class FrameStep : public testbench::PortGlueTest {
protected:
    void SetUp() override {
        PortGlueTest::SetUp();
        // Sources have tags 0x10 to 0x13 and 0x20, destinations 0x30 to 0x33. A destination that
        // keeps its old words can so be told from one that was filled from any source.
        for (auto [address, tag] : {std::pair{pad0, 0x10u}, {pad1, 0x11u}, {pad2, 0x12u}, {pad3, 0x13u},
                                    {neutral, 0x20u}, {neutral_copy, 0x30u}, {fourth_copy, 0x31u},
                                    {player_copy, 0x32u}, {second_copy, 0x33u}})
            mem.write_words(address, record_of(tag));
        // Stands in for the demo playback by writing eight words through the pointer in r4. Their
        // top byte 0x40 is no record's tag.
        demo.on_call([](uint8_t* rdram, zephr_context* c) {
            for (uint32_t i = 0; i < 8; ++i) zephr::store_u32(rdram, static_cast<uint32_t>(c->r4) + 4 * i, 0x40000000 | i);
        });
    }
    std::vector<uint32_t> record_at(uint32_t address) const {
        std::vector<uint32_t> words;
        for (uint32_t i = 0; i < 8; ++i) words.push_back(mem.u32(address + 4 * i));
        return words;
    }
    // The main character task (with an object when `with_object`), the player and the camera objects.
    void link_objects(bool with_object) {
        // Builds the pointer chains that the step follows: state to task to object at +0x24, and
        // state to player or camera to its record at +0x2C.
        mem.write_u32(game_state + 0x40, main_task);
        mem.write_u32(main_task + 0x24, with_object ? main_object : 0);
        mem.write_u32(game_state + 0xE0, player_object);
        mem.write_u32(player_object + 0x2C, player_kind);
        mem.write_u32(game_state + 0xE8, camera_object);
        mem.write_u32(camera_object + 0x2C, camera_kind);
    }
    // The step through get_function, failing on any byte outside `allowed` (or the stack) that changed.
    void step(const std::vector<testbench::GuestRange>& allowed) {
        // The snapshot is taken here, so a test must finish its own writes before calling this.
        // `allowed` names bytes that may change, not ones that must; the new values need checks of
        // their own.
        testbench::MemorySnapshot before(rdram());
        call(s11::run_frame_step_address);
        EXPECT_EQ(before.describe_unexpected(allowed, testbench::GuestTest::initial_sp), "");
    }

    // Three replaced routines for the whole fixture: they record their arguments, and no text is
    // really drawn nor any demo data read.
    testbench::PatchedEntryFake demo{s11::run_demo_playback_address, s11::run_demo_playback};
    testbench::PatchedEntryFake advance{s11::advance_demo_frame_address, s11::advance_demo_frame};
    testbench::PatchedEntryFake print{s6::print_text_ex_address, s6::print_text_ex};
};

// ---- input sources ---------------------------------------------------------------------------

enum class Source { Kept, Pad0, Neutral, Demo };

// One row of the table: the scene kind and the two mode bytes go in, the expected source of the
// player's record comes out.
struct SourceCase {
    const char* name;
    uint16_t scene_kind;
    uint8_t play_mode, play_mode_b;
    Source player;
    bool second_player;  // +0xBC takes channel 1
};

class InputSources : public FrameStep, public ::testing::WithParamInterface<SourceCase> {};

// Runs the step once per row and checks both sides: the records hold the expected words, and no
// byte outside the row's ranges has changed.
TEST_P(InputSources, FillTheRecordsFromTheirSourcesAndOnlyThem) {
    const SourceCase& c = GetParam();
    mem.write_u16(game_state + 0x2C, c.scene_kind);
    mem.write_u8(game_state + 0x16B, c.play_mode);
    mem.write_u8(game_state + 0x16C, c.play_mode_b);
    // The highest halfword value, so that one step has to wrap to 0.
    mem.write_u16(game_state + 0x30, 0xFFFF);
    const std::vector<uint32_t> player_before = record_at(player_copy), second_before = record_at(second_copy);
    // Runs in the middle of the step, when the demo frame is about to advance. The player's record
    // must already hold pad 0's words at that point, which the state after the step could not
    // prove.
    advance.on_call([&](uint8_t*, zephr_context*) {
        EXPECT_EQ(record_at(player_copy), record_of(0x10)) << "the live pad is copied before the demo frame advances";
    });

    std::vector<testbench::GuestRange> allowed{{game_state + 0x30, 2}, {neutral_copy, 32}, {fourth_copy, 32},
                                               {idle_frames, 4}};
    // For a kept record the range is left out, so that even a write outside the expected source
    // table is reported by the memory comparison.
    if (c.player != Source::Kept) allowed.push_back({player_copy, 32});
    if (c.second_player) allowed.push_back({second_copy, 32});
    step(allowed);

    std::vector<uint32_t> expected_player = player_before;
    if (c.player == Source::Pad0) expected_player = record_of(0x10);
    if (c.player == Source::Neutral) expected_player = record_of(0x20);
    if (c.player == Source::Demo)
        for (uint32_t i = 0; i < 8; ++i) expected_player[i] = 0x40000000 | i;
    EXPECT_EQ(record_at(player_copy), expected_player);
    EXPECT_EQ(record_at(second_copy), c.second_player ? record_of(0x11) : second_before);
    // These two copies do not depend on the row: channel 3 and the neutral record are taken for
    // each scene kind and mode.
    EXPECT_EQ(record_at(fourth_copy), record_of(0x13));
    EXPECT_EQ(record_at(neutral_copy), record_of(0x20));
    EXPECT_EQ(mem.u16(game_state + 0x30), 0u) << "the frame counter wraps";
    EXPECT_EQ(mem.u32(idle_frames), 1u) << "no main character task: the idle counter";

    ASSERT_EQ(demo.calls().size(), c.player == Source::Demo ? 1u : 0u);
    // The pointer handed to the playback is the player's record itself, 0x801BBBF0 + 0x9C =
    // 0x801BBC8C, so the demo fills it in place.
    if (c.player == Source::Demo) {
        EXPECT_EQ(demo.calls()[0].a0, 0x801BBC8Cu);
    }
    // The second mode byte matters only together with play mode 2: the row 3, 2, 1 advances the
    // demo, while 3, 1, 1 and 4, 0, 1 do not. Kinds 5 and 15 are excluded before the modes count.
    const bool live_demo = c.scene_kind != 5 && c.scene_kind != 15 && c.play_mode == 2 && c.play_mode_b != 0;
    EXPECT_EQ(advance.calls().size(), live_demo ? 1u : 0u);
    EXPECT_TRUE(print.calls().empty());
}

// Kind 15 keeps the player's record and kind 5 takes pad 0 in the modes listed. For the other
// kinds mode 0 gives neutral input, mode 2 the demo or, with the second byte set, the live pad;
// kinds 10 and 11 also fill the second player's record.
INSTANTIATE_TEST_SUITE_P(
    Table, InputSources,
    ::testing::Values(SourceCase{"Kind15Keeps", 15, 1, 0, Source::Kept, false},
                      SourceCase{"Kind15KeepsInDemoPlay", 15, 2, 0, Source::Kept, false},
                      SourceCase{"Kind5TakesThePadInPlayMode0", 5, 0, 0, Source::Pad0, false},
                      SourceCase{"Kind5TakesThePadInDemoPlay", 5, 2, 0, Source::Pad0, false},
                      SourceCase{"Kind10Mode1", 10, 1, 0, Source::Pad0, true},
                      SourceCase{"Kind11Mode0", 11, 0, 0, Source::Neutral, true},
                      SourceCase{"Kind10Demo", 10, 2, 0, Source::Demo, true},
                      SourceCase{"Kind11LiveDemo", 11, 2, 1, Source::Pad0, true},
                      SourceCase{"OtherMode0", 3, 0, 0, Source::Neutral, false},
                      SourceCase{"OtherMode0WithB", 4, 0, 1, Source::Neutral, false},
                      SourceCase{"OtherMode1", 3, 1, 0, Source::Pad0, false},
                      SourceCase{"OtherMode1WithB", 3, 1, 1, Source::Pad0, false},
                      SourceCase{"OtherMode3", 0, 3, 0, Source::Pad0, false},
                      SourceCase{"OtherDemo", 3, 2, 0, Source::Demo, false},
                      SourceCase{"OtherLiveDemo", 3, 2, 1, Source::Pad0, false}),
    [](const ::testing::TestParamInfo<SourceCase>& param_info) { return std::string(param_info.param.name); });

// The task exists but owns no object, which the step treats like a missing task: it counts an idle
// frame and draws no lines.
TEST_F(FrameStep, WithoutAnObjectOnlyTheIdleCounterAdvances) {
    testbench::PatchedEntryFake camera_update{0x80801970, velquora::patch2::camera_update};
    link_objects(false);
    mem.write_u32(idle_frames, 41);
    mem.write_u16(game_state + 0x30, 7);
    mem.write_u16(game_state + 0x2C, 3);
    // The player's record is among the allowed ranges because kind 3 still refreshes the input
    // before the idle check matters.
    step({{game_state + 0x30, 2}, {neutral_copy, 32}, {fourth_copy, 32}, {player_copy, 32}, {idle_frames, 4}});
    EXPECT_EQ(mem.u32(idle_frames), 42u);
    EXPECT_EQ(mem.u16(game_state + 0x30), 8u);
    EXPECT_TRUE(print.calls().empty());
    EXPECT_TRUE(camera_update.calls().empty());
}

// ---- the diagnostic lines ---------------------------------------------------------------------

struct Line {
    // `words` are the arguments after the first four, which a call passes on the stack.
    uint32_t slot, y, format;
    std::vector<int32_t> words;
};

// Gives the eleven lines known inputs: fixed vectors, fake camera angles and two scripted area
// codes. `order` collects the calls of all the fakes in one sequence.
class DiagnosticLines : public FrameStep {
protected:
    void SetUp() override {
        FrameStep::SetUp();
        mem.write_u16(game_state + 0x2C, 3);
        link_objects(true);
        // The values have fractions and mixed signs, so that cutting, rounding and lost signs lead
        // to different printed digits.
        write3(camera_kind + 0x30, -0.5f, 12.34f, 100.0f);   // eye
        write3(camera_kind + 0x3C, 2.5f, -7.25f, 96.0f);     // target: 5 away across x/z
        write3(camera_kind + 0x48, 0.1234f, 0.9876f, -0.25f);  // up
        write3(player_kind + 0x04, 5.5f, -1.75f, 104.0f);    // sqrt(36 + 16) = 7.21 from the eye
        mem.write_u16(player_kind + 0x10, static_cast<uint16_t>(-5));
        mem.write_u16(player_kind + 0x12, 0x2100);
        mem.write_u16(player_kind + 0x14, 7);
        // Writes two halfwords through the pointers in r4 and r5. `yaw` is read at the time of the
        // call, so a test can change it after SetUp.
        camera_update.on_call([this](uint8_t* rdram, zephr_context* c) {
            log_call("camera_update", c, {static_cast<uint32_t>(c->r4), static_cast<uint32_t>(c->r5)});
            zephr::store_u16(rdram, static_cast<uint32_t>(c->r4), static_cast<uint16_t>(yaw));
            zephr::store_u16(rdram, static_cast<uint32_t>(c->r5), static_cast<uint16_t>(-200));
        });
        camera_roll.on_call([this](uint8_t* rdram, zephr_context* c) {
            log_call("camera_get_roll", c, {static_cast<uint32_t>(c->r4)});
            zephr::store_u16(rdram, static_cast<uint32_t>(c->r4), static_cast<uint16_t>(-37));
        });
        area_code.on_call([this](uint8_t*, zephr_context* c) { log_call("area", c, {}); });
        // Answers for the first and the second call. The upper half of 0x7FFF0A05 must not reach
        // the printed line.
        area_code.script_returns({0x7FFF0A05, 0x1234});
        print.on_call([this](uint8_t*, zephr_context* c) {
            order.push_back("line " + std::to_string(static_cast<uint32_t>(c->r4)));
        });
    }
    void write3(uint32_t at, float x, float y, float z) {
        mem.write_f32(at, x);
        mem.write_f32(at + 4, y);
        mem.write_f32(at + 8, z);
    }
    // A call of a camera or area fake, and that the halfword slots the
    // camera calls get lie in the step's frame (below the caller's stack pointer).
    void log_call(const char* name, zephr_context* c, std::initializer_list<uint32_t> slots) {
        order.push_back(name);
        // r29 is the stack pointer during the call and initial_sp the one before the step, so the
        // slot must lie between the two.
        for (uint32_t slot : slots) {
            EXPECT_GE(slot, static_cast<uint32_t>(c->r29)) << name;
            EXPECT_LT(slot, testbench::GuestTest::initial_sp) << name;
        }
    }
    void expect_line(size_t i, const Line& line) {
        // The assertion leaves only this helper, not the calling test, but it prevents reading
        // past the recorded calls.
        ASSERT_GT(print.calls().size(), i);
        const testbench::RecordedCall& c = print.calls()[i];
        EXPECT_EQ(c.a0, line.slot) << "line " << i;
        EXPECT_EQ(c.a1, 20u) << "line " << i;
        EXPECT_EQ(c.a2, line.y) << "line " << i;
        EXPECT_EQ(c.a3, line.format) << "line " << i;
        // Compares as many stack words as the line lists; an empty list checks the four register
        // arguments alone.
        for (size_t w = 0; w < line.words.size(); ++w)
            EXPECT_EQ(static_cast<int32_t>(c.stack[w]), line.words[w]) << "line " << i << " word " << w;
    }

    int32_t yaw = 100;
    // Declared before the fakes whose callbacks append to it, so it is destroyed after them.
    std::vector<std::string> order;
    testbench::PatchedEntryFake camera_update{0x80801970, velquora::patch2::camera_update};
    testbench::PatchedEntryFake camera_roll{0x80802F8C, velquora::patch2::camera_get_roll};
    testbench::PatchedEntryFake area_code{s11::compute_area_number_code_address, s11::compute_area_number_code};
};

// Index i of expect_line follows the order of the calls, not the slots: the first call draws slot
// 8 and the tenth slot 0.
TEST_F(DiagnosticLines, ElevenLinesInOrderWithTheirArguments) {
    // The main task has an object, so this counter must stay at 9; its address is also missing
    // from the allowed ranges.
    mem.write_u32(idle_frames, 9);
    step({{game_state + 0x30, 2}, {neutral_copy, 32}, {fourth_copy, 32}, {player_copy, 32}});
    EXPECT_EQ(mem.u32(idle_frames), 9u);
    EXPECT_EQ(order, (std::vector<std::string>{"line 8", "line 9", "line 10", "line 2", "line 3", "camera_update",
                                               "camera_get_roll", "line 4", "line 5", "line 6", "area", "area", "line 7",
                                               "line 0", "line 1"}));
    ASSERT_EQ(print.calls().size(), 11u);
    expect_line(0, {8, 50, 0x8018D38C, {}});
    expect_line(1, {9, 50, 0x8018D390, {}});
    expect_line(2, {10, 50, 0x8018D394, {}});
    expect_line(3, {2, 50, 0x8018D398, {0, 5, 12, 3, 100, 0}});  // -0.5 prints as (0, 5)
    // Each coordinate prints as whole part and first decimal, both cut: -7.25 gives -7 and 2, with
    // the sign on the whole part only.
    expect_line(4, {3, 60, 0x8018D3B0, {2, 5, -7, 2, 96, 0}});
    // P = (2048 - 0x2100) & 0x1FFF = 1792; 1792 - 100 = 1692 keeps bit 12 clear.
    expect_line(5, {4, 70, 0x8018D3C8, {100, -200, 1792, 1692}});
    // Two distances across x and z, leaving out y: eye to target is sqrt(9 + 16) = 5.0, eye to
    // player 7.21, cut to 7 and 2.
    expect_line(6, {5, 80, 0x8018D3E0, {5, 0, 7, 2}});
    // The up vector is printed in thousandths and cut, not rounded: 0.9876 gives 987. The last
    // word is the roll from the fake.
    expect_line(7, {6, 90, 0x8018D3FC, {123, 987, -250, -37}});
    expect_line(8, {7, 100, 0x8018D410, {0x0A, 0x34}});  // the low 16 bits of the first code, then the second's low byte
    expect_line(9, {0, 30, 0x8018D424, {5, 5, -1, 7, 104, 0}});
    // 0x2100 & 0x1FFF = 0x100, while the angle before it keeps its sign and prints as -5.
    expect_line(10, {1, 40, 0x8018D43C, {-5, 0x100, 7}});  // the yaw's low 13 bits
    EXPECT_EQ(camera_update.calls().size(), 1u);
    EXPECT_EQ(camera_roll.calls().size(), 1u);
}

// `heading` is (2048 - player_yaw) & 0x1FFF; `difference` is that minus the camera's yaw, folded
// into -4096 to 4095.
struct HeadingCase {
    uint16_t player_yaw;
    int32_t camera_yaw;
    int32_t heading, difference;
};

class HeadingDifference : public DiagnosticLines, public ::testing::WithParamInterface<HeadingCase> {};

TEST_P(HeadingDifference, FoldsToASigned13BitValue) {
    mem.write_u16(player_kind + 0x12, GetParam().player_yaw);
    yaw = GetParam().camera_yaw;
    // Calls the step directly, without the memory comparison, as only two printed words matter
    // here.
    call(s11::run_frame_step_address);
    ASSERT_EQ(print.calls().size(), 11u);
    EXPECT_EQ(static_cast<int32_t>(print.calls()[5].stack[2]), GetParam().heading);
    EXPECT_EQ(static_cast<int32_t>(print.calls()[5].stack[3]), GetParam().difference);
}

// The rows sit around the fold. 4095 has bit 12 clear and stays, 4096 has it set and becomes
// -4096. 2048 - 8191 = -6143 wraps to 2049, and 2048 - 6000 = -3952 wraps to 4240, which folds
// back to -3952.
INSTANTIATE_TEST_SUITE_P(Table, HeadingDifference,
                         ::testing::Values(HeadingCase{0x2100, 5000, 1792, -3208}, HeadingCase{2048, 0, 0, 0},
                                           HeadingCase{static_cast<uint16_t>(-2048), 0, 4096, -4096},
                                           HeadingCase{static_cast<uint16_t>(-2047), 0, 4095, 4095},
                                           HeadingCase{0, 8191, 2048, 2049}, HeadingCase{0, 6000, 2048, -3952}));

TEST_F(DiagnosticLines, AMissingCameraOrPlayerRecordShowsNothing) {
    // Clears one pointer at a time and puts it back afterwards, so each round tests a single
    // missing record.
    for (uint32_t field : {0xE0u, 0xE8u}) {
        const uint32_t kept = mem.u32(game_state + field);
        mem.write_u32(game_state + field, 0);
        step({{game_state + 0x30, 2}, {neutral_copy, 32}, {fourth_copy, 32}, {player_copy, 32}});
        EXPECT_TRUE(print.calls().empty()) << std::hex << field;
        EXPECT_TRUE(camera_update.calls().empty()) << std::hex << field;
        mem.write_u32(game_state + field, kept);
    }
    // Still 0 after two steps: missing camera or player records do not count as idle frames.
    EXPECT_EQ(mem.u32(idle_frames), 0u) << "the main character task owns an object";
}

// ---- the port's camera routines --------------------------------------------------------------

class FrameStepCamera : public FrameStep {
protected:
    void SetUp() override {
        FrameStep::SetUp();
        settings.analog_cam = velquora::AnalogCamMode::Off;
        mem.write_u16(game_state + 0x2C, 3);
        link_objects(true);
        mem.write_u8(game_state + 0x254, 2);
        mem.write_u8(game_state + 0x255, 8);
        mem.write_u8(game_state + 0x256, 1);
        mem.write_u8(game_state + 0x29A, 2);
    }
    // Places the eye and the target and tilts the up vector by `roll_units` in the y/z plane,
    // which suits the views along x used below.
    void view(float ex, float ey, float ez, float tx, float ty, float tz, double roll_units) {
        const float e[3] = {ex, ey, ez}, t[3] = {tx, ty, tz};
        for (uint32_t k = 0; k < 3; ++k) {
            mem.write_f32(camera_kind + 0x30 + 4 * k, e[k]);
            mem.write_f32(camera_kind + 0x3C + 4 * k, t[k]);
        }
        // Angles come in units of 8192 to a turn, and the standard functions need radians: 0x400
        // is an eighth of a turn, so the up vector becomes about (0, 0.707, -0.707).
        const double r = roll_units / testbench::angle_units_per_radian;
        mem.write_f32(camera_kind + 0x48, 0.0f);
        mem.write_f32(camera_kind + 0x4C, static_cast<float>(std::cos(r)));
        mem.write_f32(camera_kind + 0x50, static_cast<float>(-std::sin(r)));
    }
    int32_t printed(size_t line, size_t word) const {
        // at() throws when a line was not printed, instead of reading past the recorded calls.
        return static_cast<int32_t>(print.calls().at(line).stack[word]);
    }
};

TEST_F(FrameStepCamera, TheLandedCameraRoutinesFillTheAnglesAndTheRoll) {
    // Looking from +x back to the origin, level, rolled by 0x400: yaw 4096, pitch 0, roll 1024.
    view(100.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0x400);
    call(s11::run_frame_step_address);
    ASSERT_EQ(print.calls().size(), 11u);
    // Index 5 is the sixth line drawn, slot 4, whose first two words are the camera's yaw and
    // pitch; index 7 ends with the roll.
    EXPECT_EQ(printed(5, 0), 4096);
    EXPECT_EQ(printed(5, 1), 0);
    EXPECT_EQ(printed(7, 3), 1024);
    EXPECT_EQ(printed(6, 0), 100) << "the eye 100 from the target";

    // Up and back along -x: yaw 4096, pitch 1024; the roll is what the routine gives for that view.
    print.clear_calls();
    // The target is 10 across and 10 up, so the pitch is an eighth of a turn, 1024 of 8192 units.
    view(0.0f, 0.0f, 0.0f, -10.0f, 10.0f, 0.0f, 0);
    call(s11::run_frame_step_address);
    ASSERT_EQ(print.calls().size(), 11u);
    EXPECT_EQ(printed(5, 0), 4096);
    EXPECT_EQ(printed(5, 1), 1024);
    constexpr uint32_t roll_slot = 0x80310000;
    // Asks the routine itself for the roll after the step, with the view unchanged, and compares
    // its halfword with the printed one.
    call(0x8011A0F0, {roll_slot});
    EXPECT_EQ(printed(7, 3), mem.s16(roll_slot));
}

}  // namespace

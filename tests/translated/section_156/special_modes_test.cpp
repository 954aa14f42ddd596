// Special modes: the dispatcher by mode byte, the guard (knock-out hand-back,
// phase 15, the pending action), the mode entries, the mode-1 strike's
// window, reach (strictly greater) and sector, and the contact wait.
#include <bit>

#include <gtest/gtest.h>

#include "section156_rig.h"
#include "testbench/fakes.h"
#include "testbench/guest_call.h"
#include "testbench/memory_diff.h"
#include "velquora/section_006.h"
#include "velquora/section_011.h"
#include "velquora/section_156.h"

namespace {

using namespace section156_rig;

// Runs the handlers of the special modes directly and checks three things: the handler left in the
// task, the status bits in the combatant's record, and the calls that reach the fakes for
// neighbouring functions. The dispatcher reads the mode byte at record +0x390 and enters a mode.
// The mode-1 strike compares the distance at game state +0xB90 with its reach, and both the strike
// and the contact wait poll animate_model to learn when to move on. The fixture sets a distance
// that just misses, so a test that wants a hit must lower it.
constexpr uint32_t dispatch = 0x8036E960, mode1_entry = 0x8036EA3C, mode1_strike = 0x8036EBB8, mode2_entry = 0x8036F348;
constexpr uint32_t contact_wait = 0x8036F898;
constexpr uint32_t mode1_prepare = 0x8036EA80, mode2_state = 0x8036F40C, control_handler = 0x8021E59C;

uint32_t bits(float f) { return std::bit_cast<uint32_t>(f); }

class SpecialModes : public Section156Test {
protected:
    void SetUp() override {
        Section156Test::SetUp();
        set_stance = std::make_unique<testbench::RecordingFake>(testbench::SectionAddress{20, 0x802233B0});
        spawn_action = std::make_unique<testbench::RecordingFake>(testbench::SectionAddress{20, 0x8022397C});
        mode4 = std::make_unique<testbench::RecordingFake>(testbench::SectionAddress{20, 0x8021FE14});
        mode5 = std::make_unique<testbench::PatchedEntryFake>(0x8036F084, velquora::section_156::start_posture_mode5);
        animate = std::make_unique<testbench::PatchedEntryFake>(velquora::section_6::animate_model_address, velquora::section_6::animate_model);
        reset_parts = std::make_unique<testbench::PatchedEntryFake>(velquora::section_6::reset_model_part_values_address,
                                                                    velquora::section_6::reset_model_part_values);
        vec_mask = std::make_unique<testbench::PatchedEntryFake>(velquora::section_11::set_objects_vec5c_mask_address,
                                                                 velquora::section_11::set_objects_vec5c_mask);
        // These are 1.0, 2.0 and 3.0 as floats. The mode-2 test expects the first two as
        // arguments, but 0.75 from the record, not 3.0, as the last.
        mem.write_words(0x80387B70, {0x3F800000, 0x40000000, 0x40400000});
        mem.write_f32(model_a + 0x24, 1.0f);
        // The strike's reach comes out at twice these values while +0x24 is 1.0: 20 from the 10
        // here, and 60 from the 30 below when stance field is 3.
        mem.write_f32(model_a + 0x58, 10.0f);
        mem.write_f32(model_a + 0x5C, 30.0f);
        // Exactly the normal reach of 20, which counts as a miss because the reach must be
        // strictly greater.
        mem.write_f32(gs + 0xB90, 20.0f);
    }
    // The fakes go in the reverse order of their making, and before the base fixture they were
    // built on.
    void TearDown() override {
        vec_mask.reset();
        reset_parts.reset();
        animate.reset();
        mode5.reset();
        mode4.reset();
        spawn_action.reset();
        set_stance.reset();
        Section156Test::TearDown();
    }
    void run(uint32_t state, uint32_t task = task_a) { call_handler(state, task); }
    // Counts the sounds with id 314 among all those the neighbours recorded, so other sounds do
    // not disturb the total.
    size_t part28_sounds() const {
        size_t n = 0;
        for (uint32_t id : neighbours->sounds()) n += id == 314 ? 1 : 0;
        return n;
    }
    std::unique_ptr<testbench::RecordingFake> set_stance, spawn_action, mode4, mode5;
    std::unique_ptr<testbench::PatchedEntryFake> animate, reset_parts, vec_mask;
};

// {mode byte, object type, what runs}
struct DispatchCase { uint8_t mode; uint16_t type; const char* runs; };
class Dispatch : public SpecialModes, public testing::WithParamInterface<DispatchCase> {};
TEST_P(Dispatch, TheModeBytePicksTheEntry) {
    const DispatchCase c = GetParam();
    mem.write_u8(record_a + 0x390, c.mode);
    mem.write_u16(task_a + 0x36, c.type);
    // A marker address: modes 4 and 5 and the modes that run nothing must leave it in place, so
    // only modes 1 and 2 may change the handler.
    mem.write_u32(task_a + 0x1C, 0x80300FF0);
    run(dispatch);
    const std::string runs = c.runs;
    EXPECT_EQ(handler_of(task_a), runs == "mode 1" ? mode1_prepare : runs == "mode 2" ? mode2_state : 0x80300FF0u);
    EXPECT_EQ(reset_parts->calls().size(), runs == "mode 1" ? 1u : 0u);
    EXPECT_EQ(mode4->calls().size(), runs == "mode 4" ? 1u : 0u);
    EXPECT_EQ(mode5->calls().size(), runs == "mode 5" ? 1u : 0u);
    if (runs == "mode 4") {
        EXPECT_EQ(mode4->calls()[0].a1, object_array);
    }
    // The fixture's combatant is fit, so no mode may take the guard's hand-back path.
    EXPECT_TRUE(set_stance->calls().empty());
}
// Mode 2 appears with type 285 and with type 80, since the type decides whether it acts. Mode 3
// gets type 285 as well, to show that the type alone starts nothing.
INSTANTIATE_TEST_SUITE_P(Modes, Dispatch, testing::Values(
    DispatchCase{0, 80, "none"}, DispatchCase{1, 80, "mode 1"}, DispatchCase{2, 285, "mode 2"}, DispatchCase{2, 80, "none"},
    DispatchCase{3, 285, "none"}, DispatchCase{4, 80, "mode 4"}, DispatchCase{5, 80, "mode 5"}, DispatchCase{6, 80, "none"},
    DispatchCase{255, 80, "none"}));

// Health of 0 or less, status bit 29 or status bit 30 each cause the hand-back. The row with bit
// 30 and phase 15 shows the order of the checks: the hand-back still happens, although phase 15 by
// itself does nothing.
TEST_F(SpecialModes, TheGuardHandsADownCombatantBackAndPhase15DoesNothing) {
    // {health, status, phase, handed back, acts}
    const std::tuple<int16_t, uint32_t, uint8_t, bool, bool> rows[] = {
        {0, 0, 5, true, false}, {-3, 0, 5, true, false}, {50, 1u << 29, 5, true, false}, {50, 1u << 30, 15, true, false},
        {50, 0, 15, false, false}, {50, 0, 5, false, true}};
    for (const auto& [health, status, phase, handed_back, acts] : rows) {
        // The strike state at the end of each row has a guard too and can add calls, so the counts
        // start again here and are read before that state runs.
        set_stance->clear_calls();
        mode4->clear_calls();
        mem.write_u16(record_a + 0x02, static_cast<uint16_t>(health));
        mem.write_u32(record_a + 0x30, status);
        mem.write_u8(gs + 0x1031, phase);
        // Mode 4 shows whether the guard let the dispatcher through, as its entry is a fake that
        // records the call.
        mem.write_u8(record_a + 0x390, 4);
        run(dispatch);
        EXPECT_EQ(set_stance->calls().size(), handed_back ? 1u : 0u) << health << " " << status << " " << int{phase};
        if (handed_back) {
            EXPECT_EQ(set_stance->calls()[0].a1, object_array);
        }
        EXPECT_EQ(mode4->calls().size(), acts ? 1u : 0u);
        // the strike state clears +0x392 before its guard
        mem.write_u8(record_a + 0x392, 1);
        run(mode1_strike);
        EXPECT_EQ(mem.u8(record_a + 0x392), 0);
    }
}

TEST_F(SpecialModes, Mode2SetsThePartValuesForType285Only) {
    mem.write_f32(record_a + 0x10, 0.75f);
    mem.write_u8(record_a + 0x31, 0xFF);
    // Type 285 is not set yet, so the first run must leave memory exactly as it was.
    testbench::MemorySnapshot before(rdram());
    run(mode2_entry);
    EXPECT_TRUE(vec_mask->calls().empty());
    EXPECT_EQ(unexpected_changes(before, {}), "");
    mem.write_u16(task_a + 0x36, 285);
    run(mode2_entry);
    ASSERT_EQ(vec_mask->calls().size(), 1u);
    const testbench::RecordedCall& c = vec_mask->calls()[0];
    EXPECT_EQ((std::vector<uint32_t>{c.a0, c.a1, c.a2, c.a3}), (std::vector<uint32_t>{object_array, 0x3F800000, 0x40000000, bits(0.75f)}));
    // 0xDF is 0xFF without bit 5, which is bit 21 of the status word, so the field in bits 21-22
    // goes from 3 to 2.
    EXPECT_EQ(mem.u8(record_a + 0x31), 0xDF) << "stance field 2";
    EXPECT_EQ(handler_of(task_a), mode2_state);
}

TEST_F(SpecialModes, TheMode1StrikeWindowWithTimingFactor1) {
    mem.write_f32(gs + 0xB90, 100.0f);  // out of reach
    std::vector<uint16_t> action_frames;
    for (uint16_t f = 0; f <= 16; ++f) {
        mem.write_u16(model_a + 0x20, f);
        // Comparing the count before and after the call ties the action to its frame. It must come
        // on frame 3 alone, while the sound and the new child task come on each of the 11 frames
        // from 3 to 13.
        const size_t before = neighbours->actor_action.calls().size();
        run(mode1_strike);
        if (neighbours->actor_action.calls().size() != before) action_frames.push_back(f);
    }
    EXPECT_EQ(action_frames, (std::vector<uint16_t>{3}));
    EXPECT_EQ(neighbours->actor_action.calls()[0].a2, 4u);
    EXPECT_EQ(part28_sounds(), 11u) << "frames 3 to 13";
    EXPECT_EQ(children_of(task_a).size(), 11u);
    EXPECT_TRUE(neighbours->hit_reaction->calls().empty());
}

// {first side strikes, side facing, the opponent's yaw, sector}
struct SectorCase { bool first; uint16_t facing, yaw; uint8_t sector; };
class StrikeSector : public SpecialModes, public testing::WithParamInterface<SectorCase> {};
TEST_P(StrikeSector, TheOpponentsYawAgainstTheSideFacingPicksTheSector) {
    const SectorCase c = GetParam();
    // The second side strikes with the roles swapped, so striker, struck record and the yaw's
    // owner all follow the same flag.
    const uint32_t striker = c.first ? task_a : task_b, struck = c.first ? record_b : record_a;
    // The fixture gives reach values to model_a only; without these the second side would have
    // none of its own.
    mem.write_f32(model_b + 0x24, 1.0f);
    mem.write_f32(model_b + 0x58, 10.0f);
    mem.write_u16(gs + 0xB98, c.facing);
    mem.write_u16((c.first ? kind_b : kind_a) + 0x12, c.yaw);
    mem.write_f32(gs + 0xB90, 19.99f);
    testbench::MemorySnapshot before(rdram());
    run(mode1_strike, striker);
    const uint32_t own = c.first ? record_a : record_b;
    // The full list of bytes a hit may change: sector and +0x2F8 in the struck record, strike
    // phase and +0x392 in the striker's.
    EXPECT_EQ(unexpected_changes(before, {{struck + 0x320, 1}, {struck + 0x2F8, 1}, {own + 0x33, 1}, {own + 0x392, 1}}), "");
    ASSERT_EQ(neighbours->hit_reaction->calls().size(), 1u);
    const testbench::RecordedCall& h = neighbours->hit_reaction->calls()[0];
    EXPECT_EQ((std::vector<uint32_t>{h.a0, h.a1, h.a2, h.a3}), (std::vector<uint32_t>{c.first ? task_b : task_a, object_array, c.sector, 1}));
    EXPECT_EQ(mem.u8(struck + 0x320), c.sector);
    EXPECT_EQ(mem.u8(struck + 0x2F8), 4);
    // The strike phase is bits 3-4 of this byte, so the mask 0x18 leaves 2 << 3 = 0x10.
    EXPECT_EQ(mem.u8((c.first ? record_a : record_b) + 0x33) & 0x18, 0x10) << "strike phase 2";
    // The first slot of the object array must hold the striker's object, whichever side strikes.
    EXPECT_EQ(mem.u32(object_array), c.first ? object_a : object_b);
}
// A turn is 8192 units, and the sectors are quarter turns centred on the reference: ((yaw -
// reference + 1024) mod 8192) / 2048. A difference of 1023 gives 2047 / 2048 = 0, 1024 gives 1,
// and -1025 wraps to 8191 / 2048 = 3. For the second side, facing 0x1F00 plus a half turn wraps to
// 0x0F00.
INSTANTIATE_TEST_SUITE_P(Yaws, StrikeSector, testing::Values(
    SectorCase{true, 0x100, 0x100, 0}, SectorCase{true, 0x100, 0x100 + 1023, 0}, SectorCase{true, 0x100, 0x100 + 1024, 1},
    SectorCase{true, 0x100, 0x1D00, 0} /* 0x100 - 1024 */, SectorCase{true, 0x100, 0x1CFF, 3} /* 0x100 - 1025 */, SectorCase{true, 0x100, 0x100 + 3072, 2},
    SectorCase{true, 0x100, 0x100 + 5119, 2}, SectorCase{true, 0x100, 0x100 + 5120, 3},
    // the second side's reference is a half turn further
    SectorCase{false, 0x100, 0x1100, 0}, SectorCase{false, 0x100, 0x0100, 2}, SectorCase{false, 0x1F00, 0x0F00 + 1024, 1}));

// At distance 10, well within reach, the opponent's motions 0x01900056 and 0x01900059 still
// prevent the hit, while 0x0190005A, one past the latter, allows it.
TEST_F(SpecialModes, TheStrikeNeedsStrictlyMoreThanTheDistanceAndLandsOncePerPhase) {
    // {distance, stance field 3, opponent motion, hits}
    const std::tuple<float, bool, uint32_t, bool> rows[] = {
        {20.0f, false, 0, false}, {19.99f, false, 0, true}, {59.99f, true, 0, true}, {60.0f, true, 0, false},
        {10.0f, false, 0x01900056, false}, {10.0f, false, 0x01900059, false}, {10.0f, false, 0x0190005A, true}};
    for (const auto& [distance, stance3, opponent_motion, hits] : rows) {
        neighbours->hit_reaction->clear_calls();
        // Writing the whole word also clears the strike phase in bits 3-4 that a hit in the row
        // before left at 2; otherwise that phase would block this row.
        mem.write_u32(record_a + 0x30, stance3 ? 3u << 21 : 0u);
        mem.write_f32(gs + 0xB90, distance);
        mem.write_u32(model_b + 0x1C, opponent_motion);
        run(mode1_strike);
        EXPECT_EQ(neighbours->hit_reaction->calls().size(), hits ? 1u : 0u) << distance << " " << opponent_motion;
        // The second run adds no call: a hit stays at one because of the phase, and a miss is
        // still a miss.
        run(mode1_strike);
        EXPECT_EQ(neighbours->hit_reaction->calls().size(), hits ? 1u : 0u) << "strike phase 2 blocks the test";
    }
}

TEST_F(SpecialModes, TheStrikeStateEndsOnContactAndStartsAPendingAction) {
    mem.write_f32(gs + 0xB90, 100.0f);
    mem.write_u8(record_a + 0x32, 0xFF);
    // 0x10000 is not zero but its low half is, so the second run must go on waiting; the 1 of the
    // third run ends the state.
    animate->script_returns({0, 0x10000, 1});
    run(mode1_strike);
    run(mode1_strike);
    EXPECT_EQ(handler_of(task_a), 0u) << "only the low 16 bits count";
    run(mode1_strike);
    EXPECT_EQ(handler_of(task_a), 0x80222708u);
    // 0x1F is 0xFF without its top three bits, so bits 13-15 of the status word are cleared when
    // the state ends.
    EXPECT_EQ(mem.u8(record_a + 0x32), 0x1F);
    EXPECT_EQ(animate->calls()[0].a0, object_array);
    EXPECT_EQ(animate->calls()[0].a1, model_a);
    // a pending action (bits 16-18 = 5) is started instead
    mem.write_u32(record_a + 0x30, 5u << 16);
    mem.write_u32(task_a + 0x1C, 0);
    run(mode1_strike);
    ASSERT_EQ(spawn_action->calls().size(), 1u);
    EXPECT_EQ(spawn_action->calls()[0].a1, object_array);
    // Still the three calls from before: a pending action starts before the model is animated.
    EXPECT_EQ(animate->calls().size(), 3u);
}

TEST_F(SpecialModes, TheContactWaitHoldsThePhaseUntilContact) {
    mem.write_u8(record_a + 0x390, 2);
    mem.write_u8(record_a + 0x32, 0xFF);
    mem.write_u8(record_a + 0x33, 0xFF);
    mem.write_u8(record_a + 0x392, 1);
    animate->script_returns({0, 1});
    testbench::MemorySnapshot before(rdram());
    run(contact_wait);
    // The two bytes from +0x32 and the byte at +0x392 are all that may change, so the mode byte
    // has to survive a frame without contact.
    EXPECT_EQ(unexpected_changes(before, {{record_a + 0x32, 2}, {record_a + 0x392, 1}}), "");
    EXPECT_EQ(mem.u8(record_a + 0x33), 0xEF) << "strike phase 1";
    EXPECT_EQ(mem.u8(record_a + 0x32), 0x3F) << "bits 13-15 = 1";
    EXPECT_EQ(mem.u8(record_a + 0x392), 0);
    EXPECT_EQ(mem.u8(record_a + 0x390), 2);
    run(contact_wait);
    EXPECT_EQ(mem.u8(record_a + 0x33), 0xE7) << "strike phase 0 on contact";
    // Contact clears the mode byte, and with 0 there the dispatcher starts nothing.
    EXPECT_EQ(mem.u8(record_a + 0x390), 0);
    EXPECT_EQ(handler_of(task_a), control_handler);
    mem.write_u32(record_a + 0x30, 0x00050000);
    run(contact_wait);
    ASSERT_EQ(spawn_action->calls().size(), 1u);
    // The contact wait passes the model record here, where the strike state passes the object
    // array.
    EXPECT_EQ(spawn_action->calls()[0].a1, model_a) << "the model record";
    // The pending action is still set, so this run shows that zero health comes first: the stance
    // call is made and no second action starts.
    mem.write_u16(record_a + 0x02, 0);
    run(contact_wait);
    EXPECT_EQ(set_stance->calls().size(), 1u);
    EXPECT_EQ(spawn_action->calls().size(), 1u);
}

}  // namespace

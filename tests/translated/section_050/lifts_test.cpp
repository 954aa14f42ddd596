// The lifts and their shared routines: the flag-417 model switch, the lift
// sound (within the hearing radius only, 793..797 taking turns across all
// lifts, an index past 4 reset without a sound), the set-up of both variants,
// the moving lift's cycle (start delay 2 x spawn byte +0x11, down 1.0 a frame
// to the floor, 128-frame rests, up to -470) with its snaps at both ends, and
// the red tint's loader.
#include <gtest/gtest.h>

#include "scene50_fixture.h"

namespace {

using namespace scene50_test;

// Runs the lift states, their sound and model routines and the red tint's loader one call or frame
// at a time, then checks the next handler, the written fields and the recorded calls. SetUp plants
// the constants the states read, and lift() places a task whose spawn bytes choose variant, delay
// and bank entry. Recorded calls pile up until clear_calls, so slot_entries() and sounds() return
// the whole list since then. The sound index is one word shared by all lifts, and a set-up resets
// it, so the order of set-ups and sounds matters.
class Scene50Lifts : public Scene50Test {
protected:
    void SetUp() override {
        Scene50Test::SetUp();
        // Holds the square of the radius: the point (60, 80) away from the eye gives 3600 + 6400 =
        // 10000, exactly on the limit.
        data.f32(0x80257064, 10000.0f);  // hearing radius 100
        data.floats(0x8025707C, {0.5f, 0.75f, 1.25f, 1.5f, 2.0f});
        data.f32(0x80257090, -480.0f);
        camera_eye(0.0f, -470.0f, 0.0f);
        // Bytes 0x61 to 0x64 in a row read back as the big-endian word 0x61626364, which the
        // set-up test expects in the kind record.
        for (uint32_t i = 0; i < 4; ++i) mem.write_u8(game_state + 0xF32 + i, static_cast<uint8_t>(0x61 + i));
    }
    // The height is given in tenths, so -4625 becomes -462.5. The spawn bytes must be in place
    // before the set-up state runs, since it takes the variant, the delay and the bank entry from
    // them.
    uint32_t lift(uint32_t state, int16_t y_tenths, uint8_t variant, uint8_t delay, uint8_t entry = 3) {
        const uint32_t t = placed(state, 0, y_tenths, 0);
        const uint32_t r = mem.u32(t + 0x38);
        mem.write_u8(r + 0x10, variant);
        mem.write_u8(r + 0x11, delay);
        mem.write_u8(r + 0x12, entry);
        return t;
    }
    // Returns the chosen entry of each recorded call, 0 with flag 417 clear and 1 with it set, and
    // checks the fixed arguments on the way.
    std::vector<uint32_t> slot_entries() const {
        std::vector<uint32_t> out;
        for (const auto& c : more->model_slot.calls()) {
            EXPECT_EQ(c.a1, 0x500u);
            EXPECT_EQ(c.a3, 0u);
            EXPECT_EQ(c.stack[0], 0u);
            out.push_back(c.a2);
        }
        return out;
    }
    std::vector<uint32_t> sounds() const {
        std::vector<uint32_t> out;
        for (const auto& c : more->positional.calls()) out.push_back(c.a3);
        return out;
    }
};

TEST_F(Scene50Lifts, TheModelSwitchFollowsFlag417) {
    const uint32_t t = spawn(0x80000000);
    call(s50::scene50_sync_model_with_flag_417_address, {t});
    set_flag(417);
    call(s50::scene50_sync_model_with_flag_417_address, {t});
    EXPECT_EQ(slot_entries(), (std::vector<uint32_t>{0, 1}));
    EXPECT_EQ(more->model_slot.calls()[0].a0, t);
}

TEST_F(Scene50Lifts, TheLiftSoundTakesTurnsWithinTheHearingRadius) {
    const uint32_t t = lift(s50::scene50_lift_fixed_address, 0, 1, 0);
    // The set-up builds the object that is moved below and zeroes the shared index, so the first
    // sound is 793.
    call_state(s50::scene50_lift_setup_address, t);
    mem.write_f32(scenery(t, 0) + 0x04, 60.0f);
    mem.write_f32(scenery(t, 0) + 0x08, -470.0f);
    mem.write_f32(scenery(t, 0) + 0x0C, 80.0f);  // distance exactly 100: heard
    for (int i = 0; i < 6; ++i) call(s50::scene50_play_lift_sound_address, {t});
    EXPECT_EQ(sounds(), (std::vector<uint32_t>{793, 794, 795, 796, 797, 793}));
    // The third call used index 2, hence 1.25, the third planted float. The first two coordinates
    // arrive in float registers and the third as raw bits in a2.
    const auto& c = more->positional.calls()[2];
    EXPECT_EQ(c.f12, 60.0f);
    EXPECT_EQ(c.f14, -470.0f);
    EXPECT_EQ(c.a2, bits_of(80.0f));
    EXPECT_EQ(c.stack[0], bits_of(1.25f));
    EXPECT_EQ(c.stack[1], bits_of(1.0f));
    EXPECT_EQ(mem.u32(lift_sound_step), 1u);
    mem.write_f32(scenery(t, 0) + 0x0C, 80.125f);  // just beyond: no sound, the index stays
    call(s50::scene50_play_lift_sound_address, {t});
    EXPECT_EQ(more->positional.calls().size(), 6u);
    EXPECT_EQ(mem.u32(lift_sound_step), 1u);
    // Back inside the radius, so the silence that follows can come only from the bad index.
    mem.write_f32(scenery(t, 0) + 0x0C, 0.0f);
    mem.write_u32(lift_sound_step, 7);  // past 4: reset, no sound
    call(s50::scene50_play_lift_sound_address, {t});
    EXPECT_EQ(more->positional.calls().size(), 6u);
    EXPECT_EQ(mem.u32(lift_sound_step), 0u);
}

TEST_F(Scene50Lifts, TheSetUpBuildsBothVariants) {
    struct Case {
        uint8_t variant, delay;
        uint32_t next;
        uint16_t counter;
    };
    // Delay 255 must give 510, which no longer fits a byte; variant 2 ignores its delay of 9 and
    // leaves the counter at 0.
    for (const Case& c : std::vector<Case>{{0, 255, s50::scene50_lift_start_delay_address, 510},
                                           {0, 0, s50::scene50_lift_start_delay_address, 0},
                                           {2, 9, s50::scene50_lift_fixed_address, 0}}) {
        SCOPED_TRACE(c.variant * 1000 + c.delay);
        mem.write_u32(lift_sound_step, 3);
        const uint32_t t = lift(s50::scene50_lift_load_address, -4625, c.variant, c.delay, 5);
        // The first bank call answers 0 and later ones 1, so the loader stays for one frame and
        // moves on in the second.
        services->bank.script_returns({0}, 1);
        frame();
        EXPECT_EQ(handler(t), s50::scene50_lift_load_address);
        frame();
        EXPECT_EQ(services->bank.calls().back().a1, retire_task);
        EXPECT_EQ(mem.u16(t + 0x28) & 1, 1);
        ASSERT_EQ(handler(t), s50::scene50_lift_setup_address);
        more->model_slot.clear_calls();
        frame();
        EXPECT_EQ(handler(t), c.next);
        EXPECT_EQ(mem.u16(t + 0x90), c.counter);
        EXPECT_EQ(mem.u32(lift_sound_step), 0u) << "every set-up resets the shared index";
        const uint32_t k = scenery(t, 0);
        EXPECT_EQ(mem.f32(k + 0x08), -462.5f);
        EXPECT_EQ(mem.u32(object_of(t, 0) + 0x24), 0x80000C00u);
        EXPECT_EQ(mem.u32(k + 0x30), scene_display);
        EXPECT_EQ(mem.u32(k + 0x24), 0x400u);
        EXPECT_EQ(mem.u32(k + 0x4C), 0x61626364u);
        EXPECT_EQ(mem.u32(k + 0x28), entry_word(5)) << "entry 5 of the type's bank";
        for (uint32_t s : {0x18u, 0x1Cu, 0x20u}) EXPECT_EQ(mem.f32(k + s), 1.0f);
        EXPECT_EQ(slot_entries(), (std::vector<uint32_t>{0}));
        // A lift left alive would run in the next row's frames and add its own model-slot calls.
        retire(t);
    }
}

TEST_F(Scene50Lifts, TheMovingLiftCyclesWithItsSoundsAndRests) {
    const uint32_t t = lift(s50::scene50_lift_setup_address, -4600, 0, 2);
    frame();  // set-up: delay 4
    const uint32_t k = scenery(t, 0);
    frames(4);
    EXPECT_EQ(handler(t), s50::scene50_lift_start_delay_address);
    EXPECT_TRUE(more->positional.calls().empty());
    frame();  // the frame that reads 0: the first sound, then down
    EXPECT_EQ(handler(t), s50::scene50_lift_descend_address);
    EXPECT_EQ(sounds(), (std::vector<uint32_t>{793}));
    // From -460.0, 19 steps of 1.0 reach -479.0 and the twentieth reaches the floor, so the frame
    // that played the sound did not move the lift.
    frames(19);
    EXPECT_EQ(mem.f32(k + 0x08), -479.0f);
    EXPECT_EQ(handler(t), s50::scene50_lift_descend_address);
    frame();
    EXPECT_EQ(mem.f32(k + 0x08), -480.0f);
    ASSERT_EQ(handler(t), s50::scene50_lift_wait_low_address);
    EXPECT_EQ(mem.u16(t + 0x90), 128);
    // A counter of 128 lasts 129 frames, because the lift leaves on the frame that finds 0, not on
    // the one that reaches it.
    frames(128);
    EXPECT_EQ(handler(t), s50::scene50_lift_wait_low_address);
    frame();
    ASSERT_EQ(handler(t), s50::scene50_lift_ascend_address);
    EXPECT_EQ(sounds(), (std::vector<uint32_t>{793, 794}));
    frames(10);
    EXPECT_EQ(mem.f32(k + 0x08), -470.0f);
    ASSERT_EQ(handler(t), s50::scene50_lift_wait_high_address);
    frames(129);
    EXPECT_EQ(handler(t), s50::scene50_lift_descend_address);
    EXPECT_EQ(sounds(), (std::vector<uint32_t>{793, 794, 795}));
    // Every state keeps the model slot on flag 417.
    more->model_slot.clear_calls();
    set_flag(417);
    frame();
    set_flag(417, false);
    frame();
    EXPECT_EQ(slot_entries(), (std::vector<uint32_t>{1, 0}));
}

TEST_F(Scene50Lifts, TheMovesSnapAtBothEnds) {
    const uint32_t t = lift(s50::scene50_lift_setup_address, -4950, 1, 0);
    frame();
    const uint32_t k = scenery(t, 0);
    call_state(s50::scene50_lift_descend_address, t);  // placed below the floor: snaps on its first frame
    EXPECT_EQ(mem.f32(k + 0x08), -480.0f);
    EXPECT_EQ(handler(t), s50::scene50_lift_wait_low_address);
    // Half a step below the top: a full step would give -469.5, so the result of -470.0 proves the
    // clamp.
    mem.write_f32(k + 0x08, -470.5f);
    call_state(s50::scene50_lift_ascend_address, t);
    EXPECT_EQ(mem.f32(k + 0x08), -470.0f);
    EXPECT_EQ(handler(t), s50::scene50_lift_wait_high_address);
    EXPECT_EQ(mem.u16(t + 0x90), 128);
    more->model_slot.clear_calls();
    call_state(s50::scene50_lift_fixed_address, t);
    EXPECT_EQ(slot_entries(), (std::vector<uint32_t>{0}));
    EXPECT_EQ(handler(t), s50::scene50_lift_fixed_address);
}

TEST_F(Scene50Lifts, TheRedTintLoaderWaitsForTheBank) {
    const uint32_t t = placed(s50::scene50_red_tint_load_address);
    services->bank.script_returns({0, 0}, 1);
    frames(2);
    EXPECT_EQ(handler(t), s50::scene50_red_tint_load_address);
    // The bit is already set while the bank still answers 0, so it doesn't mean that loading is
    // done.
    EXPECT_EQ(mem.u16(t + 0x28) & 1, 1);
    frame();
    EXPECT_EQ(handler(t), s50::scene50_red_tint_setup_address);
    EXPECT_EQ(services->bank.calls().back().a1, retire_task);
}

}  // namespace

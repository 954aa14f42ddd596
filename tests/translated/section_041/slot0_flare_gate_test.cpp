// The event-slot-0 actor's leave on flag 327, the flare (its object, the
// environment step with its 255 wrap, the flicker and the restore) and the
// gate leaves (8 frames of 192 units each way, then the exit request every
// frame, refused while the loader is busy and then accepted).
#include <vector>

#include <gtest/gtest.h>

#include "scene41_fixture.h"
#include "velquora/kernel/task_records.h"

namespace {

using namespace scene41_test;
using testbench::CounterKind;
using testbench::CounterRow;

// These are the handler addresses of the flare's three states, in the order a task passes through
// them. The tests spawn a task at one of them and compare handler(t) with the next to see when it
// moves on.
constexpr uint32_t flare_setup = 0x802418C4;
constexpr uint32_t flare_brighten = 0x80241A54;
constexpr uint32_t flare_flicker = 0x80241AD4;

class Scene41Props : public Scene41Test {
protected:
    // The task is still in the task tree (among the top-level tasks that follow the root sentinel).
    bool alive(uint32_t task) const {
        namespace k = velquora::kernel;
        // The walk begins at the root's next link, so the root itself can never match, and a zero
        // link ends it. An empty list returns false at once.
        for (uint32_t t = mem.u32(k::task_globals::task_root + k::game_task::next); t != 0;
             t = mem.u32(t + k::game_task::next))
            if (t == task) return true;
        return false;
    }
};

// Two tasks sit in two slots of the game state, and just the one whose own flag is raised may go.
// The second task shows that the leave clears the slot at +0x1088 and does not sweep +0x10D0 as
// well.
TEST_F(Scene41Props, TheSlotZeroActorLeavesOnFlag327) {
    const uint32_t t = spawn(0x80240CE8);
    const uint32_t other = spawn(0x80241F3C);
    mem.write_u32(game_state + 0x1088, t);
    mem.write_u32(game_state + 0x10D0, other);
    // Three frames without the flag must change neither the handler nor the slot, so the leave
    // seen after set_flag comes from the flag and not from time passing.
    frames(3);
    EXPECT_EQ(handler(t), 0x80240CE8u);
    EXPECT_EQ(mem.u32(game_state + 0x1088), t);
    set_flag(327);
    frame();
    EXPECT_EQ(handler(t), 0x80240D34u);
    EXPECT_EQ(mem.u16(t + 0x92), 8);
    EXPECT_EQ(mem.u32(game_state + 0x1088), 0u);
    EXPECT_EQ(mem.u32(game_state + 0x10D0), other);
    retire(t);
    // Each row pairs a start value with one frame more, 8 with 9 and 24 with 25, because the
    // countdown ends when the halfword passes below zero. Eight frames bring 8 down to 0, and the
    // ninth hands over to the next step.
    for (const CounterRow& row : {CounterRow{"slot-0 leave", 0x80240D34, 0x92, CounterKind::countdown_s16, 8, 9, retire_actor},
                                  CounterRow{"fight cue", 0x802425AC, 0x90, CounterKind::countdown_s16, 24, 25, 0x8024260C}})
        run_counter(row);
}

TEST_F(Scene41Props, TheFlareBuildsItsObjectOnItsSignal) {
    // The two floats are planted before the task runs, with values unlikely to appear by chance.
    // Finding 42.5 at +0x08 and 1.75 in the three floats from +0x18 then proves that the set-up
    // reads them from these addresses.
    mem.write_f32(0x8025BE58, 1.75f);
    mem.write_f32(0x8025BE5C, 42.5f);
    const uint32_t t = spawn(flare_setup);
    frames(2);
    EXPECT_EQ(handler(t), flare_setup);
    EXPECT_EQ(mem.u32(t + 0x24), 0u);
    // The halfword at +0x92 is the signal. While it is zero the set-up stays in its state and
    // +0x24 stays 0, meaning that no object has been created yet.
    mem.write_u16(t + 0x92, 1);
    frame();
    ASSERT_EQ(handler(t), flare_brighten);
    const uint32_t k = scenery(t, 0);
    EXPECT_EQ(mem.u32(k + 0x28), 0x210u);  // bank 9 entry 2
    EXPECT_EQ(mem.u32(object_of(t, 0) + 0x24), 0x80000A00u);
    EXPECT_EQ(mem.u32(k + 0x24) & 0x60300, 0x60300u);
    EXPECT_EQ(mem.u32(k + 0x30), 0x802544C0u | 0x40000000u);
    EXPECT_EQ(mem.f32(k + 0x04), 199.0f);
    EXPECT_EQ(mem.f32(k + 0x08), 42.5f);
    EXPECT_EQ(mem.f32(k + 0x0C), -230.0f);
    for (uint32_t i = 0; i < 3; ++i) EXPECT_EQ(mem.f32(k + 0x18 + 4 * i), 1.75f);
    EXPECT_EQ(mem.u32(k + 0x48), 0xFFFFFF00u);
    // The shift drops the low byte, so the test fixes the three upper bytes and leaves the lowest
    // one open.
    EXPECT_EQ(mem.u32(k + 0x4C) >> 8, 0xFFDC00u);
    // The counter starts at 80, which gives 81 brightening frames because the state ends below
    // zero and not at zero.
    EXPECT_EQ(mem.u8(t + 0x94), 80);
    EXPECT_EQ(mem.u16(t + 0x28) & 1, 1);
    EXPECT_EQ(mem.u16(t + 0x92), 1) << "the signal stays set";
    retire(t);
}

// Each of the first two bytes steps by one unless the byte after it is 255: +0xF21 guards +0xF20,
// and +0xF22 guards +0xF21. In the row 10, 255, 30 the first byte is held at 10 while the second
// steps from 255 round to 0. In 7, 255, 255 both are held.
TEST_F(Scene41Props, TheEnvironmentStepWrapsAt255) {
    struct Row {
        uint8_t f20, f21, f22, e20, e21;
    };
    for (const Row& r : std::vector<Row>{{10, 20, 30, 11, 21},
                                         {10, 255, 30, 10, 0},
                                         {10, 20, 255, 11, 20},
                                         {255, 20, 0, 0, 21},
                                         {7, 255, 255, 7, 255}}) {
        SCOPED_TRACE(testing::Message() << int{r.f20} << " " << int{r.f21} << " " << int{r.f22});
        mem.write_u8(game_state + 0xF20, r.f20);
        mem.write_u8(game_state + 0xF21, r.f21);
        mem.write_u8(game_state + 0xF22, r.f22);
        const uint32_t t = spawn(flare_brighten);
        // The task is spawned directly in the brighten state and so skips the set-up that would
        // have built its object. The object is created by hand here, before the frame that works
        // on it.
        call(s6::create_object_wrapper_address, {t, testbench::scene_modules::scenery_descriptor});
        // A counter of 5 puts the single frame in the middle of the countdown, away from the
        // change to the flicker state.
        mem.write_u8(t + 0x94, 5);
        frame();
        EXPECT_EQ(mem.u8(game_state + 0xF20), r.e20);
        EXPECT_EQ(mem.u8(game_state + 0xF21), r.e21);
        EXPECT_EQ(mem.u8(game_state + 0xF22), r.f22);
        retire(t);
    }
}

TEST_F(Scene41Props, TheFlareBrightensFor81FramesFlickersAndRestores) {
    const uint32_t t = spawn(flare_setup);
    mem.write_u16(t + 0x92, 1);
    mem.write_u8(game_state + 0xF20, 100);
    mem.write_u8(game_state + 0xF21, 100);
    // The value 9 keeps +0xF22 away from 255, which would hold +0xF21 still. Both raised bytes can
    // then step on every one of the 81 frames.
    mem.write_u8(game_state + 0xF22, 9);
    // The restore values 33 and 44 differ from the starting 100, so the end of the test can tell a
    // copy from +0xF36 and +0xF37 from a return to the earlier bytes.
    mem.write_u8(game_state + 0xF36, 33);
    mem.write_u8(game_state + 0xF37, 44);
    frame();
    const uint32_t k = scenery(t, 0);
    for (int f = 1; f <= 81; ++f) {
        ASSERT_EQ(handler(t), flare_brighten) << f;
        frame();
    }
    EXPECT_EQ(handler(t), flare_flicker);
    // The low byte of the colour word starts at 0 and gains 2 a frame, so 81 frames give 162. The
    // environment bytes gain 1 a frame, 100 + 81 = 181, and the counter runs from 80 to -1, read
    // back as 255.
    EXPECT_EQ(mem.u8(k + 0x4B), 162);
    EXPECT_EQ(mem.u8(game_state + 0xF20), 181);
    EXPECT_EQ(mem.u8(game_state + 0xF21), 181);
    EXPECT_EQ(mem.u8(t + 0x94), 255);
    // The flicker alternates two grey levels, starting with the darker one. Multiplying by
    // 0x010101 repeats the level in three bytes, so 251 becomes 0xFBFBFB, and the shift leaves the
    // low byte out of the comparison.
    for (uint32_t expected : {251u, 255u, 251u, 255u}) {
        frame();
        EXPECT_EQ(mem.u32(k + 0x48) >> 8, expected * 0x010101u);
    }
    EXPECT_TRUE(alive(t));
    mem.write_u16(t + 0x92, 0);
    frame();
    EXPECT_EQ(mem.u8(game_state + 0xF20), 33);
    EXPECT_EQ(mem.u8(game_state + 0xF21), 44);
    EXPECT_EQ(mem.u8(game_state + 0xF22), 9) << "+0xF22 is neither raised nor restored";
    EXPECT_FALSE(alive(t));
}

// The signal is not looked at while the flare brightens. Clearing it right after the set-up still
// lets the full 81 frames run, and the task ends one frame later, when the flicker state first
// tests it.
TEST_F(Scene41Props, AFlareSignalClearedEarlyEndsOnTheFirstFlickerFrame) {
    const uint32_t t = spawn(flare_setup);
    mem.write_u16(t + 0x92, 1);
    frame();
    mem.write_u16(t + 0x92, 0);
    frames(81);
    EXPECT_EQ(handler(t), flare_flicker);
    EXPECT_TRUE(alive(t));
    frame();
    EXPECT_FALSE(alive(t));
}

TEST_F(Scene41Props, TheGateLeavesSwingOpenThenAskForTheExitUntilAccepted) {
    mem.write_f32(0x8025BE60, 11.0f);
    mem.write_f32(0x8025BE64, 13.0f);
    const uint32_t t = spawn(0x80241F48);
    // The task is entered in the slot at +0x1100 before the release, which is called further down
    // without a task argument.
    mem.write_u32(game_state + 0x1100, t);
    frame();
    ASSERT_EQ(handler(t), 0x80242048u);
    const uint32_t leaf0 = scenery(t, 0), leaf1 = scenery(t, 1);
    EXPECT_EQ(mem.u32(leaf0 + 0x28), 0x210u);
    EXPECT_EQ(mem.u32(leaf1 + 0x28), 0x310u);
    EXPECT_EQ(mem.f32(leaf0 + 0x04), 50.0f);
    EXPECT_EQ(mem.f32(leaf0 + 0x08), 11.0f);
    EXPECT_EQ(mem.f32(leaf0 + 0x0C), -20.0f);
    EXPECT_EQ(mem.f32(leaf1 + 0x08), 13.0f);
    EXPECT_EQ(mem.f32(leaf1 + 0x0C), 20.0f);
    frames(5);
    EXPECT_EQ(handler(t), 0x80242048u) << "closed without the release";
    call(0x80241D84);  // the script's release
    frame();
    ASSERT_EQ(handler(t), 0x80242080u);
    // The leaves turn by equal steps in opposite directions. The second angle is a negative number
    // held in an unsigned halfword, so it reads 65344 after one frame and 64000 after eight, hence
    // the cast.
    for (int f = 1; f <= 8; ++f) {
        frame();
        EXPECT_EQ(mem.u16(leaf0 + 0x10), static_cast<uint16_t>(192 * f));
        EXPECT_EQ(mem.u16(leaf1 + 0x10), static_cast<uint16_t>(-192 * f));
    }
    EXPECT_EQ(mem.u16(leaf0 + 0x10), 1536);
    // Zeroing +0x04 first makes the two refusals and the later acceptance visible, since 56
    // appears there when the request is taken. The 1024 at +0x06 is already present during the
    // refused frames.
    mem.write_u16(game_state + 0x04, 0);
    mem.write_u8(loader_busy, 1);
    frames(3);
    EXPECT_EQ(mem.u16(game_state + 0x06), 1024);
    EXPECT_EQ(mem.u16(game_state + 0x04), 0) << "refused while the loader is busy";
    mem.write_u8(loader_busy, 0);
    // With the loader idle again, the pending byte at +0x17D becomes the sole reason for refusal,
    // so the two conditions are tested separately. Clearing it lets the very next frame succeed,
    // which shows that the request is repeated.
    mem.write_u8(game_state + 0x17D, 1);  // another request pending
    frames(2);
    EXPECT_EQ(mem.u16(game_state + 0x04), 0) << "refused while another request is pending";
    mem.write_u8(game_state + 0x17D, 0);
    frame();
    EXPECT_EQ(mem.u8(game_state + 0x17C), 30) << "mode 30";
    EXPECT_EQ(mem.u8(game_state + 0x17D), 1);
    EXPECT_EQ(mem.u16(game_state + 0x04), 56);
    EXPECT_EQ(mem.u8(game_state + 0x165), 6);
    EXPECT_EQ(mem.u8(game_state + 0x166), 1);
    EXPECT_EQ(mem.u8(game_state + 0x180), 1);
    EXPECT_EQ(handler(t), 0x80242080u) << "the state never changes";
    EXPECT_EQ(mem.u16(leaf0 + 0x10), 1536);
}

}  // namespace

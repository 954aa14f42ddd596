// The sitter (idle sound frames, the random reaction near the player, the
// alternating reaction sounds and the countdown back to idle) and the sound
// emitter (its flag, its bank, its position and its 180-frame period).
#include <bit>

#include <gtest/gtest.h>

#include "scene26_fixture.h"

namespace {

using namespace scene26_test;
using testbench::SceneActor;

// Drives two sound-making tasks frame by frame and records on which frames their sounds fall. The
// sitter goes from its init to the idle state, from there to the reaction when the player is near
// and the random draw is 0, and back to idle when the count at +0x92 runs out. The emitter waits
// for its bank, copies its position out of the spawn record and then plays on a free-running
// 16-bit counter at +0x3C. Contact answers and random draws are scripted, so the frame numbers are
// exact.
constexpr uint32_t sitter_init = 0x8024388C;
constexpr uint32_t sitter_idle = 0x80243930;
constexpr uint32_t sitter_react = 0x80243A70;
constexpr uint32_t emitter_init = 0x80243B70;
constexpr uint32_t emitter_run = 0x80243C6C;
constexpr uint32_t idle_anim = 0x80246C94;
constexpr uint32_t react_anim = 0x80246CA0;

class Scene26Sitter : public Scene26Test {
protected:
    void SetUp() override {
        Scene26Test::SetUp();
        mem.write_words(idle_anim, {0x00800004, 0x00040010, 0x3F800000});
        mem.write_words(react_anim, {0x00800005, 0x00050010, 0x3F000000});
        mem.write_words(0x8017DC2C, {0x00900001, 0x00020003, 0x40000000});
        data.f32(0x80249B60, 0.6f);
        data.u32(0x80249B64, 0x12345678);
        // The player starts far from the sitter, so a test that does not move him closer never
        // reaches the random draw.
        place_player(1000.0f, 1000.0f);
    }
    PatchedEntryFake rng{s11::rng_next_address, s11::rng_next};
};

TEST_F(Scene26Sitter, TheInitPlacesTheSitterAtZMinus30AndStartsTheIdleAnimationByMask0xE00000) {
    const SceneActor a = actor(sitter_init, 24);
    // The record holds tenths, so 125 and 50 become 12.5 and 5.0. Its z of 300 would give 30.0,
    // but the init puts the sitter at -30.0 whatever the record says. The two bytes written next
    // start non-zero so that their clearing shows.
    spawn_record(a.task, 0x80561F00, 0x0200, 125, 50, 300);
    mem.write_u8(a.task + 0x94, 9);
    mem.write_u8(a.task + 0x91, 1);
    step(sitter_init, a.task);
    EXPECT_EQ(mem.f32(a.records[0] + 0x04), 12.5f);
    EXPECT_EQ(mem.f32(a.records[0] + 0x08), 5.0f);
    EXPECT_EQ(mem.f32(a.records[0] + 0x0C), -30.0f);
    EXPECT_EQ(mem.u16(a.model + 0x78), 1);
    EXPECT_EQ(mem.u8(a.task + 0x94), 0);
    EXPECT_EQ(mem.u8(a.task + 0x91), 0);
    // Mask 0xE00000 has bits 21, 22 and 23 set, which reach parts 22, 23 and 24. The model has 24
    // parts, 0 to 23, so the last two of them take the animation word and the rest keep 0.
    for (uint32_t i = 0; i < 24; ++i)
        EXPECT_EQ(mem.u32(a.records[i] + 0x5C), i >= 22 ? 0x00900001u : 0u) << "part " << i;  // mask bit k reaches part k + 1
    EXPECT_EQ(handler(a.task), sitter_idle);
}

TEST_F(Scene26Sitter, TheIdleSoundPlaysAtCounter245_175_105And35FirstOnThe12thContactFreeFrame) {
    const SceneActor a = actor(sitter_idle);
    // The first two contact answers are 1 and hold the counter still, which moves the 12th
    // contact-free frame to frame 14. The four counter values lie 70 apart, and so do the sounds:
    // 14, 84, 154, 224.
    more->contact.script_returns({1, 1}, 0);
    std::vector<int> sound_frames;
    for (int f = 1; f <= 232; ++f) {
        const size_t n = more->positional.calls().size();
        frame();
        if (more->positional.calls().size() > n) sound_frames.push_back(f);
    }
    EXPECT_EQ(sound_frames, (std::vector<int>{14, 84, 154, 224}));  // two contact frames first
    const auto& c = more->positional.calls()[0];
    EXPECT_EQ(c.a3, 1631u);
    EXPECT_EQ(c.stack[0], std::bit_cast<uint32_t>(0.6f));
    EXPECT_EQ(c.stack[1], std::bit_cast<uint32_t>(1.0f));
    EXPECT_EQ(mem.f32(a.records[0] + 0x0C), -30.0f);
    EXPECT_TRUE(rng.calls().empty());  // the player was never near
}

TEST_F(Scene26Sitter, NearThePlayerOneChanceIn80StartsTheReaction) {
    const SceneActor a = actor(sitter_idle);
    place_player(10.0f, -20.0f);
    // The three draws in order: 3 out of 80 leaves the sitter idle, 0 starts the reaction, and 11
    // out of 120 sets its length, stored as 60 + 11 = 71 in the byte at +0x92.
    rng.script_returns({3, 0, 11});
    mem.write_u8(a.task + 0x94, 1);
    // The objects are collected before the snapshot and the state is then called directly, so the
    // comparison covers the writes of this one call.
    call(s6::collect_task_objects_address, {a.task});
    testbench::MemorySnapshot before(rdram());
    call(sitter_idle, {a.task, object_array});
    EXPECT_EQ(unexpected_changes(before, {{a.records[0] + 0x0C, 4}, {a.task + 0x94, 1}}), "");
    EXPECT_EQ(handler(a.task), sitter_idle);
    step(sitter_idle, a.task);
    EXPECT_EQ(handler(a.task), sitter_react);
    ASSERT_EQ(rng.calls().size(), 3u);
    EXPECT_EQ(rng.calls()[0].a0, 80u);
    EXPECT_EQ(rng.calls()[2].a0, 120u);
    EXPECT_EQ(mem.u8(a.task + 0x92), 71);
    EXPECT_EQ(mem.u16(a.model + 0x78), 1);
    EXPECT_EQ(mem.u32(react_anim + 8), 0x12345678u);
}

TEST_F(Scene26Sitter, AReactionOf60Lasts60ContactFreeFramesWithAlternatingSoundsThatCarryOver) {
    const SceneActor a = actor(sitter_react);
    mem.write_u8(a.task + 0x92, 60);
    more->contact.script_returns({1}, 0);
    int frames_run = 0;
    for (int f = 1; f <= 70 && handler(a.task) == sitter_react; ++f) {
        // The value 25 at +0x70 triggers a reaction sound. It is set on frames 20, 40 and 60 and
        // overwritten with 0 on the others, which gives three sounds in 61 frames. The limit of 70
        // ends the loop even if the state never leaves.
        mem.write_u16(a.task + 0x70, f % 20 == 0 ? 25 : 0);
        frame();
        ++frames_run;
    }
    EXPECT_EQ(frames_run, 61);  // one contact frame and 60 counted ones
    EXPECT_EQ(handler(a.task), sitter_idle);
    EXPECT_EQ(mem.u8(a.task + 0x92), 0);
    EXPECT_EQ(ids(more->sound_alt), (std::vector<uint32_t>{802, 803, 802}));
    EXPECT_EQ(mem.u8(a.task + 0x91), 1);
    // The next reaction goes on with 803.
    mem.write_u32(a.task + 0x1C, sitter_react);
    mem.write_u8(a.task + 0x92, 5);
    mem.write_u16(a.task + 0x70, 25);
    call(s6::collect_task_objects_address, {a.task});
    testbench::MemorySnapshot before(rdram());
    call(sitter_react, {a.task, object_array});
    // The two bytes from +0x91 are the sound toggle and the countdown. The toggle was left at 1 by
    // the odd number of sounds above and is not reset between reactions.
    EXPECT_EQ(unexpected_changes(before, {{a.records[0] + 0x0C, 4}, {a.task + 0x91, 2}}), "");
    EXPECT_EQ(ids(more->sound_alt).back(), 803u);
}

TEST_F(Scene26Sitter, TheEmitterEndsAtItsFlagAndNeverTestsFlag0) {
    PatchedEntryFake destroy(s6::destroy_task_address, s6::destroy_task);
    PatchedEntryFake flag_test(s11::game_flag_test_address, s11::game_flag_test);
    const uint32_t t = spawn(emitter_init);
    spawn_record(t, 0x80561F00, 0, 0, 0, 0, 0, 0);
    // A record with flag 0 means that there is no flag to wait for: the emitter goes on to the
    // bank without calling the flag test. With flag 42 set, below, it ends before asking for the
    // bank a second time.
    services->bank.script_returns({0});
    testbench::MemorySnapshot waiting(rdram());
    call(emitter_init, {t, object_array});
    EXPECT_EQ(unexpected_changes(waiting, {{t + 0x28, 2}}), "");
    EXPECT_TRUE(flag_test.calls().empty());
    EXPECT_EQ(services->bank.calls()[0].a1, 0x80126EACu);

    spawn_record(t, 0x80561F00, 0, 0, 0, 0, 0, 42);
    flag_test.script_returns({1});
    call(emitter_init, {t, object_array});
    ASSERT_EQ(flag_test.calls().size(), 1u);
    EXPECT_EQ(flag_test.calls()[0].a0, 42u);
    ASSERT_EQ(destroy.calls().size(), 1u);
    EXPECT_EQ(services->bank.calls().size(), 1u);
}

TEST_F(Scene26Sitter, TheEmitterTakesItsPositionInTenthsAndPlays1632EveryThe180FramesAcrossTheWrap) {
    const uint32_t t = spawn(emitter_init);
    // The coordinates cover a negative value, one below a whole unit and the largest signed 16-bit
    // value. They are divided by 10 as doubles and then narrowed, and the expected values repeat
    // that order to match bit for bit.
    spawn_record(t, 0x80561F00, 0, -1234, 7, 32767);
    mem.write_u16(t + 0x3C, 99);
    testbench::MemorySnapshot before(rdram());
    call(emitter_init, {t, object_array});
    EXPECT_EQ(unexpected_changes(before, {{t + 0x1C, 4}, {t + 0x28, 2}, {t + 0x3C, 2}, {t + 0x90, 12}}), "");
    EXPECT_EQ(mem.f32(t + 0x90), static_cast<float>(-1234 / 10.0));
    EXPECT_EQ(mem.f32(t + 0x94), static_cast<float>(7 / 10.0));
    EXPECT_EQ(mem.f32(t + 0x98), static_cast<float>(32767 / 10.0));
    EXPECT_EQ(mem.u16(t + 0x3C), 0);
    EXPECT_EQ(handler(t), emitter_run);

    std::vector<int> sound_frames;
    for (int f = 1; f <= 400; ++f) {
        const size_t n = more->positional.calls().size();
        frame();
        if (more->positional.calls().size() > n) sound_frames.push_back(f);
    }
    EXPECT_EQ(sound_frames, (std::vector<int>{1, 181, 361}));
    const auto& c = more->positional.calls()[0];
    EXPECT_EQ(c.f12, static_cast<float>(-1234 / 10.0));
    EXPECT_EQ(c.f14, static_cast<float>(7 / 10.0));
    EXPECT_EQ(c.a2, std::bit_cast<uint32_t>(static_cast<float>(32767 / 10.0)));
    EXPECT_EQ(c.a3, 1632u);
    EXPECT_EQ(c.stack[0], std::bit_cast<uint32_t>(1.5f));
    EXPECT_EQ(c.stack[1], std::bit_cast<uint32_t>(1.0f));

    // The sound plays when the counter divides by 180. 65520 is 364 x 180, so the first call
    // plays. After 16 calls the 16-bit counter wraps from 65535 to 0, which also divides by 180,
    // so call 17 plays after a gap of 16 instead of 180.
    mem.write_u16(t + 0x3C, 65520);
    more->positional.clear_calls();
    sound_frames.clear();
    for (int f = 1; f <= 20; ++f) {
        const size_t n = more->positional.calls().size();
        testbench::MemorySnapshot run_before(rdram());
        call(emitter_run, {t, object_array});
        EXPECT_EQ(unexpected_changes(run_before, {{t + 0x3C, 2}}), "");
        if (more->positional.calls().size() > n) sound_frames.push_back(f);
    }
    EXPECT_EQ(sound_frames, (std::vector<int>{1, 17}));
}

}  // namespace

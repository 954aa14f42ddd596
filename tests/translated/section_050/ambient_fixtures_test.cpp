// The ambient sound source and the tinted glow: the source builds nothing
// before the player actor is ready, then its variant's object; the large
// variant plays sound 1723 once and steers sound 419's parameters each frame
// (the depth below -520 scaled by distance and side; the camera bearing, by
// the formula the player's z above 620 picks), the small one never touches
// sound 419; flag 417 switches the model and colour 2's green cycles every
// frame. The glow is built on its first frame and turns orange-red on flag 417.
#include <gtest/gtest.h>

#include "scene50_fixture.h"
#include "velquora/sound/sound_driver_records.h"

namespace {

using namespace scene50_test;

// Drives the source and the glow through their set-up and update states and reads the results from
// guest memory and from the recorded calls. The helpers build a source of either variant and turn
// the recorded parameter changes into a flat list. That list covers everything since the last
// clear, so a test that wants one frame's values clears the recorder just before that frame.
class Scene50Ambient : public Scene50Test {
protected:
    // The variant comes from the mode byte at +0x10 of the spawn record: 3 gives the large source,
    // 0 the small one. The byte has to be written before the first frame, because the set-up
    // already builds by variant.
    uint32_t source(bool large) {
        const uint32_t t = placed(s50::scene50_ambient_source_setup_address);
        mem.write_u8(mem.u32(t + 0x38) + 0x10, large ? 3 : 0);
        return t;
    }
    // The two parameter changes of sound 419 seen last: {depth, bearing}.
    std::vector<int16_t> params() const {
        std::vector<int16_t> out;
        for (const auto& c : more->sound_param->calls()) {
            EXPECT_EQ(c.a0 & 0xFFFF, 419u);
            // The size of the list so far gives the expected kind: an even size means kind 1
            // (depth) comes next, an odd size kind 2 (bearing). A missing or swapped call
            // therefore fails here.
            EXPECT_EQ(c.a1 & 0xFF, out.size() % 2 + 1) << "kinds 1 then 2";
            out.push_back(static_cast<int16_t>(c.a2));
        }
        return out;
    }
};

TEST_F(Scene50Ambient, TheSourceWaitsForThePlayerActorThenBuildsItsVariant) {
    struct Case {
        bool large;
        uint32_t entry, slot_bank, slot_entry;
        std::vector<uint32_t> sounds;
    };
    for (const Case& c : std::vector<Case>{{true, 7, 0x501, 4, {1723}}, {false, 6, 0x500, 3, {}}}) {
        SCOPED_TRACE(c.large);
        player_ready(false);
        const uint32_t t = source(c.large);
        // Several frames without a ready player show that the set-up neither builds nor moves on;
        // it stays the task's handler and tries again.
        frames(3);
        EXPECT_EQ(object_count(t), 0u);
        EXPECT_EQ(handler(t), s50::scene50_ambient_source_setup_address);
        player_ready();
        // Runs the set-up once by itself rather than through a whole frame, so the values checked
        // below are the ones it leaves.
        call_state(s50::scene50_ambient_source_setup_address, t);
        ASSERT_EQ(object_count(t), 1u);
        EXPECT_EQ(handler(t), s50::scene50_ambient_source_update_address);
        EXPECT_EQ(mem.u16(t + 0x28) & 1, 1);
        const uint32_t k = scenery(t, 0);
        EXPECT_EQ(mem.u32(k + 0x28), entry_word(c.entry));
        ASSERT_EQ(more->model_slot.calls().size(), 1u);
        const auto& m = more->model_slot.calls()[0];
        EXPECT_EQ((std::vector<uint32_t>{m.a0, m.a1, m.a2, m.a3, m.stack[0]}),
                  (std::vector<uint32_t>{t, c.slot_bank, c.slot_entry, 0, 0}));
        EXPECT_EQ(mem.u32(k + 0x30), 0x80250FA0u | display_bit);
        EXPECT_EQ(mem.u32(k + 0x24) & 0x4100, 0x4100u);
        EXPECT_EQ(mem.u8(k + 0x4B), 220);
        EXPECT_EQ(mem.u32(k + 0x4C), 0x0000FFFFu);
        EXPECT_EQ(mem.u32(object_of(t, 0) + 0x24), 0x80000400u);
        EXPECT_EQ(a0s(more->sound_alt), c.sounds);
        // The task and the recorded calls must go before the next case, which expects exactly one
        // model call and its own list of sounds.
        retire(t);
        more->model_slot.clear_calls();
        more->sound_alt.clear_calls();
    }
}

TEST_F(Scene50Ambient, TheLargeSourceSteersSound419FromTheCameraAndThePlayer) {
    player_ready();
    const uint32_t t = source(true);
    frame();
    const uint32_t k = scenery(t, 0);
    // With the object's x and z at 0, the camera at z 100 is exactly 100 away and straight along
    // the z axis, which keeps the expected numbers simple.
    mem.write_f32(k + 0x04, 0.0f);
    mem.write_f32(k + 0x0C, 0.0f);
    camera_eye(0.0f, 50.0f, 100.0f);  // side: atan2(0, 100) + 6144 -> sin = -1; distance 100
    camera_target(100.0f, 0.0f, 100.0f);
    struct Case {
        // Angles here run to 8192 for a full turn, so 2048 is a quarter and 6144 three quarters.
        // The depth works out as 100 x -1 / 50 = -2, x -64 = 128, x 100 / 60 = 213.3, stored as
        // 213. The bearing is the cosine scaled to 127, hence -127 or 127.
        const char* name;
        float player_y, player_z;
        int16_t depth, bearing;
    };
    // depth = 100 x (100 x -1 / 50 x -64) / 60 = 213.3; bearing: target - eye along +x is 2048; minus 6144 -> 4096,
    // cos = -1 (z above 620); eye - target is 6144, plus 2048 -> 0, cos = 1.
    for (const Case& c : std::vector<Case>{{"100 below -520, z above 620", -620.0f, 620.5f, 213, -127},
                                           {"z exactly 620: the second formula", -620.0f, 620.0f, 213, 127},
                                           {"at -520: no depth", -520.0f, 0.0f, 0, 127},
                                           {"above -520: no depth", 10.0f, 900.0f, 0, -127}}) {
        SCOPED_TRACE(c.name);
        place_player(0.0f, c.player_y, c.player_z);
        more->sound_param->clear_calls();
        frame();
        EXPECT_EQ(params(), (std::vector<int16_t>{c.depth, c.bearing}));
    }
}

TEST_F(Scene50Ambient, TheSoundDriverQueuesAtMostEightOfItsParameterChanges) {
    namespace q = velquora::sound::sound_param_change;
    // Removing the recorder lets the calls reach the real driver function, so this test reads the
    // queue in memory instead of recorded calls.
    more->sound_param.reset();  // the driver's own queue; no sound frame drains it here
    mem.write_u8(q::count, 0);
    player_ready();
    const uint32_t t = source(true);
    frame();
    const uint32_t k = scenery(t, 0);
    mem.write_f32(k + 0x04, 0.0f);
    mem.write_f32(k + 0x0C, 0.0f);
    camera_eye(0.0f, 50.0f, 100.0f);
    camera_target(100.0f, 0.0f, 100.0f);
    place_player(0.0f, -620.0f, 0.0f);
    for (int f = 1; f <= 5; ++f) {
        frame();
        // Each update adds two changes, so the count goes 2, 4, 6, 8 and then stays at 8 in the
        // fifth frame, whose two changes find no room.
        EXPECT_EQ(mem.u8(q::count), std::min(2 * f, 8)) << f;
    }
    for (uint32_t i = 0; i < 8; ++i) {
        const uint32_t e = q::queue + q::stride * i;
        EXPECT_EQ(mem.u16(e + q::id), 419);
        EXPECT_EQ(mem.u8(e + q::kind), i % 2 + 1);
        // Even entries hold the depth and odd ones the bearing. The player at y -620 and z 0 gives
        // 213 and, by the second formula, 127.
        EXPECT_EQ(static_cast<int16_t>(mem.u16(e + q::value)), i % 2 == 0 ? 213 : 127);
    }
}

TEST_F(Scene50Ambient, Flag417SwitchesTheModelAndTheGreenByteCyclesAlways) {
    struct Case {
        bool large;
        uint32_t flagged_entry;
        int step;
    };
    for (const Case& c : std::vector<Case>{{true, 2, 6}, {false, 4, 2}}) {
        SCOPED_TRACE(c.large);
        player_ready();
        // The flag is still set from the previous case, so it has to be cleared for the unflagged
        // frame to mean anything.
        set_flag(417, false);
        const uint32_t t = source(c.large);
        frame();
        const uint32_t k = scenery(t, 0);
        more->model_slot.clear_calls();
        mem.write_u8(k + 0x4D, 3);
        frame();
        // The byte is stored modulo 256. The large source goes 3 - 6 = 253 and then 247; the small
        // one goes 3 - 2 = 1 and passes below 0 only in the second frame, to 255.
        EXPECT_EQ(mem.u8(k + 0x4D), static_cast<uint8_t>(3 - c.step)) << "wraps below 0";
        EXPECT_TRUE(more->model_slot.calls().empty());
        set_flag(417);
        frame();
        EXPECT_EQ(mem.u8(k + 0x4D), static_cast<uint8_t>(3 - 2 * c.step));
        ASSERT_EQ(more->model_slot.calls().size(), 1u);
        const auto& m = more->model_slot.calls()[0];
        EXPECT_EQ((std::vector<uint32_t>{m.a0, m.a1, m.a2, m.a3, m.stack[0]}),
                  (std::vector<uint32_t>{t, 0x500, c.flagged_entry, 0, 0}));
        if (!c.large) {
            EXPECT_TRUE(more->sound_param->calls().empty()) << "the small source never steers sound 419";
        }
        retire(t);
        // The large case leaves parameter changes in the recorder; without this clear the small
        // case's check for none would fail.
        more->sound_param->clear_calls();
    }
}

TEST_F(Scene50Ambient, TheTintedGlowIsBuiltAtOnceAndTurnsOrangeRedOnFlag417) {
    const uint32_t t = spawn(s50::scene50_tinted_glow_setup_address);
    frame();
    ASSERT_EQ(object_count(t), 1u);
    EXPECT_EQ(handler(t), s50::scene50_tinted_glow_update_address);
    const uint32_t k = scenery(t, 0);
    EXPECT_EQ(mem.u32(k + 0x28), entry_word(8));
    ASSERT_EQ(more->animation.calls().size(), 1u);
    const auto& a = more->animation.calls()[0];
    // The fourth argument is a float passed in an integer register, so it is compared by its bit
    // pattern. The sixth is a byte, so only its low 8 bits count.
    EXPECT_EQ((std::vector<uint32_t>{a.a0, a.a1, a.a2, a.a3, a.stack[0], a.stack[1] & 0xFF}),
              (std::vector<uint32_t>{t, 0x501, 9, bits_of(0.5f), 1, 0}));
    EXPECT_EQ(mem.u32(k + 0x24) & 0x300, 0x300u);
    EXPECT_EQ(mem.u32(object_of(t, 0) + 0x24), 0x800003FFu);
    EXPECT_EQ(mem.u32(k + 0x30), 0x80251040u | display_bit);
    EXPECT_EQ(mem.u32(k + 0x48), 0xFFFFFF78u);
    // The shift drops the lowest byte of the colour word, leaving red, green and blue: 0x32FFFF
    // before the flag, 0xFF1300 after it.
    EXPECT_EQ(mem.u32(k + 0x4C) >> 8, 0x32FFFFu);
    frames(2);
    EXPECT_EQ(mem.u32(k + 0x4C) >> 8, 0x32FFFFu);
    set_flag(417);
    frame();
    EXPECT_EQ(mem.u32(k + 0x4C) >> 8, 0xFF1300u);
    set_flag(417, false);
    frame();
    EXPECT_EQ(mem.u32(k + 0x4C) >> 8, 0xFF1300u) << "clearing the flag does not restore the colour";
}

}  // namespace

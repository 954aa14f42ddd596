// Frame runs under the real character-control handler in the box world: a
// jump off the run that bounces off a low wall and lands running on, falls off
// an edge that land soft or hard (with the rumble), steering in the fall, and
// a ledge caught by each of the three probes of the air.
//
// The game's movement pass stands in as the rig's MovementPass.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "section17_rig.h"
#include "velquora/game_globals.h"
#include "velquora/section_011/game_state.h"
#include "velquora/section_014.h"

namespace {

using namespace section17_rig;
namespace g = velquora::globals;
namespace gs = velquora::section11::game_state;

class AirborneScenario : public Section17Test {
protected:
    void SetUp() override {
        Section17Test::SetUp();
        data = DataImage::game_like();
        data.write(mem);
        for (uint32_t channel = 0; channel < 2; ++channel) mem.write_u32(g::rumble_present + 4 * channel, 1);
        mem.write_u16(gs::address + gs::normal_part_mask, 0x0101);
        mem.write_u16(gs::address + gs::kept_view_heading, 0x800);
        animation->write_frame = true;
        // The take-off sound is section 14's, written: its entry points at a recorder.
        sound = std::make_unique<testbench::PatchedEntryFake>(0x801DFE50, velquora::section_14::play_task_sound_by_scene);
        world->quads.clear();
    }

    void TearDown() override {
        sound.reset();
        Section17Test::TearDown();
    }

    std::unique_ptr<testbench::PatchedEntryFake> sound;

    float x() const { return mem.f32(character.player_record(mem) + 4); }
    float y() const { return mem.f32(character.player_record(mem) + 8); }
    float z() const { return mem.f32(character.player_record(mem) + 0xC); }
    uint16_t flags() const { return mem.u16(gs::address + gs::control_flags); }

    // One frame of the handler, then the movement pass.
    void step(uint16_t held = 0, uint16_t pressed = 0, int16_t sx = 0, int16_t sy = 0) {
        frame_and_move(held, pressed, sx, sy);
    }

    std::vector<uint32_t> states;
    void note() {
        if (states.empty() || states.back() != motion_id()) states.push_back(motion_id());
    }
    bool in_air_state() const {
        const uint32_t s = motion_id();
        return s == 0x168004C || s == 0x168002A || s == 0x1680050 || s == 0x1680053;
    }
};

TEST_F(AirborneScenario, ARunningJumpBouncesOffALowWallAndLandsRunning) {
    world->floor(0.0f, -100.0f, 100.0f, -100.0f, 100.0f);
    world->wall_z(4.0f, -100.0f, 100.0f, 1.0f, 6.0f);  // under the take-off probe at height 8
    set_player(0.0f, 0.0f, 0.0f, 0);
    mem.write_u32(character.task + 0x30, 0x4);
    set_motion(0x1680040, 3);
    note();
    step(0, 0x8000, 0, 80);
    note();
    ASSERT_EQ(motion_id(), 0x168004Cu) << "the jump starts";
    EXPECT_EQ(mem.u8(g::takeoff_kind), 0) << "from the run";
    ASSERT_EQ(sound->calls().size(), 1u);
    EXPECT_EQ(sound->calls()[0].a0, character.task);
    for (int i = 0; i < 60 && states.size() < 4; ++i) {
        step(0, 0, 0, 80);
        note();
        if (in_air_state()) {
            EXPECT_EQ(flags() & 0x0200, 0x0200);
        }
        EXPECT_EQ(x(), 0.0f);
    }
    EXPECT_EQ(states, (std::vector<uint32_t>{0x1680040, 0x168004C, 0x168002A, 0x1680040}));
    EXPECT_EQ(mem.u16(character.model + 0x20), 9) << "the run entered at frame 8, stepped once";
    EXPECT_EQ(flags() & 0x0008, 0) << "the moving landing ends ledge catching";
    EXPECT_EQ(y(), 0.0f);
}

TEST_F(AirborneScenario, FallsOffAnEdgeLandSoftOrHardWithTheRumble) {
    const struct {
        float drop;
        uint32_t landing;
        uint8_t pattern;
        uint16_t duration;
    } rows[] = {{17.0f, 0x1680051, 0, 0}, {200.0f, 0x1680052, 3, 6}};  // more than the 15 the handler stands over
    for (const auto& r : rows) {
        world->quads.clear();
        world->floor(0.0f, -100.0f, 100.0f, -100.0f, 30.0f);
        world->floor(-r.drop, -100.0f, 100.0f, 30.0f, 200.0f);
        movement.ground = [d = r.drop](float zz) { return zz <= 30.0f ? 0.0f : -d; };
        mem.write_u16(g::rumble_countdowns, 0);
        mem.write_u8(g::rumble_patterns, 0);
        set_player(0.0f, 0.0f, 28.0f, 0);
        mem.write_u32(character.task + 0x30, 0x4);
        set_velocity(0.0f, 0.75f);
        set_motion(0x168003F, 0);
        states.clear();
        note();
        // Walk on past the edge: the fall starts, then the stick is let go.
        int i = 0;
        while (motion_id() != 0x1680053 && i++ < 20) {
            step(0, 0, 0, 55);
            note();
        }
        ASSERT_EQ(motion_id(), 0x1680053u) << r.drop;
        bool rumbled_early = false;
        for (i = 0; i < 80 && motion_id() == 0x1680053; ++i) {
            step();
            note();
            rumbled_early = rumbled_early || (motion_id() == 0x1680053 && mem.u16(g::rumble_countdowns) != 0);
        }
        EXPECT_FALSE(rumbled_early);
        EXPECT_EQ(motion_id(), r.landing) << r.drop;
        EXPECT_EQ(mem.u8(g::rumble_patterns), r.pattern);
        EXPECT_EQ(mem.u16(g::rumble_countdowns), r.duration);
        EXPECT_EQ(y(), -r.drop);
        // Then the landing blends into idle and the character stands.
        for (i = 0; i < 30 && motion_id() != 0x1680041; ++i) step();
        EXPECT_EQ(motion_id(), 0x1680041u) << r.drop;
        step();  // the next frame starts from the handler's mask: no flight bits
        EXPECT_EQ(motion_id(), 0x1680041u) << r.drop;
        EXPECT_EQ(flags() & 0x0208, 0);
    }
}

TEST_F(AirborneScenario, TheStickSteersTheFallTheWayTheCharacterFaces) {
    movement.ground = [](float) { return -1000.0f; };
    set_player(0.0f, 100.0f, 0.0f, 0);
    set_motion(0x1680050, 0, 1);
    for (int i = 0; i < 5; ++i) {
        const float z0 = z();
        step(0, 0, 0, 80);  // fy = 4: m = 16, straight ahead: k = 1
        EXPECT_EQ(z(), static_cast<float>(double{z0} + 0.13 * 1.0 * 16.0 * 1.0)) << i;
        EXPECT_EQ(x(), 0.0f);
        EXPECT_EQ(motion_id(), 0x1680050u);
    }
    const float z0 = z();
    step(0, 0, 0, -80);  // pulled back: the negative cosine counts as 0
    EXPECT_EQ(z(), z0);
}

TEST_F(AirborneScenario, ALedgeIsCaughtByEachProbe) {
    struct Row {
        const char* name;
        uint32_t start;
        float start_y;
        float top;
        float face_bottom;
        float hang_y;
    } rows[] = {
        {"flight", 0x1680040, 0.0f, 24.0f, 9.0f, static_cast<float>(24.0 - 19.3)},
        {"fall", 0x1680050, 16.0f, 30.0f, 0.0f, static_cast<float>(30.0 - 18.7)},
        {"falling", 0x1680053, 16.0f, 30.0f, 0.0f, static_cast<float>(30.0 - 19.7)},
    };
    for (const Row& r : rows) {
        world->quads.clear();
        world->floor(0.0f, -100.0f, 100.0f, -100.0f, 5.5f);
        world->floor(r.top, -100.0f, 100.0f, 4.0f, 100.0f, 8);
        world->wall_z(5.5f, -100.0f, 100.0f, r.face_bottom, r.top);
        movement.ground = [](float) { return 0.0f; };
        neighbours->request_byte.clear_calls();
        set_player(2.0f, r.start_y, 0.0f, 0);
        set_velocity(0.0f, 0.0f);
        mem.write_f32(character.task + 0x44, 0.0f);
        mem.write_u32(character.task + 0x30, r.start_y == 0.0f ? 0x4u : 0u);
        mem.write_u16(gs::address + gs::control_flags, r.start == 0x1680040 ? 0 : 0x0208);
        set_motion(r.start, 0, r.start == 0x1680050 ? 1 : 0);
        if (r.start == 0x1680040) step(0, 0x8000, 0, 80);
        for (int i = 0; i < 40 && motion_id() != 0x168000D; ++i) step();
        ASSERT_EQ(motion_id(), 0x168000Du) << r.name;
        EXPECT_EQ(y(), r.hang_y) << r.name;
        EXPECT_EQ(flags() & 0x0006, 0x0006) << r.name;
        ASSERT_FALSE(neighbours->request_byte.calls().empty());
        EXPECT_EQ(neighbours->request_byte.calls().back().a0, 9u) << r.name;
        EXPECT_EQ(mem.f32(g::ledge_wall_z), 5.5f) << r.name;
        EXPECT_EQ(mem.f32(g::ledge_wall_x), 2.0f) << r.name;
        step();
        EXPECT_EQ(neighbours->ledge->calls().size(), 1u) << "the hang mode runs next: " << r.name;
        neighbours->ledge->clear_calls();
    }
}

}  // namespace

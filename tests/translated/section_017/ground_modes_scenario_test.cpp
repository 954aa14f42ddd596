// Frame runs under the real character-control handler in the box world, with
// the rig's movement pass: a ledge caught in a fall, a sideways step along it
// and the pull-up into the walk; getting down to crawl and crawling off a
// front edge into the fall; a slide down a tilted slope that stops on flat
// ground.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <vector>

#include "section17_rig.h"
#include "velquora/game_globals.h"
#include "velquora/section_011/game_state.h"

namespace {

using namespace section17_rig;
namespace g = velquora::globals;
namespace gs = velquora::section11::game_state;

class GroundModesScenario : public Section17Test {
protected:
    void SetUp() override {
        Section17Test::SetUp();
        neighbours.reset();
        neighbours = std::make_unique<NeighbourStandIns>(false);  // every mode runs for real
        neighbours->spot_is_clear.script_returns({}, 1);
        data = DataImage::game_like();
        data.write(mem);
        for (uint32_t channel = 0; channel < 2; ++channel) mem.write_u32(g::rumble_present + 4 * channel, 1);
        mem.write_u16(gs::address + gs::normal_part_mask, 0x0101);
        mem.write_u16(gs::address + gs::kept_view_heading, 0x800);
        animation->write_frame = true;
        world->quads.clear();
    }

    float x() const { return mem.f32(character.player_record(mem) + 4); }
    float y() const { return mem.f32(character.player_record(mem) + 8); }
    float z() const { return mem.f32(character.player_record(mem) + 0xC); }
    uint16_t flags() const { return mem.u16(gs::address + gs::control_flags); }

    std::vector<uint32_t> states;
    void note() {
        if (states.empty() || states.back() != motion_id()) states.push_back(motion_id());
    }
    void step(uint16_t held = 0, uint16_t pressed = 0, int16_t sx = 0, int16_t sy = 0) {
        frame_and_move(held, pressed, sx, sy);
        note();
    }
    // Frames with the same pad until the state is `until` (at most n).
    bool run_until(uint32_t until, int n, uint16_t held = 0, int16_t sx = 0, int16_t sy = 0) {
        for (int i = 0; i < n && motion_id() != until; ++i) step(held, 0, sx, sy);
        return motion_id() == until;
    }
    std::string trace() const {
        std::string s;
        char buf[16];
        for (uint32_t id : states) {
            std::snprintf(buf, sizeof buf, "%X ", id);
            s += buf;
        }
        return s;
    }
};

TEST_F(GroundModesScenario, ALedgeCaughtInAFallIsSteppedAlongAndClimbed) {
    // A ledge top at 30 beyond z 4, its face at z 5.5; the floor far below.
    world->floor(0.0f, -100.0f, 100.0f, -100.0f, 5.5f);
    world->floor(30.0f, -100.0f, 100.0f, 4.0f, 100.0f, 8);
    world->wall_z(5.5f, -100.0f, 100.0f, 0.0f, 30.0f);
    movement.ground = [](float zz) { return zz < 5.5f ? 0.0f : 30.0f; };
    movement.held_states = {0x168000D, 0x168000E, 0x168000F, 0x1680010, 0x1680011, 0x1680026};
    set_player(2.0f, 16.0f, 0.0f, 0);
    mem.write_u16(gs::address + gs::control_flags, 0x0208);
    set_motion(0x1680050, 0, 1);
    note();
    ASSERT_TRUE(run_until(0x168000D, 40)) << trace();
    EXPECT_EQ(flags() & 0x0006, 0x0006) << "pull-up and sideways steps allowed";
    // Hanging: pulled into the spot until the catch motion ends.
    ASSERT_TRUE(run_until(0x168000E, 30, 0, 80, 0)) << trace();
    const uint8_t side = mem.u8(g::field_camera_side);
    EXPECT_TRUE(side == 1 || side == 2);
    EXPECT_NEAR(z(), 3.5f, 0.375f) << "pulled into the spot 2.0 off the wall (within the approach's arrival)";
    ASSERT_TRUE(run_until(0x168000F, 30, 0, 80, 0)) << trace();
    EXPECT_EQ(mem.u32(character.task + 0x54), 0xDu);
    // The stick let go: the step ends where it got to.
    ASSERT_TRUE(run_until(0x1680010, 30)) << trace();
    for (int i = 0; i < 20; ++i) step();
    EXPECT_EQ(motion_id(), 0x1680010u) << "no direction: the character keeps hanging at the step's end";
    // Up on the stick: the pull-up, then the climb's finish into the walk.
    ASSERT_TRUE(run_until(0x1680011, 30, 0, 0, 80)) << trace();
    EXPECT_EQ(mem.f32(character.model + 0x24), 0.5f);
    ASSERT_TRUE(run_until(0x1680026, 30)) << trace();
    EXPECT_EQ(mem.u32(character.task + 0x54), 0xCu);
    // The pull-up's animation carries the character onto the top.
    set_player(x(), 30.0f, 8.0f, player_yaw());
    ASSERT_TRUE(run_until(0x168003E, 30)) << trace();
    EXPECT_EQ(mem.u32(character.task + 0x54), 0x0101u);
    EXPECT_EQ(flags() & 0x0006, 0);
    // On over the top: the full stick runs.
    for (int i = 0; i < 20; ++i) step(0, 0, 0, 80);
    EXPECT_EQ(y(), 30.0f);
    EXPECT_GT(z(), 8.0f);
    EXPECT_EQ(states, (std::vector<uint32_t>{0x1680050, 0x168000D, 0x168000E, 0x168000F, 0x1680010, 0x1680011, 0x1680026,
                                             0x168003E, 0x1680040}))
        << trace();
}

TEST_F(GroundModesScenario, GettingDownToCrawlAndCrawlingOffAFrontEdgeFalls) {
    // The floor ends at x 10; 100 below it goes on.
    world->floor(0.0f, -100.0f, 10.0f, -100.0f, 100.0f);
    world->floor(-100.0f, 10.0f, 100.0f, -100.0f, 100.0f);
    movement.ground = [this](float) { return x() <= 10.0f ? 0.0f : -100.0f; };
    set_player(0.0f, 0.0f, 0.0f, 0x800);  // facing +x
    mem.write_u32(character.task + 0x30, 0x4);
    set_motion(0x1680041, 0);
    note();
    step(0x2000);  // Z at rest: room to get down
    ASSERT_EQ(motion_id(), 0x1680012u) << trace();
    EXPECT_EQ(flags() & 0x0100, 0x0100);
    EXPECT_EQ(mem.u32(character.task + 0x54), 0xF181u);
    ASSERT_TRUE(run_until(0x1680017, 60)) << trace();
    // Forward on the stick: crawl steps, the animation carrying the character
    // 0.5 a frame (the handler keeps the position across its model step).
    bool fell = false;
    for (int i = 0; i < 200 && !fell; ++i) {
        step(0, 0, 0, 80);
        if (motion_id() == 0x1680015) set_player(x() + 0.5f, y(), z(), player_yaw());
        fell = motion_id() == 0x1680032;
    }
    ASSERT_TRUE(fell) << trace();
    EXPECT_GT(x() + 4.0f, 10.0f) << "the front probe is past the edge";
    EXPECT_LE(x(), 10.0f);
    EXPECT_EQ(flags() & 0x0700, 0x0600) << "crawling ended, hanging and airborne bits";
    ASSERT_FALSE(neighbours->request_byte.calls().empty());
    EXPECT_EQ(neighbours->request_byte.calls().back().a0, 7u);
    ASSERT_TRUE(run_until(0x1680053, 60)) << trace();
    EXPECT_EQ(mem.u32(character.task + 0x54), 0x010Du);
    // The crawl-off motion has carried the character over the edge; the
    // movement pass takes it down to the floor below.
    set_player(11.0f, y(), z(), player_yaw());
    mem.write_u32(character.task + 0x30, 0);
    for (int i = 0; i < 80 && motion_id() == 0x1680053; ++i) step();
    EXPECT_EQ(y(), -100.0f);
    EXPECT_EQ(states, (std::vector<uint32_t>{0x1680041, 0x1680012, 0x1680013, 0x1680014, 0x1680017, 0x1680015, 0x1680017,
                                             0x1680015, 0x1680032, 0x1680033, 0x1680053, 0x1680052}))
        << trace();
}

TEST_F(GroundModesScenario, ASlideDownATiltedSlopeStopsOnFlatGround) {
    mem.write_f64(g::slope_accel_x, 0.5);
    mem.write_f64(g::slope_accel_z, 0.5);
    mem.write_f64(g::slope_flat_damping, 0.8);
    mem.write_f64(g::slope_stop_speed_sq, 0.05);
    mem.write_f64(g::slope_tilt_scale, 1.0);
    mem.write_f64(g::slope_tilt_divisor, 1.0);
    mem.write_f64(g::wall_bounce_factor, 1.0);
    // A slope of kind 24 falling toward +z (normal (0, 0.8, 0.6)) as steps of
    // 0.5 every 5, then flat ground.
    for (int k = 0; k < 6; ++k) {
        Quad& q = world->floor(-0.5f * static_cast<float>(k), -100.0f, 100.0f, 5.0f * static_cast<float>(k),
                               5.0f * static_cast<float>(k + 1), 24);
        q.normal[0] = 0.0f;
        q.normal[1] = 0.8f;
        q.normal[2] = 0.6f;
    }
    world->floor(-3.0f, -100.0f, 100.0f, 30.0f, 1000.0f);
    movement.ground = [](float zz) {
        return zz < 30.0f ? -0.5f * static_cast<float>(static_cast<int>(zz / 5.0f)) : -3.0f;
    };
    set_player(0.0f, 0.0f, 1.0f, 0x0400);
    mem.write_u32(character.task + 0x30, 0x4);
    set_motion(0x1680041, 0);
    note();
    step();
    ASSERT_EQ(motion_id(), 0x168002Bu) << "thrown onto the slope";
    EXPECT_EQ(mem.u8(g::rumble_patterns), 3);
    EXPECT_EQ(mem.u16(g::rumble_countdowns), 5);
    EXPECT_EQ(mem.u8(character.task + 0x3E), 175);
    ASSERT_TRUE(run_until(0x168002E, 30)) << trace();
    EXPECT_EQ(motion_flags() & 0x100, 0x100);
    float last_z = z();
    float top_speed = 0.0f;
    bool reached_flat = false;
    for (int i = 0; i < 300 && motion_id() == 0x168002E; ++i) {
        step();
        EXPECT_GE(z(), last_z) << i;
        last_z = z();
        top_speed = std::max(top_speed, velocity_z());
        EXPECT_EQ(velocity_x(), 0.0f);
        if (motion_id() == 0x168002E) {
            EXPECT_EQ(mem.u16(g::special_landing_yaw), 0) << "the heading follows the slope's normal";
            EXPECT_EQ(flags() & 0x0100, 0x0100);
        }
        reached_flat = reached_flat || z() >= 30.0f;
    }
    EXPECT_TRUE(reached_flat);
    EXPECT_GT(top_speed, 1.0f);
    ASSERT_EQ(motion_id(), 0x1680041u) << trace();
    EXPECT_GT(z(), 30.0f);
    EXPECT_EQ(y(), -3.0f);
    EXPECT_EQ(velocity_x(), 0.0f);
    EXPECT_EQ(velocity_z(), 0.0f);
    EXPECT_EQ(mem.u8(character.task + 0x3E), 5);
    EXPECT_EQ(mem.u32(character.task + 0x54), 0x0101u);
    step();
    EXPECT_EQ(motion_id(), 0x1680041u) << "flat ground of kind 1 does not start another slide";
    EXPECT_EQ(flags() & 0x0100, 0);
    EXPECT_EQ(states, (std::vector<uint32_t>{0x1680041, 0x168002B, 0x168002E, 0x1680041})) << trace();
}

}  // namespace

// The surface sequence run as the game runs it: the character-control handler
// hands the task to the effect module's sequence handler, which drives the
// press-and-sidle mode (phase 1, from the alignment on the map's marker) and
// the turn-away mode (phase 4) with its direction codes, and gets the task back.
//
// The effect module's handler (0x8037BE10) runs as written, over its ray
// heights of phase 1 in the module's data.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "section17_rig.h"
#include "velquora/game_globals.h"
#include "velquora/guest.h"
#include "velquora/section_011/game_state.h"
#include "velquora/section_006.h"
#include "velquora/section_017.h"

namespace {

using namespace section17_rig;
using namespace velquora::guest;
namespace g = velquora::globals;
namespace gs = velquora::section11::game_state;

constexpr uint32_t sequence_handler = 0x8037BE10;
constexpr uint32_t character_handler_address = 0x801E5010;
// The handler's three ray heights of phase 1 (its own data).
constexpr uint32_t ray_heights = 0x803898A8;
// Its marker list 0 and the point and heading it aligns the player on.
constexpr uint32_t marker_list_0 = 0x80388B1C, align_point = 0x8038A940, align_heading = 0x8038A94C;
constexpr double ray_height_1 = 10.0, ray_height_2 = 6.0, ray_height_3 = 14.0;

class SurfaceSequenceScenario : public Section17Test {
protected:
    void SetUp() override {
        Section17Test::SetUp();
        neighbours.reset();
        neighbours = std::make_unique<NeighbourStandIns>(false);
        mem.write_f64(ray_heights, ray_height_1);
        mem.write_f64(ray_heights + 8, ray_height_2);
        mem.write_f64(ray_heights + 16, ray_height_3);
        data = DataImage::game_like();
        data.write(mem);
        world->quads.clear();
        mem.write_f64(g::surface_leave_ray_height, 12.0);
        mem.write_f64(g::surface_entry_ray_height, 10.0);
        mem.write_f32(g::turn_away_step_rate, 1.0f);
        mem.write_u16(gs::address + gs::normal_part_mask, 0x0101);
        mem.write_u32(gs::address + 0xEFC, 0x0101);
        mem.write_u16(gs::address + gs::kept_view_heading, 0x800);
        mem.write_f32(gs::address + gs::surface_facing_x, 0.0f);
        mem.write_f32(gs::address + gs::surface_facing_z, -1.0f);
        animation->write_frame = true;
        set_player(10.0f, 0.0f, 20.0f, 0);
        mem.write_u32(character.task + 0x30, 0x4);
    }
    uint32_t handler_word() const { return mem.u32(character.task + 0x1C); }
    uint16_t flags() const { return mem.u16(gs::address + gs::control_flags); }
    std::vector<uint32_t> states;
    void step(int16_t sx = 0, int16_t sy = 0) {
        frame(0, 0, sx, sy);
        if (states.empty() || states.back() != motion_id()) states.push_back(motion_id());
    }
    // The field support module asks for the sequence: flag 0x40, the phase byte and the request word.
    void request_sequence(uint8_t phase) {
        mem.write_u8(gs::address + gs::surface_sequence_phase, phase);
        mem.write_u32(gs::address + gs::surface_sequence_request, 0x80500000);
        mem.write_u16(gs::address + gs::control_flags, flags() | 0x40);
    }
};

TEST_F(SurfaceSequenceScenario, EnterSidleBothWaysLeaveAndTheTaskIsHandedBack) {
    world->wall_z(24.0f, -100.0f, 100.0f, -10.0f, 40.0f, 10);
    set_motion(0x1680041, 0);
    request_sequence(13);
    step();
    ASSERT_EQ(handler_word(), sequence_handler) << "the main handler hands the task over";
    step();  // the first call: placed against the surface
    EXPECT_EQ(motion_id(), 0x168001Eu);
    EXPECT_EQ(mem.f32(character.player_record(mem) + 0xC), 24.0f - 5.0f);
    for (int i = 0; i < 20 && motion_id() != 0x168001F; ++i) step();
    ASSERT_EQ(motion_id(), 0x168001Fu);
    step(0, 80);  // forward: direction 1
    EXPECT_EQ(mem.u8(g::sidle_direction), 1);
    EXPECT_EQ(motion_flags() & 0x0103, 0x0100);
    step(0, -80);  // back, with nothing below: direction 2
    EXPECT_EQ(mem.u8(g::sidle_direction), 2);
    EXPECT_EQ(motion_flags() & 0x0103, 0x0102);
    step();  // released: paused
    EXPECT_EQ(mem.u8(g::sidle_direction), 0);
    EXPECT_EQ(motion_flags() & 0x0001, 0x0001);
    ASSERT_FALSE(neighbours->request_byte.calls().empty());
    EXPECT_EQ(neighbours->request_byte.calls().back().a0, 4u) << "held in the sidle";
    // Back over ground: direction 3, leaving through the kind-10 surface ahead.
    world->floor(-10.0f, -100.0f, 100.0f, -100.0f, 100.0f);
    step(0, -80);
    EXPECT_EQ(motion_id(), 0x168001Eu);
    EXPECT_EQ(mem.u16(character.model + 0x20), 29) << "to be played backwards from frame 29";
    EXPECT_EQ(motion_flags() & 0x2, 0x2);
    for (int i = 0; i < 40 && motion_id() != 0x1680041; ++i) step(0, -80);
    ASSERT_EQ(motion_id(), 0x1680041u);
    EXPECT_EQ(handler_word(), sequence_handler) << "not in the frame the sequence ended";
    EXPECT_EQ(flags() & 0x40, 0);
    EXPECT_EQ(mem.u32(gs::address + gs::surface_sequence_request), 0u);
    step();
    EXPECT_EQ(handler_word(), character_handler_address) << "the sequence handler gives the task back";
    EXPECT_EQ(states, (std::vector<uint32_t>{0x1680041, 0x168001E, 0x168001F, 0x168001E, 0x1680041}));
}

TEST_F(SurfaceSequenceScenario, TurnAwayLoopsMirroredUntilTheSurfaceSaysStop) {
    world->wall_z(24.0f, -100.0f, 100.0f, -10.0f, 40.0f, 12);
    world->floor(-1.0f, -100.0f, 100.0f, -100.0f, 100.0f);  // below the rays, which rise from the feet
    set_player(10.0f, 0.0f, 19.0f, 0x0400);
    set_motion(0x1680041, 0);
    request_sequence(42);
    step();
    ASSERT_EQ(handler_word(), sequence_handler);
    step();
    EXPECT_EQ(motion_id(), 0x1680018u);
    EXPECT_EQ(player_yaw(), 0) << "turned to the sequence's facing";
    for (int i = 0; i < 20 && motion_id() != 0x1680019; ++i) step();
    ASSERT_EQ(motion_id(), 0x1680019u);
    // On a surface of byte 12 the loop never leaves; each cycle mirrors it.
    std::vector<uint16_t> mirror;
    for (int i = 0; i < 40; ++i) {
        step();
        if (mem.u16(character.model + 0x20) == 0) mirror.push_back(motion_flags() & 0x10);
    }
    EXPECT_EQ(motion_id(), 0x1680019u);
    ASSERT_GE(mirror.size(), 2u);
    EXPECT_NE(mirror[0], mirror[1]);
    EXPECT_EQ(neighbours->request_byte.calls().back().a0, 14u);
    // Byte 18 in the loop: direction 3, the last motion, the end.
    world->quads[0].kind = 18;
    for (int i = 0; i < 40 && motion_id() != 0x1680041; ++i) step();
    ASSERT_EQ(motion_id(), 0x1680041u);
    EXPECT_EQ(handler_word(), character_handler_address) << "back in the same call";
    EXPECT_EQ(flags() & 0x40, 0);
    EXPECT_EQ(states, (std::vector<uint32_t>{0x1680041, 0x1680018, 0x1680019, 0x168001A, 0x1680041}));
}

TEST_F(SurfaceSequenceScenario, EnteringAlignsThePlayerOnTheMapsMarkerFirst) {
    world->wall_z(24.0f, -100.0f, 100.0f, -10.0f, 40.0f, 10);
    set_player(7.0f, 0.0f, 17.0f, 0x0100);
    set_motion(0x1680041, 0);
    // Marker list 0 (phase byte 10) holds this map's point on the wall; the facing (0, -1) gives heading 0.
    mem.write_u16(gs::address + 0x04, 12);
    mem.write_u32(marker_list_0, 0x0C000000);
    mem.write_f32(marker_list_0 + 4, 10.0f);
    mem.write_f32(marker_list_0 + 8, 24.0f);
    mem.write_u8(marker_list_0 + 12, 0xFF);
    request_sequence(10);
    step();
    ASSERT_EQ(handler_word(), sequence_handler);
    step();
    EXPECT_EQ(mem.u8(gs::address + gs::surface_sequence_phase), 12) << "entered: the ease follows";
    EXPECT_EQ(mem.u16(align_heading), 0u);
    EXPECT_EQ(mem.f32(align_point), 10.0f);
    EXPECT_EQ(mem.f32(align_point + 8), 24.0f);
    int frames = 0;
    while (mem.u8(gs::address + gs::surface_sequence_phase) == 12 && frames < 60) {
        step();
        ++frames;
    }
    ASSERT_EQ(mem.u8(gs::address + gs::surface_sequence_phase), 13) << "arrived within the overlay's distance";
    const uint32_t record = character.player_record(mem);
    EXPECT_EQ(player_yaw(), 0) << "the arrival sets the heading";
    // Three units back from the marker along the heading: (10, 21), a quarter of the gap a frame.
    EXPECT_NEAR(mem.f32(record + 4), 10.0f, 0.375f);
    EXPECT_NEAR(mem.f32(record + 0xC), 21.0f, 0.375f);
    EXPECT_GT(frames, 1);
    step();
    EXPECT_EQ(neighbours->request_byte.calls().back().a0, 3u) << "on surface 10 the hold is requested";
    EXPECT_EQ(handler_word(), sequence_handler);
}

}  // namespace

// The surface sequence run as the game runs it: the character-control handler
// hands the task to the effect module's sequence handler, which drives the
// press-and-sidle mode (phase 1) and the turn-away mode (phase 4) with its
// direction codes, and gets the task back.
//
// The effect module's handler (0x8037BE10) is not written yet; the stand-in
// below follows what that handler does, for the phases these runs use: the
// exit on a zero request word, phase 1 from byte 13 on (the rays ahead, the
// request codes and the direction by the stick), the release of phase 3, and
// phase 4 (the rays ahead, direction 3 on a surface of byte 18, and the stick
// against the character's yaw).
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
constexpr uint32_t press_mode = 0x801EBCC4;
constexpr uint32_t turn_mode = 0x801ED2D4;
constexpr uint32_t request_slot = 0x801BF1A0;
constexpr uint32_t part_points = 0x801C4A5C;
constexpr uint32_t reset_combatant_model = 0x801C89D8;
// The handler's three ray heights of phase 1 (its own data).
constexpr double ray_height_1 = 10.0, ray_height_2 = 6.0, ray_height_3 = 14.0;

uint32_t state_at(uint32_t offset) { return gs::address + offset; }

bool cast(uint8_t* rdram, zephr_context* ctx, float x0, float y0, float z0, float x1, float y1, float z1) {
    GuestFrame frame(ctx, 0x18);
    return call_guest(rdram, ctx, LOOKUP_FUNC(0x801C5A1C), x0, y0, z0, x1, y1, z1) != 0;
}
void request(uint8_t* rdram, zephr_context* ctx, uint32_t code) {
    GuestFrame frame(ctx, 0x18);
    call_guest(rdram, ctx, LOOKUP_FUNC(request_slot), code);
}
void set_part_mask(uint8_t* rdram, zephr_context* ctx, uint32_t task, uint32_t mask, bool update) {
    store_u32(rdram, task + 0x54, mask);
    if (!update) return;
    GuestFrame frame(ctx, 0x18);
    call_guest(rdram, ctx, LOOKUP_FUNC(part_points), task, 0u);
}
float sine(uint8_t* rdram, zephr_context* ctx, int32_t a) {
    GuestFrame frame(ctx, 0x18);
    return call_guest_f32(rdram, ctx, velquora::section_6::sin_13bit, a);
}
float cosine(uint8_t* rdram, zephr_context* ctx, int32_t a) {
    GuestFrame frame(ctx, 0x18);
    return call_guest_f32(rdram, ctx, velquora::section_6::cos_13bit, a);
}

void sequence_stand_in(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t task = arg_u32(ctx, 0), objects = arg_u32(ctx, 1);
    const uint32_t model = load_u32(rdram, task + 0x5C);
    const uint32_t pad = load_u32(rdram, task + 0x68);
    const float sx = static_cast<float>(-static_cast<double>(load_s16(rdram, pad + 6)) / 20.0);
    const float sy = static_cast<float>(static_cast<double>(load_s16(rdram, pad + 8)) / 20.0);
    const uint32_t record = load_u32(rdram, load_u32(rdram, state_at(gs::player_object)) + 0x2C);
    const float x = load_f32(rdram, record + 4), y = load_f32(rdram, record + 8), z = load_f32(rdram, record + 0xC);
    const int32_t yaw = load_u16(rdram, record + 0x12);
    int32_t stick_angle;
    {
        GuestFrame frame(ctx, 0x18);
        stick_angle = call_guest(rdram, ctx, velquora::section_6::atan2_13bit, sx, sy);
    }
    const int32_t world = ((10240 - load_u16(rdram, state_at(gs::kept_view_heading))) & 0x1FFF) + stick_angle;
    const int32_t relative = (world - yaw) & 0x1FFF;
    store_u8(rdram, state_at(0x230), 0);
    uint32_t direction = 0;
    const uint16_t flags = load_u16(rdram, state_at(gs::control_flags));
    if (load_u32(rdram, state_at(gs::surface_sequence_request)) == 0) {
        store_u8(rdram, state_at(gs::surface_sequence_phase), 0);
        store_u16(rdram, model + 0x18, 0);
        store_u16(rdram, state_at(gs::control_flags), flags & ~0x40);
        GuestFrame frame(ctx, 0x18);
        call_guest(rdram, ctx, velquora::section_6::set_task_handler, task, character_handler_address);
        return;
    }
    const uint8_t phase_byte = load_u8(rdram, state_at(gs::surface_sequence_phase));
    if (phase_byte >= 50) return;
    const float s = sine(rdram, ctx, yaw), c = cosine(rdram, ctx, yaw);
    const uint32_t animation = load_u32(rdram, model + 0x1C);
    const auto kind = [&] { return load_u8(rdram, state_at(gs::cast_surface_type)); };
    switch (phase_byte / 10) {
        case 1: {
            const auto ahead = [&](double h) {
                const float fy = static_cast<float>(static_cast<double>(y) + h);
                return cast(rdram, ctx, x, fy, z, static_cast<float>(double{x} + 10.0 * double{s}), fy,
                            static_cast<float>(double{z} + 10.0 * double{c}));
            };
            const auto take_hold = [&](uint32_t mask) {
                set_part_mask(rdram, ctx, task, mask, true);
                request(rdram, ctx, animation == 0x168001F ? 4 : 3);
            };
            if (!ahead(ray_height_1)) {
                set_part_mask(rdram, ctx, task, 0, false);
                direction = 3;
            } else {
                switch (kind()) {
                    case 3:
                        ahead(ray_height_2);
                        if (kind() != 3) direction = 3;
                        else if (sy <= 1.0f) take_hold(0);
                        else if (ahead(ray_height_3), kind() == 3) take_hold(0);
                        else direction = 3;
                        break;
                    case 4:
                        set_part_mask(rdram, ctx, task, 0, true);
                        request(rdram, ctx, 2);
                        break;
                    case 10:
                        take_hold(1);
                        if (sy < -1.0f && cast(rdram, ctx, x, y, z, x, y - 50.0f, z)) direction = 3;
                        break;
                    default:
                        set_part_mask(rdram, ctx, task, 0, false);
                        direction = 3;
                        break;
                }
            }
            if (direction != 3) direction = sy > 1.0f ? 1 : sy < -1.0f ? 2 : 0;
            GuestFrame frame(ctx, 0x18);
            call_guest(rdram, ctx, LOOKUP_FUNC(press_mode), task, objects, model, direction);
            return;
        }
        case 3: {
            store_u16(rdram, model + 0x18, 0);
            store_u16(rdram, state_at(gs::control_flags), flags & ~0x40);
            for (uint32_t k = 0; k < 3; ++k) store_f32(rdram, task + 0x40 + 4 * k, 0.0f);
            store_u32(rdram, task + 0x2C, load_u32(rdram, task + 0x2C) | 0x80);
            set_part_mask(rdram, ctx, task, load_u32(rdram, state_at(0xEFC)), true);
            store_u8(rdram, state_at(gs::surface_sequence_phase), 0);
            GuestFrame frame(ctx, 0x18);
            call_guest(rdram, ctx, velquora::section_6::set_task_handler, task, character_handler_address);
            return;
        }
        case 4: {
            if (cast(rdram, ctx, x - 2.0f * s, y, z - 2.0f * c, x + 6.0f * s, y + 8.0f, z + 6.0f * c)) {
                switch (kind()) {
                    case 11:
                    case 12:
                        set_part_mask(rdram, ctx, task, 0, true);
                        request(rdram, ctx, 14);
                        break;
                    case 18:
                        set_part_mask(rdram, ctx, task, 0, false);
                        if (animation == 0x1680030) {
                            if (cast(rdram, ctx, x - 2.0f * s, y, z - 2.0f * c, x + s, y + 8.0f, z + c) && kind() == 18)
                                direction = 3;
                        } else if (animation == 0x1680019) {
                            direction = 3;
                        }
                        break;
                    default: {
                        {
                            GuestFrame frame(ctx, 0x18);
                            call_guest(rdram, ctx, LOOKUP_FUNC(reset_combatant_model));
                        }
                        store_u8(rdram, state_at(gs::surface_sequence_phase), 0);
                        store_u32(rdram, state_at(gs::surface_sequence_request), 0);
                        request(rdram, ctx, 1);
                        return;
                    }
                }
            }
            if (direction != 3 && sx * sx + sy * sy > 1.0f) {
                if (relative < 0x400) direction = 1;
                else if (relative < 0xC00) direction = 0;
                else if (relative < 0x1400) direction = 2;
                else if (relative < 0x1C00) direction = 0;
                else direction = 1;
            }
            GuestFrame frame(ctx, 0x18);
            call_guest(rdram, ctx, LOOKUP_FUNC(turn_mode), task, objects, model, direction);
            return;
        }
        default: return;
    }
}

class SurfaceSequenceScenario : public Section17Test {
protected:
    void SetUp() override {
        Section17Test::SetUp();
        neighbours.reset();
        neighbours = std::make_unique<NeighbourStandIns>(false);
        testbench::register_section_fake({153, sequence_handler}, sequence_stand_in);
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

}  // namespace

// Climbing: the test of whether the character stands before something it can
// climb onto (nothing at head height, a climbable surface at its feet), the
// start of the climb by the surface's kind, and the climb's states: the pull
// toward the wall point, the pull-up, and the endings in the walk, the crawl or
// a fall.
#include "character_access.h"
#include "player_mode_call.h"
#include "velquora/game_globals.h"

using namespace velquora::guest;

namespace {

namespace g = velquora::globals;
namespace gs = velquora::section11::game_state;
namespace s6 = velquora::section_6;
namespace s14 = velquora::section_14;
namespace s17 = velquora::section_17;
namespace block = velquora::section17::motion_block;
namespace task_field = velquora::section17::character_task;
namespace player = velquora::section17::player_record;
using namespace velquora::section17::access;

constexpr uint32_t state = gs::address;

// Adds no fields of its own, so climb_mode can build it straight from the call record; the same
// ray and motion start then serve both the test and the later states.
struct Climb : PlayerModeCall {
    bool foot_ray() const {
        // The ray is level, one unit above the character's y and five units long in the facing
        // direction. With sine 1 and cosine 0 it runs from x to x + 5 at an unchanged z.
        const float sx = yaw_sin(), cz = yaw_cos();
        return ground_cast(rdram, ctx, x(), y() + 1.0f, z(), x() + 5.0f * sx, y() + 1.0f, z() + 5.0f * cz);
    }
    // Frame 0, flags 0, the rate kept, handed to the parts.
    void begin(uint32_t motion) const {
        store_u32(rdram, model + block::motion_id, motion);
        store_u16(rdram, model + block::frame, 0);
        store_u16(rdram, model + block::flags, 0);
        hand_motion_to_parts(rdram, ctx, objects, model);
    }
};

// Drops bits 0x2 and 0x4 and leaves the other movement flags as they were.
void clear_climb_flags(uint8_t* rdram) { store_movement_flags(rdram, movement_flags(rdram) & ~0x6u); }

// The climb's common end: the normal part mask back.
void finish(const Climb& m) {
    // Gives back the two work bits, 0x40 and 0x20, that climb_test cleared at the start.
    set_work_bits(m.rdram, m.task, 0x60);
    set_player_part_mask(m.rdram, m.ctx, normal_part_mask(m.rdram));
    clear_climb_flags(m.rdram);
}

int32_t climb_test(const Climb& m) {
    const float s = m.yaw_sin(), c = m.yaw_cos();
    const float head = m.y() + 28.0f;
    // Eight units ahead at 28 above y must be free; a hit here means the wall goes on past head
    // height. This cast has to come before the foot ray, because the kind, normal and hit point
    // read below belong to the latest hit.
    if (ground_cast(m.rdram, m.ctx, m.x(), head, m.z(), m.x() + 8.0f * s, head, m.z() + 8.0f * c)) return 0;
    if (!m.foot_ray()) return 0;
    const uint8_t kind = m.hit_kind();
    if (kind != 14 && kind != 15 && kind != 16 && kind != 34) return 0;
    const float nx = load_f32(m.rdram, state + gs::cast_hit_normal);
    const float nz = load_f32(m.rdram, state + gs::cast_hit_normal + 8);
    const int32_t heading = atan2_13bit(m.rdram, m.ctx, -nz, nx);
    // Angles have 0x2000 steps to the turn, so adding 0x1800 and masking turns the heading back by
    // a quarter: 0x0900 becomes 0x2100, then 0x0100. The mask also wraps a negative heading into
    // range.
    store_u16(m.rdram, g::ledge_wall_angle, static_cast<uint16_t>((heading + 0x1800) & 0x1FFF));
    m.stop();
    uint32_t id;
    if (kind == 14) {
        id = 0x1680023;
        set_player_part_mask(m.rdram, m.ctx, 0xE);
        // Kind 14 has no pull toward the wall, so the character is placed at once, three units
        // short of the hit: with s = 1 and a hit at x = 100 it stands at 97.
        store_f32(m.rdram, m.record + player::x, m.hit_x() - 3.0f * s);
        store_f32(m.rdram, m.record + player::z, m.hit_z() - 3.0f * c);
    } else {
        // Kinds 16 and 34 share motion 0x1680025, which is why pull_up has to cast again to tell
        // them apart.
        id = kind == 15 ? 0x1680024 : 0x1680025;
        set_player_part_mask(m.rdram, m.ctx, kind == 34 ? 0u : 0xCu);
        store_f32(m.rdram, g::ledge_wall_x, m.hit_x());
        store_f32(m.rdram, g::ledge_wall_z, m.hit_z());
    }
    m.begin(id);
    clear_work_bits(m.rdram, m.task, 0x40 | 0x20);
    m.stop();
    return 1;
}

void pull_up(const Climb& m) {
    set_work_bits(m.rdram, m.task, 0x80);
    // While the model result is zero the motion is still running, and each call moves the
    // character another step toward the stored wall point and angle.
    if (m.result == 0) {
        GuestFrame frame(m.ctx, 0x18);
        call_guest(m.rdram, m.ctx, s17::step_toward_spot_and_heading, load_f32(m.rdram, g::ledge_wall_x),
                   load_f32(m.rdram, g::ledge_wall_y), load_f32(m.rdram, g::ledge_wall_z), 1.0f,
                   static_cast<uint32_t>(load_u16(m.rdram, g::ledge_wall_angle)));
        return;
    }
    set_work_bits(m.rdram, m.task, 0x20);
    m.foot_ray();  // the kind of the last hit counts, whether this ray hit or not
    if (m.hit_kind() == 34) {
        set_overlay14_request_byte(m.rdram, m.ctx, 6);
        store_movement_flags(m.rdram, movement_flags(m.rdram) | 0x100);
        m.begin(0x1680031);
    } else {
        // Only this branch lowers y, and only after the foot ray was cast from the old height. The
        // subtraction is done in double and rounded to float once.
        store_f32(m.rdram, m.record + player::y,
                  static_cast<float>(static_cast<double>(m.y()) - data_f64(m.rdram, g::climb_drop_height)));
        m.begin(0x1680026);
    }
}

void onto_kind_34(const Climb& m) {
    set_work_bits(m.rdram, m.task, 0x80);
    if (m.result == 0) return;
    // pull_up began this motion with flags 0, so bit 0x2 is found here only if it was set while
    // the motion ran; it picks between the two endings.
    if ((load_u16(m.rdram, m.model + block::flags) & 0x2) == 0) {
        start_motion(m.rdram, m.ctx, m.objects, m.model, 0x1680017, 0, 0, 1.0f);
        store_u32(m.rdram, m.task + task_field::part_mask, 0xF181);
        {
            GuestFrame frame(m.ctx, 0x18);
            call_guest(m.rdram, m.ctx, LOOKUP_FUNC(s14::update_task_part_points_address), m.task, 0u);
        }
        // Only 0x40 is needed, as pull_up has already set 0x20 again.
        set_work_bits(m.rdram, m.task, 0x40);
        clear_climb_flags(m.rdram);
        set_horizontal_velocity(m.rdram, m.task, 0.0f, 0.0f);
    } else {
        set_work_bits(m.rdram, m.task, 0x60);
        clear_work_bits(m.rdram, m.task, 0x80);
        m.stop();
        start_motion(m.rdram, m.ctx, m.objects, m.model, 0x1680053, 0, 0, 1.0f);
        // Clears 0x100, which pull_up set for kind 34, together with 0x400.
        store_movement_flags(m.rdram, movement_flags(m.rdram) & 0xFAFF);
        set_player_part_mask(m.rdram, m.ctx, normal_part_mask(m.rdram) | 0xCu);
    }
}

}  // namespace

// climb_mode(task, objects, model, model result) -> 1 when a climb state ran or a climb started
ZEPHR_FUNC void func_801ED72C_59E72C(uint8_t* rdram, zephr_context* ctx) {
    const auto call = player_mode_call(rdram, ctx);
    if (!call) return return_s32(ctx, 0);
    const Climb m{*call};
    const uint32_t task = m.task, model = m.model;
    // The current motion id is the climb's whole state: a running climb goes to its own case, and
    // the test for a new one is made only under other motions.
    switch (m.id()) {
        case 0x1680024:
        case 0x1680025: pull_up(m); break;
        case 0x1680023:
            set_work_bits(rdram, task, 0x80);
            if (m.result != 0) {
                blend_into(rdram, ctx, m.objects, model, velquora::section17::data_address(g::idle_animation), 10);
                finish(m);
            }
            break;
        case 0x1680026:
            set_work_bits(rdram, task, 0x80);
            if (m.result != 0) {
                start_motion(rdram, ctx, m.objects, model, 0x168003E, 29, 0, 1.0f);
                finish(m);
            }
            break;
        case 0x1680031: onto_kind_34(m); break;
        default: return return_s32(ctx, climb_test(m));
    }
    return_s32(ctx, 1);
}

// Hanging on a ledge: the character is pulled into its hang spot off the wall
// the catch recorded, steps sideways along the ledge, pulls itself up when
// there is room above, or lets go and falls. The side byte of the field camera
// follows the step direction.
#include "character_access.h"
#include "player_mode_call.h"
#include "velquora/game_globals.h"

using namespace velquora::guest;

namespace {

namespace g = velquora::globals;
namespace block = velquora::section17::motion_block;
namespace player = velquora::section17::player_record;
namespace s17 = velquora::section_17;
using namespace velquora::section17::access;

constexpr uint16_t step_direction_1 = 0x10;  // +0x22 while stepping in direction 1
constexpr uint16_t flag_pull_up_allowed = 0x2;
constexpr uint16_t flag_sideways = 0x4;
constexpr uint16_t flag_hanging_clear = 0x8;
constexpr uint16_t flag_pull_up_to_crawl = 0x100;

struct Hang : PlayerModeCall {
    uint32_t direction;

    bool sideways() const { return (movement_flags(rdram) & flag_sideways) != 0; }
    void side(uint8_t value) const { store_u8(rdram, g::field_camera_side, value); }
    void start(uint32_t state, uint16_t flags) const {
        store_u32(rdram, model + block::motion_id, state);
        store_u16(rdram, model + block::frame, 0);
        store_u16(rdram, model + block::flags, flags);
    }
    void hand() const { hand_motion_to_parts(rdram, ctx, objects, model); }
};

// Back into the fall, 3.5 off the wall.
void let_go(const Hang& h) {
    const float s = h.yaw_sin(), c = h.yaw_cos();
    start_motion(h.rdram, h.ctx, h.objects, h.model, 0x1680050, 0, 0);
    set_work_bits(h.rdram, h.task, 0x40);
    set_player_part_mask(h.rdram, h.ctx, normal_part_mask(h.rdram) | 0xCu);
    store_movement_flags(h.rdram, (movement_flags(h.rdram) & 0xFEF9) | 0x200);
    store_f32(h.rdram, h.record + player::x, h.x() - 3.5f * s);
    store_f32(h.rdram, h.record + player::z, h.z() - 3.5f * c);
}

// Direction 4: the side byte cleared, camera mode 11 with sideways steps, and the fall.
void let_go_by_direction(const Hang& h) {
    h.side(0);
    if (h.sideways()) set_overlay14_request_byte(h.rdram, h.ctx, 11);
    let_go(h);
}

// Room above (a forward cast of 7 at height 28 meets nothing) and pulling up allowed: the pull-up at rate 0.5.
void pull_up_test(const Hang& h) {
    const float s = h.yaw_sin(), c = h.yaw_cos();
    const float y = h.y() + 28.0f;
    if (ground_cast(h.rdram, h.ctx, h.x(), y, h.z(), h.x() + 7.0f * s, y, h.z() + 7.0f * c)) return;
    if ((movement_flags(h.rdram) & flag_pull_up_allowed) == 0) return;
    h.side(0);
    start_motion(h.rdram, h.ctx, h.objects, h.model, 0x1680011, 0, 0, 0.5f);
}

// Directions 1 and 2 start a step (with sideways steps); true when handled as a step direction.
bool step_start(const Hang& h) {
    if (h.direction != 1 && h.direction != 2) return false;
    if (h.sideways()) {
        h.side(static_cast<uint8_t>(h.direction));
        h.start(0x168000E, h.direction == 1 ? step_direction_1 : 0);
    }
    return true;
}

void hanging(const Hang& h) {
    store_movement_flags(h.rdram, movement_flags(h.rdram) & ~flag_hanging_clear);
    set_work_bits(h.rdram, h.task, 0x80);
    if (h.result == 0) {
        // Pulled into the hang spot 2.0 off the wall, facing it; no direction read.
        GuestFrame frame(h.ctx, 0x18);
        call_guest(h.rdram, h.ctx, s17::approach_spot_and_heading, load_f32(h.rdram, g::ledge_wall_x),
                   load_f32(h.rdram, g::ledge_wall_y), load_f32(h.rdram, g::ledge_wall_z), 2.0f,
                   static_cast<uint32_t>(load_u16(h.rdram, g::ledge_wall_angle)));
        return;
    }
    store_u16(h.rdram, h.record + player::yaw, load_u16(h.rdram, g::ledge_wall_angle));
    if (!step_start(h)) {
        if (h.direction == 3) {
            pull_up_test(h);
        } else if (h.direction == 4) {
            let_go_by_direction(h);
            return;
        } else {
            h.side(0);
        }
    }
    h.hand();
}

void step_begins(const Hang& h) {
    set_player_part_mask(h.rdram, h.ctx, 0xD);
    if (h.result == 0) return;
    store_u32(h.rdram, h.model + block::motion_id, 0x168000F);
    store_u16(h.rdram, h.model + block::frame, 0);
    h.hand();
}

void stepping(const Hang& h) {
    const float s = h.yaw_sin(), c = h.yaw_cos();
    const float fx = h.x() + 5.0f * s, fz = h.z() + 5.0f * c;
    if (!ground_cast(h.rdram, h.ctx, fx, h.y() + 22.0f, fz, fx, h.y() + 16.0f, fz)) {
        // The ledge ends: the fall, whatever the model result.
        if (h.sideways()) set_overlay14_request_byte(h.rdram, h.ctx, 11);
        let_go(h);
        return;
    }
    if (h.result == 0) return;
    const bool toward_1 = (h.flags() & step_direction_1) != 0;
    if (h.sideways() && (h.direction == 1 || h.direction == 2)) {
        const bool same = (h.direction == 1) == toward_1;
        if (same) {
            h.start(0x168000F, h.direction == 1 ? step_direction_1 : 0);
        } else {
            // A reversal ends the step; the flags stay.
            h.side(0);
            store_u32(h.rdram, h.model + block::motion_id, 0x1680010);
            store_u16(h.rdram, h.model + block::frame, 0);
        }
    } else if (h.sideways() || (h.direction != 1 && h.direction != 2)) {
        h.side(0);
        h.start(0x1680010, 0);
    } else {
        // Directions 1 and 2 without sideways steps change nothing.
        return;
    }
    h.hand();
}

void step_ends(const Hang& h) {
    if (h.result == 0) return;
    if (!step_start(h)) {
        if (h.direction == 4) {
            let_go_by_direction(h);
            return;
        }
        if (h.direction == 3) pull_up_test(h);
        else h.side(0);
    }
    h.hand();
}

void pulling_up(const Hang& h) {
    if (h.result == 0) return;
    if ((movement_flags(h.rdram) & flag_pull_up_to_crawl) == 0) {
        start_motion(h.rdram, h.ctx, h.objects, h.model, 0x1680026, 0, 0, 1.0f);
    } else {
        set_overlay14_request_byte(h.rdram, h.ctx, 6);
        start_motion(h.rdram, h.ctx, h.objects, h.model, 0x1680031, 0, 0, 1.0f);
    }
    set_player_part_mask(h.rdram, h.ctx, 0xC);
}

}  // namespace

// update_ledge_hang_states(task, objects, model, model result, direction)
ZEPHR_FUNC void func_801EACA4_59BCA4(uint8_t* rdram, zephr_context* ctx) {
    const auto call = player_mode_call(rdram, ctx);
    if (!call) return;
    const Hang h{*call, arg_word(rdram, ctx, 4) & 0xFF};
    switch (h.id()) {
        case 0x168000D: return hanging(h);
        case 0x168000E: return step_begins(h);
        case 0x168000F: return stepping(h);
        case 0x1680010: return step_ends(h);
        case 0x1680011: return pulling_up(h);
        default: return;  // any other state: nothing
    }
}

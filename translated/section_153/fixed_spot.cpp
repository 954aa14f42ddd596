// The fixed-spot sequence: a watcher that raises bit 0x4000 once the player
// stands near one spot of the map in one of two motions, and the three states
// of the player's task that character control installs then: the fixed
// camera move, the placement of the player and the hold of the pose.
#include "placed_object.h"
#include "velquora/section_014.h"
#include "velquora/section_017.h"

using namespace velquora::section153;
using namespace velquora::section153::placed;

namespace {

namespace s14 = velquora::section_14;
namespace s17 = velquora::section_17;

constexpr uint32_t motion_flags = 0xEF0;  // u16 of game_state
constexpr uint16_t spot_requested = 0x4000;
constexpr uint32_t spot_y = 0x803898E4, camera_eye = 0x803898E8, camera_target = 0x803898F4, placed_y = 0x80389900;
constexpr uint32_t camera_tag = 0x80389854;
constexpr uint32_t place_state = 0x8037D1DC, hold_state = 0x8037D320;
constexpr uint32_t overlay14_entry = 0x801BF1A0;
constexpr uint32_t standing_turn = 0x01680015, standing_guard = 0x01680017;
constexpr uint16_t held_yaw = 30;
constexpr uint32_t held_part_mask = 385;

uint32_t camera_record(const uint8_t* rdram) { return record_of(rdram, load_u32(rdram, gs::address + 0xE8)); }
void camera_speed_one(uint8_t* rdram) {
    const uint32_t camera = camera_record(rdram);
    if (!missing(camera)) store_f32(rdram, camera + 0x24, 1.0f);
}
void hold_yaw(uint8_t* rdram) {
    const uint32_t p = player_object_record(rdram);
    if (!missing(p)) store_u16(rdram, p + record::yaw, held_yaw);
}

}  // namespace

// spot_watch(task): once the player is within 5.0 of the spot, bit 0x4000, request 0 and the watcher's end
ZEPHR_FUNC void func_8037CFE8_7EF548(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t own = arg_u32(ctx, 0);
    const uint32_t combatant = load_u32(rdram, gs::address + 0xDC);
    if (missing(combatant) || missing(load_u32(rdram, combatant + task_rec::first_object))) return;
    if (load_u8(rdram, gs::address + 0xF5) == 0) return;
    const uint32_t model = model_of(rdram, combatant);
    if (missing(model)) return;
    const uint32_t id = load_u32(rdram, model + 0x1C);
    if (id != standing_turn && id != standing_guard) return;
    const uint32_t p = player_object_record(rdram);
    if (missing(p)) return;
    const Point at = load_point(rdram, p + record::position);
    const float dx = at.x - 37.0f, dy = at.y - module_f32(rdram, spot_y), dz = at.z - 308.0f;
    float d = 0.0f;
    {
        GuestFrame frame(ctx, 0x18);
        d = call_guest_f32(rdram, ctx, s6::sqrtf, dx * dx + dy * dy + dz * dz);
    }
    if (!(static_cast<double>(d) < 5.0)) return;
    store_u16(rdram, gs::address + motion_flags, static_cast<uint16_t>(load_u16(rdram, gs::address + motion_flags) | spot_requested));
    // The slot's request routine, only while the field support overlay is the module there.
    if (zephr_func_t* request = velquora::function_of_loaded_section(14, overlay14_entry)) {
        GuestFrame frame(ctx, 0x18);
        call_guest(rdram, ctx, request, 0u);
    }
    destroy_task(rdram, ctx, own);
}

// spot_camera_move(task): the fixed camera goal until the camera arrives, then sound 8 and the placement
ZEPHR_FUNC void func_8037D0F8_7EF658(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t task = arg_u32(ctx, 0);
    const Point eye = load_point(rdram, module_address(camera_eye)), target = load_point(rdram, module_address(camera_target));
    int32_t arrived = 0;
    {
        GuestFrame frame(ctx, 0x48);
        arrived = call_guest(rdram, ctx, s11::set_camera_goal, module_address(camera_tag), 540u, task, 0u, 1u, 1.0f, eye.x,
                             eye.y, eye.z, 1.0f, target.x, target.y, target.z, 0.0f, 35.0f, -1, -1);
    }
    if (arrived != 0) return;
    {
        GuestFrame frame(ctx, 0x18);
        call_guest(rdram, ctx, s6::play_sound, 8u);
    }
    {
        GuestFrame frame(ctx, 0x18);
        call_guest(rdram, ctx, LOOKUP_FUNC(s17::clear_overlay17_flag_36644_address));
    }
    set_task_handler(rdram, ctx, task, place_state);
}

// spot_place_player(task, objects): the player on the spot, facing yaw 30, in motion 0x1680015
ZEPHR_FUNC void func_8037D1DC_7EF73C(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t task = arg_u32(ctx, 0), objects = arg_u32(ctx, 1), model = model_of(rdram, task);
    store_u32(rdram, task + work_flags, load_u32(rdram, task + work_flags) | 0xE0);
    const uint32_t p = player_object_record(rdram);
    if (!missing(p)) {
        store_f32(rdram, p + record::position, 34.0f);
        store_f32(rdram, p + record::position + 4, module_f32(rdram, placed_y));
        store_f32(rdram, p + record::position + 8, 308.0f);
    }
    const uint32_t combatant = load_u32(rdram, gs::address + 0xDC);
    if (!missing(combatant))
        for (uint32_t offset : {0x48u, 0x44u, 0x40u}) store_f32(rdram, combatant + offset, 0.0f);
    store_u32(rdram, model + 0x1C, standing_turn);
    store_u16(rdram, model + 0x20, 0);
    store_u16(rdram, model + 0x22, 0);
    store_f32(rdram, model + 0x24, 1.0f);
    {
        GuestFrame frame(ctx, 0x18);
        call_guest(rdram, ctx, s11::set_objects_vec5c_all, objects, standing_turn, load_u32(rdram, model + 0x20), 1.0f);
    }
    store_u16(rdram, gs::address + motion_flags, static_cast<uint16_t>(load_u16(rdram, gs::address + motion_flags) & ~0x0100u));
    hold_yaw(rdram);
    store_u32(rdram, task + 0x54, held_part_mask);
    {
        GuestFrame frame(ctx, 0x18);
        call_guest(rdram, ctx, s14::update_task_part_points, task, 0u);
    }
    {
        GuestFrame frame(ctx, 0x18);
        call_guest(rdram, ctx, s6::animate_model, objects, model);
    }
    camera_speed_one(rdram);
    set_task_handler(rdram, ctx, task, hold_state);
}

// spot_hold(task, objects): the pose kept, every frame handed to the overlay's crawl movement
ZEPHR_FUNC void func_8037D320_7EF880(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t task = arg_u32(ctx, 0), objects = arg_u32(ctx, 1), model = model_of(rdram, task);
    camera_speed_one(rdram);
    hold_yaw(rdram);
    uint32_t r = 0;
    {
        GuestFrame frame(ctx, 0x18);
        r = static_cast<uint32_t>(call_guest(rdram, ctx, s6::animate_model, objects, model)) & 0xFFFF;
    }
    GuestFrame frame(ctx, 0x18);
    call_guest(rdram, ctx, LOOKUP_FUNC(s17::update_crawl_states_address), task, objects, model, r, 1u);
}

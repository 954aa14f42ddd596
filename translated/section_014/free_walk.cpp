// The free-walk actor and the task mover tool, both on controller 0. The
// actor puts the player at the request's start point and lets the stick walk
// it over the ground at a fixed pace relative to the camera heading; two
// surface types send it back to the start and mark the task hit. The tool
// picks a child of a task with the D-pad, turns and moves its object with the
// D-pad and the C buttons, and prints the object's yaw and position.
#include "field_calls.h"
#include "velquora/kernel/controller_records.h"
#include "zephr/convert.h"

using namespace velquora::guest;
using namespace velquora::section14::calls;

namespace {

namespace pad = velquora::kernel::controller_state;
namespace gobj = velquora::kernel::game_object;
using velquora::section14::field_data_address;

constexpr uint32_t free_walk_actor_setup_handler = 0x801DAC84;
constexpr uint32_t free_walk_actor_place_handler = 0x801DAE70;
constexpr uint32_t free_walk_actor_handler = 0x801DAEE8;
constexpr uint32_t actor_type = 41;
constexpr uint32_t task_selector = 0x258F0;                  // BSS u8
constexpr uint32_t formats[3] = {0x24960, 0x2496C, 0x24978};  // one integer each

// game_state fields.
constexpr uint32_t start_yaw = 0x32;          // s16
constexpr uint32_t tool_parent = 0x50;        // u32
constexpr uint32_t actor_counter = 0x104;     // u16
constexpr uint32_t start_point = 0x198;       // f32 x, y, z
constexpr uint32_t stick_deflected = 0x230;   // u8
constexpr uint32_t camera_heading = 0x232;    // u16
constexpr uint32_t hit_surface = 0x35A;       // u8
constexpr uint32_t hit_point = 0x374;         // f32 x, y, z
constexpr uint32_t hit_task = 0x38C;          // u32
constexpr uint32_t creation_number = 0x35;    // task u8
constexpr uint32_t hit_mark = 0x90;           // task u8

// The player's kind record: position +0x04.., yaw +0x12.
constexpr uint32_t px = 0x04, py = 0x08, pz = 0x0C, pyaw = 0x12;

// The parts' per-part value and flags: a value or a section-data float, and the flags before bit 2.
struct PartSetting {
    float value;
    uint32_t from_data;  // 0: `value`
    uint16_t flags;
};
constexpr PartSetting part_settings[17] = {
    {50.0f, 0, 16},      {0, 0x249DC, 816}, {0, 0x249E0, 816}, {0, 0x249E4, 816}, {9.5f, 0, 816},
    {0, 0x249E8, 800},   {0, 0x24984, 800}, {0, 0x24988, 816}, {0, 0x249E8, 800}, {0, 0x24984, 800},
    {0, 0x24988, 816},   {0, 0x2498C, 800}, {0, 0x24990, 800}, {0, 0x24994, 816}, {0, 0x2498C, 800},
    {0, 0x24990, 800},   {0, 0x24994, 816},
};
constexpr uint16_t part_flag = 0x0002;

uint32_t player_record(const uint8_t* rdram) { return kind_record(rdram, state_word(rdram, velquora::section14::action::player_object)); }
void copy_point(uint8_t* rdram, uint32_t to, uint32_t from) {
    for (uint32_t k = 0; k < 3; ++k) store_u32(rdram, to + 4 * k, load_u32(rdram, from + 4 * k));
}
bool segment_hits(uint8_t* rdram, zephr_context* ctx, float x0, float y0, float z0, float x1, float y1, float z1) {
    GuestFrame frame(ctx, 0x20);
    return call_guest(rdram, ctx, s11::raycast_nearest_any_surface, x0, y0, z0, x1, y1, z1) != 0;
}
void back_to_start(uint8_t* rdram, uint32_t p) {
    copy_point(rdram, p + px, game_state + start_point);
    store_u16(rdram, p + pyaw, load_u16(rdram, game_state + start_yaw));
}

}  // namespace

// create_free_walk_actor(task): the task becomes an actor of type 41 whose set-up is the free-walk set-up.
ZEPHR_FUNC void func_801DAC30_58C6C0(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t task = arg_u32(ctx, 0);
    const uint16_t counter = state_u16(rdram, actor_counter);
    if (!missing(task)) store_u8(rdram, task + creation_number, static_cast<uint8_t>(counter));
    set_state_u16(rdram, actor_counter, counter + 1u);
    GuestFrame frame(ctx, 0x18);
    call_guest(rdram, ctx, s11::create_actor_task_default, task, actor_type, 0u, 0u, s14_address(free_walk_actor_setup_handler));
}

// free_walk_actor_setup_handler(task, parts): each part's value and flags, then the place handler.
ZEPHR_FUNC void func_801DAC84_58C714(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t task = arg_u32(ctx, 0), parts = arg_u32(ctx, 1);
    const uint32_t model = missing(task) ? 0 : model_record(rdram, task);
    const uint32_t count = missing(model) ? 0 : load_u16(rdram, model + 0x0C);
    for (uint32_t i = 0; i < count; ++i) {
        const uint32_t r = kind_record(rdram, load_u32(rdram, parts + 4 * i));
        if (missing(r)) continue;
        if (i < 17) {
            const PartSetting& s = part_settings[i];
            store_f32(rdram, r + 0x70, s.from_data != 0 ? load_f32(rdram, field_data_address(s.from_data)) : s.value);
            store_u16(rdram, r + 0x6C, s.flags);
        }
        store_u16(rdram, r + 0x6C, static_cast<uint16_t>(load_u16(rdram, r + 0x6C) | part_flag));
    }
    set_task_handler(rdram, ctx, task, s14_address(free_walk_actor_place_handler));
}

// free_walk_actor_place_handler(task, parts): the player at the start point with the start yaw.
ZEPHR_FUNC void func_801DAE70_58C900(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t task = arg_u32(ctx, 0);
    store_u8(rdram, field_data_address(task_selector), 0);
    const uint32_t p = player_record(rdram);
    if (!missing(p)) back_to_start(rdram, p);
    set_task_handler(rdram, ctx, task, s14_address(free_walk_actor_handler));
}

// free_walk_actor_handler(task, parts): onto the ground, then a step along the stick.
ZEPHR_FUNC void func_801DAEE8_58C978(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t p = player_record(rdram);
    if (missing(p)) return;
    const auto at = [&](uint32_t f) { return load_f32(rdram, p + f); };
    {
        GuestFrame frame(ctx, 0x18);
        if (call_guest(rdram, ctx, s11::raycast_nearest_alt_any_surface, at(px), at(py), load_u32(rdram, p + pz)) != 0)
            copy_point(rdram, p + px, game_state + hit_point);
    }
    const float y = at(py);
    store_f32(rdram, p + py, static_cast<float>(static_cast<double>(y) - 2.0));
    if (segment_hits(rdram, ctx, at(px), y, at(pz), at(px), at(py), at(pz))) copy_point(rdram, p + px, game_state + hit_point);
    const float x0 = at(px), y0 = at(py), z0 = at(pz);
    store_u8(rdram, game_state + stick_deflected, 0);
    const uint32_t controller = pad::address(0);
    if ((load_u16(rdram, controller + pad::directions_held) & 0x0F00) != 0) {
        store_u8(rdram, game_state + stick_deflected, 1);
        int32_t a;
        {
            GuestFrame frame(ctx, 0x18);
            a = call_guest(rdram, ctx, s6::atan2_13bit, static_cast<float>(load_s16(rdram, controller + pad::stick_y)),
                           static_cast<float>(-load_s16(rdram, controller + pad::stick_x)));
        }
        const int32_t heading = (state_u16(rdram, camera_heading) + a - 2048) & 0x1FFF;
        store_u16(rdram, p + pyaw, static_cast<uint16_t>((2048 - heading) & 0x1FFF));
        store_f32(rdram, p + px, static_cast<float>(static_cast<double>(at(px)) + 2.0 * static_cast<double>(cos_13bit(rdram, ctx, heading))));
        store_f32(rdram, p + pz, static_cast<float>(static_cast<double>(at(pz)) + 2.0 * static_cast<double>(sin_13bit(rdram, ctx, heading))));
    }
    if (!segment_hits(rdram, ctx, x0, y0, z0, at(px), at(py), at(pz))) return;
    copy_point(rdram, p + px, game_state + hit_point);
    const uint8_t surface = load_u8(rdram, game_state + hit_surface);
    if (surface == 6 || surface == 7) {
        const uint32_t hit = state_word(rdram, hit_task);
        if (!missing(hit)) store_u8(rdram, hit + hit_mark, surface);
        back_to_start(rdram, p);
    }
}

// debug_move_selected_task(): the D-pad picks a child of game_state's +0x50 task, the pad moves its object.
ZEPHR_FUNC void func_801DB190_58CC20(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t controller = pad::address(0);
    const uint16_t pressed = load_u16(rdram, controller + pad::pressed), held = load_u16(rdram, controller + pad::held);
    const uint32_t selector_address = field_data_address(task_selector);
    uint8_t selector = load_u8(rdram, selector_address);
    if ((pressed & 0x0800) != 0) ++selector;
    if ((pressed & 0x0400) != 0) --selector;
    if (selector == 0) selector = 1;
    store_u8(rdram, selector_address, selector);
    const uint32_t parent = state_word(rdram, tool_parent);
    uint32_t t = missing(parent) ? 0 : load_u32(rdram, parent + velquora::kernel::game_task::first_child);
    for (uint32_t i = 0; i < selector && !missing(t); ++i) t = load_u32(rdram, t + velquora::kernel::game_task::next);
    if (missing(t)) return;
    const uint32_t object = first_object(rdram, t);
    const uint32_t k = missing(object) ? 0 : load_u32(rdram, object + gobj::small_record);
    if (missing(k)) return;  // an object of another kind: nothing to move
    if ((held & 0x0100) != 0) store_angle(rdram, k + pyaw, load_angle(rdram, k + pyaw) + 1);
    if ((held & 0x0200) != 0) store_angle(rdram, k + pyaw, load_angle(rdram, k + pyaw) - 1);
    // C-right, C-left, C-up, C-down: the signs of sin on x and cos on z.
    constexpr struct { uint16_t bit; float sx, cz; } moves[4] = {{0x0001, 1, -1}, {0x0002, -1, 1}, {0x0008, 1, 1}, {0x0004, -1, -1}};
    for (const auto& m : moves) {
        if ((held & m.bit) == 0) continue;
        const int16_t yaw = load_angle(rdram, k + pyaw);
        const float s = sin_13bit(rdram, ctx, yaw), c = cos_13bit(rdram, ctx, yaw);
        store_f32(rdram, k + px, load_f32(rdram, k + px) + m.sx * s);
        store_f32(rdram, k + pz, load_f32(rdram, k + pz) + m.cz * c);
    }
    const int32_t values[3] = {load_angle(rdram, k + pyaw), zephr::trunc_to_s32(static_cast<double>(load_f32(rdram, k + px))),
                               zephr::trunc_to_s32(static_cast<double>(load_f32(rdram, k + pz)))};
    GuestFrame frame(ctx, 0x18);
    for (uint32_t i = 0; i < 3; ++i)
        call_guest(rdram, ctx, s6::print_text, 20u + i, 100u, 100u + 8u * i, field_data_address(formats[i]), values[i]);
}

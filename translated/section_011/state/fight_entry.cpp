// The field hands a fight to the combat overlay and takes it back: the two
// fighters' tasks go onto the overlay's fight handler with the camera moving
// to its fight view; at the end the camera moves back, the player's shape is
// restored, and once the fight byte clears the fight's outcome is applied and
// the player's task returns to a saved handler or to character control.
#include <bit>

#include "velquora/guest.h"
#include "velquora/section_011/actor_records.h"
#include "velquora/section_011/game_state.h"
#include "velquora/section_006.h"
#include "velquora/section_011.h"
#include "velquora/section_014.h"
#include "velquora/section_017.h"
#include "velquora/section_020.h"
#include "velquora/section_data.h"

using namespace velquora::guest;

namespace {

namespace s6 = velquora::section_6;
namespace s11 = velquora::section_11;
namespace s14 = velquora::section_14;
namespace s17 = velquora::section_17;
namespace s20 = velquora::section_20;
namespace gs = velquora::section11::game_state;
namespace task_field = velquora::section11::actor_task;
namespace globals = velquora::globals;

constexpr uint32_t state = gs::address;
constexpr uint32_t fight_parent = 0x58, handler_after_fight = 0xF8, points_on = 0xEF5;
constexpr uint32_t pending_flag = 0x3A4;  // u16: a game flag the fight's outcome sets
constexpr uint32_t sizes = 0x4C;          // task: four size bytes
constexpr uint32_t fight_descriptor_offset = 0x21100;
constexpr uint16_t motion_frozen = 0x10;

uint32_t fight_handler() { return velquora::relocated_address(20, s20::link_address, s20::combatant_fight_handler_address); }
uint32_t fight_descriptor() {
    return velquora::relocated_address(20, s20::link_address, s20::link_address + fight_descriptor_offset);
}
uint32_t character_control() {
    return velquora::relocated_address(17, s17::link_address, s17::character_control_handler_address);
}

// set_camera_goal(data, id, owner, mode, 1, 0.0, eye, 0.0, look-at, 0.0, 35.0, -1, -1): the camera from where it is now.
void camera_goal(uint8_t* rdram, zephr_context* ctx, GuestFrame& frame, uint32_t data, uint32_t id, uint32_t owner,
                 uint32_t mode) {
    const uint32_t camera = load_u32(rdram, state + gs::camera_object);
    const uint32_t kind = missing(camera) ? 0 : load_u32(rdram, camera + 0x2C);
    const auto at = [&](uint32_t offset) { return missing(kind) ? 0u : load_u32(rdram, kind + offset); };
    const uint32_t zero = std::bit_cast<uint32_t>(0.0f);
    const uint32_t words[] = {1,        zero,     at(0x30), at(0x34), at(0x38), zero,       at(0x3C),
                              at(0x40), at(0x44), zero,     std::bit_cast<uint32_t>(35.0f), 0xFFFFFFFF, 0xFFFFFFFF};
    for (uint32_t i = 0; i < sizeof words / sizeof words[0]; ++i) frame.set_stack_argument(rdram, 0x10 + 4 * i, words[i]);
    call_guest(rdram, ctx, s11::set_camera_goal, data, id, owner, mode);
}

}  // namespace

// switch_to_overlay20_handler(task) -> 1: the task and the player's task onto the fight handler.
ZEPHR_FUNC void func_801270C0_5067D0(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t task = arg_u32(ctx, 0);
    GuestFrame frame(ctx, 0x48);
    call_guest(rdram, ctx, LOOKUP_FUNC(s17::set_overlay17_flag_36644_address));
    store_u8(rdram, state + gs::fight_phase, 0);
    call_guest(rdram, ctx, s6::create_task, load_u32(rdram, state + fight_parent), fight_descriptor());
    camera_goal(rdram, ctx, frame, globals::fight_start_camera_data, 1652, task, 3);
    store_u32(rdram, task + task_field::work_flags, 0x83E0);
    const uint8_t fight_sizes[] = {10, 20, 10, 0};
    for (uint32_t i = 0; i < 4; ++i) store_u8(rdram, task + sizes + i, fight_sizes[i]);
    store_u32(rdram, task + task_field::part_mask, load_u32(rdram, task + task_field::part_mask) | 0xE1);
    call_guest(rdram, ctx, s6::set_task_handler, task, fight_handler());
    call_guest(rdram, ctx, LOOKUP_FUNC(s14::set_game_state_half_18e_address), 0u);
    call_guest(rdram, ctx, s6::set_task_handler, load_u32(rdram, state + gs::character_task), fight_handler());
    return_s32(ctx, 1);
}

// end_fight(owner) -> 1: the camera back, the player's shape restored, post_fight_handler next.
ZEPHR_FUNC void func_801271E4_5068F4(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t owner = arg_u32(ctx, 0);
    GuestFrame frame(ctx, 0x48);
    if (load_u16(rdram, state + gs::request_area_id) == 33)
        camera_goal(rdram, ctx, frame, globals::fight_end_camera_data_33, 1690, owner, 0);
    else
        camera_goal(rdram, ctx, frame, globals::fight_end_camera_data, 1692, owner, 2);
    store_u8(rdram, state + points_on, 0);
    const uint32_t player = load_u32(rdram, state + gs::character_task);
    if (missing(player)) return return_s32(ctx, 1);
    store_u32(rdram, player + task_field::part_mask, load_u32(rdram, state + gs::saved_part_mask));
    call_guest(rdram, ctx, LOOKUP_FUNC(s14::update_task_part_points_address), player, 0u);
    store_u8(rdram, player + sizes + 2, 3);
    store_u8(rdram, player + sizes, load_u8(rdram, player + sizes + 2));
    store_u8(rdram, player + sizes + 1, 18);
    call_guest(rdram, ctx, s6::set_task_handler, player, s11::post_fight_handler_address);
    return_s32(ctx, 1);
}

// post_fight_handler(task, objects): once the fight byte clears, the outcome and the way back.
ZEPHR_FUNC void func_80127374_506A84(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t task = arg_u32(ctx, 0);
    GuestFrame frame(ctx, 0x18);
    if (call_guest(rdram, ctx, s11::get_game_state_byte_3a0) != 0) return;
    const uint16_t flag = load_u16(rdram, state + pending_flag);
    if (flag != 0) call_guest(rdram, ctx, s11::game_flag_set, uint32_t{flag});
    store_u16(rdram, state + pending_flag, 0);
    const uint16_t bits = load_u16(rdram, state + gs::pending_variant_bits);
    if (bits != 0) store_u16(rdram, state + gs::variant_bits, bits);
    store_u16(rdram, state + gs::pending_variant_bits, 0);
    store_u16(rdram, state + gs::player_status, static_cast<uint16_t>(load_u16(rdram, state + gs::player_status) & ~motion_frozen));
    const uint32_t saved = load_u32(rdram, state + handler_after_fight);
    if (saved != 0) {
        call_guest(rdram, ctx, s6::set_task_handler, task, saved);
        store_u32(rdram, state + handler_after_fight, 0);
        return;
    }
    store_u32(rdram, task + task_field::work_flags, load_u32(rdram, task + task_field::work_flags) | 0xE0);
    call_guest(rdram, ctx, LOOKUP_FUNC(s14::set_game_state_half_18e_address), 0u);
    call_guest(rdram, ctx, s6::set_task_handler, task, character_control());
}

// Small services over single game-state values: the variant bits to apply
// after a fight, the one-slot field action request, the fight byte, the
// sound ids of the four sound groups saved and played again, the area
// id (with the fixed answers of demo play), the state byte +0x16, the input
// hold, the screen mode option tests, the selection id and its cycle, and
// the three-command display list of a tinted task.
#include <initializer_list>

#include "velquora/guest.h"
#include "velquora/kernel/task_records.h"
#include "velquora/section_011/game_state.h"
#include "velquora/section_006.h"
#include "velquora/section_011.h"

using namespace velquora::guest;

namespace {

namespace s6 = velquora::section_6;
namespace s11 = velquora::section_11;
namespace gs = velquora::section11::game_state;
namespace created = velquora::section11::created_task;
namespace task = velquora::kernel::game_task;
namespace object = velquora::kernel::game_object;
namespace globals = velquora::globals;

constexpr uint32_t state = gs::address;
constexpr uint8_t demo_play = 2;
constexpr uint32_t sound_groups = 4;

bool has_selected_id(const uint8_t* rdram, uint32_t group) {
    const uint8_t selected = load_u8(rdram, state + gs::selection_id);
    auto matches = [&](uint32_t t) {
        const uint8_t id = load_u8(rdram, t + created::selection_id);
        return id != 0 && id == selected;
    };
    if (missing(group)) return false;  // the game reads through the word unchecked
    if (matches(group)) return true;
    for (uint32_t child = load_u32(rdram, group + task::first_child); !missing(child);
         child = load_u32(rdram, child + task::next))
        if (matches(child)) return true;
    return false;
}

bool memory_expanded(uint8_t* rdram, zephr_context* ctx) {
    GuestFrame frame(ctx, 0x18);
    return call_guest(rdram, ctx, s6::has_expansion_memory) != 0;
}

}  // namespace

// set_game_state_word_3a2(bits): the bits to apply after the fight; 0 keeps the current ones. -> 1
ZEPHR_FUNC void func_801268CC_505FDC(uint8_t* rdram, zephr_context* ctx) {
    const uint16_t bits = static_cast<uint16_t>(arg_u32(ctx, 0));
    store_u16(rdram, state + gs::pending_variant_bits, bits != 0 ? bits : load_u16(rdram, state + gs::variant_bits));
    return_s32(ctx, 1);
}

// request_state_18e(value): a latch; the first request after the consumer cleared it wins. -> 1 or 0
ZEPHR_FUNC void func_801268F4_506004(uint8_t* rdram, zephr_context* ctx) {
    if (load_u16(rdram, state + gs::request_latch) != 0) return return_s32(ctx, 0);
    const uint16_t value = static_cast<uint16_t>(arg_u32(ctx, 0));
    store_u16(rdram, state + gs::request_latch, 1);
    store_u16(rdram, state + gs::request_value, value);
    store_u16(rdram, state + gs::request_value_copy, value);
    store_u16(rdram, state + gs::request_ready, 0);
    return_s32(ctx, 1);
}

// set_game_state_byte_3a0(value) -> 1
ZEPHR_FUNC void func_80126930_506040(uint8_t* rdram, zephr_context* ctx) {
    store_u8(rdram, state + gs::fight_byte, static_cast<uint8_t>(arg_u32(ctx, 0)));
    return_s32(ctx, 1);
}
// get_game_state_byte_3a0() -> the fight byte
ZEPHR_FUNC void func_80126944_506054(uint8_t* rdram, zephr_context* ctx) {
    return_u32(ctx, load_u8(rdram, state + gs::fight_byte));
}

// save_playing_sound_ids(): the id still playing in each of the four sound groups, 0 for none. -> 1
ZEPHR_FUNC void func_80126968_506078(uint8_t* rdram, zephr_context* ctx) {
    GuestFrame frame(ctx, 0x18);
    for (uint32_t group = 0; group < sound_groups; ++group)
        store_u16(rdram, state + gs::saved_sound_ids + 2 * group,
                  static_cast<uint16_t>(call_guest(rdram, ctx, s6::sound_group_playing_id, group)));
    return_s32(ctx, 1);
}

// resume_saved_sound_ids(): plays the four saved ids again, zeros included. -> 1
ZEPHR_FUNC void func_801269C0_5060D0(uint8_t* rdram, zephr_context* ctx) {
    GuestFrame frame(ctx, 0x18);
    for (uint32_t group = 0; group < sound_groups; ++group)
        call_guest(rdram, ctx, s6::play_music, static_cast<uint32_t>(load_u16(rdram, state + gs::saved_sound_ids + 2 * group)));
    return_s32(ctx, 1);
}

// task_group_has_selected_id(task) -> 1 when the task or one of its children carries the selection id
ZEPHR_FUNC void func_8012F30C_50EA1C(uint8_t* rdram, zephr_context* ctx) {
    return_s32(ctx, has_selected_id(rdram, arg_u32(ctx, 0)) ? 1 : 0);
}

// cycle_selected_id(step): steps the selection id until a character group
// carries it (v0 = 1) or it comes back to where it started.
ZEPHR_FUNC void func_8012F388_50EA98(uint8_t* rdram, zephr_context* ctx) {
    const uint8_t step = static_cast<uint8_t>(arg_u32(ctx, 0));
    const uint8_t start = load_u8(rdram, state + gs::selection_id);
    uint8_t current = start;
    do {
        current = static_cast<uint8_t>(current + step);
        store_u8(rdram, state + gs::selection_id, current);
        for (uint32_t group : {gs::main_character_task, gs::descriptor_task, gs::character_task_4c, gs::character_task_50})
            if (has_selected_id(rdram, load_u32(rdram, state + group))) return return_s32(ctx, 1);
    } while (current != start);
    return_s32(ctx, 0);
}

// build_task_prim_color_dlist(task, r, g, b, a) -> task + 0x9C: call the
// shared list, set the primitive colour, end.
ZEPHR_FUNC void func_8012F41C_50EB2C(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t target = arg_u32(ctx, 0);
    const uint32_t colour = (arg_u32(ctx, 1) << 24) | ((arg_u32(ctx, 2) & 0xFF) << 16) |
                            ((arg_u32(ctx, 3) & 0xFF) << 8) | (arg_word(rdram, ctx, 4) & 0xFF);
    const uint32_t first = load_u32(rdram, target + task::first_object);
    if (!missing(first)) store_u32(rdram, first + object::key, 0x80000600);
    const uint32_t list = target + created::prim_color_list;
    const uint32_t words[6] = {0xDE000000, globals::prim_color_call_list, 0xFA000000, colour, 0xDF000000, 0};
    for (uint32_t i = 0; i < 6; ++i) store_u32(rdram, list + 4 * i, words[i]);
    return_u32(ctx, list);
}

// get_current_area_id(): demo play answers 50 or 3 for its scripts, else the current area id.
ZEPHR_FUNC void func_8012FF58_50F668(uint8_t* rdram, zephr_context* ctx) {
    GuestFrame frame(ctx, 0x18);
    if (call_guest(rdram, ctx, s11::get_play_mode) == demo_play) {
        const int32_t demo = call_guest(rdram, ctx, s11::get_demo_index);
        if (demo == 2) return return_s32(ctx, 50);
        if (demo == 1 || demo == 103) return return_s32(ctx, 3);
    }
    return_u32(ctx, load_u16(rdram, state + gs::current_area_id));
}

// get_game_state_byte_16()
ZEPHR_FUNC void func_8012FFC0_50F6D0(uint8_t* rdram, zephr_context* ctx) {
    return_u32(ctx, load_u8(rdram, state + gs::state_byte_16));
}
// set_game_state_byte_16(value)
ZEPHR_FUNC void func_8012FFCC_50F6DC(uint8_t* rdram, zephr_context* ctx) {
    store_u8(rdram, state + gs::state_byte_16, static_cast<uint8_t>(arg_u32(ctx, 0)));
}

// is_input_blocked(): 1 while the fade holds the input or the hold halfword is set.
ZEPHR_FUNC void func_80130078_50F788(uint8_t* rdram, zephr_context* ctx) {
    const bool blocked = (load_u8(rdram, state + gs::fade_mode) & 0x80) != 0 || load_s16(rdram, globals::draw_control) != 0;
    return_s32(ctx, blocked ? 1 : 0);
}

// set_screen_mode_option(option)
ZEPHR_FUNC void func_80130254_50F964(uint8_t* rdram, zephr_context* ctx) {
    store_u8(rdram, globals::screen_mode_option, static_cast<uint8_t>(arg_u32(ctx, 0)));
}
// is_memory_expanded() -> 1 or 0
ZEPHR_FUNC void func_80130264_50F974(uint8_t* rdram, zephr_context* ctx) {
    return_s32(ctx, memory_expanded(rdram, ctx) ? 1 : 0);
}
// is_expanded_and_option_0() -> 1 with the expansion memory and full high resolution
ZEPHR_FUNC void func_80130290_50F9A0(uint8_t* rdram, zephr_context* ctx) {
    return_s32(ctx, memory_expanded(rdram, ctx) && load_u8(rdram, globals::screen_mode_option) == 0 ? 1 : 0);
}
// is_expanded_and_option_1() -> 1 with the expansion memory and the letterboxed high resolution
ZEPHR_FUNC void func_801302CC_50F9DC(uint8_t* rdram, zephr_context* ctx) {
    return_s32(ctx, memory_expanded(rdram, ctx) && load_u8(rdram, globals::screen_mode_option) == 1 ? 1 : 0);
}

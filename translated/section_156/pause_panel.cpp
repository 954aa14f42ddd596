// The pause information panel: three lines by the fight layer's phase code and
// a prompt line, reprinted every frame until the close button; then the texts
// are cleared, the combatant task goes back to the fight layer, the paused
// tasks resume and the panel ends.
#include "combat_moves.h"

using namespace velquora::section156;

namespace {

namespace s156 = velquora::section_156;

constexpr uint32_t phase_texts = 0x803899C4, phase_entry_size = 12;
constexpr uint32_t last_phase_code = 22;  // the table holds the codes 0..22
constexpr uint32_t line_formats[3] = {0x8038C9B0, 0x8038C9B8, 0x8038C9C0}, prompt_format = 0x8038C9C8;
constexpr uint32_t clear_formats[4] = {0x8038C9DC, 0x8038C9E0, 0x8038C9E4, 0x8038C9E8};
constexpr uint32_t pad_buttons = 0xA0;  // u16 of game_state
constexpr uint16_t close_button = 0x4000;
constexpr uint32_t handed_task = 0xA4, hand_to_decision = 0x94;

void print(uint8_t* rdram, zephr_context* ctx, uint32_t slot, int32_t x, int32_t y, uint32_t format, uint32_t a, uint32_t b) {
    GuestFrame frame(ctx, 0x20);
    call_guest(rdram, ctx, s6::print_text, slot, x, y, module_data(format), a, b);
}

}  // namespace

// show_pause_info_panel(task)
ZEPHR_FUNC void func_80381D48_825968(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t task = arg_u32(ctx, 0);
    uint32_t p = 0;
    {
        GuestFrame frame(ctx, 0x18);
        p = static_cast<uint32_t>(call_guest(rdram, ctx, LOOKUP_FUNC(s20::get_overlay20_main_task_phase_address)));
    }
    if (p == 1 && load_s32(rdram, g::game_state + rec::current + rec::status_2) < 0) p = 22;
    // A code beyond the table's entries shows nothing this frame.
    if (p <= last_phase_code) {
        const uint32_t e = module_data(phase_texts) + phase_entry_size * p;
        for (uint32_t i = 0; i < 3; ++i) print(rdram, ctx, 16 + i, 28, 158 + 14 * static_cast<int32_t>(i), line_formats[i], 4, load_u32(rdram, e + 4 * i));
        print(rdram, ctx, 19, 170, 200, prompt_format, 2, 0);
    }
    if ((load_u16(rdram, g::game_state + pad_buttons) & close_button) == 0) return;
    GuestFrame frame(ctx, 0x18);
    install(rdram, ctx, task, s156::close_pause_info_panel_address);
}

// close_pause_info_panel(task)
ZEPHR_FUNC void func_80381E78_825A98(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t task = arg_u32(ctx, 0);
    for (uint32_t i = 0; i < 4; ++i) print(rdram, ctx, 16 + i, 28, i == 0 ? 158 : 172, clear_formats[i], 0, 0);
    const uint32_t handler = load_u8(rdram, task + hand_to_decision) != 0 ? s20::combatant_exchange_decision_address : s20::combatant_frame_update_address;
    GuestFrame frame(ctx, 0x18);
    install(rdram, ctx, load_u32(rdram, task + handed_task), section20_handler(handler));
    call_guest(rdram, ctx, s6::resume_tasks);
    call_guest(rdram, ctx, s6::destroy_task, task);
}

// The hint screen: the screen darkened, the other tasks paused, the camera in
// its mode 0x80 and the rumble stopped; then the three lines of the hint that
// fits the side's record and its opponent, chosen anew every frame, until B.
namespace {

constexpr uint32_t hint_side = 0x90, hint_cleared = 0x91, general_hint = 0x92, group_hint = 0x93, hint_variant = 0x94;
constexpr uint32_t hint_texts = 0x803898E0, message_size = 12;
constexpr uint32_t hint_prompt_format = 0x8038C99C;
constexpr uint32_t hint_line_y[3] = {158, 172, 186};
constexpr uint32_t camera_mode = 0x80;
// Record fields.
constexpr uint32_t level_value = 0x04, status_low_byte = 0x33, timer_a = 0x9E, timer_b = 0xA0, flags_word = 0x38, parts = 0x2BA;

// The message and its three formats, by the first rule that applies.
struct Hint {
    uint32_t message, formats;
};
Hint choose_hint(const uint8_t* rdram, uint32_t task, uint32_t own, uint32_t opponent) {
    const auto flagged = [&](uint32_t r) { return static_cast<int8_t>(load_u8(rdram, r + status_low_byte)) < 0; };
    const auto stance = [&](uint32_t r) { return status_field(rdram, r, bits::stance_shift, bits::stance_mask); };
    const bool side_0 = load_u8(rdram, task + hint_side) == 0;
    if (side_0 && flagged(opponent) && stance(opponent) == 0) return {12, 0x8038C87C};
    if (side_0 && flagged(own) && stance(own) == 0) return {11, 0x8038C894};
    if (load_u16(rdram, own + timer_a) != 0) return {14, 0x8038C8AC};
    for (uint32_t i = 0; i < 5; ++i)
        if (load_s16(rdram, own + parts + 2 * i) < 0) return {15 + i, 0x8038C8C4 + 0x18 * i};
    if (load_u16(rdram, own + timer_b) != 0) return {13, 0x8038C93C};
    if ((load_u32(rdram, own + flags_word) & 0x80000000u) != 0) return {7u + load_u8(rdram, task + group_hint), 0x8038C954};
    if (status_field(rdram, own, 25, 0xF) != 0) return {10, 0x8038C96C};
    return {load_u8(rdram, task + general_hint), 0x8038C984};
}

}  // namespace

// hint_screen_start_state(hint task, object array)
ZEPHR_FUNC void func_803813C0_824FE0(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t task = arg_u32(ctx, 0);
    const uint32_t own = g::game_state + (load_u8(rdram, task + hint_side) == 0 ? rec::current : rec::other);
    GuestFrame frame(ctx, 0x48);
    call_guest(rdram, ctx, s6::pause_tasks);
    call_guest(rdram, ctx, LOOKUP_FUNC(s11::start_camera_mode_task_address), camera_mode);
    const auto made = static_cast<uint32_t>(frame.at(0x40));
    store_u8(rdram, made, 0);
    call_guest(rdram, ctx, s156::spawn_module_box, task, made, int32_t{0}, int32_t{0}, uint32_t{320}, uint32_t{256}, uint32_t{32}, uint32_t{32},
               uint32_t{32}, uint32_t{128}, uint32_t{0}, uint32_t{0}, uint32_t{0}, uint32_t{0}, uint32_t{0});
    call_guest(rdram, ctx, s6::collect_task_objects, task);
    const uint32_t general = load_s16(rdram, own + level_value) <= 100 ? 6 : 7;
    store_u8(rdram, task + general_hint, static_cast<uint8_t>(call_guest(rdram, ctx, LOOKUP_FUNC(s20::rng_next_u16_address), general)));
    store_u8(rdram, task + group_hint, static_cast<uint8_t>(call_guest(rdram, ctx, LOOKUP_FUNC(s20::rng_next_u16_address), uint32_t{3})));
    store_u8(rdram, task + hint_cleared, 0);
    for (uint32_t channel = 0; channel < 4; ++channel) call_guest(rdram, ctx, s6::rumble_stop, channel);
    install(rdram, ctx, task, load_u8(rdram, task + hint_variant) == 0 ? s156::hint_screen_text_state_address : s156::show_pause_info_panel_address);
}

// hint_screen_text_state(hint task, object array)
ZEPHR_FUNC void func_8038150C_82512C(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t task = arg_u32(ctx, 0);
    const bool side_0 = load_u8(rdram, task + hint_side) == 0;
    const uint32_t own = g::game_state + (side_0 ? rec::current : rec::other), opponent = g::game_state + (side_0 ? rec::other : rec::current);
    const Hint h = choose_hint(rdram, task, own, opponent);
    const uint32_t message = module_data(hint_texts) + message_size * h.message;
    for (uint32_t j = 0; j < 3; ++j) print(rdram, ctx, 16 + j, 28, static_cast<int32_t>(hint_line_y[j]), h.formats + 8 * j, 4, load_u32(rdram, message + 4 * j));
    print(rdram, ctx, 19, 170, 200, hint_prompt_format, 2, 0);
    if ((load_u16(rdram, g::game_state + pad_buttons) & close_button) == 0) return;
    GuestFrame frame(ctx, 0x18);
    install(rdram, ctx, task, s156::close_pause_info_panel_address);
}

// The AI task of object type 41: its first state, and the blinking prompt
// with the exit request that its per-frame state runs every frame. The
// per-frame state itself (scene23_ai_main) is not written yet.
#include "scene23_access.h"

using namespace velquora::scene23;

namespace {

constexpr uint32_t ai_main = 0x802417E4;
constexpr uint32_t prompt_on = 0x8024917C;   // format texts of the module data
constexpr uint32_t prompt_off = 0x80249188;
constexpr uint32_t blink_counter = 0x80089358;  // u16 of the task system's state
constexpr uint32_t controller_1_pressed = 0x80089478;
constexpr uint32_t prompt_slot = 19;
constexpr uint32_t exit_mode = 2, exit_request = 115;

}  // namespace

// scene23_ai_entry(task, objects): clears the AI fields and hands on to the per-frame state
ZEPHR_FUNC void func_802417B0_5F2450(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t t = arg_u32(ctx, 0);
    {
        GuestFrame frame(ctx, 0x18);
        call_guest(rdram, ctx, LOOKUP_FUNC(s20::reset_task_ai_fields_address), t);
    }
    set_handler(rdram, ctx, t, ai_main);
}

// scene23_prompt_and_exit_check(): the prompt at (24, 208) on every other 16 counts; A, B, Z or START pressed leaves the scene
ZEPHR_FUNC void func_80242D80_5F3A20(uint8_t* rdram, zephr_context* ctx) {
    GuestFrame frame(ctx, 0x20);
    if ((load_u16(rdram, blink_counter) & 0x10) != 0)
        call_guest(rdram, ctx, s6::print_text, prompt_slot, 24u, 208u, own(prompt_on));
    else
        call_guest(rdram, ctx, s6::print_text, prompt_slot, 0u, 0u, own(prompt_off));
    if (call_guest(rdram, ctx, s11::is_input_blocked) != 0) return;
    if ((load_u16(rdram, controller_1_pressed) & 0xF000) == 0) return;
    store_u16(rdram, game_state + 0x4, static_cast<uint16_t>(exit_request));
    call_guest(rdram, ctx, s11::request_game_mode, exit_mode, exit_request, 1u, 1u, 2u);
    call_guest(rdram, ctx, s6::play_sound, 10u);
}

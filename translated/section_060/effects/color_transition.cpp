// The colour transition: one full-screen rectangle whose colour and alpha move
// linearly from colour A to colour B over a number of frames and then hold B.
// The requests fill the shared state and the control words; the transition's
// task copies the state and rebuilds the rectangle's display list in the
// runtime's own buffer every frame.
#include "effect_calls.h"

using namespace velquora::section60::effects;

namespace {

namespace ct = velquora::section60::color_transition;
using ct::state_colour_a, ct::state_colour_b, ct::state_count, ct::state_length;
constexpr uint32_t task_colour_a = ct::colour_a, task_colour_b = ct::colour_b, task_count = ct::count, task_length = ct::length;

// The requests' arguments: colour A in a0..a3, colour B in the next four words, the length after them.
struct Request : ArgumentWords<9> {
    using ArgumentWords::ArgumentWords;
    void store(uint8_t* rdram) const {
        const uint32_t s = g::color_transition_state;
        for (int k = 0; k < 4; ++k) {
            store_u8(rdram, s + state_colour_a + static_cast<uint32_t>(k), byte(k));
            store_u8(rdram, s + state_colour_b + static_cast<uint32_t>(k), byte(4 + k));
        }
        store_u16(rdram, s + state_count, 0);
        store_u16(rdram, s + state_length, static_cast<uint16_t>(w[8]));
    }
};

void put_command(uint8_t* rdram, uint32_t w0, uint32_t w1) {
    const uint32_t at = word(rdram, g::color_transition_list_pointer);
    store_u32(rdram, at, w0);
    store_u32(rdram, at + 4, w1);
    set_word(rdram, g::color_transition_list_pointer, at + 8);
}

bool expansion_memory(uint8_t* rdram, zephr_context* ctx) {
    GuestFrame frame(ctx, 0x18);
    return call_guest(rdram, ctx, s6::has_expansion_memory) != 0;
}
bool expanded_and_option_1(uint8_t* rdram, zephr_context* ctx) {
    GuestFrame frame(ctx, 0x18);
    return call_guest(rdram, ctx, s11::is_expanded_and_option_1) != 0;
}

// Channel k of frame c of n: A + (B - A) c / n in single precision, truncated.
// A length of 0 divides as IEEE does and converts as every float conversion here.
uint8_t blend_channel(const uint8_t* rdram, uint32_t task, uint32_t k, uint16_t c, uint16_t n) {
    const int32_t a = load_u8(rdram, task + task_colour_a + k), b = load_u8(rdram, task + task_colour_b + k);
    float d = static_cast<float>(b - a);
    d = d * static_cast<float>(c);
    d = d / static_cast<float>(n);
    const float v = d + static_cast<float>(a);
    return static_cast<uint8_t>(zephr::trunc_to_s32(v));
}

}  // namespace

// start_color_transition(colour A r, g, b, a, colour B r, g, b, a, length) -> the task or 0
ZEPHR_FUNC void func_801C3718_6B6C88(uint8_t* rdram, zephr_context* ctx) {
    const Request request(rdram, ctx);
    const uint32_t task = spawn_effect_task(rdram, ctx, g::color_transition_descriptor);
    if (missing(task)) return return_u32(ctx, 0);
    request.store(rdram);
    set_word(rdram, g::color_transition_active, 1);
    set_word(rdram, g::color_transition_running, task);
    set_word(rdram, g::color_transition_restart, 0);
    return_u32(ctx, task);
}

// clear_color_transition(): the task ends on its next frame
ZEPHR_FUNC void func_801C37F0_6B6D60(uint8_t* rdram, zephr_context*) { set_word(rdram, g::color_transition_active, 0); }

// get_color_transition_task() -> non-zero while the colour moves
ZEPHR_FUNC void func_801C37FC_6B6D6C(uint8_t* rdram, zephr_context* ctx) {
    return_u32(ctx, word(rdram, g::color_transition_running));
}

// set_color_transition(colours and length as the start) -> 1, or 0 without a transition
ZEPHR_FUNC void func_801C3808_6B6D78(uint8_t* rdram, zephr_context* ctx) {
    if (word(rdram, g::color_transition_active) == 0) return return_u32(ctx, 0);
    Request(rdram, ctx).store(rdram);
    set_word(rdram, g::color_transition_running, 1);
    set_word(rdram, g::color_transition_restart, 1);
    return_u32(ctx, 1);
}

// color_transition_setup(task, objects): the object draws the buffer, which starts as an empty list
ZEPHR_FUNC void func_801C38BC_6B6E2C(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t task = arg_u32(ctx, 0), objects = arg_u32(ctx, 1);
    create_effect_object(rdram, ctx, task, g::color_transition_object_descriptor);
    set_word(rdram, g::color_transition_list_pointer, g::color_transition_list);
    put_command(rdram, 0xDF000000, 0);
    const uint32_t r = object0_record(rdram, task, objects);
    if (!missing(r)) store_u32(rdram, r + obj::display, g::color_transition_list | obj::display_bit);
    set_handler(rdram, ctx, task, s60::color_transition_load_state_address);
}

// color_transition_load_state(task, objects): the state into the task, then the frame handler
ZEPHR_FUNC void func_801C3940_6B6EB0(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t task = arg_u32(ctx, 0), s = g::color_transition_state;
    for (uint32_t k = 0; k < 4; ++k) {
        store_u8(rdram, task + task_colour_a + k, load_u8(rdram, s + state_colour_a + k));
        store_u8(rdram, task + task_colour_b + k, load_u8(rdram, s + state_colour_b + k));
    }
    store_u16(rdram, task + task_count, load_u16(rdram, s + state_count));
    store_u16(rdram, task + task_length, load_u16(rdram, s + state_length));
    set_handler(rdram, ctx, task, s60::color_transition_frame_address);
}

// color_transition_frame(task, objects): ends, restarts, holds colour B, or draws frame c and counts
ZEPHR_FUNC void func_801C39E0_6B6F50(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t task = arg_u32(ctx, 0);
    if (word(rdram, g::color_transition_active) == 0) {
        set_word(rdram, g::color_transition_active, 0);
        set_word(rdram, g::color_transition_running, 0);
        set_word(rdram, g::color_transition_restart, 0);
        return destroy(rdram, ctx, task);
    }
    if (word(rdram, g::color_transition_restart) != 0) {
        set_word(rdram, g::color_transition_restart, 0);
        return set_handler(rdram, ctx, task, s60::color_transition_load_state_address);
    }
    const uint16_t n = load_u16(rdram, task + task_length), c = load_u16(rdram, task + task_count);
    if (n < c) return set_word(rdram, g::color_transition_running, 0);
    set_word(rdram, g::color_transition_list_pointer, g::color_transition_list);
    put_command(rdram, 0xE3000C00, 0x00000000);  // texture perspective off
    put_command(rdram, 0xE3000F00, 0x00000000);  // texture LOD: tile
    put_command(rdram, 0xE3001201, 0x00000000);  // point filter
    put_command(rdram, 0xE3001402, 0x00000C00);  // texture convert: filter
    put_command(rdram, 0xE3001001, 0x00000000);  // no texture lookup table
    if (!expansion_memory(rdram, ctx)) put_command(rdram, 0xED040020, 0x004C03A0);
    else if (!expanded_and_option_1(rdram, ctx)) put_command(rdram, 0xED080040, 0x00980740);
    else put_command(rdram, 0xED080168, 0x00980618);
    put_command(rdram, 0xE7000000, 0x00000000);  // pipe sync
    put_command(rdram, 0xFCFFFFFF, 0xFFFDF6FB);  // combine: primitive colour and alpha
    put_command(rdram, 0xE200001C, 0x00504240);  // render mode: blended over memory by the alpha
    uint32_t colour = 0;
    for (uint32_t k = 0; k < 4; ++k) colour = colour << 8 | blend_channel(rdram, task, k, c, n);
    put_command(rdram, 0xFA000000, colour);
    if (!expansion_memory(rdram, ctx)) put_command(rdram, 0xF65003C0, 0x00000000);
    else put_command(rdram, 0xF6A00780, 0x00000000);
    put_command(rdram, 0xDF000000, 0x00000000);
    store_u16(rdram, task + task_count, static_cast<uint16_t>(c + 1));
}

// The holder through which the menu state module opens the pause screen: one
// layer-3 task, remembered in a module word, that creates the second
// segment's pause screen task as its child and ends (clearing the word) once
// that child is gone.
#include "effect_system.h"

using namespace velquora::section153;

namespace {

constexpr uint32_t holder_word = 0x80388C60, holder_descriptor = 0x80388C64;
constexpr uint32_t pause_screen_descriptor = 0x80181D64;  // second-segment data
constexpr uint32_t holder_wait = 0x80380E4C;
constexpr uint32_t holder_layer = 3;

uint32_t holder(const uint8_t* rdram) { return load_u32(rdram, module_address(holder_word)); }

}  // namespace

// start_pause_screen_holder() -> 1 when the holder was made, 0 when one exists or none could be.
ZEPHR_FUNC void func_8037D508_7EFA68(uint8_t* rdram, zephr_context* ctx) {
    if (holder(rdram) != 0) return return_u32(ctx, 0);
    const uint32_t d = module_address(holder_descriptor);
    uint32_t w[5];
    for (uint32_t i = 0; i < 5; ++i) w[i] = load_u32(rdram, d + 4 * i);
    GuestFrame frame(ctx, 0x20);
    const uint32_t task = static_cast<uint32_t>(
        call_guest(rdram, ctx, s11::create_task_from_descriptor, 0u, w[0], w[1], w[2], w[3], w[4], holder_layer));
    store_u32(rdram, module_address(holder_word), task);
    return_u32(ctx, task != 0 ? 1 : 0);
}

// pause_screen_holder_done() -> 1 when no holder exists.
ZEPHR_FUNC void func_8037D598_7EFAF8(uint8_t* rdram, zephr_context* ctx) { return_u32(ctx, holder(rdram) == 0 ? 1 : 0); }

// pause_holder_open(task, objects): the pause screen task as the holder's child, then the wait.
ZEPHR_FUNC void func_80380E10_7F3370(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t task = arg_u32(ctx, 0);
    GuestFrame frame(ctx, 0x18);
    call_guest(rdram, ctx, s6::create_task, task, pause_screen_descriptor);
    set_task_handler(rdram, ctx, task, holder_wait);
}

// pause_holder_wait(task, objects): once the child is gone, the word cleared and the holder ended.
ZEPHR_FUNC void func_80380E4C_7F33AC(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t task = arg_u32(ctx, 0);
    if (load_u32(rdram, task + task_rec::first_child) != 0) return;
    store_u32(rdram, module_address(holder_word), 0);
    destroy_task(rdram, ctx, task);
}

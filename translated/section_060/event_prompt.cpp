// The event prompt: a step that completes when START is newly held on
// controller 1 or when 200 s of event time have passed since its start, and
// counts its completions.
#include "event_calls.h"
#include "velquora/kernel/controller_records.h"

using namespace velquora::guest;

namespace {

using namespace velquora::section60::calls;
namespace prompt = velquora::section60::event_prompt;
namespace controller = velquora::kernel::controller_state;

constexpr uint64_t prompt_timeout_us = 200'000'000;
constexpr uint16_t start_button = 0x1000;
constexpr uint32_t prompt_text_slot = 7;

uint32_t field(uint32_t offset) { return g::event_prompt_block + offset; }
bool active(const uint8_t* rdram) { return load_u32(rdram, field(prompt::active)) != 0; }

}  // namespace

// event_prompt_count() -> completed steps since the last reset
ZEPHR_FUNC void func_801C1D9C_6B530C(uint8_t* rdram, zephr_context* ctx) {
    return_u32(ctx, load_u32(rdram, field(prompt::count)));
}

// event_prompt_count_reached(n) -> 1 when count >= n
ZEPHR_FUNC void func_801C1DA8_6B5318(uint8_t* rdram, zephr_context* ctx) {
    return_s32(ctx, load_u32(rdram, field(prompt::count)) >= arg_u32(ctx, 0) ? 1 : 0);
}

// start_event_prompt()
ZEPHR_FUNC void func_801C1DBC_6B532C(uint8_t* rdram, zephr_context* ctx) {
    GuestFrame frame(ctx, 0x18);
    store_u32(rdram, field(prompt::active), 1);
    store_u32(rdram, field(prompt::current_button), 0);
    store_u32(rdram, field(prompt::previous_button), 0);
    store_u64(rdram, field(prompt::stamp), event_clock_now(rdram, ctx));
}

// stop_event_prompt()
ZEPHR_FUNC void func_801C1E00_6B5370(uint8_t* rdram, zephr_context*) {
    store_u32(rdram, field(prompt::active), 0);
    store_u64(rdram, field(prompt::stamp), 0);
}

// event_prompt_active() -> the active word
ZEPHR_FUNC void func_801C1E20_6B5390(uint8_t* rdram, zephr_context* ctx) {
    return_u32(ctx, load_u32(rdram, field(prompt::active)));
}

// step_event_prompt() -> 1 on a completion (counted), else 0; the prompt stays active
ZEPHR_FUNC void func_801C1E2C_6B539C(uint8_t* rdram, zephr_context* ctx) {
    if (!active(rdram)) return return_s32(ctx, 0);
    GuestFrame frame(ctx, 0x18);
    if (call_guest(rdram, ctx, s60_function(s60::event_prompt_button_pressed_address)) == 0 &&
        call_guest(rdram, ctx, s60_function(s60::event_prompt_timed_out_address)) == 0)
        return return_s32(ctx, 0);
    store_u32(rdram, field(prompt::count), load_u32(rdram, field(prompt::count)) + 1);
    return_s32(ctx, 1);
}

// event_prompt_button_pressed() -> 1 on the first step START is held; prints the prompt line
ZEPHR_FUNC void func_801C1E94_6B5404(uint8_t* rdram, zephr_context* ctx) {
    if (!active(rdram)) return return_s32(ctx, 0);
    GuestFrame frame(ctx, 0x18);
    const uint32_t previous = load_u32(rdram, field(prompt::current_button));
    store_u32(rdram, field(prompt::previous_button), previous);
    const bool held = (load_u16(rdram, controller::address(0) + controller::held) & start_button) != 0;
    store_u32(rdram, field(prompt::current_button), held ? 1 : 0);
    call_guest(rdram, ctx, s6::print_text, prompt_text_slot, 20u, 40u,
               held ? g::event_prompt_held_format : g::event_prompt_released_format);
    return_s32(ctx, held && previous == 0 ? 1 : 0);
}

// event_prompt_timed_out() -> 1 once 200 s of event time have passed since the start
ZEPHR_FUNC void func_801C1F4C_6B54BC(uint8_t* rdram, zephr_context* ctx) {
    GuestFrame frame(ctx, 0x18);
    const uint64_t since = ticks_to_us(event_clock_now(rdram, ctx) - load_u64(rdram, field(prompt::stamp)));
    return_s32(ctx, since >= prompt_timeout_us ? 1 : 0);
}

// The screen dimming task: one black rectangle over the whole screen that
// fades in by 20 a frame to a held alpha of 102 while a child screen is up,
// and fades out and ends with its task when closed. At most one lives;
// dim_task names it.
#include "command_hud.h"
#include "velquora/section_006.h"
#include "velquora/section_011.h"

using namespace velquora::section20::hud;

namespace {

namespace s6 = velquora::section_6;
namespace s11 = velquora::section_11;
namespace s20 = velquora::section_20;

constexpr uint32_t parent_task_word = 0x3C, dim_layer = 3, descriptor_words = 5;
constexpr uint32_t task_objects = 0x24, object_kind = 0x30, kind_alpha = 0x0B;
constexpr uint32_t screen_width = 320, screen_height = 240, one_colour_flags = 2;
constexpr int32_t alpha_step = 20;
constexpr uint8_t held_alpha = 102;

uint32_t alpha_address(const uint8_t* rdram, uint32_t task) {
    const uint32_t object = load_u32(rdram, task + task_objects);
    const uint32_t kind = missing(object) ? 0 : load_u32(rdram, object + object_kind);
    return missing(kind) ? 0 : kind + kind_alpha;
}
void set_handler(uint8_t* rdram, zephr_context* ctx, uint32_t task, uint32_t handler) {
    GuestFrame frame(ctx, 0x18);
    call_guest(rdram, ctx, s6::set_task_handler, task, section20_data(handler));
}

}  // namespace

// create_dim_task_once() -> 1 when the dimming task was created, 0 while one lives.
ZEPHR_FUNC void func_80236BD8_5E7A38(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t slot = section20_data(g::dim_task);
    if (load_u32(rdram, slot) != 0) return return_s32(ctx, 0);
    const uint32_t d = section20_data(g::dim_task_descriptor);
    uint32_t w[descriptor_words];
    for (uint32_t i = 0; i < descriptor_words; ++i) w[i] = load_u32(rdram, d + 4 * i);
    GuestFrame frame(ctx, 0x20);
    const uint32_t task = static_cast<uint32_t>(call_guest(rdram, ctx, s11::create_task_from_descriptor,
                                                           load_u32(rdram, g::game_state + parent_task_word), w[0], w[1],
                                                           w[2], w[3], w[4], dim_layer));
    store_u32(rdram, slot, task);
    // No free task: nothing was created, so the answer is 0 and a later call may try again.
    return_s32(ctx, task != 0 ? 1 : 0);
}

// close_dim_task() -> 1 when a dimming task lives and now fades out, else 0.
ZEPHR_FUNC void func_80236C60_5E7AC0(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t task = load_u32(rdram, section20_data(g::dim_task));
    if (task == 0) return return_s32(ctx, 0);
    set_handler(rdram, ctx, task, s20::dim_task_fade_out_address);
    return_s32(ctx, 1);
}

// dim_task_start(task): the transparent black rectangle, then the fade-in.
ZEPHR_FUNC void func_802377CC_5E862C(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t task = arg_u32(ctx, 0);
    {
        GuestFrame frame(ctx, 0x38);
        const uint32_t counter = static_cast<uint32_t>(frame.at(0x30));
        store_u8(rdram, counter, 0);
        call_guest(rdram, ctx, s11::spawn_object_one_color, task, counter, 0u, 0u, screen_width, screen_height,
                   one_colour_flags, 0u, 0u, 0u, 0u);
    }
    set_handler(rdram, ctx, task, s20::dim_task_fade_in_address);
}

// dim_task_fade_in(task): alpha up by 20 a frame; past the limit it holds at 102.
ZEPHR_FUNC void func_80237834_5E8694(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t alpha = alpha_address(rdram, arg_u32(ctx, 0));
    if (missing(alpha)) return;
    const int32_t sum = load_u8(rdram, alpha) + alpha_step;
    const double limit = load_f64(rdram, section20_data(g::dim_alpha_limit));
    store_u8(rdram, alpha, static_cast<double>(sum) > limit ? held_alpha : static_cast<uint8_t>(sum));
}

// dim_task_fade_out(task): alpha down by 20 a frame; below 20 the task ends.
ZEPHR_FUNC void func_80237880_5E86E0(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t task = arg_u32(ctx, 0);
    const uint32_t alpha = alpha_address(rdram, task);
    if (missing(alpha) || load_u8(rdram, alpha) < alpha_step) {
        store_u32(rdram, section20_data(g::dim_task), 0);
        GuestFrame frame(ctx, 0x18);
        call_guest(rdram, ctx, s6::destroy_task, task);
        return;
    }
    store_u8(rdram, alpha, static_cast<uint8_t>(load_u8(rdram, alpha) - alpha_step));
}

// Section 66's cast handlers that fit no family: actor 4's placement that
// resets its lowering and the lowering itself, actor 10's entrance, exit
// motion, walk-off and far jump, actor 11's wait on track 4's second machine,
// its turn and its sounding motion pair, actor 5's placement step and its
// timer gate. The machines' other handlers are rows of the family tables in
// handlers/.
//
// Chain actor k is cast task Tk (actor 4 is T1, 10 is T2, 11 is T3, 5 is
// T4). The chain is walked again for every read and store; where a handler
// does not test it, a missing link, object or record skips that access and
// the handler keeps its results (the one skip routine of the cast families).
#include "cast_calls.h"
#include "velquora/section_006.h"
#include "velquora/section_285.h"

using namespace velquora::section66_cast;
namespace s285 = velquora::section_285;

namespace {

constexpr uint32_t actor4 = 1, actor10 = 2, actor11 = 3, actor5 = 4;  // k of Tk

constexpr uint32_t lowering_phase = 0x801F3DDC;
constexpr uint32_t lowering_start_y = 0x801F5A60;  // just past the image
constexpr uint32_t actor10_phase = 0x801F3E38;
constexpr uint32_t actor11_phase = 0x801F3F08;
constexpr uint32_t footstep_sound = 1635;

}  // namespace

// At 2 s: actor 4 to (0.0, [0x801F5878], -45.0), yaw 0, its motion, and the
// lowering's phase back to 0; 17 / 16.
ZEPHR_FUNC void func_801E5348_6EFB88(uint8_t* rdram, zephr_context* ctx) {
    eo::HandlerFrame frame(rdram, ctx, eo::motion_frame_size, eo::motion_frame_ra);
    if (!eo::event_clock_reached_us(rdram, ctx, 2'000'000)) return return_s32(ctx, 16);
    eo::place_chain_actor(rdram, actor4, 0.0f, module_float(rdram, 0x801F5878), -45.0f, 0);
    post(rdram, ctx, 0, 0x0348000F, 0, 4096, 3.0f);
    set_word(rdram, lowering_phase, 0);
    return_s32(ctx, 17);
}

// Actor 4's lowering on the keyed timer (4, 0): once actor 4 is ready its
// height is saved and the timer started; then for 3 s its height is
// e / D * K + y0 in double precision (e the timer's microseconds, D the
// module double 0x801F5880, K -2/3 as a single widened); the call that sees
// the 3 s stops the timer and stores nothing. 18 then, else 17.
ZEPHR_FUNC void func_801E5420_6EFC60(uint8_t* rdram, zephr_context* ctx) {
    eo::HandlerFrame frame(rdram, ctx, eo::small_frame_size, eo::small_frame_ra);
    const uint32_t phase = word(rdram, lowering_phase);
    if (phase == 0) {
        if (call(rdram, ctx, s60::event_actor04_is_ready_address) != 0) {
            const uint32_t record = eo::chain_actor_record(rdram, actor4);
            if (!missing(record)) set_word(rdram, lowering_start_y, load_u32(rdram, record + 8));
            start_timer(rdram, ctx, 0);
            set_word(rdram, lowering_phase, 1);
        }
        return return_s32(ctx, 17);
    }
    if (phase != 1) return return_s32(ctx, 17);
    if (timer_reached(rdram, ctx, 0, 3.0f)) {
        stop_timer(rdram, ctx, 0);
        return return_s32(ctx, 18);
    }
    call_guest(rdram, ctx, LOOKUP_FUNC(s60::event_timer_elapsed_us_address), 4u, 0u);
    const uint64_t us = static_cast<uint64_t>(result_u32(ctx)) << 32 | static_cast<uint32_t>(ctx->r3);
    call_guest(rdram, ctx, __ull_to_d_zephr, DoubleWord{us});
    constexpr double k = -0.666666686534881591796875;
    const double y0 = static_cast<double>(module_float(rdram, lowering_start_y));
    const double y = result_f64(ctx) / eo::module_f64(rdram, section, 0x801F5880) * k + y0;
    store_field(rdram, actor4, 8, static_cast<float>(y));
    return_s32(ctx, 17);
}

// Actor 10's entrance in three phases while T2 has its first object (1 until
// then): placed at ([0x801F5888], 0, [0x801F588C]) yaw 3413 with its first
// motion; at 5,199,999 us the motion again with p2 4096; once it is ready,
// placed at ([0x801F5890], 0, [0x801F5894]) yaw 0, option 2 cleared and its
// standing motion posted: 2. Every other call gives 1.
ZEPHR_FUNC void func_801E5670_6EFEB0(uint8_t* rdram, zephr_context* ctx) {
    eo::HandlerFrame frame(rdram, ctx, eo::motion_frame_size, eo::motion_frame_ra);
    const uint32_t task = eo::chain_actor_task(rdram, actor10);
    if (missing(task) || missing(load_u32(rdram, task + 0x24))) return return_s32(ctx, 1);
    switch (word(rdram, actor10_phase)) {
    case 0:
        eo::place_chain_actor(rdram, actor10, module_float(rdram, 0x801F5888), 0.0f, module_float(rdram, 0x801F588C), 3413);
        post(rdram, ctx, 1, 0x0348008F, 0, 4097, 1.0f);
        set_word(rdram, actor10_phase, 1);
        break;
    case 1:
        if (eo::event_clock_reached_us(rdram, ctx, 5'199'999)) {
            post(rdram, ctx, 1, 0x0348008F, 0, 4096, 1.0f);
            set_word(rdram, actor10_phase, 2);
        }
        break;
    case 2:
        if (call(rdram, ctx, s60::event_actor10_is_ready_address) == 0) break;
        eo::place_chain_actor(rdram, actor10, module_float(rdram, 0x801F5890), 0.0f, module_float(rdram, 0x801F5894), 0);
        call(rdram, ctx, s60::event_actor10_set_option2_address, 0);
        post(rdram, ctx, 1, 0x03480000, 0, 4097, 1.0f);
        return return_s32(ctx, 2);
    default:
        break;
    }
    return_s32(ctx, 1);
}

// Actor 10's exit: the timed motion (phase 1), then once it has ended the
// footstep sound and the walk motion: 33; every other call 32.
ZEPHR_FUNC void func_801E6110_6F0950(uint8_t* rdram, zephr_context* ctx) {
    eo::HandlerFrame frame(rdram, ctx, eo::motion_frame_size, eo::motion_frame_ra);
    switch (word(rdram, actor10_phase)) {
    case 0:
        post(rdram, ctx, 1, 0x01680003, 0, 0, 15.0f, true);
        set_word(rdram, actor10_phase, 1);
        break;
    case 1:
        if (call(rdram, ctx, s60::event_actor10_busy_address) != 0) break;
        play(rdram, ctx, footstep_sound);
        post(rdram, ctx, 1, 0x01680003, 0, 256, 1.0f);
        return return_s32(ctx, 33);
    default:
        break;
    }
    return_s32(ctx, 32);
}

// Actor 10's walk-off: 34 once its z (widened) is above the module double
// 0x801F5898; until then 33, with the footstep sound in each frame whose
// motion record is (0x01680003, 20) or (0x01680003, 40). A missing actor has
// no z to pass: the gate waits.
ZEPHR_FUNC void func_801E61CC_6F0A0C(uint8_t* rdram, zephr_context* ctx) {
    eo::HandlerFrame frame(rdram, ctx, eo::small_frame_size, eo::small_frame_ra);
    const uint32_t record = eo::chain_actor_record(rdram, actor10);
    if (!missing(record) &&
        static_cast<double>(load_f32(rdram, record + 0xC)) > eo::module_f64(rdram, section, 0x801F5898))
        return return_s32(ctx, 34);
    const auto motion_is = [&](uint32_t count) {
        return call_guest(rdram, ctx, LOOKUP_FUNC(s60::event_actor10_motion_is_address), 0x01680003u, count) != 0;
    };
    if (motion_is(20) || motion_is(40)) play(rdram, ctx, footstep_sound);
    return_s32(ctx, 33);
}

// Actor 10's far jump, frameless (it calls nothing): z above 20.0 moves its x
// to 5120.0 out of view, 36; else 35.
ZEPHR_FUNC void func_801E62B8_6F0AF8(uint8_t* rdram, zephr_context* ctx) {
    store_u32(rdram, static_cast<uint32_t>(ctx->r29), static_cast<uint32_t>(ctx->r4));
    store_u32(rdram, static_cast<uint32_t>(ctx->r29) + 4, static_cast<uint32_t>(ctx->r5));
    const uint32_t record = eo::chain_actor_record(rdram, actor10);
    if (missing(record) || !(static_cast<double>(load_f32(rdram, record + 0xC)) > 20.0)) return return_s32(ctx, 35);
    store_field(rdram, actor10, 4, 5120.0f);
    return_s32(ctx, 36);
}

// Track 4's second machine at state 20 or more (signed): actor 11's motion, 17; else 16.
ZEPHR_FUNC void func_801E6A78_6F12B8(uint8_t* rdram, zephr_context* ctx) {
    eo::HandlerFrame frame(rdram, ctx, eo::motion_frame_size, eo::motion_frame_ra);
    const uint32_t track = static_cast<uint32_t>(
        call_guest(rdram, ctx, LOOKUP_FUNC(eo::service_address(eo::Service::get_event_track)), 4u));
    if (load_s32(rdram, track + 0x24) < 20) return return_s32(ctx, 16);
    post(rdram, ctx, 2, 0x03200018, 0, 0, 2.0f);
    return_s32(ctx, 17);
}

// At 1.7 s: actor 11's option 2 set, its motion, then its yaw 7545; 37 / 36.
ZEPHR_FUNC void func_801E70B0_6F18F0(uint8_t* rdram, zephr_context* ctx) {
    eo::HandlerFrame frame(rdram, ctx, eo::motion_frame_size, eo::motion_frame_ra);
    if (!eo::event_clock_reached_us(rdram, ctx, 1'700'000)) return return_s32(ctx, 36);
    call(rdram, ctx, s60::event_actor11_set_option2_address, 1);
    post(rdram, ctx, 2, 0x0320000E, 0, 0, 2.0f);
    store_yaw(rdram, actor11, 7545);
    return_s32(ctx, 37);
}

// Actor 11's sounding pair on its phase word: target 1 and the first motion;
// once ready option 2 cleared, sound 347 and the second motion; once ready
// again target 0: 44. Every other call 43.
ZEPHR_FUNC void func_801E7264_6F1AA4(uint8_t* rdram, zephr_context* ctx) {
    eo::HandlerFrame frame(rdram, ctx, eo::motion_frame_size, eo::motion_frame_ra);
    switch (word(rdram, actor11_phase)) {
    case 0:
        call(rdram, ctx, s60::event_actor11_set_target_address, 1);
        post(rdram, ctx, 2, 0x0320000F, 0, 0, 6.0f);
        set_word(rdram, actor11_phase, 1);
        break;
    case 1:
        if (call(rdram, ctx, s60::event_actor11_is_ready_address) == 0) break;
        call(rdram, ctx, s60::event_actor11_set_option2_address, 0);
        play(rdram, ctx, 347);
        post(rdram, ctx, 2, 0x03200010, 0, 0, 6.0f);
        set_word(rdram, actor11_phase, 2);
        break;
    case 2:
        if (call(rdram, ctx, s60::event_actor11_is_ready_address) == 0) break;
        call(rdram, ctx, s60::event_actor11_set_target_address, 0);
        return return_s32(ctx, 44);
    default:
        break;
    }
    return_s32(ctx, 43);
}

// Actor 5's option 2 cleared, then placed at (12.0, 0.0, [0x801F58D0]) yaw
// 4096 with its motion; 5.
ZEPHR_FUNC void func_801E7770_6F1FB0(uint8_t* rdram, zephr_context* ctx) {
    eo::HandlerFrame frame(rdram, ctx, eo::motion_frame_size, eo::motion_frame_ra);
    call(rdram, ctx, s60::event_actor05_set_option2_address, 0);
    eo::place_chain_actor(rdram, actor5, 12.0f, 0.0f, module_float(rdram, 0x801F58D0), 4096);
    post(rdram, ctx, 3, 0x03480089, 0, 256, 5.0f);
    return_s32(ctx, 5);
}

// 1.5 s on the keyed timer (4, 3): the timer stopped and actor 5's target
// cleared, 18; else 17.
ZEPHR_FUNC void func_801E7B28_6F2368(uint8_t* rdram, zephr_context* ctx) {
    eo::HandlerFrame frame(rdram, ctx, eo::small_frame_size, eo::small_frame_ra);
    if (!timer_reached(rdram, ctx, 3, 1.5f)) return return_s32(ctx, 17);
    stop_timer(rdram, ctx, 3);
    call(rdram, ctx, s60::event_actor05_set_target_address, 0);
    return_s32(ctx, 18);
}

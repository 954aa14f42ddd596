// Section 117's camera handlers that fit no family: the opening shot held
// until 2 s and the move that ends in a shot. The machines' other handlers
// and the ambient pulse routine are rows of the family tables in handlers/.
#include "module.h"
#include "velquora/event_overlay/scalar_shot_move.h"
#include "velquora/section_285.h"

using namespace velquora::section117;
namespace s285 = velquora::section_285;

namespace {

constexpr Shot opening_shot{m(0xBF4C), {c(57.5f), m(0xBF50), c(-32.7f)}, {c(48.0f), m(0xBF54), c(-48.0f)}};
constexpr Shot closing_shot{m(0xBFD0), {m(0xBFD4), m(0xBFD8), c(-88.1f)}, {m(0xBFDC), m(0xBFE0), c(-51.1f)}};

constexpr eo::FloatSource f(float v) { return {v, 0}; }
constexpr eo::FloatSource mf(uint32_t offset) { return {0.0f, base + offset}; }
constexpr eo::ScalarShotMoveRow second_move{
    0x801E210C, section,
    {f(0.0f), f(1.5f), f(-5.7f), f(10.8f), mf(0xBFC0), mf(0xBFC4), mf(0xBFC8), f(-43.0f), mf(0xBFB4), f(15.0f),
     mf(0xBFB8), mf(0xBFB4), mf(0xBFCC), mf(0xBFB8), mf(0xBFBC), mf(0xBFBC)},
    16, 17};

}  // namespace

// State 0 of the camera: the shot global float 5.0 on every call; before 2 s
// of event time the opening shot again and 0; at 2 s the move timer is
// started instead, with no shot in that step, and 1.
ZEPHR_FUNC void func_801E1BE0_7948B0(uint8_t* rdram, zephr_context* ctx) {
    eo::HandlerFrame frame(rdram, ctx, eo::small_frame_size, eo::small_frame_ra);
    call_guest(rdram, ctx, LOOKUP_FUNC(s285::set_shot_global_float_address), 5.0f);
    if (!eo::event_clock_reached_us(rdram, ctx, 2000000)) {
        set_shot(rdram, ctx, opening_shot);
        return return_s32(ctx, 0);
    }
    call_guest(rdram, ctx, LOOKUP_FUNC(s285::start_shot_timer_b_address));
    return_s32(ctx, 1);
}

// State 16: the move over 1.5 s; in the step in which it reports its end the
// closing shot is set at once, then 17.
ZEPHR_FUNC void func_801E210C_794DDC(uint8_t* rdram, zephr_context* ctx) {
    eo::HandlerFrame frame(rdram, ctx, eo::scalar_shot_move_frame_size, eo::scalar_shot_move_frame_ra);
    if (!eo::scalar_shot_move_ended(rdram, ctx, second_move)) return return_s32(ctx, 16);
    set_shot(rdram, ctx, closing_shot);
    return_s32(ctx, 17);
}

// Section 90's two scalar shots that show the effect pair on every call,
// also on the call that ends them, before the shot's own call; each ends
// with the scalar shot timer's restart.
#include <cstdint>

#include "module.h"
#include "velquora/event_overlay/camera_shot_steps.h"
#include "velquora/guest.h"
#include "velquora/section_060.h"
#include "velquora/section_285.h"

using namespace velquora::guest;
namespace eo = velquora::event_overlay;
namespace s60 = velquora::section_60;
namespace s285 = velquora::section_285;

namespace {

using namespace section90;

constexpr eo::FloatSource k(float value) { return {value, 0u}; }
constexpr eo::FloatSource w(uint32_t offset) { return {0.0f, m(offset)}; }
constexpr eo::EventAction scalar_restart{eo::EventAction::Kind::call, s285::start_shot_timer_b_address, 0u, {}, {}, 0.0f, 0u};

// 0..[+0x6FC0] s: eye (2, 5.5, [+0x6FB8]) to ([+0x6FC4], 5.5, [+0x6FB8]),
// target ([+0x6FC8], [+0x6FBC], [+0x6FCC]) to (-1, [+0x6FBC], 980), scalar
// 7 to [+0x6FD0]. 23 until done, then 24.
constexpr eo::CameraShotStepsRow shot_23{
    0x801E2F84, section, true,
    {k(0.0f), w(0x6FC0), k(2.0f), k(5.5f), w(0x6FB8), w(0x6FC4), k(5.5f), w(0x6FB8), w(0x6FC8), w(0x6FBC), w(0x6FCC),
     k(-1.0f), w(0x6FBC), k(980.0f), k(7.0f), w(0x6FD0)},
    {scalar_restart}, 1, 23, 24};

// 0..[+0x7020] s: eye (0, 9.9, [+0x7018]) to ([+0x7024], [+0x7028],
// [+0x7018]), target ([+0x702C], 13.5, [+0x701C]) to ([+0x7030], 14,
// [+0x701C]), scalar 41 to 20. 26 until done, then 27.
constexpr eo::CameraShotStepsRow shot_26{
    0x801E3234, section, true,
    {k(0.0f), w(0x7020), k(0.0f), k(9.9f), w(0x7018), w(0x7024), w(0x7028), w(0x7018), w(0x702C), k(13.5f), w(0x701C),
     w(0x7030), k(14.0f), w(0x701C), k(41.0f), k(20.0f)},
    {scalar_restart}, 1, 26, 27};

void visible_then_shot(uint8_t* rdram, zephr_context* ctx, const eo::CameraShotStepsRow& row) {
    eo::HandlerFrame frame(rdram, ctx, eo::small_frame_size, eo::small_frame_ra);
    call_guest(rdram, ctx, LOOKUP_FUNC(s60::set_effect_pair_visible_address), 1u);
    eo::camera_shot_steps(rdram, ctx, row);
}

}  // namespace

ZEPHR_FUNC void func_801E2F84_75DE04(uint8_t* rdram, zephr_context* ctx) { visible_then_shot(rdram, ctx, shot_23); }
ZEPHR_FUNC void func_801E3234_75E0B4(uint8_t* rdram, zephr_context* ctx) { visible_then_shot(rdram, ctx, shot_26); }

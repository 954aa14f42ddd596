// Section 66's animated light handler: both directional lights turn around
// the x axis by one step per call, on a circle of radius 80 in the plane
// x = 20, their colour cyan; the angle is the module's phase word.
#include "velquora/event_overlay/families.h"
#include "velquora/guest.h"
#include "velquora/section_006.h"
#include "zephr/convert.h"

using namespace velquora::guest;
namespace eo = velquora::event_overlay;
namespace s6 = velquora::section_6;

namespace {

constexpr uint16_t section = 66;
constexpr uint32_t phase_word = 0x801F4620;   // f32 radians
constexpr uint32_t half_limit = 0x801F592C;   // the angle wraps past twice this
constexpr uint32_t angle_step = 0x801F5930;
constexpr uint32_t offset_y = 0x801F5934, offset_z = 0x801F5938;  // light 1 ahead of light 0
constexpr uint32_t frame_size = 40, frame_ra = 0x14;
constexpr uint32_t byte_y = 0x1A, byte_z = 0x19;  // the frame bytes that keep a direction between calls

void service(uint8_t* rdram, zephr_context* ctx, eo::Service which, int32_t a0, int32_t a1, int32_t a2, int32_t a3 = 0) {
    call_guest(rdram, ctx, LOOKUP_FUNC(eo::service_address(which)), a0, a1, a2, a3);
}

// The direction byte of trig(angle) x 80, truncated toward zero.
int8_t component(uint8_t* rdram, zephr_context* ctx, zephr_func_t* trig, float angle) {
    return static_cast<int8_t>(zephr::trunc_to_s32(call_guest_f32(rdram, ctx, trig, angle) * 80.0f));
}

void set_direction(uint8_t* rdram, zephr_context* ctx, const eo::HandlerFrame& frame, int32_t light, int8_t y, int8_t z) {
    store_u8(rdram, frame.at(byte_y), static_cast<uint8_t>(y));
    store_u8(rdram, frame.at(byte_z), static_cast<uint8_t>(z));
    service(rdram, ctx, eo::Service::set_event_light_direction, light, 20, static_cast<int8_t>(load_u8(rdram, frame.at(byte_y))),
            static_cast<int8_t>(load_u8(rdram, frame.at(byte_z))));
}

}  // namespace

// One step of the turn (wrapping to 0.0 once the angle exceeds the limit;
// an unordered comparison does not wrap), two lights, ambient (50, 50, 50),
// both lights cyan at their angle; 2.
ZEPHR_FUNC void func_801EAB64_6F53A4(uint8_t* rdram, zephr_context* ctx) {
    const eo::HandlerFrame frame(rdram, ctx, frame_size, frame_ra);
    const uint32_t phase = eo::module_address(section, phase_word);
    const float sum = load_f32(rdram, phase) + eo::module_f32(rdram, section, angle_step);
    store_f32(rdram, phase, sum);
    const float limit = eo::module_f32(rdram, section, half_limit);
    if (sum > limit + limit) store_f32(rdram, phase, 0.0f);
    call_guest(rdram, ctx, LOOKUP_FUNC(eo::service_address(eo::Service::set_event_light_count)), 2);
    service(rdram, ctx, eo::Service::set_event_ambient_color, 50, 50, 50);
    const float angle = load_f32(rdram, phase);
    const int8_t y0 = component(rdram, ctx, s6::cosf, angle);
    const int8_t z0 = component(rdram, ctx, s6::sinf, angle);
    service(rdram, ctx, eo::Service::set_event_light_color, 0, 0, 255, 255);
    set_direction(rdram, ctx, frame, 0, y0, z0);
    service(rdram, ctx, eo::Service::set_event_light_color, 1, 0, 255, 255);
    const int8_t y1 = component(rdram, ctx, s6::cosf, angle + eo::module_f32(rdram, section, offset_y));
    const int8_t z1 = component(rdram, ctx, s6::sinf, angle + eo::module_f32(rdram, section, offset_z));
    set_direction(rdram, ctx, frame, 1, y1, z1);
    return_s32(ctx, 2);
}

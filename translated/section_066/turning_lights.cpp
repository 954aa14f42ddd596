// Section 66's turning lights: two directional lights turned around the x
// axis by one step per call, on a circle of radius 80 in the plane x = 20, the
// angle a phase word of the module. The cyan handler does it in its own frame;
// animate_event_lights, which two light steps call, does it with colours from
// the module's doubles.
#include "velquora/event_overlay/families.h"
#include "velquora/guest.h"
#include "velquora/section_006.h"
#include "zephr/convert.h"

using namespace velquora::guest;
namespace eo = velquora::event_overlay;
namespace s6 = velquora::section_6;

namespace {

constexpr uint16_t section = 66;

// The module words of one turning-light set.
struct Turn {
    uint32_t phase;       // f32 radians
    uint32_t half_limit;  // the angle wraps past twice this
    uint32_t step;
    uint32_t offset_y, offset_z;  // light 1 ahead of light 0
};
constexpr Turn cyan_turn{0x801F4620, 0x801F592C, 0x801F5930, 0x801F5934, 0x801F5938};
constexpr Turn animated_turn{0x801F4BFC, 0x801F5A00, 0x801F5A04, 0x801F5A18, 0x801F5A1C};

void service(uint8_t* rdram, zephr_context* ctx, eo::Service which, int32_t a0, int32_t a1, int32_t a2, int32_t a3 = 0) {
    call_guest(rdram, ctx, LOOKUP_FUNC(eo::service_address(which)), a0, a1, a2, a3);
}

// The direction byte of trig(angle) x 80, truncated toward zero.
int8_t component(uint8_t* rdram, zephr_context* ctx, zephr_func_t* trig, float angle) {
    return static_cast<int8_t>(zephr::trunc_to_s32(call_guest_f32(rdram, ctx, trig, angle) * 80.0f));
}

// One step of the angle, wrapping to 0.0 once it exceeds twice the limit (an
// unordered comparison does not wrap); the angle as now stored.
float advance(uint8_t* rdram, const Turn& turn) {
    const uint32_t phase = eo::module_address(section, turn.phase);
    const float sum = load_f32(rdram, phase) + eo::module_f32(rdram, section, turn.step);
    store_f32(rdram, phase, sum);
    const float limit = eo::module_f32(rdram, section, turn.half_limit);
    if (sum > limit + limit) store_f32(rdram, phase, 0.0f);
    return load_f32(rdram, phase);
}

struct Colour {
    int32_t r, g, b;
};

// Two lights, ambient (50, 50, 50), both lights in `colour` at their angle.
// `keep` names the frame bytes (y, z) that hold a direction between the calls, or 0.
void turn_lights(uint8_t* rdram, zephr_context* ctx, const Turn& turn, Colour colour, uint32_t keep_y, uint32_t keep_z) {
    const float angle = advance(rdram, turn);
    call_guest(rdram, ctx, LOOKUP_FUNC(eo::service_address(eo::Service::set_event_light_count)), 2);
    service(rdram, ctx, eo::Service::set_event_ambient_color, 50, 50, 50);
    const auto direction = [&](int32_t light, int8_t y, int8_t z) {
        if (keep_y != 0) {
            store_u8(rdram, keep_y, static_cast<uint8_t>(y));
            store_u8(rdram, keep_z, static_cast<uint8_t>(z));
            y = static_cast<int8_t>(load_u8(rdram, keep_y));
            z = static_cast<int8_t>(load_u8(rdram, keep_z));
        }
        service(rdram, ctx, eo::Service::set_event_light_direction, light, 20, y, z);
    };
    const int8_t y0 = component(rdram, ctx, s6::cosf, angle);
    const int8_t z0 = component(rdram, ctx, s6::sinf, angle);
    service(rdram, ctx, eo::Service::set_event_light_color, 0, colour.r, colour.g, colour.b);
    direction(0, y0, z0);
    service(rdram, ctx, eo::Service::set_event_light_color, 1, colour.r, colour.g, colour.b);
    const int8_t y1 = component(rdram, ctx, s6::cosf, angle + eo::module_f32(rdram, section, turn.offset_y));
    const int8_t z1 = component(rdram, ctx, s6::sinf, angle + eo::module_f32(rdram, section, turn.offset_z));
    direction(1, y1, z1);
}

// The low byte of value x 100 in double precision through the float-to-unsigned
// conversion: a truncation of -1 or below gives all ones, so the byte 255.
int32_t colour_byte(double value) { return static_cast<int32_t>(zephr::trunc_to_u64(value * 100.0) & 0xFF); }

}  // namespace

// The cyan turn in a 40-byte frame (ra at +0x14) that keeps a light's
// direction bytes at +0x1A (y) and +0x19 (z); 2.
ZEPHR_FUNC void func_801EAB64_6F53A4(uint8_t* rdram, zephr_context* ctx) {
    const eo::HandlerFrame frame(rdram, ctx, 40, 0x14);
    turn_lights(rdram, ctx, cyan_turn, {0, 255, 255}, frame.at(0x1A), frame.at(0x19));
    return_s32(ctx, 2);
}

// animate_event_lights, the animated turn: red and blue from the module's doubles at 0x801F5A08 and
// 0x801F5A10, green 25. It takes no arguments, so it stores no home words;
// its 56-byte frame holds ra at +0x14.
ZEPHR_FUNC void func_801EF550_6F9D90(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t sp = static_cast<uint32_t>(ctx->r29) - 56;
    ctx->r29 = guest_word(sp);
    store_u32(rdram, sp + 0x14, static_cast<uint32_t>(ctx->r31));
    const Colour colour{colour_byte(eo::module_f64(rdram, section, 0x801F5A08)), 25,
                        colour_byte(eo::module_f64(rdram, section, 0x801F5A10))};
    turn_lights(rdram, ctx, animated_turn, colour, 0, 0);
    ctx->r31 = guest_word(load_u32(rdram, sp + 0x14));
    ctx->r29 = guest_word(sp + 56);
}

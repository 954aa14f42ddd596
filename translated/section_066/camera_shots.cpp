// Section 66's camera handlers that fit no family: the park shot held until
// the clock passes, the opening glide followed by a clock gate, the clock gate
// that resets the shot counter, the four-shot flight over that counter and the
// held shot of the opening frame.
// The camera's other handlers are rows of the family tables in handlers/.
#include "velquora/event_overlay/families.h"
#include "velquora/guest.h"
#include "velquora/section_285.h"

using namespace velquora::guest;
namespace eo = velquora::event_overlay;
namespace s285 = velquora::section_285;

namespace {

constexpr uint16_t section = 66;
constexpr uint32_t shot_counter = 0x801F3A80;  // the four-shot flight's shot number

constexpr eo::FloatSource k(float value) { return {value, 0}; }
constexpr eo::FloatSource m(uint32_t module_word) { return {0.0f, module_word}; }

// eye (5120.0, 7.0, 4.6), target (5120.0, y, 16.5): the camera parked away
// from the scene.
void park_shot(uint8_t* rdram, zephr_context* ctx, uint32_t target_y) {
    eo::set_up_shot(rdram, ctx, {0, section, {k(5120.0f), k(7.0f), k(4.6f)}, {k(5120.0f), m(target_y), k(16.5f)}, false, 0});
}

// interpolate_camera_shot with the row's fourteen floats (f12, f14, a2, a3,
// then sp+0x10 to +0x34 of the caller's frame), each module float read now.
int32_t interpolate(uint8_t* rdram, zephr_context* ctx, const eo::ShotInterpolationRow& row) {
    const auto at = [&](const eo::FloatSource& source) {
        return source.module_word != 0 ? eo::module_f32(rdram, section, source.module_word) : source.constant;
    };
    return call_guest(rdram, ctx, LOOKUP_FUNC(eo::service_address(eo::Service::interpolate_camera_shot)),
                      at(row.start_time), at(row.end_time), at(row.eye_start[0]), at(row.eye_start[1]),
                      at(row.eye_start[2]), at(row.eye_end[0]), at(row.eye_end[1]), at(row.eye_end[2]),
                      at(row.target_start[0]), at(row.target_start[1]), at(row.target_start[2]),
                      at(row.target_end[0]), at(row.target_end[1]), at(row.target_end[2]));
}

void start_shot_timer(uint8_t* rdram, zephr_context* ctx) {
    call_guest(rdram, ctx, LOOKUP_FUNC(eo::service_address(eo::Service::start_shot_timer)));
}

// The opening glide, 0 to 4 s.
constexpr eo::ShotInterpolationRow opening_glide{
    0x801E1C60, section, k(0.0f), k(4.0f),
    {k(-19.4f), k(7.0f), m(0x801F5654)}, {m(0x801F5658), m(0x801F5650), k(-1.5f)},
    {m(0x801F565C), m(0x801F5650), k(16.5f)}, {k(-1.0f), k(14.0f), m(0x801F5660)}, 0};

// The four shots of the flight by shot number.
constexpr eo::ShotInterpolationRow flight[4] = {
    {0x801E296C, section, k(0.0f), k(6.0f),
     {k(-0.6f), k(10.6f), m(0x801F5768)}, {m(0x801F576C), m(0x801F5770), m(0x801F5774)},
     {m(0x801F575C), m(0x801F5760), m(0x801F5764)}, {m(0x801F575C), m(0x801F5760), m(0x801F5764)}, 0},
    {0x801E296C, section, k(0.0f), k(2.0f),
     {k(24.1f), k(7.4f), m(0x801F5780)}, {m(0x801F5784), m(0x801F5788), m(0x801F578C)},
     {k(18.5f), m(0x801F5778), m(0x801F577C)}, {k(18.5f), m(0x801F5778), m(0x801F577C)}, 0},
    {0x801E296C, section, k(0.0f), k(6.0f),
     {k(4.7f), k(42.6f), m(0x801F5790)}, {m(0x801F5794), m(0x801F5798), k(-18.5f)},
     {m(0x801F579C), k(26.5f), m(0x801F57A0)}, {m(0x801F57A4), m(0x801F57A8), k(-40.0f)}, 0},
    {0x801E296C, section, k(0.0f), k(4.0f),
     {k(-4.4f), k(2.4f), m(0x801F57AC)}, {m(0x801F57B0), m(0x801F57B4), k(64.0f)},
     {m(0x801F57B8), m(0x801F57BC), m(0x801F57C0)}, {m(0x801F57C4), m(0x801F57C8), m(0x801F57CC)}, 0},
};

void set_shot_global_float(uint8_t* rdram, zephr_context* ctx, float value) {
    call_guest(rdram, ctx, LOOKUP_FUNC(s285::set_shot_global_float_address), value);
}

}  // namespace

// The park shot on every call; event_clock_reached_us(1.5 s) starts the shot
// timer and gives 1, else 0.
ZEPHR_FUNC void func_801E1BE0_6EC420(uint8_t* rdram, zephr_context* ctx) {
    eo::HandlerFrame frame(rdram, ctx, eo::small_frame_size, eo::small_frame_ra);
    park_shot(rdram, ctx, 0x801F564C);
    if (!eo::event_clock_reached_us(rdram, ctx, 1'500'000)) return return_s32(ctx, 0);
    start_shot_timer(rdram, ctx);
    return_s32(ctx, 1);
}

// The opening glide; once it reports done, the clock at 5.5 s parks the camera
// again and gives 2, else 1. A glide that ended before 5.5 s is asked again on
// the stopped timer, which reads as not reached: the handler then stays at 1.
ZEPHR_FUNC void func_801E1C60_6EC4A0(uint8_t* rdram, zephr_context* ctx) {
    eo::HandlerFrame frame(rdram, ctx, eo::shot_interpolation_frame_size, eo::shot_interpolation_frame_ra);
    if (interpolate(rdram, ctx, opening_glide) == 0) return return_s32(ctx, 1);
    if (!eo::event_clock_reached_us(rdram, ctx, 5'500'000)) return return_s32(ctx, 1);
    park_shot(rdram, ctx, 0x801F5664);
    return_s32(ctx, 2);
}

// Clock gate at 4 s: the flight starts over from its first shot.
ZEPHR_FUNC void func_801E2920_6ED160(uint8_t* rdram, zephr_context* ctx) {
    eo::HandlerFrame frame(rdram, ctx, eo::small_frame_size, eo::small_frame_ra);
    if (!eo::event_clock_reached_us(rdram, ctx, 4'000'000)) return return_s32(ctx, 35);
    store_u32(rdram, eo::module_address(section, shot_counter), 0);
    start_shot_timer(rdram, ctx);
    return_s32(ctx, 36);
}

// The flight: the global shot float at 5.0, then the shot of the counter; a
// finished shot 0 to 2 restarts the shot timer for the next, a finished shot 3
// sets the float to 10.0. Past shot 3 only the float is set. Always 36.
ZEPHR_FUNC void func_801E296C_6ED1AC(uint8_t* rdram, zephr_context* ctx) {
    eo::HandlerFrame frame(rdram, ctx, eo::shot_interpolation_frame_size, eo::shot_interpolation_frame_ra);
    set_shot_global_float(rdram, ctx, 5.0f);
    const uint32_t shot = eo::module_u32(rdram, section, shot_counter);
    if (shot < 3) {
        if (interpolate(rdram, ctx, flight[shot]) != 0) {
            start_shot_timer(rdram, ctx);
            store_u32(rdram, eo::module_address(section, shot_counter), shot + 1);
        }
    } else if (shot == 3 && interpolate(rdram, ctx, flight[3]) != 0) {
        set_shot_global_float(rdram, ctx, 10.0f);
    }
    return_s32(ctx, 36);
}

// The held shot until 0.2 s (0); from then on the shot timer starts instead and
// the gate passes (1), the camera left as the last held call set it.
ZEPHR_FUNC void func_801EA8FC_6F513C(uint8_t* rdram, zephr_context* ctx) {
    eo::HandlerFrame frame(rdram, ctx, eo::small_frame_size, eo::small_frame_ra);
    if (eo::event_clock_reached_us(rdram, ctx, 200'000)) {
        start_shot_timer(rdram, ctx);
        return return_s32(ctx, 1);
    }
    eo::set_up_shot(rdram, ctx, {0, section, {m(0x801F5904), m(0x801F5908), k(30.3f)}, {k(1.0f), m(0x801F590C), k(-2.3f)}, false, 0});
    return_s32(ctx, 0);
}


// Section 93's camera handlers that fit no family: the opening that waits
// for track 3 and starts the particle field, and the two fixed shots held
// until their clock marks. The moving shots are rows of handlers/.
#include <bit>
#include <cstdint>

#include "module.h"
#include "velquora/guest.h"
#include "velquora/section_060.h"
#include "velquora/section_285.h"

using namespace velquora::guest;
namespace eo = velquora::event_overlay;
namespace s60 = velquora::section_60;
namespace s285 = velquora::section_285;

namespace {

using namespace section93;

// The seven-word particle record beyond the loaded image.
constexpr uint32_t particle_params = 0x3620;

// Words 0 to 3, 5 and 6 of the particle record stored (word 4 kept), then
// the record handed to the event runtime.
void update_particle_field(uint8_t* rdram, zephr_context* ctx, const float (&w)[6]) {
    constexpr uint32_t words[6] = {0, 1, 2, 3, 5, 6};
    for (int i = 0; i < 6; ++i) store_f32(rdram, word(particle_params + 4 * words[i]), w[i]);
    call_guest(rdram, ctx, LOOKUP_FUNC(s60::set_event_param_block_address), word(particle_params));
}

float at_offset(const uint8_t* rdram, uint32_t offset) { return load_f32(rdram, word(offset)); }

// A float of a shot: a module word (offset non-zero) or a constant.
struct Source {
    uint32_t offset;
    float constant;
};
float value(const uint8_t* rdram, Source v) { return v.offset != 0 ? at_offset(rdram, v.offset) : v.constant; }

// A fixed shot: scalar, eye and target.
struct FixedShot {
    uint32_t scalar;
    Source eye[3], target[3];
};
void fixed_shot(uint8_t* rdram, zephr_context* ctx, const FixedShot& s) {
    call_guest(rdram, ctx, LOOKUP_FUNC(s285::set_camera_scalar_address), at_offset(rdram, s.scalar));
    call_guest(rdram, ctx, LOOKUP_FUNC(s285::set_camera_eye_address), value(rdram, s.eye[0]), value(rdram, s.eye[1]),
               value(rdram, s.eye[2]));
    call_guest(rdram, ctx, LOOKUP_FUNC(s285::set_camera_target_address), value(rdram, s.target[0]),
               value(rdram, s.target[1]), value(rdram, s.target[2]));
}

}  // namespace

// While track 3's first machine is below state 2: 0. On the call that finds
// it at 2 or above: the random seed reset, the particle field spawned
// (10, 50, 80, spread 70; 1, [+0x3360], [+0x3364], [+0x3368]), all seven
// words of the particle record (10, 50, 80, 1, [+0x336C], [+0x3370],
// [+0x3374]) handed over, and past the clock's 0 µs the scalar 20 and the
// shot timer's start. 1.
ZEPHR_FUNC void func_801E1BE0_763BE0(uint8_t* rdram, zephr_context* ctx) {
    constexpr uint32_t frame_size = 0x220, ra_offset = 0x24, copy_offset = 0x28;
    eo::HandlerFrame frame(rdram, ctx, frame_size, ra_offset);
    const uint32_t copy = frame.at(copy_offset);
    call_guest(rdram, ctx, LOOKUP_FUNC(s60::copy_event_track_address), 3u, copy);
    if (load_s32(rdram, copy + 0xC) < 2) return return_s32(ctx, 0);
    call_guest(rdram, ctx, LOOKUP_FUNC(s60::reseed_event_effect_random_a_address));
    call_guest(rdram, ctx, LOOKUP_FUNC(s60::burst_particles_in_box_address), 10.0f, 50.0f, 80.0f, 70.0f, 1.0f,
               at_offset(rdram, 0x3360), at_offset(rdram, 0x3364), at_offset(rdram, 0x3368));
    const float record[7] = {10.0f, 50.0f, 80.0f, 1.0f, at_offset(rdram, 0x336C), at_offset(rdram, 0x3370),
                             at_offset(rdram, 0x3374)};
    for (uint32_t i = 0; i < 7; ++i) store_f32(rdram, word(particle_params + 4 * i), record[i]);
    call_guest(rdram, ctx, LOOKUP_FUNC(s60::set_event_param_block_address), word(particle_params));
    if (eo::event_clock_reached_us(rdram, ctx, 0)) {
        call_guest(rdram, ctx, LOOKUP_FUNC(s285::set_camera_scalar_address), 20.0f);
        call_guest(rdram, ctx, LOOKUP_FUNC(s285::start_shot_timer_address));
    }
    return_s32(ctx, 1);
}

// Until 35.5 s the fixed shot (scalar [+0x34D4]; eye ([+0x34D8], [+0x34DC],
// 9.5); target (45.5, [+0x34E0], 46)) on every call, 11; the call that
// reaches it only restarts the scalar shot timer, 12.
ZEPHR_FUNC void func_801E2684_764684(uint8_t* rdram, zephr_context* ctx) {
    eo::HandlerFrame frame(rdram, ctx, eo::small_frame_size, eo::small_frame_ra);
    if (eo::event_clock_reached_us(rdram, ctx, 35'500'000)) {
        call_guest(rdram, ctx, LOOKUP_FUNC(s285::start_shot_timer_b_address));
        return return_s32(ctx, 12);
    }
    fixed_shot(rdram, ctx, {0x34D4, {{0x34D8, 0}, {0x34DC, 0}, {0, 9.5f}}, {{0, 45.5f}, {0x34E0, 0}, {0, 46.0f}}});
    return_s32(ctx, 11);
}

// Until 63.833335 s the fixed shot (scalar [+0x35E4]; eye ([+0x35E8],
// [+0x35EC], -59.6); target ([+0x35F0], [+0x35F4], -97.5)) on every call,
// 19; the call that reaches it only moves the particle field (40, 50, 50,
// 0.5; [+0x35DC], [+0x35E0]), 20.
ZEPHR_FUNC void func_801E2E4C_764E4C(uint8_t* rdram, zephr_context* ctx) {
    eo::HandlerFrame frame(rdram, ctx, eo::small_frame_size, eo::small_frame_ra);
    if (eo::event_clock_reached_us(rdram, ctx, 63'833'335)) {
        update_particle_field(rdram, ctx, {40.0f, 50.0f, 50.0f, 0.5f, at_offset(rdram, 0x35DC), at_offset(rdram, 0x35E0)});
        return return_s32(ctx, 20);
    }
    fixed_shot(rdram, ctx, {0x35E4, {{0x35E8, 0}, {0x35EC, 0}, {0, -59.6f}}, {{0x35F0, 0}, {0x35F4, 0}, {0, -97.5f}}});
    return_s32(ctx, 19);
}

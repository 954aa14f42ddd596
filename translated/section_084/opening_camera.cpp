// Section 84's opening camera: the set-up state, the slot-0 actor's entrance
// at 12 s and the shot that holds the actor's object while it runs. The
// other opening states are rows of handlers/.
#include "module.h"
#include "velquora/guest.h"
#include "velquora/section_060.h"
#include "velquora/section_285.h"

using namespace velquora::guest;
namespace eo = velquora::event_overlay;
namespace s60 = velquora::section_60;
namespace s285 = velquora::section_285;

namespace {

using namespace section84;

// The routine that sets the centre and factor of effect b's x/z scaling
// (f12 centre x, f14 centre z, a2 the factor's bits).
constexpr uint32_t set_effect_b_scale_centre = s60::set_event_effect_scaling_address;

float module_float(uint8_t* rdram, uint32_t offset) { return eo::module_f32(rdram, section, m(offset)); }

void call(uint8_t* rdram, zephr_context* ctx, uint32_t address) { call_guest(rdram, ctx, LOOKUP_FUNC(address)); }

// The slot-0 actor's kind record, the chain walked again for every store; a
// missing link or object skips the store (the states run once the cast is set up).
void place_slot0(uint8_t* rdram, uint32_t field, float value) {
    if (const uint32_t record = eo::placement_record(rdram, 1); record != 0) store_f32(rdram, record + field, value);
}

}  // namespace

// Every call: the shot float 5.0 and the camera scalar +0x12910; once the
// clock holds 0 (always), sound 119, the shot timer and 1.
ZEPHR_FUNC void func_801E1BE0_742000(uint8_t* rdram, zephr_context* ctx) {
    eo::HandlerFrame frame(rdram, ctx, eo::small_frame_size, eo::small_frame_ra);
    call_guest(rdram, ctx, LOOKUP_FUNC(s285::set_shot_global_float_address), 5.0f);
    call_guest(rdram, ctx, LOOKUP_FUNC(s285::set_camera_scalar_address), module_float(rdram, 0x12910));
    // The clock always holds 0; should it not, the state stays 0, its own.
    if (!eo::event_clock_reached_us(rdram, ctx, 0)) return return_s32(ctx, 0);
    call_guest(rdram, ctx, LOOKUP_FUNC(s285::play_event_sound_address), 119u);
    call(rdram, ctx, s285::start_shot_timer_address);
    return_s32(ctx, 1);
}

// At 12 s: the slot-0 actor's object to (+0x12B4C, 0.0, +0x12B50), its motion
// 0x03480031, the camera, effect b's scaling about the object's new x plus
// +0x12B60 and its z with the factor 0.8, the shot timer; 56. Before: 55.
ZEPHR_FUNC void func_801E33A4_7437C4(uint8_t* rdram, zephr_context* ctx) {
    eo::HandlerFrame frame(rdram, ctx, eo::motion_frame_size, eo::motion_frame_ra);
    if (!eo::event_clock_reached_us(rdram, ctx, 12'000'000)) return return_s32(ctx, 55);
    place_slot0(rdram, 4, module_float(rdram, 0x12B4C));
    place_slot0(rdram, 8, 0.0f);
    place_slot0(rdram, 0xC, module_float(rdram, 0x12B50));
    eo::run_actor_call(rdram, ctx, {eo::ActorCall::Kind::motion, 0, 0x03480031, 0, 1, 1.0f, 0, 0});
    call_guest(rdram, ctx, LOOKUP_FUNC(s285::set_camera_eye_address), module_float(rdram, 0x12B54),
               module_float(rdram, 0x12B58), -14.5f);
    call_guest(rdram, ctx, LOOKUP_FUNC(s285::set_camera_target_address), -4.5f, module_float(rdram, 0x12B5C), -52.5f);
    if (const uint32_t record = eo::placement_record(rdram, 1); record != 0) {
        const float x = load_f32(rdram, record + 4);
        const float z = load_f32(rdram, eo::placement_record(rdram, 1) + 0xC);
        call_guest(rdram, ctx, LOOKUP_FUNC(set_effect_b_scale_centre), x + module_float(rdram, 0x12B60), z, 0.8f);
    }
    call(rdram, ctx, s285::start_shot_timer_address);
    return_s32(ctx, 56);
}

// The shot 0.0 to 0.5 s; while it runs (and before its start) the slot-0
// actor's object is held at (0.0, 0.0, +0x12B7C) and 56 returned; as it ends
// the scalar +0x12B78, the shot timer and 57.
ZEPHR_FUNC void func_801E34CC_7438EC(uint8_t* rdram, zephr_context* ctx) {
    eo::HandlerFrame frame(rdram, ctx, eo::shot_interpolation_frame_size, eo::shot_interpolation_frame_ra);
    const float eye_to[3] = {module_float(rdram, 0x12B64), module_float(rdram, 0x12B68), module_float(rdram, 0x12B6C)};
    const float target_from_y = module_float(rdram, 0x12B70), target_to_x = module_float(rdram, 0x12B74);
    const bool ended = call_guest(rdram, ctx, LOOKUP_FUNC(s285::interpolate_camera_shot_address), 0.0f, 0.5f, 29.9f,
                                  -6.2f, -14.5f, eye_to[0], eye_to[1], eye_to[2], -4.5f, target_from_y, -52.5f,
                                  target_to_x, 17.0f, -52.0f) != 0;
    if (!ended) {
        place_slot0(rdram, 4, 0.0f);
        place_slot0(rdram, 8, 0.0f);
        place_slot0(rdram, 0xC, module_float(rdram, 0x12B7C));
        return return_s32(ctx, 56);
    }
    call_guest(rdram, ctx, LOOKUP_FUNC(s285::set_camera_scalar_address), module_float(rdram, 0x12B78));
    call(rdram, ctx, s285::start_shot_timer_address);
    return_s32(ctx, 57);
}

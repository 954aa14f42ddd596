// Section 123's camera move on the shot timer, the shot-timer start, the
// colour pulse of directional lights 0 and 1 with its descending object
// float, the pulse reset and the object set-up. The shots, the light set-up,
// the bank loads and the waits of this stretch are rows of the family tables
// in handlers/.
#include "module.h"
#include "velquora/event_overlay/families.h"
#include "velquora/section_011.h"

using namespace velquora::section123;

namespace {

// The colour pulse's words: phase P (0 pause, 1 rise, 2 fall), step C, object counter W.
constexpr uint32_t pulse_phase = 0x8A48, pulse_step = 0x8A4C, pulse_object = 0x8A50;
constexpr uint32_t pause_steps = 15, ramp_steps = 25;
constexpr uint32_t pulse_object_element = 8;  // of the kernel's object array
constexpr uint32_t move_sound = 508;

struct Colour {
    float r, g, b;
};
constexpr Colour light0_full{255.0f, 103.0f, 128.0f};
constexpr Colour light1_full{113.0f, 0.0f, 246.0f};

void rise(uint8_t* rdram, zephr_context* ctx, uint32_t light, const Colour& full, float t) {
    light_color(rdram, ctx, light, eo::byte_conversion(t * full.r), eo::byte_conversion(t * full.g),
                eo::byte_conversion(t * full.b));
}
void fall(uint8_t* rdram, zephr_context* ctx, uint32_t light, const Colour& full, float t) {
    const auto down = [t](float c) { return eo::byte_conversion(t * -c + c); };
    light_color(rdram, ctx, light, down(full.r), down(full.g), down(full.b));
}

}  // namespace

// The camera move of 4 s on the shot timer: K1's z := 0, then the timer's
// interpolation of the eye's and target's y with x, z and the scalar held;
// 2 with sound 508 once it reports the end, else 1. An empty link to K1
// waits in 1 without moving the camera.
ZEPHR_FUNC void func_801E1CBC_7A7DCC(uint8_t* rdram, zephr_context* ctx) {
    eo::HandlerFrame frame(rdram, ctx, 72, 0x44);
    const uint32_t k1 = eo::placement_record(rdram, 1);
    if (missing(k1)) return return_s32(ctx, 1);
    store_u32(rdram, k1 + 0xC, 0);
    const auto m = [&](uint32_t offset) { return module_float(rdram, offset); };
    const int32_t done = call_guest(rdram, ctx, LOOKUP_FUNC(s285::interpolate_camera_shot_scalar_address), 0.0f, 4.0f,
                                    0.0f, -1.9f, m(0x96DC), 0.0f, m(0x96E8), m(0x96DC), 0.0f, m(0x96EC), m(0x96E0),
                                    0.0f, m(0x96F0), m(0x96E0), m(0x96E4), m(0x96E4));
    if (done == 0) return return_s32(ctx, 1);
    play_event_sound(rdram, ctx, move_sound);
    return_s32(ctx, 2);
}

// The shot-timer start: machine 2 of track 4 at 10 or more starts the timer
// and gives 17, else 16.
ZEPHR_FUNC void func_801E2234_7A8344(uint8_t* rdram, zephr_context* ctx) {
    eo::HandlerFrame frame(rdram, ctx, eo::small_frame_size, eo::small_frame_ra);
    if (machine_state(rdram, ctx, 4, 2) < 10) return return_s32(ctx, 16);
    call_guest(rdram, ctx, LOOKUP_FUNC(s285::start_shot_timer_b_address));
    return_s32(ctx, 17);
}

// The pulse reset: lights 0 and 1 black, then P, C and W back to 0.
ZEPHR_FUNC void func_801E292C_7A8A3C(uint8_t* rdram, zephr_context* ctx) {
    RoutineFrame frame(rdram, ctx);
    light_color(rdram, ctx, 0, 0, 0, 0);
    light_color(rdram, ctx, 1, 0, 0, 0);
    store_u32(rdram, at(pulse_phase), 0);
    store_u32(rdram, at(pulse_step), 0);
    store_u32(rdram, at(pulse_object), 0);
}

// One step of the colour pulse: the phase step (a pause of 15 steps, 25 of
// rising and 25 of falling colour, t = C / 25 with the step's old C), then,
// once machine 0 of track 3 is at 2, the object step on element 8 of the
// kernel's object array under the phase after this step's change.
ZEPHR_FUNC void func_801E2980_7A8A90(uint8_t* rdram, zephr_context* ctx) {
    RoutineFrame frame(rdram, ctx);
    const int32_t phase = module_s32(rdram, pulse_phase);
    const int32_t step = module_s32(rdram, pulse_step);
    const auto advance = [&](int32_t length, int32_t next_phase) {
        const int32_t next = step + 1;
        if (next >= length) {
            store_u32(rdram, at(pulse_step), 0);
            store_s32(rdram, at(pulse_phase), next_phase);
        } else {
            store_s32(rdram, at(pulse_step), next);
        }
    };
    const float t = static_cast<float>(step) / static_cast<float>(ramp_steps);
    switch (phase) {
    case 0:
        advance(pause_steps, 1);
        break;
    case 1:
        rise(rdram, ctx, 0, light0_full, t);
        rise(rdram, ctx, 1, light1_full, t);
        advance(ramp_steps, 2);
        break;
    case 2:
        fall(rdram, ctx, 0, light0_full, t);
        fall(rdram, ctx, 1, light1_full, t);
        advance(ramp_steps, 0);
        break;
    default:
        break;
    }
    if (machine_state(rdram, ctx, 3) < 2) return;
    call_guest(rdram, ctx, velquora::section_6::collect_task_objects, load_u32(rdram, globals::track3_task_word));
    const uint32_t object = load_u32(rdram, globals::task_object_array + 4 * pulse_object_element);
    if (missing(object)) return;  // an empty element: nothing is written through it
    const uint32_t now = static_cast<uint32_t>(module_s32(rdram, pulse_phase));
    if (now == 0) {
        store_u32(rdram, at(pulse_object), 0);
        store_u8(rdram, object + 0x22, 0);
    } else if (now <= 2) {
        const int32_t w = module_s32(rdram, pulse_object);
        const uint32_t record = load_u32(rdram, object + 0x30);
        if (!missing(record)) store_f32(rdram, record + 0x8, static_cast<float>(w) / 50.0f * -30.0f + 30.0f);
        store_s32(rdram, at(pulse_object), w + 1);
        store_u8(rdram, object + 0x22, 1);
    }
}

// Track 1's first machine at 2 or more resets the pulse and gives 1, else 0.
ZEPHR_FUNC void func_801E32F0_7A9400(uint8_t* rdram, zephr_context* ctx) {
    eo::HandlerFrame frame(rdram, ctx, eo::small_frame_size, eo::small_frame_ra);
    if (machine_state(rdram, ctx, 1) < 2) return return_s32(ctx, 0);
    LOOKUP_FUNC(pulse_reset)(rdram, ctx);
    return_s32(ctx, 1);
}

// The object set-up: one object under track 2's task with entry 0 of bank
// 1126, and its kind record (+0x2C of element 0) placed at the origin with
// unit scale and its display set-up; 2. An empty element is left unwritten.
ZEPHR_FUNC void func_801E3438_7A9548(uint8_t* rdram, zephr_context* ctx) {
    eo::HandlerFrame frame(rdram, ctx, eo::small_frame_size, eo::small_frame_ra);
    const auto task = [&] { return load_u32(rdram, globals::track2_task_word); };
    call_guest(rdram, ctx, velquora::section_6::create_object, task(), 0x8038D830u);
    call_guest(rdram, ctx, velquora::section_6::collect_task_objects, task());
    call_guest(rdram, ctx, velquora::section_11::set_indexed_object_bank_entry, task(), 0u, 1126u, 0u);
    const uint32_t array = load_u32(rdram, globals::track2_objects_word);
    const uint32_t object = missing(array) ? 0 : load_u32(rdram, array);
    const uint32_t kind = missing(object) ? 0 : load_u32(rdram, object + 0x2C);
    if (!missing(kind)) {
        store_u32(rdram, kind + 0x4, 0);
        store_f32(rdram, kind + 0x8, 0.0f);
        store_f32(rdram, kind + 0xC, 0.0f);
        for (uint32_t i = 0; i < 3; ++i) store_f32(rdram, kind + 0x18 + 4 * i, 1.0f);
        store_u16(rdram, kind + 0x12, 0);
        store_u32(rdram, kind + 0x30, 0x8017AE98u);
    }
    return_s32(ctx, 2);
}

// Section 96's camera, object and effect handlers that fit no family: the
// actor-anchored shot, the two rise starts of the track-3 objects 2 and 3,
// the colour pulse step of object 6, the thirteen
// coloured effects and the two timed effects of the second kind. The module's
// other handlers of this range are rows of the family tables in handlers/.
//
// A missing actor object or event object skips the store that needs it; the
// state sequence stays the same.
#include "velquora/event_overlay/arithmetic.h"
#include "velquora/event_overlay/collected_objects.h"
#include "velquora/event_overlay/families.h"
#include "velquora/event_overlay/gated_actions.h"
#include "velquora/event_overlay/light_sweep.h"
#include "velquora/event_overlay/owner_words.h"
#include "velquora/event_overlay/timer_lerp_gate.h"
#include "velquora/guest.h"
#include "velquora/section_006.h"
#include "velquora/section_060.h"
#include "velquora/section_285.h"
#include "zephr/convert.h"

using namespace velquora::guest;
namespace eo = velquora::event_overlay;
namespace s6 = velquora::section_6;
namespace s60 = velquora::section_60;
namespace s285 = velquora::section_285;

namespace {

constexpr uint16_t section = 96;

constexpr uint32_t light_sweep = 0x801E6934;       // +0x4D54
constexpr uint32_t object_descriptor = 0x801E6978;  // +0x4D98
constexpr uint32_t shot_phase = 0x801E68E0;        // +0x4D00
constexpr uint32_t object2_start = 0x801E69B0;     // +0x4DD0
constexpr uint32_t object3_start = 0x801E69C4;     // +0x4DE4
constexpr uint32_t pulse_counter = 0x801E69F8;     // +0x4E18
constexpr uint32_t pulse_phase = 0x801E69FC;       // +0x4E1C
constexpr uint32_t base_point = 0x801E6D24;        // +0x5144: x, y, z
constexpr uint32_t authored_eye_from = 0x801E6D30;  // +0x5150
constexpr uint32_t authored_eye_to = 0x801E6D3C;    // +0x515C: x, y (z is 45.5)
constexpr uint32_t authored_target_to = 0x801E6D44;  // +0x5164
constexpr uint32_t shot_scalar = 0x801E6D50;       // +0x5170
constexpr uint32_t effect_angle_a = 0x801E6D90;    // +0x51B0
constexpr uint32_t effect_angle_b = 0x801E6D94;    // +0x51B4
constexpr uint32_t base_copy = 0x801E6E50;         // +0x5270
constexpr uint32_t relative_points = 0x801E6E60;   // +0x5280: four groups of 16 bytes
constexpr uint32_t anchor = 0x801E6EA0;            // +0x52C0

constexpr uint32_t task_b_word = 0x8038D8CC;
constexpr uint32_t pulse_object = 6;
constexpr uint32_t object2_rise_divisor = 0x801E6D80;  // +0x51A0
constexpr uint32_t object3_rise_divisor = 0x801E6D88;  // +0x51A8

// The seven track-3 objects: bank entry, place, yaw, then the unit scales or
// a display set-up (section 60 data with bit 30, drawing flag 0x100 or-ed in,
// opaque black).
struct SceneryObject {
    uint32_t bank, entry;
    float x, y, z;
    uint16_t yaw;
    uint32_t display;  // 0: the unit scales
};
constexpr SceneryObject scenery[7] = {
    {1092, 1, -25, 5, -77, 0, 0},         {1092, 2, 40, 5, -77, 0, 0},
    {611, 0, -49, 9, 49, 4096, 0},        {615, 0, -49, 9, 49, 4096, 0x801D9040},
    {611, 0, -49, 97, -49, 2048, 0},      {615, 0, -49, 97, -49, 2048, 0x801D9040},
    {1092, 0, 0, 0, 0, 0, 0x801DA198},
};


uint32_t at(uint32_t address) { return eo::module_address(section, address); }
float word_f32(uint8_t* rdram, uint32_t address) { return load_f32(rdram, at(address)); }
void put_f32(uint8_t* rdram, uint32_t address, float value) { store_f32(rdram, at(address), value); }

void play_sound(uint8_t* rdram, zephr_context* ctx, uint32_t sound) {
    call_guest(rdram, ctx, LOOKUP_FUNC(s285::play_event_sound_address), sound);
}

// A rise of a track-3 object on the keyed timer (3, key) over 10 s: once the
// timer has run out it stops and nothing is written (`done`); before, the
// height is s / 10 * ((c0 + 121) - c0) + c0 in single precision, c0 the
// stored start height.
void rise(uint8_t* rdram, zephr_context* ctx, uint32_t key, uint32_t divisor, uint32_t start_word, int32_t own,
          int32_t done) {
    eo::HandlerFrame frame(rdram, ctx, eo::small_frame_size, eo::small_frame_ra);
    if (call_guest(rdram, ctx, LOOKUP_FUNC(s60::event_timer_reached_seconds_address), 3u, key, 10.0f) != 0) {
        call_guest(rdram, ctx, LOOKUP_FUNC(s60::stop_event_timer_address), 3u, key);
        return return_s32(ctx, done);
    }
    const float s = eo::timer_seconds(rdram, ctx, 3, key, section, divisor);
    const float c0 = load_f32(rdram, at(start_word));
    const float y = s / 10.0f * ((c0 + 121.0f) - c0) + c0;
    const uint32_t record = eo::event_object_record(rdram, key);
    if (!missing(record)) store_f32(rdram, record + 8, y);
    return_s32(ctx, own);
}

// A rise start: at the time, the sound (when given), the object's keyed
// timer (3, k) and the object's height as the start of its rise.
void start_rise(uint8_t* rdram, zephr_context* ctx, uint32_t sound, uint32_t object, uint32_t start_word) {
    eo::HandlerFrame frame(rdram, ctx, eo::small_frame_size, eo::small_frame_ra);
    if (!eo::event_clock_reached_us(rdram, ctx, 18'800'001)) return return_s32(ctx, 1);
    if (sound != 0) play_sound(rdram, ctx, sound);
    call_guest(rdram, ctx, LOOKUP_FUNC(s60::start_event_timer_address), 3u, object);
    const uint32_t record = eo::event_object_record(rdram, object);
    if (!missing(record)) store_f32(rdram, at(start_word), load_f32(rdram, record + 8));
    return_s32(ctx, 2);
}

struct ColouredEffect {
    uint32_t number_word;
    float p[8];
    uint32_t p4_word;  // a module float in place of p4 (0: none)
    uint32_t b1, b2;
};
// p4 of the fourth and sixth effects are module floats.
constexpr ColouredEffect coloured_effects[13] = {
    {0x801E6E10, {-62.0f, 72.0f, -45.0f, 90.0f, 26.0f, 90.0f, 4.0f, 2.0f}, 0, 0, 0},
    {0x801E6E14, {-37.0f, 50.0f, -62.0f, 0.0f, 0.0f, 63.0f, 2.0f, 2.0f}, 0, 0, 0},
    {0x801E6E18, {55.0f, 50.0f, -62.0f, 0.0f, 0.0f, 90.0f, 4.0f, 2.0f}, 0, 0, 0},
    {0x801E6E1C, {64.0f, 112.0f, -20.0f, 0.0f, 37.0f, 270.0f, 4.0f, 2.0f}, effect_angle_a, 0, 0},
    {0x801E6E20, {64.0f, 25.0f, -27.0f, 270.0f, 39.0f, 270.0f, 4.0f, 2.0f}, 0, 0, 0},
    {0x801E6E24, {62.0f, 112.0f, 43.0f, 0.0f, 37.0f, 270.0f, 4.0f, 2.0f}, effect_angle_b, 0, 0},
    {0x801E6E28, {-62.0f, 72.0f, -45.0f, 90.0f, 26.0f, 90.0f, 4.0f, 2.0f}, 0, 0, 0},
    {0x801E6E38, {-33.0f, 99.0f, -62.0f, 0.0f, 34.0f, 0.0f, 2.0f, 2.0f}, 0, 0, 1},
    {0x801E6E3C, {23.0f, 107.0f, -62.0f, 0.0f, 0.0f, 0.0f, 2.0f, 4.0f}, 0, 0, 1},
    {0x801E6E40, {23.0f, 70.0f, -62.0f, 0.0f, 0.0f, 34.0f, 2.0f, 2.0f}, 0, 0, 1},
    {0x801E6E44, {69.0f, 28.0f, 9.0f, 0.0f, 270.0f, 0.0f, 2.0f, 4.0f}, 0, 0, 1},
    {0x801E6E48, {62.0f, 205.0f, 44.0f, 90.0f, 90.0f, 270.0f, 4.0f, 4.0f}, 0, 0, 1},
    {0x801E6E4C, {29.0f, 45.0f, 67.0f, 0.0f, 0.0f, 153.0f, 2.0f, 4.0f}, 0, 0, 1},
};

struct SecondKindEffect {
    float x, y, z;
    uint32_t r1, r2, r3;
    float s1, s2;
    uint32_t duration;
};

void spawn_second_kind(uint8_t* rdram, zephr_context* ctx, const SecondKindEffect& e) {
    call_guest(rdram, ctx, LOOKUP_FUNC(s60::spawn_event_effect_c_address), 1u, e.x, e.y, e.z, e.r1, e.r2, e.r3, e.s1,
               e.s2, 255u, 255u, 112u, 216u, 32u, 0u, e.duration);
}

}  // namespace

// Light sweep step: light 0's direction x from the sweep word, which steps by 4 from 16 below 112.
ZEPHR_FUNC void func_801E2CF8_768318(uint8_t* rdram, zephr_context* ctx) {
    eo::light_sweep_step(rdram, ctx, section, {light_sweep, 0, false});
}

// Track-3 objects: seven from the module's descriptor, collected; each
// collected object's bank entry, then its fields in table order; sound 1718 (2).
ZEPHR_FUNC void func_801E30F0_768710(uint8_t* rdram, zephr_context* ctx) {
    eo::HandlerFrame frame(rdram, ctx, eo::small_frame_size, eo::small_frame_ra);
    const uint32_t collected = eo::create_and_collect_track3_objects(rdram, ctx, at(object_descriptor), 7);
    for (uint32_t k = 0; k < 7 && k < collected; ++k) eo::set_track3_bank_entry(rdram, ctx, k, scenery[k].bank, scenery[k].entry);
    for (uint32_t k = 0; k < 7; ++k) {
        const uint32_t record = eo::collected_object_record(rdram, k, collected);
        if (missing(record)) continue;
        const SceneryObject& o = scenery[k];
        eo::write_place(rdram, record, o.x, o.y, o.z, o.yaw);
        if (o.display == 0) {
            eo::write_unit_scales(rdram, record);
            continue;
        }
        store_u32(rdram, record + 0x30, o.display | 0x40000000u);
        store_u32(rdram, record + 0x24, load_u32(rdram, record + 0x24) | 0x100u);
        store_u8(rdram, record + 0x48, 0);
        store_u8(rdram, record + 0x49, 0);
        store_u8(rdram, record + 0x4A, 0);
        store_u8(rdram, record + 0x4B, 255);
    }
    play_sound(rdram, ctx, 1718);
    return_s32(ctx, 2);
}

// Object 2's rise on the timer (3, 2) (3 at its end).
ZEPHR_FUNC void func_801E3944_768F64(uint8_t* rdram, zephr_context* ctx) {
    rise(rdram, ctx, 2, object2_rise_divisor, object2_start, 2, 3);
}

// Object 3's rise on the timer (3, 3) (3 at its end).
ZEPHR_FUNC void func_801E3AB4_7690D4(uint8_t* rdram, zephr_context* ctx) {
    rise(rdram, ctx, 3, object3_rise_divisor, object3_start, 2, 3);
}

// First shot set-up is a gated_actions row; the actor-anchored shot (state 15):
// phase 0 waits for machine 2 of track 3 to reach state 2, then fixes the
// shot's points relative to the base point and its anchor above actor 1's
// object; phase 1 runs the one-second shot with every point moved to the anchor.
ZEPHR_FUNC void func_801E292C_767F4C(uint8_t* rdram, zephr_context* ctx) {
    eo::HandlerFrame frame(rdram, ctx, 72, 0x44);
    const int32_t phase = static_cast<int32_t>(load_u32(rdram, at(shot_phase)));
    if (phase == 0) {
        const uint32_t track = static_cast<uint32_t>(
            call_guest(rdram, ctx, LOOKUP_FUNC(s60::get_event_track_address), 3u));
        if (static_cast<int32_t>(load_u32(rdram, track + 0x3C)) < 2) return return_s32(ctx, 15);
        float base[3];
        for (uint32_t i = 0; i < 3; ++i) {
            base[i] = word_f32(rdram, base_point + 4 * i);
            put_f32(rdram, base_copy + 4 * i, base[i]);
        }
        const float eye_from[3] = {word_f32(rdram, authored_eye_from), word_f32(rdram, authored_eye_from + 4),
                                   word_f32(rdram, authored_eye_from + 8)};
        const float eye_to[3] = {word_f32(rdram, authored_eye_to), word_f32(rdram, authored_eye_to + 4), 45.5f};
        const float target_to[3] = {word_f32(rdram, authored_target_to), word_f32(rdram, authored_target_to + 4),
                                    word_f32(rdram, authored_target_to + 8)};
        for (uint32_t i = 0; i < 3; ++i) {
            put_f32(rdram, relative_points + 4 * i, eye_from[i] - base[i]);
            put_f32(rdram, relative_points + 0x10 + 4 * i, eye_to[i] - base[i]);
            put_f32(rdram, relative_points + 0x20 + 4 * i, 0.0f);
            put_f32(rdram, relative_points + 0x30 + 4 * i, target_to[i] - base[i]);
        }
        call_guest(rdram, ctx, LOOKUP_FUNC(s6::collect_task_objects_address),
                   load_u32(rdram, eo::event_module_word(task_b_word)));
        const uint32_t record = eo::actor_kind_record(rdram, 0);
        if (!missing(record)) {
            put_f32(rdram, anchor, load_f32(rdram, record + 4));
            put_f32(rdram, anchor + 4, load_f32(rdram, record + 8) + 16.5f);
            put_f32(rdram, anchor + 8, load_f32(rdram, record + 0xC));
        }
        call_guest(rdram, ctx, LOOKUP_FUNC(s285::start_shot_timer_b_address));
        store_u32(rdram, at(shot_phase), 1);
        return return_s32(ctx, 15);
    }
    if (phase != 1) return return_s32(ctx, 15);
    float p[4][3];
    for (uint32_t g = 0; g < 4; ++g)
        for (uint32_t i = 0; i < 3; ++i)
            p[g][i] = word_f32(rdram, relative_points + 0x10 * g + 4 * i) + word_f32(rdram, anchor + 4 * i);
    const float scalar = word_f32(rdram, shot_scalar);
    if (call_guest(rdram, ctx, LOOKUP_FUNC(s285::interpolate_camera_shot_scalar_address), 0.0f, 1.0f, p[0][0], p[0][1],
                   p[0][2], p[1][0], p[1][1], p[1][2], p[2][0], p[2][1], p[2][2], p[3][0], p[3][1], p[3][2], scalar,
                   scalar) == 0)
        return return_s32(ctx, 15);
    call_guest(rdram, ctx, LOOKUP_FUNC(s285::start_shot_timer_b_address));
    return_s32(ctx, 16);
}

// Rise start of object 2: sound 587, timer (3, 2), its start height.
ZEPHR_FUNC void func_801E38D0_768EF0(uint8_t* rdram, zephr_context* ctx) {
    start_rise(rdram, ctx, 587, 2, object2_start);
}

// Rise start of object 3: timer (3, 3), its start height.
ZEPHR_FUNC void func_801E3A4C_76906C(uint8_t* rdram, zephr_context* ctx) {
    start_rise(rdram, ctx, 0, 3, object3_start);
}

// Colour pulse step: object 6's grey level from the counter c, 127 + 128 c / 30
// rising and 255 - 128 c / 30 falling; c counts 0 to 30, then the phase turns.
ZEPHR_FUNC void func_801E3CB8_7692D8(uint8_t* rdram, zephr_context*) {
    const uint32_t counter = load_u32(rdram, at(pulse_counter));
    const uint32_t phase = load_u32(rdram, at(pulse_phase));
    const float f = eo::unsigned_to_float(counter) / 30.0f;
    const float level = phase == 0 ? f * 128.0f + 127.0f : f * -128.0f + 255.0f;
    const uint8_t grey = static_cast<uint8_t>(zephr::trunc_to_s32(level) & 0xFF);
    const uint32_t record = eo::event_object_record(rdram, pulse_object);
    if (!missing(record))
        for (uint32_t c = 0x48; c <= 0x4A; ++c) store_u8(rdram, record + c, grey);
    const uint32_t next = counter + 1;
    if (next >= 31) {
        store_u32(rdram, at(pulse_counter), 0);
        store_u32(rdram, at(pulse_phase), (phase + 1) & 1);
    } else {
        store_u32(rdram, at(pulse_counter), next);
    }
}

// The thirteen coloured effects, in order, each with its number word.
ZEPHR_FUNC void func_801E3FAC_7695CC(uint8_t* rdram, zephr_context* ctx) {
    eo::HandlerFrame frame(rdram, ctx, 48, 0x2C);
    for (const ColouredEffect& e : coloured_effects) {
        const float p4 = e.p4_word != 0 ? word_f32(rdram, e.p4_word) : e.p[3];
        call_guest(rdram, ctx, LOOKUP_FUNC(s60::spawn_scripted_event_effect_address), at(e.number_word), e.p[0],
                   e.p[1], e.p[2], p4, e.p[4], e.p[5], e.p[6], e.p[7], e.b1, e.b2);
    }
    return_s32(ctx, 3);
}

// Timed effect at 15.7 s: sound 586, the effect, and a second entry of it.
ZEPHR_FUNC void func_801E43F0_769A10(uint8_t* rdram, zephr_context* ctx) {
    eo::HandlerFrame frame(rdram, ctx, 72, 0x44);
    if (!eo::event_clock_reached_us(rdram, ctx, 15'700'000)) return return_s32(ctx, 1);
    play_sound(rdram, ctx, 586);
    spawn_second_kind(rdram, ctx, {41.0f, 167.0f, 32.0f, 0, 245, 35, 8.0f, 8.0f, 32});
    call_guest(rdram, ctx, LOOKUP_FUNC(s285::push_effect_entry_address), 2u, 0u);
    return_s32(ctx, 2);
}

// Timed effect at 18.800001 s: sound 586 and the effect.
ZEPHR_FUNC void func_801E44B4_769AD4(uint8_t* rdram, zephr_context* ctx) {
    eo::HandlerFrame frame(rdram, ctx, 72, 0x44);
    if (!eo::event_clock_reached_us(rdram, ctx, 18'800'001)) return return_s32(ctx, 2);
    play_sound(rdram, ctx, 586);
    spawn_second_kind(rdram, ctx, {-3.0f, 64.0f, 45.0f, 256, 0, 0, 4.0f, 4.0f, 20});
    return_s32(ctx, 3);
}

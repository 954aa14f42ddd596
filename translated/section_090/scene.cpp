// Section 90's camera, light and scene-object handlers that fit no family:
// the light wait that switches light 2's blinking on by the clock, the
// created object of routine task A, the timed hides of event object 3, the
// blinking event object 4 and the two ramps of event object 5. The shots,
// the other light states, the bank loads and the constants are rows of
// handlers/.
#include <bit>

#include "module.h"
#include "velquora/event_overlay/arithmetic.h"
#include "velquora/event_overlay/owner_words.h"
#include "velquora/event_overlay/slide_object_on_timer.h"
#include "velquora/guest.h"
#include "velquora/section_006.h"
#include "velquora/section_011.h"
#include "velquora/section_011/round_nearest.h"
#include "velquora/section_060.h"

using namespace velquora::guest;
namespace eo = velquora::event_overlay;
namespace s6 = velquora::section_6;
namespace s11 = velquora::section_11;
namespace s60 = velquora::section_60;

namespace {

using namespace section90;

constexpr uint32_t light_mode = 0x6834;
constexpr uint32_t light2_blink = 0x6840;

constexpr uint32_t task_a_word = 0x8038D850, task_a_array_word = 0x8038D854;
constexpr uint32_t task_b_word = 0x8038D8CC;
constexpr uint32_t second_segment_link = 0x80107830;  // section 11
constexpr uint32_t created_render_word = 0x8017AE98;

bool object_hidden(uint8_t* rdram, uint32_t k, uint8_t visible) {
    const uint32_t object = eo::event_object(rdram, k);
    if (!eo::followable(object)) return false;
    store_u8(rdram, object + 0x22, visible);
    return true;
}

// The kind record of A object 0, the array and object re-read for every store.
uint32_t task_a_record(const uint8_t* rdram) {
    const uint32_t array = load_u32(rdram, eo::event_module_word(task_a_array_word));
    const uint32_t object = eo::followable(array) ? load_u32(rdram, array) : 0;
    return eo::followable(object) ? load_u32(rdram, object + 0x2C) : 0;
}

bool timer_reached(uint8_t* rdram, zephr_context* ctx, float seconds) {
    return call_guest(rdram, ctx, LOOKUP_FUNC(s60::event_timer_reached_seconds_address), 3u, 5u,
                      std::bit_cast<uint32_t>(seconds)) != 0;
}

// One step of a ramp of event object 5 along x = X + t * 0, y = Y + DY * t,
// z = Z + t * 16.5, with its alpha byte.
struct RampStart {
    uint32_t x, dy, y, z;
};
void move_object5(uint8_t* rdram, const RampStart& r, float t, float alpha) {
    const uint32_t record = eo::event_object_record(rdram, 5);
    if (!eo::followable(record)) return;
    store_f32(rdram, record + 4, load_f32(rdram, word(r.x)) + t * 0.0f);
    store_f32(rdram, record + 8, load_f32(rdram, word(r.y)) + load_f32(rdram, word(r.dy)) * t);
    store_f32(rdram, record + 0xC, load_f32(rdram, word(r.z)) + t * 16.5f);
    store_u8(rdram, record + 0x4B, eo::byte_conversion(alpha));
}

// One step of a glide of event object 6: x = X + 0 * f, y = Y + DY * f,
// z = Z + DZ * f, and the alpha's low byte rounded to nearest (halves to
// even; no rounding mode carries between translated functions, so the
// default one is taken).
struct Glide {
    uint32_t x, dy, y, dz, z;
};
void glide_object6(uint8_t* rdram, const Glide& g, float f, float alpha) {
    const auto record = [&] { return eo::event_object_record(rdram, 6); };
    const auto f32 = [&](uint32_t offset, float v) {
        if (const uint32_t r = record(); eo::followable(r)) store_f32(rdram, r + offset, v);
    };
    f32(4, load_f32(rdram, word(g.x)) + 0.0f * f);
    f32(8, load_f32(rdram, word(g.y)) + load_f32(rdram, word(g.dy)) * f);
    f32(0xC, load_f32(rdram, word(g.z)) + load_f32(rdram, word(g.dz)) * f);
    if (const uint32_t r = record(); eo::followable(r))
        store_u8(rdram, r + 0x4B, static_cast<uint8_t>(velquora::section11::round_nearest_s32(alpha) & 0xFF));
}

struct TimedHide {
    uint32_t microseconds;
    int32_t a, b;
};
void timed_hide(uint8_t* rdram, zephr_context* ctx, const TimedHide& h) {
    eo::HandlerFrame frame(rdram, ctx, eo::small_frame_size, eo::small_frame_ra);
    if (!eo::event_clock_reached_us(rdram, ctx, h.microseconds)) return return_s32(ctx, h.b);
    object_hidden(rdram, 3, 0);
    return_s32(ctx, h.a);
}

}  // namespace

// From 33.599998 s light 2 blinks ([+0x6840] = 1, on every such call); while
// track 0's first machine is below state 19 (signed) the lights are
// rewritten and the state stays 3; from 19 on the plain white light is chosen
// for the next rewrite and 4 returned.
ZEPHR_FUNC void func_801E3A28_75E8A8(uint8_t* rdram, zephr_context* ctx) {
    eo::HandlerFrame frame(rdram, ctx, eo::small_frame_size, eo::small_frame_ra);
    if (eo::event_clock_reached_us(rdram, ctx, 33'599'998)) store_u32(rdram, word(light2_blink), 1);
    const uint32_t track = static_cast<uint32_t>(
        call_guest(rdram, ctx, LOOKUP_FUNC(eo::service_address(eo::Service::get_event_track)), 0u));
    if (static_cast<int32_t>(load_u32(rdram, track + 0xC)) < 19) {
        call_guest(rdram, ctx, LOOKUP_FUNC(eo::module_address(section, s90_apply_lights)));
        return return_s32(ctx, 3);
    }
    store_u32(rdram, word(light_mode), 0);
    return_s32(ctx, 4);
}

// Routine task A's object: created from the module's four-word descriptor
// (copied to the frame), collected, given entry 0 of bank 1086; its kind
// record then placed at the origin, scaled by [+0x70A4] on all three axes,
// turned to yaw 0 and given the render word 0x8017AE98. 2.
ZEPHR_FUNC void func_801E3CA4_75EB24(uint8_t* rdram, zephr_context* ctx) {
    constexpr uint32_t frame_size = 40, copy_offset = 0x18;
    eo::HandlerFrame frame(rdram, ctx, frame_size, eo::small_frame_ra);
    const auto task = [&] { return load_u32(rdram, eo::event_module_word(task_a_word)); };
    for (uint32_t i = 0; i < 4; ++i) store_u32(rdram, frame.at(copy_offset + 4 * i), load_u32(rdram, word(0x6880 + 4 * i)));
    call_guest(rdram, ctx, s6::create_object, task(), frame.at(copy_offset));
    call_guest(rdram, ctx, s6::collect_task_objects, task());
    call_guest(rdram, ctx, s11::set_indexed_object_bank_entry, task(), 0u, 1086u, 0u);
    // A missing object (its creation failed) takes no stores.
    const auto store_float = [&](uint32_t offset, float value) {
        if (const uint32_t r = task_a_record(rdram); eo::followable(r)) store_f32(rdram, r + offset, value);
    };
    for (uint32_t i = 0; i < 3; ++i) store_float(4 + 4 * i, 0.0f);
    for (uint32_t i = 0; i < 3; ++i) store_float(0x18 + 4 * i, load_f32(rdram, word(0x70A4)));
    if (const uint32_t r = task_a_record(rdram); eo::followable(r)) store_u16(rdram, r + 0x12, 0);
    // The render word is an address in the second segment's data, formed from
    // that section's entry.
    if (const uint32_t r = task_a_record(rdram); eo::followable(r))
        store_u32(rdram, r + 0x30, zephr::game_section_addresses()[11] + (created_render_word - second_segment_link));
    return_s32(ctx, 2);
}

// The timed hides of event object 3 (its visible byte 0 at T).
ZEPHR_FUNC void func_801E48A0_75F720(uint8_t* rdram, zephr_context* ctx) { timed_hide(rdram, ctx, {36'599'998, 2, 1}); }
ZEPHR_FUNC void func_801E49E0_75F860(uint8_t* rdram, zephr_context* ctx) { timed_hide(rdram, ctx, {49'133'331, 6, 5}); }
ZEPHR_FUNC void func_801E4A30_75F8B0(uint8_t* rdram, zephr_context* ctx) { timed_hide(rdram, ctx, {52'366'664, 7, 6}); }

// Event object 4 blinks between 33.599998 s and 36.599998 s: shown on every
// call, and every fourth call (the counter [+0x69A4] found at 3) its phase
// [+0x69A0] flips, its colour and its model entry of bank 1089 with it.
// From 36.599998 s it is hidden and 2 returned.
ZEPHR_FUNC void func_801E4B14_75F994(uint8_t* rdram, zephr_context* ctx) {
    eo::HandlerFrame frame(rdram, ctx, eo::small_frame_size, eo::small_frame_ra);
    if (eo::event_clock_reached_us(rdram, ctx, 36'599'998)) {
        object_hidden(rdram, 4, 0);
        return return_s32(ctx, 2);
    }
    if (!eo::event_clock_reached_us(rdram, ctx, 33'599'998)) return return_s32(ctx, 1);
    object_hidden(rdram, 4, 1);
    const uint32_t counter = word(0x69A4), phase_word = word(0x69A0);
    if (static_cast<int32_t>(load_u32(rdram, counter)) < 3) {
        store_u32(rdram, counter, load_u32(rdram, counter) + 1);
        return return_s32(ctx, 1);
    }
    const uint32_t phase = load_u32(rdram, phase_word) ^ 1u;
    store_u32(rdram, phase_word, phase);
    constexpr uint8_t colours[2][3] = {{209, 228, 235}, {205, 218, 223}};
    const uint32_t entry = phase == 0 ? 0u : 1u;
    if (const uint32_t record = eo::event_object_record(rdram, 4); eo::followable(record)) {
        for (uint32_t i = 0; i < 3; ++i) store_u8(rdram, record + 0x48 + i, colours[entry][i]);
        call_guest(rdram, ctx, LOOKUP_FUNC(s11::resolve_bank_entry_address_address),
                   load_u32(rdram, eo::event_module_word(task_b_word)), record + 0x40, 1089u, entry);
    }
    store_u32(rdram, counter, 0);
    return_s32(ctx, 1);
}

// Event object 5's first ramp on timer (3, 5) over 4.5 s: it moves and fades
// out (alpha 255 - 255t); the call that finds the end stops the timer,
// writes nothing and returns 3.
ZEPHR_FUNC void func_801E4D5C_75FBDC(uint8_t* rdram, zephr_context* ctx) {
    eo::HandlerFrame frame(rdram, ctx, eo::small_frame_size, eo::small_frame_ra);
    if (timer_reached(rdram, ctx, 4.5f)) {
        call_guest(rdram, ctx, LOOKUP_FUNC(s60::stop_event_timer_address), 3u, 5u);
        return return_s32(ctx, 3);
    }
    // The seconds as a float first, then divided in single precision.
    const float t = eo::keyed_timer_fraction(rdram, ctx, 3, 5, section, m(0x70D8), 1.0) / 4.5f;
    move_object5(rdram, {0x70E0, 0x70E4, 0x70E8, 0x70EC}, t, 255.0f + t * -255.0f);
    return_s32(ctx, 2);
}

// The second ramp, [+0x70F8] seconds long: alpha 510t until the timer reaches
// 2.2500019 s, then 510 - 510t; the end at 4.5000038 s stops the timer,
// writes nothing and returns 5.
ZEPHR_FUNC void func_801E4F4C_75FDCC(uint8_t* rdram, zephr_context* ctx) {
    eo::HandlerFrame frame(rdram, ctx, eo::small_frame_size, eo::small_frame_ra);
    if (timer_reached(rdram, ctx, std::bit_cast<float>(0x40900008u))) {
        call_guest(rdram, ctx, LOOKUP_FUNC(s60::stop_event_timer_address), 3u, 5u);
        return return_s32(ctx, 5);
    }
    const bool second_half = timer_reached(rdram, ctx, std::bit_cast<float>(0x40100008u));
    const float t = eo::keyed_timer_fraction(rdram, ctx, 3, 5, section, m(0x70F0), 1.0) / load_f32(rdram, word(0x70F8));
    move_object5(rdram, {0x70FC, 0x7100, 0x7104, 0x7108}, t, second_half ? 510.0f + t * -510.0f : t * 510.0f);
    return_s32(ctx, 4);
}

// Object 3's later hides: its visible byte 0 at T.
ZEPHR_FUNC void func_801E48F0_75F770(uint8_t* rdram, zephr_context* ctx) { timed_hide(rdram, ctx, {41'533'332, 3, 2}); }
ZEPHR_FUNC void func_801E4940_75F7C0(uint8_t* rdram, zephr_context* ctx) { timed_hide(rdram, ctx, {46'533'332, 4, 3}); }
ZEPHR_FUNC void func_801E4990_75F810(uint8_t* rdram, zephr_context* ctx) { timed_hide(rdram, ctx, {47'133'331, 5, 4}); }

// The flicker's start: once track 3's first machine has reached state 2 the
// flicker phase [+0x69A0] and then its count [+0x69A4] are cleared and 1
// returned; before that 0.
ZEPHR_FUNC void func_801E4AC0_75F940(uint8_t* rdram, zephr_context* ctx) {
    eo::HandlerFrame frame(rdram, ctx, eo::track_copy_frame_size, eo::small_frame_ra);
    const uint32_t copy = frame.at(eo::track_copy_offset);
    call_guest(rdram, ctx, LOOKUP_FUNC(eo::service_address(eo::Service::copy_event_track)), 3u, copy);
    if (load_s32(rdram, copy + 0xC) < 2) return return_s32(ctx, 0);
    store_u32(rdram, word(0x69A0), 0);
    store_u32(rdram, word(0x69A4), 0);
    return_s32(ctx, 1);
}

namespace {

// One model of the set-up: its position, rotation and scale, in that order.
struct ModelPlacement {
    eo::FloatSource position[3];
    uint16_t rotation_x, rotation_y, rotation_z;
    bool turns_x_and_z;  // +0x10 and +0x14 written as well
    eo::FloatSource scale[3];
};

float source_value(const uint8_t* rdram, const eo::FloatSource& s) {
    return s.module_word != 0 ? load_f32(rdram, word(s.module_word - base)) : s.constant;
}

constexpr eo::FloatSource c(float v) { return {v, 0u}; }
constexpr eo::FloatSource d(uint32_t offset) { return {0.0f, m(offset)}; }

constexpr ModelPlacement placements[7] = {
    {{c(0), c(0), c(900)}, 0, 0, 0, false, {c(1), c(1), c(1)}},
    {{c(0), d(0x70AC), d(0x70B0)}, 0, 0, 0, false, {d(0x70A8), d(0x70A8), d(0x70A8)}},
    {{c(0), c(0), c(0)}, 0, 0, 0, false, {c(1), c(1), c(1)}},
    {{c(0), c(0), c(0)}, 0, 0, 0, false, {c(1), c(1), c(1)}},
    {{c(-3.5f), d(0x70B4), c(6)}, 227, 3845, 0, true, {d(0x70B8), c(0.25f), d(0x70A8)}},
    {{d(0x70BC), d(0x70C0), d(0x70C4)}, 0, 2048, 0, false, {c(50), c(11), c(1)}},
    {{d(0x70C8), d(0x70CC), d(0x70D0)}, 0, 2048, 0, false, {c(60), c(8), c(1)}},
};
constexpr uint32_t model_banks[7] = {601, 605, 1087, 164, 167, 167, 167};
constexpr uint32_t runtime_render_word = 0xC01D9408;  // 0x801D9408 with bit 30

}  // namespace

// The seven models of track 3: created from section 285's descriptors and
// two stack copies of the module's (+0x6908 once, +0x6918 for both of its
// objects), collected, given their banks, then placed one by one; objects
// 3 and 4 hidden, 4 to 6 given the runtime's render word, their bank 1089 or
// 1088 entry, flag 0x100 and their colour. 2.
//
// The creations are not checked; a model is written only when its entry is
// below the count collect_task_objects returned, so a failed creation leaves
// the entries past the task's objects alone.
ZEPHR_FUNC void func_801E3F20_75EDA0(uint8_t* rdram, zephr_context* ctx) {
    constexpr uint32_t frame_size = 64, ra_offset = 0x3C, single_copy = 0x18, shared_copy = 0x28;
    eo::HandlerFrame frame(rdram, ctx, frame_size, ra_offset);
    const auto task = [&] { return load_u32(rdram, eo::event_module_word(task_b_word)); };
    const auto create = [&](uint32_t descriptor) { call_guest(rdram, ctx, s6::create_object, task(), descriptor); };
    const auto copy_descriptor = [&](uint32_t offset, uint32_t at) {
        for (uint32_t i = 0; i < 4; ++i) store_u32(rdram, frame.at(at + 4 * i), load_u32(rdram, word(offset + 4 * i)));
    };
    const uint32_t pair_descriptor = eo::event_module_word(0x8038D88C), lit_descriptor = eo::event_module_word(0x8038D89C);
    create(pair_descriptor);
    create(pair_descriptor);
    copy_descriptor(0x6908, single_copy);
    create(frame.at(single_copy));
    create(lit_descriptor);
    create(lit_descriptor);
    copy_descriptor(0x6918, shared_copy);
    create(frame.at(shared_copy));
    create(frame.at(shared_copy));
    const uint32_t count = static_cast<uint32_t>(call_guest(rdram, ctx, s6::collect_task_objects, task()));

    // Entry i's object and kind record, re-read for every write; 0 past the count.
    const auto object = [&](uint32_t i) { return i < count ? eo::event_object(rdram, i) : 0u; };
    const auto record = [&](uint32_t i) {
        const uint32_t o = object(i);
        return eo::followable(o) ? load_u32(rdram, o + 0x30) : 0u;
    };
    const auto hide = [&](uint32_t i) {
        if (const uint32_t o = object(i); eo::followable(o)) store_u8(rdram, o + 0x22, 0);
    };
    for (uint32_t i = 0; i < 7 && i < count; ++i)
        call_guest(rdram, ctx, s11::set_indexed_object_bank_entry, task(), i, model_banks[i], 0u);
    for (uint32_t i = 0; i < 7; ++i) {
        const ModelPlacement& p = placements[i];
        const auto f32 = [&](uint32_t offset, const eo::FloatSource& s) {
            if (const uint32_t r = record(i); eo::followable(r)) store_f32(rdram, r + offset, source_value(rdram, s));
        };
        const auto u16 = [&](uint32_t offset, uint16_t v) {
            if (const uint32_t r = record(i); eo::followable(r)) store_u16(rdram, r + offset, v);
        };
        for (uint32_t k = 0; k < 3; ++k) f32(4 + 4 * k, p.position[k]);
        if (p.turns_x_and_z) u16(0x10, p.rotation_x);
        u16(0x12, p.rotation_y);
        if (p.turns_x_and_z) u16(0x14, p.rotation_z);
        for (uint32_t k = 0; k < 3; ++k) f32(0x18 + 4 * k, p.scale[k]);
        if (i == 3) {
            if (const uint32_t r = record(i); eo::followable(r)) store_u32(rdram, r + 0x30, word(0x68B0) | 0x40000000u);
            hide(3);
        }
        if (i >= 4) {
            if (const uint32_t r = record(i); eo::followable(r)) store_u32(rdram, r + 0x30, runtime_render_word);
            if (const uint32_t r = record(i); eo::followable(r))
                call_guest(rdram, ctx, LOOKUP_FUNC(s11::resolve_bank_entry_address_address), task(), r + 0x40,
                           i == 4 ? 1089u : 1088u, 0u);
            if (const uint32_t r = record(i); eo::followable(r)) store_u32(rdram, r + 0x24, load_u32(rdram, r + 0x24) | 0x100u);
            const uint8_t colour[4] = {static_cast<uint8_t>(i == 4 ? 117 : 255), static_cast<uint8_t>(i == 4 ? 199 : 255),
                                       static_cast<uint8_t>(i == 4 ? 231 : 255), 255};
            for (uint32_t k = 0; k < 4; ++k)
                if (const uint32_t r = record(i); eo::followable(r)) store_u8(rdram, r + 0x48 + k, colour[k]);
            if (i == 4) hide(4);
        }
    }
    return_s32(ctx, 2);
}

// Object 6's first glide on timer (3, 6) over 4.5 s: it moves and fades out
// (alpha 255 - 255f); the call that finds the end stops the timer, writes
// nothing and returns 3.
ZEPHR_FUNC void func_801E526C_7600EC(uint8_t* rdram, zephr_context* ctx) {
    eo::HandlerFrame frame(rdram, ctx, eo::small_frame_size, eo::small_frame_ra);
    if (call_guest(rdram, ctx, LOOKUP_FUNC(s60::event_timer_reached_seconds_address), 3u, 6u,
                   std::bit_cast<uint32_t>(4.5f)) != 0) {
        call_guest(rdram, ctx, LOOKUP_FUNC(s60::stop_event_timer_address), 3u, 6u);
        return return_s32(ctx, 3);
    }
    // The seconds as a float first, then divided in single precision.
    const float f = eo::keyed_timer_fraction(rdram, ctx, 3, 6, section, m(0x7110), 1.0) / 4.5f;
    glide_object6(rdram, {0x7118, 0x711C, 0x7120, 0x7124, 0x7128}, f, f * -255.0f + 255.0f);
    return_s32(ctx, 2);
}

// The second glide, [+0x7138] seconds long: alpha 510f until the timer
// reaches 2.250002 s, then 510 - 510f; the end at 4.500004 s stops the
// timer, writes nothing and returns 5.
ZEPHR_FUNC void func_801E5460_7602E0(uint8_t* rdram, zephr_context* ctx) {
    eo::HandlerFrame frame(rdram, ctx, eo::small_frame_size, eo::small_frame_ra);
    const auto reached = [&](uint32_t seconds_bits) {
        return call_guest(rdram, ctx, LOOKUP_FUNC(s60::event_timer_reached_seconds_address), 3u, 6u, seconds_bits) != 0;
    };
    if (reached(0x40900008u)) {
        call_guest(rdram, ctx, LOOKUP_FUNC(s60::stop_event_timer_address), 3u, 6u);
        return return_s32(ctx, 5);
    }
    const bool falling = reached(0x40100008u);
    const float f = eo::keyed_timer_fraction(rdram, ctx, 3, 6, section, m(0x7130), 1.0) / load_f32(rdram, word(0x7138));
    glide_object6(rdram, {0x713C, 0x7140, 0x7144, 0x7148, 0x714C}, f, falling ? f * -510.0f + 510.0f : 510.0f * f);
    return_s32(ctx, 4);
}

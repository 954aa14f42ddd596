// Section 129's camera and light handlers that fit no family table (the shot
// that puts walker 1 back, the far move that saves its x, the light
// directions between two clock times, the three colour fades on counter
// (1, 0)) and the set-up of the event's 23 scene objects.
//
// Where the anchor chain or an object array entry is missing, the stores
// through it are skipped; the calls and results are those of a full chain.
#include "module_calls.h"
#include "velquora/event_overlay/families.h"

using namespace velquora::section129;

namespace {

constexpr uint32_t saved_walker_x = 0x80C8;

void set_shot(uint8_t* rdram, zephr_context* ctx, float scalar, float ex, float ey, float ez, float tx, float ty, float tz) {
    call_guest(rdram, ctx, LOOKUP_FUNC(s285::set_camera_scalar_address), scalar);
    call_guest(rdram, ctx, LOOKUP_FUNC(s285::set_camera_eye_address), ex, ey, ez);
    call_guest(rdram, ctx, LOOKUP_FUNC(s285::set_camera_target_address), tx, ty, tz);
}
void light_direction(uint8_t* rdram, zephr_context* ctx, uint32_t light, int32_t x, int32_t y, int32_t z) {
    call_guest(rdram, ctx, LOOKUP_FUNC(s60::set_event_light_direction_address), light, x, y, z);
}

// A colour fade of light `light` on counter (1, 0): reached, the counter
// stopped and `done` (nothing written); else the colour at t = n / frames.
template <typename Colour>
void light_fade(uint8_t* rdram, zephr_context* ctx, uint32_t frames, uint32_t light, int32_t running, Colour colour) {
    eo::HandlerFrame frame(rdram, ctx, eo::small_frame_size, eo::small_frame_ra);
    if (frames_reached(rdram, ctx, 1, 0, frames)) {
        stop_frame_counter(rdram, ctx, 1, 0);
        return return_s32(ctx, running + 1);
    }
    const float t = frames_since_float(rdram, ctx, 1, 0) / static_cast<float>(frames);
    const auto [r, g, b] = colour(t);
    call_guest(rdram, ctx, LOOKUP_FUNC(s60::set_event_light_color_address), light, to_byte(r), to_byte(g), to_byte(b));
    return_s32(ctx, running);
}

struct Fade {
    float r, g, b;
};

}  // namespace

// At 27.2 s: the camera-move timer restarted, walker 1's x saved into the
// module word +0x80C8 and moved far off to 5120.0; 9 (8 before).
ZEPHR_FUNC void func_801E2054_7B3BC4(uint8_t* rdram, zephr_context* ctx) {
    eo::HandlerFrame frame(rdram, ctx, eo::small_frame_size, eo::small_frame_ra);
    if (!eo::event_clock_reached_us(rdram, ctx, 27199998)) return return_s32(ctx, 8);
    call_guest(rdram, ctx, LOOKUP_FUNC(s285::start_shot_timer_b_address));
    if (const uint32_t k1 = eo::placement_record(rdram, 1); !missing(k1))
        set_module_word(rdram, saved_walker_x, load_u32(rdram, k1 + 4));
    if (const uint32_t k1 = eo::placement_record(rdram, 1); !missing(k1)) store_f32(rdram, k1 + 4, 5120.0f);
    return_s32(ctx, 9);
}

// At 38.2 s a shot, and walker 1's x written back from +0x80C8 as it stands
// there (the module's own value if the far move never ran); 11 (10 before).
ZEPHR_FUNC void func_801E217C_7B3CEC(uint8_t* rdram, zephr_context* ctx) {
    eo::HandlerFrame frame(rdram, ctx, eo::small_frame_size, eo::small_frame_ra);
    if (!eo::event_clock_reached_us(rdram, ctx, 38199996)) return return_s32(ctx, 10);
    set_shot(rdram, ctx, module_float(rdram, 0x8910), module_float(rdram, 0x8914), module_float(rdram, 0x8918), 27.9f,
             0.5f, module_float(rdram, 0x891C), 49.9f);
    if (const uint32_t k1 = eo::placement_record(rdram, 1); !missing(k1))
        store_u32(rdram, k1 + 4, module_word(rdram, saved_walker_x));
    return_s32(ctx, 11);
}

// From 13.8 s counter (1, 0) started and 4; between 12.8 s and 13.8 s both
// light directions set again on every step, and 3.
ZEPHR_FUNC void func_801E2554_7B40C4(uint8_t* rdram, zephr_context* ctx) {
    eo::HandlerFrame frame(rdram, ctx, eo::small_frame_size, eo::small_frame_ra);
    if (eo::event_clock_reached_us(rdram, ctx, 13800000)) {
        start_frame_counter(rdram, ctx, 1, 0);
        return return_s32(ctx, 4);
    }
    if (eo::event_clock_reached_us(rdram, ctx, 12800000)) {
        light_direction(rdram, ctx, 0, 0, -10, 64);
        light_direction(rdram, ctx, 1, 0, 64, -10);
    }
    return_s32(ctx, 3);
}

// Light 0 from black to 150 over 30 frames; 5 at the end (4 before).
ZEPHR_FUNC void func_801E25DC_7B414C(uint8_t* rdram, zephr_context* ctx) {
    light_fade(rdram, ctx, 30, 0, 4, [](float t) { return Fade{t * 150.0f, t * 150.0f, t * 150.0f}; });
}

// Light 0 from 150 to 200 over 60 frames; 7 at the end (6 before).
ZEPHR_FUNC void func_801E274C_7B42BC(uint8_t* rdram, zephr_context* ctx) {
    light_fade(rdram, ctx, 60, 0, 6, [](float t) {
        const float v = t * 50.0f + 150.0f;
        return Fade{v, v, v};
    });
}

// Light 1 from black to (0, 100, 255) over 30 frames; 9 at the end (8 before).
ZEPHR_FUNC void func_801E28F0_7B4460(uint8_t* rdram, zephr_context* ctx) {
    light_fade(rdram, ctx, 30, 1, 8, [](float t) { return Fade{0.0f, t * 100.0f, 255.0f * t}; });
}

namespace {

// One object of the set-up: its descriptor (0: section 285's, 1 and 2: the
// module's), bank entry, display set-up record, render flags, colours, model
// entry and visible byte; a negative value leaves the field as created.
struct SceneObject {
    uint8_t descriptor;
    int32_t bank, entry;
    int64_t display;  // the record's address, stored with bit 30 set
    int64_t render;
    int16_t color1[4], color2[4];
    int32_t model_bank;
    int16_t visible;
};
#define NO_COLOUR {-1, -1, -1, -1}
constexpr SceneObject scene_objects[23] = {
    {1, 1130, 0, -1, -1, NO_COLOUR, NO_COLOUR, -1, -1},
    {1, 1130, 1, 0x801D9768, 0x100, {255, 255, 255, 255}, NO_COLOUR, -1, -1},
    {1, 1130, 2, 0x801D97C0, 0x100, {0, 0, 0, 255}, NO_COLOUR, -1, -1},
    {1, 1130, 3, 0x801D97C0, 0x100, {255, 255, 255, 255}, NO_COLOUR, -1, -1},
    {1, 1130, 4, 0x801D9628, 0x100, {0, 0, 0, 255}, NO_COLOUR, -1, -1},
    {0, 1130, 4, 0x801D9FE8, 0x300, {127, 255, 255, 0}, {255, 255, 255, 0}, -1, 0},
    {2, 1130, 6, 0x801D9FE8, 0x300, {0, 255, 255, 0}, {255, 255, 255, 0}, 1133, -1},
    {2, 1130, 7, 0x801D9FE8, 0x300, {0, 255, 255, 0}, {255, 255, 255, 0}, 1133, -1},
    {2, 1130, 8, 0x801D96C8, 0x100, {255, 255, 255, 0}, NO_COLOUR, -1, -1},
    {0, 1095, 1, 0x801D9F00, 0x300, {72, 220, 0, 0}, {8, 30, 255, 0}, -1, 0},
    {1, 1241, 0, 0x801D9718, 0x100, {255, 255, 255, 0}, NO_COLOUR, -1, 0},
    {2, -1, 0, -1, 0x300, {255, 255, 255, 0}, {255, 255, 255, 0}, 1132, 0},  // object 11: its own words
    {0, 1130, 9, 0x801D9FE8, 0x300, {255, 255, 255, 0}, {255, 255, 255, 0}, -1, 0},
    {1, 1130, 14, 0x801D9628, 0x100, {0, 0, 0, 255}, NO_COLOUR, -1, -1},
    {1, 1130, 15, 0x801D9628, 0x100, {0, 0, 0, 255}, NO_COLOUR, -1, -1},
    {1, 1130, 16, 0x801D9628, 0x100, {0, 0, 0, 255}, NO_COLOUR, -1, -1},
    {1, 1130, 17, 0x801D9628, 0x100, {0, 0, 0, 255}, NO_COLOUR, -1, -1},
    {1, 1130, 18, 0x801D9628, 0x100, {0, 0, 0, 255}, NO_COLOUR, -1, -1},
    {0, 1130, 10, 0x801D9628, 0x100, {255, 255, 255, 255}, NO_COLOUR, -1, 0},
    {0, 1130, 11, 0x801D9628, 0x100, {255, 255, 255, 255}, NO_COLOUR, -1, 0},
    {0, 1130, 12, 0x801D9628, 0x100, {255, 255, 255, 255}, NO_COLOUR, -1, 0},
    {0, 1130, 13, 0x801D9628, 0x100, {255, 255, 255, 255}, NO_COLOUR, -1, 0},
    {0, 1130, 5, 0x801D9FE8, 0x300, {127, 255, 255, 0}, {255, 255, 255, 0}, -1, 0},
};
#undef NO_COLOUR
constexpr uint32_t object11 = 11;

}  // namespace

// The 23 scene objects: created in descriptor order under section 285's
// task, collected, then object by object their bank entry, display set-up,
// model entry, render flags, colours and visible byte, and after all of them
// the default place, angle and scale with the exceptions of objects 3, 5, 9
// and 10; 2. The set-up addresses objects 0 to 22 as the array holds them:
// those at or past the count that collect_task_objects gives are skipped,
// so a short collection never writes into objects of another task.
ZEPHR_FUNC void func_801E2D10_7B4880(uint8_t* rdram, zephr_context* ctx) {
    eo::HandlerFrame frame(rdram, ctx, eo::small_frame_size, eo::small_frame_ra);
    const auto task = [&] { return load_u32(rdram, globals::track3_task_word); };
    const uint32_t descriptors[3] = {globals::event_effect_object_descriptor, at(0x8188), at(0x8198)};
    for (const SceneObject& o : scene_objects)
        call_guest(rdram, ctx, velquora::section_6::create_object, task(), descriptors[o.descriptor]);
    const uint32_t count = static_cast<uint32_t>(call_guest(rdram, ctx, velquora::section_6::collect_task_objects, task()));
    const uint32_t objects = count < 23 ? count : 23;
    for (uint32_t k = 0; k < objects; ++k) {
        const SceneObject& o = scene_objects[k];
        const auto record = [&] { return eo::event_object_record(rdram, k); };
        if (o.bank >= 0)
            call_guest(rdram, ctx, velquora::section_11::set_indexed_object_bank_entry, task(), k,
                       static_cast<uint32_t>(o.bank), static_cast<uint32_t>(o.entry));
        if (k == object11) {
            if (const uint32_t r = record(); !missing(r)) {
                store_u32(rdram, r + 0x30, 0);
                store_u32(rdram, r + 0x28, 0x801D9908u);
                store_u16(rdram, r + 0x00, 0);
                store_u16(rdram, r + 0x2C, 0);
            }
        } else if (o.display >= 0) {
            if (const uint32_t r = record(); !missing(r))
                store_u32(rdram, r + 0x30, static_cast<uint32_t>(o.display) | 0x40000000u);
        }
        if (o.model_bank >= 0 && !missing(record()))
            call_guest(rdram, ctx, velquora::section_11::resolve_bank_entry_address, task(), record() + 0x40,
                       static_cast<uint32_t>(o.model_bank), 0u);
        const uint32_t r = record();
        if (missing(r)) continue;
        if (o.render >= 0) store_u32(rdram, r + 0x24, static_cast<uint32_t>(o.render));
        if (o.color1[0] >= 0)
            for (uint32_t i = 0; i < 4; ++i) store_u8(rdram, r + 0x48 + i, static_cast<uint8_t>(o.color1[i]));
        if (o.color2[0] >= 0)
            for (uint32_t i = 0; i < 4; ++i) store_u8(rdram, r + 0x4C + i, static_cast<uint8_t>(o.color2[i]));
        if (o.visible >= 0) store_u8(rdram, eo::event_object(rdram, k) + 0x22, static_cast<uint8_t>(o.visible));
    }
    for (uint32_t k = 0; k < objects; ++k) {
        const uint32_t r = eo::event_object_record(rdram, k);
        if (missing(r)) continue;
        float position[3] = {0.0f, 0.0f, 0.0f}, scale = 1.0f;
        uint16_t angle = 0;
        if (k == 3) position[2] = 68.0f;
        if (k == 5) position[2] = module_float(rdram, 0x893C);
        if (k == 9) scale = module_float(rdram, 0x8940);
        if (k == 10) position[1] = -20.0f, angle = 0x800, scale = module_float(rdram, 0x8944);
        for (uint32_t i = 0; i < 3; ++i) store_f32(rdram, r + 0x04 + 4 * i, position[i]);
        store_u16(rdram, r + 0x12, angle);
        for (uint32_t i = 0; i < 3; ++i) store_f32(rdram, r + 0x18 + 4 * i, scale);
    }
    return_s32(ctx, 2);
}

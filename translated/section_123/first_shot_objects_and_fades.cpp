// Section 123's opening shot with its cut at 11.4 s, the set-up of the nine
// event objects, the spin routine of element 6 and its spin-and-growth step,
// and event actor 2's fade-out. The other handlers of these stretches are
// rows of the family tables in handlers/.
#include "module.h"
#include "velquora/section_011.h"
#include "zephr/convert.h"

using namespace velquora::section123;

namespace {

constexpr uint32_t cut_time_us = 11399999;
constexpr uint32_t cut_sound = 139;

struct Shot {
    float scalar;
    float eye[3], target[3];
};
void set_shot(uint8_t* rdram, zephr_context* ctx, const Shot& shot) {
    call_guest(rdram, ctx, LOOKUP_FUNC(s285::set_camera_scalar_address), shot.scalar);
    call_guest(rdram, ctx, LOOKUP_FUNC(s285::set_camera_eye_address), shot.eye[0], shot.eye[1], shot.eye[2]);
    call_guest(rdram, ctx, LOOKUP_FUNC(s285::set_camera_target_address), shot.target[0], shot.target[1], shot.target[2]);
}

// The fields of one event object that the set-up writes, in the order it
// writes them; a colour whose first entry is -1 is not written.
struct ObjectFields {
    float position[3];
    bool scales;             // +0x18..+0x20 take 1.0
    uint32_t display;        // +0x30, stored with bit 30 set; 0: not written
    uint32_t render_flags;   // +0x24; 0: not written
    int16_t color1[4];       // +0x48..+0x4B
    int16_t color2[4];       // +0x4C..+0x4F
    uint8_t visible;         // the object's +0x22
};
constexpr int16_t none = -1;
constexpr ObjectFields objects[9] = {
    {{0.0f, 0.0f, 0.0f}, false, 0x801DA088, 0x100, {255, 255, 255, 0}, {none}, 1},
    {{0.0f, 0.0f, 0.0f}, false, 0x801D9FE8, 0x300, {0, 255, 255, 127}, {255, 255, 255, 127}, 1},
    {{0.0f, 190.0f, 0.0f}, false, 0x801D9FE8, 0x300, {0, 255, 255, 255}, {255, 255, 255, 255}, 0},
    {{0.0f, 181.0f, 0.0f}, false, 0x801D9FE8, 0x300, {0, 255, 255, 255}, {255, 255, 255, 255}, 0},
    {{0.0f, 0.0f, 0.0f}, false, 0x801D9FE8, 0x300, {0, 255, 255, 255}, {255, 255, 255, 255}, 1},
    {{0.0f, 0.0f, 0.0f}, false, 0x801D9FE8, 0x300, {0, 255, 255, 255}, {255, 255, 255, 255}, 1},
    {{0.0f, 0.0f, 0.0f}, false, 0x801D9FE8, 0x300, {255, 0, 0, 255}, {255, 255, 255, 255}, 0},
    {{0.0f, 0.0f, 100.0f}, true, 0x801D9F00, 0x300, {0, 255, 255, 0}, {255, 255, 255, 255}, 0},
    {{0.0f, 0.0f, -300.0f}, false, 0, 0, {none}, {none}, 1},
};
struct BankEntry {
    uint32_t bank, entry;
};
constexpr BankEntry bank_entries[9] = {{1126, 2}, {1126, 3}, {1126, 4}, {1126, 5}, {1129, 0},
                                       {1129, 0}, {1128, 0}, {1125, 0}, {1126, 6}};
constexpr uint32_t tile_element = 6;        // gets the tile-size command between its yaw and display word
constexpr uint32_t tile_values = 0x8AB8;    // four u32 copied into the frame
constexpr uint32_t object_frame_size = 40;  // ra at +0x14, the copy at +0x18
constexpr uint32_t object_frame_copy = 0x18;

void write_colour(uint8_t* rdram, uint32_t address, const int16_t (&colour)[4]) {
    if (colour[0] == none) return;
    for (uint32_t i = 0; i < 4; ++i) store_u8(rdram, address + i, static_cast<uint8_t>(colour[i]));
}

constexpr uint32_t spin_element = 6;
constexpr uint16_t spin_step_units = 227;
constexpr uint32_t growth_factor = 0x97D0;
constexpr uint32_t growth_frames = 111;

constexpr uint32_t fade_key_b = 0x2673;
constexpr uint32_t fade_frames = 75;

}  // namespace

// The opening camera: the shot global float 5.0 on every step; before
// 11,399,999 us the first shot again and 0; from then sound 139, the second
// shot, the camera-move timer started, and 1.
ZEPHR_FUNC void func_801E1BE0_7A7CF0(uint8_t* rdram, zephr_context* ctx) {
    eo::HandlerFrame frame(rdram, ctx, eo::small_frame_size, eo::small_frame_ra);
    call_guest(rdram, ctx, LOOKUP_FUNC(s285::set_shot_global_float_address), 5.0f);
    if (!eo::event_clock_reached_us(rdram, ctx, cut_time_us)) {
        set_shot(rdram, ctx, {module_float(rdram, 0x96CC), {module_float(rdram, 0x96D0), module_float(rdram, 0x96D4), -290.2f},
                              {1.0f, module_float(rdram, 0x96D8), -298.9f}});
        return return_s32(ctx, 0);
    }
    play_event_sound(rdram, ctx, cut_sound);
    set_shot(rdram, ctx, {module_float(rdram, 0x96C0), {0.0f, module_float(rdram, 0x96C4), 37.2f},
                          {0.0f, module_float(rdram, 0x96C8), 100.2f}});
    call_guest(rdram, ctx, LOOKUP_FUNC(s285::start_shot_timer_b_address));
    return_s32(ctx, 1);
}

// The nine event objects: 1 while the first machine of track 2 is below 2;
// then each created under the effect parent task (read again for every
// call), collected, given its bank entry, and its fields written in index
// order, element 6 getting the tile-size command from the module's four
// values between its yaw and its display word; 2. An empty entry of the
// object array is skipped rather than written through 0 (the game does not
// test the entries).
ZEPHR_FUNC void func_801E361C_7A972C(uint8_t* rdram, zephr_context* ctx) {
    eo::HandlerFrame frame(rdram, ctx, object_frame_size, eo::small_frame_ra);
    if (machine_state(rdram, ctx, 2) < 2) return return_s32(ctx, 1);
    const auto parent = [&] { return load_u32(rdram, globals::track3_task_word); };
    const uint32_t descriptors[9] = {at(0x8AF8), at(0x8AF8), at(0x8B08), at(0x8B08), 0x8038D89C,
                                     0x8038D89C, 0x8038D89C, 0x8038D89C, 0x8038D88C};
    for (uint32_t descriptor : descriptors) call_guest(rdram, ctx, velquora::section_6::create_object, parent(), descriptor);
    call_guest(rdram, ctx, velquora::section_6::collect_task_objects, parent());
    for (uint32_t i = 0; i < 9; ++i)
        call_guest(rdram, ctx, velquora::section_11::set_indexed_object_bank_entry, 0u, i, bank_entries[i].bank,
                   bank_entries[i].entry);
    for (uint32_t k = 0; k < 9; ++k) {
        const ObjectFields& f = objects[k];
        const uint32_t object = eo::event_object(rdram, k);
        const uint32_t record = eo::event_object_record(rdram, k);
        if (!missing(record)) {
            for (uint32_t i = 0; i < 3; ++i) store_f32(rdram, record + 4 + 4 * i, f.position[i]);
            store_u16(rdram, record + 0x12, 0);
            if (f.scales)
                for (uint32_t i = 0; i < 3; ++i) store_f32(rdram, record + 0x18 + 4 * i, 1.0f);
        }
        if (k == tile_element) {
            const uint32_t copy = frame.at(object_frame_copy);
            for (uint32_t i = 0; i < 16; i += 4) store_u32(rdram, copy + i, load_u32(rdram, at(tile_values + i)));
            call_guest(rdram, ctx, LOOKUP_FUNC(s60::set_scroll_tile_origin_address), copy);
        }
        if (!missing(record)) {
            if (f.display != 0) store_u32(rdram, record + 0x30, f.display | 0x40000000u);
            if (f.render_flags != 0) store_u32(rdram, record + 0x24, f.render_flags);
            write_colour(rdram, record + 0x48, f.color1);
            write_colour(rdram, record + 0x4C, f.color2);
        }
        if (!missing(object)) store_u8(rdram, object + 0x22, f.visible);
    }
    return_s32(ctx, 2);
}

// Element 6's spin: its yaw plus 227, wrapping in 16 bits (a step routine:
// no frame, nothing returned).
ZEPHR_FUNC void func_801E51C0_7AB2D0(uint8_t* rdram, zephr_context*) {
    const uint32_t record = eo::event_object_record(rdram, spin_element);
    if (missing(record)) return;
    store_u16(rdram, record + 0x12, static_cast<uint16_t>(load_u16(rdram, record + 0x12) + spin_step_units));
}

// Element 6's spin and growth over 111 event frames on counter (3, 6): once
// reached the counter is stopped, 16, and the scale keeps the last step's
// value; before, scale k * (f / 111) + 1.0 with f the frames counted and k the
// module float, the spin, and 15.
ZEPHR_FUNC void func_801E54D4_7AB5E4(uint8_t* rdram, zephr_context* ctx) {
    eo::HandlerFrame frame(rdram, ctx, eo::small_frame_size, eo::small_frame_ra);
    if (call_guest(rdram, ctx, LOOKUP_FUNC(s60::event_frame_counter_reached_address), 3u, 6u, growth_frames) != 0) {
        call_guest(rdram, ctx, LOOKUP_FUNC(s60::stop_event_frame_counter_address), 3u, 6u);
        return return_s32(ctx, 16);
    }
    const uint32_t f = static_cast<uint32_t>(call_guest(rdram, ctx, LOOKUP_FUNC(s60::event_frames_since_address), 3u, 6u));
    const float scale = module_float(rdram, growth_factor) * (eo::unsigned_to_float(f) / 111.0f) + 1.0f;
    const uint32_t record = eo::event_object_record(rdram, spin_element);
    if (!missing(record))
        for (uint32_t i = 0; i < 3; ++i) store_f32(rdram, record + 0x18 + 4 * i, scale);
    LOOKUP_FUNC(spin_step)(rdram, ctx);
    return_s32(ctx, 15);
}

// Event actor 2's fade-out over 75 frames on counter (3, 0x2673): the ready,
// idle and counter tests on every step; all three holding stop the counter
// and give 20; the counter reached alone gives 19 with nothing written;
// before that the alpha (f / 75) * -255 + 255 truncated toward zero, and 19.
ZEPHR_FUNC void func_801E6140_7AC250(uint8_t* rdram, zephr_context* ctx) {
    eo::HandlerFrame frame(rdram, ctx, eo::small_frame_size, eo::small_frame_ra);
    const bool ready = call_guest(rdram, ctx, LOOKUP_FUNC(s60::event_actor02_is_ready_address)) != 0;
    const bool idle = call_guest(rdram, ctx, LOOKUP_FUNC(s60::event_actor02_fade_done_address)) != 0;
    const bool reached =
        call_guest(rdram, ctx, LOOKUP_FUNC(s60::event_frame_counter_reached_address), 3u, fade_key_b, fade_frames) != 0;
    if (reached) {
        if (!ready || !idle) return return_s32(ctx, 19);
        call_guest(rdram, ctx, LOOKUP_FUNC(s60::stop_event_frame_counter_address), 3u, fade_key_b);
        return return_s32(ctx, 20);
    }
    const uint32_t f =
        static_cast<uint32_t>(call_guest(rdram, ctx, LOOKUP_FUNC(s60::event_frames_since_address), 3u, fade_key_b));
    const float alpha = eo::unsigned_to_float(f) / 75.0f * -255.0f + 255.0f;
    call_guest(rdram, ctx, LOOKUP_FUNC(s60::event_actor02_set_option4_address),
               static_cast<uint32_t>(zephr::trunc_to_s32(alpha)));
    return_s32(ctx, 19);
}

// Section 126's opening: the shot held until 4.3 s, the object of event
// track 2, the five objects of event track 3 with their fields, and the
// 6.3 s gate that shows object 4 at alpha 0 with its sound and counter. The
// other functions of this stretch are rows of the family tables in handlers/.
//
// Where an object array entry or its record is missing, the stores through
// it are skipped; the calls and the result are those of a full array.
#include "module_calls.h"

using namespace velquora::section126;

namespace {

constexpr uint32_t track2_descriptor = 0x8038D830;
constexpr uint32_t track3_descriptor = 0x8038D89C;

void object_byte(uint8_t* rdram, uint32_t k, uint32_t offset, uint8_t value) {
    const uint32_t object = eo::event_object(rdram, k);
    if (!missing(object)) store_u8(rdram, object + offset, value);
}

struct TrackThreeObject {
    float position[3];
    bool scales;  // the three scales take 1.0
    uint32_t display;
    uint32_t render;
    int16_t color1[4];
    int16_t color2[4];  // -1 in [0]: not written
    uint8_t visible;
};

constexpr TrackThreeObject track3_objects[5] = {
    {{0.0f, 0.0f, 0.0f}, false, 0x801DA088, 0x100, {255, 255, 255, 0}, {-1}, 1},
    {{0.0f, 0.0f, 0.0f}, false, 0x801D9FE8, 0x300, {0, 255, 255, 127}, {255, 255, 255, 127}, 1},
    {{0.0f, 190.0f, 0.0f}, false, 0x801D9FE8, 0x300, {0, 255, 255, 127}, {255, 255, 255, 127}, 1},
    {{0.0f, 181.0f, 0.0f}, false, 0x801D9FE8, 0x300, {0, 255, 255, 127}, {255, 255, 255, 127}, 1},
    {{0.0f, 0.0f, 100.0f}, true, 0x801D9F00, 0x300, {0, 255, 255, 0}, {255, 255, 255, 255}, 0},
};

}  // namespace

// The shot value 5.0 on every call; before 4.3 s the held shot and 0, from
// then on only the camera-move timer and 1.
ZEPHR_FUNC void func_801E1BE0_7B14E0(uint8_t* rdram, zephr_context* ctx) {
    eo::HandlerFrame frame(rdram, ctx, eo::small_frame_size, eo::small_frame_ra);
    call_guest(rdram, ctx, LOOKUP_FUNC(s285::set_shot_global_float_address), 5.0f);
    if (!eo::event_clock_reached_us(rdram, ctx, 4300000)) {
        call_guest(rdram, ctx, LOOKUP_FUNC(s285::set_camera_scalar_address), module_float(rdram, 0x2220));
        call_guest(rdram, ctx, LOOKUP_FUNC(s285::set_camera_eye_address), module_float(rdram, 0x2224),
                   module_float(rdram, 0x2228), -96.9f);
        call_guest(rdram, ctx, LOOKUP_FUNC(s285::set_camera_target_address), -212.0f, module_float(rdram, 0x222C), 68.6f);
        return return_s32(ctx, 0);
    }
    call_guest(rdram, ctx, LOOKUP_FUNC(s285::start_shot_timer_b_address));
    return_s32(ctx, 1);
}

// The object of event track 2: created, collected, given entry 0 of bank
// 1126, and its kind record placed at the origin with the plain display word.
ZEPHR_FUNC void func_801E25FC_7B1EFC(uint8_t* rdram, zephr_context* ctx) {
    eo::HandlerFrame frame(rdram, ctx, eo::small_frame_size, eo::small_frame_ra);
    call_guest(rdram, ctx, velquora::section_6::create_object, load_u32(rdram, globals::track2_task_word),
               track2_descriptor);
    call_guest(rdram, ctx, velquora::section_6::collect_task_objects, load_u32(rdram, globals::track2_task_word));
    call_guest(rdram, ctx, velquora::section_11::set_indexed_object_bank_entry, 0u, 0u, 1126u, 0u);
    const auto kind = [&]() -> uint32_t {
        const uint32_t array = load_u32(rdram, globals::track2_objects_word);
        if (missing(array)) return 0;
        const uint32_t object = load_u32(rdram, array);
        return missing(object) ? 0 : load_u32(rdram, object + 0x2C);
    };
    const auto put_f32 = [&](uint32_t offset, float value) {
        const uint32_t record = kind();
        if (!missing(record)) store_f32(rdram, record + offset, value);
    };
    for (uint32_t i = 0; i < 3; ++i) put_f32(0x04 + 4 * i, 0.0f);
    for (uint32_t i = 0; i < 3; ++i) put_f32(0x18 + 4 * i, 1.0f);
    if (const uint32_t record = kind(); !missing(record)) store_u16(rdram, record + 0x12, 0);
    if (const uint32_t record = kind(); !missing(record)) store_u32(rdram, record + 0x30, 0x8017AE98u);
    return_s32(ctx, 2);
}

// The five objects of event track 3, once track 2's first machine reaches
// state 2: created in descriptor order, collected, given their bank entries,
// their fields written object by object; 2 (1 before).
ZEPHR_FUNC void func_801E2758_7B2058(uint8_t* rdram, zephr_context* ctx) {
    eo::HandlerFrame frame(rdram, ctx, eo::small_frame_size, eo::small_frame_ra);
    const uint32_t track = static_cast<uint32_t>(call_guest(rdram, ctx, LOOKUP_FUNC(s60::get_event_track_address), 2u));
    if (load_s32(rdram, track + 0xC) < 2) return return_s32(ctx, 1);
    const auto task = [&] { return load_u32(rdram, globals::track3_task_word); };
    for (uint32_t descriptor : {at(0x20D4), track3_descriptor, at(0x20E4), at(0x20E4), track3_descriptor})
        call_guest(rdram, ctx, velquora::section_6::create_object, task(), descriptor);
    call_guest(rdram, ctx, velquora::section_6::collect_task_objects, task());
    const uint32_t entries[5][2] = {{1126, 2}, {1126, 3}, {1126, 4}, {1126, 5}, {1125, 0}};
    for (uint32_t k = 0; k < 5; ++k)
        call_guest(rdram, ctx, velquora::section_11::set_indexed_object_bank_entry, 0u, k, entries[k][0], entries[k][1]);
    for (uint32_t k = 0; k < 5; ++k) {
        const TrackThreeObject& o = track3_objects[k];
        const uint32_t record = eo::event_object_record(rdram, k);
        if (!missing(record)) {
            for (uint32_t i = 0; i < 3; ++i) store_f32(rdram, record + 0x04 + 4 * i, o.position[i]);
            store_u16(rdram, record + 0x12, 0);
            if (o.scales)
                for (uint32_t i = 0; i < 3; ++i) store_f32(rdram, record + 0x18 + 4 * i, 1.0f);
            store_u32(rdram, record + 0x30, o.display | 0x40000000u);
            store_u32(rdram, record + 0x24, o.render);
            for (uint32_t i = 0; i < 4; ++i) store_u8(rdram, record + 0x48 + i, static_cast<uint8_t>(o.color1[i]));
            if (o.color2[0] >= 0)
                for (uint32_t i = 0; i < 4; ++i) store_u8(rdram, record + 0x4C + i, static_cast<uint8_t>(o.color2[i]));
        }
        object_byte(rdram, k, 0x22, o.visible);
    }
    return_s32(ctx, 2);
}

// At 6.3 s: the three words of the object-4 animation cleared, object 4
// shown at alpha 0, frame counter (3, 9) started and sound 609; 2 (1 before).
ZEPHR_FUNC void func_801E3444_7B2D44(uint8_t* rdram, zephr_context* ctx) {
    eo::HandlerFrame frame(rdram, ctx, eo::small_frame_size, eo::small_frame_ra);
    if (!eo::event_clock_reached_us(rdram, ctx, 6300000)) return return_s32(ctx, 1);
    for (uint32_t offset : {0x2158u, 0x215Cu, 0x2160u}) set_module_word(rdram, offset, 0);
    if (const uint32_t record = eo::event_object_record(rdram, 4); !missing(record)) store_u8(rdram, record + 0x4B, 0);
    object_byte(rdram, 4, 0x22, 1);
    start_frame_counter(rdram, ctx, 3, 9);
    play_event_sound(rdram, ctx, 609);
    return_s32(ctx, 2);
}

// Section 87's camera machine and scene set-up handlers that fit no family:
// the opening view, the view computed from a common factor, the camera that
// follows actor 3, and the builder of the ten scene objects. The other
// handlers of the camera machine, its counters and the bank loads are rows of
// the family tables in handlers/.
#include "velquora/event_overlay/families.h"
#include "velquora/event_overlay/gated_actions.h"
#include "velquora/event_overlay/owner_words.h"
#include "velquora/guest.h"
#include "velquora/section_006.h"
#include "velquora/section_011.h"
#include "velquora/section_060.h"
#include "velquora/section_285.h"

using namespace velquora::guest;
namespace eo = velquora::event_overlay;
namespace s6 = velquora::section_6;
namespace s11 = velquora::section_11;
namespace s60 = velquora::section_60;
namespace s285 = velquora::section_285;

namespace {

constexpr uint16_t section = 87;
constexpr uint32_t base = 0x801E1BE0;
constexpr uint32_t m(uint32_t offset) { return base + offset; }

float f(const uint8_t* rdram, uint32_t offset) { return eo::module_f32(rdram, section, m(offset)); }

constexpr uint32_t actor3_slot = 1;

// Section 285's object task of track 3 and the descriptors the builder takes.
constexpr uint32_t object_task_word = 0x8038D8CC;
constexpr uint32_t plain_descriptor = 0x8038D88C;
constexpr uint32_t keyed_descriptor_a = 0x8038D89C;
constexpr uint32_t keyed_descriptor_b = 0x8038D8BC;

// Addresses in the second segment's data (section 11, linked at 0x80107830).
constexpr uint32_t second_segment_link = 0x80107830;
uint32_t second_segment(uint32_t link) { return zephr::game_section_addresses()[11] + (link - second_segment_link); }
constexpr uint32_t bit30 = 0x40000000;

struct SceneObject {
    uint32_t bank, entry;
};
constexpr SceneObject scene_objects[10] = {{660, 0}, {664, 2}, {664, 3}, {664, 0}, {664, 1},
                                           {661, 0}, {648, 8}, {648, 3}, {648, 6}, {648, 7}};

void set_camera(uint8_t* rdram, zephr_context* ctx, uint32_t routine, float x, float y, float z) {
    call_guest(rdram, ctx, LOOKUP_FUNC(routine), x, y, z);
}

}  // namespace

// The opening view at event time 0: eye ([+0x77E0], [+0x77E4], 256.1),
// target ([+0x77E8], [+0x77EC], 281.9), the effect list's parameter 1; 1.
// Short of time 0 (never: the clock is unsigned), 0.
ZEPHR_FUNC void func_801E1BE0_754F10(uint8_t* rdram, zephr_context* ctx) {
    eo::HandlerFrame frame(rdram, ctx, eo::small_frame_size, eo::small_frame_ra);
    if (!eo::event_clock_reached_us(rdram, ctx, 0)) return return_s32(ctx, 0);
    set_camera(rdram, ctx, s285::set_camera_eye_address, f(rdram, 0x77E0), f(rdram, 0x77E4), 256.1f);
    set_camera(rdram, ctx, s285::set_camera_target_address, f(rdram, 0x77E8), f(rdram, 0x77EC), 281.9f);
    call_guest(rdram, ctx, LOOKUP_FUNC(s285::set_effect_list_param_address), 1u);
    return_s32(ctx, 1);
}

// The view from a common factor s = [+0x782C]: X = [+0x7830] * s and
// Z = [+0x783C] * s in single precision; eye (X + [+0x7834], [+0x7838],
// Z + [+0x7840]), target (X + [+0x7844], [+0x7848], Z + 310.0); 14.
ZEPHR_FUNC void func_801E1FF4_755324(uint8_t* rdram, zephr_context* ctx) {
    eo::HandlerFrame frame(rdram, ctx, eo::small_frame_size, eo::small_frame_ra);
    const float s = f(rdram, 0x782C);
    const float x = f(rdram, 0x7830) * s;
    const float z = f(rdram, 0x783C) * s;
    set_camera(rdram, ctx, s285::set_camera_eye_address, x + f(rdram, 0x7834), f(rdram, 0x7838), z + f(rdram, 0x7840));
    set_camera(rdram, ctx, s285::set_camera_target_address, x + f(rdram, 0x7844), f(rdram, 0x7848), z + 310.0f);
    return_s32(ctx, 14);
}

// The camera that follows actor 3: once actor 3's x is below -230.0, 15 and
// nothing else; otherwise actor 3's saved point is added to the eye and then
// to the target, 14. Without actor 3's record there is no x to compare: it
// counts as not below (the camera goes on following).
ZEPHR_FUNC void func_801E20A0_7553D0(uint8_t* rdram, zephr_context* ctx) {
    eo::HandlerFrame frame(rdram, ctx, eo::small_frame_size, eo::small_frame_ra);
    const uint32_t record = eo::actor_kind_record(rdram, actor3_slot);
    if (!missing(record) && load_f32(rdram, record + 4) < -230.0f) return return_s32(ctx, 15);
    const uint32_t point =
        static_cast<uint32_t>(call_guest_word(rdram, ctx, LOOKUP_FUNC(s60::event_actor03_position_address)));
    const float x = load_f32(rdram, point), y = load_f32(rdram, point + 4), z = load_f32(rdram, point + 8);
    set_camera(rdram, ctx, s285::add_camera_eye_address, x, y, z);
    set_camera(rdram, ctx, s285::add_camera_target_address, x, y, z);
    return_s32(ctx, 14);
}

// The ten scene objects, built once track 2's first machine has reached
// state 1 (below it, 1 and nothing else): created under section 285's
// track-3 task in the order 0 (descriptor 0x8038D8BC as it stands), 1 to 5
// (0x8038D88C), 6 and 7 (0x8038D8BC after its sort key 0x80000B00), 8
// (0x8038D89C after its key 0x80000A00) and 9 (0x8038D8BC); collected; each
// given its bank entry; then objects 0 to 5 placed with scale 1, render set-up
// 19, the address word 0x8017AF38 and the colour 0, 0, 0, 173, and objects 6
// to 9 given their address word (bit 30 set), scale 1, position 0 and hidden;
// 2. The task word is read for every call; a task word of 0 takes no calls
// and a missing object or record no stores (the state goes on).
ZEPHR_FUNC void func_801E2AC4_755DF4(uint8_t* rdram, zephr_context* ctx) {
    eo::HandlerFrame frame(rdram, ctx, eo::small_frame_size, eo::small_frame_ra);
    const uint32_t track = static_cast<uint32_t>(call_guest_word(rdram, ctx, LOOKUP_FUNC(s60::get_event_track_address), 2u));
    if (load_s32(rdram, track + 0xC) < 1) return return_s32(ctx, 1);

    const auto task = [&] { return load_u32(rdram, eo::event_module_word(object_task_word)); };
    const auto create = [&](uint32_t descriptor) {
        if (const uint32_t t = task(); !missing(t))
            call_guest(rdram, ctx, LOOKUP_FUNC(s6::create_object_address), t, eo::event_module_word(descriptor));
    };
    create(keyed_descriptor_b);
    for (int i = 0; i < 5; ++i) create(plain_descriptor);
    store_u32(rdram, eo::event_module_word(keyed_descriptor_b) + 4, 0x80000B00);
    for (int i = 0; i < 2; ++i) create(keyed_descriptor_b);
    store_u32(rdram, eo::event_module_word(keyed_descriptor_a) + 4, 0x80000A00);
    create(keyed_descriptor_a);
    create(keyed_descriptor_b);
    if (const uint32_t t = task(); !missing(t)) call_guest(rdram, ctx, LOOKUP_FUNC(s6::collect_task_objects_address), t);
    for (uint32_t i = 0; i < 10; ++i)
        if (const uint32_t t = task(); !missing(t))
            call_guest(rdram, ctx, LOOKUP_FUNC(s11::set_indexed_object_bank_entry_address), t, i, scene_objects[i].bank,
                       scene_objects[i].entry);

    // Every store finds the object and its record again.
    const auto store_f = [&](uint32_t k, uint32_t field, float value) {
        if (const uint32_t r = eo::event_object_record(rdram, k); !missing(r)) store_f32(rdram, r + field, value);
    };
    const auto store_w = [&](uint32_t k, uint32_t field, uint32_t value) {
        if (const uint32_t r = eo::event_object_record(rdram, k); !missing(r)) store_u32(rdram, r + field, value);
    };
    const auto store_b = [&](uint32_t k, uint32_t field, uint8_t value) {
        if (const uint32_t r = eo::event_object_record(rdram, k); !missing(r)) store_u8(rdram, r + field, value);
    };
    struct Place {
        float x, y, z;
        uint16_t yaw;
    };
    const Place places[6] = {
        {-42.0f, -470.0f, 272.0f, 0},
        {f(rdram, 0x7900), -470.0f, f(rdram, 0x7904), 0x0C00},
        {f(rdram, 0x7900), -470.0f, f(rdram, 0x7904), 0x0C00},
        {f(rdram, 0x7908), -470.0f, f(rdram, 0x790C), 0x0C00},
        {f(rdram, 0x7908), -470.0f, f(rdram, 0x7910), 0x0C00},
        {f(rdram, 0x7914), -470.0f, f(rdram, 0x7918), 0x0C00},
    };
    for (uint32_t k = 0; k < 6; ++k) {
        store_f(k, 4, places[k].x);
        store_f(k, 8, places[k].y);
        store_f(k, 0xC, places[k].z);
        if (const uint32_t r = eo::event_object_record(rdram, k); !missing(r)) store_u16(rdram, r + 0x12, places[k].yaw);
        for (uint32_t field : {0x18u, 0x1Cu, 0x20u}) store_f(k, field, 1.0f);
        store_w(k, 0x24, 19);
        store_w(k, 0x30, second_segment(0x8017AF38));
        store_b(k, 0x4C, 0);
        store_b(k, 0x4D, 0);
        store_b(k, 0x4E, 0);
        store_b(k, 0x4F, 173);
    }
    const uint32_t module_data = eo::module_address(section, m(0x6FE8)) | bit30;
    const uint32_t address_words[4] = {module_data, module_data, second_segment(0x8017B710) | bit30,
                                       second_segment(0x8017B148) | bit30};
    for (uint32_t k = 6; k < 10; ++k) {
        store_w(k, 0x30, address_words[k - 6]);
        for (uint32_t field : {0x18u, 0x1Cu, 0x20u}) store_f(k, field, 1.0f);
        for (uint32_t field : {4u, 8u, 0xCu}) store_f(k, field, 0.0f);
        if (const uint32_t object = eo::event_object(rdram, k); !missing(object)) store_u8(rdram, object + 0x22, 0);
    }
    return_s32(ctx, 2);
}

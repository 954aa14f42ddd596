// Section 132's effect-object set-up: sixteen objects created under section
// 285's effect-parent task, collected into the effect-task object array and
// given their bank entries, display set-ups, draw words, colours, shown flags,
// positions, angles and scales. The bank loads, the lights, the spins of
// object 6 and the slide of object 3 are rows of the family tables.
#include "module.h"
#include "velquora/section_006.h"
#include "velquora/section_011.h"

using namespace velquora::section132;

namespace {

struct EffectObject {
    uint32_t descriptor;
    uint32_t bank, entry;
    uint32_t display;   // 0: object 0 keeps its kind fields
    uint32_t draw;
    uint8_t alpha;
    bool second_colour;
    bool hidden;
};

constexpr uint32_t own_descriptor = 0x801E70CC;  // the module's descriptor
constexpr uint32_t plain_descriptor = 0x8038D88C, effect_descriptor = 0x8038D89C;

constexpr EffectObject effect_objects[16] = {
    {plain_descriptor, 1130, 0, 0, 0, 0, false, false},
    {plain_descriptor, 1130, 1, 0xC01D9768, 256, 255, false, false},
    {own_descriptor, 1130, 2, 0xC01D97C0, 256, 255, false, false},
    {own_descriptor, 1130, 3, 0xC01D97C0, 256, 255, false, false},
    {own_descriptor, 1130, 4, 0xC01D9628, 256, 255, false, false},
    {own_descriptor, 1241, 0, 0xC01D96C8, 256, 255, false, false},
    {effect_descriptor, 1130, 9, 0xC01D9FE8, 768, 127, true, false},
    {own_descriptor, 1130, 14, 0xC01D9628, 256, 255, false, false},
    {own_descriptor, 1130, 15, 0xC01D9628, 256, 255, false, false},
    {own_descriptor, 1130, 16, 0xC01D9628, 256, 255, false, false},
    {own_descriptor, 1130, 17, 0xC01D9628, 256, 255, false, false},
    {own_descriptor, 1130, 18, 0xC01D9628, 256, 255, false, false},
    {effect_descriptor, 1130, 10, 0xC01D9628, 256, 255, false, true},
    {effect_descriptor, 1130, 11, 0xC01D9628, 256, 255, false, true},
    {effect_descriptor, 1130, 12, 0xC01D9628, 256, 255, false, true},
    {effect_descriptor, 1130, 13, 0xC01D9628, 256, 255, false, true},
};

constexpr uint32_t object5_scale = 0x801E76DC;

uint32_t effect_parent(const uint8_t* rdram) { return load_u32(rdram, globals::track3_task_word); }

}  // namespace

// ev132_create_effect_objects: returns 2.
ZEPHR_FUNC void func_801E2968_7BCEE8(uint8_t* rdram, zephr_context* ctx) {
    eo::HandlerFrame frame(rdram, ctx, eo::small_frame_size, eo::small_frame_ra);
    for (const EffectObject& o : effect_objects) {
        // The module's descriptor is module data: where the section is loaded.
        const uint32_t descriptor = o.descriptor == own_descriptor ? at(own_descriptor) : o.descriptor;
        call_guest(rdram, ctx, LOOKUP_FUNC(velquora::section_6::create_object_address), effect_parent(rdram), descriptor);
    }
    call_guest(rdram, ctx, LOOKUP_FUNC(velquora::section_6::collect_task_objects_address), effect_parent(rdram));
    for (uint32_t k = 0; k < 16; ++k) {
        const EffectObject& o = effect_objects[k];
        call_guest(rdram, ctx, LOOKUP_FUNC(velquora::section_11::set_indexed_object_bank_entry_address),
                   effect_parent(rdram), k, o.bank, o.entry);
        const uint32_t record = eo::event_object_record(rdram, k);
        if (o.display == 0 || missing(record)) continue;  // an object that was not created is skipped
        store_u32(rdram, record + 0x30, o.display);
        store_u32(rdram, record + 0x24, o.draw);
        for (uint32_t i = 0; i < 3; ++i) store_u8(rdram, record + 0x48 + i, 255);
        store_u8(rdram, record + 0x4B, o.alpha);
        if (o.second_colour) {
            for (uint32_t i = 0; i < 3; ++i) store_u8(rdram, record + 0x4C + i, 255);
            store_u8(rdram, record + 0x4F, o.alpha);
        }
        if (o.hidden) store_u8(rdram, eo::event_object(rdram, k) + 0x22, 0);
    }
    for (uint32_t k = 0; k < 16; ++k) {
        const uint32_t record = eo::event_object_record(rdram, k);
        if (missing(record)) continue;
        float position[3] = {0.0f, 0.0f, 0.0f};
        uint16_t angle = 0;
        float scale = 1.0f;
        if (k == 3) {
            position[0] = -19.0f;
            position[2] = 65.0f;
        } else if (k == 5) {
            // The angle and the module scale belong to object 5 alone; object 3
            // keeps angle 0 and scale 1.0 like the others.
            position[1] = -20.0f;
            angle = 2048;
            scale = module_float(rdram, object5_scale);
        }
        for (uint32_t i = 0; i < 3; ++i) store_f32(rdram, record + 4 + 4 * i, position[i]);
        store_u16(rdram, record + 0x12, angle);
        for (uint32_t i = 0; i < 3; ++i) store_f32(rdram, record + 0x18 + 4 * i, scale);
    }
    return_s32(ctx, 2);
}

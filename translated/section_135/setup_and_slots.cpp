// Section 135's handlers and routines that fit no family: the shot that
// changes at 5.5 s, the 22-object set-up, the orientation reset of the
// fourteen slot objects, the alpha and pulse reset, and the three routines
// of the animated object slots (objects 8 to 21) that the effect schedule
// calls: reset, set and the animation step.
#include <climits>

#include "velquora/event_overlay/families.h"
#include "velquora/event_overlay/owner_words.h"
#include "velquora/guest.h"
#include "velquora/section_006.h"
#include "velquora/section_011.h"
#include "velquora/section_060.h"
#include "velquora/section_285.h"
#include "zephr/traps.h"

using namespace velquora::guest;
namespace eo = velquora::event_overlay;
namespace s6 = velquora::section_6;
namespace s11 = velquora::section_11;
namespace s60 = velquora::section_60;
namespace s285 = velquora::section_285;

namespace {

constexpr uint16_t section = 135;
// Section 285's task and object-array words (their link addresses), read where that section stands.
constexpr uint32_t task_word = 0x8038D8CC, object_array_word = 0x8038D8D0;
constexpr uint32_t slot_count = 14, first_slot_element = 8;
constexpr uint32_t active_words = 0x801E3D90, step_words = 0x801E3DC8;  // past the image
constexpr uint32_t cycle_length = 0x801E3A8C, animation_table = 0x801E3B00;
constexpr uint32_t pulse_step = 0x801E3A74, pulse_direction = 0x801E3A78;
constexpr uint32_t slot_reset = 0x801E2D40;
constexpr uint32_t slot_bank = 1135;
constexpr uint32_t display_bit = 0x40000000;

uint32_t at(uint32_t address) { return eo::module_address(section, address); }
float module_float(const uint8_t* rdram, uint32_t address) { return load_f32(rdram, at(address)); }

uint32_t task(const uint8_t* rdram) { return load_u32(rdram, eo::event_module_word(task_word)); }
uint32_t element(const uint8_t* rdram, uint32_t i) {
    return load_u32(rdram, load_u32(rdram, eo::event_module_word(object_array_word)) + 4 * i);
}
uint32_t kind_record(const uint8_t* rdram, uint32_t i) { return load_u32(rdram, element(rdram, i) + 0x30); }

void set_angles_and_scale(uint8_t* rdram, uint32_t record, uint16_t third_angle, float sx, float sy, float sz) {
    store_u16(rdram, record + 0x10, 0);
    store_u16(rdram, record + 0x12, 0);
    store_u16(rdram, record + 0x14, third_angle);
    store_f32(rdram, record + 0x18, sx);
    store_f32(rdram, record + 0x1C, sy);
    store_f32(rdram, record + 0x20, sz);
}
void set_colour(uint8_t* rdram, uint32_t address, const uint8_t (&rgba)[4]) {
    for (uint32_t i = 0; i < 4; ++i) store_u8(rdram, address + i, rgba[i]);
}

// The first eight objects of the set-up: bank entry, the fields it writes.
struct FirstObject {
    uint32_t descriptor, bank, entry, display, flags;
    bool colour1, colour2;
    uint8_t c1[4], c2[4];
    bool scale;
};
constexpr FirstObject first_objects[] = {
    {0x801E3A04, 1123, 0, 0, 0, false, false, {}, {}, true},
    {0x801E3A04, 1123, 2, 0x801D9768, 0x100, true, false, {255, 255, 255, 255}, {}, true},
    {0x801E3A44, 1123, 3, 0x801D9FE8, 0x300, true, true, {0, 255, 255, 127}, {255, 255, 255, 127}, false},
    {0x801E3A44, 1123, 4, 0x801D9FE8, 0x300, true, true, {255, 0, 0, 127}, {255, 255, 255, 127}, false},
    {0x801E3A44, 1123, 5, 0x801DA088, 0x100, true, false, {255, 255, 255, 127}, {}, false},
    {0x801E39F4, 1124, 2, 0, 0, false, false, {}, {}, true},
    {0x801E3A34, 1124, 3, 0x801D96C8, 0x100, true, false, {255, 255, 255, 255}, {}, false},
    {0x801E3A44, 1124, 4, 0x801DA0B8, 0x300, true, true, {0, 0, 0, 127}, {63, 93, 41, 127}, false},
};
constexpr uint32_t slot_descriptor = 0x801E3A34, slot_display = 0x801D9F00, slot_flags = 0x300;
constexpr uint32_t slot_created_bank = 1134;
constexpr uint8_t slot_colour[4] = {255, 255, 255, 127};

// The set-up's frame: the descriptor copy at +0x18 (16 bytes), ra at +0x2C.
constexpr uint32_t setup_frame_size = 48, setup_frame_ra = 0x2C, descriptor_copy = 0x18;

uint32_t descriptor_of(uint32_t i) { return i < 8 ? first_objects[i].descriptor : slot_descriptor; }

}  // namespace

// The shot (0 before 5.5 s, 1 from then on), rewritten on every call.
ZEPHR_FUNC void func_801E1BE0_7C1CE0(uint8_t* rdram, zephr_context* ctx) {
    eo::HandlerFrame frame(rdram, ctx, eo::small_frame_size, eo::small_frame_ra);
    call_guest(rdram, ctx, LOOKUP_FUNC(s285::set_shot_global_float_address), 5.0f);
    const bool reached = call_guest(rdram, ctx, LOOKUP_FUNC(s60::event_clock_reached_us_address), 0u, 5500000u) != 0;
    if (!reached) {
        call_guest(rdram, ctx, LOOKUP_FUNC(s285::set_camera_scalar_address), module_float(rdram, 0x801E3B2C));
        call_guest(rdram, ctx, LOOKUP_FUNC(s285::set_camera_eye_address), module_float(rdram, 0x801E3B30),
                   module_float(rdram, 0x801E3B34), 0.0f);
        call_guest(rdram, ctx, LOOKUP_FUNC(s285::set_camera_target_address), 182.0f, 20.0f, 0.0f);
        return return_s32(ctx, 0);
    }
    call_guest(rdram, ctx, LOOKUP_FUNC(s285::set_camera_scalar_address), module_float(rdram, 0x801E3B20));
    call_guest(rdram, ctx, LOOKUP_FUNC(s285::set_camera_eye_address), module_float(rdram, 0x801E3B24),
               module_float(rdram, 0x801E3B28), 45.4f);
    call_guest(rdram, ctx, LOOKUP_FUNC(s285::set_camera_target_address), -143.0f, 14.5f, 0.0f);
    return_s32(ctx, 1);
}

// The 22 objects under section 285's task (2). The game's frame layout is
// not known here: each descriptor is copied into one 16-byte area of the
// handler's frame just before its create_object call.
ZEPHR_FUNC void func_801E1F44_7C2044(uint8_t* rdram, zephr_context* ctx) {
    eo::HandlerFrame frame(rdram, ctx, setup_frame_size, setup_frame_ra);
    const uint32_t copy = static_cast<uint32_t>(ctx->r29) + descriptor_copy;
    for (uint32_t i = 0; i < 22; ++i) {
        const uint32_t descriptor = at(descriptor_of(i));
        for (uint32_t w = 0; w < 16; w += 4) store_u32(rdram, copy + w, load_u32(rdram, descriptor + w));
        call_guest(rdram, ctx, LOOKUP_FUNC(s6::create_object_address), task(rdram), copy);
    }
    call_guest(rdram, ctx, LOOKUP_FUNC(s6::collect_task_objects_address), task(rdram));
    for (uint32_t i = 0; i < 22; ++i) {
        const uint32_t bank = i < 8 ? first_objects[i].bank : slot_created_bank;
        const uint32_t entry = i < 8 ? first_objects[i].entry : 0;
        call_guest(rdram, ctx, LOOKUP_FUNC(s11::set_indexed_object_bank_entry_address), task(rdram), i,
                   bank, entry);
    }
    for (uint32_t i = 0; i < 8; ++i) {
        const FirstObject& o = first_objects[i];
        const uint32_t k = kind_record(rdram, i);
        store_f32(rdram, k + 4, 0.0f);
        store_f32(rdram, k + 8, 0.0f);
        store_f32(rdram, k + 0xC, 0.0f);
        if (o.display != 0) store_u32(rdram, k + 0x30, o.display | display_bit);
        if (o.flags != 0) store_u32(rdram, k + 0x24, o.flags);
        if (o.colour1) set_colour(rdram, k + 0x48, o.c1);
        if (o.colour2) set_colour(rdram, k + 0x4C, o.c2);
        store_u16(rdram, k + 0x12, 0);
        if (o.scale)
            for (uint32_t f = 0x18; f <= 0x20; f += 4) store_f32(rdram, k + f, 1.0f);
    }
    for (uint32_t i = first_slot_element; i < 22; ++i) {
        call_guest(rdram, ctx, LOOKUP_FUNC(s11::resolve_bank_entry_address_address), task(rdram),
                   kind_record(rdram, i) + 0x40, slot_bank, 0u);
        const uint32_t k = kind_record(rdram, i);
        store_u32(rdram, k + 0x30, slot_display | display_bit);
        store_u32(rdram, k + 0x24, slot_flags);
        set_colour(rdram, k + 0x48, slot_colour);
        set_colour(rdram, k + 0x4C, slot_colour);
        store_u8(rdram, element(rdram, i) + 0x22, 0);
    }
    return_s32(ctx, 2);
}

// Objects 8 to 13 upright at full size, 14 to 21 turned 6144 at half width
// and height; then every slot reset (2).
ZEPHR_FUNC void func_801E2F70_7C3070(uint8_t* rdram, zephr_context* ctx) {
    eo::HandlerFrame frame(rdram, ctx, eo::small_frame_size, eo::small_frame_ra);
    for (uint32_t i = 8; i <= 13; ++i) set_angles_and_scale(rdram, kind_record(rdram, i), 0, 1.0f, 1.0f, 1.0f);
    for (uint32_t i = 14; i <= 21; ++i) set_angles_and_scale(rdram, kind_record(rdram, i), 6144, 0.5f, 0.5f, 1.0f);
    LOOKUP_FUNC(at(slot_reset))(rdram, ctx);
    return_s32(ctx, 2);
}

// Object 6's first alpha back to 255 and the ambient pulse's step and
// direction cleared (3).
ZEPHR_FUNC void func_801E2970_7C2A70(uint8_t* rdram, zephr_context* ctx) {
    store_u32(rdram, static_cast<uint32_t>(ctx->r29), static_cast<uint32_t>(ctx->r4));
    store_u32(rdram, static_cast<uint32_t>(ctx->r29) + 4, static_cast<uint32_t>(ctx->r5));
    store_u8(rdram, kind_record(rdram, 6) + 0x4B, 255);
    store_u32(rdram, at(pulse_step), 0);
    store_u32(rdram, at(pulse_direction), 0);
    return_s32(ctx, 3);
}

// Slot reset: every slot inactive at step 0 and its object hidden.
ZEPHR_FUNC void func_801E2D40_7C2E40(uint8_t* rdram, zephr_context*) {
    for (uint32_t i = 0; i < slot_count; ++i) {
        store_u32(rdram, at(active_words) + 4 * i, 0);
        store_u32(rdram, at(step_words) + 4 * i, 0);
        store_u8(rdram, element(rdram, first_slot_element + i) + 0x22, 0);
    }
}

// Slot set (i, active, x, y as bits in a2, a3, z at sp+0x10): the active
// word, the object shown only while active, its position written either way.
ZEPHR_FUNC void func_801E2E14_7C2F14(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t i = static_cast<uint32_t>(ctx->r4), active = static_cast<uint32_t>(ctx->r5);
    const uint32_t z = load_u32(rdram, static_cast<uint32_t>(ctx->r29) + 0x10);
    store_u32(rdram, at(active_words) + 4 * i, active);
    store_u8(rdram, element(rdram, first_slot_element + i) + 0x22, active != 0 ? 1 : 0);
    const uint32_t k = kind_record(rdram, first_slot_element + i);
    store_u32(rdram, k + 4, static_cast<uint32_t>(ctx->r6));
    store_u32(rdram, k + 8, static_cast<uint32_t>(ctx->r7));
    store_u32(rdram, k + 0xC, z);
}

// Slot animation step (i): an active slot's model becomes its step's table
// entry of bank 1135 and the step moves on modulo the cycle length L, the
// game's signed remainder with its divide checks (L = 0 stops the program).
ZEPHR_FUNC void func_801E2EAC_7C2FAC(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t i = static_cast<uint32_t>(ctx->r4);
    if (load_u32(rdram, at(active_words) + 4 * i) == 0) return;
    GuestFrame frame(ctx, eo::small_frame_size);
    store_u32(rdram, static_cast<uint32_t>(frame.at(eo::small_frame_ra)), static_cast<uint32_t>(ctx->r31));
    const uint32_t step = load_u32(rdram, at(step_words) + 4 * i);
    const uint32_t entry = load_u32(rdram, at(animation_table) + 4 * step);
    call_guest(rdram, ctx, LOOKUP_FUNC(s11::resolve_bank_entry_address_address), task(rdram),
               kind_record(rdram, first_slot_element + i) + 0x40, slot_bank, entry);
    const int32_t next = static_cast<int32_t>(step + 1);
    const int32_t length = load_s32(rdram, at(cycle_length));
    if (length == 0) do_break(0x801E2F44);
    if (length == -1 && next == INT_MIN) do_break(0x801E2F5C);
    store_u32(rdram, at(step_words) + 4 * i, static_cast<uint32_t>(next % length));
    ctx->r31 = guest_word(load_u32(rdram, static_cast<uint32_t>(frame.at(eo::small_frame_ra))));
}

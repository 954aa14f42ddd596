// Section 99's object builder: the module's sixteen scene objects under the
// track-3 task, their bank entries and first placements; the light sweep
// step; the column of objects 4 to 15 and its sink step. The module's other
// camera, light and object handlers are rows of the family tables in handlers/.
//
// An array entry without an object leaves that object's record unwritten;
// the state still moves on.
#include "velquora/event_overlay/families.h"
#include "velquora/event_overlay/light_sweep.h"
#include "velquora/event_overlay/owner_words.h"
#include "velquora/guest.h"
#include "velquora/section_006.h"
#include "velquora/section_011.h"
#include "velquora/section_285.h"
#include "zephr/convert.h"

using namespace velquora::guest;
namespace eo = velquora::event_overlay;
namespace s6 = velquora::section_6;
namespace s11 = velquora::section_11;
namespace s285 = velquora::section_285;

namespace {

constexpr uint32_t task_word = 0x8038D8CC;
constexpr uint32_t object_descriptor = 0x8038D88C;
constexpr uint32_t lit_record = 0x801D9040;  // event-runtime data, stored with bit 30 set
constexpr uint32_t object_count = 16;
constexpr uint16_t section = 99;
constexpr uint32_t light_sweep = 0x801E6A50;     // +0x4E70
constexpr uint32_t column_base_y = 0x801E7294;   // +0x56B4
constexpr uint32_t column_restart = 0x801E7298;  // +0x56B8
constexpr uint32_t column_first = 4, column_end = 16;

void place(uint8_t* rdram, uint32_t k, float x, float y, float z, uint16_t yaw) {
    uint32_t record = eo::event_object_record(rdram, k);
    if (missing(record)) return;
    store_f32(rdram, record + 4, x);
    record = eo::event_object_record(rdram, k);
    store_f32(rdram, record + 8, y);
    record = eo::event_object_record(rdram, k);
    store_f32(rdram, record + 0xC, z);
    record = eo::event_object_record(rdram, k);
    store_u16(rdram, record + 0x12, yaw);
}

// Objects 0 and 2: unit scale.
void scale_one(uint8_t* rdram, uint32_t k) {
    const uint32_t record = eo::event_object_record(rdram, k);
    if (missing(record)) return;
    for (uint32_t f = 0x18; f <= 0x20; f += 4) store_f32(rdram, record + f, 1.0f);
}

// Objects 1 and 3: the lit record, render flags 0x100, colour (0, 0, 0, 255).
void lit(uint8_t* rdram, uint32_t k) {
    const uint32_t record = eo::event_object_record(rdram, k);
    if (missing(record)) return;
    store_u32(rdram, record + 0x30, eo::runtime_word(lit_record) | 0x40000000u);
    store_u32(rdram, record + 0x24, 0x100);
    store_u8(rdram, record + 0x48, 0);
    store_u8(rdram, record + 0x49, 0);
    store_u8(rdram, record + 0x4A, 0);
    store_u8(rdram, record + 0x4B, 255);
}

void hide(uint8_t* rdram, uint32_t k) {
    const uint32_t object = eo::event_object(rdram, k);
    if (!missing(object)) store_u8(rdram, object + 0x22, 0);
}

}  // namespace

// Object builder: sixteen objects, their banks (611, 615, 611, 615, then 1093),
// objects 0 to 3 placed at the corner with 2 and 3 hidden, 4 to 15 at the
// origin; then sound 573.
ZEPHR_FUNC void func_801E31C0_76DA10(uint8_t* rdram, zephr_context* ctx) {
    eo::HandlerFrame frame(rdram, ctx, eo::small_frame_size, eo::small_frame_ra);
    const auto task = [&] { return load_u32(rdram, eo::event_module_word(task_word)); };
    for (uint32_t i = 0; i < object_count; ++i)
        call_guest(rdram, ctx, LOOKUP_FUNC(s6::create_object_address), task(), eo::event_module_word(object_descriptor));
    call_guest(rdram, ctx, LOOKUP_FUNC(s6::collect_task_objects_address), task());
    constexpr uint32_t banks[4] = {611, 615, 611, 615};
    for (uint32_t k = 0; k < object_count; ++k)
        call_guest(rdram, ctx, LOOKUP_FUNC(s11::set_indexed_object_bank_entry_address), task(), k,
                   k < 4 ? banks[k] : 1093u, 0u);
    place(rdram, 0, -49.0f, 0.0f, 49.0f, 4096);
    scale_one(rdram, 0);
    place(rdram, 1, -49.0f, 0.0f, 49.0f, 4096);
    lit(rdram, 1);
    place(rdram, 2, -49.0f, 97.0f, -49.0f, 2048);
    scale_one(rdram, 2);
    hide(rdram, 2);
    place(rdram, 3, -49.0f, 97.0f, -49.0f, 2048);
    lit(rdram, 3);
    hide(rdram, 3);
    for (uint32_t k = 4; k < object_count; ++k) place(rdram, k, 0.0f, 0.0f, 0.0f, 0);
    call_guest(rdram, ctx, LOOKUP_FUNC(s285::play_event_sound_address), 573u);
    return_s32(ctx, 2);
}

// Light sweep step: light 0's direction x from the sweep word, which steps by 4 from 16 below 112.
ZEPHR_FUNC void func_801E2FA0_76D7F0(uint8_t* rdram, zephr_context* ctx) {
    eo::light_sweep_step(rdram, ctx, section, {light_sweep, 0, false});
}

// Column placement: objects 4 to 15 at x = z = 0, angle 0, stacked from the
// module's base height upwards by 195 each (a running single-precision sum) (2).
ZEPHR_FUNC void func_801E43CC_76EC1C(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t sp = static_cast<uint32_t>(ctx->r29);  // a leaf: the arguments go to their home words
    store_u32(rdram, sp, static_cast<uint32_t>(ctx->r4));
    store_u32(rdram, sp + 4, static_cast<uint32_t>(ctx->r5));
    float y = eo::module_f32(rdram, section, column_base_y);
    for (uint32_t k = column_first; k < column_end; ++k) {
        place(rdram, k, 0.0f, y, 0.0f, 0);
        y = y + 195.0f;
    }
    return_s32(ctx, 2);
}

// Column sink step: each of objects 4 to 15 sinks by 1.0; one whose height,
// truncated, is below -1169 first starts again at the restart height.
ZEPHR_FUNC void func_801E4558_76EDA8(uint8_t* rdram, zephr_context*) {
    for (uint32_t k = column_first; k < column_end; ++k) {
        const uint32_t record = eo::event_object_record(rdram, k);
        if (missing(record)) continue;
        float y = load_f32(rdram, record + 8);
        if (zephr::trunc_to_s32(y) < -1169) {
            store_f32(rdram, record + 8, eo::module_f32(rdram, section, column_restart));
            y = load_f32(rdram, record + 8);
        }
        store_f32(rdram, record + 8, y - 1.0f);
    }
}

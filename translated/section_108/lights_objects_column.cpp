// Section 108's light sweep step, the object set-up's creation state and the
// column's two routines; the other handlers of the light, object and column
// machines are rows of the family tables in handlers/.
//
// Objects are addressed by their fixed index in the event object array. The
// set-up writes only the entries below the count it collected; the column
// skips an entry without an object instead of writing through a null record.
#include "velquora/event_overlay/collected_objects.h"
#include "velquora/event_overlay/families.h"
#include "velquora/event_overlay/light_sweep.h"
#include "velquora/game_globals.h"
#include "velquora/guest.h"
#include "velquora/section_011.h"
#include "zephr/convert.h"

using namespace velquora::guest;
namespace eo = velquora::event_overlay;
namespace g = velquora::globals;
namespace s11 = velquora::section_11;

namespace {

constexpr uint16_t section = 108;
constexpr uint32_t sweep_word = 0x801E7FE8;
constexpr uint32_t shared_descriptor = 0x8038D89C;  // section 285's data
constexpr uint32_t object2_descriptor = 0x801E800C, column_descriptor = 0x801E801C;
constexpr uint32_t column_base = 0x801E886C, column_return = 0x801E8870;
constexpr uint32_t object_count = 15, column_first = 3, column_last = 14;
constexpr uint32_t object1_word = 0xC01DA1D8;  // 0x801DA1D8 with bit 30 set

struct FirstPose {
    uint32_t bank;
    float x, y, z;
    uint16_t yaw;
    bool unit_scale;
};
constexpr FirstPose first_poses[3] = {
    {611, -49.0f, 0.0f, 49.0f, 4096, true},
    {615, -49.0f, 0.0f, 49.0f, 4096, false},  // takes the kind word instead of a scale
    {1094, 500.0f, 920.0f, 500.0f, 0, true},
};
constexpr uint32_t column_bank = 1093;

void place(uint8_t* rdram, uint32_t record, float x, float y, float z, uint16_t yaw) {
    store_f32(rdram, record + 4, x);
    store_f32(rdram, record + 8, y);
    store_f32(rdram, record + 0xC, z);
    store_u16(rdram, record + 0x12, yaw);
}

}  // namespace

// Light sweep step: light 0's x direction from the sweep word, which steps by 4 from 16 below 112.
ZEPHR_FUNC void func_801E2BE0_783030(uint8_t* rdram, zephr_context* ctx) {
    eo::light_sweep_step(rdram, ctx, section, {sweep_word, 0, false});
}

// Object set-up: two objects of the shared descriptor, one of object 2's and
// twelve of the column's, collected; each collected object's model, then the
// first poses in index order (2). Object 2 is left hidden.
ZEPHR_FUNC void func_801E2E9C_7832EC(uint8_t* rdram, zephr_context* ctx) {
    eo::HandlerFrame frame(rdram, ctx, eo::small_frame_size, eo::small_frame_ra);
    const eo::ObjectRun runs[] = {{shared_descriptor, 2},
                                  {eo::module_address(section, object2_descriptor), 1},
                                  {eo::module_address(section, column_descriptor), 12}};
    const uint32_t collected = eo::create_and_collect_track3_objects(rdram, ctx, runs);
    for (uint32_t k = 0; k < object_count && k < collected; ++k)
        call_guest(rdram, ctx, LOOKUP_FUNC(s11::set_indexed_object_bank_entry_address),
                   load_u32(rdram, g::track3_task_word), k, k < 3 ? first_poses[k].bank : column_bank, 0);
    for (uint32_t k = 0; k < object_count; ++k) {
        const uint32_t record = eo::collected_object_record(rdram, k, collected);
        if (missing(record)) continue;
        if (k >= column_first) {
            place(rdram, record, 0.0f, 0.0f, 0.0f, 0);
            continue;
        }
        const FirstPose& p = first_poses[k];
        place(rdram, record, p.x, p.y, p.z, p.yaw);
        if (p.unit_scale) {
            for (uint32_t f = 0x18; f <= 0x20; f += 4) store_f32(rdram, record + f, 1.0f);
        } else {
            store_u32(rdram, record + 0x30, object1_word);
        }
        if (k == 2) store_u8(rdram, eo::event_object(rdram, k) + 0x22, 0);
    }
    return_s32(ctx, 2);
}

// Column set-up: objects 3 to 14 at x = z = 0, yaw 0, their heights the
// running float sum from the base height in steps of 195 (2).
ZEPHR_FUNC void func_801E3978_783DC8(uint8_t* rdram, zephr_context* ctx) {
    store_u32(rdram, static_cast<uint32_t>(ctx->r29), static_cast<uint32_t>(ctx->r4));
    store_u32(rdram, static_cast<uint32_t>(ctx->r29) + 4, static_cast<uint32_t>(ctx->r5));
    float y = eo::module_f32(rdram, section, column_base);
    for (uint32_t k = column_first; k <= column_last; ++k) {
        const uint32_t record = eo::event_object_record(rdram, k);
        if (!missing(record)) place(rdram, record, 0.0f, y, 0.0f, 0);
        y = y + 195.0f;
    }
    return_s32(ctx, 2);
}

// Column step: each column object one unit down; one whose truncated height
// is below -1169 first goes back to the return height.
ZEPHR_FUNC void func_801E3B04_783F54(uint8_t* rdram, zephr_context*) {
    for (uint32_t k = column_first; k <= column_last; ++k) {
        const uint32_t record = eo::event_object_record(rdram, k);
        if (missing(record)) continue;
        float y = load_f32(rdram, record + 8);
        if (zephr::trunc_to_s32(y) < -1169) {
            store_f32(rdram, record + 8, eo::module_f32(rdram, section, column_return));
            y = load_f32(rdram, record + 8);
        }
        store_f32(rdram, record + 8, y - 1.0f);
    }
}

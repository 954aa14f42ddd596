// Section 102's light sweep step and the object set-up machine's two
// hand-written states: the bank and buffer loads, and the twenty objects
// under the track-3 task with their models, places and colours. The other
// handlers of both machines are rows of the family tables in handlers/.
#include "velquora/event_overlay/collected_objects.h"
#include "velquora/event_overlay/families.h"
#include "velquora/event_overlay/light_sweep.h"
#include "velquora/game_globals.h"
#include "velquora/guest.h"
#include "velquora/section_011.h"
#include "velquora/section_060.h"
#include "velquora/section_285.h"

using namespace velquora::guest;
namespace eo = velquora::event_overlay;
namespace g = velquora::globals;
namespace s11 = velquora::section_11;
namespace s60 = velquora::section_60;
namespace s285 = velquora::section_285;

namespace {

constexpr uint16_t section = 102;
constexpr uint32_t sweep_word = 0x801EA4BC;
constexpr uint32_t object_descriptor = 0x801EA4F0, far_z = 0x801EB358;
constexpr uint32_t object_count = 20;

// The bank records of section 285's data and the two buffer records.
constexpr uint32_t bank_loads[6][2] = {{611, 0x8038DD90},  {615, 0x8038DDA8},  {1091, 0x8038DDC0},
                                       {1092, 0x8038DDD8}, {1093, 0x8038DDF0}, {167, 0x8038DE08}};
constexpr uint32_t buffer_loads[2][3] = {{1084, 0x8038DF70, 0x3000}, {733, 0x8038DF7C, 0xE000}};

// Objects 0 to 7: bank entry, place, and either unit scales or a display
// set-up (section 60's) with render word 0x100 and an opaque black colour.
struct FirstObject {
    uint32_t bank, entry;
    float x, y, z;  // z of objects 2 and 3 is the module float far_z
    bool far;
    uint16_t yaw;
    uint32_t display;  // 0: the unit scales
};
constexpr FirstObject first_objects[8] = {
    {611, 0, -49.0f, 0.0f, 49.0f, false, 4096, 0},          {615, 0, -49.0f, 0.0f, 49.0f, false, 4096, 0x801D9040},
    {1091, 0, 0.0f, 0.0f, 0.0f, true, 0, 0},                {1092, 0, 0.0f, 0.0f, 0.0f, true, 0, 0x801DA198},
    {611, 0, -49.0f, 97.0f, -472.0f, false, 2048, 0},       {615, 0, -49.0f, 97.0f, -472.0f, false, 2048, 0x801D9040},
    {1092, 1, -5.0f, 5.0f, -500.0f, false, 0, 0},           {1092, 2, 20.0f, 5.0f, -500.0f, false, 0, 0},
};
constexpr uint32_t column_bank = 1093;

}  // namespace

// Light sweep step: light 0's direction x from the sweep word, which steps by 4 from 16 below 112.
ZEPHR_FUNC void func_801E3B78_773AA8(uint8_t* rdram, zephr_context* ctx) {
    eo::light_sweep_step(rdram, ctx, section, {sweep_word, 0, false});
}

// Bank loads: six banks, each followed by next_bank_slot_ok; then the two
// buffers, each counted with next_effect_slot_ok only when it was loaded now (1).
ZEPHR_FUNC void func_801E3DCC_773CFC(uint8_t* rdram, zephr_context* ctx) {
    eo::HandlerFrame frame(rdram, ctx, eo::small_frame_size, eo::small_frame_ra);
    for (const auto& load : bank_loads) {
        call_guest(rdram, ctx, LOOKUP_FUNC(s60::load_bank_resources_address), load[0], load[1]);
        call_guest(rdram, ctx, LOOKUP_FUNC(s285::count_bank_record_address));
    }
    for (const auto& buffer : buffer_loads) {
        store_u32(rdram, buffer[1] + 4, buffer[2]);
        if (call_guest(rdram, ctx, LOOKUP_FUNC(s60::load_bank_resource_into_buffer_address), buffer[0], buffer[1]) != 0)
            call_guest(rdram, ctx, LOOKUP_FUNC(s285::next_effect_slot_ok_address));
    }
    return_s32(ctx, 1);
}

// Object set-up: twenty objects from the descriptor, collected; each
// collected object's model, then its fields in table order (2). Entries at
// or past the collected count are neither given a model nor written.
ZEPHR_FUNC void func_801E3ED4_773E04(uint8_t* rdram, zephr_context* ctx) {
    eo::HandlerFrame frame(rdram, ctx, eo::small_frame_size, eo::small_frame_ra);
    const uint32_t collected =
        eo::create_and_collect_track3_objects(rdram, ctx, eo::module_address(section, object_descriptor), object_count);
    for (uint32_t k = 0; k < object_count && k < collected; ++k) {
        const uint32_t bank = k < 8 ? first_objects[k].bank : column_bank;
        const uint32_t entry = k < 8 ? first_objects[k].entry : 0;
        call_guest(rdram, ctx, LOOKUP_FUNC(s11::set_indexed_object_bank_entry_address),
                   load_u32(rdram, g::track3_task_word), k, bank, entry);
    }
    for (uint32_t k = 0; k < object_count; ++k) {
        const uint32_t record = eo::collected_object_record(rdram, k, collected);
        if (missing(record)) continue;
        if (k >= 8) {
            store_f32(rdram, record + 4, 0.0f);
            store_f32(rdram, record + 8, 0.0f);
            store_f32(rdram, record + 0xC, 0.0f);
            store_u16(rdram, record + 0x12, 0);
            continue;
        }
        const FirstObject& o = first_objects[k];
        store_f32(rdram, record + 4, o.x);
        store_f32(rdram, record + 8, o.y);
        store_f32(rdram, record + 0xC, o.far ? eo::module_f32(rdram, section, far_z) : o.z);
        store_u16(rdram, record + 0x12, o.yaw);
        if (o.display == 0) {
            eo::write_unit_scales(rdram, record);
            continue;
        }
        eo::write_display_setup(rdram, record, o.display);
    }
    return_s32(ctx, 2);
}

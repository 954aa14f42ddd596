// Section 141's opening handlers that fit no family: the fixed shot with its
// timer restart, the bank and buffer loads, the set-up of the event's ten
// objects, the growth of object 9 and the 33-step effect sequence. The
// shot-timer start, the camera move, the lights, the word clear, the
// constants and the track copy are rows of the family tables.
#include "velquora/event_overlay/arithmetic.h"
#include "velquora/event_overlay/families.h"
#include "velquora/game_globals.h"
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
namespace globals = velquora::globals;

namespace {

constexpr uint16_t section = 141;
constexpr uint32_t effect_step = 0x801E57E8;  // the effect sequence's step counter

uint32_t at(uint32_t address) { return eo::module_address(section, address); }
float module_float(const uint8_t* rdram, uint32_t address) { return load_f32(rdram, at(address)); }

}  // namespace

// ev141_fixed_shot (own 2): from 8.3 s the fixed shot on every step; at
// 10.3 s the shot timer restarts instead and the handler goes on to 3.
ZEPHR_FUNC void func_801E1D00_7C9D20(uint8_t* rdram, zephr_context* ctx) {
    eo::HandlerFrame frame(rdram, ctx, eo::small_frame_size, eo::small_frame_ra);
    if (eo::event_clock_reached_us(rdram, ctx, 10'300'000)) {
        call_guest(rdram, ctx, LOOKUP_FUNC(s285::start_shot_timer_b_address));
        return return_s32(ctx, 3);
    }
    if (eo::event_clock_reached_us(rdram, ctx, 8'300'000)) {
        call_guest(rdram, ctx, LOOKUP_FUNC(s285::set_camera_scalar_address), module_float(rdram, 0x801E5954));
        call_guest(rdram, ctx, LOOKUP_FUNC(s285::set_camera_eye_address), module_float(rdram, 0x801E5958),
                   module_float(rdram, 0x801E595C), -74.1f);
        call_guest(rdram, ctx, LOOKUP_FUNC(s285::set_camera_target_address), module_float(rdram, 0x801E5960),
                   module_float(rdram, 0x801E5964), 18.7f);
    }
    return_s32(ctx, 2);
}

// ev141_load_banks (returns 1): bank 1136 counted, then banks 888 and 1137
// into their buffers, each counted as an effect slot when it loaded now.
ZEPHR_FUNC void func_801E1FC4_7C9FE4(uint8_t* rdram, zephr_context* ctx) {
    eo::HandlerFrame frame(rdram, ctx, eo::small_frame_size, eo::small_frame_ra);
    call_guest(rdram, ctx, LOOKUP_FUNC(s60::load_bank_resources_address), 1136u, 0x8038DD90u);
    call_guest(rdram, ctx, LOOKUP_FUNC(s285::count_bank_record_address));
    constexpr uint32_t buffers[2][3] = {{0x8038DF70, 2048, 888}, {0x8038DF7C, 4096, 1137}};
    for (const auto& [record, size, bank] : buffers) {
        store_u32(rdram, record + 4, size);
        if (call_guest(rdram, ctx, LOOKUP_FUNC(s60::load_bank_resource_into_buffer_address), bank, record) != 0)
            call_guest(rdram, ctx, LOOKUP_FUNC(s285::next_effect_slot_ok_address));
    }
    return_s32(ctx, 1);
}

namespace {

// The kind-record fields of the ten objects; a field with 0 (or false) here
// is not written.
struct SetUpObject {
    float z;
    bool scale;          // +0x18..+0x20 = 1.0
    uint32_t display;    // +0x30, or 0 for none written
    uint32_t detail;     // +0x24, or 0 for none written
    uint8_t colour[4];   // +0x48..+0x4B, written with the detail word
    bool second_colour;  // +0x4C..+0x4F from `second`, and the object hidden
    uint8_t second[4];
};
constexpr SetUpObject set_up_objects[10] = {
    {125.0f, true, 0, 0, {}, false, {}},
    {125.0f, true, 0, 0, {}, false, {}},
    {-125.0f, true, 0, 0, {}, false, {}},
    {-125.0f, true, 0, 0, {}, false, {}},
    {0.0f, true, 0, 0, {}, false, {}},
    {0.0f, true, 0xC01D9768, 0x100, {255, 255, 255, 255}, false, {}},
    {0.0f, false, 0xC01D96C8, 0x100, {255, 255, 255, 255}, false, {}},
    {0.0f, false, 0xC01DA058, 0x100, {255, 255, 255, 127}, false, {}},
    {0.0f, false, 0xC01DA0B8, 0x300, {0, 0, 0, 127}, true, {63, 93, 41, 127}},
    {0.0f, true, 0, 0x300, {0, 200, 255, 127}, true, {255, 255, 255, 127}},
};
// Descriptor offsets into the frame copies of the eight descriptors at
// 0x801E5738, in creation order: six of descriptor 1, one of 4, two of 5, one of 4.
constexpr uint32_t descriptors = 0x801E5738, descriptor_size = 16, descriptor_count = 8;
constexpr uint32_t created[10] = {1, 1, 1, 1, 1, 1, 4, 5, 5, 4};
constexpr uint32_t bank_entries[9] = {6, 7, 6, 7, 0, 2, 3, 4, 8};
constexpr uint32_t set_up_frame_size = 160, set_up_frame_ra = 0x9C, set_up_copies = 0x18;

void write_set_up_object(uint8_t* rdram, uint32_t k, const SetUpObject& o) {
    const uint32_t record = eo::event_object_record(rdram, k);
    if (missing(record)) return;  // the object was not created: nothing is written through an empty slot
    store_u32(rdram, record + 4, 0);
    store_u32(rdram, record + 8, 0);
    store_f32(rdram, record + 0xC, o.z);
    if (k == 9) {
        store_u16(rdram, record + 0x10, 0x800);
        store_u16(rdram, record + 0x14, 0);
    }
    store_u16(rdram, record + 0x12, 0);
    if (o.scale)
        for (uint32_t i = 0; i < 3; ++i) store_f32(rdram, record + 0x18 + 4 * i, 1.0f);
    if (o.display != 0) store_u32(rdram, record + 0x30, o.display);
    if (o.detail != 0) {
        store_u32(rdram, record + 0x24, o.detail);
        for (uint32_t i = 0; i < 4; ++i) store_u8(rdram, record + 0x48 + i, o.colour[i]);
    }
    if (o.second_colour) {
        for (uint32_t i = 0; i < 4; ++i) store_u8(rdram, record + 0x4C + i, o.second[i]);
        store_u8(rdram, eo::event_object(rdram, k) + 0x22, 0);
    }
}

}  // namespace

// ev141_set_up (returns 2): the ten objects under the effect-parent task
// from frame copies of the descriptors, their bank-1136 models (object 9
// has none: its model entry comes from bank 888), object 9's special words
// and the records of all ten. create_object's results are not tested.
ZEPHR_FUNC void func_801E2054_7CA074(uint8_t* rdram, zephr_context* ctx) {
    eo::HandlerFrame frame(rdram, ctx, set_up_frame_size, set_up_frame_ra);
    const uint32_t copies = frame.at(set_up_copies);
    for (uint32_t o = 0; o < descriptor_count * descriptor_size; o += 4)
        store_u32(rdram, copies + o, load_u32(rdram, at(descriptors) + o));
    for (uint32_t d : created)
        call_guest(rdram, ctx, LOOKUP_FUNC(s6::create_object_address), load_u32(rdram, globals::track3_task_word),
                   copies + d * descriptor_size);
    call_guest(rdram, ctx, LOOKUP_FUNC(s6::collect_task_objects_address), load_u32(rdram, globals::track3_task_word));
    for (uint32_t k = 0; k < 9; ++k)
        call_guest(rdram, ctx, LOOKUP_FUNC(s11::set_indexed_object_bank_entry_address),
                   load_u32(rdram, globals::track3_task_word), k, 1136u, bank_entries[k]);
    const uint32_t r9 = eo::event_object_record(rdram, 9);
    if (!missing(r9)) {  // an empty slot: no words written and no entry resolved into address 0
        store_u32(rdram, r9 + 0x30, 0);
        store_u32(rdram, r9 + 0x28, 0x801D9908);
        store_u16(rdram, r9 + 0x00, 0);
        store_u16(rdram, r9 + 0x2C, 0);
        call_guest(rdram, ctx, LOOKUP_FUNC(s11::resolve_bank_entry_address_address),
                   load_u32(rdram, globals::track3_task_word), r9 + 0x40, 888u, 0u);
    }
    for (uint32_t k = 0; k < 10; ++k) write_set_up_object(rdram, k, set_up_objects[k]);
    return_s32(ctx, 2);
}

// ev141_grow_object9 (own 4, next 5) on counter (3, 0): object 9 scaled to
// n / 30 * 30 on every step; at 30 frames the counter stops and it is hidden.
ZEPHR_FUNC void func_801E2B54_7CAB74(uint8_t* rdram, zephr_context* ctx) {
    eo::HandlerFrame frame(rdram, ctx, eo::small_frame_size, eo::small_frame_ra);
    const uint32_t n = static_cast<uint32_t>(
        call_guest(rdram, ctx, LOOKUP_FUNC(s60::event_frames_since_address), 3u, 0u));
    const float v = eo::unsigned_to_float(n) / 30.0f * 30.0f;
    const uint32_t record = eo::event_object_record(rdram, 9);
    if (!missing(record)) {  // an empty slot: nothing is written through it
        store_f32(rdram, record + 0x18, v);
        store_f32(rdram, record + 0x1C, v);
    }
    if (call_guest(rdram, ctx, LOOKUP_FUNC(s60::event_frame_counter_reached_address), 3u, 0u, 30u) == 0)
        return return_s32(ctx, 4);
    call_guest(rdram, ctx, LOOKUP_FUNC(s60::stop_event_frame_counter_address), 3u, 0u);
    const uint32_t object = eo::event_object(rdram, 9);
    if (!missing(object)) store_u8(rdram, object + 0x22, 0);
    return_s32(ctx, 5);
}

namespace {

// An effect's x: a module float, or a constant where `x_source` is 0.
struct SequenceEffect {
    uint32_t step;
    uint32_t x_source;
    float x, z;
};
constexpr SequenceEffect sequence_effects[] = {
    {0, 0x801E5A20, 0.0f, 37.8f},  {0, 0, -2.5f, 31.3f},          {3, 0x801E5A24, 0.0f, 35.4f},
    {3, 0x801E5A28, 0.0f, 41.6f},  {5, 0x801E5A2C, 0.0f, 35.5f},  {8, 0x801E5A30, 0.0f, 31.7f},
    {10, 0x801E5A34, 0.0f, 33.1f}, {10, 0x801E5A38, 0.0f, 34.2f}, {12, 0x801E5A3C, 0.0f, 34.0f},
    {20, 0x801E5A40, 0.0f, 37.8f}, {20, 0, -2.5f, 31.3f},         {23, 0x801E5A44, 0.0f, 35.4f},
    {23, 0x801E5A48, 0.0f, 41.6f}, {25, 0x801E5A4C, 0.0f, 35.5f}, {28, 0x801E5A50, 0.0f, 31.7f},
    {28, 0x801E5A54, 0.0f, 32.8f}, {30, 0x801E5A58, 0.0f, 33.1f}, {30, 0x801E5A5C, 0.0f, 34.2f},
    {32, 0x801E5A60, 0.0f, 34.0f},
};
constexpr uint32_t sequence_steps = 33;
// Four words on the stack at sp+0x10..+0x1C, ra above them.
constexpr uint32_t sequence_frame_size = 40, sequence_frame_ra = 0x24;

}  // namespace

// ev141_effect_sequence (own 2, next 3): one step of the 33-step table per
// call, then the counter advanced. The game's dispatch is a 33-entry jump
// table guarded by an unsigned bound, so a counter of 33 or more or a
// negative one spawns nothing; the translated switch is a static table.
ZEPHR_FUNC void func_801E2CFC_7CAD1C(uint8_t* rdram, zephr_context* ctx) {
    eo::HandlerFrame frame(rdram, ctx, sequence_frame_size, sequence_frame_ra);
    const uint32_t k = load_u32(rdram, at(effect_step));
    if (k < sequence_steps) {
        for (const SequenceEffect& e : sequence_effects) {
            if (e.step != k) continue;
            const float x = e.x_source != 0 ? module_float(rdram, e.x_source) : e.x;
            call_guest(rdram, ctx, LOOKUP_FUNC(s60::spawn_event_effect_g_801C81F0_address), x, 0.0f, e.z, 1.0f, 1.0f, 1.0f,
                       0.5f, 40u);
        }
    }
    const int32_t next = load_s32(rdram, at(effect_step)) + 1;
    store_s32(rdram, at(effect_step), next);
    return_s32(ctx, next < 34 ? 2 : 3);
}

// Section 117's object handlers that fit no family: the bank and buffer
// loads of the ten event objects and their set-up. The machines' other
// handlers are rows of the family tables in handlers/.
#include "module.h"
#include "velquora/game_globals.h"
#include "velquora/section_006.h"
#include "velquora/section_011.h"
#include "velquora/section_060.h"
#include "velquora/section_285.h"

using namespace velquora::section117;
namespace g = velquora::globals;
namespace s6 = velquora::section_6;
namespace s11 = velquora::section_11;
namespace s60 = velquora::section_60;
namespace s285 = velquora::section_285;

namespace {

struct BufferLoad {
    uint32_t bank, record, size;
};
constexpr uint32_t counted_banks[3][2] = {{1124, 0x8038DD90}, {1125, 0x8038DDA8}, {883, 0x8038DDC0}};
constexpr BufferLoad buffer_loads[4] = {
    {885, 0x8038DF70, 0x800}, {888, 0x8038DF7C, 0x800}, {882, 0x8038DF88, 0x200}, {733, 0x8038DF94, 0xE000}};

// The object descriptors: B and C of section 285, D and E of the module.
constexpr uint32_t descriptor_b = 0x8038D88C, descriptor_c = 0x8038D89C;
constexpr uint32_t descriptor_d = 0xAEF8, descriptor_e = 0xAF18;  // module offsets
constexpr uint32_t object9_x = 0xC128;

// The fields of one kind record that the set-up writes; a field whose flag is
// clear keeps what create_object made.
struct RecordFields {
    float position[3];
    uint32_t position_x_offset;  // a module float for x instead, 0: the constant
    bool scales;
    float scale[3];
    uint32_t flags;      // +0x24, 0: not written
    uint32_t bank_word;  // +0x28, 0: not written
    uint32_t setup;      // +0x30, 0: not written (step 4 clears it for objects 7 and 8)
    int16_t colour1[4];  // -1 in [0]: not written
    int16_t colour2[4];
    int8_t visible;      // -1: not written
};
constexpr RecordFields fields[10] = {
    {{0, 0, 0}, 0, true, {1, 1, 1}, 0x100, 0, 0xC01D9768, {255, 255, 255, 255}, {-1}, -1},
    {{0, 0, 0}, 0, false, {}, 0x300, 0, 0xC01D9FE8, {0, 255, 255, 255}, {255, 255, 255, 255}, -1},
    {{0, 0, 0}, 0, false, {}, 0x300, 0, 0xC01D9FE8, {0, 255, 255, 0}, {255, 255, 255, 255}, -1},
    {{0, 0, 0}, 0, false, {}, 0x100, 0, 0xC01DA088, {255, 255, 255, 255}, {-1}, -1},
    {{-145.0f, 0, 0}, 0, true, {1, 1, 1}, 0, 0, 0, {-1}, {-1}, -1},
    {{0, 0, 0}, 0, true, {1, 1, 1}, 0, 0, 0, {-1}, {-1}, 1},
    {{0, 0, 0}, 0, true, {1, 1, 1}, 0, 0, 0, {-1}, {-1}, 0},
    {{0, 0, 0}, 0, true, {1, 1, 1}, 0x300, 0x801D9908, 0, {255, 255, 255, 255}, {0, 255, 255, 255}, 0},
    {{0, 0, 0}, 0, true, {1, 1, 1}, 0x300, 0x801D9908, 0, {255, 255, 255, 255}, {0, 255, 255, 255}, 0},
    {{0, 0, -0.5f}, object9_x, true, {0, 3.0f, 0}, 0x300, 0, 0xC01D9F00, {0, 255, 255, 0}, {255, 255, 255, 255}, 0},
};

void write_fields(uint8_t* rdram, uint32_t object, uint32_t record, const RecordFields& f) {
    store_f32(rdram, record + 4, f.position_x_offset != 0 ? module_float(rdram, f.position_x_offset) : f.position[0]);
    store_f32(rdram, record + 8, f.position[1]);
    store_f32(rdram, record + 0xC, f.position[2]);
    store_u16(rdram, record + 0x12, 0);
    if (f.scales)
        for (uint32_t i = 0; i < 3; ++i) store_f32(rdram, record + 0x18 + 4 * i, f.scale[i]);
    if (f.flags != 0) store_u32(rdram, record + 0x24, f.flags);
    if (f.bank_word != 0) store_u32(rdram, record + 0x28, f.bank_word);
    if (f.setup != 0) store_u32(rdram, record + 0x30, f.setup);
    if (f.colour1[0] >= 0)
        for (uint32_t i = 0; i < 4; ++i) store_u8(rdram, record + 0x48 + i, static_cast<uint8_t>(f.colour1[i]));
    if (f.colour2[0] >= 0)
        for (uint32_t i = 0; i < 4; ++i) store_u8(rdram, record + 0x4C + i, static_cast<uint8_t>(f.colour2[i]));
    if (f.visible >= 0) store_u8(rdram, object + 0x22, static_cast<uint8_t>(f.visible));
}

}  // namespace

// O2's state 0: banks 1124, 1125 and 883, each counted in section 285's bank
// pool, then the four buffered resources with their buffer sizes; only a
// resource loaded now (the load's result non-zero) takes an effect slot.
ZEPHR_FUNC void func_801E379C_79646C(uint8_t* rdram, zephr_context* ctx) {
    eo::HandlerFrame frame(rdram, ctx, eo::small_frame_size, eo::small_frame_ra);
    for (const auto& [bank, record] : counted_banks) {
        call_guest(rdram, ctx, LOOKUP_FUNC(s60::load_bank_resources_address), bank, record);
        call_guest(rdram, ctx, LOOKUP_FUNC(s285::count_bank_record_address));
    }
    for (const BufferLoad& load : buffer_loads) {
        store_u32(rdram, load.record + 4, load.size);
        if (call_guest(rdram, ctx, LOOKUP_FUNC(s60::load_bank_resource_into_buffer_address), load.bank, load.record) != 0)
            call_guest(rdram, ctx, LOOKUP_FUNC(s285::next_effect_slot_ok_address));
    }
    return_s32(ctx, 1);
}

// O2's state 1: nothing while machine 0 of track 2 is below 2; then the ten
// event objects under the effect parent task, their bank entries, the
// resolved entries of objects 7 and 8, and the records' initial fields; 2.
// An object that was not created (an array entry or record of 0) has its
// writes and its entry resolve skipped; the calls and the state are the same.
ZEPHR_FUNC void func_801E38B4_796584(uint8_t* rdram, zephr_context* ctx) {
    eo::HandlerFrame frame(rdram, ctx, eo::small_frame_size, eo::small_frame_ra);
    const uint32_t track = static_cast<uint32_t>(call_guest(rdram, ctx, LOOKUP_FUNC(s60::get_event_track_address), 2u));
    if (load_s32(rdram, track + 0xC) < 2) return return_s32(ctx, 1);
    const auto parent = [&] { return load_u32(rdram, g::track3_task_word); };
    const uint32_t d = at(descriptor_d), e = at(descriptor_e);
    const uint32_t b = descriptor_b, c = descriptor_c;
    for (uint32_t descriptor : {b, c, d, e, b, b, b, c, c, c})
        call_guest(rdram, ctx, LOOKUP_FUNC(s6::create_object_address), parent(), descriptor);
    call_guest(rdram, ctx, LOOKUP_FUNC(s6::collect_task_objects_address), parent());
    constexpr uint32_t entries[7][3] = {{0, 1123, 2}, {1, 1123, 3}, {2, 1123, 4}, {3, 1123, 5},
                                        {4, 1124, 0}, {5, 1124, 1}, {6, 1124, 2}};
    for (const auto& [index, bank, entry] : entries)
        call_guest(rdram, ctx, LOOKUP_FUNC(s11::set_indexed_object_bank_entry_address), parent(), index, bank, entry);
    for (const auto& [k, bank] : {std::pair{7u, 885u}, {8u, 888u}}) {
        const uint32_t record = eo::event_object_record(rdram, k);
        if (missing(record)) continue;
        store_u32(rdram, record + 0x30, 0);
        store_u32(rdram, record + 0x28, 0);
        store_u16(rdram, record + 0x00, 0);
        store_u16(rdram, record + 0x2C, 0);
        call_guest(rdram, ctx, LOOKUP_FUNC(s11::resolve_bank_entry_address_address), parent(), record + 0x40, bank, 0u);
    }
    call_guest(rdram, ctx, LOOKUP_FUNC(s11::set_indexed_object_bank_entry_address), parent(), 9u, 1125u, 0u);
    for (uint32_t k = 0; k < 10; ++k) {
        const uint32_t record = eo::event_object_record(rdram, k);
        if (missing(record)) continue;
        write_fields(rdram, eo::event_object(rdram, k), record, fields[k]);
    }
    return_s32(ctx, 2);
}

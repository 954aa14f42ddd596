#include "velquora/event_overlay/spawn_bank_object.h"

#include "velquora/event_overlay/families.h"
#include "velquora/event_overlay/owner_words.h"
#include "velquora/guest.h"
#include "velquora/section_006.h"
#include "velquora/section_011.h"

using namespace velquora::guest;

namespace velquora::event_overlay {

namespace {
constexpr uint32_t spawn_task_word = 0x8038D850;
constexpr uint32_t spawn_array_word = 0x8038D854;
constexpr uint32_t spawn_descriptor = 0x8038D830;
constexpr uint32_t second_segment_link = 0x80107830;  // section 11
}  // namespace

void spawn_bank_object(uint8_t* rdram, zephr_context* ctx, const SpawnBankObjectRow& row) {
    spawn_bank_object_from(rdram, ctx, row, spawn_descriptor);
}

void spawn_bank_object_from(uint8_t* rdram, zephr_context* ctx, const SpawnBankObjectRow& row, uint32_t descriptor) {
    HandlerFrame frame(rdram, ctx, small_frame_size, small_frame_ra);
    const auto task = [&] { return load_u32(rdram, event_module_word(spawn_task_word)); };
    // A task word of 0 (its create failed) takes no object: the calls on it
    // and the stores are skipped and the state goes on.
    if (!missing(task())) {
        call_guest(rdram, ctx, velquora::section_6::create_object, task(), event_module_word(descriptor));
        call_guest(rdram, ctx, velquora::section_6::collect_task_objects, task());
        call_guest(rdram, ctx, velquora::section_11::set_indexed_object_bank_entry, task(), row.object, row.bank,
                   row.entry);
    }
    const uint32_t array = load_u32(rdram, event_module_word(spawn_array_word));
    const uint32_t object = followable(array) ? load_u32(rdram, array) : 0;
    const uint32_t kind = followable(object) ? load_u32(rdram, object + 0x2C) : 0;
    if (followable(kind)) {
        for (uint32_t i = 0; i < 3; ++i) store_f32(rdram, kind + 0x4 + 4 * i, 0.0f);
        for (uint32_t i = 0; i < 3; ++i) store_f32(rdram, kind + 0x18 + 4 * i, 1.0f);
        store_u16(rdram, kind + 0x12, 0);
        // The render word is an address in the second segment's data, formed
        // from that section's entry as the game's code forms it.
        store_u32(rdram, kind + 0x30, zephr::game_section_addresses()[11] + (row.render - second_segment_link));
    }
    return_s32(ctx, row.n);
}

}  // namespace velquora::event_overlay

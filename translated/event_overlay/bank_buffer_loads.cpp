/*
 * Loads a row's banks and then its buffers, all in one call, and answers n whatever the loads
 * answered.
 */
#include "velquora/event_overlay/bank_buffer_loads.h"

#include "velquora/event_overlay/families.h"
#include "velquora/event_overlay/owner_words.h"
#include "velquora/guest.h"
#include "velquora/section_060.h"
#include "velquora/section_285.h"

using namespace velquora::guest;
namespace s60 = velquora::section_60;
namespace s285 = velquora::section_285;

namespace velquora::event_overlay {

void bank_buffer_loads(uint8_t* rdram, zephr_context* ctx, const BankBufferLoadsRow& row) {
    HandlerFrame frame(rdram, ctx, small_frame_size, small_frame_ra);
    for (uint32_t i = 0; i < row.bank_count; ++i) {
        const CountedBank& b = row.banks[i];
        call_guest(rdram, ctx, LOOKUP_FUNC(s60::load_bank_resources_address), b.bank,
                   b.in_event_module ? event_module_word(b.record) : b.record);
        // Made after every bank, with no look at the load's answer.
        call_guest(rdram, ctx, LOOKUP_FUNC(s285::count_bank_record_address));
    }
    for (uint32_t i = 0; i < row.buffer_count; ++i) {
        const BufferLoad& b = row.buffers[i];
        // The flag tells a place inside the event module, which has to be turned into an address
        // first, from an address used as it stands.
        const uint32_t record = b.in_event_module ? event_module_word(b.record) : b.record;
        // The size has to be in the record's second word before the load routine is handed that
        // record.
        store_u32(rdram, record + 4, b.size);
        // The effect slot routine runs only for a buffer whose load answered nonzero.
        if (call_guest(rdram, ctx, LOOKUP_FUNC(s60::load_bank_resource_into_buffer_address), b.bank, record) != 0)
            call_guest(rdram, ctx, LOOKUP_FUNC(s285::next_effect_slot_ok_address));
    }
    return_s32(ctx, row.n);
}

}  // namespace velquora::event_overlay

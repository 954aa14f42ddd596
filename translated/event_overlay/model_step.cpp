#include "velquora/event_overlay/model_step.h"

#include "velquora/event_overlay/families.h"
#include "velquora/game_globals.h"
#include "velquora/guest.h"
#include "velquora/section_011.h"

using namespace velquora::guest;

namespace velquora::event_overlay {

void model_step(uint8_t* rdram, zephr_context* ctx, const ModelStepRow& row) {
    GuestFrame frame(ctx, small_frame_size);
    store_u32(rdram, frame.at(small_frame_ra), static_cast<uint32_t>(ctx->r31));
    const uint32_t step_word = module_address(row.section, row.step_word);
    const int32_t c = load_s32(rdram, step_word);
    // The model entry word +0x40 of the element's 80-byte record (object
    // word +0x30); an empty element or record resolves nothing, and the step
    // still moves on.
    const uint32_t record = event_object_record(rdram, row.element);
    if (!missing(record))
        call_guest(rdram, ctx, section_11::resolve_bank_entry_address, load_u32(rdram, globals::track3_task_word),
                   record + 0x40, row.bank,
                   module_u32(rdram, row.section, row.table + 4 * static_cast<uint32_t>(c)));
    const int32_t next = row.forward ? (c + 1) % row.length : (c - 1 < 0 ? row.length - 1 : c - 1);
    store_s32(rdram, step_word, next);
    ctx->r31 = guest_word(load_u32(rdram, frame.at(small_frame_ra)));
}

}  // namespace velquora::event_overlay

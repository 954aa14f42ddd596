// Section 84's scene set-up that fits no family: the bank and buffer loads
// once event track 2 has started, and the tinted object under the track-3
// task.
#include "module.h"
#include "velquora/event_overlay/families.h"
#include "velquora/event_overlay/owner_words.h"
#include "velquora/guest.h"
#include "velquora/section_060.h"
#include "velquora/section_285.h"

using namespace velquora::guest;
namespace eo = velquora::event_overlay;
namespace s60 = velquora::section_60;
namespace s285 = velquora::section_285;

using namespace section84;

// While track 2's first machine is at 0 or below, 0 and nothing loaded.
// Else banks 609 and 167 into the shared module's bank records 0 and 1,
// each counted; buffer record 0's size 0x3000, bank 1084 into it, buffer
// record 1's size 0x1800, bank 1085 into it, each buffer counted only when
// its load answers non-zero; 1.
ZEPHR_FUNC void func_801E3BA0_743FC0(uint8_t* rdram, zephr_context* ctx) {
    eo::HandlerFrame frame(rdram, ctx, eo::small_frame_size, eo::small_frame_ra);
    if (track_state(rdram, ctx, 2) <= 0) return return_s32(ctx, 0);
    const struct {
        uint32_t bank, record;
    } banks[] = {{609, 0x8038DD90}, {167, 0x8038DDA8}};
    for (const auto& b : banks) {
        call_guest(rdram, ctx, LOOKUP_FUNC(s60::load_bank_resources_address), b.bank, eo::event_module_word(b.record));
        call_guest(rdram, ctx, LOOKUP_FUNC(s285::count_bank_record_address));
    }
    const struct {
        uint32_t bank, record, size;
    } buffers[] = {{1084, 0x8038DF70, 0x3000}, {1085, 0x8038DF7C, 0x1800}};
    for (const auto& b : buffers) {
        const uint32_t record = eo::event_module_word(b.record);
        store_u32(rdram, record + 4, b.size);
        if (call_guest(rdram, ctx, LOOKUP_FUNC(s60::load_bank_resource_into_buffer_address), b.bank, record) != 0)
            call_guest(rdram, ctx, LOOKUP_FUNC(s285::next_effect_slot_ok_address));
    }
    return_s32(ctx, 1);
}

ZEPHR_FUNC void func_801E3C64_744084(uint8_t* rdram, zephr_context* ctx) {
    eo::HandlerFrame frame(rdram, ctx, eo::small_frame_size, eo::small_frame_ra);
    spawn_tinted_track3_object(rdram, ctx);
    return_s32(ctx, 2);
}

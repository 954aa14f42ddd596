// Section 63's track-5 buffer load, the one set-up of its casts that fits no
// family: bank 165 into the track-5 buffer record, counted whatever the load
// gave. The bank sets with their buffer loads, the plain bank loads, the
// bindings of the three casts' actor slots and the creation of each cast's
// actor chain are rows of handlers/bank_buffer_loads.tsv, bank_load.tsv and
// cast_setup.tsv.
#include "velquora/event_overlay/families.h"
#include "velquora/guest.h"
#include "velquora/section_060.h"
#include "zephr/func.h"

using namespace velquora::guest;
namespace eo = velquora::event_overlay;
namespace s60 = velquora::section_60;

namespace {

constexpr uint32_t track5_buffer_record = 0x801E1110;

}  // namespace

// Bank 165 into the track-5 buffer record, counted whatever the load gave; 1.
ZEPHR_FUNC void func_801E5740_6D4740(uint8_t* rdram, zephr_context* ctx) {
    eo::HandlerFrame frame(rdram, ctx, eo::small_frame_size, eo::small_frame_ra);
    store_u32(rdram, track5_buffer_record + 4, 0x1180);
    call_guest(rdram, ctx, s60::load_bank_resource_into_buffer, 165, track5_buffer_record);
    call_guest(rdram, ctx, s60::next_resource_slot_ok);
    return_s32(ctx, 1);
}

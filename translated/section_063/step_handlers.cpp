// Section 63's step handlers with a fixed action that fit no family: the
// nine bank loads and the clearing of a scenery object's position. The other
// step handlers are rows of handlers/constant.tsv, module_flag.tsv and
// module_copy_step.tsv.
#include "object_records.h"
#include "velquora/event_overlay/families.h"
#include "velquora/event_overlay/owner_words.h"
#include "velquora/game_globals.h"
#include "velquora/guest.h"

using namespace velquora::guest;
namespace eo = velquora::event_overlay;

namespace {

struct BankLoad {
    uint32_t bank;
    uint32_t record;  // a bank record of section 285's pool, at the link address (read where section 285 stands)
};
// Bank 613 comes seventh, into the seventh record, after 617.
constexpr BankLoad cast_bank_loads[] = {
    {611, 0x8038DD90}, {612, 0x8038DDA8}, {614, 0x8038DDC0}, {615, 0x8038DDD8}, {616, 0x8038DDF0},
    {617, 0x8038DE08}, {613, 0x8038DE20}, {132, 0x8038DE38}, {3, 0x8038DE50},
};

}  // namespace

// Loads the nine banks, each counted in section 285's pool; the loads' and
// the counts' results are not looked at. 1.
ZEPHR_FUNC void func_801F57D8_6E47D8(uint8_t* rdram, zephr_context* ctx) {
    eo::HandlerFrame frame(rdram, ctx, eo::small_frame_size, eo::small_frame_ra);
    for (const BankLoad& load : cast_bank_loads) {
        call_guest(rdram, ctx, LOOKUP_FUNC(eo::service_address(eo::Service::load_bank_resources)), load.bank,
                   eo::event_module_word(load.record));
        call_guest(rdram, ctx, LOOKUP_FUNC(eo::service_address(eo::Service::count_bank_record)));
    }
    return_s32(ctx, 1);
}

// Puts entry 1 of the track-3 task's object array back to the origin with no
// turn: word +4, f32 +8 and +0xC, u16 yaw +0x12 of its kind record, the chain
// walked again for each store. 2.
ZEPHR_FUNC void func_801F6144_6E5144(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t home = static_cast<uint32_t>(ctx->r29);
    store_u32(rdram, home, static_cast<uint32_t>(ctx->r4));
    store_u32(rdram, home + 4, static_cast<uint32_t>(ctx->r5));
    const auto record = [&] {
        return section63::entry_kind_record(rdram, eo::event_module_word(velquora::globals::track3_objects_word), 1);
    };
    if (const uint32_t r = record(); !missing(r)) store_u32(rdram, r + 4, 0);
    if (const uint32_t r = record(); !missing(r)) store_f32(rdram, r + 8, 0.0f);
    if (const uint32_t r = record(); !missing(r)) store_f32(rdram, r + 0xC, 0.0f);
    if (const uint32_t r = record(); !missing(r)) store_u16(rdram, r + 0x12, 0);
    return_s32(ctx, 2);
}

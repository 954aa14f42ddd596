// The player's item counts: outside a fight the count bytes of the item
// records, changed in place and capped at 99; in a fight each combatant
// record's own count bytes, whose bit 7 is a flag the reader masks off.
#include "velquora/guest.h"
#include "velquora/section_011/combatant_records.h"
#include "velquora/section_011/progress_records.h"
#include "velquora/section_011.h"

using namespace velquora::guest;

namespace {

namespace s11 = velquora::section_11;
namespace items = velquora::section11::progress::items;
namespace fighter = velquora::section11::combatant;

constexpr uint8_t largest_count = 99;

bool in_fight_store(uint8_t* rdram, zephr_context* ctx) { return call_guest(rdram, ctx, s11::get_game_state_byte_3a0) == 1; }

uint32_t fight_count_byte(uint32_t item, uint32_t side) {
    return (side == 0 ? fighter::side_a : fighter::side_b) + fighter::item_counts + item;
}

}  // namespace

// get_item_count(item, side) -> the count: the item record's byte, or in a fight the side's byte & 0x7F
ZEPHR_FUNC void func_8013D4A0_51CBB0(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t item = arg_u32(ctx, 0) & 0xFF, side = arg_u32(ctx, 1) & 0xFF;
    if (in_fight_store(rdram, ctx)) return return_u32(ctx, load_u8(rdram, fight_count_byte(item, side)) & fighter::item_count_mask);
    return_u32(ctx, load_u8(rdram, items::count_of(item)));
}

// add_item_count(item, change, side) -> 1 when the count had to be capped at 99. A fight's byte
// wraps whole, bit 7 included; outside a fight taking one of none also wraps, to 99.
ZEPHR_FUNC void func_8013D520_51CC30(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t item = arg_u32(ctx, 0) & 0xFF, side = arg_u32(ctx, 2) & 0xFF;
    const int8_t change = static_cast<int8_t>(arg_u32(ctx, 1));
    if (in_fight_store(rdram, ctx)) {
        const uint32_t at = fight_count_byte(item, side);
        store_u8(rdram, at, static_cast<uint8_t>(load_u8(rdram, at) + change));
        return return_s32(ctx, 0);
    }
    const uint32_t at = items::count_of(item);
    store_u8(rdram, at, static_cast<uint8_t>(load_u8(rdram, at) + change));
    if (static_cast<uint32_t>(call_guest(rdram, ctx, s11::get_item_count, item, side)) < 100u) return return_s32(ctx, 0);
    store_u8(rdram, at, largest_count);
    return_s32(ctx, 1);
}

// get_item_data_word(item) -> the first word of the item's data (always the item records)
ZEPHR_FUNC void func_8013D5F4_51CD04(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t item = arg_u32(ctx, 0) & 0xFF;
    const uint32_t data = load_u32(rdram, items::records + items::stride * item);
    if (missing(data)) return return_u32(ctx, 0);  // an item without data: nothing to read
    return_u32(ctx, load_u32(rdram, data));
}

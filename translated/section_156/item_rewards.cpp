// Two services around the item actions: whether a reward item suits a
// combatant by its maximum health or energy, and the item counts moved
// between the game's item records and a combatant record.
#include "fight_sides.h"

using namespace velquora::section156;

namespace {

constexpr uint32_t items = 45;
constexpr uint8_t count_mark = 0x80;
uint32_t item_count_address(uint32_t n) { return g::item_records + 8 * n + 4; }

}  // namespace

// reward_item_unsuitable(record, kind) -> 1 when the item does not suit the record
ZEPHR_FUNC void func_80379230_81CE50(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t record = arg_u32(ctx, 0);
    const auto kind = static_cast<uint8_t>(arg_u32(ctx, 1));
    const int32_t h = load_s16(rdram, record + rec::health_max), e = load_s16(rdram, record + rec::energy_max);
    const uint32_t hu = load_u16(rdram, record + rec::health_max);
    bool unsuitable = false;
    switch (kind) {
    case 1: unsuitable = h >= 401; break;
    case 2: unsuitable = h < 300 || hu > 1200; break;
    case 3: unsuitable = h < 700; break;
    case 4: unsuitable = h < 1200; break;
    case 5: unsuitable = e >= 301; break;
    case 6: unsuitable = e >= 501; break;
    case 7: unsuitable = e < 300; break;
    case 8: unsuitable = e < 500; break;
    case 9: unsuitable = h < 200 || hu > 600; break;
    case 10: unsuitable = h < 400 || hu > 1200; break;
    case 11: unsuitable = h < 800; break;
    case 12: unsuitable = h < 1500; break;
    case 15: unsuitable = h < 300; break;
    case 20: unsuitable = h >= 501; break;
    case 22: unsuitable = h >= 701; break;
    case 24: unsuitable = h >= 901; break;
    case 16: case 17: case 18: case 21: case 23: case 25: case 26: case 27: case 28: case 29: unsuitable = true; break;
    default: break;
    }
    return_u32(ctx, unsuitable ? 1 : 0);
}

// copy_item_counts(record, direction): non-zero into the record, 0 back into the item records
ZEPHR_FUNC void func_80379410_81D030(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t record = arg_u32(ctx, 0);
    const bool into_record = static_cast<uint8_t>(arg_u32(ctx, 1)) != 0;
    for (uint32_t n = 1; n <= items; ++n) {
        const uint32_t mine = record + rec::item_counts + n, theirs = item_count_address(n);
        if (into_record) store_u8(rdram, mine, load_u8(rdram, theirs));
        else store_u8(rdram, theirs, load_u8(rdram, mine) & static_cast<uint8_t>(~count_mark));
    }
}

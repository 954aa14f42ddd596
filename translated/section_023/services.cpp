// Plain routines the combat overlay calls while the module is loaded: an
// action number from four small values, the class value of an entry id, and
// the sum of a level table over a range of levels.
#include "scene23_access.h"
#include "zephr/traps.h"

using namespace velquora::scene23;

namespace {

constexpr uint32_t profiles = 0x8017DC40;  // two 158-byte records in section-11 data
constexpr uint32_t profile_size = 158;
constexpr uint32_t level_tables = 0x80388410;  // u16 tables in section-156 data

struct Selector {
    uint32_t profile_byte;  // offset in the profile
    uint32_t table;         // offset from the level tables
};
constexpr Selector selectors[6] = {{0x04, 0x6F6}, {0x0A, 0x882}, {0x52, 0x0C6},
                                   {0x53, 0x252}, {0x55, 0x56A}, {0x54, 0x3DE}};

uint8_t action_key(uint8_t a0, uint8_t a2, uint8_t a3) {
    const uint32_t column = a3 > 2 ? 3 : a3;
    static constexpr uint8_t plain[2][4] = {{0x00, 0x02, 0x06, 0x04}, {0x08, 0x0A, 0x06, 0x0C}};
    static constexpr uint8_t second[3][4] = {{0x1A, 0x0E, 0x20, 0x14}, {0x1C, 0x10, 0x20, 0x16}, {0x1E, 0x12, 0x20, 0x18}};
    if (a0 == 0) return plain[a2 == 0 ? 0 : 1][column];
    return second[a2 >= 2 ? 2 : a2][column];
}

}  // namespace

// scene23_action_index(u8 a0, u8 a1, u8 a2, u8 a3) -> a1 XOR the key of (a0, a2, a3); 0 when a0 is above 1
ZEPHR_FUNC void func_80243E50_5F4AF0(uint8_t*, zephr_context* ctx) {
    const auto byte = [&](int i) { return static_cast<uint8_t>(arg_u32(ctx, i)); };
    if (byte(0) > 1) return return_u32(ctx, 0);
    return_u32(ctx, static_cast<uint8_t>(byte(1) ^ action_key(byte(0), byte(2), byte(3))));
}

// scene23_entry_class(u8 id) -> the class value of the id
ZEPHR_FUNC void func_8024402C_5F4CCC(uint8_t*, zephr_context* ctx) {
    static constexpr uint8_t high[12] = {0, 1, 2, 0, 0, 1, 0, 1, 2, 3, 10, 1};  // ids 65..76
    const uint32_t id = static_cast<uint8_t>(arg_u32(ctx, 0));
    uint32_t v = 0;
    if (id < 37) v = 0;
    else if (id <= 40) v = id - 37;
    else if (id <= 44) v = id - 31;
    else if (id <= 48) v = id - 25;
    else if (id <= 52) v = id - 19;
    else if (id <= 56) v = id - 13;
    else if (id <= 60) v = id - 57;
    else if (id == 61) v = 10;
    else if (id <= 64) v = id - 62;
    else if (id <= 76) v = high[id - 65];
    return_u32(ctx, static_cast<uint8_t>(v));
}

// func_80244174_5F4E14(u8 selector, u8 side, s8 count) -> u16 sum of the selector's table over count levels from the profile's level
ZEPHR_FUNC void func_80244174_5F4E14(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t selector = static_cast<uint8_t>(arg_u32(ctx, 0));
    const uint32_t side = static_cast<uint8_t>(arg_u32(ctx, 1));
    const int8_t count = static_cast<int8_t>(arg_u32(ctx, 2));
    if (selector > 5) switch_error("func_80244174_5F4E14", 0x80244174, 0);
    const Selector& s = selectors[selector];
    const int32_t b = load_u8(rdram, profiles + profile_size * side + s.profile_byte);
    uint32_t p = velquora::relocated_address(156, s156::link_address, level_tables + s.table) + 2 * static_cast<uint32_t>(b);
    const int32_t n = count < 0 ? -count : count;
    int16_t sum = 0;
    for (int32_t i = 0; i < n; ++i) {
        if (count >= 0) {
            int32_t cap = 0;
            {
                GuestFrame frame(ctx, 0x18);
                cap = call_guest(rdram, ctx, LOOKUP_FUNC(s156::level_cap_address));
            }
            if (b + i < cap) {
                sum = static_cast<int16_t>(sum + load_u16(rdram, p));
                p += 2;
            }
        } else if (b - i > 0) {
            p -= 2;
            sum = static_cast<int16_t>(sum - load_u16(rdram, p));
        }
    }
    return_u32(ctx, static_cast<uint16_t>(sum));
}

namespace {

constexpr uint32_t side_1_record = 0x801BC03C;
constexpr uint32_t level_deltas = 0x8017DD8A;  // a signed byte per side
constexpr uint32_t profile_level_word = 0x48;
constexpr uint32_t level_sum = 0x80244174;

uint16_t level_sum_of(uint8_t* rdram, zephr_context* ctx, uint32_t selector, uint32_t side, int8_t delta) {
    return static_cast<uint16_t>(call_guest(rdram, ctx, LOOKUP_FUNC(own(level_sum)), selector, side,
                                            static_cast<uint32_t>(static_cast<uint8_t>(delta))));
}
void add_u16(uint8_t* rdram, uint32_t address, uint16_t v) {
    store_u16(rdram, address, static_cast<uint16_t>(load_u16(rdram, address) + v));
}

}  // namespace

// scene23_apply_level_delta(record): the side's level delta applied to the
// record's gauges and stats through the level tables, its twelve part values
// moved by half the delta when the two profiles' levels differ in their low
// byte, then the record's status build-ups refilled. Nothing for a delta of 0.
ZEPHR_FUNC void func_80244410_5F50B0(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t r = arg_u32(ctx, 0);
    const uint32_t side = r == side_1_record ? 0 : 1;
    const int8_t delta = static_cast<int8_t>(load_u8(rdram, level_deltas + side));
    if (delta == 0) return;
    GuestFrame frame(ctx, 0x28);
    add_u16(rdram, r + 0x02, level_sum_of(rdram, ctx, 0, side, delta));
    store_u16(rdram, r + 0x00, load_u16(rdram, r + 0x02));
    add_u16(rdram, r + 0x4E, level_sum_of(rdram, ctx, 2, side, delta));
    add_u16(rdram, r + 0x50, level_sum_of(rdram, ctx, 3, side, delta));
    add_u16(rdram, r + 0x54, level_sum_of(rdram, ctx, 4, side, delta));
    add_u16(rdram, r + 0x52, level_sum_of(rdram, ctx, 5, side, delta));
    store_u16(rdram, r + 0x58, load_u16(rdram, r + 0x4E));
    store_u16(rdram, r + 0x5A, load_u16(rdram, r + 0x50));
    const uint32_t own_profile = profiles + profile_size * side, other_profile = profiles + profile_size * (1 - side);
    const uint16_t level_gap = static_cast<uint16_t>(load_u16(rdram, own_profile + profile_level_word) -
                                                     load_u16(rdram, other_profile + profile_level_word));
    if ((level_gap & 0xFF) != 0) {
        const int32_t h = delta / 2;
        for (uint32_t i = 0; i < 6; ++i) {
            for (uint32_t part : {r + 0x82 + 2 * i, r + 0x8E + 2 * i}) {
                const uint32_t v = static_cast<uint32_t>(load_u16(rdram, part) + h) & 0xFFFF;
                store_u16(rdram, part, static_cast<uint16_t>(v == 0 || v >= 0x8000 ? 1 : v));
            }
        }
    }
    // The refresh of the record's derived values is the combat overlay's
    // init_status_slot_buildups: the one routine of the overlay's record
    // set-up that is said to serve a routine of this module too, and its
    // build-ups follow the maximum hit points that the delta has just moved.
    // The growth counters derived from the levels are section 156's, not the
    // overlay's, and this routine does not reload them.
    call_guest(rdram, ctx, LOOKUP_FUNC(s20::init_status_slot_buildups_address), r);
}

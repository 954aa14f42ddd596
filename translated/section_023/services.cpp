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

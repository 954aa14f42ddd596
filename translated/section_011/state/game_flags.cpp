// The game's three 800-flag bit arrays (the main GameFlagBits and arrays B
// and C after the state record) and the frame-interval word the main loop
// paces itself by. Flag n is bit n & 7 (bit 0 the least significant) of byte
// n >> 3 of its array.
#include "velquora/guest.h"
#include "velquora/section_011/game_state.h"

using namespace velquora::guest;

namespace {

namespace flags = velquora::section11::game_flags;

// The game checks no flag number; one outside 0..799 would reach past its
// array, so here set and clear change nothing and test answers 0.
bool in_range(uint32_t flag) { return flag < flags::flag_count; }

uint32_t flag_byte(uint32_t array, uint32_t flag) { return array + (flag >> 3); }
uint8_t flag_mask(uint32_t flag) { return static_cast<uint8_t>(1u << (flag & 7)); }

// v0 keeps the address of the byte that was changed, as the game's does.
void set_flag(uint8_t* rdram, zephr_context* ctx, uint32_t array) {
    const uint32_t flag = arg_u32(ctx, 0);
    if (!in_range(flag)) return;
    const uint32_t byte = flag_byte(array, flag);
    store_u8(rdram, byte, static_cast<uint8_t>(load_u8(rdram, byte) | flag_mask(flag)));
    return_u32(ctx, byte);
}

void clear_flag(uint8_t* rdram, zephr_context* ctx, uint32_t array) {
    const uint32_t flag = arg_u32(ctx, 0);
    if (!in_range(flag)) return;
    const uint32_t byte = flag_byte(array, flag);
    store_u8(rdram, byte, static_cast<uint8_t>(load_u8(rdram, byte) & ~flag_mask(flag)));
    return_u32(ctx, byte);
}

// The flag's mask itself when set (1, 2, 4 .. 0x80), not 1.
void test_flag(uint8_t* rdram, zephr_context* ctx, uint32_t array) {
    const uint32_t flag = arg_u32(ctx, 0);
    if (!in_range(flag)) return return_u32(ctx, 0);
    return_u32(ctx, load_u8(rdram, flag_byte(array, flag)) & flag_mask(flag));
}

// Four bytes a step, the hundredth included.
void clear_array(uint8_t* rdram, uint32_t array) {
    for (uint32_t offset = 0; offset < flags::array_bytes; offset += 4) store_u32(rdram, array + offset, 0);
}

}  // namespace

// flag_b_set(n)
ZEPHR_FUNC void func_80133740_512E50(uint8_t* rdram, zephr_context* ctx) { set_flag(rdram, ctx, flags::array_b); }
// flag_b_clear(n)
ZEPHR_FUNC void func_80133790_512EA0(uint8_t* rdram, zephr_context* ctx) { clear_flag(rdram, ctx, flags::array_b); }
// flag_b_test(n) -> the flag's mask or 0
ZEPHR_FUNC void func_801337E4_512EF4(uint8_t* rdram, zephr_context* ctx) { test_flag(rdram, ctx, flags::array_b); }
// clear_flag_array_b()
ZEPHR_FUNC void func_80133830_512F40(uint8_t* rdram, zephr_context*) { clear_array(rdram, flags::array_b); }

// flag_c_set(n)
ZEPHR_FUNC void func_80133860_512F70(uint8_t* rdram, zephr_context* ctx) { set_flag(rdram, ctx, flags::array_c); }
// flag_c_clear(n)
ZEPHR_FUNC void func_801338B0_512FC0(uint8_t* rdram, zephr_context* ctx) { clear_flag(rdram, ctx, flags::array_c); }
// flag_c_test(n) -> the flag's mask or 0
ZEPHR_FUNC void func_80133904_513014(uint8_t* rdram, zephr_context* ctx) { test_flag(rdram, ctx, flags::array_c); }
// clear_flag_array_c()
ZEPHR_FUNC void func_80133950_513060(uint8_t* rdram, zephr_context*) { clear_array(rdram, flags::array_c); }

// game_flag_set(n)
ZEPHR_FUNC void func_80133980_513090(uint8_t* rdram, zephr_context* ctx) { set_flag(rdram, ctx, flags::main_array); }
// game_flag_clear(n)
ZEPHR_FUNC void func_801339D0_5130E0(uint8_t* rdram, zephr_context* ctx) { clear_flag(rdram, ctx, flags::main_array); }
// game_flag_test(n) -> the flag's mask or 0
ZEPHR_FUNC void func_80133A24_513134(uint8_t* rdram, zephr_context* ctx) { test_flag(rdram, ctx, flags::main_array); }
// game_flags_clear_all()
ZEPHR_FUNC void func_80133A70_513180(uint8_t* rdram, zephr_context*) { clear_array(rdram, flags::main_array); }

// get_frame_interval() -> the signed frame-interval word
ZEPHR_FUNC void func_80133AA0_5131B0(uint8_t* rdram, zephr_context* ctx) {
    return_s32(ctx, load_s32(rdram, velquora::globals::frame_interval));
}
// set_frame_interval(value)
ZEPHR_FUNC void func_80133AAC_5131BC(uint8_t* rdram, zephr_context* ctx) {
    store_s32(rdram, velquora::globals::frame_interval, arg_s32(ctx, 0));
}

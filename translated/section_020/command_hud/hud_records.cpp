// The command HUD's small tests: the own and other combatant records' gauge,
// stance and state bits, the main choice's option flags and blink test, the
// rows on a page of a paged list, the menu's once-latch and the section's
// load-step and ready flags.
#include "command_hud.h"

using namespace velquora::section20::hud;

namespace {

constexpr uint32_t gauge = 0x04, gauge_level = 0x06, status_word = 0x30, status_low_byte = 0x33, state_word = 0x38;
constexpr uint32_t stance_mask = 0x180000;
constexpr uint32_t rows_per_page = 5, page_table_size = 9;
constexpr uint32_t game_state_flag_1a = 0x1A;

bool stance_bits_set(const uint8_t* rdram, uint32_t record) {
    return (load_u32(rdram, record + status_word) & stance_mask) != 0;
}
bool state_word_negative(const uint8_t* rdram, uint32_t record) {
    return static_cast<int32_t>(load_u32(rdram, record + state_word)) < 0;
}
uint32_t command_task_arg(const zephr_context* ctx) { return static_cast<uint32_t>(arg_reg(ctx, 0)); }

}  // namespace

// hud_noop_a(): no effect.
ZEPHR_FUNC void func_80234664_5E54C4(uint8_t*, zephr_context*) {}

// compute_main_choice_flags(task) -> 2 when the own record's state word is
// not negative, plus 1 when the facing flag is set and bit 7 of the record's
// byte +0x33 is clear.
ZEPHR_FUNC void func_80234CE8_5E5B48(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t t = command_task_arg(ctx);
    const uint32_t r = own_record(rdram, t);
    int32_t flags = state_word_negative(rdram, r) ? 0 : 2;
    if (load_u8(rdram, t + task::facing_flag) != 0 && (load_u8(rdram, r + status_low_byte) & 0x80) == 0) flags += 1;
    return_s32(ctx, flags);
}

// main_choice_blink_test(task) -> 1 when the own record's gauge is full
// (+0x04 == +0x06), the page byte is not negative and the right option is on.
ZEPHR_FUNC void func_80234D2C_5E5B8C(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t t = command_task_arg(ctx);
    const uint32_t r = own_record(rdram, t);
    const bool full = load_u16(rdram, r + gauge) == load_u16(rdram, r + gauge_level);
    const bool blink = full && task_s8(rdram, t, task::page) >= 0 && (load_u8(rdram, t + task::choice_flags) & 1) != 0;
    return_s32(ctx, blink ? 1 : 0);
}

// hud_noop_b(): no effect.
ZEPHR_FUNC void func_80234ECC_5E5D2C(uint8_t*, zephr_context*) {}

// items_on_page(task) -> rows on page +0xA1 (1-based) of a list of +0xA7
// items, five to a page, from a table of nine pages.
ZEPHR_FUNC void func_802362B8_5E7118(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t t = command_task_arg(ctx);
    uint32_t left = load_u8(rdram, t + task::item_count);
    int32_t pages[page_table_size] = {};
    for (int32_t& rows : pages) {
        rows = static_cast<int32_t>(left < rows_per_page ? left : rows_per_page);
        left -= static_cast<uint32_t>(rows);
    }
    // Pages 1 to 9 are the callers' range; others read nothing and hold 0 rows.
    const int32_t page = task_s8(rdram, t, task::page);
    return_s32(ctx, page >= 1 && page <= static_cast<int32_t>(page_table_size) ? pages[page - 1] : 0);
}

// own_gauge_at_least_200(task) -> 1 when the own record's +0x06 is 200 or more (signed).
ZEPHR_FUNC void func_80236320_5E7180(uint8_t* rdram, zephr_context* ctx) {
    return_s32(ctx, load_s16(rdram, own_record(rdram, command_task_arg(ctx)) + gauge_level) >= 200 ? 1 : 0);
}

// own_stance_bits_set(task) -> 1 when bit 19 or 20 of the own record's status word is set.
ZEPHR_FUNC void func_80236348_5E71A8(uint8_t* rdram, zephr_context* ctx) {
    return_s32(ctx, stance_bits_set(rdram, own_record(rdram, command_task_arg(ctx))) ? 1 : 0);
}

// own_status_word_negative(task) -> 1 when the own record's state word +0x38 is negative.
ZEPHR_FUNC void func_80236374_5E71D4(uint8_t* rdram, zephr_context* ctx) {
    return_s32(ctx, state_word_negative(rdram, own_record(rdram, command_task_arg(ctx))) ? 1 : 0);
}

// other_stance_bits_set(task) -> as own_stance_bits_set on the other record.
ZEPHR_FUNC void func_8023639C_5E71FC(uint8_t* rdram, zephr_context* ctx) {
    return_s32(ctx, stance_bits_set(rdram, other_record(rdram, command_task_arg(ctx))) ? 1 : 0);
}

// take_menu_once_latch() -> 1 the first time (the latch is then set), 0 until it is cleared.
ZEPHR_FUNC void func_802363D8_5E7238(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t latch = section20_data(g::menu_once_latch);
    if (load_u8(rdram, latch) != 0) {
        return_s32(ctx, 0);
        return;
    }
    store_u8(rdram, latch, 1);
    return_s32(ctx, 1);
}

// reset_resource_load_step(): the fight's resource loading starts again.
ZEPHR_FUNC void func_80236A3C_5E789C(uint8_t* rdram, zephr_context*) {
    store_u8(rdram, section20_data(g::resource_load_step), 0);
}

// overlay20_flag_23264_set() -> 1 when the command screens are ready.
ZEPHR_FUNC void func_80236BA4_5E7A04(uint8_t* rdram, zephr_context* ctx) {
    return_s32(ctx, load_u8(rdram, section20_data(g::overlay20_flag_23264)) != 0 ? 1 : 0);
}

// set_overlay20_flag_23264(value): the flag takes the value's low byte.
ZEPHR_FUNC void func_80236BC8_5E7A28(uint8_t* rdram, zephr_context* ctx) {
    store_u8(rdram, section20_data(g::overlay20_flag_23264), static_cast<uint8_t>(arg_reg(ctx, 0)));
}

// game_state_byte_1a_set() -> 1 when game_state byte +0x1A is non-zero.
ZEPHR_FUNC void func_80236C9C_5E7AFC(uint8_t* rdram, zephr_context* ctx) {
    return_s32(ctx, load_u8(rdram, g::game_state + game_state_flag_1a) != 0 ? 1 : 0);
}

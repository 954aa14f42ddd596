// The two-player screen's small routines: the players' confirmation and quit
// tests, the bank-entry slot setters, the badge model switch and the row
// arrows' colours.
#include "two_player_screen.h"

using namespace velquora::section57::two_player;

namespace {

// A bank's first resource id and entry word `entry` into the u16/u32 pair at
// `slot` of the object's second record.
void set_bank_slot(uint8_t* rdram, zephr_context* ctx, uint32_t slot) {
    const uint32_t obj = arg_u32(ctx, 0);
    const uint16_t bank = static_cast<uint16_t>(arg_u32(ctx, 1));
    const uint16_t entry = static_cast<uint16_t>(arg_u32(ctx, 2));
    const uint32_t bank_record = load_u32(rdram, g::bank_table + 4u * bank);
    const uint32_t record = second_record(rdram, obj);
    store_u16(rdram, record + slot, load_u16(rdram, load_u32(rdram, bank_record)));
    store_u32(rdram, record + slot + 4, load_u32(rdram, load_u32(rdram, bank_record + 4) + 4u * entry));
}

}  // namespace

// exit_flag_set() -> 1 once the quit row was taken.
ZEPHR_FUNC void func_801C5AB0_6A84D0(uint8_t* rdram, zephr_context* ctx) {
    return_s32(ctx, load_u32(rdram, quit_requested) != 0 ? 1 : 0);
}

// other_player_confirmed_same(p) -> 1 when the other player is ready with the same figure.
ZEPHR_FUNC void func_801C5AD4_6A84F4(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t p = arg_u32(ctx, 0) & 0xFF;
    const uint32_t o = 1 - p;
    const bool same = load_u16(rdram, figure_id + 2 * p) == load_u16(rdram, figure_id + 2 * o);
    return_s32(ctx, ready_of(rdram, o) == 1 && same ? 1 : 0);
}

// both_players_ready() -> 1 when both ready words hold 1.
ZEPHR_FUNC void func_801C5B38_6A8558(uint8_t* rdram, zephr_context* ctx) {
    return_s32(ctx, ready_of(rdram, 0) == 1 && ready_of(rdram, 1) == 1 ? 1 : 0);
}

// set_object_bank_slot_18(object, bank, entry)
ZEPHR_FUNC void func_801C5B70_6A8590(uint8_t* rdram, zephr_context* ctx) { set_bank_slot(rdram, ctx, 0x18); }

// set_object_bank_slot_20(object, bank, entry)
ZEPHR_FUNC void func_801C5BC4_6A85E4(uint8_t* rdram, zephr_context* ctx) { set_bank_slot(rdram, ctx, 0x20); }

// set_player_panel_model(panel task, k): the badge shows model entry 6 + k.
ZEPHR_FUNC void func_801C5D64_6A8784(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t t = arg_u32(ctx, 0);
    const uint32_t k = arg_u32(ctx, 1) & 0xFF;
    GuestFrame frame(ctx, frame_size);
    const uint32_t p = player_of(rdram, t);
    call_guest(rdram, ctx, s11::set_indexed_object_model_address, t, panel_bank, k + 6,
               uint32_t{load_u8(rdram, panel_badge_index + p)}, 0u);
}

// color_player_cursor_rows(panel task): the arrow pair of the current row lit, the other unlit.
ZEPHR_FUNC void func_801C5DAC_6A87CC(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t t = arg_u32(ctx, 0);
    GuestFrame frame(ctx, frame_size);
    const uint32_t p = player_of(rdram, t);
    const int8_t row = row_of(rdram, p);
    uint32_t obj = load_u32(rdram, panel_arrows + 4 * p);
    for (int i = 0; i < 4; ++i) {
        if (row == 1 + i / 2) {
            colour1(rdram, ctx, obj, 255, 207, 207, 255);
            colour2(rdram, ctx, obj, 255, 32, 32, 255);
        } else {
            colour1(rdram, ctx, obj, 96, 48, 48, 255);
            colour2(rdram, ctx, obj, 64, 0, 0, 255);
        }
        obj = next_object(rdram, obj);
    }
}

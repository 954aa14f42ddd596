// The command menu's eight panels: each sets its row count (and, for the
// technique pages, the table it shows), copies its tag list to the stack and
// builds the panel on the side the slide state names.
#include "command_hud.h"
#include "velquora/section_156.h"

using namespace velquora::section20::hud;

namespace {

namespace s20 = velquora::section_20;
namespace s156 = velquora::section_156;
using velquora::section20::rules::overlay_function;

constexpr uint32_t list_frame = 0x28, list_offset = 0x20;
constexpr uint8_t layout_pair = 1, layout_tagged = 0, layout_table = 2;

int32_t task_test(uint8_t* rdram, zephr_context* ctx, uint32_t address, uint32_t t) {
    GuestFrame frame(ctx, 0x18);
    return call_guest(rdram, ctx, overlay_function(address), t);
}

void build(uint8_t* rdram, zephr_context* ctx, uint32_t t, uint32_t objects, uint32_t tags, uint32_t bar_index,
           uint8_t layout) {
    GuestFrame frame(ctx, 0x18);
    call_guest(rdram, ctx, overlay_function(s20::build_command_panel_address), t, objects, tags, bar_index,
               uint32_t{layout});
}

// The tag list copied into this frame; rows from `first` of it.
void build_tagged(uint8_t* rdram, zephr_context* ctx, uint32_t list, uint32_t length, uint32_t first, int8_t rows,
                  uint8_t layout) {
    const uint32_t t = arg_u32(ctx, 0), objects = arg_u32(ctx, 1);
    GuestFrame frame(ctx, list_frame);
    const uint32_t copy = static_cast<uint32_t>(frame.at(list_offset));
    for (uint32_t i = 0; i < length; ++i) store_u8(rdram, copy + i, load_u8(rdram, section20_data(list) + i));
    store_u8(rdram, t + task::new_rows, static_cast<uint8_t>(rows));
    build(rdram, ctx, t, objects, copy + first, 0, layout);
}

void build_technique_page(uint8_t* rdram, zephr_context* ctx, uint8_t kind, uint32_t table_datum) {
    const uint32_t t = arg_u32(ctx, 0), objects = arg_u32(ctx, 1);
    const uint32_t table = velquora::relocated_address(156, s156::link_address, table_datum);
    store_u8(rdram, t + task::chosen_entry, kind);
    store_u32(rdram, t + task::technique_table, table);
    store_u8(rdram, t + task::item_count, load_u8(rdram, table));
    store_u8(rdram, t + task::new_rows, static_cast<uint8_t>(task_test(rdram, ctx, s20::items_on_page_address, t)));
    build(rdram, ctx, t, objects, 0, 1, layout_table);
}

}  // namespace

// build_main_choice_panel(task, objects): the two options side by side.
ZEPHR_FUNC void func_80236408_5E7268(uint8_t* rdram, zephr_context* ctx) {
    build_tagged(rdram, ctx, g::main_choice_tags, 2, 0, 2, layout_pair);
}

// build_left_choice_panel(task, objects): two rows.
ZEPHR_FUNC void func_8023644C_5E72AC(uint8_t* rdram, zephr_context* ctx) {
    build_tagged(rdram, ctx, g::left_choice_tags, 2, 0, 2, layout_tagged);
}

// build_fourth_panel(task, objects): three rows when the fourth count byte is 2 or more, else two.
ZEPHR_FUNC void func_8023648C_5E72EC(uint8_t* rdram, zephr_context* ctx) {
    const int8_t rows = load_u8(rdram, section20_data(g::menu_fourth_count_byte)) >= 2 ? 3 : 2;
    build_tagged(rdram, ctx, g::fourth_panel_tags, 3, 0, rows, layout_tagged);
}

// build_right_choice_panel(task, objects): the last row alone while the own
// state word is negative, the last two against a stance, else two or three
// from the first by the own gauge.
ZEPHR_FUNC void func_802364E8_5E7348(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t t = arg_u32(ctx, 0);
    uint32_t first = 0;
    int8_t rows = 2;
    if (task_test(rdram, ctx, s20::own_status_word_negative_address, t) != 0) {
        first = 4;
        rows = 1;
    } else if (task_test(rdram, ctx, s20::other_stance_bits_set_address, t) != 0) {
        first = 3;
        rows = 2;
    } else if (task_test(rdram, ctx, s20::own_gauge_at_least_200_address, t) != 0) {
        rows = 3;
    }
    build_tagged(rdram, ctx, g::right_choice_tags, 5, first, rows, layout_tagged);
}

// build_technique_page_a/b/c(task, objects): page +0xA1 of the kind 2, 3 or 4 table.
ZEPHR_FUNC void func_802365E0_5E7440(uint8_t* rdram, zephr_context* ctx) {
    build_technique_page(rdram, ctx, 2, g::technique_table_kind_2);
}
ZEPHR_FUNC void func_80236640_5E74A0(uint8_t* rdram, zephr_context* ctx) {
    build_technique_page(rdram, ctx, 3, g::technique_table_kind_3);
}
ZEPHR_FUNC void func_802366A0_5E7500(uint8_t* rdram, zephr_context* ctx) {
    build_technique_page(rdram, ctx, 4, g::technique_table_kind_4);
}

// build_third_panel(task, objects): two rows, no labels.
ZEPHR_FUNC void func_80236700_5E7560(uint8_t* rdram, zephr_context* ctx) {
    store_u8(rdram, arg_u32(ctx, 0) + task::page, 0);
    build_tagged(rdram, ctx, g::third_panel_tags, 2, 0, 2, layout_tagged);
}

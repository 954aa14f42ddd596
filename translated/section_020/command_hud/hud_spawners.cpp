// The command panels' screen elements (bank 544): the wide bars in two
// variants, the tags laid over them, the invisible row markers of a list
// panel with its rows in command_menu_items, and the centring of the two
// side icons. Positions are offsets from the panel's reference point
// (screen x 160, y 130); a new element is the object array's entry at the
// task's object count before the spawn.
#include "command_hud.h"
#include "velquora/section_006.h"
#include "velquora/section_011.h"
#include "velquora/section_156.h"

using namespace velquora::section20::hud;

namespace {

namespace s6 = velquora::section_6;
namespace s11 = velquora::section_11;
namespace s20 = velquora::section_20;
namespace s156 = velquora::section_156;
using velquora::section20::rules::overlay_function;

constexpr uint32_t hud_bank = 544, opaque = 255;
constexpr uint32_t element_height = 16, top_offset = 122;
constexpr uint32_t marker_entry = 3, marker_flags = 38, marker_size = 16;
constexpr uint32_t tag_flags = 38, tag_width = 104, tag_left = 108;
constexpr uint32_t object_kind = 0x30, object_visible = 0x22;
constexpr uint32_t kind_left = 0x00, kind_width = 0x04;
constexpr int32_t screen_centre_x = 160, off_screen_step = 280, row_pitch = 18, row_base_y = 133;

struct BarVariant { uint32_t flags, left, width, entry; };
constexpr BarVariant wide_bar{230, 32, 256, 2}, narrow_bar{102, 96, 128, 1};

// The frame of a spawner: its scratch counter byte, cleared, and the words
// it passes on the stack.
constexpr uint32_t spawner_frame = 0x48, scratch_offset = 0x40;

uint32_t array_entry(const uint8_t* rdram, uint32_t objects, uint32_t index) { return load_u32(rdram, objects + 4 * index); }
uint32_t object_count(uint8_t* rdram, zephr_context* ctx, uint32_t task) {
    GuestFrame frame(ctx, 0x18);
    return static_cast<uint32_t>(call_guest(rdram, ctx, s6::collect_task_objects, task));
}

struct Element { uint32_t flags, left, top, width, height, entry; };

// Spawns one element and returns the object array's new entry (0 when the pool had none).
uint32_t spawn_element(uint8_t* rdram, zephr_context* ctx, uint32_t task, uint32_t objects, const Element& e) {
    GuestFrame frame(ctx, spawner_frame);
    const uint32_t scratch = static_cast<uint32_t>(frame.at(scratch_offset));
    store_u8(rdram, scratch, 0);
    const uint32_t index = object_count(rdram, ctx, task);
    const int32_t failed = call_guest(rdram, ctx, s11::spawn_bank_object, task, scratch, e.flags, e.left, e.top,
                                      e.width, e.height, 0u, 0u, opaque, hud_bank, e.entry);
    // With no object made, entry `index` is not the element: the caller's
    // writes to it are skipped.
    return failed == 0 ? array_entry(rdram, objects, index) : 0;
}

uint32_t s16_word(int32_t value) { return static_cast<uint32_t>(static_cast<int16_t>(value)); }
int32_t arg_s16(const uint8_t* rdram, const zephr_context* ctx, int i) {
    return static_cast<int16_t>(arg_word(rdram, ctx, i));
}

uint32_t row_entry(uint32_t i) { return section20_data(g::command_menu_items) + row::size * i; }
int32_t row_x(const uint8_t* rdram, uint32_t t) { return screen_centre_x - task_s8(rdram, t, task::slide) * off_screen_step; }
int32_t row_y(const uint8_t* rdram, uint32_t t, int32_t i) {
    return i * row_pitch - task_s8(rdram, t, task::new_rows) * 9 + row_base_y;
}

// Stores the row's position and spawns its invisible marker.
void place_row(uint8_t* rdram, zephr_context* ctx, uint32_t t, uint32_t objects, int32_t i, uint32_t width) {
    const int32_t x = row_x(rdram, t), y = row_y(rdram, t, i);
    const uint32_t entry = row_entry(static_cast<uint32_t>(i));
    store_u16(rdram, entry + row::x, static_cast<uint16_t>(x));
    store_u16(rdram, entry + row::y, static_cast<uint16_t>(y));
    const uint32_t marker = spawn_element(rdram, ctx, t, objects,
                                          {marker_flags, s16_word(x), s16_word(y), width, marker_size, marker_entry});
    if (!missing(marker)) store_u8(rdram, marker + object_visible, 0);
}

}  // namespace

// spawn_panel_bar(task, objects, variant, x, y, colour 1, colour 2) -> the
// bar, centred on screen x 160 + x, in both palette colours.
ZEPHR_FUNC void func_8023448C_5E52EC(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t t = arg_u32(ctx, 0), objects = arg_u32(ctx, 1);
    // The callers pass variant 1 or 2; any other value draws the wide bar as variant 2 does.
    const BarVariant& v = (arg_u32(ctx, 2) & 0xFF) == 1 ? narrow_bar : wide_bar;
    const int32_t x = arg_s16(rdram, ctx, 3), y = arg_s16(rdram, ctx, 4);
    const uint32_t c1 = arg_word(rdram, ctx, 5) & 0xFF, c2 = arg_word(rdram, ctx, 6) & 0xFF;
    const uint32_t bar = spawn_element(
        rdram, ctx, t, objects,
        {v.flags, s16_word(x + static_cast<int32_t>(v.left)), s16_word(y + top_offset), v.width, element_height, v.entry});
    if (!missing(bar)) {
        GuestFrame frame(ctx, 0x18);
        call_guest(rdram, ctx, s11::set_object_colors_from_palette, bar, c1, c2);
    }
    return_u32(ctx, bar);
}

// spawn_panel_tag(task, objects, bank entry, x, y, colour) -> the tag over a bar, in one palette colour.
ZEPHR_FUNC void func_802345B0_5E5410(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t t = arg_u32(ctx, 0), objects = arg_u32(ctx, 1), entry = arg_u32(ctx, 2) & 0xFF;
    const int32_t x = arg_s16(rdram, ctx, 3), y = arg_s16(rdram, ctx, 4);
    const uint32_t colour = arg_word(rdram, ctx, 5) & 0xFF;
    const uint32_t tag = spawn_element(
        rdram, ctx, t, objects,
        {tag_flags, s16_word(x + static_cast<int32_t>(tag_left)), s16_word(y + top_offset), tag_width, element_height, entry});
    if (!missing(tag)) {
        GuestFrame frame(ctx, 0x18);
        call_guest(rdram, ctx, s11::set_object_color1_from_palette, tag, colour);
    }
    return_u32(ctx, tag);
}

// centre_side_icons(pair, x1, x2): each icon's left x = offset - width / 2 + 160.
ZEPHR_FUNC void func_802348C8_5E5728(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t pair = arg_u32(ctx, 0);
    const int32_t offsets[2] = {static_cast<int16_t>(arg_u32(ctx, 1)), static_cast<int16_t>(arg_u32(ctx, 2))};
    for (uint32_t i = 0; i < 2; ++i) {
        const uint32_t icon = load_u32(rdram, pair + 4 * i);
        const uint32_t kind = missing(icon) ? 0 : load_u32(rdram, icon + object_kind);
        if (missing(kind)) continue;
        const int32_t width = load_s16(rdram, kind + kind_width);
        store_u16(rdram, kind + kind_left, static_cast<uint16_t>(offsets[i] - width / 2 + screen_centre_x));
    }
}

// spawn_record_rows(task, objects): the rows of the own record's level list,
// two fixed labels then the record's sequences, each with a 16-pixel marker.
ZEPHR_FUNC void func_80234934_5E5794(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t t = arg_u32(ctx, 0), objects = arg_u32(ctx, 1);
    const uint32_t r = own_record(rdram, t);
    {
        GuestFrame frame(ctx, 0x18);
        call_guest(rdram, ctx, overlay_function(s156::set_chain_count_from_gauge_address), r);
    }
    const uint32_t fixed_labels[2] = {section20_data(g::record_row_label_first), section20_data(g::record_row_label_second)};
    for (int32_t i = 0; i < task_s8(rdram, t, task::new_rows); ++i) {
        const uint32_t entry = row_entry(static_cast<uint32_t>(i));
        GuestFrame frame(ctx, 0x18);
        const int32_t enabled = call_guest(rdram, ctx, s11::action_sequence_usable, r, static_cast<uint32_t>(i));
        store_u8(rdram, entry + row::enabled, static_cast<uint8_t>(enabled));
        const uint32_t label = i < 2 ? fixed_labels[i]
                                     : static_cast<uint32_t>(call_guest(rdram, ctx, s11::build_sequence_glyph_text,
                                                                        static_cast<uint32_t>(i - 2), r));
        store_u32(rdram, entry + row::label, label);
        place_row(rdram, ctx, t, objects, i, marker_size);
    }
}

// spawn_table_rows(task, objects): the rows of page +0xA1 of the technique
// table, each marker as wide as its label (8 pixels per two bytes).
ZEPHR_FUNC void func_80234AFC_5E595C(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t t = arg_u32(ctx, 0), objects = arg_u32(ctx, 1);
    const uint32_t table = load_u32(rdram, t + task::technique_table);
    for (int32_t i = 0; i < task_s8(rdram, t, task::new_rows); ++i) {
        const uint32_t k = static_cast<uint32_t>(task_s8(rdram, t, task::page) * 5 + i - 5) & 0xFF;
        const uint32_t item = table + 4 + k * 8;
        const uint32_t label = load_u32(rdram, load_u32(rdram, load_u32(rdram, item + 4)));
        const uint32_t entry = row_entry(static_cast<uint32_t>(i));
        store_u32(rdram, entry + row::label, label);
        store_u8(rdram, entry + row::enabled, load_u8(rdram, item));
        int32_t length;
        {
            GuestFrame frame(ctx, 0x18);
            length = call_guest(rdram, ctx, overlay_function(s20::string_length_address), label);
        }
        const uint32_t half = static_cast<uint32_t>(length / 2) & 0xFF;
        place_row(rdram, ctx, t, objects, i, half * 8);
    }
}

// Combatant action sequences: a short list of action numbers a fighter runs
// one after the other, set up in its combatant record from the basic tables
// (by its power gauge) or from its side's tables (with the name id of a
// matching named sequence), tested for use, advanced, ended early, scored
// link by link, and shown as a string of glyphs.
#include "velquora/game_globals.h"
#include "velquora/guest.h"
#include "velquora/section_011/combatant_records.h"
#include "velquora/section_011.h"

using namespace velquora::guest;

namespace {

namespace s11 = velquora::section_11;
namespace fighter = velquora::section11::combatant;
namespace action = velquora::section11::action_record;
namespace table = velquora::section11::sequence_table;

constexpr uint32_t first_side_sequence = 2;  // sequence numbers from 2 on use the side tables
constexpr uint32_t shortest_basic = 2, longest_basic = 5;
constexpr int32_t points_per_step = 100;
constexpr int16_t full_gauge = 500;
constexpr uint32_t lock_count = 4;
constexpr uint8_t linking_class_a = 9, linking_class_b = 10;
constexpr int32_t link_bonus_step = 5;

uint32_t side_table_of(uint32_t record) { return record == fighter::side_a ? table::side_a : table::side_b; }
uint32_t side_sequence(uint32_t record, uint32_t number) { return side_table_of(record) + table::side_size * number; }

// Basic record n of length k: {count, entry[k], spare}.
uint32_t basic_table_of_length(uint32_t k) {
    switch (k) {
        case 2: return table::basic_2;
        case 3: return table::basic_3;
        case 4: return table::basic_4;
        default: return table::basic_5;
    }
}
uint32_t basic_sequence(uint32_t k, uint32_t n) { return basic_table_of_length(k) + (k + 2) * n; }

// The basic length a gauge sets up: exactly 500 the longest, else by its hundreds (0 below 200).
uint32_t setup_length(int16_t gauge) {
    if (gauge == full_gauge) return 5;
    if (gauge >= 400) return 4;
    if (gauge >= 300) return 3;
    if (gauge >= 200) return 2;
    return 0;
}

void make_current(uint8_t* rdram, uint32_t record, uint8_t number) {
    store_u8(rdram, record + fighter::current_action, number);
    store_u32(rdram, record + fighter::action_record, action::address(number));
}

uint8_t category_of(const uint8_t* rdram, uint8_t number) { return load_u8(rdram, action::address(number) + action::category); }
uint8_t family_of(const uint8_t* rdram, uint8_t number) { return load_u8(rdram, action::address(number) + action::family); }

}  // namespace

// get_setting_halfword() -> the halfword of the segment's data
ZEPHR_FUNC void func_8013C8E0_51BFF0(uint8_t* rdram, zephr_context* ctx) {
    return_u32(ctx, load_u16(rdram, velquora::globals::setting_halfword));
}

// action_sequence_usable(record, sequence) -> 1 when no entry is of the first locked category
// and, for a side sequence, the gauge covers its length
ZEPHR_FUNC void func_8013C8F0_51C000(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t record = arg_u32(ctx, 0), n = arg_u32(ctx, 1) & 0xFF;
    const int16_t gauge = load_s16(rdram, record + fighter::gauge);
    int32_t count = 0;
    uint32_t list = 0;
    if (n < first_side_sequence) {
        count = gauge / points_per_step;
        // The basic tables hold lengths 2..5 only: any other gauge is not usable (nothing read past them).
        if (count < static_cast<int32_t>(shortest_basic) || count > static_cast<int32_t>(longest_basic)) return return_s32(ctx, 0);
        list = basic_sequence(static_cast<uint32_t>(count), n) + table::basic_entries;
    } else {
        const uint32_t s = side_sequence(record, n - first_side_sequence);
        count = load_u8(rdram, s + table::side_count);
        list = s + table::side_entries;
    }
    for (uint32_t c = 0; c < lock_count; ++c) {
        if (load_s16(rdram, record + fighter::category_locks + 2 * c) >= 0) continue;
        for (int32_t i = 0; i < count; ++i)
            if (category_of(rdram, load_u8(rdram, list + static_cast<uint32_t>(i))) == c) return return_s32(ctx, 0);
        break;  // only the first locked category counts
    }
    if (n < first_side_sequence) return return_s32(ctx, 1);
    return_s32(ctx, gauge >= count * points_per_step ? 1 : 0);
}

// find_named_sequence(record, last index, side sequence) -> the id of the named sequence with the
// same five entries, 0 for none or for fewer than five entries
ZEPHR_FUNC void func_8013CC10_51C320(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t record = arg_u32(ctx, 0), last = arg_u32(ctx, 1) & 0xFF, m = arg_u32(ctx, 2) & 0xFF;
    if (last < table::named_length - 1) return return_s32(ctx, 0);
    const uint32_t list = side_sequence(record, m) + table::side_entries;
    for (uint32_t i = 0; i < table::named_count; ++i) {
        const uint32_t named = table::named + table::named_size * i;
        bool same = true;
        for (uint32_t e = 0; e < table::named_length && same; ++e)
            same = load_u8(rdram, named + table::named_entries + e) == load_u8(rdram, list + e);
        if (same) return return_u32(ctx, load_u8(rdram, named + table::named_id));
    }
    return_s32(ctx, 0);
}

// setup_action_sequence(record, sequence, repeat) -> 1: the entries, their last index and the
// current action; in repeat mode the current action alone, with the gauge's class
ZEPHR_FUNC void func_8013CD04_51C414(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t record = arg_u32(ctx, 0), n = arg_u32(ctx, 1) & 0xFF;
    const uint8_t repeat = static_cast<uint8_t>(arg_u32(ctx, 2));
    const int16_t gauge = load_s16(rdram, record + fighter::gauge);
    store_u8(rdram, record + fighter::position, 0);
    store_u8(rdram, record + fighter::repeat, repeat);
    if (repeat != 0) {
        const uint32_t length = setup_length(gauge);
        store_u8(rdram, record + fighter::last_index, static_cast<uint8_t>(length == 0 ? 0 : length - 1));
        store_u32(rdram, record + fighter::entry_pointer, record + fighter::entries);
        const uint8_t current = load_u8(rdram, record + fighter::current_action);
        store_u8(rdram, record + fighter::entries, current);
        store_u32(rdram, record + fighter::action_record, action::address(current));
        return return_s32(ctx, 1);
    }
    if (n >= first_side_sequence) {
        const uint32_t s = side_sequence(record, n - first_side_sequence);
        const uint8_t count = load_u8(rdram, s + table::side_count);
        store_u32(rdram, record + fighter::entry_pointer, s + table::side_entries);
        store_u8(rdram, record + fighter::last_index, static_cast<uint8_t>(count - 1));
        copy_guest_bytes(rdram, record + fighter::entries, s + table::side_entries, count);
        const uint32_t id = static_cast<uint32_t>(call_guest(rdram, ctx, s11::find_named_sequence, record,
                                                             uint32_t{static_cast<uint8_t>(count - 1)},
                                                             n - first_side_sequence)) & 0xFF;
        if (id != 0) {
            store_u8(rdram, s + table::side_id, static_cast<uint8_t>(id));
            store_u8(rdram, record + fighter::named_id, static_cast<uint8_t>(id));
            store_u8(rdram, record + fighter::last_index, count);
        }
    } else if (const uint32_t k = setup_length(gauge); k != 0) {
        const uint32_t list = basic_sequence(k, n) + table::basic_entries;
        store_u8(rdram, record + fighter::last_index, static_cast<uint8_t>(k - 1));
        copy_guest_bytes(rdram, record + fighter::entries, list, k);
        store_u32(rdram, record + fighter::entry_pointer, list);
    }
    // Below 200 points a basic sequence keeps the entry of an earlier set-up; with none ever set
    // there is no current entry to take.
    const uint32_t entry = load_u32(rdram, record + fighter::entry_pointer);
    if (!missing(entry)) make_current(rdram, record, load_u8(rdram, entry));
    return_s32(ctx, 1);
}

// advance_action_sequence(record): the next entry becomes current (in repeat mode it takes the
// current action again); callers stop at the last index
ZEPHR_FUNC void func_8013D09C_51C7AC(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t record = arg_u32(ctx, 0);
    store_u8(rdram, record + fighter::position, static_cast<uint8_t>(load_u8(rdram, record + fighter::position) + 1));
    const uint32_t entry = load_u32(rdram, record + fighter::entry_pointer) + 1;
    store_u32(rdram, record + fighter::entry_pointer, entry);
    if (load_u8(rdram, record + fighter::repeat) != 0) {
        const uint8_t current = load_u8(rdram, record + fighter::current_action);
        store_u8(rdram, entry, current);
        store_u32(rdram, record + fighter::action_record, action::address(current));
        return;
    }
    make_current(rdram, record, load_u8(rdram, entry));
}

// end_action_sequence_here(record): the current entry becomes the last
ZEPHR_FUNC void func_8013D134_51C844(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t record = arg_u32(ctx, 0);
    store_u8(rdram, record + fighter::last_index, load_u8(rdram, record + fighter::position));
}

// sequence_glyph_text(entry) -> the text whose first byte shows the entry
ZEPHR_FUNC void func_8013D140_51C850(uint8_t*, zephr_context* ctx) {
    return_u32(ctx, (arg_u32(ctx, 0) & 0xFF) < table::first_high_glyph ? table::glyph_low : table::glyph_high);
}

// build_sequence_glyph_text(side sequence, record) -> the buffer's text: one glyph per entry, then a 0.
// The command HUD and the action list hand the sequence number first and print the text the
// routine returns, so it takes (a0 number, a1 record) and answers the buffer 0x801BEB20 + 6 x number.
ZEPHR_FUNC void func_8013D16C_51C87C(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t m = arg_u32(ctx, 0) & 0xFF, record = arg_u32(ctx, 1);
    const uint32_t s = side_sequence(record, m);
    const uint32_t out = table::glyph_buffer + table::glyph_stride * m;
    const uint32_t count = load_u8(rdram, s + table::side_count);
    for (uint32_t i = 0; i < count; ++i) {
        const uint32_t text = static_cast<uint32_t>(
            call_guest(rdram, ctx, s11::sequence_glyph_text, uint32_t{load_u8(rdram, s + table::side_entries + i)}));
        store_u8(rdram, out + i, load_u8(rdram, text));
    }
    store_u8(rdram, out + count, 0);
    return_u32(ctx, out);
}

// get_sequence_entry_word(length, sequence, index) -> the action word of the entry, 0 out of range
ZEPHR_FUNC void func_8013D268_51C978(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t k = arg_u32(ctx, 0) & 0xFF, n = arg_u32(ctx, 1) & 0xFF, i = arg_u32(ctx, 2) & 0xFF;
    if (k < shortest_basic || k > longest_basic || i >= k) return return_s32(ctx, 0);
    uint32_t entry = 0;
    if (n < first_side_sequence) {
        entry = basic_sequence(k, n) + table::basic_entries + i;
    } else {
        const uint32_t s = table::side_a + table::side_size * (n - first_side_sequence);  // side A's table for both
        if (i >= load_u8(rdram, s + table::side_count)) return return_s32(ctx, 0);
        entry = s + table::side_entries + i;
    }
    return_u32(ctx, load_u32(rdram, table::action_words + 4 * load_u8(rdram, entry)));
}

// sequence_link_bonus(record) -> 5 for the same family and 5 for the same category as the entry
// before, for the linking classes past the first entry; else 0
ZEPHR_FUNC void func_8013D3F8_51CB08(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t record = arg_u32(ctx, 0);
    const uint8_t fighter_class = load_u8(rdram, record + fighter::fighter_class);
    const uint32_t position = load_u8(rdram, record + fighter::position);
    if ((fighter_class != linking_class_a && fighter_class != linking_class_b) || position == 0) return return_s32(ctx, 0);
    const uint8_t previous = load_u8(rdram, record + fighter::entries + position - 1);
    const uint8_t current = load_u8(rdram, record + fighter::entries + position);
    int32_t bonus = 0;
    if (family_of(rdram, previous) == family_of(rdram, current)) bonus += link_bonus_step;
    if (category_of(rdram, previous) == category_of(rdram, current)) bonus += link_bonus_step;
    return_s32(ctx, bonus);
}

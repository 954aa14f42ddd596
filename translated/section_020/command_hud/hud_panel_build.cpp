// build_command_panel: every command panel after the first, in one of four
// layouts (a tagged list, the main choice's pair, a technique page, the
// record's level list), built on screen or 280 pixels to the side the slide
// will bring it in from; the newest panel's bars and tags are recorded by
// their place in the task's object array and the side icons re-centred.
#include "command_hud.h"
#include "velquora/section_006.h"

using namespace velquora::section20::hud;

namespace {

namespace s6 = velquora::section_6;
namespace s20 = velquora::section_20;
using velquora::section20::rules::overlay_function;

// A pair's centres lie at -70 and -70 + 140 = 70, even about the middle; listed rows are 18 pixels
// apart.
constexpr int32_t off_screen_step = -280, pair_spacing = 140, pair_left = -70, row_pitch = 18;

// Collects the task's objects and returns how many there are, which is also the array index the
// next spawned object is expected to take.
uint32_t object_count(uint8_t* rdram, zephr_context* ctx, uint32_t task) {
    GuestFrame frame(ctx, 0x18);
    return static_cast<uint32_t>(call_guest(rdram, ctx, s6::collect_task_objects, task));
}
uint32_t word(int32_t value) { return static_cast<uint32_t>(value); }

// Binds the task and its object array to the guest calls, so the layout branches below pass only
// what differs. Negative positions go through word() and keep their bits.
struct Panel {
    uint8_t* rdram;
    zephr_context* ctx;
    uint32_t task, objects;

    // The array holds 4-byte guest pointers.
    uint32_t entry(uint32_t index) const { return load_u32(rdram, objects + 4 * index); }
    void bar(uint32_t variant, int32_t x, int32_t y, uint32_t c1, uint32_t c2) const {
        GuestFrame frame(ctx, 0x20);
        call_guest(rdram, ctx, overlay_function(s20::spawn_panel_bar_address), task, objects, variant, word(x), word(y),
                   c1, c2);
    }
    void tag(uint32_t bank_entry, int32_t x, int32_t y, uint32_t colour) const {
        GuestFrame frame(ctx, 0x20);
        call_guest(rdram, ctx, overlay_function(s20::spawn_panel_tag_address), task, objects, bank_entry, word(x),
                   word(y), colour);
    }
    void call(uint32_t address, uint32_t a1) const {
        GuestFrame frame(ctx, 0x18);
        call_guest(rdram, ctx, overlay_function(address), task, a1);
    }
};

}  // namespace

// build_command_panel(task, objects, tag list, variant index, layout).
ZEPHR_FUNC void func_80234ED4_5E5D34(uint8_t* rdram, zephr_context* ctx) {
    const Panel p{rdram, ctx, arg_u32(ctx, 0), arg_u32(ctx, 1)};
    const uint32_t tags = arg_u32(ctx, 2);
    const uint32_t variant_index = arg_u32(ctx, 3) & 0xFF;
    const uint8_t layout = static_cast<uint8_t>(arg_word(rdram, ctx, 4));
    {
        GuestFrame frame(ctx, 0x18);
        call_guest(rdram, ctx, overlay_function(s20::reset_hud_item_flags_address));
    }
    // Must be counted before any bar is spawned: the recorded bar and tag places at the end are
    // both measured from it.
    const uint32_t first = object_count(rdram, ctx, p.task);
    // Slide 0 builds on screen, 1 builds at x = -280 and -1 at x = 280.
    const int32_t x = task_s8(rdram, p.task, task::slide) * off_screen_step;
    const int32_t rows = task_s8(rdram, p.task, task::new_rows);
    // Centres the rows on y = 0: three rows start at 9 - 27 = -18 and lie at -18, 0 and 18; two
    // lie at -9 and 9.
    const int32_t y0 = 9 - rows * 9;
    const uint32_t variant = load_u8(rdram, section20_data(g::panel_bar_variants) + variant_index);
    // For layouts 0 and 1 only. The technique pages pass 0 as the tag list, so it must not be read
    // in their branch.
    auto tag_of = [&](int32_t j) { return uint32_t{load_u8(rdram, tags + static_cast<uint32_t>(j))}; };
    if (layout == 1) {
        const int32_t x1 = x + pair_left;
        // Taken before the loop, so that it names the first new bar when the dimming call needs
        // it; the tags get their own count in the same way.
        const uint32_t bars = object_count(rdram, ctx, p.task);
        for (int32_t j = 0; j < rows; ++j) p.bar(variant, x1 + j * pair_spacing, 0, 1, 7);
        p.call(s20::dim_main_choice_bars_address, p.entry(bars));
        const uint32_t first_tag = object_count(rdram, ctx, p.task);
        for (int32_t j = 0; j < rows; ++j) p.tag(tag_of(j), x1 + j * pair_spacing, 0, 1);
        p.call(s20::dim_main_choice_tags_address, p.entry(first_tag));
    } else if (layout == 2 || layout == 3) {
        const uint32_t bars = object_count(rdram, ctx, p.task);
        // The bars are spawned first and in one run, which keeps them at consecutive places from
        // the count above; the row contents follow them.
        for (int32_t j = 0; j < rows; ++j) p.bar(variant, x, y0 + j * row_pitch, 8, 9);
        p.call(layout == 3 ? s20::spawn_record_rows_address : s20::spawn_table_rows_address, p.objects);
        p.call(s20::dim_disabled_rows_address, p.entry(bars));
    } else if (layout == 0) {
        // All bars come before all tags rather than row by row, because the places recorded below
        // assume that grouping.
        for (int32_t j = 0; j < rows; ++j) p.bar(variant, x, y0 + j * row_pitch, 8, 9);
        for (int32_t j = 0; j < rows; ++j) p.tag(tag_of(j), x, y0 + j * row_pitch, 2);
    }
    // These are addresses of array slots, not object pointers. With first = 12 and three rows, the
    // bars are slots 12 to 14 and the tags start at slot 15, so one bar must take exactly one
    // slot.
    store_u32(rdram, section20_data(g::new_panel_bars), p.objects + 4 * first);
    store_u32(rdram, section20_data(g::new_panel_tags), p.objects + 4 * (first + static_cast<uint32_t>(rows)));
    // Offsets for the plain list; the pair draws the icons in to the gap between its bars and the
    // wide pages push them out.
    int32_t left_icon = -80, right_icon = 80;
    if (layout == 1) {
        left_icon = -11;
        right_icon = 12;
    } else if (layout == 2 || layout == 3) {
        left_icon = -120;
        right_icon = 120;
    }
    GuestFrame frame(ctx, 0x18);
    call_guest(rdram, ctx, overlay_function(s20::centre_side_icons_address), p.objects, word(left_icon), word(right_icon));
}

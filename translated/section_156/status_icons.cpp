// The status icons of a combatant: a row of six icons that its display task
// colours every frame by the record's six conditions, two timers and a flag,
// pulsing the active ones; hidden while the fight layer asks, faded out over
// nine frames and removed when nothing is left to show. And the two entries
// through which the combat overlay hides and shows both rows.
#include <cmath>

#include "combat_moves.h"
#include "screen_objects.h"
#include "velquora/section_156/fight_records.h"

using namespace velquora::section156;

namespace {

namespace s156 = velquora::section_156;

// Display task fields.
constexpr uint32_t shown_record = 0x94, fade_counter = 0xB0;  // u32, s16
constexpr uint32_t parent_sides = 0x9B;                      // u8 of the parent: bit 1 record A, bit 2 record B
// Record fields.
constexpr uint32_t conditions = 0x2B8;  // s16 x 6, negative: active
constexpr uint32_t timer_1 = 0x9E, timer_2 = 0xA0, flag_byte = 0xA6, hide_byte = 0x2D0;
constexpr uint8_t timer_2_flag = 0x20, hide_bit = 0x10;
// game_state: the running counter that drives the pulse.
constexpr uint32_t frame_counter = 0x30;
// An icon object's visibility byte; its kind record's colour A.
constexpr uint32_t object_visible = 0x22, colour_red = 0x08, colour_alpha = 0x0B;
constexpr uint32_t icons = 6;
constexpr uint32_t icon_setup_state = 0x8037C554;  // builds the row again
constexpr int16_t fade_steps = 8;

uint32_t record_a() { return g::game_state + rec::current; }
uint32_t record_b() { return g::game_state + rec::other; }
uint8_t side_bit(uint32_t record) { return record == record_a() ? 1 : 2; }

// How many icons the task owns (at most six): a spawn that found no object
// leaves fewer, and the array entries past them belong to no icon.
uint32_t owned_icons(const uint8_t* rdram, uint32_t task) {
    uint32_t n = 0;
    for (uint32_t o = load_u32(rdram, task + task_objects); !missing(o) && n < icons; o = load_u32(rdram, o + object_task_next)) ++n;
    return n;
}
uint32_t icon(const uint8_t* rdram, uint32_t i) { return load_u32(rdram, g::task_object_array + 4 * i); }
uint32_t icon_kind(const uint8_t* rdram, uint32_t i) { return load_u32(rdram, icon(rdram, i) + sprite_record); }
void set_visible(uint8_t* rdram, uint32_t n, uint8_t v) {
    for (uint32_t i = 0; i < n; ++i) store_u8(rdram, icon(rdram, i) + object_visible, v);
}
bool record_b_knocked_out(const uint8_t* rdram, uint32_t record) {
    return record == record_b() && status_field(rdram, record, bits::down_shift, bits::down_mask) == 3;
}
bool nothing_to_show(const uint8_t* rdram, uint32_t r) {
    for (uint32_t i = 0; i < icons; ++i)
        if (load_s16(rdram, r + conditions + 2 * i) < 0) return false;
    return load_u16(rdram, r + timer_1) == 0 && load_u16(rdram, r + timer_2) == 0 && (load_u8(rdram, r + flag_byte) & timer_2_flag) == 0 &&
           status_field(rdram, r, bits::stance_shift, bits::stance_mask) == 0;
}
uint8_t nearest(float v) { return static_cast<uint8_t>(static_cast<int32_t>(std::nearbyint(v))); }
uint8_t cut(float v) { return static_cast<uint8_t>(zephr::trunc_to_s32(static_cast<double>(v))); }

void colour_icons(uint8_t* rdram, zephr_context* ctx, uint32_t r, uint32_t n) {
    float s = 0.0f;
    {
        GuestFrame frame(ctx, 0x18);
        const int32_t angle = load_u16(rdram, g::game_state + frame_counter) * 128;
        s = std::fabs(call_guest_f32(rdram, ctx, s6::sin_13bit, angle));
    }
    const bool t1 = load_u16(rdram, r + timer_1) != 0;
    const bool t2 = load_u16(rdram, r + timer_2) != 0 || (load_u8(rdram, r + flag_byte) & timer_2_flag) != 0;
    for (uint32_t i = 0; i < n; ++i) {
        const uint32_t kind = icon_kind(rdram, i);
        const bool active = load_s16(rdram, r + conditions + 2 * i) < 0;
        Rgba c{255, 255, 255, 0};
        if (!active) c = t1 ? Rgba{128, 0, 255, 0} : t2 ? Rgba{0, 0, 255, 0} : Rgba{255, 255, 255, 0};
        else if (t1) c = {nearest(255.0f - 128.0f * s), 0, nearest(255.0f * s), 0};
        else if (t2) c = {nearest(255.0f - 255.0f * s), 0, nearest(255.0f * s), 0};
        else c = {255, cut(255.0f * s), cut(255.0f * s), 0};
        store_u8(rdram, kind + colour_red, c.r);
        store_u8(rdram, kind + colour_red + 1, c.g);
        store_u8(rdram, kind + colour_red + 2, c.b);
    }
}

}  // namespace

// hide_status_icons_both()
ZEPHR_FUNC void func_8037C50C_82012C(uint8_t* rdram, zephr_context*) {
    for (uint32_t r : {record_a(), record_b()}) store_u8(rdram, r + hide_byte, load_u8(rdram, r + hide_byte) | hide_bit);
}

// show_status_icons_both()
ZEPHR_FUNC void func_8037C530_820150(uint8_t* rdram, zephr_context*) {
    for (uint32_t r : {record_a(), record_b()}) store_u8(rdram, r + hide_byte, load_u8(rdram, r + hide_byte) & static_cast<uint8_t>(~hide_bit));
}

// run_status_icons(display task, object array)
ZEPHR_FUNC void func_8037C778_820398(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t task = arg_u32(ctx, 0);
    const uint32_t r = load_u32(rdram, task + shown_record);
    int32_t shown = 0;
    {
        GuestFrame frame(ctx, 0x18);
        shown = call_guest(rdram, ctx, LOOKUP_FUNC(s20::overlay20_flag_23264_set_address));
    }
    const uint32_t n = owned_icons(rdram, task);
    if ((load_u8(rdram, r + hide_byte) & hide_bit) != 0 || shown == 0) return set_visible(rdram, n, 0);
    set_visible(rdram, n, 1);
    const uint8_t phase = fight_phase_of(rdram);
    const bool phase_keeps = phase == fight_frozen || phase < 10;
    if (!nothing_to_show(rdram, r) && phase_keeps && !record_b_knocked_out(rdram, r)) return colour_icons(rdram, ctx, r, n);
    store_s16(rdram, task + fade_counter, fade_steps);
    GuestFrame frame(ctx, 0x18);
    install(rdram, ctx, task, s156::fade_out_status_icons_address);
}

// fade_out_status_icons(display task): nine alpha steps, then the row goes
ZEPHR_FUNC void func_8037D088_820CA8(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t task = arg_u32(ctx, 0);
    const uint32_t r = load_u32(rdram, task + shown_record);
    const int16_t b = load_s16(rdram, task + fade_counter);
    const uint32_t n = owned_icons(rdram, task);
    if (b >= 0) {
        for (uint32_t i = 0; i < n; ++i) store_u8(rdram, icon_kind(rdram, i) + colour_alpha, static_cast<uint8_t>(255 * b / 8));
        store_s16(rdram, task + fade_counter, static_cast<int16_t>(b - 1));
        return;
    }
    const uint32_t parent = load_u32(rdram, task + task_parent);
    const auto toggle_side = [&] { store_u8(rdram, parent + parent_sides, load_u8(rdram, parent + parent_sides) ^ side_bit(r)); };
    const uint8_t phase = fight_phase_of(rdram);
    GuestFrame frame(ctx, 0x18);
    if ((phase > 9 && phase != fight_frozen) || record_b_knocked_out(rdram, r)) {
        toggle_side();
        call_guest(rdram, ctx, s6::destroy_task, task);
        return;
    }
    for (uint32_t i = n; i-- > 0;) call_guest(rdram, ctx, s6::destroy_object, icon(rdram, i));
    toggle_side();
    install(rdram, ctx, task, icon_setup_state);
}

// part_figure_wait(task, object array): builds the six icons of the figure once
// the record has something to show, then hands over to the display state
ZEPHR_FUNC void func_8037C554_820174(uint8_t* rdram, zephr_context* ctx) {
    constexpr uint32_t icon_kind_byte = 0x99, object_total = 0xAB;
    const uint32_t task = arg_u32(ctx, 0);
    const uint32_t r = load_u32(rdram, task + shown_record);
    if (nothing_to_show(rdram, r)) return;
    const uint32_t parent = load_u32(rdram, task + task_parent);
    store_u8(rdram, parent + parent_sides, load_u8(rdram, parent + parent_sides) | side_bit(r));
    const bool lower_left = fight::mode_without_computer(rdram);
    const int32_t x = r == record_a() ? 220 : lower_left ? 80 : 270;
    const int32_t y = r == record_a() ? 22 : lower_left ? 180 : 190;
    GuestFrame frame(ctx, 0x20);
    const auto made = static_cast<uint32_t>(frame.at(0x1C));
    store_u8(rdram, made, 0);
    for (uint32_t i = 0; i < icons; ++i) {
        // A timer colours every icon; only without one does the part's own state show.
        const uint8_t kind = load_u16(rdram, r + timer_1) != 0                                                          ? 2
                             : load_u16(rdram, r + timer_2) != 0 || (load_u8(rdram, r + flag_byte) & timer_2_flag) != 0 ? 3
                             : load_s16(rdram, r + conditions + 2 * i) < 0                                              ? 1
                                                                                                                        : 0;
        store_u8(rdram, task + icon_kind_byte, kind);
        call_guest(rdram, ctx, s156::spawn_part_icon, task, x, y, i, uint32_t{kind}, made);
    }
    store_u8(rdram, task + object_total, static_cast<uint8_t>(call_guest(rdram, ctx, s6::collect_task_objects, task)));
    install(rdram, ctx, task, s156::run_status_icons_address);
}

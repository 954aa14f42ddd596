// Single indicators of the fight screen for one side, each a small task whose
// sprites are objects 0, 1, ... of its object array: the side marker that
// waits for the stance bits, a 32-frame lifetime, the warning banner that
// pulses while the gauge is below 30, the flash banner's 65 frames, the timer
// icon that fades while a timer runs, and the row panel of command images.
#include <cmath>

#include "combat_moves.h"
#include "screen_objects.h"
#include "velquora/section_156/fight_records.h"

using namespace velquora::section156;

namespace {

namespace s156 = velquora::section_156;

// Task fields.
constexpr uint32_t side = 0xA8, counter = 0xB0;           // u8, s16
constexpr uint32_t marker_x = 0xA4, marker_y = 0xA6;      // s16
constexpr uint32_t timer_record = 0xA4, timer_choice = 0x90;  // u32, u8
constexpr uint32_t row_mask = 0xAC, object_total = 0xAB, rows_made = 0xAD;  // u8
constexpr uint32_t parent_next_row = 0x95, parent_rows_flag = 0xAF;        // u8 of the parent
// Record fields.
constexpr uint32_t timer_1 = 0x9E, timer_2 = 0xA0;
constexpr uint32_t stance_bits_mask = 0x180000;
// Objects and their kind records.
constexpr uint32_t object_visible = 0x22;
constexpr uint32_t colour_a = 0x08, colour_b = 0x0C, alpha = 0x0B;
// States the indicators hand over to.
constexpr uint32_t marker_shown_state = 0x8037AED8, warning_fade_state = 0x8037B530, row_panel_state = 0x8037BEA4;
constexpr int16_t low_gauge = 30;

uint32_t record_of_side(const uint8_t* rdram, uint32_t task) {
    return g::game_state + (load_u8(rdram, task + side) == 0 ? rec::current : rec::other);
}
uint8_t nearest(float v) { return static_cast<uint8_t>(static_cast<int32_t>(std::nearbyint(v))); }
float abs_trig(uint8_t* rdram, zephr_context* ctx, zephr_func_t* f, int32_t angle) {
    GuestFrame frame(ctx, 0x18);
    return std::fabs(call_guest_f32(rdram, ctx, f, angle));
}
void end(uint8_t* rdram, zephr_context* ctx, uint32_t task) {
    GuestFrame frame(ctx, 0x18);
    call_guest(rdram, ctx, s6::destroy_task, task);
}
void next_state(uint8_t* rdram, zephr_context* ctx, uint32_t task, uint32_t handler) {
    GuestFrame frame(ctx, 0x18);
    install(rdram, ctx, task, handler);
}
// Game modes 10 and 11 (no computer side): the second side's indicators stand lower left.
bool lower_left_mode(const uint8_t* rdram) { return fight::mode_without_computer(rdram); }
// The banner's pulse: colour A's two channels from |sin|, colour B's red from |cos|.
void pulse(uint8_t* rdram, zephr_context* ctx, uint32_t kind, uint32_t first_channel, int32_t angle) {
    const uint8_t s = nearest(255.0f * abs_trig(rdram, ctx, s6::sin_13bit, angle + 2048));
    const uint8_t c = nearest(255.0f * abs_trig(rdram, ctx, s6::cos_13bit, angle + 4096));
    store_u8(rdram, kind + colour_a + first_channel, s);
    store_u8(rdram, kind + colour_a + first_channel + 1, s);
    store_u8(rdram, kind + colour_b, c);
}

}  // namespace

// start_side_marker(task, object array): waits for the side's stance bits
ZEPHR_FUNC void func_8037ADF8_81EA18(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t task = arg_u32(ctx, 0);
    if ((load_u32(rdram, record_of_side(rdram, task) + rec::status) & stance_bits_mask) == 0) return;
    const bool first = load_u8(rdram, task + side) == 0;
    const int16_t x = first ? 220 : lower_left_mode(rdram) ? 80 : 270;
    const int16_t y = first ? 14 : lower_left_mode(rdram) ? 172 : 182;
    store_s16(rdram, task + marker_x, x);
    store_s16(rdram, task + marker_y, y);
    GuestFrame frame(ctx, 0x20);
    const auto made = static_cast<uint32_t>(frame.at(0x18));
    store_u8(rdram, made, 0);
    call_guest(rdram, ctx, s156::spawn_side_marker_sprite, task, int32_t{x}, int32_t{y}, uint32_t{0}, made);
    refill_objects(rdram, ctx, task);
    store_s16(rdram, task + counter, 0);
    install(rdram, ctx, task, marker_shown_state);
}

// end_task_after_32_frames(task)
ZEPHR_FUNC void func_8037ACCC_81E8EC(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t task = arg_u32(ctx, 0);
    const int16_t old = load_s16(rdram, task + counter);
    store_s16(rdram, task + counter, static_cast<int16_t>(old + 1));
    if (old > 30) end(rdram, ctx, task);
}

// start_low_gauge_warning(task, object array)
ZEPHR_FUNC void func_8037B188_81EDA8(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t task = arg_u32(ctx, 0);
    const bool first = load_u8(rdram, task + side) == 0;
    GuestFrame frame(ctx, 0x20);
    const auto made = static_cast<uint32_t>(frame.at(0x18));
    store_u8(rdram, made, 0);
    call_guest(rdram, ctx, s156::spawn_warning_sprite, task, int32_t{first ? 160 : 100}, int32_t{first ? 40 : 186}, made);
    refill_objects(rdram, ctx, task);
    const uint32_t banner = owned_kind(rdram, task, 0);
    if (load_s16(rdram, record_of_side(rdram, task) + rec::gauge) >= low_gauge && !missing(banner)) store_u8(rdram, banner + alpha, 0);
    store_s16(rdram, task + counter, 0);
    install(rdram, ctx, task, s156::run_low_gauge_warning_address);
}

// run_low_gauge_warning(task, object array)
ZEPHR_FUNC void func_8037B23C_81EE5C(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t task = arg_u32(ctx, 0);
    const uint32_t banner = owned_object(rdram, task, 0);
    if (missing(banner)) return;  // no banner was made: nothing to show
    if (fight_phase_of(rdram) > 5) return store_u8(rdram, banner + object_visible, 0);
    store_u8(rdram, banner + object_visible, 1);
    const int16_t v = load_s16(rdram, record_of_side(rdram, task) + rec::gauge);
    if (v < low_gauge) {
        const int16_t c = load_s16(rdram, task + counter);
        const uint32_t kind = load_u32(rdram, banner + sprite_record);
        pulse(rdram, ctx, kind, 1, 128 * c);  // green and blue
        store_u8(rdram, kind + alpha, 255);
        store_s16(rdram, task + counter, static_cast<int16_t>(c + 1));
    } else if (v == low_gauge) {
        store_s16(rdram, task + counter, 20);
        next_state(rdram, ctx, task, warning_fade_state);
    }
}

// run_flash_banner(task, object array): 65 frames of pulse, then the task ends
ZEPHR_FUNC void func_8037B72C_81F34C(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t task = arg_u32(ctx, 0);
    const int16_t old = load_s16(rdram, task + counter);
    const auto c = static_cast<int16_t>(old + 1);
    store_s16(rdram, task + counter, c);
    if (old > 64) return end(rdram, ctx, task);
    const uint32_t kind = owned_kind(rdram, task, 0);
    if (!missing(kind)) pulse(rdram, ctx, kind, 1, 256 * c);  // green and blue, a period of 16 frames
}

// run_timer_icon(task, object array)
ZEPHR_FUNC void func_8037BB28_81F748(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t task = arg_u32(ctx, 0);
    const uint32_t r = load_u32(rdram, task + timer_record);
    const uint16_t t = load_u16(rdram, r + (load_u8(rdram, task + timer_choice) != 0 ? timer_2 : timer_1));
    if (t == 0) return end(rdram, ctx, task);
    // Without its icon there is no alpha to fade; the other ends still apply.
    const uint32_t kind = owned_kind(rdram, task, 0);
    if (!missing(kind)) {
        const uint8_t a = load_u8(rdram, kind + alpha);
        if (a == 0) {
            store_u8(rdram, kind + alpha, 255);
            return end(rdram, ctx, task);
        }
        store_u8(rdram, kind + alpha, static_cast<uint8_t>(a - 1));
    }
    const uint8_t phase = fight_phase_of(rdram);
    if (phase != fight_frozen && phase >= 10) return end(rdram, ctx, task);
    int32_t shown = 0;
    {
        GuestFrame frame(ctx, 0x18);
        shown = call_guest(rdram, ctx, LOOKUP_FUNC(s20::overlay20_flag_23264_set_address));
    }
    if (shown == 0) end(rdram, ctx, task);
}

// build_row_panel(task, object array): a frame and an image per row of the mask
ZEPHR_FUNC void func_8037BD64_81F984(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t task = arg_u32(ctx, 0);
    const uint32_t parent = load_u32(rdram, task + task_parent);
    const uint8_t mask = load_u8(rdram, task + row_mask);
    GuestFrame frame(ctx, 0x28);
    const auto made = static_cast<uint32_t>(frame.at(0x20));
    store_u8(rdram, made, 0);
    uint8_t rows = 0;
    for (uint32_t i = 0; i < 6; ++i) {
        if (((mask >> i) & 1) == 0) continue;
        const uint8_t r = load_u8(rdram, parent + parent_next_row);
        const int32_t y = 76 + 24 * r;
        call_guest(rdram, ctx, s156::spawn_row_sprite, task, int32_t{40}, y, uint32_t{32}, uint32_t{6}, made);
        call_guest(rdram, ctx, s156::spawn_row_sprite, task, int32_t{40}, y, uint32_t{32}, i, made);
        store_u8(rdram, parent + parent_next_row, static_cast<uint8_t>(r + 1));
        ++rows;
    }
    const auto n = static_cast<uint8_t>(call_guest(rdram, ctx, s6::collect_task_objects, task));
    store_u8(rdram, task + object_total, n);
    store_u8(rdram, task + rows_made, rows);
    store_u8(rdram, parent + parent_rows_flag, 1);
    store_s16(rdram, task + counter, 60);
    install(rdram, ctx, task, row_panel_state);
}

// status_label_task_start(task, object array): one word label in the middle of
// the screen, then the 32-frame lifetime
ZEPHR_FUNC void func_8037AC58_81E878(uint8_t* rdram, zephr_context* ctx) {
    constexpr uint32_t label_kind = 0x90;
    const uint32_t task = arg_u32(ctx, 0);
    const uint8_t k = load_u8(rdram, task + label_kind);
    GuestFrame frame(ctx, 0x20);
    const auto made = static_cast<uint32_t>(frame.at(0x18));
    store_u8(rdram, made, 0);
    call_guest(rdram, ctx, s156::spawn_status_label_sprite, task, int32_t{k == 0 ? 124 : 136}, int32_t{110}, uint32_t{k}, made);
    store_s16(rdram, task + counter, 0);
    install(rdram, ctx, task, s156::end_task_after_32_frames_address);
}

// status_timer_marker_start(task, object array): the marker over the record the
// side selector points away from
ZEPHR_FUNC void func_8037BA70_81F690(uint8_t* rdram, zephr_context* ctx) {
    constexpr uint32_t side_selector = 0x1030;
    const uint32_t task = arg_u32(ctx, 0);
    const bool first = load_u8(rdram, g::game_state + side_selector) != 0;
    const int32_t x = first ? 214 : lower_left_mode(rdram) ? 70 : 260;
    const int32_t y = first ? 56 : lower_left_mode(rdram) ? 160 : 180;
    store_u32(rdram, task + timer_record, g::game_state + (first ? rec::current : rec::other));
    GuestFrame frame(ctx, 0x20);
    const auto made = static_cast<uint32_t>(frame.at(0x18));
    store_u8(rdram, made, 0);
    call_guest(rdram, ctx, s156::spawn_timer_icon_sprite, task, uint32_t{load_u8(rdram, task + timer_choice)}, x, y, made);
    refill_objects(rdram, ctx, task);
    install(rdram, ctx, task, s156::run_timer_icon_address);
}

// The stance marker while it lives (task, object array): shown with the stance
// bits, moved by a small random step every 16 frames, its alpha falling over
// each 16-frame cycle
ZEPHR_FUNC void func_8037AED8_81EAF8(uint8_t* rdram, zephr_context* ctx) {
    constexpr uint32_t hud_flags = 0x2D0;
    constexpr uint8_t hud_hidden = 0x10;
    const uint32_t task = arg_u32(ctx, 0);
    const uint32_t r = record_of_side(rdram, task);
    const uint32_t s = load_u32(rdram, r + rec::status);
    const int16_t c = load_s16(rdram, task + counter);
    // Without its sprite the marker has nothing to show; it still counts and ends.
    const uint32_t marker = owned_object(rdram, task, 0);
    const uint32_t kind = missing(marker) ? 0 : load_u32(rdram, marker + sprite_record);
    GuestFrame frame(ctx, 0x18);
    if ((s & stance_bits_mask) != 0) {
        if (!missing(marker)) store_u8(rdram, marker + object_visible, 1);
        if (c % 16 == 0) {
            const auto x = static_cast<int16_t>(load_s16(rdram, task + marker_x) + call_guest(rdram, ctx, LOOKUP_FUNC(s20::rng_next_u16_address), uint32_t{8}));
            if (!missing(kind)) store_s16(rdram, kind + 0x00, x);
            const auto y = static_cast<int16_t>(load_s16(rdram, task + marker_y) + call_guest(rdram, ctx, LOOKUP_FUNC(s20::rng_next_u16_address), uint32_t{4}));
            if (!missing(kind)) store_s16(rdram, kind + 0x02, y);
        }
    } else if (!missing(marker)) {
        store_u8(rdram, marker + object_visible, 0);
    }
    if ((load_u8(rdram, r + hud_flags) & hud_hidden) != 0) {
        if (!missing(marker)) store_u8(rdram, marker + object_visible, 0);
    } else if (call_guest(rdram, ctx, LOOKUP_FUNC(s20::overlay20_flag_23264_set_address)) == 0 && !missing(marker)) {
        store_u8(rdram, marker + object_visible, 0);
    }
    if (!missing(kind)) store_u8(rdram, kind + alpha, static_cast<uint8_t>(255 - 17 * (c % 16)));
    store_s16(rdram, task + counter, static_cast<int16_t>(c + 1));
    const uint8_t phase = fight_phase_of(rdram);
    const bool second = r != g::game_state + rec::current;
    if ((phase > 9 && phase != fight_frozen) || (second && status_field(rdram, r, bits::down_shift, bits::down_mask) == bits::down_mask))
        call_guest(rdram, ctx, s6::destroy_task, task);
}

// The gauge warning's fade (task, object array), 20 frames from the counter at 20, then back to the pulse
ZEPHR_FUNC void func_8037B530_81F150(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t task = arg_u32(ctx, 0);
    const int16_t c = load_s16(rdram, task + counter);
    if (c != 0) {
        store_s16(rdram, task + counter, static_cast<int16_t>(c - 1));
        const uint32_t kind = owned_kind(rdram, task, 0);
        if (!missing(kind)) store_u8(rdram, kind + alpha, static_cast<uint8_t>((c - 1) * 255 / 20));
        return;
    }
    store_s16(rdram, task + counter, -1);
    next_state(rdram, ctx, task, s156::run_low_gauge_warning_address);
}

// side_marker_task_start(task, object array): the flash banner of one side; the
// second side has one only in modes 10 and 11
ZEPHR_FUNC void func_8037B680_81F2A0(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t task = arg_u32(ctx, 0);
    const bool second = load_u8(rdram, task + side) != 0;
    if (!lower_left_mode(rdram) && second) return end(rdram, ctx, task);
    GuestFrame frame(ctx, 0x20);
    const auto made = static_cast<uint32_t>(frame.at(0x18));
    store_u8(rdram, made, 0);
    call_guest(rdram, ctx, s156::spawn_flash_banner_sprite, task, int32_t{second ? 139 : 146}, int32_t{second ? 201 : 32}, made);
    refill_objects(rdram, ctx, task);
    store_s16(rdram, task + counter, 0);
    install(rdram, ctx, task, s156::run_flash_banner_address);
}

// The row panel's fade (task, object array): 20 frames as spawned, 40 frames of
// falling alpha, then the parent's row flag is cleared and the task ends
ZEPHR_FUNC void func_8037BEA4_81FAC4(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t task = arg_u32(ctx, 0);
    const int16_t c = load_s16(rdram, task + counter);
    store_s16(rdram, task + counter, static_cast<int16_t>(c - 1));
    int32_t shown = 0;
    if (c > 0) {
        GuestFrame frame(ctx, 0x18);
        shown = call_guest(rdram, ctx, LOOKUP_FUNC(s20::overlay20_flag_23264_set_address));
    }
    if (shown == 0) {
        store_u8(rdram, load_u32(rdram, task + task_parent) + parent_rows_flag, 0);
        return end(rdram, ctx, task);
    }
    if (c - 1 >= 40) return;
    const uint8_t pairs = load_u8(rdram, task + rows_made);
    const auto a = static_cast<uint8_t>(255 * (c - 1) / 40);
    for (uint32_t i = 0; i < pairs; ++i)
        for (uint32_t k : {2 * i + 1, 2 * i}) {
            const uint32_t kind = owned_kind(rdram, task, k);
            if (!missing(kind)) store_u8(rdram, kind + alpha, a);
        }
}

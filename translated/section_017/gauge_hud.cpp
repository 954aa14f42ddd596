// The ring gauge: a ring whose length shows value / maximum, coloured by
// the value, with a pop-up of both numbers while the shown value still moves
// toward the real one; a byte of the overlay enables the display.
#include "encounter_access.h"
#include "velquora/section_006.h"
#include "velquora/section_011.h"
#include "velquora/section_020.h"
#include "zephr/convert.h"

using namespace velquora::guest;

namespace {

namespace g = velquora::globals;
namespace s6 = velquora::section_6;
namespace s11 = velquora::section_11;
namespace s17 = velquora::section_17;
namespace s20 = velquora::section_20;
namespace enc = velquora::section17::encounter;
namespace field = velquora::section17::field;
namespace object = velquora::kernel::game_object;
namespace gs = velquora::section11::game_state;
using velquora::section17::data_address;

// Each of these three bytes is written by spawn_gauge_hud_sprites just before the matching spawn.
// Later code finds the sprite again through the object array at that index.
constexpr uint32_t ring_index = 0x3082;    // game_state u8: index of the ring in the object array
constexpr uint32_t centre_index = 0x3083;  // u8: the centre sprite
constexpr uint32_t third_index = 0x3084;   // u8: the third sprite
constexpr uint32_t combatant_live = 0x1031;      // u8
constexpr uint32_t combatant_maximum = 0x44C;    // s16
constexpr uint32_t combatant_value = 0x44E;      // s16
constexpr uint32_t combatant_shown = 0x492;      // s16
// The offset next to this one, popup_timer, belongs to a different task's record, so the two bytes
// do not share a task.
constexpr uint32_t latch = 0x91;          // u8 of the waiting task
constexpr uint32_t popup_timer = 0x90;    // u8 of the pop-up task
constexpr uint32_t sprite_alpha = 0x0B;   // u8 of a sprite's kind record
constexpr uint32_t sprite_flags = 0x28;   // u16 of the object
constexpr uint32_t gauge_resource = 270;
constexpr uint32_t camera_modes[4] = {0x100, 0x400, 0x800, 0x200};

uint32_t u16_of(const uint8_t* rdram, uint32_t address) { return load_u16(rdram, address); }
float shown(const uint8_t* rdram) { return load_f32(rdram, data_address(g::gauge_shown_value)); }
// The array holds 4-byte guest pointers, so index 5 is read at objects + 20. The entry can be
// missing, and the spawn and pop-up code tests for that before writing through it.
uint32_t array_object(const uint8_t* rdram, uint32_t objects, uint32_t index) { return load_u32(rdram, objects + 4 * index); }

// The angle runs from 0 to 8192 for a full ring. It is cut to 16 bits and sign-extended again, the
// form in which a guest s16 argument travels.
void build_ring(uint8_t* rdram, zephr_context* ctx, int32_t angle) {
    GuestFrame frame(ctx, 0x18);
    call_guest(rdram, ctx, s11::build_arc_gauge_vertices, static_cast<uint32_t>(static_cast<int16_t>(angle)), 0u);
}

// The word at task + 0x24 is the head of the task's object chain, the same chain that
// run_gauge_value_popup walks by hand.
void chain_visible(uint8_t* rdram, zephr_context* ctx, uint32_t task, uint32_t visible) {
    GuestFrame frame(ctx, 0x18);
    call_guest(rdram, ctx, s11::set_object_chain_visible, load_u32(rdram, task + 0x24), visible);
}

// spawn_bank_object(task, &counter, a2, a3, and eight stack words): 0 when spawned.
uint32_t spawn_bank(uint8_t* rdram, zephr_context* ctx, uint32_t task, uint32_t counter, uint32_t x, uint32_t y,
                    uint32_t w4, uint32_t w5, uint32_t w6, uint32_t w7, uint32_t w8, uint32_t w9, uint32_t w10,
                    uint32_t w11) {
    // Twelve argument words take 0x30 bytes, counting the slots of the four register arguments, so
    // the frame has to be larger than the 0x18 used for the shorter calls.
    GuestFrame frame(ctx, 0x38);
    return static_cast<uint32_t>(
        call_guest(rdram, ctx, s11::spawn_bank_object, task, counter, x, y, w4, w5, w6, w7, w8, w9, w10, w11));
}

// Both pop-up numbers share the last argument 25 and differ in x: 85 for the value and 124 for the
// maximum.
void spawn_number(uint8_t* rdram, zephr_context* ctx, uint32_t task, uint32_t objects, uint32_t value, uint32_t x) {
    GuestFrame frame(ctx, 0x18);
    call_guest(rdram, ctx, s11::spawn_number_display, task, objects, value, x, 25u);
}

// The index is the number's first slot in the object array. The pop-up uses 0 for the value and 5
// for the maximum, with the separator in slot 4 between them.
void update_number(uint8_t* rdram, zephr_context* ctx, uint32_t objects, uint32_t index, uint32_t value) {
    GuestFrame frame(ctx, 0x18);
    call_guest(rdram, ctx, s11::update_number_display, objects, index, value);
}

}  // namespace

// set_overlay17_flag_36644(): the ring may show
ZEPHR_FUNC void func_801FBB20_5ACB20(uint8_t* rdram, zephr_context*) {
    // The value has to be exactly 1: wait_gauge_display_enable compares with 1, while
    // update_gauge_hud accepts anything but 0.
    store_u8(rdram, data_address(g::gauge_display_enabled), 1);
}

// clear_overlay17_flag_36644(): the ring is hidden
ZEPHR_FUNC void func_801FBB30_5ACB30(uint8_t* rdram, zephr_context*) {
    // The sprites stay as they are until the next update_gauge_hud call that reaches its
    // visibility test. A latch already set in a waiting task is not taken back.
    store_u8(rdram, data_address(g::gauge_display_enabled), 0);
}

// start_gauge_hud(task): the ring at the current value (not in game modes 10 and 11)
ZEPHR_FUNC void func_801FBB3C_5ACB3C(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t task = arg_u32(ctx, 0);
    // This test comes first so that in those modes the task goes away without touching the enable
    // byte, the pop-up pointer or the shown value.
    if (enc::plain_call(rdram, ctx, s11::is_state_2c_10_or_11) != 0) return field::destroy_task(rdram, ctx, task);
    enc::plain_call(rdram, ctx, s17::set_overlay17_flag_36644);
    // update_gauge_hud creates a pop-up when this word is 0, so a pointer left from an earlier run
    // would block it and receive timer writes.
    store_u32(rdram, data_address(g::gauge_popup_task), 0);
    // Starting the shown value at the real one means there is nothing to ease, so no pop-up opens
    // at the start while the value is within the maximum.
    const float s = static_cast<float>(u16_of(rdram, g::gauge_value));
    store_f32(rdram, data_address(g::gauge_shown_value), s);
    // A maximum of 0 keeps this full ring and skips the division.
    int32_t angle = 8192;
    const uint32_t maximum = u16_of(rdram, g::gauge_maximum);
    // The share of the maximum is scaled to 8192 and truncated: 75 of 100 gives 0.75 * 8192 =
    // 6144.
    if (maximum != 0) angle = zephr::trunc_to_s32(static_cast<double>(s / static_cast<float>(maximum)) * 8192.0);
    build_ring(rdram, ctx, angle);
    enc::set_task_handler_own(rdram, ctx, task, s17::spawn_gauge_hud_sprites_address);
}

// spawn_gauge_hud_sprites(task, objects): the camera modes, the ring and its two sprites
ZEPHR_FUNC void func_801FBC28_5ACC28(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t task = arg_u32(ctx, 0);
    const uint32_t objects = arg_u32(ctx, 1);
    for (uint32_t mode : camera_modes) enc::task_call(rdram, ctx, s11::start_camera_mode_task, mode);
    GuestFrame frame(ctx, 0x20);
    // The counter is a byte on the guest stack, because the spawn calls take its address. The
    // frame therefore has to stay open until the last spawn has returned.
    const uint32_t counter = static_cast<uint32_t>(frame.at(0x18));
    store_u8(rdram, counter, 0);
    // The index is saved before the spawn, since the counter is read again after each call to get
    // the slot of the next sprite.
    store_u8(rdram, gs::address + ring_index, load_u8(rdram, counter));
    const uint32_t r1 = spawn_bank(rdram, ctx, task, counter, 38, 27, 19, 32, 32, 0, 0, 255, 521, 0);
    const uint32_t ring = array_object(rdram, objects, load_u8(rdram, gs::address + ring_index));
    // A failed spawn can leave the slot empty, so the ring is checked before its flags and colour
    // are set; the result itself is judged after all three spawns.
    if (!missing(ring)) {
        store_u16(rdram, ring + sprite_flags, 2048);
        GuestFrame call_frame(ctx, 0x18);
        call_guest(rdram, ctx, s11::set_object_color1_from_palette, ring, 0u);
    }
    store_u8(rdram, gs::address + centre_index, load_u8(rdram, counter));
    uint32_t r2;
    {
        GuestFrame call_frame(ctx, 0x18);
        r2 = static_cast<uint32_t>(call_guest(rdram, ctx, s11::spawn_kind12_sprite, task, 1u, counter, 42.0f, 35.0f, 11u));
    }
    store_u8(rdram, gs::address + third_index, load_u8(rdram, counter));
    const uint32_t r3 = spawn_bank(rdram, ctx, task, counter, 4, 27, 19, 32, 32, 0, 0, 255, 521, 2);
    const uint32_t third = array_object(rdram, objects, load_u8(rdram, gs::address + third_index));
    if (!missing(third)) store_u16(rdram, third + sprite_flags, 256);
    // Each spawn answers 0 on success, so a low byte of 0 in the sum means all three sprites
    // exist. A single 1 among them leads to the clean-up below.
    if (((r1 + r2 + r3) & 0xFF) == 0) return enc::set_task_handler_own(rdram, ctx, task, s17::update_gauge_hud_address);
    field::destroy_task(rdram, ctx, task);
    enc::task_call(rdram, ctx, s11::stop_camera_mode_task, 0x400);
    enc::task_call(rdram, ctx, s11::stop_camera_mode_task, 0x200);
}

// update_gauge_hud(task, objects): the shown value eased by an eighth, the ring, its colour and visibility
ZEPHR_FUNC void func_801FBDF4_5ACDF4(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t task = arg_u32(ctx, 0);
    const uint32_t objects = arg_u32(ctx, 1);
    const uint32_t sprite = array_object(rdram, objects, load_u8(rdram, gs::address + centre_index));
    // The limit is written back to the game's own value, not just to the drawn one: a value of 120
    // with a maximum of 100 becomes 100 for other readers too.
    if (u16_of(rdram, g::gauge_maximum) < u16_of(rdram, g::gauge_value))
        store_u16(rdram, g::gauge_value, static_cast<uint16_t>(u16_of(rdram, g::gauge_maximum)));
    // The answer picks what the ring follows: 0 takes the gauge value and maximum, 1 takes the s16
    // pair of the combatant in the game state. Both share one shown value.
    const uint32_t source = static_cast<uint32_t>(enc::plain_call(rdram, ctx, s11::get_game_state_byte_3a0));
    int32_t angle;
    float s = shown(rdram);
    if (source == 0) {
        const uint32_t value = u16_of(rdram, g::gauge_value);
        // An eighth of the remaining distance is covered per call: from 80 toward 100 the shown
        // value goes to 82.5, then to 84.6875.
        s = s + (static_cast<float>(value) - s) * 0.125f;
        store_f32(rdram, data_address(g::gauge_shown_value), s);
        angle = zephr::trunc_to_s32(static_cast<double>(s / static_cast<float>(u16_of(rdram, g::gauge_maximum))) * 8192.0);
        // The easing alone would creep toward the target, so rounding to the nearest whole number
        // decides when it has arrived: toward 100 from below, 99.5 already counts as 100.
        const int32_t n = zephr::trunc_to_s32(static_cast<double>(s) + 0.5);
        if (n != static_cast<int32_t>(value)) {
            uint32_t popup = load_u32(rdram, data_address(g::gauge_popup_task));
            // The stored pointer limits this to one pop-up at a time; the pop-up clears it when it
            // ends.
            if (popup == 0) {
                GuestFrame frame(ctx, 0x18);
                popup = static_cast<uint32_t>(
                    call_guest(rdram, ctx, s6::create_task, task, data_address(g::gauge_popup_descriptor)));
                store_u32(rdram, data_address(g::gauge_popup_task), popup);
            }
            // The timer is set back to 50 on each call while the numbers differ, so the countdown
            // starts after the value has settled. If creation gave 0, the next such call tries
            // again.
            if (popup != 0) store_u8(rdram, popup + popup_timer, 50);
        }
    } else if (source == 1) {
        // Without a live combatant the ring keeps its last shape, and colour and visibility are
        // left alone as well.
        if (load_u8(rdram, gs::address + combatant_live) == 0) return;
        s = s + (static_cast<float>(load_s16(rdram, gs::address + combatant_value)) - s) * 0.125f;
        store_f32(rdram, data_address(g::gauge_shown_value), s);
        angle = zephr::trunc_to_s32(
            static_cast<double>(s / static_cast<float>(load_s16(rdram, gs::address + combatant_maximum))) * 8192.0);
        // The rounded shown value goes back into the combatant's fields, so it can be read as a
        // whole number outside this task.
        store_s16(rdram, gs::address + combatant_shown,
                  static_cast<int16_t>(zephr::trunc_to_s32(static_cast<double>(s) + 0.5)));
    } else {
        return;  // only 0 and 1 name a source: nothing is drawn this frame
    }
    build_ring(rdram, ctx, angle);
    {
        GuestFrame frame(ctx, 0x18);
        call_guest(rdram, ctx, s11::set_gauge_color_by_value, static_cast<uint32_t>(static_cast<int16_t>(angle)), sprite);
    }
    // This byte remembers that the chain was switched on, so showing is done once per change,
    // while hiding is repeated on each call.
    const uint32_t shown_word = data_address(g::gauge_objects_shown);
    // Both the flag of overlay 20 and the display byte must be set; either one alone hides the
    // ring.
    if (enc::plain_call(rdram, ctx, s20::overlay20_flag_23264_set) == 0 ||
        load_u8(rdram, data_address(g::gauge_display_enabled)) == 0) {
        chain_visible(rdram, ctx, task, 0);
        store_u8(rdram, shown_word, 0);
    } else if (load_u8(rdram, shown_word) == 0) {
        chain_visible(rdram, ctx, task, 1);
        store_u8(rdram, shown_word, 1);
    }
}

// wait_gauge_display_enable(task, objects): once enabled and resource 270 is loaded, the ring
ZEPHR_FUNC void func_801FC0E4_5AD0E4(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t task = arg_u32(ctx, 0);
    // The latch keeps the request alive: if the display byte is cleared while the resource is
    // still loading, the task goes on waiting for the load.
    if (load_u8(rdram, data_address(g::gauge_display_enabled)) == 1) store_u8(rdram, task + latch, 1);
    if (load_u8(rdram, task + latch) == 0) return;
    int32_t loaded;
    {
        GuestFrame frame(ctx, 0x18);
        // The request is repeated on each call until it answers nonzero; the ring stays out of
        // sight until then.
        loaded = call_guest(rdram, ctx, s11::request_resource_load_checked, task, gauge_resource, 0u);
    }
    if (loaded == 0) return;
    chain_visible(rdram, ctx, task, 1);
    enc::set_task_handler_own(rdram, ctx, task, s17::update_gauge_hud_address);
}

// run_gauge_value_popup(task, objects): both numbers while the shown value moves, then a fade
ZEPHR_FUNC void func_801FC160_5AD160(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t task = arg_u32(ctx, 0);
    const uint32_t objects = arg_u32(ctx, 1);
    // An empty object chain marks the first call, so the task needs no separate state byte for its
    // set-up.
    if (load_u32(rdram, task + 0x24) == 0) {
        // The order value, separator, maximum matters, because the code below addresses them by
        // fixed slots 0, 4 and 5.
        spawn_number(rdram, ctx, task, objects, u16_of(rdram, g::gauge_value), 85);
        {
            GuestFrame frame(ctx, 0x40);
            const uint32_t counter = static_cast<uint32_t>(frame.at(0x38));
            store_u8(rdram, counter, 0);
            spawn_bank(rdram, ctx, task, counter, 38, 94, 25, 8, 8, 80, 0, 255, 521, 3);
        }
        spawn_number(rdram, ctx, task, objects, u16_of(rdram, g::gauge_maximum), 124);
        // The chain is collected after the three spawns, so that the loops over task + 0x24 can
        // reach the new objects.
        enc::task_call(rdram, ctx, s6::collect_task_objects, task);
    }
    for (uint32_t o = load_u32(rdram, task + 0x24); !missing(o); o = load_u32(rdram, o + object::task_next))
        store_u8(rdram, o + object::visible, 1);
    // This is the same rounding as in update_gauge_hud, so both agree on when the value has
    // settled.
    const int32_t n = zephr::trunc_to_s32(static_cast<double>(shown(rdram)) + 0.5);
    update_number(rdram, ctx, objects, 0, static_cast<uint32_t>(n));
    update_number(rdram, ctx, objects, 5, u16_of(rdram, g::gauge_maximum));
    // The timer stands still while the number is moving and loses 1 per call once it matches the
    // gauge value.
    if (n == static_cast<int32_t>(u16_of(rdram, g::gauge_value)))
        store_u8(rdram, task + popup_timer, static_cast<uint8_t>(load_u8(rdram, task + popup_timer) - 1));
    const uint32_t t = load_u8(rdram, task + popup_timer);
    for (uint32_t o = load_u32(rdram, task + 0x24); !missing(o); o = load_u32(rdram, o + object::task_next)) {
        const uint32_t k = load_u32(rdram, o + object::small_record);
        if (missing(k)) continue;
        // From 50 to 41 the alpha is held at 255, from 40 to 15 it is left as it is, and below 15
        // it drops by 20 per call. Starting from 255 at 14, it reaches 0 when the timer is 2. A
        // value that moves again during the fade resets the timer and so restores 255.
        if (t >= 41) {
            store_u8(rdram, k + sprite_alpha, 255);
        } else if (t < 15) {
            const int32_t a = static_cast<int32_t>(load_u8(rdram, k + sprite_alpha)) - 20;
            store_u8(rdram, k + sprite_alpha, static_cast<uint8_t>(a < 0 ? 0 : a));
        }
    }
    const uint32_t separator = array_object(rdram, objects, 4);
    if (!missing(separator)) store_u8(rdram, separator + object::visible, 1);
    if (t != 0) return;
    // The pointer is cleared before the task goes, so that update_gauge_hud creates a new pop-up
    // instead of writing a timer into a destroyed task.
    store_u32(rdram, data_address(g::gauge_popup_task), 0);
    field::destroy_task(rdram, ctx, task);
}

// Numbers as rows of digit objects cut from a digit strip, the smoothed
// gauge values, the low-value alarm, the gauge colour by value and the
// vertices of the diamond-shaped arc gauge.
#include <cstdint>

#include "velquora/game_globals.h"
#include "velquora/guest.h"
#include "velquora/kernel/task_records.h"
#include "velquora/section_011/game_state.h"
#include "velquora/section_011/screen_records.h"
#include "velquora/section_006.h"
#include "velquora/section_011.h"
#include "zephr/convert.h"

using namespace velquora::guest;

namespace {

namespace s6 = velquora::section_6;
namespace s11 = velquora::section_11;
namespace globals = velquora::globals;
namespace sc = velquora::section11;
namespace object_fields = velquora::kernel::game_object;
namespace vertex = velquora::section11::gauge_vertex;

constexpr uint32_t digit_flags = 0x26;
constexpr uint16_t sound_alarm = 1404, sound_all_clear = 1608;

// spawn_bank_object for one digit; `counter` is the caller's counter byte.
// v0 of the spawn: 0 when the digit was made.
int32_t spawn_digit(uint8_t* rdram, zephr_context* ctx, uint32_t task, uint32_t counter, int32_t x, int32_t y,
                    uint32_t size_w, uint32_t size_h, uint32_t s, uint32_t bank, uint32_t entry) {
    return call_guest(rdram, ctx, s11::spawn_bank_object, task, counter, digit_flags, static_cast<uint32_t>(x),
               static_cast<uint32_t>(y), size_w, size_h, s, 0u, 255u, bank, entry);
}

void set_visible(uint8_t* rdram, uint32_t object, uint8_t value) {
    if (!missing(object)) store_u8(rdram, object + object_fields::visible, value);
}

}  // namespace

// spawn_number_display(task, object array, value, x, y): four digits of the
// 8 x 8 strip, 7 pixels apart from the units leftwards; leading zeros hidden.
ZEPHR_FUNC void func_801465A0_525CB0(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t task = arg_u32(ctx, 0), array = arg_u32(ctx, 1);
    uint32_t value = arg_u32(ctx, 2) & 0xFFFF;
    const int32_t x = static_cast<int16_t>(arg_u32(ctx, 3));
    const int32_t y = static_cast<int16_t>(arg_word(rdram, ctx, 4));
    GuestFrame frame(ctx, 0x48);
    const uint32_t counter = static_cast<uint32_t>(frame.at(0x38));
    store_u8(rdram, counter, 0);
    const uint32_t before = static_cast<uint32_t>(call_guest(rdram, ctx, s6::collect_task_objects, task));
    uint8_t digits[4];
    for (uint32_t i = 0; i < 4; ++i) {
        digits[i] = static_cast<uint8_t>(value % 10);
        value /= 10;
        spawn_digit(rdram, ctx, task, counter, x - 7 * static_cast<int32_t>(i), y, 8, 8, 8u * digits[i], 521, 3);
    }
    // Only the digits the spawns made (the counter) are touched: with the
    // pool exhausted the array's later entries are not this display's.
    const uint32_t made = load_u8(rdram, counter);
    for (uint32_t j = 0; j < 3; ++j) {
        const uint32_t digit = 3 - j;  // thousands, hundreds, tens
        if (digits[digit] != 0) break;
        if (digit < made) set_visible(rdram, load_u32(rdram, array + 4 * (before + digit)), 0);
    }
}

// update_number_display(object array, units index, value): the four digits'
// strip offsets and their visibility.
ZEPHR_FUNC void func_8014677C_525E8C(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t array = arg_u32(ctx, 0);
    const uint32_t index = arg_u32(ctx, 1) & 0xFFFF;
    uint32_t value = arg_u32(ctx, 2) & 0xFFFF;
    uint8_t digits[4];
    for (uint32_t i = 0; i < 4; ++i) {
        digits[i] = static_cast<uint8_t>(value % 10);
        value /= 10;
        const uint32_t object = load_u32(rdram, array + 4 * (index + i));
        if (missing(object)) continue;
        const uint32_t record = load_u32(rdram, object + object_fields::small_record);
        if (!missing(record)) store_u16(rdram, record + sc::screen_rect::texture_s, static_cast<uint16_t>(8 * digits[i]));
    }
    bool shown = false;
    for (uint32_t j = 0; j < 4; ++j) {
        const uint32_t digit = 3 - j;
        shown = shown || digits[digit] != 0 || j == 3;
        set_visible(rdram, load_u32(rdram, array + 4 * (index + digit)), shown ? 1 : 0);
    }
}

// spawn_two_digit_display(task, value, x, y): units and tens of the small
// strip; the tens hidden when 0.
ZEPHR_FUNC void func_8014813C_52784C(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t task = arg_u32(ctx, 0);
    const uint32_t value = arg_u32(ctx, 1) & 0xFF;
    const int32_t x = static_cast<int16_t>(arg_u32(ctx, 2));
    const int32_t y = static_cast<int16_t>(arg_u32(ctx, 3));
    GuestFrame frame(ctx, 0x48);
    const uint32_t counter = static_cast<uint32_t>(frame.at(0x38));
    store_u8(rdram, counter, 0);
    spawn_digit(rdram, ctx, task, counter, x, y, 5, 7, 5 * (value % 10), 540, 6);
    const uint32_t tens = (value / 10) & 0xFF;
    const int32_t tens_made = spawn_digit(rdram, ctx, task, counter, x - 4, y, 5, 7, 5 * tens, 540, 6);
    // The tens digit is hidden only when its spawn made it: otherwise the
    // array's last object is another one.
    if (tens == 0 && tens_made == 0) {
        const uint32_t count = static_cast<uint32_t>(call_guest(rdram, ctx, s6::collect_task_objects, task));
        set_visible(rdram, load_u32(rdram, globals::task_object_array + 4 * (count - 1)), 0);
    }
}

// smooth_gauge_value(record, slot): F += (target - F) x 0.125; f0 = F.
ZEPHR_FUNC void func_80146A9C_5261AC(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t record = arg_u32(ctx, 0);
    const uint32_t at = globals::smoothed_gauge_values + 4 * (arg_u32(ctx, 1) & 0xFF);
    const float target = static_cast<float>(load_s16(rdram, record + 2));
    const float f = load_f32(rdram, at);
    const float next = f + (target - f) * 0.125f;
    store_f32(rdram, at, next);
    return_f32(ctx, next);
}

// set_alert_latch(byte)
ZEPHR_FUNC void func_80146AE4_5261F4(uint8_t* rdram, zephr_context* ctx) {
    store_u8(rdram, globals::alarm_muted, static_cast<uint8_t>(arg_u32(ctx, 0)));
}

// set_alarm_sounding(byte)
ZEPHR_FUNC void func_80146AF4_526204(uint8_t* rdram, zephr_context* ctx) {
    store_u8(rdram, globals::alarm_sounding, static_cast<uint8_t>(arg_u32(ctx, 0)));
}

// play_alert_sound(): the all-clear sound, then the alarm muted.
ZEPHR_FUNC void func_80146B04_526214(uint8_t* rdram, zephr_context* ctx) {
    GuestFrame frame(ctx, 0x18);
    call_guest(rdram, ctx, s6::play_sound_alt, uint32_t{sound_all_clear});
    call_guest(rdram, ctx, s11::set_alert_latch, 1u);
}

// update_low_value_alarm(on): each sound once per change, in game modes 4
// and 5 with the fight byte 1 and the alarm not muted.
ZEPHR_FUNC void func_80146B2C_52623C(uint8_t* rdram, zephr_context* ctx) {
    const uint8_t on = static_cast<uint8_t>(arg_u32(ctx, 0));
    if (load_u8(rdram, globals::alarm_muted) == 1) return;
    const uint16_t mode = load_u16(rdram, sc::game_state::address + sc::game_state::scene_kind);
    if (mode != 4 && mode != 5) return;
    GuestFrame frame(ctx, 0x18);
    if (call_guest(rdram, ctx, s11::get_game_state_byte_3a0) != 1) return;
    const uint8_t sounding = load_u8(rdram, globals::alarm_sounding);
    if (on == 1 && sounding == 0) {
        call_guest(rdram, ctx, s6::play_sound_alt, uint32_t{sound_alarm});
        call_guest(rdram, ctx, s11::set_alarm_sounding, 1u);
    } else if (on == 0 && sounding == 1) {
        call_guest(rdram, ctx, s6::play_sound_alt, uint32_t{sound_all_clear});
        call_guest(rdram, ctx, s11::set_alarm_sounding, 0u);
    }
}

// set_gauge_color_by_value(value, gauge object): palette 28, 5 or 3 by the
// value (raising or clearing the alarm below 2048); slot 2 = slot 1 halved.
ZEPHR_FUNC void func_80146BE0_5262F0(uint8_t* rdram, zephr_context* ctx) {
    const int16_t value = static_cast<int16_t>(arg_u32(ctx, 0));
    const uint32_t object = arg_u32(ctx, 1);
    GuestFrame frame(ctx, 0x18);
    if (value >= 2048) {
        call_guest(rdram, ctx, s11::set_object_color1_from_palette, object, 28u);
    } else if (value >= 1024) {
        call_guest(rdram, ctx, s11::update_low_value_alarm, 0u);
        call_guest(rdram, ctx, s11::set_object_color1_from_palette, object, 5u);
    } else if (value >= 0) {
        call_guest(rdram, ctx, s11::update_low_value_alarm, 1u);
        call_guest(rdram, ctx, s11::set_object_color1_from_palette, object, 3u);
    }
    if (missing(object)) return;
    const uint32_t record = load_u32(rdram, object + object_fields::small_record);
    if (missing(record)) return;
    for (uint32_t c = 0; c < 3; ++c)
        store_u8(rdram, record + sc::model_record::color2 + c,
                 static_cast<uint8_t>(load_u8(rdram, record + sc::model_record::color1 + c) >> 1));
}

// build_arc_gauge_vertices(value, select): the four moving vertices of the
// selected buffer, each at its quadrant's resting corner when the quadrant
// is empty, else on the diamond |x| + |y| = 42 at the quadrant's angle.
ZEPHR_FUNC void func_80146CD4_5263E4(uint8_t* rdram, zephr_context* ctx) {
    const int16_t value = static_cast<int16_t>(arg_u32(ctx, 0));
    const int8_t select = static_cast<int8_t>(arg_u32(ctx, 1));
    const uint32_t buffer = select == 0 ? globals::gauge_vertices_a : globals::gauge_vertices_b;
    uint8_t numbers[4];
    int8_t multipliers[8];
    for (uint32_t i = 0; i < 4; ++i) numbers[i] = load_u8(rdram, globals::gauge_vertex_numbers + i);
    for (uint32_t i = 0; i < 8; ++i) multipliers[i] = static_cast<int8_t>(load_u8(rdram, globals::gauge_corner_multipliers + i));
    int16_t rest = static_cast<int16_t>(8192 - value);
    auto to_int = [](float f) { return static_cast<uint16_t>(zephr::trunc_to_s32(f)); };
    GuestFrame frame(ctx, 0x18);
    for (uint32_t q = 0; q < 4; ++q) {
        const uint32_t v = buffer + vertex::size * numbers[q];
        if (rest >= 2048) {
            store_u16(rdram, v + vertex::x, static_cast<uint16_t>(multipliers[2 * q] * 42));
            store_u16(rdram, v + vertex::y, static_cast<uint16_t>(multipliers[2 * q + 1] * 42));
            rest = static_cast<int16_t>(rest - 2048);
            continue;
        }
        if (rest < 0) rest = -1;
        const int32_t angle = rest;
        const float s = call_guest_f32(rdram, ctx, s6::sin_13bit, angle);
        const float c = call_guest_f32(rdram, ctx, s6::cos_13bit, angle);
        rest = static_cast<int16_t>(rest - 2048);
        const float tan = s / c;
        const float k = 42.0f / (1.0f + tan);
        const float k_tan = k * tan;  // the same single-precision product in every row
        uint16_t x = 0, y = 0, st = 0;
        switch (q) {
            case 0:
                x = to_int(k_tan);
                y = to_int(k);
                st = to_int(((k * 32.0f) / 42.0f) * 64.0f);
                break;
            case 1:
                x = to_int(k);
                y = static_cast<uint16_t>(zephr::trunc_to_s32(k) - 42);
                st = to_int(((k_tan * 32.0f) / 42.0f) * 64.0f);
                break;
            case 2:
                x = static_cast<uint16_t>(zephr::trunc_to_s32(k) - 42);
                y = static_cast<uint16_t>(zephr::trunc_to_s32(k_tan) - 42);
                st = to_int(((k * 32.0f) / 42.0f) * 64.0f);
                break;
            default:
                x = static_cast<uint16_t>(zephr::trunc_to_s32(k_tan) - 42);
                y = to_int(k_tan);
                st = to_int(((k_tan * 32.0f) / 42.0f) * 64.0f);
                break;
        }
        store_u16(rdram, v + vertex::x, x);
        store_u16(rdram, v + vertex::y, y);
        store_u16(rdram, v + vertex::s, st);
        store_u16(rdram, v + vertex::t, st);
    }
}

// The number pop-up: up to four digits shown after a delay, still for 20
// frames, then drifting sideways along an arc while they shrink and fade,
// gone 20 frames later.
#include <algorithm>
#include <cstdint>

#include "encounter_access.h"
#include "velquora/kernel/task_records.h"
#include "velquora/section_006.h"
#include "velquora/section_011.h"
#include "velquora/section_017.h"
#include "zephr/convert.h"

using namespace velquora::guest;

namespace {

namespace g = velquora::globals;
namespace s6 = velquora::section_6;
namespace s11 = velquora::section_11;
namespace s17 = velquora::section_17;
namespace enc = velquora::section17::encounter;
namespace field = velquora::section17::field;
namespace object = velquora::kernel::game_object;
namespace descriptor = velquora::kernel::object_descriptor;
using velquora::section17::data_address;

// The task's work area.
constexpr uint32_t value_field = 0x94;    // s16
constexpr uint32_t side_field = 0x96;     // u8: 0 left, else right
constexpr uint32_t variant_field = 0x97;  // u8: colour variant
constexpr uint32_t delay_field = 0x98;    // u8: frames before the digits show
constexpr uint32_t x_field = 0xA4;        // s16
constexpr uint32_t y_field = 0xA6;        // s16
constexpr uint32_t digit_count = 0x90;    // u8
constexpr uint32_t object_count = 0xAB;   // u8
// Clock of the pop-up: it starts at -20, the digits stay still while it is negative, move from 0
// to 19, and the task is destroyed at 20.
constexpr uint32_t counter_field = 0xB0;  // s16

// A digit sprite's kind record, laid out as its init block.
constexpr uint32_t sprite_x = 0x00, sprite_y = 0x02, sprite_alpha = 0x0B;
// The scales begin at 0x34, just past the 0x34 bytes of the init block, so a spawn does not set
// them through the block; the motion writes them from its first moving frame on.
constexpr uint32_t sprite_scale_x = 0x34, sprite_scale_y = 0x38;
constexpr uint32_t init_block_size = 0x34;

constexpr uint32_t digit_width = 12;
constexpr int32_t still_frames = 20;
constexpr int32_t moving_frames = 20;
constexpr int32_t largest_value = 9999;

struct Colour {
    uint8_t r, g, b, a;
};
// Variants 0 and 3 share a colour and differ only in their motion. Variant 2 and anything above 3
// take the default.
Colour variant_colour(uint32_t variant) {
    switch (variant) {
        case 0:
        case 3: return {255, 48, 0, 255};
        case 1: return {0, 255, 48, 255};
        default: return {255, 144, 0, 255};
    }
}

// The image record a word of section-11 data names: its u16 resource and the first word of its table.
struct Images {
    uint16_t resource;
    uint32_t first;
};
// Follows two levels of pointers: the word leads to the record, and the record's word at +4 leads
// to the table whose first entry is returned. A missing link gives zeros instead of a read through
// a bad address.
Images images_of(const uint8_t* rdram, uint32_t record_word) {
    const uint32_t record = load_u32(rdram, record_word);
    if (missing(record)) return {0, 0};  // the game does not check
    const uint32_t table = load_u32(rdram, record + 4);
    return {load_u16(rdram, record), missing(table) ? 0 : load_u32(rdram, table)};
}

// Passes the fixed flags 32, which the sprite spawner combines with its own bits to 0x66. All
// digits of one number get the same counter address.
void spawn_digit(uint8_t* rdram, zephr_context* ctx, uint32_t task, uint32_t digit, int32_t x, int32_t y,
                 uint32_t counter, uint32_t variant) {
    GuestFrame frame(ctx, 0x20);
    call_guest(rdram, ctx, s17::spawn_digit_sprite, task, digit, static_cast<uint32_t>(x), static_cast<uint32_t>(y),
               32u, counter, variant);
}

}  // namespace

// spawn_digit_sprite(task, digit, x, y, flags, counter address, variant): one 12 x 16 cell of the digit strip
ZEPHR_FUNC void func_801FEAE0_5AFAE0(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t task = arg_u32(ctx, 0);
    const uint32_t digit = arg_u32(ctx, 1) & 0xFF;
    const uint16_t x = static_cast<uint16_t>(arg_u32(ctx, 2));
    const uint16_t y = static_cast<uint16_t>(arg_u32(ctx, 3));
    const uint32_t flags = arg_word(rdram, ctx, 4);
    const uint32_t counter = arg_word(rdram, ctx, 5);
    const uint32_t variant = arg_word(rdram, ctx, 6) & 0xFF;
    GuestFrame frame(ctx, 0x60);
    // The block lives in this call's stack frame, from 0x20 to 0x54 of its 0x60 bytes. It must be
    // filled and used before the function returns.
    const uint32_t block = static_cast<uint32_t>(frame.at(0x20));
    // Stack memory holds leftovers, so the block is cleared first; the fields not stored below
    // then stay zero.
    for (uint32_t i = 0; i < init_block_size; i += 4) store_u32(rdram, block + i, 0);
    store_u16(rdram, block + 0x00, x);
    store_u16(rdram, block + 0x02, y);
    store_u16(rdram, block + 0x04, static_cast<uint16_t>(digit_width));
    store_u16(rdram, block + 0x06, 16);
    const Colour c = variant_colour(variant);
    store_u8(rdram, block + 0x08, c.r);
    store_u8(rdram, block + 0x09, c.g);
    store_u8(rdram, block + 0x0A, c.b);
    store_u8(rdram, block + 0x0B, c.a);
    store_u8(rdram, block + 0x0F, 255);
    store_u16(rdram, block + 0x10, static_cast<uint16_t>(flags | 0x46));
    const Images images = images_of(rdram, g::digit_image_record);
    store_u16(rdram, block + 0x18, images.resource);
    store_u32(rdram, block + 0x1C, images.first);
    store_u16(rdram, block + 0x28, 128);
    store_u16(rdram, block + 0x2A, 16);
    // The digit picks its cell by offset: 7 starts at 84, and 9 starts at 108 and ends at 120,
    // still inside the 128 stored above.
    store_u16(rdram, block + 0x2E, static_cast<uint16_t>(digit * digit_width));
    store_u16(rdram, block + 0x30, static_cast<uint16_t>(digit_width));
    store_u16(rdram, block + 0x32, 16);
    // The template is shared, so its data pointer is set to this block right before each spawn.
    store_u32(rdram, g::screen_object_template + descriptor::kind_data, block);
    call_guest(rdram, ctx, s11::spawn_object_counted, task, g::screen_object_template, counter);
}

// spawn_number_digits(task, value, x, y, variant): the digits without leading zeros, the units at x
ZEPHR_FUNC void func_801FEC58_5AFC58(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t task = arg_u32(ctx, 0);
    // Values outside 0..9999 would index cells past the strip: they show as the nearest end.
    int32_t v = std::clamp<int32_t>(static_cast<int16_t>(arg_u32(ctx, 1)), 0, largest_value);
    const int32_t x = static_cast<int16_t>(arg_u32(ctx, 2));
    const int32_t y = static_cast<int16_t>(arg_u32(ctx, 3));
    const uint32_t variant = arg_word(rdram, ctx, 4) & 0xFF;
    GuestFrame frame(ctx, 0x28);
    const uint32_t counter = static_cast<uint32_t>(frame.at(0x20));
    store_u8(rdram, counter, 0);
    store_u8(rdram, task + digit_count, 0);
    bool placed = false;
    // Goes from the highest place down, so the digits are spawned left to right. With 507, the
    // thousands are skipped, 5 goes to x - 24 and leaves 7, 0 goes to x - 12, and the units 7
    // follow at x after the loop.
    for (const int32_t place : {1000, 100, 10}) {
        // Only leading zeros are skipped: once a digit is placed, later zeros are drawn, or 507
        // would lose its middle digit.
        if (v < place && !placed) continue;
        const int32_t d = v / place;
        const int32_t places_left = place == 1000 ? 3 : place == 100 ? 2 : 1;
        spawn_digit(rdram, ctx, task, static_cast<uint32_t>(d), x - static_cast<int32_t>(digit_width) * places_left, y,
                    counter, variant);
        v = std::max(v - place * d, 0);
        store_u8(rdram, task + digit_count, static_cast<uint8_t>(load_u8(rdram, task + digit_count) + 1));
        placed = true;
    }
    // The units are drawn unconditionally, so a value of 0 still shows one digit.
    spawn_digit(rdram, ctx, task, static_cast<uint32_t>(v), x, y, counter, variant);
    const int32_t count = enc::task_call(rdram, ctx, s6::collect_task_objects, task);
    store_u8(rdram, task + object_count, static_cast<uint8_t>(count));
    // Counts the units digit, giving 1 to 4. The motion uses this count both as its loop bound and
    // to work out the columns, so it must match the digits spawned.
    store_u8(rdram, task + digit_count, static_cast<uint8_t>(load_u8(rdram, task + digit_count) + 1));
}

// start_number_popup(task): after the delay, the digits at (120 or 200, 100)
ZEPHR_FUNC void func_801FEE94_5AFE94(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t task = arg_u32(ctx, 0);
    const uint8_t delay = load_u8(rdram, task + delay_field);
    // A delay of 3 uses up three calls, and the fourth spawns the digits; a delay of 0 spawns them
    // on the first call.
    if (delay != 0) return store_u8(rdram, task + delay_field, static_cast<uint8_t>(delay - 1));
    store_u8(rdram, task + delay_field, 255);
    // This is the column of the units digit; longer numbers grow to the left. Four digits on the
    // left side start at 120 - 36 = 84.
    const int16_t x = load_u8(rdram, task + side_field) != 0 ? 200 : 120;
    const int16_t y = 100;
    // Kept as the fixed origin from which the motion recomputes each position.
    store_s16(rdram, task + x_field, x);
    store_s16(rdram, task + y_field, y);
    {
        GuestFrame frame(ctx, 0x18);
        call_guest(rdram, ctx, s17::spawn_number_digits, task,
                   static_cast<uint32_t>(static_cast<int32_t>(load_s16(rdram, task + value_field))),
                   static_cast<uint32_t>(x), static_cast<uint32_t>(y), uint32_t{load_u8(rdram, task + variant_field)});
    }
    store_s16(rdram, task + counter_field, static_cast<int16_t>(-still_frames));
    enc::set_task_handler_own(rdram, ctx, task, s17::run_number_popup_address);
}

// run_number_popup(task, objects): still, then drifting along the arc, shrinking and fading
ZEPHR_FUNC void func_801FEF20_5AFF20(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t task = arg_u32(ctx, 0);
    const uint32_t objects = arg_u32(ctx, 1);
    // The old value is this frame's time and the stored one is the next frame's. Positions, scale
    // and alpha all follow from t alone, so nothing accumulates, and t = 0 gives the spawn
    // position at full size and alpha.
    const int32_t t = load_s16(rdram, task + counter_field);
    store_s16(rdram, task + counter_field, static_cast<int16_t>(t + 1));
    if (t < 0) return;
    if (t >= moving_frames) return field::destroy_task(rdram, ctx, task);
    const uint32_t n = load_u8(rdram, task + digit_count);
    const bool variant3 = load_u8(rdram, task + variant_field) == 3;
    const float arc = static_cast<float>(
        load_f64(rdram, data_address(variant3 ? g::popup_arc_factor_variant3 : g::popup_arc_factor)));
    // Vertical speed in pixels a frame: variant 3 starts with a push of 10 that the arc term then
    // works against, while the others have the arc term alone.
    const int32_t u = variant3 ? 10 : 0;
    const bool left = load_u8(rdram, task + side_field) == 0;
    const int32_t x0 = load_s16(rdram, task + x_field);
    const int32_t y0 = load_s16(rdram, task + y_field);
    // Half the factor times t squared, the distance covered under constant acceleration. The
    // product is formed in single precision and only the halving is in double.
    const double fall = static_cast<double>(arc * static_cast<float>(t) * static_cast<float>(t)) / 2.0;
    const float scale = static_cast<float>(1.0 - t * load_f64(rdram, data_address(g::popup_shrink_step)));
    for (uint32_t i = 0; i < n; ++i) {
        // Entry i is taken as the i-th digit from the left, so the array has to keep the spawn
        // order.
        const uint32_t o = load_u32(rdram, objects + 4 * i);
        const uint32_t k = missing(o) ? 0 : load_u32(rdram, o + object::small_record);
        if (missing(k)) continue;  // the game does not check
        // Rebuilds the spawn column, x0 - 12 * (n - 1 - i): with three digits these are x0 - 24,
        // x0 - 12 and x0. The unsigned product is cast before the subtraction to keep the
        // arithmetic signed.
        const int32_t column = x0 - static_cast<int32_t>(digit_width * (n - i)) + static_cast<int32_t>(digit_width);
        const int32_t x = left ? column - 6 * t : column + 6 * t;
        // The two sides mirror each other vertically as well as sideways: both the linear term and
        // the arc term change sign. The result is cut toward zero to a whole pixel.
        const int32_t y = left ? zephr::trunc_to_s32(static_cast<double>(y0 + u * t) - fall)
                               : zephr::trunc_to_s32(static_cast<double>(y0 - u * t) + fall);
        store_s16(rdram, k + sprite_x, static_cast<int16_t>(x));
        store_s16(rdram, k + sprite_y, static_cast<int16_t>(y));
        // Falls from 255 to 27 at t = 19. The byte would wrap from t = 22 on, so a longer motion
        // needs a smaller step.
        store_u8(rdram, k + sprite_alpha, static_cast<uint8_t>(255 - 12 * t));
        store_f32(rdram, k + sprite_scale_x, scale);
        store_f32(rdram, k + sprite_scale_y, scale);
    }
}

// The closing screen: a timed full-screen sequence (a white rectangle faded
// in, two rows of eight letters shown, darkened, lowered, shifted and faded
// out) that counts the event and then asks for game mode 14.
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
namespace object = velquora::kernel::game_object;
namespace descriptor = velquora::kernel::object_descriptor;
namespace gs = velquora::section11::game_state;
using velquora::section17::data_address;

// The task's work area.
constexpr uint32_t counter_field = 0xB0;  // s16: each state's frame count
constexpr uint32_t counter_low = 0xB1;    // u8: its low byte, read as a colour value
constexpr uint32_t sequence_flag = 0x90;  // u8: 255 during the sequence
constexpr uint32_t loaded_field = 0xAA;   // u8: 1 once resource 296 is loaded
constexpr uint32_t first_index = 0xAB;    // u8: the sequence's first object in the array

// Objects relative to the first: the black rectangle, the white one, the two letter rows.
constexpr uint32_t black_rect = 0, white_rect = 1, first_row = 2, second_row = 10, row_length = 8;
// A sprite's kind record, laid out as its init block.
constexpr uint32_t sprite_x = 0x00, sprite_y = 0x02, sprite_width = 0x04, sprite_height = 0x06;
constexpr uint32_t sprite_alpha = 0x0B;
constexpr uint32_t init_block_size = 0x34;

constexpr uint32_t event_counter_limit = 0xFFFF;
constexpr uint32_t demo_play_mode = 2;
constexpr uint32_t uncounted_scene = 10;
constexpr uint32_t roster_gate = 0x16, roster_gate_override = 0x17;  // bytes of the roster record

void set_counter(uint8_t* rdram, uint32_t task, int32_t c) { store_s16(rdram, task + counter_field, static_cast<int16_t>(c)); }
// c = +0xB0++; returns c.
int32_t count_frame(uint8_t* rdram, uint32_t task) {
    const int32_t c = load_s16(rdram, task + counter_field);
    set_counter(rdram, task, c + 1);
    return c;
}

void next(uint8_t* rdram, zephr_context* ctx, uint32_t task, uint32_t handler) {
    enc::set_task_handler_own(rdram, ctx, task, handler);
}

// The kind record of the sequence's object `index`, 0 when there is none.
uint32_t record_of(const uint8_t* rdram, uint32_t task, uint32_t objects, uint32_t index) {
    const uint32_t o = load_u32(rdram, objects + 4 * (load_u8(rdram, task + first_index) + index));
    return missing(o) ? 0 : load_u32(rdram, o + object::small_record);
}

template <typename Change>
void each_letter(uint8_t* rdram, uint32_t task, uint32_t objects, uint32_t row, Change change) {
    for (uint32_t i = row; i < row + row_length; ++i) {
        const uint32_t k = record_of(rdram, task, objects, i);
        if (!missing(k)) change(k);  // the game does not check
    }
}

void sound(uint8_t* rdram, zephr_context* ctx, uint32_t id) {
    GuestFrame frame(ctx, 0x18);
    call_guest(rdram, ctx, s6::play_sound, id);
}

void spawn_from_block(uint8_t* rdram, zephr_context* ctx, uint32_t task, uint32_t block, uint32_t spawn_counter) {
    const uint32_t template_address = data_address(g::closing_sprite_template);
    store_u32(rdram, template_address + descriptor::kind_data, block);
    call_guest(rdram, ctx, s11::spawn_object_counted, task, template_address, spawn_counter);
}

void rect(uint8_t* rdram, zephr_context* ctx, uint32_t task, uint32_t spawn_counter, uint32_t width, uint32_t height,
          uint32_t r, uint32_t g_, uint32_t b, uint32_t a) {
    GuestFrame frame(ctx, 0x40);
    call_guest(rdram, ctx, s17::spawn_rect_sprite, task, spawn_counter, 0u, 0u, width, height, r, g_, b, a, 0u, 0u, 0u,
               0u, 0u);
}

}  // namespace

// spawn_letter_sprite(task, x, y, red, green, blue, letter, counter address): a 32 x 64 letter image
ZEPHR_FUNC void func_801FDCD0_5AECD0(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t task = arg_u32(ctx, 0);
    const uint16_t x = static_cast<uint16_t>(arg_u32(ctx, 1));
    const uint16_t y = static_cast<uint16_t>(arg_u32(ctx, 2));
    const uint8_t red = static_cast<uint8_t>(arg_u32(ctx, 3));
    const uint8_t green = static_cast<uint8_t>(arg_word(rdram, ctx, 4));
    const uint8_t blue = static_cast<uint8_t>(arg_word(rdram, ctx, 5));
    const uint32_t letter = arg_word(rdram, ctx, 6);
    const uint32_t spawn_counter = arg_word(rdram, ctx, 7);
    GuestFrame frame(ctx, 0x60);
    const uint32_t block = static_cast<uint32_t>(frame.at(0x20));
    for (uint32_t i = 0; i < init_block_size; i += 4) store_u32(rdram, block + i, 0);
    store_u16(rdram, block + 0x00, x);
    store_u16(rdram, block + 0x02, y);
    store_u16(rdram, block + 0x04, 32);
    store_u16(rdram, block + 0x06, 64);
    store_u8(rdram, block + 0x08, red);
    store_u8(rdram, block + 0x09, green);
    store_u8(rdram, block + 0x0A, blue);
    store_u8(rdram, block + 0x0B, 255);
    store_u32(rdram, block + 0x0C, 0xFFFFFFFF);
    store_u16(rdram, block + 0x10, 102);
    const uint32_t record = load_u32(rdram, g::letter_image_record);
    if (!missing(record)) {  // the game does not check
        store_u16(rdram, block + 0x18, load_u16(rdram, record));
        const uint32_t table = load_u32(rdram, record + 4);
        if (!missing(table)) store_u32(rdram, block + 0x1C, load_u32(rdram, table + 4 * letter));
    }
    store_u16(rdram, block + 0x28, 32);
    store_u16(rdram, block + 0x2A, 64);
    store_u16(rdram, block + 0x30, 32);
    store_u16(rdram, block + 0x32, 64);
    spawn_from_block(rdram, ctx, task, block, spawn_counter);
}

// spawn_rect_sprite(task, counter address, x, y, width, height, RGBA, w11, w12..w15): a filled rectangle
ZEPHR_FUNC void func_801FDDC8_5AEDC8(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t task = arg_u32(ctx, 0);
    const uint32_t spawn_counter = arg_u32(ctx, 1);
    uint32_t w[15];
    for (int i = 2; i < 15; ++i) w[i] = arg_word(rdram, ctx, i);
    GuestFrame frame(ctx, 0x60);
    const uint32_t block = static_cast<uint32_t>(frame.at(0x20));
    for (uint32_t i = 0; i < init_block_size; i += 4) store_u32(rdram, block + i, 0);
    for (uint32_t i = 0; i < 4; ++i) store_u16(rdram, block + 2 * i, static_cast<uint16_t>(w[2 + i]));
    for (uint32_t i = 0; i < 4; ++i) store_u8(rdram, block + 0x08 + i, static_cast<uint8_t>(w[6 + i]));
    store_u16(rdram, block + 0x10, 11);
    store_u16(rdram, block + 0x12, static_cast<uint16_t>(w[10]));
    for (uint32_t i = 0; i < 4; ++i) store_u8(rdram, block + 0x14 + i, static_cast<uint8_t>(w[11 + i]));
    spawn_from_block(rdram, ctx, task, block, spawn_counter);
}

// start_closing_screen(task): all rumble stopped, sound 15
ZEPHR_FUNC void func_801FDE78_5AEE78(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t task = arg_u32(ctx, 0);
    set_counter(rdram, task, 0);
    for (uint32_t port = 0; port < 4; ++port) enc::task_call(rdram, ctx, s6::rumble_stop, port);
    sound(rdram, ctx, 15);
    next(rdram, ctx, task, s17::wait_closing_screen_address);
}

// wait_closing_screen(task): 32 frames
ZEPHR_FUNC void func_801FDEDC_5AEEDC(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t task = arg_u32(ctx, 0);
    if (count_frame(rdram, task) > 30) next(rdram, ctx, task, s17::build_closing_screen_address);
}

// build_closing_screen(task): the event counted, the black and the white rectangle
ZEPHR_FUNC void func_801FDF1C_5AEF1C(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t task = arg_u32(ctx, 0);
    const uint32_t events = load_u16(rdram, g::progress_counters);
    if (events < event_counter_limit &&
        static_cast<uint32_t>(enc::plain_call(rdram, ctx, s11::get_play_mode)) != demo_play_mode &&
        (load_u8(rdram, g::roster_record + roster_gate) == 0 ||
         load_u8(rdram, g::roster_record + roster_gate_override) != 0) &&
        load_u16(rdram, gs::address + gs::scene_kind) != uncounted_scene)
        store_u16(rdram, g::progress_counters, static_cast<uint16_t>(events + 1));
    enc::task_call(rdram, ctx, s11::start_camera_mode_task, 0x80);
    store_u8(rdram, task + sequence_flag, 255);
    {
        GuestFrame frame(ctx, 0x68);
        const uint32_t spawn_counter = static_cast<uint32_t>(frame.at(0x60));
        store_u8(rdram, spawn_counter, 0);
        rect(rdram, ctx, task, spawn_counter, 1, 1, 0, 0, 0, 255);
        rect(rdram, ctx, task, spawn_counter, 320, 256, 255, 255, 255, 0);
    }
    enc::task_call(rdram, ctx, s6::collect_task_objects, task);
    set_counter(rdram, task, 0);
    next(rdram, ctx, task, s17::fade_in_closing_screen_address);
}

// fade_in_closing_screen(task, objects): the white rectangle's alpha along a sine, the resources swapped
ZEPHR_FUNC void func_801FE0A4_5AF0A4(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t task = arg_u32(ctx, 0);
    const uint32_t objects = arg_u32(ctx, 1);
    const int32_t c = load_s16(rdram, task + counter_field);
    if (c == 52) {
        for (uint32_t id : {295u, 293u}) enc::task_call(rdram, ctx, s11::release_resource_id, id);
    }
    if (c >= 53 && load_u8(rdram, task + loaded_field) == 0) {
        GuestFrame frame(ctx, 0x18);
        const int32_t loaded = call_guest(rdram, ctx, s11::request_resource_load_checked, task, 296u, 0u);
        store_u8(rdram, task + loaded_field, static_cast<uint8_t>(loaded));
    }
    if (c == 50) sound(rdram, ctx, 130);
    const uint32_t r = record_of(rdram, task, objects, white_rect);
    if (missing(r)) return;  // the game does not check
    if (load_u8(rdram, r + sprite_alpha) == 255) {
        set_counter(rdram, task, 0);
        return next(rdram, ctx, task, s17::show_closing_letters_address);
    }
    float sine;
    {
        GuestFrame frame(ctx, 0x18);
        sine = call_guest_f32(rdram, ctx, s6::sin_13bit, static_cast<uint32_t>(c * 16));
    }
    store_u8(rdram, r + sprite_alpha, static_cast<uint8_t>(zephr::trunc_to_s32(static_cast<double>(sine) * 255.0)));
    set_counter(rdram, task, c + 1);
}

// show_closing_letters(task, objects): after 33 frames the two rows of letters; the black rectangle fills the screen
ZEPHR_FUNC void func_801FE250_5AF250(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t task = arg_u32(ctx, 0);
    const uint32_t objects = arg_u32(ctx, 1);
    if (count_frame(rdram, task) <= 32) return;
    {
        GuestFrame frame(ctx, 0x38);
        const uint32_t spawn_counter = static_cast<uint32_t>(frame.at(0x30));
        store_u8(rdram, spawn_counter, 0);
        for (const uint32_t first_letter : {8u, 0u}) {
            for (uint32_t i = 0; i < row_length; ++i) {
                GuestFrame call_frame(ctx, 0x28);
                call_guest(rdram, ctx, s17::spawn_letter_sprite, task, 32 * (i + 1), 90u, 255u, 255u, 255u,
                           first_letter + i, spawn_counter);
            }
        }
    }
    enc::task_call(rdram, ctx, s6::collect_task_objects, task);
    const uint32_t black = record_of(rdram, task, objects, black_rect);
    if (!missing(black)) {
        store_u16(rdram, black + sprite_width, 320);
        store_u16(rdram, black + sprite_height, 256);
    }
    set_counter(rdram, task, 240);
    next(rdram, ctx, task, s17::darken_closing_letters_address);
}

// darken_closing_letters(task, objects): the first row's colours follow the counter down by 4 a frame
ZEPHR_FUNC void func_801FE5F0_5AF5F0(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t task = arg_u32(ctx, 0);
    const uint32_t objects = arg_u32(ctx, 1);
    const uint8_t v = load_u8(rdram, task + counter_low);
    each_letter(rdram, task, objects, first_row, [&](uint32_t k) {
        for (uint32_t at : {0x08u, 0x09u, 0x0Au, 0x0Cu, 0x0Du, 0x0Eu}) store_u8(rdram, k + at, v);
    });
    const int32_t c = load_s16(rdram, task + counter_field);
    if (c == 0) return next(rdram, ctx, task, s17::lower_closing_letters_address);
    set_counter(rdram, task, c - 4);
}

// lower_closing_letters(task, objects): the first row one unit down a frame for six frames
ZEPHR_FUNC void func_801FE700_5AF700(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t task = arg_u32(ctx, 0);
    const uint32_t objects = arg_u32(ctx, 1);
    if (count_frame(rdram, task) > 5) {
        set_counter(rdram, task, 0);
        return next(rdram, ctx, task, s17::shift_closing_letters_address);
    }
    each_letter(rdram, task, objects, first_row,
                [&](uint32_t k) { store_u16(rdram, k + sprite_y, static_cast<uint16_t>(load_u16(rdram, k + sprite_y) + 1)); });
}

// shift_closing_letters(task, objects): the first row one unit right on every third game frame, for eight frames
ZEPHR_FUNC void func_801FE790_5AF790(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t task = arg_u32(ctx, 0);
    const uint32_t objects = arg_u32(ctx, 1);
    if (count_frame(rdram, task) > 7) {
        set_counter(rdram, task, 248);
        return next(rdram, ctx, task, s17::fade_out_closing_screen_address);
    }
    if (load_u16(rdram, gs::address + gs::frame_counter) % 3 != 0) return;
    each_letter(rdram, task, objects, first_row,
                [&](uint32_t k) { store_u16(rdram, k + sprite_x, static_cast<uint16_t>(load_u16(rdram, k + sprite_x) + 1)); });
}

// fade_out_closing_screen(task, objects): the white rectangle and the rows fade while the counter runs down
ZEPHR_FUNC void func_801FE840_5AF840(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t task = arg_u32(ctx, 0);
    const uint32_t objects = arg_u32(ctx, 1);
    const uint32_t r = record_of(rdram, task, objects, white_rect);
    if (missing(r) || load_u8(rdram, r + sprite_alpha) == 0) {  // no rectangle: nothing left to fade
        set_counter(rdram, task, 0);
        return next(rdram, ctx, task, s17::arm_closing_repeat_address);
    }
    const int32_t c = load_s16(rdram, task + counter_field);
    const uint8_t bright = static_cast<uint8_t>(4 * c);
    store_u8(rdram, r + sprite_alpha, bright);
    each_letter(rdram, task, objects, first_row,
                [&](uint32_t k) { store_u8(rdram, k + 0x08, static_cast<uint8_t>(2 * (255 - c))); });
    each_letter(rdram, task, objects, second_row, [&](uint32_t k) {
        for (uint32_t at : {0x0Cu, 0x0Du, 0x0Eu}) store_u8(rdram, k + at, bright);
    });
    set_counter(rdram, task, c - 1);
}

// arm_closing_repeat(task): after 32 frames the controller's auto-repeat
ZEPHR_FUNC void func_801FEA04_5AFA04(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t task = arg_u32(ctx, 0);
    if (count_frame(rdram, task) <= 30) return;
    {
        GuestFrame frame(ctx, 0x18);
        call_guest(rdram, ctx, s6::set_button_repeat, 0x0C000C00u, 10u, 3u, 0u);
    }
    set_counter(rdram, task, 0);
    store_u8(rdram, task + sequence_flag, 0);
    next(rdram, ctx, task, s17::leave_closing_screen_address);
}

// leave_closing_screen(task): after 52 frames, game mode 14 (the mode change ends the task)
ZEPHR_FUNC void func_801FEA74_5AFA74(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t task = arg_u32(ctx, 0);
    if (count_frame(rdram, task) <= 50) return;
    enc::play_sound(rdram, ctx, 10);
    store_u16(rdram, g::two_framebuffers_flag, 0);
    enc::plain_call(rdram, ctx, s6::clear_button_repeat_all);
    GuestFrame frame(ctx, 0x18);
    call_guest(rdram, ctx, s11::request_game_mode, 14u, 115u, 1u, 1u, 0u);
}

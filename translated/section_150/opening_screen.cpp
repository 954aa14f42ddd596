// The opening image screen shown at start-up: image A fades in, holds and
// fades out, then image B does; a background image shows from A's hold to
// B's hold, and START (after a short input delay) skips ahead. The task
// rebuilds one object's display list every frame in a heap buffer (each
// image a colour-indexed texture drawn as textured rectangles, doubled on
// screen with the expansion memory) and, once B has faded out, sets the
// frame interval to 2 and replaces itself with the second segment's next
// task. Beside it, a task that only makes one object and idles.
#include <cstdio>

#include "velquora/guest.h"
#include "velquora/kernel/task_records.h"
#include "velquora/section_006.h"
#include "velquora/section_011.h"
#include "velquora/section_150.h"
#include "velquora/section_data.h"

using namespace velquora::guest;

namespace {

namespace s6 = velquora::section_6;
namespace s11 = velquora::section_11;
namespace s150 = velquora::section_150;
namespace object_rec = velquora::kernel::game_object;

uint32_t at(uint32_t link_address) { return velquora::relocated_address(150, s150::link_address, link_address); }

// Module variables.
constexpr uint32_t finished = 0x8038DBB0;                                        // u8
constexpr uint32_t a_counter = 0x8038DBB4, a_state = 0x8038DBB8, a_visible = 0x8038DBBC;
constexpr uint32_t a_alpha = 0x8038DBC0;                                         // u8
constexpr uint32_t b_counter = 0x8038DBC4, input_delay = 0x8038DBC8, b_state = 0x8038DBCC, b_visible = 0x8038DBD0;
constexpr uint32_t b_alpha = 0x8038DBD4;                                         // u8
constexpr uint32_t background_visible = 0x8038DBD8;
constexpr uint32_t write_pointer = 0x8038DDC0, list_buffer = 0x8038DDC4;

// Image data and the set-up list.
struct Image {
    uint32_t headers, palette, rectangles;
};
constexpr Image background{0x8038DBA4, 0x8038BD30, 0x8038D73C};
constexpr Image image_a{0x8038DAFC, 0x80385070, 0x8038BF30};
constexpr Image image_b{0x8038DB44, 0x80387D30, 0x8038D2BC};
constexpr uint32_t setup_list = 0x8038DBE0;

constexpr uint32_t screen_descriptor = 0x80164F30, next_task_descriptor = 0x80164E30;  // second-segment data
constexpr uint32_t single_object_descriptor = 0x8038DCAC;
constexpr uint32_t image_screen_frame = 0x80383AD4, screen_object_idle = 0x803839DC;
constexpr uint32_t controller_0_pressed = 0x80089478;
constexpr uint16_t start_button = 0x1000;
constexpr uint32_t list_bytes = 376, list_commands = list_bytes / 8;
constexpr uint32_t draw_bit = 0x40000000;

uint32_t var(const uint8_t* rdram, uint32_t link_address) { return load_u32(rdram, at(link_address)); }
void set_var(uint8_t* rdram, uint32_t link_address, uint32_t value) { store_u32(rdram, at(link_address), value); }
uint8_t byte_var(const uint8_t* rdram, uint32_t link_address) { return load_u8(rdram, at(link_address)); }
void set_byte_var(uint8_t* rdram, uint32_t link_address, uint32_t value) {
    store_u8(rdram, at(link_address), static_cast<uint8_t>(value));
}

void play_sound_1(uint8_t* rdram, zephr_context* ctx) {
    GuestFrame frame(ctx, 0x18);
    call_guest(rdram, ctx, s6::play_sound_alt, 1u);
}
void build_list(uint8_t* rdram, zephr_context* ctx, uint32_t task) {
    const uint32_t buffer = var(rdram, list_buffer);
    if (missing(buffer)) return;  // no buffer was had from the heap: nothing to draw into
    GuestFrame frame(ctx, 0x18);
    call_guest(rdram, ctx, s150::build_image_screen_list, task, buffer);
}

// One frame of an image's fade-in: shown, its alpha up by the step (255
// once past 240), its counter held at 0; true once the alpha is 255.
bool fade_in(uint8_t* rdram, uint32_t visible, uint32_t alpha, uint32_t counter, uint32_t step) {
    set_var(rdram, visible, 1);
    const uint32_t sum = byte_var(rdram, alpha) + step;
    set_byte_var(rdram, alpha, sum > 240 ? 255 : sum);
    set_var(rdram, counter, 0);
    return byte_var(rdram, alpha) == 255;
}

// The list is 47 commands long; the cartridge's images stay within it. A
// list that would pass it keeps its first 46 commands and ends there.
bool emit(uint8_t* rdram, uint32_t w0, uint32_t w1) {
    const uint32_t p = var(rdram, write_pointer), buffer = var(rdram, list_buffer);
    if (!missing(buffer) && p - buffer >= 8 * (list_commands - 1)) {
        static bool reported = false;
        if (!reported) {
            std::fprintf(stderr, "opening image screen: display list full at %u commands; the rest of the frame is left out\n",
                         list_commands - 1);
            reported = true;
        }
        return false;
    }
    store_u32(rdram, p, w0);
    store_u32(rdram, p + 4, w1);
    set_var(rdram, write_pointer, p + 8);
    return true;
}

}  // namespace

// screen_object_start(task, objects): one object, then the idle state.
ZEPHR_FUNC void func_803839A0_7DD920(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t task = arg_u32(ctx, 0);
    GuestFrame frame(ctx, 0x18);
    call_guest(rdram, ctx, s6::create_object, task, at(single_object_descriptor));
    call_guest(rdram, ctx, s6::set_task_handler, task, at(screen_object_idle));
}

// screen_object_idle(a0, a1): keeps its arguments in the caller's argument slots.
ZEPHR_FUNC void func_803839DC_7DD95C(uint8_t* rdram, zephr_context* ctx) {
    store_u32(rdram, ctx->r29, arg_u32(ctx, 0));
    store_u32(rdram, ctx->r29 + 4, arg_u32(ctx, 1));
}

// image_screen_start(task, objects): the screen object with its list buffer, the variables, the first list.
ZEPHR_FUNC void func_803839E8_7DD968(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t task = arg_u32(ctx, 0), objects = arg_u32(ctx, 1);
    {
        GuestFrame frame(ctx, 0x18);
        call_guest(rdram, ctx, s6::create_object, task, screen_descriptor);
        call_guest(rdram, ctx, s6::collect_task_objects, task);
        const uint32_t buffer = static_cast<uint32_t>(call_guest(rdram, ctx, s6::heap_alloc_zeroed, list_bytes));
        set_var(rdram, list_buffer, buffer);
        const uint32_t object = load_u32(rdram, objects);
        const uint32_t record = missing(object) ? 0 : load_u32(rdram, object + object_rec::large_record);
        if (!missing(record)) {
            store_u32(rdram, record + 0x28, buffer | draw_bit);
            store_u16(rdram, record + 0x00, 0);
            store_u16(rdram, object + object_rec::pass_mask, 2);
        }
        call_guest(rdram, ctx, osViSetSpecialFeatures_zephr, 6u);
    }
    play_sound_1(rdram, ctx);
    set_byte_var(rdram, finished, 0);
    set_var(rdram, a_counter, 0);
    set_var(rdram, a_state, 0);
    set_byte_var(rdram, a_alpha, 0);
    set_var(rdram, b_counter, 0);
    set_var(rdram, input_delay, 20);
    set_var(rdram, b_state, 0);
    set_byte_var(rdram, b_alpha, 0);
    build_list(rdram, ctx, task);
    GuestFrame frame(ctx, 0x18);
    call_guest(rdram, ctx, s6::set_task_handler, task, at(image_screen_frame));
}

// image_screen_frame(task, objects): input, the two faders, the list, and the end.
ZEPHR_FUNC void func_80383AD4_7DDA54(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t task = arg_u32(ctx, 0);
    uint16_t buttons = 0;
    if (const uint32_t delay = var(rdram, input_delay); delay != 0) set_var(rdram, input_delay, delay - 1);
    else buttons = static_cast<uint16_t>(load_u16(rdram, controller_0_pressed) & 0xFF00);
    if ((buttons & start_button) != 0) {
        if (var(rdram, a_state) <= 2) {
            set_var(rdram, a_state, 3);
            set_var(rdram, b_state, 2);
        } else if (var(rdram, b_state) == 1) {
            set_var(rdram, b_state, 2);
        } else if (var(rdram, b_state) == 2) {
            set_var(rdram, b_state, 3);
        }
    }
    {
        GuestFrame frame(ctx, 0x18);
        call_guest(rdram, ctx, s150::image_a_fader);
        call_guest(rdram, ctx, s150::image_b_fader);
    }
    build_list(rdram, ctx, task);
    if (byte_var(rdram, finished) == 0) return;
    GuestFrame frame(ctx, 0x18);
    call_guest(rdram, ctx, s11::set_frame_interval, 2u);
    call_guest(rdram, ctx, s6::replace_task, task, next_task_descriptor);
}

// image_a_fader(): fade in by 12, hold 169 frames (the background on), fade out by 9, then hidden.
ZEPHR_FUNC void func_80383BCC_7DDB4C(uint8_t* rdram, zephr_context*) {
    switch (var(rdram, a_state)) {
    case 0:
        if (fade_in(rdram, a_visible, a_alpha, a_counter, 12)) set_var(rdram, a_state, 1);
        break;
    case 1: {
        set_var(rdram, a_visible, 1);
        set_var(rdram, background_visible, 1);
        set_byte_var(rdram, a_alpha, 255);
        const uint32_t counter = var(rdram, a_counter) + 1;
        set_var(rdram, a_counter, counter);
        if (counter == 169) {
            set_var(rdram, a_counter, 0);
            set_var(rdram, a_state, 2);
        }
        break;
    }
    case 2: {
        set_var(rdram, a_visible, 1);
        set_var(rdram, a_counter, var(rdram, a_counter) + 1);
        const uint8_t alpha = static_cast<uint8_t>(byte_var(rdram, a_alpha) - 9);
        set_byte_var(rdram, a_alpha, alpha);
        if (alpha < 10) {
            set_byte_var(rdram, a_alpha, 0);
            set_var(rdram, b_state, 1);
            set_var(rdram, a_state, 3);
        }
        break;
    }
    default: set_var(rdram, a_visible, 0); break;
    }
}

// image_b_fader(): fade in by 3, hold 97 frames (the background off), fade out by 12, then the end.
ZEPHR_FUNC void func_80383D08_7DDC88(uint8_t* rdram, zephr_context* ctx) {
    switch (var(rdram, b_state)) {
    case 0: set_var(rdram, b_visible, 0); break;
    case 1:
        if (fade_in(rdram, b_visible, b_alpha, b_counter, 3)) set_var(rdram, b_state, 2);
        break;
    case 2: {
        set_var(rdram, b_visible, 1);
        set_byte_var(rdram, b_alpha, 255);
        set_var(rdram, background_visible, 0);
        const uint32_t counter = var(rdram, b_counter) + 1;
        set_var(rdram, b_counter, counter);
        if (counter > 96) set_var(rdram, b_state, 3);
        break;
    }
    case 3: {
        set_var(rdram, b_visible, 1);
        const uint8_t alpha = static_cast<uint8_t>(byte_var(rdram, b_alpha) - 12);
        set_byte_var(rdram, b_alpha, alpha);
        set_var(rdram, b_counter, 0);
        if (alpha <= 9) {
            set_byte_var(rdram, b_alpha, 0);
            set_var(rdram, b_state, 4);
        }
        break;
    }
    case 4:
        set_byte_var(rdram, finished, 1);
        play_sound_1(rdram, ctx);
        break;
    default: break;
    }
}

// build_image_screen_list(a0, buffer) -> the write pointer after the end command.
ZEPHR_FUNC void func_80383E54_7DDDD4(uint8_t* rdram, zephr_context* ctx) {
    set_var(rdram, write_pointer, arg_u32(ctx, 1));
    GuestFrame frame(ctx, 0x18);
    const auto draw = [&](const Image& image, uint32_t alpha) {
        call_guest(rdram, ctx, s150::draw_image_rects, at(image.headers), at(image.palette), at(image.rectangles), alpha);
    };
    if (var(rdram, background_visible) == 1) draw(background, 255u);
    if (var(rdram, a_visible) == 1) draw(image_a, uint32_t{byte_var(rdram, a_alpha)});
    if (var(rdram, b_visible) == 1) draw(image_b, uint32_t{byte_var(rdram, b_alpha)});
    const uint32_t end = var(rdram, write_pointer);
    store_u32(rdram, end, 0xDF000000);
    store_u32(rdram, end + 4, 0);
    set_var(rdram, write_pointer, end + 8);
    return_u32(ctx, end + 8);
}

// draw_image_rects(texture headers, palette, rectangles, alpha): one image's commands.
ZEPHR_FUNC void func_80383F34_7DDEB4(uint8_t* rdram, zephr_context* ctx) {
    uint32_t header = arg_u32(ctx, 0);
    const uint32_t palette = arg_u32(ctx, 1), alpha = arg_u32(ctx, 3) & 0xFF;
    uint32_t rect = arg_u32(ctx, 2);
    bool room = emit(rdram, 0xDE000000, at(setup_list)) && emit(rdram, 0xFA000000, 0xFFFFFF00 | alpha) &&
                emit(rdram, 0xFD100000, palette) && emit(rdram, 0xE8000000, 0) &&
                emit(rdram, 0xF5000100, 0x07000000) && emit(rdram, 0xE6000000, 0) &&
                emit(rdram, 0xF0000000, 0x073FC000) && emit(rdram, 0xE7000000, 0);
    bool expanded;
    {
        GuestFrame frame(ctx, 0x18);
        expanded = call_guest(rdram, ctx, s6::has_expansion_memory) != 0;
    }
    const uint32_t step = expanded ? 0x02000200 : 0x04000400;
    while (room) {
        const uint8_t flags = load_u8(rdram, rect);
        if ((flags & 0x10) != 0) {
            const uint32_t width = load_u16(rdram, header), height = load_u16(rdram, header + 2);
            const uint32_t texels = (width * height + 1) / 2;
            const uint32_t lrs = texels < 0x800 ? texels - 1 : 0x7FF;
            const uint32_t words = width / 8 == 0 ? 1 : width / 8;
            const uint32_t dxt = ((0x800 + words - 1) / words) & 0xFFF;
            room = emit(rdram, 0xFD500000, load_u32(rdram, header + 8)) && emit(rdram, 0xF5500000, 0x07064190) &&
                   emit(rdram, 0xE6000000, 0) && emit(rdram, 0xF3000000, 0x07000000 + (lrs << 12) + dxt) &&
                   emit(rdram, 0xE7000000, 0) &&
                   emit(rdram, 0xF5480000 | ((((width + 7) / 8) & 0x1FF) << 9), 0x00064190) &&
                   emit(rdram, 0xF2000000, ((width - 1) & 0x3FF) << 14 | ((height * 4 - 4) & 0xFFC));
            header += 12;
            if (!room) break;
        }
        const int32_t x = load_s16(rdram, rect + 4), y = load_s16(rdram, rect + 6);
        const int32_t w = load_u8(rdram, rect + 1), h = load_u8(rdram, rect + 2);
        const int32_t scale = expanded ? 2 : 1;
        const uint32_t ulx = static_cast<uint32_t>(4 * x * scale), uly = static_cast<uint32_t>(4 * y * scale);
        const uint32_t lrx = static_cast<uint32_t>(4 * (x + w) * scale), lry = static_cast<uint32_t>(4 * (y + h) * scale);
        const uint32_t st = uint32_t{load_u16(rdram, rect + 8)} << 16 | load_u16(rdram, rect + 10);
        room = emit(rdram, 0xE4000000 | (lrx & 0xFFF) << 12 | (lry & 0xFFF), (ulx & 0xFFF) << 12 | (uly & 0xFFF)) &&
               emit(rdram, 0xE1000000, st) && emit(rdram, 0xF1000000, step);
        if ((flags & 0x80) != 0) break;
        rect += 12;
    }
}

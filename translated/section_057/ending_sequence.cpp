// The ending sequence: window 5 over the whole screen, a five-piece picture
// of bank 552, one hundred credit lines scrolled up a pixel a frame, the
// picture's fade-in and then either the statistics screen or a fade to black
// and game mode 32 (game_state +0x34D chooses). Then the statistics screen:
// the picture stands for 100 frames, fades out, thirteen lines of the game's
// records fade in, a button fades them out, and the controller-pak menu
// screen runs before game mode 35.
#include "menu_calls.h"
#include "velquora/section_057/list_records.h"

using namespace velquora::section57::calls;

namespace {

namespace credit_line = velquora::section57::credit_line;
constexpr uint32_t scroll_end = 0x801CF614;       // f32
constexpr uint32_t scroll_position = 0x801CFDD0;  // f32
constexpr uint32_t line_cursor = 0x801CFDD4;      // the record being updated
constexpr uint32_t blank_format = 0x801CF3F0;
constexpr uint32_t ending_support_task = 0x801CD234;
constexpr uint32_t after_scroll_choice = game_state + 0x34D;

constexpr uint32_t picture_pieces = 5;
constexpr uint32_t picture_bank = 552;
constexpr uint32_t window = 5;

uint32_t piece(const uint8_t* rdram, uint32_t objects, uint32_t i) { return load_u32(rdram, objects + 4 * i); }
uint32_t alpha_at(const uint8_t* rdram, uint32_t o) { return load_u32(rdram, o + object::small_record) + 0x0B; }
// The alpha of the picture's first piece (0 when the picture is missing).
uint32_t picture_alpha(const uint8_t* rdram, uint32_t objects) {
    const uint32_t o = piece(rdram, objects, 0);
    return missing(o) ? 0 : load_u8(rdram, alpha_at(rdram, o));
}
void set_picture_alpha(uint8_t* rdram, uint32_t objects, uint32_t alpha) {
    for (uint32_t i = 0; i < picture_pieces; ++i) {
        const uint32_t o = piece(rdram, objects, i);
        if (!missing(o)) store_u8(rdram, alpha_at(rdram, o), static_cast<uint8_t>(alpha));
    }
}

// Window 5 over the screen; `shade` is the value the chain fades.
void full_window(uint8_t* rdram, zephr_context* ctx, uint32_t spec, uint32_t shade) {
    call_guest(rdram, ctx, s6::set_text_window, window, spec, 8u, 8u, 304u, 224u, 4u, 0u, 0u, 0u, shade, 0u, 0u, 0u,
               shade);
}

uint32_t stat(uint8_t* rdram, zephr_context* ctx, uint32_t getter) {
    return static_cast<uint32_t>(call_result(rdram, ctx, getter));
}

// The thirteen lines of the statistics screen.
void print_statistics(uint8_t* rdram, zephr_context* ctx) {
    print(rdram, ctx, 0, 32, 29, 0x801CF444, 1u, stat(rdram, ctx, s57::stat_count_total_address));
    const uint32_t value = stat(rdram, ctx, s57::stat_value_dcc6_address);
    print(rdram, ctx, 2, 32, 57, 0x801CF460, 1u, value);
    print(rdram, ctx, 3, 32, 71, 0x801CF480, 1u, value);
    print(rdram, ctx, 4, centred, 85, 0x801CF49C, 1u, stat(rdram, ctx, s57::stat_top_entry_word_address));
    const uint32_t packed = load_u16(rdram, game_state + 0xA);
    print(rdram, ctx, 5, 32, 99, 0x801CF4A4, 1u, packed >> 6, packed & 0x3F);
    for (uint32_t k = 0; k < 7; ++k) {
        const uint32_t count = static_cast<uint32_t>(call_guest(rdram, ctx, fn(s57::stat_count_at_address), k));
        print(rdram, ctx, 6 + k, 32, 113 + 14 * k, 0x801CF4C4 + 0x1C * k, 1u, count);
    }
    print(rdram, ctx, 15, 0, 0, 0x801CF588);
}

bool any_button_pressed(const uint8_t* rdram) { return (load_u16(rdram, pad0_new) & any_button) != 0; }

}  // namespace

// credit_line_update(record, scroll as f32 bits): printed when it rises above
// y 240, moved every frame with a clip value near the edges, blanked once
// above y -20.
ZEPHR_FUNC void func_801C9910_6AC330(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t r = arg_u32(ctx, 0);
    const float scroll = arg_word_f32(rdram, ctx, 1);
    GuestFrame frame(ctx, frame_size);
    namespace cl = credit_line;
    const int32_t line_y = static_cast<int16_t>(load_u16(rdram, r + cl::y));
    const auto y = static_cast<int16_t>(static_cast<int32_t>(static_cast<float>(line_y + 120) - scroll));
    const uint32_t slot = load_u8(rdram, r + cl::slot);
    if (y < -20) {
        if (load_u8(rdram, r + cl::state) != cl::on_screen) return;
        store_u8(rdram, r + cl::state, cl::cleared);
        return print(rdram, ctx, slot, 0, 0, blank_format);
    }
    if (y >= 240) return;
    const int32_t x = static_cast<int16_t>(load_u16(rdram, r + cl::x));
    if (load_u8(rdram, r + cl::state) == cl::not_printed) {
        store_u8(rdram, r + cl::state, cl::on_screen);
        print(rdram, ctx, slot, static_cast<uint32_t>(x), static_cast<uint32_t>(int32_t{y}), r + cl::format,
              uint32_t{load_u8(rdram, r + cl::arg1)}, uint32_t{load_u8(rdram, r + cl::arg2)});
    }
    uint32_t clip = y < 8 ? static_cast<uint32_t>(y - 8) & 0xFF : 0;
    if (y >= 226) clip = static_cast<uint32_t>(y + 31) & 0xFF;
    call_guest(rdram, ctx, s6::set_text_position, slot, static_cast<uint32_t>(x), static_cast<uint32_t>(int32_t{y}),
               clip);
}

// ending_sequence_start_handler(task): window 5 opens over the screen.
ZEPHR_FUNC void func_801C9A24_6AC444(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t t = arg_u32(ctx, 0);
    GuestFrame frame(ctx, frame_size);
    call_guest(rdram, ctx, s11::start_camera_mode_task, 0x100u);
    full_window(rdram, ctx, 0x801CF3F4, 1);
    set_handler(rdram, ctx, t, s57::ending_picture_setup_handler_address);
}

// ending_picture_setup_handler(task): the picture's five pieces, hidden; the scroll at 0.
ZEPHR_FUNC void func_801C9AB4_6AC4D4(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t t = arg_u32(ctx, 0);
    GuestFrame frame(ctx, frame_size);
    for (uint32_t k = 0; k < picture_pieces; ++k) {
        const bool last = k == picture_pieces - 1;
        call_guest(rdram, ctx, s11::spawn_bank_object, t, static_cast<uint32_t>(frame.at(local_byte)), 102u,
                   last ? 272u : 16u + 64u * k, 196u, last ? 32u : 64u, 32u, 0u, 0u, 0u, picture_bank, 21u + k);
        call_guest(rdram, ctx, s11::set_indexed_object_colors, t, 1u, 0u);
    }
    for (uint32_t o = load_u32(rdram, t + task::first_object); !missing(o); o = load_u32(rdram, o + object::task_next)) {
        store_u16(rdram, o + object::pass_mask, 0x100);
        if (!missing(load_u32(rdram, o + object::small_record))) store_u8(rdram, alpha_at(rdram, o), 0);
    }
    store_f32(rdram, scroll_position, 0.0f);
    set_handler(rdram, ctx, t, s57::credits_scroll_handler_address);
}

// credits_scroll_handler(task): every line's routine with the scroll, then a pixel on.
// The end is tested on the advanced position, so the last frame's lines are
// drawn at scroll end - 1.
ZEPHR_FUNC void func_801C9C44_6AC664(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t t = arg_u32(ctx, 0);
    GuestFrame frame(ctx, frame_size);
    set_word(rdram, line_cursor, credit_line::table);
    for (uint32_t i = 0; i < credit_line::count; ++i) {
        const uint32_t r = word(rdram, line_cursor);
        call_guest(rdram, ctx, fn(word(rdram, r + credit_line::routine)), r, load_f32(rdram, scroll_position));
        set_word(rdram, line_cursor, r + credit_line::size);
    }
    const float s = load_f32(rdram, scroll_position) + 1.0f;
    store_f32(rdram, scroll_position, s);
    if (load_f32(rdram, scroll_end) <= s) set_handler(rdram, ctx, t, s57::ending_picture_fade_in_handler_address);
}

// ending_picture_fade_in_handler(task, objects): 6 alpha a frame; from 250 on, 255 and the next screen.
ZEPHR_FUNC void func_801C9D0C_6AC72C(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t t = arg_u32(ctx, 0);
    const uint32_t objects = arg_u32(ctx, 1);
    GuestFrame frame(ctx, frame_size);
    const uint32_t a = picture_alpha(rdram, objects);
    if (a < 250) return set_picture_alpha(rdram, objects, a + 6);
    set_picture_alpha(rdram, objects, 255);
    set_counter(rdram, t, 100);
    set_handler(rdram, ctx, t,
                load_u8(rdram, after_scroll_choice) != 0 ? s57::ending_fade_out_handler_address
                                                         : s57::ending_statistics_handler_address);
}

// ending_idle_handler(task)
ZEPHR_FUNC void func_801C9DEC_6AC80C(uint8_t*, zephr_context*) {}

// ending_fade_out_handler(task, objects): 100 frames, then the picture and window 5 fade to black; mode 32.
ZEPHR_FUNC void func_801C9DF8_6AC818(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t t = arg_u32(ctx, 0);
    const uint32_t objects = arg_u32(ctx, 1);
    GuestFrame frame(ctx, frame_size);
    if (!countdown_ended(rdram, t)) return;
    const uint32_t d = picture_alpha(rdram, objects);
    uint32_t alpha = 0;
    if (d > 5) {
        alpha = d - 6;
    } else {
        request_mode(rdram, ctx, 32, 194, 1, 1, 0);
        set_handler(rdram, ctx, t, s57::ending_idle_handler_address);
    }
    full_window(rdram, ctx, 0x801CF41C, 255 - alpha);
    set_picture_alpha(rdram, objects, alpha);
}

// ending_statistics_handler(task, objects): 100 frames (a button cuts them), the
// picture fades out; at 0 the statistics are printed.
ZEPHR_FUNC void func_801C9F24_6AC944(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t t = arg_u32(ctx, 0);
    const uint32_t objects = arg_u32(ctx, 1);
    GuestFrame frame(ctx, frame_size);
    if (counter(rdram, t) != 0) {
        set_counter(rdram, t, any_button_pressed(rdram) ? 0 : static_cast<uint16_t>(counter(rdram, t) - 1));
        return;
    }
    const uint32_t c = picture_alpha(rdram, objects);
    uint32_t alpha = 0;
    if (c >= 6) {
        alpha = c - 6;
    } else {
        print_statistics(rdram, ctx);
        set_counter(rdram, t, 255);
        set_handler(rdram, ctx, t, s57::statistics_reveal_handler_address);
    }
    full_window(rdram, ctx, 0x801CF58C, 255 - alpha);
    set_picture_alpha(rdram, objects, alpha);
}

// statistics_reveal_handler(task): window 5 clears by 6 a frame over the printed lines.
ZEPHR_FUNC void func_801CA284_6ACCA4(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t t = arg_u32(ctx, 0);
    GuestFrame frame(ctx, frame_size);
    const uint32_t h = counter(rdram, t) > 5 ? counter(rdram, t) - 6u : 0u;
    set_counter(rdram, t, static_cast<uint16_t>(h));
    full_window(rdram, ctx, 0x801CF5B4, h);
    if (h != 0) return;
    call_guest(rdram, ctx, s6::set_text_window, window, 0x801CF5DCu, 0u, 0u, 0u, 0u, 0u);
    set_handler(rdram, ctx, t, s57::statistics_wait_handler_address);
}

// statistics_wait_handler(task): until A, B, Z or START.
ZEPHR_FUNC void func_801CA358_6ACD78(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t t = arg_u32(ctx, 0);
    GuestFrame frame(ctx, frame_size);
    store_u16(rdram, game_state + 0xC, 0);
    if (!any_button_pressed(rdram)) return;
    set_counter(rdram, t, 0);
    set_handler(rdram, ctx, t, s57::statistics_fade_out_handler_address);
}

// statistics_fade_out_handler(task): window 5 darkens by 6 a frame; at 250 the menu support task.
ZEPHR_FUNC void func_801CA398_6ACDB8(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t t = arg_u32(ctx, 0);
    GuestFrame frame(ctx, frame_size);
    uint32_t h = counter(rdram, t);
    if (h < 250) {
        h += 6;
        set_counter(rdram, t, static_cast<uint16_t>(h));
    } else {
        h = 255;
        set_counter(rdram, t, 255);
        set_word(rdram, ending_support_task, create_child(rdram, ctx, t, boot_descriptor));
        set_handler(rdram, ctx, t, s57::ending_menu_open_handler_address);
    }
    full_window(rdram, ctx, 0x801CF5EC, h);
}

// ending_menu_open_handler(task): the controller-pak menu screen.
ZEPHR_FUNC void func_801CA45C_6ACE7C(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t t = arg_u32(ctx, 0);
    GuestFrame frame(ctx, frame_size);
    call_guest(rdram, ctx, s11::reset_text_and_windows);
    call_guest(rdram, ctx, s11::open_menu_screen);
    store_u8(rdram, game_state, 1);
    set_handler(rdram, ctx, t, s57::ending_menu_handler_address);
}

// ending_menu_handler(task): when the menu screen is done, game mode 35.
ZEPHR_FUNC void func_801CA4A4_6ACEC4(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t t = arg_u32(ctx, 0);
    GuestFrame frame(ctx, frame_size);
    if (call_guest(rdram, ctx, s11::update_menu_screen) == 0) return;
    call_guest(rdram, ctx, s11::reset_text_and_windows);
    request_mode(rdram, ctx, 35, 196, 1, 1, 0);
    destroy_and_clear(rdram, ctx, ending_support_task);
    set_handler(rdram, ctx, t, s57::statistics_idle_handler_address);
}

// statistics_idle_handler(task)
ZEPHR_FUNC void func_801CA520_6ACF40(uint8_t*, zephr_context*) {}

// stat_count_total() -> the seven counts from 0x8017DCCE summed, 16 bits.
ZEPHR_FUNC void func_801CA530_6ACF50(uint8_t* rdram, zephr_context* ctx) {
    uint16_t sum = 0;
    for (uint32_t i = 0; i < 7; ++i) sum = static_cast<uint16_t>(sum + load_u16(rdram, 0x8017DCCE + 2 * i));
    return_u32(ctx, sum);
}

// stat_pair_sum() -> 0x8017DDA4 + 0x8017DCDC, 16 bits.
ZEPHR_FUNC void func_801CA574_6ACF94(uint8_t* rdram, zephr_context* ctx) {
    return_u32(ctx, static_cast<uint16_t>(load_u16(rdram, 0x8017DDA4) + load_u16(rdram, 0x8017DCDC)));
}

// stat_count_at(index) -> the index-th count from 0x8017DCCE.
ZEPHR_FUNC void func_801CA590_6ACFB0(uint8_t* rdram, zephr_context* ctx) {
    return_u32(ctx, load_u16(rdram, 0x8017DCCE + 2 * (arg_u32(ctx, 0) & 0xFF)));
}

// stat_top_entry_word() -> the word of the entry with the largest count byte; ties to the later entry.
ZEPHR_FUNC void func_801CA5AC_6ACFCC(uint8_t* rdram, zephr_context* ctx) {
    uint32_t best = 0, top = 0;
    for (uint32_t i = 0; i < 85; ++i) {
        const uint32_t c = load_u8(rdram, 0x80183CE0 + 6 * i + 4);
        if (c >= top) {
            top = c;
            best = i;
        }
    }
    return_u32(ctx, load_u32(rdram, 0x80184140 + 4 * best));
}

// stat_value_dca6() / stat_value_dcc2() / stat_value_dcc6()
ZEPHR_FUNC void func_801CA618_6AD038(uint8_t* rdram, zephr_context* ctx) { return_u32(ctx, load_u16(rdram, 0x8017DCA6)); }
ZEPHR_FUNC void func_801CA624_6AD044(uint8_t* rdram, zephr_context* ctx) { return_u32(ctx, load_u16(rdram, 0x8017DCC2)); }
ZEPHR_FUNC void func_801CA630_6AD050(uint8_t* rdram, zephr_context* ctx) { return_u32(ctx, load_u8(rdram, 0x8017DCC6)); }

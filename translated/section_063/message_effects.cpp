// Section 63's message text and effect cues: the two typewriters, the two
// fixed-string prints, the camera drift that ends in an effect entry, the
// effect bursts, the placed effect and the signal raised until a time.
#include "velquora/event_overlay/families.h"
#include "velquora/game_globals.h"
#include "velquora/guest.h"
#include "velquora/section_006.h"
#include "velquora/section_011.h"
#include "velquora/section_060.h"
#include "velquora/section_285.h"

using namespace velquora::guest;
namespace eo = velquora::event_overlay;
namespace s6 = velquora::section_6;
namespace s11 = velquora::section_11;
namespace s60 = velquora::section_60;
namespace s285 = velquora::section_285;

namespace {

constexpr uint16_t section = 63;

// The words of the two typewriters (link addresses).
struct Typewriter {
    uint32_t delay_word, count_word, buffer;
};
constexpr Typewriter two_line{0x801FD480, 0x801FD47C, 0x801FD488};  // D+0x1B8A0, D+0x1B89C, D+0x1B8A8 (16 bytes)
constexpr Typewriter one_line{0x801FD45C, 0x801FD458, 0x801FD460};  // D+0x1B87C, D+0x1B878, D+0x1B880 (24 bytes)
constexpr uint32_t two_line_capacity = 16;
constexpr uint32_t line_1_text = 0x801FAF7C;   // D+0x1939C: a pointer word
constexpr uint32_t line_2_text = 0x801FAF80;   // D+0x193A0
constexpr uint32_t one_line_text = 0x801FB6E0;  // D+0x19B00
constexpr uint32_t typing_click = 457;
constexpr uint32_t cue_stage_word = 0x801FB394;  // D+0x197B4

// The fixed frames of the calls with stack arguments: five words at +0x10, ra at +0x24.
constexpr uint32_t effect_frame_size = 40, effect_frame_ra = 0x24;

uint32_t module(uint32_t address) { return eo::module_address(section, address); }

void copy_bytes(uint8_t* rdram, zephr_context* ctx, uint32_t to, uint32_t from, int32_t count) {
    call_guest(rdram, ctx, LOOKUP_FUNC(s285::copy_bytes_address), to, from, count);
}
void print_text(uint8_t* rdram, zephr_context* ctx, uint32_t slot, uint32_t x, int32_t y, uint32_t format) {
    call_guest(rdram, ctx, s6::print_text, slot, x, static_cast<int32_t>(static_cast<int16_t>(y)), format);
}
void play_event_sound(uint8_t* rdram, zephr_context* ctx, uint32_t id) {
    call_guest(rdram, ctx, LOOKUP_FUNC(eo::service_address(eo::Service::play_event_sound)), id);
}
int32_t vertical_offset(uint8_t* rdram, zephr_context* ctx) {
    return call_guest(rdram, ctx, s11::is_expanded_and_option_1) != 0 ? -20 : 0;
}
// A character other than a space or a zero byte clicks.
void click_unless_blank(uint8_t* rdram, zephr_context* ctx, uint32_t character_at) {
    if ((load_u8(rdram, character_at) & 0xDF) != 0) play_event_sound(rdram, ctx, typing_click);
}

// Prints the buffer holding `length` characters; a line as long as the
// buffer has its terminator lent by the byte after the buffer (the lighting
// cues' colour word), which gets its value back once print_text has laid the
// glyphs out.
void print_terminated(uint8_t* rdram, zephr_context* ctx, uint32_t buffer, uint32_t capacity, int32_t length,
                      uint32_t slot, uint32_t x, int32_t y) {
    const uint32_t end = buffer + static_cast<uint32_t>(length);
    const bool lent = static_cast<uint32_t>(length) >= capacity;
    const uint8_t kept = load_u8(rdram, end);
    store_u8(rdram, end, 0);
    print_text(rdram, ctx, slot, x, y, buffer);
    if (lent) store_u8(rdram, end, kept);
}

// Step 1 of both typewriters: true while the delay word still counts (it then grows by one).
bool delaying(uint8_t* rdram, const Typewriter& t) {
    const uint32_t delay_word = module(t.delay_word);
    const int32_t d = load_s32(rdram, delay_word);
    if (d >= 5) return false;
    store_u32(rdram, delay_word, static_cast<uint32_t>(d + 1));
    return true;
}

void fixed_strings(uint8_t* rdram, zephr_context* ctx, uint32_t first, uint32_t second, int32_t result) {
    eo::HandlerFrame frame(rdram, ctx, eo::small_frame_size, eo::small_frame_ra);
    print_text(rdram, ctx, 0, 0, 0, module(first));
    print_text(rdram, ctx, 1, 0, 0, module(second));
    return_s32(ctx, result);
}

struct Burst {
    uint32_t b0, b1, b6;
};
constexpr Burst bursts[] = {{74, 12, 67}, {69, 10, 60}, {71, 11, 80}, {70, 17, 100}, {76, 15, 127}, {74, 11, 60},
                            {68, 12, 80}, {72, 8, 220}, {70, 6, 250},  {73, 7, 200},  {71, 9, 254}};

}  // namespace

// The two-line typewriter: 16 characters of each line, one every 5 calls,
// the first line reprinted in slot 0 while the second types; 2 once all 32
// are shown, else 1. Counts outside 0..31 (which the counters never reach
// from the clearing cue) print nothing: their columns would fall outside the buffer.
ZEPHR_FUNC void func_801E2074_6D1074(uint8_t* rdram, zephr_context* ctx) {
    eo::HandlerFrame frame(rdram, ctx, eo::small_frame_size, eo::small_frame_ra);
    if (delaying(rdram, two_line)) return return_s32(ctx, 1);
    const uint32_t count_word = module(two_line.count_word), buffer = module(two_line.buffer);
    const int32_t n = load_s32(rdram, count_word);
    const int32_t line = n / 16, c = n % 16;
    const int32_t o = vertical_offset(rdram, ctx);
    if (n >= 0 && n < 32) {
        const uint32_t line_1 = load_u32(rdram, module(line_1_text));
        uint32_t slot = 0;
        int32_t y = o + 170;
        if (line == 0) {
            copy_bytes(rdram, ctx, buffer, line_1, c + 1);
        } else {
            copy_bytes(rdram, ctx, buffer, line_1, 16);
            print_terminated(rdram, ctx, buffer, two_line_capacity, 16, 0, 100, o + 170);
            copy_bytes(rdram, ctx, buffer, load_u32(rdram, module(line_2_text)), c + 1);
            slot = 1, y = o + 186;
        }
        print_terminated(rdram, ctx, buffer, two_line_capacity, c + 1, slot, 100, y);
        click_unless_blank(rdram, ctx, buffer + static_cast<uint32_t>(c));
    }
    store_u32(rdram, count_word, static_cast<uint32_t>(n + 1));
    if (n + 1 >= 32) return return_s32(ctx, 2);
    store_u32(rdram, module(two_line.delay_word), 1);
    return_s32(ctx, 1);
}

// Slot 0 and slot 1 get the overlay's two fixed strings at (0, 0); 2.
ZEPHR_FUNC void func_801E2234_6D1234(uint8_t* rdram, zephr_context* ctx) { fixed_strings(rdram, ctx, 0x801FBBD0, 0x801FBBD4, 2); }

// T >= 55.3 s: eleven effect tasks, whatever each creation gives, and 2; else 1.
ZEPHR_FUNC void func_801E45C0_6D35C0(uint8_t* rdram, zephr_context* ctx) {
    eo::HandlerFrame frame(rdram, ctx, effect_frame_size, effect_frame_ra);
    if (!eo::event_clock_reached_us(rdram, ctx, 55'300'000)) return return_s32(ctx, 1);
    for (const Burst& b : bursts)
        call_guest(rdram, ctx, s60::section63_spawn_event_effect_g, b.b0, b.b1, 77u, 200u, 200u, 200u, b.b6, 0x801D8E60u, 360u);
    return_s32(ctx, 2);
}

// Stage 0: drifts the camera eye by the three module steps each call until
// T >= 88.616666 s, then pushes the effect entry {2, 0} and sets the stage
// to 1 (no drift in that call). Stage 1: 18 once T >= 88.916666 s. 17 otherwise.
ZEPHR_FUNC void func_801E8910_6D7910(uint8_t* rdram, zephr_context* ctx) {
    eo::HandlerFrame frame(rdram, ctx, eo::small_frame_size, eo::small_frame_ra);
    const uint32_t stage = module(cue_stage_word);
    const uint32_t w = load_u32(rdram, stage);
    if (w == 1) return return_s32(ctx, eo::event_clock_reached_us(rdram, ctx, 88'916'666) ? 18 : 17);
    if (w != 0) return return_s32(ctx, 17);
    if (eo::event_clock_reached_us(rdram, ctx, 88'616'666)) {
        call_guest(rdram, ctx, s285::push_effect_entry, 2u, 0u);
        store_u32(rdram, stage, 1);
        return return_s32(ctx, 17);
    }
    constexpr uint32_t steps[3] = {0x801FC468, 0x801FC46C, 0x801FC470};  // D+0x1A888, D+0x1A88C, D+0x1A890
    for (uint32_t i = 0; i < 3; ++i) {
        const uint32_t camera = load_u32(rdram, velquora::globals::camera_holder);
        if (missing(camera)) break;
        const uint32_t view = load_u32(rdram, camera + 0x2C);
        if (missing(view)) break;
        store_f32(rdram, view + 0x30 + 4 * i, load_f32(rdram, view + 0x30 + 4 * i) + eo::module_f32(rdram, section, steps[i]));
    }
    return_s32(ctx, 17);
}

// T >= 84.116666 s: the placed effect at (D+0x1AC7C, 15.0, -6.0) and 2; else 1.
ZEPHR_FUNC void func_801EC17C_6DB17C(uint8_t* rdram, zephr_context* ctx) {
    eo::HandlerFrame frame(rdram, ctx, effect_frame_size, effect_frame_ra);
    if (!eo::event_clock_reached_us(rdram, ctx, 84'116'666)) return return_s32(ctx, 1);
    call_guest(rdram, ctx, s60::spawn_event_model_b, eo::module_f32(rdram, section, 0x801FC85C), 15.0f, -6.0f, 176u,
               176u, 176u, 128u, 0x801D8F00u, 9u);
    return_s32(ctx, 2);
}

// Before T >= 102.916666 s: signal 4 raised on every call and 13; then 14.
ZEPHR_FUNC void func_801EEAFC_6DDAFC(uint8_t* rdram, zephr_context* ctx) {
    eo::HandlerFrame frame(rdram, ctx, eo::small_frame_size, eo::small_frame_ra);
    if (eo::event_clock_reached_us(rdram, ctx, 102'916'666)) return return_s32(ctx, 14);
    call_guest(rdram, ctx, s60::raise_track_signal, 4u);
    return_s32(ctx, 13);
}

// The one-line typewriter: column n mod 23, one character every 5 calls; 2
// on the step that makes the count 24 (before its click), else 1. Negative
// counts print nothing: their columns would fall before the buffer.
ZEPHR_FUNC void func_801EF8A4_6DE8A4(uint8_t* rdram, zephr_context* ctx) {
    eo::HandlerFrame frame(rdram, ctx, eo::small_frame_size, eo::small_frame_ra);
    if (delaying(rdram, one_line)) return return_s32(ctx, 1);
    const uint32_t count_word = module(one_line.count_word), buffer = module(one_line.buffer);
    const int32_t n = load_s32(rdram, count_word);
    const int32_t c = n % 23;
    const int32_t o = vertical_offset(rdram, ctx);
    const bool prints = n >= 0;
    if (prints) {
        copy_bytes(rdram, ctx, buffer, load_u32(rdram, module(one_line_text)), c + 1);
        print_terminated(rdram, ctx, buffer, 24, c + 1, 0, 80, o + 186);
    }
    store_u32(rdram, count_word, static_cast<uint32_t>(n + 1));
    if (n + 1 >= 24) return return_s32(ctx, 2);
    if (prints) click_unless_blank(rdram, ctx, buffer + static_cast<uint32_t>(c));
    store_u32(rdram, module(one_line.delay_word), 1);
    return_s32(ctx, 1);
}

// Slot 0 and slot 1 get the overlay's other two fixed strings at (0, 0); 3.
ZEPHR_FUNC void func_801EF9B8_6DE9B8(uint8_t* rdram, zephr_context* ctx) { fixed_strings(rdram, ctx, 0x801FBC40, 0x801FBC44, 3); }

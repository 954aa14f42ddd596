// Section 63's screen picture: until 3.4 s of event time, a display list in
// the event runtime's screen-list buffer of this frame's graphics buffer
// that draws a 16 x 8 label and a row of 4 x 16 marks whose number follows
// the event clock; the runtime's screen object is pointed at it.
#include <atomic>
#include <cstdio>

#include "velquora/event_overlay/families.h"
#include "velquora/guest.h"
#include "velquora/section_006.h"
#include "velquora/section_011.h"
#include "velquora/section_060.h"

using namespace velquora::guest;
namespace eo = velquora::event_overlay;

namespace {

constexpr uint16_t section = 63;
constexpr uint32_t gfx_buffer_index = 0x8008934E;  // u16
constexpr uint32_t screen_buffers[2] = {0x801E0D10, 0x801E0F10};  // 512 bytes each
constexpr uint32_t screen_cursor = 0x801DABE8;
constexpr uint32_t screen_objects_word = 0x801DAC4C;
constexpr uint32_t picture_bank_word = 0x80171F80;  // bank 165 of the bank table
constexpr uint32_t setup_list = 0x801DAC10;
constexpr uint32_t mark_scale = 0x801FC000;  // D+0x1A420 (f64)
// Head, label and both texture loads take 160 bytes and the end command 8:
// more marks than this would run out of the 512-byte buffer.
constexpr int32_t max_marks = 14;

void put(uint8_t* rdram, uint32_t w0, uint32_t w1) {
    const uint32_t at = load_u32(rdram, screen_cursor);
    store_u32(rdram, at, w0);
    store_u32(rdram, at + 4, w1);
    store_u32(rdram, screen_cursor, at + 8);
}

// A texture rectangle of tile 0 from (ulx, uly), width x height pixels, with
// the texture start at (0, 0) and the texel steps.
void rectangle(uint8_t* rdram, int32_t ulx, int32_t uly, int32_t width, int32_t height, uint32_t step) {
    const auto fixed = [](int32_t v) { return static_cast<uint32_t>(v * 4) & 0xFFFu; };
    const int32_t lrx = ulx + width - 1, lry = uly + height - 1;
    put(rdram, 0xE4000000u | (fixed(lrx) << 12) | fixed(lry), (fixed(ulx) << 12) | fixed(uly));
    put(rdram, 0xE1000000u, 0);
    put(rdram, 0xF1000000u, (step << 16) | step);
}

// The seven commands that load one texture block and set tile 0 up to draw it.
void texture_load(uint8_t* rdram, uint32_t texture, uint32_t load_block, uint32_t render_tile, uint32_t tile_size) {
    put(rdram, 0xFD100000u, texture);
    put(rdram, 0xF5100000u, 0x07080200u);
    put(rdram, 0xE6000000u, 0);
    put(rdram, 0xF3000000u, load_block);
    put(rdram, 0xE7000000u, 0);
    put(rdram, render_tile, 0x00080200u);
    put(rdram, 0xF2000000u, tile_size);
}

int32_t truncate(float v) { return static_cast<int32_t>(v); }

// n = trunc(t / S + 5.0) from the event clock read now.
int32_t mark_count(uint8_t* rdram, zephr_context* ctx) {
    call_guest(rdram, ctx, LOOKUP_FUNC(velquora::section_60::event_clock_since_mark_us_address));
    const uint64_t us = (static_cast<uint64_t>(static_cast<uint32_t>(ctx->r2)) << 32) | static_cast<uint32_t>(ctx->r3);
    const double n = static_cast<double>(us) / eo::module_f64(rdram, section, mark_scale) + 5.0;
    if (!(n > -2147483648.0 && n < 2147483648.0)) return n > 0 ? max_marks + 1 : 0;
    return static_cast<int32_t>(n);
}

}  // namespace

ZEPHR_FUNC void func_801E5848_6D4848(uint8_t* rdram, zephr_context* ctx) {
    eo::HandlerFrame frame(rdram, ctx, eo::small_frame_size, eo::small_frame_ra);
    const uint32_t buffer = screen_buffers[load_u16(rdram, gfx_buffer_index) != 0 ? 1 : 0];
    if (const uint32_t objects = load_u32(rdram, screen_objects_word); !missing(objects)) {
        const uint32_t object = load_u32(rdram, objects + 4);
        const uint32_t record = missing(object) ? 0 : load_u32(rdram, object + 0x30);
        if (!missing(record)) {
            store_u32(rdram, record + 0x30, buffer | 0x40000000u);
            store_u32(rdram, record + 0x28, 0);
        }
    }
    store_u32(rdram, screen_cursor, buffer);
    if (eo::event_clock_reached_us(rdram, ctx, 3'400'000)) {
        put(rdram, 0xDF000000u, 0);
        return return_s32(ctx, 3);
    }
    const bool hidden = call_guest(rdram, ctx, LOOKUP_FUNC(velquora::section_11::is_expanded_and_option_1_address)) != 0;
    const bool expanded = call_guest(rdram, ctx, LOOKUP_FUNC(velquora::section_6::has_expansion_memory_address)) != 0;
    const float j = expanded ? 2.0f : 1.0f, cx = expanded ? 320.0f : 160.0f, cy = expanded ? 240.0f : 120.0f;
    const uint32_t bank = load_u32(rdram, picture_bank_word);
    const uint16_t tag = load_u16(rdram, load_u32(rdram, bank));
    const uint32_t entries = load_u32(rdram, bank + 4);
    const auto texture = [&](uint32_t entry) {
        return static_cast<uint32_t>(call_guest(rdram, ctx, LOOKUP_FUNC(velquora::section_6::resource_address_at_address),
                                                tag, load_u32(rdram, entries + 4 * entry)));
    };

    put(rdram, 0xDE000000u, setup_list);
    put(rdram, 0xE200001Cu, 0x0F0A7008u);
    put(rdram, 0xFCFFFFFFu, 0xFFFCF279u);
    texture_load(rdram, texture(0), 0x0707F200u, 0xF5100800u, 0x0003C01Cu);
    const int32_t uly = truncate(cy + 75.0f * j), height = truncate(16.0f * j);
    if (!hidden) {
        const bool fine = call_guest(rdram, ctx, LOOKUP_FUNC(velquora::section_6::has_expansion_memory_address)) != 0;
        rectangle(rdram, truncate(cx - 105.0f * j), uly, truncate(32.0f * j), height, fine ? 0x100u : 0x200u);
    }
    texture_load(rdram, texture(1), 0x0703F800u, 0xF5100200u, 0x0000C03Cu);
    if (!hidden) {
        int32_t n = mark_count(rdram, ctx);
        for (int32_t i = 0; i < n; ++i) {
            if (i == max_marks) {
                // The buffer ends here: the row is cut short rather than run into the next buffer.
                static std::atomic<bool> reported{false};
                if (!reported.exchange(true))
                    std::fprintf(stderr, "section 63 screen picture: more than %d marks, the row is cut short\n", max_marks);
                break;
            }
            rectangle(rdram, truncate(static_cast<float>(7 * i - 68) * j + cx), uly, truncate(4.0f * j), height, 0x400u);
            n = mark_count(rdram, ctx);
        }
    }
    put(rdram, 0xDF000000u, 0);
    return_s32(ctx, 2);
}

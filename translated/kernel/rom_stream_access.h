// The ROM input stream that both decoders of compressed files read through:
// an 8 KiB buffer refilled from the cartridge by the game's ROM read. The
// one-shot decoder and the stepped one each keep their own set of words.
#pragma once

#include <cstdint>

#include "velquora/kernel/cart_records.h"
#include "velquora/kernel/file_records.h"
#include "velquora/guest.h"
#include "velquora/section_006.h"

namespace velquora::kernel::streams {

using namespace velquora::guest;

struct StreamWords {
    uint32_t chunk_rom;       // ROM offset of the next chunk
    uint32_t position;        // ROM offset of the next input byte
    uint32_t not_yet_read;    // s32
    uint32_t left_to_decode;  // s32, minus one
    uint32_t left_in_buffer;  // s32
    uint32_t buffer;
};

inline constexpr StreamWords one_shot{rom_stream::chunk_rom,      rom_stream::position,
                                      rom_stream::not_yet_read,   rom_stream::left_to_decode,
                                      rom_stream::left_in_buffer, rom_stream::buffer};
inline constexpr StreamWords stepped{stepped_decode::chunk_rom,      stepped_decode::position,
                                     stepped_decode::not_yet_read,   stepped_decode::left_to_decode,
                                     stepped_decode::left_in_buffer, stepped_decode::buffer};
inline constexpr int32_t chunk_size = static_cast<int32_t>(rom_stream::buffer_size);

// next_byte(input pointer) -> the pointer to the next input byte; the buffer
// is refilled (through `refill`) as soon as its last byte has been consumed.
inline void next_byte(uint8_t* rdram, zephr_context* ctx, const StreamWords& s, zephr_func_t* refill) {
    const uint32_t pointer = static_cast<uint32_t>(ctx->r4);
    store_u32(rdram, s.position, load_u32(rdram, s.position) + 1);
    const int32_t in_buffer = load_s32(rdram, s.left_in_buffer) - 1;
    store_s32(rdram, s.left_in_buffer, in_buffer);
    store_s32(rdram, s.left_to_decode, load_s32(rdram, s.left_to_decode) - 1);
    if (in_buffer != 0) return return_s32(ctx, static_cast<int32_t>(pointer + 1));
    GuestFrame frame(ctx, 0x18);
    call_guest(rdram, ctx, refill);
    return_s32(ctx, static_cast<int32_t>(s.buffer));
}

// refill(): the next chunk into the buffer; the last chunk made even.
inline void refill(uint8_t* rdram, zephr_context* ctx, const StreamWords& s) {
    int32_t not_read = load_s32(rdram, s.not_yet_read) - chunk_size;
    int32_t chunk = chunk_size;
    if (not_read < 0) {
        chunk = not_read + chunk_size;
        chunk += chunk & 1;
        not_read = 0;
    }
    store_s32(rdram, s.not_yet_read, not_read);
    store_s32(rdram, s.left_in_buffer, chunk);
    const uint32_t chunk_rom = load_u32(rdram, s.chunk_rom);
    if (chunk >= 1) {
        GuestFrame frame(ctx, 0x18);
        call_guest(rdram, ctx, velquora::section_6::dma_read_rom, chunk_rom, s.buffer, static_cast<uint32_t>(chunk));
    }
    store_u32(rdram, s.chunk_rom, chunk_rom + static_cast<uint32_t>(chunk));
}

}  // namespace velquora::kernel::streams

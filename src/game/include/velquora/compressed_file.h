// The game's compressed file format, decoded natively.
//
// A compressed file is a sequence of blocks. Each block starts with a
// big-endian word H: its low 28 bits are the length of the block's first pass
// counted from the header's first byte, its top 4 bits N are 0 for a plain
// block and give the stride S = N + 1 of a strided block otherwise. A strided
// block holds S passes, each further pass led by its own length word; pass p
// writes the output bytes p, p + S, p + 2S, ... of the block. The next block
// starts S - 1 bytes past the end of the last pass's output, and in the input
// at the first multiple of 16 (in ROM offsets) at or after the end of the
// block before.
//
// Codes (a "write" advances the output by the step, 1 or S):
//   00-7F  back copy: distance ((c & 3) << 8 | next) steps back, (c >> 2) + 2 bytes,
//          byte by byte so that a short distance repeats the bytes just written
//   80-9F  (c & 0x1F) literal bytes follow
//   A0-DF  (c & 0x1F) + 2 copies of the next byte
//   E0-FE  (c & 0x1F) + 2 zero bytes
//   FF     next + 2 zero bytes
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

namespace velquora {

enum class DecodeError {
    none,
    header_past_end,              // a block or pass header does not fit in the file
    code_past_end,                // a code or its operands run past the end of the file
    back_reference_distance_zero, // a back copy of distance 0 would read a byte not yet written
    back_reference_before_start,  // a back copy reaches before the file's first output byte
    output_full,                  // the output does not fit in the destination
};

struct DecodeResult {
    DecodeError error = DecodeError::none;
    // One past the last byte written. Bytes inside it that no code wrote
    // (left between a strided block and the next) are zero.
    std::size_t length = 0;
    // Where in the file decoding stopped: the failing header or code on error.
    std::size_t input_offset = 0;

    bool ok() const { return error == DecodeError::none; }
};

// Decodes the whole file (it ends where `file` ends) into `destination`.
// `rom_offset` is the file's ROM offset, from which block alignment counts.
// Nothing is read or written outside the two spans.
DecodeResult expand_file(std::span<const uint8_t> file, uint32_t rom_offset,
                                    std::span<uint8_t> destination);

std::string describe_decode_error(DecodeError error);

}  // namespace velquora

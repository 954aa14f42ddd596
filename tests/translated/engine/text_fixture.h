// A guest-memory fixture for the glyph and text-slot code: the game's
// sections mapped, the per-font tables seeded, and the font files on the
// test cartridge, read by the game's own ROM transfer. Glyph pair p of every
// font file is noise seeded by (font, p), so a fetched pair shows which
// glyph was asked for.
#pragma once

#include <cstdint>
#include <vector>

#include <gtest/gtest.h>

#include "testbench/guest_call.h"
#include "testbench/guest_memory.h"
#include "testbench/memory_diff.h"
#include "testbench/resident_sections.h"
#include "testbench/synthetic_rom.h"
#include "testbench/test_cartridge.h"
#include "velquora/section_006.h"

namespace text_test {

namespace s6 = velquora::section_6;
using testbench::GuestArg;

// Addresses and sizes as the game data defines them, written out here so
// that a moved constant in the code shows.
inline constexpr uint32_t base_advances = 0x8004461C;
inline constexpr uint32_t pair_sizes = 0x80044624;
inline constexpr uint32_t file_ids = 0x8004462C;
inline constexpr uint32_t row_bytes_table = 0x80044638;
inline constexpr uint32_t bitmap_offsets = 0x80044640;
inline constexpr uint32_t glyph_area = 0x801077C0;
inline constexpr uint32_t pair_buffer = 0x801077E0;
inline constexpr uint32_t loading_byte = 0x8008DC18;
inline constexpr uint32_t textures = 0x800F51C0;
inline constexpr uint32_t texture_size = 1792;
inline constexpr uint32_t slots = 0x8008EF70;
inline constexpr uint32_t slot_size = 282;
inline constexpr uint32_t attributes = 0x80090E48;
inline constexpr uint32_t row_tables[] = {0x80044648, 0x800446A4, 0x800446AC, 0x800446F8, 0x8004474C};
inline constexpr uint32_t row_entries[] = {92, 8, 75, 83, 84};

struct FontShape {
    uint8_t advance, pair_size, row_bytes, bitmap_offset;
};

// Pair sizes hold the bitmap from the offset on: 13 rows of row_bytes.
inline constexpr FontShape default_fonts[6] = {
    {10, 52, 4, 0x20}, {7, 30, 2, 0x22}, {12, 78, 6, 0x20}, {16, 104, 8, 0x20}, {9, 39, 3, 0x20}, {8, 26, 2, 0x20}};
inline constexpr uint16_t first_font_file = 40;
inline constexpr uint32_t pairs_per_font = 160;

inline uint32_t slot_at(uint32_t slot) { return slots + slot_size * slot; }
inline uint32_t entry_at(uint32_t slot, uint32_t entry) { return slot_at(slot) + 18 + 8 * entry; }

class TextTest : public testbench::ResidentSectionsTest {
protected:
    void SetUp() override {
        ResidentSectionsTest::SetUp();
        for (uint32_t font = 0; font < 6; ++font) set_font(font, default_fonts[font]);
        for (uint32_t font = 0; font < 6; ++font) {
            std::vector<uint8_t> file;
            for (uint32_t p = 0; p < pairs_per_font; ++p) {
                const auto pair = glyph_pair(font, p);
                file.insert(file.end(), pair.begin(), pair.end());
            }
            cartridge.add_file(first_font_file + font, file, static_cast<uint32_t>(file.size()));
        }
        // The message system's 32 bytes before the glyph pair.
        mem.write_bytes(glyph_area, testbench::noise(0x20, 99));
    }

    void set_font(uint32_t font, FontShape shape) {
        mem.write_u8(base_advances + font, shape.advance);
        mem.write_u8(pair_sizes + font, shape.pair_size);
        mem.write_u16(file_ids + 2 * font, static_cast<uint16_t>(first_font_file + font));
        mem.write_u8(row_bytes_table + font, shape.row_bytes);
        mem.write_u8(bitmap_offsets + font, shape.bitmap_offset);
    }
    FontShape font_shape(uint32_t font) const {
        return {mem.u8(base_advances + font), mem.u8(pair_sizes + font), mem.u8(row_bytes_table + font),
                mem.u8(bitmap_offsets + font)};
    }
    // The bytes of pair p of the font's file (for the default pair size).
    static std::vector<uint8_t> glyph_pair(uint32_t font, uint32_t p) {
        return testbench::noise(default_fonts[font].pair_size, 1000 * (font + 1) + p);
    }
    // Which pair each transfer fetched from the font's file, in order.
    std::vector<uint32_t> fetched_pairs(uint32_t font) const {
        std::vector<uint32_t> pairs;
        const uint32_t start = cartridge.rom_of(first_font_file + font);
        for (const auto& t : cartridge.transfers) pairs.push_back((t.rom - start) / font_shape(font).pair_size);
        return pairs;
    }

    // What a glyph's transfer may change besides the texture: the glyph
    // pair, the loading byte and the game's PI request and reply queue.
    static std::vector<testbench::GuestRange> transfer_outputs() {
        auto ranges = testbench::TestCartridge::transfer_records();
        ranges.push_back({pair_buffer, 0x100});
        ranges.push_back({loading_byte, 1});
        return ranges;
    }

    testbench::TestCartridge cartridge{mem};
};

}  // namespace text_test

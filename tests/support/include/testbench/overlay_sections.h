// Overlays in tests: code sections loaded into their shared slots the way the
// file loader does it (the occupants of the range evicted, the section's ROM
// range announced through zephr/overlays.h), and a builder for the data and
// BSS of a loaded section. Fakes of overlay functions are keyed by (section,
// address) (testbench/section_stand_ins.h): a section's fake answers only
// while that section is loaded there. Header-only, for test programs that
// link the game code.
//
// A fixture for one overlay derives from OverlaySectionsTest, loads its
// section (and the sections it calls into) in SetUp and keeps an OverlayImage
// of it; Section14Test (section14.h) is the pattern.
#pragma once

#include <cstdint>
#include <vector>

#include <gtest/gtest.h>

#include "testbench/fakes.h"
#include "testbench/guest_memory.h"
#include "testbench/resident_sections.h"
#include "zephr/overlays.h"
#include "zephr/sections.h"

namespace testbench {

// The image of one loaded section in guest memory, by offset from its load
// address: its code and data span [0, data_end), its BSS [data_end, bss_end).
// Data written here stands where the game image would put it; nothing checks
// that an offset does not fall into code.
class OverlayImage {
public:
    OverlayImage(GuestMemory& mem, uint32_t base, uint32_t data_end, uint32_t bss_end)
        : mem_(mem), base_(base), data_end_(data_end), bss_end_(bss_end) {}

    uint32_t base() const { return base_; }
    // The guest address of the byte at `offset`; fails the test past the BSS.
    uint32_t at(uint32_t offset) const {
        EXPECT_LT(offset, bss_end_) << std::hex << "offset 0x" << offset << " past the section's BSS";
        return base_ + offset;
    }
    uint32_t bss_address() const { return base_ + data_end_; }

    void u8(uint32_t offset, uint8_t value) { mem_.write_u8(at(offset), value); }
    void u16(uint32_t offset, uint16_t value) { mem_.write_u16(at(offset), value); }
    void u32(uint32_t offset, uint32_t value) { mem_.write_u32(at(offset), value); }
    void f32(uint32_t offset, float value) { mem_.write_f32(at(offset), value); }
    void f64(uint32_t offset, double value) { mem_.write_f64(at(offset), value); }
    void words(uint32_t offset, const std::vector<uint32_t>& values) { mem_.write_words(at(offset), values); }
    void floats(uint32_t offset, const std::vector<float>& values) {
        for (size_t i = 0; i < values.size(); ++i) f32(offset + 4 * static_cast<uint32_t>(i), values[i]);
    }
    // An animation request record {u32 id, u16 0, u16 mode bits, f32 speed}.
    void anim_request(uint32_t offset, uint32_t id, uint16_t mode_bits, float speed, uint16_t second_half = 0) {
        u32(offset, id);
        u16(offset + 4, second_half);
        u16(offset + 6, mode_bits);
        f32(offset + 8, speed);
    }
    // Zeroes the BSS, as the loader leaves it.
    void clear_bss() {
        for (uint32_t a = base_ + data_end_; a < base_ + bss_end_; ++a) mem_.write_u8(a, 0);
    }

    uint8_t read_u8(uint32_t offset) const { return mem_.u8(at(offset)); }
    uint16_t read_u16(uint32_t offset) const { return mem_.u16(at(offset)); }
    uint32_t read_u32(uint32_t offset) const { return mem_.u32(at(offset)); }
    float read_f32(uint32_t offset) const { return mem_.f32(at(offset)); }

private:
    GuestMemory& mem_;
    uint32_t base_, data_end_, bss_end_;
};

// The game table's record of section `index` (as its manifest numbers it).
inline const ::CodeSection& game_code_section(uint16_t index) {
    for (size_t i = 0; i < zephr::num_code_sections(); ++i)
        if (zephr::get_code_section(i).index == index) return zephr::get_code_section(i);
    ADD_FAILURE() << "no section " << index << " in the game table";
    return zephr::get_code_section(0);
}

class OverlaySectionsTest : public ResidentSectionsTest {
protected:
    void TearDown() override {
        clear_section_fakes();
        ResidentSectionsTest::TearDown();
    }

    static const ::CodeSection& code_section(uint16_t index) { return game_code_section(index); }

    // Loads section `index` at its link address as the file loader does:
    // every section loaded over that range is evicted whole first.
    void load_section(uint16_t index) {
        const ::CodeSection& section = code_section(index);
        evict(section.ram, section.size);
        zephr::announce_load(section.rom, section.ram, section.size);
    }
    void evict(uint32_t address, uint32_t size) {
        for (bool again = true; again;) {
            again = false;
            for (const zephr::LoadedSection& loaded : zephr::loaded_sections()) {
                const uint32_t base = static_cast<uint32_t>(loaded.load_address);
                const uint32_t loaded_size = zephr::get_code_section(loaded.position).size;
                if (base < address + size && address < base + loaded_size) {
                    zephr::evict_range(base, loaded_size);
                    again = true;
                    break;
                }
            }
        }
    }
    // The number of the section loaded over `address`, or -1.
    static int section_at(uint32_t address) {
        for (const zephr::LoadedSection& loaded : zephr::loaded_sections()) {
            const ::CodeSection& section = zephr::get_code_section(loaded.position);
            const uint32_t base = static_cast<uint32_t>(loaded.load_address);
            if (address >= base && address - base < section.size) return static_cast<int>(section.index);
        }
        return -1;
    }
};

}  // namespace testbench

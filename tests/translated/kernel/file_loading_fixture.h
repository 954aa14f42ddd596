// A guest-memory fixture for the kernel's file loading: the game's sections
// mapped, a cartridge image on the test side with the file tables that
// describe it, read by the port's file loader and the game's ROM DMA, the
// game's own heap (its first block at heap_start) and resource table, and
// stand-ins for the cache wrappers.
#pragma once

#include <algorithm>
#include <cstdint>
#include <memory>
#include <span>
#include <vector>

#include <gtest/gtest.h>

#include "testbench/compressed_file_encoder.h"
#include "testbench/fakes.h"
#include "testbench/game_heap.h"
#include "testbench/guest_call.h"
#include "testbench/guest_memory.h"
#include "testbench/pic_stream_writer.h"
#include "testbench/resident_sections.h"
#include "testbench/test_cartridge.h"
#include "vantrel/message_queues.h"
#include "velquora/game_code.h"
#include "velquora/kernel/cart_records.h"
#include "velquora/kernel/file_records.h"
#include "velquora/section_006.h"
#include "zephr/memory.h"
#include "zephr/pi_dma.h"
#include "zephr/rom_image.h"
#include "zephr/sections.h"

namespace kernel_file_test {

using namespace velquora::kernel;
namespace s6 = velquora::section_6;
using testbench::GuestArg;

inline constexpr uint32_t heap_start = 0x80200000;  // the first block: the head sentinel's 16 bytes lie below
inline constexpr uint32_t heap_base = heap_start - 16;
inline constexpr uint32_t heap_end = 0x80300000;
inline constexpr uint32_t resource_table = 0x8008DFC0;
inline constexpr uint32_t resource_slot_count = 256;
inline constexpr uint32_t first_test_rom = 0x100000;

using DmaCall = testbench::CartTransfer;

// A file the loader read, and the resource entries there were while it read it.
struct Load {
    uint32_t id, destination;
    std::size_t registered;
    bool operator==(const Load&) const = default;
};

struct Slot {
    uint16_t tag;
    uint32_t address;
    bool operator==(const Slot&) const = default;
};

// A compressed file of plain blocks of `block_input` bytes each, encoded for
// where it will lie in ROM.
inline std::vector<uint8_t> compress(const std::vector<uint8_t>& data, uint32_t rom, uint32_t block_input) {
    testbench::CompressedFileEncoder encoder(rom);
    for (std::size_t at = 0; at < data.size(); at += block_input)
        encoder.plain_block(std::span(data).subspan(at, std::min<std::size_t>(block_input, data.size() - at)));
    EXPECT_EQ(encoder.expected(), data);
    return encoder.file();
}

// A PIC picture of 8-bit indexes without a palette, 4 x 2, and the texels
// it decodes to: 0x41 named at 0, 0x42 at 3 and (by a chain) at 7, then 0x43
// at 7; every other texel takes the last named one before it.
inline std::vector<uint8_t> small_picture() {
    testbench::PicStreamWriter picture;
    picture.header("", 4, 8, 4, 2);
    picture.run(1).index(0x41, 8).no_chain();
    picture.run(3).index(0x42, 8).chain().step(0).end_chain();
    picture.run(4).index(0x43, 8).no_chain();
    picture.run(1);
    return picture.bytes(0);
}
inline const std::vector<uint8_t> small_picture_texels = {0x41, 0x41, 0x41, 0x42, 0x42, 0x42, 0x42, 0x43};

class FileLoadingTest : public testbench::ResidentSectionsTest {
protected:
    void SetUp() override {
        ResidentSectionsTest::SetUp();

        // Files are read by the port's loader and ROM reads go the game's own
        // way (dma_read_rom, the PI request, its reply) over the test
        // cartridge; each is recorded when its completion is posted, with the
        // file it loaded, if any, and the transfer's own cache writeback is
        // taken out of the writebacks the code under test made.
        cartridge.on_transfer = [this](const DmaCall& dma) {
            if (cartridge.file_loads.size() > loads.size())
                loads.push_back({cartridge.file_loads.back().id, dma.destination, resources().size()});
            auto& writebacks = own_writebacks_.list;
            if (!writebacks.empty() && writebacks.back().a0 == dma.destination && writebacks.back().a1 == dma.size)
                writebacks.pop_back();
        };
        testbench::init_game_heap(rdram(), &ctx, heap_base, heap_end - heap_base);
        expansion_ = fake(s6::has_expansion_memory_address, [this](uint8_t*, zephr_context* c) { c->r2 = expansion_memory; });
        writeback_ = fake(0x80028A90, [this](uint8_t*, zephr_context*) {
            cartridge.sync();
            own_writebacks_.list.push_back(writeback_->calls().back());
        });
        inval_i_ = fake(0x80030640, {});
        inval_d_ = fake(0x800306C0, {});
    }
    void TearDown() override {
        cartridge.on_transfer = nullptr;
        ResidentSectionsTest::TearDown();
    }

    // ---- the cartridge and the file tables -----------------------------------
    void add_file(uint32_t id, const std::vector<uint8_t>& rom_bytes, uint32_t ram_size, bool compressed = false) {
        cartridge.add_file(id, rom_bytes, ram_size, compressed);
    }
    // A compressed file encoded for where it will lie in the image.
    std::vector<uint8_t> add_compressed_file(uint32_t id, const std::vector<uint8_t>& data, uint32_t ram_size,
                                             uint32_t block_input = 0x1000) {
        next_rom = (next_rom + 15) & ~15u;
        auto packed = compress(data, next_rom, block_input);
        add_file(id, packed, ram_size, true);
        return packed;
    }
    uint32_t rom_of(uint32_t id) const { return cartridge.rom_of(id); }

    // {bound, segment number} entries, ended by a zero entry.
    void set_segment_ranges(const std::vector<std::pair<uint16_t, uint16_t>>& ranges) {
        write_half_pairs(file_tables::segment_ranges, ranges);
    }
    // {first reference, pack file} entries, ended by a zero entry.
    void set_pack_ranges(const std::vector<std::pair<uint16_t, uint16_t>>& ranges) {
        write_half_pairs(resource_items::pack_ranges, ranges);
    }
    void write_half_pairs(uint32_t at, std::vector<std::pair<uint16_t, uint16_t>> pairs) {
        pairs.emplace_back(0, 0);
        for (auto [first, second] : pairs) {
            mem.write_u16(at, first);
            mem.write_u16(at + 2, second);
            at += 4;
        }
    }
    void set_item_offset(uint32_t reference, uint32_t word) {
        mem.write_u32(resource_items::item_offsets + 4 * (reference - 0x8000), word);
    }

    struct GroupItem {
        uint32_t reference;
        uint32_t segmented_address;
    };
    // The file's group list at `list`, ended by the pair {0, end}.
    void set_group(uint16_t file, uint32_t list, const std::vector<GroupItem>& items, uint32_t end) {
        mem.write_u32(file_groups::group_lists + 4 * file, list);
        for (const GroupItem& item : items) {
            mem.write_words(list, {item.reference, item.segmented_address});
            list += 8;
        }
        mem.write_words(list, {0, end});
    }

    static std::vector<uint8_t> pattern(uint32_t size, uint8_t seed) {
        std::vector<uint8_t> bytes(size);
        for (uint32_t i = 0; i < size; ++i) bytes[i] = static_cast<uint8_t>(seed + i * 7 + (i >> 8));
        return bytes;
    }

    // ---- the heap ------------------------------------------------------------
    // A heap with room for nothing but its two sentinels.
    void exhaust_heap() { testbench::init_game_heap(rdram(), &ctx, heap_base, 32); }
    std::vector<uint32_t> heap_block_sizes() const { return testbench::game_heap_block_sizes(mem); }
    // Every byte of [address, address + size) reads zero.
    bool cleared(uint32_t address, uint32_t size) const { return mem.bytes(address, size) == std::vector<uint8_t>(size, 0); }

    // ---- the resource table --------------------------------------------------
    // The game's own table routines; the entries are read back from its slots.
    static uint32_t slot_at(uint32_t slot) { return resource_table + 8 * slot; }
    int32_t find_slot(uint16_t tag) { return call(s6::find_resource_slot_address, {uint32_t{tag}}).v0_s32(); }
    uint32_t add_resource(uint16_t tag, uint32_t address) {
        return call(s6::add_resource_address, {uint32_t{tag}, address}).v0_u32();
    }
    // The entries from slot 0 up to the first free slot.
    std::vector<Slot> resources() const {
        std::vector<Slot> slots;
        for (uint32_t i = 0; i < resource_slot_count && mem.u16(slot_at(i)) != 0 && mem.u16(slot_at(i)) != 0xFFFF; ++i)
            slots.push_back({mem.u16(slot_at(i)), mem.u32(slot_at(i) + 4)});
        return slots;
    }
    // 255 entries added: the table is full (slot 255 stays free, and
    // add_resource answers 1).
    void fill_resource_table() {
        for (uint32_t i = 0; i < 255; ++i) ASSERT_EQ(add_resource(static_cast<uint16_t>(0x1000 + i), 0x80600000 + i), 0u);
    }
    // A full table whose free slot 255 was removed: the end marker stands
    // there, the form in which the kernel's loaders see the table as full.
    void fill_resource_table_to_its_end_marker() {
        fill_resource_table();
        ASSERT_EQ(call(s6::remove_resource_slot_address, {255u}).v0, 0u);
        ASSERT_EQ(mem.u16(slot_at(255)), 0xFFFFu);
    }
    // The loaded-file list: {id, reference count} of entries 0 to n - 1.
    std::vector<std::pair<uint16_t, int16_t>> loaded_files() const {
        std::vector<std::pair<uint16_t, int16_t>> list;
        for (uint32_t i = 0; i < mem.u16(0x8008D5AC) && i < 256; ++i)
            list.emplace_back(mem.u16(0x8008E7C0 + 2 * i), static_cast<int16_t>(mem.u16(0x8008E9C0 + 2 * i)));
        return list;
    }

    void set_budget(uint32_t budget) { mem.write_u32(load_budget::budget, budget); }

    testbench::TestCartridge cartridge{mem, testbench::TestCartridge::default_size, first_test_rom};
    std::vector<uint8_t>& cart = cartridge.image;
    uint32_t& next_rom = cartridge.next_rom;
    std::vector<DmaCall>& dma_calls = cartridge.transfers;
    std::vector<Load> loads;
    uint32_t expansion_memory = 0;

    // The cache writebacks of the code under test, without those that each
    // ROM transfer makes for its own destination.
    struct CallLog {
        std::vector<testbench::RecordedCall> list;
        const std::vector<testbench::RecordedCall>& calls() const { return list; }
    };
    const CallLog& writeback_fake() const { return own_writebacks_; }

private:
    CallLog own_writebacks_;

    using Action = std::function<void(uint8_t*, zephr_context*)>;
    static std::unique_ptr<testbench::RecordingFake> fake(uint32_t address, Action action) {
        auto f = std::make_unique<testbench::RecordingFake>(address);
        if (action) f->on_call(std::move(action));
        return f;
    }

    std::unique_ptr<testbench::RecordingFake> expansion_, writeback_, inval_i_, inval_d_;
};

}  // namespace kernel_file_test

// A cartridge for tests of code that reads the game's files from ROM: the
// image on the test side, the file tables in guest memory that describe the
// files put into it, and the game's own ROM transfer (dma_read_rom over the
// runtime's PI DMA) ready to run over it: the cartridge handle, the reply
// queue, and every transfer recorded, from the request record it was made
// with, when its completion is posted. Header-only, so only test programs
// that link the game code pull it in.
#pragma once

#include <algorithm>
#include <cstdint>
#include <functional>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "testbench/guest_memory.h"
#include "testbench/memory_diff.h"
#include "vantrel/message_queues.h"
#include "velquora/kernel/cart_records.h"
#include "velquora/kernel/file_records.h"
#include "zephr/overlays.h"
#include "zephr/pi_dma.h"
#include "zephr/rom_image.h"
#include "zephr/sections.h"

namespace testbench {

struct CartTransfer {
    uint32_t rom, destination, size;
    uint8_t loading_flag;   // the kernel's loading byte while the transfer was served
    uint16_t draw_control;  // TaskSystemState + 0xA4 likewise
};

// A file that the game's file loader read: the id whose ROM range starts at
// the transfer, where it went and how many bytes it read.
struct FileLoad {
    uint32_t id, destination, size;
    bool operator==(const FileLoad&) const = default;
};

class TestCartridge {
public:
    static constexpr uint32_t default_size = 0x400000;
    static constexpr uint32_t default_first_file = 0x100000;

    explicit TestCartridge(GuestMemory& mem, uint32_t size = default_size, uint32_t first_file_rom = default_first_file)
        : image(size, 0), next_rom(first_file_rom), mem_(mem) {
        namespace pr = velquora::kernel::pi_records;
        current_ = this;
        vantrel::reset_external_messages_for_tests();
        vantrel::osCreateMesgQueue(mem_.rdram(), pr::reply_queue, reply_ring, 1);
        mem_.write_u32(pr::cart_handle, handle);
        mem_.write_u32(handle + pr::handle_base_address, 0xB0000000);
        previous_poster_ = zephr::set_dma_completion_poster(record_completion);
        announcements_ = zephr::get_overlay_load_count();
    }
    ~TestCartridge() {
        zephr::set_dma_completion_poster(previous_poster_);
        zephr::set_rom_contents({});
        vantrel::reset_external_messages_for_tests();
        current_ = nullptr;
    }
    TestCartridge(const TestCartridge&) = delete;
    TestCartridge& operator=(const TestCartridge&) = delete;

    // Puts a file's ROM bytes at the next free place in the image and
    // describes it in the tables: entry id + 1 of the ROM table is its end, so
    // files that follow each other by id are added in id order. The RAM table
    // gives it `ram_size` bytes.
    void add_file(uint32_t id, const std::vector<uint8_t>& rom_bytes, uint32_t ram_size, bool compressed = false) {
        put_file(id, rom_bytes, ram_size, compressed);
        sync();
    }
    // Files that each hold one code section, put at the section's own ROM
    // offset (in id order, and in ROM order), so that the loader's
    // announcement registers that section where the file goes. Their bytes
    // are their id; the RAM size is the section's size.
    struct SectionFile {
        uint32_t id;
        const ::CodeSection* section;
    };
    void add_section_files(const std::vector<SectionFile>& files) {
        for (const SectionFile& file : files) {
            ASSERT_GE(file.section->rom, next_rom) << "file " << file.id;
            next_rom = file.section->rom;
            const uint32_t size = file.section->size;
            put_file(file.id, std::vector<uint8_t>(size, static_cast<uint8_t>(file.id)), size);
        }
        sync();
    }
    // The file's offset in the image, as the ROM table gives it.
    uint32_t rom_of(uint32_t id) const {
        namespace ft = velquora::kernel::file_tables;
        return mem_.u32(ft::rom_table + 4 * id) & ft::rom_offset_mask;
    }
    // The file (1 to 624) whose non-empty ROM range starts at `rom`, 0 for none.
    uint32_t file_at(uint32_t rom) const {
        for (uint32_t id = 1; id <= 624; ++id)
            if (rom_of(id) == rom && rom_of(id + 1) > rom) return id;
        return 0;
    }
    // The ids of file_loads, in order.
    std::vector<uint32_t> loaded_ids() const {
        std::vector<uint32_t> ids;
        for (const FileLoad& load : file_loads) ids.push_back(load.id);
        return ids;
    }
    // Hands the image to the runtime when it changed since; tests that write
    // `image` directly call it before the transfers that read those bytes.
    void sync() {
        const auto served = zephr::get_rom();
        if (served.size() != image.size() || !std::equal(image.begin(), image.end(), served.begin()))
            zephr::set_rom_contents(std::vector<uint8_t>(image));
    }

    std::vector<uint8_t> image;
    uint32_t next_rom;
    std::vector<CartTransfer> transfers;
    // The files the game's loader read (a file of ROM size 0 is only
    // zero-filled, and makes no transfer).
    std::vector<FileLoad> file_loads;
    // Runs for each transfer once it is recorded (and a file load with it),
    // before its completion is posted.
    std::function<void(const CartTransfer&)> on_transfer;

    // Where the PI handle and the reply queue's ring lie in guest memory.
    static constexpr uint32_t handle = 0x80800000;
    static constexpr uint32_t reply_ring = 0x807F0000;
    // What every transfer writes besides its destination: the game's I/O
    // request, the reply queue and its ring (for memory-diff checks).
    static std::vector<GuestRange> transfer_records() {
        namespace pr = velquora::kernel::pi_records;
        return {{pr::io_request, 0x18}, {pr::reply_queue, 0x18}, {reply_ring, 4}};
    }

private:

    void put_file(uint32_t id, const std::vector<uint8_t>& rom_bytes, uint32_t ram_size, bool compressed = false) {
        namespace ft = velquora::kernel::file_tables;
        ASSERT_LE(uint64_t{next_rom} + rom_bytes.size(), image.size());
        std::copy(rom_bytes.begin(), rom_bytes.end(), image.begin() + next_rom);
        mem_.write_u32(ft::rom_table + 4 * id, next_rom | (compressed ? ft::rom_compressed_bit : 0));
        next_rom += static_cast<uint32_t>(rom_bytes.size());
        mem_.write_u32(ft::rom_table + 4 * (id + 1), next_rom);
        const uint32_t start = 0x81000000 + 0x10000 * id;  // the link address; only the size matters here
        mem_.write_u32(ft::ram_table + 8 * id, start);
        mem_.write_u32(ft::ram_table + 8 * id + 4, start + ram_size);
    }

    static void record_completion(uint32_t queue, uint32_t message) {
        namespace pr = velquora::kernel::pi_records;
        TestCartridge& c = *current_;
        const GuestMemory& m = c.mem_;
        c.transfers.push_back({m.u32(pr::io_request + pr::request_device_address),
                               m.u32(pr::io_request + pr::request_ram_address),
                               m.u32(pr::io_request + pr::request_size),
                               m.u8(velquora::kernel::file_tables::loading_flag),
                               m.u16(velquora::kernel::resource_items::draw_control)});
        // The loader announces a file's ROM range just before it reads it; a
        // read without an announcement (an item, a later block of a
        // compressed file) loads no file.
        const uint32_t announcements = zephr::get_overlay_load_count();
        if (announcements != c.announcements_) {
            c.announcements_ = announcements;
            const CartTransfer& t = c.transfers.back();
            const uint32_t id = c.file_at(t.rom);
            EXPECT_NE(id, 0u) << "the loader read ROM 0x" << std::hex << t.rom << ", where no file starts";
            EXPECT_EQ(t.loading_flag, 1u) << "the loading flag while file " << id << " is read";
            c.file_loads.push_back({id, t.destination, t.size});
        }
        if (c.on_transfer) c.on_transfer(c.transfers.back());
        vantrel::post_external_message(queue, message, false, true);
    }

    static inline TestCartridge* current_ = nullptr;
    GuestMemory& mem_;
    zephr::DmaCompletionPoster previous_poster_ = nullptr;
    uint32_t announcements_ = 0;
};

}  // namespace testbench

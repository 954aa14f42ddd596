// Controller-pak saves over the landed kernel routines and the emulated pak:
// the records fixture with the port's patch data (the pak probe), a game
// whose save image lives in a test folder, the game heap (so every transfer
// buffer can be seen to come back), and stand-ins for the neighbours the save
// path reaches that are not written yet (the play mode).
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "records_fixture.h"
#include "testbench/area_task.h"
#include "testbench/game_heap.h"
#include "testbench/save_game.h"
#include "testbench/temp_folder.h"
#include "zephr/game_entry.h"
#include "zephr/save_memory.h"

namespace records_test {

inline constexpr uint32_t heap_base = 0x80500000, heap_size = 0x40000;
inline constexpr uint32_t pak_scratch = 0x80480000;  // where the tests read the pak image into
inline constexpr uint32_t area_task_word = 0x801BBAD0;  // where the area number code records the area task
inline constexpr uint32_t os_pfs_read_write_file = 0x80029784, os_pfs_init_pak = 0x80032FB0;
inline constexpr uint32_t os_pfs_find_file = 0x8002EE40, os_pfs_delete_file = 0x80031BC0;
inline constexpr uint32_t pak_1_entries = 0x801BEB84, pak_2_entries = 0x801BEBAC;
inline constexpr uint32_t signature_copies[] = {0x80181480, 0x80181490, 0x801814A0};

class PakTest : public RecordsTest {
protected:
    void SetUp() override {
        RecordsTest::SetUp();
        copy_patch_data();
        testbench::select_save_test_game(folder.path(), 5);
        zephr::init_saving(rdram(), [] { return true; });  // sizes the image; the thread ends at once
        zephr::join_saving_thread();
        testbench::init_game_heap(rdram(), &ctx, heap_base, heap_size);
        for (uint32_t s : signature_copies) mem.write_bytes(s, {'V', 'Q', '-', 'S', 'A', 'V', 'E', '-', 'T', 'E', 'S', 'T', '!'});
    }
    void TearDown() override {
        zephr::reset_saving_for_tests();
        zephr::reset_games_for_tests();
        RecordsTest::TearDown();
    }

    std::vector<uint8_t> pak_bytes(uint32_t offset, uint32_t length) {
        zephr::save_read(rdram(), zephr::guest_address(pak_scratch), offset, length);
        return mem.bytes(pak_scratch, length);
    }
    void put_pak_bytes(uint32_t offset, const std::vector<uint8_t>& bytes) {
        zephr::save_write_host(bytes.data(), offset, static_cast<uint32_t>(bytes.size()));
    }
    bool heap_empty() const { return testbench::game_heap_blocks(mem).empty(); }
    // A call through get_function that may change anything (the pak image is host memory).
    testbench::CallResult run(uint32_t address, const std::vector<testbench::GuestArg>& args = {}) {
        return testbench::call_guest(rdram(), &ctx, address, args);
    }

    testbench::TempFolder folder;
};

// Two paks with a save image each (0x3500 bytes), served at the library's read/write call by channel:
// every access is logged; the access numbered fail_at (from 1) moves no byte and answers the scripted v0.
struct TwoPakImages {
    struct Access {
        uint32_t channel;
        bool write;
        uint32_t offset;
        bool operator==(const Access&) const = default;
    };
    explicit TwoPakImages(testbench::GuestMemory& mem) {
        images[0].assign(0x3500, 0);
        images[1].assign(0x3500, 0);
        read_write = std::make_unique<testbench::RecordingFake>(os_pfs_read_write_file);
        read_write->on_call([this, &mem](uint8_t*, zephr_context* c) {
            const uint32_t channel = (static_cast<uint32_t>(c->r4) - 0x8005CE70) / 104;  // the channel's OSPfs record
            const bool write = static_cast<uint8_t>(c->r6) == 1;
            const uint32_t offset = static_cast<uint32_t>(c->r7);
            const uint32_t sp = static_cast<uint32_t>(c->r29);
            const uint32_t size = mem.u32(sp + 0x10), data = mem.u32(sp + 0x14);
            log.push_back({channel, write, offset});
            if (fail_at == log.size()) return;  // scripted error already in v0
            for (uint32_t i = 0; i < size; ++i) {
                if (write) images[channel & 1][offset + i] = mem.u8(data + i);
                else mem.write_u8(data + i, images[channel & 1][offset + i]);
            }
        });
        read_write->script_returns({}, 0);
    }
    std::vector<uint8_t> images[2];
    std::vector<Access> log;
    size_t fail_at = 0;
    std::unique_ptr<testbench::RecordingFake> read_write;
};

}  // namespace records_test

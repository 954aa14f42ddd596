// A fixture for the game's top level: the file-loading fixture's cartridge
// read by the port's file loader, the second segment mapped, the kernel's real heap, task
// system and task walk, and recording stand-ins for the neighbours of other
// subsystems that are not written yet (event numbers, the placement module)
// and a recording one over the frame step.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "../kernel/file_loading_fixture.h"
#include "velquora/section_006.h"
#include "velquora/section_011.h"

namespace mode_test {

namespace s6 = velquora::section_6;
namespace s11 = velquora::section_11;

inline constexpr uint32_t game_state = 0x801BBBF0;
inline constexpr uint32_t root_word = 0x8008D5D4;
inline constexpr uint32_t loader = 0x8008D550;
inline constexpr uint32_t scene_table = 0x80175490;
inline constexpr uint32_t area_kinds = 0x80175940;

// The stand-ins, made after the section registry is set up so that they
// are the last word on their addresses.
struct Neighbours {
    testbench::RecordingFake bzero_{s6::bzero_address};
    testbench::PatchedEntryFake reset_table{s11::reset_table_75d78_address, s11::reset_table_75d78};
    testbench::PatchedEntryFake run_frame_step{s11::run_frame_step_address, s11::run_frame_step};
    testbench::RecordingFake group_placements{0x80383888};  // the module of file 55
    testbench::RecordingFake event_mode{0x801BF610};
    testbench::RecordingFake event_number{0x801BF61C};
};

class ModeTest : public kernel_file_test::FileLoadingTest {
protected:
    void SetUp() override {
        FileLoadingTest::SetUp();
        map_second_segment();
        fakes = std::make_unique<Neighbours>();
        fakes->bzero_.on_call([](uint8_t* rdram, zephr_context* c) {
            for (int32_t i = 0; i < static_cast<int32_t>(c->r5); ++i)
                zephr::store_u8(rdram, static_cast<uint32_t>(c->r4) + i, 0);
        });
        set_segment_ranges({{625, 5}});
        // What the game's start-up leaves in the tree sentinels, then the
        // game thread's first small task system.
        mem.write_u32(0x80089378 + 0x14, 0xFFFFFFFF);
        mem.write_u32(0x8008942C + 0x24, 0xFFFFFFFF);
        testbench::init_game_heap(rdram(), &ctx, 0x801BF1A0, 0x8038F800 - 0x801BF1A0);
        call(s6::init_task_system_address, {10u, 100u, 10u, 10u, 10u});
    }

    // A descriptor in the segment's data: {id, priority, A, state handler, C}.
    void descriptor(uint32_t at, uint32_t id, uint32_t state_handler, uint32_t priority = 1) {
        mem.write_words(at, {id, priority, 0, state_handler, 0});
    }
    uint32_t root_task(uint32_t descriptor_address) {
        return call_u32(s6::create_root_task_address, {descriptor_address});
    }
    // One pass of the kernel's task walk: every task's handlers once.
    void walk() { call(s6::run_task_tree_address); }
    // What the main loop does before the walk: the frame's loader byte count
    // zeroed and the request flags moved on.
    void next_frame() {
        mem.write_u32(loader + 0x30, 0);
        call(s11::advance_request_flags_address);
    }
    uint32_t handler_of(uint32_t task) const { return mem.u32(task + 0x1C); }
    uint8_t state_number() const { return mem.u8(game_state + 0x17E); }

    std::vector<uint32_t> loaded_ids() const {
        std::vector<uint32_t> ids;
        for (const auto& l : loads) ids.push_back(l.id);
        return ids;
    }
    void add_files(std::initializer_list<uint32_t> ids, uint32_t size = 0x40) {
        for (uint32_t id : ids) add_file(id, pattern(size, static_cast<uint8_t>(id)), size);
    }

    std::unique_ptr<Neighbours> fakes;
};

}  // namespace mode_test

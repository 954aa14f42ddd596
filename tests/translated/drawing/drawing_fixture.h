// A guest-memory fixture for the frame driver, the view objects and the hit
// detection: the resident sections mapped, the frame stepper booted (the real
// init_frame_state, heap and task system), and builders of view and model objects made
// through the kernel's create_object. Every kind runs its own set-up; an
// object made without set-up data (kind data 0) is shown and keeps its
// record as it is. A test patches recording builders where it needs them.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "testbench/display_list_probe.h"
#include "testbench/fakes.h"
#include "testbench/frame_stepper.h"
#include "testbench/memory_diff.h"
#include "testbench/resident_sections.h"
#include "velquora/kernel/task_records.h"
#include "velquora/section_006.h"

namespace drawing_test {

namespace s6 = velquora::section_6;
namespace obj = velquora::kernel::game_object;
using testbench::DisplayCommand;
using testbench::F32;

// Addresses and offsets as the game defines them, written here as literals.
inline constexpr uint32_t task_system_state = 0x800892B0;
inline constexpr uint32_t gfx_write_pointer = 0x8008D5BC;
inline constexpr uint32_t render_setup_cache = 0x8008D548;
inline constexpr uint32_t scheduler_framebuffer_index = 0x8005C4B0 + 0x898;
inline constexpr uint32_t expansion_flag = 0x80037758;
inline constexpr uint32_t display_option = 0x801760B4;
inline constexpr uint32_t fight_byte = 0x801BBBF0 + 0x3A0;
inline constexpr uint32_t data_area = 0x80300000;  // kind data and other records of a test

// The kind set-ups and builders of kinds 6 to 13, by kind.
inline constexpr uint32_t setup_of[14] = {0, 0x80007BD0, 0x800080D4, 0x800085A0, 0x80008A0C, 0x80008E60, 0x8000B960,
                                          0x8000D100, 0x8000A780, 0x80009190, 0x8000A060, 0x80013730, 0x8000BAD8,
                                          0x80011900};
inline constexpr uint32_t builder_of[14] = {0, 0x80007DE4, 0x800082C4, 0x80008754, 0x80008B9C, 0x80008F30, 0x8000C768,
                                            0x8000D1CC, 0x8000A828, 0x8000919C, 0x8000A06C, 0x80013828, 0x8000C768,
                                            0x80011958};

class DrawingTest : public testbench::ResidentSectionsTest {
protected:
    void SetUp() override {
        ResidentSectionsTest::SetUp();
        frames.boot();
        task = frames.create_task();
    }

    uint32_t state(uint32_t offset) const { return task_system_state + offset; }
    void set_expanded(bool expanded) { mem.write_u16(expansion_flag, expanded ? 1 : 0); }

    // Kind data for a kind 5 view with a render mode.
    uint32_t screen_view_data(uint32_t mode) {
        const uint32_t d = take_data(0x10);
        mem.write_u32(d, mode);
        return d;
    }
    uint32_t screen_view(uint32_t key, uint16_t mask, uint32_t mode = 7) {
        return frames.create_object(task, {.key = key, .pass_mask = mask, .kind = 5, .kind_data = screen_view_data(mode)});
    }
    // An object of a kind without a set-up of its own here (6 to 13, or none).
    uint32_t plain_object(uint32_t key, uint16_t mask, uint16_t kind = 6, uint32_t parent = 0) {
        const testbench::FrameStepper::Object o{.id = 0x20, .key = key, .pass_mask = mask, .kind = kind, .kind_data = 0};
        return parent == 0 ? frames.create_object(task, o) : frames.create_child_object(task, parent, o);
    }
    uint32_t record_of(uint32_t object) const { return mem.u32(object + obj::large_record); }
    uint32_t small_record_of(uint32_t object) const { return mem.u32(object + obj::small_record); }

    // The commands one builder appends for `object`, drawn alone into a fresh frame list.
    std::vector<DisplayCommand> draw_alone(uint32_t builder, uint32_t object) {
        call(s6::begin_frame_block_address);
        const uint32_t start = mem.u32(gfx_write_pointer);
        call(builder, {object});
        return testbench::read_display_list(mem, start, mem.u32(gfx_write_pointer));
    }

    uint32_t take_data(uint32_t size) {
        const uint32_t d = next_data_;
        next_data_ += (size + 15) & ~15u;
        return d;
    }

    testbench::FrameStepper frames{mem, ctx};
    uint32_t task = 0;

private:
    uint32_t next_data_ = data_area;
};

template <typename Case>
std::string case_name(const ::testing::TestParamInfo<Case>& info) {
    return info.param.name;
}

}  // namespace drawing_test

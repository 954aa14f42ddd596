// The fixture of scene module 53's tests: the scene-module rig with section
// 53 in the slot (its BSS from 0x802528A0 zeroed), recording stand-ins of the
// neighbours whose answers a test scripts, the event-script entries of section
// 17 as stand-ins, and placed tasks with spawn records.
#pragma once

#include <bit>
#include <cstdint>
#include <memory>
#include <vector>

#include "testbench/fakes.h"
#include "testbench/memory_diff.h"
#include "testbench/scene_modules.h"
#include "velquora/section_006.h"
#include "velquora/section_011.h"
#include "velquora/section_014.h"
#include "velquora/section_017.h"
#include "velquora/section_053.h"

namespace scene53_test {

using testbench::PatchedEntryFake;
using testbench::RecordingFake;
using testbench::SectionAddress;
namespace s6 = velquora::section_6;
namespace s11 = velquora::section_11;
namespace s14 = velquora::section_14;
namespace s17 = velquora::section_17;
namespace s53 = velquora::section_53;

inline constexpr uint32_t object_array = testbench::scene_modules::object_array;
inline constexpr uint32_t game_state = testbench::scene_modules::game_state;
inline constexpr uint32_t bss_start = 0x802528A0;
inline constexpr uint32_t retire_actor = 0x80127014;
inline constexpr uint32_t actor_handler_a = 0x8012E5B0;
inline constexpr uint32_t actor_handler_c = 0x8012E6BC;
// A range is given as start and size, not start and end: kernel_lists runs from 0x80089000 up to,
// but not including, 0x8008A000.
inline constexpr testbench::GuestRange pool_heap{testbench::scene_modules::heap_start,
                                                 testbench::scene_modules::heap_size};
inline constexpr testbench::GuestRange kernel_lists{0x80089000, 0x1000};

inline uint32_t bits_of(float f) { return std::bit_cast<uint32_t>(f); }
// Reinterprets the bits without converting the number, so 0x3F800000 becomes 1.0; tests need it
// for floats that were passed in integer registers or stack words.
inline float float_of(uint32_t w) { return std::bit_cast<float>(w); }

// Each member ties a fake to the address of a neighbour's entry and the function behind it. Tests
// script the answers and read the recorded calls through these members, as with rng for random
// draws and effect for spawned effects.
struct Scene53Services {
    PatchedEntryFake from_descriptor{s11::create_task_from_descriptor_address, s11::create_task_from_descriptor};
    PatchedEntryFake sound_alt{s6::play_sound_alt_address, s6::play_sound_alt};
    PatchedEntryFake fade{s6::start_screen_fade_address, s6::start_screen_fade};
    PatchedEntryFake mode{s11::request_game_mode_address, s11::request_game_mode};
    PatchedEntryFake save_sounds{s11::save_playing_sound_ids_address, s11::save_playing_sound_ids};
    PatchedEntryFake resume_sounds{s11::resume_saved_sound_ids_address, s11::resume_saved_sound_ids};
    PatchedEntryFake rng{s11::rng_next_address, s11::rng_next};
    PatchedEntryFake rumble{s11::set_controller_rumble_address, s11::set_controller_rumble};
    PatchedEntryFake effect{s11::spawn_task_from_table_75c40_address, s11::spawn_task_from_table_75c40};
    PatchedEntryFake expanded{s11::is_memory_expanded_address, s11::is_memory_expanded};
    PatchedEntryFake option{s11::is_expanded_and_option_0_address, s11::is_expanded_and_option_0};
    PatchedEntryFake battle{s11::switch_to_overlay20_handler_address, s11::switch_to_overlay20_handler};
};
using testbench::ScriptStandIns;

class Scene53Test : public testbench::SceneModuleTest {
protected:
    // The order matters: the base rig comes first, then the scene is loaded, and only then are the
    // fakes built and the banks written.
    void SetUp() override {
        SceneModuleTest::SetUp();
        load_scene(53);
        more = std::make_unique<Scene53Services>();
        scripts = std::make_unique<ScriptStandIns>();
        // The third argument is the bank number plus 0x1000, so bank 1202 gets 5298 and no two of
        // these banks share a value.
        for (uint32_t b : {1202u, 1325u, 1326u}) write_bank(b, static_cast<uint16_t>(b), static_cast<uint16_t>(0x1000 + b), 8);
    }
    // Undoes SetUp in reverse. Left to the destructor, the fakes would outlive the rig's own
    // TearDown, since members are destroyed only after it has run.
    void TearDown() override {
        scripts.reset();
        more.reset();
        SceneModuleTest::TearDown();
    }

    void player_ready(bool ready = true) { mem.write_u8(player_task + 0x63, ready ? 1 : 0); }
    void place_player(float x, float y, float z) {
        mem.write_f32(player_record + 0x04, x);
        mem.write_f32(player_record + 0x08, y);
        mem.write_f32(player_record + 0x0C, z);
    }
    // Writes six consecutive floats from +0x30 to +0x44, first the e triple and then the t triple.
    void camera_at(float ex, float ey, float ez, float tx, float ty, float tz) {
        const float v[6] = {ex, ey, ez, tx, ty, tz};
        for (uint32_t i = 0; i < 6; ++i) mem.write_f32(camera_record + 0x30 + 4 * i, v[i]);
    }
    // The word is returned as signed so that negative values compare directly in a test.
    int32_t mirror(uint32_t i) const { return static_cast<int32_t>(mem.u32(game_state + 0x104C + 4 * i)); }
    // A zeroed 32-byte spawn record for a task.
    uint32_t spawn_record(uint32_t task) {
        // Records are handed out one after another and not reused within a test: the first is at
        // 0x80570000, the second at 0x80570020. A second call for the same task points it at a new
        // record and leaves the old one in memory.
        const uint32_t at = next_record_;
        next_record_ += 0x20;
        for (uint32_t i = 0; i < 0x20; i += 4) mem.write_u32(at + i, 0);
        // The task finds its record through the word at +0x38, which is set only after the record
        // has been zeroed.
        mem.write_u32(task + 0x38, at);
        return at;
    }
    // A task that a slot or word names and whose handler word is 0: the walk skips it.
    uint32_t parked() {
        // The address given here is only a placeholder; the next line clears the handler word
        // before the task is returned, so a later frame finds 0 there.
        const uint32_t t = spawn(0x80000000);
        mem.write_u32(t + 0x1C, 0);
        return t;
    }
    // Reads the byte that set_env writes at the same offset, which lets a test prepare the colours
    // and check them afterwards.
    uint8_t env(uint32_t offset) const { return mem.u8(game_state + 0xF20 + offset); }
    void set_env(uint32_t offset, uint8_t v) { mem.write_u8(game_state + 0xF20 + offset, v); }

    // Both pointers are empty until SetUp has run, so a derived fixture may use them only after
    // calling the base SetUp.
    std::unique_ptr<Scene53Services> more;
    std::unique_ptr<ScriptStandIns> scripts;

private:
    // GoogleTest builds a new fixture object for each test, so the addresses start over each time.
    uint32_t next_record_ = 0x80570000;
};

}  // namespace scene53_test

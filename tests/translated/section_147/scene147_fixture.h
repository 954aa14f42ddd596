// The fixture of scene module 147's tests: the scene-module rig with section
// 147 in the slot, the scene task with its eight set pieces, actors A and B in
// the module's words, recording stand-ins of the actor moves, the messages,
// sounds and mode requests, and of the module's effect spawners.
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
#include "velquora/section_147.h"

namespace scene147_test {

using testbench::PatchedEntryFake;
using testbench::RecordingFake;
using testbench::SectionAddress;
namespace s6 = velquora::section_6;
namespace s11 = velquora::section_11;
namespace s147 = velquora::section_147;

// Gives the tests a scene that can be run one state at a time. SetUp loads the section, puts the
// fakes in place and parks two actors whose addresses go into the module's words; a test then
// spawns a scene task in the state it wants and steps it. Results are read back from guest memory
// or from the calls the fakes recorded, which the helpers reduce to plain vectors. The fakes must
// go before the base rig does, and TearDown keeps that order.
inline constexpr uint32_t object_array = testbench::scene_modules::object_array;
inline constexpr uint32_t game_state = testbench::scene_modules::game_state;
// First of the module's actor words; the start scene row allows 12 bytes from here, which is this
// word, B's and the one after.
inline constexpr uint32_t actor_a_word = 0x80248800;
inline constexpr uint32_t actor_b_word = 0x80248804;
inline constexpr uint32_t points = 0x80246810;
// Two to the 32nd power, which a float holds exactly, so it can be compared for equality.
inline constexpr float not_given = 4294967296.0f;
// The whole heap, so a row that lists it accepts a change anywhere inside.
inline constexpr testbench::GuestRange pool_heap{testbench::scene_modules::heap_start,
                                                 testbench::scene_modules::heap_size};
inline constexpr testbench::GuestRange kernel_lists{0x80089000, 0x1000};

// These two convert the bits and not the value: 1.0f becomes 0x3F800000. Tests need this where a
// float argument was recorded as an integer register.
inline uint32_t bits_of(float f) { return std::bit_cast<uint32_t>(f); }
inline float float_of(uint32_t w) { return std::bit_cast<float>(w); }
// A point takes 12 bytes, so point(10) is 0x80246810 + 120 = 0x80246888.
inline uint32_t point(uint32_t k) { return points + 12 * k; }

// The fakes share one object so that they can be installed and removed together at a chosen
// moment.
struct Scene147Services {
    PatchedEntryFake moving{s11::actor_animation_running_address, s11::actor_animation_running};  // is_task_moving
    PatchedEntryFake can_move{s11::actor_accepts_requests_address, s11::actor_accepts_requests};  // task_can_move
    PatchedEntryFake yaw{s11::set_task_yaw_address, s11::set_task_yaw};
    PatchedEntryFake walk{s11::actor_play_animation_address, s11::actor_play_animation};
    PatchedEntryFake move2{s11::actor_play_animation_timed_address, s11::actor_play_animation_timed};
    PatchedEntryFake turn{s11::actor_play_animation_timed_then_full_address, s11::actor_play_animation_timed_then_full};
    PatchedEntryFake place{s11::set_task_position_address, s11::set_task_position};
    PatchedEntryFake gesture{s11::set_type_action_part_models_address, s11::set_type_action_part_models};
    PatchedEntryFake spawn_actor{s11::spawn_task_from_table_83300_address, s11::spawn_task_from_table_83300};
    PatchedEntryFake bank_entry{s11::set_indexed_object_bank_entry_address, s11::set_indexed_object_bank_entry};
    PatchedEntryFake model_address{s11::set_indexed_object_model_address_address, s11::set_indexed_object_model_address};
    PatchedEntryFake music{s6::play_music_address, s6::play_music};
    PatchedEntryFake fade{s6::start_screen_fade_address, s6::start_screen_fade};
    PatchedEntryFake mode{s11::request_game_mode_address, s11::request_game_mode};
    // These two stand in for functions of section 147 itself; tests count effects by their
    // recorded calls.
    PatchedEntryFake effect_a{s147::scene147_spawn_effect_task_a_address, s147::scene147_spawn_effect_task_a};
    PatchedEntryFake effect_b{s147::scene147_spawn_effect_task_b_address, s147::scene147_spawn_effect_task_b};
    Scene147Services() {
        // Actors count as moving by default, so a state that waits for one stays until the test
        // scripts a 0.
        moving.script_returns({}, 1);
        can_move.script_returns({}, 1);
    }
};

// A move as its stand-in saw it: the actor, the point's address and the parameter (0 for a walk).
struct Move {
    uint32_t actor, point, param;
    // Lets EXPECT_EQ compare whole vectors of moves, order included.
    bool operator==(const Move&) const = default;
};
// Without with_param the third register is replaced by 0, so a walk compares equal whatever that
// register held.
inline std::vector<Move> moves(const RecordingFake& f, bool with_param) {
    std::vector<Move> out;
    for (const auto& c : f.calls()) out.push_back({c.a0, c.a1, with_param ? c.a2 : 0});
    return out;
}

class Scene147Test : public testbench::SceneModuleTest {
protected:
    void SetUp() override {
        SceneModuleTest::SetUp();
        load_scene(147);
        // Built here and not as a plain member, which would put the fakes in place before the
        // section is loaded.
        more = std::make_unique<Scene147Services>();
        actor_a = parked();
        actor_b = parked();
        // Filled in by hand because most tests enter a state directly, without the start function
        // that would write these words.
        mem.write_u32(actor_a_word, actor_a);
        mem.write_u32(actor_b_word, actor_b);
    }
    void TearDown() override {
        // Left to the destructor, the fakes would outlive the base TearDown and be removed only
        // after the rig was taken down.
        more.reset();
        SceneModuleTest::TearDown();
    }
    // A task the walk skips (handler word 0).
    uint32_t parked() {
        // The address only serves to create the task: its handler word is cleared before any frame
        // can run it.
        const uint32_t t = spawn(0x80000000);
        mem.write_u32(t + 0x1C, 0);
        return t;
    }
    // The scene task in `state` with eight plain scenery objects.
    uint32_t scene_task(uint32_t state) {
        const uint32_t t = spawn(state);
        // Creates objects 0 to 7, since the states and tests reach the set pieces by index.
        for (int i = 0; i < 8; ++i) call(s6::create_object_wrapper_address, {t, testbench::scene_modules::scenery_descriptor});
        return t;
    }
    // Index 0 to 2 is the camera's eye and 3 to 5 its target; index 5 sits at 0x1FC.
    float block(uint32_t i) const { return mem.f32(game_state + 0x1E8 + 4 * i); }
    // The vector must hold at least six values, as v[i] is not bounds-checked.
    void set_block(const std::vector<float>& v) {
        for (uint32_t i = 0; i < 6; ++i) mem.write_f32(game_state + 0x1E8 + 4 * i, v[i]);
    }
    // Collects the second argument of every camera call in call order, so a cut followed by a
    // fixed view gives two entries.
    std::vector<uint32_t> camera_tags() const {
        std::vector<uint32_t> out;
        for (const auto& c : services->camera.calls()) out.push_back(c.a1);
        return out;
    }
    // Lists message addresses since the last clear_calls(), so a message requested twice appears
    // twice.
    std::vector<uint32_t> messages() const {
        std::vector<uint32_t> out;
        for (const auto& c : services->message.calls()) out.push_back(c.a0);
        return out;
    }
    uint32_t actor_a = 0, actor_b = 0;
    // Empty until SetUp has run, so a derived fixture must call this SetUp before using it.
    std::unique_ptr<Scene147Services> more;
};

}  // namespace scene147_test

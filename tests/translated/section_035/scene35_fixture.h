// The fixture of scene module 35's tests: the scene-module rig with section
// 35 in the slot and section 153 loaded beside it, a parent task for the
// module's descriptor tasks and movers (game_state +0x3C and the layer
// parents +0x44 and +0x4C), the module's task descriptors, and recording
// stand-ins for what the module's tests script: the particle spawner, the
// random draws, the sound with its volume, the bank entries' addresses,
// section 153's push (recorded over its entry) and the camera eye of the
// distance-scaled sounds with the module's loss per unit.
#pragma once

#include <bit>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "testbench/fakes.h"
#include "testbench/memory_diff.h"
#include "testbench/scene_modules.h"
#include "velquora/section_006.h"
#include "velquora/section_011.h"
#include "velquora/section_035.h"
#include "velquora/section_153.h"

namespace scene35_test {

inline constexpr uint32_t object_array = testbench::scene_modules::object_array;
inline constexpr uint32_t gs = testbench::scene_modules::game_state;

// The module's addresses the tests name.
namespace m35 {
inline constexpr uint32_t entry = 0x802408F0;
inline constexpr uint32_t idle = 0x80240918;
inline constexpr uint32_t hazard_a_setup = 0x80240924;
inline constexpr uint32_t hazard_a_run = 0x80240A6C;
inline constexpr uint32_t hazard_b_setup = 0x8024101C;
inline constexpr uint32_t hazard_b_run = 0x80241164;
inline constexpr uint32_t burst_start = 0x80241714;
inline constexpr uint32_t burst_emit = 0x8024174C;
inline constexpr uint32_t jet_start = 0x802419C8;
inline constexpr uint32_t jet_run = 0x80241A00;
inline constexpr uint32_t spawn_burst = 0x80241F1C;
inline constexpr uint32_t spawn_jet = 0x80241FD0;
inline constexpr uint32_t sound_by_distance = 0x802467B0;
inline constexpr uint32_t task_sound_785 = 0x8024587C;
inline constexpr uint32_t burst_descriptor = 0x802496DC;
inline constexpr uint32_t jet_descriptor = 0x802496F0;
inline constexpr uint32_t loss_per_unit = 0x8024F100;
inline constexpr uint32_t boss_x = 0x8024F4F0;
}  // namespace m35

inline constexpr uint32_t push_entry = 0x8037BB4C;  // section 153's start_angled_velocity

// A particle as spawn_task_from_table_75c40 received it.
struct SeenParticle {
    float position[3];
    float speed[3];
    float f94;
    uint8_t bytes[7];
    int32_t fade;
    float size;
    uint32_t kind, kind_2;
};
inline SeenParticle particle(const testbench::RecordedCall& c) {
    auto f = [](uint32_t w) { return std::bit_cast<float>(w); };
    SeenParticle p{{c.f12, c.f14, f(c.a2)}, {f(c.a3), f(c.stack[0]), f(c.stack[1])}, f(c.stack[2]), {}, 0, 0.0f, 0, 0};
    for (int i = 0; i < 7; ++i) p.bytes[i] = static_cast<uint8_t>(c.stack[3 + i]);
    p.fade = static_cast<int8_t>(c.stack[10]);
    p.size = f(c.stack[11]);
    p.kind = c.stack[12] & 0xFF;
    p.kind_2 = c.stack[13] & 0xFF;
    return p;
}
inline float f32_of(uint32_t word) { return std::bit_cast<float>(word); }
// The address get_bank_entry_address answers for (bank, entry) in these tests.
inline uint32_t bank_entry_address(uint32_t bank, uint32_t entry) { return 0x80700000 + 0x100 * bank + entry; }

class Scene35Test : public testbench::SceneModuleTest {
protected:
    void SetUp() override {
        SceneModuleTest::SetUp();
        load_section(153);
        load_scene(35);
        data.task_descriptor(m35::burst_descriptor, 0x35B, 30, m35::burst_start);
        data.task_descriptor(m35::jet_descriptor, 0x35C, 30, m35::jet_start);
        parent = spawn(m35::idle, 50);
        mem.write_u32(gs + 0x3C, parent);
        mem.write_u32(gs + 0x44, parent);
        mem.write_u32(gs + 0x4C, parent);  // the movers' layer-1 parent
        push = std::make_unique<testbench::PatchedEntryFake>(push_entry, velquora::section_153::start_angled_velocity);
        push->script_returns({}, 1);
        particles = std::make_unique<testbench::PatchedEntryFake>(
            velquora::section_11::spawn_task_from_table_75c40_address, velquora::section_11::spawn_task_from_table_75c40);
        particles->script_returns({}, 1);
        random = std::make_unique<testbench::PatchedEntryFake>(velquora::section_11::rng_next_address,
                                                               velquora::section_11::rng_next);
        volume_sound = std::make_unique<testbench::PatchedEntryFake>(velquora::section_6::play_sound_with_arg_address,
                                                                    velquora::section_6::play_sound_with_arg);
        bank_entries = std::make_unique<testbench::PatchedEntryFake>(
            velquora::section_11::get_bank_entry_address_address, velquora::section_11::get_bank_entry_address);
        bank_entries->on_call([](uint8_t*, zephr_context* c) {
            c->r2 = static_cast<int32_t>(bank_entry_address(static_cast<uint32_t>(c->r4), static_cast<uint32_t>(c->r5)));
        });
        camera_eye(0.0f, 0.0f, 0.0f);
        data.f32(m35::loss_per_unit, 0.5f);
    }
    void TearDown() override {
        bank_entries.reset();
        volume_sound.reset();
        random.reset();
        particles.reset();
        push.reset();
        SceneModuleTest::TearDown();
    }

    // Three floats x, y, z at `address` (a position or the camera's eye).
    void write_point(uint32_t address, float x, float y, float z) {
        mem.write_f32(address, x);
        mem.write_f32(address + 4, y);
        mem.write_f32(address + 8, z);
    }
    void camera_eye(float x, float y, float z) { write_point(camera_record + 0x30, x, y, z); }
    void place_player(float x, float y, float z) { write_point(player_record + 4, x, y, z); }
    void state_bit_435(bool on) { mem.write_u8(gs + 0x435, on ? 1 : 0); }
    // The n of every random draw so far, in order.
    std::vector<uint32_t> draws() const {
        std::vector<uint32_t> n;
        for (const auto& c : random->calls()) n.push_back(c.a0);
        return n;
    }
    std::vector<SeenParticle> seen_particles() const {
        std::vector<SeenParticle> p;
        for (const auto& c : particles->calls()) p.push_back(particle(c));
        return p;
    }
    // The first object's kind record of a task (word +0x30: the module's own objects).
    uint32_t first_record(uint32_t task) const { return mem.u32(mem.u32(task + 0x24) + 0x30); }

    uint32_t parent = 0;
    std::unique_ptr<testbench::RecordingFake> push;
    std::unique_ptr<testbench::PatchedEntryFake> particles;
    std::unique_ptr<testbench::PatchedEntryFake> random;
    std::unique_ptr<testbench::PatchedEntryFake> volume_sound;
    std::unique_ptr<testbench::PatchedEntryFake> bank_entries;
};

}  // namespace scene35_test

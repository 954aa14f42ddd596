// The fixture of scene module 41's tests: the scene-module rig with section
// 41 in the slot (its BSS from 0x8025C6E0 zeroed) and section 153 loaded for
// the player push, recording stand-ins of the neighbours the module's states
// call whose answers a test scripts, the module's variables by address, tiny
// event scripts for the real interpreter, and the creature built as an actor.
#pragma once

#include <bit>
#include <cstdint>
#include <memory>
#include <vector>

#include "testbench/fakes.h"
#include "testbench/game_heap.h"
#include "testbench/memory_diff.h"
#include "testbench/scene_modules.h"
#include "velquora/section_006.h"
#include "velquora/section_011.h"
#include "velquora/section_017.h"
#include "velquora/section_041.h"
#include "velquora/guest.h"
#include "velquora/section_153.h"

namespace scene41_test {

using testbench::PatchedEntryFake;
using testbench::RecordingFake;
namespace s6 = velquora::section_6;
namespace s11 = velquora::section_11;
namespace s17 = velquora::section_17;
namespace s41 = velquora::section_41;

inline constexpr uint32_t object_array = testbench::scene_modules::object_array;
inline constexpr uint32_t game_state = testbench::scene_modules::game_state;
inline constexpr uint32_t bss_start = 0x8025C6E0;
inline constexpr uint32_t push_entry = 0x8037BB4C;  // section 153's start_angled_velocity
inline constexpr uint32_t retire_actor = 0x80127014;
inline constexpr uint32_t retire_task = 0x80126EAC;
inline constexpr uint32_t loader_busy = 0x8008D550;  // the file loader's byte: mode requests are refused while set
// What creating tasks and objects writes: the pool heap, and the task and object roots and free lists.
inline constexpr testbench::GuestRange pool_heap{testbench::scene_modules::heap_start,
                                                 testbench::scene_modules::heap_size};
inline constexpr testbench::GuestRange kernel_lists{0x80089000, 0x1000};

// The module's variables.
namespace var {
inline constexpr uint32_t push_extra = 0x8025C6E0;
inline constexpr uint32_t hit_limit = 0x8025C6E4;
inline constexpr uint32_t creature_task = 0x8025C6EC;
inline constexpr uint32_t actor_task = 0x8025C6F0;
inline constexpr uint32_t gone = 0x8025C6F8;
inline constexpr uint32_t pillar_struck = 0x8025C6F9;
inline constexpr uint32_t stunned = 0x8025C6FA;
inline constexpr uint32_t pillar_stage = 0x8025C6FB;
inline constexpr uint32_t hits = 0x8025C6FC;
inline constexpr uint32_t burst = 0x8025C6FD;
inline constexpr uint32_t cooldown = 0x8025C700;
inline constexpr uint32_t follow_camera = 0x8025C704;
inline constexpr uint32_t marker = 0x8025C708;
inline constexpr uint32_t volley = 0x8025C71C;
inline constexpr uint32_t projectile_slots = 0x8025C728;
}  // namespace var

// The creature's states and routines.
namespace creature {
inline constexpr uint32_t start = 0x80242868;
inline constexpr uint32_t push_player = 0x80242620;
inline constexpr uint32_t check_events = 0x80242714;
inline constexpr uint32_t wait_318 = 0x802429C0;
inline constexpr uint32_t wake_delay = 0x80242A5C;
inline constexpr uint32_t wait_touch = 0x80242B30;
inline constexpr uint32_t touch_delay = 0x80242BC4;
inline constexpr uint32_t wait_320 = 0x80242C60;
inline constexpr uint32_t activate = 0x80242D98;
inline constexpr uint32_t watch = 0x80242E5C;
inline constexpr uint32_t face_player = 0x80242FE0;
inline constexpr uint32_t await_contact = 0x8024312C;
inline constexpr uint32_t ready = 0x802431FC;
inline constexpr uint32_t attack = 0x8024339C;
inline constexpr uint32_t cool_down = 0x8024368C;
inline constexpr uint32_t close_turn = 0x802437C4;
inline constexpr uint32_t swing = 0x802438BC;
inline constexpr uint32_t pause_then_roam = 0x80243AF0;
inline constexpr uint32_t flee_await_landing = 0x80243B94;
inline constexpr uint32_t flee_await_contact = 0x80243C54;
inline constexpr uint32_t turn_from_actor = 0x80243D20;
inline constexpr uint32_t rest_then_face_player = 0x80243E0C;
inline constexpr uint32_t end = 0x80243F08;
inline constexpr uint32_t stunned = 0x80243F68;
inline constexpr uint32_t recover = 0x802442FC;
inline constexpr uint32_t flicker = 0x80244418;
inline constexpr uint32_t vanish = 0x80244458;
}  // namespace creature

// Event-script commands the tests write.
inline constexpr uint32_t call_command = 0x12340038;
inline constexpr uint32_t call_until_true = 0x12340039;
inline constexpr uint32_t end_command = 0x12340015;

// The ids a recording stand-in saw in a0 (sound and music entries), or a3 (the positional sound).
inline std::vector<uint32_t> a0s(const RecordingFake& f) {
    std::vector<uint32_t> out;
    for (const auto& c : f.calls()) out.push_back(c.a0);
    return out;
}
inline std::vector<uint32_t> a3s(const RecordingFake& f) {
    std::vector<uint32_t> out;
    for (const auto& c : f.calls()) out.push_back(c.a3);
    return out;
}

struct Scene41Services {
    PatchedEntryFake type_bank{s11::set_task_type_and_load_bank_address, s11::set_task_type_and_load_bank};
    PatchedEntryFake from_descriptor{s11::create_task_from_descriptor_address, s11::create_task_from_descriptor};
    PatchedEntryFake sound_alt{s6::play_sound_alt_address, s6::play_sound_alt};
    PatchedEntryFake music{s6::play_music_address, s6::play_music};
    PatchedEntryFake positional{s11::play_sound_at_position_address, s11::play_sound_at_position};
    PatchedEntryFake contact{s11::test_task_contact_once_address, s11::test_task_contact_once};
    PatchedEntryFake contact_b{s11::test_task_contact_once_b_address, s11::test_task_contact_once_b};
    PatchedEntryFake masked{s6::animate_model_masked_address, s6::animate_model_masked};
    PatchedEntryFake fade{s6::start_screen_fade_address, s6::start_screen_fade};
    PatchedEntryFake rng{s11::rng_next_address, s11::rng_next};
    PatchedEntryFake part_position{s11::get_part_world_position_address, s11::get_part_world_position};
    PatchedEntryFake flicker{s11::run_color_flicker_sequence_address, s11::run_color_flicker_sequence};
    PatchedEntryFake turn_away{s11::turn_task_toward_xz_offset_address, s11::turn_task_toward_xz_offset};
    PatchedEntryFake animation{s11::start_task_animation_address, s11::start_task_animation};
    Scene41Services() { type_bank.script_returns({}, 1); }
};

class Scene41Test : public testbench::SceneModuleTest {
protected:
    void SetUp() override {
        SceneModuleTest::SetUp();
        load_section(153);
        load_scene(41);
        push = std::make_unique<testbench::PatchedEntryFake>(push_entry, velquora::section_153::start_angled_velocity);
        push->script_returns({}, 1);
        more = std::make_unique<Scene41Services>();
        more->part_position.on_call([this](uint8_t*, zephr_context* c) {
            const uint32_t out = static_cast<uint32_t>(c->r4);
            for (uint32_t i = 0; i < 3; ++i) mem.write_f32(out + 4 * i, part_point[i]);
        });
        write_bank(9, 0x0009, 0x1009, 8);
        write_bank(968, 0x03C8, 0x13C8, 8);
    }
    void TearDown() override {
        more.reset();
        push.reset();
        SceneModuleTest::TearDown();
    }

    // The module's variables.
    uint8_t var_u8(uint32_t a) const { return mem.u8(a); }
    uint32_t var_u32(uint32_t a) const { return mem.u32(a); }

    // A tiny event script at `at`: one call command per callback (call-until-true when `repeat`), then the end.
    void write_script(uint32_t at, const std::vector<uint32_t>& callbacks, bool repeat = false) {
        uint32_t cell = at;
        for (uint32_t cb : callbacks) {
            mem.write_u32(cell, repeat ? call_until_true : call_command);
            mem.write_u32(cell + 20, cb);
            cell += 40;
        }
        mem.write_u32(cell, end_command);
    }

    // Object i of a task (its object list) and its kind record (scenery: +0x30).
    uint32_t object_of(uint32_t task, uint32_t i) const {
        uint32_t o = mem.u32(task + 0x24);
        for (uint32_t k = 0; k < i; ++k) o = mem.u32(o + 0x10);
        return o;
    }
    uint32_t scenery(uint32_t task, uint32_t i) const { return mem.u32(object_of(task, i) + 0x30); }
    void place_player(float x, float y, float z) {
        mem.write_f32(player_record + 0x04, x);
        mem.write_f32(player_record + 0x08, y);
        mem.write_f32(player_record + 0x0C, z);
    }
    void player_ready(bool ready = true) { mem.write_u8(player_task + 0x63, ready ? 1 : 0); }
    // A spawn record for a task: u16 +0x02 the actor type.
    void spawn_record(uint32_t task, uint16_t type) {
        const uint32_t at = next_record_;
        next_record_ += 0x20;
        for (uint32_t i = 0; i < 0x20; i += 4) mem.write_u32(at + i, 0);
        mem.write_u16(at + 0x02, type);
        mem.write_u32(task + 0x38, at);
    }

    // The creature: a rig actor of `parts` parts at (x, 0, z) with yaw `yaw`.
    testbench::SceneActor creature(uint32_t state, uint16_t parts = 13, float x = 0.0f, float z = 0.0f,
                                   int16_t yaw = 0) {
        testbench::SceneActor a = actor(state, parts);
        mem.write_f32(a.records[0] + 0x04, x);
        mem.write_f32(a.records[0] + 0x0C, z);
        mem.write_u16(a.records[0] + 0x12, static_cast<uint16_t>(yaw));
        return a;
    }
    // The main actor: a one-part rig actor at (x, 0, z), named by the module's actor word.
    uint32_t main_actor(float x, float z) {
        testbench::SceneActor a = actor(0x80240C38, 1);  // parked in an empty handler of the module
        mem.write_f32(a.records[0] + 0x04, x);
        mem.write_f32(a.records[0] + 0x0C, z);
        mem.write_u32(var::actor_task, a.task);
        return a.task;
    }

    // The rig's pools hold one projectile's eleven scenery records; a fight with a volley and its bursts needs
    // more: the heap and the task system are set up again, larger (before any pool task is made).
    void widen_pools() {
        testbench::init_game_heap(rdram(), &ctx, testbench::scene_modules::heap_start, testbench::scene_modules::heap_size);
        call(s6::init_task_system_address, {uint32_t{64}, uint32_t{240}, uint32_t{4}, uint32_t{32}, uint32_t{160}});
        mem.write_u32(velquora::kernel::task_globals::task_root + velquora::kernel::game_task::priority, 0xFFFFFFFF);
        mem.write_u32(velquora::kernel::task_globals::object_root + velquora::kernel::game_object::key, 0xFFFFFFFF);
    }
    // The descriptor creation makes its task for real, under the task in a0 (the layer's parent is not part
    // of the rig), from the five descriptor words it is given; the tasks made are kept in order.
    void descriptors_make_tasks() {
        more->from_descriptor.on_call([this](uint8_t* rdram_, zephr_context* c) {
            namespace g = velquora::guest;
            const uint32_t d = 0x8057F000;
            g::store_u32(rdram_, d, static_cast<uint32_t>(c->r5));
            g::store_u32(rdram_, d + 4, static_cast<uint32_t>(c->r6));
            g::store_u32(rdram_, d + 8, static_cast<uint32_t>(c->r7));
            g::store_u32(rdram_, d + 12, g::arg_word(rdram_, c, 4));
            g::store_u32(rdram_, d + 16, g::arg_word(rdram_, c, 5));
            const uint32_t parent = static_cast<uint32_t>(c->r4);
            uint32_t t = 0;
            {
                g::GuestFrame frame(c, 0x18);
                t = static_cast<uint32_t>(g::call_guest(rdram_, c, s6::create_task, parent, d));
            }
            if (t != 0) made_tasks.push_back(t);
            g::return_u32(c, t);
        });
    }

    float part_point[3] = {0.0f, 0.0f, 0.0f};
    std::vector<uint32_t> made_tasks;
    std::unique_ptr<RecordingFake> push;
    std::unique_ptr<Scene41Services> more;

private:
    uint32_t next_record_ = 0x80570000;
};

}  // namespace scene41_test

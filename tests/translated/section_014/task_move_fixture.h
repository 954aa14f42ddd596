// Section 14's sliding and lifting task moves on the landed task walk: a
// moving task under the harness's root with three objects (small kind
// records), a spawn record and a task_move_table record whose per-frame word
// is the handler under test. The move machine's state handler (0x8014D070,
// not written yet) is a contract stand-in: each frame it calls the move's
// per-frame word through get_function with v0 = the task's word +0x24, logs
// the v0 it returns, and on 0 takes +0x98 into +0x74, clears the request
// target, runs the start word of the move now in +0x90 and installs its next
// state (0x8014D190, a recorder). The overlay-14 action interface is the real
// one with the request accepted in the action mode; the other services are
// recorders: start_overlay14_action_2, the camera approach, the request-target
// test (game_state +0x1A8 == task), the flag test (over `flags`), the flag
// setter, sounds, the camera goal, the game-mode request and the bank entry.
#pragma once

#include <set>
#include <vector>

#include "effect_fixture.h"
#include "velquora/section_017.h"

namespace move_test {

using effect_test::bits;
namespace hd = testbench::effect_harness_data;

inline constexpr uint32_t run_task_move_step = 0x8014D070, move_next_state = 0x8014D190;
inline constexpr uint32_t move_table = 0x80182950, frame_words = 0x801823CC, start_words = 0x80182530;
inline constexpr uint32_t walk_in = 0x8014F358, camera_approach = 0x8014F940, is_target = 0x8014F330;
inline constexpr uint32_t spawn_at = 0x80690000, setup_data = 0x80690100, task_descriptor = 0x80690200,
                          object_descriptor = 0x80690220;
inline constexpr uint32_t bank_of_collision = 36;

class TaskMoveTest : public effect_test::EffectTest {
protected:
    void SetUp() override {
        EffectTest::SetUp();
        current_ = this;
        namespace s6 = velquora::section_6;
        namespace s11 = velquora::section_11;
        machine = std::make_unique<testbench::RecordingFake>(run_task_move_step);
        machine->on_call([](uint8_t* rdram, zephr_context* c) { current_->step_machine(rdram, c); });
        next_state = std::make_unique<testbench::RecordingFake>(move_next_state);
        walk = std::make_unique<testbench::PatchedEntryFake>(walk_in, velquora::section_11::start_overlay14_action_2);
        walk->script_returns({}, 1);
        approach = std::make_unique<testbench::PatchedEntryFake>(camera_approach, velquora::section_11::door_camera_start);
        target_test = std::make_unique<testbench::PatchedEntryFake>(is_target, velquora::section_11::door_is_activated);
        target_test->on_call([](uint8_t* rdram, zephr_context* c) {
            c->r2 = zephr::load_u32(rdram, testbench::section14_fixture::game_state + 0x1A8) == static_cast<uint32_t>(c->r4) ? 1 : 0;
        });
        flag_test = std::make_unique<testbench::PatchedEntryFake>(s11::game_flag_test_address, s11::game_flag_test);
        flag_test->on_call([](uint8_t*, zephr_context* c) { c->r2 = current_->flags.count(static_cast<uint32_t>(c->r4)) != 0 ? 1 : 0; });
        flag_setter = std::make_unique<testbench::PatchedEntryFake>(s11::game_flag_set_address, s11::game_flag_set);
        sound = std::make_unique<testbench::PatchedEntryFake>(s6::play_sound_address, s6::play_sound);
        point_sound = std::make_unique<testbench::PatchedEntryFake>(velquora::section_17::play_sound_at_point_panned_address,
                                                                    velquora::section_17::play_sound_at_point_panned);
        camera_goal = std::make_unique<testbench::PatchedEntryFake>(s11::set_camera_goal_address, s11::set_camera_goal);
        mode_request = std::make_unique<testbench::PatchedEntryFake>(s11::request_game_mode_address, s11::request_game_mode);
        bank_entry = std::make_unique<testbench::PatchedEntryFake>(s11::get_bank_entry_address_address, s11::get_bank_entry_address);
        bank_entry->on_call([](uint8_t*, zephr_context* c) {
            c->r2 = zephr::guest_address(0x80700000u + 0x100u * static_cast<uint32_t>(c->r4) + 4u * static_cast<uint32_t>(c->r5));
        });
        // The request accepted and in the action mode: the real interface starts actions.
        mem.write_u16(game_state + 0x18E, 2);
        mem.write_u16(game_state + 0x190, 2);
        mem.write_u16(game_state + 0x1B2, 0);
        mem.write_u16(game_state + 0x1A4, 0);
        mem.write_u32(game_state + 0x1A8, 0);
        mem.write_f32(game_state + 0x198, 7.5f);
        mem.write_f32(game_state + 0x1A0, -3.5f);
        for (uint32_t i = 0; i < 0x40; i += 4) mem.write_u32(setup_data + i, 0);
        mem.write_words(object_descriptor, {0x44, 0x100, (4096u << 16) | 12u, setup_data});
        mem.write_words(task_descriptor, {0x0D0D0000, 0x20, 0, run_task_move_step, 0});
    }
    void TearDown() override {
        current_ = nullptr;
        EffectTest::TearDown();
    }

    // Move `m` of the table: its per-frame word `handler`, distance, step, follow-up entry and sound.
    void move(uint32_t m, uint32_t handler, uint16_t distance, float step, uint16_t entry_a = 0, uint16_t sound_id = 0,
              uint32_t start = 0) {
        const uint32_t r = move_table + 20 * m;
        for (uint32_t i = 0; i < 20; i += 4) mem.write_u32(r + i, 0);
        const uint32_t h = m & 0x3F;  // the handler index: the two word tables hold 89 words each
        mem.write_u16(r + 0x00, static_cast<uint16_t>(h));
        mem.write_u16(r + 0x02, distance);
        mem.write_f32(r + 0x04, step);
        mem.write_u16(r + 0x0A, entry_a);
        mem.write_u16(r + 0x0E, sound_id);
        mem.write_u32(frame_words + 4 * h, handler);
        mem.write_u32(start_words + 4 * h, start);
    }
    // The moving task in move `m`, sub-state `sub`, its objects at (x, y, z), yaw `yaw`.
    uint32_t mover(uint32_t m, uint8_t sub, uint16_t yaw = 0, uint32_t objects = 3) {
        task = call_u32(velquora::section_6::create_task_address, {parent, task_descriptor});
        for (uint32_t i = 0; i < objects; ++i) call(velquora::section_6::create_object_address, {task, object_descriptor});
        for (uint32_t i = 0; i < objects; ++i) {
            const uint32_t q = record(i);
            mem.write_f32(q + 0x04, 10.0f), mem.write_f32(q + 0x08, 1.0f + static_cast<float>(i)), mem.write_f32(q + 0x0C, 20.0f);
            mem.write_u16(q + 0x12, yaw);
        }
        mem.write_u32(task + 0x38, spawn_at);
        mem.write_u16(spawn_at + 0x06, 123), mem.write_u16(spawn_at + 0x08, 45);
        mem.write_u16(spawn_at + 0x0A, static_cast<uint16_t>(-67));
        mem.write_u16(task + 0x36, bank_of_collision);
        mem.write_u8(task + 0x90, static_cast<uint8_t>(m));
        mem.write_u8(task + 0x93, sub);
        mem.write_f32(task + 0x94, 0.0f);
        return task;
    }
    uint32_t record(uint32_t i) const { return record_at(task, i); }
    uint8_t sub_state() const { return mem.u8(task + 0x93); }
    float timer() const { return mem.f32(task + 0x94); }
    // Frames of the walk; the v0 of each frame's per-frame call.
    std::vector<int32_t> frames(uint32_t n) {
        v0s.clear();
        for (uint32_t f = 0; f < n; ++f) fx->frame();
        return v0s;
    }
    // Frames until the handler's v0 is 0 (at most `limit`); the frames run.
    uint32_t frames_to_end(uint32_t limit = 300) {
        for (uint32_t f = 1; f <= limit; ++f) {
            v0s.clear();
            fx->frame();
            if (!v0s.empty() && v0s.back() == 0) return f;
        }
        return limit + 1;
    }
    bool ended() const { return mem.u32(task + 0x1C) == move_next_state; }
    uint16_t action_number() const { return mem.u16(game_state + 0x1B2); }
    void action_result(uint16_t r) { mem.write_u16(game_state + 0x1A4, r); }

    std::set<uint32_t> flags;
    std::vector<int32_t> v0s;
    uint32_t task = 0;
    std::unique_ptr<testbench::RecordingFake> machine, next_state;
    std::unique_ptr<testbench::PatchedEntryFake> walk, approach, target_test;
    std::unique_ptr<testbench::PatchedEntryFake> flag_test, flag_setter, sound, point_sound, camera_goal, mode_request, bank_entry;

private:
    // The move machine's state handler, as the contract says.
    void step_machine(uint8_t* rdram, zephr_context* c) {
        const uint32_t t = static_cast<uint32_t>(c->r4), objects = static_cast<uint32_t>(c->r5);
        const auto word_of = [&](uint32_t table) {
            const uint32_t r = move_table + 20 * zephr::load_u8(rdram, t + 0x90);
            return zephr::load_u32(rdram, table + 4 * zephr::load_u16(rdram, r));
        };
        const uint32_t handler = word_of(frame_words);
        if (handler == 0) return;
        c->r4 = t, c->r5 = objects;
        c->r2 = zephr::guest_address(zephr::load_u32(rdram, t + 0x24));
        zephr::get_function(static_cast<int32_t>(handler))(rdram, c);
        const int32_t v0 = static_cast<int32_t>(c->r2);
        v0s.push_back(v0);
        if (v0 != 0) return;
        zephr::store_u32(rdram, t + 0x74, zephr::load_u32(rdram, t + 0x98));
        zephr::store_u32(rdram, testbench::section14_fixture::game_state + 0x1A8, 0);
        const uint32_t start = word_of(start_words);
        if (start != 0) {
            c->r4 = t, c->r5 = objects;
            c->r2 = zephr::guest_address(zephr::load_u32(rdram, t + 0x24));
            zephr::get_function(static_cast<int32_t>(start))(rdram, c);
        }
        zephr::store_u32(rdram, t + 0x1C, move_next_state);
    }
    static inline TaskMoveTest* current_ = nullptr;
};

}  // namespace move_test

// The two fighters of a fight for the fight layer's tests: section 20 loaded
// at its link address, the 13-bit angle tables, both combatant tasks
// (game_state+0xDC and +0xEC) with their first objects and kind records, the
// player object at game_state+0xE0, the model records of both tasks (also
// named by game_state+0x444 and +0x448; the opponent's task is the first word
// of its model record), both combatant records, the 28-byte action entries at
// 0x801842A0, and synthetic values for the constants of section 20's data
// that the fight rules read.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdint>

#include "testbench/angle_tables.h"
#include "testbench/game_heap.h"
#include "testbench/guest_call.h"
#include "testbench/overlay_sections.h"
#include "velquora/game_globals.h"
#include "velquora/section_006.h"

namespace fight_test {

inline constexpr uint32_t gs = 0x801BBBF0;
inline constexpr uint32_t record_a = 0x801BC03C, record_b = 0x801BC3D8;
inline constexpr uint32_t record_size = 0x39C;
inline constexpr uint32_t task_a = 0x80300000, task_b = 0x80300400;
inline constexpr uint32_t object_a = 0x80302000, object_b = 0x80302100;
inline constexpr uint32_t kind_a = 0x80303000, kind_b = 0x80303100;
inline constexpr uint32_t opponent_slot = 0x80304000;
// The model records (task word +0x5C): the opponent's is the block +0x448 names.
inline constexpr uint32_t fighter_model_a = 0x80304200, fighter_model_b = opponent_slot;
inline constexpr uint32_t fighter_model_size = 0x100;
inline constexpr uint32_t action_table = 0x801842A0, action_size = 28;
inline constexpr uint32_t action_entry(uint32_t n) { return action_table + action_size * n; }

// The bytes of one 28-byte action entry that the fight rules read.
struct ActionEntry {
    uint8_t score_bonus = 0;      // +0x04
    uint8_t status_share = 0;     // +0x05
    uint8_t second_cost = 0;      // +0x06
    uint8_t base_power = 0;       // +0x07
    uint8_t drain_power = 0;      // +0x08
    uint8_t group = 0;            // +0x09
    uint8_t move = 0;             // +0x0A
    uint8_t hit_mask = 0;         // +0x0B
    uint8_t effect_flags = 0;     // +0x0C
    uint8_t bonus_scale = 0;      // +0x0D
    uint8_t bonus_threshold = 0;  // +0x0E
    uint8_t bonus_curve = 0;      // +0x11
    int8_t stance_bonus[3] = {};  // +0x15..+0x17
    uint8_t counter_action = 0;   // +0x1A
};

// Synthetic values of section 20's fight constants (at the section's link
// address). The steps are chosen so that the double-precision results differ
// from single-precision ones for some inputs.
namespace constants {
inline constexpr float attack_factor_boost_1 = 1.25f;
inline constexpr double attack_down = 0.1, attack_up = 0.2, attack_weak = 0.3;
inline constexpr double defence_down = 0.15, defence_up = 0.25, defence_weak = 0.35;
inline constexpr double speed_step_1 = 0.3, speed_step_2 = 0.1;
inline constexpr float setup_bias[2] = {40.0f, 60.0f}, frame_bias[2] = {20.0f, 30.0f};
// K5, K6, K7a, K7b, K8a, K8b, K9, K10a, K10b, K10c
inline constexpr double group_factors[10] = {0.7, 0.3, 0.6, 0.4, 0.9, 1.1, 0.8, 0.2, 0.45, 0.55};
inline constexpr double skill_scale = 0.01, skill_offset = 1.0;
inline constexpr double drain_divisor = 4.0, defence_spread = 0.01, defence_base = 1.0;
inline constexpr double slot_2_scale = 0.5, slot_3_scale = 0.75;
inline constexpr double severity_cap = 0.5, weak_hit = 0.5, class18_response = 0.25;
inline constexpr double affinity[3][3] = {{1.0, 1.1, 1.2}, {1.5, 1.25, 2.0}, {0.5, 0.75, 0.25}};
}  // namespace constants

class TwoFightersTest : public testbench::OverlaySectionsTest {
protected:
    void SetUp() override {
        OverlaySectionsTest::SetUp();
        load_section(20);
        testbench::write_angle_tables(rdram());
        mem.write_u32(gs + 0xDC, task_a);
        mem.write_u32(gs + 0xEC, task_b);
        mem.write_u32(gs + 0xE0, object_a);
        mem.write_u32(gs + 0x444, fighter_model_a);
        mem.write_u32(gs + 0x448, opponent_slot);
        mem.write_u32(fighter_model_a, task_a);
        mem.write_u32(opponent_slot, task_b);
        mem.write_u32(task_a + 0x24, object_a);
        mem.write_u32(task_b + 0x24, object_b);
        mem.write_u32(task_a + 0x5C, fighter_model_a);
        mem.write_u32(task_b + 0x5C, fighter_model_b);
        mem.write_u32(object_a + 0x2C, kind_a);
        mem.write_u32(object_b + 0x2C, kind_b);
        for (uint32_t i = 0; i < 0x20; i += 4) {
            mem.write_u32(kind_a + i, 0);
            mem.write_u32(kind_b + i, 0);
        }
        write_fight_constants();
    }
    testbench::CallResult call(uint32_t address, const std::vector<testbench::GuestArg>& args) {
        return testbench::call_guest(rdram(), &ctx, address, args);
    }
    // A call that ends the program, with its stdout on stderr for the death test.
    void call_to_the_end(uint32_t address, const std::vector<testbench::GuestArg>& args) {
        dup2(STDERR_FILENO, STDOUT_FILENO);
        call(address, args);
    }

    static uint32_t record_of_side(int side) { return side == 0 ? record_a : record_b; }
    void clear_records() {
        for (uint32_t record : {record_a, record_b})
            for (uint32_t i = 0; i < record_size; i += 4) mem.write_u32(record + i, 0);
    }
    // Entry n of the action table, with the record pointing at it as its current action.
    void write_action(uint32_t n, const ActionEntry& e) {
        const uint32_t at = action_entry(n);
        for (uint32_t i = 0; i < action_size; i += 4) mem.write_u32(at + i, 0);
        const uint8_t bytes[][2] = {{0x04, e.score_bonus}, {0x05, e.status_share}, {0x06, e.second_cost},
                                    {0x07, e.base_power},  {0x08, e.drain_power},  {0x09, e.group},
                                    {0x0A, e.move},        {0x0B, e.hit_mask},     {0x0C, e.effect_flags},
                                    {0x0D, e.bonus_scale}, {0x0E, e.bonus_threshold}, {0x11, e.bonus_curve},
                                    {0x1A, e.counter_action}};
        for (const auto& b : bytes) mem.write_u8(at + b[0], b[1]);
        for (uint32_t k = 0; k < 3; ++k) mem.write_u8(at + 0x15 + k, static_cast<uint8_t>(e.stance_bonus[k]));
    }
    void take_action(uint32_t record, uint32_t n) {
        mem.write_u8(record + 0x2D9, static_cast<uint8_t>(n));
        mem.write_u32(record + 0x2D4, action_entry(n));
    }
    // Move entry k of a record: {kind, value, use count}.
    void write_move(uint32_t record, uint32_t k, uint8_t kind, int16_t value, uint8_t uses = 0) {
        mem.write_u8(record + 0xA8 + 6 * k, kind);
        mem.write_u16(record + 0xAA + 6 * k, static_cast<uint16_t>(value));
        mem.write_u8(record + 0xAC + 6 * k, uses);
    }
    void write_fight_constants() {
        namespace c = constants;
        namespace g = velquora::globals;
        mem.write_f32(g::attack_factor_boost_1, c::attack_factor_boost_1);
        mem.write_f64(g::attack_down_step, c::attack_down);
        mem.write_f64(g::attack_up_step, c::attack_up);
        mem.write_f64(g::attack_weak_step, c::attack_weak);
        mem.write_f64(g::defence_down_step, c::defence_down);
        mem.write_f64(g::defence_up_step, c::defence_up);
        mem.write_f64(g::defence_weak_step, c::defence_weak);
        mem.write_f64(g::speed_step_1, c::speed_step_1);
        mem.write_f64(g::speed_step_2, c::speed_step_2);
        for (uint32_t i = 0; i < 2; ++i) {
            mem.write_f32(g::setup_bias_amplitude + 4 * i, c::setup_bias[i]);
            mem.write_f32(g::frame_bias_amplitude + 4 * i, c::frame_bias[i]);
        }
        for (uint32_t i = 0; i < 10; ++i) mem.write_f64(g::attack_group_factors + 8 * i, c::group_factors[i]);
        mem.write_f64(g::skill_scale, c::skill_scale);
        mem.write_f64(g::skill_offset, c::skill_offset);
        mem.write_f64(g::drain_divisor, c::drain_divisor);
        mem.write_f64(g::defence_spread, c::defence_spread);
        mem.write_f64(g::defence_base, c::defence_base);
        mem.write_f64(g::slot_2_scale, c::slot_2_scale);
        mem.write_f64(g::slot_3_scale, c::slot_3_scale);
        mem.write_f64(g::severity_cap_factor, c::severity_cap);
        mem.write_f64(g::weak_hit_factor, c::weak_hit);
        mem.write_f64(g::class18_response_factor, c::class18_response);
        for (uint32_t r = 0; r < 3; ++r)
            for (uint32_t col = 0; col < 3; ++col) mem.write_f64(g::affinity_table + 24 * r + 8 * col, c::affinity[r][col]);
        // The level percentages: entry i = 100 - i, so a wrong index shows.
        for (uint32_t i = 0; i < 100; ++i) mem.write_u8(g::level_percentages + i, static_cast<uint8_t>(100 - i));
        mem.write_f64(g::rng_scale, 1.0 / 4535.0);
    }
    // The kernel's task pool on the game heap, for code that creates tasks for real.
    void start_task_pool() {
        testbench::init_game_heap(rdram(), &ctx, 0x80400000, 0x80000);
        testbench::call_guest(rdram(), &ctx, velquora::section_6::init_task_system_address,
                              {uint32_t{32}, uint32_t{32}, uint32_t{4}, uint32_t{4}, uint32_t{4}});
    }
};

}  // namespace fight_test

// The main handler of AI module 267 (object type 46): no close/far split; its
// neutral step strafes the opponent between 12 and 60 (horizontal distance)
// and runs in beyond, and near with gauge 70 steps in to choose, hold out and
// finish.
#include <cstdint>

#include "velquora/ai_main_frame.h"
#include "zephr/func.h"

using namespace velquora::guest;
using velquora::ai_family::HoldCounter;
using velquora::ai_family::MainFrame;

namespace {

void neutral(uint8_t* rdram, MainFrame& m) {
    m.far_entry();
    // State 3 counts its calls upward, so the counter must be zero on entry.
    if (m.under_way()) {
        m.set_step_counter(0);
        m.set_substate(3);
        return;
    }
    const float d2 = m.horizontal_d();
    // This comes before the strafing, so a gauge of 70 inside 12 steps in whatever the opponent's
    // status bits are.
    if (m.gauge() >= 70 && d2 < 12.0f) {
        m.stick_toward(80.0f);
        m.set_substate(1);
        m.set_step_counter(0);
        return;
    }
    if (d2 > 60.0f) return m.stick_toward(80.0f);
    const uint32_t other = load_u32(rdram, m.opp() + 0x30);
    // Two fields of the opponent's status word, bits 19-20 and 25-28. Both must be zero for a
    // factor of 1: 0x00080000 gives stance 1 and so a factor of 0.
    const uint32_t stance = (other >> 19) & 3, field = (other >> 25) & 0xF;
    float k = (stance == 0 && field == 0) ? 1.0f : 0.0f;
    // Beyond 14 the factor is dropped on three frames in ten, those with remainder 0, 1 or 2.
    if (d2 > 14.0f && m.frame_count() % 10 < 3) k = 0.0f;
    // Reached only up to 60, so this press belongs to the band from 25 to 60 and takes the place
    // of the frame's strafe. The field is read from memory again rather than taken from the local.
    if (stance == 0 && d2 > 25.0f && m.full_gauge() && m.facing() && ((load_u32(rdram, m.opp() + 0x30) >> 25) & 0xF) == 0) {
        m.clear_action_bits();
        m.press(0x8000);
        return;
    }
    m.stick_write(80.0f, m.strafe_angle(0x80, k));
}

}  // namespace

// ai_main_handler_267(T, objects)
ZEPHR_FUNC void func_8038CFF4_84A5F4(uint8_t* rdram, zephr_context* ctx) {
    MainFrame m(rdram, ctx);
    if (m.gates({.hold = HoldCounter::h94, .hold_limit = 10})) return;
    // The distance is tested first, so the counter rule is not even called at 20 or beyond.
    if (m.horizontal_d() < 20.0f && m.counter_rule_with_field()) return;
    const uint32_t own = m.own();
    switch (m.substate()) {
    case 0:
        neutral(rdram, m);
        break;
    case 1:
        // Distance alone does not leave this state: beyond 15 it goes on as long as the combatant
        // is facing.
        if (m.horizontal_d() > 15.0f && !m.facing()) return m.set_substate(0);
        if (m.under_way()) {
            m.set_step_counter(0);
            m.set_substate(3);
        } else if (m.ai_state() == 2) {
            m.set_substate(4);
        } else {
            m.commit();
        }
        break;
    case 2:
        if (m.under_way()) {
            m.set_step_counter(0);
            m.set_substate(3);
            return;
        }
        if (m.horizontal_d() > 15.0f) return m.set_substate(0);
        // Action bits of 2 move on to the finish in state 4, 0 goes back to choosing in state 1,
        // and other values wait here.
        if (m.action_bits() == 2) {
            m.stick_toward(40.0f);
            m.set_substate(4);
        }
        if (m.action_bits() == 0) m.set_substate(1);
        break;
    case 3:
        if (m.under_way()) {
            const uint8_t c = m.step_counter();
            m.set_step_counter(static_cast<uint8_t>(c + 1));
            // The test uses the count before the increment. Starting from 0, the 32nd call sees 31
            // and moves to state 4; the return keeps the check below from overwriting that.
            if (c > 30) {
                m.set_substate(4);
                m.set_step_counter(0);
                return;
            }
        }
        // State 3 lasts only while the action is under way and the distance is at most 15.
        if (!(m.horizontal_d() <= 15.0f && m.under_way())) m.set_substate(0);
        break;
    case 4:
        if (m.full_gauge() && m.facing()) {
            m.clear_action_bits();
            m.press(0x8000);
            // A gauge equal to the value at own + 0x04 replaces the decided class with 10 and
            // draws the action at random. Because of the else, a class 11 replaced in this way
            // does not lower the count below.
            if (m.gauge() == load_s16(rdram, own + 0x04) && !m.under_way()) {
                store_u8(rdram, own + 0x2D8, 10);
                store_u8(rdram, own + 0x2D9, static_cast<uint8_t>(m.rng(2)));
            } else if (load_u8(rdram, own + 0x2D8) == 11) {
                const uint32_t counter = load_u32(rdram, m.task() + 0x0C) + 0xA0;
                store_u8(rdram, counter, static_cast<uint8_t>(load_u8(rdram, counter) - 1));
            }
            // With the AI state cleared, state 1 commits anew instead of jumping straight back to
            // state 4.
            m.set_ai_state(0);
            m.set_substate(0);
        } else if (m.horizontal_d() <= 15.0f) {
            m.circle(7);
        } else {
            m.set_substate(0);
        }
        break;
    default:
        break;
    }
}

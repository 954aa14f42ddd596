// The main handler of AI module 210 (object type 242): the residue machine
// at close range (residue modulo 5, all of it gated by a gauge of 70); far
// away it circles, walks in and presses 0x4000 by the tick.
#include <cstdint>

#include "velquora/ai_main_frame.h"
#include "zephr/func.h"

using namespace velquora::guest;
using velquora::ai_family::HoldCounter;
using velquora::ai_family::MainFrame;

// ai_main_handler_210(T, objects)
ZEPHR_FUNC void func_8038CFF4_83CC94(uint8_t* rdram, zephr_context* ctx) {
    MainFrame m(rdram, ctx);
    if (m.gates({.hold = HoldCounter::a8, .hold_limit = 10})) return;
    if (!m.close(15.0f)) {
        m.far_entry();
        // The low six bits of the tick make a 64-tick cycle: 0 to 31 circles, 32 to 47 walks in,
        // 48 to 63 presses. Tick 100 gives 36, so it walks in.
        const uint32_t t = m.tick() & 0x3F;
        if (t < 32) {
            m.circle(0x20);
        } else if (t < 48) {
            m.hold(0x2000);
            m.stick_toward(40.0f);
        } else {
            m.press(0x4000);
        }
        return;
    }
    // The first call to return true ends the frame, so the order decides which rule wins and the
    // later ones are not run.
    if (m.engage() || m.leave(20.0f) || m.counter_rule(true)) return;
    m.state2_step(4);
    const uint32_t own = m.own();
    switch (m.substate()) {
    case 1: {
        if (m.under_way()) {
            m.set_substate(3);
            return;
        }
        if (m.gauge() < 70) {
            m.circle(4);
            break;
        }
        // A byte of 13 leaves 3 and leads to substate 5, one of 6 leaves 1 and leads to substate
        // 3; residues 0, 2 and 4 commit.
        const uint32_t k = load_u8(rdram, own + 0x2FC) % 5u;
        if (k == 1 || k == 3) {
            m.press(0x0010);
            m.set_step_counter(0);
            m.set_substate(k == 1 ? 3 : 5);
        } else {
            m.commit();
        }
        break;
    }
    case 2:
        // These tests are not exclusive and the last that holds wins: action bits of 0 lead back
        // to substate 1 even when under_way has just chosen 4.
        if (m.under_way()) {
            m.set_step_counter(0);
            m.set_substate(4);
        }
        if (m.action_bits() == 2) m.set_substate(4);
        if (m.action_bits() == 0) m.set_substate(1);
        break;
    case 3:
        m.duel_stagger(20);
        break;
    case 4:
        if (m.full_gauge() && m.facing()) {
            m.clear_action_bits();
            m.press(0x8000);
            if (!m.under_way() && m.gauge() == load_s16(rdram, own + 0x04)) {
                store_u8(rdram, own + 0x2D8, 10);
                store_u8(rdram, own + 0x2D9, 0);
            }
            m.set_ai_state(0);
        } else {
            m.circle(4);
        }
        break;
    case 5:
        m.gesture_step(false);
        break;
    default:
        break;
    }
}

// The main handler of AI module 177 (object type 86): far away the fighter
// wanders along a kept heading, probing 20 units ahead, and turns toward the
// opponent after a wall or 41 free frames; at close range a step machine with
// 0x0010 presses and a stick gesture fed into the own record.
#include <cstdint>

#include "velquora/ai_main_frame.h"
#include "zephr/func.h"

using namespace velquora::guest;
using velquora::ai_family::HoldCounter;
using velquora::ai_family::MainFrame;

namespace {

constexpr uint32_t wander_steps = 0xAC;     // T: free frames since the last turn
// An offset into the record that task + 0x0C points to, unlike wander_steps, which is an offset
// into the task itself.
constexpr uint32_t far_presses = 0x98;      // the decision task's presses still allowed

}  // namespace

// ai_main_handler_177(T, objects)
ZEPHR_FUNC void func_8038D000_834940(uint8_t* rdram, zephr_context* ctx) {
    MainFrame m(rdram, ctx);
    if (m.gates({.hold = HoldCounter::a8, .hold_limit = 10})) return;
    const uint32_t task = m.task(), own = m.own();
    // A turn still being timed keeps the frame in the far branch even within 15 units, so it runs
    // to its end first.
    if (m.close(15.0f) && m.timer_98() == 0) {
        if (m.engage() || m.leave(20.0f) || m.counter_rule(true)) return;
        m.state2_step(4);
        switch (m.substate()) {
        case 1: {
            if (m.under_way()) {
                m.set_substate(3);
                m.set_step_counter(0);
                return;
            }
            // The low two bits choose the answer: 7 gives 3 and so the gesture, while 0 and 2
            // share the gauge test.
            const uint8_t k = load_u8(rdram, own + 0x2FC) & 3;
            if (k == 1) {
                m.press(0x0010);
                m.set_substate(4);
            } else if (k == 3) {
                m.press(0x0010);
                m.set_step_counter(0);
                m.set_substate(5);
            } else if (m.gauge() >= 71) {
                m.commit();
            } else {
                m.circle(8);
            }
            break;
        }
        case 2:
            m.duel_wait();
            break;
        case 3:
            if (m.under_way()) {
                const uint8_t c = m.step_counter();
                m.set_step_counter(static_cast<uint8_t>(c + 1));
                // c is the count before the increment, so from 0 the move to step 4 comes on the
                // 32nd frame under way.
                if (c > 30) {
                    m.set_substate(4);
                    m.set_step_counter(0);
                    return;
                }
            }
            // While either of bits 29 and 30 is set, step 3 is kept even if the action is no
            // longer under way.
            if (((m.status2() >> 29) & 3) != 0) return;
            if (!m.under_way()) m.set_substate(1);
            break;
        case 4:
            if (m.full_gauge() && m.facing()) {
                m.finish();
                // Prepares the far branch: wandering starts out toward the opponent with a fresh
                // count.
                m.set_wander_heading(static_cast<int16_t>(m.heading_to_opponent()));
                store_s16(rdram, task + wander_steps, 0);
            } else {
                m.circle(4);
            }
            break;
        case 5: {
            m.set_step_counter(static_cast<uint8_t>(m.step_counter() + 1));
            m.gesture(0x800);
            // Read after the gesture. With the top bit set and 0x10000000 clear, neither case
            // applies and the gesture goes on next frame.
            const uint32_t w = m.status2();
            if ((w >> 31) == 0) m.set_substate(1);
            else if (w & 0x10000000) m.set_substate(4);
            break;
        }
        default:
            break;
        }
        return;
    }
    m.far_entry();
    if (m.timer_98() != 0) {  // turning
        // From 20 the press falls on the 11th frame of the turn. The heading is renewed only when
        // the timer reaches 0, on the 20th.
        if (m.timer_98() == 10) m.press(0x4000);
        m.set_timer_98(static_cast<int16_t>(m.timer_98() - 1));
        if (m.timer_98() != 0) return;
        m.set_wander_heading(static_cast<int16_t>(m.heading_to_opponent()));
        store_s16(rdram, task + wander_steps, 0);
        return;
    }
    // The mask brings a negative stored heading into range: -1 becomes 8191.
    const int32_t h = m.wander_heading() & 0x1FFF;
    if (m.probe(20.0f, h)) {
        m.set_timer_98(20);
        return;
    }
    const int16_t s = load_s16(rdram, task + wander_steps);
    store_s16(rdram, task + wander_steps, static_cast<int16_t>(s + 1));
    // s is the old count, so 0 to 40 walk on and the next frame starts a turn. The count is
    // cleared when that turn ends.
    if (s > 40) {
        m.set_timer_98(20);
        return;
    }
    const uint32_t decision = load_u32(rdram, task + 0x0C);
    const float d = m.d();
    if (m.full_gauge() && m.facing() && 20.0f < d && m.d() < 40.0f && load_u16(rdram, decision + far_presses) != 0 &&
        load_u16(rdram, m.opp() + 0x9E) == 0) {
        m.clear_action_bits();
        m.press(0x8000);
        // The nonzero test above keeps this unsigned count from wrapping to 65535.
        store_u16(rdram, decision + far_presses, static_cast<uint16_t>(load_u16(rdram, decision + far_presses) - 1));
        return;
    }
    m.hold(0x2000);
    // The stick angle needs the camera term; the probe used the bare heading.
    m.stick_write(40.0f, (m.cam_rel() + m.wander_heading()) & 0x1FFF);
}

// The main handler of AI module 204 (object type 240): the duel machine only
// with a full gauge; far away it keeps the opponent in a distance band and
// spends the decision task's budget of far presses.
#include <cstdint>

#include "velquora/ai_main_frame.h"
#include "zephr/func.h"

using namespace velquora::guest;
using velquora::ai_family::HoldCounter;
using velquora::ai_family::MainFrame;

namespace {

// Zero is the one value that stops the far presses; a negative count passes the test as well.
constexpr uint32_t far_presses = 0x98;  // s16 of the decision task

// status2 bit 31 set, bit 28 clear, bits 26-27 equal 1.
bool gesture_state(uint32_t w) { return (w >> 31) != 0 && (w & 0x10000000) == 0 && ((w >> 26) & 3) == 1; }

void far_steps(uint8_t* rdram, MainFrame& m) {
    m.far_entry();
    const uint32_t decision = load_u32(rdram, m.task() + 0x0C);
    if (load_s16(rdram, decision + far_presses) != 0 && m.full_gauge() && m.facing() && 25.0f < m.d() && m.d() < 35.0f) {
        m.clear_action_bits();
        m.press(0x8000);
        // Each press costs one unit: a count of 2 allows two presses, after which a full gauge
        // leads to the plain run-in below.
        store_s16(rdram, decision + far_presses, static_cast<int16_t>(load_s16(rdram, decision + far_presses) - 1));
        return;
    }
    if (m.full_gauge()) return m.stick_toward(80.0f);
    const float d = m.d();
    // Reached only without a full gauge. At 22 the XOR turns the stick by 0x1000, half a circle,
    // to back away; at 18 it closes in; at exactly 20, or from 25 up, it circles.
    if (20.0f < d && d < 25.0f) m.stick_write(80.0f, m.toward_angle() ^ 0x1000);
    else if (d < 20.0f) m.stick_toward(80.0f);
    else m.circle(8);
}

}  // namespace

// ai_main_handler_204(T, objects)
ZEPHR_FUNC void func_8038CFF4_83B314(uint8_t* rdram, zephr_context* ctx) {
    MainFrame m(rdram, ctx);
    if (m.gates({.hold = HoldCounter::a8, .hold_limit = 10})) return;
    if (!(m.close(15.0f) && m.full_gauge())) return far_steps(rdram, m);
    if (m.engage() || m.leave(20.0f) || m.counter_rule(true)) return;
    m.state2_step(4);
    switch (m.substate()) {
    case 1:
        if (m.under_way()) {
            m.set_step_counter(0);
            m.set_substate(3);
            return;
        }
        if (load_u8(rdram, m.own() + 0x2FC) % 3u != 0) {
            m.press(0x0010);
            m.set_step_counter(0);
            m.set_substate(3);
            return;
        }
        m.commit();
        break;
    case 2:
        m.duel_wait();
        break;
    case 3: {
        const uint8_t c = m.step_counter();
        m.set_step_counter(static_cast<uint8_t>(c + 1));
        // Counted from 0, c first exceeds 80 on the 82nd pass. Control runs on after the change,
        // so if status2 bit 31 is clear, the next test writes substate 1 over the 4.
        if (c > 80 && m.under_way() && ((m.status2() >> 29) & 3) == 0) {
            m.set_substate(4);
            m.set_step_counter(0);
        }
        const uint32_t w = m.status2();
        if ((w >> 31) == 0) {
            if (((w >> 29) & 3) == 0) m.set_substate(1);
            return;
        }
        // Bit 31 is set by now, since a clear one has returned above, either to substate 1 or to
        // wait here while bits 29-30 are nonzero. A word of 0x84000000 passes.
        if (gesture_state(w)) m.gesture(2048);
        break;
    }
    case 4:
        if (m.finish_step()) return;
        // Bit 28 must be set here, where gesture_state wants it clear: 0x94000000 passes once the
        // step counter is 0.
        if (m.full_gauge() && (m.status2() & 0x90000000) == 0x90000000 && ((m.status2() >> 26) & 3) == 1 &&
            m.step_counter() == 0) {
            m.press(0x8000);  // the action bits stay
            m.set_ai_state(0);
            m.set_timer_9a(static_cast<int16_t>(m.timer_9a() + 1));
            return;
        }
        m.circle(4);
        break;
    default:
        break;
    }
}

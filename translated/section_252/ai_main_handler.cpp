// The main handler of AI module 252 (object type 325): no close/far split;
// its neutral step strafes the opponent within 20 (horizontal distance) and
// walks in beyond, and near with gauge 70 steps in to choose, wait and finish.
#include <cstdint>

#include "velquora/ai_main_frame.h"
#include "zephr/func.h"

using namespace velquora::guest;
using velquora::ai_family::HoldCounter;
using velquora::ai_family::MainFrame;

namespace {

// Returns true once it has moved the machine to substate 3 with a 20-pass wait, so substate 1 can
// stop there; substate 2 ignores the result and goes on to its own tests.
bool under_way_to_finish(MainFrame& m) {
    if (!m.under_way()) return false;
    m.set_step_counter(20);
    m.set_substate(3);
    return true;
}

void neutral(MainFrame& m) {
    if (m.ai_state() == 1) m.set_ai_state(2);
    const float d2 = m.horizontal_d();
    if (m.gauge() >= 70 && d2 < 15.0f) {
        // Leaving here keeps substate 0, so the approach is tried afresh on the next pass.
        if (m.counter_rule(true)) return;
        m.stick_toward(80.0f);
        m.set_substate(1);
        m.set_step_counter(0);
        return;
    }
    m.set_substate(0);
    if (d2 <= 20.0f) {
        // Reloaded on each pass within 20, so once the gap opens the walk in runs 20 passes at
        // full stick before it drops to 40 with 0x2000 held.
        m.set_timer_98(20);
        // Between 14 and 20 every tenth frame passes 0 instead of 1 to the strafe angle.
        const float k = (d2 > 14.0f && m.frame_count() % 10 == 0) ? 0.0f : 1.0f;
        const int32_t a = m.strafe_angle(0x100, k);
        const uint8_t low = static_cast<uint8_t>(m.frame_count());
        // The low byte repeats every 256 frames: frame 401 gives 145, so the press replaces the
        // stick for eight frames, 401 to 408.
        if (low >= 145 && low <= 152) m.press(0x4000);
        else m.stick_write(80.0f, a);
    } else {
        const int32_t a = m.toward_angle();
        if (m.timer_98() != 0) {
            m.stick_write(80.0f, a);
            m.set_timer_98(static_cast<int16_t>(m.timer_98() - 1));
        } else {
            m.hold(0x2000);
            m.stick_write(40.0f, a);
        }
    }
    if (m.action_bits() == 2) m.clear_action_bits();
}

}  // namespace

// ai_main_handler_252(T, objects)
ZEPHR_FUNC void func_8038CFF4_846654(uint8_t* rdram, zephr_context* ctx) {
    MainFrame m(rdram, ctx);
    if (m.gates({.hold = HoldCounter::a8, .hold_limit = 10})) return;
    switch (m.substate()) {
    case 0:
        neutral(m);
        break;
    case 1:
        if (under_way_to_finish(m)) break;
        // A counter byte of 5 leaves 2 and presses at once, skipping commit and substate 2.
        if (load_u8(rdram, m.own() + 0x2FC) % 3u == 2) {
            m.press(0x0010);
            m.set_step_counter(20);
            m.set_substate(3);
        } else if (m.ai_state() == 2) {
            m.set_substate(3);
        } else {
            m.commit();  // no gauge test
        }
        break;
    case 2:
        under_way_to_finish(m);
        if (m.action_bits() == 2) {
            m.stick_toward(80.0f);
            m.set_substate(3);
        }
        if (m.action_bits() == 0) m.set_substate(1);
        break;
    case 3:
        if (m.horizontal_d() > 20.0f) return m.set_substate(0);
        // Tested before the countdown below, so a counter of 20 lets the finish come on the 21st
        // pass at the earliest.
        if (m.full_gauge() && m.facing() && m.step_counter() == 0) {
            m.finish();
            m.set_timer_9a(static_cast<int16_t>(m.timer_9a() + 1));
        }
        if (m.step_counter() != 0) m.set_step_counter(static_cast<uint8_t>(m.step_counter() - 1));
        break;
    default:
        break;
    }
}

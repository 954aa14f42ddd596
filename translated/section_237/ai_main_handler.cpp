// The main handler of AI module 237 (object type 281): a close-range machine
// with 0x0010 presses, a stagger and the stick gesture; far away a press of
// 0x8000 from beyond 30 and a walk in whose speed follows the opponent's
// motion.
#include <cstdint>

#include "velquora/ai_main_frame.h"
#include "zephr/func.h"

using namespace velquora::guest;
using velquora::ai_family::HoldCounter;
using velquora::ai_family::MainFrame;

// ai_main_handler_237(T, objects)
ZEPHR_FUNC void func_8038CFF4_842734(uint8_t* rdram, zephr_context* ctx) {
    MainFrame m(rdram, ctx);
    const int32_t motion = m.opponent_motion();
    if (m.gates({.clear_in_late_phases = false, .hold = HoldCounter::a8, .hold_limit = 10})) return;
    if (!m.close(15.0f)) {
        m.far_entry();
        if (m.d() > 30.0f && m.full_gauge() && (load_u8(rdram, m.own() + 0xA6) & 1) == 0) return m.press(0x8000);
        const int32_t a = m.toward_angle();
        if (m.d() > 35.0f) m.set_timer_9a(30);
        m.timed_walk(a, motion < 21 ? 40.0f : 80.0f);
        return;
    }
    if (m.engage() || m.leave(20.0f) || m.counter_rule_with_field()) return;
    m.state2_step(4);
    switch (m.substate()) {
    case 1:
        if (m.under_way()) {
            m.set_step_counter(0);
            m.set_substate(4);
        } else if (m.gauge() < 71) {
            m.step(4);
        } else {
            switch (load_u8(rdram, m.own() + 0x2FC) & 3) {
            case 1:
                m.press(0x0010);
                m.set_substate(3);
                break;
            case 3:
                m.press(0x0010);
                m.set_step_counter(0);
                m.set_substate(5);
                break;
            default:
                m.commit();
                break;
            }
        }
        break;
    case 2:
        if (m.under_way()) m.set_substate(4);
        if (m.action_bits() == 2) m.set_substate(4);
        if (m.action_bits() == 0) m.set_substate(1);
        break;
    case 3:
        m.duel_stagger(30);
        break;
    case 4:
        if (m.finish_step()) m.set_timer_98(static_cast<int16_t>(m.timer_98() + 1));
        else m.step(4);
        break;
    case 5:
        m.gesture_step(false);
        break;
    default:
        break;
    }
}

// The main handler of AI module 240 (object type 282): it runs straight at the
// opponent, holding Z where the horizontal gap is wide; close in it writes
// finished stick gestures into its own record, a dodge away on a gauge at half
// or less and a side-step in a five-way choice of its record's counter byte.
#include <cstdint>

#include "velquora/ai_main_frame.h"
#include "zephr/func.h"

using namespace velquora::guest;
using velquora::ai_family::HoldCounter;
using velquora::ai_family::MainFrame;

// ai_main_handler_240(T)
ZEPHR_FUNC void func_8038CFF4_843404(uint8_t* rdram, zephr_context* ctx) {
    MainFrame m(rdram, ctx);
    if (m.gates({.hold = HoldCounter::a8, .hold_limit = 10})) return;
    const uint32_t own = m.own();
    if (!m.close(15.0f)) {
        m.far_entry();
        const float e = m.horizontal_d();
        if (e > 45.0f || (e > 35.0f && (load_u8(rdram, own + 0x32) >> 5) == 3)) m.hold(0x2000);
        m.stick_toward(80.0f);
        return;
    }
    if (m.engaged() == 0) {
        m.set_engaged(1);
        m.set_substate(1);
    }
    if (m.d() > 20.0f) {
        m.set_engaged(0);
        m.set_substate(0);
    }
    if (m.counter_rule(true)) return;
    if (m.gauge() <= load_s16(rdram, own + 0x04) / 2 && m.timer_9a() == 0) {
        m.set_timer_9a(1);
        m.gesture(4096);
        return;
    }
    m.state2_step(4);
    const auto charged_press = [&m](uint8_t next) {
        if (m.gauge() >= 80) {
            m.press(0x0010);
            m.set_step_counter(0);
            m.set_substate(next);
        } else {
            m.step(7);
        }
    };
    switch (m.substate()) {
    case 1:
        if (m.under_way()) {
            m.set_step_counter(0);
            m.set_substate(3);
            break;
        }
        switch (load_u8(rdram, own + 0x2FC) % 5) {
        case 2: charged_press(3); break;
        case 4: charged_press(5); break;
        default:
            if (m.gauge() >= 70) m.commit();
            else m.step(7);
            break;
        }
        break;
    case 2:
        if (m.under_way()) {
            m.set_step_counter(0);
            m.set_substate(3);
        } else if (m.action_bits() == 2) {
            m.set_substate(4);
        } else if (m.action_bits() == 0) {
            m.set_substate(1);
        } else {
            m.step(7);
        }
        break;
    case 3:
        m.duel_stagger(30);
        break;
    case 4:
        if (m.finish_step()) m.set_timer_9a(0);
        else m.step(7);
        break;
    case 5:
        m.gesture_step(false);
        break;
    default:
        break;
    }
}

// The main handler of AI module 213 (object type 243): the duel machine only
// with a full gauge; with a low gauge a turn-away gesture up close, and far
// presses of 0x8000 from beyond 30 units.
#include <cstdint>

#include "velquora/ai_main_frame.h"
#include "zephr/func.h"

using namespace velquora::guest;
using velquora::ai_family::HoldCounter;
using velquora::ai_family::MainFrame;

namespace {

void far_steps(uint8_t* rdram, MainFrame& m) {
    m.far_entry();
    if (m.d() <= 30.0f && !m.full_gauge()) {
        if (m.d() < 25.0f) m.gesture(4096);
        return;
    }
    if (m.d() > 30.0f && (load_u8(rdram, m.own() + 0xA6) & 1) == 0 && m.full_gauge()) {
        m.press(0x8000);
        return;
    }
    m.stick_toward(40.0f);
}

}  // namespace

// ai_main_handler_213(T, objects)
ZEPHR_FUNC void func_8038CFF4_83D764(uint8_t* rdram, zephr_context* ctx) {
    MainFrame m(rdram, ctx);
    if (m.gates({.hold = HoldCounter::a8, .hold_limit = 10})) return;
    if (!(m.close(25.0f) && m.full_gauge())) return far_steps(rdram, m);
    if (m.engage() || m.leave(30.0f)) return;
    if (m.d() < 25.0f && m.counter_rule_with_field()) return;
    m.state2_step(4);
    switch (m.substate()) {
    case 1:
        if (m.under_way()) {
            m.set_step_counter(0);
            m.set_substate(3);
            return;
        }
        m.commit();
        break;
    case 2:
        m.duel_wait();
        break;
    case 3:
        m.stagger(30);
        break;
    case 4:
        if (m.full_gauge() && m.facing()) {
            store_u8(rdram, m.own() + 0x391, 1);
            m.finish();
        } else {
            m.circle(4);
        }
        break;
    default:
        break;
    }
}

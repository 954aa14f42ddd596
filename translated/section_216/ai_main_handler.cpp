// The main handler of AI module 216 (object type 244): close range only with
// a gauge above 50 (0x0010 presses, a counted stagger, the action, the
// finish); far away a held 0x2000 walk on a timer, then a run.
#include <cstdint>

#include "velquora/ai_main_frame.h"
#include "zephr/func.h"

using namespace velquora::guest;
using velquora::ai_family::HoldCounter;
using velquora::ai_family::MainFrame;

namespace {

void far_steps(uint8_t* rdram, MainFrame& m) {
    m.far_entry();
    if (m.full_gauge() && load_u8(rdram, m.own() + 0x2D8) == 12 && m.facing() && m.d() > 30.0f) {
        m.press(0x8000);
        m.set_ai_state(0);
        return;
    }
    const int32_t a = m.toward_angle();
    if (m.d() > 50.0f) m.set_timer_9a(20);
    m.timed_walk(a, m.d() > 30.0f ? 80.0f : 40.0f);
}

}  // namespace

// ai_main_handler_216(T, objects)
ZEPHR_FUNC void func_8038CFF4_83E254(uint8_t* rdram, zephr_context* ctx) {
    MainFrame m(rdram, ctx);
    if (m.gates({.phase7_step = false, .hold = HoldCounter::a8, .hold_limit = 20})) return;
    if (!(m.gauge() > 50 && m.close(15.0f))) return far_steps(rdram, m);
    if (m.engage() || m.leave(20.0f) || m.counter_rule(true)) return;
    switch (m.substate()) {
    case 1:
        if (m.under_way()) {
            m.set_step_counter(0);
            m.set_substate(3);
        } else if (load_u8(rdram, m.own() + 0x2D8) == 19) {
            m.set_substate(4);
        } else if ((load_u8(rdram, m.own() + 0x2FC) & 3) == 1) {
            m.press(0x0010);
            m.set_substate(3);
            m.set_step_counter(0);
        } else if (m.gauge() < 71) {
            m.circle(4);
        } else {
            m.commit();
        }
        break;
    case 2:
        if (m.under_way()) m.set_substate(3);
        if (m.action_bits() == 2) m.set_substate(4);
        if (m.action_bits() == 0) m.set_substate(1);
        break;
    case 3:
        m.set_step_counter(static_cast<uint8_t>(m.step_counter() + 1));
        if (m.step_counter() >= 11) {
            m.set_substate(4);
            m.set_step_counter(0);
        }
        break;
    case 4:
        m.finish_or_circle();
        break;
    default:
        break;
    }
}

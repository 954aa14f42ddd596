// The main handler of AI module 225 (object type 250): choose, wait and
// finish at close range (hysteresis 25/30); far away presses 0x8000 from
// beyond 40 in 192 of every 256 ticks and walks in during the others.
#include <cstdint>

#include "velquora/ai_main_frame.h"
#include "zephr/func.h"

using velquora::ai_family::HoldCounter;
using velquora::ai_family::MainFrame;

// ai_main_handler_225(T, objects)
ZEPHR_FUNC void func_8038CFF4_8401D4(uint8_t* rdram, zephr_context* ctx) {
    MainFrame m(rdram, ctx);
    if (m.gates({.hold = HoldCounter::h94, .hold_limit = 10})) return;
    if (!m.close(25.0f)) {
        m.far_entry();
        if ((m.tick() & 0xFF) >= 192) return m.stick_toward(40.0f);
        if (m.full_gauge() && m.facing() && m.d() > 40.0f) {
            m.clear_action_bits();
            m.press(0x8000);
        }
        return;
    }
    if (m.engage() || m.leave(30.0f) || m.counter_rule(true)) return;
    m.state2_step(3);
    switch (m.substate()) {
    case 1:
        if (m.gauge() < 71) m.circle(4);
        else m.commit();
        break;
    case 2:
        m.wait_step(3);
        break;
    case 3:
        m.finish_or_circle();
        break;
    default:
        break;
    }
}

// The main handler of AI module 228 (object type 251): choose, wait and
// finish at close range (hysteresis 20/25); far away one press of 0x8000 from
// 25 to 40 every 50 frames at most, and a run-in in 63 of every 128 ticks.
#include <cstdint>

#include "velquora/ai_main_frame.h"
#include "zephr/func.h"

using namespace velquora::guest;
using velquora::ai_family::HoldCounter;
using velquora::ai_family::MainFrame;

// ai_main_handler_228(T, objects)
ZEPHR_FUNC void func_8038CFF4_840A74(uint8_t* rdram, zephr_context* ctx) {
    MainFrame m(rdram, ctx);
    if (m.gates({.hold = HoldCounter::a8, .hold_limit = 10})) return;
    if (!m.close(20.0f)) {
        m.far_entry();
        if (m.timer_98() == 0 && m.full_gauge() && m.facing() && 25.0f < m.d() && m.d() < 40.0f &&
            load_u8(rdram, m.opp() + 0x396) == 0) {
            m.clear_action_bits();
            m.press(0x8000);
            m.set_timer_98(50);
            return;
        }
        if (m.timer_98() != 0) m.set_timer_98(static_cast<int16_t>(m.timer_98() - 1));
        if ((m.tick() & 0x7F) < 63) m.stick_toward(80.0f);
        return;
    }
    if (m.engage() || m.leave(25.0f) || m.counter_rule(true)) return;
    m.state2_step(3);
    switch (m.substate()) {
    case 1:
        if (m.gauge() >= 70) m.commit();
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

// The main handler of AI module 255 (object type 326): choose, wait and
// finish at close range (hysteresis 15/20) only in alternate 256-tick
// windows; far away a walk in late in each window, with a budget of presses.
#include <cstdint>

#include "velquora/ai_main_frame.h"
#include "zephr/func.h"

using namespace velquora::guest;
using velquora::ai_family::HoldCounter;
using velquora::ai_family::MainFrame;

// ai_main_handler_255(T, objects)
ZEPHR_FUNC void func_8038CFF4_847474(uint8_t* rdram, zephr_context* ctx) {
    MainFrame m(rdram, ctx);
    if (m.gates({.hold = HoldCounter::h94, .hold_limit = 30})) return;
    if (!(m.close(15.0f) && (m.tick() & 0x100) != 0)) {
        m.far_entry();
        if ((m.tick() & 0xFF) < 161) return;
        const int32_t a = m.toward_angle();
        if (m.d() > 50.0f) m.set_timer_9a(30);
        const int16_t c = m.timer_9a();
        m.set_timer_9a(static_cast<int16_t>(c - 1));
        if (c > 0) m.hold(0x2000);
        m.stick_write(40.0f, a);
        const uint32_t budget = load_u32(rdram, m.task() + 0x0C) + 0x98;
        if (m.full_gauge() && m.facing() && load_s16(rdram, budget) != 0 && m.d() < 25.0f) {
            m.clear_action_bits();
            m.press(0x8000);
            store_s16(rdram, budget, static_cast<int16_t>(load_s16(rdram, budget) - 1));
        }
        return;
    }
    if (m.engage() || m.leave(20.0f) || m.counter_rule(true)) return;
    m.state2_step(3);
    switch (m.substate()) {
    case 1:
        if (m.under_way()) m.set_substate(3);
        else if (m.gauge() < 71) m.step(7);
        else m.commit();
        break;
    case 2:
        if (m.under_way()) m.set_substate(3);
        m.wait_step(3);
        break;
    case 3:
        m.finish_step();
        break;
    default:
        break;
    }
}

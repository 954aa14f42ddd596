// The main handler of AI module 162 (object type 81): far away it closes in,
// holding Z while its approach counter runs; close in it waits for its gauge,
// watches its guard, strikes with A and, when its hold counter says so, rushes.
#include <cstdint>

#include "velquora/ai_main_frame.h"
#include "zephr/func.h"

using namespace velquora::guest;
using velquora::ai_family::HoldCounter;
using velquora::ai_family::MainFrame;

// ai_main_handler_162(T)
ZEPHR_FUNC void func_8038CFF4_831514(uint8_t* rdram, zephr_context* ctx) {
    MainFrame m(rdram, ctx);
    if (m.gates({.opponent_gate = true})) return;
    const uint32_t opp = m.opp();
    if (!m.close(18.0f)) {
        m.far_entry();
        if (m.timer_98() != 0) {
            m.set_timer_98(static_cast<int16_t>(m.timer_98() - 1));
            return;
        }
        if (m.d() > 60.0f) m.set_timer_9a(30);
        m.timed_walk(m.toward_angle(), m.d() <= 30.0f ? 40.0f : 80.0f);
        return;
    }
    if (m.engage()) return;
    const uint32_t other = load_u32(rdram, opp + 0x30);
    if (((other & 0x00180000) != 0 && load_u8(rdram, opp + 0x2D1) >= 5) || ((other >> 25) & 0xF) == 2) {
        if (m.full_gauge()) m.press(0x8000);
        return;
    }
    const int32_t r = m.hold_counter(HoldCounter::h94, 60);
    if (r == 1) return;
    if (r == 2) {
        m.set_substate(4);
        return;
    }
    if (m.d() > 25.0f && m.substate() != 4) {
        m.set_engaged(0);
        m.set_substate(0);
        m.set_timer_98(30);
        return;
    }
    m.state2_step(3);
    const int16_t g = m.gauge();
    const uint8_t count_385 = load_u8(rdram, opp + 0x385);
    switch (m.substate()) {
    case 1:
        if (g < 71 && (count_385 > 7 || g < 51)) m.circle(4);
        else m.commit();
        break;
    case 2:
        m.wait_step(3);
        break;
    case 3:
        if ((g >= 100 || count_385 < 8) && m.facing()) {
            m.finish();
            m.set_timer_98(50);
        } else {
            m.circle(4);
        }
        break;
    case 4:
        m.stick_toward(80.0f);
        if (m.d() < 12.0f) {
            m.press(0x8000);
            m.set_timer_98(30);
        }
        break;
    default:
        break;
    }
}

// The main handler of AI module 231 (object type 252): module 162's approach
// with a ration of long-range strikes kept by its decision task, and a
// hold-back that turns away from as many close approaches on a full gauge as
// the opponent's counter byte says.
#include <cstdint>

#include "velquora/ai_main_frame.h"
#include "zephr/func.h"

using namespace velquora::guest;
using velquora::ai_family::MainFrame;

// ai_main_handler_231(T)
ZEPHR_FUNC void func_8038CFF4_841334(uint8_t* rdram, zephr_context* ctx) {
    MainFrame m(rdram, ctx);
    if (m.gates({})) return;
    const uint32_t own = m.own(), opp = m.opp();
    if (m.close(20.0f)) {
        if ((load_u32(rdram, own + 0x30) & 0x18) != 0) return;
        if (m.engage() || m.leave(30.0f)) return;
        if (m.counter_rule(true)) return;
        if (m.full_gauge() && m.timer_98() < load_u8(rdram, opp + 0x2FC)) {
            store_s16(rdram, own + 0x44, 50);
            store_u8(rdram, own + 0x390, 1);
            m.set_engaged(0);
            m.set_substate(0);
            m.set_timer_98(static_cast<int16_t>(m.timer_98() + 1));
            return;
        }
        m.state2_step(3);
        switch (m.substate()) {
        case 1:
            if (m.gauge() >= 71) m.commit();
            else m.step(4);
            break;
        case 2:
            m.wait_step(3);
            break;
        case 3:
            if (!m.finish_step()) m.step(4);
            break;
        default:
            break;
        }
        return;
    }
    m.far_entry();
    const uint32_t ration = load_u32(rdram, m.task() + 0x0C) + 0x98;
    const float d = m.d();
    if (d > 25.0f && d < 45.0f && m.full_gauge() && m.facing() && load_s16(rdram, ration) != 0 &&
        (load_u32(rdram, opp + 0x30) & 0x00180000) == 0) {
        m.press(0x8000);
        store_s16(rdram, ration, static_cast<int16_t>(load_s16(rdram, ration) - 1));
        return;
    }
    if (m.d() > 60.0f) m.set_timer_9a(30);
    const int16_t c = m.timer_9a();
    m.set_timer_9a(static_cast<int16_t>(c - 1));
    if (c > 0) {
        m.hold(0x2000);
        m.stick_toward(40.0f);
    } else {
        m.stick_toward(m.opponent_motion() > 20 || m.d() > 20.0f ? 80.0f : 40.0f);
    }
}

// The main handler of AI module 168 (object type 83): at a distance it keeps
// away (backing off, or sliding sideways when something stands behind it) and
// creeps in with Z only on a full gauge; close in it guards with R and strikes
// with A.
#include <cstdint>

#include "velquora/ai_main_frame.h"
#include "zephr/func.h"

using namespace velquora::guest;
using velquora::ai_family::HoldCounter;
using velquora::ai_family::MainFrame;

// ai_main_handler_168(T)
ZEPHR_FUNC void func_8038CFF4_832844(uint8_t* rdram, zephr_context* ctx) {
    MainFrame m(rdram, ctx);
    if (m.gates({.phase7_step = false, .clear_timer_98 = true})) return;
    const uint32_t opp = m.opp();
    const uint32_t other = load_u32(rdram, opp + 0x30);
    if ((other & 0x00180000) != 0) return;
    if (m.hold_counter(HoldCounter::a8, 10) != 0) return;
    // Integer division: with 99 at 0x04 the limit is 19, so a gauge of 19 counts as drained and 20
    // does not.
    const bool drained = m.gauge() <= load_s16(rdram, m.own() + 0x04) / 5;
    // A machine already running stays close beyond 15 units. The drained case overrides both tests
    // and leaves the substate alone, so its step can resume later.
    const bool close = (m.d() < 15.0f || m.substate() != 0) && !(drained && load_u8(rdram, opp + 0x38B) >= 10);
    if (!close) {
        if (((other >> 25) & 0xF) != 0) return;
        if (!m.full_gauge()) {
            if (m.d() < 50.0f) {
                const int32_t h = m.heading_to_opponent();
                const int32_t theta0 = (h + m.cam_rel()) & 0x1FFF;
                // Angles run 8192 to the turn. The probe takes the heading without the camera
                // term, the stick with it: for h 6000 and cam_rel 500 it probes at 1904 and pushes
                // toward 2404, or 356 when blocked.
                const bool blocked = m.probe(40.0f, (h + 4096) & 0x1FFF);
                m.stick_write(40.0f, (theta0 + (blocked ? 2048 : 4096)) & 0x1FFF);
            }
        } else if (m.d() > 10.0f && (m.tick() & 0xFF) >= 129) {
            m.hold(0x2000);
            m.stick_toward(40.0f);
        }
        return;
    }
    if (m.substate() == 0) m.set_substate(1);
    // Entry needs 15 units but the limit here is 25, so a small drift does not restart the steps.
    if (m.d() > 25.0f || !m.facing()) {
        m.set_substate(0);
        return;
    }
    const uint32_t own38 = m.status2();
    switch (m.substate()) {
    case 1:
        m.press(0x0010);
        m.set_substate(2);
        break;
    case 2:
        if ((own38 >> 31) != 0) m.set_substate(3);
        else if ((load_u32(rdram, m.own() + 0x30) & 0x01000000) == 0) m.set_substate(4);
        break;
    case 3: {
        const uint32_t other38 = load_u32(rdram, opp + 0x38);
        // 0x80000000 passes; 0xA0000000 fails because bit 29 is set.
        const auto striking = [](uint32_t w) { return (w >> 31) != 0 && ((w >> 29) & 3) == 0; };
        if (m.full_gauge() && striking(own38) && striking(other38)) {
            // On the other seven ticks of eight the step holds without circling.
            if ((m.tick() & 7) == 0) {
                m.press(0x8000);
                m.set_substate(4);
            }
        } else {
            m.circle(4);
            if ((m.status2() >> 31) == 0) m.set_substate(0);
        }
        break;
    }
    case 4:
        m.set_substate(0);
        break;
    default:
        break;
    }
}

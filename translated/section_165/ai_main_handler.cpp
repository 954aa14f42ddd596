// The main handler of AI module 165 (object type 82): close-range choose /
// wait / finish with a run-in when its hold counter presses; far away it walks
// in during short windows of its tick.
#include <cstdint>

#include "velquora/ai_main_frame.h"
#include "zephr/func.h"

using namespace velquora::guest;
using velquora::ai_family::FrameOptions;
using velquora::ai_family::HoldCounter;
using velquora::ai_family::MainFrame;

// ai_main_handler_165(T, objects)
ZEPHR_FUNC void func_8038CFF4_831F44(uint8_t* rdram, zephr_context* ctx) {
    MainFrame m(rdram, ctx);
    if (m.gates({.opponent_gate = true})) return;
    const uint32_t opp = m.opp();
    if (m.close(15.0f)) {
        if (m.engage()) return;
        const uint32_t other = load_u32(rdram, opp + 0x30);
        if (((other & 0x00180000) != 0 || ((other >> 25) & 0xF) == 2) && load_u8(rdram, opp + 0x2D1) >= 5) {
            if (m.full_gauge()) m.press(0x8000);
            return;
        }
        const int32_t r = m.hold_counter(HoldCounter::h94, 30);
        if (r == 1) return;
        if (r == 2) {
            m.set_substate(4);
            return;
        }
        if (m.leave(20.0f)) return;
        m.state2_step(3);
        const int16_t g = m.gauge();
        const uint8_t count_388 = load_u8(rdram, opp + 0x388);
        switch (m.substate()) {
        case 1:
            if (g >= 70 || (g >= 50 && count_388 <= 5)) m.commit();
            else m.circle(4);
            break;
        case 2:
            m.wait_step(3);
            break;
        case 3:
            if ((g >= 100 || count_388 < 6) && m.facing()) m.finish();
            else m.circle(4);
            break;
        case 4:
            m.stick_toward(80.0f);
            if (m.d() < 11.0f) m.press(0x8000);  // whatever the gauge
            break;
        default:
            break;
        }
        return;
    }
    m.far_entry();
    if ((m.tick() & 0x3F) < 10 || m.d() > 30.0f) {
        m.stick_write(80.0f, static_cast<int16_t>(m.heading_to_opponent() + m.cam_rel()));
    }
}

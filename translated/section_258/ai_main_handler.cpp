// The main handler of AI module 258 (object type 327): while the gauge is not
// full it flees an opponent within 50 units along the first free of three
// directions for 50 frames; with a full gauge it walks in and fights with the
// choose / wait / finish machine.
#include <cstdint>

#include "velquora/ai_main_frame.h"
#include "zephr/func.h"

using namespace velquora::guest;
using velquora::ai_family::HoldCounter;
using velquora::ai_family::MainFrame;

namespace {

// The stick angle of an escape: straight away, else a quarter turn to one
// side, else to the other.
int32_t escape_angle(MainFrame& m) {
    for (int32_t turn : {4096, 6144, 2048}) {
        if (!m.probe(50.0f, m.heading_to_opponent() + turn)) return (m.heading_to_opponent() + m.cam_rel() + turn) & 0x1FFF;
    }
    // Every way is blocked and the game's code leaves the angle unset: take
    // the straight-away angle, still a 13-bit angle.
    return (m.heading_to_opponent() + m.cam_rel() + 4096) & 0x1FFF;
}

void far_steps(uint8_t* rdram, MainFrame& m) {
    m.far_entry();
    if (!m.full_gauge()) {
        if (m.d() < 50.0f && m.timer_98() == 0) {
            const int32_t a = escape_angle(m);
            m.set_timer_98(50);
            m.set_wander_heading(static_cast<int16_t>(a));
        } else if (m.timer_98() != 0) {
            m.set_timer_98(static_cast<int16_t>(m.timer_98() - 1));
            m.hold(0x2000);
            m.stick_write(40.0f, m.wander_heading());
        }
        return;
    }
    const uint32_t budget = load_u32(rdram, m.task() + 0x0C) + 0x98;
    if (m.d() > 40.0f && m.facing() && load_s16(rdram, budget) != 0 && (load_u8(rdram, m.own() + 0x2FC) & 3) == 3) {
        m.press(0x8000);
        store_s16(rdram, budget, static_cast<int16_t>(load_s16(rdram, budget) - 1));
        return;
    }
    m.hold(0x2000);
    m.stick_toward(40.0f);
}

}  // namespace

// ai_main_handler_258(T, objects)
ZEPHR_FUNC void func_8038CFF4_847EB4(uint8_t* rdram, zephr_context* ctx) {
    MainFrame m(rdram, ctx);
    if (m.gates({.hold = HoldCounter::h94, .hold_limit = 10})) return;
    if (!(m.close(15.0f) && m.full_gauge())) return far_steps(rdram, m);
    if (m.engage() || m.leave(20.0f) || m.counter_rule(true)) return;
    m.state2_step(3);
    switch (m.substate()) {
    case 1:
        if (m.gauge() >= 70) m.commit();
        else m.circle(4);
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

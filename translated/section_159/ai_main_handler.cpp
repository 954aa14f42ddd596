// The main handler of AI module 159 (object type 80): close in it waits for
// its gauge, watches its guard, faces and strikes; far away it walks round
// what blocks its way and weaves; when weak and told so by its decision task
// it backs away while there is room behind it.
#include <cstdint>

#include "velquora/ai_main_frame.h"
#include "zephr/func.h"

using namespace velquora::guest;
using velquora::ai_family::HoldCounter;
using velquora::ai_family::MainFrame;

namespace {

bool weak(const uint8_t* rdram, uint32_t own) { return load_s16(rdram, own + 0x02) <= load_s16(rdram, own + 0x00) / 5; }

// Steps 4.2 to 4.4 of the far range: the desired heading, then the steer.
void far_range(uint8_t* rdram, MainFrame& m, bool retreat) {
    m.far_entry();
    const int32_t h = m.heading_to_opponent();
    int32_t desired;
    if (retreat) {
        if (m.gauge() >= 31) {
            if (m.d() > 30.0f || m.probe(20.0f, (h + 4096) & 0x1FFF)) {
                m.press(0x8000);
                return;
            }
        }
        m.set_timer_9a(0);
        desired = h + 4096;
    } else if (!m.probe(20.0f, h & 0x1FFF)) {
        const int32_t weave = static_cast<int32_t>(load_u32(rdram, m.task() + 0x9C) & 0xFF) * 128;
        const float s = m.sin13(weave & 0x1FFF);
        desired = static_cast<int32_t>(1024.0 * static_cast<double>(s) + static_cast<double>(h));
    } else {
        desired = m.probe(60.0f, (h + 2048) & 0x1FFF) ? h - 2048 : h + 2048;
        if (m.d() > 50.0f) m.set_timer_9a(20);
    }
    m.set_wander_heading(static_cast<int16_t>(desired));
    const int32_t theta = (m.wander_heading() + m.cam_rel()) & 0x1FFF;
    m.set_wander_heading(0);
    if (m.timer_9a() > 0) {
        m.set_timer_9a(static_cast<int16_t>(m.timer_9a() - 1));
        m.hold(0x2000);
        m.stick_write(40.0f, theta);
    } else {
        m.stick_write(80.0f, theta);
    }
}

}  // namespace

// ai_main_handler_159(T)
ZEPHR_FUNC void func_8038CFF4_830814(uint8_t* rdram, zephr_context* ctx) {
    MainFrame m(rdram, ctx);
    if (m.gates({.hold = HoldCounter::h94, .hold_limit = 30})) return;
    const uint32_t decision = load_u32(rdram, m.task() + 0x0C);
    const bool retreat = weak(rdram, m.own()) && load_u8(rdram, decision + 0xA0) != 0;
    if (!m.close(15.0f) || retreat) return far_range(rdram, m, retreat);
    if (m.engage()) return;
    const uint32_t other = load_u32(rdram, m.opp() + 0x30);
    if (((other & 0x00180000) != 0 || ((other >> 25) & 0xF) == 2) && load_u8(rdram, m.opp() + 0x2D1) >= 5) {
        if (m.full_gauge()) m.press(0x8000);
        return;
    }
    if (m.leave(20.0f)) return;
    m.face_and_strike();
}

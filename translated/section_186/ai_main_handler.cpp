// The main handler of AI module 186 (object type 88): close range commits,
// aims and finishes; far away it walks in around obstacles found by ray
// casts, and on low health, while its decision task allows it, backs away,
// pressing 0x8000 when cornered.
#include <cstdint>

#include "velquora/ai_main_frame.h"
#include "velquora/section_006.h"
#include "zephr/convert.h"
#include "zephr/func.h"

using namespace velquora::guest;
using velquora::ai_family::HoldCounter;
using velquora::ai_family::MainFrame;
namespace s6 = velquora::section_6;

namespace {

constexpr uint8_t class_cornered = 11;

// Health at most a fifth of its maximum while the decision task's retreat flag is set.
bool retreating(const uint8_t* rdram, const MainFrame& m) {
    const int32_t health_max = load_s16(rdram, m.own() + 0x00), health = load_s16(rdram, m.own() + 0x02);
    const uint32_t decision = load_u32(rdram, m.task() + 0x0C);
    return health <= health_max / 5 && load_u8(rdram, decision + 0xA0) != 0;
}

void far_steps(uint8_t* rdram, zephr_context* ctx, MainFrame& m) {
    m.far_entry();
    if (retreating(rdram, m)) {
        if (load_u8(rdram, m.own() + 0x2D8) == class_cornered && m.gauge() > 30) {
            if (m.d() > 30.0f || m.probe(20.0f, (m.heading_to_opponent() & 0x1FFF) ^ 0x1000)) {
                m.press(0x8000);
                return;
            }
        }
        m.set_timer_9a(0);
        m.set_wander_heading(static_cast<int16_t>(m.heading_to_opponent() + 0x1000));
    } else if (!m.probe(20.0f, m.heading_to_opponent() & 0x1FFF)) {
        // Straight in, swinging an eighth of a turn to either side over 64 ticks.
        const float wobble = 1024.0f * call_guest_f32(rdram, ctx, s6::sin_13bit, static_cast<int32_t>((m.tick() & 0xFF) * 128));
        m.set_wander_heading(static_cast<int16_t>(zephr::trunc_to_s32(wobble + static_cast<float>(m.heading_to_opponent()))));
    } else {
        // A 45-degree detour to the side that the longer probe finds free.
        const bool blocked = m.probe(60.0f, (m.heading_to_opponent() + 0x800) & 0x1FFF);
        m.set_wander_heading(static_cast<int16_t>(m.heading_to_opponent() + (blocked ? -0x800 : 0x800)));
    }
    const int32_t a = (m.wander_heading() + m.cam_rel()) & 0x1FFF;
    m.set_wander_heading(0);
    if (m.d() > 30.0f) m.set_timer_9a(20);
    const int16_t c = m.timer_9a();
    if (c < 1) {
        m.stick_write(80.0f, a);
    } else {
        m.set_timer_9a(static_cast<int16_t>(c - 1));
        m.hold(0x2000);
        m.stick_write(40.0f, a);
    }
}

}  // namespace

// ai_main_handler_186(T, objects)
ZEPHR_FUNC void func_8038CFF4_8369C4(uint8_t* rdram, zephr_context* ctx) {
    MainFrame m(rdram, ctx);
    if (m.gates({.hold = HoldCounter::h94, .hold_limit = 30, .own_field_4_gate = true})) return;
    if (!m.close(18.0f) || retreating(rdram, m)) return far_steps(rdram, ctx, m);
    if (m.engage() || m.counter_rule() || m.leave(23.0f)) return;
    m.face_and_strike();
}

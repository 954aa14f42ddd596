// The main handler of AI module 183 (object type 87): the duel machine at
// close range (choose, wait, stagger, finish) with a back-off along a
// wobbling heading; far away a walk in with 0x2000 held on a timer.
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

constexpr uint8_t class_far = 12;  // a class byte that sends the close range to the far steps

void far_steps(uint8_t* rdram, MainFrame& m) {
    m.far_entry();
    if (m.full_gauge() && load_u8(rdram, m.own() + 0x2D8) == class_far && m.facing()) {
        m.press(0x8000);
        m.set_ai_state(0);
        return;
    }
    const int32_t a = m.toward_angle();
    if (m.d() > 60.0f) m.set_timer_9a(30);
    m.timed_walk(a, 80.0f);
}

}  // namespace

// ai_main_handler_183(T, objects)
ZEPHR_FUNC void func_8038CFF4_835DE4(uint8_t* rdram, zephr_context* ctx) {
    MainFrame m(rdram, ctx);
    if (m.gates({.hold = HoldCounter::a8, .hold_limit = 10})) return;
    if (!m.close(20.0f) || load_u8(rdram, m.own() + 0x2D8) == class_far) return far_steps(rdram, m);
    if (m.engage() || m.leave(25.0f) || m.counter_rule_with_field()) return;
    m.state2_step(4);
    switch (m.substate()) {
    case 1:
        if (m.under_way()) {
            m.set_step_counter(0);
            m.set_substate(3);
            return;
        }
        if (load_u8(rdram, m.own() + 0x2FC) % 3u == 1) {
            if (m.gauge() < 80) {
                m.circle(7);
            } else {
                m.press(0x0010);
                m.set_step_counter(0);
                m.set_substate(4);
            }
        } else if (m.gauge() > 70) {
            m.commit();
        } else {
            // Away from the opponent, swinging an eighth of a turn to either side over 64 ticks.
            const float wobble = 1024.0f * call_guest_f32(rdram, ctx, s6::sin_13bit, static_cast<int32_t>(m.tick() * 128));
            const int32_t away = m.heading_to_opponent() + 4096;
            const int32_t a = zephr::trunc_to_s32(wobble + static_cast<float>(away) + static_cast<float>(m.cam_rel())) & 0x1FFF;
            m.stick_write(40.0f, a);
        }
        break;
    case 2:
        m.duel_wait();
        break;
    case 3:
        m.duel_stagger(20);
        break;
    case 4:
        m.finish_or_circle();
        break;
    default:
        break;
    }
}

// The main handler of AI module 198 (object type 92): the residue machine at
// close range (commit, 0x0010 and stagger, or the gesture step); far away a
// random gesture with a low gauge, and with a full one a run-in and its
// action at one tick of every 64.
#include <cstdint>

#include "velquora/ai_main_frame.h"
#include "velquora/section_006.h"
#include "zephr/func.h"

using namespace velquora::guest;
using velquora::ai_family::HoldCounter;
using velquora::ai_family::MainFrame;
namespace s6 = velquora::section_6;

namespace {

void far_steps(uint8_t* rdram, zephr_context* ctx, MainFrame& m) {
    m.far_entry();
    const uint32_t own = m.own();
    if (m.gauge() < 50) {
        store_u8(rdram, own + 0x328, 3);
        store_u8(rdram, own + 0x329, 0);
        const int32_t r = m.rng(2);
        m.set_wander_heading(static_cast<int16_t>((r << 12) | 0x800));
        const float x = -2.0f * call_guest_f32(rdram, ctx, s6::cos_13bit, static_cast<int32_t>(m.wander_heading()));
        const float z = 2.0f * call_guest_f32(rdram, ctx, s6::sin_13bit, static_cast<int32_t>(m.wander_heading()));
        store_u16(rdram, own + 0x32A, static_cast<uint16_t>(call_guest(rdram, ctx, s6::atan2_13bit, x, z)));
        return;
    }
    if (!m.full_gauge()) return;
    const uint32_t t = m.tick() & 0x3F;
    if (t < 10) m.stick_toward(80.0f);
    else if (t == 32 && m.action_bits() == 0) m.buttons();
}

}  // namespace

// ai_main_handler_198(T, objects)
ZEPHR_FUNC void func_8038CFF4_839D24(uint8_t* rdram, zephr_context* ctx) {
    MainFrame m(rdram, ctx);
    if (m.gates({.hold = HoldCounter::a8, .hold_limit = 10})) return;
    if (!m.close(15.0f)) return far_steps(rdram, ctx, m);
    if (m.engage() || m.leave(20.0f) || m.counter_rule(true)) return;
    m.state2_step(4);
    switch (m.substate()) {
    case 1: {
        if (m.under_way()) {
            m.set_substate(3);
            m.set_step_counter(0);
            return;
        }
        const uint8_t k = load_u8(rdram, m.own() + 0x2FC) & 3;
        if (k == 1) {
            m.press(0x0010);
            m.set_substate(3);  // the step counter keeps its value
        } else if (k == 3) {
            m.press(0x0010);
            m.set_step_counter(0);
            m.set_substate(5);
        } else if (m.gauge() >= 70) {
            m.commit();
        } else {
            m.circle(4);
        }
        break;
    }
    case 2:
        m.duel_wait();
        break;
    case 3:
        m.stagger(30);
        break;
    case 4:
        m.finish_or_circle();
        break;
    case 5:
        m.gesture_step(false);
        break;
    default:
        break;
    }
}

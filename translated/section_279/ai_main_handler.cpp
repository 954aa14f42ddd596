// The main handler of AI module 279 (object type 286): a close-range machine
// chosen by the selector byte modulo 3, with 0x0010 presses, a stagger and
// the stick gesture; far away a weaving held walk on a timer, then a run or a
// circle by the opponent's motion.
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

void far_steps(uint8_t* rdram, zephr_context* ctx, MainFrame& m, int32_t motion) {
    m.far_entry();
    // The timer stays loaded while the distance is above 60. The last such call uses 20 and stores
    // 19, so the weave lasts 19 more calls once inside 60.
    if (m.d() > 60.0f) m.set_timer_98(20);
    const int16_t c = m.timer_98();
    m.set_timer_98(static_cast<int16_t>(c - 1));
    const int32_t h = m.heading_to_opponent();
    // The timer keeps falling below zero, so the test is for at least 1 and not for nonzero.
    if (c >= 1) {
        // 512 ticks times 16 make 8192, one full turn, so the weave repeats every 512 ticks. At
        // tick 128 the phase is 2048, a quarter turn, where the sine peaks and the swing is 1024,
        // an eighth of a turn off the heading.
        const float w = call_guest_f32(rdram, ctx, s6::sin_13bit, static_cast<int32_t>((m.tick() & 0x1FF) * 16));
        const int32_t a = zephr::trunc_to_s32(1024.0f * w + static_cast<float>(h) + static_cast<float>(m.cam_rel())) & 0x1FFF;
        m.hold(0x2000);
        m.stick_write(40.0f, a);
        return;
    }
    const int32_t a = (h + m.cam_rel()) & 0x1FFF;
    if (motion < 21 && m.d() <= 20.0f) m.circle(4);
    else m.stick_write(80.0f, a);
    // Placed last so that a gauge equal to the value at own + 0x04 writes the stick again at 40,
    // after either branch above.
    if (load_s16(rdram, m.own() + 0x04) == m.gauge()) m.stick_write(40.0f, a);
}

}  // namespace

// ai_main_handler_279(T, objects)
ZEPHR_FUNC void func_8038CFF4_84DD24(uint8_t* rdram, zephr_context* ctx) {
    MainFrame m(rdram, ctx);
    // Called ahead of the gates, so it runs even in a frame that they end; only far_steps uses the
    // result.
    const int32_t motion = m.opponent_motion();
    if (m.gates({.hold = HoldCounter::a8, .hold_limit = 10, .clear_timer_98 = true})) return;
    if (!m.close(20.0f)) return far_steps(rdram, ctx, m, motion);
    // The first of these to return true ends the frame, and those after it are not called.
    if (m.engage() || m.leave(25.0f) || m.counter_rule(true)) return;
    // Runs before the switch reads the substate, so the switch acts on whatever this step leaves
    // there.
    m.state2_step(4);
    const uint32_t own = m.own();
    switch (m.substate()) {
    case 1: {
        if (m.under_way()) {
            m.set_substate(4);
            m.set_step_counter(0);
            break;
        }
        // The remainder picks the behaviour: 7 gives 1, 8 gives 2 and 9 gives 0. The first two
        // wait for a full gauge to press, while 0 commits from a gauge of 71.
        const uint32_t k = load_u8(rdram, own + 0x2FC) % 3u;
        if (k == 1) {
            if (!m.full_gauge()) {
                m.step(4);
            } else {
                m.press(0x0010);
                m.set_substate(3);
            }
        } else if (k == 2) {
            if (m.full_gauge()) {
                m.press(0x0010);
                m.set_substate(5);
            } else {
                m.circle(4);
            }
        } else if (m.gauge() >= 71) {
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
        if (m.under_way()) {
            const uint8_t c = m.step_counter();
            m.set_step_counter(static_cast<uint8_t>(c + 1));
            // The old count is compared, so from zero the 32nd call under way is the one that
            // moves to state 4.
            if (c > 30) {
                m.set_substate(4);
                m.set_step_counter(0);
                return;
            }
        }
        if (!m.under_way() && (load_u8(rdram, own + 0x30) & 1) == 0) m.set_substate(1);
        break;
    case 4:
        // Until the finish step returns true, the state circles and stays in 4.
        if (!m.finish_step()) {
            m.circle(4);
            break;
        }
        if (m.gauge() == load_s16(rdram, own + 0x04) && !m.under_way()) {
            store_u8(rdram, own + 0x2D8, 10);
            store_u8(rdram, own + 0x2D9, static_cast<uint8_t>(m.rng(2)));
        }
        break;
    case 5:
        // No case here leaves state 5; that rests with this step or the calls before the switch.
        m.gesture_step(false);
        break;
    default:
        break;
    }
}

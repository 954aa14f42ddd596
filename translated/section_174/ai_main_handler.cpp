// The main handler of AI module 174 (object type 85): a close-range step
// machine that answers with 0x0010 or an action by the input-pattern byte and
// steps toward or away; far away a held 0x2000 walk for 30 frames each time
// the distance has passed the module's threshold, then a run.
#include <cstdint>

#include "velquora/ai_main_frame.h"
#include "zephr/func.h"

using namespace velquora::guest;
using velquora::ai_family::HoldCounter;
using velquora::ai_family::MainFrame;

namespace {

constexpr uint32_t far_threshold = 0x8038DA58;  // R, a double of the module's data

}  // namespace

// ai_main_handler_174(T, objects)
ZEPHR_FUNC void func_8038CFF4_833E94(uint8_t* rdram, zephr_context* ctx) {
    MainFrame m(rdram, ctx);
    if (m.gates({.hold = HoldCounter::a8, .hold_limit = 10})) return;
    if (m.close(15.0f)) {
        if (m.engage() || m.leave(20.0f) || m.counter_rule()) return;
        m.state2_step(4);
        switch (m.substate()) {
        case 1: {
            if (m.under_way()) {
                m.set_substate(3);
                m.set_step_counter(0);
                return;
            }
            const uint32_t k = load_u8(rdram, m.own() + 0x2FC) % 3u;
            if (k == 0) {
                if (m.gauge() >= 71) m.commit(4);
                else m.step(7);
            } else if (m.gauge() >= 80) {
                m.press(0x0010);
                m.set_substate(4);
            } else {
                m.step(7);
            }
            break;
        }
        case 3:
            if (m.under_way()) {
                const uint8_t c = m.step_counter();
                m.set_step_counter(static_cast<uint8_t>(c + 1));
                if (c >= 31) {
                    m.set_step_counter(0);
                    m.set_substate(4);
                    return;
                }
            }
            if (!m.under_way()) m.set_substate(1);
            break;
        case 4:
            if (m.full_gauge() && m.facing()) {
                m.finish();
                m.set_timer_98(static_cast<int16_t>(m.timer_98() + 1));
            } else {
                m.step(7);
            }
            break;
        default:
            break;
        }
        return;
    }
    m.far_entry();
    const int32_t a = m.toward_angle();
    if (load_f64(rdram, far_threshold) < static_cast<double>(m.d())) m.set_timer_9a(30);
    m.timed_walk(a, 80.0f);
}

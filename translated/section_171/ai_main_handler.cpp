// The main handler of AI module 171 (object type 84): a close-range step
// machine that holds on while an action is under way, for a time scaled by
// its own health; far away a few presses while the opponent's health is high.
#include <cstdint>

#include "velquora/ai_main_frame.h"
#include "zephr/convert.h"
#include "zephr/func.h"

using namespace velquora::guest;
using velquora::ai_family::HoldCounter;
using velquora::ai_family::MainFrame;

namespace {

constexpr uint32_t far_ratio = 0x8038DB78;  // K, a double of the module's data

}  // namespace

// ai_main_handler_171(T, objects)
ZEPHR_FUNC void func_8038CFFC_8332CC(uint8_t* rdram, zephr_context* ctx) {
    MainFrame m(rdram, ctx);
    if (m.gates({.hold = HoldCounter::a8, .hold_limit = 10})) return;
    const uint32_t own = m.own();
    if (m.close(15.0f)) {
        if (m.engaged() == 0) {  // engage and go on
            m.set_engaged(1);
            m.set_substate(1);
        }
        if (m.leave(20.0f)) {
            if (m.action_bits() != 0) m.clear_action_bits();
            return;
        }
        if (m.counter_rule()) return;
        m.state2_step(4);
        switch (m.substate()) {
        case 1:
            if (m.under_way()) {
                m.set_substate(3);
                m.set_step_counter(0);
            } else if (m.gauge() >= 71) {
                m.commit();
            } else {
                m.circle(4);
            }
            break;
        case 2:
            if (m.under_way()) m.set_substate(3);
            m.wait_step(4);
            break;
        case 3: {
            // With health_max 0 the quotient is infinite or NaN, which the
            // conversion turns into 0x80000000: the limit is 0, no wait.
            const float health = static_cast<float>(load_s16(rdram, own + 0x02) * 10);
            const float health_max = static_cast<float>(load_s16(rdram, own + 0x00));
            const int32_t limit = static_cast<uint16_t>(zephr::trunc_to_s32(20.0f + health / health_max));
            if (!m.under_way()) m.set_substate(0);
            const uint8_t c = m.step_counter();
            m.set_step_counter(static_cast<uint8_t>(c + 1));
            if (c > limit && m.under_way()) {
                m.set_substate(4);
                m.set_step_counter(0);
            }
            break;
        }
        case 4:
            if (m.full_gauge() && m.facing()) {
                m.finish();
                m.set_substate(5);
            } else {
                m.circle(4);
            }
            break;
        case 5:
            m.set_engaged(0);
            m.set_substate(0);
            break;
        default:
            break;
        }
        return;
    }
    m.far_entry();
    const uint32_t opp = m.opp();
    if (m.d() > 25.0f &&
        static_cast<double>(load_s16(rdram, opp + 0x02)) > load_f64(rdram, far_ratio) * load_s16(rdram, opp + 0x00) &&
        m.full_gauge() && m.timer_98() != 0) {
        m.press(0x8000);
        m.set_timer_98(static_cast<int16_t>(m.timer_98() - 1));
    }
    if ((m.tick() & 0x1F) < 10) m.stick_write(80.0f, static_cast<int16_t>(m.heading_to_opponent() + m.cam_rel()));
}

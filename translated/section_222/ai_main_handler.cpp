// The main handler of AI module 222 (object type 249): the duel machine, a
// turn-away stick gesture at close range while the gauge is not full, and
// with a full gauge the mode byte +0x390 in place of an action.
#include <cstdint>

#include "velquora/ai_main_frame.h"
#include "zephr/func.h"

using namespace velquora::guest;
using velquora::ai_family::HoldCounter;
using velquora::ai_family::MainFrame;

namespace {

constexpr uint32_t far_timer_distance = 0x8038DB00;  // a double of the module's data

}  // namespace

// ai_main_handler_222(T, objects)
ZEPHR_FUNC void func_8038CFF4_83F684(uint8_t* rdram, zephr_context* ctx) {
    MainFrame m(rdram, ctx);
    if (m.gates({.hold = HoldCounter::a8, .hold_limit = 10})) return;
    const uint32_t own = m.own();
    // Only both bits together are cleared: 0x1B becomes 0x03, while 0x0B stays. This has to come
    // before bits_3_4 is read, or the pair would count as set and could end the frame below.
    if ((load_u8(rdram, own + 0x33) & 0x18) == 0x18) store_u8(rdram, own + 0x33, load_u8(rdram, own + 0x33) & 0xE7);
    const bool bits_3_4 = (load_u8(rdram, own + 0x33) & 0x18) != 0;
    if (load_u8(rdram, own + 0x390) == 1 && bits_3_4) return;
    if (!m.close(15.0f)) {
        m.far_entry();
        const int32_t a = m.toward_angle();
        // Reloading before t is read starts the slow walk in this same frame. It lasts 15 frames
        // from the last reload, that one included.
        if (static_cast<double>(m.d()) > load_f64(rdram, far_timer_distance)) m.set_timer_98(15);
        const int16_t t = m.timer_98();
        if (t < 1) {
            if (m.full_gauge()) m.stick_write(80.0f, a);
        } else {
            m.hold(0x2000);
            m.stick_write(40.0f, a);
            m.set_timer_98(static_cast<int16_t>(t - 1));
        }
        return;
    }
    if (m.engage()) return;
    // The far walk uses the same timer, so a gesture waits until that walk has run it down to 0 or
    // substate 4 has cleared it.
    if (!m.full_gauge() && m.timer_98() == 0) {
        m.set_timer_98(30);
        m.gesture(4096);
        return;
    }
    if (m.leave(20.0f)) return;
    const uint32_t other = load_u32(rdram, m.opp() + 0x30);
    // The 0x00180000 bits count only with a nonzero halfword at +0x312; a field of 2 in bits 25 to
    // 28, as in 0x04000000, is enough alone.
    if (((other & 0x00180000) != 0 && load_s16(rdram, m.opp() + 0x312) != 0) || ((other >> 25) & 0xF) == 2) {
        if (m.full_gauge()) m.press(0x8000);
        return;
    }
    if (load_u8(rdram, load_u32(rdram, m.task() + 0x0C) + 0x93) == 1 && m.full_gauge() && m.facing()) return m.press(0x8000);
    m.state2_step(4);
    switch (m.substate()) {
    case 1:
        if (m.under_way() || load_u8(rdram, own + 0x2D8) == 2) {
            m.set_substate(3);
        } else if (!bits_3_4 && m.full_gauge()) {
            store_u16(rdram, own + 0x44, 50);
            store_u8(rdram, own + 0x390, 1);
            m.set_engaged(0);
            m.set_substate(0);
        } else if (m.gauge() >= 70) {
            m.commit();
        }
        break;
    case 2:
        if (m.under_way()) m.set_substate(3);
        if (m.action_bits() == 2) m.set_substate(4);
        if (m.action_bits() == 0) m.set_substate(1);
        break;
    case 3: {
        // c is the count before this frame, so from 0 the move to substate 4 comes on the 22nd
        // frame, when c is 21.
        const uint8_t c = m.step_counter();
        m.set_step_counter(static_cast<uint8_t>(c + 1));
        if (c > 20) {
            m.set_substate(4);
            m.set_step_counter(0);
        }
        break;
    }
    case 4:
        // With the timer at 0 the gesture above can come again as soon as the gauge is not full.
        if (m.finish_step()) m.set_timer_98(0);
        else m.circle(4);
        break;
    default:
        break;
    }
}

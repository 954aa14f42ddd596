// The main handler of AI module 195 (object type 91): the duel machine only
// with a full gauge; further out stick gestures and random side steps.
#include <cstdint>

#include "velquora/ai_main_frame.h"
#include "zephr/func.h"

using namespace velquora::guest;
using velquora::ai_family::HoldCounter;
using velquora::ai_family::MainFrame;

namespace {

// Both values lie outside the 1 to 4 of the close-range switch, which uses the same substate
// field, so one that is still set there falls to the default.
constexpr uint8_t side_step = 10, pause = 11;

// A turned gesture from mid range, or a side step to a random side up close.
void next_move(MainFrame& m) {
    if (m.d() >= 20.0f) {
        m.gesture(4096);
        m.set_timer_98(20);
        return;
    }
    m.set_substate(side_step);
    // A full circle is 0x2000 units, so 2048 is a quarter turn: heading 7000 with no camera offset
    // gives 9048, masked to 856. The camera offset is added now, so the walk writes the stored
    // heading unchanged.
    const int32_t r = m.rng(2);
    const int32_t h = m.heading_to_opponent();
    if (r == 0) m.set_wander_heading(static_cast<int16_t>((h + m.cam_rel() + 2048) & 0x1FFF));
    else if (r == 1) m.set_wander_heading(static_cast<int16_t>((h + m.cam_rel() - 2048) & 0x1FFF));
    m.set_timer_98(50);
}

void far_steps(uint8_t* rdram, MainFrame& m) {
    m.far_entry();
    if (load_s16(rdram, m.own() + 0x0A) < 10) {
        m.stick_toward(40.0f);
        return;
    }
    if (m.d() > 30.0f && (load_u8(rdram, m.own() + 0xA6) & 0x10) == 0 && m.full_gauge()) {
        m.press(0x8000);
        return;
    }
    const int16_t c = m.timer_98();
    // Tested before the switch, so with the timer at 0 the moves below are reached only on a gauge
    // under 50.
    if (m.gauge() >= 50 && c == 0) {
        m.gesture(0);
        m.set_timer_98(40);
        return;
    }
    switch (m.substate()) {
    case side_step:
        if (c == 0) return next_move(m);
        m.hold(0x2000);
        m.stick_write(40.0f, m.wander_heading());
        // The step starts the timer at 50 and hands it over at 30; the pause then counts the same
        // timer down to 0 before it returns to substate 0.
        if (m.timer_98() == 30) m.set_substate(pause);
        else m.set_timer_98(static_cast<int16_t>(c - 1));
        break;
    case pause:
        if (c == 0) m.set_substate(0);
        else m.set_timer_98(static_cast<int16_t>(c - 1));
        break;
    default:
        if (c != 0) m.set_timer_98(static_cast<int16_t>(c - 1));
        else next_move(m);
        break;
    }
}

}  // namespace

// ai_main_handler_195(T, objects)
ZEPHR_FUNC void func_8038CFF4_838FE4(uint8_t* rdram, zephr_context* ctx) {
    MainFrame m(rdram, ctx);
    if (m.gates({.hold = HoldCounter::a8, .hold_limit = 12})) return;
    // Without a full gauge the far steps run even at close range, which is how next_move can meet
    // a distance under 20.
    if (!(m.close(20.0f) && m.full_gauge())) return far_steps(rdram, m);
    if (m.engage() || m.leave(25.0f) || m.counter_rule_with_field()) return;
    m.state2_step(4);
    switch (m.substate()) {
    case 1:
        if (m.under_way()) {
            m.set_step_counter(0);
            m.set_substate(3);
            return;
        }
        // A byte of 9 leaves 0 and commits; 10 and 11 leave 1 and 2 and press 0x0010.
        if (load_u8(rdram, m.own() + 0x2FC) % 3u != 0) {
            m.press(0x0010);
            m.set_step_counter(0);
            m.set_substate(3);
        } else {
            m.commit();
        }
        break;
    case 2:
        m.duel_wait();
        break;
    case 3:
        m.duel_stagger(30);
        break;
    case 4:
        m.finish_or_circle();
        break;
    default:
        break;
    }
}

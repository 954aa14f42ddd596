// The main handler of AI module 219 (object type 245): it roams along its
// own heading holding 0x2000, turning a quarter turn at a wall 40 units
// ahead or after 62 frames, and presses 0x8000 when the opponent comes into
// its facing arc.
#include <cstdint>

#include "velquora/ai_main_frame.h"
#include "velquora/game_globals.h"
#include "zephr/func.h"

using namespace velquora::guest;
using velquora::ai_family::MainFrame;
namespace g = velquora::globals;

namespace {

constexpr uint32_t wander_steps = 0xAC;  // T: frames walked since the last turn

// The side of the quarter turn: toward the side facing from the own yaw.
int32_t turn(const uint8_t* rdram, const MainFrame& m) {
    const uint32_t combatant = load_u32(rdram, load_u32(rdram, m.task() + 0x0C) + 0x0C);
    const uint32_t kind = load_u32(rdram, load_u32(rdram, combatant + 0x24) + 0x2C);
    const int32_t yaw = load_s16(rdram, kind + 0x12);
    int32_t side = load_s16(rdram, g::game_state + 0xB98);
    if (!m.first_side()) side = static_cast<int16_t>(side + 0x1000);
    int32_t e = (side - yaw) & 0x1FFF;
    if (e & 0x1000) e -= 0x2000;  // signed 13-bit
    return e <= 0 ? 2048 : -2048;
}

}  // namespace

// ai_main_handler_219(T, objects)
ZEPHR_FUNC void func_8038D000_83EDC0(uint8_t* rdram, zephr_context* ctx) {
    MainFrame m(rdram, ctx);
    if (m.gates({.phase7_step = false})) return;
    const uint32_t task = m.task();
    const bool f = m.facing();
    if (m.engaged() == 1 || (f && m.timer_98() == 0 && m.d() < 20.0f && m.full_gauge())) {
        if (m.engage()) return;
        const uint32_t other = load_u32(rdram, m.opp() + 0x30);
        if (((other & 0x00180000) != 0 && m.d() < 15.0f) || ((other >> 25) & 0xF) == 2) {
            if (m.full_gauge()) m.press(0x8000);
            return;
        }
        if (m.substate() == 1) {
            m.clear_action_bits();
            m.press(0x8000);  // no gauge test
            m.set_timer_98(30);
        }
        return;
    }
    if (m.action_bits() == 2) m.clear_action_bits();
    bool turning = m.probe(40.0f, m.wander_heading());
    if (!turning) {
        const int16_t c = load_s16(rdram, task + wander_steps);
        store_s16(rdram, task + wander_steps, static_cast<int16_t>(c + 1));
        turning = c > 60;
    }
    if (turning) {
        m.set_wander_heading(static_cast<int16_t>(m.wander_heading() + turn(rdram, m)));
        store_s16(rdram, task + wander_steps, 0);
    }
    if (m.timer_98() != 0) m.set_timer_98(static_cast<int16_t>(m.timer_98() - 1));
    m.hold(0x2000);
    m.stick_write(40.0f, (m.cam_rel() + m.wander_heading()) & 0x1FFF);
    if (m.facing() && m.full_gauge() && m.timer_98() == 0 && m.d() < 40.0f) {
        m.press(0x8000);
        m.set_timer_98(100);
    }
}

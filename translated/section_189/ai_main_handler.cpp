// The main handler of AI module 189 (object type 89): no close/far split; in
// its neutral step it runs at a far opponent and otherwise strafes in a
// 160-frame cycle of the game's frame counter, each move tested by a ray
// cast; near and facing with enough gauge it commits an action.
#include <cstdint>

#include "velquora/ai_main_frame.h"
#include "velquora/game_globals.h"
#include "zephr/convert.h"
#include "zephr/func.h"

using namespace velquora::guest;
using velquora::ai_family::HoldCounter;
using velquora::ai_family::MainFrame;
namespace g = velquora::globals;

namespace {

constexpr uint32_t frame_count = 0x30;  // u16 of game_state

bool under_way_to_finish(MainFrame& m) {
    if (!m.under_way()) return false;
    m.set_step_counter(20);
    m.set_substate(3);
    return true;
}

// One stretch of the strafing cycle: `side_turn` off the heading to the
// opponent (a quarter turn either way, or 0 to run straight in).
void strafe(MainFrame& m, float side_turn) {
    const float h = static_cast<float>(m.heading_to_opponent());
    if (m.probe(20.0f, zephr::trunc_to_s32(h + side_turn) & 0x1FFF)) return;
    const float h2 = static_cast<float>(m.heading_to_opponent());
    m.stick_write(80.0f, zephr::trunc_to_s32(h2 + side_turn + static_cast<float>(m.cam_rel())) & 0x1FFF);
}

void neutral(uint8_t* rdram, MainFrame& m) {
    m.far_entry();
    if (under_way_to_finish(m)) return;
    if (m.gauge() >= 70 && m.horizontal_d() < 12.0f && m.facing()) {
        m.set_substate(1);
        m.set_step_counter(0);
        return;
    }
    if (m.horizontal_d() > 60.0f) return m.stick_toward(80.0f);
    if (load_u16(rdram, m.opp() + 0x9E) == 0 && m.d() > 35.0f && m.timer_98() != 0 && m.full_gauge() && m.facing()) {
        m.press(0x8000);
        m.set_timer_98(static_cast<int16_t>(m.timer_98() - 1));
        return;
    }
    const float dir = (m.gauge() < 70 || m.horizontal_d() <= 14.0f) ? 1.0f : 0.0f;
    const uint32_t r = load_u16(rdram, g::game_state + frame_count) % 160u;
    if (r < 48) strafe(m, 2048.0f * dir);
    else if (r >= 80 && r < 128) strafe(m, -2048.0f * dir);
}

}  // namespace

// ai_main_handler_189(T, objects)
ZEPHR_FUNC void func_8038CFFC_83774C(uint8_t* rdram, zephr_context* ctx) {
    MainFrame m(rdram, ctx);
    if (m.gates({.hold = HoldCounter::h94, .hold_limit = 10, .clear_timer_98 = true})) return;
    switch (m.substate()) {
    case 0:
        neutral(rdram, m);
        break;
    case 1:
        if ((load_u32(rdram, m.opp() + 0x30) & 0x00180000) == 0) {
            if (m.horizontal_d() > 18.0f) return m.set_substate(0);
        } else if (m.full_gauge()) {
            m.press(0x8000);
        }
        if (under_way_to_finish(m)) return;
        if (m.ai_state() == 2) m.set_substate(3);
        else m.commit();
        break;
    case 2:
        if (under_way_to_finish(m)) return;
        if (m.horizontal_d() > 18.0f) return m.set_substate(0);
        if (m.action_bits() == 2) m.set_substate(3);
        if (m.action_bits() == 0) m.set_substate(1);
        break;
    case 3:
        if (m.horizontal_d() > 18.0f) return m.set_substate(0);
        if ((m.status2() & 0x90000000) != 0x90000000 && m.full_gauge() && m.step_counter() == 0 && m.facing()) {
            m.finish();
            m.set_substate(4);
        }
        if (m.step_counter() != 0) m.set_step_counter(static_cast<uint8_t>(m.step_counter() - 1));
        break;
    case 4:
        m.set_substate(0);
        break;
    default:
        break;
    }
}

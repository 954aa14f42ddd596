// The main handler of AI module 207 (object type 241): close range only with
// a gauge above 100; with less it flees along the first free of three
// directions, keeping the pose byte of its model record in step.
#include <cstdint>

#include "velquora/ai_main_frame.h"
#include "zephr/func.h"

using namespace velquora::guest;
using velquora::ai_family::HoldCounter;
using velquora::ai_family::MainFrame;

namespace {

constexpr uint32_t pose = 0x9C;  // byte of the model record

// The stick angle of the flight: straight away, else the first free side.
int32_t flight_angle(MainFrame& m) {
    if (!m.probe(20.0f, (m.heading_to_opponent() & 0x1FFF) ^ 0x1000)) return (m.cam_rel() + m.heading_to_opponent() + 0x1000) & 0x1FFF;
    if (!m.probe(20.0f, (m.heading_to_opponent() + 0x400) & 0x1FFF)) return (m.cam_rel() + m.heading_to_opponent() + 0xC00) & 0x1FFF;
    if (!m.probe(20.0f, (m.heading_to_opponent() + 0x1C00) & 0x1FFF)) return (m.cam_rel() + m.heading_to_opponent() - 0xC00) & 0x1FFF;
    // Every way is blocked and the game's code leaves the angle unset: take
    // the straight-away angle, still a 13-bit angle.
    return (m.cam_rel() + m.heading_to_opponent() + 0x1000) & 0x1FFF;
}

void far_steps(uint8_t* rdram, MainFrame& m, uint32_t model) {
    m.far_entry();
    if (load_u8(rdram, model + pose) == 0) store_u8(rdram, model + pose, 1);
    if (m.full_gauge()) m.stick_toward(80.0f);
    else if (m.d() < 30.0f) m.stick_write(80.0f, flight_angle(m));
    if ((m.tick() & 0x1F) == 0x1F) store_u8(rdram, model + pose, 3);
}

}  // namespace

// ai_main_handler_207(T, objects)
ZEPHR_FUNC void func_8038D048_83C058(uint8_t* rdram, zephr_context* ctx) {
    MainFrame m(rdram, ctx);
    if (m.gates({.hold = HoldCounter::a8, .hold_limit = 10})) return;
    const uint32_t model = m.own_model();
    const bool near = m.d() < 20.0f || m.engaged() == 1 || m.under_way();
    if (!near || m.gauge() <= 100) return far_steps(rdram, m, model);
    if (m.engage() || m.leave(25.0f)) return;
    const uint32_t other = load_u32(rdram, m.opp() + 0x30);
    if ((other & 0x00180000) != 0 || ((other >> 25) & 0xF) == 2) {
        store_u8(rdram, model + pose, 3);
        if (m.full_gauge()) m.press(0x8000);
        return;
    }
    m.state2_step(4);
    const uint32_t own = m.own();
    switch (m.substate()) {
    case 1:
        if (m.under_way()) {
            m.set_substate(3);
            m.set_step_counter(0);
            return;
        }
        m.buttons();
        store_u8(rdram, model + pose, 3);
        m.set_ai_state(1);
        m.set_substate(2);
        break;
    case 2:
        m.duel_wait();
        break;
    case 3:
        m.stagger(30);
        break;
    case 4:
        if (m.full_gauge() && m.facing() && load_u8(rdram, model + pose) == 0) {
            store_u8(rdram, model + pose, 3);
            m.clear_action_bits();
            m.press(0x8000);
            if (m.gauge() == load_s16(rdram, own + 0x04) && !m.under_way()) {
                store_u8(rdram, own + 0x2D8, 10);
                store_u8(rdram, own + 0x2D9, static_cast<uint8_t>(m.rng(2)));
            }
            return;
        }
        if (load_u8(rdram, model + pose) == 2) store_u8(rdram, model + pose, 3);
        m.circle(4);
        break;
    default:
        break;
    }
}

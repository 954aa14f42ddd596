// The main handler of AI module 201 (object type 93): the residue machine at
// close range, its residue shifted by a cycle counter that advances with each
// return to choose; far away a run-in, then a held 0x2000 walk, by the tick.
#include <cstdint>

#include "velquora/ai_main_frame.h"
#include "zephr/func.h"

using namespace velquora::guest;
using velquora::ai_family::HoldCounter;
using velquora::ai_family::MainFrame;

namespace {

// A byte of the module's uninitialised data, just after its data block; it
// lives as long as the module stays loaded.
constexpr uint32_t cycle_counter = 0x8038DAC0;

void next_cycle(uint8_t* rdram) { store_u8(rdram, cycle_counter, static_cast<uint8_t>(load_u8(rdram, cycle_counter) + 1)); }

}  // namespace

// ai_main_handler_201(T, objects)
ZEPHR_FUNC void func_8038CFF4_83A814(uint8_t* rdram, zephr_context* ctx) {
    MainFrame m(rdram, ctx);
    if (m.gates({.hold = HoldCounter::a8, .hold_limit = 10})) return;
    if (!m.close(15.0f)) {
        m.far_entry();
        const uint32_t t = m.tick() & 0x3F;
        if (t < 10) {
            m.stick_toward(80.0f);
        } else if (t >= 49) {
            m.hold(0x2000);
            m.stick_toward(40.0f);
        }
        return;
    }
    if (m.engage() || m.counter_rule(true) || m.leave(20.0f)) return;
    m.state2_step(4);
    switch (m.substate()) {
    case 1: {
        if (m.under_way()) {
            m.set_substate(3);
            m.set_step_counter(0);
            return;
        }
        const uint32_t k = (load_u8(rdram, cycle_counter) + load_u8(rdram, m.own() + 0x2FC)) & 3u;
        if (k == 1 || k == 2) {
            m.press(0x0010);
            m.set_substate(k == 1 ? 3 : 5);
            m.set_step_counter(0);
        } else if (m.gauge() >= 70) {
            m.buttons();  // ai_state stays
            m.set_substate(2);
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
            if (c > 15) {
                m.set_step_counter(0);
                m.set_substate(4);
                return;
            }
        }
        if (!m.under_way() && ((m.status2() >> 29) & 3) == 0) {
            m.set_substate(1);
            next_cycle(rdram);
        }
        break;
    case 4:
        m.finish_or_circle();
        break;
    case 5:
        if (m.gesture_step(true)) next_cycle(rdram);
        break;
    default:
        break;
    }
}

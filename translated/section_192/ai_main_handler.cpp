// The main handler of AI module 192 (object types 90 and 92): at a distance it
// charges on a full gauge and otherwise keeps a middle distance, the module's
// constant D; close in it alternates guarding with R and striking with A, its
// record's counter byte choosing one time in three.
#include <cstdint>

#include "velquora/ai_main_frame.h"
#include "zephr/func.h"

using namespace velquora::guest;
using velquora::ai_family::HoldCounter;
using velquora::ai_family::MainFrame;

namespace {
constexpr uint32_t middle_distance = 0x8038DAC0;  // the double D in the module's data tail
}

// ai_main_handler_192(T)
ZEPHR_FUNC void func_8038CFF4_8384D4(uint8_t* rdram, zephr_context* ctx) {
    MainFrame m(rdram, ctx);
    if (m.gates({.hold = HoldCounter::a8, .hold_limit = 15})) return;
    const uint32_t own = m.own(), opp = m.opp();
    if (!m.close(18.0f)) {
        m.far_entry();
        if (m.d() > 30.0f && m.full_gauge() && (load_u8(rdram, own + 0xA6) & 4) == 0) return m.press(0x8000);
        if (m.full_gauge()) m.stick_toward(80.0f);
        else if (static_cast<double>(m.d()) <= load_f64(rdram, middle_distance)) m.stick_write(80.0f, (m.toward_angle() + 4096) & 0x1FFF);
        else m.circle(32);
        return;
    }
    if (m.engage() || m.leave(25.0f)) return;
    const uint32_t other = load_u32(rdram, opp + 0x30);
    const uint32_t field = (other >> 25) & 0xF;
    if (((other & 0x00180000) != 0 && (load_s16(rdram, opp + 0x312) >= 11 || field == 1)) || field == 2) {
        if (m.gauge() >= 50) m.press(0x8000);
        return;
    }
    m.state2_step(4);
    switch (m.substate()) {
    case 1:
        if (m.under_way()) {
            m.set_substate(3);
            m.set_step_counter(0);
            return;
        }
        if (load_u8(rdram, own + 0x2FC) % 3 == 1) {
            m.press(0x0010);
            m.set_step_counter(0);
            m.set_substate(4);
        } else if (m.gauge() < 71) {
            m.step(16);
        } else {
            m.commit();
        }
        break;
    case 2:
        if (m.under_way()) {
            m.set_substate(3);
            m.set_step_counter(0);
        }
        m.wait_step(4);
        break;
    case 3:
        if (!m.under_way()) {
            m.set_substate(1);
        } else {
            const uint8_t c = m.step_counter();
            m.set_step_counter(static_cast<uint8_t>(c + 1));
            if (c >= 31) {
                m.set_step_counter(0);
                m.set_substate(4);
            }
        }
        break;
    case 4:
        if (!m.finish_step()) m.circle(8);
        break;
    default:
        break;
    }
}

// The main handler of AI module 261 (object type 328): it keeps its distance.
// An opponent coming within 15 starts a 40-frame watch; within 40 it backs
// away, weaving, or round what blocks it; at a distance it waits for its gauge
// and strikes only from a charged state once it faces the opponent.
#include <cstdint>

#include "velquora/ai_main_frame.h"
#include "velquora/game_globals.h"
#include "velquora/section_261.h"
#include "zephr/convert.h"
#include "zephr/func.h"

using namespace velquora::guest;
using velquora::ai_family::HoldCounter;
using velquora::ai_family::MainFrame;

namespace {
constexpr uint32_t fight_phase = 0x1031;
}

// ai261_main_handler(T)
ZEPHR_FUNC void func_8038CFF8_848A58(uint8_t* rdram, zephr_context* ctx) {
    MainFrame m(rdram, ctx);
    const uint32_t own = m.own();
    const uint8_t phase = load_u8(rdram, velquora::globals::game_state + fight_phase);
    if (m.ai_state() == 1 && phase == 7) m.set_ai_state(2);
    const uint32_t status = load_u32(rdram, own + 0x30);
    // Unlike the other modules this one gates on the stance bits 19-20.
    if ((status & 0x00180000) != 0 || ((status >> 25) & 0xF) == 1) return;
    if (phase >= 7) {
        if (phase == 15) return;
        m.set_timer_98(0);
        m.set_engaged(0);
        m.set_substate(0);
    }
    if (phase != 5) return;
    if ((status & 0x00070000) != 0) return;
    if (m.hold_counter(HoldCounter::h94, 10) != 0) return;
    const float d = m.d();
    if (d < 15.0f && m.engaged() == 0) {
        store_u8(rdram, own + 0x390, 1);
        store_u8(rdram, own + 0x33, load_u8(rdram, own + 0x33) & 0xE7);
        m.set_substate(0);
        m.set_engaged(40);
        return;
    }
    if (m.engaged() != 0) m.set_engaged(static_cast<uint8_t>(m.engaged() - 1));
    const int16_t g = m.gauge();
    switch (m.substate()) {
    case 0: {
        store_u8(rdram, own + 0x390, 0);
        if (!(d < 40.0f)) {
            if (m.step_counter() != 0) m.set_step_counter(static_cast<uint8_t>(m.step_counter() - 1));
            else m.set_substate(1);
            break;
        }
        const int32_t h = m.heading_to_opponent();
        const int32_t c = m.cam_rel();
        bool steer = true;
        int32_t theta = 0;
        if (m.probe(40.0f, (h ^ 4096) & 0x1FFF)) {
            // Both sides probed; the second result wins when both are free.
            // With all three blocked the stick keeps its previous angle.
            steer = false;
            if (!m.probe(40.0f, (h + 1024) & 0x1FFF)) {
                theta = (c + h + 1024) & 0x1FFF;
                steer = true;
            }
            if (!m.probe(40.0f, (h + 7168) & 0x1FFF)) {
                theta = (c + h - 1024) & 0x1FFF;
                steer = true;
            }
        } else {
            const float weave = 1024.0f * m.sin13((256 * static_cast<int32_t>(m.tick() & 0xFF)) & 0x1FFF);
            theta = zephr::trunc_to_s32(static_cast<float>(h + 4096) + weave + static_cast<float>(c)) & 0x1FFF;
        }
        m.hold(0x2000);
        if (steer) m.stick_write(40.0f, theta);
        break;
    }
    case 1:
        if (g < 80) break;
        m.set_engaged(0);
        store_u8(rdram, own + 0x390, 5);
        m.set_step_counter(20);
        m.set_substate(2);
        break;
    case 2:
        if (g < 100 || m.step_counter() != 0) {
            if ((load_u32(rdram, own + 0x30) & 0x18) != 0 || load_u8(rdram, own + 0x390) != 0) {
                if (m.step_counter() != 0) m.set_step_counter(static_cast<uint8_t>(m.step_counter() - 1));
            } else {
                m.set_substate(0);
            }
        }
        if (m.gauge() >= 100 && m.step_counter() == 0) {
            m.set_step_counter(0);
            m.set_substate(3);
        }
        break;
    case 3:
        if (m.facing() && ((load_u32(rdram, own + 0x30) >> 3) & 3) == 2) {
            m.press(0x8000);
            m.set_step_counter(120);
            m.set_ai_state(0);
            store_u8(rdram, own + 0x33, load_u8(rdram, own + 0x33) | 0x18);
        }
        break;
    default:
        break;
    }
}

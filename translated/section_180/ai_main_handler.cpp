// The main handler of AI module 180 (object type 246): one finish per close
// engagement, then 30 frames away, weaving at a distance by a 304-frame
// pattern of its tick.
#include <cstdint>

#include "velquora/ai_main_frame.h"
#include "zephr/func.h"

using velquora::ai_family::MainFrame;

namespace {

// The angle added to the heading toward the opponent by the tick's place in
// the 304-frame pattern; -1 for the frames that do nothing.
int32_t weave_angle(uint32_t tick) {
    const uint32_t r = tick % 304;
    if (r < 48) return 0;
    if (r < 96) return 2048;
    if (r < 144) return 0;
    if (r < 192) return 6144;
    if (r < 224) return 0;
    if (r < 272) return 2048;
    return -1;
}

}  // namespace

// ai_main_handler_180(T, objects)
ZEPHR_FUNC void func_8038CFF4_8355F4(uint8_t* rdram, zephr_context* ctx) {
    MainFrame m(rdram, ctx);
    if (m.gates({.phase7_step = false})) return;
    if (m.close(15.0f) && m.timer_98() == 0) {
        if (m.engage()) return;
        if (m.counter_rule(true)) return;
        if (m.leave(20.0f)) return;
        if (m.substate() == 1) {
            if (m.full_gauge() && m.facing()) {
                m.clear_action_bits();
                m.press(0x8000);
                m.set_timer_98(30);
            } else {
                m.circle(4);
            }
        }
        return;
    }
    if (m.action_bits() == 2) m.clear_action_bits();
    const int32_t e = weave_angle(m.tick());
    if (e < 0) return;
    const int32_t a = (m.cam_rel() + m.heading_to_opponent() + e) & 0x1FFF;
    if (m.timer_98() != 0) m.set_timer_98(static_cast<int16_t>(m.timer_98() - 1));
    m.hold(0x2000);
    m.stick_write(40.0f, a);
}

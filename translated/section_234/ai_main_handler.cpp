// The main handler of AI module 234 (object type 253): the duel machine with
// the pose byte of its model record; far away it weaves in along a
// sine-swung heading, or away while its timer says retreat.
#include <cstdint>

#include "velquora/ai_main_frame.h"
#include "velquora/section_006.h"
#include "zephr/convert.h"
#include "zephr/func.h"

using namespace velquora::guest;
using velquora::ai_family::MainFrame;
namespace s6 = velquora::section_6;

namespace {

constexpr uint32_t pose = 0x9C;  // byte of the model record

void far_steps(uint8_t* rdram, zephr_context* ctx, MainFrame& m, uint32_t model) {
    m.far_entry();
    if (m.d() > 40.0f) m.set_timer_98(0);
    const int16_t t = m.timer_98();
    const float w = call_guest_f32(rdram, ctx, s6::sin_13bit, static_cast<int32_t>((m.tick() & 63) * 128));
    const float h = static_cast<float>(m.heading_to_opponent());
    const float cam = static_cast<float>(m.cam_rel());
    if (t < 60) {
        if (t == 0) store_u8(rdram, model + pose, 1);
        if (t == 50) store_u8(rdram, model + pose, 3);
        m.stick_write(80.0f, zephr::trunc_to_s32(1024.0f * w + h + cam) & 0x1FFF);
    } else if (t <= 119) {
        if (t == 60) store_u8(rdram, model + pose, 1);
        if (t == 110) store_u8(rdram, model + pose, 3);
        m.stick_write(80.0f, zephr::trunc_to_s32(h + 1024.0f * w + 4096.0f + cam) & 0x1FFF);
    }
}

}  // namespace

// ai_main_handler_234(T, objects)
ZEPHR_FUNC void func_8038CFF4_841D84(uint8_t* rdram, zephr_context* ctx) {
    MainFrame m(rdram, ctx);
    if (m.gates({})) return;
    const uint32_t model = m.own_model();
    if (!m.close(20.0f)) return far_steps(rdram, ctx, m, model);
    if (m.engage() || m.leave(25.0f) || m.counter_rule(true)) return;
    switch (m.substate()) {
    case 1:
        if (m.gauge() < 71) m.step(16);
        else m.commit();
        break;
    case 2:
        if (m.action_bits() == 2) {
            store_u8(rdram, model + pose, 3);
            m.set_substate(3);
        }
        if (m.action_bits() == 0) m.set_substate(1);
        break;
    case 3:
        if (load_u8(rdram, model + pose) == 0) m.set_substate(4);
        break;
    case 4:
        if (!m.finish_step()) m.circle(16);
        break;
    default:
        break;
    }
}

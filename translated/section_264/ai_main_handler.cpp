// The main handler of AI module 264 (object type 329): the engage-and-strike
// gates, then its close-range states first; its movement goes by the
// horizontal distance, with side-steps probed against the level and a
// periodic press.
#include <cstdint>

#include "velquora/ai_main_frame.h"
#include "velquora/section_006.h"
#include "velquora/section_264.h"
#include "zephr/func.h"

using namespace velquora::guest;
using velquora::ai_family::HoldCounter;
using velquora::ai_family::MainFrame;

namespace {

// The stick gesture a quarter turn past the opponent; the angle is stored
// without the camera term.
void gesture_uncorrected(uint8_t* rdram, zephr_context* ctx, MainFrame& m) {
    namespace s6 = velquora::section_6;
    // The target angle lies a quarter turn (2048 of 8192) past the heading; it is turned into a
    // vector of length 4 (80 / 20) and back into an angle by the atan2 call. The sum is not masked
    // to 0x1FFF first: a heading of 7000 goes to the cosine and sine as 9048.
    store_u8(rdram, m.own() + 0x328, 3);
    store_u8(rdram, m.own() + 0x329, 0);
    const int32_t phi = static_cast<int16_t>(m.heading_to_opponent() + 2048);
    const float c = call_guest_f32(rdram, ctx, s6::cos_13bit, phi);
    const float s = call_guest_f32(rdram, ctx, s6::sin_13bit, phi);
    const float x = static_cast<float>(static_cast<double>(80.0f * c) / 20.0);
    const float z = static_cast<float>(static_cast<double>(80.0f * s) / 20.0);
    store_u16(rdram, m.own() + 0x32A, static_cast<uint16_t>(call_guest(rdram, ctx, s6::atan2_13bit, x, z)));
}

}  // namespace

// ai264_main_handler(T)
ZEPHR_FUNC void func_8038CFF4_8494A4(uint8_t* rdram, zephr_context* ctx) {
    MainFrame m(rdram, ctx);
    // When the gates return true the frame is already dealt with, so no substate may run after
    // them.
    if (m.gates({.hold = HoldCounter::a8, .hold_limit = 10})) return;
    const uint32_t own = m.own();
    // Kept signed so that w38 < 0 tests bit 31 of the status word.
    const int32_t w38 = static_cast<int32_t>(m.status2());
    const uint8_t cls = load_u8(rdram, own + 0x2D8);
    const float hd = m.horizontal_d();
    switch (m.substate()) {
    case 1:
        if (w38 < 0) {
            m.set_step_counter(20);
            m.set_substate(3);
        } else if (load_u16(rdram, m.task() + 0x9A) % 3 == 2) {
            // The count at task + 0x9A goes up at each finish in state 3, so counts 2, 5, 8 and so
            // on press here instead of committing.
            m.press(0x0010);
            m.set_step_counter(20);
            m.set_substate(3);
        } else if (m.ai_state() == 2 || cls == 2) {
            // The step counter is left as it is here, so any remainder must still run out in state
            // 3.
            m.set_substate(3);
        } else {
            m.commit();
        }
        return;
    case 2:
        // There is no return after this: the action bits are still checked below and can replace
        // state 3 with 0 or 1.
        if (w38 < 0) {
            m.set_step_counter(20);
            m.set_substate(3);
        }
        if (m.action_bits() == 2) {
            // "Leaves state 2": back to the movement state.
            m.stick_toward(80.0f);
            m.set_substate(0);
        } else if (m.action_bits() == 0) {
            m.set_substate(1);
        }
        return;
    case 3: {
        if (hd > 25.0f) return m.set_substate(0);
        // Bits 26 and 27 are read as one number from 0 to 3. For example 0x84000000 is negative,
        // has bit 28 clear and gives 1, which leads to the gesture; that return also skips the
        // countdown below.
        const uint32_t bits_26_27 = (static_cast<uint32_t>(w38) >> 26) & 3;
        const bool bit_28 = (w38 & 0x10000000) != 0;
        if (w38 < 0 && !bit_28 && bits_26_27 == 1) return gesture_uncorrected(rdram, ctx, m);
        if (w38 >= 0) {
            const bool facing = m.facing();
            const int16_t g = m.gauge();
            // Class 10 waits for the gauge to equal the value at own + 0x04 and ignores the step
            // counter; other classes need 100 and a counter of zero. Both need facing.
            if ((facing && g >= 100 && m.step_counter() == 0 && cls != 10) ||
                (cls == 10 && g == load_s16(rdram, own + 0x04) && facing)) {
                m.finish();
                store_u8(rdram, own + 0x391, 1);  // its value is not given: 1
                store_u16(rdram, m.task() + 0x9A, static_cast<uint16_t>(load_u16(rdram, m.task() + 0x9A) + 1));
            }
        }
        // The press waits for the counter: a value of 20 takes 20 passes through here to reach
        // zero, and the next pass may press.
        if (m.step_counter() != 0) {
            m.set_step_counter(static_cast<uint8_t>(m.step_counter() - 1));
        } else if (w38 < 0 && bit_28 && bits_26_27 == 2) {
            m.press(0x0010);
        }
        return;
    }
    case 0: {
        m.far_entry();
        const int16_t g = m.gauge();
        // Low bytes 241 to 255 count as periodic, which is 15 frames in each 256.
        const uint16_t frames = m.frame_count();
        // The periodic press replaces the steering of the frame.
        const bool periodic = (frames & 0xFF) >= 241;
        bool side_step = true;
        // With a gauge of 70 or more inside 20 this block is skipped, so substate and timer are
        // not written here.
        if (g < 70 || hd >= 20.0f) {
            m.set_substate(0);
            if (hd > 30.0f) {
                side_step = false;
                const int16_t wait = m.timer_98();
                if (wait != 0) {
                    // The countdown goes on in periodic frames too; only the stick is left out. At
                    // zero the approach changes to the held button with the stick at 40.
                    m.set_timer_98(static_cast<int16_t>(wait - 1));
                    if (!periodic) m.stick_toward(80.0f);
                } else {
                    m.hold(0x2000);
                    if (!periodic) m.stick_toward(40.0f);
                }
            } else {
                // Coming within 30 reloads the wait, so the next approach from beyond 30 starts
                // with 20 frames at 80.
                m.set_timer_98(20);
            }
        }
        if (periodic) return m.press(0x4000);
        if (!side_step) return;
        // A factor of 0 drops the sideways offset and heads straight at the opponent: on every
        // tenth frame beyond 14, or whenever the gauge is 100 or more.
        const float s = ((hd > 14.0f && frames % 10 == 0) || g >= 100) ? 0.0f : 1.0f;
        const int32_t h = m.heading_to_opponent();
        const float side = (load_u16(rdram, own + 0x30) & 0x0100) != 0 ? 2048.0f * s : -2048.0f * s;
        // The mask wraps negative sums into one turn: heading 1000 with side -2048 gives -1048,
        // which becomes 7144.
        const int32_t phi = static_cast<int32_t>(static_cast<float>(h) + side) & 0x1FFF;
        // The probe takes the angle without the camera term, which is added just for the stick. If
        // the probe returns true, no stick is written here.
        if (!m.probe(20.0f, phi)) m.stick_write(80.0f, (phi + m.cam_rel()) & 0x1FFF);
        return;
    }
    default:
        return;
    }
}

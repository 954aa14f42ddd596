// The engage-and-strike main handlers (velquora/ai_engage_strike.h).
#include "velquora/ai_engage_strike.h"

#include <bit>

#include "velquora/ai_main_frame.h"
#include "velquora/game_globals.h"
#include "velquora/section_006.h"
#include "velquora/section_020/ai_sticks.h"
#include "zephr/convert.h"
#include "zephr/func.h"

using namespace velquora::guest;

namespace velquora::ai_family {

namespace {

namespace s6 = velquora::section_6;

// Module 243's running counter: the first byte after its image.
constexpr uint32_t counter_243 = 0x8038DCB0;

// Per-module tuning. In each row leave is 5.0 above close, so a combatant drifting between the two
// distances is not disengaged by the distance check in close_part.
struct Limits {
    uint32_t hold_limit;
    float close, leave;
    bool wait_on_leave;  // halfword +0x98 := 30 on leaving
};
Limits limits_of(uint16_t module) {
    switch (module) {
    case 243: return {4, 20.0f, 25.0f, true};
    case 246: return {10, 20.0f, 25.0f, false};
    case 249: return {10, 15.0f, 20.0f, false};
    case 270: return {6, 10.0f, 15.0f, true};
    // Any module number without its own case also gets these values.
    default: return {10, 15.0f, 20.0f, false};  // 273
    }
}

class Frame {
public:
    Frame(uint8_t* rdram, zephr_context* ctx, uint16_t module) : rdram_(rdram), ctx_(ctx), module_(module), m_(rdram, ctx) {}

    // Runs one frame: the gates may end it early, otherwise exactly one of the close and far parts
    // acts. What must last between frames is kept in guest memory, not in this object.
    void run() {
        if (module_ != 246) motion_ = m_.opponent_motion();
        const Limits l = limits_of(module_);
        if (m_.gates({.hold = HoldCounter::a8, .hold_limit = l.hold_limit, .clear_timer_98 = module_ == 243 || module_ == 273}))
            return;
        // Module 243 also counts as close at any distance while the top bit of its own status2 is
        // set.
        bool close = m_.close(l.close) || (module_ == 243 && w38() < 0);
        // Module 270 fights close only in classes 0, 1, 2 and 8; in any other class it uses the
        // far part even when near.
        if (module_ == 270) close = close && ordinary_class();
        if (close) close_part(l);
        else far_part();
    }

private:
    // Signed on purpose: a test for below 0 is a test of bit 31.
    int32_t w38() const { return static_cast<int32_t>(m_.status2()); }
    uint8_t cls() const { return load_u8(rdram_, m_.own() + 0x2D8); }
    bool ordinary_class() const {
        const uint8_t c = cls();
        return c == 0 || c == 1 || c == 2 || c == 8;
    }
    int16_t own_04() const { return load_s16(rdram_, m_.own() + 0x04); }
    // The low byte of the tick, not a random draw: it is the same throughout a frame and repeats
    // every 256 ticks.
    uint8_t roll() const { return static_cast<uint8_t>(m_.tick() & 0xFF); }
    void strike() { m_.commit(); }
    void camera_approach() {
        call_guest(rdram_, ctx_, velquora::section20::ai_stick_relative_to_camera, m_.task(), m_.pad(), 4u,
                   std::bit_cast<uint32_t>(15.0f));
    }
    // Clears the counter along with the change because state_3 counts its wait up from 0.
    void to_state(uint8_t s) {
        m_.set_step_counter(0);
        m_.set_substate(s);
    }
    void count_243() { store_u8(rdram_, counter_243, static_cast<uint8_t>(load_u8(rdram_, counter_243) + 1)); }

    // Decides from the opponent's record whether to strike at once. With a status of 0x02080000,
    // stance is set and field is 1: module 243 says yes, 249 says no unless the halfword at +0x312
    // is above 10, and the others say yes.
    bool strike_test() {
        const uint32_t o = load_u32(rdram_, m_.opp() + 0x30);
        const bool stance = (o & 0x00180000) != 0;
        const uint32_t field = (o >> 25) & 0xF;
        const bool above_10 = load_s16(rdram_, m_.opp() + 0x312) > 10;
        if (module_ == 243) return stance || field == 2;
        if (module_ == 249) return stance && (above_10 || field == 2);
        return (stance && (above_10 || field == 1)) || field == 2;
    }

    // Handles a frame at close range. Engaging, leaving and the strike test each end the frame, so
    // the substates run only when none of them applies.
    void close_part(const Limits& l) {
        if (m_.engage()) return;
        if (m_.d() > l.leave) {
            m_.set_engaged(0);
            m_.set_substate(0);
            if (l.wait_on_leave) m_.set_timer_98(30);
            return;
        }
        // The frame ends here even if nothing is pressed: short of a full gauge only module 249
        // presses a button.
        if (strike_test()) {
            if (m_.full_gauge()) m_.press(0x8000);
            else if (module_ == 249) m_.press(0x0010);
            return;
        }
        // Comes before the switch, so a substate changed by this call is acted on in the same
        // frame.
        m_.state2_step(4);
        switch (m_.substate()) {
        case 1: state_1(); break;
        case 2: state_2(); break;
        case 3: state_3(); break;
        case 4: state_4(); break;
        case 5:
            if (module_ == 243 || module_ == 246 || module_ == 270) {
                // For module 243 a gesture step that reports true moves the counter on, which
                // changes the pick made in state_1.
                if (m_.gesture_step(false) && module_ == 243) count_243();
            }
            break;
        default: break;
        }
    }

    // Picks the next attack by module. While status2 is negative none is picked and the task waits
    // in state 3.
    void state_1() {
        if (w38() < 0) return to_state(3);
        const int16_t g = m_.gauge();
        switch (module_) {
        case 246:
            if (cls() == 2) {
                if (!m_.full_gauge()) return m_.circle(4);
                m_.press(0x8000);
                return to_state(3);
            }
            if (g > 70) return strike();
            return m_.circle(4);
        case 243: {
            // The sum is an int and cannot wrap before the remainder is taken: 4 + 3 gives 7 and k
            // = 1, while 255 + 3 gives 258 and k = 0.
            const uint32_t k = (load_u8(rdram_, counter_243) + load_u8(rdram_, m_.own() + 0x2FC)) % 3;
            if (k == 1) {
                if (!m_.full_gauge()) return m_.circle(4);
                m_.press(0x0010);
                return to_state(3);
            }
            if (k == 2) {
                if (!m_.full_gauge()) return m_.circle(4);
                m_.press(0x0010);
                return to_state(5);
            }
            if (g > 70) return strike();
            return m_.step(4);
        }
        case 249:
            // Multiples of 3, including 0, skip the gauge test, press and go to state 3; other
            // values strike once the gauge reaches 70.
            if (load_u16(rdram_, m_.task() + 0x9A) % 3 != 0) {
                if (g >= 70) return strike();
                return m_.step(7);
            }
            m_.press(0x0010);
            return m_.set_substate(3);
        case 270:
            if ((load_u8(rdram_, m_.own() + 0x2FC) & 3) == 1) {
                if (g < 70) return m_.circle(4);
                m_.press(0x0010);
                return to_state(3);
            }
            // Class 10 waits until the gauge equals the record's halfword at +0x04; other classes
            // need just more than 70.
            if ((g > 70 && cls() != 10) || (g == own_04() && cls() == 10)) return strike();
            return m_.circle(4);
        default:  // 273
            if (g > 70) return strike();
            return camera_approach();
        }
    }

    void state_2() {
        if (w38() < 0) {
            to_state(3);
            // Only these two modules stop here. For the others the action bits are still read and
            // may replace state 3 with 4 or 1 in the same frame.
            if (module_ == 246 || module_ == 249) return;
        }
        const uint8_t g = m_.action_bits();
        if (g == 2) m_.set_substate(4);
        else if (g == 0) m_.set_substate(1);
        else if (module_ == 249) m_.step(7);
    }

    // Waits while status2 is negative, then goes back to state 1 once the module's own conditions
    // allow.
    void state_3() {
        const int32_t w = w38();
        if (w < 0) {
            const uint8_t c = m_.step_counter();
            m_.set_step_counter(static_cast<uint8_t>(c + 1));
            // The test uses the count before the increment: starting from 0, 31 frames read 0 to
            // 30, and the 32nd reads 31 and moves on.
            if (c > 30) {
                m_.set_substate(module_ == 246 ? 5 : 4);
                m_.set_step_counter(0);
            }
            return;
        }
        // Bit 31 is known to be clear here, so the shift leaves just bits 29 and 30; either one
        // keeps the task in state 3.
        if ((module_ == 246 || module_ == 249) && ((w >> 29) & 3) != 0) return;
        if (module_ == 270 && (load_u32(rdram_, m_.own() + 0x30) & 0x01000000) != 0) return;
        if (module_ == 273) return m_.set_step_counter(1);
        m_.set_substate(1);
        if (module_ == 243) count_243();
    }

    // Delivers the finishing move, or keeps moving until its conditions hold.
    void state_4() {
        switch (module_) {
        case 246:
            if (!m_.full_gauge() || !m_.facing()) return;
            if ((load_u32(rdram_, m_.own() + 0x30) & 0x00070000) != 0) return;
            m_.clear_action_bits();
            m_.press(0x8000);
            if (m_.gauge() == own_04() && load_u8(rdram_, m_.own() + 0x2FC) > 5 && w38() >= 0) {
                store_u8(rdram_, m_.own() + 0x2D8, 10);
                store_u8(rdram_, m_.own() + 0x2D9, static_cast<uint8_t>(m_.rng(2)));
            }
            m_.set_ai_state(0);
            m_.set_timer_98(static_cast<int16_t>(m_.timer_98() + 1));
            return;
        case 243:
        case 270:
            // Class 10 must match the halfword at +0x04 exactly, and then neither facing nor a
            // full gauge is asked for.
            if ((m_.full_gauge() && m_.facing() && cls() != 10) || (own_04() == m_.gauge() && cls() == 10)) return m_.finish();
            return m_.circle(4);
        case 249:
            if (!m_.finish_step()) m_.step(7);
            return;
        default:  // 273
            if (!m_.finish_step()) return camera_approach();
            if (m_.gauge() == own_04() && w38() >= 0) {
                store_u8(rdram_, m_.own() + 0x2D8, 10);
                store_u8(rdram_, m_.own() + 0x2D9, 3);
            }
            return;
        }
    }

    // The timed approach of 243, 270 and 273: the counter (+0x98 or +0x9A)
    // counts down, also below 0; while it read 1 or more, hold Z and walk at
    // 40, else run at 80 when the opponent's motion index is above 20 or
    // d > 20.0, or walk at 40.
    void approach(int32_t theta, bool use_98) {
        const int16_t n = use_98 ? m_.timer_98() : m_.timer_9a();
        if (use_98) m_.set_timer_98(static_cast<int16_t>(n - 1));
        else m_.set_timer_9a(static_cast<int16_t>(n - 1));
        if (n >= 1) {
            m_.hold(0x2000);
            return m_.stick_write(40.0f, theta);
        }
        m_.stick_write(motion_ > 20 || m_.d() > 20.0f ? 80.0f : 40.0f, theta);
    }
    void approach_243() {
        // The wait of 30 set on leaving close range is spent here: each such frame only counts
        // down and leaves the stick alone.
        if (m_.timer_98() != 0) return m_.set_timer_98(static_cast<int16_t>(m_.timer_98() - 1));
        const int32_t theta = m_.toward_angle();
        // Set again on every frame beyond 60.0, so the slow walk continues after crossing that
        // line: 30 drops to 29 in the same frame, leaving 29 more walking frames.
        if (m_.d() > 60.0f) m_.set_timer_9a(30);
        approach(theta, false);
    }

    // Closes the distance, each module in its own way, when the close part was not chosen.
    void far_part() {
        m_.far_entry();
        const int32_t h = m_.heading_to_opponent();
        const int32_t c = m_.cam_rel();
        // Angles have 13 bits, 8192 to a turn. With h = 6000, c = 1000 and an offset of 4096, the
        // sum 11096 wraps to 2904.
        const auto at = [&](int32_t offset) { return (h + c + offset) & 0x1FFF; };
        switch (module_) {
        case 246: {
            // Becomes false only within 60.0 with the timer run out. That frame weaves by the tick
            // byte and neither presses nor holds.
            bool press_or_close = true;
            if (m_.d() > 60.0f) {
                m_.set_timer_9a(30);
            } else if (m_.timer_9a() != 0) {
                m_.set_timer_9a(static_cast<int16_t>(m_.timer_9a() - 1));
            } else {
                press_or_close = false;
                const uint8_t r = roll();
                // Values 0 to 31 and 128 to 159 steer a quarter turn one way, 64 to 127 the other
                // way, and 192 to 223 straight ahead; the rest write no stick.
                if (r < 32 || (r >= 128 && r < 160)) m_.stick_write(80.0f, at(2048));
                else if (r >= 64 && r < 128) m_.stick_write(80.0f, at(6144));
                else if (r >= 192 && r < 224) m_.stick_write(80.0f, at(0));
            }
            if (!press_or_close) return;
            if ((load_u8(rdram_, m_.own() + 0xA6) & 0x10) == 0 && m_.full_gauge() && m_.facing()) return m_.press(0x8000);
            m_.hold(0x2000);
            return m_.stick_write(40.0f, at(0));
        }
        case 243:  // its state 99 is never set: no case of its own
            return approach_243();
        case 249: {
            const float hd = m_.horizontal_d();
            const bool guarded = ((load_u16(rdram_, m_.own() + 0x32) >> 13) & 7) == 3;
            // Between 35.0 and 60.0 only the guarded state brings the slow approach; beyond 60.0
            // it applies regardless.
            if ((hd > 35.0f && guarded) || hd > 60.0f) {
                m_.hold(0x2000);
                return m_.stick_write(40.0f, at(0));
            }
            return m_.stick_write(motion_ > 20 ? 80.0f : 40.0f, at(0));
        }
        case 273: {
            if (m_.full_gauge() && cls() == 12 && m_.facing()) {
                m_.press(0x8000);
                return m_.set_ai_state(0);
            }
            // Swings the heading by up to 1024, an eighth of a turn, to either side. As 64 * 128
            // is 8192, one swing takes 128 ticks.
            const float weave = 1024.0f * m_.sin13((64 * roll()) & 0x1FFF);
            // The mask after truncation also brings negative sums into range: -100 becomes 8092.
            const int32_t theta = zephr::trunc_to_s32(weave + static_cast<float>(h) + static_cast<float>(c)) & 0x1FFF;
            if (m_.d() > 60.0f) m_.set_timer_98(20);
            return approach(theta, true);
        }
        default:  // 270
            if (ordinary_class()) return approach_243();
            if (m_.timer_98() != 0) return m_.set_timer_98(static_cast<int16_t>(m_.timer_98() - 1));
            if (m_.d() > 25.0f) {
                if (m_.full_gauge() && m_.facing()) {
                    m_.press(0x8000);
                    m_.set_ai_state(0);
                    m_.set_timer_98(0);  // "reset the wait counter": to 0
                    return;
                }
                return m_.circle(8);
            }
            // Retreat: straight away when free, else a quarter turn either way,
            // else toward. The retreat's stick length is not given; the run's 80 is taken.
            int32_t offset = 0;
            // Probes use the heading without the camera term, while at() adds it for the stick.
            // The first direction whose probe returns false wins.
            if (!m_.probe(20.0f, (h + 4096) & 0x1FFF)) offset = 4096;
            else if (!m_.probe(20.0f, (h + 2048) & 0x1FFF)) offset = 2048;
            else if (!m_.probe(20.0f, (h + 6144) & 0x1FFF)) offset = 6144;
            return m_.stick_write(80.0f, at(offset));
        }
    }

    uint8_t* rdram_;
    zephr_context* ctx_;
    uint16_t module_;
    MainFrame m_;
    // Module 246 never loads a value here, and its far part does not read it.
    int32_t motion_ = 255;
};

}  // namespace

// Builds a new Frame per call, so motion_ starts from its default each time.
void engage_strike_frame(uint8_t* rdram, zephr_context* ctx, uint16_t module) { Frame(rdram, ctx, module).run(); }

}  // namespace velquora::ai_family

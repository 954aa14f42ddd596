// The AI task of object type 41: its first state, its per-frame state, which
// drives the virtual pad of its side from both combatant records, the
// distance and the fight phase, and the blinking prompt with the exit request
// that the per-frame state runs every frame.
#include "scene23_access.h"
#include "velquora/ai_main_frame.h"
#include "velquora/section_020/ai_sticks.h"

using namespace velquora::scene23;
using velquora::ai_family::HoldCounter;
using velquora::ai_family::MainFrame;

namespace {

constexpr uint32_t ai_main = 0x802417E4;
constexpr uint32_t prompt_on = 0x8024917C;   // format texts of the module data
constexpr uint32_t prompt_off = 0x80249188;
constexpr uint32_t blink_counter = 0x80089358;  // u16 of the task system's state
constexpr uint32_t controller_1_pressed = 0x80089478;
constexpr uint32_t prompt_slot = 19;
constexpr uint32_t exit_mode = 2, exit_request = 115;
constexpr uint32_t prompt_and_exit_check = 0x80242D80;

// Double constants of the module data, each the factor of one record field.
constexpr uint32_t k1 = 0x80249190, k2 = 0x80249198, k3 = 0x802491A0, k4 = 0x802491A8;
constexpr uint32_t k5 = 0x802491B0, k6 = 0x802491B8, k7 = 0x802491C0, k8 = 0x802491D0;

// Fields of a combatant record and of the AI task's parent.
constexpr uint32_t h0 = 0x0, h2 = 0x2, h4 = 0x4, h6 = 0x6, h8 = 0x8, ha = 0xA;
constexpr uint32_t status = 0x30, flags = 0x38, record_class = 0x2D8;
constexpr uint8_t heavy_class = 11;
constexpr uint32_t parent_special_presses = 0xA0, parent_value_9a = 0x9A;
constexpr uint16_t button_a = 0x8000, button_z = 0x2000, button_r = 0x0010;

// The state handler's view of one frame: the shared frame of the AI
// handlers (side, pad, records, camera correction) with this type's reads.
class TypeFortyOne {
public:
    TypeFortyOne(uint8_t* rdram, zephr_context* ctx) : rdram_(rdram), ctx_(ctx), m(rdram, ctx) {}

    int16_t field(uint32_t record, uint32_t offset) const { return load_s16(rdram_, record + offset); }
    // factor x record field, as the code multiplies: in double precision
    double scaled(uint32_t k, uint32_t record, uint32_t offset) const {
        return load_f64(rdram_, own(k)) * static_cast<double>(field(record, offset));
    }
    uint32_t own_status() const { return load_u32(rdram_, m.own() + status); }
    uint32_t other_status() const { return load_u32(rdram_, m.opp() + status); }
    // Read as signed so that bit 31 can be tested as a value below 0, while the other bits are
    // still reached by masks.
    int32_t own_flags() const { return static_cast<int32_t>(load_u32(rdram_, m.own() + flags)); }
    bool heavy() const { return load_u8(rdram_, m.own() + record_class) == heavy_class; }
    uint32_t parent() const { return load_u32(rdram_, m.task() + 0x0C); }
    uint8_t mode() const { return m.substate(); }
    void set_mode(uint8_t v) { m.set_substate(v); }
    uint8_t recovering() const { return m.engaged(); }
    void set_recovering(uint8_t v) { m.set_engaged(v); }

    void frame();

private:
    // What a step asks for next. frame() tests the values in one pass in the order recover, low,
    // move, mode, steer, so a step may only name one that comes later in that order; an earlier
    // one would be dropped. stop ends the frame with no further step.
    enum class Next { stop, recover, low, move, mode, steer };
    Next recover();
    void modes(uint8_t phase);
    void mode_3();
    void mode_4();
    Next low();
    Next move();
    void steer();
    void circle() { m.circle(4); }
    // The step counter is cleared for the next round of circling. modes() has already read the
    // mode by the time this runs from mode_3, so mode 4 acts on a later frame.
    void open() {
        m.set_step_counter(0);
        set_mode(4);
    }

    uint8_t* rdram_;
    zephr_context* ctx_;
    MainFrame m;
};

void TypeFortyOne::frame() {
    // Runs before the early returns below, so the prompt blinks and the exit works even in frames
    // where the AI does nothing.
    call_guest(rdram_, ctx_, LOOKUP_FUNC(own(prompt_and_exit_check)));
    m.set_ai_state(2);
    const uint32_t st = own_status();
    // Bits 25 to 28 as a number. The AI does nothing when bits 21 and 22 are both clear or when
    // this number is 1 or 4; a status of 0x02600000, for example, has both bits set but the number
    // 1, so the frame ends.
    const uint32_t field_25 = (st >> 25) & 0xF;
    if ((st & 0x00600000) == 0 || field_25 == 1 || field_25 == 4) return;
    const uint8_t phase = load_u8(rdram_, game_state + gs::fight_phase);
    // Past phase 5 the mode and the recovering flag are put back to their start values, and the
    // next test then ends the frame. Below phase 5 the frame ends with both left as they are.
    if (phase > 5) {
        set_mode(3);
        set_recovering(0);
    }
    if (phase != 5) return;
    if (m.hold_counter(HoldCounter::a8, 5) != 0) return;
    // A second counter must also run out when HA is at most the k1 share of H8 or when the
    // parent's value is 32. That offset, 0x9A, is also where the decision task keeps its kind,
    // which is 32 for its class-11 choice.
    if (static_cast<double>(field(m.own(), ha)) <= scaled(k1, m.own(), h8) ||
        load_u16(rdram_, parent() + parent_value_9a) == 32) {
        if (m.hold_counter(HoldCounter::h94, 10) != 0) return;
    }
    // high is false only when H2 has dropped to the k2 share of H0 or below and special presses
    // remain. Using up the last press therefore makes it true again, whatever H2 is.
    const bool high = static_cast<double>(field(m.own(), h2)) > scaled(k2, m.own(), h0) ||
                      load_u8(rdram_, parent() + parent_special_presses) == 0;
    const bool near = m.d() < 20.0f || recovering() == 1 || own_flags() < 0;
    // Not high leads to low() at any distance. High leads to recover() when near and to move()
    // when far.
    Next next = near ? (high ? Next::recover : Next::low) : (high ? Next::move : Next::low);
    if (next == Next::recover) next = recover();
    if (next == Next::low) next = low();
    if (next == Next::move) next = move();
    if (next == Next::mode) modes(phase);
    if (next == Next::steer) steer();
}

TypeFortyOne::Next TypeFortyOne::recover() {
    // The first frame only switches recovering on and writes no input. From then on the flag
    // counts as near in frame(), whatever the distance.
    if (recovering() == 0) {
        set_recovering(1);
        set_mode(3);
        return Next::stop;
    }
    // With bit 31 set, the tests for leaving below do not apply.
    if (own_flags() < 0) return Next::mode;
    const auto back_to_two = [this] {
        set_recovering(0);
        set_mode(2);
        return Next::stop;
    };
    // Recovery is entered below 20 but left only above 25, so a distance that wavers between the
    // two does not switch it on and off.
    if (m.d() > 25.0f) return back_to_two();
    const int16_t x = field(m.own(), h6);
    // An H6 below 100 always ends recovery, one from 100 to 199 only while H2 is at least the k3
    // share of H0, and one of 200 or more never does here.
    if ((static_cast<double>(field(m.own(), h2)) >= scaled(k3, m.own(), h0) && x < 200) || x < 100) return back_to_two();
    return Next::mode;
}

void TypeFortyOne::modes(uint8_t phase) {
    // A record of class 11 is put into mode 4 on each call. This comes before the mode is read, so
    // it already holds for this frame.
    if (heavy()) {
        set_recovering(0);
        set_mode(4);
    }
    const uint8_t mode_now = mode();
    if (mode_now < 3) {
        // Bit 31 moves the AI to mode 3 from the next frame on; the stick is still written for
        // this frame.
        if (own_flags() < 0) {
            set_recovering(1);
            set_mode(3);
        }
        call_guest(rdram_, ctx_, velquora::section20::ai_stick_relative_to_camera, m.task(), m.pad(), 30u, 0u);
    } else if (mode_now == 3) {
        mode_3();
    } else if (mode_now == 4) {
        mode_4();
    } else if (mode_now == 5 && phase == 5) {
        // Mode 5 is the frame after the A press of mode_4. It writes no input and returns to mode
        // 2.
        set_mode(2);
    }
}

void TypeFortyOne::mode_3() {
    const uint32_t own = m.own(), other = m.opp();
    const int32_t f = own_flags();
    const int16_t x = field(own, h6);
    // False only with bit 31 set, HA above the k2 share of H8, and bit 28 clear or bits 26 and 27
    // equal to 1. Flags of 0x94000000 can make it false, while 0x90000000 cannot, because its
    // two-bit number is 0. When false, H6 alone decides: 100 or more opens, less circles.
    const bool opening_test = f >= 0 || static_cast<double>(field(own, ha)) <= scaled(k2, own, h8) ||
                              ((f & 0x10000000) != 0 && ((static_cast<uint32_t>(f) >> 26) & 3) != 1);
    if (!opening_test) {
        if (x < 100) circle();
        else open();
        return;
    }
    if ((own_status() & 0x00600000) == 0) return circle();
    // The fighter has to face within its arc and have an H6 of at least 30; otherwise it goes on
    // circling.
    if (call_guest(rdram_, ctx_, LOOKUP_FUNC(s20::facing_within_side_arc_address), m.task()) == 0 || x < 30)
        return circle();
    const uint32_t other_st = other_status();
    const bool other_guarding_close = (other_st & 0x00180000) != 0 && m.d() <= 19.0f;
    // All four conditions must hold to go straight to the final test. If one fails, an H6 of 100
    // or more opens at once, and a lower one still reaches the final test, where it can only open
    // by being equal to H4.
    const bool straight_to_test = static_cast<double>(field(other, h2)) >= scaled(k4, other, h0) &&
                                  !other_guarding_close && ((other_st >> 25) & 0xF) == 0 &&
                                  static_cast<double>(field(own, h2)) > scaled(k5, own, h0);
    if (!straight_to_test && x >= 100) return open();
    // The final test: the opponent or the own fighter weakened, or x equal to H4.
    if ((scaled(k6, other, h0) > static_cast<double>(field(other, h2)) ||
         static_cast<double>(field(own, h2)) < scaled(k7, own, h0)) &&
        x > 199)
        return open();
    if (x == field(own, h4)) return open();
    circle();
}

void TypeFortyOne::mode_4() {
    const uint32_t combatant = load_u32(rdram_, parent() + 0x0C);
    const uint32_t other_st = other_status();
    bool attack = false;
    // Without facing, attack stays false here. With it, the attack comes either while the
    // opponent's bits 19 and 20 are clear and one of the own bits 21 and 22 is set, or at a
    // distance of at most 19 while one of the opponent's bits is set.
    if (call_guest(rdram_, ctx_, LOOKUP_FUNC(s20::combatant_facing_within_half_arc_address), combatant) != 0) {
        attack = ((own_status() & 0x00600000) != 0 && (other_st & 0x00180000) == 0) ||
                 ((other_st & 0x00180000) != 0 && m.d() <= 19.0f);
    }
    // Bit 31 or class 11 attacks even when the fighter does not face the opponent.
    if (!attack) attack = own_flags() < 0 || heavy();
    if (!attack) return;
    m.press(button_a);
    m.set_ai_state(0);
    // Leaving mode 4 together with the press keeps the next frame from pressing A again.
    set_mode(5);
}

TypeFortyOne::Next TypeFortyOne::low() {
    bool special;
    // Only class 11 with an H6 of at least 31 can use a special: at once beyond a distance of 30,
    // or closer if the probe directly away from the opponent reports a hit.
    if (!heavy() || field(m.own(), h6) < 31) {
        special = false;
    } else if (m.d() > 30.0f) {
        special = true;
    } else {
        const int32_t heading = m.heading_to_opponent();
        // Headings have 0x2000 steps to a turn, so flipping 0x1000 turns by half: 0x0800 becomes
        // 0x1800.
        special = m.probe(20.0f, (heading & 0x1FFF) ^ 0x1000);
    }
    if (special) {
        m.press(button_a);
        const uint32_t presses = parent() + parent_special_presses;
        // Cannot wrap below 0, since frame() reaches low() only after reading this byte as
        // nonzero.
        store_u8(rdram_, presses, static_cast<uint8_t>(load_u8(rdram_, presses) - 1));
        return Next::stop;
    }
    m.set_timer_9a(0);
    // Half a turn added to the heading to the opponent makes steer() lead the fighter away.
    m.set_wander_heading(static_cast<int16_t>(m.heading_to_opponent() + 4096));
    return Next::steer;
}

TypeFortyOne::Next TypeFortyOne::move() {
    int32_t heading = m.heading_to_opponent();
    int32_t result;
    // If the way to the opponent is hit within 20, the path a quarter turn to one side is probed
    // up to 60, and a hit there sends the fighter to the other side. A heading of 1000 becomes
    // 3048, or -1048 if that side is hit too.
    if (m.probe(20.0f, heading & 0x1FFF)) {
        heading = m.heading_to_opponent();
        const bool second_hit = m.probe(60.0f, (heading + 2048) & 0x1FFF);
        heading = m.heading_to_opponent();
        result = second_hit ? heading - 2048 : heading + 2048;
    } else {
        // The wander offset: the sine of the tick's low byte times 128, scaled
        // by the double 1024.0 and added to the heading before truncation.
        const uint8_t tick_low = load_u8(rdram_, m.task() + 0x9F);
        // The low byte times 128 passes through four turns, so one swing takes 64 ticks. At tick
        // 16 the angle is 2048 and the sine 1, which adds 1024, an eighth of a turn.
        const float sine = call_guest_f32(rdram_, ctx_, s6::sin_13bit, static_cast<uint32_t>(tick_low) * 128u);
        heading = m.heading_to_opponent();
        result = zephr::trunc_to_s32(static_cast<double>(sine) * 1024.0 + static_cast<double>(heading));
    }
    m.set_wander_heading(static_cast<int16_t>(result));
    return Next::steer;
}

void TypeFortyOne::steer() {
    // The camera correction turns the heading into a stick direction. The mask brings negative
    // headings into range: -1048 with no correction becomes 7144.
    const int32_t o = (static_cast<uint16_t>(m.wander_heading()) + m.cam_rel()) & 0x1FFF;
    m.set_wander_heading(0);
    // Beyond 30 the timer is refilled on each frame, so Z stays held for another 19 steered frames
    // after the fighter comes within 30, unless low() clears it.
    if (m.d() > 30.0f) m.set_timer_9a(20);
    float length;
    if (m.timer_9a() >= 1) {
        m.set_timer_9a(static_cast<int16_t>(m.timer_9a() - 1));
        m.hold(button_z);
        length = 40.0f;
    } else {
        const uint32_t own = m.own();
        // The random draw is last, so a number is taken only when the other tests pass. In 3 of 10
        // cases R is held and the stick is left unwritten for the frame.
        if (own_flags() >= 0 && field(own, h6) > 199 && static_cast<double>(field(own, ha)) >= scaled(k8, own, h8) &&
            random_below(rdram_, ctx_, 10) < 3) {
            m.hold(button_r);
            return;
        }
        length = 80.0f;
    }
    m.stick_write(length, o);
}

}  // namespace

// scene23_ai_entry(task, objects): clears the AI fields and hands on to the per-frame state
ZEPHR_FUNC void func_802417B0_5F2450(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t t = arg_u32(ctx, 0);
    {
        // The guest stack space is needed only for the reset call; the block gives it back before
        // the handler is set.
        GuestFrame frame(ctx, 0x18);
        call_guest(rdram, ctx, LOOKUP_FUNC(s20::reset_task_ai_fields_address), t);
    }
    set_handler(rdram, ctx, t, ai_main);
}

// scene23_ai_main(task, objects): one frame of the type-41 AI, written into the virtual pad of its side
ZEPHR_FUNC void func_802417E4_5F2484(uint8_t* rdram, zephr_context* ctx) { TypeFortyOne(rdram, ctx).frame(); }

// scene23_prompt_and_exit_check(): the prompt at (24, 208) on every other 16 counts; A, B, Z or START pressed leaves the scene
ZEPHR_FUNC void func_80242D80_5F3A20(uint8_t* rdram, zephr_context* ctx) {
    GuestFrame frame(ctx, 0x20);
    // Counts 0 to 15 print the off text, 16 to 31 the on text. Both go to the same slot, so one
    // takes the place of the other.
    if ((load_u16(rdram, blink_counter) & 0x10) != 0)
        call_guest(rdram, ctx, s6::print_text, prompt_slot, 24u, 208u, own(prompt_on));
    else
        call_guest(rdram, ctx, s6::print_text, prompt_slot, 0u, 0u, own(prompt_off));
    // Blocked input stops only the exit; the prompt has already been printed.
    if (call_guest(rdram, ctx, s11::is_input_blocked) != 0) return;
    if ((load_u16(rdram, controller_1_pressed) & 0xF000) == 0) return;
    store_u16(rdram, game_state + 0x4, static_cast<uint16_t>(exit_request));
    call_guest(rdram, ctx, s11::request_game_mode, exit_mode, exit_request, 1u, 1u, 2u);
    call_guest(rdram, ctx, s6::play_sound, 10u);
}

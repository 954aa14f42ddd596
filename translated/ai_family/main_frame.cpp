// The shared frame of the AI modules' main handlers (velquora/ai_main_frame.h).
#include "velquora/ai_main_frame.h"

#include "velquora/game_globals.h"
#include "velquora/section_006.h"
#include "velquora/section_011.h"
#include "velquora/section_020.h"
#include "zephr/convert.h"
#include "zephr/func.h"

using namespace velquora::guest;

namespace velquora::ai_family {

namespace {

namespace g = velquora::globals;
namespace s6 = velquora::section_6;
namespace s11 = velquora::section_11;
namespace s20 = velquora::section_20;

// game_state fields.
constexpr uint32_t first_fighter = 0xE0, second_fighter = 0xF0;
constexpr uint32_t camera_heading = 0x232;
constexpr uint32_t combatant_distance = 0xB90, horizontal_distance = 0xB94;
constexpr uint32_t fight_phase = 0x1031;
constexpr uint8_t phase_acting = 5, phase_handing_over = 7, phase_stopped = 15;

// combatant_record fields.
constexpr uint32_t gauge_field = 0x06;
// Byte 0x32 is the third byte of the big-endian status word, so its low two bits are status bits 8
// and 9.
constexpr uint32_t status = 0x30, status_action_byte = 0x32, status2_field = 0x38;
constexpr uint32_t gesture_state = 0x328, gesture_result = 0x329, gesture_direction = 0x32A;
constexpr uint32_t percent_312 = 0x312;

// Work area of the AI control task.
constexpr uint32_t step_counter_field = 0x90, ai_state_field = 0x91, substate_field = 0x92, engaged_field = 0x95;
constexpr uint32_t wander_heading_field = 0x96, timer_98_field = 0x98, timer_9a_field = 0x9A, tick_field = 0x9C;

// Virtual pad.
constexpr uint32_t pad_held = 0x02, pad_pressed = 0x04, pad_stick_x = 0x06, pad_stick_y = 0x08;
constexpr uint16_t button_a = 0x8000;

}  // namespace

// Angles use 13 bits, 0x2000 to a full turn. cam_rel_ is a quarter turn minus the camera heading;
// the extra 0x2000 in the constant vanishes in the mask. Heading 0 gives 0x0800 and heading 0x0C00
// gives 0x1C00. It is computed once here, so the stick angles of one handler call share the same
// camera value.
MainFrame::MainFrame(uint8_t* rdram, zephr_context* ctx)
    : rdram_(rdram), ctx_(ctx), task_(arg_u32(ctx, 0)), sides_(sides_of_control_task(rdram, task_)),
      cam_rel_(static_cast<int16_t>((0x2800 - load_u16(rdram, g::game_state + camera_heading)) & 0x1FFF)),
      frame_(ctx, 0x28) {}

// Returns true at the first gate that blocks, and false only when the phase is 5 and each enabled
// gate has passed.
bool MainFrame::gates(const FrameOptions& options) {
    const uint8_t phase = load_u8(rdram_, g::game_state + fight_phase);
    // Done ahead of the gates, so the move from state 1 to 2 takes place even when a later test
    // ends the call.
    if (options.phase7_step && ai_state() == 1 && phase == phase_handing_over) set_ai_state(2);
    const uint32_t own_status = load_u32(rdram_, own() + status);
    if ((own_status & 0x00600000) == 0) return true;
    if (options.own_field_1_gate && ((own_status >> 25) & 0xF) == 1) return true;
    if (options.own_field_4_gate && ((own_status >> 25) & 0xF) == 4) return true;
    // Phase 15 has to be tested before the range check below; otherwise it would count as a late
    // phase and could clear the engagement and substate.
    if (phase == phase_stopped) return true;
    if (phase >= phase_handing_over) {
        if (options.clear_in_late_phases) {
            set_engaged(0);
            set_substate(0);
            if (options.clear_timer_98) set_timer_98(0);
        }
        return true;
    }
    if (phase != phase_acting) return true;
    // Matches only when bit 29 is set and bit 30 is clear; a field value of 3 does not block.
    if (options.opponent_gate && ((load_u32(rdram_, opp() + status2_field) >> 29) & 3) == 1) return true;
    if ((own_status & 0x00070000) != 0) return true;
    // The counter is a guest call that is handed the task and the pad, so it comes last and runs
    // only in calls that passed the other gates.
    if (options.hold != HoldCounter::none && hold_counter(options.hold, options.hold_limit) != 0) return true;
    return false;
}

uint32_t MainFrame::own_fighter() const {
    return load_u32(rdram_, g::game_state + (first_side() ? first_fighter : second_fighter));
}
float MainFrame::d() const { return load_f32(rdram_, g::game_state + combatant_distance); }
float MainFrame::horizontal_d() const { return load_f32(rdram_, g::game_state + horizontal_distance); }
int16_t MainFrame::gauge() const { return load_s16(rdram_, own() + gauge_field); }

uint8_t MainFrame::ai_state() const { return load_u8(rdram_, task_ + ai_state_field); }
void MainFrame::set_ai_state(uint8_t v) { store_u8(rdram_, task_ + ai_state_field, v); }
uint8_t MainFrame::substate() const { return load_u8(rdram_, task_ + substate_field); }
void MainFrame::set_substate(uint8_t v) { store_u8(rdram_, task_ + substate_field, v); }
uint8_t MainFrame::engaged() const { return load_u8(rdram_, task_ + engaged_field); }
void MainFrame::set_engaged(uint8_t v) { store_u8(rdram_, task_ + engaged_field, v); }
uint8_t MainFrame::step_counter() const { return load_u8(rdram_, task_ + step_counter_field); }
void MainFrame::set_step_counter(uint8_t v) { store_u8(rdram_, task_ + step_counter_field, v); }
int16_t MainFrame::timer_98() const { return load_s16(rdram_, task_ + timer_98_field); }
void MainFrame::set_timer_98(int16_t v) { store_s16(rdram_, task_ + timer_98_field, v); }
int16_t MainFrame::timer_9a() const { return load_s16(rdram_, task_ + timer_9a_field); }
void MainFrame::set_timer_9a(int16_t v) { store_s16(rdram_, task_ + timer_9a_field, v); }
int16_t MainFrame::wander_heading() const { return load_s16(rdram_, task_ + wander_heading_field); }
void MainFrame::set_wander_heading(int16_t v) { store_s16(rdram_, task_ + wander_heading_field, v); }
uint32_t MainFrame::tick() const { return load_u32(rdram_, task_ + tick_field); }

// Turns a polar stick position into pad axes, with x negated. Length 40 at angle 0 gives x = -40,
// stored as 0xFFD8, and y = 0; a quarter turn (2048) moves the 40 to y. Fractions are cut toward
// zero.
void MainFrame::stick_write(float length, int32_t angle) {
    const float c = call_guest_f32(rdram_, ctx_, s6::cos_13bit, angle);
    const float s = call_guest_f32(rdram_, ctx_, s6::sin_13bit, angle);
    store_u16(rdram_, pad() + pad_stick_x, static_cast<uint16_t>(zephr::trunc_to_s32(-length * c)));
    store_u16(rdram_, pad() + pad_stick_y, static_cast<uint16_t>(zephr::trunc_to_s32(length * s)));
}
float MainFrame::sin13(int32_t angle) { return call_guest_f32(rdram_, ctx_, s6::sin_13bit, angle); }
int32_t MainFrame::heading_to_opponent() {
    return call_guest(rdram_, ctx_, LOOKUP_FUNC(s20::heading_to_opponent_address), task_);
}
// Adds the camera term to a world heading to get a stick angle, wrapping at a full turn: 7000 +
// 2048 = 9048 becomes 856.
int32_t MainFrame::toward_angle() { return (heading_to_opponent() + cam_rel_) & 0x1FFF; }
// Replaces the whole halfword instead of adding to it, so of two presses in one call only the last
// one's buttons remain.
void MainFrame::press(uint16_t buttons) { store_u16(rdram_, pad() + pad_pressed, buttons); }
void MainFrame::hold(uint16_t buttons) { store_u16(rdram_, pad() + pad_held, buttons); }
void MainFrame::circle(uint32_t mask) {
    call_guest(rdram_, ctx_, LOOKUP_FUNC(s20::ai_stick_circle_opponent_address), task_, pad(), mask);
}
void MainFrame::step(uint32_t n) {
    call_guest(rdram_, ctx_, LOOKUP_FUNC(s20::ai_stick_toward_opponent_address), task_, pad(), n);
}
bool MainFrame::facing() {
    return call_guest(rdram_, ctx_, LOOKUP_FUNC(s20::facing_within_side_arc_address), task_) == 1;
}
uint8_t MainFrame::action_bits() const { return load_u8(rdram_, own() + status_action_byte) & 3; }
void MainFrame::clear_action_bits() {
    store_u8(rdram_, own() + status_action_byte, load_u8(rdram_, own() + status_action_byte) & 0xFC);
}
void MainFrame::buttons() { call_guest(rdram_, ctx_, LOOKUP_FUNC(s20::ai_action_to_buttons_address), pad(), own()); }
// Starts an action: the buttons come from the own record, then state 1 marks it as begun and the
// substate selects the step that follows it.
void MainFrame::commit(uint8_t next_substate) {
    buttons();
    set_ai_state(1);
    set_substate(next_substate);
}
// Ends an action with button A and returns to state 0. The substate is left alone, so a caller
// that needs a new one sets it afterwards, as face_and_strike does.
void MainFrame::finish() {
    clear_action_bits();
    press(button_a);
    set_ai_state(0);
}
int32_t MainFrame::hold_counter(HoldCounter which, uint32_t limit) {
    const uint32_t counter = which == HoldCounter::a8 ? s20::ai_hold_counter_a8_address : s20::ai_hold_counter_94_address;
    return call_guest(rdram_, ctx_, LOOKUP_FUNC(counter), task_, own(), pad(), limit);
}

// Together with engage and leave this gives hysteresis. Once engaged is 1 the fighter still counts
// as close when the distance grows past `near`, until leave clears the flag at its own distance.
bool MainFrame::close(float near) const { return d() < near || engaged() == 1; }
// Returns true only in the call that changes engaged from 0 to 1, so entry work is not repeated on
// later calls.
bool MainFrame::engage() {
    if (engaged() != 0) return false;
    set_engaged(1);
    set_substate(1);
    return true;
}
// A distance exactly equal to the limit does not leave.
bool MainFrame::leave(float distance) {
    if (!(d() > distance)) return false;
    set_engaged(0);
    set_substate(0);
    return true;
}
// The result tells whether the opponent's status matched, not whether A was pressed: with a gauge
// that is not full it still returns true. The percentage narrows only the stance bits; a field
// value of 2 matches whatever the percentage is.
bool MainFrame::counter_rule(bool percent_at_least_11) {
    const uint32_t other = load_u32(rdram_, opp() + status);
    bool stance = (other & 0x00180000) != 0;
    if (percent_at_least_11) stance = stance && load_s16(rdram_, opp() + percent_312) >= 11;
    if (!stance && ((other >> 25) & 0xF) != 2) return false;
    if (full_gauge()) press(button_a);
    return true;
}
void MainFrame::state2_step(uint8_t finishing_step) {
    if (ai_state() == 2) set_substate(finishing_step);
}
// Action bits 2 move on and 0 falls back to substate 1; 1 and 3 keep waiting. The substate is
// stored in the task, not in the fighter record, so the first test does not disturb the second.
void MainFrame::wait_step(uint8_t next_step) {
    if (action_bits() == 2) set_substate(next_step);
    if (action_bits() == 0) set_substate(1);
}
// The gauge is tested first, so the facing query, a guest call, is made only with a full gauge.
bool MainFrame::finish_step() {
    if (!full_gauge() || !facing()) return false;
    finish();
    return true;
}
void MainFrame::far_entry() {
    if (ai_state() == 1) set_ai_state(2);
    if (action_bits() == 2) clear_action_bits();
}

// Runs one substate per call: 1 circles until the gauge allows a commit, 2 waits for the action
// bits, 3 circles until the gauge is full and the opponent is faced, 4 finishes, and 5 lets one
// call pass before 1. State 2 jumps straight to substate 3, which runs in the same call.
void MainFrame::face_and_strike() {
    if (ai_state() == 2) {
        set_ai_state(3);
        set_substate(3);
    }
    switch (substate()) {
    case 1:
        // A gauge of 70 still circles; 71 commits.
        if (gauge() > 70) commit();
        else circle(4);
        break;
    case 2:
        wait_step(3);
        break;
    case 3:
        if (full_gauge() && facing()) {
            set_step_counter(0);
            set_substate(4);
        } else {
            circle(4);
        }
        break;
    case 4:
        finish();
        set_substate(5);
        break;
    case 5:
        set_substate(1);
        break;
    default:
        break;
    }
}

// The timer is tested at its value before the decrement. Starting from 2, two calls hold 0x2000
// with the stick at length 40, and the third, reading 0, uses `run`. The timer goes on counting
// below zero.
void MainFrame::timed_walk(int32_t angle, float run) {
    const int16_t c = timer_9a();
    set_timer_9a(static_cast<int16_t>(c - 1));
    if (c >= 1) {
        hold(0x2000);
        stick_write(40.0f, angle);
    } else {
        stick_write(run, angle);
    }
}
uint32_t MainFrame::status2() const { return load_u32(rdram_, own() + status2_field); }
bool MainFrame::counter_rule_with_field() {
    const uint32_t other = load_u32(rdram_, opp() + status);
    const uint32_t field = (other >> 25) & 0xF;
    // Field 1 stands in for the percentage but still needs a stance bit, while field 2 matches
    // without one. With a stance bit and 5 percent, field 1 matches and field 0 does not.
    const bool stance = (other & 0x00180000) != 0 && (load_s16(rdram_, opp() + percent_312) >= 11 || field == 1);
    if (!stance && field != 2) return false;
    if (full_gauge()) press(button_a);
    return true;
}
// Later tests override earlier ones. Substate 3, chosen by status2 bit 31, survives only when the
// action bits are 1 or 3; bits 2 end in substate 4 and bits 0 in substate 1. The step counter is
// reset in all these cases.
void MainFrame::duel_wait() {
    if (status2() >> 31) {
        set_step_counter(0);
        set_substate(3);
    }
    if (action_bits() == 2) set_substate(4);
    if (action_bits() == 0) set_substate(1);
}
// Compares the count from before the increment. With a limit of 3 and a counter starting at 0,
// four calls wait and the fifth, reading 4, moves to substate 4. The counter is a byte, so a limit
// of 255 is never exceeded.
void MainFrame::stagger(uint8_t limit) {
    if (under_way()) {
        const uint8_t c = step_counter();
        set_step_counter(static_cast<uint8_t>(c + 1));
        if (c > limit) {
            set_step_counter(0);
            set_substate(4);
        }
    }
    if (!under_way()) set_substate(1);
}
// Counts like stagger but returns as soon as the limit is passed. When the action is no longer
// under way, it falls back to substate 1 only if status2 bits 29 and 30 are both clear; otherwise
// the substate stays.
void MainFrame::duel_stagger(uint8_t limit) {
    if (under_way()) {
        const uint8_t c = step_counter();
        set_step_counter(static_cast<uint8_t>(c + 1));
        if (c > limit) {
            set_substate(4);
            set_step_counter(0);
            return;
        }
    }
    if (!under_way() && ((status2() >> 29) & 3) == 0) set_substate(1);
}
void MainFrame::finish_or_circle() {
    if (!finish_step()) circle(4);
}
// Builds a vector of length 4 along the heading plus `added`, and atan2 turns it back into an
// angle; the common factor 80 / 20 does not affect the direction. The camera term is subtracted
// here, unlike in toward_angle, and the mask wraps negatives: 100 - 2048 becomes 6244.
void MainFrame::gesture(int32_t added) {
    store_u8(rdram_, own() + gesture_state, 3);
    store_u8(rdram_, own() + gesture_result, 0);
    const float c = call_guest_f32(rdram_, ctx_, s6::cos_13bit, static_cast<int16_t>(heading_to_opponent() + added));
    const float x = static_cast<float>(static_cast<double>(c) * 80.0 / 20.0);
    const float s = call_guest_f32(rdram_, ctx_, s6::sin_13bit, static_cast<int16_t>(heading_to_opponent() + added));
    const float z = static_cast<float>(static_cast<double>(s) * 80.0 / 20.0);
    const int32_t direction = call_guest(rdram_, ctx_, s6::atan2_13bit, x, z);
    store_u16(rdram_, own() + gesture_direction, static_cast<uint16_t>((direction - cam_rel_) & 0x1FFF));
}
bool MainFrame::gesture_step(bool needs_29_30_clear) {
    set_step_counter(static_cast<uint8_t>(step_counter() + 1));
    gesture(2048);
    const uint32_t w = status2();
    // Bits 31 and 28 together select substate 4. Since bit 31 is set in that case, the next test
    // returns false and substate 4 is not replaced by 1.
    if ((w & 0x90000000) == 0x90000000) set_substate(4);
    if ((w >> 31) != 0 || (needs_29_30_clear && ((w >> 29) & 3) != 0)) return false;
    set_substate(1);
    return true;
}
// Casts a level ray from the own fighter's position to a point `length` away at the same height,
// and is true when the raycast returns nonzero. The angle is a world heading, so no camera term
// belongs in it.
bool MainFrame::probe(float length, int32_t angle) {
    const uint32_t position = load_u32(rdram_, own_fighter() + 0x2C);
    const float x = load_f32(rdram_, position + 4), y = load_f32(rdram_, position + 8), z = load_f32(rdram_, position + 0xC);
    const float x1 = x + length * call_guest_f32(rdram_, ctx_, s6::cos_13bit, angle);
    const float z1 = z + length * call_guest_f32(rdram_, ctx_, s6::sin_13bit, angle);
    return call_guest(rdram_, ctx_, s11::raycast_nearest_any_surface, x, y, z, x1, y, z1) != 0;
}
int32_t MainFrame::opponent_motion() {
    // The slots are chosen the other way round from own_model: the first side reads 0xEC here and
    // 0xDC there.
    const uint32_t combatant = load_u32(rdram_, g::game_state + (first_side() ? 0xEC : 0xDC));
    const uint32_t model = load_u32(rdram_, combatant + 0x5C);
    return call_guest(rdram_, ctx_, LOOKUP_FUNC(s20::find_in_motion_tables_address), load_u32(rdram_, model + 0x1C));
}
uint32_t MainFrame::own_model() const {
    return load_u32(rdram_, load_u32(rdram_, g::game_state + (first_side() ? 0xDC : 0xEC)) + 0x5C);
}
// The masked frame count picks the side, so a mask of 0x40 changes sides every 64 counts; k = 1
// means a quarter turn. If a ray of length 20 that way hits something, the stick points directly
// away from the opponent instead (half a turn, 4096). The probe uses the world heading, and the
// camera term is added only to the returned stick angle.
int32_t MainFrame::strafe_angle(uint16_t mask, float k) {
    const float side = (frame_count() & mask) != 0 ? 2048.0f * k : -2048.0f * k;
    const int32_t probe_angle = zephr::trunc_to_s32(static_cast<float>(heading_to_opponent()) + side) & 0x1FFF;
    if (probe(20.0f, probe_angle)) return (toward_angle() + 4096) & 0x1FFF;
    return zephr::trunc_to_s32(static_cast<float>(heading_to_opponent()) + side + static_cast<float>(cam_rel_)) & 0x1FFF;
}
uint16_t MainFrame::frame_count() const { return load_u16(rdram_, g::game_state + 0x30); }
int32_t MainFrame::rng(uint32_t n) { return call_guest(rdram_, ctx_, LOOKUP_FUNC(s20::rng_next_u16_address), n); }

}  // namespace velquora::ai_family

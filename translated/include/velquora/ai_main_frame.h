// The shared frame of the AI modules' main handlers (position 2): the per-frame
// state handler of the AI control task T. A main handler builds its frame,
// runs the gates with its module's options and then its own type-specific
// part in the idioms below:
//
//   ZEPHR_FUNC void func_...(uint8_t* rdram, zephr_context* ctx) {
//       MainFrame m(rdram, ctx);
//       if (m.gates({.hold = HoldCounter::a8, .hold_limit = 20})) return;
//       if (m.close(30.0f)) { if (m.engage() || m.leave(40.0f)) return; ... }
//   }
//
// The pad is the own side's virtual pad, d the combatant distance, g the own gauge.
#pragma once

#include <cstdint>

#include "velquora/ai_family.h"
#include "velquora/guest.h"
#include "zephr/context.h"

namespace velquora::ai_family {

enum class HoldCounter : uint8_t { none, a8, h94 };

// The options of the frame's gates.
struct FrameOptions {
    bool phase7_step = true;         // A: ai_state 1 -> 2 in phase 7, before every gate
    bool clear_in_late_phases = true;  // B: phases 7.. (but 15) clear ai_engaged and ai_substate
    bool opponent_gate = false;      // C: return when the other record's status2 bits 29-30 equal 1
    HoldCounter hold = HoldCounter::none;  // D: the hold counter and its limit
    uint32_t hold_limit = 0;
    bool own_field_1_gate = true;    // return when the own status bits 25-28 equal 1
    bool own_field_4_gate = false;   // also return when they equal 4
    bool clear_timer_98 = false;     // B also clears ai_timer_98
};

class MainFrame {
public:
    // Steps 1 and 2: cam_rel, the side, the pad, the records and the own fighter object.
    MainFrame(uint8_t* rdram, zephr_context* ctx);
    MainFrame(const MainFrame&) = delete;
    MainFrame& operator=(const MainFrame&) = delete;

    // Steps 3 to 8; true when the handler returns.
    bool gates(const FrameOptions& options);

    // Values of the frame.
    int16_t cam_rel() const { return cam_rel_; }
    bool first_side() const { return sides_.first; }
    uint32_t task() const { return task_; }
    uint32_t pad() const { return sides_.pad; }
    uint32_t own() const { return sides_.own; }
    uint32_t opp() const { return sides_.other; }
    uint32_t own_fighter() const;  // game_state+0xE0 or +0xF0
    float d() const;               // combatant distance, read afresh
    float horizontal_d() const;    // game_state+0xB94
    int16_t gauge() const;
    bool full_gauge() const { return gauge() >= 100; }

    // Work area of T.
    uint8_t ai_state() const;
    void set_ai_state(uint8_t v);
    uint8_t substate() const;
    void set_substate(uint8_t v);
    uint8_t engaged() const;
    void set_engaged(uint8_t v);
    uint8_t step_counter() const;
    void set_step_counter(uint8_t v);
    int16_t timer_98() const;
    void set_timer_98(int16_t v);
    int16_t timer_9a() const;
    void set_timer_9a(int16_t v);
    int16_t wander_heading() const;
    void set_wander_heading(int16_t v);
    uint32_t tick() const;  // ai_tick, the task's frames of phase 5

    // Idioms.
    int32_t heading_to_opponent();  // heading_to_opponent(T)
    void stick_write(float length, int32_t angle);  // trunc(-L cos a), trunc(L sin a)
    int32_t toward_angle();                         // (heading_to_opponent + cam_rel) & 0x1FFF
    void stick_toward(float length) { stick_write(length, toward_angle()); }
    float sin13(int32_t angle);  // sin_13bit(angle)
    void press(uint16_t buttons);  // pad +4, the whole halfword
    void hold(uint16_t buttons);   // pad +2
    void circle(uint32_t mask);    // ai_stick_circle_opponent(T, pad, mask)
    void step(uint32_t n);         // ai_stick_toward_opponent(T, pad, n)
    bool facing();                 // facing_within_side_arc(T) == 1
    uint8_t action_bits() const;   // own byte +0x32 & 3
    void clear_action_bits();
    void buttons();                          // ai_action_to_buttons(pad, own)
    void commit(uint8_t next_substate = 2);  // ai_action_to_buttons, ai_state 1, substate next
    void finish();                           // clear the action bits, press 0x8000, ai_state 0
    int32_t hold_counter(HoldCounter which, uint32_t limit);  // the counter's result

    // Standard steps. Those that say so return true when the handler returns.
    bool close(float near) const;  // d < near or engaged
    bool engage();                 // not engaged: engage, substate 1, true
    bool leave(float distance);    // d > distance: disengage, substate 0, true
    // Counter rule: the other's stance (with `percent_at_least_11`: and its
    // percent_312 >= 11) or its bits 25-28 equal 2 press 0x8000 on a full
    // gauge; true (return) in either case.
    bool counter_rule(bool percent_at_least_11 = false);
    void state2_step(uint8_t finishing_step);  // ai_state 2: substate := finishing step
    void wait_step(uint8_t next_step);         // action bits 2: next step; then 0: substate 1
    // Full gauge and facing: finish, true; otherwise nothing (the module circles or steps).
    bool finish_step();
    void far_entry();                          // ai_state 1 -> 2; action bits 2 cleared
    // The close cycle of modules 159 and 186: ai_state 2 -> 3 and substate 3;
    // then 1 commits above 70 (else circles), 2 watches the action bits, 3
    // faces (a full gauge while facing: step counter 0, substate 4; else
    // circles), 4 finishes into 5, 5 goes back to 1.
    void face_and_strike();
    // The timed walk: ai_timer_9a counted down (also below 0); while it read
    // 1 or more, hold 0x2000 and walk at 40 toward `angle`, else run at `run`.
    void timed_walk(int32_t angle, float run);

    // Steps of the duel modules (183 and those built like it).
    uint32_t status2() const;  // own status2
    bool under_way() const { return (status2() >> 31) != 0; }  // an action is under way
    // Counter rule with the field test: (the other's stance and (its
    // percent_312 >= 11 or its bits 25-28 equal 1)) or those bits equal 2.
    bool counter_rule_with_field();
    // An action under way (status2 bit 31): step counter 0, substate 3; then
    // action bits 2: substate 4; then, read again, 0: substate 1.
    void duel_wait();
    // The stagger step: while an action is under way count frames, and after
    // more than `limit` go to the finish; once it is over and status2 bits
    // 29-30 are clear, back to choose.
    void duel_stagger(uint8_t limit);
    // The same without the test of bits 29-30.
    void stagger(uint8_t limit);
    void finish_or_circle();  // finish on a full gauge while facing, else circle (4)
    // The stick gesture written into the own record: state 3, result 0, the
    // direction of a length-80 stick at (heading_to_opponent + added) over 20,
    // less cam_rel. The heading is asked for the cosine and for the sine.
    void gesture(int32_t added);
    int32_t rng(uint32_t n);  // rng_next_u16(n)
    // A horizontal ray cast of `length` in world direction `angle` from the
    // own fighter object's position: true on a hit.
    bool probe(float length, int32_t angle);
    // The opponent's motion index: find_in_motion_tables of its model
    // record's motion word (0..37, 255 in no table).
    int32_t opponent_motion();
    // The strafe step: a quarter turn off the heading to the opponent, to the
    // side chosen by (game frame count & mask), times k (0 runs straight in);
    // the stick angle when a 20-unit probe that way is free. When it is
    // blocked the game's code leaves the angle unset: the straight-away
    // angle, still a 13-bit angle, is taken.
    int32_t strafe_angle(uint16_t mask, float k);
    uint16_t frame_count() const;  // game_state+0x30
    // The model record of the own combatant task (its word +0x5C).
    uint32_t own_model() const;
    // The gesture step: count the frame, gesture at a quarter turn past the
    // opponent; status2 bits 31 and 28: substate 4; bit 31 clear (with
    // `needs_29_30_clear`: and bits 29-30 clear): substate 1, true.
    bool gesture_step(bool needs_29_30_clear);

private:
    uint8_t* rdram_;
    zephr_context* ctx_;
    uint32_t task_;
    Sides sides_;
    int16_t cam_rel_;
    guest::GuestFrame frame_;
};

}  // namespace velquora::ai_family

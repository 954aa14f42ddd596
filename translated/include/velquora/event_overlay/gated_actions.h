// The gated action list: a handler shape that tests its gate conditions in
// order and, once all of them hold, performs an ordered list of actions and
// returns its next state (its own state while a condition fails, after the
// waiting actions). A row with no condition always acts, so the same shape
// covers the clock gates with actions, the busy and ready gates with posts,
// the placement steps, the screen-fade starts, the actor set-ups and the
// explicit light and shot set-ups; a clock condition with a motion among the
// actions is the clock-gated cue (the steps around the post are actions
// before and after it), and with place_untested and a motion the clock gate
// that places an actor.
// Optional before-actions run on every call ahead of the test.
//
// The event records that the actions write (an actor's kind record through
// the placement chain, an object's record through the event object array)
// are resolved before anything is done: a link, object or entry of 0 keeps
// the own state and writes nothing. The frame is 32 bytes with ra at +0x1C
// (the fade's three stack words and a motion's rate fit below it).
#pragma once

#include <cstdint>

#include "velquora/event_overlay/families.h"

namespace velquora::event_overlay {

// The kind record of the actor in slot n: from the track-4 task word, n + 1
// link words +8, the task's first object +0x24, the object's record +0x2C;
// 0 when a link, the object or the record is 0.
uint32_t actor_kind_record(const uint8_t* rdram, uint32_t slot);

struct GateCondition {
    enum class Kind : uint8_t {
        none,
        clock,        // event_clock_reached_us(0, value)
        test_zero,    // the routine at `address` () returns 0 (a busy test clear)
        test_nonzero, // it returns non-zero (a ready test)
        scene_clear,  // the screen-fade busy byte is 0
    };
    Kind kind = Kind::none;
    uint32_t address = 0;
    uint32_t value = 0;
};
// Whether the condition holds now (its test called through get_function).
bool gate_condition_holds(uint8_t* rdram, zephr_context* ctx, const GateCondition& condition);

struct EventAction {
    enum class Kind : uint8_t {
        none,
        call,          // routine `address` (section 60 or 285) with `count` integer words (a0..a3, sp+0x10, +0x14)
        call_floats,   // routine `address` with `count` floats (f12, f14, a2)
        routine,       // the module routine at `address`, no arguments
        set_word,      // the module word at `address` = words[0]
        post,          // routine `address` (a motion post): slot, id, p1, p2, rate on the stack
        place,         // the actor in slot words[0]: the fields of `fields` from x y z (floats) and yaw words[1]
        object,        // event object words[0]: fields of `fields` from x y z, yaw words[1], visible byte words[2]
        create_task,   // create_task(parent, descriptor words[0]); parent: the track-4 task word, then words[1] links
        unblock_input, // the input-block half-word = 0
        fade,          // start_event_screen_fade(event task, r, g, b, duration, 0, mode) from words[0..4]
    };
    Kind kind = Kind::none;
    uint32_t address = 0;
    uint32_t count = 0;
    uint32_t words[6] = {};
    FloatSource floats[3] = {};
    float rate = 0.0f;
    uint32_t fields = 0;  // place/object: bit 0 x, 1 y, 2 z, 3 yaw, 4 visible, 5 untested_record
};
// A place or object action whose record the handler does not test: it is
// found at the store, a missing one skips the stores, and the handler goes on.
inline constexpr uint32_t untested_record = 32;

inline constexpr uint32_t max_gate_conditions = 2;
inline constexpr uint32_t max_before_actions = 1;
inline constexpr uint32_t max_waiting_actions = 1;
inline constexpr uint32_t max_gated_actions = 24;  // seven slots bound behind four banks: 22 actions

struct GatedActionsRow {
    uint32_t address;
    uint16_t section;
    EventAction before[max_before_actions];
    uint32_t before_count;
    GateCondition gate[max_gate_conditions];
    uint32_t gate_count;
    EventAction waiting[max_waiting_actions];
    uint32_t waiting_count;
    EventAction actions[max_gated_actions];
    uint32_t action_count;
    int32_t own, next;
};

inline constexpr uint32_t gated_actions_frame_size = 32;
inline constexpr uint32_t gated_actions_frame_ra = 0x1C;

void gated_actions(uint8_t* rdram, zephr_context* ctx, const GatedActionsRow& row);

// One action as the family performs it (for hand-written handlers that share
// a step with the rows); `record` is the resolved record of place/object.
void run_event_action(uint8_t* rdram, zephr_context* ctx, uint16_t section, const EventAction& action, uint32_t record);

// An action list as the family performs its acting call: the records of its
// place and object actions resolved first (false, nothing done, when one is
// missing), then every action in order.
bool run_event_actions(uint8_t* rdram, zephr_context* ctx, uint16_t section, const EventAction* actions,
                       uint32_t count);

// Steps: actions made in order inside the caller's frame by the families
// that run them around a main call of their own. A step is never a tested
// place or object action (the generator refuses them), so no record is
// resolved ahead.
void run_steps(uint8_t* rdram, zephr_context* ctx, uint16_t section, const EventAction* steps, uint32_t count);

inline constexpr uint32_t max_cue_steps = 4;
// Steps on either side of a handler's main call.
struct CueSteps {
    EventAction before[max_cue_steps];
    uint32_t before_count;
    EventAction after[max_cue_steps];
    uint32_t after_count;
};

}  // namespace velquora::event_overlay

// The shared routines of the AI modules' families. Every AI module is one
// image at the module slot 0x8038CFC0 built from one template; its entry,
// decision start and move-kind function (and, for most modules, the action
// chooser and the follow-up handler) differ from the other modules' only in
// immediates and in the module addresses they name. Each member stays its own
// registered function of its section (generated from the row tables in
// translated/ai_family/rows by translated/tools/gen_ai_family.py) and calls
// the routine of its shape with its row, a constant of velquora/ai_family_rows.h.
//
// Module addresses are reached through the run-time lookup, so they always
// mean the function of the module that is resident.
#pragma once

#include <cstdint>
#include <span>

#include "zephr/context.h"

namespace velquora::ai_family {

// The own and the other combatant record of an AI task: the first side's
// record when the task's combatant (the decision task's parent, the control
// task's grandparent) is the task at game_state+0xDC, else the second side's.
struct Sides {
    bool first;
    uint32_t own;
    uint32_t other;
    uint32_t pad;  // the virtual pad of the own side
};
Sides sides_of_combatant(const uint8_t* rdram, uint32_t combatant);
Sides sides_of_decision_task(const uint8_t* rdram, uint32_t decision_task);
Sides sides_of_control_task(const uint8_t* rdram, uint32_t control_task);

// ---- Entries (position 1): the AI control task's first state -------------

enum class EntryShape : uint8_t {
    standard,           // reset, install the main handler
    heading,            // reset, +0x96 := heading_to_opponent, install
    model_flag_turn,    // model record byte +0x9C := 1 and a random eighth turn in +0x96 (module 207)
    clear_after_block,  // the byte after the module's data block := 0 first (module 243)
    clear_a0,           // reset, byte +0xA0 := 0, install (module 261)
    wait_98,            // reset, halfword +0x98 := param, install (modules 171 and 189)
};
// a0 = the AI control task. `param` is the byte after the data block for
// clear_after_block and the wait count for wait_98; the other shapes ignore it.
void entry(uint8_t* rdram, zephr_context* ctx, EntryShape shape, uint32_t main_handler, uint32_t param = 0);

struct EntryRow {
    uint16_t section;
    EntryShape shape;
    uint32_t main_handler;
    uint32_t param;
};
void entry(uint8_t* rdram, zephr_context* ctx, const EntryRow& row);

// ---- Decision starts (position 4): the AI decision task's first state ----

enum class StartClear : uint8_t {
    reset,  // reset_task_ai_fields
    clear,  // only bytes +0x92 and +0x93 := 0
};
// A preset of the decision task's work area: a byte or a halfword.
struct Preset {
    uint8_t width;  // 1 or 2
    uint16_t offset;
    uint16_t value;
};
// a0 = the AI decision task: records by the parent, the clear, `before`, the
// module's chooser (task, own, other), `after`, then the follow-up handler.
void decision_start(uint8_t* rdram, zephr_context* ctx, StartClear clear, std::span<const Preset> before,
                    std::span<const Preset> after, uint32_t chooser, uint32_t follow_up);

inline constexpr uint32_t max_presets = 2;  // on either side of the chooser
struct DecisionStartRow {
    uint16_t section;
    uint32_t address;
    StartClear clear;
    Preset before[max_presets];
    uint32_t before_count;
    Preset after[max_presets];
    uint32_t after_count;
    uint32_t chooser, follow_up;
};
void decision_start(uint8_t* rdram, zephr_context* ctx, const DecisionStartRow& row);

// ---- Move-kind functions (position 6) --------------------------------------

// What a move-kind rule does in one case: set the move kind byte (+0xA5 of
// a0) to 0, 1 or 2, or call a fight-layer routine with a0 and a1.
enum class MoveAction : uint8_t {
    kind0,
    kind1,
    kind2,
    default_action,   // ai_choose_default_action(a0, a1)
    set_kind_1,       // set_move_kind_1(a0, a1)
    opponent_stats,   // ai_choose_action_by_opponent_stats(a0, a1)
};
// a0 = the combatant task that asks, a1 = its record. The gauge is a1's
// halfword +0x06 (full at 100 or more), the step a1's byte +0x333.
void move_kind_call(uint8_t* rdram, zephr_context* ctx, MoveAction action);
void move_kind_gauge(uint8_t* rdram, zephr_context* ctx, MoveAction full, MoveAction not_full);
// Steps 0 and 1 run their action and count the step up; step 2 runs the
// action of the gauge and sets the step to 0; any other step does nothing.
void move_kind_step(uint8_t* rdram, zephr_context* ctx, MoveAction step0, MoveAction step1, MoveAction full2,
                    MoveAction not_full2);
// Full gauge: kind 2 when the combatant distance (as a double) is above
// `far`, else kind 0; not full: kind 0.
void move_kind_gauge_far(uint8_t* rdram, zephr_context* ctx, double far);
// Kind 0 when the combatant distance (as a double) is below `near`, else the
// default action.
void move_kind_near(uint8_t* rdram, zephr_context* ctx, double near);
// r := rng_next_u16(3): r 0 kind 0 and r 1 the default action, both counting
// the step up; r 2 the step-cycle's last case (kind 0 or 2 by the gauge) and step 0.
void move_kind_roll(uint8_t* rdram, zephr_context* ctx);

// A move-kind member: its shape with the shape's actions (call 1, gauge 2,
// step 4, the others none) or distance (gauge_far, near).
enum class MoveShape : uint8_t { call, gauge, step, gauge_far, near, roll };
inline constexpr uint32_t max_move_actions = 4;
struct MoveKindRow {
    uint16_t section;
    uint32_t address;
    MoveShape shape;
    MoveAction actions[max_move_actions];
    uint32_t action_count;
    double distance;
};
void move_kind(uint8_t* rdram, zephr_context* ctx, const MoveKindRow& row);

}  // namespace velquora::ai_family

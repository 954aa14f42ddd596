// The shared routines of the AI modules' entries, decision starts and
// move-kind functions (velquora/ai_family.h). The members that call them are
// generated per module section from the row tables beside this file.
#include "velquora/ai_family.h"

#include "velquora/game_globals.h"
#include "velquora/guest.h"
#include "velquora/section_006.h"
#include "velquora/section_011/game_state.h"
#include "velquora/section_020.h"
#include "zephr/func.h"

using namespace velquora::guest;

namespace velquora::ai_family {

namespace {

namespace g = velquora::globals;
namespace s6 = velquora::section_6;
namespace s20 = velquora::section_20;

// game_state fields.
constexpr uint32_t first_combatant = 0xDC;
// Read only for the model_flag_turn entry. sides_of_combatant compares with the first slot alone
// and takes whatever does not match as the second side.
constexpr uint32_t second_combatant = 0xEC;
constexpr uint32_t first_pad = 0x9C, second_pad = 0xBC;
constexpr uint32_t combatant_distance = 0xB90;

// Task fields.
constexpr uint32_t task_parent = 0x0C;
constexpr uint32_t task_model = 0x5C;
// Two adjacent bytes that decision_start zeroes by hand when its row does not ask for the full
// reset.
constexpr uint32_t chooser_step = 0x92, previous_step = 0x93;
constexpr uint32_t wander_heading = 0x96;
constexpr uint32_t wait_counter = 0x98;
constexpr uint32_t reaction_count = 0xA0;
constexpr uint32_t move_kind_byte = 0xA5;

// combatant_record fields.
constexpr uint32_t gauge = 0x06;
// Kept in the combatant's record, not in the task, so the cycle position carries over from one
// move-kind call to the next. move_kind_step and move_kind_roll share it.
constexpr uint32_t move_kind_step_byte = 0x333;
constexpr int16_t full_gauge = 100;

// Model record: the flag the entry of module 207 raises.
constexpr uint32_t model_flag = 0x9C;

// The records lie inside game_state, so this is address arithmetic and loads nothing.
constexpr uint32_t record_a() { return g::game_state + velquora::section11::game_state::combatant_a; }
constexpr uint32_t record_b() { return g::game_state + velquora::section11::game_state::combatant_b; }

// A missing task gives 0 in place of a load through it, which lets the two-level climbs below nest
// the calls.
uint32_t parent(const uint8_t* rdram, uint32_t task) { return missing(task) ? 0 : load_u32(rdram, task + task_parent); }

void set_handler(uint8_t* rdram, zephr_context* ctx, uint32_t task, uint32_t handler) {
    call_guest(rdram, ctx, s6::set_task_handler, task, handler);
}

void reset_fields(uint8_t* rdram, zephr_context* ctx, uint32_t task) {
    call_guest(rdram, ctx, LOOKUP_FUNC(s20::reset_task_ai_fields_address), task);
}

// Width 1 keeps the low byte only, so 0x0123 is stored as 0x23. A width other than 1 writes the
// full halfword.
void store_preset(uint8_t* rdram, uint32_t task, const Preset& p) {
    if (p.width == 1) store_u8(rdram, task + p.offset, static_cast<uint8_t>(p.value));
    else store_u16(rdram, task + p.offset, p.value);
}

// The gauge is read as signed, so a negative halfword counts as not full; 100 itself counts as
// full.
bool gauge_full(const uint8_t* rdram, uint32_t record) { return load_s16(rdram, record + gauge) >= full_gauge; }

// The three kind actions write the task's move-kind byte directly, while the others leave the
// choice to a section 20 routine. Because a guest call may follow, each caller opens its
// GuestFrame before coming here.
void run(uint8_t* rdram, zephr_context* ctx, MoveAction action, uint32_t task, uint32_t record) {
    switch (action) {
        case MoveAction::kind0: store_u8(rdram, task + move_kind_byte, 0); break;
        case MoveAction::kind1: store_u8(rdram, task + move_kind_byte, 1); break;
        case MoveAction::kind2: store_u8(rdram, task + move_kind_byte, 2); break;
        case MoveAction::default_action:
            call_guest(rdram, ctx, LOOKUP_FUNC(s20::ai_choose_default_action_address), task, record);
            break;
        case MoveAction::set_kind_1:
            call_guest(rdram, ctx, LOOKUP_FUNC(s20::set_move_kind_1_address), task, record);
            break;
        case MoveAction::opponent_stats:
            call_guest(rdram, ctx, LOOKUP_FUNC(s20::ai_choose_action_by_opponent_stats_address), task, record);
            break;
    }
}

// The cast keeps the sum within a byte, so 255 would wrap to 0.
void count_step_up(uint8_t* rdram, uint32_t record) {
    store_u8(rdram, record + move_kind_step_byte, static_cast<uint8_t>(load_u8(rdram, record + move_kind_step_byte) + 1));
}

}  // namespace

// Works out which record and pad belong to a combatant by comparing its task address with the
// first slot. Own and other records are swapped between the two results, so callers can treat both
// sides alike.
Sides sides_of_combatant(const uint8_t* rdram, uint32_t combatant) {
    const bool first = combatant == load_u32(rdram, g::game_state + first_combatant);
    return first ? Sides{true, record_a(), record_b(), g::game_state + first_pad}
                 : Sides{false, record_b(), record_a(), g::game_state + second_pad};
}
// A decision task sits directly below its combatant, so one step up is enough; a control task
// needs two.
Sides sides_of_decision_task(const uint8_t* rdram, uint32_t decision_task) {
    return sides_of_combatant(rdram, parent(rdram, decision_task));
}
Sides sides_of_control_task(const uint8_t* rdram, uint32_t control_task) {
    return sides_of_combatant(rdram, parent(rdram, parent(rdram, control_task)));
}

// Sets up a task according to its shape and then installs its main handler. Shapes that write a
// task field do so after reset_fields, so their value stands whatever the reset stores there. The
// meaning of param depends on the shape, and several shapes ignore it.
void entry(uint8_t* rdram, zephr_context* ctx, EntryShape shape, uint32_t main_handler, uint32_t param) {
    const uint32_t task = arg_u32(ctx, 0);
    GuestFrame frame(ctx, 0x20);
    switch (shape) {
        case EntryShape::standard:
            reset_fields(rdram, ctx, task);
            break;
        case EntryShape::heading: {
            reset_fields(rdram, ctx, task);
            // Only the low 16 bits of the returned heading are kept.
            const int32_t heading = call_guest(rdram, ctx, LOOKUP_FUNC(s20::heading_to_opponent_address), task);
            store_u16(rdram, task + wander_heading, static_cast<uint16_t>(heading));
            break;
        }
        case EntryShape::model_flag_turn: {
            const uint32_t grandparent = parent(rdram, parent(rdram, task));
            const uint32_t first = load_u32(rdram, g::game_state + first_combatant);
            // If the grandparent is not the first combatant, the second slot is taken without
            // checking that it matches.
            const uint32_t owner = first == grandparent ? first : load_u32(rdram, g::game_state + second_combatant);
            // The game does not check the owner: without one there is no model flag to raise.
            const uint32_t model = missing(owner) ? 0 : load_u32(rdram, owner + task_model);
            reset_fields(rdram, ctx, task);
            if (!missing(model)) store_u8(rdram, model + model_flag, 1);
            const int32_t r = call_guest(rdram, ctx, LOOKUP_FUNC(s20::rng_next_u16_address), 8u);
            // On the 8192-unit circle that the main handlers mask with 0x1FFF, 1024 is an eighth
            // of a turn, so a draw of 3 stores 3072.
            store_u16(rdram, task + wander_heading, static_cast<uint16_t>(r * 1024));
            break;
        }
        case EntryShape::clear_after_block:
            // Here param is a guest address, and its byte is cleared before the reset runs.
            store_u8(rdram, param, 0);
            reset_fields(rdram, ctx, task);
            break;
        case EntryShape::clear_a0:
            reset_fields(rdram, ctx, task);
            store_u8(rdram, task + reaction_count, 0);
            break;
        case EntryShape::wait_98:
            reset_fields(rdram, ctx, task);
            // Here param is the count itself, cut to 16 bits.
            store_u16(rdram, task + wait_counter, static_cast<uint16_t>(param));
            break;
    }
    // Every shape ends here, so the handler is installed only once the task's fields are ready.
    set_handler(rdram, ctx, task, main_handler);
}

void entry(uint8_t* rdram, zephr_context* ctx, const EntryRow& row) {
    entry(rdram, ctx, row.shape, row.main_handler, row.param);
}

// Runs a decision's opening in a fixed order: clear, presets before, chooser, presets after,
// follow-up handler. Values the chooser must see belong in before; values that must override what
// it wrote belong in after.
void decision_start(uint8_t* rdram, zephr_context* ctx, StartClear clear, std::span<const Preset> before,
                    std::span<const Preset> after, uint32_t chooser, uint32_t follow_up) {
    const uint32_t task = arg_u32(ctx, 0);
    const Sides sides = sides_of_decision_task(rdram, task);
    GuestFrame frame(ctx, 0x20);
    if (clear == StartClear::reset) {
        reset_fields(rdram, ctx, task);
    } else {
        // Without the reset only these two bytes are cleared, and the task's other fields keep
        // what the last decision left in them.
        store_u8(rdram, task + chooser_step, 0);
        store_u8(rdram, task + previous_step, 0);
    }
    for (const Preset& p : before) store_preset(rdram, task, p);
    // Task, own record and opponent's record go in this order, which is how ChooserTerms reads its
    // three arguments.
    call_guest(rdram, ctx, LOOKUP_FUNC(chooser), task, sides.own, sides.other);
    for (const Preset& p : after) store_preset(rdram, task, p);
    set_handler(rdram, ctx, task, follow_up);
}

// Unpacks a table row into the general form. A count of 0 gives an empty span, so that preset loop
// does nothing.
void decision_start(uint8_t* rdram, zephr_context* ctx, const DecisionStartRow& row) {
    decision_start(rdram, ctx, row.clear, std::span<const Preset>(row.before, row.before_count),
                   std::span<const Preset>(row.after, row.after_count), row.chooser, row.follow_up);
}

void move_kind_call(uint8_t* rdram, zephr_context* ctx, MoveAction action) {
    const uint32_t task = arg_u32(ctx, 0), record = arg_u32(ctx, 1);
    GuestFrame frame(ctx, 0x18);
    run(rdram, ctx, action, task, record);
}

// Exactly one of the two actions runs, decided by the gauge at the time of the call.
void move_kind_gauge(uint8_t* rdram, zephr_context* ctx, MoveAction full, MoveAction not_full) {
    const uint32_t task = arg_u32(ctx, 0), record = arg_u32(ctx, 1);
    GuestFrame frame(ctx, 0x18);
    run(rdram, ctx, gauge_full(rdram, record) ? full : not_full, task, record);
}

// Cycles through three calls: step0, then step1, then full2 or not_full2 by the gauge, and back to
// step0. The step byte in the record remembers the place.
void move_kind_step(uint8_t* rdram, zephr_context* ctx, MoveAction step0, MoveAction step1, MoveAction full2,
                    MoveAction not_full2) {
    const uint32_t task = arg_u32(ctx, 0), record = arg_u32(ctx, 1);
    GuestFrame frame(ctx, 0x18);
    switch (load_u8(rdram, record + move_kind_step_byte)) {
        case 0:
            run(rdram, ctx, step0, task, record);
            // Counting comes after the action, so the routine behind it still sees the old step.
            count_step_up(rdram, record);
            break;
        case 1:
            run(rdram, ctx, step1, task, record);
            count_step_up(rdram, record);
            break;
        case 2:
            run(rdram, ctx, gauge_full(rdram, record) ? full2 : not_full2, task, record);
            store_u8(rdram, record + move_kind_step_byte, 0);
            break;
        // With a step above 2 neither the move kind nor the step byte changes.
        default:
            break;
    }
}

// Kind 2 needs both a full gauge and a distance strictly greater than far; anything else gives
// kind 0. No guest call is made, so no GuestFrame is opened.
void move_kind_gauge_far(uint8_t* rdram, zephr_context* ctx, double far) {
    const uint32_t task = arg_u32(ctx, 0), record = arg_u32(ctx, 1);
    const bool far_apart = static_cast<double>(load_f32(rdram, g::game_state + combatant_distance)) > far;
    store_u8(rdram, task + move_kind_byte, gauge_full(rdram, record) && far_apart ? 2 : 0);
}

void move_kind_near(uint8_t* rdram, zephr_context* ctx, double near) {
    const uint32_t task = arg_u32(ctx, 0), record = arg_u32(ctx, 1);
    GuestFrame frame(ctx, 0x18);
    // The test is strict, so a distance exactly equal to near goes to the default action.
    if (static_cast<double>(load_f32(rdram, g::game_state + combatant_distance)) < near) {
        store_u8(rdram, task + move_kind_byte, 0);
    } else {
        run(rdram, ctx, MoveAction::default_action, task, record);
    }
}

// Draws the branch at random where move_kind_step follows the step byte. It still moves that byte:
// results 0 and 1 add one, the rest set it to 0.
void move_kind_roll(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t task = arg_u32(ctx, 0), record = arg_u32(ctx, 1);
    GuestFrame frame(ctx, 0x18);
    switch (call_guest(rdram, ctx, LOOKUP_FUNC(s20::rng_next_u16_address), 3u)) {
        case 0:
            run(rdram, ctx, MoveAction::kind0, task, record);
            count_step_up(rdram, record);
            break;
        case 1:
            run(rdram, ctx, MoveAction::default_action, task, record);
            count_step_up(rdram, record);
            break;
        default:
            run(rdram, ctx, gauge_full(rdram, record) ? MoveAction::kind2 : MoveAction::kind0, task, record);
            store_u8(rdram, record + move_kind_step_byte, 0);
            break;
    }
}

// Picks the routine for a row's shape, which also decides how much of the row is read: call uses
// one action, gauge two and step four, gauge_far and near use only the distance, and roll uses
// neither.
void move_kind(uint8_t* rdram, zephr_context* ctx, const MoveKindRow& row) {
    const MoveAction* a = row.actions;
    switch (row.shape) {
        case MoveShape::call: move_kind_call(rdram, ctx, a[0]); break;
        case MoveShape::gauge: move_kind_gauge(rdram, ctx, a[0], a[1]); break;
        case MoveShape::step: move_kind_step(rdram, ctx, a[0], a[1], a[2], a[3]); break;
        case MoveShape::gauge_far: move_kind_gauge_far(rdram, ctx, row.distance); break;
        case MoveShape::near: move_kind_near(rdram, ctx, row.distance); break;
        case MoveShape::roll: move_kind_roll(rdram, ctx); break;
    }
}

}  // namespace velquora::ai_family

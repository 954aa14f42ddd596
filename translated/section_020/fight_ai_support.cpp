// The fight layer's small services for the per-type AI modules: the move-kind
// and tick bytes of the AI tasks, the hold counters that press R on a virtual
// pad, the decision handshake, the side bytes, and the loader of the AI
// module that belongs to the opponent's object type.
#include "section20_data.h"
#include "velquora/game_globals.h"
#include "velquora/guest.h"
#include "velquora/section_011/game_state.h"
#include "velquora/section_006.h"
#include "velquora/section_020.h"
#include "velquora/section_156.h"
#include "zephr/func.h"

using namespace velquora::guest;

namespace {

namespace g = velquora::globals;
using velquora::section20::section20_data;
namespace s6 = velquora::section_6;

// game_state fields the fight layer keeps.
constexpr uint32_t current_task = 0xDC;      // the task of the first side
constexpr uint32_t other_task = 0xEC;
constexpr uint32_t side_byte_a = 0x230;
constexpr uint32_t side_byte_b = 0x231;
constexpr uint32_t side_selector = 0x1030;  // side whose command is taken this exchange
constexpr uint32_t fight_phase = 0x1031;
constexpr uint8_t phase_deciding = 5;

// AI task fields.
constexpr uint32_t task_parent = 0x0C;
constexpr uint32_t task_model = 0x5C;
constexpr uint32_t task_objects = 0x24;
constexpr uint32_t object_record = 0x2C;
constexpr uint32_t ai_hold_94 = 0x94;
constexpr uint32_t ai_flags_9a = 0x9A;
constexpr uint32_t ai_tick = 0x9C;
constexpr uint32_t decided_class = 0xA1;
constexpr uint32_t decided_action = 0xA2;
constexpr uint32_t negative_axis_mask = 0xA3;
constexpr uint32_t move_kind = 0xA5;
constexpr uint32_t ai_hold_a8 = 0xA8;
constexpr uint32_t return_handler = 0xB0;

// combatant_record fields.
constexpr uint32_t effective_speed = 0x10;
constexpr uint32_t status_word = 0x30;
constexpr uint32_t state_word = 0x38;
constexpr uint32_t action_list = 0x334;
constexpr uint32_t random_action_count = 0x38F;
constexpr uint32_t axis_values = 0x2BC;  // four s16
constexpr uint32_t command_class = 0x2D8;
constexpr uint32_t action_number = 0x2D9;
constexpr uint32_t boost_flag = 0x2DD;

// Model record: kind byte.
constexpr uint32_t model_kind = 0x74;

// Virtual pad: newly pressed buttons.
constexpr uint32_t pad_buttons = 0x04;
constexpr uint16_t button_r = 0x0010;

constexpr uint8_t first_unbuttoned_action = 37;  // actions from here on press no buttons

uint8_t state_u8(const uint8_t* rdram, uint32_t field) { return load_u8(rdram, g::game_state + field); }

uint32_t first_record() { return g::game_state + velquora::section11::game_state::combatant_a; }
uint32_t other_record(uint32_t record) {
    return record == first_record() ? g::game_state + velquora::section11::game_state::combatant_b : first_record();
}

// Whether a record's fighter stands in the fight: the kind record of the
// first object of the task at game_state+0xDC for the first record, +0xEC for
// the other.
bool has_fighter(const uint8_t* rdram, uint32_t record) {
    const uint32_t task = load_u32(rdram, g::game_state + (record == first_record() ? current_task : other_task));
    const uint32_t object = missing(task) ? 0 : load_u32(rdram, task + task_objects);
    return !missing(object) && !missing(load_u32(rdram, object + object_record));
}

}  // namespace

// empty_overlay20_routine(): returns at once.
ZEPHR_FUNC void func_8022696C_5D77CC(uint8_t*, zephr_context*) {}

// side_flag_set(side) -> 1 when the side's byte in the overlay's side flags is set.
ZEPHR_FUNC void func_80226980_5D77E0(uint8_t* rdram, zephr_context* ctx) {
    const uint8_t side = static_cast<uint8_t>(arg_reg(ctx, 0));
    return_s32(ctx, load_u8(rdram, section20_data(g::fight_side_flags) + side) != 0 ? 1 : 0);
}

// store_combatant_side_byte(task, value) -> kind & 0xFD: model kinds 0 and 2
// keep their side byte at game_state+0x230, the others at +0x231.
ZEPHR_FUNC void func_802237B0_5D4610(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t task = arg_u32(ctx, 0);
    const uint8_t value = static_cast<uint8_t>(arg_reg(ctx, 1));
    const uint32_t model = missing(task) ? 0 : load_u32(rdram, task + task_model);
    if (missing(model)) return return_u32(ctx, 0);  // the game does not check: no model, no side
    const uint8_t kind = load_u8(rdram, model + model_kind);
    store_u8(rdram, g::game_state + ((kind == 0 || kind == 2) ? side_byte_a : side_byte_b), value);
    return_u32(ctx, kind & 0xFDu);
}

// ai_hold_counter_94(task, record, pad, limit): while the record is in the
// slow hold (state bit 31 set, bits 29-30 clear) counts frames in task+0x94 and
// presses R once the count before this frame passed the limit (-> 2); 1 while
// counting, 0 (count cleared) when not holding.
ZEPHR_FUNC void func_802291FC_5DA05C(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t task = arg_u32(ctx, 0);
    const uint32_t record = arg_u32(ctx, 1);
    const uint32_t pad = arg_u32(ctx, 2);
    const uint8_t limit = static_cast<uint8_t>(arg_reg(ctx, 3));
    const uint32_t state = load_u32(rdram, record + state_word);
    if ((state & 0x80000000u) == 0 || (state & 0x60000000u) != 0) {
        store_u8(rdram, task + ai_hold_94, 0);
        return return_s32(ctx, 0);
    }
    const uint8_t count = load_u8(rdram, task + ai_hold_94);
    store_u8(rdram, task + ai_hold_94, static_cast<uint8_t>(count + 1));
    if (count > limit) {
        store_u16(rdram, pad + pad_buttons, button_r);
        store_u8(rdram, task + ai_hold_94, 0);
        return return_s32(ctx, 2);
    }
    return_s32(ctx, 1);
}

// ai_hold_counter_a8(task, record, pad, limit): while the record holds with
// state bits 31 and 28 set and bits 26-27 = 2, counts in task+0xA8 and presses
// R (count cleared) once it passed the limit; 1 while holding, else 0 with the
// count cleared.
ZEPHR_FUNC void func_80229260_5DA0C0(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t task = arg_u32(ctx, 0);
    const uint32_t record = arg_u32(ctx, 1);
    const uint32_t pad = arg_u32(ctx, 2);
    const uint8_t limit = static_cast<uint8_t>(arg_reg(ctx, 3));
    const uint32_t state = load_u32(rdram, record + state_word);
    if ((state & 0x80000000u) == 0 || (state & 0x10000000u) == 0 || ((state >> 26) & 3) != 2) {
        store_u8(rdram, task + ai_hold_a8, 0);
        return return_s32(ctx, 0);
    }
    const uint8_t count = load_u8(rdram, task + ai_hold_a8);
    if (count > limit) {
        store_u16(rdram, pad + pad_buttons, button_r);
        store_u8(rdram, task + ai_hold_a8, 0);
    } else {
        store_u8(rdram, task + ai_hold_a8, static_cast<uint8_t>(count + 1));
    }
    return_s32(ctx, 1);
}

// reset_task_ai_fields(task): clears the AI task's counters +0x92..+0x9F;
// +0x91 and the decision bytes from +0xA0 on stay.
ZEPHR_FUNC void func_80229500_5DA360(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t task = arg_u32(ctx, 0);
    for (uint32_t b = 0x92; b <= 0x95; ++b) store_u8(rdram, task + b, 0);
    for (uint32_t h : {0x96u, 0x98u, 0x9Au}) store_u16(rdram, task + h, 0);
    store_u32(rdram, task + ai_tick, 0);
}

// set_move_kind_1(task, record): the decision kind byte := 1.
ZEPHR_FUNC void func_8022A824_5DB684(uint8_t* rdram, zephr_context* ctx) {
    store_u8(rdram, arg_u32(ctx, 0) + move_kind, 1);
}

// update_negative_axis_mask(task, record) -> 1 when the mask of negative
// halfwords +0x2BC..+0x2C2 is non-zero and new; the mask goes to task+0xA3.
ZEPHR_FUNC void func_8022AB58_5DB9B8(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t task = arg_u32(ctx, 0);
    const uint32_t record = arg_u32(ctx, 1);
    uint8_t mask = 0;
    for (uint32_t i = 0; i < 4; ++i)
        if (load_s16(rdram, record + axis_values + 2 * i) < 0) mask = static_cast<uint8_t>(mask | (1u << i));
    const uint8_t old = load_u8(rdram, task + negative_axis_mask);
    store_u8(rdram, task + negative_axis_mask, mask);
    return_s32(ctx, (mask != 0 && mask != old) ? 1 : 0);
}

// load_object_type_overlay(task): loads the AI module of the task's object
// type (halfword +0x36) to the module slot. Types without a module of their
// own use file 58, the shared one.
ZEPHR_FUNC void func_8022AF94_5DBDF4(uint8_t* rdram, zephr_context* ctx) {
    const uint16_t type = load_u16(rdram, arg_u32(ctx, 0) + 0x36);
    uint32_t file = 58;
    if (type == 46) file = 94;
    else if (type == 49) file = 95;
    else if (type == 50) file = 96;
    else if (type >= 81 && type <= 86) file = 59 + (type - 81);
    else if (type >= 87 && type <= 93) file = 66 + (type - 87);
    else if (type >= 240 && type <= 245) file = 73 + (type - 240);
    else if (type == 246) file = 65;
    else if (type >= 249 && type <= 253) file = 79 + (type - 249);
    else if (type >= 281 && type <= 283) file = 84 + (type - 281);
    else if (type == 285) file = 97;
    else if (type == 286) file = 98;
    else if (type >= 323 && type <= 329) file = 87 + (type - 323);
    call_guest(rdram, ctx, func_8000469C_00529C, file, g::ai_module_load_address);
}

// advance_ai_tick(task): the AI control task's tick counts the frames of the
// deciding phase.
ZEPHR_FUNC void func_8022B394_5DC1F4(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t task = arg_u32(ctx, 0);
    if (state_u8(rdram, fight_phase) != phase_deciding) return;
    store_u32(rdram, task + ai_tick, load_u32(rdram, task + ai_tick) + 1);
}

// ai_commit_decision_handler(decision task): in the deciding phase hands the
// task's decision to its side's record, unless the other side holds the
// exchange (selector names this side's turn to wait, or the other side is
// boosted); then returns to the handler saved in +0xB0.
ZEPHR_FUNC void func_8022B3E0_5DC240(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t task = arg_u32(ctx, 0);
    if (state_u8(rdram, fight_phase) != phase_deciding) return;
    const bool first_side = load_u32(rdram, task + task_parent) == load_u32(rdram, g::game_state + current_task);
    const uint32_t own = first_side ? (g::game_state + velquora::section11::game_state::combatant_a) : (g::game_state + velquora::section11::game_state::combatant_b);
    const uint32_t other = first_side ? (g::game_state + velquora::section11::game_state::combatant_b) : (g::game_state + velquora::section11::game_state::combatant_a);
    const uint8_t own_side = first_side ? 0 : 1;
    if (state_u8(rdram, side_selector) == own_side || load_u8(rdram, other + boost_flag) != 0) {
        store_u8(rdram, task + ai_hold_a8, 2);
        store_u16(rdram, task + ai_flags_9a, 0);
    } else {
        store_u8(rdram, own + command_class, load_u8(rdram, task + decided_class));
        store_u8(rdram, own + action_number, load_u8(rdram, task + decided_action));
        store_u8(rdram, task + ai_hold_a8, 0);
    }
    call_guest(rdram, ctx, s6::set_task_handler, task, load_u32(rdram, task + return_handler));
}

// make_motion_request(query, combatant task, motion entry): the 12-byte
// request {entry, 0, flags, speed}; flags 16 when the record's second stance
// field (status bits 21-22) is 3; the speed is the record's effective speed.
ZEPHR_FUNC void func_80225664_5D64C4(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t query = arg_u32(ctx, 0), task = arg_u32(ctx, 1), entry = arg_u32(ctx, 2);
    const bool first = task == load_u32(rdram, g::game_state + current_task);
    const uint32_t record = first ? (g::game_state + velquora::section11::game_state::combatant_a) : (g::game_state + velquora::section11::game_state::combatant_b);
    const uint32_t status = load_u32(rdram, record + status_word);
    store_u32(rdram, query + 0, entry);
    store_u16(rdram, query + 4, 0);
    store_u16(rdram, query + 6, ((status >> 21) & 3) == 3 ? 16 : 0);
    store_f32(rdram, query + 8, load_f32(rdram, record + effective_speed));
}

// ai_pick_action_by_opponent_stance(record): the action from the record's
// list entries +0x7F..+0x82 by the other record's stance (status bits 19-20
// equal to 1 or not) and by whether the opponent faces the side facing; then
// the action's class.
ZEPHR_FUNC void func_80229404_5DA264(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t record = arg_u32(ctx, 0);
    const uint32_t other = other_record(record);
    const bool stance_one = ((load_u32(rdram, other + status_word) >> 19) & 3) == 1;
    GuestFrame frame(ctx, 0x18);
    const bool facing =
        call_guest(rdram, ctx, LOOKUP_FUNC(velquora::section_156::opponent_faces_side_direction_address), record) != 0;
    const uint32_t entry = stance_one ? (facing ? 0x81 : 0x7F) : (facing ? 0x80 : 0x82);
    const uint32_t list = load_u32(rdram, record + action_list);
    if (!missing(list)) store_u8(rdram, record + action_number, load_u8(rdram, list + entry));  // no list: the action stays
    call_guest(rdram, ctx, LOOKUP_FUNC(velquora::section_156::classify_combatant_action_address), record);
}

// ai_pick_random_action(record): class 8, and one of the record's
// action-list entries from +0x7F on, chosen by the overlay's generator.
ZEPHR_FUNC void func_802294BC_5DA31C(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t record = arg_u32(ctx, 0);
    store_u8(rdram, record + command_class, 8);
    GuestFrame frame(ctx, 0x18);
    const uint32_t pick = static_cast<uint16_t>(call_guest(rdram, ctx, LOOKUP_FUNC(velquora::section_20::rng_next_u16_address),
                                                           uint32_t{load_u8(rdram, record + random_action_count)}));
    const uint32_t list = load_u32(rdram, record + action_list);
    if (missing(list)) return;  // no opponent entry: the class alone
    store_u8(rdram, record + action_number, load_u8(rdram, list + 0x7F + pick));
}

// ai_action_to_buttons(pad, record): actions of 37 and above press nothing.
// An action below 37 holds L and one C button, chosen from the action's entry
// in the action table and mirrored by the record's stance byte +0x332; which
// byte of the entry and which mirror are not known, so that case ends in the
// routine's trap.
ZEPHR_FUNC void func_802292D0_5DA130(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t record = arg_u32(ctx, 1);
    if (missing(record)) return;
    if (load_u8(rdram, record + action_number) >= first_unbuttoned_action) return;
    velquora::section_20::ai_action_to_buttons_trap();
}

// ai_choose_default_action(task, record): the decision kind byte := 2. The
// record's action then comes from probes 20 units behind and to both sides of
// its fighter: with room behind one of eight actions at random, else side
// step 2 or 6. The probes' segments and which answer picks which side step
// are not known, so with a fighter to probe around the routine ends in its
// trap; without one the action stays.
ZEPHR_FUNC void func_8022A834_5DB694(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t task = arg_u32(ctx, 0), record = arg_u32(ctx, 1);
    if (!missing(task)) store_u8(rdram, task + move_kind, 2);
    if (!has_fighter(rdram, record)) return;
    velquora::section_20::ai_choose_default_action_trap();
}

// ai_choose_action_by_opponent_stats(task, record): the decision kind byte :=
// 2; the action then comes from rolls over the other record's halfwords +0x86
// and +0x88, which are not known, so the routine ends in its trap.
ZEPHR_FUNC void func_8022AAA8_5DB908(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t task = arg_u32(ctx, 0);
    if (!missing(task)) store_u8(rdram, task + move_kind, 2);
    velquora::section_20::ai_choose_action_by_opponent_stats_trap();
}

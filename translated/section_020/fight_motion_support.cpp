// The fight layer's motion and placement services for the combatant code:
// the distance and side facing between the two fighters, the character
// motion tables (finding a motion's index, requesting a motion by index),
// the footprint of a combatant's bounds on the floor, the action starter
// with the opponent's wait for the end of the action's presentation, and the
// multi-impact starter, the end of an action that clears its status bits
// and steps the combatant on, and the wait on the sparkle effect that breaks
// the model of a combatant of the object types 244..246.
#include <cstdint>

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
namespace s156 = velquora::section_156;
namespace gsf = velquora::section11::game_state;

// game_state fields.
constexpr uint32_t current_task = 0xDC, other_task = 0xEC;
constexpr uint32_t player_object = 0xE0;
constexpr uint32_t opponent_task_slot = 0x448;  // word: address of the word holding the opponent's task
constexpr uint32_t separation = 0xB84;          // f32 x 3: the other fighter minus the first
constexpr uint32_t distance_3d = 0xB90, distance_xz = 0xB94;
constexpr uint32_t side_facing = 0xB98;  // u16
constexpr uint32_t fight_phase = 0x1031, presentation_flag = 0x1035;
constexpr uint8_t phase_no_actions = 15;

// Task and object fields.
constexpr uint32_t task_objects = 0x24, task_model = 0x5C, task_type = 0x36;
constexpr uint32_t object_record = 0x2C;
constexpr uint32_t record_x = 0x04, record_y = 0x08, record_z = 0x0C, record_yaw = 0x12;
// Model record fields.
constexpr uint32_t model_motion = 0x1C, model_character = 0x75;
// Combatant record fields.
constexpr uint32_t posture_byte = 0x33, saved_handler = 0x324, footprint_variant = 0x390;
constexpr uint32_t status_byte = 0x30, command_byte = 0x31, state_byte = 0x38;  // bytes of the status and state words
constexpr uint32_t reaction_substate_shift = 25, stance_shift = 19;  // fields of the status word +0x30

constexpr uint32_t characters = 10, motions_per_character = 38;
constexpr uint32_t not_found = 255;
constexpr uint16_t footprint_scaled_type = 285;
constexpr uint32_t model_type = 0x0E;  // u16 of the model record: the type id as the actor was made
constexpr uint16_t shattering_type_first = 244, shattering_type_last = 246;
constexpr int32_t effect_finished = 1;
// The opponent's wait below, at its link address (installed where the section is loaded).
constexpr uint32_t opponent_wait = 0x80220FC0;

uint32_t word(const uint8_t* rdram, uint32_t address) { return missing(address) ? 0 : load_u32(rdram, address); }
// The word at `offset` in the record at `base`; 0 when the record is missing.
uint32_t field(const uint8_t* rdram, uint32_t base, uint32_t offset) { return missing(base) ? 0 : load_u32(rdram, base + offset); }

uint32_t first_object_record(const uint8_t* rdram, uint32_t task) {
    return field(rdram, field(rdram, task, task_objects), object_record);
}

uint32_t motion_table(uint32_t character) {
    return section20_data(g::character_motion_tables) + character * motions_per_character * 4;
}

// The record of a combatant task: the first side's for the task in
// game_state+0xDC, the other side's for any other.
uint32_t record_of(const uint8_t* rdram, uint32_t task) {
    return g::game_state + (task == load_u32(rdram, g::game_state + current_task) ? gsf::combatant_a : gsf::combatant_b);
}

uint32_t opponent_of(const uint8_t* rdram, uint32_t task) {
    return load_u32(rdram, g::game_state + (task == load_u32(rdram, g::game_state + current_task) ? other_task : current_task));
}

}  // namespace

// update_combatant_distance / update_combatant_separation(): the difference
// from the fighter at game_state+0xE0 to the other one, their 3-D and x/z
// distances and the side facing atan2_13bit(dx, dz).
ZEPHR_FUNC void func_8021B790_5CC5F0(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t first = field(rdram, word(rdram, g::game_state + player_object), object_record);
    const uint32_t other = first_object_record(rdram, word(rdram, word(rdram, g::game_state + opponent_task_slot)));
    if (missing(first) || missing(other)) return;  // a fight without both fighters keeps the last values
    const float dx = load_f32(rdram, other + record_x) - load_f32(rdram, first + record_x);
    const float dy = load_f32(rdram, other + record_y) - load_f32(rdram, first + record_y);
    const float dz = load_f32(rdram, other + record_z) - load_f32(rdram, first + record_z);
    store_f32(rdram, g::game_state + separation, dx);
    store_f32(rdram, g::game_state + separation + 4, dy);
    store_f32(rdram, g::game_state + separation + 8, dz);
    GuestFrame frame(ctx, 0x18);
    store_f32(rdram, g::game_state + distance_xz, call_guest_f32(rdram, ctx, s6::sqrtf, dx * dx + dz * dz));
    store_f32(rdram, g::game_state + distance_3d, call_guest_f32(rdram, ctx, s6::sqrtf, dx * dx + dy * dy + dz * dz));
    store_u16(rdram, g::game_state + side_facing, static_cast<uint16_t>(call_guest(rdram, ctx, s6::atan2_13bit, dx, dz)));
}

// find_in_motion_tables(motion word) -> its index 0..37 in the first of the
// ten character tables that holds it, 255 when none does.
ZEPHR_FUNC void func_8022559C_5D63FC(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t motion = arg_u32(ctx, 0);
    for (uint32_t c = 0; c < characters; ++c) {
        for (uint32_t i = 0; i < motions_per_character; ++i) {
            if (load_u32(rdram, motion_table(c) + 4 * i) == motion) return return_s32(ctx, static_cast<int32_t>(i));
        }
    }
    return_s32(ctx, not_found);
}

// find_character_motion_index(model record) -> the index 0..37 of its current
// motion in its own character's table, 255 when it is not there.
ZEPHR_FUNC void func_8022560C_5D646C(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t model = arg_u32(ctx, 0);
    if (missing(model)) return return_s32(ctx, not_found);
    const uint32_t character = load_u8(rdram, model + model_character);
    // The game indexes without a bound; a character byte past the ten tables finds nothing.
    if (character >= characters) return return_s32(ctx, not_found);
    const uint32_t motion = load_u32(rdram, model + model_motion);
    for (uint32_t i = 0; i < motions_per_character; ++i) {
        if (load_u32(rdram, motion_table(character) + 4 * i) == motion) return return_s32(ctx, static_cast<int32_t>(i));
    }
    return_s32(ctx, not_found);
}

// make_character_motion_request(request, task, index): make_motion_request
// with the motion of that index in the task's character table.
ZEPHR_FUNC void func_802256E4_5D6544(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t request = arg_u32(ctx, 0), task = arg_u32(ctx, 1);
    const uint32_t index = arg_u32(ctx, 2) & 0xFF;
    const uint32_t model = field(rdram, task, task_model);
    if (missing(model)) return;  // no model, no character: nothing requested
    const uint32_t motion = load_u32(rdram, motion_table(load_u8(rdram, model + model_character)) + 4 * index);
    GuestFrame frame(ctx, 0x18);
    call_guest(rdram, ctx, velquora::section_20::make_motion_request, request, task, motion);
}

// combatant_bounds_footprint(task, out[4], p1, p2, p3, p4, p5, p6): the centre
// of the bounds turned into the fighter's frame by its yaw, and the half
// extents in x and z (p2 and p5 are not read).
ZEPHR_FUNC void func_80223B2C_5D498C(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t task = arg_u32(ctx, 0), out = arg_u32(ctx, 1);
    float p1 = arg_word_f32(rdram, ctx, 2);
    float p3 = arg_word_f32(rdram, ctx, 4);
    float p4 = arg_word_f32(rdram, ctx, 5);
    const float p6 = arg_word_f32(rdram, ctx, 7);
    const uint32_t object = first_object_record(rdram, task);
    if (missing(object)) return;  // no fighter object: the output stays
    if (load_u16(rdram, task + task_type) == footprint_scaled_type) {
        const uint32_t record = record_of(rdram, task);
        if (load_u8(rdram, record + footprint_variant) == 2 && ((load_u8(rdram, record + posture_byte) >> 3) & 3) == 2) {
            const double kx = load_f64(rdram, section20_data(g::footprint_scale_x));
            const double kz = load_f64(rdram, section20_data(g::footprint_scale_z));
            p1 = static_cast<float>(static_cast<double>(p1) * kx);
            p4 = static_cast<float>(static_cast<double>(p4) * kx);
            p3 = static_cast<float>(static_cast<double>(p3) * kz);
        }
    }
    const int32_t yaw = load_u16(rdram, object + record_yaw);
    GuestFrame frame(ctx, 0x18);
    const float c = call_guest_f32(rdram, ctx, s6::cos_13bit, yaw);
    const float s = call_guest_f32(rdram, ctx, s6::sin_13bit, yaw);
    const float cx = (p1 + p4) * 0.5f, cz = (p3 + p6) * 0.5f;
    store_f32(rdram, out + 0, cx * c + cz * s);
    store_f32(rdram, out + 4, -cx * s + cz * c);
    store_f32(rdram, out + 8, (p1 - p4) / 2.0f);
    store_f32(rdram, out + 12, (p3 - p6) / 2.0f);
}

// The action starter (state handler of a combatant task): outside fight
// phase 15 starts the record's action and puts the opponent on the wait below.
ZEPHR_FUNC void func_80220F60_5D1DC0(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t task = arg_u32(ctx, 0), objects = arg_u32(ctx, 1);
    if (load_u8(rdram, g::game_state + fight_phase) == phase_no_actions) return;
    GuestFrame frame(ctx, 0x18);
    call_guest(rdram, ctx, LOOKUP_FUNC(velquora::section_156::start_combatant_action_address), task, objects);
    call_guest(rdram, ctx, s6::set_task_handler, opponent_of(rdram, task), section20_data(opponent_wait));
}

// The opponent's wait: once the presentation flag is down again, back to the
// handler saved in the opponent's record.
ZEPHR_FUNC void func_80220FC0_5D1E20(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t task = arg_u32(ctx, 0);
    if (load_u8(rdram, g::game_state + presentation_flag) != 0) return;
    GuestFrame frame(ctx, 0x18);
    call_guest(rdram, ctx, s6::set_task_handler, task, load_u32(rdram, record_of(rdram, task) + saved_handler));
}

// The multi-impact starter (state handler of a combatant task): outside
// fight phase 15 hands the combatant to the multi-impact action.
ZEPHR_FUNC void func_80221040_5D1EA0(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t task = arg_u32(ctx, 0), objects = arg_u32(ctx, 1);
    if (load_u8(rdram, g::game_state + fight_phase) == phase_no_actions) return;
    GuestFrame frame(ctx, 0x18);
    call_guest(rdram, ctx, LOOKUP_FUNC(velquora::section_156::start_multi_impact_action_address), task, objects);
}

// func_80221070 (state handler of a combatant task) for a combatant in
// reaction sub-state 4: with a stance (status bits 19-20) it keeps the
// stance through section 156's hold_combatant_stance; without one it enters
// the wait of sub-state 4 (start_combatant_wait_state_4), the one entry of
// that wait from this handler that its description gives beside the stance
// hold. What it does in any other sub-state is not known: that ends in its trap.
ZEPHR_FUNC void func_80221070_5D1ED0(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t task = arg_u32(ctx, 0), objects = arg_u32(ctx, 1);
    const uint32_t status = load_u32(rdram, record_of(rdram, task) + status_byte);
    if ((status >> reaction_substate_shift & 0xF) != 4) velquora::section_20::func_80221070_5D1ED0_trap();
    GuestFrame frame(ctx, 0x18);
    if ((status >> stance_shift & 3) != 0) {
        call_guest(rdram, ctx, s6::set_task_handler, task,
                   velquora::relocated_address(156, s156::link_address, s156::hold_combatant_stance_address));
        return;
    }
    call_guest(rdram, ctx, LOOKUP_FUNC(s156::start_combatant_wait_state_4_address), task, objects);
}

// combatant_clear_status_and_step (state handler of a combatant task, the
// usual end of an action): the side byte back to 0, the action's status bits
// cleared (byte +0x30 bits 0 and 7, byte +0x31 bit 7, byte +0x38 bits 4-7),
// then the step that picks the combatant's next state. Bits 4-7 of +0x38 are
// those of the byte, as for the bytes +0x30 and +0x31 and as the grab's
// recovery clears the same four bits (byte +0x38 AND 0x0F).
ZEPHR_FUNC void func_80222708_5D3568(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t task = arg_u32(ctx, 0), objects = arg_u32(ctx, 1);
    GuestFrame frame(ctx, 0x18);
    call_guest(rdram, ctx, velquora::section_20::store_combatant_side_byte, task, 0u);
    const uint32_t record = record_of(rdram, task);
    store_u8(rdram, record + status_byte, static_cast<uint8_t>(load_u8(rdram, record + status_byte) & ~0x81u));
    store_u8(rdram, record + command_byte, static_cast<uint8_t>(load_u8(rdram, record + command_byte) & ~0x80u));
    store_u8(rdram, record + state_byte, static_cast<uint8_t>(load_u8(rdram, record + state_byte) & 0x0Fu));
    // The step's blend length for this hand-over is not known: 0 is passed,
    // and the step itself (0x80222450) is not translated, so the program ends
    // there naming it; its translation settles the value.
    call_guest(rdram, ctx, velquora::section_20::combatant_step_action_state, task, objects, 0u);
}

// func_80222FD8: for a combatant of the object types 244..246 it starts the
// sparkle effect on the combatant's model and polls it, one call a frame,
// until start_sparkle_effect reports the end. Its arguments are not known:
// it is taken as a state handler of the combatant task (a0), since a poll
// needs a call every frame and the effect's owner is that combatant. The type
// is the model record's half-word +0x0E taken whole, the field the type id is
// kept in (a combatant without a model record has none of these types). What
// it does once the effect has ended, and for a combatant of any other type,
// is not known: both end in its trap.
ZEPHR_FUNC void func_80222FD8_5D3E38(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t task = arg_u32(ctx, 0);
    const uint32_t model = field(rdram, task, task_model);
    const uint16_t type = missing(model) ? 0 : load_u16(rdram, model + model_type);
    if (type < shattering_type_first || type > shattering_type_last) velquora::section_20::func_80222FD8_5D3E38_trap();
    GuestFrame frame(ctx, 0x18);
    if (call_guest(rdram, ctx, LOOKUP_FUNC(s156::start_sparkle_effect_address), task) != effect_finished) return;
    velquora::section_20::func_80222FD8_5D3E38_trap();
}

// The struck combatant's first frame after a connecting strike: the height of
// the strike on the body, the impact effect and hit sound, and the start of
// the reaction sequence chosen from the hit level, direction and height.
#include "hit_reactions.h"
#include "effect_particles.h"

using namespace velquora::section156;
using namespace velquora::section156::effects;

namespace {

namespace s156 = velquora::section_156;

// Reaction tables: three of 4 rows x 4 directions of descriptor words, by height class.
constexpr uint32_t reaction_tables[3] = {0x8038692C, 0x8038696C, 0x803869AC};
constexpr uint32_t hit_sound_table = 0x803869EC;  // 3 rows x 3 u16
constexpr uint32_t level6_reaction = 0x8038691C, opponent_action_reaction = 0x80386660;
constexpr uint32_t held_motion_reaction = 0x80386898;
constexpr uint32_t held_motion_a = 0x03200061, held_motion_b = 0x03200062;
constexpr uint16_t part_lower_body = 25, part_upper_body = 6;
constexpr uint16_t part_point_high = 28, part_point = 32;
constexpr uint32_t detached_part = 19;
constexpr uint16_t type_87 = 87, full_part_count = 20;
constexpr uint32_t object_visible = 0x22;
constexpr uint32_t sound_beast_opponent = 553;

bool beast_type(uint16_t type) { return type >= 244 && type <= 246; }


// The opponent's striking limb, with the object array filled for the opponent meanwhile.
Point opponent_strike_point(uint8_t* rdram, zephr_context* ctx, uint32_t task) {
    const uint32_t opponent = opponent_of(rdram, task);
    // The limb position is written through a guest address, so the result needs room in guest
    // stack memory. The frame must stay alive until the point is read back below, and the zeros
    // give a defined point should the call write nothing.
    GuestFrame frame(ctx, 0x28);
    const auto out = static_cast<uint32_t>(frame.at(0x18));
    store_point(rdram, out, {0.0f, 0.0f, 0.0f});
    with_objects_of(rdram, ctx, opponent, task, [&](uint32_t array) {
        call_guest(rdram, ctx, s156::get_strike_limb_position, out, opponent, array);
    });
    return load_point(rdram, out);
}

// Picks a table entry by hit level (column) and by who is involved (row), after one fixed sound
// for a beast opponent. For example, level 5 from an opponent in action 14 on a non-beast gives
// row 1, column 2, entry 5, byte offset 10. It expects the level before
// start_combatant_hit_reaction folds 5 into 4, though both map to the same column.
uint16_t hit_sound(const uint8_t* rdram, uint32_t task, uint32_t own, uint32_t other) {
    if (beast_type(object_type(rdram, opponent_of(rdram, task)))) return sound_beast_opponent;
    const uint8_t level = load_u8(rdram, own + rec::hit_level);
    uint32_t column = 0;
    if (level == 4 || level == 5) column = 2;
    else if (level >= 1 && level <= 3) column = level - 1u;
    uint32_t row = 0;
    // The struck combatant's own type comes first, so a beast uses row 2 whatever action the
    // opponent is in.
    if (beast_type(object_type(rdram, task))) row = 2;
    else if (load_u8(rdram, other + rec::action) >= 14) row = 1;
    return load_u16(rdram, module_data(hit_sound_table) + 2 * (3 * row + column));
}

// The opponent's hold on the struck combatant while it strikes in states 9
// and 10: the hold flag, and the hit level it forces.
bool opponent_hold(uint8_t* rdram, uint32_t own, uint32_t other) {
    const uint8_t state = load_u8(rdram, other + rec::state_class);
    if (state != 9 && state != 10) return false;
    if (load_u8(rdram, other + rec::mode_byte) == 1 && posture_bits(rdram, other) != 0) return false;
    const uint8_t count = load_u8(rdram, other + rec::chain_count);
    // The chain is used up, so this strike is its last: the level becomes 4 and the hold ends,
    // which lets the caller take the falling branch.
    if (count >= load_u8(rdram, other + rec::chain_length)) {
        store_u8(rdram, own + rec::hit_level, 4);
        return false;
    }
    const uint8_t level = load_u8(rdram, own + rec::hit_level);
    // A strike in mid-chain must not knock the combatant off its feet. Level 2 gives row 1 in the
    // caller, below the row 2 at which the fall starts.
    if (level == 3 || level == 4) {
        store_u8(rdram, own + rec::hit_level, 2);
    } else if (down_bits(rdram, own) != 0 && state == 9) {
        // A combatant already down cannot be held for the rest of a state 9 chain. Cutting the
        // length to the current count makes the count >= length test true from here on.
        store_u8(rdram, other + rec::chain_length, count);
        return false;
    }
    return true;
}

// A full turn is 8192 units. Adding the result to the root yaw lets a strike from any direction
// play as direction 2, which itself needs no turn: direction 1 adds 2048, a quarter turn, and
// direction 0 adds 4096, a half turn.
uint32_t quarter_turn_of(uint8_t direction) {
    switch (direction) {
    case 0: return 4096;
    case 1: return 2048;
    case 3: return 6144;
    default: return 0;
    }
}

}  // namespace

// classify_point_height_on_body(task, part array, x, y, z)
ZEPHR_FUNC void func_80364340_807F60(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t task = arg_u32(ctx, 0), objects = arg_u32(ctx, 1);
    const float y = arg_word_f32(rdram, ctx, 3);
    const Point lower = part_position(rdram, ctx, objects, task, part_lower_body);
    const Point upper = part_position(rdram, ctx, objects, task, part_upper_body);
    // Height classes run downwards: 2 below the lower part, 1 from there up to the upper part, 0
    // at or above it. A point exactly level with the lower part is class 1. The class later
    // selects the reaction table, and x and z play no part in it.
    return_u32(ctx, y < lower.y ? 2u : (y < upper.y ? 1u : 0u));
}

// classify_strike_height(task, part array): the opponent's striking limb on this body.
ZEPHR_FUNC void func_803643CC_807FEC(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t task = arg_u32(ctx, 0), objects = arg_u32(ctx, 1);
    GuestFrame frame(ctx, 0x20);
    const Point p = opponent_strike_point(rdram, ctx, task);
    return_u32(ctx, static_cast<uint32_t>(call_guest(rdram, ctx, s156::classify_point_height_on_body, task, objects, p.x, p.y, p.z)));
}

// start_combatant_hit_reaction(task, part array, direction, height)
ZEPHR_FUNC void func_8036445C_80807C(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t task = arg_u32(ctx, 0), objects = arg_u32(ctx, 1);
    auto direction = static_cast<uint8_t>(arg_u32(ctx, 2));
    const auto height = static_cast<uint8_t>(arg_u32(ctx, 3));
    // A frozen fight drops the reaction before any record or model is touched.
    if (fight_phase_of(rdram) == fight_frozen) return;
    const uint32_t own = record_of(rdram, task), other = other_record(own), model = model_of(rdram, task);
    GuestFrame frame(ctx, 0x28);
    const uint8_t hold_state = load_u8(rdram, model + model_hold_state);
    // This happens before the level test, so a call with hit level 0 still moves hold state 1 or 2
    // on to 3.
    if (hold_state == 1 || hold_state == 2) store_u8(rdram, model + model_hold_state, 3);
    uint8_t level = load_u8(rdram, own + rec::hit_level);
    if (level == 0) return;
    // Level 5 shares the reactions of level 4. Both the record and the local copy change, because
    // later steps read one or the other.
    if (level == 5) store_u8(rdram, own + rec::hit_level, level = 4);
    call_guest(rdram, ctx, s6::reset_model_part_values, objects, model);
    model_flag_call(rdram, ctx, s6::clear_model_flag_0001, objects, model);
    store_u8(rdram, other + rec::window_open, 0);
    store_f32(rdram, other + rec::motion_rate, 1.0f);
    // This type has its own reaction start and gets the direction as passed in, before any
    // mirroring. Nothing below runs for it.
    if (object_type(rdram, task) == type_285) {
        call_guest(rdram, ctx, LOOKUP_FUNC(s156::start_type285_hit_reaction_address), task, objects, uint32_t{direction});
        return;
    }
    const bool opponent_posture_one = posture_bits(rdram, other) != 0 && load_u8(rdram, other + rec::mode_byte) == 1;
    // A combatant with a stance set falls from that stance instead of starting a standing
    // reaction, unless the opponent has a posture and its mode byte is 1.
    if (!opponent_posture_one && stance_bits(rdram, own) != 0) {
        call_guest(rdram, ctx, LOOKUP_FUNC(s156::start_stance_fall_address), task, objects);
        return;
    }
    if (level == 6) {
        // In substates 1 and 4 a level 6 strike is reduced to level 1 and goes through the normal
        // path. Otherwise it has one fixed sequence, without direction, height or stance handling,
        // and ends here.
        const uint8_t sub = reaction_substate(rdram, own);
        if (sub == 1 || sub == 4) {
            store_u8(rdram, own + rec::hit_level, 1);
        } else {
            store_u32(rdram, model + model_sequence, module_data(level6_reaction));
            store_u8(rdram, own + rec::hit_direction, 0);
            install(rdram, ctx, task, s156::step_combatant_hit_reaction_address);
            return;
        }
    }
    side_byte(rdram, ctx, task, 1);
    store_u8(rdram, own + rec::hit_direction, direction);
    set_in_action(rdram, own, true);
    store_u8(rdram, own + rec::status_byte_2, load_u8(rdram, own + rec::status_byte_2) & 0x1F);
    store_u8(rdram, own + rec::hit_height, height);
    call_guest(rdram, ctx, s156::mask_model_part_flags, task, objects);
    call_guest(rdram, ctx, s11::set_type_action_part_models, task, objects, 0u);
    // A mirrored combatant has left and right exchanged, so directions 1 and 3 swap (1 ^ 2 = 3)
    // while 0 and 2 stay. The record keeps the unmirrored direction stored above; the local one
    // serves the stance, the turn and the table lookup.
    if (mirrored(rdram, own) && (direction & 1) != 0) direction ^= 2;
    // Must precede opponent_hold, which reads the down bits to decide whether a chain goes on.
    if (load_s16(rdram, own + rec::health) < 1) set_down(rdram, own, 1);
    const bool held = opponent_hold(rdram, own, other);
    // Runs after opponent_hold so that action 36 also raises a level the hold has just lowered to
    // 2. Level 3 gives row 2 and so the falling branch. Both steps write the record, hence the
    // reload that follows.
    if (load_u8(rdram, other + rec::action) == 36 && load_u8(rdram, own + rec::hit_level) <= 2) store_u8(rdram, own + rec::hit_level, 3);
    level = load_u8(rdram, own + rec::hit_level);
    // Levels above 6 do not occur; the row is formed as for the others.
    const uint32_t row = level == 6 ? 4u : static_cast<uint8_t>(level - 1);
    uint32_t start_action = 0;
    if (row >= 2) {
        call_guest(rdram, ctx, s11::set_objects_vec5c_from_table, task, objects, 0u);
        // The stance depends on direction and height together. A low strike (height 2) reverses
        // the choice: direction 0 gives stance 3 at heights 0 and 1, but stance 1 at height 2.
        const bool high_side = height == 2 ? direction >= 2 : direction <= 1;
        set_stance(rdram, own, high_side ? 3 : 1);
        start_action = 5;
    } else {
        set_stance(rdram, own, 0);
    }
    // A downed combatant starts action 5 even on a light strike, with a fixed rumble. Otherwise
    // the rumble grows with the row: row 0 passes 0 and 1, row 3 passes 21 and 4.
    if (down_bits(rdram, own) != 0) {
        start_action = 5;
        rumble(rdram, ctx, task, 30, 7);
    } else {
        const uint8_t state = load_u8(rdram, other + rec::state_class);
        if (state != 12 && state != 19) rumble(rdram, ctx, task, row * 7, row + 1);
    }
    const uint32_t table = module_data(reaction_tables[height == 2 ? 2 : (height == 1 ? 1 : 0)]);
    const uint32_t motion = load_u32(rdram, model + model_motion);
    const uint8_t opponent_action = load_u8(rdram, other + rec::action);
    // While in either of these motions, and with no hold in force, the body is turned so that one
    // sequence serves all directions. The stored direction becomes 2 to match the turned body, and
    // the stance set above is overwritten.
    if ((motion == held_motion_a || motion == held_motion_b) && !held) {
        set_root_yaw(rdram, task, root_yaw(rdram, task) + quarter_turn_of(direction));
        store_u8(rdram, own + rec::hit_direction, 2);
        set_stance(rdram, own, 1);
        store_u32(rdram, model + model_sequence, module_data(held_motion_reaction));
        store_u8(rdram, own + rec::hit_height, 2);
    } else if (row >= 2 && direction != 0 &&
               (opponent_action == 4 || opponent_action == 5 || opponent_action == 12 || opponent_action == 84)) {
        store_u8(rdram, own + rec::hit_direction, 2);
        set_stance(rdram, own, 1);
        store_u32(rdram, model + model_sequence, module_data(opponent_action_reaction));
        store_u8(rdram, own + rec::hit_height, 4);
        // The count test makes the detachment happen once: lowering it from 20 to 19 makes the
        // test fail next time and leaves index 19, the detached part, outside the model's range.
        if (object_type(rdram, task) == type_87 && load_u16(rdram, model + model_part_count) == full_part_count) {
            const uint32_t object = load_u32(rdram, objects + 4 * detached_part);
            if (!missing(object)) store_u8(rdram, object + object_visible, 0);
            store_u16(rdram, model + model_part_count, full_part_count - 1);
            call_guest(rdram, ctx, LOOKUP_FUNC(s156::detach_falling_part_address), task, objects);
        }
    } else {
        // Each row holds four 4-byte words, so row 3 with direction 2 reads at 48 + 8 = 56 bytes
        // into the table for this height.
        store_u32(rdram, model + model_sequence, load_u32(rdram, table + 16 * row + 4 * direction));
    }
    store_u16(rdram, model + model_blend, 3);
    store_u16(rdram, model + model_sequence_state, 3);
    if ((load_u16(rdram, model + model_flags) & 1) != 0) model_flag_call(rdram, ctx, s6::clear_model_flag_0001, objects, model);
    if (posture_bits(rdram, own) != 0) {
        const uint8_t mode = load_u8(rdram, own + rec::mode_byte);
        if (object_type(rdram, task) == type_285 && mode == 2) {
            set_posture(rdram, own, 1);
        } else if (mode == 1) {
            set_posture(rdram, own, 2);
        } else {
            store_u8(rdram, own + rec::mode_byte, 0);
            set_posture(rdram, own, 0);
        }
    }
    store_u8(rdram, own + rec::push_frames, 0);
    store_point(rdram, own + rec::push_vector, part_position(rdram, ctx, objects, task, height == 2 ? part_point_high : part_point));
    // Zero here means the combatant is not down and the row was 0 or 1, so it reacts without a new
    // action.
    if (start_action != 0) call_guest(rdram, ctx, s11::start_actor_task_action, task, objects, start_action);
    install(rdram, ctx, task, s156::step_combatant_hit_reaction_address);
}

// receive_combatant_hit(task, part array): the struck task's state after a connecting strike.
ZEPHR_FUNC void func_80364D2C_80894C(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t task = arg_u32(ctx, 0), objects = arg_u32(ctx, 1);
    const uint32_t own = record_of(rdram, task), other = other_record(own);
    if (load_u8(rdram, own + rec::hit_level) == 0) return;
    GuestFrame frame(ctx, 0x28);
    // The height is taken before anything changes the pose or the record, and is passed on to the
    // reaction start at the end.
    const auto height = static_cast<uint32_t>(call_guest(rdram, ctx, s156::classify_strike_height, task, objects)) & 0xFF;
    const Point p = opponent_strike_point(rdram, ctx, task);
    const uint8_t state = load_u8(rdram, other + rec::state_class);
    // The last strike of a chain is raised to level 4 already here, because the effect and the
    // sound below read the level from the record before opponent_hold gets to run.
    if ((state == 9 || state == 10) && load_u8(rdram, other + rec::chain_count) >= load_u8(rdram, other + rec::chain_length))
        store_u8(rdram, own + rec::hit_level, 4);
    call_guest(rdram, ctx, s156::spawn_combatant_effect, task, p.x, p.y, p.z, uint32_t{load_u8(rdram, own + rec::hit_level)});
    play_sound(rdram, ctx, hit_sound(rdram, task, own, other));
    call_guest(rdram, ctx, s156::start_combatant_hit_reaction, task, objects, uint32_t{load_u8(rdram, own + rec::hit_direction)},
               height);
}

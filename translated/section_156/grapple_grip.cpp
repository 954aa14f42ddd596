// The grip of a grapple: the actor's grapple entry, the limb it grips with,
// its contact window, and the grip handler that turns the actor to its side
// direction and hands the grapple to the counter, the escape or the hold.
#include <bit>

#include "combat_moves.h"
#include "engage.h"

using namespace velquora::section156;

namespace {

namespace s156 = velquora::section_156;

constexpr uint32_t grapple_side_grab_flag = 0x8038CC61, grapple_action_table = 0x80387A40;
constexpr uint8_t fallback_action = 62;
// Layout of a grapple entry: the limb slot is a byte, the two frames and the blend count are u16,
// and the word at 0x10 is the address of the motion sequence. The frames are unscaled and must go
// through scaled before they are compared with the model's frame.
constexpr uint32_t grapple_limb_slot = 0x01, grapple_grip_frame = 0x04, grapple_release_frame = 0x06;
constexpr uint32_t grapple_blend_count = 0x08, grapple_sequence = 0x10;
constexpr uint32_t action_rate_percent = 0x12;  // u16 of the action table entry
constexpr uint32_t limb_position = 0x314;       // three f32 of the record

// A side grab is looked up under 192 while the record keeps action 64, so the tests for 64 in the
// hold handler cover both forms.
uint8_t grapple_key(const uint8_t* rdram, uint32_t record) {
    const uint8_t action = load_u8(rdram, record + rec::action);
    return action == 64 && load_u8(rdram, module_data(grapple_side_grab_flag)) != 0 ? 192 : action;
}
uint32_t search(uint8_t* rdram, zephr_context* ctx, uint32_t record) {
    return static_cast<uint32_t>(
        call_guest(rdram, ctx, s156::find_strike_entry, uint32_t{grapple_key(rdram, record)}, module_data(grapple_action_table)));
}

// (u16) of the model's speed times the frame, truncated.
uint16_t scaled(const uint8_t* rdram, uint32_t model, uint16_t frame) {
    // The fraction is dropped: speed 1.5 and frame 5 give 7.5, so 7. The contact window and the
    // hold handler both convert through this function and so agree on the frame.
    return static_cast<uint16_t>(zephr::trunc_to_s32(load_f32(rdram, model + model_speed) * static_cast<float>(frame)));
}

}  // namespace

namespace velquora::section156 {

// The record's grapple entry; an action without one becomes 62. The game
// searches again until it finds one; a table without 62 would never end, so
// the search is retried once and then answers no entry.
uint32_t grapple_entry(uint8_t* rdram, zephr_context* ctx, uint32_t record) {
    GuestFrame frame(ctx, 0x18);
    const uint32_t entry = search(rdram, ctx, record);
    if (!missing(entry)) return entry;
    // The fallback rewrites the record, not just the search key. A caller that needs the action
    // must therefore read it after this call.
    store_u8(rdram, record + rec::action, fallback_action);
    // Entries are 28 bytes each, so action 62 lies 1736 bytes in, at 0x80184968.
    store_u32(rdram, record + rec::action_entry, 0x801842A0u + 28u * fallback_action);
    store_u8(rdram, record + rec::reach_band, 0);
    // The key is built again from the record, so this second search looks for 62.
    return search(rdram, ctx, record);
}

}  // namespace velquora::section156

// find_grapple_entry(record): the record's grapple entry, 0 only for a table without action 62.
ZEPHR_FUNC void func_8036BF98_80FBB8(uint8_t* rdram, zephr_context* ctx) { return_u32(ctx, grapple_entry(rdram, ctx, arg_u32(ctx, 0))); }

// store_grapple_limb_position(out, task, object array): the world position of the entry's limb.
ZEPHR_FUNC void func_8036C054_80FC74(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t out = arg_u32(ctx, 0), task = arg_u32(ctx, 1), objects = arg_u32(ctx, 2);
    GuestFrame frame(ctx, 0x18);
    const uint32_t record = record_of(rdram, task);
    // Uses the plain search, so asking for a position never changes the record's action. Without
    // an entry, out stays unwritten.
    const uint32_t entry = search(rdram, ctx, record);
    if (missing(entry)) return;  // every caller has looked the entry up first
    uint32_t slot = load_u8(rdram, entry + grapple_limb_slot);
    // Slots 0 to 3 form left and right pairs, and mirroring swaps 0 with 1 and 2 with 3. Higher
    // slots have no partner and stay as they are.
    if (mirrored(rdram, record) && slot < 4) slot ^= 1;
    call_guest(rdram, ctx, s156::get_limb_part_position, out, task, objects, slot);
}

// update_grapple_contact_window(task): 1.0 from the scaled grip frame to the scaled release frame, else 0.0.
ZEPHR_FUNC void func_8036CA40_810660(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t task = arg_u32(ctx, 0);
    const uint32_t own = record_of(rdram, task), model = model_of(rdram, task);
    const uint32_t entry = grapple_entry(rdram, ctx, own);
    float value = 0.0f;
    if (!missing(entry)) {
        const uint16_t frame = load_u16(rdram, model + model_frame);
        // Both ends count as inside. With speed 2, grip frame 5 and release frame 8, the model
        // frames 10 to 16 give 1.0.
        const bool inside = scaled(rdram, model, load_u16(rdram, entry + grapple_grip_frame)) <= frame &&
                            frame <= scaled(rdram, model, load_u16(rdram, entry + grapple_release_frame));
        value = inside ? 1.0f : 0.0f;
    }
    // The value is kept in the record as well as returned, and a missing entry stores 0.0.
    store_f32(rdram, own + rec::strike_progress, value);
    return_f32(ctx, value);
}

// grapple_grip_handler(task, object array): once turned, the counter, or the hold with or without the escape.
ZEPHR_FUNC void func_8036C744_810364(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t task = arg_u32(ctx, 0), objects = arg_u32(ctx, 1);
    GuestFrame frame(ctx, 0x28);
    // Nonzero means the turn is still going on. Nothing below is set up until it ends, so the
    // whole block runs once per grapple.
    if (face_side(rdram, ctx, task, 0) != 0) return;
    const uint32_t own = record_of(rdram, task), other = opponent_record_of(rdram, task), opponent = opponent_of(rdram, task);
    const uint32_t model = model_of(rdram, task);
    const auto opponent_yaw = static_cast<int16_t>(root_yaw(rdram, opponent));
    // The same test that chose the flank in grapple_goal_offset, so the opponent's mirroring
    // agrees with the side the actor walked to.
    const bool m = call_guest(rdram, ctx, s156::engage_offset_mirrored, task, static_cast<uint32_t>(opponent_yaw)) != 0;
    // Bit 1 is set either way; the low bit carries the mirroring.
    set_mirror_bits(rdram, other, m ? 3 : 2);

    const uint8_t other_state = load_u8(rdram, other + rec::state_class);
    const bool requested = load_u8(rdram, other + rec::target_flag) != 0;
    // With its target flag set, an opponent in state 15 counters and one in state 14 may sidestep.
    // The counter is tested first because it replaces the grapple: the actor goes idle and no grip
    // motion is set up.
    if (other_state == 15 && requested) {
        // The flags change roles: the opponent becomes the acting side. An ordinary hold sets them
        // the other way round, 1 for the actor and 0 for the opponent.
        store_u8(rdram, own + rec::actor_flag, 0);
        store_u8(rdram, other + rec::target_flag, 1);
        with_objects_of(rdram, ctx, opponent, task,
                        [&](uint32_t array) { fight_call(rdram, ctx, s156::start_grapple_counter_address, opponent, array); });
        return install(rdram, ctx, task, s156::engage_idle_handler_address);
    }
    const uint32_t entry = grapple_entry(rdram, ctx, own);
    // Without an entry there is no motion to play, so the actor leaves the grapple before anything
    // on the model is touched.
    if (missing(entry)) return install(rdram, ctx, task, section20_handler(s20::combatant_clear_status_and_step_address));
    call_guest(rdram, ctx, s156::mark_strike_limb_parts, objects, own, uint32_t{load_u8(rdram, entry + grapple_limb_slot)});
    const uint32_t sequence = load_u32(rdram, entry + grapple_sequence);
    const uint16_t blend = load_u16(rdram, entry + grapple_blend_count);
    store_u32(rdram, model + model_sequence, sequence);
    // State 3 starts the sequence with a blend over the given count, state 2 without one. The hold
    // handler acts on the grip and release frames only once the state is 0.
    store_u16(rdram, model + model_sequence_state, blend != 0 ? 3 : 2);
    store_u16(rdram, model + model_blend, blend);
    // Makes the word at +8 point back to the start of the sequence. The hold handler writes 0
    // there after a release without contact or when the hold count runs out, so an earlier grapple
    // can have left it 0 and each grip has to set it again.
    store_u32(rdram, sequence + 8, sequence);
    call_guest(rdram, ctx, s156::store_grapple_limb_position, own + limb_position, task, objects);
    call_guest(rdram, ctx, s11::set_type_action_part_models, task, objects, 0u);
    store_u8(rdram, own + rec::window_open, 0);
    const uint32_t action_entry = load_u32(rdram, own + rec::action_entry);
    // A record without its action entry counts as a percentage of 0.
    const uint16_t percent = missing(action_entry) ? 0 : load_u16(rdram, action_entry + action_rate_percent);
    // A percentage of 150 gives 1.5. A percentage of 0, also used for a missing action entry,
    // would stop the motion, so it becomes 1.0.
    float rate = static_cast<float>(static_cast<double>(percent) / 100.0);
    if (rate <= 0.0f) rate = 1.0f;
    store_f32(rdram, own + rec::motion_rate, rate);
    // Installed before the escape is tested: the actor goes through its hold motion whether or not
    // the opponent gets away.
    install(rdram, ctx, task, s156::grapple_hold_handler_address);

    // The two guest calls run only for an opponent in state 14 with its flag set, and the wall
    // test only when the zone matches.
    if (other_state == 14 && requested && call_guest(rdram, ctx, s156::counter_zone_matches, opponent) != 0 &&
        call_guest(rdram, ctx, s156::side_clear_of_walls, opponent) != 0) {
        store_u8(rdram, own + rec::actor_flag, 0);
        store_u8(rdram, other + rec::target_flag, 1);
        with_objects_of(rdram, ctx, opponent, task,
                        [&](uint32_t array) { fight_call(rdram, ctx, s156::start_sidestep_escape_address, opponent, array); });
        return;
    }
    store_u8(rdram, own + rec::actor_flag, 1);
    store_u8(rdram, other + rec::target_flag, 0);
    // Without counter or escape the opponent keeps its brace until the hold handler makes it fall
    // or recover.
    install(rdram, ctx, opponent, s156::engage_target_hold_handler_address);
}

namespace {

constexpr uint32_t hold_strength_factor = 0x8038B120;
constexpr uint32_t play_impact_sound_and_rumble = 0x803697AC;
constexpr uint32_t grapple_end_flip = 0x02;
constexpr uint32_t model_effect_state = 0x9C;

}  // namespace

// grapple_hold_handler(task, object array): the grip and release frames, the throw, the end of the sequence.
ZEPHR_FUNC void func_8036CC5C_81087C(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t task = arg_u32(ctx, 0), objects = arg_u32(ctx, 1);
    GuestFrame frame(ctx, 0x30);
    const uint32_t own = record_of(rdram, task), other = opponent_record_of(rdram, task), opponent = opponent_of(rdram, task);
    const uint32_t model = model_of(rdram, task);
    side_byte(rdram, ctx, task, 1);
    // Has to come before the action is read below, since the lookup can change the record's action
    // to 62.
    const uint32_t entry = grapple_entry(rdram, ctx, own);
    if (missing(entry)) return install(rdram, ctx, task, section20_handler(s20::combatant_clear_status_and_step_address));
    float speed = load_f32(rdram, own + 0x1C);
    // A value of 0 at +0x1C means no speed of its own, and the record's rate is used.
    if (speed == 0.0f) speed = load_f32(rdram, own + rec::rate);
    const uint8_t action = load_u8(rdram, own + rec::action);
    const uint32_t sequence = load_u32(rdram, entry + grapple_sequence);
    const uint32_t grip_motion = load_u32(rdram, sequence);
    const bool on_grip_motion = load_u32(rdram, model + model_motion) == grip_motion;

    // The entry's frames refer to the first motion of the sequence, so they are ignored while a
    // blend or a later motion is playing.
    if (load_u16(rdram, model + model_sequence_state) == 0 && on_grip_motion) {
        const uint16_t now = load_u16(rdram, model + model_frame);
        if (now == scaled(rdram, model, load_u16(rdram, entry + grapple_grip_frame))) {
            // Opening the window also clears the contact fields, so only a contact made from this
            // frame on can count as the landing.
            store_u8(rdram, own + rec::window_open, 1);
            store_u8(rdram, own + rec::contact_state, 0);
            store_u8(rdram, own + rec::contact_handled, 0);
            call_guest(rdram, ctx, s11::set_type_action_part_models, task, objects, 1u);
            // With a count of 0 the first landing already takes it to -1, so action 64 ends after
            // one.
            if (action == 64) store_u8(rdram, own + rec::hold_scaling, 0);
            const uint32_t strength = strength_action(rdram, own, hold_strength_factor);
            if (strength != 0) call_guest(rdram, ctx, s11::start_actor_task_action, task, objects, strength);
        } else if (now == scaled(rdram, model, load_u16(rdram, entry + grapple_release_frame))) {
            store_u8(rdram, own + rec::window_open, 0);
            call_guest(rdram, ctx, s11::set_type_action_part_models, task, objects, 0u);
            // Below 2 no contact has landed by the release: the actor's strike values are reset,
            // the sequence loses its link at +8 and the opponent recovers its stance.
            if (load_u8(rdram, own + rec::contact_state) < 2) {
                call_guest(rdram, ctx, s156::mask_model_part_flags, task, objects);
                store_f32(rdram, own + rec::motion_rate, 1.0f);
                store_f32(rdram, own + rec::strike_progress, 0.0f);
                if (action == 64) {
                    call_guest(rdram, ctx, LOOKUP_FUNC(play_impact_sound_and_rumble), task, objects, 1u);
                } else {
                    play_mapped_sound(rdram, ctx, task, action == 62 ? 641 : 950);
                }
                store_u32(rdram, sequence + 8, 0);
                store_u8(rdram, own + rec::hold_scaling, 0);
                // The mask 0x7E clears bits 7 and 0 and keeps the six between them.
                store_u8(rdram, other + rec::status_byte_0, load_u8(rdram, other + rec::status_byte_0) & 0x7E);
                with_objects_of(rdram, ctx, opponent, task, [&](uint32_t array) {
                    fight_call(rdram, ctx, s156::start_combatant_stance_recovery_address, opponent, array);
                });
            }
        }
    }

    // The handled mark limits this block to one run per window; the next grip frame clears it
    // again.
    if (load_u8(rdram, own + rec::contact_state) >= 2 && load_u8(rdram, own + rec::contact_handled) == 0) {
        store_u8(rdram, own + rec::contact_handled, 1);
        store_u8(rdram, own + rec::window_open, 0);
        rumble(rdram, ctx, task, action == 64 ? 15 : 8, 4);
        call_guest(rdram, ctx, s156::strike_landed_hook, task);
        // A contact seen on a later motion is still marked as handled, but causes no effect, no
        // sound and no fall.
        if (load_u32(rdram, model + model_motion) == grip_motion) {
            store_f32(rdram, own + rec::strike_progress, 1.0f);
            const auto p = static_cast<uint32_t>(frame.at(0x20));
            // Computes the point anew, because the position in the record dates from the previous
            // update and is refreshed only below.
            call_guest(rdram, ctx, s156::store_grapple_limb_position, p, task, objects);
            {
                GuestFrame effect(ctx, 0x20);
                effect.set_stack_argument(rdram, 0x10, 3);
                set_arguments(rdram, ctx, opponent, load_u32(rdram, p), load_u32(rdram, p + 4), load_u32(rdram, p + 8));
                LOOKUP_FUNC(s156::spawn_combatant_effect_address)(rdram, ctx);
            }
            play_mapped_sound(rdram, ctx, task, 949);
            rumble(rdram, ctx, opponent, action == 64 ? 30 : 15, 5);
            const uint8_t effect_state = load_u8(rdram, model + model_effect_state);
            if (effect_state == 1 || effect_state == 2) store_u8(rdram, model + model_effect_state, 3);
            // The count is signed and the hold ends below zero. A count of 2 becomes 1, then 0,
            // then -1, so the third landing ends it.
            const auto count = static_cast<int8_t>(load_u8(rdram, own + rec::hold_scaling) - 1);
            store_u8(rdram, own + rec::hold_scaling, static_cast<uint8_t>(count));
            if (count < 0) {
                store_u32(rdram, sequence + 8, 0);
                store_u8(rdram, own + rec::hold_scaling, 0);
                store_f32(rdram, own + rec::motion_rate, 1.0f);
                call_guest(rdram, ctx, s156::mask_model_part_flags, task, objects);
            }
            // The opponent is thrown on every landing on the grip motion, whether or not the count
            // has run out. Its down field picks the action.
            const uint32_t thrown_action = status_field(rdram, other, bits::down_shift, bits::down_mask) != 0 ? 5 : 2;
            with_objects_of(rdram, ctx, opponent, task, [&](uint32_t array) {
                call_guest(rdram, ctx, s11::start_actor_task_action, opponent, array, thrown_action);
                fight_call(rdram, ctx, s156::start_stance_fall_address, opponent, array);
            });
        }
    }

    // Stored before the step, so the record holds the limb's position in the pose just tested and
    // not in the next one.
    call_guest(rdram, ctx, s156::store_grapple_limb_position, own + limb_position, task, objects);
    const int32_t ended = call_guest(rdram, ctx, LOOKUP_FUNC(velquora::section_14::step_animation_sequence_address), task, objects,
                                     speed, mirrored(rdram, own) ? 1u : 0u);
    if (ended != 0) {
        // The flip waits for the end because the step above plays the motion with the current
        // mirroring.
        if (load_u8(rdram, entry + grapple_end_flip) != 0) set_mirror_bits(rdram, own, mirror_bits(rdram, own) ^ 1u);
        install(rdram, ctx, task, section20_handler(s20::combatant_clear_status_and_step_address));
    }
    // Applies in every frame of the hold, including the last.
    if (action != 64) store_u8(rdram, own + rec::bounds_notified, 3);
}

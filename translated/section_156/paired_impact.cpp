// The impact phase of a paired action on both tasks: each model plays its
// sequence; the target takes the actor's impact at the entry's impact frame
// and the events its own contact motions carry at fixed frames, the actor
// fires its entry's event and its own action's events, and each task ends
// the action when its sequence has run out.
#include "hit_reactions.h"

using namespace velquora::section156;

namespace {

namespace s14 = velquora::section_14;
namespace s156 = velquora::section_156;

constexpr uint8_t role_bit = 0x10;  // bit 12: bit 4 of byte +0x32
constexpr uint32_t part_impact_sound_kick = 956, part_impact_sound_heavy = 635;

// Addresses gathered once per handler call and shared by the event methods. The methods are const
// because they change guest memory, not these fields. own is the record of the running task and
// other that of its opponent, whichever role each has.
struct Handler {
    uint8_t* rdram;
    zephr_context* ctx;
    uint32_t task, objects, own, other, opponent, model;

    uint32_t motion() const { return load_u32(rdram, model + model_motion); }
    uint16_t frame_now() const { return load_u16(rdram, model + model_frame); }
    bool plays(uint32_t id) const { return motion() == id; }
    // The frame number is scaled before the comparison, and the match is exact: a counter that
    // steps past the value does not fire the event. Frames taken from a table entry are compared
    // directly, without this scaling.
    bool at_frame(uint16_t n) const {
        return frame_now() == static_cast<uint16_t>(call_guest(rdram, ctx, s6::round_u16_scaled, uint32_t{n}));
    }
    bool at(uint32_t id, uint16_t n) const { return plays(id) && at_frame(n); }
    // The part of a pair that names one side: the first when the own mirror bits are 3.
    uint32_t side_part(uint32_t mirrored_part, uint32_t plain_part) const { return mirrored(rdram, own) ? mirrored_part : plain_part; }
    uint32_t entry_of(uint8_t action) const {
        return static_cast<uint32_t>(call_guest(rdram, ctx, s156::find_paired_action_entry, uint32_t{action}));
    }

    void task_action(uint32_t code) const { call_guest(rdram, ctx, s11::start_actor_task_action, task, objects, code); }
    void impact_sound(uint32_t strength) const { call_guest(rdram, ctx, s156::play_impact_sound_and_rumble, task, objects, strength); }
    void hold_counter() const { call_guest(rdram, ctx, s156::step_impact_hold_counter, task, objects); }
    // In this struct, the calls that pass more than four arguments open a guest frame first.
    void part_impact(uint32_t part) const {
        GuestFrame frame(ctx, 0x18);
        call_guest(rdram, ctx, s156::impact_at_part, task, objects, model, own, part);
    }
    void part_impact_with_sound(uint32_t part, uint32_t sound) const {
        GuestFrame frame(ctx, 0x18);
        call_guest(rdram, ctx, s156::impact_at_part_with_sound, task, objects, model, own, part, sound);
    }
    void burst() const { call_guest(rdram, ctx, LOOKUP_FUNC(s156::spawn_status_burst_task_address), task, objects); }
    // The effect at the point the actor keeps in its record's +0x314 vector.
    void effect_at_actor_point(uint32_t kind) const {
        GuestFrame frame(ctx, 0x18);
        call_guest(rdram, ctx, LOOKUP_FUNC(s156::spawn_combatant_effect_address), task, load_u32(rdram, other + rec::limb_position),
                   load_u32(rdram, other + rec::limb_position + 4), load_u32(rdram, other + rec::limb_position + 8), kind);
    }

    // The actor's impact on the target at the entry's impact frame.
    void impact(uint8_t a) const {
        // The action is the actor's, but plays() tests the target's own motion. Where that test
        // fails nothing happens, and the impact frame is still used up.
        switch (a) {
        case 45:
            if (plays(0x019001CB)) {
                part_impact(side_part(7, 10));
                hold_counter();
            }
            return;
        case 48:
        case 49:
            part_impact_with_sound(27, part_impact_sound_kick);
            return task_action(2);
        case 55:
            if (plays(0x019001D6)) {
                part_impact_with_sound(32, part_impact_sound_heavy);
                hold_counter();
            }
            return;
        case 56:
            if (plays(0x0190014E)) {
                part_impact(side_part(17, 14));
                hold_counter();
            }
            return;
        case 61:
            if (plays(0x01900115)) {
                part_impact(6);
                hold_counter();
            }
            return;
        case 77: {
            // This case looks at the actor's motion instead of the target's. Either of two motions
            // lands the impact, but only 0x0190008D also steps the hold counter.
            const uint32_t theirs = load_u32(rdram, model_of(rdram, opponent) + model_motion);
            if (theirs != 0x0190008D && theirs != 0x0190008E) return;
            store_u8(rdram, own + rec::impact_marker, 1);
            effect_at_actor_point(2);
            play_mapped_sound(rdram, ctx, opponent, 948);
            rumble(rdram, ctx, task, 10, 6);
            if (theirs == 0x0190008D) hold_counter();
            return;
        }
        case 79:
            store_u8(rdram, own + rec::impact_marker, 1);
            effect_at_actor_point(3);
            play_mapped_sound(rdram, ctx, opponent, 952);
            rumble(rdram, ctx, task, 10, 7);
            return task_action(2);
        // Any action not listed above, 43 for example, gets the burst, sound and rumble whatever
        // motion the target plays.
        default:
            store_u8(rdram, own + rec::impact_marker, 1);
            burst();
            impact_sound(1);
            rumble(rdram, ctx, task, 30, 5);
            return task_action(2);
        }
    }

    // The target's own contact events away from the impact frame; the first that matches fires.
    void contact_events(uint8_t a) const {
        // For action 79, frame 36 counts in any motion; the other test needs its particular
        // motion.
        if (at(0x01900091, 34) || (a == 79 && at_frame(36))) {
            store_u8(rdram, own + rec::hit_level, 1);
            burst();
            impact_sound(0);
            rumble(rdram, ctx, task, 20, 3);
            return task_action(5);
        }
        // Sound 0 is a marker for the call without a sound argument, not a sound number.
        const auto part_then_action_5 = [this](uint32_t part, uint32_t sound) {
            if (sound == 0) part_impact(part);
            else part_impact_with_sound(part, sound);
            task_action(5);
        };
        if (at(0x01900116, 25)) return part_then_action_5(6, 0);
        if (at(0x019001CC, 20)) return part_then_action_5(side_part(7, 10), 0);
        if (at(0x0190014F, 15)) return part_then_action_5(side_part(17, 14), 0);
        if (at(0x019001D7, 22)) return part_then_action_5(32, part_impact_sound_heavy);
        // Motion 0x019001D7 has two events: the part impact at frame 22 above, and this plain
        // sound at frame 36.
        if (at(0x019001D1, 140) || at(0x019001D7, 36) || at(0x019001CF, 132)) return impact_sound(0);
        if (at(0x019001CA, 41) || at(0x0190014D, 50)) impact_sound(1);
    }

    void target_frame() const {
        // The start of the action and the exchange of roles both set this state to 2, so no impact
        // or contact event fires before it has returned to 0.
        if (load_u16(rdram, model + model_sequence_state) != 0) return;
        const uint8_t a = load_u8(rdram, other + rec::action);
        const uint32_t e = entry_of(a);
        // An action without an entry has no impact frame; the contact events still fire.
        if (!missing(e) && frame_now() == load_u16(rdram, e + 0x04)) return impact(a);
        contact_events(a);
    }

    void actor_frame() const {
        const uint8_t c = load_u8(rdram, own + rec::action);
        // The five excluded actions do not use the entry's event code. All but 45 have their own
        // case in the switch below, which runs whatever the sequence state is.
        if (load_u16(rdram, model + model_sequence_state) == 0 && c != 45 && c != 56 && c != 61 && c != 77 && c != 79) {
            const uint32_t e = entry_of(c);
            if (!missing(e) && frame_now() == load_u16(rdram, e + 0x02)) {
                // The event code is bits 3 to 5 of the entry's byte +0x01: 0x10 gives 2 and so
                // task action 1, 0x18 gives 3 and so task action 4. The top two bits of the same
                // byte are the landing mode read by paired_target_end_handler, so changing the
                // byte as a whole affects both.
                switch ((load_u8(rdram, e + 0x01) >> 3) & 7) {
                case 1: task_action(6); break;
                case 2: task_action(1); break;
                case 3: task_action(4); break;
                default: break;
                }
            }
        }
        switch (c) {
        case 77:
            track_part(side_part(17, 14));
            if (at(0x0190008E, 2)) task_action(1);
            break;
        case 56:
            if (at(0x01900149, 38)) task_action(1);
            break;
        case 79: {
            track_part(side_part(8, 11));
            const uint32_t e = entry_of(79);
            // Action 79 takes only the frame from its entry; the task action is fixed at 4 and the
            // event code is ignored.
            if (!missing(e) && frame_now() == load_u16(rdram, e + 0x02)) task_action(4);
            break;
        }
        case 61:
            if (at(0x01900111, 33)) impact_sound(0);
            break;
        default: break;
        }
    }
    // The part's world position into the own +0x314 vector, where the target's effect goes.
    void track_part(uint32_t part) const {
        call_guest(rdram, ctx, s11::get_part_world_position, own + rec::limb_position, objects, model, part);
    }

    void end() const {
        // Undoes the 1 that the handler writes on every frame, including this last one.
        side_byte(rdram, ctx, task, 0);
        store_u8(rdram, own + rec::hold_scaling, 0);
        // Clears the upper four bits, among them the wide hold bit 0x10 and the released bit 0x80.
        store_u8(rdram, own + hold_byte, load_u8(rdram, own + hold_byte) & 0x0F);
        // The target leaves before the turn below, because its end handler applies a separate turn
        // from entry offset +0x08.
        if ((load_u8(rdram, own + rec::status_byte_2) & role_bit) != 0) {
            return install(rdram, ctx, task, s156::paired_target_end_handler_address);
        }
        const uint32_t e = entry_of(load_u8(rdram, own + rec::action));
        int32_t turn = missing(e) ? 0 : load_s16(rdram, e + 0x06);
        if (mirrored(rdram, own)) turn = -turn;
        const uint32_t kind = part_kind(rdram, objects, 0);
        // Yaw is kept to 13 bits, so a negative sum wraps: 100 with a turn of -200 gives -100,
        // stored as 8092.
        if (!missing(kind)) store_u16(rdram, kind + kind_yaw, static_cast<uint16_t>((load_u16(rdram, kind + kind_yaw) + turn) & 0x1FFF));
        // The bounds get the signed turn, not the wrapped yaw, and this call is made even when the
        // kind record is missing.
        call_guest(rdram, ctx, LOOKUP_FUNC(s20::rotate_combatant_bounds_address), task, static_cast<uint32_t>(turn));
        // Flipped only after the turn has taken its sign from the old mirror bits; 2 becomes 3 and
        // 3 becomes 2.
        if (load_u8(rdram, own + rec::action) == 54) set_mirror_bits(rdram, own, mirror_bits(rdram, own) ^ 1u);
        install(rdram, ctx, task, s156::end_combatant_strike_handler_address);
    }
};

}  // namespace

// paired_impact_handler(task, part array): one frame of the impact phase of either role.
ZEPHR_FUNC void func_80368374_80BF94(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t task = arg_u32(ctx, 0), objects = arg_u32(ctx, 1);
    const uint32_t own = record_of(rdram, task);
    const Handler h{rdram, ctx, task, objects, own, other_record(own), opponent_of(rdram, task), model_of(rdram, task)};
    GuestFrame frame(ctx, 0x20);
    side_byte(rdram, ctx, task, 1);
    // Events run before the animation step, so they see the frame on which the previous step left
    // the model.
    if ((load_u8(rdram, own + rec::status_byte_2) & role_bit) != 0) h.target_frame();
    else h.actor_frame();
    // A zero result means the sequence is still running. Each task tests its own, so the two roles
    // can end on different frames.
    if (call_guest(rdram, ctx, LOOKUP_FUNC(s14::step_combatant_animation_sequence_address), task, objects, 0u) == 0) return;
    h.end();
}

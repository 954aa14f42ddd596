// What the strike handlers do to the striking combatant's body parts and to
// the strike's timing: the striking-part flag on the limb's parts, the strike
// window's first frame, the end of a strike's part state, the follow-through
// descriptor, the strike's progress through its window and the miss sound.
#include "combat_moves.h"
#include "strike_entry.h"

using namespace velquora::section156;

namespace {

namespace s156 = velquora::section_156;

// Keeps the part flags, record fields and model descriptor that the strike handlers rely on from
// the window's opening to the follow-through. The window opens on one matching frame and resets
// the contact fields; ending the strike's part state closes it and takes the striking flag off the
// parts. Between the two, progress is worked out from the model's frame and speed against the
// entry's window and is kept in the record as well as returned. The follow-through then points the
// model at the descriptor that suits the struck side's state.
constexpr uint8_t state_grapple = 8, state_chain_a = 9, state_chain_b = 10, state_13 = 13;

void set_part_flag(uint8_t* rdram, uint32_t objects, uint32_t part) {
    // A part without a kind is skipped, and the OR leaves its other flag bits as they were.
    const uint32_t kind = part_kind(rdram, objects, part);
    if (!missing(kind)) store_u16(rdram, kind + kind_part_flags, load_u16(rdram, kind + kind_part_flags) | striking_part);
}

// Whether the model plays the first motion of a descriptor (none for a missing one).
bool plays_first_motion_of(const uint8_t* rdram, uint32_t motion, uint32_t descriptor) {
    return !missing(descriptor) && load_u32(rdram, descriptor) == motion;
}

float progress_of(uint8_t* rdram, zephr_context* ctx, uint32_t task) {
    const uint32_t record = record_of(rdram, task);
    const uint32_t entry = combatant_strike_entry(rdram, ctx, record);
    // Cleared before the entry is checked, so a missing entry leaves 0.0 in the record as well as
    // in the result.
    store_f32(rdram, record + rec::strike_progress, 0.0f);
    if (missing(entry)) return 0.0f;
    const uint32_t model = model_of(rdram, task);
    const uint32_t m = load_u32(rdram, model + model_motion);
    const uint16_t f = load_u16(rdram, model + model_frame);
    const float v = load_f32(rdram, model + model_speed);
    float progress = 0.0f;
    if (plays_first_motion_of(rdram, m, load_u32(rdram, entry + strike_entry::strike))) {
        const uint16_t start = load_u16(rdram, entry + strike_entry::window_start);
        const uint16_t end = load_u16(rdram, entry + strike_entry::window_end);
        // The window is stored in frames at speed 1.0, so both ends are scaled by the model's
        // speed before they are compared with its frame.
        const uint16_t s = scaled_frame_f(rdram, ctx, v, static_cast<float>(start));
        if (static_cast<int32_t>(s) - 1 > static_cast<int32_t>(f)) {
            progress = 0.0f;
        } else if (f >= scaled_frame_f(rdram, ctx, v, static_cast<float>(end))) {
            progress = 1.0f;
        } else if (start >= end) {
            // An empty or reversed window would give a span of zero or less, so the division below
            // is avoided with a fixed middle value.
            progress = 0.5f;
        } else {
            const float from = static_cast<float>(start) * v;
            const float span = static_cast<float>(static_cast<double>(static_cast<float>(end - start) * v) * 1.0);
            // With start 10, end 20 and speed 2.0, from is 20 and span is 20, so frame 26 gives
            // 0.3.
            progress = static_cast<float>((static_cast<double>(f) - static_cast<double>(from) * 1.0) / static_cast<double>(span));
        }
    } else if (plays_first_motion_of(rdram, m, load_u32(rdram, entry + strike_entry::recovery)) && f < 2) {
        // Progress fades over the first recovery frames: frame 0 gives about 0.67 and frame 1
        // about 0.33; from frame 2 it stays 0.0.
        progress = static_cast<float>(1.0 - (static_cast<double>(f) + 1.0) / 3.0);
    }
    store_f32(rdram, record + rec::strike_progress, progress);
    return progress;
}

}  // namespace

// strike_landed_hook(task): nothing.
ZEPHR_FUNC void func_8035FEC0_803AE0(uint8_t*, zephr_context*) {}

// play_strike_miss_sound(task, record)
ZEPHR_FUNC void func_80360020_803C40(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t task = arg_u32(ctx, 0), record = arg_u32(ctx, 1);
    const uint16_t type = object_type(rdram, task);
    const uint8_t action = load_u8(rdram, record + rec::action);
    uint32_t id;
    // The object type is tested before the action, so these three types get 553 even for actions
    // 84 and 85.
    if (type == 244 || type == 245 || type == 246) id = 553;
    else if (action < 14 || action == 84 || action == 85) id = 954;
    else id = 950;
    GuestFrame frame(ctx, 0x18);
    play_sound(rdram, ctx, id);
}

// mask_model_part_flags(task, part array): the striking flag off on parts 0 .. count - 1.
ZEPHR_FUNC void func_803602D4_803EF4(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t task = arg_u32(ctx, 0), objects = arg_u32(ctx, 1);
    const uint32_t model = model_of(rdram, task);
    // A missing model counts as zero parts, so the loop does not run.
    const uint16_t count = missing(model) ? 0 : load_u16(rdram, model + model_part_count);
    for (uint32_t i = 0; i < count; ++i) {
        const uint32_t kind = part_kind(rdram, objects, i);
        if (!missing(kind)) store_u16(rdram, kind + kind_part_flags, load_u16(rdram, kind + kind_part_flags) & ~striking_part);
    }
}

// mark_strike_limb_parts(part array, record, slot)
ZEPHR_FUNC void func_803605E4_804204(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t objects = arg_u32(ctx, 0), record = arg_u32(ctx, 1);
    uint32_t slot = arg_u32(ctx, 2) & 0xFF;
    // Mirroring swaps slots 0 with 1 and 2 with 3, so a mirrored slot 2 marks parts 17 and 18;
    // slots from 4 up are unaffected.
    if (mirrored(rdram, record) && slot <= 3) slot ^= 1;
    const uint8_t action = load_u8(rdram, record + rec::action);
    const bool long_reach = action == 6 || action == 7;
    // Short rows are filled up with zeros, which the loop skips, so part 0 cannot be marked from
    // this table. Slots of 7 and above share the last row.
    static constexpr uint8_t parts[8][4] = {{8, 9}, {11, 12}, {14, 15}, {17, 18}, {22, 23, 24}, {1, 2, 3}, {17, 18, 14, 15}, {6}};
    for (uint8_t part : parts[slot < 7 ? slot : 7])
        if (part != 0) set_part_flag(rdram, objects, part);
    // The slot is tested after the mirror swap, so a mirrored strike with slot 0 adds part 10
    // instead of 7.
    if (long_reach && slot == 0) set_part_flag(rdram, objects, 7);
    if (long_reach && slot == 1) set_part_flag(rdram, objects, 10);
}

// get_strike_progress(task): 0.0 before the window, 1.0 from its end, linear between.
ZEPHR_FUNC void func_8036153C_80515C(uint8_t* rdram, zephr_context* ctx) {
    GuestFrame frame(ctx, 0x18);
    return_f32(ctx, progress_of(rdram, ctx, arg_u32(ctx, 0)));
}

// get_combatant_strike_progress(task): the grapple's contact window for state 8.
ZEPHR_FUNC void func_803618B0_8054D0(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t task = arg_u32(ctx, 0);
    GuestFrame frame(ctx, 0x18);
    // This state returns before progress_of, so strike_progress is not rewritten here.
    if (load_u8(rdram, record_of(rdram, task) + rec::state_class) == state_grapple) {
        call_guest(rdram, ctx, LOOKUP_FUNC(s156::update_grapple_contact_window_address), task);
        return;
    }
    return_f32(ctx, progress_of(rdram, ctx, task));
}

// open_strike_window(task, part array, entry, own record, opponent record)
ZEPHR_FUNC void func_80361910_805530(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t task = arg_u32(ctx, 0), objects = arg_u32(ctx, 1), entry = arg_u32(ctx, 2), own = arg_u32(ctx, 3);
    // The fifth argument comes from the guest stack, where open_window stores it at offset 0x10
    // before the call.
    const uint32_t opponent = arg_word(rdram, ctx, 4);
    const uint32_t model = model_of(rdram, task);
    if (missing(entry) || load_u16(rdram, model + model_sequence_state) != 0 ||
        load_u32(rdram, model + model_sequence) != load_u32(rdram, entry + strike_entry::strike))
        return;
    GuestFrame frame(ctx, 0x18);
    const float start = static_cast<float>(load_u16(rdram, entry + strike_entry::window_start));
    // The test is for equality, so the window opens only on the frame that matches its scaled
    // start, and callers must try on each frame of the strike.
    if (scaled_frame_f(rdram, ctx, load_f32(rdram, model + model_speed), start) != load_u16(rdram, model + model_frame)) return;
    store_u8(rdram, own + rec::window_open, 1);
    store_u8(rdram, own + rec::contact_state, 0);
    // Clearing this mark lets the next contact be answered; the handlers set it to 1 when they
    // turn a contact into a hit.
    store_u8(rdram, own + rec::contact_handled, 0);
    store_u8(rdram, own + rec::end_flag, 0);
    store_f32(rdram, own + rec::strike_progress, 0.0f);
    // An opponent that is down or has no health left keeps its hit level.
    if (status_field(rdram, opponent, bits::down_shift, bits::down_mask) == 0 && load_s16(rdram, opponent + rec::health) > 0)
        store_u8(rdram, opponent + rec::hit_level, 0);
    call_guest(rdram, ctx, s11::set_type_action_part_models, task, objects, 1u);
    const uint8_t state = load_u8(rdram, own + rec::state_class);
    uint32_t k = 0;
    if (state == state_chain_a || state == state_chain_b) {
        // With a chain length of 3, a count of 2 picks 1 and a count of 3 picks 4.
        k = load_u8(rdram, own + rec::chain_count) < load_u8(rdram, own + rec::chain_length) ? 1 : 4;
    } else if (load_u16(rdram, own + rec::gauge_copy) >= 100) {
        const int32_t strength = load_s16(rdram, own + rec::strength);
        const uint16_t input = load_u16(rdram, own + rec::strength_input);
        // Equality gives 4, and an input of at least the ratio times the strength gives 1. For
        // strength 80 and a ratio of 0.5, inputs of 80, 40 and 39 give 4, 1 and 0, and 0 starts no
        // action.
        if (strength == input) k = 4;
        else if (static_cast<double>(input) >= load_f64(rdram, module_data(g::strike_gauge_ratio)) * static_cast<double>(strength)) k = 1;
    }
    if (k != 0) call_guest(rdram, ctx, s11::start_actor_task_action, task, objects, k);
}

// end_strike_parts(task, part array, record)
ZEPHR_FUNC void func_80361B50_805770(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t task = arg_u32(ctx, 0), objects = arg_u32(ctx, 1), record = arg_u32(ctx, 2);
    store_u8(rdram, record + rec::window_open, 0);
    // The motion rate goes back to 1.0 together with the closing of the window, so a changed rate
    // does not outlast the strike.
    store_f32(rdram, record + rec::motion_rate, 1.0f);
    GuestFrame frame(ctx, 0x18);
    call_guest(rdram, ctx, s156::mask_model_part_flags, task, objects);
}

// start_strike_follow_through(record of the struck side, model, entry)
ZEPHR_FUNC void func_80361B7C_80579C(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t record = arg_u32(ctx, 0), model = arg_u32(ctx, 1), entry = arg_u32(ctx, 2);
    store_u16(rdram, model + model_sequence_state, 2);
    // This is the same test as opponent_counters, so the descriptor chosen here agrees with the
    // contact feedback that hit_opponent picks.
    const bool countered = load_u8(rdram, record + rec::state_class) == state_13 && load_u8(rdram, record + rec::target_flag) != 0;
    // Neither value is 2, so follow_through_frame does not look for a contact again. The value is
    // also masked with the entry's flip_mask at the end, so a mask of 4 flips the mirror bit only
    // after a countered strike.
    store_u8(rdram, model + model_ending_mode, countered ? 4 : 1);
    // Without an entry the model keeps its old descriptor, though its sequence state and ending
    // mode have already changed.
    if (!missing(entry))
        store_u32(rdram, model + model_sequence, load_u32(rdram, entry + (countered ? strike_entry::counter_follow_through : strike_entry::follow_through)));
}

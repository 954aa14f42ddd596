// The hit reaction of object type 285, the knock-down sequence any combatant
// can be taken through, and the body part a type-87 combatant loses to a
// strong hit, flying off along the strike and falling.
#include "hit_reactions.h"
#include "effect_particles.h"

using namespace velquora::section156;
using namespace velquora::section156::effects;

namespace {

namespace s14 = velquora::section_14;
namespace s156 = velquora::section_156;

// These are module addresses of animation sequences and go through module_data before they are
// stored in a model.
constexpr uint32_t type285_front = 0x80386878, type285_back = 0x80386888, type285_posture = 0x803868A8;
constexpr uint32_t knockdown_posture = 0x803868C8, knockdown_plain = 0x803868D8;
// These values are compared with the model's current motion to find the moments of the knock-down
// that need an action or a sound.
constexpr uint32_t knockdown_motion_start = 0x0191009F, knockdown_motion_land = 0x019100A5;
constexpr uint32_t land_sound = 610;

// The falling part: its task descriptor, object descriptor and parameter block, and constants.
constexpr uint32_t falling_part_task = 0x803868E8, falling_part_object = 0x803868FC;
constexpr uint32_t falling_part_params = 0x8038CC20, falling_part_word = 0x8038AA10;
// Both addresses hold f64 values, so they must be read with load_f64.
constexpr uint32_t top_vertical_speed = 0x8038AA08, gravity = 0x8038AA18;
constexpr uint16_t lost_part = 19;
// Layout of the falling part's task: the start point takes 0x2C to 0x37, the velocity 0x48 to
// 0x53, and the frame count is a single byte at 0x54.
constexpr uint32_t fall_start = 0x2C, fall_38 = 0x38, fall_resource = 0x3A, fall_bank = 0x40, fall_44 = 0x44;
constexpr uint32_t fall_velocity = 0x48, fall_frames = 0x54;
constexpr uint32_t second_kind_record = 0x30;
// The frame count is a u8 and is tested with greater-than, so this limit must stay below 255; at
// 255 the test could not succeed.
constexpr uint8_t longest_fall = 150;

bool posture_two(const uint8_t* rdram, uint32_t record) {
    return posture_bits(rdram, record) != 0 && load_u8(rdram, record + rec::mode_byte) == 2;
}
// The sequence state is set to 3 here, and the knock-down step looks for its cues only once that
// state is 0, so no cue can fire on a sequence that has only just been set.
void start_sequence(uint8_t* rdram, uint32_t model, uint32_t descriptor) {
    store_u32(rdram, model + model_sequence, module_data(descriptor));
    store_u16(rdram, model + model_blend, 5);
    store_u16(rdram, model + model_sequence_state, 3);
}
// A result of 0 means the sequence is still running; the step functions below finish their
// reaction on any other value.
int32_t step_sequence(uint8_t* rdram, zephr_context* ctx, uint32_t task, uint32_t objects) {
    return call_guest(rdram, ctx, LOOKUP_FUNC(s14::step_combatant_animation_sequence_address), task, objects, 0u);
}
void stop_rumble(uint8_t* rdram, zephr_context* ctx, uint32_t task) {
    call_guest(rdram, ctx, LOOKUP_FUNC(s20::stop_task_rumble_address), task);
}

}  // namespace

// start_type285_hit_reaction(task, part array, direction)
ZEPHR_FUNC void func_80366D28_80A948(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t task = arg_u32(ctx, 0), objects = arg_u32(ctx, 1);
    const auto direction = static_cast<uint8_t>(arg_u32(ctx, 2));
    const uint32_t own = record_of(rdram, task), other = other_record(own), model = model_of(rdram, task);
    GuestFrame frame(ctx, 0x18);
    side_byte(rdram, ctx, task, 1);
    set_in_action(rdram, own, true);
    // The mask keeps the low five bits and clears the upper three: 0xE5 becomes 0x05.
    store_u8(rdram, own + rec::status_byte_2, load_u8(rdram, own + rec::status_byte_2) & 0x1F);
    store_u8(rdram, own + rec::hit_direction, direction);
    // The hit also touches the other combatant: its window is closed and its motion rate goes back
    // to normal speed.
    store_u8(rdram, other + rec::window_open, 0);
    store_f32(rdram, other + rec::motion_rate, 1.0f);
    // Health is read as signed, so a value driven below zero counts as well. This must precede the
    // test of the down bits, which then sends a beaten combatant into the knock-down instead of
    // the ordinary reaction.
    if (load_s16(rdram, own + rec::health) <= 0) set_down(rdram, own, 1);
    call_guest(rdram, ctx, s6::reset_model_part_values, objects, model);
    if (down_bits(rdram, own) != 0) {
        call_guest(rdram, ctx, s156::start_combatant_knockdown, task, objects);
        return;
    }
    // Posture two overrides the direction. Otherwise quadrants 0 and 1 use the front sequence and
    // 2 and 3 the back one.
    start_sequence(rdram, model, posture_two(rdram, own) ? type285_posture : (direction <= 1 ? type285_front : type285_back));
    call_guest(rdram, ctx, s11::start_actor_task_action, task, objects, 2u);
    install(rdram, ctx, task, s156::step_type285_hit_reaction_address);
}

// step_type285_hit_reaction(task, part array)
ZEPHR_FUNC void func_80366EC0_80AAE0(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t task = arg_u32(ctx, 0), objects = arg_u32(ctx, 1);
    const uint32_t own = record_of(rdram, task);
    GuestFrame frame(ctx, 0x18);
    store_u8(rdram, own + rec::bounds_notified, 0);
    if (step_sequence(rdram, ctx, task, objects) == 0) return;
    stop_rumble(rdram, ctx, task);
    set_in_action(rdram, own, false);
    // Being down is tested again at the end of the sequence. A combatant that is down goes on into
    // the knock-down, and one still standing is handed to the end of strike handler.
    if (is_down(rdram, own)) {
        set_down(rdram, own, 1);
        call_guest(rdram, ctx, s156::start_combatant_knockdown, task, objects);
    } else {
        install(rdram, ctx, task, s156::end_combatant_strike_handler_address);
    }
}

// start_combatant_knockdown(task, part array)
ZEPHR_FUNC void func_80366F88_80ABA8(uint8_t* rdram, zephr_context* ctx) {
    // This is entered both directly from a hit and from the end of the type 285 reaction, so it
    // resets the part values itself and relies on neither caller for the pose.
    const uint32_t task = arg_u32(ctx, 0), objects = arg_u32(ctx, 1);
    const uint32_t own = record_of(rdram, task), model = model_of(rdram, task);
    GuestFrame frame(ctx, 0x18);
    store_u8(rdram, own + rec::bounds_notified, 0);
    call_guest(rdram, ctx, s6::reset_model_part_values, objects, model);
    start_sequence(rdram, model, posture_two(rdram, own) ? knockdown_posture : knockdown_plain);
    install(rdram, ctx, task, s156::step_combatant_knockdown_address);
}

// step_combatant_knockdown(task, part array)
ZEPHR_FUNC void func_80367050_80AC70(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t task = arg_u32(ctx, 0), objects = arg_u32(ctx, 1);
    const uint32_t own = record_of(rdram, task), model = model_of(rdram, task);
    GuestFrame frame(ctx, 0x20);
    store_u8(rdram, own + rec::bounds_notified, 0);
    if (load_u16(rdram, model + model_sequence_state) == 0) {
        const uint32_t motion = load_u32(rdram, model + model_motion);
        // The frame is compared with 1 passed through round_u16_scaled, not with a plain 1, so the
        // test follows the scaling of the frame counter. It ties each cue to one frame of its
        // motion rather than to the whole motion.
        const bool first_frame = load_u16(rdram, model + model_frame) == call_guest(rdram, ctx, s6::round_u16_scaled, 1u);
        if (first_frame && motion == knockdown_motion_start) {
            call_guest(rdram, ctx, s11::start_actor_task_action, task, objects, 2u);
        } else if (first_frame && motion == knockdown_motion_land) {
            call_guest(rdram, ctx, LOOKUP_FUNC(s20::play_sound_at_task_address), task, land_sound, 1.0f);
            call_guest(rdram, ctx, s11::start_actor_task_action, task, objects, 5u);
            // The hit level is set before the burst task is spawned, so the burst is created with
            // the record already at level 3.
            store_u8(rdram, own + rec::hit_level, 3);
            call_guest(rdram, ctx, LOOKUP_FUNC(s156::spawn_status_burst_task_address), task, objects);
        }
    }
    // The cues above look at the frame as it stands before this call advances the sequence. Moving
    // the step ahead of them would make them test a different frame.
    if (step_sequence(rdram, ctx, task, objects) == 0) return;
    stop_rumble(rdram, ctx, task);
    set_in_action(rdram, own, false);
    // The combatant is marked down and no longer in action before control passes to the return to
    // neutral handler, which therefore starts from the finished knock-down state.
    set_down(rdram, own, 1);
    install(rdram, ctx, task, section20_handler(s20::combatant_return_to_neutral_address));
}

// detach_falling_part(task, part array): a task for the lost part 19, along the last strike.
ZEPHR_FUNC void func_80367518_80B138(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t task = arg_u32(ctx, 0), objects = arg_u32(ctx, 1);
    const uint32_t t = create_effect_task(rdram, ctx, task, falling_part_task);
    // If no task could be created the part simply does not fly; nothing has been changed at this
    // point.
    if (missing(t)) return;
    GuestFrame frame(ctx, 0x18);
    store_point(rdram, t + fall_start, part_position(rdram, ctx, objects, task, lost_part));
    const uint32_t kind = part_kind(rdram, objects, lost_part);
    // The part's resource fields are copied into the new task now, so the fall does not depend on
    // the combatant's own part record later. With no record the four fields keep what the task was
    // created with.
    if (!missing(kind)) {
        store_u16(rdram, t + fall_38, load_u16(rdram, kind + 0x00));
        store_u16(rdram, t + fall_resource, load_u16(rdram, kind + 0x2C));
        store_u32(rdram, t + fall_bank, load_u32(rdram, kind + 0x28));
        store_u32(rdram, t + fall_44, load_u32(rdram, kind + 0x24));
    }
    // This is the vector the latest knock-back start stored, from marker start to target. It is
    // used unscaled as a distance per step.
    const Point v = load_point(rdram, g::game_state + strike_vector);
    const double top = load_f64(rdram, module_data(top_vertical_speed));
    store_f32(rdram, t + fall_velocity, v.x);
    // Only the upward speed is limited. A vertical part above the limit is lowered to it, while x
    // and z keep their full size, so a steep strike throws the part flatter. The comparison is
    // made in double because the limit is an f64.
    store_f32(rdram, t + fall_velocity + 4, static_cast<double>(v.y) > top ? static_cast<float>(top) : v.y);
    store_f32(rdram, t + fall_velocity + 8, v.z);
}

// start_falling_part(task): the part's object from the parameter block.
ZEPHR_FUNC void func_803675F8_80B218(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t task = arg_u32(ctx, 0);
    // The parameter block is one fixed place in the module, shared by all falling parts, so it
    // must be filled completely before the object is created and holds nothing that lasts for a
    // single part.
    const uint32_t params = module_data(falling_part_params);
    store_point(rdram, params, load_point(rdram, task + fall_start));
    store_u16(rdram, params + 0x0C, 0);
    store_u16(rdram, params + 0x0E, 0);
    store_u16(rdram, params + 0x10, 0);
    store_u32(rdram, params + 0x14, 21);
    store_u16(rdram, params + 0x18, load_u16(rdram, task + fall_38));
    store_u32(rdram, params + 0x1C, load_u32(rdram, task + fall_bank));
    store_u16(rdram, params + 0x20, load_u16(rdram, task + fall_resource));
    const uint32_t word = load_u32(rdram, module_data(falling_part_word));
    // The same word goes into three consecutive fields, 0x30, 0x34 and 0x38.
    for (uint32_t i = 0; i < 3; ++i) store_u32(rdram, params + 0x30 + 4 * i, word);
    GuestFrame frame(ctx, 0x18);
    const auto object = static_cast<uint32_t>(call_guest(rdram, ctx, s6::create_object, task, module_data(falling_part_object)));
    // Without an object there is nothing to show, so the task goes directly to its end handler and
    // never enters the fall.
    if (missing(object)) return install(rdram, ctx, task, s156::end_falling_part_address);
    // The count has to be zero before the step handler runs, since that handler only adds to it.
    store_u8(rdram, task + fall_frames, 0);
    install(rdram, ctx, task, s156::step_falling_part_address);
}

// step_falling_part(task, part array)
ZEPHR_FUNC void func_803676B8_80B2D8(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t task = arg_u32(ctx, 0), objects = arg_u32(ctx, 1);
    // The speed is lowered first and the new value moves the part in the same step. With a speed
    // of 5 and a gravity of 0.5, the first step rises by 4.5. The subtraction is done in double
    // and then narrowed to float.
    const auto vy = static_cast<float>(static_cast<double>(load_f32(rdram, task + fall_velocity + 4)) -
                                       load_f64(rdram, module_data(gravity)));
    store_f32(rdram, task + fall_velocity + 4, vy);
    const uint32_t object = load_u32(rdram, objects);
    const uint32_t r = missing(object) ? 0 : load_u32(rdram, object + second_kind_record);
    GuestFrame frame(ctx, 0x18);
    // Without the part's object the fall is only counted out.
    if (!missing(r)) {
        store_f32(rdram, r + kind_x, load_f32(rdram, r + kind_x) + load_f32(rdram, task + fall_velocity));
        store_f32(rdram, r + kind_z, load_f32(rdram, r + kind_z) + load_f32(rdram, task + fall_velocity + 8));
        store_f32(rdram, r + kind_y, load_f32(rdram, r + kind_y) + vy);
        // The part tumbles by a fixed amount on two angles each step, and the u16 sums may wrap
        // freely. At 8192 units a turn, the yaw step of 112 makes a full turn in about 73 steps.
        store_u16(rdram, r + 0x10, static_cast<uint16_t>(load_u16(rdram, r + 0x10) + 80));
        store_u16(rdram, r + kind_yaw, static_cast<uint16_t>(load_u16(rdram, r + kind_yaw) + 112));
        // The ground is the present height of the combatant that lost the part, not a height
        // looked up in the scene, so it moves if the combatant does. It is 0 when the parent has
        // no kind record.
        const uint32_t ground_kind = first_kind_record(rdram, load_u32(rdram, task + task_parent));
        const float ground = missing(ground_kind) ? 0.0f : load_f32(rdram, ground_kind + kind_y);
        if (load_f32(rdram, r + kind_y) <= ground) return install(rdram, ctx, task, s156::end_falling_part_address);
    }
    const auto frames = static_cast<uint8_t>(load_u8(rdram, task + fall_frames) + 1);
    store_u8(rdram, task + fall_frames, frames);
    // This ends a part that never reaches the ground: the 150th step still continues and the 151st
    // ends it.
    if (frames > longest_fall) install(rdram, ctx, task, s156::end_falling_part_address);
}

// end_falling_part(task)
ZEPHR_FUNC void func_80367788_80B3A8(uint8_t* rdram, zephr_context* ctx) {
    // Landing, running out of time and a failed object creation all finish here, so the task is
    // destroyed in one place, on a later run of its handler.
    const uint32_t task = arg_u32(ctx, 0);
    GuestFrame frame(ctx, 0x18);
    call_guest(rdram, ctx, s6::destroy_task, task);
}

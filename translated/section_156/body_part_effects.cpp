// Effect tasks placed at numbered parts of a combatant's model: the move
// effect by move kind, the part-28 burst, the glow between parts 9 and 12
// that follows the combatant while its strike phase lasts, and the middle
// state of the body effect.
#include "effect_particles.h"

using namespace velquora::section156;
using namespace velquora::section156::effects;

namespace {

namespace s14 = velquora::section_14;

constexpr uint32_t move_descriptor = 0x80387BC4, part28_descriptor = 0x80387C14;
// Both are states defined in this section: 0x8037296C is func_8037296C below, and 0x80372198 is
// func_80372198 in bursts.cpp, which carries on with the same task.
constexpr uint32_t body_glow_follow = 0x8037296C, body_effect_third = 0x80372198;

constexpr uint32_t move_kind = 0x78, move_vector = 0x7C;
constexpr uint32_t part28_bytes = 0x78, part28_heavy = 0x7C, part28_ground = 0x80;
// These bytes are shared with the status burst in bursts.cpp: 0x78 is written there as the
// variant, 0x7A is the count both files step, and 0x7C is the flag that lowers the limit of the
// random sparks.
constexpr uint32_t body_colour = 0x78, body_counter = 0x7A, body_flag = 0x7C;
constexpr uint32_t second_set_bit = 1u << 28;  // status2: the action's mirrored part pair
constexpr uint16_t part_9 = 9, part_12 = 12, part_26 = 26, part_27 = 27, part_28 = 28, part_29 = 29, part_32 = 32;

void collect(uint8_t* rdram, zephr_context* ctx, uint32_t task) {
    GuestFrame frame(ctx, 0x18);
    refill_objects(rdram, ctx, task);
}
// The array must hold the objects of the given task when this runs. Parts at (2, 4, 6) and (4, 8,
// 10) give (3, 6, 8).
Point midpoint_9_12(uint8_t* rdram, zephr_context* ctx, uint32_t task, uint32_t objects) {
    const Point a = part_position(rdram, ctx, objects, task, part_9);
    const Point b = part_position(rdram, ctx, objects, task, part_12);
    return {(a.x + b.x) * 0.5f, (a.y + b.y) * 0.5f, (a.z + b.z) / 2.0f};
}
// The midpoint of the parent's parts 9 and 12, with the object array refilled for the effect afterwards.
Point parent_midpoint(uint8_t* rdram, zephr_context* ctx, uint32_t effect) {
    const uint32_t parent = load_u32(rdram, effect + task_parent);
    collect(rdram, ctx, parent);
    // The midpoint has to be taken between the two refills, because both write the one shared
    // array.
    const Point c = midpoint_9_12(rdram, ctx, parent, g::task_object_array);
    collect(rdram, ctx, effect);
    return c;
}

}  // namespace

// spawn_move_effect(task, object array, move kind)
ZEPHR_FUNC void func_803711E8_814E08(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t task = arg_u32(ctx, 0), objects = arg_u32(ctx, 1);
    const auto k = static_cast<uint8_t>(arg_u32(ctx, 2));
    const uint32_t opponent = opponent_of(rdram, task), own = record_of(rdram, task);
    // Kinds of 5 and above create nothing, so the default branch below is reached by kind 4 alone.
    if (k >= 5) return;
    const bool second_set = (load_u32(rdram, own + rec::status_2) & second_set_bit) != 0;
    Point p{}, q{};
    bool has_q = true;
    switch (k) {
    case 0:
        collect(rdram, ctx, opponent);
        // Kinds 0 and 3 choose opposite parts of the opponent: 26 and 27 without the status bit,
        // 27 and 26 with it.
        p = part_position(rdram, ctx, g::task_object_array, opponent, second_set ? part_27 : part_26);
        has_q = false;
        break;
    case 1:
    case 2:
        p = part_position(rdram, ctx, objects, task, part_12);
        q = part_position(rdram, ctx, objects, task, part_9);
        break;
    case 3: {
        collect(rdram, ctx, opponent);
        p = part_position(rdram, ctx, g::task_object_array, opponent, second_set ? part_26 : part_27);
        const uint32_t kind = first_kind_record(rdram, opponent);
        const int32_t yaw = missing(kind) ? 0 : load_s16(rdram, kind + kind_yaw);
        GuestFrame frame(ctx, 0x18);
        const float c = call_guest_f32(rdram, ctx, s6::cos_13bit, yaw), s = call_guest_f32(rdram, ctx, s6::sin_13bit, yaw);
        // Here q is a flat direction taken from the opponent's yaw and not a place. Yaw 0, also
        // used when the kind record is missing, gives (-1, 0, 0), or (1, 0, 0) with the status bit
        // set.
        q = second_set ? Point{c, 0.0f, s} : Point{-c, 0.0f, -s};
        break;
    }
    default: {
        // The own part is read before the refill, since the caller may have passed the shared
        // array itself. The effect goes halfway between the two parts, while q keeps the
        // opponent's part.
        const Point own_part = part_position(rdram, ctx, objects, task, part_32);
        collect(rdram, ctx, opponent);
        q = part_position(rdram, ctx, g::task_object_array, opponent, part_32);
        p = {(own_part.x + q.x) * 0.5f, (own_part.y + q.y) * 0.5f, (own_part.z + q.z) * 0.5f};
        break;
    }
    }
    // Three of the branches leave the opponent's objects in the shared array, so it is filled for
    // the task again, also when the creation below fails.
    collect(rdram, ctx, task);
    const uint32_t effect = create_effect_task(rdram, ctx, task, move_descriptor);
    if (missing(effect)) return;
    store_point(rdram, effect + effect_position, p);
    store_u8(rdram, effect + move_kind, k);
    // Kind 0 has no second point: nothing reads the vector then.
    if (has_q) store_point(rdram, effect + move_vector, q);
}

// combatant_part_9_12_midpoint(out, task, object array)
ZEPHR_FUNC void func_80372654_816274(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t out = arg_u32(ctx, 0), task = arg_u32(ctx, 1), objects = arg_u32(ctx, 2);
    store_point(rdram, out, midpoint_9_12(rdram, ctx, task, objects));
}

// spawn_part28_effect(task, object array)
ZEPHR_FUNC void func_80372388_815FA8(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t task = arg_u32(ctx, 0), objects = arg_u32(ctx, 1);
    const uint32_t own = record_of(rdram, task);
    {
        // The sound is requested before the effect task, so a failed creation does not silence it.
        GuestFrame frame(ctx, 0x18);
        play_sound(rdram, ctx, 314);
    }
    const bool mirrored = status_field(rdram, own, bits::mirror_shift, bits::mirror_mask) == bits::mirror_mask;
    const Point p = part_position(rdram, ctx, objects, task, mirrored ? part_29 : part_28);
    const uint32_t effect = create_effect_task(rdram, ctx, task, part28_descriptor);
    if (missing(effect)) return;
    store_point(rdram, effect + effect_position, {p.x, p.y - 10.0f, p.z});
    store_u32(rdram, effect + part28_bytes, 0);
    // The division drops the remainder: a maximum of 100 gives 12, so a last damage of 12 sets the
    // flag and 11 does not.
    const int32_t eighth = load_s16(rdram, own + rec::health_max) / 8;
    store_u8(rdram, effect + part28_heavy, load_u16(rdram, own + rec::last_damage) >= eighth ? 1 : 0);
    const uint32_t first_object = load_u32(rdram, objects);
    // The ground height comes from the first object's kind record; if either the object or the
    // record is missing, the height is 0.
    const uint32_t kind = missing(first_object) ? 0 : load_u32(rdram, first_object + object_kind_record);
    store_f32(rdram, effect + part28_ground, missing(kind) ? 0.0f : load_f32(rdram, kind + kind_y));
}

// part28_effect_state(effect)
ZEPHR_FUNC void func_803724C4_8160E4(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t effect = arg_u32(ctx, 0);
    const Point at = load_point(rdram, effect + effect_position);
    const float ground = load_f32(rdram, effect + part28_ground);
    const Rgba glow{0xFF, 0xFF, 0xFF, 0x80}, green{0x00, 0xFF, 0x80, 0x00};
    const Rgba colours[4] = {glow, glow, green, green};
    spawn_effect_direct(rdram, ctx, effect, 44, at.x, at.y, at.z, colours, 1, 10, load_f32(rdram, module_data(0x8038B430)),
                        load_f32(rdram, module_data(0x8038B434)), load_f32(rdram, module_data(0x8038B438)), 0.0f, 5);
    // The second effect uses the stored ground height instead of the effect's own y, with the same
    // x and z.
    spawn_two_colour_effect(rdram, ctx, s14::spawn_colored_effect_constant_colors_address, effect, 46, at.x, ground, at.z,
                            {0xFF, 0xFF, 0xFF, 0xFF}, {0x00, 0xFF, 0x80, 0x20}, 1, 12, load_f32(rdram, module_data(0x8038B43C)), 1);
    GuestFrame frame(ctx, 0x18);
    install(rdram, ctx, effect, wait_for_child_effects);
}

// body_glow_first_state(effect)
ZEPHR_FUNC void func_80372784_8163A4(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t effect = arg_u32(ctx, 0);
    const Point c = parent_midpoint(rdram, ctx, effect);
    store_point(rdram, effect + effect_position, c);
    fire_direct(rdram, ctx, effect, c, {50, {{0xFF, 0x00, 0xFF, 0x00}, {0xFF, 0xFF, 0x00, 0x80}, {0x00, 0xFF, 0xFF, 0x00}, {0xFF, 0x00, 0xFF, 0x80}}, 2, 24, 0x8038B440, 0.0f, 4});
    fire_direct(rdram, ctx, effect, c, {49, {{0xFF, 0x00, 0xFF, 0x40}, {0xFF, 0xFF, 0x00, 0x80}, {0x00, 0xFF, 0xFF, 0xC0}, {0xFF, 0x00, 0xFF, 0x40}}, 1, 24, 0x8038B444, 0.0f, 5});
    GuestFrame frame(ctx, 0x18);
    // Changing the state here is what keeps the two effects from being fired again on the next
    // call.
    install(rdram, ctx, effect, body_glow_follow);
}

// body_glow_follow_state(effect)
ZEPHR_FUNC void func_8037296C_81658C(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t effect = arg_u32(ctx, 0);
    const uint32_t own = record_of(rdram, load_u32(rdram, effect + task_parent));
    store_point(rdram, effect + effect_position, parent_midpoint(rdram, ctx, effect));
    // Posture 0 marks the end of the phase. The bit is not cleared here if the posture changes
    // back, so the end cannot be called off.
    if (status_field(rdram, own, bits::posture_shift, bits::posture_mask) == 0)
        store_u16(rdram, effect + effects_ended, load_u16(rdram, effect + effects_ended) | stop_bit);
    // The wait needs both the stop bit and the full count. With 2 effects spawned, an ended count
    // of 2 without the bit is too small, 1 with the bit still waits, and 2 with the bit goes on to
    // the destruction.
    if (load_u16(rdram, effect + effects_ended) < (load_u16(rdram, effect + effects_spawned) | stop_bit)) return;
    GuestFrame frame(ctx, 0x18);
    install(rdram, ctx, effect, destroy_effect_task);
}

// body_effect_second_state(effect)
ZEPHR_FUNC void func_80372094_815CB4(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t effect = arg_u32(ctx, 0);
    const uint32_t own = load_u32(rdram, effect + effect_record);
    const uint8_t old = load_u8(rdram, effect + body_counter);
    store_u8(rdram, effect + body_counter, static_cast<uint8_t>(old + 1));
    // From a count of 0 the first three calls see 0, 1 and 2 and return; the fourth sees 3 and
    // goes on.
    if (old < 3) return;
    if (load_u8(rdram, own + rec::hit_level) < 3) {
        // A hit level below 3 fires nothing here and sets the flag, which gives the later sparks
        // their limit of 5.
        store_u8(rdram, effect + body_flag, 1);
    } else {
        store_u8(rdram, effect + body_flag, 0);
        const Point p = load_point(rdram, effect + effect_position);
        const bool green = load_u8(rdram, effect + body_colour) != 0;
        const Rgba c1 = green ? Rgba{0x00, 0xE0, 0x00, 0xFF} : Rgba{0xFF, 0x90, 0x00, 0xFF};
        const Rgba c2 = green ? Rgba{0x00, 0xE0, 0x00, 0x00} : Rgba{0xFF, 0x90, 0x00, 0x00};
        fire_uniform_scaled(rdram, ctx, s14::spawn_colored_effect_uniform_scale_address, effect, {p.x, p.y + 1.0f, p.z},
                            {18, c1, c2, 1, 20, 0, 4}, 0.15625f);
    }
    // The next state counts in this same byte and needs it to start from 0.
    store_u8(rdram, effect + body_counter, 0);
    GuestFrame frame(ctx, 0x18);
    install(rdram, ctx, effect, body_effect_third);
}

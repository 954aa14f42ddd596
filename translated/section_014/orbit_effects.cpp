// Orbit column, spin-grow, parent sprite and ripple: animated objects on a
// circle that appear one a frame and jump on at their seventh frame; one
// object turning and growing; one animated object on its parent's origin; and
// rings on the parent's origin whose sizes and colours cycle. The last two
// loop their age until the parent asks them to stop.
#include "effect_steps.h"

using namespace velquora::guest;
using namespace velquora::section14::effect_steps;

namespace {

namespace work = fx::work;
namespace obj = fx::object_record;
namespace ob = fx::orbit;

// The set-up handlers install these through s14_address, so a value must equal the address in the
// name of its update function below, as 0x801D4F88 does for func_801D4F88.
constexpr uint32_t effect_update_orbit_column = 0x801D4F88;
constexpr uint32_t effect_update_spin_grow = 0x801D5208;
constexpr uint32_t effect_update_parent_sprite = 0x801D5380;
constexpr uint32_t effect_update_ripple = 0x801D5664;
constexpr double orbit_radius = 5.0;

float origin(const uint8_t* rdram, uint32_t task, uint32_t axis) { return load_f32(rdram, task + work::position_x + 4 * axis); }
uint32_t object_at(const uint8_t* rdram, uint32_t objects, uint32_t i) { return load_u32(rdram, objects + 4 * i); }
// One draw serves both sine and cosine, which keeps the point on the circle around the task's
// origin. Angles here count 8192 to a full turn. Height is left alone, so callers set position_y
// themselves.
void orbit_place(uint8_t* rdram, zephr_context* ctx, uint32_t task, uint32_t q) {
    const int16_t a = static_cast<int16_t>(rng(rdram, ctx, 8192));
    store_f32(rdram, q + obj::position_x,
              static_cast<float>(static_cast<double>(origin(rdram, task, 0)) + static_cast<double>(sin_13bit(rdram, ctx, a)) * orbit_radius));
    store_f32(rdram, q + obj::position_z,
              static_cast<float>(static_cast<double>(origin(rdram, task, 2)) + static_cast<double>(cos_13bit(rdram, ctx, a)) * orbit_radius));
}
// The blend factor is an eighth per animation frame: frame 4 gives 0.5 and frame 7 gives 0.875.
void colours_by_frame(uint8_t* rdram, zephr_context* ctx, uint32_t task, uint32_t q) {
    lerp_both_colours(rdram, ctx, task, q, static_cast<float>(static_cast<double>(load_u8(rdram, q + obj::animation_frame)) * 0.125));
}
void step_animation(uint8_t* rdram, zephr_context* ctx, uint32_t task, uint32_t i) {
    GuestFrame frame(ctx, 0x18);
    call_guest(rdram, ctx, s11::update_object_animation, task, i);
}
// Sets only bit 0; the other status bits survive.
void mark_animated(uint8_t* rdram, uint32_t q) {
    store_u16(rdram, q + obj::animation_status, static_cast<uint16_t>(load_u16(rdram, q + obj::animation_status) | 1));
}
// The record on the parent's origin, copied as words.
void on_parent(uint8_t* rdram, uint32_t task, uint32_t q) {
    // A missing parent leaves the record where it was last placed instead of moving it to zero.
    const uint32_t parent = parent_of(rdram, task);
    if (missing(parent)) return;
    for (uint32_t k = 0; k < 3; ++k) store_u32(rdram, q + obj::position_x + 4 * k, load_u32(rdram, parent + work::position_x + 4 * k));
}
// Takes the heading from two levels up the task chain, from the halfword at 0x12 of that task's
// record. Without such a record, angle_y keeps its old value.
void grandparent_heading(uint8_t* rdram, uint32_t task, uint32_t q) {
    const uint32_t record = task_record(rdram, parent_of(rdram, parent_of(rdram, task)));
    if (!missing(record)) store_u16(rdram, q + obj::angle_y, load_u16(rdram, record + 0x12));
}
bool frozen(const uint8_t* rdram) { return load_u8(rdram, game_state + ob::freeze_byte) == ob::frozen; }
// The age runs 0 .. L + 1 and wraps; only the parent's stop request ends the effect.
void looping_end(uint8_t* rdram, zephr_context* ctx, uint32_t task, uint32_t objects) {
    // With a lifetime of 10, age 10 still steps to 11, and 11 wraps to 0, so one cycle takes 12
    // updates. The stop request is tested after the new age is stored, whatever point the cycle
    // has reached.
    const uint32_t age = effect_age(rdram, task);
    store_u16(rdram, task + work::age, static_cast<uint16_t>(effect_lifetime(rdram, task) < age ? 0 : age + 1));
    if (stop_requested(rdram, parent_of(rdram, task))) finish_effect(rdram, ctx, task, objects);
}
// Size falls as f rises: f = 0 gives the task's full scale_x, f = 0.25 three quarters of it, and f
// = 1 nothing.
void uniform_scale(uint8_t* rdram, uint32_t task, uint32_t q, double f) {
    store_scales(rdram, q, static_cast<float>((1.0 - f) * static_cast<double>(load_f32(rdram, task + work::scale_x))));
}
// Overwrites the task's object count before set-up. On a false result the callers must leave the
// handler unchanged.
bool one_object(uint8_t* rdram, zephr_context* ctx, uint32_t task) {
    store_u8(rdram, task + work::object_count, 1);
    return set_up_objects(rdram, ctx, task);
}

}  // namespace

// effect_setup_orbit_column(task, objects)
ZEPHR_FUNC void func_801D4D74_586804(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t task = arg_u32(ctx, 0), objects = arg_u32(ctx, 1);
    if (!set_up_objects(rdram, ctx, task)) return;
    for (uint32_t i = 0; i < object_count(rdram, task); ++i) {
        const uint32_t q = effect_record(rdram, objects, i);
        if (missing(q)) continue;
        orbit_place(rdram, ctx, task, q);
        // A draw of 0 gives -0.7, 7 gives 0 and 14 gives 0.7. Added to the index below, this puts
        // object i about i units above the origin, with uneven gaps.
        const double jitter = (static_cast<double>(rng(rdram, ctx, 15)) - 7.0) / 10.0;
        store_f32(rdram, q + obj::position_y,
                  static_cast<float>(static_cast<double>(origin(rdram, task, 1)) + jitter + static_cast<double>(i)));
        mark_animated(rdram, q);
        // Integer division, so the rate grows with the count in steps: 24 objects give 10, 12 give
        // 5, and 2 give 0.
        store_u8(rdram, q + obj::animation_time_scale, static_cast<uint8_t>((object_count(rdram, task) * 10) / 24));
        // Object 0 keeps its visibility; the later ones stay hidden until the update handler
        // reaches their turn.
        if (i > 0) store_u8(rdram, object_at(rdram, objects, i) + velquora::kernel::game_object::visible, 0);
    }
    set_task_handler(rdram, ctx, task, s14_address(effect_update_orbit_column));
}

// effect_update_orbit_column(task, objects)
ZEPHR_FUNC void func_801D4F88_586A18(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t task = arg_u32(ctx, 0), objects = arg_u32(ctx, 1);
    for (uint32_t i = 0; i < object_count(rdram, task); ++i) {
        // Object i waits until the age exceeds i: at age 0 none is handled, at age 1 only object
        // 0. A waiting object's animation does not advance either, which keeps the objects
        // staggered.
        if (i >= effect_age(rdram, task)) continue;
        const uint32_t q = effect_record(rdram, objects, i);
        if (missing(q)) continue;
        store_u8(rdram, object_at(rdram, objects, i) + velquora::kernel::game_object::visible, 1);
        // The tick test narrows the jump to one point within frame 7; testing the frame alone
        // could move the object again on every update spent there. It must run before
        // step_animation, which advances the animation state read here.
        if (load_u8(rdram, q + obj::animation_frame) == 7 && load_u8(rdram, q + obj::animation_ticks) == 1) {
            orbit_place(rdram, ctx, task, q);
            // Raising by the object count keeps the vertical spacing: with 8 objects, one at
            // height 3 moves to 11, above the others' first positions, so the column climbs.
            store_f32(rdram, q + obj::position_y,
                      static_cast<float>(static_cast<double>(object_count(rdram, task)) + static_cast<double>(load_f32(rdram, q + obj::position_y))));
        }
        colours_by_frame(rdram, ctx, task, q);
        step_animation(rdram, ctx, task, i);
    }
    end_test(rdram, ctx, task, objects);
}

// effect_setup_spin_grow(task, objects)
ZEPHR_FUNC void func_801D51C0_586C50(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t task = arg_u32(ctx, 0);
    if (one_object(rdram, ctx, task)) set_task_handler(rdram, ctx, task, s14_address(effect_update_spin_grow));
}

// effect_update_spin_grow(task, objects)
ZEPHR_FUNC void func_801D5208_586C98(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t task = arg_u32(ctx, 0), objects = arg_u32(ctx, 1);
    update_colours_by_age(rdram, ctx, task, objects);
    // The increment is a fixed fraction of the task's scale_x, not of the current size, so growth
    // is linear rather than compounding.
    const double growth = static_cast<double>(load_f32(rdram, task + work::scale_x)) * section_f64(rdram, ob::spin_growth);
    for (uint32_t i = 0; i < object_count(rdram, task); ++i) {
        const uint32_t q = effect_record(rdram, objects, i);
        if (missing(q)) continue;
        // 128 of 8192 units is a full turn in 64 updates. The mask wraps the angle: 8100 + 128 =
        // 8228 becomes 36.
        store_u16(rdram, q + obj::angle_y, static_cast<uint16_t>((load_u16(rdram, q + obj::angle_y) + 128) & 0x1FFF));
        // The record's scale_z holds the running size, so the previous update's result is the base
        // for this one.
        store_scales(rdram, q, static_cast<float>(growth + static_cast<double>(load_f32(rdram, q + obj::scale_z))));
    }
    end_test(rdram, ctx, task, objects);
}

// effect_setup_parent_sprite(task, objects)
ZEPHR_FUNC void func_801D52FC_586D8C(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t task = arg_u32(ctx, 0), objects = arg_u32(ctx, 1);
    if (!one_object(rdram, ctx, task)) return;
    const uint32_t q = effect_record(rdram, objects, 0);
    if (!missing(q)) {
        on_parent(rdram, task, q);
        mark_animated(rdram, q);
    }
    set_task_handler(rdram, ctx, task, s14_address(effect_update_parent_sprite));
}

// effect_update_parent_sprite(task, objects)
ZEPHR_FUNC void func_801D5380_586E10(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t task = arg_u32(ctx, 0), objects = arg_u32(ctx, 1);
    // Returning here also holds back the age and the stop request, so a frozen effect resumes
    // where it was and cannot end meanwhile.
    if (frozen(rdram)) return;
    update_colours_by_age(rdram, ctx, task, objects);
    for (uint32_t i = 0; i < object_count(rdram, task); ++i) {
        const uint32_t q = effect_record(rdram, objects, i);
        if (missing(q)) continue;
        on_parent(rdram, task, q);
        // Runs after the age-based colour pass, so the blend by animation frame is applied last.
        // It uses the frame as it stands before step_animation.
        colours_by_frame(rdram, ctx, task, q);
        step_animation(rdram, ctx, task, i);
    }
    looping_end(rdram, ctx, task, objects);
}

// effect_setup_ripple(task, objects)
ZEPHR_FUNC void func_801D54F8_586F88(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t task = arg_u32(ctx, 0), objects = arg_u32(ctx, 1);
    if (!set_up_objects(rdram, ctx, task)) return;
    for (uint32_t i = 0; i < object_count(rdram, task); ++i) {
        const uint32_t q = effect_record(rdram, objects, i);
        if (missing(q)) continue;
        // Spreads the rings evenly over the cycle: four rings start at 0, 0.25, 0.5 and 0.75,
        // hence at full, three-quarter, half and quarter size.
        const float t = static_cast<float>(i) / static_cast<float>(object_count(rdram, task));
        // 2048 of 8192 units is a quarter turn about x.
        store_u16(rdram, q + obj::angle_x, 2048);
        grandparent_heading(rdram, task, q);
        uniform_scale(rdram, task, q, static_cast<double>(t));
        lerp_both_colours(rdram, ctx, task, q, t);
        on_parent(rdram, task, q);
    }
    set_task_handler(rdram, ctx, task, s14_address(effect_update_ripple));
}

// effect_update_ripple(task, objects)
ZEPHR_FUNC void func_801D5664_5870F4(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t task = arg_u32(ctx, 0), objects = arg_u32(ctx, 1);
    if (frozen(rdram)) return;
    update_colours_by_age(rdram, ctx, task, objects);
    // Cycle progress shared by the rings. With a lifetime of 9, age 0 gives 0.1, age 9 gives 1.0
    // and age 10 gives 1.1. The added 1.0 keeps the divisor above zero when the lifetime is 0.
    const float p = static_cast<float>(static_cast<double>(static_cast<float>(static_cast<double>(effect_age(rdram, task)) + 1.0)) /
                                       (static_cast<double>(effect_lifetime(rdram, task)) + 1.0));
    const uint32_t n = object_count(rdram, task);
    for (uint32_t i = 0; i < n; ++i) {
        const uint32_t q = effect_record(rdram, objects, i);
        if (missing(q)) continue;
        // Rings sit 1 / (n + 1) apart in phase. For n = 3, i = 1 and p = 0.7 this is 0.5 + 0.7 =
        // 1.2.
        const float whole = static_cast<float>((static_cast<double>(i) + 1.0) / (static_cast<double>(n) + 1.0) + static_cast<double>(p));
        // Keeps only the fraction, so 1.2 becomes 0.2 and the ring is drawn at 0.8 of full size.
        // Truncation suffices because the sum is positive. A ring therefore shrinks towards
        // nothing, then jumps back to nearly full size.
        const float f = whole - static_cast<float>(zephr::trunc_to_s32(whole));
        uniform_scale(rdram, task, q, static_cast<double>(f));
        lerp_both_colours(rdram, ctx, task, q, f);
        // Heading and position are copied again on every unfrozen update so that the rings follow
        // a moving, turning owner.
        grandparent_heading(rdram, task, q);
        on_parent(rdram, task, q);
    }
    looping_end(rdram, ctx, task, objects);
}

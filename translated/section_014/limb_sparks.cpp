// Sparks on an actor's limbs: each object sits at a random point of a random
// limb of the host's model (the parent's parent) and, in a 20-frame cycle per
// pair of objects, jumps to a new one. The limb sparks grow as they appear and
// animate; the rising sparks drift upward, slowing with age, and spin. The
// parent holds the cycle still by keeping its halfword +0x3E at 1.
#include "effect_steps.h"

using namespace velquora::guest;
using namespace velquora::section14::effect_steps;

namespace {

namespace work = fx::work;
namespace obj = fx::object_record;
namespace lb = fx::limb;
namespace gobj = velquora::kernel::game_object;

// Two effects share the same placing and timing helpers. Each set-up creates the objects, puts
// every one on a limb, leaves just the first pair visible and installs its own update. The updates
// derive a phase from the task's age and the object's index; at phase 0 an object is shown and
// placed anew. Placing borrows the shared object array for the host's parts, so it has to put the
// effect's own objects back before it writes a position.
constexpr uint32_t random_limb_point = 0x801D3060;
constexpr uint32_t limb_sparks_update = 0x801D337C;
constexpr uint32_t rising_limb_sparks_update = 0x801D36C0;
// Pairs are staggered by one frame, since half the index is added to the age: objects 0 and 1
// restart at age 20, objects 2 and 3 at age 19, objects 4 and 5 at age 18.
constexpr uint32_t cycle = 20, growth_phases = 10;

uint32_t host_of(const uint8_t* rdram, uint32_t task) { return parent_of(rdram, parent_of(rdram, task)); }
void set_visible(uint8_t* rdram, uint32_t objects, uint32_t i, uint8_t v) {
    const uint32_t object = load_u32(rdram, objects + 4 * i);
    if (!missing(object)) store_u8(rdram, object + gobj::visible, v);
}
// The host's objects go into the array for the limb point; then the effect's own come back.
void place_on_limb(uint8_t* rdram, zephr_context* ctx, uint32_t task, uint32_t objects, uint32_t i) {
    const uint32_t host = host_of(rdram, task);
    // Leaves before the array is touched, so the object keeps its old position and the effect's
    // objects stay collected.
    if (missing(host)) return;
    GuestFrame frame(ctx, 0x28);
    const uint32_t point = static_cast<uint32_t>(frame.at(0x18));
    // The order is fixed: the limb point is computed from the host's objects in the array, and
    // effect_record then reads slot i, which must belong to this task again.
    call_guest(rdram, ctx, s6::collect_task_objects, host);
    call_guest(rdram, ctx, s14_function(random_limb_point), point, host, velquora::globals::task_object_array);
    call_guest(rdram, ctx, s6::collect_task_objects, task);
    const uint32_t q = effect_record(rdram, objects, i);
    if (missing(q)) return;
    for (uint32_t k = 0; k < 3; ++k) store_u32(rdram, q + obj::position_x + 4 * k, load_u32(rdram, point + 4 * k));
}
// The age, held at 1 while the parent asks for it.
uint32_t held_age(uint8_t* rdram, uint32_t task) {
    const uint32_t parent = parent_of(rdram, task);
    // The 1 is written back to the task and not just returned, so the age itself stops. The first
    // pair then stays at phase 1 and doesn't jump.
    if (!missing(parent) && load_u16(rdram, parent + lb::parent_hold) == 1) store_u16(rdram, task + work::age, 1);
    return effect_age(rdram, task);
}
void part_position(uint8_t* rdram, zephr_context* ctx, uint32_t out, uint32_t objects, uint32_t spec, int32_t part) {
    GuestFrame frame(ctx, 0x18);
    call_guest(rdram, ctx, s11::get_part_world_position, out, objects, spec, part);
}

}  // namespace

// random_limb_point(out, host, objects): a point in the box of a random part and the part it links to.
ZEPHR_FUNC void func_801D3060_584AF0(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t out = arg_u32(ctx, 0), host = arg_u32(ctx, 1), objects = arg_u32(ctx, 2);
    if (missing(host)) return;
    const uint32_t spec = model_record(rdram, host);
    if (missing(spec)) return;
    int32_t p = rng(rdram, ctx, load_u16(rdram, spec + lb::spec_part_count));
    // A draw of 0 or 1 is never used directly; a second draw picks a replacement from a table of
    // signed halfwords.
    if (p < 2) {
        const int32_t pick = rng(rdram, ctx, 5);
        p = load_s16(rdram, velquora::section14::field_data_address(lb::substitute_parts) + 2 * static_cast<uint32_t>(pick));
    }
    // The table gives the part at the other end of the limb. Entries are two bytes, hence the
    // doubled index.
    const int32_t q = load_u16(rdram, velquora::globals::part_parent_table + 2 * static_cast<uint32_t>(p));
    GuestFrame frame(ctx, 0x38);
    const uint32_t a = static_cast<uint32_t>(frame.at(0x18)), b = static_cast<uint32_t>(frame.at(0x28));
    part_position(rdram, ctx, a, objects, spec, p);
    part_position(rdram, ctx, b, objects, spec, q);
    for (uint32_t k = 0; k < 3; ++k) {
        // A new draw for each axis spreads the points through the whole box between the two parts
        // instead of along the line joining them. With ends 10 and 30, a draw of 25 gives 10 + 20
        // * 25 / 100 = 15.
        const float r = static_cast<float>(rng(rdram, ctx, 100));
        const float pa = load_f32(rdram, a + 4 * k), qa = load_f32(rdram, b + 4 * k);
        store_f32(rdram, a + 4 * k, static_cast<float>(static_cast<double>(pa) + static_cast<double>((qa - pa) * r) / 100.0));
    }
    if (!missing(out))
        for (uint32_t k = 0; k < 3; ++k) store_u32(rdram, out + 4 * k, load_u32(rdram, a + 4 * k));
}

// limb_sparks_setup(task, objects)
ZEPHR_FUNC void func_801D3200_584C90(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t task = arg_u32(ctx, 0), objects = arg_u32(ctx, 1);
    // If the objects can't be set up, the update handler isn't installed.
    if (!set_up_objects(rdram, ctx, task)) return;
    const double s = load_f32(rdram, task + work::scale_x);
    for (uint32_t i = 0; i < object_count(rdram, task); ++i) {
        place_on_limb(rdram, ctx, task, objects, i);
        // The starting scale varies around s: a draw of 0 gives 0.5 s and a draw of 9 gives 1.4 s.
        const double r = static_cast<double>(rng(rdram, ctx, 10));
        const uint32_t q = effect_record(rdram, objects, i);
        if (!missing(q)) store_scales(rdram, q, static_cast<float>((r + 5.0) * s / 10.0));
        // Drawn before the record is tested, so a missing record doesn't change how many random
        // numbers an object uses.
        const int32_t frame_byte = rng(rdram, ctx, 8);
        if (!missing(q)) store_u8(rdram, q + obj::animation_frame, static_cast<uint8_t>(frame_byte));
        // Later pairs stay hidden on their first limb point until their phase reaches 0 in the
        // update.
        if (i >= 2) set_visible(rdram, objects, i, 0);
    }
    set_task_handler(rdram, ctx, task, s14_address(limb_sparks_update));
}

// limb_sparks_update(task, objects)
ZEPHR_FUNC void func_801D337C_584E0C(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t task = arg_u32(ctx, 0), objects = arg_u32(ctx, 1);
    update_task_animation(rdram, ctx, task);
    update_colours_by_age(rdram, ctx, task, objects);
    // Read after the colour update, so a hold applied here affects the phases below but not the
    // colours already set in this call.
    const uint32_t age = held_age(rdram, task);
    const double half_s = static_cast<double>(load_f32(rdram, task + work::scale_x)) * 0.5;
    for (uint32_t i = 0; i < object_count(rdram, task); ++i) {
        const uint32_t ph = (age + i / 2) % cycle;
        if (ph == 0) {
            set_visible(rdram, objects, i, 1);
            place_on_limb(rdram, ctx, task, objects, i);
        }
        // Growth runs from 0.5 s at phase 0 to 0.725 s at phase 9. From phase 10 on the scale is
        // left alone until the next jump.
        if (ph < growth_phases)
            store_scales(rdram, effect_record(rdram, objects, i), static_cast<float>((static_cast<double>(ph) / 20.0 + 1.0) * half_s));
    }
    end_test(rdram, ctx, task, objects);
}

// rising_limb_sparks_setup(task, objects)
ZEPHR_FUNC void func_801D35BC_58504C(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t task = arg_u32(ctx, 0), objects = arg_u32(ctx, 1);
    if (!set_up_objects(rdram, ctx, task)) return;
    for (uint32_t i = 0; i < object_count(rdram, task); ++i) {
        place_on_limb(rdram, ctx, task, objects, i);
        if (i >= 2) set_visible(rdram, objects, i, 0);
    }
    set_task_handler(rdram, ctx, task, s14_address(rising_limb_sparks_update));
}

// rising_limb_sparks_update(task, objects)
ZEPHR_FUNC void func_801D36C0_585150(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t task = arg_u32(ctx, 0), objects = arg_u32(ctx, 1);
    update_colours_by_age(rdram, ctx, task, objects);
    const uint32_t age = held_age(rdram, task);
    // One rise for all objects, taken from the effect's age and not from each object's phase. If
    // the factor were 0.01, age 50 would give 0.5 a frame.
    const double rise = 1.0 - static_cast<double>(static_cast<float>(age)) * section_f64(rdram, lb::rise_slowdown);
    for (uint32_t i = 0; i < object_count(rdram, task); ++i) {
        const uint8_t ph = static_cast<uint8_t>((age + i / 2) % cycle);
        if (ph == 0) {
            set_visible(rdram, objects, i, 1);
            place_on_limb(rdram, ctx, task, objects, i);
        }
        // Fetched after the jump, so an object that has just been placed already rises and turns
        // in the same frame.
        const uint32_t q = effect_record(rdram, objects, i);
        if (missing(q)) continue;
        add_to_field(rdram, q, obj::position_y, rise);
        // Signed, because the first half of the objects gets negative values. With four objects k
        // runs from -2 to 1 and the turns are -10240, -6144, -2048 and 2048, so no two spin alike.
        const int32_t k = static_cast<int32_t>(i) - static_cast<int32_t>(object_count(rdram, task) / 2);
        turn_angle(rdram, q + obj::angle_z, (static_cast<double>(k) - 0.5) * 4096.0);
    }
    end_test(rdram, ctx, task, objects);
}

// Coloured effect handlers, second set: the column (its objects shown one
// after another, each ending in a burst it spawns and waits for), the ring
// (objects on a circle, ended by their animation) and the rising stream
// (objects released one by one into a repeating rise, the ambient tinted
// meanwhile).
#include "effect_steps.h"

using namespace velquora::guest;
using namespace velquora::section14::effect_steps;

namespace {

namespace work = fx::work;
namespace obj = fx::object_record;
namespace k = fx::constants;

constexpr uint32_t effect_update_column = 0x801CF2D4;
// Installed by the ring set-up: its objects end by their animation and by the stop request of the
// task two levels up.
constexpr uint32_t effect_update_animated_grandparent = 0x801CF758;
constexpr uint32_t effect_update_rising_stream = 0x801CF894;
constexpr uint8_t column_burst_kind = 6;

// `objects` is a table of 4-byte object pointers, so entry i sits at objects + 4 * i. A missing
// entry is skipped, so callers need not test for it.
void show(uint8_t* rdram, uint32_t objects, uint32_t i, uint8_t shown) {
    const uint32_t object = load_u32(rdram, objects + 4 * i);
    if (!missing(object)) store_u8(rdram, object + velquora::kernel::game_object::visible, shown);
}
// A missing object counts as hidden, which keeps the rising stream from restarting it while
// closing.
bool shown(const uint8_t* rdram, uint32_t objects, uint32_t i) {
    const uint32_t object = load_u32(rdram, objects + 4 * i);
    return !missing(object) && load_u8(rdram, object + velquora::kernel::game_object::visible) != 0;
}
void hide_all(uint8_t* rdram, uint32_t task, uint32_t objects) {
    for (uint32_t i = 0; i < object_count(rdram, task); ++i) show(rdram, objects, i, 0);
}

}  // namespace

// effect_setup_column(task, objects): hidden, stacked upward over 20 units, scaled.
ZEPHR_FUNC void func_801CF1D0_580C60(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t task = arg_u32(ctx, 0);
    const uint32_t objects = arg_u32(ctx, 1);
    // On failure the handler stays as it was, so the update never runs without its objects.
    if (!set_up_objects(rdram, ctx, task)) return;
    const double factor = section_f64(rdram, k::column_scale);
    for (uint32_t i = 0; i < object_count(rdram, task); ++i) {
        // Hidden before the record test, so an object without a record is hidden too. The update
        // shows each one when its turn comes.
        show(rdram, objects, i, 0);
        const uint32_t record = effect_record(rdram, objects, i);
        if (missing(record)) continue;
        const double count = object_count(rdram, task);
        // The offset adds to the height the object already has. With 4 objects the offsets are 1,
        // 6, 11 and 16 units.
        store_f32(rdram, record + obj::position_y,
                  static_cast<float>(static_cast<double>(load_f32(rdram, record + obj::position_y)) +
                                     static_cast<double>(i) * 20.0 / count + 1.0));
        store_scales(rdram, record, static_cast<float>(static_cast<double>(load_f32(rdram, task + work::scale_x)) * factor));
    }
    set_task_handler(rdram, ctx, task, s14_address(effect_update_column));
}

// effect_update_column(task, objects): object i lives its own life from age D * i
// and ends in a burst; the column ends once its time is over and every burst has ended.
ZEPHR_FUNC void func_801CF2D4_580D64(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t task = arg_u32(ctx, 0);
    const uint32_t objects = arg_u32(ctx, 1);
    const uint32_t lifetime = effect_lifetime(rdram, task);
    // The delay between two neighbouring objects is a fraction of the lifetime, cut to whole
    // frames.
    const uint16_t spacing =
        static_cast<uint16_t>(zephr::trunc_to_s32(section_f64(rdram, k::column_spacing) * static_cast<double>(lifetime)));
    const uint32_t a = effect_age(rdram, task);
    for (uint32_t i = 0; i < object_count(rdram, task); ++i) {
        // The unsigned difference is read back as signed 16 bits, so an object that is not due yet
        // gets a negative age: age 3 with spacing 4 gives object 1 the value -1.
        const int16_t own = static_cast<int16_t>(a - spacing * i);
        // Both ends are inclusive. With lifetime 10 and spacing 4, object 2 is shown from age 8 to
        // age 18 and hidden again at 19.
        if (own < 0 || own > static_cast<int32_t>(lifetime)) {
            show(rdram, objects, i, 0);
            continue;
        }
        const uint32_t record = effect_record(rdram, objects, i);
        // Runs from 1 / (lifetime + 1) on the first frame to exactly 1 on the last, so the object
        // reaches its full scale and end colours just as it bursts.
        const float t = static_cast<float>((static_cast<double>(own) + 1.0) / (static_cast<double>(lifetime) + 1.0));
        show(rdram, objects, i, 1);
        if (missing(record)) continue;
        lerp_both_colours(rdram, ctx, task, record, t);
        store_scales(rdram, record, load_f32(rdram, task + work::scale_x) * t);
        // The age grows by one a run, so this equality holds on one run per object and each object
        // spawns a single burst.
        if (static_cast<uint32_t>(own) != lifetime) continue;
        // The coordinates are copied as raw float words: x and z from the task, but y from the
        // record, so the burst appears at the object's own height in the stack.
        const uint32_t position[3] = {load_u32(rdram, task + work::position_x), load_u32(rdram, record + obj::position_y),
                                      load_u32(rdram, task + work::position_x + 8)};
        const uint32_t r = load_u8(rdram, task + work::colour1_start), g = load_u8(rdram, task + work::colour1_start + 1),
                       b = load_u8(rdram, task + work::colour1_start + 2);
        // Both burst colours share the red, green and blue of the task's start colour 1; only the
        // fourth byte differs, 128 against 0.
        spawn_uniform(rdram, ctx, task, column_burst_kind, position, {r, g, b, 128}, {r, g, b, 0}, 8, 24,
                      std::bit_cast<uint32_t>(section_f32(rdram, k::column_burst_scale)), 9);
    }
    store_u16(rdram, task + work::age, static_cast<uint16_t>(a + 1));
    // One spacing longer than the last object needs. With 4 objects, spacing 4 and lifetime 10,
    // the last object bursts at age 22 and time is 26, so the column can end from age 27.
    const int32_t time = static_cast<int32_t>(object_count(rdram, task) * spacing + lifetime);
    const bool bursts_ended = load_u16(rdram, task + work::finished) >= load_u16(rdram, task + work::spawned);
    // The parent's stop request ends the column at once, without waiting for its bursts.
    if ((time < static_cast<int32_t>(a) && bursts_ended) || stop_requested(rdram, parent_of(rdram, task)))
        finish_effect(rdram, ctx, task, objects);
}

// effect_setup_ring(task, objects): the objects on a circle of radius 6.5 from a random start angle.
ZEPHR_FUNC void func_801CF5F0_581080(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t task = arg_u32(ctx, 0);
    const uint32_t objects = arg_u32(ctx, 1);
    if (!set_up_objects(rdram, ctx, task)) return;
    // Drawn once for all objects, so the ring starts at a random angle but its spacing stays even.
    const int16_t base = static_cast<int16_t>(rng(rdram, ctx, 8192));
    for (uint32_t i = 0; i < object_count(rdram, task); ++i) {
        // A full turn is 8192 and the mask wraps the sum. With 4 objects and base 7000 the angles
        // are 7000, 856, 2904 and 4952. The division is reached only with a count above zero.
        const int32_t angle =
            (static_cast<int32_t>(i * 8192) / static_cast<int32_t>(object_count(rdram, task)) + base) & 0x1FFF;
        const uint32_t record = effect_record(rdram, objects, i);
        const float c = cos_13bit(rdram, ctx, angle);
        // The offset is added to the position the object already has, which makes that the
        // circle's centre; y is left alone.
        if (!missing(record))
            store_f32(rdram, record + obj::position_x,
                      static_cast<float>(static_cast<double>(c) * 6.5 + static_cast<double>(load_f32(rdram, record + obj::position_x))));
        const float s = sin_13bit(rdram, ctx, angle);
        if (!missing(record))
            store_f32(rdram, record + obj::position_z,
                      static_cast<float>(static_cast<double>(s) * 6.5 + static_cast<double>(load_f32(rdram, record + obj::position_z))));
    }
    set_task_handler(rdram, ctx, task, s14_address(effect_update_animated_grandparent));
}

// effect_update_animated_grandparent(task, objects): the standard animated update,
// stopped by the grandparent's request, not the parent's.
ZEPHR_FUNC void func_801CF758_5811E8(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t task = arg_u32(ctx, 0);
    const uint32_t objects = arg_u32(ctx, 1);
    const uint32_t record = effect_record(rdram, objects, 0);
    // Read before the animation steps, so the gate below tests the status from before this frame's
    // step. Object 0 decides for the whole ring; without its record only the end-with-life bit
    // opens the gate.
    const uint16_t status = missing(record) ? 0 : load_u16(rdram, record + obj::animation_status);
    update_task_animation(rdram, ctx, task);
    update_colours_by_age(rdram, ctx, task, objects);
    const bool gate = (status & 1) != 0 || (load_u32(rdram, task + work::end_flags) & work::end_with_life) != 0;
    if (effect_ends_by(rdram, task, gate, parent_of(rdram, parent_of(rdram, task)))) finish_effect(rdram, ctx, task, objects);
}

// effect_setup_rising_stream(task, objects): every object hidden.
ZEPHR_FUNC void func_801CF824_5812B4(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t task = arg_u32(ctx, 0);
    const uint32_t objects = arg_u32(ctx, 1);
    if (!set_up_objects(rdram, ctx, task)) return;
    // The update tells released objects from waiting ones by their visible flag, so all must start
    // hidden.
    hide_all(rdram, task, objects);
    set_task_handler(rdram, ctx, task, s14_address(effect_update_rising_stream));
}

// effect_update_rising_stream(task, objects): the ambient fades in and out over
// five frames each; object i joins at age 3i and rises in a cycle of 3n frames;
// none starts in the last 3n frames.
ZEPHR_FUNC void func_801CF894_581324(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t task = arg_u32(ctx, 0);
    const uint32_t objects = arg_u32(ctx, 1);
    const uint32_t a = effect_age(rdram, task);
    const uint32_t life = effect_lifetime(rdram, task);
    // The tint factor. With life 60 it climbs from 0 at age 0 to 0.8 at age 4, holds 1, then falls
    // from 1 at age 55 to 0 at age 60, which leaves the ambient at its neutral grey.
    float e = 1.0f;
    if (a < 5) e = static_cast<float>(static_cast<double>(a) / 5.0);
    else if (!(static_cast<int32_t>(a) < static_cast<int32_t>(life) - 5))
        e = static_cast<float>(static_cast<double>(static_cast<int32_t>(life - a)) / 5.0);
    {
        GuestFrame frame(ctx, 0x18);
        call_guest(rdram, ctx, s14_function(set_ambient_toward_color), load_u8(rdram, task + work::colour1_start),
                   load_u8(rdram, task + work::colour1_start + 1), load_u8(rdram, task + work::colour1_start + 2),
                   std::bit_cast<uint32_t>(e));
    }
    for (uint32_t i = 0; i < object_count(rdram, task); ++i) {
        const uint32_t n = object_count(rdram, task);
        // True for the last 3n ages, one full cycle, so each object still rising meets its restart
        // point once and is hidden there. With n = 4 and life 60 this covers ages 49 to 60.
        const bool closing = static_cast<double>(a) > static_cast<double>(life) - 3.0 * static_cast<double>(n);
        if (3 * i > a) continue;
        // An object that is already hidden stays so while closing; otherwise the next line would
        // bring it back in mid-rise.
        if (closing && !shown(rdram, objects, i)) continue;
        show(rdram, objects, i, 1);
        // Frame within the object's own cycle; 0 marks its release and each restart. With n = 4,
        // object 1 gets 0 at ages 3, 15, 27 and so on.
        const int16_t r = static_cast<int16_t>((a - 3 * i) % (3 * n));
        const float t = static_cast<float>((static_cast<double>(r) + 1.0) / (static_cast<double>(n) * 3.0 + 1.0));
        const uint32_t record = effect_record(rdram, objects, i);
        if (missing(record)) continue;
        // Each step adds an equal share of 20 units. With n = 4 that is about 1.67 a frame over 11
        // steps, so the object peaks near 18.3 before it restarts.
        if (r != 0) {
            store_f32(rdram, record + obj::position_y,
                      static_cast<float>(static_cast<double>(load_f32(rdram, record + obj::position_y)) +
                                         20.0 / (3.0 * static_cast<double>(n))));
        } else {
            // Back to the task's own height, copied as a raw float word. While closing, the object
            // is hidden here instead of starting another rise.
            store_u32(rdram, record + obj::position_y, load_u32(rdram, task + work::position_x + 4));
            if (closing) show(rdram, objects, i, 0);
        }
        lerp_both_colours(rdram, ctx, task, record, t);
    }
    store_u16(rdram, task + work::age, static_cast<uint16_t>(a + 1));
    // Tests the age from before the increment, so the run at age equal to life still draws the
    // last fade step before the effect finishes.
    if (a >= life || stop_requested(rdram, parent_of(rdram, task))) finish_effect(rdram, ctx, task, objects);
}

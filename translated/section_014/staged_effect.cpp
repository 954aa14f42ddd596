// The staged effect: a column of objects that appears one by one while the
// ambient light cools toward blue, trembles around its centre until the parent
// has counted three finished children, and then ends either by collapsing into
// the centre line (the host model thins out with it and is hidden) or by
// running its build-up backwards.
#include "effect_steps.h"

using namespace velquora::guest;
using namespace velquora::section14::effect_steps;

namespace {

namespace work = fx::work;
namespace obj = fx::object_record;
namespace st = fx::staged;
namespace gobj = velquora::kernel::game_object;

// Guest addresses of the functions defined below, as their symbol names show. A task's next stage
// is installed by address, so each constant has to match its function.
constexpr uint32_t jitter_effect_xz = 0x801D2088;
constexpr uint32_t staged_effect_build_up = 0x801D22B4;
constexpr uint32_t staged_effect_wait = 0x801D2530;
constexpr uint32_t staged_effect_collapse = 0x801D2638;
constexpr uint32_t staged_effect_fade_out = 0x801D277C;
constexpr uint32_t spacing = 10;         // frames between objects, and each one's appearing time
constexpr uint32_t ambient[3] = {48, 128, 160};
constexpr uint16_t signal_count = 3;
constexpr uint32_t collapse_sound = 270, fade_out_sound = 271;
constexpr double ending_divisor = 20.0;
constexpr uint16_t ending_last_age = 20;

// The raw bits are returned so that a centre coordinate can be passed in an integer argument or
// copied into a record without conversion.
uint32_t centre_bits(const uint8_t* rdram, uint32_t task, uint32_t axis) {
    return load_u32(rdram, task + work::position_x + 4 * axis);
}
void jitter(uint8_t* rdram, zephr_context* ctx, uint32_t task, uint32_t record) {
    call_s14(rdram, ctx, jitter_effect_xz, record, centre_bits(rdram, task, 0), centre_bits(rdram, task, 2));
}
void ambient_toward_blue(uint8_t* rdram, zephr_context* ctx, float a) {
    GuestFrame frame(ctx, 0x18);
    call_guest(rdram, ctx, s14_function(set_ambient_toward_color), ambient[0], ambient[1], ambient[2], std::bit_cast<uint32_t>(a));
}
// One coordinate moved by (r - 30) / 100 and kept within 1.0 of the centre.
void jitter_axis(uint8_t* rdram, zephr_context* ctx, uint32_t address, float centre) {
    // A draw of 0 moves the coordinate by -0.30, 30 leaves it alone and 59 moves it by +0.29. The
    // walk builds on the stored position, so only the clamp keeps it near the centre: around 100,
    // 100.9 + 0.29 is stored as 101.0.
    const double r = static_cast<double>(rng(rdram, ctx, 60));
    float x = static_cast<float>(static_cast<double>(load_f32(rdram, address)) + (r - 30.0) / 100.0);
    const double high = static_cast<double>(centre) + 1.0, low = static_cast<double>(centre) - 1.0;
    if (static_cast<double>(x) > high) {
        x = static_cast<float>(high);
        if (static_cast<double>(x) < low) x = static_cast<float>(low);
    } else if (static_cast<double>(x) < low) {
        x = static_cast<float>(low);
    }
    store_f32(rdram, address, x);
}
// 1 - age / 20, the age through f32: the ending's remaining fraction.
float remaining(const uint8_t* rdram, uint32_t task) {
    // Age 0 gives 1.0, age 10 gives 0.5 and age 20 gives 0. The value isn't clamped: the endings'
    // last frame, at age 21, sees -0.05, so a test for the end has to be <= 0.
    return static_cast<float>(1.0 - static_cast<double>(static_cast<float>(effect_age(rdram, task))) / ending_divisor);
}
void set_visible(uint8_t* rdram, uint32_t objects, uint32_t i, uint8_t v) {
    const uint32_t object = load_u32(rdram, objects + 4 * i);
    if (!missing(object)) store_u8(rdram, object + gobj::visible, v);
}
// The host (the parent's parent) and its first object's large kind record.
uint32_t host_object(const uint8_t* rdram, uint32_t task) { return first_object(rdram, parent_of(rdram, parent_of(rdram, task))); }
void count_age(uint8_t* rdram, uint32_t task) { store_u16(rdram, task + work::age, static_cast<uint16_t>(effect_age(rdram, task) + 1)); }

}  // namespace

// jitter_effect_xz(record, centre x bits, centre z bits)
ZEPHR_FUNC void func_801D2088_583B18(uint8_t* rdram, zephr_context* ctx) {
    // All three arguments are read before the first random draw, which makes a guest call through
    // the same context.
    const uint32_t record = arg_u32(ctx, 0);
    const float cx = std::bit_cast<float>(arg_u32(ctx, 1)), cz = std::bit_cast<float>(arg_u32(ctx, 2));
    if (missing(record)) return;
    jitter_axis(rdram, ctx, record + obj::position_x, cx);
    jitter_axis(rdram, ctx, record + obj::position_z, cz);
}

// staged_effect_setup(task, objects)
ZEPHR_FUNC void func_801D2200_583C90(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t task = arg_u32(ctx, 0), objects = arg_u32(ctx, 1);
    // When the objects can't be set up, the handler is left as it is and no stage follows.
    if (!set_up_objects(rdram, ctx, task)) return;
    for (uint32_t i = 0; i < object_count(rdram, task); ++i) {
        // Every object starts hidden; the build-up shows each when its turn comes.
        set_visible(rdram, objects, i, 0);
        const uint32_t q = effect_record(rdram, objects, i);
        if (missing(q)) continue;
        // Object 0 is raised by 3, object 1 by 6, object 2 by 9, on top of the height already in
        // the record, which forms the column.
        add_to_field(rdram, q, obj::position_y, static_cast<double>(i + 1) * 3.0);
        store_u16(rdram, q + obj::angle_x, 2048);
    }
    set_task_handler(rdram, ctx, task, s14_address(staged_effect_build_up));
}

// staged_effect_build_up(task, objects)
ZEPHR_FUNC void func_801D22B4_583D44(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t task = arg_u32(ctx, 0), objects = arg_u32(ctx, 1);
    // One age is used for the whole frame; the stored one is advanced only near the end.
    const uint32_t age = effect_age(rdram, task);
    const float s = load_f32(rdram, task + work::scale_x);
    for (uint32_t i = 0; i < object_count(rdram, task); ++i) {
        if (spacing * i > age) continue;
        set_visible(rdram, objects, i, 1);
        // The object's own age. At age 25, object 0 has 25 and object 1 has 15, so both tremble;
        // object 2 has 5 and is halfway through appearing; object 3 waits for age 30.
        const int16_t la = static_cast<int16_t>(age - spacing * i);
        const uint32_t q = effect_record(rdram, objects, i);
        if (missing(q)) continue;
        if (la >= 11) jitter(rdram, ctx, task, q);
        if (la <= 10) {
            const float t = static_cast<float>(static_cast<double>(la) / 10.0);
            lerp_both_colours(rdram, ctx, task, q, t);
            // This works out as s - t: with a task scale of 2 the object shrinks from 2 to 1 while
            // it appears. The fade-out starts from that end value.
            store_scales(rdram, q, static_cast<float>(((1.0 - static_cast<double>(t)) + static_cast<double>(s)) - 1.0));
        }
    }
    // With no objects the fraction would be age / 0 (a 0/0 flash at age 0): it is taken as reached.
    const uint32_t n = object_count(rdram, task);
    float a = 1.0f;
    if (n != 0) {
        // The light keeps pace with the column. For 4 objects it is halfway at age 20 and full at
        // 40, just when the last object, begun at age 30, completes its ten frames.
        a = static_cast<float>(static_cast<double>(static_cast<float>(age)) / 10.0 / static_cast<double>(static_cast<float>(n)));
        if (a >= 1.0f) a = 1.0f;
    }
    ambient_toward_blue(rdram, ctx, a);
    const uint32_t parent = parent_of(rdram, task);
    // A stop request ends the effect at once, without counting it as finished for the parent.
    if (stop_requested(rdram, parent)) return finish_effect(rdram, ctx, task, objects);
    store_u16(rdram, task + work::age, static_cast<uint16_t>(age + 1));
    // The comparison uses the age before the increment, so a lifetime of 60 hands over on the
    // frame of age 61. The parent is counted up only here, together with the handler change, so
    // once per effect.
    if (effect_lifetime(rdram, task) < age) {
        count_finished(rdram, parent);
        set_task_handler(rdram, ctx, task, s14_address(staged_effect_wait));
    }
}

// staged_effect_wait(task, objects)
ZEPHR_FUNC void func_801D2530_583FC0(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t task = arg_u32(ctx, 0), objects = arg_u32(ctx, 1);
    for (uint32_t i = 0; i < object_count(rdram, task); ++i) {
        const uint32_t q = effect_record(rdram, objects, i);
        if (!missing(q)) jitter(rdram, ctx, task, q);
    }
    const uint32_t parent = parent_of(rdram, task);
    if (stop_requested(rdram, parent)) return finish_effect(rdram, ctx, task, objects);
    // Without a parent there is nobody to give the signal, and the column goes on trembling.
    if (missing(parent) || load_u16(rdram, parent + work::finished) < signal_count) return;
    // Both endings derive their progress from the age, so it has to restart at 0 before either
    // takes over.
    store_u16(rdram, task + work::age, 0);
    const bool collapse = load_f32(rdram, task + work::parameter) == 1.0f;  // NaN bits take the fade-out
    {
        GuestFrame frame(ctx, 0x18);
        call_guest(rdram, ctx, s6::play_sound, collapse ? collapse_sound : fade_out_sound);
    }
    set_task_handler(rdram, ctx, task, s14_address(collapse ? staged_effect_collapse : staged_effect_fade_out));
}

// staged_effect_collapse(task, objects)
ZEPHR_FUNC void func_801D2638_5840C8(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t task = arg_u32(ctx, 0), objects = arg_u32(ctx, 1);
    const double rev = static_cast<double>(remaining(rdram, task));
    const float v = static_cast<float>(section_f64(rdram, st::collapse_scale) * rev);
    for (uint32_t i = 0; i < object_count(rdram, task); ++i) {
        const uint32_t q = effect_record(rdram, objects, i);
        if (missing(q)) continue;
        // Only x and z are set to the centre; each object keeps its height, so the column closes
        // onto a vertical line. Copying every frame also discards the offset the trembling left.
        store_u32(rdram, q + obj::position_x, centre_bits(rdram, task, 0));
        store_scales(rdram, q, v);
        store_u32(rdram, q + obj::position_z, centre_bits(rdram, task, 2));
    }
    const uint32_t host = host_object(rdram, task);
    const uint32_t h = kind_record(rdram, host);
    // The host's model loses width in x and z only, keeping its height scale. Its absence doesn't
    // hold up the ending.
    if (!missing(h)) {
        const float w = static_cast<float>(section_f64(rdram, st::host_collapse_scale) * rev);
        store_f32(rdram, h + obj::scale_z, w);
        store_f32(rdram, h + obj::scale_x, w);
    }
    // Without a stop request, ages 0 to 20 return here and the frame of age 21 ends the effect. A
    // stop request skips the count and ends it in the current frame.
    if (!stop_requested(rdram, parent_of(rdram, task))) {
        const uint32_t age = effect_age(rdram, task);
        count_age(rdram, task);
        if (age <= ending_last_age) return;
    }
    // The host is hidden on either way out, and nothing in this ending shows it again.
    if (!missing(host)) store_u8(rdram, host + gobj::visible, 0);
    finish_effect(rdram, ctx, task, objects);
}

// staged_effect_fade_out(task, objects)
ZEPHR_FUNC void func_801D277C_58420C(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t task = arg_u32(ctx, 0), objects = arg_u32(ctx, 1);
    const float rev = remaining(rdram, task);
    // The scale is s - rev, the build-up's formula read backwards: with s = 2 it goes from 1 at
    // age 0 through 1.5 at age 10 to 2 at age 20. All objects do this together, not one after
    // another.
    const double u = 1.0 - static_cast<double>(rev);
    const double s = load_f32(rdram, task + work::scale_x);
    for (uint32_t i = 0; i < object_count(rdram, task); ++i) {
        const uint32_t q = effect_record(rdram, objects, i);
        if (missing(q)) continue;
        lerp_both_colours(rdram, ctx, task, q, rev);
        store_scales(rdram, q, static_cast<float>((s + u) - 1.0));
        // First true at age 20, one frame before the effect finishes.
        if (static_cast<double>(rev) <= 0.0) set_visible(rdram, objects, i, 0);
    }
    // The same fraction that drives the colours takes the ambient light back from full blue.
    ambient_toward_blue(rdram, ctx, rev);
    const uint32_t age = effect_age(rdram, task);
    count_age(rdram, task);
    if (age > ending_last_age || stop_requested(rdram, parent_of(rdram, task))) finish_effect(rdram, ctx, task, objects);
}

// Scene module 47's hazard clusters: fourteen animated objects around a
// point of the spawn record (one in the centre, rings of five and eight at
// random angles and scales, in one of three arrangements), then once a frame
// the ambient sound 416 steered by the cluster nearest to the camera, a
// rising particle every other frame and the push of a player who touches
// the cluster. Arrangement 2 stands dormant.
#include "scene47_access.h"

using namespace velquora::scene47;

namespace {

constexpr uint32_t update = 0x80242BE0;
constexpr uint32_t bank = 1202;
constexpr uint32_t display = 0x802442D8;
// Written by setup from the chosen arrangement and read by update twice over: as the height above
// the centre where particles appear, and as the size argument of the contact test. Changing one
// use moves the other.
constexpr uint32_t size_field = 0x90;      // float
constexpr uint32_t sound_started = 0x94;   // byte
constexpr uint32_t dormant_mode = 2;
constexpr uint32_t ambient_sound = 416;
constexpr uint32_t rise_speed = 0x80246AE8;
constexpr uint32_t particle_divisor = 0x80246AF0;
constexpr uint32_t particle_offset = 0x80246AF8;
constexpr uint32_t push_table = 0x802443D8;

// The scale is a random draw below `draw`, divided by a double and raised by another. `divisor`
// and `offset` hold the addresses of those doubles, not the values, so they must go through
// f64_at.
struct Ring {
    uint32_t draw, divisor, offset;
    float radius, height;  // radius 0: drawn per object (rng_next(60) / 10 + 10)
};
// The two scale fields are addresses of floats as well. The third row names the same address for
// both, which gives its centre object one scale on all axes.
struct Arrangement {
    uint32_t scale_xz, scale_y;
    float centre_height;
    Ring inner, outer;
    float size;
};
// Indexed directly by the spawn record's byte +0x10, so the row order is fixed by that data. Only
// the last row's outer ring has radius 0 and so makes the extra radius draw.
constexpr Arrangement arrangements[] = {
    {0x80246A88, 0x80246A8C, 17.0f, {50, 0x80246A90, 0x80246A98, 10.0f, 8.0f}, {50, 0x80246A90, 0x80246AA0, 15.0f, 3.0f},
     14.0f},
    {0x80246AA8, 0x80246AAC, 8.0f, {30, 0x80246AB0, 0x80246AB8, 7.0f, 4.0f}, {30, 0x80246AB0, 0x80246AC0, 12.0f, 1.5f},
     10.0f},
    {0x80246AC8, 0x80246AC8, 0.0f, {20, 0x80246AD0, 0x80246AD8, 6.0f, 0.0f}, {20, 0x80246AD0, 0x80246AE0, 0.0f, 0.0f},
     8.0f},
};

// Kept in double so that ring and particle offsets are added before the one rounding to float;
// single() is for calls that take the bare point.
struct Centre {
    double x, y, z;
    Vec3 single() const { return {static_cast<float>(x), static_cast<float>(y), static_cast<float>(z)}; }
};
// The coordinates are signed tenths: 175 gives 17.5 and 0xFFF6 gives -1.0. Without the int16_t
// cast the latter would become 6552.6.
Centre centre_of(const uint8_t* rdram, uint32_t spawn) {
    return {static_cast<int16_t>(load_u16(rdram, spawn + 0x06)) / 10.0,
            static_cast<int16_t>(load_u16(rdram, spawn + 0x08)) / 10.0,
            static_cast<int16_t>(load_u16(rdram, spawn + 0x0A)) / 10.0};
}

// One ring object: scale, angle and (for a ring without a fixed radius) the radius, drawn in that order.
void place_on_ring(uint8_t* rdram, zephr_context* ctx, uint32_t record, const Centre& c, const Ring& ring) {
    const double drawn = random_below(rdram, ctx, ring.draw);
    const float scale = static_cast<float>(drawn / f64_at(rdram, ring.divisor) + f64_at(rdram, ring.offset));
    put_f32(rdram, record, kind::scale_z, scale);
    put_f32(rdram, record, kind::scale_y, scale);
    put_f32(rdram, record, kind::scale_x, scale);
    // The angle is in 13-bit units, 8192 to a full turn. Sine goes to x and cosine to z, so 0 lies
    // toward +z and 2048 toward +x.
    const uint32_t a = random_below(rdram, ctx, 8192);
    float radius = ring.radius;
    if (radius == 0.0f) radius = static_cast<float>(random_below(rdram, ctx, 60) / 10.0 + 10.0);
    const float s = sin13(rdram, ctx, a), co = cos13(rdram, ctx, a);
    put_f32(rdram, record, kind::x, static_cast<float>(c.x + static_cast<double>(s * radius)));
    put_f32(rdram, record, kind::y, static_cast<float>(c.y + static_cast<double>(ring.height)));
    put_f32(rdram, record, kind::z, static_cast<float>(c.z + static_cast<double>(co * radius)));
}

}  // namespace

// scene47_hazard_setup(task, objects): after the bank, the fourteen objects in the spawn record's arrangement
ZEPHR_FUNC void func_80241FE0_672720(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t t = arg_u32(ctx, 0);
    // Returning here leaves the task's state in place before any object is built, so repeated
    // calls while waiting don't build the set twice.
    if (!bank_ready(rdram, ctx, t, retire_task)) return;
    pausable(rdram, ctx, t);
    build_keyed_scenery(rdram, ctx, t, 0x80000300, 14);
    for (uint32_t i = 0; i < 14; ++i) {
        set_bank_entry(rdram, ctx, t, i, bank, 0);
        {
            GuestFrame frame(ctx, 0x20);
            call_guest(rdram, ctx, s11::start_task_animation, t, bank, uint32_t{1}, 1.0f, uint32_t{1}, i);
        }
        const uint32_t r = scenery_record(rdram, object_array, i);
        put_u32(rdram, r, kind::flags, 0x80300);
        put_u32(rdram, r, kind::display, own47(display) | module_display);
        put_colour(rdram, r, kind::colour_1, 255, 230, 0, 200);
        put_colour(rdram, r, kind::colour_2, 255, 0, 0);
    }
    const uint32_t spawn = load_u32(rdram, t + task::spawn_record);
    // The bound keeps the index inside the three-row table; the placement, the counter and the
    // size are all set only under it.
    const uint32_t variant = load_u8(rdram, spawn + 0x10);
    if (variant < 3) {
        const Arrangement& a = arrangements[variant];
        const Centre c = centre_of(rdram, spawn);
        const uint32_t r0 = scenery_record(rdram, object_array, 0);
        put_scale(rdram, r0, f32_at(rdram, a.scale_xz), f32_at(rdram, a.scale_y), f32_at(rdram, a.scale_xz));
        put_position(rdram, r0, static_cast<float>(c.x), static_cast<float>(c.y + static_cast<double>(a.centre_height)),
                     static_cast<float>(c.z));
        // Object 0 is the centre, 1 to 5 form the inner ring and 6 to 13 the outer one.
        for (uint32_t i = 1; i < 14; ++i)
            place_on_ring(rdram, ctx, scenery_record(rdram, object_array, i), c, i < 6 ? a.inner : a.outer);
        store_u16(rdram, t + task::counter, 0);
        store_f32(rdram, t + size_field, a.size);
    }
    store_u8(rdram, t + sound_started, 0);
    next(rdram, ctx, t, update);
}

// scene47_hazard_update(task, objects): the ambient sound, the nearest cluster's volume and pan, a particle every
// other frame and the push on contact; nothing at all in the dormant mode
ZEPHR_FUNC void func_80242BE0_673320(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t t = arg_u32(ctx, 0);
    const uint32_t spawn = load_u32(rdram, t + task::spawn_record);
    if (load_u8(rdram, spawn + 0x10) == dormant_mode) return;
    const Centre c = centre_of(rdram, spawn);
    const Vec3 at = c.single();
    const float size = load_f32(rdram, t + size_field);

    // The started byte belongs to this task, so it starts the sound once; while the state bit is
    // set the start is put off and tried again next frame.
    if (load_u8(rdram, t + sound_started) == 0 && !state_bit_435(rdram, ctx)) {
        sound(rdram, ctx, ambient_sound);
        store_u8(rdram, t + sound_started, 1);
    }

    const Vec3 eye = record_vec3(rdram, camera_record(rdram), 0x30);
    float d;
    {
        GuestFrame frame(ctx, 0x20);
        d = call_guest_f32(rdram, ctx, s11::distance_3d, at.x, at.y, at.z, eye.x, eye.y, eye.z);
    }
    // The shared float is a running minimum for the frame. With clusters at 300, 120 and 200 under
    // a larger reset value, the first two set level and pan and the third leaves them, so the
    // nearest wins whatever the order. This relies on the entry task's reset each frame.
    if (d < load_f32(rdram, own47(nearest_sound_distance))) {  // false for NaN
        store_f32(rdram, own47(nearest_sound_distance), d);
        GuestFrame frame(ctx, 0x18);
        call_guest(rdram, ctx, LOOKUP_FUNC(s17::set_sound_level_by_distance_address), at.x, at.y, at.z, 500.0f,
                   ambient_sound);
        call_guest(rdram, ctx, LOOKUP_FUNC(s17::set_sound_pan_by_bearing_address), at.x, at.y, at.z, ambient_sound);
    }

    if ((count_frame(rdram, t) & 1) == 0) {
        const uint32_t a = random_below(rdram, ctx, 8192);
        // Drawing the radius evenly, in hundredths below 10, crowds particles toward the centre,
        // since inner circles cover less area.
        const float r = static_cast<float>(random_below(rdram, ctx, 1000) / 100.0);
        const float s = sin13(rdram, ctx, a), co = cos13(rdram, ctx, a);
        const double h = random_below(rdram, ctx, 70);
        spawn_drift(rdram, ctx,
                       {{static_cast<float>(c.x + static_cast<double>(r * s)),
                         static_cast<float>(c.y + static_cast<double>(size) + 4.0),
                         static_cast<float>(c.z + static_cast<double>(r * co))},
                        f32_at(rdram, rise_speed),
                        0.0f,
                        {56, 38, 0, 50, 50, 50},
                        -4,
                        static_cast<float>(h / f64_at(rdram, particle_divisor) + f64_at(rdram, particle_offset))});
    }

    const uint32_t v = push_value(rdram, push_table);
    const Vec3 p = record_vec3(rdram, player_record(rdram), kind::x);
    GuestFrame frame(ctx, 0x28);
    // Centre minus player gives the bearing from the player toward the cluster; swapping the
    // operands would turn it half round.
    const uint32_t angle = static_cast<uint32_t>(
        call_guest(rdram, ctx, s6::atan2_13bit, static_cast<float>(c.x - static_cast<double>(p.x)),
                   static_cast<float>(c.z - static_cast<double>(p.z))));
    // Only an answer of exactly 1 leads to the effect at the centre; any other ends the frame's
    // work.
    if (call_guest(rdram, ctx, LOOKUP_FUNC(s17::try_start_angled_velocity_address), at.x, at.y, at.z, size,
                   angle & 0xFFFF, 1.0f, 1.0f, v) != 1)
        return;
    call_guest(rdram, ctx, LOOKUP_FUNC(s153::spawn_effect_task_at_address), at.x, at.y, at.z, 0.0f, 0.0f, 0.0f,
               uint32_t{2});
}

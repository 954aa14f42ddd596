// Circling effects: objects on circles around the effect's centre. The
// rotating helix climbs a ramp that turns and fades; the spinning ring turns
// with its objects flipping their roll; the flickering ring's animated objects
// jump to a new point of the circle each time their animation wraps.
#include "effect_steps.h"

using namespace velquora::guest;
using namespace velquora::section14::effect_steps;

namespace {

namespace work = fx::work;
namespace obj = fx::object_record;
namespace hx = fx::helix;

// Guest addresses of the three updates below; each setup installs its own as the last step, once
// its objects are placed.
constexpr uint32_t rotating_helix_update = 0x801D42BC;
constexpr uint32_t spinning_ring_update = 0x801D47E0;
constexpr uint32_t flickering_ring_update = 0x801D4B68;
// Used by both rings through on_ring. The helix takes its radius from ramp_radius instead.
constexpr double ring_radius = 5.0;

float centre(const uint8_t* rdram, uint32_t task, uint32_t axis) { return load_f32(rdram, task + work::position_x + 4 * axis); }

// The ramp fraction of object i of n: (i + 1) / (n + 1), each step through f32.
float ramp_fraction(uint32_t i, uint32_t n) {
    // Adding 1 above and below keeps the fraction off both ends: three objects get 0.25, 0.5 and
    // 0.75.
    return static_cast<float>(static_cast<double>(static_cast<float>(static_cast<double>(i) + 1.0)) /
                              (1.0 + static_cast<double>(n)));
}
float ramp_radius(float f, double k) {
    // The radius is smallest, 1.0, at f = 0.4 and widens to both sides. With k = 2, f = 0.25 gives
    // 2.5 and f = 0.75 gives 4.5.
    return static_cast<float>(1.0 + k * std::fabs(5.0 * static_cast<double>(f) - 2.0));
}
// Keeps the low byte and does not clamp: 300.0 becomes 44.
uint32_t byte_of(double v) { return static_cast<uint32_t>(zephr::trunc_to_u64(v) & 0xFF); }
void mask_angle(uint8_t* rdram, uint32_t address, int32_t angle) {
    // The stored angle is read back and masked, so the record holds a value in 0..0x1FFF after
    // each turn.
    store_angle(rdram, address, angle);
    store_u16(rdram, address, static_cast<uint16_t>(load_u16(rdram, address) & 0x1FFF));
}
// x and z from a base point plus radius 5 along angle a (products in double).
void on_ring(uint8_t* rdram, zephr_context* ctx, uint32_t q, float x, float z, int16_t a) {
    // Sine goes to x and cosine to z, so angle 0 lies on the +z side of the base point. The height
    // is left to the caller.
    store_f32(rdram, q + obj::position_x, static_cast<float>(static_cast<double>(x) + static_cast<double>(sin_13bit(rdram, ctx, a)) * ring_radius));
    store_f32(rdram, q + obj::position_z, static_cast<float>(static_cast<double>(z) + static_cast<double>(cos_13bit(rdram, ctx, a)) * ring_radius));
}
float raised(uint8_t* rdram, zephr_context* ctx, float y) {
    // A draw of 50 lifts the object by 5.0.
    return static_cast<float>(static_cast<double>(y) + static_cast<double>(rng(rdram, ctx, 200)) / 10.0);
}

}  // namespace

// rotating_helix_setup(task, objects)
ZEPHR_FUNC void func_801D3FE0_585A70(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t task = arg_u32(ctx, 0), objects = arg_u32(ctx, 1);
    if (!set_up_objects(rdram, ctx, task)) return;
    // Setup and update read their radius and alpha factors from separate constants, so a change to
    // one set must be matched in the other to avoid a jump on the first update.
    const double kr = section_f64(rdram, hx::setup_radius), ks = section_f64(rdram, hx::scale_factor),
                 ka = section_f64(rdram, hx::setup_alpha);
    const float s = load_f32(rdram, task + work::scale_x);
    const uint32_t n = object_count(rdram, task);
    for (uint32_t i = 0; i < n; ++i) {
        const uint32_t q = effect_record(rdram, objects, i);
        // Skipping leaves a gap in the ramp; the other objects keep their places because f depends
        // on the index and the full count.
        if (missing(q)) continue;
        const float f = ramp_fraction(i, n);
        // Only the setup sets the height: with three objects the lifts are 4.5, 9.0 and 13.5, and
        // the update leaves y alone.
        store_f32(rdram, q + obj::position_y, static_cast<float>(static_cast<double>(load_f32(rdram, q + obj::position_y)) + 18.0 * static_cast<double>(f)));
        // 4096 is half a turn, so the ramp spans less than half a circle from bottom to top; f =
        // 0.5 lies at 2048, a quarter turn.
        const int16_t a = static_cast<int16_t>(zephr::trunc_to_s32(4096.0f * f));
        const float r = ramp_radius(f, kr);
        store_f32(rdram, q + obj::position_x, load_f32(rdram, q + obj::position_x) + r * sin_13bit(rdram, ctx, a));
        store_f32(rdram, q + obj::position_z, load_f32(rdram, q + obj::position_z) + r * cos_13bit(rdram, ctx, a));
        // Successive objects face 256 units further round, and the mask wraps object 33 back to
        // 256.
        store_u16(rdram, q + obj::angle_y, static_cast<uint16_t>((i * 256) & 0x1FFF));
        // The size follows the radius, so objects on the wide parts of the ramp are larger. Only
        // scale_z and scale_x are written.
        const float scale = static_cast<float>(static_cast<double>(s * r) * ks);
        store_f32(rdram, q + obj::scale_z, scale);
        store_f32(rdram, q + obj::scale_x, scale);
        // Higher objects start fainter: with ka = 200, f = 0.25 gives 150 and f = 0.75 gives 50.
        store_u8(rdram, q + obj::colour1 + 3, static_cast<uint8_t>(byte_of(ka * (1.0 - static_cast<double>(f)))));
    }
    set_task_handler(rdram, ctx, task, s14_address(rotating_helix_update));
}

// rotating_helix_update(task, objects)
ZEPHR_FUNC void func_801D42BC_585D4C(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t task = arg_u32(ctx, 0), objects = arg_u32(ctx, 1);
    const double kr = section_f64(rdram, hx::update_radius), ka = section_f64(rdram, hx::update_alpha);
    const uint32_t age = effect_age(rdram, task);
    // The added ones avoid a division by 0 for lifetime 0 and bring the fraction to 1.0 when age
    // equals lifetime. Age 9 of 19 gives 0.5.
    const float life = static_cast<float>(static_cast<double>(static_cast<float>(static_cast<double>(age) + 1.0)) /
                                          (1.0 + static_cast<double>(effect_lifetime(rdram, task))));
    const float cx = centre(rdram, task, 0), cz = centre(rdram, task, 2);
    const uint32_t n = object_count(rdram, task);
    for (uint32_t i = 0; i < n; ++i) {
        const uint32_t q = effect_record(rdram, objects, i);
        if (missing(q)) continue;
        const float f = ramp_fraction(i, n);
        // The turn accumulates in the record, and higher objects spin faster: f = 0.25 adds 64
        // units per update, f = 0.75 adds 192.
        mask_angle(rdram, q + obj::angle_y, zephr::trunc_to_s32(256.0f * f + static_cast<float>(load_angle(rdram, q + obj::angle_y))));
        // The circling angle is computed from the age and not accumulated, and at age 0 it equals
        // the setup's angle. One full turn takes about 171 counts of age. The 16-bit cast drops
        // whole turns only.
        const int16_t a = static_cast<int16_t>(static_cast<int32_t>(age * 48) + zephr::trunc_to_s32(4096.0f * f));
        const float r = ramp_radius(f, kr);
        store_f32(rdram, q + obj::position_x, cx + r * sin_13bit(rdram, ctx, a));
        store_f32(rdram, q + obj::position_z, cz + r * cos_13bit(rdram, ctx, a));
        // The fade starts from the ramp's alpha, worked out afresh, because the record's byte
        // already holds the faded value from the previous update.
        const uint32_t from = byte_of(ka * (1.0 - static_cast<double>(f)));
        uint32_t alpha;
        {
            GuestFrame frame(ctx, 0x18);
            // The blend runs from the ramp's alpha toward 0 as life grows. life travels as its raw
            // bits in an integer argument.
            alpha = static_cast<uint32_t>(call_guest(rdram, ctx, s14_function(lerp_u8), from, 0u, std::bit_cast<uint32_t>(life)));
        }
        store_u8(rdram, q + obj::colour1 + 3, static_cast<uint8_t>(alpha));
    }
    end_test(rdram, ctx, task, objects);
}

// spinning_ring_setup(task, objects)
ZEPHR_FUNC void func_801D4618_5860A8(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t task = arg_u32(ctx, 0), objects = arg_u32(ctx, 1);
    if (!set_up_objects(rdram, ctx, task)) return;
    const uint32_t n = object_count(rdram, task);
    for (uint32_t i = 0; i < n; ++i) {
        const uint32_t q = effect_record(rdram, objects, i);
        if (missing(q)) continue;
        // Multiplying before dividing spreads the objects evenly: three objects stand at 0, 2730
        // and 5461. n cannot be 0 inside the loop.
        const int16_t a = static_cast<int16_t>(static_cast<int32_t>(i * 8192) / static_cast<int32_t>(n));
        on_ring(rdram, ctx, q, load_f32(rdram, q + obj::position_x), load_f32(rdram, q + obj::position_z), a);
        store_f32(rdram, q + obj::position_y, raised(rdram, ctx, load_f32(rdram, q + obj::position_y)));
        // A draw of 0 keeps the size, and a draw of 1 doubles it.
        const double factor = static_cast<double>(rng(rdram, ctx, 2)) + 1.0;
        store_scales(rdram, q, static_cast<float>(factor * static_cast<double>(load_f32(rdram, q + obj::scale_z))));
    }
    set_task_handler(rdram, ctx, task, s14_address(spinning_ring_update));
}

// spinning_ring_update(task, objects)
ZEPHR_FUNC void func_801D47E0_586270(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t task = arg_u32(ctx, 0), objects = arg_u32(ctx, 1);
    update_colours_by_age(rdram, ctx, task, objects);
    const uint32_t age = effect_age(rdram, task);
    const float cx = centre(rdram, task, 0), cz = centre(rdram, task, 2);
    const uint32_t n = object_count(rdram, task);
    for (uint32_t i = 0; i < n; ++i) {
        const uint32_t q = effect_record(rdram, objects, i);
        if (missing(q)) continue;
        // The setup's spacing plus 384 units per count of age, so a full turn takes a little over
        // 21 counts.
        const int16_t a = static_cast<int16_t>(static_cast<int32_t>(age * 384) + static_cast<int32_t>(i * 8192) / static_cast<int32_t>(n));
        on_ring(rdram, ctx, q, cx, cz, a);
        // The half makes each roll step an odd multiple of 2048, a quarter turn, so it cannot be
        // 0. Three objects get -6144, -2048 and +2048. The casts keep the difference signed.
        const double side = static_cast<double>(static_cast<int32_t>(i) - static_cast<int32_t>(n / 2)) - 0.5;
        mask_angle(rdram, q + obj::angle_z, zephr::trunc_to_s32(side * 4096.0 + static_cast<double>(load_angle(rdram, q + obj::angle_z))));
    }
    end_test(rdram, ctx, task, objects);
}

// flickering_ring_setup(task, objects)
ZEPHR_FUNC void func_801D49F0_586480(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t task = arg_u32(ctx, 0), objects = arg_u32(ctx, 1);
    if (!set_up_objects(rdram, ctx, task)) return;
    for (uint32_t i = 0; i < object_count(rdram, task); ++i) {
        const uint32_t q = effect_record(rdram, objects, i);
        if (missing(q)) continue;
        const int16_t a = static_cast<int16_t>(rng(rdram, ctx, 8192));
        on_ring(rdram, ctx, q, load_f32(rdram, q + obj::position_x), load_f32(rdram, q + obj::position_z), a);
        store_f32(rdram, q + obj::position_y, raised(rdram, ctx, load_f32(rdram, q + obj::position_y)));
        // A random starting frame puts the objects' animations out of step, so they do not jump
        // together.
        store_u8(rdram, q + obj::animation_frame, static_cast<uint8_t>(rng(rdram, ctx, 8)));
        store_u8(rdram, q + obj::animation_time_scale, 10);
        // Sets bit 0 and keeps the other status bits.
        store_u16(rdram, q + obj::animation_status, static_cast<uint16_t>(load_u16(rdram, q + obj::animation_status) | 1));
    }
    set_task_handler(rdram, ctx, task, s14_address(flickering_ring_update));
}

// flickering_ring_update(task, objects)
ZEPHR_FUNC void func_801D4B68_5865F8(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t task = arg_u32(ctx, 0), objects = arg_u32(ctx, 1);
    // Must come before the loop, which reads the frame and ticks of this update.
    update_task_animation(rdram, ctx, task);
    for (uint32_t i = 0; i < object_count(rdram, task); ++i) {
        const uint32_t q = effect_record(rdram, objects, i);
        if (missing(q)) continue;
        uint32_t frame = load_u8(rdram, q + obj::animation_frame);
        // Frame 0 with a non-zero tick count is what triggers the jump; frame 0 with ticks at 0
        // leaves the object where it is.
        if (frame == 0 && load_u8(rdram, q + obj::animation_ticks) != 0) {
            const int16_t a = static_cast<int16_t>(rng(rdram, ctx, 8192));
            // Both the circle and the lift start from the task's centre. Starting from the
            // record's own position would make the object wander and climb with each jump.
            on_ring(rdram, ctx, q, centre(rdram, task, 0), centre(rdram, task, 2), a);
            store_f32(rdram, q + obj::position_y, raised(rdram, ctx, centre(rdram, task, 1)));
            // The local frame changes too, so the colour below matches the frame just stored.
            frame = static_cast<uint32_t>(rng(rdram, ctx, 3)) & 0xFF;
            store_u8(rdram, q + obj::animation_frame, static_cast<uint8_t>(frame));
        }
        // Colour follows the animation frame and not the age: frame 4 blends halfway.
        lerp_both_colours(rdram, ctx, task, q, static_cast<float>(static_cast<double>(frame) * 0.125));
    }
    end_test(rdram, ctx, task, objects);
}

// The ring field: a disc of objects around the effect's origin laid out in
// concentric rings from the outer one inward, as many as the rings hold (the
// spawner's parameter word is the outer radius). The objects fade out over
// the effect's last ten frames.
#include <cmath>

#include "effect_steps.h"

using namespace velquora::guest;
using namespace velquora::section14::effect_steps;

namespace {

namespace work = fx::work;
namespace obj = fx::object_record;
namespace rf = fx::ring_field;

// Guest addresses of this effect's own three functions. The set-up reaches the counter and the
// placer through s14_function and installs the update through s14_address, so each must match the
// address in the function's name below.
constexpr uint32_t count_ring_slots = 0x801D58B8;
constexpr uint32_t place_objects_in_rings = 0x801D59A8;
constexpr uint32_t effect_update_ring_field = 0x801D5ED0;
// The game recurses once per ring; a ring step that never brings the radius
// to zero would not end, so at most this many rings are counted or placed.
constexpr int max_rings = 256;

// Keeps only the low eight bits of the truncated quotient, so a ratio of 12.9 gives 12 and one of
// 300 gives 44.
uint32_t low_byte(double v) { return static_cast<uint32_t>(zephr::trunc_to_u64(v) & 0xFF); }

// Walks the rings from radius r inward. s is the index of the current ring's first object and m
// the number of slots on that ring, so the ring fills objects s to s + m - 1.
void place(uint8_t* rdram, zephr_context* ctx, uint32_t task, uint32_t objects, uint32_t s, float r, float x, float y,
           float z) {
    const double kc = section_f64(rdram, rf::place_spacing), kd = section_f64(rdram, rf::scale_factor),
                 ke = section_f64(rdram, rf::place_step);
    for (int ring = 0; ring < max_rings; ++ring) {
        const uint32_t m = low_byte(static_cast<double>(r) / kc);
        // A radius shorter than one spacing gives no slots and ends the placement; the counter
        // instead adds 0 and steps on.
        if (m == 0) return;
        for (uint32_t j = 0; j < m; ++j) {
            const uint32_t k = s + j;
            // Placement has its own spacing and step constants, so its slots need not match the
            // count; this stops it at the last object the task has.
            if (k >= object_count(rdram, task)) return;
            const uint32_t q = effect_record(rdram, objects, k);
            if (missing(q)) continue;
            store_f32(rdram, q + obj::position_y, y);
            // A full turn is 8192 units. With m = 8 the slots are 1024 apart and the random lag
            // stays below 512, so object j = 3 lands between 3072 and 3583 and cannot pass its
            // neighbour.
            const int32_t spread = static_cast<int32_t>(j * 8192) / static_cast<int32_t>(m);
            const int16_t angle = static_cast<int16_t>(spread + rng(rdram, ctx, (8192 / m) / 2));
            store_f32(rdram, q + obj::position_x, x + r * sin_13bit(rdram, ctx, angle));
            store_f32(rdram, q + obj::position_z, z + r * cos_13bit(rdram, ctx, angle));
            // The draw and the base size both use s, not k, so a whole ring shares one size range.
            // For s = 20 the base is kd * 90 and the random factor runs from 1.0 to 2.9.
            const double v = rng(rdram, ctx, s);
            const float scale = static_cast<float>((v + 10.0) * (kd * static_cast<double>(2 * s + 50)) / 10.0 *
                                                   static_cast<double>(load_f32(rdram, q + obj::scale_z)));
            store_f32(rdram, q + obj::scale_z, scale);
            store_f32(rdram, q + obj::scale_y, scale);
            store_f32(rdram, q + obj::scale_x, scale);
        }
        r = static_cast<float>(static_cast<double>(r) - ke);
        s = (s + m) & 0xFF;
        // Written as a negated test so that a NaN radius also ends the loop.
        if (!(r > 0.0f)) return;
    }
}

// Writes only red, green and blue; byte 3 of colour 1 is the alpha that the update fades.
void recolour(uint8_t* rdram, uint32_t q) {
    static constexpr uint8_t first[3] = {255, 255, 255}, second[3] = {255, 165, 64};
    for (uint32_t c = 0; c < 3; ++c) {
        store_u8(rdram, q + obj::colour1 + c, first[c]);
        store_u8(rdram, q + obj::colour2 + c, second[c]);
    }
}

}  // namespace

// count_ring_slots(r) -> the slots of the rings of radius r, r - Kb, r - 2Kb, ... (u8)
ZEPHR_FUNC void func_801D58B8_587348(uint8_t* rdram, zephr_context* ctx) {
    float r = arg_f32(ctx, 0);
    uint32_t total = 0;
    if (std::isfinite(r)) {  // NaN or inf would give 255 slots a ring
        const double ka = section_f64(rdram, rf::count_spacing), kb = section_f64(rdram, rf::count_step);
        for (int ring = 0; ring < max_rings; ++ring) {
            total += low_byte(static_cast<double>(r) / ka);
            r = static_cast<float>(static_cast<double>(r) - kb);
            if (!(r > 0.0f)) break;
        }
    }
    // A radius that is not finite returns 0, which makes the set-up end the effect.
    return_u32(ctx, total & 0xFF);
}

// place_objects_in_rings(task, objects, first index, outer radius, x, y, z)
ZEPHR_FUNC void func_801D59A8_587438(uint8_t* rdram, zephr_context* ctx) {
    place(rdram, ctx, arg_u32(ctx, 0), arg_u32(ctx, 1), arg_u32(ctx, 2) & 0xFF, arg_word_f32(rdram, ctx, 3),
          arg_word_f32(rdram, ctx, 4), arg_word_f32(rdram, ctx, 5), arg_word_f32(rdram, ctx, 6));
}

// effect_setup_ring_field(task, objects)
ZEPHR_FUNC void func_801D5CA8_587738(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t task = arg_u32(ctx, 0), objects = arg_u32(ctx, 1);
    const uint32_t radius = load_u32(rdram, task + work::parameter);
    uint32_t n;
    {
        GuestFrame frame(ctx, 0x18);
        n = static_cast<uint32_t>(call_guest(rdram, ctx, s14_function(count_ring_slots), std::bit_cast<float>(radius))) & 0xFF;
    }
    // The count goes into the task before set_up_objects runs, and the later loops read it back
    // from there.
    store_u8(rdram, task + work::object_count, static_cast<uint8_t>(n));
    if (n == 0) {
        set_task_handler(rdram, ctx, task, s14_address(effect_self_destroy));
        return;
    }
    if (!set_up_objects(rdram, ctx, task)) return;
    {
        GuestFrame frame(ctx, 0x20);
        // Seven words need 0x1C bytes of arguments, hence the larger frame. The radius and
        // position travel as raw float bits, which the placer reads with arg_word_f32.
        call_guest(rdram, ctx, s14_function(place_objects_in_rings), task, objects, 0u, radius,
                   load_u32(rdram, task + work::position_x), load_u32(rdram, task + work::position_x + 4),
                   load_u32(rdram, task + work::position_x + 8));
    }
    if (load_u8(rdram, task + work::kind_group) == rf::animated_group) {
        const bool coloured = load_u8(rdram, task + work::kind_id) == rf::coloured_kind;
        const uint32_t from = low_byte(static_cast<double>(std::bit_cast<float>(radius)) /
                                       section_f64(rdram, rf::colour_divisor));
        for (uint32_t i = 0; i < object_count(rdram, task); ++i) {
            const uint32_t q = effect_record(rdram, objects, i);
            // Drawn before the missing test, so an absent object still uses up one random number.
            const int32_t frame = rng(rdram, ctx, 8);
            if (missing(q)) continue;
            store_u8(rdram, q + obj::animation_frame, static_cast<uint8_t>(frame));
            // Indices start on the outer ring, so the first objects keep their colours. With from
            // = 10, objects 12, 16, 20 and so on are recoloured.
            if (coloured && i >= from && i % 4 == 0) recolour(rdram, q);
        }
    }
    store_u16(rdram, task + work::age, 0);
    set_task_handler(rdram, ctx, task, s14_address(effect_update_ring_field));
}

// effect_update_ring_field(task, objects)
ZEPHR_FUNC void func_801D5ED0_587960(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t task = arg_u32(ctx, 0), objects = arg_u32(ctx, 1);
    {
        GuestFrame frame(ctx, 0x18);
        call_guest(rdram, ctx, s11::update_task_animation, task, objects);
    }
    const int32_t lifetime = static_cast<int32_t>(effect_lifetime(rdram, task));
    const int32_t age = static_cast<int32_t>(effect_age(rdram, task));
    // Signed values keep this right for short lives. With a lifetime of 60 the fade starts at age
    // 51 with t = 0.1 and reaches 1.0 at age 60; with a lifetime of 5 it starts at age 0 with t =
    // 0.5.
    if (lifetime - 10 < age) {
        const float t = static_cast<float>(static_cast<double>(age - lifetime + 10) / 10.0);
        // Each frame fades from the task's start alpha, not from the object's current one, so the
        // steps do not compound.
        const uint32_t from = load_u8(rdram, task + work::colour1_start + 3);
        for (uint32_t i = 0; i < object_count(rdram, task); ++i) {
            const uint32_t q = effect_record(rdram, objects, i);
            uint32_t alpha;
            {
                GuestFrame frame(ctx, 0x18);
                alpha = static_cast<uint32_t>(call_guest(rdram, ctx, s14_function(lerp_u8), from, 0u, std::bit_cast<uint32_t>(t)));
            }
            if (!missing(q)) store_u8(rdram, q + obj::colour1 + 3, static_cast<uint8_t>(alpha));
        }
    }
    end_test(rdram, ctx, task, objects);
}

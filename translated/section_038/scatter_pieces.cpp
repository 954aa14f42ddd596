// The scatter pieces: one object each that waits until the platform comes
// within the launch distance, is launched away from it with an effect, and
// spins and falls with a particle trail every other frame until it drops
// below -400.
#include "scene38_access.h"
#include "velquora/section_153.h"
#include "zephr/convert.h"

using namespace velquora::scene38;

namespace {

constexpr uint32_t wait_handler = 0x80243828;
constexpr uint32_t fly_handler = 0x80243988;
constexpr uint32_t launch_distance = 0x8025C770;  // f64
constexpr uint32_t gravity = 0x8025C778;          // f64
constexpr uint32_t trail_size = 0x8025C780;       // f64
constexpr uint32_t position = 0x90;
constexpr uint32_t velocity = 0x40;
constexpr uint32_t sound_mark = 0x98;  // the first byte of the stored z

uint16_t spun(uint8_t* rdram, uint32_t r, uint32_t offset, float speed) {
    const float angle = static_cast<float>(load_s16(rdram, r + offset)) + speed * 10.0f;
    return static_cast<uint16_t>(zephr::trunc_to_s32(angle) & 0x1FFF);
}

}  // namespace

// scatter_piece_setup(task, objects): the piece's object at the task's point
ZEPHR_FUNC void func_802436EC_6389EC(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t t = arg_u32(ctx, 0);
    const uint32_t count = build_keyed_scenery(rdram, ctx, t, 0x80000900);
    if (count > 0) set_bank_entry(rdram, ctx, t, 0, 762, 7);
    if (const uint32_t r = counted_record(rdram, count); !missing(r)) {
        or_u32(rdram, r, kind::flags, 0x400);
        store_u32(rdram, r + kind::display, 0xC017AD28);
        put_vec3(rdram, r + kind::x, vec3_at(rdram, t + position));
        copy_scenery_colour(rdram, r);
    }
    next(rdram, ctx, t, wait_handler);
}

// scatter_piece_wait(task, objects): strictly inside the launch distance of the platform point the piece is launched
ZEPHR_FUNC void func_80243828_638B28(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t t = arg_u32(ctx, 0);
    const Vec3 p = vec3_at(rdram, t + position);
    const Vec3 platform = vec3_at(rdram, here(bss::platform));
    const float dx = p.x - platform.x, dy = p.y - platform.y, dz = p.z - platform.z;
    float dist;
    {
        GuestFrame frame(ctx, 0x18);
        dist = call_guest_f32(rdram, ctx, s6::sqrtf, (dx * dx + dy * dy) + dz * dz);
    }
    if (!(module_f64(rdram, launch_distance) > wide(dist))) return;
    // On the platform point itself the direction is undefined: the piece is launched with no speed rather than NaN.
    const double d = wide(dist);
    const auto part = [&](float delta, double scale) { return d == 0.0 ? 0.0f : static_cast<float>(wide(delta) * scale / d); };
    put_vec3(rdram, t + velocity, {part(dx, 8.0), part(dy, 12.0), part(dz, 8.0)});
    {
        GuestFrame frame(ctx, 0x20);
        call_guest(rdram, ctx, LOOKUP_FUNC(velquora::section_153::spawn_effect_task_at_address), p.x, p.y, p.z, 0.0f,
                   0.0f, 0.0f, uint32_t{15});
    }
    store_u16(rdram, t + task::counter, 0);
    if (load_u8(rdram, t + sound_mark) == 0) {
        store_u8(rdram, t + sound_mark, 1);  // kept: the mark is the z's first byte
        sound(rdram, ctx, 406);
    }
    next(rdram, ctx, t, fly_handler);
}

// scatter_piece_fly(task, objects): the flight under gravity, the spin, the trail on even counts; below -400 the end
ZEPHR_FUNC void func_80243988_638C88(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t t = arg_u32(ctx, 0);
    const uint32_t objects = arg_u32(ctx, 1);
    const uint32_t n = count_frame(rdram, t);
    const Vec3 v = vec3_at(rdram, t + velocity);
    Vec3 p = vec3_at(rdram, t + position);
    p = {p.x + v.x, p.y + v.y, p.z + v.z};
    put_vec3(rdram, t + position, p);
    store_f32(rdram, t + velocity + 4, static_cast<float>(wide(v.y) - module_f64(rdram, gravity)));
    if (const uint32_t r = own_record(rdram, t, objects); !missing(r)) {
        put_vec3(rdram, r + kind::x, p);
        store_u16(rdram, r + kind::tilt, spun(rdram, r, kind::tilt, v.x));
        store_u16(rdram, r + kind::yaw + 2, spun(rdram, r, kind::yaw + 2, v.z));
    }
    if (n % 2 == 0) {
        const int32_t r1 = static_cast<int32_t>(random_below(rdram, ctx, 200));
        const int32_t r2 = static_cast<int32_t>(random_below(rdram, ctx, 200));
        const int32_t r3 = static_cast<int32_t>(random_below(rdram, ctx, 200));
        const int32_t r4 = static_cast<int32_t>(random_below(rdram, ctx, 40));
        const float size = static_cast<float>(module_f64(rdram, trail_size) + r4 / 100.0);
        spawn_particle(rdram, ctx,
                       {static_cast<float>(wide(p.x) + (r1 - 100) / 10.0), static_cast<float>(wide(p.y) + (r2 - 100) / 10.0),
                        static_cast<float>(wide(p.z) + (r3 - 100) / 10.0)},
                       0, {96, 96, 96, 96, 96, 96, 100}, -6, size, 5);
    }
    if (p.y < -400.0f) destroy(rdram, ctx, t);
}

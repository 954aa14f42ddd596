// Moving an eye of an eye/target pair out of the scenery: the eye is pulled
// in to the first surface between target and eye, kept 5 units below a
// ceiling and 1 unit above a floor, and, when the line of sight shifted 5
// units to a side is blocked, slid along the line of sight (never nearer
// than 3 units to the target); a blocked reach behind the eye moves it
// forward instead. Every cast skips the surfaces of the second skip list.
// The six floats are the caller's; the camera record is not touched.
#include <cstdint>

#include "camera_access.h"
#include "velquora/section_011.h"

using namespace velquora::guest;
using namespace velquora::section11::camera;
namespace globals = velquora::globals;

namespace {

namespace s11 = velquora::section_11;

// Three floats the caller owns, each by its own address.
struct FloatRefs {
    uint32_t x, y, z;
    bool missing_any() const { return missing(x) || missing(y) || missing(z); }
    Vec3 read(const uint8_t* rdram) const { return {load_f32(rdram, x), load_f32(rdram, y), load_f32(rdram, z)}; }
    void write(uint8_t* rdram, const Vec3& v) const {
        store_f32(rdram, x, v.x);
        store_f32(rdram, y, v.y);
        store_f32(rdram, z, v.z);
    }
};

int32_t cast(uint8_t* rdram, zephr_context* ctx, const Vec3& a, const Vec3& b) {
    return cast_segment(rdram, ctx, s11::raycast_nearest_skip_surfaces_2, a, b);
}
Vec3 minus(const Vec3& a, const Vec3& b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
Vec3 plus(const Vec3& a, const Vec3& b) { return {a.x + b.x, a.y + b.y, a.z + b.z}; }
float length(uint8_t* rdram, zephr_context* ctx, const Vec3& v) {
    return sqrt_f32(rdram, ctx, v.x * v.x + v.y * v.y + v.z * v.z);
}

// p + 5 units straight up the view's up direction (elevation 2048 at heading h), in double precision.
Vec3 raised(const Vec3& p, float c2048, float s2048, float ch, float sh) {
    const double c5 = static_cast<double>(c2048) * 5.0;
    return {static_cast<float>(c5 * static_cast<double>(ch) + static_cast<double>(p.x)),
            static_cast<float>(5.0 * static_cast<double>(s2048) + static_cast<double>(p.y)),
            static_cast<float>(c5 * static_cast<double>(sh) + static_cast<double>(p.z))};
}
// p shifted 5 units sideways along (cs, 0, ss), in double precision.
Vec3 shifted5(const Vec3& p, float cs, float ss) {
    return {static_cast<float>(static_cast<double>(p.x) + static_cast<double>(cs) * 5.0), p.y,
            static_cast<float>(static_cast<double>(p.z) + static_cast<double>(ss) * 5.0)};
}

struct Correction {
    Vec3 by{0.0f, 0.0f, 0.0f};
    bool set = false;
};

// One side's corridor: the line of sight shifted sideways; when it is blocked, the correction that slides the eye
// along the line of sight to the hit, kept at least 3 units from the target.
Correction side_correction(uint8_t* rdram, zephr_context* ctx, int32_t side, const Vec3& eye, const Vec3& target) {
    Correction c;
    const float cs = cos13(rdram, ctx, side), ss = sin13(rdram, ctx, side);
    Vec3 s = shifted5(eye, cs, ss);
    if (cast(rdram, ctx, eye, s) == 0) return c;  // only decides whether the side is looked at
    Vec3 q = shifted5(target, cs, ss);
    if (cast(rdram, ctx, target, q) != 0) {
        const Vec3 hp = cast_hit_point(rdram);
        const float dx = hp.x - target.x, dy = hp.y - target.y, dz = hp.z - target.z;
        const float d = sqrt_f32(rdram, ctx, dy * dy + dx * dx + dz * dz);
        s = {eye.x + d * cs, eye.y, eye.z + d * ss};
        q = {target.x + d * cs, target.y, target.z + d * ss};
    }
    if (cast(rdram, ctx, q, s) == 0) return c;
    c.by = minus(cast_hit_point(rdram), s);
    c.set = true;
    const float line = length(rdram, ctx, minus(s, q));
    const float back = length(rdram, ctx, c.by);
    if (static_cast<double>(line - back) < 3.0) {
        const float f = static_cast<float>(static_cast<double>(line) - 3.0);
        c.by = {(q.x - s.x) * f / line, (q.y - s.y) * f / line, (q.z - s.z) * f / line};
    }
    return c;
}

}  // namespace

// resolve_camera_eye_collision(heading, -, &eye x, &eye y, &eye z, &target x, &target y, &target z)
ZEPHR_FUNC void func_8011E480_4FDB90(uint8_t* rdram, zephr_context* ctx) {
    const int32_t h = static_cast<int16_t>(arg_u32(ctx, 0));
    const FloatRefs eye_at{arg_u32(ctx, 2), arg_u32(ctx, 3), arg_word(rdram, ctx, 4)};
    const FloatRefs target_at{arg_word(rdram, ctx, 5), arg_word(rdram, ctx, 6), arg_word(rdram, ctx, 7)};
    if (eye_at.missing_any() || target_at.missing_any()) return;  // the game does not check the pointers
    GuestFrame frame(ctx, 0x90);

    // Nothing between the target and the eye.
    const Vec3 target = target_at.read(rdram);
    if (cast(rdram, ctx, target, eye_at.read(rdram)) != 0) eye_at.write(rdram, cast_hit_point(rdram));

    // Ceiling and floor: a floor correction wins over a ceiling one.
    {
        const Vec3 eye = eye_at.read(rdram);
        const float ch = cos13(rdram, ctx, h), sh = sin13(rdram, ctx, h);
        const float c_up = cos13(rdram, ctx, 2048), s_up = sin13(rdram, ctx, 2048);
        const Vec3 u = raised(eye, c_up, s_up, ch, sh);
        Correction up, down;
        if (cast(rdram, ctx, eye, u) != 0) {
            up = {minus(cast_hit_point(rdram), u), true};
            const Vec3 v = raised(target, c_up, s_up, ch, sh);
            if (cast(rdram, ctx, v, u) != 0) up.by = minus(cast_hit_point(rdram), u);  // the raised line decides
        }
        const double c_dn = cos13(rdram, ctx, -2048), s_dn = sin13(rdram, ctx, -2048);
        const Vec3 d{static_cast<float>(c_dn * static_cast<double>(ch) + static_cast<double>(eye.x)),
                     static_cast<float>(s_dn + static_cast<double>(eye.y)),
                     static_cast<float>(static_cast<double>(sh) * c_dn + static_cast<double>(eye.z))};
        if (cast(rdram, ctx, eye, d) != 0) down = {minus(cast_hit_point(rdram), d), true};
        if (down.set) eye_at.write(rdram, plus(eye, down.by));
        else if (up.set) eye_at.write(rdram, plus(eye, up.by));
    }

    // The reach behind the eye, then the two side corridors, from the eye as the vertical step left it.
    const Vec3 eye = eye_at.read(rdram);
    Correction back;
    {
        const int32_t g = (h & 0x1FFF) ^ 0x1000;
        const double kx = load_f64(rdram, globals::eye_back_reach), ky = load_f64(rdram, globals::eye_back_reach + 8),
                     kz = load_f64(rdram, globals::eye_back_reach + 16);
        const double c0 = cos13(rdram, ctx, 0), s0 = sin13(rdram, ctx, 0);
        const double cg = cos13(rdram, ctx, g), sg = sin13(rdram, ctx, g);
        const Vec3 b{static_cast<float>(kx * c0 * cg + static_cast<double>(eye.x)),
                     static_cast<float>(ky * s0 + static_cast<double>(eye.y)),
                     static_cast<float>(kz * c0 * sg + static_cast<double>(eye.z))};
        if (cast(rdram, ctx, eye, b) != 0) back = {minus(cast_hit_point(rdram), b), true};
    }
    const Correction first = side_correction(rdram, ctx, (h + 0x1800) & 0x1FFF, eye, target);
    const Correction second = side_correction(rdram, ctx, (h + 0x800) & 0x1FFF, eye, target);

    // One horizontal correction at most.
    if (first.set) eye_at.write(rdram, plus(eye, first.by));
    else if (second.set) eye_at.write(rdram, plus(eye, second.by));
    else if (back.set) eye_at.write(rdram, plus(eye, back.by));
}

// One effect site's spawn: the draws in their order, the arithmetic in double
// precision, the arguments of spawn_task_from_table_75c40 as floats and bytes.
#include "effect_sites.h"

namespace velquora::scene53 {

double value(const uint8_t* rdram, const Term& t) {
    switch (t.kind) {
    case Term::Kind::f64_at: return data_f64(rdram, t.address);
    case Term::Kind::f32_at: return static_cast<double>(data_f32(rdram, t.address));
    case Term::Kind::constant: break;
    }
    return t.value;
}

namespace {
uint32_t draw_if(uint8_t* rdram, zephr_context* ctx, double spread) { return spread == 0.0 ? 0 : random_below(rdram, ctx, 1000); }
double coordinate(const uint8_t* rdram, const Term& base, double spread, uint32_t r) {
    const double b = value(rdram, base);
    return spread == 0.0 ? b : b + (static_cast<int32_t>(r) - 500) / spread;
}
}  // namespace

void spawn_site(uint8_t* rdram, zephr_context* ctx, const Site& s, int32_t c) {
    const uint32_t rx = draw_if(rdram, ctx, s.spread_x);
    const uint32_t ry = draw_if(rdram, ctx, s.spread_y);
    const uint32_t rz = draw_if(rdram, ctx, s.spread_z);
    uint32_t red = 255, green = 230;
    if (s.colouring == Colouring::flame) {
        red = 235 + random_below(rdram, ctx, 20);
        green = 200 + random_below(rdram, ctx, 40);
    }
    const uint32_t rs = s.size_drawn ? random_below(rdram, ctx, 20) : 0;
    double y = coordinate(rdram, s.y, s.spread_y, ry);
    if (s.c_div != 0.0) y += (c - s.c0) / s.c_div;
    const float x = static_cast<float>(coordinate(rdram, s.x, s.spread_x, rx));
    const float z = static_cast<float>(coordinate(rdram, s.z, s.spread_z, rz));
    const float size = static_cast<float>(value(rdram, s.size) + (s.size_drawn ? rs / 100.0 : 0.0));
    const bool dust = s.colouring == Colouring::grey;
    const uint32_t c1[3] = {dust ? 75u : red, dust ? 75u : green, dust ? 75u : 0u};
    const uint32_t c2[3] = {dust ? 50u : 255u, dust ? 50u : 0u, dust ? 50u : 0u};
    const auto f32 = [&](const Term& t) { return static_cast<float>(value(rdram, t)); };
    GuestFrame frame(ctx, 0x50);
    call_guest(rdram, ctx, s11::spawn_task_from_table_75c40, x, static_cast<float>(y), z, f32(s.vx), f32(s.vy),
               f32(s.vz), 0.0f, c1[0], c1[1], c1[2], c2[0], c2[1], c2[2], uint32_t{s.alpha}, int32_t{s.step}, size,
               uint32_t{s.kind}, uint32_t{0});
}

}  // namespace velquora::scene53

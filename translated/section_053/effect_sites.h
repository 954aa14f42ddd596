// The effect sites of the module's collapse effects: one spawn through the
// segment-2 effect table per site, its place, velocity and size formed in
// double precision from constants, module data and random draws taken just
// before the spawn (x, y, z, then the flame's red and green, then the size).
#pragma once

#include <cstdint>

#include "scene53_access.h"

namespace velquora::scene53 {

// A number of a site: a constant, or a double or float of the module's data.
struct Term {
    enum class Kind : uint8_t { constant, f64_at, f32_at } kind = Kind::constant;
    double value = 0.0;
    uint32_t address = 0;
};
constexpr Term k(double v) { return {Term::Kind::constant, v, 0}; }
constexpr Term d(uint32_t a) { return {Term::Kind::f64_at, 0.0, a}; }
constexpr Term f(uint32_t a) { return {Term::Kind::f32_at, 0.0, a}; }
double value(const uint8_t* rdram, const Term& t);

// grey: colours (75, 75, 75) / (50, 50, 50); fire: (255, 230, 0) / (255, 0, 0);
// flame: (235 + rng_next(20), 200 + rng_next(40), 0) / (255, 0, 0).
enum class Colouring : uint8_t { grey, fire, flame };
// One spawn: a coordinate is base + (r(1000) - 500) / spread (spread 0: no draw); y adds (c - c0) / c_div
// when c_div is given; the size is base + r(20) / 100 when `size_drawn`, else the base.
struct Site {
    Colouring colouring;
    uint8_t kind, alpha;
    int8_t step;
    Term x, y, z;
    double spread_x, spread_y, spread_z;
    int32_t c0;
    double c_div;
    Term vx, vy, vz;
    Term size;
    bool size_drawn = true;
};
void spawn_site(uint8_t* rdram, zephr_context* ctx, const Site& s, int32_t c);

}  // namespace velquora::scene53

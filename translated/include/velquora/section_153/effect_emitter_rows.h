// The emitting frame routines of the effect kinds as rows: one row per
// routine, the single source of what it throws each frame. A row lists its
// items in the order the routine makes them; an item is a condition on the
// frame counter n, a repeat count, an angle (none, one random draw per
// repeat, or the 13-particle ring) and one or two particles, or one child
// effect. A particle is its 17 arguments of spawn_task_from_table_75c40 (the
// variant, the 18th, is always 0), each a term that is evaluated, and draws
// its random number, in argument order. Constants that come with the section
// image are named by their link address.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

namespace velquora::section153 {

enum class TermOp : uint8_t {
    literal,    // value
    constant,   // the f32 at address
    anchor,     // anchor[axis] + value, in single precision
    offset,     // r = rng(range): (double)(r - bias) / divisor + (double)(anchor[axis] + value) + post
    circle,     // (double)anchor[axis] + value * sin or cos (angle), in double; axis 3: no anchor
    velocity,   // r = rng(range): q = (double)(r + bias) / 100.0, negated when asked, minus post
    angle,      // the item's angle converted to a single float
    plus_draw,  // value + rng(range), an integer
    scale,      // r = rng(range): D(address) + (double)r / D(divisor_address); literals when the addresses are 0
    draw,       // rng(range)
};

struct Term {
    TermOp op = TermOp::literal;
    uint8_t axis = 0;
    uint32_t range = 0;
    int32_t bias = 0;
    double value = 0.0;
    double divisor = 100.0;
    double post = 0.0;
    uint32_t address = 0, divisor_address = 0;
    bool negate = false, use_sin = false;

    constexpr Term() = default;
    constexpr Term(int v) : value(v) {}
    constexpr Term(double v) : value(v) {}
    constexpr Term(TermOp o) : op(o) {}
};

inline constexpr std::size_t particle_terms = 17;
using ParticleTerms = std::array<Term, particle_terms>;

enum class When : uint8_t { always, on, even, every_fourth, after, even_up_to };
enum class AngleMode : uint8_t { none, random, ring };
inline constexpr uint8_t no_child = 0xFF;

struct EmitItem {
    When when = When::always;
    uint16_t n = 0;
    uint8_t repeat = 1;
    AngleMode angle = AngleMode::none;
    uint8_t particles = 1;       // 1 or 2 particles per repeat; 0 with a child effect
    uint8_t child = no_child;    // the child effect's kind: position terms 0..2, velocity terms 3..5
    ParticleTerms terms[2] = {};
};

enum class EndRule : uint8_t { greater, at_least, equal, always };

struct EmitterRow {
    uint8_t kind;
    uint32_t address;
    bool anchor_on_player;  // the player's position instead of the effect's
    EndRule end;
    uint16_t end_n;
    uint8_t items;
    std::array<EmitItem, 5> item;
};

namespace emitter_rows_detail {
inline constexpr Term F(uint32_t address) {
    Term t(TermOp::constant);
    t.address = address;
    return t;
}
inline constexpr Term A(uint8_t axis, double pre = 0.0) {
    Term t(TermOp::anchor);
    t.axis = axis;
    t.value = pre;
    return t;
}
// (anchor + pre) ± k with the draw rng(2k).
inline constexpr Term O(uint8_t axis, int32_t k, double pre = 0.0, double divisor = 100.0) {
    Term t(TermOp::offset);
    t.axis = axis;
    t.range = static_cast<uint32_t>(2 * k);
    t.bias = k;
    t.value = pre;
    t.divisor = divisor;
    return t;
}
inline constexpr Term O2(uint8_t axis, uint32_t range, int32_t bias, double pre = 0.0, double post = 0.0) {
    Term t(TermOp::offset);
    t.axis = axis;
    t.range = range;
    t.bias = bias;
    t.value = pre;
    t.post = post;
    return t;
}
inline constexpr Term C(uint8_t axis, double radius, bool use_sin) {
    Term t(TermOp::circle);
    t.axis = axis;
    t.value = radius;
    t.use_sin = use_sin;
    return t;
}
inline constexpr Term V(uint32_t range, int32_t bias, bool negate = false, double minus = 0.0) {
    Term t(TermOp::velocity);
    t.range = range;
    t.bias = bias;
    t.negate = negate;
    t.post = minus;
    return t;
}
inline constexpr Term PD(int base, uint32_t range) {
    Term t(TermOp::plus_draw);
    t.value = base;
    t.range = range;
    return t;
}
inline constexpr Term S(uint32_t base_address, uint32_t divisor_address, uint32_t range) {
    Term t(TermOp::scale);
    t.address = base_address;
    t.divisor_address = divisor_address;
    t.range = range;
    return t;
}
inline constexpr Term SL(double base, double divisor, uint32_t range) {
    Term t(TermOp::scale);
    t.value = base;
    t.divisor = divisor;
    t.range = range;
    return t;
}
inline constexpr Term DR(uint32_t range) {
    Term t(TermOp::draw);
    t.range = range;
    return t;
}
inline constexpr Term AV() { return Term(TermOp::angle); }

inline constexpr ParticleTerms P(Term x, Term y, Term z, Term vx, Term vy, Term vz, Term ay, Term r1, Term g1, Term b1,
                                Term r2, Term g2, Term b2, Term alpha, Term step, Term scale, Term type) {
    return {x, y, z, vx, vy, vz, ay, r1, g1, b1, r2, g2, b2, alpha, step, scale, type};
}
inline constexpr ParticleTerms child_at(Term x, Term y, Term z, Term vx = 0, Term vy = 0, Term vz = 0) {
    return {x, y, z, vx, vy, vz};
}
inline constexpr EmitItem one(When when, uint16_t n, ParticleTerms p, uint8_t repeat = 1, AngleMode angle = AngleMode::none) {
    return {when, n, repeat, angle, 1, no_child, {p, {}}};
}
inline constexpr EmitItem pair(When when, uint16_t n, uint8_t repeat, ParticleTerms a, ParticleTerms b) {
    return {when, n, repeat, AngleMode::none, 2, no_child, {a, b}};
}
inline constexpr EmitItem child(When when, uint16_t n, uint8_t kind, ParticleTerms at) {
    return {when, n, 1, AngleMode::none, 0, kind, {at, {}}};
}
inline constexpr EmitItem none{};

constexpr uint8_t X = 0, Y = 1, Z = 2, NO_ANCHOR = 3;
}  // namespace emitter_rows_detail

// Kind 23's golden flash and particles follow its two child effects; kinds 18
// and 19 start a kind-21 effect every fourth frame and, on frame 0 after it, a
// kind-20 effect; kind 0 starts its kind-20 ring before the fireball.
inline constexpr std::array<EmitterRow, 17> effect_emitter_rows = [] {
    using namespace emitter_rows_detail;
    using W = When;
    const ParticleTerms origin = child_at(A(X), A(Y), A(Z));
    return std::array<EmitterRow, 17>{{
        // 0: explosion
        {0, 0x80382CF8, false, EndRule::greater, 3, 5,
         {one(W::always, 0, P(O(X, 500), O(Y, 400, 1.0), O(Z, 500), 0, 0, 0, 0, 255, 255, 30, 200, 100, 0, 70, -4, F(0x80389B3C), 11)),
          child(W::on, 0, 20, origin),
          one(W::on, 0, P(A(X), A(Y, 6.0), A(Z), 0, 0, 0, 0, 255, 132, 0, 148, 20, 0, 160, -5, F(0x80389B40), 14)),
          one(W::on, 2, P(A(X), A(Y, 9.0), A(Z), 0, F(0x80389B44), 0, 0, 64, 64, 64, 32, 32, 32, 240, -2, F(0x80389B48), 10)),
          one(W::after, 3,
              P(A(X), A(Y, 1.0), A(Z), C(NO_ANCHOR, 0.5, true), 0, C(NO_ANCHOR, 0.5, false), 0, 75, 75, 75, 50, 50, 50, 130, -3,
                F(0x80389B4C), 12),
              13, AngleMode::ring)}},
        // 1: smoke puffs
        {1, 0x80383098, false, EndRule::greater, 9, 1,
         {one(W::always, 0, P(O(X, 100), A(Y), O(Z, 100), 0, F(0x80389B50), 0, 0, 75, 75, 75, 50, 50, 50, 130, -4, F(0x80389B54), 4)),
          none, none, none}},
        // 2: smoke around the player, embers on frames 0, 2, 4
        {2, 0x803831D0, true, EndRule::at_least, 15, 2,
         {one(W::always, 0,
              P(O(X, 300), A(Y, 2.0), O(Z, 300), 0, F(0x80389B58), 0, 0, 75, 75, 75, 50, 50, 50, 130, -4,
                S(0x80389B68, 0x80389B60, 20), 4)),
          one(W::even_up_to, 4,
              P(O(X, 400), O2(Y, 1200, 600, 0.0, 12.0), O(Z, 400), 0, 0, 0, 0, 255, 122, 0, 178, 20, 0, 100, -6, F(0x80389B70), 3)),
          none, none}},
        // 4: fire burst
        {4, 0x80383530, false, EndRule::greater, 4, 3,
         {one(W::always, 0, P(O(X, 700), O(Y, 700, 7.0), O(Z, 700), 0, 0, 0, 0, 255, 132, 0, 148, 20, 0, 100, -4, F(0x80389B80), 4)),
          one(W::on, 0, P(A(X), A(Y, 10.0), A(Z), 0, 0, 0, 0, 255, 132, 0, 148, 20, 0, 240, -4, F(0x80389B84), 3)),
          one(W::on, 0, P(A(X), A(Y, 15.0), A(Z), 0, F(0x80389B88), 0, 0, 75, 75, 75, 50, 50, 50, 200, -2, 0.5, 2)), none}},
        // 7: big fire
        {7, 0x80383C6C, false, EndRule::greater, 7, 3,
         {one(W::always, 0,
              P(O(X, 800), O(Y, 800), O(Z, 800), 0, 0, 0, 0, 255, PD(142, 40), 0, 148, PD(0, 40), 0, 180, -4,
                S(0x80389B90, 0x80389B98, 20), 5),
              2),
          one(W::on, 2,
              P(C(X, 6.0, true), A(Y), C(Z, 6.0, false), 0, F(0x80389BA0), 0, 0, 75, 75, 75, 50, 50, 50, 250, -2, F(0x80389BA4), 2),
              5, AngleMode::random),
          one(W::even, 0,
              P(O(X, 600), O(Y, 600), O(Z, 600), 0, F(0x80389BA8), 0, 0, 255, PD(142, 40), 0, 148, PD(0, 40), 0, 180, -4,
                S(0x80389BB8, 0x80389BB0, 40), 5)),
          none}},
        // 12: spark burst
        {12, 0x8038480C, false, EndRule::greater, 5, 2,
         {one(W::on, 0,
              P(A(X), A(Y), A(Z), V(300, -150), V(300, -150), V(100, 30, true), F(0x80389C04), 255, PD(64, 191), 0, PD(0, 112),
                0, 0, 180, -18, F(0x80389C00), 21),
              16),
          one(W::always, 0,
              P(O(X, 150), O(Y, 150), O(Z, 150), 0, 0, 0, 0, 255, PD(64, 191), 0, PD(0, 112), 0, 0, 120, -4,
                S(0x80389C10, 0x80389C08, 80), DR(1))),
          none, none}},
        // 13: big spark burst
        {13, 0x80384AEC, false, EndRule::greater, 9, 3,
         {one(W::on, 0, P(A(X), A(Y, 2.0), A(Z), 0, 0, 0, 0, 255, 255, 0, 255, 128, 0, 120, -6, F(0x80389C18), 4)),
          one(W::on, 0,
              P(A(X), A(Y, 2.0), A(Z), V(340, -170), V(340, -170), V(80, 30, true), F(0x80389C20), 255, PD(64, 191), 0,
                PD(0, 112), 0, 0, 180, -12, F(0x80389C1C), 21),
              32),
          one(W::always, 0,
              P(O2(X, 2000, 1000), O2(Y, 2000, 500), O2(Z, 2000, 1000), 0, 0, 0, 0, 255, PD(64, 191), 0, PD(0, 112), 0, 0, 120,
                -6, S(0x80389C30, 0x80389C28, 120), DR(1))),
          none}},
        // 14: two-frame puff
        {14, 0x80384E5C, false, EndRule::equal, 1, 2,
         {one(W::on, 0,
              P(O(X, 100), O(Y, 100), O(Z, 100), 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 120, -6, S(0x80389C40, 0x80389C38, 40), 1)),
          one(W::on, 1,
              P(O(X, 100), O(Y, 100), O(Z, 100), 0, 0, 0, 0, 96, 96, 96, 96, 96, 96, 100, -6, S(0x80389C50, 0x80389C48, 40), 5)),
          none, none}},
        // 15: fire field, kind 7 spread out (offsets / 10)
        {15, 0x80385114, false, EndRule::greater, 7, 3,
         {one(W::always, 0,
              P(O(X, 600, 0.0, 10.0), O(Y, 600, 0.0, 10.0), O(Z, 600, 0.0, 10.0), 0, 0, 0, 0, 255, PD(142, 40), 0, 148,
                PD(0, 40), 0, 120, -4, S(0x80389C58, 0x80389C60, 100), 5),
              2),
          one(W::on, 2,
              P(C(X, 60.0, true), A(Y), C(Z, 60.0, false), 0, F(0x80389C68), 0, 0, 75, 75, 75, 50, 50, 50, 250, -2, 1.0, 2), 5,
              AngleMode::random),
          one(W::even, 0,
              P(O(X, 500, 0.0, 10.0), O(Y, 500, 0.0, 10.0), O(Z, 500, 0.0, 10.0), 0, F(0x80389C6C), 0, 0, 255, PD(142, 40), 0,
                148, PD(0, 40), 0, 140, -4, SL(0.5, 100.0, 20), 5)),
          none}},
        // 16: green sparkle
        {16, 0x80385584, false, EndRule::equal, 10, 2,
         {pair(W::on, 0, 3,
               P(A(X), A(Y), A(Z), V(200, -100), V(200, -50), V(200, -100, true), F(0x80389C74), 255, 255, 255, 20, 255, 118,
                 220, -14, F(0x80389C70), 21),
               P(A(X), A(Y), A(Z), V(200, -100), V(200, -50), V(200, -100, true), F(0x80389C74), 0, 255, 0, 0, 64, 0, 220, -14,
                 F(0x80389C70), 21)),
          one(W::even, 0,
              P(O(X, 200), O(Y, 200), O(Z, 200), 0, 0, 0, 0, 255, 255, 255, 20, 255, 118, 120, -4, S(0x80389C80, 0x80389C78, 20), 0)),
          none, none}},
        // 17: big green sparkle
        {17, 0x80385918, false, EndRule::equal, 10, 3,
         {one(W::on, 0, P(A(X), A(Y), A(Z), 0, 0, 0, 0, 255, 255, 255, 255, 154, 0, 180, -4, F(0x80389C88), 5)),
          pair(W::on, 0, 4,
               P(A(X), A(Y), A(Z), V(400, -200), V(400, -150), V(400, -200, true), F(0x80389C90), 255, 255, 255, 20, 255, 118,
                 220, -14, F(0x80389C8C), 21),
               P(A(X), A(Y), A(Z), V(400, -200), V(400, -150), V(400, -200, true), F(0x80389C90), 0, 255, 0, 0, 64, 0, 220, -14,
                 F(0x80389C8C), 21)),
          one(W::always, 0,
              P(O(X, 500), O(Y, 500), O(Z, 500), 0, 0, 0, 0, 255, 255, 255, 20, 255, 118, 120, -4, S(0x80389CA0, 0x80389C98, 60), 0)),
          none}},
        // 18: green fire
        {18, 0x80385D08, false, EndRule::equal, 10, 4,
         {one(W::always, 0,
              P(O(X, 500), O(Y, 500), O(Z, 500), 0, 0, 0, 0, 255, 255, 255, PD(20, 60), PD(215, 40), PD(118, 40), 160, -4,
                S(0x80389CB0, 0x80389CA8, 40), 16)),
          one(W::even, 0,
              P(O(X, 500), O(Y, 500), O(Z, 500), 0, 0, 0, 0, 255, PD(142, 40), 0, 148, PD(0, 40), 0, 120, -4,
                S(0x80389CC0, 0x80389CB8, 20), 5)),
          child(W::every_fourth, 0, 21, origin), child(W::on, 0, 20, origin)}},
        // 19: big green fire
        {19, 0x80386094, false, EndRule::equal, 10, 4,
         {one(W::always, 0,
              P(O(X, 700), O(Y, 700), O(Z, 700), 0, 0, 0, 0, 255, 255, 255, PD(20, 60), PD(215, 40), PD(118, 40), 160, -4,
                S(0x80389CD0, 0x80389CC8, 60), 16)),
          one(W::even, 0,
              P(O(X, 700), O(Y, 700), O(Z, 700), 0, 0, 0, 0, 255, PD(142, 40), 0, 148, PD(0, 40), 0, 120, -4,
                S(0x80389CE0, 0x80389CD8, 40), 5)),
          child(W::every_fourth, 0, 21, origin), child(W::on, 0, 20, origin)}},
        // 23: golden burst
        {23, 0x80386968, false, EndRule::greater, 7, 4,
         {child(W::on, 0, 26, origin), child(W::on, 0, 27, origin),
          one(W::on, 0, P(A(X), A(Y, 4.0), A(Z), 0, 0, 0, 0, 255, 243, 34, 255, 102, 0, 240, -4, F(0x80389D30), 6)),
          one(W::even, 0,
              P(O(X, 800), O2(Y, 600, 0, 3.0), O(Z, 800), 0, 0, 0, 0, 255, PD(200, 40), 30, 255, PD(60, 40), 0, 120, -4,
                S(0x80389D40, 0x80389D38, 20), 13))}},
        // 30: small fire
        {30, 0x80387230, false, EndRule::greater, 4, 2,
         {one(W::even, 0,
              P(O(X, 500), O(Y, 500), O(Z, 500), 0, 0, 0, 0, 255, PD(142, 40), 0, 148, PD(0, 40), 0, 180, -4,
                S(0x80389D88, 0x80389D80, 20), 13)),
          one(W::every_fourth, 0,
              P(O(X, 400), O(Y, 400), O(Z, 400), 0, F(0x80389D90), 0, 0, 255, PD(142, 40), 0, 148, PD(0, 40), 0, 180, -4,
                S(0x80389DA0, 0x80389D98, 40), 13)),
          none, none}},
        // 31: smoke ring
        {31, 0x8038755C, false, EndRule::greater, 3, 2,
         {one(W::on, 0,
              P(A(X), A(Y, 3.0), A(Z), C(NO_ANCHOR, 0.5, true), 0, C(NO_ANCHOR, 0.5, false), 0, 255, 255, 255, 128, 128, 128, 120,
                -4, F(0x80389DA8), 12),
              13, AngleMode::ring),
          one(W::after, 3,
              P(A(X), A(Y, 3.0), A(Z), 0, 0, 0, F(0x80389DAC), 255, 255, 255, 128, 128, 128, 100, -4, F(0x80389DB0), 12)),
          none, none}},
        // 33: red spark burst, one frame
        {33, 0x803877F0, false, EndRule::always, 0, 2,
         {one(W::on, 0,
              P(A(X), A(Y), A(Z), V(200, -100), V(200, -50), V(200, -100, true), F(0x80389DC4), 255, 255, 255, 255, 0, 0, 220,
                -14, F(0x80389DC0), 21),
              8),
          one(W::on, 0, P(A(X), A(Y), A(Z), 0, 0, 0, 0, 255, 255, 255, 255, 0, 0, 120, -4, F(0x80389DC8), 0)), none, none}},
    }};
}();

// One of the violet burst's 16 sparks (kind 29), thrown on its first frame toward -x.
inline constexpr ParticleTerms violet_burst_spark = [] {
    using namespace emitter_rows_detail;
    return P(A(X), A(Y), A(Z), V(200, 0, true, 5.0), V(600, -250), V(600, -300), F(0x80389D6C), 255, 255, 255, 100, 0, 255, 240,
             -12, F(0x80389D68), 21);
}();
inline constexpr uint32_t violet_burst_sparks = 16;
}  // namespace velquora::section153

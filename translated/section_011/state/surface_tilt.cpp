// The surface tilt solver: three 10-bit Euler angles P (about x, y and z,
// applied as Rz * Ry * Rx) whose up axis lies along a unit vector N, derived
// from an object's own three angles, and of the two triples that give the
// same orientation the one nearer to the angles P held before. One solver
// per shape of N (along +z, along -z, anywhere else), each with a degenerate
// case below its threshold. Single precision; the thresholds are doubles of
// the segment's data, compared with a float's magnitude widened to double.
#include <cmath>
#include <cstdint>

#include "state_access.h"
#include "velquora/game_globals.h"
#include "velquora/guest.h"
#include "velquora/section_011.h"

using namespace velquora::guest;

namespace {

namespace s11 = velquora::section_11;
namespace globals = velquora::globals;
using velquora::section11::access::sqrt_f32;

constexpr uint32_t half_turn = 512;
constexpr uint32_t angle_mask = 0x3FF;

// Argument words of the solvers after a0..a3: A5 and the six sines and cosines, then N, h and g.
constexpr int a5_word = 4, sines_word = 5, normal_word = 11, h_word = 12, g_word = 13;

bool below(const uint8_t* rdram, uint32_t threshold, float value) {
    return load_f64(rdram, threshold) > static_cast<double>(std::fabs(value));
}

struct SineCosines {
    float sa, ca, sb, cb, sg, cg;
};

SineCosines sines_from_stack(const uint8_t* rdram, const zephr_context* ctx) {
    float v[6];
    for (int i = 0; i < 6; ++i) v[i] = arg_word_f32(rdram, ctx, sines_word + i);
    return {v[0], v[1], v[2], v[3], v[4], v[5]};
}

uint32_t atan2_10bit(uint8_t* rdram, zephr_context* ctx, float y, float x) {
    return static_cast<uint32_t>(call_guest(rdram, ctx, s11::atan2_10bit, y, x)) & 0xFFFF;
}

struct Pair {
    float y, x;
};
// What a solver knows: its inputs and the branch values of its degenerate case.
struct SolverCase {
    float a1, a2, a3, a5;
    uint32_t threshold;
    Pair degenerate_first;   // with P[0] = 0
    float y0, x0;            // P[0] = atan2(y0, x0) otherwise
};

// The shared outline: P[1] from (A1, A2); P[0] and the pair for P[2] from
// the degenerate case or the general formulas; P[2] from the pair.
void solve(uint8_t* rdram, zephr_context* ctx, uint32_t p, const SolverCase& c) {
    GuestFrame frame(ctx, 0x18);
    store_u16(rdram, p + 2, static_cast<uint16_t>(atan2_10bit(rdram, ctx, c.a1, c.a2)));
    Pair pair;
    if (below(rdram, c.threshold, c.a2)) {
        const bool first = c.a2 > 0.0f || (c.a2 == 0.0f && (load_u16(rdram, p) & half_turn) != 0);
        store_u16(rdram, p, first ? 0 : half_turn);
        pair = first ? c.degenerate_first : Pair{-c.degenerate_first.y, -c.degenerate_first.x};
    } else {
        store_u16(rdram, p, static_cast<uint16_t>(atan2_10bit(rdram, ctx, c.y0, c.x0)));
        pair = {c.a3 / c.a2, c.a5 / c.a2};
    }
    store_u16(rdram, p + 4, static_cast<uint16_t>(atan2_10bit(rdram, ctx, pair.y, pair.x)));
}

struct SolverInputs {
    uint32_t p;
    float a1, a2, a3, a5;
    SineCosines s;
    float m;
};

SolverInputs solver_inputs(const uint8_t* rdram, const zephr_context* ctx) {
    const SineCosines s = sines_from_stack(rdram, ctx);
    return {arg_u32(ctx, 0), arg_word_f32(rdram, ctx, 1), arg_word_f32(rdram, ctx, 2), arg_word_f32(rdram, ctx, 3),
            arg_word_f32(rdram, ctx, a5_word), s, s.sa * s.sb * s.cg - s.sg * s.ca};
}

// The circular distance of two 10-bit angles, 0..512.
uint32_t angle_distance(uint32_t now, uint32_t before) {
    const uint32_t d = now - before;
    return (d & half_turn) != 0 ? (before - now) & angle_mask : d & angle_mask;
}

}  // namespace

// update_object_tilt_from_vector(P, N, alpha, beta, gamma): P = the tilt of N nearest the previous P.
ZEPHR_FUNC void func_801311F8_510908(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t p = arg_u32(ctx, 0), n = arg_u32(ctx, 1);
    const uint32_t alpha = arg_u32(ctx, 2) & 0xFFFF, beta = arg_u32(ctx, 3) & 0xFFFF,
                   gamma = arg_word(rdram, ctx, 4) & 0xFFFF;
    if (missing(p) || missing(n)) return;
    GuestFrame frame(ctx, 0x50);
    const uint32_t cosine = static_cast<uint32_t>(frame.at(0x40));
    const float nx = load_f32(rdram, n), ny = load_f32(rdram, n + 4), nz = load_f32(rdram, n + 8);
    const float h = sqrt_f32(rdram, ctx, nx * nx + ny * ny);
    const float g = ny >= 0.0f ? 1.0f : -1.0f;
    const uint32_t o0 = load_u16(rdram, p), o1 = load_u16(rdram, p + 2), o2 = load_u16(rdram, p + 4);
    store_u16(rdram, p, half_turn);
    float sc[6];
    const uint32_t angles[3] = {alpha, beta, gamma};
    for (int i = 0; i < 3; ++i) {
        sc[2 * i] = call_guest_f32(rdram, ctx, s11::sincos_10bit, angles[i], cosine);
        sc[2 * i + 1] = load_f32(rdram, cosine);
    }
    const float sa = sc[0], ca = sc[1], sb = sc[2], cb = sc[3], sg = sc[4], cg = sc[5];

    float a1, a3, a5;
    zephr_func_t* solver;
    if (below(rdram, globals::tilt_vertical_threshold, h)) {
        if (nz > 0.0f) {
            a1 = sg * cb;
            a3 = sb;
            solver = s11::tilt_solver_pos_z;
        } else {
            a1 = -cb * sg;
            a3 = -sb;
            solver = s11::tilt_solver_neg_z;
        }
        a5 = cg * cb;
    } else {
        a1 = g * h * sb - cb * sg * nz;
        a5 = nx * cb * sg + g * (sb * nz * nx + cb * cg * ny) / h;
        a3 = cb * sg * ny + g * (sb * nz * ny - cg * cb * nx) / h;
        solver = s11::tilt_solver_general;
    }
    const float a2 = sqrt_f32(rdram, ctx, a5 * a5 + a3 * a3);
    if (solver == s11::tilt_solver_general)
        call_guest(rdram, ctx, solver, p, a1, a2, a3, a5, sa, ca, sb, cb, sg, cg, n, h, g);
    else
        call_guest(rdram, ctx, solver, p, a1, a2, a3, a5, sa, ca, sb, cb, sg, cg);
    call_guest(rdram, ctx, s11::choose_nearer_euler_triple, p, p + 2, p + 4, o0, o1, o2);
}

// tilt_solver_pos_z(P, A1, A2, A3, A5, sa, ca, sb, cb, sg, cg): N along +z
ZEPHR_FUNC void func_801315A8_510CB8(uint8_t* rdram, zephr_context* ctx) {
    const SolverInputs in = solver_inputs(rdram, ctx);
    const SineCosines& s = in.s;
    if (missing(in.p)) return;
    solve(rdram, ctx, in.p,
          {in.a1, in.a2, in.a3, in.a5, globals::tilt_pos_z_threshold, {in.m, -s.cb * s.sa},
           (s.cg * s.ca + s.sa * s.sb * s.sg) / in.a2, (s.sb * s.ca * s.sg - s.sa * s.cg) / in.a2});
}

// tilt_solver_neg_z(P, A1, A2, A3, A5, sa, ca, sb, cb, sg, cg): N along -z
ZEPHR_FUNC void func_8013173C_510E4C(uint8_t* rdram, zephr_context* ctx) {
    const SolverInputs in = solver_inputs(rdram, ctx);
    const SineCosines& s = in.s;
    if (missing(in.p)) return;
    solve(rdram, ctx, in.p,
          {in.a1, in.a2, in.a3, in.a5, globals::tilt_neg_z_threshold, {in.m, s.cb * s.sa},
           (-s.sa * s.sb * s.sg - s.cg * s.ca) / in.a2, (s.sa * s.cg - s.ca * s.sb * s.sg) / in.a2});
}

// tilt_solver_general(P, A1, A2, A3, A5, sa, ca, sb, cb, sg, cg, N, h, g)
ZEPHR_FUNC void func_801318D8_510FE8(uint8_t* rdram, zephr_context* ctx) {
    const SolverInputs in = solver_inputs(rdram, ctx);
    const SineCosines& s = in.s;
    const uint32_t n = arg_word(rdram, ctx, normal_word);
    const float h = arg_word_f32(rdram, ctx, h_word), g = arg_word_f32(rdram, ctx, g_word);
    if (missing(in.p) || missing(n)) return;
    const float nx = load_f32(rdram, n), ny = load_f32(rdram, n + 4), nz = load_f32(rdram, n + 8);
    const float k = s.sa * s.sb * s.sg + s.cg * s.ca;
    const float x = k * nx + g * (ny * in.m - s.cb * s.sa * nz * nx) / h;
    const float y = k * ny + g * (-in.m * nx - s.cb * s.sa * nz * ny) / h;
    solve(rdram, ctx, in.p,
          {in.a1, in.a2, in.a3, in.a5, globals::tilt_general_threshold, {x, y},
           ((s.sa * s.sb * s.sg + s.ca * s.cg) * nz + g * h * s.cb * s.sa) / in.a2,
           (g * h * s.ca * s.cb + (s.sb * s.ca * s.sg - s.sa * s.cg) * nz) / in.a2});
}

// choose_nearer_euler_triple(&P0, &P1, &P2, o0, o1, o2): the alternative replaces P unless P is strictly nearer
ZEPHR_FUNC void func_80131B24_511234(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t at[3] = {arg_u32(ctx, 0), arg_u32(ctx, 1), arg_u32(ctx, 2)};
    const uint32_t before[3] = {arg_u32(ctx, 3) & 0xFFFF, arg_word(rdram, ctx, 4) & 0xFFFF,
                                arg_word(rdram, ctx, 5) & 0xFFFF};
    if (missing(at[0]) || missing(at[1]) || missing(at[2])) return;
    GuestFrame frame(ctx, 0x20);
    const uint32_t work = static_cast<uint32_t>(frame.at(0x18));
    uint32_t near = 0, far = 0;
    for (int i = 0; i < 3; ++i) {
        const uint32_t angle = load_u16(rdram, at[i]);
        near += angle_distance(angle, before[i]);
        store_u16(rdram, work + 2 * static_cast<uint32_t>(i), static_cast<uint16_t>(angle));
    }
    call_guest(rdram, ctx, s11::alternate_euler_triple, work, work + 2, work + 4);
    for (int i = 0; i < 3; ++i) far += angle_distance(load_u16(rdram, work + 2 * static_cast<uint32_t>(i)), before[i]);
    if (near < far) return;
    for (int i = 0; i < 3; ++i) store_u16(rdram, at[i], load_u16(rdram, work + 2 * static_cast<uint32_t>(i)));
}

// alternate_euler_triple(&x, &y, &z): the other triple of the same orientation
ZEPHR_FUNC void func_80131CC4_5113D4(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t px = arg_u32(ctx, 0), py = arg_u32(ctx, 1), pz = arg_u32(ctx, 2);
    if (missing(px) || missing(py) || missing(pz)) return;
    store_u16(rdram, py, static_cast<uint16_t>((half_turn - load_u16(rdram, py)) & angle_mask));
    store_u16(rdram, px, static_cast<uint16_t>((load_u16(rdram, px) + half_turn) & angle_mask));
    store_u16(rdram, pz, static_cast<uint16_t>((load_u16(rdram, pz) + half_turn) & angle_mask));
}

// One segment, already in an object's local frame (a cast work record),
// against that object's collision data: three walkers that find the face
// runs worth testing through the integer node boxes, three face tests (the
// nearest front face, any front face, any face from either side), the two
// points the casts report from the best face, and the entry distance into a
// node's box. Single precision throughout, in the game's order of operations;
// the plane and edge tests are division-free and include the borders.
#include <algorithm>
#include <cstdint>

#include "cast_geometry.h"
#include "velquora/game_globals.h"
#include "velquora/guest.h"
#include "velquora/section_011/collision_records.h"
#include "velquora/section_006.h"
#include "velquora/section_011.h"
#include "zephr/convert.h"
#include "zephr/func.h"

using namespace velquora::guest;

namespace {

namespace s6 = velquora::section_6;
namespace s11 = velquora::section_11;
namespace cd = velquora::section11::collision_data;
namespace face = velquora::section11::collision_face;
namespace node = velquora::section11::collision_box_node;
namespace work = velquora::section11::cast_work;
using velquora::section11::collision::load_vec3;
using velquora::section11::collision::on_work;
using velquora::section11::collision::Vec3;

constexpr float no_hit_distance2 = 2147483648.0f;

float axis(Vec3 v, int k) { return k == 0 ? v.x : k == 1 ? v.y : v.z; }

// ---- face tests ----------------------------------------------------------------------

enum class FaceTest { nearest, any_front, any_two_sided };

struct Segment {
    Vec3 s, e, d;
    float lo[3], hi[3];
};

Segment segment_of(const uint8_t* rdram, uint32_t w) {
    Segment seg{load_vec3(rdram, w + work::start), load_vec3(rdram, w + work::end), {}, {}, {}};
    seg.d = seg.e - seg.s;
    for (int k = 0; k < 3; ++k) {
        seg.lo[k] = std::min(axis(seg.s, k), axis(seg.e, k));
        seg.hi[k] = std::max(axis(seg.s, k), axis(seg.e, k));
    }
    return seg;
}

struct Face {
    int32_t v[3][3];  // vertices A, B, C; coordinates x, y, z
};

// Reads the face's coordinates axis by axis while its box overlaps the
// segment's (x, then y, then z); false at the first axis that does not.
bool read_overlapping_face(const uint8_t* rdram, uint32_t f, const Segment& seg, Face& out) {
    for (int k = 0; k < 3; ++k) {
        for (int i = 0; i < 3; ++i) out.v[i][k] = load_s16(rdram, f + face::vertex_a + 6 * i + 2 * k);
        const int32_t lo = std::min({out.v[0][k], out.v[1][k], out.v[2][k]});
        const int32_t hi = std::max({out.v[0][k], out.v[1][k], out.v[2][k]});
        if (!(static_cast<float>(lo) <= seg.hi[k])) return false;
        if (!(seg.lo[k] <= static_cast<float>(hi))) return false;
    }
    return true;
}

// The products of the integer cross product wrap in 32 bits as the game's multiplies do.
int32_t wrap_cross(int32_t a, int32_t b, int32_t c, int32_t d) {
    return static_cast<int32_t>(static_cast<uint32_t>(a) * static_cast<uint32_t>(b) -
                                static_cast<uint32_t>(c) * static_cast<uint32_t>(d));
}

struct Plane {
    float nx, ny, nz, d;
};

Plane plane_of(const Face& f) {
    const int32_t e1x = f.v[1][0] - f.v[0][0], e1y = f.v[1][1] - f.v[0][1], e1z = f.v[1][2] - f.v[0][2];
    const int32_t e2x = f.v[2][0] - f.v[0][0], e2y = f.v[2][1] - f.v[0][1], e2z = f.v[2][2] - f.v[0][2];
    Plane p{static_cast<float>(wrap_cross(e1y, e2z, e1z, e2y)), static_cast<float>(wrap_cross(e1z, e2x, e1x, e2z)),
            static_cast<float>(wrap_cross(e1x, e2y, e1y, e2x)), 0.0f};
    const float ax = static_cast<float>(f.v[0][0]), ay = static_cast<float>(f.v[0][1]), az = static_cast<float>(f.v[0][2]);
    p.d = -((az * p.nz + p.nx * ax) + p.ny * ay);
    return p;
}

float along_normal(const Plane& p, Vec3 d) { return (p.nx * d.x + p.ny * d.y) + p.nz * d.z; }

struct Crossing {
    bool hit;
    float num;
};

// The plane and triangle tests of a segment from s along d with nd = n.d < 0.
Crossing crosses(const Face& f, const Plane& p, Vec3 s, Vec3 d, float nd) {
    const float num = ((-p.nx * s.x - p.ny * s.y) - p.nz * s.z) - p.d;
    for (int k = 0; k < 3; ++k) {
        const float v = num * axis(d, k), r = nd * axis(d, k);
        if (!((0.0f <= v && v <= r) || (r <= v && v <= 0.0f))) return {false, num};
    }
    const Vec3 x{s.x * nd + num * d.x, s.y * nd + num * d.y, s.z * nd + num * d.z};
    static constexpr int edges[3][3] = {{0, 1, 2}, {1, 2, 0}, {2, 0, 1}};  // start, end, third vertex
    for (const auto& edge : edges) {
        const int32_t* a = f.v[edge[0]];
        const int32_t* b = f.v[edge[1]];
        const int32_t* c = f.v[edge[2]];
        const float ex = static_cast<float>(b[0] - a[0]), ey = static_cast<float>(b[1] - a[1]),
                    ez = static_cast<float>(b[2] - a[2]);
        const float mx = ey * p.nz - ez * p.ny, my = ez * p.nx - ex * p.nz, mz = ex * p.ny - ey * p.nx;
        const float q = (mx * static_cast<float>(a[0]) + my * static_cast<float>(a[1])) + mz * static_cast<float>(a[2]);
        const float sv = ((mx * static_cast<float>(c[0]) + my * static_cast<float>(c[1])) + mz * static_cast<float>(c[2])) - q;
        const float sx = ((mx * x.x + my * x.y) + mz * x.z) - q * nd;
        if (sv > 0.0f && !(sx <= 0.0f)) return {false, num};
        if (sv < 0.0f && !(sx >= 0.0f)) return {false, num};
    }
    return {true, num};
}

bool filter_accepts(uint8_t* rdram, zephr_context* ctx, uint8_t attribute) {
    const uint32_t predicate = load_u32(rdram, velquora::globals::surface_filter);
    return call_guest(rdram, ctx, LOOKUP_FUNC(guest_word(predicate)), static_cast<uint32_t>(attribute)) != 0;
}

template <FaceTest kind>
int32_t test_faces(uint8_t* rdram, zephr_context* ctx, uint32_t w) {
    GuestFrame frame(ctx, 0x18);
    const Segment seg = segment_of(rdram, w);
    int32_t improved = 0;
    for (uint32_t k = 0;; ++k) {
        const uint32_t f = load_u32(rdram, w + work::record) + face::size * k;
        const uint8_t attribute = load_u8(rdram, f + face::attribute);
        if (attribute == cd::end_tag) break;
        Face tri;
        if (!read_overlapping_face(rdram, f, seg, tri)) continue;
        if (!filter_accepts(rdram, ctx, attribute)) continue;
        const Plane p = plane_of(tri);
        const float nd = along_normal(p, seg.d);
        if constexpr (kind == FaceTest::any_two_sided) {
            if (nd < 0.0f) {
                if (crosses(tri, p, seg.s, seg.d, nd).hit) return 1;
            } else if (nd > 0.0f) {
                const Vec3 back = seg.s - seg.e;  // the segment reversed: from the end toward the start
                if (crosses(tri, p, seg.e, back, along_normal(p, back)).hit) return 1;
            }
            continue;
        } else {
            if (!(nd < 0.0f)) continue;
            const Crossing c = crosses(tri, p, seg.s, seg.d, nd);
            if (!c.hit) continue;
            if constexpr (kind == FaceTest::any_front) {
                return 1;
            } else {
                const float t = c.num / nd;
                const float distance2 = ((seg.d.y * seg.d.y + seg.d.x * seg.d.x) + seg.d.z * seg.d.z) * t * t;
                if (distance2 < load_f32(rdram, w + work::distance2)) {
                    store_f32(rdram, w + work::distance2, distance2);
                    store_u8(rdram, w + work::attribute, attribute);
                    store_f32(rdram, w + work::normal, p.nx);
                    store_f32(rdram, w + work::normal + 4, p.ny);
                    store_f32(rdram, w + work::normal + 8, p.nz);
                    store_f32(rdram, w + work::plane_d, p.d);
                    improved = 1;
                }
            }
        }
    }
    return improved;
}

// ---- walkers -------------------------------------------------------------------------

// The segment box as the node test sees it: truncated, then the low 16 bits as a signed value.
int16_t node_coordinate(float v) {
    return static_cast<int16_t>(static_cast<uint16_t>(static_cast<uint32_t>(zephr::trunc_to_s32(v))));
}

template <FaceTest kind>
int32_t walk(uint8_t* rdram, zephr_context* ctx, uint32_t w, zephr_func_t* face_test) {
    GuestFrame frame(ctx, 0x20);
    if constexpr (kind == FaceTest::nearest) {
        store_u32(rdram, w + work::distance2, velquora::section11::cast_work::no_hit_distance2_bits);
        while (load_u8(rdram, load_u32(rdram, w + work::record)) == cd::header_tag)
            store_u32(rdram, w + work::record, load_u32(rdram, w + work::record) + cd::record_size);
    } else {
        if (load_u8(rdram, load_u32(rdram, w + work::record)) == cd::header_tag)
            store_u32(rdram, w + work::record, load_u32(rdram, w + work::record) + cd::record_size);
    }
    const uint32_t first_node = load_u32(rdram, w + work::record);
    if (load_u8(rdram, first_node) != cd::node_list_tag) return on_work(rdram, ctx, face_test, w);

    const Segment seg = segment_of(rdram, w);
    int16_t lo[3], hi[3];
    for (int k = 0; k < 3; ++k) {
        lo[k] = node_coordinate(seg.lo[k]);
        hi[k] = node_coordinate(seg.hi[k]);
    }
    int32_t any = 0;
    for (uint32_t n = first_node;; n += node::size) {
        bool skip = false;
        for (int k = 0; k < 3 && !skip; ++k) {
            const int16_t box_lo = load_s16(rdram, n + node::box_min + 2 * k);
            const int16_t box_hi = load_s16(rdram, n + node::box_max + 2 * k);
            skip = hi[k] < box_lo || box_hi < lo[k];
        }
        if (!skip) {
            const int32_t index = load_s16(rdram, n + node::run_index);
            store_u32(rdram, w + work::record, first_node + static_cast<uint32_t>(index) * node::size);
            if (on_work(rdram, ctx, face_test, w) != 0) {
                if constexpr (kind != FaceTest::nearest) return 1;
                any = 1;
            }
        }
        if (load_u8(rdram, n + node::size) == cd::end_tag) break;
    }
    return any;
}

}  // namespace

// mesh_cast_nearest(W) -> 1 when a face improved W's best hit
ZEPHR_FUNC void func_8010ACF8_4EA408(uint8_t* rdram, zephr_context* ctx) {
    return_s32(ctx, walk<FaceTest::nearest>(rdram, ctx, arg_u32(ctx, 0), s11::faces_cast_nearest));
}

// mesh_cast_any_front(W) -> 1 at the first front face hit
ZEPHR_FUNC void func_8010AF98_4EA6A8(uint8_t* rdram, zephr_context* ctx) {
    return_s32(ctx, walk<FaceTest::any_front>(rdram, ctx, arg_u32(ctx, 0), s11::faces_cast_any_front));
}

// mesh_cast_any_two_sided(W) -> 1 at the first face hit from either side
ZEPHR_FUNC void func_8010B238_4EA948(uint8_t* rdram, zephr_context* ctx) {
    return_s32(ctx, walk<FaceTest::any_two_sided>(rdram, ctx, arg_u32(ctx, 0), s11::faces_cast_any_two_sided));
}

// cast_plane_hit_point(W, &x, &y, &z): where the segment meets the best face's
// plane, 0.25 unit back along the segment toward its start.
ZEPHR_FUNC void func_8010B4D8_4EABE8(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t w = arg_u32(ctx, 0), out[3] = {arg_u32(ctx, 1), arg_u32(ctx, 2), arg_u32(ctx, 3)};
    GuestFrame frame(ctx, 0x18);
    const Vec3 s = load_vec3(rdram, w + work::start), e = load_vec3(rdram, w + work::end);
    const Vec3 n = load_vec3(rdram, w + work::normal);
    const float plane_d = load_f32(rdram, w + work::plane_d);
    const Vec3 d = e - s;
    const float length = call_guest_f32(rdram, ctx, s6::sqrtf, (d.x * d.x + d.y * d.y) + d.z * d.z);
    const float t = (((-n.x * s.x) - n.y * s.y) - n.z * s.z - plane_d) / ((n.x * d.x + n.y * d.y) + n.z * d.z);
    for (int k = 0; k < 3; ++k) {
        const float value = (axis(s, k) + axis(d, k) * t) - axis(d, k) / (4.0f * length);
        if (!missing(out[k])) store_f32(rdram, out[k], value);
    }
}

// cast_plane_slide_point(W, &x, &y, &z): the segment's end projected onto the
// best face's plane, 0.25 unit out along the unit normal.
ZEPHR_FUNC void func_8010B634_4EAD44(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t w = arg_u32(ctx, 0), out[3] = {arg_u32(ctx, 1), arg_u32(ctx, 2), arg_u32(ctx, 3)};
    GuestFrame frame(ctx, 0x18);
    const Vec3 e = load_vec3(rdram, w + work::end), n = load_vec3(rdram, w + work::normal);
    const float plane_d = load_f32(rdram, w + work::plane_d);
    const float n2 = (n.y * n.y + n.x * n.x) + n.z * n.z;
    const float s = (((-n.x * e.x) - n.y * e.y) - n.z * e.z - plane_d) / n2;
    const float root = call_guest_f32(rdram, ctx, s6::sqrtf, n2);
    for (int k = 0; k < 3; ++k) {
        const float value = (axis(e, k) + axis(n, k) * s) + axis(n, k) / (4.0f * root);
        if (!missing(out[k])) store_f32(rdram, out[k], value);
    }
}

// faces_cast_nearest(W) -> 1 when a front face of the run improved W's best hit
ZEPHR_FUNC void func_8010B73C_4EAE4C(uint8_t* rdram, zephr_context* ctx) {
    return_s32(ctx, test_faces<FaceTest::nearest>(rdram, ctx, arg_u32(ctx, 0)));
}

// faces_cast_any_front(W) -> 1 at the first front face of the run hit
ZEPHR_FUNC void func_8010C21C_4EB92C(uint8_t* rdram, zephr_context* ctx) {
    return_s32(ctx, test_faces<FaceTest::any_front>(rdram, ctx, arg_u32(ctx, 0)));
}

// faces_cast_any_two_sided(W) -> 1 at the first face of the run hit from either side
ZEPHR_FUNC void func_8010CC68_4EC378(uint8_t* rdram, zephr_context* ctx) {
    return_s32(ctx, test_faces<FaceTest::any_two_sided>(rdram, ctx, arg_u32(ctx, 0)));
}

// segment_box_cast(W) -> f0: the squared distance at which the segment enters
// the box of the node at W+0; 0.0 from inside, -1.0 when it misses.
ZEPHR_FUNC void func_8010A6A0_4E9DB0(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t w = arg_u32(ctx, 0);
    const uint32_t n = load_u32(rdram, w + work::record);
    const Vec3 s = load_vec3(rdram, w + work::start), e = load_vec3(rdram, w + work::end);
    const Vec3 d = e - s;
    float lo[3], hi[3];
    bool inside = true;
    for (int k = 0; k < 3; ++k) {
        lo[k] = static_cast<float>(load_s16(rdram, n + node::box_min + 2 * k));
        hi[k] = static_cast<float>(load_s16(rdram, n + node::box_max + 2 * k));
        inside = inside && lo[k] <= axis(s, k) && axis(s, k) <= hi[k];
    }
    if (inside) return return_f32(ctx, 0.0f);

    float best = no_hit_distance2;
    for (int k = 0; k < 3; ++k) {
        const float bounds[4] = {lo[k], lo[k], hi[k], hi[k]};
        const float signs[4] = {1.0f, -1.0f, 1.0f, -1.0f};
        for (int p = 0; p < 4; ++p) {
            const float c = signs[p], plane_d = -c * bounds[p];
            const float nd = c * axis(d, k);
            if (!(nd < 0.0f)) continue;
            const float num = -c * axis(s, k) - plane_d;
            const float sk = axis(s, k), ek = axis(e, k);
            if (!((sk <= bounds[p] && bounds[p] <= ek) || (ek <= bounds[p] && bounds[p] <= sk))) continue;
            bool within = true;
            for (int j = 0; j < 3 && within; ++j) {
                if (j == k) continue;
                const float v = num * axis(d, j);
                within = v <= (lo[j] - axis(s, j)) * nd && (hi[j] - axis(s, j)) * nd <= v;
            }
            if (!within) continue;
            const float t = num / nd;
            const float distance2 = ((d.y * d.y + d.x * d.x) + d.z * d.z) * t * t;
            if (distance2 < best) best = distance2;
        }
    }
    return_f32(ctx, best == no_hit_distance2 ? -1.0f : best);
}

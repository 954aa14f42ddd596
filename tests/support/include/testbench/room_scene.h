// Scenes of axis-aligned quads for the collision casts: each quad is two
// triangles in one plane x, y or z = constant, facing the positive or the
// negative side of its axis (the side from which the casts see its front).
// A room is a floor, a ceiling and four walls facing inward; a box has six
// faces facing outward (a slab is a flat box). The faces are written as one
// face run, or under a list of box nodes that group them by cell so that
// large scenes cast at the game's speed. Header-only.
#pragma once

#include <algorithm>
#include <array>
#include <cstdint>
#include <map>
#include <utility>
#include <vector>

#include "testbench/collision_mesh.h"
#include "testbench/guest_memory.h"

namespace testbench {

enum class Axis { x = 0, y = 1, z = 2 };

struct SceneFace {
    uint8_t attribute;
    P3 a, b, c;
};

class RoomScene {
public:
    // A quad in the plane `axis` = at, spanning [u0, u1] x [v0, v1] of the two
    // other axes in x, y, z order (for y: u is x, v is z), its front toward
    // +axis when `positive`.
    void quad(Axis axis, int16_t at, int16_t u0, int16_t u1, int16_t v0, int16_t v1, bool positive,
              uint8_t attribute = 0x01) {
        // The face normal (B - A) x (C - A) points along +axis when B steps
        // along the first axis of the right-handed pair that follows `axis`.
        const int k = static_cast<int>(axis);
        const int first = (k + 1) % 3, second = (k + 2) % 3;  // x: (y, z), y: (z, x), z: (x, y)
        // u and v were given in x, y, z order; map them onto (first, second).
        const bool swapped = first > second;
        const int16_t f0 = swapped ? v0 : u0, f1 = swapped ? v1 : u1;
        const int16_t s0 = swapped ? u0 : v0, s1 = swapped ? u1 : v1;
        auto point = [&](int16_t f, int16_t s) {
            std::array<int16_t, 3> p{};
            p[static_cast<size_t>(k)] = at;
            p[static_cast<size_t>(first)] = f;
            p[static_cast<size_t>(second)] = s;
            return P3{p[0], p[1], p[2]};
        };
        P3 a1 = point(f0, s0), b1 = point(f1, s0), c1 = point(f0, s1);
        P3 a2 = point(f1, s1), b2 = point(f0, s1), c2 = point(f1, s0);
        if (!positive) {
            std::swap(b1, c1);
            std::swap(b2, c2);
        }
        faces_.push_back({attribute, a1, b1, c1});
        faces_.push_back({attribute, a2, b2, c2});
    }

    // Floor at y0 (facing up), ceiling at y1 (facing down), walls at x0, x1, z0, z1 facing inward.
    void room(int16_t x0, int16_t x1, int16_t y0, int16_t y1, int16_t z0, int16_t z1, uint8_t attribute = 0x01) {
        quad(Axis::y, y0, x0, x1, z0, z1, true, attribute);
        quad(Axis::y, y1, x0, x1, z0, z1, false, attribute);
        quad(Axis::x, x0, y0, y1, z0, z1, true, attribute);
        quad(Axis::x, x1, y0, y1, z0, z1, false, attribute);
        quad(Axis::z, z0, x0, x1, y0, y1, true, attribute);
        quad(Axis::z, z1, x0, x1, y0, y1, false, attribute);
    }
    // A box from lo to hi with its faces facing outward.
    void box(P3 lo, P3 hi, uint8_t attribute = 0x01) {
        quad(Axis::y, lo.y, lo.x, hi.x, lo.z, hi.z, false, attribute);
        quad(Axis::y, hi.y, lo.x, hi.x, lo.z, hi.z, true, attribute);
        quad(Axis::x, lo.x, lo.y, hi.y, lo.z, hi.z, false, attribute);
        quad(Axis::x, hi.x, lo.y, hi.y, lo.z, hi.z, true, attribute);
        quad(Axis::z, lo.z, lo.x, hi.x, lo.y, hi.y, false, attribute);
        quad(Axis::z, hi.z, lo.x, hi.x, lo.y, hi.y, true, attribute);
    }

    size_t face_count() const { return faces_.size(); }
    const std::vector<SceneFace>& faces() const { return faces_; }

    // The faces as one face run at `base`; the address after the end record.
    uint32_t write_run(GuestMemory& mem, uint32_t base) const {
        Mesh m(mem, base);
        for (const SceneFace& f : faces_) m.face(f.attribute, f.a, f.b, f.c);
        return m.end() + 20;
    }

    // The faces grouped by the x/z cell of their first vertex (cells `cell`
    // units wide), one box node over each group's run; the address after the data.
    uint32_t write_nodes(GuestMemory& mem, uint32_t base, int cell) const {
        std::map<std::pair<int, int>, std::vector<const SceneFace*>> groups;
        for (const SceneFace& f : faces_) groups[{floor_div(f.a.x, cell), floor_div(f.a.z, cell)}].push_back(&f);
        Mesh m(mem, base);
        std::vector<uint32_t> nodes;
        for (size_t i = 0; i < groups.size(); ++i) nodes.push_back(m.node(i == 0 ? 0xFE : 0x00, 0, {}, {}));
        m.end();
        size_t i = 0;
        for (const auto& group : groups) {
            P3 lo{32767, 32767, 32767}, hi{-32768, -32768, -32768};
            const uint32_t run = m.face(group.second[0]->attribute, group.second[0]->a, group.second[0]->b,
                                        group.second[0]->c);
            for (size_t f = 1; f < group.second.size(); ++f)
                m.face(group.second[f]->attribute, group.second[f]->a, group.second[f]->b, group.second[f]->c);
            m.end();
            for (const SceneFace* f : group.second)
                for (const P3& p : {f->a, f->b, f->c}) {
                    lo = {std::min(lo.x, p.x), std::min(lo.y, p.y), std::min(lo.z, p.z)};
                    hi = {std::max(hi.x, p.x), std::max(hi.y, p.y), std::max(hi.z, p.z)};
                }
            const uint32_t node = nodes[i++];
            mem.write_u16(node + 4, static_cast<uint16_t>((run - base) / 20));
            put(mem, node + 8, lo);
            put(mem, node + 14, hi);
        }
        return m.end() + 20;
    }

private:
    static int floor_div(int v, int d) { return v >= 0 ? v / d : -((-v + d - 1) / d); }
    static void put(GuestMemory& mem, uint32_t at, P3 p) {
        mem.write_u16(at, static_cast<uint16_t>(p.x));
        mem.write_u16(at + 2, static_cast<uint16_t>(p.y));
        mem.write_u16(at + 4, static_cast<uint16_t>(p.z));
    }
    std::vector<SceneFace> faces_;
};

}  // namespace testbench

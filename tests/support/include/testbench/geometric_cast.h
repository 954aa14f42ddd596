// A geometric stand-in for the game's ray casts: a scene of axis-aligned
// rectangles (a box is six of them), each with a surface type, a ground
// marking, a normal, the collidable task it belongs to and an extra offset of
// the point the cast reports at +0x380. A cast clears the whole hit record in
// game_state (+0x35A..+0x38F) and fills it with the nearest hit of the
// segment as the game's casts do: the normal as given; +0x380 the hit point
// and +0x374 the segment's end projected onto the plane, both lifted off the
// surface by `skin` along the unit normal (0.25, as the game's casts do);
// +0x368 the projected end minus the end. v0 = 1 on a hit. Every call is
// recorded (RecordingFake), so tests can count and read the casts.
// Header-only.
#pragma once

#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
#include <memory>
#include <vector>

#include "testbench/fakes.h"
#include "zephr/memory.h"

namespace testbench {

class GeometricCast {
public:
    struct V3 {
        float x, y, z;
        float at(int axis) const { return axis == 0 ? x : axis == 1 ? y : z; }
    };
    // A rectangle on the plane `axis` = `at`, spanning [lo, hi] on the other two axes.
    struct Rect {
        int axis;
        float at;
        V3 lo, hi;
        V3 normal;
        uint8_t type;
        uint32_t task = 0;
        uint8_t marking = 0;
        V3 surface_offset{0.0f, 0.0f, 0.0f};
    };

    template <typename Key>
    explicit GeometricCast(Key at) : own_(std::make_unique<RecordingFake>(at)), fake_(own_.get()) {
        fake_->on_call([this](uint8_t* rdram, zephr_context* ctx) { cast(rdram, ctx); });
    }
    // In place of a cast that is already written and called directly (its entry patched).
    GeometricCast(uint32_t address, zephr_func_t* written)
        : patched_(std::make_unique<PatchedEntryFake>(address, written)), fake_(patched_.get()) {
        fake_->on_call([this](uint8_t* rdram, zephr_context* ctx) { cast(rdram, ctx); });
    }

    Rect& add(const Rect& r) { return rects_.emplace_back(r); }
    float skin = 0.25f;
    void clear() { rects_.clear(); }
    // The six faces of the box [lo, hi], outward normals.
    void box(V3 lo, V3 hi, uint8_t type, uint32_t task = 0) {
        for (int axis = 0; axis < 3; ++axis) {
            V3 n0{0, 0, 0}, n1{0, 0, 0};
            set(n0, axis, -1.0f);
            set(n1, axis, 1.0f);
            add({axis, lo.at(axis), lo, hi, n0, type, task});
            add({axis, hi.at(axis), lo, hi, n1, type, task});
        }
    }
    const std::vector<RecordedCall>& calls() const { return fake_->calls(); }
    RecordingFake& fake() { return *fake_; }

    static constexpr uint32_t game_state = 0x801BBBF0;

private:
    static void set(V3& v, int axis, float value) { (axis == 0 ? v.x : axis == 1 ? v.y : v.z) = value; }

    void cast(uint8_t* rdram, zephr_context* ctx) {
        const V3 s{ctx->f12.fl, ctx->f14.fl, std::bit_cast<float>(static_cast<uint32_t>(ctx->r6))};
        const uint32_t sp = static_cast<uint32_t>(ctx->r29);
        const V3 e{std::bit_cast<float>(static_cast<uint32_t>(ctx->r7)),
                   std::bit_cast<float>(zephr::load_u32(rdram, sp + 0x10)),
                   std::bit_cast<float>(zephr::load_u32(rdram, sp + 0x14))};
        for (uint32_t a = 0x35A; a < 0x390; ++a) zephr::store_u8(rdram, game_state + a, 0);
        const Rect* nearest = nullptr;
        float best = std::numeric_limits<float>::infinity();
        V3 point{};
        for (const Rect& r : rects_) {
            const float s_a = s.at(r.axis), e_a = e.at(r.axis);
            if (s_a == e_a) continue;
            const float t = (r.at - s_a) / (e_a - s_a);
            if (t < 0.0f || t > 1.0f || t >= best) continue;
            V3 p{};
            bool inside = true;
            for (int axis = 0; axis < 3; ++axis) {
                const float v = axis == r.axis ? r.at : s.at(axis) + t * (e.at(axis) - s.at(axis));
                set(p, axis, v);
                if (axis != r.axis && (v < r.lo.at(axis) || v > r.hi.at(axis))) inside = false;
            }
            if (!inside) continue;
            best = t;
            nearest = &r;
            point = p;
        }
        ctx->r2 = nearest != nullptr ? 1 : 0;
        if (nearest == nullptr) return;
        const Rect& r = *nearest;
        zephr::store_u8(rdram, game_state + 0x35A, r.type);
        zephr::store_u8(rdram, game_state + 0x35B, r.marking);
        const float length = std::sqrt(r.normal.x * r.normal.x + r.normal.y * r.normal.y + r.normal.z * r.normal.z);
        const V3 lift = length == 0.0f ? V3{0, 0, 0}
                                       : V3{r.normal.x / length * skin, r.normal.y / length * skin,
                                            r.normal.z / length * skin};
        V3 slide = e;
        set(slide, r.axis, r.at);
        slide = {slide.x + lift.x, slide.y + lift.y, slide.z + lift.z};
        const V3 rows[4] = {r.normal,
                            {slide.x - e.x, slide.y - e.y, slide.z - e.z},
                            slide,
                            {point.x + lift.x + r.surface_offset.x, point.y + lift.y + r.surface_offset.y,
                             point.z + lift.z + r.surface_offset.z}};
        const uint32_t at[4] = {0x35C, 0x368, 0x374, 0x380};
        for (int row = 0; row < 4; ++row) {
            zephr::store_f32(rdram, game_state + at[row], rows[row].x);
            zephr::store_f32(rdram, game_state + at[row] + 4, rows[row].y);
            zephr::store_f32(rdram, game_state + at[row] + 8, rows[row].z);
        }
        zephr::store_u32(rdram, game_state + 0x38C, r.task);
    }

    std::unique_ptr<RecordingFake> own_;
    std::unique_ptr<PatchedEntryFake> patched_;
    RecordingFake* fake_;
    std::vector<Rect> rects_;
};

}  // namespace testbench

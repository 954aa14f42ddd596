// Fight hit detection: once a frame, the kind 6 parts drawn in this frame's
// passes that carry hit-volume flags are collected into three groups (side 0,
// side 1, neutral); each becomes one point or a chain of points along a
// segment, each point a sphere of the part's radius; then every hitting
// volume of an enabled side is tested against the hittable volumes of the
// other groups, and contacts go into the parts' hit records and the fighter's
// record. Beside it: the point distance and the two vector rotations of the
// same block of code.
#include <cstdint>

#include "object_walk.h"
#include "velquora/drawing/draw_records.h"
#include "velquora/guest.h"
#include "velquora/kernel/task_records.h"
#include "velquora/section_006.h"
#include "zephr/convert.h"

using namespace velquora::guest;
using namespace velquora::drawing;
namespace s6 = velquora::section_6;
namespace obj = velquora::kernel::game_object;
namespace mr = velquora::drawing::model_record;
namespace hv = velquora::drawing::hit_volume;
namespace cb = velquora::drawing::combatant;

namespace {

struct Point {
    float x, y, z;
};
Point load_point(const uint8_t* rdram, uint32_t at) {
    return {load_f32(rdram, at), load_f32(rdram, at + 4), load_f32(rdram, at + 8)};
}
void store_point(uint8_t* rdram, uint32_t at, const Point& p) {
    store_f32(rdram, at, p.x);
    store_f32(rdram, at + 4, p.y);
    store_f32(rdram, at + 8, p.z);
}
uint32_t bits(float value) { return std::bit_cast<uint32_t>(value); }

// The model record of an entry's part (0 when the part has none).
uint32_t part_record(const uint8_t* rdram, uint32_t entry) {
    const uint32_t part = load_u32(rdram, entry + hv::part);
    return missing(part) ? 0 : load_u32(rdram, part + obj::large_record);
}
uint16_t part_flags(const uint8_t* rdram, uint32_t entry) {
    const uint32_t record = part_record(rdram, entry);
    return missing(record) ? 0 : load_u16(rdram, record + mr::hit_flags);
}
uint32_t group_count(const uint8_t* rdram, uint32_t group) { return load_u8(rdram, hv::counts + group); }
uint32_t point_at(uint32_t entry, int32_t i) { return entry + hv::points + static_cast<uint32_t>(i) * hv::point_stride; }

float distance(uint8_t* rdram, zephr_context* ctx, const Point& a, const Point& b) {
    GuestFrame frame(ctx, 0x18);
    return call_guest_f32(rdram, ctx, s6::distance_between_points, bits(a.x), bits(a.y), bits(a.z), bits(b.x),
                          bits(b.y), bits(b.z));
}

// One point for the one-point volume types.
void single_point(uint8_t* rdram, uint32_t entry, const Point& p) {
    store_point(rdram, point_at(entry, 0), p);
    store_u8(rdram, entry + hv::point_count, 1);
}

void compute_points(uint8_t* rdram, zephr_context* ctx, uint32_t group, uint32_t index, uint32_t entry) {
    const uint32_t record = part_record(rdram, entry);
    const uint32_t type = (load_u16(rdram, record + mr::hit_flags) & mr::flag_type_mask) >> 4;
    const Point a = load_point(rdram, record + mr::point_a);
    switch (type) {
        case 1: single_point(rdram, entry, load_point(rdram, record + mr::position)); break;
        case 2:
            // A chain to the next volume of the group; the group's last volume
            // has no next one this frame and stands as a point at its own end.
            if (index + 1 < group_count(rdram, group))
                call_guest(rdram, ctx, s6::chain_to_next_volume, entry, entry + hv::size);
            else
                single_point(rdram, entry, a);
            break;
        case 3: single_point(rdram, entry, a); break;
        case 4:
        case 5:
        case 6:
        case 7:
        case 8:
        case 9: {
            const Point b = load_point(rdram, record + mr::point_b);
            single_point(rdram, entry, {(a.x + b.x) * 0.5f, (a.y + b.y) * 0.5f, (a.z + b.z) * 0.5f});
            break;
        }
        case 10: call_guest(rdram, ctx, s6::chain_to_point_b, entry); break;
        default: break;
    }
}

}  // namespace

// run_hit_detection
ZEPHR_FUNC void func_80006AF0_0076F0(uint8_t* rdram, zephr_context* ctx) {
    if (load_u8(rdram, cb::side_0 + cb::hit_enable) == 0 && load_u8(rdram, cb::side_1 + cb::hit_enable) == 0) return;
    for (uint32_t group = 0; group < hv::groups; ++group) store_u8(rdram, hv::counts + group, 0);

    for (int pass = 0; pass < draw_passes; ++pass) {
        const uint32_t mask = 0x8000u >> pass;
        const uint32_t view = find_pass_view(rdram, ctx, mask);
        if (view != 0) call_guest(rdram, ctx, s6::collect_hit_volumes, mask, view);
    }

    for (uint32_t group = 0; group < hv::groups; ++group) {
        for (uint32_t i = 0; i < group_count(rdram, group); ++i) {
            const uint32_t entry = hv::entry(group, i);
            const uint32_t record = part_record(rdram, entry);
            if (missing(record)) continue;
            const uint16_t flags = load_u16(rdram, record + mr::hit_flags);
            const uint32_t type = (flags & mr::flag_type_mask) >> 4;
            if ((flags & (mr::flag_can_be_hit | mr::flag_hits)) != 0 && type >= 1 && type <= 10)
                compute_points(rdram, ctx, group, i, entry);
            store_u16(rdram, record + mr::hit_record, 0);
        }
    }

    for (uint32_t side = 0; side < 2; ++side) {
        const uint32_t fighter = cb::record(side);
        if (load_u8(rdram, fighter + cb::hit_enable) == 0) continue;
        for (uint32_t i = 0; i < group_count(rdram, side); ++i) {
            const uint32_t hitting = hv::entry(side, i);
            if ((part_flags(rdram, hitting) & mr::flag_hits) == 0) continue;
            for (uint32_t target_group = 0; target_group < hv::groups; ++target_group) {
                if (target_group == side) continue;
                for (uint32_t j = 0; j < group_count(rdram, target_group); ++j) {
                    const uint32_t target = hv::entry(target_group, j);
                    if ((part_flags(rdram, target) & mr::flag_can_be_hit) == 0) continue;
                    call_guest(rdram, ctx, s6::test_hit_pair, hitting, target, fighter);
                }
            }
        }
    }
}

// collect_hit_volumes(mask, first) -> all ones when the walk emptied its stack
ZEPHR_FUNC void func_80006F8C_007B8C(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t mask = arg_u32(ctx, 0) & 0xFFFF;
    const bool emptied = walk_object_tree(rdram, ctx, mask, arg_u32(ctx, 1), [&](uint32_t object) {
        if (load_u16(rdram, object + obj::kind) != 6) return;
        const uint32_t record = load_u32(rdram, object + obj::large_record);
        if (missing(record)) return;
        const uint16_t flags = load_u16(rdram, record + mr::hit_flags);
        if ((flags & mr::flag_type_mask) == 0) return;
        const uint32_t group = (flags & mr::flag_side_0) != 0 ? 0 : (flags & mr::flag_side_1) != 0 ? 1 : 2;
        const uint32_t count = group_count(rdram, group);
        // The count bytes follow the last list: a group stops at 60 volumes.
        if (count >= hv::per_group) return;
        store_u32(rdram, hv::entry(group, count) + hv::part, object);
        store_u8(rdram, hv::counts + group, static_cast<uint8_t>(count + 1));
    });
    return_s32(ctx, emptied ? -1 : 0);
}

// build_hit_chain(entry, T as three float words): points dividing T..point A into count + 1 parts
ZEPHR_FUNC void func_80007114_007D14(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t entry = arg_u32(ctx, 0);
    const Point t{std::bit_cast<float>(arg_u32(ctx, 1)), std::bit_cast<float>(arg_u32(ctx, 2)),
                  std::bit_cast<float>(arg_u32(ctx, 3))};
    const uint32_t record = part_record(rdram, entry);
    if (missing(record)) return;
    const Point p = load_point(rdram, record + mr::point_a);
    const Point d{p.x - t.x, p.y - t.y, p.z - t.z};
    const float length = distance(rdram, ctx, d, {0.0f, 0.0f, 0.0f});
    store_f32(rdram, entry + hv::chain_length, length);
    const float radius = load_f32(rdram, record + mr::hit_radius);
    const int32_t n = zephr::trunc_to_s32(static_cast<double>(length / radius) + 0.5);
    int8_t count = static_cast<int8_t>(static_cast<uint8_t>(static_cast<uint32_t>(n) - 1u));
    if (count <= 0) count = 1;
    else if (count > hv::max_points) count = hv::max_points;
    store_s8(rdram, entry + hv::point_count, count);
    const float parts = static_cast<float>(count + 1);
    const Point step{d.x / parts, d.y / parts, d.z / parts};
    for (int32_t k = 1; k <= count; ++k) {
        const float f = static_cast<float>(k);
        store_point(rdram, point_at(entry, k - 1), {t.x + step.x * f, t.y + step.y * f, t.z + step.z * f});
    }
}

// chain_to_next_volume(entry, next entry): a chain from point A of the next entry's part
ZEPHR_FUNC void func_80007328_007F28(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t entry = arg_u32(ctx, 0);
    const uint32_t next_record = part_record(rdram, arg_u32(ctx, 1));
    if (missing(next_record)) return;
    const Point t = load_point(rdram, next_record + mr::point_a);
    call_guest(rdram, ctx, s6::build_hit_chain, entry, bits(t.x), bits(t.y), bits(t.z));
}

// chain_to_point_b(entry): a chain from the part's own point B
ZEPHR_FUNC void func_8000736C_007F6C(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t entry = arg_u32(ctx, 0);
    const uint32_t record = part_record(rdram, entry);
    if (missing(record)) return;
    const Point t = load_point(rdram, record + mr::point_b);
    call_guest(rdram, ctx, s6::build_hit_chain, entry, bits(t.x), bits(t.y), bits(t.z));
}

// test_hit_pair(hitting entry, target entry, fighter record): at most one contact per pair
ZEPHR_FUNC void func_800073AC_007FAC(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t hitting = arg_u32(ctx, 0), target = arg_u32(ctx, 1), fighter = arg_u32(ctx, 2);
    const uint32_t h = part_record(rdram, hitting), t = part_record(rdram, target);
    if (missing(h) || missing(t)) return;
    const float threshold =
        load_f32(rdram, t + mr::hit_radius) + load_f32(rdram, fighter + cb::radius_factor) * load_f32(rdram, h + mr::hit_radius);
    const int32_t hitting_points = load_s8(rdram, hitting + hv::point_count);
    const int32_t target_points = load_s8(rdram, target + hv::point_count);
    for (int32_t i = 0; i < hitting_points; ++i) {
        const Point a = load_point(rdram, point_at(hitting, i));
        for (int32_t j = 0; j < target_points; ++j) {
            if (!(threshold > distance(rdram, ctx, a, load_point(rdram, point_at(target, j))))) continue;
            if (load_u8(rdram, fighter + cb::hit_state) == cb::state_none) {
                store_u8(rdram, fighter + cb::hit_state, cb::state_contact);
                store_u8(rdram, fighter + cb::parts_hit_count, 0);
            }
            const uint16_t hits = load_u16(rdram, h + mr::hit_record);
            store_u16(rdram, h + mr::hit_record, hits == 0 ? mr::first_hit : static_cast<uint16_t>(hits + 1));
            const uint32_t n = load_u8(rdram, h + mr::hit_count);
            if (n <= mr::max_objects_hit) {
                store_u32(rdram, h + mr::objects_hit + 4 * n, load_u32(rdram, target + hv::part));
                const uint32_t recorded = load_u8(rdram, fighter + cb::parts_hit_count);
                if (load_u8(rdram, fighter + cb::hit_state) == cb::state_contact && recorded < cb::max_parts_hit) {
                    store_u8(rdram, fighter + cb::parts_hit + recorded,
                             static_cast<uint8_t>(load_u8(rdram, t + mr::part_number) + 1));
                    store_u8(rdram, fighter + cb::parts_hit_count, static_cast<uint8_t>(recorded + 1));
                }
            }
            return;
        }
    }
    if (load_u8(rdram, fighter + cb::hit_state) == cb::state_contact) {
        store_u8(rdram, fighter + cb::hit_state, cb::state_ended);
        store_u8(rdram, fighter + cb::hit_enable, 0);
    }
}

// distance_between_points(a0..a2 first point, a3 and two stack words second point) -> f0
ZEPHR_FUNC void func_800075B4_0081B4(uint8_t* rdram, zephr_context* ctx) {
    const float dx = arg_word_f32(rdram, ctx, 0) - arg_word_f32(rdram, ctx, 3);
    const float dy = arg_word_f32(rdram, ctx, 1) - arg_word_f32(rdram, ctx, 4);
    const float dz = arg_word_f32(rdram, ctx, 2) - arg_word_f32(rdram, ctx, 5);
    const float sum = (dy * dy + dx * dx) + dz * dz;
    return_f32(ctx, call_guest_f32(rdram, ctx, s6::sqrtf, sum));
}

namespace {

// Turns the pair (u, v) of a vector: u' = u cos - v sin, v' = v cos + sin u.
void rotate_pair(uint8_t* rdram, zephr_context* ctx, uint32_t u_at, uint32_t v_at) {
    const int32_t angle = static_cast<int16_t>(arg_u32(ctx, 1));
    const float sine = call_guest_f32(rdram, ctx, s6::sin_13bit, angle);
    const float cosine = call_guest_f32(rdram, ctx, s6::cos_13bit, angle);
    const float u = load_f32(rdram, u_at), v = load_f32(rdram, v_at);
    store_f32(rdram, u_at, u * cosine - v * sine);
    store_f32(rdram, v_at, v * cosine + sine * u);
}

}  // namespace

// rotate_about_x(vector, angle)
ZEPHR_FUNC void func_80007618_008218(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t vector = arg_u32(ctx, 0);
    rotate_pair(rdram, ctx, vector + 4, vector + 8);
}

// rotate_about_z(vector, angle)
ZEPHR_FUNC void func_800076B0_0082B0(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t vector = arg_u32(ctx, 0);
    rotate_pair(rdram, ctx, vector, vector + 4);
}

// Spawning an impact marker: the kind of impact by the attacker's state class
// and action byte, the target point on or beside the opponent's body, and the
// spawners that start the marker from one body part or between two.
#include "fight_sides.h"

using namespace velquora::section156;

namespace {

namespace s156 = velquora::section_156;
namespace s11 = velquora::section_11;

// Marker work area.
constexpr uint32_t marker_start_count = 0x3C, marker_kind = 0x40;
constexpr uint32_t marker_start = 0x6C, marker_actor_flag = 0x7C, marker_target = 0x80;
constexpr uint32_t marker_attacker = 0x8C, marker_opponent = 0x90;
constexpr uint32_t offset_byte = 0x4C;  // byte of the task a target is projected beside
constexpr uint16_t part_target = 26, part_projected = 1, part_launch = 29;

struct Point {
    float x, y, z;
};
Point load_point(const uint8_t* rdram, uint32_t at) {
    return {load_f32(rdram, at), load_f32(rdram, at + 4), load_f32(rdram, at + 8)};
}
void store_point(uint8_t* rdram, uint32_t at, Point p) {
    store_f32(rdram, at, p.x);
    store_f32(rdram, at + 4, p.y);
    store_f32(rdram, at + 8, p.z);
}

// The world position of a body part of the task's model, through a local of the caller's frame.
Point part_position(uint8_t* rdram, zephr_context* ctx, uint32_t objects, uint32_t task, uint16_t part) {
    GuestFrame frame(ctx, 0x20);
    const uint32_t out = static_cast<uint32_t>(frame.at(0x10));
    store_point(rdram, out, {0.0f, 0.0f, 0.0f});
    call_guest(rdram, ctx, s11::get_part_world_position, out, objects, model_of(rdram, task), uint32_t{part});
    return load_point(rdram, out);
}

uint32_t spawn_marker_at(uint8_t* rdram, zephr_context* ctx, uint32_t task, uint32_t objects, Point p, uint8_t kind) {
    GuestFrame frame(ctx, 0x20);
    return static_cast<uint32_t>(call_guest(rdram, ctx, s156::spawn_impact_marker, task, objects, p.x, p.y, p.z, uint32_t{kind}));
}

uint32_t spawn_between(uint8_t* rdram, zephr_context* ctx, uint32_t task, uint32_t objects, uint16_t part_a, uint16_t part_b) {
    const Point a = part_position(rdram, ctx, objects, task, part_a);
    const Point b = part_position(rdram, ctx, objects, task, part_b);
    const Point m{(a.x + b.x) * 0.5f, (a.y + b.y) * 0.5f, (a.z + b.z) / 2.0f};
    GuestFrame frame(ctx, 0x18);
    const uint8_t action = load_u8(rdram, record_of(rdram, task) + rec::action);
    const auto kind = static_cast<uint8_t>(call_guest(rdram, ctx, s156::impact_kind_for_action_19, uint32_t{action}));
    return spawn_marker_at(rdram, ctx, task, objects, m, kind);
}

}  // namespace

// impact_kind_for_action_12(action) -> kind
ZEPHR_FUNC void func_8035A380_7FDFA0(uint8_t*, zephr_context* ctx) {
    const uint32_t action = arg_u32(ctx, 0) & 0xFF;
    static constexpr uint8_t kinds[10] = {1, 1, 2, 2, 0, 0, 3, 3, 4, 4};
    return_u32(ctx, action >= 20 && action <= 29 ? kinds[action - 20] : 0);
}

// impact_kind_for_action_19(action) -> kind
ZEPHR_FUNC void func_8035A3D8_7FDFF8(uint8_t*, zephr_context* ctx) {
    const uint32_t action = arg_u32(ctx, 0) & 0xFF;
    static constexpr uint8_t kinds[8] = {1, 2, 0, 3, 4, 1, 2, 0};
    return_u32(ctx, action < 8 ? kinds[action] : 0);
}

// impact_kind_for_record(record) -> kind
ZEPHR_FUNC void func_8035A434_7FE054(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t record = arg_u32(ctx, 0);
    const uint8_t state = load_u8(rdram, record + rec::state_class);
    const uint32_t action = load_u8(rdram, record + rec::action);
    GuestFrame frame(ctx, 0x18);
    int32_t kind = 0;
    if (state == 12) kind = call_guest(rdram, ctx, s156::impact_kind_for_action_12, action);
    else if (state == 19) kind = call_guest(rdram, ctx, s156::impact_kind_for_action_19, action);
    return_s32(ctx, kind);
}

// project_point_toward_part(out, task, object array, x, y, z): the point m beside
// the task's body part 1, across the line from (x, z) to it.
ZEPHR_FUNC void func_8035A490_7FE0B0(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t out = arg_u32(ctx, 0), task = arg_u32(ctx, 1), objects = arg_u32(ctx, 2);
    const float x = arg_word_f32(rdram, ctx, 3), z = arg_word_f32(rdram, ctx, 5);
    const Point p = part_position(rdram, ctx, objects, task, part_projected);
    const float dx = p.x - x, dz = p.z - z;
    GuestFrame frame(ctx, 0x18);
    const float d = call_guest_f32(rdram, ctx, s6::sqrtf, dx * dx + dz * dz);
    float m = static_cast<float>(static_cast<double>(load_u8(rdram, task + offset_byte)) + 5.0);
    if ((load_u16(rdram, g::frame_counter) & 1) != 0) m = -m;
    // A start point straight above or below the part gives no direction: the
    // target stays on the part instead of becoming NaN.
    if (d == 0.0f) return store_point(rdram, out, p);
    store_point(rdram, out, {p.x + dz * m / d, p.y, p.z - dx * m / d});
}

// spawn_impact_marker(task, object array, x, y, z, kind) -> the marker or 0
ZEPHR_FUNC void func_8035A5B0_7FE1D0(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t task = arg_u32(ctx, 0), objects = arg_u32(ctx, 1);
    const Point start{arg_word_f32(rdram, ctx, 2), arg_word_f32(rdram, ctx, 3), arg_word_f32(rdram, ctx, 4)};
    const auto kind = static_cast<uint8_t>(arg_word(rdram, ctx, 5));
    const uint32_t opponent = opponent_of(rdram, task), record = record_of(rdram, task);
    GuestFrame frame(ctx, 0x30);
    const auto marker = static_cast<uint32_t>(call_guest(rdram, ctx, s6::create_task, task, module_data(g::impact_marker_descriptor)));
    set_current_action_effect_task(rdram, marker);
    if (missing(marker)) return return_u32(ctx, 0);
    store_u8(rdram, marker + marker_kind, kind);
    store_point(rdram, marker + marker_start, start);
    refill_objects(rdram, ctx, opponent);
    const uint8_t actor_flag = load_u8(rdram, record + rec::actor_flag);
    Point target;
    if (actor_flag != 0) {
        target = part_position(rdram, ctx, objects, opponent, part_target);
    } else {
        const uint32_t out = static_cast<uint32_t>(frame.at(0x20));
        call_guest(rdram, ctx, s156::project_point_toward_part, out, opponent, objects, start.x, start.y, start.z);
        target = load_point(rdram, out);
    }
    refill_objects(rdram, ctx, task);
    store_point(rdram, marker + marker_target, target);
    store_u32(rdram, marker + marker_attacker, task);
    store_u32(rdram, marker + marker_opponent, opponent);
    store_u16(rdram, marker + marker_start_count, 0);
    store_u8(rdram, marker + marker_actor_flag, actor_flag);
    store_u8(rdram, record + rec::impact_marker, 0);
    return_u32(ctx, marker);
}

// spawn_impact_marker_at_part(task, object array, part) -> the marker or 0
ZEPHR_FUNC void func_8035A734_7FE354(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t task = arg_u32(ctx, 0), objects = arg_u32(ctx, 1);
    const auto part = static_cast<uint16_t>(arg_u32(ctx, 2));
    const Point p = part_position(rdram, ctx, objects, task, part);
    GuestFrame frame(ctx, 0x18);
    const auto kind = static_cast<uint8_t>(call_guest(rdram, ctx, s156::impact_kind_for_record, record_of(rdram, task)));
    return_u32(ctx, spawn_marker_at(rdram, ctx, task, objects, p, kind));
}

// spawn_impact_marker_part29(task, object array)
ZEPHR_FUNC void func_8035A7D4_7FE3F4(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t task = arg_u32(ctx, 0), objects = arg_u32(ctx, 1);
    GuestFrame frame(ctx, 0x18);
    call_guest(rdram, ctx, s156::spawn_impact_marker_at_part, task, objects, uint32_t{part_launch});
}

// spawn_impact_marker_between_parts(task, object array, part a, part b)
ZEPHR_FUNC void func_8035A7F4_7FE414(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t task = arg_u32(ctx, 0), objects = arg_u32(ctx, 1);
    return_u32(ctx, spawn_between(rdram, ctx, task, objects, static_cast<uint16_t>(arg_u32(ctx, 2)),
                                  static_cast<uint16_t>(arg_u32(ctx, 3))));
}

// spawn_impact_marker_parts_12_9(task, object array)
ZEPHR_FUNC void func_8035A8F0_7FE510(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t task = arg_u32(ctx, 0), objects = arg_u32(ctx, 1);
    GuestFrame frame(ctx, 0x18);
    call_guest(rdram, ctx, s156::spawn_impact_marker_between_parts, task, objects, 12u, 9u);
}

// spawn_impact_marker_parts_6_32(task, object array)
ZEPHR_FUNC void func_8035A914_7FE534(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t task = arg_u32(ctx, 0), objects = arg_u32(ctx, 1);
    GuestFrame frame(ctx, 0x18);
    call_guest(rdram, ctx, s156::spawn_impact_marker_between_parts, task, objects, 6u, 32u);
}

// The routines the interactive placed object calls from its states: one
// table-driven animation step on the object's model, the test that the player
// examines the object, and two camera framings (the object seen from a free
// direction, and the camera lifted to the player's height).
#include "placed_object.h"

using namespace velquora::section153;
using namespace velquora::section153::placed;

namespace {

constexpr uint32_t camera_eye = 0x30, camera_target = 0x3C;
constexpr uint32_t examine_byte = gs::address + 0xEF4;
constexpr uint8_t examinable_near = 0x10, examine_request = 0x01;

// The animation record tables by model type: table, cells per row, row stride.
struct AnimationTable {
    uint32_t table, cells, stride;
};
AnimationTable table_for(uint16_t type) {
    if (type == 45) return {0x80388728, 6, 24};
    if (type == 47) return {0x80388698, 3, 12};
    return {0x803885D8, 8, 32};
}

// The camera request tags (section data, not read by set_camera_goal).
constexpr uint32_t fixed_frame_tag = 0x80388F60, free_frame_tag = 0x80388FA0, player_height_tag = 0x80388FE0;

int32_t camera_goal(uint8_t* rdram, zephr_context* ctx, uint32_t tag, uint32_t number, uint32_t task, uint32_t mode,
                    float speed, Point eye, Point target) {
    GuestFrame frame(ctx, 0x48);
    return call_guest(rdram, ctx, s11::set_camera_goal, module_address(tag), number, task, mode, 1u, speed, eye.x, eye.y,
                      eye.z, speed, target.x, target.y, target.z, 0.0f, 35.0f, -1, -1);
}
bool ray_blocked(uint8_t* rdram, zephr_context* ctx, Point from, Point to) {
    GuestFrame frame(ctx, 0x18);
    return call_guest(rdram, ctx, s11::raycast_nearest_any_surface, from.x, from.y, from.z, to.x, to.y, to.z) != 0;
}
// The game's sums with double constants: (v + 15.0) stored as a single, and
// the eye height ((v + 15.0) - 5.0).
float target_height(float v) { return widen_add(v, 15.0); }
float eye_height(float v) { return static_cast<float>(static_cast<double>(v) + 15.0 - 5.0); }

}  // namespace

// animation_step_by_table(task, objects, mode, selector) -> 1 while the blend toward the chosen record is pending
ZEPHR_FUNC void func_803757E0_7E7D40(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t task = arg_u32(ctx, 0), objects = arg_u32(ctx, 1);
    const uint8_t mode = static_cast<uint8_t>(arg_u32(ctx, 2)), selector = static_cast<uint8_t>(arg_u32(ctx, 3));
    const uint32_t model = load_u32(rdram, task + model_word);
    uint32_t row = 0, column = selector >> 4, count = 10;
    switch (mode) {
    case 1: row = 1, column = selector & 0xF; break;
    case 2: row = 2; break;
    case 3: row = 2, column = selector & 0xF; break;
    case 4: count = 1; break;
    default: break;  // mode 0 and every mode above 4
    }
    const AnimationTable t = table_for(load_u16(rdram, model + model_type));
    // The selector comes from the spawn record unchecked: a column past the
    // row names no record, and the step is skipped.
    if (column >= t.cells) return return_s32(ctx, 0);
    const uint32_t cell = load_u32(rdram, module_address(t.table) + row * t.stride + column * 4);
    if (missing(cell)) return return_s32(ctx, 0);
    const uint32_t w0 = load_u32(rdram, cell), w1 = load_u32(rdram, cell + 4), w2 = load_u32(rdram, cell + 8);
    GuestFrame frame(ctx, 0x20);
    if (call_guest(rdram, ctx, s11::test_task_contact_once, objects, model, w0, w1, w2, count) != 0)
        return return_s32(ctx, 1);
    call_guest(rdram, ctx, s6::animate_model, objects, model);
    return_s32(ctx, 0);
}

// player_examines_object(task) -> 1 when the player near and facing the object asks to examine it
ZEPHR_FUNC void func_80375A04_7E7F64(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t task = arg_u32(ctx, 0);
    const uint32_t o = task_object_record(rdram, task), p = player_object_record(rdram);
    if (missing(o) || missing(p)) return return_s32(ctx, 0);
    const Point op = load_point(rdram, o + record::position), pp = load_point(rdram, p + record::position);
    int32_t angle = 0, near = 0;
    {
        GuestFrame frame(ctx, 0x18);
        angle = call_guest(rdram, ctx, s6::atan2_13bit, pp.x - op.x, pp.z - op.z);
        near = call_guest(rdram, ctx, s11::task_near_player_3d, task, std::bit_cast<uint32_t>(12.0f));
    }
    const uint32_t diff = static_cast<uint32_t>(load_s16(rdram, p + record::yaw) - angle) & 0x1FFF;
    const uint8_t byte = load_u8(rdram, examine_byte);
    if (near == 0) {
        if (load_u16(rdram, load_u32(rdram, task + model_word) + model_type) != 45)
            store_u8(rdram, examine_byte, byte & static_cast<uint8_t>(~examinable_near));
        return return_s32(ctx, 0);
    }
    store_u8(rdram, examine_byte, byte | examinable_near);
    if ((byte & examine_request) == 0) return return_s32(ctx, 0);
    store_u8(rdram, examine_byte, (byte | examinable_near) & static_cast<uint8_t>(~examine_request));
    return_s32(ctx, diff > 2048 && diff < 6144 ? 1 : 0);
}

// frame_object_with_camera(task, mode) -> 1 when a goal was set after a clear ray, 0 after ten blocked tries
ZEPHR_FUNC void func_80375B6C_7E80CC(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t task = arg_u32(ctx, 0);
    const uint8_t mode = static_cast<uint8_t>(arg_u32(ctx, 1));
    const uint32_t o = task_object_record(rdram, task), p = player_object_record(rdram);
    if (missing(o) || missing(p)) return return_s32(ctx, 0);
    const Point op = load_point(rdram, o + record::position), pp = load_point(rdram, p + record::position);
    uint16_t direction = static_cast<uint16_t>(random(rdram, ctx, 32) * 256);
    const float dx = op.x - pp.x, dy = op.y - pp.y, dz = op.z - pp.z;
    float d = 0.0f;
    {
        GuestFrame frame(ctx, 0x18);
        d = call_guest_f32(rdram, ctx, s6::sqrtf, dx * dx + dy * dy + dz * dz);
    }
    if (static_cast<double>(d) < 20.0) d = 20.0f;
    const float radius = d + static_cast<float>(random(rdram, ctx, 10));
    for (int attempt = 0; attempt < 10; ++attempt) {
        Point eye{}, target{};
        if (mode == 1) {
            const int32_t side = load_s16(rdram, o + record::yaw) - 1024;
            eye = {static_cast<float>(static_cast<double>(op.x) + 20.0 * static_cast<double>(sin13(rdram, ctx, side))), eye_height(op.y),
                   static_cast<float>(static_cast<double>(op.z) + 20.0 * static_cast<double>(cos13(rdram, ctx, side)))};
            target = {op.x, target_height(op.y), op.z};
            camera_goal(rdram, ctx, fixed_frame_tag, 368, task, 0, 10.0f, eye, target);
        } else {
            const Point mid{widen_mul(op.x + pp.x, 0.5), widen_mul(op.y + pp.y, 0.5), widen_mul(op.z + pp.z, 0.5)};
            target = {mid.x, target_height(mid.y), mid.z};
            const float s = sin13(rdram, ctx, direction), c = cos13(rdram, ctx, direction);
            const uint32_t lift = random(rdram, ctx, 10);
            eye = {mid.x + radius * s, static_cast<float>(static_cast<double>(mid.y) + 15.0 - 5.0 + lift),
                   mid.z + radius * c};
        }
        if (!ray_blocked(rdram, ctx, target, eye)) {
            camera_goal(rdram, ctx, free_frame_tag, 385, task, 0, 10.0f, eye, target);
            return return_s32(ctx, 1);
        }
        direction = static_cast<uint16_t>(direction + 512);
    }
    return_s32(ctx, 0);
}

// camera_to_player_height(task) -> set_camera_goal's result: the eye and target lifted to the player's height
ZEPHR_FUNC void func_80375F98_7E84F8(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t task = arg_u32(ctx, 0);
    const uint32_t camera = record_of(rdram, load_u32(rdram, gs::address + 0xE8)), p = player_object_record(rdram);
    if (missing(camera) || missing(p)) return return_s32(ctx, 2);
    const Point e = load_point(rdram, camera + camera_eye), t = load_point(rdram, camera + camera_target);
    const float y = load_f32(rdram, p + record::position + 4);
    return_s32(ctx, camera_goal(rdram, ctx, player_height_tag, 418, task, 2, 1.0f, {e.x, widen_add(y, 25.0), e.z},
                                {t.x, target_height(y), t.z}));
}

// The message chain of a door with flag 0x20: the door is framed and a
// message asks; on a positive answer the player walks to the door, takes two
// poses and turns to face it, and the door then either goes on with its
// scene request or, when the answer is below the door's requirement, refuses
// with a sound and a message; a refusal and a first answer of 0 step the
// player back, restore the camera and return to watching.
#include <cstdint>

#include "door_access.h"

using namespace velquora::guest;
using namespace velquora::section11::doors;
using namespace velquora::section11::doors::access;

namespace {

namespace s6 = velquora::section_6;
namespace s11 = velquora::section_11;
namespace s17 = velquora::section_17;
namespace ds = door_state;
namespace dt = door_task;
namespace ty = door_type;
namespace ab = action_block;

constexpr uint32_t walk_motion = 0x01680003, pose_motion = 0x0168002D;
constexpr float step_back_distance = 8.0f;

bool message_idle(uint8_t* rdram, zephr_context* ctx) {
    GuestFrame frame(ctx, 0x18);
    return call_guest(rdram, ctx, s6::message_idle) != 0;
}
uint8_t answer(uint8_t* rdram, zephr_context* ctx) {
    GuestFrame frame(ctx, 0x18);
    return static_cast<uint8_t>(call_guest(rdram, ctx, s11::get_game_state_byte_16));
}
void start_message(uint8_t* rdram, zephr_context* ctx, uint32_t message) {
    GuestFrame frame(ctx, 0x18);
    call_guest(rdram, ctx, s6::start_message, message);
}
void play(uint8_t* rdram, zephr_context* ctx, uint32_t sound) {
    GuestFrame frame(ctx, 0x18);
    call_guest(rdram, ctx, s6::play_sound, sound);
}

int32_t door_yaw(const uint8_t* rdram, uint32_t door) {
    const uint32_t kind = first_model(rdram, door);
    return missing(kind) ? 0 : load_s16(rdram, kind + 0x12);
}
int32_t turned(int32_t yaw) { return (yaw & 0x1FFF) ^ 0x1000; }
bool side_1(const uint8_t* rdram, uint32_t door) { return load_u8(rdram, door + dt::side) == 1; }

// A walk block (action 2) to (x, z) with the speed word, flags and yaw given.
void start_walk(uint8_t* rdram, zephr_context* ctx, float x, float z, uint32_t speed_word, uint16_t flags, uint16_t yaw) {
    GuestFrame frame(ctx, 0x38);
    const uint32_t block = frame.at(0x18);
    store_f32(rdram, block + ab::x, x);
    store_f32(rdram, block + ab::z, z);
    store_u32(rdram, block + ab::speed, load_u32(rdram, speed_word));
    store_u16(rdram, block + ab::flags, flags);
    store_u32(rdram, block + ab::motion, walk_motion);
    store_f32(rdram, block + ab::motion_speed, 1.0f);
    store_u16(rdram, block + ab::yaw, yaw);
    store_u16(rdram, block + ab::frame_limit, 90);
    start_action(rdram, ctx, 2, block);
}

// A pose block: {u16 flags, u32 motion, f32 speed, u16 frames when given}.
void start_pose(uint8_t* rdram, zephr_context* ctx, uint32_t action, uint16_t flags, float speed, bool with_frames) {
    GuestFrame frame(ctx, 0x38);
    const uint32_t block = frame.at(0x18);
    store_u16(rdram, block + 0x00, flags);
    store_u32(rdram, block + 0x04, pose_motion);
    store_f32(rdram, block + 0x08, speed);
    if (with_frames) store_u16(rdram, block + 0x0C, 20);
    start_action(rdram, ctx, action, block);
}

}  // namespace

// door_message_start(door, objects): frame the door and ask.
ZEPHR_FUNC void func_801506EC_52FDFC(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t door = arg_u32(ctx, 0), objects = arg_u32(ctx, 1);
    {
        GuestFrame frame(ctx, 0x18);
        call_guest(rdram, ctx, s11::door_camera_frame_door, door, objects);
    }
    start_message(rdram, ctx, g::door_message);
    answer(rdram, ctx);
    set_handler(rdram, ctx, door, s11::door_message_wait_address);
}

// door_message_wait: answer 0 steps back, any other walks to the door.
ZEPHR_FUNC void func_80150734_52FE44(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t door = arg_u32(ctx, 0);
    if (!message_idle(rdram, ctx)) return;
    set_handler(rdram, ctx, door, answer(rdram, ctx) != 0 ? s11::door_message_walk_address : s11::door_message_step_back_address);
}

// door_message_walk: to the point in front of the door on the player's side.
ZEPHR_FUNC void func_80150794_52FEA4(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t door = arg_u32(ctx, 0);
    if (!message_idle(rdram, ctx)) return;
    const int32_t angle = side_1(rdram, door) ? door_yaw(rdram, door) : turned(door_yaw(rdram, door));
    const double r = static_cast<double>(type_f(rdram, door, ty::depth)) * 0.5 + 2.5;
    const uint32_t kind = first_model(rdram, door);
    const double dx = missing(kind) ? 0.0 : static_cast<double>(load_f32(rdram, kind + 0x04));
    const double dz = missing(kind) ? 0.0 : static_cast<double>(load_f32(rdram, kind + 0x0C));
    const float x = static_cast<float>(dx + static_cast<double>(sin13(rdram, ctx, angle)) * r);
    const float z = static_cast<float>(dz + static_cast<double>(cos13(rdram, ctx, angle)) * r);
    start_walk(rdram, ctx, x, z, g::door_message_walk_speed, 0x1100, 0);
    set_handler(rdram, ctx, door, s11::door_message_pose_address);
}

// door_message_pose: the first pose once the walk has ended.
ZEPHR_FUNC void func_80150970_530080(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t door = arg_u32(ctx, 0);
    if (action_id(rdram, ctx) != 0) return;
    start_pose(rdram, ctx, 3, 0, 1.0f, true);
    set_handler(rdram, ctx, door, s11::door_message_face_address);
}

// door_message_face: the player turns toward the door every frame; the second pose once the first has ended.
ZEPHR_FUNC void func_801509D8_5300E8(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t door = arg_u32(ctx, 0);
    const int32_t target = side_1(rdram, door) ? turned(door_yaw(rdram, door)) : door_yaw(rdram, door);
    const uint32_t player = player_record(rdram);
    if (!missing(player)) {
        GuestFrame frame(ctx, 0x18);
        const int32_t yaw = call_guest(rdram, ctx, LOOKUP_FUNC(s17::lerp_angle_shortest_address),
                                       uint32_t{load_u16(rdram, player + 0x12)}, static_cast<uint32_t>(target),
                                       std::bit_cast<uint32_t>(0.1f));
        store_u16(rdram, player + 0x12, static_cast<uint16_t>(yaw));
    }
    if (action_id(rdram, ctx) != 0) return;
    start_pose(rdram, ctx, 4, 0x1000, 3.0f, false);
    set_handler(rdram, ctx, door, s11::door_message_check_address);
}

// door_message_check: an answer below the door's requirement is refused.
ZEPHR_FUNC void func_80150AB4_5301C4(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t door = arg_u32(ctx, 0);
    if (action_id(rdram, ctx) != 0) return;
    play(rdram, ctx, 990);
    if (answer(rdram, ctx) < load_u8(rdram, door + dt::required_answer)) {
        set_handler(rdram, ctx, door, s11::door_message_refuse_address);
        return;
    }
    overlay14(rdram, ctx, velquora::section_14::take_overlay14_action_result_address);
    set_handler(rdram, ctx, door, s11::door_request_scene_address);
}

// door_message_refuse: the refusal's sound and message.
ZEPHR_FUNC void func_80150B30_530240(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t door = arg_u32(ctx, 0);
    play(rdram, ctx, 989);
    start_message(rdram, ctx, g::door_refusal_message);
    set_handler(rdram, ctx, door, s11::door_message_refuse_wait_address);
}

// door_message_refuse_wait: on to the step back once the message has ended.
ZEPHR_FUNC void func_80150B74_530284(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t door = arg_u32(ctx, 0);
    if (!message_idle(rdram, ctx)) return;
    set_handler(rdram, ctx, door, s11::door_message_step_back_address);
}

// door_message_step_back: the player walks 8 units back from where it faces.
ZEPHR_FUNC void func_80150BAC_5302BC(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t door = arg_u32(ctx, 0);
    const uint32_t player = player_record(rdram);
    if (!missing(player)) {
        const int32_t a = load_s16(rdram, player + 0x12);
        const float x = load_f32(rdram, player + 0x04) - sin13(rdram, ctx, a) * step_back_distance;
        const float z = load_f32(rdram, player + 0x0C) - cos13(rdram, ctx, a) * step_back_distance;
        start_walk(rdram, ctx, x, z, g::door_step_back_speed, 0x1102, 0x1000);
    }
    set_handler(rdram, ctx, door, s11::door_message_restore_address);
}

// door_message_restore: the action ends, the camera comes back, the passage is over.
ZEPHR_FUNC void func_80150C8C_53039C(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t door = arg_u32(ctx, 0);
    if (action_id(rdram, ctx) != 0) return;
    start_action(rdram, ctx, 1, 0);
    const uint32_t camera = camera_record(rdram);
    const View eye = missing(camera) ? View{} : load_view(rdram, camera + 0x30);
    const View target = missing(camera) ? View{} : load_view(rdram, camera + 0x3C);
    door_goal(rdram, ctx, g::door_camera_restore_tag, 0x0A20, door, 2, 1, 0.0f, eye, 0.0f, target);
    store_u8(rdram, state(ds::passage_flags), static_cast<uint8_t>(load_u8(rdram, state(ds::passage_flags)) & 0xFE));
    set_handler(rdram, ctx, door, s11::door_watch_player_address);
}

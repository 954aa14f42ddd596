// What the states of scene module 32 share: the module's own addresses (data,
// handlers and variables, formed from the section's address slot), the
// services they call with the argument layouts the module uses, the camera
// point block, camera requests and the support actions of section 14.
#pragma once

#include <array>
#include <bit>
#include <cmath>
#include <cstdint>

#include "velquora/game_globals.h"
#include "velquora/guest.h"
#include "velquora/kernel/task_records.h"
#include "velquora/section_006.h"
#include "velquora/section_011.h"
#include "velquora/section_011/game_state.h"
#include "velquora/section_014.h"
#include "velquora/section_017.h"
#include "velquora/section_032.h"
#include "velquora/section_data.h"

namespace velquora::scene32 {

using namespace velquora::guest;

namespace s6 = velquora::section_6;
namespace s11 = velquora::section_11;
namespace s14 = velquora::section_14;
namespace s17 = velquora::section_17;
namespace s32 = velquora::section_32;

inline constexpr uint32_t game_state = section11::game_state::address;

// A datum, handler or variable of the module at its link-time address, where
// the code finds it now.
inline uint32_t own(uint32_t link_address) { return relocated_address(32, s32::link_address, link_address); }

// game_state fields the module reads and writes.
namespace gs {
inline constexpr uint32_t player_task = 0xDC;
inline constexpr uint32_t player_object = 0xE0;
inline constexpr uint32_t camera_object = 0xE8;
inline constexpr uint32_t camera_block = 0x1E8;  // six floats: eye x, y, z, target x, y, z
inline constexpr uint32_t scenery_colour = 0xF32;  // four bytes new scenery copies
}  // namespace gs

// Task fields (header and work area) of the module's tasks.
namespace task {
inline constexpr uint32_t first_object = 0x24;
inline constexpr uint32_t counter = 0x3C;    // u16
inline constexpr uint32_t velocity_x = 0x40;
inline constexpr uint32_t velocity_z = 0x48;
inline constexpr uint32_t model = 0x5C;
inline constexpr uint32_t work_90 = 0x90;    // u16 counter of actor tasks (a float on some scene tasks)
inline constexpr uint32_t work_92 = 0x92;    // u16
inline constexpr uint32_t work_9c = 0x9C;    // u16
}  // namespace task

// Kind-record fields.
namespace kind {
inline constexpr uint32_t x = 0x04;
inline constexpr uint32_t y = 0x08;
inline constexpr uint32_t z = 0x0C;
inline constexpr uint32_t yaw = 0x12;
inline constexpr uint32_t scale_x = 0x18;
inline constexpr uint32_t scale_y = 0x1C;
inline constexpr uint32_t scale_z = 0x20;
inline constexpr uint32_t render_flags = 0x24;
inline constexpr uint32_t render_setup = 0x30;
inline constexpr uint32_t alpha = 0x4B;
inline constexpr uint32_t colour_2 = 0x4C;
inline constexpr uint32_t eye_z = 0x38;       // camera kind record: eye +0x30.., target +0x3C..
inline constexpr uint32_t eye = 0x30;
inline constexpr uint32_t target = 0x3C;
}  // namespace kind

inline constexpr uint32_t object_array = kernel::task_globals::task_object_array;
// Every part of a model, as the module's part targets reach them.
inline constexpr uint32_t all_parts = 0x00FFFFFF;
// The section-11 callback every section-32 entry leaves with its task's bank.
inline constexpr uint32_t respawn_plain_task_by_type = 0x80126EAC;
inline constexpr float not_given = 4294967296.0f;

inline float f32_at(const uint8_t* rdram, uint32_t link_address) { return load_f32(rdram, own(link_address)); }
inline double f64_at(const uint8_t* rdram, uint32_t link_address) { return load_f64(rdram, own(link_address)); }
inline uint32_t word_at(const uint8_t* rdram, uint32_t link_address) { return load_u32(rdram, own(link_address)); }

// Objects of the object array and their kind records.
inline uint32_t object(const uint8_t* rdram, uint32_t objects, uint32_t i) { return load_u32(rdram, objects + 4 * i); }
inline uint32_t large_record(const uint8_t* rdram, uint32_t object_address) {
    return missing(object_address) ? 0 : load_u32(rdram, object_address + kernel::game_object::large_record);
}
inline uint32_t small_record(const uint8_t* rdram, uint32_t object_address) {
    return missing(object_address) ? 0 : load_u32(rdram, object_address + kernel::game_object::small_record);
}
inline uint32_t player_record(const uint8_t* rdram) {
    return large_record(rdram, load_u32(rdram, game_state + gs::player_object));
}
inline uint32_t camera_record(const uint8_t* rdram) {
    return large_record(rdram, load_u32(rdram, game_state + gs::camera_object));
}
// The camera's eye short of z 500: the actors' sounds play only then.
inline bool camera_eye_near(const uint8_t* rdram) {
    const uint32_t camera = camera_record(rdram);
    return !missing(camera) && load_f32(rdram, camera + kind::eye_z) < 500.0f;
}

struct Vec3 {
    float x, y, z;
};

// The camera point block.
inline void set_camera_block(uint8_t* rdram, const std::array<float, 6>& values) {
    for (uint32_t i = 0; i < 6; ++i) store_f32(rdram, game_state + gs::camera_block + 4 * i, values[i]);
}
inline std::array<float, 6> camera_block(const uint8_t* rdram) {
    std::array<float, 6> v{};
    for (uint32_t i = 0; i < 6; ++i) v[i] = load_f32(rdram, game_state + gs::camera_block + 4 * i);
    return v;
}

// One camera request: set_camera_goal(tag, number, owner, mode; the thirteen stack words). -> its v0.
struct CameraRequest {
    uint32_t tag;
    uint32_t number;
    uint32_t mode;
    uint32_t kind;
    float eye_time;
    Vec3 eye;
    float target_time;
    Vec3 target;
    float f1 = 0.0f;
    float f2 = 35.0f;
    int32_t w1 = -1;
    int32_t w2 = -1;
};
inline int32_t request_camera(uint8_t* rdram, zephr_context* ctx, uint32_t owner, const CameraRequest& r) {
    GuestFrame frame(ctx, 0x48);
    return call_guest(rdram, ctx, s11::set_camera_goal, own(r.tag), r.number, owner, r.mode, r.kind, r.eye_time, r.eye.x,
                      r.eye.y, r.eye.z, r.target_time, r.target.x, r.target.y, r.target.z, r.f1, r.f2, r.w1, r.w2);
}
// A request from the camera point block: eye and target as the block holds them now.
inline int32_t request_camera_from_block(uint8_t* rdram, zephr_context* ctx, uint32_t owner, uint32_t tag, uint32_t number,
                                         uint32_t mode, uint32_t kind, float eye_time = 0.0f, float target_time = 0.0f,
                                         float f2 = 35.0f) {
    const auto b = camera_block(rdram);
    return request_camera(rdram, ctx, owner,
                          {tag, number, mode, kind, eye_time, {b[0], b[1], b[2]}, target_time, {b[3], b[4], b[5]}, 0.0f, f2});
}

// The support actions of section 14. The 32-byte parameter block lies on the
// stack; the module fills only the fields a state lists, the others are zero
// (the game leaves whatever the stack held there; no action reads them).
struct ActionBlock {
    std::array<uint8_t, 32> bytes{};
    ActionBlock& u16_at(uint32_t offset, uint16_t v) {
        bytes[offset] = static_cast<uint8_t>(v >> 8);
        bytes[offset + 1] = static_cast<uint8_t>(v);
        return *this;
    }
    ActionBlock& u32_at(uint32_t offset, uint32_t v) {
        for (uint32_t i = 0; i < 4; ++i) bytes[offset + i] = static_cast<uint8_t>(v >> (24 - 8 * i));
        return *this;
    }
    ActionBlock& f32_at(uint32_t offset, float v) { return u32_at(offset, std::bit_cast<uint32_t>(v)); }
};
// The block of actions 3, 4 and 5: {u16 +0x00, u32 +0x04, f32 +0x08, u16 +0x0C (when written)}.
inline ActionBlock pose_block(uint16_t a, uint32_t animation, float speed) {
    ActionBlock b;
    return b.u16_at(0x00, a).u32_at(0x04, animation).f32_at(0x08, speed);
}
inline ActionBlock pose_block(uint16_t a, uint32_t animation, float speed, uint16_t d) {
    return pose_block(a, animation, speed).u16_at(0x0C, d);
}
// The block of action 2 (the walk): {f32 x, f32 z, f32 +0x08, u16 +0x0C, u32 +0x10, f32 +0x14, u16 +0x18, u16 +0x1A}.
inline ActionBlock walk_block(float x, float z, float c, uint16_t d, uint32_t animation, float speed, uint16_t g,
                              uint16_t h) {
    ActionBlock b;
    return b.f32_at(0x00, x).f32_at(0x04, z).f32_at(0x08, c).u16_at(0x0C, d).u32_at(0x10, animation).f32_at(0x14, speed)
        .u16_at(0x18, g).u16_at(0x1A, h);
}
inline int32_t start_action(uint8_t* rdram, zephr_context* ctx, uint32_t number, const ActionBlock& block) {
    GuestFrame frame(ctx, 0x38);
    const uint32_t at = static_cast<uint32_t>(frame.at(0x18));
    for (uint32_t i = 0; i < 32; ++i) store_u8(rdram, at + i, block.bytes[i]);
    return call_guest(rdram, ctx, LOOKUP_FUNC(s14::start_overlay14_action_address), number, at);
}
inline int32_t start_action_without_block(uint8_t* rdram, zephr_context* ctx, uint32_t number) {
    GuestFrame frame(ctx, 0x18);
    return call_guest(rdram, ctx, LOOKUP_FUNC(s14::start_overlay14_action_address), number, uint32_t{0});
}
inline int32_t section14_call(uint8_t* rdram, zephr_context* ctx, uint32_t address) {
    GuestFrame frame(ctx, 0x18);
    return call_guest(rdram, ctx, LOOKUP_FUNC(address));
}
inline bool action_running(uint8_t* rdram, zephr_context* ctx) {
    return section14_call(rdram, ctx, s14::get_overlay14_action_id_address) != 0;
}
inline bool actions_ready(uint8_t* rdram, zephr_context* ctx) {
    return section14_call(rdram, ctx, s14::overlay14_action_ready_address) != 0;
}
inline int32_t take_action_result(uint8_t* rdram, zephr_context* ctx) {
    return section14_call(rdram, ctx, s14::take_overlay14_action_result_address);
}
// The take-over request: request mode 2, control 1.
inline void request_take_over(uint8_t* rdram, zephr_context* ctx) {
    GuestFrame frame(ctx, 0x18);
    call_guest(rdram, ctx, LOOKUP_FUNC(s14::set_game_state_half_190_address), uint32_t{2});
    call_guest(rdram, ctx, LOOKUP_FUNC(s14::set_game_state_half_18e_address), uint32_t{1});
}
// Takes the player over as the module's triggers do: the take-over request, no velocity.
inline void take_player_control(uint8_t* rdram, zephr_context* ctx) {
    request_take_over(rdram, ctx);
    const uint32_t player = load_u32(rdram, game_state + gs::player_task);
    if (missing(player)) return;  // the game does not check
    store_f32(rdram, player + task::velocity_x, 0.0f);
    store_f32(rdram, player + task::velocity_z, 0.0f);
}
inline bool player_within(uint8_t* rdram, zephr_context* ctx, float x, float z, float radius) {
    GuestFrame frame(ctx, 0x18);
    return call_guest(rdram, ctx, LOOKUP_FUNC(s14::player_within_xz_radius_address), x, z, radius) != 0;
}
inline void section17_flag(uint8_t* rdram, zephr_context* ctx, bool set) {
    GuestFrame frame(ctx, 0x18);
    call_guest(rdram, ctx,
               LOOKUP_FUNC(set ? s17::set_overlay17_flag_36644_address : s17::clear_overlay17_flag_36644_address));
}

// Resident services, each with the frame its call needs.
inline void set_handler(uint8_t* rdram, zephr_context* ctx, uint32_t task_address, uint32_t handler) {
    GuestFrame frame(ctx, 0x18);
    call_guest(rdram, ctx, s6::set_task_handler, task_address, own(handler));
}
inline bool flag_test(uint8_t* rdram, zephr_context* ctx, uint32_t flag) {
    GuestFrame frame(ctx, 0x18);
    return call_guest(rdram, ctx, s11::game_flag_test, flag) != 0;
}
inline void flag_set(uint8_t* rdram, zephr_context* ctx, uint32_t flag) {
    GuestFrame frame(ctx, 0x18);
    call_guest(rdram, ctx, s11::game_flag_set, flag);
}
inline void flag_clear(uint8_t* rdram, zephr_context* ctx, uint32_t flag) {
    GuestFrame frame(ctx, 0x18);
    call_guest(rdram, ctx, s11::game_flag_clear, flag);
}
inline bool message_idle(uint8_t* rdram, zephr_context* ctx) {
    GuestFrame frame(ctx, 0x18);
    return call_guest(rdram, ctx, s6::message_idle) != 0;
}
inline void start_message(uint8_t* rdram, zephr_context* ctx, uint32_t message) {
    GuestFrame frame(ctx, 0x18);
    call_guest(rdram, ctx, s6::start_message, own(message));
}
inline void start_message_if_idle(uint8_t* rdram, zephr_context* ctx, uint32_t message) {
    GuestFrame frame(ctx, 0x18);
    call_guest(rdram, ctx, s6::start_message_if_idle, own(message));
}
inline void play_sound(uint8_t* rdram, zephr_context* ctx, uint32_t sound) {
    GuestFrame frame(ctx, 0x18);
    call_guest(rdram, ctx, s6::play_sound, sound);
}
inline bool bank_ready(uint8_t* rdram, zephr_context* ctx, uint32_t task_address) {
    GuestFrame frame(ctx, 0x18);
    return call_guest(rdram, ctx, s11::load_task_bank, task_address, respawn_plain_task_by_type) != 0;
}
// create_actor_task_default(task, type, flags 0, 4, behaviour) -> the actor's task or 0.
inline int32_t become_actor(uint8_t* rdram, zephr_context* ctx, uint32_t task_address, uint32_t type, uint32_t behaviour) {
    GuestFrame frame(ctx, 0x18);
    return call_guest(rdram, ctx, s11::create_actor_task_default, task_address, type, uint32_t{0}, uint32_t{4},
                      own(behaviour));
}

// The actor's model collision (the contact test and the model's response); v0 non-zero on contact.
inline bool model_contact(uint8_t* rdram, zephr_context* ctx, uint32_t task_address, uint32_t objects) {
    GuestFrame frame(ctx, 0x18);
    return call_guest(rdram, ctx, s6::animate_model, objects, load_u32(rdram, task_address + task::model)) != 0;
}
// The point-touch test: the model against the point of module data at `point`, within `radius`.
inline bool touches_point(uint8_t* rdram, zephr_context* ctx, uint32_t task_address, uint32_t objects, uint32_t point,
                          uint32_t radius) {
    const uint32_t p = own(point);
    GuestFrame frame(ctx, 0x20);
    return call_guest(rdram, ctx, s6::blend_model_animation, objects, load_u32(rdram, task_address + task::model),
                      load_u32(rdram, p), load_u32(rdram, p + 4), load_u32(rdram, p + 8), radius & 0xFFFF) != 0;
}
// Sets the actor's part target to the point of module data at `point` (every part).
inline void set_part_target(uint8_t* rdram, zephr_context* ctx, uint32_t objects, uint32_t point) {
    const uint32_t p = own(point);
    GuestFrame frame(ctx, 0x18);
    call_guest(rdram, ctx, s11::set_objects_vec5c_by_mask, objects, load_u32(rdram, p), load_u32(rdram, p + 4),
               load_u32(rdram, p + 8), all_parts);
}

// The point-touch test, and on a touch the same point as the new part target.
inline bool reach_and_retarget(uint8_t* rdram, zephr_context* ctx, uint32_t task_address, uint32_t objects,
                               uint32_t point, uint32_t radius) {
    if (!touches_point(rdram, ctx, task_address, objects, point, radius)) return false;
    set_part_target(rdram, ctx, objects, point);
    return true;
}
// On a model contact raises `flag` and installs `next`.
inline void raise_flag_on_contact(uint8_t* rdram, zephr_context* ctx, uint32_t flag, uint32_t next) {
    const uint32_t t = arg_u32(ctx, 0);
    if (!model_contact(rdram, ctx, t, arg_u32(ctx, 1))) return;
    flag_set(rdram, ctx, flag);
    set_handler(rdram, ctx, t, next);
}
// Six consecutive floats of the module's data, for the camera point block.
inline std::array<float, 6> six_floats(const uint8_t* rdram, uint32_t first) {
    std::array<float, 6> v{};
    for (uint32_t i = 0; i < 6; ++i) v[i] = f32_at(rdram, first + 4 * i);
    return v;
}

// The lift's light column grown by one frame (a routine of the module, not a state).
inline void grow_light_column(uint8_t* rdram, zephr_context* ctx, uint32_t task_address, uint32_t objects) {
    constexpr uint32_t light_column = 0x80246598;
    GuestFrame frame(ctx, 0x18);
    call_guest(rdram, ctx, LOOKUP_FUNC(own(light_column)), task_address, objects);
}

// The empty state: the two arguments in their home slots of the caller's frame.
inline void rest(uint8_t* rdram, zephr_context* ctx) {
    store_u32(rdram, static_cast<uint32_t>(ctx->r29), arg_u32(ctx, 0));
    store_u32(rdram, static_cast<uint32_t>(ctx->r29) + 4, arg_u32(ctx, 1));
}

// A frame counter that tests its old value: stores old + 1 and gives the old value.
inline uint32_t count(uint8_t* rdram, uint32_t task_address, uint32_t offset) {
    const uint16_t old = load_u16(rdram, task_address + offset);
    store_u16(rdram, task_address + offset, static_cast<uint16_t>(old + 1));
    return old;
}

// A float step with a double constant: widened, scaled and rounded back.
inline float scaled(float value, double factor) { return static_cast<float>(factor * static_cast<double>(value)); }

// One value of a fixed camera view: a literal or the module float at an address.
struct ViewValue {
    constexpr ViewValue(float literal) : value(literal) {}
    constexpr ViewValue(uint32_t data_address) : address(data_address) {}
    float value = 0.0f;
    uint32_t address = 0;
    float read(const uint8_t* rdram) const { return address != 0 ? f32_at(rdram, address) : value; }
};
// A fixed camera view: its tag pair and the six values of the camera point
// block (eye x, y, z, target x, y, z).
struct View {
    uint32_t tag;
    uint32_t number;
    std::array<ViewValue, 6> values;
};
// Writes the view into the camera point block and requests it (mode 1, a3 0).
inline int32_t show_view(uint8_t* rdram, zephr_context* ctx, uint32_t owner, const View& view) {
    std::array<float, 6> v{};
    for (uint32_t i = 0; i < 6; ++i) v[i] = view.values[i].read(rdram);
    set_camera_block(rdram, v);
    return request_camera_from_block(rdram, ctx, owner, view.tag, view.number, 0, 1);
}

// sin_13bit and cos_13bit of a yaw.
inline std::array<float, 2> sin_cos(uint8_t* rdram, zephr_context* ctx, uint32_t yaw) {
    GuestFrame frame(ctx, 0x18);
    const float s = call_guest_f32(rdram, ctx, s6::sin_13bit, yaw);
    return {s, call_guest_f32(rdram, ctx, s6::cos_13bit, yaw)};
}

// Moves the camera a fraction of the way to its place behind the player (`back`
// units back, 20.0 up, looking at 17.0 above him); 1 while still moving, 0 on arrival.
inline int32_t camera_toward_player(uint8_t* rdram, zephr_context* ctx, uint32_t owner, float fraction, double back = 40.0) {
    const uint32_t player = player_record(rdram);
    if (missing(player)) return 1;  // the game does not check
    const float x = load_f32(rdram, player + kind::x);
    const float y = load_f32(rdram, player + kind::y);
    const float z = load_f32(rdram, player + kind::z);
    const auto [s, c] = sin_cos(rdram, ctx, load_u16(rdram, player + kind::yaw));
    const float eye_x = static_cast<float>(static_cast<double>(x) - back * static_cast<double>(s));
    const float eye_y = y + 20.0f;
    const float eye_z = static_cast<float>(static_cast<double>(z) - back * static_cast<double>(c));
    GuestFrame frame(ctx, 0x28);
    return call_guest(rdram, ctx, LOOKUP_FUNC(s14::camera_move_toward_goal_address), owner, eye_x, eye_y, eye_z, x,
                      y + 17.0f, z, fraction, 35.0f);
}
// Holds the camera where it is: a mode-1 request (a3 2) of the camera object's own eye and target.
inline void hold_camera(uint8_t* rdram, zephr_context* ctx, uint32_t owner, uint32_t tag, uint32_t number) {
    const uint32_t camera = camera_record(rdram);
    if (missing(camera)) return;  // the game does not check
    const auto at = [&](uint32_t offset) { return load_f32(rdram, camera + offset); };
    request_camera(rdram, ctx, owner,
                   {tag, number, 2, 1, 0.0f, {at(kind::eye), at(kind::eye + 4), at(kind::eye + 8)}, 0.0f,
                    {at(kind::target), at(kind::target + 4), at(kind::target + 8)}});
}

inline void play_music(uint8_t* rdram, zephr_context* ctx, uint32_t music) {
    GuestFrame frame(ctx, 0x18);
    call_guest(rdram, ctx, s6::play_music, music);
}
// request_game_mode(mode, value, a, b, c) -> 1 when accepted, 0 while another request is pending.
inline int32_t request_mode(uint8_t* rdram, zephr_context* ctx, uint32_t mode, uint32_t value, uint32_t a, uint32_t b,
                            uint32_t c) {
    GuestFrame frame(ctx, 0x18);
    return call_guest(rdram, ctx, s11::request_game_mode, mode, value, a, b, c);
}
// A black screen fade of `frames` frames in fade mode 2 under the task.
inline void black_fade(uint8_t* rdram, zephr_context* ctx, uint32_t task_address, uint32_t frames) {
    GuestFrame frame(ctx, 0x20);
    call_guest(rdram, ctx, s6::start_screen_fade, task_address, uint32_t{0}, uint32_t{0}, uint32_t{0}, frames, uint32_t{0},
               uint32_t{2}, uint32_t{0});
}
// A white screen fade under the task; the input-blocked word is cleared first, as before every fade of the module.
inline void white_fade(uint8_t* rdram, zephr_context* ctx, uint32_t task_address, uint32_t frames, uint32_t mode) {
    constexpr uint32_t input_blocked = 0x80089354;
    store_u16(rdram, input_blocked, 0);
    GuestFrame frame(ctx, 0x20);
    call_guest(rdram, ctx, s6::start_screen_fade, task_address, uint32_t{255}, uint32_t{255}, uint32_t{255}, frames,
               uint32_t{0}, mode, uint32_t{0});
}
// The scripted movers the module keeps in its words: one service call on the mover with one or two more arguments.
inline int32_t on_actor(uint8_t* rdram, zephr_context* ctx, zephr_func_t* service, uint32_t actor_task) {
    GuestFrame frame(ctx, 0x18);
    return call_guest(rdram, ctx, service, actor_task);
}
// Sends the mover to the point of module data at `point` (the full move).
inline void send_actor(uint8_t* rdram, zephr_context* ctx, uint32_t actor_task, uint32_t point) {
    GuestFrame frame(ctx, 0x18);
    call_guest(rdram, ctx, s11::actor_play_animation, actor_task, own(point));
}
// Sends the mover to the point in the timed mode, over `frames` frames.
inline void send_actor_timed(uint8_t* rdram, zephr_context* ctx, uint32_t actor_task, uint32_t point, uint32_t frames) {
    GuestFrame frame(ctx, 0x18);
    call_guest(rdram, ctx, s11::actor_play_animation_timed, actor_task, own(point), frames & 0xFFFF);
}
// One talk stop of a mover: sent to the point of module data (in the timed mode over `frames` frames when that is not
// 0), then the message (`if_idle`: only when none is pending).
struct TalkStop {
    uint32_t point;
    uint32_t message;
    bool if_idle;
    uint16_t frames = 0;
};
inline void walk_and_talk(uint8_t* rdram, zephr_context* ctx, uint32_t actor_task, const TalkStop& stop) {
    if (stop.frames != 0) send_actor_timed(rdram, ctx, actor_task, stop.point, stop.frames);
    else send_actor(rdram, ctx, actor_task, stop.point);
    if (stop.if_idle) start_message_if_idle(rdram, ctx, stop.message);
    else start_message(rdram, ctx, stop.message);
}
// The mover's position from three float bit patterns.
inline void set_actor_position(uint8_t* rdram, zephr_context* ctx, uint32_t actor_task, uint32_t x, uint32_t y, uint32_t z) {
    GuestFrame frame(ctx, 0x18);
    call_guest(rdram, ctx, s11::set_task_position, actor_task, std::bit_cast<float>(x), std::bit_cast<float>(y),
               std::bit_cast<float>(z));
}
inline void set_actor_yaw(uint8_t* rdram, zephr_context* ctx, uint32_t actor_task, uint32_t yaw) {
    GuestFrame frame(ctx, 0x18);
    call_guest(rdram, ctx, s11::set_task_yaw, actor_task, yaw);
}

// create_task(parent, descriptor of the module) -> stored in the module word `slot` as returned.
inline void create_child_task(uint8_t* rdram, zephr_context* ctx, uint32_t parent, uint32_t descriptor, uint32_t slot) {
    GuestFrame frame(ctx, 0x18);
    store_u32(rdram, own(slot), static_cast<uint32_t>(call_guest(rdram, ctx, s6::create_task, parent, own(descriptor))));
}
// One object from section 11's scenery descriptor with its sort key replaced.
inline void create_scenery_object(uint8_t* rdram, zephr_context* ctx, uint32_t task_address, uint32_t sort_key) {
    constexpr uint32_t section11_object_descriptor = 0x80164F40;
    GuestFrame frame(ctx, 0x30);
    const uint32_t descriptor = static_cast<uint32_t>(frame.at(0x18));
    for (uint32_t i = 0; i < 16; i += 4) store_u32(rdram, descriptor + i, load_u32(rdram, section11_object_descriptor + i));
    store_u32(rdram, descriptor + 4, sort_key);
    call_guest(rdram, ctx, s6::create_object, task_address, descriptor);
}
// Fills the shared object array with the task's objects; gives their count.
inline uint32_t collect_objects(uint8_t* rdram, zephr_context* ctx, uint32_t task_address) {
    GuestFrame frame(ctx, 0x18);
    return static_cast<uint32_t>(call_guest(rdram, ctx, s6::collect_task_objects, task_address));
}
// Object i of the array just collected, or 0 past the `count` collected: the array keeps older entries there, which
// the game would write through when a creation failed.
inline uint32_t collected_object(const uint8_t* rdram, uint32_t count, uint32_t i) {
    return i < count ? object(rdram, object_array, i) : 0;
}
inline void set_object_bank_entry(uint8_t* rdram, zephr_context* ctx, uint32_t task_address, uint32_t index,
                                  uint32_t bank, uint32_t entry) {
    GuestFrame frame(ctx, 0x18);
    call_guest(rdram, ctx, s11::set_indexed_object_bank_entry, task_address, index, bank, entry);
}
// A lit scenery object: render set-up of type 19, unit scale, at (x, y, z) facing 0, flag 0x400, colour 2 from the
// scenery colour of game_state.
inline void fill_lit_scenery(uint8_t* rdram, zephr_context* ctx, uint32_t object_address, float x, float y, float z) {
    const uint32_t record = small_record(rdram, object_address);
    if (missing(record)) return;  // no object was free: the game would write through 0
    store_u32(rdram, record + kind::render_flags, 19);
    {
        GuestFrame frame(ctx, 0x18);
        store_u32(rdram, record + kind::render_setup,
                  static_cast<uint32_t>(call_guest(rdram, ctx, s6::get_object_render_setup, object_address)));
    }
    for (uint32_t scale : {kind::scale_x, kind::scale_y, kind::scale_z}) store_f32(rdram, record + scale, 1.0f);
    store_f32(rdram, record + kind::x, x);
    store_f32(rdram, record + kind::y, y);
    store_f32(rdram, record + kind::z, z);
    store_u16(rdram, record + kind::yaw, 0);
    store_u32(rdram, record + kind::render_flags, load_u32(rdram, record + kind::render_flags) | 0x400);
    for (uint32_t i = 0; i < 4; ++i)
        store_u8(rdram, record + kind::colour_2 + i, load_u8(rdram, game_state + gs::scenery_colour + i));
}

// The bank-660 ground object of the events: render set-up of type 19 (or-ed in), unit scale, at
// (-42.0, 0.0, 272.0) facing 0, flag 0x400, colour 2 from the scenery colour of game_state.
inline void fill_ground_object(uint8_t* rdram, zephr_context* ctx, uint32_t object_address) {
    const uint32_t record = small_record(rdram, object_address);
    if (missing(record)) return;  // no object was free: the game would write through 0
    store_u32(rdram, record + kind::render_flags, load_u32(rdram, record + kind::render_flags) | 0x13);
    {
        GuestFrame frame(ctx, 0x18);
        store_u32(rdram, record + kind::render_setup,
                  static_cast<uint32_t>(call_guest(rdram, ctx, s6::get_object_render_setup, object_address)));
    }
    store_f32(rdram, record + kind::scale_x, 1.0f);
    store_f32(rdram, record + kind::scale_y, 1.0f);
    store_f32(rdram, record + kind::scale_z, 1.0f);
    store_f32(rdram, record + kind::x, -42.0f);
    store_f32(rdram, record + kind::y, 0.0f);
    store_f32(rdram, record + kind::z, 272.0f);
    store_u16(rdram, record + kind::yaw, 0);
    store_u32(rdram, record + kind::render_flags, load_u32(rdram, record + kind::render_flags) | 0x400);
    for (uint32_t i = 0; i < 4; ++i)
        store_u8(rdram, record + kind::colour_2 + i, load_u8(rdram, game_state + gs::scenery_colour + i));
}

// A task's only object as the bank-660 ground object (entry `entry`); gives the object.
inline uint32_t make_ground_object(uint8_t* rdram, zephr_context* ctx, uint32_t task_address, uint32_t entry) {
    create_scenery_object(rdram, ctx, task_address, 0x80000600);
    {
        GuestFrame frame(ctx, 0x18);
        call_guest(rdram, ctx, s6::collect_task_objects, task_address);
    }
    set_object_bank_entry(rdram, ctx, task_address, 0, 660, entry);
    const uint32_t ground = object(rdram, object_array, 0);
    fill_ground_object(rdram, ctx, ground);
    return ground;
}

// One frame of a cut-scene's camera return: the camera point block eased (eye by the module double at `eye_fraction`,
// target by the one at `target_fraction`, in double) toward the view behind the player (eye 20.0 up and 40.0 toward
// -z, target 17.0 up) and requested; once the eye's x is within 1.0 of the player's, a holding request (a3 2) and
// control back to the player. True on that last frame.
struct CameraReturn {
    uint32_t eye_fraction, target_fraction;
    uint32_t tag, number;              // the request of every frame
    uint32_t final_tag, final_number;  // the holding request
};
inline bool ease_camera_back(uint8_t* rdram, zephr_context* ctx, uint32_t owner, const CameraReturn& r) {
    const uint32_t player = player_record(rdram);
    if (missing(player)) return false;  // the game does not check
    const double px = load_f32(rdram, player + kind::x);
    const double py = load_f32(rdram, player + kind::y);
    const double pz = load_f32(rdram, player + kind::z);
    const double f = f64_at(rdram, r.eye_fraction);
    const double g = f64_at(rdram, r.target_fraction);
    const std::array<double, 6> goal{px, py + 20.0, pz - 40.0, px, py + 17.0, pz};
    auto b = camera_block(rdram);
    for (size_t i = 0; i < 6; ++i) {
        const double v = b[i];
        b[i] = static_cast<float>(v + (goal[i] - v) * (i < 3 ? f : g));
    }
    set_camera_block(rdram, b);
    request_camera_from_block(rdram, ctx, owner, r.tag, r.number, 0, 1);
    if (static_cast<int32_t>(std::fabs(px - static_cast<double>(b[0]))) != 0) return false;
    request_camera_from_block(rdram, ctx, owner, r.final_tag, r.final_number, 2, 1);
    start_action_without_block(rdram, ctx, 1);
    section17_flag(rdram, ctx, true);
    return true;
}

// An actor's placement: its root part at (x, y, z) with the yaw, the part values from `vector`, counter +0x90 = 0.
inline void place_actor(uint8_t* rdram, zephr_context* ctx, ViewValue x, float y, ViewValue z, uint16_t yaw,
                        uint32_t vector, uint32_t next) {
    const uint32_t t = arg_u32(ctx, 0);
    const uint32_t objects = arg_u32(ctx, 1);
    const uint32_t root = large_record(rdram, object(rdram, objects, 0));
    if (!missing(root)) {
        store_f32(rdram, root + kind::x, x.read(rdram));
        store_f32(rdram, root + kind::y, y);
        store_f32(rdram, root + kind::z, z.read(rdram));
        store_u16(rdram, root + kind::yaw, yaw);
    }
    set_part_target(rdram, ctx, objects, vector);
    store_u16(rdram, t + task::work_90, 0);
    set_handler(rdram, ctx, t, next);
}
// Takes a game flag another task set: true, and the flag cleared, when it was set.
inline bool consume_flag(uint8_t* rdram, zephr_context* ctx, uint32_t flag) {
    if (!flag_test(rdram, ctx, flag)) return false;
    flag_clear(rdram, ctx, flag);
    return true;
}

// An actor's wait for a partner's flag (after its model step, when `stepping`): the flag taken, the part values
// from `vector`, then `next`.
inline void take_flag(uint8_t* rdram, zephr_context* ctx, bool stepping, uint32_t flag, uint32_t vector, uint32_t next) {
    const uint32_t t = arg_u32(ctx, 0);
    const uint32_t objects = arg_u32(ctx, 1);
    if (stepping) model_contact(rdram, ctx, t, objects);  // the model keeps moving; its answer is not used
    if (!consume_flag(rdram, ctx, flag)) return;
    set_part_target(rdram, ctx, objects, vector);
    set_handler(rdram, ctx, t, next);
}
// The model step with no message shown: both hold on this frame.
inline bool step_done_and_quiet(uint8_t* rdram, zephr_context* ctx) {
    return model_contact(rdram, ctx, arg_u32(ctx, 0), arg_u32(ctx, 1)) && message_idle(rdram, ctx);
}

// A talk stop: the model step done and no message, then the part values from `vector`, the message (`if_idle`: only
// when none is pending) and `next`.
inline void talk_on_step(uint8_t* rdram, zephr_context* ctx, uint32_t vector, uint32_t message, bool if_idle, uint32_t next) {
    const uint32_t t = arg_u32(ctx, 0);
    const uint32_t objects = arg_u32(ctx, 1);
    if (!step_done_and_quiet(rdram, ctx)) return;
    set_part_target(rdram, ctx, objects, vector);
    if (if_idle) start_message_if_idle(rdram, ctx, message);
    else start_message(rdram, ctx, message);
    set_handler(rdram, ctx, t, next);
}

}  // namespace velquora::scene32

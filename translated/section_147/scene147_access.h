// What the states of scene module 147 share: the module's words, points and
// float pool at their link addresses, the scene task's fields, the camera
// requests (a row of constants and pool floats), the shot block, the actor
// moves and the effect spawners, and the small actions the states' tables list.
#pragma once

#include <bit>
#include <cstdint>
#include <initializer_list>

#include "velquora/scene_family/scene_support.h"
#include "velquora/section_147.h"
#include "zephr/convert.h"

namespace velquora::scene147 {

using namespace velquora::scene_slot;

namespace s147 = velquora::section_147;

inline constexpr uint16_t section = 147;
inline uint32_t own147(uint32_t link) { return own(section, link); }
inline void install147(uint8_t* rdram, zephr_context* ctx, uint32_t task_address, uint32_t handler) {
    install_own(rdram, ctx, section, task_address, handler);
}

// Module words written by the entry.
inline constexpr uint32_t actor_a_word = 0x80248800;
inline constexpr uint32_t actor_b_word = 0x80248804;
inline constexpr uint32_t third_task_word = 0x80248808;
inline constexpr uint32_t points = 0x80246810;  // 32 points of three floats

// Scene task fields.
namespace scene {
inline constexpr uint32_t counter = 0x3C;       // u16: the state's frame counter
inline constexpr uint32_t flag = 0x90;          // u8: the scene flag
inline constexpr uint32_t lift_speed = 0x94;    // f32: object 5's vertical speed
inline constexpr uint32_t spin_angle = 0x98;    // f32
inline constexpr uint32_t spin_speed = 0x9C;    // f32
inline constexpr uint32_t request_word = 0xA0;  // f32
}  // namespace scene

inline constexpr uint32_t shot_block = gs::camera_block;  // game_state: eye x, y, z, target x, y, z

// A float of a table: a constant, or the float of the module's pool at an address.
struct F {
    float constant = 0.0f;
    uint32_t pool = 0;
};
constexpr F k(float v) { return {v, 0}; }
constexpr F p(uint32_t address) { return {0.0f, address}; }
inline constexpr float not_given = time_not_given;  // 2^32: a rate that is not given
inline float value(const uint8_t* rdram, const F& f) { return f.pool == 0 ? f.constant : load_f32(rdram, own147(f.pool)); }
inline double pool_f64(const uint8_t* rdram, uint32_t link) { return load_f64(rdram, own147(link)); }

enum class Actor : uint8_t { none, a, b };
inline uint32_t actor(const uint8_t* rdram, Actor which) {
    return which == Actor::a ? load_u32(rdram, own147(actor_a_word))
                             : which == Actor::b ? load_u32(rdram, own147(actor_b_word)) : 0;
}
inline uint32_t point(uint32_t index) { return own147(points + 12 * index); }

// A camera request: set_camera_goal(tag block, tag, owner, mode 0; kind, eye rate, eye, target rate,
// target, +0x34, +0x38, -1, -1). The tag blocks lie in the data in the order of the requests' call sites.
struct Shot {
    uint32_t block = 0;
    uint32_t tag = 0;
    uint32_t kind = 1;  // 2 pan, 1 cut
    F eye_rate, eye[3], target_rate, target[3];
    F f34 = k(0.0f), f38 = k(35.0f);
};
inline constexpr uint32_t pan = 2;
inline constexpr uint32_t cut = 1;
// The request with its floats given; its result.
inline int32_t camera(uint8_t* rdram, zephr_context* ctx, uint32_t owner, uint32_t block, uint32_t tag, uint32_t kind,
                      float eye_rate, const float eye[3], float target_rate, const float target[3], float f34, float f38,
                      int32_t w3c = -1, int32_t w40 = -1) {
    return request_camera(rdram, ctx, section, owner,
                          {block, tag, 0, kind, eye_rate, {eye[0], eye[1], eye[2]}, target_rate,
                           {target[0], target[1], target[2]}, f34, f38, w3c, w40});
}
inline int32_t camera(uint8_t* rdram, zephr_context* ctx, uint32_t owner, const Shot& s) {
    const float eye[3] = {value(rdram, s.eye[0]), value(rdram, s.eye[1]), value(rdram, s.eye[2])};
    const float target[3] = {value(rdram, s.target[0]), value(rdram, s.target[1]), value(rdram, s.target[2])};
    return camera(rdram, ctx, owner, s.block, s.tag, s.kind, value(rdram, s.eye_rate), eye, value(rdram, s.target_rate),
                  target, value(rdram, s.f34), value(rdram, s.f38));
}

// The shot block.
inline float block_f32(const uint8_t* rdram, uint32_t i) { return load_f32(rdram, game_state + shot_block + 4 * i); }
inline void set_block(uint8_t* rdram, uint32_t i, float v) { store_f32(rdram, game_state + shot_block + 4 * i, v); }
inline void load_block(uint8_t* rdram, const F (&values)[6]) {
    for (uint32_t i = 0; i < 6; ++i) set_block(rdram, i, value(rdram, values[i]));
}
// A cut to the block: rates 0, +0x34 = 0.
inline void cut_to_block(uint8_t* rdram, zephr_context* ctx, uint32_t owner, uint32_t block, uint32_t tag, float f38,
                         int32_t w3c = -1, int32_t w40 = -1) {
    const float eye[3] = {block_f32(rdram, 0), block_f32(rdram, 1), block_f32(rdram, 2)};
    const float target[3] = {block_f32(rdram, 3), block_f32(rdram, 4), block_f32(rdram, 5)};
    camera(rdram, ctx, owner, block, tag, cut, 0.0f, eye, 0.0f, target, 0.0f, f38, w3c, w40);
}
// A block float (or a task float) stepped by a double: widened, stepped, stored as a float.
inline void step_block(uint8_t* rdram, uint32_t i, double step) {
    set_block(rdram, i, static_cast<float>(static_cast<double>(block_f32(rdram, i)) + step));
}

// Actor moves towards a point of the table; the services ignore an actor that cannot move.
inline bool stands(uint8_t* rdram, zephr_context* ctx, Actor which) { return !actor_moving(rdram, ctx, actor(rdram, which)); }
inline void walk(uint8_t* rdram, zephr_context* ctx, Actor which, uint32_t to) {
    move_actor(rdram, ctx, actor(rdram, which), point(to));
}
inline void move2(uint8_t* rdram, zephr_context* ctx, Actor which, uint32_t to, uint32_t parameter) {
    move_actor_timed(rdram, ctx, actor(rdram, which), point(to), parameter);
}
inline void turn(uint8_t* rdram, zephr_context* ctx, Actor which, uint32_t to, uint32_t parameter) {
    move_actor_timed_then_full(rdram, ctx, actor(rdram, which), point(to), parameter);
}
inline void place(uint8_t* rdram, zephr_context* ctx, Actor which, float x, float y, float z) {
    place_actor_task(rdram, ctx, actor(rdram, which), x, y, z);
}
inline void message(uint8_t* rdram, zephr_context* ctx, uint32_t text) { start_message(rdram, ctx, section, text); }
// set_indexed_object_model_address(task, bank 733, entry, object 0, slot 0): the effect's animation frame.
inline void model_address(uint8_t* rdram, zephr_context* ctx, uint32_t task_address, uint32_t entry) {
    set_model(rdram, ctx, task_address, 733, entry);
}
// scene147_spawn_effect_a / _b (f12, f14, a2, a3): an effect task at (x, y, z) of scale s.
inline void spawn_module_effect(uint8_t* rdram, zephr_context* ctx, uint32_t spawner, float x, float y, float z, float s) {
    GuestFrame frame(ctx, 0x18);
    call_guest(rdram, ctx, LOOKUP_FUNC(own147(spawner)), x, y, z, s);
}
inline void spawn_a(uint8_t* rdram, zephr_context* ctx, float x, float y, float z, float s) {
    spawn_module_effect(rdram, ctx, s147::scene147_spawn_effect_task_a_address, x, y, z, s);
}
inline void spawn_b(uint8_t* rdram, zephr_context* ctx, float x, float y, float z, float s) {
    spawn_module_effect(rdram, ctx, s147::scene147_spawn_effect_task_b_address, x, y, z, s);
}

// The actions the states' tables list, done in order.
struct Action {
    enum class Kind : uint8_t { none, message, walk, move2, turn, place, sound, gesture, hide_object, request_word,
                                start_spin, spawn_b_row, cut_block, face, lift_speed_zero } kind = Kind::none;
    Actor who = Actor::none;
    uint32_t arg = 0;     // message text, point, sound, object, or the pool float
    uint32_t param = 0;   // a move's parameter
    float x = 0.0f, y = 0.0f, z = 0.0f;
};
constexpr Action say(uint32_t text) { return {Action::Kind::message, Actor::none, text}; }
constexpr Action walk_to(Actor who, uint32_t to) { return {Action::Kind::walk, who, to}; }
constexpr Action move_to(Actor who, uint32_t to, uint32_t param) { return {Action::Kind::move2, who, to, param}; }
constexpr Action turn_to(Actor who, uint32_t to, uint32_t param) { return {Action::Kind::turn, who, to, param}; }
constexpr Action place_at(Actor who, float x, float y, float z) { return {Action::Kind::place, who, 0, 0, x, y, z}; }
constexpr Action play(uint32_t id) { return {Action::Kind::sound, Actor::none, id}; }
constexpr Action gesture(uint32_t action = 2) { return {Action::Kind::gesture, Actor::b, action}; }
constexpr Action face(Actor who, uint32_t yaw) { return {Action::Kind::face, who, yaw}; }
constexpr Action lift_speed_zero() { return {Action::Kind::lift_speed_zero}; }
constexpr Action hide(uint32_t object_index) { return {Action::Kind::hide_object, Actor::none, object_index}; }
constexpr Action request_word_from(uint32_t pool) { return {Action::Kind::request_word, Actor::none, pool}; }
constexpr Action spin_from(uint32_t pool) { return {Action::Kind::start_spin, Actor::none, pool}; }
constexpr Action spawn_b_at(float x, float y, float z) { return {Action::Kind::spawn_b_row, Actor::none, 0, 0, x, y, z}; }
// A cut (tag block, tag, +0x38 35.0) that shows the new shot block at once.
constexpr Action cut_new_block(uint32_t block, uint32_t tag) { return {Action::Kind::cut_block, Actor::none, block, tag}; }
void act(uint8_t* rdram, zephr_context* ctx, uint32_t task_address, uint32_t objects, const Action& a);
template <size_t N>
void act_all(uint8_t* rdram, zephr_context* ctx, uint32_t task_address, uint32_t objects, const Action (&list)[N]) {
    for (const Action& a : list) act(rdram, ctx, task_address, objects, a);
}

}  // namespace velquora::scene147

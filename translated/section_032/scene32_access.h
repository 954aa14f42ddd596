// What the states of scene module 32 share beyond the slot modules' common
// layer: the module's own addresses (data, handlers and variables, formed from
// the section's address slot), its task fields, the walk block of its support
// action, its fixed views, the scripted movers it keeps in its words, and the
// state patterns its actors repeat (placements, flag waits, talk stops).
#pragma once

#include <array>
#include <bit>
#include <cmath>
#include <cstdint>

#include "velquora/scene_family/scene_support.h"
#include "velquora/section_032.h"

namespace velquora::scene32 {

using namespace velquora::scene_slot;

namespace s32 = velquora::section_32;

inline constexpr uint16_t section = 32;
// A datum, handler or variable of the module at its link-time address, where
// the code finds it now.
inline uint32_t own(uint32_t link_address) { return scene_slot::own(section, link_address); }
inline float f32_at(const uint8_t* rdram, uint32_t link_address) { return load_f32(rdram, own(link_address)); }
inline double f64_at(const uint8_t* rdram, uint32_t link_address) { return load_f64(rdram, own(link_address)); }
inline uint32_t word_at(const uint8_t* rdram, uint32_t link_address) { return load_u32(rdram, own(link_address)); }
inline void set_handler(uint8_t* rdram, zephr_context* ctx, uint32_t task_address, uint32_t handler) {
    install_own(rdram, ctx, section, task_address, handler);
}

// The camera's eye short of z 500: the actors' sounds play only then.
inline bool camera_eye_near(const uint8_t* rdram) {
    const uint32_t camera = camera_record(rdram);
    return !missing(camera) && load_f32(rdram, camera + camera_kind::eye + 8) < 500.0f;
}

// Takes the player over as the module's triggers do: the take-over request, no velocity.
inline void take_player_control(uint8_t* rdram, zephr_context* ctx) {
    request_take_over(rdram, ctx);
    const uint32_t player = load_u32(rdram, game_state + gs::player_task);
    if (missing(player)) return;  // the game does not check
    store_f32(rdram, player + task::velocity_x, 0.0f);
    store_f32(rdram, player + task::velocity_z, 0.0f);
}
// Once the model's motion has played to its end, raises `flag` and installs `next`.
inline void raise_flag_when_animation_ends(uint8_t* rdram, zephr_context* ctx, uint32_t flag, uint32_t next) {
    const uint32_t t = arg_u32(ctx, 0);
    if (!animate_model_ended(rdram, ctx, t, arg_u32(ctx, 1))) return;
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
    return request_camera_from_block(rdram, ctx, section, owner, view.tag, view.number, 0, 1);
}

// Moves the camera a fraction of the way to its place behind the player (`back`
// units back, 20.0 up, looking at 17.0 above him); 1 while still moving, 0 on arrival.
inline int32_t camera_toward_player(uint8_t* rdram, zephr_context* ctx, uint32_t owner, float fraction, double back = 40.0) {
    if (missing(player_record(rdram))) return 1;  // the game does not check
    const BehindPlayer b = behind_player(rdram, ctx, back);
    return camera_move(rdram, ctx, owner, b.eye, b.look(), fraction);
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
    move_actor(rdram, ctx, actor_task, own(point));
}
// Sends the mover to the point in the timed mode, over `frames` frames.
inline void send_actor_timed(uint8_t* rdram, zephr_context* ctx, uint32_t actor_task, uint32_t point, uint32_t frames) {
    move_actor_timed(rdram, ctx, actor_task, own(point), frames & 0xFFFF);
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
    if (stop.if_idle) start_message_if_idle(rdram, ctx, section, stop.message);
    else start_message(rdram, ctx, section, stop.message);
}
// The mover's position from three float bit patterns.
inline void set_actor_position(uint8_t* rdram, zephr_context* ctx, uint32_t actor_task, uint32_t x, uint32_t y, uint32_t z) {
    place_actor_task(rdram, ctx, actor_task, std::bit_cast<float>(x), std::bit_cast<float>(y), std::bit_cast<float>(z));
}
inline void set_actor_yaw(uint8_t* rdram, zephr_context* ctx, uint32_t actor_task, uint32_t yaw) {
    turn_actor_task(rdram, ctx, actor_task, yaw);
}

// create_task(parent, descriptor of the module) -> stored in the module word `word` as returned.
inline void create_child_task_in(uint8_t* rdram, zephr_context* ctx, uint32_t parent, uint32_t descriptor, uint32_t word) {
    store_u32(rdram, own(word), create_child_task(rdram, ctx, section, parent, descriptor));
}
// Object i of the array just collected, or 0 past the `count` collected: the array keeps older entries there, which
// the game would write through when a creation failed.
inline uint32_t collected_object(const uint8_t* rdram, uint32_t count, uint32_t i) {
    return i < count ? object(rdram, object_array, i) : 0;
}
// A lit scenery object: render set-up of type 19 (stored, or or-ed into the flags it has when `or_type`), unit
// scale, at (x, y, z) facing 0, flag 0x400, colour 2 from the scenery colour of game_state.
inline void fill_lit_scenery(uint8_t* rdram, zephr_context* ctx, uint32_t object_address, float x, float y, float z,
                             bool or_type = false) {
    const uint32_t record = small_record(rdram, object_address);
    if (missing(record)) return;  // no object was free: the game would write through 0
    store_u32(rdram, record + kind::flags, (or_type ? load_u32(rdram, record + kind::flags) : 0) | 19);
    {
        GuestFrame frame(ctx, 0x18);
        store_u32(rdram, record + kind::display,
                  static_cast<uint32_t>(call_guest(rdram, ctx, s6::get_object_render_setup, object_address)));
    }
    put_scale(rdram, record, 1.0f, 1.0f, 1.0f);
    put_position(rdram, record, x, y, z);
    store_u16(rdram, record + kind::yaw, 0);
    or_u32(rdram, record, kind::flags, 0x400);
    for (uint32_t i = 0; i < 4; ++i)
        store_u8(rdram, record + kind::colour_2 + i, load_u8(rdram, game_state + gs::scenery_colour + i));
}

// A task's only object as the bank-660 ground object of the events (entry `entry`): type 19 or-ed in, at
// (-42.0, 0.0, 272.0); gives the object.
inline uint32_t make_ground_object(uint8_t* rdram, zephr_context* ctx, uint32_t task_address, uint32_t entry) {
    create_keyed_scenery(rdram, ctx, task_address, 0x80000600);
    collect_objects(rdram, ctx, task_address);
    set_bank_entry(rdram, ctx, task_address, 0, 660, entry);
    const uint32_t ground = object(rdram, object_array, 0);
    fill_lit_scenery(rdram, ctx, ground, -42.0f, 0.0f, 272.0f, true);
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
    request_camera_from_block(rdram, ctx, section, owner, r.tag, r.number, 0, 1);
    if (static_cast<int32_t>(std::fabs(px - static_cast<double>(b[0]))) != 0) return false;
    request_camera_from_block(rdram, ctx, section, owner, r.final_tag, r.final_number, 2, 1);
    start_action_without_block(rdram, ctx, 1);
    section17_flag(rdram, ctx, true);
    return true;
}

// An actor's placement: its root part at (x, y, z) with the yaw, the parts' motion from the record at `motion`,
// counter +0x90 = 0.
inline void place_actor(uint8_t* rdram, zephr_context* ctx, ViewValue x, float y, ViewValue z, uint16_t yaw,
                        uint32_t motion, uint32_t next) {
    const uint32_t t = arg_u32(ctx, 0);
    const uint32_t objects = arg_u32(ctx, 1);
    const uint32_t root = large_record(rdram, object(rdram, objects, 0));
    if (!missing(root)) {
        store_f32(rdram, root + kind::x, x.read(rdram));
        store_f32(rdram, root + kind::y, y);
        store_f32(rdram, root + kind::z, z.read(rdram));
        store_u16(rdram, root + kind::yaw, yaw);
    }
    set_parts_motion(rdram, ctx, objects, own(motion));
    store_u16(rdram, t + task::work_90, 0);
    set_handler(rdram, ctx, t, next);
}
// Takes a game flag another task set: true, and the flag cleared, when it was set.
inline bool consume_flag(uint8_t* rdram, zephr_context* ctx, uint32_t flag) {
    if (!flag_test(rdram, ctx, flag)) return false;
    flag_clear(rdram, ctx, flag);
    return true;
}

// An actor's wait for a partner's flag (after a frame of its motion, when `stepping`): the flag taken, the parts'
// motion from the record at `motion`, then `next`.
inline void take_flag(uint8_t* rdram, zephr_context* ctx, bool stepping, uint32_t flag, uint32_t motion, uint32_t next) {
    const uint32_t t = arg_u32(ctx, 0);
    const uint32_t objects = arg_u32(ctx, 1);
    if (stepping) animate_model_ended(rdram, ctx, t, objects);  // the model keeps moving; its answer is not used
    if (!consume_flag(rdram, ctx, flag)) return;
    set_parts_motion(rdram, ctx, objects, own(motion));
    set_handler(rdram, ctx, t, next);
}
// The model's motion played to its end with no message shown: both hold on this frame.
inline bool step_done_and_quiet(uint8_t* rdram, zephr_context* ctx) {
    return animate_model_ended(rdram, ctx, arg_u32(ctx, 0), arg_u32(ctx, 1)) && message_idle(rdram, ctx);
}

// A talk stop: the motion played to its end and no message, then the parts' motion from the record at `motion`, the
// message (`if_idle`: only when none is pending) and `next`.
inline void talk_on_step(uint8_t* rdram, zephr_context* ctx, uint32_t motion, uint32_t message, bool if_idle, uint32_t next) {
    const uint32_t t = arg_u32(ctx, 0);
    const uint32_t objects = arg_u32(ctx, 1);
    if (!step_done_and_quiet(rdram, ctx)) return;
    set_parts_motion(rdram, ctx, objects, own(motion));
    if (if_idle) start_message_if_idle(rdram, ctx, section, message);
    else start_message(rdram, ctx, section, message);
    set_handler(rdram, ctx, t, next);
}

}  // namespace velquora::scene32

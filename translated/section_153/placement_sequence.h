// What the player's sequences at a live placement share: the placement id
// and its position record, the animation records and ids they wait on, the
// calls on the placement, the model and the camera, and the player's
// placement on it.
#pragma once

#include "placed_object.h"

namespace velquora::section153::placement_sequence {

using namespace velquora::section153::placed;

inline constexpr uint32_t placement_id = 0x08;             // u16 of game_state
inline constexpr uint32_t standing_record = 0x80216B90;    // section-17 data, not relocated
inline constexpr uint32_t approach_record = 0x80388778;    // module data
inline constexpr uint32_t standing = 0x01680041, walking = 0x0168003E;
inline constexpr uint32_t animation_id = 0x1C;             // model record word
inline constexpr uint32_t player_flags = 0x2C;             // task work word
inline constexpr uint32_t resource_427 = 427;
inline constexpr uint32_t exit_wait_release = 0x80377644;

struct Placement {
    Point at;
    int16_t yaw;
};

inline uint16_t current_id(const uint8_t* rdram) { return load_u16(rdram, gs::address + placement_id); }
// get_placement_position of the current placement: false when it is not found.
inline bool find_placement(uint8_t* rdram, zephr_context* ctx, Placement& p) {
    GuestFrame frame(ctx, 0x30);
    const uint32_t out = static_cast<uint32_t>(frame.at(0x18));
    const bool found = call_guest(rdram, ctx, s11::get_placement_position, uint32_t{current_id(rdram)}, out) != 0;
    p = {load_point(rdram, out), load_s16(rdram, out + 12)};
    return found;
}
// The same where the sequence relies on the placement staying live.
inline Placement placement(uint8_t* rdram, zephr_context* ctx) {
    Placement p{};
    find_placement(rdram, ctx, p);
    return p;
}
inline int32_t placement_call(uint8_t* rdram, zephr_context* ctx, zephr_func_t* f) {
    GuestFrame frame(ctx, 0x18);
    return call_guest(rdram, ctx, f, uint32_t{current_id(rdram)});
}
inline int32_t blend(uint8_t* rdram, zephr_context* ctx, uint32_t objects, uint32_t model, uint32_t record, uint32_t count) {
    return blend_record(rdram, ctx, objects, model, record, count);
}
inline int32_t model_call(uint8_t* rdram, zephr_context* ctx, zephr_func_t* f, uint32_t objects, uint32_t model) {
    GuestFrame frame(ctx, 0x18);
    return call_guest(rdram, ctx, f, objects, model);
}
inline bool animation_is(const uint8_t* rdram, uint32_t model, uint32_t id) { return load_u32(rdram, model + animation_id) == id; }
inline int32_t goal(uint8_t* rdram, zephr_context* ctx, uint32_t tag, uint32_t number, uint32_t task, uint32_t mode,
                    Point eye, Point target) {
    GuestFrame frame(ctx, 0x48);
    return call_guest(rdram, ctx, s11::set_camera_goal, module_address(tag), number, task, mode, 1u, 10.0f, eye.x, eye.y,
                      eye.z, 10.0f, target.x, target.y, target.z, 0.0f, 35.0f, -1, -1);
}
inline void set_player(uint8_t* rdram, Placement p, bool height, int32_t yaw) {
    const uint32_t r = player_object_record(rdram);
    if (missing(r)) return;
    store_f32(rdram, r + record::position, p.at.x);
    if (height) store_f32(rdram, r + record::position + 4, p.at.y);
    store_f32(rdram, r + record::position + 8, p.at.z);
    store_u16(rdram, r + record::yaw, static_cast<uint16_t>(yaw));
}
inline float along(float base, double distance, float unit) {
    return static_cast<float>(static_cast<double>(base) + distance * static_cast<double>(unit));
}

}  // namespace velquora::section153::placement_sequence

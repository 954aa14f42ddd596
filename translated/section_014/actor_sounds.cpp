// The sounds of an actor's animation frames, once per frame per actor: only
// when the animation reached a new frame, only for an actor the camera sees
// and that stands on ground, and by a rule chosen by the model's type.
#include <initializer_list>

#include "field_sound_calls.h"

using namespace velquora::guest;
using namespace velquora::section14::sounds;

namespace {

namespace s11 = velquora::section_11;

// The test against this limit is >=, so scene 219 is the last one that can make sounds and scene
// 220 is already silent.
constexpr uint16_t silent_scenes_from = 220;
constexpr uint16_t visibility_off_kind = 10;  // game_state +0x2C
// This field and the next hold the animation and frame handled last for the task. The update
// compares both to tell a new frame from a repeated call.
constexpr uint32_t last_animation = 0x6C;     // task: u32
constexpr uint32_t last_frame = 0x70;         // task: u16
constexpr uint32_t model_type = 0x0E;         // model: u16
constexpr uint32_t model_triple = 0x1C;
constexpr uint32_t model_kind = 0x74;         // model: u8

// Animations that are heard wherever the camera stands.
bool always_visible(uint32_t animation) {
    return animation == 0x19100CF || animation == 0x1910016 || animation == 0x1910008;
}
bool any_of(uint32_t value, std::initializer_list<uint32_t> values) {
    for (uint32_t v : values)
        if (v == value) return true;
    return false;
}

// The locals the step routines write through: the sound id and the scale.
struct Locals {
    // Both members are guest addresses, not values. They point into the stack frame opened by the
    // update routine, so they must not be used after that frame is gone.
    uint32_t sound, scale;
};

// Gathers what the type rules need for one actor and one frame. A rule reports its choice by
// leaving a sound id at out.sound, where 0 means no sound, and may change the volume factor at
// out.scale.
struct ActorSounds {
    uint8_t* rdram;
    zephr_context* ctx;
    uint32_t task, animation;
    Point at;
    Locals out;

    bool hits_any(std::initializer_list<uint32_t> frames) const {
        for (uint32_t f : frames)
            if (frame_hits(rdram, ctx, animation, f)) return true;
        return false;
    }
    // Read back from guest memory each time, because the called step routines write their result
    // there.
    uint16_t sound() const { return load_u16(rdram, out.sound); }
    void set_sound(uint32_t id) const { store_u16(rdram, out.sound, static_cast<uint16_t>(id)); }
    void step() const { calls::call_s14(rdram, ctx, fn::task_step_sound, task, animation, out.sound, out.scale); }
    void variant(uint32_t n) const {
        calls::call_s14(rdram, ctx, fn::task_step_sound_variant, task, animation, out.sound, out.scale, n);
    }
    uint32_t fight_byte() const { return static_cast<uint32_t>(call_guest(rdram, ctx, s11::get_game_state_byte_3a0)); }
    void player_anim() const {
        calls::call_s14(rdram, ctx, fn::player_anim_sound, animation, out.sound, out.scale, bits(at.x), bits(at.y),
                        bits(at.z));
    }
    uint16_t frame_value(uint32_t table) const {
        return static_cast<uint16_t>(calls::call_s14(rdram, ctx, fn::lookup_anim_frame_value, animation, datum(table)));
    }
    uint16_t sound_pair(uint32_t which) const {
        return static_cast<uint16_t>(calls::call_s14(rdram, ctx, fn::play_anim_frame_sound_pair, animation, bits(at.x),
                                                     bits(at.y), bits(at.z), out.scale, which));
    }

    // The rule of the model's type.
    void by_type(uint16_t type) const {
        switch (type) {
            case 41: case 44: case 45: case 283: case 284: {
                // Byte 1 selects the step sound and byte 0 the player's animation table; with any
                // other value the sound stays 0 and nothing plays.
                const uint32_t byte = fight_byte();
                if (byte == 1) step();
                else if (byte == 0) player_anim();
                break;
            }
            case 46:
                // On these four frames the surface under the actor supplies the sound id and a
                // data value the scale. On other frames, or in another animation, type 46 falls
                // through to the rule of types 43, 49 and 328.
                if (animation_id(rdram, animation) == 0x19100CF && hits_any({15, 20, 24, 29})) {
                    set_sound(surface_id(rdram, true));
                    store_f32(rdram, out.scale, load_f32(rdram, datum(data::type46_scale)));
                    break;
                }
                [[fallthrough]];
            case 43: case 49: case 328:
                if (fight_byte() == 1) step();
                break;
            // 16471 is 87 with bit 0x4000 set (16384 + 87), and it follows the same rule as plain
            // 87.
            case 48: case 87: case 89: case 16471: step(); break;
            case 50:
                if (animation_id(rdram, animation) == 0x3200015 && hits_any({3, 6, 11, 15})) set_sound(1668);
                else step();
                break;
            case 51: case 52:
                step();
                // The step routine only decides here whether this frame sounds at all. Its id is
                // replaced by one of two fixed ids according to the surface, while the scale it
                // left is kept.
                if (sound() != 0)
                    set_sound(calls::call_s14(rdram, ctx, fn::task_over_marked_surface_2, task) == 1 ? 1726 : 1724);
                break;
            case 80:
                if (fight_byte() == 1) {
                    variant(2);
                } else {
                    player_anim();
                    // Silence and the six listed ids pass unchanged; any other id that player_anim
                    // left becomes 1620.
                    if (!any_of(sound(), {0, 1650, 1651, 1652, 1653, 1676, 1677})) set_sound(1620);
                }
                break;
            case 81:
                if (fight_byte() == 1) {
                    variant(2);
                } else {
                    set_sound(frame_value(data::type81_values));
                    // A table value of 0 means the frame has no entry of its own, so the general
                    // variant gets a chance to set a sound.
                    if (sound() == 0) variant(2);
                }
                break;
            case 88:
                if (animation_id(rdram, animation) == 0x1910016 && hits_any({6, 10, 16, 21, 36})) set_sound(1634);
                else step();
                break;
            case 244: variant(0); break;
            case 245: case 246: variant(1); break;
            case 248:
                if (scene_number(rdram) < 20) {
                    set_sound(frame_value(data::type248_values));
                    // The lookup is not given the scale's address, so the scale is still the 1.0
                    // stored by the caller and becomes 1.5.
                    store_f32(rdram, out.scale, static_cast<float>(static_cast<double>(load_f32(rdram, out.scale)) * 1.5));
                } else {
                    set_sound(sound_pair(0));
                }
                break;
            // 33016 is 248 with the top bit set (32768 + 248). It takes the second sound of the
            // pair in every scene, without the scene test of plain 248.
            case 33016: set_sound(sound_pair(1)); break;
            // These types are listed so that they stay silent; without this line they would reach
            // the default and get variant 2.
            case 42: case 47: case 53: case 54: case 247: case 321: case 322: break;
            default: variant(2); break;
        }
    }
};

// Whether the camera's view of the actor (from the eye to 1.0 above it) is blocked.
bool hidden_from_camera(uint8_t* rdram, zephr_context* ctx, Point at) {
    const uint32_t camera = calls::kind_record(rdram, calls::state_word(rdram, gs::camera_object));
    // Without a camera record there is no eye point to cast from, so the actor counts as visible.
    if (missing(camera)) return false;
    const float above = static_cast<float>(static_cast<double>(at.y) + 1.0);
    GuestFrame frame(ctx, 0x18);
    return call_guest(rdram, ctx, s11::raycast_nearest_skip_surfaces_2, load_f32(rdram, camera + 0x30),
                      load_f32(rdram, camera + 0x34), load_f32(rdram, camera + 0x38), at.x, above, at.z) != 0;
}

// Ground within 10 below the actor, or else 5 ahead of it along the player's facing.
bool over_ground(uint8_t* rdram, zephr_context* ctx, Point at) {
    // The ray starts well above the feet and ends below them: for y = 100 it runs from 120 down to
    // 90.
    const float above = static_cast<float>(static_cast<double>(at.y) + 20.0);
    const float below = static_cast<float>(static_cast<double>(at.y) - 10.0);
    if (cast_skip_1(rdram, ctx, {at.x, above, at.z}, {at.x, below, at.z})) return true;
    const uint32_t player = calls::kind_record(rdram, calls::state_word(rdram, gs::player_object));
    // A missing player gives yaw 0, so the second probe is still made, in a fixed direction.
    const int32_t yaw = missing(player) ? 0 : load_angle(rdram, player + 0x12);
    const double s = calls::sin_13bit(rdram, ctx, yaw), c = calls::cos_13bit(rdram, ctx, yaw);
    const float x = static_cast<float>(static_cast<double>(at.x) + 5.0 * s);
    const float z = static_cast<float>(static_cast<double>(at.z) + 5.0 * c);
    return cast_skip_1(rdram, ctx, {x, above, z}, {x, below, z});
}

}  // namespace

// update_actor_sounds(task, model): the sound of the actor's new animation frame, if any.
ZEPHR_FUNC void func_801DE7EC_59027C(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t task = arg_u32(ctx, 0), model = arg_u32(ctx, 1);
    GuestFrame frame(ctx, 0x68);
    if (scene_number(rdram) >= silent_scenes_from) return;
    const uint32_t record = calls::task_record(rdram, task);
    if (missing(record) || missing(model)) return;
    const Point at = position(rdram, record);

    const uint32_t animation = model + model_triple;
    const uint32_t id = animation_id(rdram, animation);
    const uint16_t current = load_u16(rdram, animation + triple::frame);
    // Both values must match to skip the call. The same frame number in another animation counts
    // as new, and a looping animation sounds again when it returns to a frame.
    if (id == load_u32(rdram, task + last_animation) && current == load_u16(rdram, task + last_frame)) return;
    // Stored before the visibility and ground tests, so a frame they reject is used up and does
    // not sound late if the actor comes into view while it lasts.
    store_u32(rdram, task + last_animation, id);
    store_u16(rdram, task + last_frame, current);

    const uint16_t type = load_u16(rdram, model + model_type);
    const uint8_t kind = load_u8(rdram, model + model_kind);
    // Only kinds 3 and 4 are tested. Masking the top bit exempts type 33016 along with 248.
    const bool visibility_test = !always_visible(id) && (kind == 3 || kind == 4) && !any_of(type, {50, 51, 52, 329}) &&
                                 (type & 0x7FFF) != 248 &&
                                 calls::state_u16(rdram, gs::scene_kind) != visibility_off_kind;
    if (visibility_test && hidden_from_camera(rdram, ctx, at)) return;

    const Locals out{static_cast<uint32_t>(frame.at(0x5C)), static_cast<uint32_t>(frame.at(0x58))};
    // Several type rules leave one or both locals untouched, so silence and scale 1.0 must be in
    // place before by_type runs.
    store_u16(rdram, out.sound, 0);
    store_f32(rdram, out.scale, 1.0f);
    const ActorSounds actor{rdram, ctx, task, animation, at, out};

    // This animation and the next have fixed sounds that depend on neither ground nor model type,
    // so both return before those steps.
    if (id == 0x168000F) {
        if (actor.hits_any({12, 32})) play_at(rdram, ctx, at, 1678, 1.0f);
        return;
    }
    if (id == 0x168000D) {
        if (current == 0) play_at(rdram, ctx, at, 509, 1.0f);
        return;
    }
    // Animation 0x168001F may sound without ground below, but it still goes through its type's
    // rule.
    if (!over_ground(rdram, ctx, at) && id != 0x168001F) return;
    actor.by_type(type);
    if (actor.sound() != 0) play_at(rdram, ctx, at, actor.sound(), load_f32(rdram, out.scale));
}

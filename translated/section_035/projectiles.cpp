// The arena's projectiles, child tasks of section 17's child-task framework:
// a set-up per kind, called once when the child starts, that gives the child
// its sprite object, and an update per kind, called every frame, that answers
// 1 to keep the child (the framework then adds its speeds to its position)
// or 0 to end it. The shots test the player with the section-17 probe, which
// pushes the player away along angle 0x800 when the player is inside its
// sphere; some also test the player's tracked projectiles or the surfaces.
//
// Expressions with the module's double constants are formed in double
// precision (the float operands widened) and converted to single precision.
#include <optional>

#include "scene35_access.h"

using namespace velquora::scene35;

namespace {

// This bit is ORed into the display address when set_up stores it, so the tables below hold plain
// addresses without it.
constexpr uint32_t setup_record = 0x40000000;
constexpr uint32_t scale = 0x18;  // three floats of the sprite record
constexpr uint32_t section11_display = 0x8017AF90;
constexpr uint32_t shot_display = 0x80249A58;
constexpr uint32_t environment_colour = 0xF32;  // four game_state bytes

// ---- set-ups ----

// One byte of a colour, or nothing where the set-up leaves it.
using ColourByte = std::optional<uint8_t>;
constexpr ColourByte keep = std::nullopt;

// Selects what set_up does after the sprite is filled in. straight and trail also copy the child's
// yaw to the sprite; trail and none leave the child's speeds as they were at spawn.
enum class OwnStep { bomb, straight, trail, none, glow };

// One projectile kind's set-up as data, read by set_up. A new kind needs a new constant here, plus
// a new OwnStep only if its speeds or phase are prepared differently.
struct Member {
    uint32_t key;
    uint32_t bank, entry;
    bool model_1207;  // set_indexed_object_model_address(child, 1207, 0, object 0, 0)
    uint32_t flags;
    uint32_t display;  // a module address unless it is section 11's
    bool module_display;
    // These are addresses, not values: set_up reads the floats through them when the child starts.
    uint32_t scale_x, scale_y, scale_z;  // module floats
    ColourByte first[4];
    ColourByte second[4];
    bool environment_second;  // the second colour from game_state +0xF32..+0xF35
    OwnStep step;
    std::optional<uint32_t> sound;
};

// Both colour tables are all keep, so the game_state copy is the only colour write for this kind.
const Member lobbed_bomb{0x80000900, 209, 0, false, 0x400, section11_display, false, 0x8024F054, 0x8024F054,
                         0x8024F054, {keep, keep, keep, keep}, {keep, keep, keep, keep}, true, OwnStep::bomb, 790};
const Member straight_shot{0x80000300, 207, 7, false, 0x300, shot_display, true, 0x8024F090, 0x8024F090, 0x8024F094,
                           {255, 255, 255, 200}, {0, 0, 255, keep}, false, OwnStep::straight, 788};
// Shares bank, entry, flags and display with straight_shot; it differs in key, scale and colours,
// gets no speed and makes no sound.
const Member shot_trail{0x80000600, 207, 7, false, 0x300, shot_display, true, 0x8024F098, 0x8024F098, 0x8024F09C,
                        {64, 64, 255, 160}, {0, 0, 100, keep}, false, OwnStep::trail, std::nullopt};
const Member red_shot{0x80000600, 3, 0, true, 0x60300, shot_display, true, 0x8024F0B8, 0x8024F0B8, 0x8024F0B8,
                      {255, 200, 200, 255}, {255, 0, 0, keep}, false, OwnStep::none, 789};
// The first colour sets only its fourth byte, to 0. The other colour bytes are written each frame
// by update_glow_shot.
const Member glow_shot{0x80000600, 3, 0, true, 0x60300, shot_display, true, 0x8024F0C8, 0x8024F0C8, 0x8024F0C8,
                       {keep, keep, keep, 0}, {keep, keep, keep, keep}, false, OwnStep::glow, 787};

void sound_at(uint8_t* rdram, zephr_context* ctx, const Vec3& p, uint32_t id) {
    GuestFrame frame(ctx, 0x18);
    call_guest(rdram, ctx, func_802467B0_62CEB0, p.x, p.y, p.z, id);
}
// The speeds along the child's yaw: s sin(yaw), vy, s cos(yaw).
void speeds_along_yaw(uint8_t* rdram, zephr_context* ctx, uint32_t t, float s, float vy) {
    // Angles have 0x2000 units to a turn. With s = 14, yaw 0 gives x 0 and z 14, while yaw 0x800,
    // a quarter turn, gives x 14 and z 0. The yaw must therefore be stored before this is called.
    const uint32_t yaw = load_u16(rdram, t + child::yaw);
    store_f32(rdram, t + task::velocity_x, s * sin13(rdram, ctx, yaw));
    store_f32(rdram, t + task::velocity_y, vy);
    store_f32(rdram, t + task::velocity_z, s * cos13(rdram, ctx, yaw));
}
// The test below asks whether a byte is present, not whether it is non-zero: a 0 in the table is
// written, and only keep leaves the old byte alone.
void write_colour(uint8_t* rdram, uint32_t address, const ColourByte (&bytes)[4]) {
    for (uint32_t i = 0; i < 4; ++i)
        if (bytes[i]) store_u8(rdram, address + i, *bytes[i]);
}

// Builds the object first, then fills its sprite record, then does the kind's own step, and plays
// the sound last. The record is looked up only after the build and model calls, since those
// prepare the object it belongs to.
void set_up(uint8_t* rdram, zephr_context* ctx, const Member& m) {
    // Both arguments are read before the first guest call, and the rest of the function works from
    // these copies.
    const uint32_t t = arg_u32(ctx, 0), objects = arg_u32(ctx, 1);
    build_keyed_scenery(rdram, ctx, t, m.key);
    set_bank_entry(rdram, ctx, t, 0, m.bank, m.entry);
    if (m.model_1207) {
        GuestFrame frame(ctx, 0x18);
        call_guest(rdram, ctx, s11::set_indexed_object_model_address, t, uint32_t{1207}, uint32_t{0}, uint32_t{0},
                   uint32_t{0});
    }
    const Vec3 at = vec3_at(rdram, t + child::position);
    // A missing record skips only the sprite writes. The speeds, phase and sound below are still
    // handled, so the child can run without a sprite.
    if (const uint32_t r = small_record(rdram, object(rdram, objects, 0)); !missing(r)) {
        // ORed in, so flags already set by the build stay set.
        or_word(rdram, r + kind::flags, m.flags);
        // own() is applied only to the module's own display addresses; section 11's address is
        // used as it stands. The set-up bit is added after that choice.
        store_u32(rdram, r + kind::display, (m.module_display ? own(m.display) : m.display) | setup_record);
        store_f32(rdram, r + scale, f32_at(rdram, m.scale_x));
        store_f32(rdram, r + scale + 4, f32_at(rdram, m.scale_y));
        store_f32(rdram, r + scale + 8, f32_at(rdram, m.scale_z));
        write_colour(rdram, r + kind::colour_1, m.first);
        write_colour(rdram, r + kind::colour_2, m.second);
        // Runs after the table's second colour and replaces all four of its bytes. The copy is
        // made once, so a later change in game_state does not reach this sprite through this code.
        if (m.environment_second)
            for (uint32_t i = 0; i < 4; ++i)
                store_u8(rdram, r + kind::colour_2 + i, load_u8(rdram, game_state + environment_colour + i));
        put_vec3(rdram, r + kind::x, at);
        if (m.step == OwnStep::straight || m.step == OwnStep::trail)
            store_u16(rdram, r + kind::tilt + 2, load_u16(rdram, t + child::yaw));
    }
    switch (m.step) {
        case OwnStep::bomb: {
            const Vec3 p = player_position(rdram);
            // Aim uses only the horizontal offset; the player's height plays no part in the yaw or
            // in the distance below.
            const float dx = p.x - at.x, dz = p.z - at.z;
            // Stored before speeds_along_yaw, which reads the yaw back from the child.
            store_u16(rdram, t + child::yaw, static_cast<uint16_t>(bearing(rdram, ctx, dx, dz)));
            float d;
            {
                GuestFrame frame(ctx, 0x18);
                d = call_guest_f32(rdram, ctx, s6::sqrtf, dx * dx + dz * dz);
            }
            // The launch speed is proportional to the horizontal distance, so a player twice as
            // far away gets a bomb twice as fast. The distance is multiplied by the 0x8024F058
            // constant first and rounded to single only at the end; regrouping could change the
            // last bit.
            const float s = single(f64_at(rdram, 0x8024F060) * (f64_at(rdram, 0x8024F058) * static_cast<double>(d)));
            speeds_along_yaw(rdram, ctx, t, s, 4.0f);
            store_u16(rdram, t + child::phase, 0);
            break;
        }
        case OwnStep::straight: speeds_along_yaw(rdram, ctx, t, 14.0f, 0.0f); break;
        case OwnStep::glow: store_u16(rdram, t + child::phase, 0); break;
        case OwnStep::trail:
        case OwnStep::none: break;
    }
    if (m.sound) sound_at(rdram, ctx, at, *m.sound);
}

// ---- updates ----

class Shot {
public:
    // Position and player are read once, at the start of the frame's update, so every test in that
    // update sees the same two points. The framework moves the child only after the update answers
    // 1.
    Shot(uint8_t* rdram, zephr_context* ctx)
        : rdram_(rdram), ctx_(ctx), t_(arg_u32(ctx, 0)), objects_(arg_u32(ctx, 1)),
          at_(vec3_at(rdram, t_ + child::position)), player_(player_position(rdram)) {}

    Vec3 at() const { return at_; }
    const Vec3& player() const { return player_; }
    // Read from memory on each call, unlike at(), so it includes any accelerate or steer_z made
    // earlier in the same update.
    Vec3 speed() const { return vec3_at(rdram_, t_ + task::velocity_x); }
    uint32_t sprite() const { return small_record(rdram_, object(rdram_, objects_, 0)); }
    double d(uint32_t address) const { return f64_at(rdram_, address); }
    float f(uint32_t address) const { return f32_at(rdram_, address); }

    // A speed plus a module double, stored as single.
    void accelerate(uint32_t offset, uint32_t step) {
        store_f32(rdram_, t_ + offset, single(static_cast<double>(load_f32(rdram_, t_ + offset)) + d(step)));
    }
    // z steering toward the player: up to a limit by a step each way.
    void steer_z(uint32_t upper, uint32_t up_step, uint32_t lower, uint32_t down_step) {
        const float vz = load_f32(rdram_, t_ + task::velocity_z);
        const double v = static_cast<double>(vz);
        // The limit is tested before the step is added, so the result can pass it by less than one
        // step: with a limit of 2 and a step of 0.5, 1.9 becomes 2.4 and then stays. When both z
        // values are equal the speed is left alone.
        if (player_.z > at_.z) {
            if (v < d(upper)) store_f32(rdram_, t_ + task::velocity_z, single(v + d(up_step)));
        } else if (player_.z < at_.z) {
            if (v > d(lower)) store_f32(rdram_, t_ + task::velocity_z, single(v - d(down_step)));
        }
    }
    // The section-17 probe at p: the player inside the sphere of radius r is pushed along 0x800.
    bool probe(const Vec3& p, float r, float lift, float push, double factor) {
        float tuning;
        {
            GuestFrame frame(ctx_, 0x18);
            tuning = call_guest_f32(rdram_, ctx_, LOOKUP_FUNC(s17::get_overlay17_tuning_value_address),
                                    uint32_t{load_u8(rdram_, t_ + child::kind)});
        }
        // The tuning value of the child's kind scales the caller's factor, and the product is cut
        // toward zero: a tuning of 1.25 with factor 70 gives 87.5, passed as 87.
        const int32_t n = zephr::trunc_to_s32(static_cast<double>(tuning) * factor);
        GuestFrame frame(ctx_, 0x28);
        return call_guest(rdram_, ctx_, LOOKUP_FUNC(s17::try_start_angled_velocity_address), p.x, p.y, p.z, r,
                          uint32_t{0x800}, lift, push, n) != 0;
    }
    void effect(const Vec3& p, uint32_t kind_byte) { spawn_effect(rdram_, ctx_, p, {0.0f, 0.0f, 0.0f}, kind_byte); }
    void snd(const Vec3& p, uint32_t id) { sound_at(rdram_, ctx_, p, id); }
    void particle(const Particle& p) { spawn_particle(rdram_, ctx_, p); }
    // Tests the segment from the given point to the child's current position; the callers build
    // the start from the current speed.
    bool surface_crossed(const Vec3& from) {
        GuestFrame frame(ctx_, 0x20);
        return call_guest(rdram_, ctx_, s11::raycast_nearest_any_surface, from.x, from.y, from.z, at_.x, at_.y,
                          at_.z) != 0;
    }
    // The life counter: stores old + 1; true once the old value is past 599.
    bool aged() { return count_frame(rdram_, t_, child::life) > 599; }
    void place_sprite() {
        if (const uint32_t r = sprite(); !missing(r)) put_vec3(rdram_, r + kind::x, at_);
    }

    uint8_t* rdram_;
    zephr_context* ctx_;
    // Members are initialised in declaration order and at_ is read through t_, so t_ has to stay
    // declared above at_.
    uint32_t t_, objects_;

private:
    Vec3 at_, player_;
};

const std::array<uint8_t, 7> burst_bytes{255, 255, 255, 255, 0, 0, 210};

// The tests run in a fixed order: ground, tracked projectiles, player. The first that succeeds
// ends the bomb, so a bomb that meets a tracked projectile does not probe the player in that
// frame.
int32_t update_lobbed_bomb(Shot& s) {
    s.accelerate(task::velocity_y, 0x8024F068);
    s.steer_z(0x8024F070, 0x8024F078, 0x8024F080, 0x8024F088);
    const Vec3 p = s.at();
    // At exactly -20 the bomb still flies. The negated form also ends it if the height is not a
    // number.
    if (!(p.y >= -20.0f)) {
        const Vec3 ground{p.x, -20.0f, p.z};
        s.effect(ground, 23);
        // The answer is ignored because the bomb ends here in any case. The sphere of 12 is much
        // wider than the 2 used in flight, so a near miss on the ground still reaches the player.
        s.probe(ground, 12.0f, 1.0f, 1.0f, 80.0);
        s.snd(p, 791);
        return 0;
    }
    s.effect(p, 22);
    uint32_t hit;
    {
        GuestFrame frame(s.ctx_, 0x18);
        hit = static_cast<uint32_t>(
            call_guest(s.rdram_, s.ctx_, LOOKUP_FUNC(s17::test_point_against_tracked_tasks_address), s.t_));
    }
    // A found task is released as well, so the bomb and the projectile it met both end.
    if (!missing(hit)) {
        s.effect(p, 30);
        s.snd(p, 968);
        GuestFrame frame(s.ctx_, 0x18);
        call_guest(s.rdram_, s.ctx_, LOOKUP_FUNC(s17::release_tracked_task_address), hit);
        return 0;
    }
    if (s.probe(p, 2.0f, 1.0f, 1.0f, 80.0)) {
        s.effect(p, 23);
        s.snd(p, 791);
        return 0;
    }
    s.place_sprite();
    const Vec3 v = s.speed();
    // The climb angle in the x-y plane, negated and wrapped to 13 bits: a bearing of 0x400 becomes
    // 0x1C00. The speed already holds this frame's acceleration, so the sprite points along the
    // step about to be made.
    const uint32_t pitch = (0 - static_cast<uint32_t>(bearing(s.rdram_, s.ctx_, v.y, v.x))) & 0x1FFF;
    if (const uint32_t r = s.sprite(); !missing(r)) {
        store_u16(s.rdram_, r + kind::tilt, static_cast<uint16_t>(pitch));
        store_u16(s.rdram_, r + kind::tilt + 2, 0x800);
        store_u16(s.rdram_, r + kind::tilt + 4, 0);
    }
    return 1;
}

int32_t update_straight_shot(Shot& s) {
    const Vec3 p = s.at();
    // Ends without effect or sound once 60 past the player in x: with the player at x 100, from
    // 160 on. It comes first, so no trail child is spawned in that frame.
    if (p.x >= s.player().x + 60.0f) return 0;
    const uint16_t yaw = load_u16(s.rdram_, s.t_ + child::yaw);
    // Spawned at the shot's place with zero speeds and the shot's yaw, which the trail's set-up
    // copies to its sprite. This precedes the probe, so the frame of a hit leaves one too.
    spawn_child(s.rdram_, s.ctx_, {p, {0.0f, 0.0f, 0.0f}, 0, yaw, 0, 11});
    if (s.probe(p, 0.1f, 1.0f, 1.0f, 70.0)) {
        s.effect(p, 1);
        return 0;
    }
    s.place_sprite();
    if (const uint32_t r = s.sprite(); !missing(r)) store_u16(s.rdram_, r + kind::tilt + 2, yaw);
    return 1;
}

int32_t update_ground_wave(Shot& s) {
    s.accelerate(task::velocity_x, 0x8024F0A0);
    const Vec3 p = s.at();
    if (p.x >= s.player().x + 60.0f) {
        // Both endings of this update make this call; another return 0 added here would need it
        // too.
        sound(s.rdram_, s.ctx_, 1627);
        return 0;
    }
    // r1 spreads the particle along z by 0 to 4.9 in tenths, so 37 adds 3.7; r2 varies its size
    // argument. r1 is drawn first, and swapping the draws would change what each gets from the
    // random sequence.
    const int32_t r1 = random_below(s.rdram_, s.ctx_, 50), r2 = random_below(s.rdram_, s.ctx_, 30);
    s.particle({{p.x, p.y, single(static_cast<double>(p.z) + r1 / 10.0)}, {0.0f, 0.0f, 0.0f}, 0.0f,
                {255, 255, 255, 110, 97, 168, 160}, -2, single(s.d(0x8024F0B0) + r2 / s.d(0x8024F0A8)), 8});
    if (!s.probe(p, 9.0f, 1.0f, 1.0f, 120.0)) return 1;
    s.effect(p, 7);
    s.snd(p, 994);
    sound(s.rdram_, s.ctx_, 1627);
    return 0;
}

int32_t update_ray_shot(Shot& s) {
    const Vec3 p = s.at();
    if (p.x >= s.player().x + 50.0f) return 0;
    const Vec3 v = s.speed();
    // Starts one step back, so a surface passed between two frames is found: at x 100 with speed
    // 14 the segment begins at x 86. A surface hit ends the shot before the player is probed.
    if (s.surface_crossed({p.x - v.x, p.y - v.y, p.z - v.z})) {
        s.particle({p, {0.0f, s.f(0x8024F0BC), 0.0f}, 0.0f, {255, 255, 255, 64, 64, 64, 160}, -2, s.f(0x8024F0C0), 9});
        return 0;
    }
    // If the counter starts at 0, 600 calls pass and the next one ends the shot. Frames that
    // returned above are not counted.
    if (s.aged()) return 0;
    if (s.probe(p, 0.45f, 2.0f, 1.0f, 60.0)) {
        s.particle({p, {0.0f, 0.0f, 0.0f}, 0.0f, burst_bytes, -6, s.f(0x8024F0C4), 22});
        return 0;
    }
    s.place_sprite();
    return 1;
}

int32_t update_glow_shot(Shot& s) {
    s.accelerate(task::velocity_x, 0x8024F0D0);
    s.steer_z(0x8024F0D8, 0x8024F0E0, 0x8024F0E8, 0x8024F0F0);
    const uint32_t r = s.sprite();
    if (!missing(r)) {
        uint8_t a = load_u8(s.rdram_, r + kind::alpha);
        if (a != 255) {
            a = static_cast<uint8_t>(a + 32);
            // Starting from 0 the alpha goes 32, 64 and so on to 192, then straight to 255 on the
            // seventh frame. Without this jump, 224 + 32 would wrap the byte to 0.
            if (a >= 224) a = 255;
            store_u8(s.rdram_, r + kind::alpha, a);
        }
    }
    const Vec3 p = s.at();
    if (p.x >= s.player().x + 50.0f) return 0;
    const Vec3 v = s.speed();
    // Only the start is raised by 5, so a level flight is tested along a line slanting down to the
    // shot's position.
    if (s.surface_crossed({p.x - v.x, p.y + 5.0f - v.y, p.z - v.z})) {
        // A last, small probe whose answer does not matter, as the shot ends on the surface
        // anyway.
        s.probe(p, 0.6f, 5.0f, 1.0f, 60.0);
        s.particle({p, {0.0f, 0.0f, 0.0f}, 0.0f, burst_bytes, -6, s.f(0x8024F0F8), 22});
        return 0;
    }
    if (s.aged()) return 0;
    if (s.probe(p, 5.5f, 2.0f, 1.0f, 100.0)) {
        s.particle({p, {0.0f, 0.0f, 0.0f}, 0.0f, burst_bytes, -6, s.f(0x8024F0FC), 22});
        return 0;
    }
    const uint16_t phase = load_u16(s.rdram_, s.t_ + child::phase);
    // f swings between 1.0 at phase 0 and 0.5 at phase 0x1000. The phase advances an eighth of a
    // turn per frame, so the flicker repeats every 8 frames.
    const float f = single(0.75 + 0.25 * static_cast<double>(cos13(s.rdram_, s.ctx_, phase)));
    store_u16(s.rdram_, s.t_ + child::phase, static_cast<uint16_t>((phase + 0x400) & 0x1FFF));
    if (!missing(r)) {
        // Three bytes only: the fourth is not touched here, which leaves the fade-in above
        // undisturbed.
        for (uint32_t i = 0; i < 3; ++i) store_u8(s.rdram_, r + kind::colour_1 + i, 255);
        // At f = 1.0 the three bytes are 255, 90 and 26; at 0.5 they are 127, 45 and 13 after
        // truncation. f never leaves 0.5 to 1.0, so the byte casts do not wrap.
        store_u8(s.rdram_, r + kind::colour_2, static_cast<uint8_t>(zephr::trunc_to_s32(255.0f * f)));
        store_u8(s.rdram_, r + kind::colour_2 + 1, static_cast<uint8_t>(zephr::trunc_to_s32(90.0f * f)));
        store_u8(s.rdram_, r + kind::colour_2 + 2, static_cast<uint8_t>(zephr::trunc_to_s32(26.0f * f)));
    }
    s.place_sprite();
    return 1;
}

void run(uint8_t* rdram, zephr_context* ctx, int32_t (*update)(Shot&)) {
    // Building the Shot reads both arguments and both positions before the update makes its own
    // calls.
    Shot s(rdram, ctx);
    return_s32(ctx, update(s));
}

}  // namespace

// scene35_setup_lobbed_bomb(child, objects): a bomb aimed at the player
ZEPHR_FUNC void func_80244CA8_62B3A8(uint8_t* rdram, zephr_context* ctx) { set_up(rdram, ctx, lobbed_bomb); }

// scene35_update_lobbed_bomb(child, objects)
ZEPHR_FUNC void func_80244ED8_62B5D8(uint8_t* rdram, zephr_context* ctx) { run(rdram, ctx, update_lobbed_bomb); }

// scene35_setup_straight_shot(child, objects): along the child's yaw at 14.0
ZEPHR_FUNC void func_802452F4_62B9F4(uint8_t* rdram, zephr_context* ctx) { set_up(rdram, ctx, straight_shot); }

// scene35_update_straight_shot(child, objects): one trail child every frame
ZEPHR_FUNC void func_802454C8_62BBC8(uint8_t* rdram, zephr_context* ctx) { run(rdram, ctx, update_straight_shot); }

// scene35_setup_shot_trail(child, objects): a still, bluish sprite
ZEPHR_FUNC void func_802456A8_62BDA8(uint8_t* rdram, zephr_context* ctx) { set_up(rdram, ctx, shot_trail); }

// scene35_fade_sprite_alpha_step(child, objects): alpha - 24; 0 once below 24
ZEPHR_FUNC void func_80245838_62BF38(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t r = small_record(rdram, object(rdram, arg_u32(ctx, 1), 0));
    if (missing(r)) {  // no sprite: the game would read through 0
        return_s32(ctx, 0);
        return;
    }
    // From 160 the stored values are 136, 112, 88, 64, 40 and 16, and the sixth call answers 0. An
    // answer of 1 means at least 24 is left, so the next subtraction cannot wrap below 0.
    const uint8_t a = static_cast<uint8_t>(load_u8(rdram, r + kind::alpha) - 24);
    store_u8(rdram, r + kind::alpha, a);
    return_s32(ctx, a < 24 ? 0 : 1);
}

// scene35_update_ground_wave(child, objects): no object of its own
ZEPHR_FUNC void func_802458AC_62BFAC(uint8_t* rdram, zephr_context* ctx) { run(rdram, ctx, update_ground_wave); }

// scene35_setup_red_shot(child, objects): keeps the speeds given at spawn
ZEPHR_FUNC void func_80245B20_62C220(uint8_t* rdram, zephr_context* ctx) { set_up(rdram, ctx, red_shot); }

// scene35_update_ray_shot(child, objects)
ZEPHR_FUNC void func_80245CC0_62C3C0(uint8_t* rdram, zephr_context* ctx) { run(rdram, ctx, update_ray_shot); }

// scene35_setup_glow_shot(child, objects): starts invisible
ZEPHR_FUNC void func_80245F8C_62C68C(uint8_t* rdram, zephr_context* ctx) { set_up(rdram, ctx, glow_shot); }

// scene35_update_glow_shot(child, objects)
ZEPHR_FUNC void func_802460E0_62C7E0(uint8_t* rdram, zephr_context* ctx) { run(rdram, ctx, update_glow_shot); }

// Footstep effects: in three field scenes, on marked ground, the player's
// feet leave markers and puffs on given frames of its animation (scaled by
// the animation rate) or at random, by the model's current animation.
#include "field_calls.h"
#include "zephr/convert.h"

using namespace velquora::guest;
using namespace velquora::section14::calls;

namespace {

using velquora::section14::field_data_address;

constexpr uint32_t step_effects_handler = 0x801C8E84;
constexpr uint32_t reset_effect_slots = 0x801E0294;
constexpr uint32_t spawn_effect = 0x801E02DC;
constexpr uint32_t raycast_skip_surfaces_1_hit = 0x801C5A1C;
// run() draws one of the three pairs per call, and every puff of that call uses it.
constexpr uint32_t puff_sizes = 0x21AE8;  // 3 x {f32 scale, f32 height offset}

// Section-14 data by guest address at the section's link address.
uint32_t datum(uint32_t address) { return field_data_address(address - velquora::section_14::link_address); }

// Holds what one frame of effects needs: the player's position and yaw from the constructor, then
// size, animation frame and rate filled in by run(). The timing tests and puff() depend on those
// last three, so they may be used only after run() has loaded them. The constructor reads the
// player record unchecked; the caller has to rule out a missing one.
class StepEffects {
public:
    StepEffects(uint8_t* rdram, zephr_context* ctx, uint32_t player) : rdram_(rdram), ctx_(ctx) {
        x_ = load_f32(rdram, player + 0x04);
        y_ = load_f32(rdram, player + 0x08);
        z_ = load_f32(rdram, player + 0x0C);
        yaw_ = load_s16(rdram, player + 0x12);
    }

    void run();

private:
    float sin13(int32_t a) { return sin_13bit(rdram_, ctx_, a); }
    float cos13(int32_t a) { return cos_13bit(rdram_, ctx_, a); }
    int32_t rng(int32_t n) {
        GuestFrame frame(ctx_, 0x18);
        return call_guest(rdram_, ctx_, s11::rng_next, n);
    }
    bool ground_at(float x, float z) {
        // A vertical ray 1.5 long, from 0.5 above the player's height to 1.0 below it, at the
        // given x and z.
        GuestFrame frame(ctx_, 0x20);
        return call_guest(rdram_, ctx_, s14_function(raycast_skip_surfaces_1_hit), x, y_ + 0.5f,
                          std::bit_cast<uint32_t>(z), std::bit_cast<uint32_t>(x), std::bit_cast<uint32_t>(y_ - 1.0f),
                          std::bit_cast<uint32_t>(z)) != 0;
    }
    // The frame of "at N": the integer part of rate * N, as a halfword.
    uint16_t frame_of(float n) const { return static_cast<uint16_t>(zephr::trunc_to_s32(rate_ * n)); }
    // At rate 0.5, "at 13" means 6.5, cut to frame 6. Nothing remembers an earlier hit, so the
    // effect repeats on each call that still finds the model on that frame.
    bool at(float n) const { return frame_ == frame_of(n); }
    bool at_or_else(float first, float second) const { return at(first) || at(second); }
    // The limit scales with the rate too: below(5) covers frames 0 to 4 at rate 1 and 0 to 9 at
    // rate 2.
    bool below(float n) const { return frame_ < frame_of(n); }
    bool one_in(int32_t n) { return rng(n) == 0; }

    void spawn(float x, float y, float z, float vx, float vz, uint32_t grey, uint32_t alpha, int32_t mode, float scale,
               uint32_t kind) {
        GuestFrame frame(ctx_, 0x50);
        call_guest(rdram_, ctx_, s14_function(spawn_effect), x, y, std::bit_cast<uint32_t>(z),
                   std::bit_cast<uint32_t>(vx), 0.0f, vz, 0.0f, grey, grey, grey, 0u, 0u, 0u, alpha, mode, scale, kind,
                   0u);
    }
    void marker(uint32_t scale_address) { marker_at(x_, z_, scale_address); }
    void marker_at(float x, float z, uint32_t scale_address) {
        spawn(x, y_ + 3.0f, z, 0.0f, 0.0f, 160, 80, -1, load_f32(rdram_, datum(scale_address)), 0);
    }
    // A puff at radius r about the player along yaw + offset, moving outward at v.
    void puff(int32_t offset, float r, double v) {
        // Sine goes with x and cosine with z, so yaw 0 faces +z: there, offset 0 and r = 3 put the
        // puff at z + 3.
        const int32_t a = yaw_ + offset;
        const float s = sin13(a), c = cos13(a);
        const uint32_t size = field_data_address(puff_sizes) + 8 * static_cast<uint32_t>(size_index_);
        // A still puff gets a plain 0.0; multiplying would yield -0.0 wherever the sine or cosine
        // is negative.
        const float vx = v == 0.0 ? 0.0f : static_cast<float>(v * static_cast<double>(s));
        const float vz = v == 0.0 ? 0.0f : static_cast<float>(v * static_cast<double>(c));
        spawn(x_ + r * s, y_ + load_f32(rdram_, size + 4), z_ + r * c, vx, vz, 128, 150, -2, load_f32(rdram_, size), 1);
    }
    double speed(uint32_t address) const { return load_f64(rdram_, datum(address)); }

    void four_puffs(float r, double v) {
        // Steps of 256 over 32 draws span 8192 units, the full range of a 13-bit angle. The four
        // directions are drawn independently and may coincide.
        for (int i = 0; i < 4; ++i) puff(rng(32) * 256, r, v);
    }

    uint8_t* rdram_;
    zephr_context* ctx_;
    float x_, y_, z_;
    int32_t yaw_;
    int32_t size_index_ = 0;
    uint16_t frame_ = 0;
    float rate_ = 0.0f;
};

void StepEffects::run() {
    // If there is no ground below the player, a point 5 units ahead is tried, so a step over an
    // edge can still leave effects.
    if (!ground_at(x_, z_)) {
        const float ax = x_ + 5.0f * sin13(yaw_), az = z_ + 5.0f * cos13(yaw_);
        if (!ground_at(ax, az)) return;
    }
    const uint8_t marking = load_u8(rdram_, game_state + velquora::section11::game_state::cast_surface_class);
    const uint16_t scene = state_u16(rdram_, 0x04);
    // Scenes 77 and 80 accept class 2 and above, scene 81 only class 2; every other scene leaves
    // nothing.
    if (scene == 77 || scene == 80) {
        if (marking < 2) return;
    } else if (scene == 81) {
        if (marking != 2) return;
    } else {
        return;
    }
    // Drawn before the model is looked up, so the random sequence advances even on frames that
    // spawn nothing.
    size_index_ = rng(3);
    const uint32_t model = model_record(rdram_, combatant_task(rdram_));
    if (missing(model)) return;
    const uint32_t id = load_u32(rdram_, model + 0x1C);
    frame_ = load_u16(rdram_, model + 0x20);
    rate_ = load_f32(rdram_, model + 0x24);

    switch (id) {
    case 0x1680002:
        if (at(13)) marker(0x801E30F0);
        return;
    case 0x1680015:
        // The timed marker and the random one are independent; both can appear in one frame.
        if (at_or_else(10, 30)) marker(0x801E3118);
        if (one_in(30)) marker(0x801E311C);
        return;
    case 0x1680017:
    case 0x1680037:
    case 0x1680038:
        if (one_in(30)) marker(0x801E311C);
        return;
    case 0x168003E:
        if (at_or_else(10, 28)) marker_at(x_ + 2.0f * sin13(yaw_), z_ + 2.0f * cos13(yaw_), 0x801E30F4);
        return;
    case 0x168003F:
        // The two sides take turns: puffs at +0x100 on frames 9 and 18, at -0x100 on 6 and 15,
        // each with a marker under the player.
        if (at_or_else(9, 18)) {
            puff(0x100, 3.0f, 0.0);
            marker(0x801E30F8);
        }
        if (at_or_else(6, 15)) {
            puff(-0x100, 3.0f, 0.0);
            marker(0x801E30FC);
        }
        return;
    case 0x1680040:
    case 0x168004E:
        // Each footfall spreads over three successive frames, 8, 9, 10 on one side and 5, 6, 7 on
        // the other, repeating 9 frames later. The tests aren't exclusive because low rates merge
        // them: at rate 0.5, frames 8 and 9 both become 4.
        if (at_or_else(8, 17)) puff(0x280, 3.0f, speed(0x801E3100));
        if (at_or_else(9, 18)) {
            puff(0x100, 7.0f, 0.5);
            marker(0x801E3110);
        }
        if (at_or_else(10, 19)) puff(0x400, 3.0f, speed(0x801E3108));
        if (at_or_else(5, 14)) puff(-0x280, 3.0f, speed(0x801E3108));
        if (at_or_else(6, 15)) {
            puff(-0x100, 7.0f, 0.5);
            marker(0x801E3114);
        }
        if (at_or_else(7, 16)) puff(-0x400, 3.0f, speed(0x801E3108));
        return;
    case 0x168004C:
        // Nine possible directions from -1024 to +1024 in steps of 256, a fan centred on the
        // player's yaw, renewed every frame.
        for (int i = 0; i < 3; ++i) puff(rng(9) * 256 - 1024, 3.0f, 0.5);
        if (one_in(2)) marker(0x801E3120);
        return;
    case 0x168004D:
    case 0x1680050:
    case 0x1680051:
    case 0x1680052:
        // The burst belongs to the opening frames of the animation; the 1-in-30 marker below can
        // come at any frame.
        if (below(5)) {
            if (one_in(2)) marker(0x801E3128);
            four_puffs(2.0f, speed(0x801E3130));
        }
        if (one_in(30)) marker(0x801E3138);
        return;
    default: break;
    }
    // Ids 0x190004D to 0x1900069 and 0x190006C lie outside the set and get the fallback marker
    // instead.
    const bool grounded_set = (id >= 0x1900045 && id <= 0x190004C) || id == 0x190006A || id == 0x190006B ||
                              (id >= 0x190006D && id <= 0x1900072);
    if (grounded_set) {
        if (below(5)) {
            if (one_in(3)) marker(0x801E3124);
            four_puffs(5.0f, 0.5);
        }
        // Past the opening frames these animations leave nothing, since this return also skips the
        // random marker below.
        return;
    }
    if (one_in(30)) marker(0x801E3138);
}

}  // namespace

// start_step_effects_task(task): the set-up handler of the step effects task.
ZEPHR_FUNC void func_801C8E48_57A8D8(uint8_t* rdram, zephr_context* ctx) {
    // The task is read first because the guest calls below go through the same context. The effect
    // slots are reset before the per-frame handler is installed.
    const uint32_t task = arg_u32(ctx, 0);
    GuestFrame frame(ctx, 0x18);
    call_guest(rdram, ctx, s14_function(reset_effect_slots));
    call_guest(rdram, ctx, s6::set_task_pausable, task);
    call_guest(rdram, ctx, s6::set_task_handler, task, s14_address(step_effects_handler));
}

// step_effects_handler(task, objects): every frame, the effects of the player's feet.
ZEPHR_FUNC void func_801C8E84_57A914(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t player = kind_record(rdram, state_word(rdram, 0xE0));
    if (missing(player)) return;
    // Built anew each frame, so nothing carries over between frames.
    StepEffects(rdram, ctx, player).run();
}

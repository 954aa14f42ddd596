// The sounds of the player character's own animations (bank 360): each rule
// ties a sound to listed frames of one animation, some by the surface under
// or ahead of the player; animations without a rule take the player's step
// sound.
#include <initializer_list>
#include <utility>

#include "field_sound_calls.h"

using namespace velquora::guest;
using namespace velquora::section14::sounds;

namespace {


constexpr uint32_t player_bank = 0x1680000;
constexpr uint16_t hard_wall_sound = 1703;  // surface types 4 and 10 ahead
constexpr uint16_t soft_wall_sound = 1704;  // surface type 3 ahead

struct Rule {
    uint8_t* rdram;
    zephr_context* ctx;
    uint32_t animation, id, scale;
    Point at;

    bool hits(uint32_t frame) const { return frame_hits(rdram, ctx, animation, frame); }
    bool is(uint32_t frame) const { return frame_is(rdram, ctx, animation, frame); }
    bool hits_any(std::initializer_list<uint32_t> frames) const {
        for (uint32_t f : frames)
            if (hits(f)) return true;
        return false;
    }
    bool is_any(std::initializer_list<uint32_t> frames) const {
        for (uint32_t f : frames)
            if (is(f)) return true;
        return false;
    }
    void set(uint32_t sound) const { store_u16(rdram, this->id, static_cast<uint16_t>(sound)); }
    void set_scale(uint32_t n) const {
        store_f32(rdram, scale, load_f32(rdram, datum(data::player_anim_scales) + 4 * n));
    }

    // The player's facing as sine and cosine.
    std::pair<float, float> facing() const {
        const uint32_t player = calls::kind_record(rdram, calls::state_word(rdram, gs::player_object));
        const int32_t yaw = missing(player) ? 0 : load_angle(rdram, player + 0x12);
        return {calls::sin_13bit(rdram, ctx, yaw), calls::cos_13bit(rdram, ctx, yaw)};
    }
    // A horizontal ray 10 ahead along the facing; the type of what it hit
    // (0 after a miss, whatever the cast answered) picks a wall sound.
    void forward_surface() const {
        const auto [s, c] = facing();
        const float x = static_cast<float>(static_cast<double>(at.x) + 10.0 * static_cast<double>(s));
        const float z = static_cast<float>(static_cast<double>(at.z) + 10.0 * static_cast<double>(c));
        cast_skip_1(rdram, ctx, at, {x, at.y, z});
        const uint8_t type = load_u8(rdram, calls::game_state + gs::cast_surface_type);
        if (type == 4 || type == 10) set(hard_wall_sound);
        else if (type == 3) set(soft_wall_sound);
    }
    // A ray down at `distance` ahead; on a hit the second-half id of its surface.
    void forward_ground(double distance) const {
        const auto [s, c] = facing();
        const float x = static_cast<float>(static_cast<double>(at.x) + distance * static_cast<double>(s));
        const float z = static_cast<float>(static_cast<double>(at.z) + distance * static_cast<double>(c));
        const float above = static_cast<float>(static_cast<double>(at.y) + 20.0);
        const float below = static_cast<float>(static_cast<double>(at.y) - 10.0);
        if (cast_skip_1(rdram, ctx, {x, above, z}, {x, below, z})) set(surface_id(rdram, true));
    }
};

}  // namespace

// player_anim_sound(triple, id*, scale*, x, y, z): writes the sound of the
// frame (and for some animations the scale); unmatched frames write nothing.
ZEPHR_FUNC void func_801DCDBC_58E84C(uint8_t* rdram, zephr_context* ctx) {
    Rule r{rdram, ctx, arg_u32(ctx, 0), arg_u32(ctx, 1), arg_u32(ctx, 2),
           {std::bit_cast<float>(arg_u32(ctx, 3)), arg_word_f32(rdram, ctx, 4), arg_word_f32(rdram, ctx, 5)}};
    GuestFrame frame(ctx, 0x58);
    const uint32_t entry = animation_id(rdram, r.animation) - player_bank;
    switch (entry) {
        case 2:
            if (r.hits(13)) r.set(surface_id(rdram, true));
            break;
        case 21:
            if (r.hits_any({10, 30})) {
                const uint16_t s0 = surface_id(rdram);
                r.set(s0 >= 1650 && s0 <= 1653 ? 1677 : 1676);
            }
            break;
        case 24: case 26: case 27: case 29:
            if (r.hits_any({20, 40})) r.set(1655);
            break;
        case 25: case 48:
            if (r.hits(22)) r.set(1655);
            break;
        case 28: {
            const bool mode_bit = (load_u16(rdram, r.animation + triple::mode) & 2) != 0;
            if (r.hits(12) || (!mode_bit && r.hits(23)) || (mode_bit && r.hits(1))) r.set(1655);
            break;
        }
        case 30:
            if (r.is(8)) r.forward_surface();
            break;
        case 31:
            if (r.is_any({1, 9})) r.forward_surface();
            break;
        case 32:
            if (r.is_any({2, 18})) r.forward_surface();
            else if (r.is_any({20, 24})) r.set(surface_id(rdram, true));
            break;
        case 35:
            if (r.is_any({22, 34})) r.forward_ground(3.0);
            break;
        case 38:
            if (r.is_any({16, 36, 50})) {
                r.set(surface_id(rdram, true));
                r.forward_ground(5.0);
            }
            break;
        case 43:
            if (r.is(5)) r.set(280);
            break;
        case 47:
            if (r.is_any({4, 15})) r.forward_surface();
            break;
        case 49:
            if (r.is_any({27, 42, 57})) r.set(1676);
            break;
        case 62:
            if (r.hits_any({10, 28})) r.set(surface_id(rdram, true));
            break;
        case 63:
            if (r.hits_any({9, 21})) r.set(surface_id(rdram, true));
            r.set_scale(0);
            break;
        case 64:
            if (r.hits_any({9, 18})) r.set(surface_id(rdram));
            r.set_scale(1);
            break;
        case 76:
            if (r.is(1)) r.set(surface_id(rdram));
            r.set_scale(2);
            break;
        case 77:
            if (r.is(1)) r.set(surface_id(rdram));
            r.set_scale(3);
            break;
        case 78:
            if (r.is(12)) r.set(surface_id(rdram));
            r.set_scale(4);
            break;
        case 81: case 82:
            if (r.is(2)) r.set(surface_id(rdram));
            r.set_scale(5);
            break;
        default:
            calls::call_s14(rdram, ctx, fn::player_step_sound, r.animation, r.id, r.scale);
            break;
    }
}

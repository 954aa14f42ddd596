// The sprite animators that follow one pattern, as rows: one row per routine,
// the single source of its steps (follow the effect, take the scene colours,
// grow an axis by a double of the section's data, copy one scale axis to
// another, turn an angle) and of its fade (in, hold, out, or out only). Their
// order in the row is the order the routine makes them.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

namespace velquora::section153 {

enum class SpriteStep : uint8_t { none, follow_effect, scene_colours, grow, copy_scale, turn };

struct SpriteOp {
    SpriteStep step = SpriteStep::none;
    uint8_t field = 0;        // grow: scale axis 0..2; copy_scale: the axis written; turn: rotation 0..2
    uint8_t from = 0;         // copy_scale: the axis read
    uint32_t address = 0;     // grow: the double's link address
    int16_t turn_step = 0;    // turn: units a frame (13-bit)
};

struct SpriteRow {
    uint8_t kind;
    uint32_t address;
    bool counts;             // the frame counter n is read and stored n + 1 first
    std::array<SpriteOp, 5> ops;
    // The fade: with a counter, in by fade_in while n < hold_at, held at n = hold_at, then out;
    // without one, out every frame. Out lowers by fade_out and ends below it.
    uint8_t hold_at;
    uint8_t fade_in, fade_out;
};

namespace sprite_rows_detail {
inline constexpr SpriteOp follow{SpriteStep::follow_effect};
inline constexpr SpriteOp colours{SpriteStep::scene_colours};
inline constexpr SpriteOp grow(uint8_t axis, uint32_t address) { return {SpriteStep::grow, axis, 0, address, 0}; }
inline constexpr SpriteOp copy(uint8_t to, uint8_t from) { return {SpriteStep::copy_scale, to, from, 0, 0}; }
inline constexpr SpriteOp turn(uint8_t rotation, int16_t step) { return {SpriteStep::turn, rotation, 0, 0, step}; }
}  // namespace sprite_rows_detail

inline constexpr std::array<SpriteRow, 6> effect_sprite_rows = [] {
    using namespace sprite_rows_detail;
    return std::array<SpriteRow, 6>{{
        {3, 0x80383490, false, {follow, grow(2, 0x80389B78)}, 0, 0, 6},
        {11, 0x803846EC, true, {colours, grow(0, 0x80389BF8), copy(2, 0)}, 4, 60, 32},
        {20, 0x80386420, true, {grow(0, 0x80389CE8), copy(2, 0)}, 4, 60, 32},
        {21, 0x803864D8, true, {grow(0, 0x80389CF0), grow(1, 0x80389CF8), turn(0, 341), turn(2, 341)}, 4, 50, 24},
        {27, 0x80386EE0, true, {grow(0, 0x80389D58), copy(2, 0), grow(0, 0x80389D60), turn(1, 1365)}, 4, 55, 16},
        {32, 0x80387764, false, {grow(0, 0x80389DB8), grow(2, 0x80389DB8)}, 0, 0, 16},
    }};
}();

}  // namespace velquora::section153

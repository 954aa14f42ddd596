// The start routines of the effect kinds as rows: one row per routine, the
// single source of what each builds (sort key, bank entry, model address or
// animation, draw flags and block, scale, rotation, colours and the task
// fields it seeds). Addresses are link addresses of the sections' data;
// values that come with a section image are named by address, never copied.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

namespace velquora::section153 {

enum class ModelSource : uint8_t { none, resolve, indexed };
enum class ColourSource : uint8_t { none, literal, scene, random_64_191 };

// One scale axis: the f32 at a data address, or a literal when the address is 0.
struct ScaleAxis {
    uint32_t constant = 0;
    float literal = 0.0f;
};
struct ScaleRule {
    ScaleAxis x, y, z;
    // When not 0: one scale for all axes, rng_next(random_range) / D(divisor) + D(base).
    uint32_t random_range = 0;
    uint32_t divisor = 0, base = 0;
};
struct RotationRule {
    uint8_t written = 0;  // bit 0: +0x10, bit 1: +0x12, bit 2: +0x14
    bool random = false;  // each written angle rng_next(8192), in field order
    uint16_t value[3] = {0, 0, 0};
};
struct ColourRule {
    ColourSource source = ColourSource::none;
    uint8_t rgba[4] = {0, 0, 0, 0};  // for the scene source only the alpha counts
};
struct StartObject {
    uint16_t bank = 0, entry = 0;  // set_indexed_object_bank_entry
    ModelSource model = ModelSource::none;
    uint16_t model_bank = 0, model_entry = 0;
    ScaleRule scale;
    RotationRule rotation;
};
struct AnimationRule {
    bool present = false;
    uint16_t bank = 0, entry = 0;
    uint8_t mode = 0;
};

// Task fields seeded after the object, in this bit order.
namespace seeds {
inline constexpr uint8_t phase_zero = 0x01;           // +0xA8 := 0
inline constexpr uint8_t countdown_4_to_7 = 0x02;     // +0x3C := 4 + rng_next(4)
inline constexpr uint8_t counter_zero = 0x04;         // +0x3C := 0
inline constexpr uint8_t second_counter_zero = 0x08;  // +0xA6 := 0
inline constexpr uint8_t alternate = 0x10;            // +0xA8 := effect_alternate_flag, the flag toggled
inline constexpr uint8_t random_angle = 0x20;         // +0xA0 := rng_next(8192)
}  // namespace seeds

struct StartRow {
    uint8_t kind;
    uint32_t address;
    uint8_t objects;  // 0: the routine returns at once
    uint32_t sort_key;
    StartObject object[2];
    AnimationRule animation;
    bool or_flags;  // ORs the flags word in, else stores it
    uint32_t flags;
    uint32_t draw_block;
    bool position_x_only;
    ColourRule colour1, colour2;
    uint8_t seeds;
};

namespace start_rows_detail {
inline constexpr ScaleAxis f(uint32_t address) { return {address, 0.0f}; }
inline constexpr ScaleAxis lit(float v) { return {0, v}; }
inline constexpr ScaleRule same(uint32_t address) { return {f(address), f(address), f(address)}; }
inline constexpr ScaleRule random_scale(uint32_t range, uint32_t divisor, uint32_t base) {
    return {{}, {}, {}, range, divisor, base};
}
inline constexpr ColourRule rgba(uint8_t r, uint8_t g, uint8_t b, uint8_t a) { return {ColourSource::literal, {r, g, b, a}}; }
inline constexpr ColourRule rgb(uint8_t r, uint8_t g, uint8_t b) { return {ColourSource::literal, {r, g, b, 0}}; }
inline constexpr ColourRule scene(uint8_t alpha) { return {ColourSource::scene, {0, 0, 0, alpha}}; }
inline constexpr ColourRule scene2{ColourSource::scene, {0, 0, 0, 0}};
inline constexpr ColourRule none{};
inline constexpr AnimationRule no_animation{};
inline constexpr uint32_t draw_block = 0x80388E98, glow_block = 0x80175C58, sprite_block = 0x8017B5A8;
inline constexpr uint32_t key_600 = 0x80000600, key_300 = 0x80000300;
}  // namespace start_rows_detail

inline constexpr std::array<StartRow, 18> effect_start_rows = [] {
    using namespace start_rows_detail;
    using M = ModelSource;
    return std::array<StartRow, 18>{{
        {3, 0x80381084, 1, key_600,
         {{207, 7, M::none, 0, 0, {f(0x80389AC8), f(0x80389AC8), f(0x80389ACC)}, {0x7, false, {6144, 0, 0}}}},
         no_animation, true, 0x100, sprite_block, false, rgba(64, 128, 255, 172), none, 0},
        {5, 0x80381204, 1, key_600, {{3, 0, M::resolve, 884, 0, same(0x80389AD0), {}}}, no_animation, false, 0x60300,
         draw_block, false, scene(128), scene2, 0},
        {6, 0x803813A8, 1, key_300, {{3, 2, M::none, 0, 0, random_scale(150, 0x80389AD8, 0x80389AE0), {}}},
         {true, 1201, 0, 1}, true, 0x60300, glow_block, false, rgba(255, 255, 255, 0), rgb(255, 26, 64), seeds::phase_zero},
        {8, 0x80381568, 1, key_600, {{3, 0, M::resolve, 884, 0, same(0x80389AE8), {}}}, no_animation, false, 0x60300,
         draw_block, false, rgba(255, 255, 255, 255), rgb(255, 0, 0), 0},
        {9, 0x803816EC, 1, key_600, {{1202, 0, M::none, 0, 0, same(0x80389AEC), {}}}, {true, 1202, 1, 1}, false, 0x60300,
         draw_block, false, scene(0), scene2, seeds::phase_zero | seeds::countdown_4_to_7 | seeds::second_counter_zero},
        {10, 0x803818A4, 1, key_300, {{1204, 0, M::resolve, 1204, 1, {lit(1.0f), f(0x80389AF0), lit(1.0f)}, {}}},
         no_animation, false, 0x300, draw_block, false, scene(0), scene2,
         seeds::counter_zero | seeds::second_counter_zero | seeds::alternate},
        {11, 0x80381A7C, 1, key_300, {{3, 3, M::none, 0, 0, {f(0x80389AF4), f(0x80389AF8), f(0x80389AF4)}, {}}},
         no_animation, false, 0x300, draw_block, false, scene(0), scene2, seeds::counter_zero},
        {20, 0x80381C08, 1, key_300, {{3, 3, M::none, 0, 0, {f(0x80389AFC), f(0x80389B00), f(0x80389AFC)}, {}}},
         no_animation, false, 0x300, draw_block, false, rgba(64, 64, 64, 0), rgb(0, 0, 0), seeds::counter_zero},
        {21, 0x80381D78, 1, key_300, {{3, 2, M::indexed, 1, 0, same(0x80389B04), {0x7, true, {0, 0, 0}}}}, no_animation,
         false, 0x300, draw_block, false, rgba(0, 0, 0, 0), rgb(0, 0, 0), seeds::counter_zero},
        {22, 0x80381F30, 1, key_300, {{3, 4, M::none, 0, 0, random_scale(60, 0x80389B08, 0x80389B10), {}}},
         {true, 1, 1, 0}, false, 0x60300, draw_block, false, rgba(255, 255, 255, 140), rgb(64, 64, 64), seeds::counter_zero},
        {23, 0x803820E0, 0, 0, {}, no_animation, false, 0, 0, false, none, none, 0},
        {24, 0x803820EC, 1, key_600, {{3, 0, M::resolve, 884, 0, same(0x80389B18), {}}}, no_animation, false, 0x60300,
         draw_block, true, rgba(255, 255, 255, 0), {ColourSource::random_64_191, {}}, seeds::random_angle},
        {25, 0x80382280, 1, key_300, {{3, 2, M::none, 0, 0, same(0x80389B1C), {}}}, {true, 1201, 0, 1}, true, 0x60300,
         draw_block, false, rgba(255, 255, 255, 0), rgb(0, 25, 255), 0},
        {26, 0x80382410, 1, key_600, {{1205, 0, M::indexed, 1205, 1, same(0x80389B20), {}}}, no_animation, false, 0x300,
         draw_block, false, rgba(255, 243, 34, 192), rgb(255, 102, 0), 0},
        {27, 0x8038259C, 1, key_600, {{1205, 0, M::indexed, 1205, 2, same(0x80389B24), {}}}, no_animation, false, 0x300,
         draw_block, false, rgba(255, 243, 34, 0), rgb(255, 102, 0), 0},
        {28, 0x80382724, 1, key_600,
         {{1204, 0, M::indexed, 1204, 1, {lit(0.5f), f(0x80389B28), lit(0.5f)}, {0x4, false, {0, 0, 2048}}}}, no_animation,
         false, 0x300, draw_block, false, rgba(255, 255, 255, 0), rgb(255, 64, 0), 0},
        {29, 0x803828BC, 2, key_300,
         {{3, 2, M::indexed, 1, 0, same(0x80389B2C), {0x2, false, {0, 2048, 0}}},
          {1205, 0, M::indexed, 1205, 1, same(0x80389B30), {0x4, false, {0, 0, 6144}}}},
         no_animation, false, 0x300, draw_block, false, rgba(200, 200, 255, 220), rgb(0, 100, 255), 0},
        {32, 0x80382B80, 1, key_600, {{3, 3, M::none, 0, 0, {f(0x80389B34), f(0x80389B38), f(0x80389B34)}, {}}},
         no_animation, false, 0x300, draw_block, false, rgba(255, 255, 255, 192), rgb(0, 64, 255), seeds::counter_zero},
    }};
}();

}  // namespace velquora::section153

// Section 108's three-model effect and sprite bursts, the hand-written part:
// the three states that write a pose set into both pose blocks, the three
// blends between them and the three sprite bursts. The other handlers of the
// three-model, pass-through and sprite-burst machines are rows of the family
// tables in handlers/.
#include <span>

#include "velquora/event_overlay/families.h"
#include "velquora/guest.h"
#include "velquora/section_060.h"

using namespace velquora::guest;
namespace eo = velquora::event_overlay;
namespace s60 = velquora::section_60;

namespace {

constexpr uint16_t section = 108;
// The pose blocks (27 floats each: per object scale, rotation, position) past the stored data.
constexpr uint32_t pose_from = 0x801E8960, pose_to = 0x801E89D0;
constexpr uint32_t burst_step = 0x801E8178;
constexpr float blend_seconds = 3.0f;
constexpr uint32_t sprite_cycle = 40;
constexpr uint32_t blend_frame = 24, blend_ra = 0x14, burst_frame = 32, burst_ra = 0x1C;

// One float of a pose set: a constant, or the set's rotation word of the data.
struct Cell {
    bool rotation;
    float value;
};
constexpr Cell c(float v) { return {false, v}; }
constexpr Cell R{true, 0.0f};

// A pose set: the 27 floats of the start block, then the 27 of the end block.
using PoseSet = Cell[2][27];
// clang-format off
constexpr PoseSet pose_set_1 = {
    {c(20), c(18), c(20), c(0), R, c(0),   c(0), c(-117), c(0),
     c(22), c(19), c(22), R, R, R,         c(0), c(-175), c(0),
     c(11), c(11), c(11), c(0), c(0), c(0), c(0), c(-114), c(0)},
    {c(20), c(18), c(20), c(0), c(0), c(0), c(0), c(-117), c(0),
     c(22), c(19), c(22), c(180), c(180), c(180), c(0), c(-96), c(0),
     c(11), c(11), c(11), R, R, R,         c(0), c(-91), c(0)}};
constexpr PoseSet pose_set_2 = {
    {c(20), c(18), c(20), c(0), R, c(0),   c(0), c(-151), c(0),
     c(22), c(19), c(22), R, R, R,         c(0), c(-175), c(0),
     c(11), c(11), c(11), c(0), c(0), c(0), c(0), c(-114), c(0)},
    {c(20), c(18), c(20), c(0), c(0), c(0), c(0), c(-117), c(0),
     c(22), c(19), c(22), c(180), c(180), c(180), c(0), c(-96), c(0),
     c(11), c(11), c(11), R, R, R,         c(0), c(-91), c(0)}};
constexpr PoseSet pose_set_3 = {
    {c(20), c(18), c(20), c(0), R, c(0),   c(0), c(-80), c(0),
     c(22), c(19), c(22), c(0), R, c(0),   c(0), c(-91), c(0),
     c(12), c(12), c(12), R, R, R,         c(0), c(-56), c(0)},
    {c(20), c(18), c(20), c(0), c(0), c(0), c(0), c(-85), c(0),
     c(22), c(19), c(22), c(0), c(180), c(0), c(0), c(-82), c(0),
     c(12), c(12), c(12), c(0), c(0), c(0), c(0), c(-61), c(0)}};
// clang-format on

void write_pose_set(uint8_t* rdram, const PoseSet& set, uint32_t rotation_word) {
    const float rotation = eo::module_f32(rdram, section, rotation_word);
    const uint32_t blocks[2] = {eo::module_address(section, pose_from), eo::module_address(section, pose_to)};
    for (int b = 0; b < 2; ++b)
        for (uint32_t i = 0; i < 27; ++i)
            store_f32(rdram, blocks[b] + 4 * i, set[b][i].rotation ? rotation : set[b][i].value);
}

// The clock wait of a pose set: at its time the effect (first set only) and
// its timer are started and the set is written (own + 1).
void pose_set_step(uint8_t* rdram, zephr_context* ctx, uint32_t microseconds, bool starts_effect, const PoseSet& set,
                   uint32_t rotation_word, int32_t own) {
    eo::HandlerFrame frame(rdram, ctx, blend_frame, blend_ra);
    if (!eo::event_clock_reached_us(rdram, ctx, microseconds)) return return_s32(ctx, own);
    if (starts_effect) call_guest(rdram, ctx, LOOKUP_FUNC(s60::spawn_three_part_model_address));
    call_guest(rdram, ctx, LOOKUP_FUNC(s60::start_transform_blend_timer_address));
    write_pose_set(rdram, set, rotation_word);
    return_s32(ctx, own + 1);
}

// The 3-second blend between the pose blocks; own + 1 once it reports its end.
void blend_step(uint8_t* rdram, zephr_context* ctx, int32_t own) {
    eo::HandlerFrame frame(rdram, ctx, blend_frame, blend_ra);
    const int32_t ended = call_guest(rdram, ctx, LOOKUP_FUNC(s60::step_transform_blend_address), 0.0f, blend_seconds,
                                     eo::module_address(section, pose_from), eo::module_address(section, pose_to));
    return_s32(ctx, ended == 1 ? own + 1 : own);
}

struct SpriteSpawn {
    uint32_t microseconds;
    uint32_t play_once;
    float x, y, z, scale;
};
constexpr SpriteSpawn burst_1[] = {
    {0, 1, 0, -9, 0, 13},          {899'999, 0, 0, -60, 0, 13},   {1'399'999, 0, 0, -40, 0, 13},
    {1'799'999, 0, 0, -20, 0, 13}, {2'200'000, 0, 0, -16, 0, 13}, {2'599'999, 0, 0, -15, 0, 13},
};
constexpr SpriteSpawn burst_2[] = {
    {7'000'000, 1, 0, -9, 0, 13},  {7'599'999, 0, 0, -50, 0, 13}, {8'000'000, 0, 0, -33, 0, 13},
    {8'500'000, 0, 0, -26, 0, 13}, {8'899'999, 0, 0, -19, 0, 13}, {9'300'000, 0, 0, -15, 0, 13},
    {9'699'999, 0, 0, -10, 0, 13},
};
constexpr SpriteSpawn burst_3[] = {
    {10'000'000, 1, -28, -26, 27, 8}, {10'399'999, 0, -33, -24, 34, 7}, {10'500'000, 0, -30, -17, 32, 7},
    {10'600'000, 0, -29, -12, 29, 7}, {11'000'000, 0, -31, -18, 19, 7}, {11'500'000, 0, -32, -23, 34, 8},
    {12'300'000, 0, -31, -17, 33, 7},
};

// One call of a burst: spawn k once its time has come (at most one per call);
// after the last spawn the step word restarts at 0 or keeps its value.
// The step word is compared unsigned, so no value selects past the list.
void burst_step_call(uint8_t* rdram, zephr_context* ctx, std::span<const SpriteSpawn> burst, bool restarts,
                     int32_t own) {
    eo::HandlerFrame frame(rdram, ctx, burst_frame, burst_ra);
    const uint32_t word = eo::module_address(section, burst_step);
    const uint32_t k = load_u32(rdram, word);
    if (k >= burst.size()) return return_s32(ctx, own);
    const SpriteSpawn& s = burst[k];
    if (!eo::event_clock_reached_us(rdram, ctx, s.microseconds)) return return_s32(ctx, own);
    call_guest(rdram, ctx, LOOKUP_FUNC(s60::spawn_event_cycling_sprite_address), s.play_once, s.x, s.y, s.z, s.scale,
               s.scale, sprite_cycle);
    if (k + 1 < burst.size()) {
        store_u32(rdram, word, k + 1);
        return return_s32(ctx, own);
    }
    if (restarts) store_u32(rdram, word, 0);
    return_s32(ctx, own + 1);
}

}  // namespace

// Pose set 1 at the clock's start, with the effect started first.
ZEPHR_FUNC void func_801E4990_784DE0(uint8_t* rdram, zephr_context* ctx) {
    pose_set_step(rdram, ctx, 0, true, pose_set_1, 0x801E8898, 5);
}
ZEPHR_FUNC void func_801E4B44_784F94(uint8_t* rdram, zephr_context* ctx) { blend_step(rdram, ctx, 6); }
// Pose set 2 at 7 s.
ZEPHR_FUNC void func_801E4B90_784FE0(uint8_t* rdram, zephr_context* ctx) {
    pose_set_step(rdram, ctx, 7'000'000, false, pose_set_2, 0x801E889C, 7);
}
ZEPHR_FUNC void func_801E4D40_785190(uint8_t* rdram, zephr_context* ctx) { blend_step(rdram, ctx, 8); }
// Pose set 3 at 10 s.
ZEPHR_FUNC void func_801E4D8C_7851DC(uint8_t* rdram, zephr_context* ctx) {
    pose_set_step(rdram, ctx, 10'000'000, false, pose_set_3, 0x801E88A0, 9);
}
ZEPHR_FUNC void func_801E4F34_785384(uint8_t* rdram, zephr_context* ctx) { blend_step(rdram, ctx, 10); }

ZEPHR_FUNC void func_801E5108_785558(uint8_t* rdram, zephr_context* ctx) { burst_step_call(rdram, ctx, burst_1, true, 5); }
ZEPHR_FUNC void func_801E5370_7857C0(uint8_t* rdram, zephr_context* ctx) { burst_step_call(rdram, ctx, burst_2, true, 6); }
ZEPHR_FUNC void func_801E5610_785A60(uint8_t* rdram, zephr_context* ctx) { burst_step_call(rdram, ctx, burst_3, false, 7); }

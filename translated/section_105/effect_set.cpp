// Section 105's effect set: sixteen numbered effects made in one call, in
// table order, their numbers into the sixteen words from 0x801E8990 (past
// the image); script 0, variant 0 for the first ten and 1 for the rest.
// The machines' other handlers are rows of the family tables in handlers/.
#include "velquora/event_overlay/numbered_effect_set.h"
#include "velquora/guest.h"

using namespace velquora::guest;
namespace eo = velquora::event_overlay;

namespace {

constexpr uint16_t section = 105;
constexpr uint32_t effect_numbers = 0x801E8990;

constexpr eo::FloatSource c(float value) { return {value, 0}; }
constexpr eo::FloatSource m(uint32_t address) { return {0.0f, address}; }

const eo::NumberedSetEffect effect_set[16] = {
    {-62, 72, -45, c(90), 26, 90, 4, 2, 0},          {-37, 50, -62, c(0), 0, 63, 2, 2, 0},
    {55, 50, -62, c(0), 0, 90, 4, 2, 0},             {64, 112, -20, m(0x801E8854), 37, 270, 4, 2, 0},
    {64, 25, -27, c(270), 39, 270, 4, 2, 0},         {62, 112, 43, m(0x801E8858), 37, 270, 4, 2, 0},
    {-62, 72, -45, c(90), 26, 90, 4, 2, 0},          {16, 135, 66, c(0), 0, 26, 4, 2, 0},
    {-67, 72, 45, c(90), 27, 90, 4, 2, 0},           {-67, 17, 8, c(90), 27, 90, 4, 2, 0},
    {-33, 99, -62, c(0), 34, 0, 2, 2, 1},            {23, 107, -62, c(0), 0, 0, 2, 4, 1},
    {23, 70, -62, c(0), 0, 34, 2, 2, 1},             {69, 28, 9, c(0), 270, 0, 2, 4, 1},
    {62, 205, 44, c(90), 90, 270, 4, 4, 1},          {29, 45, 67, c(0), 0, 153, 2, 4, 1},
};

}  // namespace

// The set of sixteen (3).
ZEPHR_FUNC void func_801E56D0_77EDF0(uint8_t* rdram, zephr_context* ctx) {
    eo::HandlerFrame frame(rdram, ctx, eo::numbered_spawn_frame_size, eo::numbered_spawn_frame_ra);
    eo::spawn_numbered_effect_set(rdram, ctx, section, effect_numbers, effect_set, 16);
    return_s32(ctx, 3);
}

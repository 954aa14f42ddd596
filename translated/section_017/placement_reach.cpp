// The character-control task's test for a placement the player can take: a
// live placement whose shape holds the player's position within a margin of
// 5.0 units, or failing that 8.0. Its number is kept for the handler that
// takes it over.
#include "character_access.h"
#include "velquora/section_011.h"
#include "zephr/func.h"

using namespace velquora::guest;

namespace {

namespace gs = velquora::section11::game_state;
namespace player = velquora::section17::player_record;
namespace s11 = velquora::section_11;

constexpr uint32_t reached_placement = 0x244;  // u16 of game_state
constexpr float near_margin = 5.0f, far_margin = 8.0f;

}  // namespace

// func_80216550_5C7550() -> 1 when a placement is within reach of the player;
// its number then goes to game_state+0x244 (left as it was on a miss).
ZEPHR_FUNC void func_80216550_5C7550(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t record = velquora::section17::access::player_record(rdram);
    if (missing(record)) return return_s32(ctx, 0);  // no player object: nothing within reach
    const float x = load_f32(rdram, record + player::x);
    const float y = load_f32(rdram, record + player::y);
    const float z = load_f32(rdram, record + player::z);
    GuestFrame frame(ctx, 0x20);
    uint32_t found = 0;
    for (float margin : {near_margin, far_margin}) {
        found = static_cast<uint32_t>(call_guest(rdram, ctx, s11::find_placement_at_point, x, y, z, margin));
        if (found != 0) break;
    }
    if (found == 0) return return_s32(ctx, 0);
    store_u16(rdram, gs::address + reached_placement, static_cast<uint16_t>(found));
    return_s32(ctx, 1);
}

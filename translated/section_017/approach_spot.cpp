// Lining the player up: each call walks the player object a quarter of the
// way to the spot r units in front of (x0, z0) as seen facing heading A, and
// turns its yaw a quarter of the way toward A. One of the two steppers also
// reports arrival (close enough and within 80 units of A, then set to A).
#include <cstdlib>

#include "character_access.h"
#include "velquora/game_globals.h"
#include "zephr/convert.h"

using namespace velquora::guest;

namespace {

namespace g = velquora::globals;
namespace s6 = velquora::section_6;
namespace player = velquora::section17::player_record;
using namespace velquora::section17::access;

constexpr int32_t arrival_heading_gap = 80;

struct Approach {
    float distance;   // from the new position to the spot
    int32_t heading;  // A, as passed
};

// One step toward the spot and the heading; the arguments are the callers':
// f12 x0, f14 unused, a2 z0, a3 r, stack word heading.
Approach step(uint8_t* rdram, zephr_context* ctx, uint32_t record) {
    const float x0 = arg_f32(ctx, 0);
    const float z0 = arg_word_f32(rdram, ctx, 2);
    const float r = arg_word_f32(rdram, ctx, 3);
    const int32_t heading = static_cast<int16_t>(arg_word(rdram, ctx, 4));

    const float s = sin_13bit(rdram, ctx, heading);
    const float c = cos_13bit(rdram, ctx, heading);
    const float tx = x0 - r * s;
    const float tz = z0 - r * c;
    float x = load_f32(rdram, record + player::x);
    x = static_cast<float>(static_cast<double>(x) + static_cast<double>(tx - x) * 0.25);
    store_f32(rdram, record + player::x, x);
    float z = load_f32(rdram, record + player::z);
    z = static_cast<float>(static_cast<double>(z) + static_cast<double>(tz - z) * 0.25);
    store_f32(rdram, record + player::z, z);

    float distance;
    {
        GuestFrame frame(ctx, 0x18);
        distance = call_guest_f32(rdram, ctx, s6::sqrtf, (tx - x) * (tx - x) + (tz - z) * (tz - z));
    }
    // This record's yaw is read as an unsigned half-word here, so a yaw left
    // below zero by an earlier step counts from 0xFFFF down.
    const int32_t yaw = load_u16(rdram, record + player::yaw);
    const int32_t gap = signed_13bit(heading - yaw);
    store_angle(rdram, record + player::yaw, zephr::trunc_to_s32(static_cast<double>(yaw) + gap * 0.25));
    return {distance, heading};
}

}  // namespace

// approach_spot_and_heading(x0, unused, z0, r, heading) -> 1 on arrival, else 0
ZEPHR_FUNC void func_801F11C0_5A21C0(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t record = player_record(rdram);
    if (missing(record)) return return_s32(ctx, 0);
    const Approach a = step(rdram, ctx, record);
    const int32_t gap = signed_13bit(a.heading - load_u16(rdram, record + player::yaw));
    if (std::abs(gap) <= arrival_heading_gap &&
        load_f64(rdram, section_data(g::approach_arrival_distance)) >= static_cast<double>(a.distance)) {
        store_angle(rdram, record + player::yaw, a.heading);
        return return_s32(ctx, 1);
    }
    return_s32(ctx, 0);
}

// step_toward_spot_and_heading(x0, unused, z0, r, heading)
ZEPHR_FUNC void func_801F13B8_5A23B8(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t record = player_record(rdram);
    if (missing(record)) return;
    step(rdram, ctx, record);
}

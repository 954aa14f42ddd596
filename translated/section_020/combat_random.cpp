// The fight's bounded random draw, which every decision of the fight goes
// through, and the test whether a combatant's model faces its side's
// direction within the arc its record allows.
#include "fight_rules.h"
#include "velquora/section_011.h"

using namespace velquora::section20::rules;

namespace {
namespace s11 = velquora::section_11;
}  // namespace

// rng_next_u16(n) -> a draw in 0..n-1 (n taken to 16 bits); the shared seed
// advances once on every call, also for n = 0 and 1.
ZEPHR_FUNC void func_8022B640_5DC4A0(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t n = arg_u32(ctx, 0) & 0xFFFF;
    GuestFrame frame(ctx, 0x18);
    const uint32_t draw = static_cast<uint32_t>(call_guest(rdram, ctx, s11::rng_next, n));
    return_u32(ctx, draw & 0xFFFF);
}

// object_facing_within_side_arc(combatant task) -> 1 when the shorter arc
// between its model's yaw and its side facing is below its record's arc.
ZEPHR_FUNC void func_8022DA7C_5DE8DC(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t task = arg_u32(ctx, 0);
    if (missing(task)) return return_u32(ctx, 0);
    const uint32_t object = load_u32(rdram, task + task_objects);
    const uint32_t kind = missing(object) ? 0 : load_u32(rdram, object + object_kind_record);
    if (missing(kind)) return return_u32(ctx, 0);  // no model to face anywhere
    const uint16_t yaw = load_u16(rdram, kind + kind_yaw);
    const bool current = task == state_word(rdram, current_task_word);
    const int16_t arc = load_s16(rdram, (current ? current_record : other_record) + rec::facing_arc);
    const uint16_t target = static_cast<uint16_t>(load_u16(rdram, g::game_state + side_facing) + (current ? 0 : 4096));
    const uint16_t diff = static_cast<uint16_t>(target - yaw);
    const int32_t distance = (diff & 0x1000) != 0 ? 8192 - (diff & 0x1FFF) : (diff & 0xFFF);
    return_u32(ctx, distance < arc ? 1 : 0);
}

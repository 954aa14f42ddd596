// The hit effect on a struck combatant: its spawner, the first state that
// waits for the hit level and ten frames and picks the variant by the hit
// kind, and the end state that destroys it once its effects have closed.
#include "fight_sides.h"

using namespace velquora::section156;

namespace {

namespace s156 = velquora::section_156;

// Byte offsets into the hit effect task. hit_continues is a small handshake: the spawner clears
// it, the variants take 1 as a new landing and write 2 once they have answered it.
constexpr uint32_t hit_action = 0x30, hit_continues = 0x31, hit_variant_counter = 0x3C, hit_kind = 0x40;
constexpr uint32_t hit_delay = 0x46, hit_actor_flag = 0x7C, hit_struck = 0x8C, hit_attacker = 0x90;
constexpr uint32_t attacker_half_44 = 0x44;
constexpr uint8_t held_level = 6;
constexpr uint16_t delay_frames = 10;

}  // namespace

// spawn_hit_effect_task(attacking task, kind) -> the hit effect or 0
ZEPHR_FUNC void func_8035AFEC_7FEC0C(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t attacker = arg_u32(ctx, 0);
    const auto kind = static_cast<uint8_t>(arg_u32(ctx, 1));
    const uint32_t record = record_of(rdram, attacker), struck = opponent_of(rdram, attacker);
    GuestFrame frame(ctx, 0x18);
    // The struck opponent is passed here, not the attacker, and the later states reach the struck
    // combatant through task_parent.
    const auto hit = static_cast<uint32_t>(call_guest(rdram, ctx, s6::create_task, struck, module_data(g::hit_effect_descriptor)));
    // Stored before the failure check, so a failed creation also replaces the handle of the
    // previous hit effect.
    set_current_hit_effect_task(rdram, hit);
    if (missing(hit)) return return_u32(ctx, 0);
    store_u8(rdram, hit + hit_action, load_u8(rdram, record + rec::action));
    store_u8(rdram, hit + hit_kind, kind);
    store_u8(rdram, hit + hit_actor_flag, load_u8(rdram, record + rec::actor_flag));
    store_u32(rdram, hit + hit_struck, struck);
    store_u32(rdram, hit + hit_attacker, attacker);
    store_u16(rdram, hit + hit_delay, 0);
    store_u16(rdram, hit + effects_ended, 0);
    store_u16(rdram, hit + effects_spawned, 0);
    store_u8(rdram, hit + hit_continues, 0);
    store_u16(rdram, attacker + attacker_half_44, 0);
    return_u32(ctx, hit);
}

// hit_effect_task_begin(hit effect, object array)
ZEPHR_FUNC void func_8035B0E0_7FED00(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t hit = arg_u32(ctx, 0);
    const uint8_t level = load_u8(rdram, record_of(rdram, load_u32(rdram, hit + task_parent)) + rec::hit_level);
    // Leaving before the count means that only frames with a nonzero hit level use up the delay.
    if (level == 0) return;
    const auto delay = static_cast<uint16_t>(load_u16(rdram, hit + hit_delay) + 1);
    store_u16(rdram, hit + hit_delay, delay);
    // Counts 1 to 9 wait and 10 goes on. Level 6 holds the effect back however high the count is,
    // so a change to level 2 at count 30 starts the variant on that same run.
    if (delay < delay_frames || level == held_level) return;
    // These defaults serve kind 0 and each kind above 4.
    uint32_t sound = 263, next = s156::hit_effect_kind0_address;
    switch (load_u8(rdram, hit + hit_kind)) {
    case 1: sound = 261, next = s156::hit_effect_kind1_address; break;
    case 2: sound = 262, next = s156::hit_effect_kind2_burst_address; break;
    case 3: sound = 264, next = s156::hit_effect_kind3_address; break;
    case 4:
        sound = 265, next = s156::hit_effect_kind4_address;
        store_u8(rdram, hit + hit_kind, 4);
        // Zeroed only here, because hit_effect_kind4 adds 1 each time it starts over.
        store_u16(rdram, hit + hit_variant_counter, 0);
        break;
    default: break;
    }
    GuestFrame frame(ctx, 0x18);
    play_sound(rdram, ctx, sound);
    install(rdram, ctx, hit, next);
}

// hit_effect_wait_end(hit effect, object array)
ZEPHR_FUNC void func_8035B234_7FEE54(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t hit = arg_u32(ctx, 0);
    const uint32_t ended = load_u16(rdram, hit + effects_ended);
    // With stop_bit merged in, matching the spawned count alone does not end the wait; the ended
    // count must reach the combined value.
    const uint32_t closed = static_cast<uint32_t>(load_u16(rdram, hit + effects_spawned)) | stop_bit;
    if (ended < closed) return;
    // Cleared before the destroy call, so strike_continues cannot pick up the handle of a
    // destroyed task.
    set_current_hit_effect_task(rdram, 0);
    GuestFrame frame(ctx, 0x18);
    call_guest(rdram, ctx, s6::destroy_task, hit);
}

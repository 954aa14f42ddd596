// The creature's first handler (which also resets the variables the fight's
// tasks share), its body push and its per-frame event check.
#include <cmath>

#include "scene41_access.h"

using namespace velquora::scene41;

namespace {
constexpr uint32_t push_sound_factor = 0x8025BF58;
}  // namespace

namespace velquora::scene41 {
// Runs the push first and the event check second, each through its own guest frame. A result of
// true means the frame is over. When it comes from the event check, a new handler is already
// installed on the task, and installing another one would replace it.
bool creature_frame_start(uint8_t* rdram, zephr_context* ctx, uint32_t task_address) {
    {
        GuestFrame frame(ctx, 0x18);
        if (call_guest(rdram, ctx, s41::scene41_creature_push_player, task_address) != 0) return true;
    }
    GuestFrame frame(ctx, 0x18);
    return call_guest(rdram, ctx, s41::scene41_creature_check_events, task_address) == 1;
}

void join_fight(uint8_t* rdram, zephr_context* ctx, uint32_t t, uint32_t objects, uint32_t record) {
    const uint32_t model = model_record(rdram, t);
    const uint32_t r = own41(record);
    // Three consecutive words of the contact record go to model offsets 0x1C, 0x20 and 0x24;
    // without a model the copy is skipped and the rest still runs.
    if (!missing(model))
        for (uint32_t i = 0; i < 3; ++i) store_u32(rdram, model + 0x1C + 4 * i, load_u32(rdram, r + 4 * i));
    arm_blend(rdram, t);
    {
        GuestFrame frame(ctx, 0x18);
        call_guest(rdram, ctx, LOOKUP_FUNC(s17::set_overlay17_flag_36644_address));
    }
    set_work_flags(rdram, t, 0x23E0);
    for (uint32_t b : {0x4Cu, 0x4Du, 0x4Eu}) store_u8(rdram, t + b, 27);
    store_u8(rdram, t + 0x4F, 0);
    store_u8(rdram, t + 0x50, 10);
    // The OR keeps whatever bits the word already holds.
    store_u32(rdram, t + 0x54, load_u32(rdram, t + 0x54) | 0xE1);
    const uint32_t root = first_part_record(rdram, t);
    GuestFrame frame(ctx, 0x18);
    // The last three arguments are the guest addresses of the root part's coordinates, not the
    // values stored there.
    call_guest(rdram, ctx, s11::add_registry_entry, object(rdram, objects, 0), uint32_t{0}, root + kind::x,
               root + kind::y, root + kind::z);
}
}  // namespace velquora::scene41

// scene41_creature_push_player(task) -> 0: a taxicab distance below 10 pushes the player along the creature's yaw
ZEPHR_FUNC void func_80242620_654DD0(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t t = arg_u32(ctx, 0);
    const uint32_t p = player_record(rdram);
    const uint32_t c = first_part_record(rdram, t);
    if (!missing(p) && !missing(c)) {
        // The sum of both axis distances is stricter than a straight line: offsets of 6 and 5 give
        // 11 and no push, although the real distance is about 7.8.
        const float d = std::fabs(load_f32(rdram, p + kind::x) - load_f32(rdram, c + kind::x)) +
                        std::fabs(load_f32(rdram, p + kind::z) - load_f32(rdram, c + kind::z));
        if (d < 10.0f) {
            sound_at_creature(rdram, ctx, t, 1725, push_sound_factor);
            push(rdram, ctx, load_s16(rdram, c + kind::yaw));
        }
    }
    // The result is 0 whether or not a push happened, so callers that stop on a nonzero result
    // carry on.
    return_s32(ctx, 0);
}

// scene41_creature_check_events(task) -> 1 when it installed the flight (main actor within 60) or the stun (accepted hit)
ZEPHR_FUNC void func_80242714_654EC4(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t t = arg_u32(ctx, 0);
    const uint32_t actor = var_u32(rdram, bss::actor_task);
    if (!missing(actor)) {
        const uint32_t a = first_part_record(rdram, actor);
        const uint32_t c = first_part_record(rdram, t);
        if (!missing(a) && !missing(c)) {
            const float dx = load_f32(rdram, a + kind::x) - load_f32(rdram, c + kind::x);
            const float dz = load_f32(rdram, a + kind::z) - load_f32(rdram, c + kind::z);
            // Comparing squares avoids a root. The bound is exclusive: offsets of 36 and 48 give
            // exactly 3600, so a distance of exactly 60 does not start the flight.
            if (dx * dx + dz * dz < 3600.0f) {
                // The flight takes precedence over a hit: returning here leaves the burst byte and
                // the cooldown untouched for the next check.
                arm_to(rdram, ctx, t, creature::flee_await_landing);
                return return_s32(ctx, 1);
            }
        }
    }
    const uint32_t cooldown = var_u32(rdram, bss::hit_cooldown);
    // The cooldown counts checks since the last accepted hit. From 0, the 130th check is the first
    // to see 129 and can accept a burst.
    if (var_u8(rdram, bss::burst_near_creature) != 0 && cooldown >= 129) {
        arm_blend(rdram, t);
        set_var_u8(rdram, bss::burst_near_creature, 0);
        set_var_u32(rdram, bss::hit_cooldown, 0);
        const uint8_t hits = static_cast<uint8_t>(var_u8(rdram, bss::creature_hits) + 1);
        set_var_u8(rdram, bss::creature_hits, hits);
        sound_alt(rdram, ctx, 1403);
        // The comparison is strict, so a limit of 3 is passed by the fourth hit. The stunned
        // handler repeats this test to choose between recovery and the flicker.
        if (static_cast<int32_t>(var_u32(rdram, bss::hit_limit)) < hits) sound_alt(rdram, ctx, 633);
        install41(rdram, ctx, t, creature::stunned);
        return return_s32(ctx, 1);
    }
    // A burst refused during the cooldown is dropped here, not saved until the cooldown ends.
    set_var_u8(rdram, bss::burst_near_creature, 0);
    set_var_u32(rdram, bss::hit_cooldown, cooldown + 1);
    return_s32(ctx, 0);
}

// scene41_creature_start(task, objects): the bank; push and hit limit by the setting; the shared variables reset; the type-248 actor
ZEPHR_FUNC void func_80242868_655018(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t t = arg_u32(ctx, 0);
    // Until the bank is ready nothing below runs, so no shared variable is touched early.
    if (!bank_ready(rdram, ctx, t, own41(creature::end))) return;
    pausable(rdram, ctx, t);
    const uint8_t setting = load_u8(rdram, game_state + 0x1D);
    // Any setting other than 0 or 1 gets the largest values, 160 here and 12 for the hit limit.
    const uint32_t extra = setting == 0 ? 40 : setting == 1 ? 80 : 160;
    const uint32_t limit = setting == 0 ? 3 : setting == 1 ? 6 : 12;
    set_var_u32(rdram, bss::push_extra, extra);
    set_var_u32(rdram, bss::hit_limit, limit);
    // Old values would leak into this fight: leftover hits would bring the limit closer, and a
    // pillar stage still at 100 would let the fourth director start.
    for (uint32_t b : {bss::creature_gone, bss::pillar_struck, bss::stunned_flag, bss::pillar_stage, bss::creature_hits,
                       bss::burst_near_creature})
        set_var_u8(rdram, b, 0);
    set_var_u32(rdram, bss::hit_cooldown, 0);
    set_var_u32(rdram, bss::marker_shown, 0);
    set_var_u8(rdram, bss::follow_camera_on, 0);
    // Only the first byte of each of the eight slots is cleared; the other bytes keep their
    // contents.
    for (uint32_t k = 0; k < 8; ++k) set_var_u8(rdram, bss::projectile_slots + bss::projectile_slot_size * k, 0);
    set_var_u32(rdram, bss::second_actor_task, t);
    set_work_flags(rdram, t, 0x80);
    become_actor(rdram, ctx, t, 248, 2, 4, own41(s41::scene41_creature_wait_flag_318_address));
    arm_blend(rdram, t);
}

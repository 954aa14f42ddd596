// The roaming enemy: its set-up from the spawn record (work area, motion
// triples, turn step, roam range, and the first state by the variant byte)
// and its states, which wander around the spawn point or turn toward the
// player, run the armed motion blend and the model step, and on contact store
// who saw whom first, raise the encounter request and enter the camera cut-in.
#include "encounter_access.h"
#include "velquora/section_014.h"

using namespace velquora::guest;

namespace {

namespace g = velquora::globals;
namespace s11 = velquora::section_11;
namespace s14 = velquora::section_14;
namespace s17 = velquora::section_17;
namespace sp = velquora::section17::encounter_spawn;
namespace et = velquora::section17::encounter_task;
namespace field = velquora::section17::field;
namespace enc = velquora::section17::encounter;
using velquora::section17::data_address;

// The period is applied to a 16-bit counter, which wraps at 65536. The roll at 65520 is therefore
// followed by the one at 0 after 16 frames instead of 60.
constexpr uint32_t alert_roll_period = 60;

// One handler call's context, passed by const reference through the helpers. The model is looked
// up once on entry, so a helper that changed the task's model would not be seen until the next
// call.
struct State {
    uint8_t* rdram;
    zephr_context* ctx;
    uint32_t task;
    uint32_t objects;
    uint32_t model;
};

State state_of(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t task = arg_u32(ctx, 0);
    return {rdram, ctx, task, arg_u32(ctx, 1), enc::model_of(rdram, task)};
}

// Every service asked this way takes the task as its only argument. The frame lasts just for the
// call, so a caller must not count on its stack words afterwards.
int32_t ask(const State& s, zephr_func_t* service) {
    GuestFrame frame(s.ctx, 0x18);
    return call_guest(s.rdram, s.ctx, service, s.task);
}
// Only the handler is replaced. The calling state runs on unless it returns, which is why several
// states still turn and step the model after an install.
void install(const State& s, uint32_t own_address) { enc::set_task_handler_own(s.rdram, s.ctx, s.task, own_address); }
void arm(const State& s) { enc::arm_blend(s.rdram, s.task); }
void play_sound_if_visible(const State& s) { ask(s, s17::play_model_sound_if_visible); }

// L: out of the current list entry's mask while steering: the enemy withdraws.
bool leave_check(const State& s) {
    // Both answers must be nonzero, and the second service is asked only when the first one is. On
    // true the caller has to return at once, since the handler has already changed.
    if (ask(s, s17::spawn_mask_misses_current_entry) == 0 || ask(s, s17::encounter_task_active) == 0) return false;
    arm(s);
    install(s, s17::enemy_state_withdrawn_address);
    return true;
}

// T: contact while no action request runs: who saw whom, the request, the camera cut-in.
bool trigger(const State& s) {
    {
        // The inner block gives the frame back before the services below open their own. The
        // radius is a byte, so contact reaches at most 255 units.
        GuestFrame frame(s.ctx, 0x18);
        if (call_guest(s.rdram, s.ctx, LOOKUP_FUNC(s14::get_game_state_half_190_address)) != 0) return false;
        const float radius = static_cast<float>(load_u8(s.rdram, s.task + et::trigger_radius));
        if (call_guest(s.rdram, s.ctx, s17::player_touches_task, s.task, radius) == 0) return false;
    }
    // Only the low byte of the answer is kept. It is written before the request is raised, so it
    // is already in the task when the request goes out.
    store_u8(s.rdram, s.task + et::advantage, static_cast<uint8_t>(ask(s, s17::encounter_advantage)));
    ask(s, s17::raise_encounter_request);
    install(s, s17::enemy_state_encounter_focus_address);
    return true;
}

// G: only a steering enemy goes on.
bool inactive(const State& s) { return ask(s, s17::encounter_task_active) == 0; }

// M: true while the armed blend into the triple still runs.
bool blending(const State& s, uint32_t triple, uint32_t frames) {
    // States call this last among their early exits and return on true, so their own turning and
    // model step wait for the blend. An arm() just before an install is what makes the next state
    // blend into its own triple.
    return enc::blend_armed(s.rdram, s.ctx, s.objects, s.model, triple, frames) != 0;
}

void turn_toward(const State& s, int32_t step, float x, float z) {
    GuestFrame frame(s.ctx, 0x18);
    // The step is cut to 16 bits and sign-extended again, so a scaled step has to stay within
    // 32767.
    call_guest(s.rdram, s.ctx, s17::turn_task_toward_xz_random_step, s.task, static_cast<int32_t>(static_cast<int16_t>(step)), x,
               z);
}
int32_t turn_step(const State& s) { return load_s16(s.rdram, s.task + et::turn_step); }
void turn_toward_player(const State& s, int32_t step) {
    const enc::Point p = enc::player_position(s.rdram);
    turn_toward(s, step, p.x, p.z);
}
void turn_toward_target(const State& s) {
    // The target is kept in the task as signed 16-bit whole units and becomes a float only here.
    turn_toward(s, turn_step(s), static_cast<float>(load_s16(s.rdram, s.task + et::target_x)),
                static_cast<float>(load_s16(s.rdram, s.task + et::target_z)));
}
void pick_target(const State& s) {
    GuestFrame frame(s.ctx, 0x18);
    call_guest(s.rdram, s.ctx, s17::pick_wander_target, s.task, uint32_t{load_u16(s.rdram, s.task + et::roam_range)});
}
// W: a new wander target now and then, and a turn toward it.
void wander(const State& s) {
    // The order matters: the turn reads the target fields again, so a target picked in this frame
    // is used at once.
    pick_target(s);
    turn_toward_target(s);
}

// A: on every 60th frame of the chase, two rolls in three alert the enemy.
void alert_roll(const State& s, uint32_t next) {
    // The value before the increment is tested, so a counter at 0 rolls on its very first frame
    // and next at 60. The random number is drawn only on those frames, because the period test
    // comes first.
    const uint16_t previous = load_u16(s.rdram, s.task + et::state_counter);
    store_u16(s.rdram, s.task + et::state_counter, static_cast<uint16_t>(previous + 1));
    if (previous % alert_roll_period != 0 || enc::rng_next(s.rdram, s.ctx, 3) >= 2) return;
    arm(s);
    play_sound_if_visible(s);
    install(s, next);
}

// C: the model step.
void model_step(const State& s) { enc::step_model_animation(s.rdram, s.ctx, s.objects, s.model); }

// This reads the stored flag only. A state that needs this frame's answer must call update_seen
// first.
bool player_seen(const State& s) { return load_u8(s.rdram, s.task + et::seen_flag) != 0; }
void update_seen(const State& s) { ask(s, s17::update_player_seen_flag); }

bool player_in_zone(const State& s, zephr_func_t* zone_test) {
    GuestFrame frame(s.ctx, 0x18);
    return call_guest(s.rdram, s.ctx, zone_test, s.task, static_cast<float>(load_u8(s.rdram, s.task + et::zone_radius))) != 0;
}

// Both triples lie in the section's data and not in the task, so a set-up rewrites the words that
// the states of all roaming enemies read.
uint32_t roam_triple() { return data_address(g::roam_motion_triple); }
uint32_t chase_triple() { return data_address(g::chase_motion_triple); }

// The two charge states: one routine, the zone test apart.
void charge(const State& s, zephr_func_t* zone_test) {
    // Contact is tested before activity, so an enemy that is not active can still start an
    // encounter by touch.
    if (trigger(s) || inactive(s)) return;
    const bool inside = player_in_zone(s, zone_test);
    // The byte tells which branch last got past its blend: 1 for the chase, 0 for roaming. It is
    // written at the end of each branch.
    const uint8_t charging = load_u8(s.rdram, s.task + et::charging);
    if (inside) {
        if (charging == 0) {
            arm(s);
            play_sound_if_visible(s);
        }
        if (blending(s, chase_triple(), 10)) return;
        // Charging turns three times as fast: both charge variants keep the default step of 100,
        // which gives 300 here.
        turn_toward_player(s, static_cast<int16_t>(3 * turn_step(s)));
        store_u8(s.rdram, s.task + et::charging, 1);
    } else {
        if (charging == 1) arm(s);
        if (blending(s, roam_triple(), 10)) return;
        wander(s);
        store_u8(s.rdram, s.task + et::charging, 0);
    }
    model_step(s);
}

// The three alert states: one routine, the follow-up apart.
void alert(const State& s, uint32_t follow_up) {
    // Neither the leave check nor the activity test is made here, so once begun an alert ends only
    // by contact or by its blend running out.
    if (trigger(s)) return;
    {
        GuestFrame frame(s.ctx, 0x18);
        call_guest(s.rdram, s.ctx, s11::turn_task_toward_player, s.task, 256u);
    }
    if (blending(s, data_address(g::alert_motion_triple), 10)) return;
    // The blend into the alert motion is over. Arming again lets the follow-up state blend from it
    // into its own triple.
    arm(s);
    install(s, follow_up);
}

// A triple is three words, 12 bytes. Set-up later replaces the word at +0 with a model variant
// word and, for some variants, the word at +8 with another rate.
void copy_triple(uint8_t* rdram, uint32_t to, uint32_t from) {
    for (uint32_t i = 0; i < 3; ++i) store_u32(rdram, to + 4 * i, load_u32(rdram, from + 4 * i));
}

uint32_t variant_word(uint8_t* rdram, zephr_context* ctx, uint32_t task, uint32_t index) {
    GuestFrame frame(ctx, 0x18);
    return static_cast<uint32_t>(call_guest(rdram, ctx, LOOKUP_FUNC(s14::get_model_variant_word_address), task, index));
}

}  // namespace

// encounter_init_roam(task, objects): the roaming enemy's work area, triples and first state
ZEPHR_FUNC void func_801F4D30_5A5D30(uint8_t* rdram, zephr_context* ctx) {
    const State s = state_of(rdram, ctx);
    const uint32_t task = s.task;
    // Armed before any state runs, so the first state that blends starts with its blend.
    arm(s);
    // The bits are added to those already set in the word, which must be kept.
    store_u32(rdram, task + et::work_flags, load_u32(rdram, task + et::work_flags) | 0xB00);
    const uint8_t setup[5] = {5, 18, 5, 0, 0};
    for (uint32_t i = 0; i < 5; ++i) store_u8(rdram, task + et::object_setup + i, setup[i]);
    store_u32(rdram, task + et::word_54, 224);
    store_s16(rdram, task + et::turn_step, 100);
    store_u8(rdram, task + et::seen_countdown, 0);
    store_u16(rdram, task + et::state_counter, 0);
    // A radius already in the task is kept; only zero falls back to 20.
    if (load_u8(rdram, task + et::trigger_radius) == 0) store_u8(rdram, task + et::trigger_radius, 20);
    // The range is a byte from the spawn record, with zero meaning 40. It serves both as the
    // wander range and as the zone radius, and being at most 255 it fits both fields unchanged.
    uint32_t range = enc::spawn_u8(rdram, task, sp::roam_range);
    if (range == 0) range = 40;
    store_s16(rdram, task + et::roam_range, static_cast<int16_t>(range));
    store_u8(rdram, task + et::zone_radius, static_cast<uint8_t>(range));
    // The copies must come before the variant words and the rates below, or they would overwrite
    // them.
    copy_triple(rdram, roam_triple(), data_address(g::roam_motion_data));
    copy_triple(rdram, chase_triple(), data_address(g::chase_motion_data));
    store_u32(rdram, roam_triple(), variant_word(rdram, ctx, task, 2));
    store_u32(rdram, chase_triple(), variant_word(rdram, ctx, task, 1));
    // Three actors swap in their own alert motion; for the others the alert triple is left as it
    // stands.
    const uint32_t actor = enc::spawn_u16(rdram, task, sp::actor_id);
    if (actor == 87 || actor == 88 || actor == 89)
        copy_triple(rdram, data_address(g::alert_motion_triple), data_address(g::alert_motion_data_87));
    // Defaults for variants without a case of their own: step 100 and the roam state. Each case
    // changes only what differs.
    int16_t step = 100;
    uint32_t first = s17::enemy_state_roam_address;
    switch (enc::spawn_u8(rdram, task, sp::variant)) {
        case 2:
            store_u32(rdram, roam_triple() + 8, load_u32(rdram, data_address(g::roam_rate_variant_2)));
            step = 300;
            break;
        case 3:
            store_u32(rdram, chase_triple() + 8, load_u32(rdram, data_address(g::chase_rate_variant_3)));
            step = 300;
            first = s17::enemy_state_pursue_address;
            break;
        // Variants 5 and 6 differ only in the wait. The counter drops by one on each frame that
        // gets past the early exits, so 40 means 40 such frames without a turn, and the next one
        // may turn and alert.
        case 5:
            store_u8(rdram, task + et::seen_flag, 0);
            store_u16(rdram, task + et::state_counter, 40);
            first = s17::enemy_state_ambush_wait_address;
            break;
        case 6:
            store_u16(rdram, task + et::state_counter, 5);
            store_u8(rdram, task + et::seen_flag, 0);
            first = s17::enemy_state_ambush_wait_address;
            break;
        case 7: {
            store_u8(rdram, task + et::seen_flag, 0);
            const uint32_t values = data_address(g::dormant_part_values);
            {
                GuestFrame frame(ctx, 0x18);
                // The mask 0x1FFFFF selects the lowest 21 bits. The three values are handed over
                // as raw words, without conversion.
                call_guest(rdram, ctx, s11::set_objects_vec5c_by_mask, s.objects, load_u32(rdram, values),
                           load_u32(rdram, values + 4), load_u32(rdram, values + 8), 0x1FFFFFu);
            }
            model_step(s);
            first = s17::enemy_state_dormant_address;
            break;
        }
        case 8:
            // Variants 8 to 11 begin with the spawn point as target, so a turn made before another
            // target is picked leads back there.
            ask(s, s17::store_spawn_xz_as_target);
            step = 200;
            first = s17::enemy_state_territory_address;
            break;
        case 9:
            store_u32(rdram, roam_triple() + 8, load_u32(rdram, data_address(g::roam_rate_variant_9)));
            ask(s, s17::store_spawn_xz_as_target);
            step = 300;
            first = s17::enemy_state_territory_address;
            break;
        case 10:
            ask(s, s17::store_spawn_xz_as_target);
            first = s17::enemy_state_charge_circle_address;
            break;
        case 11:
            ask(s, s17::store_spawn_xz_as_target);
            first = s17::enemy_state_charge_square_address;
            break;
        default: break;  // 0, 1, 4 and 12..255
    }
    // Replaces the 100 stored above with the variant's own step.
    store_s16(rdram, task + et::turn_step, step);
    // The first state is only noted in the task as a code address; set-up does not install it as
    // the handler.
    store_u32(rdram, task + et::next_state, field::own_code(first));
}

// enemy_state_dormant(task, objects): still until it sees the player
ZEPHR_FUNC void func_801F6008_5A7008(uint8_t* rdram, zephr_context* ctx) {
    const State s = state_of(rdram, ctx);
    model_step(s);
    {
        GuestFrame frame(ctx, 0x18);
        if (call_guest(rdram, ctx, s17::player_in_front_of_task, s.task, 10u) != 0) {
            arm(s);
            install(s, s17::enemy_state_roam_address);
        }
    }
    // Contact is tested last and even when the player is not in front. If both happen in one
    // frame, the encounter's install comes after the roam state's and is the one that stands.
    trigger(s);
}

// enemy_state_roam(task, objects): wanders, or turns toward a player it saw
ZEPHR_FUNC void func_801F60D8_5A70D8(uint8_t* rdram, zephr_context* ctx) {
    const State s = state_of(rdram, ctx);
    // The order decides what wins: withdrawing, then contact, then inactivity, then the running
    // blend. Whichever holds first ends the frame without the model step below.
    if (leave_check(s) || trigger(s) || inactive(s) || blending(s, roam_triple(), 10)) return;
    update_seen(s);
    if (player_seen(s)) {
        turn_toward_player(s, turn_step(s));
        // Unlike the territory state, this one does not reset the counter when the player is lost.
        // If sight was lost at 30, counting resumes at 30 and the next roll comes when it reaches
        // 60.
        alert_roll(s, s17::enemy_state_alert_roam_address);
    } else {
        wander(s);
    }
    model_step(s);
}

// enemy_state_alert_roam(task, objects)
ZEPHR_FUNC void func_801F62DC_5A72DC(uint8_t* rdram, zephr_context* ctx) {
    alert(state_of(rdram, ctx), s17::enemy_state_roam_address);
}

// enemy_state_pursue(task, objects): always turns toward the player
ZEPHR_FUNC void func_801F63E0_5A73E0(uint8_t* rdram, zephr_context* ctx) {
    const State s = state_of(rdram, ctx);
    // The seen flag is not consulted and no alert is rolled, so contact, withdrawal or inactivity
    // alone interrupts the pursuit.
    if (leave_check(s) || trigger(s) || inactive(s) || blending(s, chase_triple(), 10)) return;
    turn_toward_player(s, turn_step(s));
    model_step(s);
}

// enemy_state_territory(task, objects): chases only inside its circle around the spawn point
ZEPHR_FUNC void func_801F6534_5A7534(uint8_t* rdram, zephr_context* ctx) {
    const State s = state_of(rdram, ctx);
    // There is no leave check here, so an enemy with a territory does not withdraw.
    if (trigger(s) || inactive(s) || blending(s, roam_triple(), 10)) return;
    if (player_in_zone(s, s17::player_in_spawn_circle)) {
        turn_toward_player(s, turn_step(s));
        alert_roll(s, s17::enemy_state_alert_territory_address);
    } else {
        // With the counter back at 0, a player who enters the circle again is met by a roll on the
        // first frame inside.
        store_u16(rdram, s.task + et::state_counter, 0);
        wander(s);
    }
    model_step(s);
}

// enemy_state_alert_territory(task, objects)
ZEPHR_FUNC void func_801F671C_5A771C(uint8_t* rdram, zephr_context* ctx) {
    alert(state_of(rdram, ctx), s17::enemy_state_territory_address);
}

// enemy_state_charge_circle(task, objects)
ZEPHR_FUNC void func_801F6820_5A7820(uint8_t* rdram, zephr_context* ctx) {
    charge(state_of(rdram, ctx), s17::player_in_spawn_circle);
}

// enemy_state_charge_square(task, objects)
ZEPHR_FUNC void func_801F6A3C_5A7A3C(uint8_t* rdram, zephr_context* ctx) {
    charge(state_of(rdram, ctx), s17::player_in_spawn_square);
}

// enemy_state_ambush_wait(task, objects): waits out its counter, then alerts on sight
ZEPHR_FUNC void func_801F6C58_5A7C58(uint8_t* rdram, zephr_context* ctx) {
    const State s = state_of(rdram, ctx);
    update_seen(s);
    // This must come before the exits below, since inactive() would return for the same enemy. It
    // goes straight to the chase and skips both the remaining wait and the alert.
    if (ask(s, s17::encounter_task_active) == 0 && player_seen(s)) {
        arm(s);
        install(s, s17::enemy_state_ambush_chase_address);
        return;
    }
    if (leave_check(s) || trigger(s) || inactive(s) || blending(s, roam_triple(), 5)) return;
    // Targets are picked during the wait as well, so the first turn afterwards already has a
    // current one.
    pick_target(s);
    const uint16_t counter = load_u16(rdram, s.task + et::state_counter);
    if (counter != 0) {
        store_u16(rdram, s.task + et::state_counter, static_cast<uint16_t>(counter - 1));  // no turn this frame
    } else {
        // The alert takes over on the next call; this frame still turns toward the wander target
        // and steps the model. No ambush state sets the counter again, so an enemy that has waited
        // it out does not wait a second time after a chase.
        if (player_seen(s)) {
            arm(s);
            play_sound_if_visible(s);
            install(s, s17::enemy_state_alert_ambush_address);
        }
        turn_toward_target(s);
    }
    model_step(s);
}

// enemy_state_alert_ambush(task, objects)
ZEPHR_FUNC void func_801F6E4C_5A7E4C(uint8_t* rdram, zephr_context* ctx) {
    alert(state_of(rdram, ctx), s17::enemy_state_ambush_chase_address);
}

// enemy_state_ambush_chase(task, objects): chases at twice the step until it loses the player
ZEPHR_FUNC void func_801F6F50_5A7F50(uint8_t* rdram, zephr_context* ctx) {
    const State s = state_of(rdram, ctx);
    if (leave_check(s) || trigger(s) || inactive(s) || blending(s, chase_triple(), 10)) return;
    update_seen(s);
    // Losing sight changes the handler without returning, so one last turn toward the player and
    // one model step follow.
    if (!player_seen(s)) {
        arm(s);
        install(s, s17::enemy_state_ambush_wait_address);
    }
    // Both ambush variants keep the step of 100, so the chase turns by 200.
    turn_toward_player(s, static_cast<int16_t>(2 * turn_step(s)));
    model_step(s);
}

// enemy_state_withdrawn(task, objects): the leave motion, for good
ZEPHR_FUNC void func_801F74FC_5A84FC(uint8_t* rdram, zephr_context* ctx) {
    // Contact is not tested and no other handler is installed, so this state neither starts an
    // encounter nor ends by itself. The blend's result is ignored because nothing follows it.
    const State s = state_of(rdram, ctx);
    enc::blend_armed(rdram, ctx, s.objects, s.model, data_address(g::leave_motion_triple), 60);
}

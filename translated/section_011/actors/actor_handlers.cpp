// The standard before and after handlers of character tasks: the player's
// pair, the scene actors' pair and a plainer pair. The one before the state
// handler keeps the task's bookkeeping current (subscene retirement, previous
// position, reference points, face); the one after it moves, collides and
// animates the character. Beside them the fight steps both fighters take, the
// subscene retirement test and the carry of the player by its surface.
#include "velquora/guest.h"
#include "velquora/kernel/task_records.h"
#include "velquora/section_011/actor_records.h"
#include "velquora/section_011/game_state.h"
#include "velquora/section_011/mode_records.h"
#include "velquora/section_011.h"
#include "velquora/section_014.h"
#include "velquora/section_017.h"
#include "velquora/section_020.h"
#include "velquora/section_data.h"

using namespace velquora::guest;

namespace {

namespace s11 = velquora::section_11;
namespace s14 = velquora::section_14;
namespace s17 = velquora::section_17;
namespace s20 = velquora::section_20;
namespace gs = velquora::section11::game_state;
namespace ar = velquora::section11::actor_record;
namespace task_record = velquora::kernel::game_task;
namespace object = velquora::kernel::game_object;
namespace task_field = velquora::section11::actor_task;

// The think handlers run before a task's state handler and the motion handlers after it, so
// position is read first and changed last. They share the game state block: the player status can
// freeze the player's motion, while the fight phase decides how far a handler gets during combat.
// check_subscene_retire steers a task by rewriting its handler words and zeroes the shared drift,
// so the later drift step in actor_motion.cpp adds just what was written in between. Within a
// motion handler, position must be final before the part points are rebuilt, and the points must
// be fresh before the contact or collision step.
constexpr uint32_t state = gs::address;
constexpr uint32_t retire_counter = 0xFE, requested_subscene = 0x184;  // u16 each
constexpr uint32_t midpoint = 0x238, ground_hit = 0x374, carry = 0x390, drift = 0x438;  // f32 x3 each
constexpr uint32_t side_b_task = 0xEC, side_b_object = 0xF0, points_on = 0xF5;
namespace spawned = velquora::section11::spawned_task;
constexpr uint32_t retire_on_subscene = 0x8000;
// This bit is kept inside the handler address words themselves. Clearing it from an address such
// as 0x8012E454 changes nothing, because bit 23 is already 0 there.
constexpr uint32_t suspended = 0x800000;
constexpr uint16_t motion_frozen = 0x10;
constexpr int32_t carrying_surface = 40;

uint32_t record_of(const uint8_t* rdram, uint32_t task) { return load_u32(rdram, task + task_field::record); }
uint32_t first_object(const uint8_t* rdram, uint32_t task) { return load_u32(rdram, task + task_record::first_object); }
bool has_objects(const uint8_t* rdram, uint32_t task) { return first_object(rdram, task) != 0; }
bool motion_frozen_now(const uint8_t* rdram) { return (load_u16(rdram, state + gs::player_status) & motion_frozen) != 0; }

// Only the value 1 counts as combat; any other non-zero value is treated like 0 here.
bool in_combat(uint8_t* rdram, zephr_context* ctx) { return call_guest(rdram, ctx, s11::get_game_state_byte_3a0) == 1; }
uint8_t fight_phase(const uint8_t* rdram) { return load_u8(rdram, state + gs::fight_phase); }
// The fight phases in which the characters move.
bool moving_phase(uint8_t p) { return p == 5 || p == 7 || p == 10 || p == 11; }

void on_task(uint8_t* rdram, zephr_context* ctx, zephr_func_t* step, uint32_t task) { call_guest(rdram, ctx, step, task); }

// A section-14 routine of the field support overlay.
zephr_func_t* field(uint32_t address) { return LOOKUP_FUNC(address); }

}  // namespace

// apply_carry_offset(task): the player moves with a surface of type 40 under it.
ZEPHR_FUNC void func_8012DE58_50D568(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t task = arg_u32(ctx, 0);
    GuestFrame frame(ctx, 0x18);
    // Just the task registered as side A's character is carried; for another task the call does
    // nothing.
    if (load_u32(rdram, state + gs::character_task) != task) return;
    // The surface type is the character-control overlay's; with another
    // module loaded over its address the answer counts as 0.
    zephr_func_t* surface = velquora::function_of_loaded_section(17, s17::get_player_state_byte_ef6_address);
    if (surface == nullptr || call_guest(rdram, ctx, surface) != carrying_surface) return;
    const uint32_t obj = first_object(rdram, task);
    if (missing(obj)) return;
    // The large record is preferred and the small one is the fallback. Both keep the position as
    // three floats from +0x04, so the loop below serves either.
    uint32_t kind = load_u32(rdram, obj + object::large_record);
    if (kind == 0) kind = load_u32(rdram, obj + object::small_record);
    if (missing(kind)) return;
    for (uint32_t i = 0; i < 3; ++i)
        store_f32(rdram, kind + 0x04 + 4 * i, load_f32(rdram, kind + 0x04 + 4 * i) + load_f32(rdram, state + carry + 4 * i));
}

// player_think_handler(task, parts)
ZEPHR_FUNC void func_8012E114_50D824(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t task = arg_u32(ctx, 0), parts = arg_u32(ctx, 1);
    GuestFrame frame(ctx, 0x20);
    call_guest(rdram, ctx, s11::check_subscene_retire, task);
    if (!motion_frozen_now(rdram)) call_guest(rdram, ctx, field(s14::update_task_part_points_address), task, 0u);
    // The midpoint is zeroed before the early return, so a frame that doesn't compute it leaves
    // zeros instead of last frame's point.
    for (uint32_t i = 0; i < 3; ++i) store_f32(rdram, state + midpoint + 4 * i, 0.0f);
    // Start-up sets this byte once side A's first object has been placed. Until then the reference
    // points, face and sounds are left alone.
    if (load_u8(rdram, state + points_on) == 0) return;
    const uint32_t record = record_of(rdram, task);
    call_guest(rdram, ctx, s11::update_actor_reference_points, parts, record);
    const uint32_t root = load_u32(rdram, parts);
    const uint8_t side = load_u8(rdram, record + ar::side_kind);
    if (!missing(root) && load_u8(rdram, root + 0x22) != 0 && (side == 0 || side == 2)) {
        // The midpoint is the average of two points held in the large record of part 6, at +0x98
        // and +0xA4. With x values of 10 and 14 the sum is 24 and the stored x is 12.
        const uint32_t k = load_u32(rdram, load_u32(rdram, parts + 4 * 6) + object::large_record);
        for (uint32_t i = 0; i < 3; ++i) {
            const float sum = load_f32(rdram, k + 0x98 + 4 * i) + load_f32(rdram, k + 0xA4 + 4 * i);
            store_f32(rdram, state + midpoint + 4 * i, static_cast<float>(static_cast<double>(sum) * 0.5));
        }
    }
    call_guest(rdram, ctx, s11::update_actor_face, task);
    call_guest(rdram, ctx, field(s14::update_actor_sounds_address), task, record);
}

// run_combat_hooks(task, parts): the fight steps, while both fighters have started.
ZEPHR_FUNC void func_8012E25C_50D96C(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t task = arg_u32(ctx, 0), parts = arg_u32(ctx, 1);
    GuestFrame frame(ctx, 0x18);
    // Side kind 4 has no slot in the game state and takes no part in the fight steps.
    if (load_u8(rdram, record_of(rdram, task) + ar::side_kind) == 4) return;
    if (!in_combat(rdram, ctx)) return;
    const uint8_t phase = fight_phase(rdram);
    // Phases 1 to 13 go on; 0 and everything from 14 up stop here.
    if (phase == 0 || phase >= 14) return;
    const uint32_t a = load_u32(rdram, state + gs::character_task);
    // The task pointer is tested before its started byte is read, since 0 means that no side A
    // task is registered. actor_init_handler sets that byte only after the model is built and
    // placed.
    if (a == 0 || load_u32(rdram, state + gs::player_object) == 0 || load_u8(rdram, a + task_field::started) == 0) return;
    const uint32_t b = load_u32(rdram, state + side_b_task);
    if (b == 0 || load_u32(rdram, state + side_b_object) == 0 || load_u8(rdram, b + task_field::started) == 0) return;
    // The combat overlay is not tied to its link address, so the routine's address is worked out
    // again at each call.
    call_guest(rdram, ctx,
               LOOKUP_FUNC(velquora::relocated_address(20, s20::link_address, s20::combatant_side_step_address)), task, parts);
    call_guest(rdram, ctx, field(s14::sweep_model_bounds_push_back_address), task, parts);
}

// player_motion_handler(task, parts)
ZEPHR_FUNC void func_8012E454_50DB64(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t task = arg_u32(ctx, 0), parts = arg_u32(ctx, 1);
    GuestFrame frame(ctx, 0x20);
    if (!has_objects(rdram, task)) return;
    // Animation comes before the freeze test, so a frozen player still animates but doesn't move,
    // collide or fade.
    on_task(rdram, ctx, s11::update_task_animation, task);
    if (motion_frozen_now(rdram)) return;
    call_guest(rdram, ctx, s11::run_combat_hooks, task, parts);
    // Gravity has to precede velocity so that its change counts in the same frame. With a gravity
    // byte of 5 and no ground contact, vy goes from 0 to -0.2 and the position then drops by 0.2.
    // Drift and carry are added to the position directly and leave the velocity untouched.
    for (zephr_func_t* step : {s11::apply_launch_impulse, s11::apply_task_gravity_with_ground_pull, s11::apply_task_velocity,
                               s11::apply_scene_drift, s11::apply_carry_offset})
        on_task(rdram, ctx, step, task);
    const uint32_t player = load_u32(rdram, state + gs::player_object);
    const uint32_t kind = missing(player) ? 0 : load_u32(rdram, player + object::large_record);
    if (!missing(kind)) {
        const float x = load_f32(rdram, kind + 0x04), y = load_f32(rdram, kind + 0x08);
        // The ray starts from the position the steps above produced. On a hit, the hit point is
        // copied over it word for word; on a miss the moved position stands. The z value is passed
        // as a raw word because a third float argument travels in an integer register after two
        // floats.
        if (call_guest(rdram, ctx, s11::raycast_nearest_alt_any_surface, x, y, load_u32(rdram, kind + 0x0C)) != 0)
            for (uint32_t i = 0; i < 3; ++i) store_u32(rdram, kind + 0x04 + 4 * i, load_u32(rdram, state + ground_hit + 4 * i));
    }
    // The points are rebuilt after the ground snap; done earlier, they would describe a position
    // the player no longer has.
    call_guest(rdram, ctx, field(s14::update_task_part_points_address), task, 1u);
    on_task(rdram, ctx, field(s14::update_task_contact_flags_address), task);
    // In combat this gate holds back only the fade, as the player has already moved.
    // actor_motion_handler tests the same phases before moving.
    if (in_combat(rdram, ctx) && !moving_phase(fight_phase(rdram))) return;
    call_guest(rdram, ctx, s11::update_actor_fade, task, parts);
}

// basic_think_handler(task, parts)
ZEPHR_FUNC void func_8012E584_50DC94(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t task = arg_u32(ctx, 0);
    GuestFrame frame(ctx, 0x18);
    on_task(rdram, ctx, s11::check_subscene_retire, task);
    on_task(rdram, ctx, s11::save_task_previous_position, task);
}

// actor_think_handler(task, parts)
ZEPHR_FUNC void func_8012E5B0_50DCC0(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t task = arg_u32(ctx, 0), parts = arg_u32(ctx, 1);
    GuestFrame frame(ctx, 0x20);
    if (!has_objects(rdram, task)) return;
    const uint32_t record = record_of(rdram, task);
    // The reference points are refreshed ahead of the phase test, so they stay current even in
    // phases where the rest is skipped.
    call_guest(rdram, ctx, s11::update_actor_reference_points, parts, record);
    if (in_combat(rdram, ctx)) {
        const uint8_t phase = fight_phase(rdram);
        // Phase 8 passes here but not in actor_motion_handler, so in that phase an actor keeps its
        // face, sounds and retirement test while standing still. In phase 3 both handlers stop
        // early.
        if (!moving_phase(phase) && phase != 8) return;
    }
    // This must be taken before the motion handler moves the actor, or the previous and current
    // positions would be the same.
    on_task(rdram, ctx, s11::save_task_previous_position, task);
    on_task(rdram, ctx, s11::check_subscene_retire, task);
    on_task(rdram, ctx, s11::update_actor_face, task);
    call_guest(rdram, ctx, field(s14::update_actor_sounds_address), task, record);
}

// basic_motion_handler(task, parts)
ZEPHR_FUNC void func_8012E654_50DD64(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t task = arg_u32(ctx, 0);
    GuestFrame frame(ctx, 0x18);
    if (!has_objects(rdram, task)) return;
    for (zephr_func_t* step : {s11::update_task_animation, s11::apply_task_gravity, s11::apply_task_velocity, s11::apply_scene_drift})
        on_task(rdram, ctx, step, task);
    call_guest(rdram, ctx, s11::build_task_part_points, task, 1u);
    on_task(rdram, ctx, s11::collide_task_with_environment, task);
}

// actor_motion_handler(task, parts)
ZEPHR_FUNC void func_8012E6BC_50DDCC(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t task = arg_u32(ctx, 0), parts = arg_u32(ctx, 1);
    GuestFrame frame(ctx, 0x18);
    if (!has_objects(rdram, task)) return;
    // The fight steps come before the phase gate, so they also run in phases such as 3 where the
    // actor doesn't move.
    call_guest(rdram, ctx, s11::run_combat_hooks, task, parts);
    if (in_combat(rdram, ctx) && !moving_phase(fight_phase(rdram))) return;
    for (zephr_func_t* step : {s11::apply_task_gravity, s11::apply_task_velocity, s11::apply_scene_drift}) on_task(rdram, ctx, step, task);
    call_guest(rdram, ctx, s11::build_task_part_points, task, 1u);
    on_task(rdram, ctx, s11::collide_task_with_environment, task);
    // Animation comes last here, after collision, and is skipped when the phase gate returns. The
    // player's handler animates first and in every phase.
    on_task(rdram, ctx, s11::update_task_animation, task);
    call_guest(rdram, ctx, s11::update_actor_fade, task, parts);
}

// check_subscene_retire(task): a flagged task whose group the requested subscene names retires.
ZEPHR_FUNC void func_8012E774_50DE84(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t task = arg_u32(ctx, 0);
    // The counter goes up on each call, whether or not the task retires, and wraps from 65535 to
    // 0.
    store_u16(rdram, state + retire_counter, static_cast<uint16_t>(load_u16(rdram, state + retire_counter) + 1));
    const uint32_t handler_c = task + task_record::post_handler, handler = task + task_record::state_handler;
    // Retirement needs the work flag and at least one bit in common. A request of 0x0006 retires a
    // task with mask 0x0004 but not one with mask 0x0008.
    if ((load_u32(rdram, task + task_field::work_flags) & retire_on_subscene) != 0 &&
        (load_u16(rdram, state + requested_subscene) & load_u16(rdram, task + spawned::subscene_mask)) != 0) {
        store_u32(rdram, handler_c, load_u32(rdram, handler_c) | suspended);
        store_u32(rdram, handler, load_u32(rdram, task + spawned::retire_handler));
        // Returning here keeps the bit just set in the post handler; the code below would clear it
        // again for a task with objects.
        return;
    }
    // Without objects a task keeps whatever suspension its handler words carry.
    if (!has_objects(rdram, task)) return;
    store_u32(rdram, handler, load_u32(rdram, handler) & ~suspended);
    store_u32(rdram, handler_c, load_u32(rdram, handler_c) & ~suspended);
    // The drift is one vector for the whole scene, so any task with objects that gets this far
    // resets it for all of them.
    for (uint32_t i = 0; i < 3; ++i) store_f32(rdram, state + drift + 4 * i, 0.0f);
}

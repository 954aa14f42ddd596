// The sidestep escape of a combatant in a stance: a blend into the sidestep
// motion of its side and stance, the step played to its end, then the stance
// held again; without room or the right angle, the stance recovery in place.
#include "combat_moves.h"
#include "engage.h"

using namespace velquora::section156;

namespace {

namespace s156 = velquora::section_156;

constexpr uint32_t sidestep_request = 0x80387AFC, sidestep_motion_table = 0x80387B08, sidestep_land_request = 0x80387B20;
constexpr uint32_t land_motion_stance_3 = 0x0190001D, land_motion = 0x0190001B;

void clear_busy_bits(uint8_t* rdram, uint32_t record) {
    store_u8(rdram, record + rec::status_byte_0, load_u8(rdram, record + rec::status_byte_0) & 0x7E);
}

}  // namespace

// start_sidestep_escape(task, object array)
ZEPHR_FUNC void func_8036D938_811558(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t task = arg_u32(ctx, 0), objects = arg_u32(ctx, 1);
    GuestFrame frame(ctx, 0x18);
    if (call_guest(rdram, ctx, s156::counter_zone_matches, task) != 0 && call_guest(rdram, ctx, s156::side_clear_of_walls, task) != 0) {
        call_guest(rdram, ctx, s6::reset_model_part_values, objects, model_of(rdram, task));
        return install(rdram, ctx, task, s156::sidestep_blend_handler_address);
    }
    const uint32_t own = record_of(rdram, task);
    store_u8(rdram, own + rec::target_flag, 0);
    clear_busy_bits(rdram, own);
    fight_call(rdram, ctx, s156::start_combatant_stance_recovery_address, task, objects);
}

// sidestep_blend_handler(task, object array): the blend into the sidestep of the side and stance.
ZEPHR_FUNC void func_8036D9F8_811618(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t task = arg_u32(ctx, 0), objects = arg_u32(ctx, 1);
    GuestFrame frame(ctx, 0x28);
    const uint32_t own = record_of(rdram, task);
    Motion request = load_motion(rdram, module_data(sidestep_request));
    side_byte(rdram, ctx, task, 1);
    const uint32_t row = load_u8(rdram, own + rec::action) == 0 ? 1 : 0;
    const uint8_t stance = stance_bits(rdram, own);
    const uint32_t column = stance == 0 ? 2 : stance - 1u;
    request.id = load_u32(rdram, module_data(sidestep_motion_table) + 4 * (3 * row + column));
    if (blend_into(rdram, ctx, objects, model_of(rdram, task), request, 3) == 0) return;
    const uint16_t type = object_type(rdram, task);
    if (type >= 244 && type <= 246) {
        call_guest(rdram, ctx, LOOKUP_FUNC(s20::play_sound_at_task_address), task, 560u, 1.0f);
    }
    install(rdram, ctx, task, s156::sidestep_land_handler_address);
}

// sidestep_land_handler(task, object array): the sidestep to its end, then the stance held.
ZEPHR_FUNC void func_8036DB90_8117B0(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t task = arg_u32(ctx, 0), objects = arg_u32(ctx, 1);
    GuestFrame frame(ctx, 0x20);
    const uint32_t own = record_of(rdram, task);
    Motion request = load_motion(rdram, module_data(sidestep_land_request));
    side_byte(rdram, ctx, task, 1);
    if (step_motion(rdram, ctx, objects, model_of(rdram, task)) == 0) return;
    clear_busy_bits(rdram, own);
    store_u8(rdram, own + hold_byte, load_u8(rdram, own + hold_byte) & 0x6F);
    store_u8(rdram, own + rec::status_byte_1, load_u8(rdram, own + rec::status_byte_1) & 0x9F);
    store_u8(rdram, own + rec::impact_marker, 0);
    call_guest(rdram, ctx, s156::mask_model_part_flags, task, objects);
    if (stance_bits(rdram, own) == 2) store_u8(rdram, own + rec::status_byte_1, load_u8(rdram, own + rec::status_byte_1) | 0x18);
    request.id = stance_bits(rdram, own) == 3 ? land_motion_stance_3 : land_motion;
    apply_motion(rdram, ctx, objects, request);
    install(rdram, ctx, task, s156::hold_combatant_stance_address);
}

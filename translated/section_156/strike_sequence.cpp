// The strike motion sequence: the reset of the combatant's strike
// bookkeeping, the turn to the side direction, the strike motion until the
// model's contact test reports contact, and for the large actions the strike
// that sends the travelling strike effect; and the creator of the glow
// controller task.
#include "velquora/section_156/fight_records.h"
#include "fight_sides.h"
#include "velquora/section_011.h"

using namespace velquora::section156;

namespace {

namespace s11 = velquora::section_11;
namespace s20 = velquora::section_20;

// Runs the strike as a chain of task handlers: each stays installed until its condition is met,
// then installs the next. The reset clears the strike fields and leads to the facing state, and
// that to the motion state. From there large actions take the travel state, which launches an
// effect and waits out a countdown, while small ones go on to the strike series. What must last
// between runs is kept in the combatant's record: the action picks the branch, strike_count and
// percent_312 do the counting.
constexpr uint32_t mask_model_part_flags = 0x803602D4, spawn_travel_effect = 0x80372A48;
constexpr uint32_t face_state = 0x8036FAA0, motion_state = 0x8036FB74, travel_state = 0x8037036C;
// next_state_328 is the series' waiting handler, which steps the model and then loads the series
// motion; next_state is the series handler itself, entered with the motion already loaded.
constexpr uint32_t next_state_328 = 0x8036FEA4, next_state = 0x8036FF7C, strike_end_state = 0x8035C4C0;
constexpr uint32_t glow_controller_descriptor = 0x80387B94;

// Record and model fields of the sequence.
constexpr uint32_t record_2de = 0x2DE, record_2ec = 0x2EC;
constexpr uint32_t model_84 = 0x84, model_part_count = 0x0C;
constexpr uint8_t large_action = 5;
constexpr uint16_t type_285 = 285, type_328 = 328;
constexpr uint32_t entry_285_large = 0x019100A0, entry_285_small = 0x019100A1, entry_large = 0x01910003;
constexpr uint32_t entry_328_small = 0x03200063, entry_244_small = 0x019100AF, entry_small = 0x01910004;
constexpr uint32_t query_flags = 6, query_scale = 8;
constexpr uint16_t countdown_frames = 60;

// Opens its own guest frame, so a state can call it before opening one. Callers read 0 as the turn
// being finished.
uint32_t face(uint8_t* rdram, zephr_context* ctx, uint32_t task) {
    GuestFrame frame(ctx, 0x18);
    return static_cast<uint32_t>(call_guest(rdram, ctx, s20::face_side_direction, task, uint32_t{0}));
}
uint32_t animate(uint8_t* rdram, zephr_context* ctx, uint32_t objects, uint32_t model) {
    GuestFrame frame(ctx, 0x18);
    return static_cast<uint32_t>(call_guest(rdram, ctx, s6::animate_model, objects, model));
}

}  // namespace

// combatant_strike_reset(task, object array)
ZEPHR_FUNC void func_8036F9B0_8135D0(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t task = arg_u32(ctx, 0), objects = arg_u32(ctx, 1);
    const uint32_t own = record_of(rdram, task), other = other_record(own), model = model_of(rdram, task);
    set_current_hit_effect_task(rdram, 0);
    // Clears the top three bits and keeps the low five: 0xE3 becomes 0x03.
    store_u8(rdram, own + rec::status_byte_2, load_u8(rdram, own + rec::status_byte_2) & 0x1F);
    store_u8(rdram, own + rec::contact_state, 0);
    store_u8(rdram, own + rec::contact_handled, 0);
    store_u8(rdram, own + record_2de, 0);
    store_f32(rdram, own + record_2ec, 1.0f);
    store_u8(rdram, other + rec::hit_level, 0);
    store_u8(rdram, own + rec::hit_level, 0);
    store_u8(rdram, own + rec::impact_marker, 0);
    store_u8(rdram, own + rec::end_flag, 0);
    GuestFrame frame(ctx, 0x18);
    call_guest(rdram, ctx, LOOKUP_FUNC(mask_model_part_flags), task, objects);
    if (!missing(model)) store_u8(rdram, model + model_84, 0);
    store_f32(rdram, own + rec::effect_scale, 0.0f);
    call_guest(rdram, ctx, s6::reset_model_part_values, objects, model);
    call_guest(rdram, ctx, s11::set_type_action_part_models, task, objects, uint32_t{0});
    install(rdram, ctx, task, face_state);
}

// combatant_strike_face_state(task, object array)
ZEPHR_FUNC void func_8036FAA0_8136C0(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t task = arg_u32(ctx, 0);
    const uint32_t own = record_of(rdram, task);
    store_u8(rdram, own + rec::bounds_notified, 0);
    const uint16_t type = load_u16(rdram, task + task_type);
    const bool large = load_u8(rdram, own + rec::action) >= large_action;
    uint32_t turning = 0;
    // Large actions of type 285 do not turn at all and move on in the same run. Small actions of
    // types 285 and 328 turn to the side direction; everything else, a large type 328 action
    // included, settles its facing.
    if (type == type_285 && large) {
        turning = 0;
    } else if ((type == type_285 || type == type_328) && !large) {
        turning = face(rdram, ctx, task);
    } else {
        GuestFrame frame(ctx, 0x18);
        turning = static_cast<uint32_t>(call_guest(rdram, ctx, LOOKUP_FUNC(s20::combatant_settle_facing_address), task));
    }
    if ((turning & 0xFFFF) != 0) return;
    GuestFrame frame(ctx, 0x18);
    install(rdram, ctx, task, motion_state);
}

// combatant_strike_motion_state(task, object array)
ZEPHR_FUNC void func_8036FB74_813794(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t task = arg_u32(ctx, 0), objects = arg_u32(ctx, 1);
    const uint32_t own = record_of(rdram, task), other = other_record(own), model = model_of(rdram, task);
    store_u8(rdram, own + rec::bounds_notified, 0);
    // Zeroed on each run, so that the series handler, which adds one per strike and compares with
    // the limit, starts from 0.
    store_u8(rdram, own + rec::strike_count, 0);
    const uint16_t type = load_u16(rdram, task + task_type);
    const bool large = load_u8(rdram, own + rec::action) >= large_action;
    uint32_t entry = entry_small;
    uint8_t turning = 0;
    // The size is tested before type 328, so type 328 with action 6 gets entry_large and with
    // action 4 entry_328_small. Large type 285 is the one case without a turn.
    if (type == type_285 && large) {
        entry = entry_285_large;
    } else {
        if (type == type_285) entry = entry_285_small;
        else if (large) entry = entry_large;
        else if (type == type_328) entry = entry_328_small;
        else if (type >= 244 && type <= 246) entry = entry_244_small;
        turning = static_cast<uint8_t>(face(rdram, ctx, task));
    }
    const bool first = is_first_side(rdram, task);
    const uint32_t selector = g::game_state + fight::gs::side_selector;
    // While the opponent is in state class 12 with status bit 24 set, the selector points to the
    // opponent's side and the motion waits. The turn has had its step above, so it continues
    // during the wait.
    if (load_u8(rdram, other + rec::state_class) == 12 && (load_u32(rdram, other + rec::status) & (1u << 24)) != 0) {
        store_u8(rdram, selector, first ? 1 : 0);
        return;
    }
    store_u8(rdram, selector, first ? 0 : 1);
    GuestFrame frame(ctx, 0x28);
    const auto query = static_cast<uint32_t>(frame.at(0x18));
    call_guest(rdram, ctx, s20::make_motion_request, query, task, entry);
    // This entry has no contact result to wait for. Only an unfinished turn holds it here, and the
    // request is then built and applied again on each run.
    if (entry == entry_328_small) {
        store_f32(rdram, query + query_scale, 2.0f);
        call_guest(rdram, ctx, s11::set_objects_vec5c_all, objects, load_u32(rdram, query), load_u32(rdram, query + 4),
                   load_u32(rdram, query + 8));
    } else {
        if (load_s8(rdram, own + rec::hold_scaling) != 0)
            store_u16(rdram, query + query_flags, static_cast<uint16_t>(load_u16(rdram, query + query_flags) | 0x100));
        const auto contact = static_cast<uint32_t>(call_guest(rdram, ctx, s6::blend_model_animation, objects, model,
                                                              load_u32(rdram, query), load_u32(rdram, query + 4),
                                                              load_u32(rdram, query + 8), uint32_t{10}));
        if ((contact & 0xFFFF) == 0) return;
    }
    // Contact and a finished turn must come in the same run; contact alone installs nothing, and
    // the motion is blended again next time.
    if (turning != 0) return;
    install(rdram, ctx, task, entry == entry_328_small ? next_state_328 : large ? travel_state : next_state);
}

// combatant_travel_strike_state(task, object array)
ZEPHR_FUNC void func_8037036C_813F8C(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t task = arg_u32(ctx, 0), objects = arg_u32(ctx, 1);
    const uint32_t own = record_of(rdram, task), model = model_of(rdram, task);
    store_u8(rdram, own + rec::bounds_notified, 0);
    GuestFrame frame(ctx, 0x28);
    call_guest(rdram, ctx, s20::store_combatant_side_byte, task, uint32_t{1});
    // Tested before the model is stepped below, so that frame 0 is still seen. The countdown holds
    // a valid value only once this branch has loaded it, and a return to frame 0 launches and
    // reloads again.
    if (load_u16(rdram, model + model_frame) == 0) {
        store_u8(rdram, own + rec::actor_flag, 0);
        if (load_u16(rdram, task + task_type) == type_285) call_guest(rdram, ctx, s11::start_actor_task_action, task, objects, uint32_t{1});
        const uint8_t action = load_u8(rdram, own + rec::action);
        play_sound(rdram, ctx, action == 5 ? 261 : action == 6 ? 262 : 263);
        call_guest(rdram, ctx, LOOKUP_FUNC(spawn_travel_effect), task, objects);
        store_s16(rdram, own + rec::percent_312, countdown_frames);
    }
    animate(rdram, ctx, objects, model);
    // The launching run already takes 60 down to 59, so 0 comes on the 60th run, the launch
    // counted as the first.
    const auto left = static_cast<int16_t>(load_s16(rdram, own + rec::percent_312) - 1);
    store_s16(rdram, own + rec::percent_312, left);
    if (left != 0) return;
    // Models of 22 parts or more get their type's values back under mask bits 19 and 20.
    if (load_u16(rdram, model + model_part_count) > 21) {
        const auto triple = static_cast<uint32_t>(frame.at(0x18));
        call_guest(rdram, ctx, s11::get_actor_type_part_values, triple, task);
        call_guest(rdram, ctx, s11::set_objects_vec5c_by_mask, objects, load_u32(rdram, triple), load_u32(rdram, triple + 4),
                   load_u32(rdram, triple + 8), uint32_t{0x180000});
    }
    install(rdram, ctx, task, strike_end_state);
}

// create_glow_controller_task(parent) -> the task or 0
ZEPHR_FUNC void func_803704DC_8140FC(uint8_t* rdram, zephr_context* ctx) {
    GuestFrame frame(ctx, 0x18);
    return_u32(ctx, static_cast<uint32_t>(call_guest(rdram, ctx, s6::create_task, arg_u32(ctx, 0), module_data(glow_controller_descriptor))));
}

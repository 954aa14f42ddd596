// The strike series at the end of an approach: a repeating strike motion on
// the model that launches an impact marker and plays a sound each time it
// passes its strike point, up to the record's strike limit, then the type's
// default motion and the end of the multi-impact action.
#include "combat_moves.h"

using namespace velquora::section156;

namespace {

namespace s156 = velquora::section_156;

constexpr uint32_t series_motion = 0x03200064, part_motion = 0x019100AF;
constexpr uint32_t wide_motion_a = 0x01910004, wide_motion_b = 0x019100A1;
constexpr uint32_t strike_limit = 0x374;  // s8: the loop flag is set only when it is not 0
constexpr uint16_t loop_flag = 0x0100, flag_side_29 = 0x0010;
constexpr uint32_t default_motion_parts = 0x180000;
constexpr uint32_t strike_sound = 934;

int32_t step_model(uint8_t* rdram, zephr_context* ctx, uint32_t objects, uint32_t model) {
    GuestFrame frame(ctx, 0x18);
    return step_motion(rdram, ctx, objects, model);
}

}  // namespace

// strike_series_wait_ready(task, object array)
ZEPHR_FUNC void func_8036FEA4_813AC4(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t task = arg_u32(ctx, 0), objects = arg_u32(ctx, 1);
    const uint32_t own = record_of(rdram, task);
    store_u8(rdram, own + rec::bounds_notified, 0);
    if (step_model(rdram, ctx, objects, model_of(rdram, task)) == 0) return;
    Motion m = combatant_motion(rdram, ctx, task, series_motion);
    m.speed = 3.0f;
    if (load_s8(rdram, own + strike_limit) != 0) m.flags |= loop_flag;
    GuestFrame frame(ctx, 0x18);
    apply_motion(rdram, ctx, objects, m);
    install(rdram, ctx, task, s156::strike_series_handler_address);
}

// strike_series_handler(task, object array)
ZEPHR_FUNC void func_8036FF7C_813B9C(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t task = arg_u32(ctx, 0), objects = arg_u32(ctx, 1);
    const uint32_t own = record_of(rdram, task), model = model_of(rdram, task);
    store_u8(rdram, own + rec::bounds_notified, 0);
    GuestFrame frame(ctx, 0x28);
    side_byte(rdram, ctx, task, 1);

    const uint32_t word = load_u32(rdram, model + model_motion);
    const float factor = word == series_motion ? 4.0f : word == part_motion ? 2.0f : 16.0f;
    // Only the row of the running motion is tested; a miss skips the strike,
    // and the model steps on below in every case.
    if (load_u16(rdram, model + model_frame) == scaled_frame(rdram, ctx, model, factor)) {
        const auto done = static_cast<uint8_t>(load_u8(rdram, own + rec::strike_count) + 1);
        store_u8(rdram, own + rec::strike_count, done);
        if (int32_t{done} > int32_t{load_s8(rdram, own + strike_limit)})
            model_flag_call(rdram, ctx, s6::clear_model_flags_0300, objects, model);
        const uint32_t now = load_u32(rdram, model + model_motion);
        if (now == wide_motion_a || now == wide_motion_b) {
            call_guest(rdram, ctx, s156::spawn_impact_marker_parts_6_32, task, objects);
        } else if (now == series_motion) {
            call_guest(rdram, ctx, s156::spawn_impact_marker_parts_12_9, task, objects);
        } else {
            const uint32_t part = (load_u16(rdram, model + model_flags) & flag_side_29) != 0 ? 29 : 28;
            call_guest(rdram, ctx, s156::spawn_impact_marker_at_part, task, objects, part);
        }
        play_sound(rdram, ctx, strike_sound);
    }

    if (step_motion(rdram, ctx, objects, model) == 0) return;
    if (load_u16(rdram, model + model_part_count) >= 22) {
        const auto request = static_cast<uint32_t>(frame.at(0x18));
        call_guest(rdram, ctx, s11::get_actor_type_part_values, request, task);
        call_guest(rdram, ctx, s11::set_objects_vec5c_by_mask, objects, load_u32(rdram, request), load_u32(rdram, request + 4),
                   load_u32(rdram, request + 8), default_motion_parts);
    }
    install(rdram, ctx, task, s156::end_multi_impact_action_address);
}

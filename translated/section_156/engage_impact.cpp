// The impact phase of an engage action on both tasks: both models play their
// sequences, the target takes the impacts at the frames of the actor's entry,
// and each task ends the action when its sequence has run out; an actor whose
// target countered plays its motion back and hands the combatant on.
#include <bit>

#include "combat_moves.h"
#include "engage.h"

using namespace velquora::section156;

namespace {

namespace s156 = velquora::section_156;
namespace s14 = velquora::section_14;

constexpr uint32_t impact_count = 0x8038CC62;
constexpr uint32_t mirrored_part_table = 0x8017BC58;
constexpr uint32_t end_motion_template = 0x80387AE4;
constexpr uint32_t end_strike_handler = 0x8036265C;
constexpr uint32_t play_impact_sound_and_rumble = 0x803697AC, step_impact_hold_counter = 0x8036B158;
constexpr uint16_t role_target = 0x10;  // role bit 12, bit 4 of byte +0x32

// A motion sequence descriptor: word +0 the motion id, word +8 the first step record;
// a step record: word +0 its motion id, word +8 the next step record.
uint32_t first_step(const uint8_t* rdram, uint32_t descriptor) { return load_u32(rdram, descriptor + 8); }
uint32_t next_step(const uint8_t* rdram, uint32_t step) { return load_u32(rdram, step + 8); }
bool plays_at(const uint8_t* rdram, uint32_t model, uint32_t id, uint16_t frame) {
    return load_u32(rdram, model + model_motion) == id && load_u16(rdram, model + model_frame) == frame;
}
uint8_t down_bits(const uint8_t* rdram, uint32_t record) { return byte_bits(rdram, record + rec::status_byte_0, 5, 2); }

void impact(uint8_t* rdram, zephr_context* ctx, uint32_t task, uint32_t objects, uint32_t entry) {
    const uint32_t own = record_of(rdram, task), model = model_of(rdram, task);
    store_u8(rdram, own + rec::impact_marker, 1);
    uint32_t part = load_u16(rdram, entry + engage_part) >> 11;
    if (mirrored(rdram, own)) part = load_u8(rdram, mirrored_part_table + part);
    {
        GuestFrame frame(ctx, 0x28);
        const auto out = static_cast<uint32_t>(frame.at(0x18));
        call_guest(rdram, ctx, velquora::section_11::get_part_world_position, out, objects, model, part);
        call_guest(rdram, ctx, LOOKUP_FUNC(s156::spawn_combatant_fixed_effect_address), task, load_u32(rdram, out),
                   load_u32(rdram, out + 4), load_u32(rdram, out + 8));
    }
    play_mapped_sound(rdram, ctx, opponent_of(rdram, task), (load_u8(rdram, entry + engage_flags) & 1) != 0 ? 956 : 955);
    rumble(rdram, ctx, task, 10, 6);
    const uint8_t n = load_u8(rdram, module_data(impact_count));
    if (n != 0) {
        const uint32_t action = n == 1 && down_bits(rdram, own) == 0 ? 2 : 5;
        call_guest(rdram, ctx, velquora::section_11::start_actor_task_action, task, objects, action);
    }
    call_guest(rdram, ctx, LOOKUP_FUNC(step_impact_hold_counter), task, objects);
}

}  // namespace

// engage_impact_handler(task, object array): one frame of the impact phase of either role.
ZEPHR_FUNC void func_8036B264_80EE84(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t task = arg_u32(ctx, 0), objects = arg_u32(ctx, 1);
    GuestFrame frame(ctx, 0x20);
    const uint32_t own = record_of(rdram, task), model = model_of(rdram, task);
    side_byte(rdram, ctx, task, 1);
    const bool target = (load_u8(rdram, own + rec::status_byte_2) & role_target) != 0;
    if (target && load_u16(rdram, model + model_sequence_state) == 0) {
        const uint32_t e = engage_entry(rdram, opponent_record_of(rdram, task));
        if (!missing(e)) {
            const uint32_t s1 = first_step(rdram, load_u32(rdram, e + engage_target_sequence)), s2 = next_step(rdram, s1);
            const uint32_t m1 = load_u32(rdram, s1), m2 = missing(s2) ? 0 : load_u32(rdram, s2);
            if (plays_at(rdram, model, m1, load_u16(rdram, e + engage_first_frame)) ||
                (!missing(s2) && plays_at(rdram, model, m2, load_u16(rdram, e + engage_second_frame)))) {
                impact(rdram, ctx, task, objects, e);
            } else if (!missing(s2) && plays_at(rdram, model, m2, load_u16(rdram, e + engage_sound_frame))) {
                call_guest(rdram, ctx, LOOKUP_FUNC(play_impact_sound_and_rumble), task, objects, 0u);
            }
        }
    }
    const int32_t r = call_guest(rdram, ctx, LOOKUP_FUNC(s14::step_combatant_animation_sequence_address), task, objects, 0u);
    if (r != 0) {
        side_byte(rdram, ctx, task, 0);
        set_action_stage(rdram, own, 0);
        store_u8(rdram, own + hold_byte, load_u8(rdram, own + hold_byte) & 0x0F);
        store_u8(rdram, own + rec::hold_scaling, 0);
        if (target) return install(rdram, ctx, task, s156::engage_target_end_handler_address);
        const uint32_t e = engage_entry(rdram, own);
        int32_t turn = missing(e) ? 0 : load_s16(rdram, e + engage_actor_turn);
        if (mirrored(rdram, own)) turn = -turn;
        set_root_yaw(rdram, task, static_cast<uint32_t>(root_yaw(rdram, task) + turn));
        return install(rdram, ctx, task, end_strike_handler);
    }
    if (target) return;
    const uint32_t e = engage_entry(rdram, own);
    if (missing(e)) return;
    const uint32_t d = load_u32(rdram, e + engage_actor_sequence), s1 = first_step(rdram, d);
    const bool state_5 = load_u8(rdram, own + rec::state_class) == 5;
    if (state_5 && plays_at(rdram, model, load_u32(rdram, s1), 1) && load_u16(rdram, model + model_sequence_state) == 0) {
        // The half turn at frame 1 is stored without masking.
        const uint32_t kind = first_kind_record(rdram, task);
        store_u16(rdram, kind + kind_yaw, static_cast<uint16_t>(load_u16(rdram, kind + kind_yaw) + 4096));
    }
    if (load_u8(rdram, own + rec::actor_flag) == 0) {
        const uint32_t m = state_5 ? load_u32(rdram, s1) : load_u32(rdram, d);
        if (load_u32(rdram, model + model_motion) == m && load_u16(rdram, model + model_frame) > 10) {
            model_flag_call(rdram, ctx, s6::set_model_flag_0002, objects, model);
            install(rdram, ctx, task, s156::engage_actor_end_handler_address);
        }
    }
}

// engage_actor_end_handler(task, object array): the countered actor's motion
// runs back to its start, then the combatant goes back to the fight layer.
ZEPHR_FUNC void func_8036B6D4_80F2F4(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t task = arg_u32(ctx, 0), objects = arg_u32(ctx, 1);
    GuestFrame frame(ctx, 0x20);
    const uint32_t own = record_of(rdram, task), model = model_of(rdram, task);
    if (step_motion(rdram, ctx, objects, model) == 0) return;
    if (load_u8(rdram, own + rec::state_class) == 5) {
        Motion b = load_motion(rdram, module_data(end_motion_template));
        const uint32_t e = engage_entry(rdram, own);
        if (!missing(e)) b.id = load_u32(rdram, load_u32(rdram, e + engage_actor_sequence));
        apply_motion(rdram, ctx, objects, b);
        step_motion(rdram, ctx, objects, model);
        set_root_yaw(rdram, task, root_yaw(rdram, task) + 4096u);
    }
    install(rdram, ctx, task, section20_handler(velquora::section_20::combatant_clear_status_and_step_address));
}

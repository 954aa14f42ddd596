// The feedback of a landed blow in paired and engage actions: the impact
// sound by the ground under the combatant and the blow's strength, impact
// effects at a body part, and the counter that makes both combatants'
// motions repeat while the actor's repeat count lasts.
#include "combat_moves.h"
#include "effect_particles.h"

using namespace velquora::section156;
using namespace velquora::section156::effects;

namespace {

namespace s14 = velquora::section_14;
namespace s156 = velquora::section_156;

constexpr uint32_t impact_sound_table = 0x80387274;  // 2 rows x 3 u16
constexpr uint32_t impact_count = 0x8038CC62;        // BSS u8
constexpr uint32_t beast_sound = 558, part_impact_sound = 955;

// The impact marker, an effect task at the part and the opponent's sound.
void impact_at(uint8_t* rdram, zephr_context* ctx, uint32_t sound, uint32_t strength, uint32_t duration) {
    const uint32_t task = arg_u32(ctx, 0), objects = arg_u32(ctx, 1), model = arg_u32(ctx, 2), record = arg_u32(ctx, 3);
    const auto part = static_cast<uint16_t>(arg_word(rdram, ctx, 4));
    store_u8(rdram, record + rec::impact_marker, 1);
    GuestFrame frame(ctx, 0x30);
    const auto out = static_cast<uint32_t>(frame.at(0x20));
    store_point(rdram, out, {0.0f, 0.0f, 0.0f});
    call_guest(rdram, ctx, s11::get_part_world_position, out, objects, model, uint32_t{part});
    const Point p = load_point(rdram, out);
    call_guest(rdram, ctx, s156::spawn_combatant_fixed_effect, task, p.x, p.y, p.z);
    call_guest(rdram, ctx, LOOKUP_FUNC(s20::play_opponent_sound_mapped_address), task, sound);
    rumble(rdram, ctx, task, strength, duration);
}

// One of the model flag services on the task's model and on the opponent's.
void on_both_models(uint8_t* rdram, zephr_context* ctx, uint32_t task, uint32_t objects, zephr_func_t* service) {
    const uint32_t opponent = opponent_of(rdram, task);
    model_flag_call(rdram, ctx, service, objects, model_of(rdram, task));
    with_objects_of(rdram, ctx, opponent, task,
                    [&](uint32_t array) { model_flag_call(rdram, ctx, service, array, model_of(rdram, opponent)); });
}

}  // namespace

// impact_at_part_with_sound(task, part array, model, record, part, sound)
ZEPHR_FUNC void func_80368284_80BEA4(uint8_t* rdram, zephr_context* ctx) {
    impact_at(rdram, ctx, arg_word(rdram, ctx, 5) & 0xFFFF, 20, 4);
}

// impact_at_part(task, part array, model, record, part)
ZEPHR_FUNC void func_803682FC_80BF1C(uint8_t* rdram, zephr_context* ctx) { impact_at(rdram, ctx, part_impact_sound, 15, 6); }

// play_impact_sound_and_rumble(task, -, strength)
ZEPHR_FUNC void func_803697AC_80D3CC(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t task = arg_u32(ctx, 0);
    const uint32_t column = (arg_u32(ctx, 2) & 0xFF) % 3;
    GuestFrame frame(ctx, 0x18);
    const uint32_t row = call_guest(rdram, ctx, LOOKUP_FUNC(s14::task_over_marked_surface_2_address), task) == 1 ? 1 : 0;
    play_sound(rdram, ctx, load_u16(rdram, module_data(impact_sound_table) + 2 * (3 * row + column)));
    const uint16_t type = object_type(rdram, task);
    if (type >= 244 && type <= 246) play_sound(rdram, ctx, beast_sound);
    rumble(rdram, ctx, task, column * 10 + 5, column * 2 + 1);
}

// step_impact_hold_counter(task, part array)
ZEPHR_FUNC void func_8036B158_80ED78(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t task = arg_u32(ctx, 0), objects = arg_u32(ctx, 1);
    const uint32_t count = module_data(impact_count);
    store_u8(rdram, count, static_cast<uint8_t>(load_u8(rdram, count) + 1));
    const uint32_t r = opponent_record_of(rdram, task);
    const auto repeats = static_cast<int8_t>(load_u8(rdram, r + rec::hold_scaling) - 1);
    store_u8(rdram, r + rec::hold_scaling, static_cast<uint8_t>(repeats));
    GuestFrame frame(ctx, 0x18);
    if (repeats < 0) {
        on_both_models(rdram, ctx, task, objects, s6::clear_model_flags_0300);
        store_u8(rdram, r + rec::hold_scaling, 0);
    } else {
        on_both_models(rdram, ctx, task, objects, s6::set_model_flag_0100);
    }
}

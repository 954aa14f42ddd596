// The visible side of a staged special action, run on the combatant state
// task: it waits until the game says the action runs, picks the action's
// colour, and spawns coloured effects at the combatant and at one of its
// body parts, with a sound, before handing over to the state task's end.
#include "effect_steps.h"
#include "velquora/section_014/combatant_records.h"

using namespace velquora::guest;
using namespace velquora::section14::effect_steps;

namespace {

using velquora::section14::field_data_address;
namespace work = fx::work;

constexpr uint32_t combatant_action_effects_start = 0x801CC078;
constexpr uint32_t combatant_action_effects_handler = 0x801CC260;
constexpr uint32_t combatant_action_spark_handler = 0x801CC6F0;
constexpr uint32_t combatant_action_glow_handler = 0x801CC830;
constexpr uint32_t combatant_state_task_end_handler = 0x801CC660;
constexpr uint32_t spawn_colored_effect_constant_colors = 0x801CE3F8;

constexpr uint32_t staged_action_running = 0x1035;  // game_state u8
constexpr uint32_t combatant_mode = 0xEF0;          // game_state u16
constexpr uint32_t state_action = velquora::section14::combatant::state::action;
constexpr uint32_t action_colour = velquora::section14::combatant::state::colour;
constexpr uint32_t base_lifetime = velquora::section14::combatant::state::base_lifetime;
namespace scale {
inline constexpr uint32_t side_y = 0x241E8, side_z = 0x241EC, front_z = 0x241F0, front_y = 0x241F4, x = 0x241F8;
inline constexpr uint32_t part = 0x241FC, raised_part = 0x24200, spark = 0x24204, glow = 0x24208, glow_part = 0x2420C;
}  // namespace scale
constexpr uint16_t sound_effects = 269, sound_spark = 268, sound_glow = 266;
constexpr uint32_t chest_part = 27;

uint32_t action_of(const uint8_t* rdram, uint32_t st) { return load_u8(rdram, st + state_action); }
bool in_range(uint32_t v, uint32_t lo, uint32_t hi) { return v >= lo && v <= hi; }
bool field_side_stance(uint8_t* rdram, zephr_context* ctx) {
    bool combat;
    {
        GuestFrame frame(ctx, 0x18);
        combat = call_guest(rdram, ctx, s11::get_game_state_byte_3a0) != 0;
    }
    return !combat && (state_u16(rdram, combatant_mode) & 0x100) != 0;
}
uint32_t scale_word(const uint8_t* rdram, uint32_t offset) { return load_u32(rdram, field_data_address(offset)); }
Rgba action_rgba(const uint8_t* rdram, uint32_t st, uint32_t alpha) {
    return {load_u8(rdram, st + action_colour), load_u8(rdram, st + action_colour + 1), load_u8(rdram, st + action_colour + 2),
            alpha};
}
// The combatant's position: its first object's kind record.
void combatant_position(const uint8_t* rdram, uint32_t st, uint32_t (&p)[3]) {
    const uint32_t record = task_record(rdram, parent_of(rdram, st));
    for (uint32_t k = 0; k < 3; ++k) p[k] = missing(record) ? 0 : load_u32(rdram, record + 4 + 4 * k);
}
// The world position of a part of the combatant: its objects collected, the
// part read in this frame's locals, the state task's own objects collected again.
void part_position(uint8_t* rdram, zephr_context* ctx, uint32_t st, uint32_t part, uint32_t (&p)[3]) {
    const uint32_t combatant = parent_of(rdram, st);
    GuestFrame frame(ctx, 0x28);
    const uint32_t result = static_cast<uint32_t>(frame.at(0x18));
    call_guest(rdram, ctx, s6::collect_task_objects, combatant);
    call_guest(rdram, ctx, s11::get_part_world_position, result, velquora::globals::task_object_array,
               missing(combatant) ? 0 : model_record(rdram, combatant), part);
    for (uint32_t k = 0; k < 3; ++k) p[k] = load_u32(rdram, result + 4 * k);
    call_guest(rdram, ctx, s6::collect_task_objects, st);
}
void play(uint8_t* rdram, zephr_context* ctx, uint16_t sound) {
    GuestFrame frame(ctx, 0x18);
    call_guest(rdram, ctx, s6::play_sound, sound);
}

}  // namespace

// combatant_state_dispatch_handler(state task): each frame the counters are
// cleared until the action runs; then its colour and its effect handler.
ZEPHR_FUNC void func_801CBEF8_57D988(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t st = arg_u32(ctx, 0);
    store_u16(rdram, st + work::finished, 0);
    store_u16(rdram, st + work::spawned, 0);
    if (load_u8(rdram, game_state + staged_action_running) != 1) return;
    const uint32_t a = action_of(rdram, st);
    uint8_t colour[3] = {255, 255, 255};
    if (a == 16 || a == 30) colour[1] = 64, colour[2] = 0;
    if (a == 17 || a == 31) colour[0] = 0, colour[1] = 128;
    if (a == 18 || a == 32) colour[2] = 0;
    for (uint32_t k = 0; k < 3; ++k) store_u8(rdram, st + action_colour + k, colour[k]);
    uint32_t next = combatant_action_effects_start;
    if (in_range(a, 5, 8)) {
        store_u16(rdram, st + work::finished, 2);
        next = combatant_action_effects_handler;
    } else if (in_range(a, 16, 18)) {
        next = combatant_action_spark_handler;
    } else if (in_range(a, 30, 32)) {
        store_u16(rdram, st + work::finished, 2);
        next = combatant_action_glow_handler;
    }
    set_task_handler(rdram, ctx, st, s14_address(next));
}

// combatant_action_effects_handler(state task): once its gate (+0x4C >= 2) is
// open, three effects in the action group's colours and sound 269.
ZEPHR_FUNC void func_801CC260_57DCF0(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t st = arg_u32(ctx, 0);
    if (load_u16(rdram, st + work::finished) < 2) return;
    store_u16(rdram, st + work::spawned, 0);
    const uint32_t a = action_of(rdram, st);
    const uint32_t g = load_u16(rdram, field_data_address(base_lifetime));
    Rgba group_a{80, 255, 255, 0}, group_b{0, 160, 255, 0};
    uint32_t life = g + 60;
    if (in_range(a, 5, 8)) {
        group_a = {255, 128, 0, 0}, group_b = {255, 0, 0, 0};
        life = g + 90;
    } else if (in_range(a, 9, 12)) {
        group_a = {255, 160, 0, 0}, group_b = {255, 224, 0, 0};
    }
    uint32_t count = 20;
    Rgba start{255, 255, 255, 255};
    const uint32_t step = in_range(a, 1, 12) ? (a - 1) % 4 : 3;
    if (step < 3) {
        count = step == 0 ? 5 : step == 1 ? 10 : 20;
        start = {group_a.r, group_a.g, group_a.b, 255};
    }
    const bool side = field_side_stance(rdram, ctx);
    const uint32_t sx = scale_word(rdram, scale::x);
    const uint32_t sy = scale_word(rdram, side ? scale::side_y : scale::front_y);
    const uint32_t sz = scale_word(rdram, side ? scale::side_z : scale::front_z);
    uint32_t p[3];
    combatant_position(rdram, st, p);
    {
        uint32_t w[28] = {st, 1, p[0], p[1], p[2], start.r, start.g, start.b, start.a, group_a.r, group_a.g, group_a.b, 0};
        w[21] = 1, w[22] = life, w[23] = sx, w[24] = sy, w[25] = sz, w[26] = 0, w[27] = 12;
        spawn_with_words(rdram, ctx, w);
    }
    play(rdram, ctx, sound_effects);
    part_position(rdram, ctx, st, chest_part, p);
    const Rgba white{255, 255, 255, 255}, fade{group_b.r, group_b.g, group_b.b, 0};
    spawn_uniform(rdram, ctx, st, 2, p, white, fade, count, life - 20, scale_word(rdram, scale::part), 9);
    p[1] = std::bit_cast<uint32_t>(std::bit_cast<float>(p[1]) + 2.0f);
    spawn_uniform(rdram, ctx, st, 3, p, white, fade, count, life - 10, scale_word(rdram, scale::raised_part), 8);
    set_task_handler(rdram, ctx, st, s14_address(combatant_state_task_end_handler));
}

// combatant_action_spark_handler(state task): one spark effect at a hand part
// with sound 268; the glow follows once it has finished (or at once without it).
ZEPHR_FUNC void func_801CC6F0_57E180(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t st = arg_u32(ctx, 0);
    uint32_t p[3];
    part_position(rdram, ctx, st, field_side_stance(rdram, ctx) ? 6 : 3, p);
    const Rgba colour = action_rgba(rdram, st, 255);
    uint32_t spark;
    {
        GuestFrame frame(ctx, 0x48);
        spark = static_cast<uint32_t>(call_guest(rdram, ctx, s14_function(spawn_colored_effect_constant_colors), st, 0, p[0],
                                                 p[1], p[2], 255, 255, 255, 255, colour.r, colour.g, colour.b, colour.a, 10,
                                                 30, scale_word(rdram, scale::spark), 8));
    }
    if (spark != 0) {
        play(rdram, ctx, sound_spark);
        store_u16(rdram, st + work::finished, 1);
    } else {
        store_u16(rdram, st + work::finished, 2);
    }
    set_task_handler(rdram, ctx, st, s14_address(combatant_action_glow_handler));
}

// combatant_action_glow_handler(state task): once the gate is open, a glow at
// the combatant and sparks at its chest in the action colour, sound 266.
ZEPHR_FUNC void func_801CC830_57E2C0(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t st = arg_u32(ctx, 0);
    if (load_u16(rdram, st + work::finished) < 2) return;
    store_u16(rdram, st + work::spawned, 0);
    const Rgba start = action_rgba(rdram, st, 255), end = action_rgba(rdram, st, 0);
    uint32_t p[3];
    combatant_position(rdram, st, p);
    spawn_uniform(rdram, ctx, st, 7, p, start, end, 1, 60, scale_word(rdram, scale::glow), 12);
    part_position(rdram, ctx, st, chest_part, p);
    spawn_uniform(rdram, ctx, st, 2, p, start, end, 30, 60, scale_word(rdram, scale::glow_part), 9);
    play(rdram, ctx, sound_glow);
    set_task_handler(rdram, ctx, st, s14_address(combatant_state_task_end_handler));
}

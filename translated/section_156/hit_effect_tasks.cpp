// The effect tasks that mark a registered hit: the hit effect by level k
// (two waves of particles), the part-32 effect and the fixed-colour effect,
// with the two end states every effect task of this code shares: wait until
// every particle the task fired has finished, then destroy it.
#include <algorithm>

#include "effect_particles.h"

using namespace velquora::section156;
using namespace velquora::section156::effects;

namespace {

namespace s156 = velquora::section_156;

constexpr uint32_t hit_effect_descriptor = 0x80387BB0, part32_descriptor = 0x80387BD8, fixed_descriptor = 0x80387BEC;
constexpr uint32_t fixed_second_wave = 0x80371D04;

// Work area of the hit and fixed-colour effects.
constexpr uint32_t hit_level = 0x78, first_delay = 0x79, second_delay = 0x7A, unused_7b = 0x7B;
constexpr uint32_t hit_point_copy = 0x7C, other_scale = 0x88;
// Shares offset 0x78 with hit_level without a clash, because the part-32 effect is a separate task
// with its own layout.
constexpr uint32_t part32_byte = 0x78;
// An offset into the combatant's model, not into the effect task.
constexpr uint32_t model_effect_byte = 0x9C;
// Level 5 is accepted by the spawner, but the colour tables of the second wave stop at level 4, so
// that wave handles 5 apart.
constexpr uint8_t max_level = 5, first_wave_frame = 5, second_wave_after = 5;

bool record_down(const uint8_t* rdram, uint32_t record) { return is_down(rdram, record); }
// Gives the value before the increment, and the callers differ in how they use it. The first waves
// add 1 and fire on the fifth counted call; the second wave compares the old value with 5 and so
// fires on its sixth.
uint8_t bump_u8(uint8_t* rdram, uint32_t at) {
    const uint8_t old = load_u8(rdram, at);
    store_u8(rdram, at, static_cast<uint8_t>(old + 1));
    return old;
}
// Opens its own guest frame, so a state can end with this call without having set one up.
void go_wait(uint8_t* rdram, zephr_context* ctx, uint32_t task) {
    GuestFrame frame(ctx, 0x18);
    install(rdram, ctx, task, wait_for_child_effects);
}

constexpr Rgba white{0xFF, 0xFF, 0xFF, 0xFF}, yellow{0xFF, 0xFF, 0x00, 0xFF};

}  // namespace

// spawn_combatant_effect(task, x, y, z, level k on the stack)
ZEPHR_FUNC void func_803709D0_8145F0(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t task = arg_u32(ctx, 0);
    const Point at{arg_word_f32(rdram, ctx, 1), arg_word_f32(rdram, ctx, 2), arg_word_f32(rdram, ctx, 3)};
    const auto k = static_cast<uint8_t>(arg_word(rdram, ctx, 4));
    const uint32_t own = record_of(rdram, task), other = other_record(own);
    // The level was already cut to a byte, so 256 arrives as 0 and passes, while 6 to 255 leave
    // before a task is created.
    if (k > max_level) return;
    const uint32_t effect = create_effect_task(rdram, ctx, task, hit_effect_descriptor);
    if (missing(effect)) return;
    // Keeping the record lets the first wave read the live hit level without looking the combatant
    // up again.
    store_u32(rdram, effect + effect_record, own);
    store_point(rdram, effect + effect_position, at);
    store_u8(rdram, effect + hit_level, k);
    store_u8(rdram, effect + first_delay, 0);
    store_u8(rdram, effect + second_delay, 0);
    store_u8(rdram, effect + unused_7b, 0);
    store_point(rdram, effect + hit_point_copy, load_point(rdram, g::game_state + strike_vector));
    // The opponent's scale is fixed at spawn time; the first wave tests this copy, so a later
    // change to the record has no influence.
    store_f32(rdram, effect + other_scale, load_f32(rdram, other + rec::effect_scale));
}

// combatant_effect_first_wave(effect)
ZEPHR_FUNC void func_80370AB4_8146D4(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t effect = arg_u32(ctx, 0);
    const uint32_t own = load_u32(rdram, effect + effect_record);
    const uint8_t k = load_u8(rdram, effect + hit_level);
    // Both counts are cleared on each waiting run too, but always before the first particle is
    // fired, so the wait state starts from a clean pair.
    store_u16(rdram, effect + effects_ended, 0);
    store_u16(rdram, effect + effects_spawned, 0);
    // A nonzero hit level skips the delay at once. Otherwise counts 1 to 4 return and the fifth
    // call fires anyway, so the wave does not depend on the level ever being set.
    if (load_u8(rdram, own + rec::hit_level) == 0) {
        const auto count = static_cast<uint8_t>(bump_u8(rdram, effect + first_delay) + 1);
        if (count < first_wave_frame) return;
    }
    // Five bytes that fill the gaps in the two colours of effect 13 below, in the order c[2], c[3]
    // and then c[4], c[0], c[1]. Level 0 gives {00, CF, FF, FF} for both, level 1 gives white and
    // then red {FF, 00, 00, FF}, and the higher levels stay white in both.
    uint8_t c[5] = {0xFF, 0xFF, 0xFF, 0xFF, 0xFF};
    if (k == 0) {
        const uint8_t level0[5] = {0xCF, 0xFF, 0x00, 0xCF, 0x00};
        std::copy(level0, level0 + 5, c);
    } else if (k == 1) {
        const uint8_t level1[5] = {0x00, 0x00, 0xFF, 0xFF, 0xFF};
        std::copy(level1, level1 + 5, c);
    }
    // Only used from level 2 up, where it runs 8, 12, 16, 20; the fixed-colour effect passes 20,
    // the level 5 value, in the same place.
    const auto spread = static_cast<uint8_t>(4 * k);
    const Point at = load_point(rdram, effect + effect_position);
    if (record_down(rdram, own)) fire_uniform(rdram, ctx, effect, at, {0, white, yellow, 10, 10, 0x8038B394, 0});
    // Levels 4 and 5 get this one regardless, levels 1 to 3 only when the saved opponent scale is
    // exactly 1.0, and level 0 not at all.
    if (k >= 4 || (k >= 1 && static_cast<double>(load_f32(rdram, effect + other_scale)) == 1.0))
        fire_uniform(rdram, ctx, effect, at, {15, yellow, {0xFF, 0x00, 0x00, 0xFF}, 20, 20, 0x8038B398, 1});
    fire_uniform(rdram, ctx, effect, at, {13, {c[2], c[3], 0xFF, 0xFF}, {c[4], c[0], c[1], 0xFF}, 1, 24, 0x8038B39C, 1});
    // The level tests add up rather than choose: level 2 fires effects 13 and 17, level 3 fires
    // 13, 17 and 16.
    if (k >= 2) fire_uniform(rdram, ctx, effect, at, {17, {0xFF, 0xE0, 0x00, 0xFF}, {0xFF, 0xE0, 0x00, 0x00}, spread, 30, 0x8038B3A0, 1});
    if (k >= 3) fire_uniform(rdram, ctx, effect, at, {16, {0xFF, 0x50, 0x50, 0x80}, {0xFF, 0x50, 0x50, 0x00}, 1, 30, 0x8038B3A4, 1});
    GuestFrame frame(ctx, 0x18);
    // Changing state right after firing keeps the wave from being fired again on the next run.
    install(rdram, ctx, effect, s156::combatant_effect_second_wave_address);
}

// combatant_effect_second_wave(effect)
ZEPHR_FUNC void func_80370E90_814AB0(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t effect = arg_u32(ctx, 0);
    const uint8_t k = load_u8(rdram, effect + hit_level);
    // The old count is compared, so values 0 to 4 return and the sixth run goes on.
    if (bump_u8(rdram, effect + second_delay) < second_wave_after) return;
    // This exit must stay ahead of the table lookups: level 5 would read past the five entries. No
    // second wave is fired, and the ended count is set to stop_bit for the wait state to compare.
    if (k > 4) {
        store_u16(rdram, effect + effects_ended, stop_bit);
        return go_wait(rdram, ctx, effect);
    }
    // One column per level, read as red, first green, blue and alpha; the second colour has green
    // 0. Level 0 gives {0, 207, 255, 128} and {0, 0, 255, 128}, level 1 gives {255, 111, 0, 128}
    // and {255, 0, 0, 128}.
    constexpr uint8_t a[5] = {0, 255, 255, 255, 255}, b[5] = {207, 111, 170, 170, 170};
    constexpr uint8_t c[5] = {255, 0, 0, 0, 0}, d[5] = {128, 128, 192, 192, 192};
    constexpr Rgba none{0, 0, 0, 0};
    const Point at = load_point(rdram, effect + effect_position);
    fire_direct(rdram, ctx, effect, at, {14, {{a[k], b[k], c[k], d[k]}, {a[k], 0x00, c[k], d[k]}, none, none}, 4, 24, 0x8038B3BC, 1.5f, 1});
    // Again cumulative: level 2 adds this effect, levels 3 and 4 add the next one as well, with
    // the float argument growing from 1.5 to 3.0 and 5.0.
    if (k >= 2)
        fire_direct(rdram, ctx, effect, at, {14, {{0xFF, 0x5F, 0x00, 0x80}, {0xFF, 0x00, 0x00, 0x80}, none, none}, 6, 24, 0x8038B3C0, 3.0f, 1});
    if (k >= 3)
        fire_direct(rdram, ctx, effect, at, {14, {{0xE0, 0x00, 0x00, 0x80}, {0xFF, 0x00, 0x00, 0x80}, none, none}, 8, 24, 0x8038B3C4, 5.0f, 1});
    go_wait(rdram, ctx, effect);
}

// wait_for_child_effects(effect): on once every particle it fired has finished
ZEPHR_FUNC void func_8037118C_814DAC(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t effect = arg_u32(ctx, 0);
    // Equal counts pass, so a task whose two counts are both 0 moves on at its first run. Unlike
    // hit_effect_wait_end, no stop_bit is required here.
    if (load_u16(rdram, effect + effects_ended) < load_u16(rdram, effect + effects_spawned)) return;
    GuestFrame frame(ctx, 0x18);
    install(rdram, ctx, effect, destroy_effect_task);
}

// destroy_effect_task(effect)
ZEPHR_FUNC void func_803711C8_814DE8(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t effect = arg_u32(ctx, 0);
    GuestFrame frame(ctx, 0x18);
    call_guest(rdram, ctx, s6::destroy_task, effect);
}

// spawn_part32_effect(task, object array, byte)
ZEPHR_FUNC void func_80371930_815550(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t task = arg_u32(ctx, 0), objects = arg_u32(ctx, 1);
    const auto b = static_cast<uint8_t>(arg_u32(ctx, 2));
    // The position of part 32 is sampled once and stored, so the effect stays where the part was
    // at the spawn.
    const Point p = part_position(rdram, ctx, objects, task, 32);
    const uint32_t effect = create_effect_task(rdram, ctx, task, part32_descriptor);
    if (missing(effect)) return;
    store_point(rdram, effect + effect_position, p);
    store_u8(rdram, effect + part32_byte, b);
}

// part32_effect_state(effect)
ZEPHR_FUNC void func_80371994_8155B4(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t effect = arg_u32(ctx, 0);
    // There is no delay or level test: the first run fires the one effect and hands over to the
    // shared wait.
    fire_uniform(rdram, ctx, effect, load_point(rdram, effect + effect_position),
                 {51, yellow, {0x1E, 0x90, 0x00, 0x80}, 1, 20, 0x8038B410, 2});
    go_wait(rdram, ctx, effect);
}

// spawn_combatant_fixed_effect(task, x, y, z)
ZEPHR_FUNC void func_80371A40_815660(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t task = arg_u32(ctx, 0);
    const Point at{arg_word_f32(rdram, ctx, 1), arg_word_f32(rdram, ctx, 2), arg_word_f32(rdram, ctx, 3)};
    const uint32_t own = record_of(rdram, task), model = model_of(rdram, task);
    if (!missing(model)) {
        // Only 1 and 2 turn into 3; other values are kept. This happens before the task is
        // created, so the change remains even if the creation fails.
        const uint8_t byte = load_u8(rdram, model + model_effect_byte);
        if (byte == 1 || byte == 2) store_u8(rdram, model + model_effect_byte, 3);
    }
    const uint32_t effect = create_effect_task(rdram, ctx, task, fixed_descriptor);
    if (missing(effect)) return;
    store_u32(rdram, effect + effect_record, own);
    store_point(rdram, effect + effect_position, at);
    store_u8(rdram, effect + first_delay, 0);
    store_u8(rdram, effect + second_delay, 0);
    // The work area follows the hit effect's layout, but this spawner has no level or strike data
    // to pass, so the point and scale are zeroed.
    store_point(rdram, effect + hit_point_copy, {0.0f, 0.0f, 0.0f});
    store_f32(rdram, effect + other_scale, 0.0f);
}

// fixed_effect_first_wave(effect)
ZEPHR_FUNC void func_80371AF8_815718(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t effect = arg_u32(ctx, 0);
    const uint32_t own = load_u32(rdram, effect + effect_record);
    // Same gate as combatant_effect_first_wave: a hit level already set fires at once, otherwise
    // the fifth call does.
    if (load_u8(rdram, own + rec::hit_level) == 0) {
        const auto count = static_cast<uint8_t>(bump_u8(rdram, effect + first_delay) + 1);
        if (count < first_wave_frame) return;
    }
    store_u16(rdram, effect + effects_ended, 0);
    const Point at = load_point(rdram, effect + effect_position);
    if (record_down(rdram, own)) fire_uniform(rdram, ctx, effect, at, {0, white, yellow, 10, 10, 0x8038B414, 0});
    fire_uniform(rdram, ctx, effect, at, {13, {0xFF, 0x00, 0x00, 0xFF}, {0xFF, 0xE0, 0x00, 0xFF}, 1, 24, 0x8038B418, 1});
    fire_uniform(rdram, ctx, effect, at, {17, {0xFF, 0xE0, 0x00, 0xFF}, {0xFF, 0xE0, 0x00, 0x00}, 20, 30, 0x8038B41C, 1});
    // Has to follow the gate above, which reads this field. After it, other states that read the
    // record, such as hit_effect_task_begin, see no hit until the level is set again.
    store_u8(rdram, own + rec::hit_level, 0);
    GuestFrame frame(ctx, 0x18);
    install(rdram, ctx, effect, fixed_second_wave);
}

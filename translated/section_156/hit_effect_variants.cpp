// The five variants of the hit effect: frame counters in the task's +0x3E,
// coloured effects at the struck combatant by counter value, a restart when
// the strike lands again (the current hit effect's byte +0x31 at 1), and the
// hand-over to the end state.
#include "fight_sides.h"

using namespace velquora::section156;

namespace {

namespace s156 = velquora::section_156;

constexpr uint32_t hit_continues = 0x31, variant_counter = 0x3C, frame_counter = 0x3E;
constexpr uint32_t hit_point = 0x6C;  // f32 x 3: the kind-3 position

// One emitted effect. Colours are the four quads as the effect gets them;
// `direct` ones go through spawn_colored_effect, the others through
// spawn_colored_effect_full (their second and fourth quads are the first and
// third with their end alphas). `scale` is the offset of the f32 after
// hit_effect_scales.
struct EffectRow {
    uint8_t kind;
    Rgba colours[4];
    uint8_t count;
    uint16_t duration;
    uint32_t scale;
    uint8_t byte96;
    float raise_y = 0.0f;
};

constexpr Rgba white_192{255, 255, 255, 192}, white_0{255, 255, 255, 0}, white{255, 255, 255, 255};
constexpr Rgba steel{128, 160, 192, 255}, steel_0{128, 160, 192, 0};
constexpr Rgba yellow{255, 255, 0, 255}, yellow_0{255, 255, 0, 0}, red{255, 0, 0, 255}, red_0{255, 0, 0, 0};

constexpr EffectRow kind1_sparks{33, {{255, 255, 64, 192}, {255, 255, 64, 0}, {255, 32, 0, 255}, {255, 32, 0, 0}}, 32, 50, 0x00, 2};
constexpr EffectRow kind1_flare{34, {{255, 255, 64, 192}, {255, 255, 64, 0}, {255, 32, 0, 255}, {255, 32, 0, 0}}, 10, 50, 0x04, 1};
constexpr EffectRow kind2_sparks{35, {{255, 255, 255, 128}, white_0, steel, steel_0}, 10, 50, 0x08, 1};
constexpr EffectRow kind2_flash{45, {{255, 255, 255, 128}, white_0, steel, steel_0}, 1, 30, 0x0C, 4};
constexpr EffectRow kind2_ring{36, {white, white_0, steel, steel_0}, 1, 40, 0x10, 4};
constexpr EffectRow kind2_dust{12, {white, white_0, steel, steel_0}, 8, 28, 0x14, 1};
constexpr EffectRow kind2_wave{38, {white, white_0, steel, steel_0}, 10, 30, 0x18, 4};
constexpr EffectRow kind0_sparks{35, {{160, 64, 255, 255}, {160, 64, 255, 128}, steel, {128, 160, 192, 32}}, 24, 50, 0x1C, 1};
constexpr EffectRow kind3_ring{42, {white, white_0, {77, 115, 165, 255}, {77, 115, 165, 0}}, 3, 50, 0x3C, 5};
constexpr EffectRow kind4_sparks{43, {yellow, yellow_0, red, red_0}, 12, 25, 0x44, 1};
constexpr EffectRow kind4_flare{44, {yellow, yellow_0, red, red_0}, 1, 30, 0x48, 1, 10.0f};
constexpr EffectRow kind4_ring{45, {{255, 255, 0, 128}, yellow_0, red, red_0}, 1, 40, 0x4C, 4};
// The kind-3 effects spawned with every field given.
constexpr Rgba kind3_column[4] = {white_192, white_0, {77, 115, 165, 255}, {77, 115, 165, 0}};
constexpr Rgba kind3_star[4] = {white, yellow_0, white, yellow_0};
constexpr uint32_t kind3_column_height = 0x38, kind3_star_scale = 0x40;

float table_scale(const uint8_t* rdram, uint32_t offset) { return load_f32(rdram, module_data(g::hit_effect_scales) + offset); }

struct Point {
    float x, y, z;
};
// The struck combatant's position: the hit effect's parent's root object.
Point struck_position(const uint8_t* rdram, uint32_t hit) {
    const uint32_t kind = first_kind_record(rdram, load_u32(rdram, hit + task_parent));
    if (missing(kind)) return {0.0f, 0.0f, 0.0f};
    return {load_f32(rdram, kind + kind_x), load_f32(rdram, kind + kind_y), load_f32(rdram, kind + kind_z)};
}

void emit_at(uint8_t* rdram, zephr_context* ctx, uint32_t hit, const EffectRow& row, Point p) {
    const Rgba a = row.colours[0], b = row.colours[2];
    spawn_faded_effect(rdram, ctx, hit, row.kind, p.x, p.y + row.raise_y, p.z, a, row.colours[1].a, b, row.colours[3].a,
                       row.count, row.duration, table_scale(rdram, row.scale), row.byte96);
}
void emit(uint8_t* rdram, zephr_context* ctx, uint32_t hit, const EffectRow& row) {
    emit_at(rdram, ctx, hit, row, struck_position(rdram, hit));
}

uint16_t counter(const uint8_t* rdram, uint32_t hit) { return load_u16(rdram, hit + frame_counter); }
void set_counter(uint8_t* rdram, uint32_t hit, uint16_t value) { store_u16(rdram, hit + frame_counter, value); }
// Adds 1 to the counter and gives the value before.
uint16_t count_frame(uint8_t* rdram, uint32_t hit) {
    const uint16_t old = counter(rdram, hit);
    set_counter(rdram, hit, static_cast<uint16_t>(old + 1));
    return old;
}

// The variants rumble the controller of the task they run on, the hit effect
// task itself, as their frame rules name it; the fight layer's rumble finds
// a controller through the task it is given.

// The strike-continues check: when the strike landed again, its sound plays
// and the mark becomes 2.
bool strike_continues(uint8_t* rdram, zephr_context* ctx, uint32_t sound) {
    const uint32_t current = current_hit_effect_task(rdram);
    if (task_u8(rdram, current, hit_continues) != 1) return false;
    play_sound(rdram, ctx, sound);
    store_u8(rdram, current + hit_continues, 2);
    return true;
}

// Variants 0 and 1: one emission at counter 0, a landing restarts the count at 1.
void single_burst(uint8_t* rdram, zephr_context* ctx, uint32_t sound, uint32_t rumble_duration,
                  std::initializer_list<const EffectRow*> rows) {
    const uint32_t hit = arg_u32(ctx, 0);
    GuestFrame frame(ctx, 0x18);
    if (strike_continues(rdram, ctx, sound)) {
        set_counter(rdram, hit, 1);
        rumble(rdram, ctx, hit, 50, rumble_duration);
    }
    if (counter(rdram, hit) == 0)
        for (const EffectRow* row : rows) emit(rdram, ctx, hit, *row);
    if (count_frame(rdram, hit) > 50) install(rdram, ctx, hit, s156::hit_effect_wait_end_address);
}

// Counts the frame; once the count before it passes `limit`, emits the rows,
// starts the counter again and moves on to `next`.
void move_on_past(uint8_t* rdram, zephr_context* ctx, uint32_t hit, uint16_t limit,
                  std::initializer_list<const EffectRow*> rows, uint32_t next) {
    if (count_frame(rdram, hit) <= limit) return;
    for (const EffectRow* row : rows) emit(rdram, ctx, hit, *row);
    set_counter(rdram, hit, 0);
    install(rdram, ctx, hit, next);
}

}  // namespace

// hit_effect_kind1(hit effect, object array)
ZEPHR_FUNC void func_8035B270_7FEE90(uint8_t* rdram, zephr_context* ctx) {
    single_burst(rdram, ctx, 261, 2, {&kind1_sparks, &kind1_flare});
}

// hit_effect_kind2_burst(hit effect, object array)
ZEPHR_FUNC void func_8035B438_7FF058(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t hit = arg_u32(ctx, 0);
    GuestFrame frame(ctx, 0x18);
    if (counter(rdram, hit) == 1) emit(rdram, ctx, hit, kind2_sparks);
    move_on_past(rdram, ctx, hit, 4, {&kind2_flash, &kind2_ring}, s156::hit_effect_kind2_repeat_address);
}

// hit_effect_kind2_repeat(hit effect, object array)
ZEPHR_FUNC void func_8035B650_7FF270(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t hit = arg_u32(ctx, 0);
    GuestFrame frame(ctx, 0x18);
    if (strike_continues(rdram, ctx, 262)) {
        set_counter(rdram, hit, 0);
        rumble(rdram, ctx, hit, 5, 7);
        return install(rdram, ctx, hit, s156::hit_effect_kind2_burst_address);
    }
    move_on_past(rdram, ctx, hit, 20, {&kind2_dust, &kind2_wave}, s156::hit_effect_kind2_linger_address);
}

// hit_effect_kind2_linger(hit effect, object array)
ZEPHR_FUNC void func_8035B820_7FF440(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t hit = arg_u32(ctx, 0);
    GuestFrame frame(ctx, 0x18);
    move_on_past(rdram, ctx, hit, 30, {}, s156::hit_effect_wait_end_address);
}

// hit_effect_kind0(hit effect, object array): kinds 0 and 5-255.
ZEPHR_FUNC void func_8035B864_7FF484(uint8_t* rdram, zephr_context* ctx) {
    single_burst(rdram, ctx, 263, 0, {&kind0_sparks});
}

// hit_effect_kind3(hit effect, object array): at the struck combatant's turned bounds centre.
ZEPHR_FUNC void func_8035B9AC_7FF5CC(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t hit = arg_u32(ctx, 0);
    const uint32_t struck = load_u32(rdram, hit + task_parent);
    const Footprint f = bounds_footprint(rdram, ctx, struck, model_bounds_a);
    const double product = load_f64(rdram, module_data(g::hit_effect_kind3_factor)) * static_cast<double>(f.larger_half_extent());
    float s = static_cast<float>(product);
    if (load_f64(rdram, module_data(g::hit_effect_kind3_minimum)) > product)
        s = load_f32(rdram, module_data(g::hit_effect_kind3_floor_scale));
    const Point p = struck_position(rdram, hit);
    const Point q{p.x + f.cx, p.y, p.z + f.cz};
    store_f32(rdram, hit + hit_point, q.x);
    store_f32(rdram, hit + hit_point + 4, q.y);
    store_f32(rdram, hit + hit_point + 8, q.z);
    spawn_effect_direct(rdram, ctx, hit, 40, q.x, q.y, q.z, kind3_column, 6, 60, s,
                        table_scale(rdram, kind3_column_height), s, 0.0f, 4);
    emit_at(rdram, ctx, hit, kind3_ring, q);
    const float star = table_scale(rdram, kind3_star_scale);
    spawn_effect_direct(rdram, ctx, hit, 41, q.x, q.y, q.z, kind3_star, 2, 40, star, star, star, 0.0f, 5);
    GuestFrame frame(ctx, 0x18);
    rumble(rdram, ctx, hit, 60, 4);
    set_counter(rdram, hit, 0);
    install(rdram, ctx, hit, s156::hit_effect_kind3_repeat_address);
}

// hit_effect_kind3_repeat(hit effect, object array)
ZEPHR_FUNC void func_8035BCCC_7FF8EC(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t hit = arg_u32(ctx, 0);
    GuestFrame frame(ctx, 0x18);
    if (strike_continues(rdram, ctx, 264)) {
        set_counter(rdram, hit, 0);
        return install(rdram, ctx, hit, s156::hit_effect_kind3_address);
    }
    if (count_frame(rdram, hit) <= 40) return;
    store_u16(rdram, hit + effects_ended, static_cast<uint16_t>(load_u16(rdram, hit + effects_ended) + 1));
    install(rdram, ctx, hit, s156::hit_effect_wait_end_address);
}

// hit_effect_kind4(hit effect, object array)
ZEPHR_FUNC void func_8035BD6C_7FF98C(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t hit = arg_u32(ctx, 0);
    GuestFrame frame(ctx, 0x18);
    if (counter(rdram, hit) == 0) {
        emit(rdram, ctx, hit, kind4_sparks);
        rumble(rdram, ctx, hit, 25, 7);
        store_u16(rdram, hit + variant_counter, static_cast<uint16_t>(load_u16(rdram, hit + variant_counter) + 1));
    }
    if (counter(rdram, hit) == 15) {
        emit(rdram, ctx, hit, kind4_flare);
        emit(rdram, ctx, hit, kind4_ring);
    }
    move_on_past(rdram, ctx, hit, 20, {}, s156::hit_effect_kind4_repeat_address);
}

// hit_effect_kind4_repeat(hit effect, object array)
ZEPHR_FUNC void func_8035BF98_7FFBB8(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t hit = arg_u32(ctx, 0);
    GuestFrame frame(ctx, 0x18);
    // The draws are discarded, but they advance the game's one random sequence.
    call_guest(rdram, ctx, velquora::section_11::rng_next, 2u);
    call_guest(rdram, ctx, velquora::section_11::rng_next, 20u);
    if (strike_continues(rdram, ctx, 265)) {
        set_counter(rdram, hit, 0);
        return install(rdram, ctx, hit, s156::hit_effect_kind4_address);
    }
    if (count_frame(rdram, hit) > 30) install(rdram, ctx, hit, s156::hit_effect_wait_end_address);
}

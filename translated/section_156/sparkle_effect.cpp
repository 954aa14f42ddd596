// The sparkle effect: started once for an owner task, its effect task
// showers sparkles first from random parts of the owner's model, then around
// the owner's first object, and the state half-word game_state+0xB9A tells
// the caller when it has finished. The sparkles are tasks of the shared task
// table of segment 2. And a generic per-frame alpha step of the same code.
#include <algorithm>
#include <bit>
#include <cstdint>

#include "combat_moves.h"

using namespace velquora::section156;

namespace {

namespace s156 = velquora::section_156;

constexpr uint32_t effect_descriptor = 0x803897CC;
constexpr uint32_t owner_word = 0x8038CFB0, shower_object_word = 0x8038CFB4;  // module words
constexpr uint32_t part_sparkle_size = 0x8038BDEC;  // f32
constexpr uint32_t part_sparkle_factor = 0x8038BDF0, shower_factor = 0x8038BDF8, shower_spread = 0x8038BE00;  // f64
constexpr uint32_t alpha_step_hook = 0x803897C0;
constexpr uint32_t effect_state = 0xB9A;  // u16 of game_state: 0 idle, 1 running, 2 finished
constexpr uint32_t part_count = 0x94, frame_counter = 0x90;  // u8, s16 of the effect task
constexpr uint32_t shower_end_state = 0x80380AF4;
constexpr int part_sparkles = 5, shower_sparkles = 128;
constexpr int16_t shower_last_frame = 25;

uint32_t float_bits(float f) { return std::bit_cast<uint32_t>(f); }
double module_f64(const uint8_t* rdram, uint32_t at) { return load_f64(rdram, module_data(at)); }
uint32_t rng(uint8_t* rdram, zephr_context* ctx, uint32_t n) {
    GuestFrame frame(ctx, 0x18);
    return static_cast<uint32_t>(call_guest(rdram, ctx, s11::rng_next, n));
}

// spawn_task_from_table_75c40: x and y in f12 and f14, z in a2 as float bits,
// and the fourteen parameter words on the stack from +0x10 (velocity y and z,
// fall, the colours, alpha, step, scale, record index, loop). The spawner
// reads a3 as the velocity x, which the sparkles do not set: it goes as 0.0.
// a0 carries the sparkle's index as the game leaves it; the spawner ignores it.
void spawn_sparkle(uint8_t* rdram, zephr_context* ctx, uint32_t index, float x, float y, float z, const uint32_t (&s)[14]) {
    GuestFrame frame(ctx, 0x48);
    ctx->r4 = guest_word(index);
    set_f32(ctx, 12, x);
    set_f32(ctx, 14, y);
    ctx->r6 = guest_word(float_bits(z));
    ctx->r7 = guest_word(float_bits(0.0f));
    for (uint32_t i = 0; i < 14; ++i) frame.set_stack_argument(rdram, first_stack_argument + 4 * i, s[i]);
    LOOKUP_FUNC(s11::spawn_task_from_table_75c40_address)(rdram, ctx);
}

}  // namespace

// start_sparkle_effect(owner task) -> 1 once the effect has finished, else 0
ZEPHR_FUNC void func_8037FFF0_823C10(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t owner = arg_u32(ctx, 0);
    const uint16_t state = load_u16(rdram, g::game_state + effect_state);
    if (state != 0) return return_u32(ctx, state == 2 ? 1 : 0);
    {
        GuestFrame frame(ctx, 0x18);
        call_guest(rdram, ctx, s6::create_task, owner, module_data(effect_descriptor));
    }
    // Whether or not the effect task could be created, the owner is kept and
    // the effect counts as running (without a task, nothing finishes it).
    store_u32(rdram, module_data(owner_word), owner);
    store_u16(rdram, g::game_state + effect_state, 1);
    return_u32(ctx, 0);
}

// emit_sparkles_from_parts(effect task): five sparkles at random parts of the owner
ZEPHR_FUNC void func_803807D8_8243F8(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t effect = arg_u32(ctx, 0);
    const uint32_t owner = load_u32(rdram, module_data(owner_word));
    for (int i = 0; i < part_sparkles; ++i) {
        const uint32_t p = rng(rdram, ctx, load_u8(rdram, effect + part_count));
        float at[3] = {};
        {
            GuestFrame frame(ctx, 0x28);
            const auto out = static_cast<uint32_t>(frame.at(0x18));
            call_guest(rdram, ctx, s11::get_task_part_position, out, owner, p & 0xFFFF);
            for (uint32_t k = 0; k < 3; ++k) at[k] = load_f32(rdram, out + 4 * k);
        }
        const uint32_t e = rng(rdram, ctx, 10);
        const auto s11_word = static_cast<float>(static_cast<double>(e) * module_f64(rdram, part_sparkle_factor));
        const uint32_t s[14] = {load_u32(rdram, module_data(part_sparkle_size)), float_bits(0.0f), float_bits(0.0f), 255, 255, 0, 255, 0, 0,
                                4 * e + 128, static_cast<uint32_t>(-static_cast<int32_t>(e)), float_bits(s11_word), 1, float_bits(0.0f)};
        spawn_sparkle(rdram, ctx, e, at[0], at[1], at[2], s);
    }
    GuestFrame frame(ctx, 0x18);
    install(rdram, ctx, effect, s156::emit_sparkle_shower_address);
}

// emit_sparkle_shower(effect task): 128 sparkles a frame around the owner's first object
ZEPHR_FUNC void func_8038092C_82454C(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t effect = arg_u32(ctx, 0);
    const double spread = module_f64(rdram, shower_spread), factor = module_f64(rdram, shower_factor);
    for (int i = 0; i < shower_sparkles; ++i) {
        const uint32_t e = rng(rdram, ctx, 10);
        const auto a = static_cast<int32_t>(rng(rdram, ctx, 100)), b = static_cast<int32_t>(rng(rdram, ctx, 100));
        const auto c = static_cast<int32_t>(rng(rdram, ctx, 100));
        const uint32_t kind = load_u32(rdram, load_u32(rdram, module_data(shower_object_word)) + object_kind_record);
        const float x = load_f32(rdram, kind + kind_x) + static_cast<float>((a - 50) * spread);
        const float y = load_f32(rdram, kind + kind_y) + static_cast<float>(b * spread);
        const float z = load_f32(rdram, kind + kind_z) + static_cast<float>((c - 50) * spread);
        const auto s11_word = static_cast<float>(static_cast<double>(e) * factor);
        const uint32_t s[14] = {float_bits(0.0f), float_bits(0.0f), float_bits(0.0f), 255, 255, 0, 255, 0, 0, 4 * e + 80, static_cast<uint32_t>(-2),
                                float_bits(s11_word), 0, float_bits(0.0f)};
        spawn_sparkle(rdram, ctx, e, x, y, z, s);
    }
    const int16_t before = load_s16(rdram, effect + frame_counter);
    store_s16(rdram, effect + frame_counter, static_cast<int16_t>(before + 1));
    if (before <= shower_last_frame) return;
    GuestFrame frame(ctx, 0x18);
    install(rdram, ctx, effect, shower_end_state);
}

// run_alpha_step(task, object array): object 0's alpha moves by the task's step; at 0 the task ends
ZEPHR_FUNC void func_80381230_824E50(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t task = arg_u32(ctx, 0), objects = arg_u32(ctx, 1);
    const uint32_t kind = load_u32(rdram, load_u32(rdram, objects) + 0x30);
    const int32_t a = std::clamp(int32_t{load_u8(rdram, kind + 0x4B)} + load_s16(rdram, task + 0x92), 0, 255);
    store_u8(rdram, kind + 0x4B, static_cast<uint8_t>(a));
    GuestFrame frame(ctx, 0x18);
    const uint32_t hook = load_u32(rdram, module_data(alpha_step_hook));
    if (hook != 0) call_guest(rdram, ctx, LOOKUP_FUNC(hook), task, objects);
    if ((load_u32(rdram, task + 0x30) & 0x20) != 0 || a == 0) call_guest(rdram, ctx, s6::destroy_task, task);
}

// The model shatter: the target's parts flash in random colours for twelve
// frames, then each part is replaced by a piece task of its own that flies,
// bounces, spins down, glows as its life runs out, throws sparks and bursts.
namespace {

constexpr uint32_t piece_descriptor = 0x803897E0, piece_object_descriptor = 0x80389808, piece_block = 0x8038CF70;
constexpr uint32_t marked_render = 0x80389820, piece_render = 0x80389880, spark_descriptor = 0x803897F4;
constexpr uint32_t pieces_done = 0x80389818;  // u8
constexpr uint32_t k_drift = 0x8038BE08, k_launch = 0x8038BE10, k_glow = 0x8038BE18, k_bounce = 0x8038BE20;
constexpr uint32_t k_red = 0x8038BE28, k_spark_xz = 0x8038BE30, k_spark_y = 0x8038BE38;
constexpr uint32_t spark_scale_1 = 0x8038BE40, spark_scale_2 = 0x8038BE44, spark_scale_3 = 0x8038BE48;
constexpr uint32_t render_bit = 0x40000000;
// Resident data of the sparks: the model spark table and the object descriptor they copy.
constexpr uint32_t model_spark_table = 0x80175D98, spark_object_descriptor = 0x80164F40;
constexpr uint32_t spark_task_parent = 0x3C;  // word of game_state
// Model record: the per-part word array and the part count.
constexpr uint32_t model_parts = 0x04;
// Kind record fields.
constexpr uint32_t kind_flags = 0x24, kind_bank_entry = 0x28, kind_render = 0x30, kind_scale = 0x18, kind_colour_1 = 0x48;
constexpr uint32_t second_record = 0x30;  // of an object
// Piece task fields.
constexpr uint32_t life = 0x3C, weight = 0x3E, speed_x = 0x40, speed_y = 0x44, speed_z = 0x48;  // u16, u8, f32 x 3
constexpr uint32_t spin = 0x90, spark_phase = 0x92, glow_from = 0x94, launch = 0x98;             // s16, u8, f32, f32

uint32_t target_task(const uint8_t* rdram) { return load_u32(rdram, module_data(owner_word)); }
bool part_present(const uint8_t* rdram, uint32_t model, uint32_t i) {
    return load_s32(rdram, load_u32(rdram, model + model_parts) + 4 * i) >= 0;
}
uint32_t array_object(const uint8_t* rdram, uint32_t i) { return load_u32(rdram, g::task_object_array + 4 * i); }
uint32_t collect(uint8_t* rdram, zephr_context* ctx, uint32_t task) {
    GuestFrame frame(ctx, 0x18);
    return static_cast<uint32_t>(call_guest(rdram, ctx, s6::collect_task_objects, task));
}
void sound_alt(uint8_t* rdram, zephr_context* ctx, uint32_t id) {
    GuestFrame frame(ctx, 0x18);
    call_guest(rdram, ctx, s6::play_sound_alt, id);
}
void colour(uint8_t* rdram, zephr_context* ctx, zephr_func_t* setter, uint32_t object, uint8_t r, uint8_t g, uint8_t b, uint8_t a) {
    GuestFrame frame(ctx, 0x18);
    call_guest(rdram, ctx, setter, object, uint32_t{r}, uint32_t{g}, uint32_t{b}, uint32_t{a});
}
void next(uint8_t* rdram, zephr_context* ctx, uint32_t task, uint32_t handler) {
    GuestFrame frame(ctx, 0x18);
    install(rdram, ctx, task, handler);
}
uint8_t random_byte(uint8_t* rdram, zephr_context* ctx) { return static_cast<uint8_t>(rng(rdram, ctx, 256)); }

// A spark of either spawner, its arguments in the order both take.
struct Spark {
    float x, y, z, sx, sy, sz, arg7;
    uint8_t c1[3], c2[3], alpha;
    int8_t step;
    float scale;
    uint8_t kind, flags;
};
void throw_spark(uint8_t* rdram, zephr_context* ctx, zephr_func_t* spawner, const Spark& s) {
    GuestFrame frame(ctx, 0x50);
    call_guest(rdram, ctx, spawner, s.x, s.y, s.z, s.sx, s.sy, s.sz, s.arg7, uint32_t{s.c1[0]}, uint32_t{s.c1[1]}, uint32_t{s.c1[2]},
               uint32_t{s.c2[0]}, uint32_t{s.c2[1]}, uint32_t{s.c2[2]}, uint32_t{s.alpha}, static_cast<uint32_t>(static_cast<int32_t>(s.step)),
               s.scale, uint32_t{s.kind}, uint32_t{s.flags});
}

}  // namespace

// tint_shatter_parts(shatter task, r, g, b, a): colour 1 of every present part but the root
ZEPHR_FUNC void func_8038005C_823C7C(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t task = arg_u32(ctx, 0);
    const auto r = static_cast<uint8_t>(arg_u32(ctx, 1)), g_ = static_cast<uint8_t>(arg_u32(ctx, 2)), b = static_cast<uint8_t>(arg_u32(ctx, 3));
    const auto a = static_cast<uint8_t>(arg_word(rdram, ctx, 4));
    const uint32_t p = target_task(rdram), m = model_of(rdram, p);
    collect(rdram, ctx, p);
    const uint8_t n = load_u8(rdram, task + part_count);
    for (uint32_t i = 1; i < n; ++i)
        if (part_present(rdram, m, i)) colour(rdram, ctx, s11::set_object_color1_rgba, array_object(rdram, i), r, g_, b, a);
}

// shatter_start_state(shatter task, object array): the parts marked and darkened
ZEPHR_FUNC void func_8038047C_82409C(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t task = arg_u32(ctx, 0);
    const uint32_t p = target_task(rdram), m = model_of(rdram, p);
    store_u32(rdram, module_data(shower_object_word), load_u32(rdram, p + task_objects));
    store_s16(rdram, task + frame_counter, 0);
    store_u8(rdram, task + part_count, static_cast<uint8_t>(load_u16(rdram, m + model_part_count)));
    collect(rdram, ctx, p);
    const uint8_t n = load_u8(rdram, task + part_count);
    for (uint32_t i = 1; i < n; ++i) {
        if (!part_present(rdram, m, i)) continue;
        const uint32_t k = load_u32(rdram, array_object(rdram, i) + object_kind_record);
        store_u32(rdram, k + kind_flags, load_u32(rdram, k + kind_flags) | 0x100);
        store_u32(rdram, k + kind_render, render_bit | module_data(marked_render));
        for (uint32_t c = 0; c < 4; ++c) store_u8(rdram, k + kind_colour_1 + c, c == 3 ? 255 : 0);
    }
    sound_alt(rdram, ctx, 0x138);
    next(rdram, ctx, task, s156::shatter_flash_state_address);
}

// shatter_flash_state(shatter task, object array): random colours for twelve
// frames, then the root hidden and a piece task for every present part
ZEPHR_FUNC void func_803805A0_8241C0(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t task = arg_u32(ctx, 0);
    const uint8_t r = random_byte(rdram, ctx), g_ = random_byte(rdram, ctx), b = random_byte(rdram, ctx), a = random_byte(rdram, ctx);
    {
        GuestFrame frame(ctx, 0x18);
        call_guest(rdram, ctx, s156::tint_shatter_parts, task, uint32_t{r}, uint32_t{g_}, uint32_t{b}, uint32_t{a});
    }
    const int16_t before = load_s16(rdram, task + frame_counter);
    store_s16(rdram, task + frame_counter, static_cast<int16_t>(before + 1));
    if (before <= 10) return;
    const uint32_t p = target_task(rdram), m = model_of(rdram, p);
    store_u8(rdram, array_object(rdram, 0) + 0x22, 0);
    collect(rdram, ctx, p);
    const uint32_t root_kind = load_u32(rdram, load_u32(rdram, module_data(shower_object_word)) + object_kind_record);
    const uint8_t n = load_u8(rdram, task + part_count);
    for (uint32_t i = 1; i < n; ++i) {
        if (!part_present(rdram, m, i)) continue;
        GuestFrame frame(ctx, 0x28);
        const auto piece = static_cast<uint32_t>(call_guest(rdram, ctx, s6::create_task, task, module_data(piece_descriptor)));
        if (missing(piece)) continue;  // no free task: this part makes no piece
        const uint32_t part_kind = load_u32(rdram, array_object(rdram, i) + object_kind_record);
        const uint32_t block = module_data(piece_block);
        store_u32(rdram, block + 0x14, 0x301);
        store_u16(rdram, block + 0x18, load_u16(rdram, part_kind));
        store_u32(rdram, block + 0x1C, load_u32(rdram, part_kind + kind_bank_entry));
        const auto o = static_cast<uint32_t>(call_guest(rdram, ctx, s6::create_object, piece, module_data(piece_object_descriptor)));
        if (missing(o)) {
            // No free object: a piece without one has nothing to fly, so its task goes again.
            call_guest(rdram, ctx, s6::destroy_task, piece);
            continue;
        }
        store_u32(rdram, o + 0x24, 0x80000900);
        const uint32_t k = load_u32(rdram, o + object_kind_record);
        for (uint32_t c = 0; c < 12; c += 4) store_u32(rdram, k + kind_scale + c, load_u32(rdram, root_kind + kind_scale + c));
        store_u32(rdram, k + kind_render, render_bit | module_data(piece_render));
        const auto out = static_cast<uint32_t>(frame.at(0x18));
        call_guest(rdram, ctx, s11::get_task_part_position, out, p, i);
        for (uint32_t c = 0; c < 12; c += 4) store_u32(rdram, k + kind_x + c, load_u32(rdram, out + c));
    }
    sound_alt(rdram, ctx, 0x139);
    next(rdram, ctx, task, s156::emit_sparkles_from_parts_address);
}

// shatter_wait_pieces_state(shatter task, object array): ends with the last piece
ZEPHR_FUNC void func_80380AF4_824714(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t task = arg_u32(ctx, 0);
    if (load_u32(rdram, task + task_first_child) != 0) return;
    {
        GuestFrame frame(ctx, 0x18);
        call_guest(rdram, ctx, s6::destroy_task, task);
    }
    store_u16(rdram, g::game_state + effect_state, 2);
}

// shatter_piece_start_state(piece task, object array): launch, drift, spin, life and colours
ZEPHR_FUNC void func_80380B30_824750(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t task = arg_u32(ctx, 0);
    const uint32_t o = load_u32(rdram, task + task_objects);
    store_u8(rdram, task + weight, 1);
    const auto up = static_cast<float>(rng(rdram, ctx, 80) * module_f64(rdram, k_launch) + 1.0);
    store_f32(rdram, task + launch, up);
    store_f32(rdram, task + speed_y, up);
    const uint32_t k = load_u32(rdram, o + object_kind_record);
    store_u32(rdram, k + kind_render, render_bit | module_data(piece_render));
    const uint32_t r = load_u32(rdram, load_u32(rdram, module_data(shower_object_word)) + object_kind_record);
    const double drift = module_f64(rdram, k_drift);
    store_f32(rdram, task + speed_x, static_cast<float>(static_cast<double>(load_f32(rdram, k + kind_x) - load_f32(rdram, r + kind_x)) * drift));
    store_f32(rdram, task + speed_z, static_cast<float>(static_cast<double>(load_f32(rdram, k + kind_z) - load_f32(rdram, r + kind_z)) * drift));
    store_s16(rdram, task + spin, static_cast<int16_t>(rng(rdram, ctx, 0x300) + 0x100));
    const auto l = static_cast<uint16_t>(rng(rdram, ctx, 60) + 30);
    store_u16(rdram, task + life, l);
    store_f32(rdram, task + glow_from, static_cast<float>(module_f64(rdram, k_glow) * l));
    store_u8(rdram, task + spark_phase, static_cast<uint8_t>(rng(rdram, ctx, 8)));
    const auto grey = static_cast<uint8_t>(rng(rdram, ctx, 60) + 140);
    colour(rdram, ctx, s11::set_object_color1_rgba, o, 0, 0, 0, 255);
    colour(rdram, ctx, s11::set_object_color2_rgba, o, grey, grey, grey, 255);
    next(rdram, ctx, task, s156::shatter_piece_fly_state_address);
}

// shatter_piece_fly_state(piece task, object array): one frame of the piece's flight
ZEPHR_FUNC void func_80380CD8_8248F8(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t task = arg_u32(ctx, 0);
    const uint32_t o = load_u32(rdram, task + task_objects);
    const uint32_t k = load_u32(rdram, o + object_kind_record);
    const uint32_t r = load_u32(rdram, load_u32(rdram, module_data(shower_object_word)) + object_kind_record);
    float vy = static_cast<float>(static_cast<double>(load_f32(rdram, task + speed_y)) - load_u8(rdram, task + weight) / 25.0);
    store_f32(rdram, task + speed_y, vy);
    if (load_f32(rdram, k + kind_y) + vy < load_f32(rdram, r + kind_y)) {
        store_s16(rdram, task + spin, static_cast<int16_t>(static_cast<int32_t>(rng(rdram, ctx, 0x300)) - load_s16(rdram, task + spin) + 0x100));
        vy = static_cast<float>(static_cast<double>(load_f32(rdram, task + launch)) * module_f64(rdram, k_bounce));
        store_f32(rdram, task + launch, vy);
        store_f32(rdram, task + speed_y, vy);
    }
    const float vx = load_f32(rdram, task + speed_x), vz = load_f32(rdram, task + speed_z);
    store_f32(rdram, k + kind_x, load_f32(rdram, k + kind_x) + vx);
    store_f32(rdram, k + kind_y, load_f32(rdram, k + kind_y) + vy);
    store_f32(rdram, k + kind_z, load_f32(rdram, k + kind_z) + vz);
    const auto turn = static_cast<int16_t>(std::max(load_s16(rdram, task + spin) - 8, 0));
    store_s16(rdram, task + spin, turn);
    for (uint32_t c = 0x10; c <= 0x14; c += 2) store_s16(rdram, k + c, static_cast<int16_t>(load_s16(rdram, k + c) + turn));
    const uint16_t l = load_u16(rdram, task + life);
    const float glow = load_f32(rdram, task + glow_from);
    if (static_cast<float>(l) <= glow) {
        const auto c = static_cast<uint8_t>(zephr::trunc_to_s32(static_cast<double>((glow - static_cast<float>(l)) * 255.0f / glow)));
        const auto red = static_cast<uint8_t>(zephr::trunc_to_s32(module_f64(rdram, k_red) * c));
        colour(rdram, ctx, s11::set_object_color1_rgba, o, red, 0, 0, 255);
        colour(rdram, ctx, s11::set_object_color2_rgba, o, c, c, c, 255);
    }
    const double xz = module_f64(rdram, k_spark_xz);
    const auto sx = static_cast<float>(xz * static_cast<double>(vx)), sy = static_cast<float>(module_f64(rdram, k_spark_y) * static_cast<double>(vy));
    const auto sz = static_cast<float>(xz * static_cast<double>(vz));
    const auto left = static_cast<uint16_t>(l - 1);
    store_u16(rdram, task + life, left);
    const float x = load_f32(rdram, k + kind_x), y = load_f32(rdram, k + kind_y), z = load_f32(rdram, k + kind_z);
    if ((left & 7) == load_u8(rdram, task + spark_phase)) {
        if (rng(rdram, ctx, 5) == 0) {
            throw_spark(rdram, ctx, s156::spawn_model_spark,
                        {x, y, z, sx, sy, sz, 1.0f, {192, 0, 0}, {0, 0, 0}, 80, -1, load_f32(rdram, module_data(spark_scale_1)), 19, 0});
        } else {
            throw_spark(rdram, ctx, LOOKUP_FUNC(s11::spawn_task_from_table_75c40_address),
                        {x, y, z, 0.0f, 0.0f, 0.0f, 0.0f, {0, 0, 0}, {0, 0, 0}, 176, -4, load_f32(rdram, module_data(spark_scale_2)), 0, 0});
        }
    }
    if (left != 0) return;
    throw_spark(rdram, ctx, LOOKUP_FUNC(s11::spawn_task_from_table_75c40_address),
                {x, y, z, 0.0f, 0.0f, 0.0f, 0.0f, {255, 165, 0}, {255, 0, 0}, 176, -2, load_f32(rdram, module_data(spark_scale_3)), 0, 0});
    store_u8(rdram, module_data(pieces_done), static_cast<uint8_t>(load_u8(rdram, module_data(pieces_done)) + 1));
    GuestFrame frame(ctx, 0x18);
    call_guest(rdram, ctx, s6::destroy_task, task);
}

// spawn_model_spark(x, y, z, speeds, weight, colours, alpha, step, scale, kind, flags) -> 1 made, 0 not
ZEPHR_FUNC void func_80380140_823D60(uint8_t* rdram, zephr_context* ctx) {
    const float x = arg_f32(ctx, 0), y = arg_f32(ctx, 1), z = arg_word_f32(rdram, ctx, 2);
    uint32_t w[18];
    for (int i = 3; i < 18; ++i) w[i] = arg_word(rdram, ctx, i);
    const auto as_f = [](uint32_t v) { return std::bit_cast<float>(v); };
    const auto kind = static_cast<uint8_t>(w[16]), flags = static_cast<uint8_t>(w[17]);
    GuestFrame frame(ctx, 0x38);
    const uint32_t d = module_data(spark_descriptor);
    const auto task = static_cast<uint32_t>(call_guest(rdram, ctx, s11::create_task_from_descriptor, load_u32(rdram, g::game_state + spark_task_parent),
                                                       load_u32(rdram, d), load_u32(rdram, d + 4), load_u32(rdram, d + 8),
                                                       load_u32(rdram, d + 12), load_u32(rdram, d + 16), uint32_t{4}));
    if (missing(task)) return return_u32(ctx, 0);
    store_u32(rdram, task + speed_x, w[3]);
    store_u32(rdram, task + speed_y, w[4]);
    store_u32(rdram, task + speed_z, w[5]);
    store_u8(rdram, task + weight, static_cast<uint8_t>(static_cast<uint32_t>(as_f(w[6]))));
    store_u8(rdram, task + 0x90, kind);
    store_u8(rdram, task + 0x91, flags);
    store_s16(rdram, task + 0x92, static_cast<int8_t>(w[14]));
    store_u16(rdram, task + life, 0);
    store_u32(rdram, task + 0x2C, load_u32(rdram, task + 0x2C) | 0x60);
    const uint32_t e = model_spark_table + 28u * kind;
    const auto copy = static_cast<uint32_t>(frame.at(0x20));
    copy_guest_bytes(rdram, copy, spark_object_descriptor, 16);
    store_u32(rdram, copy + 4, load_u32(rdram, e + 0x10));
    call_guest(rdram, ctx, s6::create_object, task, copy);
    // Without its object the spark has nothing to place; the task still counts as made.
    if (call_guest(rdram, ctx, s6::collect_task_objects, task) > 0) {
        const uint32_t rec2 = load_u32(rdram, array_object(rdram, 0) + second_record);
        store_f32(rdram, rec2 + kind_x, x);
        store_f32(rdram, rec2 + kind_y, y);
        store_f32(rdram, rec2 + kind_z, z);
        for (uint32_t c = 0; c < 12; c += 4) store_u32(rdram, rec2 + kind_scale + c, w[15]);
        const uint8_t bytes[7] = {static_cast<uint8_t>(w[7]), static_cast<uint8_t>(w[8]), static_cast<uint8_t>(w[9]), static_cast<uint8_t>(w[13]),
                                  static_cast<uint8_t>(w[10]), static_cast<uint8_t>(w[11]), static_cast<uint8_t>(w[12])};
        for (uint32_t c = 0; c < 7; ++c) store_u8(rdram, rec2 + kind_colour_1 + c, bytes[c]);
        call_guest(rdram, ctx, s11::set_indexed_object_bank_entry, task, uint32_t{0}, uint32_t{load_u16(rdram, e + 2)}, uint32_t{load_u16(rdram, e + 4)});
        if (load_u16(rdram, e + 6) != 0)
            call_guest(rdram, ctx, s11::start_task_animation_default, task, uint32_t{load_u16(rdram, e + 6)}, uint32_t{load_u16(rdram, e + 8)}, 1.0f,
                       uint32_t{flags & 1u});
        if (load_u16(rdram, e + 0x0A) != 0)
            call_guest(rdram, ctx, s11::resolve_bank_entry_address, task, rec2 + 0x40, uint32_t{load_u16(rdram, e + 0x0A)}, uint32_t{load_u16(rdram, e + 0x0C)});
        store_u32(rdram, rec2 + 0x24, load_u32(rdram, e + 0x14));
        store_u32(rdram, rec2 + kind_render, load_u32(rdram, e + 0x18) | render_bit);
    }
    call_guest(rdram, ctx, s6::set_task_pausable, task);
    return_u32(ctx, 1);
}

// rise_and_fade_state(task, object array) -> the new alpha: rises by its step, fades by 5 a frame
ZEPHR_FUNC void func_803812C0_824EE0(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t task = arg_u32(ctx, 0), objects = arg_u32(ctx, 1);
    store_f32(rdram, task + speed_y, load_f32(rdram, task + speed_y) + load_f32(rdram, task + glow_from));
    const uint32_t rec2 = load_u32(rdram, load_u32(rdram, objects) + second_record);
    const auto a = static_cast<uint8_t>(std::max(int32_t{load_u8(rdram, rec2 + 0x4B)} - 5, 0));
    store_u8(rdram, rec2 + 0x4B, a);
    return_u32(ctx, a);
}

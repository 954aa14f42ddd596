// The sparkle effect: started once for an owner task, its effect task
// showers sparkles first from random parts of the owner's model, then around
// the owner's first object, and the state half-word game_state+0xB9A tells
// the caller when it has finished. The sparkles are tasks of the shared task
// table of segment 2. And a generic per-frame alpha step of the same code.
#include <algorithm>
#include <bit>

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

// spawn_task_from_table_75c40: the table index in a0, x and y in f12 and f14,
// z in a2 as float bits, and the fourteen parameter words on the stack.
void spawn_sparkle(uint8_t* rdram, zephr_context* ctx, uint32_t index, float x, float y, float z, const uint32_t (&s)[14]) {
    GuestFrame frame(ctx, 0x48);
    ctx->r4 = guest_word(index);
    set_f32(ctx, 12, x);
    set_f32(ctx, 14, y);
    ctx->r6 = guest_word(float_bits(z));
    for (uint32_t i = 0; i < 14; ++i) frame.set_stack_argument(rdram, first_stack_argument + 4 * i, s[i]);
    LOOKUP_FUNC(s11::spawn_task_from_table_75c40_address)(rdram, ctx);
}

}  // namespace

// start_sparkle_effect(owner task) -> 1 once the effect has finished, else 0
ZEPHR_FUNC void func_8037FFF0_823C10(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t owner = arg_u32(ctx, 0);
    const uint16_t state = load_u16(rdram, g::game_state + effect_state);
    if (state != 0) return return_u32(ctx, state == 2 ? 1 : 0);
    uint32_t effect = 0;
    {
        GuestFrame frame(ctx, 0x18);
        effect = static_cast<uint32_t>(call_guest(rdram, ctx, s6::create_task, owner, module_data(effect_descriptor)));
    }
    store_u32(rdram, module_data(owner_word), owner);
    // Without an effect task nothing would ever finish the effect: the state
    // stays 0 so that a later call tries again.
    store_u16(rdram, g::game_state + effect_state, missing(effect) ? 0 : 1);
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

// The barrier task (collidable exactly while flag 4 is set, ended by the
// scene's end bit) and the type-81 guard: a spawner that becomes the actor,
// waits aside for flag 8, comes back, waits for flags 9 and 10, counts down,
// sets flag 11 and hands itself over to the combat overlay.
#include "scene26_access.h"

using namespace velquora::scene26;

namespace {
constexpr uint32_t barrier_countdown = 0x90;
constexpr uint32_t guard_countdown = 0x94;

// The guard's first object's x (kind record +0x2C).
uint32_t guard_x(uint8_t* rdram, uint32_t t) { return field(first_part_record(rdram, t), kind::x); }
}  // namespace

// scene26_barrier_setup(task, objects): the object, its collision data from bank 128 entry 9, the work fields
ZEPHR_FUNC void func_80242780_5FC030(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t t = arg_u32(ctx, 0);
    create_object_from(rdram, ctx, t, barrier_descriptor);
    collect_objects(rdram, ctx, t);
    const uint32_t bank = load_u32(rdram, bank_table + 4 * 128);
    {
        GuestFrame frame(ctx, 0x18);
        const uint32_t data = static_cast<uint32_t>(
            call_guest(rdram, ctx, s6::resource_address_at, uint32_t{load_u16(rdram, load_u32(rdram, bank))},
                       load_u32(rdram, load_u32(rdram, bank + 4) + 0x24)));
        store_u32(rdram, t + 0x74, data);
    }
    const uint32_t o = object(rdram, object_array, 0);
    const uint32_t k = missing(o) ? 0 : load_u32(rdram, o + velquora::kernel::game_object::large_record);
    for (uint32_t f : {kind::scale_x, kind::scale_y, kind::scale_z}) put_f32(rdram, field(k, f), 1.0f);
    store_u16(rdram, t + 0x84, 0);
    store_u16(rdram, t + 0x86, 0);
    store_u16(rdram, t + 0x88, 0);
    store_s16(rdram, t + barrier_countdown, 100);
    store_f32(rdram, t + 0x78, 0.0f);
    store_f32(rdram, t + 0x7C, 0.0f);
    store_f32(rdram, t + 0x80, 0.0f);
    set_handler(rdram, ctx, t, 0x80242840);
}

// scene26_barrier_update(task, objects): collidable while flag 4; from the 101st frame the end bit ends it
ZEPHR_FUNC void func_80242840_5FC0F0(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t t = arg_u32(ctx, 0);
    store_u32(rdram, t + 0x2C, flag_test(rdram, ctx, 4) ? 0x800u : 0u);
    const int16_t c = load_s16(rdram, t + barrier_countdown);
    if (c != 0) {
        store_s16(rdram, t + barrier_countdown, static_cast<int16_t>(c - 1));
        return;
    }
    if (state_bit_435(rdram, ctx)) destroy(rdram, ctx, t);
}

// scene26_guard_start(task, objects)
ZEPHR_FUNC void func_802428C0_5FC170(uint8_t* rdram, zephr_context* ctx) {
    set_handler(rdram, ctx, arg_u32(ctx, 0), 0x802428E8);
}

// scene26_guard_spawn(task, objects): flag 8 ends it; once the bank is ready the task becomes the type-81 actor
ZEPHR_FUNC void func_802428E8_5FC198(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t t = arg_u32(ctx, 0);
    if (flag_test(rdram, ctx, 8)) return destroy(rdram, ctx, t);
    if (bank_ready(rdram, ctx, t, retire_actor_task)) become_actor(rdram, ctx, t, 81, 2, 3, own(0x80242958));
}

// scene26_guard_init(task, objects): arms the model and moves 800 units aside
ZEPHR_FUNC void func_80242958_5FC208(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t t = arg_u32(ctx, 0);
    arm_blend(rdram, t);
    add_f32(rdram, guard_x(rdram, t), -800.0f);
    set_handler(rdram, ctx, t, 0x802429A8);
}

// scene26_guard_wait_flag8(task, objects)
ZEPHR_FUNC void func_802429A8_5FC258(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t t = arg_u32(ctx, 0);
    const uint32_t objects = arg_u32(ctx, 1);
    if (armed_blend_running(rdram, ctx, t, objects, own(0x80245DD4), 10)) return;
    animate_model_ended(rdram, ctx, t, objects);
    if (!flag_test(rdram, ctx, 8)) return;
    arm_blend(rdram, t);
    set_handler(rdram, ctx, t, 0x80242A3C);
}

// scene26_guard_return(task, objects): x back while it is negative; waits for the model
ZEPHR_FUNC void func_80242A3C_5FC2EC(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t t = arg_u32(ctx, 0);
    const uint32_t objects = arg_u32(ctx, 1);
    const uint32_t x = guard_x(rdram, t);
    if (!missing(x) && load_f32(rdram, x) < 0.0f) add_f32(rdram, x, 800.0f);
    if (armed_blend_running(rdram, ctx, t, objects, own(0x80245DE0), 10)) return;
    if (!animate_model_ended(rdram, ctx, t, objects)) return;
    arm_blend(rdram, t);
    set_handler(rdram, ctx, t, 0x80242B00);
}

// scene26_guard_wait_flag10(task, objects): flags 9 and 10 start the countdown from 128
ZEPHR_FUNC void func_80242B00_5FC3B0(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t t = arg_u32(ctx, 0);
    const uint32_t objects = arg_u32(ctx, 1);
    animate_model_ended(rdram, ctx, t, objects);
    if (!flag_test(rdram, ctx, 9)) return;
    if (armed_blend_running(rdram, ctx, t, objects, own(0x80245DEC), 10)) return;
    if (!flag_test(rdram, ctx, 10)) return;
    arm_blend(rdram, t);
    store_s16(rdram, t + guard_countdown, 128);
    set_handler(rdram, ctx, t, 0x80242BAC);
}

// scene26_guard_countdown(task, objects): counted on contact-free frames; then flag 11 and sound 824
ZEPHR_FUNC void func_80242BAC_5FC45C(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t t = arg_u32(ctx, 0);
    const uint32_t objects = arg_u32(ctx, 1);
    if (armed_blend_running(rdram, ctx, t, objects, own(0x80245DF8), 10)) return;
    animate_model_ended(rdram, ctx, t, objects);
    if (!countdown_ended(rdram, t, guard_countdown)) return;
    flag_set(rdram, ctx, 11);
    arm_blend(rdram, t);
    sound_alt(rdram, ctx, 824);
    set_handler(rdram, ctx, t, 0x80242C58);
}

// scene26_guard_engage(task, objects): when the model reports, the hand-over to the combat overlay
ZEPHR_FUNC void func_80242C58_5FC508(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t t = arg_u32(ctx, 0);
    const uint32_t objects = arg_u32(ctx, 1);
    if (armed_blend_running(rdram, ctx, t, objects, own(0x80245E04), 10)) return;
    if (!animate_model_ended(rdram, ctx, t, objects)) return;
    GuestFrame frame(ctx, 0x18);
    if (call_guest(rdram, ctx, s11::switch_to_overlay20_handler, t) == 0) return;
    store_u16(rdram, game_state + 0x12, 0);
    store_u16(rdram, game_state + 0x14, 0);
    call_guest(rdram, ctx, s11::set_game_state_word_3a2, uint32_t{0});
}

// The arena's props: a marker whose alpha byte pulses with the sine of its
// counter (and the platform scene's glow, which pulses the same way), a barrier that turns solid and fades in on game flag 189 and fades
// out and turns passable on flag 190, and the set-up that gives a task (the
// boss controller) its object, its type-247 companion and collision data.
#include <cmath>

#include "scene35_access.h"

using namespace velquora::scene35;

namespace {

constexpr uint32_t pulse_run = 0x8024216C;
constexpr uint32_t pulse_display = 0x80249AB8;
constexpr uint32_t glow_pulse = 0x80246914;
constexpr uint32_t glow_display = 0x80249B28;
constexpr uint32_t barrier_wait_raise = 0x802423F0;
constexpr uint32_t barrier_hold = 0x80242440;
constexpr uint32_t barrier_done = 0x802424D4;
constexpr uint32_t barrier_display = 0xC017B608;  // section 11's 0x8017B608, marked as a set-up record
constexpr uint32_t display_is_setup_record = 0x40000000;
constexpr uint32_t drawn_by_setup = 0x100;
constexpr uint32_t barrier_raised_flag = 189;
constexpr uint32_t barrier_lowered_flag = 190;

uint32_t first_record(const uint8_t* rdram, zephr_context* ctx) {
    return small_record(rdram, object(rdram, arg_u32(ctx, 1), 0));
}

// The prop's object: built with its sort key, the bank's entry, drawn by its set-up record; its kind record or 0.
uint32_t build_prop(uint8_t* rdram, zephr_context* ctx, uint32_t t, uint32_t sort_key, uint32_t entry, uint32_t display,
                    uint32_t bank = 926) {
    build_keyed_scenery(rdram, ctx, t, sort_key);
    set_bank_entry(rdram, ctx, t, 0, bank, entry);
    const uint32_t r = small_record(rdram, object(rdram, object_array, 0));
    if (missing(r)) return 0;
    or_word(rdram, r + kind::flags, drawn_by_setup);
    store_u32(rdram, r + kind::display, display);
    return r;
}

// A pulsing prop at full alpha, counting from 0.
void pulse_setup(uint8_t* rdram, zephr_context* ctx, uint32_t t, uint32_t bank, uint32_t display, uint32_t run) {
    if (const uint32_t r = build_prop(rdram, ctx, t, 0x80000C00, 4, own(display) | display_is_setup_record, bank);
        !missing(r))
        store_u8(rdram, r + kind::alpha, 255);
    store_u16(rdram, t + task::counter, 0);
    set_handler(rdram, ctx, t, run);
}

// alpha = 128 + 127 sin((c * 80) & 0x1FF0), truncated
void pulse_step(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t t = arg_u32(ctx, 0), r = first_record(rdram, ctx);
    const uint32_t c = load_u16(rdram, t + task::counter);
    const uint32_t angle = (c * 80) & 0x1FF0;
    float sine;
    {
        GuestFrame frame(ctx, 0x18);
        sine = call_guest_f32(rdram, ctx, s6::sin_13bit, angle);
    }
    // The constants are doubles: the sum is formed in double precision.
    const int32_t alpha = zephr::trunc_to_s32(128.0 + 127.0 * static_cast<double>(sine));
    if (!missing(r)) store_u8(rdram, r + kind::alpha, static_cast<uint8_t>(alpha));
    store_u16(rdram, t + task::counter, static_cast<uint16_t>(c + 1));
}

}  // namespace

// scene35_pulse_setup(task, objects): once the bank is loaded, the marker object at full alpha
ZEPHR_FUNC void func_80242080_628780(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t t = arg_u32(ctx, 0);
    if (!bank_ready(rdram, ctx, t, retire_task)) return;
    pulse_setup(rdram, ctx, t, 926, pulse_display, pulse_run);
}

// scene35_pulse_run(task, objects)
ZEPHR_FUNC void func_8024216C_62886C(uint8_t* rdram, zephr_context* ctx) { pulse_step(rdram, ctx); }

// scene35_glow_setup(task, objects): once the player task exists, the glow of bank 0x39F at full alpha
ZEPHR_FUNC void func_80246830_62CF30(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t t = arg_u32(ctx, 0);
    if (missing(load_u32(rdram, game_state + 0xDC))) return;
    pulse_setup(rdram, ctx, t, 0x39F, glow_display, glow_pulse);
}

// scene35_glow_pulse(task, objects): the marker's pulse
ZEPHR_FUNC void func_80246914_62D014(uint8_t* rdram, zephr_context* ctx) { pulse_step(rdram, ctx); }

// scene35_barrier_setup(task, objects): once the bank and the player are ready, the invisible barrier and its collision data.
// Flag 190 is not looked at here: a barrier whose flag 190 is already set is still built and waits for flag 189.
ZEPHR_FUNC void func_80242280_628980(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t t = arg_u32(ctx, 0);
    if (!bank_and_player_ready(rdram, ctx, t)) return;
    if (const uint32_t r = build_prop(rdram, ctx, t, 0x80000400, 5, barrier_display); !missing(r)) {
        store_u8(rdram, r + kind::colour_1, 0);
        store_u8(rdram, r + kind::colour_1 + 1, 254);
        store_u8(rdram, r + kind::colour_1 + 2, 255);
        store_u8(rdram, r + kind::alpha, 0);
    }
    store_u32(rdram, t + task::collision_data, bank_entry(rdram, ctx, 926, 6));
    for (uint32_t i = 0; i < 3; ++i) store_u16(rdram, t + work::collision_angles + 2 * i, 0);
    store_u16(rdram, t + task::counter, 0);
    put_vec3(rdram, t + work::collision_position, {0.0f, 0.0f, 0.0f});
    set_handler(rdram, ctx, t, barrier_wait_raise);
}

// scene35_barrier_wait_raise(task, objects): on flag 189 the barrier turns solid
ZEPHR_FUNC void func_802423F0_628AF0(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t t = arg_u32(ctx, 0);
    if (!flag_test(rdram, ctx, barrier_raised_flag)) return;
    or_word(rdram, t + task::work_flags, task::collidable);
    set_handler(rdram, ctx, t, barrier_hold);
}

// scene35_barrier_hold(task, objects): fades in by 4 to 128; after flag 190 fades out by 4 and turns passable
// in the frame its alpha reaches 0 (the test of 0 follows the step, on the stepped value).
ZEPHR_FUNC void func_80242440_628B40(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t t = arg_u32(ctx, 0);
    const uint32_t r = first_record(rdram, ctx);
    if (missing(r)) return;  // no object: the game would read through 0
    uint8_t a = load_u8(rdram, r + kind::alpha);
    if (!flag_test(rdram, ctx, barrier_lowered_flag)) {
        if (a < 128) store_u8(rdram, r + kind::alpha, static_cast<uint8_t>(a + 4));
        return;
    }
    if (a != 0) {
        a = static_cast<uint8_t>(a - 4);
        store_u8(rdram, r + kind::alpha, a);
    }
    if (a != 0) return;
    store_u32(rdram, t + task::work_flags, load_u32(rdram, t + task::work_flags) & ~task::collidable);
    set_handler(rdram, ctx, t, barrier_done);
}

// scene35_barrier_done(task, objects): the chain's empty end
ZEPHR_FUNC void func_802424D4_628BD4(uint8_t*, zephr_context*) {}

// scene35_collider_247_setup(task): the object, the type-247 companion, collidable with bank 247 entry 2 at its position
ZEPHR_FUNC void func_80243204_629904(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t t = arg_u32(ctx, 0);
    GuestFrame frame(ctx, 0x18);
    call_guest(rdram, ctx, s6::create_object, t, scenery_descriptor);
    call_guest(rdram, ctx, s6::collect_task_objects, t);
    const uint32_t companion = static_cast<uint32_t>(call_guest(rdram, ctx, s11::spawn_task_from_table_83300, uint32_t{247}));
    store_u32(rdram, t + 0xA8, companion);
    call_guest(rdram, ctx, s11::set_task_routine_8c, companion, t);  // link_companion_task(companion, owner)
    or_word(rdram, t + task::work_flags, task::collidable);
    store_u8(rdram, t + 0x90, 1);
    for (uint32_t o : {0x3Cu, 0x92u, 0xA0u, 0xA4u}) store_u16(rdram, t + o, 0);
    store_u16(rdram, t + 0xA2, 0x800);
    put_vec3(rdram, t + task::velocity_x, {0.0f, 0.0f, 0.0f});
    store_u32(rdram, t + task::collision_data,
              static_cast<uint32_t>(call_guest(rdram, ctx, s11::get_bank_entry_address, uint32_t{247}, uint32_t{2})));
    for (uint32_t i = 0; i < 12; i += 4) store_u32(rdram, t + work::collision_position + i, load_u32(rdram, t + 0x94 + i));
    store_u16(rdram, t + work::collision_angles, 0);
    store_u16(rdram, t + work::collision_angles + 2, load_u16(rdram, t + 0xA2));
    store_u16(rdram, t + work::collision_angles + 4, 0);
}

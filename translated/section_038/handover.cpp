// The hand-over set piece: three objects over a bobbing point that throws an
// effect every frame; after flag 312 the actions, the first message with
// music 115, the five shots of the talk sequence, the overlay's fade-in, the
// effect burst, the rise, the flight of object 0 to the player with its
// particle trail, and the finale with its 32 effects; flags 313 to 317.
#include <bit>

#include "scene38_access.h"
#include "velquora/section_153.h"
#include "zephr/convert.h"
#include "zephr/traps.h"

using namespace velquora::scene38;

namespace {

namespace h {
// Each step of the scene passes one of these addresses to next() when its condition is met. An
// early return without next() leaves the task on the same step, which is how the steps wait. The
// value equals the address in the target's function name, so wait_start is func_802550A8.
inline constexpr uint32_t wait_start = 0x802550A8;
inline constexpr uint32_t start_action4 = 0x80255134;
inline constexpr uint32_t first_message = 0x802551A0;
inline constexpr uint32_t after_first_message = 0x80255204;
inline constexpr uint32_t start_action4_again = 0x80255278;
inline constexpr uint32_t talk = 0x802552E4;
inline constexpr uint32_t fade_in_overlay = 0x802556EC;
inline constexpr uint32_t effect_burst = 0x8025584C;
inline constexpr uint32_t rise_and_aim = 0x80255B30;
inline constexpr uint32_t fly_to_player = 0x80255CA0;
inline constexpr uint32_t finale = 0x80256034;
inline constexpr uint32_t done = 0x80256308;
}  // namespace h

constexpr uint32_t module_display_bit = 0x40000000;
// The two counters are adjacent 16-bit fields in the task. This one drives only the bob, so the
// steps can reset the other at a hand-over without making the point jump.
constexpr uint32_t bob_counter = 0x90;
// Shared by the steps, and cleared by the one that hands over, so that the next starts from 0. In
// the talk sequence it counts closed messages instead of frames.
constexpr uint32_t counter = 0x92;
// Centre of the emitted effects and later the flying object's path. The height is at point + 4,
// which the bob rewrites each frame until flag 314.
constexpr uint32_t point = 0x98;  // three floats
constexpr uint32_t step = 0x40;   // three floats: the flight's step
constexpr uint32_t effect_word = 0x8025DCD0;
constexpr uint32_t burst_rise = 0x8025DC28;      // f64
constexpr uint32_t trail_word = 0x8025DC30;
constexpr uint32_t trail_divisor = 0x8025DC38;   // f64
constexpr uint32_t trail_base = 0x8025DC40;      // f64
constexpr uint32_t fade_eye_time = 0x8025DC1C;   // f32
constexpr uint32_t burst_eye_time = 0x8025DC20;  // f32
// 2 to the power 32, which a float holds exactly. It fills the argument between the eye and target
// goals in timed_shot, where the eye goal is given a time.
constexpr float not_given = 4294967296.0f;
// Paired by index with talk_shots: talk step k uses entry k of both, so the two tables must keep
// the same order and length.
constexpr uint32_t messages[5] = {0x80259AAC, 0x80259BE4, 0x80259D38, 0x80259EA4, 0x80259FF0};

struct Shot {
    uint32_t tag, number;
    Vec3 eye, target;
};
constexpr Shot talk_shots[5] = {{0x8025D950, 1161, {-44.0f, 41.0f, 0.0f}, {3.0f, 28.0f, -1.0f}},
                                {0x8025D98C, 1171, {-7.0f, 53.0f, 6.0f}, {2.0f, 37.0f, -3.0f}},
                                {0x8025D9C8, 1181, {29.0f, 73.0f, 28.0f}, {1.0f, 36.0f, 11.0f}},
                                {0x8025DA04, 1191, {-100.0f, 6.0f, 10.0f}, {3.0f, 22.0f, 10.0f}},
                                {0x8025DA40, 1201, {-15.0f, 44.0f, 0.0f}, {2.0f, 42.0f, 0.0f}}};

void shot(uint8_t* rdram, zephr_context* ctx, uint32_t t, const Shot& s) {
    camera_request(rdram, ctx, s.tag, s.number, t, 0, s.eye, s.target, 55.0f);
}
void timed_shot(uint8_t* rdram, zephr_context* ctx, uint32_t t, uint32_t tag, uint32_t number, float eye_time,
                const Vec3& eye, const Vec3& target) {
    camera_goal(rdram, ctx, tag, number, t, 0, 2, eye_time, eye, not_given, target, 55.0f);
}
// spawn_effect_task_at(x, y, z, w1, w2, w3, kind): section 153's effect; its result.
int32_t effect(uint8_t* rdram, zephr_context* ctx, const Vec3& at, uint32_t w2, uint32_t kind_byte) {
    // The guest frame must exist before the call, because the call has more arguments than the
    // four that go in registers; it lasts until this wrapper returns. Only the third and last
    // words vary: the third is a module word, zero or the bits of a float, depending on the kind.
    GuestFrame frame(ctx, 0x20);
    return call_guest(rdram, ctx, LOOKUP_FUNC(velquora::section_153::spawn_effect_task_at_address), at.x, at.y, at.z,
                      uint32_t{0}, w2, uint32_t{0}, kind_byte);
}
int32_t bob(uint8_t* rdram, zephr_context* ctx, uint32_t t, uint32_t objects) {
    // Goes through the guest address of handover_bob_and_emit, not straight to the C++ function,
    // so the arguments are set up in the context as that function reads them. The steps ignore the
    // result.
    GuestFrame frame(ctx, 0x18);
    return call_guest(rdram, ctx, velquora::section_38::handover_bob_and_emit, t, objects);
}

}  // namespace

// handover_init(task, objects): the flying object, the main shape and the overlay shape over the point at the origin
ZEPHR_FUNC void func_80254D48_64A048(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t t = arg_u32(ctx, 0);
    uint32_t count = 0;
    // Only the last call's result is kept, and it limits the set-up loop below to that many
    // objects, three at most.
    for (int i = 0; i < 3; ++i) count = build_keyed_scenery(rdram, ctx, t, 0x80000300);
    const struct {
        uint32_t bank, entry, render, display, scale;
    } pieces[3] = {{3, 2, 0x60300, 0xC0175C58, 0x8025DBF8},
                   {1241, 0, 0x500, here(0x80259920) | module_display_bit, 0x8025DBFC},
                   {1241, 0, 0x100, here(0x80259978) | module_display_bit, 0x8025DC00}};
    for (uint32_t i = 0; i < 3 && i < count; ++i) {
        set_bank_entry(rdram, ctx, t, i, pieces[i].bank, pieces[i].entry);
        const uint32_t r = scenery_record(rdram, object_array, i);
        // Only the flying object gets a model resolved; objects 1 and 2 rely on their bank entry
        // and display value.
        if (i == 0) resolve_model(rdram, ctx, t, r, 885, 0);
        or_u32(rdram, r, kind::flags, pieces[i].render);
        if (missing(r)) continue;
        store_u32(rdram, r + kind::display, pieces[i].display);
        const float s = module_f32(rdram, pieces[i].scale);
        put_scale(rdram, r, s, s, s);
    }
    // Init reads the global array, while the later steps take the array from their second
    // argument.
    const uint32_t objects = object_array;
    const uint32_t r0 = object_record(rdram, t, objects, 0), r1 = object_record(rdram, t, objects, 1), r2 = object_record(rdram, t, objects, 2);
    put_colour(rdram, r0, kind::colour_1, 0xFF, 0xFF, 0xFF, 0xFF);
    put_colour(rdram, r0, kind::colour_2, 0x1A, 0xFF, 0x66);
    set_shown(rdram, t, objects, 0, 0);
    put_colour(rdram, r1, kind::colour_1, 0, 0, 0, 0xFF);
    copy_scenery_colour(rdram, r1);
    // Alpha starts at 0 and the shape stays hidden until talk step 5, so the fade-in can climb
    // from nothing.
    put_colour(rdram, r2, kind::colour_1, 0, 0, 0, 0);
    set_shown(rdram, t, objects, 2, 0);
    store_u16(rdram, t + bob_counter, 0);
    store_u16(rdram, t + counter, 0);
    put_vec3(rdram, t + point, {0.0f, 0.0f, 0.0f});
    pausable(rdram, ctx, t);
    next(rdram, ctx, t, h::wait_start);
}

// handover_bob_and_emit(task, objects): the point's bob (until flag 314), the shapes' height, one kind-5 effect
ZEPHR_FUNC void func_8025799C_64CC9C(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t t = arg_u32(ctx, 0);
    const uint32_t objects = arg_u32(ctx, 1);
    const uint32_t k = count_frame(rdram, t, bob_counter);
    // From flag 314 on the height is left alone. Without this test the 45 units added by the rise
    // step could be overwritten by the next bob.
    if (!flag_test(rdram, ctx, 314)) {
        // Cut to 16 bits and then sign-extended for the call: count 1093 gives 32790, which
        // becomes -32746.
        const int16_t angle = static_cast<int16_t>(k * 30);
        const double s = sin13(rdram, ctx, static_cast<uint32_t>(static_cast<int32_t>(angle)));
        // A sine between -1 and 1 puts the height between -5 and 0, so the point only dips below
        // its starting level. A sine of 0 gives -2.5.
        store_f32(rdram, t + point + 4, static_cast<float>(s * 2.5 - 2.5));
    }
    const float y = load_f32(rdram, t + point + 4);
    put_f32(rdram, object_record(rdram, t, objects, 1), kind::y, y);
    put_f32(rdram, object_record(rdram, t, objects, 2), kind::y, y);
    // One random angle serves both sine and cosine, so the effect appears on a circle of radius 7
    // around the point, 35 above it.
    const uint32_t a = random_below(rdram, ctx, 8192);
    const double s = sin13(rdram, ctx, a);
    const double c = cos13(rdram, ctx, a);
    const Vec3 p = vec3_at(rdram, t + point);
    return_s32(ctx, effect(rdram, ctx, {static_cast<float>(wide(p.x) + s * 7.0), p.y + 35.0f, static_cast<float>(wide(p.z) + c * 7.0)},
                           load_u32(rdram, here(effect_word)), 5));
}

// handover_wait_start(task, objects): flag 312 and the action mode: action 3, the bob restarts, sound 397
ZEPHR_FUNC void func_802550A8_64A3A8(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t t = arg_u32(ctx, 0);
    bob(rdram, ctx, t, arg_u32(ctx, 1));
    // Readiness is asked only once flag 312 is set. Until both hold, the point just keeps bobbing.
    if (!flag_test(rdram, ctx, 312) || !actions_ready(rdram, ctx)) return;
    start_pose_action(rdram, ctx, 3, 0, 0x04100026, 3.0f, 15);
    // Cleared after this frame's bob has run, so the new cycle begins at angle 0 on the next
    // frame.
    store_u16(rdram, t + bob_counter, 0);
    sound(rdram, ctx, 397);
    next(rdram, ctx, t, h::start_action4);
}

// handover_start_action4(task, objects)
ZEPHR_FUNC void func_80255134_64A434(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t t = arg_u32(ctx, 0);
    bob(rdram, ctx, t, arg_u32(ctx, 1));
    if (action_running(rdram, ctx)) return;
    start_pose_action(rdram, ctx, 4, 0x1100, 0x04100026, 3.0f);
    store_u16(rdram, t + counter, 0);
    next(rdram, ctx, t, h::first_message);
}

// handover_first_message(task, objects): on the 121st frame the first message and music 115
ZEPHR_FUNC void func_802551A0_64A4A0(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t t = arg_u32(ctx, 0);
    const uint32_t objects = arg_u32(ctx, 1);
    const uint32_t k = count_frame(rdram, t, counter);
    bob(rdram, ctx, t, objects);
    // The count is read before it advances, so 120 is first seen on the 121st call.
    if (k < 120) return;
    start_message(rdram, ctx, section, 0x80259A30);
    music(rdram, ctx, 115);
    next(rdram, ctx, t, h::after_first_message);
}

// handover_after_first_message(task, objects): the message closed: action 5
ZEPHR_FUNC void func_80255204_64A504(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t t = arg_u32(ctx, 0);
    bob(rdram, ctx, t, arg_u32(ctx, 1));
    if (!message_idle(rdram, ctx)) return;
    start_pose_action(rdram, ctx, 5, 0x1000, 0x03480027, 4.0f, 10);
    store_u16(rdram, t + counter, 0);
    next(rdram, ctx, t, h::start_action4_again);
}

// handover_start_action4_again(task, objects)
ZEPHR_FUNC void func_80255278_64A578(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t t = arg_u32(ctx, 0);
    bob(rdram, ctx, t, arg_u32(ctx, 1));
    if (action_running(rdram, ctx)) return;
    start_pose_action(rdram, ctx, 4, 0x1100, 0x03480028, 4.0f);
    store_u16(rdram, t + counter, 0);
    next(rdram, ctx, t, h::talk);
}

// The talk sequence: a step per closed message; steps 0-4 a shot and a message, step 5 the overlay shape and flag 313.
ZEPHR_FUNC void func_802552E4_64A5E4(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t t = arg_u32(ctx, 0);
    const uint32_t objects = arg_u32(ctx, 1);
    bob(rdram, ctx, t, objects);
    if (!message_idle(rdram, ctx)) return;
    // Counting comes after the idle test, so the counter moves once per closed message. Step 0
    // runs at once if no message is open, and step 5 runs when the fifth message has closed.
    // Counting above the test would skip messages while one is still open.
    const uint32_t k = count_frame(rdram, t, counter);
    if (k > 5) return;
    switch (k) {
        case 0:
        case 1:
        case 2:
        case 3:
        case 4:
            shot(rdram, ctx, t, talk_shots[k]);
            start_message(rdram, ctx, section, messages[k]);
            break;
        case 5:
            // The counter held the talk step until now; effect_burst later clears it again through
            // the fade-in's own reset.
            store_u16(rdram, t + counter, 0);
            set_shown(rdram, t, objects, 2, 1);
            create_child_task(rdram, ctx, section, t, 0x802596F8);
            flag_set(rdram, ctx, 313);
            start_pose_action(rdram, ctx, 5, 0x1002, 0x03480027, 10.0f, 20);
            sound(rdram, ctx, 398);
            next(rdram, ctx, t, h::fade_in_overlay);
            break;
        default:
            switch_error("func_802552E4_64A5E4", here(0x80255330), here(0x8025DC04));
    }
}

// handover_fade_in_overlay(task, objects): the timed shot, action 4 when none runs, object 2's alpha +2; flag 314
ZEPHR_FUNC void func_802556EC_64A9EC(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t t = arg_u32(ctx, 0);
    const uint32_t objects = arg_u32(ctx, 1);
    bob(rdram, ctx, t, objects);
    timed_shot(rdram, ctx, t, 0x8025DA7C, 1240, module_f32(rdram, fade_eye_time), {-91.0f, 21.0f, -8.0f}, {1.0f, 11.0f, 4.0f});
    if (!action_running(rdram, ctx)) start_pose_action(rdram, ctx, 4, 0x1100, 0x04100026, 3.0f);
    const uint32_t r2 = object_record(rdram, t, objects, 2);
    if (missing(r2)) return;
    // Starting from 0, the alpha reaches 254 on the 127th call, which passes the test below and is
    // then set to 255. Stopping at 254 matters because another +2 would wrap the byte to 0.
    const uint8_t alpha = static_cast<uint8_t>(load_u8(rdram, r2 + kind::alpha) + 2);
    store_u8(rdram, r2 + kind::alpha, alpha);
    if (alpha < 0xFE) return;
    flag_set(rdram, ctx, 314);
    store_u8(rdram, r2 + kind::alpha, 255);
    store_u16(rdram, t + counter, 0);
    next(rdram, ctx, t, h::effect_burst);
}

// handover_effect_burst(task, objects): the timed shot and a kind-6 effect every 6 counts to 59; at 90 flag 315
ZEPHR_FUNC void func_8025584C_64AB4C(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t t = arg_u32(ctx, 0);
    const uint32_t objects = arg_u32(ctx, 1);
    const uint32_t k = count_frame(rdram, t, counter);
    bob(rdram, ctx, t, objects);
    if (k <= 59) {
        timed_shot(rdram, ctx, t, 0x8025DAB8, 1272, module_f32(rdram, burst_eye_time), {-91.0f, 21.0f, -8.0f},
                   {1.0f, 11.0f, 4.0f});
        // Fires at 0, 6, 12 and so on up to 54, ten effects in all. Counts 60 to 89 only bob and
        // wait.
        if (k % 6 == 0) {
            const uint32_t a = random_below(rdram, ctx, 8192);
            const uint32_t r = random_below(rdram, ctx, 180);
            const double s = sin13(rdram, ctx, a);
            const double c = cos13(rdram, ctx, a);
            const Vec3 p = vec3_at(rdram, t + point);
            // The random part runs from -9.0 to 8.9 in tenths, on top of the module's rise: r = 95
            // adds 0.5.
            const double y = wide(p.y) + static_cast<int32_t>(r) / 10.0 - 9.0 + module_f64(rdram, burst_rise);
            effect(rdram, ctx, {static_cast<float>(wide(p.x) + 5.0 * s), static_cast<float>(y), static_cast<float>(wide(p.z) + 5.0 * c)},
                   0, 6);
        }
    }
    if (k < 90) return;
    flag_set(rdram, ctx, 315);
    shot(rdram, ctx, t, {0x8025DAF4, 1289, {-90.0f, 12.0f, -30.0f}, {-43.0f, 15.0f, 15.0f}});
    store_u16(rdram, t + counter, 0);
    // The handle is kept so that the flight step can destroy this child task on its count 2.
    store_u32(rdram, here(bss::handover), create_child_task(rdram, ctx, section, t, 0x8025975C));
    sound(rdram, ctx, 399);
    next(rdram, ctx, t, h::rise_and_aim);
}

// handover_rise_and_aim(task, objects): the shapes fade by 3; at 120 the point rises 45 and is aimed at the player
ZEPHR_FUNC void func_80255B30_64AE30(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t t = arg_u32(ctx, 0);
    const uint32_t objects = arg_u32(ctx, 1);
    const uint32_t k = count_frame(rdram, t, counter);
    bob(rdram, ctx, t, objects);
    const uint32_t r1 = object_record(rdram, t, objects, 1), r2 = object_record(rdram, t, objects, 2);
    // Object 1's alpha decides for both shapes. From 255 it drops by 3 for 84 frames and stays at
    // 3; the limit of 4 keeps the byte from reaching 0 or wrapping.
    if (!missing(r1) && load_u8(rdram, r1 + kind::alpha) >= 4) {
        add_u8(rdram, r1, kind::alpha, -3);
        add_u8(rdram, r2, kind::alpha, -3);
    }
    if (k < 120) return;
    Vec3 p = vec3_at(rdram, t + point);
    effect(rdram, ctx, {p.x, p.y + 45.0f, p.z}, 0, 7);
    p.y += 45.0f;
    store_f32(rdram, t + point + 4, p.y);
    const Vec3 q = player_position(rdram);
    // A twentieth of the way to a spot 10 above the player, fixed at launch, so the flight does
    // not follow later movement. From (0, 40, 0) to a player at (100, 0, 0) the step is (5, -1.5,
    // 0).
    put_vec3(rdram, t + step, {static_cast<float>((wide(q.x) - wide(p.x)) / 20.0),
                               static_cast<float>((wide(q.y) + 10.0 - wide(p.y)) / 20.0),
                               static_cast<float>((wide(q.z) - wide(p.z)) / 20.0)});
    store_u16(rdram, t + counter, 0);
    sound(rdram, ctx, 400);
    next(rdram, ctx, t, h::fly_to_player);
}

// handover_fly_to_player(task, objects): object 0 on the moving point with its trail; on reaching the player the finale
ZEPHR_FUNC void func_80255CA0_64AFA0(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t t = arg_u32(ctx, 0);
    const uint32_t objects = arg_u32(ctx, 1);
    const uint32_t k = count_frame(rdram, t, counter);
    if (k == 2) {
        set_shown(rdram, t, objects, 0, 1);
        // No side task (its creation failed): nothing to destroy.
        if (const uint32_t side = load_u32(rdram, here(bss::handover)); !missing(side)) destroy(rdram, ctx, side);
    }
    Vec3 p = vec3_at(rdram, t + point);
    const uint32_t r0 = object_record(rdram, t, objects, 0);
    // The object is placed before the point advances, so it shows this frame's start position
    // while the arrival test uses the new one.
    put_position(rdram, r0, p.x, p.y, p.z);
    // Signed, because 100 is subtracted below and small draws must go negative: 50 gives an offset
    // of -0.5. The trail scatters from -1.00 to 0.99 around the point, with 3 more in height.
    const int32_t u = static_cast<int32_t>(random_below(rdram, ctx, 200));
    const int32_t v = static_cast<int32_t>(random_below(rdram, ctx, 200));
    const int32_t w = static_cast<int32_t>(random_below(rdram, ctx, 200));
    const int32_t q = static_cast<int32_t>(random_below(rdram, ctx, 100));
    const float size = static_cast<float>(module_f64(rdram, trail_base) + q / module_f64(rdram, trail_divisor));
    spawn_particle(rdram, ctx,
                   {static_cast<float>(wide(p.x) + (u - 100) / 100.0), static_cast<float>(wide(p.y) + (v - 100) / 100.0 + 3.0),
                    static_cast<float>(wide(p.z) + (w - 100) / 100.0)},
                   load_u32(rdram, here(trail_word)), {0xFF, 0xFF, 0xFF, 0x80, 0x80, 0x80, 0xA0}, -2, size, 3);
    const Vec3 d = vec3_at(rdram, t + step);
    p = {p.x + d.x, p.y + d.y, p.z + d.z};
    put_vec3(rdram, t + point, p);
    if (k == 14) start_action_without_block(rdram, ctx, 0);
    if (k == 15) start_pose_action(rdram, ctx, 5, 0x1000, 0x04100031, 3.0f, 1);
    // Only x and z count, so height cannot delay the arrival. With a still player 80 away the step
    // is 4, and the 19th move leaves a distance of 4, ending the flight one step early.
    if (!player_within(rdram, ctx, p.x, p.z, 5.0f)) return;
    shot(rdram, ctx, t, {0x8025DB30, 1378, {-55.0f, 20.0f, -8.0f}, {-85.0f, 10.0f, 8.0f}});
    const Vec3 at = player_position(rdram);
    effect(rdram, ctx, {at.x, at.y + 10.0f, at.z}, 0, 7);
    store_u16(rdram, t + counter, 0);
    set_shown(rdram, t, objects, 0, 0);
    sound(rdram, ctx, 401);
    rumble(rdram, ctx, 0, 5, 9);
    next(rdram, ctx, t, h::finale);
}

// handover_finale(task, objects): the timed shot; two child tasks at 8; 32 kind-8 effects at 114; at 180 action 5 and flag 317
ZEPHR_FUNC void func_80256034_64B334(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t t = arg_u32(ctx, 0);
    const uint32_t objects = arg_u32(ctx, 1);
    const uint32_t k = count_frame(rdram, t, counter);
    timed_shot(rdram, ctx, t, 0x8025DB6C, 1407, 0.25f, {-60.0f, 20.0f, 17.0f}, {-83.0f, 10.0f, -6.0f});
    if (k == 8) {
        create_child_task(rdram, ctx, section, t, 0x80259734);
        create_child_task(rdram, ctx, section, t, 0x80259748);
    }
    // Repeated every frame, so the flying object stays hidden throughout the finale.
    set_shown(rdram, t, objects, 0, 0);
    if (k == 114) {
        flag_set(rdram, ctx, 316);
        for (int i = 0; i < 32; ++i) {
            const uint32_t a = random_below(rdram, ctx, 8192);
            const int32_t r = static_cast<int32_t>(random_below(rdram, ctx, 500));
            const int32_t e = static_cast<int32_t>(random_below(rdram, ctx, 40));
            // Radius 0 to 4.99 around the player, whose position is read afresh for each of the 32
            // effects.
            const float radius = static_cast<float>(r / 100.0);
            const float s = sin13(rdram, ctx, a);
            const float c = cos13(rdram, ctx, a);
            const Vec3 at = player_position(rdram);
            // For kind 8 the third word carries a float's bits, from 4.0 to 7.9: e = 25 gives 6.5.
            // A plain integer conversion would lose the fraction and pass a different bit pattern.
            effect(rdram, ctx, {at.x + radius * s, at.y + 12.0f, at.z + radius * c},
                   std::bit_cast<uint32_t>(static_cast<float>(e / 10.0 + 4.0)), 8);
        }
    }
    if (k < 180) return;
    start_pose_action(rdram, ctx, 5, 0x1100, 0x0348007A, 10.0f, 15);
    flag_set(rdram, ctx, 317);
    next(rdram, ctx, t, h::done);
}

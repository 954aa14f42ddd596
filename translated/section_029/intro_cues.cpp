// The actors' intro cues: the camera leaves the player, shows the actor from
// the eye point the spawner gave it, holds, and once the actor's contact
// passes hands the camera back and starts the fight. Variants 1 to 4 start on
// the player's distance, 5, 7 and 8 pan onto the actor after their trigger,
// 6 descends on flag 78; the fall recovery re-enters through a cue of its own.
#include "scene29_access.h"

using namespace velquora::scene29;

namespace {

constexpr uint32_t enter_combat = 0x80243820;
constexpr uint32_t intro_camera_in = 0x80245144;
constexpr uint32_t intro_camera_ready = 0x80245244;
constexpr uint32_t intro_camera_hold = 0x80245290;
constexpr uint32_t intro_wait_contact = 0x8024541C;
constexpr uint32_t intro_camera_release = 0x802455D8;
constexpr uint32_t actor_reposition = 0x80245B2C;
constexpr uint32_t reentry_camera_first = 0x80245BF8;
constexpr uint32_t reentry_camera_second = 0x80245D74;
constexpr uint32_t pan_to_actor = 0x80245FE4;
constexpr uint32_t pan_hold = 0x802460F0;
constexpr uint32_t pan_wait_contact = 0x80246280;
constexpr uint32_t intro_descend = 0x80246478;
constexpr uint32_t low_camera = 0x80246510;
constexpr uint32_t low_camera_release = 0x8024664C;
constexpr uint32_t intro_mark = 0x434;  // game_state u8: the cue's progress mark
constexpr uint32_t intro_part = 6;

uint32_t variant(const uint8_t* rdram, uint32_t t) { return spawn_word(rdram, t) >> 24; }
uint32_t actor_of(const uint8_t* rdram, uint32_t t) { return large_record(rdram, first_object(rdram, t)); }
Vec3 eye_point(const uint8_t* rdram, uint32_t t) {
    return {static_cast<float>(load_s16(rdram, t + work::intro_eye)), static_cast<float>(load_s16(rdram, t + work::intro_eye + 2)),
            static_cast<float>(load_s16(rdram, t + work::intro_eye + 4))};
}
Vec3 position(const uint8_t* rdram, uint32_t record) {
    return {load_f32(rdram, record + kind::x), load_f32(rdram, record + kind::y), load_f32(rdram, record + kind::z)};
}
int32_t camera(uint8_t* rdram, zephr_context* ctx, uint32_t t, uint32_t tag, uint32_t number, uint32_t mode, uint32_t kind_word,
               float eye_time, Vec3 eye, float target_time, Vec3 target) {
    return request_camera(rdram, ctx, section, t, {tag, number, mode, kind_word, eye_time, eye, target_time, target});
}
void clear_ring_flag(uint8_t* rdram, zephr_context* ctx) {
    GuestFrame frame(ctx, 0x18);
    call_guest(rdram, ctx, LOOKUP_FUNC(s17::clear_overlay17_flag_36644_address));
}
bool take_state_request(uint8_t* rdram, zephr_context* ctx) {
    GuestFrame frame(ctx, 0x18);
    return call_guest(rdram, ctx, s11::request_state_18e, uint32_t{0}) == 1;
}
// A countdown of the s16 timer +0x94: true on the frame that finds 0 (it becomes -1).
bool timer_done(uint8_t* rdram, uint32_t t) {
    const int16_t n = load_s16(rdram, t + task::work_94);
    if (n != 0) {
        store_s16(rdram, t + task::work_94, static_cast<int16_t>(n - 1));
        return false;
    }
    store_s16(rdram, t + task::work_94, -1);
    return true;
}
// A camera request from one of the section-11 goal records (44 bytes).
void record_request(uint8_t* rdram, zephr_context* ctx, uint32_t t, uint32_t tag, uint32_t number, uint32_t record) {
    auto f = [&](uint32_t offset) { return load_f32(rdram, record + offset); };
    GuestFrame frame(ctx, 0x48);
    call_guest(rdram, ctx, s11::set_camera_goal, own(tag), number, t, uint32_t{load_u8(rdram, record + 1)},
               uint32_t{load_u8(rdram, record + 2)}, f(0x4), f(0x8), f(0xC), f(0x10), f(0x14), f(0x18), f(0x1C), f(0x20),
               f(0x24), f(0x28), int32_t{-1}, int32_t{-1});
}
// The start step of the three pan triggers.
void start_pan(uint8_t* rdram, zephr_context* ctx, uint32_t t) {
    store_u16(rdram, t + task::work_94, load_u16(rdram, t + work::intro_hold));
    clear_ring_flag(rdram, ctx);
    set_handler(rdram, ctx, t, pan_to_actor);
}
// The gate the three pan triggers begin with.
bool trigger_gate(uint8_t* rdram, zephr_context* ctx, uint32_t t, uint32_t objects) {
    if (table_blend_running(rdram, ctx, t, objects, 3, 10)) return false;
    animate_model_ended(rdram, ctx, t, objects);
    return true;
}

}  // namespace

// scene29_intro_camera_release(task, objects): holds on the actor until its contact passes, then the fight and the last goal
ZEPHR_FUNC void func_802455D8_608108(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t t = arg_u32(ctx, 0), objects = arg_u32(ctx, 1);
    const Vec3 p6 = part_position(rdram, ctx, t, objects, intro_part);
    const uint32_t v = variant(rdram, t);
    if (v != 2) camera(rdram, ctx, t, 0x8024A78C, 1174, 0, 1, time_not_given, eye_point(rdram, t), 3.0f, p6);
    if (table_blend_running(rdram, ctx, t, objects, 5, 10)) return;
    store_u16(rdram, game_state + gs::request_start, 2);
    store_u8(rdram, game_state + intro_mark, 4);
    set_handler(rdram, ctx, t, enter_combat);
    arm_blend(rdram, t);
    if (v == 3) return record_request(rdram, ctx, t, 0x8024A7C4, 1196, 0x80163FEC);
    if (v == 5) return record_request(rdram, ctx, t, 0x8024A7FC, 1213, 0x80164404);
    if (v == 7) return record_request(rdram, ctx, t, 0x8024A834, 1230, 0x80164698);
    const Vec3 a = position(rdram, actor_of(rdram, t));
    const Vec3 p = position(rdram, player_record(rdram));
    const float py15 = static_cast<float>(static_cast<double>(p.y) + 15.0);
    bool hit = false;
    {
        GuestFrame frame(ctx, 0x18);
        hit = call_guest(rdram, ctx, s11::raycast_nearest_skip_surfaces_2, p.x, py15, p.z, a.x, a.y, a.z) == 1;
    }
    if (!hit) {
        camera(rdram, ctx, t, 0x8024A8A4, 1253, 2, 1, time_not_given, a, 4.0f, {p.x, py15, p.z});
        return;
    }
    // Something stands between the player and the actor: the camera goes to
    // the follow view behind the player instead.
    Vec3 eye{}, target{};
    {
        GuestFrame frame(ctx, 0x38);
        const auto out = static_cast<uint32_t>(frame.at(0x18));
        call_guest(rdram, ctx, s11::compute_camera_behind_player, out, out + 4, out + 8, out + 12, out + 16, out + 20);
        eye = {load_f32(rdram, out), load_f32(rdram, out + 4), load_f32(rdram, out + 8)};
        target = {load_f32(rdram, out + 12), load_f32(rdram, out + 16), load_f32(rdram, out + 20)};
    }
    camera(rdram, ctx, t, 0x8024A86C, 1245, 2, 1, time_not_given, eye, 4.0f, target);
}

// scene29_intro_wait_distance(task, objects): the start delay, then the player away from the actor and the state request
ZEPHR_FUNC void func_80245048_607B78(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t t = arg_u32(ctx, 0), objects = arg_u32(ctx, 1);
    if (table_blend_running(rdram, ctx, t, objects, 3, 10)) return;
    animate_model_ended(rdram, ctx, t, objects);
    const uint16_t delay = load_u16(rdram, t + work::intro_delay);
    if (delay != 0) return store_u16(rdram, t + work::intro_delay, static_cast<uint16_t>(delay - 1));
    if (near_player(rdram, ctx, t, variant(rdram, t) == 3 ? 100.0f : 180.0f)) return;
    if (!take_state_request(rdram, ctx)) return;
    arm_blend(rdram, t);
    clear_ring_flag(rdram, ctx);
    set_handler(rdram, ctx, t, intro_camera_in);
}

// scene29_intro_camera_in(task, objects): the camera moves to the eye point, looking at part 6
ZEPHR_FUNC void func_80245144_607C74(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t t = arg_u32(ctx, 0), objects = arg_u32(ctx, 1);
    const Vec3 p6 = part_position(rdram, ctx, t, objects, intro_part);
    if (camera(rdram, ctx, t, 0x8024A6E4, 1083, 0, 2, 8.0f, eye_point(rdram, t), time_not_given, p6) != 0) return;
    store_u8(rdram, game_state + intro_mark, 1);
    set_handler(rdram, ctx, t, intro_camera_ready);
}

// scene29_intro_camera_ready(task, objects): waits while the progress mark is 2, then the hold
ZEPHR_FUNC void func_80245244_607D74(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t t = arg_u32(ctx, 0);
    if (load_u8(rdram, game_state + intro_mark) == 2) return;
    arm_blend(rdram, t);
    store_u16(rdram, t + task::work_94, load_u16(rdram, t + work::intro_hold));
    set_handler(rdram, ctx, t, intro_camera_hold);
}

// scene29_intro_camera_hold(task, objects): holds for the hold time, then sound 1640 (odd variants) or 1643
ZEPHR_FUNC void func_80245290_607DC0(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t t = arg_u32(ctx, 0), objects = arg_u32(ctx, 1);
    const Vec3 p6 = part_position(rdram, ctx, t, objects, intro_part);
    camera(rdram, ctx, t, 0x8024A71C, 1111, 0, 1, time_not_given, eye_point(rdram, t), 3.0f, p6);
    if (table_blend_running(rdram, ctx, t, objects, 6, 10)) return;
    animate_model_ended(rdram, ctx, t, objects);
    if (!timer_done(rdram, t)) return;
    arm_blend(rdram, t);
    sound_alt(rdram, ctx, (variant(rdram, t) & 1) != 0 ? 1640 : 1643);
    set_handler(rdram, ctx, t, intro_wait_contact);
}

// scene29_intro_wait_contact(task, objects): holds until a model contact, then the camera release
ZEPHR_FUNC void func_8024541C_607F4C(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t t = arg_u32(ctx, 0), objects = arg_u32(ctx, 1);
    const Vec3 p6 = part_position(rdram, ctx, t, objects, intro_part);
    camera(rdram, ctx, t, 0x8024A754, 1143, 0, 1, time_not_given, eye_point(rdram, t), 3.0f, p6);
    if (table_blend_running(rdram, ctx, t, objects, (variant(rdram, t) & 1) != 0 ? 2 : 1, 10)) return;
    if (!animate_model_ended(rdram, ctx, t, objects)) return;
    store_u8(rdram, game_state + intro_mark, 4);
    set_handler(rdram, ctx, t, intro_camera_release);
    arm_blend(rdram, t);
}

// scene29_actor_fall_recovery(task, objects): one frame: the 32-frame delay
ZEPHR_FUNC void func_80245AFC_60862C(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t t = arg_u32(ctx, 0);
    store_u16(rdram, t + work::intro_delay, 32);
    set_handler(rdram, ctx, t, actor_reposition);
}

// scene29_actor_reposition(task, objects): after the delay flag 77, the re-entry point and the state request
ZEPHR_FUNC void func_80245B2C_60865C(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t t = arg_u32(ctx, 0);
    const uint16_t delay = load_u16(rdram, t + work::intro_delay);
    if (delay != 0) return store_u16(rdram, t + work::intro_delay, static_cast<uint16_t>(delay - 1));
    flag_set(rdram, ctx, 77);
    const uint32_t record = actor_of(rdram, t);
    if (!missing(record)) {
        store_f32(rdram, record + kind::x, 204.0f);
        store_f32(rdram, record + kind::y, 50.0f);
        store_f32(rdram, record + kind::z, f32_at(rdram, 0x8024AB20));
        store_u16(rdram, record + kind::yaw, 3491);
    }
    store_u8(rdram, t + work::byte_3e, 10);
    take_state_request(rdram, ctx);
    arm_blend(rdram, t);
    clear_ring_flag(rdram, ctx);
    set_handler(rdram, ctx, t, reentry_camera_first);
}

// scene29_reentry_camera_first(task, objects): the camera on the actor until it is there and event bit 0x4 is set
ZEPHR_FUNC void func_80245BF8_608728(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t t = arg_u32(ctx, 0), objects = arg_u32(ctx, 1);
    if (table_blend_running(rdram, ctx, t, objects, 0, 10)) return;
    const Vec3 p6 = part_position(rdram, ctx, t, objects, intro_part);
    const int32_t r = camera(rdram, ctx, t, 0x8024A8DC, 1305, 0, 1, time_not_given,
                             {144.0f, f32_at(rdram, 0x8024AB24), f32_at(rdram, 0x8024AB28)}, 4.0f, p6);
    if (r != 0 || !event(rdram, t, 0x4)) return;
    sound_at_record(rdram, ctx, actor_of(rdram, t), 317, f32_at(rdram, 0x8024AB2C));
    rearm_to(rdram, ctx, t, reentry_camera_second);
}

// scene29_reentry_camera_second(task, objects): the camera on the actor until a model contact, then the release
ZEPHR_FUNC void func_80245D74_6088A4(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t t = arg_u32(ctx, 0), objects = arg_u32(ctx, 1);
    const Vec3 p6 = part_position(rdram, ctx, t, objects, intro_part);
    camera(rdram, ctx, t, 0x8024A914, 1326, 0, 1, time_not_given, {144.0f, f32_at(rdram, 0x8024AB30), f32_at(rdram, 0x8024AB34)},
           4.0f, p6);
    if (!animate_model_ended(rdram, ctx, t, objects)) return;
    arm_blend(rdram, t);
    store_u8(rdram, t + work::byte_3e, 25);
    set_handler(rdram, ctx, t, intro_camera_release);
    store_u16(rdram, game_state + gs::request_start, 2);
}

// scene29_intro_wait_delay(task, objects): variant 7: the start delay, then the pan
ZEPHR_FUNC void func_80245E80_6089B0(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t t = arg_u32(ctx, 0), objects = arg_u32(ctx, 1);
    if (!trigger_gate(rdram, ctx, t, objects)) return;
    const uint16_t delay = load_u16(rdram, t + work::intro_delay);
    if (delay != 0) return store_u16(rdram, t + work::intro_delay, static_cast<uint16_t>(delay - 1));
    take_state_request(rdram, ctx);
    start_pan(rdram, ctx, t);
}

// scene29_intro_wait_flag75(task, objects): variant 5: flag 75 (cleared at once) starts the pan with sound 1712
ZEPHR_FUNC void func_80245F30_608A60(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t t = arg_u32(ctx, 0), objects = arg_u32(ctx, 1);
    if (!trigger_gate(rdram, ctx, t, objects)) return;
    if (!flag_test(rdram, ctx, 75)) return;
    {
        GuestFrame frame(ctx, 0x18);
        call_guest(rdram, ctx, s11::game_flag_clear, uint32_t{75});
    }
    take_state_request(rdram, ctx);
    sound_alt(rdram, ctx, 1712);
    start_pan(rdram, ctx, t);
}

// scene29_intro_pan_to_actor(task, objects): the camera pans from the eye point onto the actor
ZEPHR_FUNC void func_80245FE4_608B14(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t t = arg_u32(ctx, 0);
    if (camera(rdram, ctx, t, 0x8024A94C, 1385, 0, 2, time_not_given, eye_point(rdram, t), 4.0f, position(rdram, actor_of(rdram, t))) != 0)
        return;
    rearm_to(rdram, ctx, t, pan_hold);
}

// scene29_intro_pan_hold(task, objects): holds on part 6 for the hold time, then sound 1643 at the actor
ZEPHR_FUNC void func_802460F0_608C20(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t t = arg_u32(ctx, 0), objects = arg_u32(ctx, 1);
    const Vec3 p6 = part_position(rdram, ctx, t, objects, intro_part);
    camera(rdram, ctx, t, 0x8024A984, 1401, 0, 1, time_not_given, eye_point(rdram, t), 4.0f, p6);
    if (table_blend_running(rdram, ctx, t, objects, 6, 10)) return;
    animate_model_ended(rdram, ctx, t, objects);
    if (!timer_done(rdram, t)) return;
    arm_blend(rdram, t);
    sound_at_record(rdram, ctx, actor_of(rdram, t), 1643, f32_at(rdram, 0x8024AB38));
    set_handler(rdram, ctx, t, pan_wait_contact);
}

// scene29_intro_pan_wait_contact(task, objects): holds on part 6 until a model contact, then the release
ZEPHR_FUNC void func_80246280_608DB0(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t t = arg_u32(ctx, 0), objects = arg_u32(ctx, 1);
    const Vec3 p6 = part_position(rdram, ctx, t, objects, intro_part);
    camera(rdram, ctx, t, 0x8024A9BC, 1420, 0, 1, time_not_given, eye_point(rdram, t), 4.0f, p6);
    if (table_blend_running(rdram, ctx, t, objects, 1, 10)) return;
    if (!animate_model_ended(rdram, ctx, t, objects)) return;
    set_handler(rdram, ctx, t, intro_camera_release);
    arm_blend(rdram, t);
}

// scene29_intro_wait_flag78(task, objects): variant 6: turns toward the player until flag 78 starts the descent
ZEPHR_FUNC void func_802463CC_608EFC(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t t = arg_u32(ctx, 0), objects = arg_u32(ctx, 1);
    if (table_blend_running(rdram, ctx, t, objects, 3, 1)) return;
    animate_model_ended(rdram, ctx, t, objects);
    if (!flag_test(rdram, ctx, 78)) {
        turn_toward_player(rdram, ctx, t, 128);
        return;
    }
    store_u16(rdram, t + task::work_94, 160);
    clear_ring_flag(rdram, ctx);
    set_handler(rdram, ctx, t, intro_descend);
}

// scene29_intro_descend(task, objects): sinks 0.5 a frame for 161 frames, then sound 1640
ZEPHR_FUNC void func_80246478_608FA8(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t t = arg_u32(ctx, 0), objects = arg_u32(ctx, 1);
    animate_model_ended(rdram, ctx, t, objects);
    const uint32_t record = actor_of(rdram, t);
    if (!missing(record))
        store_f32(rdram, record + kind::y, static_cast<float>(static_cast<double>(load_f32(rdram, record + kind::y)) - 0.5));
    if (!timer_done(rdram, t)) return;
    arm_blend(rdram, t);
    sound_alt(rdram, ctx, 1640);
    set_handler(rdram, ctx, t, low_camera);
}

namespace {
Vec3 low_eye(const uint8_t* rdram) {
    const uint32_t camera_record = large_record(rdram, load_u32(rdram, game_state + gs::camera_object));
    return {load_f32(rdram, camera_record + 0x30), -544.0f, load_f32(rdram, camera_record + 0x38)};
}
}  // namespace

// scene29_intro_low_camera(task, objects): a low camera on part 6 until a model contact
ZEPHR_FUNC void func_80246510_609040(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t t = arg_u32(ctx, 0), objects = arg_u32(ctx, 1);
    const Vec3 p6 = part_position(rdram, ctx, t, objects, intro_part);
    camera(rdram, ctx, t, 0x8024A9F4, 1472, 0, 1, time_not_given, low_eye(rdram), 4.0f, p6);
    if (table_blend_running(rdram, ctx, t, objects, 2, 10)) return;
    if (animate_model_ended(rdram, ctx, t, objects)) rearm_to(rdram, ctx, t, low_camera_release);
}

// scene29_intro_low_camera_release(task, objects): once its contact passes, the camera toward the player and the fight
ZEPHR_FUNC void func_8024664C_60917C(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t t = arg_u32(ctx, 0), objects = arg_u32(ctx, 1);
    const Vec3 p6 = part_position(rdram, ctx, t, objects, intro_part);
    camera(rdram, ctx, t, 0x8024AA2C, 1489, 0, 1, time_not_given, low_eye(rdram), 4.0f, p6);
    if (table_blend_running(rdram, ctx, t, objects, 5, 10)) return;
    const Vec3 p = position(rdram, player_record(rdram));
    camera(rdram, ctx, t, 0x8024AA64, 1494, 2, 1, time_not_given, position(rdram, actor_of(rdram, t)), 4.0f, {p.x, p.y + 15.0f, p.z});
    store_u16(rdram, game_state + gs::request_start, 2);
    set_handler(rdram, ctx, t, enter_combat);
}

// scene29_intro_start_now(task, objects): variant 8: the pan on the first frame whose contact gate passes
ZEPHR_FUNC void func_80246828_609358(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t t = arg_u32(ctx, 0), objects = arg_u32(ctx, 1);
    if (!trigger_gate(rdram, ctx, t, objects)) return;
    take_state_request(rdram, ctx);
    start_pan(rdram, ctx, t);
}

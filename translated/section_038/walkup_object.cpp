// The walk-up object: one object put into the world, then (variant A) the
// trigger, the camera on the object while it turns half around, the camera
// back behind the player, or (variant B) at once: the player's walk to the
// object's front under overlay-14 actions 2, 3 and 4, the object's second
// model, and the ending (A: two flags and game mode 9 for the scene id; B:
// one flag and the player's control given back).
#include "scene38_access.h"

using namespace velquora::scene38;

namespace {

namespace h {
inline constexpr uint32_t wait_trigger = 0x80240AA8;
inline constexpr uint32_t show_object = 0x80240B10;
inline constexpr uint32_t turn = 0x80240C00;
inline constexpr uint32_t camera_to_player = 0x80240C58;
inline constexpr uint32_t wait_player = 0x80240DEC;
inline constexpr uint32_t start_walk = 0x80240F50;
inline constexpr uint32_t start_action3 = 0x8024102C;
inline constexpr uint32_t start_action4 = 0x80241094;
inline constexpr uint32_t finish = 0x80241144;
inline constexpr uint32_t idle = 0x802411EC;
inline constexpr uint32_t b_wait_player = 0x80241358;
inline constexpr uint32_t b_start_walk = 0x802414B0;
inline constexpr uint32_t b_start_action3 = 0x80241574;
inline constexpr uint32_t b_start_action4 = 0x802415DC;
inline constexpr uint32_t b_finish = 0x8024168C;
inline constexpr uint32_t b_idle = 0x80241784;
}  // namespace h

// Module data: the camera tags (never read) and the approach fractions and walk factors.
constexpr uint32_t tag_player_view = 0x8025C1C0;
constexpr uint32_t tag_front_view = 0x8025C1F4;
constexpr uint32_t tag_b_front_view = 0x8025C228;
constexpr uint32_t tag_b_hold = 0x8025C25C;
constexpr uint32_t object_view_fraction = 0x8025C2C4;
constexpr uint32_t player_view_fraction = 0x8025C2C8;
constexpr uint32_t walk_factor_sin = 0x8025C2D0;  // double
constexpr uint32_t walk_factor_cos = 0x8025C2D8;  // double

constexpr uint32_t object_sort_key = 0x80000900;
constexpr uint32_t object_display = 0xC017AF90;  // section 11's 0x8017AF90, marked as a set-up record
constexpr uint32_t drawn_by_setup = 0x400;
constexpr uint32_t model_bank = 760;
constexpr uint32_t model_waiting = 16;
constexpr uint32_t model_done = 9;
constexpr uint32_t pose_animation = 0x0168002D;

// Task fields: position and yaw; variant A's flags and scene, variant B's bank entry and flag.
constexpr uint32_t position = 0x90;
constexpr uint32_t yaw_field = 0x9C;
constexpr uint32_t a_done_flag = 0x9E;
constexpr uint32_t a_return_flag = 0xA0;
constexpr uint32_t a_trigger_flag = 0xA2;
constexpr uint32_t a_scene = 0xA4;
constexpr uint32_t b_bank = 0x9E;
constexpr uint32_t b_entry = 0xA0;
constexpr uint32_t b_done_flag = 0xA2;

uint32_t field(const uint8_t* rdram, uint32_t t, uint32_t offset) { return load_u16(rdram, t + offset); }

// The object both variants create: drawn by its set-up record, colour 2 from the scene's colour. Its record or 0.
uint32_t create_walkup_object(uint8_t* rdram, zephr_context* ctx, uint32_t t, uint32_t& count) {
    count = build_keyed_scenery(rdram, ctx, t, object_sort_key);
    const uint32_t r = counted_record(rdram, count);
    or_u32(rdram, r, kind::flags, drawn_by_setup);
    if (!missing(r)) store_u32(rdram, r + kind::display, object_display);
    return r;
}
// Shows the model entry on object 0 when the task has an object.
void show_model(uint8_t* rdram, zephr_context* ctx, uint32_t t, uint32_t count, uint32_t entry) {
    if (count > 0) set_model(rdram, ctx, t, model_bank, entry);
}

// The block of action 2: the walk to (x, z) at speed 0.0 with its frame limit of 90.
void start_walk_action(uint8_t* rdram, zephr_context* ctx, float x, float z) {
    start_action(rdram, ctx, 2, walk_block(x, z, 0.0f, 0x1100, 0x0168003E, 1.5f, 0, 90));
}
// Action 3 once no action runs.
void action3_step(uint8_t* rdram, zephr_context* ctx, uint32_t t, uint32_t successor) {
    if (action_running(rdram, ctx)) return;
    start_pose_action(rdram, ctx, 3, 0, pose_animation, 1.0f, 20);
    next(rdram, ctx, t, successor);
}
// The player turns a tenth of the way toward facing the object; action 4 once no action runs.
void action4_step(uint8_t* rdram, zephr_context* ctx, uint32_t t, uint32_t successor) {
    const uint32_t p = player_record(rdram);
    const uint32_t facing = (field(rdram, t, yaw_field) + 0x1000) & 0x1FFF;
    if (!missing(p)) {
        const uint32_t turned = lerp_angle(rdram, ctx, load_u16(rdram, p + kind::yaw), facing, 0.1f);
        store_u16(rdram, p + kind::yaw, static_cast<uint16_t>(turned));
    }
    if (action_running(rdram, ctx)) return;
    start_pose_action(rdram, ctx, 4, 0x1000, pose_animation, 3.0f);
    next(rdram, ctx, t, successor);
}
// The sine and cosine of an angle: the direction of the point in front along it.
struct Front {
    float s, c;
};
Front front(uint8_t* rdram, zephr_context* ctx, uint32_t angle) {
    return {sin13(rdram, ctx, angle), cos13(rdram, ctx, angle)};
}

}  // namespace

// walkup_object_init(task, objects): the object at the task's place; done already: model 9, turned half around, idle
ZEPHR_FUNC void func_802408F0_635BF0(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t t = arg_u32(ctx, 0);
    uint32_t count = 0;
    const uint32_t r = create_walkup_object(rdram, ctx, t, count);
    const Vec3 at = vec3_at(rdram, t + position);
    const uint16_t yaw = static_cast<uint16_t>(field(rdram, t, yaw_field));
    put_position(rdram, r, at.x, at.y, at.z);
    if (!missing(r)) store_u16(rdram, r + kind::yaw, yaw);
    copy_scenery_colour(rdram, r);
    if (count > 0) set_bank_entry(rdram, ctx, t, 0, 773, 0);
    if (flag_test(rdram, ctx, field(rdram, t, a_done_flag))) {
        show_model(rdram, ctx, t, count, model_done);
        if (!missing(r)) store_u16(rdram, r + kind::yaw, static_cast<uint16_t>((yaw + 0x1000) & 0x1FFF));
        next(rdram, ctx, t, h::idle);
        return;
    }
    show_model(rdram, ctx, t, count, model_waiting);
    next(rdram, ctx, t, h::wait_trigger);
}

// walkup_object_wait_trigger(task, objects): the trigger flag outside a fight starts the sequence
ZEPHR_FUNC void func_80240AA8_635DA8(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t t = arg_u32(ctx, 0);
    const bool triggered = flag_test(rdram, ctx, field(rdram, t, a_trigger_flag));
    const bool in_fight = fight_mode(rdram, ctx) == 1;
    if (!triggered || in_fight) return;
    store_u16(rdram, t + task::counter, 0);
    request_take_over(rdram, ctx);
    next(rdram, ctx, t, h::show_object);
}

// walkup_object_show_object(task, objects): the camera to the view from behind the object
ZEPHR_FUNC void func_80240B10_635E10(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t t = arg_u32(ctx, 0);
    const Vec3 at = vec3_at(rdram, t + position);
    const Front f = front(rdram, ctx, (field(rdram, t, yaw_field) & 0x1FFF) ^ 0x1000);
    const Vec3 eye{at.x + 30.0f * f.s, at.y + 17.0f, at.z + 30.0f * f.c};
    const Vec3 target{at.x, at.y + 15.0f, at.z};
    if (camera_move(rdram, ctx, t, eye, target, module_f32(rdram, object_view_fraction), 35.0f) != 0) return;
    store_u32(rdram, t + task::collision_data, 0);
    sound(rdram, ctx, 332);
    next(rdram, ctx, t, h::turn);
}

// walkup_object_turn(task, objects): 45 units a frame on 91 frames
ZEPHR_FUNC void func_80240C00_635F00(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t t = arg_u32(ctx, 0);
    const uint16_t yaw = static_cast<uint16_t>((field(rdram, t, yaw_field) + 45) & 0x1FFF);
    store_u16(rdram, t + yaw_field, yaw);
    if (const uint32_t r = own_record(rdram, t, arg_u32(ctx, 1)); !missing(r)) store_u16(rdram, r + kind::yaw, yaw);
    if (count_frame(rdram, t) >= 90) next(rdram, ctx, t, h::camera_to_player);
}

// walkup_object_camera_to_player(task, objects): the camera back behind the player, then action 1
ZEPHR_FUNC void func_80240C58_635F58(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t t = arg_u32(ctx, 0);
    if (camera_back_to_player(rdram, ctx, t, module_f32(rdram, player_view_fraction), tag_player_view, 216))
        next(rdram, ctx, t, h::wait_player);
}

// walkup_object_wait_player(task, objects): the player within 8 of the point 5 in front: actions, the front view
ZEPHR_FUNC void func_80240DEC_6360EC(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t t = arg_u32(ctx, 0);
    const Vec3 at = vec3_at(rdram, t + position);
    const uint32_t yaw = field(rdram, t, yaw_field);
    const Front f = front(rdram, ctx, yaw);
    if (!player_within(rdram, ctx, at.x + 5.0f * f.s, at.z + 5.0f * f.c, 8.0f)) return;
    request_take_over(rdram, ctx);
    const Front b = front(rdram, ctx, (yaw + 0x2AA) & 0x1FFF);
    camera_request(rdram, ctx, tag_front_view, 238, t, 0, {at.x + 20.0f * b.s, at.y + 30.0f, at.z + 20.0f * b.c},
                   {at.x, at.y + 5.0f, at.z}, 55.0f);
    next(rdram, ctx, t, h::start_walk);
}

// walkup_object_start_walk(task, objects): action 2 to the module's walk target, in double precision
ZEPHR_FUNC void func_80240F50_636250(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t t = arg_u32(ctx, 0);
    if (!actions_ready(rdram, ctx)) return;
    const Vec3 at = vec3_at(rdram, t + position);
    const Front f = front(rdram, ctx, field(rdram, t, yaw_field));
    const float x = static_cast<float>(module_f64(rdram, walk_factor_sin) * wide(f.s) + wide(at.x));
    const float z = static_cast<float>(module_f64(rdram, walk_factor_cos) * wide(f.c) + wide(at.z));
    start_walk_action(rdram, ctx, x, z);
    next(rdram, ctx, t, h::start_action3);
}

// walkup_object_start_action3(task, objects)
ZEPHR_FUNC void func_8024102C_63632C(uint8_t* rdram, zephr_context* ctx) {
    action3_step(rdram, ctx, arg_u32(ctx, 0), h::start_action4);
}

// walkup_object_start_action4(task, objects)
ZEPHR_FUNC void func_80241094_636394(uint8_t* rdram, zephr_context* ctx) {
    action4_step(rdram, ctx, arg_u32(ctx, 0), h::finish);
}

// walkup_object_finish(task, objects): once no action runs: both flags, model 9, game mode 9 for the scene id
ZEPHR_FUNC void func_80241144_636444(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t t = arg_u32(ctx, 0);
    if (action_running(rdram, ctx)) return;
    flag_set(rdram, ctx, field(rdram, t, a_done_flag));
    flag_set(rdram, ctx, field(rdram, t, a_return_flag));
    if (has_object(rdram, t)) set_model(rdram, ctx, t, model_bank, model_done);
    const uint16_t scene = static_cast<uint16_t>(field(rdram, t, a_scene));
    store_u16(rdram, game_state + gs::scene_entry, 0);
    store_u8(rdram, game_state + gs::mode_byte, 0);
    store_u16(rdram, game_state + gs::scene_id, scene);
    request_mode(rdram, ctx, 9, scene, 1, 1, 1);
    sound(rdram, ctx, 334);
    next(rdram, ctx, t, h::idle);
}

// walkup_object_b_init(task, objects): the object with the spawner's bank entry; done already: model 9, idle
ZEPHR_FUNC void func_802411F8_6364F8(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t t = arg_u32(ctx, 0);
    uint32_t count = 0;
    const uint32_t r = create_walkup_object(rdram, ctx, t, count);
    copy_scenery_colour(rdram, r);
    if (count > 0) set_bank_entry(rdram, ctx, t, 0, field(rdram, t, b_bank), field(rdram, t, b_entry));
    const bool done = flag_test(rdram, ctx, field(rdram, t, b_done_flag));
    show_model(rdram, ctx, t, count, done ? model_done : model_waiting);
    next(rdram, ctx, t, done ? h::b_idle : h::b_wait_player);
}

// walkup_object_b_wait_player(task, objects): the player within 6 of the point 5 in front: actions, the front view
ZEPHR_FUNC void func_80241358_636658(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t t = arg_u32(ctx, 0);
    const Vec3 at = vec3_at(rdram, t + position);
    const Front f = front(rdram, ctx, field(rdram, t, yaw_field));
    if (!player_within(rdram, ctx, at.x + 5.0f * f.s, at.z + 5.0f * f.c, 6.0f)) return;
    request_take_over(rdram, ctx);
    camera_request(rdram, ctx, tag_b_front_view, 382, t, 0, {at.x + 25.0f * f.s, at.y + 20.0f, at.z + 25.0f * f.c},
                   {at.x, at.y + 15.0f, at.z}, 35.0f);
    next(rdram, ctx, t, h::b_start_walk);
}

// walkup_object_b_start_walk(task, objects): action 2 to the point 8 in front, in single precision
ZEPHR_FUNC void func_802414B0_6367B0(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t t = arg_u32(ctx, 0);
    if (!actions_ready(rdram, ctx)) return;
    const Vec3 at = vec3_at(rdram, t + position);
    const Front f = front(rdram, ctx, field(rdram, t, yaw_field));
    start_walk_action(rdram, ctx, at.x + 8.0f * f.s, at.z + 8.0f * f.c);
    next(rdram, ctx, t, h::b_start_action3);
}

// walkup_object_b_start_action3(task, objects)
ZEPHR_FUNC void func_80241574_636874(uint8_t* rdram, zephr_context* ctx) {
    action3_step(rdram, ctx, arg_u32(ctx, 0), h::b_start_action4);
}

// walkup_object_b_start_action4(task, objects)
ZEPHR_FUNC void func_802415DC_6368DC(uint8_t* rdram, zephr_context* ctx) {
    action4_step(rdram, ctx, arg_u32(ctx, 0), h::b_finish);
}

// walkup_object_b_finish(task, objects): once no action runs: the camera held, the flag, model 9, action 1
ZEPHR_FUNC void func_8024168C_63698C(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t t = arg_u32(ctx, 0);
    if (action_running(rdram, ctx)) return;
    hold_camera(rdram, ctx, section, t, tag_b_hold, 451);
    flag_set(rdram, ctx, field(rdram, t, b_done_flag));
    if (has_object(rdram, t)) set_model(rdram, ctx, t, model_bank, model_done);
    start_action_without_block(rdram, ctx, 1);
    sound(rdram, ctx, 334);
    next(rdram, ctx, t, h::b_idle);
}

// The two-mover scene: the first mover (type 48) and the second (type 321)
// spawned, the first placed and walking; on flag 125 both are staged (the
// second with a model attached to its object 12) and the camera glides in;
// the first mover walks and talks in five steps, ending with a camera cut;
// the player is moved, three shots are joined by white fades and colour
// changes; after 60 frames the scene resumes with five more talk steps; the
// first mover walks off turning, both are dismissed, flag 0x73 is set and the
// scene task ends.
#include "scene32_access.h"

using namespace velquora::scene32;

namespace {

constexpr uint32_t first_mover = 0x8025A2D4;  // scene32_pair_mover_tasks
constexpr uint32_t second_mover = 0x8025A2D8;
constexpr uint32_t input_block = 0x80089354;

uint32_t mover(const uint8_t* rdram, uint32_t slot) { return load_u32(rdram, own(slot)); }
int32_t on_mover(uint8_t* rdram, zephr_context* ctx, zephr_func_t* service, uint32_t m) {
    GuestFrame frame(ctx, 0x18);
    return call_guest(rdram, ctx, service, m);
}
void turn(uint8_t* rdram, zephr_context* ctx, uint32_t m) {
    GuestFrame frame(ctx, 0x18);
    call_guest(rdram, ctx, s11::add_task_yaw, m, uint32_t{113});
}

// The points the movers walk between.
constexpr uint32_t p0 = 0x80253968, p1 = 0x80253974, p2 = 0x80253980, p3 = 0x8025398C, p4 = 0x80253998,
                   p5 = 0x802539A4, p6 = 0x802539B0;
constexpr uint32_t talk_step = task::work_92;

void set_colours(uint8_t* rdram, const std::array<uint8_t, 9>& colours) {
    for (uint32_t i = 0; i < 9; ++i) store_u8(rdram, game_state + 0xF20 + i, colours[i]);
}
// The start of a talk step: the first mover standing and no message shown; then the step counter
// (old value given, old + 1 stored). Neither busy case touches the counter.
bool next_talk_step(uint8_t* rdram, zephr_context* ctx, uint32_t t, uint32_t& step) {
    if (on_actor(rdram, ctx, s11::actor_animation_running, mover(rdram, first_mover)) != 0) return false;
    if (!message_idle(rdram, ctx)) return false;
    step = count_frame(rdram, t, talk_step);
    return step < 5;  // the game's jump tables have five entries; larger counts only count
}
// A cut from the six floats of module data at `floats` (eye, then target), requested with its last float f2.
void cut_to(uint8_t* rdram, zephr_context* ctx, uint32_t t, uint32_t floats, uint32_t tag, uint32_t number, float f2) {
    set_camera_block(rdram, six_floats(rdram, floats));
    request_camera_from_block(rdram, ctx, section, t, tag, number, 0, 1, 0.0f, 0.0f, f2);
}
// A moving shot (kind 2) with its times and points from module data: eye time, eye x, y, z, target time, target x, y, z.
void moving_shot(uint8_t* rdram, zephr_context* ctx, uint32_t t, uint32_t tag, uint32_t number, uint32_t first) {
    const auto f = [&](uint32_t i) { return f32_at(rdram, first + 4 * i); };
    request_camera(rdram, ctx, section, t, {tag, number, 0, 2, f(0), {f(1), f(2), f(3)}, f(4), {f(5), f(6), f(7)}});
}

}  // namespace

// scene32_pair_spawn_movers(task, objects): the two movers
ZEPHR_FUNC void func_8024C300_619080(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t t = arg_u32(ctx, 0);
    {
        GuestFrame frame(ctx, 0x18);
        store_u32(rdram, own(first_mover), static_cast<uint32_t>(call_guest(rdram, ctx, s11::spawn_task_from_table_83300, uint32_t{48})));
        store_u32(rdram, own(second_mover), static_cast<uint32_t>(call_guest(rdram, ctx, s11::spawn_task_from_table_83300, uint32_t{321})));
    }
    set_handler(rdram, ctx, t, 0x8024C350);
}

// scene32_pair_place_first(task, objects): once the first mover can move: placed facing 0x1000 and sent to its point
ZEPHR_FUNC void func_8024C350_6190D0(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t t = arg_u32(ctx, 0);
    const uint32_t m = mover(rdram, first_mover);
    if (on_mover(rdram, ctx, s11::actor_accepts_requests, m) == 0) return;
    {
        GuestFrame frame(ctx, 0x18);
        call_guest(rdram, ctx, s11::set_task_position, m, 111.8f, -130.0f, -213.3f);
        call_guest(rdram, ctx, s11::set_task_yaw, m, uint32_t{0x1000});
    }
    send_actor(rdram, ctx, m, 0x80253968);
    store_u16(rdram, t + task::work_90, 0);
    set_handler(rdram, ctx, t, 0x8024C3D8);
}

// scene32_pair_talk_stage(task, objects): on flag 125 the camera's goal, the first mover sent on, the second placed
// with a bank-610 model attached to its object 12
ZEPHR_FUNC void func_8024C3D8_619158(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t t = arg_u32(ctx, 0);
    const uint32_t objects = arg_u32(ctx, 1);
    if (!flag_test(rdram, ctx, 125)) return;
    set_camera_block(rdram, six_floats(rdram, 0x80259728));
    send_actor_timed(rdram, ctx, mover(rdram, first_mover), p2, 10);
    store_u16(rdram, t + talk_step, 0);
    const uint32_t b = mover(rdram, second_mover);
    set_actor_position(rdram, ctx, b, 0xC43E1333, 0x00000000, 0xC0C33333);
    set_actor_yaw(rdram, ctx, b, 6144);
    uint32_t attached = 0;
    {
        GuestFrame frame(ctx, 0x30);
        const uint32_t local = static_cast<uint32_t>(frame.at(0x18));
        for (uint32_t i = 0; i < 16; i += 4) store_u32(rdram, local + i, word_at(rdram, 0x802541C4 + i));
        // The parent is the second mover's object 12; a model with fewer objects gives none (the game would take
        // whatever the array held there).
        const uint32_t count = static_cast<uint32_t>(call_guest(rdram, ctx, s6::collect_task_objects, b));
        const uint32_t parent = count > 12 ? object(rdram, objects, 12) : 0;
        attached = static_cast<uint32_t>(call_guest(rdram, ctx, s6::create_child_object, b, parent, local));
    }
    // The game writes into the new object unchecked; an object that was not created is left out.
    if (const uint32_t record = large_record(rdram, attached); !missing(record)) {
        const uint32_t bank = load_u32(rdram, velquora::globals::bank_table + 4 * 610);
        const uint32_t ids = load_u32(rdram, bank);
        store_u32(rdram, record + 0x28, load_u32(rdram, load_u32(rdram, bank + 4)));
        store_u16(rdram, record + 0x00, load_u16(rdram, ids));
        store_u16(rdram, record + 0x2C, load_u16(rdram, ids + 2));
        for (uint32_t axis : {kind::x, kind::y, kind::z}) store_f32(rdram, record + axis, 0.0f);
        store_u16(rdram, record + kind::yaw, 0);
        for (uint32_t axis : {kind::scale_x, kind::scale_y, kind::scale_z}) store_f32(rdram, record + axis, 10.0f);
        store_u32(rdram, record + kind::flags, load_u32(rdram, record + kind::flags) | 0x00040015);
    }
    if (!missing(attached)) store_u8(rdram, attached + 0x22, 1);
    {
        GuestFrame frame(ctx, 0x18);
        call_guest(rdram, ctx, s6::collect_task_objects, t);  // the shared array held the second mover's objects
    }
    set_handler(rdram, ctx, t, 0x8024C5B4);
}

// scene32_pair_camera_in(task, objects): the camera moved toward the point block; on arrival the conversation
ZEPHR_FUNC void func_8024C5B4_619334(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t t = arg_u32(ctx, 0);
    const auto b = camera_block(rdram);
    int32_t moving = 0;
    {
        GuestFrame frame(ctx, 0x28);
        moving = call_guest(rdram, ctx, LOOKUP_FUNC(s14::camera_move_toward_goal_address), t, b[0], b[1], b[2], b[3], b[4],
                            b[5], f32_at(rdram, 0x80259740), 35.0f);
    }
    if (moving == 0) set_handler(rdram, ctx, t, 0x8024C630);
}

// func_8024C630_6193B0(task, objects): five talk steps with the first mover standing and no message; the last a cut
ZEPHR_FUNC void func_8024C630_6193B0(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t t = arg_u32(ctx, 0);
    uint32_t step = 0;
    if (!next_talk_step(rdram, ctx, t, step)) return;
    static constexpr TalkStop stops[4] = {
        {p2, 0x802539BC, false}, {p4, 0x80253A64, false}, {p4, 0x80253BA8, true}, {p4, 0x80253C60, true}};
    if (step < 4) return walk_and_talk(rdram, ctx, mover(rdram, first_mover), stops[step]);
    cut_to(rdram, ctx, t, 0x80259758, 0x80259538, 572, f32_at(rdram, 0x80259770));
    start_message(rdram, ctx, section, 0x80253D50);
    set_handler(rdram, ctx, t, 0x8024C824);
}

// scene32_pair_talk_place_player(task, objects): the player put at a fixed x and z
ZEPHR_FUNC void func_8024C824_6195A4(uint8_t* rdram, zephr_context* ctx) {
    if (const uint32_t player = player_record(rdram); !missing(player)) {
        store_f32(rdram, player + kind::x, f32_at(rdram, 0x80259774));
        store_f32(rdram, player + kind::z, f32_at(rdram, 0x80259778));
    }
    set_handler(rdram, ctx, arg_u32(ctx, 0), 0x8024C87C);
}

// scene32_pair_fade_out(task, objects): once no message shows: input unblocked and a 20-frame white fade (mode 1)
ZEPHR_FUNC void func_8024C87C_6195FC(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t t = arg_u32(ctx, 0);
    if (!message_idle(rdram, ctx)) return;
    store_u16(rdram, input_block, 0);
    {
        GuestFrame frame(ctx, 0x20);
        call_guest(rdram, ctx, s6::start_screen_fade, t, uint32_t{255}, uint32_t{255}, uint32_t{255}, uint32_t{20},
                   uint32_t{0}, uint32_t{1}, uint32_t{0});
    }
    store_u16(rdram, t + task::work_90, 0);
    set_handler(rdram, ctx, t, 0x8024C8F0);
}

// scene32_pair_talk_flash_1(task, objects): on the 26th call the colours, a cut, an 8-frame white fade (mode 2) and
// the second mover sent on
ZEPHR_FUNC void func_8024C8F0_619670(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t t = arg_u32(ctx, 0);
    if (count_frame(rdram, t, task::work_90) <= 24) return;
    set_colours(rdram, {100, 100, 100, 100, 100, 100, 0x9C, 0, 0});
    set_camera_block(rdram, {f32_at(rdram, 0x8025977C), f32_at(rdram, 0x80259780), f32_at(rdram, 0x80259784),
                             f32_at(rdram, 0x80259788), 12.5f, -6.0f});
    request_camera_from_block(rdram, ctx, section, t, 0x80259578, 637, 0, 1);
    white_fade(rdram, ctx, t, 8, 2);
    send_actor(rdram, ctx, mover(rdram, second_mover), p6);
    store_u16(rdram, t + task::work_90, 0);
    set_handler(rdram, ctx, t, 0x8024CA84);
}

// scene32_pair_talk_flash_2(task, objects): a moving shot every call; on the 41st a 20-frame white fade (mode 1)
ZEPHR_FUNC void func_8024CA84_619804(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t t = arg_u32(ctx, 0);
    moving_shot(rdram, ctx, t, 0x802595B8, 661, 0x8025978C);
    if (count_frame(rdram, t, task::work_90) < 40) return;
    white_fade(rdram, ctx, t, 20, 1);
    store_u16(rdram, t + task::work_90, 0);
    set_handler(rdram, ctx, t, 0x8024CBB0);
}

// scene32_pair_talk_flash_3(task, objects): a moving shot every call; on the 31st the colours, a cut and an 8-frame
// white fade (mode 2)
ZEPHR_FUNC void func_8024CBB0_619930(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t t = arg_u32(ctx, 0);
    moving_shot(rdram, ctx, t, 0x802595F8, 684, 0x802597AC);
    if (count_frame(rdram, t, task::work_90) < 30) return;
    set_colours(rdram, {117, 108, 64, 255, 176, 128, 0, 64, 0});
    cut_to(rdram, ctx, t, 0x802597CC, 0x80259644, 711, f32_at(rdram, 0x802597E4));
    white_fade(rdram, ctx, t, 8, 2);
    store_u16(rdram, t + task::work_90, 0);
    set_handler(rdram, ctx, t, 0x8024CDE8);
}

// scene32_pair_resume(task, objects): on the 61st frame a view, a message and the first mover sent on
ZEPHR_FUNC void func_8024CDE8_619B68(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t t = arg_u32(ctx, 0);
    if (count_frame(rdram, t, task::work_90) <= 59) return;
    set_camera_block(rdram, six_floats(rdram, 0x802597E8));
    request_camera_from_block(rdram, ctx, section, t, 0x80259690, 744, 0, 1);
    start_message(rdram, ctx, section, 0x80253E2C);
    send_actor(rdram, ctx, mover(rdram, first_mover), 0x80253980);
    store_u16(rdram, t + task::work_92, 0);
    {
        GuestFrame frame(ctx, 0x18);
        call_guest(rdram, ctx, s6::collect_task_objects, t);
    }
    set_handler(rdram, ctx, t, 0x8024CF30);
}

// func_8024CF30_619CB0(task, objects): five more talk steps; the last a cut with the first mover sent off
ZEPHR_FUNC void func_8024CF30_619CB0(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t t = arg_u32(ctx, 0);
    uint32_t step = 0;
    if (!next_talk_step(rdram, ctx, t, step)) return;
    static constexpr TalkStop stops[4] = {
        {p3, 0x80253ED4, true}, {p4, 0x80253F68, true}, {p0, 0x8025401C, true, 20}, {p5, 0x802540D0, true}};
    const uint32_t m = mover(rdram, first_mover);
    if (step < 4) return walk_and_talk(rdram, ctx, m, stops[step]);
    cut_to(rdram, ctx, t, 0x80259814, 0x802596D0, 801, 35.0f);
    send_actor_timed(rdram, ctx, m, p1, 10);
    set_handler(rdram, ctx, t, 0x8024D134);
}

// scene32_pair_turn_walk(task, objects): the first mover turns 113 a frame; once it stands, sent to its last point
ZEPHR_FUNC void func_8024D134_619EB4(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t t = arg_u32(ctx, 0);
    const uint32_t m = mover(rdram, first_mover);
    turn(rdram, ctx, m);
    if (on_mover(rdram, ctx, s11::actor_animation_running, m) != 0) return;
    send_actor(rdram, ctx, m, 0x80253974);
    store_u16(rdram, t + task::work_90, 0);
    set_handler(rdram, ctx, t, 0x8024D19C);
}

// scene32_pair_dismiss(task, objects): the first mover turns while below 0x800; on the 41st frame both movers
// dismissed, flag 0x73 and the scene task's end
ZEPHR_FUNC void func_8024D19C_619F1C(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t t = arg_u32(ctx, 0);
    const uint32_t m = mover(rdram, first_mover);
    // The yaw is compared as the u16 it is: a mover that cannot move answers 0xFFFF and is not turned.
    if ((on_mover(rdram, ctx, s11::get_task_yaw, m) & 0xFFFF) < 0x800) turn(rdram, ctx, m);
    if (count_frame(rdram, t, task::work_90) <= 39) return;
    on_mover(rdram, ctx, s11::start_task_removal, m);
    on_mover(rdram, ctx, s11::start_task_removal, mover(rdram, second_mover));
    flag_set(rdram, ctx, 0x73);
    on_mover(rdram, ctx, s6::destroy_task, t);
}

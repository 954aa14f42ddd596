// The module's entry and the double door: the entry waits for its task's
// bank, the set-up places the two leaves (open when game flag 111 says the
// door was opened before), and the states after the opening turn the player
// back at an open door, show the door's message under a camera shot and mark
// the door as opened.
#include "scene32_access.h"

using namespace velquora::scene32;

namespace {

constexpr uint32_t door_setup = 0x80240930;
constexpr uint32_t door_wait_player = 0x80240C00;
constexpr uint32_t door_opened_camera_next = 0x80241214;
constexpr uint32_t door_camera_return = 0x802412F8;
constexpr uint32_t door_message = 0x80252014;
constexpr uint32_t door_flag = 111;
constexpr uint32_t section11_object_descriptor = 0x80164F40;
constexpr uint32_t leaf_sort_key = 0x80000C00;
constexpr uint32_t leaf_bank = 646;
constexpr uint32_t render_setup_type = 19;

// One leaf: its bank entry, its render set-up, scale, place and colour.
void place_leaf(uint8_t* rdram, zephr_context* ctx, uint32_t task_address, uint32_t index) {
    {
        GuestFrame frame(ctx, 0x18);
        call_guest(rdram, ctx, s11::set_indexed_object_bank_entry, task_address, index, leaf_bank, index);
    }
    const uint32_t leaf = object(rdram, object_array, index);
    const uint32_t record = small_record(rdram, leaf);
    if (missing(record)) return;  // no object was free: the game would write through 0
    store_u32(rdram, record + kind::flags, render_setup_type);
    {
        GuestFrame frame(ctx, 0x18);
        store_u32(rdram, record + kind::display, static_cast<uint32_t>(call_guest(rdram, ctx, s6::get_object_render_setup, leaf)));
    }
    store_f32(rdram, record + kind::scale_z, 1.0f);
    store_f32(rdram, record + kind::scale_y, 1.0f);
    store_f32(rdram, record + kind::scale_x, 1.0f);
    store_f32(rdram, record + kind::x, 50.0f);
    store_f32(rdram, record + kind::y, 5.0f);
    store_f32(rdram, record + kind::z, 444.0f);
    store_u16(rdram, record + kind::yaw, 0);
    store_u32(rdram, record + kind::flags, load_u32(rdram, record + kind::flags) | 0x400);
    for (uint32_t i = 0; i < 4; ++i)
        store_u8(rdram, record + kind::colour_2 + i, load_u8(rdram, game_state + gs::scenery_colour + i));
}

}  // namespace

// scene32_entry(task, objects): once the task's bank is loaded, the door set-up
ZEPHR_FUNC void func_802408F0_60D670(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t t = arg_u32(ctx, 0);
    if (!bank_ready(rdram, ctx, t, retire_task)) return;
    set_handler(rdram, ctx, t, door_setup);
}

// scene32_door_setup(task, objects): the two leaves, closed or (flag 111) open a quarter turn each way
ZEPHR_FUNC void func_80240930_60D6B0(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t t = arg_u32(ctx, 0);
    GuestFrame frame(ctx, 0x30);
    const uint32_t descriptor = static_cast<uint32_t>(frame.at(0x18));
    for (uint32_t i = 0; i < 16; i += 4) store_u32(rdram, descriptor + i, load_u32(rdram, section11_object_descriptor + i));
    store_u32(rdram, descriptor + 4, leaf_sort_key);
    call_guest(rdram, ctx, s6::create_object, t, descriptor);
    call_guest(rdram, ctx, s6::create_object, t, descriptor);
    call_guest(rdram, ctx, s6::collect_task_objects, t);
    place_leaf(rdram, ctx, t, 0);
    place_leaf(rdram, ctx, t, 1);
    if (flag_test(rdram, ctx, door_flag)) {
        const uint32_t leaf0 = small_record(rdram, object(rdram, object_array, 0));
        const uint32_t leaf1 = small_record(rdram, object(rdram, object_array, 1));
        if (!missing(leaf0)) store_u16(rdram, leaf0 + kind::yaw, 0xF800);
        if (!missing(leaf1)) store_u16(rdram, leaf1 + kind::yaw, 2048);
    }
    set_handler(rdram, ctx, t, door_wait_player);
}

// scene32_door_bounce_back(task, objects): the door is open already: the player turned back, then action 3 and the message
ZEPHR_FUNC void func_8024148C_60E20C(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t t = arg_u32(ctx, 0);
    const uint32_t d = load_u16(rdram, t + task::counter);
    if (d == 0) {
        const uint32_t player = player_record(rdram);
        if (!missing(player)) {
            store_u16(rdram, player + kind::yaw, 4096);
            store_f32(rdram, player + kind::z, load_f32(rdram, player + kind::z) + 10.0f);
        }
    }
    store_u16(rdram, t + task::counter, static_cast<uint16_t>(d + 1));
    if (d < 21) return;
    start_action(rdram, ctx, 3, pose_block(0, 0x01680041, 1.0f, 10));
    start_message(rdram, ctx, section, door_message);
    set_handler(rdram, ctx, t, door_opened_camera_next);
}

// scene32_door_opened_camera(task, objects): a camera move onto the opened door; on arrival the message
ZEPHR_FUNC void func_80241130_60DEB0(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t t = arg_u32(ctx, 0);
    const int32_t moving = request_camera(
        rdram, ctx, section, t,
        {0x80258140, 335, 0, 2, f32_at(rdram, 0x80258250),
         {f32_at(rdram, 0x80258254), f32_at(rdram, 0x80258258), f32_at(rdram, 0x8025825C)}, f32_at(rdram, 0x80258260),
         {f32_at(rdram, 0x80258264), f32_at(rdram, 0x80258268), 450.0f}});
    if (moving != 0) return;
    start_message(rdram, ctx, section, door_message);
    set_handler(rdram, ctx, t, door_opened_camera_next);
}

// scene32_door_message_done(task, objects): after the action and the message: a camera cut, flag 111, the camera return
ZEPHR_FUNC void func_80241214_60DF94(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t t = arg_u32(ctx, 0);
    if (action_running(rdram, ctx) || !message_idle(rdram, ctx)) return;
    request_camera(rdram, ctx, section, t,
                   {0x8025817C, 351, 2, 1, 0.0f,
                    {f32_at(rdram, 0x8025826C), f32_at(rdram, 0x80258270), f32_at(rdram, 0x80258274)}, 0.0f,
                    {f32_at(rdram, 0x80258278), f32_at(rdram, 0x8025827C), 450.0f}});
    flag_set(rdram, ctx, door_flag);
    set_handler(rdram, ctx, t, door_camera_return);
}

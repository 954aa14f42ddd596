// The gate event: the wait for the player at the gate, the first opening of
// the two leaves with the player's support actions and camera cuts, and the
// camera's return behind the player, which rearms the wait.
#include "scene32_access.h"

using namespace velquora::scene32;

namespace {

constexpr uint32_t gate_open_sequence = 0x80240E14;
constexpr uint32_t gate_wait_for_player = 0x80240C00;
constexpr uint32_t pushed_back = 0x8024148C;
constexpr uint32_t opened_camera = 0x80241130;
constexpr uint32_t opened_once_flag = 0x6F;
constexpr uint32_t action_finished = 4;
constexpr uint16_t leaf_step = 22;

}  // namespace

// scene32_gate_wait_for_player(task, objects): the player within 8.0 of the gate point is taken over; the first visit
// opens the gate, a later one pushes him back
ZEPHR_FUNC void func_80240C00_60D980(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t t = arg_u32(ctx, 0);
    if (!player_within(rdram, ctx, 50.0f, f32_at(rdram, 0x802581F4), 8.0f)) return;
    take_player_control(rdram, ctx);
    if (flag_test(rdram, ctx, opened_once_flag)) {
        request_camera(rdram, ctx, section, t,
                       {0x80258050, 237, 0, 1, 0.0f,
                        {f32_at(rdram, 0x802581F8), f32_at(rdram, 0x802581FC), f32_at(rdram, 0x80258200)}, 0.0f,
                        {f32_at(rdram, 0x80258204), f32_at(rdram, 0x80258208), 450.0f}});
        store_u16(rdram, t + task::counter, 0);
        set_handler(rdram, ctx, t, pushed_back);
        return;
    }
    request_camera(rdram, ctx, section, t,
                   {0x8025808C, 246, 0, 1, 0.0f, {21.0f, f32_at(rdram, 0x8025820C), f32_at(rdram, 0x80258210)}, 0.0f,
                    {48.5f, 16.5f, f32_at(rdram, 0x80258214)}});
    const uint32_t player = player_record(rdram);
    if (!missing(player)) {
        GuestFrame frame(ctx, 0x18);
        const int32_t yaw = call_guest(rdram, ctx, s6::atan2_13bit, 50.0f - load_f32(rdram, player + kind::x),
                                       444.0f - load_f32(rdram, player + kind::z));
        store_u16(rdram, player + kind::yaw, static_cast<uint16_t>(yaw));
    }
    store_u16(rdram, t + task::counter, 0);
    store_u16(rdram, t + task::work_9c, 0);
    set_handler(rdram, ctx, t, gate_open_sequence);
}

// scene32_gate_open_sequence(task, objects): counts while actions may start; the player walks back from the gate at
// count 22 and turns when that walk ends; the leaves swing 22 units a frame from count 15 to 105, under two camera cuts
ZEPHR_FUNC void func_80240E14_60DB94(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t t = arg_u32(ctx, 0);
    const uint32_t objects = arg_u32(ctx, 1);
    if (!actions_ready(rdram, ctx)) return;
    const uint32_t c = count_frame(rdram, t, task::counter);
    if (c == 22) {
        const uint32_t player = player_record(rdram);
        if (!missing(player)) {
            const auto [s, k] = sin_cos(rdram, ctx, load_u16(rdram, player + kind::yaw));
            start_action(rdram, ctx, 2,
                         walk_block(load_f32(rdram, player + kind::x) - 8.0f * s,
                                    load_f32(rdram, player + kind::z) - 8.0f * k, f32_at(rdram, 0x80258218), 0x1102,
                                    0x01680003, 1.0f, 0x1000, 0));
        }
    }
    if (c >= 22 && static_cast<uint32_t>(take_action_result(rdram, ctx)) == action_finished)
        start_action(rdram, ctx, 3, pose_block(0, 0x01680041, 1.0f, 20));
    if (c < 15) return;
    if (c == 15) sound(rdram, ctx, 331);
    const uint32_t left = small_record(rdram, object(rdram, objects, 0));
    const uint32_t right = small_record(rdram, object(rdram, objects, 1));
    if (!missing(left)) store_u16(rdram, left + kind::yaw, static_cast<uint16_t>(load_u16(rdram, left + kind::yaw) - leaf_step));
    if (!missing(right)) store_u16(rdram, right + kind::yaw, static_cast<uint16_t>(load_u16(rdram, right + kind::yaw) + leaf_step));
    if (static_cast<double>(c) == f64_at(rdram, 0x80258220)) {
        request_camera(rdram, ctx, section, t,
                       {0x802580C8, 309, 0, 1, 0.0f, {f32_at(rdram, 0x80258228), 30.0f, f32_at(rdram, 0x8025822C)}, 0.0f,
                        {f32_at(rdram, 0x80258230), 28.5f, 450.0f}});
    }
    if (c == 46) {
        request_camera(rdram, ctx, section, t,
                       {0x80258104, 315, 0, 2, f32_at(rdram, 0x80258234),
                        {f32_at(rdram, 0x80258238), f32_at(rdram, 0x8025823C), f32_at(rdram, 0x80258240)},
                        f32_at(rdram, 0x80258244), {f32_at(rdram, 0x80258248), f32_at(rdram, 0x8025824C), 450.0f}});
    }
    if (c >= 105) {
        store_u16(rdram, t + task::counter, 0);
        set_handler(rdram, ctx, t, opened_camera);
    }
}

// scene32_gate_camera_return(task, objects): the camera back behind the player; on arrival a hold, control back to the
// player and the wait again
ZEPHR_FUNC void func_802412F8_60E078(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t t = arg_u32(ctx, 0);
    if (camera_toward_player(rdram, ctx, t, f32_at(rdram, 0x80258280)) != 0) return;
    hold_camera(rdram, ctx, section, t, 0x802581B8, 369);
    start_action_without_block(rdram, ctx, 1);
    set_handler(rdram, ctx, t, gate_wait_for_player);
}

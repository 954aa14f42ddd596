// Sliding task moves that take the player through overlay-14 actions: the
// object slides along its facing over the move's distance, the player is
// walked to the request's point, posed or handed back, and the object slides
// or snaps back. v0 = 1 keeps the move running, 0 ends it.
#include "slide_steps.h"

using namespace velquora::guest;
using namespace velquora::section14::slide_steps;

namespace {

// Both actions started here use this mode and a 10-frame transition. The pose belongs to the
// flag-11 move, the stand animation to the walk-and-camera moves.
constexpr uint32_t pose_mode = 4096;
constexpr uint32_t pose_animation = 0x04100045, stand_animation = 0x01680041;
constexpr uint32_t pose_frames = 10;
constexpr uint32_t flag_pose_done = 11, flag_camera_approach = 122;
constexpr uint32_t pose_follow_up = 14;
constexpr uint16_t pose_end_mark = 8;

// The camera goal that closes the walk: from the closing eye to 15 above the player.
void closing_camera_goal(uint8_t* rdram, zephr_context* ctx, uint32_t task, uint32_t tag_offset, uint32_t tag_number) {
    // Without a player record the goal is still set: x and z become 0 and the height becomes 15.0,
    // since the 15 is added to a zero y.
    const uint32_t player = kind_record(rdram, state_word(rdram, velquora::section14::action::player_object));
    const auto player_word = [&](uint32_t offset) { return missing(player) ? 0u : load_u32(rdram, player + offset); };
    const float player_y = missing(player) ? 0.0f : load_f32(rdram, player + 0x08);
    const uint32_t zero = std::bit_cast<uint32_t>(0.0f);
    // The words are raw argument bits, so floats are bit-cast instead of converted. Words 2 to 4
    // are the closing eye and words 6 to 8 the point above the player; their order is the callee's
    // argument order.
    const uint32_t words[13] = {1,
                                zero,
                                state_word(rdram, tm::state::closing_eye),
                                state_word(rdram, tm::state::closing_eye + 4),
                                state_word(rdram, tm::state::closing_eye + 8),
                                zero,
                                player_word(0x04),
                                std::bit_cast<uint32_t>(static_cast<float>(static_cast<double>(player_y) + 15.0)),
                                player_word(0x0C),
                                zero,
                                std::bit_cast<uint32_t>(35.0f),
                                0xFFFFFFFF,
                                0xFFFFFFFF};
    GuestFrame frame(ctx, 0x50);
    // Stack arguments begin at 0x10, behind the slots of the four arguments set below, and the
    // last lands at 0x10 + 4 * 12 = 0x40, inside the 0x50 frame. The frame has to stay open until
    // the camera call returns.
    for (uint32_t i = 0; i < 13; ++i) frame.set_stack_argument(rdram, 0x10 + 4 * i, words[i]);
    set_arguments(rdram, ctx, velquora::section14::field_data_address(tag_offset), tag_number, task, 2u);
    s11::set_camera_goal(rdram, ctx);
}

// The sub-state-2 count: at 5.0 the timer jumps to 6.0 and the camera
// approach may start (when `approach`); otherwise it counts one frame.
void count_to_camera_approach(uint8_t* rdram, zephr_context* ctx, uint32_t task, bool approach) {
    // Exact float comparison works because next_sub_state zeroes the timer and it then grows by
    // whole frames: 0, 1, ... 5. The jump to 6.0 moves it past the test, so the approach starts at
    // most once per sub-state.
    if (timer(rdram, task) == 5.0f) {
        set_timer(rdram, task, 6.0f);
        if (approach) camera_approach(rdram, ctx, task);
    } else {
        count_frame(rdram, task);
    }
}

// The two walk-and-camera moves differ only in the tag handed to the closing camera goal.
template <uint32_t TagOffset, uint32_t TagNumber>
void slide_walk_camera(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t task = arg_u32(ctx, 0);
    switch (sub_state(rdram, task)) {
        case 1:
            // With step 2 and distance 50 the slide is complete on frame 25. If the walk doesn't
            // start then, the sub-state stays 1, so the next frame slides one more step and asks
            // again.
            if (slide(rdram, ctx, task, 1.0)) walk_player_in(rdram, ctx, task, 2);
            break;
        case 2:
            // Polled every frame; the object stays out until the walk reports its end, and only
            // then is the player put into the stand animation.
            if (take_result(rdram, ctx) == static_cast<int32_t>(action_finished)) {
                start_action(rdram, ctx, 3, pose_mode, stand_animation, pose_frames);
                next_sub_state(rdram, task, 3);
            }
            break;
        case 3:
            // The snap at the end removes rounding and any extra steps taken while the walk was
            // refused.
            if (slid_home(rdram, ctx, task, -1.0)) next_sub_state(rdram, task, 4);
            break;
        case 4: {
            // Tested before counting: the timer enters at 0, so the move ends on the 91st frame of
            // this sub-state, when it reads 90.
            const bool done = timer(rdram, task) >= 90.0f;
            count_frame(rdram, task);
            if (done) {
                // The goal samples the player's position at this moment, before action 1 gives the
                // player back.
                closing_camera_goal(rdram, ctx, task, TagOffset, TagNumber);
                hand_back_player(rdram, ctx);
                return return_s32(ctx, 0);
            }
            break;
        }
        default: break;
    }
    return_s32(ctx, 1);
}

}  // namespace

// move_slide_pose_flag11_handler(task, objects)
ZEPHR_FUNC void func_801D7F18_5899A8(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t task = arg_u32(ctx, 0);
    switch (sub_state(rdram, task)) {
        case 1:
            if (slide(rdram, ctx, task, 1.0)) next_sub_state(rdram, task, 2);
            break;
        case 2:
            // The pose starts on the 13th frame, when the timer reads 12, and 13.0 keeps it from
            // starting twice. From 20 on the timer stands still and the flag is polled, so a flag
            // set earlier is noticed only then.
            if (timer(rdram, task) < 20.0f) {
                if (timer(rdram, task) == 12.0f) {
                    set_timer(rdram, task, 13.0f);
                    start_action(rdram, ctx, 3, pose_mode, pose_animation, pose_frames);
                } else {
                    count_frame(rdram, task);
                }
            } else if (flag_set(rdram, ctx, flag_pose_done) != 0) {
                next_sub_state(rdram, task, 3);
            }
            break;
        case 3:
            // There is no snap here. Out and back use the same step and distance, so they take
            // equally many frames: step 3 over 50 needs 17 each way, and the object returns to its
            // start but for float rounding.
            if (slide(rdram, ctx, task, -1.0)) {
                set_move_byte(rdram, ctx, task, pose_follow_up);
                store_u16(rdram, task + tm::move::half_a0, pose_end_mark);
                take_result(rdram, ctx);
                return return_s32(ctx, 0);
            }
            break;
        default: break;
    }
    return_s32(ctx, 1);
}

// move_slide_walk_camera_handler_a(task, objects)
ZEPHR_FUNC void func_801D8948_58A3D8(uint8_t* rdram, zephr_context* ctx) { slide_walk_camera<0x247F4, 1206>(rdram, ctx); }
// move_slide_walk_camera_handler_b(task, objects)
ZEPHR_FUNC void func_801D8D8C_58A81C(uint8_t* rdram, zephr_context* ctx) { slide_walk_camera<0x24834, 1290>(rdram, ctx); }

// move_slide_walk_flag122_handler(task, objects)
ZEPHR_FUNC void func_801D91D0_58AC60(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t task = arg_u32(ctx, 0);
    switch (sub_state(rdram, task)) {
        case 1:
            if (slide(rdram, ctx, task, 1.0)) walk_player_in(rdram, ctx, task, 2);
            break;
        // The count runs before the result is asked. A walk that finishes before the timer reads 5
        // therefore ends this sub-state without a camera approach.
        case 2:
            // The flag is asked only on the frame of the jump.
            if (timer(rdram, task) == 5.0f) count_to_camera_approach(rdram, ctx, task, flag_set(rdram, ctx, flag_camera_approach) != 0);
            else count_frame(rdram, task);
            if (take_result(rdram, ctx) == static_cast<int32_t>(action_finished)) {
                hand_back_player(rdram, ctx);
                // The record's flag decides between a visible slide home and an immediate snap
                // that ends the move in this frame.
                if ((load_u8(rdram, task + tm::move::flags) & tm::move::slides_back) != 0) {
                    next_sub_state(rdram, task, 3);
                } else {
                    snap_back(rdram, task);
                    return return_s32(ctx, 0);
                }
            }
            break;
        case 3:
            if (slid_home(rdram, ctx, task, -1.0)) return return_s32(ctx, 0);
            break;
        default: break;
    }
    return_s32(ctx, 1);
}

// move_slide_walk_return_handler(task, objects)
ZEPHR_FUNC void func_801D996C_58B3FC(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t task = arg_u32(ctx, 0);
    const uint8_t direction = load_u8(rdram, task + tm::move::direction);
    switch (sub_state(rdram, task)) {
        case 1:
            if (slide(rdram, ctx, task, 1.0)) walk_player_in(rdram, ctx, task, 2);
            break;
        case 2:
            // Only direction 2 advances the timer here; for other directions it stays 0 while the
            // action runs.
            if (direction == 2) count_to_camera_approach(rdram, ctx, task, true);
            // Any nonzero action id means waiting another frame; the move itself keeps running.
            if (action_id(rdram, ctx) != 0) break;
            hand_back_player(rdram, ctx);
            if (direction == 1) {
                next_sub_state(rdram, task, 3);
                // The return slide swaps sounds 295 and 296 for 541 and 542. Other ids play
                // unchanged, and 0 stays silent.
                uint32_t id = load_u16(rdram, move_record(rdram, task) + tm::record::sound);
                if (id == 295) id = 541;
                else if (id == 296) id = 542;
                spawn_point_sound(rdram, ctx, task, id);
                break;
            }
            snap_back(rdram, task);
            return return_s32(ctx, 0);
        case 3:
            // Both the motion and the timer go at double step. With step 2 and distance 50 this
            // takes 13 frames, 4 * 13 = 52, and the snap takes back the 2 units of overshoot.
            if (slid_home(rdram, ctx, task, -2.0)) return return_s32(ctx, 0);
            break;
        default: break;
    }
    return_s32(ctx, 1);
}

// Request-driven slides, lifts and stacked risers: task moves that move
// their objects when a request names the task, in step with a partner
// through a handshake byte, or once; game flags switch two of them to a
// follow-up move for good. v0 = 1 keeps the move running, 0 ends it.
#include "slide_steps.h"

using namespace velquora::guest;
using namespace velquora::section14::slide_steps;

namespace {

constexpr uint32_t split_mode = 0x1100, split_animation = 0x0168003E, split_frames = 10;
constexpr uint16_t split_scene = 261;
constexpr uint32_t request_sound = 290, rise_start_sound = 1721;
constexpr uint32_t flag_slide_switch = 127, flag_lift_switch = 327, flag_lift_rise = 321;
constexpr uint32_t flag_riser_a = 369, flag_riser_b = 370;
constexpr uint32_t slide_follow_up = 42, lift_follow_up = 103;
// The first two are compared with a task's move index, the last with its byte_9c, so the three
// values do not share one numbering.
constexpr uint8_t switching_lift = 100, sounding_lift = 101, riser_a_selector = 5;

// One byte in the game state, shared with the partner. The three-step lift answers 1 with 2 and
// starts rising, writes 3 at the top, answers 4 with 5 and starts lowering, then writes 0 once it
// is home. It waits for exactly 1 or 4, so any other value leaves it where it is.
uint8_t handshake(const uint8_t* rdram) { return load_u8(rdram, game_state + tm::state::lift_handshake); }
void set_handshake(uint8_t* rdram, uint8_t v) { store_u8(rdram, game_state + tm::state::lift_handshake, v); }

// set_task_move_byte(task, m), its flags cleared, and the collision data of m's record to take over.
void switch_to(uint8_t* rdram, zephr_context* ctx, uint32_t task, uint32_t m) {
    // The move byte and the record lookup must use the same m. The collision entry comes from row
    // m of the record table, while the bank comes from the task itself. The address found goes
    // into next_collision, not collision_data. The result 0 is set last and becomes the calling
    // handler's own result, so callers return straight after this.
    set_move_byte(rdram, ctx, task, m);
    store_u8(rdram, task + tm::move::flags, 0);
    const uint32_t entry = load_u16(rdram, tm::record::table + tm::record::size * m + tm::record::collision_entry_a);
    GuestFrame frame(ctx, 0x18);
    const uint32_t data = static_cast<uint32_t>(
        call_guest(rdram, ctx, s11::get_bank_entry_address, uint32_t{load_u16(rdram, task + tm::move::bank_id)}, entry));
    store_u32(rdram, task + tm::move::next_collision, data);
    return_s32(ctx, 0);
}
void play(uint8_t* rdram, zephr_context* ctx, uint32_t id) {
    GuestFrame frame(ctx, 0x18);
    call_guest(rdram, ctx, s6::play_sound, id);
}
// Objects 0, 1 and 2 of the array raised by 1/3, 2/3 and 3/3 of `amount` (lowered when negative).
void raise_stack(uint8_t* rdram, uint32_t objects, double amount) {
    // The shares keep the gaps between neighbours equal as the stack opens: an amount of 3.0
    // raises the objects by 1.0, 2.0 and 3.0. A missing object is skipped and the others still
    // move.
    const double by[3] = {amount / 3.0, 2.0 * amount / 3.0, amount};
    for (uint32_t i = 0; i < 3; ++i) {
        const uint32_t q = array_record(rdram, objects, i);
        if (!missing(q)) add_to(rdram, q + tm::object::y, by[i]);
    }
}
// Stores absolute heights, where raise_stack adds to the present ones, so whatever the earlier
// steps summed up to is discarded.
void place_stack(uint8_t* rdram, uint32_t objects, const float (&y)[3]) {
    for (uint32_t i = 0; i < 3; ++i) {
        const uint32_t q = array_record(rdram, objects, i);
        if (!missing(q)) store_f32(rdram, q + tm::object::y, y[i]);
    }
}
void raise_first(uint8_t* rdram, uint32_t task, double amount) {
    const uint32_t q = moving_record(rdram, task);
    if (!missing(q)) add_to(rdram, q + tm::object::y, amount);
}
// A request for this task: taken (the target cleared) and the next sub-state.
bool take_request(uint8_t* rdram, zephr_context* ctx, uint32_t task, uint8_t next) {
    // Clearing the target makes each request count once. Left set, the request that started the
    // way out would still be there in the waiting sub-state at the far end and would start the way
    // back at once.
    if (!is_request_target(rdram, ctx, task)) return false;
    clear_request_target(rdram, ctx);
    next_sub_state(rdram, task, next);
    return true;
}

}  // namespace

// move_split_pair_handler(task, objects)
ZEPHR_FUNC void func_801D8250_589CE0(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t task = arg_u32(ctx, 0), objects = arg_u32(ctx, 1);
    switch (sub_state(rdram, task)) {
        case 1: {
            // Both halves use the first object's yaw with opposite signs, so they part along one
            // line whatever the second object's own yaw is. Without a first object the yaw falls
            // back to 0.
            const uint32_t first = moving_record(rdram, task);
            const int16_t yaw = missing(first) ? 0 : load_angle(rdram, first + tm::object::yaw);
            const float step = move_step(rdram, task);
            move_along_yaw(rdram, ctx, array_record(rdram, objects, 0), 1.0, step, yaw);
            move_along_yaw(rdram, ctx, array_record(rdram, objects, 1), -1.0, step, yaw);
            if (advance_timer(rdram, task, 1.0)) {
                start_action(rdram, ctx, 5, split_mode, split_animation, split_frames);
                next_sub_state(rdram, task, 2);
            }
            break;
        }
        case 2:
            if (timer(rdram, task) == 15.0f) {
                // Moving the timer past the exact test for 15 keeps the next call from storing the
                // scene and requesting the mode again.
                set_timer(rdram, task, 16.0f);
                store_u16(rdram, game_state + tm::state::scene, split_scene);
                GuestFrame frame(ctx, 0x18);
                call_guest(rdram, ctx, s11::request_game_mode, 16u, uint32_t{split_scene}, 6u, 1u, 0.0f);
            } else {
                count_frame(rdram, task);
            }
            break;
        default: break;
    }
    return_s32(ctx, 1);
}

// move_slide_on_request_handler(task, objects)
ZEPHR_FUNC void func_801D95C0_58B050(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t task = arg_u32(ctx, 0);
    // Tested ahead of the sub-state, so the flag ends this move even halfway through a slide.
    if (flag_set(rdram, ctx, flag_slide_switch) != 0) return switch_to(rdram, ctx, task, slide_follow_up);
    // The cycle is 0 wait, 1 slide out, 2 wait, 3 slide home, then 0 again. Requests are looked at
    // only in 0 and 2, so this handler leaves one that arrives during a slide untouched until the
    // slide ends.
    switch (sub_state(rdram, task)) {
        case 0:
            if (take_request(rdram, ctx, task, 1)) play(rdram, ctx, request_sound);
            break;
        case 1:
            if (slide(rdram, ctx, task, 1.0)) next_sub_state(rdram, task, 2);
            break;
        case 2:
            if (take_request(rdram, ctx, task, 3)) play(rdram, ctx, request_sound);
            break;
        case 3:
            if (slid_home(rdram, ctx, task, -1.0)) next_sub_state(rdram, task, 0);
            break;
        default: break;
    }
    return_s32(ctx, 1);
}

// move_three_step_lift_handler(task, objects)
ZEPHR_FUNC void func_801D84F4_589F84(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t task = arg_u32(ctx, 0), objects = arg_u32(ctx, 1);
    const double step = move_step(rdram, task);
    switch (sub_state(rdram, task)) {
        case 1:
            raise_stack(rdram, objects, step);
            if (advance_timer(rdram, task, 1.0)) {
                set_handshake(rdram, 3);
                next_sub_state(rdram, task, 2);
            }
            break;
        case 2:
            if (handshake(rdram) == 4) {
                set_handshake(rdram, 5);
                next_sub_state(rdram, task, 3);
            }
            break;
        case 3:
            raise_stack(rdram, objects, -step);
            if (advance_timer(rdram, task, 1.0)) {
                set_handshake(rdram, 0);
                next_sub_state(rdram, task, 4);
                // Puts back the collision data that sub-state 4 set aside before the rise, now
                // that the stack is at rest again.
                store_u32(rdram, task + tm::move::collision_data, load_u32(rdram, task + tm::move::next_collision));
                // All three objects return to the one spawn height, which removes any rounding
                // left by the repeated float steps up and down.
                const float y = static_cast<float>(spawn_value(rdram, task, tm::spawn::y));
                place_stack(rdram, objects, {y, y, y});
            }
            break;
        case 4:
            if (handshake(rdram) == 1) {
                set_handshake(rdram, 2);
                store_u8(rdram, task + tm::move::sub_state, 1);
                // The pointer must be saved before the next line zeroes it; in the other order the
                // 0 would be saved and the collision data lost at the end of the descent.
                store_u32(rdram, task + tm::move::next_collision, load_u32(rdram, task + tm::move::collision_data));
                store_u32(rdram, task + tm::move::collision_data, 0);  // out of the casts while it moves
                set_timer(rdram, task, 0.0f);
                move_sound(rdram, ctx, task);
            }
            break;
        default: break;
    }
    return_s32(ctx, 1);
}

// move_lift_on_request_handler(task, objects)
ZEPHR_FUNC void func_801D9F00_58B990(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t task = arg_u32(ctx, 0);
    const uint8_t index = load_u8(rdram, task + tm::move::index);
    // Only the lift with index 100 looks at this flag, and it does so in every sub-state, so the
    // switch can come in mid-travel.
    if (index == switching_lift && flag_set(rdram, ctx, flag_lift_switch) != 0) return switch_to(rdram, ctx, task, lift_follow_up);
    const double step = move_step(rdram, task);
    switch (sub_state(rdram, task)) {
        case 0:
            if (take_request(rdram, ctx, task, 1)) {
                move_sound(rdram, ctx, task);
                if (index == sounding_lift) {
                    GuestFrame frame(ctx, 0x18);
                    call_guest(rdram, ctx, s11::game_flag_set, flag_lift_rise);
                    play(rdram, ctx, rise_start_sound);
                }
            }
            break;
        case 1:
            raise_first(rdram, task, step);
            if (advance_timer(rdram, task, 1.0)) {
                next_sub_state(rdram, task, 2);
                // Drops a request that came in during the rise; otherwise sub-state 2 would take
                // it on the next call and send the lift straight down. The descent ends the same
                // way.
                clear_request_target(rdram, ctx);
            }
            break;
        case 2:
            if (take_request(rdram, ctx, task, 3)) move_sound(rdram, ctx, task);
            break;
        case 3:
            raise_first(rdram, task, -step);
            if (advance_timer(rdram, task, 1.0)) {
                const uint32_t q = moving_record(rdram, task);
                // Ends on the exact spawn height, so rounding from the steps cannot build up over
                // repeated trips.
                if (!missing(q)) store_f32(rdram, q + tm::object::y, static_cast<float>(spawn_value(rdram, task, tm::spawn::y)));
                next_sub_state(rdram, task, 0);
                clear_request_target(rdram, ctx);
            }
            break;
        default: break;
    }
    return_s32(ctx, 1);
}

// move_three_step_rise_handler(task, objects)
ZEPHR_FUNC void func_801DA304_58BD94(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t task = arg_u32(ctx, 0), objects = arg_u32(ctx, 1);
    switch (sub_state(rdram, task)) {
        case 0: {
            // A selector of 5 reads flag 369, any other value flag 370. A set flag skips the rise:
            // the stack is put at its raised heights and goes to the resting sub-state 2 with no
            // sound.
            const uint32_t flag = load_u8(rdram, task + tm::move::byte_9c) == riser_a_selector ? flag_riser_a : flag_riser_b;
            if (flag_set(rdram, ctx, flag) != 0) {
                next_sub_state(rdram, task, 2);
                const double d = move_distance(rdram, task);
                // These are absolute heights, not offsets from the spawn point: a distance of 300
                // gives 100, 200 and 300.
                place_stack(rdram, objects, {static_cast<float>(d / 3.0), static_cast<float>(2.0 * d / 3.0), static_cast<float>(d)});
            }
            break;
        }
        case 1:
            // The sound must be tested before advance_timer runs, since the timer is 0 only on the
            // first frame of the rise; this plays it once.
            if (timer(rdram, task) == 0.0f) move_sound(rdram, ctx, task);
            raise_stack(rdram, objects, move_step(rdram, task));
            if (advance_timer(rdram, task, 1.0)) next_sub_state(rdram, task, 2);
            break;
        // Sub-state 2 lands here: the risen stack stays up, and no branch of this handler lowers
        // it.
        default: break;
    }
    return_s32(ctx, 1);
}

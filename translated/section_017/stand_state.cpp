// The character's stand state: a running or walking character is brought to a
// stop (one blend request a frame toward the next slower stance, the
// velocity braked by that motion's divisor), the idle stance counts its
// frames, and past 300 of them an idle fidget starts: one time in four the
// sequence 0x1680054 -> 0x1680055 -> 0x1680056 -> idle, otherwise a blend
// into the fidget triple. The second fidget pair 0x1680057/0x1680058 runs
// here too.
#include "character_access.h"
#include "velquora/game_globals.h"

using namespace velquora::guest;

namespace {

namespace g = velquora::globals;
namespace s6 = velquora::section_6;
namespace s11 = velquora::section_11;
namespace motion = velquora::section17::motion;
namespace block = velquora::section17::motion_block;
namespace task_field = velquora::section17::character_task;
using namespace velquora::section17::access;

// The count must exceed this, so the idle stance counts from 0 to 301 and starts the fidget on the
// frame after.
constexpr uint16_t idle_frames_before_fidget = 300;

// The counter lives in the overlay's data and is shared by the idle stance and both fidget loops,
// so each change of stage that needs a new count resets it.
uint16_t idle_frame_count(const uint8_t* rdram) { return load_u16(rdram, section_data(g::idle_frame_count)); }
void set_idle_frame_count(uint8_t* rdram, uint16_t value) { store_u16(rdram, section_data(g::idle_frame_count), value); }
void count_idle_frame(uint8_t* rdram) { set_idle_frame_count(rdram, static_cast<uint16_t>(idle_frame_count(rdram) + 1)); }

void stop_moving(uint8_t* rdram, uint32_t task) { set_horizontal_velocity(rdram, task, 0.0f, 0.0f); }

// Velocity x and z divided by a double of the overlay's data, in double.
void brake(uint8_t* rdram, uint32_t task, uint32_t divisor_datum) {
    // Dividing shrinks the speed by a ratio each frame: a divisor of 2 would take 8 to 4, then 2.
    // The full stop comes from stop_moving once idle is reached. The divisor must not be zero.
    const double divisor = load_f64(rdram, section_data(divisor_datum));
    set_horizontal_velocity(rdram, task, static_cast<float>(static_cast<double>(velocity_x(rdram, task)) / divisor),
                            static_cast<float>(static_cast<double>(velocity_z(rdram, task)) / divisor));
}

// The loops of the fidget end once the idle counter has passed 300 again.
void end_loop_after_long_idle(uint8_t* rdram, zephr_context* ctx, uint32_t objects, uint32_t model) {
    // The flag test skips the call when the motion is already not looping.
    if (idle_frame_count(rdram) > idle_frames_before_fidget && (load_u16(rdram, model + block::flags) & block::flag_loop) != 0)
        clear_model_flags_0300(rdram, ctx, objects, model);
}

// Runs in one of three ways: finishing a blend into the fidget, counting a plain idle frame, or
// choosing a fidget once the count has run out.
void idle(uint8_t* rdram, zephr_context* ctx, uint32_t task, uint32_t objects, uint32_t model) {
    // A previous motion may have left another rate. The parts are told just when it changes, so
    // the hand-over is not repeated each frame.
    if (load_f32(rdram, model + block::rate) != 1.0f) {
        store_f32(rdram, model + block::rate, 1.0f);
        hand_motion_to_parts(rdram, ctx, objects, model);
    }
    set_work_bits(rdram, task, task_field::work_moving | task_field::work_standing);
    const uint32_t fidget_active = section_data(g::idle_fidget_active);
    const uint32_t fidget = section_data(g::idle_fidget_animation);
    if (idle_frame_count(rdram) <= idle_frames_before_fidget) {
        if (load_u8(rdram, fidget_active) != 0) {
            // The blend is requested again each frame until it reports a nonzero result. The early
            // return leaves these frames uncounted, so the next wait starts after the blend.
            if (blend_into(rdram, ctx, objects, model, fidget, 10) != 0) store_u8(rdram, fidget_active, 0);
            return;
        }
        set_model_flag_0100(rdram, ctx, objects, model);
        set_work_bits(rdram, task, task_field::work_turning);
        stop_moving(rdram, task);
        count_idle_frame(rdram);
        return;
    }
    // Reset before the choice, so that the next frame takes the counting branch whichever fidget
    // is chosen.
    set_idle_frame_count(rdram, 0);
    store_u8(rdram, fidget_active, 0);
    int32_t choice;
    {
        GuestFrame frame(ctx, 0x18);
        choice = call_guest(rdram, ctx, s11::rng_next, 4);
    }
    // With the generator giving 0 to 3, this is the one case in four that plays the sequence.
    if (choice == 3) {
        start_motion(rdram, ctx, objects, model, motion::fidget_a_start, 0, 0, 1.0f);
    } else {
        {
            GuestFrame frame(ctx, 0x18);
            call_guest(rdram, ctx, s6::reset_model_part_values, objects, model);
        }
        // Makes the following idle frames repeat the request below, which is why its result can be
        // ignored here.
        store_u8(rdram, fidget_active, 1);
        blend_into(rdram, ctx, objects, model, fidget, 10);
    }
    stop_moving(rdram, task);
}

}  // namespace

// update_stand_state(task, objects, model, model_result)
ZEPHR_FUNC void func_801E6BCC_597BCC(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t task = arg_u32(ctx, 0);
    const uint32_t objects = arg_u32(ctx, 1);
    const uint32_t model = arg_u32(ctx, 2);
    // A nonzero low halfword is what lets the fidget stages move on.
    const bool model_result = static_cast<uint16_t>(arg_u32(ctx, 3)) != 0;
    if (missing(task) || missing(model)) return;

    // Set for each motion; the cases below add or clear the turning bit as they need.
    set_work_bits(rdram, task, task_field::work_standing);
    switch (load_u32(rdram, model + block::motion_id)) {
    case motion::walk:
        // Walk steps down to the slow walk, which the default case then blends into idle, so
        // stopping passes through the stances in turn.
        blend_into(rdram, ctx, objects, model, section_data(g::slow_walk_animation), 5);
        brake(rdram, task, g::stop_divisor_walk);
        set_work_bits(rdram, task, task_field::work_turning);
        break;
    // Unlike the walk, the run brakes without setting the turning bit.
    case motion::run:
        blend_into(rdram, ctx, objects, model, section_data(g::stance_break_animation), 5);
        brake(rdram, task, g::stop_divisor_run);
        break;
    case motion::idle:
        idle(rdram, ctx, task, objects, model);
        break;
    case motion::fidget_a_start:
        if (!model_result) break;
        // The loop that follows counts its own frames from zero.
        set_idle_frame_count(rdram, 0);
        start_motion(rdram, ctx, objects, model, motion::fidget_a_loop, 0, block::flag_loop, 3.0f);
        break;
    case motion::fidget_a_loop:
        // Runs before the result is tested, so a loop that has gone on too long is released and a
        // later result can lead to the end motion.
        end_loop_after_long_idle(rdram, ctx, objects, model);
        if (model_result) start_motion(rdram, ctx, objects, model, motion::fidget_a_end, 0, 0, 1.0f);
        else count_idle_frame(rdram);
        break;
    case motion::fidget_a_end:
        if (!model_result) break;
        set_idle_frame_count(rdram, 0);
        start_motion(rdram, ctx, objects, model, motion::idle, 0, 0, 1.0f);
        break;
    case motion::fidget_b:
        clear_work_bits(rdram, task, task_field::work_turning);
        stop_moving(rdram, task);
        if (!model_result) break;
        // This motion plays both ways: forwards it leads into the loop, backwards it leads out to
        // idle.
        if ((load_u16(rdram, model + block::flags) & block::flag_backwards) == 0) {
            start_motion(rdram, ctx, objects, model, motion::fidget_b_loop, 0, 0x1100, 2.0f);
        } else {
            set_idle_frame_count(rdram, 0);
            blend_into(rdram, ctx, objects, model, section_data(g::idle_animation), 10);
        }
        break;
    case motion::fidget_b_loop:
        clear_work_bits(rdram, task, task_field::work_turning);
        end_loop_after_long_idle(rdram, ctx, objects, model);
        // Goes back to fidget_b from frame 27 with flags 0x1002; the backwards test in that case
        // then tells this pass from the first.
        if (model_result) start_motion(rdram, ctx, objects, model, motion::fidget_b, 27, 0x1002, 1.0f);
        else count_idle_frame(rdram);
        stop_moving(rdram, task);
        break;
    default:  // the slow walk, 0x1680042..0x1680053 and every motion outside the table
        blend_into(rdram, ctx, objects, model, section_data(g::idle_animation), 5);
        brake(rdram, task, g::stop_divisor);
        set_work_bits(rdram, task, task_field::work_turning);
        break;
    }
}

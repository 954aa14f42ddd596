// The three locomotion states while the stick is pushed: slow walk, walk and
// run. Each keeps its own motion playing (or asks for the blend into it) and
// sets the horizontal velocity along the player's yaw from the squared stick
// deflection m of the frame; the run eases its speed toward (m - 1) / 6 by a
// sixteenth of the gap a frame. The velocity arithmetic is double precision
// on the float operands, stored back as floats.
#include "character_access.h"
#include "velquora/game_globals.h"

using namespace velquora::guest;

namespace {

namespace g = velquora::globals;
namespace s6 = velquora::section_6;
namespace motion = velquora::section17::motion;
namespace block = velquora::section17::motion_block;
namespace task_field = velquora::section17::character_task;
using namespace velquora::section17::access;

struct Heading {
    double s;
    double c;
};

Heading player_heading(uint8_t* rdram, zephr_context* ctx) {
    const int32_t yaw = player_yaw(rdram);
    return {sin_13bit(rdram, ctx, yaw), cos_13bit(rdram, ctx, yaw)};
}

double stick_magnitude(const uint8_t* rdram) { return load_f32(rdram, section_data(g::stick_magnitude)); }

void move_along(uint8_t* rdram, uint32_t task, Heading h, double speed) {
    set_horizontal_velocity(rdram, task, static_cast<float>(h.s * speed), static_cast<float>(h.c * speed));
}

// Keeps the current motion playing at rate 1.0; the parts take it every frame.
void continue_motion(uint8_t* rdram, zephr_context* ctx, uint32_t task, uint32_t objects, uint32_t model) {
    if (load_f32(rdram, model + block::rate) != 1.0f) store_f32(rdram, model + block::rate, 1.0f);
    hand_motion_to_parts(rdram, ctx, objects, model);
    set_work_bits(rdram, task, task_field::work_moving | task_field::work_standing);
    clear_work_bits(rdram, task, task_field::work_turning);
    set_model_flag_0100(rdram, ctx, objects, model);
}

void blend_and_stop_turning(uint8_t* rdram, zephr_context* ctx, uint32_t task, uint32_t objects, uint32_t model,
                            uint32_t triple_datum, uint32_t frames) {
    blend_into(rdram, ctx, objects, model, section_data(triple_datum), frames);
    clear_work_bits(rdram, task, task_field::work_turning);
}

struct StateArgs {
    uint32_t task;
    uint32_t objects;
    uint32_t model;
};

bool read_args(zephr_context* ctx, StateArgs& args) {
    args = {arg_u32(ctx, 0), arg_u32(ctx, 1), arg_u32(ctx, 2)};
    return !missing(args.task) && !missing(args.model);
}

}  // namespace

// update_slow_walk_state(task, objects, model, model_result)
ZEPHR_FUNC void func_801E7274_598274(uint8_t* rdram, zephr_context* ctx) {
    StateArgs a;
    if (!read_args(ctx, a)) return;
    if (load_u32(rdram, a.model + block::motion_id) == motion::slow_walk)
        continue_motion(rdram, ctx, a.task, a.objects, a.model);
    else
        blend_and_stop_turning(rdram, ctx, a.task, a.objects, a.model, g::slow_walk_animation, 5);
    const Heading h = player_heading(rdram, ctx);
    const double m = stick_magnitude(rdram);
    set_horizontal_velocity(rdram, a.task, static_cast<float>(h.s * (m - 1.0) / 9.0),
                            static_cast<float>(h.c * (m - 1.0) / 9.0));
}

// update_walk_state(task, objects, model, model_result)
ZEPHR_FUNC void func_801E74DC_5984DC(uint8_t* rdram, zephr_context* ctx) {
    StateArgs a;
    if (!read_args(ctx, a)) return;
    const double m = stick_magnitude(rdram);
    const uint32_t id = load_u32(rdram, a.model + block::motion_id);
    bool from_idle_pace = true;  // (m - 3) / 20 rather than (m - 1) / 8
    bool always = false;         // the velocity even below m = 6
    if (id == motion::walk) {
        continue_motion(rdram, ctx, a.task, a.objects, a.model);
        from_idle_pace = false;
    } else if (id == motion::run) {
        blend_and_stop_turning(rdram, ctx, a.task, a.objects, a.model, g::stance_break_animation, 4);
        from_idle_pace = false;
    } else if (id == motion::idle) {
        blend_and_stop_turning(rdram, ctx, a.task, a.objects, a.model, g::slow_walk_animation, 5);
        always = true;
    } else {
        blend_and_stop_turning(rdram, ctx, a.task, a.objects, a.model, g::stance_break_animation, 4);
    }
    if (!always && !(m >= 6.0)) return;
    const Heading h = player_heading(rdram, ctx);
    if (from_idle_pace)
        set_horizontal_velocity(rdram, a.task, static_cast<float>(h.s * (m - 3.0) / 20.0),
                                static_cast<float>(h.c * (m - 3.0) / 20.0));
    else
        set_horizontal_velocity(rdram, a.task, static_cast<float>(h.s * (m - 1.0) * 0.125),
                                static_cast<float>(h.c * (m - 1.0) * 0.125));
}

// update_run_state(task, objects, model, model_result)
ZEPHR_FUNC void func_801E79B8_5989B8(uint8_t* rdram, zephr_context* ctx) {
    StateArgs a;
    if (!read_args(ctx, a)) return;
    if (load_u32(rdram, a.model + block::motion_id) == motion::run) {
        continue_motion(rdram, ctx, a.task, a.objects, a.model);
    } else {
        // A loop still set on the model holds the run back for this frame.
        if (clear_model_flags_0300(rdram, ctx, a.objects, a.model) != 0) return;
        start_motion(rdram, ctx, a.objects, a.model, motion::run, 0, block::flag_1000);
        clear_work_bits(rdram, a.task, task_field::work_turning);
    }
    const double vx = velocity_x(rdram, a.task);
    const double vz = velocity_z(rdram, a.task);
    float v;
    {
        GuestFrame frame(ctx, 0x18);
        // The squares are summed in double like the rest of the velocity
        // arithmetic; the square root is the game's single-precision one.
        v = call_guest_f32(rdram, ctx, s6::sqrtf, static_cast<float>(vx * vx + vz * vz));
    }
    const double m = stick_magnitude(rdram);
    const double eased = static_cast<double>(v) + ((m - 1.0) / 6.0 - static_cast<double>(v)) * 0.0625;
    move_along(rdram, a.task, player_heading(rdram, ctx), eased);
}

// The character-control task: each frame its handler reads the control flags
// that other code raised, hands the task over when a sequence is to start
// (section 153's sequences, the request dispatcher of the field support
// module, the aim stance, the camera looks of section 11), opens the pause
// menu on START, and otherwise steps the model, reads the stick, and runs the
// movement state that the played motion names (the motion id is the state),
// or, outside the action states, chooses one from the ground, the buttons and
// the stick. Also the three part-mask functions.
#include <cstdlib>

#include "character_access.h"
#include "velquora/game_globals.h"
#include "velquora/section_011.h"
#include "velquora/section_014.h"
#include "velquora/section_153.h"
#include "zephr/convert.h"

using namespace velquora::guest;

namespace {

namespace g = velquora::globals;
namespace gs = velquora::section11::game_state;
namespace s6 = velquora::section_6;
namespace s11 = velquora::section_11;
namespace s14 = velquora::section_14;
namespace s17 = velquora::section_17;
namespace s153 = velquora::section_153;
namespace motion = velquora::section17::motion;
namespace block = velquora::section17::motion_block;
namespace task_field = velquora::section17::character_task;
namespace player = velquora::section17::player_record;
namespace pad = velquora::section17::pad;
namespace flag = velquora::section17::control_flag;
using namespace velquora::section17::access;

// Handlers the task is handed to (the first five are the effect module's, section 153).
constexpr uint32_t sequence_8000_handler = s153::damage_reaction_camera_handler_address;
constexpr uint32_t sequence_4000_handler = s153::spot_camera_move_address;
constexpr uint32_t surface_sequence_handler = s153::target_mode_handler_address;
constexpr uint32_t aim_sequence_handler = s153::damage_reaction_start_handler_address;
constexpr uint32_t placement_handler = s153::container_open_start_handler_address;
// These three are raw guest addresses; default_path hands the task to them through
// stop_and_hand_over when a C button is held and the camera tests pass.
constexpr uint32_t look_c_down_handler = 0x80118500;
constexpr uint32_t look_c_left_handler = 0x801190F4;
constexpr uint32_t look_c_right_handler = 0x80118B70;

// In this area hand_over starts the 0x8000 sequence without setting a camera goal first.
constexpr uint16_t scene_without_camera_goal = 56;
// In this area the request latch is still handled, then the frame ends before the pause menu, the
// stick and the movement states.
constexpr uint16_t scene_ending_after_requests = 95;
// Surface type that sends default_path to slope_slide_mode when the cast 18 units down hits it.
constexpr uint8_t slope_surface_kind = 0x18;

uint16_t flags_now(const uint8_t* rdram) { return load_u16(rdram, gs::address + gs::control_flags); }
void store_flags(uint8_t* rdram, uint32_t value) { store_u16(rdram, gs::address + gs::control_flags, static_cast<uint16_t>(value)); }
// Reads the flags afresh, so bits changed by a guest call since the last read are kept.
void raise_flags(uint8_t* rdram, uint16_t bits) { store_flags(rdram, flags_now(rdram) | bits); }
// hand_over and set_up_frame write 1 here; default_path writes 0 again on the idle and standing
// paths, so the later write of the frame decides.
void set_control_byte_230(uint8_t* rdram, uint8_t value) { store_u8(rdram, gs::address + gs::under_sequence, value); }

// Replaces the task's handler and nothing else; the caller has to end the frame itself, which is
// why a return follows each use.
void set_handler(uint8_t* rdram, zephr_context* ctx, uint32_t task, uint32_t handler) {
    GuestFrame frame(ctx, 0x18);
    call_guest(rdram, ctx, s6::set_task_handler, task, handler);
}

// The fidget ids are tested as one unbroken range, so a motion id placed between fidget_a_start
// and fidget_b_loop would count as idle too.
bool in_idle_group(uint32_t id) { return id == motion::idle || (id >= motion::fidget_a_start && id <= motion::fidget_b_loop); }
bool in_fidget_group(uint32_t id) { return id >= motion::fidget_a_start && id <= motion::fidget_b_loop; }

// What one frame of the handler works with.
struct Frame {
    uint32_t task;
    uint32_t objects;
    // Address of the motion block. The motion id is read through it at each use, since the modes
    // and start_motion change it within a frame.
    uint32_t model;
    // May be missing: pressed and held then give 0 and the stick reads as centred.
    uint32_t pad_state;
    uint32_t model_result = 0;
    // Stick in units of 20 raw steps with x negated, so raw x 40 gives -2.0.
    float sx = 0.0f;
    float sy = 0.0f;
    // The view's heading as a 13-bit angle; stick angle plus heading is the yaw the player is
    // asked to take.
    int32_t heading = 0;
    // Choice passed as the fifth word to the skid, ledge and crawl modes. Its meaning depends on
    // the mode, and 0 is also the value when nothing is pressed.
    uint32_t direction = 0;
};

uint16_t pressed(const uint8_t* rdram, const Frame& f) {
    return missing(f.pad_state) ? 0 : load_u16(rdram, f.pad_state + pad::pressed);
}
uint16_t held(const uint8_t* rdram, const Frame& f) { return missing(f.pad_state) ? 0 : load_u16(rdram, f.pad_state + pad::held); }
uint32_t motion_of(const uint8_t* rdram, const Frame& f) { return load_u32(rdram, f.model + block::motion_id); }
// This is the squared stick length, at most 16, so the limits compared with it are squares as
// well: 1.0 is 20 raw steps and 14.0 is about 75.
float magnitude(const uint8_t* rdram) { return load_f32(rdram, section_data(g::stick_magnitude)); }

// A mode of the overlay: (task, objects, model, model_result).
int32_t run_mode(uint8_t* rdram, zephr_context* ctx, zephr_func_t* mode, const Frame& f, uint32_t model_result) {
    GuestFrame frame(ctx, 0x18);
    return call_guest(rdram, ctx, mode, f.task, f.objects, f.model, model_result);
}
// The same with the fifth word in the first stack slot.
int32_t run_mode(uint8_t* rdram, zephr_context* ctx, zephr_func_t* mode, const Frame& f, uint32_t model_result,
                 uint32_t fifth) {
    GuestFrame frame(ctx, 0x18);
    return call_guest(rdram, ctx, mode, f.task, f.objects, f.model, model_result, fifth);
}

// The sideways part goes in as the sine and the forward part as the cosine, so a stick pushed
// straight up gives angle 0.
int32_t stick_angle(uint8_t* rdram, zephr_context* ctx, const Frame& f) {
    GuestFrame frame(ctx, 0x18);
    return call_guest(rdram, ctx, s6::atan2_13bit, f.sx, f.sy);
}

uint32_t record_of_player(const uint8_t* rdram) { return player_record(rdram); }
// Needs a player record; the handler ends the frame without one before anything that calls this or
// store_yaw.
int32_t yaw_now(const uint8_t* rdram) { return load_s16(rdram, record_of_player(rdram) + player::yaw); }
void store_yaw(uint8_t* rdram, int32_t yaw) { store_angle(rdram, record_of_player(rdram) + player::yaw, yaw); }

// Clears the turning bit and the x and z velocity so the next handler does not inherit a move in
// progress. The vertical velocity is left alone.
void stop_and_hand_over(uint8_t* rdram, zephr_context* ctx, const Frame& f, uint32_t handler) {
    clear_work_bits(rdram, f.task, task_field::work_turning);
    set_horizontal_velocity(rdram, f.task, 0.0f, 0.0f);
    set_handler(rdram, ctx, f.task, handler);
}

// ---- steps 1 to 10: the hand-overs --------------------------------------------------------------

void camera_goal_toward_the_move(uint8_t* rdram, zephr_context* ctx, uint32_t task) {
    // Either link may be absent, the camera object or its record; the sequence then starts without
    // a new goal.
    const uint32_t camera_object = load_u32(rdram, gs::address + gs::camera_object);
    const uint32_t camera = missing(camera_object) ? 0 : load_u32(rdram, camera_object + velquora::kernel::game_object::large_record);
    if (missing(camera)) return;
    const auto at = [&](uint32_t offset) { return load_f32(rdram, camera + offset); };
    const auto velocity = [&](uint32_t offset) { return load_f32(rdram, task + offset); };
    GuestFrame frame(ctx, 0x48);
    // Passes the camera's first point as it is and its second point shifted by the task's
    // velocity, so the goal leads the character by one velocity vector.
    call_guest(rdram, ctx, s11::set_camera_goal, section_data(g::camera_goal_tag), 255, task, 0, 1, 10.0f, at(0x30),
               at(0x34), at(0x38), 10.0f, at(0x3C) + velocity(task_field::velocity_x),
               at(0x40) + velocity(task_field::velocity_y), at(0x44) + velocity(task_field::velocity_z), 0.0f, 35.0f, -1,
               -1);
}

// A result of 0 means the action cannot be left yet. Callers then end the frame with the request
// still pending, so the same test runs again next frame.
int32_t finish_action(uint8_t* rdram, zephr_context* ctx, const Frame& f) {
    GuestFrame frame(ctx, 0x18);
    return call_guest(rdram, ctx, s17::finish_action_for_handover, f.task, f.objects, f.model);
}

// Takes the flags as just read by the caller; the paused bit makes hand_over stop at its first
// test on the following frames.
void open_pause_menu(uint8_t* rdram, zephr_context* ctx, uint32_t task, uint16_t flags) {
    store_flags(rdram, flags | flag::paused);
    GuestFrame frame(ctx, 0x18);
    call_guest(rdram, ctx, s6::create_task, task, g::pause_task_descriptor);
    call_guest(rdram, ctx, s6::pause_tasks);
    set_control_byte_230(rdram, 1);
    // Stops the four channels one by one, so a rumble begun before the pause does not run on under
    // the menu.
    for (uint32_t channel = 0; channel < 4; ++channel) call_guest(rdram, ctx, s6::rumble_stop, channel);
}

// Steps 1 to 10; true when the frame ends there.
bool hand_over(uint8_t* rdram, zephr_context* ctx, const Frame& f) {
    // A local copy. It has to be read again after guest calls that may change the flags, as is
    // done further down.
    uint16_t flags = flags_now(rdram);
    // The order of the tests is the priority: paused first, then sequence 0x8000, frozen, sequence
    // 0x4000, the surface sequence and last the request latch.
    if ((flags & flag::paused) != 0) {
        set_control_byte_230(rdram, 1);
        if (load_u8(rdram, gs::address + gs::combatant_state_1035) == 2) {
            GuestFrame frame(ctx, 0x18);
            call_guest(rdram, ctx, LOOKUP_FUNC(s14::start_combatant_overlay14_state_address), f.task, f.objects);
        }
        return true;
    }
    if ((flags & flag::sequence_8000) != 0) {
        {
            GuestFrame frame(ctx, 0x18);
            call_guest(rdram, ctx, s17::set_player_part_mask, 0x1E);
        }
        if (load_u16(rdram, gs::address + gs::request_area_id) != scene_without_camera_goal)
            camera_goal_toward_the_move(rdram, ctx, f.task);
        set_handler(rdram, ctx, f.task, sequence_8000_handler);
        return true;
    }
    // The handler stays installed, so this repeats with part mask 0 until other code clears the
    // frozen bit.
    if ((flags & flag::frozen) != 0) {
        GuestFrame frame(ctx, 0x18);
        call_guest(rdram, ctx, s17::set_player_part_mask, 0);
        return true;
    }
    if ((flags & flag::sequence_4000) != 0) {
        set_handler(rdram, ctx, f.task, sequence_4000_handler);
        return true;
    }
    // Turns a pending request word into a control flag, which keeps the request alive while
    // finish_action still answers 0.
    if (load_u32(rdram, gs::address + gs::surface_sequence_request) != 0 && load_u16(rdram, gs::address + gs::request_value) != 2) {
        flags |= flag::surface_sequence;
        store_flags(rdram, flags);
    }
    if ((flags & flag::surface_sequence) != 0) {
        if ((flags & flag::in_action) != 0) {
            if (finish_action(rdram, ctx, f) == 0) return true;
        } else {
            // 0xF0F1 clears bits 0x0F0E. The second store starts from the same local value, so it
            // differs from the first by the started bit alone.
            store_flags(rdram, flags & 0xF0F1);
            store_flags(rdram, (flags & 0xF0F1) | flag::surface_sequence_started);
        }
        set_handler(rdram, ctx, f.task, surface_sequence_handler);
        return true;
    }

    // Latch values: 1 asks for the dispatcher and becomes 2 at the hand-over, 3 and 4 drop flag
    // 0x1000, and any value other than 1 is reset to 0 below.
    const uint16_t request = load_u16(rdram, gs::address + gs::request_latch);
    if (request == 1) {
        {
            GuestFrame frame(ctx, 0x18);
            call_guest(rdram, ctx, s6::clear_model_flag_0001, f.objects, f.model + block::flags);
        }
        // The latch stays 1 here, so the request is tried again on the next frame.
        if (finish_action(rdram, ctx, f) == 0) {
            set_control_byte_230(rdram, 1);
            return true;
        }
        set_overlay14_request_byte(rdram, ctx, 0);
        // Moves the latch from 1 to 2, so the request is not started a second time when this
        // handler runs again.
        store_u16(rdram, gs::address + gs::request_latch, static_cast<uint16_t>(load_u16(rdram, gs::address + gs::request_latch) + 1));
        set_handler(rdram, ctx, f.task, s14::dispatch_request_mode_handler_address);
        return true;
    }
    if (request == 3) {
        {
            GuestFrame frame(ctx, 0x18);
            call_guest(rdram, ctx, LOOKUP_FUNC(s14::reset_current_combatant_model_address), f.task);
        }
        // The flags are read again because the guest call above may have changed them; the branch
        // for 4 makes no call and can use the local copy.
        store_flags(rdram, flags_now(rdram) & 0xEFFF);
    } else if (request == 4) {
        store_flags(rdram, flags & 0xEFFF);
    }
    store_u16(rdram, gs::address + gs::request_latch, 0);
    if (load_u16(rdram, gs::address + gs::request_area_id) == scene_ending_after_requests) return true;

    // Tested before START, so the pause menu cannot be opened while control is off.
    if (load_u8(rdram, gs::address + gs::control_off) != 0) return true;

    if ((pressed(rdram, f) & pad::button_start) != 0) {
        int32_t refusing;
        {
            GuestFrame frame(ctx, 0x18);
            refusing = call_guest(rdram, ctx, s17::count_player_control_flags, f.task);
        }
        flags = flags_now(rdram);
        const uint32_t id = motion_of(rdram, f);
        // An action state blocks the menu except for motions 0x1680015 and 0x1680017, the two
        // crawl states steered by the stick. A refused press is not an error: the frame goes on as
        // usual.
        if (refusing == 0 && ((flags & flag::in_action) == 0 || id == 0x1680015 || id == 0x1680017)) {
            // With a scene change pending the menu stays shut and the frame ends without any
            // movement.
            if (load_u8(rdram, gs::address + gs::scene_change_pending) != 0 ||
                load_u8(rdram, gs::address + gs::subscene_change_pending) != 0) return true;
            open_pause_menu(rdram, ctx, f.task, flags);
            return true;
        }
    }

    flags = flags_now(rdram);
    // While timed_2000 is set, bit 0x1000 is dropped instead of being kept for later, so the aim
    // request has to be raised again afterwards.
    if ((flags & flag::aim_sequence) != 0) {
        if ((flags & flag::timed_2000) == 0) {
            set_handler(rdram, ctx, f.task, aim_sequence_handler);
            return true;
        }
        flags &= 0xEFFF;
    }
    store_flags(rdram, flags);
    const uint32_t countdown = section_data(g::control_flag_2000_countdown);
    if ((flags & flag::timed_2000) != 0) {
        // Counts down one per frame and clears bit 0x2000 on reaching 0. From 3 it goes 2, 1, 0
        // and the flag falls on the third frame; a count already at 0 clears it at once.
        const int16_t left = static_cast<int16_t>(load_s16(rdram, countdown) - 1);
        store_s16(rdram, countdown, left);
        if (left < 1) {
            store_s16(rdram, countdown, 0);
            store_flags(rdram, flags & 0xDFFF);
        }
    } else {
        store_s16(rdram, countdown, 0);
    }
    return false;
}

// ---- steps 11 to 15: the frame's set-up ---------------------------------------------------------

void set_up_frame(uint8_t* rdram, zephr_context* ctx, Frame& f) {
    const uint32_t record = record_of_player(rdram);
    // The position is saved around the animation step and written back, so displacement made by
    // the step does not move the player.
    const float x = load_f32(rdram, record + player::x);
    const float y = load_f32(rdram, record + player::y);
    const float z = load_f32(rdram, record + player::z);
    {
        GuestFrame frame(ctx, 0x18);
        // Cut to 16 bits; the modes get this value, and the turn on the spot takes a nonzero one
        // as its cue to go on to the slow walk.
        f.model_result = static_cast<uint16_t>(
            call_guest(rdram, ctx, velquora::section17::neighbours::step_model_animation, f.objects, f.model));
    }
    store_f32(rdram, record + player::x, x);
    store_f32(rdram, record + player::y, y);
    store_f32(rdram, record + player::z, z);

    const int16_t stick_x = missing(f.pad_state) ? 0 : load_s16(rdram, f.pad_state + pad::stick_x);
    const int16_t stick_y = missing(f.pad_state) ? 0 : load_s16(rdram, f.pad_state + pad::stick_y);
    f.sx = static_cast<float>(-static_cast<double>(stick_x) / 20.0);
    f.sy = static_cast<float>(static_cast<double>(stick_y) / 20.0);
    // Squared length, capped at 16: raw (60, 60) gives 9 + 9 = 18 and is stored as 16. A straight
    // push of 80 gives exactly 16.
    float m = f.sx * f.sx + f.sy * f.sy;
    if (m > 16.0f) m = 16.0f;
    store_f32(rdram, section_data(g::stick_magnitude), m);

    const uint16_t flags = flags_now(rdram);
    // The flag is tested as it stood on entry, before this frame raises it. The camera gives the
    // view heading unless the stick was already pushed and is still near its limit; then the kept
    // heading is used.
    if ((flags & flag::stick_pushed) == 0 || m < 14.0f) {
        const uint32_t camera_object = load_u32(rdram, gs::address + gs::camera_object);
        const uint32_t camera = missing(camera_object) ? 0 : load_u32(rdram, camera_object + velquora::kernel::game_object::large_record);
        int32_t angle = 0;
        if (!missing(camera)) {
            GuestFrame frame(ctx, 0x18);
            // The arguments are -dz and dx of the line from the camera's first point to its
            // second. Adding a quarter turn (0x800) makes it the yaw of that line: for dx = 0, dz
            // = 10 the angle is 0x1800, and 0x1800 + 0x800 wraps to 0, the yaw facing +z.
            angle = call_guest(rdram, ctx, s6::atan2_13bit, load_f32(rdram, camera + 0x38) - load_f32(rdram, camera + 0x44),
                               load_f32(rdram, camera + 0x3C) - load_f32(rdram, camera + 0x30));
        }
        f.heading = (angle + 0x800) & 0x1FFF;
    } else {
        // The kept heading runs the opposite way round, hence the subtraction: 0x1000 gives
        // -0x800, which the mask turns into 0x1800.
        f.heading = (0x800 - load_s16(rdram, gs::address + gs::kept_view_heading)) & 0x1FFF;
    }

    set_control_byte_230(rdram, 1);
    const uint32_t id = motion_of(rdram, f);
    const uint32_t idle_count = section_data(g::idle_frame_count);
    const uint32_t fall_count = section_data(g::fall_frame_count);
    // Each counter survives only in its own motions: these three keep the fall count, the idle
    // group keeps the idle count, and any other motion resets both.
    if (id == 0x168004C || id == 0x1680050 || id == 0x1680053) {
        store_u16(rdram, idle_count, 0);
    } else if (in_idle_group(id)) {
        store_u16(rdram, fall_count, 0);
    } else {
        store_u16(rdram, idle_count, 0);
        store_u16(rdram, fall_count, 0);
    }
    // Clears bits 0x0EA0 before a movement state runs, so the states raise anew what holds this
    // frame. Bit 0x0100 survives here and is cleared by default_path.
    store_flags(rdram, flags & 0xF15F);
}

// ---- steps 16 to 18: the action states ----------------------------------------------------------

// A stick angle relative to the view against the yaw, in [0, 0x2000).
int32_t view_relative_gap(uint8_t* rdram, zephr_context* ctx, const Frame& f) {
    // 0 means the stick points where the player faces, 0x1000 means straight behind.
    return (stick_angle(rdram, ctx, f) + f.heading - yaw_now(rdram)) & 0x1FFF;
}

void direction_for_ledge(uint8_t* rdram, zephr_context* ctx, Frame& f) {
    // Toggles the request between 9 and 10, according to the behaviour now in force.
    if ((pressed(rdram, f) & pad::button_c_down) != 0)
        set_overlay14_request_byte(rdram, ctx, load_u8(rdram, g::field_camera_behaviour) == 10 ? 9 : 10);
    // A wins over the stick, whatever way it is pushed.
    if ((pressed(rdram, f) & pad::button_a) != 0) {
        f.direction = 4;
    } else if (magnitude(rdram) > 1.0f) {
        const int32_t d = view_relative_gap(rdram, ctx, f);
        // Quarters centred on the axes, each 0x800 wide: a gap near 0 gives 3, 0x800 gives 1,
        // 0x1000 gives 0 and 0x1800 gives 2. A push straight back thus looks the same to the mode
        // as no push.
        if (d < 0x400) f.direction = 3;
        else if (d < 0xC00) f.direction = 1;
        else if (d < 0x1400) f.direction = 0;
        else if (d < 0x1C00) f.direction = 2;
        else f.direction = 3;
    }
}

void direction_for_crawl(uint8_t* rdram, zephr_context* ctx, Frame& f) {
    if ((pressed(rdram, f) & pad::button_z) != 0) {
        f.direction = 3;
        return;
    }
    if (!(magnitude(rdram) > 1.0f)) return;
    // The raw stick angle, without the view heading: crawling is steered relative to the body.
    const int32_t a = stick_angle(rdram, ctx, f);
    const double y0 = yaw_now(rdram);
    // Forward band: turns by 1/64 of the angle, so 0x400 adds 16 to the yaw. The bands 0x871 to
    // 0xA37 and 0x15C7 to 0x178D are sideways gaps that give direction 0 and no turn.
    if (a < 0x871) {
        store_yaw(rdram, zephr::trunc_to_s32(y0 + a * 0.015625) & 0x1FFF);
        f.direction = 1;
    } else if (a < 0xA38) {
        f.direction = 0;
    } else if (a < 0x15C7) {
        // Backward band, measured from 0x1000: at 0xC00 the yaw loses 16, at 0x1400 the difference
        // is negative and it gains 16.
        store_yaw(rdram, zephr::trunc_to_s32(y0 - (0x1000 - a) * 0.015625) & 0x1FFF);
        f.direction = 2;
    } else if (a < 0x178E) {
        f.direction = 0;
    } else {
        // Forward again, on the far side of 0: 0x1C00 is 0x400 short of a full turn and takes 16
        // off the yaw.
        store_yaw(rdram, zephr::trunc_to_s32(y0 - (0x2000 - a) * 0.015625) & 0x1FFF);
        f.direction = 1;
    }
}

// Steps 16 and 17; true when the motion is an action state (the frame ends).
bool run_action_state(uint8_t* rdram, zephr_context* ctx, Frame& f) {
    const uint32_t id = motion_of(rdram, f);
    const uint32_t r = f.model_result;
    if (id == 0x1900018 || id == 0x1900074 || id == 0x1900075 || id == 0x3480010) {
        run_mode(rdram, ctx, s17::update_orbit_sequence_states, f, r);
        return true;
    }
    // Ids outside this range go to default_path, and so do ids inside it that the switch does not
    // list.
    if (id < 0x1680007 || id > 0x1680053) return false;
    switch (id) {
    case 0x1680007:
        if (magnitude(rdram) > 1.0f) {
            const int32_t d = view_relative_gap(rdram, ctx, f);
            // Direction 1 needs a push within 0x400 of straight behind the player. Motion
            // 0x1680021 enters below this test and so passes 0.
            if (d >= 0xC00 && d < 0x1400) f.direction = 1;
        }
        [[fallthrough]];
    case 0x1680021:
        // Raised before the mode is called, so the flag is already in place for code the mode
        // runs.
        raise_flags(rdram, flag::stick_pushed);
        run_mode(rdram, ctx, s17::skid_stop_mode, f, r, f.direction);
        return true;
    case 0x168000D: case 0x168000E: case 0x168000F: case 0x1680010: case 0x1680011:
        raise_flags(rdram, flag::hanging);
        direction_for_ledge(rdram, ctx, f);
        run_mode(rdram, ctx, s17::update_ledge_hang_states, f, r, f.direction);
        return true;
    case 0x1680012: case 0x1680013: case 0x1680014: case 0x1680016:
        // These crawl motions get direction 0 whatever the stick does; the steered ones are the
        // next pair.
        run_mode(rdram, ctx, s17::update_crawl_states, f, r, 0);
        return true;
    case 0x1680015: case 0x1680017:
        // A nonzero result means the drift has used up the frame, so neither the steering nor the
        // crawl step may follow.
        if (run_mode(rdram, ctx, s17::update_player_surface_drift, f, r) != 0) return true;
        direction_for_crawl(rdram, ctx, f);
        run_mode(rdram, ctx, s17::update_crawl_states, f, r, f.direction);
        return true;
    case 0x1680022:
        raise_flags(rdram, flag::stick_pushed);
        run_mode(rdram, ctx, s17::turn_around_mode, f, r);
        return true;
    case 0x1680023: case 0x1680024: case 0x1680025: case 0x1680026:
        raise_flags(rdram, flag::hanging);
        run_mode(rdram, ctx, s17::climb_mode, f, r);
        return true;
    case 0x1680031:
        // timed_2000 is raised again on each frame of this motion, so an aim request found at the
        // start of the next frame is dropped by hand_over.
        raise_flags(rdram, flag::timed_2000 | flag::in_action);
        raise_flags(rdram, flag::hanging);
        run_mode(rdram, ctx, s17::climb_mode, f, r);
        return true;
    case 0x168002A: case 0x1680051: case 0x1680052: case 0x1680053:
        raise_flags(rdram, flag::airborne);
        run_mode(rdram, ctx, s17::fall_and_land_mode, f, r);
        return true;
    case 0x168002B: case 0x168002E:
        raise_flags(rdram, flag::in_action);
        run_mode(rdram, ctx, s17::slope_slide_mode, f, r);
        return true;
    case 0x1680032: case 0x1680033:
        raise_flags(rdram, flag::airborne);
        run_mode(rdram, ctx, s17::update_crawl_states, f, r, 0);
        return true;
    case 0x168004C: case 0x168004D: case 0x168004E:
        raise_flags(rdram, flag::airborne);
        run_mode(rdram, ctx, s17::update_jump_states, f, r);
        return true;
    case 0x168004F: case 0x1680050:
        raise_flags(rdram, flag::airborne);
        // The fifth word here is the pad state's address, not a direction.
        run_mode(rdram, ctx, s17::update_fall_states, f, r, f.pad_state);
        return true;
    default:
        return false;
    }
}

// ---- steps 19 to 26: the default path -----------------------------------------------------------

void jump_or_fall(uint8_t* rdram, zephr_context* ctx, const Frame& f, bool wall) {
    if (wall) run_mode(rdram, ctx, s17::update_fall_states, f, f.model_result, f.pad_state);
    else run_mode(rdram, ctx, s17::update_jump_states, f, f.model_result);
}

// Casts 10 units ahead at height y + 8 along the current yaw, so it must come after the turn has
// been limited. Yaw 0x800 has sine 1 and cosine 0, and the ray ends at x + 10.
bool forward_wall(uint8_t* rdram, zephr_context* ctx, float x, float y, float z) {
    const int32_t yaw = yaw_now(rdram);
    const float s = sin_13bit(rdram, ctx, yaw);
    const float c = cos_13bit(rdram, ctx, yaw);
    return ground_cast(rdram, ctx, x, y + 8.0f, z, x + 10.0f * s, y + 8.0f, z + 10.0f * c);
}

// Offers the frame to climb_mode with a model result of 0; a nonzero answer means it took over and
// the caller must stop.
bool climb_takes_the_frame(uint8_t* rdram, zephr_context* ctx, const Frame& f) {
    return run_mode(rdram, ctx, s17::climb_mode, f, 0) != 0;
}

void stand(uint8_t* rdram, zephr_context* ctx, const Frame& f) { run_mode(rdram, ctx, s17::update_stand_state, f, f.model_result); }

void default_path(uint8_t* rdram, zephr_context* ctx, Frame& f) {
    store_flags(rdram, flags_now(rdram) & 0xFEFF);
    const uint32_t record = record_of_player(rdram);
    const float x = load_f32(rdram, record + player::x);
    const float y = load_f32(rdram, record + player::y);
    const float z = load_f32(rdram, record + player::z);
    const uint32_t r = f.model_result;
    const uint16_t new_buttons = pressed(rdram, f);
    const bool a_pressed = (new_buttons & pad::button_a) != 0;

    // Step 20: the ground below.
    if (ground_cast(rdram, ctx, x, y, z, x, y - 18.0f, z) &&
        load_u8(rdram, gs::address + gs::cast_surface_type) == slope_surface_kind) {
        // The surface type belongs to the latest cast, so no other cast may come between the cast
        // and this test.
        run_mode(rdram, ctx, s17::slope_slide_mode, f, r);
        return;
    }
    // No ground within 5 units and no grounded bit: the player may be leaving an edge.
    if (!ground_cast(rdram, ctx, x, y, z, x, y - 5.0f, z) &&
        (load_u32(rdram, f.task + task_field::status) & task_field::status_grounded) == 0) {
        set_work_bits(rdram, f.task, task_field::work_moving | task_field::work_standing);
        // A second, longer cast lets small drops pass: ground 10 units below still leads to
        // standing, ground 20 below starts the fall.
        if (ground_cast(rdram, ctx, x, y + 2.0f, z, x, y - 15.0f, z)) {
            stand(rdram, ctx, f);
            return;
        }
        // From the next frame on, run_action_state sends this motion id to fall_and_land_mode.
        start_motion(rdram, ctx, f.objects, f.model, 0x1680053, 0, block::flag_hold);
        // Halves the horizontal speed as the fall begins: (2, 4) becomes (1, 2).
        set_horizontal_velocity(rdram, f.task, velocity_x(rdram, f.task) * 0.5f, velocity_z(rdram, f.task) * 0.5f);
        {
            GuestFrame frame(ctx, 0x18);
            call_guest(rdram, ctx, s17::set_player_part_mask,
                       (load_u32(rdram, gs::address + gs::saved_part_mask) & 0xFFFF) | 0xC);
        }
        raise_flags(rdram, flag::airborne | flag::falling);
        return;
    }

    // Step 21.
    const uint32_t option_bits = gs::address + gs::control_option_bits;
    // With option bit 0x10 set, a press of A is only recorded as bit 0x01 and the frame ends, so
    // it starts no jump or climb.
    if ((load_u8(rdram, option_bits) & 0x10) != 0 && a_pressed) {
        store_u8(rdram, option_bits, load_u8(rdram, option_bits) | 0x01);
        return;
    }

    // Step 22: held buttons.
    const uint16_t buttons = held(rdram, f);
    // R comes before the C buttons, so with both held the aim stance wins.
    if ((buttons & pad::button_r) != 0) {
        set_horizontal_velocity(rdram, f.task, 0.0f, 0.0f);
        set_handler(rdram, ctx, f.task, s17::aim_stance_handler_address);
        return;
    }
    const auto camera_code = [&] {
        GuestFrame frame(ctx, 0x18);
        return call_guest(rdram, ctx, s11::get_camera_state_code);
    };
    const auto camera_byte_29a = [&] {
        GuestFrame frame(ctx, 0x18);
        return call_guest(rdram, ctx, velquora::section17::neighbours::get_game_state_byte_29a);
    };
    // Looking down needs either camera condition; left and right below need both.
    if ((buttons & pad::button_c_down) != 0 && (camera_code() == 0 || camera_byte_29a() == 2)) {
        stop_and_hand_over(rdram, ctx, f, look_c_down_handler);
        return;
    }
    if ((buttons & pad::button_c_left) != 0 && camera_code() == 0 && camera_byte_29a() == 2) {
        stop_and_hand_over(rdram, ctx, f, look_c_left_handler);
        return;
    }
    if ((buttons & pad::button_c_right) != 0 && camera_code() == 0 && camera_byte_29a() == 2) {
        stop_and_hand_over(rdram, ctx, f, look_c_right_handler);
        return;
    }

    const uint32_t id = motion_of(rdram, f);
    // Step 23: the stick at rest.
    if (!(magnitude(rdram) > 1.0f)) {
        if (a_pressed) {
            // Byte 0x230 is written before the climb gets its chance, so it holds 0 in either
            // outcome.
            if (in_idle_group(id)) set_control_byte_230(rdram, 0);
            if (climb_takes_the_frame(rdram, ctx, f)) return;
            run_mode(rdram, ctx, s17::update_fall_states, f, r, f.pad_state);
            return;
        }
        if ((buttons & pad::button_z) != 0) {
            const bool hit = ground_cast(rdram, ctx, x, y + 1.0f, z, x, y - 3.0f, z);
            // Copied before the next guest call, which may cast again and overwrite the surface
            // type.
            const uint8_t kind = load_u8(rdram, gs::address + gs::cast_surface_type);
            // Crawling needs ground no more than 3 units below that is not of type 0x11 or 0x28,
            // and a clear spot; otherwise the player stands.
            if (hit && kind != 0x11 && kind != 0x28) {
                GuestFrame frame(ctx, 0x18);
                if (call_guest(rdram, ctx, LOOKUP_FUNC(s14::player_spot_is_clear_address)) != 0) {
                    run_mode(rdram, ctx, s17::update_crawl_states, f, r, 0);
                    return;
                }
            }
            set_control_byte_230(rdram, 0);
            stand(rdram, ctx, f);
            return;
        }
        if (in_idle_group(id)) set_control_byte_230(rdram, 0);
        stand(rdram, ctx, f);
        // Raised after the stand state has run, and not on the path where Z is held.
        raise_flags(rdram, flag::at_rest);
        return;
    }

    // Step 24: the stick pushed.
    raise_flags(rdram, flag::stick_pushed);
    // Puts a fidget back to idle, so the motion read again below is idle and takes the
    // turn-on-the-spot branch.
    if (in_fidget_group(id)) start_motion(rdram, ctx, f.objects, f.model, motion::idle, 0, 0, 1.0f);
    const int32_t y0 = yaw_now(rdram);
    // The yaw is first set to the full target, stick angle plus view heading; limit_turn may pull
    // it back towards y0 afterwards.
    store_yaw(rdram, stick_angle(rdram, ctx, f));
    store_yaw(rdram, yaw_now(rdram) + f.heading);
    // The signed form handles the wrap: from 0x1F00 to 0x0100 the difference comes out as +0x200,
    // not -0x1E00.
    const int32_t d = signed_13bit(yaw_now(rdram) - y0);
    // Asked only when the new yaw is within 0x300, about 34 degrees, of the old one. On a
    // hand-over here the yaw stays at the full target.
    if (std::abs(d) < 0x300) {
        GuestFrame frame(ctx, 0x18);
        if (call_guest(rdram, ctx, func_80216550_5C7550, 0, 0) != 0) {
            set_handler(rdram, ctx, f.task, placement_handler);
            return;
        }
    }
    // Allows at most 0x100 of turn per frame and returns true when it had to cut: y0 0x100 with d
    // 0x400 ends at 0x200. A d of exactly 0x100 passes uncut.
    const auto limit_turn = [&]() -> bool {
        if (d < -0x100) store_yaw(rdram, (y0 - 0x100) & 0x1FFF);
        else if (d > 0x100) store_yaw(rdram, (y0 + 0x100) & 0x1FFF);
        else return false;
        return true;
    };
    const uint32_t now = motion_of(rdram, f);
    if (now == motion::idle || now == motion::turn_on_spot) {
        // Step 25: turning on the spot.
        if (!limit_turn()) clear_work_bits(rdram, f.task, task_field::work_turning);
        const bool wall = forward_wall(rdram, ctx, x, y, z);
        if (wall && a_pressed && climb_takes_the_frame(rdram, ctx, f)) return;
        // Facing the target already: blend towards the slow walk and set off at once.
        if ((load_u32(rdram, f.task + task_field::work_flags) & task_field::work_turning) == 0) {
            blend_into(rdram, ctx, f.objects, f.model, section_data(g::slow_walk_animation), 8);
            const int32_t yaw = yaw_now(rdram);
            const double m = magnitude(rdram);
            const double s = sin_13bit(rdram, ctx, yaw);
            const double c = cos_13bit(rdram, ctx, yaw);
            // Speed grows from 0 at the stick threshold: m = 5 gives (5 - 1) / 40 = 0.1 along the
            // yaw.
            set_horizontal_velocity(rdram, f.task, static_cast<float>(s * (m - 1.0) / 40.0),
                                    static_cast<float>(c * (m - 1.0) / 40.0));
            if (a_pressed) jump_or_fall(rdram, ctx, f, wall);
            return;
        }
        if (a_pressed) {
            jump_or_fall(rdram, ctx, f, wall);
            return;
        }
        set_horizontal_velocity(rdram, f.task, 0.0f, 0.0f);
        // The turning motion is started once; restarting it each frame would hold it at frame 0
        // and it could not reach the slow walk.
        if (now != motion::turn_on_spot) {
            start_motion(rdram, ctx, f.objects, f.model, motion::turn_on_spot, 0, 0);
        } else if (r != 0) {
            start_motion(rdram, ctx, f.objects, f.model, motion::slow_walk, 0, block::flag_1000, 1.0f);
            clear_work_bits(rdram, f.task, task_field::work_turning);
        }
        return;
    }
    if (now == motion::slow_walk || now == motion::walk) {
        // limit_turn changes the yaw, so it has to be evaluated first. Capping the magnitude at
        // 12.5 keeps it under 14, so a sharp turn is made walking and the run waits.
        if (limit_turn() && magnitude(rdram) > 13.0f) store_f32(rdram, section_data(g::stick_magnitude), 12.5f);
    } else if (now == motion::run) {
        // A run has its turn limited too but keeps its magnitude, so it goes on as a run.
        limit_turn();
    }

    // Step 26: moving.
    const bool wall = forward_wall(rdram, ctx, x, y, z);
    if (wall && a_pressed && climb_takes_the_frame(rdram, ctx, f)) return;
    // Read again because the cap above may have lowered it. Above 1 and below 6 is the slow walk,
    // 6 up to 14 the walk, and from 14 the run.
    const float m = magnitude(rdram);
    if (a_pressed) jump_or_fall(rdram, ctx, f, wall);
    else if (m >= 14.0f) run_mode(rdram, ctx, s17::update_run_state, f, r);
    else if (m >= 6.0f) run_mode(rdram, ctx, s17::update_walk_state, f, r);
    else run_mode(rdram, ctx, s17::update_slow_walk_state, f, r);
}

// ---- the part mask ---------------------------------------------------------------------------------

template <typename Combine>
void change_part_mask(uint8_t* rdram, zephr_context* ctx, Combine combine) {
    const uint32_t task = character_task_of(rdram);
    if (missing(task)) return;
    const uint32_t bits = arg_u32(ctx, 0) & 0xFFFF;
    const uint32_t at = task + task_field::part_mask;
    // Stored before the service below is called, so the service finds the new mask in the task.
    store_u32(rdram, at, combine(load_u32(rdram, at), bits));
    GuestFrame frame(ctx, 0x18);
    call_guest(rdram, ctx, LOOKUP_FUNC(s14::update_task_part_points_address), task, 0);
}

}  // namespace

// set_player_part_mask(mask): the character's part mask = mask & 0xFFFF
ZEPHR_FUNC void func_801E4F60_595F60(uint8_t* rdram, zephr_context* ctx) {
    // Ignores the old mask, so the upper half of the word becomes 0.
    change_part_mask(rdram, ctx, [](uint32_t, uint32_t bits) { return bits; });
}

// add_player_part_mask_bits(bits)
ZEPHR_FUNC void func_801E4F94_595F94(uint8_t* rdram, zephr_context* ctx) {
    change_part_mask(rdram, ctx, [](uint32_t mask, uint32_t bits) { return mask | bits; });
}

// clear_player_part_mask_bits(bits)
ZEPHR_FUNC void func_801E4FD0_595FD0(uint8_t* rdram, zephr_context* ctx) {
    // The inverted bits have their upper half set, so the upper half of the stored word is kept.
    change_part_mask(rdram, ctx, [](uint32_t mask, uint32_t bits) { return mask & ~bits; });
}

// character_control_handler(task, objects): one frame of the character
ZEPHR_FUNC void func_801E5010_596010(uint8_t* rdram, zephr_context* ctx) {
    // The arguments are taken out of the context first, since the guest calls below reuse its
    // argument registers.
    Frame f{arg_u32(ctx, 0), arg_u32(ctx, 1), 0, 0};
    if (missing(f.task)) return;
    f.model = load_u32(rdram, f.task + task_field::model);
    f.pad_state = load_u32(rdram, f.task + task_field::controller);
    if (missing(f.model)) return;
    // Runs before the player check, so pausing and the sequences work without a player object.
    if (hand_over(rdram, ctx, f)) return;
    // The game does not check the player object; without one the frame ends
    // before its first use.
    if (missing(record_of_player(rdram))) return;
    // Has to come before the movement states: they use the model result, stick magnitude and view
    // heading it fills in.
    set_up_frame(rdram, ctx, f);
    if (run_action_state(rdram, ctx, f)) return;
    default_path(rdram, ctx, f);
}

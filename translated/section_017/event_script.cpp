// The event-script interpreter: scripted scenes run as lists of 20-byte
// cells, one frame at a time on behalf of the scene's task. Each call does
// the housekeeping (resume bookkeeping, the live eye, the five actor slots,
// the tracked camera goal, the delayed flags and sounds) and then runs
// commands until one waits, yields or the end is reached.
#include "encounter_access.h"
#include "velquora/section_017/event_script_records.h"
#include "velquora/section_006.h"
#include "velquora/section_011.h"
#include "velquora/section_014.h"
#include "zephr/convert.h"

using namespace velquora::guest;

namespace {

namespace g = velquora::globals;
namespace s6 = velquora::section_6;
namespace s11 = velquora::section_11;
namespace s14 = velquora::section_14;
namespace s17 = velquora::section_17;
namespace st = velquora::section17::script_task;
namespace slot_f = velquora::section17::script_actor_slot;
namespace point_f = velquora::section17::script_point;
namespace enc = velquora::section17::encounter;
namespace field = velquora::section17::field;
namespace object = velquora::kernel::game_object;
namespace gs = velquora::section11::game_state;
using velquora::section17::data_address;
using velquora::section17::script_cell::size;
using enc::Point;

constexpr float no_speed = 4294967296.0f;  // 2^32: a value the camera takes as not given
constexpr uint32_t newly_pressed = 4;      // u16 of the ControllerState
constexpr uint32_t motion_counter = 0x354;  // game_state u16 that message_at_end compares
constexpr uint32_t script_word_356 = 0x356;
constexpr uint32_t script_word_358 = 0x358;
constexpr uint32_t request_state = 0x18E;
constexpr uint32_t request_mode = 0x190;
constexpr uint32_t request_next = 0x192;
constexpr uint32_t request_word_194 = 0x194;
constexpr uint32_t request_reply = 0x196;
constexpr uint32_t motion_params_flag = 0x112C;
constexpr uint32_t model_point = 0x438;  // game_state f32 x3
constexpr uint32_t created_task_float = 0x90;

// How a command leaves the interpreter loop. Proceed and jump go on within the same call, while
// yield and wait end it with 0. Proceed and yield store the new resume cell; jump and wait leave
// the stored one alone, so a waiting command is run again from its start in the next call.
enum class Ending { proceed, yield, wait, jump };
struct Step {
    Ending ending;
    uint32_t next;  // the cell to run or resume at (proceed, yield, jump)
};

// The running command: its cell and its parameters.
struct Command {
    // The first four members are filled by position in run_event_script, so their order matters
    // there.
    uint8_t* rdram;
    zephr_context* ctx;
    uint32_t task;
    uint32_t at;
    // Reads the first word of the n-th cell counted from the command. Cell 0 is the command code
    // itself, so parameters start at 1; cell(3) reads at + 60. The other four words of a cell are
    // used only where a command goes through cell_address.
    uint32_t cell(uint32_t n) const { return load_u32(rdram, at + size * n); }
    int32_t integer(uint32_t n) const { return static_cast<int32_t>(cell(n)); }
    // Scripts hold fractions as signed thousandths: a cell of 2500 gives 2.5 and -500 gives -0.5.
    float scaled(uint32_t n) const { return static_cast<float>(integer(n)) / 1000.0f; }
    uint32_t cell_address(uint32_t n) const { return at + size * n; }
    // The count includes the command's own cell, so a command with two parameters proceeds by 3. A
    // wrong count makes the loop take a parameter for a command code.
    Step proceed(uint32_t cells) const { return {Ending::proceed, at + size * cells}; }
    Step yield(uint32_t cells) const { return {Ending::yield, at + size * cells}; }
    // Nothing is stored, so whatever a command must remember while it waits has to live in the
    // task (substate, counter) or in the game state.
    Step wait() const { return {Ending::wait, at}; }
};

uint32_t state_address(uint32_t datum) { return data_address(datum); }

float scaled_at(const uint8_t* rdram, uint32_t address) {
    return static_cast<float>(static_cast<int32_t>(load_u32(rdram, address))) / 1000.0f;
}

// Only the low byte of the index counts, so 0x101 selects slot 1. There is no check against
// slot_f::count; the script has to name one of the existing slots.
uint32_t slot_address(uint32_t index) { return gs::address + slot_f::first + slot_f::size * (index & 0xFF); }
uint32_t point_address(uint32_t index) { return gs::address + point_f::first + point_f::size * index; }
// Points are kept as signed thousandths, the same form as script cells, and become floats only
// here or through a tracked goal's references.
Point point_value(const uint8_t* rdram, uint32_t index) {
    const uint32_t p = point_address(index);
    return {scaled_at(rdram, p), scaled_at(rdram, p + 4), scaled_at(rdram, p + 8)};
}

// The kind record of an actor's first object, 0 when the slot or the object is missing.
uint32_t actor_record(const uint8_t* rdram, uint32_t slot_index) {
    // The way goes from slot to task to first object to record, with a stop at each missing link.
    // Callers take 0 as "leave this actor unchanged" and still move past the command.
    const uint32_t actor = load_u32(rdram, slot_address(slot_index) + slot_f::task);
    if (missing(actor)) return 0;
    const uint32_t first = load_u32(rdram, actor + velquora::kernel::game_task::first_object);
    return missing(first) ? 0 : load_u32(rdram, first + object::large_record);
}
void turn_actor(uint8_t* rdram, uint32_t slot_index, uint32_t angle) {
    const uint32_t record = actor_record(rdram, slot_index);
    if (missing(record)) return;  // the game does not check
    // The sum wraps at 16 bits, so a negative turn works as a large unsigned one: 0x2000 plus
    // 0xF000 gives 0x1000.
    store_u16(rdram, record + 0x12, static_cast<uint16_t>(load_u16(rdram, record + 0x12) + angle));
}

// The arguments of one camera request, in the order in which request passes them, apart from the
// owner, which goes in after the number. The commands fill it by position, so inserting or moving
// a member shifts every initializer below.
struct Goal {
    uint32_t tag;
    uint32_t number;
    uint32_t mode;
    uint32_t kind;
    float speed;
    Point eye;
    float target_speed;
    Point target;
    float arg14;
    float arg15;
    int32_t arg16;
    uint32_t arg17;
};
int32_t request(uint8_t* rdram, zephr_context* ctx, uint32_t owner, const Goal& q) {
    // Seventeen arguments of one word each take 0x44 bytes, which fit in this frame of 0x48. A
    // further argument means checking the size again.
    GuestFrame frame(ctx, 0x48);
    return call_guest(rdram, ctx, s11::set_camera_goal, data_address(q.tag), q.number, owner, q.mode, q.kind, q.speed,
                      q.eye.x, q.eye.y, q.eye.z, q.target_speed, q.target.x, q.target.y, q.target.z, q.arg14, q.arg15,
                      q.arg16, q.arg17);
}
Point cells_point(const Command& c, uint32_t first) { return {c.scaled(first), c.scaled(first + 1), c.scaled(first + 2)}; }
float view_third(const uint8_t* rdram) {
    const uint32_t k = field::camera_record(rdram);
    return missing(k) ? 0.0f : load_f32(rdram, k + 0x1C);
}
float arg14(const uint8_t* rdram) { return load_f32(rdram, state_address(g::script_camera_goal_arg14)); }
// Read back with its sign although it is stored as an unsigned halfword: a script value of -1 is
// kept as 0xFFFF and passed on as -1.
int32_t arg16(const uint8_t* rdram) { return load_s16(rdram, state_address(g::script_camera_goal_arg16)); }
uint32_t arg17(const uint8_t* rdram) { return load_u32(rdram, state_address(g::script_camera_goal_arg17)); }
// Stops housekeeping from issuing the tracked goal again. The references and the last result stay
// as they are.
void end_tracking(uint8_t* rdram) { store_u8(rdram, state_address(g::script_camera_goal_active), 0); }

// A tracked goal's references: three eye words, three target words, the speed and argument 15.
void track(uint8_t* rdram, uint32_t eye, uint32_t target, uint32_t speed, uint32_t arg15) {
    // Addresses are stored, not values. Each later call reads through them again, so a goal
    // follows whatever is written to those words afterwards. Here the three words of a point lie 4
    // bytes apart.
    store_u8(rdram, state_address(g::script_camera_goal_active), 1);
    for (uint32_t i = 0; i < 3; ++i) {
        store_u32(rdram, state_address(g::script_goal_eye_ref) + 4 * i, eye + 4 * i);
        store_u32(rdram, state_address(g::script_goal_target_ref) + 4 * i, target + 4 * i);
    }
    store_u32(rdram, state_address(g::script_goal_speed_ref), speed);
    store_u32(rdram, state_address(g::script_goal_arg15_ref), arg15);
}
// The cells of a script are 20 bytes apart; three consecutive cells as one reference set.
void track_cells(uint8_t* rdram, const Command& c, uint32_t eye_cell, uint32_t target_cell, uint32_t speed_cell,
                 uint32_t arg15_cell) {
    store_u8(rdram, state_address(g::script_camera_goal_active), 1);
    for (uint32_t i = 0; i < 3; ++i) {
        // Eye cell 0 would be the command code and can never be a parameter, so it stands for the
        // live eye. Housekeeping rewrites those words in every call before the goal is issued, so
        // the goal starts from where the camera is now.
        const uint32_t eye = eye_cell == 0 ? state_address(g::script_live_eye) + 4 * i : c.cell_address(eye_cell + i);
        store_u32(rdram, state_address(g::script_goal_eye_ref) + 4 * i, eye);
        store_u32(rdram, state_address(g::script_goal_target_ref) + 4 * i, c.cell_address(target_cell + i));
    }
    store_u32(rdram, state_address(g::script_goal_speed_ref), c.cell_address(speed_cell));
    store_u32(rdram, state_address(g::script_goal_arg15_ref), c.cell_address(arg15_cell));
}

// The tracked goal through its references, as every call re-issues it.
int32_t tracked_request(uint8_t* rdram, zephr_context* ctx, uint32_t owner) {
    // A reference that was never set reads as 0 (the game would read through address 0).
    auto through = [rdram](uint32_t ref_word) {
        const uint32_t ref = load_u32(rdram, ref_word);
        return missing(ref) ? 0.0f : scaled_at(rdram, ref);
    };
    const uint32_t eye = state_address(g::script_goal_eye_ref);
    const uint32_t target = state_address(g::script_goal_target_ref);
    return request(rdram, ctx, owner,
                   {g::script_tracked_goal_tag, 242, 0, 2, through(state_address(g::script_goal_speed_ref)),
                    {through(eye), through(eye + 4), through(eye + 8)}, no_speed,
                    {through(target), through(target + 4), through(target + 8)}, arg14(rdram),
                    through(state_address(g::script_goal_arg15_ref)), arg16(rdram), arg17(rdram)});
}

int32_t call0(uint8_t* rdram, zephr_context* ctx, zephr_func_t* function) { return enc::plain_call(rdram, ctx, function); }
int32_t call1(uint8_t* rdram, zephr_context* ctx, zephr_func_t* function, uint32_t a0) {
    return enc::task_call(rdram, ctx, function, a0);
}

uint32_t objects_array() { return velquora::kernel::task_globals::task_object_array; }

// Motion start of an actor slot (the starting commands), after their wait condition holds.
Step start_motion(const Command& c, bool turning, uint16_t counter_value, uint32_t slot_cell) {
    // Only arms the slot. The motion itself begins in run_slot, during the housekeeping of the
    // next call, which is why the command yields.
    uint8_t* rdram = c.rdram;
    const uint32_t slot = slot_address(c.cell(slot_cell));
    // State 1 sends run_slot through the blend first; it moves the slot to 2 when the motion may
    // be stepped.
    store_u8(rdram, slot + slot_f::state, 1);
    const uint32_t model = load_u32(rdram, slot + slot_f::model);
    if (!missing(model)) store_u16(rdram, model + 0x78, 1);
    store_u16(rdram, gs::address + motion_counter, counter_value);
    store_u32(rdram, slot + slot_f::motion, c.cell(1));
    store_f32(rdram, slot + slot_f::speed, c.scaled(2));
    int32_t step = 0;
    if (turning) {
        const int32_t last = call1(rdram, c.ctx, s6::get_anim_last_frame, c.cell(1));
        // A last frame of 0 gives no turn (the division has no result there).
        step = last == 0 ? 0 : c.integer(3) / last;
    }
    store_s32(rdram, slot + slot_f::yaw_step, step);
    // Cleared so that a following wait_actor_done waits for this motion and does not pass on the
    // result of the one before.
    store_u8(rdram, slot + slot_f::done, 0);
    // The turning form has one more parameter, the turn in cell 3, which also moves the slot
    // number from cell 3 to cell 4.
    return c.yield(turning ? 5 : 4);
}

// Runs one command and tells the loop where to go. Commands that span several calls keep their
// phase in the task's substate. That byte and the counter are shared by wait_frames, repeat_block
// and request_mode6_and_run_actor, so each puts the substate back to 0 when it finishes.
Step execute(const Command& c, uint32_t code) {
    uint8_t* rdram = c.rdram;
    zephr_context* ctx = c.ctx;
    const uint32_t task = c.task;
    switch (code) {
    case 0x12340001:  // wait_button_8000
        // The whole halfword must match: 0x8000 together with any other bit, such as 0x9000, keeps
        // the script waiting.
        if (load_u16(rdram, g::controller_state_first_address + newly_pressed) != 0x8000) return c.wait();
        return c.proceed(1);
    case 0x12340002:  // set_state_word_356
        store_u16(rdram, gs::address + script_word_356, 1);
        return c.proceed(1);
    case 0x12340003:  // clear_state_word_356
        store_u16(rdram, gs::address + script_word_356, 0);
        return c.proceed(1);
    case 0x12340004:  // wait_state_word_358
        if (load_u16(rdram, gs::address + script_word_358) == 0) return c.wait();
        return c.proceed(1);
    case 0x12340005:  // show_message
        call1(rdram, ctx, s6::start_message, c.cell(1));
        return c.proceed(2);
    case 0x12340006:    // set_actor_task_flags
    case 0x12340007: {  // clear_actor_task_flags
        const uint32_t actor = load_u32(rdram, slot_address(c.cell(1)) + slot_f::task);
        if (!missing(actor)) {
            const uint32_t w = load_u32(rdram, actor + 0x2C);
            // Cell 2 is a mask. With flags 0x31 and mask 0x11, setting leaves 0x31 and clearing
            // leaves 0x20; bits outside the mask are kept.
            store_u32(rdram, actor + 0x2C, code == 0x12340006 ? (w | c.cell(2)) : (w & ~c.cell(2)));
        }
        return c.proceed(3);
    }
    case 0x12340008: {  // update_actor_part_points
        const uint32_t actor = load_u32(rdram, slot_address(c.cell(1)) + slot_f::task);
        if (!missing(actor)) {
            GuestFrame frame(ctx, 0x18);
            call_guest(rdram, ctx, s14::update_task_part_points, actor, 0u);
        }
        return c.proceed(2);
    }
    case 0x12340009:  // ensure_singleton_task
        call0(rdram, ctx, s17::ensure_overlay17_singleton_task);
        return c.yield(1);
    case 0x1234000A:  // turn_actor
        turn_actor(rdram, c.cell(1), c.cell(2));
        return c.proceed(3);
    case 0x1234000B: {  // place_actor
        // Cells 1 to 3 are the position, 4 the angle and 5 the slot. The angle replaces the old
        // one, while turn_actor adds to it.
        const uint32_t record = actor_record(rdram, c.cell(5));
        if (!missing(record)) {
            enc::store_point(rdram, record + 0x04, cells_point(c, 1));
            store_u16(rdram, record + 0x12, static_cast<uint16_t>(c.cell(4)));
        }
        return c.proceed(6);
    }
    case 0x1234000C:  // start_actor_motion_turning
        // Waits only while the last start is still blending. An animation in state 2 may be cut
        // short; the when_done forms wait for its end instead.
        if (load_u8(rdram, slot_address(c.cell(4)) + slot_f::state) == 1) return c.wait();
        return start_motion(c, true, 1, 4);
    case 0x1234000D:  // start_actor_motion_turning_when_done
        if (load_u8(rdram, slot_address(c.cell(4)) + slot_f::done) == 0) return c.wait();
        return start_motion(c, true, 0, 4);
    case 0x1234000E:  // start_actor_motion
        if (load_u8(rdram, slot_address(c.cell(3)) + slot_f::state) == 1) return c.wait();
        return start_motion(c, false, 1, 3);
    case 0x1234000F:  // start_actor_motion_when_done
        if (load_u8(rdram, slot_address(c.cell(3)) + slot_f::done) == 0) return c.wait();
        return start_motion(c, false, 0, 3);
    case 0x12340010:  // wait_actor_done
        // Written on every call that waits here, not just once, so the halfword is held at 0 until
        // the actor is done.
        store_u16(rdram, gs::address + motion_counter, 0);
        if (load_u8(rdram, slot_address(c.cell(1)) + slot_f::done) == 0) return c.wait();
        return c.yield(2);
    case 0x12340011: {  // start_actor_fight
        const uint32_t actor = load_u32(rdram, slot_address(c.cell(1)) + slot_f::task);
        // An empty slot has no actor to hand over: taken as a refused switch.
        if (missing(actor) || call1(rdram, ctx, s11::switch_to_overlay20_handler, actor) == 0) return c.wait();
        call1(rdram, ctx, s11::set_game_state_word_3a2, c.cell(2) & 0xFFFF);
        enc::play_sound(rdram, ctx, 7);
        return c.yield(3);
    }
    case 0x12340012:  // wait_message_state
        if (call0(rdram, ctx, s6::get_message_state) == 0) return c.wait();
        return c.yield(1);
    case 0x12340013:  // wait_message_idle
        if (call0(rdram, ctx, s6::message_idle) == 0) return c.wait();
        return c.yield(1);
    case 0x12340014:  // skip_cell
        return c.proceed(2);
    case 0x12340016:  // halt_script
        // The resume cell never moves again, yet housekeeping still runs in every call: actors
        // keep animating and armed delays run out.
        return c.wait();
    case 0x12340017:  // turn_actor_swapped
        // Same as turn_actor but with the angle in cell 1 and the slot in cell 2.
        turn_actor(rdram, c.cell(2), c.cell(1));
        return c.proceed(3);
    case 0x12340018:  // set_input_block: the kernel's halfword that the input check answers
        store_u16(rdram, g::draw_control, static_cast<uint16_t>(c.cell(1)));
        return c.proceed(2);
    case 0x12340019:  // request_state_zero
        // The request is made again on each call until it is accepted.
        if (call1(rdram, ctx, s11::request_state_18e, 0) == 0) return c.wait();
        return c.proceed(1);
    // A handshake over several calls: substate 0 posts the request, substate 1 waits for the reply
    // and then releases the actor.
    case 0x1234001A: {  // request_mode6_and_run_actor
        const uint32_t sub = load_u8(rdram, task + st::substate);
        if (sub == 0) {
            const uint32_t mode = load_u16(rdram, gs::address + request_mode);
            // The request is written only when the state is 0 or the mode is 1 or 6. In other
            // cases the substate stays 0 and the test is made again in the next call, so a request
            // in another mode is not overwritten.
            if (mode == 1 || mode == 6 || load_u16(rdram, gs::address + request_state) == 0) {
                store_u16(rdram, gs::address + request_state, 1);
                store_u16(rdram, gs::address + request_mode, 6);
                store_u16(rdram, gs::address + request_next, 7);
                // The old reply is cleared along with the request; a 1 left from an earlier one
                // would end the wait at once.
                store_u16(rdram, gs::address + request_reply, 0);
                store_u8(rdram, task + st::substate, 1);
            }
            return c.wait();
        }
        if (sub == 1 && load_u16(rdram, gs::address + request_reply) == 1) {
            // State 2 is set directly, so run_slot steps the animation without the blend that
            // state 1 brings.
            store_u8(rdram, slot_address(c.cell(1)) + slot_f::state, 2);
            store_u8(rdram, task + st::substate, 0);
            return c.proceed(2);
        }
        return c.wait();
    }
    case 0x1234001B:  // set_state_word_194
        store_u16(rdram, gs::address + request_word_194, 2);
        return c.proceed(1);
    case 0x1234001C:  // store_word
        // Cell 1 is used as a guest address just as it stands, and the value is stored
        // unconverted. The next command writes the same way but turns thousandths into a float.
        store_u32(rdram, c.cell(1), c.cell(2));
        return c.proceed(3);
    case 0x1234001D:  // store_scaled_float
        store_f32(rdram, c.cell(1), c.scaled(2));
        return c.proceed(3);
    case 0x1234001E: {  // wait_frames
        const uint32_t sub = load_u8(rdram, task + st::substate);
        if (sub == 0) {
            // The first call only loads the counter. With 2 in the cell, call 1 loads it, calls 2
            // and 3 count down to 0, and call 4 goes on, so the script waits for one call more
            // than the cell says.
            store_u16(rdram, task + st::counter, static_cast<uint16_t>(c.cell(1)));
            store_u8(rdram, task + st::substate, 1);
            return c.wait();
        }
        // Found inside a repeat block (+0x98 = 2): a wait, rather than looping within one call.
        if (sub != 1) return c.wait();
        const uint16_t n = load_u16(rdram, task + st::counter);
        if (n != 0) {
            store_u16(rdram, task + st::counter, static_cast<uint16_t>(n - 1));
            return c.wait();
        }
        store_u16(rdram, task + st::counter, 0xFFFF);
        store_u8(rdram, task + st::substate, 0);
        return c.proceed(2);
    }
    // The block lies before this command, and cell 2 says how many cells back it starts. Substate
    // 1 means a jump is due, 2 that the block is being repeated. A count of 2 gives three jumps:
    // the counter goes 2, 1, 0, and only a return that finds 0 leaves the loop.
    case 0x1234001F: {  // repeat_block
        const uint32_t sub = load_u8(rdram, task + st::substate);
        if (sub == 0) {
            store_u16(rdram, task + st::counter, static_cast<uint16_t>(c.cell(1)));
            store_u8(rdram, task + st::substate, 1);
            // Waiting before every jump puts each repetition in a new call, so a block of commands
            // that all proceed cannot keep the interpreter loop spinning.
            return c.wait();
        }
        if (sub == 1) {
            store_u8(rdram, task + st::substate, 2);
            // The subtraction works on the command's own address: at 20 bytes a cell, a 3 in cell
            // 2 goes back 60 bytes. Resume keeps pointing at this cell until a command of the
            // block proceeds or yields.
            return {Ending::jump, c.at - size * c.cell(2)};
        }
        if (sub == 2) {
            const uint16_t n = load_u16(rdram, task + st::counter);
            if (n != 0) {
                store_u16(rdram, task + st::counter, static_cast<uint16_t>(n - 1));
                store_u8(rdram, task + st::substate, 1);
                return c.wait();
            }
            store_u16(rdram, task + st::counter, 0xFFFF);
        }
        store_u8(rdram, task + st::substate, 0);
        return c.proceed(3);
    }
    case 0x12340020:  // wait_flag
        if (call1(rdram, ctx, s11::game_flag_test, c.cell(1)) == 0) return c.wait();
        return c.proceed(2);
    case 0x12340021:    // set_flag_delayed
    case 0x12340022: {  // clear_flag_delayed
        const bool set = code == 0x12340021;
        // Both kinds of delay share this one flag number. A script should let a pending delay run
        // out before it arms another, as the number is replaced at once.
        store_u16(rdram, task + st::pending_flag, static_cast<uint16_t>(c.cell(1)));
        store_u8(rdram, task + (set ? st::flag_set_delay : st::flag_clear_delay), static_cast<uint8_t>(c.cell(2)));
        // A delay of 0 acts here because housekeeping passes over 0. Only the low byte is kept, so
        // 256 also counts as 0. With 3, the flag changes in the housekeeping of the third call
        // after this one.
        if ((c.cell(2) & 0xFF) == 0) call1(rdram, ctx, set ? s11::game_flag_set : s11::game_flag_clear, c.cell(1) & 0xFFFF);
        return c.proceed(3);
    }
    case 0x12340023:  // camera_cut_ex: request A
        // Without this, an active tracked goal would be issued again in the next call's
        // housekeeping and replace the cut.
        end_tracking(rdram);
        request(rdram, ctx, task,
                {g::script_camera_cut_ex_tag, 733, 0, 1, 5.0f, cells_point(c, 1), no_speed, cells_point(c, 4), 0.0f,
                 c.scaled(7), 0, c.cell(8)});
        return c.yield(9);
    case 0x12340024:  // camera_cut_and_yield: request B
    case 0x12340025:  // camera_cut: request C
        end_tracking(rdram);
        request(rdram, ctx, task,
                {code == 0x12340024 ? g::script_camera_cut_yield_tag : g::script_camera_cut_tag,
                 code == 0x12340024 ? 703u : 717u, 0, 1, 5.0f, cells_point(c, 1), no_speed, cells_point(c, 4), 0.0f,
                 c.scaled(7), 0, 0});
        // The two cuts differ here besides their tag and number: one gives the frame away, the
        // other lets further commands run in the same call.
        return code == 0x12340024 ? c.yield(8) : c.proceed(8);
    case 0x12340026:  // set_motion_params
        {
            GuestFrame frame(ctx, 0x18);
            // Cells 1, 4 and 5 are thousandths, 2 and 3 are passed whole; the order has to match
            // the callee's mix of float and integer arguments.
            call_guest(rdram, ctx, s11::start_screen_shake, c.scaled(1), c.cell(2), c.cell(3), c.scaled(4), c.scaled(5));
        }
        return c.yield(6);
    case 0x12340027:  // clear_motion_params
        store_u32(rdram, gs::address + motion_params_flag, 0);
        return c.yield(1);
    case 0x12340028:  // camera_hold: request D, the current view
        // Tracking is left as it is, so a goal that is still active is issued again in the next
        // call. The target speed is 0 here and not the "not given" value the cuts pass.
        request(rdram, ctx, task,
                {g::script_camera_hold_tag, 687, 0, 2, 0.0f, field::camera_eye(rdram), 0.0f, field::camera_target(rdram),
                 0.0f, view_third(rdram), 0, arg17(rdram)});
        return c.yield(1);
    case 0x12340029:  // set_camera_goal_extras
        // These values stay in force for later tracked goals until this command runs again or the
        // script is initialized. The cuts pass their own values instead.
        store_u32(rdram, state_address(g::script_camera_goal_arg17), c.cell(1));
        store_f32(rdram, state_address(g::script_camera_goal_arg14), c.scaled(2));
        store_u16(rdram, state_address(g::script_camera_goal_arg16), static_cast<uint16_t>(c.cell(3)));
        return c.proceed(4);
    case 0x1234002A:  // camera_track
        // The references point into the script's own cells, so the script has to stay in memory
        // while the goal is tracked.
        track_cells(rdram, c, 1, 4, 7, 8);
        request(rdram, ctx, task,
                {g::script_camera_track_tag, 760, 0, 2, c.scaled(7), cells_point(c, 1), no_speed, cells_point(c, 4),
                 arg14(rdram), c.scaled(8), arg16(rdram), arg17(rdram)});
        // The yield matters for a following wait_camera_goal: the result byte is written by
        // housekeeping in the next call, not by the request made here, whose return value is
        // dropped.
        return c.yield(9);
    case 0x1234002B:  // camera_aim_from_eye: request E
        end_tracking(rdram);
        request(rdram, ctx, task,
                {g::script_camera_aim_tag, 775, 0, 1, 5.0f, field::camera_eye(rdram), no_speed, cells_point(c, 1), 0.0f,
                 c.scaled(4), 0, 0});
        return c.yield(5);
    case 0x1234002C:  // camera_track_target
        // The parameters start with the target in cells 1 to 3, as the eye comes from the camera,
        // with speed in 4 and argument 15 in 5.
        track_cells(rdram, c, 0, 1, 4, 5);
        request(rdram, ctx, task,
                {g::script_camera_track_target_tag, 799, 0, 2, c.scaled(4), field::camera_eye(rdram), no_speed,
                 cells_point(c, 1), arg14(rdram), c.scaled(5), arg16(rdram), arg17(rdram)});
        return c.yield(6);
    case 0x1234002D: {  // set_point: stored unconverted
        const uint32_t p = point_address(c.cell(4));
        // The words stay in thousandths because point_value and the tracked references divide on
        // reading. A cell of 1500 is stored as 1500 and read as 1.5.
        for (uint32_t i = 0; i < 3; ++i) store_u32(rdram, p + 4 * i, c.cell(1 + i));
        return c.proceed(5);
    }
    case 0x1234002E:  // camera_cut_points: request F
        end_tracking(rdram);
        request(rdram, ctx, task,
                {g::script_camera_cut_points_tag, 827, 0, 1, 5.0f, point_value(rdram, c.cell(1)), no_speed,
                 point_value(rdram, c.cell(2)), 0.0f, c.scaled(3), 0, 0});
        return c.proceed(4);
    case 0x1234002F:  // camera_track_points
        // The goal refers to the stored points, so a later set_point on either one moves it while
        // it is tracked.
        track(rdram, point_address(c.cell(1)), point_address(c.cell(2)), c.cell_address(3), c.cell_address(4));
        request(rdram, ctx, task,
                {g::script_camera_track_points_tag, 858, 0, 2, c.scaled(3), point_value(rdram, c.cell(1)), no_speed,
                 point_value(rdram, c.cell(2)), arg14(rdram), c.scaled(4), arg16(rdram), arg17(rdram)});
        return c.yield(5);
    case 0x12340030:  // camera_hold_mode2: request G
        end_tracking(rdram);
        request(rdram, ctx, task,
                {g::script_camera_hold_mode2_tag, 869, 2, 1, 10.0f, field::camera_eye(rdram), no_speed,
                 field::camera_target(rdram), 0.0f, 35.0f, 0, 0});
        return c.yield(1);
    case 0x12340031:  // wait_camera_goal
        // The byte holds the result of the last tracked request. Housekeeping ends tracking when
        // it is 0, which is also its value before any goal has been tracked.
        if (load_u8(rdram, state_address(g::script_camera_goal_result)) != 0) return c.wait();
        return c.proceed(1);
    case 0x12340032:  // start_music
        call1(rdram, ctx, s6::play_music, c.cell(1) & 0xFFFF);
        return c.proceed(2);
    case 0x12340033:  // play_sound_delayed
        // A sound without delay plays at once and leaves an armed one alone. There is room for one
        // delayed sound; arming a second replaces it.
        if (c.cell(2) == 0) {
            enc::play_sound(rdram, ctx, c.cell(1) & 0xFFFF);
        } else {
            store_u16(rdram, state_address(g::script_sound_id), static_cast<uint16_t>(c.cell(1)));
            store_u16(rdram, state_address(g::script_sound_delay), static_cast<uint16_t>(c.cell(2)));
        }
        return c.proceed(3);
    case 0x12340034: {  // play_point_sound_delayed: the position as it is now
        // This form has no immediate case: housekeeping passes over a delay of 0, so the script
        // must give at least 1, which plays the sound in the next call.
        store_u16(rdram, state_address(g::script_point_sound_id), static_cast<uint16_t>(c.cell(1)));
        store_u16(rdram, state_address(g::script_point_sound_delay), static_cast<uint16_t>(c.cell(2)));
        enc::store_point(rdram, state_address(g::script_point_sound_pos), point_value(rdram, c.cell(3)));
        store_f32(rdram, state_address(g::script_point_sound_arg5), c.scaled(4));
        store_f32(rdram, state_address(g::script_point_sound_arg6), c.scaled(5));
        return c.proceed(6);
    }
    case 0x12340035:  // wait_sounds
        // Waits until the delayed sounds have been started, not until they have finished playing.
        if (load_u16(rdram, state_address(g::script_sound_delay)) != 0 ||
            load_u16(rdram, state_address(g::script_point_sound_delay)) != 0)
            return c.wait();
        return c.proceed(1);
    case 0x12340036:  // wait_point_sound
        if (load_u16(rdram, state_address(g::script_point_sound_delay)) != 0) return c.wait();
        return c.proceed(1);
    case 0x12340037: {  // create_descriptor_task: cell 2 holds a whole five-word descriptor
        // The one place where a cell is used in full: the five words at offsets 0 to 16 fill its
        // 20 bytes, so cell 3 still follows in the usual place.
        const uint32_t d = c.cell_address(2);
        uint32_t made;
        {
            GuestFrame frame(ctx, 0x20);
            made = static_cast<uint32_t>(call_guest(rdram, ctx, s11::create_task_from_descriptor, c.cell(1),
                                                    load_u32(rdram, d), load_u32(rdram, d + 4), load_u32(rdram, d + 8),
                                                    load_u32(rdram, d + 12), load_u32(rdram, d + 16), c.cell(3)));
        }
        // Converted whole, not as thousandths: 7 gives 7.0. A failed creation skips the store and
        // the script goes on.
        if (!missing(made)) store_f32(rdram, made + created_task_float, static_cast<float>(c.integer(4)));
        return c.proceed(5);
    }
    case 0x12340038:    // call_function
    case 0x12340039: {  // call_function_until_true
        // Cell 1 is a guest function address, looked up each time. In the until_true form the
        // function is called once in every call of the script until it returns nonzero, so it must
        // bear repeating.
        const int32_t r = call0(rdram, ctx, LOOKUP_FUNC(c.cell(1)));
        if (code == 0x12340039 && r == 0) return c.wait();
        return c.proceed(2);
    }
    case 0x1234003A:  // set_overlay_flag
        call0(rdram, ctx, s17::set_overlay17_flag_36644);
        return c.proceed(1);
    case 0x1234003B:  // clear_overlay_flag
        call0(rdram, ctx, s17::clear_overlay17_flag_36644);
        return c.proceed(1);
    case 0x1234003C: {  // spawn_table_task: arguments 1..7 and 16 scaled, the others whole
        GuestFrame frame(ctx, 0x50);
        call_guest(rdram, ctx, s11::spawn_task_from_table_75c40, c.scaled(1), c.scaled(2), c.scaled(3), c.scaled(4),
                   c.scaled(5), c.scaled(6), c.scaled(7), c.cell(8), c.cell(9), c.cell(10), c.cell(11), c.cell(12),
                   c.cell(13), c.cell(14), c.cell(15), c.scaled(16), c.cell(17), c.cell(18));
        return c.proceed(19);
    }
    case 0x1234003D:  // yield_frame
        // Unlike a wait, the resume cell moves on, so the next call starts behind this command.
        return c.yield(1);
    default:
        // Not one of the commands: the call ends as a wait.
        return c.wait();
    }
}

// Advances one actor's motion by a call. State 1 blends towards the new motion, state 2 steps it,
// and other states do nothing. The state stays 2 after the end, so the animation is stepped and
// done rewritten until a start command intervenes.
void run_slot(uint8_t* rdram, zephr_context* ctx, uint32_t slot) {
    const uint32_t objects = objects_array();
    const uint32_t model = load_u32(rdram, slot + slot_f::model);
    const uint32_t motion = load_u32(rdram, slot + slot_f::motion);
    if (load_u8(rdram, slot + slot_f::state) == 1) {
        const float speed = load_f32(rdram, slot + slot_f::speed);
        // The motion word is an address of three words, read only in state 1. It must have been
        // set by a start command before the slot gets there.
        const uint32_t w0 = load_u32(rdram, motion), w1 = load_u32(rdram, motion + 4), w2 = load_u32(rdram, motion + 8);
        // Speed 0 means no blend: the motion is applied at once and the slot goes on to state 2 in
        // this same call.
        if (speed == 0.0f) {
            for (uint32_t i = 0; i < 3; ++i) store_f32(rdram, gs::address + model_point + 4 * i, 0.0f);
            GuestFrame frame(ctx, 0x18);
            call_guest(rdram, ctx, s11::set_objects_vec5c_mask, objects, w0, w1, w2);
            store_u8(rdram, slot + slot_f::state, 2);
        } else {
            // The fraction is dropped: a cell of 8500 becomes 8.5 and then 8 frames. A speed
            // between 0 and 1 still takes this branch, with 0 frames.
            const uint32_t frames = static_cast<uint32_t>(zephr::trunc_to_s64(speed));
            GuestFrame frame(ctx, 0x20);
            if (call_guest(rdram, ctx, enc::blend_armed_task_motion, objects, model, w0, w1, w2, frames) == 0)
                store_u8(rdram, slot + slot_f::state, 2);
        }
    }
    // Tested again, not as an else, so a slot whose blend has just finished takes its first
    // animation step in the same call.
    if (load_u8(rdram, slot + slot_f::state) != 2) return;
    int32_t touched;
    {
        GuestFrame frame(ctx, 0x18);
        touched = call_guest(rdram, ctx, velquora::section17::neighbours::step_model_animation, objects, model);
    }
    store_u8(rdram, slot + slot_f::done, static_cast<uint8_t>(touched));
    // Reads the stored byte back, so only the low eight bits of the result decide. The turn below
    // is skipped in the call that reports the end.
    if (load_u8(rdram, slot + slot_f::done) != 0) return;
    const uint32_t actor = load_u32(rdram, slot + slot_f::task);
    const uint32_t first = load_u32(rdram, actor + velquora::kernel::game_task::first_object);
    const uint32_t record = missing(first) ? 0 : load_u32(rdram, first + object::large_record);
    if (missing(record)) return;  // the game does not check
    // Adds one share of the turn computed by start_motion. The sum wraps at 16 bits, so a negative
    // step turns the other way.
    store_u16(rdram, record + 0x12,
              static_cast<uint16_t>(load_u16(rdram, record + 0x12) + load_u32(rdram, slot + slot_f::yaw_step)));
}

void count_down_flag(uint8_t* rdram, zephr_context* ctx, uint32_t task, uint32_t delay_field, zephr_func_t* service) {
    const uint32_t d = load_u8(rdram, task + delay_field);
    // 0 means that nothing is armed. Without this return the byte would wrap to 255 and start a
    // count of its own.
    if (d == 0) return;
    store_u8(rdram, task + delay_field, static_cast<uint8_t>(d - 1));
    // The service is called only on the step from 1 to 0, so an armed delay acts once.
    if (d - 1 == 0) call1(rdram, ctx, service, load_u16(rdram, task + st::pending_flag));
}

// Steps 1 to 7 of every call.
void housekeeping(uint8_t* rdram, zephr_context* ctx, uint32_t task) {
    // Counts the calls that find the resume cell changed since the last one, however many commands
    // ran in between. The byte wraps after 255.
    if (load_u32(rdram, task + st::resume) != load_u32(rdram, task + st::previous_resume))
        store_u8(rdram, task + st::resume_moves, static_cast<uint8_t>(load_u8(rdram, task + st::resume_moves) + 1));
    store_u32(rdram, task + st::previous_resume, load_u32(rdram, task + st::resume));
    const Point eye = field::camera_eye(rdram);
    const float e[3] = {eye.x, eye.y, eye.z};
    // The eye is turned back into thousandths, 12.5 becoming 12500, so that a tracked goal can
    // refer to these words just like script cells. It has to happen before the tracked request
    // below.
    for (uint32_t i = 0; i < 3; ++i)
        store_s32(rdram, state_address(g::script_live_eye) + 4 * i, zephr::trunc_to_s32(e[i] * 1000.0f));
    for (uint32_t i = 0; i < slot_f::count; ++i) {
        const uint32_t slot = slot_address(i);
        const uint32_t actor = load_u32(rdram, slot + slot_f::task);
        if (actor == 0) continue;
        // run_slot works on the one global object array, so the collection for this actor has to
        // come directly before it.
        call1(rdram, ctx, s6::collect_task_objects, actor);
        run_slot(rdram, ctx, slot);
    }
    // Collected once more for the script's own task, as the loop may have left the last actor's
    // objects behind.
    call1(rdram, ctx, s6::collect_task_objects, task);
    if (load_u8(rdram, state_address(g::script_camera_goal_active)) != 0) {
        const uint8_t r = static_cast<uint8_t>(tracked_request(rdram, ctx, task));
        store_u8(rdram, state_address(g::script_camera_goal_result), r);
        // A result of 0 ends the tracking, so the goal is not issued again in the next call.
        if (r == 0) end_tracking(rdram);
    }
    // All delays count down before the commands run, so one armed by a command loses its first
    // unit in the next call.
    count_down_flag(rdram, ctx, task, st::flag_set_delay, s11::game_flag_set);
    count_down_flag(rdram, ctx, task, st::flag_clear_delay, s11::game_flag_clear);
    const uint32_t sound_delay = state_address(g::script_sound_delay);
    if (load_u16(rdram, sound_delay) != 0) {
        const uint16_t d = static_cast<uint16_t>(load_u16(rdram, sound_delay) - 1);
        store_u16(rdram, sound_delay, d);
        // With a delay of 2, the first call stores 1 and the second stores 0 and plays the sound.
        // The stored 0 is also what lets wait_sounds pass.
        if (d == 0) enc::play_sound(rdram, ctx, load_u16(rdram, state_address(g::script_sound_id)));
    }
    const uint32_t point_delay = state_address(g::script_point_sound_delay);
    if (load_u16(rdram, point_delay) != 0) {
        const uint16_t d = static_cast<uint16_t>(load_u16(rdram, point_delay) - 1);
        store_u16(rdram, point_delay, d);
        if (d == 0) {
            // Uses the position saved when the command ran, so moving the point during the delay
            // does not move the sound.
            const Point p = enc::load_point(rdram, state_address(g::script_point_sound_pos));
            GuestFrame frame(ctx, 0x20);
            call_guest(rdram, ctx, s11::play_sound_at_position, p.x, p.y, p.z,
                       static_cast<uint32_t>(load_u16(rdram, state_address(g::script_point_sound_id))),
                       load_f32(rdram, state_address(g::script_point_sound_arg5)),
                       load_f32(rdram, state_address(g::script_point_sound_arg6)));
        }
    }
}

}  // namespace

// init_event_script(task, script) -> 1: the script bound to the task, the interpreter's state reset
ZEPHR_FUNC void func_80203830_5B4830(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t task = arg_u32(ctx, 0);
    // The script address is the first resume cell. previous_resume starts at 0, so the first run
    // counts as a move for any script at a nonzero address.
    store_u32(rdram, task + st::resume, arg_u32(ctx, 1));
    store_u8(rdram, task + st::substate, 0);
    store_u16(rdram, task + st::counter, 0);
    store_u32(rdram, task + st::previous_resume, 0);
    store_u8(rdram, task + st::resume_moves, 0);
    store_u8(rdram, state_address(g::script_camera_goal_active), 0);
    // 0 lets wait_camera_goal pass when the script has not tracked a goal yet.
    store_u8(rdram, state_address(g::script_camera_goal_result), 0);
    store_f32(rdram, state_address(g::script_camera_goal_arg14), 0.0f);
    store_u16(rdram, state_address(g::script_camera_goal_arg16), 0);
    store_u32(rdram, state_address(g::script_camera_goal_arg17), 0);
    for (uint32_t i = 0; i < 7; ++i) store_u32(rdram, state_address(g::script_goal_eye_ref) + 4 * i, 0);
    store_u16(rdram, state_address(g::script_sound_delay), 0);
    store_u16(rdram, state_address(g::script_point_sound_delay), 0);
    enc::store_point(rdram, state_address(g::script_point_sound_pos), {0.0f, 0.0f, 0.0f});
    store_u16(rdram, state_address(g::script_sound_id), 0);
    store_u16(rdram, state_address(g::script_point_sound_id), 0);
    store_f32(rdram, state_address(g::script_point_sound_arg6), 0.0f);
    store_f32(rdram, state_address(g::script_point_sound_arg5), 0.0f);
    store_u16(rdram, gs::address + motion_counter, 0);
    // An empty task word makes housekeeping skip the slot. Actors therefore have to be entered
    // after this function, as it drops those already there.
    for (uint32_t i = 0; i < slot_f::count; ++i) {
        const uint32_t slot = slot_address(i);
        store_u8(rdram, slot + slot_f::state, 0);
        store_u32(rdram, slot + slot_f::task, 0);
        store_u32(rdram, slot + slot_f::model, 0);
    }
    return_s32(ctx, 1);
}

// event_slots_ready() -> 1 once every used actor slot's task is ready (its model word filled)
ZEPHR_FUNC void func_8020394C_5B494C(uint8_t* rdram, zephr_context* ctx) {
    for (uint32_t i = 0; i < slot_f::count; ++i) {
        const uint32_t slot = slot_address(i);
        const uint32_t actor = load_u32(rdram, slot + slot_f::task);
        // Empty slots do not hold the scene up; with no actor at all the answer is 1.
        if (actor == 0) continue;
        if (load_u8(rdram, actor + 0x63) == 0) return return_s32(ctx, 0);
        // Models are filled in slot order up to the first task that is not ready. The next attempt
        // starts over and writes them again, so the function can be polled. run_slot needs these
        // words, so it has to return 1 before motions are started.
        store_u32(rdram, slot + slot_f::model, load_u32(rdram, actor + 0x5C));
    }
    return_s32(ctx, 1);
}

// run_event_script(task, objects) -> 1 once the end command is reached
ZEPHR_FUNC void func_802039B0_5B49B0(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t task = arg_u32(ctx, 0);
    // Runs before any command and even when the script is waiting or at its end, so actors, camera
    // and delays advance in every call.
    housekeeping(rdram, ctx, task);
    uint32_t at = load_u32(rdram, task + st::resume);
    for (;;) {
        const uint32_t code = load_u32(rdram, at);
        // The resume cell is left on the end command, so further calls return 1 again.
        if (code == velquora::section17::script_end_command) return return_s32(ctx, 1);
        const Step s = execute({rdram, ctx, task, at}, code);
        switch (s.ending) {
        case Ending::proceed:
            at = s.next;
            // Stored after each command and not only at the end of the call, so that a later wait
            // resumes at the waiting command and does not repeat the ones before it.
            store_u32(rdram, task + st::resume, at);
            break;
        case Ending::jump:
            // Resume is not stored, unlike above. The repeat command's substate is already 2, and
            // the first command of the block that proceeds or yields brings resume up to date.
            at = s.next;
            break;
        case Ending::yield:
            store_u32(rdram, task + st::resume, s.next);
            return return_s32(ctx, 0);
        case Ending::wait:
            return return_s32(ctx, 0);
        }
    }
}

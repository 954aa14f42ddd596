/*
 * Runs the common kinds of event step, each described by a constant row, against emulated guest
 * memory and registers. A handler usually opens a HandlerFrame, calls guest routines through the
 * service table, and returns a step number in the guest result register. Gates return row.n to be
 * tried again and row.n + 1 once their test passes, while plain steps do their work and return
 * row.n. Addresses in a row that point into an overlay are link addresses, so they pass through
 * module_address before use. The record finders return 0 for a broken chain, and their callers
 * test for that before storing.
 */
#include "velquora/event_overlay/families.h"

#include "velquora/event_overlay/owner_words.h"

#include "velquora/game_globals.h"
#include "velquora/guest.h"
#include "velquora/section_011/game_state.h"
#include "velquora/section_060.h"
#include "velquora/section_285.h"
#include "zephr/sections.h"

using namespace velquora::guest;
namespace s60 = velquora::section_60;
namespace s285 = velquora::section_285;

namespace velquora::event_overlay {

// ---- primitives ----------------------------------------------------------------

namespace {

// The link address of each section that holds family rows: all event
// overlays load at 0x801E1BE0.
constexpr uint32_t event_overlay_slot = 0x801E1BE0;

// Indexed by the numeric value of Service, so the entries must stand in the order of that
// enumeration. The array is sized by Service::count: an entry left out shifts the later ones and
// leaves a zero address at the end without a compile error.
constexpr uint32_t service_routes[static_cast<size_t>(Service::count)] = {
    s60::event_waits_satisfied_address,
    s60::get_event_track_address,
    s60::copy_event_track_address,
    s60::clear_event_waits_address,
    s60::arm_event_waits_address,
    s60::event_clock_reached_us_address,
    s285::start_timed_message_address,
    s285::run_timed_message_address,
    s285::play_event_sound_address,
    s60::post_actor_motion_address,
    s60::post_actor_timed_motion_address,
    s60::reset_motion_sequence_address,
    s60::run_motion_sequence_address,
    s60::load_bank_resources_address,
    s285::count_bank_record_address,
    s60::set_event_light_count_address,
    s60::set_event_light_color_address,
    s60::set_event_light_direction_address,
    s60::set_event_ambient_color_address,
    s60::clear_scene_tint_bytes_address,
    s60::init_event_light_object_address,
    s285::set_camera_eye_address,
    s285::set_camera_target_address,
    s285::start_shot_timer_address,
    s285::interpolate_camera_shot_address,
    s285::start_event_screen_fade_address,
};

zephr_func_t* service(Service which) { return LOOKUP_FUNC(service_routes[static_cast<size_t>(which)]); }

// Writes the first two argument registers to the home words that the MIPS o32 convention reserves
// for them, starting at the stack pointer the handler had on entry.
void store_home_words(uint8_t* rdram, zephr_context* ctx, uint32_t home) {
    store_u32(rdram, home, static_cast<uint32_t>(ctx->r4));
    store_u32(rdram, home + 4, static_cast<uint32_t>(ctx->r5));
}

// Runs the one action a gate may carry. The meaning of action.value depends on the kind: a link
// address for timed_message and clear_word, which is relocated here, but a plain argument for
// sound and event_timer_1.
void run_action(uint8_t* rdram, zephr_context* ctx, uint16_t section, const GateAction& action) {
    switch (action.kind) {
    case GateAction::Kind::none:
        break;
    case GateAction::Kind::timed_message:
        // f12 = the delay, a1 = the record; a0 stays as it stands.
        set_f32(ctx, 12, action.delay);
        ctx->r5 = guest_word(module_address(section, action.value));
        service(Service::start_timed_message)(rdram, ctx);
        break;
    case GateAction::Kind::sound:
        call_guest(rdram, ctx, service(Service::play_event_sound), action.value);
        break;
    case GateAction::Kind::clear_word:
        store_u32(rdram, module_address(section, action.value), 0);
        break;
    case GateAction::Kind::shot_timer:
        call_guest(rdram, ctx, service(Service::start_shot_timer));
        break;
    case GateAction::Kind::event_timer_1:
        call_guest(rdram, ctx, LOOKUP_FUNC(s60::start_event_timer_1_address), action.value);
        break;
    }
}

// Tells callers which frame to open: these two kinds pass five arguments, more than the four words
// o32 carries in registers, so the frame needs room for stack arguments.
bool posts_motion(const ActorCall& call) {
    return call.kind == ActorCall::Kind::motion || call.kind == ActorCall::Kind::timed_motion;
}

}  // namespace

// A module word of 0 marks the value as a constant held in the row; any other value is a link
// address read from the loaded module.
float float_of(const uint8_t* rdram, uint16_t section, const FloatSource& source) {
    return source.module_word != 0 ? module_f32(rdram, section, source.module_word) : source.constant;
}

// State words lie 24 bytes apart from offset 0xC of the track record, so machine 2 is read at 0xC
// + 48 = 0x3C. The record address is used without a test, so the track must be one the guest
// routine can resolve.
int32_t machine_state(uint8_t* rdram, zephr_context* ctx, uint32_t track, uint32_t machine) {
    const uint32_t record = static_cast<uint32_t>(call_guest(rdram, ctx, service(Service::get_event_track), track));
    return load_s32(rdram, record + 0xC + 24 * machine);
}

// Follows k links through the word at offset 8, so k = 0 gives the head. The walk stops early at a
// missing task and returns that missing value, which callers must test.
uint32_t cast_task(const uint8_t* rdram, uint32_t k) {
    uint32_t task = load_u32(rdram, globals::actor_layer_task);
    for (uint32_t i = 0; i < k && !missing(task); ++i) task = load_u32(rdram, task + 8);
    return task;
}

// The table holds 4-byte guest addresses, so k = 3 reads at offset 12. Only the table address is
// tested; k itself is not checked against a length.
uint32_t event_object(const uint8_t* rdram, uint32_t k) {
    const uint32_t table = load_u32(rdram, event_module_word(globals::track3_objects_word));
    return missing(table) ? 0 : load_u32(rdram, table + 4 * k);
}
uint32_t event_object_record(const uint8_t* rdram, uint32_t k) {
    const uint32_t object = event_object(rdram, k);
    return missing(object) ? 0 : load_u32(rdram, object + 0x30);
}

// Goes from the task through its object at 0x24 to the record at 0x2C, and gives 0 if either the
// task or the object is missing. The last link may itself be missing, so the result needs a test
// too.
uint32_t placement_record(const uint8_t* rdram, uint32_t k) {
    const uint32_t task = cast_task(rdram, k);
    if (missing(task)) return 0;
    const uint32_t object = load_u32(rdram, task + 0x24);
    return missing(object) ? 0 : load_u32(rdram, object + 0x2C);
}

uint32_t module_address(uint16_t section, uint32_t address) {
    // Turns a link address into the place where the section is loaded now: 0x801E1C00 is 0x20 past
    // the slot, so it becomes the section's base plus 0x20. The base is looked up on each call.
    return zephr::game_section_addresses()[section] + (address - event_overlay_slot);
}
uint32_t module_u32(const uint8_t* rdram, uint16_t section, uint32_t address) {
    return load_u32(rdram, module_address(section, address));
}
float module_f32(const uint8_t* rdram, uint16_t section, uint32_t address) {
    return load_f32(rdram, module_address(section, address));
}
double module_f64(const uint8_t* rdram, uint16_t section, uint32_t address) {
    const uint64_t high = module_u32(rdram, section, address);
    const uint64_t low = module_u32(rdram, section, address + 4);
    // The guest keeps the high word of a double at the lower address; joining the two words before
    // the bit cast gives the right value whatever the byte order of the host.
    return std::bit_cast<double>(high << 32 | low);
}

uint32_t service_address(Service which) { return service_routes[static_cast<size_t>(which)]; }

// Opens no frame of its own, so the caller must already hold one that suits the kind of call. A
// value call takes its guest routine from the row instead of the service table.
void run_actor_call(uint8_t* rdram, zephr_context* ctx, const ActorCall& call) {
    switch (call.kind) {
    case ActorCall::Kind::none:
        break;
    case ActorCall::Kind::motion:
    case ActorCall::Kind::timed_motion:
        call_guest(rdram, ctx,
                   service(call.kind == ActorCall::Kind::motion ? Service::post_actor_motion : Service::post_actor_timed_motion),
                   call.slot, call.motion, call.p1, call.p2, call.speed);
        break;
    case ActorCall::Kind::value:
        call_guest(rdram, ctx, LOOKUP_FUNC(call.operation), call.value);
        break;
    }
}

// Reproduces the guest prologue. The stack pointer drops first, because the return address is
// saved relative to the new value, and the home words then land at at(size_), which is the stack
// pointer on entry.
HandlerFrame::HandlerFrame(uint8_t* rdram, zephr_context* ctx, uint32_t size, uint32_t ra_offset)
    : rdram_(rdram), ctx_(ctx), size_(size), ra_offset_(ra_offset) {
    ctx_->r29 = guest_word(ctx_->r29 - size_);
    store_u32(rdram_, at(ra_offset_), static_cast<uint32_t>(ctx_->r31));
    store_home_words(rdram_, ctx_, at(size_));
}

// Runs on every return path of a handler, early ones included. The return address must be loaded
// before the stack pointer is raised, since at() works from the current r29; guest calls made in
// between must leave r29 as they found it.
HandlerFrame::~HandlerFrame() {
    ctx_->r31 = guest_word(load_u32(rdram_, at(ra_offset_)));
    ctx_->r29 = guest_word(ctx_->r29 + size_);
}

uint32_t HandlerFrame::at(uint32_t offset) const { return static_cast<uint32_t>(ctx_->r29) + offset; }

bool event_clock_reached_us(uint8_t* rdram, zephr_context* ctx, uint32_t microseconds) {
    return call_guest(rdram, ctx, service(Service::event_clock_reached_us), DoubleWord{microseconds}) != 0;
}

// ---- the families ------------------------------------------------------------

void constant_handler(uint8_t* rdram, zephr_context* ctx, int32_t result) {
    // No frame is opened here, so the stack pointer is still the entry value and the home words go
    // right at it.
    store_home_words(rdram, ctx, static_cast<uint32_t>(ctx->r29));
    return_s32(ctx, result);
}

// The basic gate: the event stays on row.n until the guest routine reports a nonzero result, then
// moves to row.n + 1.
void waits_gate(uint8_t* rdram, zephr_context* ctx, const PlainRow& row) {
    HandlerFrame frame(rdram, ctx, small_frame_size, small_frame_ra);
    const bool satisfied = call_guest(rdram, ctx, service(Service::event_waits_satisfied)) != 0;
    return_s32(ctx, satisfied ? row.n + 1 : row.n);
}

// The call both runs the message and reports on it, so the gate has to be called repeatedly for
// the message to make progress.
void timed_message_gate(uint8_t* rdram, zephr_context* ctx, const PlainRow& row) {
    HandlerFrame frame(rdram, ctx, small_frame_size, small_frame_ra);
    const bool finished = call_guest(rdram, ctx, service(Service::run_timed_message)) != 0;
    return_s32(ctx, finished ? row.n + 1 : row.n);
}

void clear_waits_step(uint8_t* rdram, zephr_context* ctx, const PlainRow& row) {
    HandlerFrame frame(rdram, ctx, small_frame_size, small_frame_ra);
    call_guest(rdram, ctx, service(Service::clear_event_waits));
    return_s32(ctx, row.n);
}

void arm_waits_step(uint8_t* rdram, zephr_context* ctx, const ArmWaitsRow& row) {
    // The frame grows with the number of waits, so row.count must be a valid index into the size
    // table.
    HandlerFrame frame(rdram, ctx, arm_waits_frame_size[row.count], small_frame_ra);
    if (row.clears_first) call_guest(rdram, ctx, service(Service::clear_event_waits));
    // The list is copied into the guest stack frame, and the guest routine gets the address of
    // that copy. Each wait takes three words, so a count of 2 copies 6 words, or 24 bytes, which
    // must fit inside the chosen frame.
    const uint32_t copy = frame.at(arm_waits_copy_offset(row.count));
    for (uint32_t word = 0; word < 3 * row.count; ++word)
        store_u32(rdram, copy + 4 * word, module_u32(rdram, row.section, row.list + 4 * word));
    call_guest(rdram, ctx, service(Service::arm_event_waits), row.count, copy);
    return_s32(ctx, row.n);
}

void clock_gate(uint8_t* rdram, zephr_context* ctx, const ClockGateRow& row) {
    HandlerFrame frame(rdram, ctx, small_frame_size, small_frame_ra);
    // Returning before the action means it runs only on the call that passes, not on each call
    // spent waiting.
    if (!event_clock_reached_us(rdram, ctx, row.microseconds)) return return_s32(ctx, row.n);
    run_action(rdram, ctx, row.section, row.action);
    return_s32(ctx, row.n + 1);
}

void timed_message_start(uint8_t* rdram, zephr_context* ctx, const TimedMessageStartRow& row) {
    HandlerFrame frame(rdram, ctx, small_frame_size, small_frame_ra);
    if (row.clears_first) call_guest(rdram, ctx, service(Service::clear_event_waits));
    // The message is started through run_action, so the record address is relocated there. That
    // path leaves a0 alone: if the waits were cleared first, a0 holds whatever that routine left
    // in it.
    run_action(rdram, ctx, row.section, GateAction{GateAction::Kind::timed_message, row.delay, row.record});
    return_s32(ctx, row.n);
}

void track_copy_gate(uint8_t* rdram, zephr_context* ctx, const TrackCopyGateRow& row) {
    HandlerFrame frame(rdram, ctx, track_copy_frame_size, small_frame_ra);
    const uint32_t copy = frame.at(track_copy_offset);
    // The copy's result is not tested: every member passes a track of 0 to 8.
    call_guest(rdram, ctx, service(Service::copy_event_track), row.track, copy);
    // Offset 0xC is the one machine_state uses for machine 0, here read from the stack copy. The
    // comparison is signed, and a state equal to the threshold passes.
    if (load_s32(rdram, copy + 0xC) < row.threshold) return return_s32(ctx, row.n);
    run_action(rdram, ctx, row.section, row.action);
    return_s32(ctx, row.n + 1);
}

void sound_step(uint8_t* rdram, zephr_context* ctx, const SoundStepRow& row) {
    HandlerFrame frame(rdram, ctx, small_frame_size, small_frame_ra);
    for (uint32_t i = 0; i < row.sound_count; ++i)
        call_guest(rdram, ctx, service(Service::play_event_sound), row.sounds[i]);
    return_s32(ctx, row.n);
}

}  // namespace velquora::event_overlay

namespace velquora::event_overlay {

void track_gate(uint8_t* rdram, zephr_context* ctx, const TrackGateRow& row) {
    HandlerFrame frame(rdram, ctx, small_frame_size, small_frame_ra);
    // Testing for at least the threshold, not equality, lets the gate pass even if the state moved
    // beyond it between two calls.
    return_s32(ctx, machine_state(rdram, ctx, row.track, row.machine) >= row.threshold ? row.n + 1 : row.n);
}

void track_waits_gate(uint8_t* rdram, zephr_context* ctx, const TrackWaitsGateRow& row) {
    HandlerFrame frame(rdram, ctx, small_frame_size, small_frame_ra);
    // The waits are queried only once the track has reached its threshold, so a call that fails
    // here never reaches the second guest routine.
    if (machine_state(rdram, ctx, row.track, 0) < row.threshold) return return_s32(ctx, row.n);
    if (call_guest(rdram, ctx, service(Service::event_waits_satisfied)) == 0) return return_s32(ctx, row.n);
    run_action(rdram, ctx, row.section, row.action);
    return_s32(ctx, row.n + 1);
}

void module_flag_step(uint8_t* rdram, zephr_context* ctx, const ModuleFlagRow& row) {
    // This step calls no guest routine, so it needs no frame and stores the home words at the
    // unchanged stack pointer.
    store_home_words(rdram, ctx, static_cast<uint32_t>(ctx->r29));
    store_u32(rdram, module_address(row.section, row.word), row.value);
    return_s32(ctx, row.n);
}

namespace {
bool scene_flag_set(const uint8_t* rdram) {
    return load_u8(rdram, globals::game_state + section11::game_state::transition_running) != 0;
}
}  // namespace

void scene_flag_gate(uint8_t* rdram, zephr_context* ctx, const SceneFlagGateRow& row) {
    // Without a fade there is nothing to call, so this form runs frameless; the fading form needs
    // a frame with room for the fade routine's stack arguments. Both wait for the same byte to
    // become zero before they change anything.
    if (!row.fades) {
        store_home_words(rdram, ctx, static_cast<uint32_t>(ctx->r29));
        if (scene_flag_set(rdram)) return return_s32(ctx, row.n);
        if (row.unblocks_input) store_u16(rdram, globals::input_block_half, 0);
        return return_s32(ctx, row.n + 1);
    }
    HandlerFrame frame(rdram, ctx, fade_frame_size, fade_frame_ra);
    if (scene_flag_set(rdram)) return return_s32(ctx, row.n);
    if (row.unblocks_input) store_u16(rdram, globals::input_block_half, 0);
    call_guest(rdram, ctx, service(Service::start_event_screen_fade), load_u32(rdram, globals::event_task_word), 0, 0, 0,
               row.duration, 0, row.mode);
    return_s32(ctx, row.n + 1);
}

void actor_step(uint8_t* rdram, zephr_context* ctx, const ActorStepRow& row) {
    bool motion = false;
    // The whole list is scanned before any call runs, because a single motion call is enough to
    // require the motion frame and the frame must be open before the first call.
    for (uint32_t i = 0; i < row.call_count; ++i) motion |= posts_motion(row.calls[i]);
    HandlerFrame frame(rdram, ctx, motion ? motion_frame_size : small_frame_size, motion ? motion_frame_ra : small_frame_ra);
    for (uint32_t i = 0; i < row.call_count; ++i) run_actor_call(rdram, ctx, row.calls[i]);
    return_s32(ctx, row.n);
}

void actor_gate(uint8_t* rdram, zephr_context* ctx, const ActorGateRow& row) {
    const bool motion = posts_motion(row.action);
    HandlerFrame frame(rdram, ctx, motion ? motion_frame_size : small_frame_size, motion ? motion_frame_ra : small_frame_ra);
    // When the row sets no arguments, the test routine receives none from here, so it sees the
    // registers as they stand.
    const int32_t result = row.sets_arguments ? call_guest(rdram, ctx, LOOKUP_FUNC(row.test), row.a0, row.a1)
                                              : call_guest(rdram, ctx, LOOKUP_FUNC(row.test));
    // True when the outcome is the opposite of the wanted one. With passes_on_zero set, a result
    // of 0 passes and 5 waits; with it clear, 5 passes and 0 waits.
    if ((result == 0) != row.passes_on_zero) return return_s32(ctx, row.n);
    run_actor_call(rdram, ctx, row.action);
    return_s32(ctx, row.n + 1);
}

// Sets the camera eye and target, then optionally starts the shot timer. It opens no frame and
// sets no result, so other handlers can use it inside their own frame.
void set_up_shot(uint8_t* rdram, zephr_context* ctx, const ShotSetupRow& row) {
    const auto at = [&](const FloatSource& source) { return float_of(rdram, row.section, source); };
    call_guest(rdram, ctx, service(Service::set_camera_eye), at(row.eye[0]), at(row.eye[1]), at(row.eye[2]));
    call_guest(rdram, ctx, service(Service::set_camera_target), at(row.target[0]), at(row.target[1]), at(row.target[2]));
    if (row.starts_shot_timer) call_guest(rdram, ctx, service(Service::start_shot_timer));
}

void shot_setup_step(uint8_t* rdram, zephr_context* ctx, const ShotSetupRow& row) {
    HandlerFrame frame(rdram, ctx, small_frame_size, small_frame_ra);
    set_up_shot(rdram, ctx, row);
    return_s32(ctx, row.n);
}

// Passes fourteen floats: two times, then start and end points for the eye and the target. Most of
// them go on the guest stack, so the caller must have opened a frame large enough before calling
// this.
bool interpolate_shot(uint8_t* rdram, zephr_context* ctx, const ShotInterpolationRow& shot) {
    const auto at = [&](const FloatSource& source) { return float_of(rdram, shot.section, source); };
    return call_guest(rdram, ctx, service(Service::interpolate_camera_shot), at(shot.start_time), at(shot.end_time),
                      at(shot.eye_start[0]), at(shot.eye_start[1]), at(shot.eye_start[2]), at(shot.eye_end[0]),
                      at(shot.eye_end[1]), at(shot.eye_end[2]), at(shot.target_start[0]), at(shot.target_start[1]),
                      at(shot.target_start[2]), at(shot.target_end[0]), at(shot.target_end[1]),
                      at(shot.target_end[2])) != 0;
}

// The camera is moved by the same call that reports completion, so the gate must be called on each
// pass while the shot runs.
void shot_interpolation_gate(uint8_t* rdram, zephr_context* ctx, const ShotInterpolationRow& row) {
    HandlerFrame frame(rdram, ctx, shot_interpolation_frame_size, shot_interpolation_frame_ra);
    return_s32(ctx, interpolate_shot(rdram, ctx, row) ? row.n + 1 : row.n);
}

void light_set_step(uint8_t* rdram, zephr_context* ctx, const LightSetRow& row) {
    HandlerFrame frame(rdram, ctx, small_frame_size, small_frame_ra);
    call_guest(rdram, ctx, service(Service::set_event_light_count), row.count);
    // The guest is told the full row.count, but only the first five lights are written: a count of
    // 7 sends 7 and sets lights 0 to 4.
    for (uint32_t i = 0; i < row.count && i < 5; ++i) {
        const EventLight& light = row.lights[i];
        call_guest(rdram, ctx, service(Service::set_event_light_color), i, light.color[0], light.color[1], light.color[2]);
        call_guest(rdram, ctx, service(Service::set_event_light_direction), i, light.direction[0], light.direction[1],
                   light.direction[2]);
    }
    call_guest(rdram, ctx, service(Service::set_event_ambient_color), row.ambient[0], row.ambient[1], row.ambient[2]);
    return_s32(ctx, row.n);
}

void light_set_prelude(uint8_t* rdram, zephr_context* ctx, const PlainRow& row) {
    HandlerFrame frame(rdram, ctx, small_frame_size, small_frame_ra);
    call_guest(rdram, ctx, service(Service::clear_scene_tint_bytes));
    call_guest(rdram, ctx, service(Service::setup_event_light_object), load_u32(rdram, globals::light_layer_task),
               load_u32(rdram, globals::light_layer_objects));
    return_s32(ctx, row.n);
}

void motion_sequence_step(uint8_t* rdram, zephr_context* ctx, const MotionSequenceStepRow& row) {
    HandlerFrame frame(rdram, ctx, small_frame_size, small_frame_ra);
    call_guest(rdram, ctx, service(Service::reset_motion_sequence), row.slot);
    return_s32(ctx, row.n);
}

void motion_sequence_gate(uint8_t* rdram, zephr_context* ctx, const MotionSequenceGateRow& row) {
    HandlerFrame frame(rdram, ctx, motion_sequence_frame_size, motion_sequence_frame_ra);
    const SequenceMotion& a = row.first;
    const SequenceMotion& b = row.second;
    // Eleven arguments go out, the slot and five for each of the two motions, which is why this
    // gate has a frame size of its own.
    const int32_t done = call_guest(rdram, ctx, service(Service::run_motion_sequence), row.slot, a.test, a.motion, a.p1,
                                    a.p2, a.speed, b.test, b.motion, b.p1, b.p2, b.speed);
    return_s32(ctx, done != 0 ? row.n + 1 : row.n);
}

void bank_load_step(uint8_t* rdram, zephr_context* ctx, const BankLoadRow& row) {
    HandlerFrame frame(rdram, ctx, small_frame_size, small_frame_ra);
    for (uint32_t i = 0; i < row.load_count; ++i) {
        const BankLoad& load = row.loads[i];
        // A record inside the event module has its address translated first; any other record
        // address is passed as it is.
        call_guest(rdram, ctx, service(Service::load_bank_resources), load.bank,
                   load.in_event_module ? event_module_word(load.record) : load.record);
        // Its result is not used, and it takes what the registers hold after the load.
        if (row.loads[i].counted) service(Service::count_bank_record)(rdram, ctx);
    }
    return_s32(ctx, row.n);
}

// The fields mask selects what is written: bits 0 to 2 are the floats at offsets 4, 8 and 0xC, and
// bit 3 is the yaw. A mask of 5 therefore writes offsets 4 and 0xC and leaves 8 alone.
void place_actor(uint8_t* rdram, zephr_context* ctx, const PlacementRow& row) {
    // The chain is walked again before every store; a step whose task or
    // object is missing skips the store rather than write through address 0.
    for (uint32_t field = 0; field < 3; ++field) {
        if ((row.fields & (1u << field)) == 0) continue;
        const uint32_t record = placement_record(rdram, row.task_index);
        if (!missing(record)) store_f32(rdram, record + 4 + 4 * field, row.position[field]);
    }
    if ((row.fields & 8u) != 0) {
        const uint32_t record = placement_record(rdram, row.task_index);
        // The yaw is a halfword, so only the low 16 bits are kept: -1 is stored as 0xFFFF.
        if (!missing(record)) store_u16(rdram, record + 0x12, static_cast<uint16_t>(row.yaw));
    }
    // The motion call is made even when the record was missing and the stores were skipped.
    run_actor_call(rdram, ctx, row.motion);
}

void placement(uint8_t* rdram, zephr_context* ctx, const PlacementRow& row) {
    HandlerFrame frame(rdram, ctx, motion_frame_size, motion_frame_ra);
    // The gated form waits for the record to exist, so its stores are not silently skipped; the
    // ungated form places at once and stays on row.n.
    if (row.gate && missing(placement_record(rdram, row.task_index))) return return_s32(ctx, row.n);
    place_actor(rdram, ctx, row);
    return_s32(ctx, row.gate ? row.n + 1 : row.n);
}

}  // namespace velquora::event_overlay

// The handler families of the event overlays: the shapes that most state
// handlers of the overlays loaded at 0x801E1BE0 share, each as one shared
// routine over a row of constants. A member is still its own registered
// function per guest address: translated/tools/gen_event_families.py writes
// one func_ADDR_ROM per row of a section's family tables
// (translated/section_NNN/handlers/<family>.tsv), and the same rows come out
// as the tables in velquora/event_overlay/section_NNN_rows.h that the family
// harness runs.
//
// Rows hold immediates and module addresses at the section's link address,
// never values read from a module: a member reads its module data at every
// call, relocated to where its section is loaded.
//
// Every handler stores its a0 and a1 into its caller's home words (sp+0 and
// sp+4 at entry) and returns its state in v0. The frames are the game's:
// none for the constant handler, the module-flag step and the scene-flag gate
// without a fade; 24 bytes with ra at +0x14 for the single-call shapes; 32
// (ra +0x1C) when a motion's speed goes on the stack; 40/48/64/72 (ra +0x14)
// for the arm-waits steps of one to four triples (the copy at
// sp + frame - 12 * count); 40 (ra +0x24) with a fade; 56 (ra +0x34) for the
// motion-sequence gate; 64 (ra +0x3C) for the shot interpolation gate; 528
// (ra +0x14) for the track-copy gate (the record copy at +0x18). Services
// receive the addresses in those frames.
#pragma once

#include <cstdint>

#include "zephr/context.h"

namespace velquora::event_overlay {

// ---- primitives ----------------------------------------------------------------

// The guest address that module address `address` of section `section`
// (given at the section's link address) has where the section is loaded now.
uint32_t module_address(uint16_t section, uint32_t address);
uint32_t module_u32(const uint8_t* rdram, uint16_t section, uint32_t address);
float module_f32(const uint8_t* rdram, uint16_t section, uint32_t address);
double module_f64(const uint8_t* rdram, uint16_t section, uint32_t address);  // high word first

// The services the families call, all through get_function: each lies in a
// range that other sections also cover (section 60 in the shared slot at
// 0x801BF1A0, section 285 at 0x8038B7E0).
enum class Service : uint8_t {
    event_waits_satisfied,
    get_event_track,
    copy_event_track,
    clear_event_waits,
    arm_event_waits,
    event_clock_reached_us,
    start_timed_message,
    run_timed_message,
    play_event_sound,
    post_actor_motion,
    post_actor_timed_motion,
    reset_motion_sequence,
    run_motion_sequence,
    load_bank_resources,
    count_bank_record,
    set_event_light_count,
    set_event_light_color,
    set_event_light_direction,
    set_event_ambient_color,
    clear_scene_tint_bytes,
    setup_event_light_object,
    set_camera_eye,
    set_camera_target,
    start_shot_timer,
    interpolate_camera_shot,
    start_event_screen_fade,
    count  // the number of routes, not a service
};
// The guest address each service is reached at.
uint32_t service_address(Service service);

// The frame a framed handler opens: sp lowered by `size`, ra saved at
// `ra_offset`, the incoming a0 and a1 stored into the caller's home words
// (frame + size, + size + 4); on the way out ra is reloaded and sp raised.
class HandlerFrame {
public:
    HandlerFrame(uint8_t* rdram, zephr_context* ctx, uint32_t size, uint32_t ra_offset);
    ~HandlerFrame();
    HandlerFrame(const HandlerFrame&) = delete;
    HandlerFrame& operator=(const HandlerFrame&) = delete;

    uint32_t at(uint32_t offset) const;  // guest address of sp + offset

private:
    uint8_t* rdram_;
    zephr_context* ctx_;
    uint32_t size_, ra_offset_;
};

// `event_clock_reached_us` for a time that fits in 32 bits: a0 = 0, a1 = the time.
bool event_clock_reached_us(uint8_t* rdram, zephr_context* ctx, uint32_t microseconds);

// The state of machine m of track T: get_event_track(T)'s record word
// +0xC + 24m (signed).
int32_t machine_state(uint8_t* rdram, zephr_context* ctx, uint32_t track, uint32_t machine = 0);

// The one walk of the cast task chain: T0 is the track-4 task (the word
// 0x801DAB14), Tk the first child (task word +8) of Tk-1; 0 once a link is
// missing. Every helper that finds an actor's task or record goes through it.
uint32_t cast_task(const uint8_t* rdram, uint32_t k);
// The placement record of cast task Tk (its first object's word +0x2C), the
// chain walked afresh from the track-4 task word; 0 while Tk or its first
// object is missing.
uint32_t placement_record(const uint8_t* rdram, uint32_t k);
// Entry k of the event object table (the track-3 task's object array, whose
// address section 285 keeps in its word 0x8038D8D0, read where the section
// stands) and that object's
// placement record (its word +0x30); 0 when the table word, the entry or the
// object is missing.
uint32_t event_object(const uint8_t* rdram, uint32_t k);
uint32_t event_object_record(const uint8_t* rdram, uint32_t k);

// ---- rows ------------------------------------------------------------------------------

// What a gate does in the call that passes, before it returns N + 1.
struct GateAction {
    enum class Kind : uint8_t { none, timed_message, sound, clear_word, shot_timer, event_timer_1 };
    Kind kind = Kind::none;
    float delay = 0.0f;       // timed_message: seconds
    uint32_t value = 0;       // timed_message: the message record (module address); sound: the id;
                              // clear_word: the module word that takes 0; event_timer_1: the key
};

// A float a handler passes: a constant of its own, or the float at a module
// address read at every call.
struct FloatSource {
    float constant = 0.0f;
    uint32_t module_word = 0;  // 0: the constant
};
// The float a source gives now: the module float read where `section` is
// loaded, or the constant.
float float_of(const uint8_t* rdram, uint16_t section, const FloatSource& source);

// One call of an actor step: a posted motion (slot, motion id, p1, p2, speed),
// or an operation of a numbered event actor that takes one value in a0.
struct ActorCall {
    enum class Kind : uint8_t { none, motion, timed_motion, value };
    Kind kind = Kind::none;
    uint32_t slot = 0, motion = 0, p1 = 0, p2 = 0;
    float speed = 0.0f;
    uint32_t operation = 0;  // value: the operation's guest address
    uint32_t value = 0;
};

struct ConstantRow {
    uint32_t address;
    int32_t result;
};
// Waits gate, timed-message gate and clear-waits step: one call and N.
struct PlainRow {
    uint32_t address;
    int32_t n;
};
struct ArmWaitsRow {
    uint32_t address;
    uint16_t section;
    uint32_t list;       // module address of the triples
    uint32_t count;      // 1 to 4
    int32_t n;
    bool clears_first;   // calls clear_event_waits before arming
};
struct ClockGateRow {
    uint32_t address;
    uint16_t section;
    uint32_t microseconds;
    int32_t n;
    GateAction action;
};
struct TimedMessageStartRow {
    uint32_t address;
    uint16_t section;
    float delay;
    uint32_t record;     // module address of the message record
    int32_t n;
    bool clears_first;
};
// The track-copy gate and the track-and-waits gate: a track, a threshold on
// its first machine's state, N, an action.
struct TrackActionGateRow {
    uint32_t address;
    uint16_t section;
    uint32_t track;
    int32_t threshold;
    int32_t n;
    GateAction action;
};
using TrackCopyGateRow = TrackActionGateRow;
using TrackWaitsGateRow = TrackActionGateRow;
struct SoundStepRow {
    uint32_t address;
    uint32_t sounds[4];
    uint32_t sound_count;
    int32_t n;
};

// Track gate (machine 0) and machine-slot gate (machine m): the slot's state
// of get_event_track(T) >= S gives N + 1.
struct TrackGateRow {
    uint32_t address;
    uint32_t track;
    uint32_t machine;
    int32_t threshold;
    int32_t n;
};
struct ModuleFlagRow {
    uint32_t address;
    uint16_t section;
    uint32_t word;   // module address
    uint32_t value;
    int32_t n;
};
// The screen-fade busy byte set gives N; clear gives N + 1, after storing 0
// into the input-block halfword when the row says so, and with a fade after
// that: a black start_event_screen_fade under the event task for `duration`
// frames in `mode`.
struct SceneFlagGateRow {
    uint32_t address;
    int32_t n;
    bool unblocks_input;
    bool fades;
    uint32_t duration;
    uint32_t mode;
};
struct ActorStepRow {
    uint32_t address;
    ActorCall calls[4];
    uint32_t call_count;
    int32_t n;
};
// An actor's test (called through get_function with a0/a1 as given); the
// test's result non-zero (or zero, when `passes_on_zero`) runs the action and gives N + 1.
struct ActorGateRow {
    uint32_t address;
    uint32_t test;
    bool passes_on_zero;
    bool sets_arguments;  // the motion test: a0 = the motion id, a1 = the u16 value
    uint32_t a0, a1;
    int32_t n;
    ActorCall action;
};
struct ShotSetupRow {
    uint32_t address;
    uint16_t section;
    FloatSource eye[3];
    FloatSource target[3];
    bool starts_shot_timer;
    int32_t n;
};
struct ShotInterpolationRow {
    uint32_t address;
    uint16_t section;
    FloatSource start_time, end_time;
    FloatSource eye_start[3], eye_end[3], target_start[3], target_end[3];
    int32_t n;
};
struct EventLight {
    uint32_t color[3];
    int32_t direction[3];
};
struct LightSetRow {
    uint32_t address;
    uint32_t count;          // set_event_light_count's argument
    EventLight lights[5];    // the first `count` are set
    uint32_t ambient[3];
    int32_t n;
};
struct MotionSequenceStepRow {
    uint32_t address;
    uint32_t slot;
    int32_t n;
};
struct SequenceMotion {
    uint32_t test;     // guest address of the test routine
    uint32_t motion;   // bank << 16 | entry
    uint32_t p1, p2;
    float speed;
};
struct MotionSequenceGateRow {
    uint32_t address;
    uint32_t slot;
    SequenceMotion first, second;
    int32_t n;
};
struct BankLoad {
    uint32_t bank;
    uint32_t record;   // guest address of the bank record (section 285's or the runtime's data)
    bool counted;      // followed by count_bank_record
    bool in_event_module = false;  // formed from section 285's entry (a record in its data), not a fixed address
};
struct BankLoadRow {
    uint32_t address;
    BankLoad loads[4];
    uint32_t load_count;
    int32_t n;
};
// Placement of cast task Tk: the fields named by `fields` (bit 0 x, 1 y,
// 2 z, 3 yaw) stored into Tk's placement record, then the motion posted.
struct PlacementRow {
    uint32_t address;
    uint32_t task_index;   // k of Tk
    bool gate;             // a gate tests Tk's first object first
    float position[3];
    int32_t yaw;
    uint32_t fields;
    ActorCall motion;
    int32_t n;
};

// Makes one actor call: a motion or timed motion (its speed at sp+0x10 of the
// caller's frame), a value operation, or nothing.
void run_actor_call(uint8_t* rdram, zephr_context* ctx, const ActorCall& call);

// ---- the families ------------------------------------------------------------

// Frameless: the home words, then the constant.
void constant_handler(uint8_t* rdram, zephr_context* ctx, int32_t result);
// event_waits_satisfied() != 0 gives N + 1, else N.
void waits_gate(uint8_t* rdram, zephr_context* ctx, const PlainRow& row);
// run_timed_message() != 0 (the message has finished) gives N + 1, else N.
void timed_message_gate(uint8_t* rdram, zephr_context* ctx, const PlainRow& row);
// clear_event_waits(), then N.
void clear_waits_step(uint8_t* rdram, zephr_context* ctx, const PlainRow& row);
// The count's triples copied into the frame, arm_event_waits(count, copy), N.
void arm_waits_step(uint8_t* rdram, zephr_context* ctx, const ArmWaitsRow& row);
// event_clock_reached_us(U): the action and N + 1, else N.
void clock_gate(uint8_t* rdram, zephr_context* ctx, const ClockGateRow& row);
// start_timed_message(f12 = delay, a1 = the record), N.
void timed_message_start(uint8_t* rdram, zephr_context* ctx, const TimedMessageStartRow& row);
// copy_event_track(T, frame + 0x18); the copy's first machine state >= S
// (signed): the action and N + 1, else N.
void track_copy_gate(uint8_t* rdram, zephr_context* ctx, const TrackCopyGateRow& row);
// play_event_sound(id) per listed id in order, N.
void sound_step(uint8_t* rdram, zephr_context* ctx, const SoundStepRow& row);

void track_gate(uint8_t* rdram, zephr_context* ctx, const TrackGateRow& row);
// The track gate on machine 0, then event_waits_satisfied(); both hold: the action, N + 1.
void track_waits_gate(uint8_t* rdram, zephr_context* ctx, const TrackWaitsGateRow& row);
// Frameless: the value stored into the module word, then N.
void module_flag_step(uint8_t* rdram, zephr_context* ctx, const ModuleFlagRow& row);
// Frameless, or with a fade a 40-byte frame (ra at +0x24, the fade's
// arguments 5 to 7 at +0x10 to +0x18).
void scene_flag_gate(uint8_t* rdram, zephr_context* ctx, const SceneFlagGateRow& row);
// The calls in order, then N; a 32-byte frame (ra at +0x1C) when a motion
// is posted (its speed at +0x10), else 24.
void actor_step(uint8_t* rdram, zephr_context* ctx, const ActorStepRow& row);
// Also the release step: an is-ready test whose action is set-target(0).
void actor_gate(uint8_t* rdram, zephr_context* ctx, const ActorGateRow& row);
// set_camera_eye(x, y, z), set_camera_target(x, y, z) (f12, f14, a2), and
// start_shot_timer() when the row says so; N.
void shot_setup_step(uint8_t* rdram, zephr_context* ctx, const ShotSetupRow& row);
// interpolate_camera_shot(f12 start, f14 end, a2/a3 eye start x/y, ten stack
// words from +0x10) != 0 gives N + 1; a 64-byte frame with ra at +0x3C.
void shot_interpolation_gate(uint8_t* rdram, zephr_context* ctx, const ShotInterpolationRow& row);
// interpolate_camera_shot with the shot's floats (f12 start, f14 end, a2/a3
// the eye's start x/y, ten stack words from +0x10 of the caller's frame,
// which must hold them); true once the shot has ended.
bool interpolate_shot(uint8_t* rdram, zephr_context* ctx, const ShotInterpolationRow& shot);
// set_event_light_count, per light its colour and direction, the ambient; N.
void light_set_step(uint8_t* rdram, zephr_context* ctx, const LightSetRow& row);
// clear_scene_tint_bytes(), setup_event_light_object(track-1 task, its object array); N.
void light_set_prelude(uint8_t* rdram, zephr_context* ctx, const PlainRow& row);
// reset_motion_sequence(slot), N.
void motion_sequence_step(uint8_t* rdram, zephr_context* ctx, const MotionSequenceStepRow& row);
// run_motion_sequence with its eleven argument words (seven on the stack,
// a 56-byte frame with ra at +0x34) != 0 gives N + 1.
void motion_sequence_gate(uint8_t* rdram, zephr_context* ctx, const MotionSequenceGateRow& row);
// load_bank_resources(bank, record) per load, each counted one followed by count_bank_record(); N.
void bank_load_step(uint8_t* rdram, zephr_context* ctx, const BankLoadRow& row);
// A gate returns N while Tk has no first object; otherwise (and always for a
// step) the stores, each after walking the chain again, the motion, and
// N + 1 (a step: N). A 32-byte frame.
void placement(uint8_t* rdram, zephr_context* ctx, const PlacementRow& row);

// The calls of a shot set-up and the stores and motion of a placement, for
// the families that run them as a gate's action inside their own frame.
void set_up_shot(uint8_t* rdram, zephr_context* ctx, const ShotSetupRow& row);
void place_actor(uint8_t* rdram, zephr_context* ctx, const PlacementRow& row);

// The frame sizes of the arm-waits steps by triple count (index 1 to 4), and
// where the copy lies in them.
inline constexpr uint32_t arm_waits_frame_size[5] = {0, 40, 48, 64, 72};
inline constexpr uint32_t arm_waits_copy_offset(uint32_t count) { return arm_waits_frame_size[count] - 12 * count; }
inline constexpr uint32_t small_frame_size = 24;
inline constexpr uint32_t small_frame_ra = 0x14;
inline constexpr uint32_t track_copy_frame_size = 528;
inline constexpr uint32_t track_copy_offset = 0x18;
inline constexpr uint32_t event_track_size = 0x1F8;
inline constexpr uint32_t motion_frame_size = 32;
inline constexpr uint32_t motion_frame_ra = 0x1C;
inline constexpr uint32_t shot_interpolation_frame_size = 64;
inline constexpr uint32_t shot_interpolation_frame_ra = 0x3C;
inline constexpr uint32_t motion_sequence_frame_size = 56;
inline constexpr uint32_t motion_sequence_frame_ra = 0x34;
inline constexpr uint32_t fade_frame_size = 40;
inline constexpr uint32_t fade_frame_ra = 0x24;

}  // namespace velquora::event_overlay

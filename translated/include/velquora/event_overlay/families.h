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
// 24 bytes with ra at +0x14 for the single-call shapes, 40/48/64/72 for the
// arm-waits steps of one to four triples (the copy at sp + frame - 12 * count),
// 528 for the track-copy gate (the record copy at +0x18); services receive
// the addresses in those frames.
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

// ---- rows ------------------------------------------------------------------------------

// What a gate does in the call that passes, before it returns N + 1.
struct GateAction {
    enum class Kind : uint8_t { none, timed_message, sound, clear_word };
    Kind kind = Kind::none;
    float delay = 0.0f;       // timed_message: seconds
    uint32_t value = 0;       // timed_message: the message record (module address); sound: the id;
                              // clear_word: the module word that takes 0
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
struct TrackCopyGateRow {
    uint32_t address;
    uint16_t section;
    uint32_t track;
    int32_t threshold;
    int32_t n;
    GateAction action;
};
struct SoundStepRow {
    uint32_t address;
    uint32_t sounds[4];
    uint32_t sound_count;
    int32_t n;
};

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

// The frame sizes of the arm-waits steps by triple count (index 1 to 4), and
// where the copy lies in them.
inline constexpr uint32_t arm_waits_frame_size[5] = {0, 40, 48, 64, 72};
inline constexpr uint32_t arm_waits_copy_offset(uint32_t count) { return arm_waits_frame_size[count] - 12 * count; }
inline constexpr uint32_t small_frame_size = 24;
inline constexpr uint32_t small_frame_ra = 0x14;
inline constexpr uint32_t track_copy_frame_size = 528;
inline constexpr uint32_t track_copy_offset = 0x18;
inline constexpr uint32_t event_track_size = 0x1F8;

}  // namespace velquora::event_overlay

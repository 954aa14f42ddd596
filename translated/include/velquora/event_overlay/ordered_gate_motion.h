// Motion cues behind ordered gates. The row's conditions are tested in order
// (a clock gate, the state of track 0's first machine as a signed number, a
// chain actor's first object, chain actor k's height at or below 0.0 with a
// NaN failing); the first that fails gives N with no action. When all hold
// (or the row has none) the actions run in order and N + 1 is returned. A
// 32-byte frame, ra at +0x1C, a motion's value at +0x10.
//
// Chain actor k is the k-th task below the event's actor root task (the word
// 0x801DAB14), each the first child (task word +8) of the one before; its
// kind record is word +0x2C of its first object (task word +0x24). The chain
// is walked again for every read and write; a missing link, object or record
// skips that access and keeps the state sequence.
#pragma once

#include <cstdint>

#include "velquora/event_overlay/families.h"
#include "zephr/context.h"

namespace velquora::event_overlay {

struct CueGate {
    enum class Kind : uint8_t { none, clock, track_state, object, height };
    Kind kind = Kind::none;
    uint32_t value = 0;  // clock: microseconds; track_state: the threshold (signed); object, height: k
};

// A cue's action: a motion or timed motion (its value a constant or a module
// float read at the call), a module word cleared, chain actor k's heading
// (its yaw as degrees) or its height word copied into a module word.
struct CueAction {
    enum class Kind : uint8_t { none, motion, timed_motion, clear_word, heading, copy_height };
    Kind kind = Kind::none;
    uint32_t slot = 0, motion = 0, p1 = 0, p2 = 0;
    FloatSource value;
    uint32_t k = 0;     // heading, copy_height: the chain actor
    uint32_t word = 0;  // clear_word, heading, copy_height: the module word (link address)
};

struct OrderedGateMotionRow {
    uint32_t address;
    uint16_t section;
    CueGate gates[2];
    uint32_t gate_count;
    CueAction actions[3];
    uint32_t action_count;
    int32_t n;
};

void ordered_gate_motion(uint8_t* rdram, zephr_context* ctx, const OrderedGateMotionRow& row);

// The chain's k-th task (k >= 1) and its kind record, as the cast's
// handlers name them: the chain walk of families.h.
inline uint32_t chain_actor_task(const uint8_t* rdram, uint32_t k) { return cast_task(rdram, k); }
inline uint32_t chain_actor_record(const uint8_t* rdram, uint32_t k) { return placement_record(rdram, k); }
// x, y, z and then the u16 yaw of chain actor k, the chain walked again for each store.
void place_chain_actor(uint8_t* rdram, uint32_t k, float x, float y, float z, uint16_t yaw);

// The gates in order: true when every one holds.
bool cue_gates_hold(uint8_t* rdram, zephr_context* ctx, const CueGate* gates, uint32_t count);
// One action, in the caller's frame.
void run_cue_action(uint8_t* rdram, zephr_context* ctx, uint16_t section, const CueAction& action);

}  // namespace velquora::event_overlay

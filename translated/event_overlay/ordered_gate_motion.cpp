/*
 * Runs a list of cue actions once a list of gates is open, and holds the gate, action and placing
 * helpers that other cue handlers share. ordered_gate_motion returns row.n while a gate is closed,
 * so the gates are tested again from the first on the next call. When they all hold, the actions
 * run in table order and row.n + 1 is returned. Actors are looked up anew at each use, and a
 * missing one closes its gate or skips its store.
 */
#include "velquora/event_overlay/ordered_gate_motion.h"

#include "velquora/event_overlay/families.h"
#include "velquora/guest.h"
#include "zephr/func.h"

using namespace velquora::guest;

namespace velquora::event_overlay {

namespace {

bool gate_holds(uint8_t* rdram, zephr_context* ctx, const CueGate& gate) {
    switch (gate.kind) {
    case CueGate::Kind::none:
        return true;
    case CueGate::Kind::clock:
        return event_clock_reached_us(rdram, ctx, gate.value);
    case CueGate::Kind::track_state: {
        const uint32_t track = static_cast<uint32_t>(
            call_guest(rdram, ctx, LOOKUP_FUNC(service_address(Service::get_event_track)), 0u));
        // Tests track 0 with a signed compare: a state equal to the value opens the gate, and a
        // negative state stays below a threshold of 0.
        return load_s32(rdram, track + 0xC) >= static_cast<int32_t>(gate.value);
    }
    case CueGate::Kind::object: {
        const uint32_t task = chain_actor_task(rdram, gate.value);
        // The task must exist and its word at +0x24 must be nonzero; the missing test comes first,
        // so that word is not read through a bad address.
        return !missing(task) && load_u32(rdram, task + 0x24) != 0;
    }
    case CueGate::Kind::height: {
        // A missing actor has no height to test: the cue keeps waiting.
        const uint32_t record = chain_actor_record(rdram, gate.value);
        // Opens at exactly 0 as well as below it.
        return !missing(record) && load_f32(rdram, record + 8) <= 0.0f;
    }
    }
    return false;
}

}  // namespace

// Looks the record up before each store, so an actor that is missing gets no write and the caller
// is not told.
void place_chain_actor(uint8_t* rdram, uint32_t k, float x, float y, float z, uint16_t yaw) {
    const float position[3] = {x, y, z};
    for (uint32_t i = 0; i < 3; ++i) {
        const uint32_t record = chain_actor_record(rdram, k);
        if (!missing(record)) store_f32(rdram, record + 4 + 4 * i, position[i]);
    }
    const uint32_t record = chain_actor_record(rdram, k);
    if (!missing(record)) store_u16(rdram, record + 0x12, yaw);
}

// Stops at the first closed gate, so guest calls belonging to later gates are not made. An empty
// list holds.
bool cue_gates_hold(uint8_t* rdram, zephr_context* ctx, const CueGate* gates, uint32_t count) {
    for (uint32_t i = 0; i < count; ++i)
        if (!gate_holds(rdram, ctx, gates[i])) return false;
    return true;
}

void run_cue_action(uint8_t* rdram, zephr_context* ctx, uint16_t section, const CueAction& action) {
    switch (action.kind) {
    case CueAction::Kind::none:
        return;
    case CueAction::Kind::motion:
    case CueAction::Kind::timed_motion: {
        ActorCall call;
        // Only the kind differs between the two cases; the remaining fields are filled the same
        // way.
        call.kind = action.kind == CueAction::Kind::motion ? ActorCall::Kind::motion : ActorCall::Kind::timed_motion;
        call.slot = action.slot, call.motion = action.motion, call.p1 = action.p1, call.p2 = action.p2;
        call.speed = float_of(rdram, section, action.value);
        return run_actor_call(rdram, ctx, call);
    }
    case CueAction::Kind::clear_word:
        return store_u32(rdram, module_address(section, action.word), 0);
    case CueAction::Kind::heading: {
        const uint32_t record = chain_actor_record(rdram, action.k);
        if (missing(record)) return;
        // Degrees: the signed yaw times 90, then times 1/2048, each step in single precision.
        const float yaw = static_cast<float>(static_cast<int16_t>(load_u16(rdram, record + 0x12)));
        // 2048 units make 90 degrees: a yaw of 1024 gives 92160, then 45.0, and 0xF800, read as
        // -2048, gives -90.0.
        return store_f32(rdram, module_address(section, action.word), yaw * 90.0f * 0.00048828125f);
    }
    case CueAction::Kind::copy_height: {
        const uint32_t record = chain_actor_record(rdram, action.k);
        if (missing(record)) return;
        // Copies the float's bits as a word, so no rounding or conversion takes place.
        return store_u32(rdram, module_address(section, action.word), load_u32(rdram, record + 8));
    }
    }
}

void ordered_gate_motion(uint8_t* rdram, zephr_context* ctx, const OrderedGateMotionRow& row) {
    HandlerFrame frame(rdram, ctx, motion_frame_size, motion_frame_ra);
    if (!cue_gates_hold(rdram, ctx, row.gates, row.gate_count)) return return_s32(ctx, row.n);
    for (uint32_t i = 0; i < row.action_count; ++i) run_cue_action(rdram, ctx, row.section, row.actions[i]);
    return_s32(ctx, row.n + 1);
}

}  // namespace velquora::event_overlay

// Section 63's actor controls: targets and options of the event actors at
// cue times, waits on their readiness before the next motion, sounds tied to
// an actor's current motion, the stage sequences, actor 3's jump-table
// sequence, actor 7's turn, the drifts by actor 4's model point and the
// turns of actors 5 and 6 with their run limit.
//
// The actors' routines are those of the event runtime, called at their
// addresses. The runtime names the routine that hides actor 6's parts
// event_actor06_set_part_visibility (0x801D0A74), the one that gives actor
// 4's model point event_actor04_position (0x801CFD90), actor 6's second
// option word its flicker word (0x801D0AEC sets it, 0x801D0AF8 reads it) and
// actor 9's first option word its flicker word (0x801D1AF8, 0x801D1B04): the
// same words and effects under other names.
#include <cmath>

#include "velquora/event_overlay/families.h"
#include "velquora/event_overlay/ordered_gate_motion.h"
#include "velquora/guest.h"
#include "velquora/section_060.h"
#include "velquora/section_285.h"
#include "zephr/convert.h"
#include "zephr/func.h"
#include "zephr/traps.h"

using namespace velquora::guest;
namespace eo = velquora::event_overlay;
namespace s60 = velquora::section_60;
namespace s285 = velquora::section_285;

namespace {

// Runs the scripted steps of the section's actors: a handler works inside a guest frame, checks
// what it waits for (the event clock, an actor's readiness or object, an option word), then places
// actors, posts motions, sets targets or plays sounds. Its result is a state number that stays the
// same while it waits and changes once its step is done. Sequences that span several runs keep
// their place in module words, and a call runs at most one stage of such a sequence. Several
// handlers set a stage or counter word to 0 for the handler that uses it next, so the order in
// which they run matters.
constexpr uint16_t section = 63;

// The event actors' routines (the event runtime's, section 60).
enum Routine : uint32_t {
    actor02_set_target = s60::event_actor02_set_target_address,
    actor02_is_ready = s60::event_actor02_is_ready_address,
    // In the stage sequences below a busy routine is asked after a timed motion, where zero lets
    // the sequence go on; an is_ready routine is asked after a plain motion, where nonzero does.
    // Swapping the two turns the test round.
    actor03_busy = s60::event_actor03_busy_address,
    actor03_is_ready = s60::event_actor03_is_ready_address,
    actor03_set_target = s60::event_actor03_set_target_address,
    actor04_set_option2 = s60::event_actor04_set_option2_address,
    actor04_busy = s60::event_actor04_busy_address,
    actor04_is_ready = s60::event_actor04_is_ready_address,
    actor04_model_point = s60::event_actor04_position_address,
    actor05_busy = s60::event_actor05_busy_address,
    actor05_is_ready = s60::event_actor05_is_ready_address,
    actor05_set_target = s60::event_actor05_set_target_address,
    actor06_is_ready = s60::event_actor06_is_ready_address,
    actor06_hide_parts = s60::event_actor06_set_part_visibility_address,
    actor06_set_option2 = s60::event_actor06_set_flicker_address,
    actor06_get_option2 = s60::event_actor06_flicker_active_address,
    actor06_set_target = s60::event_actor06_set_target_address,
    actor07_motion_is = s60::event_actor07_motion_is_address,
    actor07_set_target = s60::event_actor07_set_target_address,
    actor08_motion_is = s60::event_actor08_motion_is_address,
    actor09_motion_is = s60::event_actor09_motion_is_address,
    actor09_set_option1 = s60::event_actor09_set_flicker_address,
    actor09_get_option1 = s60::event_actor09_flicker_active_address,
};

// The overlay's words (link addresses).
constexpr uint32_t stage_53c0 = 0x801FB224;   // D+0x19644
// Set to 0 by func_801EDC20 and then stepped by func_801EDCB8, which depends on that reset to
// begin with its clock wait.
constexpr uint32_t stage_dcb8 = 0x801FB5A4;   // D+0x199C4
constexpr uint32_t stage_e710 = 0x801FB5FC;   // D+0x19A1C
// Counts the runs of func_801EFBA4, not time; func_801EFB44 clears it together with the stage word
// below.
constexpr uint32_t runs_fba4 = 0x801FB6E4;    // D+0x19B04
constexpr uint32_t stage_fba4 = 0x801FB6E8;   // D+0x19B08
// func_801F8078 leaves it at 0 when it finishes, so that func_801F8144 starts at its own stage 0.
constexpr uint32_t stage_8078 = 0x801FB9C8;   // D+0x19DE8, shared with 0x801F8144
constexpr uint32_t stage_8e30 = 0x801FBA50;   // D+0x19E70, shared with 0x801F8EFC
// A float in degrees that func_801ED1E8 adds to on each run before its cue time, so the angle
// carries over between calls.
constexpr uint32_t heading = 0x801FD478;      // D+0x1B898

// Declared as the first local of a handler, so the frame object lives until the handler returns,
// on early returns too, and spans its guest calls.
class Frame {
public:
    Frame(uint8_t* rdram, zephr_context* ctx) : frame_(rdram, ctx, eo::motion_frame_size, eo::motion_frame_ra) {}

private:
    eo::HandlerFrame frame_;
};

// Callers treat the result as a yes or no against zero, except for actor04_model_point, whose
// result is the guest address of three floats.
int32_t ask(uint8_t* rdram, zephr_context* ctx, uint32_t routine) { return call_guest(rdram, ctx, LOOKUP_FUNC(routine)); }
void tell(uint8_t* rdram, zephr_context* ctx, uint32_t routine, uint32_t value) {
    call_guest(rdram, ctx, LOOKUP_FUNC(routine), value);
}
// Stays true after the time has passed, as the handlers rely on: where one tests several times,
// the latest must come first or an earlier window would take its runs.
bool reached(uint8_t* rdram, zephr_context* ctx, uint32_t microseconds) {
    return eo::event_clock_reached_us(rdram, ctx, microseconds);
}
float module_float(const uint8_t* rdram, uint32_t address) { return eo::module_f32(rdram, section, address); }
// The word constants above are link addresses; they have to go through this conversion before a
// load or store.
uint32_t word(uint32_t address) { return eo::module_address(section, address); }
// Slots count from 0 and chain actors from 1: where a handler both places a chain actor and posts
// its motion, the slot is the actor's number less one, as with actor 1 and slot 0.
void post(uint8_t* rdram, zephr_context* ctx, bool timed, uint32_t slot, uint32_t id, uint32_t p1, uint32_t p2, float value) {
    eo::CueAction motion;
    motion.kind = timed ? eo::CueAction::Kind::timed_motion : eo::CueAction::Kind::motion;
    motion.slot = slot, motion.motion = id, motion.p1 = p1, motion.p2 = p2;
    motion.value.constant = value;
    eo::run_cue_action(rdram, ctx, section, motion);
}
void motion(uint8_t* rdram, zephr_context* ctx, uint32_t slot, uint32_t id, uint32_t p1, uint32_t p2, float value) {
    post(rdram, ctx, false, slot, id, p1, p2, value);
}
void timed(uint8_t* rdram, zephr_context* ctx, uint32_t slot, uint32_t id, uint32_t p1, uint32_t p2, float value) {
    post(rdram, ctx, true, slot, id, p1, p2, value);
}
void sound(uint8_t* rdram, zephr_context* ctx, uint32_t id) {
    call_guest(rdram, ctx, LOOKUP_FUNC(s285::play_event_sound_address), id);
}
void send(uint8_t* rdram, zephr_context* ctx, uint32_t id) { call_guest(rdram, ctx, s285::send_sound_id, id); }
void place(uint8_t* rdram, uint32_t k, float x, float y, float z, uint16_t yaw) { eo::place_chain_actor(rdram, k, x, y, z, yaw); }
// The missing test has to come before the load, since without a task there is no address to add
// 0x24 to.
bool has_object(const uint8_t* rdram, uint32_t k) {
    const uint32_t task = eo::chain_actor_task(rdram, k);
    return !missing(task) && load_u32(rdram, task + 0x24) != 0;
}
// The actor's current motion is (id, p) or, asked only when that fails, (id, q).
bool motion_is(uint8_t* rdram, zephr_context* ctx, uint32_t routine, uint32_t id, uint32_t p, uint32_t q) {
    return call_guest(rdram, ctx, LOOKUP_FUNC(routine), id, p) != 0 || call_guest(rdram, ctx, LOOKUP_FUNC(routine), id, q) != 0;
}
bool a9(uint8_t* rdram, zephr_context* ctx, uint32_t id, uint32_t p, uint32_t q) {
    return motion_is(rdram, ctx, actor09_motion_is, id, p, q);
}
bool a7(uint8_t* rdram, zephr_context* ctx, uint32_t id, uint32_t p, uint32_t q) {
    return motion_is(rdram, ctx, actor07_motion_is, id, p, q);
}

// Chain actor 1 drifts by actor 4's model point: x by p.x when |p.x| is under
// the limit, y by p.y, z by p.z when the z test holds; each field read back.
void drift(uint8_t* rdram, zephr_context* ctx, double x_limit, bool z_positive_only, double z_limit) {
    // All three steps are read before the first store, so the writes below cannot change a step
    // that is still to be added.
    const uint32_t point = static_cast<uint32_t>(ask(rdram, ctx, actor04_model_point));
    const float px = load_f32(rdram, point), py = load_f32(rdram, point + 4), pz = load_f32(rdram, point + 8);
    // The record is looked up again for each field, and a missing one skips only that store.
    auto add = [&](uint32_t field, float step) {
        const uint32_t r = eo::chain_actor_record(rdram, 1);
        if (!missing(r)) store_f32(rdram, r + field, load_f32(rdram, r + field) + step);
    };
    // The limit itself is excluded: with 3.0, a step of 2.5 or -2.5 moves x, while 3.0 leaves it
    // alone. A large step is dropped whole, not cut down to the limit.
    if (std::fabs(static_cast<double>(px)) < x_limit) add(4, px);
    add(8, py);
    // With z_positive_only the limit is not read and the sign decides. A step of -1.0 is then
    // dropped, while the other mode with a limit of 3.0 adds it.
    const bool z_holds = z_positive_only ? static_cast<double>(pz) > 0.0 : std::fabs(static_cast<double>(pz)) < z_limit;
    if (z_holds) add(0xC, pz);
}

}  // namespace

// ---- clock-gated switches ----------------------------------------------------------

ZEPHR_FUNC void func_801E536C_6D436C(uint8_t* rdram, zephr_context* ctx) {
    Frame frame(rdram, ctx);
    if (!reached(rdram, ctx, 74'300'000)) return return_s32(ctx, 2);
    tell(rdram, ctx, actor03_set_target, 1);
    // func_801E53C0 must find 0 here to post its first motion; the 3 returned next is also what
    // that handler gives while its sequence runs.
    store_u32(rdram, word(stage_53c0), 0);
    return_s32(ctx, 3);
}

ZEPHR_FUNC void func_801ED0BC_6DC0BC(uint8_t* rdram, zephr_context* ctx) {
    Frame frame(rdram, ctx);
    if (!reached(rdram, ctx, 49'400'000)) return return_s32(ctx, 9);
    tell(rdram, ctx, actor07_set_target, 1);
    return_s32(ctx, 10);
}

ZEPHR_FUNC void func_801EDC20_6DCC20(uint8_t* rdram, zephr_context* ctx) {
    Frame frame(rdram, ctx);
    if (!reached(rdram, ctx, 72'000'000)) return return_s32(ctx, 3);
    // Only the halfword at 0x12 is written, so the actor turns without losing its position. By the
    // scale in func_801ED1E8, 2048 is 90 degrees.
    if (const uint32_t r = eo::chain_actor_record(rdram, 3); !missing(r)) store_u16(rdram, r + 0x12, 2048);
    tell(rdram, ctx, actor04_set_option2, 1);
    motion(rdram, ctx, 2, 0x01B80009, 0, 0, 6.0f);
    store_u32(rdram, word(stage_dcb8), 0);
    return_s32(ctx, 4);
}

ZEPHR_FUNC void func_801EDD84_6DCD84(uint8_t* rdram, zephr_context* ctx) {
    Frame frame(rdram, ctx);
    if (!reached(rdram, ctx, 85'416'666)) return return_s32(ctx, 5);
    place(rdram, 3, -197.0f, 0.0f, module_float(rdram, 0x801FC8CC), 2048);
    tell(rdram, ctx, actor04_set_option2, 0);
    return_s32(ctx, 6);
}

ZEPHR_FUNC void func_801EFA0C_6DEA0C(uint8_t* rdram, zephr_context* ctx) {
    Frame frame(rdram, ctx);
    if (!reached(rdram, ctx, 33'900'000)) return return_s32(ctx, 3);
    sound(rdram, ctx, 1576);
    tell(rdram, ctx, actor05_set_target, 1);
    return_s32(ctx, 4);
}

// Takes back the target that func_801EFA0C sets from 33.9 s. That handler returns 4 when done,
// which is the value given here while waiting, so the target is on for about two seconds when they
// run in turn.
ZEPHR_FUNC void func_801EFA60_6DEA60(uint8_t* rdram, zephr_context* ctx) {
    Frame frame(rdram, ctx);
    if (!reached(rdram, ctx, 35'900'000)) return return_s32(ctx, 4);
    tell(rdram, ctx, actor05_set_target, 0);
    return_s32(ctx, 5);
}

ZEPHR_FUNC void func_801EFB44_6DEB44(uint8_t* rdram, zephr_context* ctx) {
    Frame frame(rdram, ctx);
    if (!reached(rdram, ctx, 91'616'666)) return return_s32(ctx, 9);
    // Both words must start from 0: an old count would bring the run limit of func_801EFBA4
    // forward, and an old stage of 3 would skip all of its turns.
    store_u32(rdram, word(runs_fba4), 0);
    store_u32(rdram, word(stage_fba4), 0);
    // The starting state, 5 on and 6 off, is the reverse of the first turn in func_801EFBA4, which
    // swaps them at 92.616666 s.
    tell(rdram, ctx, actor05_set_target, 1);
    tell(rdram, ctx, actor06_set_target, 0);
    return_s32(ctx, 10);
}

// Two times: the placement and motion at 92.416666 s (17); before, actor 9's
// first option set from 90.416666 s on (16).
ZEPHR_FUNC void func_801ECBA0_6DBBA0(uint8_t* rdram, zephr_context* ctx) {
    Frame frame(rdram, ctx);
    // Tested first because a clock past this time also passes the 90.416666 s test below.
    if (reached(rdram, ctx, 92'416'666)) {
        place(rdram, 1, module_float(rdram, 0x801FC888), 0.0f, module_float(rdram, 0x801FC88C), 6765);
        motion(rdram, ctx, 0, 0x02A80011, 0, 4096, 1.0f);
        return return_s32(ctx, 17);
    }
    // Sent again on every run in the two seconds before the placement, not just once.
    if (reached(rdram, ctx, 90'416'666)) tell(rdram, ctx, actor09_set_option1, 1);
    return_s32(ctx, 16);
}

// ---- readiness and option tests ---------------------------------------------------------

ZEPHR_FUNC void func_801E50A0_6D40A0(uint8_t* rdram, zephr_context* ctx) {
    Frame frame(rdram, ctx);
    if (ask(rdram, ctx, actor02_is_ready) == 0) return return_s32(ctx, 2);
    motion(rdram, ctx, 1, 0x01B80016, 0, 16, 1.0f);
    return_s32(ctx, 3);
}

// The counterpart of func_801E50A0: each returns the other's waiting value after posting the same
// motion, there with a last parameter of 16 and here with 0. Run by those values, they alternate,
// 2 to 3 and back to 2, each time the actor is ready; neither looks at the clock.
ZEPHR_FUNC void func_801E50F8_6D40F8(uint8_t* rdram, zephr_context* ctx) {
    Frame frame(rdram, ctx);
    if (ask(rdram, ctx, actor02_is_ready) == 0) return return_s32(ctx, 3);
    motion(rdram, ctx, 1, 0x01B80016, 0, 0, 1.0f);
    return_s32(ctx, 2);
}

ZEPHR_FUNC void func_801F9750_6E8750(uint8_t* rdram, zephr_context* ctx) {
    Frame frame(rdram, ctx);
    if (ask(rdram, ctx, actor06_is_ready) == 0) return return_s32(ctx, 4);
    tell(rdram, ctx, actor06_hide_parts, 1);
    // func_801F9798 polls this word and gives 5 while it is nonzero, the same value returned here,
    // then 6 once it reads zero.
    tell(rdram, ctx, actor06_set_option2, 1);
    return_s32(ctx, 5);
}

// Waits on the option that func_801ECBA0 sets from 90.416666 s. It only reads the word, and a zero
// ends the wait with 18.
ZEPHR_FUNC void func_801ECC94_6DBC94(uint8_t* rdram, zephr_context* ctx) {
    Frame frame(rdram, ctx);
    return_s32(ctx, ask(rdram, ctx, actor09_get_option1) != 0 ? 17 : 18);
}

ZEPHR_FUNC void func_801F9798_6E8798(uint8_t* rdram, zephr_context* ctx) {
    Frame frame(rdram, ctx);
    return_s32(ctx, ask(rdram, ctx, actor06_get_option2) != 0 ? 5 : 6);
}

// ---- motion-tied sounds ------------------------------------------------------------------

ZEPHR_FUNC void func_801E4C0C_6D3C0C(uint8_t* rdram, zephr_context* ctx) {
    Frame frame(rdram, ctx);
    // Both times must have passed, so 50.8 s decides; between 48.8 s and 50.8 s the run goes on to
    // the sound test.
    if (reached(rdram, ctx, 48'800'000) && reached(rdram, ctx, 50'800'000)) {
        place(rdram, 1, 71.5f, 0.0f, 75.5f, 4352);
        motion(rdram, ctx, 0, 0x01B80000, 0, 4096, 1.0f);
        return return_s32(ctx, 6);
    }
    if (motion_is(rdram, ctx, actor08_motion_is, 0x01B8000F, 20, 56)) sound(rdram, ctx, 1679);
    return_s32(ctx, 5);
}

ZEPHR_FUNC void func_801F008C_6DF08C(uint8_t* rdram, zephr_context* ctx) {
    Frame frame(rdram, ctx);
    // The clock is tested before the motion, so the run that reaches the cue plays only the cue
    // sound, even if actor 9's motion matches at that moment.
    if (reached(rdram, ctx, 46'400'000)) {
        sound(rdram, ctx, 1690);
        return return_s32(ctx, 8);
    }
    if (a9(rdram, ctx, 0x01680003, 20, 40)) sound(rdram, ctx, 1699);
    return_s32(ctx, 7);
}

ZEPHR_FUNC void func_801F0154_6DF154(uint8_t* rdram, zephr_context* ctx) {
    Frame frame(rdram, ctx);
    if (reached(rdram, ctx, 49'400'000)) {
        for (uint32_t id : {1577u, 1578u, 1579u}) send(rdram, ctx, id);
        return return_s32(ctx, 10);
    }
    if (a9(rdram, ctx, 0x01680003, 20, 40)) sound(rdram, ctx, 1698);
    return_s32(ctx, 9);
}

ZEPHR_FUNC void func_801F01E0_6DF1E0(uint8_t* rdram, zephr_context* ctx) {
    Frame frame(rdram, ctx);
    if (reached(rdram, ctx, 60'000'000)) return return_s32(ctx, 11);
    if (a9(rdram, ctx, 0x01680003, 20, 40)) sound(rdram, ctx, 1698);
    // Independent of the test above: when both actors match in one run, both sounds are played,
    // actor 9's first.
    if (a7(rdram, ctx, 0x01B8000E, 14, 30)) sound(rdram, ctx, 1696);
    return_s32(ctx, 10);
}

ZEPHR_FUNC void func_801F0288_6DF288(uint8_t* rdram, zephr_context* ctx) {
    Frame frame(rdram, ctx);
    if (reached(rdram, ctx, 64'000'000)) {
        for (uint32_t id : {1580u, 1581u}) send(rdram, ctx, id);
        return return_s32(ctx, 12);
    }
    if (a9(rdram, ctx, 0x01680003, 20, 40)) sound(rdram, ctx, 1699);
    if (a7(rdram, ctx, 0x01B8000E, 14, 30)) sound(rdram, ctx, 1697);
    return_s32(ctx, 11);
}

// Actor 9's sounds by time window; 7 from 44.4 s, else 6. Between 27.9 s and
// 29.9 s both of the last two windows sound.
ZEPHR_FUNC void func_801EFECC_6DEECC(uint8_t* rdram, zephr_context* ctx) {
    Frame frame(rdram, ctx);
    // The windows are tested from the latest back, so the first time that has passed picks the
    // window. At 40 s the tests for 44.4 s and 42.9 s fail and 37.9 s holds, which leaves sound
    // 1698.
    if (reached(rdram, ctx, 44'400'000)) return return_s32(ctx, 7);
    if (reached(rdram, ctx, 42'900'000)) {
        if (a9(rdram, ctx, 0x01680003, 20, 40)) sound(rdram, ctx, 1700);
        return return_s32(ctx, 6);
    }
    if (reached(rdram, ctx, 37'900'000)) {
        if (a9(rdram, ctx, 0x0168001C, 1, 24)) sound(rdram, ctx, 1698);
        return return_s32(ctx, 6);
    }
    if (reached(rdram, ctx, 29'900'000)) {
        if (a9(rdram, ctx, 0x0168001C, 1, 24)) sound(rdram, ctx, 1699);
        return return_s32(ctx, 6);
    }
    // Unlike the windows above this one does not return. With a matching motion, a run at 28 s
    // plays 1698 and then 1699, one at 25 s only 1699, and one before 23.7 s nothing.
    if (reached(rdram, ctx, 27'900'000) && a9(rdram, ctx, 0x0168001C, 1, 24)) sound(rdram, ctx, 1698);
    if (reached(rdram, ctx, 23'700'000) && a9(rdram, ctx, 0x0168001C, 1, 24)) sound(rdram, ctx, 1699);
    return_s32(ctx, 6);
}

// ---- stage sequences ---------------------------------------------------------------------

ZEPHR_FUNC void func_801EDCB8_6DCCB8(uint8_t* rdram, zephr_context* ctx) {
    Frame frame(rdram, ctx);
    const uint32_t stage = word(stage_dcb8);
    switch (load_u32(rdram, stage)) {
    case 0:
        if (reached(rdram, ctx, 83'866'666)) {
            motion(rdram, ctx, 2, 0x01B8000A, 0, 0, 1.0f);
            sound(rdram, ctx, 470);
            store_u32(rdram, stage, 1);
        }
        break;
    case 1:
        // First asked on a run after the one that posted the motion, since storing stage 1 ends
        // that run's work. The 5 returned below is what func_801EDD84 gives while it waits.
        if (ask(rdram, ctx, actor04_is_ready) != 0) {
            motion(rdram, ctx, 2, 0x01B8001E, 0, 0, 4.0f);
            return return_s32(ctx, 5);
        }
        break;
    default:
        break;
    }
    return_s32(ctx, 4);
}

// Same shape and start time as func_801EDCB8, but for chain actor 4. A routine's actor number does
// not fix the slot: actor 5 is asked here for slot 3, and in func_801F8EFC for slot 1.
ZEPHR_FUNC void func_801EE710_6DD710(uint8_t* rdram, zephr_context* ctx) {
    Frame frame(rdram, ctx);
    const uint32_t stage = word(stage_e710);
    switch (load_u32(rdram, stage)) {
    case 0:
        if (reached(rdram, ctx, 83'866'666)) {
            place(rdram, 4, -197.0f, 0.0f, module_float(rdram, 0x801FC8EC), 4096);
            motion(rdram, ctx, 3, 0x01B8001F, 9, 0, 1.0f);
            store_u32(rdram, stage, 1);
        }
        break;
    case 1:
        if (ask(rdram, ctx, actor05_is_ready) != 0) {
            motion(rdram, ctx, 3, 0x01B8001D, 0, 0, 4.0f);
            return return_s32(ctx, 7);
        }
        break;
    default:
        break;
    }
    return_s32(ctx, 6);
}

namespace {

// A timed motion at the time, then the plain one once the actor is free again;
// the shared stage word goes back to 0 for the next handler.
void timed_then_free(uint8_t* rdram, zephr_context* ctx, uint32_t stage_word, uint32_t busy, uint32_t slot, uint32_t id,
                     int32_t n) {
    Frame frame(rdram, ctx);
    const uint32_t stage = word(stage_word);
    switch (load_u32(rdram, stage)) {
    case 0:
        if (reached(rdram, ctx, 32'599'999)) {
            timed(rdram, ctx, slot, id, 0, 0, 6.0f);
            store_u32(rdram, stage, 1);
        }
        break;
    case 1:
        // Asked only after the timed motion has been posted; until it gives zero the stage stays 1
        // and nothing is posted again.
        if (ask(rdram, ctx, busy) == 0) {
            motion(rdram, ctx, slot, id, 0, 0, 2.5f);
            store_u32(rdram, stage, 0);
            // 12 becomes 13 and 5 becomes 6, the values that func_801F8144 and func_801F8EFC give
            // while they wait.
            return return_s32(ctx, n + 1);
        }
        break;
    default:
        break;
    }
    return_s32(ctx, n);
}

}  // namespace

// Opens no frame of its own, because the helper already does; adding one here would nest two
// frames for a single call.
ZEPHR_FUNC void func_801F8078_6E7078(uint8_t* rdram, zephr_context* ctx) {
    timed_then_free(rdram, ctx, stage_8078, actor04_busy, 0, 0x01B80019, 12);
}

ZEPHR_FUNC void func_801F8E30_6E7E30(uint8_t* rdram, zephr_context* ctx) {
    timed_then_free(rdram, ctx, stage_8e30, actor05_busy, 1, 0x01B8001A, 5);
}

ZEPHR_FUNC void func_801F8144_6E7144(uint8_t* rdram, zephr_context* ctx) {
    Frame frame(rdram, ctx);
    const uint32_t stage = word(stage_8078);
    switch (load_u32(rdram, stage)) {
    case 0:
        if (reached(rdram, ctx, 36'099'999)) {
            place(rdram, 1, module_float(rdram, 0x801FD3C0), 0.0f, module_float(rdram, 0x801FD3C4), 3185);
            motion(rdram, ctx, 0, 0x0190002F, 0, 0, 3.0f);
            store_u32(rdram, stage, 1);
        }
        break;
    case 1:
        // Each stage posts one motion and the next waits for readiness: 0x0190002F, then
        // 0x01900026 at 3.0, then the same motion at 1.0 with a last parameter of 1, which ends
        // the sequence.
        if (ask(rdram, ctx, actor04_is_ready) != 0) {
            motion(rdram, ctx, 0, 0x01900026, 0, 0, 3.0f);
            store_u32(rdram, stage, 2);
        }
        break;
    case 2:
        if (ask(rdram, ctx, actor04_is_ready) != 0) {
            motion(rdram, ctx, 0, 0x01900026, 0, 1, 1.0f);
            return return_s32(ctx, 14);
        }
        break;
    default:
        break;
    }
    return_s32(ctx, 13);
}

ZEPHR_FUNC void func_801F8EFC_6E7EFC(uint8_t* rdram, zephr_context* ctx) {
    Frame frame(rdram, ctx);
    const uint32_t stage = word(stage_8e30);
    switch (load_u32(rdram, stage)) {
    case 0:
        if (reached(rdram, ctx, 36'099'999)) {
            place(rdram, 2, module_float(rdram, 0x801FD3F8), 0.0f, module_float(rdram, 0x801FD3FC), 7054);
            motion(rdram, ctx, 1, 0x01900028, 0, 0, 3.0f);
            store_u32(rdram, stage, 1);
        }
        break;
    case 1:
    // Shares the code of stage 1, so 0x01900026 is posted at 3.0 twice, once per ready answer, as
    // the stage goes 1, 2, 3. func_801F8144 posts it that way only once.
    case 2:
        if (ask(rdram, ctx, actor05_is_ready) != 0) {
            motion(rdram, ctx, 1, 0x01900026, 0, 0, 3.0f);
            // The stage is read again after the guest calls, so the step is added to what the word
            // holds now.
            store_u32(rdram, stage, load_u32(rdram, stage) + 1);
        }
        break;
    case 3:
        if (ask(rdram, ctx, actor05_is_ready) != 0) {
            motion(rdram, ctx, 1, 0x01900026, 0, 1, 1.0f);
            return return_s32(ctx, 7);
        }
        break;
    default:
        break;
    }
    return_s32(ctx, 6);
}

// ---- single sequences ----------------------------------------------------------------

// Actor 2 waits at its spot once chain actor 1 has its object; at 20.55 s its
// target and motion, 2; 1 until then.
ZEPHR_FUNC void func_801E4FB0_6D3FB0(uint8_t* rdram, zephr_context* ctx) {
    Frame frame(rdram, ctx);
    if (!has_object(rdram, 1)) return return_s32(ctx, 1);
    // Comes before the clock test, so the actor is put back on its spot on every run, including
    // the one that posts the motion.
    place(rdram, 2, 0.0f, 0.0f, module_float(rdram, 0x801FBFDC), 0);
    if (!reached(rdram, ctx, 20'550'000)) return return_s32(ctx, 1);
    tell(rdram, ctx, actor02_set_target, 1);
    motion(rdram, ctx, 1, 0x01B80016, 0, 0, 1.0f);
    return_s32(ctx, 2);
}

// Actor 3 from one of two spots: its target cleared, then the late spot (2) or the early one (1).
ZEPHR_FUNC void func_801E51A4_6D41A4(uint8_t* rdram, zephr_context* ctx) {
    Frame frame(rdram, ctx);
    if (!has_object(rdram, 3)) return return_s32(ctx, 1);
    tell(rdram, ctx, actor03_set_target, 0);
    if (reached(rdram, ctx, 43'300'000)) {
        place(rdram, 3, 45.0f, 0.0f, 4.0f, 2048);
        motion(rdram, ctx, 2, 0x01B80003, 0, 4097, 1.0f);
        return return_s32(ctx, 2);
    }
    // This branch gives the same 1 as the wait for the object. While the handler keeps being run
    // before 43.3 s, the early spot and motion are set anew each time.
    place(rdram, 3, module_float(rdram, 0x801FBFE0), 0.0f, 77.0f, 0);
    motion(rdram, ctx, 2, 0x01B80013, 0, 4097, 1.0f);
    return_s32(ctx, 1);
}

// Actor 3's sequence on the stage word through its seven-case table; 3 unless
// its last stage finds the actor ready (4); a stage of 7 or more gives 3.
ZEPHR_FUNC void func_801E53C0_6D43C0(uint8_t* rdram, zephr_context* ctx) {
    Frame frame(rdram, ctx);
    const uint32_t stage = word(stage_53c0);
    const uint32_t s = load_u32(rdram, stage);
    // The stage is unsigned, so one comparison covers every value outside 0 to 6; such a stage is
    // left as it is and nothing is posted.
    if (s >= 7) return return_s32(ctx, 3);
    auto ready = [&] { return ask(rdram, ctx, actor03_is_ready) != 0; };
    switch (s) {
    case 0:
        motion(rdram, ctx, 2, 0x01B80003, 0, 4096, 5.0f);
        store_u32(rdram, stage, 1);
        break;
    case 1:
    // Stages 1 to 3 post the same motion, each on its own ready answer: 1 stores 2, 2 stores 3 and
    // 3 stores 4, three posts in all before the clock wait.
    case 2:
    case 3:
        if (ready()) {
            motion(rdram, ctx, 2, 0x01B80004, 0, 4096, 5.0f);
            store_u32(rdram, stage, s + 1);
        }
        break;
    // Only the clock is asked here, so the timed motion can start without the actor reporting
    // ready.
    case 4:
        if (reached(rdram, ctx, 110'970'000)) {
            timed(rdram, ctx, 2, 0x01B80005, 0, 4096, 3.0f);
            tell(rdram, ctx, actor03_set_target, 0);
            store_u32(rdram, stage, 5);
        }
        break;
    case 5:
        if (ask(rdram, ctx, actor03_busy) == 0) {
            motion(rdram, ctx, 2, 0x01B80005, 0, 4096, 7.0f);
            store_u32(rdram, stage, 6);
        }
        break;
    case 6:
        if (ready()) return return_s32(ctx, 4);
        break;
    default:
        // The test above keeps the stage below 7: the table's bound check.
        switch_error("func_801E53C0_6D43C0", word(0x801E53F0), word(0x801FBFE4));
    }
    return_s32(ctx, 3);
}

// Actor 7 turns by the heading step until 56.3 s (12); then its target
// cleared and its motion, 13.
ZEPHR_FUNC void func_801ED1E8_6DC1E8(uint8_t* rdram, zephr_context* ctx) {
    Frame frame(rdram, ctx);
    if (reached(rdram, ctx, 56'300'000)) {
        tell(rdram, ctx, actor07_set_target, 0);
        motion(rdram, ctx, 1, 0x01B8000E, 2, 4352, 2.0f);
        return return_s32(ctx, 13);
    }
    const uint32_t h = word(heading);
    // The step is added per run, not per unit of time, so the speed of the turn depends on how
    // often the handler is called.
    const float degrees = load_f32(rdram, h) + module_float(rdram, 0x801FC898);
    store_f32(rdram, h, degrees);
    // A quarter turn is 2048 units: 45 degrees give 1024 and 360 give 8192.
    const float turn = degrees * 2048.0f / 90.0f;
    // The angle above is already stored, so it keeps advancing even when the record is missing.
    // The value is cut to a whole number and its low 16 bits kept: -45 degrees give -1024, stored
    // as 64512.
    if (const uint32_t r = eo::chain_actor_record(rdram, 2); !missing(r))
        store_u16(rdram, r + 0x12, static_cast<uint16_t>(static_cast<uint32_t>(zephr::trunc_to_s32(turn))));
    return_s32(ctx, 12);
}

ZEPHR_FUNC void func_801F838C_6E738C(uint8_t* rdram, zephr_context* ctx) {
    Frame frame(rdram, ctx);
    if (reached(rdram, ctx, 68'100'000)) {
        place(rdram, 1, module_float(rdram, 0x801FD3C8), 0.0f, 8.0f, 2116);
        motion(rdram, ctx, 0, 0x01B8000D, 0, 0, 1.0f);
        return return_s32(ctx, 19);
    }
    // x and z move only by steps smaller than 3.0 either way. The cue run does not drift, as it
    // returns after setting the position outright.
    drift(rdram, ctx, 3.0, false, 3.0);
    return_s32(ctx, 18);
}

ZEPHR_FUNC void func_801F8554_6E7554(uint8_t* rdram, zephr_context* ctx) {
    Frame frame(rdram, ctx);
    if (reached(rdram, ctx, 70'533'333)) {
        place(rdram, 1, 0.0f, 0.0f, 0.0f, 0);
        motion(rdram, ctx, 0, 0x02A8000E, 0, 4352, 2.0f);
        return return_s32(ctx, 21);
    }
    // Here z can only grow, and x takes steps of up to just under 10.0. The last argument is not
    // used in this mode.
    drift(rdram, ctx, 10.0, true, 0.0);
    return_s32(ctx, 20);
}

// Actors 5 and 6 take turns by stage; every run counts, and from the 206th on 11.
ZEPHR_FUNC void func_801EFBA4_6DEBA4(uint8_t* rdram, zephr_context* ctx) {
    Frame frame(rdram, ctx);
    const uint32_t stage = word(stage_fba4);
    // Rows are in rising time order and indexed by the stage; each one sets one actor's target and
    // clears the other's.
    const struct {
        uint32_t time_us, five, six;
    } turns[3] = {{92'616'666, 0, 1}, {96'116'666, 1, 0}, {97'116'666, 0, 1}};
    const uint32_t s = load_u32(rdram, stage);
    // The bound check must come before the table is read, as the stage rests at 3 after the last
    // turn. Only one turn is taken per run, so at 98 s a stage of 0 needs three runs to catch up.
    if (s < 3 && reached(rdram, ctx, turns[s].time_us)) {
        tell(rdram, ctx, actor05_set_target, turns[s].five);
        tell(rdram, ctx, actor06_set_target, turns[s].six);
        store_u32(rdram, stage, s + 1);
    }
    const uint32_t runs = word(runs_fba4);
    const uint32_t count = load_u32(rdram, runs);
    store_u32(rdram, runs, count + 1);
    // Tests the count from before this run: the 205th run reads 204 and gives 10, the 206th reads
    // 205 and goes on. Runs before the first turn count too, and the limit applies whatever stage
    // was reached.
    if (count < 205) return return_s32(ctx, 10);
    tell(rdram, ctx, actor05_set_target, 0);
    tell(rdram, ctx, actor06_set_target, 0);
    return_s32(ctx, 11);
}

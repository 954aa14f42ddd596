// Section 114's object and actor-1 handlers that fit no family: the object
// set-up, the row of objects (shown, slid and hidden), and the actor-1
// machine's three sequenced states. The machines' other handlers are rows of
// the family tables in handlers/.
#include <algorithm>

#include "velquora/event_overlay/families.h"
#include "velquora/event_overlay/gated_actions.h"
#include "velquora/event_overlay/timer_lerp_gate.h"
#include "velquora/game_globals.h"
#include "velquora/guest.h"
#include "velquora/section_006.h"
#include "velquora/section_011.h"
#include "velquora/section_060.h"

using namespace velquora::guest;
namespace eo = velquora::event_overlay;
namespace g = velquora::globals;
namespace s6 = velquora::section_6;
namespace s11 = velquora::section_11;
namespace s60 = velquora::section_60;

namespace {

constexpr uint16_t section = 114;
constexpr uint32_t row_count = 0x801E96B8;         // +0x7AD8, n
constexpr uint32_t row_spacing = 0x801E96BC;       // +0x7ADC, d
constexpr uint32_t object_descriptor = 0x801E96C0; // +0x7AE0
constexpr uint32_t sequence_step = 0x801E9720;     // +0x7B40
constexpr uint32_t slide_divisor = 0x801EA1F0;     // +0x8610 (f64)
constexpr uint32_t slide_duration = 0x801EA1F8;    // +0x8618 (f32)

// The row's objects are entries 1 to n of the event object array. The set-up
// creates five objects, so a larger n from the module data is taken as 4.
int32_t row_objects(const uint8_t* rdram) {
    return std::clamp(static_cast<int32_t>(eo::module_u32(rdram, section, row_count)), 0, 4);
}

// Every object of the row (entries 1 to n) has a record; a row with an entry
// of 0 keeps its state and writes nothing, rather than write through it.
bool row_present(const uint8_t* rdram, int32_t n) {
    for (int32_t k = 1; k <= n; ++k)
        if (missing(eo::event_object_record(rdram, static_cast<uint32_t>(k)))) return false;
    return true;
}

void place_object(uint8_t* rdram, uint32_t k, float x, float y, float z, uint16_t yaw) {
    const uint32_t record = eo::event_object_record(rdram, k);
    store_f32(rdram, record + 0x04, x);
    store_f32(rdram, record + 0x08, y);
    store_f32(rdram, record + 0x0C, z);
    store_u16(rdram, record + 0x12, yaw);
}

// One step of a sequenced actor state: the actor's test, then a post, then
// either the next sub-state (the handler keeps its own state) or the next state.
struct SequenceStep {
    uint32_t sub_state;
    bool needs_ready;       // the ready test (non-zero) instead of the busy test (0)
    bool timed;             // post_actor_timed_motion instead of post_actor_motion
    uint32_t motion, p2;
    float rate;
    uint32_t next_sub_state;  // the sub-state stored after the post, or finishes
    bool finishes;            // returns the next state instead
};

template <size_t N>
void run_sequence(uint8_t* rdram, zephr_context* ctx, const SequenceStep (&steps)[N], int32_t own) {
    eo::HandlerFrame frame(rdram, ctx, 32, 0x1C);
    const uint32_t word = eo::module_address(section, sequence_step);
    const uint32_t sub = load_u32(rdram, word);
    for (const SequenceStep& step : steps) {
        if (step.sub_state != sub) continue;
        const int32_t test = call_guest(
            rdram, ctx, LOOKUP_FUNC(step.needs_ready ? s60::event_actor01_is_ready_address : s60::event_actor01_busy_address));
        if ((test != 0) != step.needs_ready) return return_s32(ctx, own);
        call_guest(rdram, ctx,
                   LOOKUP_FUNC(step.timed ? s60::post_actor_timed_motion_address : s60::post_actor_motion_address), 0u,
                   step.motion, 0u, step.p2, step.rate);
        if (step.finishes) return return_s32(ctx, own + 1);
        store_u32(rdram, word, step.next_sub_state);
        return return_s32(ctx, own);
    }
    return_s32(ctx, own);
}

}  // namespace

// Object set-up: five objects under the effect parent task, object 0 with
// bank 1097 at the origin, objects 1 to 4 with bank 166 in a hidden line.
// An array entry of 0 leaves that object's record unwritten.
ZEPHR_FUNC void func_801E38F8_78DF98(uint8_t* rdram, zephr_context* ctx) {
    eo::HandlerFrame frame(rdram, ctx, eo::small_frame_size, eo::small_frame_ra);
    const uint32_t task = load_u32(rdram, g::track3_task_word);
    const uint32_t descriptor = eo::module_address(section, object_descriptor);
    for (int i = 0; i < 5; ++i) call_guest(rdram, ctx, LOOKUP_FUNC(s6::create_object_address), task, descriptor);
    call_guest(rdram, ctx, LOOKUP_FUNC(s6::collect_task_objects_address), task);
    for (uint32_t k = 0; k < 5; ++k)
        call_guest(rdram, ctx, LOOKUP_FUNC(s11::set_indexed_object_bank_entry_address), task, k, k == 0 ? 1097u : 166u,
                   0u);
    constexpr float line_x[5] = {0.0f, 374.0f, 187.0f, 0.0f, -187.0f};
    for (uint32_t k = 0; k < 5; ++k) {
        const uint32_t record = eo::event_object_record(rdram, k);
        if (missing(record)) continue;
        if (k == 0) place_object(rdram, k, 0.0f, 0.0f, 0.0f, 0);
        else place_object(rdram, k, line_x[k], 5.0f, -51.0f, 4096);
        store_f32(rdram, record + 0x18, 1.0f);
        store_f32(rdram, record + 0x1C, 1.0f);
        store_f32(rdram, record + 0x20, 1.0f);
        if (k != 0) store_u8(rdram, eo::event_object(rdram, k) + 0x22, 0);
    }
    return_s32(ctx, 2);
}

// State 4 of the object row: at 8.85 s objects 1 to n are shown in a row
// spaced by d along x, the last one turned to 0 (object 0 when n < 1).
ZEPHR_FUNC void func_801E3E88_78E528(uint8_t* rdram, zephr_context* ctx) {
    eo::HandlerFrame frame(rdram, ctx, eo::small_frame_size, eo::small_frame_ra);
    if (!eo::event_clock_reached_us(rdram, ctx, 8850000)) return return_s32(ctx, 4);
    const int32_t n = row_objects(rdram);
    const uint32_t last = n >= 1 ? static_cast<uint32_t>(n) : 0;
    if (!row_present(rdram, n) || missing(eo::event_object_record(rdram, last))) return return_s32(ctx, 4);
    const float d = eo::module_f32(rdram, section, row_spacing);
    for (int32_t k = 1; k <= n; ++k) {
        place_object(rdram, static_cast<uint32_t>(k), d * static_cast<float>(k - 1) + -51.0f, 23.0f, 167.0f, 4096);
        store_u8(rdram, eo::event_object(rdram, static_cast<uint32_t>(k)) + 0x22, 1);
    }
    store_u16(rdram, eo::event_object_record(rdram, last) + 0x12, 0);
    return_s32(ctx, 5);
}

// State 6 of the object row: the row slides 889 units towards -x until the
// timer (3, 1) reaches 7.6000004 s.
ZEPHR_FUNC void func_801E4018_78E6B8(uint8_t* rdram, zephr_context* ctx) {
    eo::HandlerFrame frame(rdram, ctx, eo::small_frame_size, eo::small_frame_ra);
    if (call_guest(rdram, ctx, LOOKUP_FUNC(s60::event_timer_reached_seconds_address), 3u, 1u, 7.6000004f) != 0) {
        call_guest(rdram, ctx, LOOKUP_FUNC(s60::stop_event_timer_address), 3u, 1u);
        return return_s32(ctx, 7);
    }
    const float e = eo::timer_seconds(rdram, ctx, 3, 1, section, slide_divisor);
    const float f = e / eo::module_f32(rdram, section, slide_duration);
    const int32_t n = row_objects(rdram);
    if (!row_present(rdram, n)) return return_s32(ctx, 6);
    const float d = eo::module_f32(rdram, section, row_spacing);
    for (int32_t k = 1; k <= n; ++k) {
        const float a = -51.0f + d * static_cast<float>(k - 1);
        const float b = -940.0f + d * static_cast<float>(k - 1);
        store_f32(rdram, eo::event_object_record(rdram, static_cast<uint32_t>(k)) + 4, a + (b - a) * f);
    }
    return_s32(ctx, 6);
}

// State 8 of the object row: objects 1 to n hidden.
ZEPHR_FUNC void func_801E4140_78E7E0(uint8_t* rdram, zephr_context* ctx) {
    eo::HandlerFrame frame(rdram, ctx, eo::small_frame_size, eo::small_frame_ra);
    const int32_t n = row_objects(rdram);
    if (!row_present(rdram, n)) return return_s32(ctx, 8);
    for (int32_t k = 1; k <= n; ++k) store_u8(rdram, eo::event_object(rdram, static_cast<uint32_t>(k)) + 0x22, 0);
    return_s32(ctx, 9);
}

// State 8 of actor 1: a timed 0x04100036 once ready, then the plain one once not busy.
ZEPHR_FUNC void func_801E4568_78EC08(uint8_t* rdram, zephr_context* ctx) {
    static constexpr SequenceStep steps[] = {
        {0, true, true, 0x04100036, 0, 30.0f, 1, false},
        {1, false, false, 0x04100036, 256, 10.0f, 0, true},
    };
    run_sequence(rdram, ctx, steps, 8);
}

// State 17 of actor 1: 0x0348004D, then a timed and a plain 0x0348004E; the
// sub-states are tested in the order 0, 2, 1.
ZEPHR_FUNC void func_801E47E8_78EE88(uint8_t* rdram, zephr_context* ctx) {
    static constexpr SequenceStep steps[] = {
        {0, false, false, 0x0348004D, 0, 6.0f, 1, false},
        {2, false, false, 0x0348004E, 256, 10.0f, 0, true},
        {1, true, true, 0x0348004E, 0, 5.0f, 2, false},
    };
    run_sequence(rdram, ctx, steps, 17);
}

// State 28 of actor 1: a timed 0x0348007A once ready, then the plain one once not busy.
ZEPHR_FUNC void func_801E4B24_78F1C4(uint8_t* rdram, zephr_context* ctx) {
    static constexpr SequenceStep steps[] = {
        {0, true, true, 0x0348007A, 0, 30.0f, 1, false},
        {1, false, false, 0x0348007A, 256, 10.0f, 0, true},
    };
    run_sequence(rdram, ctx, steps, 28);
}

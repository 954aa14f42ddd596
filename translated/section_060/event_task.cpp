// The event task: its entry, load, phase-end and end states, the chain of
// six child tasks that owns the event's track tasks and support modules, the
// reset done at every phase end, and the event-number and scene routines the
// scene selection uses.
#include "event_calls.h"
#include "velquora/kernel/task_records.h"
#include "velquora/section_011/game_state.h"
#include "velquora/section_159.h"
#include "velquora/section_285.h"
#include "velquora/section_data.h"

using namespace velquora::guest;

namespace {

using namespace velquora::section60::calls;
namespace task = velquora::kernel::game_task;

constexpr uint32_t game_state = velquora::section11::game_state::address;
constexpr uint32_t setup_state = 0x801BF1F8;
constexpr uint32_t run_state = 0x801BF388;
constexpr uint32_t next_state = 0x801BF598;

namespace s285 = velquora::section_285;

// The section-285 module ready checks of the load state, in order; the other
// two are the light and resource layers' own.
constexpr uint32_t ready_checks[] = {s285::track0_component_ready_address, s285::track2_task_ready_address,
                                     s285::track3_task_ready_address,       s60::light_layer_ready_address,
                                     s60::resource_layer_ready_address,     s285::track6_component_ready_address,
                                     s285::track7_component_ready_address,  s285::track8_component_ready_address};

namespace s159 = velquora::section_159;
constexpr uint32_t child_descriptor_4_offset = 0x8B8;  // in section 159's data

uint32_t child_descriptor(uint32_t k) {
    switch (k) {
        case 1: return g::boot_descriptor_44090;
        case 2: return g::event_child_descriptor_2;
        case 3: return g::event_child_descriptor_3;
        case 4: return velquora::relocated_address(159, s159::link_address, s159::link_address + child_descriptor_4_offset);
        case 5: return g::event_child_descriptor_5;
        default: return g::event_child_descriptor_6;
    }
}

void call0(uint8_t* rdram, zephr_context* ctx, uint32_t address) { call_guest(rdram, ctx, s60_function(address)); }

void set_handler(uint8_t* rdram, zephr_context* ctx, uint32_t task_node, uint32_t handler) {
    call_guest(rdram, ctx, s6::set_task_handler, task_node, handler);
}

// Successors of advance_event_number; only 4..22 are looked up.
uint32_t successor(uint32_t n) {
    switch (n) {
        case 4: return 5;
        case 9: return 10;
        case 11: return 12;
        case 12: return 13;
        case 14: return 15;
        case 15: return 16;
        case 16: return 17;
        case 21: return 18;
        case 22: return 23;
        default: return n;
    }
}

}  // namespace

// event_task_entry(task, objects): first state of the event task.
ZEPHR_FUNC void func_801BF1A0_6B2710(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t event_task = arg_u32(ctx, 0);
    GuestFrame frame(ctx, 0x18);
    set_word(rdram, g::event_task_word, event_task);
    set_word(rdram, g::event_object_array, arg_u32(ctx, 1));
    set_word(rdram, g::event_running, 0);
    set_word(rdram, g::event_finished, 0);
    set_word(rdram, g::event_skip_flag, 0);
    call_guest(rdram, ctx, s60_function(s60::create_event_child_tasks_address), event_task);
    set_handler(rdram, ctx, event_task, setup_state);
}

// The load state: waits until every module reports ready in one frame.
ZEPHR_FUNC void func_801BF2AC_6B281C(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t event_task = arg_u32(ctx, 0);
    GuestFrame frame(ctx, 0x18);
    for (uint32_t check : ready_checks)
        if (call_guest(rdram, ctx, s60_function(check)) == 0) return;
    call0(rdram, ctx, s60::reset_event_clock_address);
    call0(rdram, ctx, s60::reset_event_frame_number_address);
    set_handler(rdram, ctx, event_task, run_state);
}

// The phase-end state: the exit hooks of the ended phase unless the event is finished.
ZEPHR_FUNC void func_801BF54C_6B2ABC(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t event_task = arg_u32(ctx, 0);
    GuestFrame frame(ctx, 0x18);
    if (word(rdram, g::event_finished) == 0) call0(rdram, ctx, s60::run_event_exit_hooks_address);
    set_word(rdram, g::event_exit_mask, 0);
    set_handler(rdram, ctx, event_task, next_state);
}

// The end state: the task waits here until its parent destroys it.
ZEPHR_FUNC void func_801BF604_6B2B74(uint8_t*, zephr_context*) {}

// set_event_number(n)
ZEPHR_FUNC void func_801BF61C_6B2B8C(uint8_t* rdram, zephr_context* ctx) {
    set_word(rdram, g::event_number, arg_u32(ctx, 0));
}

// event_is_running() -> the running word
ZEPHR_FUNC void func_801BF968_6B2ED8(uint8_t* rdram, zephr_context* ctx) {
    return_u32(ctx, word(rdram, g::event_running));
}

// set_event_phase(phase)
ZEPHR_FUNC void func_801BF9A4_6B2F14(uint8_t* rdram, zephr_context* ctx) {
    set_word(rdram, g::event_phase, arg_u32(ctx, 0));
}

// create_event_child_tasks(task): six tasks, each the child of the one before.
// The game does not test what create_task gives; a child the pool could not
// supply is skipped, and no child is created under a missing one.
ZEPHR_FUNC void func_801BF9B0_6B2F20(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t event_task = arg_u32(ctx, 0);
    GuestFrame frame(ctx, 0x18);
    for (uint32_t k = 1; k <= 6; ++k) {
        uint32_t parent = event_task;
        for (uint32_t link = 1; link < k && !missing(parent); ++link) parent = load_u32(rdram, parent + task::first_child);
        if (missing(parent)) break;
        call_guest(rdram, ctx, s6::create_task, parent, child_descriptor(k));
    }
}

// reset_event_phase_state(): fresh tracks, tables and clock, and no children.
ZEPHR_FUNC void func_801BFF20_6B3490(uint8_t* rdram, zephr_context* ctx) {
    GuestFrame frame(ctx, 0x18);
    for (uint32_t reset : {s60::reset_all_event_tracks_address, s60::reset_event_flags_address,
                           s60::reset_arrivals_address, s60::reset_event_waits_address,
                           s60::reset_condition_cursor_address, s60::reset_event_pause_address,
                           s60::reset_long_prompt_address, s60::reset_event_timers_address,
                           s60::reset_event_frame_counters_address, s60::reset_event_clock_address,
                           s60::reset_event_frame_number_address})
        call0(rdram, ctx, reset);
    const uint32_t event_task = word(rdram, g::event_task_word);
    if (missing(event_task)) return;
    const uint32_t chain = load_u32(rdram, event_task + task::first_child);
    if (!missing(chain)) call_guest(rdram, ctx, s6::destroy_task, chain);
    store_u32(rdram, event_task + task::first_child, 0);
}

// reset_all_event_tracks() -> 1
ZEPHR_FUNC void func_801C00B8_6B3628(uint8_t* rdram, zephr_context* ctx) {
    GuestFrame frame(ctx, 0x18);
    for (uint32_t t = 0; t < velquora::section60::track_count; ++t)
        call_guest(rdram, ctx, s60_function(s60::reset_event_track_address), t);
    return_s32(ctx, 1);
}

// any_event_actor_flag_set() -> 1 at the first of the three actor words that is set
ZEPHR_FUNC void func_801C01F0_6B3760(uint8_t* rdram, zephr_context* ctx) {
    GuestFrame frame(ctx, 0x18);
    for (uint32_t query : {0x801D1B04u, 0x801D0AF8u, 0x801D6A1Cu})
        if (call_guest(rdram, ctx, s60_function(query)) != 0) return return_s32(ctx, 1);
    return_s32(ctx, 0);
}

// abort_event(): the phase-end reset, then finished.
ZEPHR_FUNC void func_801C0254_6B37C4(uint8_t* rdram, zephr_context* ctx) {
    GuestFrame frame(ctx, 0x18);
    call0(rdram, ctx, s60::reset_event_phase_state_address);
    set_word(rdram, g::event_finished, 1);
}

// is_listed_event_number(n) -> 1 for 4, 9, 10, 11, 12, 14, 15, 16
ZEPHR_FUNC void func_801C0334_6B38A4(uint8_t*, zephr_context* ctx) {
    const uint32_t n = arg_u32(ctx, 0);
    const bool listed = n == 4 || n == 9 || n == 10 || n == 11 || n == 12 || n == 14 || n == 15 || n == 16;
    return_s32(ctx, listed ? 1 : 0);
}

// advance_event_number(word): rewritten through the successors until none follows.
ZEPHR_FUNC void func_801C039C_6B390C(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t address = arg_u32(ctx, 0);
    uint32_t n = load_u32(rdram, address);
    for (uint32_t next = successor(n); next != n; next = successor(n)) n = next;
    store_u32(rdram, address, n);
}

// set_next_scene_from_event(): the event number advanced, then its scene.
ZEPHR_FUNC void func_801C08B0_6B3E20(uint8_t* rdram, zephr_context* ctx) {
    GuestFrame frame(ctx, 0x18);
    call_guest(rdram, ctx, s60_function(s60::advance_event_number_address), g::event_number);
    const uint32_t n = word(rdram, g::event_number);
    store_u16(rdram, game_state + 4, static_cast<uint16_t>(load_u32(rdram, g::event_scene_table + 4 * n)));
}

// set_scene_entry_from_event()
ZEPHR_FUNC void func_801C08F0_6B3E60(uint8_t* rdram, zephr_context*) {
    const uint32_t n = word(rdram, g::event_number);
    store_u16(rdram, game_state + 6, static_cast<uint16_t>(load_u32(rdram, g::event_scene_entry_table + 4 * n)));
}

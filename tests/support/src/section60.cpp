#include "testbench/section60_image.h"

#include "testbench/fakes.h"
#include "vantrel/time.h"

#include <bit>
#include <initializer_list>
#include <utility>

#include "testbench/section_stand_ins.h"
#include "zephr/args.h"
#include "zephr/func.h"
#include "zephr/memory.h"

namespace testbench {
namespace {

using namespace section60_fixture;

// Section 60's words that the stand-ins keep.
constexpr uint32_t track_pointers = 0x801D8D04;
constexpr uint32_t clock_mark = 0x801D8D80;
constexpr uint32_t clock_base = 0x801D8D88;
constexpr uint32_t pause_word = 0x801D8D90;
constexpr uint32_t pause_stamp = 0x801D8DA0;
constexpr uint32_t frame_number = 0x801D8DA8;
constexpr uint32_t gate_count = 0x801D8DB0;
constexpr uint32_t gate_slots = 0x801DEBF0;
constexpr uint32_t timer_count = 0x801DE830;
constexpr uint32_t timer_slots = 0x801DE838;
constexpr uint32_t prompt_block = 0x801D8DD0;
constexpr uint32_t condition_table = 0x801D8DF0;
constexpr uint32_t condition_cursor = 0x801DEF70;
constexpr uint32_t light_set = 0x801E0BC0;

std::vector<HandlerCall> g_calls;

uint32_t a(const zephr_context* ctx, int i) { return zephr::arg_u32(ctx, i); }
uint32_t track_at(const uint8_t* rdram, uint32_t t) { return zephr::load_u32(rdram, track_pointers + 4 * t); }
void ret(zephr_context* ctx, uint32_t v) { zephr::return_u32(ctx, v); }

template <uint32_t N>
void test_handler(uint8_t*, zephr_context* ctx) {
    g_calls.push_back({N, a(ctx, 0), a(ctx, 1)});
    ret(ctx, N);
}
template <uint32_t... N>
void map_handlers(std::integer_sequence<uint32_t, N...>) {
    (register_fake(handler(N), &test_handler<N>), ...);
}

uint64_t console_now() { return vantrel::osGetTime(); }
uint64_t clock_now(const uint8_t* rdram) { return console_now() - zephr::load_u64(rdram, clock_base); }

// post_track_command(track, op, argument word, argument)
void post_track_command(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t at = track_at(rdram, a(ctx, 0)) + 0x1E8;
    const uint32_t op = a(ctx, 1);
    const bool forced = (op & 0x80000000) != 0;
    if (!forced && op <= zephr::load_u32(rdram, at)) return ret(ctx, 0);
    zephr::store_u32(rdram, at, op & 0x7FFFFFFF);
    zephr::store_u32(rdram, at + 4, a(ctx, 2));
    zephr::store_u32(rdram, at + 8, a(ctx, 3));
    ret(ctx, 1);
}
// reset_event_track(track)
void reset_event_track(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t t = a(ctx, 0), at = track_at(rdram, t);
    if (at == 0) return;
    zephr::store_u32(rdram, at, t);
    for (uint32_t k = 0; k < 20; ++k) {
        zephr::store_u32(rdram, at + 8 + 24 * k, t);
        zephr::store_u32(rdram, at + 8 + 24 * k + 4, 0);
        zephr::store_u32(rdram, at + 8 + 24 * k + 8, 0);
    }
    zephr::store_u32(rdram, at + 0x1E8, 0x40000);
    zephr::store_u32(rdram, at + 0x1EC, 0);
    zephr::store_u32(rdram, at + 0x1F0, 0);
}
// copy_track_command(track, buffer) -> 1
void copy_track_command(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t from = track_at(rdram, a(ctx, 0)) + 0x1E8, to = a(ctx, 1);
    for (uint32_t i = 0; i < 12; i += 4) zephr::store_u32(rdram, to + i, zephr::load_u32(rdram, from + i));
    ret(ctx, 1);
}
// suspend_track_machine / resume_track_machine(track, buffer) -> 1
void move_saved_state(uint8_t* rdram, zephr_context* ctx, bool suspend) {
    const uint32_t t = a(ctx, 0);
    const uint32_t m = track_at(rdram, t) + 8 + 24 * zephr::load_u16(rdram, a(ctx, 1) + 4);
    if (suspend) zephr::store_u32(rdram, m + 8, zephr::load_u32(rdram, m + 4));
    else zephr::store_u32(rdram, m + 4, zephr::load_u32(rdram, m + 8));
    zephr_context call = *ctx;
    zephr::gpr_array(&call)[4] = t;
    zephr::gpr_array(&call)[5] = suspend ? 0xFFFFFFFF80040000ull : 0xFFFFFFFF80010000ull;
    zephr::gpr_array(&call)[6] = 0;
    zephr::gpr_array(&call)[7] = 0;
    post_track_command(rdram, &call);
    ret(ctx, 1);
}
void suspend_track_machine(uint8_t* rdram, zephr_context* ctx) { move_saved_state(rdram, ctx, true); }
void resume_track_machine(uint8_t* rdram, zephr_context* ctx) { move_saved_state(rdram, ctx, false); }
// event_clock_now() -> v0:v1
void event_clock_now(uint8_t* rdram, zephr_context* ctx) { zephr::return_u64(ctx, clock_now(rdram)); }
// reset_event_clock(): base 0, mark = now
void reset_event_clock(uint8_t* rdram, zephr_context*) {
    zephr::store_u64(rdram, clock_base, 0);
    zephr::store_u64(rdram, clock_mark, clock_now(rdram));
}
// skip_event_clock_pause(): while paused, base += now - stamp
void skip_event_clock_pause(uint8_t* rdram, zephr_context*) {
    if (zephr::load_u32(rdram, pause_word) == 0) return;
    const uint64_t now = clock_now(rdram);
    zephr::store_u64(rdram, clock_base, zephr::load_u64(rdram, clock_base) + (now - zephr::load_u64(rdram, pause_stamp)));
}
void reset_event_frame_number(uint8_t* rdram, zephr_context*) { zephr::store_u32(rdram, frame_number, 0); }
void reset_event_timers(uint8_t* rdram, zephr_context*) {
    for (uint32_t i = 0; i < 32; ++i) {
        zephr::store_u32(rdram, timer_slots + 16 * i, 0xFFFFFFFF);
        zephr::store_u32(rdram, timer_slots + 16 * i + 4, 0xFFFFFFFF);
        zephr::store_u64(rdram, timer_slots + 16 * i + 8, 0);
    }
    zephr::store_u32(rdram, timer_count, 0);
}
void reset_gate_registry(uint8_t* rdram, zephr_context*) {
    zephr::store_u32(rdram, gate_count, 0);
    for (uint32_t i = 0; i < 32; ++i) {
        zephr::store_u32(rdram, gate_slots + 12 * i, 0xFFFFFFFF);
        zephr::store_u32(rdram, gate_slots + 12 * i + 4, 0xFFFFFFFF);
        zephr::store_u32(rdram, gate_slots + 12 * i + 8, 0);
    }
}
// is_machine_registered(track, machine)
void is_machine_registered(uint8_t* rdram, zephr_context* ctx) {
    for (uint32_t i = 0; i < 32; ++i)
        if (zephr::load_u32(rdram, gate_slots + 12 * i) == a(ctx, 0) && zephr::load_u32(rdram, gate_slots + 12 * i + 4) == a(ctx, 1))
            return ret(ctx, 1);
    ret(ctx, 0);
}
void reset_prompt(uint8_t* rdram, zephr_context*) {
    for (uint32_t i = 0; i < 0x18; i += 4) zephr::store_u32(rdram, prompt_block + i, 0);
}
// The gate test(result word, event, phase, track, stack: machine k, new state).
void condition_gate_test(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t sp = static_cast<uint32_t>(ctx->r29);
    const uint32_t k = zephr::load_u32(rdram, sp + 0x10), next = zephr::load_u32(rdram, sp + 0x14);
    const uint32_t phases = zephr::load_u32(rdram, condition_table + 4 * a(ctx, 1));
    const uint32_t list = phases == 0 ? 0 : zephr::load_u32(rdram, phases + 4 * a(ctx, 2));
    if (list == 0) return ret(ctx, 0);
    const uint32_t record = list + 32 * zephr::load_u32(rdram, condition_cursor);
    const uint32_t gates = zephr::load_u32(rdram, record);
    const uint32_t gate_list = gates == 0 ? 0 : zephr::load_u32(rdram, gates + 4 * a(ctx, 3));
    if (gate_list == 0) return ret(ctx, 0);
    for (uint32_t i = 0; i <= k; ++i)
        if (zephr::load_u32(rdram, gate_list + 4 * i) == 0xFFFFFFFF) return ret(ctx, 0);
    if (zephr::load_u32(rdram, gate_list + 4 * k) != next) return ret(ctx, 0);
    zephr::store_u32(rdram, a(ctx, 0), zephr::load_u32(rdram, record + 4));
    ret(ctx, 1);
}
// machine_state_reached(track, machine, target) -> state is target or target + 1
void machine_state_reached(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t t = a(ctx, 0);
    if (t > 8) return ret(ctx, 0);
    const uint32_t s = zephr::load_u32(rdram, track_at(rdram, t) + 8 + 24 * a(ctx, 1) + 4), target = a(ctx, 2);
    ret(ctx, s == target || s == target + 1 ? 1 : 0);
}
// lerp_float(a f12, b f14, t a2 bits) -> f0
void lerp_float(uint8_t*, zephr_context* ctx) {
    const float x = ctx->f12.fl, y = ctx->f14.fl;
    const float t = std::bit_cast<float>(a(ctx, 2));
    ctx->f0.fl = x + (y - x) * t;
}
// set_event_ambient_color(r, g, b)
void set_event_ambient_color(uint8_t* rdram, zephr_context* ctx) {
    for (uint32_t copy = 0; copy < 8; copy += 4) {
        for (int c = 0; c < 3; ++c) zephr::store_u8(rdram, light_set + copy + static_cast<uint32_t>(c), static_cast<uint8_t>(a(ctx, c)));
        zephr::store_u8(rdram, light_set + copy + 3, 0);
    }
}


// ---- the event task's states and runners of the other half ----------------

constexpr uint32_t running_word = 0x801D8CEC;
constexpr uint32_t task_word = 0x801D8D60;
constexpr uint32_t objects_word = 0x801D8D64;
constexpr uint32_t cue_index_word = 0x801D8CF0;
constexpr uint32_t exit_mask_word = 0x801D8CF4;
constexpr uint32_t finished_word = 0x801D8CF8;
constexpr uint32_t skip_flag_word = 0x801D8CFC;
constexpr uint32_t skip_armed_word = 0x801D8D00;
constexpr uint32_t mode_word = 0x801DE828;
constexpr uint32_t number_word = 0x801D8CE4;
constexpr uint32_t phase_word = 0x801D8CE8;
constexpr uint32_t exit_hook_table = 0x801D8D28;
constexpr uint32_t game_state = 0x801BBBF0;
constexpr uint32_t set_task_handler = 0x800058DC;
constexpr uint32_t get_requested_game_mode = 0x8012FF4C;

uint32_t run(uint8_t* rdram, zephr_context* ctx, uint32_t address, std::initializer_list<uint32_t> args = {}) {
    int i = 4;
    for (uint32_t v : args) zephr::gpr_array(ctx)[i++] = static_cast<int32_t>(v);
    zephr::get_function(static_cast<int32_t>(address))(rdram, ctx);
    return static_cast<uint32_t>(ctx->r2);
}
void install(uint8_t* rdram, zephr_context* ctx, uint32_t task, uint32_t handler) {
    run(rdram, ctx, set_task_handler, {task, handler});
}

// The set-up state (the section-285 initialisers are left out).
void event_task_setup(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t task = a(ctx, 0);
    zephr::store_u32(rdram, phase_word, 0);
    zephr::store_u32(rdram, cue_index_word, 0);
    zephr::store_u32(rdram, skip_armed_word, 0);
    for (uint32_t reset : {0x801C00B8u, 0x801C13C0u, 0x801C1520u, 0x801C1860u, 0x801C1FD0u, 0x801C117Cu, 0x801C1D60u,
                           0x801C0C7Cu, 0x801C0FA8u})
        run(rdram, ctx, reset);
    zephr::store_u32(rdram, exit_mask_word, 0);
    install(rdram, ctx, task, 0x801BF2AC);
}
// The skip test: armed from a frame without START, then START pressed on controller 1.
bool skip_pressed(uint8_t* rdram) {
    const bool allowed = (zephr::load_u8(rdram, game_state + 0x15D) & 0x80) == 0 && zephr::load_u8(rdram, 0x80089355) == 0;
    if (zephr::load_u32(rdram, skip_armed_word) != 0 && allowed && (zephr::load_u16(rdram, 0x80089478) & 0x1000) != 0)
        return true;
    zephr::store_u32(rdram, skip_armed_word, allowed ? 1 : 0);
    return false;
}
// The run state (the section-285 track routines are left out).
void event_task_run(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t task = a(ctx, 0), objects = a(ctx, 1);
    zephr::store_u32(rdram, running_word, 1);
    zephr::store_u32(rdram, task_word, task);
    zephr::store_u32(rdram, objects_word, objects);
    run(rdram, ctx, 0x801C0A68);
    run(rdram, ctx, 0x801C0C50);
    if (run(rdram, ctx, 0x801BFA58) == 0) return install(rdram, ctx, task, 0x801BF54C);
    const bool mode_1 = run(rdram, ctx, get_requested_game_mode) == 1;
    if (!mode_1 && zephr::load_u32(rdram, frame_number) < 60) return;
    if (!skip_pressed(rdram)) return;
    const uint32_t event = zephr::load_u32(rdram, number_word);
    if (event == 9 || event == 10 || run(rdram, ctx, 0x801C01F0) != 0) return;
    if (!mode_1) zephr::store_u32(rdram, skip_flag_word, 1);
    install(rdram, ctx, task, 0x801BF4A4);
}
// The skip fade (the section-285 fade routine is left out) and its wait.
void event_task_skip_fade(uint8_t* rdram, zephr_context* ctx) {
    zephr::store_u16(rdram, 0x80089354, 0);
    install(rdram, ctx, a(ctx, 0), 0x801BF500);
}
void event_task_skip_wait(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t task = a(ctx, 0);
    if (zephr::load_u8(rdram, game_state + 0x164) != 0) return;
    run(rdram, ctx, 0x801C0254);
    install(rdram, ctx, task, 0x801BF54C);
}
// The next state.
void event_task_next(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t task = a(ctx, 0);
    if (zephr::load_u32(rdram, finished_word) != 0) {
        run(rdram, ctx, 0x801C0058);
        return install(rdram, ctx, task, 0x801BF604);
    }
    run(rdram, ctx, 0x801BF9B0, {task});
    zephr::store_u32(rdram, skip_armed_word, 0);
    install(rdram, ctx, task, 0x801BF388);
}
// The scene selection outside requested game mode 1 with byte +0x34D clear
// (the exit sound and the mode request are left out).
void choose_scene(uint8_t* rdram, zephr_context* ctx) {
    if (zephr::load_u32(rdram, skip_flag_word) != 0) {
        run(rdram, ctx, 0x801C08B0);
    } else {
        const uint32_t event = zephr::load_u32(rdram, number_word);
        zephr::store_u16(rdram, game_state + 4, static_cast<uint16_t>(zephr::load_u32(rdram, 0x801DC930 + 4 * event)));
    }
    run(rdram, ctx, 0x801C08F0);
}
void run_event_frame(uint8_t* rdram, zephr_context* ctx) {
    ret(ctx, run(rdram, ctx, zephr::load_u32(rdram, mode_word) != 0 ? 0x801BFAA0 : 0x801BFD00));
}
// The condition runner.
void run_event_conditions(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t event = zephr::load_u32(rdram, number_word), phase = zephr::load_u32(rdram, phase_word);
    const auto record = [&](uint32_t e, uint32_t p) {
        const uint32_t phases = zephr::load_u32(rdram, condition_table + 4 * e);
        const uint32_t list = phases == 0 ? 0 : zephr::load_u32(rdram, phases + 4 * p);
        return list == 0 ? 0 : list + 32 * zephr::load_u32(rdram, condition_cursor);
    };
    const uint32_t current = record(event, phase);
    if (static_cast<int32_t>(run(rdram, ctx, 0x801C2024, {event, phase})) == -1) {
        run(rdram, ctx, 0x801BFF20);
        zephr::store_u32(rdram, exit_mask_word, current == 0 ? 0 : zephr::load_u32(rdram, current + 0x18));
        run(rdram, ctx, 0x801BFFAC);
        const uint32_t phases = zephr::load_u32(rdram, condition_table + 4 * event);
        const uint32_t next_phase = zephr::load_u32(rdram, phase_word);
        zephr::store_u32(rdram, finished_word, phases == 0 || zephr::load_u32(rdram, phases + 4 * next_phase) == 0 ? 1 : 0);
        return ret(ctx, 0);
    }
    if (run(rdram, ctx, 0x801C218C, {event, phase}) == 1) {
        run(rdram, ctx, 0x801C233C, {event, phase, track_pointers});
        zephr::store_u32(rdram, condition_cursor, zephr::load_u32(rdram, condition_cursor) + 1);
        reset_gate_registry(rdram, ctx);
        const uint32_t next = record(event, phase);
        if (next != 0 && zephr::load_u32(rdram, next + 4) == 0) {
            reset_event_clock(rdram, ctx);
            reset_event_frame_number(rdram, ctx);
        }
        return ret(ctx, 1);
    }
    const uint64_t time = zephr::load_u64(rdram, current + 0x10);
    if (zephr::load_u32(rdram, current + 4) == 0 && time != 0 &&
        run(rdram, ctx, 0x801C0B8C, {static_cast<uint32_t>(time >> 32), static_cast<uint32_t>(time)}) != 0) {
        zephr::store_u32(rdram, condition_cursor, zephr::load_u32(rdram, condition_cursor) + 1);
        return ret(ctx, 1);
    }
    run(rdram, ctx, 0x801BFE60);
    ret(ctx, 1);
}
// The exit hooks of the tracks in the exit mask.
void run_event_exit_hooks(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t mask = zephr::load_u32(rdram, exit_mask_word);
    for (uint32_t i = 0; i < 9; ++i) {
        const uint32_t hook = zephr::load_u32(rdram, exit_hook_table + 4 * i);
        if ((mask >> i & 1) != 0 && hook != 0) run(rdram, ctx, hook);
    }
    ret(ctx, 1);
}
// The wait handlers of the actor and light layers: ready, then run once the event runs.
void wait_actor_layer(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t task = a(ctx, 0);
    zephr::store_u32(rdram, 0x801DAABC, 1);
    if (run(rdram, ctx, 0x801BF968) != 0) install(rdram, ctx, task, 0x801CC2C8);
}
void wait_light_layer(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t task = a(ctx, 0);
    zephr::store_u32(rdram, 0x801E0C38, 1);
    run(rdram, ctx, 0x801CD71C);
    if (run(rdram, ctx, 0x801BF968) != 0) install(rdram, ctx, task, 0x801CCDAC);
}
void does_nothing(uint8_t*, zephr_context* ctx) { ret(ctx, 1); }

}  // namespace

std::vector<HandlerCall>& section60_handler_calls() { return g_calls; }

void map_section60_test_overlay() { map_handlers(std::make_integer_sequence<uint32_t, handler_count>{}); }

void bind_section60_stand_ins() {
    const std::pair<uint32_t, zephr_func_t*> stand_ins[] = {
        {0x801BF7A0, post_track_command},    {0x801BF6C4, reset_event_track},
        {0x801C00FC, copy_track_command},    {0x801C0640, suspend_track_machine},
        {0x801C06C0, resume_track_machine},  {0x801C0C08, event_clock_now},
        {0x801C0A30, reset_event_clock},     {0x801C0A68, skip_event_clock_pause},
        {0x801C0C44, reset_event_frame_number}, {0x801C0C7C, reset_event_timers},
        {0x801C1520, reset_gate_registry},   {0x801C1780, is_machine_registered},
        {0x801C1D60, reset_prompt},          {0x801C20C4, condition_gate_test},
        {0x801C1C90, machine_state_reached}, {0x801CDBD4, lerp_float},
        {0x801CCE50, set_event_ambient_color},
        {0x801BF1F8, event_task_setup},      {0x801BF388, event_task_run},
        {0x801BF4A4, event_task_skip_fade},  {0x801BF500, event_task_skip_wait},
        {0x801BF598, event_task_next},       {0x801C0058, choose_scene},
        {0x801BFA58, run_event_frame},       {0x801BFD00, run_event_conditions},
        {0x801BFFCC, run_event_exit_hooks},
        // The light layer's per-frame steps, the actor layer's record resets.
        {0x801CD804, does_nothing},          {0x801CD8D0, does_nothing},
        {0x801CCF48, does_nothing},          {0x801CC9FC, does_nothing},
        {0x801CCA44, does_nothing},          {0x801CCAB0, does_nothing},
    };
    for (const auto& [address, func] : stand_ins) register_section_fake({section, address}, func);
    // Routines the section's list does not name: mapped at their addresses.
    register_fake(0x801CC278, wait_actor_layer);
    register_fake(0x801CCD60, wait_light_layer);
}

uint32_t EventImage::take(uint32_t bytes) {
    const uint32_t at = next_;
    next_ += (bytes + 15) & ~15u;
    return at;
}

uint32_t EventImage::words(const std::vector<uint32_t>& values) {
    const uint32_t at = take(4 * static_cast<uint32_t>(values.size()) + 4);
    mem_.write_words(at, values);
    return at;
}

void EventImage::tracks() {
    for (uint32_t t = 0; t < 9; ++t) mem_.write_u32(track_pointers + 4 * t, track(t));
}

uint32_t EventImage::cues(const std::vector<Cue>& list) {
    const uint32_t at = take(24 * static_cast<uint32_t>(list.size()));
    for (size_t i = 0; i < list.size(); ++i) {
        const Cue& c = list[i];
        const uint32_t cue = at + 24 * static_cast<uint32_t>(i);
        mem_.write_u32(cue, c.end ? 0 : static_cast<uint32_t>(c.time_us >> 32));
        mem_.write_u32(cue + 4, static_cast<uint32_t>(c.time_us) | (c.end ? 0x80000000u : 0u));
        mem_.write_words(cue + 8, {c.track_mask, c.op, c.argument_word, c.argument});
    }
    return at;
}

void EventImage::cue_phases(uint32_t event, const std::vector<uint32_t>& lists) {
    std::vector<uint32_t> phases = lists;
    phases.push_back(0);
    mem_.write_u32(0x801D8C00 + 4 * event, words(phases));
}

void EventImage::descriptors(uint32_t event, const std::vector<std::vector<std::vector<uint32_t>>>& phases) {
    std::vector<uint32_t> phase_array;
    for (const auto& tracks : phases) {
        std::vector<uint32_t> per_track(9, 0);
        for (size_t t = 0; t < tracks.size() && t < 9; ++t) {
            if (tracks[t].empty()) continue;
            std::vector<uint32_t> list = tracks[t];
            list.push_back(0);
            per_track[t] = words(list);
        }
        phase_array.push_back(words(per_track));
    }
    phase_array.push_back(0);
    mem_.write_u32(0x801D8C74 + 4 * event, words(phase_array));
}

uint32_t EventImage::conditions(const std::vector<ConditionRecord>& records) {
    const uint32_t at = take(32 * static_cast<uint32_t>(records.size()));
    for (size_t i = 0; i < records.size(); ++i) {
        const ConditionRecord& r = records[i];
        std::vector<uint32_t> lists(9, 0);
        bool any = false;
        for (size_t t = 0; t < r.gates.size() && t < 9; ++t) {
            if (r.gates[t].empty()) continue;
            const uint32_t count = static_cast<uint32_t>(r.gates[t].size());
            lists[t] = take(4 * count + 4);
            for (uint32_t k = 0; k < count; ++k) mem_.write_u32(lists[t] + 4 * k, static_cast<uint32_t>(r.gates[t][k]));
            mem_.write_u32(lists[t] + 4 * count, 0xFFFFFFFF);
            any = true;
        }
        const uint32_t record = at + 32 * static_cast<uint32_t>(i);
        mem_.write_words(record, {any ? words(lists) : 0u, static_cast<uint32_t>(r.kind), r.gate_count, 0,
                                  static_cast<uint32_t>(r.time_us >> 32), static_cast<uint32_t>(r.time_us),
                                  r.track_mask, 0});
    }
    return at;
}

void EventImage::condition_phases(uint32_t event, const std::vector<uint32_t>& lists) {
    std::vector<uint32_t> phases = lists;
    phases.push_back(0);
    mem_.write_u32(condition_table + 4 * event, words(phases));
}

void EventImage::scene(uint32_t event, uint32_t scene_id, uint32_t entry) {
    mem_.write_u32(0x801DC930 + 4 * event, scene_id);
    mem_.write_u32(0x801DCD54 + 4 * event, entry);
}

}  // namespace testbench

// The event task's set-up, run, skip-fade and after-phase states, the
// per-frame dispatch between the timeline and the condition records, the
// player's skip test, and the game-mode request filed when the event ends.
#include "event_calls.h"
#include "velquora/section_011.h"
#include "velquora/section_011/game_state.h"
#include "velquora/section_285.h"

using namespace velquora::guest;

namespace {

using namespace velquora::section60::calls;
namespace s11 = velquora::section_11;
namespace s285 = velquora::section_285;

constexpr uint32_t game_state = velquora::section11::game_state::address;
constexpr uint32_t input_block_flags = game_state + 0x15D;  // bit 7 blocks player input
constexpr uint32_t screen_fade_running = game_state + 0x164;
constexpr uint32_t exit_flag_byte = game_state + 0x34D;
constexpr uint32_t scene_half = game_state + 4;
constexpr uint32_t input_block_half = 0x80089354;
constexpr uint32_t button_repeat_half = 0x80089356;
constexpr uint32_t controller0_pressed = 0x80089478;
constexpr uint32_t start_button = 0x1000;
constexpr uint32_t skip_earliest_frame = 60;

// Handlers of the chain.
constexpr uint32_t wait_ready_state = 0x801BF2AC;
constexpr uint32_t run_state = 0x801BF388;
constexpr uint32_t start_skip_fade_state = 0x801BF4A4;
constexpr uint32_t wait_skip_fade_state = 0x801BF500;
constexpr uint32_t exit_hooks_state = 0x801BF54C;
constexpr uint32_t end_state = 0x801BF604;

// The track services of section 285: set-ups, then per-frame runners.
constexpr uint32_t track_service_setups[] = {s285::init_track0_component_address, s285::init_track6_component_address,
                                             s285::init_track7_component_address, s285::init_track8_component_address};
constexpr uint32_t track_service_runs[] = {s285::run_track0_component_address, s285::run_track6_component_address,
                                           s285::run_track7_component_address, s285::run_track8_component_address};
constexpr uint32_t start_skip_fade = s285::start_event_screen_fade_address;

void call0(uint8_t* rdram, zephr_context* ctx, uint32_t address) { call_guest(rdram, ctx, s60_function(address)); }
int32_t ask(uint8_t* rdram, zephr_context* ctx, uint32_t address) { return call_guest(rdram, ctx, s60_function(address)); }
void set_handler(uint8_t* rdram, zephr_context* ctx, uint32_t task_node, uint32_t handler) {
    call_guest(rdram, ctx, s6::set_task_handler, task_node, handler);
}

// request_game_mode(mode, scene, a2, a3, fifth) from a frame that holds the fifth word.
void request_mode(uint8_t* rdram, zephr_context* ctx, uint32_t mode, uint32_t scene, uint32_t a2, uint32_t a3,
                  uint32_t fifth) {
    GuestFrame frame(ctx, 0x18);
    call_guest(rdram, ctx, s60_function(s11::request_game_mode_address), mode, scene, a2, a3, fifth);
}

}  // namespace

// event_task_setup(task, objects): resets the runtime for the event's first phase.
ZEPHR_FUNC void func_801BF1F8_6B2768(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t event_task = arg_u32(ctx, 0);
    GuestFrame frame(ctx, 0x18);
    call_guest(rdram, ctx, s60_function(s60::set_event_phase_address), 0);
    set_word(rdram, g::event_cue_index, 0);
    set_word(rdram, g::event_skip_armed, 0);
    for (uint32_t setup : track_service_setups) call0(rdram, ctx, setup);
    for (uint32_t reset : {s60::reset_all_event_tracks_address, s60::reset_event_flags_address,
                           s60::reset_arrivals_address, s60::reset_event_waits_address,
                           s60::reset_condition_cursor_address, s60::reset_event_pause_address,
                           s60::reset_long_prompt_address, s60::reset_event_timers_address,
                           s60::reset_event_frame_counters_address})
        call0(rdram, ctx, reset);
    set_word(rdram, g::event_exit_mask, 0);
    set_handler(rdram, ctx, event_task, wait_ready_state);
}

// event_task_run(task, objects): one frame of the event and the skip test.
ZEPHR_FUNC void func_801BF388_6B28F8(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t event_task = arg_u32(ctx, 0);
    set_word(rdram, g::event_running, 1);
    set_word(rdram, g::event_task_word, event_task);
    set_word(rdram, g::event_object_array, arg_u32(ctx, 1));
    GuestFrame frame(ctx, 0x18);
    call0(rdram, ctx, s60::skip_event_clock_pause_address);
    call0(rdram, ctx, s60::advance_event_frame_address);
    if (ask(rdram, ctx, s60::run_event_frame_address) == 0) return set_handler(rdram, ctx, event_task, exit_hooks_state);
    for (uint32_t service : track_service_runs) call0(rdram, ctx, service);
    if (ask(rdram, ctx, s60::is_mode_1_requested_address) == 1) {
        if (ask(rdram, ctx, s60::event_skip_pressed_address) == 1 && ask(rdram, ctx, s60::event_skip_allowed_address) == 1)
            set_handler(rdram, ctx, event_task, start_skip_fade_state);
        return;
    }
    if (call_guest(rdram, ctx, s60_function(s60::event_frame_number_reached_address), skip_earliest_frame) == 1 &&
        ask(rdram, ctx, s60::event_skip_pressed_address) == 1 && ask(rdram, ctx, s60::event_skip_allowed_address) == 1) {
        set_word(rdram, g::event_skip_flag, 1);
        set_handler(rdram, ctx, event_task, start_skip_fade_state);
    }
}

// event_task_start_skip_fade(task, objects): input unblocked, a black fade of 15 frames.
ZEPHR_FUNC void func_801BF4A4_6B2A14(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t event_task = arg_u32(ctx, 0);
    store_u16(rdram, input_block_half, 0);
    GuestFrame frame(ctx, 0x20);
    call_guest(rdram, ctx, s60_function(start_skip_fade), event_task, 0, 0, 0, 15, 0, 1);
    set_handler(rdram, ctx, event_task, wait_skip_fade_state);
}

// event_task_wait_skip_fade(task, objects): once the fade is over, the event ends.
ZEPHR_FUNC void func_801BF500_6B2A70(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t event_task = arg_u32(ctx, 0);
    if (load_u8(rdram, screen_fade_running) != 0) return;
    GuestFrame frame(ctx, 0x18);
    call0(rdram, ctx, s11::reset_text_and_windows_address);
    call0(rdram, ctx, s60::abort_event_address);
    set_handler(rdram, ctx, event_task, exit_hooks_state);
}

// event_task_after_phase(task, objects): the mode request, or the next phase's child tasks.
ZEPHR_FUNC void func_801BF598_6B2B08(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t event_task = arg_u32(ctx, 0);
    GuestFrame frame(ctx, 0x18);
    if (word(rdram, g::event_finished) != 0) {
        call0(rdram, ctx, s60::request_end_of_event_mode_address);
        return set_handler(rdram, ctx, event_task, end_state);
    }
    call_guest(rdram, ctx, s60_function(s60::create_event_child_tasks_address), event_task);
    set_word(rdram, g::event_skip_armed, 0);
    set_handler(rdram, ctx, event_task, run_state);
}

// set_event_mode(mode): non-zero runs the timeline, 0 the condition records.
ZEPHR_FUNC void func_801BF610_6B2B80(uint8_t* rdram, zephr_context* ctx) {
    set_word(rdram, g::event_mode, arg_u32(ctx, 0));
}

// run_event_frame() -> 0 when the phase ended this frame, else 1 (v1 a copy)
ZEPHR_FUNC void func_801BFA58_6B2FC8(uint8_t* rdram, zephr_context* ctx) {
    GuestFrame frame(ctx, 0x18);
    const uint32_t runner = word(rdram, g::event_mode) != 0 ? s60::run_event_timeline_address
                                                            : s60::run_event_conditions_address;
    const int32_t result = ask(rdram, ctx, runner);
    return_s32(ctx, result);
    ctx->r3 = ctx->r2;
}

// event_skip_pressed() -> 1 on a START press while input was already unblocked at the last test
ZEPHR_FUNC void func_801C012C_6B369C(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t unblocked =
        (load_u8(rdram, input_block_flags) & 0x80) == 0 && load_u16(rdram, input_block_half) == 0 ? 1 : 0;
    if (word(rdram, g::event_skip_armed) != 0 && unblocked == 1 &&
        (load_u16(rdram, controller0_pressed) & start_button) != 0)
        return return_s32(ctx, 1);
    set_word(rdram, g::event_skip_armed, unblocked);
    return_s32(ctx, 0);
}

// event_skip_allowed() -> 0 for events 9 and 10 and while an actor blocks the skip
ZEPHR_FUNC void func_801C0190_6B3700(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t event = word(rdram, g::event_number);
    if (event == 9 || event == 10) return return_s32(ctx, 0);
    GuestFrame frame(ctx, 0x18);
    return_s32(ctx, ask(rdram, ctx, s60::any_event_actor_flag_set_address) == 0 ? 1 : 0);
}

// is_mode_1_requested() -> 1 while game mode 1 is requested
ZEPHR_FUNC void func_801C02FC_6B386C(uint8_t* rdram, zephr_context* ctx) {
    GuestFrame frame(ctx, 0x18);
    return_s32(ctx, ask(rdram, ctx, s11::get_requested_game_mode_address) == 1 ? 1 : 0);
}

// reset_event_frame_number()
ZEPHR_FUNC void func_801C0C44_6B41B4(uint8_t* rdram, zephr_context*) { set_word(rdram, g::event_frame_number, 0); }

// event_frame_number_reached(n) -> 1 when the frame number is at least n (unsigned)
ZEPHR_FUNC void func_801C0C68_6B41D8(uint8_t* rdram, zephr_context* ctx) {
    return_s32(ctx, word(rdram, g::event_frame_number) >= arg_u32(ctx, 0) ? 1 : 0);
}

// ---- the game mode after the event ------------------------------------------

// request_end_of_event_mode()
ZEPHR_FUNC void func_801C0058_6B35C8(uint8_t* rdram, zephr_context* ctx) {
    GuestFrame frame(ctx, 0x18);
    if (ask(rdram, ctx, s60::is_mode_1_requested_address) == 1) return call0(rdram, ctx, s60::request_mode_2_exit_address);
    if (ask(rdram, ctx, s60::exit_mode_byte_is_one_address) == 1)
        return call0(rdram, ctx, s60::request_flagged_exit_address);
    call0(rdram, ctx, s60::request_default_exit_address);
}

// exit_mode_byte_is_one() -> 1 when game_state+0x34D is 1
ZEPHR_FUNC void func_801C0320_6B3890(uint8_t* rdram, zephr_context* ctx) {
    return_s32(ctx, load_u8(rdram, exit_flag_byte) == 1 ? 1 : 0);
}

// play_event_exit_sound()
ZEPHR_FUNC void func_801C0438_6B39A8(uint8_t* rdram, zephr_context* ctx) {
    GuestFrame frame(ctx, 0x18);
    call_guest(rdram, ctx, s60_function(s6::play_sound_alt_address), 1);
    store_u16(rdram, button_repeat_half, 0);
    call0(rdram, ctx, s6::clear_button_repeat_all_address);
}

// request_mode_2_exit(): mode 2 in scene 115
ZEPHR_FUNC void func_801C0760_6B3CD0(uint8_t* rdram, zephr_context* ctx) {
    GuestFrame frame(ctx, 0x18);
    call0(rdram, ctx, s60::play_event_exit_sound_address);
    store_u16(rdram, scene_half, 115);
    request_mode(rdram, ctx, 2, 115, 1, 6, 0);
}

// request_flagged_exit(): the event's own exit when it has one and was not skipped, else scene 194
ZEPHR_FUNC void func_801C07A8_6B3D18(uint8_t* rdram, zephr_context* ctx) {
    GuestFrame frame(ctx, 0x18);
    if (word(rdram, g::event_skip_flag) == 0 &&
        call_guest(rdram, ctx, s60_function(s60::is_listed_event_number_address), word(rdram, g::event_number)) == 1) {
        call0(rdram, ctx, s60::set_exit_scene_from_table_address);
        call0(rdram, ctx, s60::set_scene_entry_from_event_address);
        return call0(rdram, ctx, s60::request_exit_mode_for_event_address);
    }
    call0(rdram, ctx, s60::play_event_exit_sound_address);
    store_u16(rdram, scene_half, 194);
    request_mode(rdram, ctx, 15, 194, 1, 6, 2);
}

// request_default_exit(): a skipped event exits as the last event of its chain
ZEPHR_FUNC void func_801C0834_6B3DA4(uint8_t* rdram, zephr_context* ctx) {
    GuestFrame frame(ctx, 0x18);
    if (word(rdram, g::event_skip_flag) != 0) {
        call0(rdram, ctx, s60::play_event_exit_sound_address);
        call0(rdram, ctx, s60::set_next_scene_from_event_address);
    } else {
        call0(rdram, ctx, s60::set_exit_scene_from_table_address);
    }
    call0(rdram, ctx, s60::set_scene_entry_from_event_address);
    call0(rdram, ctx, s60::request_exit_mode_for_event_address);
}

// set_exit_scene_from_table()
ZEPHR_FUNC void func_801C088C_6B3DFC(uint8_t* rdram, zephr_context*) {
    const uint32_t n = word(rdram, g::event_number);
    store_u16(rdram, scene_half, static_cast<uint16_t>(load_u32(rdram, g::event_scene_table + 4 * n)));
}

// request_exit_mode_for_event(): the mode request of the event number in the current scene
ZEPHR_FUNC void func_801C0914_6B3E84(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t n = word(rdram, g::event_number);
    const uint32_t scene = load_u16(rdram, scene_half);
    switch (n) {
        case 7: return request_mode(rdram, ctx, 15, scene, 6, 6, 0);
        case 8: return request_mode(rdram, ctx, 29, scene, 6, 6, 2);
        case 4: case 9: case 11: case 12: case 14: case 15: case 16: case 17: case 19: case 21: case 22: case 23:
        case 24: case 27:
            return request_mode(rdram, ctx, 15, scene, 6, 6, 2);
        default: return request_mode(rdram, ctx, 15, scene, 1, 6, 2);
    }
}

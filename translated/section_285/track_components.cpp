// The six event tracks that the shared event module runs: the child tasks of
// tracks 2 and 3 (entry, wait and run handlers), the components of tracks 0,
// 6, 7 and 8 that the event task steps itself, their command routines, and
// the bank and buffer record lists that track 3 releases in one call.
#include "module_calls.h"

using namespace velquora::guest;

namespace {

using namespace velquora::section285::calls;

constexpr uint32_t record_list_length = 20;
constexpr uint32_t bank_record_size = 24, buffer_record_size = 12;

struct Component {
    uint32_t track, commands, command_copy, ready_flag, arguments, setup, after_step;
};
constexpr Component track0{0, g::track0_commands, g::track0_command_copy, g::track0_ready_flag,
                           g::track0_argument_words, s285::request_default_camera_goal_address,
                           s285::track0_after_step_address};
constexpr Component track6{6, g::track6_commands, g::track6_command_copy, g::track6_ready_flag,
                           g::track6_argument_words, s285::track6_setup_address, s285::track6_after_step_address};
constexpr Component track7{7, g::track7_commands, g::track7_command_copy, g::track7_ready_flag,
                           g::track7_argument_words, s285::track7_setup_address, s285::track7_after_step_address};
constexpr Component track8{8, g::track8_commands, g::track8_command_copy, g::track8_ready_flag,
                           g::track8_argument_words, s285::track8_setup_address, s285::track8_after_step_address};

void reset_track(uint8_t* rdram, zephr_context* ctx, uint32_t track) {
    call_guest(rdram, ctx, lookup(s60::reset_event_track_address), track);
}
void dispatch(uint8_t* rdram, zephr_context* ctx, uint32_t table, uint32_t track, uint32_t copy) {
    call_guest(rdram, ctx, lookup(s60::dispatch_track_command_address), table, track, copy);
}
void install(uint8_t* rdram, zephr_context* ctx, uint32_t task, uint32_t handler) {
    call_guest(rdram, ctx, s6::set_task_handler, task, handler);
}

// A command routine keeps its two arguments in the caller's argument home words.
void home_arguments(uint8_t* rdram, const zephr_context* ctx) {
    store_u32(rdram, ctx->r29, arg_u32(ctx, 0));
    store_u32(rdram, ctx->r29 + 4, arg_u32(ctx, 1));
}

// A child task's entry: not ready, no task or object array yet, its track idle.
void child_entry(uint8_t* rdram, uint32_t ready_flag, uint32_t task_word, uint32_t objects_word) {
    set_word(rdram, ready_flag, 0);
    set_word(rdram, task_word, 0);
    set_word(rdram, objects_word, 0);
}
// A child task's wait: ready from the first call, running once the event runs.
void child_wait(uint8_t* rdram, zephr_context* ctx, uint32_t ready_flag, uint32_t run_handler) {
    const uint32_t task = arg_u32(ctx, 0);
    GuestFrame frame(ctx, 0x18);
    set_word(rdram, ready_flag, 1);
    if (event_running(rdram, ctx)) install(rdram, ctx, task, run_handler);
}
// A child task's run: the task and its object array kept for the overlays, then the track's command.
void child_run(uint8_t* rdram, zephr_context* ctx, uint32_t task_word, uint32_t objects_word, uint32_t track,
               uint32_t table, uint32_t copy) {
    set_word(rdram, task_word, arg_u32(ctx, 0));
    set_word(rdram, objects_word, arg_u32(ctx, 1));
    GuestFrame frame(ctx, 0x18);
    dispatch(rdram, ctx, table, track, copy);
}

void init_component(uint8_t* rdram, zephr_context* ctx, const Component& c) {
    GuestFrame frame(ctx, 0x18);
    set_word(rdram, c.ready_flag, 0);
    if (c.track == 0) {
        set_word(rdram, g::shake_scaling_flag, 0);
        set_word(rdram, g::effect_list_param, 0);
    }
    call_guest(rdram, ctx, lookup(c.setup), word(rdram, c.arguments), word(rdram, c.arguments + 4));
    reset_track(rdram, ctx, c.track);
    if (c.track == 0) {
        set_word(rdram, g::shake_count, 0);
        for (uint32_t i = 0; i < 32; ++i) set_word(rdram, g::shake_stack + 4 * i, 0);
        store_f32(rdram, g::event_shot_float_a, 10.0f);
        store_f32(rdram, g::event_shot_float_b, 2000.0f);
        call_guest(rdram, ctx, lookup(s285::set_camera_scalar_address), load_f32(rdram, g::initial_camera_scalar));
    }
    set_word(rdram, c.ready_flag, 1);
}
void run_component(uint8_t* rdram, zephr_context* ctx, const Component& c) {
    GuestFrame frame(ctx, 0x18);
    if (!event_running(rdram, ctx)) return;
    set_word(rdram, c.arguments, 0);
    set_word(rdram, c.arguments + 4, 0);
    dispatch(rdram, ctx, c.commands, c.track, c.command_copy);
    if (c.track == 0) call_guest(rdram, ctx, lookup(s285::apply_camera_shake_address));
    call_guest(rdram, ctx, lookup(c.after_step));
}

// count += 1 -> 1 while the new count is below the list's length (signed); the count is not clamped.
void count_record(uint8_t* rdram, zephr_context* ctx, uint32_t count_word) {
    const int32_t n = static_cast<int32_t>(word(rdram, count_word)) + 1;
    set_word(rdram, count_word, static_cast<uint32_t>(n));
    return_s32(ctx, n < static_cast<int32_t>(record_list_length) ? 1 : 0);
}

// Releases the first `count` records of a list. The count word is read again
// after each record; a count above the list's length walks the whole list
// and no further, so nothing past the list is touched.
void release_list(uint8_t* rdram, zephr_context* ctx, uint32_t count_word, uint32_t first, uint32_t size,
                  uint32_t release) {
    if (word(rdram, count_word) == 0) return;
    for (uint32_t i = 0; static_cast<int32_t>(i) < static_cast<int32_t>(word(rdram, count_word)) && i < record_list_length;
         ++i)
        call_guest(rdram, ctx, lookup(release), first + size * i);
    set_word(rdram, count_word, 0);
}

}  // namespace

// track2_task_entry(task, objects)
ZEPHR_FUNC void func_8038B7E0_8505A0(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t task = arg_u32(ctx, 0);
    GuestFrame frame(ctx, 0x18);
    child_entry(rdram, g::track2_ready_flag, g::track2_task_word, g::track2_objects_word);
    reset_track(rdram, ctx, 2);
    call_guest(rdram, ctx, lookup(s285::reset_track2_bank_record_address));
    install(rdram, ctx, task, s285::track2_task_wait_address);
}

// track2_task_wait(task, objects)
ZEPHR_FUNC void func_8038B838_8505F8(uint8_t* rdram, zephr_context* ctx) {
    child_wait(rdram, ctx, g::track2_ready_flag, s285::track2_task_run_address);
}

// track2_task_run(task, objects)
ZEPHR_FUNC void func_8038B87C_85063C(uint8_t* rdram, zephr_context* ctx) {
    child_run(rdram, ctx, g::track2_task_word, g::track2_objects_word, 2, g::track2_commands, g::track2_command_copy);
}

// track2_task_ready() -> the ready flag
ZEPHR_FUNC void func_8038B8C0_850680(uint8_t* rdram, zephr_context* ctx) {
    return_u32(ctx, word(rdram, g::track2_ready_flag));
}

// release_track2_bank(argument, argument) -> 1
ZEPHR_FUNC void func_8038B8CC_85068C(uint8_t* rdram, zephr_context* ctx) {
    home_arguments(rdram, ctx);
    GuestFrame frame(ctx, 0x18);
    call_guest(rdram, ctx, lookup(s60::release_bank_resources_address), g::track2_bank_record);
    call_guest(rdram, ctx, lookup(s285::reset_track2_bank_record_address));
    return_s32(ctx, 1);
}

// reset_track2_bank_record()
ZEPHR_FUNC void func_8038B8FC_8506BC(uint8_t* rdram, zephr_context* ctx) {
    GuestFrame frame(ctx, 0x18);
    call_guest(rdram, ctx, lookup(s60::init_slot_records_24_address), 1, g::track2_bank_record);
}

// Track 2's command routine that does nothing (argument, argument)
ZEPHR_FUNC void func_8038B924_8506E4(uint8_t* rdram, zephr_context* ctx) { home_arguments(rdram, ctx); }

// return_track2_to_wait(argument, argument)
ZEPHR_FUNC void func_8038B930_8506F0(uint8_t* rdram, zephr_context* ctx) {
    home_arguments(rdram, ctx);
    GuestFrame frame(ctx, 0x18);
    install(rdram, ctx, word(rdram, g::track2_task_word), s285::track2_task_wait_address);
}

// Track 2's command routine that does nothing (argument, argument)
ZEPHR_FUNC void func_8038B964_850724(uint8_t* rdram, zephr_context* ctx) { home_arguments(rdram, ctx); }

// track3_task_entry(task, objects)
ZEPHR_FUNC void func_8038B970_850730(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t task = arg_u32(ctx, 0);
    GuestFrame frame(ctx, 0x18);
    child_entry(rdram, g::track3_ready_flag, g::track3_task_word, g::track3_objects_word);
    set_word(rdram, g::event_buffer_record_count, 0);
    set_word(rdram, g::event_bank_record_count, 0);
    reset_track(rdram, ctx, 3);
    call_guest(rdram, ctx, lookup(s285::reset_event_resource_lists_address));
    install(rdram, ctx, task, s285::track3_task_wait_address);
}

// track3_task_wait(task, objects)
ZEPHR_FUNC void func_8038B9DC_85079C(uint8_t* rdram, zephr_context* ctx) {
    child_wait(rdram, ctx, g::track3_ready_flag, s285::track3_task_run_address);
}

// track3_task_run(task, objects)
ZEPHR_FUNC void func_8038BA20_8507E0(uint8_t* rdram, zephr_context* ctx) {
    child_run(rdram, ctx, g::track3_task_word, g::track3_objects_word, 3, g::track3_commands, g::track3_command_copy);
}

// track3_task_ready() -> the ready flag
ZEPHR_FUNC void func_8038BA64_850824(uint8_t* rdram, zephr_context* ctx) {
    return_u32(ctx, word(rdram, g::track3_ready_flag));
}

// count_bank_record() -> 1 while fewer than 20 bank records are counted
ZEPHR_FUNC void func_8038BA70_850830(uint8_t* rdram, zephr_context* ctx) {
    count_record(rdram, ctx, g::event_bank_record_count);
}

// next_effect_slot_ok() -> 1 while fewer than 20 buffer records are counted
ZEPHR_FUNC void func_8038BA8C_85084C(uint8_t* rdram, zephr_context* ctx) {
    count_record(rdram, ctx, g::event_buffer_record_count);
}

// release_event_resources(argument, argument) -> 1
ZEPHR_FUNC void func_8038BAA8_850868(uint8_t* rdram, zephr_context* ctx) {
    home_arguments(rdram, ctx);
    GuestFrame frame(ctx, 0x18);
    release_list(rdram, ctx, g::event_bank_record_count, g::event_bank_records, bank_record_size,
                 s60::release_bank_resources_address);
    release_list(rdram, ctx, g::event_buffer_record_count, g::event_buffer_records, buffer_record_size,
                 s60::release_bank_buffer_address);
    call_guest(rdram, ctx, lookup(s285::reset_event_resource_lists_address));
    return_s32(ctx, 1);
}

// reset_event_resource_lists()
ZEPHR_FUNC void func_8038BB6C_85092C(uint8_t* rdram, zephr_context* ctx) {
    GuestFrame frame(ctx, 0x18);
    set_word(rdram, g::event_bank_record_count, 0);
    set_word(rdram, g::event_buffer_record_count, 0);
    call_guest(rdram, ctx, lookup(s60::init_slot_records_24_address), record_list_length, g::event_bank_records);
    call_guest(rdram, ctx, lookup(s60::init_slot_records_12_address), record_list_length, g::event_buffer_records);
}

// Track 3's command routine that does nothing (argument, argument)
ZEPHR_FUNC void func_8038BBB4_850974(uint8_t* rdram, zephr_context* ctx) { home_arguments(rdram, ctx); }

// return_track3_to_wait(argument, argument)
ZEPHR_FUNC void func_8038BBC0_850980(uint8_t* rdram, zephr_context* ctx) {
    home_arguments(rdram, ctx);
    GuestFrame frame(ctx, 0x18);
    install(rdram, ctx, word(rdram, g::track3_task_word), s285::track3_task_wait_address);
}

// Track 3's command routine that does nothing (argument, argument)
ZEPHR_FUNC void func_8038BBF4_8509B4(uint8_t* rdram, zephr_context* ctx) { home_arguments(rdram, ctx); }

// init_track0_component(): the camera track, the shake stack and the camera defaults
ZEPHR_FUNC void func_8038BC00_8509C0(uint8_t* rdram, zephr_context* ctx) { init_component(rdram, ctx, track0); }

// run_track0_component(): track 0's command, then the camera shake
ZEPHR_FUNC void func_8038BCE0_850AA0(uint8_t* rdram, zephr_context* ctx) { run_component(rdram, ctx, track0); }

// track0_component_ready() -> the ready flag
ZEPHR_FUNC void func_8038BD3C_850AFC(uint8_t* rdram, zephr_context* ctx) {
    return_u32(ctx, word(rdram, g::track0_ready_flag));
}

// Track 0's routine of no arguments -> 1
ZEPHR_FUNC void func_8038BD48_850B08(uint8_t*, zephr_context* ctx) { return_s32(ctx, 1); }

// track0_after_step() -> 1
ZEPHR_FUNC void func_8038C5D4_851394(uint8_t*, zephr_context* ctx) { return_s32(ctx, 1); }

// Track 0's command routines that do nothing (argument, argument)
ZEPHR_FUNC void func_8038C5DC_85139C(uint8_t* rdram, zephr_context* ctx) { home_arguments(rdram, ctx); }
ZEPHR_FUNC void func_8038C5E8_8513A8(uint8_t* rdram, zephr_context* ctx) { home_arguments(rdram, ctx); }
ZEPHR_FUNC void func_8038C5F4_8513B4(uint8_t* rdram, zephr_context* ctx) { home_arguments(rdram, ctx); }

// init_track6_component()
ZEPHR_FUNC void func_8038C8D0_851690(uint8_t* rdram, zephr_context* ctx) { init_component(rdram, ctx, track6); }

// run_track6_component()
ZEPHR_FUNC void func_8038C914_8516D4(uint8_t* rdram, zephr_context* ctx) { run_component(rdram, ctx, track6); }

// track6_component_ready() -> the ready flag
ZEPHR_FUNC void func_8038C968_851728(uint8_t* rdram, zephr_context* ctx) {
    return_u32(ctx, word(rdram, g::track6_ready_flag));
}

// Track 6's routine of no arguments -> 1
ZEPHR_FUNC void func_8038C974_851734(uint8_t*, zephr_context* ctx) { return_s32(ctx, 1); }

// track6_setup(argument word, argument word) -> 1
ZEPHR_FUNC void func_8038C9FC_8517BC(uint8_t*, zephr_context* ctx) { return_s32(ctx, 1); }

// track6_after_step() -> 1
ZEPHR_FUNC void func_8038CA0C_8517CC(uint8_t*, zephr_context* ctx) { return_s32(ctx, 1); }

// Track 6's command routines that do nothing (argument, argument)
ZEPHR_FUNC void func_8038CA14_8517D4(uint8_t* rdram, zephr_context* ctx) { home_arguments(rdram, ctx); }
ZEPHR_FUNC void func_8038CA20_8517E0(uint8_t* rdram, zephr_context* ctx) { home_arguments(rdram, ctx); }
ZEPHR_FUNC void func_8038CA2C_8517EC(uint8_t* rdram, zephr_context* ctx) { home_arguments(rdram, ctx); }

// init_track7_component()
ZEPHR_FUNC void func_8038CA40_851800(uint8_t* rdram, zephr_context* ctx) { init_component(rdram, ctx, track7); }

// run_track7_component()
ZEPHR_FUNC void func_8038CA8C_85184C(uint8_t* rdram, zephr_context* ctx) { run_component(rdram, ctx, track7); }

// track7_component_ready() -> the ready flag
ZEPHR_FUNC void func_8038CAE0_8518A0(uint8_t* rdram, zephr_context* ctx) {
    return_u32(ctx, word(rdram, g::track7_ready_flag));
}

// Track 7's routine of no arguments -> 1
ZEPHR_FUNC void func_8038CAEC_8518AC(uint8_t*, zephr_context* ctx) { return_s32(ctx, 1); }

// track7_setup(argument word, argument word) -> 1
ZEPHR_FUNC void func_8038D1A0_851F60(uint8_t*, zephr_context* ctx) { return_s32(ctx, 1); }

// track7_after_step() -> 1
ZEPHR_FUNC void func_8038D1B0_851F70(uint8_t*, zephr_context* ctx) { return_s32(ctx, 1); }

// Track 7's command routines that do nothing (argument, argument)
ZEPHR_FUNC void func_8038D1B8_851F78(uint8_t* rdram, zephr_context* ctx) { home_arguments(rdram, ctx); }
ZEPHR_FUNC void func_8038D1C4_851F84(uint8_t* rdram, zephr_context* ctx) { home_arguments(rdram, ctx); }
ZEPHR_FUNC void func_8038D1D0_851F90(uint8_t* rdram, zephr_context* ctx) { home_arguments(rdram, ctx); }

// init_track8_component()
ZEPHR_FUNC void func_8038D1E0_851FA0(uint8_t* rdram, zephr_context* ctx) { init_component(rdram, ctx, track8); }

// run_track8_component()
ZEPHR_FUNC void func_8038D224_851FE4(uint8_t* rdram, zephr_context* ctx) { run_component(rdram, ctx, track8); }

// track8_component_ready() -> the ready flag
ZEPHR_FUNC void func_8038D278_852038(uint8_t* rdram, zephr_context* ctx) {
    return_u32(ctx, word(rdram, g::track8_ready_flag));
}

// Track 8's routine of no arguments -> 1
ZEPHR_FUNC void func_8038D284_852044(uint8_t*, zephr_context* ctx) { return_s32(ctx, 1); }

// track8_setup(argument word, argument word) -> 1
ZEPHR_FUNC void func_8038D7D4_852594(uint8_t*, zephr_context* ctx) { return_s32(ctx, 1); }

// track8_after_step() -> 1
ZEPHR_FUNC void func_8038D7E4_8525A4(uint8_t*, zephr_context* ctx) { return_s32(ctx, 1); }

// Track 8's command routines that do nothing (argument, argument)
ZEPHR_FUNC void func_8038D7EC_8525AC(uint8_t* rdram, zephr_context* ctx) { home_arguments(rdram, ctx); }
ZEPHR_FUNC void func_8038D7F8_8525B8(uint8_t* rdram, zephr_context* ctx) { home_arguments(rdram, ctx); }
ZEPHR_FUNC void func_8038D804_8525C4(uint8_t* rdram, zephr_context* ctx) { home_arguments(rdram, ctx); }

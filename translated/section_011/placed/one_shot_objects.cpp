// Small one-shot scene logic: the callback object that checks its
// conditions once and then runs one routine of a four-entry table and ends;
// the one-action routines that set a sound cue or add a live placement from
// the task's spawn record; and the timed notice that prints a line and waits
// for a button or 2000 frames before it asks for the next game mode.
#include "velquora/game_globals.h"
#include "velquora/guest.h"
#include "velquora/kernel/controller_records.h"
#include "velquora/section_011/game_state.h"
#include "velquora/section_011/placed_records.h"
#include "velquora/section_006.h"
#include "velquora/section_011.h"
#include "velquora/section_017.h"
#include "velquora/section_data.h"

using namespace velquora::guest;

namespace {

namespace s6 = velquora::section_6;
namespace s11 = velquora::section_11;
namespace s17 = velquora::section_17;
namespace g = velquora::globals;
namespace gs = velquora::section11::game_state;
namespace pt = velquora::section11::placed_task;
namespace pad = velquora::kernel::controller_state;
constexpr uint32_t state = gs::address;

// The spawn record of these objects.
constexpr uint32_t record_x = 0x06, record_y = 0x08, record_z = 0x0A, record_yaw = 0x0C;  // s16
constexpr uint32_t callback_index = 0x10;   // u8: 4 and above remove the object
constexpr uint32_t conditions = 0x11;       // u8: bit 0 not in modes 9 and 24, bit 1 only at the stage
constexpr uint32_t stage_value = 0x13;      // u8
constexpr uint32_t parameter_1 = 0x14, parameter_2 = 0x16, parameter_3 = 0x18;  // u16
constexpr uint8_t not_in_modes = 0x01, only_at_stage = 0x02;
constexpr uint32_t callbacks = 4;

constexpr uint32_t callbacks_run = 0x22A;  // u16 of game_state
constexpr uint32_t stage_byte = 0x3A6;     // u8 of game_state
constexpr int32_t excluded_mode_a = 9, excluded_mode_b = 24, cue_mode_kept_out = 4;

constexpr uint32_t notice_counter = 0x3C;  // u16 of the notice's task
constexpr uint16_t notice_timeout = 2000;
constexpr uint16_t start_buttons = 0xF000;  // A, B, Z, Start
constexpr uint16_t notice_area = 115, timeout_area = 114;
constexpr uint32_t pressed_on_pad_0 = pad::first_address + pad::pressed;

uint32_t spawn_record_of(const uint8_t* rdram, uint32_t task) { return load_u32(rdram, task + pt::spawn_record); }
int32_t requested_mode(uint8_t* rdram, zephr_context* ctx) { return call_guest(rdram, ctx, s11::get_requested_game_mode); }
void destroy(uint8_t* rdram, zephr_context* ctx, uint32_t task) { call_guest(rdram, ctx, s6::destroy_task, task); }

// The cue routine belongs to the character-control overlay: while another overlay holds its place the cue is skipped.
void set_cue_from_record(uint8_t* rdram, zephr_context* ctx, uint32_t record) {
    zephr_func_t* cue = velquora::function_of_loaded_section(17, s17::set_sound_cue_address);
    if (cue == nullptr) return;
    call_guest(rdram, ctx, cue, uint32_t{load_u16(rdram, record + parameter_1)}, uint32_t{load_u16(rdram, record + parameter_2)},
               uint32_t{load_u16(rdram, record + parameter_3)});
}

// add_live_placement's arguments from the record: the position in tenths, the yaw and the three parameters.
void add_placement(uint8_t* rdram, zephr_context* ctx, zephr_func_t* adder) {
    const uint32_t record = spawn_record_of(rdram, arg_u32(ctx, 0));
    const auto tenth = [&](uint32_t at) { return static_cast<float>(static_cast<double>(load_s16(rdram, record + at)) / 10.0); };
    GuestFrame frame(ctx, 0x20);
    call_guest(rdram, ctx, adder, tenth(record_x), tenth(record_y), tenth(record_z),
               static_cast<int32_t>(load_s16(rdram, record + record_yaw)), uint32_t{load_u16(rdram, record + parameter_1)},
               uint32_t{load_u16(rdram, record + parameter_2)}, uint32_t{load_u16(rdram, record + parameter_3)});
}

void request_mode(uint8_t* rdram, zephr_context* ctx, uint32_t mode, uint32_t area) {
    GuestFrame frame(ctx, 0x18);
    call_guest(rdram, ctx, s11::request_game_mode, mode, area, 1u, 1u, 0u);
}

}  // namespace

// callback_object_init_handler(task, objects): removed outside its modes, away from its stage or with
// an index of 4 and above; otherwise armed to run its callback on the next frame.
ZEPHR_FUNC void func_80138F60_518670(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t task = arg_u32(ctx, 0), record = spawn_record_of(rdram, task);
    const uint8_t bits = load_u8(rdram, record + conditions);
    if ((bits & not_in_modes) != 0 &&
        (requested_mode(rdram, ctx) == excluded_mode_a || requested_mode(rdram, ctx) == excluded_mode_b))
        return destroy(rdram, ctx, task);
    if ((bits & only_at_stage) != 0 && load_u8(rdram, state + stage_byte) != load_u8(rdram, record + stage_value))
        return destroy(rdram, ctx, task);
    if (load_u8(rdram, record + callback_index) >= callbacks) return destroy(rdram, ctx, task);
    store_u16(rdram, state + callbacks_run, 0);
    call_guest(rdram, ctx, s6::set_task_handler, task, s11::callback_object_run_handler_address);
}

// callback_object_run_handler(task, objects): the table's routine with the task (none for a zero
// entry), then the task ends; a wrapped counter puts both off by a frame.
ZEPHR_FUNC void func_80139034_518744(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t task = arg_u32(ctx, 0);
    const uint16_t n = static_cast<uint16_t>(load_u16(rdram, state + callbacks_run) + 1);
    store_u16(rdram, state + callbacks_run, n);
    if (n == 0) return;
    const uint32_t index = load_u8(rdram, spawn_record_of(rdram, task) + callback_index);
    const uint32_t routine = index < callbacks ? load_u32(rdram, g::callback_object_table + 4 * index) : 0;
    if (!missing(routine)) call_guest(rdram, ctx, LOOKUP_FUNC(routine), task);
    destroy(rdram, ctx, task);
}

// spawn_sound_cue(task): the record's cue, except a cue of mode 4 while game mode 24 is requested.
ZEPHR_FUNC void func_801390A0_5187B0(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t record = spawn_record_of(rdram, arg_u32(ctx, 0));
    if (requested_mode(rdram, ctx) == excluded_mode_b && load_u16(rdram, record + parameter_2) == cue_mode_kept_out) return;
    set_cue_from_record(rdram, ctx, record);
}

// spawn_live_placement(task): a live placement at the record's position.
ZEPHR_FUNC void func_8013910C_51881C(uint8_t* rdram, zephr_context* ctx) { add_placement(rdram, ctx, s11::add_live_placement); }

// spawn_typed_live_placement(task): a staged live placement at the record's position.
ZEPHR_FUNC void func_801391B0_5188C0(uint8_t* rdram, zephr_context* ctx) {
    add_placement(rdram, ctx, s11::add_live_staged_placement);
}

// spawn_sound_cue_at_stage(task): the record's cue when the stage byte matches.
ZEPHR_FUNC void func_80139254_518964(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t record = spawn_record_of(rdram, arg_u32(ctx, 0));
    if (load_u8(rdram, state + stage_byte) == load_u8(rdram, record + stage_value)) set_cue_from_record(rdram, ctx, record);
}

// timed_notice_init_handler(task, objects): the print on the next frame.
ZEPHR_FUNC void func_801392B0_5189C0(uint8_t* rdram, zephr_context* ctx) {
    call_guest(rdram, ctx, s6::set_task_handler, arg_u32(ctx, 0), s11::timed_notice_print_handler_address);
}

// timed_notice_print_handler(task, objects): the notice's line, then the wait.
ZEPHR_FUNC void func_801392D8_5189E8(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t task = arg_u32(ctx, 0);
    {
        GuestFrame frame(ctx, 0x18);
        call_guest(rdram, ctx, s6::print_text, 0u, 2000u, 80u, g::timed_notice_format, 10u);
    }
    call_guest(rdram, ctx, s6::set_task_handler, task, s11::timed_notice_wait_handler_address);
}

// timed_notice_wait_handler(task, objects): A, B, Z or Start asks for mode 5, more than 2000 frames
// for mode 6; asked again every frame until the mode changes.
ZEPHR_FUNC void func_80139328_518A38(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t task = arg_u32(ctx, 0);
    store_u16(rdram, state + gs::request_area_id, notice_area);
    if ((load_u16(rdram, pressed_on_pad_0) & start_buttons) != 0) request_mode(rdram, ctx, 5, notice_area);
    if (load_u16(rdram, task + notice_counter) > notice_timeout) {
        store_u16(rdram, state + gs::request_area_id, timeout_area);
        request_mode(rdram, ctx, 6, timeout_area);
    }
    store_u16(rdram, task + notice_counter, static_cast<uint16_t>(load_u16(rdram, task + notice_counter) + 1));
}

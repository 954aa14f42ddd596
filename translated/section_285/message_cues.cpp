// Messages of the events: the timed message (a message after a delay, done
// once the message system is idle again), and the three sequencers of the
// message cue halfword (a held cue, a counted run at a fixed rate, a paged
// run that follows the message system). Each machine keeps a table of three
// phase routines that its run routine calls by guest address.
#include "module_calls.h"
#include "zephr/traps.h"

using namespace velquora::guest;

namespace {

using namespace velquora::section285::calls;

// Each machine's block starts with its three phase routines, then its phase word.
constexpr uint32_t phase_word = 0xC;
namespace timed {
constexpr uint32_t phase = 0x10, delay = 0x14, message = 0x18;
}
namespace counted {
constexpr uint32_t step = 0x10, current = 0x14, last = 0x18, counter = 0x1C;
}
namespace held {
constexpr uint32_t counter = 0x10, limit = 0x14;
}
namespace paged {
constexpr uint32_t current = 0x10, last = 0x14;
}

void set_phase_table(uint8_t* rdram, uint32_t machine, uint32_t first, uint32_t second, uint32_t third) {
    set_word(rdram, machine, first);
    set_word(rdram, machine + 4, second);
    set_word(rdram, machine + 8, third);
}
// Runs the phase routine of the machine's phase and gives its v0. A machine
// that was never started in this load (its table still zero) or whose phase
// is outside the table runs nothing and answers 0, as an idle machine.
void run_phase(uint8_t* rdram, zephr_context* ctx, uint32_t machine, uint32_t phase_at) {
    const uint32_t phase = word(rdram, phase_at);
    const uint32_t routine = phase < 3 ? word(rdram, machine + 4 * phase) : 0;
    if (missing(routine)) return return_s32(ctx, 0);
    GuestFrame frame(ctx, 0x18);
    return_s32(ctx, call_guest(rdram, ctx, lookup(routine)));
}
void set_cue(uint8_t* rdram, zephr_context* ctx, uint32_t cue) {
    call_guest(rdram, ctx, lookup(s285::set_message_cue_address), cue);
}
// After a run's last value: the next phase is the last one, else the first again.
void advance(uint8_t* rdram, uint32_t machine, uint32_t current_at, uint32_t last_at) {
    const int32_t current = static_cast<int32_t>(word(rdram, current_at)) + 1;
    set_word(rdram, current_at, static_cast<uint32_t>(current));
    set_word(rdram, machine + phase_word, static_cast<int32_t>(word(rdram, last_at)) < current ? 2 : 0);
}

}  // namespace

// start_timed_message(delay seconds, message)
ZEPHR_FUNC void func_8038CB60_851920(uint8_t* rdram, zephr_context* ctx) {
    const float delay = arg_f32(ctx, 0);
    const uint32_t message = arg_u32(ctx, 1);
    const uint32_t m = g::timed_message;
    GuestFrame frame(ctx, 0x18);
    set_word(rdram, m + timed::phase, 0);
    store_f32(rdram, m + timed::delay, delay);
    set_phase_table(rdram, m, s285::timed_message_wait_delay_address, s285::timed_message_wait_idle_address,
                    s285::timed_message_done_address);
    if (delay > 0.0f) start_timer(rdram, ctx, message_delay_timer);
    set_word(rdram, m + timed::message, message);
}

// run_timed_message() -> 1 once the message was shown and the message system is idle again
ZEPHR_FUNC void func_8038CBF0_8519B0(uint8_t* rdram, zephr_context* ctx) {
    run_phase(rdram, ctx, g::timed_message, g::timed_message + timed::phase);
}

// timed_message_wait_delay() -> 0: the message starts once the delay has passed (at once without one)
ZEPHR_FUNC void func_8038CC28_8519E8(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t m = g::timed_message;
    const float delay = load_f32(rdram, m + timed::delay);
    GuestFrame frame(ctx, 0x18);
    if (delay > 0.0f) {
        if (timer_reached(rdram, ctx, message_delay_timer, delay)) {
            stop_timer(rdram, ctx, message_delay_timer);
            call_guest(rdram, ctx, lookup(s285::begin_message_address), word(rdram, m + timed::message));
            set_word(rdram, m + timed::phase, 1);
        }
    } else {
        call_guest(rdram, ctx, lookup(s285::begin_message_address), word(rdram, m + timed::message));
        set_word(rdram, m + timed::phase, 1);
    }
    return_s32(ctx, 0);
}

// timed_message_wait_idle() -> 0
ZEPHR_FUNC void func_8038CCC4_851A84(uint8_t* rdram, zephr_context* ctx) {
    GuestFrame frame(ctx, 0x18);
    const bool idle = call_guest(rdram, ctx, s6::message_idle) != 0;
    set_word(rdram, g::timed_message + timed::phase, idle ? 2 : 1);
    return_s32(ctx, 0);
}

// timed_message_done() -> 1
ZEPHR_FUNC void func_8038CD0C_851ACC(uint8_t*, zephr_context* ctx) { return_s32(ctx, 1); }

// begin_message(message)
ZEPHR_FUNC void func_8038CD1C_851ADC(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t message = arg_u32(ctx, 0);
    GuestFrame frame(ctx, 0x18);
    call_guest(rdram, ctx, s6::start_message, message);
}

// show_message_now(message): the message at once, the cue at 0
ZEPHR_FUNC void func_8038CD3C_851AFC(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t message = arg_u32(ctx, 0);
    GuestFrame frame(ctx, 0x18);
    call_guest(rdram, ctx, s6::start_message, message);
    store_u16(rdram, g::message_cue_halfword, 0);
}

// set_message_cue(cue)
ZEPHR_FUNC void func_8038CD6C_851B2C(uint8_t* rdram, zephr_context* ctx) {
    store_u16(rdram, g::message_cue_halfword, static_cast<uint16_t>(arg_u32(ctx, 0)));
}

// start_counted_cue_run(record {first, last, total frames})
ZEPHR_FUNC void func_8038CD78_851B38(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t record = arg_u32(ctx, 0), m = g::counted_cue_run;
    const int32_t first = static_cast<int32_t>(word(rdram, record));
    const int32_t last = static_cast<int32_t>(word(rdram, record + 4));
    const int32_t total = static_cast<int32_t>(word(rdram, record + 8));
    const int32_t values = static_cast<int32_t>(static_cast<uint32_t>(last) - static_cast<uint32_t>(first) + 1);
    // The game's division traps on a divisor of 0; INT_MIN / -1 gives the MIPS quotient INT_MIN.
    if (values == 0) do_break(s285::start_counted_cue_run_address);
    const int32_t step = values == -1 ? static_cast<int32_t>(0u - static_cast<uint32_t>(total)) : total / values;
    set_word(rdram, m + counted::step, static_cast<uint32_t>(step));
    set_word(rdram, m + counted::current, static_cast<uint32_t>(first));
    set_word(rdram, m + counted::last, static_cast<uint32_t>(last));
    set_phase_table(rdram, m, s285::counted_cue_begin_address, s285::counted_cue_step_address,
                    s285::counted_cue_done_address);
    set_word(rdram, m + phase_word, 0);
}

// run_counted_cue_run() -> 1 when done
ZEPHR_FUNC void func_8038CE20_851BE0(uint8_t* rdram, zephr_context* ctx) {
    run_phase(rdram, ctx, g::counted_cue_run, g::counted_cue_run + phase_word);
}

// counted_cue_begin() -> 0
ZEPHR_FUNC void func_8038CE58_851C18(uint8_t* rdram, zephr_context* ctx) {
    set_word(rdram, g::counted_cue_run + counted::counter, 0);
    set_word(rdram, g::counted_cue_run + phase_word, 1);
    return_s32(ctx, 0);
}

// counted_cue_step() -> 0: the value on step + 1 calls, then the next value
ZEPHR_FUNC void func_8038CE74_851C34(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t m = g::counted_cue_run;
    const int32_t counter = static_cast<int32_t>(word(rdram, m + counted::counter));
    if (static_cast<int32_t>(word(rdram, m + counted::step)) < counter) {
        advance(rdram, m, m + counted::current, m + counted::last);
    } else {
        GuestFrame frame(ctx, 0x18);
        set_cue(rdram, ctx, word(rdram, m + counted::current));
        set_word(rdram, m + counted::counter, static_cast<uint32_t>(counter + 1));
    }
    return_s32(ctx, 0);
}

// counted_cue_done() -> 1, the cue back at 0
ZEPHR_FUNC void func_8038CF10_851CD0(uint8_t* rdram, zephr_context* ctx) {
    GuestFrame frame(ctx, 0x18);
    set_cue(rdram, ctx, 0);
    return_s32(ctx, 1);
}

// start_held_cue(cue, frame limit)
ZEPHR_FUNC void func_8038CF3C_851CFC(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t cue = arg_u32(ctx, 0), limit = arg_u32(ctx, 1), m = g::held_cue;
    GuestFrame frame(ctx, 0x18);
    set_phase_table(rdram, m, s285::held_cue_begin_address, s285::held_cue_count_address, s285::held_cue_done_address);
    set_word(rdram, m + phase_word, 0);
    set_word(rdram, m + held::limit, limit);
    set_cue(rdram, ctx, cue);
}

// run_held_cue() -> 1 when done
ZEPHR_FUNC void func_8038CF94_851D54(uint8_t* rdram, zephr_context* ctx) {
    run_phase(rdram, ctx, g::held_cue, g::held_cue + phase_word);
}

// held_cue_begin() -> 0
ZEPHR_FUNC void func_8038CFCC_851D8C(uint8_t* rdram, zephr_context* ctx) {
    set_word(rdram, g::held_cue + held::counter, 0);
    set_word(rdram, g::held_cue + phase_word, 1);
    return_s32(ctx, 0);
}

// held_cue_count() -> 0
ZEPHR_FUNC void func_8038CFE8_851DA8(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t m = g::held_cue;
    const int32_t c = static_cast<int32_t>(word(rdram, m + held::counter));
    if (static_cast<int32_t>(word(rdram, m + held::limit)) < c) set_word(rdram, m + phase_word, 2);
    set_word(rdram, m + held::counter, static_cast<uint32_t>(c + 1));
    return_s32(ctx, 0);
}

// held_cue_done() -> 1, the cue back at 0
ZEPHR_FUNC void func_8038D020_851DE0(uint8_t* rdram, zephr_context* ctx) {
    GuestFrame frame(ctx, 0x18);
    set_cue(rdram, ctx, 0);
    return_s32(ctx, 1);
}

// start_paged_cue_run(record {first, last})
ZEPHR_FUNC void func_8038D044_851E04(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t record = arg_u32(ctx, 0), m = g::paged_cue_run;
    set_word(rdram, m + paged::current, word(rdram, record));
    set_word(rdram, m + paged::last, word(rdram, record + 4));
    set_phase_table(rdram, m, s285::paged_cue_show_address, s285::paged_cue_wait_address, s285::paged_cue_done_address);
    set_word(rdram, m + phase_word, 0);
}

// run_paged_cue_run() -> 1 when done
ZEPHR_FUNC void func_8038D0A4_851E64(uint8_t* rdram, zephr_context* ctx) {
    run_phase(rdram, ctx, g::paged_cue_run, g::paged_cue_run + phase_word);
}

// paged_cue_show() -> 0
ZEPHR_FUNC void func_8038D0DC_851E9C(uint8_t* rdram, zephr_context* ctx) {
    GuestFrame frame(ctx, 0x18);
    set_cue(rdram, ctx, word(rdram, g::paged_cue_run + paged::current));
    set_word(rdram, g::paged_cue_run + phase_word, 1);
    return_s32(ctx, 0);
}

// paged_cue_wait() -> 0: the next value once the message system has reached the cue
ZEPHR_FUNC void func_8038D10C_851ECC(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t m = g::paged_cue_run;
    GuestFrame frame(ctx, 0x18);
    if (call_guest(rdram, ctx, s6::message_at_end) != 0) advance(rdram, m, m + paged::current, m + paged::last);
    return_s32(ctx, 0);
}

// paged_cue_done() -> 1, the cue back at 0
ZEPHR_FUNC void func_8038D174_851F34(uint8_t* rdram, zephr_context* ctx) {
    GuestFrame frame(ctx, 0x18);
    set_cue(rdram, ctx, 0);
    return_s32(ctx, 1);
}

// run_game_frame: one game frame per retrace message. It carries the switches
// between the high- and low-resolution video modes over several frames, picks
// the frame-rate mode, advances the play clock, runs input, the task tree and
// drawing, submits the display list, and waits out the frame interval.
#include "velquora/guest.h"
#include "velquora/kernel/scheduler_records.h"
#include "velquora/section_006.h"
#include "velquora/section_011.h"
#include "zephr/convert.h"
#include "zephr/memory.h"

using namespace velquora::guest;
using namespace velquora::kernel;
namespace s6 = velquora::section_6;
namespace s11 = velquora::section_11;
namespace gs = velquora::kernel::game_state_fields;

namespace {

// One resolution switch: its state and countdown words and what it switches to.
struct ResolutionSwitch {
    // Guest address of the word that holds the switch's progress, 0 to 3; the struct itself is
    // constant and keeps no progress of its own.
    uint32_t state;
    // Also a guest address; the count stored there is used only in state 2.
    uint32_t countdown;
    uint16_t request;
    // An index into vi_mode_table before the MPAL offset is added, not an address.
    uint32_t mode;
    uint32_t features;
    uint16_t high_resolution;
};

constexpr ResolutionSwitch to_low{frame::low_switch_state, frame::low_switch_countdown, frame::request_low,
                                  vi_mode_low_resolution, vi_features_low_resolution, 0};
constexpr ResolutionSwitch to_high{frame::high_switch_state, frame::high_switch_countdown, frame::request_high,
                                   vi_mode_high_resolution, vi_features_high_resolution, 1};

void set_draw_control(uint8_t* rdram, uint16_t value) { store_u16(rdram, frame::draw_control, value); }

// Advances one switch by at most one state per call. Only state 0 looks at the request word; once
// started, a switch runs through states 1 to 3 whatever that word then holds.
void step_switch(uint8_t* rdram, zephr_context* ctx, const GuestFrame& stack, const ResolutionSwitch& change) {
    const uint32_t state = load_u32(rdram, change.state);
    if (state == 0 && load_u16(rdram, frame::resolution_request) != change.request) return;
    switch (state) {
        case 0:
            call_guest(rdram, ctx, s6::reset_screen_fade);
            set_draw_control(rdram, frame::draw_normal);
            store_u8(rdram, gs::address + gs::fade_active, 0);
            store_u8(rdram, gs::address + gs::fade_flag_15d, 0);
            // Arguments five to eight go on the guest stack at 0x10 to 0x1C, because the calling
            // convention passes just the first four in registers. They must be in place before the
            // call below.
            stack.set_stack_argument(rdram, 0x10, 15);
            stack.set_stack_argument(rdram, 0x14, 0);
            stack.set_stack_argument(rdram, 0x18, 1);
            stack.set_stack_argument(rdram, 0x1C, 0);
            call_guest(rdram, ctx, s6::start_screen_fade, load_u32(rdram, gs::address + gs::fade_parent), 0u, 0u, 0u);
            store_u32(rdram, change.state, 1);
            break;
        case 1:
            // The switch stays in state 1, and drawing stays as it was, until fade_active reads
            // zero.
            if (load_u8(rdram, gs::address + gs::fade_active) != 0) break;
            set_draw_control(rdram, frame::draw_switching);
            store_s32(rdram, change.countdown, frame::switch_countdown);
            store_u32(rdram, change.state, 2);
            break;
        case 2: {
            set_draw_control(rdram, frame::draw_switching);
            // The test uses the value from before the decrement, so a countdown of 2 takes three
            // calls in this state: they see 2, 1 and 0, and the third one changes the mode.
            const int32_t before = load_s32(rdram, change.countdown);
            store_s32(rdram, change.countdown, before - 1);
            if (before != 0) break;
            const uint32_t mode =
                change.mode + (load_u32(rdram, boot::tv_type) == boot::tv_type_mpal ? vi_mode_mpal_offset : 0);
            call_guest(rdram, ctx, osViSetMode_zephr, vi_mode_table + mode * vi_mode_size);
            call_guest(rdram, ctx, osViSetSpecialFeatures_zephr, change.features);
            // Has to be stored before init_frame_tasks runs, since that routine reads this word to
            // choose the framebuffer addresses.
            store_u16(rdram, boot::high_resolution, change.high_resolution);
            call_guest(rdram, ctx, s6::init_frame_tasks);
            store_u32(rdram, change.state, 3);
            break;
        }
        case 3:
            set_draw_control(rdram, frame::draw_switching);
            stack.set_stack_argument(rdram, 0x10, 0);
            call_guest(rdram, ctx, s11::request_game_mode, 23u, 115u, 1u, 6u);
            store_u32(rdram, change.state, 0);
            // Clearing the request ends the switch; with state back at 0, a request left standing
            // would start the same switch again on the next call.
            store_u16(rdram, frame::resolution_request, 0);
            break;
        default: break;
    }
}

uint64_t read_time(uint8_t* rdram, zephr_context* ctx) {
    call_guest(rdram, ctx, osGetTime_zephr);
    // The time comes back as a high word in r2 and a low word in r3. Narrowing r3 to 32 unsigned
    // bits keeps a sign extension from setting the upper half of the result.
    return static_cast<uint64_t>(static_cast<uint32_t>(ctx->r2)) << 32 | static_cast<uint32_t>(ctx->r3);
}

uint64_t read_and_keep_time(uint8_t* rdram, zephr_context* ctx) {
    const uint64_t now = read_time(rdram, ctx);
    store_u64(rdram, frame::last_time, now);
    return now;
}

// Whole units of the double at `unit_us` microseconds since the frame start.
uint64_t units_since_frame_start(const uint8_t* rdram, uint64_t now, uint32_t unit_us) {
    // Converts counter ticks to microseconds, multiplying first to keep precision: 46875 ticks *
    // 64 / 3000 = 1000 us. `unit_us` is the guest address of the double, not its value.
    const uint64_t elapsed_us = (now - load_u64(rdram, frame::frame_start)) * 64 / 3000;
    return zephr::trunc_to_u64(static_cast<double>(elapsed_us) / load_f64(rdram, unit_us));
}

// Adds at most one minute per call. When the tick word reaches ticks_per_minute it restarts from
// 0, and ticks above the limit are not carried over.
void advance_play_clock(uint8_t* rdram, uint64_t ticks) {
    const uint32_t tick_word = frame::play_clock_ticks;
    const uint16_t sum = static_cast<uint16_t>(load_u16(rdram, tick_word) + static_cast<uint16_t>(ticks));
    store_u16(rdram, tick_word, sum);
    if (sum < frame::ticks_per_minute) return;
    store_u16(rdram, tick_word, 0);
    uint32_t clock = load_u16(rdram, frame::play_clock) + 1u;
    // The low six bits count minutes and the bits above them count hours. From 1:59, stored as 64
    // + 59 = 123, the increment gives 124, whose low bits are 60, so the clock becomes 64 + 64 =
    // 128, which is 2:00.
    if ((clock & 0x3F) == 60) clock = (clock & ~0x3Fu) + 64;
    if (clock > frame::play_clock_cap) clock = frame::play_clock_cap;
    store_u16(rdram, frame::play_clock, static_cast<uint16_t>(clock));
}

uint32_t pending_frames(uint8_t* rdram, zephr_context* ctx) {
    return static_cast<uint32_t>(call_guest(rdram, ctx, s6::scheduler_get_pending_frames, scheduler_record::address));
}

}  // namespace

// run_game_frame
ZEPHR_FUNC void func_80001454_002054(uint8_t* rdram, zephr_context* ctx) {
    GuestFrame stack(ctx, 0x30);
    store_u32(rdram, frame::load_accounting, 0);
    step_switch(rdram, ctx, stack, to_low);
    step_switch(rdram, ctx, stack, to_high);

    const uint8_t wanted = call_guest(rdram, ctx, s6::has_expansion_memory) != 0 ? 1 : 0;
    store_u8(rdram, frame::wanted_mode, wanted);
    // Leaving mode 1, or staying in it, takes effect at once. Entering it waits until fewer than
    // two frames are pending; until then the old mode stays in force.
    if (load_u8(rdram, frame::mode_in_force) == 1 || wanted == 0)
        store_u8(rdram, frame::mode_in_force, wanted);
    else if (pending_frames(rdram, ctx) < 2)
        store_u8(rdram, frame::mode_in_force, 1);
    const bool every_retrace = load_u8(rdram, frame::mode_in_force) == 1;
    // Returns before frame_start is touched, so the time of a skipped retrace is still counted by
    // the next frame that runs. The resolution switches above have already been stepped, so their
    // countdown also moves on skipped retraces.
    if (!every_retrace && pending_frames(rdram, ctx) >= 2) return;

    // The play clock needs the time since the previous frame_start, so this must happen before
    // frame_start is replaced below.
    const uint64_t now = read_and_keep_time(rdram, ctx);
    advance_play_clock(rdram, units_since_frame_start(rdram, now, frame::tick_length_us));
    store_u64(rdram, frame::frame_start, read_time(rdram, ctx));

    call_guest(rdram, ctx, s6::read_controllers);
    // In every-retrace mode the pools are reset before the task tree runs, even if drawing is then
    // skipped. In the other mode the reset waits until drawing is certain.
    if (every_retrace) call_guest(rdram, ctx, s6::begin_frame_block);
    call_guest(rdram, ctx, s11::advance_request_flags);
    call_guest(rdram, ctx, s6::run_task_tree);

    if (load_u16(rdram, frame::draw_control) != frame::draw_skip) {
        if (!every_retrace) call_guest(rdram, ctx, s6::begin_frame_block);
        const int32_t slot = load_s16(rdram, frame::slot);
        // Entries are 8 bytes apart and only the first word is copied: slot 1 reads slot_words +
        // 8.
        store_u32(rdram, frame::slot_word_copy, load_u32(rdram, frame::slot_words + 8 * static_cast<uint32_t>(slot)));
        call_guest(rdram, ctx, s6::render_frame);
        if (call_guest(rdram, ctx, s11::get_game_state_byte_3a0) == 1) call_guest(rdram, ctx, s6::run_hit_detection);
        // In every-retrace mode a frame is submitted only when none is pending. Otherwise the slot
        // is not flipped, and the next frame builds its list over the same block.
        if (!every_retrace || pending_frames(rdram, ctx) == 0) {
            call_guest(rdram, ctx, s6::submit_frame_display_list);
            // Flips between 0 and 1. It must follow the submission, which finds the block to send
            // through this same slot.
            store_s16(rdram, frame::slot, static_cast<int16_t>(load_s16(rdram, frame::slot) ^ 1));
        }
    }

    call_guest(rdram, ctx, s6::process_load_requests);
    store_u16(rdram, frame::frame_counter, static_cast<uint16_t>(load_u16(rdram, frame::frame_counter) + 1));

    const int32_t interval = call_guest(rdram, ctx, s11::get_frame_interval);
    // Also keeps a negative interval out of the loop below, where the unsigned comparison would
    // turn it into a huge bound.
    if (interval <= 0) return;
    // Polls the clock until enough whole units have passed since frame_start, which was set before
    // input was read, so the frame's own work counts towards the interval. An interval of 2 ends
    // the wait once the truncated count reaches 2.
    while (units_since_frame_start(rdram, read_and_keep_time(rdram, ctx), frame::pacing_unit_us) <
           static_cast<uint64_t>(static_cast<int64_t>(interval))) {
    }
}

// The screen fade: one fade task at a time fades the whole picture to a
// colour and back. start_screen_fade records the colour, timing and mode in
// the game state and creates the task; the task's states then run one per
// frame: the first creates a full-screen kind 13 rectangle in a drawing pass
// of its own, and the others raise its alpha (fade-out), wait for a frame
// buffer flip and hold, and lower it again (fade-in), as the mode asks.
#include <cstdint>

#include "velquora/engine/fade_records.h"
#include "velquora/drawing/draw_records.h"
#include "velquora/guest.h"
#include "velquora/kernel/task_records.h"
#include "velquora/section_006.h"
#include "velquora/section_011.h"

using namespace velquora::guest;
namespace s6 = velquora::section_6;
namespace s11 = velquora::section_11;
namespace fd = velquora::engine::fade;
namespace fr = velquora::engine::fade_rect;
namespace rect = velquora::drawing::screen_rect;
namespace ts = velquora::drawing::task_system;
namespace obj = velquora::kernel::game_object;

namespace {

uint8_t fade_u8(const uint8_t* rdram, uint32_t field) { return load_u8(rdram, fd::at(field)); }
uint16_t fade_u16(const uint8_t* rdram, uint32_t field) { return load_u16(rdram, fd::at(field)); }
void set_fade_u8(uint8_t* rdram, uint32_t field, uint8_t value) { store_u8(rdram, fd::at(field), value); }
void set_fade_u16(uint8_t* rdram, uint32_t field, uint16_t value) { store_u16(rdram, fd::at(field), value); }
uint8_t mode(const uint8_t* rdram) { return fade_u8(rdram, fd::flags) & fd::mode_bits; }

void set_display_suspend(uint8_t* rdram, uint16_t value) { store_u16(rdram, ts::at(ts::display_suspend), value); }

uint32_t started_pass(const uint8_t* rdram) {
    return fade_u8(rdram, fd::pass_select) != 0 ? fd::pass_selected : fd::pass_default;
}

// The fade's rectangle object: the first of the task's objects. A task whose
// object could not be created has none, and its states then only keep time.
uint32_t rectangle_object(const uint8_t* rdram, uint32_t task, uint32_t objects) {
    if (missing(load_u32(rdram, task + velquora::kernel::game_task::first_object))) return 0;
    return load_u32(rdram, objects);
}
uint32_t rectangle_of(const uint8_t* rdram, uint32_t object) {
    return missing(object) ? 0 : load_u32(rdram, object + obj::small_record);
}
void set_alpha(uint8_t* rdram, uint32_t record, uint32_t alpha) {
    if (!missing(record)) store_u8(rdram, record + rect::alpha, static_cast<uint8_t>(alpha));
}
void set_drawing_flags(uint8_t* rdram, uint32_t record, uint16_t flags) {
    if (!missing(record)) store_u16(rdram, record + rect::flags, flags);
}

// The alpha of `counter` frames out of the duration.
uint32_t alpha_at(const uint8_t* rdram, uint16_t counter) {
    return static_cast<uint32_t>(static_cast<int32_t>(counter) * 255 / static_cast<int32_t>(fade_u16(rdram, fd::duration)));
}

void end_fade(uint8_t* rdram, zephr_context* ctx, uint32_t task, uint32_t camera_mode) {
    set_fade_u8(rdram, fd::started, 0);
    call_guest(rdram, ctx, s6::destroy_task, task);
    store_u32(rdram, fd::at(fd::task), 0);
    call_guest(rdram, ctx, s11::stop_camera_mode_task, camera_mode);
}

}  // namespace

// fade_task_start(task, objects): the rectangle object, then the mode's first state
ZEPHR_FUNC void func_8001E4C0_01F0C0(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t task = arg_u32(ctx, 0);
    // The rectangle's set-up data lives in this frame; the set-up copies 60 bytes of it.
    GuestFrame frame(ctx, 0x60);
    const uint32_t data = static_cast<uint32_t>(frame.at(0x18));
    const uint8_t red = fade_u8(rdram, fd::red), green = fade_u8(rdram, fd::green), blue = fade_u8(rdram, fd::blue);
    store_s16(rdram, data + fr::x, 0);
    store_s16(rdram, data + fr::y, 0);
    store_s16(rdram, data + fr::width, 320);
    store_s16(rdram, data + fr::height, 240);
    store_u8(rdram, data + fr::colour, red);
    store_u8(rdram, data + fr::colour + 1, green);
    store_u8(rdram, data + fr::colour + 2, blue);
    store_u16(rdram, data + fr::border_width, 0);
    if (call_guest(rdram, ctx, s11::is_expanded_and_option_1) != 0 && (red != 0 || green != 0 || blue != 0)) {
        store_s16(rdram, data + fr::y, fr::band_y);
        store_s16(rdram, data + fr::height, fr::band_height);
    }
    const uint8_t m = fade_u8(rdram, fd::flags);
    const bool covered = m == fd::mode_hold_first || m == fd::mode_in;
    store_u8(rdram, data + fr::alpha, covered ? 255 : 0);
    store_u16(rdram, data + fr::flags, covered ? 0 : fr::flags_translucent);

    const uint32_t pass = started_pass(rdram);
    store_u16(rdram, fd::object_descriptor + velquora::kernel::object_descriptor::pass_mask, static_cast<uint16_t>(pass));
    store_u32(rdram, fd::object_descriptor + velquora::kernel::object_descriptor::kind_data, data);
    call_guest(rdram, ctx, s11::start_camera_mode_task, pass);
    call_guest(rdram, ctx, s6::create_object, task, fd::object_descriptor);

    set_fade_u16(rdram, fd::counter, m == fd::mode_in ? fade_u16(rdram, fd::duration) : 0);
    set_fade_u8(rdram, fd::flags, static_cast<uint8_t>(m << 4 | m | fd::flag_active));
    set_fade_u8(rdram, fd::started, 1);
    uint32_t next = s6::fade_task_fade_out_address;
    if ((m & fd::mode_bits) == fd::mode_hold_first) next = s6::fade_task_hold_address;
    else if ((m & fd::mode_bits) == fd::mode_in) next = s6::fade_task_fade_in_address;
    call_guest(rdram, ctx, s6::set_task_handler, task, next);
}

// fade_task_fade_out(task, objects): alpha up to full, then waits for a frame buffer flip
ZEPHR_FUNC void func_8001E66C_01F26C(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t task = arg_u32(ctx, 0);
    const uint32_t record = rectangle_of(rdram, rectangle_object(rdram, task, arg_u32(ctx, 1)));
    const uint16_t counter = static_cast<uint16_t>(fade_u16(rdram, fd::counter) + 1);
    set_fade_u16(rdram, fd::counter, counter);
    const uint16_t duration = fade_u16(rdram, fd::duration);
    if (counter < duration) return set_alpha(rdram, record, alpha_at(rdram, counter));

    set_alpha(rdram, record, 255);
    set_drawing_flags(rdram, record, 0);
    // The slot is saved on the first frame at full colour; a duration of 0 reaches it on frame 1.
    const uint8_t slot = static_cast<uint8_t>(load_u16(rdram, ts::at(ts::frame_index)));
    if (counter == (duration == 0 ? 1 : duration)) store_u8(rdram, fd::saved_frame_slot, slot);
    if (slot == load_u8(rdram, fd::saved_frame_slot)) return;
    set_fade_u8(rdram, fd::flags, static_cast<uint8_t>((fade_u8(rdram, fd::flags) & fd::mode_bits) | fd::flag_active));
    set_fade_u16(rdram, fd::counter, 0);
    call_guest(rdram, ctx, s6::set_task_handler, task, s6::fade_task_hold_address);
}

// fade_task_hold(task, objects): full colour for the hold, then the fade-in
ZEPHR_FUNC void func_8001E768_01F368(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t task = arg_u32(ctx, 0);
    if (mode(rdram) == fd::mode_out_and_stop) {
        set_display_suspend(rdram, 2);
        call_guest(rdram, ctx, s6::set_task_handler, task, s6::fade_task_finish_out_address);
        return;
    }
    const uint16_t hold = fade_u16(rdram, fd::hold);
    if (hold == 0) return;  // stays at full colour
    const uint16_t counter = static_cast<uint16_t>(fade_u16(rdram, fd::counter) + 1);
    set_fade_u16(rdram, fd::counter, counter);
    if (counter < hold) return;
    set_drawing_flags(rdram, rectangle_of(rdram, rectangle_object(rdram, task, arg_u32(ctx, 1))),
                      fr::flags_translucent);
    set_fade_u8(rdram, fd::flags, static_cast<uint8_t>((mode(rdram)) | fd::flag_active | fd::phase_fading_in));
    set_fade_u16(rdram, fd::counter, fade_u16(rdram, fd::duration));
    call_guest(rdram, ctx, s6::set_task_handler, task, s6::fade_task_fade_in_address);
}

// fade_task_finish_out(task, objects): ends a mode 1 fade with the display suspended
ZEPHR_FUNC void func_8001E830_01F430(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t task = arg_u32(ctx, 0);
    set_display_suspend(rdram, 2);
    set_fade_u8(rdram, fd::flags, 0);
    // Stops the camera mode the fade started (the game's code names mode 4 whatever the pass).
    end_fade(rdram, ctx, task, started_pass(rdram));
}

// fade_task_fade_in(task, objects): alpha down from full, then the end of the fade
ZEPHR_FUNC void func_8001E87C_01F47C(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t task = arg_u32(ctx, 0);
    const uint32_t object = rectangle_object(rdram, task, arg_u32(ctx, 1));
    const uint32_t record = rectangle_of(rdram, object);
    const uint16_t counter = static_cast<uint16_t>(fade_u16(rdram, fd::counter) - 1);
    set_fade_u16(rdram, fd::counter, counter);
    set_display_suspend(rdram, 0);
    // A duration of 0 would divide by zero: such a fade-in ends on its first frame.
    if (counter != 0 && fade_u16(rdram, fd::duration) != 0) {
        set_drawing_flags(rdram, record, fr::flags_translucent);
        set_alpha(rdram, record, alpha_at(rdram, counter));
        return;
    }
    if (!missing(object)) store_u8(rdram, object + obj::visible, 0);
    set_fade_u8(rdram, fd::flags, mode(rdram));
    end_fade(rdram, ctx, task, started_pass(rdram));
}

// start_screen_fade(parent, red, green, blue, duration, hold, mode, pass select)
ZEPHR_FUNC void func_8001E978_01F578(uint8_t* rdram, zephr_context* ctx) {
    if ((fade_u8(rdram, fd::flags) & fd::flag_active) != 0 && !missing(load_u32(rdram, fd::at(fd::task)))) return;
    const uint32_t parent = arg_u32(ctx, 0);
    const uint8_t red = static_cast<uint8_t>(arg_u32(ctx, 1)), green = static_cast<uint8_t>(arg_u32(ctx, 2));
    const uint8_t blue = static_cast<uint8_t>(arg_u32(ctx, 3));
    const uint16_t duration = static_cast<uint16_t>(arg_word(rdram, ctx, 4));
    const uint16_t hold = static_cast<uint16_t>(arg_word(rdram, ctx, 5));
    const uint8_t fade_mode = static_cast<uint8_t>(arg_word(rdram, ctx, 6));
    const uint8_t pass_select = static_cast<uint8_t>(arg_word(rdram, ctx, 7));
    const uint32_t task = static_cast<uint32_t>(call_guest(rdram, ctx, s6::create_task, parent, fd::task_descriptor));
    store_u32(rdram, fd::at(fd::task), task);
    if (missing(task)) return;
    set_fade_u8(rdram, fd::started, 1);
    set_fade_u16(rdram, fd::duration, duration);
    set_fade_u16(rdram, fd::hold, hold);
    set_fade_u8(rdram, fd::red, red);
    set_fade_u8(rdram, fd::green, green);
    set_fade_u8(rdram, fd::blue, blue);
    set_fade_u8(rdram, fd::flags, fade_mode);
    set_fade_u8(rdram, fd::pass_select, pass_select);
}

// fade_phase_probe() -> the fade flags (callers use no result)
ZEPHR_FUNC void func_8001EA48_01F648(uint8_t* rdram, zephr_context* ctx) { return_u32(ctx, fade_u8(rdram, fd::flags)); }

// fade_phase_probe_2() -> the fade flags (callers use no result)
ZEPHR_FUNC void func_8001EA74_01F674(uint8_t* rdram, zephr_context* ctx) { return_u32(ctx, fade_u8(rdram, fd::flags)); }

// reset_screen_fade(): forgets the fade's task, flags and timing
ZEPHR_FUNC void func_8001EAA4_01F6A4(uint8_t* rdram, zephr_context*) {
    store_u32(rdram, fd::at(fd::task), 0);
    set_fade_u8(rdram, fd::flags, 0);
    set_fade_u16(rdram, fd::hold, 0);
    set_fade_u16(rdram, fd::duration, 0);
    set_fade_u16(rdram, fd::counter, 0);
}

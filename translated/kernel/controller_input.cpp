// The game's controller reading: one ControllerState record per port,
// refreshed once per frame from the console library, with the stick turned
// into direction bits, the attract-mode demo taking over controller 1, and an
// auto-repeat that turns held inputs into repeated presses.
#include "velquora/kernel/controller_records.h"
#include "velquora/guest.h"
#include "velquora/section_006.h"
#include "velquora/section_011.h"
#include "zephr/memory.h"

using namespace velquora::guest;
using namespace velquora::kernel;

namespace {

// Turns a signed stick position into direction bits with a dead zone. The comparisons are strict,
// so a value exactly at the threshold gives no direction. Each axis gives at most one bit, and a
// diagonal gives two.
uint16_t stick_directions(int32_t x, int32_t y) {
    uint16_t directions = 0;
    if (x < -stick_direction_threshold) directions = direction_left;
    else if (x > stick_direction_threshold) directions = direction_right;
    if (y > stick_direction_threshold) directions |= direction_up;
    else if (y < -stick_direction_threshold) directions |= direction_down;
    return directions;
}

}  // namespace

// controller_init: routes the SI event, asks which controllers answer and
// resets every port's auto-repeat.
ZEPHR_FUNC void func_800020B0_002CB0(uint8_t* rdram, zephr_context* ctx) {
    GuestFrame frame(ctx, 0x40);
    const uint32_t local_queue = frame.at(0x18);
    const uint32_t local_message = frame.at(0x30);
    const uint32_t pattern = frame.at(0x34);

    // This queue and its one-message buffer live in the stack frame and serve only the osContInit
    // call below.
    call_guest(rdram, ctx, osCreateMesgQueue_zephr, local_queue, local_message, 1u);
    call_guest(rdram, ctx, osSetEventMesg_zephr, os_event_si, local_queue, 1u);
    call_guest(rdram, ctx, osContInit_zephr, local_queue, pattern, controller_status_array);
    call_guest(rdram, ctx, osCreateMesgQueue_zephr, si_message_queue, si_message_buffer, 1u);
    // The SI event must move to the lasting queue before the return, because the local queue's
    // memory goes with the frame. read_controllers waits on si_message_queue, so without this step
    // its blocking receive would not get the reply.
    call_guest(rdram, ctx, osSetEventMesg_zephr, os_event_si, si_message_queue, 0u);

    for (uint32_t channel = 0; channel < controller_channel_count; ++channel) {
        call_guest(rdram, ctx, func_800023A8_002FA8, channel);
        // Bit n of the pattern byte stands for port n: 0x05 means ports 0 and 2 answered. A port
        // counts as connected only if its status record also lacks the no-response error.
        const bool answered = (load_u8(rdram, pattern) >> channel) & 1;
        const uint8_t error = load_u8(rdram, controller_status_array + cont_status::stride * channel + cont_status::error);
        const bool connected = answered && (error & cont_status::no_response) == 0;
        store_u16(rdram, controller_state::address(channel) + controller_state::connected, connected ? 1 : 0);
    }
}

// read_controllers: one read of all four ports per frame.
ZEPHR_FUNC void func_800021B4_002DB4(uint8_t* rdram, zephr_context* ctx) {
    GuestFrame frame(ctx, 0x28);
    // The order matters: the read is started, the blocking receive waits for the SI message that
    // ends it, and only then are the pads unpacked.
    call_guest(rdram, ctx, osContStartReadData_zephr, si_message_queue);
    call_guest(rdram, ctx, osRecvMesg_zephr, si_message_queue, 0u, os_mesg_block);
    call_guest(rdram, ctx, osContGetReadData_zephr, controller_pad_array);

    for (uint32_t channel = 0; channel < controller_channel_count; ++channel) {
        const uint32_t pad = controller_pad_array + cont_pad::stride * channel;
        const uint32_t state = controller_state::address(channel);

        const uint16_t buttons = load_u16(rdram, pad + cont_pad::buttons);
        // The previous buttons have to be fetched before the next store replaces them. With 0x8000
        // held last frame and 0x9000 now, pressed becomes 0x1000.
        const uint16_t old_held = load_u16(rdram, state + controller_state::held);
        store_u16(rdram, state + controller_state::held, buttons);
        store_u16(rdram, state + controller_state::pressed, buttons & ~old_held);
        // The signed byte is widened with its sign, so -80 is stored as 0xFFB0 and reads back as
        // -80 through load_s16 below.
        store_u16(rdram, state + controller_state::stick_x, static_cast<uint16_t>(load_s8(rdram, pad + cont_pad::stick_x)));
        store_u16(rdram, state + controller_state::stick_y, static_cast<uint16_t>(load_s8(rdram, pad + cont_pad::stick_y)));

        // The channel test comes first, so the play mode is asked for only once per frame and the
        // demo touches port 0 alone. This runs after the pad values are stored and before the
        // directions are derived, so played-back stick values yield direction bits too.
        if (channel == 0 && call_guest(rdram, ctx, velquora::section_11::get_play_mode) == play_mode_demo &&
            load_u16(rdram, game_state + game_state_scene_word) == attract_demo_scene) {
            if (call_guest(rdram, ctx, velquora::section_11::get_play_mode_b) != 0)
                call_guest(rdram, ctx, velquora::section_11::advance_demo_frame);
            else
                call_guest(rdram, ctx, velquora::section_11::run_demo_playback, state);
        }

        // The demo player may have rewritten the stick, so read it back.
        const uint16_t directions = stick_directions(load_s16(rdram, state + controller_state::stick_x),
                                                     load_s16(rdram, state + controller_state::stick_y));
        const uint16_t old_directions = load_u16(rdram, state + controller_state::directions_held);
        store_u16(rdram, state + controller_state::directions_held, directions);
        store_u16(rdram, state + controller_state::directions_new, directions & ~old_directions);

        // Auto-repeat comes last because it reads held and directions_held and adds to pressed and
        // directions_new, which were rebuilt above. A zero mask turns it off for the port.
        if (load_u32(rdram, state + controller_state::repeat_mask) != 0)
            call_guest(rdram, ctx, func_8000242C_00302C, state);
    }
}

// set_button_repeat(mask, first delay, interval, channel)
ZEPHR_FUNC void func_80002364_002F64(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t mask = static_cast<uint32_t>(ctx->r4);
    const uint16_t first_delay = static_cast<uint16_t>(ctx->r5);
    const uint16_t interval = static_cast<uint16_t>(ctx->r6);
    const uint32_t state = controller_state::address(static_cast<uint8_t>(ctx->r7));
    // The mask's low half selects buttons and its high half directions, the layout
    // apply_button_repeat builds.
    store_u32(rdram, state + controller_state::repeat_mask, mask);
    store_u16(rdram, state + controller_state::repeat_first_delay, first_delay);
    store_u16(rdram, state + controller_state::repeat_interval, interval);
    // With no previous inputs, something already held when the repeat is set still waits out the
    // full first delay.
    store_u32(rdram, state + controller_state::repeat_previous, 0);
    store_u16(rdram, state + controller_state::repeat_counter, 0);
    store_u8(rdram, state + controller_state::repeat_stage, 0);
}

// clear_button_repeat(channel)
ZEPHR_FUNC void func_800023A8_002FA8(uint8_t* rdram, zephr_context* ctx) {
    GuestFrame frame(ctx, 0x18);
    const uint32_t channel = static_cast<uint8_t>(ctx->r4);
    // The zero mask is what disables the repeat; the default delays have no effect until a mask is
    // set, and that call brings its own delays.
    call_guest(rdram, ctx, func_80002364_002F64, 0u, uint32_t{default_repeat_first_delay},
               uint32_t{default_repeat_interval}, channel);
}

// clear_button_repeat_all
ZEPHR_FUNC void func_800023EC_002FEC(uint8_t* rdram, zephr_context* ctx) {
    GuestFrame frame(ctx, 0x18);
    for (uint32_t channel = 0; channel < controller_channel_count; ++channel)
        call_guest(rdram, ctx, func_800023A8_002FA8, channel);
}

// apply_button_repeat(state)
ZEPHR_FUNC void func_8000242C_00302C(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t state = static_cast<uint32_t>(ctx->r4);
    // Stage 0 waits for the first delay; stage 1, entered at the first repeat, waits for the
    // shorter or longer interval instead.
    const bool repeating = load_u8(rdram, state + controller_state::repeat_stage) == 1;
    const uint16_t limit = load_u16(rdram, state + (repeating ? controller_state::repeat_interval
                                                             : controller_state::repeat_first_delay));
    // Directions go in the upper half, so a direction bit 0x0800 becomes 0x08000000 and cannot
    // clash with a button.
    const uint32_t inputs = load_u16(rdram, state + controller_state::held) |
                            static_cast<uint32_t>(load_u16(rdram, state + controller_state::directions_held)) << 16;
    const uint32_t active = inputs & load_u32(rdram, state + controller_state::repeat_mask);

    // A hold goes on only while an input of the previous frame is still among
    // the active ones, so moving to another repeatable input starts the first
    // delay again.
    uint16_t counter = 0;
    if ((active & load_u32(rdram, state + controller_state::repeat_previous)) != 0) {
        counter = static_cast<uint16_t>(load_u16(rdram, state + controller_state::repeat_counter) + 1);
    } else {
        store_u8(rdram, state + controller_state::repeat_stage, 0);
    }
    // The counter must exceed the limit, so a repeat takes limit + 1 frames. With a first delay of
    // 10 and an interval of 2, the first repeat comes 11 frames after the press and later ones
    // every 3 frames.
    if (counter > limit) {
        store_u8(rdram, state + controller_state::repeat_stage, 1);
        // Every active input repeats together, even one added late in the hold. The OR keeps real
        // presses of this frame.
        store_u16(rdram, state + controller_state::pressed,
                  load_u16(rdram, state + controller_state::pressed) | static_cast<uint16_t>(active));
        store_u16(rdram, state + controller_state::directions_new,
                  load_u16(rdram, state + controller_state::directions_new) | static_cast<uint16_t>(active >> 16));
        counter = 0;
    }
    store_u16(rdram, state + controller_state::repeat_counter, counter);
    // Only masked inputs are remembered, so a button outside the mask cannot keep a hold going.
    store_u32(rdram, state + controller_state::repeat_previous, active);
}

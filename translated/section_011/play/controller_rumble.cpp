// Rumble of controllers 0 and 1 by pattern and duration: a per-channel
// countdown and a 16-step on/off pattern, driven once a frame by the rumble
// task through the kernel's motor calls. Demo playback refuses new rumbles.
#include <cstdint>

#include "velquora/game_globals.h"
#include "velquora/guest.h"
#include "velquora/section_006.h"
#include "velquora/section_011.h"

using namespace velquora::guest;

namespace {

namespace s6 = velquora::section_6;
namespace s11 = velquora::section_11;
namespace globals = velquora::globals;

constexpr uint32_t rumble_channels = 2;
constexpr int32_t play_mode_demo = 2;

uint32_t countdown(uint32_t channel) { return globals::rumble_countdowns + 2 * channel; }
uint32_t pattern(uint32_t channel) { return globals::rumble_patterns + channel; }

}  // namespace

// set_controller_rumble(channel, pattern, duration): 1 when the motor took
// the request (duration 0 stops it at once).
ZEPHR_FUNC void func_801518D4_530FE4(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t channel = arg_u32(ctx, 0) & 0xFF, chosen = arg_u32(ctx, 1) & 0xFF;
    const uint16_t duration = static_cast<uint16_t>(arg_u32(ctx, 2));
    GuestFrame frame(ctx, 0x18);
    if (call_guest(rdram, ctx, s11::get_play_mode) == play_mode_demo || channel >= rumble_channels)
        return return_s32(ctx, 0);
    if (duration != 0) {
        if (call_guest(rdram, ctx, s6::rumble_start, channel) != 0) return return_s32(ctx, 0);
        store_u16(rdram, countdown(channel), duration);
        store_u8(rdram, pattern(channel), static_cast<uint8_t>(chosen));
        return return_s32(ctx, 1);
    }
    if (call_guest(rdram, ctx, s6::rumble_stop, channel) != 0) return return_s32(ctx, 0);
    store_u16(rdram, countdown(channel), 0);
    return_s32(ctx, 1);
}

// init_channel_rumble(channel): the pak initialised and its motor stopped.
ZEPHR_FUNC void func_80151870_530F80(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t channel = arg_u32(ctx, 0) & 0xFF;
    if (channel >= rumble_channels) return return_s32(ctx, 0);
    store_u16(rdram, countdown(channel), 0);
    GuestFrame frame(ctx, 0x18);
    if (call_guest(rdram, ctx, s6::rumble_pak_init, channel) != 0) return return_s32(ctx, 0);
    return_s32(ctx, call_guest(rdram, ctx, s6::rumble_stop, channel) == 0 ? 1 : 0);
}

// update_channel_rumble(channel): one step of the countdown and its pattern.
ZEPHR_FUNC void func_80151990_5310A0(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t channel = arg_u32(ctx, 0) & 0xFF;
    if (channel >= rumble_channels) return return_s32(ctx, 0);
    const uint16_t s = load_u16(rdram, countdown(channel));
    if (s == 0) return return_s32(ctx, 1);
    GuestFrame frame(ctx, 0x18);
    if (s == 1) {
        if (call_guest(rdram, ctx, s6::rumble_stop, channel) != 0) return return_s32(ctx, 0);
        store_u16(rdram, countdown(channel), 0);
        return return_s32(ctx, 1);
    }
    const uint16_t bits = load_u16(rdram, globals::rumble_pattern_table + 2 * load_u8(rdram, pattern(channel)));
    if ((bits >> ((s - 2) % 16)) & 1)
        call_guest(rdram, ctx, s6::rumble_start, channel);
    else
        call_guest(rdram, ctx, s6::rumble_stop, channel);
    const uint16_t now = load_u16(rdram, countdown(channel));
    if (now > 1) store_u16(rdram, countdown(channel), static_cast<uint16_t>(now - 1));
    return_s32(ctx, 1);
}

// rumble_task_start(task): both channels initialised, then the update runs.
ZEPHR_FUNC void func_80151A88_531198(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t task = arg_u32(ctx, 0);
    GuestFrame frame(ctx, 0x18);
    for (uint32_t channel = 0; channel < rumble_channels; ++channel)
        call_guest(rdram, ctx, s11::init_channel_rumble, channel);
    call_guest(rdram, ctx, s6::set_task_handler, task, s11::rumble_task_update_address);
}

// rumble_task_update(task): both channels, every frame.
ZEPHR_FUNC void func_80151AE0_5311F0(uint8_t* rdram, zephr_context* ctx) {
    GuestFrame frame(ctx, 0x18);
    for (uint32_t channel = 0; channel < rumble_channels; ++channel)
        call_guest(rdram, ctx, s11::update_channel_rumble, channel);
}

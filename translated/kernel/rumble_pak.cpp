// The game's rumble motors, one per controller port. Starting is immediate;
// a stop arms a count, and the retrace service sends the motor-off command
// on that many retraces, re-initialising the pak each time. A pak that fails
// on the way is forgotten until it initialises again.
#include "velquora/kernel/controller_records.h"
#include "velquora/guest.h"
#include "velquora/section_006.h"
#include "velquora/unlisted_natives.h"
#include "zephr/memory.h"

using namespace velquora::guest;
using namespace velquora::kernel;

namespace {

uint32_t present_word(uint32_t channel) { return rumble_present + 4 * channel; }
uint32_t stop_count_word(uint32_t channel) { return rumble_stop_counts + 4 * channel; }

}  // namespace

// rumble_update: at every retrace, one motor-off command for each stopping pak.
ZEPHR_FUNC void func_8000290C_00350C(uint8_t* rdram, zephr_context* ctx) {
    GuestFrame frame(ctx, 0x28);
    for (uint32_t channel = 0; channel < controller_channel_count; ++channel) {
        if (load_s32(rdram, stop_count_word(channel)) == 0 || load_u32(rdram, present_word(channel)) == 0) continue;
        int32_t failed = call_guest(rdram, ctx, func_80002A94_003694, channel);
        if (failed == 0) failed = call_guest(rdram, ctx, __osMotorAccess_zephr, pfs_record(channel), 0u);
        if (failed != 0) {
            store_u32(rdram, present_word(channel), 0);
            store_s32(rdram, stop_count_word(channel), 0);
        } else {
            store_s32(rdram, stop_count_word(channel), load_s32(rdram, stop_count_word(channel)) - 1);
        }
    }
}

// rumble_pak_init_all: every pak that initialises starts its stop sequence.
ZEPHR_FUNC void func_80002A04_003604(uint8_t* rdram, zephr_context* ctx) {
    GuestFrame frame(ctx, 0x20);
    for (uint32_t channel = 0; channel < controller_channel_count; ++channel) {
        if (call_guest(rdram, ctx, func_80002A94_003694, channel) != 0) continue;
        store_u32(rdram, present_word(channel), 1);
        store_s32(rdram, stop_count_word(channel), rumble_stop_commands);
    }
}

// rumble_pak_init(channel) -> 0 ready, 1 no pak, 3 communication failed,
// 4 wrong device; other pak errors also give 0 but leave the pak absent.
ZEPHR_FUNC void func_80002A94_003694(uint8_t* rdram, zephr_context* ctx) {
    GuestFrame frame(ctx, 0x18);
    const uint32_t channel = static_cast<uint8_t>(ctx->r4);
    const int32_t result = call_guest(rdram, ctx, osPfsInit_zephr, si_message_queue, pfs_record(channel), channel);
    uint8_t code = 0;
    switch (result) {
        case 0: store_u32(rdram, present_word(channel), 1); break;
        case 1: code = 1; break;
        case 4: code = 3; break;
        case 11: code = 4; break;
        default: break;
    }
    return_s32(ctx, code);
}

// rumble_start(channel) -> the motor command's result, or 255 without a pak.
ZEPHR_FUNC void func_80002B44_003744(uint8_t* rdram, zephr_context* ctx) {
    GuestFrame frame(ctx, 0x18);
    const uint32_t channel = static_cast<uint8_t>(ctx->r4);
    uint8_t result = 255;
    if (load_u32(rdram, present_word(channel)) != 0)
        result = static_cast<uint8_t>(call_guest(rdram, ctx, __osMotorAccess_zephr, pfs_record(channel), 1u));
    return_s32(ctx, result);
}

// rumble_stop(channel) -> 0; the motor goes off over the next retraces.
ZEPHR_FUNC void func_80002BAC_0037AC(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t channel = static_cast<uint8_t>(ctx->r4);
    if (load_u32(rdram, present_word(channel)) != 0)
        store_s32(rdram, stop_count_word(channel), rumble_stop_commands);
    return_s32(ctx, 0);
}

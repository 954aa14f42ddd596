// The module's small services to the event overlays: a byte copy, the
// event's screen fade and the test of the screen-fade busy byte.
#include "module_calls.h"

using namespace velquora::guest;

namespace {
using namespace velquora::section285::calls;
}  // namespace

// start_event_screen_fade(parent, red, green, blue; duration, second value, mode on the stack)
ZEPHR_FUNC void func_8038C97C_85173C(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t parent = arg_u32(ctx, 0);
    const uint32_t red = arg_u32(ctx, 1) & 0xFF, green = arg_u32(ctx, 2) & 0xFF, blue = arg_u32(ctx, 3) & 0xFF;
    const uint32_t duration = arg_word(rdram, ctx, 4) & 0xFFFF, second = arg_word(rdram, ctx, 5) & 0xFFFF;
    const uint32_t mode = arg_word(rdram, ctx, 6) & 0xFF;
    GuestFrame frame(ctx, 0x28);
    call_guest(rdram, ctx, lookup(s60::init_event_rumble_address));
    call_guest(rdram, ctx, s6::start_screen_fade, parent, red, green, blue, duration, second, mode, 0);
}

// scene_flag_byte_set() -> 1 while the screen-fade busy byte is non-zero; v1 = 0
ZEPHR_FUNC void func_8038C9D8_851798(uint8_t* rdram, zephr_context* ctx) {
    return_s32(ctx, load_u8(rdram, g::screen_fade_busy_byte) != 0 ? 1 : 0);
    ctx->r3 = 0;
}

// copy_bytes(destination, source, count): forwards, byte by byte; nothing for a count of 0 or less
ZEPHR_FUNC void func_8038CAF4_8518B4(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t to = arg_u32(ctx, 0), from = arg_u32(ctx, 1);
    const int32_t n = arg_s32(ctx, 2);
    if (n <= 0) return;
    copy_guest_bytes(rdram, to, from, static_cast<uint32_t>(n));
}

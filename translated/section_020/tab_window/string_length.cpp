// The tab window's string length, which the command HUD's row markers use
// too: the number of bytes before the first zero byte.
#include "velquora/guest.h"

using namespace velquora::guest;

// string_length(text) -> bytes before the terminating zero.
ZEPHR_FUNC void func_8023A1D4_5EB034(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t text = arg_u32(ctx, 0);
    uint32_t length = 0;
    while (load_u8(rdram, text + length) != 0) ++length;
    return_u32(ctx, length);
}

// The audio library's byte copy.
#include "velquora/guest.h"
#include "velquora/sdk_audio/synth_records.h"
#include "velquora/section_006.h"

using namespace velquora::guest;
using namespace velquora::sdk_audio;

// alCopy (source, destination, count): forward, a byte at a time (count AND 3
// bytes first, then groups of four), with no guard for overlapping ranges.
ZEPHR_FUNC void func_80031AE0_0326E0(uint8_t* rdram, zephr_context* ctx) {
    gpr source = ctx->r4;
    gpr destination = ctx->r5;
    const int32_t count = static_cast<int32_t>(ctx->r6);
    if (count <= 0) return;
    for (int32_t i = 0; i < count; ++i) {
        store_s8(rdram, destination, load_s8(rdram, source));
        source = guest_word(source + 1);
        destination = guest_word(destination + 1);
    }
}

/*
 * Maps a native routine at the translation wrapper's address, so guest code calling there gets r4
 * translated into r2.
 */
#include "synth_stand_ins.h"

#include "zephr/context.h"
#include "zephr/memory.h"
#include "zephr/sections.h"

namespace synth_test {
namespace {

void virtual_to_physical_stand_in(uint8_t*, zephr_context* ctx) {
    const uint32_t a = static_cast<uint32_t>(ctx->r4);
    // 0x80100000 and 0xA0100000 both give 0x00100000; 0xC0000000 is returned as it is.
    ctx->r2 = zephr::guest_address(a >= 0x80000000u && a < 0xC0000000u ? a & 0x1FFFFFFFu : a);
}

}  // namespace

void register_virtual_to_physical_stand_in() {
    zephr::map_function(static_cast<int32_t>(virtual_to_physical_address), virtual_to_physical_stand_in);
}

}  // namespace synth_test

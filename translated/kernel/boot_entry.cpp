// The first guest code of the game: clears the uninitialised data, puts the
// stack pointer on the boot stack and jumps to game_main.
#include "velquora/guest.h"
#include "velquora/kernel/scheduler_records.h"
#include "velquora/section_003.h"
#include "velquora/section_006.h"
#include "zephr/memory.h"
#include "zephr/sections.h"

using namespace velquora::guest;
using namespace velquora::kernel;

// boot_entry
ZEPHR_FUNC void func_80000400_001000(uint8_t* rdram, zephr_context* ctx) {
    uint32_t at = boot::bss_start;
    for (uint32_t left = boot::bss_size; left != 0; left -= 8, at += 8) {
        store_u32(rdram, at, 0);
        store_u32(rdram, at + 4, 0);
    }
    ctx->r29 = zephr::guest_address(boot::boot_stack_top);
    LOOKUP_FUNC(velquora::section_6::game_main_address)(rdram, ctx);
}

/*
 * Prepares guest memory for a game's start and enters translated code. The boot step loads
 * 0x100000 bytes from ROM offset 0x1000 to the entry address, then adds the patch data and boot
 * globals. A thread entry runs on its own fresh register context.
 */
#include "zephr/boot.h"

#include "zephr/game_entry.h"
#include "zephr/memory.h"
#include "zephr/pi_dma.h"
#include "zephr/sections.h"

namespace zephr {

void run_thread_entry(uint8_t* rdram, gpr entry_address, gpr sp, gpr argument) {
    // A registered game must be selected by now, as value() throws otherwise.
    const GameEntry entry = selected_game().value();
    zephr_context ctx;
    reset_context(&ctx);
    ctx.r29 = sp;
    ctx.r4 = argument;
    // The hook sees the stack pointer and argument already set.
    if (entry.thread_create_hook) entry.thread_create_hook(rdram, &ctx);
    get_function(static_cast<int32_t>(entry_address))(rdram, &ctx);
}

void boot_game_image(uint8_t* rdram, zephr_context* ctx, gpr entry_address) {
    init_section_registry();
    map_rom_range(0x1000, static_cast<int32_t>(entry_address), 0x100000);
    rom_copy_to_guest(rdram, entry_address, pi_rom_base + 0x1000, 0x100000);
    copy_patch_data(rdram, patch_data_address);
    set_fr_mode(ctx, false);
    store_u32(rdram, boot_tv_type_address, 1);  // NTSC
    store_u32(rdram, boot_rom_base_address, 0xB0000000u);
    store_u32(rdram, boot_reset_type_address, 0);
    store_u32(rdram, boot_memory_size_address, 0x800000);
}

}  // namespace zephr

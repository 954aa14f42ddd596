/*
 * Carries out the guest's cartridge DMA requests at once, within the call. do_dma sorts each
 * request by direction and physical address into save memory, ROM or an unknown region, copies the
 * data and then posts completion to the request's queue. ROM reads are first offered to the
 * overlay claim, so that code read without an announcement becomes callable. An unknown region
 * gets a warning and no completion, and a write to ROM throws.
 */
#include "zephr/pi_dma.h"

#include <algorithm>
#include <cstdio>
#include <stdexcept>
#include <utility>

#include "zephr/env_switch.h"
#include "zephr/error_report.h"
#include "zephr/game_entry.h"
#include "zephr/memory.h"
#include "zephr/overlays.h"
#include "zephr/rom_image.h"
#include "zephr/save_memory.h"

namespace zephr {
namespace {

// Has to be set before the first transfer completes, since post_completion stops the program
// without it.
DmaCompletionPoster g_poster = nullptr;

void post_completion(uint32_t queue) {
    // Without a poster the waiting thread would wait for ever; that is a
    // build that forgot the OS services, so it stops here.
    if (g_poster == nullptr) {
        show_error_message("PI DMA completion with no message service");
        exit_with_error(__FILE__, __LINE__, "do_dma", 1);
    }
    g_poster(queue, 0);
}

[[noreturn]] void sram_not_available() {
    show_error_message("Attempted to use SRAM saving with other save type");
    exit_with_error(__FILE__, __LINE__, "do_dma", 1);
}

// Only registers and reports; the copy in do_dma goes ahead whatever the outcome.
void offer_to_overlay_claim(uint32_t rom, gpr guest_address, uint32_t size) {
    if (env_flag("VQ_NO_DMA_OVERLAY_REGISTER")) return;
    ClaimResult result{};
    if (claim_unannounced_load(rom, static_cast<uint32_t>(guest_address), size, &result)) {
        std::fprintf(stderr,
                     "[overlay] claimed an unannounced load: rom %08X -> ram %08X size %08X (completed by a DMA of "
                     "%08X bytes at rom %08X)\n",
                     result.rom, result.ram, result.size, size, rom);
    } else if (result.implied_base != 0 && env_flag("VQ_TRACE_DMA")) {
        std::fprintf(stderr,
                     "[overlay] declined an unannounced load: rom %08X size %08X implies base %08X, which is not the "
                     "section's link address\n",
                     rom, size, result.implied_base);
    }
}

}  // namespace

// A read that runs past the end of the image is cut short and the rest of the guest buffer keeps
// its old bytes: with 10 bytes left, a request for 40 copies 10. A start beyond the end copies
// nothing.
void rom_copy_to_guest(uint8_t* rdram, gpr guest_address, uint32_t physical_address, uint32_t length) {
    const auto rom = get_rom();
    const uint64_t offset = physical_address - pi_rom_base;
    if (offset >= rom.size()) return;
    const auto available = static_cast<uint32_t>(std::min<uint64_t>(length, rom.size() - offset));
    copy_to_guest(rdram, static_cast<uint32_t>(guest_address), rom.data() + offset, available);
}

// Bypasses do_dma, so it is neither offered to the overlay claim nor followed by a completion
// message.
void rom_read_word_to_guest(uint8_t* rdram, gpr guest_address, uint32_t physical_address) {
    rom_copy_to_guest(rdram, guest_address, physical_address, 4);
}

// Returns the previous poster so that a caller can put it back.
DmaCompletionPoster set_dma_completion_poster(DmaCompletionPoster poster) { return std::exchange(g_poster, poster); }

void do_dma(uint8_t* rdram, uint32_t queue, gpr guest_address, uint32_t physical_address, uint32_t size,
            int32_t direction) {
    if (direction != 0) {
        // The ROM test comes first because save memory lies below ROM; the other way round, ROM
        // addresses would pass as save addresses.
        if (physical_address >= pi_rom_base) throw std::runtime_error("ROM DMA write unimplemented");
        if (physical_address >= pi_save_base) {
            if (!save_type_has_sram()) sram_not_available();
            save_write(rdram, guest_address, physical_address - pi_save_base, size);
            return post_completion(queue);
        }
        std::fprintf(stderr, "[WARN] PI DMA write to unknown region, phys address 0x%08X\n", physical_address);
        return;
    }
    if (physical_address < pi_rom_base) {
        if (physical_address >= pi_save_base) {
            if (!save_type_has_sram()) sram_not_available();
            save_read(rdram, guest_address, physical_address - pi_save_base, size);
            return post_completion(queue);
        }
        std::fprintf(stderr, "[WARN] PI DMA read from unknown region, phys address 0x%08X\n", physical_address);
        return;
    }
    const uint32_t rom = physical_address - pi_rom_base;
    if (env_flag("VQ_TRACE_DMA"))
        std::fprintf(stderr, "[dma] rom %08X -> ram %08X size %08X\n", rom, static_cast<uint32_t>(guest_address), size);
    offer_to_overlay_claim(rom, guest_address, size);
    rom_copy_to_guest(rdram, guest_address, physical_address, size);
    // Posted last, so that a thread woken by the message finds the data in place and any claimed
    // section registered.
    post_completion(queue);
}

}  // namespace zephr

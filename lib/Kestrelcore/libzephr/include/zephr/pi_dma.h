// The cartridge's parallel interface: every PI DMA request of the game is
// served at once, on the calling thread, from the ROM image and the save
// image, and its completion message is queued only after the copy is done.
#pragma once

#include <cstdint>

#include "zephr/context.h"

namespace zephr {

// The PI's physical address map.
constexpr uint32_t pi_rom_base = 0x10000000;
constexpr uint32_t pi_save_base = 0x08000000;

// Copies `length` bytes of the ROM image, from ROM offset
// (physical_address - 0x10000000), to guest byte addresses guest_address + i.
// Bytes past the image's end are not copied: the guest bytes there keep
// what they held.
void rom_copy_to_guest(uint8_t* rdram, gpr guest_address, uint32_t physical_address, uint32_t length);
void rom_read_word_to_guest(uint8_t* rdram, gpr guest_address, uint32_t physical_address);

// Queues a completion message (the value) for a guest message queue from
// wherever a request is served. The OS services install theirs; the call
// answers the poster it replaces.
using DmaCompletionPoster = void (*)(uint32_t queue, uint32_t message);
DmaCompletionPoster set_dma_completion_poster(DmaCompletionPoster poster);

// direction 0 reads from the device into guest memory, any other value
// writes guest memory to the device; `queue` receives the completion message.
void do_dma(uint8_t* rdram, uint32_t queue, gpr guest_address, uint32_t physical_address, uint32_t size,
            int32_t direction);

}  // namespace zephr

// The console-library natives of the cartridge's PI calls and the cache
// calls, in the form of translated functions (o32 arguments from the register
// context and the guest stack, results in v0). The game's section table holds
// them at the console library's addresses.
#pragma once

#include <cstdint>

#include "zephr/func.h"

namespace vantrel {

// The cartridge handle the runtime builds in guest memory, above the 8 MiB
// the game knows.
namespace cart_handle {
constexpr uint32_t address = 0x80800000;
constexpr uint32_t type = 0x04;          // u8
constexpr uint32_t domain = 0x09;        // u8
constexpr uint32_t base_address = 0x0C;  // u32
constexpr uint32_t rom_base = 0xB0000000;
}  // namespace cart_handle

// The 64DD drive's handle, laid out as the cartridge's, right after it.
namespace drive_handle {
constexpr uint32_t address = 0x8080005C;
constexpr uint32_t drive_type = 1;
constexpr uint32_t rom_base = 0xA6000000;
}  // namespace drive_handle

// Fields of the console's OSIoMesg request record.
namespace os_io_mesg {
constexpr uint32_t ret_queue = 0x04;
constexpr uint32_t dram_addr = 0x08;
constexpr uint32_t dev_addr = 0x0C;
constexpr uint32_t size = 0x10;
}  // namespace os_io_mesg

}  // namespace vantrel

ZEPHR_FUNC void osPiStartDma_zephr(uint8_t* rdram, zephr_context* ctx);
ZEPHR_FUNC void osEPiStartDma_zephr(uint8_t* rdram, zephr_context* ctx);
ZEPHR_FUNC void osCartRomInit_zephr(uint8_t* rdram, zephr_context* ctx);
ZEPHR_FUNC void osDriveRomInit_zephr(uint8_t* rdram, zephr_context* ctx);
ZEPHR_FUNC void osEPiReadIo_zephr(uint8_t* rdram, zephr_context* ctx);
// Fatal stubs of the library's raw DMA calls, which the game never reaches
// while its PI routines are answered by the natives above: each shows why and
// ends the program with status 1.
ZEPHR_FUNC void osPiRawStartDma_zephr(uint8_t* rdram, zephr_context* ctx);
ZEPHR_FUNC void osEPiRawStartDma_zephr(uint8_t* rdram, zephr_context* ctx);
ZEPHR_FUNC void osWritebackDCache_zephr(uint8_t* rdram, zephr_context* ctx);
ZEPHR_FUNC void osWritebackDCacheAll_zephr(uint8_t* rdram, zephr_context* ctx);
ZEPHR_FUNC void osInvalICache_zephr(uint8_t* rdram, zephr_context* ctx);
ZEPHR_FUNC void osInvalDCache_zephr(uint8_t* rdram, zephr_context* ctx);

#include "vantrel/pi_natives.h"

#include <string>

#include "vantrel/message_queues.h"
#include "zephr/args.h"
#include "zephr/error_report.h"
#include "zephr/memory.h"
#include "zephr/pi_dma.h"
#include "velquora/native_addresses.h"
#include "zephr/traps.h"

namespace {

// Requests are served on the calling guest thread, but their completion
// reaches the game the way the console's did: as a message delivered at the
// next delivery point, queued for a later delivery when the queue is full.
void post_completion(uint32_t queue, uint32_t message) {
    vantrel::post_external_message(queue, message, false, true);
}

// The section table refers to the natives below, so whatever links the game
// code links this file and installs the poster before any request.
[[maybe_unused]] const bool poster_installed = (zephr::set_dma_completion_poster(post_completion), true);

}  // namespace

ZEPHR_FUNC void osPiStartDma_zephr(uint8_t* rdram, zephr_context* ctx) {
    const int32_t direction = zephr::arg_s32(ctx, 2);
    const uint32_t device = zephr::arg_u32(ctx, 3);
    const uint32_t dram = MEM_WU(0x10, ctx->r29);
    const uint32_t size = MEM_WU(0x14, ctx->r29);
    const uint32_t queue = MEM_WU(0x18, ctx->r29);
    // Every device address is taken as a cartridge offset.
    const uint32_t physical = (device & 0x0FFFFFFF) | zephr::pi_rom_base;
    zephr::do_dma(rdram, queue, zephr::guest_address(dram), physical, size, direction);
    zephr::return_s32(ctx, 0);
}

ZEPHR_FUNC void osEPiStartDma_zephr(uint8_t* rdram, zephr_context* ctx) {
    using namespace vantrel;
    const uint32_t handle = zephr::arg_u32(ctx, 0);
    const uint32_t request = zephr::arg_u32(ctx, 1);
    const int32_t direction = zephr::arg_s32(ctx, 2);
    const uint32_t physical =
        (zephr::load_u32(rdram, request + os_io_mesg::dev_addr) | zephr::load_u32(rdram, handle + cart_handle::base_address)) &
        0x1FFFFFFF;
    zephr::do_dma(rdram, zephr::load_u32(rdram, request + os_io_mesg::ret_queue),
                  zephr::guest_address(zephr::load_u32(rdram, request + os_io_mesg::dram_addr)), physical,
                  zephr::load_u32(rdram, request + os_io_mesg::size), direction);
    zephr::return_s32(ctx, 0);
}

namespace {

// Writes the three fields the runtime owns; the handle's other fields keep
// what guest memory holds.
void init_handle(uint8_t* rdram, zephr_context* ctx, uint32_t address, uint8_t type, uint32_t base) {
    using namespace vantrel;
    zephr::store_u8(rdram, address + cart_handle::type, type);
    zephr::store_u8(rdram, address + cart_handle::domain, 0);
    zephr::store_u32(rdram, address + cart_handle::base_address, base);
    zephr::return_u32(ctx, address);
}

}  // namespace

ZEPHR_FUNC void osCartRomInit_zephr(uint8_t* rdram, zephr_context* ctx) {
    init_handle(rdram, ctx, vantrel::cart_handle::address, 0, vantrel::cart_handle::rom_base);
}

ZEPHR_FUNC void osDriveRomInit_zephr(uint8_t* rdram, zephr_context* ctx) {
    init_handle(rdram, ctx, vantrel::drive_handle::address, vantrel::drive_handle::drive_type,
                vantrel::drive_handle::rom_base);
}

ZEPHR_FUNC void osEPiReadIo_zephr(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t handle = zephr::arg_u32(ctx, 0);
    const uint32_t device = zephr::arg_u32(ctx, 1);
    const uint32_t data = zephr::arg_u32(ctx, 2);
    const uint32_t physical =
        (zephr::load_u32(rdram, handle + vantrel::cart_handle::base_address) | device) & 0x1FFFFFFF;
    // Only the cartridge's ROM answers here; any other device leaves the word.
    if (physical >= zephr::pi_rom_base) zephr::rom_read_word_to_guest(rdram, zephr::guest_address(data), physical);
    zephr::return_s32(ctx, 0);
}

namespace {

// The console library's raw DMA calls are reached only through the library's
// own routines, which the runtime answers with natives: a call here means one
// of them was translated instead of bound.
[[noreturn]] void raw_dma_stub_called(const char* name, int line) {
    const std::string text = std::string("Stub `") + name +
                             "` function called!\n\nThe console library function that uses it was not identified in "
                             "the translated game, so it was translated instead of being answered by the runtime. "
                             "The application will now close.";
    zephr::show_error_message(text.c_str());
    zephr::exit_with_error("vantrel/pi_natives", line, name, 1);
}

}  // namespace

ZEPHR_FUNC void osPiRawStartDma_zephr(uint8_t*, zephr_context*) {
    raw_dma_stub_called("osPiRawStartDma_zephr", __LINE__);
}

ZEPHR_FUNC void osEPiRawStartDma_zephr(uint8_t*, zephr_context*) {
    raw_dma_stub_called("osEPiRawStartDma_zephr", __LINE__);
}

// The host keeps guest memory coherent: the cache calls have nothing to do.
// The loading code's tests see the calls through stand-ins at these addresses.
ZEPHR_FUNC void osWritebackDCache_zephr(uint8_t* rdram, zephr_context* ctx) {
    zephr::run_mapped_stand_in(rdram, ctx, velquora::native_addresses::osWritebackDCache_zephr, osWritebackDCache_zephr);
}
ZEPHR_FUNC void osInvalICache_zephr(uint8_t* rdram, zephr_context* ctx) {
    zephr::run_mapped_stand_in(rdram, ctx, velquora::native_addresses::osInvalICache_zephr, osInvalICache_zephr);
}
ZEPHR_FUNC void osInvalDCache_zephr(uint8_t* rdram, zephr_context* ctx) {
    zephr::run_mapped_stand_in(rdram, ctx, velquora::native_addresses::osInvalDCache_zephr, osInvalDCache_zephr);
}
ZEPHR_FUNC void osWritebackDCacheAll_zephr(uint8_t*, zephr_context*) {}

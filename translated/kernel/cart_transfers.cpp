// The game's blocking cartridge transfers: its two PI handles, the one
// transfer routine that fills the I/O request, starts it and waits for the
// reply, and the ROM read and SRAM read and write built on it.
#include "velquora/kernel/cart_records.h"
#include "velquora/guest.h"
#include "velquora/section_006.h"

using namespace velquora::guest;

namespace {

using namespace velquora::kernel;
using namespace velquora::kernel::pi_records;
namespace s6 = velquora::section_6;

constexpr int32_t os_mesg_block = 1;

// Calls pi_transfer with its fifth argument (the size) on the stack.
void transfer(uint8_t* rdram, zephr_context* ctx, uint32_t handle, uint32_t direction, uint32_t ram, uint32_t device,
              uint32_t size) {
    GuestFrame frame(ctx, 0x18);
    frame.set_stack_argument(rdram, 0x10, size);
    call_guest(rdram, ctx, s6::pi_transfer, handle, direction, ram, device);
}

}  // namespace

// init_pi_handles()
ZEPHR_FUNC void func_80001E70_002A70(uint8_t* rdram, zephr_context* ctx) {
    GuestFrame frame(ctx, 0x18);
    store_u32(rdram, cart_handle, static_cast<uint32_t>(call_guest(rdram, ctx, osCartRomInit_zephr)));
    store_u32(rdram, sram_handle, static_cast<uint32_t>(call_guest(rdram, ctx, s6::init_sram_handle)));
}

// init_sram_handle() -> the SRAM handle, set up and linked the first time
ZEPHR_FUNC void func_80001EA0_002AA0(uint8_t* rdram, zephr_context* ctx) {
    constexpr uint32_t h = sram_handle_record;
    if (load_u32(rdram, h + handle_base_address) == sram_base_address) return return_s32(ctx, static_cast<int32_t>(h));
    store_u8(rdram, h + handle_type, 3);
    store_u8(rdram, h + handle_latency, 5);
    store_u8(rdram, h + handle_page_size, 13);
    store_u8(rdram, h + handle_rel_duration, 2);
    store_u8(rdram, h + handle_pulse, 12);
    store_u8(rdram, h + handle_domain, 1);
    store_u32(rdram, h + handle_base_address, sram_base_address);
    store_u32(rdram, h + handle_speed, 0);
    for (uint32_t i = 0; i < handle_transfer_info_size; ++i) store_u8(rdram, h + handle_transfer_info + i, 0);
    {
        GuestFrame frame(ctx, 0x18);
        call_guest(rdram, ctx, s6::osEPiLinkHandle, h);
    }
    return_s32(ctx, static_cast<int32_t>(h));
}

// pi_transfer(handle, direction, RAM address, device address, size): returns
// once the transfer's reply has arrived
ZEPHR_FUNC void func_80001F30_002B30(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t handle = static_cast<uint32_t>(ctx->r4);
    const uint32_t direction = static_cast<uint32_t>(ctx->r5);
    const uint32_t ram = static_cast<uint32_t>(ctx->r6);
    const uint32_t device = static_cast<uint32_t>(ctx->r7);
    const uint32_t size = load_u32(rdram, static_cast<uint32_t>(ctx->r29) + 0x10);
    GuestFrame frame(ctx, 0x20);
    call_guest(rdram, ctx, osWritebackDCache_zephr, ram, size);
    if (direction == 0) {
        call_guest(rdram, ctx, osInvalDCache_zephr, ram, size);
        call_guest(rdram, ctx, osInvalICache_zephr, ram, size);
    }
    store_u8(rdram, io_request + request_priority, 0);
    store_u32(rdram, io_request + request_reply_queue, reply_queue);
    store_u32(rdram, io_request + request_ram_address, ram);
    store_u32(rdram, io_request + request_device_address, device);
    store_u32(rdram, io_request + request_size, size);
    call_guest(rdram, ctx, osEPiStartDma_zephr, handle, io_request, direction);
    call_guest(rdram, ctx, osRecvMesg_zephr, reply_queue, uint32_t{0}, os_mesg_block);
}

// dma_read_rom(ROM offset, destination, size)
ZEPHR_FUNC void func_80001FE8_002BE8(uint8_t* rdram, zephr_context* ctx) {
    transfer(rdram, ctx, load_u32(rdram, cart_handle), 0, static_cast<uint32_t>(ctx->r5), static_cast<uint32_t>(ctx->r4),
             static_cast<uint32_t>(ctx->r6));
}

// sram_read(device address, destination, size)
ZEPHR_FUNC void func_80002028_002C28(uint8_t* rdram, zephr_context* ctx) {
    transfer(rdram, ctx, load_u32(rdram, sram_handle), 0, static_cast<uint32_t>(ctx->r5), static_cast<uint32_t>(ctx->r4),
             static_cast<uint32_t>(ctx->r6));
}

// sram_write(source, device address, size)
ZEPHR_FUNC void func_80002068_002C68(uint8_t* rdram, zephr_context* ctx) {
    transfer(rdram, ctx, load_u32(rdram, sram_handle), 1, static_cast<uint32_t>(ctx->r4), static_cast<uint32_t>(ctx->r5),
             static_cast<uint32_t>(ctx->r6));
}

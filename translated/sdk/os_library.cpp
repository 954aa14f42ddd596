// The console OS library's own routines that stay in the game image beside
// the natives: the three the game calls (linking a PI handle, the pre-reset
// step, the faulted-thread query) and the internal ones whose callers are all
// natives now, kept callable as the library built them.
//
// The console's PI, SI and VI registers lie outside the guest memory the
// runtime backs. A routine that programs them is built up to its first
// register access, which ends the program with the unsupported-path report
// (it does not return), so nothing after that access is written.
#include "velquora/game_globals.h"
#include "section6_data.h"
#include "velquora/game/unsupported_paths.h"
#include "velquora/guest.h"
#include "velquora/section_006.h"
#include "zephr/memory.h"

using namespace velquora::guest;

using velquora::game::report_hardware_register_access;

namespace {

// The library's own data, where section 6's address slot puts it.
uint32_t datum(uint32_t address) { return velquora::sdk::section6_data_address(address); }

constexpr uint32_t pi_handle_list = velquora::globals::pi_handle_list;        // __osPiTable
constexpr uint32_t faulted_thread = velquora::globals::faulted_thread;        // __osFaultedThread
constexpr uint32_t pi_manager_active = velquora::globals::pi_manager_active;     // the PI manager's "started" word
constexpr uint32_t pi_command_queue = velquora::globals::pi_command_queue;      // its command queue
constexpr uint32_t timer_list_head = velquora::globals::timer_list_head;       // the word naming the timer list's head
constexpr uint32_t timer_services_words = velquora::globals::timer_services_words;  // four words cleared at start

constexpr uint32_t task_copy = velquora::globals::task_copy;
constexpr uint32_t task_size = 0x40;
constexpr uint32_t task_pointer_fields[] = {0x10, 0x18, 0x20, 0x28, 0x2C, 0x30, 0x38};

constexpr uint32_t controller_pif_block = velquora::globals::controller_pif_block;
constexpr uint32_t controller_count_byte = velquora::globals::controller_count_byte;
constexpr uint32_t pak_pif_block = velquora::globals::pak_pif_block;
constexpr uint32_t pak_request_marker = velquora::globals::pak_request_marker;
constexpr uint32_t pif_status_word = 0x3C;
constexpr uint8_t pif_end_of_commands = 0xFE;
constexpr uint32_t motor_block = 0x600;

constexpr uint32_t domain1_speed_handle = velquora::globals::domain1_speed_handle;  // OSPiHandle records the PI timing is kept in
constexpr uint32_t domain2_speed_handle = velquora::globals::domain2_speed_handle;
constexpr uint32_t pi_handle_type = 0x04;
constexpr uint8_t pi_type_init = 7;

constexpr uint32_t inode_cache_bank = velquora::globals::inode_cache_bank;
constexpr uint8_t inode_cache_bank_unset = 250;
constexpr uint8_t pak_status_command = 0x00;  // the pak protocol's status query
constexpr uint32_t si_write = 1;              // direction of a transfer to the PIF

namespace pfs {  // OSPfs fields
constexpr uint32_t first_inode_page = 0x60;
constexpr uint32_t bank_count = 0x64;
}  // namespace pfs

namespace inode_link {  // values of a 16-bit inode entry that are no page
constexpr uint16_t end_of_file = 1;
}  // namespace inode_link
constexpr uint32_t inode_read = 0;
constexpr int32_t pfs_result_inconsistent = 3;
constexpr int32_t pfs_result_invalid = 5;

// Writes `bytes` from `address` on and returns the address after them.
template <size_t N>
uint32_t put_bytes(uint8_t* rdram, uint32_t address, const uint8_t (&bytes)[N]) {
    for (uint8_t byte : bytes) store_u8(rdram, address++, byte);
    return address;
}

}  // namespace

// _VirtualToPhysicalTask(task) -> the copy at 0x800CBE20 with its buffer
// pointers made physical.
ZEPHR_FUNC void func_800269F0_0275F0(uint8_t* rdram, zephr_context* ctx) {
    GuestFrame frame(ctx, 0x18);
    const uint32_t task = static_cast<uint32_t>(ctx->r4);
    call_guest(rdram, ctx, func_800317D0_0323D0, task, datum(task_copy), task_size);  // bcopy
    for (uint32_t field : task_pointer_fields) {
        const uint32_t pointer = load_u32(rdram, datum(task_copy) + field);
        if (pointer == 0) continue;
        store_u32(rdram, datum(task_copy) + field,
                  static_cast<uint32_t>(call_guest(rdram, ctx, osVirtualToPhysical_zephr, pointer)));
    }
    return_s32(ctx, static_cast<int32_t>(datum(task_copy)));
}

// __osMakeMotorData(channel, PIF block): a pak write request for the motor
// block 0x600 behind `channel` zero bytes. The 32 data bytes and the data CRC
// are the part of the request record in its frame that the library never
// fills; they are copied as the frame holds them.
ZEPHR_FUNC void func_80027BF8_0287F8(uint8_t* rdram, zephr_context* ctx) {
    GuestFrame frame(ctx, 0x50);
    const auto channel = static_cast<int32_t>(ctx->r4);
    uint32_t at = static_cast<uint32_t>(ctx->r5);
    const uint32_t request_data = frame.at(0x18 + 6);
    const int32_t crc = call_guest(rdram, ctx, func_80034290_034E90, motor_block);
    for (int32_t i = 0; i < channel; ++i) store_u8(rdram, at++, 0);
    const uint8_t header[] = {0xFF, 0x23, 0x01, 0x03, 0xC0, static_cast<uint8_t>((motor_block << 5) | crc)};
    at = put_bytes(rdram, at, header);
    for (uint32_t i = 0; i < 33; ++i) store_u8(rdram, at++, load_u8(rdram, request_data + i));
    store_u8(rdram, at, pif_end_of_commands);
}

// __osPackReadData: one read request per controller into the controller PIF block.
ZEPHR_FUNC void func_800284C0_0290C0(uint8_t* rdram, zephr_context*) {
    for (uint32_t word = 0; word < 15; ++word) store_u32(rdram, datum(controller_pif_block) + 4 * word, 0);
    store_u32(rdram, datum(controller_pif_block) + pif_status_word, 1);
    static constexpr uint8_t read_request[] = {0xFF, 0x01, 0x04, 0x01, 0xFF, 0xFF, 0xFF, 0xFF};
    uint32_t at = datum(controller_pif_block);
    const uint8_t count = load_u8(rdram, datum(controller_count_byte));
    for (uint8_t i = 0; i < count; ++i) at = put_bytes(rdram, at, read_request);
    store_u8(rdram, at, pif_end_of_commands);
}

ZEPHR_FUNC void func_80028590_029190(uint8_t*, zephr_context*) {}

// __createSpeedParam: both domains' timing handles start as "not matched",
// then take the PI timing registers, from domain 1's latency register on.
ZEPHR_FUNC void func_80028DB8_0299B8(uint8_t* rdram, zephr_context*) {
    store_u8(rdram, datum(domain1_speed_handle) + pi_handle_type, pi_type_init);
    store_u8(rdram, datum(domain2_speed_handle) + pi_handle_type, pi_type_init);
    report_hardware_register_access("__createSpeedParam");  // PI domain 1 latency, 0xA4600014
}

// __osSiRawStartDma(direction, address): its first step reads the SI status.
ZEPHR_FUNC void func_800294D0_02A0D0(uint8_t*, zephr_context*) {
    report_hardware_register_access("__osSiRawStartDma");  // SI status, 0xA4800018
}

// osEPiLinkHandle(handle): puts the handle at the front of the PI handle list.
ZEPHR_FUNC void func_80029580_02A180(uint8_t* rdram, zephr_context* ctx) {
    GuestFrame frame(ctx, 0x18);
    const uint32_t handle = static_cast<uint32_t>(ctx->r4);
    __osDisableInt_zephr(rdram, ctx);
    const gpr saved_mask = ctx->r2;
    store_u32(rdram, handle, load_u32(rdram, datum(pi_handle_list)));
    store_u32(rdram, datum(pi_handle_list), handle);
    call_guest(rdram, ctx, __osRestoreInt_zephr, saved_mask);
    return_s32(ctx, 0);
}

// __osPfsGetNextPage(pfs, bank, inode, page): replaces the 16-bit inode entry
// at `page` by the link it names in `inode`, first reloading `inode` when the
// page lies in another bank than the byte at `bank` says is loaded. The
// argument forms are not written down with the routine; `bank` and `page`
// are taken as addresses, the caller's loaded bank and its current page,
// since the routine has to hand both back changed.
ZEPHR_FUNC void func_800296B0_02A2B0(uint8_t* rdram, zephr_context* ctx) {
    GuestFrame frame(ctx, 0x28);
    const uint32_t record = static_cast<uint32_t>(ctx->r4);
    const uint32_t loaded_bank = static_cast<uint32_t>(ctx->r5);
    const uint32_t inode = static_cast<uint32_t>(ctx->r6);
    const uint32_t page = static_cast<uint32_t>(ctx->r7);
    const uint8_t page_bank = load_u8(rdram, page + 0);
    if (page_bank != load_u8(rdram, loaded_bank)) {
        const int32_t result = call_guest(rdram, ctx, func_8002BCB4_02C8B4, record, inode, inode_read, page_bank);
        if (result != 0) {
            return_s32(ctx, result);
            return;
        }
        // Only a page that did load counts as loaded.
        store_u8(rdram, loaded_bank, page_bank);
    }
    const uint16_t link = load_u16(rdram, inode + 2u * load_u8(rdram, page + 1));
    store_u16(rdram, page, link);
    const uint8_t link_bank = static_cast<uint8_t>(link >> 8);
    const uint8_t link_page = static_cast<uint8_t>(link);
    const bool valid = static_cast<int32_t>(link) >= load_s32(rdram, record + pfs::first_inode_page) &&
                       link_bank < load_u8(rdram, record + pfs::bank_count) && link_page >= 1 && link_page <= 127;
    if (valid)
        return_s32(ctx, 0);
    else
        return_s32(ctx, link == inode_link::end_of_file ? pfs_result_invalid : pfs_result_inconsistent);
}

// __osPfsGetStatus(queue, channel): a status query of one channel, sent to
// the PIF by an SI transfer.
ZEPHR_FUNC void func_80029B00_02A700(uint8_t* rdram, zephr_context* ctx) {
    GuestFrame frame(ctx, 0x38);
    const auto channel = static_cast<int32_t>(ctx->r5);
    store_u8(rdram, datum(inode_cache_bank), inode_cache_bank_unset);
    call_guest(rdram, ctx, func_80029BD0_02A7D0, channel, pak_status_command);
    call_guest(rdram, ctx, func_800294D0_02A0D0, si_write, datum(pak_pif_block));
}

// __osPfsRequestOneChannel(channel, command): one status request for one channel.
ZEPHR_FUNC void func_80029BD0_02A7D0(uint8_t* rdram, zephr_context* ctx) {
    const auto channel = static_cast<int32_t>(ctx->r4);
    const auto command = static_cast<uint8_t>(ctx->r5);
    store_u8(rdram, datum(pak_request_marker), pif_end_of_commands);
    store_u32(rdram, datum(pak_pif_block) + pif_status_word, 1);
    uint32_t at = datum(pak_pif_block);
    for (int32_t i = 0; i < channel; ++i) store_u8(rdram, at++, 0);
    const uint8_t request[] = {0x01, 0x03, command, 0xFF, 0xFF, 0xFF, pif_end_of_commands};
    put_bytes(rdram, at, request);
}

// __osPfsGetOneChannelData(channel, status record): the channel's reply.
ZEPHR_FUNC void func_80029C94_02A894(uint8_t* rdram, zephr_context* ctx) {
    const auto channel = static_cast<int32_t>(ctx->r4);
    const uint32_t status = static_cast<uint32_t>(ctx->r5);
    const uint32_t reply = datum(pak_pif_block) + static_cast<uint32_t>(channel);
    const uint8_t error = static_cast<uint8_t>((load_u8(rdram, reply + 1) & 0xC0) >> 4);
    store_u8(rdram, status + 3, error);
    if (error != 0) return;
    store_u16(rdram, status + 0,
                     static_cast<uint16_t>(load_u8(rdram, reply + 4) << 8 | load_u8(rdram, reply + 3)));
    store_u8(rdram, status + 2, load_u8(rdram, reply + 5));
}

// osAfterPreNMI: stops the RSP; answers what __osSpSetPc leaves in v0.
ZEPHR_FUNC void func_8002FC30_030830(uint8_t* rdram, zephr_context* ctx) {
    GuestFrame frame(ctx, 0x18);
    call_guest(rdram, ctx, __osSpSetPc_zephr, 0);
}

// A variable-argument entry: the four argument registers go into the
// caller's argument area.
ZEPHR_FUNC void func_80030440_031040(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t sp = static_cast<uint32_t>(ctx->r29);
    store_u32(rdram, sp + 0x0, static_cast<uint32_t>(ctx->r4));
    store_u32(rdram, sp + 0x4, static_cast<uint32_t>(ctx->r5));
    store_u32(rdram, sp + 0x8, static_cast<uint32_t>(ctx->r6));
    store_u32(rdram, sp + 0xC, static_cast<uint32_t>(ctx->r7));
}

// __osEPiRawReadIo(handle, device address, result): waits on the PI status first.
ZEPHR_FUNC void func_80030C60_031860(uint8_t*, zephr_context*) {
    report_hardware_register_access("__osEPiRawReadIo");  // PI status, 0xA4600010
}

// __osEPiRawStartDma(handle, direction, device address, guest address, size):
// waits on the PI status first, whatever the direction.
ZEPHR_FUNC void func_80030E10_031A10(uint8_t*, zephr_context*) {
    report_hardware_register_access("__osEPiRawStartDma");  // PI status, 0xA4600010
}

// __osTimerServicesInit: an empty timer list.
ZEPHR_FUNC void func_80031220_031E20(uint8_t* rdram, zephr_context*) {
    for (uint32_t word = 0; word < 4; ++word) store_u32(rdram, datum(timer_services_words) + 4 * word, 0);
    const uint32_t head = load_u32(rdram, datum(timer_list_head));
    // The library's data always names a head; without one there is no list to reset.
    if (head == 0) return;
    store_u32(rdram, head + 0x00, head);  // next
    store_u32(rdram, head + 0x04, head);  // prev
    for (uint32_t field = 0x08; field < 0x20; field += 4)
        store_u32(rdram, head + field, 0);  // interval, value, queue, message
}

// __osViSwapContext: the field being shown decides which origin the VI gets,
// so the current line is read before any VI register is programmed.
ZEPHR_FUNC void func_80032360_032F60(uint8_t*, zephr_context*) {
    report_hardware_register_access("__osViSwapContext");  // VI current line, 0xA4400010
}

// osPiGetCmdQueue: the PI manager's command queue once it runs, else 0.
ZEPHR_FUNC void func_800326F0_0332F0(uint8_t* rdram, zephr_context* ctx) {
    return_s32(ctx, load_u32(rdram, datum(pi_manager_active)) != 0 ? load_s32(rdram, datum(pi_command_queue)) : 0);
}

ZEPHR_FUNC void func_800346B0_0352B0(uint8_t*, zephr_context*) {}

// __osGetCurrFaultedThread: the library's record of the last faulted thread.
ZEPHR_FUNC void func_80034A70_035670(uint8_t* rdram, zephr_context* ctx) {
    return_s32(ctx, load_s32(rdram, datum(faulted_thread)));
}

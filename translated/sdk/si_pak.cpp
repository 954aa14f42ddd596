// The console SDK's own controller-pak internals: checksums and CRCs of the
// pak protocol, and the file-system steps that talk to the pak. The runtime
// answers every pak call of the game natively, so nothing runs these; any
// that reaches the pak enters the serial-interface access routine, which ends
// the program with its report. Each such routine is therefore built up to
// its first pak access: the access does not return. The two raw PI routines
// beside them end the same way at their first PI register access.
#include "velquora/game_globals.h"
#include "section6_data.h"
#include "velquora/game/unsupported_paths.h"
#include "velquora/guest.h"
#include "velquora/section_006.h"
#include "velquora/unlisted_natives.h"
#include "zephr/memory.h"

using namespace velquora::guest;

using velquora::game::report_hardware_register_access;

namespace {

// The library's own data, where section 6's address slot puts it.
uint32_t datum(uint32_t address) { return velquora::sdk::section6_data_address(address); }

namespace pfs {  // OSPfs fields these routines use
constexpr uint32_t queue = 0x04;
constexpr uint32_t channel = 0x08;
constexpr uint32_t inode_table = 0x54;
constexpr uint32_t first_inode_page = 0x60;
constexpr uint32_t bank_count = 0x64;
constexpr uint32_t active_bank = 0x65;
}  // namespace pfs

constexpr uint32_t inode_cache_channel = velquora::globals::inode_cache_channel;
constexpr uint32_t inode_cache_bank = velquora::globals::inode_cache_bank;
constexpr uint32_t inode_cache = velquora::globals::inode_cache;
constexpr uint32_t inode_size = 0x100;

constexpr uint32_t bank_select_block = 0x400;
constexpr uint32_t id_block = 1;
constexpr uint32_t id_copy_block = 3;
constexpr uint32_t block_size = 32;
constexpr uint8_t inode_write = 1;
constexpr uint8_t inode_read = 0;
constexpr uint32_t inode_entries = 128;
constexpr uint32_t page_map_size = 0x100;
constexpr uint8_t no_bank_cached = 0xFF;
constexpr int32_t checker_many_refs = 2;

uint32_t queue_of(uint8_t* rdram, uint32_t record) { return load_u32(rdram, record + pfs::queue); }
uint32_t channel_of(uint8_t* rdram, uint32_t record) { return load_u32(rdram, record + pfs::channel); }

// __osContRamRead(queue, channel, block, buffer) of the pak behind `record`.
int32_t read_block(uint8_t* rdram, zephr_context* ctx, uint32_t record, uint32_t block, uint32_t buffer) {
    return call_guest(rdram, ctx, func_80034060_034C60, queue_of(rdram, record), channel_of(rdram, record), block,
                      buffer);
}

// __osContRamWrite(queue, channel, block, buffer, force) of the pak behind `record`.
int32_t write_block(uint8_t* rdram, zephr_context* ctx, uint32_t record, uint32_t block, uint32_t buffer,
                    uint32_t force) {
    GuestFrame frame(ctx, 0x18);
    frame.set_stack_argument(rdram, 0x10, force);
    return call_guest(rdram, ctx, func_80033E10_034A10, queue_of(rdram, record), channel_of(rdram, record), block,
                      buffer);
}

// Bank 0 selected unless it already is; the answer of the selection, or 0.
int32_t select_bank_zero(uint8_t* rdram, zephr_context* ctx, uint32_t record) {
    if (load_u8(rdram, record + pfs::active_bank) == 0) return 0;
    return call_guest(rdram, ctx, func_80032D40_033940, record, 0u);
}

// The first entry of a bank's inode page that names a page of a file: bank 0
// keeps its id and table pages before the first inode page, the others only
// their checksum entry.
uint32_t first_file_entry(uint8_t* rdram, uint32_t record, uint32_t bank) {
    return bank == 0 ? load_u32(rdram, record + pfs::first_inode_page) : 1;
}

// The byte of the checker's page map that covers `unit`'s page: one byte for
// four pages, 32 bytes for a bank (banks eight apart share their bytes).
uint32_t page_map_byte(uint32_t map, uint16_t unit) {
    const uint32_t bank = unit >> 8;
    const uint32_t page = unit & 0xFF;
    return map + page / 4 + (bank % 8) * 32;
}

}  // namespace

// osPiRawStartDma(direction, device address, guest address, size): waits on
// the PI status first, whatever the direction.
ZEPHR_FUNC void func_8002B2B0_02BEB0(uint8_t*, zephr_context*) {
    report_hardware_register_access("osPiRawStartDma");  // PI status, 0xA4600010
}

// __osSumcalc(bytes, length) -> the bytes' sum, 16 bits.
ZEPHR_FUNC void func_8002B410_02C010(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t bytes = static_cast<uint32_t>(ctx->r4);
    const auto length = static_cast<int32_t>(ctx->r5);
    uint32_t sum = 0;
    for (int32_t i = 0; i < length; ++i) sum += load_u8(rdram, bytes + static_cast<uint32_t>(i));
    return_s32(ctx, static_cast<int32_t>(sum & 0xFFFF));
}

// __osIdCheckSum(id, sum, inverted sum): over the id's first 14 half-words.
ZEPHR_FUNC void func_8002B484_02C084(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t id = static_cast<uint32_t>(ctx->r4);
    uint16_t sum = 0;
    uint16_t inverted = 0;
    for (uint32_t i = 0; i < 14; ++i) {
        const uint16_t half = load_u16(rdram, id + 2 * i);
        sum = static_cast<uint16_t>(sum + half);
        inverted = static_cast<uint16_t>(inverted + static_cast<uint16_t>(~half));
    }
    store_u16(rdram, static_cast<uint32_t>(ctx->r5), sum);
    store_u16(rdram, static_cast<uint32_t>(ctx->r6), inverted);
    return_s32(ctx, 0);
}

// __osRepairPackId(pfs, damaged id, new id): a fresh id, then the pak is read.
ZEPHR_FUNC void func_8002B580_02C180(uint8_t* rdram, zephr_context* ctx) {
    GuestFrame frame(ctx, 0x58);
    const uint32_t record = static_cast<uint32_t>(ctx->r4);
    const uint32_t damaged = static_cast<uint32_t>(ctx->r5);
    const uint32_t fresh = static_cast<uint32_t>(ctx->r6);
    store_u32(rdram, fresh + 0x0, 0xFFFFFFFF);
    store_u32(rdram, fresh + 0x4, static_cast<uint32_t>(call_guest(rdram, ctx, osGetCount_zephr)));
    for (uint32_t word = 0x8; word <= 0x14; word += 4) store_u32(rdram, fresh + word, load_u32(rdram, damaged + word));
    if (select_bank_zero(rdram, ctx, record) != 0) return;
    read_block(rdram, ctx, record, 0, frame.at(0x20));
}

// __osCheckPackId(pfs, id buffer): the id copies, from block 3 on.
ZEPHR_FUNC void func_8002B8D0_02C4D0(uint8_t* rdram, zephr_context* ctx) {
    GuestFrame frame(ctx, 0x48);
    const uint32_t record = static_cast<uint32_t>(ctx->r4);
    const uint32_t id_buffer = static_cast<uint32_t>(ctx->r5);
    if (select_bank_zero(rdram, ctx, record) != 0) return;
    read_block(rdram, ctx, record, id_copy_block, id_buffer);
}

// __osGetId(pfs): reads the id area.
ZEPHR_FUNC void func_8002BA34_02C634(uint8_t* rdram, zephr_context* ctx) {
    GuestFrame frame(ctx, 0x70);
    const uint32_t record = static_cast<uint32_t>(ctx->r4);
    if (select_bank_zero(rdram, ctx, record) != 0) return;
    read_block(rdram, ctx, record, id_block, frame.at(0x20));
}

// __osCheckId(pfs): reads the id area, selecting bank 0 twice when the pak
// reports a change the first time.
ZEPHR_FUNC void func_8002BBE0_02C7E0(uint8_t* rdram, zephr_context* ctx) {
    GuestFrame frame(ctx, 0x40);
    const uint32_t record = static_cast<uint32_t>(ctx->r4);
    if (load_u8(rdram, record + pfs::active_bank) != 0) {
        int32_t result = call_guest(rdram, ctx, func_80032D40_033940, record, 0u);
        if (result == 2) result = call_guest(rdram, ctx, func_80032D40_033940, record, 0u);
        if (result != 0) return;
    }
    read_block(rdram, ctx, record, id_block, frame.at(0x18));
}

// __osPfsRWInode(pfs, inode, flag, bank): a read of the cached inode page
// comes from the cache; anything else moves the page's blocks.
ZEPHR_FUNC void func_8002BCB4_02C8B4(uint8_t* rdram, zephr_context* ctx) {
    GuestFrame frame(ctx, 0x48);
    const uint32_t record = static_cast<uint32_t>(ctx->r4);
    const uint32_t inode = static_cast<uint32_t>(ctx->r5);
    const auto flag = static_cast<uint8_t>(ctx->r6);
    const auto bank = static_cast<uint8_t>(ctx->r7);
    if (flag != inode_write && bank == load_u8(rdram, datum(inode_cache_bank)) &&
        load_s32(rdram, record + pfs::channel) == load_s32(rdram, datum(inode_cache_channel))) {
        for (uint32_t i = 0; i < inode_size; ++i) store_u8(rdram, inode + i, load_u8(rdram, datum(inode_cache) + i));
        return_s32(ctx, 0);
        return;
    }
    if (select_bank_zero(rdram, ctx, record) != 0) return;
    const uint32_t first_block = load_u32(rdram, record + pfs::inode_table) + 8u * bank;
    if (flag == inode_write) {
        const uint32_t first_entry = first_file_entry(rdram, record, bank);
        const int32_t sum =
            call_guest(rdram, ctx, func_8002B410_02C010, inode + 2 * first_entry, (128 - first_entry) * 2);
        // The checksum byte is the page byte of the page's entry 0, which no chain uses.
        store_u8(rdram, inode + 1, static_cast<uint8_t>(sum));
        write_block(rdram, ctx, record, first_block, inode, 0);
        return;
    }
    read_block(rdram, ctx, record, first_block, inode);
}

// __osPfsSelectBank(pfs, bank): the bank number, 32 times, to the bank block.
ZEPHR_FUNC void func_80032D40_033940(uint8_t* rdram, zephr_context* ctx) {
    GuestFrame frame(ctx, 0x40);
    const uint32_t record = static_cast<uint32_t>(ctx->r4);
    const auto bank = static_cast<uint8_t>(ctx->r5);
    const uint32_t buffer = frame.at(0x18);
    for (uint32_t i = 0; i < block_size; ++i) store_u8(rdram, buffer + i, bank);
    const int32_t result = write_block(rdram, ctx, record, bank_select_block, buffer, 0);
    if (result == 0) store_u8(rdram, record + pfs::active_bank, bank);
    return_s32(ctx, result);
}

// __osPfsCheckRamArea(pfs): bank 0, then its first block.
ZEPHR_FUNC void func_800331B8_033DB8(uint8_t* rdram, zephr_context* ctx) {
    GuestFrame frame(ctx, 0x68);
    const uint32_t record = static_cast<uint32_t>(ctx->r4);
    if (call_guest(rdram, ctx, func_80032D40_033940, record, 0u) != 0) return;
    read_block(rdram, ctx, record, 0, frame.at(0x20));
}

// The pak checker keeps, in the record it is given (`cache`), a page map of
// 256 bytes: bit (b mod 8) of a page's map byte says that bank b's inode page
// may name that page of another bank. The record's layout beyond the map is
// not written down with the checker, so the map is taken to be the record's
// first 256 bytes, and the cached bank it drops is the inode cache's bank
// (0x8004AB54), the only cached bank the library's data holds. With that
// bank dropped the first inode page always comes from the pak. Both routines
// look at the same entries of a bank's inode page (those from its first file
// entry on), and an entry names a page when its 16-bit value is at least the
// first inode page, as a valid link does.

// pfs_checker_init_map(pfs, cache): the map built from every bank's inode page.
ZEPHR_FUNC void func_800337F8_0343F8(uint8_t* rdram, zephr_context* ctx) {
    GuestFrame frame(ctx, 0x130);
    const uint32_t record = static_cast<uint32_t>(ctx->r4);
    const uint32_t map = static_cast<uint32_t>(ctx->r5);
    const uint32_t inode = frame.at(0x20);
    for (uint32_t i = 0; i < page_map_size; ++i) store_u8(rdram, map + i, 0);
    store_u8(rdram, datum(inode_cache_bank), no_bank_cached);
    const uint8_t banks = load_u8(rdram, record + pfs::bank_count);
    const auto first_inode_page = load_s32(rdram, record + pfs::first_inode_page);
    for (uint32_t bank = 0; bank < banks; ++bank) {
        const int32_t result = call_guest(rdram, ctx, func_8002BCB4_02C8B4, record, inode, inode_read, bank);
        if (result != 0) {
            return_s32(ctx, result);
            return;
        }
        for (uint32_t entry = first_file_entry(rdram, record, bank); entry < inode_entries; ++entry) {
            const uint16_t unit = load_u16(rdram, inode + 2 * entry);
            if (static_cast<int32_t>(unit) < first_inode_page || (unit >> 8) == bank) continue;
            const uint32_t at = page_map_byte(map, unit);
            store_u8(rdram, at, static_cast<uint8_t>(load_u8(rdram, at) | 1u << (bank % 8)));
        }
    }
    return_s32(ctx, 0);
}

// pfs_checker_count_refs(pfs, page, cache): how many entries of the banks the
// map names for the 16-bit page `page` link to it, 2 standing for "more than
// one".
ZEPHR_FUNC void func_80033AC4_0346C4(uint8_t* rdram, zephr_context* ctx) {
    GuestFrame frame(ctx, 0x130);
    const uint32_t record = static_cast<uint32_t>(ctx->r4);
    const auto unit = static_cast<uint16_t>(ctx->r5);
    const uint32_t map = static_cast<uint32_t>(ctx->r6);
    const uint32_t inode = frame.at(0x20);
    const uint8_t banks_naming = load_u8(rdram, page_map_byte(map, unit));
    const uint8_t banks = load_u8(rdram, record + pfs::bank_count);
    int32_t found = 0;
    for (uint32_t bank = 0; bank < banks; ++bank) {
        if ((banks_naming & 1u << (bank % 8)) == 0) continue;
        const int32_t result = call_guest(rdram, ctx, func_8002BCB4_02C8B4, record, inode, inode_read, bank);
        if (result != 0) {
            return_s32(ctx, result);
            return;
        }
        for (uint32_t entry = first_file_entry(rdram, record, bank); entry < inode_entries; ++entry) {
            if (load_u16(rdram, inode + 2 * entry) != unit) continue;
            if (++found == checker_many_refs) {
                return_s32(ctx, checker_many_refs);
                return;
            }
        }
    }
    return_s32(ctx, found);
}

// __osContRamWrite(queue, channel, block, buffer, force): the id and label
// blocks 1 to 6 are written only when forced.
ZEPHR_FUNC void func_80033E10_034A10(uint8_t* rdram, zephr_context* ctx) {
    const auto block = static_cast<int32_t>(ctx->r6);
    const int32_t force = load_s32(rdram, ctx->r29 + 0x10);
    if (force != 1 && block >= 1 && block <= 6) {
        return_s32(ctx, 0);
        return;
    }
    __osSiGetAccess(rdram, ctx);
}

// __osContRamRead(queue, channel, block, buffer).
ZEPHR_FUNC void func_80034060_034C60(uint8_t* rdram, zephr_context* ctx) { __osSiGetAccess(rdram, ctx); }

// __osContAddressCrc(address): the 5-bit CRC (polynomial 0x15) of an
// 11-bit block address, fed in from its top bit.
ZEPHR_FUNC void func_80034290_034E90(uint8_t*, zephr_context* ctx) {
    const uint32_t address = static_cast<uint32_t>(ctx->r4);
    uint32_t r = 0;
    for (uint32_t bit = 0x400; bit != 0; bit >>= 1) {
        r <<= 1;
        if (address & bit)
            r = (r & 0x20) ? r ^ 0x14 : r + 1;
        else if (r & 0x20)
            r ^= 0x15;
    }
    for (int i = 0; i < 5; ++i) {
        r <<= 1;
        if (r & 0x20) r ^= 0x15;
    }
    return_s32(ctx, static_cast<int32_t>(r & 0x1F));
}

// __osContDataCrc(block): the 8-bit CRC (polynomial 0x85) of 32 bytes.
ZEPHR_FUNC void func_80034360_034F60(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t block = static_cast<uint32_t>(ctx->r4);
    uint32_t r = 0;
    for (uint32_t i = 0; i < block_size; ++i) {
        const uint8_t byte = load_u8(rdram, block + i);
        for (uint32_t bit = 0x80; bit != 0; bit >>= 1) {
            r <<= 1;
            if (byte & bit)
                r = (r & 0x100) ? r ^ 0x84 : r + 1;
            else if (r & 0x100)
                r ^= 0x85;
        }
    }
    for (int i = 0; i < 8; ++i) {
        r <<= 1;
        if (r & 0x100) r ^= 0x85;
    }
    return_s32(ctx, static_cast<int32_t>(r & 0xFF));
}

// osEPiRawWriteIo(handle, device address, value): waits on the PI status first.
ZEPHR_FUNC void func_80034400_035000(uint8_t*, zephr_context*) {
    report_hardware_register_access("osEPiRawWriteIo");  // PI status, 0xA4600010
}

/*
 * Answers the game's pak calls as if one pak holding a single file, number 0, were always present.
 * File contents go to and from the runtime's save memory, while the other answers are fixed and
 * nothing is tracked between calls. Finding, allocating and deleting files therefore change no
 * stored data, and only a file number other than 0 is refused. With tracing on, each call also
 * prints to stderr.
 */
#include "vantrel/pak_emulation.h"

#include <cstdio>
#include <string>

#include "zephr/env_switch.h"
#include "zephr/memory.h"
#include "zephr/save_memory.h"

// Every out-pointer is written only when it is not 0: the console wrote
// through whatever it was given, but a null pointer here would reach outside
// guest memory, so that write is skipped.
namespace vantrel {
namespace {

bool legacy_init() { return zephr::env_flag("VQ_PFS_LEGACY_INIT"); }

// `length` characters from guest memory, the printable ones as they are and
// every other byte (or all of them, for a null pointer) as a dot.
std::string printable(uint8_t* rdram, uint32_t address, uint32_t length) {
    // Starting from dots leaves only the printable bytes to fill in. A zero byte stays a dot, so
    // it cannot cut the printed text short.
    std::string text(length, '.');
    if (address == 0) return text;
    for (uint32_t i = 0; i < length; ++i) {
        const uint8_t byte = zephr::load_u8(rdram, address + i);
        if (byte >= 32 && byte <= 126) text[i] = static_cast<char>(byte);
    }
    return text;
}

void store_file_zero(uint8_t* rdram, uint32_t file_number) {
    if (file_number != 0) zephr::store_s32(rdram, file_number, 0);
}

// Both initialisation calls: the record is written unless the legacy switch
// keeps it as the game left it.
int32_t initialise(uint8_t* rdram, const char* call, uint32_t queue, uint32_t pfs, int32_t channel) {
    const bool legacy = legacy_init();
    if (!legacy) init_pfs_record(rdram, pfs, queue, channel);
    if (pfs_trace_enabled())
        std::fprintf(stderr, "[pfs] %s channel %d -> PFS_OK%s\n", call, channel,
                     legacy ? " (legacy: struct untouched)" : ", status=1");
    return pfs_ok;
}

}  // namespace

bool pfs_trace_enabled() { return zephr::env_flag("VQ_TRACE_PFS"); }

void init_pfs_record(uint8_t* rdram, uint32_t pfs, uint32_t queue, int32_t channel) {
    zephr::store_s32(rdram, pfs + os_pfs::status, 1);
    zephr::store_u32(rdram, pfs + os_pfs::queue, queue);
    zephr::store_s32(rdram, pfs + os_pfs::channel, channel);
}

int32_t pfs_init(uint8_t* rdram, uint32_t queue, uint32_t pfs, int32_t channel) {
    return initialise(rdram, "osPfsInit", queue, pfs, channel);
}

int32_t pfs_init_pak(uint8_t* rdram, uint32_t queue, uint32_t pfs, int32_t channel) {
    return initialise(rdram, "osPfsInitPak", queue, pfs, channel);
}

int32_t pfs_is_plug(uint8_t* rdram, uint32_t, uint32_t pattern) {
    // The console library gives each controller port one bit, so 1 reports a pak in the first port
    // and none in the others.
    if (pattern != 0) zephr::store_u8(rdram, pattern, 1);
    if (pfs_trace_enabled()) std::fprintf(stderr, "[pfs] osPfsIsPlug -> pattern 0b0001, PFS_OK\n");
    return pfs_ok;
}

int32_t pfs_num_files(uint8_t* rdram, uint32_t, uint32_t max_files, uint32_t used_files) {
    // Maximum and used are both 1, which shows the only file slot as taken and agrees with
    // pfs_file_state, where file 0 alone exists.
    if (max_files != 0) zephr::store_s32(rdram, max_files, 1);
    if (used_files != 0) zephr::store_s32(rdram, used_files, 1);
    if (pfs_trace_enabled()) std::fprintf(stderr, "[pfs] osPfsNumFiles -> max 1, used 1\n");
    return pfs_ok;
}

int32_t pfs_free_blocks(uint8_t* rdram, uint32_t, uint32_t bytes_free) {
    // The figure is in bytes despite the call's name, and it is a constant: neither allocating nor
    // writing lowers it.
    if (bytes_free != 0) zephr::store_u32(rdram, bytes_free, pak_free_bytes);
    if (pfs_trace_enabled()) std::fprintf(stderr, "[pfs] osPfsFreeBlocks -> %u bytes free\n", pak_free_bytes);
    return pfs_ok;
}

// Reports a match for whatever is asked. Company, game code, name and extension reach only the
// trace, and the file found is 0.
int32_t pfs_find_file(uint8_t* rdram, uint32_t, uint32_t company, uint32_t game_code, uint32_t name, uint32_t extension,
                      uint32_t file_number) {
    store_file_zero(rdram, file_number);
    if (pfs_trace_enabled())
        std::fprintf(stderr, "[pfs] osPfsFindFile company %04X game %08X name \"%s\" ext \"%s\" -> PFS_OK, file 0\n",
                     company & 0xFFFF, game_code, printable(rdram, name, 16).c_str(),
                     printable(rdram, extension, 4).c_str());
    return pfs_ok;
}

// The requested size and names are ignored and no room is set aside. Allocating twice gives file 0
// both times, so both uses share the same saved bytes.
int32_t pfs_allocate_file(uint8_t* rdram, uint32_t, uint32_t, uint32_t, uint32_t, uint32_t, int32_t,
                          uint32_t file_number) {
    store_file_zero(rdram, file_number);
    if (pfs_trace_enabled()) std::fprintf(stderr, "[pfs] osPfsAllocateFile -> PFS_OK, file 0\n");
    return pfs_ok;
}

int32_t pfs_file_state(uint8_t* rdram, uint32_t, int32_t file, uint32_t state) {
    const int32_t result = file == 0 ? pfs_ok : pfs_err_invalid;
    // A wrong file number leaves the record untouched, and a zero `state` with file 0 still
    // answers pfs_ok.
    if (file == 0 && state != 0) {
        zephr::store_u32(rdram, state + os_pfs_state::file_size, pak_file_size);
        zephr::store_u32(rdram, state + os_pfs_state::game_code, pak_game_code);
        zephr::store_u16(rdram, state + os_pfs_state::company_code, pak_company_code);
        // Extension and game name come back as zero bytes, 4 and 16 of them, whatever name the
        // game searched for.
        for (uint32_t i = 0; i < 4; ++i) zephr::store_u8(rdram, state + os_pfs_state::ext_name + i, 0);
        for (uint32_t i = 0; i < 16; ++i) zephr::store_u8(rdram, state + os_pfs_state::game_name + i, 0);
    }
    if (pfs_trace_enabled())
        std::fprintf(stderr, "[pfs] osPfsFileState file %d -> %s\n", file, file == 0 ? "PFS_OK" : "PFS_ERR_INVALID");
    return result;
}

int32_t pfs_read_write_file(uint8_t* rdram, uint32_t, int32_t file, uint8_t flag, int32_t offset, int32_t size,
                            uint32_t data) {
    // Traced before the file number is checked, so a refused request leaves two lines: what was
    // asked and why it failed.
    if (pfs_trace_enabled())
        std::fprintf(stderr, "[pfs] osPfsReadWriteFile file %d %s offset %d size %d\n", file,
                     flag == pfs_flag_read    ? "READ"
                     : flag == pfs_flag_write ? "WRITE"
                                              : "?",
                     offset, size);
    if (file != 0) {
        if (pfs_trace_enabled())
            std::fprintf(stderr, "[pfs] osPfsReadWriteFile file %d -> PFS_ERR_INVALID  <-- only file 0 exists\n", file);
        return pfs_err_invalid;
    }
    const auto guest_data = zephr::guest_address(data);
    // A write copies from guest memory to save memory and a read goes the other way. The offset is
    // passed on unchanged, as file 0 starts where save memory does.
    if (flag == pfs_flag_write)
        zephr::save_write(rdram, guest_data, static_cast<uint32_t>(offset), static_cast<uint32_t>(size));
    else if (flag == pfs_flag_read)
        zephr::save_read(rdram, guest_data, static_cast<uint32_t>(offset), static_cast<uint32_t>(size));
    return pfs_ok;
}

// The saved bytes stay, so after a delete the game still finds file 0 and can read the old
// contents.
int32_t pfs_delete_file(uint8_t*, uint32_t, uint32_t, uint32_t, uint32_t, uint32_t) {
    if (pfs_trace_enabled())
        std::fprintf(stderr, "[pfs] osPfsDeleteFile -> PFS_OK (no-op; the buffer is not cleared)\n");
    return pfs_ok;
}

int32_t pfs_repair_id(uint8_t*, uint32_t) {
    if (pfs_trace_enabled())
        std::fprintf(stderr, "[pfs] osPfsRepairId -> PFS_OK  <-- the game only repairs an id it thinks is BROKEN\n");
    return pfs_ok;
}

// Nothing is examined; the fixed answer reports a pak in good order.
int32_t pfs_checker(uint8_t*, uint32_t) {
    if (pfs_trace_enabled()) std::fprintf(stderr, "[pfs] osPfsChecker -> PFS_OK\n");
    return pfs_ok;
}

}  // namespace vantrel

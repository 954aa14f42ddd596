// The game's layer over the console library's controller-pak file system:
// thin per-call routines that put a channel's OSPfs record (and a file
// identity's fields) in place of their arguments, and the save-file
// operations, which ask the pak probe first and answer a game status code
// instead of the library's error code.
//
// Every routine takes its channel as a byte, as the save-file operations
// declare it, so the OSPfs address stays among the game's records.
#include "velquora/kernel/controller_records.h"
#include "velquora/guest.h"
#include "velquora/patch2.h"
#include "velquora/section_006.h"
#include "velquora/unlisted_natives.h"
#include "zephr/memory.h"

using namespace velquora::guest;
using namespace velquora::kernel;

namespace {

uint32_t channel_argument(gpr reg) { return static_cast<uint8_t>(reg); }

// Calls a library routine that takes (pfs, company code, game code, game
// name, extension, ...): the identity's fields from the 32-byte record at
// `identity`, further words at sp + 0x14 onwards.
int32_t call_with_identity(uint8_t* rdram, zephr_context* ctx, const GuestFrame& frame, zephr_func_t* function,
                           uint32_t pfs, uint32_t identity) {
    frame.set_stack_argument(rdram, 0x10, identity + pfs_state::extension);
    return call_guest(rdram, ctx, function, pfs, uint32_t{load_u16(rdram, identity + pfs_state::company_code)},
                      load_u32(rdram, identity + pfs_state::game_code), identity + pfs_state::game_name);
}

int32_t probe_pak(uint8_t* rdram, zephr_context* ctx, uint32_t channel) {
    return call_guest(rdram, ctx, velquora::patch2::probe_controller_pak, channel);
}

// The status of the file operations: the codes every one of them names.
uint8_t file_status(int32_t result) {
    switch (result) {
        case 1: return pak_status::no_pak;
        case 2: return pak_status::pak_changed;
        case 3: return pak_status::inconsistent;
        case 4: return pak_status::comms_failed;
        case 5: return pak_status::invalid_argument;
        default: return pak_status::done;
    }
}

uint8_t create_status(int32_t result) {
    switch (result) {
        case 7: return pak_status::pak_full;
        case 8: return pak_status::directory_full;
        case 9: return pak_status::file_exists;
        default: return file_status(result);
    }
}

uint8_t read_status(int32_t result) {
    return result == 6 ? pak_status::bad_data : file_status(result);
}

uint8_t open_status(int32_t result) {
    switch (result) {
        case 1: return pak_status::no_pak;
        case 2: return pak_status::pak_changed;
        case 4: return pak_status::comms_failed;
        case 10: return pak_status::dead_pak_id;
        case 11: return pak_status::wrong_device;
        default: return pak_status::done;
    }
}

// The slot's save-file identity, copied to the frame at `copy`.
void copy_slot_identity(uint8_t* rdram, uint32_t copy, uint32_t slot) {
    for (uint32_t offset = 0; offset < pfs_state::size; offset += 4)
        store_u32(rdram, copy + offset, load_u32(rdram, save_file_identity + offset));
    store_u8(rdram, copy + pfs_state::extension, static_cast<uint8_t>(slot + save_slot_extension_base));
}

// What the slot operations do first: the probe, then, when the pak can be
// used, the slot's identity in the frame. Answers the probe's status.
int32_t probe_and_copy_identity(uint8_t* rdram, zephr_context* ctx, uint32_t channel, uint32_t copy, uint32_t slot) {
    const int32_t status = probe_pak(rdram, ctx, channel);
    if (status == 0) copy_slot_identity(rdram, copy, slot);
    return status;
}

// The read and write of a slot's save file; only the status mapping differs.
void transfer_save_file(uint8_t* rdram, zephr_context* ctx, uint32_t flag, uint8_t (*status_of)(int32_t)) {
    const uint32_t channel = channel_argument(ctx->r4);
    const uint32_t slot = static_cast<uint8_t>(ctx->r5);
    const uint32_t offset = static_cast<uint16_t>(ctx->r6);
    const uint32_t size = static_cast<uint16_t>(ctx->r7);
    const uint32_t buffer = load_u32(rdram, static_cast<uint32_t>(ctx->r29) + 0x10);
    GuestFrame frame(ctx, 0x28);
    const uint32_t file = frame.at(0x20);

    if (const int32_t status = probe_pak(rdram, ctx, channel); status != 0) return return_s32(ctx, status);
    if (const int32_t status = call_guest(rdram, ctx, func_80002DBC_0039BC, channel, slot, file); status != 0)
        return return_s32(ctx, status);
    frame.set_stack_argument(rdram, 0x10, size);
    frame.set_stack_argument(rdram, 0x14, buffer);
    const int32_t result = call_guest(rdram, ctx, osPfsReadWriteFile_zephr, pfs_record(channel),
                                      uint32_t{load_u8(rdram, file)}, flag, offset);
    return_s32(ctx, status_of(result));
}

// The per-call read and write: (channel, file, offset, size, buffer).
void transfer_file(uint8_t* rdram, zephr_context* ctx, uint32_t flag) {
    const uint32_t channel = channel_argument(ctx->r4);
    const uint32_t file = static_cast<uint32_t>(ctx->r5);
    const uint32_t offset = static_cast<uint32_t>(ctx->r6);
    const uint32_t size = static_cast<uint32_t>(ctx->r7);
    const uint32_t buffer = load_u32(rdram, static_cast<uint32_t>(ctx->r29) + 0x10);
    GuestFrame frame(ctx, 0x20);
    frame.set_stack_argument(rdram, 0x10, size);
    frame.set_stack_argument(rdram, 0x14, buffer);
    call_guest(rdram, ctx, osPfsReadWriteFile_zephr, pfs_record(channel), file, flag, offset);
}

}  // namespace

// pak_init_all() -> bit n set when channel n's pak did not initialise
ZEPHR_FUNC void func_800024D0_0030D0(uint8_t* rdram, zephr_context* ctx) {
    GuestFrame frame(ctx, 0x20);
    int32_t failed = 0;
    for (uint32_t channel = 0; channel < controller_channel_count; ++channel)
        if (call_guest(rdram, ctx, osPfsInitPak_zephr, si_message_queue, pfs_record(channel), channel) != 0)
            failed |= 1 << channel;
    return_s32(ctx, failed);
}

// pak_init(channel)
ZEPHR_FUNC void func_8000257C_00317C(uint8_t* rdram, zephr_context* ctx) {
    GuestFrame frame(ctx, 0x18);
    const uint32_t channel = channel_argument(ctx->r4);
    call_guest(rdram, ctx, osPfsInitPak_zephr, si_message_queue, pfs_record(channel), channel);
}

// pak_repair_id(channel)
ZEPHR_FUNC void func_800025C8_0031C8(uint8_t* rdram, zephr_context* ctx) {
    GuestFrame frame(ctx, 0x18);
    call_guest(rdram, ctx, osPfsRepairId_zephr, pfs_record(channel_argument(ctx->r4)));
}

// pak_allocate_file(channel, identity, size, file number out)
ZEPHR_FUNC void func_8000260C_00320C(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t channel = channel_argument(ctx->r4);
    const uint32_t identity = static_cast<uint32_t>(ctx->r5);
    const uint32_t size = static_cast<uint32_t>(ctx->r6);
    const uint32_t file_out = static_cast<uint32_t>(ctx->r7);
    GuestFrame frame(ctx, 0x20);
    frame.set_stack_argument(rdram, 0x14, size);
    frame.set_stack_argument(rdram, 0x18, file_out);
    call_with_identity(rdram, ctx, frame, osPfsAllocateFile_zephr, pfs_record(channel), identity);
}

// pak_delete_file(channel, identity)
ZEPHR_FUNC void func_80002684_003284(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t channel = channel_argument(ctx->r4);
    const uint32_t identity = static_cast<uint32_t>(ctx->r5);
    GuestFrame frame(ctx, 0x20);
    call_with_identity(rdram, ctx, frame, osPfsDeleteFile_zephr, pfs_record(channel), identity);
}

// pak_find_file(channel, identity, file number out)
ZEPHR_FUNC void func_800026E4_0032E4(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t channel = channel_argument(ctx->r4);
    const uint32_t identity = static_cast<uint32_t>(ctx->r5);
    const uint32_t file_out = static_cast<uint32_t>(ctx->r6);
    GuestFrame frame(ctx, 0x20);
    frame.set_stack_argument(rdram, 0x14, file_out);
    call_with_identity(rdram, ctx, frame, osPfsFindFile_zephr, pfs_record(channel), identity);
}

// pak_file_state(channel, file, state out)
ZEPHR_FUNC void func_80002750_003350(uint8_t* rdram, zephr_context* ctx) {
    GuestFrame frame(ctx, 0x18);
    call_guest(rdram, ctx, osPfsFileState_zephr, pfs_record(channel_argument(ctx->r4)),
               static_cast<uint32_t>(ctx->r5), static_cast<uint32_t>(ctx->r6));
}

// pak_num_files(channel, maximum out, used out)
ZEPHR_FUNC void func_80002794_003394(uint8_t* rdram, zephr_context* ctx) {
    GuestFrame frame(ctx, 0x18);
    call_guest(rdram, ctx, osPfsNumFiles_zephr, pfs_record(channel_argument(ctx->r4)),
               static_cast<uint32_t>(ctx->r5), static_cast<uint32_t>(ctx->r6));
}

// pak_free_blocks(channel, bytes out)
ZEPHR_FUNC void func_800027D8_0033D8(uint8_t* rdram, zephr_context* ctx) {
    GuestFrame frame(ctx, 0x18);
    call_guest(rdram, ctx, osPfsFreeBlocks_zephr, pfs_record(channel_argument(ctx->r4)),
               static_cast<uint32_t>(ctx->r5));
}

// pak_is_plug(pattern out)
ZEPHR_FUNC void func_8000281C_00341C(uint8_t* rdram, zephr_context* ctx) {
    GuestFrame frame(ctx, 0x18);
    call_guest(rdram, ctx, osPfsIsPlug_zephr, si_message_queue, static_cast<uint32_t>(ctx->r4));
}

// pak_read_file(channel, file, offset, size, buffer)
ZEPHR_FUNC void func_80002844_003444(uint8_t* rdram, zephr_context* ctx) {
    transfer_file(rdram, ctx, os_pfs_read);
}

// pak_write_file(channel, file, offset, size, buffer)
ZEPHR_FUNC void func_800028A8_0034A8(uint8_t* rdram, zephr_context* ctx) {
    transfer_file(rdram, ctx, os_pfs_write);
}

// pak_open(channel) -> status; a dead pak id gets one repair.
ZEPHR_FUNC void func_80002D00_003900(uint8_t* rdram, zephr_context* ctx) {
    GuestFrame frame(ctx, 0x20);
    const uint32_t channel = channel_argument(ctx->r4);
    const uint32_t pfs = pfs_record(channel);
    int32_t result = call_guest(rdram, ctx, osPfsInitPak_zephr, si_message_queue, pfs, channel);
    if (result == 10) result = call_guest(rdram, ctx, osPfsRepairId_zephr, pfs);
    return_s32(ctx, open_status(result));
}

// pak_find_save_file(channel, slot, u8 *file number) -> status
ZEPHR_FUNC void func_80002DBC_0039BC(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t channel = channel_argument(ctx->r4);
    const uint32_t slot = static_cast<uint8_t>(ctx->r5);
    const uint32_t file_out = static_cast<uint32_t>(ctx->r6);
    GuestFrame frame(ctx, 0x50);
    const uint32_t identity = frame.at(0x20);
    const uint32_t file = frame.at(0x40);

    if (const int32_t status = probe_and_copy_identity(rdram, ctx, channel, identity, slot); status != 0)
        return return_s32(ctx, status);
    frame.set_stack_argument(rdram, 0x14, file);
    const int32_t result = call_with_identity(rdram, ctx, frame, osPfsFindFile_zephr, pfs_record(channel), identity);
    if (result == 0) store_u8(rdram, file_out, static_cast<uint8_t>(load_u32(rdram, file)));
    return_s32(ctx, file_status(result));
}

// pak_create_save_file(channel, slot, size) -> status
ZEPHR_FUNC void func_80002EF0_003AF0(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t channel = channel_argument(ctx->r4);
    const uint32_t slot = static_cast<uint8_t>(ctx->r5);
    const uint32_t size = static_cast<uint32_t>(ctx->r6);
    GuestFrame frame(ctx, 0x50);
    const uint32_t identity = frame.at(0x20);
    const uint32_t file = frame.at(0x40);

    if (const int32_t status = probe_and_copy_identity(rdram, ctx, channel, identity, slot); status != 0)
        return return_s32(ctx, status);
    store_u32(rdram, identity + pfs_state::file_size, size);
    frame.set_stack_argument(rdram, 0x14, load_u32(rdram, identity + pfs_state::file_size));
    frame.set_stack_argument(rdram, 0x18, file);
    const int32_t result =
        call_with_identity(rdram, ctx, frame, osPfsAllocateFile_zephr, pfs_record(channel), identity);
    return_s32(ctx, create_status(result));
}

// pak_delete_save_file(channel, file number) -> status
ZEPHR_FUNC void func_8000303C_003C3C(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t channel = channel_argument(ctx->r4);
    const uint32_t file = static_cast<uint32_t>(ctx->r5);
    GuestFrame frame(ctx, 0x48);
    const uint32_t state = frame.at(0x20);

    if (const int32_t status = probe_pak(rdram, ctx, channel); status != 0) return return_s32(ctx, status);
    int32_t result = call_guest(rdram, ctx, osPfsFileState_zephr, pfs_record(channel), file, state);
    if (result == 0)
        result = call_with_identity(rdram, ctx, frame, osPfsDeleteFile_zephr, pfs_record(channel), state);
    return_s32(ctx, file_status(result));
}

// pak_get_free_pages(channel, u8 *pages) -> status; *pages is 0 unless the pak answers.
ZEPHR_FUNC void func_80003118_003D18(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t channel = channel_argument(ctx->r4);
    const uint32_t pages_out = static_cast<uint32_t>(ctx->r5);
    GuestFrame frame(ctx, 0x20);
    const uint32_t free_bytes = frame.at(0x18);

    store_u8(rdram, pages_out, 0);
    if (const int32_t status = probe_pak(rdram, ctx, channel); status != 0) return return_s32(ctx, status);
    const int32_t result = call_guest(rdram, ctx, osPfsFreeBlocks_zephr, pfs_record(channel), free_bytes);
    if (result == 0)
        store_u8(rdram, pages_out, static_cast<uint8_t>(load_s32(rdram, free_bytes) / int32_t{pak_page_size}));
    return_s32(ctx, file_status(result));
}

// pak_read_save_file(channel, slot, offset, size, buffer) -> status
ZEPHR_FUNC void func_800031EC_003DEC(uint8_t* rdram, zephr_context* ctx) {
    transfer_save_file(rdram, ctx, os_pfs_read, read_status);
}

// pak_write_save_file(channel, slot, offset, size, buffer) -> status
ZEPHR_FUNC void func_800032E0_003EE0(uint8_t* rdram, zephr_context* ctx) {
    transfer_save_file(rdram, ctx, os_pfs_write, file_status);
}

// pak_convert_entry_name(entry, directory): the entry's pak name and
// extension as display text, and its size in pages.
ZEPHR_FUNC void func_800033CC_003FCC(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t entry = static_cast<uint32_t>(ctx->r4);
    const uint32_t directory = static_cast<uint32_t>(ctx->r5);
    GuestFrame frame(ctx, 0x288);
    const uint32_t table = frame.at(0x08);
    for (uint32_t offset = 0; offset < pak_character_table_size; offset += 4)
        store_u32(rdram, table + offset, load_u32(rdram, pak_character_table + offset));

    const uint32_t state = directory + pak_directory::states + pfs_state::size * entry;
    // A code past the table's 160 entries has no text; it shows as the blank
    // character that empty entries show, rather than whatever lies beyond the copy.
    auto write_text = [&](uint8_t code, uint32_t out) {
        uint8_t first = pak_blank_text_byte;
        uint8_t second = pak_blank_text_byte;
        if (code < pak_character_count) {
            first = static_cast<uint8_t>(load_u16(rdram, table + 4 * code));
            second = static_cast<uint8_t>(load_u16(rdram, table + 4 * code + 2));
        }
        store_u8(rdram, out, first);
        store_u8(rdram, out + 1, second);
    };

    const uint32_t name = directory + pak_directory::names + pak_directory::name_stride * entry;
    for (uint32_t k = 0; k < pfs_state::game_name_length; ++k)
        write_text(load_u8(rdram, state + pfs_state::game_name + k), name + 2 * k);
    store_u8(rdram, name + pak_directory::name_length, 0);

    const uint32_t extension = directory + pak_directory::extensions + pak_directory::extension_stride * entry;
    for (uint32_t k = 0; k < pfs_state::extension_length; ++k)
        write_text(load_u8(rdram, state + pfs_state::extension + k), extension + 2 * k);
    store_u8(rdram, extension + pak_directory::extension_length, 0);

    store_u8(rdram, directory + pak_directory::file_pages + entry,
             static_cast<uint8_t>(load_u32(rdram, state + pfs_state::file_size) >> 8));
}

// pak_blank_entry(entry, directory): blank display text, no pages.
ZEPHR_FUNC void func_80003550_004150(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t entry = static_cast<uint32_t>(ctx->r4);
    const uint32_t directory = static_cast<uint32_t>(ctx->r5);
    const uint32_t name = directory + pak_directory::names + pak_directory::name_stride * entry;
    for (uint32_t k = 0; k < pak_directory::name_length; ++k) store_u8(rdram, name + k, pak_blank_text_byte);
    store_u8(rdram, name + pak_directory::name_length, 0);
    const uint32_t extension = directory + pak_directory::extensions + pak_directory::extension_stride * entry;
    for (uint32_t k = 0; k < pak_directory::extension_length; ++k)
        store_u8(rdram, extension + k, pak_blank_text_byte);
    store_u8(rdram, extension + pak_directory::extension_length, 0);
    store_u8(rdram, directory + pak_directory::file_pages + entry, 0);
}

// pak_read_directory(channel, directory)
ZEPHR_FUNC void func_800035C4_0041C4(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t channel = channel_argument(ctx->r4);
    const uint32_t directory = static_cast<uint32_t>(ctx->r5);
    GuestFrame frame(ctx, 0x20);
    const uint32_t pages = frame.at(0x18);

    if (const int32_t status = probe_pak(rdram, ctx, channel); status != 0) {
        for (uint32_t entry = 0; entry < pak_directory::entry_count; ++entry)
            call_guest(rdram, ctx, func_80003550_004150, entry, directory);
        store_u8(rdram, directory + pak_directory::free_pages, 0);
        store_u8(rdram, directory + pak_directory::status, static_cast<uint8_t>(status));
        return;
    }
    for (uint32_t entry = 0; entry < pak_directory::entry_count; ++entry) {
        const uint32_t state = directory + pak_directory::states + pfs_state::size * entry;
        if (call_guest(rdram, ctx, osPfsFileState_zephr, pfs_record(channel), entry, state) != 0)
            call_guest(rdram, ctx, func_80003550_004150, entry, directory);
        else
            call_guest(rdram, ctx, func_800033CC_003FCC, entry, directory);
    }
    call_guest(rdram, ctx, func_80003118_003D18, channel, pages);
    store_u8(rdram, directory + pak_directory::status, 0);
    store_u8(rdram, directory + pak_directory::free_pages, load_u8(rdram, pages));
}

// The pak calls of the game's table and those bound to their call sites by
// name, unpacked by o32 rules.
#include "vantrel/pak_emulation.h"
#include "zephr/args.h"
#include "zephr/memory.h"
#include "velquora/native_addresses.h"
#include "zephr/traps.h"

// The game's own pak code is tested against scripted library answers (the
// emulated pak never fails): each call first runs a stand-in mapped at its
// guest address, or under its name for a call without one. In the game the
// address maps the native itself and no name has a stand-in, so the pak
// answers.
namespace {

using zephr::run_mapped_stand_in;
using zephr::run_named_stand_in;

// Reads an argument beyond the fourth. Under o32 the caller reserves 16 bytes at the stack pointer
// (r29) for a0 to a3, so the fifth argument is at 0x10, the sixth at 0x14 and the seventh at 0x18.
uint32_t stack_word(uint8_t* rdram, zephr_context* ctx, int32_t offset) { return MEM_WU(offset, ctx->r29); }

}  // namespace

ZEPHR_FUNC void osPfsFreeBlocks_zephr(uint8_t* rdram, zephr_context* ctx) {
    if (run_mapped_stand_in(rdram, ctx, velquora::native_addresses::osPfsFreeBlocks_zephr, osPfsFreeBlocks_zephr)) return;
    zephr::return_s32(
        ctx, vantrel::pfs_free_blocks(rdram, zephr::arg_u32(ctx, 0), zephr::arg_u32(ctx, 1)));
}

// Six arguments, the last two from the stack. The third is cut to its low byte, so 0x102 arrives
// as 2, and the fourth and fifth are passed as signed.
ZEPHR_FUNC void osPfsReadWriteFile_zephr(uint8_t* rdram, zephr_context* ctx) {
    if (run_mapped_stand_in(rdram, ctx, velquora::native_addresses::osPfsReadWriteFile_zephr, osPfsReadWriteFile_zephr)) return;
    zephr::return_s32(ctx, vantrel::pfs_read_write_file(
                                   rdram, zephr::arg_u32(ctx, 0), zephr::arg_s32(ctx, 1),
                                   static_cast<uint8_t>(ctx->r6), static_cast<int32_t>(ctx->r7),
                                   static_cast<int32_t>(stack_word(rdram, ctx, 0x10)), stack_word(rdram, ctx, 0x14)));
}

// The longest argument list here: four registers, then three stack words at 0x10, 0x14 and 0x18.
// Only the word at 0x14 is passed as signed.
ZEPHR_FUNC void osPfsAllocateFile_zephr(uint8_t* rdram, zephr_context* ctx) {
    if (run_mapped_stand_in(rdram, ctx, velquora::native_addresses::osPfsAllocateFile_zephr, osPfsAllocateFile_zephr)) return;
    zephr::return_s32(
        ctx, vantrel::pfs_allocate_file(
                 rdram, zephr::arg_u32(ctx, 0), zephr::arg_u32(ctx, 1),
                 zephr::arg_u32(ctx, 2), zephr::arg_u32(ctx, 3), stack_word(rdram, ctx, 0x10),
                 static_cast<int32_t>(stack_word(rdram, ctx, 0x14)), stack_word(rdram, ctx, 0x18)));
}

// Four register arguments and two stack words, all passed as raw 32-bit values; rdram goes along
// with them.
ZEPHR_FUNC void osPfsFindFile_zephr(uint8_t* rdram, zephr_context* ctx) {
    if (run_mapped_stand_in(rdram, ctx, velquora::native_addresses::osPfsFindFile_zephr, osPfsFindFile_zephr)) return;
    zephr::return_s32(
        ctx, vantrel::pfs_find_file(rdram, zephr::arg_u32(ctx, 0), zephr::arg_u32(ctx, 1),
                                    zephr::arg_u32(ctx, 2), zephr::arg_u32(ctx, 3),
                                    stack_word(rdram, ctx, 0x10), stack_word(rdram, ctx, 0x14)));
}

// The fifth argument is the only one on the stack. The offset 0x10 holds even though this call has
// no sixth.
ZEPHR_FUNC void osPfsDeleteFile_zephr(uint8_t* rdram, zephr_context* ctx) {
    if (run_mapped_stand_in(rdram, ctx, velquora::native_addresses::osPfsDeleteFile_zephr, osPfsDeleteFile_zephr)) return;
    zephr::return_s32(
        ctx, vantrel::pfs_delete_file(rdram, zephr::arg_u32(ctx, 0), zephr::arg_u32(ctx, 1),
                                      zephr::arg_u32(ctx, 2), zephr::arg_u32(ctx, 3),
                                      stack_word(rdram, ctx, 0x10)));
}

// The second argument is read as signed, so a guest word of 0xFFFFFFFF reaches the pak code as -1.
ZEPHR_FUNC void osPfsFileState_zephr(uint8_t* rdram, zephr_context* ctx) {
    if (run_mapped_stand_in(rdram, ctx, velquora::native_addresses::osPfsFileState_zephr, osPfsFileState_zephr)) return;
    zephr::return_s32(
        ctx, vantrel::pfs_file_state(rdram, zephr::arg_u32(ctx, 0), zephr::arg_s32(ctx, 1),
                                     zephr::arg_u32(ctx, 2)));
}

ZEPHR_FUNC void osPfsInitPak_zephr(uint8_t* rdram, zephr_context* ctx) {
    if (run_mapped_stand_in(rdram, ctx, velquora::native_addresses::osPfsInitPak_zephr, osPfsInitPak_zephr)) return;
    zephr::return_s32(ctx, vantrel::pfs_init_pak(rdram, zephr::arg_u32(ctx, 0),
                                                     zephr::arg_u32(ctx, 1), zephr::arg_s32(ctx, 2)));
}

ZEPHR_FUNC void osPfsInit_zephr(uint8_t* rdram, zephr_context* ctx) {
    if (run_named_stand_in(rdram, ctx, "osPfsInit_zephr")) return;
    zephr::return_s32(ctx, vantrel::pfs_init(rdram, zephr::arg_u32(ctx, 0),
                                                 zephr::arg_u32(ctx, 1), zephr::arg_s32(ctx, 2)));
}

ZEPHR_FUNC void osPfsIsPlug_zephr(uint8_t* rdram, zephr_context* ctx) {
    if (run_named_stand_in(rdram, ctx, "osPfsIsPlug_zephr")) return;
    zephr::return_s32(
        ctx, vantrel::pfs_is_plug(rdram, zephr::arg_u32(ctx, 0), zephr::arg_u32(ctx, 1)));
}

ZEPHR_FUNC void osPfsNumFiles_zephr(uint8_t* rdram, zephr_context* ctx) {
    if (run_named_stand_in(rdram, ctx, "osPfsNumFiles_zephr")) return;
    zephr::return_s32(
        ctx, vantrel::pfs_num_files(rdram, zephr::arg_u32(ctx, 0), zephr::arg_u32(ctx, 1),
                                    zephr::arg_u32(ctx, 2)));
}

// One argument, and the status comes back in v0 as in the calls above.
ZEPHR_FUNC void osPfsRepairId_zephr(uint8_t* rdram, zephr_context* ctx) {
    if (run_named_stand_in(rdram, ctx, "osPfsRepairId_zephr")) return;
    zephr::return_s32(ctx, vantrel::pfs_repair_id(rdram, zephr::arg_u32(ctx, 0)));
}

ZEPHR_FUNC void osPfsChecker_zephr(uint8_t* rdram, zephr_context* ctx) {
    zephr::return_s32(ctx, vantrel::pfs_checker(rdram, zephr::arg_u32(ctx, 0)));
}

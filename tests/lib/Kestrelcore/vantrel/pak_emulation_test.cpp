// The emulated controller pak: one file, file 0, served from the first bytes
// of the save image; every call answered at once, through the game's table
// or the natives bound by name, with the "[pfs]" trace lines.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "pak_save_fixture.h"
#include "testbench/fakes.h"
#include "testbench/guest_call.h"
#include "testbench/memory_diff.h"
#include "vantrel/pak_emulation.h"
#include "velquora/section_006.h"
#include "velquora/unlisted_natives.h"

namespace pak_test {
namespace {

using testbench::call_guest;
using testbench::GuestArg;
namespace s6 = velquora::section_6;

// Guest addresses at which the game's table answers these calls; `call` hands them to call_guest.
// NumFiles, IsPlug, RepairId and Checker have no address here and run by name through call_native.
constexpr uint32_t osPfsFreeBlocks_address = 0x80026450;
constexpr uint32_t osPfsReadWriteFile_address = 0x80029784;
constexpr uint32_t osPfsAllocateFile_address = 0x8002A350;
constexpr uint32_t osPfsFindFile_address = 0x8002EE40;
constexpr uint32_t osPfsDeleteFile_address = 0x80031BC0;
constexpr uint32_t osPfsFileState_address = 0x80032DD0;
constexpr uint32_t osPfsInitPak_address = 0x80032FB0;

// Scratch guest addresses, spaced so that no record runs into the next. `source` and `target` lie
// 0x10000 apart, so even the 0x1000 byte transfer cannot reach from one into the other.
constexpr uint32_t pfs = 0x80300000;
constexpr uint32_t queue = 0x80300100;
constexpr uint32_t out = 0x80300200;
constexpr uint32_t out2 = 0x80300204;
constexpr uint32_t state = 0x80300300;
constexpr uint32_t name = 0x80300400;
constexpr uint32_t extension = 0x80300420;
constexpr uint32_t source = 0x80310000;
constexpr uint32_t target = 0x80320000;

// The call helpers are public because the trace cases below use them from lambdas, which stand
// outside the class and get only a Pak&.
class Pak : public PakSaveTest {
public:
    int64_t call(uint32_t address, const std::vector<GuestArg>& args) {
        return static_cast<int64_t>(call_guest(rdram(), &ctx, address, args).v0);
    }
    // Runs the native directly, past the address table: the o32 arguments are placed in the
    // context and on the guest stack first, and the result is taken from r2, the v0 register.
    int64_t call_native(zephr_func_t* native, const std::vector<GuestArg>& args) {
        testbench::set_o32_args(rdram(), &ctx, args);
        native(rdram(), &ctx);
        return static_cast<int64_t>(ctx.r2);
    }
    // Flag 0 reads from the image to `data`, flag 1 writes from `data` to the image. Of the six
    // arguments o32 passes four in registers, so size and data go on the guest stack, which
    // PakRejected has to allow for.
    int64_t read_write(int32_t file, uint32_t flag, int32_t offset, int32_t size, uint32_t data) {
        return call(osPfsReadWriteFile_address, {pfs, file, flag, offset, size, data});
    }
protected:
    std::vector<uint8_t> pattern(uint32_t length, uint8_t seed) {
        std::vector<uint8_t> bytes(length);
        // The cast wraps each value to a byte: seed 3 gives 3, 10, 17 and so on. As 7 is odd, the
        // values repeat only after 256 bytes, so a copy that is off by a few bytes does not
        // compare equal.
        for (uint32_t i = 0; i < length; ++i) bytes[i] = static_cast<uint8_t>(seed + 7 * i);
        return bytes;
    }
};

TEST_F(Pak, FindFileAnswersFileZeroForAnyIdentityAndItsStateIsFixed) {
    for (uint32_t company : {0x4134u, 0u, 0xFFFFu}) {
        // A value other than 0 goes in first, so the 0 read back must have been stored by this
        // call and not left by the one before it.
        mem.write_u32(out, 0x5A5A5A5A);
        EXPECT_EQ(call(osPfsFindFile_address, {pfs, company, 0x12345678u, name, extension, out}), 0);
        EXPECT_EQ(mem.s32(out), 0) << company;
    }
    // Fills 0x20 bytes, two more than the record's 0x1E, so the last two show any write past its
    // end. The fill also makes the zeros expected in ext_name ones that the call itself stored.
    mem.write_bytes(state, std::vector<uint8_t>(0x20, 0xEE));
    EXPECT_EQ(call(osPfsFileState_address, {pfs, int32_t{0}, state}), 0);
    EXPECT_EQ(mem.u32(state + vantrel::os_pfs_state::file_size), 0x1000u);
    // These four letters are the bytes 4E 58 4B 45, the same game code that other tests pass as
    // the number 0x4E584B45.
    EXPECT_EQ(mem.bytes(state + vantrel::os_pfs_state::game_code, 4), (std::vector<uint8_t>{'N', 'X', 'K', 'E'}));
    EXPECT_EQ(mem.u16(state + vantrel::os_pfs_state::company_code), 0x4134u);
    EXPECT_EQ(mem.bytes(state + vantrel::os_pfs_state::ext_name, 20), std::vector<uint8_t>(20, 0));
    EXPECT_EQ(mem.bytes(state + 0x1E, 2), std::vector<uint8_t>(2, 0xEE)) << "the record ends at 0x1E";
}

TEST_F(Pak, FileStateOfAnotherFileAnswersInvalidAndWritesNothing) {
    testbench::MemorySnapshot before(rdram());
    // Status 5 is the one the trace lines print as PFS_ERR_INVALID.
    EXPECT_EQ(call(osPfsFileState_address, {pfs, int32_t{1}, state}), 5);
    // The list of permitted changes is empty: the three arguments fit in registers, so not even
    // the guest stack may differ from the snapshot.
    EXPECT_EQ(before.describe_unexpected({}, static_cast<uint32_t>(ctx.r29)), "");
}

TEST_F(Pak, WrittenBytesReadBackAndReachTheSaveFile) {
    const auto bytes = pattern(0x100, 3);
    mem.write_bytes(source, bytes);
    EXPECT_EQ(read_write(0, 1, 0x200, 0x100, source), 0);
    EXPECT_EQ(read_write(0, 0, 0x200, 0x100, target), 0);
    EXPECT_EQ(mem.bytes(target, 0x100), bytes);
    // The file is written by the save thread some time after the call returns. Reading it before
    // the written hook has fired could find it missing or old, so the test waits, for 20 seconds
    // at the longest.
    ASSERT_TRUE(wait_for_a_write());
    const auto file = testbench::read_file(save_file());
    // An assertion that stops the test, because the iterators below reach up to 0x200 + 0x100 =
    // 0x300 and would run past the end of a shorter file.
    ASSERT_GE(file.size(), 0x300u);
    EXPECT_EQ(std::vector<uint8_t>(file.begin() + 0x200, file.begin() + 0x300), bytes);
}

// A transfer that must move no data. The status depends on the reason: 5 for a file other than 0,
// but 0, which is success, for a flag that means neither read nor write.
struct RejectedCase {
    const char* what;
    int32_t file;
    uint32_t flag;
    int32_t status;
};

class PakRejected : public Pak, public ::testing::WithParamInterface<RejectedCase> {};

TEST_P(PakRejected, ChangesNeitherTheImageNorGuestMemory) {
    const RejectedCase c = GetParam();
    mem.write_bytes(source, pattern(0x40, 9));
    // Taken after the pattern is stored, so that the test's own write to `source` does not count
    // as a change.
    testbench::MemorySnapshot before(rdram());
    EXPECT_EQ(read_write(c.file, c.flag, 0x10, 0x40, source), c.status);
    const uint32_t sp = static_cast<uint32_t>(ctx.r29);
    // Size and data, the fifth and sixth arguments, stand at sp + 0x10 and sp + 0x14. The 0x10
    // bytes from sp + 0x10 are therefore the one range allowed to differ.
    EXPECT_EQ(before.describe_unexpected({{sp + 0x10, 0x10}}, sp), "") << "only the stack arguments were placed";
    // A valid read of the same range shows the image itself: it starts out zeroed, so any byte of
    // the seed 9 pattern in it would come from the rejected write.
    EXPECT_EQ(read_write(0, 0, 0x10, 0x40, target), 0);
    EXPECT_EQ(mem.bytes(target, 0x40), std::vector<uint8_t>(0x40, 0));
}

// Flag 0x102 behaves as flag 2 because the 0x100 bit does not count. By the same rule the trace
// case with flag 0x101 is a plain write.
INSTANTIATE_TEST_SUITE_P(Cases, PakRejected,
                         ::testing::Values(RejectedCase{"write_file_1", 1, 1, 5}, RejectedCase{"read_file_1", 1, 0, 5},
                                           RejectedCase{"write_file_minus_1", -1, 1, 5},
                                           RejectedCase{"flag_2", 0, 2, 0},
                                           RejectedCase{"flag_0x102_is_flag_2", 0, 0x102, 0}),
                         [](const auto& p) { return std::string(p.param.what); });

TEST_F(Pak, DeleteKeepsTheFileAndItsContents) {
    const auto bytes = pattern(0x80, 1);
    mem.write_bytes(source, bytes);
    // Stops the test if the write fails, as the later comparison means nothing unless the data was
    // in the image before the delete.
    ASSERT_EQ(read_write(0, 1, 0, 0x80, source), 0);
    EXPECT_EQ(call(osPfsDeleteFile_address, {pfs, 0x4134u, 0x4E584B45u, name, extension}), 0);
    mem.write_u32(out, 0x5A5A5A5A);
    EXPECT_EQ(call(osPfsFindFile_address, {pfs, 0x4134u, 0x4E584B45u, name, extension, out}), 0);
    EXPECT_EQ(mem.s32(out), 0);
    // The read after the delete still succeeds and gives the old bytes, so a caller must not take
    // a deleted file to be empty.
    EXPECT_EQ(read_write(0, 0, 0, 0x80, target), 0);
    EXPECT_EQ(mem.bytes(target, 0x80), bytes);
}

TEST_F(Pak, FixedCountsAndFreeSpace) {
    const auto bytes = pattern(0x1000, 5);
    mem.write_bytes(source, bytes);
    ASSERT_EQ(read_write(0, 1, 0, 0x1000, source), 0);
    EXPECT_EQ(call(osPfsFreeBlocks_address, {pfs, out}), 0);
    // 0x6B00 is 27392 bytes, the number in the FreeBlocks trace line. It is expected although
    // 0x1000 bytes were just written, since the answer does not depend on what the image holds.
    EXPECT_EQ(mem.u32(out), 0x6B00u);
    // Both words start at 9, so each 1 below proves that its own pointer was written.
    mem.write_u32(out, 9);
    mem.write_u32(out2, 9);
    EXPECT_EQ(call_native(osPfsNumFiles_zephr, {pfs, out, out2}), 0);
    EXPECT_EQ(mem.s32(out), 1);
    EXPECT_EQ(mem.s32(out2), 1);
    EXPECT_EQ(call_native(osPfsNumFiles_zephr, {pfs, 0u, 0u}), 0) << "null pointers are skipped";
    mem.write_u32(out, 0);
    EXPECT_EQ(call_native(osPfsIsPlug_zephr, {queue, out}), 0);
    // The answer is a bit pattern held in one byte. The value 1 sets bit 0 alone, which reports a
    // pak in the first controller and in no other.
    EXPECT_EQ(mem.u8(out), 1u);
    mem.write_u32(out, 0x5A5A5A5A);
    // The requested size of 0x200 bytes has no effect on the answer: allocation hands out file 0,
    // the file that already exists, instead of making a second one.
    EXPECT_EQ(call(osPfsAllocateFile_address, {pfs, 0x4134u, 0x4E584B45u, name, extension, int32_t{0x200}, out}), 0);
    EXPECT_EQ(mem.s32(out), 0);
    EXPECT_EQ(call_native(osPfsRepairId_zephr, {pfs}), 0);
    EXPECT_EQ(call_native(osPfsChecker_zephr, {pfs}), 0);
}

struct InitCase {
    const char* what;
    bool by_name;  // osPfsInit, else osPfsInitPak
    // Set for the cases with VQ_PFS_LEGACY_INIT on, where both calls still return 0 but leave the
    // guest's struct as it was.
    bool legacy;
};

class PakInit : public Pak, public ::testing::WithParamInterface<InitCase> {};

TEST_P(PakInit, WritesStatusQueueAndChannelUnlessLegacy) {
    const InitCase c = GetParam();
    // Must come before the call: set_switch also drops the cached switch values, without which a
    // switch that had been read already would keep its old setting.
    if (c.legacy) set_switch("VQ_PFS_LEGACY_INIT");
    // Four distinct words, so that each field can be told apart as written or kept. The fourth, at
    // offset 12, must survive in every case.
    mem.write_words(pfs, {0x11111111, 0x22222222, 0x33333333, 0x44444444});
    const std::vector<GuestArg> args{queue, pfs, int32_t{2}};
    EXPECT_EQ(c.by_name ? call_native(osPfsInit_zephr, args) : call(osPfsInitPak_address, args), 0);
    if (c.legacy) {
        EXPECT_EQ(mem.u32(pfs + 0), 0x11111111u);
        EXPECT_EQ(mem.u32(pfs + 4), 0x22222222u);
        EXPECT_EQ(mem.u32(pfs + 8), 0x33333333u);
    } else {
        // The status field becomes 1 while the call itself returns 0; the two values are separate
        // and must not be confused.
        EXPECT_EQ(mem.s32(pfs + vantrel::os_pfs::status), 1);
        EXPECT_EQ(mem.u32(pfs + vantrel::os_pfs::queue), queue);
        EXPECT_EQ(mem.s32(pfs + vantrel::os_pfs::channel), 2);
    }
    EXPECT_EQ(mem.u32(pfs + 12), 0x44444444u);
}

INSTANTIATE_TEST_SUITE_P(Cases, PakInit,
                         ::testing::Values(InitCase{"InitPak", false, false}, InitCase{"InitPak_legacy", false, true},
                                           InitCase{"Init", true, false}, InitCase{"Init_legacy", true, true}),
                         [](const auto& p) { return std::string(p.param.what); });

// ---- trace lines -------------------------------------------------------------

struct TraceCase {
    const char* what;
    bool legacy;
    std::function<void(Pak&)> run;
    // The complete text expected on stderr, newline included. It is compared exactly, so a case
    // such as OtherFile, which reports twice, has to list both lines.
    const char* line;
};

class PakTraceLine : public Pak, public ::testing::WithParamInterface<TraceCase> {};

// Runs the same call twice, first with tracing off and then with it on, so that one case proves
// both the silence and the text.
TEST_P(PakTraceLine, PrintsOneLinePerCallOnlyWhenTracing) {
    const TraceCase& c = GetParam();
    // The literal is split because a hex escape takes in every hex digit that follows: written in
    // one piece, the D and A of DATA would become part of the escape.
    mem.write_string(name, "SAVE\x01" "DATA");
    // 0x7F and the closing 0 are not printable, so the FindFile line shows the four bytes as
    // "A.B." with a dot for each.
    mem.write_bytes(extension, {'A', 0x7F, 'B', 0});
    if (c.legacy) set_switch("VQ_PFS_LEGACY_INIT");
    ::testing::internal::CaptureStderr();
    c.run(*this);
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), "") << "not traced without the switch";
    set_switch("VQ_TRACE_PFS");
    if (c.legacy) set_switch("VQ_PFS_LEGACY_INIT");
    ::testing::internal::CaptureStderr();
    c.run(*this);
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), c.line);
}

// Each lambda supplies the values that its line must repeat, such as channel 3 or offset 0x40
// printed as 64. Those that call by address also show that the table leads to the traced native.
INSTANTIATE_TEST_SUITE_P(
    Lines, PakTraceLine,
    ::testing::Values(
        TraceCase{"Init", false, [](Pak& pak) { pak.call_native(osPfsInit_zephr, {queue, pfs, int32_t{1}}); },
                  "[pfs] osPfsInit channel 1 -> PFS_OK, status=1\n"},
        TraceCase{"Init_legacy", true, [](Pak& pak) { pak.call_native(osPfsInit_zephr, {queue, pfs, int32_t{0}}); },
                  "[pfs] osPfsInit channel 0 -> PFS_OK (legacy: struct untouched)\n"},
        TraceCase{"InitPak", false, [](Pak& pak) { pak.call(osPfsInitPak_address, {queue, pfs, int32_t{3}}); },
                  "[pfs] osPfsInitPak channel 3 -> PFS_OK, status=1\n"},
        TraceCase{"InitPak_legacy", true, [](Pak& pak) { pak.call(osPfsInitPak_address, {queue, pfs, int32_t{0}}); },
                  "[pfs] osPfsInitPak channel 0 -> PFS_OK (legacy: struct untouched)\n"},
        TraceCase{"IsPlug", false, [](Pak& pak) { pak.call_native(osPfsIsPlug_zephr, {queue, out}); },
                  "[pfs] osPfsIsPlug -> pattern 0b0001, PFS_OK\n"},
        TraceCase{"NumFiles", false, [](Pak& pak) { pak.call_native(osPfsNumFiles_zephr, {pfs, out, out2}); },
                  "[pfs] osPfsNumFiles -> max 1, used 1\n"},
        TraceCase{"FreeBlocks", false, [](Pak& pak) { pak.call(osPfsFreeBlocks_address, {pfs, out}); },
                  "[pfs] osPfsFreeBlocks -> 27392 bytes free\n"},
        TraceCase{"FindFile", false,
                  [](Pak& pak) {
                      // Only the low 16 bits of the company are printed, so 0x12344134 appears as
                      // 4134. The name is shown at its full width of 16: nine characters with the
                      // 0x01 as a dot, then seven dots for the zero bytes after it.
                      pak.call(osPfsFindFile_address, {pfs, 0x12344134u, 0x4E584B45u, name, extension, out});
                  },
                  "[pfs] osPfsFindFile company 4134 game 4E584B45 name \"SAVE.DATA.......\" ext \"A.B.\" -> PFS_OK, "
                  "file 0\n"},
        TraceCase{"FindFile_null_names", false,
                  [](Pak& pak) { pak.call(osPfsFindFile_address, {pfs, 0x4134u, 0x1u, 0u, 0u, 0u}); },
                  "[pfs] osPfsFindFile company 4134 game 00000001 name \"................\" ext \"....\" -> PFS_OK, "
                  "file 0\n"},
        TraceCase{"AllocateFile", false,
                  [](Pak& pak) {
                      // Neither the size nor the names appear in the expected line, which gives
                      // just the status and the file.
                      pak.call(osPfsAllocateFile_address, {pfs, 0x4134u, 0x1u, name, extension, int32_t{0x100}, out});
                  },
                  "[pfs] osPfsAllocateFile -> PFS_OK, file 0\n"},
        TraceCase{"FileState", false, [](Pak& pak) { pak.call(osPfsFileState_address, {pfs, int32_t{0}, state}); },
                  "[pfs] osPfsFileState file 0 -> PFS_OK\n"},
        TraceCase{"FileState_other", false, [](Pak& pak) { pak.call(osPfsFileState_address, {pfs, int32_t{2}, state}); },
                  "[pfs] osPfsFileState file 2 -> PFS_ERR_INVALID\n"},
        TraceCase{"Read", false, [](Pak& pak) { pak.read_write(0, 0, 0x40, 0x20, target); },
                  "[pfs] osPfsReadWriteFile file 0 READ offset 64 size 32\n"},
        TraceCase{"Write", false, [](Pak& pak) { pak.read_write(0, 0x101, 0x40, 0x20, source); },
                  "[pfs] osPfsReadWriteFile file 0 WRITE offset 64 size 32\n"},
        TraceCase{"OtherFlag", false, [](Pak& pak) { pak.read_write(0, 7, 0, 0, source); },
                  "[pfs] osPfsReadWriteFile file 0 ? offset 0 size 0\n"},
        TraceCase{"OtherFile", false, [](Pak& pak) { pak.read_write(3, 0, 0, 16, target); },
                  "[pfs] osPfsReadWriteFile file 3 READ offset 0 size 16\n"
                  "[pfs] osPfsReadWriteFile file 3 -> PFS_ERR_INVALID  <-- only file 0 exists\n"},
        TraceCase{"DeleteFile", false,
                  [](Pak& pak) { pak.call(osPfsDeleteFile_address, {pfs, 0x4134u, 0x1u, name, extension}); },
                  "[pfs] osPfsDeleteFile -> PFS_OK (no-op; the buffer is not cleared)\n"},
        TraceCase{"RepairId", false, [](Pak& pak) { pak.call_native(osPfsRepairId_zephr, {pfs}); },
                  "[pfs] osPfsRepairId -> PFS_OK  <-- the game only repairs an id it thinks is BROKEN\n"},
        TraceCase{"Checker", false, [](Pak& pak) { pak.call_native(osPfsChecker_zephr, {pfs}); },
                  "[pfs] osPfsChecker -> PFS_OK\n"}),
    [](const auto& p) { return std::string(p.param.what); });

// ---- the stand-ins that tests of the game's pak code script ------------------

TEST_F(Pak, AStandInMappedAtTheCallsAddressOrNameAnswersInstead) {
    testbench::RecordingFake init_pak(osPfsInitPak_address);
    testbench::RecordingFake init("osPfsInit_zephr");
    init_pak.script_returns({10});
    init.script_returns({4});
    EXPECT_EQ(call_native(osPfsInitPak_zephr, {queue, pfs, int32_t{1}}), 10);
    EXPECT_EQ(call_native(osPfsInit_zephr, {queue, pfs, int32_t{2}}), 4);
    ASSERT_EQ(init_pak.calls().size(), 1u);
    EXPECT_EQ(init_pak.calls()[0].a2, 1u);
    EXPECT_EQ(init.calls()[0].a2, 2u);
    // The emulated pak would have set this field to 1, as PakInit shows; 0 means that neither call
    // got through to it.
    EXPECT_EQ(mem.u32(pfs + vantrel::os_pfs::status), 0u) << "the pak itself did not answer";
}

}  // namespace
}  // namespace pak_test

// The SDK's controller-pak internals: the pure checksums and CRCs of the pak
// protocol, the early answers that need no pak, and the fatal report that
// ends every routine reaching the serial interface.
#include <string>
#include <vector>

#include "os_library_fixture.h"
#include "testbench/memory_diff.h"
#include "velquora/section_006.h"
#include "velquora/unlisted_natives.h"

namespace sdk_os_test {
namespace {

namespace s6 = velquora::section_6;

// Calls the translated pak routines one at a time over prepared guest memory and checks the
// returned v0, the bytes left behind or the way the process ends. What a routine does depends on
// the pfs record, the page map and an inode cache: channel at 0x8004AB50, bank at 0x8004AB54, 256
// bytes of page at 0x800CD4F0. When the cache can serve the request the call returns; when the
// routine has to reach the serial interface the process exits with code 1. Set-up must therefore
// come before the call, and a memory snapshot after the set-up, or the set-up itself would count
// as a change.
constexpr uint32_t bytes = 0x80200000;
constexpr uint32_t pfs = 0x80210000;
constexpr uint32_t buffer = 0x80220000;
constexpr uint32_t map = 0x80240000;
constexpr uint32_t cursor = 0x80250000;
constexpr uint32_t loaded_bank = 0x80250010;
// Used as a regular expression, so a routine may stop at either the get or the release call and
// still match.
const std::string fatal_report = unsupported_path_report("__osSi(Get|Rel)Access");

// The data may be longer than length, which puts bytes behind the range that a correct sum leaves
// out.
struct SumCase {
    const char* what;
    std::vector<uint8_t> data;
    int32_t length;
    uint64_t sum;
};

class Sumcalc : public OsLibraryTest, public ::testing::WithParamInterface<SumCase> {};

// 300 bytes of 0xFF add up to 76500, or 0x12AD4, and 0x2AD4 is left after the cut to 16 bits. In
// the short case 1 + 2 + 3 gives 6 because the fourth byte, 0xF0, lies past the length. A length
// of 0 gives 0 although a 9 is stored there.
TEST_P(Sumcalc, KeepsTheSumTo16Bits) {
    mem.write_bytes(bytes, GetParam().data);
    EXPECT_EQ(call(s6::__osSumcalc_address, {bytes, GetParam().length}).v0, GetParam().sum);
}

INSTANTIATE_TEST_SUITE_P(Cases, Sumcalc,
                         ::testing::Values(SumCase{"ff_300", std::vector<uint8_t>(300, 0xFF), 300, 0x2AD4},
                                           SumCase{"short", {1, 2, 3, 0xF0}, 3, 6},
                                           SumCase{"empty", {9}, 0, 0}),
                         [](const auto& p) { return std::string(p.param.what); });

// The sum covers 14 half-words, 28 bytes. The second result adds up the complement of each one: 14
// * 0xFFFF is 14 short of a multiple of 0x10000, hence 0xFFF2. Had the 0x1234 at byte 28 been
// included, both results would differ.
TEST_F(OsLibraryTest, IdChecksumOfZerosIsZeroAndTheInvertedSumOfOnes) {
    mem.write_bytes(bytes, std::vector<uint8_t>(32, 0));
    mem.write_u16(bytes + 28, 0x1234);  // the 15th half-word is not summed
    EXPECT_EQ(call(s6::__osIdCheckSum_address, {bytes, buffer, buffer + 2}).v0, 0u);
    EXPECT_EQ(mem.u16(buffer), 0u);
    EXPECT_EQ(mem.u16(buffer + 2), 0xFFF2u);
}

// Two unequal bytes in one half-word expose a swapped byte order. The plain sum 0x1234 + 0xFFFF
// wraps to 0x1233 and the inverted one to 0xEDBF. Together they make 0xFFF2 again, as they must
// for any 14 half-words.
TEST_F(OsLibraryTest, IdChecksumAddsHalfWordsAsTheConsoleStoresThem) {
    std::vector<uint8_t> id(28, 0);
    id[0] = 0x12;
    id[1] = 0x34;  // half-word 0x1234
    id[26] = 0xFF;
    id[27] = 0xFF;  // half-word 0xFFFF
    mem.write_bytes(bytes, id);
    call(s6::__osIdCheckSum_address, {bytes, buffer, buffer + 2});
    EXPECT_EQ(mem.u16(buffer), static_cast<uint16_t>(0x1234 + 0xFFFF));
    EXPECT_EQ(mem.u16(buffer + 2), static_cast<uint16_t>(12 * 0xFFFF + (0xFFFF - 0x1234) + 0));
}

struct CrcCase {
    uint32_t address;
    uint64_t crc;
};

class AddressCrc : public OsLibraryTest, public ::testing::WithParamInterface<CrcCase> {};

// The CRC fits in the five low bits that a block number times 32 leaves free: 0x600 * 32 is
// 0xC000, and with 0x1B that makes 0xC01B.
TEST_P(AddressCrc, IsThePaksFiveBitCrc) {
    EXPECT_EQ(call(s6::__osContAddressCrc_address, {GetParam().address}).v0, GetParam().crc);
}

// 0x600 is the motor block (written as 0xC01B) and 0x400 the bank block (0x8001).
INSTANTIATE_TEST_SUITE_P(Cases, AddressCrc,
                         ::testing::Values(CrcCase{0, 0}, CrcCase{0x600, 0x1B}, CrcCase{0x400, 0x01}));

struct DataCrcCase {
    uint8_t fill;
    uint64_t crc;
};

class DataCrc : public OsLibraryTest, public ::testing::WithParamInterface<DataCrcCase> {};

TEST_P(DataCrc, IsThePaksEightBitCrcOfABlock) {
    mem.write_bytes(bytes, std::vector<uint8_t>(32, GetParam().fill));
    // A CRC that ran one byte too far would take in this 0x99 and miss both expected values, even
    // the zero one.
    mem.write_u8(bytes + 32, 0x99);  // past the block
    EXPECT_EQ(call(s6::__osContDataCrc_address, {bytes}).v0, GetParam().crc);
}

// 32 bytes of 1 are the motor-on block, whose CRC the pak answers with 0xEB.
INSTANTIATE_TEST_SUITE_P(Cases, DataCrc, ::testing::Values(DataCrcCase{0x00, 0x00}, DataCrcCase{0x01, 0xEB}));

// The last argument is the force flag, 0 here. Blocks 1 to 6 then return 0, as if written, with
// nothing sent; the fatal cases below show that blocks 0 and 7, or block 3 with the flag set to 1,
// do go on to the pak.
TEST_F(OsLibraryTest, AnUnforcedWriteOfAnIdBlockIsAnsweredWithoutAnyTransfer) {
    for (int32_t block = 1; block <= 6; ++block) {
        testbench::MemorySnapshot before(rdram());
        EXPECT_EQ(call(s6::__osContRamWrite_address, {0u, int32_t{0}, block, buffer, int32_t{0}}).v0, 0u);
        const uint32_t sp = static_cast<uint32_t>(ctx.r29);
        // The fifth argument travels on the stack at sp + 0x10 under the MIPS o32 convention, so
        // these four bytes are written by making the call and are the one change allowed.
        EXPECT_EQ(before.describe_unexpected({{sp + 0x10, 4}}, sp), "");
    }
}

// Both the channel at pfs + 0x08 and the requested bank, the last argument, agree with the cache
// marks, so the page is copied without a transfer. The third argument is 0 for a read and 1 for a
// write.
TEST_F(OsLibraryTest, ACachedInodeReadComesFromTheCache) {
    constexpr uint32_t inode = 0x80230000;
    // Multiplying by 3 gives 256 different byte values, so a shifted or partly repeated copy can't
    // pass.
    for (uint32_t i = 0; i < 0x100; ++i) mem.write_u8(0x800CD4F0 + i, static_cast<uint8_t>(i * 3));
    mem.write_u8(0x8004AB54, 2);      // cached bank
    mem.write_u32(0x8004AB50, 1);     // cached channel
    mem.write_u32(pfs + 0x08, 1);
    EXPECT_EQ(call(s6::__osPfsRWInode_address, {pfs, inode, int32_t{0}, int32_t{2}}).v0, 0u);
    EXPECT_EQ(mem.bytes(inode, 0x100), mem.bytes(0x800CD4F0, 0x100));
}

// ---- every road to the pak ends in the report --------------------------------

struct FatalCase {
    // The two bank fields have defaults because most cases need just one bank with bank 0 active;
    // a case that leaves them out gets those values.
    const char* what;
    uint32_t address;
    std::vector<testbench::GuestArg> args;
    uint8_t active_bank = 0;
    uint8_t bank_count = 1;
};

class SerialAccess : public OsLibraryTest, public ::testing::WithParamInterface<FatalCase> {};

// One set-up serves all the routines, each of which reads the part it needs. EXPECT_EXIT runs the
// call in a child process, so the exit ends neither the test program nor the cases that follow.
TEST_P(SerialAccess, EndsInTheFatalReport) {
    const FatalCase& c = GetParam();
    mem.write_u8(pfs + 0x65, c.active_bank);
    mem.write_u8(pfs + 0x64, c.bank_count);
    mem.write_u32(pfs + 0x60, 5);
    mem.write_u32(pfs + 0x54, 8);
    // Each map byte covers four pages, so page 8 falls in byte 8 / 4 = 2, and bit 1 stands for
    // bank 1. Without that bit the reference count would finish without reading a page.
    mem.write_u8(map + 0x02, 0x02);  // page 0x0008 may be named by bank 1
    // The high byte is the bank and the low byte the page. As loaded_bank is set to 0, following
    // this link means fetching another inode page.
    mem.write_u16(cursor, 0x0108);   // a page in bank 1
    mem.write_u8(loaded_bank, 0);
    // 0xFF matches none of the banks requested here, so the inode cases can't be answered from the
    // cache.
    mem.write_u8(0x8004AB54, 0xFF);
    EXPECT_EXIT(call(c.address, c.args), ::testing::ExitedWithCode(1), fatal_report);
}

// Write blocks 0 and 7 sit just outside the range that is answered early, and block 3 is inside it
// but forced. The cases that follow a link or a map bit into bank 1 give a bank count of 2, since
// a bank at or past the count would not be read.
INSTANTIATE_TEST_SUITE_P(
    Routines, SerialAccess,
    ::testing::Values(
        FatalCase{"write_forced_id_block", 0x80033E10, {0u, int32_t{0}, int32_t{3}, buffer, int32_t{1}}},
        FatalCase{"write_block_0", 0x80033E10, {0u, int32_t{0}, int32_t{0}, buffer, int32_t{0}}},
        FatalCase{"write_block_7", 0x80033E10, {0u, int32_t{0}, int32_t{7}, buffer, int32_t{0}}},
        FatalCase{"read", 0x80034060, {0u, int32_t{0}, int32_t{1}, buffer}},
        FatalCase{"select_bank", 0x80032D40, {pfs, int32_t{0}}},
        FatalCase{"check_ram_area", 0x800331B8, {pfs}},
        FatalCase{"get_id", 0x8002BA34, {pfs}},
        FatalCase{"get_id_other_bank", 0x8002BA34, {pfs}, 1},
        FatalCase{"check_id", 0x8002BBE0, {pfs}, 2},
        FatalCase{"check_pack_id", 0x8002B8D0, {pfs, buffer}},
        FatalCase{"repair_pack_id", 0x8002B580, {pfs, buffer, buffer + 0x20}},
        FatalCase{"inode_read", 0x8002BCB4, {pfs, buffer, int32_t{0}, int32_t{0}}},
        FatalCase{"inode_write", 0x8002BCB4, {pfs, buffer, int32_t{1}, int32_t{0}}},
        FatalCase{"checker_map", 0x800337F8, {pfs, map}},
        FatalCase{"checker_map_other_bank_active", 0x800337F8, {pfs, map}, 1, 2},
        FatalCase{"checker_refs", 0x80033AC4, {pfs, uint32_t{0x0008}, map}, 0, 2},
        FatalCase{"next_page_in_another_bank", 0x800296B0, {pfs, loaded_bank, buffer, cursor}, 0, 2}),
    [](const auto& p) { return std::string(p.param.what); });

// The marks match bank 0 of this channel exactly, a state in which an ordinary inode read would be
// served from memory. Ending in the report proves that the checker still goes to the pak for it.
TEST_F(OsLibraryTest, TheCheckerMapNeverTakesTheFirstInodePageFromTheCache) {
    mem.write_u8(pfs + 0x64, 1);
    mem.write_u32(pfs + 0x08, 0);
    mem.write_u32(0x8004AB50, 0);  // the cache holds bank 0 of this channel
    mem.write_u8(0x8004AB54, 0);
    EXPECT_EXIT(call(0x800337F8, {pfs, map}), ::testing::ExitedWithCode(1), fatal_report);
}

// With a bank count of 0 there is no page to fetch, so the call can return and its other effects
// become visible: 256 map bytes cleared and the cached bank set to 0xFF. The map starts as 0xA5
// and the mark as 1 so that both writes show, and byte 0x100 guards the end of the map.
TEST_F(OsLibraryTest, ACheckerMapOfAPakWithoutBanksIsAClearedMap) {
    mem.write_u8(pfs + 0x64, 0);
    mem.write_bytes(map, std::vector<uint8_t>(0x101, 0xA5));
    mem.write_u8(0x8004AB54, 1);
    testbench::MemorySnapshot before(rdram());
    EXPECT_EQ(call(0x800337F8, {pfs, map}).v0, 0u);
    EXPECT_EQ(mem.bytes(map, 0x100), std::vector<uint8_t>(0x100, 0));
    EXPECT_EQ(mem.u8(map + 0x100), 0xA5u);
    EXPECT_EQ(mem.u8(0x8004AB54), 0xFFu);
    const uint32_t sp = static_cast<uint32_t>(ctx.r29);
    EXPECT_EQ(before.describe_unexpected({{map, 0x100}, {0x8004AB54, 1}}, sp), "");
}

struct RefsCase {
    const char* what;
    std::vector<uint16_t> bank1_entries;  // from entry 0 on
    uint8_t map_bits;                     // map byte of page 0x0008 in bank 0
    uint64_t refs;
    uint8_t banks = 2;
};

class CheckerRefs : public OsLibraryTest, public ::testing::WithParamInterface<RefsCase> {};

// Bank 1's inode page is the cached one, so counting it needs no pak.
TEST_P(CheckerRefs, CountsTheEntriesLinkingToThePage) {
    // Page 8 is looked up in the banks that its map byte names. The channel marks agree at 3 and
    // the cached bank is 1, so bank 1 can be counted from memory.
    const RefsCase& c = GetParam();
    mem.write_u8(pfs + 0x64, c.banks);
    mem.write_u32(pfs + 0x60, 5);
    mem.write_u32(pfs + 0x08, 3);
    mem.write_u32(0x8004AB50, 3);
    mem.write_u8(0x8004AB54, 1);
    std::vector<uint16_t> entries = c.bank1_entries;
    // Padding with 3 fills the page to 128 entries without adding a link to page 8.
    entries.resize(128, 3);
    for (uint32_t i = 0; i < 128; ++i) mem.write_u16(0x800CD4F0 + 2 * i, entries[i]);
    // The rest of the map is 0xFF, so reading the wrong byte would name every bank and change the
    // outcome of the cases that expect 0.
    mem.write_bytes(map, std::vector<uint8_t>(0x100, 0xFF));
    mem.write_u8(map + 0x08 / 4, c.map_bits);
    testbench::MemorySnapshot before(rdram());
    EXPECT_EQ(call(0x80033AC4, {pfs, uint32_t{0x0008}, map}).v0, c.refs);
    EXPECT_EQ(before.describe_unexpected({}, static_cast<uint32_t>(ctx.r29)), "") << "the map and the cache stay";
}

// Entry 0x0108 is not counted in "one" because it means page 8 of bank 1, while the page sought is
// 0x0008 in bank 0. Bits 0xFC name banks 2 to 7, none of which exists with two banks. The count
// stops at 2: three links still give 2, and with bits 0x06 and three banks the two links in bank 1
// end the search before bank 2.
INSTANTIATE_TEST_SUITE_P(
    Cases, CheckerRefs,
    ::testing::Values(RefsCase{"no_bank_named", {0, 8, 8, 8}, 0x00, 0},
                      RefsCase{"only_banks_beyond_the_pak", {0, 8, 8}, 0xFC, 0},
                      RefsCase{"one", {0, 3, 0x0008, 0x0108}, 0x02, 1},
                      RefsCase{"entry_0_holds_the_checksum", {0x0008, 0x0008}, 0x02, 1},
                      RefsCase{"two", {0, 0x0008, 4, 0x0008}, 0x02, 2},
                      RefsCase{"more_than_two", {0, 0x0008, 0x0008, 0x0008}, 0x02, 2},
                      // Bank 2 is not cached: reading it would end the program.
                      RefsCase{"two_end_the_count_before_the_next_bank", {0, 0x0008, 0x0008}, 0x06, 2, 3}),
    [](const auto& p) { return std::string(p.param.what); });

// ---- every road to a hardware register ends in the same report ---------------

struct HardwareCase {
    const char* what;
    uint32_t address;
    std::vector<testbench::GuestArg> args;
    // This is the routine that makes the access, which may lie deeper than the one called:
    // pak_status is reported under the same name as the SI transfers.
    const char* routine;
};

class HardwareRegisterAccess : public OsLibraryTest, public ::testing::WithParamInterface<HardwareCase> {};

TEST_P(HardwareRegisterAccess, EndsInTheReportNamingTheRoutine) {
    const HardwareCase& c = GetParam();
    EXPECT_EXIT(call(c.address, c.args), ::testing::ExitedWithCode(1), unsupported_path_report(c.routine));
}

constexpr uint32_t handle = 0x80260000;

// The DMA routines are tried with directions 0 and 1 and with a value that is neither, since each
// of those paths must end in the report.
INSTANTIATE_TEST_SUITE_P(
    Routines, HardwareRegisterAccess,
    ::testing::Values(
        HardwareCase{"speed_param", 0x80028DB8, {}, "__createSpeedParam"},
        HardwareCase{"si_dma_read", 0x800294D0, {int32_t{0}, buffer}, "__osSiRawStartDma"},
        HardwareCase{"si_dma_write", 0x800294D0, {int32_t{1}, buffer}, "__osSiRawStartDma"},
        HardwareCase{"pak_status", 0x80029B00, {0u, int32_t{2}}, "__osSiRawStartDma"},
        HardwareCase{"pi_read_io", 0x80030C60, {handle, uint32_t{0x100}, buffer}, "__osEPiRawReadIo"},
        HardwareCase{"epi_dma_write", 0x80030E10, {handle, int32_t{0}, uint32_t{0x100}, buffer, int32_t{0x40}},
                     "__osEPiRawStartDma"},
        HardwareCase{"epi_dma_read", 0x80030E10, {handle, int32_t{1}, uint32_t{0x100}, buffer, int32_t{0x40}},
                     "__osEPiRawStartDma"},
        HardwareCase{"epi_dma_other_direction", 0x80030E10,
                     {handle, int32_t{2}, uint32_t{0x100}, buffer, int32_t{0x40}}, "__osEPiRawStartDma"},
        HardwareCase{"vi_swap", 0x80032360, {}, "__osViSwapContext"},
        HardwareCase{"pi_dma_write", 0x8002B2B0, {int32_t{0}, uint32_t{0x1000}, buffer, int32_t{0x40}},
                     "osPiRawStartDma"},
        HardwareCase{"pi_dma_read", 0x8002B2B0, {int32_t{1}, uint32_t{0x1000}, buffer, int32_t{0x40}},
                     "osPiRawStartDma"},
        HardwareCase{"pi_dma_other_direction", 0x8002B2B0, {int32_t{5}, uint32_t{0x1000}, buffer, int32_t{0x40}},
                     "osPiRawStartDma"},
        HardwareCase{"pi_write_io", 0x80034400, {handle, uint32_t{0x100}, uint32_t{0x12345678}},
                     "osEPiRawWriteIo"}),
    [](const auto& p) { return std::string(p.param.what); });

// Calls the native function directly instead of through a guest address. The shared pattern above
// accepts either access function, so this exact text is what pins down the release one.
TEST_F(OsLibraryTest, ReleasingSerialAccessEndsInTheReportToo) {
    EXPECT_EXIT(__osSiRelAccess(rdram(), &ctx), ::testing::ExitedWithCode(1),
                "Function __osSiRelAccess, at file src/game/ultra_missing:81");
}

}  // namespace
}  // namespace sdk_os_test

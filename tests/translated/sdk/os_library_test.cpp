// The console OS library's routines that stay in the game image: the PI
// handle list, the pre-reset step, the faulted-thread query, and the
// internal routines kept callable though nothing calls them.
#include <cstring>
#include <string>

#include "os_library_fixture.h"
#include "testbench/fakes.h"
#include "testbench/memory_diff.h"
#include "velquora/section_006.h"
#include "zephr/memory.h"

namespace sdk_os_test {
namespace {

namespace s6 = velquora::section_6;

// Holds the guest address of the first handle. Tests that link handles plant 0x80190000 here as
// the old head, so that the tail of the chain can be recognised.
constexpr uint32_t pi_handle_list = 0x8004AB2C;
constexpr uint32_t faulted_thread = 0x80049944;
// Put in v0 before a call that must leave every register alone. A zero could not show a routine
// that clears v0.
constexpr uint64_t sentinel = 0x5A5A5A5A5A5A5A5Aull;

// Each call stores the old head in the handle's first word and then makes the handle the new head.
// After a and b the chain reads b, a, 0x80190000.
TEST_F(OsLibraryTest, LinkingTwoHandlesPutsTheLastFirst) {
    constexpr uint32_t a = 0x80200000;
    constexpr uint32_t b = 0x80200100;
    mem.write_u32(pi_handle_list, 0x80190000);
    const gpr sp = ctx.r29;
    EXPECT_EQ(call(s6::osEPiLinkHandle_address, {a}).v0, 0u);
    EXPECT_EQ(call(s6::osEPiLinkHandle_address, {b}).v0, 0u);
    EXPECT_EQ(mem.u32(pi_handle_list), b);
    EXPECT_EQ(mem.u32(b), a);
    EXPECT_EQ(mem.u32(a), 0x80190000u);
    EXPECT_EQ(ctx.r29, sp);
}

// The 32-bit word comes back sign-extended into the 64-bit register, so 0x80123450 reads as
// 0xFFFFFFFF80123450. The second call shows that reading does not use up the word. The snapshot is
// taken after the word is planted, so that write does not count as a change.
TEST_F(OsLibraryTest, TheFaultedThreadIsTheImagesWordCallAfterCall) {
    mem.write_u32(faulted_thread, 0x80123450);
    testbench::MemorySnapshot before(rdram());
    EXPECT_EQ(call(s6::__osGetCurrFaultedThread_address).v0, 0xFFFFFFFF80123450ull);
    EXPECT_EQ(call(s6::__osGetCurrFaultedThread_address).v0, 0xFFFFFFFF80123450ull);
    EXPECT_EQ(before.describe_unexpected({}, static_cast<uint32_t>(ctx.r29)), "");
    mem.write_u32(faulted_thread, 0);
    EXPECT_EQ(call(s6::__osGetCurrFaultedThread_address).v0, 0u);
}

// The routines find their data through the section's address slot at the time of the call. With
// the slot raised by 0x100000, the word at 0x80049944 is looked up at 0x80149944. Different values
// at both places tell which one was read.
TEST_F(OsLibraryTest, TheLibrarysDataFollowsSection6sAddressSlot) {
    constexpr uint32_t moved = 0x100000;
    // A reference, so the assignments below change the table itself. The link address has to be
    // put back before the test ends.
    uint32_t& slot = zephr::game_section_addresses()[6];
    const uint32_t link = slot;
    slot = link + moved;
    mem.write_u32(faulted_thread, 0x80111110);
    mem.write_u32(faulted_thread + moved, 0x80222220);
    mem.write_u32(pi_handle_list + moved, 0x80190000);
    const uint64_t thread = call(s6::__osGetCurrFaultedThread_address).v0;
    call(s6::osEPiLinkHandle_address, {0x80200000u});
    slot = link;
    EXPECT_EQ(thread, 0xFFFFFFFF80222220ull);
    EXPECT_EQ(mem.u32(pi_handle_list + moved), 0x80200000u);
    EXPECT_EQ(mem.u32(0x80200000), 0x80190000u);
    // The test does not write this word. Zero means the link step left the unmoved list head
    // alone; otherwise it would hold 0x80200000.
    EXPECT_EQ(mem.u32(pi_handle_list), 0u);
}

class AfterPreNmi : public OsLibraryTest, public ::testing::WithParamInterface<uint64_t> {};

// The routine sets no result of its own, so v0 leaves as it came in. The comparison covers all 64
// bits, including the set upper half of the last value.
TEST_P(AfterPreNmi, AnswersTheCallersV0) {
    ctx.r2 = GetParam();
    const gpr sp = ctx.r29;
    EXPECT_EQ(call(s6::osAfterPreNMI_address).v0, GetParam());
    EXPECT_EQ(ctx.r29, sp);
}

INSTANTIATE_TEST_SUITE_P(Values, AfterPreNmi, ::testing::Values(0ull, 1ull, 0xFFFFFFFF80001234ull));

struct CmdQueueCase {
    uint32_t active;
    uint64_t v0;
};

class PiCommandQueue : public OsLibraryTest, public ::testing::WithParamInterface<CmdQueueCase> {};

// The queue word is planted in every case, so the zero result for an inactive manager comes from
// the active word alone. Any non-zero value counts as active, even 0x80000000, which is negative
// as a signed number.
TEST_P(PiCommandQueue, IsTheManagersQueueOnceItRuns) {
    mem.write_u32(0x8004AB10, GetParam().active);
    mem.write_u32(0x8004AB18, 0x800CC000);
    EXPECT_EQ(call(s6::osPiGetCmdQueue_address).v0, GetParam().v0);
}

INSTANTIATE_TEST_SUITE_P(Cases, PiCommandQueue,
                         ::testing::Values(CmdQueueCase{0, 0}, CmdQueueCase{1, 0xFFFFFFFF800CC000ull},
                                           CmdQueueCase{0x80000000, 0xFFFFFFFF800CC000ull}));

// An empty list is a head whose two links point to itself. The old contents are non-zero so that
// clearing shows, and the word at head + 0x20 guards the end of the 0x20-byte node.
TEST_F(OsLibraryTest, TimerServicesStartWithAnEmptyList) {
    constexpr uint32_t head = 0x800CD6A0;
    mem.write_u32(0x8004AE60, head);
    mem.write_words(0x800CD690, {1, 2, 3, 4});
    mem.write_words(head, {9, 9, 9, 9, 9, 9, 9, 9});
    mem.write_u32(head + 0x20, 0x77);
    call(s6::__osTimerServicesInit_address);
    EXPECT_EQ(mem.bytes(0x800CD690, 16), std::vector<uint8_t>(16, 0));
    EXPECT_EQ(mem.u32(head + 0x00), head);
    EXPECT_EQ(mem.u32(head + 0x04), head);
    EXPECT_EQ(mem.bytes(head + 0x08, 0x18), std::vector<uint8_t>(0x18, 0)) << "interval, value, queue, message";
    EXPECT_EQ(mem.u32(head + 0x20), 0x77u);
}

// With a null head pointer the list set-up is skipped. Only the 16 bytes starting at 0x800CD690
// may change.
TEST_F(OsLibraryTest, WithoutATimerListHeadOnlyTheWordsAreCleared) {
    mem.write_u32(0x8004AE60, 0);
    mem.write_words(0x800CD690, {1, 2, 3, 4});
    testbench::MemorySnapshot before(rdram());
    call(s6::__osTimerServicesInit_address);
    EXPECT_EQ(before.describe_unexpected({{0x800CD690, 16}}, static_cast<uint32_t>(ctx.r29)), "");
}

// The four register arguments go to the slots at the caller's stack pointer, 4 bytes apart, which
// is why sp is read before the call.
TEST_F(OsLibraryTest, TheVariableArgumentEntrySpillsItsRegisters) {
    const uint32_t sp = static_cast<uint32_t>(ctx.r29);
    call(0x80030440, {uint32_t{0x11}, uint32_t{0x22}, uint32_t{0x33}, uint32_t{0x44}});
    EXPECT_EQ(mem.u32(sp + 0x0), 0x11u);
    EXPECT_EQ(mem.u32(sp + 0x4), 0x22u);
    EXPECT_EQ(mem.u32(sp + 0x8), 0x33u);
    EXPECT_EQ(mem.u32(sp + 0xC), 0x44u);
}

class ReturnsAtOnce : public OsLibraryTest, public ::testing::WithParamInterface<uint32_t> {};

TEST_P(ReturnsAtOnce, ChangesNothing) {
    ctx.r2 = sentinel;
    const zephr_context before = ctx;
    testbench::MemorySnapshot memory(rdram());
    // Calls the routine directly instead of through the fixture's helper, so nothing else can
    // touch the context between the copy and the comparison.
    zephr::get_function(static_cast<int32_t>(GetParam()))(rdram(), &ctx);
    EXPECT_EQ(std::memcmp(&before, &ctx, sizeof ctx), 0);
    EXPECT_EQ(memory.describe_unexpected({}), "");
}

INSTANTIATE_TEST_SUITE_P(Entries, ReturnsAtOnce, ::testing::Values(0x80028590u, 0x800346B0u));

// Two controllers give two 8-byte requests, so the end byte 0xFE lands at offset 16. The rest up
// to 0x3C is zeroed, and the last word becomes 1. The count byte lies just past the 0x40 bytes
// filled with 0xAA, so the fill does not reach it.
TEST_F(OsLibraryTest, PackReadDataWritesOneRequestPerController) {
    constexpr uint32_t block = 0x800CBF80;
    mem.write_bytes(block, std::vector<uint8_t>(0x40, 0xAA));
    mem.write_u8(0x800CBFC1, 2);
    call(s6::__osPackReadData_address);
    std::vector<uint8_t> expected = {0xFF, 0x01, 0x04, 0x01, 0xFF, 0xFF, 0xFF, 0xFF,
                                     0xFF, 0x01, 0x04, 0x01, 0xFF, 0xFF, 0xFF, 0xFF, 0xFE};
    expected.resize(0x3C, 0);
    EXPECT_EQ(mem.bytes(block, 0x3C), expected);
    EXPECT_EQ(mem.u32(block + 0x3C), 1u);
}

// Each channel before the requested one takes a single zero byte, so channel 2 starts at offset 2.
// Its six bytes end at offset 7 and 0xFE follows at 8. Offset 9 keeps 0xAA because this routine
// does not clear the rest.
TEST_F(OsLibraryTest, RequestOneChannelSkipsTheChannelsBefore) {
    constexpr uint32_t block = 0x800CC1D0;
    mem.write_bytes(block, std::vector<uint8_t>(0x10, 0xAA));
    call(s6::__osPfsRequestOneChannel_address, {int32_t{2}, uint32_t{0xFF}});
    EXPECT_EQ(mem.bytes(block, 10), (std::vector<uint8_t>{0, 0, 0x01, 0x03, 0xFF, 0xFF, 0xFF, 0xFF, 0xFE, 0xAA}));
    EXPECT_EQ(mem.u8(0x800CBFC0), 0xFEu);
    EXPECT_EQ(mem.u32(block + 0x3C), 1u);
}

struct ReplyCase {
    const char* what;
    std::vector<uint8_t> reply;  // from the channel's position on
    uint8_t error;
    uint16_t type;   // expected, or the record's old value on an error
    uint8_t status;
};

class OneChannelData : public OsLibraryTest, public ::testing::WithParamInterface<ReplyCase> {};

// Channel 1 has one skipped byte ahead of it, hence block + 1. The type is stored low byte first:
// 0x02, 0x80 gives 0x8002. In the no_response case the top bit in 0x83 yields error 8, and type
// and status keep the values planted here.
TEST_P(OneChannelData, ReadsTheChannelsReply) {
    constexpr uint32_t block = 0x800CC1D0;
    constexpr uint32_t status = 0x80200000;
    const ReplyCase& c = GetParam();
    mem.write_bytes(block + 1, c.reply);
    mem.write_u16(status, 0x1111);
    mem.write_u8(status + 2, 0x22);
    mem.write_u8(status + 3, 0x33);
    call(s6::__osPfsGetOneChannelData_address, {int32_t{1}, status});
    EXPECT_EQ(mem.u8(status + 3), c.error);
    EXPECT_EQ(mem.u16(status), c.type);
    EXPECT_EQ(mem.u8(status + 2), c.status);
}

INSTANTIATE_TEST_SUITE_P(Cases, OneChannelData,
                         ::testing::Values(ReplyCase{"present", {0x01, 0x03, 0x00, 0x05, 0x00, 0x01}, 0, 0x0005, 1},
                                           ReplyCase{"no_response", {0x01, 0x83, 0x00, 0x05, 0x00, 0x01}, 8, 0x1111,
                                                     0x22},
                                           ReplyCase{"high_type_byte", {0x01, 0x03, 0x00, 0x02, 0x80, 0x00}, 0,
                                                     0x8002, 0}),
                         [](const auto& p) { return std::string(p.param.what); });

// The header's 0x23 announces 35 sent bytes. Three of them, 0x03 0xC0 0x1B, are in the seven bytes
// checked first, which leaves 32 data bytes and one reply byte. The end marker therefore sits at 7
// + 33, and the byte after it is untouched.
TEST_F(OsLibraryTest, MotorDataIsAWriteOfTheMotorBlockBehindTheChannel) {
    constexpr uint32_t block = 0x80200000;
    mem.write_bytes(block, std::vector<uint8_t>(0x40, 0xAA));
    call(s6::__osMakeMotorData_address, {int32_t{1}, block});
    EXPECT_EQ(mem.bytes(block, 7), (std::vector<uint8_t>{0x00, 0xFF, 0x23, 0x01, 0x03, 0xC0, 0x1B}));
    EXPECT_EQ(mem.u8(block + 7 + 33), 0xFEu);
    EXPECT_EQ(mem.u8(block + 7 + 34), 0xAAu);
}

// ---- following a file's page chain ------------------------------------------

constexpr uint32_t pfs = 0x80210000;
// Room for one bank's 128 links of 16 bits each, 0x100 bytes.
constexpr uint32_t inode = 0x80230000;
constexpr uint32_t loaded_bank = 0x80240000;
// A 16-bit page position: bank in the high byte, page in the low byte. 0x0121 is page 0x21 of bank
// 1.
constexpr uint32_t cursor = 0x80240010;

class NextPageTest : public OsLibraryTest {
protected:
    // These fields set the limits that links are checked against: bank 0 pages start at 5, and
    // only banks 0 and 1 exist.
    void SetUp() override {
        OsLibraryTest::SetUp();
        mem.write_u32(pfs + 0x60, 5);  // first inode page
        mem.write_u8(pfs + 0x64, 2);   // banks
        mem.write_u32(pfs + 0x08, 3);  // channel
    }
};

struct LinkCase {
    const char* what;
    uint16_t link;
    uint64_t result;
};

class NextPage : public NextPageTest, public ::testing::WithParamInterface<LinkCase> {};

// The loaded bank already matches the cursor's, so nothing is reloaded and only the cursor may
// change. It takes the new link even when the result is an error. The filler differs per entry, so
// a read of the wrong entry would show, as 0x7722 for page 0x22.
TEST_P(NextPage, FollowsTheLinkInTheLoadedBank) {
    const LinkCase& c = GetParam();
    for (uint32_t i = 0; i < 128; ++i) mem.write_u16(inode + 2 * i, static_cast<uint16_t>(0x7700 + i));
    mem.write_u16(inode + 2 * 0x21, c.link);
    mem.write_u8(loaded_bank, 1);
    mem.write_u16(cursor, 0x0121);
    const gpr sp = ctx.r29;
    testbench::MemorySnapshot before(rdram());
    EXPECT_EQ(call(s6::__osPfsGetNextPage_address, {pfs, loaded_bank, inode, cursor}).v0, c.result);
    EXPECT_EQ(mem.u16(cursor), c.link);
    EXPECT_EQ(ctx.r29, sp);
    EXPECT_EQ(before.describe_unexpected({{cursor, 2}}, static_cast<uint32_t>(sp)), "");
}

// Result 5 marks the end of the file and 3 a link that cannot be followed. 0x0005 is the lowest
// page accepted in bank 0 and 0x0004 is refused; 0x0210 names bank 2, one past the last.
INSTANTIATE_TEST_SUITE_P(Links, NextPage,
                         ::testing::Values(LinkCase{"same_bank", 0x0110, 0}, LinkCase{"first_inode_page", 0x0005, 0},
                                           LinkCase{"last_page", 0x017F, 0}, LinkCase{"end_of_file", 0x0001, 5},
                                           LinkCase{"free_page", 0x0003, 3},
                                           LinkCase{"below_first_inode_page", 0x0004, 3},
                                           LinkCase{"bank_beyond_the_pak", 0x0110 + 0x0100, 3},
                                           LinkCase{"page_0", 0x0100, 3}, LinkCase{"page_128", 0x0180, 3}),
                         [](const auto& p) { return std::string(p.param.what); });

// The cursor needs bank 1 while bank 0 is loaded. The cache is marked as holding bank 1 of channel
// 3, the channel set in SetUp, so the links are copied from there. Entry 2 then gives 0x0007. The
// loaded bank becomes 1, the bank that was read, not bank 0 to which the new link points.
TEST_F(NextPageTest, APageInAnotherBankReloadsTheInodeFirst) {
    for (uint32_t i = 0; i < 128; ++i) mem.write_u16(0x800CD4F0 + 2 * i, static_cast<uint16_t>(0x0100 + i));
    mem.write_u16(0x800CD4F0 + 2 * 2, 0x0007);
    mem.write_u8(0x8004AB54, 1);  // bank 1 of channel 3 is in the inode cache
    mem.write_u32(0x8004AB50, 3);
    mem.write_bytes(inode, std::vector<uint8_t>(0x100, 0xEE));
    mem.write_u8(loaded_bank, 0);
    mem.write_u16(cursor, 0x0102);
    testbench::MemorySnapshot before(rdram());
    EXPECT_EQ(call(s6::__osPfsGetNextPage_address, {pfs, loaded_bank, inode, cursor}).v0, 0u);
    EXPECT_EQ(mem.bytes(inode, 0x100), mem.bytes(0x800CD4F0, 0x100));
    EXPECT_EQ(mem.u8(loaded_bank), 1u);
    EXPECT_EQ(mem.u16(cursor), 0x0007u);
    EXPECT_EQ(before.describe_unexpected({{inode, 0x100}, {loaded_bank, 1}, {cursor, 2}},
                                         static_cast<uint32_t>(ctx.r29)),
              "");
}

TEST_F(OsLibraryTest, TaskCopyGetsPhysicalBufferPointers) {
    constexpr uint32_t task = 0x80200000;
    constexpr uint32_t copy = 0x800CBE20;
    // Stands in for the address conversion while it is a trap, answering as it does.
    testbench::RecordingFake to_physical(0x80028A10);
    // The argument arrives in r4 and the answer goes back in r2. The mask keeps the low 29 bits,
    // so 0x80100400 becomes 0x00100400.
    to_physical.on_call([](uint8_t*, zephr_context* c) { c->r2 = static_cast<uint32_t>(c->r4) & 0x1FFFFFFF; });
    for (uint32_t i = 0; i < 16; ++i) mem.write_u32(task + 4 * i, 0x80100000 + 0x100 * i);
    mem.write_u32(task + 0x18, 0);
    EXPECT_EQ(call(s6::_VirtualToPhysicalTask_address, {task}).v0, 0xFFFFFFFF800CBE20ull);
    for (uint32_t field = 0; field < 0x40; field += 4) {
        // The fill loop steps by word and this one by byte offset, so 0x100 per word is 0x40 per
        // byte: field 0x10 held 0x80100400. The fields not listed as converted must be copied
        // unchanged.
        const uint32_t original = field == 0x18 ? 0 : 0x80100000 + 0x40 * field;
        const bool converted = field == 0x10 || field == 0x20 || field == 0x28 || field == 0x2C || field == 0x30 ||
                               field == 0x38;
        EXPECT_EQ(mem.u32(copy + field), converted ? original & 0x1FFFFFFF : original) << field;
    }
}

}  // namespace
}  // namespace sdk_os_test

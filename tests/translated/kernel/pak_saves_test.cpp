// Controller-pak saves: the per-call routines, the save-file operations with
// every status mapping (the library's error codes are scripted: the emulated
// pak itself always answers 0), the probe in front of them, and the
// directory reader.
#include <functional>
#include <map>

#include "controller_pak_fixture.h"
#include "testbench/guest_call.h"
#include "testbench/memory_diff.h"
#include "velquora/section_006.h"

namespace kernel_input_test {
namespace {

namespace s6 = velquora::section_6;
namespace pd = vk::pak_directory;
namespace ps = vk::pfs_state;

// Guest address passed wherever a routine wants an output pointer. It lies 0x10000 below the
// directory buffer, so the two outputs can't be confused.
constexpr uint32_t caller_byte = 0x80200000;
constexpr uint32_t directory = 0x80210000;

// The save file identity the game keeps, with values that show a wrong field.
const std::vector<uint8_t> identity_template = {
    0x00, 0x00, 0x02, 0x00,  // file size
    'N',  'X',  'K',  'E',   // game code
    0x41, 0x34,              // company code
    0x00, 0x31, 0x32, 0x33,  // extension (the first byte is the slot's)
    0x40, 0x41, 0x42, 0x43, 0x44, 0x45, 0x46, 0x47, 0x48, 0x49, 0x4A, 0x4B, 0x4C, 0x4D, 0x4E, 0x4F,  // game name
    0x99, 0x99,              // the last two bytes of the 32
};

// Shared fixture. Each fake stands in for one library routine: a test scripts its answer or gives
// it a callback, calls a game routine through the guest calling convention, then reads the
// recorded arguments. gtest builds a new fixture for each test, so scripts and recorded calls
// don't carry over.
class PakSavesTest : public KernelInputTest {
protected:
    // The identity has to be in guest memory before any save-file operation runs, because find and
    // create build their library arguments from it: bytes 4E 58 4B 45 become game code 0x4E584B45
    // and bytes 41 34 become company code 0x4134.
    PakSavesTest() { mem.write_bytes(vk::save_file_identity, identity_template); }

    testbench::CallResult call(uint32_t address, const std::vector<testbench::GuestArg>& args = {}) {
        return testbench::call_guest(rdram(), &ctx, address, args);
    }
    // Reads v0 as a signed 32-bit value. Tests that care about the full 64-bit register use call()
    // instead.
    int32_t status_of(uint32_t address, const std::vector<testbench::GuestArg>& args) {
        return call(address, args).v0_s32();
    }
    std::vector<uint8_t> bytes_at(uint32_t address, uint32_t length) const { return mem.bytes(address, length); }

    // Every library routine except the probe's osPfsInitPak.
    size_t library_calls_besides_init() const {
        // A fake added to this fixture has to be added to this sum by hand; otherwise the checks
        // for zero calls after a failed probe would not notice it being called.
        return repair.calls().size() + find.calls().size() + allocate.calls().size() + file_state.calls().size() +
               remove.calls().size() + free_blocks.calls().size() + read_write.calls().size() +
               num_files.calls().size() + is_plug.calls().size();
    }

    // The fakes built from a number replace the routine at that guest address; those built from a
    // string replace it by symbol name.
    testbench::RecordingFake init_pak{0x80032FB0u};       // osPfsInitPak
    testbench::RecordingFake free_blocks{0x80026450u};    // osPfsFreeBlocks
    testbench::RecordingFake read_write{0x80029784u};     // osPfsReadWriteFile
    testbench::RecordingFake allocate{0x8002A350u};       // osPfsAllocateFile
    testbench::RecordingFake find{0x8002EE40u};           // osPfsFindFile
    testbench::RecordingFake remove{0x80031BC0u};         // osPfsDeleteFile
    testbench::RecordingFake file_state{0x80032DD0u};     // osPfsFileState
    testbench::RecordingFake repair{"osPfsRepairId_zephr"};
    testbench::RecordingFake num_files{"osPfsNumFiles_zephr"};
    testbench::RecordingFake is_plug{"osPfsIsPlug_zephr"};
    testbench::RecordingFake pfs_init{"osPfsInit_zephr"};  // the legacy probe's
};

// ---- pak_open --------------------------------------------------------------

struct OpenCase {
    // Scripted answer of osPfsInitPak.
    int32_t init_result;
    int32_t repair_result;  // used only when init answers 10
    // What pak_open must hand back to the game.
    int32_t status;
};

// Runs pak_open once for each row of the result table below.
class PakOpen : public PakSavesTest, public ::testing::WithParamInterface<OpenCase> {};

// pak_open passes its single init result through the status mapping. Only a 10 leads on to the
// repair call, and then the repair's result decides the status: 10 followed by 11 gives 4, 10
// followed by 0 gives 0. Init is not tried again after a repair.
TEST_P(PakOpen, MapsTheInitResultAndRepairsADeadIdOnce) {
    const OpenCase c = GetParam();
    init_pak.script_returns({c.init_result});
    // Scripted in each case, even where no repair is expected; the check for an empty call list
    // then catches a repair that should not happen.
    repair.script_returns({c.repair_result});
    mark_callee_saved();
    // The channel is the low byte of the argument: 0x103 has to select channel 3, both for the
    // record address and for the channel number given to the library.
    EXPECT_EQ(status_of(s6::pak_open_address, {0x103u}), c.status);
    expect_callee_saved_kept();
    // pak_open calls init itself, so a probe in front of it would show up here as a second call.
    ASSERT_EQ(init_pak.calls().size(), 1u);  // no probe
    EXPECT_EQ(init_pak.calls()[0].a0, vk::si_message_queue);
    EXPECT_EQ(init_pak.calls()[0].a1, vk::pfs_record(3));
    EXPECT_EQ(init_pak.calls()[0].a2, 3u);
    if (c.init_result == 10) {
        ASSERT_EQ(repair.calls().size(), 1u);
        EXPECT_EQ(repair.calls()[0].a0, vk::pfs_record(3));
    } else {
        EXPECT_TRUE(repair.calls().empty());
    }
}

// Covers results 0 to 12 and -1. Results without a status of their own, such as 3, 5 or -1, count
// as 0. The last rows vary the repair result behind an init result of 10.
INSTANTIATE_TEST_SUITE_P(
    Results, PakOpen,
    ::testing::Values(OpenCase{0, 0, 0}, OpenCase{1, 0, 1}, OpenCase{2, 0, 2}, OpenCase{3, 0, 0},
                      OpenCase{4, 0, 3}, OpenCase{5, 0, 0}, OpenCase{6, 0, 0}, OpenCase{7, 0, 0},
                      OpenCase{8, 0, 0}, OpenCase{9, 0, 0}, OpenCase{11, 0, 4}, OpenCase{12, 0, 0},
                      OpenCase{-1, 0, 0}, OpenCase{10, 0, 0}, OpenCase{10, 10, 5}, OpenCase{10, 11, 4},
                      OpenCase{10, 1, 1}),
    [](const ::testing::TestParamInfo<OpenCase>& param_info) {
        // gtest allows only letters, digits and underscores in these names, so a minus sign is
        // spelled out: -1 gives init_minus1_repair_0. The repair result is part of the name
        // because several rows share init result 10, and names must be unique.
        const int32_t r = param_info.param.init_result;
        return "init_" + (r < 0 ? "minus" + std::to_string(-r) : std::to_string(r)) + "_repair_" +
               std::to_string(param_info.param.repair_result);
    });

// ---- the save-file operations' status mappings -----------------------------

enum class Operation { find, create, delete_state, delete_file, free_pages, read, write };

// One row of the mapping test: the operation, the scripted answer of the library call under test,
// and the status the game must see.
struct MappingCase {
    Operation op;
    int32_t result;
    int32_t status;
};

// These strings become parts of gtest names, so they must differ from each other and hold only
// letters, digits and underscores.
std::string operation_name(Operation op) {
    switch (op) {
        case Operation::find: return "find";
        case Operation::create: return "create";
        case Operation::delete_state: return "delete_file_state";
        case Operation::delete_file: return "delete";
        case Operation::free_pages: return "free_pages";
        case Operation::read: return "read";
        case Operation::write: return "write";
    }
    // Reached only by a value outside the enumerators. The question mark is not a valid character
    // in a gtest name.
    return "?";
}

// Drives the operations through one entry point, so that a single table can describe their
// mappings.
class StatusMapping : public PakSavesTest, public ::testing::WithParamInterface<MappingCase> {
protected:
    // Runs the operation with a healthy pak and `result` from the library call under test.
    int32_t run(Operation op, int32_t result) {
        // Both are nonzero and differ from each other. The delete calls below pass 0 as a file
        // number instead of the slot.
        const uint32_t channel = 1, slot = 2;
        switch (op) {
            case Operation::find:
                find.script_returns({result});
                return status_of(s6::pak_find_save_file_address, {channel, slot, caller_byte});
            case Operation::create:
                allocate.script_returns({result});
                return status_of(s6::pak_create_save_file_address, {channel, slot, 0x300u});
            // This case and delete_file call the same game routine. Which fake is scripted decides
            // the stage that fails: reading the file's state, or the removal that follows it.
            case Operation::delete_state:
                file_state.script_returns({result});
                return status_of(s6::pak_delete_save_file_address, {channel, 0u});
            case Operation::delete_file:
                remove.script_returns({result});
                return status_of(s6::pak_delete_save_file_address, {channel, 0u});
            case Operation::free_pages:
                free_blocks.script_returns({result});
                return status_of(s6::pak_get_free_pages_address, {channel, caller_byte});
            // Reading first looks up the slot's file. That lookup is left unscripted and succeeds,
            // so the answer of the read itself decides the status. Writing works the same way.
            case Operation::read:
                read_write.script_returns({result});
                return status_of(s6::pak_read_save_file_address, {channel, slot, 0u, 0x100u, 0x80220000u});
            case Operation::write:
                read_write.script_returns({result});
                return status_of(s6::pak_write_save_file_address, {channel, slot, 0u, 0x100u, 0x80220000u});
        }
        // -1 is not a status in the tables, so an operation missing from the switch would fail its
        // cases.
        return -1;
    }
};

TEST_P(StatusMapping, TheLibraryResultBecomesTheGamesStatus) {
    const MappingCase c = GetParam();
    EXPECT_EQ(run(c.op, c.result), c.status);
    // The removal depends on the raw library result, not on the mapped status. A state result of 6
    // maps to status 0, yet the file must still not be removed.
    if (c.op == Operation::delete_state) {
        EXPECT_EQ(remove.calls().size(), c.result == 0 ? 1u : 0u);
    }
}

// Builds the rows for each operation from a list whose index is the library result: index 3 holds
// 8, so result 3 becomes status 8. Create alone gives results 7, 8 and 9 statuses of their own
// (10, 11, 12), and read alone does so for result 6 (13).
std::vector<MappingCase> mapping_cases() {
    // Status for library results 0..12, in order; results below 0 give 0.
    const std::map<Operation, std::vector<int32_t>> maps = {
        {Operation::find, {0, 1, 2, 8, 3, 9, 0, 0, 0, 0, 0, 0, 0}},
        {Operation::create, {0, 1, 2, 8, 3, 9, 0, 10, 11, 12, 0, 0, 0}},
        {Operation::delete_state, {0, 1, 2, 8, 3, 9, 0, 0, 0, 0, 0, 0, 0}},
        {Operation::delete_file, {0, 1, 2, 8, 3, 9, 0, 0, 0, 0, 0, 0, 0}},
        {Operation::free_pages, {0, 1, 2, 8, 3, 9, 0, 0, 0, 0, 0, 0, 0}},
        {Operation::read, {0, 1, 2, 8, 3, 9, 13, 0, 0, 0, 0, 0, 0}},
        {Operation::write, {0, 1, 2, 8, 3, 9, 0, 0, 0, 0, 0, 0, 0}},
    };
    std::vector<MappingCase> cases;
    for (const auto& [op, statuses] : maps) {
        // Thirteen statuses give results 0 to 12; for example index 5 yields the row with result 5
        // and status 9.
        for (size_t result = 0; result < statuses.size(); ++result)
            cases.push_back({op, static_cast<int32_t>(result), statuses[result]});
        // Negative results can't be a list index, so one is added separately. Each operation ends
        // up with fourteen rows.
        cases.push_back({op, -1, 0});
    }
    return cases;
}

// Each pair of operation and result occurs once in the table, which keeps these names unique.
INSTANTIATE_TEST_SUITE_P(Operations, StatusMapping, ::testing::ValuesIn(mapping_cases()),
                         [](const ::testing::TestParamInfo<MappingCase>& param_info) {
                             const int32_t r = param_info.param.result;
                             return operation_name(param_info.param.op) + "_" +
                                    (r < 0 ? "minus" + std::to_string(-r) : std::to_string(r));
                         });

// ---- the probe in front of every operation but pak_open ---------------------

struct ProbeCase {
    // Scripted answer of osPfsInitPak inside the probe.
    int32_t init_result;
    // Status the operation must return without going further.
    int32_t status;
};

// A tuple, because Combine pairs each operation with each probe failure.
class ProbeFirst : public PakSavesTest, public ::testing::WithParamInterface<std::tuple<Operation, ProbeCase>> {};

// The probe's status must come back as it is, and the operation must stop there. A probe result of
// 10 gives status 5 with no repair call, whereas pak_open would try a repair.
TEST_P(ProbeFirst, AProbeThatFailsIsAnsweredUnchangedAndNothingElseIsAsked) {
    const auto [op, probe] = GetParam();
    init_pak.script_returns({probe.init_result});
    const uint32_t channel = 2;
    // Differs from each expected status, so an operation the switch doesn't handle fails the
    // comparison.
    int32_t status = -1;
    switch (op) {
        case Operation::find: status = status_of(s6::pak_find_save_file_address, {channel, 0u, caller_byte}); break;
        case Operation::create: status = status_of(s6::pak_create_save_file_address, {channel, 0u, 0x100u}); break;
        // Both stages of a deletion share one routine and one probe, so the instantiation below
        // lists only delete_file.
        case Operation::delete_state:
        case Operation::delete_file: status = status_of(s6::pak_delete_save_file_address, {channel, 0u}); break;
        case Operation::free_pages: status = status_of(s6::pak_get_free_pages_address, {channel, caller_byte}); break;
        case Operation::read:
            status = status_of(s6::pak_read_save_file_address, {channel, 0u, 0u, 0x100u, 0x80220000u});
            break;
        case Operation::write:
            status = status_of(s6::pak_write_save_file_address, {channel, 0u, 0u, 0x100u, 0x80220000u});
            break;
    }
    EXPECT_EQ(status, probe.status);
    // Exactly one probe also shows that read and write stop before their file lookup, which would
    // probe a second time.
    ASSERT_EQ(init_pak.calls().size(), 1u);
    EXPECT_EQ(init_pak.calls()[0].a2, channel);
    EXPECT_EQ(library_calls_besides_init(), 0u);
}

// Six operations with five failures each, thirty cases in all.
INSTANTIATE_TEST_SUITE_P(
    Operations, ProbeFirst,
    ::testing::Combine(::testing::Values(Operation::find, Operation::create, Operation::delete_file,
                                         Operation::free_pages, Operation::read, Operation::write),
                       ::testing::Values(ProbeCase{1, 1}, ProbeCase{2, 2}, ProbeCase{4, 3}, ProbeCase{10, 5},
                                         ProbeCase{11, 4})),
    [](const ::testing::TestParamInfo<std::tuple<Operation, ProbeCase>>& param_info) {
        return operation_name(std::get<0>(param_info.param)) + "_init_" +
               std::to_string(std::get<1>(param_info.param).init_result);
    });

// Status 15 appears in none of the mapping tables, so seeing it here means that it came from the
// legacy probe and was not mapped again on the way out.
TEST_F(PakSavesTest, TheLegacyProbeAnswerReachesTheCaller) {
    set_switch("VQ_PAK_LEGACY_PROBE");
    EXPECT_EQ(status_of(s6::pak_find_save_file_address, {0u, 0u, caller_byte}), 15);
    EXPECT_TRUE(find.calls().empty());
}

// ---- the operations' arguments ---------------------------------------------

TEST_F(PakSavesTest, FindingASlotsFileLooksForTheExtensionOfThatSlot) {
    // The name and extension are copied while the library call is running. The extension sits in a
    // temporary copy of the identity, whose contents can't be relied on once the routine has
    // returned.
    struct Seen {
        std::vector<uint8_t> name, extension;
        uint32_t file_pointer = 0;
    } seen;
    // By the calling convention the fourth argument is in r7, and the fifth and sixth are on the
    // stack at sp + 0x10 and sp + 0x14.
    find.on_call([&](uint8_t*, zephr_context* c) {
        const uint32_t sp = static_cast<uint32_t>(c->r29);
        seen.name = bytes_at(static_cast<uint32_t>(c->r7), 16);
        seen.extension = bytes_at(mem.u32(sp + 0x10), 4);
        seen.file_pointer = mem.u32(sp + 0x14);
        // The library stores a whole word. Only its low byte, 07, may reach the caller.
        mem.write_u32(seen.file_pointer, 0x12345607);
    });
    // A value the routine would not store, so a byte left unwritten shows.
    mem.write_u8(caller_byte, 0xEE);
    mark_callee_saved();
    // Channel and slot are both cut to their low byte: 0x101 is channel 1 and 0x103 is slot 3.
    EXPECT_EQ(status_of(s6::pak_find_save_file_address, {0x101u, 0x103u, caller_byte}), 0);
    expect_callee_saved_kept();

    ASSERT_EQ(find.calls().size(), 1u);
    const auto& c = find.calls()[0];
    EXPECT_EQ(c.a0, vk::pfs_record(1));
    EXPECT_EQ(c.a1, 0x4134u);
    EXPECT_EQ(c.a2, 0x4E584B45u);
    // The name starts at offset 14, after 4 bytes of size, 4 of game code, 2 of company code and 4
    // of extension. It is 16 bytes long, so the two trailing 0x99 bytes must not appear.
    EXPECT_EQ(seen.name, std::vector<uint8_t>(identity_template.begin() + 14, identity_template.begin() + 30));
    // The first extension byte is 16 plus the slot, so slot 3 gives 19. The other three come from
    // the identity unchanged.
    EXPECT_EQ(seen.extension, (std::vector<uint8_t>{19, 0x31, 0x32, 0x33}));
    // The library's word must land in the routine's own stack frame. Pointing it at the caller's
    // single byte would overwrite the three bytes after it.
    EXPECT_LT(seen.file_pointer, initial_sp);
    EXPECT_EQ(mem.u8(caller_byte), 0x07);
    EXPECT_EQ(init_pak.calls().size(), 1u);
    // The slot number goes into a copy; the game's stored identity has to stay as it was for the
    // next call.
    EXPECT_EQ(bytes_at(vk::save_file_identity, 32), identity_template);
}

// The fake stores a file number and then answers 5, so this shows that the byte is copied out only
// on success. The status is 9 by the find mapping.
TEST_F(PakSavesTest, AFindThatFailsLeavesTheCallersFileNumber) {
    find.on_call([&](uint8_t*, zephr_context* c) { mem.write_u32(mem.u32(uint32_t(c->r29) + 0x14), 0x01); });
    find.script_returns({5});
    mem.write_u8(caller_byte, 0xEE);
    // Taken after the marker byte is written, so that only changes made by the routine count.
    testbench::MemorySnapshot before(rdram());
    EXPECT_EQ(status_of(s6::pak_find_save_file_address, {0u, 0u, caller_byte}), 9);
    EXPECT_EQ(mem.u8(caller_byte), 0xEE);
    // No range outside the stack may change. The stack is left out because the fake itself stores
    // its file number there.
    EXPECT_EQ(before.describe_unexpected({}, initial_sp), "");
}

TEST_F(PakSavesTest, CreatingASlotsFileAllocatesTheGivenSize) {
    std::vector<uint8_t> identity_seen;
    // The fourth argument points at the name inside the 32-byte record, so subtracting the name's
    // offset gives the start of the record. It is copied during the call, before the record can go
    // away.
    allocate.on_call([&](uint8_t*, zephr_context* c) {
        identity_seen = bytes_at(static_cast<uint32_t>(c->r7) - ps::game_name, 32);
    });
    EXPECT_EQ(status_of(s6::pak_create_save_file_address, {3u, 1u, 0x1800u}), 0);
    ASSERT_EQ(allocate.calls().size(), 1u);
    const auto& c = allocate.calls()[0];
    EXPECT_EQ(c.a0, vk::pfs_record(3));
    EXPECT_EQ(c.a1, 0x4134u);
    EXPECT_EQ(c.a2, 0x4E584B45u);
    // The extension pointer must lie in the same record as the name pointer, because that is where
    // the slot's byte was set.
    EXPECT_EQ(c.stack[0], c.a3 - ps::game_name + ps::extension);
    EXPECT_EQ(c.stack[1], 0x1800u);
    // The library needs somewhere to put the new file's number, although create has no output
    // argument to pass it on.
    EXPECT_NE(c.stack[2], 0u);
    std::vector<uint8_t> expected = identity_template;
    // The size is stored high byte first, so 0x1800 becomes 00 00 18 00. Slot 1 makes the first
    // extension byte 16 + 1 = 17.
    expected[0] = 0x00, expected[1] = 0x00, expected[2] = 0x18, expected[3] = 0x00;
    expected[10] = 17;
    EXPECT_EQ(identity_seen, expected);
}

// Deletion takes an entry number, reads that entry's state and names the file from it. The state
// here differs from the kept identity in company code, game code, name and extension, so using the
// wrong source would show.
TEST_F(PakSavesTest, DeletingAFileNamesItByItsOwnState) {
    const std::vector<uint8_t> state = {0, 0, 0x10, 0, 'A', 'B', 'C', 'D', 0x11, 0x22, 0x61, 0x62, 0x63, 0x64,
                                        0x70, 0x71, 0x72, 0x73, 0x74, 0x75, 0x76, 0x77, 0x78, 0x79, 0x7A, 0x7B,
                                        0x7C, 0x7D, 0x7E, 0x7F, 0, 0};
    // The third argument, in r6, is where the library writes the state.
    file_state.on_call([&](uint8_t*, zephr_context* c) { mem.write_bytes(static_cast<uint32_t>(c->r6), state); });
    std::vector<uint8_t> name_seen, extension_seen;
    // Copied during the call, since the pointers may refer to the routine's temporary state.
    remove.on_call([&](uint8_t*, zephr_context* c) {
        name_seen = bytes_at(static_cast<uint32_t>(c->r7), 16);
        extension_seen = bytes_at(mem.u32(static_cast<uint32_t>(c->r29) + 0x10), 4);
    });
    EXPECT_EQ(status_of(s6::pak_delete_save_file_address, {2u, 6u}), 0);
    ASSERT_EQ(file_state.calls().size(), 1u);
    EXPECT_EQ(file_state.calls()[0].a0, vk::pfs_record(2));
    EXPECT_EQ(file_state.calls()[0].a1, 6u);
    ASSERT_EQ(remove.calls().size(), 1u);
    EXPECT_EQ(remove.calls()[0].a0, vk::pfs_record(2));
    EXPECT_EQ(remove.calls()[0].a1, 0x1122u);
    EXPECT_EQ(remove.calls()[0].a2, 0x41424344u);
    // The state has the same layout as the identity, with its 16 name bytes at offset 14.
    EXPECT_EQ(name_seen, std::vector<uint8_t>(state.begin() + 14, state.begin() + 30));
    EXPECT_EQ(extension_seen, (std::vector<uint8_t>{0x61, 0x62, 0x63, 0x64}));
}

// 0x6B00 is 27392 bytes, and 27392 / 256 = 107 pages, which fits the caller's single byte.
TEST_F(PakSavesTest, FreePagesAreTheFreeBytesIn256ByteUnits) {
    free_blocks.on_call([&](uint8_t*, zephr_context* c) { mem.write_u32(static_cast<uint32_t>(c->r5), 0x6B00); });
    mem.write_u8(caller_byte, 0x55);
    EXPECT_EQ(status_of(s6::pak_get_free_pages_address, {1u, caller_byte}), 0);
    EXPECT_EQ(mem.u8(caller_byte), 107);
    EXPECT_EQ(free_blocks.calls()[0].a0, vk::pfs_record(1));

    // On failure the byte is set to 0, unlike find, which leaves the caller's byte alone. Library
    // result 4 becomes status 3.
    free_blocks.script_returns({4});
    mem.write_u8(caller_byte, 0x55);
    EXPECT_EQ(status_of(s6::pak_get_free_pages_address, {1u, caller_byte}), 3);
    EXPECT_EQ(mem.u8(caller_byte), 0);

    // A failed probe also clears the byte, and the library is not asked: its call count stays at
    // the two from the steps above.
    init_pak.script_returns({1});
    mem.write_u8(caller_byte, 0x55);
    EXPECT_EQ(status_of(s6::pak_get_free_pages_address, {1u, caller_byte}), 1);
    EXPECT_EQ(mem.u8(caller_byte), 0);
    EXPECT_EQ(free_blocks.calls().size(), 2u);
}

// Read and write first look up the slot's file, then pass its number to the shared read-write
// routine with a flag for the direction.
TEST_F(PakSavesTest, ReadingASlotFindsItsFileThenReadsTheGivenRange) {
    find.on_call([&](uint8_t*, zephr_context* c) { mem.write_u32(mem.u32(uint32_t(c->r29) + 0x14), 0x305); });
    mark_callee_saved();
    // The offset and length are cut to 16 bits: 0x12345 becomes 0x2345 and 0x10200 becomes 0x0200.
    // The channel 0x100 is cut to 0.
    EXPECT_EQ(status_of(s6::pak_read_save_file_address, {0x100u, 2u, 0x12345u, 0x10200u, 0x80220000u}), 0);
    expect_callee_saved_kept();
    EXPECT_EQ(init_pak.calls().size(), 2u);  // its own probe and the find's
    ASSERT_EQ(find.calls().size(), 1u);
    ASSERT_EQ(read_write.calls().size(), 1u);
    const auto& c = read_write.calls()[0];
    EXPECT_EQ(c.a0, vk::pfs_record(0));
    EXPECT_EQ(c.a1, 5u);  // the file number as a byte
    EXPECT_EQ(c.a2, vk::os_pfs_read);
    EXPECT_EQ(c.a3, 0x2345u);
    EXPECT_EQ(c.stack[0], 0x0200u);
    EXPECT_EQ(c.stack[1], 0x80220000u);

    // Recorded calls accumulate, so the write is the second entry in the list.
    EXPECT_EQ(status_of(s6::pak_write_save_file_address, {3u, 2u, 0x40u, 0x80u, 0x80230000u}), 0);
    ASSERT_EQ(read_write.calls().size(), 2u);
    EXPECT_EQ(read_write.calls()[1].a0, vk::pfs_record(3));
    EXPECT_EQ(read_write.calls()[1].a2, vk::os_pfs_write);
    EXPECT_EQ(read_write.calls()[1].a3, 0x40u);
    EXPECT_EQ(read_write.calls()[1].stack[0], 0x80u);
    EXPECT_EQ(read_write.calls()[1].stack[1], 0x80230000u);
}

// The two scripted answers serve the read and the write in turn. Each returns the mapped status of
// the lookup, 1 for result 1 and 9 for result 5, and never reaches the file access.
TEST_F(PakSavesTest, ReadingASlotWithoutAFileReadsNothing) {
    find.script_returns({1, 5});
    EXPECT_EQ(status_of(s6::pak_read_save_file_address, {0u, 0u, 0u, 0x10u, 0x80220000u}), 1);
    EXPECT_EQ(status_of(s6::pak_write_save_file_address, {0u, 0u, 0u, 0x10u, 0x80220000u}), 9);
    EXPECT_TRUE(read_write.calls().empty());
}

// ---- the per-call routines -------------------------------------------------

TEST_F(PakSavesTest, PerCallRoutinesPutTheChannelsRecordInPlaceAndAnswerTheLibrarysResult) {
    // A different address from the game's stored identity, so the pointer checks show whether a
    // routine uses the one its caller gave.
    const uint32_t identity = 0x80240000;
    mem.write_bytes(identity, identity_template);
    // The status mappings turn negative results into 0, so getting -7 back shows that these
    // routines return the library's answer unmapped.
    for (auto* fake : {&init_pak, &repair, &allocate, &remove, &find, &file_state, &num_files, &free_blocks,
                       &is_plug, &read_write})
        fake->script_returns({}, -7);
    // v0 is compared as a full 64-bit register, so the 32-bit result has to arrive sign-extended:
    // 0xFFFFFFFFFFFFFFF9.
    const uint64_t minus_seven = static_cast<uint64_t>(int64_t{-7});
    // (pfs, company code, game code, game name, extension on the stack) from the caller's identity.
    auto expect_identity_arguments = [&](const testbench::RecordedCall& c, uint32_t channel) {
        EXPECT_EQ(c.a0, vk::pfs_record(channel));
        EXPECT_EQ(c.a1, 0x4134u);
        EXPECT_EQ(c.a2, 0x4E584B45u);
        EXPECT_EQ(c.a3, identity + ps::game_name);
        EXPECT_EQ(c.stack[0], identity + ps::extension);
    };

    EXPECT_EQ(call(s6::pak_init_address, {2u}).v0, minus_seven);
    EXPECT_EQ(init_pak.calls().back().a0, vk::si_message_queue);
    EXPECT_EQ(init_pak.calls().back().a1, vk::pfs_record(2));
    EXPECT_EQ(init_pak.calls().back().a2, 2u);

    EXPECT_EQ(call(s6::pak_repair_id_address, {3u}).v0, minus_seven);
    EXPECT_EQ(repair.calls().back().a0, vk::pfs_record(3));

    EXPECT_EQ(call(s6::pak_allocate_file_address, {1u, identity, 0x700u, caller_byte}).v0, minus_seven);
    const auto& a = allocate.calls().back();
    expect_identity_arguments(a, 1);
    // For an allocation the size comes before the file number pointer on the stack; find has no
    // size, so its pointer is one place earlier.
    EXPECT_EQ(a.stack[1], 0x700u);
    EXPECT_EQ(a.stack[2], caller_byte);

    EXPECT_EQ(call(s6::pak_delete_file_address, {0u, identity}).v0, minus_seven);
    expect_identity_arguments(remove.calls().back(), 0);

    EXPECT_EQ(call(s6::pak_find_file_address, {2u, identity, caller_byte}).v0, minus_seven);
    expect_identity_arguments(find.calls().back(), 2);
    EXPECT_EQ(find.calls().back().stack[1], caller_byte);

    EXPECT_EQ(call(s6::pak_file_state_address, {1u, 9u, 0x80250000u}).v0, minus_seven);
    EXPECT_EQ(file_state.calls().back().a0, vk::pfs_record(1));
    EXPECT_EQ(file_state.calls().back().a1, 9u);
    EXPECT_EQ(file_state.calls().back().a2, 0x80250000u);

    EXPECT_EQ(call(s6::pak_num_files_address, {3u, 0x80250010u, 0x80250014u}).v0, minus_seven);
    EXPECT_EQ(num_files.calls().back().a0, vk::pfs_record(3));
    EXPECT_EQ(num_files.calls().back().a1, 0x80250010u);
    EXPECT_EQ(num_files.calls().back().a2, 0x80250014u);

    EXPECT_EQ(call(s6::pak_free_blocks_address, {0u, 0x80250018u}).v0, minus_seven);
    EXPECT_EQ(free_blocks.calls().back().a0, vk::pfs_record(0));
    EXPECT_EQ(free_blocks.calls().back().a1, 0x80250018u);

    // This routine takes no channel, so no record is passed, only the message queue and the
    // caller's output pointer.
    EXPECT_EQ(call(s6::pak_is_plug_address, {caller_byte}).v0, minus_seven);
    EXPECT_EQ(is_plug.calls().back().a0, vk::si_message_queue);
    EXPECT_EQ(is_plug.calls().back().a1, caller_byte);

    mark_callee_saved();
    // The offset passes whole here. The cut to 16 bits seen when reading a slot belongs to the
    // save-file operation above this routine.
    EXPECT_EQ(call(s6::pak_read_file_address, {2u, 4u, 0x12345u, 0x600u, 0x80260000u}).v0, minus_seven);
    expect_callee_saved_kept();
    const auto& r = read_write.calls().back();
    EXPECT_EQ(r.a0, vk::pfs_record(2));
    EXPECT_EQ(r.a1, 4u);
    EXPECT_EQ(r.a2, vk::os_pfs_read);
    EXPECT_EQ(r.a3, 0x12345u);
    EXPECT_EQ(r.stack[0], 0x600u);
    EXPECT_EQ(r.stack[1], 0x80260000u);

    EXPECT_EQ(call(s6::pak_write_file_address, {1u, 0u, 0x80u, 0x40u, 0x80270000u}).v0, minus_seven);
    const auto& w = read_write.calls().back();
    EXPECT_EQ(w.a0, vk::pfs_record(1));
    EXPECT_EQ(w.a2, vk::os_pfs_write);
    EXPECT_EQ(w.a3, 0x80u);
    EXPECT_EQ(w.stack[0], 0x40u);
    EXPECT_EQ(w.stack[1], 0x80270000u);
}

// The answer has one bit per channel, set where init gave a nonzero result. Channels 1 and 3 fail
// here, giving binary 1010. Result 3 counts as a failure, though pak_open maps it to 0.
TEST_F(PakSavesTest, InitAllAnswersTheChannelsThatFailed) {
    init_pak.script_returns({0, 3, 0, -1});
    EXPECT_EQ(call(s6::pak_init_all_address).v0, 0b1010u);
    // A failure on one channel must not keep the later ones from being tried.
    ASSERT_EQ(init_pak.calls().size(), 4u);
    for (uint32_t channel = 0; channel < 4; ++channel) {
        EXPECT_EQ(init_pak.calls()[channel].a1, vk::pfs_record(channel));
        EXPECT_EQ(init_pak.calls()[channel].a2, channel);
    }
}

// ---- the directory ---------------------------------------------------------

class PakDirectoryTest : public PakSavesTest {
protected:
    // The high bytes 0xAB and 0xCD must never show up in converted text. Code 0x90, for example,
    // has to appear as the pair 90 6F.
    PakDirectoryTest() {
        // Entry c of the character table holds text bytes c and c ^ 0xFF in
        // the low bytes of its two half-words.
        for (uint32_t c = 0; c < vk::pak_character_count; ++c) {
            mem.write_u16(vk::pak_character_table + 4 * c, static_cast<uint16_t>(0xAB00 | c));
            mem.write_u16(vk::pak_character_table + 4 * c + 2, static_cast<uint16_t>(0xCD00 | (c ^ 0xFF)));
        }
        // Words past the table, which a code of 160 or more must not show.
        for (uint32_t i = 0; i < 64; ++i) mem.write_u32(vk::pak_character_table + vk::pak_character_table_size + 4 * i, 0x5E5E5E5E);
    }

    // States, names, extensions and page counts are separate arrays in the directory, each with
    // its own stride, so an entry's parts are not next to each other.
    uint32_t state(uint32_t entry) const { return directory + pd::states + ps::size * entry; }
    uint32_t name(uint32_t entry) const { return directory + pd::names + pd::name_stride * entry; }
    uint32_t extension(uint32_t entry) const { return directory + pd::extensions + pd::extension_stride * entry; }

    // A blank entry has text, not zeros: 16 name characters and 4 extension characters of two 0xA1
    // bytes each, both ended by a zero byte, with a page count of 0.
    void expect_blank(uint32_t entry) {
        std::vector<uint8_t> blank_name(32, 0xA1);
        blank_name.push_back(0);
        std::vector<uint8_t> blank_extension(8, 0xA1);
        blank_extension.push_back(0);
        EXPECT_EQ(bytes_at(name(entry), 33), blank_name) << entry;
        EXPECT_EQ(bytes_at(extension(entry), 9), blank_extension) << entry;
        EXPECT_EQ(mem.u8(directory + pd::file_pages + entry), 0) << entry;
    }
};

TEST_F(PakDirectoryTest, WhenTheProbeFailsEveryEntryIsBlankAndTheStatusIsTheProbes) {
    // Fills the directory with changing bytes, so an entry or field the routine fails to write
    // can't pass as blank.
    for (uint32_t i = 0; i < pd::size; ++i) mem.write_u8(directory + i, static_cast<uint8_t>(0x30 + i));
    const std::vector<uint8_t> states_before = bytes_at(directory, 0x200);
    init_pak.script_returns({1});
    testbench::MemorySnapshot before(rdram());
    // The reader's result is checked in the directory's own status byte, not in a return value.
    call(s6::pak_read_directory_address, {0u, directory});
    for (uint32_t entry = 0; entry < 16; ++entry) expect_blank(entry);
    EXPECT_EQ(mem.u8(directory + pd::status), 1);
    EXPECT_EQ(mem.u8(directory + pd::free_pages), 0);
    // The blanking covers only the displayed text and page counts, so the first 0x200 bytes must
    // keep the fill pattern.
    EXPECT_EQ(bytes_at(directory, 0x200), states_before);
    EXPECT_EQ(library_calls_besides_init(), 0u);
    EXPECT_EQ(before.describe_unexpected({{directory + 0x200, pd::size - 0x200}}, initial_sp), "");
}

TEST_F(PakDirectoryTest, ReadsEachEntrysStateAndShowsItsNameAndSize) {
    // Entries 0 and 5 hold files; the others answer an error and are blank.
    file_state.on_call([&](uint8_t*, zephr_context* c) {
        const uint32_t entry = static_cast<uint32_t>(c->r5);
        const uint32_t out = static_cast<uint32_t>(c->r6);
        if (entry != 0 && entry != 5) {
            // Sets v0 from the callback, since the answer depends on which entry is asked for.
            c->r2 = 5;
            return;
        }
        // The page count is the size divided by 256 with the remainder dropped: 0x1234 gives 0x12
        // and 0x0100 gives 1.
        mem.write_u32(out + ps::file_size, entry == 0 ? 0x1234 : 0x0100);
        // Entry 0 gets codes 0 to 15 and entry 5 gets codes 80 to 95, so a name taken from the
        // wrong entry shows.
        for (uint32_t k = 0; k < 16; ++k) mem.write_u8(out + ps::game_name + k, static_cast<uint8_t>(entry * 16 + k));
        for (uint32_t k = 0; k < 4; ++k) mem.write_u8(out + ps::extension + k, static_cast<uint8_t>(0x90 + k));
        if (entry == 5) mem.write_u8(out + ps::game_name + 15, 200);  // past the table
    });
    free_blocks.on_call([&](uint8_t*, zephr_context* c) { mem.write_u32(static_cast<uint32_t>(c->r5), 0x6B00); });
    mark_callee_saved();
    call(s6::pak_read_directory_address, {1u, directory});
    expect_callee_saved_kept();

    // An error on one entry must not end the loop. The library writes each state straight into the
    // directory, so entry 5 goes to state(5).
    ASSERT_EQ(file_state.calls().size(), 16u);
    for (uint32_t entry = 0; entry < 16; ++entry) {
        EXPECT_EQ(file_state.calls()[entry].a0, vk::pfs_record(1));
        EXPECT_EQ(file_state.calls()[entry].a2, state(entry));
    }
    for (uint32_t entry : {0u, 5u}) {
        std::vector<uint8_t> expected_name;
        for (uint32_t k = 0; k < 16; ++k) {
            const uint8_t code = static_cast<uint8_t>(entry * 16 + k);
            expected_name.push_back(code);
            expected_name.push_back(static_cast<uint8_t>(code ^ 0xFF));
        }
        // Code 200 lies past the table, so the sixteenth character, text bytes 30 and 31, becomes
        // the blank pair and the rest of the name is kept.
        if (entry == 5) expected_name[30] = expected_name[31] = 0xA1;
        expected_name.push_back(0);
        EXPECT_EQ(bytes_at(name(entry), 33), expected_name) << entry;
        EXPECT_EQ(bytes_at(extension(entry), 9),
                  (std::vector<uint8_t>{0x90, 0x6F, 0x91, 0x6E, 0x92, 0x6D, 0x93, 0x6C, 0}))
            << entry;
    }
    EXPECT_EQ(mem.u8(directory + pd::file_pages + 0), 0x12);
    EXPECT_EQ(mem.u8(directory + pd::file_pages + 5), 0x01);
    for (uint32_t entry = 0; entry < 16; ++entry)
        if (entry != 0 && entry != 5) expect_blank(entry);
    // The errors from the fourteen empty entries must not become the directory's status.
    EXPECT_EQ(mem.u8(directory + pd::status), 0);
    EXPECT_EQ(mem.u8(directory + pd::free_pages), 107);
    EXPECT_EQ(init_pak.calls().size(), 2u);  // its own probe and the free-pages probe
}

TEST_F(PakDirectoryTest, ConvertingTheLastEntryWritesOnlyItsOwnText) {
    const uint32_t entry = 15;
    // The codes run from 159 down to 144, so the first character uses the last valid entry of the
    // table.
    for (uint32_t k = 0; k < 16; ++k) mem.write_u8(state(entry) + ps::game_name + k, static_cast<uint8_t>(159 - k));
    for (uint32_t k = 0; k < 4; ++k) mem.write_u8(state(entry) + ps::extension + k, static_cast<uint8_t>(k));
    // 0xFFFF00 / 256 is 0xFFFF, too large for the one-byte page count, which keeps the low byte
    // 0xFF.
    mem.write_u32(state(entry) + ps::file_size, 0xFFFF00);
    testbench::MemorySnapshot before(rdram());
    mark_callee_saved();
    call(s6::pak_convert_entry_name_address, {entry, directory});
    expect_callee_saved_kept();
    EXPECT_EQ(mem.u8(name(entry) + 0), 159);
    EXPECT_EQ(mem.u8(name(entry) + 1), 159 ^ 0xFF);
    // Text byte 30 belongs to the sixteenth character, code 159 - 15 = 144.
    EXPECT_EQ(mem.u8(name(entry) + 30), 144);
    EXPECT_EQ(mem.u8(name(entry) + 32), 0);
    EXPECT_EQ(bytes_at(extension(entry), 9), (std::vector<uint8_t>{0, 0xFF, 1, 0xFE, 2, 0xFD, 3, 0xFC, 0}));
    EXPECT_EQ(mem.u8(directory + pd::file_pages + entry), 0xFF);
    // Entry 15 is the last, so text written too far would leave its arrays. Only 33 name bytes, 9
    // extension bytes and one page count may change.
    EXPECT_EQ(before.describe_unexpected({{name(entry), 33}, {extension(entry), 9}, {directory + pd::file_pages + entry, 1}},
                                         initial_sp),
              "");
}

// The entry's state is not among the allowed ranges, so a change to it would be reported.
TEST_F(PakDirectoryTest, BlankingAnEntryLeavesItsState) {
    testbench::MemorySnapshot before(rdram());
    call(s6::pak_blank_entry_address, {3u, directory});
    expect_blank(3);
    EXPECT_EQ(before.describe_unexpected({{name(3), 33}, {extension(3), 9}, {directory + pd::file_pages + 3, 1}}),
              "");
}

}  // namespace
}  // namespace kernel_input_test

// The command loop, microcode selection and raw RDP buffers on guest memory.
#include <xxhash.h>

#include <cstring>
#include <memory>

#include <gtest/gtest.h>

#include "lumbrix/display_list_interpreter.h"
#include "lumbrix/rdp.h"
#include "lumbrix/rsp.h"
#include "lumbrix/state.h"
#include "testbench/display_list_builder.h"
#include "testbench/guest_memory.h"

namespace {

using namespace Lumbrix;

// Runs display lists and raw RDP buffers through the interpreter with counting handlers in place
// of real ones, then compares the counts and the text on standard error. The base fixture installs
// a table with two known opcodes; one derived fixture goes through microcode detection and
// replaces the hooks of the detected family, and another feeds raw commands in pieces. The
// handlers report through one global record, which each set-up clears, so its counts add up over
// all runs within a test.
constexpr std::uint32_t listAddress = 0x00100000;
// The tests bind this opcode to the handler that ends a list.
constexpr std::uint8_t endOpcode = 0xDF;

// What the decoders saw.
struct Seen {
    // The handlers are plain functions that receive only the state and a cursor, so they cannot
    // reach the fixture. That is why this record is global.
    std::uint64_t table = 0;
    std::uint64_t extended = 0;
    std::uint64_t frameStarts = 0;
    std::uint64_t loads = 0;
    // The draw call counter as it stood when the load hook ran, which lets a test tell whether the
    // flush came before the hook.
    std::uint32_t drawCallsAtLoad = 0;
    std::vector<std::vector<std::uint32_t>> rdpCommands;
};
Seen seen;

void countCommand(State&, DisplayListCommand&) { seen.table++; }
// Setting the cursor to null is how a handler ends the list. The ending command counts itself, so
// a list of n commands gives n in the table count.
void endList(State&, DisplayListCommand& cursor) {
    seen.table++;
    cursor = nullptr;
}
void countExtended(State&, DisplayListCommand&) { seen.extended++; }
void countFrameStart(State&) { seen.frameStarts++; }
void countLoad(State& state) {
    seen.loads++;
    seen.drawCallsAtLoad = state.currentWorkload().drawCallCounter;
}
// Records the words of a raw RDP command of its id's length.
void recordRDP(State& state, DisplayListCommand& cursor) {
    // The id is the low six bits of the top byte, and the lengths are in 64-bit words, hence the
    // factor 2: id 0x0F has 22, so 44 values are read. They are copied out so that a test can
    // compare them after the cursor's memory has moved on.
    const std::uint32_t words = state.rdp->commandWordCount[(cursor[0] >> 24) & 0x3F];
    seen.rdpCommands.emplace_back(cursor, cursor + 2 * words);
}

class Interpreter : public testing::Test {
protected:
    // Only opcodes 0x00 and 0xDF are bound here; a test that uses another one adds its handler
    // before it runs the list.
    void SetUp() override {
        seen = Seen();
        state = std::make_unique<State>(mem.rdram(), &miInterrupt, nullptr);
        interpreter.setState(state.get());
        table.handlers[0x00] = countCommand;
        table.handlers[endOpcode] = endList;
        interpreter.currentGBI = &table;
        interpreter.extendedHandler = countExtended;
    }

    // Returns what the run wrote to standard error, empty when it was silent. The framework allows
    // one capture at a time, so this must not be called while a test holds a capture of its own.
    std::string run(const testbench::DisplayListBuilder& list) {
        testing::internal::CaptureStderr();
        interpreter.processDisplayList(list.start(), list.first());
        return testing::internal::GetCapturedStderr();
    }

    // The order matters: members are destroyed from the last to the first, and the state holds
    // pointers to the guest memory and the interrupt word, so both must outlive it.
    testbench::GuestMemory mem;
    std::uint32_t miInterrupt = 0;
    std::unique_ptr<State> state;
    DisplayListInterpreter interpreter;
    GBI table;
};

// The four commands after the end are bound to the counting handler, so reading even one command
// too far would raise the count above 1.
TEST_F(Interpreter, AListWhoseFirstCommandEndsItMakesOneDispatch) {
    testbench::DisplayListBuilder list(mem, listAddress);
    list.command(std::uint32_t{endOpcode} << 24).repeat(0x00, 4);
    const std::uint64_t counter = state->displayListCounter;
    EXPECT_EQ(run(list), "");
    EXPECT_EQ(seen.table, 1u);
    EXPECT_EQ(state->displayListAddress, listAddress);
    EXPECT_EQ(state->displayListCounter, counter + 1);
}

// The list is ten commands longer than the limit of 0x100000, which is 1048576. The count must be
// exactly the limit, so the command after it is not dispatched.
TEST_F(Interpreter, ARunawayListIsAbandonedWithOneMessage) {
    testbench::DisplayListBuilder list(mem, listAddress);
    list.repeat(0x00, 0x100000 + 10);
    EXPECT_EQ(run(list),
              "[lumbrix] display list at 0x00100000 exceeded 1048576 commands without ending -- abandoning the frame "
              "(runaway display list)\n");
    EXPECT_EQ(seen.table, 1048576u);
}

// 0x100000 - 1 plain commands and the ending one make exactly 1048576. Together with the runaway
// test this pins the limit from both sides.
TEST_F(Interpreter, AListEndingAtItsLastAllowedCommandPrintsNothing) {
    testbench::DisplayListBuilder list(mem, listAddress);
    list.repeat(0x00, 0x100000 - 1).command(std::uint32_t{endOpcode} << 24);
    EXPECT_EQ(run(list), "");
    EXPECT_EQ(seen.table, 1048576u);
}

// Two commands of 8 bytes from 0x1FFFFFF0 reach 0x20000000, where the usable part ends. Running
// out of memory stops the loop silently, unlike the runaway case.
TEST_F(Interpreter, TheLoopStopsAtTheEndOfGuestMemory) {
    // Two commands before the end of the usable part, neither ends the list.
    testbench::DisplayListBuilder list(mem, 0x1FFFFFF0);
    list.repeat(0x00, 2);
    EXPECT_EQ(run(list), "");
    EXPECT_EQ(seen.table, 2u);
}

// The offset is in 32-bit words and assumes that the cursor stands on the first command at the
// list address. One subtraction of 2 picks the command before the last; the other makes up for the
// loop stepping on after the handler returns. The cursor is left at 0x1FFFFFE8 and the next
// command read is at 0x1FFFFFF0.
void branchToEnd(State&, DisplayListCommand& cursor) {
    seen.table++;
    // To the command before the last one of usable memory.
    cursor = cursor + (0x1FFFFFF8 - listAddress) / 4 - 2 - 2;
}

// Room measured once at the start of the list would still allow millions of commands after the
// branch and carry the loop past the end of memory.
TEST_F(Interpreter, ABranchMeasuresTheRoomAgain) {
    table.handlers[0x06] = branchToEnd;
    testbench::DisplayListBuilder list(mem, listAddress);
    list.command(0x06000000);
    mem.write_u32(0x80000000u + 0x1FFFFFF0, 0);
    mem.write_u32(0x80000000u + 0x1FFFFFF8, 0);
    EXPECT_EQ(run(list), "");
    EXPECT_EQ(seen.table, 3u);  // the branch, then the last two commands
}

// The opcode has a table handler as well, so the two counters show which path was taken. The
// second run adds three to the table count, 2 + 3 = 5, because the opcode now goes there too.
TEST_F(Interpreter, TheExtendedOpcodeComesBeforeTheTable) {
    table.handlers[0xDE] = countCommand;
    testbench::DisplayListBuilder list(mem, listAddress);
    list.command(0xDE000000).command(0x00000000).command(std::uint32_t{endOpcode} << 24);
    state->setExtendedOpcode(0xDE);
    run(list);
    EXPECT_EQ(seen.extended, 1u);
    EXPECT_EQ(seen.table, 2u);  // opcode 0 and the end
    state->clearExtendedOpcode();
    run(list);
    EXPECT_EQ(seen.extended, 1u);  // with extended commands off, 0xDE is a table lookup
    EXPECT_EQ(seen.table, 5u);
}

// The second run of the same list is skipped just the same, only without the message.
TEST_F(Interpreter, WithoutAMicrocodeNothingRunsAndItIsSaidOnce) {
    interpreter.currentGBI = nullptr;
    testbench::DisplayListBuilder list(mem, listAddress);
    list.command(std::uint32_t{endOpcode} << 24);
    EXPECT_EQ(run(list), "[lumbrix] no microcode recognised -- display list at 0x00100000 skipped\n");
    EXPECT_EQ(run(list), "");
    EXPECT_EQ(seen.table, 0u);
}

// Microcode selection over the shipped tables with two synthetic rows that
// name "F3DEX2.fifo 2.04H" by the planted segments.
class Selection : public Interpreter {
protected:
    static constexpr std::uint32_t text = 0x00400000;
    static constexpr std::uint32_t data = 0x00410000;

    // The segments are written before they are hashed, and the shipped tables are saved before the
    // rows are added. Sorting again is needed because the new rows were appended without regard to
    // size.
    void SetUp() override {
        Interpreter::SetUp();
        interpreter.currentGBI = nullptr;
        for (std::uint32_t i = 0; i < 0x800; i += 4) {
            mem.write_u32(0x80000000u + text + i, 0x01234567u * (i + 1));
            mem.write_u32(0x80000000u + data + i, 0x89ABCDEFu * (i + 5));
        }
        savedText = gbiTextDatabase;
        savedData = gbiDataDatabase;
        const GBIDescription* h = findGBIDescription("F3DEX2.fifo 2.04H");
        gbiTextDatabase.push_back({0x800, XXH3_64bits(mem.rdram() + text, 0x800), {h}});
        gbiDataDatabase.push_back({0x800, XXH3_64bits(mem.rdram() + data, 0x800), {h}});
        sortGBITable(gbiTextDatabase);
        sortGBITable(gbiDataDatabase);
        // A first detection sets the family up, so that its hooks can then
        // be replaced by counting ones.
        ASSERT_NE(interpreter.gbiManager.detect(mem.rdram(), text, data), nullptr);
        // The replacement hooks survive the later selections because a family is set up only on
        // its first detection. Set before that, they would be overwritten.
        GBI& family = interpreter.gbiManager.gbis[FamilyF3DEX2];
        family.frameStartHook = countFrameStart;
        family.loadUcodeHook = countLoad;
    }
    // The tables are shared by the whole test program, so the synthetic rows must not stay behind.
    // The framework runs this even when an assertion in the set-up failed.
    void TearDown() override {
        gbiTextDatabase = savedText;
        gbiDataDatabase = savedData;
    }

    std::vector<GBISegment> savedText;
    std::vector<GBISegment> savedData;
};

// The last argument picks the hook: true runs the frame start one, false the microcode load one.
// Adding 8 changes bit 3, the lowest bit that counts, so a new detection runs; it fails, and no
// hook is run without a microcode.
TEST_F(Selection, DetectsOnAChangeOnlyAndRunsTheHookEveryTime) {
    interpreter.selectMicrocode(text, data, true);
    ASSERT_EQ(interpreter.currentGBI, &interpreter.gbiManager.gbis[FamilyF3DEX2]);
    EXPECT_EQ(state->rsp->gbi, interpreter.currentGBI);
    EXPECT_EQ(state->rsp->cullBothMask, 0x600u);
    EXPECT_EQ(interpreter.ucodeTextAddress, text);
    EXPECT_EQ(seen.frameStarts, 1u);
    // A detection now would fail; addresses that differ only in their low
    // three bits or above bit 23 do not detect again.
    mem.write_u32(0x80000000u + text, 0);
    testing::internal::CaptureStderr();
    interpreter.selectMicrocode(text | 5, data | 0x03000000, true);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
    EXPECT_EQ(interpreter.currentGBI, &interpreter.gbiManager.gbis[FamilyF3DEX2]);
    EXPECT_EQ(seen.frameStarts, 2u);
    // A changed address detects, fails, and keeps the new addresses.
    testing::internal::CaptureStderr();
    interpreter.selectMicrocode(text + 8, data, true);
    EXPECT_NE(testing::internal::GetCapturedStderr(), "");
    EXPECT_EQ(interpreter.currentGBI, nullptr);
    EXPECT_EQ(interpreter.ucodeTextAddress, text + 8);
    EXPECT_EQ(seen.frameStarts, 2u);
}

// A framebuffer pair and a projection are opened first so that the pending triangles have a place
// to go when they are flushed. The addresses are unchanged, so the flush and the hook do not
// depend on a new detection.
TEST_F(Selection, AMicrocodeLoadInsideAListFlushesFirst) {
    interpreter.selectMicrocode(text, data, true);
    state->currentWorkload().addFramebufferPair(0x00100000, 0, 2, 320, 0x00200000);
    state->currentWorkload().currentFramebufferPair().addProjection(0, Projection::Perspective);
    state->drawCall.triangleCount = 2;
    interpreter.selectMicrocode(text, data, false);
    EXPECT_EQ(seen.loads, 1u);
    EXPECT_EQ(seen.drawCallsAtLoad, 1u);  // the pending triangles closed their call before the hook
    EXPECT_EQ(seen.frameStarts, 1u);
}

// Raw RDP buffers: a 22-word triangle (id 0x0F) cut across three buffers.
class RawRDP : public Interpreter {
protected:
    // The buffer holds 44 + 2 words, 184 bytes, of which the triangle takes 22 * 8 = 176. The
    // filler words are all different, so a piece joined at the wrong place shows in the
    // comparison. Copying the words whole keeps them in host order, as the handlers read them.
    void SetUp() override {
        Interpreter::SetUp();
        rdpTable.handlers[0x0F] = recordRDP;
        rdpTable.handlers[0x29] = recordRDP;
        state->rdp->setGBI(&rdpTable);
        words.push_back(0x0F000000);
        for (std::uint32_t i = 1; i < 44; ++i) words.push_back(0xA0000000u + i);
        words.push_back(0x29000000);  // a full sync after it
        words.push_back(0);
        bytes.resize(words.size() * 4);
        std::memcpy(bytes.data(), words.data(), bytes.size());
    }
    // Both ends are byte offsets into the buffer, the second one exclusive.
    void feed(std::size_t from, std::size_t to) {
        interpreter.processRDPLists(0, bytes.data() + from, bytes.data() + to);
    }

    GBI rdpTable;
    std::vector<std::uint32_t> words;
    std::vector<std::uint8_t> bytes;
};

// The first piece leaves 176 - 96 = 80 bytes missing, the second brings 40 of them. The last piece
// has 48 bytes: 40 complete the triangle and the other 8 are the full sync, which must run from
// the same call.
TEST_F(RawRDP, ACutTriangleIsCarriedAndDispatchedOnce) {
    EXPECT_EQ(state->rdp->commandWordCount[0x0F], 22);
    feed(0, 96);
    EXPECT_TRUE(seen.rdpCommands.empty());
    EXPECT_EQ(state->rdp->carryHeld, 96);
    EXPECT_EQ(state->rdp->carryMissing, 176 - 96);
    feed(96, 136);  // still short: only adds to the carried bytes
    EXPECT_TRUE(seen.rdpCommands.empty());
    EXPECT_EQ(state->rdp->carryHeld, 136);
    EXPECT_EQ(state->rdp->carryMissing, 40);
    feed(136, bytes.size());
    ASSERT_EQ(seen.rdpCommands.size(), 2u);
    EXPECT_EQ(seen.rdpCommands[0], std::vector<std::uint32_t>(words.begin(), words.begin() + 44));
    EXPECT_EQ(seen.rdpCommands[1], (std::vector<std::uint32_t>{0x29000000, 0}));
    EXPECT_EQ(state->rdp->carryHeld, 0);
    EXPECT_EQ(state->rdp->carryMissing, 0);
}

TEST_F(RawRDP, NoEndRunsNothing) {
    interpreter.processRDPLists(0, bytes.data(), nullptr);
    EXPECT_TRUE(seen.rdpCommands.empty());
}

// Lengths are in 64-bit words.
struct WordCountCase {
    std::uint8_t id;
    std::uint8_t words;
};
class CommandWords : public testing::TestWithParam<WordCountCase> {};
TEST_P(CommandWords, FollowTheCommand) {
    // The lengths are in place after construction, with neither a state nor a microcode set.
    RDP rdp(nullptr);
    EXPECT_EQ(rdp.commandWordCount[GetParam().id], GetParam().words);
}
// A plain triangle takes 4 words; shading adds 8, texture 8 and depth 2, so id 0x0F with all three
// has 4 + 8 + 8 + 2 = 22. An entry exists for ids beyond six bits too, as 0xFF shows.
INSTANTIATE_TEST_SUITE_P(Ids, CommandWords,
                         testing::Values(WordCountCase{0x08, 4}, WordCountCase{0x09, 6}, WordCountCase{0x0A, 12},
                                         WordCountCase{0x0C, 12}, WordCountCase{0x0E, 20}, WordCountCase{0x0F, 22},
                                         WordCountCase{0x24, 2}, WordCountCase{0x25, 2}, WordCountCase{0x27, 1},
                                         WordCountCase{0x3F, 1}, WordCountCase{0xFF, 1}));

}  // namespace

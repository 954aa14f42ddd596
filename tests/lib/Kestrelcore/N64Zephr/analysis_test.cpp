// Function analysis over code sequences made with the test encoder: which
// jump tables it finds, how it sizes them, and the stack-offset failures.
#include <cstdint>
#include <cstdio>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "n64zephr/analysis.h"
#include "n64zephr/decoder.h"
#include "testbench/mips_encoder.h"

namespace {

namespace m = testbench::mips;
using N64Zephr::JumpTable;

constexpr uint32_t function_vram = 0x80107FC0;
constexpr uint32_t function_rom = 0x100;       // image offset of the function
constexpr uint32_t section_vram = 0x80107EC0;  // the section starts 0x100 bytes before the function
constexpr uint32_t section_rom = 0x0;

// A context of one section holding one function of `code` (padded with nops
// to `function_words`), followed in the image by `data` (big-endian words).
struct Fixture {
    N64Zephr::TranslationContext ctx;
    std::vector<N64Zephr::Instruction> instructions;

    Fixture(std::vector<uint32_t> code, std::vector<uint32_t> data, size_t function_words = 16,
            std::optional<uint32_t> got_address = std::nullopt) {
        code.resize(function_words, m::nop());
        N64Zephr::Section section;
        section.rom_offset = section_rom;
        section.vram = section_vram;
        section.size = static_cast<uint32_t>(function_rom + 4 * (code.size() + data.size()));
        section.got_address = got_address;
        ctx.sections.push_back(section);
        N64Zephr::Function f;
        f.vram = function_vram;
        f.rom_offset = function_rom;
        f.words = code;  // only their count matters to the analysis
        ctx.functions.push_back(f);
        ctx.rom.assign(function_rom, 0);
        for (const auto& list : {code, data})
            for (uint32_t w : list)
                for (int shift = 24; shift >= 0; shift -= 8) ctx.rom.push_back(static_cast<uint8_t>(w >> shift));
        for (size_t k = 0; k < code.size(); ++k)
            instructions.push_back(N64Zephr::decode(code[k], function_vram + static_cast<uint32_t>(4 * k)));
    }

    struct Run {
        bool ok;
        std::vector<JumpTable> tables;
        std::string out;
        std::string err;
    };
    Run analyze() const {
        Run run;
        testing::internal::CaptureStdout();
        testing::internal::CaptureStderr();
        run.ok = N64Zephr::analyze_function(ctx, ctx.functions[0], instructions, run.tables);
        std::fflush(stdout);
        std::fflush(stderr);
        run.err = testing::internal::GetCapturedStderr();
        run.out = testing::internal::GetCapturedStdout();
        return run;
    }
};

constexpr uint32_t at(int index) { return function_vram + 4 * static_cast<uint32_t>(index); }
// The table sits right after a 16-word function: 0x80108000, image offset
// 0x140. Its low half is negative, so %hi is one more than its upper half.
constexpr uint32_t table_vram = 0x80108000;
constexpr uint32_t hi(uint32_t address) { return (address + 0x8000) >> 16; }
constexpr int32_t lo(uint32_t address) { return static_cast<int16_t>(address & 0xFFFF); }
const std::vector<uint32_t> three_cases = {at(8), at(10), at(12), 0x80200000};

TEST(Analysis, LuiAddiuAdduLwJrIsOneTableAtUpperPlusLow) {
    // 0x80108000 = (0x8011 << 16) - 0x8000
    const Fixture f({m::lui(m::t0, hi(table_vram)), m::addiu(m::t0, m::t0, lo(table_vram)),
                     m::addu(m::t0, m::t0, m::t1), m::lw(m::t0, 0, m::t0), m::jr(m::t0)},
                    three_cases);
    const auto run = f.analyze();
    ASSERT_TRUE(run.ok) << run.out << run.err;
    ASSERT_EQ(run.tables.size(), 1u);
    const JumpTable& t = run.tables[0];
    EXPECT_EQ(t.vram, 0x80108000u);
    EXPECT_EQ(t.addend_reg, 9u);  // t1
    EXPECT_EQ(t.lw_vram, at(3));
    EXPECT_EQ(t.addu_vram, at(2));
    EXPECT_EQ(t.jr_vram, at(4));
    EXPECT_EQ(t.rom_offset, 0x140u);
    EXPECT_EQ(t.section_index, 0);
    EXPECT_FALSE(t.got_offset.has_value());
    // Three cases, then a word outside the function ends the table.
    EXPECT_EQ(t.entries, (std::vector<uint32_t>{at(8), at(10), at(12)}));
    EXPECT_EQ(run.out + run.err, "");
}

TEST(Analysis, TheIndexMayStandFirstInTheAddu) {
    const Fixture f({m::lui(m::t0, hi(table_vram)), m::addiu(m::t0, m::t0, lo(table_vram)),
                     m::addu(m::t0, m::t1, m::t0), m::lw(m::t0, 0, m::t0), m::jr(m::t0)},
                    three_cases);
    const auto run = f.analyze();
    ASSERT_TRUE(run.ok);
    ASSERT_EQ(run.tables.size(), 1u);
    EXPECT_EQ(run.tables[0].vram, 0x80108000u);
    EXPECT_EQ(run.tables[0].addend_reg, 9u);
}

TEST(Analysis, TheLowHalfMayBeTheOffsetOfTheLoad) {
    const Fixture f({m::lui(m::t0, hi(table_vram)), m::addu(m::t0, m::t0, m::t2), m::lw(m::t3, lo(table_vram), m::t0),
                     m::jr(m::t3)},
                    three_cases);
    const auto run = f.analyze();
    ASSERT_TRUE(run.ok);
    ASSERT_EQ(run.tables.size(), 1u);
    EXPECT_EQ(run.tables[0].vram, 0x80108000u);
    EXPECT_EQ(run.tables[0].addend_reg, 10u);
    EXPECT_EQ(run.tables[0].lw_vram, at(2));
    EXPECT_EQ(run.tables[0].jr_vram, at(3));
}

TEST(Analysis, AnAddiuAndALoadOffsetTogetherAreNoTable) {
    const Fixture f({m::lui(m::t0, hi(table_vram)), m::addiu(m::t0, m::t0, lo(table_vram) - 4),
                     m::addu(m::t0, m::t0, m::t1), m::lw(m::t0, 4, m::t0), m::jr(m::t0)},
                    three_cases);
    const auto run = f.analyze();
    EXPECT_TRUE(run.ok);
    EXPECT_TRUE(run.tables.empty());
}

TEST(Analysis, TwoJumpsThroughOneTableFail) {
    const Fixture f(
        {m::lui(m::t0, hi(table_vram)), m::addiu(m::t0, m::t0, lo(table_vram)), m::addu(m::t0, m::t0, m::t1),
         m::lw(m::t2, 0, m::t0), m::jr(m::t2), m::lw(m::t3, 0, m::t0), m::jr(m::t3)},
        three_cases);
    const auto run = f.analyze();
    EXPECT_FALSE(run.ok);
    EXPECT_EQ(run.out, "Failed to determine size of jump table at 0x80108000 for instruction at 0x80107FD0\n");
}

TEST(Analysis, TheLastTableStopsAtTheEndOfTheImage) {
    const Fixture f({m::lui(m::t0, hi(table_vram)), m::addiu(m::t0, m::t0, lo(table_vram)),
                     m::addu(m::t0, m::t0, m::t1), m::lw(m::t0, 0, m::t0), m::jr(m::t0)},
                    {at(1), at(15)});
    const auto run = f.analyze();
    ASSERT_TRUE(run.ok);
    ASSERT_EQ(run.tables.size(), 1u);
    EXPECT_EQ(run.tables[0].entries, (std::vector<uint32_t>{at(1), at(15)}));
}

TEST(Analysis, ATableWhoseFirstWordIsOutsideTheFunctionFails) {
    const Fixture f({m::lui(m::t0, hi(table_vram)), m::addiu(m::t0, m::t0, lo(table_vram)),
                     m::addu(m::t0, m::t0, m::t1), m::lw(m::t0, 0, m::t0), m::jr(m::t0)},
                    {at(16)});  // the function's end address itself
    const auto run = f.analyze();
    EXPECT_FALSE(run.ok);
    EXPECT_EQ(run.out, "Failed to determine size of jump table at 0x80108000 for instruction at 0x80107FD0\n");
}

TEST(Analysis, TwoTablesEndWhereTheNextBegins) {
    // Table B at 0x80108008 is found first; table A at 0x80108000 ends where B begins.
    const uint32_t b_vram = table_vram + 8;
    const Fixture f({m::lui(m::t0, hi(b_vram)), m::addiu(m::t0, m::t0, lo(b_vram)), m::addu(m::t0, m::t0, m::t1),
                     m::lw(m::t0, 0, m::t0), m::jr(m::t0), m::lui(m::t4, hi(table_vram)), m::addu(m::t4, m::t4, m::t5),
                     m::lw(m::t4, lo(table_vram), m::t4), m::jr(m::t4)},
                    {at(9), at(10), at(11), at(12), at(13), 0});
    const auto run = f.analyze();
    ASSERT_TRUE(run.ok) << run.out;
    ASSERT_EQ(run.tables.size(), 2u);
    EXPECT_EQ(run.tables[0].vram, 0x80108000u);  // sorted by address
    EXPECT_EQ(run.tables[0].jr_vram, at(8));
    EXPECT_EQ(run.tables[0].addend_reg, 13u);  // t5
    EXPECT_EQ(run.tables[0].entries, (std::vector<uint32_t>{at(9), at(10)}));
    EXPECT_EQ(run.tables[1].vram, 0x80108008u);
    EXPECT_EQ(run.tables[1].rom_offset, 0x148u);
    EXPECT_EQ(run.tables[1].entries, (std::vector<uint32_t>{at(11), at(12), at(13)}));
}

TEST(Analysis, ATableAddressSurvivesTheStack) {
    const Fixture f(
        {m::lui(m::t0, hi(table_vram)), m::addiu(m::t0, m::t0, lo(table_vram)), m::addu(m::t0, m::t0, m::t1),
         m::lw(m::t0, 0, m::t0), m::sw(m::t0, 0x14, m::sp), m::lui(m::t0, 0), m::lw(m::t6, 0x14, m::sp), m::jr(m::t6)},
        three_cases);
    const auto run = f.analyze();
    ASSERT_TRUE(run.ok);
    ASSERT_EQ(run.tables.size(), 1u);
    EXPECT_EQ(run.tables[0].jr_vram, at(7));
}

TEST(Analysis, NoTableFromAStackWordNothingWrote) {
    const Fixture f({m::lw(m::t6, 0x18, m::sp), m::jr(m::t6)}, three_cases);
    const auto run = f.analyze();
    EXPECT_TRUE(run.ok);
    EXPECT_TRUE(run.tables.empty());
}

TEST(Analysis, AnInstructionThatWritesTheRegisterForgetsTheTable) {
    const Fixture f({m::lui(m::t0, hi(table_vram)), m::addiu(m::t0, m::t0, lo(table_vram)),
                     m::addu(m::t0, m::t0, m::t1), m::lw(m::t0, 0, m::t0), m::sll(m::t0, m::t0, 2), m::jr(m::t0)},
                    three_cases);
    const auto run = f.analyze();
    EXPECT_TRUE(run.ok);
    EXPECT_TRUE(run.tables.empty());
}

TEST(Analysis, JrRaAndPlainRegisterJumpsRecordNothing) {
    const Fixture f({m::lui(m::ra, hi(table_vram)), m::addiu(m::ra, m::ra, lo(table_vram)),
                     m::addu(m::ra, m::ra, m::t1), m::lw(m::ra, 0, m::ra), m::jr(m::ra), m::jr(m::t9)},
                    three_cases);
    const auto run = f.analyze();
    EXPECT_TRUE(run.ok);
    EXPECT_TRUE(run.tables.empty());
}

TEST(Analysis, AnEmptyFunctionHasNoTables) {
    Fixture f({}, {}, 0);
    const auto run = f.analyze();
    EXPECT_TRUE(run.ok);
    EXPECT_TRUE(run.tables.empty());
}

TEST(Analysis, ATableReachedThroughTheGlobalOffsetTable) {
    // The GOT is at 0x80108010 (image 0x150); its slot 8 (image 0x158) holds
    // the table's place less the lw offset 4, from the section start; the
    // entries hold case addresses less the GOT address.
    const uint32_t got = 0x80108010;
    const std::vector<uint32_t> data = {at(3) - got, at(4) - got, 0xFFFFFFF0, 0, 0, 0, 0x13C};
    const Fixture f({m::lw(m::t0, 8, m::gp), m::addu(m::t0, m::t0, m::t1), m::lw(m::t0, 4, m::t0),
                     m::addu(m::t0, m::t0, m::gp), m::jr(m::t0)},
                    data, 16, got);
    const auto run = f.analyze();
    ASSERT_TRUE(run.ok) << run.out;
    ASSERT_EQ(run.tables.size(), 1u);
    const JumpTable& t = run.tables[0];
    EXPECT_EQ(t.got_offset, 8u);
    // 4 + 0x13C + section vram 0x80107EC0
    EXPECT_EQ(t.vram, 0x80108000u);
    EXPECT_EQ(t.rom_offset, 0x140u);
    EXPECT_EQ(t.addend_reg, 9u);
    EXPECT_EQ(t.lw_vram, at(2));
    EXPECT_EQ(t.addu_vram, at(1));
    // The third word plus the GOT address is the function's end: the table stops.
    EXPECT_EQ(t.entries, (std::vector<uint32_t>{at(3), at(4)}));
}

struct StackCase {
    const char* name;
    uint32_t word;
    const char* message;
};

class StackOffsets : public ::testing::TestWithParam<StackCase> {};

TEST_P(StackOffsets, FailWithTheirLine) {
    const Fixture f({m::addiu(m::sp, m::sp, -0x20), GetParam().word, m::jr(m::ra)}, {});
    const auto run = f.analyze();
    EXPECT_FALSE(run.ok);
    EXPECT_EQ(run.err, GetParam().message);
    EXPECT_EQ(run.out, "");
}

INSTANTIATE_TEST_SUITE_P(
    Analysis, StackOffsets,
    ::testing::Values(
        // The alignment check comes first: 0xFFFE is both.
        StackCase{"sw_misaligned_and_negative", m::sw(m::ra, -2, m::sp),
                  "Invalid alignment on offset for sw to stack: -2\n"},
        StackCase{"sw_negative", m::sw(m::ra, -8, m::sp), "Negative offset for sw to stack: -8\n"},
        StackCase{"lw_misaligned", m::lw(m::ra, 0x12, m::sp), "Invalid alignment on offset for lw from stack: 18\n"},
        StackCase{"lw_negative", m::lw(m::ra, -4, m::sp), "Negative offset for lw from stack: -4\n"}),
    [](const auto& row) { return std::string(row.param.name); });

TEST(Analysis, StoresThroughOtherRegistersAreNotChecked) {
    const Fixture f({m::sw(m::ra, -2, m::a0), m::lw(m::v0, -3, m::a0), m::jr(m::ra)}, {});
    const auto run = f.analyze();
    EXPECT_TRUE(run.ok);
    EXPECT_EQ(run.err, "");
}

}  // namespace

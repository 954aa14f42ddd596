// The family cells that event overlay 108 added or widened, run by the family
// generator on a small tree of its own: the clock-timed effect-A spawn (timed
// or on every call, one or two effects, module floats), six counted banks of
// the bank and buffer loads, and the cells they refuse.
#include <string>

#include <gtest/gtest.h>

#include "testbench/event_family_generator.h"

namespace {

// Each test writes one family table as tab-separated text, runs the generator over the temporary
// tree and searches the produced header or the error text. SetUp lays down the section line and a
// single handler line, and generate swaps in the table under test and refreshes the results. Those
// results live in the fixture and belong to the latest run, so they must be examined before
// generate is called again.
class FamilyModules108 : public ::testing::Test {
protected:
    // The section line fixes the address range that cells are judged against: 0x801E1BE0 plus
    // 0x6D80 ends at 0x801E8960. The tables below use 0x801E3CE8 because it is the one handler
    // listed here.
    void SetUp() override {
        handlers = testbench::write_event_family_tree(folder.path(), "section_108",
                                                      "108\t0x782030\t0x801E1BE0\t0x6D80\tstated\n",
                                                      "0x801E3CE8\t-\tfunc_801E3CE8_784138\t\n");
    }
    int generate(const std::string& family, const std::string& table) {
        // Earlier tables are removed first, so a run sees only the family being tested and cannot
        // fail over a previous case's cells.
        for (const auto& entry : std::filesystem::directory_iterator(handlers)) std::filesystem::remove(entry.path());
        testbench::write_text_file(handlers / (family + ".tsv"), table);
        const int status = testbench::run_event_family_generator(VQ_PYTHON, VQ_FAMILY_GENERATOR, folder.path(),
                                                                 std::nullopt, errors);
        const auto header = folder.path() / "out" / "include" / "velquora" / "event_overlay" / "section_108_rows.h";
        // A missing header becomes an empty string, so a refused table still returns its status
        // and error text to the test.
        rows = std::filesystem::exists(header) ? testbench::read_text_file(header) : "";
        return status;
    }

    testbench::TempFolder folder;
    std::filesystem::path handlers;
    std::string errors, rows;
};

const char* const effect_header = "address\ttime_us\teffects\town\tnext\n";

TEST_F(FamilyModules108, EffectASpawnsReadTheirTimeEffectsAndStates) {
    // A plain number is emitted as an exact hexadecimal float with address 0, so -46.0 becomes
    // -0x1.7p+5 (1.4375 times 32). A bracketed address is emitted as 0.0f with that address beside
    // it. A dash for the time gives false and 0 microseconds, and a semicolon separates two
    // effects.
    const struct {
        std::string cells;
        const char* literal;
    } cases[] = {
        {"1000000\t-46.0 -23.0 35.0 338.0 122.0 22.0 3.0 3.0 20\t4\t5",
         "{0x801E3CE8u, 108, true, 1000000u, {{{{-0x1.7000000000000p+5f, 0u}"},
        {"-\t1 2 3 4 5 6 7 8 20\t8\t9", "{0x801E3CE8u, 108, false, 0u, {{{{0x1.0000000000000p+0f, 0u}"},
        {"21200000\t[0x801E8874] 2 3 4 5 6 7 8 20; [0x801E887C] 804.0 3 4 5 6 7 8 65535\t22\t23",
         "{0.0f, 0x801E887Cu}"},
    };
    for (const auto& c : cases) {
        ASSERT_EQ(generate("clock_effect_a", std::string(effect_header) + "0x801E3CE8\t" + c.cells + "\n"), 0)
            << c.cells << ": " << errors;
        EXPECT_NE(rows.find(c.literal), std::string::npos) << c.literal << "\n" << rows;
    }
    // This reads the header left by the last loop pass, so the two-effect case has to stay last.
    // It shows that count 65535 is accepted and that two effects and states 22 and 23 follow.
    EXPECT_NE(rows.find("65535u}}, 2u, 22, 23}"), std::string::npos) << rows;
}

TEST_F(FamilyModules108, EffectASpawnsRefuseCellsOutsideTheShape) {
    // In order: no count, one value too many, a count above 65535, three effects, and a float
    // address past the section's end at 0x801E8960.
    const struct {
        std::string effects;
        const char* message;
    } cases[] = {
        {"1 2 3 4 5 6 7 8", "eight floats and a count"},
        {"1 2 3 4 5 6 7 8 9 20", "eight floats and a count"},
        {"1 2 3 4 5 6 7 8 70000", "outside"},
        {"1 2 3 4 5 6 7 8 1; 1 2 3 4 5 6 7 8 1; 1 2 3 4 5 6 7 8 1", "one or two effects"},
        {"[0x801E8A00] 2 3 4 5 6 7 8 20", "lies outside section 108"},
    };
    for (const auto& c : cases) {
        EXPECT_NE(generate("clock_effect_a", std::string(effect_header) + "0x801E3CE8\t1000\t" + c.effects + "\t4\t5\n"), 0)
            << c.effects;
        // Matching the message ties the refusal to the intended cell; a nonzero status alone could
        // come from any failure.
        EXPECT_NE(errors.find(c.message), std::string::npos) << c.effects << ": " << errors;
    }
}

TEST_F(FamilyModules108, BankLoadsTakeSixBanksAndRefuseMoreThanEight) {
    const std::string header = "address\tbanks\tbuffers\tn\n0x801E3CE8\t";
    const std::string six = "611:0x8038DD90, 615:0x8038DDA8, 1094:0x8038DDC0, 1093:0x8038DDD8, 1095:0x8038DDF0, "
                            "167:0x8038DE08";
    ASSERT_EQ(generate("bank_buffer_loads", header + six + "\t733:0x8038DF70:0xE000, 1084:0x8038DF7C:0x3000\t1\n"), 0)
        << errors;
    // The expected text starts at the sixth bank, so it proves that the last one is kept as well
    // as both counts, 6 and 2.
    EXPECT_NE(rows.find("{167u, 0x8038DE08u, false}}, 6u, {{733u, 0x8038DF70u, 0xE000u, false}, {1084u, 0x8038DF7Cu, 0x3000u, false}}, "
                        "2u, 1}"),
              std::string::npos)
        << rows;
    // Three more banks make nine, one over the limit of eight.
    EXPECT_NE(generate("bank_buffer_loads", header + six + ", 1:0x8038DE20, 2:0x8038DE38, 3:0x8038DE50\t733:0x8038DF70:0xE000\t1\n"), 0);
    EXPECT_NE(errors.find("one to 8 of BANK:RECORD"), std::string::npos) << errors;
}

}  // namespace

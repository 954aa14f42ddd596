// The family cells that event overlay 102 added, run by the family generator
// on a small tree of its own: the motion sequence with exit states and the
// effect entry among the gated actions, the literals they build and the
// cells they refuse.
#include <string>

#include <gtest/gtest.h>

#include "testbench/event_family_generator.h"

namespace {

// Drives the row generator from outside: a test supplies one table as text, runs the generator on
// a temporary tree and searches the text that comes back. SetUp writes the tree and keeps its
// handlers folder; generate then puts the table there, returns the exit status and leaves the
// messages in errors and the generated header in rows. Both strings describe the latest run, so
// they have to be read before generate is called again.
class FamilyModules102 : public ::testing::Test {
protected:
    void SetUp() override {
        // The section line carries the same ROM address, RAM address and size as the layout test.
        // The single handler's name follows from them: 0x801E62A0 lies 0x46C0 past the start, and
        // 0x771B10 + 0x46C0 = 0x7761D0. The tables below use this address for their rows.
        handlers = testbench::write_event_family_tree(folder.path(), "section_102",
                                                      "102\t0x771B10\t0x801E1BE0\t0x97F0\tstated\n",
                                                      "0x801E62A0\t-\tfunc_801E62A0_7761D0\t\n");
    }
    int generate(const std::string& family, const std::string& table) {
        // Empties the folder first, so that a test calling this in a loop does not feed an earlier
        // table to the next run.
        for (const auto& entry : std::filesystem::directory_iterator(handlers)) std::filesystem::remove(entry.path());
        testbench::write_text_file(handlers / (family + ".tsv"), table);
        const int status = testbench::run_event_family_generator(VQ_PYTHON, VQ_FAMILY_GENERATOR, folder.path(),
                                                                 std::nullopt, errors);
        const auto header = folder.path() / "out" / "include" / "velquora" / "event_overlay" / "section_102_rows.h";
        // A refused table may leave no header; rows is then empty and a search for a literal fails
        // with the generator's messages at hand.
        rows = std::filesystem::exists(header) ? testbench::read_text_file(header) : "";
        return status;
    }

    testbench::TempFolder folder;
    std::filesystem::path handlers;
    std::string errors, rows;
};

// In the steps cell a semicolon parts the steps, a slash parts condition, actions and end, and a
// comma parts the actions; a lone dash stands for no condition or no actions.
const char* const sequence_header = "address\tword\tsteps\town\n";

TEST_F(FamilyModules102, ReadTheStepsOfAMotionSequenceWithExitStates) {
    const std::string table = std::string(sequence_header) +
                              "0x801E62A0\t0x801EA6A0\tidle 0x801CE274 / motion 0 0x3480049 0 0 4.0 / counter 1; "
                              "ready 0x801D51A4 / call 0x801D51F0 0, timed_motion 1 0x348007D 0 0 3.0 / state 11; "
                              "clock 8500000 / - / counter 4; - / set 0x801EA6A4 0 / state 10\t9\n";
    ASSERT_EQ(generate("motion_sequence_exit_states", table), 0) << errors;
    // The pieces trace the cell: idle becomes test_zero and ready test_nonzero, 4.0 is written as
    // the hex float 0x1.0p+2, and the clock time is kept as it is. A step closes with its action
    // count, then false for a counter end or true for a state end, then the value, so "state 11"
    // after two actions gives 2u, true, 11. The row closes with 4 steps and own state 9.
    for (const char* literal : {
             "{0x801E62A0u, 102, 0x801EA6A0u, {",
             "{{eo::GateCondition::Kind::test_zero, 0x801CE274u, 0u}, {{eo::EventAction::Kind::post, 0x801CC470u, 4u, "
             "{0x0u, 0x3480049u, 0x0u, 0x0u, 0x0u}",
             "0x1.0000000000000p+2f, 0x0u}}, 1u, false, 1}",
             "{{eo::GateCondition::Kind::test_nonzero, 0x801D51A4u, 0u}, {{eo::EventAction::Kind::call, 0x801D51F0u, 1u",
             "}}, 2u, true, 11}",
             "{{eo::GateCondition::Kind::clock, 0u, 8500000u}, {}, 0u, false, 4}",
             "{{}, {{eo::EventAction::Kind::set_word, 0x801EA6A4u, 0u",
             "}}, 1u, true, 10}}, 4u, 9}",
         })
        EXPECT_NE(rows.find(literal), std::string::npos) << literal << "\n" << rows;
}

TEST_F(FamilyModules102, EffectEntryIsACallOfPushEffectEntryWithItsTwoWords) {
    ASSERT_EQ(generate("gated_actions", "address\tbefore\tgate\twaiting\tactions\town\tnext\n"
                                        "0x801E62A0\t-\tclock 14699999\t-\teffect_entry 2 1; sound 601\t42\t43\n"),
              0)
        << errors;
    // The two words fill the front of a five-word argument array and the rest is zero; the count
    // 2u tells how many are meant.
    EXPECT_NE(rows.find("{eo::EventAction::Kind::call, 0x8038C4D8u, 2u, {0x2u, 0x1u, 0x0u, 0x0u, 0x0u}"), std::string::npos)
        << rows;
}

TEST_F(FamilyModules102, RefuseCellsOutsideTheShape) {
    const std::string row = "0x801E62A0\t0x801EA6A0\t";
    // A case breaks one rule of the cell and names a fragment of the message it must cause. The
    // limits are passed by one: four actions where 3 are allowed, thirteen steps where 12 are.
    const struct {
        std::string steps;
        const char* message;
    } cases[] = {
        {"busy 0x801CE274 / - / counter 1", "no step condition"},
        {"idle 0x801CE274 / - / next", "no step end"},
        {"idle 0x801CE274 / -", "CONDITION / ACTIONS / THEN"},
        {"- / sound 1, sound 2, sound 3, sound 4 / counter 1", "at most 3"},
        {"- / jump 3 / counter 1", "no action"},
        {"- / - / counter 1; - / - / counter 1; - / - / counter 1; - / - / counter 1; - / - / counter 1; "
         "- / - / counter 1; - / - / counter 1; - / - / counter 1; - / - / counter 1; - / - / counter 1; "
         "- / - / counter 1; - / - / counter 1; - / - / counter 1",
         "one to 12 steps"},
    };
    for (const auto& c : cases) {
        // EXPECT and not ASSERT, so one accepted cell does not hide the results of the cases after
        // it.
        EXPECT_NE(generate("motion_sequence_exit_states", std::string(sequence_header) + row + c.steps + "\t9\n"), 0)
            << c.steps;
        EXPECT_NE(errors.find(c.message), std::string::npos) << c.steps << ": " << errors;
    }
}

}  // namespace

// The family modules that section 117 added beside the generator (the object
// appearance, the frame-counter fade, the gated particle burst and the
// counter path step), run by
// the generator on a small tree of their own: the row literals they build and
// the cells they refuse.
#include <filesystem>
#include <string>

#include <gtest/gtest.h>

#include "testbench/event_family_generator.h"
#include "testbench/temp_folder.h"

namespace {

// Runs the real Python generator on a temporary tree that holds one section and one function. Each
// case writes a single family table, runs the generator, and then looks at either the header it
// wrote or the error text it gave.
class Section117FamilyModules : public ::testing::Test {
protected:
    void SetUp() override {
        // Every table row in these tests names the function 0x801E4EE0, which is the one the tree
        // lists. The returned folder is where the generator looks for the family tables.
        handlers = testbench::write_event_family_tree(folder.path(), "section_117",
                                                      "117\t0x7948B0\t0x801E1BE0\t0xC310\tstated\n",
                                                      "0x801E4EE0\t-\tfunc_801E4EE0_797BB0\t\n");
    }
    int generate(const std::string& family, const std::string& table) {
        // Tables of earlier cases are removed first, so that each run sees one family only and a
        // row left over can neither satisfy nor spoil the next case.
        for (const auto& entry : std::filesystem::directory_iterator(handlers)) std::filesystem::remove(entry.path());
        testbench::write_text_file(handlers / (family + ".tsv"), table);
        // The result is the generator's exit status, 0 for success and 1 for a refusal. Its
        // messages go to errors, which the tests search or print.
        return testbench::run_event_family_generator(VQ_PYTHON, VQ_FAMILY_GENERATOR, folder.path(), {}, errors);
    }
    // Reads the header the generator wrote for the section. It is meaningful only after a run that
    // returned 0.
    std::string rows() const {
        return testbench::read_text_file(folder / "out" / "include" / "velquora" / "event_overlay" / "section_117_rows.h");
    }

    testbench::TempFolder folder;
    std::filesystem::path handlers;
    std::string errors;
};

// The column lines of the four tables. A case appends one row of tab-separated cells in exactly
// this order, where a lone dash marks a cell left empty.
constexpr const char* appearance = "address\tcondition\telement\tposition\tyaw\tscale\tkey\tn\n";
constexpr const char* fade = "address\tkey\tframes\telement\tgrow\tn\n";
constexpr const char* burst = "address\tcondition\treseed\tburst\tfloats\tcount\tn\n";
constexpr const char* path = "address\tpath\tslot\tkey\tx\ty\tz\teffects\tfinish\tn\n";

TEST_F(Section117FamilyModules, BuildTheRowsOfTheirTables) {
    // Floats appear as hexadecimal literals, which keep their exact value: 10.5 is 0x1.5p+3, or
    // 1.3125 * 8. A float cell in brackets is a module address, giving {0.0f, address}, and a
    // plain number gives {value, 0u}. An empty optional cell turns into false with zeros behind
    // it. The arc case ends its literal inside the effects list, after sound 605 has become the
    // argument 0x25D, so the rest of that row is not compared.
    const struct {
        const char* family;
        std::string table;
        const char* literal;
    } cases[] = {
        {"object_appearance", std::string(appearance) + "0x801E4EE0\ttrack 0 17\t7\t[0x801EDD0C] 10.5 [0x801EDD10]\t6999\t-\t3 7\t5\n",
         "{0x801E4EE0u, 117, {eo::ClockOrTrackCondition::Kind::track, 0u, 0u, 17}, 7u, {{0.0f, 0x801EDD0Cu}, "
         "{0x1.5000000000000p+3f, 0u}, {0.0f, 0x801EDD10u}}, 6999u, false, {0.0f, 0.0f}, 3u, 7u, 5}"},
        {"object_appearance", std::string(appearance) + "0x801E4EE0\tclock 1149999\t8\t1 2 3\t2168\t1.0 2.0\t3 8\t17\n",
         "{0x801E4EE0u, 117, {eo::ClockOrTrackCondition::Kind::clock, 1149999u, 0u, 0}, 8u, "
         "{{0x1.0000000000000p+0f, 0u}, {0x1.0000000000000p+1f, 0u}, {0x1.8000000000000p+1f, 0u}}, 2168u, true, "
         "{0x1.0000000000000p+0f, 0x1.0000000000000p+1f}, 3u, 8u, 17}"},
        {"frame_counter_fade", std::string(fade) + "0x801E4EE0\t3 8\t10\t8\t19.0 1.0\t6\n",
         "{0x801E4EE0u, 3u, 8u, 10u, 8u, true, 0x1.3000000000000p+4f, 0x1.0000000000000p+0f, 6}"},
        {"frame_counter_fade", std::string(fade) + "0x801E4EE0\t3 7\t5\t7\t-\t16\n",
         "{0x801E4EE0u, 3u, 7u, 5u, 7u, false, 0.0f, 0.0f, 16}"},
        {"gated_particle_burst", std::string(burst) + "0x801E4EE0\tclock 6000000\t-\t0x801C83BC\t0.0 8.0 0.0 15.0\t-\t1\n",
         "{0x801E4EE0u, 117, {eo::ClockOrTrackCondition::Kind::clock, 6000000u, 0u, 0}, 0x00000000u, 0x801C83BCu, "
         "{{0.0f, 0u}, {0x1.0000000000000p+3f, 0u}, {0.0f, 0u}, {0x1.e000000000000p+3f, 0u}, {}, {}, {}}, 4u, false, 0u, 1}"},
        {"gated_particle_burst",
         std::string(burst) + "0x801E4EE0\ttrack 0 17\t0x801C8284\t0x801C82A4\t[0x801EDD44] 1 2 3 4 5 6\t30\t6\n",
         "{0x801E4EE0u, 117, {eo::ClockOrTrackCondition::Kind::track, 0u, 0u, 17}, 0x801C8284u, 0x801C82A4u, "
         "{{0.0f, 0x801EDD44u}, {0x1.0000000000000p+0f, 0u}, {0x1.0000000000000p+1f, 0u}, {0x1.8000000000000p+1f, 0u}, "
         "{0x1.0000000000000p+2f, 0u}, {0x1.4000000000000p+2f, 0u}, {0x1.8000000000000p+2f, 0u}}, 7u, true, 30u, 6}"},
        {"counter_path_step",
         std::string(path) + "0x801E4EE0\twalk 25 25.0\t1\t4 1\t0x801EDE34 0x801EDE38\t0x801EDE3C 0x801ECFF8\t"
                             "0x801EDE40 0x801EDE44\t-\t-\t47\n",
         "{0x801E4EE0u, 117, false, 0u, 25u, 0x1.9000000000000p+4f, 1u, 4u, 1u, 0x801EDE34u, 0x801EDE38u, 0x801EDE3Cu, "
         "0x801ECFF8u, 0x801EDE40u, 0x801EDE44u, 0x00000000u, 0x00000000u, {}, 0u, 47}"},
        {"counter_path_step",
         std::string(path) + "0x801E4EE0\tarc 20 5 25.0\t1\t4 1\t0x801EDE1C 0x801EDE20\t-\t0x801EDE24 0x801EDE28\t"
                             "0x801EDE2C 0x801EDE30\tsound 605\t45\n",
         "{0x801E4EE0u, 117, true, 20u, 5u, 0x1.9000000000000p+4f, 1u, 4u, 1u, 0x801EDE1Cu, 0x801EDE20u, 0x00000000u, "
         "0x00000000u, 0x801EDE24u, 0x801EDE28u, 0x801EDE2Cu, 0x801EDE30u, {{eo::EventAction::Kind::call, 0x8038D28Cu, 1u, "
         "{0x25Du, 0x0u, 0x0u, 0x0u, 0x0u}"},
    };
    for (const auto& c : cases) {
        // A failed run has no header worth searching, so this assertion ends the test and prints
        // the generator's own message.
        ASSERT_EQ(generate(c.family, c.table), 0) << c.family << ": " << errors;
        // The literal only has to occur somewhere in the header, so the text around the row can
        // change without touching this test.
        EXPECT_NE(rows().find(c.literal), std::string::npos) << c.family << "\n" << rows();
    }
}

TEST_F(Section117FamilyModules, RefuseCellsOutOfShape) {
    // Each row breaks one rule in an otherwise well-formed table, and the message is a fragment of
    // the error that rule gives. Some rules tie cells together: a burst takes four floats without
    // a count or seven with one, so both four with 30 and seven with a dash are refused. In the
    // same way an arc may not give its own y, and a walk may not have effects.
    const struct {
        const char* family;
        std::string table;
        const char* message;
    } cases[] = {
        {"object_appearance", std::string(appearance) + "0x801E4EE0\tframe 3\t7\t1 2 3\t0\t-\t3 7\t5\n",
         "clock US or track T S"},
        {"object_appearance", std::string(appearance) + "0x801E4EE0\ttrack 9 17\t7\t1 2 3\t0\t-\t3 7\t5\n", "outside"},
        {"object_appearance", std::string(appearance) + "0x801E4EE0\tclock 5\t7\t1 2\t0\t-\t3 7\t5\n", "3 floats"},
        {"object_appearance", std::string(appearance) + "0x801E4EE0\tclock 5\t7\t1 2 3\t0\t1.0\t3 7\t5\n", "SX SY"},
        {"object_appearance", std::string(appearance) + "0x801E4EE0\tclock 5\t7\t[0x801F0000] 2 3\t0\t-\t3 7\t5\n",
         "lies outside section 117"},
        {"frame_counter_fade", std::string(fade) + "0x801E4EE0\t3\t5\t7\t-\t6\n", "KEY_A KEY_B"},
        {"frame_counter_fade", std::string(fade) + "0x801E4EE0\t3 7\t0\t7\t-\t6\n", "outside"},
        {"frame_counter_fade", std::string(fade) + "0x801E4EE0\t3 7\t5\t7\t19.0\t6\n", "GROW BASE"},
        {"gated_particle_burst", std::string(burst) + "0x801E4EE0\tclock 5\t-\t0x801C83BC\t1 2 3 4\t30\t1\n",
         "four floats without a count or seven with one"},
        {"gated_particle_burst", std::string(burst) + "0x801E4EE0\tclock 5\t-\t0x801C83BC\t1 2 3 4 5 6 7\t-\t1\n",
         "four floats without a count or seven with one"},
        {"counter_path_step", std::string(path) + "0x801E4EE0\tarc 20 5\t1\t4 1\t0x801EDE1C 0x801EDE20\t-\t"
                                                  "0x801EDE24 0x801EDE28\t0x801EDE2C 0x801EDE30\t-\t45\n",
         "arc K M S or walk M S"},
        {"counter_path_step", std::string(path) + "0x801E4EE0\tarc 20 5 25.0\t1\t4 1\t0x801EDE1C 0x801EDE20\t"
                                                  "0x801EDE3C 0x801ECFF8\t0x801EDE24 0x801EDE28\t0x801EDE2C 0x801EDE30\t-\t45\n",
         "an arc takes its y from the arc"},
        {"counter_path_step", std::string(path) + "0x801E4EE0\twalk 25 25.0\t1\t4 1\t0x801EDE34 0x801EDE38\t"
                                                  "0x801EDE3C 0x801ECFF8\t0x801EDE40 0x801EDE44\t0x801EDE2C 0x801EDE30\t-\t47\n",
         "a walk spawns no effects"},
        {"counter_path_step", std::string(path) + "0x801E4EE0\twalk 25 25.0\t1\t4 1\t0x801EDE34\t"
                                                  "0x801EDE3C 0x801ECFF8\t0x801EDE40 0x801EDE44\t-\t-\t47\n",
         "x takes 2 module addresses"},
    };
    for (const auto& c : cases) {
        // These are expectations and not assertions, so one wrong case does not hide the ones
        // after it.
        EXPECT_EQ(generate(c.family, c.table), 1) << c.table;
        // The exit status alone is not enough, because a Python script that dies on an uncaught
        // exception also returns 1. The text shows that the intended rule refused the cell.
        EXPECT_NE(errors.find(c.message), std::string::npos) << c.table << ": " << errors;
    }
}

}  // namespace

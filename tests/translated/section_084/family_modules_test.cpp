// Section 84's family module (the clock-timed effect-b cue), run through the
// generator on a small tree of its own: the row literal from its cells, and
// the cells it refuses.
#include <string>

#include <gtest/gtest.h>

#include "testbench/event_family_generator.h"

namespace {

class Section84FamilyModules : public testbench::EventFamilyModuleTest {
protected:
    Section84FamilyModules()
        : EventFamilyModuleTest("section_084", "84\t0x742000\t0x801E1BE0\t0x12F10\tstated\n",
                                "0x801E4C2C\t0x138\tfunc_801E4C2C_74504C\t\n", VQ_PYTHON, VQ_FAMILY_GENERATOR,
                                VQ_FAMILY_MODULES) {}
};

const char effect_header[] = "address\ttime_us\teffects\town\tnext\n";
const std::string effect = "2 -8.0 14.0 [0x801F47A0] 0 335 0 [0x801F47E4] 0.5 200 100 40 255 255 255 3 1";
const char effect_literal[] =
    "{2u, {{-0x1.0000000000000p+3f, 0u}, {0x1.c000000000000p+3f, 0u}, {0.0f, 0x801F47A0u}}, {0u, 335u, 0u}, "
    "{{0.0f, 0x801F47E4u}, {0x1.0000000000000p-1f, 0u}}, {200u, 100u, 40u, 255u, 255u, 255u}, 3u, 1u}";

TEST_F(Section84FamilyModules, ReadTheEffectCueCells) {
    ASSERT_EQ(generate("clock_effect_b", std::string(effect_header) + "0x801E4C2C\t12100000\t" + effect + "\t8\t9\n"), 0) << errors;
    EXPECT_NE(rows.find(std::string("{0x801E4C2Cu, 84, 12100000u, {") + effect_literal + "}, 1u, 8, 9}"), std::string::npos)
        << rows;
    ASSERT_EQ(generate("clock_effect_b", std::string(effect_header) + "0x801E4C2C\t12100000\t" + effect + "; " + effect + "\t8\t9\n"),
              0)
        << errors;
    EXPECT_NE(rows.find(std::string("{") + effect_literal + ", " + effect_literal + "}, 2u, 8, 9}"), std::string::npos) << rows;
}

TEST_F(Section84FamilyModules, RefuseEffectCellsOutsideTheShape) {
    const struct {
        std::string effects;
        const char* message;
    } cases[] = {
        {"2 -8.0 14.0 -39.0 0 335 0 1.0 1.0 200 100 40 255 255 255 3", "an effect has 17 values"},
        {effect + "; " + effect + "; " + effect, "one or two effects"},
        {"2 -8.0 14.0 [0x802F47A0] 0 335 0 1.0 1.0 200 100 40 255 255 255 3 1", "outside section 84"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(generate("clock_effect_b", std::string(effect_header) + "0x801E4C2C\t12100000\t" + c.effects + "\t8\t9\n"), 1)
            << c.message;
        EXPECT_NE(errors.find(c.message), std::string::npos) << errors;
    }
}

}  // namespace

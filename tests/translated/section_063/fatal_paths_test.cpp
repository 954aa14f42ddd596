// How section 63 ends the program or gives way: a routine of section 285
// that the handlers reach through get_function (its calls name other sections
// that share its range) ends the program with the runtime's message when no
// loaded section provides it; loading section 63 over section 17 drops
// section 17's functions in the range they share.
#include <gtest/gtest.h>

#include "section63_fixture.h"
#include "velquora/section_017.h"
#include "velquora/section_060.h"
#include "zephr/overlays.h"

namespace section63 {
namespace {

namespace s60 = velquora::section_60;

using FatalPathsDeathTest = Section63Test;

TEST_F(FatalPathsDeathTest, AnUnregisteredSectionTwoEightyFiveRoutineEndsTheProgramAfterTheFirstLoad) {
    world->record(60, s60::load_bank_resources_address, 1);
    evict(code_section(285).ram, code_section(285).size);
    EXPECT_EXIT(call(here(0x801F57D8)), ::testing::ExitedWithCode(1), "Failed to find function at 0x8038BA70\n");
}

class SharedRange : public Section63Test {};

TEST_F(SharedRange, LoadingSectionSixtyThreeDropsSectionSeventeensFunctionsItCovers) {
    load_section(17);
    // A function of section 17 inside section 63's range that section 63 does not have.
    constexpr uint32_t covered = velquora::section_17::collidable_scenery_setup_address;
    ASSERT_NE(zephr::find_mapped_function(static_cast<int32_t>(covered)), nullptr);
    zephr::evict_load_range(code_section(63).ram, code_section(63).size);
    zephr::announce_load(code_section(63).rom, code_section(63).ram, code_section(63).size);
    EXPECT_EQ(zephr::find_mapped_function(static_cast<int32_t>(covered)), nullptr);
    EXPECT_EQ(zephr::find_mapped_function(static_cast<int32_t>(0x801E64A8)), func_801E64A8_6D54A8);
}

}  // namespace
}  // namespace section63

// Scene modules 44 and 47 in the game's section table: their images close
// the ROM chain from section 41 to section 50, and both load into the slot.
#include <cstdint>

#include <gtest/gtest.h>

#include "testbench/overlay_sections.h"
#include "velquora/section_041.h"
#include "velquora/section_044.h"
#include "velquora/section_047.h"
#include "velquora/section_050.h"
#include "zephr/func.h"
#include "zephr/sections.h"

namespace {

// Each image's start plus its size must give the next image's start: 0x6530A0 + 0x1BDF0 =
// 0x66EE90, then + 0x21A0 = 0x671030, then + 0x6370 = 0x6773A0. The literals are checked as well
// as the sums, so a shift that moves a whole run of images together still fails.
TEST(SlotModuleImages, Sections41To50TileTheRomWithoutGapOrOverlap) {
    EXPECT_EQ(velquora::section_41::rom, 0x6530A0u);
    EXPECT_EQ(velquora::section_41::size, 0x1BDF0u);
    EXPECT_EQ(velquora::section_41::rom + velquora::section_41::size, velquora::section_44::rom);
    EXPECT_EQ(velquora::section_44::rom, 0x66EE90u);
    EXPECT_EQ(velquora::section_44::size, 0x21A0u);  // the image to 0x80242A90
    EXPECT_EQ(velquora::section_44::rom + velquora::section_44::size, velquora::section_47::rom);
    EXPECT_EQ(velquora::section_47::rom, 0x671030u);
    EXPECT_EQ(velquora::section_47::size, 0x6370u);  // the image to 0x80246C60
    EXPECT_EQ(velquora::section_47::rom + velquora::section_47::size, velquora::section_50::rom);
    EXPECT_EQ(velquora::section_50::rom, 0x6773A0u);
    for (uint32_t link : {velquora::section_44::link_address, velquora::section_47::link_address})
        EXPECT_EQ(link, 0x802408F0u);
}

class SlotModuleLoads : public testbench::OverlaySectionsTest {};

// Both images link at 0x802408F0, so a load has to replace the other module's address mappings as
// well as add its own. Loading 44 a second time shows that the eviction works in both directions.
TEST_F(SlotModuleLoads, EachLoadEvictsTheOtherAndResolvesOnlyItsOwnFunctions) {
    load_section(44);
    EXPECT_EQ(zephr::get_function(static_cast<int32_t>(0x802409DC)), velquora::section_44::scene44_exit_watch);
    load_section(47);
    EXPECT_EQ(zephr::get_function(static_cast<int32_t>(0x80242BE0)), velquora::section_47::scene47_hazard_update);
    EXPECT_EQ(zephr::find_mapped_function(static_cast<int32_t>(0x80240994)), nullptr) << "44's gate end is gone";
    load_section(44);
    // This address lies past the end of 44's image (0x80242A90), so a mapping found here could
    // only be left over from 47.
    EXPECT_EQ(zephr::find_mapped_function(static_cast<int32_t>(0x80242BE0)), nullptr) << "47's hazard update is gone";
}

}  // namespace

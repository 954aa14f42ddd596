// Section 117's module layout: its table record at the event overlay slot
// with its stated image size and 618 functions, and the offsets the first
// 333 functions read inside the data (the word +0xC310 just past the image).
#include <gtest/gtest.h>

#include "module_layout.h"
#include "section117_fixture.h"
#include "zephr/sections.h"

namespace section117 {
namespace {

class ModuleLayout : public Section117Test {};

TEST_F(ModuleLayout, SectionRecordSpansCodeAndDataAtTheEventOverlaySlot) {
    const ::CodeSection& record = code_section(section);
    EXPECT_EQ(record.ram, 0x801E1BE0u);
    EXPECT_EQ(record.rom, 0x7948B0u);
    EXPECT_EQ(record.size, 0xC310u);
    EXPECT_EQ(record.num_functions, 618u);
    EXPECT_EQ(section_at(at(0xC30C)), section);
    EXPECT_NE(section_at(at(layout::object9_scale_direction)), section) << "+0xC310 lies past the image";
}

TEST_F(ModuleLayout, TheWordsAndFloatsTheHandlersReadLieInTheData) {
    const uint32_t offsets[] = {layout::ambient_direction, layout::ambient_counter, layout::g1_flags[0],
                                layout::g1_flags[1], layout::alpha_direction, layout::alpha_counter,
                                layout::object9_phases[0], layout::object9_phases[1], layout::object9_phases[2],
                                layout::descriptor_d, layout::descriptor_e, layout::floats_first,
                                layout::floats_last, layout::object9_x, layout::spin_gain, layout::spin_start};
    for (uint32_t o : offsets) {
        EXPECT_GE(o, layout::code_end) << std::hex << o;
        EXPECT_LT(o, layout::image_size) << std::hex << o;
        EXPECT_EQ(o % 4, 0u) << std::hex << o;
    }
    EXPECT_EQ(layout::past_image_end, layout::image_size + 4);
}

}  // namespace
}  // namespace section117

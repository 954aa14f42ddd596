// The test bench's display-list probe: reading a list back, naming its
// commands, and following a matrix's physical address back into guest memory.
#include <gtest/gtest.h>

#include "testbench/display_list_probe.h"
#include "testbench/resident_sections.h"
#include "velquora/section_006.h"

namespace {

using testbench::DisplayCommand;

// The empty fixture adds nothing of its own; it gives the list and matrix tests the guest memory
// and calls of ResidentSectionsTest.
class DisplayListProbe : public testbench::ResidentSectionsTest {};

TEST_F(DisplayListProbe, ReadsTheWordPairsUpToTheEnd) {
    // Six words fill 24 bytes, but the end address passed below is only 0x14 = 20 bytes in. Two
    // 8-byte commands fit and the third pair is cut after its first word, so the G_ENDDL word
    // 0xDF000000 is not reported.
    mem.write_words(0x80300000, {0xE7000000, 0, 0xDE000000, 0x800433E0, 0xDF000000, 0});
    EXPECT_EQ(testbench::read_display_list(mem, 0x80300000, 0x80300014),
              (std::vector<DisplayCommand>{{0xE7000000, 0}, {0xDE000000, 0x800433E0}}))
        << "a half command at the end is not read";
}

struct DescribeCase {
    DisplayCommand command;
    const char* text;
};
class DescribedCommands : public ::testing::TestWithParam<DescribeCase> {};

TEST_P(DescribedCommands, NameTheCommandAndItsFields) {
    EXPECT_EQ(testbench::describe(GetParam().command), GetParam().text);
}

// Scissor corners are 10.2 fixed point: 0x040 / 4 = 16 and 0x4C0 / 4 = 304. The image width is
// stored less one, so 0x27F gives 640. In G_MTX the low bit set means nopush, 2 means load and 4
// means projection.
INSTANTIATE_TEST_SUITE_P(
    Commands, DescribedCommands,
    ::testing::Values(DescribeCase{{0xE7000000, 0}, "G_RDPPIPESYNC E7000000 00000000"},
                      DescribeCase{{0xED040020, 0x004C03A0}, "G_SETSCISSOR ED040020 004C03A0 (16, 8)-(304, 232)"},
                      DescribeCase{{0xDA380007, 0x00250000}, "G_MTX DA380007 00250000 projection load nopush at 00250000"},
                      DescribeCase{{0xDA380005, 0x00250040}, "G_MTX DA380005 00250040 projection multiply nopush at 00250040"},
                      DescribeCase{{0xFF18027F, 0x00600000}, "G_SETCIMG FF18027F 00600000 fmt 0 32b width 640 at 00600000"},
                      DescribeCase{{0xDB0E0000, 0x1234}, "G_MW_PERSPNORM DB0E0000 00001234 1234"},
                      DescribeCase{{0x0A000000, 7}, "opcode 0A000000 00000007 0A"}));

TEST_F(DisplayListProbe, FollowsAMatrixBackFromItsPhysicalAddress) {
    // The identity has to come first, because the two writes below replace only elements 6 and 7.
    // A matrix holds sixteen integer halves, then sixteen fraction halves from 0x20; element 6
    // lies at 6 * 2 = 0x0C in both, giving 3 + 0x8000 / 65536 = 3.5.
    call(velquora::section_6::guMtxIdent_address, {0x80310000u});
    mem.write_u32(0x80310000 + 0x0C, 0x00030000);  // element [1][2] = 3 + its fraction
    mem.write_u32(0x80310020 + 0x0C, 0x80000000);  // 0.5
    const std::array<float, 16> m = testbench::fixed_matrix(mem, 0x00310000);
    EXPECT_EQ(m[0], 1.0f);
    EXPECT_EQ(m[5], 1.0f);
    EXPECT_EQ(m[6], 3.5f);
    EXPECT_EQ(m[15], 1.0f);
    EXPECT_EQ(m[1], 0.0f);
    EXPECT_EQ(testbench::guest_address_of(0x00310000), 0x80310000u);
}

}  // namespace

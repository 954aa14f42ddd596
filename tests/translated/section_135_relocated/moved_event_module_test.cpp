// Section 285 loaded away from its link address with the overlay switch
// VQ_RELOCATE_OVERLAYS on (set before the program registers its sections, as
// a run would have it, so this is a program of its own): section 135's object
// set-up works under the task in section 285's word 0x8038D8CC and on the
// object array of its word 0x8038D8D0 where that section now stands, and its
// bank loads fill section 285's records there. The words at the link address
// name a decoy task and a decoy array, which stay untouched.
#include <cstdlib>
#include <vector>

#include <gtest/gtest.h>

#include "../section_135/section135_fixture.h"
#include "testbench/moved_event_module.h"

namespace section135 {
namespace {

using testbench::EventCast;
using namespace testbench::moved_event_module;

const bool relocating = [] { return setenv("VQ_RELOCATE_OVERLAYS", "1", 1) == 0; }();

class MovedEventModule135 : public testbench::MovedEventModuleTest {
protected:
    MovedEventModule135() : MovedEventModuleTest(section, section135::write_image, 22) {}
    void SetUp() override {
        ASSERT_TRUE(relocating);
        MovedEventModuleTest::SetUp();
    }
};

// Every call names the task of the moved word; element 0 is placed at the
// origin and element 8 gets its display word 0x801D9F00 | 0x40000000 and
// render flags 0x300 through the moved array word.
TEST_F(MovedEventModule135, TheObjectSetUpFollowsSection285) {
    EXPECT_EQ(call(0x801E1F44, {0, 0}).v0_s32(), 2);
    ASSERT_EQ(world->calls().size(), 22u + 1 + 22 + 14);
    for (const auto& c : world->calls()) EXPECT_EQ(c.a0, task) << std::hex << c.address;
    EXPECT_EQ((std::vector<float>{mem.f32(EventCast::record(0) + 4), mem.f32(EventCast::record(0) + 8),
                                  mem.f32(EventCast::record(0) + 0xC)}),
              (std::vector<float>{0.0f, 0.0f, 0.0f}));
    EXPECT_EQ(mem.u32(EventCast::record(8) + 0x30), 0x801D9F00u | 0x40000000u);
    EXPECT_EQ(mem.u32(EventCast::record(8) + 0x24), 0x300u);
    EXPECT_EQ(mem.u8(EventCast::array_object(8) + 0x22), 0);
    expect_decoys_untouched();
}

// The three banks into section 285's records 0x8038DD90, 0x8038DDA8 and
// 0x8038DDC0, and bank 1135 into its buffer record 0x8038DF70 with 10240 in
// the record's word +4, all where section 285 now stands.
TEST_F(MovedEventModule135, TheBankLoadsFillSection285sRecordsWhereItNowStands) {
    mem.write_u32(0x8038DF74, 0x1111);
    EXPECT_EQ(call(0x801E1EB0, {0, 0}).v0_s32(), 1);
    std::vector<uint32_t> banks, records, buffers;
    for (const auto& c : world->calls()) {
        if (c.address == s60::load_bank_resources_address) banks.push_back(c.a0), records.push_back(c.a1);
        if (c.address == s60::load_bank_resource_into_buffer_address) buffers.push_back(c.a1);
    }
    EXPECT_EQ(banks, (std::vector<uint32_t>{1123, 1124, 1134}));
    EXPECT_EQ(records, (std::vector<uint32_t>{moved(0x8038DD90), moved(0x8038DDA8), moved(0x8038DDC0)}));
    EXPECT_EQ(buffers, std::vector<uint32_t>{moved(0x8038DF70)});
    EXPECT_EQ(mem.u32(moved(0x8038DF74)), 10240u);
    EXPECT_EQ(mem.u32(0x8038DF74), 0x1111u);
    EXPECT_EQ(counters[0]->calls().size(), 3u);
    EXPECT_EQ(counters[1]->calls().size(), 1u);
}

}  // namespace
}  // namespace section135

// Section 285 loaded away from its link address with the overlay switch
// VQ_RELOCATE_OVERLAYS on (set before the program registers its sections, as
// a run would have it, so this is a program of its own): section 138's object
// set-up works under the task in section 285's word 0x8038D8CC and on the
// object array of its word 0x8038D8D0 where that section now stands, and its
// bank load fills section 285's record there. The words at the link address
// name a decoy task and a decoy array, which stay untouched.
#include <cstdlib>
#include <vector>

#include <gtest/gtest.h>

#include "../section_138/section138_fixture.h"
#include "testbench/moved_event_module.h"

namespace section138 {
namespace {

using testbench::EventCast;
using namespace testbench::moved_event_module;

const bool relocating = [] { return setenv("VQ_RELOCATE_OVERLAYS", "1", 1) == 0; }();

class MovedEventModule138 : public testbench::MovedEventModuleTest {
protected:
    MovedEventModule138() : MovedEventModuleTest(section, section138::write_image, 12) {}
    void SetUp() override {
        ASSERT_TRUE(relocating);
        MovedEventModuleTest::SetUp();
    }
};

// Every call names the task of the moved word; objects 0 and 2 get z 125.0
// and -125.0 and object 8 its render flags 768 and display word 0x801DA0B8
// | 0x40000000 through the moved array word.
TEST_F(MovedEventModule138, TheObjectSetUpFollowsSection285) {
    EXPECT_EQ(call(0x801E2CA8, {0, 0}).v0_s32(), 2);
    ASSERT_EQ(world->calls().size(), 9u + 1 + 9);
    for (const auto& c : world->calls()) EXPECT_EQ(c.a0, task) << std::hex << c.address;
    EXPECT_EQ(mem.f32(EventCast::record(0) + 0xC), 125.0f);
    EXPECT_EQ(mem.f32(EventCast::record(2) + 0xC), -125.0f);
    EXPECT_EQ(mem.u32(EventCast::record(8) + 0x24), 768u);
    EXPECT_EQ(mem.u32(EventCast::record(8) + 0x30), 0x801DA0B8u | 0x40000000u);
    expect_decoys_untouched();
}

// ev138_load_banks: bank 1136 into section 285's record 0x8038DD90 where
// that section now stands, then next_bank_slot_ok; 1.
TEST_F(MovedEventModule138, TheBankLoadFillsSection285sRecordWhereItNowStands) {
    EXPECT_EQ(call(0x801E2C6C, {0, 0}).v0_s32(), 1);
    ASSERT_EQ(world->calls().size(), 1u);
    EXPECT_EQ(world->calls()[0].address, s60::load_bank_resources_address);
    EXPECT_EQ((std::vector<uint32_t>{world->calls()[0].a0, world->calls()[0].a1}),
              (std::vector<uint32_t>{1136, moved(0x8038DD90)}));
    EXPECT_EQ(counters[0]->calls().size(), 1u);
}

}  // namespace
}  // namespace section138

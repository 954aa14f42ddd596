// Section 87 loaded away from its link address with the overlay switch
// VQ_RELOCATE_OVERLAYS on (set before the program registers its sections):
// the scene builder's address word of objects 6 and 7 is the module's data
// at +0x6FE8 where the module now stands, with bit 30 set.
#include <cstdlib>

#include <gtest/gtest.h>

#include "../section_087/section87_fixture.h"
#include "zephr/overlays.h"

namespace section87 {
namespace {

const bool relocating_module = [] { return setenv("VQ_RELOCATE_OVERLAYS", "1", 1) == 0; }();

constexpr uint32_t moved_module = 0x80580000;

class MovedModule87 : public Section87Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(relocating_module);
        Section87Test::SetUp();
        ASSERT_TRUE(zephr::section_relocation());
        const ::CodeSection& record = code_section(section);
        evict(record.ram, record.size);
        zephr::announce_load(record.rom, moved_module, record.size);
        ASSERT_EQ(zephr::game_section_addresses()[section], moved_module);
    }
};

TEST_F(MovedModule87, TheSceneBuildersModuleAddressWordFollowsTheModule) {
    constexpr uint32_t task = 0x80698000;
    world->set_state(2, 0, 1);
    cast.build_objects(10);
    mem.write_u32(testbench::event_cast::object_task_word, task);
    EXPECT_EQ(call(moved_module + (0x801E2AC4 - 0x801E1BE0), {0, 0}).v0_s32(), 2);
    for (uint32_t k : {6u, 7u})
        EXPECT_EQ(mem.u32(testbench::EventCast::record(k) + 0x30), (moved_module + 0x6FE8) | 0x40000000u) << k;
    EXPECT_EQ(mem.u32(testbench::EventCast::record(8) + 0x30), 0xC017B710u);
    EXPECT_EQ(mem.u32(testbench::EventCast::record(9) + 0x30), 0xC017B148u);
}

}  // namespace
}  // namespace section87

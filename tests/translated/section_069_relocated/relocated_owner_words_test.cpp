// Section 285 loaded away from its link address with the overlay switch
// VQ_RELOCATE_OVERLAYS on (set before the program registers its sections, as
// a run would have it, so this is a program of its own): section 69's spawn
// handlers read the task and array words of section 285 and pass its object
// descriptors where section 285 now stands, and leave the words at the link
// address alone.
#include <cstdlib>

#include <gtest/gtest.h>

#include "../section_069/section69_fixture.h"
#include "zephr/overlays.h"

namespace section69 {
namespace {

namespace s6 = velquora::section_6;

const bool relocating = [] { return setenv("VQ_RELOCATE_OVERLAYS", "1", 1) == 0; }();

constexpr uint32_t link_base = 0x8038B7E0;
constexpr uint32_t moved_base = 0x80500000;
constexpr uint32_t moved(uint32_t link) { return moved_base + (link - link_base); }

class RelocatedEventModule : public Section69Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(relocating);
        Section69Test::SetUp();  // the stand-ins are patched at the link address first
        ASSERT_TRUE(zephr::section_relocation());
        const ::CodeSection& record = code_section(285);
        evict(record.ram, record.size);
        zephr::announce_load(record.rom, moved_base, record.size);
        ASSERT_EQ(zephr::game_section_addresses()[285], moved_base);
        // The link-address words name nothing the handlers may use.
        for (uint32_t w : {0x8038D850u, 0x8038D854u, 0x8038D8CCu, 0x8038D8D0u}) mem.write_u32(w, 0x0BADBAD0u);
    }
    void expect_link_words_untouched() {
        for (uint32_t w : {0x8038D850u, 0x8038D854u, 0x8038D8CCu, 0x8038D8D0u}) EXPECT_EQ(mem.u32(w), 0x0BADBAD0u);
    }
};

TEST_F(RelocatedEventModule, TheOneObjectSpawnReadsAndPassesSection285sWordsWhereItNowStands) {
    constexpr uint32_t task = 0x80690000, object = 0x80690100, kind = 0x80690200;
    mem.write_u32(moved(0x8038D850), task);
    mem.write_u32(moved(0x8038D854), 0x8008DA88);
    mem.write_u32(0x8008DA88, object);
    mem.write_u32(object + 0x2C, kind);
    EXPECT_EQ(call(0x801EAE04, {0, 0}).v0_s32(), 2);
    ASSERT_GE(world->calls().size(), 1u);
    EXPECT_EQ(world->calls()[0].address, s6::create_object_address);
    EXPECT_EQ(world->calls()[0].a0, task);
    EXPECT_EQ(world->calls()[0].a1, moved(0x8038D830));
    EXPECT_EQ(mem.u32(kind + 0x30), 0x8017AE98u);
    expect_link_words_untouched();
}

TEST_F(RelocatedEventModule, TheObjectGroupsUseTheMovedTaskArrayAndDescriptors) {
    constexpr uint32_t task = 0x80690000;
    mem.write_u32(moved(0x8038D8CC), task);
    mem.write_u32(moved(0x8038D8D0), 0x8008DA88);
    for (uint32_t i = 0; i < 7; ++i) {
        mem.write_u32(0x8008DA88 + 4 * i, 0x80691000 + 0x100 * i);
        mem.write_u32(0x80691000 + 0x100 * i + 0x30, 0x80692000 + 0x100 * i);
    }
    const struct {
        uint32_t handler;
        float object3_x;
    } cases[] = {{0x801E3068, -100.0f}, {0x801EAF90, -22.0f}, {0x801F295C, -22.0f}};
    for (const auto& c : cases) {
        world->clear_log();
        mem.write_f32(0x80692000 + 0x300 + 0x4, 5.0f);
        EXPECT_EQ(call(c.handler, {0, 0}).v0_s32(), 2);
        ASSERT_GE(world->calls().size(), 1u);
        EXPECT_EQ(world->calls()[0].a0, task) << std::hex << c.handler;
        EXPECT_EQ(world->calls()[0].a1, moved(0x8038D88C)) << std::hex << c.handler;
        EXPECT_EQ(mem.f32(0x80692000 + 0x300 + 0x4), c.object3_x) << std::hex << c.handler;
    }
    expect_link_words_untouched();
}

// The event object table is reached through section 285's object-array word
// where the section now stands: object 0 turns its +0x14 angle from 4.8 s on
// by trunc(1.0 * 2048 / 90) = 22 a call.
TEST_F(RelocatedEventModule, TheEventObjectTableIsReadThroughTheMovedArrayWord) {
    constexpr uint32_t array = 0x80693000, object = 0x80693100, record = 0x80693200;
    mem.write_u32(moved(0x8038D8D0), array);
    mem.write_u32(array, object);
    mem.write_u32(object + 0x30, record);
    mem.write_u16(record + 0x14, 100);
    mem.write_f32(0x80208DA4, 1.0f);  // the turn's rate in degrees, section 69's data
    world->set_clock_us(4'800'000);
    EXPECT_EQ(call(0x801FC490, {0, 0}).v0_s32(), 3);
    EXPECT_EQ(mem.u16(record + 0x14), 122u);
    expect_link_words_untouched();
}

}  // namespace
}  // namespace section69

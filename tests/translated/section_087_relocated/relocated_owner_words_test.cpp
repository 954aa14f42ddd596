// Section 285 loaded away from its link address with the overlay switch
// VQ_RELOCATE_OVERLAYS on (set before the program registers its sections, as
// a run would have it, so this is a program of its own): section 87's scene
// object set-up and section 78's object set-up read the task and array words
// of section 285 and pass its object descriptors where section 285 now
// stands, and leave the words at the link address alone; their bank loads
// pass the out record in section 285's data where it now stands.
#include <cstdlib>

#include <gtest/gtest.h>

#include "../section_087/section87_fixture.h"
#include "velquora/section_006.h"
#include "zephr/overlays.h"

namespace section87 {
namespace {

namespace s6 = velquora::section_6;

const bool relocating = [] { return setenv("VQ_RELOCATE_OVERLAYS", "1", 1) == 0; }();

constexpr uint32_t link_base = 0x8038B7E0;
constexpr uint32_t moved_base = 0x80500000;
constexpr uint32_t moved_to(uint32_t link) { return moved_base + (link - link_base); }

class RelocatedEventModule87 : public Section87Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(relocating);
        Section87Test::SetUp();  // the stand-ins are patched at the link address first
        ASSERT_TRUE(zephr::section_relocation());
        const ::CodeSection& record = code_section(285);
        evict(record.ram, record.size);
        zephr::announce_load(record.rom, moved_base, record.size);
        ASSERT_EQ(zephr::game_section_addresses()[285], moved_base);
        for (uint32_t w : {0x8038D850u, 0x8038D854u}) mem.write_u32(w, 0x0BADBAD0u);
    }
};

TEST_F(RelocatedEventModule87, TheObjectSetUpsReadAndPassSection285sWordsWhereItNowStands) {
    constexpr uint32_t task = 0x80690000, object = 0x80690100, kind = 0x80690200;
    const struct {
        uint16_t module;
        uint32_t handler, descriptor;
        int32_t result;
    } cases[] = {{87, 0x801E28C8, 0x8038D840, 2}, {78, 0x801E1F08, 0x8038D830, 2}};
    for (const auto& c : cases) {
        load_section(c.module);
        mem.write_u32(moved_to(0x8038D850), task);
        mem.write_u32(moved_to(0x8038D854), 0x8008DA88);
        mem.write_u32(0x8008DA88, object);
        mem.write_u32(object + 0x2C, kind);
        world->clear_log();
        EXPECT_EQ(call(c.handler, {0, 0}).v0_s32(), c.result) << c.module;
        ASSERT_GE(world->calls().size(), 1u) << c.module;
        EXPECT_EQ(world->calls()[0].address, s6::create_object_address);
        EXPECT_EQ(world->calls()[0].a0, task) << c.module;
        EXPECT_EQ(world->calls()[0].a1, moved_to(c.descriptor)) << c.module;
        EXPECT_EQ(mem.f32(kind + 0x18), 1.0f) << c.module;
        for (uint32_t w : {0x8038D850u, 0x8038D854u}) EXPECT_EQ(mem.u32(w), 0x0BADBAD0u) << c.module;
    }
}

// The bank loads' out record lies in section 285's data: it moves with it.
TEST_F(RelocatedEventModule87, TheBankLoadsPassTheirRecordWhereSection285NowStands) {
    const struct {
        uint16_t module;
        uint32_t handler, bank;
    } cases[] = {{87, 0x801E2894, 648}, {78, 0x801E1ED4, 1082}};
    for (const auto& c : cases) {
        load_section(c.module);
        world->clear_log();
        EXPECT_EQ(call(c.handler, {0, 0}).v0_s32(), 1) << c.module;
        ASSERT_EQ(world->calls().size(), 1u) << c.module;
        EXPECT_EQ(world->calls()[0].address, velquora::section_60::load_bank_resources_address);
        EXPECT_EQ((std::vector<uint32_t>{world->calls()[0].a0, world->calls()[0].a1}),
                  (std::vector<uint32_t>{c.bank, moved_to(0x8038DD68)}))
            << c.module;
    }
}

}  // namespace
}  // namespace section87

// Section 38 loaded away from its link address with the overlay switch
// VQ_RELOCATE_OVERLAYS on (set before the program registers its sections, as
// a run would have it, so this is a program of its own): the module's
// handlers are found at the new base, and a spawner installs handlers,
// reads module floats and writes its BSS word at the new base, leaving the
// words at the link address as they were.
#include <cstdlib>

#include <gtest/gtest.h>

#include "../section_038/scene38_fixture.h"
#include "velquora/section_011.h"
#include "velquora/section_038.h"
#include "zephr/overlays.h"
#include "zephr/sections.h"

namespace {

using namespace scene38_test;

const bool relocating = [] { return setenv("VQ_RELOCATE_OVERLAYS", "1", 1) == 0; }();

constexpr uint32_t moved_base = 0x80480000;
uint32_t moved(uint32_t link) { return link - base + moved_base; }

class MovedSection38 : public Scene38Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(relocating);
        Scene38Test::SetUp();
        ASSERT_TRUE(zephr::section_relocation());
        const ::CodeSection& record = code_section(38);
        evict(record.ram, record.size);
        zephr::announce_load(record.rom, moved_base, record.size);
        ASSERT_EQ(zephr::game_section_addresses()[38], moved_base);
        for (uint32_t a = moved_base + record.size; a < moved_base + record.size + 0x88; a += 4) mem.write_u32(a, 0);
        for (uint32_t o = 0x17CA0; o < 0x1D538; o += 4) mem.write_u32(base + o, 0x38380000u | (o & 0xFFFF));
    }
    void expect_link_words_untouched() {
        for (uint32_t o = 0x17CA0; o < 0x1D538; o += 4)
            ASSERT_EQ(mem.u32(base + o), 0x38380000u | (o & 0xFFFF)) << std::hex << o;
    }
};

TEST_F(MovedSection38, ModuleOffsetZeroAndTheNamedHandlersAreFoundAtTheNewBaseOnly) {
    EXPECT_EQ(zephr::find_mapped_function(static_cast<int32_t>(moved_base)), velquora::section_38::walkup_object_init);
    EXPECT_EQ(zephr::find_mapped_function(static_cast<int32_t>(base)), nullptr);
    EXPECT_EQ(zephr::find_mapped_function(static_cast<int32_t>(moved(0x802450B0))), velquora::section_38::barrier_init_r1a);
    EXPECT_EQ(zephr::find_mapped_function(static_cast<int32_t>(moved(0x80245DCC))),
              velquora::section_38::barrier_wait_trip_r1);
}

TEST_F(MovedSection38, ASpawnerUsesTheModulesWordsAtTheNewBase) {
    write_bank(778, 0x0778, 0x1778);
    for (uint32_t i = 0; i < 9; ++i) mem.write_f32(moved(base + 0x1C010 + 4 * i), 600.5f + static_cast<float>(i));
    data.task_descriptor(moved(m38::walkup_descriptor), 0x380, 20, moved(m38::walkup_init));
    const uint32_t t = spawn(moved(0x802453F0));  // R1b: its closed z is a module float
    call_state(moved(0x802453F0), t);
    EXPECT_EQ(handler(t), moved(0x80245DCC)) << "the first cue at the new base";
    EXPECT_EQ(mem.f32(t + 0x98), 602.5f) << "module offset 0x1C018";
    EXPECT_EQ(mem.f32(t + 0xA8), 603.5f) << "module offset 0x1C01C";
    const uint32_t w = mem.u32(moved(m38::walkup_r1));
    ASSERT_NE(w, 0u);
    EXPECT_EQ(mem.u32(w + 0x1C), moved(m38::walkup_init));
    EXPECT_EQ(mem.f32(w + 0x90), 604.5f);
    expect_link_words_untouched();
}

TEST_F(MovedSection38, AnEncounterBuildsAndAimsWithTheModulesWordsAtTheNewBase) {
    write_bank(770, 0x0770, 0x1770, 46);
    write_bank(760, 0x0760, 0x1760, 20);
    write_bank(3, 0x0003, 0x1003, 4);
    const uint32_t t = spawn(moved(0x8024A610));  // E1's set-up
    call_state(moved(0x8024A610), t);
    EXPECT_EQ(handler(t), moved(0x8024ABC0)) << "the trigger wait at the new base";
    EXPECT_EQ(mem.u32(record_at(t, 0) + 0x30), moved(base + 0x184F8) | 0x40000000u) << "module data at the new base";
    EXPECT_EQ(mem.u32(record_at(t, 1) + 0x30), 0xC017AF38u) << "section 11's data stays";
    // The approach: the camera's eye within 10 of the player; the opponent goes to E1's BSS word at the new base.
    mem.write_f32(moved(base + 0x1C6C4), 0.5f);
    mem.write_u32(gs + 0xE0, player_object);
    mem.write_u32(player_object + 0x2C, player_record);
    mem.write_u32(gs + 0xE8, camera_object);
    mem.write_u32(camera_object + 0x2C, camera_record);
    write_point(player_record + 4, 0.0f, 0.0f, 0.0f);
    write_point(camera_record + 0x30, 1.0f, 40.0f, 1.0f);
    testbench::PatchedEntryFake opponents(velquora::section_11::spawn_task_from_table_83300_address,
                                          velquora::section_11::spawn_task_from_table_83300);
    opponents.script_returns({}, 0x80561000);
    call_state(moved(0x8024ACD8), t);
    EXPECT_EQ(handler(t), moved(0x8024AF30));
    EXPECT_EQ(mem.u32(moved(0x8025DDE0)), 0x80561000u);
    ASSERT_FALSE(services->camera.calls().empty());
    EXPECT_EQ(testbench::camera_request(services->camera.calls().back()).tag, moved(base + 0x1C4AC));
    expect_link_words_untouched();
}

}  // namespace

// Section 38 loaded away from its link address with the overlay switch
// VQ_RELOCATE_OVERLAYS on (set before the program registers its sections, as
// a run would have it, so this is a program of its own): the module's
// handlers are found at the new base, and a spawner installs handlers,
// reads module floats and writes its BSS word at the new base, leaving the
// words at the link address as they were.
#include <cstdlib>

#include <gtest/gtest.h>

#include "../section_038/scene38_fixture.h"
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

}  // namespace

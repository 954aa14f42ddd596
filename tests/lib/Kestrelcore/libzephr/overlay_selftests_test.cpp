// The overlay self-tests on a table of their own with the geometry of the
// game's sections 6 and 156: their lines, their read times, and that they
// leave the live registry and overlay state exactly as they found them.
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "zephr/env_switch.h"
#include "zephr/func.h"
#include "zephr/overlays.h"
#include "zephr/sections.h"

namespace {

__attribute__((noipa)) void some_function(uint8_t*, zephr_context*) {}

constexpr uint32_t file56_rom = 0x7FC440, file56_ram = 0x80358820, file56_size = 0x343A0;
constexpr uint32_t tail_function = 0x803757B0;  // its last word is the first word of .file_55

// Section 156: a long first function up to the tail function; the tail
// function (0x34 bytes); two functions wholly inside the .file_55 load; one
// that straddles the start of the .file_54 load; 21 functions after it.
std::vector<SectionFunction> file56_functions() {
    const auto offset = [](uint32_t address) { return address - file56_ram; };
    std::vector<SectionFunction> functions{{some_function, 0, offset(tail_function)},
                                           {some_function, offset(tail_function), 0x34},
                                           {some_function, offset(0x803757E4), 0x118},
                                           {some_function, offset(0x803758FC), 0x100},
                                           {some_function, offset(0x80383700), 0x360}};
    for (uint32_t i = 0; i < 21; ++i) functions.push_back({some_function, offset(0x80383A60) + 0x100 * i, 0x100});
    return functions;
}

std::vector<SectionFunction> g_file56 = file56_functions();
SectionFunction g_main[] = {{some_function, 0, 0x40}};

class OverlaySelfTests : public ::testing::Test {
protected:
    void SetUp() override {
        zephr::reset_section_registry_for_tests();
        zephr::reset_overlays_for_tests();
        zephr::reset_env_switches_for_tests();
        table_[0] = CodeSection{file56_rom, file56_ram, file56_size, g_file56.data(), g_file56.size(), nullptr, 0, 156};
        table_[1] = CodeSection{0x1060, 0x80000460, 0x5D770, g_main, 1, nullptr, 0, 6};
        zephr::register_section_tables(table_, 2, 200);
        zephr::init_section_registry();
        zephr::map_section(zephr::code_sections_by_rom().at(0x1060), static_cast<int32_t>(0x80000460));
    }
    void TearDown() override {
        for (const char* name : set_variables_) unsetenv(name);
        zephr::reset_env_switches_for_tests();
        zephr::reset_overlays_for_tests();
        zephr::reset_section_registry_for_tests();
    }
    void set_env(const char* name) {
        setenv(name, "1", 1);
        set_variables_.push_back(name);
    }
    static std::string run(zephr::OverlaySelfTest test) {
        ::testing::internal::CaptureStderr();
        zephr::run_overlay_selftest(test);
        return ::testing::internal::GetCapturedStderr();
    }
    static std::string announce() {
        ::testing::internal::CaptureStderr();
        zephr::announce_load(0, 0x80000000, 0);
        return ::testing::internal::GetCapturedStderr();
    }

    CodeSection table_[2];
    std::vector<const char*> set_variables_;
};

const char* const eviction_lines =
    "[selftest] a .file_54 load at 803837E0+A5F0 over a loaded .file_56: dropped 0 sections and 22 functions "
    "(expected 0 sections and 22 functions with the fix, 1 section and 0 functions without it)\n"
    "[selftest] cleanup dropped 1 remaining section of .file_56\n";

const char* const dma_lines =
    "[selftest] .file_56 replayed as 27 unannounced chunks of 2000: claimed 1 section (ram 80358820); 0x803757B0 "
    "callable before: no, mid-load: no, after: yes -- PASS\n"
    "[selftest] the same load offered again claimed 0 sections -- PASS\n"
    "[selftest] the same load as one whole-file DMA claimed 1 section, 0x803757B0 callable: yes -- PASS\n"
    "[selftest] the 0x80089518 stream buffer read of .main claimed 0, implied base 8002D2F8 against .main's 80000460 "
    "-- PASS\n"
    "[selftest] cleanup dropped 0 sections of .file_56\n";

const char* const tail_clip_lines =
    "[selftest] .file_55 at 803757E0 over .file_56: 803757B0 registered: yes, survives the clip: yes (1 kept, 24 "
    "dropped) -- PASS\n"
    "[selftest] under the strict rule 803757B0 survives: no (25 dropped) -- PASS\n"
    "[selftest] a load 4 bytes deeper (803757DC) drops 803757B0: yes (0 kept, 25 dropped) -- PASS\n"
    "[selftest] .file_56 re-loaded while still listed: 803758FC was dropped: yes, restored: yes (24 repaired, "
    "claimed 0) -- PASS\n"
    "[selftest] without the repair 803758FC comes back: no -- PASS\n";

struct LinesCase {
    const char* name;
    zephr::OverlaySelfTest test;
    const char* lines;
};

class SelfTestLines : public OverlaySelfTests, public ::testing::WithParamInterface<LinesCase> {};

TEST_P(SelfTestLines, ArePrintedExactlyAndTheLiveRegistryStaysAsItWas) {
    const zephr::RegistrySnapshot before = zephr::snapshot_registry();
    EXPECT_EQ(run(GetParam().test), GetParam().lines);
    EXPECT_TRUE(zephr::snapshot_registry() == before);
    EXPECT_EQ(zephr::loaded_sections().size(), 1u);
    EXPECT_EQ(zephr::find_mapped_function(static_cast<int32_t>(tail_function)), nullptr);
}

INSTANTIATE_TEST_SUITE_P(Tests, SelfTestLines,
                         ::testing::Values(LinesCase{"eviction", zephr::OverlaySelfTest::eviction, eviction_lines},
                                           LinesCase{"dma", zephr::OverlaySelfTest::dma, dma_lines},
                                           LinesCase{"tail_clip", zephr::OverlaySelfTest::tail_clip, tail_clip_lines}),
                         [](const auto& row) { return std::string(row.param.name); });

TEST_F(OverlaySelfTests, WithWholeSectionEvictionTheEvictionLineShowsOneSection) {
    zephr::set_partial_eviction(false);
    const std::string lines = run(zephr::OverlaySelfTest::eviction);
    EXPECT_EQ(lines.substr(0, lines.find('\n') + 1),
              "[selftest] a .file_54 load at 803837E0+A5F0 over a loaded .file_56: dropped 1 section and 0 functions "
              "(expected 0 sections and 22 functions with the fix, 1 section and 0 functions without it)\n");
}

// What the game has under way when a self-test runs: section 156 listed and
// clipped, the strict tail rule, a pending dropped count, a chunked read of
// section 6 half done. The self-tests work on copies of all of it (so some
// of their checks fail here), and the game's state is untouched afterwards.
TEST_F(OverlaySelfTests, LeaveTheLiveSwitchesCountersAndClaimStateAsTheyWere) {
    zephr::map_rom_range(file56_rom, static_cast<int32_t>(file56_ram), file56_size);
    zephr::set_tail_clip_keep(false);
    zephr::evict_range(0x803757E0, 0x10);  // the tail function and the next one go
    zephr::unmap_function(static_cast<int32_t>(0x80000460));  // section 6 now needs a repair
    ASSERT_FALSE(zephr::claim_unannounced_load(0x1060, 0x80000460, 0x2000, nullptr));  // its first chunk
    const zephr::RegistrySnapshot before = zephr::snapshot_registry();

    ::testing::internal::CaptureStderr();
    for (auto test : {zephr::OverlaySelfTest::eviction, zephr::OverlaySelfTest::dma, zephr::OverlaySelfTest::tail_clip})
        zephr::run_overlay_selftest(test);
    const std::string lines = ::testing::internal::GetCapturedStderr();
    // The copy has the strict rule in force, section 156 listed and the
    // pending count of 2.
    EXPECT_NE(lines.find("registered: no, survives the clip: no (0 kept, 27 dropped) -- FAIL\n"), std::string::npos)
        << lines;

    EXPECT_TRUE(zephr::snapshot_registry() == before);
    EXPECT_EQ(zephr::take_dropped_function_count(), 2u);
    EXPECT_EQ(zephr::take_kept_tail_count(), 0u);
    // The section 6 read goes on where it stopped, completes and repairs it.
    EXPECT_FALSE(zephr::claim_unannounced_load(0x1060 + 0x2000, 0x80000460 + 0x2000, 0x5B770, nullptr));
    EXPECT_EQ(zephr::take_repaired_function_count(), 1u);
    // The strict rule is still in force: the last word alone drops a function.
    zephr::evict_range(tail_function - 4, 4);
    EXPECT_EQ(zephr::take_dropped_function_count(), 1u);
    EXPECT_EQ(zephr::take_kept_tail_count(), 0u);
}

TEST_F(OverlaySelfTests, EachRunsOnceAtTheFirstAnnouncementThatSeesItsVariable) {
    EXPECT_EQ(announce(), "");
    set_env("VQ_SELFTEST_EVICT");
    EXPECT_EQ(announce(), eviction_lines);
    EXPECT_EQ(announce(), "");
    set_env("VQ_SELFTEST_TAIL_CLIP");
    set_env("VQ_SELFTEST_DMA_OVERLAY");
    EXPECT_EQ(announce(), std::string(dma_lines) + tail_clip_lines);
    EXPECT_EQ(announce(), "");
    EXPECT_EQ(zephr::get_overlay_load_count(), 5u);
}

TEST_F(OverlaySelfTests, TheAnnouncementRegistersItsRangeAfterTheSelfTest) {
    set_env("VQ_SELFTEST_DMA_OVERLAY");
    ::testing::internal::CaptureStderr();
    zephr::announce_load(file56_rom, file56_ram, file56_size);
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), dma_lines);
    EXPECT_NE(zephr::find_mapped_function(static_cast<int32_t>(tail_function)), nullptr);
    EXPECT_EQ(zephr::loaded_sections().size(), 2u);
}

TEST_F(OverlaySelfTests, AScratchCopyIsSeenOnlyByTheThreadThatMadeIt) {
    const auto address = static_cast<int32_t>(0x80500000);
    {
        const zephr::ScratchOverlayState scratch;
        zephr::map_function(address, some_function);
        zephr::set_tail_clip_keep(false);
        EXPECT_EQ(zephr::find_mapped_function(address), some_function);
        zephr_func_t* seen_elsewhere = some_function;
        std::thread other([&] { seen_elsewhere = zephr::find_mapped_function(address); });
        other.join();
        EXPECT_EQ(seen_elsewhere, nullptr);
    }
    EXPECT_EQ(zephr::find_mapped_function(address), nullptr);
    // The live rule again: a tail clip keeps the first function.
    zephr::map_rom_range(file56_rom, static_cast<int32_t>(file56_ram), file56_size);
    zephr::evict_range(tail_function - 4, 0x10);
    EXPECT_EQ(zephr::take_kept_tail_count(), 1u);
}

}  // namespace

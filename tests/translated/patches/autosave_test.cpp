// The autosave gate and the autosave write: the hashed regions, the manual
// save on the trigger's rising edge, the timed save every 120 s, the
// suppression reports, and the directory entry the write fills in. The write
// goes through the game's own pak routines to the emulated pak (a save image
// in a test folder); the library's read/write call is watched, and its
// failures scripted, at the console native.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "image_differential.h"
#include "testbench/port_glue.h"
#include "testbench/area_task.h"
#include "testbench/fakes.h"
#include "testbench/game_heap.h"
#include "testbench/save_game.h"
#include "testbench/temp_folder.h"
#include "vantrel/pak_emulation.h"
#include "zephr/game_entry.h"
#include "zephr/save_memory.h"
#include "testbench/guest_call.h"
#include "testbench/memory_diff.h"
#include "velquora/patch1.h"
#include "velquora/patch2.h"
#include "velquora/patch_state.h"
#include "velquora/section_011.h"

namespace {

namespace as = velquora::patch_state::autosave;
namespace s11 = velquora::section_11;

constexpr uint32_t gs = 0x801BBBF0;
// SetUp puts 0xDEADBEEF here. Computing the area code replaces it with the area task's address, so
// the word shows whether the code was asked for.
constexpr uint32_t area_task_word = 0x801BBAD0;
// Not zero, because the agreement scripts further down take a time of 0 to mean the write instead
// of the gate.
constexpr uint32_t start_us = 1000000;
constexpr uint32_t minutes2_us = 120000000;

// A second, independent computation of the hash the gate keeps. Each byte is xored in before the
// multiplication, and the product wraps at 32 bits.
uint32_t fnv1a(const std::vector<uint8_t>& bytes) {
    uint32_t h = 2166136261u;
    for (uint8_t b : bytes) h = (h ^ b) * 16777619u;
    return h;
}

struct RegionRange {
    uint32_t first, length;
};
// The order matters: region k has its hash at current_hashes + 4 * k and its bit 1 << k in the
// change mask. Region 0 covers gs + 0x02 to gs + 0x0B and sets 0x01; region 6 sets 0x40.
const RegionRange regions[7] = {{gs + 0x02, 10},   {gs + 0x0E, 16},   {gs + 0x39D, 1},   {0x8008DC20, 0x64},
                                {0x801BED38, 0x200}, {0x8017DC40, 0x9E}, {0x80183CE0, 0x204}};

// One transfer of the library's read/write call: which channel's record, which way, where.
struct PakAccess {
    uint32_t channel;
    bool write;
    uint32_t offset;
};

constexpr uint32_t pfs_records = 0x8005CE70, pfs_record_size = 104;
// The header comes first and the slots follow it, so slot n starts at 256 + 3328 * n: slot 2 at
// 6912, slot 3 at 10240.
constexpr uint32_t header_size = 256, slot_size = 3328;

// A test sets guest memory and the clock, runs the gate or the write, and then looks at three
// things: the transfers noted by the fake, the gate's state in guest memory and its lines on
// stderr. SetUp leaves a state in which a save is allowed, so a test only has to spoil the
// condition it is about.
class Autosave : public testbench::PortGlueTest {
protected:
    void SetUp() override {
        PortGlueTest::SetUp();
        // The game comes first, because its save type decides the size of the image that
        // init_saving makes.
        testbench::select_save_test_game(folder.path(), 5);
        zephr::init_saving(rdram(), [] { return true; });  // sizes the image; the thread ends at once
        zephr::join_saving_thread();
        // The game's pak routines take their buffers from this heap; the write tests allow changes
        // in exactly this range.
        testbench::init_game_heap(rdram(), &ctx, 0x80500000, 0x40000);
        // After the registry is built, so that the fakes stand in the function map.
        read_write = std::make_unique<testbench::RecordingFake>(0x80029784u);  // osPfsReadWriteFile
        // Arguments arrive as on the console: the record in r4, the direction in r6, the offset in
        // r7, and the size and buffer on the stack at 0x10 and 0x14. A record at 0x8005CED8 is 104
        // bytes past the first and therefore channel 1. The transfer is noted before the scripted
        // answer is looked at, so failed writes are counted too.
        read_write->on_call([this](uint8_t* r, zephr_context* c) {
            const uint32_t sp = static_cast<uint32_t>(c->r29);
            const bool write = static_cast<uint8_t>(c->r6) == 1;
            accesses.push_back({(static_cast<uint32_t>(c->r4) - pfs_records) / pfs_record_size, write,
                                static_cast<uint32_t>(c->r7)});
            // The flag is sampled in the middle of the save, at the header write, because it is
            // clear again once the write has returned.
            if (write && c->r7 == 0) in_progress_at_header = velquora::game::autosave_in_progress();
            if (c->r2 != 0) return;  // a scripted failure: the pak is not touched
            c->r2 = vantrel::pfs_read_write_file(r, static_cast<uint32_t>(c->r4), static_cast<int32_t>(c->r5),
                                                 static_cast<uint8_t>(c->r6), static_cast<int32_t>(c->r7),
                                                 static_cast<int32_t>(mem.u32(sp + 0x10)), mem.u32(sp + 0x14));
        });
        // From here on the state permits a save: autosave on, camera mode 2, scene 1-2-3, device 1
        // and slot 2.
        settings.autosave_mode = 1;
        mem.write_u8(gs + 0x29A, 2);
        set_scene(1, 2, 3);
        mem.write_u8(0x801BEC02, 1);
        mem.write_u8(0x801BEC05, 2);
        // Distinct contents in every hashed region.
        for (const auto& r : regions)
            for (uint32_t i = 0; i < r.length; ++i) mem.write_u8(r.first + i, static_cast<uint8_t>(r.first + i * 3));
        mem.write_u8(0x801BBBF0 + 0x16B, 0);  // the play mode: not demo play
        // The sound ids as the save's refresh writes them here (no sound playing), so a save changes no hash.
        for (uint32_t g = 0; g < 4; ++g) mem.write_u16(gs + 0x0E + 2 * g, 0);
        set_area_task(24);  // area code 0x0305
        mem.write_u32(area_task_word, 0xDEADBEEF);
    }
    void TearDown() override {
        zephr::reset_saving_for_tests();
        zephr::reset_games_for_tests();
        PortGlueTest::TearDown();
    }
    void set_scene(uint8_t a, uint8_t b, uint8_t c) {
        mem.write_u8(gs + 0x254, a);
        mem.write_u8(gs + 0x255, b);
        mem.write_u8(gs + 0x256, c);
    }
    void set_area_task(uint16_t area_id) { testbench::put_area_task(mem, area_id); }
    // Three bits make up the trigger: 0x2000, 0x20 and 0x10. The released state keeps 0x2000 down,
    // so the edge comes from the two lower bits.
    void trigger(bool on) { mem.write_u16(gs + 0x9E, on ? 0x2030 : 0x2000); }
    // The gate sees time and trigger only when it runs. A release therefore has to be followed by
    // a gate call before the next press counts as a new edge.
    void gate_at(uint64_t us) {
        clock.set_us(us);
        testbench::call_guest(rdram(), &ctx, velquora::patch1::autosave_gate_address);
    }
    // Runs the gate at `us` and returns what it printed.
    std::string gate_output_at(uint64_t us) {
        testing::internal::CaptureStderr();
        gate_at(us);
        return testing::internal::GetCapturedStderr();
    }
    // Header pages written: one per save that got as far as its listing.
    size_t saves() const { return count_writes([](const PakAccess& a) { return a.offset == 0; }); }
    // Attempts are counted, whether or not the library accepted them.
    size_t slot_writes() const { return count_writes([](const PakAccess& a) { return a.offset >= header_size; }); }
    template <typename Pred>
    size_t count_writes(Pred pred) const {
        size_t n = 0;
        for (const PakAccess& a : accesses) n += a.write && pred(a) ? 1 : 0;
        return n;
    }
    // Needs at least one noted transfer. When none of them is a header write, the first transfer
    // is returned.
    const PakAccess& last_header_write() const {
        for (auto it = accesses.rbegin(); it != accesses.rend(); ++it)
            if (it->write && it->offset == 0) return *it;
        return accesses.front();
    }
    // The bytes pass through guest memory at 0x80480000 and overwrite what is there, so a test
    // comparing memory has to allow that range.
    std::vector<uint8_t> pak_bytes(uint32_t offset, uint32_t length) {
        zephr::save_read(rdram(), zephr::guest_address(0x80480000u), offset, length);
        return mem.bytes(0x80480000u, length);
    }

    testbench::TempFolder folder;
    // Made in SetUp rather than with the fixture, since it must replace a function that is
    // registered there.
    std::unique_ptr<testbench::RecordingFake> read_write;
    std::vector<PakAccess> accesses;
    bool in_progress_at_header = false;
};

// ---- hashes ------------------------------------------------------------------------------------------

TEST_F(Autosave, HashesAreFnv1aOverTheSevenRegions) {
    mem.write_u8(gs + 0x39D, 'a');  // the one-byte region: a known FNV-1a value
    gate_at(start_us);
    // Region 2 is the single byte, so its hash is the third word, and 0xE40C292C is the published
    // FNV-1a value of "a". This checks the test's own fnv1a too, which the loop below relies on.
    EXPECT_EQ(mem.u32(as::current_hashes + 8), 0xE40C292Cu);
    for (uint32_t i = 0; i < 7; ++i)
        EXPECT_EQ(mem.u32(as::current_hashes + 4 * i), fnv1a(mem.bytes(regions[i].first, regions[i].length))) << i;
    // The first run has nothing to compare with. It takes the hashes as its baseline, reports no
    // change and starts both times at the present.
    EXPECT_EQ(mem.u8(as::change_mask), 0);
    EXPECT_EQ(mem.u32(as::last_change_us), start_us);
    EXPECT_EQ(mem.u32(as::interval_start_us), start_us);
}

struct ChangeCase {
    uint32_t address;
    uint8_t mask;  // 0: outside every region
};

class ChangeMask : public Autosave, public ::testing::WithParamInterface<ChangeCase> {};

TEST_P(ChangeMask, AChangedRegionSetsItsBitAndTheChangeTime) {
    gate_at(start_us);
    // The xor makes the byte differ whatever it held, so the hash has to move if the address lies
    // in a region.
    mem.write_u8(GetParam().address, static_cast<uint8_t>(mem.u8(GetParam().address) ^ 0x5A));
    gate_at(start_us + 5000);
    EXPECT_EQ(mem.u8(as::change_mask), GetParam().mask);
    EXPECT_EQ(mem.u32(as::last_change_us), GetParam().mask ? start_us + 5000 : start_us);
}

// The addresses are mostly the first and last byte of a region, and then neighbours just beyond
// one. For the 0x64 bytes at 0x8008DC20 the last is 0x8008DC83, and 0x8008DC84 must leave the mask
// at 0.
INSTANTIATE_TEST_SUITE_P(Table, ChangeMask,
                         ::testing::Values(ChangeCase{gs + 0x02, 0x01}, ChangeCase{gs + 0x0B, 0x01},
                                           ChangeCase{gs + 0x0E, 0x02}, ChangeCase{gs + 0x1D, 0x02},
                                           ChangeCase{gs + 0x39D, 0x04}, ChangeCase{0x8008DC20, 0x08},
                                           ChangeCase{0x8008DC83, 0x08}, ChangeCase{0x801BED38, 0x10},
                                           ChangeCase{0x801BEF37, 0x10}, ChangeCase{0x8017DC40, 0x20},
                                           ChangeCase{0x8017DCDD, 0x20}, ChangeCase{0x80183CE0, 0x40},
                                           ChangeCase{0x80183EE3, 0x40},
                                           // just outside
                                           ChangeCase{gs + 0x01, 0}, ChangeCase{gs + 0x0C, 0}, ChangeCase{gs + 0x1E, 0},
                                           ChangeCase{gs + 0x39C, 0}, ChangeCase{gs + 0x39E, 0},
                                           ChangeCase{0x8008DC84, 0}, ChangeCase{0x801BEF38, 0},
                                           ChangeCase{0x8017DCDE, 0}, ChangeCase{0x80183EE4, 0}));

TEST_F(Autosave, ANewMaskReplacesTheOldOnlyWhenSomethingChanged) {
    gate_at(start_us);
    mem.write_u8(gs + 0x02, 0xEE);
    mem.write_u8(0x80183CE0, 0xEE);
    gate_at(start_us + 1000);
    // Regions 0 and 6 changed between two runs, which gives 0x01 | 0x40. The third run finds
    // nothing new and leaves both the mask and the time of the change alone.
    EXPECT_EQ(mem.u8(as::change_mask), 0x41);
    gate_at(start_us + 2000);
    EXPECT_EQ(mem.u8(as::change_mask), 0x41);
    EXPECT_EQ(mem.u32(as::last_change_us), start_us + 1000);
}

// ---- manual saves ---------------------------------------------------------------------------------------

TEST_F(Autosave, TheTriggersRisingEdgeSavesWhenSafeAndSettled) {
    gate_at(start_us);
    trigger(true);
    // The baseline counts as the last change, so at 167000 us the data has been quiet for exactly
    // the 167 ms required.
    EXPECT_EQ(gate_output_at(start_us + 167000), "[autosave] manual save -> status 0: committed (device 1, slot 2)\n");
    ASSERT_EQ(saves(), 1u);
    EXPECT_EQ(last_header_write().channel, 0u) << "device 1 is controller 0's pak";
    // The listing starts 16 bytes into the header and holds four entries of eight bytes, one for
    // each slot.
    EXPECT_EQ(pak_bytes(16, 32), mem.bytes(0x801BEB84, 32)) << "device 1's listing went to the header";
    EXPECT_EQ(ui.saved_indicators, 1);
    EXPECT_EQ(mem.u8(as::saved_hashes_valid), 1);
    EXPECT_EQ(mem.u32(as::interval_start_us), start_us + 167000);
    // Held: no second save. Released and pressed again: another.
    gate_at(start_us + 300000);
    EXPECT_EQ(saves(), 1u);
    trigger(false);
    gate_at(start_us + 400000);
    trigger(true);
    gate_at(start_us + 500000);
    // Nothing in the hashed regions changed since the first save, yet this one goes through: a
    // manual save does not ask for a change.
    EXPECT_EQ(saves(), 2u);
}

TEST_F(Autosave, OnlyAllThreeTriggerBitsTrigger) {
    gate_at(start_us);
    mem.write_u16(gs + 0x9E, 0xDFFF);  // everything but 0x2000
    gate_at(start_us + 200000);
    EXPECT_EQ(saves(), 0u);
}

TEST_F(Autosave, AManualSaveWaitsFor167msOfQuiet) {
    gate_at(start_us);
    // These bytes lie in regions 1 and 5, which the refusal names as gs-mid and bulk.
    mem.write_u8(gs + 0x10, 0xEE);
    mem.write_u8(0x8017DC50, 0xEE);
    gate_at(start_us + 10000);
    trigger(true);
    // The change was seen at 10000 us, so at 176000 us only 166 ms have passed, one short.
    EXPECT_EQ(gate_output_at(start_us + 176000),
              "[autosave] refused: save data not settled (166/167 ms | last change: gs-mid bulk)\n");
    EXPECT_EQ(saves(), 0u);
    // The edge is spent: holding the trigger does not try again.
    EXPECT_EQ(gate_output_at(start_us + 500000), "");
    EXPECT_EQ(saves(), 0u);
}

struct UnsafeCase {
    const char* name;
    uint8_t loading, scene_a, scene_b, scene_c, mode;
    const char* line;
};

class UnsafeManual : public Autosave, public ::testing::WithParamInterface<UnsafeCase> {};

// Unlike a refusal for unsettled data, an unsafe state does not use up the edge. The trigger is
// held throughout, and the save happens on the first run that finds the state safe. The bytes
// changed here lie outside the hashed regions, so the data stays settled.
TEST_P(UnsafeManual, IsRefusedAndTriedAgainEachFrameUntilSafe) {
    const UnsafeCase& c = GetParam();
    gate_at(start_us);
    mem.write_u8(0x8008DC18, c.loading);
    set_scene(c.scene_a, c.scene_b, c.scene_c);
    mem.write_u8(gs + 0x29A, c.mode);
    trigger(true);
    EXPECT_EQ(gate_output_at(start_us + 200000), c.line);
    EXPECT_EQ(gate_output_at(start_us + 250000), c.line);
    EXPECT_EQ(saves(), 0u);
    mem.write_u8(0x8008DC18, 0);
    set_scene(1, 2, 3);
    mem.write_u8(gs + 0x29A, 2);
    gate_at(start_us + 300000);
    EXPECT_EQ(saves(), 1u);
}

// Each case spoils one condition and keeps the other two good.
INSTANTIATE_TEST_SUITE_P(
    Table, UnsafeManual,
    ::testing::Values(
        UnsafeCase{"Loading", 1, 1, 2, 3, 2,
                   "[autosave] refused: unsafe state (cam mode 2 want 2 | scene 1-2-3 | loading 1)\n"},
        UnsafeCase{"Scene281", 0, 2, 8, 1, 2,
                   "[autosave] refused: unsafe state (cam mode 2 want 2 | scene 2-8-1 | loading 0)\n"},
        UnsafeCase{"CameraMode", 0, 1, 2, 3, 5,
                   "[autosave] refused: unsafe state (cam mode 5 want 2 | scene 1-2-3 | loading 0)\n"}),
    [](const ::testing::TestParamInfo<UnsafeCase>& param_info) { return std::string(param_info.param.name); });

TEST_F(Autosave, AFailedSaveIsReportedAndNotKept) {
    // The answers are used up one per library call: the first save's slot write succeeds and its
    // header write returns 1, then the second save's slot write returns 2. The library's answer
    // becomes the printed status.
    read_write->script_returns({0, 1, 2});  // the header write fails, then the next slot write
    gate_at(start_us);
    trigger(true);
    EXPECT_EQ(gate_output_at(start_us + 200000),
              "[autosave] manual save -> status 1: save layer error (device 1, slot 2)\n");
    trigger(false);
    gate_at(start_us + 300000);
    trigger(true);
    EXPECT_EQ(gate_output_at(start_us + 400000),
              "[autosave] manual save -> status 2: save layer error (device 1, slot 2)\n");
    EXPECT_EQ(ui.saved_indicators, 0);
    EXPECT_EQ(mem.u8(as::saved_hashes_valid), 0);
}

TEST_F(Autosave, ARefusedDeviceIsReportedWithItsText) {
    mem.write_u8(0x801BEC02, 0);
    gate_at(start_us);
    trigger(true);
    EXPECT_EQ(gate_output_at(start_us + 200000),
              "[autosave] manual save -> status -2: refused: no save device selected (the save menu has not chosen "
              "one yet) (device 0, slot 2)\n");
    mem.write_u8(0x801BEC02, 2);
    mem.write_u8(0x801BEC05, 4);
    // A refused device used up the edge as well, so the trigger has to be released for one run
    // before the second attempt.
    trigger(false);
    gate_at(start_us + 300000);
    trigger(true);
    EXPECT_EQ(gate_output_at(start_us + 400000),
              "[autosave] manual save -> status -3: refused: slot cursor out of range (device 2, slot 4)\n");
}

// ---- timed saves ----------------------------------------------------------------------------------------

TEST_F(Autosave, SavesOnATimerAtMostOnceEvery120Seconds) {
    gate_at(start_us);
    // One microsecond short of the interval nothing happens; the next line is exactly on it. This
    // first timed save needs no change, because there are no saved hashes to compare with yet.
    EXPECT_EQ(gate_output_at(start_us + minutes2_us - 1), "");
    EXPECT_EQ(gate_output_at(start_us + minutes2_us), "[autosave] timed save -> status 0: committed (device 1, slot 2)\n");
    EXPECT_EQ(saves(), 1u);
    // Without a change the second interval would end in a suppression. The run 1000 us later
    // notices it early, so the data is long settled when the interval is over.
    mem.write_u8(gs + 0x02, 0xEE);
    gate_at(start_us + minutes2_us + 1000);
    gate_at(start_us + 2 * minutes2_us - 1);
    EXPECT_EQ(saves(), 1u);
    gate_at(start_us + 2 * minutes2_us);
    EXPECT_EQ(saves(), 2u);
}

TEST_F(Autosave, ATimedCheckThatFindsNothingNewReportsOnceAndRepeatsEveryFrame) {
    gate_at(start_us);
    gate_at(start_us + minutes2_us);
    ASSERT_EQ(saves(), 1u);
    const uint32_t t = start_us + 2 * minutes2_us;
    // The time settled runs from the baseline at start_us and not from the save, hence two full
    // intervals: 240000 ms.
    EXPECT_EQ(gate_output_at(t), "[autosave] interval elapsed, suppressed: nothing changed since the last save (cam "
                                 "mode 2 | last change mask 0x00 | settled for 240000 ms)\n");
    // The suppressed check does not restart the interval, so it is repeated on this run; the
    // reason is the same as before, and nothing is printed.
    EXPECT_EQ(gate_output_at(t + 16000), "");
    // A change: not settled yet (a new reason, so reported), then saved once settled.
    mem.write_u8(0x801BED40, 0xEE);
    // The byte is in region 4, so the mask is 0x10, and the change is noticed on this very run,
    // which gives 0 ms. Settling ends 167000 us later, as the last two runs show to the
    // microsecond.
    EXPECT_EQ(gate_output_at(t + 32000), "[autosave] interval elapsed, suppressed: save data not settled (cam mode 2 "
                                         "| last change mask 0x10 | settled for 0 ms)\n");
    EXPECT_EQ(gate_output_at(t + 32000 + 166999), "");
    EXPECT_EQ(gate_output_at(t + 32000 + 167000),
              "[autosave] timed save -> status 0: committed (device 1, slot 2)\n");
    EXPECT_EQ(mem.u8(as::last_reason), 0);
}

struct ReasonCase {
    const char* name;
    bool menu_open;
    uint8_t mode;
    const char* line;
};

class TimedSuppression : public Autosave, public ::testing::WithParamInterface<ReasonCase> {};

TEST_P(TimedSuppression, IsReportedOnceUntilTheReasonChanges) {
    gate_at(start_us);
    ui.menu_shown = GetParam().menu_open;
    mem.write_u8(gs + 0x29A, GetParam().mode);
    EXPECT_EQ(gate_output_at(start_us + minutes2_us), GetParam().line);
    EXPECT_EQ(gate_output_at(start_us + minutes2_us + 16000), "");
    EXPECT_EQ(saves(), 0u);
    // The interval still counts from the start, which is why the save follows on the next safe run
    // and not a whole interval later.
    EXPECT_EQ(mem.u32(as::interval_start_us), start_us);
    ui.menu_shown = false;
    mem.write_u8(gs + 0x29A, 2);
    gate_at(start_us + minutes2_us + 32000);
    EXPECT_EQ(saves(), 1u);
}

INSTANTIATE_TEST_SUITE_P(
    Table, TimedSuppression,
    ::testing::Values(ReasonCase{"Unsafe", false, 3,
                                 "[autosave] interval elapsed, suppressed: unsafe state (cam mode 3 | last change mask "
                                 "0x00 | settled for 120000 ms)\n"},
                      ReasonCase{"MenuOpen", true, 2,
                                 "[autosave] interval elapsed, suppressed: settings menu open (cam mode 2 | last change "
                                 "mask 0x00 | settled for 120000 ms)\n"}),
    [](const ::testing::TestParamInfo<ReasonCase>& param_info) { return std::string(param_info.param.name); });

TEST_F(Autosave, AnUnsafeTriggerAfterTheIntervalAlsoReportsTheSuppression) {
    gate_at(start_us);
    mem.write_u8(0x8008DC18, 1);
    trigger(true);
    // Both checks run in one call of the gate, the manual one first, and each prints its own line.
    EXPECT_EQ(gate_output_at(start_us + minutes2_us),
              "[autosave] refused: unsafe state (cam mode 2 want 2 | scene 1-2-3 | loading 1)\n"
              "[autosave] interval elapsed, suppressed: unsafe state (cam mode 2 | last change mask 0x00 | settled "
              "for 120000 ms)\n");
}

TEST_F(Autosave, SwitchedOffItForgetsItsTimersAndStartsAgainWhenOn) {
    gate_at(start_us);
    settings.autosave_mode = 0;
    testbench::MemorySnapshot before(rdram());
    gate_at(start_us + minutes2_us);
    EXPECT_EQ(saves(), 0u);
    EXPECT_EQ(mem.u8(as::hashes_started), 0);
    EXPECT_EQ(mem.u8(as::timer_started), 0);
    // Only the four bytes from previous_trigger may differ. Both started flags go back to 0 within
    // them, while the hashes and times stay in memory unused.
    EXPECT_EQ(before.describe_unexpected({{as::previous_trigger, 4}}, testbench::GuestTest::initial_sp), "");
    settings.autosave_mode = 1;
    const uint32_t on_again = start_us + minutes2_us + 1000;
    gate_at(on_again);
    // The interval begins with the first run after switching on. Had the old start time been kept,
    // a save would have been due at once.
    EXPECT_EQ(mem.u32(as::interval_start_us), on_again);
    gate_at(on_again + minutes2_us - 1);
    EXPECT_EQ(saves(), 0u);
    gate_at(on_again + minutes2_us);
    EXPECT_EQ(saves(), 1u);
}

TEST_F(Autosave, TheCameraUpdateRunsTheGateEveryFrame) {
    mem.write_u32(0x801BBCD8, 0);  // no camera record: only the gate runs
    clock.set_us(start_us);
    // The first run of the gate sets both values checked below, so they show that the camera
    // update reached it.
    testbench::call_guest(rdram(), &ctx, velquora::patch2::camera_update_address, {0x80310000u, 0x80310004u});
    EXPECT_EQ(mem.u8(as::hashes_started), 1);
    EXPECT_EQ(mem.u32(as::interval_start_us), start_us);
}

// ---- the write ------------------------------------------------------------------------------------------

struct WriteCase {
    const char* name;
    uint8_t device, slot;
    int32_t slot_write_result, status;  // the library's answer to the slot write, the write's status
    bool writes;
};

class Write : public Autosave, public ::testing::WithParamInterface<WriteCase> {};

TEST_P(Write, ChecksTheChoiceThenSavesThroughTheGamesRoutines) {
    const WriteCase& c = GetParam();
    mem.write_u8(0x801BEC02, c.device);
    mem.write_u8(0x801BEC05, c.slot);
    // The slot is written before the header, so the first answer belongs to the slot write; the
    // calls after it get 0.
    read_write->script_returns({c.slot_write_result}, 0);
    testbench::MemorySnapshot before(rdram());
    const auto result = testbench::call_guest(rdram(), &ctx, velquora::patch1::autosave_write_address);
    // The guest returns a 32-bit status sign-extended to 64 bits, so -2 must be widened as a
    // signed number before the comparison.
    EXPECT_EQ(result.v0, static_cast<uint64_t>(static_cast<int64_t>(c.status)));
    // Devices 1 and 2 with slots 0 to 3 are accepted. Any other choice must be turned down before
    // the pak is touched.
    const bool chosen = (c.device == 1 || c.device == 2) && c.slot < 4;
    EXPECT_EQ(slot_writes(), chosen ? 1u : 0u);
    EXPECT_EQ(saves(), c.writes ? 1u : 0u);
    EXPECT_FALSE(velquora::game::autosave_in_progress());
    // The game's routines take their buffers from the heap, fold the running counters into side record 0,
    // initialise the pak records and use their frames; besides these only the chosen entry may change.
    std::vector<testbench::GuestRange> allowed{{0x80500000, 0x40000}, {pfs_records, 4 * pfs_record_size},
                                               {0x8017DCC8, 0x16}, {0x8017DDA4, 6}, {0x80091BC0, 0x20},
                                               {0x80480000, 32}};  // and where the test reads the pak
    if (chosen) {
        // For device 2 and slot 3 this is offset 256 + 3328 * 3 = 10240 on channel 1.
        EXPECT_EQ(accesses.front().offset, header_size + slot_size * c.slot) << "a1 carries the chosen slot";
        EXPECT_EQ(accesses.front().channel, c.device - 1u);
    }
    if (c.writes) {
        EXPECT_TRUE(in_progress_at_header);
        const uint32_t directory = c.device == 1 ? 0x801BEB84 : 0x801BEBAC;
        EXPECT_EQ(pak_bytes(16, 32), mem.bytes(directory, 32));
        // Eight bytes per slot: slot 3 of device 2 may change 0x801BEBC4 to 0x801BEBCB, and a
        // write to a neighbouring entry is reported.
        allowed.push_back({directory + 8u * c.slot, 8});
        allowed.push_back({area_task_word, 4});  // the area code finds the area task again
    }
    EXPECT_EQ(before.describe_unexpected(allowed, testbench::GuestTest::initial_sp), "");
}

INSTANTIATE_TEST_SUITE_P(
    Table, Write,
    ::testing::Values(WriteCase{"Device1", 1, 0, 0, 0, true}, WriteCase{"Device2Slot3", 2, 3, 0, 0, true},
                      WriteCase{"NoDevice", 0, 0, 0, -2, false}, WriteCase{"Device3", 3, 1, 0, -2, false},
                      WriteCase{"Slot4", 1, 4, 0, -3, false}, WriteCase{"DeviceNotReady", 2, 1, 1, 1, false}),
    [](const ::testing::TestParamInfo<WriteCase>& param_info) { return std::string(param_info.param.name); });

TEST_F(Autosave, TheDirectoryEntryHoldsTheSaveSummary) {
    mem.write_u8(0x801BEC02, 2);
    mem.write_u8(0x801BEC05, 3);
    mem.write_u8(gs + 0x00, 0);
    mem.write_u8(0x8017DC89, 0x77);
    mem.write_u16(gs + 0x0A, 0xBEEF);
    mem.write_u16(gs + 0x08, 0x1234);
    mem.write_u8(gs + 0x1D, 0x5A);
    testbench::call_guest(rdram(), &ctx, velquora::patch1::autosave_write_address);
    // Slot 3's entry starts at 3 * 8 = 24. Byte 2 is the high byte of the area code 0x0305, byte 3
    // comes from 0x8017DC89, bytes 4 and 5 are the halfword 0xBEEF, byte 6 is the low byte of
    // 0x1234, and byte 7 is the 0x5A from gs + 0x1D.
    EXPECT_EQ(mem.bytes(0x801BEBAC + 24, 8), (std::vector<uint8_t>{1, 1, 0x03, 0x77, 0xBE, 0xEF, 0x34, 0x5A}));
    EXPECT_EQ(mem.u32(area_task_word), 0x80300000u);  // the area code was computed
    EXPECT_EQ(last_header_write().channel, 1u) << "device 2 is controller 1's pak";
}

TEST_F(Autosave, OutsideThePlayTheAreaByteIs0xFF) {
    mem.write_u8(gs + 0x00, 1);
    testbench::call_guest(rdram(), &ctx, velquora::patch1::autosave_write_address);
    // SetUp chose slot 2, so its entry starts at 16, and the area is byte 2 of it.
    EXPECT_EQ(mem.u8(0x801BEB84 + 16 + 2), 0xFF);
    EXPECT_EQ(mem.u32(area_task_word), 0xDEADBEEFu);  // the area code was not asked for
}

// What the autosave wrote is a slot the game's own load brings back.
TEST_F(Autosave, AnAutosaveLoadsBack) {
    mem.write_u16(gs + 0x0A, 0x0C2D);
    mem.write_u8(0x8008DC20 + 7, 0x81);
    ASSERT_EQ(testbench::call_guest(rdram(), &ctx, velquora::patch1::autosave_write_address).v0, 0u);
    // Both values are wiped after the save, so finding them again proves that they came from the
    // pak.
    mem.write_u16(gs + 0x0A, 0);
    mem.write_u8(0x8008DC20 + 7, 0);
    EXPECT_EQ(testbench::call_guest(rdram(), &ctx, s11::load_slot_of_pak_address, {uint32_t{1}, uint32_t{2}}).v0, 0u);
    EXPECT_EQ(mem.u16(gs + 0x0A), 0x0C2D);
    EXPECT_EQ(mem.u8(0x8008DC20 + 7), 0x81);
    // Neither the save nor the load may leave a buffer behind in the game's heap.
    EXPECT_TRUE(testbench::game_heap_blocks(mem).empty());
}

// ---- the patch image's code agrees with the port's -----------------------------------------------------

class AutosaveAgreement;

// One script: before each of its steps the scene changes, then the gate runs
// at the step's time, or the write runs alone.
struct AutosaveScript {
    const char* name;
    std::vector<uint64_t> times_us;  // the gate's time at each step; 0 runs the write instead
    // A plain function pointer, so the scripts are lambdas without captures. They work through the
    // public methods of the scene they are given and tell the steps apart by the index.
    void (*before)(AutosaveAgreement& scene, std::size_t step);
};

// Runs one script against the patch image's code and the port's and compares the two. The public
// methods open the fixture's protected helpers to the script lambdas, which are not members.
class AutosaveAgreement : public Autosave, public ::testing::WithParamInterface<AutosaveScript> {
public:
    void enabled(bool on) { settings.autosave_mode = on ? 1 : 0; }
    void menu(bool open) { ui.menu_shown = open; }
    void pull_trigger(bool on) { trigger(on); }
    void poke(uint32_t address, uint8_t value) { mem.write_u8(address, value); }
    void scene(uint8_t a, uint8_t b, uint8_t c) { set_scene(a, b, c); }
    void choose(uint8_t device, uint8_t slot) {
        mem.write_u8(0x801BEC02, device);
        mem.write_u8(0x801BEC05, slot);
    }
    // The next library call gets this result and later ones 0; whatever an earlier step had
    // scripted is replaced.
    void pak_answers(int32_t result) { read_write->script_returns({result}, 0); }

protected:
    static constexpr uint32_t save_copy = 0x80600000;  // where each step leaves the save image for the comparison

    void SetUp() override {
        Autosave::SetUp();
        // The image is read through guest memory into a host copy, from which reset() can restore
        // it for a further run.
        start_image.resize(zephr::save_size_for_type(5));
        zephr::save_read(rdram(), zephr::guest_address(save_copy), 0, static_cast<uint32_t>(start_image.size()));
        start_image = mem.bytes(save_copy, static_cast<uint32_t>(start_image.size()));
    }
    // Restores what lives outside guest memory: the save image, the noted transfers, the scripted
    // answers, the settings, the UI counters and the port's own autosave state. Anything left over
    // from one run would show up as a difference in the other.
    void reset() {
        zephr::save_write_host(start_image.data(), 0, static_cast<uint32_t>(start_image.size()));
        accesses.clear();
        read_write->clear_calls();
        read_write->script_returns({}, 0);
        settings.autosave_mode = 1;
        ui = testbench::TestUi{};
        velquora::game::reset_autosave_glue_for_tests();
    }
    std::vector<patch_image_test::Differential::Step> steps() {
        std::vector<patch_image_test::Differential::Step> out;
        for (std::size_t i = 0; i < GetParam().times_us.size(); ++i) {
            // The index is captured by value, because the steps run after this loop has ended.
            out.push_back([this, i] {
                GetParam().before(*this, i);
                std::string result = "gate";
                const uint64_t at = GetParam().times_us[i];
                if (at != 0) {
                    clock.set_us(at);
                    testbench::call_guest(rdram(), &ctx, velquora::patch1::autosave_gate_address);
                } else {
                    result = "status " + std::to_string(
                        testbench::call_guest(rdram(), &ctx, velquora::patch1::autosave_write_address).v0_s32());
                }
                // The pak is copied into guest memory after the step, so comparing that memory
                // compares the saved bytes too.
                zephr::save_read(rdram(), zephr::guest_address(save_copy), 0, static_cast<uint32_t>(start_image.size()));
                result += ", accesses";
                // The list is not cleared between steps, so a later step repeats the earlier
                // transfers. A write of slot 2 on device 1 adds " 0w6912".
                for (const PakAccess& a : accesses)
                    result += " " + std::to_string(a.channel) + (a.write ? "w" : "r") + std::to_string(a.offset);
                return result + ", saved indicators " + std::to_string(ui.saved_indicators) + ", in progress " +
                       std::to_string(velquora::game::autosave_in_progress());
            });
        }
        return out;
    }

    std::vector<uint8_t> start_image;
};

TEST_P(AutosaveAgreement, TheImagesGateAndWriteSaveAsThePortsDo) {
    patch_image_test::Differential differential(rdram(), &ctx, stack_begin, stack_end);
    // An empty string means that both sides agreed; otherwise the text says where they parted and
    // becomes the failure message.
    EXPECT_EQ(differential.compare([this] { reset(); }, steps()), "");
}

constexpr uint64_t t0 = start_us;
constexpr uint64_t interval = minutes2_us;

INSTANTIATE_TEST_SUITE_P(
    Cases, AutosaveAgreement,
    ::testing::Values(
        AutosaveScript{"disabled_then_enabled",
                       {t0, t0 + 1000, t0 + 2000, t0 + 3000},
                       [](AutosaveAgreement& s, std::size_t i) {
                           // Steps 0 and 1 run switched off, the second with the trigger pulled.
                           // From step 2 on the gate is on and the trigger released, so it has to
                           // start from a fresh baseline.
                           s.enabled(i >= 2);
                           s.pull_trigger(i == 1);
                       }},
        AutosaveScript{"manual_save_on_the_rising_edge",
                       {t0, t0 + 167000, t0 + 300000, t0 + 400000, t0 + 500000},
                       [](AutosaveAgreement& s, std::size_t i) { s.pull_trigger(i == 1 || i == 2 || i == 4); }},
        AutosaveScript{"manual_save_not_settled",
                       {t0, t0 + 10000, t0 + 176000, t0 + 500000},
                       [](AutosaveAgreement& s, std::size_t i) {
                           // The change is seen at 10 ms and the trigger pulled at 176 ms, which
                           // is 166 ms of quiet and one too few. Step 3 keeps holding it.
                           if (i == 1) s.poke(gs + 0x10, 0xEE), s.poke(0x8017DC50, 0xEE);
                           s.pull_trigger(i >= 2);
                       }},
        AutosaveScript{"manual_save_unsafe_then_safe",
                       {t0, t0 + 200000, t0 + 250000, t0 + interval + 1000, t0 + interval + 2000,
                        t0 + interval + 3000, t0 + interval + 400000},
                       [](AutosaveAgreement& s, std::size_t i) {
                           // The trigger stays down from step 1. Loading blocks steps 1 and 2,
                           // scene 2-8-1 step 3 and camera mode 3 step 4; step 5 is the first to
                           // find everything safe. Steps 3 and 4 lie past the interval, so the
                           // timed check has its say there as well.
                           s.pull_trigger(i >= 1);
                           s.poke(0x8008DC18, i == 1 || i == 2);
                           s.scene(2, i == 3 ? 8 : 2, 1);
                           s.poke(gs + 0x29A, i == 4 ? 3 : 2);
                       }},
        AutosaveScript{"timed_saves_and_their_suppressions",
                       {t0, t0 + interval - 1, t0 + interval, t0 + 2 * interval, t0 + 2 * interval + 1000,
                        t0 + 2 * interval + 2000, t0 + 2 * interval + 100000, t0 + 2 * interval + 300000},
                       [](AutosaveAgreement& s, std::size_t i) {
                           // The change comes 1 us before the interval ends, so step 2 finds the
                           // data unsettled, and step 3, a whole interval later, can save.
                           if (i == 1) s.poke(gs + 0x39D, 0x11);
                           s.menu(i == 4);
                           if (i == 5) s.poke(0x80183CE0, 0x22);
                       }},
        AutosaveScript{"a_failing_save",
                       {t0, t0 + 200000, t0 + interval + 300000},
                       [](AutosaveAgreement& s, std::size_t i) {
                           s.pull_trigger(i == 1);
                           // The manual save at 200 ms fails on its slot write. The last step
                           // comes 120.1 s after it, so a timed save is due whether the interval
                           // counts from the start or from the failed attempt.
                           s.pak_answers(i == 1 ? 1 : 0);
                       }},
        AutosaveScript{"writes_of_every_choice",
                       {0, 0, 0, 0, 0, 0},
                       [](AutosaveAgreement& s, std::size_t i) {
                           // The pairs are those of the write cases above. Step 1 also sets gs +
                           // 0x00, which gives the area byte 0xFF, and step 5 lets the slot write
                           // fail.
                           const uint8_t devices[] = {1, 2, 0, 3, 1, 2};
                           const uint8_t slots[] = {0, 3, 0, 1, 4, 1};
                           s.choose(devices[i], slots[i]);
                           s.poke(gs + 0x00, i == 1);
                           s.pak_answers(i == 5 ? 1 : 0);
                       }}),
    [](const ::testing::TestParamInfo<AutosaveScript>& param_info) { return std::string(param_info.param.name); });

}  // namespace

// The screen sprite spawners as one table: the parameter block's bytes as the
// object spawner sees them at the call (position, three size pairs, colours,
// flags, the bank's resource and entry), the template and the counter.
#include <array>
#include <optional>

#include <gtest/gtest.h>

#include "section156_rig.h"
#include "testbench/fakes.h"
#include "testbench/guest_call.h"
#include "testbench/memory_diff.h"
#include "velquora/section_011.h"

namespace {

using namespace section156_rig;

// These are guest entry addresses rather than C++ functions: a case stores one as its target and
// call_guest jumps to it, so each test drives the spawner through its argument registers and stack
// words.
constexpr uint32_t side_marker = 0x8037AD08, warning = 0x8037B0B0, flash_banner = 0x8037B5A0, timer_icon = 0x8037B9A4;
constexpr uint32_t row = 0x8037BBCC, bar = 0x8037D218, result = 0x8037E438, count = 0x80382B2C;
constexpr uint32_t status_label = 0x8037AAC0, part_icon = 0x8037BFB8, label_image = 0x80381F40, small_label = 0x803821B0;
constexpr uint32_t strip_cell = 0x803822F0, frame_tile = 0x80384F24, module_box = 0x80381310;
// Each template holds the address of its parameter block at +0x0C. A spawner fills in that word
// before it calls the object spawner, which is why the table test allows four bytes there to
// change.
constexpr uint32_t screen_template = 0x80181A84, count_template = 0x80389BB4, box_template = 0x80389AD8;
// A bank is a pair of words: the address of its resource ids, then the address of its entry table.
// SetUp fills in both.
constexpr uint32_t bank_262 = 0x8017251C, bank_273 = 0x80172574, bank_274 = 0x8017257C, bank_554 = 0x80172594;
// The four banks take 0x100 bytes each from 0x80309400, so they end at 0x803097FF and the counter
// byte sits directly behind them. A fifth bank at the same spacing would overwrite the counter.
constexpr uint32_t bank_data = 0x80309400, counter = 0x80309800;

// Gives every bank its own recognisable id: bank 273 is 0x111, so its resource reads 0x1111, and
// bank 554 is 0x22A, which gives 0x122A. The table below spells these results out as literals.
uint16_t resource_of(uint32_t bank) { return static_cast<uint16_t>(0x1000 + bank); }
// Packs bank and index into one word, so a wrong bank and a wrong index both show in a failure:
// bank 273, entry 20 gives 0xE0011114. The index must stay below 0x100 or it would run into the
// bank's digits.
uint32_t entry_of(uint32_t bank, uint32_t n) { return 0xE0000000u + bank * 0x100u + n; }

using Colour = std::array<uint8_t, 4>;
// The expected contents of one parameter block. The cases fill it by position, so a new field
// belongs at the end with a default, as texture_x has, or every row has to change.
struct Block {
    int16_t x, y;
    // The three pairs do not lie together in the block: A is at +0x04, B at +0x28 and C at +0x30.
    // The test gathers them into this order before comparing.
    std::array<uint16_t, 6> sizes;  // A, B, C as width, height
    Colour a;
    // An empty value also loosens the check on colour a, of which just the alpha byte is then
    // compared.
    std::optional<Colour> b;  // not written when empty
    uint16_t flags;
    uint16_t resource;
    uint32_t entry;
    uint32_t object_template;
    uint16_t texture_x = 0;  // +0x2E
};

// One call and what it must produce. The trailing clock may be left out and is then 0, so it is
// spelled out for the part icon rows whose colour depends on it.
struct SpawnerCase {
    const char* name;
    uint32_t spawner;
    // The words go to the guest as unsigned values, so a negative coordinate is written in 16-bit
    // form: 0xFFFB stands for -5.
    std::vector<uint32_t> args;  // after the task; the counter is the word `counter`
    // Written to game_state +0x1030 before the call. The row frame shows its effect: the same
    // arguments give an orange frame for 0 and a blue one for 1.
    uint8_t side_selector;
    Block want;
    uint16_t clock = 0;  // game_state +0x30, the broken-part pulse
};

// Replaces the object spawner with a fake that copies the parameter block while the call is
// running. The spawners under test run as they are, and the tests then read the copy through
// u16_at, u32_at and colour_at.
class ScreenSprites : public Section156Test {
protected:
    void SetUp() override {
        Section156Test::SetUp();
        const uint32_t banks[4][2] = {{262, bank_262}, {273, bank_273}, {274, bank_274}, {554, bank_554}};
        for (uint32_t i = 0; i < 4; ++i) {
            // The resource id sits at the start of the bank's slot and the entry words begin 0x10
            // behind it. With 32 entries the slot is used up to 0x90 of its 0x100 bytes.
            const uint32_t ids = bank_data + 0x100 * i, entries = ids + 0x10;
            mem.write_u16(ids, resource_of(banks[i][0]));
            // 32 entries cover the highest index the table expects, 25 for label 25. A case with a
            // larger index needs this loop widened first.
            for (uint32_t n = 0; n < 32; ++n) mem.write_u32(entries + 4 * n, entry_of(banks[i][0], n));
            mem.write_words(banks[i][1], {ids, entries});
        }
        // Starting at 3 rather than 0 lets a test tell an increment from a plain store of 1.
        mem.write_u8(counter, 3);
        spawner = std::make_unique<testbench::PatchedEntryFake>(velquora::section_11::spawn_object_counted_address,
                                                                velquora::section_11::spawn_object_counted);
        // Register r5 carries the template, whose word at +0x0C leads to the block. The bytes are
        // copied inside the call, so the checks do not depend on what that memory holds once the
        // spawner has returned.
        spawner->on_call([this](uint8_t* rdram, zephr_context* c) {
            const uint32_t block = zephr::load_u32(rdram, static_cast<uint32_t>(c->r5) + 0x0C);
            // 0x34 bytes reach just past the last field the tests read, the height of pair C at
            // +0x32.
            captured.assign(0x34, 0);
            for (uint32_t i = 0; i < 0x34; ++i) captured[i] = zephr::load_u8(rdram, block + i);
            // The fake does the counting through the pointer in r6. A count of 4 after a call
            // therefore means that the spawner passed the right address and added nothing itself.
            const auto count_at = static_cast<uint32_t>(c->r6);
            zephr::store_u8(rdram, count_at, static_cast<uint8_t>(zephr::load_u8(rdram, count_at) + 1));
            // 0 in r2 reports success. The spawners hand this value on as their own result.
            c->r2 = 0;
        });
    }
    // Undoes SetUp in reverse: the fake that was installed last is removed before the base fixture
    // is torn down.
    void TearDown() override {
        spawner.reset();
        Section156Test::TearDown();
    }
    // Guest memory is big-endian, so the byte at the lower offset is the high half: 0x12 followed
    // by 0x34 reads as 0x1234.
    uint16_t u16_at(uint32_t o) const { return static_cast<uint16_t>(captured[o] << 8 | captured[o + 1]); }
    uint32_t u32_at(uint32_t o) const { return uint32_t{u16_at(o)} << 16 | u16_at(o + 2); }
    Colour colour_at(uint32_t o) const { return {captured[o], captured[o + 1], captured[o + 2], captured[o + 3]}; }
    std::unique_ptr<testbench::PatchedEntryFake> spawner;
    // Stays empty until the default fake has been called, and the readers above do not check
    // bounds. Tests must assert that a call took place before they use them.
    std::vector<uint8_t> captured;
};

constexpr Colour black{0, 0, 0, 255}, white{255, 255, 255, 255};

// The index arguments map to bank entries by simple offsets: a status label n uses entry 20 + n, a
// count n uses 15 + n, and parts and labels use their number directly. Strip cell 5 is different:
// it takes entry 14 and picks its cell by texture offset, 5 x 16 = 80. A row kind 0 or 3 uses 10 +
// kind, while kind 6 uses entry 9.
std::vector<SpawnerCase> spawner_cases() {
    // The 256-wide images carry 128 as the width of pairs B and C and have flags 230, which is 102
    // with bit 0x80 added. A row combines its third argument with 0x46: 0x01 gives 0x47 and 0x80
    // gives 0xC6. The timer icon's first argument, 3, is not a coordinate; its x and y are the 214
    // and 56 that follow.
    return {
        {"side marker", side_marker, {10, 20, 2, counter}, 0, {10, 20, {8, 8, 8, 8, 8, 8}, {255, 255, 0, 255}, black, 102, 0x1111, entry_of(273, 20), screen_template}},
        {"warning", warning, {0xFFFB, 30, counter}, 0, {-5, 30, {64, 16, 64, 16, 64, 16}, {255, 64, 0, 255}, black, 102, 0x1111, entry_of(273, 16), screen_template}},
        {"flash banner", flash_banner, {146, 32, counter}, 0, {146, 32, {40, 8, 40, 8, 40, 8}, white, Colour{255, 0, 0, 255}, 102, 0x1111, entry_of(273, 17), screen_template}},
        {"timer icon", timer_icon, {3, 214, 56, counter}, 0, {214, 56, {32, 16, 32, 16, 32, 16}, {0, 0, 0, 128}, std::nullopt, 4, 0x1111, entry_of(273, 10), screen_template}},
        {"row kind 3", row, {40, 100, 0x01, 3, counter}, 0, {40, 106, {64, 16, 64, 16, 64, 16}, white, black, 0x47, 0x1111, entry_of(273, 13), screen_template}},
        {"row kind 0", row, {40, 100, 0x80, 0, counter}, 1, {40, 106, {64, 16, 64, 16, 64, 16}, white, black, 0xC6, 0x1111, entry_of(273, 10), screen_template}},
        {"row frame, side 1", row, {40, 100, 0, 6, counter}, 1, {40, 100, {64, 24, 64, 24, 64, 24}, {0, 160, 255, 255}, black, 0x46, 0x1111, entry_of(273, 9), screen_template}},
        {"row frame, side 0", row, {40, 100, 0, 6, counter}, 0, {40, 100, {64, 24, 64, 24, 64, 24}, {255, 128, 0, 255}, black, 0x46, 0x1111, entry_of(273, 9), screen_template}},
        {"bar A", bar, {16, 200, 0, counter}, 0, {16, 200, {256, 16, 128, 16, 128, 16}, {0, 160, 0, 255}, black, 230, 0x1111, entry_of(273, 6), screen_template}},
        {"bar B", bar, {16, 200, 1, counter}, 0, {16, 200, {256, 16, 128, 16, 128, 16}, {160, 0, 0, 255}, black, 230, 0x1111, entry_of(273, 6), screen_template}},
        {"result 0 side 1", result, {50, 80, 1, 0, counter, 0}, 0, {128, 80, {32, 24, 32, 24, 32, 24}, {0, 0, 255, 255}, black, 102, 0x1106, entry_of(262, 0), screen_template}},
        {"result 1 side 0", result, {50, 80, 0, 1, counter, 0}, 0, {130, 80, {32, 24, 32, 24, 32, 24}, {160, 0, 0, 255}, black, 102, 0x1106, entry_of(262, 1), screen_template}},
        {"result 8", result, {50, 80, 0, 8, counter, 0}, 0, {50, 86, {56, 16, 56, 16, 56, 16}, {255, 255, 0, 255}, black, 102, 0x1106, entry_of(262, 8), screen_template}},
        {"result 9", result, {50, 80, 0, 9, counter, 0}, 0, {108, 86, {16, 16, 16, 16, 16, 16}, {255, 160, 0, 255}, black, 102, 0x1106, entry_of(262, 9), screen_template}},
        {"result 10, n 2", result, {50, 80, 0, 10, counter, 2}, 0, {188, 80, {16, 16, 16, 16, 16, 16}, {0, 160, 160, 255}, black, 102, 0x1106, entry_of(262, 10), screen_template}},
        {"result 11, n 3", result, {50, 80, 0, 11, counter, 3}, 0, {194, 94, {8, 8, 8, 8, 8, 8}, {255, 255, 0, 255}, black, 102, 0x1106, entry_of(262, 11), screen_template}},
        {"count 0", count, {100, 20, 0, counter}, 0, {108, 20, {16, 16, 16, 16, 16, 16}, white, black, 102, 0x1112, entry_of(274, 15), count_template}},
        {"count 1", count, {100, 20, 1, counter}, 0, {108, 36, {16, 32, 16, 32, 16, 32}, white, black, 102, 0x1112, entry_of(274, 16), count_template}},
        {"count 2", count, {100, 20, 2, counter}, 0, {100, 36, {16, 32, 16, 32, 16, 32}, white, black, 102, 0x1112, entry_of(274, 17), count_template}},
        {"count 3", count, {100, 20, 3, counter}, 0, {116, 36, {16, 32, 16, 32, 16, 32}, white, black, 102, 0x1112, entry_of(274, 18), count_template}},
        {"count 4", count, {100, 20, 4, counter}, 0, {100, 68, {16, 32, 16, 32, 16, 32}, white, black, 102, 0x1112, entry_of(274, 19), count_template}},
        {"count 5", count, {100, 20, 5, counter}, 0, {116, 68, {16, 32, 16, 32, 16, 32}, white, black, 102, 0x1112, entry_of(274, 20), count_template}},
        {"count 6", count, {100, 20, 6, counter}, 0, {100, 20, {32, 64, 32, 64, 32, 64}, {160, 160, 160, 128}, black, 102, 0x1112, entry_of(274, 21), count_template}},
        {"count 7", count, {100, 20, 7, counter}, 0, {100, 20, {32, 16, 32, 16, 32, 16}, {160, 160, 160, 128}, black, 102, 0x1112, entry_of(274, 22), count_template}},
        {"status label 0", status_label, {124, 110, 0, counter}, 0, {124, 110, {72, 16, 72, 16, 72, 16}, {255, 255, 0, 255}, black, 102, 0x1111, entry_of(273, 20), screen_template}},
        {"status label 1", status_label, {136, 110, 1, counter}, 0, {136, 110, {48, 16, 48, 16, 48, 16}, {255, 0, 0, 255}, black, 102, 0x1111, entry_of(273, 21), screen_template}},
        {"status label 2", status_label, {136, 110, 2, counter}, 0, {136, 110, {64, 16, 64, 16, 64, 16}, {255, 128, 0, 255}, black, 102, 0x1111, entry_of(273, 22), screen_template}},
        {"status label 3", status_label, {136, 110, 3, counter}, 0, {136, 110, {64, 16, 64, 16, 64, 16}, {255, 128, 0, 255}, black, 102, 0x1111, entry_of(273, 23), screen_template}},
        {"part 0 intact", part_icon, {100, 40, 0, 0, counter}, 0, {100, 40, {16, 8, 16, 8, 16, 8}, white, black, 38, 0x1111, entry_of(273, 0), screen_template}},
        {"part 1 timer A", part_icon, {100, 40, 1, 2, counter}, 0, {104, 48, {8, 16, 8, 16, 8, 16}, {128, 0, 255, 255}, black, 38, 0x1111, entry_of(273, 1), screen_template}},
        {"part 2 intact", part_icon, {100, 40, 2, 0, counter}, 0, {100, 48, {8, 16, 8, 16, 8, 16}, white, black, 38, 0x1111, entry_of(273, 2), screen_template}},
        {"part 3 timer B", part_icon, {100, 40, 3, 3, counter}, 0, {108, 48, {8, 16, 8, 16, 8, 16}, {0, 0, 255, 255}, black, 38, 0x1111, entry_of(273, 3), screen_template}},
        {"part 4 broken, clock 0", part_icon, {100, 40, 4, 1, counter}, 0, {100, 56, {8, 16, 8, 16, 8, 16}, {255, 0, 0, 255}, black, 38, 0x1111, entry_of(273, 4), screen_template}, 0},
        {"part 5 broken, clock 8", part_icon, {100, 40, 5, 1, counter}, 0, {108, 56, {8, 16, 8, 16, 8, 16}, {255, 180, 180, 255}, black, 38, 0x1111, entry_of(273, 5), screen_template}, 8},
        {"label 12", label_image, {40, 60, 1, 2, 3, 12, counter}, 0, {40, 60, {32, 16, 32, 16, 32, 16}, {1, 2, 3, 255}, black, 102, 0x1112, entry_of(274, 12), count_template}},
        {"label 13", label_image, {40, 60, 1, 2, 3, 13, counter}, 0, {40, 60, {80, 16, 80, 16, 80, 16}, {1, 2, 3, 255}, black, 102, 0x1112, entry_of(274, 13), count_template}},
        {"label 25", label_image, {40, 60, 1, 2, 3, 25, counter}, 0, {40, 60, {128, 16, 128, 16, 128, 16}, {1, 2, 3, 255}, black, 102, 0x1112, entry_of(274, 25), count_template}},
        {"label 23", label_image, {0, 72, 160, 160, 160, 23, counter}, 0, {0, 72, {256, 16, 128, 16, 128, 16}, {160, 160, 160, 255}, black, 230, 0x1112, entry_of(274, 23), count_template}},
        {"label 24", label_image, {166, 88, 255, 255, 255, 24, counter}, 0, {166, 88, {64, 16, 64, 16, 64, 16}, white, black, 102, 0x1112, entry_of(274, 24), count_template}},
        {"small label 3", small_label, {10, 20, 9, 8, 7, 3, counter}, 0, {10, 20, {64, 16, 64, 16, 64, 16}, {9, 8, 7, 255}, black, 102, 0x1112, entry_of(274, 3), count_template}},
        {"small label 4", small_label, {10, 20, 9, 8, 7, 4, counter}, 0, {10, 20, {32, 8, 32, 8, 32, 8}, {9, 8, 7, 255}, black, 102, 0x1112, entry_of(274, 4), count_template}},
        {"strip cell 5", strip_cell, {10, 20, 9, 8, 7, 5, counter}, 0, {10, 20, {16, 16, 128, 16, 16, 16}, {9, 8, 7, 255}, black, 102, 0x1112, entry_of(274, 14), count_template, 80}},
        {"frame tile 2", frame_tile, {180, 124, 2, counter}, 0, {180, 124, {16, 48, 16, 48, 16, 48}, {160, 160, 160, 255}, black, 102, 0x122A, entry_of(554, 2), count_template}},
    };
}

// All cases share one fixture, so everything a call reads or changes has to be set again at the
// top of the loop.
TEST_F(ScreenSprites, EverySpawnerWritesItsBlock) {
    for (const SpawnerCase& sc : spawner_cases()) {
        // Without this the calls of earlier cases would add up and the check for exactly one call
        // would fail from the second case on.
        spawner->clear_calls();
        mem.write_u8(gs + 0x1030, sc.side_selector);
        mem.write_u16(gs + 0x30, sc.clock);
        // The fake raised the counter in the previous round, so it goes back to 3 for the expected
        // 4 to hold.
        mem.write_u8(counter, 3);
        std::vector<testbench::GuestArg> args{task_a};
        for (uint32_t a : sc.args) args.emplace_back(a);
        // Taken after the test's own writes, so that the comparison sees just what the guest call
        // changed.
        testbench::MemorySnapshot before(rdram());
        const testbench::CallResult result_ = testbench::call_guest(rdram(), &ctx, sc.spawner, args);
        // Besides the template's block word and the counter, only the stack words of the call itself.
        EXPECT_EQ(unexpected_changes(before, {{sc.want.object_template + 0x0C, 4}, {counter, 1}, {static_cast<uint32_t>(ctx.r29) + 0x10, 0x20}}), "") << sc.name;
        // Stops the whole test, not just this case, because the lines below read calls()[0] and
        // the captured block.
        ASSERT_EQ(spawner->calls().size(), 1u) << sc.name;
        EXPECT_EQ(result_.v0_u32(), 0u) << sc.name << ": created";
        // The reference points into the fake's call list, so it must not be used after the next
        // round's clear_calls.
        const testbench::RecordedCall& call = spawner->calls()[0];
        EXPECT_EQ(call.a0, task_a) << sc.name;
        EXPECT_EQ(call.a1, sc.want.object_template) << sc.name;
        EXPECT_EQ(call.a2, counter) << sc.name;
        EXPECT_EQ(mem.u8(counter), 4) << sc.name;
        const Block& w = sc.want;
        // The block stores coordinates as 16-bit words. The signed cast turns the warning's 0xFFFB
        // back into -5.
        EXPECT_EQ(static_cast<int16_t>(u16_at(0)), w.x) << sc.name;
        EXPECT_EQ(static_cast<int16_t>(u16_at(2)), w.y) << sc.name;
        // Reads the pairs in the order A, B, C that Block::sizes uses. Comparing them as one array
        // prints all six numbers when one is wrong.
        const std::array<uint16_t, 6> sizes{u16_at(4), u16_at(6), u16_at(0x28), u16_at(0x2A), u16_at(0x30), u16_at(0x32)};
        EXPECT_EQ(sizes, w.sizes) << sc.name;
        // The timer icon is the one case without a second colour. Its expected {0, 0, 0, 128} is
        // checked for the 128 alone, and the three zeros are placeholders that nothing compares.
        if (w.b) {
            EXPECT_EQ(colour_at(8), w.a) << sc.name;
            EXPECT_EQ(colour_at(0xC), *w.b) << sc.name;
        } else {
            EXPECT_EQ(captured[0xB], w.a[3]) << sc.name << ": only the alpha is written";
        }
        EXPECT_EQ(u16_at(0x10), w.flags) << sc.name;
        EXPECT_EQ(u16_at(0x18), w.resource) << sc.name;
        EXPECT_EQ(u32_at(0x1C), w.entry) << sc.name;
        EXPECT_EQ(u16_at(0x2C), 0) << sc.name;
        // 0 for each case that does not name a texture offset; the strip cell expects 80.
        EXPECT_EQ(u16_at(0x2E), w.texture_x) << sc.name;
        // The word at +0x12 is required to be 0 for the other spawners. For these four the test
        // makes no statement about it.
        if (sc.spawner != side_marker && sc.spawner != warning && sc.spawner != flash_banner && sc.spawner != timer_icon) {
            EXPECT_EQ(u16_at(0x12), 0) << sc.name;
        }
    }
}

TEST_F(ScreenSprites, AFailedSpawnLeavesTheCounter) {
    // Replaces the handler from SetUp, so this fake reports failure, captures nothing and leaves
    // the counter alone. Any change to the counter would have to come from the spawner itself.
    spawner->on_call([](uint8_t*, zephr_context* c) { c->r2 = 1; });
    mem.write_u8(counter, 3);
    testbench::call_guest(rdram(), &ctx, warning, {task_a, uint32_t{10}, uint32_t{10}, counter});
    EXPECT_EQ(mem.u8(counter), 3);
    // One recorded call also shows that the failure does not lead to a second attempt.
    EXPECT_EQ(spawner->calls().size(), 1u);
}

TEST_F(ScreenSprites, TheModuleSpawnersReportAFailedSpawn) {
    spawner->on_call([](uint8_t*, zephr_context* c) { c->r2 = 1; });
    mem.write_u8(counter, 3);
    // Label 12 succeeds in the table with the same arguments, so the different result here comes
    // from the fake's return value alone.
    const testbench::CallResult r = testbench::call_guest(
        rdram(), &ctx, label_image, {task_a, uint32_t{40}, uint32_t{60}, uint32_t{1}, uint32_t{2}, uint32_t{3}, uint32_t{12}, counter});
    // The object spawner's 1 must reach the caller unchanged.
    EXPECT_EQ(r.v0_u32(), 1u);
    EXPECT_EQ(mem.u8(counter), 3);
}

// Parts run from 0 to 5, so 6 is the first index out of range. The fake from SetUp is still active
// and would return 0 and raise the counter to 4, so a result of 1 with the counter at 3 means the
// spawner returned before calling it.
TEST_F(ScreenSprites, APartIndexAboveFiveSpawnsNothing) {
    mem.write_u8(counter, 3);
    const testbench::CallResult r =
        testbench::call_guest(rdram(), &ctx, part_icon, {task_a, uint32_t{100}, uint32_t{40}, uint32_t{6}, uint32_t{0}, counter});
    EXPECT_EQ(r.v0_u32(), 1u);
    EXPECT_TRUE(spawner->calls().empty());
    EXPECT_EQ(mem.u8(counter), 3);
}

TEST_F(ScreenSprites, TheModuleBoxWritesItsBoxBlock) {
    // Layout row of the box block: x +0x00, y +0x02, width +0x04, height +0x06,
    // colour A +0x08..+0x0B, 11 at +0x10, the argument at +0x12, colour B +0x14..+0x17.
    mem.write_u8(counter, 3);
    // Unlike in the other spawners, the counter comes second, right after the task. The position,
    // size, first colour, the argument for +0x12 and the second colour follow in that order, with
    // 0xFFFE standing for an x of -2.
    const testbench::CallResult r = testbench::call_guest(
        rdram(), &ctx, module_box,
        {task_a, counter, uint32_t{0xFFFE}, uint32_t{7}, uint32_t{320}, uint32_t{256}, uint32_t{32}, uint32_t{33},
         uint32_t{34}, uint32_t{128}, uint32_t{2}, uint32_t{5}, uint32_t{6}, uint32_t{7}, uint32_t{64}});
    // The block readers below index the captured bytes, which exist once the fake has run.
    ASSERT_EQ(spawner->calls().size(), 1u);
    EXPECT_EQ(r.v0_u32(), 0u);
    const testbench::RecordedCall& call = spawner->calls()[0];
    EXPECT_EQ(call.a0, task_a);
    EXPECT_EQ(call.a1, box_template);
    EXPECT_EQ(call.a2, counter);
    EXPECT_EQ(mem.u8(counter), 4);
    EXPECT_EQ(static_cast<int16_t>(u16_at(0)), -2);
    EXPECT_EQ(u16_at(2), 7);
    EXPECT_EQ(u16_at(4), 320);
    EXPECT_EQ(u16_at(6), 256);
    // The channels all have different values, so two swapped arguments cannot go unnoticed.
    EXPECT_EQ(colour_at(8), (Colour{32, 33, 34, 128}));
    EXPECT_EQ(u16_at(0x10), 11);
    EXPECT_EQ(u16_at(0x12), 2);
    // The second colour's alpha is the last argument of the call, 64.
    EXPECT_EQ(colour_at(0x14), (Colour{5, 6, 7, 64}));
}

}  // namespace

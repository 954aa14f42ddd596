// The set-up states over the kernel's real heap, resource table and task
// system with the cartridge's file loader: the overlay files of each scene
// kind from 0x801BF1A0 up, the module files at the top of the fresh heap,
// the area groups' saved placements, and the first mode request of a reset.
#include "mode_fixture.h"

namespace {

using namespace mode_test;

// This is also the base of the heap that ModeTest::SetUp makes, so the first overlay is expected
// at the very start of that range.
constexpr uint32_t overlay_region = 0x801BF1A0;
constexpr uint32_t saved_placements = 0x801BED38;  // eight 64-byte records

class ModeSetup : public ModeTest {
protected:
    void SetUp() override {
        ModeTest::SetUp();
        // A size of 0x44 is not a multiple of 8, so the rounding between two files loaded in a row
        // becomes visible in their destinations.
        for (uint32_t id = 1; id <= 60; ++id) add_file(id, pattern(0x44, static_cast<uint8_t>(id)), 0x44);
        add_files({99, 100});
        // Each descriptor's id is the low half of its own address, so the id in a task shows which
        // descriptor made it: 0x80164E58 gives 0x4E58.
        for (uint32_t d : {0x80164E44u, 0x80164E58u, 0x80164E6Cu}) descriptor(d, d & 0xFFFF, 0);
        // A nonzero fill lets the tests tell cleared records from untouched ones.
        for (uint32_t i = 0; i < 8 * 64; i += 4) mem.write_u32(saved_placements + i, 0xABABABAB);
    }
    // Sets the current area and its entry in the kind table, which has one halfword per area. The
    // set-up code finds the kind through the area, so both must be written.
    void set_area(uint32_t area, uint16_t kind) {
        mem.write_u16(game_state + 0x04, static_cast<uint16_t>(area));
        mem.write_u16(area_kinds + 2 * area, kind);
    }
    // Returns the destination of the first load with this id, or 0 if the file was not loaded; a
    // case that expects no load can therefore compare with 0.
    uint32_t destination_of(uint32_t id) const {
        for (const auto& l : loads)
            if (l.id == id) return l.destination;
        return 0;
    }
};

// One area and kind with the files expected in load order; clears_fight_byte tells whether the
// byte at +0x3A0 must be zeroed or keep its 7.
struct OverlayCase {
    uint16_t kind;
    uint32_t area;
    std::vector<uint32_t> files;
    bool clears_fight_byte;
};
class AreaOverlays : public ModeSetup, public ::testing::WithParamInterface<OverlayCase> {};
TEST_P(AreaOverlays, TheSceneKindNamesTheOverlayFilesLoadedOneAfterAnother) {
    const OverlayCase c = GetParam();
    set_area(c.area, c.kind);
    mem.write_u8(game_state + 0x3A0, 7);
    call(s11::load_area_overlays_address, {c.area});
    EXPECT_EQ(loaded_ids(), c.files);
    EXPECT_EQ(mem.u16(game_state + 0x2C), c.kind);
    uint32_t expected = overlay_region;
    for (const auto& l : loads) {
        // Each file must start at the previous file's end rounded up to 8. The first ends at
        // 0x801BF1E4, so the second starts at 0x801BF1E8.
        EXPECT_EQ(l.destination, expected) << l.id;
        expected = (l.destination + 0x44 + 7) & ~7u;
    }
    // Subtracting the padding gives back the unrounded end of the last file. With three files the
    // last ends at 0x801BF274 and expected is 0x801BF278, so the word must be 0x801BF274.
    EXPECT_EQ(mem.u32(0x80089470), expected - ((expected - (loads.back().destination + 0x44)) & 7));
    EXPECT_EQ(mem.u8(game_state + 0x3A0), c.clears_fight_byte ? 0u : 7u);
}
// Kind 5 appears with areas 190 and 210 because the area also counts: only 210 adds file 12.
INSTANTIATE_TEST_SUITE_P(Kinds, AreaOverlays,
                         ::testing::Values(OverlayCase{4, 115, {9, 10, 11}, true}, OverlayCase{5, 190, {9, 10, 11}, false},
                                           OverlayCase{5, 210, {9, 10, 11, 12}, false},
                                           OverlayCase{100, 30, {25, 26}, false}, OverlayCase{127, 30, {25, 53}, false},
                                           OverlayCase{1, 30, {9, 10}, false}, OverlayCase{16, 30, {24}, false},
                                           OverlayCase{200, 30, {9, 10, 11, 54}, false},
                                           OverlayCase{12, 35, {9, 10, 11, 16}, true}));

TEST_F(ModeSetup, TheSceneKindModuleGoesIntoALoadAreaAtTheTopOfTheHeap) {
    struct Case { uint16_t kind; uint32_t file, at, v0; };
    // File 100 goes 0x4020 bytes below the end of the fixture's heap, and file 56 goes 0x1A020
    // below it. Kind 1 has no module, so the routine returns 0 and loads nothing.
    for (Case c : {Case{100, 100, 0x8038B7E0, 1}, Case{4, 56, 0x803757E0, 1}, Case{17, 56, 0x803757E0, 1},
                   Case{1, 0, 0, 0}}) {
        loads.clear();
        // The previous case's load area is given back first; otherwise the next one could not be
        // expected at the same place under the top of the heap.
        call(s6::free_load_area_address);
        mem.write_u16(game_state + 0x2C, c.kind);
        EXPECT_EQ(call_u32(s11::load_scene_kind_module_address), c.v0) << c.kind;
        EXPECT_EQ(destination_of(c.file), c.at) << c.kind;
        if (c.file == 0) {
            EXPECT_TRUE(loads.empty());
        }
    }
}

// The expected results for one area: its placement group, whether the halfword at +0x02 is
// replaced by 1, and the halfword left at 0x80089354.
struct GroupCase {
    uint32_t area;
    uint16_t kind;
    int group;             // -1: none
    bool sets_variant_bits;
    uint16_t hold;
};
class FieldModeSetup : public ModeSetup, public ::testing::WithParamInterface<GroupCase> {};
TEST_P(FieldModeSetup, TheAreaGroupsPlacementsAndTheModulesAtTheirLinkAddresses) {
    const GroupCase c = GetParam();
    set_area(c.area, c.kind);
    // The value 0x40 is neither 0 nor 1, so the check below can tell a kept value from a replaced
    // one.
    mem.write_u16(game_state + 0x02, 0x40);
    mem.write_u8(game_state + 0x17C, 5);
    const uint32_t mode_task = root_task(0x80164E44);
    call(s11::field_mode_setup_handler_address, {mode_task, 0x8008DA88u});
    EXPECT_EQ(state_number(), 3u);
    EXPECT_EQ(destination_of(55), 0x803837E0u);  // the module of file 55 at its link address
    EXPECT_EQ(mem.u16(0x80089354), c.hold);
    EXPECT_EQ(mem.u16(game_state + 0x02), c.sets_variant_bits ? 1u : 0x40u);
    if (c.group >= 0) {
        // Fatal on a wrong count, because the next line reads the first recorded call.
        ASSERT_EQ(fakes->group_placements.calls().size(), 1u);
        EXPECT_EQ(fakes->group_placements.calls()[0].a0, static_cast<uint32_t>(c.group));
        EXPECT_EQ(mem.u32(saved_placements), 0u);  // the saved records cleared first
    } else {
        EXPECT_EQ(mem.u32(saved_placements), 0xABABABABu);
        EXPECT_TRUE(fakes->group_placements.calls().empty());
    }
    // The new area root in a task system of 150 tasks.
    const uint32_t root = mem.u32(root_word);
    EXPECT_EQ(mem.u32(root + 0x10), 0x4E58u);
    // The root is the only task, so 149 of the 150 slots are free.
    EXPECT_EQ(call_u32(s6::count_free_tasks_address), 149u);
    EXPECT_EQ(mem.u32(game_state + 0x1150), 0u);
}
// Where there is a group it equals the area divided by 10, as in 63 giving 6 and 93 giving 9, but
// 22 has none although 20 and 21 belong to group 2. Areas 20 and 21 also show that the other two
// results belong to single areas, not to the group.
INSTANTIATE_TEST_SUITE_P(Areas, FieldModeSetup,
                         ::testing::Values(GroupCase{20, 1, 2, true, 2}, GroupCase{21, 1, 2, false, 0},
                                           GroupCase{60, 1, 6, true, 0}, GroupCase{63, 1, 6, true, 0},
                                           GroupCase{70, 1, 7, false, 0}, GroupCase{76, 1, 7, true, 0},
                                           GroupCase{22, 1, -1, false, 0}, GroupCase{93, 1, 9, false, 0}));

// Area 20 has group 2 when the mode is 5, so it is mode 24 alone that stops the clearing and the
// placement call here.
TEST_F(ModeSetup, ModeTwentyFourKeepsTheSavedPlacementsAndTheKindsModuleFollowsFile55) {
    set_area(20, 4);
    mem.write_u8(game_state + 0x17C, 24);
    call(s11::field_mode_setup_handler_address, {root_task(0x80164E44), 0x8008DA88u});
    EXPECT_TRUE(fakes->group_placements.calls().empty());
    EXPECT_EQ(mem.u32(saved_placements + 7 * 64), 0xABABABABu);
    EXPECT_EQ(loaded_ids(), (std::vector<uint32_t>{9, 10, 11, 15, 55, 56}));  // 13 + 20 / 10
    // File 56 gets the same address as when it is loaded on its own, 0xE000 bytes below file 55.
    EXPECT_EQ(destination_of(56), 0x803757E0u);
}

// Three inputs that choose the first mode, then the mode and area that the reset must ask for.
struct ResetCase {
    uint16_t controller_word;
    uint8_t module_byte;
    uint16_t boot_state;
    uint8_t mode;
    uint16_t area;
};
class GameReset : public ModeSetup, public ::testing::WithParamInterface<ResetCase> {};
TEST_P(GameReset, TheResetRequestsItsFirstModeAndRebuildsMemory) {
    const ResetCase c = GetParam();
    mem.write_u16(0x80089474, c.controller_word);
    mem.write_u8(0x8008D5B0, c.module_byte);
    mem.write_u16(0x80037754, c.boot_state);
    mem.write_u32(game_state + 0x500, 0xABCDEF01);  // zeroed with the whole record
    mem.write_u8(game_state + 0x17D, 1);            // an old pending request goes with it
    call(s11::game_reset_handler_address, {root_task(0x80164E44), 0x8008DA88u});
    EXPECT_EQ(mem.u8(game_state + 0x17C), c.mode);
    EXPECT_EQ(mem.u16(game_state + 0x04), c.area);
    EXPECT_EQ(mem.u8(game_state + 0x17D), 1u);
    EXPECT_EQ(mem.u8(game_state + 0x165), 0u);  // the first request's transition types are discarded
    EXPECT_EQ(mem.u8(game_state + 0x166), 0u);
    EXPECT_EQ(mem.u32(game_state + 0x500), 0u);
    EXPECT_EQ(mem.u16(game_state + 0x02), 1u);
    const uint8_t options[] = {0, 1, 1, 0, 1, 1};  // +0x17..+0x1C
    for (uint32_t i = 0; i < 6; ++i) EXPECT_EQ(mem.u8(game_state + 0x17 + i), options[i]) << i;
    EXPECT_EQ(destination_of(55), 0x803837E0u);
    // The reset also keeps the module's load address in the game record.
    EXPECT_EQ(mem.u32(game_state + 0x20), 0x803837E0u);
    EXPECT_EQ(mem.u32(mem.u32(root_word) + 0x10), 0x4E6Cu);
    // With the root taken, 99 free slots mean a system of 100 tasks, against 150 after the field
    // set-up.
    EXPECT_EQ(call_u32(s6::count_free_tasks_address), 99u);
    EXPECT_EQ(mem.u32(saved_placements + 7 * 64), 0u);
}
// The inputs are tested in order. A zero controller word gives mode 36 whatever the other two
// hold, then a set module byte gives mode 7, and only after that does the boot state choose
// between 33 and 17.
INSTANTIATE_TEST_SUITE_P(FirstModes, GameReset,
                         ::testing::Values(ResetCase{0, 1, 1, 36, 118}, ResetCase{1, 1, 1, 7, 260},
                                           ResetCase{1, 0, 1, 33, 119}, ResetCase{1, 0, 0, 17, 115}));

TEST_F(ModeSetup, TheModuleModeLoadsFile99AndHandsTheTaskToItsEntry) {
    const uint32_t old = root_task(0x80164E6C);
    call(s11::module_mode_setup_handler_address, {old, 0x8008DA88u});
    EXPECT_EQ(state_number(), 1u);
    EXPECT_EQ(destination_of(99), 0x8038B7E0u);
    const uint32_t root = mem.u32(root_word);
    EXPECT_EQ(mem.u32(root + 0x10), 0x4E44u);
    // These are the descriptors of the four children that the start handler creates, so they must
    // be in memory before it is called.
    for (uint32_t d : {0x80163704u, 0x80044434u, 0x800447F0u, 0x80044220u}) descriptor(d, d & 0xFFFF, 0);
    call(s11::module_mode_start_handler_address, {root, 0x8008DA88u});
    EXPECT_EQ(state_number(), 2u);
    // The task's handler becomes the address where file 99 was loaded, so the module is entered at
    // its first byte.
    EXPECT_EQ(handler_of(root), 0x8038B7E0u);
    EXPECT_EQ(mem.u8(game_state + 0x2AE), 0xFFu);
    std::vector<uint32_t> ids;
    // Walks the root's children: +0x08 holds the first child, the word at +0x00 links to the next,
    // and zero ends the list.
    for (uint32_t c = mem.u32(root + 0x08); c != 0; c = mem.u32(c)) ids.push_back(mem.u32(c + 0x10));
    // Sorting leaves the order of the children out of the check; only the set of ids matters.
    std::sort(ids.begin(), ids.end());
    EXPECT_EQ(ids, (std::vector<uint32_t>{0x3704, 0x4220, 0x4434, 0x47F0}));
}

}  // namespace

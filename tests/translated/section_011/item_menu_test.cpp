// The item menu's grid routines, resource sets and item preview on the
// furniture fixture (the kernel's real task system and object pool): the
// item counts and names stand in at their addresses, the resource loader and
// the camera and sound requests are written and patched with recorders, the
// combat overlay's routines stand in keyed by (section 20, address).
#include <bit>
#include <cstdint>
#include <map>
#include <string>
#include <memory>
#include <vector>

#include "furniture_fixture.h"
#include "testbench/fakes.h"
#include "velquora/section_020.h"
#include "zephr/overlays.h"

namespace state_test {
namespace {

namespace s11 = velquora::section_11;
namespace s20 = velquora::section_20;

// Addresses as the game defines them.
constexpr uint32_t spawn_item_icon = 0x80147E34, highlight_selected_entry = 0x80148074, grid_slot_index = 0x80148124;
constexpr uint32_t slot_has_item = 0x80148270, build_item_grid = 0x801482BC, show_item_preview = 0x80148500;
constexpr uint32_t turn_item_preview = 0x801486A8, find_item_slot = 0x80148768, is_item_19_or_35_to_37 = 0x801487B4;
constexpr uint32_t is_item_20_to_29 = 0x801487F0, item_usable_now = 0x80148820, show_item_info_text = 0x80148958;
constexpr uint32_t place_grid_cursor = 0x80148B2C, pulse_grid_cursor = 0x80148B6C, show_only_current_page_marker = 0x80148C60;
constexpr uint32_t switch_item_page = 0x80148CB0, wrap_grid_cursor = 0x80148D84;
constexpr uint32_t set_resource_set_loaded = 0x80148E70, is_resource_set_unloaded = 0x80148E80;
constexpr uint32_t load_resource_set_step = 0x80148EA4, release_resource_113 = 0x80149014, release_resource_set = 0x80149040;
constexpr uint32_t release_resource_122 = 0x80149178, release_resource_123 = 0x801491A4, release_resource_124 = 0x801491D0;
constexpr uint32_t release_mode_resources = 0x801491FC, get_item_resource_id = 0x801492C8, load_item_resource = 0x80149330;
constexpr uint32_t set_preview_light_direction = 0x80149370, sync_preview_model = 0x801493A0, spawn_item_model = 0x801494A4;
constexpr uint32_t start_item_preview = 0x80149580, end_item_preview = 0x80149684, item_preview_task_step = 0x801496E4;
constexpr uint32_t item_preview_task_close = 0x80149708;

constexpr uint32_t get_item_count = 0x8013D4A0, get_item_data_word = 0x8013D5F4;
constexpr uint32_t facing_test = 0x802242D0, byte_1a_set = 0x80236C9C;

constexpr uint32_t slots = 0x80181ABC;
constexpr uint32_t set_loaded = 0x80181D58, set_list = 0x80181DA8, item_resources = 0x80181DC4;
constexpr uint32_t preview_source = 0x80181D5C, preview_model = 0x80181D60, preview_task = 0x801BED2C;
constexpr uint32_t preview_descriptor = 0x80181D8C, light_bytes = 0x80181C38, cursor_phase = 0x80181DA4;
constexpr uint32_t grid_first = 0x801BED24, page_tabs = 0x801BED28, cursor_object = 0x801BED20;
constexpr uint32_t frames_first = 0x801BED18, labels_first = 0x801BED1C;
constexpr uint32_t preview_scale = 0x8018FB54, grid_scale = 0x8018FB58;
constexpr uint32_t gs = 0x801BBBF0;
constexpr uint32_t character_0 = 0x801BC03C, character_1 = 0x801BC3D8;
constexpr uint32_t menu_controller = 0x80089474;

// A page is 20 slots of 6 bytes, 120 in all, so page 1, slot 3 is slot 23 of the flat table, at
// slots + 138.
uint32_t entry_at(uint32_t page, uint32_t slot) { return slots + 120 * page + 6 * slot; }

// Test names may hold only letters, digits and underscores and must be unique within a suite,
// which is why each case brings its own name.
template <typename Case>
std::string named(const ::testing::TestParamInfo<Case>& p) {
    return p.param.name;
}

// Base of the suites below. It leaves one menu task with its fields set, a full slot table, known
// counts and recorders on the outside routines, so a test changes just the bytes it is about.
// Routines with a small, known effect go through call with the ranges they may change; those that
// create or destroy objects go through any.
class ItemMenu : public FurnitureTest {
protected:
    void SetUp() override {
        FurnitureTest::SetUp();
        zephr::evict_load_range(s20::link_address, s20::size);
        zephr::announce_load(s20::rom, s20::link_address, s20::size);
        counts = std::make_unique<testbench::PatchedEntryFake>(get_item_count, s11::get_item_count);
        counts->on_call([this](uint8_t*, zephr_context* c) {
            // The lookup uses find, so asking for an unknown item gives 0 and does not add it to
            // the map.
            const auto it = item_counts.find(static_cast<uint8_t>(c->r4));
            c->r2 = it == item_counts.end() ? 0 : it->second;
        });
        names = std::make_unique<testbench::PatchedEntryFake>(get_item_data_word, s11::get_item_data_word);
        // The name pointer carries the item id in its low byte, so the text test can tell which
        // item was looked up: item 3 gives 0x80370003. Its upper 32 bits are set because the
        // registers are 64 bits wide and hold 32-bit results sign-extended.
        names->on_call([](uint8_t*, zephr_context* c) { c->r2 = 0xFFFFFFFF80370000ull + (c->r4 & 0xFF); });
        facing = std::make_unique<testbench::PatchedEntryFake>(0x802242D0, velquora::section_20::combatant_facing_within_half_arc);
        // The byte test of section 20 is written: recorded on its patched entry.
        byte_1a = std::make_unique<testbench::PatchedEntryFake>(byte_1a_set, velquora::section_20::game_state_byte_1a_set);
        loader = std::make_unique<testbench::PatchedEntryFake>(0x80126A0C, s11::request_resource_load_checked);
        release = std::make_unique<testbench::PatchedEntryFake>(0x80126E88, s11::release_resource_id);
        camera_stop = std::make_unique<testbench::PatchedEntryFake>(0x801170DC, s11::stop_camera_mode_task);
        sounds = std::make_unique<testbench::PatchedEntryFake>(0x80020744, velquora::section_6::play_sound_alt);
        // The kind-12 set-up is written; the menu's tests read what the menu
        // hands it, so a recorder over its entry keeps each block it is handed
        // and does what its contract says: stores the render set-up, makes
        // colour slot 1 opaque black and leaves the object shown.
        icon_setup = std::make_unique<testbench::PatchedEntryFake>(0x8000BAD8, velquora::section_6::setup_small_model_object);
        icon_setup->on_call([this](uint8_t*, zephr_context* c) {
            const uint32_t object = static_cast<uint32_t>(c->r4), block = static_cast<uint32_t>(c->r5);
            // The block is copied at the moment of the call, since it lies in guest memory that
            // may be written again before the test looks at it.
            snapshots.push_back({object, block, mem.bytes(block, 0x40)});
            mem.write_u8(object + 0x22, 1);
            const uint32_t record = mem.u32(object + 0x30);
            if (record == 0) return;
            // This value is a marker. The icon code has to put its own render set-up there
            // afterwards, and IconStyles checks that it did.
            mem.write_u32(record + 0x30, 0x80199990);
            mem.write_bytes(record + 0x48, {0, 0, 0, 255});
        });
        // The two scales differ, so a result of 1.25 or 0.75 tells which of them a style read.
        mem.write_f32(preview_scale, 1.25f);
        mem.write_f32(grid_scale, 0.75f);
        // Four models at 0x100 steps, so the address handed on shows the entry chosen: entry 2 is
        // 0x80400200.
        write_bank(0x210, 0x501, 0x502, {0x80400000, 0x80400100, 0x80400200, 0x80400300});
        // Every slot holds item 1 + (index mod 40) of bank 0x210, entries 1 and 2.
        for (uint32_t i = 0; i < 60; ++i) mem.write_bytes(slots + 6 * i, {0x03, static_cast<uint8_t>(1 + i % 40), 0x02, 0x10, 1, 2});
        // A count of 5 shows one digit, so a filled slot normally has two visible objects, the
        // icon and its units digit.
        for (uint8_t id = 0; id < 46; ++id) item_counts[id] = 5;
        init_tasks(10, 100, 8, 100);  // a page of the grid takes 60 objects
        menu = make_menu();
    }
    void TearDown() override {
        // Released before the base fixture tears down; as plain members they would still be there
        // when it does.
        icon_setup.reset();
        loader.reset();
        release.reset();
        camera_stop.reset();
        sounds.reset();
        facing.reset();
        byte_1a.reset();
        FurnitureTest::TearDown();
    }
    // A menu task (made by the kernel, so it can own objects) with its work area set.
    uint32_t make_menu() {
        mem.write_words(descriptors + 0x40, {0x0400, 0x10, 0, 0, 0});
        const uint32_t t = run(velquora::section_6::create_root_task_address, {descriptors + 0x40}).v0_u32();
        // Page 0, use mask 1, and the first character's record at +0x98, which makes the count
        // routine be asked for store 0. Tests that need another page, mask or record overwrite the
        // field before they call.
        mem.write_u8(t + 0x91, 0);
        mem.write_u8(t + 0x92, 1);
        mem.write_u8(t + 0x93, 3);
        mem.write_u32(t + 0x98, character_0);
        mem.write_u32(t + 0x9C, character_0);
        mem.write_u32(t + 0xA4, menu_controller);
        return t;
    }
    // A call that may change anything (object pools, the heap), for the scenario tests.
    testbench::CallResult any(uint32_t address, const std::vector<testbench::GuestArg>& args = {}) { return run(address, args); }
    uint32_t visible_count(const std::vector<uint32_t>& objects) const {
        uint32_t n = 0;
        // +0x22 is 1 for a shown object and 0 for a hidden one, so the sum of the bytes is the
        // number shown.
        for (uint32_t o : objects) n += mem.u8(o + 0x22);
        return n;
    }

    std::map<uint8_t, int32_t> item_counts;
    std::unique_ptr<testbench::PatchedEntryFake> facing;
    std::unique_ptr<testbench::PatchedEntryFake> counts, names;
    std::unique_ptr<testbench::RecordingFake> byte_1a;
    std::unique_ptr<testbench::PatchedEntryFake> icon_setup;
    std::unique_ptr<testbench::PatchedEntryFake> loader, release, camera_stop, sounds;
    uint32_t menu = 0;
};

// ---- small routines ----------------------------------------------------------------------

TEST_F(ItemMenu, SmallRoutines) {
    // Row 4, column 3: 4 * 4 + 3 = 19, the last cell of a page.
    EXPECT_EQ(call(grid_slot_index, {3u, 4u}, {}).v0_u32(), 19u);
    // The result is cut to a byte: 0xFF + 4 * 0x40 = 0x1FF comes back as 0xFF.
    EXPECT_EQ(call(grid_slot_index, {0xFFu, 0x40u}, {}).v0_u32(), (0xFFu + 0x100u) & 0xFF);
    // The ids 77 and 200 are not among the 1 to 40 that fill the table, so each can be found in
    // one place only. 0x14D is 77 with a higher bit set.
    mem.write_bytes(slots + 6 * 7, {0, 77, 0, 0, 0, 0});
    mem.write_bytes(slots + 6 * 59, {0, 200, 0, 0, 0, 0});
    EXPECT_EQ(call(find_item_slot, {0x14Du}, {}).v0_u32(), 7u) << "the low byte";
    EXPECT_EQ(call(find_item_slot, {200u}, {}).v0_u32(), 59u);
    // 60 is one past the last slot and means not found, so a caller has to test for it before
    // using the result as an index.
    EXPECT_EQ(call(find_item_slot, {41u}, {}).v0_u32(), 60u) << "absent";
    // The loop runs past the 46 known items, to show that both tests stay false for higher ids.
    for (uint32_t id = 0; id < 64; ++id) {
        EXPECT_EQ(call(is_item_19_or_35_to_37, {id}, {}).v0_u32(), id == 19 || (id >= 35 && id <= 37) ? 1u : 0u) << id;
        EXPECT_EQ(call(is_item_20_to_29, {id}, {}).v0_u32(), id >= 20 && id <= 29 ? 1u : 0u) << id;
    }
    // Both the page and the index have to be used: flat slot 3 keeps its item, so reading page 0
    // would give 1 for the emptied slot.
    mem.write_u8(menu + 0x91, 1);
    mem.write_u8(menu + 0x90, 3);
    mem.write_u8(entry_at(1, 3) + 1, 0);
    EXPECT_EQ(call(slot_has_item, {menu}, {}).v0_u32(), 0u);
    mem.write_u8(entry_at(1, 3) + 1, 9);
    EXPECT_EQ(call(slot_has_item, {menu}, {}).v0_u32(), 1u);
}

// Column and row are signed, since a move to the left of column 0 is stored as -1 before it is
// wrapped.
struct WrapCase {
    const char* name;
    int8_t column, row, column_after, row_after;
};
class Wraps : public ItemMenu, public ::testing::WithParamInterface<WrapCase> {};
TEST_P(Wraps, KeepTheCursorOnTheGrid) {
    const WrapCase c = GetParam();
    mem.write_u8(menu + 0x95, static_cast<uint8_t>(c.column));
    mem.write_u8(menu + 0x96, static_cast<uint8_t>(c.row));
    // Column and row are neighbouring bytes, and these two are the sole ones the routine may
    // touch. A cell inside the grid must come back unchanged.
    call(wrap_grid_cursor, {menu}, {{menu + 0x95, 2}});
    EXPECT_EQ(static_cast<int8_t>(mem.u8(menu + 0x95)), c.column_after);
    EXPECT_EQ(static_cast<int8_t>(mem.u8(menu + 0x96)), c.row_after);
}
INSTANTIATE_TEST_SUITE_P(Cursor, Wraps,
                         ::testing::Values(WrapCase{"LeftOfTheFirstColumn", -1, 2, 3, 2}, WrapCase{"PastTheLastColumn", 4, 2, 0, 2},
                                           WrapCase{"AboveTheFirstRow", 1, -1, 1, 4}, WrapCase{"BelowTheLastRow", 1, 5, 1, 0},
                                           WrapCase{"Inside", 3, 4, 3, 4}),
                         named<WrapCase>);

TEST_F(ItemMenu, TheCursorIsPlacedAndPulsed) {
    const uint32_t cursor = make_object(owner, 13);
    mem.write_u32(cursor_object, cursor);
    call(place_grid_cursor, {2u, 0xFFu}, {{small_record(cursor), 4}});
    // Cells are 32 apart: column 2 gives x = 91. Row 0xFF counts as -1 and gives y = 12, where an
    // unsigned reading would put the cursor far below.
    EXPECT_EQ(mem.s16(small_record(cursor)), 2 * 32 + 27);
    EXPECT_EQ(mem.s16(small_record(cursor) + 2), -32 + 44) << "the row is a signed byte";
    // The phase is set by hand before each call to pick a point of the pulse: 0 gives a middle
    // value of 127 and 2048 the peak of 255. Every call also moves the phase on by 512.
    mem.write_u16(cursor_phase, 0);
    call(pulse_grid_cursor, {}, {{small_record(cursor) + 0x0B, 1}, {cursor_phase, 2}});
    EXPECT_EQ(mem.u8(small_record(cursor) + 0x0B), 127u);
    EXPECT_EQ(mem.u16(cursor_phase), 512u);
    mem.write_u16(cursor_phase, 2048);
    call(pulse_grid_cursor, {}, {{small_record(cursor) + 0x0B, 1}, {cursor_phase, 2}});
    EXPECT_EQ(mem.u8(small_record(cursor) + 0x0B), 255u);
    // 0xFE00 + 0x200 = 0x10000, which no longer fits 16 bits, so the pulse starts again at 0.
    mem.write_u16(cursor_phase, 0xFE00);
    call(pulse_grid_cursor, {}, {{small_record(cursor) + 0x0B, 1}, {cursor_phase, 2}});
    EXPECT_EQ(mem.u16(cursor_phase), 0u) << "16-bit wrap";
}

// ---- icons and the grid ------------------------------------------------------------------

struct StyleCase {
    // The expected block and object fields for one style on one page. `setup` is the address
    // before 0x40000000 is added to it.
    const char* name;
    uint32_t style;
    uint8_t page;
    std::vector<int16_t> angles;
    float y, scale;
    uint32_t render_word, setup;
};
class IconStyles : public ItemMenu, public ::testing::WithParamInterface<StyleCase> {};

TEST_P(IconStyles, SetAnglesScaleAndRenderWords) {
    const StyleCase c = GetParam();
    mem.write_u8(menu + 0x91, c.page);
    snapshots.clear();
    // Bank and entry carry extra high bits on purpose: 0x10210 must be used as bank 0x210 and
    // 0x102 as entry 2, or the addresses checked below would be wrong.
    const uint32_t o = any(spawn_item_icon, {menu, 0x10210u, 0x102u, testbench::F32{10.0f}, testbench::F32{20.0f},
                                             testbench::F32{30.0f}, c.style}).v0_u32();
    ASSERT_NE(o, 0u);
    ASSERT_EQ(snapshots.size(), 1u);
    const auto& b = snapshots[0].bytes;
    // Guest memory is big-endian, so the values are put together byte by byte and do not depend on
    // the host's byte order.
    auto f32_at = [&](uint32_t k) { return std::bit_cast<float>(uint32_t{b[k]} << 24 | uint32_t{b[k + 1]} << 16 | uint32_t{b[k + 2]} << 8 | b[k + 3]); };
    auto s16_at = [&](uint32_t k) { return static_cast<int16_t>(b[k] << 8 | b[k + 1]); };
    auto u32_at = [&](uint32_t k) { return uint32_t{b[k]} << 24 | uint32_t{b[k + 1]} << 16 | uint32_t{b[k + 2]} << 8 | b[k + 3]; };
    EXPECT_EQ(f32_at(0), 10.0f);
    EXPECT_EQ(f32_at(4), c.y);
    EXPECT_EQ(f32_at(8), 30.0f);
    EXPECT_EQ((std::vector<int16_t>{s16_at(0x0C), s16_at(0x0E), s16_at(0x10)}), c.angles);
    EXPECT_EQ(u32_at(0x14), c.render_word);
    // The upper half of the word holds the bank's first resource id; the lower half is not
    // compared.
    EXPECT_EQ(u32_at(0x18) >> 16, 0x501u);
    EXPECT_EQ(u32_at(0x1C), 0x80400200u) << "entry 2 of the bank";
    EXPECT_EQ(u32_at(0x20) >> 16, 0x502u);
    for (uint32_t k = 0; k < 3; ++k) EXPECT_EQ(f32_at(0x30 + 4 * k), c.scale);
    EXPECT_EQ(mem.u16(o + 0x28), 0x0010u);
    EXPECT_EQ(mem.u32(o + 0x24), 0x80000900u);
    // 0x80181C40 becomes 0xC0181C40. This replaces the marker that the recorder left in the same
    // field.
    EXPECT_EQ(mem.u32(small_record(o) + 0x30), c.setup | 0x40000000u);
    // The camera is stopped when an icon cannot be made, so an empty list shows that the failure
    // path was not taken.
    EXPECT_TRUE(camera_stop->calls().empty());
}

// In style 0 the page sets the second angle, and page 2 also raises y from 20 to 22. The previews
// ignore the page: FirstPreview runs on page 2 and keeps y at 20. Style 2 differs from style 1
// only in the render word and the set-up address.
INSTANTIATE_TEST_SUITE_P(
    Styles, IconStyles,
    ::testing::Values(StyleCase{"GridPage0", 0, 0, {4096, 1024, 614}, 20.0f, 0.75f, 0x0102, 0x80181C40},
                      StyleCase{"GridPage1", 0, 1, {4096, 2730, 614}, 20.0f, 0.75f, 0x0102, 0x80181C40},
                      StyleCase{"GridPage2RaisedBy2", 0, 2, {4096, 1137, 614}, 22.0f, 0.75f, 0x0102, 0x80181C40},
                      StyleCase{"FirstPreview", 1, 2, {4352, 0, 408}, 20.0f, 1.25f, 0x0102, 0x80181C40},
                      StyleCase{"SecondPreview", 2, 0, {4352, 0, 408}, 20.0f, 1.25f, 0x0902, 0x80181CA8}),
    named<StyleCase>);

TEST_F(ItemMenu, AnIconThatCannotBeMadeDestroysTheMenuTask) {
    init_tasks(10, 2, 8, 2);  // two objects in all: the owner holds none, the menu two at most
    // The menu from SetUp belongs to the old pools, so a new one is made after the pools are set
    // up again.
    menu = make_menu();
    any(spawn_item_icon, {menu, 0x210u, 1u, testbench::F32{1.0f}, testbench::F32{2.0f}, testbench::F32{3.0f}, 0u});
    any(spawn_item_icon, {menu, 0x210u, 1u, testbench::F32{1.0f}, testbench::F32{2.0f}, testbench::F32{3.0f}, 0u});
    const uint32_t third = any(spawn_item_icon, {menu, 0x210u, 1u, testbench::F32{1.0f}, testbench::F32{2.0f}, testbench::F32{3.0f}, 0u}).v0_u32();
    // A result of 0 is all the caller gets. By then the menu task is gone too, so a caller must
    // not go on using the task.
    EXPECT_EQ(third, 0u);
    ASSERT_EQ(camera_stop->calls().size(), 1u);
    EXPECT_EQ(camera_stop->calls()[0].a0, 16u);
    EXPECT_EQ(objects_of(owner).size(), 0u);
}

TEST_F(ItemMenu, TheGridHidesEmptyAndUsedUpSlotsAndEndsOnSlot19) {
    mem.write_u8(menu + 0x91, 1);
    mem.write_u8(entry_at(1, 5) + 1, 0);  // an empty slot
    // Slot 6 of page 1 is flat slot 26 and holds item 27; slot 7 holds item 28. Setting the count
    // by item rather than by slot is needed because the menu asks for the count of the item.
    item_counts[static_cast<uint8_t>(1 + (20 + 6) % 40)] = 0;  // slot 6 of page 1 used up
    item_counts[static_cast<uint8_t>(1 + (20 + 7) % 40)] = 42;
    any(build_item_grid, {menu, object_array});
    const auto objects = objects_of(menu);
    // Hidden slots keep their three objects, so object 3 * s is the icon of slot s whatever the
    // slot holds.
    ASSERT_EQ(objects.size(), 60u) << "an icon and two digits per slot";
    EXPECT_EQ(mem.u32(grid_first), objects[0]);
    // The index at +0x90 serves as the loop counter while the grid is built and is left on the
    // last slot, so the caller has to set it again from the cursor.
    EXPECT_EQ(mem.u8(menu + 0x90), 19u);
    for (uint32_t s = 0; s < 20; ++s) {
        const bool hidden = s == 5 || s == 6;
        // A count below 10 has its tens digit hidden by the display itself.
        const uint32_t shown = hidden ? 0u : s == 7 ? 3u : 2u;
        EXPECT_EQ(visible_count({objects[3 * s], objects[3 * s + 1], objects[3 * s + 2]}), shown) << "slot " << s;
    }
    // The counts asked: the entry's item from the first store, slot by slot.
    ASSERT_EQ(counts->calls().size(), 20u);
    // Twenty calls include the empty slot 5, so the count is asked before the slot is found to be
    // empty.
    EXPECT_EQ(counts->calls()[7].a0, 1u + (20 + 7) % 40);
    EXPECT_EQ(counts->calls()[7].a1, 0u);
    // Slot 7 (column 3, row 1): the icon at (138, 91).
    ASSERT_EQ(snapshots.size(), 20u) << "one kind-12 icon a slot";
    // As big-endian floats, 0x430A0000 is 138.0, 0x42B60000 is 91.0, and z is 0.
    EXPECT_EQ(std::vector<uint8_t>(snapshots[7].bytes.begin(), snapshots[7].bytes.begin() + 12),
              (std::vector<uint8_t>{0x43, 0x0A, 0, 0, 0x42, 0xB6, 0, 0, 0, 0, 0, 0}));
}

TEST_F(ItemMenu, TheSecondStoreIsAskedForAnyOtherRecord) {
    // The choice is made by comparing the record at +0x98 with the first character's: any other
    // address leads to store 1.
    mem.write_u32(menu + 0x98, character_1);
    any(build_item_grid, {menu, object_array});
    ASSERT_FALSE(counts->calls().empty());
    EXPECT_EQ(counts->calls()[0].a1, 1u);
}

TEST_F(ItemMenu, TheGridStopsWhenThePoolRunsOut) {
    init_tasks(10, 13, 8, 8);  // room for four slots and an icon
    menu = make_menu();
    mem.write_u8(menu + 0x93, 3);
    // Four slots take twelve objects and the fifth icon takes the last one, so the next icon fails
    // and destroys the task. The loop has to notice this, or each remaining slot would stop the
    // camera again.
    any(build_item_grid, {menu, object_array});
    EXPECT_EQ(camera_stop->calls().size(), 1u) << "one failed icon, then nothing more";
    EXPECT_LE(counts->calls().size(), 6u);
}

TEST_F(ItemMenu, ThePageSwitchOnTheLastPageGoesToPage0AndShowsOnlyItsMarker) {
    mem.write_u8(menu + 0x91, 2);
    // The tabs come before the grid, whose chain runs to the end of the task's list.
    std::vector<uint32_t> tabs;
    // Three tabs, made in page order, with only the first stored. The routine reaches the others
    // by following the chain of objects.
    for (int k = 0; k < 3; ++k) tabs.push_back(make_object(menu, 13));
    mem.write_u32(page_tabs, tabs[0]);
    any(build_item_grid, {menu, object_array});
    // 0x2000 is Z. From page 2 the page goes back to 0, not on to 3.
    mem.write_u16(menu_controller + 4, 0x2000);
    EXPECT_EQ(any(switch_item_page, {menu, object_array}).v0_u32(), 1u);
    EXPECT_EQ(mem.u8(menu + 0x91), 0u);
    ASSERT_EQ(sounds->calls().size(), 1u);
    EXPECT_EQ(sounds->calls()[0].a0, 768u);
    EXPECT_EQ(visible_count(tabs), 1u);
    EXPECT_EQ(mem.u8(tabs[0] + 0x22), 1u);
    // Three tabs and sixty grid objects. A grid that was not destroyed would leave 123, more than
    // the pool of 100 can hold.
    EXPECT_EQ(objects_of(menu).size(), 63u) << "the old grid's chain destroyed, a new one built";
    mem.write_u16(menu_controller + 4, 0x0010);
    EXPECT_EQ(any(switch_item_page, {menu, object_array}).v0_u32(), 1u) << "R turns the page too";
    EXPECT_EQ(mem.u8(tabs[1] + 0x22), 1u);
    // A is not a page button: the result is 0 and the page stays 1, so the caller can tell that
    // nothing has to be redrawn.
    mem.write_u16(menu_controller + 4, 0x8000);
    EXPECT_EQ(any(switch_item_page, {menu, object_array}).v0_u32(), 0u);
    EXPECT_EQ(mem.u8(menu + 0x91), 1u);
}

TEST_F(ItemMenu, ThePreviewShowsTwoObjectsAtTheTasksYawAndTurns) {
    // The yaw is kept in the task and not in the objects, so a new preview goes on turning from
    // where the last one stood.
    mem.write_u16(menu + 0xA0, 0x0300);
    mem.write_u8(menu + 0x90, 4);
    EXPECT_EQ(any(show_item_preview, {menu}).v0_u32(), 1u);
    const uint32_t a = mem.u32(preview_source), b = mem.u32(preview_model);
    ASSERT_NE(a, 0u);
    ASSERT_NE(b, 0u);
    EXPECT_EQ(mem.s16(small_record(a) + 0x12), 0x0300);
    EXPECT_EQ(mem.s16(small_record(b) + 0x12), 0x0300);
    // The second object gets the set-up of style 2, which tells the pair apart although they share
    // place and angle.
    EXPECT_EQ(mem.u32(small_record(b) + 0x30), 0x80181CA8u | 0x40000000u);
    ASSERT_GE(snapshots.size(), 2u);
    // The last two blocks are taken, since these are the ones the preview has just handed over.
    for (size_t k = snapshots.size() - 2; k < snapshots.size(); ++k)
        EXPECT_EQ(std::vector<uint8_t>(snapshots[k].bytes.begin(), snapshots[k].bytes.begin() + 8),
                  (std::vector<uint8_t>{0x43, 0x61, 0, 0, 0x42, 0xB0, 0, 0})) << "at (225, 88)";
    // The source is moved by hand, so finding 99.0 and 7 in the second object proves a copy and
    // not a value both had from the start.
    mem.write_f32(small_record(a) + 4, 99.0f);
    mem.write_u16(small_record(a) + 0x10, 7);
    // 0xFF80 is -0x80 as a signed half-word, so 0x0300 becomes 0x0280. The 18 bytes allowed in the
    // second object are three floats of position and three half-word angles; its scale must stay
    // as it is.
    call(turn_item_preview, {menu, 0xFF80u}, {{menu + 0xA0, 2}, {small_record(a) + 0x12, 2}, {small_record(b) + 4, 18}});
    EXPECT_EQ(mem.s16(menu + 0xA0), 0x0280);
    EXPECT_EQ(mem.f32(small_record(b) + 4), 99.0f);
    EXPECT_EQ(mem.s16(small_record(b) + 0x10), 7);
    EXPECT_EQ(mem.s16(small_record(a) + 0x12), 0x0280);
    EXPECT_EQ(mem.s16(small_record(b) + 0x12), 0x0280);
}

TEST_F(ItemMenu, ThePreviewOfAnEmptySlotIsHidden) {
    mem.write_u8(entry_at(0, 0) + 1, 0);
    // Both objects are still made and stored for an empty slot, just not shown, so later calls
    // find the pointers they expect.
    any(show_item_preview, {menu});
    EXPECT_EQ(mem.u8(mem.u32(preview_source) + 0x22), 0u);
    EXPECT_EQ(mem.u8(mem.u32(preview_model) + 0x22), 0u);
}

// ---- usable and the info text -----------------------------------------------------------

struct UsableCase {
    const char* name;
    // `model_byte` goes to +0x9C of the user's model record, `facing` is what the faced-target
    // routine returns, and `ready` is a signed byte in the character's record.
    uint8_t combat, item, model_byte;
    uint16_t mode;
    int32_t facing;
    int8_t ready;
    uint32_t usable;
};
// One menu call per case, with each condition set separately, so that a case can make a single one
// of them fail.
class Usable : public ItemMenu, public ::testing::WithParamInterface<UsableCase> {};

TEST_P(Usable, DependsOnTheStoreTheModeTheItemAndTheCombatant) {
    const UsableCase c = GetParam();
    mem.write_u8(gs + 0x3A0, c.combat);
    mem.write_u16(gs + 0x2C, c.mode);
    mem.write_u8(entry_at(0, 0) + 1, c.item);
    // The byte is reached in three steps: the task pointer in the game state, the model record at
    // +0x5C of that task, then +0x9C.
    const uint32_t user = 0x80390000, model_record = 0x80390100;
    mem.write_u32(gs + 0xDC, user);
    mem.write_u32(user + 0x5C, model_record);
    mem.write_u8(model_record + 0x9C, c.model_byte);
    mem.write_u8(character_0 + 0x33, static_cast<uint8_t>(c.ready));
    facing->script_returns({}, c.facing);
    EXPECT_EQ(call(item_usable_now, {menu}, {}).v0_u32(), c.usable);
}

// Outside a fight mode 17 alone forbids use, even with the other conditions met. In a fight, item
// 3 can be used whatever they say, while the items of the two special groups need a faced target,
// a ready byte that is not negative, and a model byte other than 2: 0 and 1 pass.
INSTANTIATE_TEST_SUITE_P(
    Items, Usable,
    ::testing::Values(UsableCase{"Mode17NeverUsable", 0, 3, 0, 17, 1, 0, 0}, UsableCase{"OutsideAFightAlways", 0, 20, 2, 0, 0, -1, 1},
                      UsableCase{"FightOtherClass", 1, 3, 2, 0, 0, -1, 1}, UsableCase{"FightItem19Facing", 1, 19, 0, 0, 1, 0, 1},
                      UsableCase{"FightItem36NotFacing", 1, 36, 0, 0, 0, 0, 0}, UsableCase{"FightItem25NotReady", 1, 25, 0, 0, 1, -1, 0},
                      UsableCase{"FightModelBusy", 1, 29, 2, 0, 1, 0, 0}, UsableCase{"FightItem37", 1, 37, 1, 0, 1, 5, 1}),
    named<UsableCase>);

TEST_F(ItemMenu, TheFacingTestAsksTheCurrentSidesTask) {
    mem.write_u8(gs + 0x3A0, 1);
    mem.write_u32(gs + 0xDC, 0x80391000);
    mem.write_u32(gs + 0xEC, 0x80392000);
    // The side at +0x1030 picks the task pointer in steps of 0x10: side 1 reads 0xDC + 0x10 =
    // 0xEC.
    mem.write_u8(gs + 0x1030, 1);
    call(item_usable_now, {menu}, {});
    // Slot 0 holds item 1, which is in neither special group, and the facing routine is asked all
    // the same.
    ASSERT_EQ(facing->calls().size(), 1u);
    EXPECT_EQ(facing->calls()[0].a0, 0x80392000u);
}

TEST_F(ItemMenu, TheInfoTextShowsNameCountAndWhetherItCanBeUsed) {
    // Twenty-eight text lines lie 282 bytes apart. Emptying the first byte of each gives the test
    // a known start.
    for (uint32_t s = 0; s < 28; ++s) mem.write_u8(0x8008EF70 + 282 * s, 0);
    testbench::PatchedEntryFake printer(0x8001B204, velquora::section_6::print_text);
    // Slot 2 holds item 3, so the name pointer must end in 03 and the count must be the 12 set on
    // the next line.
    mem.write_u8(menu + 0x90, 2);
    item_counts[3] = 12;
    any(show_item_info_text, {menu});
    ASSERT_EQ(printer.calls().size(), 4u);
    const auto& c = printer.calls();
    // The recorded arguments are the line, x, y and the format's address; the values to print
    // follow on the stack.
    EXPECT_EQ((std::vector<uint32_t>{c[0].a0, c[0].a1, c[0].a2, c[0].a3, c[0].stack[0], c[0].stack[1]}),
              (std::vector<uint32_t>{3, 162, 148, 0x8018F9C0, 0, 0x80370003}));
    EXPECT_EQ((std::vector<uint32_t>{c[1].a0, c[1].a1, c[1].a2, c[1].a3}), (std::vector<uint32_t>{4, 250, 163, 0x8018F9C8}));
    EXPECT_EQ((std::vector<uint32_t>{c[2].a0, c[2].a1, c[2].a2, c[2].a3, c[2].stack[0], c[2].stack[1]}),
              (std::vector<uint32_t>{5, 260, 163, 0x8018F9CC, 1, 12}));
    EXPECT_EQ((std::vector<uint32_t>{c[3].a0, c[3].a1, c[3].a2, c[3].a3, c[3].stack[0], c[3].stack[1]}),
              (std::vector<uint32_t>{6, 235, 185, 0x8018F9D4, 0, 0}));
    // A mask that does not match picks the other line 6.
    mem.write_u8(menu + 0x92, 4);
    // Mask 4 shares no bit with the slots' 0x03. Four lines are printed as before, and just the
    // last one changes, in place, text and stacked value.
    printer.clear_calls();
    any(show_item_info_text, {menu});
    ASSERT_EQ(printer.calls().size(), 4u);
    EXPECT_EQ((std::vector<uint32_t>{printer.calls()[3].a1, printer.calls()[3].a3, printer.calls()[3].stack[1]}),
              (std::vector<uint32_t>{207, 0x8018F9E0, 1}));
    // A count of 0 clears from line 3.
    item_counts[3] = 0;
    printer.clear_calls();
    any(show_item_info_text, {menu});
    // From 3 up to 27 is 25 lines, one print call each, so nothing of the former text is left on
    // the screen.
    EXPECT_EQ(printer.calls().size(), 25u) << "lines 3..27 blanked";
}

TEST_F(ItemMenu, TheHighlightLightsTheChosenChoice) {
    std::vector<uint32_t> frames, labels;
    // All frames are made before the labels, so each group of four is one run in the task's list.
    // The routine is given the first of each and follows the links from there.
    for (int k = 0; k < 4; ++k) frames.push_back(make_object(menu, 13));
    for (int k = 0; k < 4; ++k) labels.push_back(make_object(menu, 13));
    mem.write_u32(frames_first, frames[0]);
    mem.write_u32(labels_first, labels[0]);
    mem.write_u8(menu + 0xA2, 2);
    // With both colour routines replaced by recorders the call writes nothing itself, which is why
    // the list of allowed changes is empty.
    testbench::PatchedEntryFake both(0x80145310, s11::set_object_colors_from_palette);
    testbench::PatchedEntryFake one(0x801451C0, s11::set_object_color1_from_palette);
    call(highlight_selected_entry, {menu}, {});
    ASSERT_EQ(both.calls().size(), 4u);
    ASSERT_EQ(one.calls().size(), 4u);
    for (uint32_t i = 0; i < 4; ++i) {
        EXPECT_EQ(both.calls()[i].a0, frames[i]);
        // The chosen frame gets palette colours 6 and 7 and the others 8 and 9. A label has one
        // colour: 1 when chosen, otherwise 2.
        EXPECT_EQ(both.calls()[i].a1, i == 2 ? 6u : 8u);
        EXPECT_EQ(both.calls()[i].a2, i == 2 ? 7u : 9u);
        EXPECT_EQ(one.calls()[i].a0, labels[i]);
        EXPECT_EQ(one.calls()[i].a1, i == 2 ? 1u : 2u);
    }
}

// ---- resource sets ----------------------------------------------------------------------

class ResourceSets : public ItemMenu {
protected:
    void SetUp() override {
        ItemMenu::SetUp();
        // These ids differ from the real ones, so a request in the 0x600 range can only have come
        // from this table.
        for (uint32_t i = 0; i < 14; ++i) mem.write_u16(set_list + 2 * i, static_cast<uint16_t>(0x600 + i));
    }
    std::vector<uint32_t> requested() const {
        std::vector<uint32_t> ids;
        for (const auto& c : loader->calls()) ids.push_back(c.a1);
        return ids;
    }
    std::vector<uint32_t> released() const {
        std::vector<uint32_t> ids;
        for (const auto& c : release->calls()) ids.push_back(c.a0);
        return ids;
    }
};

TEST_F(ResourceSets, AllGrantedLoadsTheSetInOneCall) {
    loader->script_returns({}, 1);
    // The argument is passed on to the loader unchanged. The progress byte at +0x1036 is back at 0
    // once the set is complete, ready for the next load.
    EXPECT_EQ(call(load_resource_set_step, {0x1234u}, {{gs + 0x1036, 1}, {set_loaded, 1}}).v0_u32(), 1u);
    ASSERT_EQ(loader->calls().size(), 14u);
    EXPECT_EQ(loader->calls()[0].a0, 0x1234u);
    EXPECT_EQ(loader->calls()[13].a1, 0x60Du);
    EXPECT_EQ(mem.u8(gs + 0x1036), 0u);
    EXPECT_EQ(mem.u8(set_loaded), 1u);
    EXPECT_EQ(call(is_resource_set_unloaded, {}, {}).v0_u32(), 0u);
}

TEST_F(ResourceSets, InTheFightTheSetIsEleven) {
    mem.write_u8(gs + 0x3A0, 1);
    loader->script_returns({}, 1);
    EXPECT_EQ(call(load_resource_set_step, {0u}, {{gs + 0x1036, 1}, {set_loaded, 1}}).v0_u32(), 1u);
    // The list still has fourteen entries; in a fight the step stops after eleven and counts that
    // as complete.
    EXPECT_EQ(loader->calls().size(), 11u);
}

TEST_F(ResourceSets, ARefusalKeepsTheProgressForTheNextCall) {
    loader->script_returns({1, 1, 0}, 1);
    // On a refusal just the progress byte may change. It stores 2, the number granted, and the
    // loaded flag stays clear, so the caller tries again on a later frame.
    EXPECT_EQ(call(load_resource_set_step, {0u}, {{gs + 0x1036, 1}}).v0_u32(), 0u);
    EXPECT_EQ(requested(), (std::vector<uint32_t>{0x600, 0x601, 0x602}));
    EXPECT_EQ(mem.u8(gs + 0x1036), 2u);
    EXPECT_EQ(call(is_resource_set_unloaded, {}, {}).v0_u32(), 1u);
    loader->clear_calls();
    EXPECT_EQ(call(load_resource_set_step, {0u}, {{gs + 0x1036, 1}, {set_loaded, 1}}).v0_u32(), 1u);
    // 14 - 2 = 12 requests. The two ids granted earlier are not asked for a second time.
    EXPECT_EQ(loader->calls().size(), 12u);
    EXPECT_EQ(loader->calls()[0].a1, 0x602u) << "from the refused one on";
}

TEST_F(ResourceSets, ReleasingTheSetExpectsElevenOrFourteenAndAlwaysClearsTheFlag) {
    mem.write_u8(set_loaded, 1);
    release->script_returns({}, 1);
    EXPECT_EQ(call(release_resource_set, {}, {{set_loaded, 1}}).v0_u32(), 1u);
    // The ids are the real ones although the table was filled with 0x600 and up, so releasing does
    // not read the table. 0x121 comes eleventh, ahead of 0x11E.
    EXPECT_EQ(released(), (std::vector<uint32_t>{0x114, 0x115, 0x116, 0x117, 0x118, 0x119, 0x11A, 0x11B, 0x11C, 0x11D, 0x121,
                                                 0x11E, 0x11F, 0x120}));
    EXPECT_EQ(mem.u8(set_loaded), 0u);
    mem.write_u8(gs + 0x3A0, 1);
    release->clear_calls();
    // The loaded flag is already 0 here, and the ids are released all the same: the flag does not
    // guard the routine.
    EXPECT_EQ(call(release_resource_set, {}, {{set_loaded, 1}}).v0_u32(), 1u);
    EXPECT_EQ(release->calls().size(), 11u);
    mem.write_u8(gs + 0x3A0, 0);
    mem.write_u8(set_loaded, 1);
    // Thirteen of fourteen succeed, which is short of the expected number, so the result is 0.
    release->script_returns({1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 0});
    EXPECT_EQ(call(release_resource_set, {}, {{set_loaded, 1}}).v0_u32(), 0u) << "one was not loaded";
    EXPECT_EQ(mem.u8(set_loaded), 0u);
}

TEST_F(ResourceSets, TheSingleReleases) {
    const std::vector<std::pair<uint32_t, uint32_t>> singles = {
        {release_resource_113, 0x113}, {release_resource_122, 0x122}, {release_resource_123, 0x123}, {release_resource_124, 0x124}};
    for (const auto& [address, id] : singles) {
        release->clear_calls();
        // The release succeeds once and then fails, to show that its outcome is handed on as 1 or
        // 0.
        release->script_returns({1, 0});
        EXPECT_EQ(call(address, {}, {}).v0_u32(), 1u);
        EXPECT_EQ(call(address, {}, {}).v0_u32(), 0u);
        ASSERT_EQ(release->calls().size(), 2u);
        EXPECT_EQ(release->calls()[0].a0, id);
    }
}

TEST_F(ResourceSets, ModeResourcesByMode) {
    release->script_returns({}, 1);
    // Mode 10 releases 0x111 and then 0x110 without asking section 20's byte test. In mode 3 the
    // id is 0x10F, and 0x110 follows just when that test answers 1.
    mem.write_u16(gs + 0x2C, 10);
    EXPECT_EQ(call(release_mode_resources, {}, {}).v0_u32(), 1u);
    EXPECT_EQ(released(), (std::vector<uint32_t>{0x125, 0x127, 0x111, 0x110}));
    EXPECT_TRUE(byte_1a->calls().empty());
    mem.write_u16(gs + 0x2C, 3);
    release->clear_calls();
    byte_1a->script_returns({1});
    EXPECT_EQ(call(release_mode_resources, {}, {}).v0_u32(), 1u);
    EXPECT_EQ(released(), (std::vector<uint32_t>{0x125, 0x127, 0x10F, 0x110}));
    release->clear_calls();
    byte_1a->script_returns({0});
    EXPECT_EQ(call(release_mode_resources, {}, {}).v0_u32(), 1u);
    EXPECT_EQ(released(), (std::vector<uint32_t>{0x125, 0x127, 0x10F}));
    release->clear_calls();
    // Three releases are expected here and the third fails, so the result is 0.
    release->script_returns({1, 1, 0});
    byte_1a->script_returns({0});
    EXPECT_EQ(call(release_mode_resources, {}, {}).v0_u32(), 0u);
}

TEST_F(ResourceSets, ItemResources) {
    for (uint32_t i = 0; i < 46; ++i) mem.write_u16(item_resources + 2 * i, static_cast<uint16_t>(0x700 + 3 * i));
    // A value just behind the table's 46 entries. Getting 0 for item 46 shows that the index is
    // checked and this word is not read.
    mem.write_u16(item_resources + 2 * 46, 0x7777);
    EXPECT_EQ(call(get_item_resource_id, {0u}, {}).v0_u32(), 0x700u);
    // 0x12D has the low byte 45, the last valid index: 0x700 + 135 = 0x787.
    EXPECT_EQ(call(get_item_resource_id, {0x12Du}, {}).v0_u32(), 0x700u + 3 * 45) << "the low byte";
    EXPECT_EQ(call(get_item_resource_id, {46u}, {}).v0_u32(), 0u) << "past the table";
    // The loader's 2 has to come back as 1, so callers may compare the result with 1.
    loader->script_returns({2, 0});
    EXPECT_EQ(call(load_item_resource, {7u}, {}).v0_u32(), 1u);
    EXPECT_EQ(call(load_item_resource, {7u}, {}).v0_u32(), 0u);
    ASSERT_EQ(loader->calls().size(), 2u);
    EXPECT_EQ((std::vector<uint32_t>{loader->calls()[0].a0, loader->calls()[0].a1, loader->calls()[0].a2}),
              (std::vector<uint32_t>{0, 0x700 + 21, 0}));
    // 0x101 is stored as the byte 1; the higher bits are dropped.
    call(set_resource_set_loaded, {0x101u}, {{set_loaded, 1}});
    EXPECT_EQ(mem.u8(set_loaded), 1u);
}

// ---- the item preview --------------------------------------------------------------------

class Preview : public ItemMenu {
protected:
    void SetUp() override {
        ItemMenu::SetUp();
        mem.write_words(preview_descriptor, {0x0500, 0x10, 0, 0, 0});
        mem.write_u32(gs + 0x3C, 0x80089378);  // the task root as the parent anchor
        mem.write_bytes(light_bytes, {5, 0xF9, 12});
        for (uint32_t i = 0; i < 46; ++i) mem.write_u16(item_resources + 2 * i, static_cast<uint16_t>(0x700 + i));
        // The object the preview copies from. Its nine values all differ, so a field copied to the
        // wrong place would be noticed.
        source = make_object(owner, 12, 0);
        const uint32_t r = small_record(source);
        mem.write_f32(r + 4, 1.5f);
        mem.write_f32(r + 8, 2.5f);
        mem.write_f32(r + 12, 3.5f);
        // Three half-word angles, 1, 2 and 3, and two bytes of padding before the scale at +0x18.
        mem.write_words(r + 0x10, {0x00010002, 0x00030000});
        mem.write_f32(r + 0x18, 4.0f);
        mem.write_f32(r + 0x1C, 5.0f);
        mem.write_f32(r + 0x20, 6.0f);
    }
    uint32_t source = 0;
};

TEST_F(Preview, TheLightDirectionsXIsNegated) {
    call(set_preview_light_direction, {}, {{gs + 0xF2F, 3}});
    // 5 becomes -5, which is 0xFB as a byte; the other two bytes are copied as they are.
    EXPECT_EQ(mem.bytes(gs + 0xF2F, 3), (std::vector<uint8_t>{0xFB, 0xF9, 12}));
}

TEST_F(Preview, AStartMakesTheTaskAndTheModelOnTheSource) {
    any(start_item_preview, {owner, source, 0x103u});
    const uint32_t t = mem.u32(preview_task);
    ASSERT_NE(t, 0u);
    // 0x103 is kept as the byte 3. The closing step later uses this field to find the resource to
    // release.
    EXPECT_EQ(mem.u8(t + 0x90), 3u);
    EXPECT_EQ(mem.u8(t + 0x34), 8u) << "layer 8";
    EXPECT_EQ(mem.u16(gs + 0x168), 2u);
    EXPECT_EQ(mem.u32(preview_source), source);
    const uint32_t model = mem.u32(preview_model);
    ASSERT_NE(model, 0u);
    // Because the task owns the model, and not the caller, the model does not depend on how long
    // the caller lives.
    EXPECT_EQ(mem.u32(model + 0x18), t) << "the model belongs to the preview task";
    EXPECT_EQ(mem.u32(small_record(model) + 0x30), 0x80181CA8u | 0x40000000u) << "style 2";
    // Synced: the nine fields of the source.
    EXPECT_EQ(mem.bytes(small_record(model) + 4, 0x20), mem.bytes(small_record(source) + 4, 0x20));
    EXPECT_EQ(mem.u8(gs + 0xF2F), 0xFBu);
}

TEST_F(Preview, TheSyncCopiesPositionAnglesAndScale) {
    any(start_item_preview, {owner, source, 3u});
    const uint32_t model = mem.u32(preview_model);
    mem.write_u16(small_record(source) + 0x12, 0x1234);
    mem.write_f32(small_record(source) + 0x20, 9.0f);
    // The step copies 0x20 bytes: position, angles with their padding, and scale. It also writes
    // the light direction again, so both have to be among the allowed ranges.
    call(item_preview_task_step, {mem.u32(preview_task), object_array}, {{small_record(model) + 4, 0x20}, {gs + 0xF2F, 3}});
    EXPECT_EQ(mem.u16(small_record(model) + 0x12), 0x1234u);
    EXPECT_EQ(mem.f32(small_record(model) + 0x20), 9.0f);
}

TEST_F(Preview, AStartWithoutASourceDoesNothing) {
    // The empty list of allowed ranges is the check: a null source must leave the whole of guest
    // memory as it was.
    call(start_item_preview, {owner, 0u, 3u}, {});
}

TEST_F(Preview, AStartWithoutATaskSpawnsNothing) {
    init_tasks(1, 20, 8, 8);  // the owner takes the only task
    testbench::PatchedEntryFake creator(0x8012C4D0, s11::create_task_from_descriptor);
    any(start_item_preview, {owner, source, 3u});
    EXPECT_EQ(mem.u32(preview_task), 0u);
    EXPECT_EQ(mem.u32(preview_model), 0u);
    // Ending is allowed after a start that failed. The preview flag is cleared even though there
    // is no task or model to deal with.
    any(end_item_preview);
    EXPECT_EQ(mem.u16(gs + 0x168), 0u);
}

TEST_F(Preview, TheEndDestroysTheModelAndTheTaskClosesFiveFramesLater) {
    any(start_item_preview, {owner, source, 9u});
    const uint32_t t = mem.u32(preview_task);
    any(end_item_preview);
    EXPECT_EQ(mem.u32(preview_model), 0u);
    EXPECT_EQ(mem.u32(preview_source), 0u);
    EXPECT_EQ(mem.u16(gs + 0x168), 0u);
    EXPECT_EQ(objects_of(t).size(), 0u) << "the model is gone at once";
    // The end does not destroy the task: it installs the closing step as the handler and starts
    // its counter at 5.
    EXPECT_EQ(mem.u32(t + 0x1C), 0x80149708u);
    EXPECT_EQ(mem.u16(t + 0x3C), 5u);
    // Four calls bring the counter from 5 to 1, and nothing but the counter may change. The item's
    // resource stays loaded for these frames although the model is already gone.
    for (int k = 0; k < 4; ++k) call(item_preview_task_close, {t}, {{t + 0x3C, 2}});
    EXPECT_TRUE(release->calls().empty());
    EXPECT_EQ(mem.u16(t + 0x3C), 1u);
    // The fifth call releases the resource of item 9, 0x700 + 9, so it may change far more than
    // the counter.
    any(item_preview_task_close, {t});
    ASSERT_EQ(release->calls().size(), 1u);
    EXPECT_EQ(release->calls()[0].a0, 0x709u);
}

TEST_F(Preview, ModelsComeFromTheItemsEntryInStyle1Or2) {
    // Item 44 is not in the default table, so slot 12 is its sole entry. The last two bytes name a
    // model for each style: style 1 takes entry 3 and style 2 takes entry 1.
    mem.write_bytes(slots + 6 * 12, {0, 44, 0x02, 0x10, 3, 1});
    snapshots.clear();
    const uint32_t first = any(spawn_item_model, {owner, 44u, testbench::F32{1.0f}, testbench::F32{2.0f}, testbench::F32{3.0f}, 1u}).v0_u32();
    const uint32_t second = any(spawn_item_model, {owner, 44u, testbench::F32{1.0f}, testbench::F32{2.0f}, testbench::F32{3.0f}, 2u}).v0_u32();
    ASSERT_NE(first, 0u);
    ASSERT_NE(second, 0u);
    ASSERT_EQ(snapshots.size(), 2u);
    auto model_word = [&](size_t k) {
        const auto& b = snapshots[k].bytes;
        return uint32_t{b[0x1C]} << 24 | uint32_t{b[0x1D]} << 16 | uint32_t{b[0x1E]} << 8 | b[0x1F];
    };
    EXPECT_EQ(model_word(0), 0x80400300u) << "entry 3";
    EXPECT_EQ(model_word(1), 0x80400100u) << "entry 1";
    // There is no model for style 3, so nothing is made and 0 comes back.
    EXPECT_EQ(any(spawn_item_model, {owner, 44u, 0u, 0u, 0u, 3u}).v0_u32(), 0u);
}

}  // namespace
}  // namespace state_test

// The area map on the kernel's real objects: the init's wait and the five
// objects, the camera window by memory and resolution, the hide conditions,
// the toggle, the conversion to map coordinates with synthetic scales and
// offsets, the fixed heading, the markers that follow their objects, the
// per-area camera distances, and the marker registry.
#include "../kernel/task_tree_fixture.h"
#include "state_fixture.h"
#include "testbench/angle_tables.h"
#include "velquora/patch2.h"
#include "velquora/section_011.h"

namespace {

namespace s6 = velquora::section_6;
namespace s11 = velquora::section_11;
using state_test::game_state;

// The task's states in order: init builds the objects, the camera handler sets up the view, one
// frame of waiting follows, and the update then runs each frame.
constexpr uint32_t init_handler = 0x8013D620, camera_handler = 0x8013DA10, wait_handler = 0x8013DC38;
constexpr uint32_t update_handler = 0x8013DC60, add_entry = 0x8013E570, remove_entry = 0x8013E5C4;
// The registry has three slots of 16 bytes: a key, then the addresses of an object's x, y and z.
// Key 0 marks a free slot. The four words at initial_slot are what init copies into each of them.
constexpr uint32_t descriptor = 0x8017E484, initial_slot = 0x8017E494, registry = 0x801BEB50;
// These lie back to back in front of the registry: three floats of position, then two 16-bit
// angles.
constexpr uint32_t map_position = 0x801BEB40, map_yaw = 0x801BEB4C, map_heading = 0x801BEB4E;
// Both tables are indexed by the digits of the area number. The offsets have ten entries of three
// 16-bit numbers for each tens digit, 60 bytes a row; the distances have one pair for each tens
// digit, shared by its areas.
constexpr uint32_t offsets = 0x8017E170, distances = 0x8017E404;
constexpr uint32_t side_a_task = 0x80380000, player_object = 0x80380200, player = 0x80380300;
constexpr uint32_t camera_object = 0x80380400, camera_view = 0x80380500, fight_task = 0x80380600;
constexpr uint32_t marked = 0x80380700;  // a moving object's kind record

class AreaMap : public kernel_test::TaskTreeTest {
protected:
    std::unique_ptr<testbench::PatchedEntryFake> by_type, by_bank, camera_task, area_code, expanded, hires, camera_update;
    uint32_t t = 0;
    void SetUp() override {
        kernel_test::TaskTreeTest::SetUp();
        zephr::map_rom_range(s11::rom, static_cast<int32_t>(s11::link_address), s11::size);
        init({.tasks = 8, .objects = 12, .large_records = 4, .small_records = 12});
        testbench::write_angle_tables(rdram());
        mem.write_u32(descriptor + kernel_test::object_descriptor::id, 0x55);
        mem.write_u32(descriptor + kernel_test::object_descriptor::key, 0x100);
        mem.write_u16(descriptor + kernel_test::object_descriptor::kind, 12);
        mem.write_u32(descriptor + kernel_test::object_descriptor::kind_data, 0x80110000);
        // Zero words make init leave the registry slots free, so the markers stay hidden unless a
        // test registers one.
        mem.write_words(initial_slot, {0, 0, 0, 0});
        // In order: the model's scale at normal and at high resolution, and the scale of the four
        // markers. The two doubles below turn world units into map units, 0.5 at normal and 0.25
        // at high resolution. Since they differ, a mix-up shows in the results.
        mem.write_f32(0x8018E690, 1.5f);
        mem.write_f32(0x8018E694, 1.75f);
        mem.write_f32(0x8018E698, 0.625f);
        mem.write_f64(0x8018E6A0, 0.5);
        mem.write_f64(0x8018E6B0, 0.25);
        by_type = std::make_unique<testbench::PatchedEntryFake>(s11::set_indexed_object_bank_entry_by_type_address,
                                                                s11::set_indexed_object_bank_entry_by_type);
        by_bank = std::make_unique<testbench::PatchedEntryFake>(s11::set_indexed_object_bank_entry_address,
                                                                s11::set_indexed_object_bank_entry);
        camera_task = std::make_unique<testbench::PatchedEntryFake>(s11::start_camera_mode_task_address, s11::start_camera_mode_task);
        area_code = std::make_unique<testbench::PatchedEntryFake>(s11::compute_area_number_code_address,
                                                                  s11::compute_area_number_code);
        expanded = std::make_unique<testbench::PatchedEntryFake>(s6::has_expansion_memory_address, s6::has_expansion_memory);
        hires = std::make_unique<testbench::PatchedEntryFake>(s11::is_expanded_and_option_1_address, s11::is_expanded_and_option_1);
        camera_update = std::make_unique<testbench::PatchedEntryFake>(0x80801970, velquora::patch2::camera_update);
        // The fake reads camera_heading when it is called, so a test can turn the camera between
        // two frames. The second output gets an unrelated value, so that taking it for the heading
        // would be noticed.
        camera_update->on_call([this](uint8_t*, zephr_context* c) {
            mem.write_u16(static_cast<uint32_t>(c->r4), camera_heading);
            mem.write_u16(static_cast<uint32_t>(c->r5), 0x0777);
        });
        mem.write_u32(game_state + 0xDC, side_a_task);
        // Init builds nothing while this byte is 0.
        mem.write_u8(side_a_task + 0x63, 1);
        mem.write_u32(game_state + 0xE0, player_object);
        // Game state leads to the object, and the object's word at +0x2C to the record that holds
        // position and yaw. The camera view below is reached in the same way.
        mem.write_u32(player_object + 0x2C, player);
        mem.write_u32(game_state + 0x26C, camera_object);
        mem.write_u32(camera_object + 0x2C, camera_view);
        mem.write_u32(game_state + 0x58, fight_task);
        t = root_task(10, 0x300, init_handler);
    }
    // Calls the given handler directly instead of the one stored in the task, so a test chooses
    // the state itself and checks the transition separately with last_handler().
    void run(uint32_t handler) { testbench::call_guest(rdram(), &ctx, handler, {t, uint32_t{0x8008DA88}}); }
    // Object 0 is the map model, object 1 the player's marker, and objects 2 to 4 belong to
    // registry slots 0 to 2.
    uint32_t kind(uint32_t i) const { return mem.u32(task_objects(t).at(i) + 0x30); }
    uint8_t visible(uint32_t i) const { return mem.u8(task_objects(t).at(i) + 0x22); }
    uint32_t last_handler() const { return mem.u32(t + 0x1C); }
    // Leaves out the wait state, which does nothing the update tests depend on.
    void built() {
        run(init_handler);
        run(camera_handler);
    }
    // Area 23 (code 0x0304): offsets (10, -5, 20), camera distances (12, 34).
    void area_23() {
        // The second argument keeps the same answer coming once the list is used up, so the area
        // holds over several frames.
        area_code->script_returns({0x0304}, 0x0304);
        // Each digit of the code is one higher than the digit of the area: 0x0304 is 2 and 3. The
        // tables count from the plain digits, so the entry is 60 x 2 + 6 x 3 = 138 bytes in.
        const uint32_t at = offsets + 60 * 2 + 6 * 3;
        mem.write_u16(at, 10);
        mem.write_u16(at + 2, static_cast<uint16_t>(-5));
        mem.write_u16(at + 4, 20);
        mem.write_u16(distances + 4 * 2, 12);
        mem.write_u16(distances + 4 * 2 + 2, 34);
        // The map's on and off switch. The byte at +0x39E, which the tests read, tells whether it
        // is really shown this frame.
        mem.write_u8(game_state + 0x39C, 1);
    }
    void place_player(float x, float y, float z, uint16_t yaw) {
        mem.write_f32(player + 4, x);
        mem.write_f32(player + 8, y);
        mem.write_f32(player + 12, z);
        mem.write_u16(player + 0x12, yaw);
    }
    float vec(uint32_t at, uint32_t axis) const { return mem.f32(at + 4 * axis); }
    // Runs the guest's own function on the same tables, so that the expected values can be
    // compared exactly.
    float sin13(int32_t a) { return testbench::call_guest(rdram(), &ctx, s6::sin_13bit_address, {a}).f0; }
    float cos13(int32_t a) { return testbench::call_guest(rdram(), &ctx, s6::cos_13bit_address, {a}).f0; }
    uint16_t camera_heading = 0;
};

TEST_F(AreaMap, InitWaitsForSideAThenBuildsTheFiveObjectsAndTheRegistry) {
    mem.write_u8(side_a_task + 0x63, 0);
    run(init_handler);
    EXPECT_TRUE(task_objects(t).empty());
    mem.write_u8(side_a_task + 0x63, 1);
    mem.write_words(initial_slot, {0x11, 0x22, 0x33, 0x44});
    // Old contents in the first slot show that init overwrites the registry and doesn't rely on it
    // being clear.
    mem.write_words(registry, {9, 9, 9, 9});
    hires->script_returns({1});
    run(init_handler);
    // Has to stop the test on failure, because kind() and visible() index this list with at().
    ASSERT_EQ(task_objects(t).size(), 5u);
    for (uint32_t i = 0; i < 3; ++i)
        EXPECT_EQ(mem.u32(registry + 16 * i + 4), 0x22u) << i;
    EXPECT_EQ(mem.u32(registry + 32), 0x11u);
    struct Expect {
        uint8_t r, g, b, a;
    };
    const Expect colours[] = {{0, 255, 0, 64}, {255, 0, 0, 192}, {255, 255, 255, 192}, {255, 255, 255, 192}, {255, 255, 255, 192}};
    for (uint32_t i = 0; i < 5; ++i) {
        const uint32_t k = kind(i);
        // Init leaves all five hidden; showing them is left to the update, which first checks its
        // conditions.
        EXPECT_EQ(visible(i), 0) << i;
        EXPECT_EQ(mem.u32(k + 0x30), 0xC017B3E0u) << i;
        EXPECT_EQ(mem.u32(k + 0x24) & 0x100, 0x100u) << i;
        EXPECT_EQ(mem.u8(k + 0x48), colours[i].r) << i;
        EXPECT_EQ(mem.u8(k + 0x49), colours[i].g) << i;
        EXPECT_EQ(mem.u8(k + 0x4A), colours[i].b) << i;
        EXPECT_EQ(mem.u8(k + 0x4B), colours[i].a) << i;
        if (i > 0) {
            for (uint32_t axis = 0; axis < 3; ++axis) EXPECT_EQ(vec(k + 0x18, axis), 0.625f) << i;
            EXPECT_EQ(vec(k + 0x04, 0), 0.0f);
            EXPECT_EQ(mem.u16(k + 0x12), 0u);
        }
    }
    // The model is scaled in its plane; its height keeps scale 1.
    EXPECT_EQ(vec(kind(0) + 0x18, 0), 1.75f) << "the high-resolution model scale";
    EXPECT_EQ(vec(kind(0) + 0x18, 1), 1.0f);
    EXPECT_EQ(vec(kind(0) + 0x18, 2), 1.75f);
    ASSERT_EQ(by_type->calls().size(), 1u);
    EXPECT_EQ(by_type->calls()[0].a0, t);
    EXPECT_EQ(by_type->calls()[0].a1, 0u);
    EXPECT_EQ(by_type->calls()[0].a2, 0u);
    ASSERT_EQ(by_bank->calls().size(), 4u);
    // Object 0 gets its model by type. The others take theirs by number: 1010 for the player's
    // marker and 1011 shared by the three registered ones.
    for (uint32_t i = 0; i < 4; ++i) {
        EXPECT_EQ(by_bank->calls()[i].a1, i + 1);
        EXPECT_EQ(by_bank->calls()[i].a2, i == 0 ? 1010u : 1011u);
        EXPECT_EQ(by_bank->calls()[i].a3, 0u);
    }
    EXPECT_EQ(last_handler(), camera_handler);
}

TEST_F(AreaMap, InitTakesTheNormalModelScaleWithoutTheHighResolution) {
    run(init_handler);
    EXPECT_EQ(vec(kind(0) + 0x18, 0), 1.5f);
}

struct WindowCase {
    int32_t expansion, option;
    uint16_t left, top, right, bottom;
};
class MapWindow : public AreaMap, public ::testing::WithParamInterface<WindowCase> {};

TEST_P(MapWindow, CameraSetUpPlacesTheWindowAndLooksDown) {
    const WindowCase& c = GetParam();
    // Leftovers from an earlier map, so that the zeros expected below prove a reset.
    mem.write_f32(map_position, 9.0f);
    mem.write_u16(map_heading, 99);
    expanded->script_returns({c.expansion});
    hires->script_returns({c.option});
    run(camera_handler);
    ASSERT_EQ(camera_task->calls().size(), 1u);
    EXPECT_EQ(camera_task->calls()[0].a0, 0x20u);
    EXPECT_EQ(mem.u16(camera_view + 0), c.left);
    EXPECT_EQ(mem.u16(camera_view + 2), c.top);
    EXPECT_EQ(mem.u16(camera_view + 4), c.right);
    EXPECT_EQ(mem.u16(camera_view + 6), c.bottom);
    EXPECT_EQ(mem.f32(camera_view + 0x28), 10.0f);
    EXPECT_EQ(mem.f32(camera_view + 0x2C), 20.0f);
    // The eye sits 100 units from the target along y and 1 unit off along x. The up vector is the
    // one the update computes for heading 0: sin(-2048) = -1 and cos(-2048) = 0.
    const float eye[] = {-1.0f, -100.0f, 0.0f}, up[] = {-1.0f, 0.0f, 0.0f};
    for (uint32_t a = 0; a < 3; ++a) {
        EXPECT_EQ(vec(camera_view + 0x34, a), eye[a]);
        EXPECT_EQ(vec(camera_view + 0x40, a), 0.0f);
        // The up vector comes from the angle tables, so it may be off in the last bits.
        EXPECT_FLOAT_EQ(vec(camera_view + 0x4C, a), up[a]);
        EXPECT_EQ(vec(map_position, a), 0.0f);
    }
    EXPECT_EQ(mem.u16(map_yaw), 0u);
    EXPECT_EQ(mem.u16(map_heading), 0u);
    EXPECT_EQ(last_handler(), wait_handler);
    run(wait_handler);
    EXPECT_EQ(last_handler(), update_handler);
}
// Without the expansion the small window is used even though the option is set, so memory decides
// first. The windows measure 80, 120 and 160 units a side.
INSTANTIATE_TEST_SUITE_P(Screens, MapWindow,
                         ::testing::Values(WindowCase{0, 1, 197, 143, 277, 223}, WindowCase{1, 1, 482, 272, 602, 392},
                                           WindowCase{1, 0, 394, 286, 554, 446}));

struct HideCase {
    const char* name;
    uint32_t offset;
    uint32_t value;
    // Size of the field in bytes. It has to match, since in big-endian memory a value written with
    // the wrong width ends up in other bytes.
    int width;
};
class MapHidden : public AreaMap, public ::testing::WithParamInterface<HideCase> {};

TEST_P(MapHidden, EveryFrameTheConditionHidesTheMap) {
    const HideCase& c = GetParam();
    built();
    area_23();
    run(update_handler);
    // The map has to be visible first; otherwise the checks for hiding would pass without the
    // condition doing anything.
    ASSERT_EQ(mem.u8(game_state + 0x39E), 1);
    if (c.width == 1) mem.write_u8(c.offset, static_cast<uint8_t>(c.value));
    else if (c.width == 2) mem.write_u16(c.offset, static_cast<uint16_t>(c.value));
    else mem.write_u32(c.offset, c.value);
    // A second frame shows that the map stays hidden as long as the condition lasts.
    for (int frame = 0; frame < 2; ++frame) {
        run(update_handler);
        EXPECT_EQ(mem.u8(game_state + 0x39E), 0) << frame;
        for (uint32_t i = 0; i < 5; ++i) EXPECT_EQ(visible(i), 0) << i;
    }
    // The last case turns the switch itself off, so it can't be checked there.
    if (c.offset != game_state + 0x39C) {
        EXPECT_EQ(mem.u8(game_state + 0x39C), 1) << "the switch stays on";
    }
}
INSTANTIATE_TEST_SUITE_P(
    Conditions, MapHidden,
    ::testing::Values(HideCase{"InAFight", game_state + 0x3A0, 1, 1}, HideCase{"Paused", 0x8008D54C, 1, 4},
                      HideCase{"StatusBit40", game_state + 0xEF0, 0x40, 2}, HideCase{"FieldRequest", game_state + 0x18E, 1, 2},
                      HideCase{"FightTaskHasAChild", fight_task + 0x08, 0x80390000, 4},
                      HideCase{"SwitchedOff", game_state + 0x39C, 0, 1}),
    [](const ::testing::TestParamInfo<HideCase>& p) { return std::string(p.param.name); });

TEST_F(AreaMap, AreasWithoutANumberOrWithAZeroDigitShowNoMap) {
    built();
    area_23();
    // No number at all, a zero in the tens byte, and a zero in the units byte. As the tables are
    // entered with digit - 1, a zero would point in front of the first entry.
    for (int32_t code : {0, 0x0004, 0x0300}) {
        area_code->script_returns({code});
        run(update_handler);
        EXPECT_EQ(mem.u8(game_state + 0x39E), 0) << code;
        EXPECT_EQ(visible(0), 0);
    }
}

TEST_F(AreaMap, TheToggleFlipsTheSwitchUnlessBlocked) {
    built();
    area_23();
    mem.write_u8(game_state + 0x39C, 0);
    // The button stays set in memory between the runs below, so each unblocked update flips the
    // switch again.
    mem.write_u16(game_state + 0xA0, 0x4000);
    mem.write_u8(game_state + 0x39F, 1);
    run(update_handler);
    EXPECT_EQ(mem.u8(game_state + 0x39C), 0) << "blocked";
    mem.write_u8(game_state + 0x39F, 0);
    run(update_handler);
    EXPECT_EQ(mem.u8(game_state + 0x39C), 1);
    EXPECT_EQ(mem.u8(game_state + 0x39E), 1) << "shown in the frame it was switched on";
    run(update_handler);
    EXPECT_EQ(mem.u8(game_state + 0x39C), 0);
    // All bits except 0x4000, the toggle's own.
    mem.write_u16(game_state + 0xA0, 0xBFFF);
    run(update_handler);
    EXPECT_EQ(mem.u8(game_state + 0x39C), 0) << "other buttons";
}

TEST_F(AreaMap, ThePlayerAndTheCameraGoToMapCoordinates) {
    built();
    area_23();
    place_player(30.0f, 7.0f, -40.0f, 1234);
    // The map model is placed on a circle of radius 100 at heading + 2944. Here the sum is 8192, a
    // full turn, so it lands on (100, 0, 0), and the player's marker adds its map position to
    // that: 100 + 20 = 120.
    camera_heading = 8192 - 2944;  // turned by 2944: cos 1, sin 0
    run(update_handler);
    EXPECT_EQ(mem.u8(game_state + 0x39E), 1);
    EXPECT_EQ(visible(0), 1);
    EXPECT_EQ(visible(1), 1);
    EXPECT_EQ(visible(2), 0) << "no registered marker";
    EXPECT_EQ(vec(map_position, 0), 20.0f);  // 0.5 x (30 + 10)
    EXPECT_EQ(vec(map_position, 1), 2.0f);   // 7 - 5
    EXPECT_EQ(vec(map_position, 2), -10.0f); // 0.5 x (-40 + 20)
    EXPECT_EQ(mem.u16(map_yaw), 1234u);
    EXPECT_EQ(mem.u16(map_heading), 8192u - 2944u);
    EXPECT_EQ(vec(kind(0) + 4, 0), 100.0f);
    EXPECT_EQ(vec(kind(0) + 4, 1), 0.0f);
    EXPECT_EQ(vec(kind(0) + 4, 2), 0.0f);
    EXPECT_EQ(vec(kind(1) + 4, 0), 120.0f);
    EXPECT_EQ(vec(kind(1) + 4, 1), 2.0f);
    EXPECT_EQ(vec(kind(1) + 4, 2), -10.0f);
    EXPECT_EQ(mem.u16(kind(1) + 0x12), 1234u);
    EXPECT_EQ(mem.f32(camera_view + 0x28), 12.0f);
    EXPECT_EQ(mem.f32(camera_view + 0x2C), 34.0f);
    // The camera looks at the player's map position, with the eye kept at the same (-1, -100, 0)
    // from it as at set-up.
    const float eye[] = {19.0f, -98.0f, -10.0f}, target[] = {20.0f, 2.0f, -10.0f};
    for (uint32_t a = 0; a < 3; ++a) {
        EXPECT_EQ(vec(camera_view + 0x34, a), eye[a]);
        EXPECT_EQ(vec(camera_view + 0x40, a), target[a]);
    }
    const int32_t up = (-2048 - (8192 - 2944)) & 0x1FFF;
    EXPECT_EQ(vec(camera_view + 0x4C, 0), sin13(up));
    EXPECT_EQ(vec(camera_view + 0x4C, 2), cos13(up));

    // In the air the map height stays; the high resolution has its own scale, radius and turn.
    mem.write_f32(side_a_task + 0x44, -1.5f);
    // Recomputed, the height would be 50 - 5 = 45, so the 2 expected below shows that the old one
    // was kept.
    place_player(30.0f, 50.0f, -40.0f, 1234);
    hires->script_returns({1}, 1);
    // High resolution turns by 2560 instead of 2944 and uses radius 120; this heading again makes
    // a full turn.
    camera_heading = 8192 - 2560;
    run(update_handler);
    EXPECT_EQ(vec(map_position, 0), 10.0f);  // 0.25 x 40
    EXPECT_EQ(vec(map_position, 1), 2.0f) << "kept while the vertical speed is not 0";
    EXPECT_EQ(vec(kind(0) + 4, 0), 120.0f);
}

TEST_F(AreaMap, TheFixedHeadingTurnsTheMapBy6144PlusTheTurn) {
    built();
    area_23();
    // Cancels the area's offsets (10, -5, 20), which puts the player at the map's origin.
    place_player(-10.0f, 5.0f, -20.0f, 0);
    mem.write_u8(game_state + 0x17, 1);
    run(update_handler);
    EXPECT_TRUE(camera_update->calls().empty());
    EXPECT_EQ(mem.u16(map_heading), 6144u);
    // 6144 + 2944 = 9088, which wraps to 896.
    const int32_t h = (6144 + 2944) & 0x1FFF;
    EXPECT_EQ(vec(kind(0) + 4, 0), cos13(h) * 100.0f);
    EXPECT_EQ(vec(kind(0) + 4, 2), sin13(h) * 100.0f);
    EXPECT_EQ(vec(camera_view + 0x4C, 0), sin13((-2048 - 6144) & 0x1FFF));
}

TEST_F(AreaMap, RegisteredMarkersFollowTheirObjects) {
    built();
    area_23();
    camera_heading = 8192 - 2944;
    // Slot 1 drives object 3. It holds the addresses of the coordinates and not their values, so a
    // marker follows its object without being registered again.
    mem.write_words(registry + 16, {0x80123456, marked + 4, marked + 8, marked + 12});
    mem.write_f32(marked + 4, 50.0f);
    mem.write_f32(marked + 8, 1.0f);
    mem.write_f32(marked + 12, 60.0f);
    run(update_handler);
    EXPECT_EQ(visible(2), 0);
    EXPECT_EQ(visible(3), 1);
    EXPECT_EQ(visible(4), 0);
    EXPECT_EQ(vec(kind(3) + 4, 0), 130.0f);  // 0.5 x 60 + 100
    EXPECT_EQ(vec(kind(3) + 4, 1), -4.0f);
    EXPECT_EQ(vec(kind(3) + 4, 2), 40.0f);
    // No new registration: the next update reads the moved x and gives 0.5 x (70 + 10) + 100 =
    // 140.
    mem.write_f32(marked + 4, 70.0f);
    run(update_handler);
    EXPECT_EQ(vec(kind(3) + 4, 0), 140.0f);
}

TEST_F(AreaMap, Areas35And37HaveTheirOwnCameraDistances) {
    built();
    mem.write_u8(game_state + 0x39C, 1);
    // Codes 0x0406, 0x0408 and 0x0407 are areas 35, 37 and 36. All three share the row for tens
    // digit 3, and the plain area 36 shows that the row is used where no special case applies.
    for (auto [code, near_d, far_d] : {std::tuple{0x0406, 50.0f, 150.0f}, {0x0408, 30.0f, 170.0f}, {0x0407, 8.0f, 9.0f}}) {
        mem.write_u16(distances + 4 * 3, 8);
        mem.write_u16(distances + 4 * 3 + 2, 9);
        area_code->script_returns({code});
        run(update_handler);
        EXPECT_EQ(mem.f32(camera_view + 0x28), near_d) << code;
        EXPECT_EQ(mem.f32(camera_view + 0x2C), far_d) << code;
    }
}

class MarkerRegistry : public state_test::StateTest {};

// Three entries fill the registry. Adding returns 1, or 0 when no slot is free; removing returns 0
// for a key that isn't there.
TEST_F(MarkerRegistry, AddsToTheFirstFreeSlotAndRemovesByKey) {
    auto add = [&](uint32_t key, uint32_t x) {
        return testbench::call_guest(rdram(), &ctx, add_entry, {key, 0u, x, x + 4, x + 8}).v0_u32();
    };
    EXPECT_EQ(add(0xA, 0x80400000), 1u);
    EXPECT_EQ(add(0xB, 0x80400100), 1u);
    EXPECT_EQ(add(0xC, 0x80400200), 1u);
    EXPECT_EQ(mem.u32(registry + 16), 0xBu);
    EXPECT_EQ(mem.u32(registry + 16 + 4), 0x80400100u);
    EXPECT_EQ(mem.u32(registry + 16 + 8), 0x80400104u);
    EXPECT_EQ(mem.u32(registry + 16 + 12), 0x80400108u);
    // A refused entry must leave memory as it was, not just return 0.
    testbench::MemorySnapshot before(rdram());
    EXPECT_EQ(add(0xD, 0x80400300), 0u) << "full";
    EXPECT_EQ(before.describe_unexpected({}, sp() + 0x100), "");
    EXPECT_EQ(call(remove_entry, {0xEu}, {}).v0_u32(), 0u) << "absent";
    EXPECT_EQ(call(remove_entry, {0xBu}, {{registry + 16, 16}}).v0_u32(), 1u);
    // All four words are cleared, the three addresses as well as the key.
    for (uint32_t w = 0; w < 4; ++w) EXPECT_EQ(mem.u32(registry + 16 + 4 * w), 0u);
    EXPECT_EQ(add(0xD, 0x80400300), 1u);
    EXPECT_EQ(mem.u32(registry + 16), 0xDu) << "the freed middle slot first";
    call(remove_entry, {0xAu}, {{registry, 16}});
    // Removal simply compares keys, so key 0 matches the free slot and wipes its stale address.
    mem.write_u32(registry + 4, 0x1234);  // a free slot with a stale address
    EXPECT_EQ(call(remove_entry, {0u}, {{registry, 16}}).v0_u32(), 1u) << "key 0 names the first free slot";
    EXPECT_EQ(mem.u32(registry + 4), 0u);
}

}  // namespace

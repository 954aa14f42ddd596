// The door task on the kernel's task walk: set-up (slot, models, collision
// data, arrival hook), the wait, the watch with range and height band, the
// activation (camera hold, walk point, camera point, player turn), the scene
// request, the leave, the passage, the subscene request and the release.
#include <cmath>
#include <numbers>

#include "door_fixture.h"
#include "velquora/section_057.h"

namespace state_test {
namespace {

namespace s11 = velquora::section_11;
constexpr uint32_t setup = 0x8014C2B0, wait_ready = 0x8014C6F4, watch = 0x8014C72C, request_scene = 0x8014CDA0,
                   leave = 0x8014CE54, passage = 0x8014D070, request_subscene = 0x8014D190, release = 0x8014D204,
                   message_start = 0x801506EC, retire = 0x80126EAC;
constexpr uint32_t objects = 0x8008DA88;
enum { frame_hook, leave_hook, start_hook, passage_hook, end_hook, arrival_hook };

class DoorTask : public DoorTest {
protected:
    // A door set up and watching, without the walk.
    uint32_t watching_door() {
        const uint32_t door = make_door();
        walk();  // set-up
        walk();  // wait: the combatant is ready
        EXPECT_EQ(handler(door), watch);
        return door;
    }
    void activate_on_side(uint32_t door, uint8_t side) {
        mem.write_u32(gs + 0x1A8, door);
        mem.write_u16(gs + 0x1A4, side);  // the action result that names the side
    }
};

TEST_F(DoorTask, ALifeOnTheTaskWalkFromSetUpThroughAPassageBackToWatching) {
    bank->script_returns({0}, 1);  // the bank needs one more frame
    mem.write_u8(gs + 0x3A6, 7);   // arriving through this door's key
    const uint32_t door = make_door();
    walk();
    EXPECT_EQ(handler(door), setup);
    walk();
    EXPECT_EQ(handler(door), wait_ready);
    EXPECT_EQ(bank->calls().size(), 2u);
    EXPECT_EQ(bank->calls().back().a1, release);
    // Set-up: the spawn's fields, slot 0, two models (the second not placed), the collision entry.
    EXPECT_EQ(mem.u8(door + 0x90), 3);
    EXPECT_EQ(mem.u16(door + 0x9E), 0x55);
    EXPECT_EQ(mem.u16(door + 0xA0), 11);
    EXPECT_EQ(mem.u16(door + 0xA2), 22);
    EXPECT_EQ(mem.u8(door + 0xA4), 7);
    EXPECT_EQ(mem.u32(gs + 0x3BC), door);
    EXPECT_EQ(mem.u16(gs + 0x3B8), 30);
    EXPECT_EQ(objects_of(door).size(), 2u);
    ASSERT_EQ(place->calls().size(), 1u);
    EXPECT_EQ(place->calls()[0].a1, 0u);
    ASSERT_EQ(bank_entry->calls().size(), 2u);
    EXPECT_EQ(bank_entry->calls()[1].a2, 100u);
    EXPECT_EQ(bank_entry->calls()[1].a3, 2u) << "the entry without its not-placed bit";
    const uint32_t kind = first_kind(door);
    EXPECT_EQ(mem.u32(kind + 0x30), 0x8017EF38u | 0x40000000u);
    EXPECT_EQ(mem.bytes(kind + 0x4C, 4), (std::vector<uint8_t>{1, 2, 3, 4}));
    EXPECT_EQ(mem.u32(door + 0x74), 0x80450000u);
    EXPECT_EQ(collision->calls().at(0).a1, 7u);
    EXPECT_NE(mem.u32(door + 0x2C) & 0x800, 0u);
    ASSERT_EQ(hook(arrival_hook).calls().size(), 1u);
    EXPECT_EQ(hook(arrival_hook).calls()[0].a0, door);

    walk();
    EXPECT_EQ(handler(door), watch);
    walk();
    EXPECT_EQ(hook(frame_hook).calls().size(), 1u);
    EXPECT_NE(mem.u32(door + 0x2C) & 0x800, 0u) << "the player is within width + 12";

    activate_on_side(door, 1);
    walk();
    EXPECT_EQ(handler(door), request_scene);
    EXPECT_EQ(mem.u32(gs + 0x1A8), 0u);  // cleared on activation
    EXPECT_EQ(mem.u8(gs + 0x435) & 1, 1);
    EXPECT_EQ(mem.u8(door + 0x92), 1);
    EXPECT_EQ(mem.u8(door + 0x93), 1);
    EXPECT_EQ(mem.u32(camera_busy), 1u);
    walk();
    EXPECT_EQ(handler(door), leave);
    ASSERT_EQ(scene->calls().size(), 1u);
    EXPECT_EQ(scene->calls()[0].a0, 11u) << "side 1 asks for area A";
    walk();
    EXPECT_EQ(handler(door), passage);
    EXPECT_EQ(mem.u32(door + 0x74), 0u) << "collision parked";
    EXPECT_EQ(mem.u32(door + 0x98), 0x80450000u);
    EXPECT_EQ(hook(start_hook).calls().size(), 1u);
    hook(passage_hook).script_returns({1, 1}, 0);
    mem.write_u32(gs + 0x1A8, 0x80999999);
    walk();
    walk();
    EXPECT_EQ(handler(door), passage);
    EXPECT_EQ(mem.u32(gs + 0x1A8), 0x80999999u);
    walk();
    EXPECT_EQ(handler(door), request_subscene);
    EXPECT_EQ(mem.u32(door + 0x74), 0x80450000u) << "and back";
    EXPECT_EQ(mem.u32(gs + 0x1A8), 0u) << "cleared a second time";
    EXPECT_EQ(marked->calls().size(), 1u);
    EXPECT_EQ(hook(end_hook).calls().size(), 1u);
    subscene->script_returns({0}, 1);
    walk();
    EXPECT_EQ(handler(door), request_subscene) << "refused: retried";
    walk();
    EXPECT_EQ(handler(door), watch);
    EXPECT_EQ(subscene->calls().back().a0, 22u) << "side 1 arrives in area B";
    EXPECT_EQ(mem.u8(gs + 0x435) & 1, 0);

    // The release frees the slot and hands the task to the retiring handler.
    testbench::call_guest(rdram(), &ctx, release, {door, objects});
    EXPECT_EQ(mem.u32(gs + 0x3BC), 0u);
    EXPECT_EQ(handler(door), retire);
}

TEST_F(DoorTask, FlagSixteenStartsTheHookAndGoesStraightToThePassage) {
    mem.write_u8(spawn_record + 0x11, 0x10);
    const uint32_t door = make_door();
    walk();
    EXPECT_EQ(handler(door), passage);
    EXPECT_EQ(hook(start_hook).calls().size(), 1u);
}

TEST_F(DoorTask, ADoorWithoutHooksIsHiddenAndPassesOnSideTwoWithoutCameraOrWalkPoint) {
    mem.write_u16(door_type_3 + 0x04, 34);
    const uint32_t door = watching_door();
    EXPECT_EQ(mem.u8(mem.u32(door + 0x24) + 0x22), 0);
    EXPECT_EQ(mem.u32(first_kind(door) + 0x30), 0x801826D8u);
    EXPECT_TRUE(bank_entry->calls().empty());
    mem.write_f32(gs + 0x198, -1.0f);
    activate_on_side(door, 1);
    walk();
    EXPECT_EQ(mem.u8(door + 0x92), 2);
    EXPECT_EQ(mem.u8(door + 0x93), 0);
    EXPECT_TRUE(goal->calls().empty());
    EXPECT_EQ(mem.f32(gs + 0x198), -1.0f);
    walk();
    EXPECT_EQ(scene->calls().at(0).a0, 22u) << "side 2 asks for area B";
}

// {player height, counts}
struct HeightCase { float y; bool in; };
class DoorHeight : public DoorTask, public testing::WithParamInterface<HeightCase> {};
TEST_P(DoorHeight, TheHeightBandRunsFromFiveBelowToFortyAbove) {
    mem.write_u16(spawn_record + 8, 100);  // y = 10.0
    const uint32_t door = watching_door();
    player_at(15.0f, GetParam().y, 5.0f);
    walk();
    EXPECT_EQ((mem.u32(door + 0x2C) & 0x800) != 0, GetParam().in);
}
INSTANTIATE_TEST_SUITE_P(Band, DoorHeight, testing::Values(HeightCase{5.0f, true}, HeightCase{4.99f, false},
                                                          HeightCase{49.9f, true}, HeightCase{50.0f, false}));

TEST_F(DoorTask, OutsideTheRadiusOrWithDoorsOffTheDoorIsNotCollidable) {
    const uint32_t door = watching_door();
    player_at(10.0f + 28.1f, 0.0f, 5.0f);  // width 16 + 12 = 28
    walk();
    EXPECT_EQ(mem.u32(door + 0x2C) & 0x800, 0u);
    player_at(10.0f + 27.9f, 0.0f, 5.0f);
    walk();
    EXPECT_NE(mem.u32(door + 0x2C) & 0x800, 0u);
    mem.write_u8(gs + 0x3A0, 2);
    walk();
    EXPECT_EQ(mem.u32(door + 0x2C) & 0x800, 0u);
}

TEST_F(DoorTask, WithByte3A0AtOneAnActivationIsLeftPending) {
    const uint32_t door = watching_door();
    mem.write_u8(gs + 0x3A0, 1);
    activate_on_side(door, 1);
    walk();
    EXPECT_EQ(handler(door), watch);
    EXPECT_EQ(mem.u32(gs + 0x1A8), door);
    EXPECT_EQ(mem.u8(gs + 0x435), 0);
}

TEST_F(DoorTask, FlagSixtyFourOnlyConsumesTheActivationAndClearsTheResult) {
    mem.write_u8(spawn_record + 0x11, 0x40);
    const uint32_t door = watching_door();
    activate_on_side(door, 1);
    walk();
    EXPECT_EQ(handler(door), watch);
    EXPECT_EQ(mem.u32(gs + 0x1A8), 0u);
    EXPECT_EQ(mem.u16(gs + 0x1A4), 0);
    EXPECT_EQ(mem.u8(gs + 0x435), 0);
}

TEST_F(DoorTask, FlagThirtyTwoHandsTheDoorToItsMessage) {
    mem.write_u8(spawn_record + 0x11, 0x20);
    const uint32_t door = watching_door();
    activate_on_side(door, 2);
    testbench::PatchedEntryFake start(message_start, s11::door_message_start);
    walk();
    EXPECT_EQ(handler(door), message_start);
}

// Activation geometry: {door yaw, side from the action result, walk x, walk z, camera x, camera z}
struct ActivationCase {
    int16_t yaw;
    uint8_t side;
    float walk_x, walk_z;
    double camera_x, camera_z;
};
class DoorActivation : public DoorTask, public testing::WithParamInterface<ActivationCase> {};
TEST_P(DoorActivation, WalkPointCameraPointPlayerTurnAndCameraHold) {
    const ActivationCase c = GetParam();
    const uint32_t door = watching_door();
    mem.write_u16(first_kind(door) + 0x12, static_cast<uint16_t>(c.yaw));
    mem.write_f32(first_kind(door) + 0x04, 10.0f);
    mem.write_f32(first_kind(door) + 0x08, 3.0f);
    mem.write_f32(first_kind(door) + 0x0C, 5.0f);
    activate_on_side(door, c.side);
    walk();
    EXPECT_EQ(mem.u8(door + 0x92), c.side);
    // Walk point: the first model's position plus (0.5 depth + 22) = 32 along the facing.
    EXPECT_NEAR(mem.f32(gs + 0x198), c.walk_x, 1e-4f);
    EXPECT_EQ(mem.f32(gs + 0x19C), 3.0f);
    EXPECT_NEAR(mem.f32(gs + 0x1A0), c.walk_z, 1e-4f);
    // Camera point: the spawn position plus (0.5 depth + 5 + K) with K1 1.5 along x and K2 2.5 along z, 17 up.
    EXPECT_EQ(mem.f32(gs + 0x328), static_cast<float>(c.camera_x));
    EXPECT_EQ(mem.f32(gs + 0x32C), 17.0f);
    EXPECT_EQ(mem.f32(gs + 0x330), static_cast<float>(c.camera_z));
    // The player at (15, 0, 5) turns toward the walk point.
    const double turn = std::atan2(static_cast<double>(c.walk_x) - 15.0, static_cast<double>(c.walk_z) - 5.0);
    const int32_t expected = static_cast<int32_t>(std::lround(turn * 4096.0 / std::numbers::pi)) & 0x1FFF;
    EXPECT_NEAR(static_cast<int32_t>(mem.u16(player_kind + 0x12)), expected, 2);
    // The camera hold: tag, number, owner, kind 1, the camera's own eye and target, fov 35.
    ASSERT_EQ(goal->calls().size(), 1u);
    EXPECT_EQ(goal->calls()[0].a0, 0x801902C8u);
    EXPECT_EQ(goal->calls()[0].a1, 1260u);
    EXPECT_EQ(goal->calls()[0].a2, door);
    EXPECT_EQ(goal->calls()[0].a3, 0u);
    const uint32_t expected_words[13] = {1,      0,      fbits(100), fbits(101), fbits(102), 0,         fbits(103),
                                         fbits(104), fbits(105), 0,      fbits(35.0f), 0xFFFFFFFF, 0xFFFFFFFF};
    for (uint32_t k = 0; k < 13; ++k) EXPECT_EQ(goal_word(0, k), expected_words[k]) << k;
}
INSTANTIATE_TEST_SUITE_P(
    Sides, DoorActivation,
    testing::Values(
        // yaw 0, side 2: along +z (sin 0, cos 1); side 1: turned half a turn.
        ActivationCase{0, 2, 10.0f, 37.0f, 10.0, 5.0 + 17.5},
        ActivationCase{0, 1, 10.0f, -27.0f, 10.0, 5.0 - 17.5},
        ActivationCase{0, 3, 10.0f, 37.0f, 10.0, 5.0 + 17.5},
        // yaw 0x1000: the opposite way.
        ActivationCase{0x1000, 2, 10.0f, -27.0f, 10.0, 5.0 - 17.5},
        ActivationCase{0x1000, 1, 10.0f, 37.0f, 10.0, 5.0 + 17.5},
        // yaw 0x800 (a quarter turn, along +x): the x sum takes K1.
        ActivationCase{0x800, 2, 42.0f, 5.0f, 10.0 + 16.5, 5.0}));

// {side, scene area, subscene area}
struct AreaCase { uint8_t side; uint32_t scene, subscene; };
class DoorAreas : public DoorTask, public testing::WithParamInterface<AreaCase> {};
TEST_P(DoorAreas, TheSideChoosesTheAreas) {
    const uint32_t door = watching_door();
    activate_on_side(door, GetParam().side);
    walk();  // activation
    walk();  // scene request
    walk();  // leave
    walk();  // passage: the stand-in hook answers 0
    walk();  // subscene request
    ASSERT_EQ(scene->calls().size(), 1u);
    EXPECT_EQ(scene->calls()[0].a0, GetParam().scene);
    ASSERT_EQ(subscene->calls().size(), 1u);
    EXPECT_EQ(subscene->calls()[0].a0, GetParam().subscene);
}
INSTANTIATE_TEST_SUITE_P(Sides, DoorAreas,
                         testing::Values(AreaCase{1, 11, 22}, AreaCase{2, 22, 11}, AreaCase{4, 22, 22}));

TEST_F(DoorTask, ALeaveKeyStoresTheAreaAndRequestsTheGameMode) {
    mem.write_u8(spawn_record + 0x15, 9);
    mem.write_u8(spawn_record + 0x11, 0x08 | 0x04);
    const uint32_t door = watching_door();
    activate_on_side(door, 2);
    walk();
    walk();
    EXPECT_TRUE(scene->calls().empty());
    EXPECT_EQ(mem.u16(gs + 0x06), 22);
    walk();
    ASSERT_EQ(game_mode->calls().size(), 1u);
    EXPECT_EQ(game_mode->calls()[0].a0, 16u);
    EXPECT_EQ(game_mode->calls()[0].a1, 0x55u);
    EXPECT_EQ(game_mode->calls()[0].a2, 6u);
    EXPECT_EQ(game_mode->calls()[0].a3, 1u);
    EXPECT_EQ(game_mode->calls()[0].stack[0], 0u);
    EXPECT_EQ(sound->calls().at(0).a0, 10u);
    EXPECT_EQ(mem.u16(gs + 0x04), 0x55);
    EXPECT_EQ(mem.u8(gs + 0x3A6), 9);
    EXPECT_EQ(mem.u8(gs + 0x3A7), 2);
}

TEST_F(DoorTask, ALeaveHookThatWaitsAndAPendingSceneChangeHoldTheLeave) {
    const uint32_t door = watching_door();
    activate_on_side(door, 1);
    walk();
    walk();
    hook(leave_hook).script_returns({1});
    walk();
    EXPECT_EQ(handler(door), leave);
    mem.write_u8(gs + 0x182, 1);
    walk();
    EXPECT_EQ(handler(door), leave);
    mem.write_u8(gs + 0x182, 0);
    walk();
    EXPECT_EQ(handler(door), passage);
}

TEST_F(DoorTask, AThirtyFirstDoorKeepsSlotZeroOfTheFirstAndItsReleaseLeavesIt) {
    std::vector<uint32_t> doors;
    init_tasks(40, 80, 8, 70);
    for (int i = 0; i < 31; ++i) doors.push_back(make_door());
    walk();
    for (int i = 0; i < 30; ++i) EXPECT_EQ(mem.u32(gs + 0x3BC + 4 * i), doors[i]) << i;
    EXPECT_EQ(mem.u8(doors[30] + 0x9C), 0);
    testbench::call_guest(rdram(), &ctx, release, {doors[30], objects});
    EXPECT_EQ(mem.u32(gs + 0x3BC), doors[0]) << "door 0 keeps its slot";
    testbench::call_guest(rdram(), &ctx, release, {doors[0], objects});
    EXPECT_EQ(mem.u32(gs + 0x3BC), 0u);
}

TEST_F(DoorTask, IsActivatedAnswersOnlyForTheNamedDoor) {
    const uint32_t door = make_door();
    mem.write_u32(gs + 0x1A8, door);
    EXPECT_EQ(testbench::call_guest(rdram(), &ctx, 0x8014F330, {door}).v0_s32(), 1);
    EXPECT_EQ(testbench::call_guest(rdram(), &ctx, 0x8014F330, {door + 0xB4}).v0_s32(), 0);
}

}  // namespace
}  // namespace state_test

namespace state_test {
namespace {

// The hooks are followed where they are loaded: with the menu module (section
// 57) in the field support overlay's slot, a hook address inside the slot runs
// section 57's function, never section 14's.
TEST_F(DoorTask, AHookAddressRunsWhicheverSectionHoldsTheSlot) {
    constexpr uint32_t slot_entry = 0x801BF1A0;  // the first function of both sections
    const uint32_t door = watching_door();
    mem.write_u32(door + 0x1C, passage);
    mem.write_u32(hook_tables + 3 * hook_stride + 4 * 5, slot_entry);  // the passage hook
    testbench::PatchedEntryFake field(slot_entry, velquora::section_14::set_field_camera_case);
    field.script_returns({}, 1);
    testbench::PatchedEntryFake menu(slot_entry, velquora::section_57::menu_module_entry);
    menu.script_returns({}, 1);
    // Section 57's entry is written: both recorders patch their section's entry, and the slot's
    // address maps to the function of the loaded section, as the loader leaves it.
    testbench::register_fake(slot_entry, velquora::section_14::set_field_camera_case);
    walk();
    EXPECT_EQ(field.calls().size(), 1u);
    EXPECT_TRUE(menu.calls().empty());
    zephr::evict_load_range(velquora::section_14::link_address, velquora::section_14::size);
    zephr::announce_load(velquora::section_57::rom, velquora::section_57::link_address, velquora::section_57::size);
    walk();
    EXPECT_EQ(field.calls().size(), 1u) << "no section-14 code while section 57 is loaded";
    ASSERT_EQ(menu.calls().size(), 1u);
    EXPECT_EQ(menu.calls()[0].a0, door);
    EXPECT_EQ(handler(door), passage);
}

}  // namespace
}  // namespace state_test

namespace state_test {
namespace {

// The camera point's sums are formed in double and stored as single: with
// these offsets the single-precision sum would come out one bit away.
TEST_F(DoorTask, TheCameraPointIsSummedInDouble) {
    mem.write_f64(0x80190670, 0.1);
    mem.write_f64(0x80190678, 0.1);
    mem.write_u16(spawn_record + 6, 123);    // x 12.3
    mem.write_u16(spawn_record + 0xA, 123);  // z 12.3
    const uint32_t door = watching_door();
    constexpr int16_t yaw = 0x400;
    mem.write_u16(first_kind(door) + 0x12, static_cast<uint16_t>(yaw));
    activate_on_side(door, 2);
    walk();
    const float s = testbench::call_guest(rdram(), &ctx, velquora::section_6::sin_13bit_address, {uint32_t{yaw}}).f0;
    const float c = testbench::call_guest(rdram(), &ctx, velquora::section_6::cos_13bit_address, {uint32_t{yaw}}).f0;
    const double half = 0.5 * 20.0 + 5.0;
    const float in_double_x = static_cast<float>(123 / 10.0 + static_cast<double>(s) * (half + 0.1));
    const float in_double_z = static_cast<float>(123 / 10.0 + static_cast<double>(c) * (half + 0.1));
    const float in_single_x = static_cast<float>(123 / 10.0) + s * (15.0f + 0.1f);
    const float in_single_z = static_cast<float>(123 / 10.0) + c * (15.0f + 0.1f);
    ASSERT_NE(in_double_x, in_single_x) << "offsets where the sums differ";
    ASSERT_NE(in_double_z, in_single_z);
    EXPECT_EQ(mem.f32(gs + 0x328), in_double_x);
    EXPECT_EQ(mem.f32(gs + 0x330), in_double_z);
}

}  // namespace
}  // namespace state_test

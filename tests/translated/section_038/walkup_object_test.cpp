// The walk-up object in both variants: variant A played on the real walk
// from its spawn to its game-mode request, the finished start, variant B's
// differences, and one call of each waiting state memory-diff checked.
#include <array>
#include <cmath>
#include <memory>
#include <vector>

#include <gtest/gtest.h>

#include "scene38_fixture.h"
#include "testbench/fakes.h"
#include "testbench/memory_diff.h"
#include "velquora/section_011.h"
#include "velquora/section_014.h"

namespace {

using namespace scene38_test;
using testbench::GuestRange;
using testbench::PatchedEntryFake;

namespace w {
// Variant A passes through these states in the order listed. Variant B has no trigger, object
// view, turn or camera return, and starts directly at b_wait_player.
constexpr uint32_t wait_trigger = 0x80240AA8;
constexpr uint32_t show_object = 0x80240B10;
constexpr uint32_t turn = 0x80240C00;
constexpr uint32_t camera_to_player = 0x80240C58;
constexpr uint32_t wait_player = 0x80240DEC;
constexpr uint32_t start_walk = 0x80240F50;
constexpr uint32_t start_action3 = 0x8024102C;
constexpr uint32_t start_action4 = 0x80241094;
constexpr uint32_t finish = 0x80241144;
constexpr uint32_t b_wait_player = 0x80241358;
constexpr uint32_t b_start_walk = 0x802414B0;
constexpr uint32_t b_start_action3 = 0x80241574;
constexpr uint32_t b_start_action4 = 0x802415DC;
constexpr uint32_t b_finish = 0x8024168C;
}  // namespace w

// Supplies the banks, the module constants and fakes for the camera approach and the game-mode
// request. The approach fake's scripted answers decide how long the camera states last, and the
// mode fake records the request without carrying it out.
class Scene38Walkup : public Scene38Test {
protected:
    void SetUp() override {
        Scene38Test::SetUp();
        write_bank(773, 0x0773, 0x1773);
        // Both models come from this bank: entry 16 before the object is finished and entry 9
        // afterwards.
        write_bank(760, 0x0760, 0x1760, 20);
        write_bank(901, 0x0901, 0x1901);
        // The first fraction belongs to the view of the object and the second to the return to the
        // player; they differ so that a mix-up is visible.
        data.f32(base + 0x1B9D4, 0.25f);
        data.f32(base + 0x1B9D8, 0.125f);
        // Variant A's walk target uses these as its x and z distances. They differ in size and
        // sign, so swapped axes or a lost sign would change the block.
        data.f64(base + 0x1B9E0, 11.5);
        data.f64(base + 0x1B9E8, -7.25);
        // The four bytes 0x31 to 0x34 must arrive together as the word 0x31323334 in the object's
        // record.
        for (uint32_t i = 0; i < 4; ++i) mem.write_u8(gs + 0xF32 + i, static_cast<uint8_t>(0x31 + i));
        approach = std::make_unique<PatchedEntryFake>(velquora::section_14::camera_move_toward_goal_address,
                                                      velquora::section_14::camera_move_toward_goal);
        mode = std::make_unique<PatchedEntryFake>(velquora::section_11::request_game_mode_address,
                                                  velquora::section_11::request_game_mode);
    }
    // The fakes go in reverse order of creation, before the base class takes down the rig.
    void TearDown() override {
        mode.reset();
        approach.reset();
        Scene38Test::TearDown();
    }
    // Goes through the module's own spawner. After the yaw come the done flag 280, a second flag
    // 296 set at the ending, the trigger flag 276 and the scene 42 for the mode request.
    uint32_t spawn_a(float x, float y, float z, uint32_t yaw) {
        const uint32_t t = call_u32(m38::spawn_walkup, {testbench::F32{x}, testbench::F32{y}, testbench::F32{z}, yaw,
                                                        280u, 296u, 276u, 42u});
        EXPECT_NE(t, 0u);
        watch(t);
        return t;
    }
    // Variant B is created from its descriptor and its fields are filled in by hand. This must
    // happen before the next frame, because init reads the bank, the entry and the done flag from
    // them.
    uint32_t spawn_b(float x, float y, float z, uint32_t yaw) {
        const uint32_t t = call_u32(velquora::section_6::create_task_address, {layer_parent, m38::walkup_b_descriptor});
        EXPECT_NE(t, 0u);
        write_point(t + 0x90, x, y, z);
        mem.write_u16(t + 0x9C, static_cast<uint16_t>(yaw));
        mem.write_u16(t + 0x9E, 901);  // bank
        mem.write_u16(t + 0xA0, 3);    // entry
        mem.write_u16(t + 0xA2, 284);  // done flag
        watch(t);
        return t;
    }
    // The model word the object shows: bank 760's entry `entry`.
    static uint32_t model_entry(uint32_t entry) { return 0x10 + 0x100 * entry; }
    std::unique_ptr<PatchedEntryFake> approach, mode;
};

// The test plays the scene in one go, so each stage relies on the state left by the one before:
// the yaw reached by the turn feeds the front point, the walk target and the player's final
// facing. When one stage changes, the expected numbers after it have to be worked out again.
TEST_F(Scene38Walkup, VariantAPlaysFromItsTriggerToTheGameModeRequestOnTheWalk) {
    const float x = 10.0f, y = 2.0f, z = 20.0f;
    const uint32_t yaw0 = 0x100;
    const uint32_t t = spawn_a(x, y, z, yaw0);
    frame();
    ASSERT_EQ(handler(t), w::wait_trigger);
    const uint32_t r = first_record(t);
    EXPECT_EQ(mem.u32(first_object(t) + 0x24), 0x80000900u);
    EXPECT_EQ(mem.u32(r + 0x24) & 0x400u, 0x400u);
    EXPECT_EQ(mem.u32(r + 0x30), 0xC017AF90u);
    EXPECT_EQ(mem.f32(r + 4), x);
    EXPECT_EQ(mem.f32(r + 8), y);
    EXPECT_EQ(mem.f32(r + 0xC), z);
    EXPECT_EQ(mem.u16(r + 0x12), yaw0);
    EXPECT_EQ(mem.u32(r + 0x4C), 0x31323334u);
    EXPECT_EQ(mem.u32(r + 0x28), 0x10u) << "bank 773 entry 0";
    EXPECT_EQ(mem.u32(r + 0x40), model_entry(16));

    // The trigger is held while the fight-mode byte is 1.
    set_flag(276);
    mem.write_u8(gs + 0x3A0, 1);
    // A nonzero value in the task's counter shows that leaving the trigger state resets it; the
    // turn counts in the same field.
    mem.write_u16(t + 0x3C, 77);
    frames(3);
    EXPECT_EQ(handler(t), w::wait_trigger);
    mem.write_u8(gs + 0x3A0, 0);
    frame();
    EXPECT_EQ(handler(t), w::show_object);
    EXPECT_EQ(mem.u16(t + 0x3C), 0);
    EXPECT_EQ(mem.u16(gs + 0x190), 2);
    EXPECT_EQ(mem.u16(gs + 0x18E), 1);

    // The object view: behind the object, at the module's fraction.
    approach->script_returns({1, 1, 0});
    // An arbitrary nonzero word, so that the zero read after the view proves a write.
    mem.write_u32(t + 0x74, 0x80123456);
    frames(3);
    EXPECT_EQ(handler(t), w::turn);
    ASSERT_EQ(approach->calls().size(), 3u);
    const auto& a = approach->calls()[0];
    // Flipping bit 0x1000 is half a turn in the 0x2000-unit circle: 0x100 becomes 0x1100.
    const uint32_t behind = yaw0 ^ 0x1000;
    EXPECT_EQ(a.a0, t);
    EXPECT_FLOAT_EQ(std::bit_cast<float>(a.a1), x + 30.0f * sin13(behind));
    EXPECT_FLOAT_EQ(std::bit_cast<float>(a.a2), y + 17.0f);
    EXPECT_FLOAT_EQ(std::bit_cast<float>(a.a3), z + 30.0f * cos13(behind));
    EXPECT_EQ(std::bit_cast<float>(a.stack[0]), x);
    EXPECT_EQ(std::bit_cast<float>(a.stack[1]), y + 15.0f);
    EXPECT_EQ(std::bit_cast<float>(a.stack[2]), z);
    EXPECT_EQ(std::bit_cast<float>(a.stack[3]), 0.25f);
    EXPECT_EQ(std::bit_cast<float>(a.stack[4]), 35.0f);
    EXPECT_EQ(mem.u32(t + 0x74), 0u);
    // The state ran three times but its sound is played once.
    ASSERT_EQ(services->sound.calls().size(), 1u);
    EXPECT_EQ(services->sound.calls()[0].a0, 332u);

    // The turn: 45 units on each of 91 frames.
    approach->clear_calls();
    // The turn itself does not move the camera, so this answer is kept for the first frame of the
    // return to the player.
    approach->script_returns({1});
    int turned = 0;
    // The limit of 200 makes a turn that does not end fail the count below instead of looping
    // forever.
    while (handler(t) == w::turn && turned < 200) {
        frame();
        ++turned;
    }
    EXPECT_EQ(turned, 91);
    // 91 x 45 is 4095, one unit short of a half turn, so the yaw ends at 0x10FF and not at 0x1100.
    const uint16_t yaw = static_cast<uint16_t>((yaw0 + 4095) & 0x1FFF);
    EXPECT_EQ(mem.u16(t + 0x9C), yaw);
    EXPECT_EQ(mem.u16(r + 0x12), yaw);
    EXPECT_EQ(handler(t), w::camera_to_player);

    // Back behind the player (double-precision eye), then the camera held and action 1.
    write_point(player_record + 4, -3.0f, 1.0f, 4.0f);
    mem.write_u16(player_record + 0x12, 700);
    frame();
    ASSERT_EQ(approach->calls().size(), 1u);
    const auto& b = approach->calls()[0];
    // The comparison is exact, so the expected value has to be computed in double and narrowed
    // once, as the module does; float arithmetic could differ in the last bit.
    EXPECT_EQ(std::bit_cast<float>(b.a1), static_cast<float>(-3.0 - 40.0 * static_cast<double>(sin13(700))));
    EXPECT_EQ(std::bit_cast<float>(b.a2), 21.0f);
    EXPECT_EQ(std::bit_cast<float>(b.a3), static_cast<float>(4.0 - 40.0 * static_cast<double>(cos13(700))));
    EXPECT_EQ(std::bit_cast<float>(b.stack[1]), 18.0f);
    EXPECT_EQ(std::bit_cast<float>(b.stack[3]), 0.125f);
    EXPECT_EQ(handler(t), w::camera_to_player);
    approach->script_returns({0});
    frame();
    EXPECT_EQ(handler(t), w::wait_player);
    ASSERT_EQ(services->camera.calls().size(), 1u);
    // The held pose is the one SetUp wrote into the camera record, so eye and target must come
    // back unchanged.
    expect_camera(services->camera.calls()[0], 0x8025C1C0, 216, t, 2, {1.0f, 2.0f, 3.0f}, {4.0f, 5.0f, 6.0f}, 35.0f);
    ASSERT_EQ(actions.size(), 1u);
    EXPECT_EQ(actions[0].id, 1u);
    EXPECT_EQ(actions[0].block_address, 0u);

    // The player 8.5 units from the front point: not yet; 7.5: the front view.
    const float fx = x + 5.0f * sin13(yaw), fz = z + 5.0f * cos13(yaw);
    write_point(player_record + 4, fx + 8.5f, 0.0f, fz);
    frame();
    EXPECT_EQ(handler(t), w::wait_player);
    // This approach is along z while the one before was along x, so both axes count in the
    // distance.
    write_point(player_record + 4, fx, 0.0f, fz - 7.5f);
    // The object view already set these halfwords to 1 and 2; clearing them shows that this state
    // sets them again.
    mem.write_u16(gs + 0x18E, 0);
    mem.write_u16(gs + 0x190, 0);
    frame();
    EXPECT_EQ(handler(t), w::start_walk);
    EXPECT_EQ(mem.u16(gs + 0x190), 2);
    EXPECT_EQ(mem.u16(gs + 0x18E), 1);
    ASSERT_EQ(services->camera.calls().size(), 2u);
    // 0x2AA is 682 units, about 30 degrees to the side: 0x10FF + 0x2AA = 0x13A9.
    const uint32_t side = (yaw + 0x2AA) & 0x1FFF;
    expect_camera(services->camera.calls()[1], 0x8025C1F4, 238, t, 0,
                  {x + 20.0f * sin13(side), y + 30.0f, z + 20.0f * cos13(side)}, {x, y + 5.0f, z}, 55.0f);

    // Action 2 once the action mode is ready, its block byte-exact on the guest stack.
    frame();
    EXPECT_EQ(handler(t), w::start_walk);
    EXPECT_EQ(actions.size(), 1u);
    actions_ready();
    frame();
    EXPECT_EQ(handler(t), w::start_action3);
    ASSERT_EQ(actions.size(), 2u);
    EXPECT_EQ(actions[1].id, 2u);
    // The block lives on the stack only while the state runs, which is why the recorder copies its
    // bytes at the call and the test compares that copy.
    EXPECT_GE(actions[1].block_address, static_cast<uint32_t>(ctx.r29) - 0x400) << "on the guest stack";
    // With yaw 0x10FF both sine and cosine are negative, which gives about 7.8 for x and 27.1 for
    // z. The sum is made in double and narrowed once, because the block is compared byte for byte.
    const float tx = static_cast<float>(11.5 * static_cast<double>(sin13(yaw)) + 10.0);
    const float tz = static_cast<float>(-7.25 * static_cast<double>(cos13(yaw)) + 20.0);
    // The halfword 0x1100 is a constant, although it equals this object's starting yaw plus half a
    // turn; variant B has yaw 0x600 and expects the same value.
    EXPECT_EQ(actions[1].block, BlockBuilder{}
                                    .f32(0x00, tx)
                                    .f32(0x04, tz)
                                    .f32(0x08, 0.0f)
                                    .u16(0x0C, 0x1100)
                                    .u32(0x10, 0x0168003E)
                                    .f32(0x14, 1.5f)
                                    .u16(0x18, 0)
                                    .u16(0x1A, 90)
                                    .b);

    // Action 3 once action 2 has ended.
    action_running(2);
    frame();
    EXPECT_EQ(handler(t), w::start_action3);
    action_running(0);
    frame();
    EXPECT_EQ(handler(t), w::start_action4);
    ASSERT_EQ(actions.size(), 3u);
    EXPECT_EQ(actions[2].id, 3u);
    EXPECT_EQ(actions[2].block, BlockBuilder{}.u16(0, 0).u32(4, 0x0168002D).f32(8, 1.0f).u16(0x0C, 20).b);

    // Action 4: the player turns a tenth of the way toward facing the object
    // (yaw 0x10FF + 0x1000, 255 within 13 bits) on every frame, along the
    // shorter arc and truncated: 0 + 0.1 x 255 gives 25, then 25 + 0.1 x 230
    // gives 48.
    ASSERT_EQ(yaw, 0x10FF);
    action_running(3);
    mem.write_u16(player_record + 0x12, 0);
    frame();
    EXPECT_EQ(mem.u16(player_record + 0x12), 25);
    EXPECT_EQ(handler(t), w::start_action4);
    action_running(0);
    frame();
    // The frame that starts action 4 and leaves the state still applies its turn step.
    EXPECT_EQ(mem.u16(player_record + 0x12), 48);
    EXPECT_EQ(handler(t), w::finish);
    ASSERT_EQ(actions.size(), 4u);
    EXPECT_EQ(actions[3].id, 4u);
    EXPECT_EQ(actions[3].block, BlockBuilder{}.u16(0, 0x1000).u32(4, 0x0168002D).f32(8, 3.0f).b);

    // The ending: both flags, model 9, game mode 9 for scene 42.
    action_running(4);
    frame();
    EXPECT_EQ(handler(t), w::finish);
    EXPECT_FALSE(flag(280));
    action_running(0);
    // Nonzero fillers make the zeros expected below evidence of a write.
    mem.write_u16(gs + 0x06, 0x5555);
    mem.write_u8(gs + 0x3A6, 0x55);
    frame();
    EXPECT_EQ(handler(t), m38::walkup_idle);
    EXPECT_TRUE(flag(280));
    EXPECT_TRUE(flag(296));
    EXPECT_EQ(mem.u32(r + 0x40), model_entry(9));
    EXPECT_EQ(mem.u16(gs + 0x06), 0);
    EXPECT_EQ(mem.u8(gs + 0x3A6), 0);
    EXPECT_EQ(mem.u16(gs + 0x04), 42);
    ASSERT_EQ(mode->calls().size(), 1u);
    const auto& m = mode->calls()[0];
    // This is the scene given to the spawner, which also lands in the halfword at gs + 0x04.
    EXPECT_EQ(m.a0, 9u);
    EXPECT_EQ(m.a1, 42u);
    EXPECT_EQ(m.a2, 1u);
    EXPECT_EQ(m.a3, 1u);
    EXPECT_EQ(m.stack[0], 1u);
    ASSERT_EQ(services->sound.calls().size(), 2u);
    EXPECT_EQ(services->sound.calls()[1].a0, 334u);
    // The idle state writes nothing and asks for no second game mode.
    testbench::MemorySnapshot before(rdram());
    frames(2);
    EXPECT_EQ(unexpected_changes(before, {}), "");
    EXPECT_EQ(handler(t), m38::walkup_idle);
    EXPECT_EQ(mode->calls().size(), 1u);
}

// With the done flag set before the first frame, init skips the whole scene and goes straight to
// idle. Both variants are run together, which also shows where their set-up differs: A takes
// position and yaw from the task, B leaves its record alone.
TEST_F(Scene38Walkup, AFinishedObjectShowsModel9AtOnceAndNeverTouchesTheCameraOrTheActions) {
    set_flag(280);
    // The trigger is set as well, so the result shows that the done flag takes precedence.
    set_flag(276);
    const uint32_t a = spawn_a(5.0f, 0.0f, 6.0f, 0x1800);
    set_flag(284);
    const uint32_t b = spawn_b(7.0f, 0.0f, 8.0f, 0x300);
    frame();
    EXPECT_EQ(handler(a), m38::walkup_idle);
    EXPECT_EQ(mem.u32(first_record(a) + 0x40), model_entry(9));
    // 0x1800 + 0x1000 wraps to 0x0800. This is a full half turn, one unit more than the 4095 that
    // the played turn adds up to.
    EXPECT_EQ(mem.u16(first_record(a) + 0x12), 0x0800) << "turned half around, within 13 bits";
    EXPECT_EQ(handler(b), m38::walkup_b_idle);
    EXPECT_EQ(mem.u32(first_record(b) + 0x40), model_entry(9));
    EXPECT_EQ(mem.u16(first_record(b) + 0x12), 0) << "variant B keeps its record's yaw";
    EXPECT_EQ(mem.u32(first_record(b) + 0x28), 0x310u) << "bank 901 entry 3";
    EXPECT_EQ(mem.f32(first_record(b) + 4), 0.0f) << "variant B's position is not copied";
    frames(3);
    EXPECT_TRUE(services->camera.calls().empty());
    EXPECT_TRUE(approach->calls().empty());
    EXPECT_TRUE(actions.empty());
    EXPECT_EQ(mem.u16(gs + 0x18E), 0);
    EXPECT_EQ(mem.u16(gs + 0x190), 0);
}

// Covers where B departs from A: a closer trigger distance, a camera straight ahead, a walk target
// at a fixed distance, and an ending that returns the camera and starts action 1 in place of a
// game-mode request.
TEST_F(Scene38Walkup, VariantBWaitsWithinSixUnitsWalksToThePointEightInFrontAndGivesControlBack) {
    const float x = -4.0f, y = 1.0f, z = 9.0f;
    const uint32_t yaw = 0x600;
    const uint32_t t = spawn_b(x, y, z, yaw);
    frame();
    EXPECT_EQ(handler(t), w::b_wait_player);
    EXPECT_EQ(mem.u32(first_record(t) + 0x40), model_entry(16));
    const float s = sin13(yaw), c = cos13(yaw);
    const float fx = x + 5.0f * s, fz = z + 5.0f * c;
    write_point(player_record + 4, fx + 6.5f, 0.0f, fz);
    frame();
    EXPECT_EQ(handler(t), w::b_wait_player) << "6.5 from the front point";
    // 5.5 units is accepted and 6.5 was not, while variant A already accepts 7.5.
    write_point(player_record + 4, fx + 5.5f, 0.0f, fz);
    frame();
    EXPECT_EQ(handler(t), w::b_start_walk);
    ASSERT_EQ(services->camera.calls().size(), 1u);
    expect_camera(services->camera.calls()[0], 0x8025C228, 382, t, 0, {x + 25.0f * s, y + 20.0f, z + 25.0f * c},
                  {x, y + 15.0f, z}, 35.0f);
    actions_ready();
    frame();
    EXPECT_EQ(handler(t), w::b_start_action3);
    ASSERT_EQ(actions.size(), 1u);
    // The target is worked out in single precision here, unlike variant A's. Fields not named stay
    // zero in the builder, so they are compared too.
    EXPECT_EQ(actions[0].block, BlockBuilder{}
                                    .f32(0x00, x + 8.0f * s)
                                    .f32(0x04, z + 8.0f * c)
                                    .u16(0x0C, 0x1100)
                                    .u32(0x10, 0x0168003E)
                                    .f32(0x14, 1.5f)
                                    .u16(0x1A, 90)
                                    .b);
    // No action is marked as running, so action 3 and action 4 start on two successive frames.
    frames(2);
    EXPECT_EQ(handler(t), w::b_finish);
    ASSERT_EQ(actions.size(), 3u);
    EXPECT_EQ(actions[1].id, 3u);
    EXPECT_EQ(actions[2].id, 4u);
    EXPECT_EQ(actions[2].block, BlockBuilder{}.u16(0, 0x1000).u32(4, 0x0168002D).f32(8, 3.0f).b);
    action_running(4);
    frame();
    EXPECT_EQ(handler(t), w::b_finish);
    action_running(0);
    frame();
    EXPECT_EQ(handler(t), m38::walkup_b_idle);
    ASSERT_EQ(services->camera.calls().size(), 2u);
    // The ending asks for the pose stored in the camera record, not for the one the scene used.
    expect_camera(services->camera.calls()[1], 0x8025C25C, 451, t, 2, {1.0f, 2.0f, 3.0f}, {4.0f, 5.0f, 6.0f}, 35.0f);
    EXPECT_TRUE(flag(284));
    EXPECT_EQ(mem.u32(first_record(t) + 0x40), model_entry(9));
    ASSERT_EQ(actions.size(), 4u);
    EXPECT_EQ(actions[3].id, 1u);
    EXPECT_EQ(actions[3].block_address, 0u);
    // Variant A's sound 332 belongs to its object view, which this variant does not have.
    ASSERT_EQ(services->sound.calls().size(), 1u);
    EXPECT_EQ(services->sound.calls()[0].a0, 334u);
    EXPECT_TRUE(mode->calls().empty());
}

// One call of each waiting state with nothing to act on changes no guest memory
// (the turn, which always steps, writes only its yaw copies and counter).
TEST_F(Scene38Walkup, WaitingStatesWriteNothingAndTheTurnOnlyItsYawAndCounter) {
    // One variant A task serves for the states of both variants, because the handler is
    // overwritten before each call.
    const uint32_t t = spawn_a(1.0f, 0.0f, 2.0f, 0x40);
    frame();
    // The camera move keeps answering 1, so neither camera state can finish.
    approach->script_returns({}, 1);
    // The player stands far outside both variants' distances, and the running action set next
    // holds back the states that wait for an action to end.
    write_point(player_record + 4, 500.0f, 0.0f, 500.0f);
    action_running(2);
    // The two states that start action 4 are not in this list; variant A's turns the player on
    // every call and so could not pass a check for no writes.
    for (uint32_t state : {w::wait_trigger, w::show_object, w::camera_to_player, w::wait_player, w::start_walk,
                           w::start_action3, w::finish, w::b_wait_player, w::b_start_walk, w::b_start_action3,
                           w::b_finish}) {
        SCOPED_TRACE(testing::Message() << std::hex << state);
        mem.write_u32(t + 0x1C, state);
        // The state takes its objects from the shared array. Filling it before the snapshot keeps
        // those writes out of the comparison.
        call(velquora::section_6::collect_task_objects_address, {t});
        testbench::MemorySnapshot before(rdram());
        // The state is called directly instead of through a frame, so changes made by the rest of
        // the frame loop cannot appear in the result.
        call(state, {t, object_array});
        EXPECT_EQ(unexpected_changes(before, {}), "");
        EXPECT_EQ(handler(t), state);
    }
    mem.write_u32(t + 0x1C, w::turn);
    call(velquora::section_6::collect_task_objects_address, {t});
    testbench::MemorySnapshot before(rdram());
    call(w::turn, {t, object_array});
    // Each pair is an address and a size in bytes: the task's yaw, the record's copy of it and the
    // counter. A write anywhere else is reported.
    EXPECT_EQ(unexpected_changes(before, {{t + 0x9C, 2}, {first_record(t) + 0x12, 2}, {t + 0x3C, 2}}), "");
}

}  // namespace

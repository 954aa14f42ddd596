// The four-flag release played on the walk: its set-up, the wait on flags
// 307-310 with the collision entry following the fight mode, the 601-frame
// countdown, the dissolve with its fade, action 5, circling camera and the
// lifted object's fade, the camera's return, the two circles and the placed
// player; the missing list task; waiting calls memory-diff checked.
#include <bit>
#include <memory>

#include <gtest/gtest.h>

#include "scene38_fixture.h"
#include "testbench/memory_diff.h"
#include "velquora/section_011.h"
#include "velquora/section_014.h"

namespace {

using namespace scene38_test;
using testbench::PatchedEntryFake;

namespace r {
// Drives one task along a chain of handlers, from the wait on four flags to the idle state, and
// checks guest memory and recorded calls at each change of handler. Faked camera, fade, bank and
// scene-change entries record their arguments, and the scripted return values of the camera
// approach decide how long that state lasts. The long test depends on its order, since each stage
// starts from what the last one left in the task. The shorter tests enter a state directly, and
// two of them compare memory before and after a call to limit what it may write.
constexpr uint32_t init = 0x80257B10;
constexpr uint32_t wait_flags = 0x80257DA0;
constexpr uint32_t countdown = 0x80257E48;
constexpr uint32_t dissolve = 0x80257F34;
constexpr uint32_t camera_to_player = 0x80258268;
constexpr uint32_t wait_player = 0x802583FC;
constexpr uint32_t place_player = 0x80258514;
constexpr uint32_t idle = 0x80258580;
}  // namespace r

class Scene38Release : public Scene38Test {
protected:
    void SetUp() override {
        Scene38Test::SetUp();
        write_bank(770, 0x0770, 0x1770, 16);
        // These three constants reappear in the long test: 321.0 as a fade argument, 0.0625 as the
        // change of speed per frame and 0.375 as an argument of the camera approach. The last two
        // are exact in binary, so the sums can be compared with equality.
        data.f32(base + 0x1D498, 321.0f);
        data.f64(base + 0x1D4A0, 0.0625);
        data.f32(base + 0x1D4A8, 0.375f);
        // Read as one big-endian word these bytes are 0x51525354, the value expected in each
        // object's record.
        for (uint32_t i = 0; i < 4; ++i) mem.write_u8(gs + 0xF32 + i, static_cast<uint8_t>(0x51 + i));
        entries = std::make_unique<PatchedEntryFake>(velquora::section_11::get_bank_entry_address_address,
                                                     velquora::section_11::get_bank_entry_address);
        entries->on_call([](uint8_t*, zephr_context* c) {
            c->r2 = static_cast<int32_t>(0x80700000u + 0x100u * static_cast<uint32_t>(c->r4) + static_cast<uint32_t>(c->r5));
        });
        approach = std::make_unique<PatchedEntryFake>(velquora::section_14::camera_move_toward_goal_address,
                                                      velquora::section_14::camera_move_toward_goal);
        fade = std::make_unique<PatchedEntryFake>(velquora::section_14::fade_environment_colors_address,
                                                  velquora::section_14::fade_environment_colors);
        scene_change = std::make_unique<PatchedEntryFake>(velquora::section_11::request_scene_change_address,
                                                          velquora::section_11::request_scene_change);
        // The placed task of list slot 0 with one object.
        mem.write_u16(gs + 0x3B8, 30);
        // Builds the chain the release follows: list slot to task, task to object at +0x24, object
        // to record at +0x2C. The visible flag, the height of 50.0 and the word at +0x74 start at
        // values that differ from the expected results.
        mem.write_u32(gs + 0x3BC, placed);
        mem.write_u32(placed + 0x24, placed_object);
        mem.write_u32(placed_object + 0x2C, placed_record);
        mem.write_u8(placed_object + 0x22, 1);
        mem.write_f32(placed_record + 8, 50.0f);
        mem.write_u32(placed + 0x74, 0x80123450);
    }
    // The fakes are destroyed before the base teardown, last created first.
    void TearDown() override {
        scene_change.reset();
        fade.reset();
        approach.reset();
        entries.reset();
        Scene38Test::TearDown();
    }
    // Must use the same formula as the fake above. Bank 770 starts at 0x80730200, so entry 3 is
    // 0x80730203.
    static uint32_t entry_address(uint32_t entry) { return 0x80700000u + 0x100u * 770 + entry; }
    void all_fights_won(bool won = true) {
        for (uint32_t f = 307; f <= 310; ++f) set_flag(f, won);
    }

    // Fixed guest addresses 0x100 bytes apart, which leaves room for the highest offset used here,
    // 0x74.
    static constexpr uint32_t placed = 0x80563000, placed_object = 0x80563100, placed_record = 0x80563200;
    std::unique_ptr<PatchedEntryFake> entries, approach, fade, scene_change;
};

TEST_F(Scene38Release, TheReleasePlaysFromTheFourFlagsToThePlacedPlayer) {
    const uint32_t t = spawn(r::init);
    frame();
    ASSERT_EQ(handler(t), r::wait_flags);
    const uint32_t keys[3] = {0x80000900, 0x80000900, 0x800002FF};
    const uint32_t entries_of[3] = {0, 12, 12};
    const uint32_t render[3] = {0x400, 0x400, 0x500};
    const uint32_t display[3] = {0xC017AF38, 0xC025A1D8, 0xC025A228};
    for (uint32_t i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(mem.u32(object_at(t, i) + 0x24), keys[i]);
        const uint32_t rec = record_at(t, i);
        EXPECT_EQ(mem.u32(rec + 0x28), 0x10u + 0x100u * entries_of[i]);
        EXPECT_EQ(mem.u32(rec + 0x24) & render[i], render[i]);
        EXPECT_EQ(mem.u32(rec + 0x30), display[i]);
        EXPECT_EQ(mem.u32(rec + 0x4C), 0x51525354u);
    }
    EXPECT_EQ(mem.u8(record_at(t, 2) + 0x4B), 255);
    EXPECT_EQ(mem.u8(object_at(t, 2) + 0x22), 0);
    EXPECT_EQ(mem.u32(t + 0x2C), 0x800u);
    EXPECT_EQ(mem.u16(t + 0x28) & 1, 1) << "pausable";

    // Three fights won: it waits, its collision entry following the fight mode.
    for (uint32_t f = 307; f <= 309; ++f) set_flag(f);
    // The entry is chosen again on each waiting frame: 3 while this byte is 1, and 1 once it is
    // back at 0.
    mem.write_u8(gs + 0x3A0, 1);
    frame();
    EXPECT_EQ(mem.u32(t + 0x74), entry_address(3));
    mem.write_u8(gs + 0x3A0, 0);
    frame();
    EXPECT_EQ(mem.u32(t + 0x74), entry_address(1));
    EXPECT_EQ(handler(t), r::wait_flags);
    set_flag(310);
    // A leftover count, to show that leaving the wait resets it; otherwise the countdown would be
    // cut short.
    mem.write_u16(t + 0x3C, 99);
    frame();
    ASSERT_EQ(handler(t), r::countdown);
    EXPECT_EQ(mem.u16(t + 0x3C), 0);

    // The 601st frame of the countdown starts the release.
    mem.write_f32(player_task + 0x40, 3.0f);
    mem.write_f32(player_task + 0x48, 4.0f);
    // The count is 600 after these frames and the handler still stands; the next call finds 600
    // and moves on.
    frames(600);
    EXPECT_EQ(handler(t), r::countdown);
    EXPECT_TRUE(scene_change->calls().empty());
    frame();
    ASSERT_EQ(handler(t), r::dissolve);
    EXPECT_EQ(mem.u16(gs + 0x190), 2);
    EXPECT_EQ(mem.u16(gs + 0x18E), 1);
    EXPECT_EQ(mem.f32(player_task + 0x40), 0.0f);
    EXPECT_EQ(mem.f32(player_task + 0x48), 0.0f);
    EXPECT_EQ(mem.u8(object_at(t, 1) + 0x22), 0);
    EXPECT_EQ(mem.u8(object_at(t, 2) + 0x22), 1);
    EXPECT_EQ(mem.u16(t + 0x3C), 0);
    EXPECT_EQ(mem.f32(t + 0x44), 0.0f);
    EXPECT_EQ(mem.u32(t + 0x74), entry_address(2));
    EXPECT_EQ(mem.u8(placed_object + 0x22), 0);
    EXPECT_EQ(mem.f32(placed_record + 8), 30.0f);
    EXPECT_EQ(mem.u32(placed + 0x74), 0u);
    ASSERT_EQ(scene_change->calls().size(), 1u);
    EXPECT_EQ(scene_change->calls()[0].a0, 32u);
    ASSERT_EQ(services->sound.calls().size(), 1u);
    EXPECT_EQ(services->sound.calls()[0].a0, 395u);

    // The dissolve: the fade's targets, action 5 whenever none runs, the circle, the lift and the fade-out.
    write_point(player_record + 4, 30.0f, 1.0f, 40.0f);
    const uint32_t o2 = record_at(t, 2);
    mem.write_f32(o2 + 8, 7.0f);
    actions_ready();
    frame();
    ASSERT_EQ(fade->calls().size(), 1u);
    const auto& f = fade->calls()[0];
    // The first four of the nineteen values arrive in registers and the other fifteen in stack[0]
    // to stack[14], so the remaining arguments begin at stack[15]. Comparing as signed bytes makes
    // the upper bits of each word irrelevant.
    const int32_t targets[19] = {0, 0, 0, 255, 180, 220, 20, 30, -30, 150, 160, 70, 110, 80, -70, 0, 0, 0, 185};
    const uint32_t regs[4] = {f.a0, f.a1, f.a2, f.a3};
    for (uint32_t i = 0; i < 19; ++i)
        EXPECT_EQ(static_cast<int8_t>(i < 4 ? regs[i] : f.stack[i - 4]), static_cast<int8_t>(targets[i])) << i;
    EXPECT_EQ(std::bit_cast<float>(f.stack[15]), 5.0f);
    EXPECT_EQ(std::bit_cast<float>(f.stack[16]), 321.0f);
    EXPECT_EQ(f.stack[17], 2u);
    EXPECT_EQ(std::bit_cast<float>(f.stack[18]), 3.0f);
    ASSERT_EQ(actions.size(), 1u);
    EXPECT_EQ(actions[0].id, 5u);
    EXPECT_EQ(actions[0].block, BlockBuilder{}.u16(0, 0x1100).u32(4, 0x01680041).f32(8, 3.0f).u16(0x0C, 10).b);
    // Calls the program's own arctangent, so that the expected angle carries the same rounding as
    // the one under test.
    const uint32_t heading = call(velquora::section_6::atan2_13bit_address, {testbench::F32{30.0f}, testbench::F32{40.0f}}).v0_u32();
    // A full turn is 8192 units and 2048 is a quarter. The mask also repairs unsigned underflow: a
    // heading of 0 gives -445, which becomes 7747.
    const uint32_t a = (heading + 10 - 455) & 0x1FFF, b = (a - 2048) & 0x1FFF;
    ASSERT_EQ(services->camera.calls().size(), 1u);
    expect_camera(services->camera.calls()[0], 0x8025DCE0, 346, t, 0, {30.0f + 20.0f * sin13(a), 4.0f, 40.0f + 20.0f * cos13(a)},
                  {30.0f * sin13(b), 80.0f, 30.0f * cos13(b)}, 55.0f);
    EXPECT_EQ(mem.f32(o2 + 8), 7.0f) << "speed 0.0 on the first frame";
    EXPECT_EQ(mem.f32(t + 0x44), -0.0625f);
    action_running(5);
    frame();
    EXPECT_EQ(actions.size(), 1u) << "not while action 5 runs";
    // The height moves by the old speed before the speed changes. Frame one adds 0.0 and leaves
    // the speed at -0.0625, and frame two applies that.
    EXPECT_EQ(mem.f32(o2 + 8), 7.0f - 0.0625f);
    action_running(0);
    // Two dissolve frames have already run. The limit of 200 ends the loop if the state never
    // moves on.
    int n = 2;
    while (handler(t) == r::dissolve && n < 200) {
        frame();
        ++n;
        // The state's own count starts at 0, so frame 46 is the one with n = 45 and the first to
        // subtract. Up to frame 45 the byte must still be 255.
        if (n <= 45) {
            EXPECT_EQ(mem.u8(o2 + 0x4B), 255) << n;
        }
    }
    EXPECT_EQ(n, 87) << "42 subtractions of 6 from 255 at n = 45..86";
    // 255 - 42 * 6 = 3: the fade stops above zero, and the object is then hidden by its flag.
    EXPECT_EQ(mem.u8(o2 + 0x4B), 3);
    EXPECT_EQ(mem.u8(object_at(t, 2) + 0x22), 0);
    EXPECT_TRUE(flag(311));
    ASSERT_EQ(handler(t), r::camera_to_player);

    // The camera back behind the player, then action 1.
    approach->script_returns({1, 0});
    frames(2);
    ASSERT_EQ(handler(t), r::wait_player);
    EXPECT_EQ(std::bit_cast<float>(approach->calls()[0].stack[3]), 0.375f);
    expect_camera(services->camera.calls().back(), 0x8025DD18, 370, t, 2, {1.0f, 2.0f, 3.0f}, {4.0f, 5.0f, 6.0f}, 35.0f);
    EXPECT_EQ(actions.back().id, 1u);
    EXPECT_EQ(actions.back().block_address, 0u);

    // The circles of radius 15.0 around (-76, -12) and (-76, 12), inclusive.
    write_point(player_record + 4, -76.0f, 1.0f, 27.01f);
    frame();
    EXPECT_EQ(handler(t), r::wait_player);
    EXPECT_FALSE(flag(312));
    write_point(player_record + 4, -76.0f, 1.0f, 27.0f);
    // Cleared here so that the 1 checked after the frame must have been written by this state.
    mem.write_u16(gs + 0x18E, 0);
    frame();
    ASSERT_EQ(handler(t), r::place_player);
    EXPECT_EQ(mem.u16(gs + 0x18E), 1);
    EXPECT_TRUE(flag(312));
    expect_camera(services->camera.calls().back(), 0x8025DD50, 390, t, 0, {-109.0f, 17.5f, -0.5f}, {-36.5f, 14.0f, 2.0f},
                  55.0f);
    frame();
    EXPECT_EQ(handler(t), r::idle);
    EXPECT_EQ(mem.f32(player_record + 4), -76.0f);
    EXPECT_EQ(mem.f32(player_record + 8), 1.0f);
    EXPECT_EQ(mem.f32(player_record + 0xC), 0.0f);
    EXPECT_EQ(mem.u16(player_record + 0x12), 0x800);
    EXPECT_EQ(mem.u8(object_at(t, 0) + 0x22), 0);
    EXPECT_EQ(mem.u32(t + 0x74), 0u);
}

TEST_F(Scene38Release, TheOtherCircleAndItsEdgeAlsoCount) {
    const uint32_t t = spawn(r::wait_player);
    // This point is 15 from the centre at z = -12 but 39 from the one at z = 12, so the second
    // circle alone can accept it.
    write_point(player_record + 4, -76.0f, 0.0f, -27.0f);
    frame();
    EXPECT_EQ(handler(t), r::place_player);
}

TEST_F(Scene38Release, WithoutATaskInListSlot0TheReleaseWritesNothingThroughIt) {
    mem.write_u32(gs + 0x3BC, 0);
    const uint32_t t = spawn(r::init);
    frame();
    // Skips the wait by writing the handler word, and a count of 600 makes the next call the one
    // that starts the release.
    mem.write_u32(t + 0x1C, r::countdown);
    mem.write_u16(t + 0x3C, 600);
    // The state is called directly with object_array, so the objects are collected first. The
    // snapshot comes afterwards to keep those writes out of the comparison.
    call(velquora::section_6::collect_task_objects_address, {t});
    testbench::MemorySnapshot before(rdram());
    call(r::countdown, {t, object_array});
    EXPECT_EQ(handler(t), r::dissolve);
    // The four bytes at gs + 0x18E cover both halfwords, 0x18E and 0x190. No field of the placed
    // task, its object or its record is listed, and neither are low addresses, so a write through
    // the null pointer would be reported.
    const std::vector<testbench::GuestRange> outputs{
        {t + 0x1C, 4}, {t + 0x3C, 2}, {t + 0x44, 4}, {t + 0x74, 4}, {object_at(t, 1) + 0x22, 1},
        {object_at(t, 2) + 0x22, 1}, {gs + 0x18E, 4}, {player_task + 0x40, 4}, {player_task + 0x48, 4}};
    EXPECT_EQ(unexpected_changes(before, outputs), "");
}

TEST_F(Scene38Release, WaitingCallsWriteOnlyTheirDeclaredWords) {
    const uint32_t t = spawn(r::init);
    frame();
    // A constant 1 means the camera never arrives, which holds camera_to_player in its state.
    approach->script_returns({}, 1);
    // Far outside both circles, so wait_player has no reason to move on.
    write_point(player_record + 4, 500.0f, 0.0f, 500.0f);
    struct Case {
        uint32_t state;
        std::vector<testbench::GuestRange> outputs;
    };
    const Case cases[] = {{r::wait_flags, {{t + 0x74, 4}}},
                          {r::countdown, {{t + 0x3C, 2}}},
                          {r::camera_to_player, {}},
                          {r::wait_player, {}}};
    for (const Case& k : cases) {
        SCOPED_TRACE(testing::Message() << std::hex << k.state);
        // Each case sets its own handler, so none depends on the state before it having finished.
        mem.write_u32(t + 0x1C, k.state);
        call(velquora::section_6::collect_task_objects_address, {t});
        testbench::MemorySnapshot before(rdram());
        call(k.state, {t, object_array});
        EXPECT_EQ(unexpected_changes(before, k.outputs), "");
        EXPECT_EQ(handler(t), k.state);
    }
}

}  // namespace

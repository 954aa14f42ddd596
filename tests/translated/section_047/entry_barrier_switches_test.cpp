// Section 47's entry task and idle end states, the barrier sequence and the
// two switches (one difference table, a scenario each).
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "scene47_fixture.h"

namespace {

using namespace scene47_test;

class Scene47Entry : public Scene47Test {};

TEST_F(Scene47Entry, TheNearestSoundDistanceIsResetEveryFrame) {
    // The two planted distances differ so the tests can tell which handler wrote the result: 1000
    // comes from the first frame's init, 5000 from the reset state that follows.
    data.f32(0x80246A30, 1000.0f);
    data.f32(0x80246A34, 5000.0f);
    const uint32_t t = spawn(s47::scene47_init_sound_distance_address);
    mem.write_u16(t + 0x3C, 9);
    frame();
    EXPECT_EQ(mem.f32(nearest), 1000.0f);
    EXPECT_EQ(mem.u16(t + 0x3C), 0);
    EXPECT_EQ(handler(t), s47::scene47_reset_sound_distance_address);
    // The init clears the planted 9, and the counter then gains one per reset call, so after frame
    // f it equals f.
    for (uint16_t f = 1; f <= 3; ++f) {
        mem.write_f32(nearest, 3.0f);  // a cluster lowered it
        frame();
        EXPECT_EQ(mem.f32(nearest), 5000.0f);
        EXPECT_EQ(mem.u16(t + 0x3C), f);
        EXPECT_EQ(handler(t), s47::scene47_reset_sound_distance_address);
    }
}

TEST_F(Scene47Entry, TheSevenIdleHandlersOnlyStoreTheirArguments) {
    // The list includes the idle addresses of both switches, 0x802418D4 and 0x80241FD4, which the
    // switch table below names again as the last state of each row.
    for (uint32_t idle : {0x80241214u, 0x802418D4u, 0x80241FD4u, 0x802435ACu, 0x80243B04u, 0x80243D88u, 0x80244248u}) {
        SCOPED_TRACE(idle);
        expect_rests(idle);
    }
}

class Scene47Barrier : public Scene47Test {
protected:
    // The barrier functions read these constants from memory, so each group gets its own
    // recognisable numbers. They return in the later checks: the trigger as a player position, 1
    // to 6 as the fixed view, the walk mark in the action block and 0.25 among the camera move's
    // arguments.
    void SetUp() override {
        Scene47Test::SetUp();
        data.floats(0x80246A38, {100.0f, 200.0f});                              // trigger x, z
        data.floats(0x80246A40, {1.0f, 2.0f, 3.0f, 4.0f, 5.0f, 6.0f});           // eye, target
        data.floats(0x80246A58, {110.0f, 190.0f});                              // walk mark
        data.f32(0x80246A60, 0.25f);
    }
};

// Flag 366 is what the last barrier state sets once the camera is back. A later visit therefore
// goes straight to idle with no shapes, no collision word at +0x74 and bit 0x800 of +0x2C left
// clear.
TEST_F(Scene47Barrier, WithFlag366SetTheSetupCreatesNothing) {
    set_flag(366);
    const uint32_t t = spawn(s47::scene47_barrier_setup_address);
    frame();
    EXPECT_EQ(handler(t), s47::scene47_barrier_idle_address);
    EXPECT_EQ(object_count(t), 0u);
    EXPECT_EQ(mem.u32(t + 0x74), 0u);
    EXPECT_EQ(mem.u32(t + 0x2C) & 0x800, 0u);
}

TEST_F(Scene47Barrier, TheSetupBuildsTheFourShapesAndTheCollision) {
    const uint32_t t = spawn(s47::scene47_barrier_setup_address);
    // The bank answers 0 once and 1 from then on. The first frame must stay in setup, and the
    // second builds everything in one go.
    services->bank.script_returns({0}, 1);
    frame();
    EXPECT_EQ(handler(t), s47::scene47_barrier_setup_address) << "waits for the bank";
    frame();
    ASSERT_EQ(object_count(t), 4u);
    struct Row {
        uint32_t key, display;
        uint8_t r, g, b, a;
    };
    // The shapes form two pairs, 0 with 1 and 2 with 3. Each pair shares its key and display word
    // and differs in colour; all start at alpha 255, the value the fade counts down from.
    const Row rows[] = {{0x80000300, 0xC017B608, 0, 255, 255, 255}, {0x80000300, 0xC017B608, 255, 255, 255, 255},
                        {0x80000600, 0xC017B6C0, 0, 255, 166, 255}, {0x80000600, 0xC017B6C0, 255, 255, 255, 255}};
    for (uint32_t i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        const uint32_t k = scenery(t, i);
        EXPECT_EQ(mem.u32(object_of(t, i) + 0x24), rows[i].key);
        EXPECT_EQ(mem.u32(k + 0x30), rows[i].display);
        EXPECT_NE(mem.u32(k + 0x24) & 0x100, 0u);
        EXPECT_EQ((std::vector<uint8_t>{mem.u8(k + 0x48), mem.u8(k + 0x49), mem.u8(k + 0x4A), mem.u8(k + 0x4B)}),
                  (std::vector<uint8_t>{rows[i].r, rows[i].g, rows[i].b, rows[i].a}));
        EXPECT_EQ(mem.f32(k + 0x04), 0.0f);
    }
    EXPECT_NE(mem.u32(t + 0x2C) & 0x800, 0u);
    // Bank 644 supplies the models of the first pair as entries 1 and 2, and bank 655 those of the
    // second as 4 and 5. Entry 3 of bank 644 is skipped here because it is fetched separately as
    // the collision model, checked below.
    EXPECT_EQ(model_calls(), (std::vector<std::vector<uint32_t>>{{0, 644, 1}, {1, 644, 2}, {2, 655, 4}, {3, 655, 5}}));
    EXPECT_EQ(mem.u32(t + 0x74), collision_model);
    ASSERT_EQ(more->bank_entry.calls().size(), 1u);
    EXPECT_EQ((std::vector<uint32_t>{more->bank_entry.calls()[0].a0, more->bank_entry.calls()[0].a1}),
              (std::vector<uint32_t>{644, 3}));
    EXPECT_EQ(handler(t), s47::scene47_barrier_wait_player_address);
}

// The trigger point is (100, 200) and the radius 5. At x = 105.01 the distance is just over 5 and
// nothing happens; at 105 it is exactly 5 and counts as inside.
TEST_F(Scene47Barrier, TheTriggerIncludesItsRadiusAndShowsTheFixedView) {
    const uint32_t t = spawn(s47::scene47_barrier_wait_player_address);
    place_player(105.01f, 200.0f);
    frame();
    EXPECT_EQ(handler(t), s47::scene47_barrier_wait_player_address);
    place_player(105.0f, 200.0f);
    frame();
    EXPECT_EQ(handler(t), s47::scene47_barrier_walk_player_address);
    EXPECT_EQ(mem.u16(gs + 0x190), 2);
    EXPECT_EQ(mem.u16(gs + 0x18E), 1);
    const auto r = camera_requests();
    ASSERT_EQ(r.size(), 1u);
    EXPECT_EQ((std::vector<uint32_t>{r[0].tag, r[0].number, r[0].owner, r[0].mode, r[0].kind}),
              (std::vector<uint32_t>{0x802468E0, 465, t, 0, 1}));
    // The eye and the target are the six planted floats, and both times are 0, so the view is
    // shown at once rather than travelled to.
    EXPECT_EQ((std::vector<float>{r[0].eye[0], r[0].eye[1], r[0].eye[2], r[0].target[0], r[0].target[1], r[0].target[2],
                                  r[0].eye_time, r[0].target_time, r[0].f1, r[0].f2}),
              (std::vector<float>{1.0f, 2.0f, 3.0f, 4.0f, 5.0f, 6.0f, 0.0f, 0.0f, 0.0f, 35.0f}));
    EXPECT_EQ(r[0].w1, -1);
    EXPECT_EQ(r[0].w2, -1);
}

TEST_F(Scene47Barrier, TheWalkAndTheTwoPosesWaitForTheSupportLayerWithTheirBlocks) {
    const uint32_t t = spawn(s47::scene47_barrier_walk_player_address);
    // The task starts directly in the walk state, so the two support words that the trigger would
    // have written are set by hand.
    mem.write_u16(gs + 0x18E, 1);
    mem.write_u16(gs + 0x190, 2);
    frame();
    EXPECT_EQ(handler(t), s47::scene47_barrier_walk_player_address) << "the support layer is not ready";
    actions_ready();
    frame();
    EXPECT_EQ(handler(t), s47::scene47_barrier_first_action_address);
    EXPECT_EQ(running_action(), 6);
    // The first two floats are the planted walk mark (110, 190). The walk runs as action 6 and the
    // two poses after it as action 5, and the two kinds lay out the block differently: the
    // animation word is at +0x10 for the walk but at +0x04 for a pose.
    EXPECT_EQ((std::vector<float>{block_f32(0x00), block_f32(0x04), block_f32(0x08), block_f32(0x14)}),
              (std::vector<float>{110.0f, 190.0f, 0.0f, 1.5f}));
    EXPECT_EQ((std::vector<uint32_t>{block_u16(0x0C), block_u32(0x10), block_u16(0x18), block_u16(0x1A), block_u16(0x1C)}),
              (std::vector<uint32_t>{0x1100, 0x0168003E, 0, 90, 5538}));
    frame();
    EXPECT_EQ(handler(t), s47::scene47_barrier_first_action_address) << "the walk runs";
    struct Pose {
        uint32_t next, animation, time;
    };
    // Each round ends the running action and expects the next one to start in that same frame. The
    // end of the walk starts the first pose, and the end of that pose starts the second and
    // installs the fade.
    for (const Pose p : {Pose{s47::scene47_barrier_second_action_address, 0x0168002D, 15},
                         Pose{s47::scene47_barrier_fade_address, 0x01680041, 20}}) {
        action_running(0);
        // A 33 is planted in the counter before each pose. The fade depends on a count that begins
        // at 0, so the last transition has to clear it.
        mem.write_u16(t + 0x3C, 33);
        frame();
        EXPECT_EQ(handler(t), p.next);
        EXPECT_EQ(running_action(), 5);
        EXPECT_EQ((std::vector<uint32_t>{block_u16(0x00), block_u32(0x04), bits(block_f32(0x08)), block_u16(0x0C)}),
                  (std::vector<uint32_t>{0x1000, p.animation, bits(3.0f), p.time}));
    }
    EXPECT_EQ(mem.u16(t + 0x3C), 0) << "the fade counts from 0";
    EXPECT_EQ(a0s(services->sound), (std::vector<uint32_t>{339, 340}));
}

TEST_F(Scene47Barrier, ThePairsFadeAtTheirOwnSpeedAndTheCameraReturnsAfterCount75) {
    // Setup runs first because the fade needs the four objects. The fade function is then called
    // directly, and the counter is zeroed by hand since the states that would have cleared it are
    // skipped.
    const uint32_t t = spawn(s47::scene47_barrier_setup_address);
    frame();
    mem.write_u16(t + 0x3C, 0);
    // The byte at +0x22 is set to 1 on all four objects, so that the moment the fade hides one can
    // be seen as a change to 0.
    for (uint32_t i = 0; i < 4; ++i) mem.write_u8(object_of(t, i) + 0x22, 1);
    int hidden_01 = 0, hidden_23 = 0, switched = 0;
    // Call n works with count n - 1, which is why the switch on count 75 happens in call 76. The
    // three variables keep the first call at which each event was seen.
    for (int call_number = 1; call_number <= 76; ++call_number) {
        run(s47::scene47_barrier_fade_address, t);
        if (!hidden_01 && mem.u8(object_of(t, 0) + 0x22) == 0) hidden_01 = call_number;
        if (!hidden_23 && mem.u8(object_of(t, 2) + 0x22) == 0) hidden_23 = call_number;
        if (!switched && handler(t) != s47::scene47_barrier_fade_address) switched = call_number;
        if (call_number == 20) {
            // After 20 calls the first pair has lost 20 * 4 = 80 and stands at 175, while the
            // second has lost 20 * 8 = 160 and stands at 95.
            EXPECT_EQ(mem.u8(scenery(t, 0) + 0x4B), 255 - 80);
            EXPECT_EQ(mem.u8(scenery(t, 1) + 0x4B), 255 - 80) << "the second object copies the alpha";
            EXPECT_EQ(mem.u8(scenery(t, 3) + 0x4B), 255 - 160);
        }
    }
    // 255 - 4n is first not above 3 at n = 63, 255 - 8n not above 7 at n = 31.
    EXPECT_EQ(hidden_01, 63);
    EXPECT_EQ(hidden_23, 31);
    EXPECT_EQ(mem.u8(object_of(t, 1) + 0x22), 0);
    EXPECT_EQ(mem.u8(object_of(t, 3) + 0x22), 0);
    EXPECT_EQ(mem.u8(scenery(t, 0) + 0x4B), 3) << "hidden shapes keep their last alpha";
    EXPECT_EQ(mem.u8(scenery(t, 2) + 0x4B), 7);
    EXPECT_EQ(switched, 76) << "the call with count 75";
    EXPECT_EQ(handler(t), s47::scene47_barrier_return_camera_address);
}

TEST_F(Scene47Barrier, Flag366IsSetOnlyInTheFrameTheCameraArrives) {
    const uint32_t t = spawn(s47::scene47_barrier_setup_address);
    frame();
    // Setup has created the shapes and the collision; overwriting the handler word skips the
    // trigger, the walk and the fade. The return state needs a real collision at +0x74, because
    // its removal is one of the things checked.
    mem.write_u32(t + 0x1C, s47::scene47_barrier_return_camera_address);
    mem.write_u16(player_record + 0x12, 2048);  // a quarter turn: sin 1, cos 0
    place_player(50.0f, 70.0f, 4.0f);
    camera_eye(7.0f, 8.0f, 9.0f);
    mem.write_f32(camera_record + 0x3C, 10.0f);
    mem.write_f32(camera_record + 0x40, 11.0f);
    mem.write_f32(camera_record + 0x44, 12.0f);
    // The camera move reports 1 three times and then 0, which stands for arrival. While it reports
    // 1, flag 366 stays clear and the collision stays in place, so the barrier is not dropped
    // early.
    more->camera_move.script_returns({1, 1, 1}, 0);
    frames(3);
    EXPECT_FALSE(flag(366));
    EXPECT_NE(mem.u32(t + 0x74), 0u);
    const RecordedCall& m = more->camera_move.calls()[0];
    // With sin 1 and cos 0 the offset of 40 behind the player falls wholly on x: 50 - 40 = 10. The
    // player's height is 4, so the eye goes to 4 + 20 = 24 and the target to 4 + 17 = 21. The
    // target stays at the player's x and z, 50 and 70.
    EXPECT_EQ((std::vector<uint32_t>{m.a0, m.a1, m.a2, m.a3, m.stack[0], m.stack[1], m.stack[2], m.stack[3], m.stack[4]}),
              (std::vector<uint32_t>{t, bits(10.0f), bits(24.0f), bits(70.0f), bits(50.0f), bits(21.0f), bits(70.0f),
                                     bits(0.25f), bits(35.0f)}));
    actions_ready();
    frame();
    EXPECT_TRUE(flag(366));
    EXPECT_EQ(mem.u32(t + 0x74), 0u);
    EXPECT_EQ(handler(t), s47::scene47_barrier_idle_address);
    EXPECT_EQ(running_action(), 1);
    // On arrival a mode 2 request is issued. Its eye and target are copied from the camera as it
    // stands then, 7 to 12 here, and not from the goal of the move.
    const auto r = camera_requests();
    ASSERT_EQ(r.size(), 1u);
    EXPECT_EQ((std::vector<uint32_t>{r[0].tag, r[0].number, r[0].owner, r[0].mode, r[0].kind}),
              (std::vector<uint32_t>{0x80246914, 569, t, 2, 1}));
    EXPECT_EQ((std::vector<float>{r[0].eye[0], r[0].eye[1], r[0].eye[2], r[0].target[0], r[0].target[1], r[0].target[2]}),
              (std::vector<float>{7.0f, 8.0f, 9.0f, 10.0f, 11.0f, 12.0f}));
}

// The two switches as one table of their differences.
struct SwitchRow {
    const char* name;
    // The handlers are listed in the order in which a press runs through them. Setup jumps
    // straight to idle if the switch's flag is already set.
    uint32_t setup, wait, walk, press, fade_out, show_camera, reveal, idle;
    // The last two numbers are entries of bank 658, the third value of a model call. The flag
    // decides which of them setup shows.
    uint32_t flag, unpressed, pressed;
    float mark_z;
    uint32_t view_tag, view_number;
    // For B the view mixes fixed numbers with the three floats planted at 0x80246A64 (21, 22, 23).
    // For C all six values are the ones planted at 0x80246A70.
    std::vector<float> view;  // eye, target
    uint32_t behind_tag, behind_number;
    // An index into the scene list. During the reveal this record gets its byte at +0x93 raised
    // and its float at +0x94 set to 0.
    uint32_t moved_entry;
    // Set for the row with the extra behaviour: flag 673 going up and down, the request 32 at
    // +0x1114, bit 0x20 in list entry 7, and the swapped order of the last two calls.
    bool c;
};
const SwitchRow switch_rows[] = {
    {"B", 0x80241220, 0x802413A0, 0x80241420, 0x802414B8, 0x80241524, 0x802415B4, 0x802416EC, 0x802418D4, 369, 2, 3,
     -90.0f, 0x80246948, 734, {63.5f, 21.0f, 146.0f, 22.0f, -81.0f, 23.0f}, 0x8024697C, 782, 5, false},
    {"C", 0x802418E0, 0x80241A68, 0x80241AE8, 0x80241B80, 0x80241BEC, 0x80241C7C, 0x80241DB4, 0x80241FD4, 370, 4, 5,
     100.0f, 0x802469B0, 938, {31.0f, 32.0f, 33.0f, 34.0f, 35.0f, 36.0f}, 0x802469E4, 993, 6, true},
};

class Scene47Switches : public Scene47Test {
protected:
    void SetUp() override {
        Scene47Test::SetUp();
        data.floats(0x80246A64, {21.0f, 22.0f, 23.0f});
        data.floats(0x80246A70, {31.0f, 32.0f, 33.0f, 34.0f, 35.0f, 36.0f});
        mem.write_u16(gs + 0x3B8, 8);
        for (uint32_t i = 0; i < 8; ++i) mem.write_u32(gs + 0x3BC + 4 * i, entry(i));
        // The floats start at 9 so that the 0 written during the reveal can be told from untouched
        // memory.
        for (uint32_t i = 0; i < 8; ++i) mem.write_f32(entry(i) + 0x94, 9.0f);
        // Three fakes append to one list, because the order across different services matters and
        // separate call logs could not show it. The fade's text includes its argument at +0x18 of
        // the caller's stack, so "fade 1" and "fade 2" are different kinds of the same call.
        set_on = std::make_unique<PatchedEntryFake>(s17::set_overlay17_flag_36644_address, s17::set_overlay17_flag_36644);
        set_on->on_call([this](uint8_t*, zephr_context*) { order.push_back("36644"); });
        more->rumble.on_call([this](uint8_t*, zephr_context*) { order.push_back("rumble"); });
        more->fade.on_call([this](uint8_t*, zephr_context* c) {
            order.push_back("fade " + std::to_string(mem.u32(static_cast<uint32_t>(c->r29) + 0x18)));
        });
    }
    void TearDown() override {
        // The patch is taken out before the base fixture is torn down, since it was installed
        // after the base SetUp.
        set_on.reset();
        Scene47Test::TearDown();
    }
    // Records start only 0x20 apart although offsets beyond that are used. The fields touched
    // here, +0x93 to +0xA1, span less than 0x20, so they do not collide: in entry 5 they end at
    // 0x141 from the base, and in entry 6 they begin at 0x153.
    static uint32_t entry(uint32_t i) { return records + 0x200 + 0x20 * i; }
    std::vector<uint32_t> model() const { return model_calls().back(); }
    std::unique_ptr<PatchedEntryFake> set_on;
    std::vector<std::string> order;
};

TEST_F(Scene47Switches, TheSetupShowsThePressedSwitchOnceItsFlagIsSet) {
    for (const SwitchRow& row : switch_rows) {
        for (bool pressed : {false, true}) {
            SCOPED_TRACE(std::string(row.name) + (pressed ? " pressed" : " unpressed"));
            set_flag(row.flag, pressed);
            set_flag(673, false);
            const uint32_t t = spawn(row.setup);
            // The bytes 0x11, 0x22, 0x33 and 0x44 are planted one by one, so the word 0x11223344
            // read back from the shape proves both the source and the byte order.
            for (uint32_t i = 0; i < 4; ++i) mem.write_u8(gs + 0xF32 + i, static_cast<uint8_t>(0x11 * (i + 1)));
            frame();
            ASSERT_EQ(object_count(t), 1u);
            const uint32_t k = scenery(t, 0);
            EXPECT_EQ(mem.u32(object_of(t, 0) + 0x24), 0x80000600u);
            EXPECT_EQ(mem.u32(k + 0x30), 0xC017AF90u);
            EXPECT_NE(mem.u32(k + 0x24) & 0x400, 0u);
            EXPECT_EQ(mem.u32(k + 0x4C), 0x11223344u) << "the scene colours";
            EXPECT_EQ(handler(t), pressed ? row.idle : row.wait);
            EXPECT_EQ(model(), (std::vector<uint32_t>{0, 658, pressed ? row.pressed : row.unpressed}));
            EXPECT_EQ(flag(673), row.c && !pressed) << "switch C raises 673 while unpressed";
            retire(t);
        }
    }
}

TEST_F(Scene47Switches, NoTriggerWhileTheItemStoreByteOrTheSupportRequestIsSet) {
    for (const SwitchRow& row : switch_rows) {
        SCOPED_TRACE(row.name);
        // The player stands right on the mark from the beginning, so the first two refusals can
        // only come from the byte at +0x3A0 and from the support request, not from the position.
        place_player(-180.0f, row.mark_z);
        const uint32_t t = spawn(row.wait);
        mem.write_u8(gs + 0x3A0, 1);
        frame();
        EXPECT_EQ(handler(t), row.wait);
        mem.write_u8(gs + 0x3A0, 0);
        mem.write_u16(gs + 0x18E, 3);
        frame();
        EXPECT_EQ(handler(t), row.wait);
        mem.write_u16(gs + 0x18E, 0);
        // The radius is 20 and its edge belongs to the trigger. For B the mark is at z = -90, so
        // -69.99 is refused and -70 starts the walk.
        place_player(-180.0f, row.mark_z + 20.01f);
        frame();
        EXPECT_EQ(handler(t), row.wait) << "off the mark";
        place_player(-180.0f, row.mark_z + 20.0f);
        frame();
        EXPECT_EQ(handler(t), row.walk);
        EXPECT_EQ(mem.u16(gs + 0x18E), 1);
        retire(t);
    }
}

TEST_F(Scene47Switches, APressPlaysItsWholeSequenceToTheIdleState) {
    for (const SwitchRow& row : switch_rows) {
        SCOPED_TRACE(row.name);
        order.clear();
        services->camera.clear_calls();
        services->sound.clear_calls();
        // Both rows run in one test on the same memory, so everything the first press leaves
        // behind in the flag, the request words and the call logs is cleared before the second.
        set_flag(row.flag, false);
        mem.write_u8(gs + 0x182, 0);
        mem.write_u8(gs + 0x187, 0);
        mem.write_u16(gs + 0x1114, 0);
        mem.write_u16(gs + 0x18E, 0);
        place_player(-180.0f, row.mark_z);
        mem.write_u16(player_record + 0x12, 0);
        if (row.c) set_flag(673, false);  // sin 0, cos 1
        const uint32_t t = spawn(row.setup);
        // The first frame is the setup, the second the wait state. As the player is already on the
        // mark, the wait state triggers at once.
        frames(2);
        ASSERT_EQ(handler(t), row.walk);
        EXPECT_EQ(model(), (std::vector<uint32_t>{0, 658, row.unpressed}));
        actions_ready();
        frame();
        EXPECT_EQ(handler(t), row.press);
        EXPECT_EQ((std::vector<float>{block_f32(0x00), block_f32(0x04), block_f32(0x08), block_f32(0x14)}),
                  (std::vector<float>{-180.0f, row.mark_z, 0.0f, 1.5f}));
        EXPECT_EQ((std::vector<uint32_t>{block_u16(0x0C), block_u32(0x10), block_u16(0x18), block_u16(0x1A), block_u16(0x1C)}),
                  (std::vector<uint32_t>{0x1100, 0x0168003E, 0, 90, 6144}));
        frame();
        EXPECT_EQ(handler(t), row.press) << "the walk still runs";
        action_running(0);
        frame();
        EXPECT_EQ(handler(t), row.fade_out);
        EXPECT_EQ((std::vector<uint32_t>{block_u16(0x00), block_u32(0x04), bits(block_f32(0x08)), block_u16(0x0C)}),
                  (std::vector<uint32_t>{0x1000, 0x0168002D, bits(3.0f), 15}));
        action_running(0);
        // The planted 5 shows that the input halfword is cleared in the same frame that starts the
        // fade-out and swaps the model to the pressed one.
        mem.write_u16(input_block, 5);
        frame();
        EXPECT_EQ(handler(t), row.show_camera);
        EXPECT_EQ(model(), (std::vector<uint32_t>{0, 658, row.pressed}));
        EXPECT_EQ(mem.u16(input_block), 0);
        EXPECT_EQ(a0s(services->sound), (std::vector<uint32_t>{339}));
        // show_camera: rumble at count 25, the view and the fade-in at 30 (31 calls).
        int shown = 0;
        for (int f = 1; f <= 31; ++f) {
            frame();
            if (!shown && handler(t) == row.reveal) shown = f;
        }
        EXPECT_EQ(shown, 31);
        const auto view = camera_requests();
        ASSERT_EQ(view.size(), 1u);
        EXPECT_EQ((std::vector<uint32_t>{view[0].tag, view[0].number, view[0].owner, view[0].mode}),
                  (std::vector<uint32_t>{row.view_tag, row.view_number, t, 0}));
        EXPECT_EQ((std::vector<float>{view[0].eye[0], view[0].eye[1], view[0].eye[2], view[0].target[0], view[0].target[1],
                                      view[0].target[2]}),
                  row.view);
        // The list was last cleared before the setup. It therefore covers the whole way to this
        // point, with the rumble falling between the fade-out and the fade-in.
        EXPECT_EQ(order, (std::vector<std::string>{"fade 1", "rumble", "fade 2"}));
        order.clear();
        // reveal: counts 0..150.
        for (int c = 0; c <= 150; ++c) {
            frame();
            if (c == 26) {
                EXPECT_FALSE(flag(673)) << "C drops 673 at count 26 (B never raises it)";
                EXPECT_EQ(mem.u16(gs + 0x1114), row.c ? 32 : 0) << "C's scene change request";
            }
            if (c == 29) {
                EXPECT_EQ(mem.u8(entry(row.moved_entry) + 0x93), 0);
            }
            // One frame earlier the byte was still 0, so the two checks together fix the change to
            // count 30 exactly.
            if (c == 30) {
                EXPECT_EQ(mem.u8(entry(row.moved_entry) + 0x93), 1);
                EXPECT_EQ(mem.f32(entry(row.moved_entry) + 0x94), 0.0f);
            }
            if (c == 119) {
                EXPECT_EQ(order, std::vector<std::string>{});
            }
            // The list was empty after count 119, so this fade belongs to count 120. Switch C also
            // raises flag 673 again here, after having dropped it at count 26.
            if (c == 120) {
                EXPECT_EQ(order, (std::vector<std::string>{"fade 1"}));
                if (row.c) {
                    EXPECT_TRUE(flag(673));
                }
            }
            if (c < 150) {
                EXPECT_EQ(handler(t), row.reveal) << c;
            }
        }
        EXPECT_EQ(handler(t), row.idle);
        EXPECT_TRUE(flag(row.flag));
        // Both switches end with the same two calls in opposite order: B rumbles before it sets
        // flag 36644, C afterwards. Merging the two end states into one routine would break one of
        // the rows.
        const std::vector<std::string> end_b{"fade 1", "fade 2", "rumble", "36644"};
        const std::vector<std::string> end_c{"fade 1", "fade 2", "36644", "rumble"};
        EXPECT_EQ(order, row.c ? end_c : end_b);
        EXPECT_EQ(running_action(), 1);
        const auto behind = camera_requests();
        // The log has not been cleared since the fixed view, so the camera behind the player is
        // the second request.
        ASSERT_EQ(behind.size(), 2u);
        EXPECT_EQ((std::vector<uint32_t>{behind[1].tag, behind[1].number, behind[1].owner, behind[1].mode}),
                  (std::vector<uint32_t>{row.behind_tag, row.behind_number, t, 2}));
        // With a facing of 0 the offset of 40 falls wholly on z. For B that puts the eye at -90 -
        // 40 = -130 and the target at -90. The player's height is 0, so 20 and 15 are the plain
        // height offsets.
        EXPECT_EQ((std::vector<float>{behind[1].eye[0], behind[1].eye[1], behind[1].eye[2], behind[1].target[0],
                                      behind[1].target[1], behind[1].target[2]}),
                  (std::vector<float>{-180.0f, 20.0f, row.mark_z - 40.0f, -180.0f, 15.0f, row.mark_z}));
        EXPECT_EQ(mem.u16(entry(7) + 0xA0) & 0x20, row.c ? 0x20 : 0);
        mem.write_u16(entry(7) + 0xA0, 0);
        // The raised bytes are lowered for the next row. The floats at +0x94 are not refilled,
        // which does no harm: B zeroes the one in entry 5, while C is checked on entry 6.
        for (uint32_t i = 0; i < 8; ++i) mem.write_u8(entry(i) + 0x93, 0);
        retire(t);
    }
}

}  // namespace

// Events E and F and the two-mover scene: one table for the two eased camera
// returns (a converging case and one within 1.0 at once), event E's counted
// take-over, event F's once-only start at either point, and the two-mover
// scene on the walk to both movers dismissed with flag 0x73 set.
#include <gtest/gtest.h>

#include "scene32_fixture.h"

namespace {

using namespace scene32_test;
using testbench::camera_request;
using testbench::SceneActor;


// Runs the states of events E and F and of the two-mover scene against emulated memory,
// recognising each state by the handler address in its task. Some tests call one state's address
// directly, while others spawn a task there and step whole frames. The pieces interlock: event E's
// take-over ends in 0x8024C028, whose camera return the table test covers, and event F's start
// ends in 0x8024D384, where its walk test begins. The two-mover scene waits for flag 125, which is
// 0x7D, the flag event E counts on, and finishes by setting 0x73, the cue event E waits for.
class Scene32EventsEF : public Scene32Events {
protected:
    void SetUp() override {
        Scene32Events::SetUp();
        actions_ready();
        // The two events read separate pairs of easing factors, stored as doubles. Both pairs get
        // the same values, 0.5 for the eye and 0.25 for the target, so one set of expected numbers
        // serves both rows of the camera table.
        data.f64(0x80259718, 0.5);
        data.f64(0x80259720, 0.25);
        data.f64(0x80259A88, 0.5);
        data.f64(0x80259A90, 0.25);
    }
};

// Calls each return state by its address on a task whose handler is the marker 0x80000000, so the
// handler changes only when the state itself moves the task on. The two events share the easing
// and differ in tags, numbers, next state and whether they hide the model.
TEST_F(Scene32EventsEF, BothCameraReturnsEaseTheBlockBehindThePlayerAndEndOnTheEyesXAlone) {
    struct Return {
        const char* name;
        uint32_t state, tag, number, final_tag, final_number, next;
        bool hides_model;
    };
    struct Start {
        const char* name;
        float eye_x;
        int end_frame;
    };
    for (const Return& r : {Return{"event E", 0x8024C028, 0x80259484, 392, 0x802594C4, 398, 0x8024C2F4, true},
                            Return{"event F", 0x8024D5DC, 0x80259890, 367, 0x802598D0, 373, 0x8024D898, false}}) {
        // From eye x 0.0 the eye halves its way: 50, 75, 87.5, 93.75, 96.875, 98.4375, 99.21875 (within 1.0).
        for (const Start& s : {Start{"converging", 0.0f, 7}, Start{"within 1.0 at once", 99.5f, 1}}) {
            SCOPED_TRACE(testing::Message() << r.name << ", " << s.name);
            ActionLog actions;
            // All four rounds run in one fixture, so the request log, the flags and the camera
            // block have to be put back by hand before each of them.
            services->camera.clear_calls();
            mem.write_u8(overlay17_flag, 0);
            mem.write_u8(game_state + 0xBA2, 1);
            place(player_record, 100.0f, 10.0f, 200.0f);
            // The block is six floats, eye x, y, z and then target x, y, z. Only eye x differs
            // between the two starts, which isolates it as the value that decides the ending.
            for (int i = 0; i < 6; ++i) mem.write_f32(game_state + 0x1E8 + 4 * static_cast<uint32_t>(i), 0.0f);
            mem.write_f32(game_state + 0x1E8, s.eye_x);
            const uint32_t t = with_scenery(0x80000000, 1);
            // The object's byte and the one at 0xBA2 both start at 1, so event E's clearing them
            // and event F's leaving them alone can be told apart at the end.
            mem.write_u8(object_of(t, 0) + 0x22, 1);
            for (int f = 1; f <= s.end_frame; ++f) {
                call(r.state, {t, object_array});
                if (f == 1 && s.eye_x == 0.0f) {
                    // With the player at (100, 10, 200) the eye's goal is 20 higher and 40 less in
                    // z, and the target's goal is 17 higher. One step from zero gives 30 * 0.5 =
                    // 15 and 160 * 0.5 = 80 for the eye, and 27 * 0.25 = 6.75 for the target.
                    EXPECT_EQ((std::vector<float>{camera_block(0), camera_block(1), camera_block(2), camera_block(3),
                                                  camera_block(4), camera_block(5)}),
                              (std::vector<float>{50.0f, 15.0f, 80.0f, 25.0f, 6.75f, 50.0f}))
                        << "eye (100, 30, 160) by 0.5, target (100, 27, 200) by 0.25";
                }
                if (f < s.end_frame) {
                    ASSERT_EQ(handler(t), 0x80000000u) << "frame " << f;
                    ASSERT_EQ(services->camera.calls().size(), static_cast<size_t>(f)) << "one request a frame";
                }
            }
            EXPECT_EQ(handler(t), r.next);
            // The ending frame sends two requests, its usual one and then a final one, so seven
            // frames leave eight calls and a single frame leaves two.
            ASSERT_EQ(services->camera.calls().size(), static_cast<size_t>(s.end_frame) + 1);
            const auto each = camera_request(services->camera.calls()[static_cast<size_t>(s.end_frame) - 1]);
            const auto hold = camera_request(services->camera.calls().back());
            EXPECT_EQ((std::vector<uint32_t>{each.tag, each.number, each.owner, each.mode, each.kind}),
                      (std::vector<uint32_t>{r.tag, r.number, t, 0, 1}));
            EXPECT_EQ((std::vector<uint32_t>{hold.tag, hold.number, hold.owner, hold.mode, hold.kind}),
                      (std::vector<uint32_t>{r.final_tag, r.final_number, t, 2, 1}));
            // The final request carries the block as eased so far, not the goal: eye x is 99.21875
            // in the converging case and 99.75 in the other.
            EXPECT_EQ(hold.eye[0], camera_block(0));
            EXPECT_EQ(hold.target[2], camera_block(5));
            EXPECT_LT(100.0f - camera_block(0), 1.0f);
            // Eye z trails at the end: after seven halvings it is 158.75, still 1.25 short of 160,
            // and after the single frame of the other start it is 80.
            EXPECT_GT(200.0f - 40.0f - camera_block(2), 1.0f) << "the other values may still be far when it ends";
            ASSERT_EQ(actions.started.size(), 1u);
            EXPECT_EQ(actions.started[0].id, 1u);
            EXPECT_FALSE(actions.started[0].with_block);
            EXPECT_EQ(mem.u8(overlay17_flag), 1);
            EXPECT_EQ(mem.u8(object_of(t, 0) + 0x22), r.hides_model ? 0 : 1);
            EXPECT_EQ(mem.u8(game_state + 0xBA2), r.hides_model ? 0 : 1);
            retire(t);
        }
    }
}

// Steps one task through event E's opening states by supplying one missing condition at a time,
// and checks after each that the task had stayed put until then.
TEST_F(Scene32EventsEF, EventETakesThePlayerOnTheSixthFrameWithFlag0x7DAndWalksPosesAndWaitsForTheCue) {
    ActionLog actions;
    const uint32_t t = spawn(0x8024BE88);
    frames(5);
    EXPECT_EQ(mem.u16(t + 0x3C), 0) << "no count without flag 0x7D";
    set_flag(0x7D);
    frames(5);
    EXPECT_EQ(handler(t), 0x8024BE88u);
    EXPECT_EQ(mem.u16(t + 0x3C), 5);
    // Cleared just before the sixth frame, so the 2 read afterwards must have been written by the
    // take-over itself.
    mem.write_u16(game_state + 0x190, 0);
    frame();
    EXPECT_EQ(handler(t), 0x8024BEF0u);
    EXPECT_EQ(mem.u16(game_state + 0x190), 2);
    EXPECT_EQ(mem.u16(game_state + 0x18E), 1);
    frame();
    EXPECT_EQ(handler(t), 0x8024BEF0u) << "section 14 has not taken the player yet";
    // The readiness given in SetUp does not carry the task through this state. It has to be given
    // again after the take-over.
    actions_ready();
    frame();
    EXPECT_EQ(handler(t), 0x8024BF80u);
    action_running(2);
    frame();
    EXPECT_EQ(handler(t), 0x8024BF80u);
    // The pose is started only once the walk no longer runs, so both actions are in the log by
    // now, the walk first and the pose second.
    action_running(0);
    frame();
    EXPECT_EQ(handler(t), 0x8024BFECu);
    ASSERT_EQ(actions.started.size(), 2u);
    const StartedAction& w = actions.started[0];
    // Floats are compared as bit patterns so that they fit in one list with the integer fields.
    // The walk's first two floats are expected by data address, which ties the test to the words
    // the state reads.
    EXPECT_EQ((std::vector<uint32_t>{w.id, bits_of(w.f32(0)), bits_of(w.f32(4)), bits_of(w.f32(8)), w.u16(0xC), w.u32(0x10),
                                     bits_of(w.f32(0x14)), w.u16(0x18), w.u16(0x1A)}),
              (std::vector<uint32_t>{2, bits_of(synthetic(0x80259710)), bits_of(synthetic(0x80259714)), bits_of(0.0f), 0x1100,
                                     0x0168003E, bits_of(1.0f), 0, 150}));
    const StartedAction& p = actions.started[1];
    EXPECT_EQ((std::vector<uint32_t>{p.id, p.u16(0), p.u32(4), bits_of(p.f32(8)), p.u16(0xC)}),
              (std::vector<uint32_t>{5, 0x1100, 0x0348007A, bits_of(10.0f), 20}));
    frames(3);
    EXPECT_EQ(handler(t), 0x8024BFECu);
    set_flag(0x73);
    frame();
    EXPECT_EQ(handler(t), 0x8024C028u);
    EXPECT_TRUE(flag(0x73)) << "not cleared";
    retire(t);
}

// The start flips three flags at once: 0x7E is set, and 0x73 and 0x77 are cleared. Each case
// therefore begins with the opposite values, and the case that does not start must leave them as
// they were.
TEST_F(Scene32EventsEF, EventFStartsOnceAtEitherPoint) {
    data.task_descriptor(0x802541F4, 0x72, 5, 0x8024A984);
    struct Case {
        const char* name;
        float x, z;
        bool starts;
    };
    // The first and last cases differ by only half a unit in z, which places the edge of the first
    // point's range between -35 and -34.5.
    for (const Case& c : {Case{"near the first point", 540.0f, -35.0f, true}, Case{"near the second only", 560.0f, -75.0f, true},
                          Case{"near neither", 540.0f, -34.5f, false}}) {
        SCOPED_TRACE(c.name);
        for (uint32_t f : {0x7Eu, 0x73u, 0x77u}) set_flag(f, f != 0x7E);
        end_message();
        place(player_record, c.x, 0.0f, c.z);
        mem.write_f32(player_task + 0x48, 4.0f);
        const uint32_t t = spawn(0x8024D230);
        // Two frames are needed, as the first only leaves 0x8024D230. In the second the player's
        // position decides between staying in 0x8024D2A4 and starting.
        frames(2);
        EXPECT_EQ(handler(t), c.starts ? 0x8024D384u : 0x8024D2A4u);
        EXPECT_EQ(flag(0x7E), c.starts);
        EXPECT_EQ(flag(0x73), !c.starts);
        EXPECT_EQ(flag(0x77), !c.starts);
        if (c.starts) {
            EXPECT_EQ(current_message(), 0x802542B0u);
            EXPECT_EQ(mem.f32(player_task + 0x48), 0.0f);
            EXPECT_EQ(mem.u16(game_state + 0x190), 2);
            // The start also spawns a helper task and keeps its address at 0x8025A2E0. Its handler
            // matches the one in the descriptor placed at 0x802541F4.
            ASSERT_NE(mem.u32(0x8025A2E0), 0u);
            EXPECT_EQ(handler(mem.u32(0x8025A2E0)), 0x8024A984u);
        }
        retire(t);
    }
    // Played: a reload rests at the first ready frame.
    const uint32_t again = spawn(0x8024D230);
    set_flag(0x7E);
    // The bank answers 0 once and 1 from then on, so the first call stays and the second moves on.
    // With 0x7E already set it goes straight to 0x8024D898, the state that also follows event F's
    // camera return.
    services->bank.script_returns({0}, 1);
    call(0x8024D230, {again, object_array});
    EXPECT_EQ(handler(again), 0x8024D230u);
    call(0x8024D230, {again, object_array});
    EXPECT_EQ(handler(again), 0x8024D898u);
}

// Each condition is shown to block alone: first a message is up, then the message is gone but
// actions are not ready. The walk starts only when both are met.
TEST_F(Scene32EventsEF, EventFsWalkWaitsForTheSupportModuleAndTheFirstMessage) {
    ActionLog actions;
    const uint32_t t = spawn(0x8024D384);
    mem.write_u32(testbench::scene_modules::current_message, 0x802542B0);
    frame();
    EXPECT_EQ(handler(t), 0x8024D384u);
    end_message();
    actions_ready(false);
    frame();
    EXPECT_EQ(handler(t), 0x8024D384u);
    actions_ready();
    call(0x8024D384, {t, object_array});
    EXPECT_EQ(handler(t), 0x8024D424u);
    ASSERT_EQ(actions.started.size(), 1u);
    const StartedAction& w = actions.started[0];
    EXPECT_EQ((std::vector<uint32_t>{w.id, bits_of(w.f32(0)), bits_of(w.f32(4)), w.u16(0xC), w.u32(0x10), w.u16(0x1A)}),
              (std::vector<uint32_t>{2, bits_of(synthetic(0x80259A68)), bits_of(synthetic(0x80259A6C)), 0x1100, 0x0168003F, 250}));
}

TEST_F(Scene32EventsEF, TheTwoMoverSceneEndsWithBothMoversDismissedAndFlag0x73) {
    // Both fakes stand in for section 11's entries. Spawning hands out the two prepared actors in
    // order, and dismissal is only recorded, so the movers' memory can still be read at the end.
    testbench::PatchedEntryFake spawn_mover{velquora::section_11::spawn_task_from_table_83300_address,
                                            velquora::section_11::spawn_task_from_table_83300};
    testbench::PatchedEntryFake dismiss{velquora::section_11::start_task_removal_address,
                                        velquora::section_11::start_task_removal};
    const SceneActor first = actor(0x80244BF0);
    const SceneActor second = actor(0x80244BF0, 13);  // the stage attaches a model to its object 12
    mem.write_u8(first.task + 0x90, 1);  // blocked at first
    spawn_mover.script_returns({static_cast<int32_t>(first.task), static_cast<int32_t>(second.task)});
    // P0..P6 at x = 1, 4, 7, .., 19.
    for (uint32_t i = 0; i < 7; ++i) {
        const float x = 1.0f + 3.0f * static_cast<float>(i);
        data.point(0x80253968 + 12 * i, x, x + 1.0f, x + 2.0f);
    }
    write_bank(610, 0x0610, 0x1610);
    data.object_descriptor(0x802541C4, 0x0200, 0x30, 0x0003, 1);
    // The first mover arrives: the test plays its walk's end.
    const auto arrive = [&] { mem.write_u8(first.task + 0x91, 0); };
    events->camera_move.script_returns({1}, 0);
    const uint32_t t = spawn(0x8024C300);
    frame();
    EXPECT_EQ(mem.u32(0x8025A2D4), first.task);
    EXPECT_EQ(mem.u32(0x8025A2D8), second.task);
    EXPECT_EQ((std::vector<uint32_t>{spawn_mover.calls().at(0).a0 & 0xFFFF, spawn_mover.calls().at(1).a0 & 0xFFFF}),
              (std::vector<uint32_t>{48, 321}));
    frames(3);
    EXPECT_EQ(handler(t), 0x8024C350u) << "the first mover cannot move yet";
    mem.write_u16(first.task + 0x28, 2);  // a spawned mover
    mem.write_u16(second.task + 0x28, 2);
    // The byte at 0x90 held the stage for the three frames before. Clearing it lets the next frame
    // place the mover, turn it to 0x1000 and send it toward P0.
    mem.write_u8(first.task + 0x90, 0);
    frame();
    EXPECT_EQ(handler(t), 0x8024C3D8u);
    EXPECT_EQ((std::vector<float>{mem.f32(first.records[0] + 4), mem.f32(first.records[0] + 8), mem.f32(first.records[0] + 0xC)}),
              (std::vector<float>{111.8f, -130.0f, -213.3f}));
    EXPECT_EQ(mem.u16(first.records[0] + 0x12), 0x1000);
    EXPECT_EQ((std::vector<float>{mem.f32(first.task + 0x98), mem.f32(first.task + 0x9C), mem.f32(first.task + 0xA0)}),
              (std::vector<float>{1.0f, 2.0f, 3.0f}));
    frame();
    EXPECT_EQ(handler(t), 0x8024C3D8u) << "the stage waits for flag 125";
    set_flag(125);
    frames(3);  // the stage, one camera frame still moving, then arrived
    EXPECT_EQ(handler(t), 0x8024C630u);
    EXPECT_EQ(mem.f32(first.task + 0x98), 7.0f) << "staged toward P2";
    EXPECT_NE(mem.u32(second.parts[12] + 0x08), 0u) << "the model attached to the second mover's object 12";
    // The first talk: a step each time the mover has arrived and no message shows.
    const std::vector<float> first_talk_points{7.0f, 13.0f, 13.0f, 13.0f, 13.0f};
    for (size_t step = 0; step < first_talk_points.size(); ++step) {
        frame();
        EXPECT_EQ(mem.u16(t + 0x92), step) << "held while the mover walks";
        arrive();
        end_message();
        frame();
        EXPECT_EQ(mem.f32(first.task + 0x98), first_talk_points[step]) << step;
    }
    EXPECT_EQ(handler(t), 0x8024C824u);
    EXPECT_EQ(current_message(), 0x80253D50u);
    mem.write_u16(input_block, 2);
    frames(2);
    EXPECT_EQ(handler(t), 0x8024C87Cu) << "the fade waits for the message";
    EXPECT_EQ(mem.f32(player_record + 4), synthetic(0x80259774));
    end_message();
    frame();
    EXPECT_EQ(handler(t), 0x8024C8F0u);
    EXPECT_EQ(mem.u16(input_block), 0);
    const auto& f = events->fade.calls().at(0);
    EXPECT_EQ((std::vector<uint32_t>{f.a0, f.a1, f.a2, f.a3, f.stack[0], f.stack[1], f.stack[2], f.stack[3]}),
              (std::vector<uint32_t>{t, 255, 255, 255, 20, 0, 1, 0}));
    // The timed waits from here on are checked on both sides: the state holds for 25, 40, 30 and
    // 60 frames and changes on the frame after.
    frames(25);
    EXPECT_EQ(handler(t), 0x8024C8F0u);
    frame();  // the 26th frame
    EXPECT_EQ(handler(t), 0x8024CA84u);
    EXPECT_EQ(mem.f32(second.task + 0x98), 19.0f) << "the second mover sent to P6";
    frames(40);
    EXPECT_EQ(handler(t), 0x8024CA84u);
    frame();  // the 41st
    EXPECT_EQ(handler(t), 0x8024CBB0u);
    frames(30);
    EXPECT_EQ(handler(t), 0x8024CBB0u);
    frame();  // the 31st
    ASSERT_EQ(handler(t), 0x8024CDE8u);
    EXPECT_EQ(events->fade.calls().size(), 4u) << "the talk's fade and the three shots'";
    EXPECT_EQ(mem.u8(game_state + 0xF20), 117);
    services->camera.clear_calls();
    frames(60);
    EXPECT_EQ(handler(t), 0x8024CDE8u);
    // A nonzero step count is planted so that the 0 read after the change proves the second talk
    // resets it.
    mem.write_u16(t + 0x92, 7);
    frame();  // the 61st frame
    EXPECT_EQ(handler(t), 0x8024CF30u);
    EXPECT_EQ(current_message(), 0x80253E2Cu);
    EXPECT_EQ(mem.u16(t + 0x92), 0);
    EXPECT_EQ(mem.f32(first.task + 0x98), 7.0f);
    const auto v = camera_request(services->camera.calls().at(0));
    EXPECT_EQ((std::vector<uint32_t>{v.tag, v.number}), (std::vector<uint32_t>{0x80259690, 744}));
    EXPECT_EQ(v.eye[0], synthetic(0x802597E8));
    EXPECT_EQ(v.target[2], synthetic(0x802597FC));

    // The second talk.
    const std::vector<float> second_talk_points{10.0f, 13.0f, 1.0f, 16.0f, 4.0f};
    // Works like the first talk, but each step here has a new destination, P3, P4, P0, P5 and P1,
    // so a skipped or repeated step shows up at once.
    for (size_t step = 0; step < second_talk_points.size(); ++step) {
        frame();
        EXPECT_EQ(mem.u16(t + 0x92), step) << "held while the mover walks or a message shows";
        arrive();
        end_message();
        frame();
        EXPECT_EQ(mem.f32(first.task + 0x98), second_talk_points[step]) << step;
    }
    ASSERT_EQ(handler(t), 0x8024D134u);
    // The start angle makes the stop computable: from 0x500, or 1280, steps of 113 first reach
    // 0x800, or 2048, on the seventh turn, at 2071. Three turns are checked singly, and the next
    // 40 frames may add only four more.
    mem.write_u16(first.records[0] + 0x12, 0x500);
    frames(2);
    EXPECT_EQ(mem.u16(first.records[0] + 0x12), 0x500 + 2 * 113) << "turning while it walks";
    EXPECT_EQ(handler(t), 0x8024D134u);
    mem.write_u8(first.task + 0x91, 0);  // arrived
    frame();
    EXPECT_EQ(handler(t), 0x8024D19Cu);
    EXPECT_EQ(mem.u16(first.records[0] + 0x12), 0x500 + 3 * 113) << "also in the frame it is sent on";
    EXPECT_EQ(mem.f32(first.task + 0x98), 4.0f);
    frames(40);
    EXPECT_TRUE(dismiss.calls().empty());
    const uint16_t yaw = mem.u16(first.records[0] + 0x12);
    EXPECT_TRUE(yaw >= 0x800 && yaw < 0x800 + 113) << yaw << ": turned only while below 0x800";
    EXPECT_FALSE(flag(0x73));
    frame();  // the 41st frame
    // The scene dismisses the first mover before the second, and in the same frame sets 0x73 and
    // drops its own objects.
    ASSERT_EQ(dismiss.calls().size(), 2u);
    EXPECT_EQ(dismiss.calls()[0].a0, first.task);
    EXPECT_EQ(dismiss.calls()[1].a0, second.task);
    EXPECT_TRUE(flag(0x73));
    EXPECT_EQ(object_count(t), 0u);
}

}  // namespace

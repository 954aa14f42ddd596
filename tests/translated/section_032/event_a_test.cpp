// Event A: the set-up and its objects, the cut-scene start and the action
// steps, the timeline's counts and views, the exit's one mode request, and
// the whole event from the trigger with actors 48a and 87b on the walk.
#include <algorithm>

#include <gtest/gtest.h>

#include "scene32_fixture.h"

namespace {

using namespace scene32_test;
using testbench::camera_request;

// Guest addresses of the event's handlers. Apart from already_played, where the set-up rests once
// the event has played, they stand in the order the event goes through them; the steps in between
// appear in the tests as bare addresses.
constexpr uint32_t setup = 0x80241550;
constexpr uint32_t already_played = 0x802426EC;
constexpr uint32_t trigger = 0x80241928;
constexpr uint32_t start_cutscene = 0x802419BC;
constexpr uint32_t camera_cut = 0x80241DD0;
constexpr uint32_t timeline = 0x80241F20;
constexpr uint32_t resume = 0x8024236C;
constexpr uint32_t wait_for_actor = 0x8024244C;
constexpr uint32_t final_camera = 0x802424FC;
constexpr uint32_t exit_state = 0x80242638;

// The handlers a task went through, each once, in order.
std::vector<uint32_t> states_of(const std::vector<uint32_t>& trace) {
    std::vector<uint32_t> r;
    // Only a handler equal to the one just before it is dropped: A, A, B, A gives A, B, A. A
    // return to an earlier state therefore still shows up in the result.
    for (uint32_t h : trace)
        if (r.empty() || r.back() != h) r.push_back(h);
    return r;
}

// Adds to the shared scene what event A's states need in order to move: actions that can start,
// and two task descriptors for the children of the cut-scene start. Both descriptors name
// already_played, so a child can be recognised by its handler.
class Scene32EventA : public Scene32Events {
protected:
    void SetUp() override {
        Scene32Events::SetUp();
        actions_ready();
        data.task_descriptor(0x80252094, 0x61, 5, already_played);
        data.task_descriptor(0x802520A8, 0x62, 5, already_played);
    }
    // A camera request seen by the stand-in: its tag pair and the six points.
    static std::vector<float> points(const testbench::SeenCameraRequest& r) {
        // Eye first, then target, each as x, y, z. This is also the order of the six values in the
        // camera block, so one list can be compared with both.
        return {r.eye[0], r.eye[1], r.eye[2], r.target[0], r.target[1], r.target[2]};
    }
};

TEST_F(Scene32EventA, TheSetUpWaitsForTheBankAndRestsWithoutObjectsOnceTheEventHasPlayed) {
    set_flag(0x78);
    // The bank call returns 0 once and 1 afterwards: the first call must leave the set-up where it
    // is, the second lets it go on. Flag 0x78 then sends it to rest instead of to the trigger.
    services->bank.script_returns({0}, 1);
    const uint32_t t = spawn(setup);
    call(setup, {t, object_array});
    EXPECT_EQ(handler(t), setup);
    call(setup, {t, object_array});
    EXPECT_EQ(handler(t), already_played);
    EXPECT_EQ(object_count(t), 0u);
    EXPECT_EQ(services->bank.calls().at(0).a1, 0x80126EACu);
}

TEST_F(Scene32EventA, TheSetUpBuildsTheGlowingPairAndTheGroundObjectAndClearsTheHandshakeFlags) {
    // Both flags are set beforehand so that the set-up has something to clear. Left over, they
    // would let actor 48a or actor 87b pass its wait before the signal was given.
    set_flag(0x73);
    set_flag(0x77);
    const uint32_t t = spawn(setup);
    call(setup, {t, object_array});
    EXPECT_EQ(handler(t), trigger);
    EXPECT_FALSE(flag(0x73));
    EXPECT_FALSE(flag(0x77));
    ASSERT_EQ(object_count(t), 3u);
    struct Expected {
        uint32_t key, model;
        uint32_t flag_bits;
        uint32_t setup;
        uint32_t colour_1;
    };
    // The first two rows differ only in bank entry and first colour: 0x10 + 0x100 * 4 is 0x410,
    // 0x10 + 0x100 * 3 is 0x310. The third row's colour is a filler that the loop does not check.
    const Expected objects[3] = {{0x80000600, 0x10 + 0x100 * 4, 0x500, 0xC017B710, 0x00FFA6FF},
                                 {0x80000600, 0x10 + 0x100 * 3, 0x500, 0xC017B710, 0x00FFFFFF},
                                 {0x80000C00, 0x10, 0x413, render_setup, 0}};
    for (uint32_t i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        const uint32_t r = scenery(t, i);
        EXPECT_EQ(mem.u32(object_of(t, i) + 0x24), objects[i].key);
        EXPECT_EQ(mem.u32(r + 0x28), objects[i].model) << "the bank entry";
        // A mask test: the listed bits must be set, and further bits in the word are allowed.
        EXPECT_EQ(mem.u32(r + 0x24) & objects[i].flag_bits, objects[i].flag_bits);
        EXPECT_EQ(mem.u32(r + 0x30), objects[i].setup);
        for (uint32_t s : {0x18u, 0x1Cu, 0x20u}) EXPECT_EQ(mem.f32(r + s), 1.0f);
        EXPECT_EQ(mem.u32(r + 0x4C), 0x11223344u) << "colour 2 from game_state +0xF32";
        if (i < 2) {
            EXPECT_EQ(mem.u32(r + 0x48), objects[i].colour_1);
        }
    }
    const uint32_t ground = scenery(t, 2);
    EXPECT_EQ((std::vector<float>{mem.f32(ground + 4), mem.f32(ground + 8), mem.f32(ground + 0xC)}),
              (std::vector<float>{-42.0f, 0.0f, 272.0f}));
    EXPECT_EQ(mem.u16(ground + 0x12), 0);
    // The ground object is built last yet is the first to reach render_setup, since the glowing
    // pair has a different set-up routine.
    EXPECT_EQ(services->render_setup.calls().at(0).a0, object_of(t, 2));
}

TEST_F(Scene32EventA, TheCutSceneStartWaitsForActionsThenTakesTheFirstViewTheWalkAndTwoChildTasks) {
    ActionLog actions;
    const uint32_t t = spawn(start_cutscene);
    // While no action can start, the state must neither move on nor start the walk. The same task
    // is then called again with actions ready.
    actions_ready(false);
    call(start_cutscene, {t, object_array});
    EXPECT_EQ(handler(t), start_cutscene);
    EXPECT_TRUE(actions.started.empty());
    actions_ready();
    call(start_cutscene, {t, object_array});
    EXPECT_EQ(handler(t), 0x80241B50u);
    // Literals mixed with module floats; synthetic gives the value expected for the float at that
    // address. The camera block and the camera request must both carry this list.
    const std::vector<float> block{-72.0f, 16.0f, synthetic(0x80258554), synthetic(0x80258558), synthetic(0x8025855C), 312.0f};
    for (int i = 0; i < 6; ++i) EXPECT_EQ(camera_block(i), block[static_cast<size_t>(i)]);
    const auto r = camera_request(services->camera.calls().at(0));
    EXPECT_EQ((std::vector<uint32_t>{r.tag, r.number, r.owner, r.mode, r.kind}), (std::vector<uint32_t>{0x80258290, 421, t, 0, 1}));
    EXPECT_EQ(points(r), block);
    ASSERT_EQ(actions.started.size(), 1u);
    const StartedAction& walk = actions.started[0];
    EXPECT_EQ(walk.id, 6u);
    // Floats are compared by their bits, which lets them share one list with the integer fields
    // and makes the comparison exact.
    EXPECT_EQ((std::vector<uint32_t>{bits_of(walk.f32(0)), bits_of(walk.f32(4)), bits_of(walk.f32(8)), walk.u16(0xC),
                                     walk.u32(0x10), bits_of(walk.f32(0x14)), walk.u16(0x18), walk.u16(0x1A), walk.u16(0x1C)}),
              (std::vector<uint32_t>{bits_of(-58.0f), bits_of(synthetic(0x80258560)), bits_of(0.0f), 0x1100, 0x0168003E,
                                     bits_of(1.0f), 0, 150, 0x0C00}));
    // The state leaves the addresses of its two children in these words. Comparing them afterwards
    // rules out one task stored twice.
    for (uint32_t word : {0x8025A270u, 0x8025A274u}) {
        const uint32_t child = mem.u32(word);
        ASSERT_NE(child, 0u);
        EXPECT_EQ(handler(child), already_played) << "the descriptor's handler";
    }
    EXPECT_NE(mem.u32(0x8025A270), mem.u32(0x8025A274));
}

// Each row is called twice on one task: once with an action running, when nothing may change, and
// once with none, when the action, the sound and the next handler must all come in that one call.
TEST_F(Scene32EventA, EachActionStepWaitsUntilNoActionRunsThenStartsItsActionAndTheNextStep) {
    struct Step {
        uint32_t state, sound, id;
        uint16_t mode;
        uint32_t motion;
        float rate;
        int frames;  // the u16 at +0x0C, -1 when the block has none
        uint32_t next;
    };
    for (const Step& s : {Step{0x80241B50, 0, 3, 0x1000, 0x04100045, 1.0f, 10, 0x80241BBC},
                          Step{0x80241BBC, 0, 4, 0, 0x04100045, 3.0f, -1, 0x80241C1C},
                          Step{0x80241C1C, 425, 4, 0, 0x04100046, 3.0f, -1, 0x80241C88},
                          Step{0x8024236C, 0, 3, 0x1000, 0x04100026, 1.0f, 10, 0x802423E0},
                          Step{0x802423E0, 0, 4, 0x1100, 0x04100026, 5.0f, -1, wait_for_actor}}) {
        SCOPED_TRACE(testing::Message() << std::hex << s.state);
        services->sound.clear_calls();
        const uint32_t t = spawn(s.state);
        // Number 7 is not the id of any action in the rows, so finding it unchanged shows that the
        // step started nothing while it waited.
        action_running(7);
        call(s.state, {t, object_array});
        EXPECT_EQ(handler(t), s.state);
        EXPECT_EQ(running_action(), 7);
        EXPECT_TRUE(services->sound.calls().empty());
        action_running(0);
        call(s.state, {t, object_array});
        EXPECT_EQ(handler(t), s.next);
        EXPECT_EQ(running_action(), s.id);
        EXPECT_EQ((std::vector<uint32_t>{block_u16(0), block_u32(4), bits_of(block_f32(8))}),
                  (std::vector<uint32_t>{s.mode, s.motion, bits_of(s.rate)}));
        // A row with -1 makes no claim about +0x0C, because its action block ends before that
        // field.
        if (s.frames >= 0) {
            EXPECT_EQ(block_u16(0xC), s.frames);
        }
        EXPECT_EQ(services->sound.calls().size(), s.sound != 0 ? 1u : 0u);
        if (s.sound != 0) {
            EXPECT_EQ(services->sound.calls()[0].a0, s.sound);
        }
        retire(t);
    }
    // Read once after all the rows, so it tells that one of the steps set the flag, not which.
    EXPECT_TRUE(flag(0x73)) << "the signal step wakes actor 48a";
}

TEST_F(Scene32EventA, TheTimelineRunsEveryFrameWithItsEventsExactlyOnCounts60To142AndSixDistinctViews) {
    ActionLog actions;
    const uint32_t t = spawn(camera_cut);
    // The height of 2 matters later: at the end of the timeline x and z are replaced, but y must
    // still be 2.
    place(player_record, 1.0f, 2.0f, 3.0f, 0);
    action_running(5);
    frame();
    EXPECT_EQ(handler(t), camera_cut) << "the cut waits for the running action";
    action_running(0);
    frame();
    ASSERT_EQ(handler(t), timeline);
    EXPECT_EQ(mem.u16(player_record + 0x12), 7168);
    ASSERT_EQ(actions.started.size(), 1u);
    EXPECT_EQ((std::vector<uint32_t>{actions.started[0].id, actions.started[0].u16(0), actions.started[0].u32(4),
                                     bits_of(actions.started[0].f32(8))}),
              (std::vector<uint32_t>{4, 0x1000, 0x04100025, bits_of(3.0f)}));
    // An action stays marked as running through the whole loop, so a timeline that waited would
    // stop at the first count.
    action_running(5);  // the timeline does not wait for actions

    struct Event {
        uint32_t count;
        std::vector<uint32_t> sounds;
        uint32_t view;  // the camera request's number, 0 for none
        std::vector<uint32_t> actions;
    };
    // One row for each count on which something happens. View 560 is missing because the cut has
    // already made that request before the loop starts.
    const std::vector<Event> expected{{60, {427}, 0, {}}, {90, {7}, 600, {}}, {102, {}, 615, {3}}, {132, {}, 636, {}},
                                      {142, {}, 653, {4}}};
    std::vector<Event> seen;
    // The counter is read before each frame, so c is the count that the frame handles: 143 frames
    // for counts 0 to 142, and the last one also leaves the state.
    for (uint32_t c = 0; c <= 142; ++c) {
        // The logs grow over the whole test. Their sizes before the frame mark where the entries
        // of this one count begin.
        const size_t sounds = services->sound.calls().size();
        const size_t cameras = services->camera.calls().size();
        const size_t started = actions.started.size();
        ASSERT_EQ(handler(t), timeline) << "count " << c;
        ASSERT_EQ(mem.u16(t + 0x3C), c);
        frame();
        Event e{c, {}, 0, {}};
        for (size_t i = sounds; i < services->sound.calls().size(); ++i) e.sounds.push_back(services->sound.calls()[i].a0);
        if (services->camera.calls().size() > cameras) e.view = services->camera.calls().back().a1;
        // Only the last request's number is kept in the event, so a second request in the same
        // frame would be lost without this check.
        EXPECT_LE(services->camera.calls().size(), cameras + 1);
        for (size_t i = started; i < actions.started.size(); ++i) e.actions.push_back(actions.started[i].id);
        // Quiet counts are left out. Since the list must match the expected one exactly, a sound,
        // view or action on any other count makes the test fail.
        if (!e.sounds.empty() || e.view != 0 || !e.actions.empty()) seen.push_back(e);
        // The byte at +0x434 must change on count 90 itself: 0 after count 89, 1 after count 90.
        if (c == 89 || c == 90) {
            EXPECT_EQ(mem.u8(game_state + 0x434), c == 90 ? 1 : 0);
        }
    }
    ASSERT_EQ(seen.size(), expected.size());
    for (size_t i = 0; i < seen.size(); ++i) {
        SCOPED_TRACE(expected[i].count);
        EXPECT_EQ(seen[i].count, expected[i].count);
        EXPECT_EQ(seen[i].sounds, expected[i].sounds);
        EXPECT_EQ(seen[i].view, expected[i].view);
        EXPECT_EQ(seen[i].actions, expected[i].actions);
    }
    EXPECT_EQ(handler(t), resume);
    EXPECT_EQ((std::vector<float>{mem.f32(player_record + 4), mem.f32(player_record + 8), mem.f32(player_record + 0xC)}),
              (std::vector<float>{synthetic(0x802585B4), 2.0f, synthetic(0x802585B8)}));
    EXPECT_EQ(mem.u16(player_record + 0x12), 4096);
    ASSERT_EQ(events->music.calls().size(), 1u);
    EXPECT_EQ(events->music.calls()[0].a0, 124u);
    // Entry 0 was started by the camera cut, so entries 1 and 2 belong to counts 102 and 142.
    const StartedAction& pose = actions.started[1];
    EXPECT_EQ((std::vector<uint32_t>{pose.u16(0), pose.u32(4), bits_of(pose.f32(8)), pose.u16(0xC)}),
              (std::vector<uint32_t>{0x1000, 0x01B8000B, bits_of(1.0f), 10}));
    const StartedAction& last = actions.started[2];
    EXPECT_EQ((std::vector<uint32_t>{last.u16(0), last.u32(4), bits_of(last.f32(8))}),
              (std::vector<uint32_t>{0, 0x01B8000B, bits_of(3.0f)}));
}

TEST_F(Scene32EventA, TheEventsSixViewsTakeTheirValuesFromTheTableOfLiteralsAndModuleFloats) {
    const auto s = synthetic;
    struct ViewRow {
        uint32_t number, tag;
        std::vector<float> values;
    };
    // The rows are in the order of the requests: 560 from the cut, four from the timeline, 771
    // from the final camera. The floats at 0x802585B4 and 0x802585B8 fall between two rows and are
    // not view values; the timeline test finds them in the player's position.
    const std::vector<ViewRow> views{
        {560, 0x802582D0, {s(0x80258564), 18.0f, s(0x80258568), s(0x8025856C), s(0x80258570), s(0x80258574)}},
        {600, 0x80258310, {s(0x80258578), 13.0f, s(0x8025857C), s(0x80258580), s(0x80258584), s(0x80258588)}},
        {615, 0x80258350, {-75.0f, s(0x8025858C), s(0x80258590), s(0x80258594), s(0x80258598), s(0x8025859C)}},
        {636, 0x80258390, {-75.0f, s(0x802585A0), s(0x802585A4), s(0x802585A8), s(0x802585AC), s(0x802585B0)}},
        {653, 0x802583D0, {-59.5f, s(0x802585BC), s(0x802585C0), s(0x802585C4), 12.0f, s(0x802585C8)}},
        {771, 0x80258410, {-71.0f, s(0x802585D4), s(0x802585D8), s(0x802585DC), s(0x802585E0), s(0x802585E4)}}};
    const uint32_t t = spawn(camera_cut);
    call(camera_cut, {t, object_array});
    for (uint16_t c : {90, 102, 132, 142}) {
        // Writing the counter jumps straight to the counts that change the view and leaves out the
        // quiet ones between them.
        mem.write_u16(t + 0x3C, c);
        call(timeline, {t, object_array});
    }
    // The timeline has started actions of its own, so none is marked as running before the final
    // camera's state is called.
    action_running(0);
    call(final_camera, {t, object_array});
    EXPECT_EQ(handler(t), exit_state);
    ASSERT_EQ(services->camera.calls().size(), views.size());
    for (size_t i = 0; i < views.size(); ++i) {
        SCOPED_TRACE(views[i].number);
        const auto r = camera_request(services->camera.calls()[i]);
        EXPECT_EQ((std::vector<uint32_t>{r.tag, r.number, r.owner, r.mode, r.kind}),
                  (std::vector<uint32_t>{views[i].tag, views[i].number, t, 0, 1}));
        EXPECT_EQ(points(r), views[i].values);
        EXPECT_EQ((std::vector<float>{r.eye_time, r.target_time, r.f1, r.f2}), (std::vector<float>{0.0f, 0.0f, 0.0f, 35.0f}));
    }
    // The block holds one view at a time, so after six requests it must contain the last one.
    for (int i = 0; i < 6; ++i) EXPECT_EQ(camera_block(i), views.back().values[static_cast<size_t>(i)]);
}

TEST_F(Scene32EventA, TheExitTurnsThePlayerEveryFrameAndRequestsMode30OnlyOnCount70EvenWhenRefused) {
    // Replaces the mode request for the length of this test and answers 0, a refusal, so the task
    // stays in its exit state and can be watched well past count 70.
    testbench::PatchedEntryFake request{velquora::section_11::request_game_mode_address,
                                        velquora::section_11::request_game_mode};
    request.script_returns({}, 0);
    const uint32_t t = spawn(exit_state);
    place(player_record, 0.0f, 0.0f, 0.0f, 6144);
    frame();
    // 7168 - 6144 is 1024, a tenth of that is 102.4, and 6246.4 is stored as 6246.
    EXPECT_EQ(mem.u16(player_record + 0x12), 6246) << "6144 + 0.1 of the 1024 to 7168, truncated";
    // The first frame was count 0, so these bring the total to 40 frames, counts 0 to 39. The next
    // frame is count 40, and 29 more end at count 69.
    frames(39);
    EXPECT_EQ(mem.u8(game_state + 0x434), 0);
    EXPECT_TRUE(services->sound.calls().empty());
    frame();  // count 40
    EXPECT_EQ(mem.u8(game_state + 0x434), 4);
    ASSERT_EQ(services->sound.calls().size(), 1u);
    EXPECT_EQ(services->sound.calls()[0].a0, 8u);
    frames(29);
    EXPECT_TRUE(request.calls().empty());
    frame();  // count 70
    ASSERT_EQ(request.calls().size(), 1u);
    const auto& c = request.calls()[0];
    // The narrower arguments are masked to their width, so whatever the upper bits of the
    // registers hold does not matter.
    EXPECT_EQ((std::vector<uint32_t>{c.a0, c.a1 & 0xFFFF, c.a2 & 0xFF, c.a3 & 0xFF, c.stack[0] & 0xFF}),
              (std::vector<uint32_t>{30, 22, 6, 1, 0}));
    // The word at +0x04 is written although the request was refused, so it does not depend on the
    // answer.
    EXPECT_EQ(mem.u16(game_state + 0x04), 22);
    frames(100);
    EXPECT_EQ(request.calls().size(), 1u) << "a refused request is not retried";
    EXPECT_EQ(handler(t), exit_state);
    const uint16_t yaw = mem.u16(player_record + 0x12);
    // A range and not 7168 itself: once the rest is under 10, a tenth of it is less than 1 and the
    // truncation swallows it. From 7159 the next value would be 7159.9, stored as 7159 again.
    EXPECT_TRUE(yaw > 7150 && yaw <= 7168) << yaw << ": turned up to 7168, never past it";
}

TEST_F(Scene32EventA, FromTheTriggerTheEventHandsOverToActor48aAndBackAndEndsWithOneModeRequest) {
    ActionLog actions;
    // Both fakes report a contact on every call, so no actor is held up by the length of an
    // animation and what remains is the waiting for flags, messages and counts.
    services->animate_model_ended.script_returns({}, 1);
    services->blend_to_motion_ended.script_returns({}, 1);
    place(player_record, 0.0f, 0.0f, 0.0f);
    const uint32_t event = spawn(setup);
    const testbench::SceneActor a48 = actor(0x80242730);
    const testbench::SceneActor b87 = actor(0x80243290);
    // With the player at the origin the trigger must not fire, and both actors come to rest in
    // their waiting states. Only then is the player moved to where the event starts.
    frames(3);
    EXPECT_EQ(handler(event), trigger);
    EXPECT_EQ(handler(a48.task), 0x802427E8u) << "actor 48a waits for the event's signal";
    EXPECT_EQ(handler(b87.task), 0x80243348u);
    place(player_record, -65.0f, 0.0f, synthetic(0x80258550) + 35.0f);

    // Messages close two frames after they open; section 14 keeps actions startable.
    uint32_t shown = 0;
    int shown_for = 0;
    int frame_of_request = -1;
    // Ends on the first frame that leaves a mode request. The limit of 900 keeps a stuck handshake
    // from looping for ever; frame_of_request then stays at -1 and the check below reports it.
    for (int f = 0; f < 900 && frame_of_request < 0; ++f) {
        actions_ready();
        // The count rises only while the same message stays open. A message opened in pass k is
        // noted in k + 1, counted 1 in k + 2, and closed in k + 3 before that pass's frame. This
        // must come before the next test, which then sees the message gone and clears shown, so
        // the same number opening again is counted afresh.
        if (current_message() != 0 && current_message() == shown && ++shown_for >= 2) end_message();
        if (current_message() != shown) {
            shown = current_message();
            shown_for = 0;
        }
        frame();
        if (mem.u8(game_state + 0x17D) != 0) frame_of_request = f;
    }
    ASSERT_GE(frame_of_request, 0) << "no mode request";
    EXPECT_EQ(handler(event), exit_state);
    // The real request routine runs here. The bytes it leaves match the arguments 30, 6, 1 and 0
    // that the exit test sees passed to it.
    EXPECT_EQ(mem.u8(game_state + 0x17C), 30);
    EXPECT_EQ(mem.u16(game_state + 0x04), 22);
    EXPECT_EQ(mem.u8(game_state + 0x165), 6);
    EXPECT_EQ(mem.u8(game_state + 0x166), 1);
    EXPECT_EQ(mem.u8(game_state + 0x180), 0);
    EXPECT_TRUE(flag(0x78));
    EXPECT_FALSE(flag(0x73)) << "the event took actor 48a's answer";
    EXPECT_FALSE(flag(0x77)) << "actor 87b took actor 48a's signal";
    // Puts the starting handler in front of the trace. If the trace begins with it as well,
    // states_of merges the two, so the result is the same either way.
    const auto with_first = [](uint32_t first, std::vector<uint32_t> tr) {
        tr.insert(tr.begin(), first);
        return states_of(tr);
    };
    EXPECT_EQ(with_first(setup, trace(event)),
              (std::vector<uint32_t>{setup, trigger, start_cutscene, 0x80241B50, 0x80241BBC, 0x80241C1C, 0x80241C88,
                                     0x80241D4C, camera_cut, timeline, resume, 0x802423E0, wait_for_actor, final_camera,
                                     exit_state}));
    EXPECT_EQ(with_first(0x80242730, trace(a48.task)),
              (std::vector<uint32_t>{0x80242730, 0x802427E8, 0x80242874, 0x802428C0, 0x802429D8, 0x80242A54, 0x80242B14,
                                     0x80242C3C, 0x80242D48, 0x80242DCC, 0x80242F38, 0x80242FE8, 0x80243020, 0x802430D4,
                                     0x8024315C, 0x80243200, 0x8024324C}));
    EXPECT_EQ(with_first(0x80243290, trace(b87.task)), (std::vector<uint32_t>{0x80243290, 0x80243348, 0x802433D4, 0x80243414}));
    // The handshake, by frame (the traces are aligned): actor 48a leaves its wait only on or after the frame of
    // the event's signal, the event goes on only after actor 48a's answer, and actor 87b after 48a's signal.
    const auto first = [](const std::vector<uint32_t>& tr, uint32_t h) {
        // A handler that is not in the trace gives the trace's length, which could satisfy a
        // comparison by accident. The full state lists checked above rule that out.
        return std::find(tr.begin(), tr.end(), h) - tr.begin();
    };
    // The step that gives the signal goes on to wait_for_actor, so the first frame in that state
    // marks the signal. Equal frames are allowed, as a task that runs later in the same frame can
    // already see the flag; the event's own step to the final camera must come strictly later than
    // the answer.
    EXPECT_GE(first(trace(a48.task), 0x80242874), first(trace(event), wait_for_actor));
    EXPECT_GT(first(trace(event), final_camera), first(trace(a48.task), 0x80243200));
    EXPECT_GE(first(trace(b87.task), 0x802433D4), first(trace(a48.task), 0x8024315C));
}

}  // namespace

// The large actor's closing sequence on the walk from its first view to the
// removal: each view's camera goal, the timers 51, 64 and 128, the placement
// on timer 63, the task under the marker task on timer 64 of the end, the
// words the end clears; the low-player gate freezing the first three states;
// and the memory each state writes.
#include <bit>
#include <cstdint>
#include <memory>
#include <vector>

#include <gtest/gtest.h>

#include "scene41_fixture.h"

namespace {

using namespace scene41_test;
using testbench::GuestRange;
using testbench::SeenCameraRequest;

// Runs the closing states against guest memory, with fakes recording the camera, contact,
// animation, task-creation and registry calls. One test keeps a single actor and steps it frame by
// frame, so its states inherit the timer, flags and positions the earlier ones left. The other
// tests put a new actor straight into a chosen state and run that state once, with the timer word
// at +0x90 preset to select the branch. SetUp seeds the guest constants and points with distinct
// values, and the expected camera goals depend on those seeds.
constexpr uint32_t begin = 0x802475F0, track = 0x80247754, finale_place = 0x8024786C, close_up = 0x80247A1C,
                   finale_end = 0x80247B20, remove_actor = 0x802488D0;
// The first is the address of a word that holds a task pointer, not a task itself; the tests store
// a spawned task or zero there.
constexpr uint32_t marker_task = 0x8025C6E8, end_descriptor = 0x80258ECC;

class Scene41Closing : public Scene41Test {
protected:
    void SetUp() override {
        Scene41Test::SetUp();
        // The words hold distinct values, so the a2 recorded by the contact fake shows which was
        // used; the walk expects the first.
        mem.write_words(0x80258F78, {0x80258F78, 0x80258F7C, 0x80258F80});
        // These give 400.5, 401.5, 402.5 and 403.5, all exact in a float. The first three return
        // as the eye z of the three held views and the fourth as the close-up's target z, so a
        // swapped constant shows up.
        for (uint32_t i = 0; i < 4; ++i) mem.write_f32(0x8025C5C0 + 4 * i, 400.5f + static_cast<float>(i));
        create = std::make_unique<PatchedEntryFake>(s6::create_task_address, s6::create_task);
        registry = std::make_unique<PatchedEntryFake>(s11::remove_registry_entry_address, s11::remove_registry_entry);
        part_point[0] = 1.0f;
        part_point[1] = 2.0f;
        part_point[2] = 3.0f;
        // Height 210 is above the 199 limit, which keeps the low-player gate open through the
        // walk.
        place_player(50.0f, 210.0f, 50.0f);
        // Six consecutive floats, 10 to 15: the first three are the eye and the next three the
        // target that the last camera request must hand back.
        for (uint32_t i = 0; i < 6; ++i) mem.write_f32(camera_record + 0x30 + 4 * i, 10.0f + static_cast<float>(i));
    }
    // The patches come off before the base fixture is torn down, the reverse of the order in
    // SetUp.
    void TearDown() override {
        create.reset();
        registry.reset();
        Scene41Test::TearDown();
    }
    // Publishes the task in the actor word so that clearing it can be observed. The 70 is the z at
    // record +0x0C, which later checks use to prove that no placement has happened.
    testbench::SceneActor finale_actor(uint32_t state) {
        const testbench::SceneActor a = creature(state, 8, 40.0f, 70.0f, 1234);
        mem.write_u32(var::actor_task, a.task);
        return a;
    }
    // Needs at least one recorded camera call, because back() on an empty list is undefined.
    SeenCameraRequest last_camera() const { return testbench::camera_request(services->camera.calls().back()); }
    // Holds what the first three views have in common: they differ in tag, number and eye, while
    // the target is the seeded part point 1, 2, 3. The close-up and the final view use other kinds
    // or times and are checked field by field.
    void expect_view(const SeenCameraRequest& q, uint32_t tag, uint32_t number, uint32_t owner, float ex, float ey,
                     float ez) {
        EXPECT_EQ(q.tag, tag);
        EXPECT_EQ(q.number, number);
        EXPECT_EQ(q.owner, owner);
        EXPECT_EQ(q.mode, 0u);
        EXPECT_EQ(q.kind, 1u);
        EXPECT_EQ(q.eye_time, 4.0f);
        EXPECT_EQ(q.eye[0], ex);
        EXPECT_EQ(q.eye[1], ey);
        EXPECT_EQ(q.eye[2], ez);
        // This is 2 to the power 32, which a float holds exactly, so the equality check is sound.
        EXPECT_EQ(q.target_time, 4294967296.0f);
        EXPECT_EQ(q.target[0], 1.0f) << "part 6";
        EXPECT_EQ(q.target[1], 2.0f);
        EXPECT_EQ(q.target[2], 3.0f);
        EXPECT_EQ(q.f1, 0.0f);
        EXPECT_EQ(q.f2, 35.0f);
        EXPECT_EQ(q.w1, -1);
        EXPECT_EQ(q.w2, -1);
    }
    std::unique_ptr<PatchedEntryFake> create, registry;
};

// A timer loaded with N lasts N + 1 frames here: N frames count it down to zero and the next one
// hands over. The frame counts below follow from that, and an extra frame anywhere shifts all
// later checks.
TEST_F(Scene41Closing, TheSequenceRunsItsViewsTimersAndPlacementToTheRemoval) {
    const testbench::SceneActor a = finale_actor(begin);
    const uint32_t marker = spawn(0x80240C38);
    mem.write_u32(marker_task, marker);
    // 0x3E0 contains all of 0x340 plus 0xA0, so the result shows both that the mask is cleared and
    // that the other bits survive.
    mem.write_u32(a.task + 0x2C, 0x3E0);
    mem.write_u32(a.task + 0x54, 0x1234);
    // This word and the next ones start nonzero, since a clear could not be seen on a word that
    // was already zero.
    mem.write_u8(var::follow_camera, 1);
    mem.write_u8(game_state + 0x39C, 1);
    mem.write_u32(var::marker, 1);
    mem.write_u8(var::pillar_stage, 4);
    // Two scripted answers of 1, then 0 from there on, so the third frame is the first to pass the
    // contact test.
    more->contact.script_returns({1, 1}, 0);  // the first view waits two frames for the contact
    frames(2);
    EXPECT_EQ(handler(a.task), begin);
    EXPECT_EQ(var_u8(var::follow_camera), 0);
    EXPECT_EQ(mem.u8(game_state + 0x39C), 0);
    EXPECT_EQ(var_u32(var::marker), 1u) << "hidden only once the contact test passes";
    expect_view(last_camera(), 0x8025C290, 1216, a.task, 80.0f, 213.0f, 400.5f);
    frame();
    ASSERT_EQ(handler(a.task), track);
    EXPECT_EQ(mem.u16(a.task + 0x90), 51);
    EXPECT_EQ(mem.u32(a.task + 0x54), 0u);
    EXPECT_EQ(mem.u32(a.task + 0x2C), 0xA0u) << "0x340 cleared";
    EXPECT_EQ(var_u32(var::marker), 0u);
    EXPECT_TRUE(services->animate_model_ended.calls().empty()) << "no body collision in the first view";
    const auto& contact = more->contact.calls().back();
    EXPECT_EQ(contact.a2, 0x80258F78u);
    EXPECT_EQ(contact.stack[1], 10u);

    frames(51);
    EXPECT_EQ(handler(a.task), track) << "51 counted frames";
    expect_view(last_camera(), 0x8025C2C8, 1240, a.task, 80.0f, 219.0f, 401.5f);
    // One animation call per counted frame; the first view added none, so the total is exactly 51.
    EXPECT_EQ(services->animate_model_ended.calls().size(), 51u);
    frame();
    ASSERT_EQ(handler(a.task), finale_place);
    EXPECT_EQ(mem.u16(a.task + 0x90), 64);

    // The first view already zeroed this word, so it is dirtied again to make the placement's own
    // clear visible.
    mem.write_u32(a.task + 0x54, 0x55);
    frame();
    EXPECT_EQ(mem.f32(a.records[0] + 0x0C), 70.0f) << "not on the first frame";
    frame();  // timer 63
    EXPECT_EQ(mem.f32(a.records[0] + 0x04), 0.0f);
    EXPECT_EQ(mem.f32(a.records[0] + 0x08), 200.0f);
    EXPECT_EQ(mem.f32(a.records[0] + 0x0C), 360.0f);
    EXPECT_EQ(mem.u16(a.records[0] + 0x12), 0);
    // The player lands 60 in front of the actor along z, at height 200. That is still above 199,
    // so the gate does not stop the rest of this state's countdown.
    EXPECT_EQ(mem.f32(player_record + 0x04), 0.0f);
    EXPECT_EQ(mem.f32(player_record + 0x08), 200.0f);
    EXPECT_EQ(mem.f32(player_record + 0x0C), 300.0f);
    EXPECT_EQ(mem.u32(a.task + 0x54), 0u);
    // Starting from 0xA0, clearing 0x60 removes only 0x20, as 0x40 went in the first view.
    EXPECT_EQ(mem.u32(a.task + 0x2C), 0x80u) << "0x60 cleared";
    expect_view(last_camera(), 0x8025C300, 1269, a.task, -112.0f, 217.0f, 402.5f);
    // Two of the 65 frames have run; 62 more bring the timer to zero and the one after hands over.
    frames(62);
    EXPECT_EQ(handler(a.task), finale_place);
    frame();
    ASSERT_EQ(handler(a.task), close_up);
    // The hand-over frame decrements as well, so the 16-bit zero wraps to 0xFFFF. The close-up
    // waits for the animation instead of loading a timer.
    EXPECT_EQ(mem.u16(a.task + 0x90), 0xFFFF);

    // The animation reports its end on the third call, which holds the close-up for exactly two
    // frames.
    services->animate_model_ended.script_returns({0, 0, 1}, 0);
    frames(2);
    EXPECT_EQ(handler(a.task), close_up);
    const SeenCameraRequest q = last_camera();
    EXPECT_EQ(q.tag, 0x8025C338u);
    EXPECT_EQ(q.number, 1285u);
    EXPECT_EQ(q.kind, 2u);
    EXPECT_EQ(q.eye_time, 1.0f);
    EXPECT_EQ(q.eye[0], -5.0f);
    EXPECT_EQ(q.eye[1], 254.0f);
    EXPECT_EQ(q.eye[2], 292.0f);
    EXPECT_EQ(q.target_time, 1.5f);
    EXPECT_EQ(q.target[0], -2.0f);
    EXPECT_EQ(q.target[1], 228.0f);
    EXPECT_EQ(q.target[2], 403.5f);
    EXPECT_EQ(q.w1, -1);
    // Zeroed so that the 1 found after the hand-over must have been written by it.
    mem.write_u16(a.model + 0x78, 0);
    frame();
    ASSERT_EQ(handler(a.task), finale_end);
    EXPECT_EQ(mem.u16(a.task + 0x90), 128);
    EXPECT_EQ(mem.u16(a.model + 0x78), 1);

    const size_t cameras = services->camera.calls().size();
    // The timer goes from 128 to 64 in these frames; the task is created on the next one, which
    // starts with 64.
    frames(64);
    EXPECT_TRUE(create->calls().empty());
    frame();  // the 65th: timer 64
    ASSERT_EQ(create->calls().size(), 1u);
    EXPECT_EQ(create->calls()[0].a0, marker);
    EXPECT_EQ(create->calls()[0].a1, end_descriptor);
    frames(63);
    EXPECT_EQ(handler(a.task), finale_end);
    EXPECT_EQ(services->camera.calls().size(), cameras) << "no camera until the end";
    EXPECT_EQ(var_u32(var::actor_task), a.task);
    // Set again because the first view cleared it long ago; the final frame has to clear it a
    // second time.
    mem.write_u8(var::follow_camera, 1);
    frame();  // the 129th
    ASSERT_EQ(handler(a.task), remove_actor);
    EXPECT_EQ(create->calls().size(), 1u);
    EXPECT_EQ(mem.u16(a.task + 0x90), 0);
    EXPECT_EQ(var_u32(var::actor_task), 0u);
    EXPECT_EQ(var_u8(var::pillar_stage), 100);
    EXPECT_EQ(mem.u16(game_state + 0x194), 2);
    EXPECT_EQ(var_u8(var::follow_camera), 0);
    ASSERT_EQ(services->camera.calls().size(), cameras + 1);
    const SeenCameraRequest r = last_camera();
    EXPECT_EQ(r.tag, 0x8025C39Cu);
    EXPECT_EQ(r.number, 1313u);
    EXPECT_EQ(r.kind, 1u);
    EXPECT_EQ(r.eye_time, 10.0f);
    EXPECT_EQ(r.eye[0], 10.0f) << "the camera's own eye";
    EXPECT_EQ(r.eye[2], 12.0f);
    EXPECT_EQ(r.target_time, 4294967296.0f);
    EXPECT_EQ(r.target[0], 13.0f) << "and its own target";
    EXPECT_EQ(r.target[2], 15.0f);
    EXPECT_EQ(r.w1, 0);
    EXPECT_EQ(r.w2, 0);

    // The removal: the actor word, the registry entry of object 0, then replace_actor_task.
    mem.write_u32(var::actor_task, a.task);
    // The end state had already zeroed the actor word, so it was refilled to show that the removal
    // clears it too.
    call_state(remove_actor, a.task);
    EXPECT_EQ(var_u32(var::actor_task), 0u);
    ASSERT_EQ(registry->calls().size(), 1u);
    EXPECT_EQ(registry->calls()[0].a0, a.parts[0]);
    EXPECT_EQ(handler(a.task), retire_actor);
    retire(a.task);
}

TEST_F(Scene41Closing, APlayerBelow199FreezesTheFirstThreeStatesButNotTheLastTwo) {
    struct Row {
        const char* name;
        uint32_t state;
        bool gated;
    };
    for (const Row& r : {Row{"begin", begin, true}, Row{"track", track, true}, Row{"place", finale_place, true},
                         Row{"close-up", close_up, false}, Row{"end", finale_end, false}}) {
        SCOPED_TRACE(r.name);
        const testbench::SceneActor a = finale_actor(r.state);
        // 63 is the count on which the placement happens, so a missing gate would move the actor
        // and fail the check on its z.
        mem.write_u16(a.task + 0x90, 63);
        place_player(0.0f, 198.5f, 0.0f);
        // The fakes keep their calls across rows, and the counts below are for one frame only.
        services->camera.clear_calls();
        more->contact.clear_calls();
        services->animate_model_ended.clear_calls();
        call_state(r.state, a.task);
        if (r.gated) {
            EXPECT_EQ(mem.u16(a.task + 0x90), 63) << "the timer stands";
            EXPECT_EQ(mem.f32(a.records[0] + 0x0C), 70.0f) << "no placement";
            EXPECT_TRUE(more->contact.calls().empty());
            EXPECT_TRUE(services->animate_model_ended.calls().empty());
            ASSERT_EQ(services->camera.calls().size(), 1u);
            EXPECT_EQ(last_camera().tag, 0x8025C000u) << "only the low-player camera";
            EXPECT_EQ(last_camera().number, 386u);
            // At 199.0 the gate opens.
            place_player(0.0f, 199.0f, 0.0f);
            // 198.5 freezes and 199.0 does not, so the comparison is strictly below 199.
            services->camera.clear_calls();
            call_state(r.state, a.task);
            EXPECT_NE(last_camera().tag, 0x8025C000u);
            // The first state is left out because it loads 51 on passing the contact test, where
            // the other two count 63 down to 62.
            if (r.state != begin) {
                EXPECT_EQ(mem.u16(a.task + 0x90), 62);
            }
        } else if (r.state == close_up) {
            ASSERT_EQ(services->camera.calls().size(), 1u);
            EXPECT_EQ(last_camera().tag, 0x8025C338u) << "the close-up, not the low-player camera";
        } else {
            EXPECT_TRUE(services->camera.calls().empty());
            EXPECT_EQ(mem.u16(a.task + 0x90), 62) << "the end counts";
        }
        retire(a.task);
    }
}

// Uses the one frame that would create the task. A zero marker word skips the creation but not the
// countdown, which still reaches 63.
TEST_F(Scene41Closing, WithoutAMarkerTaskTheEndStartsNothing) {
    const testbench::SceneActor a = finale_actor(finale_end);
    mem.write_u32(marker_task, 0);
    mem.write_u16(a.task + 0x90, 64);
    call_state(finale_end, a.task);
    EXPECT_TRUE(create->calls().empty());
    EXPECT_EQ(mem.u16(a.task + 0x90), 63);
}

TEST_F(Scene41Closing, EachStateWritesOnlyItsFields) {
    struct Row {
        const char* name;
        uint32_t state;
        uint16_t timer;
        uint32_t next;
    };
    const uint32_t marker = spawn(0x80240C38);
    mem.write_u32(marker_task, marker);
    // The timers select the frames that write most: zero hands over, 63 places the actor and
    // player, and 64 creates the task.
    for (const Row& r : {Row{"begin", begin, 0, track}, Row{"track", track, 0, finale_place}, Row{"place", finale_place, 63, finale_place},
                         Row{"close-up", close_up, 0, finale_end}, Row{"end at 64", finale_end, 64, finale_end},
                         Row{"end", finale_end, 0, remove_actor}, Row{"remove", remove_actor, 0, retire_actor}}) {
        SCOPED_TRACE(r.name);
        const testbench::SceneActor a = finale_actor(r.state);
        mem.write_u16(a.task + 0x90, r.timer);
        // An empty script with default 1 makes the animation report its end at once, which the
        // close-up needs to hand over.
        services->animate_model_ended.script_returns({}, 1);
        mem.write_u32(a.task + 0x1C, r.state);
        // Run before the snapshot, together with the handler write, so that this preparation is
        // not counted among the state's own changes.
        call(s6::collect_task_objects_address, {a.task});
        testbench::MemorySnapshot before(rdram());
        call(r.state, {a.task, object_array});
        // One list serves all seven rows, so a new write in any state needs its range added here.
        // The 12-byte ranges cover x, y and z.
        const std::vector<GuestRange> allowed{
            {a.task + 0x1C, 4},       {a.task + 0x2C, 4},   {a.task + 0x54, 4},         {a.task + 0x90, 2},
            {a.model + 0x78, 2},      {a.records[0] + 0x04, 12}, {a.records[0] + 0x12, 2}, {player_record + 0x04, 12},
            {var::marker, 4},         {var::follow_camera, 1}, {var::actor_task, 4},   {var::pillar_stage, 1},
            {game_state + 0x39C, 1},  {game_state + 0x194, 2}};
        EXPECT_EQ(unexpected_changes(before, allowed), "");
        EXPECT_EQ(handler(a.task), r.next);
        services->animate_model_ended.script_returns({}, 0);
        retire(a.task);
    }
    // Only the row at timer 64 creates a task; the end row at zero must not.
    EXPECT_EQ(create->calls().size(), 1u);
}

}  // namespace

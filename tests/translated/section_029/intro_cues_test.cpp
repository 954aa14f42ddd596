// The intro cues: the camera release by variant (with something in the way,
// on the follow view behind the player that the camera code computes), the
// distance, pan and descent cues, and the fall recovery with its re-entry cue.
#include <gtest/gtest.h>

#include "scene29_fixture.h"
#include "testbench/angle_tables.h"

namespace {

using scene29_test::f32_of;
using scene29_test::object_array;
using testbench::camera_request;

// The states chain by variant. Variants 1 to 4 start at wait_distance and go through camera_in,
// camera_ready, camera_hold and wait_contact to camera_release. Variants 5, 7 and 8 start at
// wait_flag75, wait_delay and start_now and share the pan states before camera_release. Variant 6
// runs wait_flag78, descend, low_camera and low_camera_release. Both camera_release and
// low_camera_release end in enter_combat.
constexpr uint32_t enter_combat = 0x80243820;
constexpr uint32_t choose_approach = 0x802438E4;
constexpr uint32_t wait_distance = 0x80245048;
constexpr uint32_t camera_in = 0x80245144;
constexpr uint32_t camera_ready = 0x80245244;
constexpr uint32_t camera_hold = 0x80245290;
constexpr uint32_t wait_contact = 0x8024541C;
constexpr uint32_t camera_release = 0x802455D8;
// The fall recovery is entered from a fighting state and passes through reposition and the two
// re-entry cues, then joins the common path at camera_release.
constexpr uint32_t fall_recovery = 0x80245AFC;
constexpr uint32_t reposition = 0x80245B2C;
constexpr uint32_t reentry_first = 0x80245BF8;
constexpr uint32_t reentry_second = 0x80245D74;
constexpr uint32_t wait_delay = 0x80245E80;
constexpr uint32_t wait_flag75 = 0x80245F30;
constexpr uint32_t pan_to_actor = 0x80245FE4;
constexpr uint32_t pan_hold = 0x802460F0;
constexpr uint32_t pan_wait_contact = 0x80246280;
constexpr uint32_t wait_flag78 = 0x802463CC;
constexpr uint32_t descend = 0x80246478;
constexpr uint32_t low_camera = 0x80246510;
constexpr uint32_t low_camera_release = 0x8024664C;
constexpr uint32_t start_now = 0x80246828;

// Fixture for the intro states. It adds a fake ray cast to the shared scene, because the release
// asks whether anything stands between player and actor, and the answer selects the camera
// request.
class Scene29Intro : public scene29_test::Scene29Test {
protected:
    void SetUp() override {
        Scene29Test::SetUp();
        ray = std::make_unique<testbench::PatchedEntryFake>(velquora::section_11::raycast_nearest_skip_surfaces_2_address,
                                                           velquora::section_11::raycast_nearest_skip_surfaces_2);
    }
    void TearDown() override {
        // The fake is taken down before the base fixture, in the reverse order of SetUp, so the
        // patched entry is restored while the scene still exists.
        ray.reset();
        Scene29Test::TearDown();
    }
    // An actor of `variant` in `state` with the eye point (-53, 20, 159), an armed model.
    testbench::SceneActor intro_actor(uint32_t state, uint8_t variant, float x = 0.0f, float y = 0.0f, float z = 0.0f) {
        auto a = actor_at(state, x, y, z);
        // Spawn records lie 0x20 apart by variant, so actors of different variants can be alive
        // together without overwriting each other's variant byte.
        const uint32_t spawn = 0x80566000 + 0x20 * variant;
        mem.write_u32(spawn + 0x10, static_cast<uint32_t>(variant) << 24);
        mem.write_u32(a.task + 0x38, spawn);
        // The cast stores -53 as 0xFFCB; the state reads it back as a signed coordinate.
        mem.write_u16(a.task + 0x9C, static_cast<uint16_t>(-53));
        mem.write_u16(a.task + 0x9E, 20);
        mem.write_u16(a.task + 0xA0, 159);
        return a;
    }
    // The contact record whose three words a one-shot test passed on.
    void expect_record(const testbench::RecordedCall& c, uint32_t record) {
        // The three words are passed in a2, a3 and the first stack slot, so the record's number
        // can be confirmed from the call alone.
        const auto w = contact_record(record);
        EXPECT_EQ(c.a2, w[0]);
        EXPECT_EQ(c.a3, w[1]);
        EXPECT_EQ(c.stack[0], w[2]);
    }
    std::unique_ptr<testbench::PatchedEntryFake> ray;
};

// A 44-byte section-11 goal record: mode, kind and ten floats that tell the fields apart.
void write_goal_record(testbench::GuestMemory& mem, uint32_t at, uint8_t mode, uint8_t kind, float base) {
    // The 0xEE bytes surround mode and kind, so a read that is off by one shows up as 0xEE.
    mem.write_bytes(at, {0xEE, mode, kind, 0xEE});
    // Each float is its index above the base. With base 300 the eye time is 300, the eye 301 to
    // 303, the target time 304, the target 305 to 307, and the last two values 308 and 309.
    for (uint32_t i = 0; i < 10; ++i) mem.write_f32(at + 4 + 4 * i, base + static_cast<float>(i));
}

// The release request expected for one variant, and where its view comes from: a stored goal
// record or the positions of player and actor.
struct ReleaseRow {
    uint8_t variant;
    bool hit;
    uint32_t tag, number;  // 0: no release request
    uint32_t record;       // 0: the view of the player
};
class Release : public Scene29Intro, public ::testing::WithParamInterface<ReleaseRow> {};

TEST_P(Release, TheReleaseRequestFollowsTheVariantAfterTheMarksAndTheSuccessor) {
    const ReleaseRow& r = GetParam();
    // All three records are filled for each row, with different bases, so taking the wrong record
    // gives wrong numbers rather than zeros.
    write_goal_record(mem, 0x80163FEC, 3, 2, 300.0f);
    write_goal_record(mem, 0x80164404, 5, 1, 500.0f);
    write_goal_record(mem, 0x80164698, 7, 2, 700.0f);
    ray->script_returns({}, r.hit ? 1 : 0);
    place_player(10.0f, 4.0f, 20.0f);
    auto a = intro_actor(camera_release, r.variant, 1.0f, 2.0f, 3.0f);
    // The animation answers 0 on the first frame, which keeps the state, and 1 on the second,
    // which lets it release.
    contacts({0, 1}, {});
    frame();
    EXPECT_EQ(handler(a.task), camera_release);
    // The hold request is sent even on the frame that is held back by the animation. Variant 2
    // sends none.
    EXPECT_EQ(services->camera.calls().size(), r.variant == 2 ? 0u : 1u) << "the hold request";
    if (r.variant != 2) {
        const auto h = camera_request(services->camera.calls()[0]);
        EXPECT_EQ(h.number, 1174u);
        EXPECT_EQ(h.kind, 1u);
        EXPECT_EQ(h.eye_time, 4294967296.0f);
        EXPECT_EQ(h.eye[0], -53.0f);
        EXPECT_EQ(h.target_time, 3.0f);
        EXPECT_EQ(h.target[1], part_point[1]);
    }
    services->camera.clear_calls();
    uint32_t handler_at_release = 0;
    // Each camera call overwrites this variable, so after a frame with a hold and a release it
    // keeps what the release saw.
    services->camera.on_call([&](uint8_t*, zephr_context*) { handler_at_release = handler(a.task); });
    frame();
    EXPECT_EQ(handler(a.task), enter_combat);
    EXPECT_EQ(mem.u16(game_state + 0x194), 2u);
    EXPECT_EQ(mem.u8(game_state + 0x434), 4u);
    EXPECT_EQ(armed(a), 1u);
    const size_t holds = r.variant == 2 ? 0 : 1;
    // The releasing frame sends its hold first and the release after it, so the release is the
    // last call.
    ASSERT_EQ(services->camera.calls().size(), holds + (r.number != 0 ? 1 : 0));
    if (r.number == 0) return;
    EXPECT_EQ(handler_at_release, enter_combat) << "the successor is installed before the release request";
    const auto c = camera_request(services->camera.calls()[holds]);
    EXPECT_EQ(c.tag, r.tag);
    EXPECT_EQ(c.number, r.number);
    if (r.record != 0) {
        // The base is read back from the record's first float, so the checks below follow from the
        // one number.
        const float base = mem.f32(r.record + 4);
        EXPECT_EQ(c.mode, mem.u8(r.record + 1));
        EXPECT_EQ(c.kind, mem.u8(r.record + 2));
        EXPECT_EQ(c.eye_time, base);
        EXPECT_EQ(c.eye[0], base + 1);
        EXPECT_EQ(c.eye[2], base + 3);
        EXPECT_EQ(c.target_time, base + 4);
        EXPECT_EQ(c.target[2], base + 7);
        EXPECT_EQ(c.f1, base + 8);
        EXPECT_EQ(c.f2, base + 9);
        EXPECT_EQ(c.w1, -1);
        // Variants with a stored record do not cast a ray at all. The variant 5 row scripts a hit
        // to show that it would make no difference.
        EXPECT_TRUE(ray->calls().empty());
        return;
    }
    EXPECT_EQ(c.mode, 2u);
    EXPECT_EQ(c.kind, 1u);
    EXPECT_EQ(c.eye_time, 4294967296.0f);
    // With a clear line, the eye is the actor's position and the target lies 15 above the player:
    // 4 + 15 = 19.
    EXPECT_EQ(c.eye[0], 1.0f);
    EXPECT_EQ(c.eye[1], 2.0f);
    EXPECT_EQ(c.eye[2], 3.0f);
    EXPECT_EQ(c.target_time, 4.0f);
    EXPECT_EQ(c.target[0], 10.0f);
    EXPECT_EQ(c.target[1], 19.0f);
    EXPECT_EQ(c.target[2], 20.0f);
    EXPECT_EQ(c.f2, 35.0f);
    ASSERT_EQ(ray->calls().size(), 1u);
    // The ray runs from the raised target at the player to the actor, the same two points that the
    // view then uses.
    EXPECT_EQ(ray->calls()[0].f12, 10.0f);
    EXPECT_EQ(ray->calls()[0].f14, 19.0f);
    EXPECT_EQ(f32_of(ray->calls()[0].a2), 20.0f);
    EXPECT_EQ(f32_of(ray->calls()[0].a3), 1.0f);
    EXPECT_EQ(f32_of(ray->calls()[0].stack[0]), 2.0f);
    EXPECT_EQ(f32_of(ray->calls()[0].stack[1]), 3.0f);
}

// Variants 1, 2 and 8 share the view of the player; 3, 5 and 7 each have a record and a request
// number of their own.
INSTANTIATE_TEST_SUITE_P(Table, Release,
                         ::testing::Values(ReleaseRow{1, false, 0x8024A8A4, 1253, 0}, ReleaseRow{2, false, 0x8024A8A4, 1253, 0},
                                           ReleaseRow{8, false, 0x8024A8A4, 1253, 0},
                                           ReleaseRow{3, false, 0x8024A7C4, 1196, 0x80163FEC},
                                           ReleaseRow{5, true, 0x8024A7FC, 1213, 0x80164404},
                                           ReleaseRow{7, false, 0x8024A834, 1230, 0x80164698}));

// Something between the player and the actor: the release goes to the view
// behind the player (heading 0: the eye K2 behind on z, 25 above plus the
// height offset; the target 15 above), or to the slide point when a wall
// stands between that target and eye (the parameter).
class BehindPlayer : public Scene29Intro, public ::testing::WithParamInterface<bool> {};
TEST_P(BehindPlayer, WithSomethingInTheWayTheReleaseGoesToTheViewBehindThePlayer) {
    const bool wall = GetParam();
    // The follow view works out its eye with sines and cosines from guest tables, which must be
    // present before the state runs.
    testbench::write_angle_tables(rdram());
    // K1 and K2 are given different lengths so that swapping the axes would be noticed.
    mem.write_f64(0x80189B20, 12.0);  // K1 along x
    mem.write_f64(0x80189B28, 30.0);  // K2 along z
    mem.write_f32(game_state + 0x320, 2.0f);
    // The slide point, which replaces the computed eye when the second ray hits a wall.
    mem.write_f32(game_state + 0x374, 7.0f);
    mem.write_f32(game_state + 0x378, 8.0f);
    mem.write_f32(game_state + 0x37C, 9.0f);
    place_player(10.0f, 4.0f, 20.0f);
    mem.write_u16(player_record + 0x12, 0);  // the player's heading
    auto a = intro_actor(camera_release, 1, 1.0f, 2.0f, 3.0f);
    contacts({0, 1}, {});
    frame();
    services->camera.clear_calls();
    // The first answer is for the ray to the actor and blocks it; the second is for the follow
    // view's own ray and is the test parameter.
    ray->script_returns({1, wall ? 1 : 0});
    frame();
    EXPECT_EQ(handler(a.task), enter_combat);
    ASSERT_EQ(services->camera.calls().size(), 2u) << "the hold, then the release";
    const auto c = camera_request(services->camera.calls()[1]);
    EXPECT_EQ(c.tag, 0x8024A86Cu);
    EXPECT_EQ(c.number, 1245u);
    EXPECT_EQ(c.owner, a.task);
    EXPECT_EQ(c.mode, 2u);
    EXPECT_EQ(c.kind, 1u);
    EXPECT_EQ(c.eye_time, 4294967296.0f);
    // Without a wall the eye is x = 10, y = 4 + 25 + 2 = 31 and z = 20 - 30 = -10. With one it is
    // the slide point; the target is the same in both cases.
    const std::vector<float> eye = wall ? std::vector<float>{7.0f, 8.0f, 9.0f} : std::vector<float>{10.0f, 31.0f, -10.0f};
    EXPECT_EQ((std::vector<float>{c.eye[0], c.eye[1], c.eye[2]}), eye);
    EXPECT_EQ(c.target_time, 4.0f);
    EXPECT_EQ((std::vector<float>{c.target[0], c.target[1], c.target[2]}), (std::vector<float>{10.0f, 19.0f, 20.0f}));
    EXPECT_EQ(c.f1, 0.0f);
    EXPECT_EQ(c.f2, 35.0f);
    EXPECT_EQ(c.w1, -1);
    EXPECT_EQ(c.w2, -1);
    // The actor's cast, then the follow view's own from its target to its eye.
    ASSERT_EQ(ray->calls().size(), 2u);
    const testbench::RecordedCall& v = ray->calls()[1];
    // The second ray aims at the computed eye even in the wall case, since the slide point is
    // chosen after the ray has answered.
    EXPECT_EQ((std::vector<float>{v.f12, v.f14, f32_of(v.a2), f32_of(v.a3), f32_of(v.stack[0]), f32_of(v.stack[1])}),
              (std::vector<float>{10.0f, 19.0f, 20.0f, 10.0f, 31.0f, -10.0f}));
}
INSTANTIATE_TEST_SUITE_P(Walls, BehindPlayer, ::testing::Bool());

TEST_F(Scene29Intro, TheStartDelayCountsOnlyFramesThatPassTheGateThenWaitsForThePlayerToBeAway) {
    place_player(0.0f, 0.0f, 150.0f);
    auto a = intro_actor(wait_distance, 1);
    mem.write_u16(a.task + 0xA2, 2);
    // This byte is set so that the exit can be seen to clear it.
    mem.write_u8(0x8021B0E4, 1);
    // Two answers of 0 hold the first two frames, so the delay stays at 2. The third answer opens
    // the gate and that same frame already counts, so two more frames bring it to 0.
    contacts({0, 0, 1}, {});
    frames(2);
    EXPECT_EQ(mem.u16(a.task + 0xA2), 2u) << "held by the gate";
    frames(2);
    EXPECT_EQ(mem.u16(a.task + 0xA2), 0u);
    frames(3);
    EXPECT_EQ(handler(a.task), wait_distance) << "the player is within 180";
    // Exactly 180 is far enough. One condition is still missing, so the two can be told apart.
    place_player(0.0f, 0.0f, 180.0f);
    // A non-zero halfword means that another request is pending. The cue then waits and tries
    // again, unlike the flag 75 trigger, which goes ahead.
    mem.write_u16(game_state + 0x18E, 1);  // the state request is taken
    frame();
    EXPECT_EQ(handler(a.task), wait_distance);
    mem.write_u16(game_state + 0x18E, 0);
    frame();
    EXPECT_EQ(handler(a.task), camera_in);
    EXPECT_EQ(armed(a), 1u);
    EXPECT_EQ(mem.u8(0x8021B0E4), 0u);
}

// At the same distance of 150, variant 1 would still be waiting, so the variant selects its own
// limit.
TEST_F(Scene29Intro, Variant3WaitsOnlyForThePlayerBeyond100) {
    place_player(0.0f, 0.0f, 150.0f);
    auto a = intro_actor(wait_distance, 3);
    mem.write_u16(a.model + 0x78, 0);
    frame();
    EXPECT_EQ(handler(a.task), camera_in);
}

TEST_F(Scene29Intro, TheDistanceCueMovesInWaitsForTheMarkHoldsAndWaitsForTheContact) {
    auto a = intro_actor(camera_in, 1);
    mem.write_u16(a.model + 0x78, 0);
    // The hold time from the spawner. camera_ready copies it into the timer at +0x94 when it
    // leaves.
    mem.write_u16(a.task + 0xA4, 2);
    // The camera answers 1 while it is moving and 0 once it has arrived.
    services->camera.script_returns({1, 0});
    frame();
    EXPECT_EQ(handler(a.task), camera_in);
    frame();
    EXPECT_EQ(handler(a.task), camera_ready);
    // Byte +0x434 is a handshake. This state sets 1, the next one waits until something else has
    // raised it to 3, and the contact at the end sets 4.
    EXPECT_EQ(mem.u8(game_state + 0x434), 1u);
    const auto in = camera_request(services->camera.calls()[0]);
    EXPECT_EQ(in.number, 1083u);
    EXPECT_EQ(in.kind, 2u);
    EXPECT_EQ(in.eye_time, 8.0f);
    EXPECT_EQ(in.eye[2], 159.0f);
    EXPECT_EQ(in.target_time, 4294967296.0f);
    // 2 is an intermediate value and must not be taken for the mark.
    mem.write_u8(game_state + 0x434, 2);
    frames(2);
    EXPECT_EQ(handler(a.task), camera_ready);
    mem.write_u8(game_state + 0x434, 3);
    frame();
    EXPECT_EQ(handler(a.task), camera_hold);
    EXPECT_EQ(mem.u16(a.task + 0x94), 2u);
    mem.write_u16(a.model + 0x78, 0);
    // The hold timer goes 2, 1, 0 and the state stays silent. The third frame reaches -1, plays
    // the sound and leaves.
    frames(2);
    EXPECT_EQ(handler(a.task), camera_hold);
    EXPECT_TRUE(sound->calls().empty());
    frame();
    EXPECT_EQ(handler(a.task), wait_contact);
    ASSERT_EQ(sound->calls().size(), 1u);
    EXPECT_EQ(sound->calls()[0].a0 & 0xFFFF, 1640u) << "an odd variant";
    // Arms the model again, so that the contact wait is also tested with its opening animation.
    // That animation ends at once, and the contact comes on the second frame.
    mem.write_u16(a.model + 0x78, 1);
    contacts({1}, {0, 1});
    frame();
    EXPECT_EQ(handler(a.task), wait_contact);
    expect_record(services->blend_to_motion_ended.calls()[0], 2);
    frame();
    EXPECT_EQ(handler(a.task), camera_release);
    EXPECT_EQ(mem.u8(game_state + 0x434), 4u);
    EXPECT_EQ(armed(a), 1u);
}

TEST_F(Scene29Intro, AHoldTimeOfZeroEndsOnTheFirstPassingFrameWithTheEvenVariantsSound) {
    auto a = intro_actor(camera_hold, 2);
    mem.write_u16(a.model + 0x78, 0);
    // The count goes from 0 to -1 on the first frame, so a hold of 0 lasts one frame and does not
    // wrap into a long wait.
    mem.write_u16(a.task + 0x94, 0);
    frame();
    EXPECT_EQ(handler(a.task), wait_contact);
    ASSERT_EQ(sound->calls().size(), 1u);
    EXPECT_EQ(sound->calls()[0].a0 & 0xFFFF, 1643u);
}

TEST_F(Scene29Intro, Variant5StartsOnFlag75OnceEvenWhenTheRequestIsRefused) {
    auto a = intro_actor(wait_flag75, 5);
    mem.write_u16(a.model + 0x78, 0);
    mem.write_u16(a.task + 0xA4, 8);
    // The pending request would block wait_distance. Here it does not, and the flag is used up all
    // the same.
    mem.write_u16(game_state + 0x18E, 1);
    frames(2);
    EXPECT_EQ(handler(a.task), wait_flag75);
    set_flag(75);
    frame();
    EXPECT_EQ(handler(a.task), pan_to_actor);
    // The flag is cleared by the state that acts on it, so the trigger works once.
    EXPECT_FALSE(flag(75));
    EXPECT_EQ(mem.u16(a.task + 0x94), 8u);
    EXPECT_EQ(armed(a), 0u) << "the triggers do not re-arm";
    ASSERT_EQ(sound->calls().size(), 1u);
    EXPECT_EQ(sound->calls()[0].a0 & 0xFFFF, 1712u);
}

TEST_F(Scene29Intro, Variant7CountsItsDelayInPassingFramesAndVariant8StartsOnTheFirst) {
    auto a = intro_actor(wait_delay, 7);
    // With a delay of 1, the first frame is held by the animation, the second counts to 0 and the
    // third leaves.
    mem.write_u16(a.task + 0xA2, 1);
    contacts({0, 1}, {});
    frame();
    EXPECT_EQ(mem.u16(a.task + 0xA2), 1u);
    frame();
    EXPECT_EQ(mem.u16(a.task + 0xA2), 0u);
    EXPECT_EQ(handler(a.task), wait_delay);
    frame();
    EXPECT_EQ(handler(a.task), pan_to_actor);
    EXPECT_EQ(mem.u16(game_state + 0x18E), 1u);
    auto b = intro_actor(start_now, 8);
    // Variant 8 has the same successor but no delay to count, so one passing frame is enough.
    mem.write_u16(b.model + 0x78, 0);
    frame();
    EXPECT_EQ(handler(b.task), pan_to_actor);
}

TEST_F(Scene29Intro, ThePanMovesOntoTheActorThenHoldsOnPart6WithoutWaitingForTheCamera) {
    data.f32(0x8024AB38, 0.875f);
    auto a = intro_actor(pan_to_actor, 5, 7.0f, 8.0f, 9.0f);
    mem.write_u16(a.model + 0x78, 0);
    mem.write_u16(a.task + 0x94, 1);
    // The answers are 1, then 0, then 1 for good. The 0 ends the pan; the later states must get by
    // with a camera that reports itself busy.
    services->camera.script_returns({1, 0}, 1);
    frame();
    EXPECT_EQ(handler(a.task), pan_to_actor);
    frame();
    EXPECT_EQ(handler(a.task), pan_hold);
    const auto p = camera_request(services->camera.calls()[0]);
    EXPECT_EQ(p.number, 1385u);
    EXPECT_EQ(p.kind, 2u);
    EXPECT_EQ(p.target[0], 7.0f);
    EXPECT_EQ(p.target_time, 4.0f);
    mem.write_u16(a.model + 0x78, 0);
    // The timer of 1 needs two frames to reach -1, and this count alone ends the hold.
    frames(2);
    EXPECT_EQ(handler(a.task), pan_wait_contact) << "the camera answered 1 throughout";
    ASSERT_EQ(near_sound->calls().size(), 1u);
    EXPECT_EQ(near_sound->calls()[0].a3 & 0xFFFF, 1643u);
    EXPECT_EQ(f32_of(near_sound->calls()[0].stack[0]), 0.875f);
    // The pan's contact wait ends on a blend_to_motion_ended answer of 1, like the other contact
    // states.
    contacts({}, {1});
    mem.write_u16(a.model + 0x78, 0);
    frame();
    EXPECT_EQ(handler(a.task), camera_release);
    EXPECT_EQ(camera_request(services->camera.calls().back()).number, 1420u);
}

// The timer starts at 160 and ends at -1, which makes 161 frames. At 0.5 units a frame the actor
// sinks 80.5, from -100.0 to -180.5.
TEST_F(Scene29Intro, TheDescentOfVariant6Lasts161FramesAnd80Point5UnitsAndEndsInTheFight) {
    auto a = intro_actor(wait_flag78, 6, 0.0f, -100.0f, 0.0f);
    mem.write_u16(a.model + 0x78, 0);
    place_player(300.0f, 2.0f, 0.0f);
    frame();
    EXPECT_EQ(handler(a.task), wait_flag78);
    // While waiting for the flag the actor already turns toward the player, so its heading leaves
    // 0 on the first frame.
    EXPECT_NE(mem.u16(a.records[0] + 0x12), 0u) << "turns toward the player";
    set_flag(78);
    frame();
    EXPECT_EQ(handler(a.task), descend);
    EXPECT_EQ(mem.u16(a.task + 0x94), 160u);
    EXPECT_EQ(mem.u16(game_state + 0x18E), 0u) << "no state request in this intro";
    // blend_to_motion_ended answers 1 throughout. The descent must ignore that and run for its
    // full time.
    contacts({}, {}, 0, 1);  // the model reports a contact on every frame
    int n = 0;
    while (handler(a.task) == descend && n < 300) {
        frame();
        ++n;
    }
    EXPECT_EQ(n, 161);
    EXPECT_EQ(mem.f32(a.records[0] + 8), -180.5f);
    EXPECT_EQ(handler(a.task), low_camera);
    EXPECT_EQ(sound->calls().back().a0 & 0xFFFF, 1640u);
    // The low view takes x and z from the camera's present position and sets a fixed height of
    // -544, so y is not prepared here.
    mem.write_f32(camera_record + 0x30, 12.0f);
    mem.write_f32(camera_record + 0x38, 34.0f);
    mem.write_u16(a.model + 0x78, 0);
    frame();
    EXPECT_EQ(handler(a.task), low_camera_release);
    const auto low = camera_request(services->camera.calls().back());
    EXPECT_EQ(low.number, 1472u);
    EXPECT_EQ(low.eye[0], 12.0f);
    EXPECT_EQ(low.eye[1], -544.0f);
    EXPECT_EQ(low.eye[2], 34.0f);
    mem.write_u16(a.model + 0x78, 0);
    frame();
    EXPECT_EQ(handler(a.task), enter_combat);
    EXPECT_EQ(mem.u16(game_state + 0x194), 2u);
    const auto last = camera_request(services->camera.calls().back());
    EXPECT_EQ(last.number, 1494u);
    EXPECT_EQ(last.mode, 2u);
    // The target is again 15 above the player, whose height is 2.
    EXPECT_EQ(last.target[1], 17.0f);
}

TEST_F(Scene29Intro, TheFallRecoveryWaits33FramesSetsFlag77AndReentersThroughItsCue) {
    data.f32(0x8024AB20, -321.0f);
    // In order: eye y and z of the first re-entry view, the float for its sound, then eye y and z
    // of the second view.
    data.floats(0x8024AB24, {66.0f, 77.0f, 0.5f, 88.0f, 99.0f});
    mem.write_u16(game_state + 0x04, 13);
    // -140 is below the limit of -136, and at 400 away the player is outside the push range.
    place_player(400.0f, -140.0f, 0.0f);
    auto a = intro_actor(choose_approach, 1);
    frame();
    ASSERT_EQ(handler(a.task), fall_recovery);
    frame();
    EXPECT_EQ(handler(a.task), reposition);
    EXPECT_EQ(mem.u16(a.task + 0xA2), 32u);
    // A second actor that sees the fall during the delay starts its own recovery.
    auto b = intro_actor(choose_approach, 2);
    frame();
    EXPECT_EQ(handler(b.task), fall_recovery);
    // The frame that ran for the second actor also counted for the first, so the count begins at
    // 1. A timer of 32 then gives 33 frames.
    int n = 1;
    while (handler(a.task) == reposition && n < 100) {
        frame();
        ++n;
    }
    EXPECT_EQ(n, 33);
    // The flag is set as the delay ends; from then on the shared checks ignore the player's
    // height.
    EXPECT_TRUE(flag(77));
    EXPECT_EQ(handler(a.task), reentry_first);
    EXPECT_EQ(mem.f32(a.records[0] + 4), 204.0f);
    EXPECT_EQ(mem.f32(a.records[0] + 8), 50.0f);
    EXPECT_EQ(mem.f32(a.records[0] + 0xC), -321.0f);
    EXPECT_EQ(mem.u16(a.records[0] + 0x12), 3491u);
    // Byte +0x3E is 10 while the re-entry cue runs and becomes 25 when the cue hands over to
    // camera_release.
    EXPECT_EQ(mem.u8(a.task + 0x3E), 10u);
    EXPECT_EQ(mem.u16(game_state + 0x18E), 1u);
    // Afterwards the flag keeps a third actor in its fight.
    auto c = intro_actor(choose_approach, 1);
    frame();
    EXPECT_NE(handler(c.task), fall_recovery);
    // The extra actors are retired so that their camera and sound calls do not mix with those
    // checked below.
    retire(b.task);
    retire(c.task);

    mem.write_u16(a.model + 0x78, 0);
    frames(2);
    EXPECT_EQ(handler(a.task), reentry_first) << "the camera is there, but no event bit 0x4";
    const auto first = camera_request(services->camera.calls().back());
    EXPECT_EQ(first.number, 1305u);
    EXPECT_EQ(first.eye[0], 144.0f);
    EXPECT_EQ(first.eye[1], 66.0f);
    EXPECT_EQ(first.eye[2], 77.0f);
    // The first view needs both the camera's arrival and this event. The two frames above had the
    // camera alone.
    set_events(a, 0x4);
    frame();
    EXPECT_EQ(handler(a.task), reentry_second);
    EXPECT_EQ(near_sound->calls().back().a3 & 0xFFFF, 317u);
    EXPECT_EQ(f32_of(near_sound->calls().back().stack[0]), 0.5f);
    // The second view ends on a contact instead: 0 keeps it for one frame and 1 lets it go on.
    contacts({}, {0, 1});
    frame();
    EXPECT_EQ(handler(a.task), reentry_second);
    frame();
    EXPECT_EQ(handler(a.task), camera_release);
    EXPECT_EQ(mem.u8(a.task + 0x3E), 25u);
    EXPECT_EQ(mem.u16(game_state + 0x194), 2u);
    const auto second = camera_request(services->camera.calls().back());
    EXPECT_EQ(second.number, 1326u);
    EXPECT_EQ(second.eye[1], 88.0f);
    EXPECT_EQ(second.eye[2], 99.0f);
}

}  // namespace

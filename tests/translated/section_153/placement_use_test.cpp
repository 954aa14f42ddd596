// The placement-use, arrival and exit states one by one on the player's
// task: what each waits for, the calls it makes (records and blend counts,
// the placement id, the camera goals with every argument word, the fade and
// the sounds) and the state it hands over to.
#include <gtest/gtest.h>

#include <bit>
#include <memory>

#include "section153_rig.h"
#include "velquora/section_006.h"
#include "velquora/section_011.h"
#include "velquora/section_014.h"

namespace {

using namespace section153_rig;
namespace s6 = velquora::section_6;
namespace s11 = velquora::section_11;
namespace s14 = velquora::section_14;
using testbench::PatchedEntryFake;

// State entry points, used as handler words. Two chains run through them. The placement use goes
// wait_anim, wait_release, approach, frame_camera, place_player, wait_pose, open_menu, run_menu,
// camera_after_menu, release; the arrival goes arrival_start, arrival_wait. Both continue in
// exit_wait_release, exit_pose and return_control.
constexpr uint32_t wait_anim = 0x80376B80, wait_release = 0x80376C24, approach = 0x80376CA8, frame_camera = 0x80376DC0;
constexpr uint32_t place_player = 0x80376F84, wait_pose = 0x803770A8, open_menu = 0x80377140, run_menu = 0x803771A4;
constexpr uint32_t camera_after_menu = 0x80377478, release = 0x803775C0, exit_wait_release = 0x80377644;
constexpr uint32_t arrival_start = 0x803771E8, arrival_wait = 0x8037741C, exit_pose = 0x8037769C, return_control = 0x8037775C;
// Fixed guest addresses rather than nodes from the task system, so a test fills in by hand the
// fields it needs. On the task, +0x1C is the handler word and +0x5C the model pointer; on the
// model, +0x1C is the current animation word.
constexpr uint32_t task = 0x80564000, model = 0x80564200;
// The record takes the position as floats at +4, +8 and +12 and the yaw as a halfword at +0x12.
constexpr uint32_t player = 0x80564500, player_rec = 0x80564600;
// Each record is three words: the animation word, a second word and a float. The records at
// 0x80388778 and 0x80388784 are 12 bytes apart and the descriptor at 0x80388790 follows at once,
// so a fourth word written to either would spill into its neighbour.
constexpr uint32_t standing_record = 0x80216B90, approach_record = 0x80388778, seated_record = 0x80388784;
constexpr uint32_t standing = 0x01680041, walking = 0x0168003E, seated = 0x01680059;
constexpr uint16_t id = 3;


class PlacementUse : public Section153Test {
protected:
    void SetUp() override {
        Section153Test::SetUp();
        mem.write_words(task + 0x5C, {model});
        bind_player(player, player_rec);
        mem.write_u16(gs + 0x08, id);
        // Second and third words are different in each record, and none is the 0 and 1.0 that
        // exit_pose has to write, so those expected values cannot have come from a record by
        // chance.
        mem.write_words(standing_record, {0x01680041, 0x00000300, bits(1.0f)});
        mem.write_words(approach_record, {0x0168003E, 0x00000301, bits(1.5f)});
        mem.write_words(seated_record, {0x01680059, 0x00000302, bits(2.0f)});
        position.on_call([this](uint8_t*, zephr_context* c) {
            const uint32_t out = static_cast<uint32_t>(c->r5);
            mem.write_f32(out, at[0]);
            mem.write_f32(out + 4, at[1]);
            mem.write_f32(out + 8, at[2]);
            mem.write_u16(out + 12, yaw);
        });
        // 1 means the placement was found. The arrival test scripts a 0 in front of it to cover
        // the other answer.
        position.script_returns({}, 1);
    }
    void animation(uint32_t a) { mem.write_words(model + 0x1C, {a}); }
    uint32_t handler() const { return mem.u32(task + 0x1C); }
    // The handler word is set first because call_handler jumps to the address it is given and
    // never reads that word. If handler() still equals the state afterwards, the state kept
    // control. Later calls in a test use call_handler alone, so that they start from whatever the
    // previous call left.
    void run(uint32_t state) {
        mem.write_words(task + 0x1C, {state});
        call_handler(state, task);
    }
    // The blend calls so far as (record word 0, count).
    std::vector<std::pair<uint32_t, uint32_t>> blends() const {
        // The list covers everything since the fake was made or last cleared, so a test that runs
        // several states sees their blends joined in order. The count is the second stack word, of
        // which the low half is compared.
        std::vector<std::pair<uint32_t, uint32_t>> out;
        for (const auto& c : blend.calls()) {
            EXPECT_EQ(c.a0, object_array) << "the walk's object array";
            EXPECT_EQ(c.a1, model);
            out.emplace_back(c.a2, c.stack[1] & 0xFFFF);
        }
        return out;
    }
    std::array<float, 3> at{10.0f, 2.0f, -6.0f};
    uint16_t yaw = 0;
    // The fakes replace whole routines: a state gets a scripted answer and its arguments are
    // recorded, but nothing the real routine would do to memory happens. That is why the tests
    // change the animation word themselves between calls.
    PatchedEntryFake blend{s6::blend_model_animation_address, s6::blend_model_animation};
    PatchedEntryFake step{s6::animate_model_address, s6::animate_model};
    PatchedEntryFake reset{s6::reset_model_part_values_address, s6::reset_model_part_values};
    PatchedEntryFake clear_flags{s6::clear_model_flags_0300_address, s6::clear_model_flags_0300};
    PatchedEntryFake position{s11::get_placement_position_address, s11::get_placement_position};
    PatchedEntryFake release_task{s11::release_placement_task_address, s11::release_placement_task};
    PatchedEntryFake busy{s11::placement_has_flags_2_and_4_address, s11::placement_has_flags_2_and_4};
    PatchedEntryFake advance{s11::finish_placement_task_address, s11::finish_placement_task};
    PatchedEntryFake goal{s11::set_camera_goal_address, s11::set_camera_goal};
    // Checks the four register arguments and all 13 stack words of one camera goal. What varies
    // between the states is the tag, the number, the mode and the two points; the leading 1, both
    // 10.0 words, 0.0, 35.0 and the two all-ones words are the same in each goal. Floats are
    // compared as bit patterns, so an eye or target must match exactly, without tolerance.
    void expect_goal(const testbench::RecordedCall& g, uint32_t tag, uint32_t number, uint32_t mode,
                     std::array<float, 3> eye, std::array<float, 3> target) const {
        EXPECT_EQ(g.a0, tag);
        EXPECT_EQ(g.a1, number);
        EXPECT_EQ(g.a2, task);
        EXPECT_EQ(g.a3, mode);
        const std::array<uint32_t, 13> words{1, bits(10.0f), bits(eye[0]), bits(eye[1]), bits(eye[2]), bits(10.0f),
                                             bits(target[0]), bits(target[1]), bits(target[2]), bits(0.0f), bits(35.0f),
                                             0xFFFFFFFF, 0xFFFFFFFF};
        for (size_t i = 0; i < words.size(); ++i) EXPECT_EQ(g.stack[i], words[i]) << i;
    }
};

TEST_F(PlacementUse, TheFirstStateWaitsForStandingAndResource427) {
    PatchedEntryFake resource{s11::request_resource_load_checked_address, s11::request_resource_load_checked};
    // The 0 keeps the state waiting, the 1 lets it go on. The walking call must not use up an
    // answer, which is why it comes first and the request list is checked right after it.
    resource.script_returns({0, 1});
    animation(walking);
    run(wait_anim);
    EXPECT_TRUE(resource.calls().empty());
    animation(standing);
    run(wait_anim);
    EXPECT_TRUE(release_task.calls().empty()) << "the resource is not loaded yet";
    call_handler(wait_anim, task);
    ASSERT_EQ(resource.calls().size(), 2u);
    EXPECT_EQ(resource.calls()[1].a0, task);
    EXPECT_EQ(resource.calls()[1].a1, 427u);
    ASSERT_EQ(release_task.calls().size(), 1u);
    EXPECT_EQ(release_task.calls()[0].a0, id);
    EXPECT_EQ(handler(), wait_release);
    // Three calls, three blends: the state blends toward standing while walking, while the
    // resource is missing and also on the call that hands over.
    EXPECT_EQ(blends(), (std::vector<std::pair<uint32_t, uint32_t>>(3, {standing, 10})));
}

TEST_F(PlacementUse, TheApproachTurnsEveryFrameUntilWithinThree) {
    PatchedEntryFake turn{s14::turn_task_toward_xz_step_address, s14::turn_task_toward_xz_step};
    PatchedEntryFake outside{s11::task_outside_xz_radius_address, s11::task_outside_xz_radius};
    // 0xC1 has bit 0x80 set among others; the expected 0x41 shows that the state clears that bit
    // alone.
    mem.write_words(task + 0x2C, {0x000000C1});
    busy.script_returns({1, 0});
    run(wait_release);
    EXPECT_EQ(handler(), wait_release);
    call_handler(wait_release, task);
    EXPECT_EQ(mem.u32(task + 0x2C), 0x41u);
    ASSERT_EQ(clear_flags.calls().size(), 1u);
    EXPECT_EQ(clear_flags.calls()[0].a1, model + 0x22);
    EXPECT_EQ(reset.calls().size(), 1u);
    // One step for each call, so the animation keeps running on the frame spent waiting.
    EXPECT_EQ(step.calls().size(), 2u);
    EXPECT_EQ(handler(), approach);

    // Three frames: two outside the radius, then one inside. The first starts from an animation
    // that is neither walking nor standing, to reach the branch that blends into the walk.
    outside.script_returns({1, 1, 0});
    animation(0x01680001);
    run(approach);
    animation(walking);
    run(approach);
    EXPECT_EQ(handler(), approach);
    run(approach);
    EXPECT_EQ(handler(), frame_camera);
    // Three turns for three calls: the task is turned on the arriving frame too, before or after
    // the radius check. The turn gets the placement's x and z, 10 and -6, and never its height.
    ASSERT_EQ(turn.calls().size(), 3u);
    for (const auto& c : turn.calls()) {
        EXPECT_EQ(c.a0, task);
        EXPECT_EQ(c.a1, bits(10.0f));
        EXPECT_EQ(c.a2, bits(-6.0f));
        EXPECT_EQ(c.a3, 128u);
    }
    ASSERT_EQ(outside.calls().size(), 3u);
    EXPECT_EQ(outside.calls()[0].a3, bits(3.0f));
    // Away from the walk: the approach record; walking: a step; arrived: standing in 5, then a step.
    EXPECT_EQ(blends(), (std::vector<std::pair<uint32_t, uint32_t>>{{walking, 10}, {standing, 5}}));
    // The two steps of wait_release are still counted here. Approach adds one while walking and
    // one on arrival, making four; the frame that blends into the walk does not step.
    EXPECT_EQ(step.calls().size(), 4u);
    EXPECT_EQ(reset.calls().size(), 2u);
}

TEST_F(PlacementUse, TheCameraGoesBesideThePlacementOnceStanding) {
    // This double is the target's height above the placement: 2 + 7.25 = 9.25. The eye is 17 above
    // it, 2 + 17 = 19, and its z is -6 + 9.5 = 3.5.
    mem.write_f64(0x80389370, 7.25);
    yaw = 5120;  // + 3072 = a full turn: the eye 9.5 along +z
    animation(walking);
    run(frame_camera);
    EXPECT_TRUE(goal.calls().empty());
    animation(standing);
    call_handler(frame_camera, task);
    ASSERT_EQ(advance.calls().size(), 1u);
    EXPECT_EQ(advance.calls()[0].a0, id);
    ASSERT_EQ(goal.calls().size(), 1u);
    expect_goal(goal.calls()[0], 0x8038910C, 378, 0, {10.0f, 19.0f, 3.5f}, {10.0f, 9.25f, -6.0f});
    EXPECT_EQ(handler(), place_player);
}

TEST_F(PlacementUse, ThePlayerSitsFacingAwayWithFullHitPointsAndTheGlowStarts) {
    PatchedEntryFake create{s6::create_task_address, s6::create_task};
    // The first halfword holds 48 and the second 5. The state copies the first over the second,
    // but not until it hands over, so the 5 must survive the call that still waits.
    mem.write_u16(0x8017DC40, 48);
    mem.write_u16(0x8017DC42, 5);
    mem.write_u8(0x803887E4, 0);
    yaw = 0x1800;
    // The first call finds the placement busy, yet must already place the player; only the byte,
    // the copied halfword, the new task and the handover wait for the 0.
    busy.script_returns({1, 0});
    animation(walking);
    run(place_player);
    EXPECT_EQ(mem.f32(player_rec + 4), 10.0f);
    EXPECT_EQ(mem.f32(player_rec + 8), 2.0f);
    EXPECT_EQ(mem.f32(player_rec + 12), -6.0f);
    // 0x1800 + 0x1000 = 0x2800. A full turn is 0x2000, so the stored yaw is the plain sum and is
    // not wrapped.
    EXPECT_EQ(mem.u16(player_rec + 0x12), 0x2800u) << "the placement's yaw plus a half turn";
    EXPECT_EQ(handler(), place_player);
    EXPECT_EQ(mem.u16(0x8017DC42), 5u);
    animation(seated);
    call_handler(place_player, task);
    EXPECT_EQ(blends(), (std::vector<std::pair<uint32_t, uint32_t>>{{seated, 10}})) << "no blend once seated";
    // The byte is raised on the call that creates the glow task. open_menu does not go on until it
    // is 0 again, so a state that left it unset would let the menu open at once.
    EXPECT_EQ(mem.u8(0x803887E4), 1u);
    EXPECT_EQ(mem.u16(0x8017DC42), 48u);
    ASSERT_EQ(create.calls().size(), 1u);
    EXPECT_EQ(create.calls()[0].a0, task);
    EXPECT_EQ(create.calls()[0].a1, 0x80388790u);
    EXPECT_EQ(handler(), wait_pose);
}

TEST_F(PlacementUse, ThePoseThenTheMenuAfterTheGlowThenTheCameraInFront) {
    // The blend is asked for only when the step returns 1. Seated call one steps to 0 and stops
    // there; call two steps to 1 but the blend answers 0; call three gets 1 from both and hands
    // over. Hence three steps and two blends.
    step.script_returns({0, 1, 1});
    blend.script_returns({0, 1});
    animation(standing);
    run(wait_pose);
    EXPECT_TRUE(step.calls().empty()) << "standing: nothing";
    animation(seated);
    for (int i = 0; i < 3; ++i) call_handler(wait_pose, task);
    EXPECT_EQ(handler(), open_menu);
    EXPECT_EQ(blends(), (std::vector<std::pair<uint32_t, uint32_t>>(2, {standing, 15})));

    PatchedEntryFake open{s11::open_menu_screen_address, s11::open_menu_screen};
    PatchedEntryFake update{s11::update_menu_screen_address, s11::update_menu_screen};
    PatchedEntryFake text{s11::reset_text_and_windows_address, s11::reset_text_and_windows};
    // The table is indexed by the placement id in halfwords: id 3 reads 0x803787A4 + 6 =
    // 0x803787AA.
    mem.write_u16(0x803787A4 + 2 * id, 0x0B0C);
    mem.write_u8(0x803887E4, 1);
    run(open_menu);
    EXPECT_TRUE(open.calls().empty());
    mem.write_u8(0x803887E4, 0);
    call_handler(open_menu, task);
    EXPECT_EQ(open.calls().size(), 1u);
    EXPECT_EQ(mem.u16(gs + 0x06), 0x0B0Cu) << "from the table at its fixed address";
    EXPECT_EQ(handler(), run_menu);
    // The 0 keeps the menu running. Text and windows are reset only on the call where the update
    // returns 1, and the handover happens on that same call.
    update.script_returns({0, 1});
    call_handler(run_menu, task);
    EXPECT_TRUE(text.calls().empty());
    call_handler(run_menu, task);
    EXPECT_EQ(text.calls().size(), 1u);
    EXPECT_EQ(handler(), camera_after_menu);

    mem.write_f64(0x80389388, 3.0);
    // This double is the eye's distance: z becomes -6 + 12.5 = 6.5. The heights are 2 + 25 = 27
    // for the eye and 2 + 15 = 17 for the target.
    mem.write_f64(0x80389390, 12.5);
    yaw = 0;  // the eye 12.5 along +z
    run(camera_after_menu);
    ASSERT_EQ(goal.calls().size(), 1u);
    expect_goal(goal.calls()[0], 0x803891E8, 530, 0, {10.0f, 27.0f, 6.5f}, {10.0f, 17.0f, -6.0f});
    EXPECT_EQ(handler(), release);
}

TEST_F(PlacementUse, TheReleaseKeepsThePlayersHeight) {
    // 44 differs from the placement's height of 2, so a state that copied all three coordinates
    // would be caught. The yaw is taken unchanged here, without the half turn that place_player
    // adds.
    mem.write_f32(player_rec + 8, 44.0f);
    yaw = 0x0123;
    run(release);
    EXPECT_EQ(mem.f32(player_rec + 4), 10.0f);
    EXPECT_EQ(mem.f32(player_rec + 8), 44.0f);
    EXPECT_EQ(mem.f32(player_rec + 12), -6.0f);
    EXPECT_EQ(mem.u16(player_rec + 0x12), 0x0123u);
    ASSERT_EQ(release_task.calls().size(), 1u);
    EXPECT_EQ(release_task.calls()[0].a0, id);
    EXPECT_EQ(handler(), exit_wait_release);
}

TEST_F(PlacementUse, ScenarioTheMenuOpensOnlyAfterTheRealGlowsEightyOneUpdates) {
    PatchedEntryFake open{s11::open_menu_screen_address, s11::open_menu_screen};
    // Here create_task is the real one, so this descriptor must be complete: its fourth word is
    // the handler the new task starts in. The second descriptor starts a player task directly in
    // place_player.
    mem.write_words(0x80388790, {0x00153790, 0x30, 0, placement_glow_start, 0});
    mem.write_words(0x80521300, {0x00AD0000, 0x20, 0, place_player, 0});
    const uint32_t player_task = call_u32(s6::create_task_address, {area_root, 0x80521300u});
    ASSERT_NE(player_task, 0u);
    mem.write_words(player_task + 0x5C, {model});
    // The word stays at walking for the whole run. wait_pose holds back only for standing, and
    // with step and blend answering 1 it passes on its first call, which leaves the glow as the
    // one thing the menu waits for.
    animation(walking);
    step.script_returns({}, 1);
    blend.script_returns({}, 1);
    frame();
    ASSERT_EQ(mem.u8(glow_busy), 1u);
    const auto glows = children_of(player_task);
    ASSERT_EQ(glows.size(), 1u);
    const uint32_t glow = glows[0];
    int updates = 0;
    // The handler is read before the frame runs, so an update is counted when the glow is about to
    // make it. The limit of 300 frames ends the loop if the menu never opens, and the call count
    // below then fails.
    for (int i = 0; i < 300 && open.calls().empty(); ++i) {
        if (mem.u32(glow + 0x1C) == placement_glow_update) ++updates;
        frame();
        if (!open.calls().empty()) {
            EXPECT_EQ(mem.u8(glow_busy), 0u);
        }
    }
    ASSERT_EQ(open.calls().size(), 1u);
    EXPECT_EQ(updates, 81);
    EXPECT_EQ(mem.u32(player_task + 0x1C), run_menu);
}

// ---- arrival and exit ----

TEST_F(PlacementUse, TheArrivalWaitsForItsPlacementThenSetsCameraPlayerFadeAndSound) {
    PatchedEntryFake sounds{s11::resume_saved_sound_ids_address, s11::resume_saved_sound_ids};
    PatchedEntryFake points{s14::update_task_part_points_address, s14::update_task_part_points};
    PatchedEntryFake fade{s6::start_screen_fade_address, s6::start_screen_fade};
    PatchedEntryFake sound{s6::play_sound_address, s6::play_sound};
    mem.write_f64(0x80389378, 2.0);
    mem.write_f64(0x80389380, 30.0);
    yaw = 0;  // the eye 30 along +z
    struct Case {
        uint16_t id;
        int32_t sound;  // -1: none
    };
    for (const Case c : {Case{0x8002, 259}, Case{0x8014, 562}, Case{0x8003, -1}}) {
        SCOPED_TRACE(c.id);
        // The fakes live as long as the test, so each case has to start with empty lists for its
        // counts of one to hold.
        for (auto* f : {&sounds, &points, &fade, &sound, &goal, &position}) f->clear_calls();
        mem.write_u16(gs + 0x08, c.id);
        // Bits 0xD0 are set even while the placement is not found: 0x01 becomes 0xD1. The
        // successful call then leaves 0x80, dropping 0x51.
        mem.write_u16(gs + 0xEF0, 0x0001);
        mem.write_u16(0x80089354, 1);
        // The 9 is a leftover value that the state must reset, since arrival_wait counts its calls
        // from this byte.
        mem.write_u8(0x80389EF2, 9);
        position.script_returns({0, 1}, 1);
        run(arrival_start);
        EXPECT_EQ(mem.u16(gs + 0xEF0), 0x00D1u);
        EXPECT_EQ(handler(), arrival_start) << "the placement is not found yet";
        EXPECT_TRUE(goal.calls().empty());
        call_handler(arrival_start, task);
        EXPECT_EQ(sounds.calls().size(), 1u);
        ASSERT_EQ(goal.calls().size(), 1u);
        expect_goal(goal.calls()[0], 0x8038916C, 480, 0, {10.0f, 27.0f, 24.0f}, {10.0f, 17.0f, -6.0f});
        EXPECT_EQ(mem.f32(player_rec + 4), 10.0f);
        // The arrival writes the placement's height too, unlike release, which leaves the player's
        // own.
        EXPECT_EQ(mem.f32(player_rec + 8), 2.0f);
        EXPECT_EQ(mem.f32(player_rec + 12), -6.0f);
        ASSERT_EQ(points.calls().size(), 1u);
        EXPECT_EQ(points.calls()[0].a0, task);
        EXPECT_EQ(points.calls()[0].a1, 0u);
        EXPECT_EQ(mem.u16(gs + 0xEF0), 0x0080u);
        EXPECT_EQ(mem.u16(0x80089354), 0u);
        ASSERT_EQ(fade.calls().size(), 1u);
        const auto& f = fade.calls()[0];
        EXPECT_EQ((std::array<uint32_t, 8>{f.a0, f.a1, f.a2, f.a3, f.stack[0], f.stack[1], f.stack[2], f.stack[3]}),
                  (std::array<uint32_t, 8>{task, 0, 0, 0, 15, 0, 2, 0}));
        EXPECT_EQ(mem.u8(0x80389EF2), 0u);
        if (c.sound < 0) {
            EXPECT_TRUE(sound.calls().empty());
        } else {
            ASSERT_EQ(sound.calls().size(), 1u);
            EXPECT_EQ(sound.calls()[0].a0, static_cast<uint32_t>(c.sound));
        }
        EXPECT_EQ(handler(), arrival_wait);
    }
}

TEST_F(PlacementUse, TheArrivalReleasesOnItsTwelfthCallEvenWhenRefused) {
    mem.write_u8(0x80389EF2, 0);
    release_task.script_returns({}, 0);
    mem.write_words(task + 0x1C, {arrival_wait});
    // Eleven calls from a byte of 0 keep the state and ask for nothing; the twelfth asks for the
    // release. The fake answers 0 to it, and the state must hand over all the same.
    for (int i = 1; i <= 11; ++i) {
        call_handler(arrival_wait, task);
        EXPECT_EQ(handler(), arrival_wait) << i;
    }
    EXPECT_TRUE(release_task.calls().empty());
    call_handler(arrival_wait, task);
    ASSERT_EQ(release_task.calls().size(), 1u);
    EXPECT_EQ(release_task.calls()[0].a0, id);
    EXPECT_EQ(handler(), exit_wait_release) << "a refused release is not asked again";
}

TEST_F(PlacementUse, TheExitWaitsForTheFreePlacementAndSetsTheWalkingRecordOnEveryPart) {
    PatchedEntryFake parts{s11::set_objects_vec5c_all_address, s11::set_objects_vec5c_all};
    // Bit 0x80 is cleared once the placement is free, 0x181 becoming 0x101; bit 0x100 has to
    // survive.
    mem.write_words(task + 0x2C, {0x00000181});
    busy.script_returns({1, 0});
    run(exit_wait_release);
    EXPECT_EQ(handler(), exit_wait_release);
    call_handler(exit_wait_release, task);
    EXPECT_EQ(mem.u32(task + 0x2C), 0x101u);
    EXPECT_EQ(handler(), exit_pose);
    // Junk in the two words after the animation word, so that the 0 and 1.0 expected later prove a
    // write. The same three words, walking, 0 and 1.0, must also go to the routine for the parts.
    mem.write_words(model + 0x20, {0x00070009, bits(3.0f)});
    animation(standing);
    call_handler(exit_pose, task);
    EXPECT_EQ(handler(), exit_pose);
    EXPECT_TRUE(parts.calls().empty());
    animation(walking);
    call_handler(exit_pose, task);
    EXPECT_EQ(blends(), (std::vector<std::pair<uint32_t, uint32_t>>(2, {walking, 10})));
    EXPECT_EQ(mem.u32(model + 0x1C), walking);
    EXPECT_EQ(mem.u32(model + 0x20), 0u);
    EXPECT_EQ(mem.f32(model + 0x24), 1.0f);
    ASSERT_EQ(parts.calls().size(), 1u);
    EXPECT_EQ(parts.calls()[0].a1, walking);
    EXPECT_EQ(parts.calls()[0].a2, 0u);
    EXPECT_EQ(parts.calls()[0].a3, bits(1.0f));
    EXPECT_EQ(handler(), return_control);
}

TEST_F(PlacementUse, TheExitCameraStopsAtAWallAndControlGoesBack) {
    PatchedEntryFake ray{s11::raycast_nearest_any_surface_address, s11::raycast_nearest_any_surface};
    PatchedEntryFake free_resource{s11::release_resource_id_address, s11::release_resource_id};
    PatchedEntryFake resume{s6::resume_tasks_address, s6::resume_tasks};
    PatchedEntryFake pausable{s6::set_task_pausable_address, s6::set_task_pausable};
    mem.write_f64(0x80389398, 4.0);
    mem.write_f64(0x803893A0, 16.0);
    // The task stored at gs + 0xDC is the one that must be made pausable again, not the task
    // running the state.
    mem.write_words(gs + 0xDC, {0x80565000});
    // The hit point the ray would leave behind, since the fake writes none. It becomes the eye
    // when the ray answers 1 and must be ignored when it answers 0.
    mem.write_f32(gs + 0x380, 11.0f);
    mem.write_f32(gs + 0x384, 12.0f);
    mem.write_f32(gs + 0x388, 13.0f);
    for (const bool hit : {false, true}) {
        SCOPED_TRACE(hit ? "the ray hits" : "the ray is clear");
        for (auto* f : {&ray, &free_resource, &resume, &pausable, &goal, &advance, &blend}) f->clear_calls();
        mem.write_u16(gs + 0xEF0, 0x00F1);
        // The first call steps to 0 and does nothing else; all the work falls on the second. Both
        // scripts are set anew for each case because the first case uses them up.
        step.script_returns({0, 1});
        ray.script_returns({hit ? 1 : 0});
        run(return_control);
        EXPECT_TRUE(free_resource.calls().empty()) << "the animation has not played out";
        EXPECT_EQ(handler(), return_control);
        call_handler(return_control, task);
        ASSERT_EQ(free_resource.calls().size(), 1u);
        EXPECT_EQ(free_resource.calls()[0].a0 & 0xFFFF, 427u);
        ASSERT_EQ(advance.calls().size(), 1u);
        EXPECT_EQ(advance.calls()[0].a0, id);
        ASSERT_EQ(ray.calls().size(), 1u);
        // The ray runs from the target at height 2 + 15 = 17 to the unblocked eye, whose z is -6 +
        // 16 = 10.
        EXPECT_EQ(ray.calls()[0].f14, 17.0f) << "from the target";
        EXPECT_EQ(std::bit_cast<float>(ray.calls()[0].stack[1]), 10.0f) << "to the eye";
        ASSERT_EQ(goal.calls().size(), 1u);
        const std::array<float, 3> eye = hit ? std::array<float, 3>{11.0f, 12.0f, 13.0f} : std::array<float, 3>{10.0f, 27.0f, 10.0f};
        expect_goal(goal.calls()[0], 0x80389230, 613, 2, eye, {10.0f, 17.0f, -6.0f});
        // 0xF1 becomes 0xA1: bits 0x50 are cleared and the rest stay.
        EXPECT_EQ(mem.u16(gs + 0xEF0), 0x00A1u);
        EXPECT_EQ(blends(), (std::vector<std::pair<uint32_t, uint32_t>>{{standing, 5}}));
        EXPECT_EQ(resume.calls().size(), 1u);
        ASSERT_EQ(pausable.calls().size(), 1u);
        EXPECT_EQ(pausable.calls()[0].a0, 0x80565000u);
        // The last handover leaves this group of states: the address is none of the state
        // constants above.
        EXPECT_EQ(handler(), 0x801E5010u);
    }
}

}  // namespace

// The long cut-scene on the walk, from game flag 0x79: the director and the
// actor trading flags 0x73 and 0x77, the actor's exit with flag 0x7B, and the
// opponent's entrance (its ramp) up to the accepted fight hand-over.
#include <algorithm>

#include <gtest/gtest.h>

#include "scene32_fixture.h"

namespace {

using namespace scene32_test;
using testbench::PatchedEntryFake;
using testbench::SceneActor;

// Runs the whole exchange between director, actor and entrance one frame at a time and then checks
// it from the recorded handler traces. Fakes stand in for loading, random numbers, spawning and
// the fight switch, so the loop itself supplies what the game would: the take-over, the end of
// each message and the player's arrival. The loop stops at the second call of the fight switch.
// After it, the traces are reduced to their order of states and compared with each other by frame
// index.
class Scene32Cutscene : public Scene32Events {};

TEST_F(Scene32Cutscene, FromFlag0x79TheDirectorAndTheActorHandOverUntilTheOpponentsFightIsAccepted) {
    ActionLog actions;
    services->animate_model_ended.script_returns({}, 1);
    services->blend_to_motion_ended.script_returns({}, 1);
    events->camera_move.script_returns({}, 0);
    PatchedEntryFake load{velquora::section_11::request_resource_load_checked_address,
                          velquora::section_11::request_resource_load_checked};
    load.script_returns({}, 1);
    PatchedEntryFake rng{velquora::section_11::rng_next_address, velquora::section_11::rng_next};
    rng.script_returns({}, 70);
    PatchedEntryFake spawn_mover{velquora::section_11::spawn_task_from_table_83300_address,
                                 velquora::section_11::spawn_task_from_table_83300};
    PatchedEntryFake drift{velquora::section_11::create_task_from_descriptor_address,
                           velquora::section_11::create_task_from_descriptor};
    PatchedEntryFake switch_fight{velquora::section_11::switch_to_overlay20_handler_address,
                                  velquora::section_11::switch_to_overlay20_handler};
    // The first switch is refused with 0 and later ones return 1, so the retry is covered too:
    // acceptance is the second call, which is what the loop counts.
    switch_fight.script_returns({0}, 1);
    write_bank(652, 0x0652, 0x1652);
    for (uint32_t d : {0x80254A54u, 0x80254A68u}) data.task_descriptor(d, 0x76, 5, 0x80244BF0);
    data.f64(0x8025A0B0, 400.0);  // step 7 ends at once from z 406.0
    const SceneActor opponent = actor(0x80244BF0);
    mem.write_u16(opponent.task + 0x28, 2);
    // The spawn hands back the opponent made above, so the task passed to the accepted switch can
    // be compared with a known address.
    spawn_mover.script_returns({static_cast<int32_t>(opponent.task)});
    place(player_record, 150.0f, -130.0f, 400.0f);
    set_flag(0x79);

    const uint32_t director = spawn(0x8024E3C0);
    const SceneActor a = actor(0x8024EF6C);
    const uint32_t entrance = spawn(0x80250814);
    uint32_t shown = 0;
    int shown_for = 0;
    bool accepted = false;
    // The bound turns a hand-over that never comes into a failed assertion instead of an endless
    // loop.
    for (int f = 0; f < 3000 && !accepted; ++f) {
        if (handler(director) == 0x8024E67C) {
            // Flag 122 (the director's own "played" flag at its entry) and no field action requested: the take-over.
            set_flag(122);
            mem.write_u16(game_state + 0x18E, 0);
        } else {
            actions_ready();
        }
        // A message stays up for two frames after the loop first notices it: noticed at iteration
        // n with the count at 0, count 1 at n+1, ended before the frame of n+2. The count rises
        // only while the same message is shown.
        if (current_message() != 0 && current_message() == shown && ++shown_for >= 2) end_message();
        if (current_message() != shown) {
            shown = current_message();
            shown_for = 0;
        }
        if (handler(director) == 0x8024E9A8) place(player_record, -20.0f, -130.0f, 464.0f);  // the second walk's end
        frame();
        accepted = switch_fight.calls().size() == 2;
    }
    ASSERT_TRUE(accepted) << "the fight was not handed over";
    EXPECT_EQ(switch_fight.calls()[1].a0, opponent.task);
    EXPECT_TRUE(flag(0x7B));
    frames(200);  // the director's fade-in ends and flag 0x7B parks it
    EXPECT_EQ(handler(director), 0x8024EF28u);
    // Collapses runs of the same handler into one entry. A trace holds the handler after each
    // frame, so a state left in its first frame would be missing from it; that is why the starting
    // state is passed in separately.
    const auto states_of = [](uint32_t first, const std::vector<uint32_t>& tr, size_t frames) {
        std::vector<uint32_t> r{first};
        for (size_t i = 0; i < std::min(frames, tr.size()); ++i)
            if (r.back() != tr[i]) r.push_back(tr[i]);
        return r;
    };
    EXPECT_EQ(states_of(0x8024E3C0, trace(director), trace(director).size()),
              (std::vector<uint32_t>{0x8024E3C0, 0x8024E43C, 0x8024E60C, 0x8024E67C, 0x8024E7EC, 0x8024E87C, 0x8024E8EC,
                                     0x8024E9A8, 0x8024EACC, 0x8024EB90, 0x8024ECAC, 0x8024ED2C, 0x8024ED80, 0x8024EE04,
                                     0x8024EE60, 0x8024EED0, 0x8024EF28}));
    // The actor's trace ends where step 29 destroyed its task.
    const auto& at = trace(a.task);
    // The cut keeps the last state itself, hence the + 1. If that state is never reached the
    // length is one past the trace, which the min in states_of clips.
    const size_t alive = static_cast<size_t>(std::find(at.begin(), at.end(), 0x802507D8u) - at.begin()) + 1;
    EXPECT_EQ(states_of(0x8024EF6C, at, alive),
              (std::vector<uint32_t>{0x8024EF6C, 0x8024F024, 0x8024F188, 0x8024F24C, 0x8024F2D4, 0x8024F334, 0x8024F3D8,
                                     0x8024F4D4, 0x8024F588, 0x8024F624, 0x8024F6C4, 0x8024F818, 0x8024F8C0, 0x8024F984,
                                     0x8024F9F0, 0x8024FA7C, 0x8024FAD8, 0x8024FB64, 0x8024FCC0, 0x8024FE38, 0x8024FECC,
                                     0x8024FF60, 0x8024FFF4, 0x80250110, 0x802501B4, 0x802501F4, 0x80250334, 0x802505C0,
                                     0x802507D8}));
    // The hand-overs by frame: the actor's first wait ends only after the director's go, and so on.
    const auto first = [](const std::vector<uint32_t>& tr, uint32_t h) {
        // Gives the frame index at which a handler first appears. Indices from different traces
        // can be compared because the three tasks all exist before the first frame runs.
        return std::find(tr.begin(), tr.end(), h) - tr.begin();
    };
    const auto& dt = trace(director);
    EXPECT_GE(first(at, 0x8024F188), first(dt, 0x8024E8EC) + 60) << "the go at the cue walk's count 60";
    EXPECT_GE(first(dt, 0x8024E9A8), first(at, 0x8024F8C0)) << "the director waits for step 13's done";
    EXPECT_GE(first(at, 0x8024FA7C), first(dt, 0x8024ECAC)) << "step 15 waits for the camera cue's go";
    EXPECT_GE(first(dt, 0x8024ED2C), first(at, 0x8024FAD8)) << "the director waits for step 16's done";
    EXPECT_EQ(rng.calls().size(), 2u * 72u)
        << "an effect (two random numbers) a frame: 71 in step 27 (counts 30 to 100), one in step 28 (its glide done at once)";
    const auto& et = trace(entrance);
    EXPECT_GE(first(et, 0x80250914), first(at, 0x802507D8)) << "the entrance starts on flag 0x7B";
}

}  // namespace

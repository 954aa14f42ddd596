// The scene on the walk: from the entry through the 45 states of the chain to
// the next-scene request and the idle state, the actors standing at once,
// every message idle and every pan complete; without the expansion memory the
// reveal requests fifteen effects after the pan's five.
#include <gtest/gtest.h>

#include "scene147_fixture.h"

namespace {

using namespace scene147_test;

class Scene147Chain : public Scene147Test {};

TEST_F(Scene147Chain, RunsFromTheEntryToTheNextSceneRequest) {
    data.task_descriptor(0x802467D4, 0x77, 9, 0);  // the third task: no handler the walk runs
    more->spawn_actor.script_returns({static_cast<int32_t>(actor_a), static_cast<int32_t>(actor_b)});
    more->moving.script_returns({}, 0);
    services->message.on_call([](uint8_t*, zephr_context*) {});  // messages end at once
    const uint32_t t = spawn(s147::scene147_start_scene_address);
    int f = 0;
    for (; f < 3000 && more->mode.calls().empty(); ++f) frame();
    ASSERT_EQ(more->mode.calls().size(), 1u) << "no request after " << f << " frames";
    const auto& m = more->mode.calls()[0];
    EXPECT_EQ((std::vector<uint32_t>{m.a0, m.a1, m.a2, m.a3, m.stack[0]}), (std::vector<uint32_t>{15, 75, 1, 6, 2}));
    std::vector<uint32_t> states;
    for (uint32_t h : trace(t))
        if (states.empty() || states.back() != h) states.push_back(h);
    const std::vector<uint32_t> chain{
        0x80240EBC, 0x80241024, 0x802410C8, 0x80241128, 0x80241304, 0x802414E8, 0x80241638, 0x80241844, 0x80241974,
        0x80241A88, 0x80241B98, 0x80241D14, 0x80241E3C, 0x80241F30, 0x80241FD8, 0x80242158, 0x8024231C, 0x80242488,
        0x802425EC, 0x80242758, 0x802428BC, 0x80242A28, 0x80242B8C, 0x80242D38, 0x80243018, 0x802432D4, 0x802434E0,
        0x8024372C, 0x80243A8C, 0x80243CD4, 0x80244014, 0x8024421C, 0x802445C8, 0x80244874, 0x80244E08, 0x8024506C,
        0x80245250, 0x8024541C, 0x80245564, 0x802456C8, 0x802458F0, 0x80245AF4, 0x80245E94, 0x802460D0};
    EXPECT_EQ(states, chain);
    EXPECT_EQ(object_count(t), 8u);
    EXPECT_EQ(mem.u8(object_of(t, 5) + 0x22), 0u);  // hidden by the move of A
    EXPECT_EQ(more->effect_b.calls().size(), 20u);
}

}  // namespace

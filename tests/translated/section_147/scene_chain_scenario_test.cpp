// The scene on the walk: from the entry through the 45 states of the chain to
// the next-scene request, with the states the module's other functions play
// as stand-ins that hand over to their successor, the actors standing at once,
// every message idle and every pan complete.
#include <map>

#include <gtest/gtest.h>

#include "scene147_fixture.h"

namespace {

using namespace scene147_test;

// The states the rest of the module plays, each handing over to the state that follows it in the chain.
const std::map<uint32_t, uint32_t> stand_in_successors{
    {0x80242D38, s147::scene147_shake_drift_address},
    {0x802432D4, 0x802434E0},
    {0x802434E0, s147::scene147_move5_and_spawn_address},
    {0x80244014, 0x8024421C},
    {0x8024421C, s147::scene147_pan_and_spawn_b_address},
    {0x80244874, s147::scene147_shake_talk_a_address},
    {0x80245250, s147::scene147_talk_send_b_address},
    {0x80245564, 0x802456C8},
    {0x802456C8, s147::scene147_drift_start_spin_address},
};

class Scene147Chain : public Scene147Test {
protected:
    void SetUp() override {
        Scene147Test::SetUp();
        for (const auto& [state, next] : stand_in_successors) {
            auto f = std::make_unique<RecordingFake>(SectionAddress{147, state});
            const uint32_t successor = next;
            f->on_call([this, successor](uint8_t*, zephr_context* c) {
                const uint32_t t = static_cast<uint32_t>(c->r4);
                mem.write_u16(t + 0x3C, 0);
                mem.write_u32(t + 0x1C, successor);
            });
            stand_ins.push_back(std::move(f));
        }
    }
    void TearDown() override {
        stand_ins.clear();
        Scene147Test::TearDown();
    }
    std::vector<std::unique_ptr<RecordingFake>> stand_ins;
};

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
    EXPECT_EQ(more->effect_b.calls().size(), 5u);
}

}  // namespace

// The fight start on the walk: the opponent placed once it can move, the
// hand-over retried until the combat overlay takes it, the fade on the fifth
// frame, the fight's records in use and free again, and the music after it.
#include <gtest/gtest.h>

#include "scene32_fixture.h"

namespace {

using namespace scene32_test;
using testbench::PatchedEntryFake;
using testbench::SceneActor;

// These are guest addresses of the task's handlers, in the order the walk passes them. After each
// frame handler(t) tells which state the task has reached.
constexpr uint32_t entry = 0x80244930;
constexpr uint32_t place_opponent = 0x80244998;
constexpr uint32_t hand_over = 0x80244A04;
constexpr uint32_t fade_in = 0x80244AC0;
constexpr uint32_t wait_start = 0x80244B4C;
constexpr uint32_t wait_end = 0x80244B94;
constexpr uint32_t rest = 0x80244BF0;

class Scene32FightStart : public Scene32Events {};

TEST_F(Scene32FightStart, TheFightStartsAfterTheHandOverFadesInOnItsFifthFrameAndQueuesTheMusicAfterIt) {
    PatchedEntryFake spawn_opponent{velquora::section_11::spawn_task_from_table_83300_address,
                                    velquora::section_11::spawn_task_from_table_83300};
    PatchedEntryFake switch_fight{velquora::section_11::switch_to_overlay20_handler_address,
                                  velquora::section_11::switch_to_overlay20_handler};
    // The spawn fake returns this prepared actor, so the test itself decides when the opponent can
    // move by writing its task byte +0x90.
    const SceneActor opponent = actor(rest);
    mem.write_u16(opponent.task + 0x28, 2);  // a spawned mover's task flag
    mem.write_u8(opponent.task + 0x90, 1);   // movement blocked
    spawn_opponent.script_returns({static_cast<int32_t>(opponent.task)});
    // The first hand-over call gets 0 and the second gets 1, so the task stays in hand_over for
    // one extra frame and makes two calls.
    switch_fight.script_returns({0, 1});
    // This byte drives both waits: 1 lets the task leave wait_start, and the return to 0 lets it
    // leave wait_end.
    mem.write_u8(game_state + 0x3A0, 0);
    const uint32_t t = spawn(entry);
    frame();
    ASSERT_EQ(handler(t), place_opponent);
    EXPECT_EQ(spawn_opponent.calls().at(0).a0 & 0xFFFF, 87u);
    EXPECT_EQ(mem.u32(0x8025A290), opponent.task);
    EXPECT_EQ(mem.u8(game_state + 0xBA2), 1);
    EXPECT_EQ(mem.u8(game_state + 0xBA4), 1);

    frames(2);
    EXPECT_EQ(handler(t), place_opponent) << "the opponent cannot move yet";
    mem.write_u8(opponent.task + 0x90, 0);
    frame();
    ASSERT_EQ(handler(t), hand_over);
    EXPECT_EQ((std::vector<float>{mem.f32(opponent.records[0] + 4), mem.f32(opponent.records[0] + 8),
                                  mem.f32(opponent.records[0] + 0xC)}),
              (std::vector<float>{-150.0f, -470.0f, 325.0f}));
    // A full turn is 8192 units, so 1024 is an eighth of a turn.
    EXPECT_EQ(mem.u16(opponent.records[0] + 0x12), 1024);

    frame();
    EXPECT_EQ(handler(t), hand_over) << "refused: tried again next frame";
    frame();
    ASSERT_EQ(handler(t), fade_in);
    EXPECT_EQ(switch_fight.calls().size(), 2u);
    EXPECT_EQ(switch_fight.calls()[1].a0, opponent.task);

    // All three fields get values other than the expected 2, 0 and 0, so the checks after the
    // fifth frame see real writes.
    mem.write_u16(input_block, 0);
    mem.write_u8(game_state + 0x164, 5);
    mem.write_u8(game_state + 0x15D, 0x80);
    frames(4);
    EXPECT_EQ(handler(t), fade_in);
    EXPECT_TRUE(events->fade.calls().empty());
    EXPECT_EQ(mem.u16(input_block), 0);
    frame();
    ASSERT_EQ(handler(t), wait_start);
    ASSERT_EQ(events->fade.calls().size(), 1u);
    const auto& f = events->fade.calls()[0];
    EXPECT_EQ((std::vector<uint32_t>{f.a0, f.a1, f.a2, f.a3, f.stack[0], f.stack[1], f.stack[2], f.stack[3]}),
              (std::vector<uint32_t>{t, 0, 0, 0, 15, 0, 2, 0}));
    EXPECT_EQ(mem.u16(input_block), 2);
    EXPECT_EQ(mem.u8(game_state + 0x164), 0);
    EXPECT_EQ(mem.u8(game_state + 0x15D), 0);

    // The records at +0xBA2 and +0xBA4 must stay in use as long as the fight byte is 0; they are
    // freed on the frame that first sees it at 1.
    frames(10);
    EXPECT_EQ(handler(t), wait_start) << "a fight that never starts keeps the task waiting";
    EXPECT_EQ(mem.u8(game_state + 0xBA2), 1);
    mem.write_u8(game_state + 0x3A0, 1);
    frame();
    ASSERT_EQ(handler(t), wait_end);
    EXPECT_EQ(mem.u8(game_state + 0xBA2), 0);
    EXPECT_EQ(mem.u8(game_state + 0xBA4), 0);
    frames(10);
    EXPECT_EQ(handler(t), wait_end);
    EXPECT_TRUE(events->music.calls().empty());
    // The frame that sees the byte back at 0 queues ids 38, 39, 40 and 41 together and moves on to
    // rest.
    mem.write_u8(game_state + 0x3A0, 0);
    frame();
    EXPECT_EQ(handler(t), rest);
    ASSERT_EQ(events->music.calls().size(), 4u);
    for (uint32_t i = 0; i < 4; ++i) EXPECT_EQ(events->music.calls()[i].a0, 38 + i);
    // Three more frames at rest must not queue the music again.
    frames(3);
    EXPECT_EQ(events->music.calls().size(), 4u);
}

}  // namespace

// The opponent's ramp: its placement (the object loop re-reading the count
// and passing the index as a byte, the fade under the action sequence's
// task), the glide and its cut, and the colour ramp: the twelve bytes at
// chosen frames and doubles (negative, NaN and overflowing values through the
// two conversions), the move at frame 72, the eye time's decay and the end
// with resource 133 released, and the whole 75-frame ramp on the walk.
#include <array>

#include <gtest/gtest.h>

#include "scene32_fixture.h"

namespace {

using namespace scene32_test;
using testbench::camera_request;
using testbench::PatchedEntryFake;
using testbench::SceneActor;

// Takes the opponent's three states in turn: placement, glide and colour ramp, the glide handing
// its start time to the ramp through the task's +0x94. Most tests call a state directly with a
// chosen frame counter at +0x90, and the last one lets the ramp count its own frames. The camera
// fake's answer steers the flow: 1 keeps a moving state where it is, 0 means the camera has
// arrived and the state moves on. Memory is filled with marker values beforehand, so both a write
// and its absence can be seen.
constexpr uint32_t place_state = 0x80250914;
constexpr uint32_t glide_state = 0x80250C58;
constexpr uint32_t colours_state = 0x80250DDC;
// These doubles shape the ramp. D0 divides the frame counter, D1 is the starting level of bytes 4
// and 5, D2 is the floor of the eye time and D3 its loss per frame.
constexpr uint32_t d0 = 0x8025A1D0, d1 = 0x8025A1D8, d2 = 0x8025A1E0, d3 = 0x8025A1E8;

class Scene32Ramp : public Scene32Events {
protected:
    void SetUp() override {
        Scene32Events::SetUp();
        // The glides' floats past the shared synthetic range (the doubles D0..D3 between them are set per test).
        for (uint32_t a = floats_to; a < d0; a += 4) data.f32(a, synthetic(a));
        // Three floats beyond the doubles, which the ramp's camera request uses for eye x, eye y
        // and target x.
        for (uint32_t a = 0x8025A1F0; a < 0x8025A1FC; a += 4) data.f32(a, synthetic(a));
        // This point is what placement sends to the opponent, and the one below is what frame 72
        // sends. Their x values, 1 and 4, tell the two moves apart at the opponent's +0x98.
        data.point(0x80254B48, 1.0f, 2.0f, 3.0f);
        data.point(0x80254B60, 4.0f, 5.0f, 6.0f);
        opponent = actor(0x80244BF0);
        mem.write_u16(opponent.task + 0x28, 2);
        mem.write_u32(0x8025A2FC, opponent.task);
        // A separate task from the opponent and from the state under test, so the fade check can
        // tell which one was passed as its first argument.
        sequence = spawn(0x80244BF0);
        mem.write_u32(0x8025A2F0, sequence);
    }
    // Reads one byte more than the ramp writes; the thirteenth is a guard against writing too far.
    std::array<uint8_t, 13> colours() const {
        std::array<uint8_t, 13> c{};
        for (uint32_t i = 0; i < 13; ++i) c[i] = mem.u8(game_state + 0xF20 + i);
        return c;
    }
    void fill_colours(uint8_t v) {
        for (uint32_t i = 0; i < 13; ++i) mem.write_u8(game_state + 0xF20 + i, v);
    }
    SceneActor opponent;
    uint32_t sequence = 0;
};

TEST_F(Scene32Ramp, ThePlacementWaitsForTheOpponentThenPlacesSendsMarksItsObjectsFadesAndCuts) {
    const uint32_t t = spawn(place_state);
    mem.write_u8(opponent.task + 0x90, 1);  // cannot move
    // While the opponent cannot move, the state must change nothing at all, so the whole memory is
    // compared instead of single fields.
    testbench::MemorySnapshot blocked(rdram());
    call(place_state, {t, object_array});
    EXPECT_EQ(unexpected_changes(blocked, {}), "");
    mem.write_u8(opponent.task + 0x90, 0);
    // The 7 here and the 3 in the input block are there to be cleared; starting from 0 would hide
    // a missing reset.
    mem.write_u16(t + 0x90, 7);
    mem.write_u16(input_block, 3);
    call(place_state, {t, object_array});
    EXPECT_EQ(handler(t), 0x80250AB0u);
    EXPECT_EQ(mem.u16(t + 0x90), 0);
    const uint32_t r = opponent.records[0];
    // Compares raw float words, so the position must match to the bit: x -192.7, y -130, z 450.4,
    // followed by the 16-bit yaw.
    EXPECT_EQ((std::vector<uint32_t>{mem.u32(r + 4), mem.u32(r + 8), mem.u32(r + 0xC), mem.u16(r + 0x12)}),
              (std::vector<uint32_t>{0xC340B333, 0xC3020000, 0x43E13333, 2048}));
    EXPECT_EQ((std::vector<float>{mem.f32(opponent.task + 0x98), mem.f32(opponent.task + 0x9C), mem.f32(opponent.task + 0xA0)}),
              (std::vector<float>{1.0f, 2.0f, 3.0f}));
    EXPECT_EQ(mem.u8(opponent.task + 0x91), 1);
    for (uint32_t record : opponent.records) EXPECT_EQ(mem.u32(record + 0x30), 0x8017AF90u);
    EXPECT_EQ(mem.u16(input_block), 0);
    ASSERT_EQ(events->fade.calls().size(), 1u);
    const auto& f = events->fade.calls()[0];
    EXPECT_EQ((std::vector<uint32_t>{f.a0, f.a1, f.a2, f.a3, f.stack[0], f.stack[1], f.stack[2], f.stack[3]}),
              (std::vector<uint32_t>{sequence, 255, 255, 255, 30, 0, 2, 0}));
    ASSERT_EQ(services->camera.calls().size(), 1u);
    const auto v = camera_request(services->camera.calls()[0]);
    // A cut is kind 1 with both times 0, while the glides below use kind 2 with times that are not
    // zero.
    EXPECT_EQ((std::vector<uint32_t>{v.tag, v.number, v.owner, v.mode, v.kind}), (std::vector<uint32_t>{0x80259E9C, 1543, t, 0, 1}));
    // An expectation written as synthetic(address) shows which word the state read; the plain
    // numbers do not come from the seeded table.
    EXPECT_EQ((std::vector<float>{v.eye_time, v.eye[0], v.eye[1], v.eye[2], v.target_time, v.target[0], v.target[1],
                                  v.target[2], v.f1, v.f2}),
              (std::vector<float>{0.0f, synthetic(0x8025A168), synthetic(0x8025A16C), 450.0f, 0.0f, synthetic(0x8025A170),
                                  synthetic(0x8025A174), 450.0f, 0.0f, 35.0f}));
    retire(t);
}

TEST_F(Scene32Ramp, TheObjectLoopAsksTheCountAfterEveryObjectAndPassesTheIndexAsAByte) {
    PatchedEntryFake count{velquora::section_11::get_task_object_count_address, velquora::section_11::get_task_object_count};
    PatchedEntryFake mark{velquora::section_11::set_task_object_word30_address, velquora::section_11::set_task_object_word30};
    struct Row {
        std::vector<int32_t> counts;  // the answers, in order, then the fallback
        int32_t fallback;
        size_t marks;
    };
    // With answers 3, 2, 2 the loop marks object 0, marks object 1 since 1 < 2, then stops at 2 <
    // 2; a count read once would mark three. A count of 0 still costs one query. With 0x102
    // objects the passed index wraps, so objects 256 and 257 arrive as 0 and 1, while the loop's
    // own counter must stay wider than a byte to reach the end.
    for (const Row& row : {Row{{3, 2}, 2, 2}, Row{{}, 0, 0}, Row{{}, 0x102, 0x102}}) {
        SCOPED_TRACE(row.marks);
        count.script_returns(row.counts, row.fallback);
        count.clear_calls();
        mark.clear_calls();
        const uint32_t t = spawn(place_state);
        call(place_state, {t, object_array});
        ASSERT_EQ(mark.calls().size(), row.marks);
        // One query precedes each mark and a last one ends the loop.
        EXPECT_EQ(count.calls().size(), row.marks + 1);
        for (size_t i = 0; i < row.marks; ++i) {
            EXPECT_EQ((std::vector<uint32_t>{mark.calls()[i].a0, mark.calls()[i].a1, mark.calls()[i].a2}),
                      (std::vector<uint32_t>{opponent.task, static_cast<uint32_t>(i & 0xFF), 0x8017AF90}))
                << i;
        }
        retire(t);
    }
}

TEST_F(Scene32Ramp, TheGlideRequestsEveryFrameAndOnArrivalCutsAndSetsTheStartTime) {
    const uint32_t t = spawn(glide_state);
    mem.write_u16(t + 0x90, 5);
    // The camera is still on its way, so the state must stay and only count the frame.
    services->camera.script_returns({1});
    call(glide_state, {t, object_array});
    EXPECT_EQ(handler(t), glide_state);
    EXPECT_EQ(mem.u16(t + 0x90), 6) << "counted, not tested";
    ASSERT_EQ(services->camera.calls().size(), 1u);
    const auto g = camera_request(services->camera.calls()[0]);
    EXPECT_EQ((std::vector<uint32_t>{g.tag, g.number, g.owner, g.mode, g.kind}), (std::vector<uint32_t>{0x80259F9C, 1583, t, 0, 2}));
    EXPECT_EQ((std::vector<float>{g.eye_time, g.eye[0], g.eye[1], g.eye[2], g.target_time, g.target[0], g.target[1],
                                  g.target[2], g.f1, g.f2}),
              (std::vector<float>{synthetic(0x8025A1A0), synthetic(0x8025A1A4), synthetic(0x8025A1A8), synthetic(0x8025A1AC),
                                  4294967296.0f, synthetic(0x8025A1B0), synthetic(0x8025A1B4), synthetic(0x8025A1B8), 0.0f,
                                  35.0f}));
    // 2 to the power 32 as a float has the exponent field 127 + 32 = 159 and an empty mantissa.
    EXPECT_EQ(std::bit_cast<uint32_t>(g.target_time), 0x4F800000u);
    services->camera.clear_calls();
    services->camera.script_returns({0});
    call(glide_state, {t, object_array});
    EXPECT_EQ(handler(t), colours_state);
    EXPECT_EQ(mem.u16(t + 0x90), 0);
    // The ramp continues from this time, passing it as the eye time of its own requests.
    EXPECT_EQ(mem.f32(t + 0x94), synthetic(0x8025A1C8));
    // The arrival frame sends the glide request first, and its answer of 0 is what brings on the
    // cut as the second call.
    ASSERT_EQ(services->camera.calls().size(), 2u);
    const auto c = camera_request(services->camera.calls()[1]);
    EXPECT_EQ((std::vector<uint32_t>{c.tag, c.number, c.owner, c.mode, c.kind}), (std::vector<uint32_t>{0x80259FDC, 1587, t, 0, 1}));
    EXPECT_EQ((std::vector<float>{c.eye_time, c.eye[0], c.eye[1], c.eye[2], c.target_time, c.target[0], c.target[1],
                                  c.target[2], c.f1, c.f2}),
              (std::vector<float>{0.0f, synthetic(0x8025A1BC), synthetic(0x8025A1C0), 450.0f, 0.0f, synthetic(0x8025A1C4),
                                  -116.0f, 450.0f, 0.0f, 35.0f}));
    retire(t);
}

TEST_F(Scene32Ramp, TheColourBytesFollowTheRampThroughBothConversions) {
    struct Row {
        const char* name;
        double d0, d1;
        uint16_t n;
        std::array<uint8_t, 12> bytes;
    };
    // Most bytes are linear in n / D0 and cut toward zero. Byte 9 is 200 * 74 / 50 = 296 on the
    // last frame, and its low eight bits are 40. Byte 4 is then 100 - 79 * 1.48, below -1, so the
    // unsigned conversion gives 0xFF, as it does for NaN and overflow. Byte 6 goes through the
    // signed conversion: it starts at -64, stored as 0xC0, and a hundredth of the way along -63.36
    // becomes -63, or 0xC1. There NaN and overflow leave 0.
    const std::vector<Row> rows{
        {"n = 0", 50.0, 100.0, 0, {16, 16, 16, 255, 100, 100, 0xC0, 0, 0, 0, 0, 0}},
        {"n = D0, one value negative", 50.0, 100.0, 50, {117, 108, 64, 255, 21, 0xFF, 0, 64, 0, 200, 139, 100}},
        {"the last frame", 50.0, 100.0, 74, {165, 152, 87, 255, 0xFF, 0xFF, 30, 94, 0, 40, 205, 148}},
        {"above -1 truncates to 0", 100.0, 0.0, 1, {17, 16, 16, 255, 0, 0xFF, 0xC1, 0, 0, 2, 1, 1}},
        {"0 / 0 is NaN", 0.0, 100.0, 0, {0xFF, 0xFF, 0xFF, 255, 0xFF, 0xFF, 0, 0, 0, 0xFF, 0xFF, 0xFF}},
        {"n / 0 overflows", 0.0, 100.0, 10, {0xFF, 0xFF, 0xFF, 255, 0xFF, 0xFF, 0, 0, 0, 0xFF, 0xFF, 0xFF}},
    };
    // Every request answers that the camera is still moving, so no row leaves the state.
    services->camera.script_returns({}, 1);
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        data.f64(d0, row.d0);
        data.f64(d1, row.d1);
        fill_colours(0x5A);
        const uint32_t t = spawn(colours_state);
        mem.write_u16(t + 0x90, row.n);
        call(colours_state, {t, object_array});
        std::array<uint8_t, 13> expected{};
        std::copy(row.bytes.begin(), row.bytes.end(), expected.begin());
        // Must keep the fill value, since the ramp owns twelve bytes only.
        expected[12] = 0x5A;
        EXPECT_EQ(colours(), expected);
        EXPECT_EQ(mem.u16(t + 0x90), row.n + 1);
        EXPECT_EQ(handler(t), colours_state);
        retire(t);
    }
}

TEST_F(Scene32Ramp, TheOpponentMovesAtFrame72OnlyAndFrom75TheTimeDecaysToItsFloorWithoutColourWrites) {
    data.f64(d0, 50.0);
    data.f64(d1, 100.0);
    data.f64(d2, 1.0);
    data.f64(d3, 0.25);
    services->camera.script_returns({}, 1);
    struct Row {
        uint16_t n;
        float time, time_after;
        bool sent, colours_written;
    };
    // The decay applies only while the time is above the floor D2 = 1.0: 3.0 drops to 2.75 and
    // 1.25 to 1.0, but 1.0 stays, and 0.5 is not raised. Frame 74 is the last to write colours,
    // and 75 the first to decay.
    const std::vector<Row> rows{{71, 3.0f, 3.0f, false, true},   {72, 3.0f, 3.0f, true, true},
                                {73, 3.0f, 3.0f, false, true},   {74, 3.0f, 3.0f, false, true},
                                {75, 3.0f, 2.75f, false, false}, {76, 1.25f, 1.0f, false, false},
                                {90, 1.0f, 1.0f, false, false},  {200, 0.5f, 0.5f, false, false}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.n);
        fill_colours(0x5A);
        // A value the move never sends; reading 4.0 afterwards means the second point was sent on
        // this very frame.
        mem.write_f32(opponent.task + 0x98, -1.0f);
        services->camera.clear_calls();
        const uint32_t t = spawn(colours_state);
        mem.write_u16(t + 0x90, row.n);
        mem.write_f32(t + 0x94, row.time);
        call(colours_state, {t, object_array});
        EXPECT_EQ(mem.f32(opponent.task + 0x98), row.sent ? 4.0f : -1.0f);
        // Works because byte 0 is 159 or more at frames 71 to 74. At frame 37 it would be 90,
        // equal to the 0x5A fill, and a row there would look unwritten.
        EXPECT_EQ(colours()[0] != 0x5A, row.colours_written);
        EXPECT_EQ(mem.f32(t + 0x94), row.time_after);
        ASSERT_EQ(services->camera.calls().size(), 1u);
        const auto v = camera_request(services->camera.calls()[0]);
        EXPECT_EQ((std::vector<uint32_t>{v.tag, v.number, v.owner, v.mode, v.kind}),
                  (std::vector<uint32_t>{0x80259FDC, 1633, t, 0, 2}));
        // The request carries the time after this frame's decay, not the one the frame began with.
        EXPECT_EQ((std::vector<float>{v.eye_time, v.eye[0], v.eye[1], v.eye[2], v.target_time, v.target[0], v.target[1],
                                      v.target[2], v.f1, v.f2}),
                  (std::vector<float>{row.time_after, synthetic(0x8025A1F0), synthetic(0x8025A1F4), 450.0f, 4294967296.0f,
                                      synthetic(0x8025A1F8), -116.0f, 450.0f, 0.0f, 35.0f}));
        EXPECT_EQ(handler(t), colours_state);
        retire(t);
    }
}

TEST_F(Scene32Ramp, TheRampRunsItsFramesOnTheWalkAndTheGlidesArrivalReleasesResource133) {
    PatchedEntryFake release{velquora::section_11::release_resource_id_address, velquora::section_11::release_resource_id};
    data.f64(d0, 50.0);
    data.f64(d1, 100.0);
    data.f64(d2, 1.0);
    data.f64(d3, 0.25);
    services->camera.script_returns({}, 1);
    const uint32_t t = spawn(colours_state);
    mem.write_f32(t + 0x94, 2.0f);
    // The counter starts at 0, so these frames handle n = 0 to 71 and the next one handles 72.
    frames(72);
    EXPECT_EQ(mem.f32(opponent.task + 0x98), 0.0f) << "not sent before frame 72";
    frame();  // n = 72
    EXPECT_EQ(mem.f32(opponent.task + 0x98), 4.0f);
    // Overwrites the sent point, so a second send on any later frame would show up.
    mem.write_f32(opponent.task + 0x98, -1.0f);
    frames(2);  // n = 73, 74
    EXPECT_EQ(colours()[4], 0xFF) << "the last frame's bytes";
    EXPECT_EQ(colours()[9], 40);
    fill_colours(0x5A);
    // Four of these frames bring the time from 2.0 down to 1.0, and the other six must leave it
    // there.
    frames(10);  // n = 75 .. 84
    EXPECT_EQ(colours()[0], 0x5A) << "no colour writes after the ramp";
    EXPECT_EQ(mem.f32(t + 0x94), 1.0f) << "2.0 decayed by 0.25 a frame to its floor";
    EXPECT_EQ(mem.f32(opponent.task + 0x98), -1.0f) << "sent once";
    EXPECT_EQ(mem.u16(t + 0x90), 85);
    EXPECT_TRUE(release.calls().empty());
    // Only the next request reports arrival. That single answer ends the state, resets the counter
    // and triggers the one release, which is why the fake is checked to be empty just before.
    services->camera.script_returns({0}, 1);
    frame();
    EXPECT_EQ(handler(t), 0x80251504u);
    EXPECT_EQ(mem.u16(t + 0x90), 0);
    ASSERT_EQ(release.calls().size(), 1u);
    EXPECT_EQ(release.calls()[0].a0, 133u);
    retire(t);
}

}  // namespace

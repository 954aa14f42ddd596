// Task animation over a synthetic bank: frames shown and timed by the factor,
// the end marker in the three modes, the loop marker, the hide flag that
// stays, an animation without data, and a bank that is not in memory.
#include <bit>

#include "state_fixture.h"
#include "velquora/section_011.h"

namespace {

namespace s11 = velquora::section_11;
using state_test::game_state;

// The tests build a task with two objects and a small bank in guest memory, start an animation and
// then call the update once per tick. Starting resolves the bank's frame table and stores frame,
// ticks, scale and mode bits in the object's record. The updates count the ticks down, move to the
// next frame or act on a marker, and report the end in the task's flags. As all of this state
// lives in the record, a later start on the same object inherits what it doesn't overwrite.
constexpr uint32_t bank_table = 0x80171CEC, object_array = 0x8008DA88, resources = 0x8008DFC0;
constexpr uint32_t animated = 0x80300000, object = 0x80301000, record = 0x80302000;
constexpr uint32_t object_2 = 0x80301040, record_2 = 0x80302100;
constexpr uint32_t frames = 0x80390000, bank_record = 0x80391000;
constexpr uint32_t bank = 12;
// A frame word holds a segment and an offset. 0x00000100 in the first resource at 0x80400000 gives
// 0x400100, and 0x0D000200 in the second at 0x80500000 gives 0x500200.
constexpr uint32_t frame_0 = 0x400100, frame_1 = 0x500200;  // the two frames' data, resolved

uint32_t bits(float f) { return std::bit_cast<uint32_t>(f); }

// Offers the start and update calls with the task fixed, and reads an object's record back as one
// comparable value.
class TaskAnimation : public state_test::StateTest {
protected:
    void SetUp() override {
        StateTest::SetUp();
        // Clears the task, both objects and both records, which all lie within these 0x3000 bytes,
        // so no flag from elsewhere can pass for a result.
        for (uint32_t a = animated; a < animated + 0x3000; a += 4) mem.write_u32(a, 0);
        mem.write_u32(animated + 0x24, object);
        mem.write_u32(object + 0x2C, record);
        // The objects form a list through +0x10, from which the update rebuilds the object array.
        mem.write_u32(object + 0x10, object_2);
        mem.write_u32(object_2 + 0x2C, record_2);
        mem.write_words(object_array, {object, object_2});
        // Bank 12: resources 0x55 and 0x66; entry 0 is the frame table.
        mem.write_u32(bank_table + 4 * bank, bank_record);
        // The first word leads to the two resource numbers, packed as halfwords, and the second to
        // the list of entries.
        mem.write_words(bank_record, {bank_record + 0x100, bank_record + 0x200});
        mem.write_words(bank_record + 0x100, {0x00550066});
        mem.write_words(bank_record + 0x200, {frames});
        // Pairs of a resource number in the upper half and its address; the zero ends the list.
        mem.write_words(resources, {0x00550000, 0x80400000, 0x00660000, 0x80500000, 0});
        // Frame 0: first resource, 3 ticks; frame 1: the second (segment 0xD), 2 ticks; then the end.
        frames_with({3, 2, 0});
    }
    // Writes 8 bytes per frame, with the duration in the top byte of the second word. A duration
    // of 0 marks the end and 255 the loop, so neither can be used as a real length.
    void frames_with(std::vector<uint8_t> durations) {
        const uint32_t words[3] = {0x00000100, 0x0D000200, 0x00000300};
        for (uint32_t i = 0; i < durations.size(); ++i) {
            mem.write_u32(frames + 8 * i, words[i % 3]);
            mem.write_u32(frames + 8 * i + 4, uint32_t{durations[i]} << 24);
        }
    }
    // The bank and the index carry extra high bits on purpose: the start must use only the low 16
    // bits of the bank and the low byte of the index.
    void start(float factor, uint32_t mode, uint32_t index = 0) {
        call(s11::start_task_animation_address, {animated, 0xFFFF0000u + bank, 0u, bits(factor), mode, 0x100u + index});
    }
    void update(uint32_t index = 0) { call(s11::update_object_animation_address, {animated, 0x100u + index}); }
    struct State {
        uint8_t running, frame, ticks;
        uint32_t model;
        bool operator==(const State&) const = default;
    };
    // Reads the four fields from +0x3A on; ticks is what remains of the current frame, already
    // scaled.
    State state(uint32_t r = record) const {
        return {mem.u8(r + 0x3A), mem.u8(r + 0x3B), mem.u8(r + 0x3C), mem.u32(r + 0x40)};
    }
    bool ended() const { return (mem.u32(animated + 0x30) & 0x20) != 0; }
    testbench::CallResult call(uint32_t address, const std::vector<testbench::GuestArg>& args) {
        return testbench::call_guest(rdram(), &ctx, address, args);
    }
};

// The start itself shows frame 0 with its full 3 ticks, so the fifth update, 3 + 2, meets the end
// marker. The record then stops with frame number 2, while the model stays that of frame 1.
TEST_F(TaskAnimation, TwoFramesOfThreeAndTwoTicksThenTheEndInModeZero) {
    mem.write_u8(object + 0x22, 0);
    start(1.0f, 0);
    EXPECT_EQ(mem.u8(object + 0x22), 1u) << "the start shows the object";
    EXPECT_EQ(mem.u32(animated + 0x2C), 0x2u);
    EXPECT_EQ(mem.u16(record + 0x38), 12u) << "the bank's low 16 bits";
    EXPECT_EQ(mem.u8(record + 0x3D), 10u);
    EXPECT_EQ(state(), (State{1, 0, 3, frame_0}));
    std::vector<State> states;
    for (int i = 0; i < 5; ++i) {
        update();
        states.push_back(state());
    }
    EXPECT_EQ(states, (std::vector<State>{{1, 0, 2, frame_0},
                                          {1, 0, 1, frame_0},
                                          {1, 1, 2, frame_1},
                                          {1, 1, 1, frame_1},
                                          {0, 2, 0, frame_1}}));
    EXPECT_TRUE(ended());
    EXPECT_EQ(mem.u16(record + 0x3E) & 0x3, 0x2u);
    EXPECT_EQ(mem.u8(object + 0x22), 1u) << "mode 0 keeps the object";
}

// The fifth update returns to frame 0 with 3 fresh ticks and doesn't set the end flag. The second
// half starts in mode 0 after mode 1, which also shows that the old loop bit is removed.
TEST_F(TaskAnimation, ModeOneLoopsAtTheEndAndTheLoopMarkerLoopsInAnyMode) {
    start(1.0f, 1);
    for (int i = 0; i < 5; ++i) update();
    EXPECT_EQ(state(), (State{1, 0, 3, frame_0}));
    EXPECT_FALSE(ended());

    frames_with({3, 2, 255});
    start(1.0f, 0);
    for (int i = 0; i < 5; ++i) update();
    EXPECT_EQ(state(), (State{1, 0, 3, frame_0}));
    EXPECT_FALSE(ended());
    EXPECT_EQ(mem.u16(record + 0x3E) & 0x1, 0u) << "mode 0 clears the loop bit";
}

// The factor is kept as a whole number of tenths: 0.25 becomes 2, and 2 x 3 / 10 would be 0 ticks
// without the minimum of one. 2.0 becomes 20 and gives 6 ticks.
TEST_F(TaskAnimation, TheFactorScalesEveryFrameAndAFrameLastsAtLeastOneTick) {
    start(0.25f, 0);  // trunc(trunc(2.5) x 3 / 10) = 0: one tick
    EXPECT_EQ(mem.u8(record + 0x3D), 2u);
    EXPECT_EQ(state().ticks, 1u);
    start(2.0f, 0);
    EXPECT_EQ(state().ticks, 6u);
    update();
    EXPECT_EQ(state().ticks, 5u);
}

// A start in mode 0 clears the loop bit but leaves bit 0x4, so code that reuses an object after
// mode 2 must expect it to vanish at the end.
TEST_F(TaskAnimation, TheHideFlagOfModeTwoStaysForALaterModeZeroAnimation) {
    start(1.0f, 2);
    EXPECT_EQ(mem.u16(record + 0x3E) & 0x4, 0x4u);
    start(1.0f, 0);
    EXPECT_EQ(mem.u16(record + 0x3E) & 0x4, 0x4u);
    for (int i = 0; i < 5; ++i) update();
    EXPECT_EQ(mem.u8(object + 0x22), 0u) << "hidden at the end";
}

TEST_F(TaskAnimation, AnAnimationWithoutDataHidesTheObjectAtEachExpiryEvery256Updates) {
    start(1.0f, 0);
    // Swaps the bank number under a running animation and leaves one tick, so the very next update
    // has to look for the next frame.
    mem.write_u16(record + 0x38, 0x1001);
    mem.write_u8(record + 0x3C, 1);
    mem.write_words(object_array, {object, 0x12345678});  // the update rebuilds the array from the task's list
    update();
    EXPECT_EQ(mem.u32(object_array), object);
    EXPECT_EQ(mem.u32(object_array + 4), object_2);
    EXPECT_EQ(mem.u8(object + 0x22), 0u);
    EXPECT_TRUE(ended());
    EXPECT_EQ(state(), (State{1, 1, 0, frame_0})) << "still running, the model untouched";
    // Flag and visibility are reset so that the second expiry has to set both again.
    mem.write_u32(animated + 0x30, 0);
    mem.write_u8(object + 0x22, 1);
    // The tick byte is at 0 and wraps: the first update makes it 255, the 255th makes it 1 and the
    // 256th brings it to 0, the next expiry.
    for (int i = 0; i < 255; ++i) update();
    EXPECT_FALSE(ended());
    EXPECT_EQ(state().ticks, 1u);
    update();
    EXPECT_TRUE(ended()) << "256 updates later";
    EXPECT_EQ(mem.u8(object + 0x22), 0u);
}

// Bit 0x2 at +0x2C is the gate. The start sets it, so it is cleared by hand to show that no object
// ticks without it.
TEST_F(TaskAnimation, TheTaskUpdateRunsOnlyForAnAnimatedTaskAndTicksEveryObject) {
    start(1.0f, 0, 0);
    start(1.0f, 0, 1);
    mem.write_u32(animated + 0x2C, 0);
    call(s11::update_task_animation_address, {animated});
    EXPECT_EQ(state().ticks, 3u);
    mem.write_u32(animated + 0x2C, 0x2);
    call(s11::update_task_animation_address, {animated});
    EXPECT_EQ(state().ticks, 2u);
    EXPECT_EQ(state(record_2).ticks, 2u);
}

TEST_F(TaskAnimation, TheDefaultStartUsesObjectZeroAndABankNotInMemoryStartsNothing) {
    call(s11::start_task_animation_default_address, {animated, bank, 0u, bits(1.0f), 1u});
    EXPECT_EQ(state(), (State{1, 0, 3, frame_0}));
    EXPECT_EQ(mem.u16(record + 0x3E) & 0x1, 0x1u);

    mem.write_u32(bank_table + 4 * 13, 0);
    // Taken before the call, so any write shows. The 8 bytes at sp + 0x10 are excepted because the
    // fifth and sixth arguments are passed there.
    testbench::MemorySnapshot before(rdram());
    call(s11::start_object_animation_address, {animated, 0u, bits(1.0f), 0u, 13u, 1u});
    EXPECT_EQ(before.describe_unexpected({{sp() + 0x10, 8}}, sp()), "");
}

}  // namespace

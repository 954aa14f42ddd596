// The camera path's step: the sample turned by the anchor's yaw and placed at
// the anchor, the sideways offsets mirrored, every stack word of the camera
// request, the cursor's count against the segment's last frame and the stop
// request; and a segment played to its end by the path task's handler.
#include <bit>

#include <gtest/gtest.h>

#include "section156_rig.h"
#include "testbench/fakes.h"
#include "testbench/guest_call.h"
#include "testbench/memory_diff.h"
#include "velquora/section_011.h"
#include "velquora/section_156.h"

namespace {

using namespace section156_rig;
namespace s156 = velquora::section_156;

constexpr uint32_t step = 0x80374994, path_handler = 0x803753C4, release_state = 0x80374BAC, hold_state = 0x80374CE4;
constexpr uint32_t cursor = 0x8038CCB0, path_record = 0x80308000, segment_entry = 0x80308100;
// Elements 0 to 2 are the eye's offsets and 3 to 5 the target's, each as sideways, height and
// depth; element 6 goes into the request unchanged.
constexpr float sample[7] = {3.0f, 4.5f, 12.0f, -2.0f, 1.5f, 30.0f, 0.75f};
// Negative on purpose: it is stored as the halfword 0xFED4 and must reach the request
// sign-extended, as 0xFFFFFED4.
constexpr int16_t sample_angle = -300;

uint32_t bits(float f) { return std::bit_cast<uint32_t>(f); }

class CameraPath : public Section156Test {
protected:
    void SetUp() override {
        Section156Test::SetUp();
        goal = std::make_unique<testbench::PatchedEntryFake>(velquora::section_11::set_camera_goal_address, velquora::section_11::set_camera_goal);
        last_frame = std::make_unique<testbench::PatchedEntryFake>(s156::camera_shot_frame_count_address, s156::camera_shot_frame_count);
        evaluate = std::make_unique<testbench::PatchedEntryFake>(s156::evaluate_camera_shot_address, s156::evaluate_camera_shot);
        // The fake stands in for the evaluation by writing through the output pointer in the first
        // argument: seven floats, then the angle as a halfword at +0x1C.
        evaluate->on_call([](uint8_t* rdram, zephr_context* c) {
            const auto out = static_cast<uint32_t>(c->r4);
            for (uint32_t i = 0; i < 7; ++i) zephr::store_f32(rdram, out + 4 * i, sample[i]);
            zephr::store_u16(rdram, out + 0x1C, static_cast<uint16_t>(sample_angle));
        });
        last_frame->script_returns({}, 5);
        // Clears the record before the fields below are set. The mirror flag at +0x4C and the stop
        // request at +0x42 therefore start at 0.
        for (uint32_t i = 0; i < 0x80; i += 4) mem.write_u32(path_record + i, 0);
        mem.write_u32(gs + 0x1118, path_record);
        mem.write_u32(path_record + 0x2C, task_a);
        mem.write_f32(path_record + 0x34, 10.0f);
        mem.write_f32(path_record + 0x38, 2.0f);
        mem.write_f32(path_record + 0x3C, -5.0f);
        // Sine and cosine of the anchor's yaw. 0.6 and 0.8 form an exact-looking unit pair, since
        // 0.36 + 0.64 = 1, and being unequal they reveal a swap of the two.
        mem.write_f32(path_record + 0x44, 0.6f);
        mem.write_f32(path_record + 0x48, 0.8f);
        for (uint32_t i = 0; i < 12; i += 4) mem.write_u32(cursor + i, 0);
    }
    void TearDown() override {
        evaluate.reset();
        last_frame.reset();
        goal.reset();
        Section156Test::TearDown();
    }
    uint32_t run_step() { return testbench::call_guest(rdram(), &ctx, step, {task_a}).v0_u32(); }
    std::unique_ptr<testbench::PatchedEntryFake> goal, last_frame, evaluate;
};

TEST_F(CameraPath, TheRequestPlacesTheTurnedSampleAtTheAnchor) {
    // The mirror flag negates only the sideways offsets S0 and S3.
    for (bool mirror : {false, true}) {
        goal->clear_calls();
        mem.write_u8(path_record + 0x4C, mirror ? 1 : 0);
        run_step();
        EXPECT_EQ(evaluate->calls().back().a1, cursor);
        EXPECT_EQ(last_frame->calls().back().a0, cursor);
        ASSERT_EQ(goal->calls().size(), 1u);
        const testbench::RecordedCall& g = goal->calls()[0];
        EXPECT_EQ((std::vector<uint32_t>{g.a0, g.a1, g.a2, g.a3}), (std::vector<uint32_t>{0x8038B520, 402, task_a, 0}));
        // Unmirrored, the eye comes to about x = 10 + 2.4 + 7.2 = 19.6, y = 6.5 and z = -5 - 1.8 +
        // 9.6 = 2.8. Mirrored, the sideways terms change sign: x = 14.8 and z = 6.4, with the
        // height unchanged.
        const float s = 0.6f, c = 0.8f, a = mirror ? -sample[0] : sample[0], b = mirror ? -sample[3] : sample[3];
        const float eye[3] = {10.0f + a * c + sample[2] * s, 2.0f + sample[1], -5.0f - a * s + sample[2] * c};
        const float target[3] = {10.0f + b * c + sample[5] * s, 2.0f + sample[4], -5.0f - b * s + sample[5] * c};
        // The floats are compared by their bits, so the sums above have to round as the guest's
        // do; regrouping their terms can break the match.
        const std::vector<uint32_t> want = {1, bits(1.0f), bits(eye[0]), bits(eye[1]), bits(eye[2]), bits(1.0f),
                                            bits(target[0]), bits(target[1]), bits(target[2]), bits(1.0f), bits(sample[6]), 1,
                                            static_cast<uint32_t>(int32_t{sample_angle})};
        EXPECT_EQ(std::vector<uint32_t>(g.stack, g.stack + 13), want) << (mirror ? "mirrored" : "plain");
    }
}

TEST_F(CameraPath, TheSegmentEndsAtItsLastFrameOrAfterOneMoreRequestWhenAStopIsAsked) {
    // {last frame index, frames played before, stop request, result}
    const std::tuple<uint16_t, uint16_t, int16_t, uint32_t> rows[] = {
        {5, 0, 0, 0}, {5, 3, 0, 0}, {5, 4, 0, 1}, {5, 9, 0, 1}, {0, 0, 0, 1}, {5, 0, 1, 1}, {5, 0, -1, 1}};
    for (const auto& [last, played, stop, result] : rows) {
        goal->clear_calls();
        last_frame->script_returns({}, last);
        mem.write_u16(cursor + 4, played);
        mem.write_u16(path_record + 0x42, static_cast<uint16_t>(stop));
        testbench::MemorySnapshot before(rdram());
        EXPECT_EQ(run_step(), result) << last << " " << played << " " << stop;
        EXPECT_EQ(goal->calls().size(), 1u) << "the request goes out in every case";
        EXPECT_EQ(mem.u16(cursor + 4), played + 1);
        // The cursor's count is the only change, so the step leaves the stop request standing in
        // the record.
        EXPECT_EQ(unexpected_changes(before, {{cursor + 4, 2}}), "");
    }
}

TEST_F(CameraPath, TheHandlerPlaysASegmentToItsEndAndHandsOnByTheEntrysFlag) {
    for (uint8_t flags : {0x00, 0x04}) {
        // The count is reset because the previous round played it up to 3, which would end this
        // segment on its first call.
        mem.write_u16(cursor + 4, 0);
        mem.write_u32(path_record + 0x54, segment_entry);
        mem.write_u8(segment_entry + 1, flags);
        mem.write_u32(path_record + 0x58, segment_entry + 0x40);
        mem.write_u32(segment_entry + 0x40 + 8, 0);  // no next segment
        // A nonzero marker, so that the 0 expected at the end proves the handler clears this
        // halfword.
        mem.write_u16(path_record + 0x5E, 9);
        last_frame->script_returns({}, 3);
        mem.write_u32(task_a + 0x1C, path_handler);
        goal->clear_calls();
        // With a last frame index of 3, the counts 1 and 2 keep the handler in place. The third
        // call reaches 3, still sends its request, and moves on to the hold state for flag 0x04 or
        // the release state for 0.
        for (int f = 1; f <= 2; ++f) {
            call_handler(path_handler, task_a);
            EXPECT_EQ(handler_of(task_a), path_handler) << f;
        }
        call_handler(path_handler, task_a);
        EXPECT_EQ(goal->calls().size(), 3u);
        EXPECT_EQ(mem.u16(path_record + 0x5E), 0);
        EXPECT_EQ(handler_of(task_a), flags != 0 ? hold_state : release_state);
    }
}

}  // namespace

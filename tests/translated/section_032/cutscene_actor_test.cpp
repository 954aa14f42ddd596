// The cut-scene actor's steps: one table over the shaped steps (the wait not
// met changes nothing; met, the step's calls and its successor), then steps
// 1, 7, 10, 11 and 13 with their own shapes.
#include <gtest/gtest.h>

#include "scene32_fixture.h"

namespace {

using namespace scene32_test;
using testbench::camera_request;
using testbench::SceneActor;

class Scene32CutsceneActor : public Scene32Events {
protected:
    void SetUp() override {
        Scene32Events::SetUp();
        mem.write_u16(game_state + 0x3B8, 9);
        for (uint32_t i = 0; i < 9; ++i) mem.write_u32(game_state + 0x3BC + 4 * i, 0x80561900 + 0x100 * i);
    }
};

enum class Wait { end, end_idle, blend, blend_idle, go, go_stepping };

struct StepRow {
    const char* name;
    uint32_t state;
    Wait wait;
    uint32_t blend_to = 0;  // the blend's motion record and frames
    uint32_t blend_frames = 0;
    uint32_t part_values = 0;  // 0: none set
    uint32_t message = 0;
    uint32_t view = 0;  // the camera request's number
    int16_t yaw_step = 0;
    bool answers = false;  // sets flag 0x77
    uint32_t next = 0;
};

TEST_F(Scene32CutsceneActor, EachShapedStepWaitsForItsConditionAndThenMakesItsCallsAndGoesOn) {
    const std::vector<StepRow> rows{
        {"2 first cue", 0x8024F024, Wait::go_stepping, 0, 0, 0x80254AC4, 0x80254CE0, 944, 0, false, 0x8024F188},
        {"4 retarget", 0x8024F24C, Wait::end_idle, 0, 0, 0x80254ADC, 0, 0, 0, false, 0x8024F2D4},
        {"5 turn talk", 0x8024F2D4, Wait::end, 0, 0, 0, 0x80254E1C, 0, -58, false, 0x8024F334},
        {"6 blend", 0x8024F334, Wait::blend, 0x80254AF4, 10, 0x80254AF4, 0, 0, 0, false, 0x8024F3D8},
        {"8 blend", 0x8024F4D4, Wait::blend_idle, 0x80254AE8, 40, 0x80254AE8, 0, 0, 0, false, 0x8024F588},
        {"9 turn talk", 0x8024F588, Wait::end, 0, 0, 0x80254AD0, 0x80254F6C, 0, 58, false, 0x8024F624},
        {"12 blend", 0x8024F818, Wait::blend, 0x80254B00, 10, 0x80254B00, 0, 0, 0, false, 0x8024F8C0},
        {"14 blend", 0x8024F984, Wait::blend, 0x80254AD0, 10, 0, 0, 0, 0, false, 0x8024F9F0},
        {"15 second cue", 0x8024F9F0, Wait::go, 0, 0, 0x80254AD0, 0x80254FE0, 0, 0, false, 0x8024FA7C},
        {"16 reply", 0x8024FA7C, Wait::end_idle, 0, 0, 0, 0, 0, 0, true, 0x8024FAD8},
    };
    for (const StepRow& row : rows) {
        SCOPED_TRACE(row.name);
        services->camera.clear_calls();
        services->model_contact.clear_calls();
        services->point_contact.clear_calls();
        set_flag(0x73, false);
        set_flag(0x77, false);
        end_message();
        const SceneActor a = actor(row.state);
        mem.write_u16(a.records[0] + 0x12, 0x1FF0);
        call(velquora::section_6::collect_task_objects_address, {a.task});
        // The condition not met.
        const bool blend = row.wait == Wait::blend || row.wait == Wait::blend_idle;
        const bool idle_needed = row.wait == Wait::end_idle || row.wait == Wait::blend_idle;
        services->model_contact.script_returns({}, idle_needed ? 1 : 0);
        services->point_contact.script_returns({}, row.wait == Wait::blend_idle ? 1 : 0);
        if (idle_needed) mem.write_u32(testbench::scene_modules::current_message, 0x80250000);
        testbench::MemorySnapshot before(rdram());
        call(row.state, {a.task, object_array});
        std::vector<testbench::GuestRange> turned;
        if (row.yaw_step != 0) turned.push_back({a.records[0] + 0x12, 2});
        EXPECT_EQ(unexpected_changes(before, turned), "");
        EXPECT_EQ(handler(a.task), row.state);
        EXPECT_EQ(mem.u16(a.records[0] + 0x12), static_cast<uint16_t>(0x1FF0 + row.yaw_step)) << "unmasked";
        const size_t steps = services->model_contact.calls().size();
        EXPECT_EQ(steps, row.wait == Wait::go ? 0u : (blend ? 0u : 1u));
        // Met.
        services->model_contact.script_returns({}, 1);
        services->point_contact.script_returns({}, 1);
        end_message();
        if (row.wait == Wait::go || row.wait == Wait::go_stepping) set_flag(0x73);
        call(row.state, {a.task, object_array});
        EXPECT_EQ(handler(a.task), row.next);
        if (row.wait == Wait::go || row.wait == Wait::go_stepping) {
            EXPECT_FALSE(flag(0x73)) << "the go taken";
        }
        if (blend) {
            const auto& q = services->point_contact.calls().back();
            EXPECT_EQ((std::vector<uint32_t>{q.a1, q.a2, q.a3, q.stack[0], q.stack[1] & 0xFFFF}),
                      (std::vector<uint32_t>{a.model, vector_word(row.blend_to), vector_word(row.blend_to + 4),
                                             vector_word(row.blend_to + 8), row.blend_frames}));
        }
        const std::vector<uint32_t> untouched(3, 0);
        EXPECT_EQ(part_values(a), row.part_values != 0 ? vector_at(row.part_values) : untouched);
        EXPECT_EQ(current_message(), row.message);
        EXPECT_EQ(services->camera.calls().size(), row.view != 0 ? 1u : 0u);
        if (row.view != 0) {
            EXPECT_EQ(services->camera.calls()[0].a1, row.view);
        }
        EXPECT_EQ(flag(0x77), row.answers);
        retire(a.task);
    }
}

TEST_F(Scene32CutsceneActor, StepOnePlacesTheActorAndStepTwosViewIsItsBlock) {
    const SceneActor a = actor(0x8024EF6C);
    frame();
    EXPECT_EQ(handler(a.task), 0x8024F024u);
    EXPECT_EQ((std::vector<float>{mem.f32(a.records[0] + 4), mem.f32(a.records[0] + 8), mem.f32(a.records[0] + 0xC)}),
              (std::vector<float>{27.0f, -130.0f, 406.0f}));
    EXPECT_EQ(mem.u16(a.records[0] + 0x12), 2048);
    EXPECT_EQ(part_values(a), vector_at(0x80254AB8));
    set_flag(0x73);
    frame();
    const auto v = camera_request(services->camera.calls().at(0));
    EXPECT_EQ((std::vector<uint32_t>{v.tag, v.number, v.owner, v.mode, v.kind}), (std::vector<uint32_t>{0x80259BFC, 944, a.task, 0, 1}));
    EXPECT_EQ((std::vector<float>{v.eye[0], v.eye[1], v.eye[2], v.target[0], v.target[1], v.target[2]}),
              (std::vector<float>{synthetic(0x8025A090), synthetic(0x8025A094), synthetic(0x8025A098), 27.5f,
                                  synthetic(0x8025A09C), synthetic(0x8025A0A0)}));
}

TEST_F(Scene32CutsceneActor, StepSevenFollowsTheActorsZAndEndsAtTheThresholdWithZ454) {
    data.f64(0x8025A0B0, 450.25);
    events->camera_move.script_returns({}, 1);
    const SceneActor a = actor(0x8024F3D8);
    for (int i = 0; i < 6; ++i) mem.write_f32(game_state + 0x1E8 + 4 * static_cast<uint32_t>(i), 10.0f + static_cast<float>(i));
    mem.write_f32(a.records[0] + 0xC, 450.0f);
    frame();
    EXPECT_EQ(handler(a.task), 0x8024F3D8u) << "450.0 is below the threshold";
    EXPECT_EQ((std::vector<float>{camera_block(0), camera_block(1), camera_block(2), camera_block(3), camera_block(4),
                                  camera_block(5)}),
              (std::vector<float>{10.0f, 11.0f, 446.5f, 13.0f, 14.0f, 450.0f}));
    const auto& m = events->camera_move.calls().at(0);
    EXPECT_EQ((std::vector<uint32_t>{m.a0, m.a1, m.a3, m.stack[2], m.stack[3], m.stack[4]}),
              (std::vector<uint32_t>{a.task, bits_of(10.0f), bits_of(446.5f), bits_of(450.0f), bits_of(synthetic(0x8025A0A8)),
                                     bits_of(35.0f)}));
    mem.write_f32(a.records[0] + 0xC, 450.25f);
    frame();
    EXPECT_EQ(handler(a.task), 0x8024F4D4u);
    EXPECT_EQ(mem.f32(a.records[0] + 0xC), 454.0f);
    EXPECT_EQ(camera_block(5), 450.25f);
}

TEST_F(Scene32CutsceneActor, StepTenHandsListEntry8ToTheSupportOverlayAndStepElevenSpinsFromCount20UnderOneView) {
    services->model_contact.script_returns({}, 1);
    const SceneActor a = actor(0x8024F624);
    mem.write_u16(a.task + 0x90, 9);
    frame();
    EXPECT_EQ(handler(a.task), 0x8024F6C4u);
    EXPECT_EQ(mem.u32(game_state + 0x1A8), 0x80561900u + 0x100 * 8);
    EXPECT_EQ(part_values(a), vector_at(0x80254AE8));
    EXPECT_EQ(mem.u16(a.task + 0x90), 0);

    services->model_contact.script_returns(std::vector<int32_t>(3, 0), 1);
    services->model_contact.clear_calls();
    mem.write_u16(a.records[0] + 0x12, 0x1FF0);
    frames(20);
    EXPECT_TRUE(services->camera.calls().empty());
    EXPECT_TRUE(services->model_contact.calls().empty()) << "nothing below count 20";
    EXPECT_EQ(mem.u16(a.records[0] + 0x12), 0x1FF0);
    frames(3);  // counts 20 to 22: the motion not ended yet
    EXPECT_EQ(handler(a.task), 0x8024F6C4u);
    ASSERT_EQ(services->camera.calls().size(), 1u) << "the view at count 20 only";
    EXPECT_EQ(services->camera.calls()[0].a1, 1110u);
    EXPECT_EQ(camera_request(services->camera.calls()[0]).eye[0], synthetic(0x8025A0B8));
    EXPECT_EQ(mem.u16(a.records[0] + 0x12), static_cast<uint16_t>(0x1FF0 + 3 * 116)) << "unmasked";
    frame();
    EXPECT_EQ(handler(a.task), 0x8024F818u);
    EXPECT_EQ(mem.u16(a.task + 0x90), 24) << "not cleared";
}

TEST_F(Scene32CutsceneActor, StepThirteenAnswersAtCount0AndMovesOnFromCount120) {
    const SceneActor a = actor(0x8024F8C0);
    frame();
    EXPECT_TRUE(flag(0x77));
    set_flag(0x77, false);
    frames(119);
    EXPECT_FALSE(flag(0x77));
    EXPECT_EQ(handler(a.task), 0x8024F8C0u);
    EXPECT_EQ(services->model_contact.calls().size(), 120u);
    frame();  // count 120
    EXPECT_EQ(handler(a.task), 0x8024F984u);
    EXPECT_EQ((std::vector<float>{mem.f32(a.records[0] + 4), mem.f32(a.records[0] + 0xC)}),
              (std::vector<float>{synthetic(0x8025A0D0), synthetic(0x8025A0D4)}));
    EXPECT_EQ(mem.u16(a.records[0] + 0x12), 2048);
}

}  // namespace

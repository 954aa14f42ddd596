// The contact-driven talk stops (actor 48f's three message stops and the
// cut-scene actor's stop that moves the player) with scripted contact
// answers: the collision asked every frame, also under a message; the part
// values of every part from the module's record by value; and the contact
// actor's spawn, retried while no actor record is free.
#include <gtest/gtest.h>

#include "scene32_fixture.h"

namespace {

using namespace scene32_test;
using testbench::SceneActor;

class Scene32ContactActors : public Scene32Events {};

TEST_F(Scene32ContactActors, EachStopWaitsForContactThenNoMessageThenSetsThePartValuesAndTalks) {
    struct Stop {
        uint32_t state;
        uint32_t vector, message;
        bool if_idle;
        bool moves_player;
        uint32_t next;
    };
    const std::vector<Stop> stops{
        {0x8024AC24, 0x802534B8, 0x80253738, false, false, 0x8024ACB8},
        {0x8024ACB8, 0x802534C4, 0x80253800, false, false, 0x8024AD4C},
        {0x8024AD4C, 0x802534D0, 0x802538B8, false, false, 0x8024ADE0},
        {0x8024F188, 0x80254AD0, 0x80254D64, true, true, 0x8024F24C},
    };
    for (const Stop& stop : stops) {
        SCOPED_TRACE(testing::Message() << std::hex << stop.state);
        services->animate_model_ended.clear_calls();
        services->message.clear_calls();
        place(player_record, 1.0f, 2.0f, 3.0f);
        const SceneActor a = actor(stop.state, 5);
        call(velquora::section_6::collect_task_objects_address, {a.task});
        // No contact, with and without a message; contact under a message: nothing but the collision asked.
        const std::vector<std::pair<int32_t, bool>> held{{0, true}, {0, false}, {1, false}};
        for (const auto& [contact, idle] : held) {
            services->animate_model_ended.script_returns({contact});
            if (idle) end_message();
            else mem.write_u32(testbench::scene_modules::current_message, 0x80250000);
            testbench::MemorySnapshot before(rdram());
            call(stop.state, {a.task, object_array});
            EXPECT_EQ(unexpected_changes(before, {}), "") << contact << idle;
            EXPECT_EQ(handler(a.task), stop.state);
        }
        ASSERT_EQ(services->animate_model_ended.calls().size(), 3u) << "asked every frame";
        for (const auto& c : services->animate_model_ended.calls())
            EXPECT_EQ((std::vector<uint32_t>{c.a0, c.a1}), (std::vector<uint32_t>{object_array, a.model}));
        end_message();
        services->animate_model_ended.script_returns({1});
        call(stop.state, {a.task, object_array});
        EXPECT_EQ(handler(a.task), stop.next);
        for (size_t i = 0; i < a.records.size(); ++i) EXPECT_EQ(part_values(a, i), vector_at(stop.vector)) << "part " << i;
        EXPECT_EQ((std::vector<uint32_t>{mem.u32(a.model + 0x1C), mem.u32(a.model + 0x20), mem.u32(a.model + 0x24)}),
                  vector_at(stop.vector));
        EXPECT_EQ(current_message(), stop.message);
        EXPECT_EQ(services->message.calls().size(), stop.if_idle ? 0u : 1u);
        const std::vector<float> moved{150.0f, 2.0f, synthetic(0x8025A0A4)};
        const std::vector<float> kept{1.0f, 2.0f, 3.0f};
        EXPECT_EQ((std::vector<float>{mem.f32(player_record + 4), mem.f32(player_record + 8), mem.f32(player_record + 0xC)}),
                  stop.moves_player ? moved : kept);
        retire(a.task);
    }
}

TEST_F(Scene32ContactActors, TheSpawnMakesTheTaskItselfTheActorAndIsRetriedWhileNoRecordIsFree) {
    const uint32_t t = spawn(0x8024EF34);
    const uint32_t sp = static_cast<uint32_t>(ctx.r29);
    services->actor.script_returns({0, 0, static_cast<int32_t>(t)});
    testbench::MemorySnapshot before(rdram());
    const auto refused = call(0x8024EF34, {t, 0u});
    EXPECT_EQ(refused.v0_u32(), 0u);
    EXPECT_EQ(before.describe_unexpected({}, sp), "") << "nothing changes";
    frame();  // runs again on the walk
    EXPECT_EQ(call(0x8024EF34, {t, 0u}).v0_u32(), t) << "the actor's task, once a record is free";
    ASSERT_EQ(services->actor.calls().size(), 3u);
    for (const auto& c : services->actor.calls()) {
        EXPECT_EQ((std::vector<uint32_t>{c.a0, c.a1 & 0xFFFF, c.a2 & 0xFF, c.a3 & 0xFF, c.stack[0]}),
                  (std::vector<uint32_t>{t, 48, 0, 4, 0x8024EF6C}));
    }
    retire(t);
}

}  // namespace

// The event actors 48a, 87b, 48c and 87d: their placements and flag waits as
// tables, 48a's one move of the player and its timed talk, 48c's query step,
// turn and exit request, 87d's model step; and the rising effect.
#include <gtest/gtest.h>

#include "scene32_fixture.h"

namespace {

using namespace scene32_test;
using testbench::camera_request;
using testbench::SceneActor;

// Drives single states of the event actors against emulated memory and recorded service calls. A
// test builds an actor in one state by its handler address, sets the flag, message or counter
// which that state reads, runs frames, and then checks which handler follows, along with the part
// values, the counter at task +0x90 and the calls the fakes saw. The fakes are shared by the rows
// of a table, so a row clears the calls it is going to count and retires its task when it is done.
class Scene32EventActors : public Scene32Events {};

// Height and counter get nonzero values first, so the expected zeros show that the placement wrote
// them and not that the memory was fresh. One loop serves the four actors because their placements
// differ just in numbers and in the state they lead to.
TEST_F(Scene32EventActors, EachPlacementPutsTheRootPartAndThePartValuesAndClearsTheCounter) {
    struct Placement {
        const char* name;
        uint32_t state;
        float x, y, z;
        uint16_t yaw;
        uint32_t vector, next;
    };
    for (const Placement& p :
         {Placement{"48a", 0x80242730, -59.5f, 0.0f, synthetic(0x802585E8), 0x1B1C, 0x802520BC, 0x802427E8},
          Placement{"87b", 0x80243290, synthetic(0x80258638), 0.0f, synthetic(0x8025863C), 7168, 0x8025211C, 0x80243348},
          Placement{"48c", 0x80243FA8, -56.5f, 0.0f, 274.0f, 7168, 0x80252400, 0x80244060},
          Placement{"87d", 0x80244654, synthetic(0x80258754), 0.0f, synthetic(0x80258758), 7168, 0x80252448, 0x8024470C}}) {
        SCOPED_TRACE(p.name);
        const SceneActor a = actor(p.state);
        mem.write_f32(a.records[0] + 0x08, 9.0f);
        mem.write_u16(a.task + 0x90, 33);
        frame();
        EXPECT_EQ(handler(a.task), p.next);
        EXPECT_EQ((std::vector<float>{mem.f32(a.records[0] + 4), mem.f32(a.records[0] + 8), mem.f32(a.records[0] + 0xC)}),
                  (std::vector<float>{p.x, p.y, p.z}));
        EXPECT_EQ(mem.u16(a.records[0] + 0x12), p.yaw);
        // The same vector goes to every part of the actor, so a placement that filled in the root
        // alone would fail for the first part it left out.
        for (size_t i = 0; i < a.records.size(); ++i) EXPECT_EQ(part_values(a, i), vector_at(p.vector)) << "part " << i;
        EXPECT_EQ(mem.u16(a.task + 0x90), 0);
        retire(a.task);
    }
}

TEST_F(Scene32EventActors, EachFlagWaitTakesItsPartnersFlagAndStepsTheModelOnlyWhereItSays) {
    struct Wait {
        const char* name;
        uint32_t state, flag;
        bool stepping;
        uint32_t vector, next;
    };
    for (const Wait& w : {Wait{"48a, event A's signal", 0x802427E8, 0x73, true, 0x802520C8, 0x80242874},
                          Wait{"87b, a partner's signal", 0x80243348, 0x77, true, 0x80252128, 0x802433D4},
                          Wait{"48c, event B's first signal", 0x80244060, 0x73, true, 0x80252418, 0x802440EC},
                          Wait{"48c, event B's third signal", 0x802442A0, 0x73, false, 0x80252424, 0x80244320}}) {
        SCOPED_TRACE(w.name);
        services->animate_model_ended.clear_calls();
        services->animate_model_ended.script_returns({}, 1);  // a finished motion does not end the wait
        const SceneActor a = actor(w.state);
        // Four frames without the flag must leave the state alone. A stepping row has one model
        // step a frame, so four in all. The steps are counted before the flag goes up, which
        // leaves the frame that takes the flag out of the count.
        frames(4);
        EXPECT_EQ(handler(a.task), w.state);
        EXPECT_EQ(services->animate_model_ended.calls().size(), w.stepping ? 4u : 0u);
        set_flag(w.flag);
        frame();
        EXPECT_EQ(handler(a.task), w.next);
        // Taking the flag also clears it. Three of these rows wait on the same 0x73, so a flag
        // left up would let a later wait pass without a new signal.
        EXPECT_FALSE(flag(w.flag));
        EXPECT_EQ(part_values(a), vector_at(w.vector));
        retire(a.task);
    }
}

// Placement and wait are separate states one frame apart: the first frame places the actor and
// leaves 0x77 up, the second finds it and clears it. A partner that signals early is therefore not
// missed.
TEST_F(Scene32EventActors, AFlagSetBeforeActor87bExistsIsTakenOnItsFirstWaitFrame) {
    set_flag(0x77);
    const SceneActor a = actor(0x80243290);
    frame();
    EXPECT_TRUE(flag(0x77));
    frame();
    EXPECT_FALSE(flag(0x77));
    EXPECT_EQ(handler(a.task), 0x802433D4u);
    // Scripted only after the wait, so the earlier frames cannot use these returns up. The 0 holds
    // the state for one frame and the 1 ends it in the next.
    services->animate_model_ended.script_returns({0, 1});
    frame();
    EXPECT_EQ(handler(a.task), 0x802433D4u);
    frame();
    EXPECT_EQ(handler(a.task), 0x80243414u);
}

TEST_F(Scene32EventActors, Actor48aMovesThePlayerOnceWhileItsMessageStaysOpen) {
    const SceneActor a = actor(0x802429D8);
    // Opened by hand because the test enters after the state that starts this message. The state
    // leaves in the first frame that finds the message closed.
    mem.write_u32(testbench::scene_modules::current_message, 0x80252164);
    place(player_record, 1.0f, 2.0f, 3.0f);
    frame();
    // x and z are replaced, while y keeps the 2.0 it was placed with.
    EXPECT_EQ((std::vector<float>{mem.f32(player_record + 4), mem.f32(player_record + 8), mem.f32(player_record + 0xC)}),
              (std::vector<float>{-61.0f, 2.0f, synthetic(0x80258600)}));
    EXPECT_EQ(mem.u16(a.task + 0x90), 1);
    // A new position makes a second move visible; a player left standing on the target would look
    // the same whether moved again or not.
    place(player_record, 5.0f, 2.0f, 6.0f);
    frames(9);
    EXPECT_EQ(mem.f32(player_record + 4), 5.0f) << "moved once";
    EXPECT_EQ(mem.f32(player_record + 0xC), 6.0f);
    EXPECT_EQ(handler(a.task), 0x802429D8u);
    end_message();
    frame();
    EXPECT_EQ(handler(a.task), 0x80242A54u);
    EXPECT_EQ(mem.f32(player_record + 4), 5.0f);
}

TEST_F(Scene32EventActors, Actor48asTimedTalkStartsItsMessageAtCount90WithoutAModelStep) {
    services->animate_model_ended.script_returns({}, 1);
    const SceneActor a = actor(0x80242DCC);
    // These 90 frames see counts 0 to 89 and step the model once each. The next frame sees count
    // 90, where the message starts in place of a step.
    frames(90);
    EXPECT_EQ(handler(a.task), 0x80242DCCu) << "finished motions in the first 90 frames change nothing";
    EXPECT_EQ(services->animate_model_ended.calls().size(), 90u);
    EXPECT_EQ(current_message(), 0u);
    frame();
    EXPECT_EQ(current_message(), 0x802522C0u);
    EXPECT_EQ(services->animate_model_ended.calls().size(), 90u) << "no model step on count 90";
    // The view does not come with the message: it is requested in the frame that finds the message
    // closed and changes the state.
    EXPECT_TRUE(services->camera.calls().empty());
    frame();
    EXPECT_EQ(handler(a.task), 0x80242DCCu) << "the message is open";
    end_message();
    frame();
    EXPECT_EQ(handler(a.task), 0x80242F38u);
    const auto r = camera_request(services->camera.calls().at(0));
    EXPECT_EQ((std::vector<uint32_t>{r.tag, r.number, r.owner, r.mode, r.kind}),
              (std::vector<uint32_t>{0x80258510, 1008, a.task, 0, 1}));
    EXPECT_EQ((std::vector<float>{r.eye[0], r.eye[1], r.eye[2], r.target[0], r.target[1], r.target[2]}),
              (std::vector<float>{-115.0f, synthetic(0x80258628), synthetic(0x8025862C), synthetic(0x80258630), 23.0f,
                                  synthetic(0x80258634)}));
}

TEST_F(Scene32EventActors, Actor48asViewsComeFromTheirLiteralsAndModuleFloats) {
    const auto s = synthetic;
    struct Talk {
        uint32_t state, number, tag, message, next;
        // Eye x, y, z and then target x, y, z. Plain numbers are literals of the handler; the
        // others are looked up by the address of their module float.
        std::vector<float> values;
    };
    services->animate_model_ended.script_returns({}, 1);
    for (const Talk& k :
         {Talk{0x802428C0, 886, 0x80258450, 0x80252164, 0x802429D8,
               {s(0x802585EC), s(0x802585F0), s(0x802585F4), s(0x802585F8), 16.5f, s(0x802585FC)}},
          Talk{0x80242B14, 941, 0x80258490, 0x80252244, 0x80242C3C,
               {s(0x80258604), s(0x80258608), s(0x8025860C), -61.5f, 16.5f, s(0x80258610)}}}) {
        SCOPED_TRACE(k.number);
        services->camera.clear_calls();
        // The row before leaves its own message open, and this one must start without it.
        end_message();
        const SceneActor a = actor(k.state);
        frame();
        EXPECT_EQ(handler(a.task), k.next);
        EXPECT_EQ(current_message(), k.message);
        const auto r = camera_request(services->camera.calls().at(0));
        EXPECT_EQ((std::vector<uint32_t>{r.tag, r.number, r.mode, r.kind}), (std::vector<uint32_t>{k.tag, k.number, 0, 1}));
        EXPECT_EQ((std::vector<float>{r.eye[0], r.eye[1], r.eye[2], r.target[0], r.target[1], r.target[2]}), k.values);
        retire(a.task);
    }
}

TEST_F(Scene32EventActors, Actor48cQueriesFromCount20AndTurnsFromCount30UntilItsMotionEnds) {
    const SceneActor a = actor(0x8024436C);
    // The first query answers 0 and later ones 1, so the state has to ask again in the frame after
    // a refusal.
    services->blend_to_motion_ended.script_returns({0}, 1);
    frames(20);
    EXPECT_TRUE(services->blend_to_motion_ended.calls().empty());
    frame();  // count 20: the query says not yet
    ASSERT_EQ(services->blend_to_motion_ended.calls().size(), 1u);
    const auto& q = services->blend_to_motion_ended.calls()[0];
    // The three vector words and the current count, 20, are passed on. The count is compared in
    // its low 16 bits only.
    EXPECT_EQ((std::vector<uint32_t>{q.a2, q.a3, q.stack[0], q.stack[1] & 0xFFFF}),
              (std::vector<uint32_t>{vector_word(0x8025243C), vector_word(0x80252440), vector_word(0x80252444), 20}));
    frame();
    EXPECT_EQ(handler(a.task), 0x8024443Cu);
    EXPECT_EQ(part_values(a), vector_at(0x8025243C));
    EXPECT_EQ(mem.u16(a.task + 0x90), 0);

    mem.write_u16(a.records[0] + 0x12, 100);
    // 35 zeros and then a 1: the 36th model step, taken at count 35, reports the end of the
    // motion.
    services->animate_model_ended.script_returns({0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,
                                            0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1});
    frames(30);
    EXPECT_EQ(mem.u16(a.records[0] + 0x12), 100) << "no turn before count 30";
    frames(6);  // counts 30 to 35; the motion ends on the last
    // The frame in which the motion ends still turns the actor, so counts 30 to 35 give six turns:
    // 100 + 6 * 58 = 448.
    EXPECT_EQ(mem.u16(a.records[0] + 0x12), 100 + 6 * 58);
    EXPECT_EQ(handler(a.task), 0x802444F8u);
    EXPECT_EQ(current_message(), 0x80252618u);
    EXPECT_EQ(part_values(a), vector_at(0x8025240C));
    frames(3);
    EXPECT_EQ(mem.u16(a.records[0] + 0x12), 100 + 6 * 58) << "the turn stops with the state";
}

TEST_F(Scene32EventActors, Actor48cRequestsMode16OnceOnItsFirstQuietFinishedMotionAndRestsEvenWhenRefused) {
    testbench::PatchedEntryFake request{velquora::section_11::request_game_mode_address,
                                        velquora::section_11::request_game_mode};
    // Answers 0, a refusal, to each request. The handler must go to its resting state all the same
    // and not ask again.
    request.script_returns({}, 0);
    const SceneActor a = actor(0x8024458C);
    // The finished motion of the first frame is not remembered: frame two reports 0 with the
    // message closed, and only frame three has both conditions together.
    services->animate_model_ended.script_returns({1, 0}, 1);
    mem.write_u32(testbench::scene_modules::current_message, 0x80252844);
    frame();  // finished, but the message is open
    end_message();
    frame();  // the message closed, the motion not finished
    EXPECT_TRUE(request.calls().empty());
    EXPECT_EQ(handler(a.task), 0x8024458Cu);
    frame();
    ASSERT_EQ(request.calls().size(), 1u);
    const auto& c = request.calls()[0];
    EXPECT_EQ((std::vector<uint32_t>{c.a0, c.a1 & 0xFFFF, c.a2 & 0xFF, c.a3 & 0xFF, c.stack[0] & 0xFF}),
              (std::vector<uint32_t>{16, 268, 6, 1, 0}));
    // Read while the request is replaced by the fake, so the handler stores the 268 itself besides
    // passing it on.
    EXPECT_EQ(mem.u16(game_state + 0x04), 268);
    EXPECT_EQ(services->sound.calls().at(0).a0, 1638u);
    EXPECT_EQ(handler(a.task), 0x80244610u);
    frames(5);
    EXPECT_EQ(request.calls().size(), 1u);
}

TEST_F(Scene32EventActors, Actor87dOnlyStepsItsModel) {
    services->animate_model_ended.script_returns({}, 1);
    const SceneActor a = actor(0x8024470C);
    // Taken after the actor is built, so the writes of building it do not count. The three frames
    // may then touch nothing but the kernel's lists, even though each model step reports a
    // finished motion.
    testbench::MemorySnapshot before(rdram());
    frames(3);
    EXPECT_EQ(unexpected_changes(before, {kernel_lists}), "");
    EXPECT_EQ(handler(a.task), 0x8024470Cu);
    ASSERT_EQ(services->animate_model_ended.calls().size(), 3u);
    EXPECT_EQ(services->animate_model_ended.calls()[0].a0, object_array);
    EXPECT_EQ(services->animate_model_ended.calls()[0].a1, a.model);
}

TEST_F(Scene32EventActors, TheRisingEffectClimbsHalfAUnitAFrameAndWrapsAt20InTheSameFrame) {
    const uint32_t t = spawn(0x80244734);
    frame();
    ASSERT_EQ(handler(t), 0x802448CCu);
    EXPECT_EQ(mem.f32(t + 0x94), 0.5f);
    const uint32_t r = scenery(t, 0);
    EXPECT_EQ(mem.u32(r + 0x28), 0x10u + 0x100u * 2) << "bank 660 entry 2";
    EXPECT_EQ(mem.u32(r + 0x24) & 0x413, 0x413u);
    EXPECT_EQ(mem.u32(r + 0x30), render_setup);
    // The height is still 0.0 after this frame: the set-up only places the effect, and the climb
    // starts in the next state.
    EXPECT_EQ((std::vector<float>{mem.f32(r + 4), mem.f32(r + 8), mem.f32(r + 0xC)}), (std::vector<float>{-42.0f, 0.0f, 272.0f}));
    EXPECT_EQ(mem.u32(r + 0x4C), 0x11223344u);
    EXPECT_EQ(mem.u32(object_of(t, 0) + 0x24), 0x80000600u);
    struct Step {
        float from, to;
    };
    // The wrap subtracts 20 instead of setting 0: 19.75 + 0.5 = 20.25 becomes 0.25, and 19.5 + 0.5
    // is exactly 20 and becomes 0. Halves and quarters are exact in a float, so equality can be
    // tested.
    for (const Step& s : {Step{0.0f, 0.5f}, Step{19.0f, 19.5f}, Step{19.5f, 0.0f}, Step{19.75f, 0.25f}}) {
        SCOPED_TRACE(s.from);
        mem.write_f32(r + 8, s.from);
        frame();
        EXPECT_EQ(mem.f32(r + 8), s.to);
    }
    mem.write_f32(r + 8, 0.0f);
    frames(40);
    EXPECT_EQ(mem.f32(r + 8), 0.0f) << "40 frames climb 20.0 and wrap";
}

}  // namespace

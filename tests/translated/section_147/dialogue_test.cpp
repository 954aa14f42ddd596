// The conversation: the opening fade (frame 30: input unblocked, the fade and
// music 106; frame 60: the first message and the next state) and the dialogue
// steps as one table: stand test (actor, flag, request) on every standing
// frame, a pan that holds the step until complete, the advance test on the
// message and the flag, then the cut, the messages, moves and sounds, the flag
// and the next state.
#include <gtest/gtest.h>

#include "scene147_fixture.h"

namespace {

using namespace scene147_test;

// The actor whose standing still triggers the step's stand request.
enum class Who { none, a, b };
// What lets a step go on: idle needs the message to be over, idle_and_flag needs that and the
// task's flag byte at +0x90, and pan_only needs just the finished pan, even while a message runs.
enum class Advance { idle, idle_and_flag, pan_only };

// One row of the table: what the step does while it is held, what releases it, and what it must
// issue on the releasing frame. A zero tag, message or sound means that no such call may appear.
struct Step {
    const char* name;
    uint32_t state;
    Who stand;
    // True if the stand test writes 1 to the byte at +0x90.
    bool sets_flag;
    // A point of 0 marks the request as absent, which is how the test picks between the walk and
    // the turn.
    Move stand_walk, stand_turn;  // the stand request (actor word filled in by the test), one of them
    uint32_t pan_tag;             // 0: none
    Advance advance;
    uint32_t cut_tag;             // 0: none
    uint32_t message;             // 0: none
    // The actor words here are placeholders. Walks go to B; the first turn goes to B and a second
    // one to A.
    std::vector<Move> walks, turns;
    std::vector<std::vector<float>> places;  // actor word index (0 A, 1 B) then x, y, z
    uint32_t sound;
    bool gesture;
    // True if the flag must be 0 after the step advances. If this is false and sets_flag is true,
    // the flag must still be 1; if both are false, it is not checked after the advance.
    bool clears_flag;
    uint32_t next;
};

class Scene147Dialogue : public Scene147Test {
protected:
    // Who::none gives 0, which standing() takes as nobody standing.
    uint32_t who(Who w) const { return w == Who::a ? actor_a : w == Who::b ? actor_b : 0; }
    void busy_message() { mem.write_u32(testbench::scene_modules::current_message, 0x80246000); }
    // is_task_moving answers 0 (stands) for `standing` only.
    void standing(uint32_t actor_task) {
        // The actor is captured by value because the lambda runs later, during frames. r4 carries
        // the queried task and r2 the answer. The test against 0 makes standing(0) report everyone
        // as moving, even for a query about task 0.
        more->moving.on_call([actor_task](uint8_t*, zephr_context* c) {
            c->r2 = static_cast<uint32_t>(c->r4) == actor_task && actor_task != 0 ? 0 : 1;
        });
    }
    // Drops recorded calls so that the next checks count only the frames that follow. Scripted
    // answers must survive this, since the table test scripts the camera first and then calls
    // forget(). The moving, fade and music fakes are not touched.
    void forget() {
        for (RecordingFake* f : {static_cast<RecordingFake*>(&more->walk), static_cast<RecordingFake*>(&more->turn),
                                 static_cast<RecordingFake*>(&more->place), static_cast<RecordingFake*>(&more->gesture),
                                 static_cast<RecordingFake*>(&services->camera), static_cast<RecordingFake*>(&services->message),
                                 static_cast<RecordingFake*>(&services->sound)})
            f->clear_calls();
    }
};

TEST_F(Scene147Dialogue, TheOpeningFadeAndTheFirstMessage) {
    const uint32_t t = scene_task(s147::scene147_fade_in_address);
    // Both bytes start nonzero so that the zeros expected at frame 30 prove a write.
    mem.write_u8(game_state + 0x15D, 0x80);
    mem.write_u8(game_state + 0x164, 7);
    // These frames are counts 0 to 29, so nothing may have happened yet.
    for (int f = 0; f < 30; ++f) frame();
    EXPECT_TRUE(more->fade.calls().empty());
    EXPECT_EQ(mem.u8(game_state + 0x15D), 0x80u);
    frame();  // n = 30
    EXPECT_EQ(mem.u8(game_state + 0x15D), 0u);
    EXPECT_EQ(mem.u8(game_state + 0x164), 0u);
    ASSERT_EQ(more->fade.calls().size(), 1u);
    const auto& fade = more->fade.calls()[0];
    EXPECT_EQ((std::vector<uint32_t>{fade.a0, fade.a1, fade.a2, fade.a3, fade.stack[0], fade.stack[1], fade.stack[2],
                                     fade.stack[3]}),
              (std::vector<uint32_t>{t, 0, 0, 0, 30, 0, 2, 0}));
    ASSERT_EQ(more->music.calls().size(), 1u);
    EXPECT_EQ(more->music.calls()[0].a0, 106u);
    // Counts 31 to 59, which is 29 frames; the message must not come early.
    for (int f = 31; f < 60; ++f) frame();
    EXPECT_TRUE(services->message.calls().empty());
    EXPECT_EQ(handler(t), s147::scene147_fade_in_address);
    frame();  // n = 60: the 61st frame
    EXPECT_EQ(messages(), (std::vector<uint32_t>{0x802469F0}));
    EXPECT_EQ(handler(t), s147::scene147_second_message_state_address);
    // Still one call: the fade is started on count 30 alone and not repeated on later frames.
    EXPECT_EQ(more->fade.calls().size(), 1u);
    retire(t);
}

// Each row gets a fresh task and goes through up to three phases: held for two frames, held with
// the flag missing (idle_and_flag rows only), and released. The expected call lists are built from
// the row in the order the state must issue them.
TEST_F(Scene147Dialogue, EveryStepStandsPansWaitsAndAdvancesAsItsRowSays) {
    const auto walk = [](uint32_t k) { return Move{0, point(k), 0}; };
    const auto turn = [](uint32_t k, uint32_t param) { return Move{0, point(k), param}; };
    const Move no{0, 0, 0};
    // As an example, talk with pan a asks for pan 775 on each held frame. On release it asks for
    // 775 again, cuts to 780, starts message 0x80246A84, turns B to point 17 with parameter 5 and
    // clears the flag.
    const std::vector<Step> steps{
        {"second message", s147::scene147_second_message_state_address, Who::none, false, no, no, 0, Advance::idle, 0,
         0x80246A30, {}, {turn(16, 5)}, {}, 0, false, true, s147::scene147_talk_with_pan_a_address},
        {"dialogue glide cut", s147::scene147_dialogue_glide_cut_state_address, Who::b, true, walk(15), no, 857,
         Advance::idle_and_flag, 863, 0x80246C10, {}, {turn(16, 5)}, {}, 0, false, true, s147::scene147_talk_cut_b_address},
        {"dialogue cut 1", s147::scene147_dialogue_cut_state_1_address, Who::b, true, walk(15), no, 0,
         Advance::idle_and_flag, 909, 0x80246DBC, {}, {}, {}, 0, false, false, s147::scene147_talk_cut_place_b_address},
        {"dialogue cut 2", s147::scene147_dialogue_cut_state_2_address, Who::b, true, walk(22), no, 0,
         Advance::idle_and_flag, 981, 0x80246F3C, {}, {}, {}, 0, false, false, s147::scene147_talk_cut_walk_b_address},
        {"talk with pan a", s147::scene147_talk_with_pan_a_address, Who::b, true, walk(15), no, 775, Advance::idle_and_flag,
         780, 0x80246A84, {}, {turn(17, 5)}, {}, 0, false, true, s147::scene147_talk_with_pan_b_address},
        {"talk with pan b", s147::scene147_talk_with_pan_b_address, Who::b, true, walk(15), no, 802, Advance::idle_and_flag,
         808, 0x80246B28, {}, {turn(18, 5)}, {}, 0, false, true, s147::scene147_talk_cut_a_address},
        {"talk cut a", s147::scene147_talk_cut_a_address, Who::b, true, walk(15), no, 0, Advance::idle_and_flag, 831,
         0x80246B98, {}, {turn(14, 5), turn(1, 20)}, {}, 0, false, true, 0x80241638},
        {"talk cut b", s147::scene147_talk_cut_b_address, Who::b, true, walk(15), no, 0, Advance::idle_and_flag, 886,
         0x80246D10, {}, {turn(18, 5)}, {}, 0, false, true, 0x80241974},
        {"talk cut place b", s147::scene147_talk_cut_place_b_address, Who::none, false, no, no, 0, Advance::idle, 925,
         0x80246E10, {}, {turn(19, 5)}, {{1, 1.0f, 0.0f, 17.0f}}, 0, false, true, s147::scene147_talk_with_gesture_address},
        {"talk with gesture", s147::scene147_talk_with_gesture_address, Who::b, true, walk(20), no, 948,
         Advance::idle_and_flag, 0, 0x80246E60, {}, {turn(21, 5)}, {}, 0, true, true, 0x80241D14},
        {"talk cut walk b", s147::scene147_talk_cut_walk_b_address, Who::none, false, no, no, 0, Advance::idle, 998,
         0x80247034, {walk(23)}, {}, {}, 0, false, true, s147::scene147_place_a_turn_b_address},
        {"place a turn b", s147::scene147_place_a_turn_b_address, Who::b, true, walk(22), no, 0, Advance::idle_and_flag, 0,
         0, {}, {turn(24, 5)}, {{0, -2.0f, 0.0f, -33.0f}}, 0, false, false, 0x80241FD8},
        {"sweep and send b", s147::scene147_sweep_and_send_b_address, Who::a, false, no, turn(5, 15), 1054,
         Advance::pan_only, 1059, 0, {walk(25)}, {}, {{1, 1.0f, 0.0f, 12.0f}}, 533, false, false,
         s147::scene147_sweep_1_address},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.name);
        // The task starts directly in the state under test, so a row does not depend on the one
        // before it.
        const uint32_t t = scene_task(s.state);
        const uint32_t stand_actor = who(s.stand);
        const auto with_actor = [&](Move m) {
            m.actor = stand_actor;
            return m;
        };
        // Cleared so that a 1 seen later can only come from the stand test.
        mem.write_u8(t + 0x90, 0);
        // Held: the actor stands, the message runs, the pan (if any) still moves.
        busy_message();
        standing(stand_actor);
        // 1 means the pan is still moving and 0 that it is complete. Rows without a pan get 0, so
        // there it is the message that holds them.
        services->camera.script_returns({}, s.pan_tag != 0 ? 1 : 0);
        forget();
        // Two frames, to show that the stand request and the pan are issued again each frame and
        // not just once.
        frames(2);
        EXPECT_EQ(handler(t), s.state);
        if (s.stand != Who::none) {
            const bool by_walk = s.stand_walk.point != 0;
            const auto& seen = by_walk ? more->walk : more->turn;
            const std::vector<Move> twice{with_actor(by_walk ? s.stand_walk : s.stand_turn),
                                          with_actor(by_walk ? s.stand_walk : s.stand_turn)};
            EXPECT_EQ(moves(seen, !by_walk), twice);  // on every standing frame
        }
        EXPECT_EQ(mem.u8(t + 0x90), s.sets_flag ? 1u : 0u);
        const std::vector<uint32_t> pans = s.pan_tag != 0 ? std::vector<uint32_t>(2, s.pan_tag) : std::vector<uint32_t>();
        EXPECT_EQ(camera_tags(), pans);
        // With the message over and the pan complete, the clear flag is the only thing left to
        // hold the step.
        if (s.advance == Advance::idle_and_flag) {
            // The message ends but the flag is clear and the actor moves: still held.
            mem.write_u8(t + 0x90, 0);
            standing(0);
            end_message();
            services->camera.script_returns({}, 0);
            frame();
            EXPECT_EQ(handler(t), s.state);
            // The actor stands again while the flag is still 0, so the releasing frame must set
            // the flag and pass the advance test in that order within one frame.
            standing(stand_actor);
        }
        // The frame that advances.
        end_message();
        // A running message here proves that a pan_only step does not wait for it.
        if (s.advance == Advance::pan_only) busy_message();
        services->camera.script_returns({}, 0);
        forget();
        frame();
        EXPECT_EQ(handler(t), s.next);
        // The pan is asked for once more on the releasing frame and reports completion, so its tag
        // comes before the cut: 775, then 780.
        std::vector<uint32_t> tags;
        if (s.pan_tag) tags.push_back(s.pan_tag);
        if (s.cut_tag) tags.push_back(s.cut_tag);
        EXPECT_EQ(camera_tags(), tags);
        const std::vector<uint32_t> said = s.message ? std::vector<uint32_t>(1, s.message) : std::vector<uint32_t>();
        EXPECT_EQ(messages(), said);
        std::vector<Move> walks, turns;
        // The stand test also runs on the releasing frame, so its request comes ahead of the
        // step's own moves.
        if (s.stand != Who::none && s.stand_walk.point != 0) walks.push_back(with_actor(s.stand_walk));
        if (s.stand != Who::none && s.stand_turn.point != 0) turns.push_back(with_actor(s.stand_turn));
        for (Move m : s.walks) walks.push_back({actor_b, m.point, 0});
        // This state also sends A to point 3. Row walks always belong to B, so the extra walk is
        // added here.
        if (s.state == s147::scene147_dialogue_cut_state_2_address) walks.push_back({actor_a, point(3), 0});
        // Only talk cut a has two turns: B to point 14 with 5, then A to point 1 with 20.
        for (size_t i = 0; i < s.turns.size(); ++i)
            turns.push_back({i == 1 ? actor_a : actor_b, s.turns[i].point, s.turns[i].param});
        EXPECT_EQ(moves(more->walk, false), walks);
        EXPECT_EQ(moves(more->turn, true), turns);
        // Fatal, because the loop below indexes both lists together.
        ASSERT_EQ(more->place.calls().size(), s.places.size());
        for (size_t i = 0; i < s.places.size(); ++i) {
            const auto& c = more->place.calls()[i];
            EXPECT_EQ(c.a0, s.places[i][0] == 0 ? actor_a : actor_b);
            // The coordinates arrive as raw float bits in integer argument words, so they are
            // converted back before comparing.
            EXPECT_EQ((std::vector<float>{float_of(c.a1), float_of(c.a2), float_of(c.a3)}),
                      (std::vector<float>{s.places[i][1], s.places[i][2], s.places[i][3]}));
        }
        EXPECT_EQ(services->sound.calls().size(), s.sound ? 1u : 0u);
        if (s.sound) {
            EXPECT_EQ(services->sound.calls()[0].a0, s.sound);
        }
        EXPECT_EQ(more->gesture.calls().size(), s.gesture ? 1u : 0u);
        if (s.gesture) {
            EXPECT_EQ(more->gesture.calls()[0].a0, actor_b);
            EXPECT_EQ(more->gesture.calls()[0].a1, object_array);
            EXPECT_EQ(more->gesture.calls()[0].a2, 2u);
        }
        if (s.clears_flag) {
            EXPECT_EQ(mem.u8(t + 0x90), 0u);
        } else if (s.sets_flag) {
            EXPECT_EQ(mem.u8(t + 0x90), 1u);
        }
        retire(t);
    }
}

TEST_F(Scene147Dialogue, APanThatIsRefusedIsAskedAgainAndTheCutCarriesItsValues) {
    // Eleven consecutive floats: the pan's eye x and z share the first, the second is its target
    // time, the next three are its target, and the last six are the cut's eye and target. Eye y is
    // expected as 2.5, which is not among them.
    data.floats(0x8024811C, {3.5f, 0.25f, 7.0f, 8.0f, 9.0f, -1.5f, -2.5f, -3.5f, -4.5f, -5.5f, -6.5f});
    const uint32_t t = scene_task(s147::scene147_talk_with_pan_a_address);
    standing(actor_b);
    // The first two requests are refused with 2 and later ones get 0. The pan is therefore asked
    // for on three frames, and the cut follows on the third, making four calls with the cut at
    // index 3.
    services->camera.script_returns({2, 2}, 0);
    frames(2);
    EXPECT_EQ(handler(t), s147::scene147_talk_with_pan_a_address);
    frame();
    ASSERT_EQ(services->camera.calls().size(), 4u);
    const auto pan = testbench::camera_request(services->camera.calls()[0]);
    EXPECT_EQ(pan.kind, 2u);
    EXPECT_EQ(pan.owner, t);
    // This pan gives a target time and no eye time.
    EXPECT_EQ(pan.eye_time, not_given);
    EXPECT_EQ((std::vector<float>{pan.eye[0], pan.eye[1], pan.eye[2]}), (std::vector<float>{3.5f, 2.5f, 3.5f}));
    EXPECT_EQ(pan.target_time, 0.25f);
    EXPECT_EQ((std::vector<float>{pan.target[0], pan.target[1], pan.target[2]}), (std::vector<float>{7.0f, 8.0f, 9.0f}));
    EXPECT_EQ(pan.f1, 0.0f);
    EXPECT_EQ(pan.f2, 35.0f);
    EXPECT_EQ(pan.w1, -1);
    EXPECT_EQ(pan.w2, -1);
    const auto c = testbench::camera_request(services->camera.calls()[3]);
    EXPECT_EQ(c.number, 780u);
    EXPECT_EQ(c.kind, 1u);
    EXPECT_EQ(c.eye_time, 0.0f);
    EXPECT_EQ((std::vector<float>{c.eye[0], c.eye[1], c.eye[2], c.target[0], c.target[1], c.target[2]}),
              (std::vector<float>{-1.5f, -2.5f, -3.5f, -4.5f, -5.5f, -6.5f}));
    retire(t);
}

// B keeps moving here, so B's walk request and the flag must both stay absent while A is turned on
// each of the two frames. The camera answer of 1 keeps the state from advancing.
TEST_F(Scene147Dialogue, TheGlideCutStateAlsoTurnsAWheneverAStands) {
    const uint32_t t = scene_task(s147::scene147_dialogue_glide_cut_state_address);
    standing(actor_a);
    services->camera.script_returns({}, 1);
    frames(2);
    EXPECT_EQ(moves(more->turn, true), (std::vector<Move>(2, Move{actor_a, point(2), 15})));
    EXPECT_EQ(mem.u8(t + 0x90), 0u);  // A's stand sets no flag
    EXPECT_TRUE(more->walk.calls().empty());
    retire(t);
}

TEST_F(Scene147Dialogue, PlaceActorsWaitsForBothActorsThenPlacesFacesAndSendsThem) {
    // The first float serves as both x and z of the eye, and the other three are the target.
    data.floats(0x8024810C, {4.5f, 1.0f, 2.0f, 3.0f});
    const uint32_t t = scene_task(s147::scene147_place_actors_state_address);
    // A nonzero start value, so that the 0 expected at the end shows that the state resets this
    // halfword before handing over to the fade.
    mem.write_u16(t + 0x3C, 12);
    // Only A is ready. The state must then do nothing at all, not even place A.
    more->can_move.on_call([this](uint8_t*, zephr_context* c) { c->r2 = static_cast<uint32_t>(c->r4) == actor_a ? 1 : 0; });
    frames(2);  // A could move, B not
    EXPECT_EQ(handler(t), s147::scene147_place_actors_state_address);
    EXPECT_TRUE(more->place.calls().empty());
    more->can_move.on_call([](uint8_t*, zephr_context* c) { c->r2 = 1; });
    frame();
    ASSERT_EQ(more->place.calls().size(), 2u);
    EXPECT_EQ(more->place.calls()[0].a0, actor_a);
    // Only z is compared: -33 for A and 17 for B.
    EXPECT_EQ(float_of(more->place.calls()[0].a3), -33.0f);
    EXPECT_EQ(more->place.calls()[1].a0, actor_b);
    EXPECT_EQ(float_of(more->place.calls()[1].a3), 17.0f);
    ASSERT_EQ(more->yaw.calls().size(), 2u);
    EXPECT_EQ((std::vector<uint32_t>{more->yaw.calls()[0].a1, more->yaw.calls()[1].a1}), (std::vector<uint32_t>{0, 4096}));
    // Each actor is sent off in the same frame it is placed, A to point 0 and B to point 15.
    EXPECT_EQ(moves(more->walk, false), (std::vector<Move>{{actor_a, point(0), 0}, {actor_b, point(15), 0}}));
    ASSERT_EQ(services->camera.calls().size(), 1u);
    const auto c = testbench::camera_request(services->camera.calls()[0]);
    EXPECT_EQ(c.tag, 0x80247460u);
    EXPECT_EQ(c.number, 716u);
    EXPECT_EQ(c.kind, 1u);
    EXPECT_EQ((std::vector<float>{c.eye[0], c.eye[1], c.eye[2], c.target[0], c.target[1], c.target[2]}),
              (std::vector<float>{4.5f, 2.5f, 4.5f, 1.0f, 2.0f, 3.0f}));
    EXPECT_EQ(mem.u16(t + 0x3C), 0u);
    EXPECT_EQ(handler(t), s147::scene147_fade_in_address);
    retire(t);
}

}  // namespace

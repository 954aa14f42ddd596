// The large actor's close-range states: one state-frame table over every
// state (pre-step, frame start, contact vector and number, the frame ended by
// a pending contact), one body table, the facing window, the strike's taxicab
// push and masked contact, the held camera, and the memory each state writes.
#include <bit>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "scene41_fixture.h"

namespace {

using namespace scene41_test;
using testbench::GuestRange;

// These tests drive an actor's close-range states one frame at a time against a scripted contact
// test, body collision and random source. A framed state runs an optional pre-step, the shared
// frame start, the contact test and then its body, and a pending contact stops it before the body.
// The tables check that order first, then what each body does on touch, timer or distance, and
// finally which memory it may change. Sentinel values planted before the frame tell a field left
// alone from one written. Fakes keep their call logs between rows, so each row clears the logs it
// counts.
constexpr uint32_t face_a = 0x80246964, await_a = 0x80246AA8, stalk = 0x80246B68, face_b = 0x80246C5C,
                   await_b = 0x80246DA0, approach = 0x80246E60, turn_to = 0x80246F24, push_until = 0x8024700C,
                   recover = 0x80247224, hold_camera = 0x802472C8, await_c = 0x80247420, face_c = 0x802474E4,
                   count_down = 0x80247FA8;
// Places where the close-range states hand control away. These states are never run here, only
// compared with the handler.
constexpr uint32_t director = 0x8024564C, volley_aim = 0x80247FEC, charge_at_player = 0x80246488;
constexpr uint32_t frame_start_entry = 0x80244AB0;
constexpr uint32_t body_push = 0x8025C7E4;  // its low half is the push halfword

// Turns an expected float into the raw word seen when it is passed in an integer register or on
// the stack.
uint32_t bits(float v) { return std::bit_cast<uint32_t>(v); }

// Puts a recording fake on the frame start, so the tests can tell whether a state ran it and what
// memory looked like at that moment.
class Scene41CloseRange : public Scene41Test {
protected:
    void SetUp() override {
        Scene41Test::SetUp();
        // Each contact vector's first word names it.
        for (uint32_t v : {0x80258F00u, 0x80258F18u, 0x80258F3Cu, 0x80258F48u, 0x80258F60u, 0x80258F6Cu})
            mem.write_words(v, {v, v + 4, v + 8});
        // Four distinct volumes, 0.25 to 3.25, show which word a sound was read from.
        for (uint32_t i = 0; i < 4; ++i) mem.write_f32(0x8025C5B0 + 4 * i, 0.25f + static_cast<float>(i));
        mem.write_u32(body_push, 0x0000004D);  // the push halfword 77
        start = std::make_unique<PatchedEntryFake>(frame_start_entry, s41::scene41_actor_frame_start);
        // Records the marker at the moment the frame start is entered. This is the only way to
        // tell a state that hides it beforehand from one that hides it afterwards, since both end
        // with 0.
        start->on_call([this](uint8_t*, zephr_context*) { marker_at_start = mem.u32(var::marker); });
        // A fixed draw of 9 makes the timers recognisable: 64 + 9 = 73 after a touch wait and 128
        // + 9 = 137 for the charge out of the stalk.
        more->rng.script_returns({}, 9);
    }
    // The frame-start patch must come off before the base fixture it was laid over is torn down.
    void TearDown() override {
        start.reset();
        Scene41Test::TearDown();
    }
    // The yaw from the origin toward (x, z) in 13-bit units, worked out by the game's own routine
    // so that rounding agrees with the states.
    int16_t direction_to(float x, float z) {
        return static_cast<int16_t>(call(s6::atan2_13bit_address, {testbench::F32{x}, testbench::F32{z}}).v0_s32());
    }
    // The actor (7 parts: the strike reads object 6) at the origin, yaw `yaw`, in `state`.
    testbench::SceneActor large(uint32_t state, int16_t yaw = 0) { return creature(state, 7, 0.0f, 0.0f, yaw); }
    // Leaves out the masked-collision, part-position and random logs. A test that counts masked
    // calls or draws has to clear those itself.
    void clear_calls() {
        start->clear_calls();
        more->contact.clear_calls();
        more->contact_b.clear_calls();
        more->positional.clear_calls();
        services->animate_model_ended.clear_calls();
        services->camera.clear_calls();
        push->clear_calls();
    }
    std::unique_ptr<PatchedEntryFake> start;
    uint32_t marker_at_start = 0;
};

// The contact test answers "pending" throughout, so each state must stop there: no body collision,
// no timer step, no turn and no new handler. What remains visible is the pre-step, the frame start
// and the arguments of the contact test.
TEST_F(Scene41CloseRange, EveryStateRunsItsFrameAndAPendingContactEndsIt) {
    struct Row {
        const char* name;
        uint32_t state;
        bool hides_marker, hides_after_start, sets_work_bit, frame_start;
        uint32_t vector, number;
        bool masked;  // the contact test of the strike's second part set
    };
    // The exceptions are the point of this table: two states hide the marker only after the frame
    // start, the touch recovery has no frame start, the turn to the player passes 5 instead of 10,
    // and the strike uses the masked test.
    const std::vector<Row> rows{
        {"face a", face_a, true, false, false, true, 0x80258F3C, 10, false},
        {"await touch a", await_a, false, false, false, true, 0x80258F18, 10, false},
        {"stalk", stalk, false, false, false, true, 0x80258F48, 10, false},
        {"face b", face_b, true, false, false, true, 0x80258F3C, 10, false},
        {"await touch b", await_b, false, false, false, true, 0x80258F18, 10, false},
        {"approach", approach, false, false, false, true, 0x80258F48, 10, false},
        {"turn to player", turn_to, true, true, false, true, 0x80258F3C, 5, false},
        {"push until touch", push_until, false, false, false, true, 0x80258F60, 10, true},
        {"touch recover", recover, false, false, false, false, 0x80258F00, 10, false},
        {"hold camera", hold_camera, true, true, false, true, 0x80258F6C, 10, false},
        {"await touch c", await_c, false, false, true, true, 0x80258F18, 10, false},
        {"face c", face_c, false, false, false, true, 0x80258F3C, 10, false},
    };
    place_player(0.0f, 0.0f, 100.0f);
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        // Yaw 1000 is well off the player straight ahead, so a body that ran by mistake would turn
        // the actor and be noticed.
        const testbench::SceneActor a = large(r.state, 1000);
        mem.write_u16(a.task + 0x94, 5);
        mem.write_u32(var::marker, 7);
        mem.write_u32(a.task + 0x2C, 0);
        (r.masked ? more->contact_b : more->contact).script_returns({}, 1);  // armed, no contact yet
        clear_calls();
        // An impossible value, so that a reading left by the previous row cannot pass for this
        // one.
        marker_at_start = 0xDEAD;
        call_state(r.state, a.task);
        EXPECT_EQ(handler(a.task), r.state) << "the frame ends at the contact test";
        ASSERT_EQ(start->calls().size(), r.frame_start ? 1u : 0u);
        if (r.frame_start) {
            EXPECT_EQ(start->calls()[0].a0, a.task);
            // Expects 0 only where the marker is hidden before the frame start. States that hide
            // it later still show the planted 7 here.
            EXPECT_EQ(marker_at_start, r.hides_marker && !r.hides_after_start ? 0u : 7u) << "pre-step order";
        }
        // After the frame the marker is 0 for both kinds of hiding state and still 7 for the rest.
        EXPECT_EQ(mem.u32(var::marker), r.hides_marker ? 0u : 7u);
        EXPECT_EQ(mem.u32(a.task + 0x2C) & 0x80, r.sets_work_bit ? 0x80u : 0u);
        const auto& tests = (r.masked ? more->contact_b : more->contact).calls();
        ASSERT_EQ(tests.size(), 1u);
        EXPECT_EQ(tests[0].a0, object_array);
        EXPECT_EQ(tests[0].a1, a.model);
        // The vector is passed as three separate words read from memory. Since each word was
        // filled with a value derived from its own address, a swapped or shifted component would
        // show.
        EXPECT_EQ(tests[0].a2, r.vector);
        EXPECT_EQ(tests[0].a3, r.vector + 4);
        EXPECT_EQ(tests[0].stack[0], r.vector + 8);
        EXPECT_EQ(tests[0].stack[1], r.number);
        // The masked variant takes one more argument, the set of parts. It is the same mask the
        // strike uses for its second masked collision.
        if (r.masked) {
            EXPECT_EQ(tests[0].stack[2], 0x1C0FFEu);
        }
        EXPECT_TRUE(services->animate_model_ended.calls().empty()) << "no body collision after a pending contact";
        EXPECT_EQ(mem.u16(a.task + 0x94), 5) << "timers count only frames whose body runs";
        EXPECT_EQ(mem.u16(a.records[0] + 0x12), 1000) << "no turn";
        (r.masked ? more->contact_b : more->contact).script_returns({}, 0);
        retire(a.task);
    }
    // The countdown state is not framed: no frame start, no contact test, no body collision.
    const testbench::SceneActor a = large(count_down);
    // The countdown still lowers its timer, 2 to 1, which shows that its body ran without any of
    // the frame steps.
    mem.write_u16(a.task + 0x94, 2);
    clear_calls();
    call_state(count_down, a.task);
    EXPECT_TRUE(start->calls().empty());
    EXPECT_TRUE(more->contact.calls().empty());
    EXPECT_TRUE(services->animate_model_ended.calls().empty());
    EXPECT_EQ(mem.u16(a.task + 0x94), 1);
}

// With no contact pending the bodies run, and each row gives one reason to leave or to stay.
// Besides the next state it checks the fields a hand-over may touch, with 7 and 9 marking a marker
// and a follow-camera byte that must be left alone.
TEST_F(Scene41CloseRange, TheBodiesHandOverByTouchTimerAndDistance) {
    struct Row {
        const char* name;
        uint32_t state;
        bool touch;       // the body collision's answer
        uint16_t timer;   // u16 +0x94 on entry
        float pz;         // the player at (0, 0, pz), straight ahead of the actor
        uint32_t next;    // 0: stays
        uint16_t timer_after;
        uint16_t armed;   // the contact test armed after the frame
        uint32_t marker;  // scene41_marker_shown after the frame (7 untouched)
        uint32_t work_bit;
        uint8_t follow;   // scene41_follow_camera_on after (9 untouched)
        uint32_t sound;   // 0: none
        float volume;
    };
    // Edges worth keeping: distances are strict, so 108 and 162 stay while 107 and 161 leave. The
    // stalk checks its timer before the distance, so a timer of 0 with the player at 50 goes to
    // the volley and not to the charge. Timers end below zero, so 1 becomes 0 and stays, and 0
    // becomes 0xFFFF and leaves.
    const std::vector<Row> rows{
        {"face a, facing", face_a, false, 5, 300.0f, await_a, 5, 1, 0, 0, 9, 1642, 0.25f},
        {"face b, facing", face_b, false, 5, 300.0f, await_b, 5, 1, 0, 0, 9, 1642, 1.25f},
        {"face c, facing", face_c, false, 5, 300.0f, director, 5, 1, 7, 0, 9, 0, 0.0f},
        {"await touch a, no touch", await_a, false, 5, 300.0f, 0, 5, 0, 7, 0, 9, 0, 0.0f},
        {"await touch a, touch", await_a, true, 5, 300.0f, stalk, 73, 1, 7, 0x80, 9, 0, 0.0f},
        {"await touch b, touch", await_b, true, 5, 300.0f, approach, 73, 1, 7, 0x80, 9, 0, 0.0f},
        {"stalk, timer out", stalk, false, 0, 50.0f, volley_aim, 0xFFFF, 0, 7, 0, 9, 0, 0.0f},
        {"stalk, far", stalk, false, 5, 300.0f, 0, 4, 0, 7, 0, 9, 0, 0.0f},
        {"stalk, exactly 108 away", stalk, false, 5, 108.0f, 0, 4, 0, 7, 0, 9, 0, 0.0f},
        {"stalk, within 108", stalk, false, 5, 107.0f, charge_at_player, 137, 1, 7, 0, 9, 0, 0.0f},
        {"approach, exactly 162 away", approach, false, 5, 162.0f, 0, 5, 0, 7, 0, 9, 0, 0.0f},
        {"approach, within 162", approach, false, 5, 161.0f, director, 5, 1, 1, 0, 9, 0, 0.0f},
        {"turn to player, facing", turn_to, false, 5, 300.0f, push_until, 5, 1, 0, 0, 9, 1645, 2.25f},
        {"touch recover, counting", recover, false, 1, 300.0f, 0, 0, 0, 7, 0, 9, 0, 0.0f},
        {"touch recover, out", recover, false, 0, 300.0f, director, 0xFFFF, 1, 7, 0, 9, 0, 0.0f},
        {"hold camera, no touch", hold_camera, false, 5, 300.0f, 0, 5, 0, 0, 0x80, 0, 0, 0.0f},
        {"hold camera, touch", hold_camera, true, 5, 300.0f, await_c, 5, 1, 0, 0, 0, 0, 0.0f},
        {"await touch c, no touch", await_c, false, 5, 300.0f, 0, 5, 0, 7, 0x80, 9, 0, 0.0f},
        {"await touch c, touch", await_c, true, 5, 300.0f, face_c, 5, 1, 7, 0, 1, 0, 0.0f},
        {"count down, counting", count_down, false, 3, 300.0f, 0, 2, 0, 7, 0, 9, 0, 0.0f},
        {"count down, out", count_down, false, 0, 300.0f, director, 0xFFFF, 1, 7, 0, 9, 0, 0.0f},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        place_player(0.0f, 0.0f, r.pz);
        // The actor looks straight at the player, so the face states hand over at once and no row
        // depends on turning.
        const testbench::SceneActor a = large(r.state, direction_to(0.0f, r.pz));
        mem.write_u16(a.task + 0x94, r.timer);
        // The held camera enters with the work bit already set, because its rows check that the
        // bit survives waiting and is cleared by the touch.
        mem.write_u32(a.task + 0x2C, r.state == hold_camera ? 0x80 : 0);
        mem.write_u32(var::marker, 7);
        mem.write_u8(var::follow_camera, 9);
        services->animate_model_ended.script_returns({}, r.touch ? 1 : 0);
        clear_calls();
        call_state(r.state, a.task);
        EXPECT_EQ(handler(a.task), r.next == 0 ? r.state : r.next);
        EXPECT_EQ(mem.u16(a.task + 0x94), r.timer_after);
        EXPECT_EQ(mem.u16(a.model + 0x78), r.armed);
        EXPECT_EQ(mem.u32(var::marker), r.marker);
        EXPECT_EQ(mem.u32(a.task + 0x2C) & 0x80, r.work_bit);
        EXPECT_EQ(var_u8(var::follow_camera), r.follow);
        // Exactly one sound or none, so a state that played its hand-over sound while still
        // waiting would fail.
        ASSERT_EQ(more->positional.calls().size(), r.sound != 0 ? 1u : 0u);
        if (r.sound != 0) {
            const auto& s = more->positional.calls()[0];
            EXPECT_EQ(s.a3, r.sound);
            EXPECT_EQ(s.stack[0], bits(r.volume));
            EXPECT_EQ(s.stack[1], bits(1.0f));
        }
        // The touch waits draw their timer from rng_next(64), the stalk's charge from rng_next(128).
        if (r.timer_after == 73 || r.timer_after == 137) {
            // The bound passed to the generator is checked as well, since the fixed answer of 9
            // would hide a wrong range.
            ASSERT_EQ(more->rng.calls().size(), 1u);
            EXPECT_EQ(more->rng.calls()[0].a0, r.timer_after == 73 ? 64u : 128u);
        } else {
            EXPECT_TRUE(more->rng.calls().empty());
        }
        // The shared clearing helper does not cover the random log, and the next row needs it
        // empty.
        more->rng.clear_calls();
        services->animate_model_ended.script_returns({}, 0);
        retire(a.task);
    }
}

// Sweeps the yaw error over the edges of the window for the three states that turn to the player.
// The decision uses the yaw before this frame's turn: an error of 512 is turned down to 448 in the
// same frame and still does not hand over.
TEST_F(Scene41CloseRange, TheFaceStatesUseTheWindow511) {
    place_player(0.0f, 0.0f, 100.0f);
    const int16_t ahead = direction_to(0.0f, 100.0f);
    struct Row {
        uint32_t d;
        bool facing;
    };
    for (const Row& r : {Row{0, true}, Row{511, true}, Row{7681, true}, Row{8190, true}, Row{512, false},
                         Row{7680, false}, Row{8191, false}}) {
        for (uint32_t state : {face_a, face_b, face_c}) {
            SCOPED_TRACE(std::to_string(r.d) + " in " + std::to_string(state));
            // The error is added to the exact direction and wrapped, so 7681 stands for 511 units
            // to the other side.
            const testbench::SceneActor a = large(state, static_cast<int16_t>((ahead + r.d) & 0x1FFF));
            call_state(state, a.task);
            EXPECT_EQ(handler(a.task) != state, r.facing);
            EXPECT_EQ(mem.u16(a.model + 0x78), r.facing ? 1 : 0);
            // The turn by 64 toward the player runs either way.
            const uint32_t before = r.d < 4096 ? r.d : 8192 - r.d;
            // Error and result are both folded to the shorter way round. For d = 7681 that is 511
            // before and 447 after; for 8190 it is 2, and the turn stops at 0 instead of
            // overshooting.
            const uint32_t d = static_cast<uint32_t>(mem.u16(a.records[0] + 0x12) - ahead) & 0x1FFF;
            EXPECT_EQ(d < 4096 ? d : 8192 - d, before < 64 ? 0 : before - 64);
            retire(a.task);
        }
    }
}

// The strike pushes the player when |dx| + |dy| + |dz| from part 12 is below 40. Taxicab distance
// matters here: (-20, 0, 20) is about 28 in a straight line but sums to 40, so there is no push.
TEST_F(Scene41CloseRange, TheStrikePushesByTaxicabDistanceFromPart12AndEndsOnObject6sByte) {
    struct Row {
        const char* name;
        float dx, dy, dz;  // the player from part 12
        bool pushed;
    };
    part_point[0] = 10.0f;
    part_point[1] = 20.0f;
    part_point[2] = 30.0f;
    for (const Row& r : {Row{"sum 39", 20.0f, 10.0f, 9.0f, true}, Row{"sum 40", 20.0f, 20.0f, 0.0f, false},
                         Row{"negative offsets, sum 39", -20.0f, -10.0f, -9.0f, true},
                         Row{"euclid 28 but sum 40", -20.0f, 0.0f, 20.0f, false}}) {
        SCOPED_TRACE(r.name);
        const testbench::SceneActor a = large(push_until, 300);
        // The player's position is built from part 12 plus the row's offset, so the table's sums
        // are the very distances the strike measures.
        place_player(10.0f + r.dx, 20.0f + r.dy, 30.0f + r.dz);
        clear_calls();
        // Cleared apart from the helper because exactly two masked calls are expected below.
        more->masked.clear_calls();
        call_state(push_until, a.task);
        ASSERT_EQ(push->calls().size(), r.pushed ? 1u : 0u);
        if (r.pushed) {
            const auto& p = push->calls()[0];
            // Yaw 300 plus 2048, a quarter of 8192, gives 2348. The last argument, 77, is the
            // halfword planted in SetUp.
            EXPECT_EQ(p.a0, 2348u) << "a quarter turn off the yaw";
            EXPECT_EQ(p.a1, bits(2.0f));
            EXPECT_EQ(p.a2, bits(2.0f));
            EXPECT_EQ(p.a3, 77u);
        }
        EXPECT_EQ(more->part_position.calls().back().a3, 12u);
        EXPECT_EQ(a0s(more->masked).size(), 2u);
        // The two masks share no bit and together fill the low 24, so the parts are split into two
        // sets and each is collided once. The order counts, because a pending contact ends the
        // frame between the two calls.
        EXPECT_EQ(more->masked.calls()[0].a2, 0xE3F001u);
        EXPECT_EQ(more->masked.calls()[1].a2, 0x1C0FFEu);
        EXPECT_EQ(services->animate_model_ended.calls().size(), 1u);
        EXPECT_EQ(handler(a.task), push_until) << "object 6's contact byte is 0";
        retire(a.task);
    }
    // The push angle wraps as a signed halfword; the contact byte of object 6 ends the strike.
    const testbench::SceneActor a = large(push_until, 8000);
    // The player stands exactly on part 12, so all offsets are 0 and the push must still happen.
    place_player(10.0f, 20.0f, 30.0f);
    mem.write_u8(a.records[6] + 0x6A, 1);
    // The old timer of 3 must be replaced by a fixed 64 on the way to the recovery, with no random
    // draw involved.
    mem.write_u16(a.task + 0x94, 3);
    clear_calls();
    call_state(push_until, a.task);
    ASSERT_EQ(push->calls().size(), 1u);
    // 8000 + 2048 = 10048 is passed on as it is. The angle is not reduced to 13 bits, only kept to
    // a signed halfword, which 10048 still fits.
    EXPECT_EQ(static_cast<int32_t>(push->calls()[0].a0), static_cast<int16_t>(10048));
    EXPECT_EQ(handler(a.task), recover);
    EXPECT_EQ(mem.u16(a.task + 0x94), 64);
    EXPECT_EQ(mem.u16(a.model + 0x78), 1);
    ASSERT_EQ(more->positional.calls().size(), 1u);
    EXPECT_EQ(more->positional.calls()[0].a3, 1640u);
    EXPECT_EQ(more->positional.calls()[0].stack[0], bits(3.25f));
    // A pending masked contact ends the frame before the last collisions and the byte.
    const testbench::SceneActor b = large(push_until);
    mem.write_u8(b.records[6] + 0x6A, 1);
    // A contact is answered in this one frame although object 6's byte is already set. The strike
    // must stay, because the byte is read only after the contact test.
    more->contact_b.script_returns({1}, 0);
    more->masked.clear_calls();
    clear_calls();
    call_state(push_until, b.task);
    EXPECT_EQ(more->masked.calls().size(), 1u);
    EXPECT_TRUE(services->animate_model_ended.calls().empty());
    EXPECT_EQ(handler(b.task), push_until);
}

// Two camera rules: the recovery runs without the frame start and so without the follow camera,
// and the held camera asks for the view the camera already has.
TEST_F(Scene41CloseRange, TheRecoveryHasNoFrameStartAndTheHoldKeepsTheCameraWhereItIs) {
    const testbench::SceneActor a = large(recover);
    mem.write_u8(var::follow_camera, 1);
    place_player(100.0f, 0.0f, 5.0f);  // beyond the follow camera's dead zone
    // A timer of 2 needs three frames: 2 to 1, 1 to 0, then below zero, when the director takes
    // over.
    mem.write_u16(a.task + 0x94, 2);
    clear_calls();
    frames(3);
    EXPECT_EQ(handler(a.task), director);
    EXPECT_TRUE(start->calls().empty());
    EXPECT_TRUE(services->camera.calls().empty()) << "no follow camera in the recovery";
    retire(a.task);

    // Six different values in the camera record, the first three for the eye and the last three
    // for the target, make it visible if the hold mixes them up or uses some other source.
    for (uint32_t i = 0; i < 6; ++i) mem.write_f32(camera_record + 0x30 + 4 * i, 1.5f + static_cast<float>(i));
    const testbench::SceneActor h = large(hold_camera);
    // With the follow camera off, the single request counted below belongs to the hold itself.
    mem.write_u8(var::follow_camera, 0);
    clear_calls();
    call_state(hold_camera, h.task);
    ASSERT_EQ(services->camera.calls().size(), 1u);
    const testbench::SeenCameraRequest q = testbench::camera_request(services->camera.calls()[0]);
    EXPECT_EQ(q.tag, 0x8025C22Cu);
    EXPECT_EQ(q.number, 1151u);
    EXPECT_EQ(q.owner, h.task);
    EXPECT_EQ(q.mode, 0u);
    EXPECT_EQ(q.kind, 1u);
    EXPECT_EQ(q.eye_time, 4.0f);
    EXPECT_EQ(q.eye[0], 1.5f);
    EXPECT_EQ(q.eye[1], 2.5f);
    EXPECT_EQ(q.eye[2], 3.5f);
    // The target time is 2 to the power 32, far above the eye's 4.0, so the two times must not be
    // swapped or merged.
    EXPECT_EQ(q.target_time, 4294967296.0f);
    EXPECT_EQ(q.target[0], 4.5f);
    EXPECT_EQ(q.target[1], 5.5f);
    EXPECT_EQ(q.target[2], 6.5f);
    EXPECT_EQ(q.f1, 0.0f);
    EXPECT_EQ(q.f2, 35.0f);
    EXPECT_EQ(q.w1, -1);
    EXPECT_EQ(q.w2, -1);
}

// Each state is set up so that its hand-over is due, since that is the frame in which it writes
// the most. The allowed list is shared, so it limits the states as a group.
TEST_F(Scene41CloseRange, EachStateWritesOnlyItsFields) {
    struct Row {
        const char* name;
        uint32_t state;
        bool touch;
    };
    place_player(0.0f, 0.0f, 100.0f);
    const int16_t ahead = direction_to(0.0f, 100.0f);
    for (const Row& r : {Row{"face a", face_a, false}, Row{"await a", await_a, true}, Row{"stalk", stalk, false},
                         Row{"face b", face_b, false}, Row{"await b", await_b, true}, Row{"approach", approach, false},
                         Row{"turn to", turn_to, false}, Row{"push until", push_until, false},
                         Row{"recover", recover, false}, Row{"hold camera", hold_camera, true},
                         Row{"await c", await_c, true}, Row{"face c", face_c, false},
                         Row{"count down", count_down, false}}) {
        SCOPED_TRACE(r.name);
        const testbench::SceneActor a = large(r.state, ahead);
        // The strike ends only when this byte of object 6 is set; the other states get it too.
        mem.write_u8(a.records[6] + 0x6A, 1);
        // A timer of 0 runs out at once for the recovery and the countdown. The stalk gets 5,
        // because with 0 it would leave for the volley before looking at the player, who is moved
        // to within 108 for it.
        mem.write_u16(a.task + 0x94, r.state == stalk ? 5 : 0);
        if (r.state == stalk) place_player(0.0f, 0.0f, 50.0f);
        services->animate_model_ended.script_returns({}, r.touch ? 1 : 0);
        mem.write_u32(a.task + 0x1C, r.state);
        // Objects are collected before the snapshot so that the comparison sees only what the
        // state wrote.
        call(s6::collect_task_objects_address, {a.task});
        testbench::MemorySnapshot before(rdram());
        call(r.state, {a.task, object_array});
        const std::vector<GuestRange> allowed{{a.task + 0x1C, 4}, {a.task + 0x2C, 4}, {a.task + 0x94, 2},
                                              {a.model + 0x78, 2}, {a.records[0] + 0x12, 2}, {var::marker, 4},
                                              {var::follow_camera, 1}};
        EXPECT_EQ(unexpected_changes(before, allowed), "");
        // Guards the test itself: a state that did nothing would pass the memory check, so leaving
        // its handler is required too.
        EXPECT_NE(handler(a.task), r.state) << "each state's hand-over was due";
        services->animate_model_ended.script_returns({}, 0);
        // Puts the player back at 100, since the stalk row moved him and the next row's distance
        // and facing depend on it.
        place_player(0.0f, 0.0f, 100.0f);
        retire(a.task);
    }
}

}  // namespace

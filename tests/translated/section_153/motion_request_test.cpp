// The module's motion request and the reaction's end countdown: the angled
// start by flag word and heading, the direct start, the 0x1050 interlock that
// keeps the first request, the parameter's 16-bit pattern; the countdown's
// 21 camera calls and its 22nd (motion reset, game mode 8, the idle state),
// without camera on map 56, at once for a counter left high, and a refused
// mode request that is not asked again.
#include <gtest/gtest.h>

#include <bit>

#include "section153_rig.h"
#include "velquora/section_006.h"
#include "velquora/section_011.h"

namespace {

using namespace section153_rig;
namespace s6 = velquora::section_6;
namespace s11 = velquora::section_11;
using testbench::F32;
using testbench::PatchedEntryFake;

// The three request outputs checked here sit apart: the vector is twelve bytes at velocity, the
// parameter a halfword, and the flag word a halfword inside the game state.
constexpr uint32_t set_motion_velocity = 0x8037BAEC, start_angled_velocity = 0x8037BB4C;
constexpr uint32_t countdown = 0x8037B86C, idle = 0x8037B9E4;
constexpr uint32_t velocity = 0x8038A930, parameter = 0x80388A68, flags = gs + 0xEF0;
constexpr uint32_t frames_byte = 0x8038A93C, repeat_block = 0x80089356;
constexpr uint32_t task = 0x80569000, model = 0x80569200, player = 0x80569300, player_rec = 0x80569400;
constexpr uint32_t camera = 0x80569500, camera_rec = 0x80569600;

class MotionRequest : public Section153Test {
protected:
    void SetUp() override {
        Section153Test::SetUp();
        reset_request();
    }
    // Plants values that no case asks for, so a refused request shows up as -9.0 and 0x7777 left
    // in place. It doesn't touch the flag word, which each test sets for itself.
    void reset_request() {
        mem.write_words(velocity, {bits(-9.0f), bits(-9.0f), bits(-9.0f)});
        mem.write_u16(parameter, 0x7777);
    }
    // The angle is an integer first argument, so under the MIPS o32 convention the floats after it
    // travel in general registers; that is why they are passed as bit patterns instead of F32.
    testbench::CallResult angled(uint32_t angle, float vy, float speed, uint32_t p) {
        return call(start_angled_velocity, {angle, bits(vy), bits(speed), p});
    }
    // Only x and z take a tolerance, because they are worked out from heading and speed in the
    // angled start. The y component is handed through and must match exactly.
    void expect_vector(float x, float y, float z, float tolerance) {
        EXPECT_NEAR(mem.f32(velocity), x, tolerance);
        EXPECT_EQ(mem.f32(velocity + 4), y);
        EXPECT_NEAR(mem.f32(velocity + 8), z, tolerance);
    }
    // The complete set of bytes an accepted request may change. Because these ranges are exempt
    // from the snapshot comparison, their contents have to be checked separately, above all after
    // a refusal.
    std::vector<testbench::GuestRange> outputs() const { return {{velocity, 12}, {parameter, 2}, {flags, 2}}; }
};

TEST_F(MotionRequest, TheAngledStartFollowsTheFlagWordAndTheHeading) {
    struct Case {
        uint16_t flags;
        uint32_t angle;
        bool started;
        float x, z;
    };
    // With speed 5, angle 0 points along z and angle 2048 along x, so 2048 acts as a quarter turn.
    // The bits 0x0010, 0x0040 and 0x1000 each block alone, at both angles. 0x0FAF sets every lower
    // bit except 0x0010 and 0x0040, which shows that none of the others blocks.
    const Case cases[] = {{0x0000, 0, true, 0.0f, 5.0f},     {0x0000, 2048, true, 5.0f, 0.0f},
                          {0x0010, 0, false, -9.0f, -9.0f},  {0x0010, 2048, false, -9.0f, -9.0f},
                          {0x0040, 0, false, -9.0f, -9.0f},  {0x0040, 2048, false, -9.0f, -9.0f},
                          {0x1000, 0, false, -9.0f, -9.0f},  {0x1000, 2048, false, -9.0f, -9.0f},
                          {0x0FAF, 2048, true, 5.0f, 0.0f}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << std::hex << "flags 0x" << c.flags << std::dec << ", angle " << c.angle);
        reset_request();
        mem.write_u16(flags, c.flags);
        // Taken after the planted values and flags are written, so only the call's own writes
        // count as changes.
        const testbench::MemorySnapshot before(rdram());
        EXPECT_EQ(angled(c.angle, 2.0f, 5.0f, 0x1234).v0_u32(), c.started ? 1u : 0u);
        EXPECT_EQ(unexpected_changes(before, outputs()), "");
        expect_vector(c.x, c.started ? 2.0f : -9.0f, c.z, 1e-3f);
        EXPECT_EQ(mem.u16(parameter), c.started ? 0x1234u : 0x7777u);
        // Acceptance adds 0x1000 and keeps the other bits, so 0x0FAF becomes 0x1FAF. A refusal
        // leaves the word as it was.
        EXPECT_EQ(mem.u16(flags), c.started ? c.flags | 0x1000 : c.flags);
    }
}

TEST_F(MotionRequest, ASecondRequestIsRefusedAndKeepsTheFirst) {
    mem.write_u16(flags, 0);
    EXPECT_EQ(angled(0, 2.0f, 5.0f, 0xFFFF).v0_u32(), 1u);
    expect_vector(0.0f, 2.0f, 5.0f, 0.0f);
    EXPECT_EQ(mem.u16(parameter), 0xFFFFu) << "a negative parameter keeps its 16-bit pattern";
    // The first request has set 0x1000, so from here both entry points must return 0. The empty
    // list of allowed ranges means that not even a rewrite of the vector with new values is
    // tolerated.
    const testbench::MemorySnapshot before(rdram());
    EXPECT_EQ(angled(2048, 7.0f, 3.0f, 0x0001).v0_u32(), 0u);
    // With a float in front, the first two floats go in float registers and the third in a general
    // register, hence two F32 values followed by raw bits.
    EXPECT_EQ(call(set_motion_velocity, {F32{1.0f}, F32{2.0f}, bits(3.0f), uint32_t{4}}).v0_u32(), 0u);
    EXPECT_EQ(unexpected_changes(before, {}), "");
}

TEST_F(MotionRequest, TheDirectStartStoresTheVectorAsGiven) {
    // 0x0080 lies outside the 0x1050 mask, so the request is accepted and the word becomes 0x1080.
    // The parameter 0x0001FFFE loses its upper half and is stored as 0xFFFE.
    mem.write_u16(flags, 0x0080);
    const testbench::MemorySnapshot before(rdram());
    EXPECT_EQ(call(set_motion_velocity, {F32{1.25f}, F32{-2.5f}, bits(3.75f), uint32_t{0x0001FFFE}}).v0_u32(), 1u);
    EXPECT_EQ(unexpected_changes(before, outputs()), "");
    expect_vector(1.25f, -2.5f, 3.75f, 0.0f);
    EXPECT_EQ(mem.u16(parameter), 0xFFFEu);
    EXPECT_EQ(mem.u16(flags), 0x1080u);
    // Each blocking bit is tried alone. The vector must still be the one from the accepted call
    // above, since nothing resets it between the rounds.
    for (uint16_t blocked : {uint16_t{0x0010}, uint16_t{0x0040}, uint16_t{0x1000}}) {
        mem.write_u16(flags, blocked);
        EXPECT_EQ(call(set_motion_velocity, {F32{9.0f}, F32{9.0f}, bits(9.0f), uint32_t{9}}).v0_u32(), 0u) << blocked;
        expect_vector(1.25f, -2.5f, 3.75f, 0.0f);
    }
}

// Lays out the task, model, player and camera records that the countdown reads, with the countdown
// installed as the task's handler. The fakes on its four callees record the arguments, so the
// tests can check what it asked for as well as what it wrote.
class ReactionEnd : public Section153Test {
protected:
    void SetUp() override {
        Section153Test::SetUp();
        mem.write_words(task + 0x5C, {model});
        // This vector is added to the player position to give the expected camera goal: (10, 20,
        // 30) plus (1, -2, 0.5) is (11, 18, 30.5).
        mem.write_words(task + 0x40, {bits(1.0f), bits(-2.0f), bits(0.5f)});
        // The second word holds two halfwords in big-endian order: 0x0012 at +0x20 and the flags
        // 0x0013 at +0x22. The reset replaces only the latter.
        mem.write_words(model + 0x1C, {0x01900077, 0x00120013, bits(1.5f)});
        bind_player(player, player_rec);
        mem.write_words(gs + 0xE8, {camera});
        mem.write_words(camera + 0x2C, {camera_rec});
        mem.write_words(player_rec + 4, {bits(10.0f), bits(20.0f), bits(30.0f)});
        mem.write_words(camera_rec + 0x30, {bits(4.0f), bits(5.0f), bits(6.0f)});
        mem.write_u16(repeat_block, 0x5555);
        mem.write_words(task + 0x1C, {countdown});
    }
    uint32_t handler() const { return mem.u32(task + 0x1C); }
    PatchedEntryFake goal{s11::set_camera_goal_address, s11::set_camera_goal};
    PatchedEntryFake parts{s11::set_objects_vec5c_all_address, s11::set_objects_vec5c_all};
    PatchedEntryFake repeat{s6::clear_button_repeat_all_address, s6::clear_button_repeat_all};
    PatchedEntryFake mode{s11::request_game_mode_address, s11::request_game_mode};
};

TEST_F(ReactionEnd, TheTwentySecondCallAsksForGameModeEight) {
    for (const uint16_t map : {uint16_t{12}, uint16_t{56}}) {
        SCOPED_TRACE(map);
        // Both maps share the fakes and the guest memory, so the recorded calls, the counter, the
        // model flags and the handler must be put back before each pass. Without that, map 56
        // would still hold the 22 camera calls of map 12.
        for (auto* f : {&goal, &parts, &repeat, &mode}) f->clear_calls();
        mem.write_u16(gs + 0x04, map);
        mem.write_u8(frames_byte, 0);
        mem.write_u16(repeat_block, 0x5555);
        mem.write_u16(model + 0x22, 0x0013);
        mem.write_words(task + 0x1C, {countdown});
        // The empty script leaves only the fallback value, so the mode request is answered with 1,
        // accepted.
        mode.script_returns({}, 1);
        // The counter starts at 0 and rises by one per call. Through call 21 the handler must stay
        // installed, with no mode request, no part update and the repeat block untouched.
        for (int call = 1; call <= 21; ++call) {
            call_handler(countdown, task);
            ASSERT_EQ(handler(), countdown) << call;
        }
        EXPECT_TRUE(mode.calls().empty());
        EXPECT_TRUE(parts.calls().empty());
        EXPECT_EQ(mem.u16(repeat_block), 0x5555u);
        const testbench::MemorySnapshot before(rdram());
        call_handler(countdown, task);
        EXPECT_EQ(unexpected_changes(before, {{model + 0x22, 2}, {frames_byte, 1}, {repeat_block, 2}, {task + 0x1C, 4}}), "");
        EXPECT_EQ(handler(), idle);
        ASSERT_EQ(mode.calls().size(), 1u);
        const auto& m = mode.calls()[0];
        // The fifth argument is read from the stack because only four fit in the argument
        // registers.
        EXPECT_EQ((std::array<uint32_t, 5>{m.a0, m.a1, m.a2, m.a3, m.stack[0]}), (std::array<uint32_t, 5>{8, 117, 4, 4, 0}));
        EXPECT_EQ(mem.u16(model + 0x22), 256u);
        ASSERT_EQ(parts.calls().size(), 1u);
        EXPECT_EQ(parts.calls()[0].a0, object_array);
        EXPECT_EQ(parts.calls()[0].a1, 0x01900077u);
        // The three words from model +0x1C arrive as a1 to a3. Since a2 already carries 0x0100
        // instead of 0x0013, the flags must be reset before this call is made.
        EXPECT_EQ(parts.calls()[0].a2, 0x00120100u) << "frame 0x12 with the flags 256";
        EXPECT_EQ(parts.calls()[0].a3, bits(1.5f));
        EXPECT_EQ(mem.u16(repeat_block), 0u);
        EXPECT_EQ(repeat.calls().size(), 1u);
        if (map == 56) {
            EXPECT_TRUE(goal.calls().empty()) << "map 56 gets no camera request";
            continue;
        }
        ASSERT_EQ(goal.calls().size(), 22u) << "the camera follows on every call";
        expect_camera_goal(goal.calls()[21], 0x803896E8, 924, task, 10.0f, {4.0f, 5.0f, 6.0f}, {11.0f, 18.0f, 30.5f});
    }
}

TEST_F(ReactionEnd, ACounterLeftHighActsAtOnceAndARefusedRequestIsNotAskedAgain) {
    // A start value of 200 shows that the limit is a threshold and not an equality test: the
    // counter goes to 201 and the end steps still run on this call.
    mem.write_u8(frames_byte, 200);
    mode.script_returns({0});
    call_handler(countdown, task);
    EXPECT_EQ(mode.calls().size(), 1u);
    EXPECT_EQ(mem.u8(frames_byte), 201u);
    EXPECT_EQ(handler(), idle) << "refused, the task waits in the idle state";
    const uint32_t sp = static_cast<uint32_t>(ctx.r29);
    const testbench::MemorySnapshot before(rdram());
    // The idle state only stores its two arguments in the stack slots the caller reserves for
    // them, so those eight bytes are the sole permitted change and the mode request count stays at
    // 1.
    call(idle, {task, uint32_t{object_array}});
    EXPECT_EQ(mem.u32(sp), task);
    EXPECT_EQ(mem.u32(sp + 4), object_array);
    EXPECT_EQ(unexpected_changes(before, {{sp, 8}}), "");
    EXPECT_EQ(mode.calls().size(), 1u);
}

}  // namespace

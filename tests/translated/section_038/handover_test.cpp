// The hand-over set piece played on the walk with a scripted message system:
// the set-up, the bob and its effect, the actions and the first message, the
// talk sequence step by step (and nothing past step 5), the overlay's
// fade-in, the burst, the rise, the flight with its trail, and the finale's
// 32 effects; flags 313 to 317 in order.
#include <bit>
#include <cmath>
#include <memory>
#include <vector>

#include <gtest/gtest.h>

#include "scene38_fixture.h"
#include "testbench/memory_diff.h"
#include "velquora/section_011.h"
#include "velquora/section_153.h"

namespace {

using namespace scene38_test;
using testbench::PatchedEntryFake;

namespace ho {
// Handlers in the order the set piece reaches them. The tests compare them with handler(t), and
// the shorter tests write one to t + 0x1C to start part-way through.
constexpr uint32_t init = 0x80254D48;
constexpr uint32_t wait_start = 0x802550A8;
constexpr uint32_t start_action4 = 0x80255134;
constexpr uint32_t first_message = 0x802551A0;
constexpr uint32_t after_first_message = 0x80255204;
constexpr uint32_t start_action4_again = 0x80255278;
constexpr uint32_t talk = 0x802552E4;
constexpr uint32_t fade_in_overlay = 0x802556EC;
constexpr uint32_t effect_burst = 0x8025584C;
constexpr uint32_t rise_and_aim = 0x80255B30;
constexpr uint32_t fly_to_player = 0x80255CA0;
constexpr uint32_t finale = 0x80256034;
constexpr uint32_t done = 0x80256308;
}  // namespace ho

// One recorded effect call. w2 stays as raw bits because some checks compare it as a word and
// others as a float.
struct SeenEffect {
    float x, y, z;
    uint32_t w2, kind;
};

// Runs the handlers frame by frame on emulated memory, with effects, particles, random numbers,
// bank look-ups, rumble and music replaced by recording fakes. The calls these record, together
// with flags and task memory, are what the tests check.
class Scene38Handover : public Scene38Test {
protected:
    void SetUp() override {
        Scene38Test::SetUp();
        load_section(153);
        for (uint32_t b : {3u, 1241u, 885u}) write_bank(b, static_cast<uint16_t>(b), static_cast<uint16_t>(b + 1), 4);
        for (uint32_t d : {0x802596F8u, 0x8025975Cu, 0x80259734u, 0x80259748u}) data.task_descriptor(d, 0x3B0, 5, m38::walkup_idle);
        write_handover_data();
        // Writes the bytes 11 12 13 14, which the set-up is expected to copy into object 1's
        // second colour as 0x11121314.
        for (uint32_t i = 0; i < 4; ++i) mem.write_u8(gs + 0xF32 + i, static_cast<uint8_t>(0x11 + i));
        effects = std::make_unique<PatchedEntryFake>(velquora::section_153::spawn_effect_task_at_address,
                                                     velquora::section_153::spawn_effect_task_at);
        effects->script_returns({}, 1);
        particles = std::make_unique<PatchedEntryFake>(velquora::section_11::spawn_task_from_table_75c40_address,
                                                       velquora::section_11::spawn_task_from_table_75c40);
        random = std::make_unique<PatchedEntryFake>(velquora::section_11::rng_next_address, velquora::section_11::rng_next);
        // Returns a quarter of the range asked for, which makes every random value predictable: a
        // range of 8192 gives 2048, and 200 gives 50.
        random->on_call([](uint8_t*, zephr_context* c) { c->r2 = static_cast<int32_t>(static_cast<uint32_t>(c->r4) / 4); });
        resolve = std::make_unique<PatchedEntryFake>(velquora::section_11::resolve_bank_entry_address_address,
                                                     velquora::section_11::resolve_bank_entry_address);
        // Stores a fixed address through the pointer in r5, so the resolved word in record 0 can
        // be checked without real bank data.
        resolve->on_call([](uint8_t* rdram, zephr_context* x) { zephr::store_u32(rdram, static_cast<uint32_t>(x->r5), 0x80780000u); });
        rumbles = std::make_unique<PatchedEntryFake>(velquora::section_11::set_controller_rumble_address,
                                                     velquora::section_11::set_controller_rumble);
        music = std::make_unique<PatchedEntryFake>(velquora::section_6::play_music_address, velquora::section_6::play_music);
    }
    // The fakes are released here, in the reverse order of their creation. Left to the members'
    // own destruction, they would outlive Scene38Test::TearDown().
    void TearDown() override {
        music.reset();
        rumbles.reset();
        resolve.reset();
        random.reset();
        particles.reset();
        effects.reset();
        Scene38Test::TearDown();
    }
    // The first two floats come in float registers, but the third arrives as bits in a2 and has to
    // be reinterpreted. The kind is only the low byte of its stack word.
    std::vector<SeenEffect> seen() const {
        std::vector<SeenEffect> e;
        for (const auto& c : effects->calls()) e.push_back({c.f12, c.f14, std::bit_cast<float>(c.a2), c.stack[0], c.stack[2] & 0xFF});
        return e;
    }
    // Frames until the handler changes; their count.
    int run_until_handler_changes(uint32_t t, int limit = 1000) {
        // The frame in which the handler changes is counted too. If it never changes, the result
        // is the limit, which fails the callers' exact counts instead of hanging the test.
        const uint32_t h = handler(t);
        int n = 0;
        while (handler(t) == h && n < limit) {
            frame();
            ++n;
        }
        return n;
    }
    std::unique_ptr<PatchedEntryFake> effects, particles, random, resolve, rumbles, music;
};

// Each stage starts from the state the one before left behind, so the order of the steps matters.
// ASSERT on the handler stops the test at the first stage that goes astray.
TEST_F(Scene38Handover, TheHandOverPlaysFromFlag312ToFlag317) {
    // The player stands 40 units away along x; the aim and the landing point below are worked out
    // from this.
    write_point(player_record + 4, 40.0f, 0.0f, 0.0f);
    const uint32_t t = spawn(ho::init);
    frame();
    ASSERT_EQ(handler(t), ho::wait_start);
    const uint32_t r0 = record_at(t, 0), r1 = record_at(t, 1), r2 = record_at(t, 2);
    for (uint32_t i = 0; i < 3; ++i) EXPECT_EQ(mem.u32(object_at(t, i) + 0x24), 0x80000300u) << i;
    EXPECT_EQ(mem.u32(r0 + 0x28), 0x210u) << "bank 3 entry 2";
    EXPECT_EQ(mem.u32(r1 + 0x28), 0x10u);
    EXPECT_EQ(mem.u32(r0 + 0x40), 0x80780000u) << "bank 885 entry 0, resolved";
    // Only the masked bits are required, so other bits in the render word may be set as well.
    EXPECT_EQ(mem.u32(r0 + 0x24) & 0x60300u, 0x60300u);
    EXPECT_EQ(mem.u32(r1 + 0x24) & 0x500u, 0x500u);
    // The display addresses are stored with 0x40000000 added: 0x80175C58 becomes 0xC0175C58.
    EXPECT_EQ(mem.u32(r0 + 0x30), 0xC0175C58u);
    EXPECT_EQ(mem.u32(r1 + 0x30), 0xC0259920u);
    EXPECT_EQ(mem.u32(r2 + 0x30), 0xC0259978u);
    for (uint32_t o : {0x18u, 0x1Cu, 0x20u}) {
        EXPECT_EQ(mem.f32(r0 + o), 1.25f);
        EXPECT_EQ(mem.f32(r1 + o), 1.5f);
        EXPECT_EQ(mem.f32(r2 + o), 1.75f);
    }
    EXPECT_EQ(mem.u32(r0 + 0x48), 0xFFFFFFFFu);
    // The last byte of this word, at +0x4B, is the one the later fades move. Object 1 starts at
    // 255 and object 2 at 0.
    EXPECT_EQ(mem.u32(r1 + 0x48), 0x000000FFu);
    EXPECT_EQ(mem.u32(r2 + 0x48), 0u);
    EXPECT_EQ(mem.u8(r0 + 0x4C), 0x1A);
    EXPECT_EQ(mem.u8(r0 + 0x4E), 0x66);
    EXPECT_EQ(mem.u32(r1 + 0x4C), 0x11121314u);
    // The byte at +0x22 is 0 while an object is hidden and 1 once it is shown.
    EXPECT_EQ(mem.u8(object_at(t, 0) + 0x22), 0);
    EXPECT_EQ(mem.u8(object_at(t, 2) + 0x22), 0);
    EXPECT_EQ(mem.u16(t + 0x28) & 1, 1);

    // The bob: y = sin(K * 30) * 2.5 - 2.5 in double precision; one kind-5 effect a frame.
    for (uint32_t k = 0; k < 3; ++k) {
        // Cleared each time round so that the count below is for one frame only.
        effects->clear_calls();
        frame();
        // The first frame uses K = 0 and gives -2.5. The sum is done in double and narrowed once
        // at the end, because a float calculation could differ in the last bit and fail the exact
        // comparison.
        const float y = static_cast<float>(static_cast<double>(sin13((k * 30) & 0x1FFF)) * 2.5 - 2.5);
        EXPECT_EQ(mem.f32(t + 0x9C), y) << k;
        EXPECT_EQ(mem.f32(r1 + 8), y);
        EXPECT_EQ(mem.f32(r2 + 8), y);
        ASSERT_EQ(effects->calls().size(), 1u);
        const SeenEffect e = seen()[0];
        EXPECT_EQ(e.kind, 5u);
        EXPECT_EQ(e.w2, 0x3F000000u);
        EXPECT_EQ(e.x, static_cast<float>(static_cast<double>(sin13(2048)) * 7.0)) << "rng_next(8192) -> 2048 here";
        EXPECT_EQ(e.y, y + 35.0f);
    }
    EXPECT_EQ(handler(t), ho::wait_start);

    // Flag 312 and the action mode: action 3, the bob restarts, sound 397.
    set_flag(312);
    // The flag and the action mode are both in place before the next frame, which is the one that
    // leaves wait_start.
    actions_ready();
    frame();
    ASSERT_EQ(handler(t), ho::start_action4);
    ASSERT_EQ(actions.size(), 1u);
    EXPECT_EQ(actions[0].id, 3u);
    EXPECT_EQ(actions[0].block, BlockBuilder{}.u16(0, 0).u32(4, 0x04100026).f32(8, 3.0f).u16(0x0C, 15).b);
    EXPECT_EQ(mem.u16(t + 0x90), 0);
    EXPECT_EQ(services->sound.calls().back().a0, 397u);
    // With action 3 reported as running the handler must hold. Reporting 0 lets it go on in the
    // next frame.
    action_running(3);
    frame();
    EXPECT_EQ(handler(t), ho::start_action4);
    action_running(0);
    frame();
    ASSERT_EQ(handler(t), ho::first_message);
    EXPECT_EQ(actions[1].block, BlockBuilder{}.u16(0, 0x1100).u32(4, 0x04100026).f32(8, 3.0f).b);
    EXPECT_EQ(run_until_handler_changes(t), 121);
    ASSERT_EQ(handler(t), ho::after_first_message);
    EXPECT_EQ(current_message(), 0x80259A30u);
    EXPECT_EQ(music->calls().back().a0, 115u);
    frames(3);
    EXPECT_EQ(handler(t), ho::after_first_message) << "the message is still shown";
    end_message();
    frame();
    ASSERT_EQ(handler(t), ho::start_action4_again);
    EXPECT_EQ(actions[2].block, BlockBuilder{}.u16(0, 0x1000).u32(4, 0x03480027).f32(8, 4.0f).u16(0x0C, 10).b);
    frame();
    ASSERT_EQ(handler(t), ho::talk);
    EXPECT_EQ(actions[3].block, BlockBuilder{}.u16(0, 0x1100).u32(4, 0x03480028).f32(8, 4.0f).b);

    // The talk: a shot and a message per closed message, steps 0 to 4; step 5 the overlay and flag 313.
    const float eyes[5][3] = {{-44, 41, 0}, {-7, 53, 6}, {29, 73, 28}, {-100, 6, 10}, {-15, 44, 0}};
    // Row k of each of these tables belongs to talk step k.
    const float targets[5][3] = {{3, 28, -1}, {2, 37, -3}, {1, 36, 11}, {3, 22, 10}, {2, 42, 0}};
    // The tags lie 0x3C apart; one more step from the last gives 0x8025DA7C, the tag of the timed
    // shot in the overlay's fade-in.
    const uint32_t tags[5] = {0x8025D950, 0x8025D98C, 0x8025D9C8, 0x8025DA04, 0x8025DA40};
    const uint32_t numbers[5] = {1161, 1171, 1181, 1191, 1201};
    const uint32_t texts[5] = {0x80259AAC, 0x80259BE4, 0x80259D38, 0x80259EA4, 0x80259FF0};
    for (uint32_t k = 0; k < 5; ++k) {
        SCOPED_TRACE(k);
        services->camera.clear_calls();
        frame();
        ASSERT_EQ(services->camera.calls().size(), 1u);
        expect_camera(services->camera.calls()[0], tags[k], numbers[k], t, 0, eyes[k], targets[k], 55.0f);
        EXPECT_EQ(current_message(), texts[k]);
        frames(2);
        EXPECT_EQ(services->camera.calls().size(), 1u) << "held while the message is shown";
        EXPECT_FALSE(flag(313));
        // Closing the message lets the next frame take the following step. After the fifth
        // message, that is the frame after the loop, which runs step 5.
        end_message();
    }
    frame();
    ASSERT_EQ(handler(t), ho::fade_in_overlay);
    EXPECT_TRUE(flag(313));
    EXPECT_FALSE(flag(314));
    EXPECT_EQ(mem.u8(object_at(t, 2) + 0x22), 1);
    EXPECT_EQ(actions.back().block, BlockBuilder{}.u16(0, 0x1002).u32(4, 0x03480027).f32(8, 10.0f).u16(0x0C, 20).b);
    EXPECT_EQ(services->sound.calls().back().a0, 398u);
    // The child list starts at t + 8 and each task's first word points to the next, with 0 at the
    // end.
    uint32_t children = 0;
    for (uint32_t c = mem.u32(t + 8); c != 0; c = mem.u32(c)) ++children;
    EXPECT_EQ(children, 1u);

    // The overlay fades in by 2 over 127 frames with the timed shot; flag 314 stops the bob.
    services->camera.clear_calls();
    action_running(4);
    // 127 steps of 2 make 254, yet the byte is expected to stand at 255 when the handler changes.
    EXPECT_EQ(run_until_handler_changes(t), 127);
    ASSERT_EQ(handler(t), ho::effect_burst);
    EXPECT_TRUE(flag(314));
    EXPECT_FALSE(flag(315));
    EXPECT_EQ(mem.u8(r2 + 0x4B), 255);
    const auto fade_shot = testbench::camera_request(services->camera.calls().back());
    EXPECT_EQ(fade_shot.kind & 0xFF, 2u);
    EXPECT_EQ(fade_shot.eye_time, 12.0f);
    EXPECT_EQ(fade_shot.target_time, 4294967296.0f);
    EXPECT_EQ(fade_shot.tag, 0x8025DA7Cu);
    // Kept so that the burst can be shown to leave the height alone and the rise to add exactly 45
    // to it.
    const float held_y = mem.f32(t + 0x9C);

    // The burst: ten kind-6 effects at counts 0, 6, ..., 54; on the 91st frame flag 315 and the side task.
    effects->clear_calls();
    // The 91 frames are counts 0 to 90. Effects every 6 counts up to 54 make 54 / 6 + 1 = 10.
    EXPECT_EQ(run_until_handler_changes(t), 91);
    ASSERT_EQ(handler(t), ho::rise_and_aim);
    EXPECT_EQ(mem.f32(t + 0x9C), held_y) << "no bob after flag 314";
    int kind6 = 0;
    // Counted by kind, so effects of other kinds among the recorded calls do not disturb the
    // total.
    for (const SeenEffect& e : seen()) kind6 += e.kind == 6;
    EXPECT_EQ(kind6, 10);
    EXPECT_TRUE(flag(315));
    // The side task's address is kept in a module variable, and the task's own word at +0x0C
    // points back to its parent.
    const uint32_t side = mem.u32(0x8025DE24);
    ASSERT_NE(side, 0u);
    EXPECT_EQ(mem.u32(side + 0x0C), t);
    EXPECT_EQ(services->sound.calls().back().a0, 399u);

    // The rise: the shapes fade by 3 to 3; at 120 the point rises 45 and is aimed at the player.
    effects->clear_calls();
    // 121 frames are counts 0 to 120. Fading from 255 down to 3 in steps of 3 takes 84 frames, so
    // it is over well before the rise.
    EXPECT_EQ(run_until_handler_changes(t), 121);
    ASSERT_EQ(handler(t), ho::fly_to_player);
    EXPECT_EQ(mem.u8(r1 + 0x4B), 3);
    EXPECT_EQ(mem.u8(r2 + 0x4B), 3);
    EXPECT_EQ(mem.f32(t + 0x9C), held_y + 45.0f);
    // The speed is the distance divided by 20: 40 / 20 = 2.0 along x. Upwards, the aim is a height
    // of 10, not the player's own y of 0.
    EXPECT_EQ(mem.f32(t + 0x40), static_cast<float>(40.0 / 20.0));
    EXPECT_EQ(mem.f32(t + 0x44), static_cast<float>((10.0 - static_cast<double>(held_y + 45.0f)) / 20.0));
    EXPECT_EQ(seen().back().kind, 7u);
    EXPECT_EQ(services->sound.calls().back().a0, 400u);

    // The flight: object 0 shown and the side task gone at count 2; a trail particle a frame; the actions at 14 and 15.
    particles->clear_calls();
    // These are counts 0 and 1, when object 0 is still hidden. The single frame after them is
    // count 2.
    frames(2);
    EXPECT_EQ(mem.u8(object_at(t, 0) + 0x22), 0);
    frame();
    EXPECT_EQ(mem.u8(object_at(t, 0) + 0x22), 1);
    EXPECT_EQ(mem.u32(t + 8) == side, false) << "the side task is destroyed";
    EXPECT_EQ(particles->calls().size(), 3u);
    const auto& p = particles->calls()[0];
    // The fake turns a range of 200 into 50, so this is (50 - 100) / 100 = -0.5.
    EXPECT_EQ(p.f12, static_cast<float>((50 - 100) / 100.0)) << "u = 50";
    EXPECT_EQ(p.stack[0], 0x3E800000u);
    // Here 25 / 200 = 0.125 is added to 0.75, giving 0.875.
    EXPECT_EQ(std::bit_cast<float>(p.stack[11]), static_cast<float>(0.75 + 25 / 200.0));
    EXPECT_EQ(static_cast<int8_t>(p.stack[10]), -2);
    EXPECT_EQ(p.stack[12], 3u);
    // Marks where the flight's own action requests begin in the running list.
    const size_t before_actions = actions.size();
    const int flight = run_until_handler_changes(t);
    // Three frames have been played, counts 0 to 2. At least 13 more are needed to reach count 15,
    // where the second action is requested.
    EXPECT_GT(flight, 12);
    ASSERT_EQ(handler(t), ho::finale);
    ASSERT_GE(actions.size(), before_actions + 2);
    EXPECT_EQ(actions[before_actions].id, 0u);
    EXPECT_EQ(actions[before_actions + 1].block, BlockBuilder{}.u16(0, 0x1000).u32(4, 0x04100031).f32(8, 3.0f).u16(0x0C, 1).b);
    // Only x and z are measured: the point must end within 5 units of the player's x = 40, z = 0.
    EXPECT_LE(std::hypot(mem.f32(t + 0x98) - 40.0f, mem.f32(t + 0xA0)), 5.0f);
    EXPECT_EQ(services->sound.calls().back().a0, 401u);
    EXPECT_EQ(rumbles->calls().back().a1, 5u);
    EXPECT_EQ(rumbles->calls().back().a2, 9u);
    EXPECT_EQ(mem.u8(object_at(t, 0) + 0x22), 0);
    EXPECT_EQ(seen().back().kind, 7u);
    EXPECT_EQ(seen().back().y, 10.0f);

    // The finale: 32 kind-8 effects in the frame of count 114; action 5 and flag 317 at 180.
    for (int k = 0; k < 114; ++k) frame();
    EXPECT_FALSE(flag(316));
    effects->clear_calls();
    frame();
    EXPECT_TRUE(flag(316));
    ASSERT_EQ(effects->calls().size(), 32u);
    for (const SeenEffect& e : seen()) {
        EXPECT_EQ(e.kind, 8u);
        EXPECT_EQ(e.y, 12.0f);
        // 10 / 10.0 + 4.0 = 5.0, compared as a float although the call passes it as bits.
        EXPECT_EQ(std::bit_cast<float>(e.w2), static_cast<float>(10 / 10.0 + 4.0));
    }
    EXPECT_FALSE(flag(317));
    // 180 - 115 + 1 = 66 frames, the one that changes the handler included.
    EXPECT_EQ(run_until_handler_changes(t), 66) << "counts 115 to 180";
    EXPECT_EQ(handler(t), ho::done);
    EXPECT_TRUE(flag(317));
    EXPECT_EQ(actions.back().block, BlockBuilder{}.u16(0, 0x1100).u32(4, 0x0348007A).f32(8, 10.0f).u16(0x0C, 15).b);
}

// Starts the talk directly by writing the handler and its step counter at +0x92, without playing
// the earlier stages.
TEST_F(Scene38Handover, TheTalkDoesNothingPastStep5AndWaitsWhileAMessageIsShown) {
    const uint32_t t = spawn(ho::init);
    frame();
    mem.write_u32(t + 0x1C, ho::talk);
    mem.write_u16(t + 0x92, 6);
    services->camera.clear_calls();
    frame();
    EXPECT_EQ(handler(t), ho::talk);
    // The counter still moves on from 6 to 7, although no shot or message comes of it.
    EXPECT_EQ(mem.u16(t + 0x92), 7);
    EXPECT_TRUE(services->camera.calls().empty());
    EXPECT_EQ(current_message(), 0u);
    mem.write_u16(t + 0x92, 2);
    // Any non-zero word here counts as a shown message, so step 2 must neither run nor be counted.
    mem.write_u32(testbench::scene_modules::current_message, 0x80123400);  // a message is shown
    frame();
    EXPECT_EQ(mem.u16(t + 0x92), 2) << "no step while the message is shown";
}

// Enters the flight at count 2, the frame that would remove the side task, with the variable
// holding its address set to 0.
TEST_F(Scene38Handover, WithoutASideTaskTheFlightDestroysNothing) {
    const uint32_t t = spawn(ho::init);
    frame();
    mem.write_u32(0x8025DE24, 0);
    // The player is put far away so that the flight cannot arrive in the one frame played.
    write_point(player_record + 4, 400.0f, 0.0f, 400.0f);
    mem.write_u32(t + 0x1C, ho::fly_to_player);
    mem.write_u16(t + 0x92, 2);
    const uint32_t parent_children = mem.u32(parent + 8);
    frame();
    EXPECT_EQ(handler(t), ho::fly_to_player);
    EXPECT_EQ(mem.u8(object_at(t, 0) + 0x22), 1) << "object 0 still shown at count 2";
    EXPECT_EQ(mem.u32(parent + 8), parent_children) << "no task destroyed";
}

// The flag is set before the spawn, so the height is never moved from 0.0; the first frame of the
// bob would have made it -2.5.
TEST_F(Scene38Handover, WithFlag314SetTheHandOverNeverBobs) {
    set_flag(314);
    const uint32_t t = spawn(ho::init);
    frames(5);
    EXPECT_EQ(mem.f32(t + 0x9C), 0.0f);
    EXPECT_EQ(mem.f32(record_at(t, 1) + 8), 0.0f);
    // Of the five frames, the first is the set-up and the other four each spawn one effect.
    EXPECT_EQ(effects->calls().size(), 4u) << "the effects still appear";
}

}  // namespace

// The closing set piece played on the walk from its set-up through the
// colour waves, the quake, the fade-in and the camera drop to the game-mode
// request; object 4's shrink and object 6's pulse; waiting calls
// memory-diff checked.
#include <memory>
#include <vector>

#include <gtest/gtest.h>

#include "scene38_fixture.h"
#include "testbench/memory_diff.h"
#include "velquora/section_011.h"

namespace {

using namespace scene38_test;
using testbench::PatchedEntryFake;

namespace c {
// The first six addresses are the states in playing order, each entered from the one before it.
// The last is the object animation, which a test below calls by itself to keep the states from
// moving on.
constexpr uint32_t init = 0x80253C20;
constexpr uint32_t wait_start = 0x802543F8;
constexpr uint32_t color_wave = 0x80254470;
constexpr uint32_t quake = 0x80254808;
constexpr uint32_t fade_in = 0x80254B3C;
constexpr uint32_t camera_drop = 0x80254BFC;
constexpr uint32_t animate = 0x802577B4;
}  // namespace c

constexpr uint32_t overlay17_flag = 0x8021B0E4;

// The fixture gives the set piece banks with enough entries for its ten objects and records its
// calls for rumble and game mode. The two bank lookups are replaced by fakes whose results name
// the bank and entry, so the tests can compare addresses without real bank contents.
class Scene38Closing : public Scene38Test {
protected:
    void SetUp() override {
        Scene38Test::SetUp();
        for (uint32_t b : {770u, 771u, 772u, 760u}) write_bank(b, static_cast<uint16_t>(b), static_cast<uint16_t>(b + 1), 40);
        // The child tasks' descriptors start them in an empty state of the module.
        for (uint32_t d : {0x802596E4u, 0x8025970Cu, 0x80259720u}) data.task_descriptor(d, 0x390, 5, m38::walkup_idle);
        // The first number is the limit below which object 4 stops shrinking, the second its
        // factor for a frame. Both are powers of two, so the scales 0.5, 0.25 and 0.125 are exact
        // and can be compared for equality.
        data.f64(base + 0x1D3D0, 0.25);
        data.f64(base + 0x1D3D8, 0.5);
        // The four bytes 0x21 to 0x24 read back as the word 0x21222324, which makes a copied
        // colour easy to recognise in the records of objects 0 to 4.
        for (uint32_t i = 0; i < 4; ++i) mem.write_u8(gs + 0xF32 + i, static_cast<uint8_t>(0x21 + i));
        entries = std::make_unique<PatchedEntryFake>(velquora::section_11::get_bank_entry_address_address,
                                                     velquora::section_11::get_bank_entry_address);
        entries->on_call([](uint8_t*, zephr_context* x) { x->r2 = static_cast<int32_t>(entry(static_cast<uint32_t>(x->r4), static_cast<uint32_t>(x->r5))); });
        resolve = std::make_unique<PatchedEntryFake>(velquora::section_11::resolve_bank_entry_address_address,
                                                     velquora::section_11::resolve_bank_entry_address);
        // This lookup differs from the other one: it stores the address through the pointer in its
        // second argument, with bank and entry in the third and fourth, where the other returns it
        // in r2.
        resolve->on_call([](uint8_t* rdram, zephr_context* x) {
            zephr::store_u32(rdram, static_cast<uint32_t>(x->r5), entry(static_cast<uint32_t>(x->r6), static_cast<uint32_t>(x->r7)));
        });
        rumbles = std::make_unique<PatchedEntryFake>(velquora::section_11::set_controller_rumble_address,
                                                     velquora::section_11::set_controller_rumble);
        mode = std::make_unique<PatchedEntryFake>(velquora::section_11::request_game_mode_address,
                                                  velquora::section_11::request_game_mode);
    }
    void TearDown() override {
        mode.reset();
        rumbles.reset();
        resolve.reset();
        entries.reset();
        Scene38Test::TearDown();
    }
    static uint32_t entry(uint32_t bank, uint32_t e) { return 0x80700000u + 0x100u * bank + e; }
    std::unique_ptr<PatchedEntryFake> entries, resolve, rumbles, mode;
};

TEST_F(Scene38Closing, TheClosingPlaysFromItsSetUpToGameMode9ForScene41) {
    // The bank is reported as loading for two frames and ready on the third, so the set-up has to
    // repeat its state twice before it builds the objects.
    services->bank.script_returns({0, 0, 1});
    set_flag(312);  // already set while the bank loads
    mem.write_u8(overlay17_flag, 1);
    const uint32_t t = spawn(c::init);
    frames(2);
    EXPECT_EQ(handler(t), c::init);
    EXPECT_EQ(mem.u32(t + 0x24), 0u);
    frame();
    ASSERT_EQ(handler(t), c::wait_start);
    const struct {
        uint32_t key, bank, entry, render, display;
    } table[10] = {{0x80000900, 771, 0, 0x400, 0xC017AF90}, {0x80000900, 770, 31, 0x400, 0xC017AF90},
                   {0x80000900, 771, 1, 0x400, 0xC017AF90}, {0x80000900, 771, 3, 0x400, 0xC017AF90},
                   {0x80000900, 770, 33, 0x400, 0xC017AF90}, {0x80000600, 770, 34, 0x100, 0xC017B5A8},
                   {0x80000600, 770, 35, 0x4100, 0xC0259770}, {0x80000600, 770, 37, 0x4100, 0xC0259770},
                   {0x80000900, 771, 4, 0x4000, 0xC0259828}, {0x80000300, 772, 0, 0x4100, 0xC0259770}};
    // Render bits are compared through a mask, so other bits may be set as well. Object 5 is left
    // out of the colour check, having neither the copied colour nor the fixed word.
    for (uint32_t i = 0; i < 10; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(mem.u32(object_at(t, i) + 0x24), table[i].key);
        const uint32_t r = record_at(t, i);
        EXPECT_EQ(mem.u32(r + 0x28), 0x10u + 0x100u * table[i].entry);
        EXPECT_EQ(mem.u32(r + 0x24) & table[i].render, table[i].render);
        EXPECT_EQ(mem.u32(r + 0x30), table[i].display);
        if (i <= 4 || i >= 6) {
            EXPECT_EQ(mem.u32(r + 0x4C), i <= 4 ? 0x21222324u : 0x0000FFFFu);
        }
    }
    EXPECT_EQ(mem.f32(record_at(t, 4) + 8), 38.0f);
    EXPECT_EQ(mem.u32(record_at(t, 5) + 0x48), 0xFFFFFF4Cu);
    // The low byte of this word, at +0x4B, is the alpha that later checks follow. Object 6 starts
    // at 8 and object 9 at 0, from which they pulse and fade in.
    EXPECT_EQ(mem.u32(record_at(t, 6) + 0x48), 0x00FF7D08u);
    EXPECT_EQ(mem.u32(record_at(t, 7) + 0x48), 0xFF78004Cu);
    EXPECT_EQ(mem.u32(record_at(t, 9) + 0x48), 0xFFFFFF00u);
    EXPECT_EQ(mem.u32(record_at(t, 6) + 0x40), entry(770, 36));
    EXPECT_EQ(mem.u32(record_at(t, 7) + 0x40), entry(770, 38));
    EXPECT_EQ(mem.u32(record_at(t, 9) + 0x40), entry(760, 18));
    // The byte at +0x22 of an object shows it when 1 and hides it when 0. Objects 7 and 9 are
    // built hidden, and object 9 appears only when the quake ends.
    EXPECT_EQ(mem.u8(object_at(t, 7) + 0x22), 0);
    EXPECT_EQ(mem.u8(object_at(t, 9) + 0x22), 0);
    EXPECT_EQ(mem.u16(t + 0x94), 2);
    EXPECT_EQ(mem.u32(t + 0x2C), 0x800u);
    EXPECT_EQ(mem.u32(t + 0x74), entry(771, 2));
    const uint32_t anchor = mem.u32(0x8025DE20);
    ASSERT_NE(anchor, 0u);
    EXPECT_EQ(mem.u32(anchor + 0x0C), t) << "a child of the closing task";
    EXPECT_EQ(mem.u32(anchor + 0x1C), m38::walkup_idle);
    EXPECT_EQ(mem.u16(t + 0x28) & 1, 1);

    // Flag 312 was set before: the wait reacts on its first frame.
    frame();
    ASSERT_EQ(handler(t), c::color_wave);
    EXPECT_EQ(mem.u8(object_at(t, 5) + 0x22), 0);
    EXPECT_EQ(mem.u8(overlay17_flag), 0);
    ASSERT_EQ(services->sound.calls().size(), 1u);
    EXPECT_EQ(services->sound.calls()[0].a0, 8u);
    EXPECT_EQ(mem.u32(record_at(t, 8) + 0x40), entry(760, 15)) << "counter 0 while waiting";

    // The colour waves: all 128 at t = 0; object 1 hidden at t = 2; object 6 fades by 4.
    mem.write_u8(record_at(t, 6) + 0x4B, 13);
    frame();
    for (uint32_t i = 0; i < 3; ++i) {
        EXPECT_EQ(mem.u8(gs + 0x208 + i), 128) << i;
        EXPECT_EQ(mem.u8(gs + 0x204 + i), 255) << i;
    }
    EXPECT_EQ(mem.u8(record_at(t, 6) + 0x4B), 9);
    EXPECT_EQ(mem.u16(t + 0x90), 1);
    EXPECT_EQ(mem.u16(t + 0x92), 0xFFFF);
    frame();
    EXPECT_EQ(mem.u32(record_at(t, 8) + 0x40), entry(760, 14)) << "odd counter";
    EXPECT_EQ(mem.u8(record_at(t, 6) + 0x4B), 5);
    EXPECT_EQ(mem.u8(object_at(t, 1) + 0x22), 1);
    frame();
    EXPECT_EQ(mem.u8(object_at(t, 1) + 0x22), 0) << "hidden at t = 2";
    EXPECT_EQ(mem.u8(object_at(t, 6) + 0x22), 0) << "alpha 1 is below 4";
    const uint32_t t3 = 3;
    frame();
    // The wave is 128 + 127 * sin(300 * t), with 8192 angle units to a turn and the result cut to
    // a whole number. At t = 3 the angle is 900, its sine about 0.637, and the byte 208. The frame
    // uses the counter before it is raised, so the fourth frame is t = 3.
    const uint8_t want = static_cast<uint8_t>(static_cast<int>(static_cast<double>(sin13((t3 * 300) & 0x1FFF)) * 127.0 + 128.0));
    EXPECT_EQ(mem.u8(gs + 0x208), want);

    // Flag 317: the quake.
    set_flag(317);
    frame();
    ASSERT_EQ(handler(t), c::quake);
    EXPECT_EQ(mem.u32(t + 0x2C), 0xC00u);
    EXPECT_EQ(mem.u16(t + 0x90), 0);
    services->camera.clear_calls();
    services->sound.clear_calls();
    // These are n = 0 to 59, a pause without camera or action. The cues begin on the frame after
    // it, so one frame more or less here would shift every numbered check that follows.
    frames(60);
    EXPECT_TRUE(services->camera.calls().empty());
    EXPECT_TRUE(actions.empty());
    frame();  // n = 60
    ASSERT_EQ(services->sound.calls().size(), 1u);
    EXPECT_EQ(services->sound.calls()[0].a0, 403u);
    ASSERT_EQ(rumbles->calls().size(), 1u);
    EXPECT_EQ(rumbles->calls()[0].a0, 0u);
    EXPECT_EQ(rumbles->calls()[0].a1, 1u);
    EXPECT_EQ(rumbles->calls()[0].a2, 60u);
    ASSERT_EQ(actions.size(), 1u);
    EXPECT_EQ(actions[0].id, 0u);
    EXPECT_EQ(actions[0].block_address, 0u);
    expect_camera(services->camera.calls().back(), 0x8025D860, 864, t, 0, {-60.0f, 20.0f, 17.0f}, {-83.0f, 10.0f, -6.0f}, 55.0f);
    frame();  // n = 61
    ASSERT_EQ(actions.size(), 2u);
    EXPECT_EQ(actions[1].id, 5u);
    EXPECT_EQ(actions[1].block, BlockBuilder{}.u16(0, 0x1000).u32(4, 0x0410002C).f32(8, 5.0f).u16(0x0C, 10).b);
    // The eye and target are both one unit lower than on the frame before, 19 and 9 against 20 and
    // 10, so the shake moves the view without turning it.
    expect_camera(services->camera.calls().back(), 0x8025D89C, 869, t, 0, {-60.0f, 19.0f, 17.0f}, {-83.0f, 9.0f, -6.0f}, 55.0f);
    // A running action holds back the next one of the sequence. Action 4 comes on the first frame
    // after action 5 has stopped, which is n = 63.
    action_running(5);
    frame();
    EXPECT_EQ(actions.size(), 2u);
    action_running(0);
    frame();
    ASSERT_EQ(actions.size(), 3u);
    EXPECT_EQ(actions[2].id, 4u);
    EXPECT_EQ(actions[2].block, BlockBuilder{}.u16(0, 0x1100).u32(4, 0x04100026).f32(8, 3.0f).b);
    action_running(4);
    frames(56);  // n = 64..119
    EXPECT_EQ(handler(t), c::quake);
    // The count is taken just before n = 120 because that frame makes two camera calls. The last
    // of them is the view that remains.
    const size_t before_120 = services->camera.calls().size();
    frame();  // n = 120
    ASSERT_EQ(handler(t), c::fade_in);
    ASSERT_EQ(services->camera.calls().size(), before_120 + 2) << "the shake and the high view";
    expect_camera(services->camera.calls().back(), 0x8025D8D8, 878, t, 0, {120.0f, 166.0f, 174.0f}, {-35.0f, -9.0f, -39.0f}, 55.0f);
    EXPECT_EQ(mem.u8(object_at(t, 9) + 0x22), 1);
    EXPECT_EQ(rumbles->calls().back().a1, 0u);
    EXPECT_EQ(rumbles->calls().back().a2, 30u);

    // The fade-in: sound 402 at n = 15, object 9's alpha to 76; the drop at n = 90.
    frames(15);
    EXPECT_EQ(mem.u8(record_at(t, 9) + 0x4B), 0);
    frame();
    EXPECT_EQ(services->sound.calls().back().a0, 402u);
    EXPECT_EQ(mem.u8(record_at(t, 9) + 0x4B), 2);
    frames(74);
    EXPECT_EQ(handler(t), c::fade_in);
    EXPECT_EQ(mem.u8(record_at(t, 9) + 0x4B), 76);
    frame();  // n = 90
    ASSERT_EQ(handler(t), c::camera_drop);
    EXPECT_EQ(mem.f32(gs + 0x1EC), 166.0f);
    EXPECT_EQ(rumbles->calls().back().a1, 5u);
    EXPECT_EQ(rumbles->calls().back().a2, 15u);

    // The drop: 23 a frame for 30 frames, then 5; the request at n = 150, once.
    frames(150);
    EXPECT_TRUE(mode->calls().empty());
    frame();
    ASSERT_EQ(mode->calls().size(), 1u);
    EXPECT_EQ(mode->calls()[0].a0, 9u);
    EXPECT_EQ(mode->calls()[0].a1, 41u);
    EXPECT_EQ(mode->calls()[0].a2, 1u);
    EXPECT_EQ(mode->calls()[0].a3, 1u);
    // The request has five arguments; the fifth does not fit the four argument registers and is
    // read from the stack.
    EXPECT_EQ(mode->calls()[0].stack[0], 1u);
    EXPECT_EQ(mem.u16(gs + 0x04), 41);
    EXPECT_EQ(mem.f32(gs + 0x1EC), -1124.0f);
    expect_camera(services->camera.calls().back(), 0x8025D914, 935, t, 0, {120.0f, -1124.0f, 174.0f}, {-35.0f, -9.0f, -39.0f}, 55.0f);
    // The extra frames show that the end is stable: the state keeps running, but neither asks for
    // the mode again nor lowers the camera further.
    frames(5);
    EXPECT_EQ(mode->calls().size(), 1u);
    EXPECT_EQ(mem.f32(gs + 0x1EC), -1124.0f);
}

TEST_F(Scene38Closing, Object4ShrinksAfterFlag312AndObject6PulsesWithFlag311) {
    const uint32_t t = spawn(c::init);
    // One frame is enough here because no bank delay is scripted, so the set-up builds its objects
    // at once.
    frame();
    const uint32_t r4 = record_at(t, 4), r6 = record_at(t, 6);
    mem.write_f32(r4 + 0x1C, 1.0f);
    set_flag(311);
    std::vector<int> alphas;
    for (int f = 0; f < 120; ++f) {
        // The animation is called directly and not through a frame, so no state of the set piece
        // runs between two samples of the alpha.
        call_state(c::animate, t);
        alphas.push_back(mem.u8(r6 + 0x4B));
    }
    EXPECT_EQ(mem.f32(r4 + 0x1C), 1.0f) << "no shrink before flag 312";
    EXPECT_EQ(alphas[0], 10);
    // The first sample is taken after a step, so sample i is 8 + 2 * (i + 1) on the way up. Sample
    // 115 reaches 240, where the direction turns, and sample 116 is 238.
    EXPECT_EQ(alphas[115], 240) << "8 + 2 * 116";
    EXPECT_EQ(alphas[116], 238) << "turned at 240";
    set_flag(312);
    call_state(c::animate, t);
    EXPECT_EQ(mem.f32(r4 + 0x1C), 0.5f);
    call_state(c::animate, t);
    EXPECT_EQ(mem.f32(r4 + 0x1C), 0.25f);
    // The limit is tested after the shrink and must be passed, not just met. At 0.25 the object is
    // still shown and shrinks once more; at 0.125 it is hidden and its scale stays.
    EXPECT_EQ(mem.u8(object_at(t, 4) + 0x22), 1) << "0.25 is not below the limit";
    call_state(c::animate, t);
    EXPECT_EQ(mem.f32(r4 + 0x1C), 0.125f);
    EXPECT_EQ(mem.u8(object_at(t, 4) + 0x22), 0);
    call_state(c::animate, t);
    EXPECT_EQ(mem.f32(r4 + 0x1C), 0.125f) << "below the limit: no more shrinking";
}

TEST_F(Scene38Closing, TheWaitBeforeFlag312WritesOnlyTheAnimatedFields) {
    const uint32_t t = spawn(c::init);
    frame();
    testbench::MemorySnapshot before(rdram());
    call_state(c::wait_start, t);
    EXPECT_EQ(handler(t), c::wait_start);
    // The handler word is permitted because the fixture sets it to run the state. The rest are
    // single fields of the animated records, and object 6's alpha at +0x4B is not among them, as
    // flag 311 is clear and the pulse must rest.
    std::vector<testbench::GuestRange> outputs{{t + 0x1C, 4}};
    for (uint32_t i : {4u, 5u, 7u}) outputs.push_back({record_at(t, i) + 0x12, 2});
    outputs.push_back({record_at(t, 6) + 0x4D, 1});
    outputs.push_back({record_at(t, 8) + 0x40, 4});
    outputs.push_back({record_at(t, 9) + 0x4C, 2});
    EXPECT_EQ(unexpected_changes(before, outputs), "");
}

}  // namespace

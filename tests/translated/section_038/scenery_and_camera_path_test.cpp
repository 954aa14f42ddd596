// The animated scenery group's set-up and its per-frame bytes and turns, and
// the camera path on the walk from the player task's wait to the tracking
// pose, with the zone pair's thresholds.
#include <memory>
#include <vector>

#include <gtest/gtest.h>

#include "scene38_fixture.h"
#include "testbench/memory_diff.h"
#include "velquora/section_011.h"

namespace {

using namespace scene38_test;
using testbench::PatchedEntryFake;

namespace g {
// The first frame runs init, which leaves animate as the task's handler, so a test needs a second
// frame before it can look at animated values.
constexpr uint32_t init = 0x80249170;
constexpr uint32_t animate = 0x80249960;
}  // namespace g
namespace p {
// These follow address order, not the order of play: hold goes straight on to wait_descent, while
// zone_switch leaves either for zone_return, which leads back to it, or for wait_descent.
constexpr uint32_t wait_task = 0x80249EC4;
constexpr uint32_t wait_line = 0x80249EF8;
constexpr uint32_t pan = 0x80249FF4;
constexpr uint32_t hold = 0x8024A0D4;
constexpr uint32_t zone_switch = 0x8024A1B4;
constexpr uint32_t zone_return = 0x8024A33C;
constexpr uint32_t wait_descent = 0x8024A418;
constexpr uint32_t wait_deeper = 0x8024A4FC;
constexpr uint32_t track = 0x8024A54C;
}  // namespace p

constexpr uint16_t group_type = 31;  // the task type whose bank the group's own entries come from

class Scene38Scenery : public Scene38Test {
protected:
    void SetUp() override {
        Scene38Test::SetUp();
        write_bank(group_type, 0x031, 0x131, 20);
        // The group's child is created from this descriptor; giving it the idle handler keeps the
        // child from doing anything while the group is tested.
        data.task_descriptor(base + 0x18344, 0x3A0, 5, m38::walkup_idle);
        data.f64(base + 0x1C440, 0.75);
        resolve = std::make_unique<PatchedEntryFake>(velquora::section_11::resolve_bank_entry_address_address,
                                                     velquora::section_11::resolve_bank_entry_address);
        // The fake answer encodes the request: the bank goes in the hundreds (hex) and the entry
        // in the low byte, so bank 760 entry 12 stores 0x8072F80C. A wrong bank or entry therefore
        // shows up as a different model word.
        resolve->on_call([](uint8_t* rdram, zephr_context* x) {
            zephr::store_u32(rdram, static_cast<uint32_t>(x->r5),
                             0x80700000u + 0x100u * static_cast<uint32_t>(x->r6) + static_cast<uint32_t>(x->r7));
        });
        music = std::make_unique<PatchedEntryFake>(velquora::section_6::play_music_address, velquora::section_6::play_music);
        // The path's module floats.
        const float values[] = {-100.0f, -110.0f, -120.0f, -130.0f, -140.0f, -150.0f, -160.0f, -170.0f,
                                -180.0f, -190.0f, -200.0f, -210.0f, -220.0f, -230.0f};
        // Fourteen distinct values, ten apart, cover 0x1C448 to 0x1C47C, so a pose that reads a
        // neighbouring offset fails its comparison.
        for (uint32_t i = 0; i < 14; ++i) data.f32(base + 0x1C448 + 4 * i, values[i]);
    }
    // The fakes are released before the base class takes down the rig they are patched into.
    void TearDown() override {
        music.reset();
        resolve.reset();
        Scene38Test::TearDown();
    }
    // Expected values are read back through the same offsets the module uses, so the tests follow
    // the table in SetUp without repeating its numbers.
    float m(uint32_t offset) { return mem.f32(base + offset); }
    std::unique_ptr<PatchedEntryFake> resolve, music;
};

// One frame of init must build the whole object list in order, since animate later addresses the
// objects by their position in it.
TEST_F(Scene38Scenery, TheGroupSetsUpItsElevenObjectsItsCountersAndItsChild) {
    const uint32_t t = spawn(g::init, 10, group_type);
    frame();
    ASSERT_EQ(handler(t), g::animate);
    const struct {
        uint32_t key, render, display, entry, model;
        uint32_t colour_1;  // 0: not written
        bool coloured_2;
    } table[11] = {{0x80000C00, 0x4000, 0xC0258C48, 2, 0x80700000 + 0x100 * 760 + 12, 0, true},
                   {0x80000600, 0x4100, 0xC0258CE8, 3, 0x80700000 + 0x100 * 769 + 4, 0xFFFFB480, true},
                   {0x80000600, 0x4100, 0xC0258CE8, 5, 0x80700000 + 0x100 * 769 + 6, 0xFF96004C, true},
                   {0x80000600, 0x4100, 0xC0258CE8, 7, 0x80700000 + 0x100 * 769 + 4, 0xFF6464CC, true},
                   {0x80000600, 0x4100, 0xC0258CE8, 8, 0x80700000 + 0x100 * 769 + 9, 0xFF00FFCC, true},
                   {0x80000C00, 0x4000, 0xC0258C48, 10, 0x80700000 + 0x100 * 769 + 11, 0, true},
                   {0x80000600, 0x4100, 0xC0258CE8, 12, 0x80700000 + 0x100 * 769 + 9, 0xFFC800B4, true},
                   {0x80000C00, 0, 0xC017AD28, 13, 0, 0, false},
                   {0x80000C00, 0x4000, 0xC0258C48, 15, 0x80700000 + 0x100 * 769 + 16, 0, true},
                   {0x80000C00, 0x4000, 0xC0258C48, 17, 0x80700000 + 0x100 * 760 + 13, 0, true},
                   {0x80000C00, 0x4000, 0xC0258C48, 18, 0x80700000 + 0x100 * 760 + 13, 0, true}};
    for (uint32_t i = 0; i < 11; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(mem.u32(object_at(t, i) + 0x24), table[i].key);
        const uint32_t r = record_at(t, i);
        // Only the bits in 0x4100 are compared; other bits of the render word may differ without
        // failing the test.
        EXPECT_EQ(mem.u32(r + 0x24) & 0x4100u, table[i].render);
        EXPECT_EQ(mem.u32(r + 0x30), table[i].display);
        EXPECT_EQ(mem.u32(r + 0x28), 0x10u + 0x100u * table[i].entry) << "from the type's bank";
        EXPECT_EQ(mem.u32(r + 0x40), table[i].model);
        // A zero in the table means the word is not checked at all, not that it must be zero.
        if (table[i].colour_1 != 0) {
            EXPECT_EQ(mem.u32(r + 0x48), table[i].colour_1);
        }
        EXPECT_EQ(mem.u32(r + 0x4C), table[i].coloured_2 ? 0x0000FFFFu : 0u);
    }
    // These halfwords are the task's counters; animate reads them before stepping them, so its
    // first frame works from zero.
    for (uint32_t o : {0x90u, 0x92u, 0x94u, 0x96u}) EXPECT_EQ(mem.u16(t + o), 0) << std::hex << o;
    EXPECT_EQ(mem.u16(t + 0x98), 92);
    const uint32_t child = mem.u32(t + 8);
    ASSERT_NE(child, 0u);
    EXPECT_EQ(mem.u32(child + 0x1C), m38::walkup_idle);
}

// Three counters drive the group: +0x92 climbs by 22 a frame, +0x94 by 1, and +0x96 falls by 1 and
// wraps through 65535. The bytes are truncated products of these, so the interesting cases are the
// wrap and the sine's peak.
TEST_F(Scene38Scenery, TheGroupDrivesItsBytesFromTheCountersAndTheSine) {
    const uint32_t t = spawn(g::init, 10, group_type);
    frame();
    frame();  // c = w = a = 0
    const auto byte = [&](uint32_t i, uint32_t o) { return mem.u8(record_at(t, i) + o); };
    for (uint32_t i : {0u, 1u, 5u, 9u}) EXPECT_EQ(byte(i, 0x4C), 0) << i;
    for (uint32_t i : {3u, 4u, 6u, 8u}) EXPECT_EQ(byte(i, 0x4D), 0) << i;
    // The sine of 0 is 0, which leaves the middle value 128.
    EXPECT_EQ(byte(10, 0x4D), 128);
    // Object 3 turns back 9 units in a 13-bit circle: 8192 - 9 = 8183.
    EXPECT_EQ(mem.u16(record_at(t, 3) + 0x12), 8183) << "backward from 0";
    EXPECT_EQ(mem.u16(record_at(t, 2) + 0x12), 1);
    frame();  // c = 65535, w = 1, a = 22
    for (uint32_t i : {0u, 9u}) EXPECT_EQ(byte(i, 0x4C), 255) << i;
    for (uint32_t i : {4u, 8u}) EXPECT_EQ(byte(i, 0x4D), 255) << i;
    // 0.75 x 65535 is 49151.25, truncated to 0xBFFF, and only the low byte 0xFF is kept.
    EXPECT_EQ(byte(1, 0x4C), static_cast<uint8_t>(static_cast<int32_t>(0.75 * 65535)));
    // 1.5 x 65535 is 98302.5, truncated to 0x17FFE, which leaves 0xFE, one less than its
    // neighbours.
    EXPECT_EQ(byte(3, 0x4D), static_cast<uint8_t>(static_cast<int32_t>(1.5 * 65535)));
    EXPECT_EQ(byte(5, 0x4C), 0) << "0.5 truncates to 0";
    EXPECT_EQ(byte(10, 0x4D), static_cast<uint8_t>(static_cast<int32_t>(128.0f + 128.0f * sin13(22))));
    EXPECT_EQ(mem.u16(record_at(t, 7) + 0x12), 22);
    // Two frames at 5 units back each: 8192 - 10 = 8182.
    EXPECT_EQ(mem.u16(record_at(t, 6) + 0x12), 8182);
    // A sine of exactly 1.0 gives 256: the stored byte is 0.
    mem.write_u16(t + 0x92, 2048);
    // The frame uses the 2048 just written, a quarter turn, and only then steps it to 2070.
    frame();
    EXPECT_EQ(byte(10, 0x4D), 0);
    EXPECT_EQ(mem.u16(t + 0x92), 2070);
    EXPECT_EQ(mem.u16(t + 0x94), 3);
    EXPECT_EQ(mem.u16(t + 0x96), 65533);
}

// Each stage is first held just short of its condition and then released, so both the threshold
// and the state that follows it are pinned. The camera fake's answers and the player's position
// are the only things that move the task on.
TEST_F(Scene38Scenery, TheCameraPathFollowsThePlayerFromTheLineToTheTrackingPose) {
    mem.write_u32(gs + 0xDC, 0);
    const uint32_t t = spawn(p::wait_task);
    frames(2);
    EXPECT_EQ(handler(t), p::wait_task);
    mem.write_u32(gs + 0xDC, player_task);
    frame();
    EXPECT_EQ(handler(t), p::wait_line);
    // With the line at -100, x = -100.5 must still wait; the next step shows that equality is
    // enough.
    write_point(player_record + 4, m(0x1C448) - 0.5f, 0.0f, 0.0f);
    frame();
    EXPECT_EQ(handler(t), p::wait_line);
    write_point(player_record + 4, m(0x1C448), 0.0f, 0.0f);  // exactly on the line
    frame();
    ASSERT_EQ(handler(t), p::pan);
    expect_camera(services->camera.calls().back(), base + 0x1C280, 607, t, 0, {m(0x1C44C), -197.0f, -40.0f},
                  {m(0x1C448), -179.0f, -5.0f}, 55.0f);
    EXPECT_EQ(mem.u16(gs + 0x190), 2);
    EXPECT_EQ(mem.u16(gs + 0x18E), 1);
    ASSERT_EQ(services->sound.calls().size(), 1u);
    EXPECT_EQ(services->sound.calls()[0].a0, 1629u);
    ASSERT_EQ(music->calls().size(), 1u);
    EXPECT_EQ(music->calls()[0].a0, 73u);

    // The pan repeats its request while the camera answers nonzero, so this script keeps it for
    // two frames and releases it on the third.
    services->camera.script_returns({1, 1, 0});
    services->camera.clear_calls();
    frames(3);
    ASSERT_EQ(handler(t), p::hold);
    ASSERT_EQ(services->camera.calls().size(), 3u) << "pose B on every frame until it answers 0";
    // This request is of kind 2 and has nonzero times, so expect_camera, which demands kind 1 and
    // zero times, cannot check it.
    const auto b = testbench::camera_request(services->camera.calls()[2]);
    EXPECT_EQ(b.tag, base + 0x1C2B8);
    EXPECT_EQ(b.number, 626u);
    EXPECT_EQ(b.kind & 0xFF, 2u);
    EXPECT_EQ(b.eye_time, 15.0f);
    EXPECT_EQ(b.eye[0], m(0x1C450));
    EXPECT_EQ(b.eye[1], -32.0f);
    EXPECT_EQ(b.eye[2], m(0x1C454));
    // This is 2 to the 32nd power, which a float holds exactly, so an exact comparison is right.
    EXPECT_EQ(b.target_time, 4294967296.0f);
    EXPECT_EQ(b.target[0], 13.0f);
    EXPECT_EQ(b.target[1], -292.0f);

    services->camera.clear_calls();
    // The hold makes no camera request of its own until it ends, hence the empty call list after
    // 120 frames.
    frames(120);
    EXPECT_EQ(handler(t), p::hold);
    EXPECT_TRUE(services->camera.calls().empty());
    frame();  // the 121st
    ASSERT_EQ(handler(t), p::wait_descent);
    expect_camera(services->camera.calls().back(), base + 0x1C2F0, 640, t, 2, {m(0x1C458), -180.0f, -30.0f},
                  {m(0x1C45C), -185.0f, 0.0f}, 55.0f);
    ASSERT_EQ(actions.size(), 1u);
    EXPECT_EQ(actions[0].id, 1u);

    // The descent test includes its edge: y = -499 waits and y = -500 passes.
    write_point(player_record + 4, 0.0f, -499.0f, 0.0f);
    frame();
    EXPECT_EQ(handler(t), p::wait_descent);
    write_point(player_record + 4, 0.0f, -500.0f, 0.0f);
    frame();
    ASSERT_EQ(handler(t), p::wait_deeper);
    expect_camera(services->camera.calls().back(), base + 0x1C3D0, 692, t, 0, {-234.0f, m(0x1C478), -64.0f},
                  {-240.0f, -532.0f, 30.0f}, 55.0f);
    // The player is still at -500 here, which must not be deep enough for the next stage.
    frame();
    EXPECT_EQ(handler(t), p::wait_deeper);
    write_point(player_record + 4, 3.0f, -600.0f, 4.0f);
    frame();
    ASSERT_EQ(handler(t), p::track);
    // Tracking asks for a new pose every frame: the eye stays fixed while the target copies the
    // player with 10 added to y, so y = -650 gives a target of -640.
    for (float y : {-600.0f, -650.0f}) {
        write_point(player_record + 4, 3.0f, y, 4.0f);
        frame();
        expect_camera(services->camera.calls().back(), base + 0x1C408, 714, t, 0, {-243.0f, m(0x1C47C), -64.0f},
                      {3.0f, y + 10.0f, 4.0f}, 55.0f);
    }
    EXPECT_EQ(handler(t), p::track);
}

// zone_switch acts at x = -560 and at x = -620 and stays put in between; zone_return waits for its
// own line, far from both, before handing back.
TEST_F(Scene38Scenery, TheZonePairChoosesPosesFAndGAtTheirEdgesAndHByItsLine) {
    struct Case {
        float x;
        uint32_t next;  // 0: stays
        uint32_t tag, number;
    };
    // -560.5 sits half a unit inside the band and must do nothing, which fixes the upper edge at
    // -560 inclusive.
    for (const Case& k : {Case{-560.0f, p::wait_descent, base + 0x1C328, 657}, Case{-620.0f, p::zone_return, base + 0x1C360, 664},
                          Case{-590.0f, 0, 0, 0}, Case{-560.5f, 0, 0, 0}}) {
        SCOPED_TRACE(k.x);
        services->camera.clear_calls();
        const uint32_t t = spawn(p::zone_switch);
        write_point(player_record + 4, k.x, 0.0f, 0.0f);
        frame();
        EXPECT_EQ(handler(t), k.next ? k.next : p::zone_switch);
        if (k.next == 0) {
            EXPECT_TRUE(services->camera.calls().empty());
        } else {
            ASSERT_EQ(services->camera.calls().size(), 1u);
            EXPECT_EQ(testbench::camera_request(services->camera.calls()[0]).tag, k.tag);
            EXPECT_EQ(testbench::camera_request(services->camera.calls()[0]).number, k.number);
        }
        // Without this, tasks from earlier cases would run again in later frames, and their
        // requests would spoil the call counts.
        retire(t);
    }
    const uint32_t t = spawn(p::zone_return);
    // The line is at -190 from SetUp, so -191 waits and -190 itself passes.
    write_point(player_record + 4, m(0x1C46C) - 1.0f, 0.0f, 0.0f);
    frame();
    EXPECT_EQ(handler(t), p::zone_return);
    write_point(player_record + 4, m(0x1C46C), 0.0f, 0.0f);
    frame();
    EXPECT_EQ(handler(t), p::zone_switch);
    expect_camera(services->camera.calls().back(), base + 0x1C398, 678, t, 0, {m(0x1C470), -180.0f, -30.0f},
                  {m(0x1C474), -185.0f, 0.0f}, 55.0f);
}

}  // namespace

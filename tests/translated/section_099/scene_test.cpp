// Section 99's camera, light and object handlers pinned to the module's
// numbers: the object builder, the light set-up through the runtime's own
// light routines, the ending shot's sound, the placements that show objects 2
// and 3, and the height ramps at their edges.
#include <gtest/gtest.h>

#include "section99_fixture.h"
#include "velquora/event_overlay/section_099_rows.h"
#include "velquora/section_006.h"
#include "velquora/section_011.h"

namespace section99 {
namespace {

namespace rows = velquora::event_overlay::section_99;
namespace s6 = velquora::section_6;
namespace s11 = velquora::section_11;
using testbench::EventCast;
using testbench::ServiceCall;

// The handlers find the task through the pointer stored in this word, so the tests must fill it
// before the builder runs.
constexpr uint32_t task_b_word = 0x8038D8CC, task_b = 0x80650000;

class Scene99 : public Section99Shots {
protected:
    void SetUp() override {
        Section99Shots::SetUp();
        cast.build_objects(16);
        cast.build_camera();
        mem.write_u32(task_b_word, task_b);
    }
    testbench::EventCast cast{mem};
};

TEST_F(Scene99, TheBuilderMakesSixteenObjectsAndPlaysItsSoundOnce) {
    // The builder may write each object's 0x50-byte record and its visible byte, and nothing else
    // outside its own stack.
    std::vector<testbench::GuestRange> writes;
    for (uint32_t k = 0; k < 16; ++k) {
        writes.push_back({EventCast::record(k), 0x50});
        writes.push_back({EventCast::array_object(k) + 0x22, 1});
    }
    const HandlerOutcome out = run_with_services(0x801E31C0, 24, 0x14, writes);
    EXPECT_EQ(out.v0, 2);
    // The order gives the indices used below: calls 0 to 15 create the objects, 16 collects them,
    // 17 to 32 set their banks and 33 plays the sound. The collecting call sits between the two
    // loops.
    std::vector<uint32_t> expected(16, s6::create_object_address);
    expected.push_back(s6::collect_task_objects_address);
    expected.insert(expected.end(), 16, s11::set_indexed_object_bank_entry_address);
    expected.push_back(s285::play_event_sound_address);
    // This has to stop the test on a mismatch, because the fixed indices below would otherwise
    // read past a shorter list.
    ASSERT_EQ(call_addresses(out.calls), expected);
    for (size_t i = 0; i < 16; ++i) {
        EXPECT_EQ(out.calls[i].a0, task_b);
        EXPECT_EQ(out.calls[i].a1, 0x8038D88Cu);
    }
    EXPECT_EQ(out.calls[16].a0, task_b);
    const uint32_t banks[16] = {611, 615, 611, 615, 1093, 1093, 1093, 1093, 1093, 1093, 1093, 1093, 1093, 1093, 1093, 1093};
    for (uint32_t k = 0; k < 16; ++k) {
        const ServiceCall& c = out.calls[17 + k];
        EXPECT_EQ(c.a0, task_b);
        EXPECT_EQ(c.a1, k);
        EXPECT_EQ(c.a2, banks[k]) << k;
        EXPECT_EQ(c.a3, 0u);
    }
    EXPECT_EQ(out.calls[33].a0, 573u);

    struct Record {
        float x, y, z;
        uint16_t yaw;
        bool unit_scale, lit;
        uint8_t visible;  // 0xFF: left as it was
    };
    // Within each pair the two objects share a place and a yaw, but the even one gets the unit
    // scale and the odd one the three lit words. Objects 2 and 3 also start hidden, until their
    // placements show them.
    const Record records[4] = {{-49.0f, 0.0f, 49.0f, 4096, true, false, 0xFF},
                               {-49.0f, 0.0f, 49.0f, 4096, false, true, 0xFF},
                               {-49.0f, 97.0f, -49.0f, 2048, true, false, 0},
                               {-49.0f, 97.0f, -49.0f, 2048, false, true, 0}};
    for (uint32_t k = 0; k < 16; ++k) {
        const uint32_t r = EventCast::record(k);
        const Record want = k < 4 ? records[k] : Record{0.0f, 0.0f, 0.0f, 0, false, false, 0xFF};
        EXPECT_EQ(mem.f32(r + 4), want.x) << k;
        EXPECT_EQ(mem.f32(r + 8), want.y) << k;
        EXPECT_EQ(mem.f32(r + 0xC), want.z) << k;
        EXPECT_EQ(mem.u16(r + 0x12), want.yaw) << k;
        // Fields the builder leaves alone must still hold the fill pattern, which names the object
        // and the offset: object 5 keeps 0x5C050018 at +0x18.
        const uint32_t pattern = 0x5C000000u | k << 16;
        for (uint32_t f = 0x18; f <= 0x20; f += 4)
            EXPECT_EQ(mem.u32(r + f), want.unit_scale ? bits(1.0f) : (pattern | f)) << k << " " << f;
        EXPECT_EQ(mem.u32(r + 0x30), want.lit ? 0xC01D9040u : (pattern | 0x30)) << k;
        EXPECT_EQ(mem.u32(r + 0x24), want.lit ? 0x100u : (pattern | 0x24)) << k;
        EXPECT_EQ(mem.u32(r + 0x48), want.lit ? 0x000000FFu : (pattern | 0x48)) << k;
        const uint8_t visible = mem.u8(EventCast::array_object(k) + 0x22);
        // The visible byte at +0x22 is the third byte of the big-endian word at +0x20, so shifting
        // that word's pattern right by 8 gives the value it had before the call.
        EXPECT_EQ(visible, want.visible == 0xFF ? static_cast<uint8_t>((0x0B000000u | k << 16 | 0x20) >> 8) : want.visible)
            << k;
    }
}

TEST_F(Scene99, Objects2And3AreShownOnlyByTheirPlacementsAtThreeSeconds) {
    for (uint32_t k : {2u, 3u}) mem.write_u8(EventCast::array_object(k) + 0x22, 0);
    struct Case {
        uint32_t address, object;
        float y;
        uint8_t visible;
    };
    // The first two handlers show their object; the other three only move it and must leave the
    // byte at 0.
    for (const Case& c : {Case{0x801E393C, 2, 158.0f, 1}, Case{0x801E3EA4, 3, 158.0f, 1},
                          Case{0x801E3AE0, 2, -69.0f, 0}, Case{0x801E4048, 3, -69.0f, 0},
                          Case{0x801E41E0, 3, -116.0f, 0}}) {
        // Cleared again for each case, since objects 2 and 3 come up more than once and a 1 from
        // an earlier placement would carry over.
        mem.write_u8(EventCast::array_object(c.object) + 0x22, 0);
        // This clock is past the gate of every handler in the table, so each one places its object
        // on its first call.
        world->set_clock_us(7'233'333);
        const uint32_t r = EventCast::record(c.object);
        // The visible byte is writable in all the cases, so the comparison at the end, not the
        // range list, tells showing from moving.
        run_with_services(c.address, 24, 0x14, {{r + 4, 12}, {r + 0x12, 2}, {EventCast::array_object(c.object) + 0x22, 1}});
        EXPECT_EQ(mem.f32(r + 4), 49.0f) << std::hex << c.address;
        EXPECT_EQ(mem.f32(r + 8), c.y) << std::hex << c.address;
        EXPECT_EQ(mem.f32(r + 0xC), 49.0f) << std::hex << c.address;
        EXPECT_EQ(mem.u16(r + 0x12), 6144u) << std::hex << c.address;
        EXPECT_EQ(mem.u8(EventCast::array_object(c.object) + 0x22), c.visible) << std::hex << c.address;
    }
}

TEST_F(Scene99, TheRampOfObject3StoresFiftyTwoAtRampTimeOneAndAQuarter) {
    call(s60::start_event_timer_address, {3u, 3u});
    // The ramp uses the module's own divisor here, and 1.25 / 2.5 gives the ratio 0.5.
    world->set_clock_us(500'000);  // 500000 / 400000 = 1.25
    const uint32_t r = EventCast::record(3);
    HandlerOutcome out = run_with_services(0x801E3F9C, 24, 0x14, {{r + 8, 4}});
    EXPECT_EQ(out.v0, 7);
    EXPECT_EQ(mem.f32(r + 8), 52.0f);  // 158.0 + (-212.0 x 0.5)
    EXPECT_NE(world->timer_slot(3, 3), 0u);

    // A height the ramp would not produce at this moment, so it survives only if the reached call
    // writes nothing.
    mem.write_f32(r + 8, -3.0f);
    // The gate counts real seconds while the ramp uses its divisor. With 400000 the ratio at this
    // time would be 6.25 / 2.5 = 2.5 and the height -372, so the ramp is not limited to a ratio of
    // 1.
    world->set_clock_us(2'500'000);  // exactly L = 2.5 s
    out = run_with_services(0x801E3F9C, 24, 0x14);
    EXPECT_EQ(out.v0, 8);
    EXPECT_EQ(mem.f32(r + 8), -3.0f);
    EXPECT_EQ(world->timer_slot(3, 3), 0u);
}

TEST_F(Scene99, TheEndingShotPlaysItsSoundOnlyInItsEndingCallAfterTheRestart) {
    // Until the interpolation answers non-zero the shot is still running: the handler stays in 23
    // and makes no other call.
    HandlerOutcome out = run_with_services(0x801E26EC, 72, 0x44);
    EXPECT_EQ(out.v0, 23);
    EXPECT_EQ(call_addresses(out.calls), std::vector<uint32_t>{s285::interpolate_camera_shot_scalar_address});
    // An answer of 1 ends the shot. The timer is restarted before the sound plays, and the state
    // moves to 24.
    world->set_answer(s285::interpolate_camera_shot_scalar_address, 1);
    out = run_with_services(0x801E26EC, 72, 0x44);
    EXPECT_EQ(out.v0, 24);
    ASSERT_EQ(call_addresses(out.calls),
              (std::vector<uint32_t>{s285::interpolate_camera_shot_scalar_address, s285::start_shot_timer_b_address,
                                     s285::play_event_sound_address}));
    EXPECT_EQ(out.calls[2].a0, 1415u);
}

// The light set-up through the runtime's own light routines.
class Lights99 : public Section99Shots {
protected:
    // With these four running as real code, the test can check the bytes they store instead of the
    // arguments they receive.
    std::vector<uint32_t> live_services() const override {
        return {s60::set_event_light_count_address, s60::set_event_light_color_address,
                s60::set_event_light_direction_address, s60::set_event_ambient_color_address};
    }
};

TEST_F(Lights99, TheLightSetUpStoresZeroAsOneAndMinus128As127) {
    // Besides the light block, the light count and the sweep's word, the live routines need stack
    // of their own: 0x80 bytes just below the handler's 32-byte frame.
    const HandlerOutcome out =
        run_handler(0x801E2FF8, 32, {{0x801E0BC0, 0x58}, {0x801DAB20, 4}, {at(0x4E70), 4}, {sp() - 32 - 0x80, 0x80}}, 0x1C);
    EXPECT_EQ(out.v0, 2);
    EXPECT_EQ(mem.u32(0x801DAB20), 3u);
    // The ambient colour fills the start of the block, so the first light begins 8 bytes in.
    // Lights are 16 bytes apart, with the colour at +0 and the direction at +8.
    const uint32_t light = 0x801E0BC8;
    // Each row holds a light's colour, then its direction as signed bytes, so -33 is read back as
    // 223. The replacement of zero applies to directions only: light 0 keeps zeros in its colour,
    // but its direction reads 1, 1, 1.
    const uint8_t expected[3][2][3] = {{{255, 0, 0}, {1, 1, 1}},
                                       {{248, 29, 8}, {57, static_cast<uint8_t>(-33), 72}},
                                       {{132, 24, 118}, {127, 28, static_cast<uint8_t>(-95)}}};
    for (uint32_t i = 0; i < 3; ++i)
        for (uint32_t c = 0; c < 3; ++c) {
            EXPECT_EQ(mem.u8(light + 16 * i + c), expected[i][0][c]) << i << " " << c;
            EXPECT_EQ(mem.u8(light + 16 * i + 8 + c), expected[i][1][c]) << i << " " << c;
        }
    EXPECT_EQ(mem.u8(0x801E0BC0), 48u);
    EXPECT_EQ(mem.u8(0x801E0BC1), 9u);
    EXPECT_EQ(mem.u8(0x801E0BC2), 4u);
    // The set-up also leaves the sweep's word at 16, the value from which the sweep's cycle
    // begins.
    EXPECT_EQ(mem.u32(at(0x4E70)), 16u);
}

}  // namespace
}  // namespace section99

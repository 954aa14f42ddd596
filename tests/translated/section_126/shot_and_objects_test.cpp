// Section 126's opening: the held shot until 4.3 s, the two blinks, the
// object of track 2, the five objects of track 3 and the 6.3 s gate, with
// the values of the module's tables.
#include <gtest/gtest.h>

#include "section126_fixture.h"

namespace section126 {
namespace {

using testbench::EventCast;
using testbench::MemorySnapshot;
namespace s6 = velquora::section_6;
namespace s11 = velquora::section_11;

// The empty subclass gives the suite its name. Each TEST_F runs on a fresh fixture, so state words
// and clock settings do not carry over from one test to the next, and each test writes the ones it
// depends on.
class Opening : public Section126Test {};

TEST_F(Opening, TheShotIsHeldUntilFourPointThreeSecondsThenOnlyTheMoveTimerStarts) {
    // The middle rows sit one microsecond apart on either side of 4.3 s, so a threshold off by a
    // single microsecond fails. The outer rows show that the answer holds well before and well
    // after it.
    const struct {
        uint64_t us;
        int32_t v0;
    } cases[] = {{0, 0}, {4299999, 0}, {4300000, 1}, {9000000, 1}};
    for (const auto& c : cases) {
        world->set_clock_us(c.us);
        const HandlerOutcome out = run_handler(0x801E1BE0, 24, with_service_frames_below({}, 24));
        EXPECT_EQ(out.v0, c.v0) << c.us;
        // Both outcomes share the first two calls. The ASSERT form leaves the test on a short log,
        // so the indexing below cannot run past its end.
        ASSERT_GE(out.calls.size(), 2u) << c.us;
        EXPECT_EQ(out.calls[0].address, s285::set_shot_global_float_address);
        EXPECT_EQ(out.calls[0].f12, 5.0f);
        EXPECT_EQ(out.calls[1].address, s60::event_clock_reached_us_address);
        // Once the time is reached the log ends at the timer start, so entries 3 and 4 do not
        // exist and the camera checks must be skipped.
        if (c.v0 == 1) {
            ASSERT_EQ(out.calls.size(), 3u) << c.us;
            EXPECT_EQ(out.calls[2].address, s285::start_shot_timer_b_address);
            continue;
        }
        ASSERT_EQ(out.calls.size(), 5u) << c.us;
        EXPECT_EQ(out.calls[2].address, s285::set_camera_scalar_address);
        // float_at takes the expected value from the synthetic image, whose camera floats all
        // differ, so a handler reading a neighbouring word fails here.
        EXPECT_EQ(out.calls[2].f12, float_at(0x2220));
        EXPECT_EQ(out.calls[3].address, s285::set_camera_eye_address);
        EXPECT_EQ(out.calls[3].f12, float_at(0x2224));
        EXPECT_EQ(out.calls[3].f14, float_at(0x2228));
        // The third coordinate travels in the integer register a2, so it is compared by its bit
        // pattern and not as a float.
        EXPECT_EQ(out.calls[3].a2, float_bits(-96.9f));
        EXPECT_EQ(out.calls[4].address, s285::set_camera_target_address);
        EXPECT_EQ(out.calls[4].f12, -212.0f);
        EXPECT_EQ(out.calls[4].f14, float_at(0x222C));
        EXPECT_EQ(out.calls[4].a2, float_bits(68.6f));
    }
}

// From F = 0, N = 0 the alpha falls 246, 238, 229, ... 8, 0 (e from 29 to 0),
// then with F = 1 rises 0, 8, 17, ... 246: 0 and 246 each twice, 60 steps a cycle.
TEST_F(Opening, BlinksRampTheirAlphaDownAndUpOverSixtySteps) {
    // Each blink owns a separate flag and count pair in the module's data. Sharing a pair would
    // make one blink advance the other.
    const struct {
        uint32_t routine, flag, count, element;
    } blinks[] = {{blink0_step, at(0x2104), at(0x2108), 0}, {blink1_step, at(0x211C), at(0x2120), 1}};
    struct Step {
        uint32_t call;
        uint8_t alpha;
        uint32_t flag, count;  // after the call
    };
    // The alphas fit e * 255 / 30 rounded down: call 1 has e = 29, and 246.5 becomes 246. Call 30
    // reaches 0, flips the flag and clears the count, so call 31 starts the rise at e = 0 and
    // repeats the 0. Call 60 flips back in the same way, which makes 61 repeat 246.
    const Step steps[] = {{1, 246, 0, 1},  {2, 238, 0, 2},  {3, 229, 0, 3},  {4, 221, 0, 4},  {5, 212, 0, 5},
                          {28, 17, 0, 28}, {29, 8, 0, 29},  {30, 0, 1, 0},   {31, 0, 1, 1},   {32, 8, 1, 2},
                          {33, 17, 1, 3},  {59, 238, 1, 29}, {60, 246, 0, 0}, {61, 246, 0, 1}, {62, 238, 0, 2}};
    for (const auto& b : blinks) {
        const uint32_t record = EventCast::record(b.element), other = EventCast::record(1 - b.element);
        // The image fills these words with sentinels, so both must be zeroed to start the ramp at
        // its first falling step.
        mem.write_u32(b.flag, 0);
        mem.write_u32(b.count, 0);
        const uint8_t other_alpha = mem.u8(other + 0x4B);
        // This is a cursor into the sparse table. It moves on only when the call number matches
        // the row it points at, so the rows must stay in ascending call order.
        size_t next = 0;
        for (uint32_t call = 1; call <= 62; ++call) {
            // A new snapshot for each call pins a stray write to the exact step that made it. The
            // permitted changes are the alpha byte, the flag and the count.
            const MemorySnapshot before(rdram());
            world->clear_log();
            zephr::get_function(static_cast<int32_t>(b.routine))(rdram(), &ctx);
            EXPECT_EQ(before.describe_unexpected({{record + 0x4B, 1}, {b.flag, 4}, {b.count, 4}}, sp(), 0), "")
                << std::hex << b.routine << std::dec << " call " << call;
            EXPECT_TRUE(world->calls().empty());
            // The bound is tested first, so the table is not read past its last row.
            if (next < std::size(steps) && steps[next].call == call) {
                EXPECT_EQ(mem.u8(record + 0x4B), steps[next].alpha) << std::hex << b.routine << std::dec << " " << call;
                EXPECT_EQ(mem.u32(b.flag), steps[next].flag) << std::hex << b.routine << std::dec << " " << call;
                EXPECT_EQ(mem.u32(b.count), steps[next].count) << std::hex << b.routine << std::dec << " " << call;
                ++next;
            }
        }
        // A row whose call number is not met would stall the cursor and leave the later rows
        // uncompared. This check turns that into a failure.
        EXPECT_EQ(next, std::size(steps));
        EXPECT_EQ(mem.u8(other + 0x4B), other_alpha);
    }
}

TEST_F(Opening, TheObjectOfTrackTwoTakesBankEntryZeroAndItsPlainDisplayWord) {
    // The test builds the pointer path by hand: the track's objects word leads to the array, its
    // first entry to the object, and the object's +0x2C to the block the handler fills.
    const uint32_t array = 0x80690000, object = 0x80690100, kind = 0x80690200;
    mem.write_u32(velquora::globals::track2_task_word, 0x80690400);
    mem.write_u32(velquora::globals::track2_objects_word, array);
    mem.write_u32(array, object);
    mem.write_u32(object + 0x2C, kind);
    // Each word holds its own offset under 0xAB, so an untouched field can be told from a written
    // one.
    for (uint32_t i = 0; i < 0xB8; i += 4) mem.write_u32(kind + i, 0xAB000000u | i);
    const HandlerOutcome out =
        run_handler(0x801E25FC, 24, with_service_frames_below({{kind + 0x04, 12}, {kind + 0x12, 2}, {kind + 0x18, 12}, {kind + 0x30, 4}}, 24));
    EXPECT_EQ(out.v0, 2);
    ASSERT_EQ(call_addresses(out.calls), (std::vector<uint32_t>{s6::create_object_address, s6::collect_task_objects_address,
                                                                 s11::set_indexed_object_bank_entry_address}));
    EXPECT_EQ(out.calls[0].a0, 0x80690400u);
    EXPECT_EQ(out.calls[0].a1, 0x8038D830u);
    EXPECT_EQ(out.calls[1].a0, 0x80690400u);
    EXPECT_EQ((std::vector<uint32_t>{out.calls[2].a0, out.calls[2].a1, out.calls[2].a2, out.calls[2].a3}),
              (std::vector<uint32_t>{0, 0, 1126, 0}));
    for (uint32_t i = 0; i < 3; ++i) EXPECT_EQ(mem.f32(kind + 4 + 4 * i), 0.0f);
    for (uint32_t i = 0; i < 3; ++i) EXPECT_EQ(mem.f32(kind + 0x18 + 4 * i), 1.0f);
    EXPECT_EQ(mem.u16(kind + 0x12), 0u);
    EXPECT_EQ(mem.u32(kind + 0x30), 0x8017AE98u);
    // The word at +0x10 began as 0xAB000010. In big-endian order its upper half, 0xAB00, lies at
    // +0x10 and must survive, while the lower half at +0x12 is the one cleared.
    EXPECT_EQ(mem.u16(kind + 0x10), 0xAB000010u >> 16) << "the other half-word of the word is left";
}

TEST_F(Opening, TheObjectsOfTrackThreeWaitForTrackTwoThenTakeTheirFields) {
    mem.write_u32(velquora::globals::track3_task_word, 0x80690800);
    // State 1 on track 2 keeps the handler waiting: it asks for the track, creates nothing and
    // returns 1. State 2 below lets it go on.
    world->set_state(2, 0, 1);
    HandlerOutcome out = run_handler(0x801E2758, 24, with_service_frames_below({}, 24));
    EXPECT_EQ(out.v0, 1);
    EXPECT_EQ(call_addresses(out.calls), std::vector<uint32_t>{s60::get_event_track_address});

    world->set_state(2, 0, 2);
    std::vector<testbench::GuestRange> allowed;
    for (uint32_t k = 0; k < 5; ++k) {
        allowed.push_back({EventCast::record(k), 0x50});
        allowed.push_back({EventCast::array_object(k) + 0x22, 1});
    }
    out = run_handler(0x801E2758, 24, with_service_frames_below(allowed, 24));
    EXPECT_EQ(out.v0, 2);
    const std::vector<uint32_t> descriptors = {at(0x20D4), 0x8038D89C, at(0x20E4), at(0x20E4), 0x8038D89C};
    const uint32_t entries[5][2] = {{1126, 2}, {1126, 3}, {1126, 4}, {1126, 5}, {1125, 0}};
    // The sum is one track query, five creations, one collection and five bank entries. This fixes
    // the positions used below: creations at 1 to 5, the collection at 6, bank entries at 7 to 11.
    ASSERT_EQ(out.calls.size(), 1u + 5 + 1 + 5);
    for (size_t i = 0; i < 5; ++i) {
        EXPECT_EQ(out.calls[1 + i].address, s6::create_object_address);
        EXPECT_EQ(out.calls[1 + i].a0, 0x80690800u);
        EXPECT_EQ(out.calls[1 + i].a1, descriptors[i]) << i;
        const testbench::ServiceCall& e = out.calls[7 + i];
        EXPECT_EQ(e.address, s11::set_indexed_object_bank_entry_address);
        EXPECT_EQ((std::vector<uint32_t>{e.a0, e.a1, e.a2, e.a3}),
                  (std::vector<uint32_t>{0, static_cast<uint32_t>(i), entries[i][0], entries[i][1]}))
            << i;
    }
    EXPECT_EQ(out.calls[6].address, s6::collect_task_objects_address);
    const struct {
        float position[3];
        bool scales;
        uint32_t display, render;
        uint8_t color1[4];
        // The type is int, not a byte, so that -1 can mark a colour the handler leaves alone.
        int color2[4];
        uint8_t visible;
    } expected[5] = {
        {{0.0f, 0.0f, 0.0f}, false, 0xC01DA088, 0x100, {255, 255, 255, 0}, {-1, 0, 0, 0}, 1},
        {{0.0f, 0.0f, 0.0f}, false, 0xC01D9FE8, 0x300, {0, 255, 255, 127}, {255, 255, 255, 127}, 1},
        {{0.0f, 190.0f, 0.0f}, false, 0xC01D9FE8, 0x300, {0, 255, 255, 127}, {255, 255, 255, 127}, 1},
        {{0.0f, 181.0f, 0.0f}, false, 0xC01D9FE8, 0x300, {0, 255, 255, 127}, {255, 255, 255, 127}, 1},
        {{0.0f, 0.0f, 100.0f}, true, 0xC01D9F00, 0x300, {0, 255, 255, 0}, {255, 255, 255, 255}, 0},
    };
    for (uint32_t k = 0; k < 5; ++k) {
        const uint32_t r = EventCast::record(k);
        const auto& e = expected[k];
        for (uint32_t i = 0; i < 3; ++i) EXPECT_EQ(mem.f32(r + 4 + 4 * i), e.position[i]) << k;
        EXPECT_EQ(mem.u16(r + 0x12), 0u) << k;
        for (uint32_t i = 0; i < 3; ++i) {
            // Fields left alone keep the fixture's fill, 0x5C000000 with the object number in bits
            // 16 and up and the offset below: object 2 at +0x18 holds 0x5C020018.
            if (e.scales) EXPECT_EQ(mem.f32(r + 0x18 + 4 * i), 1.0f) << k;
            else EXPECT_EQ(mem.u32(r + 0x18 + 4 * i), 0x5C000000u | k << 16 | (0x18 + 4 * i)) << k << " scale left";
        }
        EXPECT_EQ(mem.u32(r + 0x30), e.display) << k;
        EXPECT_EQ(mem.u32(r + 0x24), e.render) << k;
        for (uint32_t i = 0; i < 4; ++i) EXPECT_EQ(mem.u8(r + 0x48 + i), e.color1[i]) << k;
        if (e.color2[0] >= 0)
            for (uint32_t i = 0; i < 4; ++i) EXPECT_EQ(mem.u8(r + 0x4C + i), e.color2[i]) << k;
        else
            EXPECT_EQ(mem.u32(r + 0x4C), 0x5C000000u | k << 16 | 0x4C) << k << " colour 2 left";
        EXPECT_EQ(mem.u8(EventCast::array_object(k) + 0x22), e.visible) << k;
    }
}

TEST_F(Opening, AtSixPointThreeSecondsObjectFourIsShownAtAlphaZeroWithSoundAndCounter) {
    // The 7s make the later zeros meaningful, since they show that the handler cleared all three
    // words itself.
    for (uint32_t o : {0x2158u, 0x215Cu, 0x2160u}) mem.write_u32(at(o), 7);
    const uint32_t r4 = EventCast::record(4);
    world->set_clock_us(6299999);
    HandlerOutcome out = run_handler(0x801E3444, 24, with_service_frames_below({}, 24));
    EXPECT_EQ(out.v0, 1);
    // The clock query must be the sole call before the time is reached; a sound or counter started
    // early would appear in this list.
    EXPECT_EQ(call_addresses(out.calls), std::vector<uint32_t>{s60::event_clock_reached_us_address});
    world->set_clock_us(6300000);
    out = run_handler(0x801E3444, 24,
                      with_service_frames_below({{at(0x2158), 12}, {r4 + 0x4B, 1}, {EventCast::array_object(4) + 0x22, 1}}, 24));
    EXPECT_EQ(out.v0, 2);
    for (uint32_t o : {0x2158u, 0x215Cu, 0x2160u}) EXPECT_EQ(mem.u32(at(o)), 0u);
    EXPECT_EQ(mem.u8(r4 + 0x4B), 0u);
    EXPECT_EQ(mem.u8(EventCast::array_object(4) + 0x22), 1u);
    expect_counter_then_sound(out, 3, 9, 609);
}

}  // namespace
}  // namespace section126

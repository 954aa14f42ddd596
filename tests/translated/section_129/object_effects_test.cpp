// Section 129's object animations on the keyed frame counters (3, b): one
// table of (handler, n) -> the value written or no write, the effects'
// reaching steps with their visible bytes, display word and saved z, the
// model steps of objects 6, 7 and 11, and the flat objects shown at their times.
#include <cmath>

#include <gtest/gtest.h>

#include "section129_fixture.h"

namespace section129 {
namespace {

using testbench::EventCast;
namespace s11 = velquora::section_11;

class Effects : public Section129Test {
protected:
    void SetUp() override {
        Section129Test::SetUp();
        record_routines();
        world->record(11, s11::resolve_bank_entry_address_address);
    }
    HandlerOutcome run(uint32_t address, std::vector<testbench::GuestRange> allowed = {}) {
        return run_handler(address, 24, with_service_frames_below(std::move(allowed), 24));
    }
};

// n is the count the handler finds; reached whether the frames-reached test
// answers 1. A test-first handler writes nothing on its reaching step; a
// write-first handler writes the reaching step's value too.
TEST_F(Effects, CounterRowsWriteTheirValueOrNothing) {
    enum Form { byte, real };
    const struct {
        uint32_t address, n;
        bool reached;
        uint32_t element, offset;
        Form kind;
        float value;  // a byte's value, or the float; NAN: no write
        int32_t v0;
    } cases[] = {
        {0x801E472C, 9, false, 3, 0xC, real, 65.3f, 2},      // z 68 -> 65 over 10, test first
        {0x801E472C, 10, true, 3, 0xC, real, NAN, 3},
        {0x801E450C, 59, false, 2, 0x48, byte, 250, 2},      // rising full value over 60
        {0x801E450C, 60, true, 2, 0x48, byte, NAN, 3},
        {0x801E5260, 29, false, 22, 0x4F, byte, 122, 2},     // rising alpha over 30
        {0x801E5404, 29, false, 5, 0x4B, byte, 4, 4},        // falling alpha over 30
        {0x801E5404, 15, false, 22, 0x4F, byte, 63, 4},      // 63.5 truncated
        {0x801E637C, 59, false, 9, 0x4B, byte, 2, 8},        // falling alpha over 60
        {0x801E6EA4, 59, false, 11, 0x4F, byte, 2, 8},
        {0x801E6988, 29, false, 11, 0x4B, byte, 122, 2},
        {0x801E5798, 59, false, 6, 0x4B, byte, 124, 3},      // rising alpha over 60
        {0x801E738C, 9, false, 13, 0x49, byte, 229, 2},      // the 10-frame colour raise
        {0x801E74E0, 1, false, 14, 0x4A, byte, 25, 3},       // 25.5 truncated
        {0x801E7788, 10, true, 16, 0x48, byte, NAN, 6},
        {0x801E7B50, 69, false, 18, 0x18, real, 0.98571426f, 2},
        {0x801E7B50, 70, true, 18, 0x18, real, NAN, 3},
        {0x801E7D44, 59, false, 20, 0x18, real, 59.0f / 60.0f, 4},
        {0x801E4C04, 10, true, 3, 0xC, real, 62.0f, 11},     // write first: the end value on the reaching step
        {0x801E4AF4, 12, true, 3, 0x4, real, 0.0f, 9},
        {0x801E4ECC, 17, true, 3, 0x4, real, -19.0f, 20},
        {0x801E4DBC, 0, false, 3, 0xC, real, 62.0f, 17},
    };
    for (const auto& c : cases) {
        const uint32_t field = EventCast::record(c.element) + c.offset;
        mem.write_u32(field & ~3u, 0xA5A5A5A5);
        set_frames(c.n, c.reached);
        // The objects of the array and the model step words may change; the field is checked below.
        const HandlerOutcome out = run(c.address, {{EventCast::array_object(0), 23 * 0x100}, {at(0x828C), 0xB0}});
        EXPECT_EQ(out.v0, c.v0) << std::hex << c.address << std::dec << " n " << c.n;
        if (std::isnan(c.value)) {
            EXPECT_EQ(mem.u32(field & ~3u), 0xA5A5A5A5u) << std::hex << c.address << " writes nothing";
        } else if (c.kind == byte) {
            EXPECT_EQ(mem.u8(field), static_cast<uint8_t>(c.value)) << std::hex << c.address << std::dec << " n " << c.n;
        } else {
            EXPECT_FLOAT_EQ(mem.f32(field), c.value) << std::hex << c.address << std::dec << " n " << c.n;
            EXPECT_EQ(mem.f32(field), c.value) << std::hex << c.address << std::dec << " n " << c.n;
        }
    }
}

TEST_F(Effects, TheLastSlideWritesNegativeZeroAtItsFirstFrame) {
    const uint32_t x = EventCast::record(3) + 4;
    set_frames(0, false);
    EXPECT_EQ(run(0x801E4ECC, {{x, 4}}).v0, 19);
    EXPECT_EQ(mem.u32(x), 0x80000000u) << "-0.0";
    EXPECT_TRUE(std::signbit(mem.f32(x)));
}

TEST_F(Effects, ReachingStepsHideShowAndSave) {
    // Objects 7 and 8 hidden at the end of their fade-out.
    for (uint32_t k : {7u, 8u}) mem.write_u8(EventCast::array_object(k) + 0x22, 1);
    set_frames(60, true);
    EXPECT_EQ(run(0x801E5A00, {{EventCast::array_object(7) + 0x22, 1}, {EventCast::array_object(8) + 0x22, 1}}).v0, 7);
    for (uint32_t k : {7u, 8u}) EXPECT_EQ(mem.u8(EventCast::array_object(k) + 0x22), 0u) << k;
    // Object 8 shown on every running step of the fade-in, object 6's model stepped.
    mem.write_u8(EventCast::array_object(8) + 0x22, 0);
    set_frames(3, false);
    HandlerOutcome out = run(0x801E5798, {{EventCast::record(6) + 0x4B, 1}, {EventCast::record(8) + 0x4B, 1},
                                          {EventCast::array_object(8) + 0x22, 1}});
    EXPECT_EQ(mem.u8(EventCast::array_object(8) + 0x22), 1u);
    EXPECT_EQ(out.calls.back().address, object6_model_step);
    // Object 10's display set-up word at the end of its fade.
    const uint32_t r10 = EventCast::record(10);
    set_frames(60, true);
    EXPECT_EQ(run(0x801E65B0, {{r10 + 0x30, 4}}).v0, 3);
    EXPECT_EQ(mem.u32(r10 + 0x30), 0xC01D96C8u);
    // Object 9's z saved past the image when its first move ends, and the counter restarted.
    const uint32_t r9 = EventCast::record(9);
    mem.write_f32(r9 + 0xC, 43.5f);
    set_frames(64, true);
    out = run(0x801E6064, {{saved_z, 4}});
    EXPECT_EQ(out.v0, 5);
    EXPECT_EQ(mem.f32(saved_z), 43.5f);
    EXPECT_EQ(call_addresses(out.calls), (std::vector<uint32_t>{s60::event_frame_counter_reached_address,
                                                                 s60::stop_event_frame_counter_address,
                                                                 s60::start_event_frame_counter_address}));
}

TEST_F(Effects, ObjectNineMovesFromTheSavedValuesPastTheImage) {
    const uint32_t r9 = EventCast::record(9);
    mem.write_f32(saved_y, 10.0f);
    mem.write_f32(saved_z, 20.0f);
    set_frames(32, false);
    HandlerOutcome out = run(0x801E6064, {{r9 + 0xC, 4}});
    const float t = 32.0f / 64.0f;
    EXPECT_EQ(mem.f32(r9 + 0xC), t * (43.5f - 20.0f) + 20.0f);
    EXPECT_EQ(call_addresses(out.calls).back(), bob_step);
    set_frames(40, false);
    run(0x801E6244, {{r9 + 0x8, 8}});
    const float u = 40.0f / 97.0f;
    EXPECT_EQ(mem.f32(r9 + 0x8), (float_at(0x8974) - 10.0f) * u + 10.0f);
    EXPECT_EQ(mem.f32(r9 + 0xC), (float_at(0x8978) - 20.0f) * u + 20.0f);
    // At 23.8 s its z is saved and the bob restarted; before, only its tint and turn.
    world->set_clock_us(23799998);
    out = run(0x801E5FE8);
    EXPECT_EQ(out.v0, 3);
    EXPECT_EQ(call_addresses(out.calls), (std::vector<uint32_t>{s60::event_clock_reached_us_address, object9_tint}));
    world->set_clock_us(23799999);
    mem.write_f32(r9 + 0xC, 17.75f);
    out = run(0x801E5FE8, {{saved_z, 4}});
    EXPECT_EQ(out.v0, 4);
    EXPECT_EQ(call_addresses(out.calls), (std::vector<uint32_t>{s60::event_clock_reached_us_address, bob_reset,
                                                                 s60::start_event_frame_counter_address}));
    EXPECT_EQ(mem.f32(saved_z), 17.75f);
}

// Forward from 7 shows entry 7 and wraps to 0; backward from 0 shows entry 0
// and sets 7; the entry is table word [step] of its bank.
class ModelSteps : public Section129Test {
protected:
    void SetUp() override {
        Section129Test::SetUp();
        world->record(11, s11::resolve_bank_entry_address_address);
    }
};

TEST_F(ModelSteps, ShowTheEntryOfTheirStepThenAdvanceIt) {
    for (uint32_t i = 0; i < 8; ++i) {
        mem.write_u32(at(0x8840) + 4 * i, 100 + i);
        mem.write_u32(at(0x8860) + 4 * i, 200 + i);
    }
    const struct {
        uint32_t routine, step_word, element, bank, table;
        uint32_t step, entry, step_after;
    } cases[] = {
        {0x801E560C, 0x828C, 6, 1133, 100, 7, 107, 0}, {0x801E560C, 0x828C, 6, 1133, 100, 0, 100, 1},
        {0x801E5690, 0x8290, 7, 1133, 100, 3, 103, 4}, {0x801E67C8, 0x8338, 11, 1132, 200, 7, 207, 0},
        {0x801E685C, 0x8338, 11, 1132, 200, 0, 200, 7}, {0x801E685C, 0x8338, 11, 1132, 200, 5, 205, 4},
    };
    for (const auto& c : cases) {
        mem.write_u32(at(c.step_word), c.step);
        world->clear_log();
        const testbench::MemorySnapshot before(rdram());
        call(c.routine);
        EXPECT_EQ(before.describe_unexpected({{at(c.step_word), 4}}, sp(), 0x40), "") << std::hex << c.routine;
        ASSERT_EQ(world->calls().size(), 1u) << std::hex << c.routine;
        const testbench::ServiceCall& s = world->calls()[0];
        EXPECT_EQ(s.address, s11::resolve_bank_entry_address_address);
        EXPECT_EQ(s.a1, EventCast::record(c.element) + 0x40) << std::hex << c.routine;
        EXPECT_EQ(s.a2, c.bank);
        EXPECT_EQ(s.a3, c.entry) << std::hex << c.routine << std::dec << " " << c.step;
        EXPECT_EQ(mem.u32(at(c.step_word)), c.step_after) << std::hex << c.routine << std::dec << " " << c.step;
    }
    call(0x801E67BC);
    EXPECT_EQ(mem.u32(at(0x8338)), 0u);
    call(0x801E684C);
    EXPECT_EQ(mem.u32(at(0x8338)), 7u);
}

TEST_F(Effects, FlatObjectsAreShownAtTheirTimes) {
    const uint32_t r18 = EventCast::record(18), r19 = EventCast::record(19), r20 = EventCast::record(20);
    world->set_clock_us(36199996);
    HandlerOutcome out = run(0x801E7AA8, {{r18 + 0x18, 12}, {EventCast::array_object(18) + 0x22, 1}});
    EXPECT_EQ(out.v0, 2);
    EXPECT_EQ((std::vector<float>{mem.f32(r18 + 0x18), mem.f32(r18 + 0x1C), mem.f32(r18 + 0x20)}),
              (std::vector<float>{0.0f, 1.0f, 1.0f}));
    EXPECT_EQ(mem.u8(EventCast::array_object(18) + 0x22), 1u);
    expect_counter_then_sound(out, 3, 11, 523);
    world->set_clock_us(38199995);
    EXPECT_EQ(run(0x801E7BF0).v0, 3);
    world->set_clock_us(38199996);
    out = run(0x801E7BF0, {{r19 + 4, 0x20}, {r20 + 4, 0x20}, {EventCast::array_object(19) + 0x22, 1},
                           {EventCast::array_object(20) + 0x22, 1}});
    EXPECT_EQ(out.v0, 4);
    for (const auto& [r, x] : {std::pair{r19, -50.0f}, {r20, 50.0f}}) {
        EXPECT_EQ((std::vector<float>{mem.f32(r + 4), mem.f32(r + 8), mem.f32(r + 0xC)}), (std::vector<float>{x, 0.0f, 61.0f}));
        EXPECT_EQ((std::vector<float>{mem.f32(r + 0x18), mem.f32(r + 0x1C), mem.f32(r + 0x20)}),
                  (std::vector<float>{0.0f, 1.0f, 1.0f}));
    }
    EXPECT_EQ(mem.u8(EventCast::array_object(19) + 0x22), 1u);
    EXPECT_EQ(mem.u8(EventCast::array_object(20) + 0x22), 1u);
}

TEST_F(Effects, ObjectThreeTurnsWhiteAtItsTimeWithItsAlphaLeft) {
    const uint32_t r3 = EventCast::record(3);
    mem.write_u32(r3 + 0x48, 0x01020304);
    world->set_clock_us(35199995);
    EXPECT_EQ(run(0x801E4CB0).v0, 11);
    EXPECT_EQ(mem.u32(r3 + 0x48), 0x01020304u);
    world->set_clock_us(35199996);
    EXPECT_EQ(run(0x801E4CB0, {{r3 + 0x48, 3}}).v0, 12);
    EXPECT_EQ(mem.u32(r3 + 0x48), 0xFFFFFF04u);
    // Object 3's x reaches +0x8948 only as the fraction of its 17 frames.
    set_frames(16, false);
    run(0x801E483C, {{r3 + 4, 4}});
    EXPECT_EQ(mem.f32(r3 + 4), float_at(0x8948) * (16.0f / 17.0f));
}

}  // namespace
}  // namespace section129

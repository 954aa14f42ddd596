// The shared arithmetic and the family routine that no handler of section
// 120 uses, on hand rows with the constants of the later overlays' members
// that use them (their guest addresses only label the rows): the byte
// conversion, and the frame-counter handler in its three orders around the
// reaching step.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "section120_fixture.h"
#include "velquora/event_overlay/arithmetic.h"
#include "velquora/event_overlay/counted_step.h"
#include "velquora/event_overlay/frame_counter_step.h"
#include "velquora/event_overlay/model_step.h"

namespace section120 {
namespace {

namespace eo = velquora::event_overlay;
using testbench::EventCast;
using Base = eo::FrameCounterTarget::Base;

// Runs shared arithmetic helpers and three family routines directly on rows built in the tests,
// without going through a module handler. The two fixtures seed the registers, snapshot memory,
// call the routine and then check the stack pointer, the callee-saved registers and every memory
// change outside the allowed ranges. The tests set the state words or service answers first and
// afterwards compare the returned value, the logged service calls and the memory written. The log
// is cleared just before each call, so it holds that call's services alone.
TEST(ByteConversion, TruncatesTowardZeroAndStoresTheLowByte) {
    // In range, the fraction is dropped and the low byte kept: 300.0 is 0x12C, which stores 0x2C =
    // 44, and -1.0 stores 0xFF while -0.7 becomes 0. NaN and 3.0e9, which no 32-bit signed integer
    // can hold, are both expected as 0xFF.
    const struct {
        float value;
        uint8_t stored;
    } cases[] = {{255.9f, 255}, {256.0f, 0}, {127.5f, 127}, {-0.5f, 0}, {-0.7f, 0}, {-1.0f, 0xFF},
                 {std::numeric_limits<float>::quiet_NaN(), 0xFF}, {0.0f, 0}, {300.0f, 44}, {3.0e9f, 0xFF}};
    for (const auto& c : cases) EXPECT_EQ(eo::byte_conversion(c.value), c.stored) << c.value;
}

TEST(UnsignedCounts, EnterFloatArithmeticAsUnsigned) {
    // Each input has its top bit set, so a signed conversion would show at once: 0x80000000 would
    // turn into -2147483648.0 and 0xFFFFFFFF into -1.0.
    EXPECT_EQ(eo::unsigned_to_float(0x80000000u), 2147483648.0f);
    EXPECT_EQ(eo::unsigned_to_double(0xFFFFFFFFu), 4294967295.0);
    EXPECT_EQ(eo::unsigned_to_double(uint64_t{0x8000000000000000ull}), 9223372036854775808.0);
}

// Plays the two frame-counter services with chosen answers, so a test can place a single call
// before, on or after the reaching step without advancing any clock.
class FrameCounterShapes : public Section120Test {
protected:
    // One call with event_frames_since giving c and the reached test c >= F.
    HandlerOutcome step(const eo::FrameCounterRow& row, uint32_t c, std::vector<testbench::GuestRange> allowed) {
        // Both answers come from the same c, which keeps the elapsed count and the reached test in
        // agreement whichever one the routine asks first.
        world->set_answer(s60::event_frames_since_address, static_cast<int32_t>(c));
        world->set_answer(s60::event_frame_counter_reached_address, c >= row.frames ? 1 : 0);
        const SavedRegisters saved = seed_callee_saved();
        ctx.r4 = testbench::event_handler_call::home_a0;
        ctx.r5 = testbench::event_handler_call::home_a1;
        const uint32_t entry_sp = sp();
        // Taken after the registers are seeded and directly before the call, so that whatever
        // differs later was written by the routine.
        const testbench::MemorySnapshot before(rdram());
        world->clear_log();
        eo::frame_counter_step(rdram(), &ctx, row);
        EXPECT_EQ(sp(), entry_sp);
        EXPECT_TRUE(read_callee_saved() == saved);
        EXPECT_EQ(mem.u32(entry_sp), testbench::event_handler_call::home_a0);
        // The two words at the entry stack pointer are the home slots for a0 and a1, which the
        // callee may fill; the line above demands that a0 was really stored there.
        allowed.push_back({entry_sp, 8});
        EXPECT_EQ(before.describe_unexpected(allowed, entry_sp, 24), "");
        return {static_cast<int32_t>(ctx.r2), world->calls()};
    }
};

// Covers the two places of the reached test. Tested first, the reaching step stops the counter and
// writes nothing; written first, the value is stored before the test, so the reaching step writes
// too. In both orders the result is n before the end and n + 1 from the end on.
TEST_F(FrameCounterShapes, EachOrderAroundTheReachingStep) {
    cast.build_objects(7);
    // The fade writes a single byte, and 0x4B is the last byte of the word at +0x48; the slide
    // writes a whole float at +0x4.
    const uint32_t alpha = EventCast::record(6) + 0x4B;
    const uint32_t slide = EventCast::record(3) + 0x4;
    constexpr uint32_t per_step = ambient_pulse_step;  // a step routine of the loaded module, recorded
    // Element 6's alpha rising over 60 frames on (3, 6), tested first (section 123's fade-in).
    const eo::FrameCounterRow test_first{0x801E5290, 3, 6, 60, false, false,
                                         {{Base::object_record, 6, 0x4B, true, 255.0f, 0.0f}}, 1, {per_step, 0}, 1, 9};
    // Element 3's x sliding over 17 frames on (3, 1), written first, restarted (section 132's slide).
    const eo::FrameCounterRow write_first{0x801E3928, 3, 1, 17, true, true,
                                          {{Base::object_record, 3, 0x4, false, 19.0f, -19.0f}}, 1, {}, 0, 2};
    // The same fade tested first with a restart.
    eo::FrameCounterRow restart = test_first;
    // Only the restart flag differs from the plain fade, so the extra start call after stop is the
    // one change expected.
    restart.restarts = true;

    const uint32_t since = s60::event_frames_since_address, reached = s60::event_frame_counter_reached_address;
    const uint32_t stop = s60::stop_event_frame_counter_address, start = s60::start_event_frame_counter_address;
    struct Case {
        const eo::FrameCounterRow* row;
        uint32_t c;
        int32_t v0;
        std::vector<uint32_t> calls;
        bool writes;
    };
    // Each row is tried one frame before its limit, on it and one past it. With 60 frames, c = 59
    // returns 9 and runs the step routine, while 60 and 61 return 10 and do not.
    const Case cases[] = {
        {&test_first, 59, 9, {reached, since, per_step}, true},
        {&test_first, 60, 10, {reached, stop}, false},
        {&test_first, 61, 10, {reached, stop}, false},
        {&restart, 59, 9, {reached, since, per_step}, true},
        {&restart, 60, 10, {reached, stop, start}, false},
        {&restart, 61, 10, {reached, stop, start}, false},
        {&write_first, 16, 2, {since, reached}, true},
        {&write_first, 17, 3, {since, reached, stop, start}, true},
        {&write_first, 18, 3, {since, reached, stop, start}, true},
    };
    for (const Case& c : cases) {
        const bool slides = c.row == &write_first;
        const uint32_t target = slides ? slide : alpha;
        // The aligned word is refilled for each case, so a value left by the previous case cannot
        // pass for a fresh write.
        mem.write_u32(target & ~3u, 0x5C5C5C5C);
        const uint32_t before = mem.u32(target & ~3u);
        // The allowed range is one byte for the fade and four for the slide; a fade that touched
        // the other three bytes of its word would be reported.
        const HandlerOutcome out = step(*c.row, c.c, {{target, slides ? 4u : 1u}});
        EXPECT_EQ(out.v0, c.v0) << std::hex << c.row->address << std::dec << " c = " << c.c;
        EXPECT_EQ(call_addresses(out.calls), c.calls) << std::hex << c.row->address << std::dec << " c = " << c.c;
        for (const testbench::ServiceCall& call : out.calls) {
            // The step routine takes no counter keys, so its arguments are left out of the key
            // checks.
            if (call.address == per_step) continue;
            EXPECT_EQ(call.a0, 3u);
            EXPECT_EQ(call.a1, c.row->key_b);
            if (call.address == reached) {
                EXPECT_EQ(call.a2, c.row->frames);
            }
        }
        if (!c.writes) {
            EXPECT_EQ(mem.u32(target & ~3u), before) << "nothing written on the reaching step";
        } else if (slides) {
            const float t = static_cast<float>(c.c) / 17.0f;
            // Exact comparison: divide, scale, then add the start. At c = 17 this gives 1 * 19 -
            // 19 = 0.
            EXPECT_EQ(mem.f32(slide), t * 19.0f + -19.0f) << c.c;  // unclamped past the end
        } else {
            // At c = 59 the product is 250.75, stored as 250.
            EXPECT_EQ(mem.u8(alpha), static_cast<uint8_t>(static_cast<float>(c.c) / 60.0f * 255.0f)) << c.c;
        }
    }
    // Relies on the last case being the slide at c = 18, whose value, about 1.12, is still in
    // memory.
    EXPECT_EQ(mem.f32(slide), 18.0f / 17.0f * 19.0f + -19.0f);
    EXPECT_GT(mem.f32(slide), 0.0f) << "past the end value 0.0";
}

// Runs any family routine that takes a row, and returns only v0. The service calls stay in
// world->calls() until the next run clears them, and state words must be written before calling.
class RoutineShapes : public Section120Test {
protected:
    // Runs a family routine as its member would run: the memory it may change
    // besides `allowed` is its frame; sp is restored.
    template <typename Row>
    int32_t run(void (*family)(uint8_t*, zephr_context*, const Row&), const Row& row,
                std::vector<testbench::GuestRange> allowed) {
        const SavedRegisters saved = seed_callee_saved();  // ra among them
        ctx.r4 = testbench::event_handler_call::home_a0;
        ctx.r5 = testbench::event_handler_call::home_a1;
        const uint32_t entry_sp = sp();
        const testbench::MemorySnapshot before(rdram());
        world->clear_log();
        family(rdram(), &ctx, row);
        EXPECT_EQ(sp(), entry_sp);
        EXPECT_TRUE(read_callee_saved() == saved);
        allowed.push_back({entry_sp, 8});
        EXPECT_EQ(before.describe_unexpected(allowed, entry_sp, 24), "");
        return static_cast<int32_t>(ctx.r2);
    }
};

// The limit is compared before counting: 30 becomes 31 and returns 7 without acting, and only the
// next call, finding 31, acts and returns 8. The comparison is signed, since -5 counts up to -4
// instead of passing as a huge number.
TEST_F(RoutineShapes, CountedHandlerCountsUpToItsLimitThenActsLeavingTheWord) {
    // Section 138's counted start of a slide: below 31 count, else sound 515 and counter (3, 1).
    const uint32_t word = at(0x6550);
    const eo::CountedStepRow row{0x801E3920, section, word, 31,
                                 {{eo::CountedAction::Kind::sound, 515, 0},
                                  {eo::CountedAction::Kind::start_frame_counter, 3, 1}},
                                 2, 7};
    const struct {
        int32_t count, v0, after;
        bool acts;
    } cases[] = {{-5, 7, -4, false}, {0, 7, 1, false}, {30, 7, 31, false}, {31, 8, 31, true}, {40, 8, 40, true}};
    for (const auto& c : cases) {
        mem.write_u32(word, static_cast<uint32_t>(c.count));
        EXPECT_EQ(run(eo::counted_step, row, {{word, 4}}), c.v0) << c.count;
        EXPECT_EQ(static_cast<int32_t>(mem.u32(word)), c.after) << c.count;
        if (!c.acts) {
            EXPECT_TRUE(world->calls().empty()) << c.count;
            continue;
        }
        // The calls must follow the order of the row's action list. This is an assertion because
        // the second call is indexed below.
        ASSERT_EQ(call_addresses(world->calls()),
                  (std::vector<uint32_t>{s285::play_event_sound_address, s60::start_event_frame_counter_address}));
        EXPECT_EQ(world->sounds(), std::vector<uint32_t>{515});
        EXPECT_EQ(world->calls()[1].a0, 3u);
        EXPECT_EQ(world->calls()[1].a1, 1u);
    }
}

// The entry is looked up with the step as found, and the step moves afterwards: forward from 7
// shows 107 and stores 0, backward from 0 shows 100 and stores 7.
TEST_F(RoutineShapes, ModelStepsShowTheEntryOfTheirStepThenMoveOnAndWrap) {
    constexpr uint32_t resolve = 0x8012CF8C;
    world->record(11, resolve);
    cast.build_objects(7);
    const uint32_t record = EventCast::record(6);  // element 6's 80-byte record
    mem.write_u32(EventCast::array_object(6) + 0x2C, EventCast::kind(1));  // its kind record is not the one
    mem.write_u32(testbench::event_cast::object_task_word, 0x80612000);
    const uint32_t step = at(0x6554), table = at(0x6C00);
    // Entries start at 100 so that a step passed on directly, without the table lookup, would not
    // match.
    for (uint32_t i = 0; i < 8; ++i) mem.write_u32(table + 4 * i, 100 + i);
    // Section 129's steps of object 6 through eight entries of bank 1133, forward and backward.
    const eo::ModelStepRow forward{0x801E560C, section, 6, step, table, 1133, 8, true};
    const eo::ModelStepRow backward{0x801E685C, section, 6, step, table, 1133, 8, false};
    const struct {
        const eo::ModelStepRow* row;
        uint32_t c, entry, after;
    } cases[] = {{&forward, 0, 100, 1}, {&forward, 6, 106, 7}, {&forward, 7, 107, 0},
                 {&backward, 7, 107, 6}, {&backward, 1, 101, 0}, {&backward, 0, 100, 7}};
    for (const auto& c : cases) {
        mem.write_u32(step, c.c);
        // The row has no return value of its own, so v0 is not compared here.
        run(eo::model_step, *c.row, {{step, 4}});
        EXPECT_EQ(mem.u32(step), c.after) << c.c;
        ASSERT_EQ(call_addresses(world->calls()), std::vector<uint32_t>{resolve});
        const testbench::ServiceCall& call = world->calls()[0];
        EXPECT_EQ(call.a0, 0x80612000u);
        // The argument must point into the element's own record; the kind pointer set above leads
        // elsewhere and would give a different address.
        EXPECT_EQ(call.a1, record + 0x40);
        EXPECT_EQ(call.a2, 1133u);
        EXPECT_EQ(call.a3, c.entry) << c.c;
    }
}

}  // namespace
}  // namespace section120

// Section 63's clock-gated object moves on a cast of five chain actors and
// twenty module objects: every placement row before and at its time (the
// fields it writes, from constants or module floats, and nothing else), the
// turns with their truncated steps, object 1's rise, and the edges of the
// two columns' passes.
#include <gtest/gtest.h>

#include "section63_fixture.h"
#include "velquora/event_overlay/clock_gated_placement.h"
#include "velquora/event_overlay/section_063_rows.h"
#include "velquora/section_060.h"

namespace section63 {
namespace {

namespace rows = velquora::event_overlay::section_63;
namespace eo = velquora::event_overlay;
namespace s60 = velquora::section_60;
using testbench::GuestRange;

constexpr uint32_t actor_root_word = 0x801DAB14;
constexpr uint32_t module_objects_word = 0x8038D8D0;
constexpr uint32_t cast = 0x80573000;
// The blocks must not run into each other: 20 pointers take 0x50 bytes, and 20 records of 0x50 end
// at cast + 0xA40, below root_task. The module objects stand just 0x10 apart, so the pointer at
// +0x30 of object k lies at the start of object k + 3. That works because +0x30 is the one word
// SetUp fills in them.
constexpr uint32_t object_array = cast, module_object = cast + 0x100, module_record = cast + 0x400;  // records 0x50 apart
constexpr uint32_t root_task = cast + 0x1000, chain_task = cast + 0x1100;  // tasks 0x40 apart
constexpr uint32_t chain_object = cast + 0x1400, chain_record = cast + 0x1600;  // records 0xC0 apart
constexpr uint32_t cast_end = cast + 0x2000;
constexpr uint32_t flags = 0x1B848;  // D+: the five start flags
constexpr uint32_t small_frame = 24;

uint32_t object_record(uint32_t k) { return module_record + 0x50 * k; }
// Actors count from 1, unlike the module objects, which count from 0; k = 0 would give an address
// below chain_record.
uint32_t actor_record(uint32_t k) { return chain_record + 0xC0 * (k - 1); }

class ObjectMoves : public Section63Test {
protected:
    // Builds the two pointer paths to the records. Module object k is reached through the array's
    // word k and the object's +0x30. Actor k is the k-th task after the root, following the link
    // at +8, then the object at +0x24 and its record at +0x2C.
    void SetUp() override {
        Section63Test::SetUp();
        mem.write_u32(module_objects_word, object_array);
        for (uint32_t k = 0; k < 20; ++k) {
            mem.write_u32(object_array + 4 * k, module_object + 0x10 * k);
            mem.write_u32(module_object + 0x10 * k + 0x30, object_record(k));
        }
        mem.write_u32(actor_root_word, root_task);
        uint32_t task = root_task;
        for (uint32_t k = 1; k <= 5; ++k) {
            const uint32_t next = chain_task + 0x40 * (k - 1);
            mem.write_u32(task + 8, next);
            mem.write_u32(next + 0x24, chain_object + 0x10 * k);
            mem.write_u32(chain_object + 0x10 * k + 0x2C, actor_record(k));
            task = next;
        }
        // The fifth task's link is zeroed to end the chain.
        mem.write_u32(task + 8, 0);
        fill_records();
    }
    // Every field a handler may write holds a value of its own.
    void fill_records() {
        for (uint32_t k = 0; k < 20; ++k) write_record(object_record(k), 10.0f * static_cast<float>(k));
        for (uint32_t k = 1; k <= 5; ++k) write_record(actor_record(k), -10.0f * static_cast<float>(k));
    }
    // Positions become base + 0.5, base + 1.5 and base + 2.5, so object 6 starts at 60.5, 61.5,
    // 62.5, and no two records share a coordinate. Yaw 0x1234 and colour bytes 0x11 are the same
    // in every record and mark a field that was not written.
    void write_record(uint32_t r, float base) {
        for (uint32_t i = 0; i < 3; ++i) mem.write_f32(r + 4 + 4 * i, base + static_cast<float>(i) + 0.5f);
        mem.write_u16(r + 0x12, 0x1234);
        for (uint32_t i = 0; i < 4; ++i) mem.write_u8(r + 0x48 + i, 0x11);
    }
    float ox(uint32_t k) { return mem.f32(object_record(k) + 4); }
    float oy(uint32_t k) { return mem.f32(object_record(k) + 8); }
    void set_ox(uint32_t k, float v) { mem.write_f32(object_record(k) + 4, v); }
    void set_oy(uint32_t k, float v) { mem.write_f32(object_record(k) + 8, v); }
    uint16_t yaw(uint32_t k) { return mem.u16(object_record(k) + 0x12); }
    // Runs one handler at the given clock and returns its v0. The whole cast and the five flag
    // words are listed as changeable, so tests using this check stray writes by their own
    // comparisons; the placement row test passes exact ranges instead. Handlers are named by full
    // address through here(), module words by offset through data().
    int32_t at(uint32_t handler, uint64_t microseconds) {
        world->set_clock_us(microseconds);
        return run_handler(here(handler), small_frame, {{cast, cast_end - cast}, {data(flags), 20}}).v0;
    }
};

// Call this for a real target only: a row whose target is none would fall through to an object
// record, so the callers test for none first.
uint32_t record_of(const eo::ObjectPlacement& p) {
    return p.target == eo::PlacementTarget::chain_actor ? actor_record(p.index) : object_record(p.index);
}

// Runs each row's handler one microsecond before its time and exactly at it, and compares the
// outcome with the row's waiting or passed placement. The records are refilled before each run, so
// a value left by the previous run cannot satisfy a check.
TEST_F(ObjectMoves, EachPlacementRowWritesItsFieldsOnlyForItsResult) {
    ASSERT_EQ(std::size(rows::clock_gated_placement), 11u + 8u);
    for (const eo::ClockGatedPlacementRow& row : rows::clock_gated_placement) {
        for (const bool passes : {false, true}) {
            fill_records();
            const eo::ObjectPlacement& p = passes ? row.passed : row.waiting;
            // For a placement without a target the list stays empty.
            std::vector<GuestRange> may_change;
            if (p.target != eo::PlacementTarget::none) {
                // Bits 0 to 2 of fields stand for the floats at +4, +8 and +0xC, bit 3 for the yaw
                // at +0x12 and bit 4 for the four colour bytes at +0x48. A value of 10, for
                // example, allows the float at +8 and the yaw.
                for (uint32_t f = 0; f < 3; ++f)
                    if (p.fields & (1u << f)) may_change.push_back({record_of(p) + 4 + 4 * f, 4});
                if (p.fields & 8u) may_change.push_back({record_of(p) + 0x12, 2});
                if (p.fields & 16u) may_change.push_back({record_of(p) + 0x48, 4});
            }
            world->set_clock_us(passes ? row.microseconds : row.microseconds - 1u);
            const HandlerOutcome out = run_handler(here(row.address), small_frame, may_change);
            EXPECT_EQ(out.v0, passes ? row.n + 1 : row.n) << std::hex << row.address;
            // This has to be an ASSERT, since the next line reads calls[0].
            ASSERT_EQ(call_addresses(out.calls), std::vector<uint32_t>{s60::event_clock_reached_us_address});
            EXPECT_EQ(out.calls[0].a1, row.microseconds);
            if (p.target == eo::PlacementTarget::none) continue;
            const uint32_t r = record_of(p);
            for (uint32_t f = 0; f < 3; ++f) {
                if ((p.fields & (1u << f)) == 0) continue;
                // A nonzero module_word is the address of a float in the module and takes
                // precedence; zero selects the constant stored in the row.
                const float expected = p.position[f].module_word != 0 ? mem.f32(here(p.position[f].module_word))
                                                                      : p.position[f].constant;
                EXPECT_EQ(mem.f32(r + 4 + 4 * f), expected) << std::hex << row.address << " field " << f;
            }
            if (p.fields & 8u) {
                EXPECT_EQ(mem.u16(r + 0x12), p.yaw) << std::hex << row.address;
            }
            if (p.fields & 16u) {
                for (uint32_t i = 0; i < 4; ++i) EXPECT_EQ(mem.u8(r + 0x48 + i), p.color[i]) << std::hex << row.address;
            }
        }
    }
}

TEST_F(ObjectMoves, TheTableHoldsTheCuesOfTheTimeline) {
    // These values are written out by hand instead of being taken from the rows. The row test
    // compares handlers with the table, so an error shared by both would pass there but fail here.
    const struct {
        uint32_t handler;
        uint64_t time;
        int32_t waiting;
        uint32_t record;                           // the record the passing call writes (0: none)
        std::vector<std::pair<uint32_t, float>> fields;  // offset, value (module floats by D+ offset below)
        int32_t yaw;                               // -1: not written
        std::vector<uint32_t> module_fields;       // D+ offsets read for x, z (the actor cues)
    } cases[] = {
        {0x801EC5B4, 37'900'000, 3, actor_record(1), {{8, 15.5f}}, 6144, {0x1AC88, 0x1AC8C}},
        {0x801EE874, 85'416'666, 7, actor_record(4), {{4, -197.0f}, {8, 0.0f}}, 2048, {0, 0x1AD10}},
        {0x801EF534, 114'916'666, 9, actor_record(5), {{8, -15.5f}}, 6144, {0x1AD38, 0x1AD3C}},
        {0x801F9438, 70'533'333, 13, actor_record(2), {{4, 5120.0f}}, -1, {}},
        {0x801F6F64, 9'299'999, 1, object_record(5), {{4, 0.0f}, {8, 5.0f}, {0xC, 0.0f}}, -1, {}},
        {0x801F7250, 74'533'333, 1, object_record(7), {{4, -16.0f}, {8, 0.0f}, {0xC, -28.0f}}, 0, {}},
        {0x801E44B4, 46'300'000, 1, 0, {}, -1, {}},
    };
    for (const auto& c : cases) {
        fill_records();
        EXPECT_EQ(at(c.handler, c.time), c.waiting + 1) << std::hex << c.handler;
        // Record 0 marks the cue that writes nothing on passing. Object 6, which the same handler
        // places while it waits, must therefore keep its filled z of 62.5.
        if (c.record == 0) {
            EXPECT_EQ(mem.f32(object_record(6) + 0xC), 60.0f + 2.5f) << "nothing written when it passes";
            continue;
        }
        for (const auto& [offset, value] : c.fields) EXPECT_EQ(mem.f32(c.record + offset), value) << std::hex << c.handler;
        if (c.module_fields.size() == 2) {
            // A first offset of 0 means x is not a module float; the case then lists x among its
            // constants, as with -197.0.
            if (c.module_fields[0] != 0) {
                EXPECT_EQ(mem.f32(c.record + 4), mem.f32(data(c.module_fields[0])));
            }
            EXPECT_EQ(mem.f32(c.record + 0xC), mem.f32(data(c.module_fields[1])));
        }
        // Where no yaw is written, the 0x1234 from fill_records has to survive.
        EXPECT_EQ(mem.u16(c.record + 0x12), c.yaw < 0 ? 0x1234 : c.yaw) << std::hex << c.handler;
    }
    // The cues with an action for the failing gate.
    fill_records();
    EXPECT_EQ(at(0x801E44B4, 46'299'999), 1);
    EXPECT_EQ((std::vector<float>{ox(6), oy(6), mem.f32(object_record(6) + 0xC)}), (std::vector<float>{0.0f, 0.0f, 85.0f}));
    EXPECT_EQ(yaw(6), 280);
    fill_records();
    EXPECT_EQ(at(0x801F6914, 70'533'332), 4);
    EXPECT_EQ((std::vector<float>{ox(3), oy(3), mem.f32(object_record(3) + 0xC)}), (std::vector<float>{0.0f, 0.0f, 0.0f}));
    EXPECT_EQ(yaw(3), 0);
    // There is no refill before this call, so x goes from the 0.0 of the waiting call to 5120.0.
    EXPECT_EQ(at(0x801F6914, 70'533'333), 5);
    EXPECT_EQ(ox(3), 5120.0f);
    // Object 4's colour after its placement.
    EXPECT_EQ(at(0x801F6A14, 74'533'333), 2);
    EXPECT_EQ((std::vector<uint32_t>{mem.u8(object_record(4) + 0x48), mem.u8(object_record(4) + 0x49),
                                     mem.u8(object_record(4) + 0x4A), mem.u8(object_record(4) + 0x4B)}),
              (std::vector<uint32_t>{0, 0, 0, 255}));
}

TEST_F(ObjectMoves, AMissingActorOrObjectSkipsTheStoresAndKeepsTheResult) {
    // Task index 2 is the third actor, because tasks count from 0 here. Both cuts leave a null
    // pointer partway along a path: one at the actor's object, one in the object array. The
    // handlers must still return their usual results, 1 while 0x801E44B4 waits and 2 once it
    // passes.
    mem.write_u32(chain_task + 0x40 * 2 + 0x24, 0);  // chain actor 3 has no object
    mem.write_u32(object_array + 4 * 6, 0);          // no module object 6
    EXPECT_EQ(at(0x801EE2D0, 118'416'666), 20);
    EXPECT_EQ(at(0x801E44B4, 0), 1);
    EXPECT_EQ(at(0x801E44B4, 46'300'000), 2);
}

// One handler subtracts its step from object 5's yaw and the other adds it, both modulo 65536. A
// step of -2.7 truncates to -2, so subtracting it turns 100 into 102, where rounding down would
// give 103. Likewise 0 - 1 gives 65535, and 65535 + 2 gives 1.
TEST_F(ObjectMoves, TurnStepsAreTruncatedTowardZeroAndWrapTheYaw) {
    const struct {
        uint32_t handler, step_word;
        float step;
        uint16_t before, after;
    } cases[] = {
        {0x801E4348, 0x1A3E4, 1.0f, 0, 65535},   {0x801E4348, 0x1A3E4, 2.7f, 100, 98},
        {0x801E4348, 0x1A3E4, -2.7f, 100, 102},  {0x801E43CC, 0x1A3E8, 2.7f, 65535, 1},
        {0x801E43CC, 0x1A3E8, -2.7f, 0, 65534},
    };
    for (const auto& c : cases) {
        mem.write_f32(data(c.step_word), c.step);
        mem.write_u16(object_record(5) + 0x12, c.before);
        const bool backwards = c.handler == 0x801E4348;
        // The clock stands exactly at each handler's first gate, where turning begins but the
        // result does not advance yet.
        EXPECT_EQ(at(c.handler, backwards ? 66'300'000 : 110'970'000), backwards ? 1 : 2);
        EXPECT_EQ(yaw(5), c.after) << std::hex << c.handler << " step " << c.step;
    }
    // Before the first gate nothing turns; the call that passes the second turns too.
    mem.write_f32(data(0x1A3E4), 3.0f);
    mem.write_u16(object_record(5) + 0x12, 10);
    EXPECT_EQ(at(0x801E4348, 66'299'999), 1);
    EXPECT_EQ(yaw(5), 10);
    // The yaw carries over from call to call: 10 - 3 = 7 here, then 7 + 3 = 10 in the second
    // handler's last call.
    EXPECT_EQ(at(0x801E4348, 74'300'000), 2);
    EXPECT_EQ(yaw(5), 7);
    mem.write_f32(data(0x1A3E8), 3.0f);
    EXPECT_EQ(at(0x801E43CC, 110'969'999), 2);
    EXPECT_EQ(yaw(5), 7);
    EXPECT_EQ(at(0x801E43CC, 113'970'000), 3);
    EXPECT_EQ(yaw(5), 10);
}

// Three handlers run in turn on the same y, each with its own step word, so the order of the calls
// matters. The first starts rising at 25.099999 s and sets y to 0.0 at 29.099999 s. The second
// goes on from there to 2.5 and sets 80.0, from which the third's step of -0.5 gives 79.5.
TEST_F(ObjectMoves, ObjectOneRisesEachCallAndIsSetAtItsTimes) {
    mem.write_f32(data(0x1B728), 1.5f);
    mem.write_f32(data(0x1B72C), 2.5f);
    mem.write_f32(data(0x1B730), -0.5f);
    set_oy(1, 4.0f);
    EXPECT_EQ(at(0x801F61A0, 25'099'998), 2);
    EXPECT_EQ(oy(1), 4.0f);
    EXPECT_EQ(at(0x801F61A0, 25'099'999), 2);
    EXPECT_EQ(oy(1), 5.5f);
    EXPECT_EQ(at(0x801F61A0, 29'099'999), 3);
    EXPECT_EQ(oy(1), 0.0f);
    EXPECT_EQ(at(0x801F6230, 0), 3);
    EXPECT_EQ(oy(1), 2.5f);
    EXPECT_EQ(at(0x801F6230, 31'099'999), 4);
    EXPECT_EQ(oy(1), 80.0f);
    EXPECT_EQ(at(0x801F62B0, 0), 4);
    EXPECT_EQ(oy(1), 79.5f);
    const float x_before = ox(1);
    EXPECT_EQ(at(0x801F62B0, 34'099'998), 4);
    EXPECT_EQ(ox(1), x_before);
    EXPECT_EQ(at(0x801F62B0, 34'099'999), 5);
    EXPECT_EQ(ox(1), 5120.0f);
    EXPECT_EQ(oy(1), 0.0f);
}

// Works on the x of module objects 0 to 4 and the five start flags, one 32-bit word for each
// object.
class FiveObjectColumn : public ObjectMoves {
protected:
    void set_column(std::array<float, 5> x, std::array<uint32_t, 5> f) {
        for (uint32_t i = 0; i < 5; ++i) {
            set_ox(i, x[i]);
            mem.write_u32(data(flags + 4 * i), f[i]);
        }
    }
    std::array<float, 5> column() {
        std::array<float, 5> x{};
        for (uint32_t i = 0; i < 5; ++i) x[i] = ox(i);
        return x;
    }
    std::array<uint32_t, 5> column_flags() {
        std::array<uint32_t, 5> f{};
        for (uint32_t i = 0; i < 5; ++i) f[i] = mem.u32(data(flags + 4 * i));
        return f;
    }
};

// The wrap comes before the step: 374.0 becomes -374.0 and then -373.5. The overshoot is dropped,
// so 400.0 lands on -373.5 too, while 373.9 is still below the limit and steps past it to wait for
// the next call.
TEST_F(FiveObjectColumn, WrapScrollWrapsAtExactly374) {
    mem.write_f32(data(0x1AC50), 0.5f);
    set_column({374.0f, 373.9f, -374.0f, 400.0f, 0.0f}, {0, 0, 0, 0, 0});
    EXPECT_EQ(at(0x801EB8E8, 5'499'999), 2);
    EXPECT_EQ(column(), (std::array<float, 5>{-374.0f + 0.5f, 373.9f + 0.5f, -373.5f, -373.5f, 0.5f}));
}

TEST_F(FiveObjectColumn, ResetParksAtMinus374ClearsTheFlagsAndTurnsOnlyObjectZero) {
    // The value 0xCDCDCDCD is what the fixture leaves in the words past the image, so the reset
    // must clear a flag that was never set up as well as a plain 1.
    set_column({1, 2, 3, 4, 5}, {1, 1, 0xCDCDCDCD, 1, 1});
    for (uint32_t i = 0; i < 5; ++i) mem.write_u16(object_record(i) + 0x12, 4096);
    for (const auto& [handler, time, result] : {std::tuple{0x801EB8E8u, 5'500'000ull, 3}, {0x801EBD7Cu, 119'416'666ull, 5}}) {
        EXPECT_EQ(at(handler, time), result);
        EXPECT_EQ(column(), (std::array<float, 5>{-374.0f, -374.0f, -374.0f, -374.0f, -374.0f}));
        EXPECT_EQ(column_flags(), (std::array<uint32_t, 5>{}));
        EXPECT_EQ(yaw(0), 0);
        for (uint32_t i = 1; i < 5; ++i) EXPECT_EQ(yaw(i), 4096);
    }
    set_column({1, 2, 3, 4, 5}, {1, 1, 1, 1, 1});
    // One microsecond before its gate the second handler must leave the positions as they are.
    EXPECT_EQ(at(0x801EBD7C, 119'416'665), 4);
    EXPECT_EQ(column(), (std::array<float, 5>{1, 2, 3, 4, 5}));
}

// A nonzero flag means the object is running. A running object moves by s and is then tested
// against m, so 290 + 10 = 300 wraps to -374 in the same call. The gap is taken after the previous
// object's step: -177 - (-364) = 187 starts object 1, which moves at once to -354, while -177 -
// (-363) = 186 leaves it waiting.
TEST_F(FiveObjectColumn, StaggeredRunStartsEachObjectAtAGapOfExactly187) {
    mem.write_f32(data(0x1AC60), 10.0f);   // s
    mem.write_f32(data(0x1AC64), 300.0f);  // m
    const struct {
        std::array<float, 5> x;
        std::array<uint32_t, 5> flags;
        std::array<float, 5> x_after;
        std::array<uint32_t, 5> flags_after;
        std::array<uint16_t, 5> yaw_after;
    } cases[] = {
        // All waiting: object 0 starts at once; object 1 sees x0 after its step: -364 - (-374) = 10.
        {{-374, -374, -374, -374, -374}, {0, 0, 0, 0, 0}, {-364, -374, -374, -374, -374}, {1, 0, 0, 0, 0},
         {0x1234, 0x1234, 0x1234, 0x1234, 0x1234}},
        // A gap of exactly 187.0 (x0 after its step against x1) starts object 1 ...
        {{-187, -364, -374, -374, 300}, {1, 0, 0, 0, 0}, {-177, -354, -374, -374, -374}, {1, 1, 0, 0, 0},
         {0x1234, 0x1234, 0x1234, 0x1234, 4096}},
        // ... and one of 186.0 does not.
        {{-187, -363, -374, -374, -374}, {1, 0, 0, 0, 0}, {-177, -363, -374, -374, -374}, {1, 0, 0, 0, 0},
         {0x1234, 0x1234, 0x1234, 0x1234, 0x1234}},
        // A running object at or past m wraps with yaw 4096; a waiting one at m wraps without moving.
        {{290, 295, 301, -374, -374}, {1, 1, 0xCDCDCDCD, 0, 0}, {300 - 674, 305 - 679, -374, -374, -374},
         {1, 1, 0xCDCDCDCD, 0, 0}, {4096, 4096, 4096, 0x1234, 0x1234}},
    };
    for (const auto& c : cases) {
        // The refill puts the yaws back to 0x1234, which tells an object that did not wrap from
        // one turned to 4096.
        fill_records();
        set_column(c.x, c.flags);
        // This is one microsecond before the same handler switches to the exit pass, which begins
        // at 19.5 s and uses other constants.
        EXPECT_EQ(at(0x801EBAD8, 19'499'999), 3);
        EXPECT_EQ(column(), c.x_after);
        EXPECT_EQ(column_flags(), c.flags_after);
        for (uint32_t i = 0; i < 5; ++i) EXPECT_EQ(yaw(i), c.yaw_after[i]) << i;
    }
}

// Positions are tested before they move, and the limit itself is not beyond: 200 moves to 205, 201
// is parked at 5120. What happens to object 0 picks the step for the rest, so an object at 100
// goes to 105 if object 0 moved and to 103 if it was parked.
TEST_F(FiveObjectColumn, ExitCompletesOnlyWhenAllFiveAreBeyondTheLimit) {
    mem.write_f32(data(0x1AC54), 200.0f);  // m
    mem.write_f32(data(0x1AC58), 3.0f);    // s0: objects 1 to 4 after object 0 was parked
    mem.write_f32(data(0x1AC5C), 5.0f);    // s1: after object 0 moved
    const struct {
        std::array<float, 5> x, x_after;
        int32_t result;
    } cases[] = {
        {{200, 100, 201, 0, 0}, {205, 105, 5120, 5, 5}, 3},        // at m it still moves: step s1 for all
        {{201, 100, 201, 0, 0}, {5120, 103, 5120, 3, 3}, 3},       // object 0 parked: s0 for the others
        {{5120, 201, 300, 250, 200.5f}, {5120, 5120, 5120, 5120, 5120}, 4},
        {{5120, 5120, 5120, 5120, 200}, {5120, 5120, 5120, 5120, 203}, 3},
    };
    for (const auto& c : cases) {
        set_column(c.x, {1, 1, 1, 1, 1});
        EXPECT_EQ(at(0x801EBAD8, 19'500'000), c.result);
        EXPECT_EQ(column(), c.x_after);
    }
    // The second column run: before 119.416666 s nothing, then the staggered run with its own constants.
    mem.write_f32(data(0x1AC74), 7.0f);
    mem.write_f32(data(0x1AC78), 300.0f);
    set_column({-374, -374, -374, -374, -374}, {0, 0, 0, 0, 0});
    EXPECT_EQ(at(0x801EBE68, 119'416'665), 5);
    EXPECT_EQ(column(), (std::array<float, 5>{-374, -374, -374, -374, -374}));
    // At the gate object 0 starts and moves by 7 to -367. That is a gap of 7, so the others keep
    // waiting.
    EXPECT_EQ(at(0x801EBE68, 119'416'666), 5);
    EXPECT_EQ(column(), (std::array<float, 5>{-367, -374, -374, -374, -374}));
    mem.write_f32(data(0x1AC68), 100.0f);
    // All five stand beyond the limit of 100, so a single call parks them and advances the result
    // to 6.
    set_column({101, 102, 103, 104, 105}, {1, 1, 1, 1, 1});
    EXPECT_EQ(at(0x801EBE68, 121'216'666), 6);
    EXPECT_EQ(column(), (std::array<float, 5>{5120, 5120, 5120, 5120, 5120}));
}

class TwelveObjectColumn : public ObjectMoves {
protected:
    // Object k must stand at y0 + 70 * (k - 8) with x, z and yaw zero. From -420 the last one, k =
    // 19, comes to -420 + 770 = 350.
    void expect_lined_up(float y0) {
        for (uint32_t k = 8; k <= 19; ++k) {
            EXPECT_EQ(ox(k), 0.0f) << k;
            EXPECT_EQ(oy(k), y0 + 70.0f * static_cast<float>(k - 8)) << k;
            EXPECT_EQ(mem.f32(object_record(k) + 0xC), 0.0f) << k;
            EXPECT_EQ(yaw(k), 0) << k;
        }
    }
};

// As in the five-object scroll, the wrap precedes the step and drops the overshoot: 420.0 and
// 500.0 both become -420 + 5 = -415. Object 7 borders the column and must keep its filled 71.5.
TEST_F(TwelveObjectColumn, WrapRiseWrapsFrom420AndNotFrom419Point9) {
    set_oy(8, 419.9f);
    set_oy(9, 420.0f);
    set_oy(10, -419.0f);
    set_oy(11, 500.0f);
    EXPECT_EQ(at(0x801F7768, 74'533'332), 3);
    EXPECT_EQ(oy(8), 419.9f + 5.0f);
    EXPECT_EQ(oy(9), -415.0f);
    EXPECT_EQ(oy(10), -414.0f);
    EXPECT_EQ(oy(11), -415.0f);
    EXPECT_EQ(oy(7), 70.0f + 1.5f);  // outside the column
    // This call starts from the 424.9 left by the previous one, so object 8 now wraps to -420 and
    // rises by this handler's 2.0 to -418.
    EXPECT_EQ(at(0x801F752C, 70'533'332), 2);
    EXPECT_EQ(oy(8), -418.0f);
}

TEST_F(TwelveObjectColumn, LineUpsPlaceTheColumnSeventyApart) {
    EXPECT_EQ(at(0x801F7370, 34'099'998), 1);
    EXPECT_EQ(oy(8), 80.0f + 1.5f);
    EXPECT_EQ(at(0x801F7370, 34'099'999), 2);
    expect_lined_up(-420.0f);
    EXPECT_EQ(oy(19), 350.0f);
    // The refill removes the first line-up, so the second handler has to write x, z and yaw
    // itself.
    fill_records();
    EXPECT_EQ(at(0x801F7768, 74'533'333), 4);
    expect_lined_up(130.0f);
    EXPECT_EQ(oy(19), 900.0f);
    // On the call that passes its gate 0x801F752C first rises by 2.0, then lines up: the line-up wins.
    fill_records();
    // Starting at 420.0 makes the order visible: the rise alone would leave object 8 at -418, but
    // the line-up that follows puts it at -420.
    set_oy(8, 420.0f);
    EXPECT_EQ(at(0x801F752C, 70'533'333), 3);
    expect_lined_up(-420.0f);
}

}  // namespace
}  // namespace section63

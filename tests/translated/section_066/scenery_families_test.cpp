// The family rows of section 66's scenery and object motions, each through
// get_function: the light sets and their prelude, the bank loads with their
// counts, the quadratic-timer handlers on the runtime's own timer, and the
// timed move gates (the window's edges, the start values, the double against
// the single path, the negative yaw, the spin's whole turns, the tilt through
// the game's sinf).
#include <gtest/gtest.h>

#include <bit>
#include <memory>

#include "scenery_world.h"
#include "section66_fixture.h"
#include "testbench/fakes.h"
#include "velquora/event_overlay/clock_window_move.h"
#include "velquora/event_overlay/quadratic_timer.h"
#include "velquora/event_overlay/section_066_rows.h"
#include "velquora/section_006.h"
#include "velquora/section_060.h"
#include "velquora/section_285.h"

namespace section66 {
namespace {

namespace rows = velquora::event_overlay::section_66;
namespace eo = velquora::event_overlay;
namespace s6 = velquora::section_6;
namespace s60 = velquora::section_60;
namespace s285 = velquora::section_285;
using testbench::GuestRange;

// Comparing bit patterns tells 0.0 from -0.0, which compare equal as floats, and accepts no
// rounding difference.
uint32_t bits(float value) { return std::bit_cast<uint32_t>(value); }

// The event object table with one object per entry, each with its 80-byte
// record filled with a pattern.
constexpr uint32_t table = 0x80540000;
// The three areas must not overlap: the twelve table words end at 0x80540030, the objects run from
// 0x80540100 to 0x80540400, and the records start at 0x80541000.
constexpr uint32_t object(uint32_t k) { return 0x80540100 + 0x40 * k; }
// The stride of 0x80 leaves 0x30 bytes after each 0x50-byte record, so a write just past one
// record does not land in the next.
constexpr uint32_t record(uint32_t k) { return 0x80541000 + 0x80 * k; }
constexpr uint32_t objects = 12;

class SceneryFamilies : public Section66Test {
protected:
    // Builds the pointer chain the handlers follow: the word at 0x8038D8D0 leads to the table, a
    // table entry to an object, and the object's word at 0x30 to its record. The base set-up has
    // to come first because it provides the memory and the world used here.
    void SetUp() override {
        Section66Test::SetUp();
        mem.write_u32(0x8038D8D0, table);
        for (uint32_t k = 0; k < objects; ++k) {
            mem.write_u32(table + 4 * k, object(k));
            mem.write_u32(object(k) + 0x30, record(k));
            // The filler names its own place: object 8 at offset 4 holds 0x7E000804, so a test can
            // tell an untouched field and whose it is.
            for (uint32_t o = 0; o < 0x50; o += 4) mem.write_u32(record(k) + o, 0x7E000000u | k << 8 | o);
        }
        event_time = std::make_unique<EventTimeFromWorld>(*world);  // what the moves read
    }
    void TearDown() override {
        // Released before the base tears down, because it was built on the base's world.
        event_time.reset();
        Section66Test::TearDown();
    }
    // The only guest bytes a timed move is allowed to change, handed to run_handler as its
    // permitted range.
    std::vector<GuestRange> record_of(uint32_t k) const { return {{record(k), 0x50}}; }
    // The window's divisor D of every move: a million, so t is the event time in seconds.
    void seconds_divisors() {
        // This overwrites the divisor of every move row, so a test that needs another D must write
        // it after this call.
        for (const eo::ClockWindowMoveRow& row : rows::clock_window_move) mem.write_f64(row.divisor, 1'000'000.0);
    }
    const eo::ClockWindowMoveRow& move_of(uint32_t k) const {
        for (const eo::ClockWindowMoveRow& row : rows::clock_window_move)
            if (row.index == k) return row;
        // The failure is not fatal, so a valid row is still returned to keep the caller's
        // reference usable; the test is already marked as failed.
        ADD_FAILURE() << "no move of object " << k;
        return rows::clock_window_move[0];
    }
    // One call of object k's move at the event time `us`.
    HandlerOutcome move(uint32_t k, uint64_t us) {
        const eo::ClockWindowMoveRow& row = move_of(k);
        world->set_clock_us(us);
        // The handler's own stack frame is 32 bytes for the rise_tilt update and 24 otherwise, and
        // run_handler needs the matching size.
        const uint32_t frame = row.update == eo::ClockWindowMoveRow::Update::rise_tilt ? 32 : 24;
        return run_handler(row.address, frame, record_of(k));
    }
    float x(uint32_t k) const { return mem.f32(record(k) + 4); }
    float y(uint32_t k) const { return mem.f32(record(k) + 8); }
    // Read as unsigned, so a negative angle appears as 65536 minus its size.
    uint16_t yaw(uint32_t k) const { return mem.u16(record(k) + 0x12); }
    uint16_t tilt(uint32_t k) const { return mem.u16(record(k) + 0x14); }

    std::unique_ptr<EventTimeFromWorld> event_time;
};

TEST_F(SceneryFamilies, LightSetsSetTheCountEachLightAndTheAmbientInOrder) {
    // The last two services are called by the prelude rows at the end of the test, not by the
    // light sets; they are recorded here with the rest.
    for (uint32_t a : {s60::set_event_light_count_address, s60::set_event_light_color_address,
                       s60::set_event_light_direction_address, s60::set_event_ambient_color_address,
                       s60::clear_scene_tint_bytes_address, s60::init_event_light_object_address})
        world->record(60, a);
    for (const eo::LightSetRow& row : rows::light_set) {
        const HandlerOutcome out = run_handler(row.address, 24);
        EXPECT_EQ(out.v0, row.n) << std::hex << row.address;
        // One count call, a colour and a direction for each light, then the ambient: two lights
        // make 2 + 2 * 2 = 6 calls. The test stops here on a mismatch because the indexing below
        // relies on that number.
        ASSERT_EQ(out.calls.size(), 2 + 2 * row.count) << std::hex << row.address;
        EXPECT_EQ(out.calls[0].address, s60::set_event_light_count_address);
        EXPECT_EQ(out.calls[0].a0, row.count);
        for (uint32_t i = 0; i < row.count; ++i) {
            // With two lights the colours are calls 1 and 3, the directions calls 2 and 4, and the
            // ambient is call 5.
            const testbench::ServiceCall& colour = out.calls[1 + 2 * i];
            const testbench::ServiceCall& direction = out.calls[2 + 2 * i];
            EXPECT_EQ(colour.address, s60::set_event_light_color_address);
            EXPECT_EQ((std::vector<uint32_t>{colour.a0, colour.a1, colour.a2, colour.a3}),
                      (std::vector<uint32_t>{i, row.lights[i].color[0], row.lights[i].color[1], row.lights[i].color[2]}));
            EXPECT_EQ(direction.address, s60::set_event_light_direction_address);
            // Directions can be negative while the recorded registers are unsigned, so -7 arrives
            // as 0xFFFFFFF9 and has to be cast back before the comparison.
            EXPECT_EQ((std::vector<int32_t>{static_cast<int32_t>(direction.a1), static_cast<int32_t>(direction.a2),
                                            static_cast<int32_t>(direction.a3)}),
                      (std::vector<int32_t>{row.lights[i].direction[0], row.lights[i].direction[1], row.lights[i].direction[2]}));
        }
        const testbench::ServiceCall& ambient = out.calls.back();
        EXPECT_EQ(ambient.address, s60::set_event_ambient_color_address);
        EXPECT_EQ((std::vector<uint32_t>{ambient.a0, ambient.a1, ambient.a2}),
                  (std::vector<uint32_t>{row.ambient[0], row.ambient[1], row.ambient[2]}));
    }
    // The scenery's two: one cyan light from (7, -7, -100) under a grey of 120;
    // two from (+-7, -7, -90) under 70.
    const eo::LightSetRow* first = nullptr;
    const eo::LightSetRow* second = nullptr;
    for (const eo::LightSetRow& row : rows::light_set) {
        if (row.address == 0x801E2ECC) first = &row;
        if (row.address == 0x801E2F40) second = &row;
    }
    // The pointers stay null if the table has no row at that address, so this must stop the test
    // before they are followed.
    ASSERT_TRUE(first != nullptr && second != nullptr);
    EXPECT_EQ(first->n, 2);
    EXPECT_EQ(first->lights[0].direction[2], -100);
    EXPECT_EQ(first->ambient[0], 120u);
    EXPECT_EQ(second->count, 2u);
    EXPECT_EQ(second->lights[1].direction[0], -7);
    EXPECT_EQ(second->n, 4);

    // Two recognisable values are planted so that the prelude is seen to pass on the contents of
    // these words, not their addresses.
    mem.write_u32(0x801DABB8, 0x80512300);
    mem.write_u32(0x801DABBC, 0x8008DA88);
    for (const eo::PlainRow& row : rows::light_set_prelude) {
        const HandlerOutcome out = run_handler(row.address, 24);
        EXPECT_EQ(out.v0, row.n) << std::hex << row.address;
        // Comparing the whole list fixes both the order and the number of calls, and makes index 1
        // valid below.
        ASSERT_EQ(call_addresses(out.calls),
                  (std::vector<uint32_t>{s60::clear_scene_tint_bytes_address, s60::init_event_light_object_address}));
        EXPECT_EQ(out.calls[1].a0, 0x80512300u);
        EXPECT_EQ(out.calls[1].a1, 0x8008DA88u);
    }
}

// Checks in two steps: five rows are compared with literal banks and records, then the whole table
// is run and compared with its own rows. The first step catches wrong data, the second a handler
// that does not follow its row.
TEST_F(SceneryFamilies, BankLoadsCountOnlyTheCountedRecords) {
    world->record(60, s60::load_bank_resources_address, 1);
    world->record(285, s285::count_bank_record_address, 1);
    const struct {
        uint32_t address;
        std::vector<std::pair<uint32_t, uint32_t>> loads;
        bool counted;
    } cases[] = {
        {0x801E303C, {{723, 0x8038DD68}}, false},
        {0x801EC244, {{723, 0x8038DD68}}, false},
        {0x801EC390, {{722, 0x8038DD90}, {724, 0x8038DDA8}, {132, 0x8038DDC0}}, true},
        {0x801EF910, {{723, 0x8038DD68}}, false},
        {0x801EFA5C, {{722, 0x8038DD90}, {724, 0x8038DDA8}}, true},
    };
    // The scenery's rows hold these loads.
    for (const auto& c : cases) {
        const eo::BankLoadRow* row = nullptr;
        for (const eo::BankLoadRow& r : rows::bank_load)
            if (r.address == c.address) row = &r;
        ASSERT_NE(row, nullptr) << std::hex << c.address;
        EXPECT_EQ(row->n, 1);
        // The sizes must agree before the loop, which indexes the expected loads by the row's own
        // count.
        ASSERT_EQ(row->load_count, c.loads.size()) << std::hex << c.address;
        for (uint32_t i = 0; i < row->load_count; ++i) {
            EXPECT_EQ(row->loads[i].bank, c.loads[i].first) << std::hex << c.address;
            EXPECT_EQ(row->loads[i].record, c.loads[i].second) << std::hex << c.address;
            EXPECT_EQ(row->loads[i].counted, c.counted) << std::hex << c.address;
        }
    }
    // Every row makes its loads in order, each counted one followed by its count.
    for (const eo::BankLoadRow& row : rows::bank_load) {
        const HandlerOutcome out = run_handler(row.address, 24);
        EXPECT_EQ(out.v0, row.n) << std::hex << row.address;
        std::vector<uint32_t> expected;
        std::vector<size_t> load_calls;
        for (uint32_t i = 0; i < row.load_count; ++i) {
            // The position is noted before the load is appended, because counted loads push later
            // ones back: three counted loads sit at calls 0, 2 and 4.
            load_calls.push_back(expected.size());
            expected.push_back(s60::load_bank_resources_address);
            if (row.loads[i].counted) expected.push_back(s285::count_bank_record_address);
        }
        ASSERT_EQ(call_addresses(out.calls), expected) << std::hex << row.address;
        for (uint32_t i = 0; i < row.load_count; ++i) {
            EXPECT_EQ(out.calls[load_calls[i]].a0, row.loads[i].bank) << std::hex << row.address;
            EXPECT_EQ(out.calls[load_calls[i]].a1, row.loads[i].record) << std::hex << row.address;
        }
    }
}

// Each quadratic row on the runtime's timer: its gate or step against its
// own object and work word; one unit of t a second and c = -2.
TEST_F(SceneryFamilies, QuadraticRowsMoveTheirOwnObjectFromTheirOwnWorkWord) {
    using Shape = eo::QuadraticRow::Shape;
    // With this divisor and factor the offset is -2 * t * t, with t in seconds since the timer was
    // started.
    mem.write_f64(0x801DD218, 1'000'000.0);
    mem.write_f32(0x801DD220, -2.0f);
    // The timer's state word: the test takes 64644 as running and 0 as stopped.
    constexpr uint32_t marker = 0x801DA288;
    // The real timer services run here and write their own state, so those words have to be
    // permitted as well as the handler's targets.
    const std::vector<GuestRange> timers = {{testbench::event_world::timer_count, 4},
                                            {testbench::event_world::timer_slots, 32 * 16},
                                            {marker, 4},
                                            {0x801DA284, 4}};
    // Each work word is the one just before a pointer run of the layout header: 0x801F3BA0, for
    // instance, precedes the run at 0x801F3BA4.
    const struct {
        uint32_t object, base;
    } expected_targets[] = {{0, 0x801F3BA0}, {1, 0x801F3BD4}, {2, 0x801F3C0C}, {5, 0x801F3C9C},
                            {6, 0x801F3CD4}, {7, 0x801F3D0C}, {8, 0x801F3D44}};
    uint32_t moved = 0;
    for (const eo::QuadraticRow& row : rows::quadratic_timer) {
        if (row.target != eo::QuadraticRow::Target::event_object) continue;  // the cast's rows move actors
        // Only the count is limited to this address range; event-object rows outside it are still
        // run and checked below.
        if (row.address >= 0x801E38A4 && row.address <= 0x801E4BAC) ++moved;  // the object motions' own
        bool known = false;
        for (const auto& t : expected_targets) known |= t.object == row.index && t.base == row.base_word;
        EXPECT_TRUE(known) << std::hex << row.address;
        const uint32_t k = row.index;
        // The height and the work word start out different, so a copy from one to the other, or a
        // move from the wrong one, can be seen.
        mem.write_f32(record(k) + 8, 40.0f + static_cast<float>(k));
        mem.write_f32(row.base_word, 10.0f);
        std::vector<GuestRange> allowed = timers;
        allowed.push_back({record(k) + 8, 4});
        allowed.push_back({row.base_word, 4});
        // The services the handler calls use stack below its 24-byte frame, so that area is
        // permitted too.
        allowed.push_back({sp() - 24 - testbench::event_handler_call::service_frames, testbench::event_handler_call::service_frames});
        switch (row.shape) {
        case Shape::start:
        case Shape::follow_start: {
            ASSERT_EQ(row.microseconds, 26'000'000u);
            // One microsecond early with the timer marked as running: the clock alone must hold
            // the handler back and leave the work word at 10.0.
            world->set_clock_us(25'999'999);
            mem.write_u32(marker, 64644);
            EXPECT_EQ(run_handler(row.address, 24, allowed).v0, row.n) << std::hex << row.address;
            EXPECT_EQ(mem.f32(row.base_word), 10.0f);
            world->set_clock_us(26'000'000);
            // A follow start has a second condition: even at 26 s it stays at row.n while the
            // timer is stopped. Marking the timer as running again lets the next call through.
            if (row.shape == Shape::follow_start) {
                mem.write_u32(marker, 0);
                EXPECT_EQ(run_handler(row.address, 24, allowed).v0, row.n) << std::hex << row.address << " timer stopped";
                EXPECT_EQ(mem.f32(row.base_word), 10.0f);
                mem.write_u32(marker, 64644);
            } else {
                // A plain start has to start the timer itself; clearing the word first means the
                // 64644 found afterwards was written by the handler.
                mem.write_u32(marker, 0);
            }
            EXPECT_EQ(run_handler(row.address, 24, allowed).v0, row.n + 1) << std::hex << row.address;
            // Passing the gate saves the object's present height in the work word, 45.0 for object
            // 5, as the base for the later steps.
            EXPECT_EQ(mem.f32(row.base_word), 40.0f + static_cast<float>(k)) << std::hex << row.address;
            EXPECT_EQ(mem.u32(marker), 64644u);
            break;
        }
        case Shape::lead_step:
        case Shape::follow_step: {
            world->set_clock_us(26'000'000);
            testbench::call_guest(rdram(), &ctx, s60::start_quadratic_timer_address, {});
            world->set_clock_us(28'000'000);  // t = 2: the offset -8
            EXPECT_EQ(run_handler(row.address, 24, allowed).v0, row.n) << std::hex << row.address;
            // The height is the work word plus the offset, 10.0 - 2 * 2 * 2 = 2.0; the 40 and more
            // that the record held before plays no part.
            EXPECT_EQ(mem.f32(record(k) + 8), 2.0f) << std::hex << row.address;
            world->set_clock_us(31'000'000);  // t = 5
            // Called once and kept, because a lead step stops the timer during this call and a
            // second call would meet a different state.
            const int32_t v0 = run_handler(row.address, 24, allowed).v0;
            if (row.shape == Shape::lead_step) {
                EXPECT_EQ(v0, row.n + 1) << std::hex << row.address;
                EXPECT_EQ(mem.u32(marker), 0u) << "the lead stops the timer";
            } else {
                // A follow step does not end on its own at t = 5; it advances only after the timer
                // has been stopped, which the test does next in place of the lead.
                EXPECT_EQ(v0, row.n) << std::hex << row.address << " while the timer runs";
                testbench::call_guest(rdram(), &ctx, s60::stop_quadratic_timer_address, {});
                // A value no move would leave here, so that finding it unchanged shows the
                // advancing call did not write the height.
                mem.write_f32(record(k) + 8, 1.5f);
                EXPECT_EQ(run_handler(row.address, 24, allowed).v0, row.n + 1) << std::hex << row.address;
                EXPECT_EQ(mem.f32(record(k) + 8), 1.5f) << "no move once stopped";
            }
            // The timer is shared by the rows of this loop, so it is stopped before the next row
            // sets its own start.
            testbench::call_guest(rdram(), &ctx, s60::stop_quadratic_timer_address, {});
            break;
        }
        }
    }
    EXPECT_EQ(moved, 13u) << "the start, lead step, six follow starts and five follow steps";
}

TEST_F(SceneryFamilies, TimedMovesActOnlyInsideTheirWindowAndNeverAfterIt) {
    seconds_divisors();
    ASSERT_EQ(std::size(rows::clock_window_move), 8u);
    const struct {
        uint32_t object, start, end;
    } windows[] = {{1, 24'000'000, 26'000'000}, {2, 24'000'000, 26'000'000}, {3, 4'000'000, 22'000'000},
                   {4, 4'000'000, 22'000'000},  {5, 13'000'000, 22'000'000}, {6, 13'000'000, 22'000'000},
                   {7, 4'000'000, 13'000'000},  {8, 4'000'000, 13'000'000}};
    for (const auto& w : windows) {
        const eo::ClockWindowMoveRow& row = move_of(w.object);
        EXPECT_EQ(row.n, 9) << w.object;
        // Taken before the first call, while the field still holds the filler.
        const uint32_t untouched = mem.u32(record(w.object) + 4);
        HandlerOutcome out = move(w.object, w.start - 1);
        EXPECT_EQ(out.v0, 9) << w.object;
        ASSERT_EQ(out.calls.size(), 2u);
        // The end is asked for first and the start second. For object 1 at 23,999,999 us the
        // questions are 26,000,000 and then 24,000,000, and both are answered no.
        EXPECT_EQ(out.calls[0].a1, w.end);
        EXPECT_EQ(out.calls[1].a1, w.start);
        EXPECT_EQ(mem.u32(record(w.object) + 4), untouched) << "short of S nothing moves";
        // At E and after: N + 1 without a write, without a second test.
        for (uint64_t at : {uint64_t{w.end}, uint64_t{w.end} + 5'000'000}) {
            // The whole record is compared, not just the moved field, so a late write to yaw, tilt
            // or height would also fail.
            const std::vector<uint8_t> before = mem.bytes(record(w.object), 0x50);
            out = move(w.object, at);
            EXPECT_EQ(out.v0, 10) << w.object;
            EXPECT_EQ(call_addresses(out.calls), std::vector<uint32_t>{s60::event_clock_reached_us_address});
            EXPECT_EQ(mem.bytes(record(w.object), 0x50), before) << w.object;
        }
        // Inside: the move, N, and no other object touched.
        out = move(w.object, w.start);
        EXPECT_EQ(out.v0, 9) << w.object;
    }
}

TEST_F(SceneryFamilies, TimedMovesStartFromTheirStartValuesAndSlideApart) {
    seconds_divisors();
    // The moves read these parameters from the module's data, where the synthetic image holds only
    // filler: the spin's degrees, object 8's first height, its rocking cycle in microseconds and
    // the factor of its sine argument.
    mem.write_f32(0x801F5840, 720.0f);
    mem.write_f32(0x801F5850, -3.0f);
    mem.write_f64(0x801F5858, 2'000'000.0);
    mem.write_f32(0x801F5860, 0.0f);
    // One call each at the window's first microsecond, where s is 0 and only the start values
    // remain.
    for (uint32_t k : {1u, 2u, 3u, 4u, 5u, 6u, 7u, 8u}) move(k, move_of(k).start_us);
    EXPECT_EQ(bits(x(1)), bits(2.5f));
    EXPECT_EQ(bits(x(2)), bits(-2.5f));
    EXPECT_EQ(bits(x(3)), bits(0.0f));
    EXPECT_EQ(bits(x(4)), bits(-0.0f)) << "s / 18 * -8.0 at s = 0 is a negative zero";
    EXPECT_EQ(yaw(5), 0u);
    EXPECT_EQ(yaw(6), 0u);
    EXPECT_EQ(bits(x(7)), bits(0.0f));
    EXPECT_EQ(bits(y(7)), bits(16.0f));
    EXPECT_EQ(yaw(7), 0u);
    EXPECT_EQ(bits(y(8)), bits(-3.0f));
    EXPECT_EQ(mem.u32(record(8) + 4), 0x7E000804u) << "object 8 keeps its x";
    // Objects 3 and 4 slide by s / 18 * 8 to either side: s = 9 gives 4.0.
    move(3, 13'000'000);
    move(4, 13'000'000);
    EXPECT_EQ(bits(x(3)), bits(4.0f));
    EXPECT_EQ(bits(x(4)), bits(-4.0f));
}

// With D = 999,999 the event time 25,999,974 us is t = 26.0 exactly, inside
// the window: s = 2.0 brings objects 1 and 2 to x = 0.0.
TEST_F(SceneryFamilies, TheSlidesOfObjectsOneAndTwoMeetAtTheCentre) {
    seconds_divisors();
    // The window is tested in microseconds, and 25,999,974 is still below 26,000,000, while the
    // position uses t = 25,999,974 / 999,999 = 26. That gives u = 2 / 2 = 1, and both slides end
    // at 0.0.
    mem.write_f64(move_of(1).divisor, 999'999.0);
    mem.write_f64(move_of(2).divisor, 999'999.0);
    move(1, 25'999'974);
    move(2, 25'999'974);
    EXPECT_EQ(bits(x(1)), bits(0.0f));
    EXPECT_EQ(bits(x(2)), bits(0.0f));
}

// Object 1 takes u * -2.5 + 2.5 in double precision, object 2 u * 2.5 - 2.5
// in single: at 24,348,437 us the two differ by more than their sign.
TEST_F(SceneryFamilies, ObjectOneSlidesInDoublePrecisionAndObjectTwoInSingle) {
    seconds_divisors();
    constexpr uint64_t us = 24'348'437;
    // The subtraction is done in double and narrowed afterwards; the expected value has to round
    // at the same points as the handler to match bit for bit.
    const float s = static_cast<float>(static_cast<double>(us) / 1'000'000.0 - 24.0);
    const float u = s / 2.0f;
    // Here the product and the sum stay in double and are rounded once at the end, whereas the
    // single path below rounds after each operation.
    const float one = static_cast<float>(static_cast<double>(u) * -2.5 + 2.5);
    const float two = u * 2.5f - 2.5f;
    ASSERT_NE(bits(one), bits(-two)) << "the case tells the two precisions apart";
    move(1, us);
    move(2, us);
    EXPECT_EQ(bits(x(1)), bits(one));
    EXPECT_EQ(bits(x(2)), bits(two));
}

// Object 6 turns by s / 9 * -180 degrees: at s = 8.998 the yaw is -4095,
// stored as its low 16 bits, 61441; object 5 the other way, 4095.
TEST_F(SceneryFamilies, TurnsStoreTheLowSixteenBitsOfTheirAngle) {
    seconds_divisors();
    move(5, 21'998'000);
    move(6, 21'998'000);
    // 8.998 / 9 * 180 is about 179.96 degrees, and at 2048 units to 90 degrees that is 4095.09,
    // cut to 4095. The negative angle is cut toward zero too, giving -4095 and so 65536 - 4095 =
    // 61441.
    EXPECT_EQ(yaw(5), 4095u);
    EXPECT_EQ(yaw(6), 61441u);
}

// F = 720 degrees over the window: the yaw climbs to a half turn at a
// quarter of the window, is back at 0 at the half and climbs again.
TEST_F(SceneryFamilies, TheSpinOfObjectSevenDropsWholeTurns) {
    seconds_divisors();
    mem.write_f32(0x801F5840, 720.0f);
    const struct {
        uint64_t us;     // s = 9u
        uint16_t yaw;
        float y;         // u * 18 + 16
    } cases[] = {{4'000'000, 0, 16.0f},      {6'250'000, 4096, 20.5f},  {8'500'000, 0, 25.0f},
                 {10'750'000, 4096, 29.5f}, {5'125'000, 2048, 18.25f}, {9'625'000, 2048, 27.25f}};
    // At 10.75 s, u is 0.75 and the angle 540 degrees; less one whole turn it is 180, stored as
    // 4096. The last case goes back in time from there, so the yaw must come from the clock alone
    // and not build up from call to call.
    for (const auto& c : cases) {
        move(7, c.us);
        EXPECT_EQ(yaw(7), c.yaw) << c.us;
        EXPECT_EQ(bits(y(7)), bits(c.y)) << c.us;
        EXPECT_EQ(bits(x(7)), bits(0.0f)) << c.us;
    }
}

// The tilt of object 8 through the game's sinf (its entry recorded): the
// argument is F * g with g the cycle's fraction times 360; the stored tilt
// is trunc(sinf * 8 * 2048 / 90).
TEST_F(SceneryFamilies, TheTiltOfObjectEightRocksThroughTheGamesSine) {
    seconds_divisors();
    mem.write_f32(0x801F5850, -3.0f);
    mem.write_f64(0x801F5858, 2'000'000.0);  // a cycle of two seconds
    mem.write_f32(0x801F5860, 0.5f);
    testbench::PatchedEntryFake sine(s6::sinf_address, s6::sinf);
    float answer = 0.0f;
    // The answer is captured by reference, so the value set before a move is what the fake returns
    // in that move; the fake does not compute a sine from its argument.
    sine.on_call([&answer](uint8_t*, zephr_context* c) { c->f0.fl = answer; });
    // At 4.5 s the cycle count is 2.25, so the argument is 0.5 * 0.25 * 360 = 45. The answers are
    // chosen freely: the last case pairs an argument of 0 with 0.5 to show that the tilt follows
    // the returned value.
    const struct {
        uint64_t us;
        float argument;  // F * (fraction of us / 2e6) * 360
        float sine;
        uint16_t tilt;
    } cases[] = {{4'500'000, 45.0f, 1.0f, 182},      // 1 * 8 * 2048 / 90 = 182.04
                 {5'500'000, 135.0f, -1.0f, 65354},  // -182
                 {6'000'000, 0.0f, 0.5f, 91}};
    for (const auto& c : cases) {
        answer = c.sine;
        // The count is taken before the move so that exactly one new sine call can be required,
        // which also makes back() the call of this case.
        const size_t before = sine.calls().size();
        move(8, c.us);
        ASSERT_EQ(sine.calls().size(), before + 1);
        EXPECT_EQ(sine.calls().back().f12, c.argument) << c.us;
        EXPECT_EQ(tilt(8), c.tilt) << c.us;
        // The rise shares the window's u, again narrowed to single before the division: at 4.5 s
        // it is 0.5 / 9, which lifts the height from -3 to about -2.
        const float u = static_cast<float>(static_cast<double>(c.us) / 1e6 - 4.0) / 9.0f;
        EXPECT_EQ(bits(y(8)), bits(-3.0f + u * 18.0f)) << c.us;
    }
}

}  // namespace
}  // namespace section66

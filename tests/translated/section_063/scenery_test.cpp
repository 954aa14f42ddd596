// Section 63's scenery: the objects each handler creates under its track's
// task from its descriptors, the list, the bank entries in order, and the
// fields written into each object's kind record; the screen list's objects
// and buffers; object 1's model address renewed until a time. The kernel's
// and the game state's routines are recorded; the object arrays are built
// where the track words name them.
#include <bit>
#include <vector>

#include <gtest/gtest.h>

#include "section63_fixture.h"
#include "velquora/section_006.h"
#include "velquora/section_011.h"

namespace section63 {
namespace {

namespace s6 = velquora::section_6;
namespace s11 = velquora::section_11;
using testbench::GuestRange;
using testbench::ServiceCall;

// Frame size passed to run_handler by every test in this suite.
constexpr uint32_t small_frame = 24;
// These addresses serve twice: SetUp installs recorders on them, and the tests compare them with
// the address field of the logged calls.
constexpr uint32_t create = s6::create_object_address, collect = s6::collect_task_objects_address;
constexpr uint32_t entry = s11::set_indexed_object_bank_entry_address, resolve = s11::resolve_bank_entry_address_address;

// task_word and objects_word are guest addresses of words that hold pointers, while record_word is
// an offset inside an object, where the pointer to its kind record sits.
struct TrackWords {
    uint32_t task_word, objects_word, record_word;
    uint32_t area;  // where the test builds the track's task, array and objects
};
// The areas lie 0x10000 apart. The largest test builds 20 objects, whose records end at area +
// 0x1F00 (0x1000 + 20 * 0xC0), so the tracks cannot overlap.
constexpr TrackWords track2{0x8038D850, 0x8038D854, 0x2C, 0x80590000};
constexpr TrackWords track3{0x8038D8CC, 0x8038D8D0, 0x30, 0x805A0000};
constexpr TrackWords track5{0x801DAC48, 0x801DAC4C, 0x30, 0x805B0000};

// One recorded call, reduced by logged() to the arguments that count, so that whole call sequences
// can be compared as vectors in order.
struct Call {
    uint32_t address, a0, a1, a2, a3;
    bool operator==(const Call&) const = default;
};
// Lets gtest print a mismatching call. The address and a0 come out in hex and the rest in decimal,
// so a descriptor address in a1 also prints as a decimal number.
std::ostream& operator<<(std::ostream& out, const Call& c) {
    return out << std::hex << "{0x" << c.address << ", 0x" << c.a0 << ", " << std::dec << c.a1 << ", " << c.a2 << ", "
               << c.a3 << "}";
}
uint32_t bits(float value) { return std::bit_cast<uint32_t>(value); }

// Fixture for the handlers that create scenery. The create and collect routines are recorded, so a
// test calls build() first to supply the task, array, objects and records the handler will follow.
class Scenery : public Section63Test {
protected:
    void SetUp() override {
        Section63Test::SetUp();
        load_section(11);  // segment 2, whose game-state routines are recorded
        for (uint32_t a : {create, collect}) world->record(6, a);
        for (uint32_t a : {entry, resolve}) world->record(11, a);
    }
    // The track's task and an array of `count` objects, each with a kind
    // record filled with a pattern; gives nothing, the addresses follow.
    void build(const TrackWords& t, uint32_t count) {
        mem.write_u32(t.task_word, task(t));
        mem.write_u32(t.objects_word, array(t));
        for (uint32_t i = 0; i < count; ++i) {
            mem.write_u32(array(t) + 4 * i, object(t, i));
            // This must come before the next write: on track 2 record_word is 0x2C itself, and
            // clearing the word afterwards would wipe the record pointer.
            mem.write_u32(object(t, i) + 0x2C, 0);
            mem.write_u32(object(t, i) + t.record_word, record(t, i));
            // Each word encodes its own place, so a field the handler left alone can be recognised
            // later: object 3's word at +0x30 holds 0x5C030030. The fill stops at 0xB8, short of
            // the 0xC0 stride between records.
            for (uint32_t o = 0; o < 0xB8; o += 4) mem.write_u32(record(t, i) + o, 0x5C000000u | i << 16 | o);
        }
    }
    static uint32_t base(const TrackWords& t) { return t.area; }
    static uint32_t task(const TrackWords& t) { return base(t); }
    static uint32_t array(const TrackWords& t) { return base(t) + 0x100; }
    // With a 0x40 stride, 20 objects end at area + 0x700, below the records at + 0x1000. The
    // pointer array at + 0x100 has room for 64 entries before the first object.
    static uint32_t object(const TrackWords& t, uint32_t i) { return base(t) + 0x200 + 0x40 * i; }
    static uint32_t record(const TrackWords& t, uint32_t i) { return base(t) + 0x1000 + 0xC0 * i; }
    // The records are contiguous, so one range covers them all: for seven objects it is 7 * 0xC0 =
    // 0x540 bytes from record 0.
    std::vector<GuestRange> records(const TrackWords& t, uint32_t count) const {
        return {{record(t, 0), 0xC0 * count}};
    }
    // The calls with the arguments each routine takes.
    std::vector<Call> logged(const std::vector<ServiceCall>& calls) const {
        std::vector<Call> out;
        for (const ServiceCall& c : calls) {
            // Registers a routine does not take may hold leftovers from earlier code. Setting them
            // to 0 here keeps such values out of the comparison: collect keeps a0, create keeps a0
            // and a1, entry and resolve keep all four.
            const bool four = c.address == entry || c.address == resolve;
            out.push_back({c.address, c.a0, c.address == collect ? 0 : c.a1, four ? c.a2 : 0, four ? c.a3 : 0});
        }
        return out;
    }
    // Checks the three position floats at +4, +8 and +0xC bit for bit, and the halfword at +0x12.
    // The handler address is used just to label a failure.
    void expect_place(const TrackWords& t, uint32_t i, float x, float y, float z, uint16_t yaw, uint32_t handler) const {
        const uint32_t r = record(t, i);
        EXPECT_EQ(bits(mem.f32(r + 4)), bits(x)) << std::hex << handler << " object " << i;
        EXPECT_EQ(bits(mem.f32(r + 8)), bits(y)) << std::hex << handler << " object " << i;
        EXPECT_EQ(bits(mem.f32(r + 0xC)), bits(z)) << std::hex << handler << " object " << i;
        EXPECT_EQ(mem.u16(r + 0x12), yaw) << std::hex << handler << " object " << i;
    }
    // The three floats at +0x18, +0x1C and +0x20 must all hold the same value.
    void expect_triple(const TrackWords& t, uint32_t i, float value, uint32_t handler) const {
        for (uint32_t o : {0x18u, 0x1Cu, 0x20u}) EXPECT_EQ(bits(mem.f32(record(t, i) + o)), bits(value)) << std::hex << handler << " " << i;
    }
    // Passes when the word still holds the pattern build() wrote there, for example 0x5C000018 for
    // object 0 at +0x18. It is meaningful only after build() and for word-aligned offsets below
    // 0xB8.
    void expect_untouched(const TrackWords& t, uint32_t i, uint32_t offset) const {
        EXPECT_EQ(mem.u32(record(t, i) + offset), 0x5C000000u | i << 16 | offset) << std::hex << i << " +" << offset;
    }
};

TEST_F(Scenery, SingleObjectsTakeTheirBankAndSitAtTheOrigin) {
    const struct {
        uint32_t handler;
        const TrackWords* track;
        uint32_t descriptor, bank;
    } cases[] = {{0x801E1E0C, &track3, 0x8038D88C, 161}, {0x801E38D0, &track2, 0x8038D830, 601},
                 {0x801EB49C, &track2, 0x8038D830, 608}};
    // The objects are rebuilt for each case. Two cases share track 2, and without a fresh pattern
    // the values left by the first handler could satisfy the checks on the second.
    for (const auto& c : cases) {
        const TrackWords& t = *c.track;
        build(t, 1);
        const HandlerOutcome out = run_handler(here(c.handler), small_frame, records(t, 1));
        EXPECT_EQ(out.v0, 2);
        // The comparison fixes the order as well as the arguments: the object is created, then the
        // task's objects are collected, and then the bank entry is set for index 0.
        EXPECT_EQ(logged(out.calls), (std::vector<Call>{{create, task(t), c.descriptor, 0, 0}, {collect, task(t), 0, 0, 0},
                                                        {entry, task(t), 0, c.bank, 0}}))
            << std::hex << c.handler;
        expect_place(t, 0, 0.0f, 0.0f, 0.0f, 0, c.handler);
        // The two tracks differ in what is written: track 2 records receive a triple of 1.0 and a
        // display list address, while on track 3 the words at +0x18 and +0x30 must keep the
        // pattern.
        if (c.track == &track2) {
            expect_triple(t, 0, 1.0f, c.handler);
            EXPECT_EQ(mem.u32(record(t, 0) + 0x30), 0x8017AE98u);
        } else {
            expect_untouched(t, 0, 0x18);
            expect_untouched(t, 0, 0x30);
        }
    }
}

TEST_F(Scenery, TheSevenObjectsTakeTheirBanksModelAddressAndFields) {
    build(track3, 7);
    const HandlerOutcome out = run_handler(here(0x801E3B30), small_frame, records(track3, 7));
    EXPECT_EQ(out.v0, 2);
    const uint32_t t = task(track3);
    std::vector<Call> expected;
    // Objects 0 to 5 share one descriptor and object 6 has its own. All seven creations must
    // precede the single collect call.
    for (int i = 0; i < 6; ++i) expected.push_back({create, t, 0x8038D88C, 0, 0});
    expected.push_back({create, t, 0x8038D89C, 0, 0});
    expected.push_back({collect, t, 0, 0, 0});
    const uint32_t banks[] = {163, 602, 604, 605, 606, 607, 164};
    for (uint32_t i = 0; i < 7; ++i) expected.push_back({entry, t, i, banks[i], 0});
    // The second argument here is an address inside object 1's record (+0x40), not an object index
    // as in the entry calls. Bank 603 appears in this call alone, which is why it is missing from
    // the banks array.
    expected.push_back({resolve, t, record(track3, 1) + 0x40, 603, 1});
    EXPECT_EQ(logged(out.calls), expected);
    // Expected values are read from the module's data words, which the fixture fills with
    // synthetic numbers, so the test checks which word the handler uses for which field rather
    // than a literal value.
    const float a = mem.f32(data(0x1A3C0)), b = mem.f32(data(0x1A3C4)), c = mem.f32(data(0x1A3C8));
    expect_place(track3, 0, 4096.0f, 0.0f, 0.0f, 0, 0x801E3B30);
    expect_untouched(track3, 0, 0x18);
    // The stored word is the list's link address with bit 30 set: 0x801E1BE0 + 0x19488 =
    // 0x801FB068, which becomes 0xC01FB068.
    EXPECT_EQ(mem.u32(record(track3, 0) + 0x30), (link_address + 0x19488) | 0x40000000u);
    expect_place(track3, 1, 18.0f, 11.0f, 11.0f, 1183, 0x801E3B30);
    expect_triple(track3, 1, a, 0x801E3B30);
    expect_place(track3, 2, 14.0f, mem.f32(data(0x1A3CC)), 10.0f, 0, 0x801E3B30);
    expect_triple(track3, 2, a, 0x801E3B30);
    expect_place(track3, 3, 0.0f, mem.f32(data(0x1A3D0)), mem.f32(data(0x1A3D4)), 0, 0x801E3B30);
    expect_triple(track3, 3, b, 0x801E3B30);
    expect_place(track3, 4, 0.0f, 0.0f, 0.0f, 0, 0x801E3B30);
    expect_triple(track3, 4, 1.0f, 0x801E3B30);
    expect_place(track3, 5, mem.f32(data(0x1A3D8)), mem.f32(data(0x1A3DC)), mem.f32(data(0x1A3E0)), 0, 0x801E3B30);
    expect_triple(track3, 5, c, 0x801E3B30);
    expect_place(track3, 6, 0.0f, 0.0f, 0.0f, 0, 0x801E3B30);
    expect_triple(track3, 6, 1.0f, 0x801E3B30);
    EXPECT_EQ(mem.u32(record(track3, 6) + 0x30), (link_address + 0x194E0) | 0x40000000u);
    // Among the seven, just the first and the last get a display list address. The five between
    // must keep the pattern at +0x30.
    for (uint32_t i = 1; i < 6; ++i) expect_untouched(track3, i, 0x30);
}

TEST_F(Scenery, TheRowOfFiveStandsAtExactSteps) {
    build(track3, 5);
    const HandlerOutcome out = run_handler(here(0x801EB688), small_frame, records(track3, 5));
    EXPECT_EQ(out.v0, 2);
    const uint32_t t = task(track3);
    std::vector<Call> expected(5, Call{create, t, 0x8038D88C, 0, 0});
    expected.push_back({collect, t, 0, 0, 0});
    for (uint32_t i = 0; i < 5; ++i) expected.push_back({entry, t, i, 166, 0});
    EXPECT_EQ(logged(out.calls), expected);
    // The step is 187: x = 374 - 187 * i, so object 3 stands at 374 - 561 = -187. The middle one
    // must be positive zero, because expect_place compares bits.
    const float xs[] = {374.0f, 187.0f, 0.0f, -187.0f, -374.0f};
    for (uint32_t i = 0; i < 5; ++i) expect_place(track3, i, xs[i], 5.0f, -51.0f, 4096, 0x801EB688);
}

TEST_F(Scenery, TheTwentyObjectsTakeTheirDescriptorsBanksAndDisplayFields) {
    build(track3, 20);
    const HandlerOutcome out = run_handler(here(0x801F58D4), small_frame, records(track3, 20));
    EXPECT_EQ(out.v0, 2);
    const uint32_t t = task(track3);
    std::vector<Call> expected;
    // Index 5 is the one object made from a different descriptor, and it must be created in its
    // place within the sequence, not before or after the others.
    for (uint32_t i = 0; i < 20; ++i) expected.push_back({create, t, i == 5 ? 0x8038D8ACu : 0x8038D88Cu, 0, 0});
    expected.push_back({collect, t, 0, 0, 0});
    // The columns are the bank number and the call's last argument. Objects 6 and 7 share bank 132
    // and are told apart by that argument, 0 and 2.
    const uint32_t banks[8][2] = {{611, 0}, {612, 0}, {614, 0}, {615, 0}, {616, 0}, {617, 0}, {132, 0}, {132, 2}};
    for (uint32_t i = 0; i < 8; ++i) expected.push_back({entry, t, i, banks[i][0], banks[i][1]});
    for (uint32_t i = 8; i < 20; ++i) expected.push_back({entry, t, i, 613, 0});
    EXPECT_EQ(logged(out.calls), expected);
    const struct {
        float x, y;
    } spots[20] = {{0, 0}, {0, 0}, {5120, 0}, {0, 0}, {5120, 0}, {5120, 10}, {5120, 10}, {5120, 10}, {5120, 0}, {5120, 0},
                   {5120, 0}, {5120, 0}, {5120, 0}, {5120, 0}, {5120, 0}, {5120, 0}, {5120, 0}, {5120, 0}, {5120, 0}, {5120, 0}};
    for (uint32_t i = 0; i < 20; ++i) expect_place(track3, i, spots[i].x, spots[i].y, 0.0f, 0, 0x801F58D4);
    const struct {
        uint32_t object, list;
        uint8_t rgba[4];
    } shown[] = {{3, 0x801D9040, {0, 0, 0, 255}}, {4, 0x801D9080, {0, 0, 0, 255}}, {5, 0x801D90B8, {66, 222, 248, 60}}};
    // Three objects also get display fields: a list address with bit 30 set (0x801D9040 is stored
    // as 0xC01D9040), 0x100 at +0x24, and four bytes from +0x48 that are checked one at a time.
    for (const auto& s : shown) {
        const uint32_t r = record(track3, s.object);
        EXPECT_EQ(mem.u32(r + 0x30), s.list | 0x40000000u) << s.object;
        EXPECT_EQ(mem.u32(r + 0x24), 0x100u) << s.object;
        for (uint32_t b = 0; b < 4; ++b) EXPECT_EQ(mem.u8(r + 0x48 + b), s.rgba[b]) << s.object << " byte " << b;
    }
    // A sample of the remaining objects, including both ends of the run that shares bank 613, must
    // keep the pattern in those same three words.
    for (uint32_t i : {0u, 1u, 2u, 6u, 7u, 8u, 19u}) {
        expect_untouched(track3, i, 0x30);
        expect_untouched(track3, i, 0x24);
        expect_untouched(track3, i, 0x48);
    }
}

TEST_F(Scenery, TheScreenListsObjectsAndBuffersAreReset) {
    build(track5, 2);
    constexpr uint32_t cursor = 0x801DABE8;
    const HandlerOutcome out = run_handler(here(0x801E5784), small_frame,
                                           {{record(track5, 1) + 0x28, 4}, {record(track5, 1) + 0x30, 4}, {cursor, 4},
                                            {0x801E0D10, 8}, {0x801E0F10, 8}, {data(0x1968C), 4}});
    EXPECT_EQ(out.v0, 2);
    const uint32_t t = task(track5);
    EXPECT_EQ(logged(out.calls), (std::vector<Call>{{create, t, 0x801DABF0, 0, 0}, {create, t, 0x801DAC00, 0, 0},
                                                    {collect, t, 0, 0, 0}}));
    // The cursor ends just past the one command in the second buffer: 0x801E0F10 + 8.
    EXPECT_EQ(mem.u32(cursor), 0x801E0F18u);
    // 0xDF000000 followed by 0 is the end command of an F3DEX2 display list, so both buffers now
    // hold valid empty lists.
    EXPECT_EQ(mem.u32(0x801E0D10), 0xDF000000u);
    EXPECT_EQ(mem.u32(0x801E0D14), 0u);
    EXPECT_EQ(mem.u32(0x801E0F10), 0xDF000000u);
    EXPECT_EQ(mem.u32(0x801E0F14), 0u);
    // build() left 0x5C010030 and 0x5C010028 in these words, so reading zero shows that the
    // handler cleared them.
    EXPECT_EQ(mem.u32(record(track5, 1) + 0x30), 0u);
    EXPECT_EQ(mem.u32(record(track5, 1) + 0x28), 0u);
    EXPECT_EQ(mem.u32(data(0x1968C)), 0u);
}

TEST_F(Scenery, ObjectOnesModelAddressIsRenewedUntilTheTime) {
    build(track3, 2);
    // time_us is the first clock value at which the handler moves on, and n is what it returns
    // until then. The entry number differs too: 1 for the first handler, 0 for the second.
    const struct {
        uint32_t handler, time_us, entry;
        int32_t n;
    } cases[] = {{0x801E4088, 149'719'999, 1, 1}, {0x801E40F0, 155'919'999, 0, 2}};
    for (const auto& c : cases) {
        // Both sides of the limit are tested one microsecond apart: at time_us - 1 the address is
        // still resolved and n returned, at time_us the resolve call is gone and n + 1 returned.
        world->set_clock_us(c.time_us - 1);
        HandlerOutcome out = run_handler(here(c.handler), small_frame);
        EXPECT_EQ(out.v0, c.n) << std::hex << c.handler;
        const std::vector<Call> calls = logged(out.calls);
        // ASSERT rather than EXPECT, because calls[1] is read next and would be out of range if
        // the handler made fewer calls.
        ASSERT_EQ(calls.size(), 2u) << std::hex << c.handler;
        EXPECT_EQ(calls[1], (Call{resolve, task(track3), record(track3, 1) + 0x40, 603, c.entry}));
        world->set_clock_us(c.time_us);
        out = run_handler(here(c.handler), small_frame);
        EXPECT_EQ(out.v0, c.n + 1) << std::hex << c.handler;
        EXPECT_EQ(logged(out.calls).size(), 1u) << std::hex << c.handler;  // the clock only
    }
}

}  // namespace
}  // namespace section63

// Section 90's seven models with the module's own numbers: the creations
// (two stack copies of the module's descriptors), the banks, every kind
// record as the set-up leaves it, objects 3 and 4 hidden; a short object
// list that leaves the entries past it alone; object 3's later hides and
// the flicker's start.
#include <gtest/gtest.h>

#include <bit>
#include <tuple>
#include <vector>

#include "section90_fixture.h"
#include "velquora/game_globals.h"
#include "velquora/section_006.h"
#include "velquora/section_011.h"

namespace section90 {
namespace {

namespace g = velquora::globals;
namespace s6 = velquora::section_6;
namespace s11 = velquora::section_11;
namespace s60 = velquora::section_60;
using testbench::GuestRange;

constexpr uint32_t task = 0x80658000, array = 0x80650000;
constexpr uint32_t object(uint32_t k) { return 0x80650100 + 0x100 * k; }
constexpr uint32_t record(uint32_t k) { return object(k) + 0x80; }

class Models90 : public Section90Test {
protected:
    void SetUp() override {
        Section90Test::SetUp();
        world->record(11, s11::resolve_bank_entry_address_address);
        world->record(6, s6::create_object_address);
        world->record(6, s6::collect_task_objects_address, 7);
        mem.write_u32(g::track3_task_word, task);
        mem.write_u32(g::track3_objects_word, array);
        for (uint32_t k = 0; k < 7; ++k) {
            mem.write_u32(array + 4 * k, object(k));
            mem.write_u32(object(k) + 0x30, record(k));
            mem.write_u8(object(k) + 0x22, 1);
            for (uint32_t o = 0; o < 0x4C; o += 4) mem.write_u32(record(k) + o, 0x03030303);
        }
    }
    // The set-up's frame and the services' frames below it, each record's
    // fields and the visible bytes of objects 3 and 4.
    std::vector<GuestRange> set_up_writes() const {
        std::vector<GuestRange> allowed = with_service_frames_below({}, 64);
        for (uint32_t k = 0; k < 7; ++k) allowed.push_back({record(k) + 4, 0x48});
        allowed.push_back({object(3) + 0x22, 1});
        allowed.push_back({object(4) + 0x22, 1});
        return allowed;
    }
};

std::vector<float> floats(const testbench::GuestMemory& mem, uint32_t at, int n) {
    std::vector<float> out;
    for (int i = 0; i < n; ++i) out.push_back(mem.f32(at + 4 * static_cast<uint32_t>(i)));
    return out;
}

TEST_F(Models90, TheSetUpCreatesSevenModelsAndWritesEveryRecord) {
    const HandlerOutcome out = run_handler(0x801E3F20, 64, set_up_writes(), 0x3C);
    EXPECT_EQ(out.v0, 2);
    const uint32_t frame = sp() - 64;
    std::vector<uint32_t> expected(7, s6::create_object_address);
    expected.push_back(s6::collect_task_objects_address);
    for (int i = 0; i < 7; ++i) expected.push_back(s11::set_indexed_object_bank_entry_address);
    for (int i = 0; i < 3; ++i) expected.push_back(s11::resolve_bank_entry_address_address);
    ASSERT_EQ(call_addresses(out.calls), expected);
    // The descriptors: 285's pair twice, a stack copy of +0x6908, 285's second twice, one stack copy of +0x6918 twice.
    std::vector<uint32_t> descriptors;
    for (int i = 0; i < 7; ++i) {
        EXPECT_EQ(out.calls[static_cast<size_t>(i)].a0, task);
        descriptors.push_back(out.calls[static_cast<size_t>(i)].a1);
    }
    EXPECT_EQ(descriptors[0], 0x8038D88Cu);
    EXPECT_EQ(descriptors[1], 0x8038D88Cu);
    EXPECT_EQ(descriptors[3], 0x8038D89Cu);
    EXPECT_EQ(descriptors[4], 0x8038D89Cu);
    EXPECT_EQ(descriptors[5], descriptors[6]) << "one copy for both";
    for (const auto& [copy, offset] : {std::pair{descriptors[2], 0x6908u}, std::pair{descriptors[5], 0x6918u}}) {
        EXPECT_TRUE(copy >= frame && copy + 16 <= frame + 64) << std::hex << copy;
        for (uint32_t i = 0; i < 16; i += 4) EXPECT_EQ(mem.u32(copy + i), mem.u32(at(offset + i))) << std::hex << offset;
    }
    EXPECT_NE(descriptors[2], descriptors[5]);
    const uint32_t banks[7] = {601, 605, 1087, 164, 167, 167, 167};
    for (uint32_t i = 0; i < 7; ++i) {
        const auto& c = out.calls[8 + i];
        EXPECT_EQ((std::vector<uint32_t>{c.a0, c.a1, c.a2, c.a3}), (std::vector<uint32_t>{task, i, banks[i], 0})) << i;
    }
    const uint32_t resolved[3] = {1089, 1088, 1088};
    for (uint32_t i = 0; i < 3; ++i) {
        const auto& c = out.calls[15 + i];
        EXPECT_EQ((std::vector<uint32_t>{c.a0, c.a1, c.a2, c.a3}), (std::vector<uint32_t>{task, record(4 + i) + 0x40, resolved[i], 0}))
            << i;
    }

    const float a8 = float_at(0x70A8);
    const struct {
        std::vector<float> position, scale;
        uint32_t rotation[3];  // +0x10, +0x12, +0x14
    } records[7] = {
        {{0, 0, 900}, {1, 1, 1}, {0x0303, 0, 0x0303}},
        {{0, float_at(0x70AC), float_at(0x70B0)}, {a8, a8, a8}, {0x0303, 0, 0x0303}},
        {{0, 0, 0}, {1, 1, 1}, {0x0303, 0, 0x0303}},
        {{0, 0, 0}, {1, 1, 1}, {0x0303, 0, 0x0303}},
        {{-3.5f, float_at(0x70B4), 6}, {float_at(0x70B8), 0.25f, a8}, {227, 3845, 0}},
        {{float_at(0x70BC), float_at(0x70C0), float_at(0x70C4)}, {50, 11, 1}, {0x0303, 2048, 0x0303}},
        {{float_at(0x70C8), float_at(0x70CC), float_at(0x70D0)}, {60, 8, 1}, {0x0303, 2048, 0x0303}},
    };
    for (uint32_t k = 0; k < 7; ++k) {
        SCOPED_TRACE(k);
        EXPECT_EQ(floats(mem, record(k) + 4, 3), records[k].position);
        EXPECT_EQ(floats(mem, record(k) + 0x18, 3), records[k].scale);
        EXPECT_EQ((std::vector<uint32_t>{mem.u16(record(k) + 0x10), mem.u16(record(k) + 0x12), mem.u16(record(k) + 0x14)}),
                  (std::vector<uint32_t>(records[k].rotation, records[k].rotation + 3)));
        EXPECT_EQ(mem.u8(object(k) + 0x22), k == 3 || k == 4 ? 0u : 1u) << "visible";
    }
    EXPECT_EQ(mem.u32(record(3) + 0x30), 0xC01E8490u);
    for (uint32_t k = 4; k < 7; ++k) {
        EXPECT_EQ(mem.u32(record(k) + 0x30), 0xC01D9408u) << k;
        EXPECT_EQ(mem.u32(record(k) + 0x24), 0x03030303u | 0x100u) << k;
    }
    EXPECT_EQ(mem.u32(record(4) + 0x48), 0x75C7E7FFu);  // 117, 199, 231, 255
    EXPECT_EQ(mem.u32(record(5) + 0x48), 0xFFFFFFFFu);
    EXPECT_EQ(mem.u32(record(6) + 0x48), 0xFFFFFFFFu);
    for (uint32_t k = 0; k < 3; ++k) EXPECT_EQ(mem.u32(record(k) + 0x30), 0x03030303u) << "untouched " << k;
}

// Object 4's flags word ORs 0x100 into what it holds (0x3 becomes 0x103).
TEST_F(Models90, TheFlagsWordKeepsItsBits) {
    mem.write_u32(record(4) + 0x24, 0x3);
    run_handler(0x801E3F20, 64, set_up_writes(), 0x3C);
    EXPECT_EQ(mem.u32(record(4) + 0x24), 0x103u);
}

// When collect_task_objects counts five objects, entries 5 and 6 (not the
// task's objects) take no writes and no calls.
TEST_F(Models90, AShortObjectListLeavesTheEntriesPastItAlone) {
    world->set_answer(s6::collect_task_objects_address, 5);
    const HandlerOutcome out = run_handler(0x801E3F20, 64, set_up_writes(), 0x3C);
    EXPECT_EQ(out.v0, 2);
    size_t banks = 0, resolves = 0;
    for (const auto& c : out.calls) {
        banks += c.address == s11::set_indexed_object_bank_entry_address;
        resolves += c.address == s11::resolve_bank_entry_address_address;
    }
    EXPECT_EQ(banks, 5u);
    EXPECT_EQ(resolves, 1u);
    for (uint32_t k = 5; k < 7; ++k)
        for (uint32_t o = 4; o < 0x4C; o += 4) EXPECT_EQ(mem.u32(record(k) + o), 0x03030303u) << k << " " << o;
}

// States 2 to 4 of object 3's machine: before T the own state and nothing
// written; at T object 3's visible byte 0 (also when already 0) and the next.
TEST_F(Models90, ObjectThreeIsHiddenAtEachLaterMark) {
    const struct {
        uint32_t address;
        uint32_t mark;
        int32_t own;
    } cases[] = {{0x801E48F0, 41'533'332, 2}, {0x801E4940, 46'533'332, 3}, {0x801E4990, 47'133'331, 4}};
    for (const auto& c : cases) {
        for (const uint8_t visible : {1, 0}) {
            mem.write_u8(object(3) + 0x22, visible);
            world->set_clock_us(c.mark - 1);
            EXPECT_EQ(run_handler(c.address, 24, with_service_frames_below({}, 24)).v0, c.own);
            EXPECT_EQ(mem.u8(object(3) + 0x22), visible);
            world->set_clock_us(c.mark);
            const HandlerOutcome out = run_handler(c.address, 24, with_service_frames_below({{object(3) + 0x22, 1}}, 24));
            EXPECT_EQ(out.v0, c.own + 1);
            EXPECT_EQ(out.calls.at(0).a1, c.mark);
            EXPECT_EQ(mem.u8(object(3) + 0x22), 0u);
        }
    }
}

// The flicker's start: track 3's first machine below 2 keeps 0 and the
// flicker words; at 2 the phase and the count are cleared, 1.
TEST_F(Models90, TheFlickerStartsFromPhaseAndCountZero) {
    for (const int32_t track_state : {1, 2, 7}) {
        mem.write_u32(at(0x69A0), 1);
        mem.write_u32(at(0x69A4), 3);
        world->set_state(3, 0, track_state);
        const HandlerOutcome out =
            run_handler(0x801E4AC0, 528, with_service_frames_below({{at(0x69A0), 8}}, 528));
        const bool passes = track_state >= 2;
        EXPECT_EQ(out.v0, passes ? 1 : 0) << track_state;
        EXPECT_EQ(call_addresses(out.calls), std::vector<uint32_t>{s60::copy_event_track_address});
        EXPECT_EQ((std::vector<uint32_t>{mem.u32(at(0x69A0)), mem.u32(at(0x69A4))}),
                  passes ? (std::vector<uint32_t>{0, 0}) : (std::vector<uint32_t>{1, 3}))
            << track_state;
    }
}

}  // namespace
}  // namespace section90

namespace section90 {
namespace {

class Glides90 : public Models90 {
protected:
    // One glide call `elapsed` microseconds after the timer (3, 6) started.
    HandlerOutcome glide(uint32_t address, uint64_t elapsed, std::vector<GuestRange> allowed) {
        world->set_clock_us(1'000'000);
        call(s60::start_event_timer_address, {3u, 6u});
        world->advance_clock_us(elapsed);
        return run_handler(address, 24, std::move(allowed));
    }
    std::vector<GuestRange> glide_writes() const {
        return with_service_frames_below({{record(6) + 4, 12}, {record(6) + 0x4B, 1}}, 24);
    }
    std::vector<GuestRange> end_writes() const {
        namespace w = testbench::event_world;
        return with_service_frames_below({{w::timer_slots, w::timer_slot_count * w::timer_slot_size}, {w::timer_count, 4}}, 24);
    }
};

// The glides' steps: f = (float)(e / 1e6) / L; x = X, y = Y + DY * f,
// z = Z + DZ * f; alpha 255 - 255f for the first, 510f before 2.250002 s and
// 510 - 510f from it for the second (L = [+0x7138] = 4.5), halves rounded
// to even; the timer tests' thresholds.
TEST_F(Glides90, BothGlidesMoveObjectSixAndRoundItsAlphaToEven) {
    mem.write_f32(at(0x7138), 4.5f);
    const struct {
        uint32_t address;
        uint64_t elapsed;
        uint32_t x, dy, y, dz, z;
        uint8_t alpha;
        int32_t v0;
        std::vector<uint32_t> thresholds;
    } cases[] = {
        {0x801E526C, 0, 0x7118, 0x711C, 0x7120, 0x7124, 0x7128, 255, 2, {0x40900000}},
        {0x801E526C, 2'250'000, 0x7118, 0x711C, 0x7120, 0x7124, 0x7128, 128, 2, {0x40900000}},
        {0x801E526C, 4'499'999, 0x7118, 0x711C, 0x7120, 0x7124, 0x7128, 0, 2, {0x40900000}},
        {0x801E5460, 0, 0x713C, 0x7140, 0x7144, 0x7148, 0x714C, 0, 4, {0x40900008, 0x40100008}},
        {0x801E5460, 1'125'000, 0x713C, 0x7140, 0x7144, 0x7148, 0x714C, 128, 4, {0x40900008, 0x40100008}},
        {0x801E5460, 2'250'000, 0x713C, 0x7140, 0x7144, 0x7148, 0x714C, 255, 4, {0x40900008, 0x40100008}},
        {0x801E5460, 3'375'000, 0x713C, 0x7140, 0x7144, 0x7148, 0x714C, 128, 4, {0x40900008, 0x40100008}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.elapsed);
        const HandlerOutcome out = glide(c.address, c.elapsed, glide_writes());
        EXPECT_EQ(out.v0, c.v0);
        const float f = static_cast<float>(static_cast<double>(c.elapsed) / 1.0e6) / 4.5f;
        EXPECT_EQ(mem.f32(record(6) + 4), float_at(c.x));
        EXPECT_EQ(mem.f32(record(6) + 8), float_at(c.y) + float_at(c.dy) * f);
        EXPECT_EQ(mem.f32(record(6) + 0xC), float_at(c.z) + float_at(c.dz) * f);
        EXPECT_EQ(mem.u8(record(6) + 0x4B), c.alpha);
        std::vector<uint32_t> thresholds;
        for (const auto& t : calls_of(s60::event_timer_reached_seconds_address)) {
            EXPECT_EQ((std::vector<uint32_t>{t.a0, t.a1}), (std::vector<uint32_t>{3, 6}));
            thresholds.push_back(t.a2);
        }
        EXPECT_EQ(thresholds, c.thresholds);
    }
}

// The call that finds the end (4.5 s; 4.500004 s) stops the timer, writes
// nothing and gives 3 or 5.
TEST_F(Glides90, EachGlideEndsByStoppingItsTimer) {
    mem.write_f32(at(0x7138), 4.5f);
    for (const auto& [address, elapsed, v0] :
         {std::tuple{0x801E526Cu, uint64_t{4'500'000}, 3}, std::tuple{0x801E5460u, uint64_t{4'500'004}, 5}}) {
        mem.write_u8(record(6) + 0x4B, 0x33);
        mem.write_f32(record(6) + 8, -1.0f);
        const HandlerOutcome out = glide(address, elapsed, end_writes());
        EXPECT_EQ(out.v0, v0);
        EXPECT_EQ(mem.u8(record(6) + 0x4B), 0x33u);
        EXPECT_EQ(mem.f32(record(6) + 8), -1.0f);
        EXPECT_EQ(world->timer_slot(3, 6), 0u) << "the timer is stopped";
    }
}

}  // namespace
}  // namespace section90

// Section 63's family oracles: for the clock gates kept apart from the
// gated action list (the gate that clears module words, the gate with a
// placement) and for the fixed states, clock gates, track gates, flag steps
// and fade waits, the first row of each table and a member with an unusual
// value, as their handlers' descriptions give them. The family harness takes
// what it expects from the rows; these literals do not, so a wrong cell in
// one of these rows fails here.
#include <gtest/gtest.h>

#include <vector>

#include "testbench/row_oracle.h"
#include "velquora/event_overlay/clock_gate_clears.h"
#include "velquora/event_overlay/clock_gated_placement.h"
#include "velquora/event_overlay/families.h"
#include "velquora/event_overlay/section_063_rows.h"

namespace section63 {
namespace {

namespace rows = velquora::event_overlay::section_63;
namespace eo = velquora::event_overlay;
using testbench::LiteralFloat;
using testbench::module_float;
using testbench::row_at;

// The typewriters start again: at 3 s and at 5.5 s, each its count word then
// its delay word cleared; state 0 while it waits.
TEST(FamilyOracles63, ClockGatesThatClearTheirWords) {
    const struct {
        uint32_t handler, clock_us;
        std::vector<uint32_t> words;
    } members[] = {{0x801E2024, 3'000'000, {0x801FD47C, 0x801FD480}}, {0x801EF854, 5'500'000, {0x801FD458, 0x801FD45C}}};
    for (const auto& m : members) {
        const eo::ClockGateClearsRow* row = row_at(rows::clock_gate_clears, m.handler);
        ASSERT_NE(row, nullptr);
        EXPECT_EQ(row->section, 63) << std::hex << m.handler;
        EXPECT_EQ(row->microseconds, m.clock_us) << std::hex << m.handler;
        EXPECT_EQ(std::vector<uint32_t>(row->words, row->words + row->word_count), m.words) << std::hex << m.handler;
        EXPECT_EQ(row->n, 0) << std::hex << m.handler;
    }
}

// The placement of the call that passes (or of the calls that wait): its
// target, index, the fields it writes (bit 0 x, 1 y, 2 z, 3 yaw, 4 colour)
// and their values.
struct LiteralPlacement {
    eo::PlacementTarget target;
    uint32_t index;
    std::vector<LiteralFloat> position;
    uint32_t yaw, fields;
    std::vector<uint8_t> color;
};
void expect_placement(const eo::ObjectPlacement& p, const LiteralPlacement& e, uint32_t handler, const char* which) {
    EXPECT_EQ(p.target, e.target) << std::hex << handler << ' ' << which;
    if (e.target == eo::PlacementTarget::none) return;
    EXPECT_EQ(p.index, e.index) << std::hex << handler << ' ' << which;
    EXPECT_EQ(p.fields, e.fields) << std::hex << handler << ' ' << which;
    for (uint32_t i = 0; i < 3; ++i)
        if (p.fields & (1u << i)) testbench::expect_float_source(p.position[i], e.position[i], handler, which, i);
    if (p.fields & 8) {
        EXPECT_EQ(p.yaw, e.yaw) << std::hex << handler << ' ' << which;
    }
    if (p.fields & 16) {
        EXPECT_EQ(std::vector<uint8_t>(p.color, p.color + 4), e.color) << std::hex << handler << ' ' << which;
    }
}

// The first: chain actor 1 at 37.9 s to ([0x801FC868], 15.5, [0x801FC86C])
// turned 6144, N = 3. The one that places only while it waits: module
// object 6 at (0, 0, 85) turned 280 (46.3 s, N = 1). The one that writes
// only its colour bytes beside the place: object 4 black and opaque.
// The one that moves chain actor 3 out to x = 5120 and writes nothing else.
TEST(FamilyOracles63, ClockGatesWithAPlacement) {
    using T = eo::PlacementTarget;
    const LiteralPlacement none{T::none, 0, {}, 0, 0, {}};
    const struct {
        uint32_t handler, clock_us;
        LiteralPlacement passed, waiting;
        int32_t n;
    } members[] = {
        {0x801EC5B4, 37'900'000,
         {T::chain_actor, 1, {module_float(0x801FC868), LiteralFloat{15.5f}, module_float(0x801FC86C)}, 6144, 0xF, {}},
         none, 3},
        {0x801E44B4, 46'300'000, none,
         {T::module_object, 6, {LiteralFloat{0.0f}, LiteralFloat{0.0f}, LiteralFloat{85.0f}}, 280, 0xF, {}}, 1},
        {0x801F6A14, 74'533'333,
         {T::module_object, 4, {LiteralFloat{0.0f}, LiteralFloat{0.0f}, LiteralFloat{0.0f}}, 0, 0x1F, {0, 0, 0, 255}},
         none, 1},
        {0x801EE2D0, 118'416'666, {T::chain_actor, 3, {LiteralFloat{5120.0f}}, 0, 0x1, {}}, none, 19},
    };
    for (const auto& m : members) {
        const eo::ClockGatedPlacementRow* row = row_at(rows::clock_gated_placement, m.handler);
        ASSERT_NE(row, nullptr);
        EXPECT_EQ(row->section, 63) << std::hex << m.handler;
        EXPECT_EQ(row->microseconds, m.clock_us) << std::hex << m.handler;
        expect_placement(row->passed, m.passed, m.handler, "passed");
        expect_placement(row->waiting, m.waiting, m.handler, "waiting");
        EXPECT_EQ(row->n, m.n) << std::hex << m.handler;
    }
}

// The first fixed state (2) and the clock-sized handler that returns 11
// whatever the time; the first clock gate (151719999 us, 9, no action) and
// the one that clears 0x801FB9C8 as it passes at 29099999 us (11); the two
// track gates on track 0's machine 0 (14 then 4; 12 then 14); the two flag
// steps that clear their word (20; 6); the first fade wait (1, input
// unblocked) and one that leaves the input blocked (3).
TEST(FamilyOracles63, FixedStatesGatesFlagStepsAndFadeWaits) {
    const struct {
        uint32_t handler;
        int32_t result;
    } constants[] = {{0x801E1D28, 2}, {0x801E4F28, 11}};
    for (const auto& m : constants) {
        const eo::ConstantRow* row = row_at(rows::constant, m.handler);
        ASSERT_NE(row, nullptr);
        EXPECT_EQ(row->result, m.result) << std::hex << m.handler;
    }
    using Action = eo::GateAction::Kind;
    const struct {
        uint32_t handler, clock_us;
        int32_t n;
        Action action;
        uint32_t word;
    } clock_gates[] = {{0x801E4EDC, 151'719'999, 9, Action::none, 0}, {0x801F8030, 29'099'999, 11, Action::clear_word, 0x801FB9C8}};
    for (const auto& m : clock_gates) {
        const eo::ClockGateRow* row = row_at(rows::clock_gate, m.handler);
        ASSERT_NE(row, nullptr);
        EXPECT_EQ(row->section, 63) << std::hex << m.handler;
        EXPECT_EQ(row->microseconds, m.clock_us) << std::hex << m.handler;
        EXPECT_EQ(row->n, m.n) << std::hex << m.handler;
        EXPECT_EQ(row->action.kind, m.action) << std::hex << m.handler;
        EXPECT_EQ(row->action.value, m.word) << std::hex << m.handler;
    }
    const struct {
        uint32_t handler;
        int32_t threshold, n;
    } track_gates[] = {{0x801EE6B8, 14, 4}, {0x801F82C0, 12, 14}};
    for (const auto& m : track_gates) {
        const eo::TrackGateRow* row = row_at(rows::track_gate, m.handler);
        ASSERT_NE(row, nullptr);
        EXPECT_EQ(row->track, 0u) << std::hex << m.handler;
        EXPECT_EQ(row->machine, 0u) << std::hex << m.handler;
        EXPECT_EQ(row->threshold, m.threshold) << std::hex << m.handler;
        EXPECT_EQ(row->n, m.n) << std::hex << m.handler;
    }
    const struct {
        uint32_t handler, word;
        int32_t n;
    } flags[] = {{0x801E6C68, 0x801FB308, 20}, {0x801EE6F8, 0x801FB5FC, 6}};
    for (const auto& m : flags) {
        const eo::ModuleFlagRow* row = row_at(rows::module_flag, m.handler);
        ASSERT_NE(row, nullptr);
        EXPECT_EQ(row->word, m.word) << std::hex << m.handler;
        EXPECT_EQ(row->value, 0u) << std::hex << m.handler;
        EXPECT_EQ(row->n, m.n) << std::hex << m.handler;
    }
    const struct {
        uint32_t handler;
        int32_t n;
        bool unblocks;
    } fade_waits[] = {{0x801E1F50, 1, true}, {0x801E1FEC, 3, false}};
    for (const auto& m : fade_waits) {
        const eo::SceneFlagGateRow* row = row_at(rows::scene_flag_gate, m.handler);
        ASSERT_NE(row, nullptr);
        EXPECT_EQ(row->n, m.n) << std::hex << m.handler;
        EXPECT_EQ(row->unblocks_input, m.unblocks) << std::hex << m.handler;
        EXPECT_FALSE(row->fades) << std::hex << m.handler;
    }
}

}  // namespace
}  // namespace section63

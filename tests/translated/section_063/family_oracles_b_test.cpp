// Section 63's family oracles (second group): the camera drifts, the camera
// paths on the event clock and the actor placement cues, the first member of each table and one with an unusual
// value, as their handlers' descriptions give them. The family harness takes
// what it expects from the rows; these literals do not, so a wrong cell in
// one of these rows fails here.
#include <gtest/gtest.h>

#include <vector>

#include "testbench/row_oracle.h"
#include "velquora/event_overlay/camera_drift_gate.h"
#include "velquora/event_overlay/clock_camera_path.h"
#include "velquora/event_overlay/ordered_gate_place_post.h"
#include "velquora/event_overlay/section_063_rows.h"

namespace section63 {
namespace {

namespace rows = velquora::event_overlay::section_63;
namespace eo = velquora::event_overlay;
using F = testbench::LiteralFloat;
using testbench::module_float;
using testbench::row_at;

// D+offset: the overlay's data at its load address 0x801E1BE0.
constexpr uint32_t d(uint32_t offset) { return 0x801E1BE0u + offset; }

// Camera drift 0x801E1C38: before 20.0 s adds D+0x1A0DC, D+0x1A0E0,
// D+0x1A0E4 to the eye and D+0x1A0E8, D+0x1A0EC, D+0x1A0F0 to the target and
// returns 1. Camera drift 0x801F321C: before 77.533333 s adds D+0x1B504,
// D+0x1B508, D+0x1B50C to the eye only and returns 19.
TEST(FamilyOraclesB63, CameraDrifts) {
    const struct {
        uint32_t handler, clock_us;
        std::vector<uint32_t> eye, target;
        int32_t n;
    } members[] = {
        {0x801E1C38, 20'000'000, {d(0x1A0DC), d(0x1A0E0), d(0x1A0E4)}, {d(0x1A0E8), d(0x1A0EC), d(0x1A0F0)}, 1},
        {0x801F321C, 77'533'333, {d(0x1B504), d(0x1B508), d(0x1B50C)}, {0, 0, 0}, 19},
    };
    for (const auto& m : members) {
        const eo::CameraDriftGateRow* row = row_at(rows::camera_drift_gate, m.handler);
        ASSERT_NE(row, nullptr);
        EXPECT_EQ(row->section, 63) << std::hex << m.handler;
        EXPECT_EQ(row->microseconds, m.clock_us) << std::hex << m.handler;
        EXPECT_EQ(std::vector<uint32_t>(row->eye_steps, row->eye_steps + 3), m.eye) << std::hex << m.handler;
        EXPECT_EQ(std::vector<uint32_t>(row->target_steps, row->target_steps + 3), m.target) << std::hex << m.handler;
        EXPECT_EQ(row->n, m.n) << std::hex << m.handler;
    }
}

// A double of a camera path: a constant or the module f64 at its address.
struct LiteralDouble {
    double constant = 0.0;
    uint32_t module_word = 0;
};
constexpr LiteralDouble md(uint32_t offset) { return {0.0, d(offset)}; }
void expect_double(const eo::DoubleSource& source, LiteralDouble expected, uint32_t handler, const char* what, size_t i) {
    EXPECT_EQ(source.module_word, expected.module_word) << std::hex << handler << ' ' << what << ' ' << i;
    EXPECT_EQ(source.constant, expected.constant) << std::hex << handler << ' ' << what << ' ' << i;
}

// The first camera path 0x801E8A7C: at 93.916666 s its end state 20, else
// 19; S D+0x1A8A8, L 2.0; eye x, y, z = D+0x1A8C0 + D+0x1A8B8 p,
// D+0x1A8D0 + D+0x1A8C8 p, D+0x1A8E0 + D+0x1A8D8 p; target x, y, z =
// D+0x1A8E8, D+0x1A8F0, D+0x1A8F8 (no rate). The path 0x801E99CC with
// constants on both sides: at 124.216666 s 32, else 31; S D+0x1ABC8, L 3.0;
// eye D+0x1ABD8 - 11.0 p, 14.5 + D+0x1ABE0 p, -11.5 + D+0x1ABE8 p; target
// D+0x1ABF8 + D+0x1ABF0 p, 14.5 + D+0x1ABE0 p, -4.0 + D+0x1AC00 p.
TEST(FamilyOraclesB63, ClockCameraPaths) {
    using D = LiteralDouble;
    const struct {
        uint32_t handler, end_us;
        int32_t at_end, own;
        uint32_t scale;
        D length;
        std::vector<D> base, rate;
    } members[] = {
        {0x801E8A7C, 93'916'666, 20, 19, d(0x1A8A8), D{2.0},
         {md(0x1A8C0), md(0x1A8D0), md(0x1A8E0), md(0x1A8E8), md(0x1A8F0), md(0x1A8F8)},
         {md(0x1A8B8), md(0x1A8C8), md(0x1A8D8), D{0.0}, D{0.0}, D{0.0}}},
        {0x801E99CC, 124'216'666, 32, 31, d(0x1ABC8), D{3.0}, {md(0x1ABD8), D{14.5}, D{-11.5}, md(0x1ABF8), D{14.5}, D{-4.0}},
         {D{-11.0}, md(0x1ABE0), md(0x1ABE8), md(0x1ABF0), md(0x1ABE0), md(0x1AC00)}},
    };
    for (const auto& m : members) {
        const eo::ClockCameraPathRow* row = row_at(rows::clock_camera_path, m.handler);
        ASSERT_NE(row, nullptr);
        EXPECT_EQ(row->section, 63) << std::hex << m.handler;
        EXPECT_EQ(row->end_microseconds, m.end_us) << std::hex << m.handler;
        EXPECT_EQ(row->at_end, m.at_end) << std::hex << m.handler;
        EXPECT_EQ(row->own, m.own) << std::hex << m.handler;
        EXPECT_EQ(row->scale, m.scale) << std::hex << m.handler;
        expect_double(row->length, m.length, m.handler, "length", 0);
        for (size_t i = 0; i < 6; ++i) {
            expect_double(row->base[i], m.base[i], m.handler, "base", i);
            expect_double(row->rate[i], m.rate[i], m.handler, "rate", i);
        }
    }
}

// The first placement cue 0x801E4D24: at 66.3 s chain actor 1 to
// (D+0x1A3F4, 0.0, D+0x1A3F8) turned 6144, M(0, 0x01B80014, 0, 4352, 1.0),
// else 6. The object-gated cue 0x801E561C: once chain actor 4 has an object,
// actor 4 to (-10.0, 0.0, 77.0) turned 0, M(3, 0x01B80013, 0, 4097, 1.0),
// else 1. The cue 0x801EF144 whose motion value is the module word
// D+0x1AD24: at 72.0 s actor 5 to (-206.0, 0.0, 3.0) turned 3117,
// M(4, 0x01B8000B, 0, 4096, D+0x1AD24), else 3. The track cue 0x801F7C80:
// once track 0's first machine is in state 3, actor 1 to (-3.5, 0.0,
// D+0x1B7CC) turned 2048, M(0, 0x02A80019, 0, 0, 2.0), else 4.
TEST(FamilyOraclesB63, OrderedGatePlacePosts) {
    using G = eo::CueGate::Kind;
    const struct {
        uint32_t handler;
        G gate;
        uint32_t gate_value, k;
        std::vector<F> position;
        uint32_t yaw, slot, motion, p1, p2;
        F value;
        int32_t n;
    } members[] = {
        {0x801E4D24, G::clock, 66'300'000, 1, {module_float(d(0x1A3F4)), F{0.0f}, module_float(d(0x1A3F8))}, 6144, 0, 0x01B80014,
         0, 4352, F{1.0f}, 6},
        {0x801E561C, G::object, 4, 4, {F{-10.0f}, F{0.0f}, F{77.0f}}, 0, 3, 0x01B80013, 0, 4097, F{1.0f}, 1},
        {0x801EF144, G::clock, 72'000'000, 5, {F{-206.0f}, F{0.0f}, F{3.0f}}, 3117, 4, 0x01B8000B, 0, 4096,
         module_float(d(0x1AD24)), 3},
        {0x801F7C80, G::track_state, 3, 1, {F{-3.5f}, F{0.0f}, module_float(d(0x1B7CC))}, 2048, 0, 0x02A80019, 0, 0, F{2.0f},
         4},
    };
    for (const auto& m : members) {
        const eo::OrderedGatePlacePostRow* row = row_at(rows::ordered_gate_place_post, m.handler);
        ASSERT_NE(row, nullptr);
        EXPECT_EQ(row->section, 63) << std::hex << m.handler;
        ASSERT_EQ(row->gate_count, 1u) << std::hex << m.handler;
        EXPECT_EQ(row->gates[0].kind, m.gate) << std::hex << m.handler;
        EXPECT_EQ(row->gates[0].value, m.gate_value) << std::hex << m.handler;
        EXPECT_EQ(row->k, m.k) << std::hex << m.handler;
        testbench::expect_float_sources(row->position, 3, m.position, m.handler, "position");
        EXPECT_EQ(row->yaw, m.yaw) << std::hex << m.handler;
        EXPECT_EQ(row->motion.kind, eo::CueAction::Kind::motion) << std::hex << m.handler;
        EXPECT_EQ(row->motion.slot, m.slot) << std::hex << m.handler;
        EXPECT_EQ(row->motion.motion, m.motion) << std::hex << m.handler;
        EXPECT_EQ(row->motion.p1, m.p1) << std::hex << m.handler;
        EXPECT_EQ(row->motion.p2, m.p2) << std::hex << m.handler;
        testbench::expect_float_source(row->motion.value, m.value, m.handler, "motion value", 0);
        EXPECT_EQ(row->n, m.n) << std::hex << m.handler;
    }
}

}  // namespace
}  // namespace section63

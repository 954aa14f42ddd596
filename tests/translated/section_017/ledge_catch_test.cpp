// The three ledge probes of the air: in the jump's flight, in the fall, and
// in the fall-and-land mode. One box world: a ledge top at height 30 in front
// of the player (who stands at y = 10 facing +z), its face a wall at z = 5.5
// that reaches down to the hang height or not, and optionally something at
// head height. Each probe keeps its own distance, kinds and depth.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "section17_rig.h"
#include "velquora/game_globals.h"
#include "velquora/section_011/game_state.h"

namespace {

using namespace section17_rig;
namespace g = velquora::globals;
namespace gs = velquora::section11::game_state;

// Runs three airborne ledge probes against the same box world and checks whether the character
// hangs, drops or flies on. A LedgeRow describes the ledge, build turns it into quads, and
// call_probe seeds the player and memory before calling the state that contains the probe. The
// first cast finds the top and its kind, the next two look for something in the way, and the last
// looks for a wall at hang height. The rows are crossed with the three probes, and the expected
// depth, flags and requests are worked out in the test from the kind and the probe.
enum class Probe { flight, fall, falling };

struct LedgeRow {
    const char* name;
    uint8_t top_kind;  // surface kind of the ledge top (the R1 hit)
    uint8_t face_kind; // surface kind of the ledge's face, hit at the blocking probe's height
    bool head_obstacle;
    bool wall_behind;  // the face reaches down to the hang height (R4 hits)
};

struct ProbeCase {
    Probe probe;
    LedgeRow row;
};
std::ostream& operator<<(std::ostream& os, const ProbeCase& c) { return os << c.row.name; }

class LedgeCatch : public Section17Test, public ::testing::WithParamInterface<ProbeCase> {
protected:
    static constexpr float top = 30.0f;
    static constexpr uint16_t normal_mask = 0x0101;

    void build(const LedgeRow& row) {
        world->quads.clear();
        world->floor(top, -50.0f, 50.0f, 4.0f, 50.0f, row.top_kind);
        // With no wall behind, the face still spans 22 to 30. The blocking casts at heights 23.9
        // to 25.1 therefore hit it in both layouts, and the hang-height cast is what tells them
        // apart.
        world->wall_z(5.5f, -50.0f, 50.0f, row.wall_behind ? 0.0f : 22.0f, top, row.face_kind);
        // Starts at 36, above the ledge top, so that it meets the third cast at height 38 and not
        // the blocking cast.
        if (row.head_obstacle) world->wall_z(5.5f, -50.0f, 50.0f, 36.0f, 50.0f, 2);
    }

    // Seeds values that the probe would not write itself, such as side 7, angle 0x1234 and the
    // negative wall coordinates, so an untouched field can be told from one set to 0. The whole
    // state is written again on each call, which lets one test call several probes in turn.
    void call_probe(Probe probe) {
        set_player(2.0f, 10.0f, 0.0f, 0);
        mem.write_u16(gs::address + gs::control_flags, 0x0008);
        mem.write_u16(gs::address + gs::normal_part_mask, normal_mask);
        mem.write_u8(g::field_camera_side, 7);
        mem.write_u16(g::ledge_wall_angle, 0x1234);
        mem.write_f32(g::ledge_wall_x, -99.0f);
        mem.write_f32(g::ledge_wall_y, -98.0f);
        mem.write_f32(g::ledge_wall_z, -97.0f);
        // Both bits start set: a hang must clear the two of them, and a drop must leave just 0x40.
        mem.write_u32(character.task + 0x2C, 0x00C0);
        mem.write_f32(character.task + 0x44, -1.0f);
        set_velocity(0.25f, 0.5f);
        switch (probe) {
        case Probe::flight:
            set_motion(0x168004C, 5, 0, 1.5f);
            call_state(0x801E7C30, 0);
            break;
        case Probe::fall:
            set_pad(0, 0, 0, 0);
            set_motion(0x1680050, 0, 0, 1.5f);
            call_state(0x801E8BD0, 0, pad_address);
            break;
        case Probe::falling:
            set_motion(0x1680053, 0, 0, 1.5f);
            call_state(0x801EDF0C, 0);
            break;
        }
    }

    std::vector<uint32_t> camera_requests() const {
        std::vector<uint32_t> v;
        for (const auto& c : neighbours->request_byte.calls()) v.push_back(c.a0);
        return v;
    }
};

TEST_P(LedgeCatch, HangsOnTheLedgeOrFliesOn) {
    const Probe probe = GetParam().probe;
    const LedgeRow& row = GetParam().row;
    build(row);
    const uint32_t state_before = probe == Probe::flight ? 0x168004C : probe == Probe::fall ? 0x1680050 : 0x1680053;
    call_probe(probe);

    // Kinds 8, 9 and 0x11 are caught by all three probes, while kind 0x23 is caught in the fall
    // alone. In flight and in the falling mode a 0x23 row therefore expects no change.
    const bool accepted = row.top_kind == 8 || row.top_kind == 9 || row.top_kind == 0x11 ||
                          (probe == Probe::fall && row.top_kind == 0x23);
    const bool blocked = row.face_kind == 0x10 || row.face_kind == 0x22 || row.head_obstacle;
    // A refused ledge must leave state, height, side byte, flags and requests exactly as
    // call_probe set them.
    if (!accepted || blocked) {
        EXPECT_EQ(motion_id(), state_before);
        EXPECT_EQ(mem.f32(character.player_record(mem) + 8), 10.0f);
        EXPECT_TRUE(camera_requests().empty());
        EXPECT_EQ(mem.u8(g::field_camera_side), 7);
        EXPECT_EQ(mem.u16(gs::address + gs::control_flags), 0x0008);
        return;
    }

    // Where the character hangs: each probe's own depth below the top for kinds 8 and 0x11.
    float y = 0.0f;
    uint16_t flag_bits = 0;
    std::vector<uint32_t> requests;
    // The flag bits say what the hang allows: 0x4 is sideways steps and 0x2 is the pull-up. Kind 9
    // thus gives steps alone, kind 0x23 the pull-up with bit 0x100, and kinds 8 and 0x11 both.
    if (row.top_kind == 9) {
        y = top - 21.0f;
        flag_bits = 0x4;
        requests = {10};
    } else if (row.top_kind == 0x23) {
        y = top - 20.0f;
        flag_bits = 0x102;
    } else {
        const double depth = probe == Probe::flight ? 19.3 : probe == Probe::fall ? 18.7 : 19.7;
        // The subtraction is done in double and rounded once, giving about 10.7 in flight, 11.3 in
        // the fall and 10.3 in the falling mode. Rounding the depth to float first would give a
        // different last bit, which the next line confirms.
        y = static_cast<float>(30.0 - depth);
        ASSERT_NE(y, top - static_cast<float>(depth)) << "a case where single rounding would differ";
        flag_bits = 0x6;
        requests = {9};
    }
    // Height, side byte and speed are expected alike with and without a wall behind, since the
    // catch has already happened when the wall is looked for.
    EXPECT_EQ(mem.f32(character.player_record(mem) + 8), y);
    EXPECT_EQ(mem.u8(g::field_camera_side), row.top_kind == 0x23 ? 7 : 0);
    EXPECT_EQ(velocity_x(), 0.0f);
    EXPECT_EQ(mem.f32(character.task + 0x44), 0.0f);

    if (row.wall_behind) {
        EXPECT_EQ(motion_id(), 0x168000Du);
        // The fall keeps the rate of 1.5 it had, while the other two set 1.0.
        EXPECT_EQ(mem.f32(character.model + 0x24), probe == Probe::fall ? 1.5f : 1.0f);
        EXPECT_EQ(mem.u16(gs::address + gs::control_flags), 0x0008 | flag_bits);
        EXPECT_EQ(camera_requests(), requests);
        EXPECT_EQ(work_flags() & 0xC0, 0u);
        EXPECT_EQ(mem.u32(character.task + 0x54), 0u);
        // The wall's normal (0, 0, -1): the heading that faces it is 0 (+z).
        EXPECT_EQ(mem.u16(g::ledge_wall_angle), 0);
        EXPECT_EQ(mem.f32(g::ledge_wall_x), 2.0f);
        EXPECT_EQ(mem.f32(g::ledge_wall_z), 5.5f);
        EXPECT_EQ(mem.f32(g::ledge_wall_y), -98.0f);
    } else {
        // The catch has already sent its own request, so the drop's request 1 follows it: kind 8
        // gives 9, 1 and kind 0x23 gives 1 alone.
        requests.push_back(1);
        EXPECT_EQ(motion_id(), 0x1680053u);
        EXPECT_EQ(mem.u16(gs::address + gs::control_flags), 0x0200);
        EXPECT_EQ(camera_requests(), requests);
        EXPECT_EQ(work_flags() & 0xC0, 0x40u);
        // The normal mask 0x0101 joined with 0xC gives 0x010D.
        EXPECT_EQ(mem.u32(character.task + 0x54), normal_mask | 0xCu);
        EXPECT_EQ(mem.u16(g::ledge_wall_angle), 0x1234);
        EXPECT_EQ(mem.f32(g::ledge_wall_x), -99.0f);
    }
}

const LedgeRow kLedgeRows[] = {
    {"Kind8", 8, 2, false, true},
    {"Kind11", 0x11, 2, false, true},
    {"Kind9", 9, 2, false, true},
    {"Kind23", 0x23, 2, false, true},
    {"OtherKind", 1, 2, false, true},
    {"Kind8NoWall", 8, 2, false, false},
    {"Kind9NoWall", 9, 2, false, false},
    {"Kind23NoWall", 0x23, 2, false, false},
    {"Blocking10", 8, 0x10, false, true},
    {"Blocking22", 9, 0x22, false, true},
    {"HeadObstacle", 8, 2, true, true},
};

// Eleven rows for each of three probes make 33 cases, grouped by probe.
std::vector<ProbeCase> ledge_cases() {
    std::vector<ProbeCase> v;
    for (Probe p : {Probe::flight, Probe::fall, Probe::falling})
        for (const LedgeRow& r : kLedgeRows) v.push_back({p, r});
    return v;
}

// The probe's name is put in front because the row names repeat for each probe and test names must
// be unique, as in FlightKind8 and FallKind8.
INSTANTIATE_TEST_SUITE_P(Probes, LedgeCatch, ::testing::ValuesIn(ledge_cases()), [](const auto& case_info) {
    const Probe p = case_info.param.probe;
    const char* probe = p == Probe::flight ? "Flight" : p == Probe::fall ? "Fall" : "Falling";
    return std::string(probe) + case_info.param.row.name;
});

// A plain test on a parameterised fixture: it has no parameter, so it must not call GetParam.
TEST_F(LedgeCatch, TheProbesCastFromTheirOwnDistancesAndHeights) {
    build({"Kind8", 8, 2, false, true});
    struct {
        Probe probe;
        float ahead;       // R1's distance in front
        float block_height;
    } rows[] = {{Probe::flight, 6.0f, static_cast<float>(10.0 + 14.7)},
                {Probe::fall, 5.0f, static_cast<float>(10.0 + 15.1)},
                {Probe::falling, 6.0f, static_cast<float>(10.0 + 13.9)}};
    for (const auto& r : rows) {
        // The casts are logged one after another, so the log is emptied to make index 0 this
        // probe's first cast.
        world->segments.clear();
        call_probe(r.probe);
        ASSERT_GE(world->segments.size(), 4u);
        EXPECT_EQ(world->segments[0].from[2], r.ahead);
        // From a player height of 10 the first cast runs from 22 above to 16 above, which brackets
        // the ledge top at 30.
        EXPECT_EQ(world->segments[0].from[1], 32.0f);
        EXPECT_EQ(world->segments[0].to[1], 26.0f);
        EXPECT_EQ(world->segments[1].from[1], r.block_height);
        EXPECT_EQ(world->segments[1].to[2], 10.0f);
        EXPECT_EQ(world->segments[2].from[1], 38.0f);
        EXPECT_EQ(world->segments[2].to[2], 7.0f);
    }
}

}  // namespace

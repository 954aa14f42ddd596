// Literal oracles of the gated action lists that place an actor or write an
// event object, in sections 63 and 69: every cell of every action (the
// placement's slot or object, its position floats, yaw, visible byte and the
// fields it writes) typed from the handler's own description, so that a
// wrong placement cell fails here; and the planted faults that show it does.
#include <gtest/gtest.h>
#include <gtest/gtest-spi.h>

#include <span>
#include <vector>

#include "testbench/row_oracle.h"
#include "velquora/event_overlay/gated_actions.h"
#include "velquora/event_overlay/section_063_rows.h"
#include "velquora/event_overlay/section_069_rows.h"

namespace family_oracles {
namespace {

namespace eo = velquora::event_overlay;
using Act = eo::EventAction::Kind;
using Cond = eo::GateCondition::Kind;
using testbench::LiteralAction;
using testbench::LiteralCondition;
using testbench::LiteralFloat;
using testbench::module_float;
using testbench::row_at;

constexpr uint32_t set_camera_eye = 0x8038BD50, set_camera_target = 0x8038BD88, set_camera_scalar = 0x8038BE98;
constexpr uint32_t post_actor_motion = 0x801CC470;
// Section 63's data: D+offset with the overlay at 0x801E1BE0.
constexpr uint32_t d63(uint32_t offset) { return 0x801E1BE0u + offset; }

struct Case {
    std::span<const eo::GatedActionsRow> rows;
    uint32_t handler;
    uint16_t section;
    std::vector<LiteralCondition> gate;
    std::vector<LiteralAction> actions;
    int32_t own, next;
};

// 0x801E2CAC (section 63's shot with a placement): when T >= 115.87 s, the
// shot fov D+0x1A230; eye (D+0x1A234, D+0x1A238, 22.8); target (D+0x1A23C,
// D+0x1A240, -3.5), then place_chain_actor(1, 24.0, 0.0, 0.0, 6144) (chain
// actor 1 is the actor of slot 0, its x, y, z and yaw written) and 11;
// earlier 10, nothing written.
Case shot_with_placement_63() {
    return {eo::section_63::gated_actions,
            0x801E2CAC,
            63,
            {{Cond::clock, 0, 115'870'000}},
            {{Act::call_floats, set_camera_scalar, {}, 0.0f, {module_float(d63(0x1A230))}},
             {Act::call_floats, set_camera_eye, {}, 0.0f,
              {module_float(d63(0x1A234)), module_float(d63(0x1A238)), LiteralFloat{22.8f}}},
             {Act::call_floats, set_camera_target, {}, 0.0f,
              {module_float(d63(0x1A23C)), module_float(d63(0x1A240)), LiteralFloat{-3.5f}}},
             {Act::place, 0, {0, 6144}, 0.0f, {LiteralFloat{24.0f}, LiteralFloat{0.0f}, LiteralFloat{0.0f}},
              testbench::place_xyz_yaw}},
            10,
            11};
}

const Case cases[] = {
    shot_with_placement_63(),
    // func_801EC594_70AC54 (section 69, state 1 of the slot-1 actor's
    // machine): place (task 2: [0x802089D8], 0.0, [0x802089DC], h 568), which
    // waits for task 2's first object (slot 1 of the actor chain); then
    // motion (slot 1, 0x0320001A, 0, 1, 1.0); then 0 into 0x80208E28; 2 once
    // placed, else 1.
    {eo::section_69::gated_actions,
     0x801EC594,
     69,
     {},
     {{Act::place, 0, {1, 568}, 0.0f, {module_float(0x802089D8), LiteralFloat{0.0f}, module_float(0x802089DC)},
       testbench::place_xyz_yaw},
      {Act::post, post_actor_motion, {1, 0x0320001A, 0, 1}, 1.0f},
      {Act::set_word, 0x80208E28, {0}}},
     1,
     2},
    // func_801F677C_714E3C (section 69): clock (3.0 s); then 1 into the
    // visible byte of object 6 of the event object array, the object not
    // tested first (a missing one is skipped); 3, else 2.
    {eo::section_69::gated_actions,
     0x801F677C,
     69,
     {{Cond::clock, 0, 3'000'000}},
     {{Act::object, 0, {6, 0, 1}, 0.0f, {}, testbench::place_visible | testbench::place_untested}},
     2,
     3},
};

void expect_row(const eo::GatedActionsRow& row, const Case& c) {
    EXPECT_EQ(row.section, c.section) << std::hex << c.handler;
    EXPECT_EQ(row.before_count, 0u) << std::hex << c.handler;
    EXPECT_EQ(row.waiting_count, 0u) << std::hex << c.handler;
    ASSERT_EQ(row.gate_count, c.gate.size()) << std::hex << c.handler;
    for (size_t i = 0; i < c.gate.size(); ++i) testbench::expect_condition(row.gate[i], c.gate[i], c.handler, i);
    testbench::expect_actions(row.actions, row.action_count, c.actions, c.handler);
    EXPECT_EQ(row.own, c.own) << std::hex << c.handler;
    EXPECT_EQ(row.next, c.next) << std::hex << c.handler;
}

TEST(FamilyOraclesGatedActions, PlacementsOfSections63And69) {
    for (const Case& c : cases) {
        const eo::GatedActionsRow* row = row_at(c.rows, c.handler);
        ASSERT_NE(row, nullptr);
        expect_row(*row, c);
    }
}

// A wrong cell of the placement in a copy of 0x801E2CAC's row fails the
// oracle, whichever cell it is: each plant draws exactly one failure.
TEST(FamilyOraclesGatedActions, APlantedPlacementCellFails) {
    const Case c = shot_with_placement_63();
    const eo::GatedActionsRow* row = row_at(c.rows, c.handler);
    ASSERT_NE(row, nullptr);
    ASSERT_EQ(row->actions[3].kind, Act::place);
    const struct {
        const char* cell;
        void (*plant)(eo::EventAction&);
    } plants[] = {
        {"x", [](eo::EventAction& a) { a.floats[0].constant = 25.0f; }},
        {"z read from the module", [](eo::EventAction& a) { a.floats[2].module_word = d63(0x1A244); }},
        {"yaw", [](eo::EventAction& a) { a.words[1] = 6145; }},
        {"slot", [](eo::EventAction& a) { a.words[0] = 1; }},
        {"a stray word", [](eo::EventAction& a) { a.words[2] = 1; }},
        {"yaw left unwritten", [](eo::EventAction& a) { a.fields &= ~testbench::place_yaw; }},
        {"the record left untested", [](eo::EventAction& a) { a.fields |= testbench::place_untested; }},
        {"a count", [](eo::EventAction& a) { a.count = 1; }},
        {"a rate", [](eo::EventAction& a) { a.rate = 1.0f; }},
    };
    for (const auto& p : plants) {
        SCOPED_TRACE(p.cell);
        eo::GatedActionsRow planted = *row;
        p.plant(planted.actions[3]);
        EXPECT_NONFATAL_FAILURE(testbench::expect_actions(planted.actions, planted.action_count, c.actions, c.handler),
                                "2cac action");
    }
    // A camera float of the same row, as a second kind of cell.
    eo::GatedActionsRow planted = *row;
    planted.actions[1].floats[2].constant = 22.9f;
    EXPECT_NONFATAL_FAILURE(testbench::expect_actions(planted.actions, planted.action_count, c.actions, c.handler),
                            "2cac action 1 float 2");
}

}  // namespace
}  // namespace family_oracles

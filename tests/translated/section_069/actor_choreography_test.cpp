// The gated-action rows: the actor choreography's sequence resets of slot 2,
// its slot-1 placement from module floats and the creation of its six actor
// tasks, each under the one before it; and the later machines' first camera
// with its flag, the swing's timer at 4.2 s, and the binding and creation of
// actors 12, 13, 14 and 4.
#include <gtest/gtest.h>

#include "section69_fixture.h"
#include "testbench/event_action_family_harness.h"
#include "velquora/event_overlay/gated_actions.h"
#include "velquora/event_overlay/track_gated_actions.h"
#include "velquora/event_overlay/section_069_rows.h"

namespace section69 {
namespace {

namespace eo = velquora::event_overlay;
namespace rows = velquora::event_overlay::section_69;

class ActorChoreographyActions69 : public testbench::ActionFamilyHarness {
protected:
    ActorChoreographyActions69() : ActionFamilyHarness(section) {
        prepared_actors = 6;
        prepared_objects = 8;  // the hide rows reach objects 6 and 7
    }
    void write_image() override { write_synthetic_image(mem); }
};

TEST_F(ActorChoreographyActions69, GatedActionRowsTestTheirGatesAndActInOrderOnceAllHold) {
    ASSERT_EQ(std::size(rows::gated_actions), 36u);
    record_services(rows::gated_actions);
    for (const eo::GatedActionsRow& row : rows::gated_actions) check_gated_actions(row);
}

TEST_F(ActorChoreographyActions69, TrackGatedActionRowsWaitBelowTheirStateAndActFromIt) {
    ASSERT_EQ(std::size(rows::track_gated_actions), 1u);
    for (const eo::TrackGatedActionsRow& row : rows::track_gated_actions) check_track_gated_actions(row);
}

}  // namespace
}  // namespace section69

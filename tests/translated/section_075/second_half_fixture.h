// The fixture of section 75's handlers 0x801E5320 to 0x801E96AC: the
// section's fixture with the actor services recorded (binding, tasks,
// posts, tests, motion sequences, positional sounds), and the handlers of
// the range that are written by hand.
#pragma once

#include <cstdint>

#include "section75_fixture.h"
#include "velquora/section_285.h"

namespace section75 {

inline constexpr uint32_t second_half_by_hand[] = {0x801E5538, 0x801E55F8, 0x801E5674,
                                                   0x801E572C, 0x801E5D78, 0x801E7FE8};

// The kind-record fields of an actor that a placement writes.
inline std::vector<testbench::GuestRange> placed_fields(uint32_t kind) { return {{kind + 4, 12}, {kind + 0x12, 2}}; }

inline void record_actor_services(testbench::EventWorld& world) {
    namespace s60 = velquora::section_60;
    for (uint32_t a :
         {s60::post_actor_motion_address, s60::post_actor_timed_motion_address, s60::event_actor01_busy_address,
          s60::event_actor01_is_ready_address, s60::event_actor01_motion_is_address, s60::event_actor02_busy_address,
          s60::event_actor12_busy_address, s60::event_actor12_is_ready_address, s60::next_actor_slot_ok_address,
          s60::bind_actor_motion_mailbox_address, s60::bind_actor_timed_motion_mailbox_address,
          s60::event_actor02_set_option1_address, s60::event_actor02_set_option2_address,
          s60::reset_motion_sequence_address, s60::run_motion_sequence_address})
        world.record(60, a);
    world.record(285, velquora::section_285::play_positional_sound_address);
}

class Section75SecondHalfTest : public Section75Test {
protected:
    void SetUp() override {
        Section75Test::SetUp();
        record_actor_services(*world);
    }
};

}  // namespace section75

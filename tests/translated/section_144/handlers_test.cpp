// Section 144's hand-written handlers with the values of their Part: the
// panels that slide apart on counter (3, 0).
#include <gtest/gtest.h>

#include "section144_fixture.h"

namespace section144 {
namespace {

using testbench::EventCast;

class Handlers : public Section144Test {};

TEST_F(Handlers, PanelsSlideApartForTenFramesThenTheCounterStops) {
    struct Case {
        uint32_t n;
        bool reached;
        float x;  // of panel 2; panel 3 is its negative
    };
    const Case cases[] = {{0, false, 0.0f}, {5, false, 7.5f}, {10, true, 15.0f}, {12, true, 18.0f}};
    const uint32_t left = EventCast::record(2), right = EventCast::record(3);
    for (const Case& c : cases) {
        set_frames(c.n, c.reached);
        const HandlerOutcome out = run_handler(0x801E2E38, 24, {{left + 4, 4}, {right + 4, 4}});
        EXPECT_EQ(out.v0, c.reached ? 4 : 3) << c.n;
        EXPECT_EQ(mem.f32(left + 4), c.x) << c.n;
        EXPECT_EQ(mem.f32(right + 4), -c.x) << c.n;
        std::vector<uint32_t> expected = {s60::event_frames_since_address, s60::event_frame_counter_reached_address};
        if (c.reached) expected.push_back(s60::stop_event_frame_counter_address);
        ASSERT_EQ(call_addresses(out.calls), expected) << c.n;
        EXPECT_EQ(out.calls[0].a0, 3u);
        EXPECT_EQ(out.calls[0].a1, 0u);
        EXPECT_EQ(out.calls[1].a0, 3u);
        EXPECT_EQ(out.calls[1].a1, 0u);
        EXPECT_EQ(out.calls[1].a2, 10u);
        if (c.reached) {
            EXPECT_EQ(out.calls[2].a0, 3u);
            EXPECT_EQ(out.calls[2].a1, 0u);
        }
    }
}

TEST_F(Handlers, PanelsWithAnEmptySlotMoveTheOtherOne) {
    mem.write_u32(testbench::event_cast::kernel_object_array + 4 * 2, 0);
    const uint32_t right = EventCast::record(3);
    set_frames(4, false);
    const HandlerOutcome out = run_handler(0x801E2E38, 24, {{right + 4, 4}});
    EXPECT_EQ(out.v0, 3);
    EXPECT_EQ(mem.f32(right + 4), (4.0f / 10.0f) * -15.0f);
}

}  // namespace
}  // namespace section144

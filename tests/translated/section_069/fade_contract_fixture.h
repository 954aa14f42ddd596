// Section 69 with a contract screen fade for the machine runs: the fade
// starter a recorder that sets the fade byte, as start_screen_fade does, the
// event task word set, and a machine stepper at 100 ms a frame.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <memory>
#include <utility>
#include <vector>

#include "section69_fixture.h"
#include "testbench/fakes.h"

namespace section69 {

class FadeContract69 : public Section69Test {
protected:
    static constexpr uint32_t fade_byte = 0x801BBD54, input_block = 0x80089354, event_task = 0x80655500;
    void SetUp() override {
        Section69Test::SetUp();
        mem.write_u32(0x801D8D60, event_task);
        fade = std::make_unique<testbench::RecordingFake>(velquora::section_285::start_event_screen_fade_address);
        fade->on_call([this](uint8_t*, zephr_context*) { mem.write_u8(fade_byte, 1); });
        stepper = std::make_unique<testbench::MachineStepper>(*world, rdram(), &ctx, 100'000);
    }
    static std::vector<int32_t> repeat(std::initializer_list<std::pair<int32_t, int>> runs) {
        std::vector<int32_t> out;
        for (const auto& [state, times] : runs) out.insert(out.end(), static_cast<size_t>(times), state);
        return out;
    }
    // The fade recorded at `index`: a black fade under the event task.
    void expect_fade(size_t index, uint32_t duration, uint32_t mode) const {
        ASSERT_LT(index, fade->calls().size());
        const testbench::RecordedCall& c = fade->calls()[index];
        EXPECT_EQ((std::vector<uint32_t>{c.a0, c.a1, c.a2, c.a3}), (std::vector<uint32_t>{event_task, 0, 0, 0}));
        EXPECT_EQ((std::vector<uint32_t>{c.stack[0], c.stack[1], c.stack[2]}), (std::vector<uint32_t>{duration, 0, mode}));
    }

    std::unique_ptr<testbench::RecordingFake> fade;
    std::unique_ptr<testbench::MachineStepper> stepper;
};

}  // namespace section69

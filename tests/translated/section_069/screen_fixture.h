// Section 69 with the words of its screen machines named: the fade byte, the
// input-block half-word and the event task word (set to a task of the
// test's own), the event clock at 0.
#pragma once

#include <bit>
#include <cstdint>

#include "section69_fixture.h"

namespace section69 {

inline constexpr uint32_t fade_byte = 0x801BBD54, input_block = 0x80089354, event_task_word = 0x801D8D60;
inline constexpr uint32_t event_task = 0x80520000;
inline uint32_t bits(float f) { return std::bit_cast<uint32_t>(f); }

class ScreenTest69 : public Section69Test {
protected:
    void SetUp() override {
        Section69Test::SetUp();
        world->set_clock_us(0);
        mem.write_u32(event_task_word, event_task);
    }
};

}  // namespace section69

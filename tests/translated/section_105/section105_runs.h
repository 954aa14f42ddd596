// Helpers of section 105's machine tests: a handler run that allows the
// frames of the services it calls, the argument words of a logged call, and
// the kind-record checks the set-ups share.
#pragma once

#include <vector>

#include "section105_fixture.h"

namespace section105 {

using testbench::GuestRange;

class Section105Run : public Section105Test {
protected:
    static constexpr uint32_t service_frames = 0x400;
    HandlerOutcome run_at(uint32_t address, uint32_t frame, uint32_t ra, std::vector<GuestRange> allowed = {}) {
        allowed.push_back({sp() - frame - service_frames, service_frames});
        return run_handler(address, frame, std::move(allowed), ra);
    }
    HandlerOutcome run_small(uint32_t address, std::vector<GuestRange> allowed = {}) {
        return run_at(address, 24, 0x14, std::move(allowed));
    }
    // a0..a3 and `stack` words from sp+0x10 of logged call `index`.
    std::vector<uint32_t> arguments(size_t index, int stack) const {
        const testbench::ServiceCall& c = world->calls()[index];
        std::vector<uint32_t> out = {c.a0, c.a1, c.a2, c.a3};
        for (int i = 0; i < stack; ++i) out.push_back(stack_word(index, i));
        return out;
    }
};

}  // namespace section105

// Handlers for the states of a scenario's machines whose functions another
// share of the overlay writes: fakes at spare guest addresses (the handler
// tables name them in place of those functions) that go on to a given
// state, one fake per state and shared by every table, and one-off fakes
// that first do what their state must have done for the next one.
// Header-only, for test programs that link the game code.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <vector>

#include "testbench/fakes.h"

namespace testbench {

class PassStates {
public:
    // `area`: 0x2000 bytes of guest addresses that nothing maps.
    explicit PassStates(uint32_t area = 0x80780000) : area_(area) {}

    // A handler that returns `next`.
    uint32_t to(int32_t next) {
        const uint32_t at = area_ + 0x10 * static_cast<uint32_t>(next);
        auto& fake = passes_[next];
        if (!fake) {
            fake = std::make_unique<RecordingFake>(at);
            fake->script_returns({}, next);
        }
        return at;
    }
    // A handler that runs `action` and then returns `next`.
    uint32_t doing(std::function<void(uint8_t*, zephr_context*)> action, int32_t next) {
        const uint32_t at = area_ + 0x1000 + 0x10 * static_cast<uint32_t>(specials_.size());
        auto fake = std::make_unique<RecordingFake>(at);
        fake->on_call([action = std::move(action), next](uint8_t* rdram, zephr_context* ctx) {
            action(rdram, ctx);
            ctx->r2 = static_cast<uint32_t>(next);
        });
        specials_.push_back(std::move(fake));
        return at;
    }
    // A table of `count` states: the handlers of `own` at their states, the
    // others going on to the next state, the last one holding.
    std::vector<uint32_t> table(size_t count, const std::map<int32_t, uint32_t>& own) {
        std::vector<uint32_t> out(count);
        for (size_t s = 0; s < count; ++s) {
            const auto it = own.find(static_cast<int32_t>(s));
            out[s] = it != own.end() ? it->second : to(static_cast<int32_t>(s + 1 < count ? s + 1 : s));
        }
        return out;
    }
    void clear() {
        passes_.clear();
        specials_.clear();
    }

private:
    uint32_t area_;
    std::map<int32_t, std::unique_ptr<RecordingFake>> passes_;
    std::vector<std::unique_ptr<RecordingFake>> specials_;
};

}  // namespace testbench

// The check that at most one guest thread runs translated code at a time.
//
// A test's guest functions hold a RunnerTurn while they run game code and
// make every console call that may hand the processor over through
// RunnerTurn::os_call, which leaves the turn for the call. Two turns held at
// once count as an overlap.
#pragma once

#include <atomic>
#include <cstdint>
#include <type_traits>
#include <utility>

namespace testbench {

class OneRunnerCheck {
public:
    void enter();
    void leave();
    uint64_t overlaps() const { return overlaps_.load(); }
    uint64_t turns() const { return turns_.load(); }
    // Adds a test failure when two turns were ever held at once.
    void expect_no_overlap() const;

private:
    std::atomic<int> running_{0};
    std::atomic<uint64_t> overlaps_{0};
    std::atomic<uint64_t> turns_{0};
};

class RunnerTurn {
public:
    explicit RunnerTurn(OneRunnerCheck& check) : check_(check) { check_.enter(); }
    ~RunnerTurn() {
        if (inside_) check_.leave();
    }
    RunnerTurn(const RunnerTurn&) = delete;
    RunnerTurn& operator=(const RunnerTurn&) = delete;

    // Runs a call that may hand over outside the turn; the turn is taken again
    // when it returns (not when it ends the thread by an exception).
    template <typename Call>
    decltype(auto) os_call(Call&& call) {
        check_.leave();
        inside_ = false;
        if constexpr (std::is_void_v<std::invoke_result_t<Call>>) {
            std::forward<Call>(call)();
            check_.enter();
            inside_ = true;
        } else {
            decltype(auto) result = std::forward<Call>(call)();
            check_.enter();
            inside_ = true;
            return result;
        }
    }

private:
    OneRunnerCheck& check_;
    bool inside_ = true;
};

}  // namespace testbench

/*
 * Counts turns and notes when one begins before another has left, so a test can check that turns
 * never overlapped.
 */
#include "testbench/one_runner.h"

#include <gtest/gtest.h>

namespace testbench {

void OneRunnerCheck::enter() {
    turns_.fetch_add(1);
    // fetch_add returns the old value, so non-zero means someone is still inside.
    if (running_.fetch_add(1) != 0) overlaps_.fetch_add(1);
}

void OneRunnerCheck::leave() {
    running_.fetch_sub(1);
}

void OneRunnerCheck::expect_no_overlap() const {
    EXPECT_EQ(overlaps(), 0u) << "two guest threads ran translated code at the same time";
}

}  // namespace testbench

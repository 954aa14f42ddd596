// What a call prints to standard output and standard error.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <utility>

namespace torvid::testing_support {

struct PrintedOutput {
    std::string out;
    std::string err;
};

template <typename Call>
PrintedOutput printedBy(Call&& call) {
    testing::internal::CaptureStdout();
    testing::internal::CaptureStderr();
    std::forward<Call>(call)();
    PrintedOutput printed;
    printed.out = testing::internal::GetCapturedStdout();
    printed.err = testing::internal::GetCapturedStderr();
    return printed;
}

}  // namespace torvid::testing_support

// The raw DMA stubs of the PI natives end the program with their name and why.
#include <string>

#include <gtest/gtest.h>

#include "vantrel/pi_natives.h"

namespace vantrel_test {
namespace {

// The raw DMA stubs end the program with their name and why.
struct RawStub {
    const char* name;
    zephr_func_t* stub;
};

class RawDmaStubDeathTest : public ::testing::TestWithParam<RawStub> {};

TEST_P(RawDmaStubDeathTest, ShowsWhyAndEndsWithStatus1NamingItself) {
    zephr_context ctx{};
    const std::string name = GetParam().name;
    EXPECT_EXIT(GetParam().stub(nullptr, &ctx), ::testing::ExitedWithCode(1),
                "^Stub `" + name + "` function called!\n\nThe console library function that uses it was not "
                "identified in the translated game, so it was translated instead of being answered by the runtime\\. "
                "The application will now close\\.\nExiting with exit status '1'\\. Function " + name +
                ", at file vantrel/pi_natives:[0-9]+\n$");
}

INSTANTIATE_TEST_SUITE_P(Stubs, RawDmaStubDeathTest,
                         ::testing::Values(RawStub{"osPiRawStartDma_zephr", osPiRawStartDma_zephr},
                                           RawStub{"osEPiRawStartDma_zephr", osEPiRawStartDma_zephr}),
                         [](const ::testing::TestParamInfo<RawStub>& param_info) {
                             return std::string(param_info.param.name);
                         });

}  // namespace
}  // namespace vantrel_test

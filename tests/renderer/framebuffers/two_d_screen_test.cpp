// 2D screens: the mode from VQ_2D_ASPECT, the detection over a workload's
// framebuffer pairs, and the trace lines of VQ_TRACE_2D_ASPECT.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "lumbrix/two_d_screen.h"
#include "lumbrix/workload.h"
#include "zephr/env_switch.h"

namespace {

using namespace Lumbrix;

// Sets the mode variable, builds small workloads and feeds the trace, then compares what comes
// back with fixed answers. The process environment is shared state, so the fixture unsets both
// variables and resets the switches on either side of a test. The detection tests pass the mode
// straight to isTwoDScreen and so need no variable. The trace tests capture stderr around calls to
// record and also read the trace's counters.
class TwoDScreen : public testing::Test {
protected:
    void SetUp() override { clear(); }
    void TearDown() override { clear(); }
    static void clear() {
        unsetenv("VQ_2D_ASPECT");
        unsetenv("VQ_TRACE_2D_ASPECT");
        zephr::reset_env_switches_for_tests();
    }
    // The last argument of setenv lets a test overwrite a value it set before, and the reset makes
    // the next read go by the new one.
    static void set(const char* name, const char* value) {
        setenv(name, value, 1);
        zephr::reset_env_switches_for_tests();
    }

    // Adds a pair with one projection of `type` and `calls` draw calls.
    static void addPair(Workload& workload, Projection::Type type, std::uint32_t calls) {
        // Room is made before the count rises: with one pair present the vector grows to 2, the
        // new pair takes index 1 and pairCount becomes 2. The reference is taken after the resize,
        // which may move the pairs.
        workload.framebufferPairs.resize(workload.pairCount + 1);
        FramebufferPair& pair = workload.framebufferPairs[workload.pairCount++];
        pair.projections.resize(1);
        pair.projectionCount = 1;
        pair.projections[0].type = type;
        pair.projections[0].drawCallCount = calls;
    }
    static bool twoD(Projection::Type type, std::uint32_t calls, std::int32_t mode) {
        Workload workload;
        addPair(workload, type, calls);
        return isTwoDScreen(&workload, mode);
    }
};

TEST_F(TwoDScreen, UnsetMeansStretchNativeSqueezesAndAnyOtherValueIsOff) {
    EXPECT_EQ(read2DAspectMode(), twoDAspectStretch);
    set("VQ_2D_ASPECT", "native");
    EXPECT_EQ(read2DAspectMode(), twoDAspectNative);
    set("VQ_2D_ASPECT", "stretch");
    EXPECT_EQ(read2DAspectMode(), twoDAspectStretch);
    set("VQ_2D_ASPECT", "");
    EXPECT_EQ(read2DAspectMode(), twoDAspectOff);
    set("VQ_2D_ASPECT", "wide");
    EXPECT_EQ(read2DAspectMode(), twoDAspectOff);
}

TEST_F(TwoDScreen, OnlyADrawnPerspectiveOrOrthographicProjectionMakesA3DFrame) {
    EXPECT_TRUE(twoD(Projection::Rectangle, 5, twoDAspectStretch));
    EXPECT_TRUE(twoD(Projection::Perspective, 0, twoDAspectNative));  // no draw calls
    EXPECT_FALSE(twoD(Projection::Perspective, 1, twoDAspectStretch));
    EXPECT_FALSE(twoD(Projection::Orthographic, 2, twoDAspectStretch));
    EXPECT_FALSE(twoD(Projection::Rectangle, 5, twoDAspectOff));
    // A null workload is no 2D screen, while one with no pairs is, since nothing in it draws in
    // 3D.
    EXPECT_FALSE(isTwoDScreen(nullptr, twoDAspectStretch));
    const Workload empty;
    EXPECT_TRUE(isTwoDScreen(&empty, twoDAspectStretch));
    // Any pair counts, not only the one being added.
    Workload two;
    addPair(two, Projection::Rectangle, 1);
    addPair(two, Projection::Perspective, 1);
    EXPECT_EQ(two.pairCount, 2u);
    EXPECT_FALSE(isTwoDScreen(&two, twoDAspectStretch));
}

TEST_F(TwoDScreen, TheTracePrintsOneLinePerChange) {
    EXPECT_EQ(twoDScreenTrace(), nullptr);
    set("VQ_TRACE_2D_ASPECT", "1");
    ASSERT_NE(twoDScreenTrace(), nullptr);
    TwoDScreenTrace trace;
    testing::internal::CaptureStderr();
    trace.record(true);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "[2d] pass=0 -> a 2D screen (1/1 passes so far)\n");
    testing::internal::CaptureStderr();
    // These are passes 1 to 4. Pass 1 repeats the state and pass 3 does too, so only 2 and 4
    // print, with 2 of 3 and 3 of 5 passes counted as 2D.
    trace.record(true);
    trace.record(false);
    trace.record(false);
    trace.record(true);
    EXPECT_EQ(testing::internal::GetCapturedStderr(),
              "[2d] pass=2 <- no longer a 2D screen (2/3 passes so far)\n"
              "[2d] pass=4 -> a 2D screen (3/5 passes so far)\n");
    EXPECT_EQ(trace.passes.load(), 5u);
}

TEST_F(TwoDScreen, PassesThatAreNeverTwoDPrintNothing) {
    TwoDScreenTrace trace;
    testing::internal::CaptureStderr();
    // The trace starts out as not 2D, so these are no change, yet they still count as passes.
    for (int i = 0; i < 3; i++) trace.record(false);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
    EXPECT_EQ(trace.passes.load(), 3u);
    EXPECT_EQ(trace.twoDPasses.load(), 0u);
}

}  // namespace

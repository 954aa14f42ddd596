#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <string>

#include "lumbrix/timers.h"
#include "testbench/temp_folder.h"

namespace {

using Lumbrix::ProfilingTimer;

std::int64_t g_now = 0;
std::int64_t fakeNow() { return g_now; }

class InjectedClock : public testing::Test {
protected:
    void SetUp() override {
        g_now = 1'000'000'000;
        Lumbrix::setTimerClock(fakeNow);
    }
    void TearDown() override { Lumbrix::setTimerClock(nullptr); }
};

using ProfilingTimerTest = InjectedClock;

TEST_F(ProfilingTimerTest, EndAddsWholeMicroseconds) {
    ProfilingTimer timer(120);
    timer.start();
    g_now += 1'500'000;
    EXPECT_DOUBLE_EQ(timer.end(), 1.5);
    timer.start();
    g_now += 999;
    EXPECT_DOUBLE_EQ(timer.end(), 1.5);
    timer.start();
    g_now += 1'999;
    EXPECT_DOUBLE_EQ(timer.end(), 1.501);
    timer.reset();
    EXPECT_DOUBLE_EQ(timer.currentValue(), 0.0);
}

TEST_F(ProfilingTimerTest, TheFirstLogAndRestartLogsZeroThenTheTimeBetweenCalls) {
    ProfilingTimer timer(120);
    timer.logAndRestart();
    EXPECT_EQ(timer.index(), 1u);
    EXPECT_DOUBLE_EQ(timer.historyData()[0], 0.0);
    g_now += 16'667'000;
    timer.logAndRestart();
    EXPECT_DOUBLE_EQ(timer.historyData()[1], 16.667);
    g_now += 2'000'000;
    timer.logAndRestart();
    EXPECT_DOUBLE_EQ(timer.historyData()[2], 2.0);
}

TEST_F(ProfilingTimerTest, The121stLogOverwritesEntryZero) {
    ProfilingTimer timer(120);
    EXPECT_EQ(timer.historySize(), 120u);
    for (int i = 1; i <= 120; i++) timer.log(i);
    EXPECT_EQ(timer.index(), 0u);
    EXPECT_DOUBLE_EQ(timer.historyData()[0], 1.0);
    timer.log(500.0);
    EXPECT_DOUBLE_EQ(timer.historyData()[0], 500.0);
    EXPECT_DOUBLE_EQ(timer.historyData()[119], 120.0);
    EXPECT_EQ(timer.index(), 1u);
}

TEST_F(ProfilingTimerTest, TheAverageCountsEntriesNeverWrittenAsZeros) {
    ProfilingTimer timer(4);
    timer.log(8.0);
    timer.log(4.0);
    EXPECT_DOUBLE_EQ(timer.average(), 3.0);
    timer.clear();
    EXPECT_EQ(timer.index(), 0u);
    EXPECT_DOUBLE_EQ(timer.average(), 0.0);
    EXPECT_EQ(timer.historySize(), 4u);
}

using TimerTest = InjectedClock;

TEST_F(TimerTest, MeasuresInWholeMicroseconds) {
    Lumbrix::Timer timer;
    g_now += 2'500'999;
    EXPECT_EQ(timer.elapsedMicroseconds(), 2500);
    EXPECT_DOUBLE_EQ(timer.elapsedMilliseconds(), 2.5);
    EXPECT_DOUBLE_EQ(timer.elapsedSeconds(), 0.0025);
    timer.restart();
    EXPECT_EQ(timer.elapsedMicroseconds(), 0);
}

TEST(MappedFile, MapsTheWholeFileReadOnly) {
    testbench::TempFolder folder;
    testbench::write_text_file(folder / "pack.bin", "texture bytes");
    Lumbrix::MappedFile file(folder / "pack.bin");
    ASSERT_TRUE(file.isOpen());
    ASSERT_EQ(file.size(), 13u);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(file.data()), 13), "texture bytes");
}

TEST(MappedFile, AMissingFilePrintsItsPathAndTheNotFoundCode) {
    testbench::TempFolder folder;
    const std::filesystem::path path = folder / "missing.bin";
    Lumbrix::MappedFile file;
    testing::internal::CaptureStderr();
    EXPECT_FALSE(file.open(path));
    EXPECT_EQ(testing::internal::GetCapturedStderr(),
              "open for " + path.string() + " failed with error " + std::to_string(ENOENT) + ".\n");
    EXPECT_FALSE(file.isOpen());
    EXPECT_EQ(file.data(), nullptr);
}

TEST(MappedFile, AnEmptyFileFailsAtTheMappingStep) {
    testbench::TempFolder folder;
    testbench::write_text_file(folder / "empty.bin", "");
    Lumbrix::MappedFile file;
    testing::internal::CaptureStderr();
    EXPECT_FALSE(file.open(folder / "empty.bin"));
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "mmap failed with error " + std::to_string(EINVAL) + ".\n");
    EXPECT_FALSE(file.isOpen());
}

}  // namespace

// Thread names as the system reports them, priority levels, and sleeping.
// Each case runs on a thread of its own, so that names and priorities do
// not leak between tests.
#include <gtest/gtest.h>

#include <sched.h>
#include <sys/resource.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <functional>
#include <string>
#include <thread>

#include "torvid/thread_services.h"
#include "torvid/utf8_to_utf16.h"

namespace {

// Joining before the return lets the body capture the caller's locals by reference. An exception
// must not leave the body, as that would end the whole process.
void onNewThread(const std::function<void()>& body) {
    std::thread thread(body);
    thread.join();
}

// The calling thread's name in the system's thread list.
std::string systemThreadName() {
    // Linux keeps a name for each thread, so the path uses the thread id and not the process id.
    // The kernel ends the name with a newline, which getline drops.
    std::ifstream comm("/proc/self/task/" + std::to_string(gettid()) + "/comm");
    std::string name;
    std::getline(comm, name);
    return name;
}

struct NameCase {
    const char* label;
    std::string name;
    std::string reported;
};

// GoogleTest finds this function by its name and prints the label in place of the raw bytes of the
// struct.
void PrintTo(const NameCase& c, std::ostream* os) {
    *os << c.label;
}

class ThreadNameTest : public testing::TestWithParam<NameCase> {};

TEST_P(ThreadNameTest, IsReportedBySystem) {
    // The name has to be read on the new thread itself, because it is gone once the thread has
    // ended. The check waits until after the join.
    std::string reported;
    onNewThread([&] {
        Lumbrix::setCurrentThreadName(GetParam().name);
        reported = systemThreadName();
    });
    EXPECT_EQ(reported, GetParam().reported);
}

// Linux holds at most 15 bytes of a thread name and refuses longer ones, so the name must be cut
// before it is set. "Lumbrix Workload" has 16 bytes and loses its last letter.
INSTANTIATE_TEST_SUITE_P(
    Names, ThreadNameTest,
    testing::Values(NameCase{"Short", "Lumbrix Idle", "Lumbrix Idle"},
                    NameCase{"FifteenBytesKeptWhole", "Lumbrix Present", "Lumbrix Present"},
                    NameCase{"LongerCutAtFifteenBytes", "Lumbrix Workload", "Lumbrix Workloa"},
                    NameCase{"MuchLonger", "Lumbrix Buffer Uploader 12", "Lumbrix Buffer "},
                    // The e-acute in bytes 15 and 16 would be split: it is left out whole.
                    NameCase{"CutBeforeASplitCharacter", "Lumbrix Vid\xC3\xA9o\xC3\xA9t\xC3\xA9",
                             "Lumbrix Vid\xC3\xA9o"},
                    NameCase{"Empty", "", ""}),
    [](const testing::TestParamInfo<NameCase>& caseInfo) { return std::string(caseInfo.param.label); });

// The name is checked before anything is set. Reading it after the catch block shows that the
// failed call left "Before" in place and not a part of the bad text.
TEST(ThreadNameErrorTest, InvalidNameThrowsAndLeavesTheNameAsItWas) {
    std::string reported;
    bool threw = false;
    onNewThread([&] {
        Lumbrix::setCurrentThreadName("Before");
        try {
            Lumbrix::setCurrentThreadName("Bad \xC3\x28");
        } catch (const win32::Utf8ConversionException& error) {
            threw = error.errorCode() == 1113;
        }
        reported = systemThreadName();
    });
    EXPECT_TRUE(threw);
    EXPECT_EQ(reported, "Before");
}

TEST(ThreadPriorityTest, LevelValues) {
    // The index is the level. Levels 0 to 5 have values of their own, while 6, 7 and the largest
    // 32-bit number give 0, the same as level 3.
    const std::int32_t expected[] = {-15, -2, -1, 0, 1, 2, 0, 0};
    for (std::uint32_t level = 0; level < std::size(expected); level++) {
        SCOPED_TRACE(level);
        EXPECT_EQ(Lumbrix::threadPriorityValue(level), expected[level]);
    }
    EXPECT_EQ(Lumbrix::threadPriorityValue(0xFFFFFFFFu), 0);
}

struct Scheduling {
    int policy;
    int nice;
};

// Each level is tried on a fresh thread, because an unprivileged thread that has lowered its
// priority may be unable to raise it again.
Scheduling schedulingAfter(std::uint32_t level) {
    Scheduling result{};
    onNewThread([&] {
        Lumbrix::setCurrentThreadPriority(level);
        result.policy = sched_getscheduler(0);
        errno = 0;
        // On Linux the nice value belongs to a thread, and passing the thread id asks for this one
        // only.
        result.nice = getpriority(PRIO_PROCESS, static_cast<id_t>(gettid()));
    });
    return result;
}

// Whether this process may raise a thread above the normal priority.
bool mayRaisePriority() {
    rlimit limit{};
    // The limit is counted so that the lowest permitted nice value is 20 minus it: 20 permits 0,
    // and 30 permits -10. Only a limit above 20 reaches below the normal value.
    return geteuid() == 0 || (getrlimit(RLIMIT_NICE, &limit) == 0 && limit.rlim_cur > 20);
}

TEST(ThreadPriorityTest, LoweringLevelsAndLevelsAboveFiveAreNormal) {
    // New threads inherit the nice value of their creator, while the table expects absolute
    // values. If the process does not start at 0 and may not raise itself, level 3 could not reach
    // 0.
    const int processNice = getpriority(PRIO_PROCESS, 0);
    if (processNice != 0 && !mayRaisePriority())
        GTEST_SKIP() << "the test process itself runs below normal priority";
    struct Case {
        std::uint32_t level;
        int policy;
        int nice;
    };
    const Case cases[] = {
        {1, SCHED_OTHER, 10},
        {2, SCHED_OTHER, 5},
        {3, SCHED_OTHER, 0},
        {6, SCHED_OTHER, 0},
        {100, SCHED_OTHER, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.level);
        const Scheduling s = schedulingAfter(c.level);
        EXPECT_EQ(s.policy, c.policy);
        EXPECT_EQ(s.nice, c.nice);
    }
    // For level 0 only the policy is checked, since SCHED_IDLE is what sets it apart from the
    // other lowered levels.
    EXPECT_EQ(schedulingAfter(0).policy, SCHED_IDLE);
}

TEST(ThreadPriorityTest, RaisingLevels) {
    // Going below nice 0 needs a privilege, so an ordinary user's run skips this test and does not
    // fail it.
    if (!mayRaisePriority())
        GTEST_SKIP() << "raising a priority needs a privilege this process lacks";
    EXPECT_EQ(schedulingAfter(4).nice, -5);
    EXPECT_EQ(schedulingAfter(5).nice, -10);
    EXPECT_EQ(schedulingAfter(5).policy, SCHED_OTHER);
}

TEST(SleepTest, SleepsAtLeastTheGivenTime) {
    // The steady clock never runs backwards, so a change of the system time cannot spoil the
    // measurement. There is no upper bound, as a busy system may wake the thread late.
    const auto start = std::chrono::steady_clock::now();
    Lumbrix::sleepMilliseconds(2);
    EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(2));
    // A zero wait has nothing to measure; the call only has to return.
    Lumbrix::sleepMilliseconds(0);
}

}  // namespace

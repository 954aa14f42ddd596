/*
 * Tests a save image held in memory that a background thread writes to a file. Guest, host and
 * fill writes change the image and are announced through one hook; the thread reports finished
 * writes through another and failures through a message callback. These callbacks record into a
 * shared, mutex-guarded Observed, on which the test thread waits. A test calls start(), makes
 * changes, then either waits for a number of writes or calls stop(), which joins the thread,
 * before reading the file.
 */
#include "zephr/save_memory.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "testbench/guest_memory.h"
#include "testbench/save_game.h"
#include "testbench/temp_folder.h"
#include "zephr/error_report.h"
#include "zephr/game_entry.h"
#include "zephr/user_data_folder.h"

namespace {

namespace fs = std::filesystem;
using Bytes = std::vector<uint8_t>;

// Atomic because the test thread sets it while the save code may be polling it from another
// thread.
std::atomic<bool> g_exit{false};
bool exit_requested() {
    return g_exit.load();
}

// What the save thread and the hooks report, for the test thread to wait on.
struct Observed {
    // Guards the fields below, which the callbacks and the test thread both touch.
    std::mutex mutex;
    // Serves both directions: the test waits on it for progress and a held writer waits on it for
    // release, hence notify_all throughout.
    std::condition_variable changed;
    // Counts successful writes only; a failed attempt adds a message instead.
    int writes = 0;
    bool hold_writer = false;  // the save thread waits in its written hook while set
    std::vector<fs::path> written_paths;
    std::vector<std::string> messages;
    std::vector<std::pair<uint32_t, uint32_t>> changes;

    template <typename Predicate>
    bool wait_until(Predicate predicate) {
        // The predicate runs with the mutex held, so it must read the fields directly; calling
        // writes() inside it would lock the mutex twice. After 20 seconds the wait gives up and
        // returns the predicate's last value, so a stuck thread fails the test instead of hanging
        // it.
        std::unique_lock lock(mutex);
        return changed.wait_for(lock, std::chrono::seconds(20), predicate);
    }
};
// Lets the plain callback functions reach the current fixture. It must be set for as long as the
// save thread may call them.
Observed* g_observed = nullptr;

void on_written(const fs::path& path) {
    std::unique_lock lock(g_observed->mutex);
    // Counted and announced before blocking, so a test can learn that the thread is inside this
    // hook. The wait gives up the mutex meanwhile, which is what lets release_writer() take it.
    ++g_observed->writes;
    g_observed->written_paths.push_back(path);
    g_observed->changed.notify_all();
    g_observed->changed.wait(lock, [] { return !g_observed->hold_writer; });
}

void on_message(const char* text) {
    std::lock_guard lock(g_observed->mutex);
    g_observed->messages.emplace_back(text);
    g_observed->changed.notify_all();
}

// Doesn't notify, because no test waits for changes; they are read once the calls that made them
// have returned.
void on_changed(uint32_t offset, uint32_t length) {
    std::lock_guard lock(g_observed->mutex);
    g_observed->changes.emplace_back(offset, length);
}

// The two guest buffers lie 0x100000 apart, so reading a whole 0x20000-byte image into target
// can't touch source.
constexpr uint32_t source = 0x80100000;
constexpr uint32_t target = 0x80200000;

class SaveMemory : public testbench::GuestTest {
protected:
    void SetUp() override {
        // Comes before the hooks are installed, since they dereference it.
        g_observed = &observed;
        // An earlier test leaves this true, which would tell a new save thread to finish at once.
        g_exit = false;
        // The tests expect an image of 0x20000 bytes, the size SaveSizes gives for type 5.
        testbench::select_save_test_game(folder.path(), 5);
        zephr::set_save_written_hook(on_written);
        zephr::set_save_changed_hook(on_changed);
        zephr::set_show_message_callback(on_message);
    }

    void TearDown() override {
        // Must come first: a writer still held in on_written would never finish, and the join
        // would wait for ever.
        release_writer();
        g_exit = true;
        // Also runs after a test has called stop(), so joining again must be harmless.
        zephr::join_saving_thread();
        zephr::reset_saving_for_tests();
        zephr::set_show_message_callback(nullptr);
        zephr::reset_games_for_tests();
        // Cleared last, when the thread is gone and can no longer call a hook.
        g_observed = nullptr;
    }

    void start() { zephr::init_saving(rdram(), exit_requested); }

    // After this the file can be read without racing the thread, and changes still pending have
    // been written.
    void stop() {
        g_exit = true;
        zephr::join_saving_thread();
    }

    void hold_writer() {
        std::lock_guard lock(observed.mutex);
        observed.hold_writer = true;
    }

    void release_writer() {
        std::lock_guard lock(observed.mutex);
        observed.hold_writer = false;
        observed.changed.notify_all();
    }

    void wait_for_writes(int count) {
        // Uses "at least" because further writes may finish before the test thread wakes. The
        // ASSERT leaves only this helper; the calling test carries on after a timeout.
        ASSERT_TRUE(observed.wait_until([&] { return observed.writes >= count; })) << "writes: " << observed.writes;
    }

    int writes() {
        std::lock_guard lock(observed.mutex);
        return observed.writes;
    }

    // Writes one byte through guest memory, as the pak emulation does.
    void write_byte(uint32_t offset, uint8_t value) {
        mem.write_u8(source + offset, value);
        zephr::save_write(rdram(), zephr::guest_address(source + offset), offset, 1);
    }

    Bytes read_image(uint32_t offset, uint32_t length) {
        // Fills the buffer with a marker first, so bytes that save_read fails to deliver show up
        // as 0xA5 instead of passing for zeros.
        for (uint32_t i = 0; i < length; ++i) mem.write_u8(target + i, 0xA5);
        zephr::save_read(rdram(), zephr::guest_address(target), offset, length);
        return mem.bytes(target, length);
    }

    fs::path save_file() const { return folder / "saves" / "test.game.bin"; }

    Observed observed;
    testbench::TempFolder folder;
};

TEST(SaveSizes, FollowTheSaveType) {
    // Types outside 1 to 5, negative ones included, have no save image and give 0.
    const std::pair<int32_t, std::size_t> sizes[] = {{0, 0},      {1, 0x200},     {2, 0x800}, {3, 0x8000},
                                                     {4, 0x20000}, {5, 0x20000}, {6, 0},     {-1, 0}};
    for (const auto& [type, size] : sizes) EXPECT_EQ(zephr::save_size_for_type(type), size) << type;
}

TEST_F(SaveMemory, AMissingFileGivesAZeroImageInTheSavesFolder) {
    start();
    EXPECT_EQ(zephr::get_save_file_path(), save_file());
    EXPECT_TRUE(fs::is_directory(folder / "saves"));
    EXPECT_EQ(read_image(0, 0x20000), Bytes(0x20000, 0));
}

TEST_F(SaveMemory, AShorterFileLeavesTheRestZero) {
    fs::create_directories(folder / "saves");
    testbench::write_file(save_file(), Bytes(100, 0xAB));
    start();
    Bytes expected(0x200, 0);
    // The file covers 100 bytes; the rest of the image must read as zero.
    std::fill(expected.begin(), expected.begin() + 100, 0xAB);
    EXPECT_EQ(read_image(0, 0x200), expected);
}

TEST_F(SaveMemory, TheBackupIsReadWhenTheFileIsMissing) {
    fs::create_directories(folder / "saves");
    testbench::write_file(folder / "saves" / "test.game.bin.bak", Bytes{1, 2, 3});
    start();
    EXPECT_EQ(read_image(0, 4), (Bytes{1, 2, 3, 0}));
}

TEST_F(SaveMemory, GuestBytesKeepTheirOrderAtAnyAlignment) {
    start();
    // Source offset 3, save offset 0x11 and target offset 1 are all unaligned, and the 7 bytes
    // cross a word boundary in each place.
    mem.write_bytes(source + 3, {1, 2, 3, 4, 5, 6, 7});
    zephr::save_write(rdram(), zephr::guest_address(source + 3), 0x11, 7);
    zephr::save_read(rdram(), zephr::guest_address(target + 1), 0x11, 7);
    EXPECT_EQ(mem.bytes(target + 1, 7), (Bytes{1, 2, 3, 4, 5, 6, 7}));
    // Reads one byte more on either side, 0x10 and 0x18, to show that the neighbours stayed zero.
    EXPECT_EQ(read_image(0x10, 9), (Bytes{0, 1, 2, 3, 4, 5, 6, 7, 0}));
}

TEST_F(SaveMemory, ABurstOfChangesIsOneWriteAndKeepsTheLastChange) {
    // Set before the thread starts, so the very first write is sure to be caught in the hook.
    hold_writer();
    start();
    write_byte(0, 1);
    wait_for_writes(1);
    // The save thread is inside its first write; these all wait for the next.
    for (uint32_t i = 1; i < 50; ++i) write_byte(i, static_cast<uint8_t>(i + 1));
    release_writer();
    // The 49 changes queued during the first write must all land in the second one. Joining before
    // the count is checked rules out a late third write.
    wait_for_writes(2);
    stop();

    EXPECT_EQ(writes(), 2);
    const Bytes file = testbench::read_file(save_file());
    ASSERT_EQ(file.size(), 0x20000u);
    for (uint32_t i = 0; i < 50; ++i) EXPECT_EQ(file[i], i + 1) << i;
    EXPECT_EQ(observed.written_paths.back(), save_file());
}

TEST_F(SaveMemory, OneWriteTakesAtMost129Changes) {
    hold_writer();
    start();
    write_byte(0, 1);
    wait_for_writes(1);
    for (uint32_t i = 0; i < 200; ++i) write_byte(i, 2);
    release_writer();
    // The first write takes one change and is held while 200 more queue up. The second takes 129
    // of them and the third the remaining 71.
    wait_for_writes(3);
    stop();
    EXPECT_EQ(writes(), 3);
}

TEST_F(SaveMemory, AChangeJustBeforeShutDownReachesTheFile) {
    start();
    write_byte(7, 0x77);
    // There is no wait for a write here: stopping alone has to get the change to disk.
    stop();
    EXPECT_EQ(testbench::read_file(save_file()).at(7), 0x77);
}

TEST_F(SaveMemory, AnUnwritableSaveFolderShowsTheMessageAtEveryAttempt) {
    testbench::write_file(folder / "saves", Bytes{0});  // a file where the folder belongs
    start();
    write_byte(0, 1);
    // Waits for the first failure before changing anything else; otherwise both changes could be
    // handled in one attempt and give a single message.
    ASSERT_TRUE(observed.wait_until([&] { return observed.messages.size() == 1; }));
    write_byte(0, 2);
    ASSERT_TRUE(observed.wait_until([&] { return observed.messages.size() == 2; }));
    {
        // Locked in a scope of its own, because the save thread needs the mutex in on_written and
        // wait_for_writes() takes it again below.
        std::lock_guard lock(observed.mutex);
        const std::string expected = "Failed to write to the save file.\n\ncould not create \"" +
                                     (folder / "saves" / "test.game.bin.temp").string() +
                                     "\": a file is in the way of the folder \"" + (folder / "saves").string() +
                                     "\" -- delete it and the folder will be recreated\n\nCheck your file permissions "
                                     "and whether the save folder has been moved to Dropbox or similar, as this can "
                                     "cause issues.";
        EXPECT_EQ(observed.messages[0], expected);
        EXPECT_EQ(observed.messages[1], expected);
        EXPECT_EQ(observed.writes, 0);
    }
    // Once the folder can be written, the next change gets through.
    fs::remove(folder / "saves");
    fs::create_directory(folder / "saves");
    write_byte(1, 3);
    wait_for_writes(1);
    const Bytes file = testbench::read_file(save_file());
    // The value 2 comes from an attempt that failed. The image kept it, so the next successful
    // write carries it along with the new byte.
    EXPECT_EQ(file.at(0), 2);
    EXPECT_EQ(file.at(1), 3);
}

TEST_F(SaveMemory, SwitchingWritesTheOldFileFirstThenLoadsTheNewOne) {
    fs::create_directories(folder / "saves" / "mod.x");
    testbench::write_file(folder / "saves" / "mod.x" / "other.bin", Bytes(0x10, 0x22));
    start();
    write_byte(0, 0x11);
    write_byte(0x100, 0x11);

    zephr::change_save_file("mod.x", "other");
    // Read with no wait or stop(): change_save_file must have written the pending changes before
    // it returned.
    const Bytes old_file = testbench::read_file(save_file());
    ASSERT_EQ(old_file.size(), 0x20000u);
    EXPECT_EQ(old_file[0], 0x11);
    EXPECT_EQ(old_file[0x100], 0x11);
    EXPECT_EQ(zephr::get_save_file_path(), folder / "saves" / "mod.x" / "other.bin");
    // The new file has only 0x10 bytes, so the 0x11 that the old image held at 0x100 must have
    // been cleared to zero.
    Bytes expected(0x200, 0);
    std::fill(expected.begin(), expected.begin() + 0x10, 0x22);
    EXPECT_EQ(read_image(0, 0x200), expected);

    zephr::change_save_file("mod.x", "fresh");
    // No such file exists yet, so the 0x22 bytes of the previous save must be gone too.
    EXPECT_EQ(read_image(0, 0x200), Bytes(0x200, 0));
    EXPECT_TRUE(fs::is_directory(folder / "saves" / "mod.x"));
}

TEST_F(SaveMemory, EveryKindOfChangeIsAnnouncedAndWritten) {
    start();
    mem.write_bytes(source, {9, 8, 7});
    // The guest, host and fill calls use separate ranges, so each one's bytes can be checked on
    // their own in the file.
    zephr::save_write(rdram(), zephr::guest_address(source), 0x40, 3);
    const uint8_t host[2] = {0x55, 0x66};
    zephr::save_write_host(host, 0x50, 2);
    zephr::save_fill(0x60, 4, 0xEE);
    stop();

    {
        std::lock_guard lock(observed.mutex);
        // One entry per call, in call order, each with its offset and length.
        EXPECT_EQ(observed.changes, (std::vector<std::pair<uint32_t, uint32_t>>{{0x40, 3}, {0x50, 2}, {0x60, 4}}));
    }
    const Bytes file = testbench::read_file(save_file());
    EXPECT_EQ(Bytes(file.begin() + 0x40, file.begin() + 0x43), (Bytes{9, 8, 7}));
    EXPECT_EQ(Bytes(file.begin() + 0x50, file.begin() + 0x52), (Bytes{0x55, 0x66}));
    EXPECT_EQ(Bytes(file.begin() + 0x60, file.begin() + 0x64), Bytes(4, 0xEE));
}

TEST_F(SaveMemory, AccessesPastTheEndAreClippedToTheImage) {
    start();
    testing::internal::CaptureStderr();
    mem.write_bytes(source, {1, 2, 3, 4});
    // The image ends at 0x20000, so only 2 of the 4 bytes fit. The read below is cut the same way
    // and leaves the last two guest bytes at 0xA5.
    zephr::save_write(rdram(), zephr::guest_address(source), 0x1FFFE, 4);
    mem.write_bytes(target, {0xA5, 0xA5, 0xA5, 0xA5});
    zephr::save_read(rdram(), zephr::guest_address(target), 0x1FFFE, 4);
    // Starts wholly outside the image, so nothing is changed or announced; the list below holds
    // only the clipped write.
    zephr::save_fill(0x30000, 4, 1);
    const std::string printed = testing::internal::GetCapturedStderr();
    EXPECT_EQ(mem.bytes(target, 4), (Bytes{1, 2, 0xA5, 0xA5}));
    EXPECT_NE(printed.find("[save] access of 0x4 bytes at offset 0x1FFFE reaches past the save image (0x20000 bytes)"),
              std::string::npos)
        << printed;
    std::lock_guard lock(observed.mutex);
    EXPECT_EQ(observed.changes, (std::vector<std::pair<uint32_t, uint32_t>>{{0x1FFFE, 2}}));
}

TEST_F(SaveMemory, ASecondStartWhileRunningIsRefused) {
    start();
    // The first thread keeps running after the refusal, and TearDown joins it.
    EXPECT_THROW(start(), std::logic_error);
}

}  // namespace

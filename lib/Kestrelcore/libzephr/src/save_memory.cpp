/*
 * Keeps the game's save memory as one byte image and writes it to disk from a thread of its own.
 * save_write, save_write_host and save_fill change the image under its lock, call the changed hook
 * and signal the thread, which gathers signals for a moment and then writes the whole image with
 * write_file_safely. init_saving chooses path and size, loads the file and only then starts the
 * thread. change_save_file has a running thread flush before it changes the path and reloads. On
 * exit the thread writes what is still pending, and join_saving_thread waits for that.
 */
#include "zephr/save_memory.h"

// The semaphore header relies on the queue header's macros and <cassert>.
#include <cassert>
#include <concurrentqueue/concurrentqueue.h>
#include <concurrentqueue/lightweightsemaphore.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <limits>
#include <memory>
#include <mutex>
#include <stdexcept>
#include <thread>
#include <vector>

#include "zephr/error_report.h"
#include "zephr/game_entry.h"
#include "zephr/memory.h"
#include "zephr/safe_write.h"
#include "zephr/user_data_folder.h"

namespace zephr {
namespace fs = std::filesystem;
namespace {

constexpr int64_t signal_wait_us = 10000;
constexpr int signals_per_write = 129;

struct SaveState {
    std::mutex lock;  // every copy into or out of the image
    std::vector<uint8_t> image;

    std::mutex path_mutex;
    fs::path path;

    moodycamel::LightweightSemaphore write_signal;
    moodycamel::LightweightSemaphore switch_request;
    moodycamel::LightweightSemaphore switch_done;

    std::atomic<SaveChangedHook> changed_hook{nullptr};
    std::atomic<SaveWrittenHook> written_hook{nullptr};

    std::thread thread;
    std::mutex running_mutex;  // a switch request and the thread's end do not cross
    bool thread_running = false;
};

// Held by pointer so that reset_saving_for_tests can put a new state in its place; mutexes cannot
// be assigned.
std::unique_ptr<SaveState>& state_slot() {
    static std::unique_ptr<SaveState> state = std::make_unique<SaveState>();
    return state;
}

SaveState& state() {
    return *state_slot();
}

void set_save_file_path(fs::path path) {
    auto& s = state();
    std::lock_guard lock(s.path_mutex);
    s.path = std::move(path);
}

// The part of [offset, offset + length) inside the image.
uint32_t clipped_length(std::size_t image_size, uint32_t offset, uint32_t length) {
    // The sum is 64 bits wide because offset + length can wrap in 32. In an image of 0x200 bytes,
    // offset 0x1F8 with length 0x10 ends at 0x208, so 0x200 - 0x1F8 = 8 bytes remain.
    const uint64_t end = uint64_t{offset} + length;
    if (end <= image_size) return length;
    std::fprintf(stderr, "[save] access of 0x%X bytes at offset 0x%X reaches past the save image (0x%zX bytes)\n",
                 length, offset, image_size);
    std::fflush(stderr);
    return offset >= image_size ? 0 : static_cast<uint32_t>(image_size - offset);
}

void image_changed(uint32_t offset, uint32_t length) {
    // The callers have released the image lock by now, so the hook can call save_read without a
    // deadlock. Signalling after the change means that a write which takes the signal sees the new
    // bytes.
    notify_save_changed(offset, length);
    state().write_signal.signal();
}

// Changes signalled since the cycle's wait ended would otherwise wait for
// the next cycle, which a switch or the program's end does not give them.
void write_pending_changes() {
    auto& s = state();
    // Takes all queued signals at once, since a single write covers the whole image.
    if (s.write_signal.tryWaitMany(std::numeric_limits<moodycamel::LightweightSemaphore::ssize_t>::max()) > 0)
        write_save_file();
}

void answer_switch_request() {
    auto& s = state();
    if (!s.switch_request.tryWait()) return;
    write_pending_changes();
    s.switch_done.signal();
}

void save_thread_main(ExitRequested exit_requested) {
    auto& s = state();
    if (!exit_requested()) {
        do {
            int taken = 0;
            while (taken < signals_per_write && s.write_signal.wait(signal_wait_us)) ++taken;
            // The signals were taken before the image is read, so a change that comes during the
            // write keeps its own signal for a later one.
            if (taken > 0) write_save_file();
            answer_switch_request();
        } while (!exit_requested());
    }
    write_pending_changes();
    // A switch asked for from now on finds no save thread and needs no answer.
    std::lock_guard lock(s.running_mutex);
    s.thread_running = false;
    // Answers a request made just before the flag went down; change_save_file would otherwise wait
    // forever.
    answer_switch_request();
}

}  // namespace

// Other types give 0 and so an empty image, where clipped_length cuts each access to nothing and
// no change is signalled.
std::size_t save_size_for_type(int32_t save_type) {
    switch (save_type) {
    case 1: return 0x200;
    case 2: return 0x800;
    case 3: return 0x8000;
    case 4: return 0x20000;
    case 5: return 0x20000;
    default: return 0;
    }
}

fs::path make_save_file_path(const std::string& subfolder, const std::string& name) {
    fs::path path = get_user_data_folder() / "saves";
    if (!subfolder.empty()) path /= subfolder;
    return path / (name + ".bin");
}

fs::path get_save_file_path() {
    auto& s = state();
    std::lock_guard lock(s.path_mutex);
    return s.path;
}

// The game must be selected and its save type set beforehand: value() throws without a selected
// game, and the type decides the image size.
void init_saving(uint8_t*, ExitRequested exit_requested) {
    auto& s = state();
    {
        std::lock_guard lock(s.running_mutex);
        if (s.thread_running) throw std::logic_error("the save thread is already running");
    }
    set_save_file_path(make_save_file_path({}, selected_game().value().game_id));
    {
        std::lock_guard lock(s.lock);
        s.image.resize(save_size_for_type(get_save_type()), 0);
    }
    load_save_file();
    // An earlier save thread may have ended without being joined, and assigning to a joinable
    // std::thread terminates the program.
    if (s.thread.joinable()) s.thread.join();
    {
        std::lock_guard lock(s.running_mutex);
        s.thread_running = true;
    }
    s.thread = std::thread(save_thread_main, exit_requested);
}

void join_saving_thread() {
    auto& s = state();
    if (s.thread.joinable()) s.thread.join();
}

void save_write(uint8_t* rdram, gpr guest_address, uint32_t offset, uint32_t length) {
    auto& s = state();
    {
        std::lock_guard lock(s.lock);
        length = clipped_length(s.image.size(), offset, length);
        if (length != 0) copy_from_guest(rdram, static_cast<uint32_t>(guest_address), s.image.data() + offset, length);
    }
    if (length != 0) image_changed(offset, length);
}

void save_read(uint8_t* rdram, gpr guest_address, uint32_t offset, uint32_t length) {
    auto& s = state();
    std::lock_guard lock(s.lock);
    length = clipped_length(s.image.size(), offset, length);
    if (length != 0) copy_to_guest(rdram, static_cast<uint32_t>(guest_address), s.image.data() + offset, length);
}

void save_write_host(const uint8_t* source, uint32_t offset, uint32_t length) {
    auto& s = state();
    {
        std::lock_guard lock(s.lock);
        length = clipped_length(s.image.size(), offset, length);
        if (length != 0) std::copy_n(source, length, s.image.data() + offset);
    }
    if (length != 0) image_changed(offset, length);
}

void save_fill(uint32_t offset, uint32_t length, uint8_t value) {
    auto& s = state();
    {
        std::lock_guard lock(s.lock);
        length = clipped_length(s.image.size(), offset, length);
        if (length != 0) std::fill_n(s.image.data() + offset, length, value);
    }
    if (length != 0) image_changed(offset, length);
}

void change_save_file(const std::string& subfolder, const std::string& name) {
    auto& s = state();
    bool requested = false;
    {
        std::lock_guard lock(s.running_mutex);
        // Without a running save thread nobody would answer the request.
        if (s.thread_running) {
            s.switch_request.signal();
            requested = true;
        }
    }
    // Waits with running_mutex released, because a thread that is ending needs that mutex to give
    // its last answer.
    if (requested) s.switch_done.wait();
    set_save_file_path(make_save_file_path(subfolder, name));
    load_save_file();
}

void load_save_file() {
    auto& s = state();
    const fs::path path = get_save_file_path();
    std::error_code ignored;
    fs::create_directories(path.parent_path(), ignored);
    std::ifstream in = open_input_file_with_backup(path, std::ios::binary);

    std::lock_guard lock(s.lock);
    std::size_t loaded = 0;
    if (in) {
        in.read(reinterpret_cast<char*>(s.image.data()), static_cast<std::streamsize>(s.image.size()));
        // A file shorter than the image sets the stream's fail flags, yet gcount still tells how
        // many bytes arrived.
        loaded = static_cast<std::size_t>(in.gcount());
    }
    // A shorter file leaves the rest zero, also when it replaces another
    // game's save in a switch.
    std::fill(s.image.begin() + static_cast<std::ptrdiff_t>(loaded), s.image.end(), uint8_t{0});
}

void write_save_file() {
    auto& s = state();
    const fs::path path = get_save_file_path();
    std::string error;
    const bool written = write_file_safely(path, std::ios::binary, [&](std::ostream& out) {
        // Locked only while the bytes go to the stream; the backup and the renames follow without
        // it, so the game is not held up by them.
        std::lock_guard lock(s.lock);
        out.write(reinterpret_cast<const char*>(s.image.data()), static_cast<std::streamsize>(s.image.size()));
    }, error);
    if (written) {
        if (SaveWrittenHook hook = s.written_hook.load()) hook(path);
        return;
    }
    // The error text is empty when writing or closing the stream failed, as only opening and
    // committing fill it; the path is shown instead.
    const std::string message = "Failed to write to the save file.\n\n" + (error.empty() ? path.string() : error) +
                                "\n\nCheck your file permissions and whether the save folder has been moved to "
                                "Dropbox or similar, as this can cause issues.";
    show_error_message(message.c_str());
}

void set_save_changed_hook(SaveChangedHook hook) {
    state().changed_hook.store(hook);
}

void set_save_written_hook(SaveWrittenHook hook) {
    state().written_hook.store(hook);
}

void notify_save_changed(uint32_t offset, uint32_t length) {
    if (SaveChangedHook hook = state().changed_hook.load()) hook(offset, length);
}

void reset_saving_for_tests() {
    auto& slot = state_slot();
    // The thread holds a reference to the old state, so it must have ended before that state is
    // destroyed. The join returns only once its exit callback has reported true.
    if (slot->thread.joinable()) slot->thread.join();
    slot = std::make_unique<SaveState>();
}

}  // namespace zephr

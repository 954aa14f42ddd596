// Shared pieces of the event tests: a guest queue that collects the external
// messages the event threads post, a settable game-started state, and a
// recording renderer context.
#pragma once

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "testbench/guest_memory.h"
#include "vantrel/callbacks.h"
#include "vantrel/events.h"
#include "vantrel/gfx_thread.h"
#include "vantrel/graphics_config.h"
#include "vantrel/message_queues.h"
#include "vantrel/renderer_context.h"
#include "vantrel/sp_task.h"
#include "zephr/env_switch.h"

namespace vantrel_test {

constexpr uint32_t event_queue = 0x80320000;
constexpr uint32_t event_ring = 0x80320100;
constexpr int32_t event_ring_size = 64;

inline std::atomic<bool> g_game_started{false};
inline bool game_started_for_tests() { return g_game_started.load(); }

// Everything the OS services keep between tests, back to its start values.
inline void reset_os_event_state() {
    vantrel::reset_events_for_tests();
    vantrel::reset_gfx_thread_for_tests();
    vantrel::reset_sp_task_for_tests();
    vantrel::reset_graphics_config_for_tests();
    vantrel::reset_callbacks_for_tests();
    vantrel::reset_external_messages_for_tests();
    zephr::reset_env_switches_for_tests();
    g_game_started.store(false);
    vantrel::set_game_started_query(game_started_for_tests);
}

class EventsTest : public testbench::GuestTest {
protected:
    void SetUp() override {
        reset_os_event_state();
        vantrel::osCreateMesgQueue(rdram(), event_queue, event_ring, event_ring_size);
    }
    void TearDown() override { reset_os_event_state(); }

    // Delivers the posted external messages and takes every message of the queue, oldest first.
    std::vector<uint32_t> take_messages() {
        vantrel::drain_external_messages(rdram());
        std::vector<uint32_t> messages;
        constexpr uint32_t out = 0x80320000 + 0x80;
        while (vantrel::mesg_recv(rdram(), event_queue, out, false)) messages.push_back(mem.u32(out));
        return messages;
    }

    // Screen updates the VI thread has queued so far, oldest first.
    std::vector<vantrel::ViRegisters> take_screen_updates() {
        std::vector<vantrel::ViRegisters> updates;
        vantrel::GraphicsAction action;
        while (vantrel::graphics_action_queue().try_pop(action))
            if (auto* update = std::get_if<vantrel::ScreenUpdateAction>(&action)) updates.push_back(update->registers);
        return updates;
    }
};

// A log of named calls that threads append to and tests wait on.
class CallLog {
public:
    void add(std::string entry) {
        {
            std::lock_guard lock(mutex_);
            entries_.push_back(std::move(entry));
        }
        changed_.notify_all();
    }
    // Waits (at most 10 real seconds) until `count` entries are logged; returns them all.
    std::vector<std::string> await(size_t count) {
        std::unique_lock lock(mutex_);
        if (!changed_.wait_for(lock, std::chrono::seconds(10), [&] { return entries_.size() >= count; }))
            ADD_FAILURE() << "expected " << count << " calls, saw " << entries_.size();
        return entries_;
    }
    // Waits (at most 10 real seconds) until `entry` has been logged `times` times.
    void await_entry(const std::string& entry, size_t times = 1) {
        std::unique_lock lock(mutex_);
        auto seen = [&] { return static_cast<size_t>(std::count(entries_.begin(), entries_.end(), entry)) >= times; };
        if (!changed_.wait_for(lock, std::chrono::seconds(10), seen))
            ADD_FAILURE() << "\"" << entry << "\" was not logged " << times << " times";
    }
    // The entries that start with `prefix`, in order.
    std::vector<std::string> starting_with(const std::string& prefix) {
        std::lock_guard lock(mutex_);
        std::vector<std::string> found;
        for (const std::string& entry : entries_)
            if (entry.rfind(prefix, 0) == 0) found.push_back(entry);
        return found;
    }
    std::vector<std::string> entries() {
        std::lock_guard lock(mutex_);
        return entries_;
    }
    void clear() {
        std::lock_guard lock(mutex_);
        entries_.clear();
    }

private:
    std::mutex mutex_;
    std::condition_variable changed_;
    std::vector<std::string> entries_;
};

}  // namespace vantrel_test

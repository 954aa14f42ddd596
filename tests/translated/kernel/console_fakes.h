// Stand-ins for what the game kernel's boot, scheduler and frame code call
// outside itself: the console's VI, SP and controller calls, and the game's
// camera and game-state services not written yet (the heap, the pause state,
// the screen fade and the frame driver with its drawing are the game's own).
// They are contract fakes: a VI with a current and a next framebuffer and a
// registered retrace queue, an RSP that hands tasks to a fake renderer
// (inline, or on a host thread of its own that posts the SP and DP events as
// the system's graphics thread does), camera mode tasks that are only noted.
//
// Every call is logged under a lock, so a test's host thread can wait for a
// step of the guest threads while they run.
#pragma once

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "testbench/fakes.h"
#include "velquora/game_code.h"
#include "velquora/section_003.h"
#include "zephr/sections.h"
#include "vantrel/message_queues.h"
#include "velquora/kernel/scheduler_records.h"
#include "velquora/section_006.h"
#include "velquora/section_011.h"
#include "zephr/args.h"
#include "zephr/memory.h"

namespace kernel_fakes {

namespace vk = velquora::kernel;
namespace s6 = velquora::section_6;
namespace s11 = velquora::section_11;

// A fresh registry with the game's and the patches' section tables, and the
// code in ROM 0x1000.. mapped as the boot image is; fakes mapped afterwards
// stand in for what is not written yet.
inline void register_game_tables() {
    zephr::reset_section_registry_for_tests();
    velquora::register_game_sections();
    velquora::register_game_patches();
    zephr::init_section_registry();
    zephr::map_rom_range(0x1000, static_cast<int32_t>(velquora::section_3::link_address), 0x100000);
}

struct Call {
    std::string what;
    uint32_t a = 0, b = 0, c = 0, d = 0;
};

// Addresses of the console natives and neighbours the fakes stand in for.
// The second segment's frame-interval word and the game state's fight byte (+0x3A0).
inline constexpr uint32_t frame_interval_word = 0x8017AA90;
inline constexpr uint32_t fight_byte = 0x801BBBF0 + 0x3A0;
inline constexpr uint32_t osViSetMode_address = 0x80029FA0;
inline constexpr uint32_t osViBlack_address = 0x800295D0;
inline constexpr uint32_t osViSetEvent_address = 0x800329F0;
inline constexpr uint32_t osSetEventMesg_address = 0x8002FB60;
inline constexpr uint32_t osViSetSpecialFeatures_address = 0x80032890;
inline constexpr uint32_t osViGetCurrentFramebuffer_address = 0x80035050;
inline constexpr uint32_t osViGetNextFramebuffer_address = 0x80028F20;
inline constexpr uint32_t osViSwapBuffer_address = 0x80030DC0;
inline constexpr uint32_t osSpTaskStartGo_address = 0x80026C9C;
inline constexpr uint32_t osSpTaskYield_address = 0x80029690;
inline constexpr uint32_t osWritebackDCacheAll_address = 0x800349E0;
inline constexpr uint32_t osSetIntMask_address = 0x800267F0;
inline constexpr uint32_t osContInit_address = 0x80027F20;
inline constexpr uint32_t osContStartReadData_address = 0x800283B0;
inline constexpr uint32_t osContGetReadData_address = 0x80028434;


class FakeConsole {
public:
    static FakeConsole& get() {
        static FakeConsole console;
        return console;
    }

    // ---- what tests set ---------------------------------------------------
    bool threaded_gpu = false;  // the renderer runs on its host thread
    bool hold_graphics = false;  // a graphics task waits for release_graphics before its SP event

    // ---- the log ----------------------------------------------------------
    void note(const std::string& what, uint32_t a = 0, uint32_t b = 0, uint32_t c = 0, uint32_t d = 0) {
        {
            std::lock_guard<std::mutex> lock(mutex_);
            log_.push_back(Call{what, a, b, c, d});
        }
        changed_.notify_all();
    }
    // The command words (word 0, word 1, ...) of each graphics task's display
    // list, copied when the fake renderer took it.
    std::vector<std::vector<uint32_t>> rendered_lists() {
        std::lock_guard<std::mutex> lock(mutex_);
        return rendered_lists_;
    }
    std::vector<Call> calls(const std::string& what) {
        std::lock_guard<std::mutex> lock(mutex_);
        std::vector<Call> out;
        for (const Call& call : log_)
            if (call.what == what) out.push_back(call);
        return out;
    }
    std::vector<std::string> sequence(const std::vector<std::string>& of) {
        std::lock_guard<std::mutex> lock(mutex_);
        std::vector<std::string> out;
        for (const Call& call : log_)
            for (const std::string& name : of)
                if (call.what == name) out.push_back(name);
        return out;
    }
    size_t count(const std::string& what) { return calls(what).size(); }
    // Waits (at most 10 seconds) until `what` has been logged `n` times.
    bool await(const std::string& what, size_t n) {
        std::unique_lock<std::mutex> lock(mutex_);
        return changed_.wait_for(lock, std::chrono::seconds(10), [&] {
            size_t seen = 0;
            for (const Call& call : log_) seen += call.what == what ? 1 : 0;
            return seen >= n;
        });
    }

    // ---- VI -----------------------------------------------------------------
    void set_framebuffers(uint32_t current, uint32_t next) {
        std::lock_guard<std::mutex> lock(mutex_);
        current_fb_ = current;
        next_fb_ = next;
    }
    // One retrace: the next framebuffer goes on screen and the retrace message
    // is posted to the registered queue.
    void retrace() {
        uint32_t queue, message;
        {
            std::lock_guard<std::mutex> lock(mutex_);
            current_fb_ = next_fb_;
            queue = vi_queue_;
            message = vi_message_;
        }
        ASSERT_NE(queue, 0u) << "no retrace queue registered";
        vantrel::post_external_message(queue, message, false, false);
    }
    uint32_t event_queue(uint32_t event) {
        std::lock_guard<std::mutex> lock(mutex_);
        return event_queues_[event].first;
    }

    // ---- the renderer ---------------------------------------------------------
    void release_graphics() {
        {
            std::lock_guard<std::mutex> lock(mutex_);
            ++graphics_releases_;
        }
        changed_.notify_all();
    }
    void start_gpu() {
        threaded_gpu = true;
        gpu_ = std::thread([this] { gpu_loop(); });
    }
    void stop_gpu() {
        if (!gpu_.joinable()) return;
        {
            std::lock_guard<std::mutex> lock(mutex_);
            gpu_stop_ = true;
        }
        changed_.notify_all();
        gpu_.join();
    }

    void reset() {
        stop_gpu();
        std::lock_guard<std::mutex> lock(mutex_);
        threaded_gpu = false;
        hold_graphics = false;
        log_.clear();
        current_fb_ = next_fb_ = vi_queue_ = vi_message_ = 0;
        event_queues_.clear();
        tasks_.clear();
        rendered_lists_.clear();
        gpu_stop_ = false;
        graphics_releases_ = 0;
        rdram_ = nullptr;
    }

    // Registers every fake at its address (after the section tables).
    void install();

private:
    FakeConsole() = default;
    void run_task(uint8_t* rdram, uint32_t task);
    void gpu_loop();
    void post_event(uint32_t event) {
        std::pair<uint32_t, uint32_t> target;
        {
            std::lock_guard<std::mutex> lock(mutex_);
            target = event_queues_[event];
        }
        if (target.first != 0) vantrel::post_external_message(target.first, target.second, false, false);
    }

    std::mutex mutex_;
    std::condition_variable changed_;
    std::vector<Call> log_;
    uint32_t current_fb_ = 0, next_fb_ = 0, vi_queue_ = 0, vi_message_ = 0;
    std::map<uint32_t, std::pair<uint32_t, uint32_t>> event_queues_;
    std::deque<uint32_t> tasks_;
    std::vector<std::vector<uint32_t>> rendered_lists_;
    bool gpu_stop_ = false;
    uint64_t graphics_releases_ = 0;
    uint8_t* rdram_ = nullptr;
    std::thread gpu_;

    friend struct Fakes;
};

// The fake renderer: keeps each graphics task's display list and notes it
// with its first command and its command count, then (threaded) posts the DP
// event.
inline void FakeConsole::run_task(uint8_t* rdram, uint32_t task) {
    const bool graphics = zephr::load_u32(rdram, task + vk::os_task::type) == vk::os_task::type_graphics;
    if (!graphics) {
        note("rsp task done", task);
        post_event(vk::os_event_sp);
        return;
    }
    if (hold_graphics) {
        std::unique_lock<std::mutex> lock(mutex_);
        changed_.wait(lock, [&] { return graphics_releases_ > 0 || gpu_stop_; });
        if (gpu_stop_) return;
        --graphics_releases_;
    }
    post_event(vk::os_event_sp);
    const uint32_t list = zephr::load_u32(rdram, task + vk::os_task::data_ptr);
    const uint32_t size = zephr::load_u32(rdram, task + vk::os_task::data_size);
    {
        std::vector<uint32_t> words;
        for (uint32_t at = list; at < list + size; at += 4) words.push_back(zephr::load_u32(rdram, at));
        std::lock_guard<std::mutex> lock(mutex_);
        rendered_lists_.push_back(std::move(words));
    }
    note("render", list, zephr::load_u32(rdram, list), size / 8, zephr::load_u32(rdram, list + size - 8));
    post_event(vk::os_event_dp);
}

inline void FakeConsole::gpu_loop() {
    for (;;) {
        uint32_t task;
        uint8_t* rdram;
        {
            std::unique_lock<std::mutex> lock(mutex_);
            changed_.wait(lock, [&] { return !tasks_.empty() || gpu_stop_; });
            if (gpu_stop_) return;
            task = tasks_.front();
            tasks_.pop_front();
            rdram = rdram_;
        }
        run_task(rdram, task);
    }
}

struct Fakes {
    static FakeConsole& c() { return FakeConsole::get(); }
    static uint32_t a0(zephr_context* ctx) { return static_cast<uint32_t>(ctx->r4); }
    static uint32_t a1(zephr_context* ctx) { return static_cast<uint32_t>(ctx->r5); }
    static uint32_t a2(zephr_context* ctx) { return static_cast<uint32_t>(ctx->r6); }
    static uint32_t a3(zephr_context* ctx) { return static_cast<uint32_t>(ctx->r7); }
    static uint32_t stack(uint8_t* rdram, zephr_context* ctx, uint32_t offset) {
        return zephr::load_u32(rdram, static_cast<uint32_t>(ctx->r29) + offset);
    }

    static void install() {
        using testbench::register_fake;
        register_fake(osViSetMode_address, [](uint8_t*, zephr_context* ctx) { c().note("osViSetMode", a0(ctx)); });
        register_fake(osViBlack_address, [](uint8_t*, zephr_context* ctx) { c().note("osViBlack", a0(ctx)); });
        register_fake(osViSetEvent_address, [](uint8_t*, zephr_context* ctx) {
            {
                std::lock_guard<std::mutex> lock(c().mutex_);
                c().vi_queue_ = a0(ctx);
                c().vi_message_ = a1(ctx);
            }
            c().note("osViSetEvent", a0(ctx), a1(ctx), a2(ctx));
        });
        register_fake(osSetEventMesg_address, [](uint8_t*, zephr_context* ctx) {
            {
                std::lock_guard<std::mutex> lock(c().mutex_);
                c().event_queues_[a0(ctx)] = {a1(ctx), a2(ctx)};
            }
            c().note("osSetEventMesg", a0(ctx), a1(ctx), a2(ctx));
        });
        register_fake(osViSetSpecialFeatures_address,
                      [](uint8_t*, zephr_context* ctx) { c().note("osViSetSpecialFeatures", a0(ctx)); });
        register_fake(osViGetCurrentFramebuffer_address, [](uint8_t*, zephr_context* ctx) {
            uint32_t fb;
            {
                std::lock_guard<std::mutex> lock(c().mutex_);
                fb = c().current_fb_;
            }
            c().note("osViGetCurrentFramebuffer", fb);
            zephr::return_u32(ctx, fb);
        });
        register_fake(osViGetNextFramebuffer_address, [](uint8_t*, zephr_context* ctx) {
            std::lock_guard<std::mutex> lock(c().mutex_);
            zephr::return_u32(ctx, c().next_fb_);
        });
        register_fake(osViSwapBuffer_address, [](uint8_t*, zephr_context* ctx) {
            {
                std::lock_guard<std::mutex> lock(c().mutex_);
                c().next_fb_ = a0(ctx);
            }
            c().note("osViSwapBuffer", a0(ctx));
        });
        register_fake(osSpTaskStartGo_address, [](uint8_t* rdram, zephr_context* ctx) {
            c().note("osSpTaskStartGo", a0(ctx));
            if (!c().threaded_gpu) return;
            {
                std::lock_guard<std::mutex> lock(c().mutex_);
                c().rdram_ = rdram;
                c().tasks_.push_back(a0(ctx));
            }
            c().changed_.notify_all();
        });
        register_fake(osSpTaskYield_address, [](uint8_t*, zephr_context*) { c().note("osSpTaskYield"); });
        register_fake(osWritebackDCacheAll_address, [](uint8_t*, zephr_context*) { c().note("osWritebackDCacheAll"); });
        register_fake(osSetIntMask_address, [](uint8_t*, zephr_context* ctx) { c().note("osSetIntMask", a0(ctx)); });
        register_fake(osContInit_address, [](uint8_t*, zephr_context*) { c().note("osContInit"); });
        register_fake(osContStartReadData_address, [](uint8_t*, zephr_context* ctx) {
            c().note("osContStartReadData");
            vantrel::post_external_message(a0(ctx), 0, false, true);
        });
        register_fake(osContGetReadData_address, [](uint8_t* rdram, zephr_context* ctx) {
            for (uint32_t i = 0; i < 24; i += 4) zephr::store_u32(rdram, a0(ctx) + i, 0);
        });

        // The game's own services around the kernel.
        register_fake(s6::bzero_address, [](uint8_t* rdram, zephr_context* ctx) {
            for (uint32_t i = 0; i < a1(ctx); ++i) zephr::store_u8(rdram, a0(ctx) + i, 0);
        });
        // The camera mode tasks the screen fade starts and stops. They are written and the fade calls them
        // directly, so their entries are patched to these fakes (once, for the life of the test program).
        static testbench::PatchedEntryFake start_mode(s11::start_camera_mode_task_address, s11::start_camera_mode_task);
        static testbench::PatchedEntryFake stop_mode(s11::stop_camera_mode_task_address, s11::stop_camera_mode_task);
        start_mode.clear_calls();
        stop_mode.clear_calls();
        start_mode.on_call([](uint8_t*, zephr_context* ctx) { c().note("start_camera_mode_task", a0(ctx)); });
        stop_mode.on_call([](uint8_t*, zephr_context* ctx) { c().note("stop_camera_mode_task", a0(ctx)); });
    }
};

inline void FakeConsole::install() { Fakes::install(); }

}  // namespace kernel_fakes

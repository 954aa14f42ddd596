/*
 * Selects the function that runs an RSP task, and wraps the registered audio microcode with timing
 * and failure output. get_rsp_microcode remembers the task before returning run_audio_microcode,
 * because the latter receives only memory and a microcode address yet needs the whole task to
 * describe a failure. The selection therefore has to come right before its run, or the output
 * would describe another task. Single values are atomics; the task, being several fields, has a
 * mutex.
 */
#include "audio_output_rsp.h"

#include <atomic>
#include <chrono>
#include <cstdio>
#include <mutex>
#include <optional>

#include "audio_output.h"
#include "zephr/env_switch.h"
#include "zephr/memory.h"
#include "zephr/overlays.h"

namespace velquora::audio {
namespace {

constexpr uint32_t tasks_before_overlay_check = 60;
constexpr uint32_t max_listed_command_bytes = 0x800000;
constexpr uint32_t commands_listed = 12;
constexpr uint32_t commands_before_invalid = 4;

std::atomic<AudioMicrocode> audio_microcode{nullptr};
std::atomic<uint32_t (*)()> overlay_load_count{zephr::get_overlay_load_count};
std::atomic<uint32_t> task_count{0};
std::atomic<uint64_t> audio_task_count{0};
std::atomic<uint64_t> audio_microcode_us{0};
std::atomic<bool> overlay_check_done{false};
std::atomic<int> trace_rsp{-1};  // -1 until the switch is read
std::mutex current_task_mutex;
std::optional<zephr::RspTask> current_task;

// Runs its check once, at the first task past the threshold: the comparison comes first, so
// earlier tasks don't set the flag, and exchange lets a single caller through even if several
// arrive together.
void check_overlay_hook(uint32_t tasks) {
    if (tasks <= tasks_before_overlay_check || overlay_check_done.exchange(true)) return;
    if (overlay_load_count.load()() != 0) return;
    std::fprintf(stderr,
                 "[patches] ERROR: %u RSP tasks in and the overlay loader hook has never run.\n"
                 "[patches] The patches are not overriding the base zephrilation. Check that "
                 "tools/n64zephr-gcc-weak-zephr-func.patch is applied to lib/Kestrelcore/N64Zephr.\n",
                 tasks);
}

// get_frames_remaining locks the audio output's mutex, so this must not be called with that mutex
// held.
void trace_task(const zephr::RspTask& task) {
    const auto [target, floor] = read_pacing_words();
    std::fprintf(stderr, "[rsp] task type=%u data_ptr=%08X data_size=%08X frames_remaining=%zu target=%u floor=%u\n",
                 task.type, task.data_ptr, task.data_size, get_frames_remaining(), target, floor);
}

void report_failed_audio_task(const uint8_t* rdram, const zephr::RspTask& task) {
    std::fprintf(stderr, "[rsp] audio task failed: ucode=%08X ucode_data=%08X data_ptr=%08X data_size=%08X flags=%08X\n",
                 task.ucode, task.ucode_data, task.data_ptr, task.data_size, task.flags);
    // Lists commands only for an address with the top bit set and a size from 1 to the limit, so a
    // garbled task can't start a huge scan.
    if ((task.data_ptr & 0x80000000u) == 0 || task.data_size == 0 || task.data_size > max_listed_command_bytes) {
        return;
    }
    const uint32_t commands = task.data_size / 8;
    std::optional<uint32_t> invalid;
    for (uint32_t i = 0; i < commands; ++i) {
        // The opcode is the top byte of a command's first word, and 0x00 to 0x0F are accepted. A
        // word of 0x12345678 has opcode 0x12 and stops the scan.
        if (zephr::load_u32(rdram, task.data_ptr + i * 8) > 0x0FFFFFFFu) {
            invalid = i;
            break;
        }
    }
    if (invalid) {
        std::fprintf(stderr, "[rsp] first invalid opcode 0x%02X at command %u of %u (byte offset 0x%X)\n",
                     zephr::load_u32(rdram, task.data_ptr + *invalid * 8) >> 24, *invalid, commands, *invalid * 8);
    } else {
        std::fprintf(stderr, "[rsp] every opcode in the list is valid (%u commands)\n", commands);
    }
    // Starts a few commands early to show what led up to the invalid one: for command 20 it lists
    // 16 to 27. The comparison keeps a small index from wrapping below 0; with no invalid command
    // the list starts at 0.
    const uint32_t first = invalid && *invalid > commands_before_invalid ? *invalid - commands_before_invalid : 0;
    for (uint32_t i = first; i < commands && i < first + commands_listed; ++i) {
        const uint32_t address = task.data_ptr + i * 8;
        std::fprintf(stderr, "[rsp]   %08X: %08X %08X%s\n", address, zephr::load_u32(rdram, address),
                     zephr::load_u32(rdram, address + 4), invalid && *invalid == i ? "   <-- here" : "");
    }
}

}  // namespace

void set_audio_microcode(AudioMicrocode microcode) { audio_microcode.store(microcode); }

void set_overlay_load_count_source(uint32_t (*count)()) {
    overlay_load_count.store(count != nullptr ? count : zephr::get_overlay_load_count);
}

zephr::RspMicrocode get_rsp_microcode(const zephr::RspTask& task) {
    {
        std::lock_guard lock(current_task_mutex);
        current_task = task;
    }
    // fetch_add returns the count before this task, hence the 1 added.
    check_overlay_hook(task_count.fetch_add(1) + 1);
    // The environment is read at the first task and the answer kept until a reset. Two threads
    // getting here together would merely both read it.
    if (trace_rsp.load() < 0) trace_rsp.store(zephr::env_flag("VQ_TRACE_RSP") ? 1 : 0);
    if (trace_rsp.load() == 1) trace_task(task);
    if (task.type == zephr::rsp_task_type_audio) {
        audio_task_count.fetch_add(1);
        return run_audio_microcode;
    }
    std::fprintf(stderr, "Unhandled RSP task type: %u\n", task.type);
    return nullptr;
}

// Any exit code but 1 counts as a failure; it is reported and still returned to the caller.
int run_audio_microcode(uint8_t* rdram, uint32_t ucode_address) {
    AudioMicrocode microcode = audio_microcode.load();
    const auto start = std::chrono::steady_clock::now();
    // Until the microcode is linked in, an audio task ends as a failed one.
    const int exit_code = microcode != nullptr ? microcode(rdram, ucode_address) : 0;
    // Taken before any failure output, so slow printing doesn't count as microcode time.
    const auto elapsed = std::chrono::steady_clock::now() - start;
    audio_microcode_us.fetch_add(
        static_cast<uint64_t>(std::chrono::duration_cast<std::chrono::microseconds>(elapsed).count()));
    if (exit_code != 1) {
        std::optional<zephr::RspTask> task;
        {
            std::lock_guard lock(current_task_mutex);
            // Copied under the lock and printed without it, so the output doesn't hold up
            // get_rsp_microcode.
            task = current_task;
        }
        if (task) report_failed_audio_task(rdram, *task);
    }
    return exit_code;
}

uint64_t audio_task_total() { return audio_task_count.load(); }

uint64_t audio_microcode_us_total() { return audio_microcode_us.load(); }

void reset_rsp_hook_for_tests() {
    audio_microcode.store(nullptr);
    overlay_load_count.store(zephr::get_overlay_load_count);
    task_count.store(0);
    audio_task_count.store(0);
    audio_microcode_us.store(0);
    overlay_check_done.store(false);
    trace_rsp.store(-1);
    std::lock_guard lock(current_task_mutex);
    current_task.reset();
}

}  // namespace velquora::audio

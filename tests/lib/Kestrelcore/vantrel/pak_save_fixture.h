// A guest-memory fixture with the game's section table registered and a save
// image behind the pak: a selected test game, its save file in a temporary
// user data folder, and the save thread running until the test ends.
#pragma once

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <filesystem>
#include <mutex>

#include "testbench/guest_memory.h"
#include "testbench/save_game.h"
#include "testbench/temp_folder.h"
#include "velquora/game_code.h"
#include "velquora/section_003.h"
#include "zephr/boot.h"
#include "zephr/env_switch.h"
#include "zephr/game_entry.h"
#include "zephr/save_memory.h"
#include "zephr/sections.h"

namespace pak_test {

inline std::atomic<bool> g_exit{false};
inline std::mutex g_written_mutex;
inline std::condition_variable g_written_changed;
inline int g_writes = 0;

inline bool exit_requested() { return g_exit.load(); }
inline void on_written(const std::filesystem::path&) {
    std::lock_guard lock(g_written_mutex);
    ++g_writes;
    g_written_changed.notify_all();
}

class PakSaveTest : public testbench::GuestTest {
protected:
    void SetUp() override {
        unsetenv("VQ_TRACE_PFS");
        unsetenv("VQ_PFS_LEGACY_INIT");
        zephr::reset_env_switches_for_tests();
        zephr::reset_section_registry_for_tests();
        velquora::register_game_sections();
        velquora::register_game_patches();
        zephr::boot_game_image(rdram(), &ctx, zephr::guest_address(velquora::section_3::link_address));
        g_exit = false;
        g_writes = 0;
        testbench::select_save_test_game(folder.path(), 5);
        zephr::set_save_written_hook(on_written);
        zephr::init_saving(rdram(), exit_requested);
    }

    void TearDown() override {
        g_exit = true;
        zephr::join_saving_thread();
        zephr::reset_saving_for_tests();
        zephr::reset_games_for_tests();
        zephr::reset_section_registry_for_tests();
        unsetenv("VQ_TRACE_PFS");
        unsetenv("VQ_PFS_LEGACY_INIT");
        zephr::reset_env_switches_for_tests();
    }

    // Sets a switch for the rest of the test (switches are read once each).
    static void set_switch(const char* name) {
        setenv(name, "1", 1);
        zephr::reset_env_switches_for_tests();
    }

    bool wait_for_a_write() {
        std::unique_lock lock(g_written_mutex);
        return g_written_changed.wait_for(lock, std::chrono::seconds(20), [] { return g_writes > 0; });
    }

    std::filesystem::path save_file() const { return folder / "saves" / "test.game.bin"; }

    testbench::TempFolder folder;
};

}  // namespace pak_test

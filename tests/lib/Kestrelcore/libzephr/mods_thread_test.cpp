// The mod manager from several threads at once, as the launcher, the menus,
// the mod API and the Game Start Thread reach it, with the config save thread
// writing beside them: every wrapper holds the mod mutex, and the save thread
// takes the manager's own locks.
#include <atomic>
#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "mod_test_packages.h"
#include "testbench/guest_memory.h"
#include "testbench/temp_folder.h"
#include "zephr/mod_context.h"
#include "zephr/mods.h"
#include "zephr/user_data_folder.h"

namespace {

TEST(ModGlueThreads, ScansWrappersLoadsAndTheSaveThreadRunTogether) {
    testbench::TempFolder folder;
    testbench::GuestMemory mem;
    zephr::set_user_data_folder(folder.path());
    zephr::forget_mod_games_for_tests();
    zephr::register_mod_game("velquora");
    zephr::read_mods_file();
    mod_test::folder_mod(folder / "mods" / "a", mod_test::manifest("a", mod_test::options_schema()));
    mod_test::zip_mod(folder / "mods" / "b.zpm",
                      mod_test::manifest("b", {{"dependencies", nlohmann::json::array({"a"})},
                                               {"enabled_by_default", false}}));
    testbench::write_text_file(folder / "mods.json", R"({"enabled_mods": ["a"], "mod_order": ["b", "a"]})");
    // No wait for further requests: batches are written while the others change the state.
    zephr::mod_context().set_config_save_batch_timeout(std::chrono::microseconds(0));
    zephr::start_mod_config_saving();
    // The mods are known before the threads start, so the settings changes
    // below find mod "a" however the threads are scheduled; the rescans then
    // run beside them.
    testing::internal::CaptureStdout();
    zephr::scan_mods_folder();
    testing::internal::GetCapturedStdout();

    std::atomic<int> loads{0};
    std::vector<std::thread> threads;
    threads.emplace_back([&] {
        for (int i = 0; i < 30; ++i) {
            testing::internal::CaptureStdout();  // no other thread prints
            zephr::scan_mods_folder();
            testing::internal::GetCapturedStdout();
        }
    });
    threads.emplace_back([&] {
        for (int i = 0; i < 200; ++i) {
            zephr::reset_mods_for_next_start();
            uint32_t bytes_used = 1;
            zephr::load_mods("velquora", mem.rdram(), 0x81000000, bytes_used);
            EXPECT_EQ(bytes_used, 0u);
            ++loads;
        }
    });
    for (int t = 0; t < 2; ++t) {
        threads.emplace_back([&, t] {
            for (int i = 0; i < 200; ++i) {
                zephr::set_mod_config_value("a", "scale", 0.5 * i);
                zephr::set_mod_config_value(std::size_t{0}, "quality", uint32_t(i % 3));
                zephr::get_mod_config_value("a", "scale");
                zephr::enable_mod("b", (i + t) % 2 == 0);
                zephr::set_mod_index("velquora", t == 0 ? "a" : "b", static_cast<std::size_t>(i % 2));
                zephr::is_mod_enabled("a");
                zephr::is_mod_auto_enabled("a");
                zephr::get_mod_details("velquora");
                zephr::get_mod_config_schema("a");
                zephr::find_mod_game_index("velquora");
            }
        });
    }
    for (auto& t : threads) t.join();
    zephr::stop_mod_config_saving();

    EXPECT_EQ(loads.load(), 200);
    EXPECT_GE(zephr::mod_context().mod_config_file_writes(), 1u);
    EXPECT_GE(zephr::mod_context().mods_config_file_writes(), 1u);
    EXPECT_TRUE(std::filesystem::exists(folder / "mod_config" / "a.json"));
    zephr::mod_context().set_config_save_batch_timeout(std::chrono::seconds(1));
    zephr::reset_mods_for_next_start();
    zephr::clear_opened_mods();
    zephr::forget_mod_games_for_tests();
    zephr::set_user_data_folder({});
}

}  // namespace

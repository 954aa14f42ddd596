// The mod glue from several threads at once, as the launcher, the menus and
// the Game Start Thread reach it: every call into the mod manager is under the
// mod mutex, and the enabled-mods read runs under the manager's own lock.
#include <atomic>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "testbench/guest_memory.h"
#include "testbench/temp_folder.h"
#include "zephr/mod_context.h"
#include "zephr/mods.h"
#include "zephr/user_data_folder.h"

namespace {

TEST(ModGlueThreads, ScansLoadsAndQueriesRunTogether) {
    testbench::TempFolder folder;
    testbench::GuestMemory mem;
    zephr::set_user_data_folder(folder.path());
    zephr::read_mods_file();
    testbench::write_text_file(folder / "mods.json", R"({"enabled_mods": ["a"], "mod_order": ["a"]})");

    std::atomic<int> loads_ok{0}, loads_refused{0};
    std::vector<std::thread> threads;
    threads.emplace_back([&] {
        for (int i = 0; i < 50; ++i) {
            testing::internal::CaptureStdout();  // no other thread prints
            zephr::scan_mods_folder();
            testing::internal::GetCapturedStdout();
        }
    });
    // Two starters and two askers: the mod manager's state is shared by all.
    for (int t = 0; t < 2; ++t) {
        threads.emplace_back([&] {
            for (int i = 0; i < 200; ++i) {
                zephr::reset_mods_for_next_start();
                uint32_t bytes_used = 1;
                const auto errors = zephr::load_mods("velquora", mem.rdram(), 0x81000000, bytes_used);
                if (errors.empty()) ++loads_ok;
                if (errors.size() == 1 && errors[0].code == zephr::mod_load_already_loaded) ++loads_refused;
                EXPECT_EQ(bytes_used, 0u);
            }
        });
        threads.emplace_back([&, t] {
            for (int i = 0; i < 200; ++i) {
                zephr::register_mod_game(t == 0 ? "velquora" : "other");
                zephr::find_mod_game_index("velquora");
                zephr::is_mod_enabled("a");
                zephr::get_mod_details("velquora");
                zephr::mod_context().enabled_mod_ids();
            }
        });
    }
    for (auto& t : threads) t.join();

    EXPECT_EQ(loads_ok.load() + loads_refused.load(), 400);
    EXPECT_GT(loads_ok.load(), 0);
    EXPECT_EQ(zephr::mod_context().enabled_mod_ids(), std::set<std::string>{"a"});
    zephr::forget_mod_games_for_tests();
    zephr::reset_mods_for_next_start();
    zephr::set_user_data_folder({});
}

}  // namespace

#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "testbench/guest_memory.h"
#include "testbench/temp_folder.h"
#include "zephr/game_entry.h"
#include "zephr/memory.h"
#include "zephr/mod_context.h"
#include "zephr/mod_heap.h"
#include "zephr/mods.h"
#include "zephr/user_data_folder.h"

namespace {

namespace fs = std::filesystem;
using testbench::TempFolder;
using testbench::write_text_file;

// Each test gets its own user data folder and a mod manager with nothing loaded.
class ModGlue : public ::testing::Test {
protected:
    void SetUp() override {
        previous_folder = zephr::get_user_data_folder();
        zephr::set_user_data_folder(folder.path());
        zephr::reset_mods_for_next_start();
    }
    void TearDown() override {
        zephr::reset_mods_for_next_start();
        zephr::set_user_data_folder(previous_folder);
    }

    std::string scan() {
        testing::internal::CaptureStdout();
        zephr::scan_mods_folder();
        return testing::internal::GetCapturedStdout();
    }

    TempFolder folder;
    fs::path previous_folder;
};

TEST_F(ModGlue, ReadModsFileMakesTheFoldersAndHandsOverThePaths) {
    write_text_file(folder / "mod_config", "");  // a file where a folder belongs: not fatal
    zephr::read_mods_file();
    EXPECT_TRUE(fs::is_directory(folder / "mods"));
    EXPECT_TRUE(fs::is_regular_file(folder / "mod_config"));
    EXPECT_EQ(zephr::mod_context().mods_json_path(), folder / "mods.json");
    EXPECT_EQ(zephr::mod_context().mod_config_folder(), folder / "mod_config");
    EXPECT_EQ(zephr::get_mods_directory(), folder / "mods");
}

TEST_F(ModGlue, ScanReportsEveryPackageAsUnopenedAndReadsTheEnabledMods) {
    zephr::read_mods_file();
    EXPECT_EQ(scan(), "");  // an empty mods folder says nothing

    write_text_file(folder / "mods" / "b_pack.nrm", "not a mod");
    write_text_file(folder / "mods" / "\xC3\xBC_pack.nrm", "");  // the path is printed as UTF-8
    fs::create_directory(folder / "mods" / "a_folder");
    write_text_file(folder / "mods.json", R"({"enabled_mods": ["x"], "mod_order": ["y", "x"]})");
    std::string expected;
    for (const char* name : {"a_folder", "b_pack.nrm", "\xC3\xBC_pack.nrm"})
        expected += "Error opening mod " + (folder / "mods" / name).string() +
                    ": Mod loading is not available in this build (this build loads no mods)\n";
    EXPECT_EQ(scan(), expected);
    EXPECT_EQ(zephr::mod_context().enabled_mod_ids(), std::set<std::string>{"x"});
    EXPECT_EQ(zephr::mod_context().mod_order(), (std::vector<std::string>{"y", "x"}));
    // Nothing was opened, so the enabled id is not an enabled mod.
    EXPECT_FALSE(zephr::is_mod_enabled("x"));
    EXPECT_TRUE(zephr::get_mod_details("velquora").empty());
}

TEST_F(ModGlue, ScanWithoutAModsFolderSaysNothing) {
    EXPECT_EQ(scan(), "");
}

TEST(ModConfig, ModsJsonIsReadWhenItIsTheExpectedShape) {
    const struct {
        const char* name;
        const char* text;  // nullptr: no file
        std::set<std::string> enabled;
        std::vector<std::string> order;
    } cases[] = {
        {"absent", nullptr, {}, {}},
        {"valid", R"({"enabled_mods": ["a", "b"], "mod_order": ["b", "c", "a"]})", {"a", "b"}, {"b", "c", "a"}},
        {"malformed", R"({"enabled_mods": ["a")", {}, {}},
        {"not an object", R"(["a"])", {}, {}},
        {"wrong kinds", R"({"enabled_mods": "a", "mod_order": [1, "b", null, "b"]})", {}, {"b"}},
        {"other keys kept out", R"({"other": ["z"], "enabled_mods": []})", {}, {}},
        {"empty", "", {}, {}},
    };
    for (const auto& c : cases) {
        TempFolder folder;
        zephr::ModContext context;
        if (c.text) write_text_file(folder / "mods.json", c.text);
        context.set_mod_file_paths(folder / "mods.json", folder / "mod_config");
        context.load_mods_config();
        EXPECT_EQ(context.enabled_mod_ids(), c.enabled) << c.name;
        EXPECT_EQ(context.mod_order(), c.order) << c.name;
        if (c.text) {
            EXPECT_EQ(testbench::read_text_file(folder / "mods.json"), c.text) << c.name;
        }
    }
}

TEST(ModConfig, ReadingAgainReplacesTheEarlierConfiguration) {
    TempFolder folder;
    zephr::ModContext context;
    context.set_mod_file_paths(folder / "mods.json", folder / "mod_config");
    write_text_file(folder / "mods.json", R"({"enabled_mods": ["a"], "mod_order": ["a"]})");
    context.load_mods_config();
    fs::remove(folder / "mods.json");
    context.load_mods_config();
    EXPECT_TRUE(context.enabled_mod_ids().empty());
    EXPECT_TRUE(context.mod_order().empty());
}

TEST(ModContextGames, EachModGameIdGetsTheNextIndexOnce) {
    zephr::ModContext context;
    EXPECT_EQ(context.register_game("velquora"), 0u);
    EXPECT_EQ(context.register_game("other"), 1u);
    EXPECT_EQ(context.register_game("velquora"), 0u);
    EXPECT_EQ(context.game_index("other"), 1u);
    EXPECT_FALSE(context.game_index("none").has_value());
}

TEST(ModContextGames, RegisteringAGameGivesItsModGameIdToTheModManager) {
    zephr::reset_games_for_tests();
    zephr::GameEntry entry;
    entry.game_id = "velquora.us";
    entry.mod_game_id = "velquora";
    zephr::register_game(entry);
    EXPECT_EQ(zephr::find_mod_game_index("velquora"), 0u);
    EXPECT_EQ(zephr::mod_game_index("velquora"), 0u);
    zephr::reset_games_for_tests();
    EXPECT_FALSE(zephr::find_mod_game_index("velquora").has_value());
}

class ModStart : public ModGlue {
protected:
    testbench::GuestMemory mem;
    zephr_context ctx{};

    // What a game start does with the mods: load them, then the heap above them.
    std::vector<zephr::ModLoadError> load(uint32_t& bytes_used) {
        return zephr::load_mods("velquora", mem.rdram(), 0x81000000, bytes_used);
    }
    uint32_t alloc(uint32_t size) {
        ctx.r4 = size;
        zephr::zephr_alloc(mem.rdram(), &ctx);
        return static_cast<uint32_t>(ctx.r2);
    }
};

TEST_F(ModStart, WithoutModsNothingIsPlacedAndASecondLoadIsRefused) {
    uint32_t bytes_used = 0xDEAD;
    EXPECT_TRUE(load(bytes_used).empty());
    EXPECT_EQ(bytes_used, 0u);

    const auto errors = load(bytes_used);
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(errors[0].mod_id, "");
    EXPECT_EQ(zephr::mod_load_error_to_string(errors[0].code), "Mods already loaded!");
    EXPECT_EQ(errors[0].detail, "");
    EXPECT_EQ(bytes_used, 0u);
}

TEST_F(ModStart, AStartAfterAFailedLoadBeginsClean) {
    // First start: mods loaded, heap placed above them, mod code allocates.
    uint32_t bytes_used = 0;
    ASSERT_TRUE(load(bytes_used).empty());
    testing::internal::CaptureStdout();
    zephr::init_zephr_heap(mem.rdram(), 0x81000000 + bytes_used);
    testing::internal::GetCapturedStdout();
    EXPECT_EQ(alloc(64), 0x810000B0u);

    // A start that does not forget the first one fails to load.
    EXPECT_EQ(load(bytes_used).size(), 1u);

    // The next start forgets it: the load succeeds, no heap answers before it
    // is placed again, and the new heap starts empty at the same place.
    zephr::reset_mods_for_next_start();
    EXPECT_FALSE(zephr::mod_context().mods_loaded());
    EXPECT_EQ(alloc(64), 0u);
    bytes_used = 0xDEAD;
    ASSERT_TRUE(load(bytes_used).empty());
    EXPECT_EQ(bytes_used, 0u);
    testing::internal::CaptureStdout();
    zephr::init_zephr_heap(mem.rdram(), 0x81000000 + bytes_used);
    EXPECT_EQ(testing::internal::GetCapturedStdout(),
              "Initializing zephr heap at offset 0x01000000 with size 0x1F000000\n");
    EXPECT_EQ(mem.u32(0x81000000 + 140), 0u);  // bytes in use
    EXPECT_EQ(alloc(64), 0x810000B0u);
}

TEST(ModErrors, CodesHaveTheirTexts) {
    EXPECT_EQ(zephr::mod_open_error_to_string(zephr::mod_open_good), "Good");
    EXPECT_EQ(zephr::mod_open_error_to_string(zephr::mod_open_loading_unavailable),
              "Mod loading is not available in this build");
    EXPECT_EQ(zephr::mod_open_error_to_string(99), "Unknown error");
    EXPECT_EQ(zephr::mod_load_error_to_string(zephr::mod_load_good), "Good");
    EXPECT_EQ(zephr::mod_load_error_to_string(zephr::mod_load_already_loaded), "Mods already loaded!");
    EXPECT_EQ(zephr::mod_load_error_to_string(-1), "Unknown error");
}

TEST(ModWrappers, UnknownIdsAndIndicesGiveTheEmptyOrDefaultValue) {
    zephr::enable_mod("nobody", true);
    zephr::set_mod_config_value("nobody", "option", uint32_t{3});
    zephr::set_mod_index("velquora", "nobody", 0);
    zephr::close_mods();
    EXPECT_FALSE(zephr::is_mod_enabled("nobody"));
    EXPECT_FALSE(zephr::is_mod_auto_enabled("nobody"));
    EXPECT_TRUE(zephr::get_mod_config_schema("nobody").options.empty());
    EXPECT_TRUE(zephr::get_mod_thumbnail("nobody").empty());
    EXPECT_TRUE(std::holds_alternative<std::monostate>(zephr::get_mod_config_value(0, "option")));
    EXPECT_TRUE(std::holds_alternative<std::monostate>(zephr::get_mod_config_value_by_id("nobody", "option")));
    EXPECT_EQ(zephr::get_mod_id_from_filename("pack.nrm"), "");
    EXPECT_FALSE(zephr::get_details_for_mod("nobody").has_value());
    EXPECT_FALSE(zephr::get_mod_display_name("nobody").has_value());
    EXPECT_TRUE(zephr::get_mod_details("velquora").empty());
    EXPECT_EQ(zephr::get_mod_display_name_by_index(0), "");
    EXPECT_EQ(zephr::get_mod_id_by_index(0), "");
    EXPECT_EQ(zephr::get_mod_file_path_by_index(0), fs::path{});
    EXPECT_EQ(zephr::get_mod_version_by_index(0), (zephr::ProjectVersion{0, 0, 0, ""}));
    EXPECT_EQ(zephr::get_mod_dependency_id(0, 0), "");
    EXPECT_EQ(zephr::is_mod_dependency_met(0, "other"), zephr::mod_dependency_not_declared);
}

}  // namespace

// The runtime's mod glue over the one mod manager: the folders made at start,
// the scan with its printed lines, the per-start load, and the wrappers.
#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "mod_test_packages.h"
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

// Each test gets its own user data folder and a mod manager with nothing
// opened or loaded, and the game "velquora" registered.
class ModGlue : public ::testing::Test {
protected:
    // The mod manager and the user data folder are shared by the whole process, so each test first
    // drops what another may have left: loaded mods, then opened ones, then the games. After that
    // velquora is the only registered game and has index 0.
    void SetUp() override {
        previous_folder = zephr::get_user_data_folder();
        zephr::set_user_data_folder(folder.path());
        zephr::unload_mods_for_tests();
        zephr::reset_mods_for_next_start();
        zephr::clear_opened_mods();
        zephr::forget_mod_games_for_tests();
        zephr::register_mod_game("velquora");
    }
    // Undoes the same state and puts the user data folder back last, before the temporary folder
    // is removed with the fixture.
    void TearDown() override {
        zephr::unload_mods_for_tests();
        zephr::reset_mods_for_next_start();
        zephr::clear_opened_mods();
        zephr::forget_mod_games_for_tests();
        zephr::set_user_data_folder(previous_folder);
    }
    // Returns what the scan printed. GoogleTest allows one stdout capture at a time, so this
    // cannot be called while a test holds its own.
    std::string scan() {
        testing::internal::CaptureStdout();
        zephr::scan_mods_folder();
        return testing::internal::GetCapturedStdout();
    }
    fs::path mods() const { return folder / "mods"; }
    TempFolder folder;
    fs::path previous_folder;
};

TEST_F(ModGlue, ReadModsFileMakesTheFoldersAndHandsOverThePaths) {
    write_text_file(folder / "mod_config", "");  // a file where a folder belongs: not fatal
    zephr::read_mods_file();
    EXPECT_TRUE(fs::is_directory(folder / "mods"));
    EXPECT_TRUE(fs::is_regular_file(folder / "mod_config"));
    EXPECT_EQ(zephr::mod_context().mods_config_path(), folder / "mods.json");
    EXPECT_EQ(zephr::mod_context().mod_config_directory(), folder / "mod_config");
    EXPECT_EQ(zephr::get_mods_directory(), folder / "mods");
    // Nothing but the two folders was made.
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(folder.path())) names.push_back(e.path().filename().string());
    // Directory iteration has no set order, so the names are sorted before comparing. mods.json is
    // absent from the list: its path is handed over but the file is not made.
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"mod_config", "mods"}));
}

TEST_F(ModGlue, TheScanPrintsEachEntryAndEachFailureThenAppliesModsJson) {
    zephr::read_mods_file();
    EXPECT_EQ(scan(), "");  // an empty mods folder says nothing
    mod_test::zip_mod(mods() / "A.zpm", mod_test::manifest("a"));
    mod_test::folder_mod(mods() / "B", mod_test::manifest("b", {{"enabled_by_default", false}}));
    write_text_file(mods() / "notes.txt", "not a mod");
    // The suffix match is case-sensitive: C.ZPM is skipped although its content is a valid
    // package.
    mod_test::zip_mod(mods() / "C.ZPM", mod_test::manifest("c"));
    fs::create_directory(mods() / "D");
    // The scan applies this file, so it has to be written before the scan. It turns on b, which
    // its manifest leaves off, and names only b in the order.
    write_text_file(folder / "mods.json", R"({"enabled_mods": ["b"], "mod_order": ["b"]})");

    // Entries are handled in name order and failures are printed after the last entry. D is opened
    // because it is a folder, and fails for lack of a mod.json.
    EXPECT_EQ(scan(), "Opening mod A\n"
                      "Opening mod B\n"
                      "Skipping non-mod C.ZPM\n"
                      "Opening mod D\n"
                      "Skipping non-mod notes.txt\n"
                      "Error opening mod " +
                          (mods() / "D").string() + ": Mod is missing a mod.json ()\n");
    EXPECT_TRUE(zephr::is_mod_enabled("a"));  // by default
    EXPECT_TRUE(zephr::is_mod_enabled("b"));  // by the file
    const std::vector<zephr::mods::ModDetails> details = zephr::get_mod_details("velquora");
    ASSERT_EQ(details.size(), 2u);
    EXPECT_EQ(details[0].mod_id, "a");  // not named by the file: first
    EXPECT_EQ(details[1].mod_id, "b");
    EXPECT_EQ(zephr::get_mod_id(1), "b");
    EXPECT_EQ(zephr::get_mod_display_name(1), "Mod b");
    EXPECT_EQ(zephr::get_mod_path(0), mods() / "A.zpm");
    // This gives the full path, while the lookup the other way, on the next line, takes the bare
    // file name.
    EXPECT_EQ(zephr::get_mod_filename("b"), mods() / "B");
    EXPECT_EQ(zephr::get_mod_id_from_filename("A.zpm"), "a");
    EXPECT_EQ(zephr::get_mod_order_index("b"), 1u);
    EXPECT_EQ(zephr::get_mod_order_index(std::size_t{0}), 0u);
    EXPECT_EQ(zephr::get_mod_version(0), (zephr::ProjectVersion{1, 0, 0, ""}));
}

// read_mods_file() is not called, so the mods folder does not exist; the scan takes that as no
// mods and not as an error.
TEST_F(ModGlue, ScanWithoutAModsFolderSaysNothing) { EXPECT_EQ(scan(), ""); }

// The bytes 0xFF and 0xFE never occur in valid UTF-8, so the name has to be printed byte for byte,
// without a conversion that would fail or alter it.
TEST_F(ModGlue, ANonUtf8FolderNameIsPrintedAsItIs) {
    zephr::read_mods_file();
    fs::create_directory(mods() / "\xFF\xFE");
    EXPECT_EQ(scan(), "Opening mod \xFF\xFE\nError opening mod " + (mods() / "\xFF\xFE").string() +
                          ": Mod is missing a mod.json ()\n");
}

// A fresh ModContext numbers from 0. Registering velquora again returns its old 0 and does not use
// up an index.
TEST(ModContextGames, EachModGameIdGetsTheNextIndexOnce) {
    zephr::ModContext context;
    EXPECT_EQ(context.register_game("velquora"), 0u);
    EXPECT_EQ(context.register_game("other"), 1u);
    EXPECT_EQ(context.register_game("velquora"), 0u);
    EXPECT_EQ(context.game_index("other"), 1u);
    EXPECT_FALSE(context.game_index("none").has_value());
}

// The mod manager learns mod_game_id, not game_id. The opening reset is what makes index 0
// certain, and the last check shows that it also forgets the ids given to the mod manager.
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
    std::vector<zephr::ModLoadErrorDetails> load(uint32_t& bytes_used, const std::string& game = "velquora") {
        // Mods are placed from 0x81000000 upwards. bytes_used is an output: the heap goes that
        // many bytes above this address.
        return zephr::load_mods(game, mem.rdram(), 0x81000000, bytes_used);
    }
    // Calls the allocator as game code would, with the size in r4 and the result in r2, the MIPS
    // first argument and return registers. The cast keeps the low 32 bits, enough for an address.
    uint32_t alloc(uint32_t size) {
        ctx.r4 = size;
        zephr::zephr_alloc(mem.rdram(), &ctx);
        return static_cast<uint32_t>(ctx.r2);
    }
};

TEST_F(ModStart, WithoutEnabledModsNothingIsPlacedAndTheGameIsLoaded) {
    // 0xDEAD marks the output as unset, so a final 0 proves that load_mods wrote it even with
    // nothing to place.
    uint32_t bytes_used = 0xDEAD;
    EXPECT_TRUE(load(bytes_used).empty());
    EXPECT_EQ(bytes_used, 0u);
    EXPECT_EQ(zephr::mod_context().loaded_game_index(), 0u);
    // Loaded mods stay: a second load places nothing and gives the same size.
    bytes_used = 0xDEAD;
    testing::internal::CaptureStdout();
    EXPECT_TRUE(load(bytes_used).empty());
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "Mods already loaded!\n");
    EXPECT_EQ(bytes_used, 0u);
}

// With no mod to blame, the error carries the game id in mod_id, and bytes_used is still written
// as 0.
TEST_F(ModStart, AnUnregisteredGameIsOneError) {
    uint32_t bytes_used = 0xDEAD;
    const auto errors = load(bytes_used, "unknown_game");
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(errors[0].mod_id, "unknown_game");
    EXPECT_EQ(errors[0].error, zephr::ModLoadError::InvalidGame);
    EXPECT_EQ(errors[0].details, "");
    EXPECT_EQ(bytes_used, 0u);
}

TEST_F(ModStart, OnlyTheEnabledModsOfTheGameAreLoaded) {
    zephr::read_mods_file();
    mod_test::folder_mod(mods() / "on", mod_test::manifest("on"));
    mod_test::folder_mod(mods() / "off", mod_test::manifest("off", {{"enabled_by_default", false}}));
    mod_test::folder_mod(mods() / "elsewhere", mod_test::manifest("elsewhere", {{"game_id", "other"}}));
    // Registered so that the mod "elsewhere" is left out for belonging to another game, not for
    // naming an unknown one.
    zephr::register_mod_game("other");
    scan();
    uint32_t bytes_used = 0xDEAD;
    testing::internal::CaptureStdout();
    const auto errors = load(bytes_used);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "Loading mod on\n");
    EXPECT_TRUE(errors.empty());
    EXPECT_EQ(bytes_used, 0u);  // no code
    EXPECT_EQ(zephr::mod_context().loaded_game_index(), 0u);
    EXPECT_NE(zephr::mod_context().loaded_mod("on"), nullptr);
    EXPECT_EQ(zephr::mod_context().loaded_mod("off"), nullptr);
    EXPECT_EQ(zephr::mod_context().loaded_mod("elsewhere"), nullptr);
}

TEST_F(ModStart, AStartAfterAFailedLoadBeginsClean) {
    // First start: mods loaded, heap placed above them, mod code allocates.
    uint32_t bytes_used = 0;
    ASSERT_TRUE(load(bytes_used).empty());
    testing::internal::CaptureStdout();
    zephr::init_zephr_heap(mem.rdram(), 0x81000000 + bytes_used);
    testing::internal::GetCapturedStdout();
    // The heap's own data sits at its start, so the first block comes 0xB0 (176) bytes above the
    // base; the counter read below at offset 140 lies inside that part.
    EXPECT_EQ(alloc(64), 0x810000B0u);
    // The next start forgets the heap: no heap answers before it is placed
    // again, and the new heap starts empty at the same place. The mods stay
    // loaded, above which the heap goes again.
    zephr::reset_mods_for_next_start();
    EXPECT_EQ(zephr::mod_context().loaded_game_index(), 0u);
    // With no heap placed an allocation gives 0, not an address in the old heap.
    EXPECT_EQ(alloc(64), 0u);
    bytes_used = 0xDEAD;
    testing::internal::CaptureStdout();
    ASSERT_TRUE(load(bytes_used).empty());
    testing::internal::GetCapturedStdout();
    EXPECT_EQ(bytes_used, 0u);
    testing::internal::CaptureStdout();
    zephr::init_zephr_heap(mem.rdram(), 0x81000000 + bytes_used);
    // The offset is counted from 0x80000000, so 0x81000000 prints as 0x01000000. Offset and size
    // add up to 0x20000000, where the heap ends.
    EXPECT_EQ(testing::internal::GetCapturedStdout(),
              "Initializing zephr heap at offset 0x01000000 with size 0x1F000000\n");
    EXPECT_EQ(mem.u32(0x81000000 + 140), 0u);  // bytes in use
    EXPECT_EQ(alloc(64), 0x810000B0u);
}

// Setters given an unknown id or index are ignored, and getters give an empty or default value.
// The clear at the start makes even index 0 unknown.
TEST(ModWrappers, UnknownIdsAndIndicesGiveTheEmptyOrDefaultValue) {
    zephr::clear_opened_mods();
    zephr::enable_mod("nobody", true);
    zephr::set_mod_config_value("nobody", "option", uint32_t{3});
    zephr::set_mod_config_value(std::size_t{7}, "option", uint32_t{3});
    zephr::set_mod_index("velquora", "nobody", 0);
    EXPECT_FALSE(zephr::is_mod_enabled("nobody"));
    EXPECT_FALSE(zephr::is_mod_auto_enabled("nobody"));
    EXPECT_TRUE(zephr::get_mod_config_schema("nobody").options.empty());
    EXPECT_TRUE(zephr::get_mod_thumbnail("nobody").empty());
    EXPECT_TRUE(std::holds_alternative<std::monostate>(zephr::get_mod_config_value(std::size_t{0}, "option")));
    EXPECT_TRUE(std::holds_alternative<std::monostate>(zephr::get_mod_config_value("nobody", "option")));
    EXPECT_EQ(zephr::get_mod_id_from_filename("pack.zpm"), "");
    EXPECT_EQ(zephr::get_mod_filename("nobody"), fs::path{});
    EXPECT_FALSE(zephr::get_details_for_mod("nobody").has_value());
    EXPECT_TRUE(zephr::get_mod_details("").empty());
    EXPECT_EQ(zephr::get_mod_display_name(0), "");
    EXPECT_EQ(zephr::get_mod_id(0), "");
    EXPECT_EQ(zephr::get_mod_path(0), fs::path{});
    // Zero is a real position, so the largest std::size_t stands for not found.
    EXPECT_EQ(zephr::get_mod_order_index("nobody"), static_cast<std::size_t>(-1));
    EXPECT_EQ(zephr::get_mod_order_index(std::size_t{3}), static_cast<std::size_t>(-1));
    EXPECT_EQ(zephr::get_dependency_status(0, "other"), zephr::mod_dependency_not_declared);
}

TEST(ModWrappers, RegisterContentAndContainerTypes) {
    zephr::ModContentType type;
    type.content_filename = "wrapper_test.bin";
    const zephr::ModContentTypeId id = zephr::register_content_type(type);
    EXPECT_GE(id, 2u);  // after the two built-in types
    EXPECT_TRUE(zephr::register_container_type("wrappertest", {id}, false));
    // The name alone decides: a second registration is refused though its content list differs.
    EXPECT_FALSE(zephr::register_container_type("wrappertest", {}, false));
    // id was the last content type registered, so id + 1 names none yet, and a container listing
    // it is refused.
    EXPECT_FALSE(zephr::register_container_type("bad", {id + 1}, false));
}

}  // namespace

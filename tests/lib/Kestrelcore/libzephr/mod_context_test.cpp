// The mod manager on a folder of its own: opening packages, the scan, the
// enabled sets and the order, option values, the files it keeps, and the
// config save thread's batches.
#include <algorithm>
#include <chrono>
#include <filesystem>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "mod_test_packages.h"
#include "testbench/temp_folder.h"
#include "testbench/zip_builder.h"
#include "zephr/mod_config_files.h"
#include "zephr/mod_context.h"

namespace {

namespace fs = std::filesystem;
using json = nlohmann::json;
using testbench::write_text_file;
using zephr::ModOpenError;

// Gives a test its own mods folder, config folder and mods.json path in a temporary folder, with
// one registered game. The save thread is not started here: a test that looks at written files
// starts it and stops it itself.
class ModManager : public testing::Test {
protected:
    void SetUp() override {
        fs::create_directories(mods());
        fs::create_directories(config_dir());
        context.set_mods_config_path(folder / "mods.json");
        context.set_mod_config_directory(config_dir());
        // A mod whose manifest names a game that is not registered is refused as WrongGame.
        context.register_game("velquora");
    }

    fs::path mods() const { return folder / "mods"; }
    fs::path config_dir() const { return folder / "mod_config"; }

    // Keeps what the scan prints in scan_output, so a test can check the lines as well as the
    // returned failures.
    std::vector<zephr::ModOpenFailure> scan() {
        testing::internal::CaptureStdout();
        auto failures = context.scan_mod_folder(mods());
        scan_output = testing::internal::GetCapturedStdout();
        return failures;
    }
    // load_mods_config works on the mods that are already open, so it has to follow the scan. The
    // scan alone leaves nothing enabled.
    void scan_and_apply() {
        scan();
        context.load_mods_config();
    }

    // mod_order holds mod indices, which follow the scan. Ids make the expected order readable.
    std::vector<std::string> order_ids() const {
        std::vector<std::string> ids;
        for (std::size_t index : context.mod_order()) ids.push_back(context.get_mod_id(index));
        return ids;
    }
    // An ordered copy compares directly with a literal set and prints in a fixed order when a
    // check fails.
    static std::set<std::string> sorted(const std::unordered_set<std::string>& s) { return {s.begin(), s.end()}; }

    testbench::TempFolder folder;
    zephr::ModContext context;
    std::string scan_output;
};

// ---- the scan and the open step ----

TEST_F(ModManager, TheScanOpensPackagesAndFoldersAndReportsTheRest) {
    mod_test::zip_mod(mods() / "A.zpm", mod_test::manifest("a"));
    mod_test::folder_mod(mods() / "B", mod_test::manifest("b"));
    write_text_file(mods() / "notes.txt", "text");
    // The extension match is case-sensitive, so this package is skipped as a non-mod and is not
    // counted as a failure.
    mod_test::zip_mod(mods() / "C.ZPM", mod_test::manifest("c"));
    // A folder is taken for a mod by being a folder, so an empty one is opened and fails on its
    // manifest.
    fs::create_directory(mods() / "D");
    mod_test::folder_mod(mods() / "E", mod_test::manifest("a"));
    mod_test::zip_mod(mods() / "F.zpm", mod_test::manifest("f", {{"game_id", "other_game"}}));
    mod_test::zip_mod(mods() / "G.zip", mod_test::manifest("g"));  // a zip under another extension

    const auto failures = scan();
    // The lines come in name order, with capitals before small letters. Opened mods are printed
    // without their extension and skipped entries with it.
    EXPECT_EQ(scan_output,
              "Opening mod A\nOpening mod B\nSkipping non-mod C.ZPM\nOpening mod D\nOpening mod E\n"
              "Opening mod F\nSkipping non-mod G.zip\nSkipping non-mod notes.txt\n");
    // Skipped entries do not appear here: only D, E and F were opened and refused.
    ASSERT_EQ(failures.size(), 3u);
    EXPECT_EQ(failures[0].mod_path, mods() / "D");
    EXPECT_EQ(failures[0].error, ModOpenError::ManifestMissing);
    EXPECT_EQ(failures[0].details, "");
    EXPECT_EQ(failures[1].mod_path, mods() / "E");
    EXPECT_EQ(failures[1].error, ModOpenError::DuplicateMod);
    EXPECT_EQ(failures[1].details, "a");
    EXPECT_EQ(failures[2].mod_path, mods() / "F.zpm");
    EXPECT_EQ(failures[2].error, ModOpenError::WrongGame);
    EXPECT_EQ(failures[2].details, "other_game");

    ASSERT_EQ(context.get_mod_count(), 2u);
    EXPECT_EQ(context.get_mod_id(0), "a");
    EXPECT_EQ(context.get_mod_id(1), "b");
    // The refused mods in between take no index, so the two that opened are numbered 0 and 1.
    EXPECT_EQ(context.mod_order(), (std::vector<std::size_t>{0, 1}));
    EXPECT_TRUE(context.enabled_mods().empty());  // until load_mods_config

    // A second scan starts from nothing and gives the same indices.
    fs::remove_all(mods() / "A.zpm");
    scan();
    ASSERT_EQ(context.get_mod_count(), 2u);
    EXPECT_EQ(context.get_mod_id(0), "b");
    EXPECT_EQ(context.get_mod_id(1), "a");  // E's copy of "a" no longer comes second
    EXPECT_EQ(context.get_mod_path(1), mods() / "E");
}

TEST_F(ModManager, AMissingModsFolderOpensNothing) {
    EXPECT_TRUE(context.scan_mod_folder(folder / "absent").empty());
    EXPECT_EQ(context.get_mod_count(), 0u);
}

TEST_F(ModManager, AWrongGameStillClaimsItsIdForTheScan) {
    // The digits in the folder names fix the scan order, so the mod of the wrong game comes first.
    // Its id is recorded although it is refused, which turns the fitting mod after it into a
    // duplicate.
    mod_test::folder_mod(mods() / "1_wrong", mod_test::manifest("same", {{"game_id", "other_game"}}));
    mod_test::folder_mod(mods() / "2_right", mod_test::manifest("same"));
    const auto failures = scan();
    ASSERT_EQ(failures.size(), 2u);
    EXPECT_EQ(failures[0].error, ModOpenError::WrongGame);
    EXPECT_EQ(failures[1].error, ModOpenError::DuplicateMod);
    EXPECT_EQ(failures[1].details, "same");
}

TEST_F(ModManager, AManifestThatFailsToParseLeavesNoIdBehind) {
    // A lone brace is not valid JSON, so the open ends before there is an id to record. The name
    // sorts before "good", so the failure comes first and must not disturb the next mod.
    testbench::write_file(mods() / "bad.zpm", testbench::build_zip({{"mod.json", "{", false, {}}}));
    mod_test::folder_mod(mods() / "good", mod_test::manifest("x"));
    const auto failures = scan();
    ASSERT_EQ(failures.size(), 1u);
    EXPECT_EQ(failures[0].error, ModOpenError::ManifestParseFailed);
    EXPECT_EQ(context.get_mod_count(), 1u);
}

TEST_F(ModManager, ThumbnailsPreferDdsAndAreLeftOutWhenTooLarge) {
    // The contents only need to differ. They are compared as bytes and need not be real images.
    mod_test::folder_mod(mods() / "both", mod_test::manifest("both"),
                         {{"thumb.dds", "DDS", false, {}}, {"thumb.png", "PNG", false, {}}});
    mod_test::folder_mod(mods() / "png", mod_test::manifest("png"), {{"thumb.png", "PNG", false, {}}});
    mod_test::folder_mod(mods() / "none", mod_test::manifest("none"));
    // The entry states a size of 1 GiB for five bytes of content. That is above the limit of
    // 16777216, so the thumbnail is dropped, but the mod still opens.
    mod_test::zip_mod(mods() / "huge.zpm", mod_test::manifest("huge"),
                      {{"thumb.png", "small", false, uint64_t{1} << 30}});
    testing::internal::CaptureStderr();
    scan();
    EXPECT_EQ(testing::internal::GetCapturedStderr(),
              "Thumbnail thumb.png of mod huge is larger than 16777216 bytes and is left out\n");
    // Turns the thumbnail bytes into text. A mod without a thumbnail gives an empty string.
    auto text = [&](const std::string& id) {
        const auto& bytes = context.get_mod_thumbnail(id);
        return std::string(bytes.begin(), bytes.end());
    };
    EXPECT_EQ(text("both"), "DDS");
    EXPECT_EQ(text("png"), "PNG");
    EXPECT_EQ(text("none"), "");
    EXPECT_EQ(text("huge"), "");
    EXPECT_EQ(context.get_mod_count(), 4u);
}

TEST_F(ModManager, WithoutARequiredManifestAFolderGetsTheDefaultOne) {
    context.register_game("second_game");
    // folder_mod writes a mod.json, which is deleted again below to leave a mod folder without a
    // manifest.
    mod_test::folder_mod(mods() / "my_pack.old", "unused");
    fs::remove(mods() / "my_pack.old" / "mod.json");
    std::string error_param;
    ASSERT_EQ(context.open_mod_from_path(mods() / "my_pack.old", error_param, {}, false), ModOpenError::Good);
    // The default id is the folder name without its extension, so my_pack.old becomes my_pack.
    const auto details = context.get_details_for_mod("my_pack");
    ASSERT_TRUE(details.has_value());
    EXPECT_EQ(details->display_name, "my_pack");
    EXPECT_EQ(details->authors, std::vector<std::string>{"Unknown"});
    EXPECT_EQ(details->version, (zephr::ProjectVersion{0, 0, 0, ""}));
    EXPECT_TRUE(details->enabled_by_default);
    // With no manifest to name a game, the mod is listed under both registered games.
    EXPECT_EQ(context.get_mod_details("velquora").size(), 1u);
    EXPECT_EQ(context.get_mod_details("second_game").size(), 1u);
    // With the manifest required the same folder is refused.
    context.clear_opened_mods();
    EXPECT_EQ(context.open_mod_from_path(mods() / "my_pack.old", error_param, {}, true), ModOpenError::ManifestMissing);
    // A path that is not there gets its own code, different from a folder that lacks a manifest.
    EXPECT_EQ(context.open_mod_from_path(mods() / "absent", error_param, {}, true), ModOpenError::DoesNotExist);
}

TEST_F(ModManager, ContentTypesAreFoundByTheirFiles) {
    mod_test::zip_mod(mods() / "both.zpm", mod_test::manifest("both"),
                      {{"patch.bps", "BPS1", false, {}}, {"mod_syms.bin", "N64ZSYMS", false, {}}});
    mod_test::folder_mod(mods() / "plain", mod_test::manifest("plain"));
    scan();
    const auto both = context.get_details_for_mod("both");
    const auto plain = context.get_details_for_mod("plain");
    ASSERT_TRUE(both && plain);
    EXPECT_FALSE(both->runtime_toggleable);  // neither content type allows it
    EXPECT_TRUE(plain->runtime_toggleable);
    std::string error_param;
    const std::vector<uint8_t> zip = testbench::build_zip(
        {{"mod.json", mod_test::manifest("mem"), false, {}}, {"patch.bps", "x", false, {}}});
    ASSERT_EQ(context.open_mod_from_memory(zip.data(), zip.size(), error_param, {context.rom_patch_content_type()},
                                           true),
              ModOpenError::Good);
    EXPECT_FALSE(context.get_details_for_mod("mem")->runtime_toggleable);
    // A package opened from memory has no file behind it, so its path is empty.
    EXPECT_EQ(context.get_mod_path(2), fs::path{});
}

TEST_F(ModManager, InMemoryPackagesAreOpenedByEveryScan) {
    // Static storage keeps both buffers alive longer than the context, which opens the packages
    // again on each scan.
    static const std::vector<uint8_t> zip = testbench::build_zip({{"mod.json", mod_test::manifest("mem"), false, {}}});
    static const std::vector<uint8_t> bad = {1, 2, 3};
    context.add_in_memory_mod("builtin", zip.data(), zip.size());
    context.add_in_memory_mod("broken", bad.data(), bad.size());
    // The second pass must give the same result as the first: an id left over from it would make
    // "mem" a duplicate.
    for (int pass = 0; pass < 2; ++pass) {
        const auto failures = scan();
        ASSERT_EQ(failures.size(), 1u);
        // A failed in-memory package is reported under the name it was added with, in place of a
        // path.
        EXPECT_EQ(failures[0].mod_path, "broken");
        EXPECT_EQ(failures[0].error, ModOpenError::InvalidZip);
        ASSERT_EQ(context.get_mod_count(), 1u);
        EXPECT_EQ(context.get_mod_id(0), "mem");
    }
}

// Bad packages get their code and one line each, and never an exception.
TEST_F(ModManager, BadPackagesAreRefusedOneLineEach) {
    std::vector<uint8_t> zip = testbench::build_zip({{"mod.json", mod_test::manifest("t"), true, {}}});
    // The record that ends a zip is at least 22 bytes long, so losing ten bytes leaves it
    // incomplete and the archive cannot be opened.
    zip.resize(zip.size() - 10);
    testbench::write_file(mods() / "1_truncated.zpm", zip);
    // The entry states 4 GiB for a manifest of two characters. The archive itself opens, so the
    // error is FileReadError with the entry's name and not InvalidZip.
    testbench::write_file(mods() / "2_bomb.zpm",
                          testbench::build_zip({{"mod.json", "{}", true, uint64_t{4} << 30}}));
    // The manifest's name belongs to a directory here, which counts as having no manifest.
    fs::create_directories(mods() / "3_json_folder" / "mod.json");
    mod_test::folder_mod(mods() / "4_\xC0\xC1", "{\"game_id\": \"velquora\", \"id\": \"\xC0\"}");  // no UTF-8
    // Two links that point at each other lead to no file. They are passed over as non-mods, and
    // asking for their type must not throw.
    fs::create_symlink(mods() / "5_loop_b", mods() / "5_loop_a");
    fs::create_symlink(mods() / "5_loop_a", mods() / "5_loop_b");
    testbench::write_file(mods() / "6_not_zip.zpm", {'P', 'K', 3, 4});
    // A mod's id becomes the name of its config file, as in opts.json, so an id with path parts is
    // refused along with the manifest, and the details name the field "id".
    mod_test::folder_mod(mods() / "7_evil_id", mod_test::manifest("../../escape"));

    std::vector<zephr::ModOpenFailure> failures;
    ASSERT_NO_THROW(failures = scan());
    EXPECT_EQ(scan_output,
              "Opening mod 1_truncated\nOpening mod 2_bomb\nOpening mod 3_json_folder\nOpening mod 4_\xC0\xC1\n"
              "Skipping non-mod 5_loop_a\nSkipping non-mod 5_loop_b\nOpening mod 6_not_zip\nOpening mod 7_evil_id\n");
    const struct {
        const char* name;
        ModOpenError error;
        const char* details;
    } expected[] = {{"1_truncated.zpm", ModOpenError::InvalidZip, ""},
                    {"2_bomb.zpm", ModOpenError::FileReadError, "mod.json"},
                    {"3_json_folder", ModOpenError::ManifestMissing, ""},
                    {"4_\xC0\xC1", ModOpenError::ManifestParseFailed, ""},
                    {"6_not_zip.zpm", ModOpenError::InvalidZip, ""},
                    {"7_evil_id", ModOpenError::InvalidManifestSchema, "id"}};
    // This has to stop the test on a mismatch, because the loop below indexes expected by the
    // position in failures.
    ASSERT_EQ(failures.size(), std::size(expected));
    for (std::size_t i = 0; i < failures.size(); ++i) {
        EXPECT_EQ(failures[i].mod_path, mods() / expected[i].name) << i;
        EXPECT_EQ(failures[i].error, expected[i].error) << i;
        EXPECT_EQ(failures[i].details, expected[i].details) << i;
    }
    EXPECT_EQ(context.get_mod_count(), 0u);
}

TEST_F(ModManager, ADefaultIdFromANonUtf8NameIsWrittenReplacedNotLost) {
    // With a timeout of an hour the batch does not end by itself. It is written when the thread is
    // stopped, so the file is complete once stop_config_save_thread returns.
    context.set_config_save_batch_timeout(std::chrono::hours(1));
    context.start_config_save_thread();
    mod_test::folder_mod(mods() / "caf\xE9", "x");
    fs::remove(mods() / "caf\xE9" / "mod.json");
    std::string error_param;
    ASSERT_EQ(context.open_mod_from_path(mods() / "caf\xE9", error_param, {}, false), ModOpenError::Good);
    // In memory the id keeps its raw byte, so the mod is still found under the folder's real name.
    context.enable_mod("caf\xE9", true, true);
    context.stop_config_save_thread();
    const json written = json::parse(testbench::read_text_file(folder / "mods.json"));
    // JSON text has to be UTF-8, and a lone E9 byte is not. It is written as the replacement
    // character U+FFFD, whose bytes are EF BF BD.
    EXPECT_EQ(written["mod_order"], json::array({"caf\xEF\xBF\xBD"}));
}

// ---- enabled sets and order ----

class ModOrder : public ModManager {
protected:
    // Mods a, b, c in folders A, B, C; their manifests' dependencies as given.
    void open_abc(const json& a = {}, const json& b = {}, const json& c = {}) {
        // The folder names fix the scan order, so a, b and c have the indices 0, 1 and 2.
        mod_test::folder_mod(mods() / "A", mod_test::manifest("a", a));
        mod_test::folder_mod(mods() / "B", mod_test::manifest("b", b));
        mod_test::folder_mod(mods() / "C", mod_test::manifest("c", c));
    }
};

TEST_F(ModOrder, ModsNamedByTheFileFollowTheNewOnesInTheFilesOrder) {
    open_abc();
    write_text_file(folder / "mods.json", R"({"enabled_mods": ["a"], "mod_order": ["b", "a", "gone"]})");
    scan_and_apply();
    // c is not named by the file and goes to the front, then b and a follow as listed. "gone"
    // matches no open mod and leaves no gap.
    EXPECT_EQ(order_ids(), (std::vector<std::string>{"c", "b", "a"}));
    EXPECT_EQ(context.get_mod_order_index("a"), 2u);
    EXPECT_EQ(context.get_mod_order_index("c"), 0u);
    // The index overload takes the mod's scan index: 1 is b, which also stands second in the
    // order.
    EXPECT_EQ(context.get_mod_order_index(std::size_t{1}), 1u);
    // b is listed and not enabled: stays off though enabled by default; c is
    // in neither: on by default.
    EXPECT_EQ(sorted(context.enabled_mods()), (std::set<std::string>{"a", "c"}));
}

TEST_F(ModOrder, WithoutAReadableFileTheScanOrderAndTheDefaultsHold) {
    // b is off by default, which shows that the manifest's default is applied and not simply
    // everything turned on.
    open_abc({}, {{"enabled_by_default", false}});
    write_text_file(folder / "mods.json", "not json");
    scan_and_apply();
    EXPECT_EQ(order_ids(), (std::vector<std::string>{"a", "b", "c"}));
    EXPECT_EQ(sorted(context.enabled_mods()), (std::set<std::string>{"a", "c"}));
}

TEST_F(ModOrder, AnIdListedTwiceKeepsItsLaterPlace) {
    open_abc();
    write_text_file(folder / "mods.json", R"({"mod_order": ["a", "b", "a"]})");
    scan_and_apply();
    // The second mention of a decides its place, so b comes before it. c is not listed and stays
    // in front.
    EXPECT_EQ(order_ids(), (std::vector<std::string>{"c", "b", "a"}));
}

TEST_F(ModOrder, RequiredDependenciesAreEnabledAutomaticallyAndTransitively) {
    // Enabled by default is turned off in the three manifests, so what is enabled later comes only
    // from the calls below.
    open_abc({{"dependencies", json::array({"b"})}, {"enabled_by_default", false}},
             {{"dependencies", json::array({"c:1.0.0"})},
              {"optional_dependencies", json::array({"a"})},
              {"enabled_by_default", false}},
             {{"enabled_by_default", false}});
    scan_and_apply();
    context.enable_mod("a", true, false);
    EXPECT_EQ(sorted(context.enabled_mods()), (std::set<std::string>{"a"}));
    // b comes in through a, and c through b. They are kept apart from the mods that the user
    // enabled.
    EXPECT_EQ(sorted(context.auto_enabled_mods()), (std::set<std::string>{"b", "c"}));
    // Enabling b directly moves it into the enabled set. Turning it off again does not remove it
    // but puts it back among the automatic ones, because a is still on.
    context.enable_mod("b", true, false);
    context.enable_mod("b", false, false);  // a still requires it
    EXPECT_EQ(sorted(context.enabled_mods()), (std::set<std::string>{"a"}));
    EXPECT_TRUE(context.is_mod_auto_enabled("b"));
    // With a off nothing requires b, and so nothing requires c, which empties both sets.
    context.enable_mod("a", false, false);
    EXPECT_TRUE(context.enabled_mods().empty());
    EXPECT_TRUE(context.auto_enabled_mods().empty());
}

struct CycleCase {
    const char* name;
    json a, b, c;
    // In a cycle this includes a itself, because a mod that a brings in requires it in turn.
    std::set<std::string> auto_enabled;  // after enabling a
};

// gtest finds this overload and prints a case by its name, which keeps the JSON members out of the
// messages.
void PrintTo(const CycleCase& c, std::ostream* os) { *os << c.name; }

class DependencyCycles : public ModOrder, public testing::WithParamInterface<CycleCase> {};

TEST_P(DependencyCycles, AreLegalAndTheWalksEnd) {
    const CycleCase& c = GetParam();
    open_abc(c.a, c.b, c.c);
    // load_mods_config is left out on purpose: it would enable mods by default before the test
    // enables a.
    scan();
    context.enable_mod("a", true, false);
    EXPECT_EQ(sorted(context.auto_enabled_mods()), c.auto_enabled);
    context.enable_mod("a", false, false);
    // The members of a cycle still require each other here, but with no enabled mod left they must
    // not keep one another on.
    EXPECT_TRUE(context.auto_enabled_mods().empty());
}

// "self" shows that a mod requiring itself is listed as automatic too. "missing_one" shows that an
// id without a mod is still listed and that the walk goes on to b after it.
INSTANTIATE_TEST_SUITE_P(
    Table, DependencyCycles,
    testing::Values(CycleCase{"two", {{"dependencies", json::array({"b"})}}, {{"dependencies", json::array({"a"})}}, {}, {"a", "b"}},
                    CycleCase{"three",
                              {{"dependencies", json::array({"b"})}},
                              {{"dependencies", json::array({"c"})}},
                              {{"dependencies", json::array({"a"})}},
                              {"a", "b", "c"}},
                    CycleCase{"self", {{"dependencies", json::array({"a"})}}, {}, {}, {"a"}},
                    CycleCase{"missing_one", {{"dependencies", json::array({"nowhere", "b"})}}, {}, {}, {"nowhere", "b"}}),
    [](const testing::TestParamInfo<CycleCase>& param_info) { return std::string(param_info.param.name); });

TEST_F(ModOrder, SetModIndexMovesAmongTheModsOfTheGame) {
    context.register_game("other");
    open_abc();
    // d belongs to another game. It keeps its place in the full order but is not counted in
    // positions given for velquora.
    mod_test::folder_mod(mods() / "D", mod_test::manifest("d", {{"game_id", "other"}}));
    scan_and_apply();
    ASSERT_EQ(order_ids(), (std::vector<std::string>{"a", "b", "c", "d"}));

    context.set_mod_index("velquora", "a", 1);  // visible position 0 to 1: a swap
    EXPECT_EQ(order_ids(), (std::vector<std::string>{"b", "a", "c", "d"}));
    context.set_mod_index("velquora", "b", 99);  // past the end: last
    EXPECT_EQ(order_ids(), (std::vector<std::string>{"a", "c", "d", "b"}));
    // For velquora the order reads a, c, b, so position 2 is where b already stands and nothing
    // moves.
    context.set_mod_index("velquora", "b", 2);  // d is not counted
    EXPECT_EQ(order_ids(), (std::vector<std::string>{"a", "c", "d", "b"}));
    context.set_mod_index("velquora", "b", 0);
    EXPECT_EQ(order_ids(), (std::vector<std::string>{"b", "a", "c", "d"}));
    context.set_mod_index("", "d", 0);  // every mod counts without a game
    EXPECT_EQ(order_ids(), (std::vector<std::string>{"d", "b", "a", "c"}));
    // The three calls name a mod of another game, an unknown game and an unknown mod. They have to
    // leave the order as it is.
    context.set_mod_index("velquora", "d", 3);  // not a mod of this game: nothing
    context.set_mod_index("unknown_game", "a", 3);
    context.set_mod_index("velquora", "nobody", 0);
    EXPECT_EQ(order_ids(), (std::vector<std::string>{"d", "b", "a", "c"}));
    // Looking up a mod's position must still be the inverse of mod_order after the moves.
    for (std::size_t i = 0; i < 4; ++i) EXPECT_EQ(context.get_mod_order_index(context.mod_order()[i]), i);
}

TEST_F(ModOrder, OnceModsAreLoadedOnlyRuntimeToggleableModsOfTheGameChange) {
    // Both mods start disabled, so load_mods has neither of them to load. The empty mod_syms.bin
    // is there only to give the mod a content type that cannot be toggled at run time.
    mod_test::folder_mod(mods() / "code", mod_test::manifest("code", {{"enabled_by_default", false}}),
                         {{"mod_syms.bin", "", false, {}}});
    mod_test::folder_mod(mods() / "plain", mod_test::manifest("plain", {{"enabled_by_default", false}}));
    scan_and_apply();
    uint32_t used = 0;
    ASSERT_TRUE(context.load_mods("velquora", nullptr, 0x81000000, used).empty());
    // This request is dropped without an error because the mods are loaded. The one for "plain"
    // goes through.
    context.enable_mod("code", true, false);
    context.enable_mod("plain", true, false);
    EXPECT_EQ(sorted(context.enabled_mods()), (std::set<std::string>{"plain"}));
    // After unloading, the limit to toggleable mods no longer applies, so the same request now
    // succeeds.
    context.unload_mods();
    context.enable_mod("code", true, false);
    EXPECT_TRUE(context.is_mod_enabled("code"));
}

TEST_F(ModOrder, ContainerTypesRefuseDotsAndRepeats) {
    EXPECT_FALSE(context.register_container_type("zpm", {}, true));  // the built-in one
    // A dot inside the type name is refused, while the empty name further down is accepted.
    EXPECT_FALSE(context.register_container_type("tar.gz", {}, true));
    EXPECT_TRUE(context.register_container_type("pak", {context.code_content_type()}, false));
    EXPECT_FALSE(context.register_container_type("pak", {}, false));
    EXPECT_TRUE(context.register_container_type("", {}, true));
    // No content type has the index 99, so the container type is not registered.
    EXPECT_FALSE(context.register_container_type("x", {99}, true));
    // A registered extension makes a package.
    mod_test::zip_mod(mods() / "p.pak", mod_test::manifest("p"));
    scan();
    EXPECT_EQ(context.get_mod_id(0), "p");
}

TEST_F(ModOrder, DependencyStatusSaysWhetherADeclaredModIsLoaded) {
    open_abc({{"dependencies", json::array({"b:2.0.0"})}});
    scan();
    EXPECT_EQ(context.get_dependency_status(0, "c"), zephr::mod_dependency_not_declared);
    // b is open but load_mods was not called. The status asks for loaded mods, so a declared
    // dependency that is merely open counts as missing.
    EXPECT_EQ(context.get_dependency_status(0, "b"), zephr::mod_dependency_missing);
    // An index past the last mod is answered like an undeclared dependency and does not throw.
    EXPECT_EQ(context.get_dependency_status(9, "b"), zephr::mod_dependency_not_declared);
}

// ---- option values ----

class ModOptions : public ModManager {
protected:
    // Writes the mod but does not scan, so a test can start the save thread first. The base SetUp
    // has to run before it, as it creates the mods folder.
    void SetUp() override {
        ModManager::SetUp();
        mod_test::folder_mod(mods() / "opts", mod_test::manifest("opts", mod_test::options_schema()));
    }
};

TEST_F(ModOptions, UnsetOptionsReadTheirDefaultsAndOnlySuitingValuesAreStored) {
    scan();
    using zephr::ConfigValueVariant;
    // An enum value is held as the index of its entry, not as its text.
    EXPECT_EQ(context.get_mod_config_value(0, "quality"), ConfigValueVariant{uint32_t{1}});
    EXPECT_EQ(context.get_mod_config_value(0, "scale"), ConfigValueVariant{1.5});
    EXPECT_EQ(context.get_mod_config_value(0, "name"), ConfigValueVariant{std::string("none")});
    // An unknown option, index or mod id gives the empty variant, so a caller can tell "no such
    // option" from a default.
    EXPECT_EQ(context.get_mod_config_value(0, "missing"), ConfigValueVariant{});
    EXPECT_EQ(context.get_mod_config_value(1, "quality"), ConfigValueVariant{});
    EXPECT_EQ(context.get_mod_config_value("nobody", "quality"), ConfigValueVariant{});

    // The rows build on each other: a refused value leaves the one stored by an earlier row. After
    // 2 is set for "quality", both 3 and 1.0 leave 2 in place, and an empty value does not clear
    // "name".
    const struct {
        const char* option;
        ConfigValueVariant value;
        ConfigValueVariant after;
    } cases[] = {
        {"quality", uint32_t{2}, uint32_t{2}},
        {"quality", uint32_t{3}, uint32_t{2}},  // one past the entries: not stored
        {"quality", 1.0, uint32_t{2}},
        {"scale", 0.25, 0.25},
        {"scale", uint32_t{1}, 0.25},
        {"name", std::string("abc"), std::string("abc")},
        {"name", ConfigValueVariant{}, std::string("abc")},
    };
    for (const auto& c : cases) {
        context.set_mod_config_value("opts", c.option, c.value);
        EXPECT_EQ(context.get_mod_config_value("opts", c.option), c.after) << c.option;
    }
}

TEST_F(ModOptions, ValuesSurviveAWriteAndTheNextOpen) {
    context.set_config_save_batch_timeout(std::chrono::hours(1));
    context.start_config_save_thread();
    scan();
    context.set_mod_config_value(0, "quality", uint32_t{2});
    context.set_mod_config_value(0, "scale", 0.5);
    context.stop_config_save_thread();

    const json written = json::parse(testbench::read_text_file(config_dir() / "opts.json"));
    EXPECT_EQ(written["mod_id"], "opts");
    EXPECT_EQ(written["mod_version"], "1.0.0");
    // Index 2 is written as the entry's text. "name" was not set, so it is left out: defaults are
    // not copied into the file.
    EXPECT_EQ(written["storage"], json({{"quality", "High"}, {"scale", 0.5}}));
    EXPECT_TRUE(written.contains("zephr_version"));

    scan();  // opens the mod again and reads its file
    EXPECT_EQ(context.get_mod_config_value(0, "quality"), zephr::ConfigValueVariant{uint32_t{2}});
    EXPECT_EQ(context.get_mod_config_value(0, "scale"), zephr::ConfigValueVariant{0.5});
}

// ---- the files ----

TEST(ModsConfigFile, ReadsWhatItCanAndIgnoresTheRest) {
    // The result is false only when neither the file nor its backup can be parsed, and then the
    // outputs stay as they were. A file that parses gives true even if a list in it is unusable.
    // An order list with a wrong element comes back empty, while an order that is no list leaves
    // the old one.
    const struct {
        const char* name;
        const char* text;  // nullptr: no file
        const char* backup;
        bool result;
        std::set<std::string> enabled;
        std::vector<std::string> order;
    } cases[] = {
        {"absent", nullptr, nullptr, false, {}, {"untouched"}},
        {"valid", R"({"enabled_mods": ["a", "b", "a"], "mod_order": ["b", "a"]})", nullptr, true, {"a", "b"},
         {"b", "a"}},
        {"enabled_with_a_number", R"({"enabled_mods": ["a", 1]})", nullptr, true, {}, {"untouched"}},
        {"order_with_a_number", R"({"mod_order": ["a", 2, "b"]})", nullptr, true, {}, {}},
        {"order_a_string", R"({"mod_order": "a"})", nullptr, true, {}, {"untouched"}},
        {"root_array", R"(["a"])", nullptr, true, {}, {"untouched"}},
        {"text_after_the_object", R"({"mod_order": ["x"]} trailing)", nullptr, true, {}, {"x"}},
        {"corrupt_with_backup", "{\"mod_order\": [", R"({"mod_order": ["from_backup"]})", true, {},
         {"from_backup"}},
        {"corrupt_without_backup", "{", nullptr, false, {}, {"untouched"}},
        {"empty", "", nullptr, false, {}, {"untouched"}},
    };
    for (const auto& c : cases) {
        // A new folder per case keeps one case's backup from being read by the next.
        testbench::TempFolder folder;
        if (c.text) write_text_file(folder / "mods.json", c.text);
        if (c.backup) write_text_file(folder / "mods.json.bak", c.backup);
        std::unordered_set<std::string> enabled;
        // The old entry shows whether the read replaced the list, emptied it or left it alone.
        std::vector<std::string> order{"untouched"};
        EXPECT_EQ(zephr::read_mods_config_file(folder / "mods.json", enabled, order), c.result) << c.name;
        EXPECT_EQ(std::set<std::string>(enabled.begin(), enabled.end()), c.enabled) << c.name;
        EXPECT_EQ(order, c.order) << c.name;
    }
}

TEST(ModsConfigFile, IsWrittenIndentedByFour) {
    testbench::TempFolder folder;
    ASSERT_TRUE(zephr::write_mods_config_file(folder / "mods.json", {"b"}, {"a", "b"}));
    EXPECT_EQ(testbench::read_text_file(folder / "mods.json"),
              "{\n    \"enabled_mods\": [\n        \"b\"\n    ],\n    \"mod_order\": [\n        \"a\",\n        \"b\"\n"
              "    ]\n}");
    // The second write keeps the first as the backup.
    ASSERT_TRUE(zephr::write_mods_config_file(folder / "mods.json", {}, {}));
    EXPECT_TRUE(fs::exists(folder / "mods.json.bak"));
    // The write does not create a missing folder. It reports the failure through its result.
    EXPECT_FALSE(zephr::write_mods_config_file(folder / "missing" / "mods.json", {}, {}));
}

class ModConfigFile : public testing::Test {
protected:
    void SetUp() override {
        // The schema is taken from a parsed manifest, so these tests use the same options as the
        // ones with real mod folders.
        zephr::ModManifest manifest;
        std::string error_param;
        const std::string text = mod_test::manifest("opts", mod_test::options_schema());
        ASSERT_EQ(zephr::parse_mod_manifest(manifest, {text.begin(), text.end()}, error_param), ModOpenError::Good);
        schema = std::move(manifest.config_schema);
    }
    // Replaces the file and reads it straight back into values, returning what the read reports.
    bool read(const std::string& text, zephr::ModConfigValues& values) {
        write_text_file(folder / "opts.json", text);
        return zephr::read_mod_config_file(folder / "opts.json", "opts", values, schema);
    }
    testbench::TempFolder folder;
    zephr::ModConfigSchema schema;
};

TEST_F(ModConfigFile, EnumTextsNumbersAndStringsRoundTrip) {
    // "undeclared" is not in the schema, so the write drops it and it is missing both from the
    // file and from what is read back.
    const zephr::ModConfigValues values = {
        {"quality", uint32_t{2}}, {"scale", 0.5}, {"name", std::string("x")}, {"undeclared", 1.0}};
    ASSERT_TRUE(zephr::write_mod_config_file(folder / "opts.json", "opts", {2, 3, 4, "-b"}, values, schema));
    const json written = json::parse(testbench::read_text_file(folder / "opts.json"));
    // The suffix already starts with its dash, and the writer adds no second one.
    EXPECT_EQ(written["mod_version"], "2.3.4-b");
    EXPECT_EQ(written["storage"], json({{"quality", "High"}, {"scale", 0.5}, {"name", "x"}}));

    zephr::ModConfigValues back;
    ASSERT_TRUE(zephr::read_mod_config_file(folder / "opts.json", "opts", back, schema));
    EXPECT_EQ(back, (zephr::ModConfigValues{{"quality", uint32_t{2}}, {"scale", 0.5}, {"name", std::string("x")}}));
}

TEST_F(ModConfigFile, EmptyValuesGiveANullStorage) {
    ASSERT_TRUE(zephr::write_mod_config_file(folder / "opts.json", "opts", {1, 0, 0, ""}, {}, schema));
    const json written = json::parse(testbench::read_text_file(folder / "opts.json"));
    // No stored value gives null here and not an empty object.
    EXPECT_TRUE(written["storage"].is_null());
    EXPECT_EQ(written.size(), 4u);
    zephr::ModConfigValues back;
    // A null storage holds nothing to read, so the file just written is reported as unread.
    EXPECT_FALSE(zephr::read_mod_config_file(folder / "opts.json", "opts", back, schema));
    EXPECT_TRUE(back.empty());
}

TEST_F(ModConfigFile, ForeignOrMalformedFilesStoreNothing) {
    // A file with a foreign or non-text mod_id, or a storage that is no object, is refused with
    // false. Once those fit the result is true, and unsuitable entries are skipped one by one:
    // "high" does not match the enum text in case, and a bool is not a number. The integer 7 is
    // accepted and read as 7.0.
    const struct {
        const char* name;
        const char* text;
        bool result;
        zephr::ModConfigValues values;
    } cases[] = {
        {"foreign_mod_id", R"({"mod_id": "other", "storage": {"scale": 2}})", false, {}},
        {"mod_id_number", R"({"mod_id": 1, "storage": {"scale": 2}})", false, {}},
        {"storage_array", R"({"mod_id": "opts", "storage": []})", false, {}},
        {"wrong_kinds",
         R"({"mod_id": "opts", "storage": {"scale": "0.5", "quality": "high", "name": 3, "other": 1}})",
         true,
         {}},
        {"number_kinds", R"({"mod_id": "opts", "storage": {"scale": 7, "quality": "Low", "name": "n"}})", true,
         {{"scale", 7.0}, {"quality", uint32_t{0}}, {"name", std::string("n")}}},
        {"bool_is_no_number", R"({"mod_id": "opts", "storage": {"scale": true}})", true, {}},
    };
    for (const auto& c : cases) {
        zephr::ModConfigValues values;
        EXPECT_EQ(read(c.text, values), c.result) << c.name;
        EXPECT_EQ(values, c.values) << c.name;
    }
}

// ---- the config save thread ----

class ModSaving : public ModOptions {
protected:
    // Adds a second mod with the same options, so a test can see that changes to one do not write
    // the other's file. opts gets index 0 and second index 1.
    void SetUp() override {
        ModOptions::SetUp();
        mod_test::folder_mod(mods() / "second", mod_test::manifest("second", mod_test::options_schema()));
        scan_and_apply();
    }
};

TEST_F(ModSaving, TenChangesInABatchAreOneWriteOfTheModsFile) {
    context.set_config_save_batch_timeout(std::chrono::hours(1));  // the batch ends with the thread
    context.start_config_save_thread();
    for (int i = 0; i < 10; ++i) context.set_mod_config_value("opts", "scale", 0.1 * i);
    // Both changes and the move after them concern mods.json, so together they may cost only one
    // write of it.
    context.enable_mod("second", false, true);
    context.enable_mod("second", true, true);
    context.set_mod_index("velquora", "second", 0);
    context.stop_config_save_thread();
    EXPECT_EQ(context.mod_config_file_writes(), 1u);
    EXPECT_EQ(context.mods_config_file_writes(), 1u);
    // Being enabled or moved is recorded in mods.json. No option of this mod changed, so it gets
    // no file of its own.
    EXPECT_FALSE(fs::exists(config_dir() / "second.json"));
    const json mods_file = json::parse(testbench::read_text_file(folder / "mods.json"));
    EXPECT_EQ(mods_file["mod_order"], json::array({"second", "opts"}));
    const json opts = json::parse(testbench::read_text_file(config_dir() / "opts.json"));
    // Only the last of the ten values is written, the one for i = 9.
    EXPECT_DOUBLE_EQ(opts["storage"]["scale"].get<double>(), 0.1 * 9);
}

TEST_F(ModSaving, ABatchIsWrittenOnceTheTimeoutPassesWithoutARequest) {
    context.set_config_save_batch_timeout(std::chrono::milliseconds(1));
    context.start_config_save_thread();
    context.set_mod_config_value("opts", "name", std::string("soon"));
    // Waits for the write, not for a time: the count is what is checked.
    for (int i = 0; i < 5000 && context.mod_config_file_writes() == 0; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    EXPECT_EQ(context.mod_config_file_writes(), 1u);
    EXPECT_EQ(context.mods_config_file_writes(), 0u);
    context.stop_config_save_thread();
    // Stopping the thread after the batch is written must not write it a second time.
    EXPECT_EQ(context.mod_config_file_writes(), 1u);
}

TEST_F(ModSaving, AnUndeclaredOptionStillWritesTheModsFileAgain) {
    context.set_config_save_batch_timeout(std::chrono::hours(1));
    context.start_config_save_thread();
    context.set_mod_config_value("opts", "undeclared", 1.0);
    context.stop_config_save_thread();
    // The value is not stored, but the request still counts, so the file is written and its
    // storage is null.
    EXPECT_EQ(context.mod_config_file_writes(), 1u);
    EXPECT_TRUE(json::parse(testbench::read_text_file(config_dir() / "opts.json"))["storage"].is_null());
}

// Lists the files below root as relative paths, which keeps the temporary folder's own name out of
// the comparison. Directories are left out.
std::set<fs::path> files_under(const fs::path& root) {
    std::set<fs::path> files;
    for (const auto& e : fs::recursive_directory_iterator(root))
        if (!e.is_directory()) files.insert(fs::relative(e.path(), root));
    return files;
}

TEST_F(ModSaving, NothingIsWrittenButModsJsonAndTheModsOwnFile) {
    // Taken before the first change, so the manifests and folders made in SetUp do not count as
    // written.
    const std::set<fs::path> before = files_under(folder.path());
    context.set_config_save_batch_timeout(std::chrono::hours(1));
    context.start_config_save_thread();
    context.set_mod_config_value("opts", "quality", uint32_t{0});
    context.enable_mod("opts", false, true);
    // A rescan while the changes wait to be written must not add files of its own either.
    scan_and_apply();
    context.stop_config_save_thread();
    std::set<fs::path> added;
    for (const fs::path& p : files_under(folder.path()))
        if (!before.contains(p)) added.insert(p);
    EXPECT_EQ(added, (std::set<fs::path>{"mods.json", fs::path("mod_config") / "opts.json"}));
}

TEST(ModSavingPaths, WithoutPathsNothingIsReadOrWritten) {
    testbench::TempFolder folder;
    // This context gets no config paths. The thread runs and receives requests, but it has nowhere
    // to write.
    zephr::ModContext context;
    context.register_game("velquora");
    mod_test::folder_mod(folder / "mods" / "opts", mod_test::manifest("opts", mod_test::options_schema()));
    context.set_config_save_batch_timeout(std::chrono::hours(1));
    context.start_config_save_thread();
    testing::internal::CaptureStdout();
    context.scan_mod_folder(folder / "mods");
    testing::internal::GetCapturedStdout();
    context.set_mod_config_value(0, "scale", 2.0);
    context.enable_mod("opts", true, true);
    context.stop_config_save_thread();
    EXPECT_EQ(context.mod_config_file_writes(), 0u);
    EXPECT_EQ(context.mods_config_file_writes(), 0u);
    // The manifest that the test made itself is the only file left.
    EXPECT_EQ(files_under(folder.path()), (std::set<fs::path>{fs::path("mods") / "opts" / "mod.json"}));
}

}  // namespace

// The mod package installer over a temporary user folder: inputs are zips
// built at run time; each scenario checks the messages, the staged records
// and the mods folder after install, after finish and after cancel.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <list>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "mod_test_packages.h"
#include "testbench/temp_folder.h"
#include "testbench/zip_builder.h"
#include "zephr/user_data_folder.h"
#include "zephrui/mod_installer.h"

namespace {

namespace fs = std::filesystem;
using testbench::ZipEntry;

// Returned as a string because ZipEntry::data holds one, so a built zip can itself be an entry of
// another zip: zip("c.zip", {entry("m.zpm", mod_package("m"))}) is a package inside a container.
std::string zip_text(const std::vector<ZipEntry>& entries) {
    const std::vector<uint8_t> bytes = testbench::build_zip(entries);
    return {bytes.begin(), bytes.end()};
}

// A ".zpm" package's bytes: a manifest of `id` ("Mod <id>", version 1.0.0).
std::string mod_package(const std::string& id) {
    ZipEntry manifest;
    manifest.name = "mod.json";
    manifest.data = mod_test::manifest(id);
    // Deflated here, while mod_zpm() stores its manifest uncompressed, so the table reads
    // manifests of both kinds.
    manifest.deflate = true;
    return zip_text({manifest});
}

// Going through u8string makes the bytes count as UTF-8 whatever the narrow encoding is. listing()
// and mods_relative() convert back the same way, so "mödé.zpm" compares equal after the round
// trip.
fs::path u8path(const std::string& utf8) { return fs::path(std::u8string(utf8.begin(), utf8.end())); }

// What to put on disk is chosen by write_inputs(): `folder` wins, then a non-empty `raw`, and
// otherwise `entries` is built into a zip. An empty `raw` therefore means a zip, so an empty plain
// file can't be described.
struct Input {
    std::string name;               // UTF-8, inside the input folder
    std::vector<ZipEntry> entries;  // the zip's entries
    bool folder = false;            // a folder instead of a zip
    std::string raw;                // plain bytes instead of a zip when not empty
};

// `declared_size` makes the header lie about the entry's size. Left out, it stays unset;
// InflatesPastItsSize passes 64 for data of more than 4096 bytes.
ZipEntry entry(const std::string& name, const std::string& data, bool deflate = false,
               std::optional<uint64_t> declared_size = std::nullopt) {
    ZipEntry e;
    e.name = name;
    e.data = data;
    e.deflate = deflate;
    e.declared_size = declared_size;
    return e;
}
Input zip(const std::string& name, std::vector<ZipEntry> entries) { return Input{name, std::move(entries), false, {}}; }
Input folder(const std::string& name) { return Input{name, {}, true, {}}; }
Input raw(const std::string& name, const std::string& bytes) { return Input{name, {}, false, bytes}; }
// A ".zpm" file holding the manifest of `id`.
Input mod_zpm(const std::string& name, const std::string& id) {
    return zip(name, {entry("mod.json", mod_test::manifest(id))});
}

// What one element of result.installations should hold. The paths are final names even while the
// files are staged: after install the record says "m.zpm" and the folder holds "m.zpm.new".
struct Record {
    std::string mod_id;
    std::string display_name;
    std::string version;  // major.minor.patch
    std::string path;     // relative to the mods folder
    std::vector<std::string> additional;
    bool needs_overwrite;
};

// The table fills this by position, so the order of the fields matters. The three sets are
// complete listings compared for equality, so a stray file fails a row just as a missing one does.
struct Scenario {
    std::string name;
    std::vector<Input> inputs;
    std::vector<std::pair<std::string, std::string>> existing;  // mods folder files before ("x/" a folder)
    std::vector<std::string> messages;                          // "{in}" stands for the input folder
    // In the order the installer must report them; the test compares by index.
    std::vector<Record> records;
    std::set<std::string> after_install;
    std::set<std::string> after_finish;
    std::set<std::string> after_cancel;
};

// Points the process-wide user data folder at a temporary one for the length of a test. The layout
// is user/mods for the installer's output, in/ for the packages and outside/ as a place that must
// stay untouched, all under `temp`.
class Installer : public testing::Test {
protected:
    void SetUp() override {
        // Read before the next line replaces it; otherwise TearDown() would put the temporary path
        // back, not the earlier one.
        previous_ = zephr::get_user_data_folder();
        zephr::set_user_data_folder(temp / "user");
        fs::create_directories(mods());
        fs::create_directories(inputs());
        // A sibling of the user folder, used as the target of symlinks that lead out of the mods
        // folder.
        fs::create_directories(temp / "outside");
    }
    void TearDown() override {
        // The replaced operations are shared state that outlives a test. Without this reset, the
        // failing rename or the 100-byte free space would carry over into the next test in the
        // process.
        zephrui::set_install_file_operations({});
        zephr::set_user_data_folder(previous_);
    }
    fs::path mods() const { return temp / "user" / "mods"; }
    fs::path inputs() const { return temp / "in"; }

    // Returns the paths in the order given, which matters because messages and records are
    // expected in input order.
    std::list<fs::path> write_inputs(const std::vector<Input>& list) {
        std::list<fs::path> paths;
        for (const Input& input : list) {
            const fs::path path = inputs() / u8path(input.name);
            if (input.folder) fs::create_directories(path);
            else if (!input.raw.empty()) testbench::write_text_file(path, input.raw);
            else testbench::write_file(path, testbench::build_zip(input.entries));
            paths.push_back(path);
        }
        return paths;
    }
    void write_existing(const std::vector<std::pair<std::string, std::string>>& files) {
        for (const auto& [name, text] : files) {
            // A trailing slash makes a folder and ignores the text; {"sub/", ""} gives an empty
            // folder. Names must not be empty, since back() needs a character.
            if (name.back() == '/') fs::create_directories(mods() / u8path(name));
            else testbench::write_text_file(mods() / u8path(name), text);
        }
    }
    // Every file and folder under `folder`, relative, as UTF-8 ("x/" for folders).
    static std::set<std::string> listing(const fs::path& folder) {
        std::set<std::string> names;
        // The iterator doesn't descend into symlinked folders by default, so a link shows up as
        // one name and what lies behind it needs its own listing.
        for (const auto& entry : fs::recursive_directory_iterator(folder)) {
            // Works on the path text only and resolves no links, so a link keeps its own name
            // here.
            const std::u8string relative = entry.path().lexically_relative(folder).u8string();
            std::string name(relative.begin(), relative.end());
            // is_directory() follows links, so the second check is what keeps a link to a folder
            // from being listed like a real one: mods/out appears as "out", not "out/".
            if (entry.is_directory() && !entry.is_symlink()) name += "/";
            names.insert(name);
        }
        return names;
    }
    // Purely lexical, so a path that left the mods folder would come out with ".." in it and fail
    // the comparison instead of being hidden.
    std::string mods_relative(const fs::path& path) const {
        const std::u8string relative = path.lexically_relative(mods()).u8string();
        return {relative.begin(), relative.end()};
    }
    // Replaces the first marker only. "{in}/m.zpm is not a mod." becomes the same text with the
    // temporary input folder in front, which isn't known when the table is built.
    std::string expand(std::string text) const {
        const std::string marker = "{in}";
        if (const auto at = text.find(marker); at != std::string::npos) text.replace(at, marker.size(), inputs().string());
        return text;
    }

    testbench::TempFolder temp;
    fs::path previous_;
};

class InstallerScenarios : public Installer, public testing::WithParamInterface<Scenario> {};

// Runs the row twice from the same starting state, because finishing and cancelling both use up
// the staged files. The checks after install are repeated in both passes.
TEST_P(InstallerScenarios, MessagesRecordsAndFiles) {
    const Scenario& s = GetParam();
    for (const bool finish : {true, false}) {
        SCOPED_TRACE(finish ? "finish" : "cancel");
        // SetUp() runs once for both passes, so the folders are emptied by hand. Otherwise an
        // "m.zpm" committed by the finish pass would still be there in the cancel pass, and the
        // install would report needs_overwrite as true where the row wants false.
        fs::remove_all(mods());
        fs::remove_all(inputs());
        fs::create_directories(mods());
        fs::create_directories(inputs());
        write_existing(s.existing);
        const std::list<fs::path> paths = write_inputs(s.inputs);

        zephrui::ModInstallResult result;
        // Seeded so that the comparison below also proves install_mods() drops old messages: the
        // expected list never contains this one.
        result.error_messages.push_back("left from before");
        zephrui::install_mods(paths, result);
        std::vector<std::string> expected_messages;
        for (const std::string& m : s.messages) expected_messages.push_back(expand(m));
        EXPECT_EQ(result.error_messages, expected_messages);
        // Must stop the test on a mismatch, since the loop indexes both lists up to the expected
        // size.
        ASSERT_EQ(result.installations.size(), s.records.size());
        for (std::size_t i = 0; i < s.records.size(); ++i) {
            const zephrui::ModInstallation& got = result.installations[i];
            const Record& want = s.records[i];
            EXPECT_EQ(got.mod_id, want.mod_id);
            EXPECT_EQ(got.display_name, want.display_name);
            // Joined into one string so a failure shows the whole version. Rows without a manifest
            // differ: a texture pack given directly has 0.0.0, one found inside a container has
            // -1.-1.-1.
            EXPECT_EQ(std::to_string(got.mod_version.major) + "." + std::to_string(got.mod_version.minor) + "." +
                          std::to_string(got.mod_version.patch),
                      want.version);
            EXPECT_EQ(got.mod_version.suffix, "");
            EXPECT_EQ(mods_relative(got.mod_path), want.path);
            std::vector<std::string> additional;
            for (const fs::path& p : got.additional_files) additional.push_back(mods_relative(p));
            EXPECT_EQ(additional, want.additional);
            EXPECT_EQ(got.needs_overwrite, want.needs_overwrite);
        }
        EXPECT_EQ(listing(mods()), s.after_install);

        // Seeded again: the empty list expected at the end shows both that the old message was
        // cleared and that the step reported no problem of its own.
        std::vector<std::string> messages{"left from before"};
        if (finish) {
            zephrui::finish_mod_installation(result, messages);
            EXPECT_EQ(listing(mods()), s.after_finish);
        } else {
            zephrui::cancel_mod_installation(result, messages);
            EXPECT_EQ(listing(mods()), s.after_cancel);
        }
        EXPECT_TRUE(messages.empty());
    }
}

// Compared as a whole, so a change of wording in the installer has to be repeated here.
const std::string refusal =
    "The provided mod(s) must be installed without extracting the ZIP file(s). Please install the mod ZIP file(s) "
    "directly.";
const std::string pack_description = "{}";

// Row names become test names, so they must be unique and hold only letters and digits. Libraries
// in a container belong to its first valid package, wherever they stand: in two.zip, bad.zpm is
// rejected, x.so goes to good.zpm and late.zpm gets none. With no package to own them they aren't
// staged. An existing "m.zpm.new" stops a package given directly, yet is replaced when the package
// comes out of a container. In the stale direct row no record is made, so finish and cancel both
// leave the old file in place.
INSTANTIATE_TEST_SUITE_P(Table, InstallerScenarios, testing::Values(
    Scenario{"LibraryAmongZipsRefusesAll",
             {zip("a.zip", {entry("m.zpm", mod_package("m"))}), zip("m.zpm", {entry("mod.json", mod_test::manifest("m"))}),
              raw("lib.so", "ELF")},
             {}, {refusal}, {}, {}, {}, {}},
    Scenario{"FolderIsNotAZip", {folder("dir")}, {}, {"dir is not a valid zip or mod."}, {}, {}, {}, {}},
    Scenario{"PlainFileIsNotAZip", {raw("a.zpm", "not a zip at all, long enough to be looked at")}, {},
             {"a.zpm is not a valid zip or mod."}, {}, {}, {}, {}},
    Scenario{"ZpmWithoutManifestIsNotAMod", {zip("m.zpm", {entry("readme.txt", "hi")})}, {},
             {"{in}/m.zpm is not a mod."}, {}, {}, {}, {}},
    Scenario{"ZpmWithBrokenManifestIsNotAMod", {zip("m.zpm", {entry("mod.json", "{ not json")})}, {},
             {"{in}/m.zpm is not a mod."}, {}, {}, {}, {}},
    Scenario{"ZpmIsStagedAndCommitted", {mod_zpm("m.zpm", "m")}, {}, {},
             {{"m", "Mod m", "1.0.0", "m.zpm", {}, false}}, {"m.zpm.new"}, {"m.zpm"}, {}},
    Scenario{"LbzWithCapitalDescriptionIsATexturePack", {zip("pack.lbz", {entry("LUMBRIX.JSON", "{}")})}, {}, {},
             {{"pack", "pack", "0.0.0", "pack.lbz", {}, false}}, {"pack.lbz.new"}, {"pack.lbz"}, {}},
    Scenario{"LbzWithManifestIsAMod",
             {zip("tex.lbz", {entry("mod.json", mod_test::manifest("t")), entry("lumbrix.json", "{}")})}, {}, {},
             {{"t", "Mod t", "1.0.0", "tex.lbz", {}, false}}, {"tex.lbz.new"}, {"tex.lbz"}, {}},
    Scenario{"ZpmWithOnlyADescriptionIsNotAMod", {zip("m.zpm", {entry("lumbrix.json", "{}")})}, {},
             {"{in}/m.zpm is not a mod."}, {}, {}, {}, {}},
    Scenario{"LibrariesAroundAModAttachToIt",
             {zip("bundle.zip", {entry("a.so", "liba"), entry("m.zpm", mod_package("m"), true), entry("b.so", "libb")})},
             {}, {}, {{"m", "Mod m", "1.0.0", "m.zpm", {"a.so", "b.so"}, false}},
             {"a.so.new", "b.so.new", "m.zpm.new"}, {"a.so", "b.so", "m.zpm"}, {}},
    Scenario{"OnlyLibrariesFindNoMods", {zip("libs.zip", {entry("a.so", "liba"), entry("b.so", "libb")})}, {},
             {"No mods found in libs.zip."}, {}, {}, {}, {}},
    Scenario{"RootManifestOfAPlainZipIsNotAPackage", {zip("x.zip", {entry("mod.json", mod_test::manifest("x"))})}, {},
             {"No mods found in x.zip."}, {}, {}, {}, {}},
    Scenario{"LibrariesGoToTheFirstValidZpm",
             {zip("two.zip", {entry("bad.zpm", zip_text({entry("readme.txt", "x")})), entry("x.so", "lib"),
                              entry("good.zpm", mod_package("g")), entry("late.zpm", mod_package("l"))})},
             {}, {"Invalid mod (bad.zpm) in two.zip."},
             {{"g", "Mod g", "1.0.0", "good.zpm", {"x.so"}, false}, {"l", "Mod l", "1.0.0", "late.zpm", {}, false}},
             {"good.zpm.new", "late.zpm.new", "x.so.new"}, {"good.zpm", "late.zpm", "x.so"}, {}},
    Scenario{"EntryThatIsNotAZipIsInvalid", {zip("c.zip", {entry("m.zpm", "plain text")})}, {},
             {"Invalid mod (m.zpm) in c.zip."}, {}, {}, {}, {}},
    Scenario{"LibraryBesideATexturePackIsDropped",
             {zip("c.zip", {entry("x.so", "lib"), entry("tex.lbz", zip_text({entry("lumbrix.json", "{}")}))})}, {}, {},
             {{"tex", "tex", "-1.-1.-1", "tex.lbz", {}, false}}, {"tex.lbz.new"}, {"tex.lbz"}, {}},
    Scenario{"EntryInAMissingFolderCannotBeWritten", {zip("c.zip", {entry("sub/m.zpm", mod_package("m"))})}, {},
             {"Unable to write to mod directory."}, {}, {}, {}, {}},
    Scenario{"EntryInAnExistingFolder", {zip("c.zip", {entry("sub/m.zpm", mod_package("m"))})}, {{"sub/", ""}}, {},
             {{"m", "Mod m", "1.0.0", "sub/m.zpm", {}, false}}, {"sub/", "sub/m.zpm.new"}, {"sub/", "sub/m.zpm"},
             {"sub/"}},
    Scenario{"StaleStagedPackageStopsADirectInstall", {mod_zpm("m.zpm", "m")}, {{"m.zpm.new", "stale"}},
             {"Unable to install m.zpm to mod directory."}, {}, {"m.zpm.new"}, {"m.zpm.new"}, {"m.zpm.new"}},
    Scenario{"StaleStagedEntryIsReplaced", {zip("c.zip", {entry("m.zpm", mod_package("m"))})},
             {{"m.zpm.new", "stale"}}, {}, {{"m", "Mod m", "1.0.0", "m.zpm", {}, false}}, {"m.zpm.new"}, {"m.zpm"},
             {}},
    Scenario{"ReplacingAnInstalledMod", {zip("c.zip", {entry("m.zpm", mod_package("m")), entry("m.so", "new")})},
             {{"m.zpm", "old"}, {"m.so", "old"}}, {}, {{"m", "Mod m", "1.0.0", "m.zpm", {"m.so"}, true}},
             {"m.so", "m.so.new", "m.zpm", "m.zpm.new"}, {"m.so", "m.zpm"}, {"m.so", "m.zpm"}},
    Scenario{"NamesOutsideAscii",
             {zip("mödé.zpm", {entry("mod.json", mod_test::manifest("m", {{"display_name", "Mödé"}}))}),
              zip("pàck.zip", {entry("ünï.zpm", mod_package("u"))})},
             {}, {},
             {{"m", "Mödé", "1.0.0", "mödé.zpm", {}, false}, {"u", "Mod u", "1.0.0", "ünï.zpm", {}, false}},
             {"mödé.zpm.new", "ünï.zpm.new"}, {"mödé.zpm", "ünï.zpm"}, {}},
    Scenario{"ProblemsInInputOrder", {folder("dir"), zip("libs.zip", {entry("a.so", "x")}), mod_zpm("ok.zpm", "ok")},
             {}, {"dir is not a valid zip or mod.", "No mods found in libs.zip."},
             {{"ok", "Mod ok", "1.0.0", "ok.zpm", {}, false}}, {"ok.zpm.new"}, {"ok.zpm"}, {}}),
    [](const testing::TestParamInfo<Scenario>& row) { return row.param.name; });

TEST_F(Installer, FinishingOverAModKeepsNewBytesAndNoBackup) {
    testbench::write_text_file(mods() / "m.zpm", "old");
    const std::list<fs::path> paths = write_inputs({mod_zpm("m.zpm", "m")});
    zephrui::ModInstallResult result;
    zephrui::install_mods(paths, result);
    std::vector<std::string> messages;
    zephrui::finish_mod_installation(result, messages);
    EXPECT_TRUE(messages.empty());
    // The input is still readable after finishing, so it was copied rather than moved, and the
    // installed file must match it byte for byte.
    EXPECT_EQ(testbench::read_file(mods() / "m.zpm"), testbench::read_file(paths.front()));
    // An exact listing, so neither the staged "m.zpm.new" nor a backup of the old file may remain.
    EXPECT_EQ(listing(mods()), (std::set<std::string>{"m.zpm"}));
}

struct RenameFailure {
    std::string name;
    // Matched against the end of the full source path. "m.zpm" doesn't match "m.zpm.new", so the
    // two rows break different renames.
    std::string failing_suffix;  // renames from a path ending so fail
};

class FailedRename : public Installer, public testing::WithParamInterface<RenameFailure> {};

// The package is staged with the normal operations and renames start to fail only for the finish
// step, so the error can come from the commit alone. Whichever rename breaks, the user must end up
// with the old mod.
TEST_P(FailedRename, PutsTheOldBytesBack) {
    testbench::write_text_file(mods() / "m.zpm", "old");
    const std::list<fs::path> paths = write_inputs({mod_zpm("m.zpm", "m")});
    zephrui::ModInstallResult result;
    zephrui::install_mods(paths, result);
    ASSERT_TRUE(result.error_messages.empty());
    // Copied into the lambda by value because the operations stay set until TearDown(), when this
    // local is already gone.
    const std::string failing = GetParam().failing_suffix;
    zephrui::set_install_file_operations({[failing](const fs::path& from, const fs::path& to, std::error_code& ec) {
        const std::string text = from.string();
        // The length check comes first because the subtraction is unsigned: a path shorter than
        // the suffix would wrap to a huge offset and compare() would throw.
        if (text.size() >= failing.size() && text.compare(text.size() - failing.size(), failing.size(), failing) == 0)
            ec = std::make_error_code(std::errc::permission_denied);
        else fs::rename(from, to, ec);
    }, {}});
    std::vector<std::string> messages;
    zephrui::finish_mod_installation(result, messages);
    // The message carries the final name, even when the rename that failed started from
    // "m.zpm.new".
    EXPECT_EQ(messages, (std::vector<std::string>{"Unable to rename m.zpm."}));
    EXPECT_EQ(testbench::read_text_file(mods() / "m.zpm"), "old");
    // A failed commit also has to remove the staged file and any backup, leaving the folder as it
    // was before the install.
    EXPECT_EQ(listing(mods()), (std::set<std::string>{"m.zpm"}));
}

INSTANTIATE_TEST_SUITE_P(Table, FailedRename,
                         testing::Values(RenameFailure{"StagedOntoTarget", ".zpm.new"},
                                         RenameFailure{"TargetToBackup", "m.zpm"}),
                         [](const testing::TestParamInfo<RenameFailure>& row) { return row.param.name; });

// A container whose entry names or sizes must not be taken at their word, with the single message
// expected for it.
struct Hostile {
    std::string name;
    std::vector<ZipEntry> entries;
    std::string message;
};

class HostileContainer : public Installer, public testing::WithParamInterface<Hostile> {};

TEST_P(HostileContainer, WritesNothingOutsideTheModsFolder) {
    // Gives "out/m.zpm" a name that looks harmless as text but resolves to temp/outside. Checking
    // the name for ".." would not catch it.
    fs::create_symlink(temp / "outside", mods() / "out");
    // Taken after the link is made, so "out" is part of the baseline.
    const std::set<std::string> user_before = listing(temp / "user");
    const std::list<fs::path> paths = write_inputs({zip("h.zip", GetParam().entries)});
    zephrui::ModInstallResult result;
    zephrui::install_mods(paths, result);
    EXPECT_EQ(result.error_messages, (std::vector<std::string>{GetParam().message}));
    EXPECT_TRUE(result.installations.empty());
    // Covers the whole user folder, not just mods: from user/mods, both "../x.zpm" and
    // "a/../../x.zpm" lead to user/x.zpm.
    EXPECT_EQ(listing(temp / "user"), user_before);
    // Needed separately, because the listing above doesn't look behind the link.
    EXPECT_TRUE(listing(temp / "outside").empty());
    // Joining a folder with an absolute path yields the absolute path alone, so "/abs.zpm" would
    // be staged at the root of the file system.
    EXPECT_FALSE(fs::exists(fs::path("/abs.zpm.new")));
    // One level above the user folder, which neither listing covers.
    EXPECT_FALSE(fs::exists(temp / "x.zpm.new"));
}

// Entries with refused names count as if they weren't there, so those zips get the same message as
// one without mods. In LinkedFolderLibrary the library gets no message of its own; only the broken
// package beside it is reported. The last row holds over 4096 bytes behind a declared 64, and the
// extraction has to fail rather than go on past that size.
INSTANTIATE_TEST_SUITE_P(Table, HostileContainer, testing::Values(
    Hostile{"ParentEntry", {entry("../x.zpm", mod_package("x"))}, "No mods found in h.zip."},
    Hostile{"AbsoluteEntry", {entry("/abs.zpm", mod_package("x"))}, "No mods found in h.zip."},
    Hostile{"ClimbingEntry", {entry("a/../../x.zpm", mod_package("x"))}, "No mods found in h.zip."},
    Hostile{"LinkedFolder", {entry("out/m.zpm", mod_package("m"))}, "No mods found in h.zip."},
    Hostile{"LinkedFolderLibrary", {entry("out/m.so", "lib"), entry("m.zpm", "not a zip")},
            "Invalid mod (m.zpm) in h.zip."},
    Hostile{"InflatesPastItsSize", {entry("m.zpm", mod_package("m") + std::string(4096, 'z'), true, 64)},
            "Failed to install h.zip to mod directory."}),
    [](const testing::TestParamInfo<Hostile>& row) { return row.param.name; });

// The padding puts both entries above the 100 bytes reported as free, whatever the package itself
// measures. The same message is expected twice, once per entry, so the first failure doesn't end
// the work on the container.
TEST_F(Installer, EntryLargerThanTheFreeSpaceIsNotExtracted) {
    // Only the free space query is replaced; the empty first member leaves the rename operation
    // unset.
    zephrui::set_install_file_operations({{}, [](const fs::path&) { return std::optional<uintmax_t>(100); }});
    const std::list<fs::path> paths =
        write_inputs({zip("c.zip", {entry("m.zpm", mod_package("m") + std::string(200, ' ')),
                                     entry("m.so", std::string(200, 'l'))})});
    zephrui::ModInstallResult result;
    zephrui::install_mods(paths, result);
    EXPECT_EQ(result.error_messages, (std::vector<std::string>{"Failed to install c.zip to mod directory.",
                                                               "Failed to install c.zip to mod directory."}));
    // Not even an empty or partial ".new" file may be left behind.
    EXPECT_TRUE(listing(mods()).empty());
}

// The staged name is already taken by a link. Opening it for writing would follow the link and
// overwrite "victim", so the link itself must be replaced by a regular file.
TEST_F(Installer, StagedEntryIsNeverWrittenThroughALink) {
    testbench::write_text_file(temp / "outside" / "victim", "keep");
    fs::create_symlink(temp / "outside" / "victim", mods() / "m.zpm.new");
    const std::list<fs::path> paths = write_inputs({zip("c.zip", {entry("m.zpm", mod_package("m"))})});
    zephrui::ModInstallResult result;
    zephrui::install_mods(paths, result);
    EXPECT_TRUE(result.error_messages.empty());
    ASSERT_EQ(result.installations.size(), 1u);
    EXPECT_EQ(testbench::read_text_file(temp / "outside" / "victim"), "keep");
    EXPECT_FALSE(fs::is_symlink(mods() / "m.zpm.new"));
}

// The same link as in the previous test, but a package given directly is refused instead of
// replacing what holds the staged name, just as with a stale regular file.
TEST_F(Installer, DirectPackageIsNotCopiedThroughALink) {
    testbench::write_text_file(temp / "outside" / "victim", "keep");
    fs::create_symlink(temp / "outside" / "victim", mods() / "m.zpm.new");
    const std::list<fs::path> paths = write_inputs({mod_zpm("m.zpm", "m")});
    zephrui::ModInstallResult result;
    zephrui::install_mods(paths, result);
    EXPECT_EQ(result.error_messages, (std::vector<std::string>{"Unable to install m.zpm to mod directory."}));
    EXPECT_EQ(testbench::read_text_file(temp / "outside" / "victim"), "keep");
}

// The record made here has a target that already exists, so cancelling must delete the staged
// "m.zpm.new" and not the path in the record. "other.zpm" belongs to no record and must survive
// too.
TEST_F(Installer, CancelLeavesLiveFilesAlone) {
    testbench::write_text_file(mods() / "m.zpm", "live");
    testbench::write_text_file(mods() / "other.zpm", "other");
    const std::list<fs::path> paths = write_inputs({mod_zpm("m.zpm", "m")});
    zephrui::ModInstallResult result;
    zephrui::install_mods(paths, result);
    std::vector<std::string> messages;
    zephrui::cancel_mod_installation(result, messages);
    EXPECT_EQ(testbench::read_text_file(mods() / "m.zpm"), "live");
    EXPECT_EQ(listing(mods()), (std::set<std::string>{"m.zpm", "other.zpm"}));
}

// The chunks are written back to front on purpose: "tail" at offset 4, then "head" at 0. A writer
// that ignored the offset would produce "tailhead".
TEST(WriteZipEntryChunk, WritesAtTheOffsetAndStopsOnABadStream) {
    testbench::TempFolder temp;
    const fs::path path = temp / "out.bin";
    std::FILE* stream = std::fopen(path.c_str(), "wb");
    ASSERT_NE(stream, nullptr);
    EXPECT_EQ(zephrui::write_zip_entry_chunk(stream, 4, "tail", 4), 4u);
    EXPECT_EQ(zephrui::write_zip_entry_chunk(stream, 0, "head", 4), 4u);
    // Closing flushes the buffered bytes; read before that, the file could still be short.
    std::fclose(stream);
    EXPECT_EQ(testbench::read_text_file(path), "headtail");

    std::FILE* read_only = std::fopen(path.c_str(), "rb");
    ASSERT_NE(read_only, nullptr);
    // The stream is open for reading only, so the write can't succeed, and the returned count of 0
    // instead of 1 is how the caller learns of it.
    EXPECT_EQ(zephrui::write_zip_entry_chunk(read_only, 0, "x", 1), 0u);
    std::fclose(read_only);
}

}  // namespace

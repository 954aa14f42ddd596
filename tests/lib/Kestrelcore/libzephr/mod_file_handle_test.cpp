// The three forms of a mod package read the same entries the same way: a zip
// file, a zip block in memory and a loose folder.
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "testbench/temp_folder.h"
#include "testbench/zip_builder.h"
#include "zephr/mod_file_handle.h"

namespace {

namespace fs = std::filesystem;
using testbench::ZipEntry;
using zephr::ModOpenError;
using zephr::mods::ModFileHandle;
using zephr::mods::ModFileRead;

const std::vector<ZipEntry> package_entries = {
    {"mod.json", "{\"id\": \"x\"}", false, {}},
    {"Thumb.png", "capital", false, {}},
    {"empty.bin", "", false, {}},
    {"deflated.txt", std::string(5000, 'z') + "end", true, {}},
    {"sub/", "", false, {}},
    {"sub/inner.txt", "inner", true, {}},
};

enum class Form { zip_file, zip_memory, folder };

struct Package {
    testbench::TempFolder folder;
    std::vector<uint8_t> zip = testbench::build_zip(package_entries);
    std::unique_ptr<ModFileHandle> handle;
};

std::unique_ptr<Package> open_package(Form form) {
    auto p = std::make_unique<Package>();
    ModOpenError error = ModOpenError::DoesNotExist;
    switch (form) {
        case Form::zip_file:
            testbench::write_file(p->folder / "pack.zpm", p->zip);
            p->handle = std::make_unique<zephr::mods::ZipModFileHandle>(p->folder / "pack.zpm", error);
            break;
        case Form::zip_memory:
            p->handle = std::make_unique<zephr::mods::ZipModFileHandle>(p->zip.data(), p->zip.size(), error);
            break;
        case Form::folder:
            testbench::write_entries_to_folder(p->folder / "pack", package_entries);
            p->handle = std::make_unique<zephr::mods::LooseModFileHandle>(p->folder / "pack", error);
            break;
    }
    EXPECT_EQ(error, ModOpenError::Good);
    return p;
}

struct ReadCase {
    const char* name;
    bool exists;
    std::string bytes;
};

class HandleReads : public testing::TestWithParam<Form> {};

TEST_P(HandleReads, FindExactNamesOnlyAndReadTheirBytes) {
    auto p = open_package(GetParam());
    const ReadCase cases[] = {
        {"mod.json", true, "{\"id\": \"x\"}"},
        {"Mod.json", false, ""},   // letter case counts
        {"thumb.png", false, ""},  // stored as Thumb.png
        {"empty.bin", true, ""},
        {"deflated.txt", true, std::string(5000, 'z') + "end"},
        {"sub/inner.txt", true, "inner"},
        {"sub", false, ""},  // a folder is not a file
        {"sub/", false, ""},
        {"missing", false, ""},
        {"", false, ""},
    };
    for (const ReadCase& c : cases) {
        bool exists = !c.exists;
        const std::vector<uint8_t> bytes = p->handle->read_file(c.name, exists);
        EXPECT_EQ(exists, c.exists) << c.name;
        EXPECT_EQ(std::string(bytes.begin(), bytes.end()), c.bytes) << c.name;
        EXPECT_EQ(p->handle->file_exists(c.name), c.exists) << c.name;
    }
}

INSTANTIATE_TEST_SUITE_P(Forms, HandleReads, testing::Values(Form::zip_file, Form::zip_memory, Form::folder),
                         [](const testing::TestParamInfo<Form>& param_info) {
                             switch (param_info.param) {
                                 case Form::zip_file: return std::string("ZipFile");
                                 case Form::zip_memory: return std::string("ZipInMemory");
                                 case Form::folder: return std::string("Folder");
                             }
                             return std::string();
                         });

TEST(HandleConstruction, ReportsWhatIsWrongWithThePath) {
    testbench::TempFolder folder;
    testbench::write_text_file(folder / "plain.txt", "not a zip");
    fs::create_directory(folder / "dir");
    ModOpenError error = ModOpenError::Good;

    zephr::mods::ZipModFileHandle not_zip(folder / "plain.txt", error);
    EXPECT_EQ(error, ModOpenError::InvalidZip);
    zephr::mods::ZipModFileHandle missing(folder / "missing.zpm", error);
    EXPECT_EQ(error, ModOpenError::FileReadError);
    EXPECT_FALSE(missing.file_exists("mod.json"));
    const std::string block = "PK not really";
    zephr::mods::ZipModFileHandle not_zip_block(block.data(), block.size(), error);
    EXPECT_EQ(error, ModOpenError::InvalidZip);
    zephr::mods::ZipModFileHandle empty_block(nullptr, 0, error);
    EXPECT_EQ(error, ModOpenError::InvalidZip);

    zephr::mods::LooseModFileHandle a_file(folder / "plain.txt", error);
    EXPECT_EQ(error, ModOpenError::NotFileOrFolder);
    zephr::mods::LooseModFileHandle no_folder(folder / "missing", error);
    EXPECT_EQ(error, ModOpenError::FileReadError);
    zephr::mods::LooseModFileHandle a_folder(folder / "dir", error);
    EXPECT_EQ(error, ModOpenError::Good);
    EXPECT_EQ(a_folder.root_path(), folder / "dir");
}

TEST(HandleConstruction, ATruncatedZipIsInvalid) {
    const std::vector<uint8_t> zip = testbench::build_zip(package_entries);
    for (std::size_t keep : {std::size_t{0}, std::size_t{30}, zip.size() / 2, zip.size() - 1}) {
        const std::vector<uint8_t> cut(zip.begin(), zip.begin() + static_cast<std::ptrdiff_t>(keep));
        ModOpenError error = ModOpenError::Good;
        zephr::mods::ZipModFileHandle handle(cut.data(), cut.size(), error);
        EXPECT_EQ(error, ModOpenError::InvalidZip) << keep;
    }
}

TEST(SizeCaps, AreOneMibForTheManifestAndSixteenForThumbnails) {
    EXPECT_EQ(zephr::mods::mod_file_size_cap("mod.json"), 1u << 20);
    EXPECT_EQ(zephr::mods::mod_file_size_cap("thumb.png"), 16u << 20);
    EXPECT_EQ(zephr::mods::mod_file_size_cap("thumb.dds"), 16u << 20);
    EXPECT_EQ(zephr::mods::mod_file_size_cap("patch.bps"), 512u << 20);
}

// Sizes a header claims are checked before anything is allocated.
TEST(SizeCaps, AnEntryDeclaringMoreThanItsCapIsNotRead) {
    const std::vector<uint8_t> zip = testbench::build_zip({
        {"mod.json", "{}", false, uint64_t{4} << 30},           // 4 GiB
        {"patch.bps", "tiny", false, uint64_t{4} << 30},        // 4 GiB, other cap
        {"thumb.png", "small", false, (uint64_t{16} << 20) + 1},  // one byte over
        {"liar.bin", "four", false, uint64_t{2}},                 // smaller than it is
        {"exact.json", std::string(16, 'j'), false, {}},
    });
    ModOpenError error = ModOpenError::Good;
    zephr::mods::ZipModFileHandle handle(zip.data(), zip.size(), error);
    ASSERT_EQ(error, ModOpenError::Good);
    const struct {
        const char* name;
        ModFileRead result;
    } cases[] = {{"mod.json", ModFileRead::too_large},
                 {"patch.bps", ModFileRead::too_large},
                 {"thumb.png", ModFileRead::too_large},
                 {"liar.bin", ModFileRead::absent},
                 {"exact.json", ModFileRead::read}};
    for (const auto& c : cases) {
        ModFileRead result = ModFileRead::read;
        const std::vector<uint8_t> bytes = handle.read_file(c.name, result);
        EXPECT_EQ(result, c.result) << c.name;
        if (c.result != ModFileRead::read) {
            EXPECT_TRUE(bytes.empty()) << c.name;
        }
        EXPECT_TRUE(handle.file_exists(c.name)) << c.name;
    }
}

TEST(SizeCaps, ALooseFileOverItsCapIsNotRead) {
    testbench::TempFolder folder;
    testbench::write_text_file(folder / "mod.json", std::string((1u << 20) + 1, ' '));
    testbench::write_text_file(folder / "thumb.png", std::string(1u << 20, 'p'));
    ModOpenError error = ModOpenError::Good;
    zephr::mods::LooseModFileHandle handle(folder.path(), error);
    ModFileRead result = ModFileRead::read;
    EXPECT_TRUE(handle.read_file("mod.json", result).empty());
    EXPECT_EQ(result, ModFileRead::too_large);
    EXPECT_EQ(handle.read_file("thumb.png", result).size(), 1u << 20);
    EXPECT_EQ(result, ModFileRead::read);
}

TEST(LooseHandle, ALinkLoopAndAFolderNamedLikeAFileAreNotFiles) {
    testbench::TempFolder folder;
    fs::create_directory(folder / "mod.json");
    fs::create_symlink(folder / "loop_a", folder / "loop_b");
    fs::create_symlink(folder / "loop_b", folder / "loop_a");
    ModOpenError error = ModOpenError::Good;
    zephr::mods::LooseModFileHandle handle(folder.path(), error);
    for (const char* name : {"mod.json", "loop_a"}) {
        bool exists = true;
        EXPECT_TRUE(handle.read_file(name, exists).empty()) << name;
        EXPECT_FALSE(exists) << name;
        EXPECT_FALSE(handle.file_exists(name)) << name;
    }
}

TEST(ZipHandle, NamesAreComparedAsStoredBytes) {
    const std::string latin1_name = "caf\xE9.txt";  // not UTF-8
    const std::vector<uint8_t> zip = testbench::build_zip({{latin1_name, "bytes", false, {}}});
    ModOpenError error = ModOpenError::Good;
    zephr::mods::ZipModFileHandle handle(zip.data(), zip.size(), error);
    ASSERT_EQ(error, ModOpenError::Good);
    bool exists = false;
    EXPECT_EQ(handle.read_file(latin1_name, exists).size(), 5u);
    EXPECT_TRUE(exists);
    EXPECT_FALSE(handle.file_exists("caf\xC3\xA9.txt"));
}

TEST(ZipHandle, ADamagedEntryIsNotRead) {
    std::vector<uint8_t> zip = testbench::build_zip({{"data.bin", "0123456789", false, {}}});
    zip[30 + 8 + 3] ^= 0xFF;  // a byte of the stored data: the CRC no longer matches
    ModOpenError error = ModOpenError::Good;
    zephr::mods::ZipModFileHandle handle(zip.data(), zip.size(), error);
    ASSERT_EQ(error, ModOpenError::Good);
    bool exists = true;
    EXPECT_TRUE(handle.read_file("data.bin", exists).empty());
    EXPECT_FALSE(exists);
}

}  // namespace

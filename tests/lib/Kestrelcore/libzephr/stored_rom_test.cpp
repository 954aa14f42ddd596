/*
 * Checks how a ROM dump is recognised, stored and loaded again. A dump in one of three byte orders
 * is brought to big-endian order, compared with the registered game's digest and, if it matches,
 * written to the user data folder under the game's id; later steps prove that copy again or
 * install it as the current ROM. The fixture builds an artificial image and a temporary folder,
 * and resets the games, the set of valid ROMs and the loaded ROM, which are shared by the whole
 * process. Further tests cover the installed image, mod game indexes, save types and dump digests.
 */
#include "zephr/stored_rom.h"

#include <gtest/gtest.h>

#define XXH_INLINE_ALL
#include <xxhash.h>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <string>

#include "testbench/temp_folder.h"
#include "zephr/rom_image.h"
#include "zephr/user_data_folder.h"

namespace {

namespace fs = std::filesystem;
using Bytes = std::vector<uint8_t>;
using zephr::RomCheckResult;

// The size must reach past the name, which fills 0x20 to 0x2B. The first four bytes are the
// big-endian mark by which the byte order is told, and the rest is a pattern that repeats every
// 256 bytes.
Bytes cartridge(std::size_t size = 0x2000) {
    Bytes image(size);
    for (std::size_t i = 0; i < size; ++i) image[i] = static_cast<uint8_t>(i * 131 + 7);
    const uint8_t magic[4] = {0x80, 0x37, 0x12, 0x40};
    std::copy(magic, magic + 4, image.begin());
    const std::string name = "VELQUORAVALE";
    std::copy(name.begin(), name.end(), image.begin() + 0x20);
    return image;
}

// Reverses each group of four bytes, so the mark 80 37 12 40 becomes 40 12 37 80. A remainder
// shorter than four bytes stays as it is.
Bytes word_swapped(Bytes image) {
    for (std::size_t i = 0; i + 4 <= image.size(); i += 4) std::reverse(image.begin() + i, image.begin() + i + 4);
    return image;
}

// Swaps each pair of bytes, so the mark becomes 37 80 40 12.
Bytes half_swapped(Bytes image) {
    for (std::size_t i = 0; i + 2 <= image.size(); i += 2) std::swap(image[i], image[i + 1]);
    return image;
}

class StoredRom : public testing::Test {
protected:
    void SetUp() override {
        zephr::reset_games_for_tests();
        zephr::reset_valid_roms_for_tests();
        // Empty contents mean that no ROM is loaded, which the failed-load test relies on.
        zephr::set_rom_contents({});
        zephr::set_user_data_folder(folder.path());
    }
    void TearDown() override { zephr::reset_games_for_tests(); }

    // The digest is taken from the bytes passed in, so a test can register a game whose proper
    // image differs from the fixture's, such as a padded one.
    static zephr::GameEntry entry_for(const Bytes& proved) {
        zephr::GameEntry entry;
        entry.digest = zephr::rom_digest(proved);
        entry.internal_name = "VELQUORAVALE";
        entry.game_id = "test.game";
        entry.name_test = true;
        return entry;
    }

    // Registers the fixture's game with a decompression hook and stores its image.
    void store_with_hook(zephr::DecompressionHook hook, bool compressed) const {
        // The digest covers the image as it is stored, before any hook has run, so the expanded
        // result needs no digest of its own.
        zephr::GameEntry entry = entry_for(image);
        entry.compressed = compressed;
        entry.decompression_hook = hook;
        zephr::register_game(entry);
        testbench::write_file(stored, image);
    }

    // Declared before the two paths because members are initialised in this order and both paths
    // are built from it.
    testbench::TempFolder folder;
    const Bytes image = cartridge();
    const fs::path dump = folder / "dump.z64";
    // The name is the game's id plus ".z64"; tests write here directly to skip the check of a
    // dump.
    const fs::path stored = folder / "test.game.z64";
};

struct CheckCase {
    std::string name;
    std::function<Bytes(const Bytes&)> dump;  // the file's contents; nothing for no file
    // Changes the entry before it is registered; left empty, the entry stays as entry_for makes
    // it.
    std::function<void(zephr::GameEntry&)> adjust;
    RomCheckResult result;
};

void PrintTo(const CheckCase& c, std::ostream* os) {
    *os << c.name;
}

// StoredRom already derives from testing::Test, so only the parameter interface is added;
// TestWithParam would bring in a second Test base.
class CheckAndStore : public StoredRom, public testing::WithParamInterface<CheckCase> {};

TEST_P(CheckAndStore, ResultAndStoredFile) {
    zephr::GameEntry entry = entry_for(image);
    if (GetParam().adjust) GetParam().adjust(entry);
    zephr::register_game(entry);
    // An empty function is skipped, since calling one throws; the dump then does not exist, which
    // is the MissingFile case.
    if (GetParam().dump) testbench::write_file(dump, GetParam().dump(image));

    EXPECT_EQ(zephr::check_and_store_rom(dump, "test.game"), GetParam().result);
    // The stored file is compared with the big-endian image whatever order the dump had, and a
    // rejected dump must leave no file behind.
    if (GetParam().result == RomCheckResult::ok) {
        EXPECT_TRUE(testbench::read_file(stored) == image);
    } else {
        EXPECT_FALSE(fs::exists(stored));
    }
}

// Flipping one bit guarantees a different byte. The offset picks the part that breaks: 0 is the
// byte-order mark, 0x25 the name and 0x1000 the body.
Bytes changed_at(Bytes image, std::size_t at) {
    image[at] ^= 0x01;
    return image;
}

// On a digest mismatch the name decides: a matching or empty name gives wrong_version, another
// name another_game, and without the name test the result is another_game. The truncated dump has
// 0x1FFF bytes and is padded with a zero, but the image's last byte is 0x84 (0x1FFF * 131 + 7, cut
// to a byte), so the digest differs. The dump of 0x28 bytes ends after eight of the name's twelve
// letters.
INSTANTIATE_TEST_SUITE_P(
    Dumps, CheckAndStore,
    testing::Values(
        CheckCase{"BigEndian", [](const Bytes& i) { return i; }, {}, RomCheckResult::ok},
        CheckCase{"LittleEndian", word_swapped, {}, RomCheckResult::ok},
        CheckCase{"ByteSwapped", half_swapped, {}, RomCheckResult::ok},
        CheckCase{"MissingFile", {}, {}, RomCheckResult::cannot_read},
        CheckCase{"EmptyFile", [](const Bytes&) { return Bytes{}; }, {}, RomCheckResult::cannot_read},
        CheckCase{"ThreeBytes", [](const Bytes& i) { return Bytes(i.begin(), i.begin() + 3); }, {},
                  RomCheckResult::not_a_rom},
        CheckCase{"UnknownByteOrder", [](const Bytes& i) { return changed_at(i, 0); }, {}, RomCheckResult::not_a_rom},
        CheckCase{"AnotherGame", [](const Bytes& i) { return changed_at(i, 0x25); }, {},
                  RomCheckResult::another_game},
        CheckCase{"OneByteChanged", [](const Bytes& i) { return changed_at(i, 0x1000); }, {},
                  RomCheckResult::wrong_version},
        CheckCase{"OneByteChangedLittleEndian", [](const Bytes& i) { return word_swapped(changed_at(i, 0x1000)); },
                  {}, RomCheckResult::wrong_version},
        CheckCase{"TruncatedDumpIsPaddedAndNeverMatches",
                  [](const Bytes& i) { return Bytes(i.begin(), i.end() - 1); }, {}, RomCheckResult::wrong_version},
        CheckCase{"TooShortForTheName", [](const Bytes& i) { return Bytes(i.begin(), i.begin() + 0x28); }, {},
                  RomCheckResult::another_game},
        CheckCase{"EmptyInternalNameCountsAsTheGame", [](const Bytes& i) { return changed_at(i, 0x25); },
                  [](zephr::GameEntry& e) { e.internal_name.clear(); }, RomCheckResult::wrong_version},
        CheckCase{"WithoutTheNameTestEveryMismatchIsAnotherGame",
                  [](const Bytes& i) { return changed_at(i, 0x1000); },
                  [](zephr::GameEntry& e) { e.name_test = false; }, RomCheckResult::another_game}),
    [](const auto& test) { return test.param.name; });

TEST_F(StoredRom, AnUnpaddedDumpIsStoredPadded) {
    const Bytes odd(image.begin(), image.end() - 3);
    Bytes padded = odd;
    // 0x1FFD bytes grow to 0x2000, the next multiple of four. The registered digest is that of the
    // padded form, so padding has to come before the comparison.
    padded.resize(padded.size() + 3, 0);
    zephr::register_game(entry_for(padded));
    testbench::write_file(dump, odd);
    EXPECT_EQ(zephr::check_and_store_rom(dump, "test.game"), RomCheckResult::ok);
    EXPECT_TRUE(testbench::read_file(stored) == padded);
}

TEST_F(StoredRom, AnUnregisteredGameIsAnUnknownError) {
    testbench::write_file(dump, image);
    EXPECT_EQ(zephr::check_and_store_rom(dump, "test.game"), RomCheckResult::unknown_error);
    EXPECT_FALSE(zephr::load_stored_rom("test.game"));
}

TEST_F(StoredRom, ACopyThatCannotBeStoredIsAFailure) {
    zephr::register_game(entry_for(image));
    testbench::write_file(dump, image);
    // Nothing can be created beneath a regular file, so storing fails although the dump itself
    // matches.
    zephr::set_user_data_folder(folder / "dump.z64");  // a file, not a folder
    testing::internal::CaptureStderr();
    EXPECT_EQ(zephr::check_and_store_rom(dump, "test.game"), RomCheckResult::unknown_error);
    EXPECT_NE(testing::internal::GetCapturedStderr().find("[rom] could not store the ROM: could not create"),
              std::string::npos);
}

TEST_F(StoredRom, AStoredRomThatNoLongerMatchesIsDeletedAtTheNextStart) {
    zephr::register_game(entry_for(image));
    testbench::write_file(dump, word_swapped(image));
    ASSERT_EQ(zephr::check_and_store_rom(dump, "test.game"), RomCheckResult::ok);
    zephr::refresh_valid_roms();
    EXPECT_TRUE(zephr::is_rom_valid("test.game"));

    // The next start: one byte of the stored file is gone.
    zephr::reset_valid_roms_for_tests();
    // The reset above matters: refreshing does not take a game out of the set, so the id would
    // otherwise still count as valid.
    testbench::write_file(stored, Bytes(image.begin(), image.end() - 1));
    zephr::refresh_valid_roms();
    EXPECT_FALSE(zephr::is_rom_valid("test.game"));
    EXPECT_FALSE(fs::exists(stored));
}

TEST_F(StoredRom, AMissingStoredRomIsNotValid) {
    zephr::register_game(entry_for(image));
    EXPECT_FALSE(zephr::is_stored_rom_valid(entry_for(image)));
    zephr::refresh_valid_roms();
    EXPECT_FALSE(zephr::is_rom_valid("test.game"));
}

// A refresh adds games whose stored file matches but does not drop one whose file has gone since.
TEST_F(StoredRom, TheValidSetIsNeverEmptied) {
    zephr::register_game(entry_for(image));
    testbench::write_file(stored, image);
    zephr::refresh_valid_roms();
    fs::remove(stored);
    zephr::refresh_valid_roms();
    EXPECT_TRUE(zephr::is_rom_valid("test.game"));
}

TEST_F(StoredRom, AFailedDeletionRaisesTheFileSystemError) {
    // Makes a folder with content at the stored file's path. It cannot pass as the ROM, and
    // removing a folder that is not empty fails, so the error reaches the caller.
    fs::create_directories(stored / "in the way");
    EXPECT_THROW(zephr::is_stored_rom_valid(entry_for(image)), fs::filesystem_error);
}

TEST_F(StoredRom, LoadingInstallsTheStoredImage) {
    zephr::register_game(entry_for(image));
    EXPECT_FALSE(zephr::load_stored_rom("test.game"));  // nothing stored yet
    testbench::write_file(stored, image);
    ASSERT_TRUE(zephr::load_stored_rom("test.game"));
    ASSERT_TRUE(zephr::is_rom_loaded());
    EXPECT_TRUE(Bytes(zephr::get_rom().begin(), zephr::get_rom().end()) == image);
}

// Holds what the hook was given; the test clears it before each load, so a hook that did not run
// is noticed.
Bytes g_hook_input;

Bytes doubling_hook(std::span<const uint8_t> input, std::string&) {
    g_hook_input.assign(input.begin(), input.end());
    Bytes doubled(input.begin(), input.end());
    doubled.insert(doubled.end(), input.begin(), input.end());
    return doubled;
}

// Reports failure by an empty result together with a reason, which the loader prints.
Bytes failing_hook(std::span<const uint8_t>, std::string& error) {
    error = "file 7 is broken";
    return {};
}

TEST_F(StoredRom, ACompressedEntryIsExpandedAtEveryLoad) {
    store_with_hook(doubling_hook, true);
    // The second load must again hand the hook the 0x2000 stored bytes and give 0x4000, not double
    // the expanded image once more.
    for (int load = 0; load < 2; ++load) {
        g_hook_input.clear();
        ASSERT_TRUE(zephr::load_stored_rom("test.game"));
        EXPECT_TRUE(g_hook_input == image);
        EXPECT_EQ(zephr::get_rom().size(), 2 * image.size());
    }
    EXPECT_TRUE(testbench::read_file(stored) == image);
}

TEST_F(StoredRom, AHookWithoutTheCompressedMarkIsNotCalled) {
    // The failing hook would stop the load if it were called, so a successful load shows that it
    // was not.
    store_with_hook(failing_hook, false);
    ASSERT_TRUE(zephr::load_stored_rom("test.game"));
    EXPECT_EQ(zephr::get_rom().size(), image.size());
}

TEST_F(StoredRom, AFailedExpansionStopsTheLoadWithItsReason) {
    store_with_hook(failing_hook, true);
    testing::internal::CaptureStderr();
    EXPECT_FALSE(zephr::load_stored_rom("test.game"));
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "[rom] the stored ROM could not be expanded: file 7 is broken\n");
    EXPECT_FALSE(zephr::is_rom_loaded());
}

TEST(RomImage, ReplacingReleasesThePreviousImage) {
    zephr::set_rom_contents(Bytes{1, 2, 3});
    EXPECT_TRUE(zephr::is_rom_loaded());
    zephr::set_rom_contents(Bytes{4});
    EXPECT_EQ(zephr::get_rom().size(), 1u);
    EXPECT_EQ(zephr::get_rom()[0], 4);
    // There is no fixture here, so the test itself leaves the process without a loaded ROM.
    zephr::set_rom_contents({});
    EXPECT_FALSE(zephr::is_rom_loaded());
}

TEST(GameMap, ModGameIdsGetTheNextIndexOnce) {
    zephr::reset_games_for_tests();
    // "a" gets index 0 and "b" index 1; "a.eu" shares index 0 with "a.us", and the empty id gets
    // none though its game is registered.
    const char* ids[][2] = {{"a.us", "a"}, {"plain", ""}, {"b.us", "b"}, {"a.eu", "a"}};
    for (const auto& [game, mod] : ids) {
        zephr::GameEntry entry;
        entry.game_id = game;
        entry.mod_game_id = mod;
        EXPECT_TRUE(zephr::register_game(entry));
    }
    EXPECT_EQ(zephr::mod_game_index("a"), 0u);
    EXPECT_EQ(zephr::mod_game_index("b"), 1u);
    EXPECT_FALSE(zephr::mod_game_index("").has_value());
    EXPECT_EQ(zephr::registered_games().size(), 4u);
    zephr::reset_games_for_tests();
}

TEST(GameMap, OnlySramTypesServeTheSaveRegion) {
    for (int32_t type = 0; type <= 6; ++type) {
        zephr::set_save_type(type);
        EXPECT_EQ(zephr::get_save_type(), type);
        EXPECT_EQ(zephr::save_type_has_sram(), type == 3 || type == 5) << type;
    }
    // The save type outlives the test, so it is set back to 0.
    zephr::set_save_type(0);
}

}  // namespace

// The digests a dump is named by are those of its big-endian image, whatever
// byte order the file has; the expected values come from libxxhash itself
// and from the system's sha1sum over the big-endian bytes.
namespace digests {

struct OrderCase {
    const char* name;
    // A plain function pointer is enough, since the lambdas used for it capture nothing.
    Bytes (*order)(Bytes);
};
void PrintTo(const OrderCase& c, std::ostream* os) { *os << c.name; }

class DumpDigests : public StoredRom, public testing::WithParamInterface<OrderCase> {};

TEST_P(DumpDigests, AreThoseOfTheBigEndianImage) {
    testbench::write_file(dump, GetParam().order(image));
    // The system's sha1sum reads a file, so the big-endian bytes get one of their own beside the
    // reordered dump.
    const fs::path big_endian = folder / "big_endian.z64";
    testbench::write_file(big_endian, image);

    const std::optional<zephr::DumpDigests> digests = zephr::dump_digests(dump);
    ASSERT_TRUE(digests.has_value());
    EXPECT_EQ(digests->xxh3, XXH3_64bits(image.data(), image.size()));
    EXPECT_EQ(digests->sha1, testbench::sha1sum_of(big_endian));
}

INSTANTIATE_TEST_SUITE_P(ByteOrders, DumpDigests,
                         testing::Values(OrderCase{"big_endian", [](Bytes b) { return b; }},
                                         OrderCase{"word_swapped", word_swapped},
                                         OrderCase{"half_swapped", half_swapped}),
                         [](const testing::TestParamInfo<OrderCase>& c) { return std::string(c.param.name); });

TEST_F(StoredRom, AFileThatIsNoDumpHasNoDigests) {
    EXPECT_FALSE(zephr::dump_digests(folder / "missing.z64").has_value());
    // Nine readable bytes that do not begin with a known byte-order mark, so it is the content
    // that is refused, unlike the missing file above.
    testbench::write_file(dump, {'n', 'o', 't', ' ', 'a', ' ', 'r', 'o', 'm'});
    EXPECT_FALSE(zephr::dump_digests(dump).has_value());
}

}  // namespace digests

/*
 * Checks the game's registration record, then follows a ROM through the library's store and load
 * path using that record. A synthetic cartridge image is registered under its own digest, written
 * as a byte-swapped dump, checked and stored, and finally loaded, which is when the decompression
 * hook expands it. Registered games, the user data folder and the ROM contents are global to the
 * library, so the fixture resets them around each test.
 */
#include "velquora/game_entry.h"

#include <gtest/gtest.h>

#include "testbench/synthetic_rom.h"
#include "testbench/temp_folder.h"
#include "velquora/rom_expansion.h"
#include "velquora/rom_identity.h"
#include "velquora/section_003.h"
#include "zephr/rom_image.h"
#include "zephr/stored_rom.h"
#include "zephr/user_data_folder.h"

namespace {

using Bytes = std::vector<uint8_t>;

TEST(GameEntry, HoldsTheGamesRecord) {
    const zephr::GameEntry entry = velquora::game_entry();
    EXPECT_EQ(entry.digest, velquora::expected_rom_digest);
    EXPECT_EQ(entry.internal_name, "VELQUORAVALE");
    EXPECT_EQ(entry.game_id, "velquora.us");
    EXPECT_EQ(entry.mod_game_id, "velquora");
    EXPECT_EQ(entry.save_type, 5);
    EXPECT_TRUE(entry.name_test);
    EXPECT_EQ(entry.decompression_hook, &velquora::decompress_rom);
    EXPECT_TRUE(entry.compressed);
    EXPECT_EQ(entry.entry_address, 0xFFFFFFFF80000400ull);
    EXPECT_EQ(entry.entry_function, &func_80000400_001000);
    EXPECT_EQ(entry.thread_create_hook, nullptr);
    EXPECT_EQ(entry.on_init_hook, nullptr);
    EXPECT_STREQ(velquora::expected_rom_sha1_text(), velquora::expected_rom_sha1);
}

class StoredGameRom : public testing::Test {
protected:
    // Clears what an earlier test may have left: registered games, the folder for stored ROMs and
    // the loaded contents, whose absence the failing load checks at its end.
    void SetUp() override {
        zephr::reset_games_for_tests();
        zephr::set_user_data_folder(folder.path());
        zephr::set_rom_contents({});
    }
    void TearDown() override { zephr::reset_games_for_tests(); }

    // Registers the game's record proving `image`, and stores `image` through the check.
    void store(const Bytes& image) {
        zephr::GameEntry entry = velquora::game_entry();
        // The record's own digest belongs to the real cartridge, so the synthetic image would be
        // refused without this replacement.
        entry.digest = zephr::rom_digest(image);
        zephr::register_game(entry);
        Bytes little_endian = image;
        // Reverses each 4-byte group, so 80 37 12 40 becomes 40 12 37 80. The check has to undo
        // this before the digest can match. The image size must be a multiple of 4.
        for (std::size_t i = 0; i < little_endian.size(); i += 4) std::reverse(&little_endian[i], &little_endian[i + 4]);
        testbench::write_file(folder / "dump.n64", little_endian);
        ASSERT_EQ(zephr::check_and_store_rom(folder / "dump.n64", velquora::game_id), zephr::RomCheckResult::ok);
    }

    // As a fixture member it is destroyed after TearDown, so the folder path stays valid for the
    // whole test.
    testbench::TempFolder folder;
};

TEST_F(StoredGameRom, LoadsAsTheExpandedImage) {
    testbench::RomImageBuilder builder;
    builder.plain_file(testbench::noise(1000, 1));
    builder.compressed_file([](testbench::CompressedFileEncoder& e) {
        e.plain_block(testbench::mixed_content(50000, 2)).strided_block(testbench::mixed_content(8000, 3), 8);
    });
    const testbench::SyntheticRom rom = builder.build();
    store(rom.image);

    ASSERT_TRUE(zephr::load_stored_rom(velquora::game_id));
    const auto installed = zephr::get_rom();
    // Compared inside EXPECT_TRUE so that a mismatch does not print two images of many megabytes.
    EXPECT_TRUE(Bytes(installed.begin(), installed.end()) == rom.expected);
    // The stored file keeps the cartridge's own form.
    EXPECT_TRUE(testbench::read_file(zephr::stored_rom_path(velquora::game_id)) == rom.image);
}

TEST_F(StoredGameRom, AFileThatCannotBeExpandedStopsTheLoad) {
    testbench::RomImageBuilder builder;
    // The header claims 0x100 bytes, but six are supplied. Storing still succeeds, since expansion
    // is first tried at load.
    builder.raw_compressed_file({0x00, 0x00, 0x01, 0x00, 0x81, 'x'}, {});
    store(builder.build().image);

    // Capture must begin before the load, because the reason is reported on stderr and not through
    // the return value.
    testing::internal::CaptureStderr();
    EXPECT_FALSE(zephr::load_stored_rom(velquora::game_id));
    const std::string printed = testing::internal::GetCapturedStderr();
    EXPECT_NE(printed.find("[rom] the stored ROM could not be expanded: file 1 (ROM 0x100000) cannot be expanded"),
              std::string::npos)
        << printed;
    EXPECT_FALSE(zephr::is_rom_loaded());
}

}  // namespace

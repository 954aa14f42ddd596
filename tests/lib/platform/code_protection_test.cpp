// Code protection and native libraries at the platform layer.
#include <sys/mman.h>
#include <unistd.h>

#include <cstring>
#include <string>

#include <gtest/gtest.h>

#include "platform/code_protection.h"
#include "platform/dynamic_library.h"

namespace {

class CodePages : public testing::Test {
protected:
    void SetUp() override {
        page = static_cast<std::size_t>(sysconf(_SC_PAGESIZE));
        pages = static_cast<uint8_t*>(mmap(nullptr, 2 * page, PROT_READ | PROT_EXEC, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0));
        ASSERT_NE(pages, MAP_FAILED);
    }
    void TearDown() override { munmap(pages, 2 * page); }
    std::size_t page = 0;
    uint8_t* pages = nullptr;
};

TEST_F(CodePages, AWindowIsWritableUntilItsProtectionIsRestored) {
    auto previous = platform::make_code_writable(pages + 8, 16);
    ASSERT_TRUE(previous.has_value());
    EXPECT_EQ(previous->page_count, 1);
    EXPECT_EQ(previous->access[0], PROT_READ | PROT_EXEC);
    std::memset(pages + 8, 0x90, 16);  // would fault without the change
    EXPECT_TRUE(platform::restore_code_protection(*previous));
    // Restored: making it writable again reports read-and-execute once more.
    auto again = platform::make_code_writable(pages + 8, 16);
    ASSERT_TRUE(again.has_value());
    EXPECT_EQ(again->access[0], PROT_READ | PROT_EXEC);
    platform::restore_code_protection(*again);
}

TEST_F(CodePages, AWindowAcrossAPageBoundaryCoversBothPages) {
    auto previous = platform::make_code_writable(pages + page - 4, 16);
    ASSERT_TRUE(previous.has_value());
    EXPECT_EQ(previous->page_count, 2);
    EXPECT_EQ(previous->first_page, reinterpret_cast<uintptr_t>(pages));
    EXPECT_TRUE(platform::restore_code_protection(*previous));
}

TEST_F(CodePages, BadWindowsAreRefused) {
    EXPECT_FALSE(platform::make_code_writable(nullptr, 16).has_value());
    EXPECT_FALSE(platform::make_code_writable(pages, 0).has_value());
    EXPECT_FALSE(platform::make_code_writable(pages, page + 1).has_value());
    munmap(pages + page, page);
    EXPECT_FALSE(platform::make_code_writable(pages + page, 16).has_value());
    EXPECT_FALSE(platform::make_code_writable(pages + page - 4, 16).has_value());
}

TEST(DynamicLibraries, AMissingLibraryGivesTheLoadersReason) {
    std::string error;
    EXPECT_EQ(platform::load_library("/nonexistent/lib.so", error), nullptr);
    EXPECT_NE(error.find("lib.so"), std::string::npos) << error;
    EXPECT_EQ(platform::find_library_symbol(nullptr, "anything"), nullptr);
    platform::free_library(nullptr);
}

TEST(DynamicLibraries, SymbolsAreFoundInALoadedLibrary) {
    std::string error;
    platform::LibraryHandle c = platform::load_library("libc.so.6", error);
    ASSERT_NE(c, nullptr) << error;
    EXPECT_NE(platform::find_library_symbol(c, "strlen"), nullptr);
    EXPECT_EQ(platform::find_library_symbol(c, "no_such_symbol_here"), nullptr);
    platform::free_library(c);
}

}  // namespace

// The mod symbol file: the reader's failures (result, the one line on standard
// output, an empty context), a realistic file read table by table, and the
// writer read back. Files are built field by field with the test builder.
#include <cstdint>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "n64zephr/symbol_file.h"
#include "testbench/mod_symbols_builder.h"

namespace {

using testbench::ModSymbolsFile;
using Name = ModSymbolsFile::Name;

// Maps the ROM address of a game section to its index. The indices 0 and 7 leave a gap on purpose
// for the tests: a relocation that names 0x00123450 must come back as section 7, not as the second
// entry.
const N64Zephr::BaseSectionMap base_sections = {{0x00001000, 0}, {0x00123450, 7}};

// Byte i is (i * 7 + 1) modulo 256. As 7 is odd, any 256 bytes in a row are all different, so
// reading from a wrong offset is noticed. Byte 0x34, for example, is 52 * 7 + 1 = 365, stored as
// 109.
std::vector<uint8_t> image_of(size_t bytes) {
    std::vector<uint8_t> image(bytes);
    for (size_t i = 0; i < bytes; ++i) image[i] = static_cast<uint8_t>(i * 7 + 1);
    return image;
}

// What one read produced besides the context: its return code and the exact text it printed.
struct ParseRun {
    int result;
    std::string output;
};

// Runs the reader with standard output captured and the shared section map. The context is filled
// through the reference, so a test can inspect it afterwards. GoogleTest allows one capture of
// standard output at a time, so this must not be called while another is open.
ParseRun parse(const std::vector<uint8_t>& symbols, const std::vector<uint8_t>& image,
               N64Zephr::TranslationContext& ctx) {
    testing::internal::CaptureStdout();
    const int result = N64Zephr::parse_mod_symbols(symbols, image, base_sections, ctx);
    // Pushes out text still held in the C library's buffer before the capture is read.
    std::fflush(stdout);
    return {result, testing::internal::GetCapturedStdout()};
}

// Empty covers the tables and also two flags: skip_symbol_checks must be set and
// reference_sections_relocatable must be clear. A context with no entries but other flag values
// does not pass.
bool is_empty(const N64Zephr::TranslationContext& c) {
    return c.sections.empty() && c.functions.empty() && c.functions_by_vram.empty() && c.dependencies.empty() &&
           c.dependencies_by_name.empty() && c.import_symbols.empty() && c.dependency_events.empty() &&
           c.dependency_events_by_name.empty() && c.dependency_imports_by_name.empty() && c.replacements.empty() &&
           c.exported_functions.empty() && c.callbacks.empty() && c.event_symbols.empty() && c.hooks.empty() &&
           c.symbols_by_name.empty() && c.skip_symbol_checks && !c.reference_sections_relocatable;
}

// One section of 0x18 bytes at image offset 0x20, with two functions (0x10
// and 0x8 bytes): its last word is image bytes 0x34 to 0x37.
ModSymbolsFile one_section() {
    // The smallest file with code in it, and the base for most failure cases. The section ends at
    // image offset 0x20 + 0x18 = 0x38, so an image of 0x38 bytes is just large enough.
    ModSymbolsFile f;
    ModSymbolsFile::Section s;
    s.rom_offset = 0x20;
    s.vram = 0x80400000;
    s.size = 0x18;
    // Offsets are relative to the section. The second function ends at 0x10 + 0x8 = 0x18, exactly
    // the section's size.
    s.functions = {{0x0, 0x10}, {0x10, 0x8}};
    f.sections.push_back(s);
    return f;
}

// one_section() with a change to its section.
template <typename Change>
std::vector<uint8_t> one_section_with(Change change) {
    auto f = one_section();
    // The change is made before the bytes are produced. A case can therefore set a count such as
    // function_count to 5 while the list still holds two functions.
    change(f.sections[0]);
    return f.bytes();
}

// One broken file and what the reader must do with it. The bytes come from a function, so they are
// built when the test runs and not when it is registered. The name becomes part of the test's
// name, so it may hold only letters, digits and underscores and must be unique. An empty output
// means the failure is silent.
struct FailureCase {
    const char* name;
    std::function<std::vector<uint8_t>()> symbols;
    size_t image_size;
    int result;
    const char* output;
};

class SymbolFileFailures : public ::testing::TestWithParam<FailureCase> {};

// The context starts with an entry in it, so an empty result proves that the reader cleared it and
// did not merely leave it untouched.
TEST_P(SymbolFileFailures, GiveTheirResultAndLineAndAnEmptyContext) {
    const FailureCase& c = GetParam();
    N64Zephr::TranslationContext ctx;
    ctx.dependencies.push_back("left over");  // a failed read resets the context
    const ParseRun run = parse(c.symbols(), image_of(c.image_size), ctx);
    EXPECT_EQ(run.result, c.result);
    EXPECT_EQ(run.output, c.output);
    EXPECT_TRUE(is_empty(ctx));
}

// The file with count `index` of the counts block (0 sections ... 8 hooks) set to `value`.
std::vector<uint8_t> with_count(std::vector<uint8_t> bytes, size_t index, uint32_t value) {
    // The counts follow 8 bytes of magic and 4 of version, hence the 12. They are little-endian:
    // count 5 set to 0x40000000 writes 00 00 00 40 at offsets 32 to 35. The index must stay within
    // 0 to 8 for the write to land in a count.
    for (size_t n = 0; n < 4; ++n) bytes[12 + 4 * index + n] = static_cast<uint8_t>(value >> (8 * n));
    return bytes;
}

// Takes the bytes by value and returns the longer copy. It is used for files with data after the
// last record.
std::vector<uint8_t> with_bytes(std::vector<uint8_t> bytes, std::initializer_list<uint8_t> more) {
    bytes.insert(bytes.end(), more);
    return bytes;
}

// The cases show the result codes: 1 for a short header or wrong magic, 2 for another version, 3
// for tables that are short or inconsistent, and 4 for code that lies outside the image. Several
// cases sit one step past a limit whose permitted side is tested further down. Where a message is
// expected it is compared in full, with the index and the values printed.
INSTANTIATE_TEST_SUITE_P(
    Reader, SymbolFileFailures,
    ::testing::Values(
        FailureCase{"one_byte_after_the_last_record", [] { return with_bytes(ModSymbolsFile{}.bytes(), {0}); }, 0, 3,
                    ""},
        FailureCase{"eleven_bytes",
                    [] {
                        auto b = ModSymbolsFile{}.bytes();
                        // One byte less than the 12 that magic and version take, so the version
                        // cannot be read in full.
                        b.resize(11);
                        return b;
                    },
                    0, 1, ""},
        FailureCase{"other_magic",
                    [] {
                        ModSymbolsFile f;
                        // Changes only the last byte of the magic, so a comparison that stops
                        // early would accept the file.
                        f.magic[7] = 'Z';
                        return f.bytes();
                    },
                    0, 1, ""},
        FailureCase{"version_2",
                    [] {
                        ModSymbolsFile f;
                        f.version = 2;
                        return f.bytes();
                    },
                    0, 2, ""},
        FailureCase{"counts_missing",
                    [] {
                        auto b = ModSymbolsFile{}.bytes();
                        // One byte short of the 52-byte minimum. Magic and version are intact, so
                        // the result is 3 and not 1.
                        b.resize(51);
                        return b;
                    },
                    0, 3, ""},
        FailureCase{"string_size_6",
                    [] {
                        ModSymbolsFile f;
                        f.add_string("abcdefgh");
                        // Set after the string was added, so the header says 6 while 8 bytes of
                        // text follow. The size is refused for its alignment even though the data
                        // is there.
                        f.string_size = 6;
                        return f.bytes();
                    },
                    0, 3, "String data size of 6 is not a multiple of 4\n"},
        FailureCase{"string_data_missing",
                    [] {
                        ModSymbolsFile f;
                        // Promises 8 bytes of strings and supplies none.
                        f.string_size = 8;
                        return f.bytes();
                    },
                    0, 3, ""},
        FailureCase{"section_count_the_file_cannot_hold",
                    [] {
                        ModSymbolsFile f;
                        f.section_count = 0xFFFFFFFF;
                        // The twelve extra bytes give the reader something after the header, but
                        // far less than 0xFFFFFFFF sections would take. The count must be refused
                        // without reserving memory for it.
                        return with_bytes(f.bytes(), {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0});  // 64 bytes
                    },
                    0, 3, ""},
        FailureCase{"import_count_the_file_cannot_hold",
                    [] { return with_count(ModSymbolsFile{}.bytes(), 2, 0xFFFFFFFF); }, 0, 3,
                    "Failed to read imports (count: 4294967295)\n"},
        FailureCase{"export_count_the_file_cannot_hold",
                    [] { return with_count(ModSymbolsFile{}.bytes(), 5, 0x40000000); }, 0, 3,
                    "Failed to read exports (count: 1073741824)\n"},
        FailureCase{"callback_count_the_file_cannot_hold",
                    [] { return with_count(ModSymbolsFile{}.bytes(), 6, 0xFFFFFFFF); }, 0, 3,
                    "Failed to read callbacks (count: 4294967295)\n"},
        FailureCase{"dependency_event_count_the_file_cannot_hold",
                    [] { return with_count(ModSymbolsFile{}.bytes(), 3, 0x80000000); }, 0, 3,
                    "Failed to read dependency events (count: 2147483648)\n"},
        FailureCase{"function_count_the_file_cannot_hold",
                    [] { return one_section_with([](auto& s) { s.function_count = 0xFFFFFFFF; }); },
                    0x40, 3, "Failed to read funcs (count: -1)\n"},
        FailureCase{"flags_1",
                    [] { return one_section_with([](auto& s) { s.flags = 1; }); },
                    0x40, 3, "Fixed address sections that aren't globally loaded aren't currently supported\n"},
        FailureCase{"flags_2",
                    [] { return one_section_with([](auto& s) { s.flags = 2; }); },
                    0x40, 3, "A globally loaded section must have a fixed address\n"},
        FailureCase{"funcs_short",
                    [] { return one_section_with([](auto& s) { s.function_count = 5; }); },
                    0x40, 3, "Failed to read funcs (count: 5)\n"},
        FailureCase{"relocs_short_even_with_a_bad_function",
                    [] {
                        return one_section_with([](auto& s) {
                            // A size of 6 is not a multiple of 4 and would be an error by itself.
                            // The expected message is about the relocations, which shows that both
                            // lists are read before the functions are checked.
                            s.functions[0].size = 6;
                            // Claims two relocations where none are written.
                            s.reloc_count = 2;
                        });
                    },
                    0x40, 3, "Failed to read relocs (count: 2)\n"},
        FailureCase{"function_offset_unaligned",
                    [] { return one_section_with([](auto& s) { s.functions[1].offset = 0x12; }); },
                    0x40, 3, "Function 1 in section 0 file offset is not a multiple of 4\n"},
        FailureCase{"function_size_unaligned",
                    [] { return one_section_with([](auto& s) { s.functions[1].size = 6; }); },
                    0x40, 3, "Function 1 in section 0 size is not a multiple of 4\n"},
        FailureCase{"reloc_names_local_section_2_of_2",
                    [] {
                        auto f = one_section();
                        // Copies the section so that local indices 0 and 1 exist and 2 is the
                        // first one out of range.
                        f.sections.push_back(f.sections[0]);
                        // The fields are offset, type, target offset and target section. The top
                        // bit of the last field marks a section of the mod itself, and the low
                        // bits give its index, here 2.
                        f.sections[0].relocs = {{0x4, 2, 0, 0x80000002}};
                        return f.bytes();
                    },
                    0x40, 3, "Reloc 0 in section 0 references local section 2, but only 2 exist\n"},
        FailureCase{"reloc_vrom_of_no_game_section",
                    [] {
                        return one_section_with(
                            [](auto& s) { s.relocs = {{0x0, 5, 0, 0x00001000}, {0x4, 5, 0, 0x00ABCDEF}}; });
                    },
                    0x40, 3,
                    "Reloc 1 in section 0 has a target section vrom (00ABCDEF) that doesn't match any original "
                    "section\n"},
        FailureCase{"reloc_word_outside_its_section",
                    [] {
                        return one_section_with(
                            [](auto& s) { s.relocs = {{0x14, 2, 0, 0x80000000}, {0x15, 2, 0, 0x80000000}}; });
                    },
                    0x40, 3, "Reloc 1 in section 0 has an offset of 21, which is outside the section's size of 24\n"},
        FailureCase{"dependency_name_one_byte_past_the_strings",
                    [] {
                        ModSymbolsFile f;
                        f.add_string("abcdefgh");
                        // The name would end at 2 + 7 = 9 in 8 bytes of strings.
                        // ANameMayEndAtTheEndOfTheStrings tests the same start with size 6.
                        f.dependencies = {Name{2, 7}};
                        return f.bytes();
                    },
                    0, 3,
                    "Dependency 0 has a name start of 2 and size of 7, which extend beyond the string data's total "
                    "size of 8\n"},
        FailureCase{"dependency_name_wrapping_around",
                    [] {
                        ModSymbolsFile f;
                        f.add_string("abcd");
                        // In 32 bits, 2 + 0xFFFFFFFF wraps round to 1, which is below the string
                        // size of 4. A check on the wrapped sum would accept this name, so the sum
                        // must not be allowed to wrap.
                        f.dependencies = {Name{2, 0xFFFFFFFF}};
                        return f.bytes();
                    },
                    0, 3,
                    "Dependency 0 has a name start of 2 and size of 4294967295, which extend beyond the string "
                    "data's total size of 4\n"},
        FailureCase{"dependencies_short",
                    [] {
                        ModSymbolsFile f;
                        f.dependencies = {Name{}};
                        auto b = f.bytes();
                        // Cuts one byte from the end, so the only dependency record is incomplete.
                        b.resize(b.size() - 1);
                        return b;
                    },
                    0, 3, "Failed to read dependencies (count: 1)\n"},
        FailureCase{"import_of_a_dependency_not_given",
                    [] {
                        ModSymbolsFile f;
                        f.dependencies = {f.add_string("*")};
                        // The single dependency has index 0, so 1 is the first index that does not
                        // exist.
                        f.imports = {{f.add_string("func"), 1}};
                        return f.bytes();
                    },
                    0, 3, "Import 0 belongs to dependency 1, but only 1 dependencies were specified\n"},
        FailureCase{"import_name_past_the_strings",
                    [] {
                        ModSymbolsFile f;
                        f.dependencies = {f.add_string("*")};
                        // The string "*" takes 4 bytes in the file, as the expected message shows,
                        // so a name of 5 bytes from offset 0 runs one byte over.
                        f.imports = {{Name{0, 5}, 0}};
                        return f.bytes();
                    },
                    0, 3,
                    "Import 0 has a name start of 0 and size of 5, which extend beyond the string data's total size "
                    "of 4\n"},
        FailureCase{"export_of_a_function_not_given",
                    [] {
                        auto f = one_section();
                        // The section has functions 0 and 1. The index equals the number of
                        // functions, the smallest value out of range.
                        f.exports = {{2, f.add_string("name")}};
                        return f.bytes();
                    },
                    0x40, 3, "Export 0 has a function index of 2, but the symbol file only has 2 functions\n"},
        FailureCase{"function_exported_twice",
                    [] {
                        auto f = one_section();
                        // Both exports are valid on their own. They clash because a function has a
                        // single name, and the message gives the two in file order.
                        f.exports = {{0, f.add_string("first")}, {0, f.add_string("second")}};
                        return f.bytes();
                    },
                    0x40, 3, "Function 0 is exported twice (first and second)\n"},
        FailureCase{"callback_of_a_dependency_event_not_given",
                    [] {
                        auto f = one_section();
                        f.dependencies = {f.add_string("*")};
                        f.dependency_events = {{f.add_string("ev"), 0}};
                        // The fields are dependency event, then function. Function 0 exists, so
                        // only the event index is at fault.
                        f.callbacks = {{1, 0}};
                        return f.bytes();
                    },
                    0x40, 3,
                    "Callback 0 is connected to dependency event 1, but only 1 dependency events were specified\n"},
        FailureCase{"callback_of_a_function_not_given",
                    [] {
                        auto f = one_section();
                        f.dependencies = {f.add_string("*")};
                        f.dependency_events = {{f.add_string("ev"), 0}};
                        // Here the event exists and the function does not, the counterpart of the
                        // case before.
                        f.callbacks = {{0, 9}};
                        return f.bytes();
                    },
                    0x40, 3, "Callback 0 uses function 9, but only 2 functions were specified\n"},
        FailureCase{"event_name_past_the_strings",
                    [] {
                        ModSymbolsFile f;
                        // The file has no string data, so any name that is not empty lies outside
                        // it.
                        f.events = {Name{4, 1}};
                        return f.bytes();
                    },
                    0, 3,
                    "Event 0 has a name start of 4 and size of 1, which extend beyond the string data's total size "
                    "of 0\n"},
        FailureCase{"hooks_short",
                    [] {
                        ModSymbolsFile f;
                        f.hooks = {{0, 0, 0, 0}, {0, 0, 0, 0}};
                        auto b = f.bytes();
                        // Removes the last four bytes, which leaves the first hook whole and the
                        // second one short.
                        b.resize(b.size() - 4);
                        return b;
                    },
                    0, 3, "Failed to read hooks (count: 2)\n"},
        FailureCase{"function_one_word_past_the_image",
                    [] { return one_section_with([](auto& s) { s.functions[1].size = 0xC; }); },
                    0x38, 4, ""},
        FailureCase{"function_of_four_gigabytes",
                    [] { return one_section_with([](auto& s) { s.functions[1].size = 0xFFFFFFFC; }); },
                    0x40, 4, ""},
        FailureCase{"section_data_past_the_image",
                    [] { return one_section_with([](auto& s) { s.size = 0x24; }); },
                    0x40, 4,
                    "Section 0 has a data offset of 32 and size of 36, which extend beyond the code image's size of "
                    "64\n"}),
    [](const auto& row) { return std::string(row.param.name); });

// The smallest valid file: 8 bytes of magic, 4 of version, nine counts and the string size, each 4
// bytes, which makes 52. One byte less is the counts_missing failure, one byte more is
// one_byte_after_the_last_record.
TEST(SymbolFile, TheFiftyTwoByteFileReadsIntoAnEmptyContext) {
    const auto bytes = ModSymbolsFile{}.bytes();
    ASSERT_EQ(bytes.size(), 52u);
    N64Zephr::TranslationContext ctx;
    const ParseRun run = parse(bytes, {}, ctx);
    EXPECT_EQ(run.result, 0);
    EXPECT_EQ(run.output, "");
    EXPECT_TRUE(is_empty(ctx));
}

TEST(SymbolFile, AcceptsFlagsThreeAndJunkAboveTheLocalSectionIndex) {
    auto f = one_section();
    // The copy is made before the flags are set, so only section 0 is fixed and globally loaded.
    // Section 1 shows that flags do not leak from one section to the next.
    f.sections.push_back(f.sections[0]);
    f.sections[0].flags = 3 | 0xF0;  // other bits are ignored
    // The target keeps its top bit and index 1, with FF in the bits between. Those bits must be
    // ignored, which gives local section 1.
    f.sections[0].relocs = {{0x4, 2, 0x18, 0x80FF0001}};
    N64Zephr::TranslationContext ctx;
    ASSERT_EQ(parse(f.bytes(), image_of(0x40), ctx).result, 0);
    EXPECT_TRUE(ctx.sections[0].fixed_address);
    EXPECT_TRUE(ctx.sections[0].globally_loaded);
    EXPECT_FALSE(ctx.sections[1].fixed_address);
    ASSERT_EQ(ctx.sections[0].relocs.size(), 1u);
    EXPECT_EQ(ctx.sections[0].relocs[0].target_section, 1);
    EXPECT_EQ(ctx.sections[0].relocs[0].target_section_offset, 0x18u);
    // A target inside the mod is not a reference symbol, even though it lies in another section.
    EXPECT_FALSE(ctx.sections[0].relocs[0].reference_symbol);
}

TEST(SymbolFile, ANameMayEndAtTheEndOfTheStrings) {
    ModSymbolsFile f;
    f.add_string("abcdefgh");
    // 2 + 6 = 8, the exact end of the strings, so the check must allow equality.
    f.dependencies = {Name{2, 6}};
    N64Zephr::TranslationContext ctx;
    ASSERT_EQ(parse(f.bytes(), {}, ctx).result, 0);
    EXPECT_EQ(ctx.dependencies, std::vector<std::string>{"cdefgh"});
}

TEST(SymbolFile, AFunctionMayEndAtTheEndOfTheImage) {
    N64Zephr::TranslationContext ctx;
    // 0x38 bytes is where the second function ends: 0x20 for the section, 0x10 for the function's
    // offset and 0x8 for its size.
    const auto image = image_of(0x38);
    ASSERT_EQ(parse(one_section().bytes(), image, ctx).result, 0);
    ASSERT_EQ(ctx.functions.size(), 2u);
    ASSERT_EQ(ctx.functions[1].words.size(), 2u);
    // Words stay in the image's byte order.
    const uint8_t* last = reinterpret_cast<const uint8_t*>(&ctx.functions[1].words[1]);
    // Compares bytes, not integers, so the test gives the same answer on a host of either byte
    // order. Function 1 starts at image offset 0x30, so its second word is the last four bytes of
    // the image.
    EXPECT_EQ(std::vector<uint8_t>(last, last + 4), std::vector<uint8_t>(image.begin() + 0x34, image.end()));
}

// A function of size 0 at offset 0 reads nothing, so an image of zero bytes is enough. It is still
// listed, with no words, and keeps its index.
TEST(SymbolFile, AnEmptyFunctionNeedsNoImage) {
    ModSymbolsFile f;
    ModSymbolsFile::Section s;
    s.vram = 0x80400000;
    s.functions = {{0x0, 0x0}};
    f.sections.push_back(s);
    N64Zephr::TranslationContext ctx;
    ASSERT_EQ(parse(f.bytes(), {}, ctx).result, 0);
    ASSERT_EQ(ctx.functions.size(), 1u);
    EXPECT_TRUE(ctx.functions[0].words.empty());
}

// A mod with two sections, every relocation target kind and every binding table.
ModSymbolsFile realistic_file() {
    // The tables hold repeated and dangling entries on purpose, to fix how the reader treats them;
    // the expected outcome is in ReadsARealisticFileTableByTable. WrittenContextReadsBack and the
    // writer's failure tests start from the same file, so a change here reaches them too.
    ModSymbolsFile f;
    const Name star = f.add_string("*"), self = f.add_string("."), other = f.add_string("other");
    // The same text is added a second time, so the file has four dependencies but only three
    // different names.
    const Name other_again = f.add_string("other");
    f.dependencies = {star, self, other, other_again};
    const Name draw = f.add_string("draw"), tick = f.add_string("tick");
    // Imports 0 and 2 are the same name from the same dependency. Both must stay in the list,
    // because relocations refer to imports by index.
    f.imports = {{draw, 2}, {tick, 0}, {draw, 2}};
    const Name on_frame = f.add_string("on_frame"), on_load = f.add_string("on_load");
    // Entry 2 repeats entry 0, and entry 3 names dependency 7, which does not exist. Neither makes
    // the read fail.
    f.dependency_events = {{on_frame, 0}, {on_load, 2}, {on_frame, 0}, {on_load, 7}};
    // The fields are function index, ROM address of the game section, address to replace and
    // flags. Flags with all bits set show what the reader keeps and what the writer drops.
    f.replacements = {{0, 0x00001000, 0x80001234, 0xFFFFFFFF}, {2, 0x00123450, 0x80200000, 0}};
    // Function indices run through the whole file, so 2 is the first function of the second
    // section.
    f.exports = {{1, f.add_string("helper")}, {2, f.add_string("second_entry")}};
    // Dependency event first, function second: event 1 calls function 2, and event 0 calls
    // function 0.
    f.callbacks = {{1, 2}, {0, 0}};
    const Name changed = f.add_string("changed");
    // The first and last event share a name, so a lookup by name has to settle on one of them.
    f.events = {changed, f.add_string("ready"), changed};
    f.hooks = {{1, 0x00001000, 0x80004000, 0xFFFFFFFE}, {0, 0x00123450, 0x80200010, 1}};

    ModSymbolsFile::Section code;
    code.rom_offset = 0;
    code.vram = 0x81000000;
    code.size = 0x30;
    code.bss_size = 0x10;
    // The two functions fill the section's 0x30 bytes without a gap, 16 bytes and 32 bytes.
    code.functions = {{0x0, 0x10}, {0x10, 0x20}};
    // For a local or game section the third field is an offset into the target. For an import or
    // an event it is the index of that symbol. Targets 0xFFFFFFFE and 0xFFFFFFFD are markers for
    // imports and events, not ROM addresses.
    code.relocs = {
        {0x00, 5, 0x8, 0x80000001},  // %hi of the data section
        {0x04, 6, 0x8, 0x80000001},  // %lo of the data section
        {0x10, 4, 0x0, 0xFFFFFFFE},  // jal to import 0
        {0x14, 4, 0x2, 0xFFFFFFFE},  // jal to import 2
        {0x18, 4, 0x1, 0xFFFFFFFD},  // trigger of event 1
        {0x1C, 4, 0x40, 0x00123450},  // jal into game section 7
    };
    ModSymbolsFile::Section data;
    // Sets both low flag bits, so this section is fixed and globally loaded while the code section
    // has neither.
    data.flags = 3;
    data.rom_offset = 0x30;
    data.vram = 0x81000030;
    data.size = 0x10;
    // The function starts 8 bytes into the section, so its position depends on adding the
    // section's start to its own offset.
    data.functions = {{0x8, 0x8}};
    // The first target is the mod's own section 0. The second is the game section at 0x00001000,
    // which also has index 0, so the index alone cannot tell them apart.
    data.relocs = {{0x0, 2, 0x10, 0x80000000}, {0xC, 2, 0x0, 0x00001000}};
    f.sections = {code, data};
    return f;
}

TEST(SymbolFile, ReadsARealisticFileTableByTable) {
    N64Zephr::TranslationContext ctx;
    const auto image = image_of(0x40);
    const ParseRun run = parse(realistic_file().bytes(), image, ctx);
    // Prints the reader's message if the file is refused, which names the offending record.
    ASSERT_EQ(run.result, 0) << run.output;
    EXPECT_EQ(run.output, "");

    ASSERT_EQ(ctx.sections.size(), 2u);
    const auto& code = ctx.sections[0];
    EXPECT_EQ(code.rom_offset, 0u);
    EXPECT_EQ(code.vram, 0x81000000u);
    EXPECT_EQ(code.size, 0x30u);
    EXPECT_EQ(code.bss_size, 0x10u);
    // Sections get names made from their index, since their records carry none.
    EXPECT_EQ(code.name, "mod_section_0");
    EXPECT_TRUE(code.relocatable);
    EXPECT_FALSE(code.fixed_address);
    EXPECT_FALSE(code.got_address.has_value());
    EXPECT_EQ(ctx.sections[1].name, "mod_section_1");
    EXPECT_TRUE(ctx.sections[1].fixed_address && ctx.sections[1].globally_loaded);

    // One expected relocation, with fields in the order of the table below: address, offset in the
    // target, symbol index, target section, type, and whether the target lies outside the mod.
    struct R {
        uint32_t address, offset, symbol;
        uint16_t section;
        uint8_t type;
        bool reference;
    };
    // Addresses are absolute: the section's 0x81000000 plus the offset in the file. For imports
    // and events the third file field moves to the symbol index and the offset becomes 0, so
    // {0x14, 4, 0x2} yields offset 0 and symbol 2. They get the section numbers 0xFFFD and 0xFFFC.
    // The game target 0x00123450 becomes section 7 through the section map.
    const R expected_relocs[] = {
        {0x81000000, 0x8, 0, 1, 5, false},      {0x81000004, 0x8, 0, 1, 6, false},
        {0x81000010, 0, 0, 0xFFFD, 4, true},    {0x81000014, 0, 2, 0xFFFD, 4, true},
        {0x81000018, 0, 1, 0xFFFC, 4, true},    {0x8100001C, 0x40, 0, 7, 4, true},
    };
    // Must stop the test on a mismatch, as the loop indexes the expected array by the number of
    // relocations read.
    ASSERT_EQ(code.relocs.size(), std::size(expected_relocs));
    for (size_t k = 0; k < code.relocs.size(); ++k) {
        const auto& r = code.relocs[k];
        EXPECT_EQ(r.address, expected_relocs[k].address) << k;
        EXPECT_EQ(r.target_section_offset, expected_relocs[k].offset) << k;
        EXPECT_EQ(r.symbol_index, expected_relocs[k].symbol) << k;
        EXPECT_EQ(r.target_section, expected_relocs[k].section) << k;
        EXPECT_EQ(r.type, expected_relocs[k].type) << k;
        EXPECT_EQ(r.reference_symbol, expected_relocs[k].reference) << k;
    }
    ASSERT_EQ(ctx.sections[1].relocs.size(), 2u);
    // 0x81000030 plus 0xC.
    EXPECT_EQ(ctx.sections[1].relocs[1].address, 0x8100003Cu);
    EXPECT_EQ(ctx.sections[1].relocs[1].target_section, 0);
    // Index 0 here means the game's section 0. This flag is what separates it from the mod's own
    // section 0.
    EXPECT_TRUE(ctx.sections[1].relocs[1].reference_symbol);

    ASSERT_EQ(ctx.functions.size(), 3u);
    // The third function belongs to the data section: 0x81000030 + 0x8 = 0x81000038 in memory and
    // 0x30 + 0x8 = 0x38 in the image. Its 8 bytes make 2 words.
    const uint32_t vrams[] = {0x81000000, 0x81000010, 0x81000038};
    const uint32_t offsets[] = {0x0, 0x10, 0x38};
    const size_t word_counts[] = {4, 8, 2};
    const uint16_t section_of[] = {0, 0, 1};
    // Names come from the exports. Function 0 is not exported, so its name is empty.
    const char* names[] = {"", "helper", "second_entry"};
    for (size_t f = 0; f < 3; ++f) {
        EXPECT_EQ(ctx.functions[f].vram, vrams[f]);
        EXPECT_EQ(ctx.functions[f].rom_offset, offsets[f]);
        EXPECT_EQ(ctx.functions[f].words.size(), word_counts[f]);
        EXPECT_EQ(ctx.functions[f].section_index, section_of[f]);
        EXPECT_EQ(ctx.functions[f].name, names[f]);
        EXPECT_FALSE(ctx.functions[f].stubbed);
        EXPECT_EQ(ctx.functions_by_vram.at(vrams[f]), std::vector<size_t>{f});
    }
    // The reader leaves the per-section function lists empty. The writer needs them, so the writer
    // tests fill them in by hand.
    EXPECT_TRUE(ctx.section_functions.empty());

    // The repeated "other" is merged into the first one, leaving three dependencies with unchanged
    // indices.
    EXPECT_EQ(ctx.dependencies, (std::vector<std::string>{"*", ".", "other"}));
    EXPECT_EQ(ctx.dependencies_by_name.size(), 3u);
    EXPECT_EQ(ctx.dependencies_by_name.at("other"), 2u);
    // There is one name map for each dependency, including "." which has no imports and no events.
    EXPECT_EQ(ctx.dependency_imports_by_name.size(), 3u);
    EXPECT_EQ(ctx.dependency_events_by_name.size(), 3u);

    ASSERT_EQ(ctx.import_symbols.size(), 3u);
    EXPECT_EQ(ctx.import_symbols[0].name, "draw");
    EXPECT_EQ(ctx.import_symbols[0].dependency_index, 2u);
    // The same section number that relocations to imports carry, so the two can be matched.
    EXPECT_EQ(ctx.import_symbols[0].section_index, 0xFFFD);
    EXPECT_TRUE(ctx.import_symbols[0].is_function);
    EXPECT_EQ(ctx.import_symbols[1].name, "tick");
    EXPECT_EQ(ctx.import_symbols[1].dependency_index, 0u);
    EXPECT_EQ(ctx.dependency_imports_by_name[2].at("draw"), 2u);  // the later import of the name
    EXPECT_EQ(ctx.dependency_imports_by_name[0].at("tick"), 1u);

    // The repeated event adds nothing; the one of dependency 7 is dropped.
    ASSERT_EQ(ctx.dependency_events.size(), 2u);
    EXPECT_EQ(ctx.dependency_events[0].name, "on_frame");
    EXPECT_EQ(ctx.dependency_events[0].dependency_index, 0u);
    EXPECT_EQ(ctx.dependency_events[1].name, "on_load");
    // The entry on dependency 2 keeps index 1 because the dropped entries come after it.
    EXPECT_EQ(ctx.dependency_events[1].dependency_index, 2u);
    EXPECT_EQ(ctx.dependency_events_by_name[2].at("on_load"), 1u);

    ASSERT_EQ(ctx.replacements.size(), 2u);
    EXPECT_EQ(ctx.replacements[0].func_index, 0u);
    EXPECT_EQ(ctx.replacements[0].game_section_vrom, 0x1000u);
    EXPECT_EQ(ctx.replacements[0].game_vram, 0x80001234u);
    EXPECT_EQ(ctx.replacements[0].flags, 0xFFFFFFFFu);  // all 32 bits kept
    EXPECT_EQ(ctx.replacements[1].game_section_vrom, 0x123450u);

    // The list holds function indices in the order of the export records; the names are stored on
    // the functions.
    EXPECT_EQ(ctx.exported_functions, (std::vector<uint64_t>{1, 2}));

    ASSERT_EQ(ctx.callbacks.size(), 2u);
    // The record was {1, 2}: event 1, function 2. The two fields come back under their own names,
    // which would reveal a swap.
    EXPECT_EQ(ctx.callbacks[0].function_index, 2u);
    EXPECT_EQ(ctx.callbacks[0].dependency_event_index, 1u);
    EXPECT_EQ(ctx.callbacks[1].function_index, 0u);

    ASSERT_EQ(ctx.event_symbols.size(), 3u);
    EXPECT_EQ(ctx.event_symbols[2].name, "changed");
    EXPECT_EQ(ctx.event_symbols[1].section_index, 0xFFFC);
    // Both events called "changed" stay in the list, and the lookup by name gives the later one,
    // index 2.
    EXPECT_EQ(ctx.symbols_by_name.at("changed"), (std::pair<uint16_t, uint64_t>{0xFFFC, 2}));
    EXPECT_EQ(ctx.symbols_by_name.at("ready"), (std::pair<uint16_t, uint64_t>{0xFFFC, 1}));

    ASSERT_EQ(ctx.hooks.size(), 2u);
    EXPECT_EQ(ctx.hooks[0].func_index, 1u);
    EXPECT_EQ(ctx.hooks[0].game_vram, 0x80004000u);
    EXPECT_EQ(ctx.hooks[0].flags, 0xFFFFFFFEu);
    EXPECT_EQ(ctx.hooks[1].game_section_vrom, 0x123450u);
}

// Reads a file, writes the context and reads the result again, then compares the two contexts and
// not the bytes. The bytes could not match, since the first read already merges or drops entries
// and the writer leaves out flags.
TEST(SymbolFile, WrittenContextReadsBack) {
    const auto image = image_of(0x40);
    N64Zephr::TranslationContext first;
    ASSERT_EQ(parse(realistic_file().bytes(), image, first).result, 0);
    // Functions 0 and 1 belong to section 0 and function 2 to section 1. The writer takes the
    // functions of a section from these lists.
    first.section_functions = {{0, 1}, {2}};
    // The reference sections the base map names: index → its ROM address.
    first.reference_sections.resize(8);
    // Turns the map round, from index back to ROM address. The writer needs this to store a game
    // target as an address: section 7 has to become 0x00123450 again, or the second read could not
    // resolve it.
    for (const auto& [vrom, index] : base_sections) first.reference_sections[index] = {vrom, false};

    const std::vector<uint8_t> written = N64Zephr::write_mod_symbols(first);
    ASSERT_FALSE(written.empty());
    EXPECT_TRUE(N64Zephr::has_symbols_magic(written));
    N64Zephr::TranslationContext second;
    // The same image is passed again, because the symbol file holds offsets and sizes but no code.
    const ParseRun run = parse(written, image, second);
    ASSERT_EQ(run.result, 0) << run.output;

    ASSERT_EQ(second.sections.size(), first.sections.size());
    for (size_t i = 0; i < first.sections.size(); ++i) {
        const auto &a = first.sections[i], &b = second.sections[i];
        EXPECT_EQ(b.rom_offset, a.rom_offset);
        EXPECT_EQ(b.vram, a.vram);
        EXPECT_EQ(b.size, a.size);
        EXPECT_EQ(b.bss_size, a.bss_size);
        EXPECT_FALSE(b.fixed_address);  // the writer writes no flags
        EXPECT_FALSE(b.globally_loaded);
        // An ASSERT, as the loop below reads both lists with one index.
        ASSERT_EQ(b.relocs.size(), a.relocs.size());
        for (size_t k = 0; k < a.relocs.size(); ++k) {
            EXPECT_EQ(b.relocs[k].address, a.relocs[k].address);
            EXPECT_EQ(b.relocs[k].type, a.relocs[k].type);
            EXPECT_EQ(b.relocs[k].target_section, a.relocs[k].target_section);
            EXPECT_EQ(b.relocs[k].target_section_offset, a.relocs[k].target_section_offset);
            EXPECT_EQ(b.relocs[k].symbol_index, a.relocs[k].symbol_index);
            EXPECT_EQ(b.relocs[k].reference_symbol, a.relocs[k].reference_symbol);
        }
    }
    ASSERT_EQ(second.functions.size(), first.functions.size());
    for (size_t f = 0; f < first.functions.size(); ++f) {
        EXPECT_EQ(second.functions[f].vram, first.functions[f].vram);
        EXPECT_EQ(second.functions[f].words, first.functions[f].words);
        // Equal names show that the exports were written too, since the reader takes function
        // names from there.
        EXPECT_EQ(second.functions[f].name, first.functions[f].name);
    }
    // Both lists hold three names; the repeated one was already gone before writing.
    EXPECT_EQ(second.dependencies, first.dependencies);
    ASSERT_EQ(second.import_symbols.size(), first.import_symbols.size());
    for (size_t n = 0; n < first.import_symbols.size(); ++n) {
        EXPECT_EQ(second.import_symbols[n].name, first.import_symbols[n].name);
        EXPECT_EQ(second.import_symbols[n].dependency_index, first.import_symbols[n].dependency_index);
    }
    ASSERT_EQ(second.dependency_events.size(), first.dependency_events.size());
    for (size_t n = 0; n < first.dependency_events.size(); ++n) {
        EXPECT_EQ(second.dependency_events[n].name, first.dependency_events[n].name);
        EXPECT_EQ(second.dependency_events[n].dependency_index, first.dependency_events[n].dependency_index);
    }
    EXPECT_EQ(second.exported_functions, first.exported_functions);
    ASSERT_EQ(second.callbacks.size(), first.callbacks.size());
    EXPECT_EQ(second.callbacks[0].function_index, 2u);
    ASSERT_EQ(second.event_symbols.size(), 3u);
    EXPECT_EQ(second.event_symbols[1].name, "ready");
    ASSERT_EQ(second.replacements.size(), 2u);
    EXPECT_EQ(second.replacements[0].game_vram, 0x80001234u);
    EXPECT_EQ(second.replacements[0].flags, 1u);  // only bit 0 survives
    ASSERT_EQ(second.hooks.size(), 2u);
    // 0xFFFFFFFE has bit 0 clear, so it comes back as 0, while the other hook's 1 is unchanged.
    EXPECT_EQ(second.hooks[0].flags, 0u);
    EXPECT_EQ(second.hooks[1].flags, 1u);
    EXPECT_EQ(second.hooks[1].game_vram, 0x80200010u);
}

// A case starts from a context the writer accepts and changes one thing in it. The output is the
// full line expected on standard output.
struct WriterFailure {
    const char* name;
    std::function<void(N64Zephr::TranslationContext&)> spoil;
    const char* output;
};

class WriterFailures : public ::testing::TestWithParam<WriterFailure> {};

// The writer reports failure by returning no bytes, so the printed line is what tells the causes
// apart.
TEST_P(WriterFailures, PrintTheirLineAndGiveNothing) {
    const auto image = image_of(0x40);
    N64Zephr::TranslationContext ctx;
    ASSERT_EQ(parse(realistic_file().bytes(), image, ctx).result, 0);
    // Eight entries put game section 7 in range before the case spoils anything. Their contents
    // stay at the defaults, since only the number of entries matters for these failures.
    ctx.reference_sections.resize(8);
    ctx.section_functions = {{0, 1}, {2}};
    // Runs before the capture starts, so only what the writer prints is compared.
    GetParam().spoil(ctx);
    testing::internal::CaptureStdout();
    const auto written = N64Zephr::write_mod_symbols(ctx);
    std::fflush(stdout);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), GetParam().output);
    EXPECT_TRUE(written.empty());
}

// The messages number relocations within their section. Relocation 3 is the jal to import 2, now
// pointed at an absolute symbol. The first relocation of section 1 is a local one, so index 2 is
// checked against the mod's two sections. With the reference sections cleared, relocation 5 of
// section 0 is the first to name a real game section; the imports and the event before it use
// special section numbers and pass.
INSTANTIATE_TEST_SUITE_P(
    Writer, WriterFailures,
    ::testing::Values(
        WriterFailure{"absolute_target",
                      [](auto& c) { c.sections[0].relocs[3].target_section = N64Zephr::section_absolute; },
                      "Internal error: reloc 3 in section 0 references an absolute symbol and should have been "
                      "relocated already. Please report this issue.\n"},
        WriterFailure{"local_section_missing", [](auto& c) { c.sections[1].relocs[0].target_section = 2; },
                      "Internal error: reloc 0 in section 1 references section 2, but only 2 exist. Please report "
                      "this issue.\n"},
        WriterFailure{"reference_section_missing", [](auto& c) { c.reference_sections.clear(); },
                      "Internal error: reloc 5 in section 0 references reference section 7, but only 0 exist. "
                      "Please report this issue.\n"}),
    [](const auto& row) { return std::string(row.param.name); });

// The context comes straight from the reader, which fills no per-section lists. The functions are
// present in it but not written, and the section itself survives. A caller who wants functions in
// the file must fill section_functions first.
TEST(SymbolFile, WritesNoFunctionsForSectionsWithoutAFunctionList) {
    N64Zephr::TranslationContext ctx;
    ASSERT_EQ(parse(one_section().bytes(), image_of(0x40), ctx).result, 0);
    const auto written = N64Zephr::write_mod_symbols(ctx);
    ASSERT_FALSE(written.empty());
    N64Zephr::TranslationContext back;
    ASSERT_EQ(parse(written, image_of(0x40), back).result, 0);
    ASSERT_EQ(back.sections.size(), 1u);
    EXPECT_TRUE(back.functions.empty());
}

// The check is case-sensitive to the last byte, and a buffer shorter than the 8 bytes of magic is
// refused even when it matches as far as it goes.
TEST(SymbolFile, RecognisesItsMagic) {
    const uint8_t good[] = {'N', '6', '4', 'Z', 'S', 'Y', 'M', 'S'};
    const uint8_t bad[] = {'N', '6', '4', 'Z', 'S', 'Y', 'M', 's'};
    EXPECT_TRUE(N64Zephr::has_symbols_magic(good));
    EXPECT_FALSE(N64Zephr::has_symbols_magic(bad));
    EXPECT_FALSE(N64Zephr::has_symbols_magic(std::span(good, 7)));
}

}  // namespace

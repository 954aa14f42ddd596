// Texture packs without a device: the zip reader over hostile archives and
// the "lumbrix.json" database reader and writer.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "image_bytes.h"
#include "lumbrix/little_endian.h"
#include "lumbrix/pack_archive.h"
#include "lumbrix/replacement_database.h"
#include "testbench/zip_builder.h"

namespace {

using namespace Lumbrix;
using testbench::ZipEntry;


// Checks zip reading, pack-relative paths and the replacement database, all in memory. Archives
// are made by testbench::build_zip, and several then have bytes patched at offsets counted from
// the 22-byte end record, which read32 and directoryOffset locate. Two tables drive parameterised
// tests: one lists archives that open must refuse and the reason, the other lists database texts
// with the entries and problem lines they must leave. PackArchive is used in a fixed order: open
// takes in the directory, find gives an entry, and read unpacks it.
std::uint32_t read32(const std::vector<std::uint8_t>& bytes, std::size_t at) { return readLittle32(bytes.data() + at); }
// The end record is the last 22 bytes (no comment); the directory's offset
// is its field at +16, a directory record's local offset its field at +42.
std::size_t directoryOffset(const std::vector<std::uint8_t>& zip) { return read32(zip, zip.size() - 22 + 16); }

// Methods 8 and 93 are the zip format's numbers for deflate and zstd. The reads share one output
// vector, so the comparisons also show that read replaces what the vector held and does not append
// to it.
TEST(PackArchive, ReadsStoredDeflatedAndZstdEntries) {
    const std::string big(5000, 'q');
    const std::vector<std::uint8_t> zip = testbench::build_zip(
        {testbench::zip_entry("a.txt", "stored bytes"), testbench::zip_entry("sub/b.txt", big, 8), testbench::zip_entry("sub/c.txt", big + "z", 93),
         testbench::zip_entry("folder/", "")});
    PackArchive archive;
    std::string error;
    ASSERT_TRUE(archive.open(zip.data(), zip.size(), error)) << error;
    EXPECT_EQ(archive.entries().size(), 3u);  // the folder is no entry
    std::vector<std::uint8_t> out;
    ASSERT_TRUE(archive.read(*archive.find("a.txt"), out, error)) << error;
    EXPECT_EQ(std::string(out.begin(), out.end()), "stored bytes");
    ASSERT_NE(archive.find("sub/b.txt"), nullptr);
    EXPECT_EQ(archive.find("sub/b.txt")->method, 8);
    ASSERT_TRUE(archive.read(*archive.find("sub/b.txt"), out, error)) << error;
    EXPECT_EQ(std::string(out.begin(), out.end()), big);
    EXPECT_EQ(archive.find("sub/c.txt")->method, 93);
    ASSERT_TRUE(archive.read(*archive.find("sub/c.txt"), out, error)) << error;
    EXPECT_EQ(std::string(out.begin(), out.end()), big + "z");
    // find matches names exactly, while findAnyCase must lead to the very same entry, since the
    // pointers are compared.
    EXPECT_EQ(archive.find("A.TXT"), nullptr);
    EXPECT_EQ(archive.findAnyCase("A.TXT"), archive.find("a.txt"));
}

// One archive that must be refused. Its bytes come from a function, so they are built when the
// case runs and not when the table is set up.
struct HostileZip {
    const char* name;
    std::function<std::vector<std::uint8_t>()> build;
    const char* reason;  // part of the refusal
};

class PackArchiveRefuses : public testing::TestWithParam<HostileZip> {};

// After a refusal no entry stays listed, not even a sound one that came before the bad one. The
// reason is matched as a substring, so the rest of the message is free to change.
TEST_P(PackArchiveRefuses, TheWholeArchive) {
    const std::vector<std::uint8_t> zip = GetParam().build();
    PackArchive archive;
    std::string error;
    EXPECT_FALSE(archive.open(zip.data(), zip.size(), error));
    EXPECT_NE(error.find(GetParam().reason), std::string::npos) << error;
    EXPECT_TRUE(archive.entries().empty());
}

// The tested name comes second, after a sound lumbrix.json, so the check has to reach later
// entries too.
std::vector<std::uint8_t> withEntry(const std::string& name) {
    return testbench::build_zip({testbench::zip_entry("lumbrix.json", "{}"), testbench::zip_entry(name, "x")});
}

// The Nul case passes the length 7, because a string made from the bare literal would stop at the
// NUL and become the plain name "a". NotAZip has 100 bytes, room enough for a 22-byte end record,
// so its content fails and not its size. The name field becomes the test name, so it must be
// unique and made of letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(
    Hostile, PackArchiveRefuses,
    testing::Values(
        HostileZip{"ClimbingOut", [] { return withEntry("../x.png"); }, "not a relative name inside the pack"},
        HostileZip{"ClimbingOutDeeper", [] { return withEntry("a/../../x.png"); }, "not a relative name"},
        HostileZip{"Absolute", [] { return withEntry("/abs.png"); }, "not a relative name inside the pack"},
        HostileZip{"BackslashAbsolute", [] { return withEntry("\\abs.png"); }, "not a relative name"},
        HostileZip{"Drive", [] { return withEntry("C:/abs.png"); }, "not a relative name"},
        HostileZip{"Nul", [] { return withEntry(std::string("a\0b.png", 7)); }, "not a relative name"},
        HostileZip{"DirectoryCutShort",
                   [] {
                       // Ten bytes of the directory gone before the end record.
                       std::vector<std::uint8_t> zip = withEntry("a.png");
                       // The end record stays whole and still states the old directory size and
                       // offset, which no longer fit.
                       zip.erase(zip.end() - 22 - 10, zip.end() - 22);
                       return zip;
                   },
                   "cut short"},
        HostileZip{"MoreEntriesThanTheDirectoryHolds",
                   [] {
                       std::vector<std::uint8_t> zip = withEntry("a.png");
                       // Offsets 8 and 10 of the end record hold the entry count for this disk and
                       // the total. Both are 16-bit little-endian, so the low byte is enough. The
                       // directory has two records, and a count of 3 leads past its end.
                       zip[zip.size() - 22 + 8] = 3;
                       zip[zip.size() - 22 + 10] = 3;
                       return zip;
                   },
                   "cut short"},
        HostileZip{"EntryPastTheEnd",
                   [] {
                       std::vector<std::uint8_t> zip = withEntry("a.png");
                       // The patched record is the directory's first, lumbrix.json. Its local
                       // offset becomes 16,776,960, far beyond this small archive, yet below the
                       // 0xFFFFFFFF that would mean zip64.
                       image_bytes::put32(zip, directoryOffset(zip) + 42, 0x00FFFF00);
                       return zip;
                   },
                   "past the end"},
        HostileZip{"EntryDataPastTheEnd",
                   [] {
                       std::vector<std::uint8_t> zip = withEntry("a.png");
                       // The entry's start remains right here, so the refusal has to come from
                       // start plus size, with 268,435,456 bytes claimed.
                       image_bytes::put32(zip, directoryOffset(zip) + 20, 0x10000000);  // compressed size
                       return zip;
                   },
                   "past the end"},
        HostileZip{"Bomb",
                   [] {
                       ZipEntry bomb = testbench::zip_entry("a.png", "x");
                       // One byte above 256 MiB is declared, 268,435,457, for a single byte of
                       // data. open itself refuses it, so the limit applies to the stated size
                       // before anything is unpacked.
                       bomb.declared_size = (std::uint64_t{256} << 20) + 1;
                       return testbench::build_zip({testbench::zip_entry("lumbrix.json", "{}"), bomb});
                   },
                   "more than the limit"},
        HostileZip{"NotAZip", [] { return std::vector<std::uint8_t>(100, 0x41); }, "not a zip"},
        HostileZip{"Zip64",
                   [] {
                       std::vector<std::uint8_t> zip = withEntry("a.png");
                       // All ones in this 32-bit field is the zip format's sign that the real
                       // offset stands in a zip64 record. It must be reported as such and not as
                       // an offset past the end.
                       image_bytes::put32(zip, zip.size() - 22 + 16, 0xFFFFFFFF);
                       return zip;
                   },
                   "zip64"}),
    [](const testing::TestParamInfo<HostileZip>& named) { return std::string(named.param.name); });

// Damage inside an entry shows in read and not in open, so the sound entry beside the two bad ones
// can still be unpacked.
TEST(PackArchive, ADamagedEntryFailsAloneItsReadNotTheArchive) {
    std::vector<std::uint8_t> zip = testbench::build_zip(
        {testbench::zip_entry("good.txt", "good"), testbench::zip_entry("bad.txt", std::string(900, 'b'), 8), testbench::zip_entry("crc.txt", "crc")});
    // The deflated stream's first bytes turned into a reserved block type;
    // the third entry's CRC changed in the directory.
    PackArchive archive;
    std::string error;
    // This first open is needed to learn dataOffset, where the compressed bytes of bad.txt start.
    ASSERT_TRUE(archive.open(zip.data(), zip.size(), error));
    // Deflate takes bits from the low end: in 0xFF the first bit marks the final block and the
    // next two, 11, are the reserved type.
    zip[archive.find("bad.txt")->dataOffset] = 0xFF;
    std::size_t record = directoryOffset(zip);
    // Steps over two records of 46 fixed bytes plus the name: 46 + 8 for good.txt and 46 + 7 for
    // bad.txt, 107 bytes in all. It reads one byte of the name length and counts no extra field or
    // comment, so it suits short names in plain records.
    for (int i = 0; i < 2; i++) record += 46 + zip[record + 28];
    // Offset 16 of a directory record is the CRC-32. Flipping one bit makes it wrong whatever its
    // true value is.
    image_bytes::put32(zip, record + 16, read32(zip, record + 16) ^ 1);
    // The directory has changed since the first open, so it has to be read again for the new CRC
    // to count.
    ASSERT_TRUE(archive.open(zip.data(), zip.size(), error));
    std::vector<std::uint8_t> out;
    EXPECT_TRUE(archive.read(*archive.find("good.txt"), out, error));
    EXPECT_FALSE(archive.read(*archive.find("bad.txt"), out, error));
    EXPECT_EQ(error, "\"bad.txt\" is damaged");
    EXPECT_FALSE(archive.read(*archive.find("crc.txt"), out, error));
    EXPECT_EQ(error, "\"crc.txt\" fails its CRC check");
}

// Empty and "." parts drop out and ".." removes the part before it: "./a//b/../c.png" goes to a,
// a/b, back to a, and ends as a/c.png. In "a/../../c.png" the second ".." has nothing left to
// remove, so there is no result, and a path that names nothing has none either.
TEST(PackArchive, RelativePathsStayInsideThePack) {
    EXPECT_EQ(packRelativePath("a\\b\\c.png").value_or("-"), "a/b/c.png");
    EXPECT_EQ(packRelativePath("./a//b/../c.png").value_or("-"), "a/c.png");
    EXPECT_FALSE(packRelativePath("a/../../c.png"));
    EXPECT_FALSE(packRelativePath(""));
    EXPECT_FALSE(packRelativePath("."));
}

// One database text and what parse must make of it. In these cases parses is false when the text
// as a whole is no JSON object; faults inside an object still give true. check may be null.
struct DatabaseCase {
    const char* name;
    const char* text;
    bool parses;
    std::size_t entries;
    std::size_t problems;
    std::function<void(const ReplacementDatabase&)> check;
};

class DatabaseReading : public testing::TestWithParam<DatabaseCase> {};

// The problem count is exact, so a fault that is reported twice or dropped in silence fails the
// case.
TEST_P(DatabaseReading, SettlesEachFaultWithOneLine) {
    const DatabaseCase& c = GetParam();
    ReplacementDatabase database;
    std::vector<std::string> problems;
    EXPECT_EQ(database.parse(c.text, problems), c.parses);
    EXPECT_EQ(database.entries.size(), c.entries);
    EXPECT_EQ(problems.size(), c.problems);
    for (const std::string& problem : problems) EXPECT_EQ(problem.find('\n'), std::string::npos);
    if (c.check) c.check(database);
}

// Shifts are numbered None 0, Half 1, Auto 2, and operations Preload 0, Stream 1, Stall 2, Auto 3.
// A bad number falls back and costs one problem, while a bad hash or path drops the entry. Unknown
// keys such as "later" and "note" cost nothing.
INSTANTIATE_TEST_SUITE_P(
    Faults, DatabaseReading,
    testing::Values(
        DatabaseCase{"Whole",
                     R"({"configuration": {"version": 5, "defaultShift": 1, "defaultOperation": 2, "later": true},
                         "textures": [{"hash": "00000000000000AB", "path": "t\\a.png", "kind": 9,
                                       "operation": 0, "shift": 2, "note": "ignored"}]})",
                     true, 1, 0,
                     [](const ReplacementDatabase& d) {
                         EXPECT_EQ(d.configuration.version, 5u);
                         EXPECT_FALSE(d.outdated());
                         EXPECT_EQ(d.configuration.defaultShift, ReplacementShift::Half);
                         EXPECT_EQ(d.configuration.defaultOperation, ReplacementOperation::Stall);
                         EXPECT_EQ(d.entries[0].hash, 0xABu);
                         EXPECT_EQ(d.entries[0].path, "t/a.png");
                         EXPECT_EQ(d.entries[0].kind, 9u);
                         EXPECT_EQ(d.entries[0].operation, ReplacementOperation::Preload);
                         EXPECT_EQ(d.entries[0].shift, ReplacementShift::Auto);
                         // The entry's own Preload beats the default Stall, while its Auto shift
                         // takes the default Half.
                         const ResolvedReplacement r = resolveReplacement(d.entries[0], d.configuration);
                         EXPECT_EQ(r.resolvedOperation, ReplacementOperation::Preload);
                         EXPECT_EQ(r.resolvedShift, ReplacementShift::Half);
                     }},
        DatabaseCase{"MissingKeys", R"({"textures": [{"hash": "1"}, {"path": "a.png"}, {"hash": "2", "path": "b.png"}]})",
                     true, 1, 2,
                     [](const ReplacementDatabase& d) {
                         // The missing configuration is no problem in itself. The two counted are
                         // the entry without a path and the one without a hash, which leaves
                         // "b.png" as entries[0].
                         EXPECT_EQ(d.configuration.version, 0u);  // no version: outdated
                         EXPECT_TRUE(d.outdated());
                         EXPECT_EQ(d.configuration.defaultOperation, ReplacementOperation::Stream);
                         EXPECT_EQ(d.entries[0].operation, ReplacementOperation::Auto);
                         EXPECT_EQ(d.entries[0].shift, ReplacementShift::Auto);
                         EXPECT_EQ(d.entries[0].kind, 0u);
                         const ResolvedReplacement r = resolveReplacement(d.entries[0], d.configuration);
                         EXPECT_EQ(r.resolvedOperation, ReplacementOperation::Stream);
                         EXPECT_EQ(r.resolvedShift, ReplacementShift::None);
                     }},
        DatabaseCase{"WrongTypes",
                     R"({"configuration": {"version": "5", "defaultShift": -1},
                         "textures": [{"hash": 12, "path": "a.png"}, {"hash": "3", "path": 4},
                                      {"hash": "4", "path": "c.png", "operation": "1", "shift": 1.5}, 7]})",
                     true, 1, 7,
                     [](const ReplacementDatabase& d) {
                         // The seven problems are the version as text, the shift -1, the hash 12,
                         // the path 4, the operation as text, the shift 1.5 and the bare 7 in the
                         // list.
                         EXPECT_EQ(d.configuration.version, 0u);
                         EXPECT_EQ(d.configuration.defaultShift, ReplacementShift::None);
                         EXPECT_EQ(d.entries[0].operation, ReplacementOperation::Auto);
                         EXPECT_EQ(d.entries[0].shift, ReplacementShift::Auto);
                     }},
        DatabaseCase{"UnknownOperationAndShift",
                     R"({"configuration": {"version": 5, "defaultOperation": 4},
                         "textures": [{"hash": "5", "path": "a.png", "operation": 7, "shift": 3}]})",
                     true, 1, 3,
                     [](const ReplacementDatabase& d) {
                         EXPECT_EQ(d.configuration.defaultOperation, ReplacementOperation::Stream);
                         EXPECT_EQ(d.entries[0].operation, ReplacementOperation::Auto);
                         EXPECT_EQ(d.entries[0].shift, ReplacementShift::Auto);
                     }},
        DatabaseCase{"VersionFourIsOutdated", R"({"configuration": {"version": 4}})", true, 0, 0,
                     [](const ReplacementDatabase& d) { EXPECT_TRUE(d.outdated()); }},
        DatabaseCase{"AutomaticDefaults",
                     R"({"configuration": {"version": 5, "defaultShift": 2, "defaultOperation": 3},
                         "textures": [{"hash": "6", "path": "a.png"}]})",
                     true, 1, 0,
                     [](const ReplacementDatabase& d) {
                         // Entry and configuration both say Auto, so neither decides. The resolved
                         // values must still be concrete ones.
                         const ResolvedReplacement r = resolveReplacement(d.entries[0], d.configuration);
                         EXPECT_EQ(r.resolvedOperation, ReplacementOperation::Stream);
                         EXPECT_EQ(r.resolvedShift, ReplacementShift::None);
                     }},
        DatabaseCase{"DuplicateHashKeepsTheLater",
                     R"({"textures": [{"hash": "7", "path": "first.png"}, {"hash": "07", "path": "second.png"}]})",
                     true, 1, 1, [](const ReplacementDatabase& d) { EXPECT_EQ(d.entries[0].path, "second.png"); }},
        DatabaseCase{"PathsLeavingThePack",
                     R"({"textures": [{"hash": "8", "path": "../up.png"}, {"hash": "9", "path": "/abs.png"},
                                      {"hash": "a", "path": "in/../in.png"}]})",
                     true, 1, 2, [](const ReplacementDatabase& d) { EXPECT_EQ(d.entries[0].path, "in.png"); }},
        DatabaseCase{"NotJson", "{\"textures\": [", false, 0, 1, nullptr},
        DatabaseCase{"NotAnObject", "[1, 2]", false, 0, 1, nullptr},
        DatabaseCase{"TexturesNotAList", R"({"textures": {"hash": "1"}})", true, 0, 1, nullptr}),
    [](const testing::TestParamInfo<DatabaseCase>& named) { return std::string(named.param.name); });

TEST(ReplacementDatabase, WritesWhatItReadsBack) {
    ReplacementDatabase database;
    database.configuration = {5, ReplacementShift::Half, ReplacementOperation::Preload};
    // The fields run kind, hash, path, operation, shift. The first hash needs all 64 bits, more
    // than a double holds exactly, so it must travel as a hex string and not as a JSON number.
    database.entries = {{3, 0xFEDCBA9876543210ull, "a/b.png", ReplacementOperation::Stall, ReplacementShift::None},
                        {0, 1, "c.dds", ReplacementOperation::Auto, ReplacementShift::Auto}};
    const std::string text = database.serialize();
    EXPECT_NE(text.find("\"fedcba9876543210\""), std::string::npos) << text;
    ReplacementDatabase again;
    std::vector<std::string> problems;
    ASSERT_TRUE(again.parse(text, problems));
    EXPECT_TRUE(problems.empty());
    // Writing the parsed database again must give the same text, which covers the fields not
    // compared one by one below.
    EXPECT_EQ(again.serialize(), text);
    ASSERT_EQ(again.entries.size(), 2u);
    EXPECT_EQ(again.entries[0].hash, 0xFEDCBA9876543210ull);
    EXPECT_EQ(again.entries[0].kind, 3u);
    EXPECT_EQ(again.entries[0].operation, ReplacementOperation::Stall);
    EXPECT_EQ(again.configuration.defaultShift, ReplacementShift::Half);
}

}  // namespace

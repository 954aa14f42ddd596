// Draw-call presets: the key taken from a draw call and its tiles, the
// matching tests one row each, and the library's cached answers.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include <xxhash.h>

#include "lumbrix/draw_call.h"
#include "lumbrix/preset_draw_call.h"

namespace {

using namespace Lumbrix;

// Nonzero on purpose: a zero entry in a key stands for a tile without a texture hash, so these
// three never mix with it.
constexpr std::uint64_t A = 0xAAAA, B = 0xBBBB, C = 0xCCCC;

// Fills the first slots and leaves the others at the key's defaults. There is no bounds check, so
// pass at most eight hashes. The mode words are the same for each key built here, so two such keys
// differ in their hashes alone until a test changes a word.
DrawCallKey keyWith(std::vector<std::uint64_t> hashes) {
    DrawCallKey key;
    for (std::size_t i = 0; i < hashes.size(); ++i) key.tmemHashes[i] = hashes[i];
    key.combineL = 0x11;
    key.combineH = 0x22;
    key.otherModeL = 0x0F0F;
    key.otherModeH = 0xF0F0;
    key.geometryMode = 0x3;
    return key;
}

// The hashed range is 8 x 8 bytes of hashes and 5 x 4 bytes of words, 84 in all. Eight-byte
// alignment rounds a struct of these members up to 88, so hashing its sizeof would take in padding
// bytes with no fixed value.
TEST(DrawCallKeys, HashIsXxh3OverTheEightyFourBytesOfTheMembers) {
    DrawCallKey key = keyWith({A, 0, B});
    unsigned char bytes[84] = {};
    std::memcpy(bytes, key.tmemHashes, 64);
    const std::uint32_t words[5] = {0x11, 0x22, 0x0F0F, 0xF0F0, 0x3};
    std::memcpy(bytes + 64, words, 20);
    EXPECT_EQ(key.hash(), XXH3_64bits(bytes, 84));
}

// The call covers tiles 1 to 10, so slot i reads tile i + 1: slot 0 gets 101 and slot 7 gets 108.
// Tile 0 lies before the range, and tiles 9 and 10 find no slot. Tiles 2 and 4 leave zeros in
// place rather than closing the gap, so later hashes keep their positions.
TEST(DrawCallKeys, TakenFromTheCallAndItsTilesInTileOrder) {
    DrawCall call;
    call.combine[0] = 0x11;
    call.combine[1] = 0x22;
    call.otherModeL = 5;
    call.otherModeH = 6;
    call.geometryMode = 7;
    call.tileIndex = 1;
    call.tileCount = 10;
    std::vector<DrawCallTile> tiles(12);
    for (std::size_t i = 0; i < tiles.size(); ++i) tiles[i].texture = 100 + i;
    tiles[2].fromFramebuffer = 1;  // a tile copy: its value is the copy's ID
    tiles[4].texture = 0;
    const DrawCallKey key = makeDrawCallKey(call, tiles);
    EXPECT_EQ(key.combineL, 0x11u);
    EXPECT_EQ(key.combineH, 0x22u);
    EXPECT_EQ(key.otherModeL, 5u);
    EXPECT_EQ(key.otherModeH, 6u);
    EXPECT_EQ(key.geometryMode, 7u);
    const std::uint64_t expected[8] = {101, 0, 103, 0, 105, 106, 107, 108};  // only the first eight tiles
    for (int i = 0; i < 8; ++i) EXPECT_EQ(key.tmemHashes[i], expected[i]) << i;
}

// One case of the table. The last field is the answer of the preset's own test, which ignores the
// enabled flag; the library's answer needs both, so a disabled preset can have true here and still
// yield no material.
struct MatchRow {
    const char* name;
    std::uint64_t attribute;
    DrawCallKey preset;
    DrawCallMask mask;
    DrawCallKey call;
    bool enabled;
    bool matches;
};

// Works on its own copy, so the shared base key stays as it is for the other rows. The plain
// function pointer takes only lambdas without captures.
DrawCallKey changed(DrawCallKey key, void (*change)(DrawCallKey&)) {
    change(key);
    return key;
}

class DrawCallMatching : public testing::TestWithParam<MatchRow> {};

TEST_P(DrawCallMatching, Row) {
    const MatchRow& row = GetParam();
    PresetDrawCall preset;
    preset.enabled = row.enabled;
    preset.key = row.preset;
    preset.mask = row.mask;
    // Must follow the copy of the whole mask, which would otherwise overwrite the row's attribute
    // with the mask's own.
    preset.mask.attribute = row.attribute;
    preset.materialPresetName = "m";
    EXPECT_EQ(preset.matches(row.call), row.matches);  // the flag is the library's test
    DrawCallLibrary library;
    library.presets.presets["p"] = preset;
    // The material has to exist under the preset's name, or the library would return nothing even
    // for a matching row.
    const std::map<std::string, PresetMaterial> materials{{"m", PresetMaterial()}};
    EXPECT_EQ(library.matchMaterials(row.call, materials).size(), row.enabled && row.matches ? 1u : 0u);
}

const DrawCallKey base = keyWith({A, B});
const DrawCallMask noMask{};
const DrawCallMask lowBit{0x1, 0, 0, 0};

// Texture compares the hashes both ways and ignores their order, but a zero between two hashes
// breaks the match on either side. Combine passes when one half is equal and fails only when both
// differ. The mode tests compare just the bits set in the mask: with mask 1, 0x0F0F against 0x0F0E
// fails while 0x0F0F against 0x0F0D passes, and a zero mask lets any value through.
INSTANTIATE_TEST_SUITE_P(
    Table, DrawCallMatching,
    testing::Values(
        MatchRow{"NoTestsMatchAll", 0, base, noMask, keyWith({C}), true, true},
        MatchRow{"DisabledMatchesNone", 0, base, noMask, base, false, true},  // the library skips it
        MatchRow{"TextureSameSet", DrawCallTest::Texture, keyWith({A, B}), noMask, keyWith({B, A}), true, true},
        MatchRow{"TextureExtraHash", DrawCallTest::Texture, keyWith({A}), noMask, keyWith({A, B}), true, false},
        MatchRow{"TextureZeroInThePreset", DrawCallTest::Texture, keyWith({A, 0, B}), noMask, keyWith({B, A}), true,
                 false},
        MatchRow{"TextureTileCopyInTheCall", DrawCallTest::Texture, keyWith({A, B}), noMask, keyWith({A, 0, B}), true,
                 false},
        MatchRow{"CombineOnlyHighEqual", DrawCallTest::Combine, base, noMask,
                 changed(base, [](DrawCallKey& k) { k.combineL = 0x99; }), true, true},
        MatchRow{"CombineBothDiffer", DrawCallTest::Combine, base, noMask,
                 changed(base, [](DrawCallKey& k) { k.combineL = 0x99; k.combineH = 0x98; }), true, false},
        MatchRow{"OtherModeMasksZero", DrawCallTest::OtherMode, base, noMask,
                 changed(base, [](DrawCallKey& k) { k.otherModeL = ~0u; k.otherModeH = 0; }), true, true},
        MatchRow{"OtherModeMaskedBitDiffers", DrawCallTest::OtherMode, base, lowBit,
                 changed(base, [](DrawCallKey& k) { k.otherModeL ^= 1; }), true, false},
        MatchRow{"OtherModeUnmaskedBitDiffers", DrawCallTest::OtherMode, base, lowBit,
                 changed(base, [](DrawCallKey& k) { k.otherModeL ^= 2; }), true, true},
        MatchRow{"OtherModeHighMasked", DrawCallTest::OtherMode, base, DrawCallMask{0, 0x10, 0, 0},
                 changed(base, [](DrawCallKey& k) { k.otherModeH ^= 0x10; }), true, false},
        MatchRow{"GeometryModeMasked", DrawCallTest::GeometryMode, base, DrawCallMask{0, 0, 0x2, 0},
                 changed(base, [](DrawCallKey& k) { k.geometryMode ^= 2; }), true, false},
        MatchRow{"GeometryModeUnmasked", DrawCallTest::GeometryMode, base, DrawCallMask{0, 0, 0x2, 0},
                 changed(base, [](DrawCallKey& k) { k.geometryMode ^= 1; }), true, true},
        MatchRow{"OtherBitsSwitchNothing", 0xFFFFFFFFFFFFF47Full, base, noMask, keyWith({C}), true, true}),
    [](const testing::TestParamInfo<MatchRow>& row) { return row.param.name; });

// Containment asks whether a hash is present, not how often, so one all-ones hash and eight of
// them contain each other. All ones is no wildcard: A is still refused.
TEST(DrawCallKeys, AllOnesHashesPassOnlyCallsOfAllOnes) {
    DrawCallKey preset = keyWith({});
    for (auto& h : preset.tmemHashes) h = ~0ull;
    EXPECT_TRUE(keyWith({~0ull, 0}).hashesContainedIn(preset));
    EXPECT_TRUE(preset.hashesContainedIn(keyWith({~0ull})));
    EXPECT_FALSE(keyWith({A}).hashesContainedIn(preset));
}

class DrawCallLibraryCache : public testing::Test {
protected:
    // With the default attribute of 0 no test is switched on, so the preset accepts any call and
    // the material name alone decides the outcome.
    PresetDrawCall preset(const char* material, std::uint64_t attribute = 0) {
        PresetDrawCall p;
        p.materialPresetName = material;
        p.mask.attribute = attribute;
        p.key = keyWith({A});
        return p;
    }
    DrawCallLibrary library;
    std::map<std::string, PresetMaterial> materials;
};

// Three lookups leave two entries because the third repeats A. Empty answers are recorded as well.
TEST_F(DrawCallLibraryCache, WithNoPresetsEveryKeyIsStillSeen) {
    EXPECT_TRUE(library.matchMaterials(keyWith({A}), materials).empty());
    EXPECT_TRUE(library.matchMaterials(keyWith({B}), materials).empty());
    EXPECT_TRUE(library.matchMaterials(keyWith({A}), materials).empty());
    EXPECT_EQ(library.seenCalls.size(), 2u);
    EXPECT_TRUE(library.materialCopies.empty());
}

// Presets are walked by name, not by insertion: "a" makes copy 0 for "dull", "b" makes copy 1 for
// "shiny" and "c" reuses it. "d" and "e" name no existing material and add nothing, hence 0, 1, 1.
TEST_F(DrawCallLibraryCache, MatchesComeInPresetNameOrderWithOneCopyPerMaterial) {
    materials["shiny"].lightScale = 2.0f;
    materials["dull"].lightScale = 3.0f;
    library.presets.presets["b"] = preset("shiny");
    library.presets.presets["a"] = preset("dull");
    library.presets.presets["c"] = preset("shiny");
    library.presets.presets["d"] = preset("unknown");
    library.presets.presets["e"] = preset("");
    const auto found = library.matchMaterials(keyWith({A}), materials);
    ASSERT_EQ(std::vector<std::uint32_t>(found.begin(), found.end()), (std::vector<std::uint32_t>{0, 1, 1}));
    ASSERT_EQ(library.materialCopies.size(), 2u);
    EXPECT_EQ(library.materialCopies[0].lightScale, 3.0f);  // "a" names "dull"
    EXPECT_EQ(library.materialCopies[1].lightScale, 2.0f);
}

// The second lookup is answered from the record of the first, so the disabled flag goes unnoticed.
// Code that edits presets has to call clearMatches before the edit shows.
TEST_F(DrawCallLibraryCache, AStaleAnswerStaysUntilClearMatches) {
    // Indexing the map inserts a default material, which is all the preset needs to resolve its
    // name.
    materials["m"];
    library.presets.presets["p"] = preset("m");
    EXPECT_EQ(library.matchMaterials(keyWith({A}), materials).size(), 1u);
    library.presets.presets["p"].enabled = false;
    EXPECT_EQ(library.matchMaterials(keyWith({A}), materials).size(), 1u);
    library.clearMatches();
    EXPECT_TRUE(library.materialCopies.empty());
    EXPECT_TRUE(library.seenCalls.empty());
    EXPECT_EQ(library.matchMaterials(keyWith({A}), materials).size(), 0u);
}

TEST_F(DrawCallLibraryCache, UpdateMaterialCopyOnlyForKnownNames) {
    materials["m"];
    library.presets.presets["p"] = preset("m");
    // Run for its side effect: a material gets its copy and index only once a preset naming it has
    // matched.
    library.matchMaterials(keyWith({A}), materials);
    PresetMaterial edited;
    edited.lightScale = 9.0f;
    library.updateMaterialCopy("m", edited);
    library.updateMaterialCopy("other", edited);
    ASSERT_EQ(library.materialCopies.size(), 1u);
    EXPECT_EQ(library.materialCopies[0].lightScale, 9.0f);
    // Looking up an unknown name must not insert it, or the index map would point at a copy that
    // does not exist.
    EXPECT_EQ(library.materialIndices.count("other"), 0u);
}

TEST_F(DrawCallLibraryCache, CachesEmptyPastTheirBound) {
    DrawCallKey key;
    for (std::size_t i = 0; i < DrawCallLibrary::maximumSeenCalls; ++i) {
        key.geometryMode = static_cast<std::uint32_t>(i);
        library.seenCalls.emplace(key.hash(), true);
    }
    // Has to lie outside the values of the loop, so that the lookup misses and needs a new entry.
    // The full cache is then emptied first, which leaves this key alone in it.
    key.geometryMode = 0xFFFFFFFFu;
    library.matchMaterials(key, materials);
    EXPECT_EQ(library.seenCalls.size(), 1u);
}

}  // namespace

// Preset library files: the exact text of each kind's file, the fallbacks of
// keys an entry lacks, the earlier draw-call forms, repeated and empty
// names, and files that cannot be read, which leave a library unchanged.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "testbench/temp_folder.h"
#include "lumbrix/preset_draw_call.h"
#include "lumbrix/preset_library.h"
#include "lumbrix/preset_lights.h"
#include "lumbrix/preset_material.h"
#include "lumbrix/preset_scene.h"

namespace {

using namespace Lumbrix;
using testing::internal::CaptureStderr;
using testing::internal::GetCapturedStderr;

// The tests write JSON text into a temporary folder and load it into a PresetLibrary, or fill a
// library, save it and compare the whole text. Two sets of defaults meet here and differ: the
// values of a newly constructed preset, and the fallbacks for keys that a loaded entry lacks.
// Loading skips some incomplete entries but rejects a file with a wrongly typed value as a whole.
// Errors are reported on stderr, so those tests capture it around the call. The fixture's file,
// read and saved helpers pass paths and text between these steps, and saved leaves its file in
// place for a later load.
class PresetFiles : public testing::Test {
protected:
    std::filesystem::path file(const std::string& name, const std::string& text) {
        const std::filesystem::path path = folder / name;
        // The unnamed stream is destroyed at the end of this statement, which flushes and closes
        // the file before the caller loads it.
        std::ofstream(path) << text;
        return path;
    }
    std::string read(const std::filesystem::path& path) {
        std::ifstream in(path);
        std::stringstream text;
        // A file that is empty or can't be opened puts nothing into the buffer, so read returns an
        // empty string and the caller's comparison shows the difference.
        text << in.rdbuf();
        return text.str();
    }
    // Saves under one fixed name, so a second call in a test overwrites the first file, and a test
    // can load folder / "saved.json" afterwards. The check is an EXPECT because gtest's ASSERT
    // macros need a function that returns void.
    template <typename Preset>
    std::string saved(const PresetLibrary<Preset>& library) {
        const std::filesystem::path path = folder / "saved.json";
        EXPECT_TRUE(library.save(path));
        return read(path);
    }

    // Must stay declared before folder, whose initialiser calls temp.path(): members are
    // initialised in the order of their declaration.
    const testbench::TempFolder temp;
    const std::filesystem::path folder = temp.path();
};

TEST_F(PresetFiles, EmptyLibrarySavesAnEmptyArrayAndLoadsBackEmpty) {
    PresetLibrary<PresetScene> library;
    // An empty array stays on one line, the indent is four spaces, and the file ends in a newline.
    EXPECT_EQ(saved(library), "{\n    \"presets\": []\n}\n");
    PresetLibrary<PresetScene> loaded;
    EXPECT_TRUE(loaded.load(folder / "saved.json"));
    EXPECT_TRUE(loaded.presets.empty());
}

TEST_F(PresetFiles, SceneFileIsWrittenWithSortedKeysAndWidenedFloats) {
    PresetLibrary<PresetScene> library;
    // "a" goes in first but is written second: names are in byte order, and 'B' (66) comes before
    // 'a' (97).
    library.presets["a"] = PresetScene();
    library.presets["B"].enabled = false;
    library.presets["B"].tonemapBlack = 0.5f;
    // The two entries differ in their "enabled" line, which sorts between "ambientNoGIColor" and
    // "estimateAmbientLight", so the text they share is cut in two there. A float is written as
    // the double it widens to: 0.03f becomes 0.029999999329447746.
    const std::string defaults =
        "            \"ambientBaseColor\": [\n"
        "                0.029999999329447746,\n"
        "                0.029999999329447746,\n"
        "                0.029999999329447746\n"
        "            ],\n"
        "            \"ambientLightIntensity\": 0.029999999329447746,\n"
        "            \"ambientNoGIColor\": [\n"
        "                0.029999999329447746,\n"
        "                0.029999999329447746,\n"
        "                0.029999999329447746\n"
        "            ],\n";
    // Values that a float holds exactly, such as 0.5 and 1.5, keep their short form, while 1.1f
    // shows its rounding as 1.100000023841858.
    const std::string rest =
        "            \"estimateAmbientLight\": true,\n"
        "            \"eyeLightDiffuseColor\": [\n"
        "                0.00800000037997961,\n"
        "                0.00800000037997961,\n"
        "                0.00800000037997961\n"
        "            ],\n"
        "            \"eyeLightSpecularColor\": [\n"
        "                0.004000000189989805,\n"
        "                0.004000000189989805,\n"
        "                0.004000000189989805\n"
        "            ],\n"
        "            \"giBackgroundStrength\": 0.5,\n"
        "            \"giDiffuseStrength\": 1.5,\n"
        "            \"lumaUpdateTime\": 1.100000023841858,\n"
        "            \"luminanceRange\": 0.0,\n"
        "            \"minLuminance\": 0.30000001192092896,\n";
    // The preset's name is an ordinary key inside its entry and is sorted with the others, between
    // "minLuminance" and "tonemapBlack".
    const std::string expected =
        "{\n    \"presets\": [\n        {\n" + defaults + "            \"enabled\": false,\n" + rest +
        "            \"name\": \"B\",\n"
        "            \"tonemapBlack\": 0.5,\n"
        "            \"tonemapExposure\": 0.3499999940395355,\n"
        "            \"tonemapWhite\": 1.0499999523162842\n"
        "        },\n        {\n" +
        defaults + "            \"enabled\": true,\n" + rest +
        "            \"name\": \"a\",\n"
        "            \"tonemapBlack\": 0.0,\n"
        "            \"tonemapExposure\": 0.3499999940395355,\n"
        "            \"tonemapWhite\": 1.0499999523162842\n"
        "        }\n    ]\n}\n";
    EXPECT_EQ(saved(library), expected);
}

TEST_F(PresetFiles, SceneEntryWithOnlyANameReadsTheFallbacks) {
    PresetLibrary<PresetScene> library;
    ASSERT_TRUE(library.load(file("scene.json", R"({"presets": [{"name": "only"}, {"name": "t",
        "giDiffuseStrength": true, "ambientBaseColor": [1, 2, 3, 4]}]})")));
    const PresetScene& s = library.presets.at("only");
    // A missing "enabled" reads as false, although a constructed PresetScene is enabled.
    EXPECT_FALSE(s.enabled);
    EXPECT_TRUE(s.estimateAmbientLight);
    EXPECT_EQ(s.ambientLightIntensity, 0.03f);
    EXPECT_EQ(s.ambientBaseColor, (float3{0, 0, 0}));
    EXPECT_EQ(s.eyeLightSpecularColor, (float3{0, 0, 0}));
    // The fallback is 0 and not the constructor's 1.5, so a hand-written entry with few keys does
    // not behave like a new preset.
    EXPECT_EQ(s.giDiffuseStrength, 0.0f);
    EXPECT_EQ(s.tonemapExposure, 0.0f);
    EXPECT_EQ(s.tonemapWhite, 0.0f);
    EXPECT_EQ(s.minLuminance, 0.0f);
    EXPECT_EQ(s.lumaUpdateTime, 0.0f);
    EXPECT_EQ(library.presets.at("t").giDiffuseStrength, 1.0f);  // a boolean as a number
    // Elements beyond the third are ignored. An array that is too short is an error instead, as
    // the ShortColor row shows for a material.
    EXPECT_EQ(library.presets.at("t").ambientBaseColor, (float3{1, 2, 3}));
}

TEST_F(PresetFiles, RepeatedNamesKeepTheLaterEntryAndEmptyNamesAreSkipped) {
    PresetLibrary<PresetScene> library;
    // Three entries give one preset: the nameless one is dropped without failing the load, and the
    // second "x" replaces the first, so 2 wins over 1.
    ASSERT_TRUE(library.load(file("scene.json", R"({"presets": [
        {"name": "x", "tonemapWhite": 1}, {"name": "", "tonemapWhite": 3}, {"name": "x", "tonemapWhite": 2}]})")));
    ASSERT_EQ(library.presets.size(), 1u);
    EXPECT_EQ(library.presets.at("x").tonemapWhite, 2.0f);
}

TEST_F(PresetFiles, MaterialFileWritesEveryKey) {
    PresetLibrary<PresetMaterial> library;
    PresetMaterial& m = library.presets["m"];
    // The largest 32-bit value shows that the mask is written unsigned; as a signed number it
    // would come out as -1.
    m.description.lightGroupMaskBits = 4294967295u;
    // 0x40000 is 262144 in the file, the bit that goes with depthDecalBias. The other attributes
    // have no bit set here and are written all the same.
    m.description.enabledAttributes = 0x40000;
    m.description.depthDecalBias = 0.03f;
    EXPECT_EQ(saved(library),
              "{\n    \"presets\": [\n        {\n"
              "            \"description\": {\n"
              "                \"depthDecalBias\": 0.029999999329447746,\n"
              "                \"depthOrderBias\": 0.0,\n"
              "                \"diffuseColorMix\": [\n                    0.0,\n                    0.0,\n"
              "                    0.0,\n                    0.0\n                ],\n"
              "                \"enabledAttributes\": 262144,\n"
              "                \"ignoreNormalFactor\": 0.0,\n"
              "                \"lightGroupMaskBits\": 4294967295,\n"
              "                \"reflectionFactor\": 0.0,\n"
              "                \"reflectionFresnelFactor\": 0.0,\n"
              "                \"refractionFactor\": 0.0,\n"
              "                \"roughnessFactor\": 0.0,\n"
              "                \"rspLightDiffuseMix\": 0.0,\n"
              "                \"selfLight\": [\n                    0.0,\n                    0.0,\n"
              "                    0.0\n                ],\n"
              "                \"shadowAlphaMultiplier\": 0.0,\n"
              "                \"shadowCatcherFactor\": 0.0,\n"
              "                \"shadowRayBias\": 0.0,\n"
              "                \"solidAlphaMultiplier\": 0.0,\n"
              "                \"specularColor\": [\n                    0.0,\n                    0.0,\n"
              "                    0.0\n                ],\n"
              "                \"specularExponent\": 0.0,\n"
              "                \"uvDetailScale\": 0.0\n"
              "            },\n"
              "            \"enabled\": true,\n"
              "            \"interpolationEnabled\": true,\n"
              "            \"lightEnvAlphaAttenuation\": 0.0,\n"
              "            \"lightEnvColorTint\": 0.0,\n"
              "            \"lightPresetName\": \"\",\n"
              "            \"lightPrimAlphaAttenuation\": 0.0,\n"
              "            \"lightPrimColorTint\": 0.0,\n"
              "            \"lightScale\": 1.0,\n"
              "            \"name\": \"m\"\n"
              "        }\n    ]\n}\n");
}

TEST_F(PresetFiles, MaterialWithAnEmptyDescriptionReadsTheFallbacks) {
    PresetLibrary<PresetMaterial> library;
    // A description may be empty but not absent: "m" loads with fallbacks, while the entry without
    // one is skipped and the load still succeeds.
    ASSERT_TRUE(library.load(file("m.json", R"({"presets": [{"name": "m", "description": {}},
        {"name": "no description"}, {"name": "bits", "description": {"enabledAttributes": 4096,
        "lightGroupMaskBits": 4294967295}}]})")));
    ASSERT_EQ(library.presets.count("no description"), 0u);
    const PresetMaterial& m = library.presets.at("m");
    EXPECT_FALSE(m.enabled);
    EXPECT_EQ(m.description.enabledAttributes, 0u);
    // Colour, exponent and the alpha multipliers fall back to 1, while uvDetailScale,
    // shadowRayBias and the masks fall back to 0.
    EXPECT_EQ(m.description.specularColor[0], 1.0f);
    EXPECT_EQ(m.description.specularColor[2], 1.0f);
    EXPECT_EQ(m.description.specularExponent, 1.0f);
    EXPECT_EQ(m.description.solidAlphaMultiplier, 1.0f);
    EXPECT_EQ(m.description.shadowAlphaMultiplier, 1.0f);
    EXPECT_EQ(m.description.uvDetailScale, 0.0f);
    EXPECT_EQ(m.description.shadowRayBias, 0.0f);
    EXPECT_EQ(m.description.lightGroupMaskBits, 0u);
    EXPECT_EQ(m.lightScale, 1.0f);
    EXPECT_TRUE(m.interpolationEnabled);
    EXPECT_TRUE(m.lightPresetName.empty());
    // Decimal 4096 is 0x1000, a bit of no field, and is kept as read. The second mask needs all 32
    // bits unsigned.
    EXPECT_EQ(library.presets.at("bits").description.enabledAttributes, 0x1000u);
    EXPECT_EQ(library.presets.at("bits").description.lightGroupMaskBits, 0xFFFFFFFFu);

    PresetMaterial fresh;  // a new preset: every attribute zero
    // The same field is 1 when read from an empty description, so constructor values and load
    // fallbacks must not be merged into one set.
    EXPECT_EQ(fresh.description.specularExponent, 0.0f);
    EXPECT_EQ(fresh.description.uvDetailScale, 0.0f);
    EXPECT_TRUE(fresh.enabled);
}

TEST_F(PresetFiles, MaterialBitsOfNoFieldSurviveALoadAndSave) {
    PresetLibrary<PresetMaterial> library;
    // Bit 12 and bit 31 belong to no field.
    ASSERT_TRUE(library.load(file("m.json", R"({"presets": [{"name": "m",
        "description": {"enabledAttributes": 2147749888}}]})")));
    // 2147749888 is 0x80000000 + 0x40000 + 0x1000. It is above the largest signed 32-bit number,
    // so it must be read as unsigned, and the two unknown bits must not be masked off.
    EXPECT_EQ(library.presets.at("m").description.enabledAttributes, 0x80041000u);
    // The comma in the searched text marks the end of the number, so a longer number starting with
    // the same digits would not match.
    EXPECT_NE(saved(library).find("\"enabledAttributes\": 2147749888,"), std::string::npos);
}

TEST_F(PresetFiles, LightFileWritesGroupBitsUnsignedAndSkipsEmptyPresets) {
    PresetLibrary<PresetLights> library;
    PresetLights::Light light;
    light.description.groupBits = 4294967295u;
    // 0.1f has no exact binary form and appears in the file as 0.10000000149011612.
    light.description.flickerIntensity = 0.1f;
    light.enabled = false;
    library.presets["lamps"].lights["l"] = light;
    // Indexing alone inserts a preset with no lights. It is saved with just its enabled flag and
    // name, so it does not survive being loaded again.
    library.presets["empty"];
    // Lights are written as an array whose elements carry their own "name", and not as an object
    // keyed by name.
    EXPECT_EQ(saved(library),
              "{\n    \"presets\": [\n"
              "        {\n            \"enabled\": true,\n            \"name\": \"empty\"\n        },\n"
              "        {\n            \"enabled\": true,\n            \"lights\": [\n                {\n"
              "                    \"description\": {\n"
              "                        \"attenuationExponent\": 0.0,\n"
              "                        \"attenuationRadius\": 0.0,\n"
              "                        \"diffuseColor\": [\n                            0.0,\n"
              "                            0.0,\n                            0.0\n                        ],\n"
              "                        \"direction\": [\n                            0.0,\n"
              "                            0.0,\n                            0.0\n                        ],\n"
              "                        \"flickerIntensity\": 0.10000000149011612,\n"
              "                        \"groupBits\": 4294967295,\n"
              "                        \"pointRadius\": 0.0,\n"
              "                        \"position\": [\n                            0.0,\n"
              "                            0.0,\n                            0.0\n                        ],\n"
              "                        \"shadowOffset\": 0.0,\n"
              "                        \"specularColor\": [\n                            0.0,\n"
              "                            0.0,\n                            0.0\n                        ],\n"
              "                        \"spotFalloffCosine\": 0.0,\n"
              "                        \"spotMaxCosine\": 0.0\n"
              "                    },\n"
              "                    \"enabled\": false,\n"
              "                    \"name\": \"l\"\n"
              "                }\n            ],\n            \"name\": \"lamps\"\n        }\n    ]\n}\n");
    PresetLibrary<PresetLights> loaded;
    ASSERT_TRUE(loaded.load(folder / "saved.json"));
    EXPECT_EQ(loaded.presets.count("empty"), 0u);  // written without "lights"
    // The mask is read back with all 32 bits set, so the number is taken as unsigned on the way in
    // as well.
    EXPECT_EQ(loaded.presets.at("lamps").lights.at("l").description.groupBits, 0xFFFFFFFFu);
}

TEST_F(PresetFiles, LightWithAnEmptyDescriptionReadsTheFallbacks) {
    PresetLibrary<PresetLights> library;
    // The nameless light is skipped although its description is the number 5, which therefore
    // doesn't fail the load. The second "a" replaces the first completely, its enabled flag
    // included.
    ASSERT_TRUE(library.load(file("l.json", R"({"presets": [{"name": "p", "lights": [
        {"name": "a", "description": {}, "enabled": true},
        {"name": "", "description": 5},
        {"name": "b", "description": {"groupBits": 2.9, "position": [1, 2, 3, 4]}, "enabled": false},
        {"name": "a", "description": {"pointRadius": 7}, "enabled": false}]}]})")));
    const PresetLights& p = library.presets.at("p");
    EXPECT_FALSE(p.enabled);
    ASSERT_EQ(p.lights.size(), 2u);
    const LightDescription& a = p.lights.at("a").description;  // the later entry of "a"
    EXPECT_FALSE(p.lights.at("a").enabled);
    EXPECT_EQ(a.pointRadius, 7.0f);
    EXPECT_EQ(a.position[0], 0.0f);
    // The fallback direction has a y of -10, so it is not a unit vector and code that needs one
    // has to normalise it.
    EXPECT_EQ(a.direction[1], -10.0f);
    EXPECT_EQ(a.diffuseColor[2], 1.0f);
    EXPECT_EQ(a.attenuationRadius, 500.0f);
    // Both cosines fall back to 1, the setting that the panel tests treat as a point light without
    // a spot.
    EXPECT_EQ(a.spotFalloffCosine, 1.0f);
    EXPECT_EQ(a.spotMaxCosine, 1.0f);
    EXPECT_EQ(a.specularColor[0], 0.5f);
    EXPECT_EQ(a.shadowOffset, 5.0f);
    EXPECT_EQ(a.attenuationExponent, 1.0f);
    EXPECT_EQ(a.flickerIntensity, 0.0f);
    // A light that names no groups gets 1, the lowest bit, and not an empty mask.
    EXPECT_EQ(a.groupBits, 1u);
    const LightDescription& b = p.lights.at("b").description;
    // A fraction is cut off and not rounded: 2.9 becomes 2.
    EXPECT_EQ(b.groupBits, 2u);
    EXPECT_EQ(b.position[2], 3.0f);
    // 5 is the fallback, which the later "a" overrides with 7.
    EXPECT_EQ(b.pointRadius, 5.0f);
}

TEST_F(PresetFiles, DrawCallFileWritesTheKeyMaskAndName) {
    PresetLibrary<PresetDrawCall> library;
    PresetDrawCall& d = library.presets["d"];
    // This hash is above the signed 64-bit range and has more significant bits than a double can
    // hold, so it has to go through the file as an unsigned integer. It is 18364758544493064720 in
    // decimal.
    d.key.tmemHashes[0] = 0xFEDCBA9876543210ull;
    d.key.combineL = 1;
    d.key.combineH = 2;
    d.mask.attribute = 0xFFFFFFFFFFFFFFFFull;
    d.mask.geometryMode = 0xFFFFFFFFu;
    d.materialPresetName = "shiny";
    // All eight hashes are written even though just the first is set. The mask's attribute is a
    // 64-bit number (2^64 - 1 here), while its other parts are 32-bit.
    EXPECT_EQ(saved(library),
              "{\n    \"presets\": [\n        {\n"
              "            \"enabled\": true,\n"
              "            \"key\": {\n"
              "                \"combineH\": 2,\n"
              "                \"combineL\": 1,\n"
              "                \"geometryMode\": 0,\n"
              "                \"otherModeH\": 0,\n"
              "                \"otherModeL\": 0,\n"
              "                \"tmemHashes\": [\n"
              "                    18364758544493064720,\n"
              "                    0,\n                    0,\n                    0,\n                    0,\n"
              "                    0,\n                    0,\n                    0\n"
              "                ]\n"
              "            },\n"
              "            \"mask\": {\n"
              "                \"attribute\": 18446744073709551615,\n"
              "                \"geometryMode\": 4294967295,\n"
              "                \"otherModeH\": 0,\n"
              "                \"otherModeL\": 0\n"
              "            },\n"
              "            \"materialPresetName\": \"shiny\",\n"
              "            \"name\": \"d\"\n"
              "        }\n    ]\n}\n");
    PresetLibrary<PresetDrawCall> loaded;
    ASSERT_TRUE(loaded.load(folder / "saved.json"));
    // Comparing the whole key shows that no hash lost digits on the way through the text.
    EXPECT_EQ(loaded.presets.at("d").key, d.key);
    EXPECT_EQ(loaded.presets.at("d").mask.attribute, d.mask.attribute);
}

TEST_F(PresetFiles, DrawCallEarlierFormsAndMissingKeys) {
    PresetLibrary<PresetDrawCall> library;
    // The "filter" entry is the earlier form. Its "combine" packs two 32-bit halves: 21474836487
    // is 5 * 2^32 + 7, so the low half 7 goes to combineL and the high half 5 to combineH.
    ASSERT_TRUE(library.load(file("d.json", R"({"presets": [
        {"name": "filter", "enabled": true, "filter": {"textureHashes": [], "combine": 21474836487,
                                                       "enabledAttributes": -1}},
        {"name": "three", "key": {"tmemHashes": [1, 2, 3]}},
        {"name": "ten", "key": {"tmemHashes": [1, 2, 3, 4, 5, 6, 7, 8, 9, 10]}, "mask": {"attribute": 2.5}},
        {"name": "bare"}]})")));
    const PresetDrawCall& f = library.presets.at("filter");
    // In the earlier form an empty hash list sets all eight hashes to all ones, whereas the "key"
    // form fills missing places with 0.
    for (std::uint64_t h : f.key.tmemHashes) EXPECT_EQ(h, 0xFFFFFFFFFFFFFFFFull);
    EXPECT_EQ(f.key.combineL, 7u);
    EXPECT_EQ(f.key.combineH, 5u);
    // A filter has no "mask" object, so the mode masks are set to compare every bit.
    EXPECT_EQ(f.mask.otherModeL, 0xFFFFFFFFu);
    EXPECT_EQ(f.mask.otherModeH, 0xFFFFFFFFu);
    EXPECT_EQ(f.mask.geometryMode, 0xFFFFFFFFu);
    // The -1 in "enabledAttributes" becomes 64 one bits.
    EXPECT_EQ(f.mask.attribute, 0xFFFFFFFFFFFFFFFFull);
    const PresetDrawCall& three = library.presets.at("three");
    EXPECT_EQ(three.key.tmemHashes[2], 3u);
    // A short list is allowed: three hashes fill places 0 to 2, and places 3 to 7 stay 0.
    EXPECT_EQ(three.key.tmemHashes[3], 0u);
    EXPECT_EQ(three.key.tmemHashes[7], 0u);
    // Of ten hashes the first eight are kept. The last place holds 8, and the values 9 and 10 are
    // dropped.
    EXPECT_EQ(library.presets.at("ten").key.tmemHashes[7], 8u);
    // As with a light's group bits, the fraction is cut off: 2.5 becomes 2.
    EXPECT_EQ(library.presets.at("ten").mask.attribute, 2u);
    const PresetDrawCall& bare = library.presets.at("bare");
    EXPECT_FALSE(bare.enabled);
    // Unlike a material without a description, a draw-call entry without "key" and "mask" is kept,
    // with both at zero.
    EXPECT_EQ(bare.key, DrawCallKey{});
    EXPECT_EQ(bare.mask.attribute, 0u);
    EXPECT_TRUE(bare.materialPresetName.empty());
    EXPECT_TRUE(PresetDrawCall().enabled);
}

// One row gives the names already in the map, the name to start from, and the first free name that
// must come back.
struct NameRow {
    std::vector<std::string> taken;
    std::string base;
    std::string expected;
};

class UniqueLightNames : public testing::TestWithParam<NameRow> {};

TEST_P(UniqueLightNames, FirstFreeName) {
    std::map<std::string, PresetLights::Light> lights;
    // Indexing inserts a default light under the name; the keys alone matter to the search.
    for (const std::string& name : GetParam().taken) lights[name];
    EXPECT_EQ(uniqueLightName(lights, GetParam().base), GetParam().expected);
}

// Digits at the end are counted up with their width kept, until a name is free: with "point_01"
// and "point_02" taken, "point_00" gives "point_03". The start name itself is not returned even
// when it is free. A name without digits gets "_000" first. The width grows when it has to, as in
// "99" to "100", and letter case counts, so "Lamp_000" does not block "lamp_000".
INSTANTIATE_TEST_SUITE_P(Table, UniqueLightNames,
                         testing::Values(NameRow{{}, "point_00", "point_01"},
                                         NameRow{{"point_01"}, "point_00", "point_02"},
                                         NameRow{{"point_01", "point_02"}, "point_00", "point_03"},
                                         NameRow{{}, "lamp", "lamp_000"}, NameRow{{"lamp_000"}, "lamp", "lamp_001"},
                                         NameRow{{}, "lamp_09", "lamp_10"}, NameRow{{}, "lamp_99", "lamp_100"},
                                         NameRow{{}, "99", "100"}, NameRow{{}, "007", "008"},
                                         NameRow{{}, "", "_000"}, NameRow{{"Lamp_000"}, "lamp", "lamp_000"}));

TEST(UniqueLightNamesPast999, GrowsToFourDigits) {
    std::map<std::string, PresetLights::Light> lights;
    char name[16];
    // Takes lamp_000 to lamp_999, every three-digit name, so the search has to go on to 1000 and
    // not wrap round or stop.
    for (int i = 0; i < 1000; ++i) {
        std::snprintf(name, sizeof name, "lamp_%03d", i);
        lights[name];
    }
    EXPECT_EQ(uniqueLightName(lights, "lamp"), "lamp_1000");
}

// The name doubles as the suffix of the generated test's name, so it must be unique and made of
// letters, digits or underscores.
struct BadFile {
    const char* name;
    const char* text;
};

// PresetFiles already derives from testing::Test, so the parameter comes in through
// WithParamInterface; TestWithParam would add a second Test base.
class BadPresetFiles : public PresetFiles, public testing::WithParamInterface<BadFile> {};

TEST_P(BadPresetFiles, GiveOneLineNamingTheFileAndLeaveTheLibrary) {
    PresetLibrary<PresetMaterial> library;
    // 3.0 differs from the constructor's 1.0, so an entry that was reset or rebuilt would be
    // noticed, not just one that was removed.
    library.presets["kept"].lightScale = 3.0f;
    const std::filesystem::path path = file("bad.json", GetParam().text);
    // One capture spans both attempts, which is why two lines are expected below.
    CaptureStderr();
    EXPECT_FALSE(library.load(path));
    EXPECT_FALSE(library.loadReplacing(path));
    const std::string err = GetCapturedStderr();
    const std::string line = "Unable to read the preset library at " + path.string() + ": ";
    // Searching backwards from position 0 can match at the very start and nowhere else, so this is
    // a prefix test. The reason after the prefix is left unchecked.
    EXPECT_EQ(err.rfind(line, 0), 0u) << err;
    EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 2) << err;  // one line per attempt
    ASSERT_EQ(library.presets.size(), 1u);
    EXPECT_EQ(library.presets.at("kept").lightScale, 3.0f);
}

// In NumberAsString the faulty entry follows a good one. As "a" must not appear in the library
// either, entries can't be added until the whole file has been read. EnabledNotABoolean shows that
// 1 is not taken for true, although a scene's number may be given as true.
INSTANTIATE_TEST_SUITE_P(
    Files, BadPresetFiles,
    testing::Values(BadFile{"NotJson", "this is not json"}, BadFile{"NoPresets", R"({"other": []})"},
                    BadFile{"NameNotAString", R"({"presets": [{"name": 3, "description": {}}]})"},
                    BadFile{"NumberAsString", R"({"presets": [{"name": "a", "description": {}},
                        {"name": "b", "description": {"roughnessFactor": "x"}}]})"},
                    BadFile{"ShortColor", R"({"presets": [{"name": "a", "description": {"selfLight": [1, 2]}}]})"},
                    BadFile{"DescriptionNotAnObject", R"({"presets": [{"name": "a", "description": 4}]})"},
                    BadFile{"EnabledNotABoolean", R"({"presets": [{"name": "a", "enabled": 1, "description": {}}]})"}),
    [](const testing::TestParamInfo<BadFile>& row) { return row.param.name; });

TEST_F(PresetFiles, MissingFileSaysSoAndLoadReplacingSwapsOnlyOnSuccess) {
    PresetLibrary<PresetScene> library;
    library.presets["old"];
    CaptureStderr();
    EXPECT_FALSE(library.load(folder / "missing.json"));
    // A file that can't be opened gets a message of its own, different from the one for a file
    // whose contents are wrong.
    EXPECT_EQ(GetCapturedStderr(), "Unable to open file at " + (folder / "missing.json").string() + ".\n");
    EXPECT_EQ(library.presets.size(), 1u);
    // The replacing load removes "old" once the new file has been read; after a failed one the
    // library keeps its entries, as the bad files show.
    ASSERT_TRUE(library.loadReplacing(file("new.json", R"({"presets": [{"name": "new"}]})")));
    ASSERT_EQ(library.presets.size(), 1u);
    EXPECT_EQ(library.presets.count("new"), 1u);
    ASSERT_TRUE(library.load(file("more.json", R"({"presets": [{"name": "more"}]})")));
    EXPECT_EQ(library.presets.size(), 2u);  // a plain load adds
}

TEST_F(PresetFiles, SaveIntoAMissingFolderSaysSoAndWritesNothing) {
    PresetLibrary<PresetScene> library;
    CaptureStderr();
    // The folder "no" does not exist, and saving does not create it: the call fails with a
    // message.
    EXPECT_FALSE(library.save(folder / "no" / "such.json"));
    EXPECT_EQ(GetCapturedStderr(), "Unable to save file to " + (folder / "no" / "such.json").string() + ".\n");
}

}  // namespace

// The JSON forms of vectors, the preset flag and the RDP's tile and image
// records.
#include <gtest/gtest.h>

#include "lumbrix/json_serializers.h"
#include "lumbrix/preset_base.h"

namespace {

using namespace Lumbrix;
using nlohmann::json;

TEST(VectorJson, WritesFloatingPointNumbersAndReadsAnyNumberOrBoolean) {
    EXPECT_EQ(json(float3{1.0f, 2.5f, -3.0f}).dump(), "[1.0,2.5,-3.0]");
    EXPECT_EQ(json(float4{1.0f, 0.0f, 0.5f, 2.0f}).dump(), "[1.0,0.0,0.5,2.0]");
    EXPECT_EQ(json::parse("[1, true, 2]").get<float3>(), (float3{1.0f, 1.0f, 2.0f}));
    EXPECT_EQ(json::parse("[0.25, false, -1, 7]").get<float4>(), (float4{0.25f, 0.0f, -1.0f, 7.0f}));
    json replaced = "old";
    replaced = float3{0.0f, 0.0f, 1.0f};
    EXPECT_EQ(replaced.dump(), "[0.0,0.0,1.0]");
}

TEST(VectorJson, ErrorsOfTheLibraryReachTheCaller) {
    try {
        json::parse("[1, 2, 3]").get<float4>();
        FAIL() << "no error";
    } catch (const json::out_of_range& error) {
        EXPECT_NE(std::string(error.what()).find("array index 3 is out of range"), std::string::npos) << error.what();
    }
    EXPECT_THROW(json::parse("[1, \"x\", 3]").get<float3>(), json::type_error);
    EXPECT_THROW(json::parse("{\"x\": 1}").get<float3>(), json::type_error);
}

TEST(TileJson, EveryFieldUnderItsOwnKey) {
    TileDescriptor tile;
    tile.fmt = 2;
    tile.siz = 1;
    tile.line = 16;
    tile.tmem = 256;
    tile.palette = 3;
    tile.cms = 1;
    tile.cmt = 2;
    tile.masks = 5;
    tile.maskt = 6;
    tile.shifts = 7;
    tile.shiftt = 8;
    tile.uls = 4;
    tile.ult = 12;
    tile.lrs = 1020;
    tile.lrt = 2044;
    const json j = tile;
    EXPECT_EQ(j, json::parse(R"({"fmt":2,"siz":1,"line":16,"tmem":256,"palette":3,"cms":1,"cmt":2,"masks":5,
                                 "maskt":6,"shifts":7,"shiftt":8,"uls":4,"ult":12,"lrs":1020,"lrt":2044})"));
    EXPECT_TRUE(j["fmt"].is_number_unsigned());
    const TileDescriptor back = j.get<TileDescriptor>();
    EXPECT_EQ(json(back), j);
}

TEST(TileJson, MissingKeysReadAsZeroAndWideValuesAreNarrowed) {
    const TileDescriptor empty = json::object().get<TileDescriptor>();
    EXPECT_EQ(json(empty), json(TileDescriptor()));
    EXPECT_EQ(json(empty)["lrt"], 0);
    const TileDescriptor some = json::parse(R"({"tmem": 256, "lrs": 1020, "siz": 260})").get<TileDescriptor>();
    EXPECT_EQ(some.tmem, 256);
    EXPECT_EQ(some.lrs, 1020);
    EXPECT_EQ(some.siz, 4);
    EXPECT_EQ(some.fmt, 0);
    EXPECT_EQ(some.uls, 0);
    EXPECT_THROW(json::array().get<TileDescriptor>(), json::type_error);
}

TEST(ImageJson, AddressFormatSizeAndWidth) {
    const ImageDescriptor image{0x80123456, 4, 2, 320};
    const json j = image;
    EXPECT_EQ(j, json::parse(R"({"address":2148676694,"fmt":4,"siz":2,"width":320})"));
    EXPECT_EQ(j.get<ImageDescriptor>(), image);
    EXPECT_EQ(json::object().get<ImageDescriptor>(), ImageDescriptor());
}

TEST(PresetBaseJson, TheEnabledFlag) {
    PresetBase preset;
    EXPECT_TRUE(preset.enabled);
    EXPECT_TRUE(preset.readJson(json::object()));
    EXPECT_FALSE(preset.enabled);
    EXPECT_TRUE(preset.readJson(json::parse(R"({"enabled": true})")));
    EXPECT_TRUE(preset.enabled);
    json written;
    EXPECT_TRUE(preset.writeJson(written));
    EXPECT_EQ(written.dump(), R"({"enabled":true})");
    EXPECT_THROW(preset.readJson(json::parse(R"({"enabled": 1})")), json::type_error);
}

}  // namespace

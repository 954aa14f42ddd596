// The raster shader description: its hash, its parameter text and the two
// entry-point wrappers.
#include <gtest/gtest.h>

#include <xxhash.h>

#include <cstring>
#include <string>

#include "lumbrix/raster_shader.h"
#include "lumbrix/shader_description.h"

namespace {

using Lumbrix::RasterShader;
using Lumbrix::ShaderDescription;

// Compares the description's memory layout, hash and generated HLSL with exact expected values. A
// description is five words; toHLSL turns them into assignments, and generateShaderText places
// those after this common prelude and adds a vertex and a pixel entry point. The texts are
// compared byte for byte, so a changed space or line end fails. Bit 8 of the flags selects smooth
// shading and changes the interface between the two entry points, so both forms are written out in
// full.
const std::string prelude =
    "uint select_uint(bool cond, uint val1, uint val2) {\r\n    return select(cond, val1, val2);\r\n}\r\n"
    "int select_int(bool cond, int val1, int val2) {\r\n    return select(cond, val1, val2);\r\n}\r\n"
    " typedef uint RenderFlags;\r\n    struct RenderParams {\r\n        uint ccL;\r\n        uint ccH;\r\n"
    "        uint omL;\r\n        uint omH;\r\n        RenderFlags flags;\r\n    };\r\n\r\n";

TEST(ShaderDescription, IsTheFiveWordsInOrder) {
    const ShaderDescription description{1, 2, 3, 4, 5};
    // Copied out as raw memory, because the hash and the shader text both rely on which word is
    // which.
    std::uint32_t words[5];
    std::memcpy(words, &description, sizeof(words));
    // Five words of 4 bytes with no padding; padding would bring undefined bytes into a hash over
    // the whole struct.
    EXPECT_EQ(sizeof(ShaderDescription), 20u);
    EXPECT_EQ(words[0], 1u);  // ccL
    EXPECT_EQ(words[1], 2u);  // ccH
    EXPECT_EQ(words[2], 3u);  // omL
    EXPECT_EQ(words[3], 4u);  // omH
    EXPECT_EQ(words[4], 5u);  // flags
}

TEST(ShaderDescription, TheHashIsXxh3Of20LittleEndianBytes) {
    // Every byte of the first four words is different, so a swapped word or byte order changes the
    // hash.
    const ShaderDescription description{0x11223344u, 0x55667788u, 0x99AABBCCu, 0xDDEEFF00u, 0x00000008u};
    // The same words with the low byte first: 0x11223344 becomes 44 33 22 11, and the flags word 8
    // becomes 08 00 00 00.
    const std::uint8_t bytes[20] = {0x44, 0x33, 0x22, 0x11, 0x88, 0x77, 0x66, 0x55, 0xCC, 0xBB,
                                    0xAA, 0x99, 0x00, 0xFF, 0xEE, 0xDD, 0x08, 0x00, 0x00, 0x00};
    EXPECT_EQ(description.hash(), XXH3_64bits(bytes, sizeof(bytes)));
    // A description without values still hashes its full 20 bytes, and not an empty input.
    EXPECT_EQ(ShaderDescription{}.hash(), XXH3_64bits(std::string(20, '\0').data(), 20));
}

TEST(ShaderDescription, DescriptionsDifferingOnlyInSmoothShadingHashApart) {
    const ShaderDescription flat{7, 8, 9, 10, 0};
    // Differs from the flat one in the last word alone, so the flags must be part of the hash.
    const ShaderDescription smooth{7, 8, 9, 10, 8};
    EXPECT_NE(flat.hash(), smooth.hash());
    // Equal words in a separate object give an equal hash: it depends on the contents and not on
    // the object's address.
    EXPECT_EQ(flat.hash(), (ShaderDescription{7, 8, 9, 10, 0}).hash());
}

TEST(ShaderDescription, AllZeroWordsPrintAsSingleZeros) {
    // The four mode words carry the suffix U and the flags do not; a zero prints as one digit,
    // without padding.
    EXPECT_EQ(ShaderDescription{}.toHLSL(),
              "RenderParams rp;rp.omL = 0U;rp.omH = 0U;rp.ccL = 0U;rp.ccH = 0U;rp.flags = 0;");
}

TEST(ShaderDescription, AllOnesPrintAsTenDigitUnsignedNumbers) {
    // 0xFFFFFFFF is 4294967295 when unsigned; printed as a signed number it would be -1, so this
    // catches a wrong conversion.
    const ShaderDescription description{0xFFFFFFFFu, 0xFFFFFFFFu, 0xFFFFFFFFu, 0xFFFFFFFFu, 0xFFFFFFFFu};
    EXPECT_EQ(description.toHLSL(),
              "RenderParams rp;rp.omL = 4294967295U;rp.omH = 4294967295U;rp.ccL = 4294967295U;"
              "rp.ccH = 4294967295U;rp.flags = 4294967295;");
}

TEST(ShaderDescription, OtherModesComeBeforeTheCombinerInTheText) {
    // Five different values show which word lands in which assignment: omL is the third word but
    // is printed first.
    const ShaderDescription description{1, 2, 3, 4, 5};
    EXPECT_EQ(description.toHLSL(), "RenderParams rp;rp.omL = 3U;rp.omH = 4U;rp.ccL = 1U;rp.ccH = 2U;rp.flags = 5;");
}

TEST(RasterShaderText, ThePreludeIs353BytesOfCrLfLines) {
    // Guards the constant above, since the two lines below cut the generated texts at this length.
    EXPECT_EQ(prelude.size(), 353u);
    const Lumbrix::RasterShaderText text = RasterShader::generateShaderText(ShaderDescription{});
    EXPECT_EQ(text.vertexShader.substr(0, 353), prelude);
    EXPECT_EQ(text.pixelShader.substr(0, 353), prelude);
}

TEST(RasterShaderText, WithoutSmoothShadingTheFlatColourIsAnInterfaceVariable) {
    // Flags of 0 leave smooth shading off.
    const ShaderDescription description{1, 2, 3, 4, 0};
    const Lumbrix::RasterShaderText text = RasterShader::generateShaderText(description);
    // The doubled semicolon after the flags is expected: the description's text ends with one, and
    // the wrapper adds its own before the return.
    const std::string parameters =
        "RenderParams getRenderParams() {RenderParams rp;rp.omL = 3U;rp.omH = 4U;rp.ccL = 1U;rp.ccH = 2U;"
        "rp.flags = 0;; return rp; }";
    // The flat colour leaves the vertex shader as a second output, COLOR1, and the pixel shader
    // below takes it in under the same semantic. The two must change together, or the stages no
    // longer match.
    EXPECT_EQ(text.vertexShader,
              prelude + parameters +
                  "void RasterVS(const RenderParams, in float4, in float2, in float4, out float4, out float2, out "
                  "float4, out float4);[shader(\"vertex\")]void VSMain(   in float4 iPosition : POSITION,   in float2 "
                  "iUV : TEXCOORD,   in float4 iColor : COLOR,   out float4 oPosition : SV_POSITION,   out float2 oUV "
                  ": TEXCOORD,   out float4 oSmoothColor : COLOR0, out float4 oFlatColor : COLOR1) {   "
                  "RasterVS(getRenderParams(), iPosition, iUV, iColor, oPosition, oUV, oSmoothColor, oFlatColor);}");
    // The flat colour comes in without interpolation, so the whole triangle gets one vertex's
    // value. A false result from RasterPS discards the pixel before either output is written.
    EXPECT_EQ(text.pixelShader,
              prelude + parameters +
                  "bool RasterPS(const RenderParams, float4, float2, float4, float4, bool, out float4, out "
                  "float4);[shader(\"pixel\")]void PSMain(  in float4 vertexPosition : SV_POSITION, in float2 "
                  "vertexUV : TEXCOORD, in float4 vertexSmoothColor : COLOR0, nointerpolation in float4 "
                  "vertexFlatColor : COLOR1, out float4 pixelColor : SV_TARGET0, out float4 pixelAlpha : SV_TARGET1) "
                  "{   float4 resultColor;   float4 resultAlpha;   if (!RasterPS(getRenderParams(), vertexPosition, "
                  "vertexUV, vertexSmoothColor, vertexFlatColor, false, resultColor, resultAlpha)) discard;   "
                  "pixelColor = resultColor;   pixelAlpha = resultAlpha;}");
}

TEST(RasterShaderText, WithSmoothShadingTheFlatColourIsALocal) {
    // Value 8 sets the smooth shading bit and nothing else.
    const ShaderDescription description{0, 0, 0, 0, 8};
    const Lumbrix::RasterShaderText text = RasterShader::generateShaderText(description);
    const std::string parameters =
        "RenderParams getRenderParams() {RenderParams rp;rp.omL = 0U;rp.omH = 0U;rp.ccL = 0U;rp.ccH = 0U;"
        "rp.flags = 8;; return rp; }";
    // RasterVS keeps its signature and still writes a flat colour, but into a local variable that
    // goes nowhere, so COLOR1 is missing from the outputs.
    EXPECT_EQ(text.vertexShader,
              prelude + parameters +
                  "void RasterVS(const RenderParams, in float4, in float2, in float4, out float4, out float2, out "
                  "float4, out float4);[shader(\"vertex\")]void VSMain(   in float4 iPosition : POSITION,   in float2 "
                  "iUV : TEXCOORD,   in float4 iColor : COLOR,   out float4 oPosition : SV_POSITION,   out float2 oUV "
                  ": TEXCOORD,   out float4 oSmoothColor : COLOR0) { float4 oFlatColor;   "
                  "RasterVS(getRenderParams(), iPosition, iUV, iColor, oPosition, oUV, oSmoothColor, oFlatColor);}");
    // With no COLOR1 input, the flat colour is a local copy of the interpolated smooth colour.
    // RasterPS therefore takes the same arguments in both forms.
    EXPECT_EQ(text.pixelShader,
              prelude + parameters +
                  "bool RasterPS(const RenderParams, float4, float2, float4, float4, bool, out float4, out "
                  "float4);[shader(\"pixel\")]void PSMain(  in float4 vertexPosition : SV_POSITION, in float2 "
                  "vertexUV : TEXCOORD, in float4 vertexSmoothColor : COLOR0, out float4 pixelColor : SV_TARGET0, out "
                  "float4 pixelAlpha : SV_TARGET1) {float4 vertexFlatColor = vertexSmoothColor;   float4 "
                  "resultColor;   float4 resultAlpha;   if (!RasterPS(getRenderParams(), vertexPosition, vertexUV, "
                  "vertexSmoothColor, vertexFlatColor, false, resultColor, resultAlpha)) discard;   pixelColor = "
                  "resultColor;   pixelAlpha = resultAlpha;}");
}

}  // namespace

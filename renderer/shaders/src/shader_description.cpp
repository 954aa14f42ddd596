/*
 * Builds the HLSL text of a vertex and pixel shader pair specialised to one ShaderDescription.
 * toHLSL() writes the fields as assignments, parameterFunction() wraps them in getRenderParams()
 * behind the prelude, and generateShaderText() appends the entry points VSMain and PSMain, which
 * pass those parameters to RasterVS and RasterPS. The text only declares these two, so their
 * definitions must be supplied by linking.
 */
#include "lumbrix/shader_description.h"

#include <xxhash.h>

#include <string_view>

#include "lumbrix/raster_shader.h"

namespace Lumbrix {

namespace {

// Lines end in CR LF: the text is handed to the compiler byte for byte.
constexpr std::string_view prelude =
    "uint select_uint(bool cond, uint val1, uint val2) {\r\n"
    "    return select(cond, val1, val2);\r\n"
    "}\r\n"
    "int select_int(bool cond, int val1, int val2) {\r\n"
    "    return select(cond, val1, val2);\r\n"
    "}\r\n"
    " typedef uint RenderFlags;\r\n"
    "    struct RenderParams {\r\n"
    "        uint ccL;\r\n"
    "        uint ccH;\r\n"
    "        uint omL;\r\n"
    "        uint omH;\r\n"
    "        RenderFlags flags;\r\n"
    "    };\r\n"
    "\r\n";
// Stops the build if an edit changes the length; an edit that keeps 353 bytes passes.
static_assert(prelude.size() == 353);

constexpr std::uint32_t smoothShadingFlag = 1u << 3;

std::string parameterFunction(const ShaderDescription& description) {
    std::string text(prelude);
    text += "RenderParams getRenderParams() {";
    text += description.toHLSL();
    text += "; return rp; }";
    return text;
}

}  // namespace

// Hashes the raw bytes of the object, so any padding takes part too: equal fields hash alike only
// when all bytes match.
std::uint64_t ShaderDescription::hash() const {
    return XXH3_64bits(this, sizeof(ShaderDescription));
}

// Values become decimal literals: omL = 5 gives "rp.omL = 5U;". The text declares rp itself and
// leaves the return to the caller.
std::string ShaderDescription::toHLSL() const {
    std::string text = "RenderParams rp;";
    text += "rp.omL = " + std::to_string(omL) + "U;";
    text += "rp.omH = " + std::to_string(omH) + "U;";
    text += "rp.ccL = " + std::to_string(ccL) + "U;";
    text += "rp.ccH = " + std::to_string(ccH) + "U;";
    text += "rp.flags = " + std::to_string(flags) + ";";
    return text;
}

RasterShaderText RasterShader::generateShaderText(const ShaderDescription& description) {
    // Bit 3 is tested alone: flags 8 or 12 are smooth, 7 is flat.
    const bool smooth = (description.flags & smoothShadingFlag) != 0;
    RasterShaderText text;
    text.vertexShader = parameterFunction(description);
    text.vertexShader +=
        "void RasterVS(const RenderParams, in float4, in float2, in float4, out float4, out float2, out float4, "
        "out float4);[shader(\"vertex\")]void VSMain(   in float4 iPosition : POSITION,   in float2 iUV : TEXCOORD,"
        "   in float4 iColor : COLOR,   out float4 oPosition : SV_POSITION,   out float2 oUV : TEXCOORD,"
        "   out float4 oSmoothColor : COLOR0";
    // RasterVS takes a flat colour output in both modes, so smooth shading gives it a local
    // variable whose value is dropped.
    text.vertexShader += smooth ? ") { float4 oFlatColor;" : ", out float4 oFlatColor : COLOR1) {";
    text.vertexShader +=
        "   RasterVS(getRenderParams(), iPosition, iUV, iColor, oPosition, oUV, oSmoothColor, oFlatColor);}";

    text.pixelShader = parameterFunction(description);
    text.pixelShader +=
        "bool RasterPS(const RenderParams, float4, float2, float4, float4, bool, out float4, out float4);"
        "[shader(\"pixel\")]void PSMain(  in float4 vertexPosition : SV_POSITION, in float2 vertexUV : TEXCOORD,"
        " in float4 vertexSmoothColor : COLOR0";
    // Must mirror the vertex outputs: COLOR1 exists in both stages or in neither.
    if (!smooth)
        text.pixelShader += ", nointerpolation in float4 vertexFlatColor : COLOR1";
    text.pixelShader += ", out float4 pixelColor : SV_TARGET0, out float4 pixelAlpha : SV_TARGET1) {";
    if (smooth)
        text.pixelShader += "float4 vertexFlatColor = vertexSmoothColor;";
    text.pixelShader +=
        "   float4 resultColor;   float4 resultAlpha;   if (!RasterPS(getRenderParams(), vertexPosition, vertexUV,"
        " vertexSmoothColor, vertexFlatColor, false, resultColor, resultAlpha)) discard;   pixelColor = resultColor;"
        "   pixelAlpha = resultAlpha;}";
    return text;
}

}  // namespace Lumbrix

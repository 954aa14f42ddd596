// The embedded shader modules: SPIR-V headers, versions and entry points,
// and no DXIL on this platform.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "prebuilt_shaders.h"

namespace {

using namespace Lumbrix;

// Checks each embedded shader module by reading its SPIR-V words directly, without a device or a
// validator. The table from modules() pairs every module's blobs with the stage it is expected to
// have, and the suite at the end runs both parameterised tests once for each entry. The first test
// checks the header and then walks the instruction stream to its end, counting entry points; the
// second checks which blob a requested shader format selects. The Stage values are SPIR-V's own
// execution model numbers, so they can be compared with a word of the module as they stand.
enum class Stage : std::uint32_t { Vertex = 0, Fragment = 4, Compute = 5 };

// One table row. It borrows the blobs by pointer, and its name becomes the suffix of the generated
// test names.
struct Module {
    const char* name;
    const ShaderBlobs* blobs;
    Stage stage;
};

const std::vector<Module>& modules() {
    using namespace prebuilt;
    // Built on the first call and kept for the rest of the run. A shader missing from this list is
    // not tested, and a wrong stage here fails both the execution model and the entry point name
    // check.
    static const std::vector<Module> all = {
        {"fullScreenVS", &fullScreenVS, Stage::Vertex},
        {"bicubicScalingCS", &bicubicScalingCS, Stage::Compute},
        {"boxFilterCS", &boxFilterCS, Stage::Compute},
        {"composePS", &composePS, Stage::Fragment},
        {"idleCS", &idleCS, Stage::Compute},
        {"fbChangesClearCS", &fbChangesClearCS, Stage::Compute},
        {"fbReadAnyChangesCS", &fbReadAnyChangesCS, Stage::Compute},
        {"fbReadAnyFullCS", &fbReadAnyFullCS, Stage::Compute},
        {"fbReinterpretCS", &fbReinterpretCS, Stage::Compute},
        {"fbWriteColorCS", &fbWriteColorCS, Stage::Compute},
        {"fbWriteDepthCS", &fbWriteDepthCS, Stage::Compute},
        {"fbWriteDepthMSCS", &fbWriteDepthMSCS, Stage::Compute},
        {"gaussianFilterCS", &gaussianFilterCS, Stage::Compute},
        {"histogramAverageCS", &histogramAverageCS, Stage::Compute},
        {"histogramClearCS", &histogramClearCS, Stage::Compute},
        {"histogramSetCS", &histogramSetCS, Stage::Compute},
        {"luminanceHistogramCS", &luminanceHistogramCS, Stage::Compute},
        {"rspModifyCS", &rspModifyCS, Stage::Compute},
        {"rspProcessCS", &rspProcessCS, Stage::Compute},
        {"rspSmoothNormalCS", &rspSmoothNormalCS, Stage::Compute},
        {"rspWorldCS", &rspWorldCS, Stage::Compute},
        {"textureCopyPS", &textureCopyPS, Stage::Fragment},
        {"textureDecodeCS", &textureDecodeCS, Stage::Compute},
        {"videoInterfacePS", &videoInterfacePS, Stage::Fragment},
        {"videoInterfacePixelPS", &videoInterfacePixelPS, Stage::Fragment},
        {"fbChangesDrawColorPS", &fbChangesDrawColorPS, Stage::Fragment},
        {"fbChangesDrawDepthPS", &fbChangesDrawDepthPS, Stage::Fragment},
        {"rtCopyDepthToColorPS", &rtCopyDepthToColorPS, Stage::Fragment},
        {"rtCopyColorToDepthPS", &rtCopyColorToDepthPS, Stage::Fragment},
        {"rtCopyDepthToColorMS2PS", &rtCopyDepthToColorMS2PS, Stage::Fragment},
        {"rtCopyDepthToColorMS4PS", &rtCopyDepthToColorMS4PS, Stage::Fragment},
        {"rtCopyDepthToColorMS8PS", &rtCopyDepthToColorMS8PS, Stage::Fragment},
        {"rtCopyColorToDepthMS2PS", &rtCopyColorToDepthMS2PS, Stage::Fragment},
        {"rtCopyColorToDepthMS4PS", &rtCopyColorToDepthMS4PS, Stage::Fragment},
        {"rtCopyColorToDepthMS8PS", &rtCopyColorToDepthMS8PS, Stage::Fragment},
        {"textureCopyMS2PS", &textureCopyMS2PS, Stage::Fragment},
        {"textureCopyMS4PS", &textureCopyMS4PS, Stage::Fragment},
        {"textureCopyMS8PS", &textureCopyMS8PS, Stage::Fragment},
        {"postProcessPS", &postProcessPS, Stage::Fragment},
        {"debugPS", &debugPS, Stage::Fragment},
        {"rspVertexTestZCS", &rspVertexTestZCS, Stage::Compute},
        {"rspVertexTestZMSCS", &rspVertexTestZMSCS, Stage::Compute},
        {"ditherNoiseAddPS", &ditherNoiseAddPS, Stage::Fragment},
        {"ditherNoiseSubPS", &ditherNoiseSubPS, Stage::Fragment},
        {"ditherNoiseSubFullPS", &ditherNoiseSubFullPS, Stage::Fragment},
        {"rasterUberVS", &rasterUberVS, Stage::Vertex},
        {"rasterUberPS", &rasterUberPS, Stage::Fragment},
        {"rasterUberMSPS", &rasterUberMSPS, Stage::Fragment},
        {"rasterUberSingleOutputPS", &rasterUberSingleOutputPS, Stage::Fragment},
        {"rasterUberSingleOutputMSPS", &rasterUberSingleOutputMSPS, Stage::Fragment},
        {"rasterSpecVS0", &rasterSpecVS0, Stage::Vertex},
        {"rasterSpecVS1", &rasterSpecVS1, Stage::Vertex},
        {"rasterSpecPS2", &rasterSpecPS2, Stage::Fragment},
        {"rasterSpecPS3", &rasterSpecPS3, Stage::Fragment},
        {"rasterSpecPS8", &rasterSpecPS8, Stage::Fragment},
        {"rasterSpecPS9", &rasterSpecPS9, Stage::Fragment},
        {"rasterSpecPS10", &rasterSpecPS10, Stage::Fragment},
        {"rasterSpecPS11", &rasterSpecPS11, Stage::Fragment},
        {"rasterSpecPS12", &rasterSpecPS12, Stage::Fragment},
        {"rasterSpecPS13", &rasterSpecPS13, Stage::Fragment},
    };
    return all;
}

class PrebuiltModule : public testing::TestWithParam<Module> {};

TEST_P(PrebuiltModule, IsSpirvOfAtMostVersion16WithItsOneEntryPoint) {
    const Module& module = GetParam();
    const ShaderBlob& spirv = module.blobs->spirv;
    ASSERT_NE(spirv.data, nullptr);
    // Five words of header; the instruction walk below starts at word 5.
    ASSERT_GE(spirv.size, 20u);
    ASSERT_EQ(spirv.size % 4, 0u);
    std::vector<std::uint32_t> words(spirv.size / 4);
    // Copied into a vector of words so that reading them does not depend on the blob's alignment.
    std::memcpy(words.data(), spirv.data, spirv.size);
    // SPIR-V's magic number, which also fails for a module stored in the other byte order.
    EXPECT_EQ(words[0], 0x07230203u);
    // The version word is laid out as 0x00MMmm00, so this bound is 1.6. A 1.3 module has
    // 0x00010300 and passes this and the next two checks: outer bytes zero, major version 1.
    EXPECT_LE(words[1], 0x00010600u);
    EXPECT_EQ(words[1] & 0xFF0000FFu, 0u);
    EXPECT_EQ((words[1] >> 16) & 0xFF, 1u);

    const char* expectedName = module.stage == Stage::Vertex     ? "VSMain"
                               : module.stage == Stage::Fragment ? "PSMain"
                                                                 : "CSMain";
    int entryPoints = 0;
    // An instruction's first word holds its length in words, that word included, in the high half
    // and its opcode in the low half.
    for (std::size_t at = 5; at < words.size();) {
        const std::uint32_t count = words[at] >> 16;
        // A length of 0 would leave the walk on the same word forever, so this must end the test.
        ASSERT_GT(count, 0u);
        if ((words[at] & 0xFFFF) == 15) {  // OpEntryPoint
            entryPoints++;
            EXPECT_EQ(words[at + 1], static_cast<std::uint32_t>(module.stage));
            // After the execution model and the function's id comes the name, a zero-terminated
            // string packed into words from the fourth word on.
            EXPECT_STREQ(reinterpret_cast<const char*>(&words[at + 3]), expectedName);
        }
        at += count;
    }
    EXPECT_EQ(entryPoints, 1);
}

TEST_P(PrebuiltModule, HasNoDxilHereAndIsChosenByTheShaderFormat) {
    const ShaderBlobs& blobs = *GetParam().blobs;
    EXPECT_EQ(blobs.dxil.data, nullptr);
    EXPECT_EQ(blobs.dxil.size, 0u);
    EXPECT_EQ(blobs.forFormat(torvid::RenderShaderFormat::SPIRV).data, blobs.spirv.data);
    EXPECT_EQ(blobs.forFormat(torvid::RenderShaderFormat::DXIL).size, 0u);
    EXPECT_EQ(blobs.forFormat(torvid::RenderShaderFormat::UNKNOWN).data, nullptr);
    EXPECT_EQ(blobs.forFormat(torvid::RenderShaderFormat::UNKNOWN).size, 0u);
}

// GoogleTest requires these names to be unique and free of punctuation, so a new row's name must
// be too.
INSTANTIATE_TEST_SUITE_P(Each, PrebuiltModule, testing::ValuesIn(modules()),
                         [](const testing::TestParamInfo<Module>& named) { return std::string(named.param.name); });

}  // namespace

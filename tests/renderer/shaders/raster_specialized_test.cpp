// Specialized raster shaders on the software device: the sources of the
// slots, specialized for a description, draw what the ubershader draws.
#include <gtest/gtest.h>

#include "lumbrix/raster_modules.h"
#include "lumbrix/spirv_specializer.h"
#include "raster_device_fixture.h"

namespace {

using namespace raster_device;
using Lumbrix::SpirvSpecializer;

// Builds a second pipeline from specialized shaders and compares its picture with the ubershader's
// for the same input, so no expected colours need working out by hand.
class RasterSpecialized : public RasterDevice {
protected:
    std::unique_ptr<RenderShader> specialized(std::uint32_t slot, const Lumbrix::ShaderDescription& d,
                                              const char* entry) {
        const ShaderBlob blob = Lumbrix::rasterSpecializedSource(slot)->spirv;
        SpirvSpecializer module;
        EXPECT_TRUE(module.parse(reinterpret_cast<const std::uint32_t*>(blob.data), blob.size));
        // Pairs each specialization constant id with its value. The order here is omL, omH, ccL,
        // ccH, flags, whereas the description itself is initialized with ccL and ccH first, so the
        // two must not be mixed up.
        const std::vector<SpirvSpecializer::SpecConstant> constants{
            {0, {d.omL}}, {1, {d.omH}}, {2, {d.ccL}}, {3, {d.ccH}}, {4, {d.flags}}};
        std::vector<std::uint32_t> words;
        EXPECT_TRUE(module.specialize(constants.data(), 5, words, true));
        // createShader takes the size in bytes, hence four per SPIR-V word.
        return device->createShader(words.data(), words.size() * 4, entry, RenderShaderFormat::SPIRV);
    }

    // The caller must choose slots that suit the input's parameters, as nothing here checks that
    // they match.
    void expectSameAsUbershader(const DrawInput& input, std::uint32_t vertexSlot, std::uint32_t pixelSlot) {
        auto vertex = specialized(vertexSlot, input.params, "VSMain");
        auto pixel = specialized(pixelSlot, input.params, "PSMain");
        auto specializedPipeline = makePipeline(vertex.get(), pixel.get());
        const DrawOutput uber = draw(input);
        const DrawOutput special = draw(input, specializedPipeline.get());
        // Stops here on a mismatch, so the loop cannot index past the shorter result.
        ASSERT_EQ(uber.colors.size(), special.colors.size());
        for (std::size_t i = 0; i < uber.colors.size(); i++)
            EXPECT_NEAR(special.colors[i], uber.colors[i], 1e-6f) << "value " << i;
    }
};

TEST_F(RasterSpecialized, SmoothOneCycleTexturedFromTextureMemory) {
    DrawInput input = tmemDraw(noiseMemory(), tmemTile(0, 2, 16, 4, 4), 4, 4, mode::oneCycle);
    combineTexel0(input, false);
    expectSameAsUbershader(input, 0, 2);
}

TEST_F(RasterSpecialized, FlatTwoCycleFogWithTheFlatColour) {
    DrawInput input = oneCycle(passing(4, 4));
    const auto [ccL, ccH] = combinerWords(passing(4, 4), passing(0, 0));
    input.params = {ccL, ccH, (3u << 30) | (2u << 26) | (1u << 20) | (1u << 16) | (2u << 8),
                    mode::twoCycle | mode::perspective, 0};
    input.rdp.fogColor[0] = input.rdp.fogColor[3] = 1.0f;
    // Changes one vertex only, so interpolating the colour would give a different picture from
    // using a single flat one.
    input.vertices[0].color[1] = 0.5f;
    expectSameAsUbershader(input, 1, 8);
}

}  // namespace

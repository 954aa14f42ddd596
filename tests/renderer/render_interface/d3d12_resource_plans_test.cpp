// Buffer and texture descriptions, initial states, texture-view clamps,
// pool and sampler descriptions of the Direct3D 12 back end.
#include <gtest/gtest.h>

#include <vector>

#include "d3d12_resource_plans.h"

namespace torvid {
namespace {

using BF = RenderBufferFlags;

// The starting state depends on the heap type and on the acceleration structure flag. A row sets
// only these two fields of a default buffer description, so nothing else can account for a
// difference between rows.
TEST(D3D12BufferPlanTest, InitialStatesByHeapAndFlags) {
    struct Case {
        RenderHeapType heap;
        BF flags;
        std::uint32_t expected;
    };
    // The flag's bit is joined to the heap's state, not put in its place: an acceleration
    // structure on the UPLOAD heap expects 0x400000 | 0xAC3, which is 0x400AC3. GPU_UPLOAD starts
    // at 0x0 like DEFAULT, although its name is closer to UPLOAD.
    const std::vector<Case> cases = {
        {RenderHeapType::DEFAULT, BF{}, 0x0},
        {RenderHeapType::UPLOAD, BF{}, 0xAC3},
        {RenderHeapType::READBACK, BF{}, 0x400},
        {RenderHeapType::DEFAULT, BF::ACCELERATION_STRUCTURE, 0x400000},
        {RenderHeapType::UPLOAD, BF::ACCELERATION_STRUCTURE, 0x400000 | 0xAC3},
        {RenderHeapType::GPU_UPLOAD, BF::VERTEX, 0x0},
    };
    for (const Case& c : cases) {
        RenderBufferDesc desc;
        desc.heapType = c.heap;
        desc.flags = c.flags;
        // The message names the row by heap and flag bits, because every row that fails does so on
        // this same line.
        EXPECT_EQ(static_cast<std::uint32_t>(d3d12BufferInitialState(desc)), c.expected)
            << static_cast<int>(c.heap) << " " << bits(c.flags);
    }
}

// Direct3D 12 accepts a buffer only with fixed values for height, depth, levels, format, sample
// count and layout. Width carries the size in bytes and must not be rounded here: 12345 stays
// 12345.
TEST(D3D12BufferPlanTest, ResourceDescription) {
    RenderBufferDesc desc;
    desc.size = 12345;
    // Neither VERTEX nor STORAGE asks for unordered access, so the resource flags must come out as
    // NONE. The loop at the end shows the flags that do ask for it.
    desc.flags = BF::VERTEX | BF::STORAGE;
    D3D12_RESOURCE_DESC resource = d3d12BufferResourceDesc(desc);
    EXPECT_EQ(resource.Dimension, D3D12_RESOURCE_DIMENSION_BUFFER);
    EXPECT_EQ(resource.Width, 12345u);
    EXPECT_EQ(resource.Height, 1u);
    EXPECT_EQ(resource.DepthOrArraySize, 1);
    EXPECT_EQ(resource.MipLevels, 1);
    EXPECT_EQ(resource.Format, DXGI_FORMAT_UNKNOWN);
    EXPECT_EQ(resource.SampleDesc.Count, 1u);
    EXPECT_EQ(resource.Layout, D3D12_TEXTURE_LAYOUT_ROW_MAJOR);
    EXPECT_EQ(resource.Flags, D3D12_RESOURCE_FLAG_NONE);
    // Assigning the flag replaces the earlier set, so each of the three has to bring unordered
    // access by itself, without help from another flag.
    for (BF flag : {BF::UNORDERED_ACCESS, BF::ACCELERATION_STRUCTURE, BF::ACCELERATION_STRUCTURE_SCRATCH}) {
        desc.flags = flag;
        EXPECT_EQ(d3d12BufferResourceDesc(desc).Flags, D3D12_RESOURCE_FLAG_ALLOW_UNORDERED_ACCESS) << bits(flag);
    }
}

TEST(D3D12TexturePlanTest, ResourceDescription) {
    RenderTextureDesc desc;
    desc.dimension = RenderTextureDimension::TEXTURE_2D;
    desc.width = 640;
    desc.height = 480;
    // Depth 9 and array size 6 differ, so DepthOrArraySize, which holds one or the other, shows
    // which was taken: 6 for the 2D texture and 9 for the 3D one below.
    desc.depth = 9;
    desc.arraySize = 6;
    desc.mipLevels = 4;
    desc.format = RenderFormat::D32_FLOAT;
    desc.multisampling.sampleCount = RenderSampleCounts::COUNT_4;
    // Only DEPTH_TARGET has a counterpart in the expected resource flags. STORAGE and CUBE must
    // add nothing.
    desc.flags = RenderTextureFlags::DEPTH_TARGET | RenderTextureFlags::STORAGE | RenderTextureFlags::CUBE;
    D3D12_RESOURCE_DESC resource = d3d12TextureResourceDesc(desc);
    EXPECT_EQ(resource.Dimension, D3D12_RESOURCE_DIMENSION_TEXTURE2D);
    EXPECT_EQ(resource.Width, 640u);
    EXPECT_EQ(resource.Height, 480u);
    EXPECT_EQ(resource.DepthOrArraySize, 6);
    EXPECT_EQ(resource.MipLevels, 4);
    EXPECT_EQ(resource.Format, DXGI_FORMAT_D32_FLOAT);
    EXPECT_EQ(resource.SampleDesc.Count, 4u);
    EXPECT_EQ(resource.Layout, D3D12_TEXTURE_LAYOUT_UNKNOWN);
    EXPECT_EQ(resource.Flags, D3D12_RESOURCE_FLAG_ALLOW_DEPTH_STENCIL);

    // The description is reused, so both counts keep their values from above, and the differences
    // in the result come from the new dimension, tiling and flags. LINEAR tiling is what moves the
    // layout from UNKNOWN to ROW_MAJOR.
    desc.dimension = RenderTextureDimension::TEXTURE_3D;
    desc.tiling = RenderTextureTiling::LINEAR;
    desc.flags = RenderTextureFlags::RENDER_TARGET | RenderTextureFlags::UNORDERED_ACCESS;
    resource = d3d12TextureResourceDesc(desc);
    EXPECT_EQ(resource.Dimension, D3D12_RESOURCE_DIMENSION_TEXTURE3D);
    EXPECT_EQ(resource.DepthOrArraySize, 9);
    EXPECT_EQ(resource.Layout, D3D12_TEXTURE_LAYOUT_ROW_MAJOR);
    EXPECT_EQ(resource.Flags, D3D12_RESOURCE_FLAG_ALLOW_RENDER_TARGET | D3D12_RESOURCE_FLAG_ALLOW_UNORDERED_ACCESS);
}

// A clear value carries either a colour or a depth and stencil pair, and the format decides which
// of them is passed on.
TEST(D3D12TexturePlanTest, ClearValuesOfColourAndDepth) {
    RenderClearValue colour;
    colour.format = RenderFormat::R8G8B8A8_UNORM;
    colour.color = {0.25f, 0.5f, 0.75f, 1.0f};
    D3D12_CLEAR_VALUE clear = d3d12ClearValue(colour);
    EXPECT_EQ(clear.Format, DXGI_FORMAT_R8G8B8A8_UNORM);
    EXPECT_EQ(clear.Color[0], 0.25f);
    EXPECT_EQ(clear.Color[3], 1.0f);
    RenderClearValue depth;
    depth.format = RenderFormat::D32_FLOAT_S8_UINT;
    depth.depthStencil = {0.5f, 7};
    clear = d3d12ClearValue(depth);
    EXPECT_EQ(clear.Format, DXGI_FORMAT_R32G8X24_TYPELESS);
    EXPECT_EQ(clear.DepthStencil.Depth, 0.5f);
    EXPECT_EQ(clear.DepthStencil.Stencil, 7);
}

// A view may ask for more levels or layers than the texture has, so each count is cut separately
// against its own total.
TEST(D3D12TextureViewPlanTest, CountsAreClampedToWhatIsLeft) {
    struct Case {
        std::uint32_t textureMips, textureLayers;
        std::uint32_t mipSlice, mipLevels, arrayIndex, arraySize;
        std::uint32_t expectedMips, expectedLayers;
    };
    // A count is the smaller of the request and what is left after the first index. In the second
    // row 6 layers from index 4 leave 2, so a request for 10 becomes 2. In the fourth, 6 - 7 in
    // unsigned arithmetic would wrap round to 4294967295, so a first index past the end has to be
    // caught and give 0.
    const std::vector<Case> cases = {
        {5, 1, 2, renderAllRemaining, 0, renderAllRemaining, 3, 1},  // mips 2.. of 5
        {1, 6, 0, renderAllRemaining, 4, 10, 1, 2},                  // layers 4..13 of 6
        {4, 4, 1, 2, 1, 2, 2, 2},                                    // inside
        {4, 6, 0, 1, 7, 1, 1, 0},                                    // a first layer past the end
        {3, 1, 3, 1, 0, 1, 0, 1},                                    // a first level past the end
    };
    for (const Case& c : cases) {
        RenderTextureDesc texture;
        texture.mipLevels = c.textureMips;
        texture.arraySize = c.textureLayers;
        RenderTextureViewDesc view;
        view.format = RenderFormat::R8G8B8A8_UNORM;
        view.mipSlice = c.mipSlice;
        view.mipLevels = c.mipLevels;
        view.arrayIndex = c.arrayIndex;
        view.arraySize = c.arraySize;
        const D3D12TextureViewFields fields = d3d12TextureViewFields(texture, view);
        EXPECT_EQ(fields.mipLevels, c.expectedMips);
        EXPECT_EQ(fields.arraySize, c.expectedLayers);
        // The first indexes pass through unchanged, even index 7 of a texture with 6 layers. A
        // caller can therefore recognise an empty view only by its counts.
        EXPECT_EQ(fields.mipSlice, c.mipSlice);
        EXPECT_EQ(fields.arrayIndex, c.arrayIndex);
    }
}

TEST(D3D12TextureViewPlanTest, FormatsAndMappings) {
    RenderTextureDesc texture;
    texture.mipLevels = 1;
    texture.arraySize = 1;
    RenderTextureViewDesc view;
    // Direct3D 12 shaders cannot read through a view in a depth format, so the texture view of
    // D32_FLOAT comes out as the plain R32_FLOAT of the same size.
    view.format = RenderFormat::D32_FLOAT;
    EXPECT_EQ(d3d12TextureViewFields(texture, view).format, DXGI_FORMAT_R32_FLOAT);
    // The mapping packs three bits for each channel, red lowest, and a marker bit worth 4096.
    // Identity picks sources 0, 1, 2 and 3: 0 + 1*8 + 2*64 + 3*512 + 4096 = 5768.
    EXPECT_EQ(d3d12TextureViewFields(texture, view).shader4ComponentMapping, 5768u);
    // Blue, green, red and constant one are sources 2, 1, 0 and 5: 2 + 1*8 + 0*64 + 5*512 + 4096 =
    // 6666.
    view.componentMapping = {RenderSwizzle::B, RenderSwizzle::G, RenderSwizzle::R, RenderSwizzle::ONE};
    EXPECT_EQ(d3d12TextureViewFields(texture, view).shader4ComponentMapping, 6666u);
    // The depth-stencil conversion keeps a typed depth format, since such a view serves depth
    // tests and not shader reads.
    EXPECT_EQ(toDXGIDepthStencil(RenderFormat::D32_FLOAT_S8_UINT), DXGI_FORMAT_D32_FLOAT_S8X24_UINT);
}

TEST(D3D12PoolPlanTest, PoolDescriptions) {
    RenderPoolDesc desc;
    desc.heapType = RenderHeapType::UPLOAD;
    desc.minBlockCount = 1;
    desc.maxBlockCount = 4;
    desc.useLinearAlgorithm = true;
    // Restricting the pool to buffers is what gives the heap flags 0xC0, the value of
    // D3D12_HEAP_FLAG_ALLOW_ONLY_BUFFERS. The default description further down gives NONE.
    desc.allowOnlyBuffers = true;
    D3D12PoolPlan plan = d3d12PoolPlan(desc, false);
    EXPECT_TRUE(plan.linear);
    EXPECT_EQ(static_cast<std::uint32_t>(plan.heapFlags), 0xC0u);
    EXPECT_EQ(plan.minBlockCount, 1u);
    EXPECT_EQ(plan.maxBlockCount, 4u);
    EXPECT_FALSE(plan.customUploadProperties);
    EXPECT_EQ(plan.heapType, D3D12_HEAP_TYPE_UPLOAD);

    RenderPoolDesc gpuUpload;
    gpuUpload.heapType = RenderHeapType::GPU_UPLOAD;
    // Custom upload properties need both the GPU_UPLOAD heap type and a true second argument.
    // Together with the two UPLOAD checks, all four combinations are covered, and this is the one
    // that turns them on.
    EXPECT_TRUE(d3d12PoolPlan(gpuUpload, true).customUploadProperties);
    EXPECT_FALSE(d3d12PoolPlan(gpuUpload, false).customUploadProperties);
    EXPECT_EQ(d3d12PoolPlan(gpuUpload, false).heapFlags, D3D12_HEAP_FLAG_NONE);
    EXPECT_FALSE(d3d12PoolPlan(gpuUpload, false).linear);
    desc.heapType = RenderHeapType::UPLOAD;
    EXPECT_FALSE(d3d12PoolPlan(desc, true).customUploadProperties);
}

TEST(D3D12SamplerPlanTest, SamplerDescription) {
    RenderSamplerDesc desc;
    desc.minFilter = RenderFilter::LINEAR;
    desc.magFilter = RenderFilter::LINEAR;
    desc.mipmapMode = RenderMipmapMode::NEAREST;
    desc.comparisonEnabled = true;
    desc.comparisonFunction = RenderComparisonFunction::LESS_EQUAL;
    desc.addressU = RenderTextureAddressMode::MIRROR;
    // Direct3D 12 has no address mode 0, so UNKNOWN must not pass through as it is. It falls back
    // to 1, which is wrapping.
    desc.addressV = RenderTextureAddressMode::UNKNOWN;
    desc.addressW = RenderTextureAddressMode::MIRROR_ONCE;
    desc.maxAnisotropy = 8;
    desc.borderColor = RenderBorderColor::OPAQUE_WHITE;
    desc.minLOD = 1.0f;
    desc.maxLOD = 4.0f;
    desc.mipLODBias = 0.5f;
    D3D12_SAMPLER_DESC sampler = d3d12SamplerDesc(desc);
    // The filter is built from bits: 0x80 for comparison, 0x10 for linear minification and 0x04
    // for linear magnification make 0x94. The nearest mip mode adds nothing.
    EXPECT_EQ(static_cast<std::uint32_t>(sampler.Filter), 0x94u);
    EXPECT_EQ(sampler.AddressU, 2);
    EXPECT_EQ(sampler.AddressV, 1);
    EXPECT_EQ(sampler.AddressW, 5);
    // The description asks for 8, but anisotropy is still switched off, so the value is held at 1.
    EXPECT_EQ(sampler.MaxAnisotropy, 1u);
    EXPECT_EQ(sampler.ComparisonFunc, D3D12_COMPARISON_FUNC_LESS_EQUAL);
    EXPECT_EQ(sampler.BorderColor[0], 1.0f);
    EXPECT_EQ(sampler.BorderColor[3], 1.0f);
    EXPECT_EQ(sampler.MinLOD, 1.0f);
    EXPECT_EQ(sampler.MaxLOD, 4.0f);
    EXPECT_EQ(sampler.MipLODBias, 0.5f);

    // maxAnisotropy and comparisonFunction are left as they were. Flipping the two switches is
    // enough to bring the 8 into effect and to turn LESS_EQUAL into NEVER.
    desc.anisotropyEnabled = true;
    desc.comparisonEnabled = false;
    sampler = d3d12SamplerDesc(desc);
    // Anisotropic filtering overrides the separate filters: 0x55 contains the linear mip bit 0x01
    // although mipmapMode is still NEAREST.
    EXPECT_EQ(static_cast<std::uint32_t>(sampler.Filter), 0x55u);
    EXPECT_EQ(sampler.MaxAnisotropy, 8u);
    EXPECT_EQ(sampler.ComparisonFunc, D3D12_COMPARISON_FUNC_NEVER);

    // A static sampler names its border colour by an enumerator, where the ordinary one holds four
    // floats, so the colour is passed again beside the finished description.
    const D3D12_STATIC_SAMPLER_DESC fixed =
        d3d12StaticSamplerDesc(sampler, RenderBorderColor::OPAQUE_WHITE, RenderShaderVisibility::PIXEL);
    EXPECT_EQ(fixed.BorderColor, D3D12_STATIC_BORDER_COLOR_OPAQUE_WHITE);
    EXPECT_EQ(fixed.ShaderVisibility, D3D12_SHADER_VISIBILITY_PIXEL);
    EXPECT_EQ(fixed.MaxAnisotropy, 8u);
    EXPECT_EQ(d3d12StaticSamplerDesc(sampler, RenderBorderColor::UNKNOWN, RenderShaderVisibility::ALL).BorderColor,
              D3D12_STATIC_BORDER_COLOR_TRANSPARENT_BLACK);
}

}  // namespace
}  // namespace torvid

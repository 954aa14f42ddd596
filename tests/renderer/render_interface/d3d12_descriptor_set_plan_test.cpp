// Where a Direct3D 12 descriptor set keeps its descriptors and what binding
// a buffer or a texture writes.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "d3d12_descriptor_set_plan.h"
#include "d3d12_plain_objects.h"
#include "descriptor_set_records.h"
#include "testbench/vulkan_test_output.h"

namespace torvid {
namespace {

using testing_support::range;
using testing_support::setOf;
using T = RenderDescriptorRangeType;

// Checks how the ranges of a descriptor set become slots in a view heap and a sampler heap, and
// which view description a bound buffer or texture turns into. A set description goes through
// planD3D12DescriptorSet; the plan answers lookups by descriptor index and tells
// reserveD3D12DescriptorSetRuns how many slots to take from each heap's run allocator. The view
// tests need no plan: they pass a range type and a binding record to a function that returns a
// filled description. Its kind says which view, if any, is to be written, so the tests look at it
// before the description.
TEST(D3D12DescriptorSetPlanTest, ABoundlessRangeAfterTwoTexturesContinuesSlotBySlot) {
    const std::vector<RenderDescriptorRange> ranges = {range(T::TEXTURE, 2, 0), range(T::TEXTURE, 1, 2)};
    // The last range is the boundless one, and its declared count of 1 gives way to the 100 passed
    // here: 2 + 100 = 102 views. The type list still holds only the declared 2 + 1 = 3 entries.
    const D3D12DescriptorSetPlan plan = planD3D12DescriptorSet(setOf(ranges, true, 100));
    EXPECT_EQ(plan.viewCount, 102u);
    EXPECT_EQ(plan.samplerCount, 0u);
    EXPECT_EQ(plan.descriptorTypes.size(), 3u);
    EXPECT_EQ(plan.descriptorTypeMaxIndex, 2u);
    // Indices above descriptorTypeMaxIndex, 2 here, have no entry of their own. They take the type
    // of the last entry and count on from its slot, so index 101 gives slot 101.
    for (std::uint32_t index = 0; index < 102; index++) {
        const D3D12DescriptorSlot slot = d3d12DescriptorSlot(plan, index);
        EXPECT_EQ(slot.type, T::TEXTURE);
        EXPECT_EQ(slot.relativeSlot, index);
    }
}

// Views and samplers are numbered separately, each from 0, because Direct3D 12 keeps samplers in a
// heap of their own. An immutable sampler still has a descriptor index but adds nothing to
// samplerCount.
TEST(D3D12DescriptorSetPlanTest, SamplersCountInTheirOwnHeapAndImmutableOnesTakeNoSlot) {
    D3D12Sampler sampler(nullptr, RenderSamplerDesc{});
    const RenderSampler* immutable[] = {&sampler};
    const std::vector<RenderDescriptorRange> ranges = {range(T::CONSTANT_BUFFER, 1, 0), range(T::SAMPLER, 2, 1),
                                                       range(T::SAMPLER, 1, 3, immutable), range(T::TEXTURE, 1, 4)};
    const D3D12DescriptorSetPlan plan = planD3D12DescriptorSet(setOf(ranges));
    EXPECT_EQ(plan.viewCount, 2u);
    EXPECT_EQ(plan.samplerCount, 2u);
    // By descriptor index: the constant buffer gets view slot 0, the two samplers get sampler
    // slots 0 and 1, the immutable sampler's entry reads 1 without reserving a slot, and the
    // texture gets view slot 1. The two heaps therefore need 2 slots each.
    const std::vector<std::uint32_t> slots = {0, 0, 1, 1, 1};
    EXPECT_EQ(plan.descriptorHeapIndices, slots);
    EXPECT_EQ(d3d12DescriptorSlot(plan, 4).type, T::TEXTURE);
    EXPECT_EQ(d3d12DescriptorSlot(plan, 4).relativeSlot, 1u);
}

TEST(D3D12DescriptorSetPlanTest, SetsThatReserveNothing) {
    D3D12Sampler sampler(nullptr, RenderSamplerDesc{});
    // One pointer for each descriptor of the range, so a count of 2 has two entries, even though
    // both name the same sampler.
    const RenderSampler* immutable[] = {&sampler, &sampler};
    const std::vector<RenderDescriptorRange> onlyImmutable = {range(T::SAMPLER, 2, 0, immutable)};
    const D3D12DescriptorSetPlan a = planD3D12DescriptorSet(setOf(onlyImmutable));
    EXPECT_EQ(a.viewCount, 0u);
    EXPECT_EQ(a.samplerCount, 0u);

    const std::vector<RenderDescriptorRange> boundless = {range(T::TEXTURE, 1, 0)};
    // A boundless size of 0 replaces the declared count of 1, so no slot is reserved, while the
    // range still leaves its type entry in the plan.
    const D3D12DescriptorSetPlan b = planD3D12DescriptorSet(setOf(boundless, true, 0));
    EXPECT_EQ(b.viewCount, 0u);
    EXPECT_EQ(b.descriptorTypes.size(), 1u);

    // With no ranges the highest index must stay 0 instead of wrapping below zero, and a lookup at
    // any index, such as 3, must report UNKNOWN instead of reading the empty type list.
    const D3D12DescriptorSetPlan empty = planD3D12DescriptorSet(RenderDescriptorSetDesc{});
    EXPECT_EQ(empty.descriptorTypeMaxIndex, 0u);
    EXPECT_EQ(d3d12DescriptorSlot(empty, 3).type, T::UNKNOWN);

    D3D12DescriptorRuns views(8);
    D3D12DescriptorRuns samplers(8);
    // The plan with only immutable samplers asks for zero slots of both kinds. A count of 0 in the
    // result marks a run that is not held, and the view heap stays whole.
    const D3D12DescriptorSetRuns runs = reserveD3D12DescriptorSetRuns(a, views, samplers);
    EXPECT_EQ(runs.views.count, 0u);
    EXPECT_EQ(runs.samplers.count, 0u);
    EXPECT_EQ(views.getFreeCount(), 8u);
}

TEST(D3D12DescriptorSetPlanTest, RunsAreTakenFromBothHeaps) {
    const std::vector<RenderDescriptorRange> ranges = {range(T::TEXTURE, 3, 0), range(T::SAMPLER, 2, 0)};
    const D3D12DescriptorSetPlan plan = planD3D12DescriptorSet(setOf(ranges));
    D3D12DescriptorRuns views(8);
    D3D12DescriptorRuns samplers(8);
    // Occupying view slot 0 first makes the set's views start at 1 while its samplers start at 0,
    // which shows that each offset comes from its own heap.
    ASSERT_EQ(views.allocate(1), 0);
    const D3D12DescriptorSetRuns runs = reserveD3D12DescriptorSetRuns(plan, views, samplers);
    EXPECT_EQ(runs.views.offset, 1);
    EXPECT_EQ(runs.views.count, 3u);
    EXPECT_EQ(runs.samplers.offset, 0);
    EXPECT_EQ(runs.samplers.count, 2u);
}

// The view run is reserved first. Five views cannot fit in 4 slots, so the function stops there.
TEST(D3D12DescriptorSetPlanTest, AFailedRunPrintsTheLineAndHoldsNothing) {
    const std::vector<RenderDescriptorRange> ranges = {range(T::TEXTURE, 5, 0), range(T::SAMPLER, 2, 0)};
    const D3D12DescriptorSetPlan plan = planD3D12DescriptorSet(setOf(ranges));
    D3D12DescriptorRuns views(4);
    D3D12DescriptorRuns samplers(8);
    D3D12DescriptorSetRuns runs;
    const auto printed =
        testing_support::printedBy([&] { runs = reserveD3D12DescriptorSetRuns(plan, views, samplers); });
    EXPECT_EQ(printed.err, "Allocator was unable to find free space for the set.\n");
    EXPECT_EQ(runs.views.count, 0u);
    EXPECT_EQ(runs.samplers.count, 0u);
    EXPECT_EQ(samplers.getFreeCount(), 8u);  // the sampler run is not attempted

    // Now the views fit and the 2 samplers do not fit in 1 slot. The result still carries the view
    // run with its count of 5, so each run has to be judged by its own count, not by the printed
    // line.
    D3D12DescriptorRuns enoughViews(8);
    D3D12DescriptorRuns fewSamplers(1);
    const auto second =
        testing_support::printedBy([&] { runs = reserveD3D12DescriptorSetRuns(plan, enoughViews, fewSamplers); });
    EXPECT_EQ(second.err, "Allocator was unable to find free space for the set.\n");
    EXPECT_EQ(runs.views.count, 5u);
    EXPECT_EQ(runs.samplers.count, 0u);
}

// A size of 0 makes the view cover the whole descSize; any other size takes its place. The
// formatted and structured view pointers are left for the test to set.
D3D12BufferBinding bufferOf(std::uint64_t descSize, std::uint64_t size = 0) {
    D3D12BufferBinding binding;
    binding.present = true;
    binding.descSize = descSize;
    binding.bufferSize = size;
    binding.gpuVirtualAddress = 0x10000;
    return binding;
}

TEST(D3D12BufferViewTest, ConstantBuffersAreRoundedTo256) {
    struct Case {
        std::uint64_t descSize, size, expected;
    };
    // Direct3D 12 wants constant buffer view sizes in multiples of 256. 1000 rounds up to 1024, 1
    // to 256 and 257 to 512, while 512 is already a multiple and must not grow. In the last case
    // the bound size of 257 counts, not the 4096 of the buffer.
    for (const Case& c : {Case{1000, 0, 1024}, Case{1000, 1, 256}, Case{512, 0, 512}, Case{4096, 257, 512}}) {
        const D3D12BufferViewWrite write = d3d12BufferViewWrite(T::CONSTANT_BUFFER, bufferOf(c.descSize, c.size));
        EXPECT_EQ(write.kind, D3D12BufferViewWrite::CONSTANT_BUFFER_VIEW);
        EXPECT_EQ(write.cbv.BufferLocation, 0x10000u);
        EXPECT_EQ(write.cbv.SizeInBytes, c.expected) << c.descSize << " " << c.size;
    }
    EXPECT_EQ(d3d12BufferViewWrite(T::CONSTANT_BUFFER, D3D12BufferBinding{}).kind, D3D12BufferViewWrite::NOTHING);
}

TEST(D3D12BufferViewTest, ElementCountsOfEachKind) {
    const RenderFormat rgba8 = RenderFormat::R8G8B8A8_UNORM;
    D3D12BufferBinding formatted = bufferOf(1000);
    // The binding keeps a pointer, so the format must outlive each use of the binding.
    formatted.formattedViewFormat = &rgba8;
    D3D12BufferViewWrite write = d3d12BufferViewWrite(T::FORMATTED_BUFFER, formatted);
    ASSERT_EQ(write.kind, D3D12BufferViewWrite::SHADER_RESOURCE_VIEW);
    EXPECT_EQ(write.srv.ViewDimension, D3D12_SRV_DIMENSION_BUFFER);
    EXPECT_EQ(write.srv.Format, DXGI_FORMAT_R8G8B8A8_UNORM);
    // 5768 is the identity mapping: 0 + 8 * 1 + 64 * 2 + 512 * 3 + 4096. A shader resource view
    // needs a valid mapping even for a buffer; an unordered access view has no such field.
    EXPECT_EQ(write.srv.Shader4ComponentMapping, 5768u);
    // An R8G8B8A8 element takes 4 bytes, so 1000 bytes hold 250 elements.
    EXPECT_EQ(write.srv.Buffer.NumElements, 250u);
    write = d3d12BufferViewWrite(T::READ_WRITE_FORMATTED_BUFFER, formatted);
    ASSERT_EQ(write.kind, D3D12BufferViewWrite::UNORDERED_ACCESS_VIEW);
    EXPECT_EQ(write.uav.Buffer.NumElements, 250u);
    EXPECT_EQ(write.uav.Format, DXGI_FORMAT_R8G8B8A8_UNORM);

    const RenderBufferStructuredView structured{48, 3};
    // The bound size of 500 is used, not the 1000 of the buffer: 500 / 48 is 10 with the remainder
    // dropped, where 1000 would give 20. The first element of 3 moves the start but does not lower
    // the count.
    D3D12BufferBinding structuredBinding = bufferOf(1000, 500);
    structuredBinding.structuredView = &structured;
    write = d3d12BufferViewWrite(T::STRUCTURED_BUFFER, structuredBinding);
    ASSERT_EQ(write.kind, D3D12BufferViewWrite::SHADER_RESOURCE_VIEW);
    // Structured views describe their elements by stride, and Direct3D 12 requires the format to
    // be UNKNOWN for them.
    EXPECT_EQ(write.srv.Format, DXGI_FORMAT_UNKNOWN);
    EXPECT_EQ(write.srv.Buffer.FirstElement, 3u);
    EXPECT_EQ(write.srv.Buffer.StructureByteStride, 48u);
    EXPECT_EQ(write.srv.Buffer.NumElements, 10u);
    write = d3d12BufferViewWrite(T::READ_WRITE_STRUCTURED_BUFFER, structuredBinding);
    ASSERT_EQ(write.kind, D3D12BufferViewWrite::UNORDERED_ACCESS_VIEW);
    EXPECT_EQ(write.uav.Buffer.NumElements, 10u);

    write = d3d12BufferViewWrite(T::BYTE_ADDRESS_BUFFER, bufferOf(1000));
    ASSERT_EQ(write.kind, D3D12BufferViewWrite::SHADER_RESOURCE_VIEW);
    // A raw view needs this typeless format together with the RAW flag; either one alone is not a
    // valid raw view. Elements are 4 bytes wide, so 1000 bytes make 250.
    EXPECT_EQ(write.srv.Format, DXGI_FORMAT_R32_TYPELESS);
    EXPECT_EQ(write.srv.Buffer.Flags, D3D12_BUFFER_SRV_FLAG_RAW);
    EXPECT_EQ(write.srv.Buffer.NumElements, 250u);
    write = d3d12BufferViewWrite(T::READ_WRITE_BYTE_ADDRESS_BUFFER, bufferOf(1000));
    ASSERT_EQ(write.kind, D3D12BufferViewWrite::UNORDERED_ACCESS_VIEW);
    EXPECT_EQ(write.uav.Buffer.Flags, D3D12_BUFFER_UAV_FLAG_RAW);

    // Missing views and kinds that are no buffers write nothing.
    EXPECT_EQ(d3d12BufferViewWrite(T::FORMATTED_BUFFER, bufferOf(1000)).kind, D3D12BufferViewWrite::NOTHING);
    EXPECT_EQ(d3d12BufferViewWrite(T::STRUCTURED_BUFFER, bufferOf(1000)).kind, D3D12BufferViewWrite::NOTHING);
    EXPECT_EQ(d3d12BufferViewWrite(T::TEXTURE, bufferOf(1000)).kind, D3D12BufferViewWrite::NOTHING);
}

// The mip slice, level count and component mapping differ from one another and from the usual
// defaults, so a writer that mixed up two fields or ignored the view would be noticed.
D3D12TextureViewFields viewOf(RenderTextureViewDimension dimension, std::uint32_t arraySize,
                              std::uint32_t arrayIndex = 0) {
    D3D12TextureViewFields view;
    view.format = DXGI_FORMAT_R8G8B8A8_UNORM;
    view.dimension = dimension;
    view.mipSlice = 1;
    view.mipLevels = 3;
    view.arraySize = arraySize;
    view.arrayIndex = arrayIndex;
    view.shader4ComponentMapping = 6666;
    return view;
}

TEST(D3D12TextureViewWriteTest, ShaderResourceViewsByDimension) {
    using D = RenderTextureViewDimension;
    struct Case {
        D dimension;
        std::uint32_t arraySize, sampleCount;
        D3D12_SRV_DIMENSION expected;
    };
    // An array size above 1 selects the array form and a sample count above 1 the multisampled
    // form. Cubes count 6 faces as one cube, so only 12 becomes a cube array.
    const std::vector<Case> cases = {
        {D::TEXTURE_1D, 1, 1, D3D12_SRV_DIMENSION_TEXTURE1D},
        {D::TEXTURE_1D, 2, 1, D3D12_SRV_DIMENSION_TEXTURE1DARRAY},
        {D::TEXTURE_2D, 1, 1, D3D12_SRV_DIMENSION_TEXTURE2D},
        {D::TEXTURE_2D, 4, 1, D3D12_SRV_DIMENSION_TEXTURE2DARRAY},
        {D::TEXTURE_2D, 1, 4, D3D12_SRV_DIMENSION_TEXTURE2DMS},
        {D::TEXTURE_2D, 3, 2, D3D12_SRV_DIMENSION_TEXTURE2DMSARRAY},
        {D::TEXTURE_3D, 1, 1, D3D12_SRV_DIMENSION_TEXTURE3D},
        {D::TEXTURE_CUBE, 6, 1, D3D12_SRV_DIMENSION_TEXTURECUBE},
        {D::TEXTURE_CUBE, 12, 1, D3D12_SRV_DIMENSION_TEXTURECUBEARRAY},
        {D::UNKNOWN, 1, 1, D3D12_SRV_DIMENSION_UNKNOWN},
    };
    for (const Case& c : cases) {
        // Every case starts at slice 6, which must not affect the choice: a size of 1 stays a
        // plain, non-array view. An unknown dimension still comes back as a shader resource view,
        // with its dimension left UNKNOWN.
        const D3D12TextureViewFields view = viewOf(c.dimension, c.arraySize, 6);
        const D3D12TextureViewWrite write = d3d12TextureViewWrite(T::TEXTURE, true, c.sampleCount, &view);
        ASSERT_EQ(write.kind, D3D12TextureViewWrite::SHADER_RESOURCE_VIEW);
        EXPECT_EQ(write.srv.ViewDimension, c.expected) << static_cast<int>(c.dimension) << " " << c.arraySize;
        EXPECT_EQ(write.srv.Shader4ComponentMapping, 6666u);
    }
    // First2DArrayFace counts faces, so 6 is passed on unchanged and means the start of the second
    // cube. NumCubes counts whole cubes: 12 / 6 = 2.
    const D3D12TextureViewFields cubes = viewOf(D::TEXTURE_CUBE, 12, 6);
    const D3D12TextureViewWrite cubeArray = d3d12TextureViewWrite(T::TEXTURE, true, 1, &cubes);
    EXPECT_EQ(cubeArray.srv.TextureCubeArray.First2DArrayFace, 6u);
    EXPECT_EQ(cubeArray.srv.TextureCubeArray.NumCubes, 2u);
    EXPECT_EQ(cubeArray.srv.TextureCubeArray.MostDetailedMip, 1u);
    EXPECT_EQ(cubeArray.srv.TextureCubeArray.MipLevels, 3u);
    // Plain 2D arrays count in slices, so 2 and 4 pass through without the division that cubes
    // need.
    const D3D12TextureViewFields layers = viewOf(D::TEXTURE_2D, 4, 2);
    const D3D12TextureViewWrite array = d3d12TextureViewWrite(T::TEXTURE, true, 1, &layers);
    EXPECT_EQ(array.srv.Texture2DArray.FirstArraySlice, 2u);
    EXPECT_EQ(array.srv.Texture2DArray.ArraySize, 4u);
}

TEST(D3D12TextureViewWriteTest, MissingTexturesAndViews) {
    // With no resource to derive anything from, Direct3D 12 needs a complete description for a
    // null view. The format and dimension here are therefore fixed values, not taken from a
    // texture.
    const D3D12TextureViewWrite none = d3d12TextureViewWrite(T::TEXTURE, false, 1, nullptr);
    EXPECT_EQ(none.kind, D3D12TextureViewWrite::NULL_SHADER_RESOURCE_VIEW);
    EXPECT_EQ(none.srv.Format, DXGI_FORMAT_R32_FLOAT);
    EXPECT_EQ(none.srv.ViewDimension, D3D12_SRV_DIMENSION_TEXTURE2D);
    EXPECT_EQ(none.srv.Shader4ComponentMapping, 5768u);
    // A texture without a view gets the default view, where Direct3D 12 derives the description
    // from the resource itself.
    EXPECT_EQ(d3d12TextureViewWrite(T::TEXTURE, true, 1, nullptr).kind,
              D3D12TextureViewWrite::DEFAULT_SHADER_RESOURCE_VIEW);
    EXPECT_EQ(d3d12TextureViewWrite(T::READ_WRITE_TEXTURE, true, 1, nullptr).kind,
              D3D12TextureViewWrite::DEFAULT_UNORDERED_ACCESS_VIEW);
    // Unlike the read-only case, a missing read-write texture has no null view written for it.
    EXPECT_EQ(d3d12TextureViewWrite(T::READ_WRITE_TEXTURE, false, 1, nullptr).kind, D3D12TextureViewWrite::NOTHING);
    EXPECT_EQ(d3d12TextureViewWrite(T::SAMPLER, false, 1, nullptr).kind, D3D12TextureViewWrite::NOTHING);
}

TEST(D3D12TextureViewWriteTest, UnorderedAccessViewsByDimension) {
    using D = RenderTextureViewDimension;
    // The three slices start at 1, so the first slice and the size differ and cannot be swapped
    // unnoticed.
    const D3D12TextureViewFields array2d = viewOf(D::TEXTURE_2D, 3, 1);
    D3D12TextureViewWrite write = d3d12TextureViewWrite(T::READ_WRITE_TEXTURE, true, 1, &array2d);
    ASSERT_EQ(write.kind, D3D12TextureViewWrite::UNORDERED_ACCESS_VIEW);
    EXPECT_EQ(write.uav.ViewDimension, D3D12_UAV_DIMENSION_TEXTURE2DARRAY);
    EXPECT_EQ(write.uav.Texture2DArray.MipSlice, 1u);
    EXPECT_EQ(write.uav.Texture2DArray.FirstArraySlice, 1u);
    EXPECT_EQ(write.uav.Texture2DArray.ArraySize, 3u);
    const D3D12TextureViewFields one1d = viewOf(D::TEXTURE_1D, 1);
    EXPECT_EQ(d3d12TextureViewWrite(T::READ_WRITE_TEXTURE, true, 1, &one1d).uav.ViewDimension,
              D3D12_UAV_DIMENSION_TEXTURE1D);
    // Depth slices are not array layers, so the array size of 1 does not limit them. A WSize of
    // 0xFFFFFFFF means all depth slices from FirstWSlice on.
    const D3D12TextureViewFields volume = viewOf(D::TEXTURE_3D, 1);
    write = d3d12TextureViewWrite(T::READ_WRITE_TEXTURE, true, 1, &volume);
    EXPECT_EQ(write.uav.ViewDimension, D3D12_UAV_DIMENSION_TEXTURE3D);
    EXPECT_EQ(write.uav.Texture3D.FirstWSlice, 0u);
    EXPECT_EQ(write.uav.Texture3D.WSize, 0xFFFFFFFFu);
    // Direct3D 12 has no cube dimension for unordered access views, so the dimension stays UNKNOWN
    // instead of becoming a 2D array of six.
    const D3D12TextureViewFields cube = viewOf(D::TEXTURE_CUBE, 6);
    EXPECT_EQ(d3d12TextureViewWrite(T::READ_WRITE_TEXTURE, true, 1, &cube).uav.ViewDimension,
              D3D12_UAV_DIMENSION_UNKNOWN);
}

TEST(D3D12TextureViewWriteTest, AccelerationStructureViewAtItsLocation) {
    // The view names its structure by GPU address inside the description, not through a resource
    // pointer, so the offset must already be added: 0x20000 + 256 = 0x20100.
    const D3D12_SHADER_RESOURCE_VIEW_DESC srv = d3d12AccelerationStructureView(0x20000 + 256);
    EXPECT_EQ(srv.ViewDimension, D3D12_SRV_DIMENSION_RAYTRACING_ACCELERATION_STRUCTURE);
    EXPECT_EQ(srv.RaytracingAccelerationStructure.Location, 0x20100u);
    EXPECT_EQ(srv.Shader4ComponentMapping, 5768u);
}

}  // namespace
}  // namespace torvid

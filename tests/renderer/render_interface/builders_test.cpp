// Descriptor-set and pipeline-layout builders: descriptor indices, and that
// every description still points at live storage after the builders' inputs
// (and the set builders) are gone. Run under AddressSanitizer too, where a
// stale pointer read below fails the run.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "torvid/render_builders.h"
#include "torvid/render_objects.h"

namespace torvid {
namespace {

// Drives the set and layout builders through begin, adds and end, then reads the finished
// description back through its raw pointers and counts. The set tests check running descriptor
// indices, the copying of sampler arrays, and that calls outside begin and end are ignored. The
// layout tests pass finished set descriptions on to a layout builder, which has to copy the ranges
// and sampler arrays because the set builders die first. Sampler objects themselves are compared
// only by address, so an empty subclass is enough and the test must keep them alive.
class FakeSampler : public RenderSampler {};

using T = RenderDescriptorRangeType;

TEST(DescriptorSetBuilderTest, EachAddReturnsItsFirstDescriptorIndex) {
    DescriptorSetBuilder builder;
    builder.begin();
    // Indices count descriptors, not ranges, so each result is the sum of the earlier counts: 0,
    // then 0+1=1, 1+3=4, 4+2=6 and 6+2=8. The immutable samplers take up indices like any other
    // range.
    EXPECT_EQ(builder.addRange(T::CONSTANT_BUFFER, 0, 1), 0u);
    EXPECT_EQ(builder.addRange(T::TEXTURE, 1, 3), 1u);
    EXPECT_EQ(builder.addRange(T::STRUCTURED_BUFFER, 2, 2), 4u);
    FakeSampler a, b;
    const RenderSampler* samplers[] = {&a, &b};
    EXPECT_EQ(builder.addImmutableSampler(3, samplers, 2), 6u);
    EXPECT_EQ(builder.addRange(T::READ_WRITE_TEXTURE, 4, 5), 8u);
    builder.end();

    const RenderDescriptorSetDesc& desc = builder.getDescriptorSetDesc();
    // A fatal assertion, because the elements indexed below would be out of bounds if ranges were
    // missing.
    ASSERT_EQ(desc.descriptorRangesCount, 5u);
    EXPECT_FALSE(desc.lastRangeIsBoundless);
    EXPECT_EQ(desc.boundlessRangeSize, 0u);
    const RenderDescriptorRange& texture = desc.descriptorRanges[1];
    EXPECT_EQ(texture.type, T::TEXTURE);
    EXPECT_EQ(texture.binding, 1u);
    EXPECT_EQ(texture.count, 3u);
    // A range made by addRange carries a null sampler pointer, which tells it apart from one made
    // by addImmutableSampler.
    EXPECT_EQ(texture.immutableSampler, nullptr);
    const RenderDescriptorRange& sampler = desc.descriptorRanges[3];
    EXPECT_EQ(sampler.type, T::SAMPLER);
    EXPECT_EQ(sampler.binding, 3u);
    EXPECT_EQ(sampler.count, 2u);
}

TEST(DescriptorSetBuilderTest, ImmutableSamplersAreCopiedOutOfTheCallersArray) {
    FakeSampler a, b, c;
    DescriptorSetBuilder builder;
    builder.begin();
    {
        // Allocated on the heap so that leaving the block really frees it. A builder that kept
        // this pointer would read freed memory in the checks below.
        auto samplers = std::make_unique<const RenderSampler*[]>(3);
        samplers[0] = &a;
        samplers[1] = &b;
        samplers[2] = &c;
        builder.addImmutableSampler(0, samplers.get(), 3);
    }  // the caller's array is freed here
    // Enough further ranges to move the range storage several times.
    for (std::uint32_t i = 1; i <= 64; i++)
        builder.addRange(T::TEXTURE, i, 1);
    // The boundless flag belongs to the set's last range, here the texture at binding 64.
    builder.end(true, 100);

    const RenderDescriptorSetDesc& desc = builder.getDescriptorSetDesc();
    // One sampler range plus 64 textures. The loop's binding i therefore lands at index i, which
    // is why index 64 has binding 64 below.
    ASSERT_EQ(desc.descriptorRangesCount, 65u);
    EXPECT_TRUE(desc.lastRangeIsBoundless);
    EXPECT_EQ(desc.boundlessRangeSize, 100u);
    // This range was added before all the growth, so its sampler pointer is the one most exposed
    // to storage that moved.
    const RenderSampler* const* copy = desc.descriptorRanges[0].immutableSampler;
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy[0], &a);
    EXPECT_EQ(copy[1], &b);
    EXPECT_EQ(copy[2], &c);
    EXPECT_EQ(desc.descriptorRanges[64].binding, 64u);
}

TEST(DescriptorSetBuilderTest, EmptySetHasNoRangesAndNoBoundlessRange) {
    DescriptorSetBuilder builder;
    builder.begin();
    // Asks for a boundless last range when there is none: end() must drop both the flag and the
    // size 8.
    builder.end(true, 8);
    const RenderDescriptorSetDesc& desc = builder.getDescriptorSetDesc();
    EXPECT_EQ(desc.descriptorRanges, nullptr);
    EXPECT_EQ(desc.descriptorRangesCount, 0u);
    EXPECT_FALSE(desc.lastRangeIsBoundless);
    EXPECT_EQ(desc.boundlessRangeSize, 0u);
}

TEST(DescriptorSetBuilderTest, ZeroImmutableSamplersGiveARangeWithoutSamplers) {
    DescriptorSetBuilder builder;
    builder.begin();
    // A count of zero accepts a null array and uses up no indices, so the next range starts at 0
    // as well. The empty range is still recorded, giving two ranges in the description.
    EXPECT_EQ(builder.addImmutableSampler(2, nullptr, 0), 0u);
    EXPECT_EQ(builder.addRange(T::TEXTURE, 3, 1), 0u);
    builder.end();
    const RenderDescriptorSetDesc& desc = builder.getDescriptorSetDesc();
    ASSERT_EQ(desc.descriptorRangesCount, 2u);
    EXPECT_EQ(desc.descriptorRanges[0].type, T::SAMPLER);
    EXPECT_EQ(desc.descriptorRanges[0].count, 0u);
    EXPECT_EQ(desc.descriptorRanges[0].immutableSampler, nullptr);
}

TEST(DescriptorSetBuilderTest, AddsOutsideBeginAndEndChangeNothing) {
    FakeSampler a;
    const RenderSampler* samplers[] = {&a};
    DescriptorSetBuilder builder;
    // A builder that was never begun counts as closed and returns the marker value instead of an
    // index.
    EXPECT_EQ(builder.addRange(T::TEXTURE, 0, 1), renderBuilderClosed);
    builder.begin();
    builder.addRange(T::TEXTURE, 0, 2);
    builder.end();
    // Kept to compare addresses later: an equal pointer shows that the rejected calls did not
    // rebuild or move the finished ranges.
    const RenderDescriptorRange* ranges = builder.getDescriptorSetDesc().descriptorRanges;

    EXPECT_EQ(builder.addRange(T::TEXTURE, 1, 1), renderBuilderClosed);
    EXPECT_EQ(builder.addImmutableSampler(2, samplers, 1), renderBuilderClosed);
    // A second end() without a begin() must be ignored too, or it would turn the existing range
    // boundless.
    builder.end(true, 4);

    const RenderDescriptorSetDesc& desc = builder.getDescriptorSetDesc();
    EXPECT_EQ(desc.descriptorRanges, ranges);
    EXPECT_EQ(desc.descriptorRangesCount, 1u);
    EXPECT_FALSE(desc.lastRangeIsBoundless);
    EXPECT_EQ(desc.descriptorRanges[0].count, 2u);
}

TEST(DescriptorSetBuilderTest, BeginStartsOverWithNewIndices) {
    FakeSampler a;
    const RenderSampler* samplers[] = {&a};
    DescriptorSetBuilder builder;
    builder.begin();
    // The first round leaves a sampler, eight descriptors and a boundless flag behind. If begin()
    // kept the running index, the next add would return 8 instead of 0.
    builder.addImmutableSampler(0, samplers, 1);
    builder.addRange(T::TEXTURE, 1, 7);
    builder.end(true, 3);

    builder.begin();
    EXPECT_EQ(builder.addRange(T::CONSTANT_BUFFER, 0, 1), 0u);
    builder.end();
    const RenderDescriptorSetDesc& desc = builder.getDescriptorSetDesc();
    ASSERT_EQ(desc.descriptorRangesCount, 1u);
    EXPECT_EQ(desc.descriptorRanges[0].type, T::CONSTANT_BUFFER);
    EXPECT_FALSE(desc.lastRangeIsBoundless);
}

TEST(PipelineLayoutBuilderTest, SetsKeepTheirSamplersAfterTheSetBuildersAreGone) {
    FakeSampler linear, point;
    PipelineLayoutBuilder layout;
    // The two flags differ so that swapping isLocal and allowInputLayout would fail the checks
    // below.
    layout.begin(false, true);
    {
        auto first = std::make_unique<DescriptorSetBuilder>();
        {
            // This vector dies before the set reaches the layout, so the sampler pointers must
            // survive two copies: into the set builder, then into the layout builder.
            std::vector<const RenderSampler*> samplers = {&linear, &point};
            first->begin();
            first->addImmutableSampler(0, samplers.data(), 2);
            first->addRange(T::TEXTURE, 1, 4);
            first->end();
        }
        auto second = std::make_unique<DescriptorSetBuilder>();
        second->begin();
        second->addRange(T::CONSTANT_BUFFER, 0, 1);
        second->addRange(T::READ_WRITE_TEXTURE, 1, 1);
        second->addRange(T::TEXTURE, 2, 1);
        second->end(true, 1024);

        // The result is the position of the set within the layout, not a descriptor index: the
        // second set gets 1 although the first holds six descriptors.
        EXPECT_EQ(layout.addDescriptorSet(first->getDescriptorSetDesc()), 0u);
        EXPECT_EQ(layout.addDescriptorSet(second->getDescriptorSetDesc()), 1u);
    }  // both set builders, and the samplers' first copies, are freed here
    // Runs after the set builders are destroyed, so it can work only from what addDescriptorSet
    // copied.
    layout.end();

    const RenderPipelineLayoutDesc& desc = layout.getPipelineLayoutDesc();
    EXPECT_FALSE(desc.isLocal);
    EXPECT_TRUE(desc.allowInputLayout);
    ASSERT_EQ(desc.descriptorSetDescsCount, 2u);

    const RenderDescriptorSetDesc& set0 = desc.descriptorSetDescs[0];
    ASSERT_EQ(set0.descriptorRangesCount, 2u);
    const RenderSampler* const* samplers = set0.descriptorRanges[0].immutableSampler;
    ASSERT_NE(samplers, nullptr);
    EXPECT_EQ(samplers[0], &linear);
    EXPECT_EQ(samplers[1], &point);
    EXPECT_EQ(set0.descriptorRanges[1].count, 4u);

    const RenderDescriptorSetDesc& set1 = desc.descriptorSetDescs[1];
    ASSERT_EQ(set1.descriptorRangesCount, 3u);
    // Range indices start again at 0 in each set. A wrong starting point would show the first
    // set's sampler range here.
    EXPECT_EQ(set1.descriptorRanges[0].type, T::CONSTANT_BUFFER);
    EXPECT_EQ(set1.descriptorRanges[2].type, T::TEXTURE);
    EXPECT_TRUE(set1.lastRangeIsBoundless);
    EXPECT_EQ(set1.boundlessRangeSize, 1024u);
}

TEST(PipelineLayoutBuilderTest, ManySetsPointIntoTheFinalRangeStorage) {
    FakeSampler sampler;
    const RenderSampler* samplers[] = {&sampler};
    PipelineLayoutBuilder layout;
    layout.begin();
    // Set sizes vary from 2 to 5 ranges, so a wrong offset cannot go unnoticed. Set 6, for
    // example, has 6 % 4 = 2 and gets textures at bindings 60, 61 and 62 plus a sampler at 69:
    // four ranges.
    for (std::uint32_t set = 0; set < 40; set++) {
        DescriptorSetBuilder builder;
        builder.begin();
        for (std::uint32_t range = 0; range <= set % 4; range++)
            builder.addRange(T::TEXTURE, set * 10 + range, 1);
        builder.addImmutableSampler(set * 10 + 9, samplers, 1);
        builder.end();
        EXPECT_EQ(layout.addDescriptorSet(builder.getDescriptorSetDesc()), set);
    }
    layout.end();

    const RenderPipelineLayoutDesc& desc = layout.getPipelineLayoutDesc();
    ASSERT_EQ(desc.descriptorSetDescsCount, 40u);
    for (std::uint32_t set = 0; set < 40; set++) {
        // Adds the set number to failure messages from this loop.
        SCOPED_TRACE(set);
        const RenderDescriptorSetDesc& s = desc.descriptorSetDescs[set];
        ASSERT_EQ(s.descriptorRangesCount, set % 4 + 2);
        // Checking the first and last binding pins both ends of the set's ranges, since bindings
        // are unique across the 40 sets.
        EXPECT_EQ(s.descriptorRanges[0].binding, set * 10);
        const RenderDescriptorRange& last = s.descriptorRanges[s.descriptorRangesCount - 1];
        EXPECT_EQ(last.binding, set * 10 + 9);
        ASSERT_NE(last.immutableSampler, nullptr);
        EXPECT_EQ(last.immutableSampler[0], &sampler);
    }
}

TEST(PipelineLayoutBuilderTest, PushConstantsAndRootDescriptorsUnchangedAndEmptyPartsNull) {
    PipelineLayoutBuilder layout;
    layout.begin(true, false);
    layout.addPushConstant({0, 0, 0, 16, RenderShaderStageFlags::VERTEX | RenderShaderStageFlags::PIXEL});
    layout.addPushConstant({1, 0, 16, 8, RenderShaderStageFlags::COMPUTE});
    layout.end();

    const RenderPipelineLayoutDesc& desc = layout.getPipelineLayoutDesc();
    EXPECT_TRUE(desc.isLocal);
    EXPECT_FALSE(desc.allowInputLayout);
    ASSERT_EQ(desc.pushConstantRangesCount, 2u);
    EXPECT_EQ(desc.pushConstantRanges[1].binding, 1u);
    EXPECT_EQ(desc.pushConstantRanges[1].offset, 16u);
    EXPECT_EQ(desc.pushConstantRanges[1].size, 8u);
    EXPECT_EQ(desc.pushConstantRanges[1].stageFlags, RenderShaderStageFlags::COMPUTE);
    // Parts that received no adds are a null pointer with a zero count.
    EXPECT_EQ(desc.descriptorSetDescs, nullptr);
    EXPECT_EQ(desc.descriptorSetDescsCount, 0u);
    EXPECT_EQ(desc.rootDescriptorDescs, nullptr);
    EXPECT_EQ(desc.rootDescriptorDescsCount, 0u);

    // The reference desc from the first round is read again after this one, so the builder must
    // refill the same description object and clear the old push constants.
    layout.begin();
    layout.addRootDescriptor({3, 1, RenderRootDescriptorType::SHADER_RESOURCE});
    layout.end();
    EXPECT_EQ(desc.pushConstantRanges, nullptr);
    EXPECT_EQ(desc.pushConstantRangesCount, 0u);
    ASSERT_EQ(desc.rootDescriptorDescsCount, 1u);
    EXPECT_EQ(desc.rootDescriptorDescs[0].binding, 3u);
    EXPECT_EQ(desc.rootDescriptorDescs[0].set, 1u);
    EXPECT_EQ(desc.rootDescriptorDescs[0].type, RenderRootDescriptorType::SHADER_RESOURCE);
}

TEST(PipelineLayoutBuilderTest, SetsWithoutRangesAndClosedBuilders) {
    PipelineLayoutBuilder layout;
    EXPECT_EQ(layout.addDescriptorSet({}), renderBuilderClosed);
    layout.begin();
    // A count without an array, and a boundless flag without a range: read
    // as an empty set.
    RenderDescriptorSetDesc broken;
    // Following this count would read through a null array. The set is still added and takes index
    // 0, so later sets would keep their positions.
    broken.descriptorRangesCount = 3;
    broken.lastRangeIsBoundless = true;
    broken.boundlessRangeSize = 5;
    EXPECT_EQ(layout.addDescriptorSet(broken), 0u);
    layout.end();
    EXPECT_EQ(layout.addDescriptorSet({}), renderBuilderClosed);
    // This call's effect is checked only through the push constant count, which must stay 0 after
    // end().
    layout.addPushConstant({0, 0, 0, 4, RenderShaderStageFlags::VERTEX});

    const RenderPipelineLayoutDesc& desc = layout.getPipelineLayoutDesc();
    ASSERT_EQ(desc.descriptorSetDescsCount, 1u);
    EXPECT_EQ(desc.descriptorSetDescs[0].descriptorRanges, nullptr);
    EXPECT_EQ(desc.descriptorSetDescs[0].descriptorRangesCount, 0u);
    EXPECT_FALSE(desc.descriptorSetDescs[0].lastRangeIsBoundless);
    EXPECT_EQ(desc.pushConstantRangesCount, 0u);
}

}  // namespace
}  // namespace torvid

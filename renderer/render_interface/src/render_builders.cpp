#include "torvid/render_builders.h"

namespace torvid {
namespace {

// A null array pointer for an empty vector, so that an empty part of a
// description reads as "none".
template <typename T>
const T* dataOrNull(const std::vector<T>& values) {
    return values.empty() ? nullptr : values.data();
}

// Copies `count` sampler pointers to the end of `arrays`; earlier copies
// never move. Null when there is nothing to copy.
const RenderSampler* const* copySamplers(std::list<std::vector<const RenderSampler*>>& arrays,
                                         const RenderSampler* const* samplers, std::uint32_t count) {
    if (samplers == nullptr || count == 0)
        return nullptr;
    arrays.emplace_back(samplers, samplers + count);
    return arrays.back().data();
}

}  // namespace

void DescriptorSetBuilder::begin() {
    samplerPointerArrays.clear();
    descriptorRanges.clear();
    descriptorSetDesc = {};
    descriptorTotal = 0;
    open = true;
}

std::uint32_t DescriptorSetBuilder::addRange(RenderDescriptorRangeType type, std::uint32_t binding,
                                             std::uint32_t count) {
    if (!open)
        return renderBuilderClosed;
    descriptorRanges.push_back({type, count, binding, nullptr});
    const std::uint32_t first = descriptorTotal;
    descriptorTotal += count;
    return first;
}

std::uint32_t DescriptorSetBuilder::addImmutableSampler(std::uint32_t binding, const RenderSampler* const* samplers,
                                                        std::uint32_t count) {
    if (!open)
        return renderBuilderClosed;
    const RenderSampler* const* copy = copySamplers(samplerPointerArrays, samplers, count);
    descriptorRanges.push_back({RenderDescriptorRangeType::SAMPLER, count, binding, copy});
    const std::uint32_t first = descriptorTotal;
    descriptorTotal += count;
    return first;
}

void DescriptorSetBuilder::end(bool lastRangeIsBoundless, std::uint32_t boundlessRangeSize) {
    if (!open)
        return;
    descriptorSetDesc.descriptorRanges = dataOrNull(descriptorRanges);
    descriptorSetDesc.descriptorRangesCount = static_cast<std::uint32_t>(descriptorRanges.size());
    // A boundless flag without a range to apply it to would make the back
    // ends look at a range before the first one.
    descriptorSetDesc.lastRangeIsBoundless = lastRangeIsBoundless && !descriptorRanges.empty();
    descriptorSetDesc.boundlessRangeSize = descriptorSetDesc.lastRangeIsBoundless ? boundlessRangeSize : 0;
    open = false;
}

void PipelineLayoutBuilder::begin(bool isLocal, bool allowInputLayout) {
    pushConstantRanges.clear();
    rootDescriptorDescs.clear();
    descriptorRanges.clear();
    descriptorSetDescs.clear();
    descriptorRangeIndexPerSet.clear();
    samplerPointerArrays.clear();
    pipelineLayoutDesc = {};
    pipelineLayoutDesc.isLocal = isLocal;
    pipelineLayoutDesc.allowInputLayout = allowInputLayout;
    open = true;
}

void PipelineLayoutBuilder::addPushConstant(const RenderPushConstantRange& range) {
    if (open)
        pushConstantRanges.push_back(range);
}

void PipelineLayoutBuilder::addRootDescriptor(const RenderRootDescriptorDesc& desc) {
    if (open)
        rootDescriptorDescs.push_back(desc);
}

std::uint32_t PipelineLayoutBuilder::addDescriptorSet(const RenderDescriptorSetDesc& setDesc) {
    if (!open)
        return renderBuilderClosed;
    // A local copy: `setDesc` may live in storage that the appends below move.
    const RenderDescriptorSetDesc given = setDesc;
    descriptorRangeIndexPerSet.push_back(static_cast<std::uint32_t>(descriptorRanges.size()));

    RenderDescriptorSetDesc& set = descriptorSetDescs.emplace_back(given);
    // The range pointer is set by end(), once the range vector stops growing.
    set.descriptorRanges = nullptr;
    if (given.descriptorRanges == nullptr)
        set.descriptorRangesCount = 0;
    if (set.descriptorRangesCount == 0) {
        set.lastRangeIsBoundless = false;
        set.boundlessRangeSize = 0;
    }

    for (std::uint32_t i = 0; i < set.descriptorRangesCount; i++) {
        const RenderDescriptorRange givenRange = given.descriptorRanges[i];
        RenderDescriptorRange& range = descriptorRanges.emplace_back(givenRange);
        range.immutableSampler = copySamplers(samplerPointerArrays, range.immutableSampler, range.count);
    }
    return static_cast<std::uint32_t>(descriptorSetDescs.size() - 1);
}

void PipelineLayoutBuilder::end() {
    if (!open)
        return;
    for (std::size_t i = 0; i < descriptorSetDescs.size(); i++) {
        RenderDescriptorSetDesc& set = descriptorSetDescs[i];
        set.descriptorRanges =
            set.descriptorRangesCount == 0 ? nullptr : descriptorRanges.data() + descriptorRangeIndexPerSet[i];
    }
    pipelineLayoutDesc.pushConstantRanges = dataOrNull(pushConstantRanges);
    pipelineLayoutDesc.pushConstantRangesCount = static_cast<std::uint32_t>(pushConstantRanges.size());
    pipelineLayoutDesc.descriptorSetDescs = dataOrNull(descriptorSetDescs);
    pipelineLayoutDesc.descriptorSetDescsCount = static_cast<std::uint32_t>(descriptorSetDescs.size());
    pipelineLayoutDesc.rootDescriptorDescs = dataOrNull(rootDescriptorDescs);
    pipelineLayoutDesc.rootDescriptorDescsCount = static_cast<std::uint32_t>(rootDescriptorDescs.size());
    open = false;
}

}  // namespace torvid

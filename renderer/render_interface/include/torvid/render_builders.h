// Builders of descriptor-set and pipeline-layout descriptions. A builder owns
// the arrays its description points into: a description taken after end()
// stays valid and unchanged while the builder lives, until the next begin().
// Builders are neither copied nor moved, since their descriptions point into
// their own storage.
#pragma once

#include <cstdint>
#include <list>
#include <vector>

#include "torvid/render_enums.h"
#include "torvid/render_records.h"

namespace torvid {

// Returned by an add call on a builder that is not between begin() and end();
// such a call changes nothing.
inline constexpr std::uint32_t renderBuilderClosed = 0xFFFFFFFFu;

class DescriptorSetBuilder {
public:
    DescriptorSetBuilder() = default;
    DescriptorSetBuilder(const DescriptorSetBuilder&) = delete;
    DescriptorSetBuilder& operator=(const DescriptorSetBuilder&) = delete;

    // Starts a new description; the previous one is no longer valid.
    void begin();

    // Appends a range without immutable samplers. Returns the index of the
    // range's first descriptor in the set.
    std::uint32_t addRange(RenderDescriptorRangeType type, std::uint32_t binding, std::uint32_t count);

    // Appends a SAMPLER range whose `count` samplers are immutable; the
    // pointers are copied, so `samplers` need not outlive the call. Returns
    // the index of the range's first descriptor.
    std::uint32_t addImmutableSampler(std::uint32_t binding, const RenderSampler* const* samplers,
                                      std::uint32_t count);

    // Completes the description. A set without ranges has no boundless range.
    void end(bool lastRangeIsBoundless = false, std::uint32_t boundlessRangeSize = 0);

    const RenderDescriptorSetDesc& getDescriptorSetDesc() const { return descriptorSetDesc; }

private:
    std::list<std::vector<const RenderSampler*>> samplerPointerArrays;
    std::vector<RenderDescriptorRange> descriptorRanges;
    RenderDescriptorSetDesc descriptorSetDesc;
    bool open = false;
    std::uint32_t descriptorTotal = 0;
};

class PipelineLayoutBuilder {
public:
    PipelineLayoutBuilder() = default;
    PipelineLayoutBuilder(const PipelineLayoutBuilder&) = delete;
    PipelineLayoutBuilder& operator=(const PipelineLayoutBuilder&) = delete;

    // Starts a new description; the previous one is no longer valid.
    void begin(bool isLocal = false, bool allowInputLayout = false);

    // Appended unchanged: callers give explicit offsets and sizes.
    void addPushConstant(const RenderPushConstantRange& range);
    void addRootDescriptor(const RenderRootDescriptorDesc& desc);

    // Copies the set, its ranges and their immutable samplers, so the layout
    // does not depend on the storage of `setDesc`. Returns the set's index.
    std::uint32_t addDescriptorSet(const RenderDescriptorSetDesc& setDesc);

    void end();

    const RenderPipelineLayoutDesc& getPipelineLayoutDesc() const { return pipelineLayoutDesc; }

private:
    std::vector<RenderPushConstantRange> pushConstantRanges;
    std::vector<RenderRootDescriptorDesc> rootDescriptorDescs;
    std::vector<RenderDescriptorRange> descriptorRanges;  // every set's ranges, set after set
    std::vector<RenderDescriptorSetDesc> descriptorSetDescs;
    std::vector<std::uint32_t> descriptorRangeIndexPerSet;
    std::list<std::vector<const RenderSampler*>> samplerPointerArrays;
    RenderPipelineLayoutDesc pipelineLayoutDesc;
    bool open = false;
};

}  // namespace torvid

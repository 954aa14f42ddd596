// Descriptor-set descriptions for the Vulkan tests.
#pragma once

#include <cstdint>
#include <vector>

#include "torvid/render_records.h"

namespace torvid::testing_support {

// Only the pointer `immutable` is handed on, not the samplers behind it, so that array must stay
// alive while the range is in use. Null means no immutable samplers.
inline RenderDescriptorRange range(RenderDescriptorRangeType type, std::uint32_t count, std::uint32_t binding,
                                   const RenderSampler* const* immutable = nullptr) {
    RenderDescriptorRange r;
    r.type = type;
    r.count = count;
    r.binding = binding;
    r.immutableSampler = immutable;
    return r;
}

// Points at `ranges`, which must outlive it.
inline RenderDescriptorSetDesc setOf(const std::vector<RenderDescriptorRange>& ranges, bool boundless = false,
                                     std::uint32_t boundlessSize = 0) {
    // The boundless flag concerns the last range, so the order of `ranges` matters. An empty
    // vector gives a count of 0.
    RenderDescriptorSetDesc desc;
    desc.descriptorRanges = ranges.data();
    desc.descriptorRangesCount = static_cast<std::uint32_t>(ranges.size());
    desc.lastRangeIsBoundless = boundless;
    desc.boundlessRangeSize = boundlessSize;
    return desc;
}

}  // namespace torvid::testing_support

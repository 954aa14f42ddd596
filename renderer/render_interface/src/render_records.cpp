#include "torvid/render_records.h"

#include <cstdio>

namespace torvid {

RenderMultisampling::RenderMultisampling(RenderSampleCounts count, bool sampleLocationsSupported) {
    if (!sampleLocationsSupported) return;  // one sample, no positions
    sampleCount = count;
    const auto samples = static_cast<std::uint32_t>(count);
    if (samples < 2) return;
    sampleLocationsEnabled = true;
    static const RenderMultisamplingLocation two[] = {{2, 2}, {6, 6}};
    static const RenderMultisamplingLocation four[] = {{3, 1}, {7, 3}, {1, 5}, {5, 7}};
    static const RenderMultisamplingLocation eight[] = {{4, 2}, {3, 5}, {6, 4}, {2, 1},
                                                        {1, 6}, {0, 3}, {5, 7}, {7, 0}};
    const RenderMultisamplingLocation* positions = nullptr;
    if (samples == 2) positions = two;
    if (samples == 4) positions = four;
    if (samples == 8) positions = eight;
    if (positions == nullptr) return;  // other counts: enabled, every position zero
    for (std::uint32_t i = 0; i < samples; i++) sampleLocations[i] = positions[i];
}

RenderPipelineProgram unknownRenderPipelineProgram(const std::string& name) {
    std::fprintf(stderr, "[torvid] The ray-tracing pipeline has no program named \"%s\".\n", name.c_str());
    return {renderUnknownProgram};
}

}  // namespace torvid

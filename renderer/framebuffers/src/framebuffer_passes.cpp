// One framebuffer pair of a workload becomes a pass: its framebuffer
// parameters and descriptor sets, the workload's vertex and index buffers,
// and one instance per draw call with its viewport, scissor and screen
// transform in target pixels.
#include <algorithm>
#include <climits>
#include <cmath>
#include <cstring>
#include <unordered_map>

#include "lumbrix/color_conversions.h"
#include "lumbrix/descriptor_sets.h"
#include "lumbrix/framebuffer_renderer.h"
#include "lumbrix/raster_shader_cache.h"
#include "lumbrix/render_target_manager.h"
#include "lumbrix/two_d_screen.h"
#include "lumbrix/workload.h"

namespace Lumbrix {

namespace {

// Origins at or above this value mean that an edge is not anchored. Lower values are positions
// across the extended width, in which 512 is the centre.
constexpr std::int32_t noOrigin = 2048;

// Starts inverted, so the first rectangle sets both edges through min and max without a special
// case.
struct Span {
    std::int32_t min = INT32_MAX;
    std::int32_t max = INT32_MIN;
};

// The bottom edges of a rectangle projection's full-width strips; kept per
// thread so its storage is reused.
std::unordered_map<std::int32_t, Span>& spanMap() {
    thread_local std::unordered_map<std::int32_t, Span> map;
    return map;
}

// Converting a float outside the range of the integer type is undefined in C++, so such values
// return INT32_MIN. The test is written as a negated range check so that NaN, which fails every
// comparison, takes that path as well.
std::int32_t toInt32(float value) {
    if (!(value >= -2147483648.0f && value < 2147483648.0f)) return INT32_MIN;
    return static_cast<std::int32_t>(value);
}

// Halves move away from zero: 2.5 gives 3 and -2.5 gives -3.
std::int32_t roundAway(float value) { return static_cast<std::int32_t>(std::round(value)); }

bool isFill(const DrawCall& call) { return ((call.otherModeH >> 20) & 3u) == 3u; }

void copyFloat4(float out[4], const float4& v) {
    out[0] = v.x;
    out[1] = v.y;
    out[2] = v.z;
    out[3] = v.w;
}

}  // namespace

// Takes the next pass slot, fills its constants and descriptor sets, points the shared buffer
// views at the workload and then turns the draw calls into instances. Slots outlive a frame with
// their buffer and sets, so whatever a slot held before has to be overwritten or cleared here. The
// reference to the slot is taken after the growth loop, because growing the vector may move its
// elements.
void FramebufferRenderer::addFramebuffer(const AddFramebufferParams& params) {
    const std::uint32_t passIndex = passCount++;
    torvid::RenderDevice* device = params.worker->device;
    while (passes.size() < passCount) {
        Pass pass;
        torvid::RenderBufferDesc desc;
        desc.size = 256;
        desc.heapType = torvid::RenderHeapType::UPLOAD;
        desc.flags = torvid::RenderBufferFlags::CONSTANT;
        pass.framebufferParamsBuffer = device->createBuffer(desc);
        pass.depthReadSet = std::make_unique<FramebufferDescriptorSet>(device);
        pass.depthWriteSet = std::make_unique<FramebufferDescriptorSet>(device);
        passes.push_back(std::move(pass));
    }
    Pass& pass = passes[passIndex];
    const float sx = params.resolutionScale[0];
    const float sy = params.resolutionScale[1];

    if (pass.framebufferParamsBuffer != nullptr) {
        raster::FramebufferParams fb;
        // Dividing by the scale brings the target size back to guest pixels: a 1280 wide target at
        // a scale of 4 gives 320.
        fb.resolution[0] = float(params.targetWidth) / sx;
        fb.resolution[1] = float(params.targetHeight) / sy;
        fb.resolutionScale[0] = sx;
        fb.resolutionScale[1] = sy;
        fb.horizontalMisalignment = params.horizontalMisalignment;
        if (void* mapped = pass.framebufferParamsBuffer->map(0, nullptr); mapped != nullptr) {
            std::memcpy(mapped, &fb, sizeof(fb));
            pass.framebufferParamsBuffer->unmap(0, nullptr);
        }
    }

    // The raster shaders read no colour from set 3: only the parameters
    // and the depth (the target's own when read-only, else the dummy).
    RenderFramebufferEntry* targets = params.targets;
    const RenderTarget* depthTarget = targets != nullptr ? targets->depthTarget : nullptr;
    const auto bindPassSet = [&](FramebufferDescriptorSet& set, torvid::RenderTexture* depth,
                                 torvid::RenderTextureView* view) {
        if (set.set == nullptr) return;
        set.set->setBuffer(set.FbParams, pass.framebufferParamsBuffer.get(), sizeof(raster::FramebufferParams),
                           nullptr, nullptr);
        set.set->setTexture(set.gBackgroundDepth, depth, torvid::RenderTextureLayout::DEPTH_READ, view);
    };
    bindPassSet(*pass.depthReadSet, depthTarget != nullptr ? depthTarget->texture.get() : dummyDepthTexture.get(),
                depthTarget != nullptr ? depthTarget->textureView.get() : dummyDepthView.get());
    // A depth buffer cannot be sampled while it is being written, so this set is bound to the
    // dummy even when a depth target exists.
    bindPassSet(*pass.depthWriteSet, dummyDepthTexture.get(), dummyDepthView.get());

    if (params.rasterShaderCache != nullptr) {
        // When there is no uber shader yet, the layout and noise pipelines keep the values of an
        // earlier call.
        if (RasterShaderUber* uber = params.rasterShaderCache->getUberShader(); uber != nullptr) {
            rasterPipelineLayout = uber->pipelineLayout.get();
            postBlendNoisePipelines[0] = uber->ditherNoiseAddPipeline.get();
            postBlendNoisePipelines[1] = uber->ditherNoiseSubPipeline.get();
            postBlendNoisePipelines[2] = uber->ditherNoiseSubFullPipeline.get();
        }
    }

    const Workload& w = *params.workload;
    namespace ob = output_buffer;
    const auto vertices = static_cast<std::uint32_t>(w.worldIndices.size());
    const auto rawTriangleVertices = static_cast<std::uint32_t>(w.rawPositions.size() / 4);
    const auto view = [](const OutputBuffer& o, std::uint32_t size) {
        return torvid::RenderVertexBufferView{{o.buffer.get(), 0}, size};
    };
    // These views belong to the renderer and not to the pass, so a call with another workload
    // replaces them for all passes. Sizes are bytes per vertex times the count: 16 for four floats
    // and 8 for two.
    indexedVertexViews[0] = view(w.outputBuffers[ob::ScreenPositions], 16 * vertices);
    indexedVertexViews[1] = view(w.outputBuffers[ob::Texcoords], 8 * vertices);
    indexedVertexViews[2] = view(w.outputBuffers[ob::Colors], 16 * vertices);
    const auto rawView = [&](std::uint32_t buffer, std::uint32_t size) {
        return torvid::RenderVertexBufferView{{w.drawBuffers[buffer].buffer.get(), 0}, size};
    };
    triangleVertexViews[0] = rawView(Workload::RawPositionsBuffer, 16 * rawTriangleVertices);
    triangleVertexViews[1] = rawView(Workload::RawTexcoordsBuffer, 8 * rawTriangleVertices);
    triangleVertexViews[2] = rawView(Workload::RawColorsBuffer, 16 * rawTriangleVertices);
    faceIndexView = {{w.drawBuffers[Workload::FaceIndicesBuffer].buffer.get(), 0},
                     static_cast<std::uint32_t>(w.faceIndices.size() * sizeof(std::uint32_t)), torvid::RenderFormat::R32_UINT};
    const OutputBuffer& testZ = w.outputBuffers[ob::TestZIndices];
    testZIndexBuffer = testZ.buffer.get();
    // The view spans the whole capacity because the number of indices in use is only known once
    // prepareInstances has gone through the draw calls.
    testZIndexView = {{testZIndexBuffer, 0}, static_cast<std::uint32_t>(testZ.capacity), torvid::RenderFormat::R32_UINT};

    pass.instanceLists.clear();
    pass.listEntries.clear();
    pass.targets = targets;
    // Must be set before prepareInstances, which derives its scales and offsets from it. The width
    // comes from the native width, not from the target's, which may differ.
    pass.viewport = {0.0f, 0.0f, sx * float(params.nativeWidth), float(params.targetHeight), 0.0f, 1.0f};
    prepareInstances(params, pass);
}

// Adds one instance and one renderIndices entry per draw call, so an index into one is valid for
// the other. Both vectors are shared by all passes and only appended to. For each projection it
// first settles how the picture sits in a wider target, then collects full-width strips, and only
// then handles the calls, since both results affect every call.
void FramebufferRenderer::prepareInstances(const AddFramebufferParams& params, Pass& pass) {
    const Workload& w = *params.workload;
    const FramebufferPair& pair = w.framebufferPairs[params.pairIndex];
    const float scale[2] = {params.resolutionScale[0], params.resolutionScale[1]};
    const float sx = scale[0];
    const float sy = scale[1];
    const auto N = float(params.nativeWidth);
    const float W = params.extendedFraction;
    const float vpW = pass.viewport.width;
    const float vpH = pass.viewport.height;
    const float X[2] = {0.5f * vpW, 0.5f * vpH};
    // Half a target pixel in clip space, where the full width is 2 units. The vertical part is
    // negative because clip space points up and pixel rows run down.
    const float pixelOffset[2] = {1.0f / vpW, -1.0f / vpH};
    // Width of one side bar when the picture keeps its shape. With N = 320, sx = 4 and sy = 3, the
    // viewport is 1280 wide and the picture 960, which leaves 160 on each side.
    const float margin = 0.5f * vpW - 0.5f * sy * N;
    const FixedRect& drawn = pair.drawColorRect;

    // Horizontal squeeze that keeps the native shape in a wider target. It applies only when the
    // drawn area is within a tenth of the native aspect; other shapes keep 1. A 320 by 240 area
    // with a 4:3 native and a 16:9 target gives 0.75.
    float m = 1.0f;
    if (!drawn.isNull()) {
        const float width = float(drawn.right(1) - drawn.left(0));
        const float height = float(drawn.bottom(1) - drawn.top(0));
        if (height > 0.0f && std::fabs(width / height / params.nativeAspect - 1.0f) < 0.1f)
            m = params.nativeAspect / params.targetAspect;
    }

    const bool twoD = isTwoDScreen(&w, twoDMode);
    if (TwoDScreenTrace* trace = twoDScreenTrace(); trace != nullptr) trace->record(twoD);

    const bool hasColor = params.targets != nullptr && params.targets->colorTarget != nullptr;
    const std::int32_t misalignment = toInt32(params.horizontalMisalignment);
    // Index of the instance whose depth test is open, or -1. It is an index and not a pointer
    // because instances grows during the loop. testZCursor is the next free position in the tested
    // index buffer.
    std::int32_t activeTestZ = -1;
    std::uint32_t testZCursor = 0;
    std::uint32_t made = 0;
    torvid::RenderViewport projViewport{0, 0, 0, 0, 0, 1};
    std::vector<std::uint32_t> list;
    auto& spans = spanMap();

    for (std::uint32_t j = 0; j < pair.projectionCount && made < params.drawCallBudget; j++) {
        const Projection& projection = pair.projections[j];
        if (projection.scissor.isNull()) continue;
        float screenScale[2] = {1.0f, 1.0f};
        float screenOffset[2] = {pixelOffset[0], pixelOffset[1]};
        float h = m;
        if (projection.isPerspectiveOrOrthographic()) {
            const std::uint32_t k = projection.transformIndex;
            const RSPViewport vp = k < w.viewports.size() ? w.viewports[k] : RSPViewport{};
            const std::array<std::int16_t, 4> c =
                k < w.viewportClipRatios.size() ? w.viewportClipRatios[k] : std::array<std::int16_t, 4>{};
            const std::int32_t o = k < w.viewportOrigins.size() ? w.viewportOrigins[k] : noOrigin;
            // Viewport edges in quarter pixels, the unit the scissor rectangles use. With a
            // translate and scale of 160, a ratio of 1 gives 0 and a ratio of -1 gives 1280.
            // Either ratio may belong to either side, hence the min and max below.
            const auto edge = [](float t, std::int16_t cf, float a) { return roundAway((t - float(cf) * a) * 4.0f); };
            const std::int32_t a0 = edge(vp.translate[0], c[0], vp.scale[0]);
            const std::int32_t a1 = edge(vp.translate[1], c[1], vp.scale[1]);
            const std::int32_t a2 = edge(vp.translate[0], c[2], vp.scale[0]);
            const std::int32_t a3 = edge(vp.translate[1], c[3], vp.scale[1]);
            const FixedRect R(std::min(a0, a2), std::min(a1, a3), std::max(a0, a2), std::max(a1, a3));
            const FixedRect C = R.intersection(projection.scissor);
            // An unanchored viewport that reaches both sides of the drawn area and is wider than
            // tall may fill the extended width, so it keeps a squeeze of 1. Others are narrowed by
            // sy / sx, for example 3 / 4.
            const bool fullWidth = !C.isEmpty() && C.ulx <= drawn.ulx && C.lrx >= drawn.lrx;
            if (!C.isEmpty() && o >= noOrigin && fullWidth && C.width(1, 1) > C.height(1, 1)) {
                h = 1.0f;
            } else {
                screenScale[0] = sy / sx;
                h = m;
                // Slides an anchored picture between the side bars; the sum reduces to W * margin
                // * (o / 512 - 1). With W = 1, a margin of 160 and X[0] = 640, an origin of 0
                // gives -0.25, 512 gives 0 and 1024 gives 0.25, before the half pixel is added.
                if (o < noOrigin)
                    screenOffset[0] = (float(o) * margin * W / 512.0f + (1.0f - W) * margin - margin) / X[0] +
                                      1.0f / vpW;
            }
            projViewport = viewportFromRect(R, scale, N, h, W, 0.0f, o, o);
        }

        spans.clear();
        // Has to run before the main loop, because a strip can only be judged once all strips with
        // the same bottom edge are known. Only the outermost edges are kept: with a drawn area
        // from 0 to 1280, strips 0 to 640 and 640 to 1280 count as full width together though
        // neither does alone.
        if (projection.type == Projection::Rectangle) {
            spans.max_load_factor(1.0f);
            spans.reserve(projection.drawCallCount);
            for (std::uint32_t k = 0; k < projection.drawCallCount; k++) {
                const DrawCall& call = projection.drawCalls[k];
                if (isFill(call) || call.vertexTestZMode != 0 || call.rectLeftOrigin < noOrigin ||
                    call.rectRightOrigin < noOrigin)
                    continue;
                Span& span = spans[call.rect.lry];
                span.min = std::min(span.min, call.rect.ulx);
                span.max = std::max(span.max, call.rect.lrx);
            }
        }

        for (std::uint32_t k = 0; k < projection.drawCallCount && made < params.drawCallBudget; k++) {
            const DrawCall& call = projection.drawCalls[k];
            const auto n = static_cast<std::uint32_t>(instances.size());
            renderIndices.push_back(
                {call.callIndex, call.faceIndicesStart, call.tileIndex, call.tileCount, call.highlightColor});
            Instance inst;
            // The single-pass noise flag passes from one instance to the next, even across
            // projections and passes, until a rectangle decides it anew.
            const std::uint8_t previousNoise =
                instances.empty() ? 0 : std::uint8_t(instances.back().flags & NoiseSinglePass);
            if (isFill(call)) {
                inst.type = Fill;
                // A highlight colour takes precedence. With no colour target the fill is a depth
                // clear, so the low 16 bits are decoded as depth; otherwise the colour size
                // selects 32-bit or 16-bit decoding.
                float4 value;
                if (call.highlightColor != 0)
                    value = unpackColorRGBA8(call.highlightColor);
                else if (!hasColor)
                    value = {decodeDepth16(std::uint16_t(call.fillColor & 0xFFFF)), 0.0f, 0.0f, 0.0f};
                else if (pair.colorSiz == 3)
                    value = unpackColorRGBA8(call.fillColor);
                else
                    value = unpackColor5551(std::uint16_t(call.fillColor & 0xFFFF));
                copyFloat4(inst.clearValue, value);
                // A fill that reaches both sides of the drawn area also covers the extended sides,
                // so it is neither squeezed nor shifted.
                const bool acrossDrawn = call.rect.ulx <= drawn.ulx && call.rect.lrx >= drawn.lrx;
                const float squeeze = acrossDrawn ? 1.0f : m;
                const std::int32_t d = acrossDrawn ? 0 : misalignment;
                inst.clearRect = scissorFromRect(call.rect, scale, N, squeeze, W, d, call.rectLeftOrigin,
                                                 call.rectRightOrigin);
            } else if (call.vertexTestZMode == 2) {
                // Closes the open test. The empty instance is still added, which keeps instances
                // and renderIndices in step.
                inst.type = None;
                activeTestZ = -1;
            } else if (call.vertexTestZMode == 1) {
                inst.type = VertexTestZ;
                inst.vertexTestZ.resolutionScale[0] = sx;
                inst.vertexTestZ.resolutionScale[1] = sy;
                inst.vertexTestZ.vertexIndex = call.vertexTestZIndex;
                inst.vertexTestZ.srcIndexStart = call.faceIndicesStart + 3;
                inst.vertexTestZ.dstIndexStart = testZCursor;
                // Starts at zero and grows as each later indexed draw under this test adds its own
                // indices.
                inst.vertexTestZ.indexCount = 0;
                activeTestZ = std::int32_t(n);
            } else {
                inst.description = call.renderParams;
                const std::uint32_t omL = inst.description.omL;
                const std::uint32_t omH = inst.description.omH;
                RasterShader* specialized = nullptr;
                if (params.rasterShaderCache != nullptr && !params.ubershadersOnly)
                    specialized = params.rasterShaderCache->getSpecializedShader(inst.description);
                if (specialized != nullptr && specialized->pipeline != nullptr) {
                    inst.pipeline = specialized->pipeline.get();
                } else if (params.rasterShaderCache != nullptr) {
                    if (RasterShaderUber* uber = params.rasterShaderCache->getUberShader(); uber != nullptr) {
                        // Fallback states for the uber shader. Copy mode turns depth compare and
                        // update off, and a 3 in bits 10 and 11 withholds the compare alone: omL =
                        // 0x30 gives both, while 0xC30 gives only the update.
                        const bool notCopy = ((omH >> 20) & 3u) != 2u;
                        const bool zCmp = notCopy && (omL & 0x10u) != 0 && ((omL >> 10) & 3u) != 3u;
                        const bool zUpd = notCopy && (omL & 0x20u) != 0;
                        const bool cvgAdd = (omL & 0x100u) != 0;
                        inst.pipeline = uber->getPipeline(zCmp, zUpd, cvgAdd);
                    }
                }
                inst.triangles = call.triangleCount;
                inst.flags = std::uint8_t((activeTestZ >= 0 ? TestZIndices : 0) | previousNoise);
                float squeeze = m;
                std::int32_t d = 0;
                std::int32_t scissorLeft = call.scissorLeftOrigin;
                std::int32_t scissorRight = call.scissorRightOrigin;
                inst.screenScale[0] = screenScale[0];
                inst.screenScale[1] = screenScale[1];
                inst.screenOffset[0] = screenOffset[0];
                inst.screenOffset[1] = screenOffset[1];
                if (projection.isPerspectiveOrOrthographic()) {
                    inst.type = Indexed;
                    inst.first = activeTestZ >= 0 ? testZCursor : call.faceIndicesStart;
                    squeeze = h;
                } else if (projection.type == Projection::Rectangle) {
                    inst.type = Rectangles;
                    inst.first = call.rawVertexStart;
                    const bool unanchored = call.rectLeftOrigin >= noOrigin && call.rectRightOrigin >= noOrigin;
                    bool fullWidthGroup = false;
                    if (unanchored) {
                        auto found = spans.find(call.rect.lry);
                        fullWidthGroup = found != spans.end() && found->second.min <= drawn.ulx &&
                                         found->second.max >= drawn.lrx;
                    }
                    const bool fullWidthSelf = unanchored && call.rect.ulx <= drawn.ulx && call.rect.lrx >= drawn.lrx;
                    bool readsFramebuffer = false;
                    for (std::uint32_t t = 0; t < call.tileCount; t++) {
                        const std::size_t index = std::size_t{call.tileIndex} + t;
                        if (index < w.drawCallTiles.size() && w.drawCallTiles[index].fromFramebuffer != 0)
                            readsFramebuffer = true;
                    }
                    // Decides whether the rectangle may span the extended width. On a
                    // two-dimensional screen such a rectangle keeps the squeeze and only loses the
                    // misalignment, unless the stretch mode is on, which widens every rectangle.
                    // On other screens it gets a squeeze of 1.
                    const bool stretch = fullWidthGroup || fullWidthSelf || readsFramebuffer;
                    float g = params.horizontalMisalignment;
                    squeeze = m;
                    if (twoD) {
                        if (twoDMode == twoDAspectStretch) {
                            squeeze = 1.0f;
                            g = 0.0f;
                        } else if (stretch) {
                            g = 0.0f;
                        }
                    } else if (stretch) {
                        squeeze = 1.0f;
                        g = 0.0f;
                    }
                    const torvid::RenderViewport v = viewportFromRect(call.rect, scale, N, squeeze, W, g,
                                                                      call.rectLeftOrigin, call.rectRightOrigin);
                    // Restates the rectangle's viewport relative to the pass viewport, so one
                    // viewport serves all draws. In a 1280 wide pass, a rectangle at 320 with a
                    // width of 320 has a scale of 0.25 and a centre of 480, which gives an offset
                    // of (480 - 640) / 640 = -0.25 plus the half pixel.
                    inst.screenScale[0] = v.width / vpW;
                    inst.screenScale[1] = v.height / vpH;
                    inst.screenOffset[0] = (v.x + 0.5f * v.width - X[0]) / X[0] + 1.0f / vpW;
                    inst.screenOffset[1] = (X[1] - (v.y + 0.5f * v.height)) / X[1] - 1.0f / vpH;
                    if (params.postBlendNoise) {
                        // The inherited flag is dropped and set again from the parameters, so
                        // later draws inherit this decision. PostBlendNoise additionally needs a 2
                        // in bits 6 and 7 of omH and neither depth compare nor depth update.
                        inst.flags = std::uint8_t(inst.flags & ~NoiseSinglePass);
                        if (((omH >> 6) & 3u) == 2u && (omL & 0x30u) == 0) inst.flags |= PostBlendNoise;
                        if (params.postBlendNoiseSinglePass) inst.flags |= NoiseSinglePass;
                    }
                    d = toInt32(g);
                } else {
                    inst.type = Triangles;
                    inst.first = call.rawVertexStart;
                    squeeze = m;
                }
                // Uses the same squeeze and shift as the geometry; with different values the
                // scissor would cut into the moved picture.
                inst.scissor = scissorFromRect(call.scissor, scale, N, squeeze, W, d, scissorLeft, scissorRight);
                if (inst.type == Indexed) {
                    inst.scissor = clampToViewport(inst.scissor, projViewport);
                    if ((inst.flags & TestZIndices) != 0) {
                        // Reserves a range of tested indices for this draw. If the first two draws
                        // have 10 and 4 triangles, they start at 0 and 30, and the test instance
                        // ends with a count of 42. The cursor moves only after inst.first has
                        // taken its value.
                        instances[std::size_t(activeTestZ)].vertexTestZ.indexCount += 3 * call.triangleCount;
                        testZCursor += 3 * call.triangleCount;
                    }
                }
            }
            list.push_back(n);
            instances.push_back(inst);
            made++;
        }
    }
    // A pass without draws gets no list and no entry, so an entry never refers to an empty list.
    if (!list.empty()) {
        pass.instanceLists.push_back(list);
        pass.listEntries.push_back({static_cast<std::uint32_t>(pass.instanceLists.size() - 1), 0});
    }
}

}  // namespace Lumbrix

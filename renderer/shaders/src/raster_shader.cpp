/*
 * Turns one shader description into a graphics pipeline specialized for it. The description's mode
 * words are decoded into fixed-function state, while the shaders come either from patching
 * prebuilt SPIR-V with the description as constants or from compiling generated text and linking
 * it with a prebuilt DXIL library. Both paths meet in the same pipeline creation step, which the
 * ubershader also uses as its default factory. SPIR-V sources must be parsed before the first
 * build, and each thread reuses its own scratch buffers between builds.
 */
#include "lumbrix/raster_shader.h"

#include <string>
#include <vector>

#include "lumbrix/raster_modules.h"
#include "lumbrix/shader_compiler.h"
#include "opaque_blend.h"

namespace Lumbrix {

using namespace torvid;

namespace {

constexpr std::uint32_t flatColorFlag = 1u << 3;  // clear: the flat colour input is used

// Extracts count bits starting at bit low, shifted down to bit 0. The count has to stay below 32,
// or the mask's shift is undefined. For word 0x00200000, low 20 and count 2 the result is 2.
std::uint32_t bits(std::uint32_t word, std::uint32_t low, std::uint32_t count) {
    return (word >> low) & ((1u << count) - 1u);
}

bool multisampledRecord(const RenderMultisampling& multisampling) {
    return static_cast<std::uint32_t>(multisampling.sampleCount) >= 2;
}

// Cycle c of the blender reads the colour target.
bool cycleReadsMemory(std::uint32_t omL, int cycle) {
    // The two cycles interleave their selectors in the upper half of the word: each cycle 0 field
    // lies two bits above the matching cycle 1 field.
    const std::uint32_t p = cycle == 0 ? bits(omL, 30, 2) : bits(omL, 28, 2);
    const std::uint32_t a = cycle == 0 ? bits(omL, 26, 2) : bits(omL, 24, 2);
    const std::uint32_t m = cycle == 0 ? bits(omL, 22, 2) : bits(omL, 20, 2);
    const std::uint32_t b = cycle == 0 ? bits(omL, 18, 2) : bits(omL, 16, 2);
    // A selector of 1 picks the colour target, but it counts only if the factor paired with it is
    // not 3; p is paired with a, and m with b.
    return (p == 1 && a != 3) || (m == 1 && b != 3);
}

// Decides whether fixed-function blending is needed. Without the force bit, the last cycle is
// judged by its p selector alone; with it, the factors count too. For cycle type 0, omL 0x4C000000
// has p 1 and a 3, so it blends, while 0x4C004000 adds the force bit and does not. In cycle type 1
// the first cycle is always judged by the full test, whatever the force bit says.
bool blends(std::uint32_t omL, std::uint32_t cycleType) {
    const bool forceBlend = bits(omL, 14, 1) != 0;
    switch (cycleType) {
        case 0:
            return forceBlend ? cycleReadsMemory(omL, 0) : bits(omL, 30, 2) == 1;
        case 1:
            if (forceBlend ? cycleReadsMemory(omL, 1) : bits(omL, 28, 2) == 1) return true;
            return cycleReadsMemory(omL, 0);
        default:
            return false;  // copy and fill
    }
}

}  // namespace

// Gives an index into the table behind rasterSpecializedSource; both results are filled vertex
// slots.
std::uint32_t rasterVertexSlot(const ShaderDescription& description) {
    return (description.flags & flatColorFlag) != 0 ? 0 : 1;
}

// The even base slot is the single-sample variant and the odd one after it the multisampled
// variant. With the flag clear, dual-source blending and multisampling, the result is 8 + 1 = 9.
// The eight possible results, 2, 3 and 8 to 13, are exactly the filled pixel slots of the source
// table, so the lookup that follows cannot give null.
std::uint32_t rasterPixelSlot(const ShaderDescription& description, bool dualSourceBlending, bool multisampled) {
    std::uint32_t slot;
    if ((description.flags & flatColorFlag) != 0)
        slot = dualSourceBlending ? 2 : 10;
    else
        slot = dualSourceBlending ? 8 : 12;
    return slot + (multisampled ? 1 : 0);
}

// Fills only the state that follows from the description; the device, layout and shaders are left
// for the caller to set before createPipeline.
PipelineCreation pipelineStateFor(const ShaderDescription& d, const RenderMultisampling& multisampling) {
    PipelineCreation creation;
    const std::uint32_t cycleType = bits(d.omH, 20, 2);
    // Cycle type 2 skips this block, so culling, depth and blending keep the defaults of
    // PipelineCreation. Type 3 does enter it, but blends gives false for it.
    if (cycleType != 2) {
        creation.culling = bits(d.flags, 2, 1) != 0;
        // The depth test needs its enable bit and a two-bit mode other than 3: omL 0x410 turns it
        // on, 0xC10 does not.
        creation.zCmp = bits(d.omL, 4, 1) != 0 && bits(d.omL, 10, 2) != 3;
        creation.zUpd = bits(d.omL, 5, 1) != 0;
        creation.alphaBlend = blends(d.omL, cycleType);
    }
    creation.disableDepthClip = bits(d.flags, 1, 1) != 0;
    creation.cvgAdd = bits(d.omL, 8, 1) != 0;
    creation.usesHDR = bits(d.flags, 29, 1) != 0;
    creation.multisampling = multisampling;
    return creation;
}

bool parseRasterSpirvSources(RasterSpirvSources& sources) {
    bool parsed = true;
    for (const std::uint32_t slot : rasterSourceSlots) {
        // The result is dereferenced without a test, so rasterSourceSlots may list only slots that
        // have a source.
        const ShaderBlob blob = rasterSpecializedSource(slot)->spirv;
        // parse stands before the && so that it runs for each slot even after an earlier one
        // failed; the other order would leave the later sources unparsed.
        parsed = sources[slot].parse(reinterpret_cast<const std::uint32_t*>(blob.data), blob.size) && parsed;
    }
    return parsed;
}

void setRasterInputLayout(RenderGraphicsPipelineDesc& desc) {
    // The arrays are static because the descriptor stores their addresses and is used after this
    // function returns. Each attribute has a tightly packed buffer of its own: four floats give a
    // stride of 16, two give 8.
    static const RenderInputSlot slots[] = {{0, 16, RenderInputSlotClassification::PER_VERTEX_DATA},
                                            {1, 8, RenderInputSlotClassification::PER_VERTEX_DATA},
                                            {2, 16, RenderInputSlotClassification::PER_VERTEX_DATA}};
    static const RenderInputElement elements[] = {{"POSITION", 0, 0, RenderFormat::R32G32B32A32_FLOAT, 0, 0},
                                                  {"TEXCOORD", 0, 1, RenderFormat::R32G32_FLOAT, 1, 0},
                                                  {"COLOR", 0, 2, RenderFormat::R32G32B32A32_FLOAT, 2, 0}};
    desc.inputSlots = slots;
    desc.inputSlotsCount = 3;
    desc.inputElements = elements;
    desc.inputElementsCount = 3;
}

// Shared by specialized shaders and the ubershader, whose threads call it at the same time; it
// works only on its argument and locals. The caller keeps ownership of the layout and shaders that
// the raw pointers name.
std::unique_ptr<RenderPipeline> RasterShader::createPipeline(const PipelineCreation& c) {
    RenderGraphicsPipelineDesc desc;
    desc.pipelineLayout = c.pipelineLayout;
    desc.vertexShader = c.vertexShader;
    desc.pixelShader = c.pixelShader;
    desc.primitiveTopology = RenderPrimitiveTopology::TRIANGLE_LIST;
    // Writing depth without comparing still needs the depth stage enabled, so that case uses
    // ALWAYS: each fragment passes and its depth is stored.
    desc.depthFunction = c.zCmp ? RenderComparisonFunction::LESS : RenderComparisonFunction::ALWAYS;
    desc.depthEnabled = c.zCmp || c.zUpd;
    desc.depthWriteEnabled = c.zUpd;
    desc.stencilEnabled = false;
    desc.depthClipEnabled = !c.disableDepthClip;
    desc.cullMode = c.culling ? RenderCullMode::FRONT : RenderCullMode::NONE;
    desc.frontFace = RenderFrontFace::CLOCKWISE;
    desc.alphaToCoverageEnabled = false;
    desc.multisampling = c.multisampling;
    desc.renderTargetCount = 1;
    desc.renderTargetFormat[0] = c.usesHDR ? RenderFormat::R16G16B16A16_UNORM : RenderFormat::R8G8B8A8_UNORM;
    desc.depthTargetFormat = RenderFormat::D32_FLOAT;
    desc.logicOpEnabled = false;

    RenderBlendDesc& blend = desc.renderTargetBlend[0];
    // Start from a plain overwrite, so that the two cases below need to change only the factors
    // that differ and can be combined.
    blend = opaqueBlend();
    if (c.alphaBlend) {
        const bool dualSource = c.device != nullptr && c.device->getCapabilities().dualSourceBlending;
        blend.blendEnabled = true;
        // With dual-source support the weight comes from the pixel shader's second output,
        // otherwise from the alpha of its only one. A weight of 0.25, source 0.8 and target 0.4
        // give 0.8 * 0.25 + 0.4 * 0.75 = 0.5. The alpha channel keeps the factors one and zero.
        blend.srcBlend = dualSource ? RenderBlend::SRC1_COLOR : RenderBlend::SRC_ALPHA;
        blend.dstBlend = dualSource ? RenderBlend::INV_SRC1_COLOR : RenderBlend::INV_SRC_ALPHA;
        blend.blendOp = RenderBlendOperation::ADD;
    }
    // Alpha becomes a sum, clamped at 1 by the UNORM target: 0.25 drawn over 0.5 leaves 0.75. If
    // alphaBlend is off, colour still has the factors one and zero, so it is overwritten although
    // blending is now enabled.
    if (c.cvgAdd) {
        blend.blendEnabled = true;
        blend.dstBlendAlpha = RenderBlend::ONE;
    }

    setRasterInputLayout(desc);
    desc.specConstants = c.specConstants;
    desc.specConstantsCount = c.specConstantsCount;
    return c.device->createGraphicsPipeline(desc);
}

namespace {

// Each compile worker keeps its constant list and output words for its whole
// life, so a build allocates nothing once warm.
struct SpecializationScratch {
    std::vector<SpirvSpecializer::SpecConstant> constants{{0, {0}}, {1, {0}}, {2, {0}}, {3, {0}}, {4, {0}}};
    std::vector<std::uint32_t> vertexWords;
    std::vector<std::uint32_t> pixelWords;
};

// One instance per thread lets workers specialize at the same time without a lock. The next build
// on the same thread overwrites the contents, so nothing may hold on to the word buffers beyond
// the build.
SpecializationScratch& specializationScratch() {
    thread_local SpecializationScratch scratch;
    return scratch;
}

}  // namespace

// Builds everything on the calling thread and throws RasterShaderBuildError when a step yields
// nothing usable. The compiler is used only for DXIL and the parsed sources only for SPIR-V; any
// other format leaves pipeline unset without an error. The shader objects are locals, released
// once the pipeline has been made from them.
RasterShader::RasterShader(RenderDevice* device_, const ShaderDescription& description_,
                           const RenderPipelineLayout* pipelineLayout, RenderShaderFormat shaderFormat,
                           const RenderMultisampling& multisampling, ShaderCompiler* shaderCompiler,
                           const RasterSpirvSources& spirvSources)
    : description(description_), device(device_) {
    const bool multisampled = multisampledRecord(multisampling);
    std::unique_ptr<RenderShader> vertexShader;
    std::unique_ptr<RenderShader> pixelShader;
    if (shaderFormat == RenderShaderFormat::SPIRV) {
        SpecializationScratch& scratch = specializationScratch();
        // All five values are rewritten on each build because the list still holds those of the
        // thread's previous description. Their order, omL, omH, ccL, ccH, flags, is what ties each
        // word to its constant number.
        scratch.constants[0].values[0] = description.omL;
        scratch.constants[1].values[0] = description.omH;
        scratch.constants[2].values[0] = description.ccL;
        scratch.constants[3].values[0] = description.ccH;
        scratch.constants[4].values[0] = description.flags;
        const SpirvSpecializer& vertexSource = spirvSources[rasterVertexSlot(description)];
        const SpirvSpecializer& pixelSource =
            spirvSources[rasterPixelSlot(description, device->getCapabilities().dualSourceBlending, multisampled)];
        // A failed specialization leaves the output unusable: no shader is
        // made from it.
        if (!vertexSource.specialize(scratch.constants.data(), 5, scratch.vertexWords, true) ||
            !pixelSource.specialize(scratch.constants.data(), 5, scratch.pixelWords, true))
            throw RasterShaderBuildError("the raster sources could not be specialized");
        // The vector counts 32-bit words while createShader takes bytes, hence the factor of 4:
        // 1000 words are 4000 bytes.
        vertexShader = device->createShader(scratch.vertexWords.data(), scratch.vertexWords.size() * 4, "VSMain",
                                            RenderShaderFormat::SPIRV);
        pixelShader = device->createShader(scratch.pixelWords.data(), scratch.pixelWords.size() * 4, "PSMain",
                                           RenderShaderFormat::SPIRV);
    } else if (shaderFormat == RenderShaderFormat::DXIL) {
        // Only the small entry text generated from the description is compiled here, as a library;
        // linking joins it to the prebuilt library that holds the rest and yields the final stage
        // code.
        const RasterShaderText text = generateShaderText(description);
        const ShaderBlobs& vertexLibrary = rasterDxilVertexLibrary();
        const ShaderBlobs& pixelLibrary = rasterDxilPixelLibrary(multisampled);
        const std::vector<std::uint8_t> vertexEntry =
            shaderCompiler->compile(text.vertexShader, L"VSMain", L"lib_6_3", shaderFormat);
        const std::vector<std::uint8_t> pixelEntry =
            shaderCompiler->compile(text.pixelShader, L"PSMain", L"lib_6_3", shaderFormat);
        // These blobs only point into the entry vectors, which therefore have to outlive the link
        // calls. The name arrays below run parallel to the blobs, entry first.
        const ShaderBlob vertexLibraries[] = {{vertexEntry.data(), vertexEntry.size()}, vertexLibrary.dxil};
        const ShaderBlob pixelLibraries[] = {{pixelEntry.data(), pixelEntry.size()}, pixelLibrary.dxil};
        const wchar_t* vertexNames[] = {L"RasterVSEntry", L"RasterVSLibrary"};
        const wchar_t* pixelNames[] = {L"RasterPSEntry", L"RasterPSLibrary"};
        const std::vector<std::uint8_t> vertexCode =
            shaderCompiler->link(L"VSMain", L"vs_6_3", vertexLibraries, vertexNames, 2);
        const std::vector<std::uint8_t> pixelCode =
            shaderCompiler->link(L"PSMain", L"ps_6_3", pixelLibraries, pixelNames, 2);
        // A compiler failure is printed and leaves no code: nothing is made from it.
        if (vertexEntry.empty() || pixelEntry.empty() || vertexCode.empty() || pixelCode.empty())
            throw RasterShaderBuildError("the raster shaders were not compiled");
        vertexShader = device->createShader(vertexCode.data(), vertexCode.size(), "VSMain", shaderFormat);
        pixelShader = device->createShader(pixelCode.data(), pixelCode.size(), "PSMain", shaderFormat);
    } else {
        return;  // no shaders for another format
    }
    // The decoded state is completed with borrowed pointers; the shaders stay owned by the local
    // variables until createPipeline has returned.
    PipelineCreation creation = pipelineStateFor(description, multisampling);
    creation.device = device;
    creation.pipelineLayout = pipelineLayout;
    creation.vertexShader = vertexShader.get();
    creation.pixelShader = pixelShader.get();
    pipeline = createPipeline(creation);
    if (pipeline == nullptr) throw RasterShaderBuildError("the raster pipeline was not created");
}

}  // namespace Lumbrix

// Defaults of the description records, the view-count rule, bit sets and the
// shape of the object classes.
#include <gtest/gtest.h>

#include <limits>
#include <memory>
#include <type_traits>

#include "torvid/render_objects.h"
#include "torvid/render_records.h"

namespace torvid {
namespace {

// A default blend record must leave a render target fully writable. The factors and operations
// stay UNKNOWN, so code that switches blending on has to fill them in as well.
TEST(RecordDefaultsTest, BlendDescWritesAllChannelsWithBlendingOff) {
    const RenderBlendDesc blend;
    EXPECT_FALSE(blend.blendEnabled);
    EXPECT_EQ(blend.renderTargetWriteMask, 0xF);
    EXPECT_EQ(blend.srcBlend, RenderBlend::UNKNOWN);
    EXPECT_EQ(blend.dstBlend, RenderBlend::UNKNOWN);
    EXPECT_EQ(blend.blendOp, RenderBlendOperation::UNKNOWN);
    EXPECT_EQ(blend.srcBlendAlpha, RenderBlend::UNKNOWN);
    EXPECT_EQ(blend.dstBlendAlpha, RenderBlend::UNKNOWN);
    EXPECT_EQ(blend.blendOpAlpha, RenderBlendOperation::UNKNOWN);
}

TEST(RecordDefaultsTest, SamplerDesc) {
    const RenderSamplerDesc sampler;
    EXPECT_EQ(sampler.mipmapMode, RenderMipmapMode::LINEAR);
    EXPECT_EQ(sampler.mipLODBias, 0.0f);
    // The limit of 16 has no effect by itself, because anisotropyEnabled is off by default.
    // Switching that on without setting a limit asks for 16.
    EXPECT_EQ(sampler.maxAnisotropy, 16u);
    EXPECT_FALSE(sampler.anisotropyEnabled);
    EXPECT_EQ(sampler.comparisonFunction, RenderComparisonFunction::NEVER);
    EXPECT_FALSE(sampler.comparisonEnabled);
    EXPECT_EQ(sampler.borderColor, RenderBorderColor::OPAQUE_BLACK);
    EXPECT_EQ(sampler.minLOD, 0.0f);
    // The largest float stands for no upper limit, so a default sampler reaches every mip level.
    EXPECT_EQ(sampler.maxLOD, std::numeric_limits<float>::max());
    EXPECT_EQ(sampler.shaderVisibility, RenderShaderVisibility::ALL);
}

// Pipelines are described by changing a few fields of this record, so a changed default would
// silently alter each pipeline that relies on it.
TEST(RecordDefaultsTest, GraphicsPipelineDesc) {
    const RenderGraphicsPipelineDesc desc;
    EXPECT_EQ(desc.pipelineLayout, nullptr);
    EXPECT_EQ(desc.vertexShader, nullptr);
    EXPECT_EQ(desc.depthFunction, RenderComparisonFunction::NEVER);
    EXPECT_EQ(desc.stencilReadMask, 0xFFFFFFFFu);
    EXPECT_EQ(desc.stencilWriteMask, 0xFFFFFFFFu);
    EXPECT_EQ(desc.stencilReference, 0u);
    // The braces copy both faces into a temporary list, so one set of checks covers front and
    // back. ALWAYS with KEEP for each outcome means a stencil test that lets everything through
    // and writes nothing.
    for (const RenderStencilFaceDesc& face : {desc.stencilFrontFace, desc.stencilBackFace}) {
        EXPECT_EQ(face.passOp, RenderStencilOp::KEEP);
        EXPECT_EQ(face.failOp, RenderStencilOp::KEEP);
        EXPECT_EQ(face.depthFailOp, RenderStencilOp::KEEP);
        EXPECT_EQ(face.compareFunction, RenderComparisonFunction::ALWAYS);
    }
    EXPECT_EQ(desc.multisampling.sampleCount, RenderSampleCounts::COUNT_1);
    EXPECT_FALSE(desc.multisampling.sampleLocationsEnabled);
    EXPECT_EQ(desc.primitiveTopology, RenderPrimitiveTopology::TRIANGLE_LIST);
    EXPECT_EQ(desc.cullMode, RenderCullMode::NONE);
    EXPECT_EQ(desc.frontFace, RenderFrontFace::CLOCKWISE);
    // The whole array is checked, not only the first renderTargetCount entries, which would be
    // none: the count is 0 by default. A caller who raises the count then finds writable targets
    // whose format is still to be set.
    for (std::uint32_t i = 0; i < renderMaxRenderTargets; i++) {
        EXPECT_EQ(desc.renderTargetFormat[i], RenderFormat::UNKNOWN);
        EXPECT_EQ(desc.renderTargetBlend[i].renderTargetWriteMask, 0xF);
    }
    EXPECT_EQ(desc.renderTargetCount, 0u);
    EXPECT_EQ(desc.logicOp, RenderLogicOperation::NOOP);
    EXPECT_EQ(desc.depthTargetFormat, RenderFormat::UNKNOWN);
    EXPECT_EQ(desc.inputSlotsCount, 0u);
    EXPECT_EQ(desc.inputElementsCount, 0u);
    EXPECT_EQ(desc.specConstantsCount, 0u);
}

// 0xFFFFFFFF as a count asks for all that remains after the first index. It is cut to the
// texture's real size later, so the default view needs no knowledge of the texture.
TEST(RecordDefaultsTest, TextureViewViewsEverythingWithIdentityMapping) {
    const RenderTextureViewDesc view;
    EXPECT_EQ(view.mipLevels, 0xFFFFFFFFu);
    EXPECT_EQ(view.mipSlice, 0u);
    EXPECT_EQ(view.arraySize, 0xFFFFFFFFu);
    EXPECT_EQ(view.arrayIndex, 0u);
    EXPECT_EQ(view.componentMapping.r, RenderSwizzle::IDENTITY);
    EXPECT_EQ(view.componentMapping.a, RenderSwizzle::IDENTITY);
    // Checked at compile time: a wider swizzle type or an added member stops the build.
    static_assert(sizeof(RenderComponentMapping) == 4, "one byte per channel");
}

// The colour and the depth and stencil pair overlap, so writing one destroys the other. The format
// is what tells a reader which of them is valid, and it has to be set along with the value.
TEST(RecordDefaultsTest, ClearValueIsOpaqueBlackAndHoldsDepthInTheSameStorage) {
    RenderClearValue clear;
    EXPECT_EQ(clear.format, RenderFormat::UNKNOWN);
    EXPECT_EQ(clear.color.r, 0.0f);
    EXPECT_EQ(clear.color.g, 0.0f);
    EXPECT_EQ(clear.color.b, 0.0f);
    EXPECT_EQ(clear.color.a, 1.0f);
    clear.format = RenderFormat::D32_FLOAT;
    // This overwrites the colour checked above. From here on only depthStencil may be read.
    clear.depthStencil = {1.0f, 0};
    EXPECT_EQ(clear.depthStencil.depth, 1.0f);
    // The size leaves room for the format and one colour only. Separate storage for the depth
    // pair, or a tag of its own, would make the record larger and fail here.
    EXPECT_EQ(sizeof(RenderClearValue), sizeof(RenderFormat) + sizeof(RenderColor));
}

TEST(RecordDefaultsTest, DeviceDescriptionNameIsUnknown) {
    const RenderDeviceDescription description;
    EXPECT_EQ(description.name, "Unknown");
    EXPECT_EQ(description.type, RenderDeviceType::UNKNOWN);
}

// The rule is: nothing if the first index is at or past the end, otherwise the smaller of the
// request and available - first.
TEST(ViewedCountTest, ClampsToWhatIsLeftFromTheFirstIndex) {
    struct Case {
        std::uint32_t available, first, requested, expected;
    };
    // With 10 available and first index 3, 7 are left: a request for 4 stays 4 and a request for 8
    // becomes 7. With first index 12, the unsigned 10 - 12 would wrap to 4294967294, so the
    // expected 0 shows that the end is checked.
    const Case cases[] = {
        {10, 0, renderAllRemaining, 10},  // default: every level
        {10, 3, renderAllRemaining, 7},   // every level from the first named one
        {10, 3, 4, 4},                    // fits
        {10, 3, 8, 7},                    // more than is left
        {10, 9, 1, 1},
        {10, 10, 1, 0},                   // first index at the end
        {10, 12, renderAllRemaining, 0},  // past the end: no underflow
        {0, 0, renderAllRemaining, 0},
    };
    for (const Case& c : cases) {
        // The trace prints the three inputs, which identify the row when a check fails.
        SCOPED_TRACE(testing::Message() << c.available << " " << c.first << " " << c.requested);
        EXPECT_EQ(clampViewedCount(c.available, c.first, c.requested), c.expected);
    }
}

TEST(BitSetTest, CombinesAndTests) {
    const RenderBufferFlags flags = RenderBufferFlags::VERTEX | RenderBufferFlags::STORAGE;
    // The two flags are the bits 0x1 and 0x4, which join to 0x5.
    EXPECT_EQ(bits(flags), 0x5u);
    EXPECT_TRUE(hasAny(flags, RenderBufferFlags::STORAGE));
    // hasAny needs only one common bit, so this must be false because neither of the two flags is
    // in the set.
    EXPECT_FALSE(hasAny(flags, RenderBufferFlags::INDEX | RenderBufferFlags::UNORDERED_ACCESS));
    RenderBufferFlags masked = flags;
    // Clearing a flag means masking with its complement. This needs ~ to stay within the
    // enumeration type, and &= to work on it.
    masked &= ~RenderBufferFlags::VERTEX;
    EXPECT_EQ(masked, RenderBufferFlags::STORAGE);
    EXPECT_EQ(bits(RenderColorWriteEnable::RED | RenderColorWriteEnable::GREEN | RenderColorWriteEnable::BLUE |
                   RenderColorWriteEnable::ALPHA),
              bits(RenderColorWriteEnable::ALL));
}

// The fold joins the checks with &&, so a single class that fails turns the whole result false.
// The compiler's message does not say which class it was.
template <typename... T>
constexpr bool allAbstractWithVirtualDestructors() {
    return ((std::is_abstract_v<T> && std::has_virtual_destructor_v<T>) && ...);
}

// Objects are owned and deleted through these base classes. Deleting a derived object through a
// base without a virtual destructor is undefined behaviour, so a new object class belongs in this
// list too.
static_assert(allAbstractWithVirtualDestructors<
              RenderInterface, RenderDevice, RenderCommandQueue, RenderCommandList, RenderCommandFence,
              RenderCommandSemaphore, RenderSwapChain, RenderFramebuffer, RenderQueryPool, RenderBuffer,
              RenderBufferFormattedView, RenderTexture, RenderTextureView, RenderAccelerationStructure, RenderPool,
              RenderShader, RenderSampler, RenderPipeline, RenderPipelineLayout, RenderDescriptorSet>());

// A swap chain whose only own behaviour is counting its destruction.
class CountingSwapChain : public RenderSwapChain {
public:
    // The counter is held by reference and belongs to the caller. It must outlive the swap chain,
    // since the destructor still writes to it.
    explicit CountingSwapChain(int& destroyed) : destroyedCount(destroyed) {}
    ~CountingSwapChain() override { destroyedCount++; }
    // This and the following overrides exist so that the class can be instantiated. A new pure
    // virtual function in RenderSwapChain needs an override here before the test builds again.
    bool present(std::uint32_t, RenderCommandSemaphore**, std::uint32_t) override { return false; }
    void wait() override {}
    bool resize() override { return false; }
    bool needsResize() const override { return false; }
    void setVsyncEnabled(bool) override {}
    bool isVsyncEnabled() const override { return false; }
    std::uint32_t getWidth() const override { return 0; }
    std::uint32_t getHeight() const override { return 0; }
    RenderTexture* getTexture(std::uint32_t) override { return nullptr; }
    std::uint32_t getTextureCount() const override { return 0; }
    bool acquireTexture(RenderCommandSemaphore*, std::uint32_t*) override { return false; }
    RenderWindow getWindow() const override { return {}; }
    bool isEmpty() const override { return true; }
    std::uint32_t getRefreshRate() const override { return 0; }

private:
    int& destroyedCount;
};

TEST(ObjectClassesTest, OwnersDestroyThroughTheBaseAndTheReservedHookDoesNothing) {
    int destroyed = 0;
    {
        // The pointer has the base type, so leaving the block deletes the object through
        // RenderSwapChain. The counter reaches 1 only if that runs the derived destructor, and
        // exactly once.
        std::unique_ptr<RenderSwapChain> swapChain = std::make_unique<CountingSwapChain>(destroyed);
        // The class does not override the hook, so this call also shows that the base supplies a
        // body for it.
        swapChain->reservedHook();
        EXPECT_TRUE(swapChain->isEmpty());
    }
    EXPECT_EQ(destroyed, 1);
}

}  // namespace
}  // namespace torvid

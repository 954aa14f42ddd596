// The objects the Vulkan device makes, created on this machine's software
// device (lavapipe) with the Khronos validation layer switched on by the
// test environment: any message of the layer, a leaked object included,
// stops the test. Failure paths are reached by swapping one loaded entry
// point for one that fails.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "descriptor_set_records.h"
#include "vulkan_acceleration_structure.h"
#include "vulkan_buffer.h"
#include "vulkan_descriptor_set.h"
#include "vulkan_device.h"
#include "vulkan_framebuffer.h"
#include "vulkan_interface.h"
#include "vulkan_mapping.h"
#include "vulkan_pipeline.h"
#include "vulkan_pipeline_layout.h"
#include "vulkan_query_pool.h"
#include "vulkan_sampler.h"
#include "vulkan_shader.h"
#include "testbench/vulkan_device_fixture.h"
#include "testbench/vulkan_test_output.h"
#include "vulkan_texture.h"

namespace torvid {
namespace {

using testing::MatchesRegex;
using testing_support::printedBy;

// One descriptor write as the driver received it.
struct RecordedWrite {
    // The defaults describe a write that filled nothing in. VK_DESCRIPTOR_TYPE_MAX_ENUM is no real
    // descriptor type, so a record whose type was never set can't pass for a sampler, whose type
    // value is 0.
    std::uint32_t binding = 0;
    std::uint32_t arrayElement = 0;
    VkDescriptorType type = VK_DESCRIPTOR_TYPE_MAX_ENUM;
    // Of the next three fields, a record fills those whose pointer was set in the driver's write.
    // The others stay null, which lets a test check that an image write carries no sampler or that
    // a buffer write carries no texel view.
    VkDescriptorBufferInfo buffer{};
    VkDescriptorImageInfo image{};
    VkBufferView texelView = VK_NULL_HANDLE;
};

// Records descriptor writes while it lives, passing them on.
class RecordingDescriptorUpdates {
public:
    // Member initialisers run before the body, so saved_ holds the entry point as it was before
    // the lambda replaces it. One recorder may live at a time: a second would save the lambda
    // itself as the call to forward to, and the lambda would then call itself without end.
    RecordingDescriptorUpdates() : saved_(vkUpdateDescriptorSets) {
        // The list is static and outlasts each recorder, so it is emptied here; otherwise writes
        // from an earlier recording would count towards this one.
        writes.clear();
        forward = saved_;
        // A lambda converts to a plain function pointer only when it captures nothing, so it can't
        // reach saved_. That is why the list and the forwarding pointer are static.
        vkUpdateDescriptorSets = [](VkDevice device, std::uint32_t writeCount, const VkWriteDescriptorSet* writeInfos,
                                    std::uint32_t copyCount, const VkCopyDescriptorSet* copies) {
            for (std::uint32_t i = 0; i < writeCount; i++) {
                const VkWriteDescriptorSet& info = writeInfos[i];
                RecordedWrite write;
                write.binding = info.dstBinding;
                write.arrayElement = info.dstArrayElement;
                write.type = info.descriptorType;
                // The info pointers are valid just for the duration of the call, so what they
                // point at is copied. One element is taken, which is enough as long as each write
                // carries a single descriptor, as checked below.
                if (info.pBufferInfo != nullptr)
                    write.buffer = *info.pBufferInfo;
                if (info.pImageInfo != nullptr)
                    write.image = *info.pImageInfo;
                if (info.pTexelBufferView != nullptr)
                    write.texelView = *info.pTexelBufferView;
                EXPECT_EQ(info.descriptorCount, 1u);
                writes.push_back(write);
            }
            // Copies are not recorded, so one turning up would go unseen by the tests; it fails
            // the test here instead.
            EXPECT_EQ(copyCount, 0u);
            // The real call still runs, so the set is really updated and the validation layer
            // judges the same writes that were recorded.
            forward(device, writeCount, writeInfos, copyCount, copies);
        };
    }
    // Puts the saved entry point back, so calls made after the recorder's scope reach the driver
    // directly. The recorded writes stay readable until the next recorder is made.
    ~RecordingDescriptorUpdates() { vkUpdateDescriptorSets = saved_; }
    // A copy would restore the entry point in its own destructor and so end the recording while
    // the first object still lives.
    RecordingDescriptorUpdates(const RecordingDescriptorUpdates&) = delete;
    RecordingDescriptorUpdates& operator=(const RecordingDescriptorUpdates&) = delete;

    static inline std::vector<RecordedWrite> writes;

private:
    static inline PFN_vkUpdateDescriptorSets forward = nullptr;
    PFN_vkUpdateDescriptorSets saved_;
};

// Records the render passes and framebuffers made while it lives, passing
// the calls on.
class RecordingRenderPasses {
public:
    // Saves both entry points before replacing them. As with the descriptor recorder, the lambdas
    // capture nothing and work through static members, so two of these must not overlap.
    RecordingRenderPasses() : savedRenderPass_(vkCreateRenderPass), savedFramebuffer_(vkCreateFramebuffer) {
        attachments.clear();
        colorReferences.clear();
        // depthReference itself is not reset here. Its content means something only while
        // hasDepthReference is true.
        hasDepthReference = false;
        framebufferViews.clear();
        forwardRenderPass = savedRenderPass_;
        forwardFramebuffer = savedFramebuffer_;
        vkCreateRenderPass = [](VkDevice device, const VkRenderPassCreateInfo* info,
                                const VkAllocationCallbacks* callbacks, VkRenderPass* renderPass) {
            // The arrays belong to the caller, so they are copied. assign replaces the earlier
            // content: after several calls the lists describe the latest render pass, unlike the
            // descriptor recorder, which appends.
            attachments.assign(info->pAttachments, info->pAttachments + info->attachmentCount);
            // The first subpass is the one recorded; the count check further down makes a render
            // pass with several subpasses fail the test instead of being half seen.
            const VkSubpassDescription& subpass = info->pSubpasses[0];
            colorReferences.assign(subpass.pColorAttachments,
                                   subpass.pColorAttachments + subpass.colorAttachmentCount);
            hasDepthReference = subpass.pDepthStencilAttachment != nullptr;
            // Without a depth attachment the pointer is null and the old depthReference stays as
            // it was, so a reader has to look at hasDepthReference first.
            if (hasDepthReference)
                depthReference = *subpass.pDepthStencilAttachment;
            EXPECT_EQ(info->subpassCount, 1u);
            EXPECT_EQ(info->dependencyCount, 0u);
            return forwardRenderPass(device, info, callbacks, renderPass);
        };
        vkCreateFramebuffer = [](VkDevice device, const VkFramebufferCreateInfo* info,
                                 const VkAllocationCallbacks* callbacks, VkFramebuffer* framebuffer) {
            // Keeps the views in attachment order, so a test can compare them with the order in
            // which colours and depth were given. Like the render pass lists, it holds the latest
            // call.
            framebufferViews.assign(info->pAttachments, info->pAttachments + info->attachmentCount);
            EXPECT_EQ(info->layers, 1u);
            return forwardFramebuffer(device, info, callbacks, framebuffer);
        };
    }
    // Both pointers go back together, each to the value this object found.
    ~RecordingRenderPasses() {
        vkCreateRenderPass = savedRenderPass_;
        vkCreateFramebuffer = savedFramebuffer_;
    }
    RecordingRenderPasses(const RecordingRenderPasses&) = delete;
    RecordingRenderPasses& operator=(const RecordingRenderPasses&) = delete;

    static inline std::vector<VkAttachmentDescription> attachments;
    static inline std::vector<VkAttachmentReference> colorReferences;
    static inline VkAttachmentReference depthReference{};
    static inline bool hasDepthReference = false;
    static inline std::vector<VkImageView> framebufferViews;

private:
    static inline PFN_vkCreateRenderPass forwardRenderPass = nullptr;
    static inline PFN_vkCreateFramebuffer forwardFramebuffer = nullptr;
    PFN_vkCreateRenderPass savedRenderPass_;
    PFN_vkCreateFramebuffer savedFramebuffer_;
};

// The sharing each buffer and image was created with, recorded while it
// lives. Passed on to the driver, or refused with out-of-memory when the
// request names families the device does not have.
class RecordingResourceSharing {
public:
    // One creation request reduced to what the sharing tests compare: the mode and the queue
    // families it named.
    struct Sharing {
        VkSharingMode mode = VK_SHARING_MODE_MAX_ENUM;
        std::vector<std::uint32_t> families;
        // The families compare in order and by count, so {0, 1} equals neither {1, 0} nor {0, 0,
        // 1}. A request that repeats a family would therefore fail the comparison.
        bool operator==(const Sharing&) const = default;
    };

    // With refuse true, each request is still recorded but answered with an error before it
    // reaches the driver or the layer. That allows requests the device could not carry out. The
    // two swap members are built first, and the body then takes the replaced entry points from
    // them for the static recorders to call.
    explicit RecordingResourceSharing(bool refuse)
        : buffer_(vkCreateBuffer, recordBuffer), image_(vkCreateImage, recordImage) {
        // Emptied for each recorder, since the lists are static and the tests compare them whole.
        buffers.clear();
        images.clear();
        refused = refuse;
        forwardBuffer = buffer_.saved();
        forwardImage = image_.saved();
    }

    static inline std::vector<Sharing> buffers;
    static inline std::vector<Sharing> images;

private:
    // VKAPI_PTR gives the function the calling convention of the PFN type it is assigned to;
    // without it the pointer types could differ on some platforms.
    static VkResult VKAPI_PTR recordBuffer(VkDevice device, const VkBufferCreateInfo* info,
                                           const VkAllocationCallbacks* callbacks, VkBuffer* buffer) {
        // Recording comes before the refusal, so a refused request still shows up in the list.
        buffers.push_back(sharingOf(*info));
        return refused ? VK_ERROR_OUT_OF_DEVICE_MEMORY : forwardBuffer(device, info, callbacks, buffer);
    }
    static VkResult VKAPI_PTR recordImage(VkDevice device, const VkImageCreateInfo* info,
                                          const VkAllocationCallbacks* callbacks, VkImage* image) {
        images.push_back(sharingOf(*info));
        return refused ? VK_ERROR_OUT_OF_DEVICE_MEMORY : forwardImage(device, info, callbacks, image);
    }
    // VkBufferCreateInfo and VkImageCreateInfo are unrelated types that name their sharing fields
    // alike, so one template reads both.
    template <typename CreateInfo>
    static Sharing sharingOf(const CreateInfo& info) {
        Sharing sharing{info.sharingMode, {}};
        // A request without a family list gives an empty vector, and its count must then be 0. An
        // exclusive request that leaves the list out is recorded as {VK_SHARING_MODE_EXCLUSIVE,
        // {}}.
        if (info.pQueueFamilyIndices != nullptr)
            sharing.families.assign(info.pQueueFamilyIndices, info.pQueueFamilyIndices + info.queueFamilyIndexCount);
        else
            EXPECT_EQ(info.queueFamilyIndexCount, 0u);
        return sharing;
    }

    // Static because the recorders are plain functions without an object; they see the state set
    // by the latest constructor.
    static inline bool refused = false;
    static inline PFN_vkCreateBuffer forwardBuffer = nullptr;
    static inline PFN_vkCreateImage forwardImage = nullptr;
    // Members rather than locals of the constructor, so the swaps last as long as the recorder
    // does.
    testing_support::SwappedEntryPoint<PFN_vkCreateBuffer> buffer_;
    testing_support::SwappedEntryPoint<PFN_vkCreateImage> image_;
};

using testing_support::FailingEntryPoint;
using testing_support::outOfMemoryCode;
using testing_support::shaderCode;

// Adds nothing to the shared device fixture beyond a suite name of its own, and serves as the base
// of the pipeline tests further down.
class VulkanObjectsTest : public testing_support::VulkanDeviceTest {};


// Buffers.

TEST_F(VulkanObjectsTest, BuffersOfEveryHeapAreCreatedAndMapped) {
    struct Case {
        RenderHeapType heap;
        bool committed;
    };
    // One case asks for a committed buffer and three do not, so the dedicated flag is checked in
    // both directions and can't pass by being constant.
    const Case cases[] = {{RenderHeapType::DEFAULT, false},
                          {RenderHeapType::UPLOAD, true},
                          {RenderHeapType::READBACK, false},
                          {RenderHeapType::GPU_UPLOAD, false}};
    for (const Case& c : cases) {
        testing_support::PrintedOutput printed;
        // made runs the factory and leaves what was printed meanwhile in printed. An empty err is
        // the sign that no failure line came out.
        const auto created = made<RenderBuffer>(
            [&] { return buffer(c.heap, RenderBufferFlags::STORAGE | RenderBufferFlags::VERTEX, 1024, c.committed); },
            printed);
        // The object is dereferenced on the next lines, so a null pointer has to end the test here
        // rather than just be noted.
        ASSERT_NE(created, nullptr);
        EXPECT_EQ(printed.err, "");
        const auto& vulkanBuffer = static_cast<const VulkanBuffer&>(*created);
        ASSERT_NE(vulkanBuffer.vk, VK_NULL_HANDLE);
        EXPECT_EQ(vulkanBuffer.allocation.dedicated, c.committed);
        // An allocation may be larger than the buffer, because the driver rounds sizes up to its
        // alignment. The requested size itself is compared exactly through desc.size.
        EXPECT_GE(vulkanBuffer.allocationInfo.size, 1024u);
        EXPECT_EQ(vulkanBuffer.pool, nullptr);
        EXPECT_EQ(vulkanBuffer.desc.size, 1024u);
        // DEFAULT buffers are checked for creation alone; the other three heaps go on to be mapped
        // and written.
        if (c.heap == RenderHeapType::DEFAULT)
            continue;
        auto* data = static_cast<std::uint8_t*>(created->map(0, nullptr));
        ASSERT_NE(data, nullptr);
        // Writes all 1024 bytes, so a mapping that covered less than the whole buffer would be
        // touched past its end.
        std::memset(data, 0x5A, 1024);
        // Maps nest: a second map gives the same pointer.
        EXPECT_EQ(created->map(0, nullptr), data);
        // Two maps need two unmaps. Dropping one of these would leave the buffer mapped when it is
        // destroyed.
        created->unmap(0, nullptr);
        created->unmap(0, nullptr);
    }
}

// Runs the same two creations twice, first with the device's real queue families and then with a
// made-up set of indices, and compares the sharing each request asked for.
TEST_F(VulkanObjectsTest, BuffersAndTexturesAreSharedBetweenTheQueueFamiliesInUse) {
    using Sharing = RecordingResourceSharing::Sharing;
    // Both objects are created before either handle is looked at, so a failed buffer doesn't keep
    // the texture from being requested. The buffer comes first, which fixes the order of the two
    // failure lines expected at the end. Both objects are destroyed when the lambda returns.
    const auto makeBoth = [&] {
        const auto made = buffer(RenderHeapType::DEFAULT, RenderBufferFlags::STORAGE, 256);
        const auto texture = device->createTexture(textureDesc(RenderFormat::R8G8B8A8_UNORM, RenderTextureFlags{}));
        return static_cast<const VulkanBuffer&>(*made).vk != VK_NULL_HANDLE &&
               static_cast<const VulkanTexture&>(*texture).vk != VK_NULL_HANDLE;
    };
    // The software device has one family for all three list types: the
    // resources stay exclusive, which the layer checks as they are made.
    ASSERT_EQ(vulkan->queueFamilies.size(), 1u);
    {
        const RecordingResourceSharing recording(false);
        EXPECT_TRUE(makeBoth());
        // The lists are compared whole, so exactly one buffer and one image may have been
        // requested; a helper resource made on the side would show here.
        EXPECT_EQ(RecordingResourceSharing::buffers, (std::vector<Sharing>{{VK_SHARING_MODE_EXCLUSIVE, {}}}));
        EXPECT_EQ(RecordingResourceSharing::images, (std::vector<Sharing>{{VK_SHARING_MODE_EXCLUSIVE, {}}}));
    }
    // As on a device whose copies go to a transfer-only family 1; the
    // requests stop before the layer, which knows of no family 1 here.
    const std::array<std::uint32_t, 3> ownFamilies = vulkan->queueFamilyIndices;
    testing_support::PrintedOutput printed;
    {
        // Refuses each request, since family 1 does not exist on this device and the layer would
        // stop the test if it saw it.
        const RecordingResourceSharing recording(true);
        // Three list types on two distinct families. The expected list is {0, 1}: family 0 is
        // named twice here and must appear once in the request, because Vulkan wants the entries
        // of a concurrent list to be unique.
        vulkan->queueFamilyIndices = {0, 0, 1};
        printed = printedBy([&] { EXPECT_FALSE(makeBoth()); });
        // The indices go back before anything else uses the device. The check inside the lambda is
        // an EXPECT, so a failing one doesn't leave the function before this line.
        vulkan->queueFamilyIndices = ownFamilies;
        EXPECT_EQ(RecordingResourceSharing::buffers, (std::vector<Sharing>{{VK_SHARING_MODE_CONCURRENT, {0, 1}}}));
        EXPECT_EQ(RecordingResourceSharing::images, (std::vector<Sharing>{{VK_SHARING_MODE_CONCURRENT, {0, 1}}}));
    }
    // One line for each refused resource, and nothing more. The lines name the allocator's call,
    // through which both requests were made.
    EXPECT_EQ(printed.err, std::string("vmaCreateBuffer failed with error code ") + outOfMemoryCode + ".\n" +
                               "vmaCreateImage failed with error code " + outOfMemoryCode + ".\n");
}

// Checks whichever of two states the device is in. With null descriptors an empty vertex slot can
// be bound as a null handle, so no buffer is kept for it; without them the device must hold a
// small real buffer.
TEST_F(VulkanObjectsTest, TheDeviceHasANullVertexBufferOnlyWithoutNullDescriptors) {
    if (vulkan->nullDescriptorSupported) {
        EXPECT_EQ(vulkan->nullBuffer, nullptr);
        return;
    }
    ASSERT_NE(vulkan->nullBuffer, nullptr);
    const auto& nullBuffer = static_cast<const VulkanBuffer&>(*vulkan->nullBuffer);
    EXPECT_NE(nullBuffer.vk, VK_NULL_HANDLE);
    EXPECT_EQ(nullBuffer.desc.size, 16u);
    // The flags are compared for equality, so the buffer must carry the vertex usage and no other.
    EXPECT_EQ(nullBuffer.desc.flags, RenderBufferFlags::VERTEX);
}

// The buffer has to be created on any device; the address is looked at only where the capability
// is reported. The skip therefore stands after the creation check, not at the top.
TEST_F(VulkanObjectsTest, ConstantBuffersHaveADeviceAddressWhenTheDeviceOffersThem) {
    const auto constants = buffer(RenderHeapType::DEFAULT, RenderBufferFlags::CONSTANT, 256);
    const auto& vulkanBuffer = static_cast<const VulkanBuffer&>(*constants);
    ASSERT_NE(vulkanBuffer.vk, VK_NULL_HANDLE);
    if (!vulkan->capabilities.bufferDeviceAddress)
        GTEST_SKIP() << "the device offers no buffer device addresses";
    // Zero is Vulkan's null device address, so a usable one has to differ from it.
    EXPECT_NE(constants->getDeviceAddress(), 0u);
}

TEST_F(VulkanObjectsTest, FormattedViewsCoverTheWholeBuffer) {
    // 512 bytes hold 128 texels of R32_UINT at 4 bytes each, with nothing left over.
    const auto texels = buffer(RenderHeapType::DEFAULT, RenderBufferFlags::FORMATTED | RenderBufferFlags::STORAGE, 512);
    testing_support::PrintedOutput printed;
    const auto view =
        made<RenderBufferFormattedView>([&] { return texels->createBufferFormattedView(RenderFormat::R32_UINT); },
                                        printed);
    EXPECT_EQ(printed.err, "");
    const auto& vulkanView = static_cast<const VulkanBufferFormattedView&>(*view);
    EXPECT_NE(vulkanView.vk, VK_NULL_HANDLE);
    // The view refers to its buffer by pointer, so the buffer has to outlive it. Here it does:
    // texels is declared first and so destroyed last.
    EXPECT_EQ(vulkanView.buffer, texels.get());
}

// Fails each step of a buffer's life in turn: creation, memory, mapping and view. In each creation
// case the caller still gets an object, whose handle is null, and exactly one line is printed.
TEST_F(VulkanObjectsTest, BufferFailuresPrintTheirLineAndLeaveNoHandle) {
    testing_support::PrintedOutput printed;
    {
        // The entry point fails until the end of the enclosing braces. Each failure has its own
        // block so that the next one starts from working entry points.
        FailingEntryPoint failing(vkCreateBuffer);
        const auto failed =
            made<RenderBuffer>([&] { return buffer(RenderHeapType::UPLOAD, RenderBufferFlags::VERTEX, 64); }, printed);
        // A failed creation is told by a null handle inside the object, not by a null pointer, so
        // callers may use the pointer without checking it first.
        ASSERT_NE(failed, nullptr);
        EXPECT_EQ(static_cast<const VulkanBuffer&>(*failed).vk, VK_NULL_HANDLE);
        EXPECT_EQ(printed.err, std::string("vmaCreateBuffer failed with error code ") + outOfMemoryCode + ".\n");
        // Mapping a buffer without memory fails and says so.
        printed = printedBy([&] { EXPECT_EQ(failed->map(0, nullptr), nullptr); });
        // The code is the VkResult printed as 32 bits: 0xFFFFFFFB is -5,
        // VK_ERROR_MEMORY_MAP_FAILED. It differs from the out-of-memory code because no swapped
        // entry point produced it; there was no memory to map.
        EXPECT_EQ(printed.err, "vmaMapMemory failed with error code 0xFFFFFFFB.\n");
    }
    {
        // Memory refused after the buffer exists: the buffer is released too
        // (the layer reports leaks at device destruction).
        FailingEntryPoint failing(vkAllocateMemory);
        const auto failed =
            made<RenderBuffer>([&] { return buffer(RenderHeapType::DEFAULT, RenderBufferFlags::INDEX, 64); }, printed);
        EXPECT_EQ(static_cast<const VulkanBuffer&>(*failed).vk, VK_NULL_HANDLE);
        // The same line as for a failed vkCreateBuffer: the allocator makes buffer and memory in
        // one call, so the message doesn't tell which of the two steps failed.
        EXPECT_EQ(printed.err, std::string("vmaCreateBuffer failed with error code ") + outOfMemoryCode + ".\n");
    }
    // Made between the failure blocks, with all entry points working, so that the mapping and view
    // failures below happen on a buffer that really exists.
    const auto upload = buffer(RenderHeapType::UPLOAD, RenderBufferFlags::FORMATTED, 64);
    {
        // Here the buffer has memory and the driver's map call fails, so the printed code is the
        // driver's out-of-memory rather than the map-failed code seen above. No unmap follows a
        // map that returned null.
        FailingEntryPoint failing(vkMapMemory);
        printed = printedBy([&] { EXPECT_EQ(upload->map(0, nullptr), nullptr); });
        EXPECT_EQ(printed.err, std::string("vmaMapMemory failed with error code ") + outOfMemoryCode + ".\n");
    }
    {
        FailingEntryPoint failing(vkCreateBufferView);
        const auto view = made<RenderBufferFormattedView>(
            [&] { return upload->createBufferFormattedView(RenderFormat::R8_UNORM); }, printed);
        ASSERT_NE(view, nullptr);
        EXPECT_EQ(static_cast<const VulkanBufferFormattedView&>(*view).vk, VK_NULL_HANDLE);
        EXPECT_EQ(printed.err, std::string("vkCreateBufferView failed with error code ") + outOfMemoryCode + ".\n");
    }
}

// Textures and views.

TEST_F(VulkanObjectsTest, TexturesGetTheirImageAndOwnView) {
    struct Case {
        RenderTextureDesc desc;
        VkImageAspectFlags aspect;
    };
    // Six layers make one cube. Vulkan requires the faces of a cube to be square, so the height is
    // set to the width.
    RenderTextureDesc cube = textureDesc(RenderFormat::R8G8B8A8_UNORM, RenderTextureFlags::CUBE, 1, 6);
    cube.height = cube.width;
    RenderTextureDesc committed = textureDesc(RenderFormat::R16G16B16A16_FLOAT, RenderTextureFlags::RENDER_TARGET);
    // The one case that asks for memory of its own; the others must come out not dedicated, as the
    // last check of the loop compares.
    committed.committed = true;
    // Covers a colour image with 5 levels, a depth image, a cube and a committed image. The aspect
    // is written out per case because it depends on the format, not on the flags alone.
    const Case cases[] = {
        {textureDesc(RenderFormat::R8G8B8A8_UNORM, RenderTextureFlags::RENDER_TARGET | RenderTextureFlags::STORAGE, 5),
         VK_IMAGE_ASPECT_COLOR_BIT},
        {textureDesc(RenderFormat::D32_FLOAT, RenderTextureFlags::DEPTH_TARGET), VK_IMAGE_ASPECT_DEPTH_BIT},
        {cube, VK_IMAGE_ASPECT_COLOR_BIT},
        {committed, VK_IMAGE_ASPECT_COLOR_BIT},
    };
    for (const Case& c : cases) {
        testing_support::PrintedOutput printed;
        const auto texture = made<RenderTexture>([&] { return device->createTexture(c.desc); }, printed);
        EXPECT_EQ(printed.err, "");
        const auto& vulkanTexture = static_cast<const VulkanTexture&>(*texture);
        ASSERT_NE(vulkanTexture.vk, VK_NULL_HANDLE);
        // Besides the image, each texture makes a view of itself. Descriptor writes and
        // framebuffers fall back on it when they are given no view.
        EXPECT_NE(vulkanTexture.imageView, VK_NULL_HANDLE);
        EXPECT_TRUE(vulkanTexture.ownership);
        // A new image has no defined content or layout yet, so the tracked layout starts as
        // UNKNOWN until a first transition.
        EXPECT_EQ(vulkanTexture.textureLayout, RenderTextureLayout::UNKNOWN);
        EXPECT_EQ(vulkanTexture.imageFormat, toVk(c.desc.format));
        EXPECT_EQ(vulkanTexture.imageSubresourceRange.aspectMask, c.aspect);
        // The texture's own range spans all levels and layers it was described with, for example 6
        // layers for the cube.
        EXPECT_EQ(vulkanTexture.imageSubresourceRange.levelCount, c.desc.mipLevels);
        EXPECT_EQ(vulkanTexture.imageSubresourceRange.layerCount, c.desc.arraySize);
        EXPECT_EQ(vulkanTexture.allocation.dedicated, c.desc.committed);
    }
}

// Makes views over parts of one image with 5 levels and 12 layers, which is two cubes. A view
// whose range left the image would be reported by the validation layer and stop the test.
TEST_F(VulkanObjectsTest, TextureViewsOfLevelsLayersAndCubes) {
    RenderTextureDesc cubes = textureDesc(RenderFormat::R8G8B8A8_UNORM, RenderTextureFlags::CUBE, 5, 12);
    cubes.height = cubes.width;
    const auto texture = device->createTexture(cubes);
    struct Case {
        RenderTextureViewDimension dimension;
        std::uint32_t mipSlice, mipLevels, arrayIndex, arraySize;
    };
    // In order: the whole image; the second cube (layers 6 to 11) from level 2; the single last
    // level and last layer; and layers 3 to 6 of the first two levels. The second case asks for 10
    // levels where 5 - 2 = 3 remain, so the count has to be cut to 3 for Vulkan to accept the
    // view.
    const Case cases[] = {
        {RenderTextureViewDimension::TEXTURE_CUBE, 0, renderAllRemaining, 0, renderAllRemaining},
        {RenderTextureViewDimension::TEXTURE_CUBE, 2, 10, 6, 6},
        {RenderTextureViewDimension::TEXTURE_2D, 4, 1, 11, 1},
        {RenderTextureViewDimension::TEXTURE_2D, 0, 2, 3, 4},
    };
    for (const Case& c : cases) {
        RenderTextureViewDesc desc;
        desc.format = RenderFormat::R8G8B8A8_UNORM;
        desc.dimension = c.dimension;
        desc.mipSlice = c.mipSlice;
        desc.mipLevels = c.mipLevels;
        desc.arrayIndex = c.arrayIndex;
        desc.arraySize = c.arraySize;
        // The second entry is a bare number instead of a named swizzle. Creating the view has to
        // cope with it and print nothing.
        desc.componentMapping = {RenderSwizzle::IDENTITY, static_cast<RenderSwizzle>(7), RenderSwizzle::R,
                                 RenderSwizzle::A};
        testing_support::PrintedOutput printed;
        const auto view = made<RenderTextureView>([&] { return texture->createTextureView(desc); }, printed);
        EXPECT_EQ(printed.err, "");
        const auto& vulkanView = static_cast<const VulkanTextureView&>(*view);
        EXPECT_NE(vulkanView.vk, VK_NULL_HANDLE);
        // As with buffer views, the view keeps a pointer to its texture, which therefore has to
        // live longer.
        EXPECT_EQ(vulkanView.texture, texture.get());
    }
}

// Creates an image by hand, wraps it in a texture that does not own it, lets the texture go and
// then frees the image itself.
TEST_F(VulkanObjectsTest, ATextureOverABorrowedImageNeverFreesIt) {
    const RenderTextureDesc desc = textureDesc(RenderFormat::B8G8R8A8_UNORM, RenderTextureFlags::RENDER_TARGET);
    VkImage image = VK_NULL_HANDLE;
    VulkanAllocation allocation;
    VulkanAllocationInfo allocationInfo;
    // Goes straight to the allocator so that the test, and no texture object, holds both the image
    // and its allocation.
    ASSERT_EQ(vulkan->allocator->createImage(imageCreateInfo(desc), textureAllocationRequest(desc), image, allocation,
                                             allocationInfo),
              VK_SUCCESS);
    {
        // Borrowing is chosen by passing an existing image to the constructor. The texture still
        // makes a view of its own, and the inner scope ends it before the image is freed below.
        VulkanTexture borrowed(vulkan, desc, image);
        EXPECT_FALSE(borrowed.ownership);
        EXPECT_EQ(borrowed.vk, image);
        EXPECT_NE(borrowed.imageView, VK_NULL_HANDLE);
    }
    // Still ours to free: a double free would be reported by the layer.
    vulkan->allocator->destroyImage(image, allocation);
}

// Fails the image, its memory binding and its view in turn. The first two leave a texture without
// an image; the last leaves the image in place and just the view missing.
TEST_F(VulkanObjectsTest, TextureFailuresPrintTheirLine) {
    const RenderTextureDesc desc = textureDesc(RenderFormat::R8G8B8A8_UNORM, RenderTextureFlags::RENDER_TARGET);
    testing_support::PrintedOutput printed;
    {
        FailingEntryPoint failing(vkCreateImage);
        const auto failed = made<RenderTexture>([&] { return device->createTexture(desc); }, printed);
        ASSERT_NE(failed, nullptr);
        EXPECT_EQ(static_cast<const VulkanTexture&>(*failed).vk, VK_NULL_HANDLE);
        // No view can exist without an image. The single line expected below also shows that no
        // view creation was tried and reported on top.
        EXPECT_EQ(static_cast<const VulkanTexture&>(*failed).imageView, VK_NULL_HANDLE);
        EXPECT_EQ(printed.err, std::string("vmaCreateImage failed with error code ") + outOfMemoryCode + ".\n");
    }
    {
        // By now the image and its memory exist, so the failure has to undo both. The null handle
        // shows the image was given up, and the layer would report a leak at device destruction.
        FailingEntryPoint failing(vkBindImageMemory);
        const auto failed = made<RenderTexture>([&] { return device->createTexture(desc); }, printed);
        EXPECT_EQ(static_cast<const VulkanTexture&>(*failed).vk, VK_NULL_HANDLE);
        EXPECT_EQ(printed.err, std::string("vmaCreateImage failed with error code ") + outOfMemoryCode + ".\n");
    }
    // Created while vkCreateImageView still works, so the separate view requested below fails on a
    // complete texture.
    const auto texture = device->createTexture(desc);
    {
        FailingEntryPoint failing(vkCreateImageView);
        const auto withoutView = made<RenderTexture>([&] { return device->createTexture(desc); }, printed);
        // A failed view does not undo the texture: the image stays and has to be released with the
        // object as usual.
        EXPECT_NE(static_cast<const VulkanTexture&>(*withoutView).vk, VK_NULL_HANDLE);
        EXPECT_EQ(static_cast<const VulkanTexture&>(*withoutView).imageView, VK_NULL_HANDLE);
        EXPECT_EQ(printed.err, std::string("vkCreateImageView failed with error code ") + outOfMemoryCode + ".\n");

        RenderTextureViewDesc viewDesc;
        viewDesc.format = RenderFormat::R8G8B8A8_UNORM;
        viewDesc.dimension = RenderTextureViewDimension::TEXTURE_2D;
        // The same entry point serves views made on request, so the same line is expected, this
        // time from a view object with a null handle.
        const auto view = made<RenderTextureView>([&] { return texture->createTextureView(viewDesc); }, printed);
        ASSERT_NE(view, nullptr);
        EXPECT_EQ(static_cast<const VulkanTextureView&>(*view).vk, VK_NULL_HANDLE);
        EXPECT_EQ(printed.err, std::string("vkCreateImageView failed with error code ") + outOfMemoryCode + ".\n");
    }
}

// Samplers, shaders, acceleration structures.

TEST_F(VulkanObjectsTest, SamplersAreCreatedAndTheirFailureIsPrinted) {
    testing_support::PrintedOutput printed;
    const auto sampler = made<RenderSampler>([&] { return device->createSampler(linearSampler()); }, printed);
    EXPECT_EQ(printed.err, "");
    EXPECT_NE(static_cast<const VulkanSampler&>(*sampler).vk, VK_NULL_HANDLE);
    // Fails from here to the end of the test. The sampler made above already exists and is not
    // affected.
    FailingEntryPoint failing(vkCreateSampler);
    const auto failed = made<RenderSampler>([&] { return device->createSampler(linearSampler()); }, printed);
    ASSERT_NE(failed, nullptr);
    EXPECT_EQ(static_cast<const VulkanSampler&>(*failed).vk, VK_NULL_HANDLE);
    EXPECT_EQ(printed.err, std::string("vkCreateSampler failed with error code ") + outOfMemoryCode + ".\n");
}

TEST_F(VulkanObjectsTest, ShadersKeepTheirEntryPointName) {
    const std::vector<char> code = shaderCode("fill.comp");
    // Without the shader file there would be no code to pass on, so the test stops here with a
    // clear cause.
    ASSERT_FALSE(code.empty());
    testing_support::PrintedOutput printed;
    const auto named = made<RenderShader>(
        [&] { return device->createShader(code.data(), code.size(), "main", RenderShaderFormat::SPIRV); }, printed);
    EXPECT_EQ(printed.err, "");
    const auto& vulkanShader = static_cast<const VulkanShader&>(*named);
    EXPECT_NE(vulkanShader.vk, VK_NULL_HANDLE);
    EXPECT_EQ(vulkanShader.entryPointName, "main");
    EXPECT_EQ(vulkanShader.format, RenderShaderFormat::SPIRV);
    // A null name is accepted and kept as an empty string, so code that reads entryPointName has
    // no null to handle.
    const auto unnamed = device->createShader(code.data(), code.size(), nullptr, RenderShaderFormat::SPIRV);
    EXPECT_EQ(static_cast<const VulkanShader&>(*unnamed).entryPointName, "");

    // Placed after the two good shaders, because the swap lasts until the end of the test.
    FailingEntryPoint failing(vkCreateShaderModule);
    const auto failed = made<RenderShader>(
        [&] { return device->createShader(code.data(), code.size(), "main", RenderShaderFormat::SPIRV); }, printed);
    ASSERT_NE(failed, nullptr);
    EXPECT_EQ(static_cast<const VulkanShader&>(*failed).vk, VK_NULL_HANDLE);
    EXPECT_EQ(printed.err, std::string("vkCreateShaderModule failed with error code ") + outOfMemoryCode + ".\n");
}

// Creation is tried on a device that lacks ray tracing. It must end in one printed line and an
// object with a null handle, not in a call through an entry point that was never loaded.
TEST_F(VulkanObjectsTest, AccelerationStructuresFailPlainlyWithoutTheExtension) {
    if (vulkan->capabilities.raytracing)
        GTEST_SKIP() << "this device builds acceleration structures";
    const auto storage = buffer(RenderHeapType::DEFAULT, RenderBufferFlags::ACCELERATION_STRUCTURE, 4096);
    RenderAccelerationStructureDesc desc;
    desc.type = RenderAccelerationStructureType::BOTTOM_LEVEL;
    // Offset 256 meets Vulkan's rule that an acceleration structure starts at a multiple of 256
    // bytes, and 256 + 1024 = 1280 stays inside the 4096 byte buffer. The missing extension is
    // thus the one reason left to fail.
    desc.buffer = {storage.get(), 256};
    desc.size = 1024;
    testing_support::PrintedOutput printed;
    const auto structure =
        made<RenderAccelerationStructure>([&] { return device->createAccelerationStructure(desc); }, printed);
    ASSERT_NE(structure, nullptr);
    const auto& vulkanStructure = static_cast<const VulkanAccelerationStructure&>(*structure);
    EXPECT_EQ(vulkanStructure.vk, VK_NULL_HANDLE);
    // The type is kept even when creation failed.
    EXPECT_EQ(vulkanStructure.type, RenderAccelerationStructureType::BOTTOM_LEVEL);
    // 0xFFFFFFF9 is -7 as 32 bits, VK_ERROR_EXTENSION_NOT_PRESENT.
    EXPECT_EQ(printed.err, "vkCreateAccelerationStructureKHR failed with error code 0xFFFFFFF9.\n");
}

// Descriptor sets and pipeline layouts.

using testing_support::range;
using testing_support::setOf;

// Descriptors are addressed by a running index over the ranges, not by binding number. The test
// writes through six such indices and checks what reached the driver, then makes calls that must
// write nothing.
TEST_F(VulkanObjectsTest, DescriptorSetsTakeTexturesSamplersAndBuffersByIndex) {
    // Declared before the set, so it is destroyed after it. The set's layout uses it as an
    // immutable sampler.
    const auto sampler = device->createSampler(linearSampler());
    const RenderSampler* immutable[] = {sampler.get()};
    // Each range takes as many indices as it has descriptors. Bindings 0, 3, 4, 5, 6 and 7 become
    // indices 0-1, 2, 3, 4, 5 and 6: seven in all, so index 7 is the first past the end.
    const std::vector<RenderDescriptorRange> ranges = {
        range(RenderDescriptorRangeType::TEXTURE, 2, 0),
        range(RenderDescriptorRangeType::SAMPLER, 1, 3),
        range(RenderDescriptorRangeType::SAMPLER, 1, 4, immutable),
        range(RenderDescriptorRangeType::CONSTANT_BUFFER, 1, 5),
        range(RenderDescriptorRangeType::READ_WRITE_STRUCTURED_BUFFER, 1, 6),
        range(RenderDescriptorRangeType::FORMATTED_BUFFER, 1, 7),
    };
    testing_support::PrintedOutput printed;
    const auto set = made<RenderDescriptorSet>([&] { return device->createDescriptorSet(setOf(ranges)); }, printed);
    EXPECT_EQ(printed.err, "");
    const auto& vulkanSet = static_cast<const VulkanDescriptorSet&>(*set);
    ASSERT_NE(vulkanSet.vk, VK_NULL_HANDLE);
    EXPECT_NE(vulkanSet.descriptorPool, VK_NULL_HANDLE);
    // Index 1 is the second texture of binding 0, hence array element 1. Index 2 starts the next
    // range, which is binding 3, element 0.
    EXPECT_EQ(vulkanSet.setLayout->binding(1), (VulkanDescriptorBinding{0, 1, VK_DESCRIPTOR_TYPE_SAMPLED_IMAGE}));
    EXPECT_EQ(vulkanSet.setLayout->binding(2), (VulkanDescriptorBinding{3, 0, VK_DESCRIPTOR_TYPE_SAMPLER}));

    const auto texture =
        device->createTexture(textureDesc(RenderFormat::R8G8B8A8_UNORM, RenderTextureFlags::RENDER_TARGET));
    RenderTextureViewDesc viewDesc;
    viewDesc.format = RenderFormat::R8G8B8A8_UNORM;
    viewDesc.dimension = RenderTextureViewDimension::TEXTURE_2D;
    const auto view = texture->createTextureView(viewDesc);
    const auto constants = buffer(RenderHeapType::UPLOAD, RenderBufferFlags::CONSTANT, 256);
    const auto structured = buffer(RenderHeapType::DEFAULT, RenderBufferFlags::STORAGE, 1024);
    const auto texels = buffer(RenderHeapType::DEFAULT, RenderBufferFlags::FORMATTED, 256);
    const auto texelView = texels->createBufferFormattedView(RenderFormat::R32_FLOAT);
    // The two numbers multiply to 64, the byte offset expected in the structured buffer's write
    // below.
    const RenderBufferStructuredView elements{16, 4};

    // Starts after the set and all resources exist, so the list holds nothing but the writes of
    // the calls below.
    RecordingDescriptorUpdates recording;
    printed = printedBy([&] {
        set->setTexture(0, texture.get(), RenderTextureLayout::SHADER_READ, nullptr);
        // The first call passes no view and this one does, so both ways of picking the image view
        // are covered. Both go to binding 0, at elements 0 and 1.
        set->setTexture(1, texture.get(), RenderTextureLayout::GENERAL, view.get());
        set->setSampler(2, sampler.get());
        // A size of 0 stands for the whole buffer: the write is expected with a range of 256, the
        // buffer's size.
        set->setBuffer(4, constants.get(), 0, nullptr, nullptr);
        set->setBuffer(5, structured.get(), 512, &elements, nullptr);
        set->setBuffer(6, texels.get(), 0, nullptr, texelView.get());
        // Null objects and indices past the set write nothing.
        set->setTexture(0, nullptr, RenderTextureLayout::SHADER_READ, nullptr);
        // Indices 2 and 4 are valid and were written above, so it is the null object that has to
        // stop these calls.
        set->setSampler(2, nullptr);
        set->setBuffer(4, nullptr, 0, nullptr, nullptr);
        set->setAccelerationStructure(0, nullptr);
        // The reverse case: the sampler exists but index 7 lies past the set's last descriptor.
        set->setSampler(7, sampler.get());
    });
    EXPECT_EQ(printed.err, "");
    const std::vector<RecordedWrite>& writes = RecordingDescriptorUpdates::writes;
    // Six calls with an object and a valid index, six writes. The five calls after them added
    // none.
    ASSERT_EQ(writes.size(), 6u);
    const auto& vulkanTexture = static_cast<const VulkanTexture&>(*texture);
    EXPECT_EQ(writes[0].binding, 0u);
    EXPECT_EQ(writes[0].arrayElement, 0u);
    EXPECT_EQ(writes[0].type, VK_DESCRIPTOR_TYPE_SAMPLED_IMAGE);
    // Without an explicit view the texture's own view is written.
    EXPECT_EQ(writes[0].image.imageView, vulkanTexture.imageView);
    EXPECT_EQ(writes[0].image.imageLayout, VK_IMAGE_LAYOUT_SHADER_READ_ONLY_OPTIMAL);
    EXPECT_EQ(writes[1].arrayElement, 1u);
    EXPECT_EQ(writes[1].image.imageView, static_cast<const VulkanTextureView&>(*view).vk);
    EXPECT_EQ(writes[1].image.imageLayout, VK_IMAGE_LAYOUT_GENERAL);
    // The parts of the image info that a type does not use stay null: no sampler for a texture,
    // and no view for a sampler below.
    EXPECT_EQ(writes[1].image.sampler, VK_NULL_HANDLE);
    EXPECT_EQ(writes[2].binding, 3u);
    EXPECT_EQ(writes[2].type, VK_DESCRIPTOR_TYPE_SAMPLER);
    EXPECT_EQ(writes[2].image.sampler, static_cast<const VulkanSampler&>(*sampler).vk);
    EXPECT_EQ(writes[2].image.imageView, VK_NULL_HANDLE);
    EXPECT_EQ(writes[3].binding, 5u);
    EXPECT_EQ(writes[3].type, VK_DESCRIPTOR_TYPE_UNIFORM_BUFFER);
    EXPECT_EQ(writes[3].buffer.buffer, static_cast<const VulkanBuffer&>(*constants).vk);
    EXPECT_EQ(writes[3].buffer.offset, 0u);
    EXPECT_EQ(writes[3].buffer.range, 256u);
    EXPECT_EQ(writes[4].binding, 6u);
    EXPECT_EQ(writes[4].type, VK_DESCRIPTOR_TYPE_STORAGE_BUFFER);
    // 16 * 4 = 64 bytes, from the structured view. The range next to it is the size passed to
    // setBuffer, 512, not what remains of the 1024 byte buffer.
    EXPECT_EQ(writes[4].buffer.offset, 64u);
    EXPECT_EQ(writes[4].buffer.range, 512u);
    EXPECT_EQ(writes[4].texelView, VK_NULL_HANDLE);
    EXPECT_EQ(writes[5].binding, 7u);
    EXPECT_EQ(writes[5].type, VK_DESCRIPTOR_TYPE_UNIFORM_TEXEL_BUFFER);
    // Texel buffers are written through the view handle, not through buffer, offset and range.
    EXPECT_EQ(writes[5].texelView, static_cast<const VulkanBufferFormattedView&>(*texelView).vk);
}

TEST_F(VulkanObjectsTest, BoundlessSetsAllocateTheirVariableCount) {
    if (!vulkan->capabilities.descriptorIndexing)
        GTEST_SKIP() << "the device has no descriptor indexing";
    // The growing range comes last, since Vulkan allows a variable count on the highest binding
    // only. 8192 is the range's stated count, while the size passed with the set is what changes
    // between the rounds.
    const std::vector<RenderDescriptorRange> ranges = {range(RenderDescriptorRangeType::SAMPLER, 1, 0),
                                                       range(RenderDescriptorRangeType::TEXTURE, 8192, 1)};
    // Size 0 must not lead to an empty array: the texture write below goes to the first element in
    // both rounds, and the layer would report it if the array had no room.
    for (std::uint32_t boundlessSize : {0u, 100u}) {
        testing_support::PrintedOutput printed;
        const auto set = made<RenderDescriptorSet>(
            [&] { return device->createDescriptorSet(setOf(ranges, true, boundlessSize)); }, printed);
        EXPECT_EQ(printed.err, "");
        const auto& vulkanSet = static_cast<const VulkanDescriptorSet&>(*set);
        ASSERT_NE(vulkanSet.vk, VK_NULL_HANDLE);
        const auto texture =
            device->createTexture(textureDesc(RenderFormat::R8G8B8A8_UNORM, RenderTextureFlags::RENDER_TARGET));
        // Index 0 is the sampler, so index 1 is the first element of the boundless range.
        printed = printedBy([&] { set->setTexture(1, texture.get(), RenderTextureLayout::SHADER_READ, nullptr); });
        EXPECT_EQ(printed.err, "");
    }
}

// Fails allocation, pool and layout in turn. Each time the set object exists without a handle and
// the printed text tells which step failed.
TEST_F(VulkanObjectsTest, DescriptorSetFailuresPrintTheirLines) {
    const std::vector<RenderDescriptorRange> ranges = {range(RenderDescriptorRangeType::TEXTURE, 2, 0),
                                                       range(RenderDescriptorRangeType::SAMPLER, 1, 3)};
    const auto sampler = device->createSampler(linearSampler());
    testing_support::PrintedOutput printed;
    {
        FailingEntryPoint failing(vkAllocateDescriptorSets);
        const auto set = made<RenderDescriptorSet>([&] { return device->createDescriptorSet(setOf(ranges)); }, printed);
        ASSERT_NE(set, nullptr);
        EXPECT_EQ(static_cast<const VulkanDescriptorSet&>(*set).vk, VK_NULL_HANDLE);
        // 0xFFFFFFFE is -2, VK_ERROR_OUT_OF_DEVICE_MEMORY. The lines after it list the pool's
        // content by Vulkan type value: type 0, samplers, with 1, then type 2, sampled images,
        // with 2. The order follows the type and not the ranges, which name the textures first.
        EXPECT_EQ(printed.err, "vkAllocateDescriptorSets failed with error code 0xFFFFFFFE (rangeCount=2 boundless=0 "
                               "boundlessRangeSize=0 poolTypes=2).\n"
                               "  descriptorType=0 count=1\n"
                               "  descriptorType=2 count=2\n");
        RecordingDescriptorUpdates recording;
        // Index 2 is the sampler's valid index, so it is the missing set handle that has to stop
        // this write before it reaches the driver.
        set->setSampler(2, sampler.get());
        EXPECT_TRUE(RecordingDescriptorUpdates::writes.empty());
    }
    {
        FailingEntryPoint failing(vkCreateDescriptorPool);
        const auto set = made<RenderDescriptorSet>([&] { return device->createDescriptorSet(setOf(ranges)); }, printed);
        const auto& vulkanSet = static_cast<const VulkanDescriptorSet&>(*set);
        EXPECT_EQ(vulkanSet.descriptorPool, VK_NULL_HANDLE);
        EXPECT_EQ(vulkanSet.vk, VK_NULL_HANDLE);
        // One line in total: without a pool no allocation is attempted, or its failure would have
        // been printed too.
        EXPECT_EQ(printed.err, std::string("vkCreateDescriptorPool failed with error code ") + outOfMemoryCode + ".\n");
    }
    {
        FailingEntryPoint failing(vkCreateDescriptorSetLayout);
        // The pool is made to fail as well, so that no set is allocated with a null layout, which
        // the layer would report. Its own line may follow the layout's, which is why the check
        // below looks at the start of the text alone.
        FailingEntryPoint failingPool(vkCreateDescriptorPool);
        const auto set = made<RenderDescriptorSet>([&] { return device->createDescriptorSet(setOf(ranges)); }, printed);
        EXPECT_EQ(static_cast<const VulkanDescriptorSet&>(*set).setLayout->vk, VK_NULL_HANDLE);
        EXPECT_THAT(printed.err, testing::StartsWith(std::string("vkCreateDescriptorSetLayout failed with error code ") +
                                                     outOfMemoryCode + ".\n"));
    }
}

// Four threads create sets and layouts on one device at the same time, each with a different
// number of textures. The results are checked afterwards on the test's own thread.
TEST_F(VulkanObjectsTest, SetsAndLayoutsAreCreatedOnSeveralThreadsAtOnce) {
    const auto sampler = device->createSampler(linearSampler());
    // Two pointers, because the sampler range below has two descriptors and each needs its
    // immutable sampler. The same sampler may be named twice.
    const RenderSampler* immutable[] = {sampler.get(), sampler.get()};
    constexpr int threadCount = 4;
    constexpr int perThread = 16;
    // Sized in advance: each thread assigns to its own slots and the vectors never grow, so no
    // lock is needed around them.
    std::vector<std::unique_ptr<RenderDescriptorSet>> sets(threadCount * perThread);
    std::vector<std::unique_ptr<RenderPipelineLayout>> layouts(threadCount * perThread);
    // Wraps the whole run, so capturing starts before the first thread and ends after the last has
    // been joined. The text is not compared; the handles below tell whether creation worked.
    printedBy([&] {
        std::vector<std::thread> threads;
        for (int t = 0; t < threadCount; t++) {
            // t is captured by value because the loop changes it while the threads run. The rest
            // is shared by reference and outlives the threads, which are joined below.
            threads.emplace_back([&, t] {
                // Each thread's own shape, so scratch shared between threads
                // would show as a wrong layout.
                const std::vector<RenderDescriptorRange> ranges = {
                    range(RenderDescriptorRangeType::TEXTURE, static_cast<std::uint32_t>(t + 1), 0),
                    range(RenderDescriptorRangeType::SAMPLER, 2, 1, immutable)};
                // Refers to the thread's ranges, and layoutDesc in turn points at it. All three
                // live outside the inner loop and so stay valid for its 16 rounds.
                const RenderDescriptorSetDesc setDesc = setOf(ranges);
                RenderPipelineLayoutDesc layoutDesc;
                layoutDesc.descriptorSetDescs = &setDesc;
                layoutDesc.descriptorSetDescsCount = 1;
                for (int i = 0; i < perThread; i++) {
                    // Thread t owns the slots from t * 16 to t * 16 + 15. Thread 2 in round 3, for
                    // example, writes slot 35.
                    sets[t * perThread + i] = device->createDescriptorSet(setDesc);
                    layouts[t * perThread + i] = device->createPipelineLayout(layoutDesc);
                }
            });
        }
        // Joining has to come before the results are read and before the vector is destroyed, as
        // destroying a running std::thread ends the program.
        for (std::thread& thread : threads)
            thread.join();
    });
    for (int t = 0; t < threadCount; t++) {
        for (int i = 0; i < perThread; i++) {
            const auto& set = static_cast<const VulkanDescriptorSet&>(*sets[t * perThread + i]);
            ASSERT_NE(set.vk, VK_NULL_HANDLE);
            // Thread t has t + 1 textures at indices 0 to t, so index t + 1 must be the first
            // sampler, in binding 1. For t = 2 that is index 3; a layout mixed up with another
            // thread's would give a different binding or element here.
            EXPECT_EQ(set.setLayout->binding(static_cast<std::uint32_t>(t + 1)),
                      (VulkanDescriptorBinding{1, 0, VK_DESCRIPTOR_TYPE_SAMPLER}));
            const auto& layout = static_cast<const VulkanPipelineLayout&>(*layouts[t * perThread + i]);
            ASSERT_NE(layout.vk, VK_NULL_HANDLE);
            EXPECT_EQ(layout.descriptorSetLayouts[0]->setBindings[0].descriptorCount, static_cast<std::uint32_t>(t + 1));
        }
    }
}

// Makes an empty layout, one with two sets and a push constant range, and one that fails at the
// last step, after its set layouts were made.
TEST_F(VulkanObjectsTest, PipelineLayoutsOwnTheirSetLayouts) {
    testing_support::PrintedOutput printed;
    // A layout without sets and push constants is valid and must not be taken for a failure.
    const auto empty =
        made<RenderPipelineLayout>([&] { return device->createPipelineLayout(RenderPipelineLayoutDesc{}); }, printed);
    EXPECT_EQ(printed.err, "");
    EXPECT_NE(static_cast<const VulkanPipelineLayout&>(*empty).vk, VK_NULL_HANDLE);

    const std::vector<RenderDescriptorRange> first = {range(RenderDescriptorRangeType::TEXTURE, 1, 0),
                                                      range(RenderDescriptorRangeType::SAMPLER, 1, 1)};
    const std::vector<RenderDescriptorRange> second = {range(RenderDescriptorRangeType::CONSTANT_BUFFER, 1, 0)};
    // The set descs refer to the range vectors, so first and second have to live until the last
    // layout is created, the failing one included.
    const RenderDescriptorSetDesc sets[] = {setOf(first), setOf(second)};
    RenderPushConstantRange push;
    push.size = 16;
    push.stageFlags = RenderShaderStageFlags::VERTEX | RenderShaderStageFlags::PIXEL;
    RenderPipelineLayoutDesc desc;
    desc.pushConstantRanges = &push;
    desc.pushConstantRangesCount = 1;
    desc.descriptorSetDescs = sets;
    desc.descriptorSetDescsCount = 2;
    const auto layout = made<RenderPipelineLayout>([&] { return device->createPipelineLayout(desc); }, printed);
    EXPECT_EQ(printed.err, "");
    const auto& vulkanLayout = static_cast<const VulkanPipelineLayout&>(*layout);
    EXPECT_NE(vulkanLayout.vk, VK_NULL_HANDLE);
    ASSERT_EQ(vulkanLayout.descriptorSetLayouts.size(), 2u);
    // Looks at the second set, which would be null if just the first desc were used.
    EXPECT_NE(vulkanLayout.descriptorSetLayouts[1]->vk, VK_NULL_HANDLE);
    ASSERT_EQ(vulkanLayout.pushConstantRanges.size(), 1u);
    EXPECT_EQ(vulkanLayout.pushConstantRanges[0].size, 16u);

    // The set layouts are still created here and just the final call fails. The object must
    // release them all the same, as the layer reports leaks when the device is destroyed.
    FailingEntryPoint failing(vkCreatePipelineLayout);
    const auto failed = made<RenderPipelineLayout>([&] { return device->createPipelineLayout(desc); }, printed);
    ASSERT_NE(failed, nullptr);
    EXPECT_EQ(static_cast<const VulkanPipelineLayout&>(*failed).vk, VK_NULL_HANDLE);
    EXPECT_EQ(printed.err, std::string("vkCreatePipelineLayout failed with error code ") + outOfMemoryCode + ".\n");
}

// Pipelines.

class VulkanPipelinesTest : public VulkanObjectsTest {
protected:
    // Keeps the ranges, the set desc and the push constant range in members, so that what the
    // descs refer to lives as long as the fixture. Another call overwrites them with the same
    // values.
    std::unique_ptr<RenderPipelineLayout> computeLayout() {
        computeRanges = {range(RenderDescriptorRangeType::READ_WRITE_STRUCTURED_BUFFER, 1, 0)};
        computeSet = setOf(computeRanges);
        // Four bytes, for the compute stage alone. Range and binding have to agree with what the
        // shader declares, or the layer objects when the pipeline is made.
        computePush.size = 4;
        computePush.stageFlags = RenderShaderStageFlags::COMPUTE;
        RenderPipelineLayoutDesc desc;
        desc.pushConstantRanges = &computePush;
        desc.pushConstantRangesCount = 1;
        desc.descriptorSetDescs = &computeSet;
        desc.descriptorSetDescsCount = 1;
        return device->createPipelineLayout(desc);
    }

    // Like computeLayout, with one texture at binding 0, one sampler at binding 1 and no push
    // constants.
    std::unique_ptr<RenderPipelineLayout> graphicsLayout() {
        graphicsRanges = {range(RenderDescriptorRangeType::TEXTURE, 1, 0),
                          range(RenderDescriptorRangeType::SAMPLER, 1, 1)};
        graphicsSet = setOf(graphicsRanges);
        RenderPipelineLayoutDesc desc;
        desc.descriptorSetDescs = &graphicsSet;
        desc.descriptorSetDescsCount = 1;
        return device->createPipelineLayout(desc);
    }

    // The returned desc points at the layout, the shader and the member fillValue; it owns none of
    // them. The group size 8, 4, 2 has three different numbers, so the failure line would show a
    // swapped axis.
    RenderComputePipelineDesc computeDesc(const RenderPipelineLayout* layout, const RenderShader* computeShader) {
        RenderComputePipelineDesc desc;
        desc.pipelineLayout = layout;
        desc.computeShader = computeShader;
        desc.specConstants = &fillValue;
        desc.specConstantsCount = 1;
        desc.threadGroupSizeX = 8;
        desc.threadGroupSizeY = 4;
        desc.threadGroupSizeZ = 2;
        return desc;
    }

    // The starting point for each graphics case: one colour target, a depth target, depth test and
    // write on, and a triangle strip. Tests copy it and change single fields. pixel may be null
    // for a pipeline that writes depth alone.
    RenderGraphicsPipelineDesc graphicsDesc(const RenderPipelineLayout* layout, const RenderShader* vertex,
                                            const RenderShader* pixel) {
        RenderGraphicsPipelineDesc desc;
        desc.pipelineLayout = layout;
        desc.vertexShader = vertex;
        desc.pixelShader = pixel;
        desc.depthClipEnabled = true;
        desc.depthEnabled = true;
        desc.depthWriteEnabled = true;
        desc.depthFunction = RenderComparisonFunction::LESS;
        desc.primitiveTopology = RenderPrimitiveTopology::TRIANGLE_STRIP;
        desc.cullMode = RenderCullMode::BACK;
        desc.renderTargetCount = 1;
        desc.renderTargetFormat[0] = RenderFormat::R8G8B8A8_UNORM;
        desc.depthTargetFormat = RenderFormat::D32_FLOAT;
        // Slot, element and specialisation constant are passed by pointer to members, so a desc
        // must not be used after its fixture is gone.
        desc.inputSlots = &slot;
        desc.inputSlotsCount = 1;
        desc.inputElements = &position;
        desc.inputElementsCount = 1;
        desc.specConstants = &red;
        desc.specConstantsCount = 1;
        return desc;
    }

    std::vector<RenderDescriptorRange> computeRanges;
    RenderDescriptorSetDesc computeSet;
    RenderPushConstantRange computePush;
    std::vector<RenderDescriptorRange> graphicsRanges;
    RenderDescriptorSetDesc graphicsSet;
    RenderSpecConstant fillValue{0, 7};
    // Specialisation values travel as raw 32 bits, so a float constant is given by its bit pattern
    // instead of being converted.
    RenderSpecConstant red{0, 0x3F000000};  // 0.5f
    // 8 bytes per vertex match the one element below: two 32-bit floats.
    RenderInputSlot slot{0, 8, RenderInputSlotClassification::PER_VERTEX_DATA};
    RenderInputElement position{"POSITION", 0, 0, RenderFormat::R32G32_FLOAT, 0, 0};
};

TEST_F(VulkanPipelinesTest, ComputePipelinesAreCreated) {
    const auto layout = computeLayout();
    const auto fill = shader("fill.comp");
    testing_support::PrintedOutput printed;
    const auto pipeline =
        made<RenderPipeline>([&] { return device->createComputePipeline(computeDesc(layout.get(), fill.get())); },
                             printed);
    EXPECT_EQ(printed.err, "");
    const auto& compute = static_cast<const VulkanComputePipeline&>(*pipeline);
    EXPECT_NE(compute.vk, VK_NULL_HANDLE);
    EXPECT_EQ(compute.kind, VulkanPipelineKind::COMPUTE);
    // The name is arbitrary: a compute pipeline answers any lookup with program 0 instead of
    // failing.
    EXPECT_EQ(pipeline->getProgram("anything").programIndex, 0u);
}

// The failure line carries the running number of the compute pipeline. Two failures in a row show
// that the number moves on even when nothing was created.
TEST_F(VulkanPipelinesTest, ComputeFailuresNameTheirCreationIndex) {
    const auto layout = computeLayout();
    const auto fill = shader("fill.comp");
    FailingEntryPoint failing(vkCreateComputePipelines);
    // The counter may already have moved through earlier creations, so the expected numbers are
    // counted from here. If it stands at 5, the two lines must say index=5 and index=6 and the
    // counter must end at 7.
    const std::uint32_t first = computePipelineCreations();
    for (std::uint32_t i = 0; i < 2; i++) {
        testing_support::PrintedOutput printed;
        const auto pipeline = made<RenderPipeline>(
            [&] { return device->createComputePipeline(computeDesc(layout.get(), fill.get())); }, printed);
        ASSERT_NE(pipeline, nullptr);
        EXPECT_EQ(static_cast<const VulkanComputePipeline&>(*pipeline).vk, VK_NULL_HANDLE);
        // Besides the index, the line names the result (-2 as 32 bits), the entry point and the
        // group size set in computeDesc.
        EXPECT_EQ(printed.err, "vkCreateComputePipelines FAILED: compute pipeline index=" + std::to_string(first + i) +
                                   " VkResult=0xFFFFFFFE entry='main' localSize=(8,4,2). The driver rejected this "
                                   "shader; it will not be bound. See torvid_vulkan.cpp.\n");
    }
    EXPECT_EQ(computePipelineCreations(), first + 2);
}

// Builds four variants from one desc and expects each to give a pipeline with a render pass of its
// own. The layer checks each combination of states as it is created.
TEST_F(VulkanPipelinesTest, GraphicsPipelinesAreCreatedWithTheirRenderPass) {
    const auto layout = graphicsLayout();
    const auto vertex = shader("triangle.vert");
    const auto pixel = shader("triangle.frag");
    RenderGraphicsPipelineDesc withDynamicBias = graphicsDesc(layout.get(), vertex.get(), pixel.get());
    // The bias is left to be set while recording commands; the rest equals the first case.
    withDynamicBias.dynamicDepthBiasEnabled = true;
    RenderGraphicsPipelineDesc blended = graphicsDesc(layout.get(), vertex.get(), pixel.get());
    blended.primitiveTopology = RenderPrimitiveTopology::TRIANGLE_LIST;
    blended.renderTargetBlend[0].blendEnabled = true;
    blended.renderTargetBlend[0].srcBlend = RenderBlend::SRC_ALPHA;
    blended.renderTargetBlend[0].dstBlend = RenderBlend::INV_SRC_ALPHA;
    blended.renderTargetBlend[0].blendOp = RenderBlendOperation::ADD;
    blended.renderTargetBlend[0].srcBlendAlpha = RenderBlend::ONE;
    blended.renderTargetBlend[0].dstBlendAlpha = RenderBlend::ZERO;
    blended.renderTargetBlend[0].blendOpAlpha = RenderBlendOperation::ADD;
    blended.depthBias = 1;
    // UNKNOWN means no depth target, so the render pass has the colour attachment alone. Depth
    // test and write are switched off to match.
    blended.depthTargetFormat = RenderFormat::UNKNOWN;
    blended.depthEnabled = false;
    blended.depthWriteEnabled = false;
    blended.depthClipEnabled = false;
    // The opposite case: no pixel shader and no colour target, just depth. renderTargetFormat[0]
    // is still set from graphicsDesc, but with a count of 0 it is not in use.
    RenderGraphicsPipelineDesc depthOnly = graphicsDesc(layout.get(), vertex.get(), nullptr);
    depthOnly.renderTargetCount = 0;
    const RenderGraphicsPipelineDesc cases[] = {graphicsDesc(layout.get(), vertex.get(), pixel.get()),
                                                withDynamicBias, blended, depthOnly};
    for (const RenderGraphicsPipelineDesc& desc : cases) {
        testing_support::PrintedOutput printed;
        const auto pipeline = made<RenderPipeline>([&] { return device->createGraphicsPipeline(desc); }, printed);
        EXPECT_EQ(printed.err, "");
        const auto& graphics = static_cast<const VulkanGraphicsPipeline&>(*pipeline);
        EXPECT_NE(graphics.vk, VK_NULL_HANDLE);
        EXPECT_NE(graphics.renderPass, VK_NULL_HANDLE);
        EXPECT_EQ(graphics.kind, VulkanPipelineKind::GRAPHICS);
    }
}

// Geometry shaders are an optional device feature, so the test is skipped where the capability is
// missing.
TEST_F(VulkanPipelinesTest, GraphicsPipelinesTakeAGeometryStage) {
    if (!vulkan->capabilities.geometryShader)
        GTEST_SKIP() << "the device has no geometry shaders";
    const auto layout = graphicsLayout();
    const auto vertex = shader("triangle.vert");
    const auto geometry = shader("passthrough.geom");
    const auto pixel = shader("triangle.frag");
    RenderGraphicsPipelineDesc desc = graphicsDesc(layout.get(), vertex.get(), pixel.get());
    desc.geometryShader = geometry.get();
    desc.primitiveTopology = RenderPrimitiveTopology::TRIANGLE_LIST;
    testing_support::PrintedOutput printed;
    const auto pipeline = made<RenderPipeline>([&] { return device->createGraphicsPipeline(desc); }, printed);
    EXPECT_EQ(printed.err, "");
    EXPECT_NE(static_cast<const VulkanGraphicsPipeline&>(*pipeline).vk, VK_NULL_HANDLE);
}

TEST_F(VulkanPipelinesTest, GraphicsFailuresPrintTheirLine) {
    const auto layout = graphicsLayout();
    const auto vertex = shader("triangle.vert");
    const auto pixel = shader("triangle.frag");
    const RenderGraphicsPipelineDesc desc = graphicsDesc(layout.get(), vertex.get(), pixel.get());
    testing_support::PrintedOutput printed;
    {
        // Without its render pass no pipeline is attempted.
        FailingEntryPoint failing(vkCreateRenderPass);
        // Fails too, as a probe: if a pipeline were attempted after the failed render pass, a
        // second line would be printed and the exact comparison below would not hold.
        FailingEntryPoint failingPipeline(vkCreateGraphicsPipelines);
        const auto pipeline = made<RenderPipeline>([&] { return device->createGraphicsPipeline(desc); }, printed);
        ASSERT_NE(pipeline, nullptr);
        EXPECT_EQ(static_cast<const VulkanGraphicsPipeline&>(*pipeline).vk, VK_NULL_HANDLE);
        EXPECT_EQ(static_cast<const VulkanGraphicsPipeline&>(*pipeline).renderPass, VK_NULL_HANDLE);
        EXPECT_EQ(printed.err, std::string("vkCreateRenderPass failed with error code ") + outOfMemoryCode + ".\n");
    }
    {
        // The render pass is created this time and then left without a pipeline. It still has to
        // be released with the object, or the layer reports it.
        FailingEntryPoint failing(vkCreateGraphicsPipelines);
        const auto pipeline = made<RenderPipeline>([&] { return device->createGraphicsPipeline(desc); }, printed);
        EXPECT_EQ(static_cast<const VulkanGraphicsPipeline&>(*pipeline).vk, VK_NULL_HANDLE);
        EXPECT_EQ(printed.err,
                  std::string("vkCreateGraphicsPipelines failed with error code ") + outOfMemoryCode + ".\n");
    }
}

// Framebuffers.

TEST_F(VulkanObjectsTest, FramebuffersGatherTheirAttachments) {
    const auto color = device->createTexture(textureDesc(RenderFormat::R8G8B8A8_UNORM, RenderTextureFlags::RENDER_TARGET));
    const auto second = device->createTexture(textureDesc(RenderFormat::R8G8B8A8_UNORM, RenderTextureFlags::RENDER_TARGET));
    RenderTextureDesc depthDesc = textureDesc(RenderFormat::D32_FLOAT, RenderTextureFlags::DEPTH_TARGET);
    // Larger than the 32 by 16 colour targets, so the size checks further down can tell which
    // attachment the framebuffer took its size from. Vulkan allows attachments larger than the
    // framebuffer.
    depthDesc.width = 64;
    depthDesc.height = 48;
    const auto depth = device->createTexture(depthDesc);
    RenderTextureViewDesc viewDesc;
    viewDesc.format = RenderFormat::R8G8B8A8_UNORM;
    viewDesc.dimension = RenderTextureViewDimension::TEXTURE_2D;
    const auto secondView = second->createTextureView(viewDesc);

    const RenderTexture* colors[] = {color.get(), second.get()};
    // A null entry means the texture's own view is used; the second colour target brings an
    // explicit one.
    const RenderTextureView* views[] = {nullptr, secondView.get()};
    RenderFramebufferDesc both;
    both.colorAttachments = colors;
    both.colorAttachmentViews = views;
    both.colorAttachmentsCount = 2;
    both.depthAttachment = depth.get();
    testing_support::PrintedOutput printed;
    // Lives to the end of the test and covers both framebuffers. The second creation replaces the
    // recorded lists of the first.
    RecordingRenderPasses recording;
    const auto framebuffer = made<RenderFramebuffer>([&] { return device->createFramebuffer(both); }, printed);
    EXPECT_EQ(printed.err, "");
    const auto& vulkanFramebuffer = static_cast<const VulkanFramebuffer&>(*framebuffer);
    // The second colour attachment is its view's; depth follows the colours.
    const std::vector<VkImageView> expectedViews = {static_cast<const VulkanTexture&>(*color).imageView,
                                                    static_cast<const VulkanTextureView&>(*secondView).vk,
                                                    static_cast<const VulkanTexture&>(*depth).imageView};
    EXPECT_EQ(RecordingRenderPasses::framebufferViews, expectedViews);
    ASSERT_EQ(RecordingRenderPasses::attachments.size(), 3u);
    EXPECT_EQ(RecordingRenderPasses::attachments[1].format, VK_FORMAT_R8G8B8A8_UNORM);
    EXPECT_EQ(RecordingRenderPasses::attachments[2].format, VK_FORMAT_D32_SFLOAT);
    // Existing depth content is loaded rather than cleared or dropped, so drawing can go on from
    // what earlier passes wrote.
    EXPECT_EQ(RecordingRenderPasses::attachments[2].loadOp, VK_ATTACHMENT_LOAD_OP_LOAD);
    EXPECT_EQ(RecordingRenderPasses::attachments[2].initialLayout, VK_IMAGE_LAYOUT_DEPTH_STENCIL_ATTACHMENT_OPTIMAL);
    EXPECT_EQ(RecordingRenderPasses::colorReferences.size(), 2u);
    ASSERT_TRUE(RecordingRenderPasses::hasDepthReference);
    // Attachments 0 and 1 are the colours, so depth is attachment 2.
    EXPECT_EQ(RecordingRenderPasses::depthReference.attachment, 2u);
    EXPECT_NE(vulkanFramebuffer.vk, VK_NULL_HANDLE);
    EXPECT_NE(vulkanFramebuffer.renderPass, VK_NULL_HANDLE);
    // The size comes from the colour attachments, 32 by 16, although the depth texture is 64 by
    // 48.
    EXPECT_EQ(framebuffer->getWidth(), 32u);
    EXPECT_EQ(framebuffer->getHeight(), 16u);
    // contains is asked for the texture, and finds it even though it was attached through a
    // separate view.
    EXPECT_TRUE(vulkanFramebuffer.contains(static_cast<const VulkanTexture*>(second.get())));
    EXPECT_TRUE(vulkanFramebuffer.contains(static_cast<const VulkanTexture*>(depth.get())));
    // A format with depth alone needs no extra view; the texture's own one was used, as the
    // recorded views show.
    EXPECT_EQ(vulkanFramebuffer.depthAttachmentView, nullptr);

    RenderFramebufferDesc depthOnly;
    depthOnly.depthAttachment = depth.get();
    depthOnly.depthAttachmentReadOnly = true;
    const auto depthFramebuffer = made<RenderFramebuffer>([&] { return device->createFramebuffer(depthOnly); }, printed);
    EXPECT_EQ(printed.err, "");
    EXPECT_TRUE(RecordingRenderPasses::colorReferences.empty());
    ASSERT_EQ(RecordingRenderPasses::attachments.size(), 1u);
    // The expected operations are worked out from what this device supports, so the same checks
    // hold with and without the store operation NONE.
    const VulkanDepthAttachmentOps readOnlyOps = depthAttachmentOps(true, vulkan->loadStoreOpNoneSupported);
    EXPECT_EQ(RecordingRenderPasses::attachments[0].loadOp, readOnlyOps.loadOp);
    EXPECT_EQ(RecordingRenderPasses::attachments[0].storeOp, readOnlyOps.storeOp);
    EXPECT_EQ(RecordingRenderPasses::attachments[0].stencilLoadOp, readOnlyOps.loadOp);
    EXPECT_EQ(RecordingRenderPasses::attachments[0].stencilStoreOp, readOnlyOps.storeOp);
    // Read-only depth uses the read-only layout both on entry to the pass and in the subpass
    // reference below; the writable framebuffer above used the attachment layout.
    EXPECT_EQ(RecordingRenderPasses::attachments[0].initialLayout, VK_IMAGE_LAYOUT_DEPTH_STENCIL_READ_ONLY_OPTIMAL);
    EXPECT_EQ(RecordingRenderPasses::depthReference.layout, VK_IMAGE_LAYOUT_DEPTH_STENCIL_READ_ONLY_OPTIMAL);
    EXPECT_NE(static_cast<const VulkanFramebuffer&>(*depthFramebuffer).vk, VK_NULL_HANDLE);
    // Without colour attachments the size falls back to the depth texture's, 64 by 48.
    EXPECT_EQ(depthFramebuffer->getWidth(), 64u);
    EXPECT_EQ(depthFramebuffer->getHeight(), 48u);
    EXPECT_FALSE(static_cast<const VulkanFramebuffer&>(*depthFramebuffer)
                     .contains(static_cast<const VulkanTexture*>(color.get())));
}

// With a format that also has stencil, the framebuffer makes and holds a view of its own instead
// of using the texture's, in contrast to the D32_FLOAT case above.
TEST_F(VulkanObjectsTest, DepthStencilAttachmentsGetAViewOfTheirOwn) {
    const auto depthStencil =
        device->createTexture(textureDesc(RenderFormat::D32_FLOAT_S8_UINT, RenderTextureFlags::DEPTH_TARGET));
    RenderFramebufferDesc desc;
    desc.depthAttachment = depthStencil.get();
    testing_support::PrintedOutput printed;
    RecordingRenderPasses recording;
    const auto framebuffer = made<RenderFramebuffer>([&] { return device->createFramebuffer(desc); }, printed);
    EXPECT_EQ(printed.err, "");
    const auto& vulkanFramebuffer = static_cast<const VulkanFramebuffer&>(*framebuffer);
    EXPECT_NE(vulkanFramebuffer.vk, VK_NULL_HANDLE);
    // Dereferenced right below, so a missing view has to end the test here.
    ASSERT_NE(vulkanFramebuffer.depthAttachmentView, nullptr);
    EXPECT_NE(vulkanFramebuffer.depthAttachmentView->vk, VK_NULL_HANDLE);
    // The one view the driver received is the framebuffer's own, not the texture's.
    EXPECT_EQ(RecordingRenderPasses::framebufferViews, std::vector<VkImageView>{vulkanFramebuffer.depthAttachmentView->vk});
    ASSERT_EQ(RecordingRenderPasses::attachments.size(), 1u);
    EXPECT_EQ(RecordingRenderPasses::attachments[0].format, VK_FORMAT_D32_SFLOAT_S8_UINT);
}

TEST_F(VulkanObjectsTest, FramebufferFailuresPrintTheirLine) {
    const auto color = device->createTexture(textureDesc(RenderFormat::R8G8B8A8_UNORM, RenderTextureFlags::RENDER_TARGET));
    const RenderTexture* colors[] = {color.get()};
    RenderFramebufferDesc desc;
    desc.colorAttachments = colors;
    desc.colorAttachmentsCount = 1;
    testing_support::PrintedOutput printed;
    {
        FailingEntryPoint failing(vkCreateRenderPass);
        // A probe as in the pipeline test: the exact single line below shows that no framebuffer
        // is attempted once the render pass has failed.
        FailingEntryPoint failingFramebuffer(vkCreateFramebuffer);
        const auto framebuffer = made<RenderFramebuffer>([&] { return device->createFramebuffer(desc); }, printed);
        ASSERT_NE(framebuffer, nullptr);
        EXPECT_EQ(static_cast<const VulkanFramebuffer&>(*framebuffer).vk, VK_NULL_HANDLE);
        EXPECT_EQ(printed.err, std::string("vkCreateRenderPass failed with error code ") + outOfMemoryCode + ".\n");
    }
    {
        // Here the render pass exists and the framebuffer fails, so the object holds the first
        // without the second and has to release it.
        FailingEntryPoint failing(vkCreateFramebuffer);
        const auto framebuffer = made<RenderFramebuffer>([&] { return device->createFramebuffer(desc); }, printed);
        EXPECT_EQ(static_cast<const VulkanFramebuffer&>(*framebuffer).vk, VK_NULL_HANDLE);
        EXPECT_EQ(printed.err, std::string("vkCreateFramebuffer failed with error code ") + outOfMemoryCode + ".\n");
    }
}

// Query pools.

TEST_F(VulkanObjectsTest, QueryPoolsKeepTheirValuesUntilTheGpuWroteThem) {
    testing_support::PrintedOutput printed;
    const auto pool = made<RenderQueryPool>([&] { return device->createQueryPool(4); }, printed);
    EXPECT_EQ(printed.err, "");
    const auto& vulkanPool = static_cast<const VulkanQueryPool&>(*pool);
    ASSERT_NE(vulkanPool.vk, VK_NULL_HANDLE);
    ASSERT_EQ(pool->getCount(), 4u);
    // Results can be read before any query ran and start at 0.
    EXPECT_EQ(pool->getResults()[3], 0u);
    // Reset, but no timestamp written yet.
    runOnce([&](VkCommandBuffer commands) { vkCmdResetQueryPool(commands, vulkanPool.vk, 0, 4); });
    // Plants a value that no query wrote. If the failed read below touched the results, 77 would
    // be gone.
    const_cast<VulkanQueryPool&>(vulkanPool).results[2] = 77;
    printed = printedBy([&] { pool->queryResults(); });
    // 0x1 is VK_NOT_READY. It is a positive code and not a Vulkan error, yet it is printed like
    // one and the old results are kept.
    EXPECT_EQ(printed.err, "vkGetQueryPoolResults failed with error code 0x1.\n");
    EXPECT_EQ(pool->getResults()[2], 77u);

    runOnce([&](VkCommandBuffer commands) {
        // Each query has to be reset before it can be written, and the reset must be recorded
        // ahead of the writes in the same command buffer.
        vkCmdResetQueryPool(commands, vulkanPool.vk, 0, 4);
        for (std::uint32_t i = 0; i < 4; i++)
            vkCmdWriteTimestamp(commands, VK_PIPELINE_STAGE_BOTTOM_OF_PIPE_BIT, vulkanPool.vk, i);
    });
    printed = printedBy([&] { pool->queryResults(); });
    EXPECT_EQ(printed.err, "");
    std::uint64_t ticks[4] = {};
    // Reads the raw ticks a second time, past the pool object, to have something to compare its
    // converted values with. The stride is 8 bytes, one 64-bit value per query.
    ASSERT_EQ(vkGetQueryPoolResults(vulkan->vk, vulkanPool.vk, 0, 4, sizeof(ticks), ticks, sizeof(std::uint64_t),
                                    VK_QUERY_RESULT_64_BIT),
              VK_SUCCESS);
    // The nanoseconds per tick are a float in the device limits. The same two helpers are applied
    // here, so the loop checks that the pool converts each slot's ticks, not the arithmetic
    // itself.
    const std::uint64_t period = timestampPeriodFixed(vulkan->physicalDeviceProperties.limits.timestampPeriod);
    for (std::uint32_t i = 0; i < 4; i++)
        EXPECT_EQ(pool->getResults()[i], ticksToNanoseconds(ticks[i], period)) << i;
    EXPECT_NE(pool->getResults()[3], 0u);
    // Later timestamps may equal earlier ones when the clock is coarse, so the check allows a tie.
    EXPECT_GE(pool->getResults()[3], pool->getResults()[0]);

    FailingEntryPoint failing(vkCreateQueryPool);
    const auto failed = made<RenderQueryPool>([&] { return device->createQueryPool(4); }, printed);
    ASSERT_NE(failed, nullptr);
    EXPECT_EQ(static_cast<const VulkanQueryPool&>(*failed).vk, VK_NULL_HANDLE);
    // A failed pool reports no queries, so a caller that loops up to getCount reads nothing.
    EXPECT_EQ(failed->getCount(), 0u);
    EXPECT_EQ(printed.err, std::string("vkCreateQueryPool failed with error code ") + outOfMemoryCode + ".\n");
}

}  // namespace
}  // namespace torvid

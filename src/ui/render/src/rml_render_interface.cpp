/*
 * Records the UI's geometry into a command list: between start and end, RenderGeometry copies
 * vertices and indices into two growing upload buffers and draws them with a texture looked up by
 * handle. Textures come from named images or from pixels passed in, and are uploaded at once on a
 * separate copy queue that is waited for. With 8 samples, start redirects the draws into a
 * multisampled target, and end resolves it and blends the result onto the caller's framebuffer.
 * Buffers and textures dropped during a frame are parked until the next start, because recorded
 * commands may refer to them.
 */
#include "zephrui/rml_render_interface.h"

#include <atomic>
#include <cstdio>
#include <cstring>
#include <limits>
#include <list>
#include <unordered_map>
#include <unordered_set>

#include "image_registry.h"
#include "lumbrix/uploaded_texture.h"
#include "torvid/render_builders.h"

namespace zephrui {

namespace ui_shaders {
extern const std::uint8_t ui_vertex_spirv[];
extern const std::size_t ui_vertex_spirv_size;
extern const std::uint8_t ui_pixel_spirv[];
extern const std::size_t ui_pixel_spirv_size;
}  // namespace ui_shaders

using namespace torvid;

namespace {

// Both totals belong to the program rather than to one render interface, so a rebuilt
// implementation keeps adding to them until take_render_stats empties them.
std::atomic<std::uint64_t> batch_count{0};
std::atomic<std::uint64_t> vertex_count{0};

// The swap chain's format: the colour target of the pipelines, the format
// asked for multisampling and that of the 8x targets.
constexpr RenderFormat swap_chain_format = RenderFormat::B8G8R8A8_UNORM;
// Position 8 bytes, colour 4, texture coordinate 8. Vertices are copied raw from Rml::Vertex, so
// that struct, this stride and the input elements in make_pipeline have to agree.
constexpr std::uint32_t vertex_stride = 20;
// A 4x4 float matrix (64 bytes) followed by a 2D translation (8 bytes): the 18 floats that
// RenderGeometry and end push.
constexpr std::uint32_t push_constant_bytes = 72;
constexpr std::uint32_t fullscreen_buffer_size = 60;
constexpr std::uint32_t texture_descriptor_index = 0;
// Reserved for two 1x1 textures that RenderGeometry creates on first use. next_handle_ starts at 2
// to stay clear of them, and ReleaseTexture ignores both.
constexpr Rml::TextureHandle white_handle = 0, transparent_handle = 1;

// Starts as identity. The element at (row, column) is m[column * 4 + row], so a translation sits
// in m[12] to m[14].
struct Matrix {
    float m[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};  // column by column
};

// The product applies b first and then a to a column vector, hence projection_ * transform_ in
// start and SetTransform.
Matrix operator*(const Matrix& a, const Matrix& b) {
    Matrix r;
    for (int column = 0; column < 4; column++)
        for (int row = 0; row < 4; row++) {
            float sum = 0;
            // Row of a times column of b: r.m[12], row 0 of column 3, is a.m[0] * b.m[12] + a.m[4]
            // * b.m[13] + a.m[8] * b.m[14] + a.m[12] * b.m[15].
            for (int k = 0; k < 4; k++) sum += a.m[k * 4 + row] * b.m[column * 4 + k];
            r.m[column * 4 + row] = sum;
        }
    return r;
}

// x from 0..width to -1..1, y from 0..height to 1..-1.
Matrix orthographic(float width, float height) {
    // Transforms can push geometry off the z = 0 plane; this range maps 10000 to -1 and -10000 to
    // 1, while 0 stays at 0.
    constexpr float near_plane = -10000, far_plane = 10000;
    Matrix p;
    p.m[0] = 2 / width;
    // Negative because UI y grows downwards: with height 720, y = 0 gives 1, y = 360 gives 0 and y
    // = 720 gives -1.
    p.m[5] = -2 / height;
    p.m[10] = -2 / (far_plane - near_plane);
    p.m[12] = -1;
    p.m[13] = 1;
    p.m[14] = -(far_plane + near_plane) / (far_plane - near_plane);
    return p;
}

// An upload buffer filled front to back during a frame. `used` is the first free byte and returns
// to 0 at start; `mapped` is set by start or by growth within a frame, and cleared by end. `usage`
// survives a reallocation, so the replacement is created as the same kind of buffer.
struct DynamicBuffer {
    std::unique_ptr<RenderBuffer> buffer;
    std::uint32_t capacity = 0;
    std::uint32_t used = 0;
    std::uint8_t* mapped = nullptr;
    RenderBufferFlags usage{};
};

// A texture with the descriptor set that points at it, so a draw only has to bind the set.
// shader_read stays false until a draw has recorded the texture's transition to the sampled
// layout.
struct TextureEntry {
    std::unique_ptr<RenderTexture> texture;
    std::unique_ptr<RenderDescriptorSet> set;
    bool shader_read = false;
};

}  // namespace

// Only queue may be called from other threads, since it touches nothing but the lock-free queue;
// the tables, buffers and list_ have no locking.
class RmlRenderInterface_Lumbrix_impl final : public Rml::RenderInterface {
public:
    RmlRenderInterface_Lumbrix_impl(torvid::RenderInterface* render_interface, RenderDevice* device);
    ~RmlRenderInterface_Lumbrix_impl() override;

    void start(RenderCommandList* list, std::int32_t width, std::int32_t height);
    void end(RenderCommandList* list, RenderFramebuffer* framebuffer);
    void queue(ImageFromBytes image) { images_.queue(std::move(image)); }
    std::uint32_t sample_count() const { return samples_; }

    void RenderGeometry(Rml::Vertex* vertices, int num_vertices, int* indices, int num_indices,
                        Rml::TextureHandle texture, const Rml::Vector2f& translation) override;
    // Only stored here, like the region below; RenderGeometry turns the current scissor state into
    // a rectangle when it records a draw.
    void EnableScissorRegion(bool enable) override { scissor_enabled_ = enable; }
    void SetScissorRegion(int x, int y, int width, int height) override {
        scissor_[0] = x;
        scissor_[1] = y;
        scissor_[2] = width;
        scissor_[3] = height;
    }
    bool LoadTexture(Rml::TextureHandle& handle, Rml::Vector2i& dimensions, const Rml::String& source) override;
    bool GenerateTexture(Rml::TextureHandle& handle, const std::uint8_t* pixels, Rml::Vector2i dimensions) override;
    void ReleaseTexture(Rml::TextureHandle handle) override;
    void SetTransform(const Rml::Matrix4f* transform) override;

private:
    std::unique_ptr<RenderPipeline> make_pipeline(RenderSampleCounts samples, RenderBlend colour_source);
    void reserve_dynamic_buffer(DynamicBuffer& buffer, std::uint32_t size, bool map_now);
    std::uint32_t take_slice(DynamicBuffer& buffer, std::uint32_t bytes);
    bool create_texture(Rml::TextureHandle handle, const std::uint8_t* pixels, std::uint32_t width,
                        std::uint32_t height);
    void store_texture(Rml::TextureHandle handle, std::unique_ptr<RenderTexture> texture);
    void execute_upload();
    void make_targets(std::int32_t width, std::int32_t height);

    // Borrowed, as is the device: both must outlive this object, whose GPU resources are created
    // from them.
    torvid::RenderInterface* render_interface_;
    RenderDevice* device_;
    std::int32_t scissor_[4] = {0, 0, 0, 0};
    std::int32_t frame_width_ = 0, frame_height_ = 0;
    // Settled once in the constructor from what the device supports. The 8x targets and the
    // composite's objects are made only when this is 8.
    std::uint32_t samples_ = 1;
    RenderMultisampling multisampling_;
    // combined_ is projection_ * transform_ and has to be recomputed whenever either factor
    // changes, as start and SetTransform do.
    Matrix projection_, transform_, combined_;
    std::unordered_map<Rml::TextureHandle, TextureEntry> textures_;
    Rml::TextureHandle next_handle_ = 2;
    DynamicBuffer vertex_buffer_, index_buffer_;
    std::unique_ptr<RenderSampler> sampler_;
    std::unique_ptr<RenderShader> vertex_shader_, pixel_shader_;
    std::unique_ptr<RenderDescriptorSet> sampler_set_;
    // Kept as a member because store_texture creates another descriptor set from its description
    // for each texture.
    DescriptorSetBuilder texture_set_;
    PipelineLayoutBuilder layout_builder_;
    std::unique_ptr<RenderPipelineLayout> layout_;
    std::unique_ptr<RenderPipeline> pipeline_1x_, pipeline_8x_, pipeline_composite_;
    std::unique_ptr<RenderTexture> msaa_target_, resolve_target_;
    std::unique_ptr<RenderFramebuffer> msaa_framebuffer_;
    std::unique_ptr<RenderDescriptorSet> resolved_set_;
    std::unique_ptr<RenderBuffer> fullscreen_buffer_;
    std::unique_ptr<RenderCommandQueue> copy_queue_;
    std::unique_ptr<RenderCommandList> upload_list_;
    std::unique_ptr<RenderBuffer> staging_;
    std::unique_ptr<RenderCommandFence> fence_;
    std::uint64_t staging_capacity_ = 0;
    RenderInputSlot input_slot_{0, vertex_stride, RenderInputSlotClassification::PER_VERTEX_DATA};
    RenderCommandList* list_ = nullptr;
    bool scissor_enabled_ = false;
    std::vector<std::unique_ptr<RenderBuffer>> retired_buffers_;
    // Released textures: this frame's list may still sample them.
    std::vector<TextureEntry> retired_textures_;
    std::unordered_set<Rml::TextureHandle> missing_handles_logged_;
    ImageRegistry images_;
};

// The order of the steps matters: samples_ decides what is built, the sampler goes into its set,
// both set descriptions go into the layout, and make_pipeline reads the layout and the shaders.
RmlRenderInterface_Lumbrix_impl::RmlRenderInterface_Lumbrix_impl(torvid::RenderInterface* render_interface,
                                                                 RenderDevice* device)
    : render_interface_(render_interface), device_(device) {
    if (hasAny(device_->getSampleCountsSupported(swap_chain_format), RenderSampleCounts::COUNT_8)) {
        samples_ = 8;
        multisampling_.sampleCount = RenderSampleCounts::COUNT_8;
    }
    vertex_buffer_.usage = RenderBufferFlags::VERTEX;
    index_buffer_.usage = RenderBufferFlags::INDEX;
    // Left unmapped, since start maps both buffers. The sizes are only a beginning: 10240 bytes
    // hold 512 vertices and 4096 bytes hold 1024 indices, and take_slice grows them on demand.
    reserve_dynamic_buffer(vertex_buffer_, 10240, false);
    reserve_dynamic_buffer(index_buffer_, 4096, false);

    RenderSamplerDesc sampler;
    sampler.minFilter = RenderFilter::LINEAR;
    sampler.magFilter = RenderFilter::LINEAR;
    sampler.mipmapMode = RenderMipmapMode::LINEAR;
    // Clamping keeps linear filtering at an image's border from blending in the opposite edge.
    sampler.addressU = sampler.addressV = sampler.addressW = RenderTextureAddressMode::CLAMP;
    sampler.comparisonFunction = RenderComparisonFunction::NEVER;
    sampler.borderColor = RenderBorderColor::OPAQUE_BLACK;
    sampler.maxLOD = std::numeric_limits<float>::max();
    sampler.shaderVisibility = RenderShaderVisibility::ALL;
    sampler_ = device_->createSampler(sampler);

    // Only SPIR-V is built here; the DXIL forms need a compiler this
    // platform does not have, so a DXIL device gets no shaders.
    const RenderShaderFormat format = render_interface_->getCapabilities().shaderFormat;
    if (format == RenderShaderFormat::SPIRV) {
        vertex_shader_ = device_->createShader(ui_shaders::ui_vertex_spirv, ui_shaders::ui_vertex_spirv_size,
                                               "VSMain", format);
        pixel_shader_ = device_->createShader(ui_shaders::ui_pixel_spirv, ui_shaders::ui_pixel_spirv_size, "PSMain",
                                              format);
    } else {
        std::fprintf(stderr, "[ui] the UI shaders are not available in shader format %u\n",
                     static_cast<unsigned>(format));
    }

    DescriptorSetBuilder sampler_set;
    sampler_set.begin();
    const RenderSampler* samplers[] = {sampler_.get()};
    sampler_set.addImmutableSampler(1, samplers, 1);
    sampler_set.end();
    sampler_set_ = device_->createDescriptorSet(sampler_set.getDescriptorSetDesc());

    texture_set_.begin();
    texture_set_.addRange(RenderDescriptorRangeType::TEXTURE, 2, 1);
    texture_set_.end();

    layout_builder_.begin(false, true);
    RenderPushConstantRange push;
    push.offset = 0;
    push.size = push_constant_bytes;
    push.stageFlags = RenderShaderStageFlags::VERTEX;
    layout_builder_.addPushConstant(push);
    // The order of these two calls gives the set numbers used when binding: 0 for the sampler,
    // bound once per pass, and 1 for the texture, bound per draw.
    layout_builder_.addDescriptorSet(sampler_set.getDescriptorSetDesc());
    layout_builder_.addDescriptorSet(texture_set_.getDescriptorSetDesc());
    layout_builder_.end();
    layout_ = device_->createPipelineLayout(layout_builder_.getPipelineLayoutDesc());

    pipeline_1x_ = make_pipeline(RenderSampleCounts::COUNT_1, RenderBlend::SRC_ALPHA);
    if (samples_ == 8) {
        pipeline_8x_ = make_pipeline(RenderSampleCounts::COUNT_8, RenderBlend::SRC_ALPHA);
        // The 8x target holds colour x alpha over transparent black: it is
        // composited as premultiplied colour, or semi-transparent UI would
        // come out darkened (rgb x alpha squared).
        pipeline_composite_ = make_pipeline(RenderSampleCounts::COUNT_1, RenderBlend::ONE);
        resolved_set_ = device_->createDescriptorSet(texture_set_.getDescriptorSetDesc());
        RenderBufferDesc desc;
        desc.size = fullscreen_buffer_size;
        desc.heapType = RenderHeapType::UPLOAD;
        desc.flags = RenderBufferFlags::VERTEX;
        fullscreen_buffer_ = device_->createBuffer(desc);
        // One triangle larger than the screen, already in clip coordinates: the corners at -3 and
        // 3 lie outside the visible square, which is thus covered without a diagonal seam. Texture
        // coordinates run to 2 to match, giving (1, 1) at the clip corner (1, -1).
        const Rml::Vertex triangle[3] = {{{-1, 1}, {255, 255, 255, 255}, {0, 0}},
                                         {{-1, -3}, {255, 255, 255, 255}, {0, 2}},
                                         {{3, 1}, {255, 255, 255, 255}, {2, 0}}};
        if (fullscreen_buffer_) {
            if (void* mapped = fullscreen_buffer_->map(0, nullptr)) {
                std::memcpy(mapped, triangle, sizeof triangle);
                fullscreen_buffer_->unmap(0, nullptr);
            }
        }
    }

    // Uploads have their own queue and list, so a texture can be created in the middle of a frame
    // without touching the list being recorded. Without a copy queue upload_list_ stays null, and
    // create_texture and loads of registered images return false.
    copy_queue_ = device_->createCommandQueue(RenderCommandListType::COPY);
    if (copy_queue_) upload_list_ = copy_queue_->createCommandList();
    fence_ = device_->createCommandFence();
}

// Members go in reverse order; the GPU is not waited for (the renderer has
// stopped presenting before the UI shuts down).
RmlRenderInterface_Lumbrix_impl::~RmlRenderInterface_Lumbrix_impl() = default;

// colour_source is the one blend factor that varies: SRC_ALPHA for UI geometry, ONE for the
// composite, whose source is already multiplied by alpha. Needs layout_ and the shaders to be in
// place.
std::unique_ptr<RenderPipeline> RmlRenderInterface_Lumbrix_impl::make_pipeline(RenderSampleCounts samples,
                                                                              RenderBlend colour_source) {
    static const RenderInputElement elements[] = {
        {"POSITION", 0, 0, RenderFormat::R32G32_FLOAT, 0, 0},
        {"COLOR", 0, 1, RenderFormat::R8G8B8A8_UNORM, 0, 8},
        {"TEXCOORD", 0, 2, RenderFormat::R32G32_FLOAT, 0, 12},
    };
    RenderGraphicsPipelineDesc desc;
    desc.pipelineLayout = layout_.get();
    desc.vertexShader = vertex_shader_.get();
    desc.pixelShader = pixel_shader_.get();
    desc.depthFunction = RenderComparisonFunction::NEVER;
    desc.stencilReadMask = desc.stencilWriteMask = 0xFF;
    desc.multisampling.sampleCount = samples;
    desc.primitiveTopology = RenderPrimitiveTopology::TRIANGLE_LIST;
    // Without culling, geometry mirrored by a transform, which reverses its winding, is still
    // drawn.
    desc.cullMode = RenderCullMode::NONE;
    desc.frontFace = RenderFrontFace::CLOCKWISE;
    desc.renderTargetFormat[0] = swap_chain_format;
    RenderBlendDesc& blend = desc.renderTargetBlend[0];
    blend.blendEnabled = true;
    blend.srcBlend = colour_source;
    blend.dstBlend = RenderBlend::INV_SRC_ALPHA;
    blend.blendOp = RenderBlendOperation::ADD;
    // Alpha uses ONE so that the target collects coverage: a half-opaque layer over transparent
    // black leaves 0.5, and a second one 0.5 + 0.5 x 0.5 = 0.75. With SRC_ALPHA the first would
    // leave 0.25, and the composite would let too much of the game's picture through.
    blend.srcBlendAlpha = RenderBlend::ONE;
    blend.dstBlendAlpha = RenderBlend::INV_SRC_ALPHA;
    blend.blendOpAlpha = RenderBlendOperation::ADD;
    blend.renderTargetWriteMask = static_cast<std::uint8_t>(RenderColorWriteEnable::ALL);
    desc.renderTargetCount = 1;
    desc.inputSlots = &input_slot_;
    desc.inputSlotsCount = 1;
    desc.inputElements = elements;
    desc.inputElementsCount = 3;
    return device_->createGraphicsPipeline(desc);
}

// Replaces the buffer with an empty one of `size` bytes; the old contents are not carried over. If
// creation or mapping fails, `mapped` stays null, which RenderGeometry checks before writing.
void RmlRenderInterface_Lumbrix_impl::reserve_dynamic_buffer(DynamicBuffer& buffer, std::uint32_t size,
                                                             bool map_now) {
    if (buffer.mapped) buffer.buffer->unmap(0, nullptr);
    buffer.mapped = nullptr;
    // Draws already recorded this frame read the old buffer: it stays alive
    // until the next start.
    if (buffer.buffer) retired_buffers_.push_back(std::move(buffer.buffer));
    RenderBufferDesc desc;
    desc.size = size;
    desc.heapType = RenderHeapType::UPLOAD;
    desc.flags = buffer.usage;
    buffer.buffer = device_->createBuffer(desc);
    buffer.capacity = size;
    buffer.used = 0;
    // The constructor passes false because start does the mapping; take_slice passes true because
    // its caller writes to the slice right away.
    if (map_now && buffer.buffer) buffer.mapped = static_cast<std::uint8_t*>(buffer.buffer->map(0, nullptr));
}

// The offset of `bytes` new bytes in the buffer, growing it to 1.5 times
// what is needed when it is too small.
std::uint32_t RmlRenderInterface_Lumbrix_impl::take_slice(DynamicBuffer& buffer, std::uint32_t bytes) {
    // With capacity 10240 and 10000 bytes used, a request for 1000 needs 11000 and allocates
    // 16500. The offset is read after the growth, which reset `used` to 0, so that slice starts at
    // 0 in the new buffer.
    const std::uint32_t needed = buffer.used + bytes;
    if (needed > buffer.capacity) reserve_dynamic_buffer(buffer, needed + needed / 2, true);
    const std::uint32_t offset = buffer.used;
    buffer.used += bytes;
    return offset;
}

// Makes two textures of the frame's size that differ only in sample count: draws go to the
// multisampled one, and the other receives the resolve and is sampled by the composite.
void RmlRenderInterface_Lumbrix_impl::make_targets(std::int32_t width, std::int32_t height) {
    // The framebuffer refers to the old msaa_target_, so it goes before that texture is replaced.
    msaa_framebuffer_.reset();
    RenderTextureDesc desc;
    desc.dimension = RenderTextureDimension::TEXTURE_2D;
    desc.width = static_cast<std::uint32_t>(width);
    desc.height = static_cast<std::uint32_t>(height);
    desc.depth = 1;
    desc.mipLevels = 1;
    desc.arraySize = 1;
    desc.format = swap_chain_format;
    desc.flags = RenderTextureFlags::RENDER_TARGET;
    desc.committed = true;
    resolve_target_ = device_->createTexture(desc);
    // Set only after the resolve target has been created, so it applies to the second texture
    // alone.
    desc.multisampling = multisampling_;
    msaa_target_ = device_->createTexture(desc);
    const RenderTexture* attachments[] = {msaa_target_.get()};
    RenderFramebufferDesc framebuffer;
    framebuffer.colorAttachments = attachments;
    framebuffer.colorAttachmentsCount = 1;
    msaa_framebuffer_ = device_->createFramebuffer(framebuffer);
    // The set would otherwise keep pointing at the previous resolve target, so it is rewritten
    // whenever the textures are recreated.
    if (resolved_set_)
        resolved_set_->setTexture(texture_descriptor_index, resolve_target_.get(), RenderTextureLayout::SHADER_READ,
                                  nullptr);
}

// Opens a frame that end has to close. With 1 sample no framebuffer is set here, so the draws go
// to whichever one the caller has bound on the list.
void RmlRenderInterface_Lumbrix_impl::start(RenderCommandList* list, std::int32_t width, std::int32_t height) {
    list_ = list;
    if (samples_ == 8) {
        // Compared before frame_width_ and frame_height_ are updated below, so a resize is
        // noticed; an unchanged size reuses the targets.
        if (width != frame_width_ || height != frame_height_ || !msaa_target_) make_targets(width, height);
        list_->setPipeline(pipeline_8x_.get());
    } else {
        list_->setPipeline(pipeline_1x_.get());
    }
    list_->setGraphicsPipelineLayout(layout_.get());
    list_->setGraphicsDescriptorSet(sampler_set_.get(), 0);
    frame_width_ = width;
    frame_height_ = height;
    projection_ = orthographic(static_cast<float>(width), static_cast<float>(height));
    // transform_ persists from one frame to the next until SetTransform replaces it, so the new
    // projection is combined with it here.
    combined_ = projection_ * transform_;
    retired_buffers_.clear();
    retired_textures_.clear();
    for (DynamicBuffer* buffer : {&vertex_buffer_, &index_buffer_}) {
        buffer->used = 0;
        if (buffer->buffer && !buffer->mapped)
            buffer->mapped = static_cast<std::uint8_t*>(buffer->buffer->map(0, nullptr));
    }
    if (samples_ == 8) {
        // The previous end left the target as a resolve source, or it is new; either way it must
        // be in the colour layout before it is cleared and drawn to.
        const RenderTextureBarrier to_color{msaa_target_.get(), RenderTextureLayout::COLOR_WRITE};
        list_->barriers(RenderBarrierStages::GRAPHICS, nullptr, 0, &to_color, 1);
        list_->setFramebuffer(msaa_framebuffer_.get());
        // The composite relies on transparent black: pixels that no draw touches keep alpha 0 and
        // leave the game's picture unchanged.
        list_->clearColor(0, RenderColor{0, 0, 0, 0}, nullptr, 0);
    }
}

// Records one indexed draw. Vertices and indices are copied into this frame's buffers, so the
// caller's arrays are not needed after the return. Negative counts are treated as 0.
void RmlRenderInterface_Lumbrix_impl::RenderGeometry(Rml::Vertex* vertices, int num_vertices, int* indices,
                                                     int num_indices, Rml::TextureHandle texture,
                                                     const Rml::Vector2f& translation) {
    // Counted before the frame check, so calls made outside a frame are included.
    batch_count.fetch_add(1, std::memory_order_relaxed);
    vertex_count.fetch_add(num_vertices > 0 ? static_cast<std::uint64_t>(num_vertices) : 0, std::memory_order_relaxed);
    if (!list_) return;  // outside a frame there is no list to record into
    // The two reserved textures are made here when first drawn with, which also covers the
    // transparent handle that LoadTexture gives out for unknown names.
    if (texture <= transparent_handle && !textures_.contains(texture)) {
        const std::uint8_t pixel[4] = {0xFF, 0xFF, 0xFF, static_cast<std::uint8_t>(texture == white_handle ? 0xFF : 0)};
        const std::uint8_t transparent[4] = {0, 0, 0, 0};
        create_texture(texture, texture == white_handle ? pixel : transparent, 1, 1);
    }
    auto entry = textures_.find(texture);
    if (entry == textures_.end()) {
        // Unknown handles would throw on the present thread: draw them
        // transparent instead, and say so once per handle.
        if (missing_handles_logged_.insert(texture).second)
            std::fprintf(stderr, "[ui] texture %llu is not loaded -- drawing it transparent\n",
                         static_cast<unsigned long long>(texture));
        if (!textures_.contains(transparent_handle)) {
            const std::uint8_t transparent[4] = {0, 0, 0, 0};
            create_texture(transparent_handle, transparent, 1, 1);
        }
        // Looked up again because the creation above may have added the entry; if that failed too,
        // the draw is dropped.
        entry = textures_.find(transparent_handle);
        if (entry == textures_.end()) return;
    }

    const std::uint32_t vertex_bytes = static_cast<std::uint32_t>(std::max(num_vertices, 0)) * vertex_stride;
    const std::uint32_t index_bytes = static_cast<std::uint32_t>(std::max(num_indices, 0)) * 4;
    // Either call may replace its buffer, so the `mapped` pointers and the buffers themselves are
    // read only after both slices are taken.
    const std::uint32_t vertex_offset = take_slice(vertex_buffer_, vertex_bytes);
    const std::uint32_t index_offset = take_slice(index_buffer_, index_bytes);
    if (!vertex_buffer_.mapped || !index_buffer_.mapped) return;
    std::memcpy(vertex_buffer_.mapped + vertex_offset, vertices, vertex_bytes);
    std::memcpy(index_buffer_.mapped + index_offset, indices, index_bytes);

    const RenderViewport viewport{0, 0, static_cast<float>(frame_width_), static_cast<float>(frame_height_), 0, 1};
    list_->setViewports(&viewport, 1);
    // The rectangle takes edges rather than a size: x 10 with width 100 gives left 10 and right
    // 110. With scissoring off the whole frame is set explicitly, since the list would otherwise
    // keep the previous draw's rectangle.
    const RenderRect scissor = scissor_enabled_
                                   ? RenderRect{scissor_[0], scissor_[1], scissor_[0] + scissor_[2], scissor_[1] + scissor_[3]}
                                   : RenderRect{0, 0, frame_width_, frame_height_};
    list_->setScissors(&scissor, 1);
    // Both views start at this draw's own slices, so the engine's indices, which count from its
    // first vertex, work unchanged and the draw's base values stay 0.
    const RenderIndexBufferView index_view{{index_buffer_.buffer.get(), index_offset}, index_bytes, RenderFormat::R32_UINT};
    list_->setIndexBuffer(&index_view);
    const RenderVertexBufferView vertex_view{{vertex_buffer_.buffer.get(), vertex_offset}, vertex_bytes};
    list_->setVertexBuffers(0, &vertex_view, 1, &input_slot_);

    TextureEntry& used = entry->second;
    // The layout change is recorded once per texture, ahead of its first draw, to match the
    // SHADER_READ layout written into its descriptor set.
    if (!used.shader_read) {
        const RenderTextureBarrier to_read{used.texture.get(), RenderTextureLayout::SHADER_READ};
        list_->barriers(RenderBarrierStages::GRAPHICS, nullptr, 0, &to_read, 1);
        used.shader_read = true;
    }
    list_->setGraphicsDescriptorSet(used.set.get(), 1);
    float constants[18];
    // The translation travels beside the matrix, so combined_ need not be recomputed for a draw
    // that only moves its geometry.
    std::memcpy(constants, combined_.m, sizeof combined_.m);
    constants[16] = translation.x;
    constants[17] = translation.y;
    list_->setGraphicsPushConstants(0, constants, 0, push_constant_bytes);
    list_->drawIndexedInstanced(static_cast<std::uint32_t>(std::max(num_indices, 0)), 1, 0, 0, 0);
}

// Closes the frame. `framebuffer` is used for 8x frames only; with 1 sample the draws are already
// in the caller's target and just the buffers are unmapped.
void RmlRenderInterface_Lumbrix_impl::end(RenderCommandList* list, RenderFramebuffer* framebuffer) {
    if (samples_ == 8) {
        // Resolving averages a pixel's 8 samples into one, so an edge pixel half covered by opaque
        // UI keeps about half its alpha. Both textures need their resolve layouts first, and the
        // result then has to become readable by the shader.
        const RenderTextureBarrier to_resolve[] = {{msaa_target_.get(), RenderTextureLayout::RESOLVE_SOURCE},
                                                   {resolve_target_.get(), RenderTextureLayout::RESOLVE_DEST}};
        list->barriers(RenderBarrierStages::COPY, nullptr, 0, to_resolve, 2);
        list->resolveTexture(resolve_target_.get(), msaa_target_.get());
        const RenderTextureBarrier to_read{resolve_target_.get(), RenderTextureLayout::SHADER_READ};
        list->barriers(RenderBarrierStages::GRAPHICS, nullptr, 0, &to_read, 1);
        list->setFramebuffer(framebuffer);
        list->setPipeline(pipeline_composite_.get());
        list->setGraphicsPipelineLayout(layout_.get());
        list->setGraphicsDescriptorSet(sampler_set_.get(), 0);
        list->setGraphicsDescriptorSet(resolved_set_.get(), 1);
        // Its own viewport: an empty frame has no draw whose viewport stays.
        const RenderViewport viewport{0, 0, static_cast<float>(frame_width_), static_cast<float>(frame_height_), 0, 1};
        list->setViewports(&viewport, 1);
        const RenderRect scissor{0, 0, frame_width_, frame_height_};
        list->setScissors(&scissor, 1);
        const RenderVertexBufferView view{{fullscreen_buffer_.get(), 0}, fullscreen_buffer_size};
        list->setVertexBuffers(0, &view, 1, &input_slot_);
        // The triangle is already in clip coordinates, so it gets no projection and a zero
        // translation.
        const Matrix identity;
        float constants[18] = {};
        std::memcpy(constants, identity.m, sizeof identity.m);
        list->setGraphicsPushConstants(0, constants, 0, push_constant_bytes);
        list->drawInstanced(3, 1, 0, 0);
    }
    // Done in both modes; clearing `mapped` makes the next start map the buffer again.
    for (DynamicBuffer* buffer : {&vertex_buffer_, &index_buffer_}) {
        if (buffer->mapped) buffer->buffer->unmap(0, nullptr);
        buffer->mapped = nullptr;
    }
    list_ = nullptr;
}

// Blocks until the copy has finished, so the caller may free or refill the staging buffer and
// begin upload_list_ again right after. The list must have been ended before the call.
void RmlRenderInterface_Lumbrix_impl::execute_upload() {
    const RenderCommandList* lists[] = {upload_list_.get()};
    copy_queue_->executeCommandLists(lists, 1, nullptr, 0, nullptr, 0, fence_.get());
    copy_queue_->waitForCommandFence(fence_.get());
}

// Files the texture with a descriptor set of its own under `handle`, replacing an entry already
// there. The entry's shader_read starts false, so the first draw records the transition.
void RmlRenderInterface_Lumbrix_impl::store_texture(Rml::TextureHandle handle, std::unique_ptr<RenderTexture> texture) {
    TextureEntry entry;
    entry.set = device_->createDescriptorSet(texture_set_.getDescriptorSetDesc());
    // Has to come before the move below, which leaves `texture` null.
    if (entry.set) entry.set->setTexture(texture_descriptor_index, texture.get(), RenderTextureLayout::SHADER_READ, nullptr);
    entry.texture = std::move(texture);
    textures_[handle] = std::move(entry);
}

// Uploads tightly packed rows of width * 4 bytes and waits for the copy. On false the table is
// left untouched, so RenderGeometry treats the handle as unknown.
bool RmlRenderInterface_Lumbrix_impl::create_texture(Rml::TextureHandle handle, const std::uint8_t* pixels,
                                                     std::uint32_t width, std::uint32_t height) {
    std::unique_ptr<RenderTexture> texture = device_->createTexture(Lumbrix::rgba8TextureDesc(width, height));
    if (!texture || !upload_list_) return false;
    // The staging buffer is kept and grows by half again when too small.
    const std::uint32_t pitch = Lumbrix::stagingRowPitch(width);
    // Staging rows lie `pitch` bytes apart, which need not equal width * 4, so the size follows
    // the pitch. Widening to 64 bits before multiplying keeps a large image from wrapping.
    const std::uint64_t needed = std::uint64_t{pitch} * height;
    if (staging_capacity_ < needed || !staging_) {
        // A need of 4000 bytes allocates 6000, so a following upload of 5000 reuses the buffer.
        staging_capacity_ = needed * 3 / 2;
        RenderBufferDesc staging;
        staging.size = staging_capacity_;
        staging.heapType = RenderHeapType::UPLOAD;
        staging_ = device_->createBuffer(staging);
        if (!staging_) return false;
    }
    auto* mapped = static_cast<std::uint8_t*>(staging_->map(0, nullptr));
    if (!mapped) return false;
    Lumbrix::copyRows(mapped, pitch, pixels, width * 4, width * 4, height);
    staging_->unmap(0, nullptr);
    upload_list_->begin();
    Lumbrix::recordTextureUpload(upload_list_.get(), texture.get(), staging_.get(), width, height, pitch);
    upload_list_->end();
    execute_upload();
    store_texture(handle, std::move(texture));
    return true;
}

bool RmlRenderInterface_Lumbrix_impl::GenerateTexture(Rml::TextureHandle& handle, const std::uint8_t* pixels,
                                                      Rml::Vector2i dimensions) {
    // An empty image has nothing to upload and shares the white texture instead of using up a
    // handle.
    if (dimensions.x <= 0 || dimensions.y <= 0) {
        handle = white_handle;
        return true;
    }
    // The number is spent even when the creation fails; released numbers are not handed out again,
    // so an old handle does not come to name another texture.
    handle = next_handle_++;
    return create_texture(handle, pixels, static_cast<std::uint32_t>(dimensions.x),
                          static_cast<std::uint32_t>(dimensions.y));
}

// Looks `source` up as a registered name and opens no file. An unknown name still returns true,
// with the transparent texture reported as a 1x1 image, so it does not count as a failed load.
bool RmlRenderInterface_Lumbrix_impl::LoadTexture(Rml::TextureHandle& handle, Rml::Vector2i& dimensions,
                                                  const Rml::String& source) {
    // This is where the queue is emptied: an image queued earlier becomes visible to the lookup
    // below, and a name that was missing before can be found on a later load.
    images_.drain();
    const ImageFromBytes* image = images_.find(source);
    if (!image) {
        if (ImageRegistry::first_miss(source))
            std::fprintf(stderr,
                         "[ui] no image registered as \"%s\" -- drawing a 1x1 transparent texture instead. The bytes "
                         "must be registered before the document that references them is created.\n",
                         source.c_str());
        handle = transparent_handle;
        dimensions = {1, 1};
        return true;
    }
    if (!upload_list_) return false;
    // Held here because the recorded copy reads from it: it must live until execute_upload has
    // waited.
    std::unique_ptr<RenderBuffer> staging;
    std::unique_ptr<Lumbrix::UploadedTexture> uploaded;
    upload_list_->begin();
    if (image->kind == 1) {
        uploaded = std::make_unique<Lumbrix::UploadedTexture>();
        // A 2x2 image needs 2 * 2 * 4 = 16 bytes. Sizes are widened before multiplying so the
        // product is not cut to 32 bits; zero or negative sizes and too short a buffer are refused
        // below.
        const std::uint64_t expected = std::uint64_t(std::max(image->width, 0)) * std::uint64_t(std::max(image->height, 0)) * 4;
        if (image->width <= 0 || image->height <= 0 || image->bytes.size() < expected ||
            !uploaded->uploadPixelsRGBA32(device_, upload_list_.get(), image->bytes.data(), image->bytes.size(),
                                          static_cast<std::uint32_t>(image->width),
                                          static_cast<std::uint32_t>(image->height),
                                          static_cast<std::uint32_t>(image->width) * 4, staging))
            uploaded.reset();
    } else if (image->kind == 0) {
        const std::vector<std::uint8_t> bytes = image->bytes;
        uploaded = Lumbrix::decode_texture_from_bytes(device_, upload_list_.get(), bytes, staging);
    }
    // The list is closed and run even when nothing could be uploaded, which leaves it ready for
    // the next begin.
    upload_list_->end();
    execute_upload();
    if (!uploaded || !uploaded->texture) return false;
    // Taken only after success, so a failed load uses up no number and leaves `handle` and
    // `dimensions` as they were.
    handle = next_handle_++;
    dimensions = {static_cast<int>(uploaded->width), static_cast<int>(uploaded->height)};
    store_texture(handle, std::move(uploaded->texture));
    return true;
}

// Takes the entry out of the table at once but keeps its GPU objects until the next start. The two
// reserved textures stay, since many users share their handles, and an unknown handle is ignored.
void RmlRenderInterface_Lumbrix_impl::ReleaseTexture(Rml::TextureHandle handle) {
    if (handle <= transparent_handle) return;
    const auto it = textures_.find(handle);
    if (it == textures_.end()) return;
    retired_textures_.push_back(std::move(it->second));
    textures_.erase(it);
}

// Applies from the next draw on; draws already recorded keep the matrix pushed with them. Null
// goes back to identity.
void RmlRenderInterface_Lumbrix_impl::SetTransform(const Rml::Matrix4f* transform) {
    transform_ = Matrix{};
    // Copied without transposing, so the engine's matrix has to be stored column by column, as
    // Matrix is.
    if (transform) std::memcpy(transform_.m, transform->data, sizeof transform_.m);
    combined_ = projection_ * transform_;
}

// The handle ---------------------------------------------------------------

RmlRenderInterface_Lumbrix::RmlRenderInterface_Lumbrix() = default;
// Defined here, where the implementation is a complete type, which unique_ptr needs in order to
// delete it.
RmlRenderInterface_Lumbrix::~RmlRenderInterface_Lumbrix() = default;

// The old implementation is destroyed before the new one is built, and its textures and registered
// images go with it. Pointers from get_rml_interface become invalid, so they must be fetched
// again.
void RmlRenderInterface_Lumbrix::init(RenderInterface* renderInterface, RenderDevice* device) {
    impl_.reset();
    impl_ = std::make_unique<RmlRenderInterface_Lumbrix_impl>(renderInterface, device);
}

Rml::RenderInterface* RmlRenderInterface_Lumbrix::get_rml_interface() { return impl_.get(); }

// Needs an implementation, as does end: init must have run, with no destroy since.
void RmlRenderInterface_Lumbrix::start(RenderCommandList* list, std::int32_t width, std::int32_t height) {
    impl_->start(list, width, height);
}

void RmlRenderInterface_Lumbrix::end(RenderCommandList* list, RenderFramebuffer* framebuffer) {
    impl_->end(list, framebuffer);
}

void RmlRenderInterface_Lumbrix::queue_image_from_bytes_file(const std::string& name, std::vector<std::uint8_t> bytes) {
    // Kind 0 carries no size, because LoadTexture takes the dimensions from the decoded texture.
    if (impl_) impl_->queue({0, 0, 0, name, std::move(bytes)});
}

void RmlRenderInterface_Lumbrix::queue_image_from_bytes_rgba32(const std::string& name,
                                                               std::vector<std::uint8_t> pixels, std::int32_t width,
                                                               std::int32_t height) {
    if (impl_) impl_->queue({1, width, height, name, std::move(pixels)});
}

// Images queued but not yet loaded are lost too; sample_count then returns 0 until the next init.
void RmlRenderInterface_Lumbrix::destroy() { impl_.reset(); }

std::uint32_t RmlRenderInterface_Lumbrix::sample_count() const { return impl_ ? impl_->sample_count() : 0; }

// Each exchange reads and zeroes its counter in one step, so an increment made at the same moment
// lands either in this result or in the next.
void take_render_stats(std::uint64_t& batches, std::uint64_t& vertices) {
    batches = batch_count.exchange(0);
    vertices = vertex_count.exchange(0);
}

}  // namespace zephrui

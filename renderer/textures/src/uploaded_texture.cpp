#include "lumbrix/uploaded_texture.h"

#include <stb_image.h>

#include <algorithm>
#include <bit>
#include <cstring>

namespace Lumbrix {

using namespace torvid;

namespace {

constexpr std::uint32_t pitchAlignment = 256;

std::uint32_t readLittle32(const std::vector<std::uint8_t>& bytes, std::size_t at) {
    return static_cast<std::uint32_t>(bytes[at]) | static_cast<std::uint32_t>(bytes[at + 1]) << 8 |
           static_cast<std::uint32_t>(bytes[at + 2]) << 16 | static_cast<std::uint32_t>(bytes[at + 3]) << 24;
}

// The 8-bit channel a mask selects; a channel without a mask reads `absent`.
std::uint8_t channel(std::uint32_t pixel, std::uint32_t mask, std::uint8_t absent) {
    if (mask == 0) return absent;
    const std::uint32_t value = (pixel & mask) >> std::countr_zero(mask);
    const std::uint32_t top = mask >> std::countr_zero(mask);
    return static_cast<std::uint8_t>(top == 0xFF ? value : value * 255 / top);
}

// An uncompressed 32-bit DDS file (the classic 128-byte header, no DX10
// extension) as RGBA8 rows, top row first. Empty when it is anything else.
std::vector<std::uint8_t> readDds(const std::vector<std::uint8_t>& bytes, std::uint32_t& width, std::uint32_t& height) {
    constexpr std::size_t headerEnd = 128;
    constexpr std::uint32_t pixelFormatRgb = 0x40, pixelFormatFourCC = 0x4;
    if (bytes.size() < headerEnd || readLittle32(bytes, 4) != 124) return {};
    height = readLittle32(bytes, 12);
    width = readLittle32(bytes, 16);
    const std::uint32_t flags = readLittle32(bytes, 80), bitCount = readLittle32(bytes, 88);
    if ((flags & pixelFormatFourCC) != 0 || (flags & pixelFormatRgb) == 0 || bitCount != 32) return {};
    if (width == 0 || height == 0 || width > 16384 || height > 16384) return {};
    const std::uint64_t pixelBytes = std::uint64_t{width} * height * 4;
    if (bytes.size() - headerEnd < pixelBytes) return {};
    const std::uint32_t r = readLittle32(bytes, 92), g = readLittle32(bytes, 96), b = readLittle32(bytes, 100);
    const std::uint32_t a = (flags & 0x1) != 0 ? readLittle32(bytes, 104) : 0;
    std::vector<std::uint8_t> rgba(pixelBytes);
    for (std::uint64_t i = 0; i < std::uint64_t{width} * height; i++) {
        const std::uint32_t pixel = readLittle32(bytes, headerEnd + i * 4);
        rgba[i * 4] = channel(pixel, r, 0);
        rgba[i * 4 + 1] = channel(pixel, g, 0);
        rgba[i * 4 + 2] = channel(pixel, b, 0);
        rgba[i * 4 + 3] = channel(pixel, a, 0xFF);
    }
    return rgba;
}

}  // namespace

RenderTextureDesc rgba8TextureDesc(std::uint32_t width, std::uint32_t height) {
    RenderTextureDesc desc;
    desc.dimension = RenderTextureDimension::TEXTURE_2D;
    desc.width = width;
    desc.height = height;
    desc.depth = 1;
    desc.mipLevels = 1;
    desc.arraySize = 1;
    desc.format = RenderFormat::R8G8B8A8_UNORM;
    return desc;
}

std::uint32_t stagingRowPitch(std::uint32_t width) {
    return (width * 4 + pitchAlignment - 1) / pitchAlignment * pitchAlignment;
}

void copyRows(std::uint8_t* destination, std::uint32_t destinationPitch, const std::uint8_t* source,
              std::uint32_t sourcePitch, std::uint32_t rowBytes, std::uint32_t rows) {
    if (destinationPitch == rowBytes && sourcePitch == rowBytes) {
        std::memcpy(destination, source, std::uint64_t{rowBytes} * rows);
        return;
    }
    for (std::uint32_t row = 0; row < rows; row++)
        std::memcpy(destination + std::uint64_t{row} * destinationPitch, source + std::uint64_t{row} * sourcePitch,
                    rowBytes);
}

void recordTextureUpload(RenderCommandList* list, RenderTexture* texture, const RenderBuffer* staging,
                         std::uint32_t width, std::uint32_t height, std::uint32_t pitch) {
    const RenderTextureBarrier toCopy{texture, RenderTextureLayout::COPY_DEST};
    list->barriers(RenderBarrierStages::COPY, nullptr, 0, &toCopy, 1);
    RenderTextureCopyLocation destination;
    destination.texture = texture;
    destination.type = RenderTextureCopyType::SUBRESOURCE;
    RenderTextureCopyLocation source;
    source.buffer = staging;
    source.type = RenderTextureCopyType::PLACED_FOOTPRINT;
    source.placedFootprint = {RenderFormat::R8G8B8A8_UNORM, width, height, 1, pitch / 4, 0};
    list->copyTextureRegion(destination, source, 0, 0, 0, nullptr);
}

bool UploadedTexture::uploadPixelsRGBA32(RenderDevice* device, RenderCommandList* list, const std::uint8_t* pixels,
                                         std::uint64_t byteCount, std::uint32_t textureWidth,
                                         std::uint32_t textureHeight, std::uint32_t rowPitch,
                                         std::unique_ptr<RenderBuffer>& staging, const void*, const void*) {
    if (textureWidth == 0 || textureHeight == 0 || rowPitch < textureWidth * 4 ||
        byteCount < std::uint64_t{rowPitch} * (textureHeight - 1) + textureWidth * 4)
        return false;
    std::unique_ptr<RenderTexture> made = device->createTexture(rgba8TextureDesc(textureWidth, textureHeight));
    if (!made) return false;
    const std::uint32_t pitch = stagingRowPitch(textureWidth);
    RenderBufferDesc bufferDesc;
    bufferDesc.size = std::uint64_t{pitch} * textureHeight;
    bufferDesc.heapType = RenderHeapType::UPLOAD;
    staging = device->createBuffer(bufferDesc);
    if (!staging) return false;
    auto* mapped = static_cast<std::uint8_t*>(staging->map(0, nullptr));
    if (!mapped) return false;
    copyRows(mapped, pitch, pixels, rowPitch, textureWidth * 4, textureHeight);
    staging->unmap(0, nullptr);
    recordTextureUpload(list, made.get(), staging.get(), textureWidth, textureHeight, pitch);
    texture = std::move(made);
    width = textureWidth;
    height = textureHeight;
    return true;
}

std::unique_ptr<UploadedTexture> decode_texture_from_bytes(RenderDevice* device, RenderCommandList* list,
                                                           const std::vector<std::uint8_t>& bytes,
                                                           std::unique_ptr<RenderBuffer>& staging, const void*,
                                                           const void*) {
    static constexpr std::uint8_t pngSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    std::uint32_t width = 0, height = 0;
    std::vector<std::uint8_t> rgba;
    if (bytes.size() >= 4 && std::memcmp(bytes.data(), "DDS ", 4) == 0) {
        rgba = readDds(bytes, width, height);
    } else if (bytes.size() >= 8 && std::memcmp(bytes.data(), pngSignature, 8) == 0 &&
               bytes.size() <= static_cast<std::size_t>(INT32_MAX)) {
        int w = 0, h = 0, channels = 0;
        stbi_uc* decoded = stbi_load_from_memory(bytes.data(), static_cast<int>(bytes.size()), &w, &h, &channels, 4);
        if (decoded) {
            width = static_cast<std::uint32_t>(w);
            height = static_cast<std::uint32_t>(h);
            rgba.assign(decoded, decoded + std::size_t{width} * height * 4);
            stbi_image_free(decoded);
        }
    }
    if (rgba.empty()) return nullptr;
    auto uploaded = std::make_unique<UploadedTexture>();
    if (!uploaded->uploadPixelsRGBA32(device, list, rgba.data(), rgba.size(), width, height, width * 4, staging))
        return nullptr;
    return uploaded;
}

}  // namespace Lumbrix

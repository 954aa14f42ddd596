// A texture made from image bytes or RGBA8 pixels: the pixels go into a
// staging buffer (rows padded to 256 bytes) and the copy into a new
// R8G8B8A8_UNORM texture is recorded on the caller's command list. The
// caller keeps the staging buffer until that list has executed.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "torvid/render_objects.h"

namespace Lumbrix {

// An image decoded from file bytes, ready to upload: its format, size and
// mip levels, each level's rows packed one after the other in `data`.
struct DecodedImage {
    struct Level {
        std::uint32_t width = 0, height = 0;  // texels
        std::uint32_t rowBytes = 0, rows = 0;  // rows of texels, or of 4 x 4 blocks
        std::uint64_t offset = 0;              // into `data`
    };
    torvid::RenderFormat format = torvid::RenderFormat::UNKNOWN;
    std::uint32_t width = 0, height = 0;
    std::vector<Level> levels;
    std::vector<std::uint8_t> data;
};

// The largest width or height of an image decoded from bytes.
inline constexpr std::uint32_t maxDecodedImageSide = 16384;

// Decodes "DDS " data (the classic header, or the DX10 one, with a format
// the render interface holds, with its mip levels) or PNG data (to RGBA8,
// one level). False, with the reason in `error`, for anything else.
bool decodeImageBytes(const std::uint8_t* bytes, std::size_t size, DecodedImage& image, std::string& error);

struct UploadedTexture {
    std::unique_ptr<torvid::RenderTexture> texture;
    std::uint32_t width = 0;
    std::uint32_t height = 0;
    std::uint32_t mipLevels = 1;
    std::uint64_t bytes = 0;  // of the texture's levels

    // Creates a width x height texture with one mip level and records, on
    // `list`, its barrier to the copy-destination layout and the copy from
    // the new staging buffer; the texture stays in that layout. False, with
    // nothing recorded, when the pixels are too few or the device makes no
    // texture or buffer. The last two arguments are unused (null).
    bool uploadPixelsRGBA32(torvid::RenderDevice* device, torvid::RenderCommandList* list, const std::uint8_t* pixels,
                            std::uint64_t byteCount, std::uint32_t width, std::uint32_t height,
                            std::uint32_t rowPitch, std::unique_ptr<torvid::RenderBuffer>& staging,
                            const void* reserved1 = nullptr, const void* reserved2 = nullptr);
    // The same for a decoded image of any format and all its levels: each
    // level's rows padded to 256 bytes in one staging buffer, each level
    // copied into its own mip level.
    bool uploadImage(torvid::RenderDevice* device, torvid::RenderCommandList* list, const DecodedImage& image,
                     std::unique_ptr<torvid::RenderBuffer>& staging);
};

// The pieces of an upload, shared with callers that keep their own staging
// buffer: a 2D R8G8B8A8_UNORM texture's description (one level, one layer),
// the row pitch of a staging image (rows padded to 256 bytes), the copy of
// rows into it, and the barrier to the copy-destination layout with the copy
// into the texture.
torvid::RenderTextureDesc rgba8TextureDesc(std::uint32_t width, std::uint32_t height);
std::uint32_t stagingRowPitch(std::uint32_t width);
void copyRows(std::uint8_t* destination, std::uint32_t destinationPitch, const std::uint8_t* source,
              std::uint32_t sourcePitch, std::uint32_t rowBytes, std::uint32_t rows);
void recordTextureUpload(torvid::RenderCommandList* list, torvid::RenderTexture* texture,
                         const torvid::RenderBuffer* staging, std::uint32_t width, std::uint32_t height,
                         std::uint32_t pitch);

// Data beginning "DDS " is read as a DDS file (its levels uploaded as they
// are), data with the PNG signature is decoded to RGBA8 and uploaded with
// uploadPixelsRGBA32; anything else, or a failed decode, gives null. A DDS
// format the render interface lacks also prints one line.
std::unique_ptr<UploadedTexture> decode_texture_from_bytes(torvid::RenderDevice* device,
                                                           torvid::RenderCommandList* list,
                                                           const std::vector<std::uint8_t>& bytes,
                                                           std::unique_ptr<torvid::RenderBuffer>& staging,
                                                           const void* reserved1 = nullptr,
                                                           const void* reserved2 = nullptr);

}  // namespace Lumbrix

/*
 * Turns image bytes, a DDS file or a PNG, into a texture on the GPU. The bytes are first decoded
 * into a `DecodedImage`, whose levels lie tightly packed in one data block, each with its own
 * offset and row size. The upload then creates the texture, copies the rows into a mapped staging
 * buffer with the padding GPU copies need, and records the copy commands in the caller's list.
 * Recording doesn't run the copy, so the staging buffer goes back to the caller, who must keep it
 * alive until the GPU has executed the list. Failures come back as false or null, and an
 * `UploadedTexture` takes its new texture and sizes only once the commands are recorded.
 */
#include "lumbrix/uploaded_texture.h"

#include "lumbrix/little_endian.h"

#include <stb_image.h>

#include <algorithm>
#include <bit>
#include <cstdio>
#include <cstring>

namespace Lumbrix {

using namespace torvid;

namespace {

// Bytes to which each row in a staging buffer is padded; both upload paths round with it, so the
// pitch in the footprint matches the rows written.
constexpr std::uint32_t pitchAlignment = 256;

// Packs four characters with the first in the lowest byte, as a little-endian read of the file
// yields them: "DXT1" becomes 0x31545844. The array length of 5 counts the terminating zero, so a
// literal of another length doesn't compile.
constexpr std::uint32_t fourCC(const char (&code)[5]) {
    return static_cast<std::uint32_t>(code[0]) | static_cast<std::uint32_t>(code[1]) << 8 |
           static_cast<std::uint32_t>(code[2]) << 16 | static_cast<std::uint32_t>(code[3]) << 24;
}

// A range test, so it relies on the enum keeping the BC formats together between these two ends.
// Layout and upload count in 4 x 4 blocks instead of texels when it holds.
bool blockCompressed(RenderFormat format) {
    return format >= RenderFormat::BC1_TYPELESS && format <= RenderFormat::BC7_UNORM_SRGB;
}

// The 8-bit channel a mask selects; a channel without a mask reads `absent`.
std::uint8_t channel(std::uint32_t pixel, std::uint32_t mask, std::uint8_t absent) {
    // Must come first: an empty mask has 32 trailing zeros, and shifting a 32-bit value by 32 is
    // undefined.
    if (mask == 0) return absent;
    // Both the value and the mask are moved down to bit 0, so `top` is the largest value the
    // channel can hold. Mask 0x00FF0000 on pixel 0x80402010 gives 0x40 unchanged; a 10-bit mask
    // has `top` 1023, and a value of 512 scales to 512 * 255 / 1023 = 127.
    const std::uint32_t value = (pixel & mask) >> std::countr_zero(mask);
    const std::uint32_t top = mask >> std::countr_zero(mask);
    return static_cast<std::uint8_t>(top == 0xFF ? value : value * 255 / top);
}

// The DXGI format numbers of DDS files' DX10 headers for the colour formats
// the render interface holds.
RenderFormat formatOfDxgi(std::uint32_t dxgi) {
    // Numbers without a case, such as 29 (the sRGB form of 28), give UNKNOWN, which readDds
    // reports as an unsupported format. A format added here needs a matching size from
    // renderFormatSize, and one in blocks must fall in the range blockCompressed tests.
    switch (dxgi) {
    case 2: return RenderFormat::R32G32B32A32_FLOAT;
    case 3: return RenderFormat::R32G32B32A32_UINT;
    case 4: return RenderFormat::R32G32B32A32_SINT;
    case 10: return RenderFormat::R16G16B16A16_FLOAT;
    case 11: return RenderFormat::R16G16B16A16_UNORM;
    case 12: return RenderFormat::R16G16B16A16_UINT;
    case 13: return RenderFormat::R16G16B16A16_SNORM;
    case 14: return RenderFormat::R16G16B16A16_SINT;
    case 16: return RenderFormat::R32G32_FLOAT;
    case 17: return RenderFormat::R32G32_UINT;
    case 18: return RenderFormat::R32G32_SINT;
    case 28: return RenderFormat::R8G8B8A8_UNORM;
    case 30: return RenderFormat::R8G8B8A8_UINT;
    case 31: return RenderFormat::R8G8B8A8_SNORM;
    case 32: return RenderFormat::R8G8B8A8_SINT;
    case 34: return RenderFormat::R16G16_FLOAT;
    case 35: return RenderFormat::R16G16_UNORM;
    case 36: return RenderFormat::R16G16_UINT;
    case 37: return RenderFormat::R16G16_SNORM;
    case 38: return RenderFormat::R16G16_SINT;
    case 41: return RenderFormat::R32_FLOAT;
    case 42: return RenderFormat::R32_UINT;
    case 43: return RenderFormat::R32_SINT;
    case 49: return RenderFormat::R8G8_UNORM;
    case 50: return RenderFormat::R8G8_UINT;
    case 51: return RenderFormat::R8G8_SNORM;
    case 52: return RenderFormat::R8G8_SINT;
    case 54: return RenderFormat::R16_FLOAT;
    case 56: return RenderFormat::R16_UNORM;
    case 57: return RenderFormat::R16_UINT;
    case 58: return RenderFormat::R16_SNORM;
    case 59: return RenderFormat::R16_SINT;
    case 61: return RenderFormat::R8_UNORM;
    case 62: return RenderFormat::R8_UINT;
    case 63: return RenderFormat::R8_SNORM;
    case 64: return RenderFormat::R8_SINT;
    case 71: return RenderFormat::BC1_UNORM;
    case 72: return RenderFormat::BC1_UNORM_SRGB;
    case 74: return RenderFormat::BC2_UNORM;
    case 75: return RenderFormat::BC2_UNORM_SRGB;
    case 77: return RenderFormat::BC3_UNORM;
    case 78: return RenderFormat::BC3_UNORM_SRGB;
    case 80: return RenderFormat::BC4_UNORM;
    case 81: return RenderFormat::BC4_SNORM;
    case 83: return RenderFormat::BC5_UNORM;
    case 84: return RenderFormat::BC5_SNORM;
    // Kept in its own channel order; the reordering into RGBA8 in readDds applies to headers that
    // describe pixels by masks, not to these numbers.
    case 87: return RenderFormat::B8G8R8A8_UNORM;
    case 95: return RenderFormat::BC6H_UF16;
    case 96: return RenderFormat::BC6H_SF16;
    case 98: return RenderFormat::BC7_UNORM;
    case 99: return RenderFormat::BC7_UNORM_SRGB;
    default: return RenderFormat::UNKNOWN;
    }
}

// Maps the older four-character codes. They carry no sRGB mark, so the colour formats come out as
// plain UNORM. DXT2 and DXT4 differ from DXT3 and DXT5 just in having premultiplied alpha, a
// distinction that is dropped here.
RenderFormat formatOfFourCC(std::uint32_t code) {
    if (code == fourCC("DXT1")) return RenderFormat::BC1_UNORM;
    if (code == fourCC("DXT2") || code == fourCC("DXT3")) return RenderFormat::BC2_UNORM;
    if (code == fourCC("DXT4") || code == fourCC("DXT5")) return RenderFormat::BC3_UNORM;
    if (code == fourCC("ATI1") || code == fourCC("BC4U")) return RenderFormat::BC4_UNORM;
    if (code == fourCC("BC4S")) return RenderFormat::BC4_SNORM;
    if (code == fourCC("ATI2") || code == fourCC("BC5U")) return RenderFormat::BC5_UNORM;
    if (code == fourCC("BC5S")) return RenderFormat::BC5_SNORM;
    return RenderFormat::UNKNOWN;
}

// Lays out the levels of a `format` image and checks that `available`
// bytes hold them.
bool layOutLevels(DecodedImage& image, std::uint32_t mipCount, std::uint64_t available, std::string& error) {
    // The format must be set before this call, since it decides the element: a 4 x 4 block for BC
    // formats, one texel otherwise.
    const bool blocks = blockCompressed(image.format);
    const std::uint32_t element = renderFormatSize(image.format);
    std::uint64_t offset = 0;
    image.levels.clear();
    for (std::uint32_t level = 0; level < mipCount; level++) {
        DecodedImage::Level l;
        // Sides halve with each level but stop at 1, so a 4 x 1 image has levels 4 x 1, 2 x 1 and
        // 1 x 1. The shift stays below 32 because readDds has already limited the level count to
        // the full chain.
        l.width = std::max(1u, image.width >> level);
        l.height = std::max(1u, image.height >> level);
        // Partial blocks count as whole ones. With 8-byte blocks a 10 x 6 level takes 3 blocks by
        // 2 rows, 24 bytes a row and 48 in all; the next level, 5 x 3, takes 2 blocks in 1 row, 16
        // bytes at offset 48.
        l.rowBytes = blocks ? (l.width + 3) / 4 * element : l.width * element;
        l.rows = blocks ? (l.height + 3) / 4 : l.height;
        l.offset = offset;
        offset += std::uint64_t{l.rowBytes} * l.rows;
        image.levels.push_back(l);
    }
    // After the loop `offset` is the end of the last level, so this one comparison covers them
    // all. The callers copy from the file without further bounds checks and depend on it.
    if (offset > available) {
        error = "the DDS data ends before its last level";
        return false;
    }
    return true;
}

// Checks the header before anything is sized from it, then picks the format from the DX10
// extension, a four-character code or channel masks, in that order. The first two keep the file's
// bytes as they are; masks lead to a conversion to RGBA8. On failure `error` holds the reason and
// `image` may be partly filled.
bool readDds(const std::uint8_t* bytes, std::size_t size, DecodedImage& image, std::string& error) {
    // Offsets from the start of the file, the 4-byte magic included: 4 + 124 = 128, and the DX10
    // extension adds 20 more.
    constexpr std::size_t headerEnd = 128, dx10End = 148;
    constexpr std::uint32_t alphaPixels = 0x1, pixelFormatFourCC = 0x4, pixelFormatRgb = 0x40;
    constexpr std::uint32_t hasMipCount = 0x20000, cubeMap = 0x200, volume = 0x200000;
    // The size test stands first so that the fixed-offset reads here and below stay inside the
    // data. The other two compare the sizes the header and its pixel format block state for
    // themselves.
    if (size < headerEnd || readLittle32(bytes + 4) != 124 || readLittle32(bytes + 76) != 32) {
        error = "the DDS header is cut short";
        return false;
    }
    image.height = readLittle32(bytes + 12);
    image.width = readLittle32(bytes + 16);
    const std::uint32_t headerFlags = readLittle32(bytes + 8);
    // The count is read only when its flag is set; without the flag, or with a count of 0, the
    // image has just its base level.
    std::uint32_t mipCount = (headerFlags & hasMipCount) != 0 ? readLittle32(bytes + 28) : 1;
    if (mipCount == 0) mipCount = 1;
    const std::uint32_t flags = readLittle32(bytes + 80), code = readLittle32(bytes + 84);
    const std::uint32_t bitCount = readLittle32(bytes + 88);
    // Done before any layout or allocation, so the level sizes and the RGBA8 buffer are computed
    // from bounded sides.
    if (image.width == 0 || image.height == 0 || image.width > maxDecodedImageSide ||
        image.height > maxDecodedImageSide) {
        error = "the DDS image is " + std::to_string(image.width) + " x " + std::to_string(image.height) +
                " texels";
        return false;
    }
    // The number of levels down to 1 x 1: for 256 x 64 the larger side is 256, whose bit width is
    // 9, for 256, 128 and so on to 1. Fewer levels are accepted.
    const std::uint32_t fullChain = std::bit_width(std::max(image.width, image.height));
    if (mipCount > fullChain) {
        error = "the DDS image declares " + std::to_string(mipCount) + " mip levels";
        return false;
    }
    if ((readLittle32(bytes + 112) & (cubeMap | volume)) != 0) {
        error = "cube and volume DDS images are not supported";
        return false;
    }
    std::size_t dataStart = headerEnd;
    if ((flags & pixelFormatFourCC) != 0 && code == fourCC("DX10")) {
        if (size < dx10End) {
            error = "the DDS header is cut short";
            return false;
        }
        const std::uint32_t dxgi = readLittle32(bytes + 128);
        // Dimension 3 is a two-dimensional texture. An array size of 0 passes like 1, and one
        // layer is read in both cases.
        if (readLittle32(bytes + 132) != 3 || readLittle32(bytes + 140) > 1) {
            error = "only single two-dimensional DDS images are supported";
            return false;
        }
        image.format = formatOfDxgi(dxgi);
        if (image.format == RenderFormat::UNKNOWN) {
            error = "the DDS format " + std::to_string(dxgi) + " is not supported";
            return false;
        }
        dataStart = dx10End;
    } else if ((flags & pixelFormatFourCC) != 0) {
        image.format = formatOfFourCC(code);
        if (image.format == RenderFormat::UNKNOWN) {
            // Unpacks the code low byte first, the reverse of fourCC. Unprintable bytes become '?'
            // so the message stays readable; a zero byte ends the text early.
            char text[5] = {static_cast<char>(code), static_cast<char>(code >> 8), static_cast<char>(code >> 16),
                            static_cast<char>(code >> 24), 0};
            for (char& c : text)
                if (c != 0 && (c < 0x20 || c > 0x7E)) c = '?';
            error = std::string("the DDS format \"") + text + "\" is not supported";
            return false;
        }
    } else if ((flags & pixelFormatRgb) != 0 && bitCount == 32) {
        const std::uint32_t r = readLittle32(bytes + 92), g = readLittle32(bytes + 96), b = readLittle32(bytes + 100);
        // The alpha mask counts only when the flag says the pixels have alpha. Otherwise it stays
        // 0, and `channel` then returns 0xFF for every pixel.
        const std::uint32_t a = (flags & alphaPixels) != 0 ? readLittle32(bytes + 104) : 0;
        image.format = RenderFormat::R8G8B8A8_UNORM;
        // Source and result both use 4 bytes per texel, so the RGBA8 layout also describes the
        // file's data. That lets the loop below convert all levels in one pass with the same index
        // on both sides.
        if (!layOutLevels(image, mipCount, size - headerEnd, error)) return false;
        const std::uint64_t total = image.levels.back().offset + std::uint64_t{image.levels.back().rowBytes} *
                                                                     image.levels.back().rows;
        image.data.resize(total);
        // Any channel order is turned into RGBA8; a missing alpha is opaque.
        for (std::uint64_t i = 0; i < total / 4; i++) {
            const std::uint32_t pixel = readLittle32(bytes + headerEnd + i * 4);
            image.data[i * 4] = channel(pixel, r, 0);
            image.data[i * 4 + 1] = channel(pixel, g, 0);
            image.data[i * 4 + 2] = channel(pixel, b, 0);
            image.data[i * 4 + 3] = channel(pixel, a, 0xFF);
        }
        return true;
    } else {
        error = "the DDS pixel format is not supported";
        return false;
    }
    // The subtraction can't wrap, as the size was checked against the end of whichever header was
    // used.
    if (!layOutLevels(image, mipCount, size - dataStart, error)) return false;
    const DecodedImage::Level& last = image.levels.back();
    // Copies up to the end of the last level; bytes after it in the file are ignored.
    image.data.assign(bytes + dataStart, bytes + dataStart + last.offset + std::uint64_t{last.rowBytes} * last.rows);
    return true;
}

}  // namespace

// A description of a single-level 2D texture. uploadImage starts from it too and replaces the
// format and level count.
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

// Rounds a row of 4-byte texels up to the staging alignment: 64 texels are 256 bytes and stay so,
// 65 are 260 and become 512.
std::uint32_t stagingRowPitch(std::uint32_t width) {
    return (width * 4 + pitchAlignment - 1) / pitchAlignment * pitchAlignment;
}

// Copies `rowBytes` of each row and leaves the destination's padding unwritten. When neither side
// has padding the rows are contiguous and one copy does it. Both pitches must be at least
// `rowBytes`, or rows would overlap.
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

// Records the copy of one RGBA8 level from the start of `staging`. The buffer must already be laid
// out with `pitch` bytes per row. The texture is left in the COPY_DEST layout, so a later use in
// another layout needs its own barrier.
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
    // The footprint takes its row length in texels, hence the pitch divided by the 4 bytes of a
    // texel; the last value is the offset in the buffer.
    source.placedFootprint = {RenderFormat::R8G8B8A8_UNORM, width, height, 1, pitch / 4, 0};
    list->copyTextureRegion(destination, source, 0, 0, 0, nullptr);
}

// Uploads one level of RGBA8 pixels whose rows lie `rowPitch` bytes apart. Any failure returns
// false with the members unchanged, though `staging` may already have been replaced.
bool UploadedTexture::uploadPixelsRGBA32(RenderDevice* device, RenderCommandList* list, const std::uint8_t* pixels,
                                         std::uint64_t byteCount, std::uint32_t textureWidth,
                                         std::uint32_t textureHeight, std::uint32_t rowPitch,
                                         std::unique_ptr<RenderBuffer>& staging, const void*, const void*) {
    // The zero tests come first because `textureHeight - 1` would wrap. The last row needs only
    // its texels, not its padding: 2 x 3 texels at a pitch of 16 need 16 * 2 + 8 = 40 bytes, not
    // 48.
    if (textureWidth == 0 || textureHeight == 0 || rowPitch < textureWidth * 4 ||
        byteCount < std::uint64_t{rowPitch} * (textureHeight - 1) + textureWidth * 4)
        return false;
    std::unique_ptr<RenderTexture> made = device->createTexture(rgba8TextureDesc(textureWidth, textureHeight));
    if (!made) return false;
    const std::uint32_t pitch = stagingRowPitch(textureWidth);
    RenderBufferDesc bufferDesc;
    bufferDesc.size = std::uint64_t{pitch} * textureHeight;
    bufferDesc.heapType = RenderHeapType::UPLOAD;
    // The assignment releases the buffer `staging` held before, so uploads sharing one command
    // list need a separate pointer each until the GPU is done.
    staging = device->createBuffer(bufferDesc);
    if (!staging) return false;
    auto* mapped = static_cast<std::uint8_t*>(staging->map(0, nullptr));
    if (!mapped) return false;
    copyRows(mapped, pitch, pixels, rowPitch, textureWidth * 4, textureHeight);
    staging->unmap(0, nullptr);
    recordTextureUpload(list, made.get(), staging.get(), textureWidth, textureHeight, pitch);
    // Ownership moves but the texture object stays where it is, so the pointer recorded in the
    // list remains valid.
    texture = std::move(made);
    width = textureWidth;
    height = textureHeight;
    mipLevels = 1;
    bytes = std::uint64_t{textureWidth} * textureHeight * 4;
    return true;
}

// Chooses the decoder by the leading bytes, not by a file name. The lengths are tested before each
// comparison, so short or empty data ends in the error message.
bool decodeImageBytes(const std::uint8_t* bytes, std::size_t size, DecodedImage& image, std::string& error) {
    static constexpr std::uint8_t pngSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    // Clears results of an earlier decode; the PNG path appends its level and would otherwise add
    // to old ones.
    image = DecodedImage{};
    if (size >= 4 && std::memcmp(bytes, "DDS ", 4) == 0) return readDds(bytes, size, image, error);
    if (size < 8 || std::memcmp(bytes, pngSignature, 8) != 0) {
        error = "the data is neither DDS nor PNG";
        return false;
    }
    int w = 0, h = 0, channels = 0;
    // stb_image takes the length as an int, so larger data is refused before the cast. This call
    // reads just the header's facts, which lets the sides be checked first.
    if (size > static_cast<std::size_t>(INT32_MAX) ||
        !stbi_info_from_memory(bytes, static_cast<int>(size), &w, &h, &channels)) {
        error = "the PNG data is damaged";
        return false;
    }
    // The size is checked before the decode allocates anything.
    if (w <= 0 || h <= 0 || static_cast<std::uint32_t>(w) > maxDecodedImageSide ||
        static_cast<std::uint32_t>(h) > maxDecodedImageSide) {
        error = "the PNG image is " + std::to_string(w) + " x " + std::to_string(h) + " texels";
        return false;
    }
    // The final 4 asks for RGBA output whatever the file holds, so the row size below is width *
    // 4; `channels` reports the file's own count and isn't used.
    stbi_uc* decoded = stbi_load_from_memory(bytes, static_cast<int>(size), &w, &h, &channels, 4);
    if (decoded == nullptr) {
        error = "the PNG data is damaged";
        return false;
    }
    image.format = RenderFormat::R8G8B8A8_UNORM;
    image.width = static_cast<std::uint32_t>(w);
    image.height = static_cast<std::uint32_t>(h);
    image.levels.push_back({image.width, image.height, image.width * 4, image.height, 0});
    image.data.assign(decoded, decoded + std::size_t{image.width} * image.height * 4);
    // The pixels have been copied into `image.data`, so stb_image's own buffer is released here.
    stbi_image_free(decoded);
    return true;
}

bool UploadedTexture::uploadImage(RenderDevice* device, RenderCommandList* list, const DecodedImage& image,
                                  std::unique_ptr<RenderBuffer>& staging) {
    // Without levels there would be a texture of no mip levels and an empty buffer.
    if (image.levels.empty()) return false;
    // Rows padded to 256 bytes, levels placed at 512-byte boundaries, as
    // placed footprints want them.
    constexpr std::uint64_t placementAlignment = 512;
    const bool blocks = blockCompressed(image.format);
    const std::uint32_t element = renderFormatSize(image.format);
    std::vector<std::uint64_t> offsets;
    std::vector<std::uint32_t> pitches;
    std::uint64_t total = 0;
    for (const DecodedImage::Level& level : image.levels) {
        // Rounds the start of each level up. RGBA8 levels of 100 x 2, 50 x 1 and 25 x 1 get
        // pitches 512, 256 and 256: the first fills 0 to 1024, the second ends at 1280, and the
        // third starts at 1536.
        total = (total + placementAlignment - 1) / placementAlignment * placementAlignment;
        offsets.push_back(total);
        const std::uint32_t pitch = (level.rowBytes + pitchAlignment - 1) / pitchAlignment * pitchAlignment;
        pitches.push_back(pitch);
        total += std::uint64_t{pitch} * level.rows;
    }
    RenderTextureDesc desc = rgba8TextureDesc(image.width, image.height);
    desc.format = image.format;
    desc.mipLevels = static_cast<std::uint32_t>(image.levels.size());
    std::unique_ptr<RenderTexture> made = device->createTexture(desc);
    if (!made) return false;
    RenderBufferDesc bufferDesc;
    bufferDesc.size = total;
    bufferDesc.heapType = RenderHeapType::UPLOAD;
    staging = device->createBuffer(bufferDesc);
    if (!staging) return false;
    auto* mapped = static_cast<std::uint8_t*>(staging->map(0, nullptr));
    if (!mapped) return false;
    for (std::size_t i = 0; i < image.levels.size(); i++) {
        const DecodedImage::Level& level = image.levels[i];
        // The decoded rows are tight, so the source pitch is the row size itself; only the staging
        // side is padded.
        copyRows(mapped + offsets[i], pitches[i], image.data.data() + level.offset, level.rowBytes, level.rowBytes,
                 level.rows);
    }
    staging->unmap(0, nullptr);
    // One barrier without a subresource covers the texture before the loop records a copy for each
    // level.
    const RenderTextureBarrier toCopy{made.get(), RenderTextureLayout::COPY_DEST};
    list->barriers(RenderBarrierStages::COPY, nullptr, 0, &toCopy, 1);
    for (std::size_t i = 0; i < image.levels.size(); i++) {
        const DecodedImage::Level& level = image.levels[i];
        RenderTextureCopyLocation destination;
        destination.texture = made.get();
        destination.type = RenderTextureCopyType::SUBRESOURCE;
        destination.subresource.index = static_cast<std::uint32_t>(i);
        RenderTextureCopyLocation source;
        source.buffer = staging.get();
        source.type = RenderTextureCopyType::PLACED_FOOTPRINT;
        // The row length is wanted in texels, and a block spans 4 of them: a pitch of 256 with
        // 8-byte blocks is 32 blocks, or 128 texels. For plain formats the pitch is divided by the
        // texel size alone.
        const std::uint32_t rowTexels = blocks ? pitches[i] / element * 4 : pitches[i] / element;
        source.placedFootprint = {image.format, level.width, level.height, 1, rowTexels, offsets[i]};
        list->copyTextureRegion(destination, source, 0, 0, 0, nullptr);
    }
    texture = std::move(made);
    width = image.width;
    height = image.height;
    mipLevels = desc.mipLevels;
    // The tightly packed size of all levels, without the staging padding.
    bytes = image.data.size();
    return true;
}

// Decodes and uploads in one step, returning null when either fails. The caller must submit `list`
// and keep `staging` until the copy has run.
std::unique_ptr<UploadedTexture> decode_texture_from_bytes(RenderDevice* device, RenderCommandList* list,
                                                           const std::vector<std::uint8_t>& bytes,
                                                           std::unique_ptr<RenderBuffer>& staging, const void*,
                                                           const void*) {
    DecodedImage image;
    std::string error;
    if (!decodeImageBytes(bytes.data(), bytes.size(), image, error)) {
        // Data that claims to be DDS says why it is refused.
        if (bytes.size() >= 4 && std::memcmp(bytes.data(), "DDS ", 4) == 0)
            std::fprintf(stderr, "Unable to load a DDS texture: %s.\n", error.c_str());
        return nullptr;
    }
    auto uploaded = std::make_unique<UploadedTexture>();
    // A single RGBA8 level takes the simpler path with tight rows of width * 4 bytes; mip chains
    // and other formats need the per-level copies of uploadImage.
    const bool made = image.format == RenderFormat::R8G8B8A8_UNORM && image.levels.size() == 1
                          ? uploaded->uploadPixelsRGBA32(device, list, image.data.data(), image.data.size(),
                                                         image.width, image.height, image.width * 4, staging)
                          : uploaded->uploadImage(device, list, image, staging);
    if (!made) return nullptr;
    return uploaded;
}

}  // namespace Lumbrix

// Textures made from image bytes on the software device, with the validation
// layer on: what is refused, a PNG whose rows need padding, and DDS files
// with the classic and the DX10 header, RGBA8 and the block formats, every
// level read back as it was given.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "image_bytes.h"
#include "lumbrix/texture_cache.h"
#include "lumbrix/uploaded_texture.h"
#include "shader_device_fixture.h"
#include "testbench/temp_folder.h"
#include "testbench/zip_builder.h"

namespace {

using namespace shader_device;

// An input that must be refused, and whether the refusal is expected to print a line to the error
// output.
struct RefusedBytes {
    const char* name;
    std::vector<std::uint8_t> bytes;
    bool printsALine;
};

class RefusedDecode : public ShaderDevice, public testing::WithParamInterface<RefusedBytes> {};

TEST_P(RefusedDecode, GivesNoTexture) {
    std::unique_ptr<UploadedTexture> made;
    std::unique_ptr<RenderBuffer> uploadStaging;
    const PrintedOutput printed = printedBy([&] {
        made = decode_texture_from_bytes(device.get(), worker->commandList.get(), GetParam().bytes, uploadStaging);
    });
    EXPECT_EQ(made, nullptr);
    // Counting newlines pins the output to exactly one line or none, so a refusal that prints
    // twice fails as well.
    EXPECT_EQ(std::count(printed.err.begin(), printed.err.end(), '\n'), GetParam().printsALine ? 1 : 0) << printed.err;
}

std::vector<std::uint8_t> bytesOf(const std::string& text) { return {text.begin(), text.end()}; }

// The signature survives the cut and the texel data does not, so the bytes look like a PNG but
// cannot be decoded.
std::vector<std::uint8_t> brokenPng() {
    std::vector<std::uint8_t> png = image_bytes::png(4, 4);
    png.resize(40);  // the signature and the start of the header chunk
    return png;
}

// The 64 bytes are exactly 4 x 4 texels of 4 bytes, so for such a format the refusal comes from
// the format number and not from missing data.
std::vector<std::uint8_t> ddsWithFormat(std::uint32_t dxgi) {
    image_bytes::DdsHeader header;
    header.width = 4;
    header.height = 4;
    header.fourCC = "DX10";
    header.dxgiFormat = dxgi;
    return image_bytes::dds(header, std::vector<std::uint8_t>(64, 1));
}

// Level 0 takes 2 x 2 blocks of 8 bytes, 32 in all, and level 1 takes one more block. That makes
// 40 bytes, of which 39 are given.
std::vector<std::uint8_t> ddsCutShort() {
    image_bytes::DdsHeader header;
    header.width = 8;
    header.height = 8;
    header.mipCount = 2;
    header.fourCC = "DXT1";
    return image_bytes::dds(header, std::vector<std::uint8_t>(4 * 8 + 7, 1));  // 8 bytes short
}

// The three inputs that begin with the DDS magic expect a printed line; the broken PNG, the
// unknown format and the empty input are refused silently. The names become test name suffixes, so
// they must be unique and hold only letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(
    Refused, RefusedDecode,
    testing::Values(RefusedBytes{"DdsShortHeader", bytesOf("DDS header cut short"), true},
                    RefusedBytes{"PngBrokenBody", brokenPng(), false},
                    RefusedBytes{"OtherBytes", bytesOf("GIF89a and more bytes"), false},
                    RefusedBytes{"Empty", {}, false},
                    RefusedBytes{"DdsSrgbRgba8", ddsWithFormat(29), true},  // a format the interface lacks
                    RefusedBytes{"DdsLevelsCutShort", ddsCutShort(), true}),
    [](const testing::TestParamInfo<RefusedBytes>& named) { return std::string(named.param.name); });

// Sends image bytes through the decoder, the texture and a copy back to host memory, so the tests
// compare what reached the texture itself.
class DecodedUpload : public ShaderDevice {
protected:
    // Decodes, uploads and reads back every level of the texture as the
    // format's rows (of texels, or of 4 x 4 blocks) packed tightly.
    std::vector<std::vector<std::uint8_t>> roundTrip(const std::vector<std::uint8_t>& bytes, RenderFormat format,
                                                     std::uint32_t levels, std::unique_ptr<UploadedTexture>& made,
                                                     std::unique_ptr<RenderBuffer>* keptStaging = nullptr) {
        // Declared outside the lambda because the recorded copies still read from this buffer when
        // the list is executed.
        std::unique_ptr<RenderBuffer> uploadStaging;
        std::vector<RenderBuffer*> results;
        run([&](RenderCommandList& list) {
            made = decode_texture_from_bytes(device.get(), &list, bytes, uploadStaging);
            // Leaves results empty, so the reading loop below never touches the null texture and
            // the caller gets no levels. Callers therefore check made before they index the
            // result.
            if (made == nullptr) return;
            // Relies on the order of the enum: a format from BC1_TYPELESS on is measured in 4 x 4
            // blocks, one before it in texels.
            const bool blocks = format >= RenderFormat::BC1_TYPELESS;
            // The texture must be in the copy source layout before the first level is copied; the
            // barrier after the loop puts it into the shader read layout.
            const RenderTextureBarrier toCopy{made->texture.get(), RenderTextureLayout::COPY_SOURCE};
            list.barriers(RenderBarrierStages::COPY, nullptr, 0, &toCopy, 1);
            for (std::uint32_t level = 0; level < levels; level++) {
                // Each level halves the size, and the lower limit of 1 keeps a narrow side from
                // vanishing: 8 >> 4 would give a height of 0.
                const std::uint32_t w = std::max(1u, made->width >> level), h = std::max(1u, made->height >> level);
                // Partly covered blocks count as whole ones: a 4 x 2 level in a format of 16 bytes
                // a block takes 1 x 1 blocks, 16 bytes.
                const std::size_t size = blocks ? std::size_t{(w + 3) / 4} * ((h + 3) / 4) * renderFormatSize(format)
                                                : std::size_t{w} * h * renderFormatSize(format);
                // staging keeps the buffer alive until it is read after the run, while results
                // remembers the pointers in level order.
                staging.push_back(hostBuffer(nullptr, size, RenderBufferFlags{}));
                results.push_back(staging.back().get());
                RenderTextureCopyLocation destination;
                destination.buffer = results.back();
                destination.type = RenderTextureCopyType::PLACED_FOOTPRINT;
                // The row length is given in texels and rounded up to whole blocks, so a block
                // level 2 texels wide gets a row of 4. Other formats use the width itself, which
                // leaves no padding between the rows read back.
                destination.placedFootprint = {format, w, h, 1, blocks ? (w + 3) / 4 * 4 : w, 0};
                RenderTextureCopyLocation source;
                source.texture = made->texture.get();
                source.type = RenderTextureCopyType::SUBRESOURCE;
                source.subresource.index = level;
                list.copyTextureRegion(destination, source, 0, 0, 0, nullptr);
            }
            const RenderTextureBarrier toRead{made->texture.get(), RenderTextureLayout::SHADER_READ};
            list.barriers(RenderBarrierStages::COPY, nullptr, 0, &toRead, 1);
        });
        std::vector<std::vector<std::uint8_t>> levelBytes;
        // Counts the buffers recorded and not the levels asked for, so a refused image skips the
        // loop. The sizes must be computed as they were when the buffers were made.
        for (std::uint32_t level = 0; level < results.size(); level++) {
            const std::uint32_t w = std::max(1u, made->width >> level), h = std::max(1u, made->height >> level);
            const bool blocks = format >= RenderFormat::BC1_TYPELESS;
            const std::size_t size = blocks ? std::size_t{(w + 3) / 4} * ((h + 3) / 4) * renderFormatSize(format)
                                            : std::size_t{w} * h * renderFormatSize(format);
            levelBytes.push_back(contents<std::uint8_t>(*results[level], size));
        }
        // Handed over only on request, for tests that inspect the staged rows; otherwise the
        // buffer is freed on return.
        if (keptStaging != nullptr) *keptStaging = std::move(uploadStaging);
        return levelBytes;
    }
};

// Checks the same two rows twice: packed tightly as read back from the texture, and padded as they
// lie in the staging buffer.
TEST_F(DecodedUpload, APngThreeTexelsWideIsStagedInPaddedRows) {
    std::unique_ptr<UploadedTexture> made;
    std::unique_ptr<RenderBuffer> staged;
    const std::vector<std::vector<std::uint8_t>> levels =
        roundTrip(image_bytes::png(3, 2), RenderFormat::R8G8B8A8_UNORM, 1, made, &staged);
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(made->width, 3u);
    EXPECT_EQ(made->height, 2u);
    EXPECT_EQ(made->mipLevels, 1u);
    // Texel (x, y) of the picture is {x, y, 7, 255}.
    const std::vector<std::uint8_t> row0 = {0, 0, 7, 255, 1, 0, 7, 255, 2, 0, 7, 255};
    const std::vector<std::uint8_t> row1 = {0, 1, 7, 255, 1, 1, 7, 255, 2, 1, 7, 255};
    ASSERT_EQ(levels.size(), 1u);
    std::vector<std::uint8_t> expected = row0;
    expected.insert(expected.end(), row1.begin(), row1.end());
    EXPECT_EQ(levels[0], expected);
    // The staging rows of 12 bytes start 256 bytes apart.
    ASSERT_NE(staged, nullptr);
    // The second row ends the range that is read, so 256 + 12 bytes are enough and no padding is
    // expected after it.
    const std::vector<std::uint8_t> rows = contents<std::uint8_t>(*staged, 256 + 12);
    EXPECT_EQ(std::vector<std::uint8_t>(rows.begin(), rows.begin() + 12), row0);
    EXPECT_EQ(std::vector<std::uint8_t>(rows.begin() + 256, rows.end()), row1);
}

// One DDS header variant and the texture format it must become. A null fourCC selects the mask
// header.
struct DdsCase {
    const char* name;
    const char* fourCC;
    // Reaches the file only when fourCC is "DX10"; the other cases leave it 0.
    std::uint32_t dxgi;
    RenderFormat format;
    std::uint32_t blockBytes;  // of a 4 x 4 block, or 0: 4-byte texels
};

class DdsUpload : public DecodedUpload, public testing::WithParamInterface<DdsCase> {};

// A 16 x 8 image with three levels (16 x 8, 8 x 4, 4 x 2): each level's
// bytes count up from a different start.
TEST_P(DdsUpload, EveryLevelReadsBackAsGiven) {
    const DdsCase& c = GetParam();
    image_bytes::DdsHeader header;
    header.width = 16;
    header.height = 8;
    header.mipCount = 3;
    header.fourCC = c.fourCC;
    header.dxgiFormat = c.dxgi;
    // Written out by hand, so the expected sizes do not depend on the shifts in roundTrip.
    const std::uint32_t sizes[3][2] = {{16, 8}, {8, 4}, {4, 2}};
    std::vector<std::vector<std::uint8_t>> given;
    std::vector<std::uint8_t> data;
    for (int level = 0; level < 3; level++) {
        const std::uint32_t w = sizes[level][0], h = sizes[level][1];
        // With 8-byte blocks the levels take 64, 16 and 8 bytes; with 4-byte texels they take 512,
        // 128 and 32.
        const std::size_t size = c.blockBytes != 0 ? std::size_t{(w + 3) / 4} * ((h + 3) / 4) * c.blockBytes
                                                   : std::size_t{w} * h * 4;
        // The levels start at 0, 50 and 100, so a level read from the wrong offset does not match.
        // Values wrap after 255.
        given.push_back(image_bytes::counting(size, static_cast<std::uint8_t>(level * 50)));
        data.insert(data.end(), given.back().begin(), given.back().end());
    }
    std::unique_ptr<UploadedTexture> made;
    const std::vector<std::vector<std::uint8_t>> levels = roundTrip(image_bytes::dds(header, data), c.format, 3, made);
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(made->width, 16u);
    EXPECT_EQ(made->height, 8u);
    EXPECT_EQ(made->mipLevels, 3u);
    // Covers the data of all three levels without the file header, for example 64 + 16 + 8 = 88
    // bytes for BC1.
    EXPECT_EQ(made->bytes, data.size());
    ASSERT_EQ(levels.size(), 3u);
    for (int level = 0; level < 3; level++) EXPECT_EQ(levels[level], given[level]) << "level " << level;
}

// Covers all three ways a header names its format: by masks, by a four-character code and by a
// number in the DX10 header.
INSTANTIATE_TEST_SUITE_P(
    Formats, DdsUpload,
    testing::Values(DdsCase{"ClassicRgba8Masks", nullptr, 0, RenderFormat::R8G8B8A8_UNORM, 0},
                    DdsCase{"Dx10Rgba8", "DX10", 28, RenderFormat::R8G8B8A8_UNORM, 0},
                    DdsCase{"Dx10Bgra8", "DX10", 87, RenderFormat::B8G8R8A8_UNORM, 0},
                    DdsCase{"Bc1Dxt1", "DXT1", 0, RenderFormat::BC1_UNORM, 8},
                    DdsCase{"Bc2Dxt3", "DXT3", 0, RenderFormat::BC2_UNORM, 16},
                    DdsCase{"Bc3Dxt5", "DXT5", 0, RenderFormat::BC3_UNORM, 16},
                    DdsCase{"Bc4Ati1", "ATI1", 0, RenderFormat::BC4_UNORM, 8},
                    DdsCase{"Bc5Ati2", "ATI2", 0, RenderFormat::BC5_UNORM, 16},
                    DdsCase{"Dx10Bc1", "DX10", 71, RenderFormat::BC1_UNORM, 8},
                    DdsCase{"Dx10Bc6h", "DX10", 95, RenderFormat::BC6H_UF16, 16},
                    DdsCase{"Dx10Bc7", "DX10", 98, RenderFormat::BC7_UNORM, 16}),
    [](const testing::TestParamInfo<DdsCase>& named) { return std::string(named.param.name); });

TEST_F(DecodedUpload, ClassicMasksInAnotherOrderBecomeRgba8) {
    // Blue in the low byte, red in the third: {b, g, r, a} bytes.
    image_bytes::DdsHeader header;
    header.width = 2;
    header.height = 1;
    // Only red and blue trade places; green and alpha keep their default masks.
    header.masks[0] = 0x00FF0000;
    header.masks[2] = 0x000000FF;
    std::unique_ptr<UploadedTexture> made;
    const auto levels =
        roundTrip(image_bytes::dds(header, {10, 20, 30, 40, 50, 60, 70, 80}), RenderFormat::R8G8B8A8_UNORM, 1, made);
    ASSERT_NE(made, nullptr);
    // In the first texel red comes from the third byte, 30, and blue from the first, 10, so 10,
    // 20, 30, 40 becomes 30, 20, 10, 40.
    EXPECT_EQ(levels[0], (std::vector<std::uint8_t>{30, 20, 10, 40, 70, 60, 50, 80}));
}

// A zipped pack's preloaded DDS goes through a stream worker's copy queue
// and is bound in place of the decoded texture of its hash.
TEST_F(DecodedUpload, AStreamWorkerUploadsAPackedReplacement) {
    image_bytes::DdsHeader header;
    header.width = 8;
    header.height = 4;
    header.fourCC = "DX10";
    header.dxgiFormat = 28;
    // The bytes run from 3 to 130, so none can be mistaken for the zeroed TMEM the tile is decoded
    // from.
    const std::vector<std::uint8_t> texels = image_bytes::counting(8 * 4 * 4, 3);
    testbench::TempFolder folder;
    testbench::ZipEntry database, image;
    database.name = "lumbrix.json";
    database.data = R"({"configuration": {"version": 5}, "textures": [
        {"hash": "0000000000000042", "path": "r.dds", "operation": 0}]})";
    // Must equal the path in the database entry, which ties the image to its hash.
    image.name = "r.dds";
    image.data = image_bytes::text(image_bytes::dds(header, texels));
    image.zstd = true;
    testbench::write_file(folder / "pack.lbz", testbench::build_zip({database, image}));
    std::vector<std::uint8_t> tmem(4096, 0);
    TMEMTile tile;
    tile.siz = 2;
    tile.stride = 8;
    tile.width = 4;
    tile.height = 2;
    TextureCache cache(worker.get(), nullptr, 1, library.get());
    const PrintedOutput printed = printedBy([&] {
        // The pack is loaded before the tile is uploaded, and the hash is passed in directly as
        // 0x42 to match the database, not computed from TMEM. The wait makes sure the uploads have
        // ended before the table is copied.
        EXPECT_TRUE(cache.loadReplacementSource({folder / "pack.lbz", ""}));
        cache.uploadTMEM(0x42, 1, tmem.data(), tile);
        cache.waitForUploads();
    });
    EXPECT_EQ(printed.err, "");
    std::vector<std::uint32_t> versions, free;
    std::vector<const CachedTexture*> textures;
    std::vector<const RenderTexture*> replacements;
    std::uint32_t version = 0, mode = 0;
    cache.copyTable(versions, textures, replacements, free, version, mode);
    // One hash was uploaded, so the table has a single slot, and its replacement must be set.
    ASSERT_EQ(replacements.size(), 1u);
    ASSERT_NE(replacements[0], nullptr);
    EXPECT_EQ(mode, 1u);
    RenderBuffer* result = nullptr;
    run([&](RenderCommandList& list) {
        // The size read is the replacement's own 8 x 4, not the tile's 4 x 2. The cast is needed
        // because the table hands out const pointers.
        result = download(list, const_cast<RenderTexture*>(replacements[0]), RenderFormat::R8G8B8A8_UNORM, 8, 4, 4);
    });
    EXPECT_EQ(contents<std::uint8_t>(*result, texels.size()), texels);
}

}  // namespace

/*
 * Writes a texture as a PNG with a JSON description beside it, at most one request per hash. A
 * request first passes the set of hashes already asked for, then the cache gives the decoded RGBA
 * pixels to a callback, which encodes them in memory and writes both files.
 */
#include "lumbrix/texture_dumper.h"

#include <stb_image_write.h>

#include <cinttypes>
#include <cstdio>

#include "lumbrix/texture_cache.h"
#include "zephr/safe_write.h"

namespace Lumbrix {

namespace {

// The PNG encoder may hand over its output in several pieces, so each is appended to the vector
// passed as context.
void appendBytes(void* context, void* data, int size) {
    auto* bytes = static_cast<std::vector<std::uint8_t>*>(context);
    const auto* from = static_cast<const std::uint8_t*>(data);
    bytes->insert(bytes->end(), from, from + size);
}

}  // namespace

std::string TextureDumper::fileStem(std::uint64_t hash) {
    // Sixteen digits and the terminator: 0x1a2b becomes 0000000000001a2b.
    char name[17];
    std::snprintf(name, sizeof(name), "%016" PRIx64, hash);
    return name;
}

bool TextureDumper::dump(TextureCache* cache, std::uint64_t hash, std::string description) {
    // The insert is tested last, so a hash asked for while dumping is off is not marked. Once
    // marked it stays so, even if the write fails.
    if (!dumping() || cache == nullptr || !dumpedHashes.insert(hash).second) return false;
    cache->readDecoded(hash, [folder = dumpFolder, hash, description = std::move(description)](
                                 const std::uint8_t* rgba, std::uint32_t width, std::uint32_t height) {
        writeDump(folder, hash, description, rgba, width, height);
    });
    return true;
}

bool TextureDumper::writeDump(const std::filesystem::path& folder, std::uint64_t hash, const std::string& description,
                              const std::uint8_t* rgba, std::uint32_t width, std::uint32_t height) {
    std::vector<std::uint8_t> png;
    stbi_write_png_to_func(appendBytes, &png, static_cast<int>(width), static_cast<int>(height), 4, rgba,
                           static_cast<int>(width * 4));
    const std::string stem = fileStem(hash);
    std::string error;
    std::error_code ignored;
    std::filesystem::create_directories(folder, ignored);
    // An empty buffer means that the encoding failed, and then neither file is written.
    bool written = !png.empty();
    if (written)
        written = zephr::write_file_safely(
            folder / (stem + ".png"), std::ios::binary,
            [&](std::ostream& out) { out.write(reinterpret_cast<const char*>(png.data()), std::streamsize(png.size())); },
            error);
    if (written)
        written = zephr::write_file_safely(
            folder / (stem + ".json"), std::ios::openmode{}, [&](std::ostream& out) { out << description << '\n'; },
            error);
    if (!written) {
        std::fprintf(stderr, "Unable to dump texture %s into %s%s%s\n", stem.c_str(), folder.string().c_str(),
                     error.empty() ? "" : ": ", error.c_str());
    }
    return written;
}

}  // namespace Lumbrix

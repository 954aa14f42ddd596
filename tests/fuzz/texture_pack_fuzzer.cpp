// Fuzz target: bytes as a zipped texture pack (its directory, the database
// found in any case and every entry read), as "lumbrix.json" (read, written
// and read again to the same text) and, behind the DDS magic, as a DDS
// file. Nothing may crash, leak, throw or allocate past the checked sizes.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "lumbrix/pack_archive.h"
#include "lumbrix/replacement_database.h"
#include "lumbrix/uploaded_texture.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    {
        Lumbrix::PackArchive archive;
        std::string error;
        // A small limit keeps each entry's allocation small.
        if (archive.open(data, size, error, std::uint64_t{1} << 20)) {
            archive.findAnyCase("lumbrix.json");
            std::vector<std::uint8_t> out;
            for (const Lumbrix::PackArchiveEntry& entry : archive.entries()) archive.read(entry, out, error);
        }
    }
    {
        Lumbrix::ReplacementDatabase database;
        std::vector<std::string> problems;
        if (database.parse(std::string_view(reinterpret_cast<const char*>(data), size), problems)) {
            const std::string text = database.serialize();
            Lumbrix::ReplacementDatabase again;
            if (!again.parse(text, problems) || again.serialize() != text) std::abort();
        }
    }
    {
        std::vector<std::uint8_t> dds = {'D', 'D', 'S', ' '};
        dds.insert(dds.end(), data, data + size);
        Lumbrix::DecodedImage image;
        std::string error;
        Lumbrix::decodeImageBytes(dds.data(), dds.size(), image, error);
    }
    return 0;
}

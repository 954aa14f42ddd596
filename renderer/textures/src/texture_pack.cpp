/*
 * Opens a texture pack from a folder or an archive file and answers which replacement belongs to a
 * hash. Loading reads the JSON database, parses it and resolves its entries against the pack's
 * configuration into a map that lookups use. Image bytes are read later, on request, from the same
 * folder or archive. After a change to the database the map is stale until it is resolved again.
 */
#include "lumbrix/texture_pack.h"

#include <fstream>
#include <iterator>
#include <system_error>

#include "lumbrix/timers.h"

namespace Lumbrix {

namespace {

constexpr const char* databaseName = "lumbrix.json";

bool readFile(const std::filesystem::path& path, std::vector<std::uint8_t>& out, std::string& error) {
    std::error_code code;
    const std::uintmax_t size = std::filesystem::file_size(path, code);
    if (code) {
        error = "cannot read \"" + path.string() + "\": " + code.message();
        return false;
    }
    // Checked before the buffer is sized, so an oversized file costs no allocation. A file of
    // exactly the limit is accepted.
    if (size > maxPackEntryBytes) {
        error = "\"" + path.string() + "\" is larger than " + std::to_string(maxPackEntryBytes) + " bytes";
        return false;
    }
    std::ifstream input(path, std::ios::binary);
    out.resize(size);
    // A short read fails too, and the partly filled buffer is emptied. An empty file succeeds with
    // no bytes.
    if (!input || !input.read(reinterpret_cast<char*>(out.data()), static_cast<std::streamsize>(size))) {
        error = "cannot read \"" + path.string() + "\"";
        out.clear();
        return false;
    }
    return true;
}

}  // namespace

TexturePack::~TexturePack() = default;

std::unique_ptr<TexturePack> TexturePack::load(const std::filesystem::path& path, std::string& error,
                                               std::vector<std::string>& problems) {
    std::unique_ptr<TexturePack> pack(new TexturePack());
    pack->location = path;
    std::error_code code;
    std::vector<std::uint8_t> text;
    if (std::filesystem::is_directory(path, code)) {
        pack->directory = true;
        const std::filesystem::path databasePath = path / databaseName;
        // A folder without a database is still a valid pack, with nothing in its database yet; an
        // archive without one is refused below.
        if (!std::filesystem::exists(databasePath, code)) {
            pack->resolve();
            return pack;
        }
        if (!readFile(databasePath, text, error)) return nullptr;
    } else if (!std::filesystem::is_regular_file(path, code)) {
        error = "there is no such file or folder";
        return nullptr;
    } else {
        pack->file = std::make_unique<MappedFile>();
        if (!pack->file->open(path)) {
            error = "cannot open the file";
            return nullptr;
        }
        // The archive is opened over the mapped bytes, so the mapping is kept as a member of the
        // pack.
        if (!pack->archive.open(pack->file->data(), pack->file->size(), error)) return nullptr;
        const PackArchiveEntry* entry = pack->archive.findAnyCase(databaseName);
        if (entry == nullptr) {
            error = "the pack has no lumbrix.json at its root";
            return nullptr;
        }
        if (!pack->archive.read(*entry, text, error)) return nullptr;
    }
    if (!pack->database.parse(std::string_view(reinterpret_cast<const char*>(text.data()), text.size()), problems)) {
        // When parsing fails, the last problem is the fatal one and becomes the error; those
        // before it stay in the list as ordinary problems.
        error = problems.back();
        problems.pop_back();
        return nullptr;
    }
    pack->resolve();
    return pack;
}

bool TexturePack::read(const std::string& relativePath, std::vector<std::uint8_t>& out, std::string& error) const {
    if (directory) return readFile(location / std::filesystem::path(relativePath), out, error);
    const PackArchiveEntry* entry = archive.find(relativePath);
    if (entry == nullptr) {
        error = "the pack has no \"" + relativePath + "\"";
        return false;
    }
    return archive.read(*entry, out, error);
}

void TexturePack::resolve() {
    resolved.clear();
    // Entries are assigned in order, so of two entries with the same hash the later one wins.
    for (const ReplacementEntry& entry : database.entries)
        resolved[entry.hash] = resolveReplacement(entry, database.configuration);
}

// The pointer leads into the resolved map and is valid only until the next resolve, which clears
// that map.
const ResolvedReplacement* TexturePack::find(std::uint64_t hash) const {
    const auto found = resolved.find(hash);
    return found == resolved.end() ? nullptr : &found->second;
}

}  // namespace Lumbrix

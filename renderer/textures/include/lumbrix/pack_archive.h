// The zip reader of texture packs (".lbz"): the central directory of a zip
// lying in memory (a mapped pack file), and its entries stored, deflated
// (zlib) or compressed with zstd (method 93). A pack comes from outside, so
// the directory is checked whole before anything is read: every entry name
// stays inside the pack, every entry lies inside the file, and no entry
// declares more bytes than the limit (the only allocation an entry makes).
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace Lumbrix {

// The most bytes one pack entry may hold once uncompressed.
inline constexpr std::uint64_t maxPackEntryBytes = std::uint64_t{256} << 20;

// A relative name inside a pack: backslashes become slashes, "." parts and
// empty parts go, ".." parts take the part before them. Nothing when the
// name is empty, holds a NUL, is absolute (a leading slash or a drive) or
// climbs out of the pack.
std::optional<std::string> packRelativePath(std::string_view name);

struct PackArchiveEntry {
    std::string name;  // as packRelativePath gives it
    std::uint16_t method = 0;
    std::uint16_t flags = 0;
    std::uint32_t crc = 0;
    std::uint64_t compressedSize = 0;
    std::uint64_t uncompressedSize = 0;
    std::uint64_t dataOffset = 0;  // of the entry's bytes in the file
};

class PackArchive {
public:
    static constexpr std::uint16_t methodStored = 0;
    static constexpr std::uint16_t methodDeflate = 8;
    static constexpr std::uint16_t methodZstd = 93;

    // Reads the directory of the zip in [data, data + size), which must
    // outlive the archive. False with the reason in `error` when the file
    // is no zip, its directory is cut short or damaged, an entry name is
    // unsafe, an entry lies past the file's end or declares more than
    // `entryLimit` bytes.
    bool open(const std::uint8_t* data, std::uint64_t size, std::string& error,
              std::uint64_t entryLimit = maxPackEntryBytes);

    const std::vector<PackArchiveEntry>& entries() const { return files; }
    const PackArchiveEntry* find(std::string_view name) const;
    // The first entry whose name matches without regard to ASCII case.
    const PackArchiveEntry* findAnyCase(std::string_view name) const;

    // The entry's bytes, uncompressed and checked against its CRC-32. False
    // with the reason in `error` (an unknown method, encryption, a damaged
    // stream, a size or CRC that does not match).
    bool read(const PackArchiveEntry& entry, std::vector<std::uint8_t>& out, std::string& error) const;

private:
    bool readDirectory(const std::uint8_t* data, std::uint64_t size, std::string& error, std::uint64_t entryLimit);

    const std::uint8_t* bytes = nullptr;
    std::uint64_t byteCount = 0;
    std::vector<PackArchiveEntry> files;
    std::unordered_map<std::string, std::size_t> byName;
};

}  // namespace Lumbrix

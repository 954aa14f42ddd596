// The replacement database of a texture pack, its "lumbrix.json":
//
//   {
//     "configuration": {"version": 5, "defaultShift": 0, "defaultOperation": 1},
//     "textures": [
//       {"hash": "00000000000000ab", "path": "textures/ab.png",
//        "kind": 0, "operation": 3, "shift": 2}
//     ]
//   }
//
// "hash" is the TMEM hash as 16 hexadecimal digits, "path" the image's path
// relative to the pack (slashes), "kind" a word kept as it is, "operation"
// 0 Preload, 1 Stream, 2 Stall, 3 Auto and "shift" 0 None, 1 Half, 2 Auto;
// an entry's Auto takes the configuration's default. A missing "kind",
// "operation" or "shift" reads as 0, Auto and Auto; a missing
// configuration value as version 0 (outdated), shift None and operation
// Stream. Keys this program does not know are ignored. Databases of
// version 4 or lower are outdated: their textures are replaced, but no
// replacement is added to them by hand.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace Lumbrix {

inline constexpr std::uint32_t replacementDatabaseVersion = 5;
inline constexpr std::uint32_t lastOutdatedDatabaseVersion = 4;

enum class ReplacementOperation : std::uint32_t { Preload = 0, Stream = 1, Stall = 2, Auto = 3 };
enum class ReplacementShift : std::uint32_t { None = 0, Half = 1, Auto = 2 };

struct ReplacementConfiguration {
    std::uint32_t version = replacementDatabaseVersion;
    ReplacementShift defaultShift = ReplacementShift::None;
    ReplacementOperation defaultOperation = ReplacementOperation::Stream;
};

struct ReplacementEntry {
    std::uint32_t kind = 0;
    std::uint64_t hash = 0;
    std::string path;
    ReplacementOperation operation = ReplacementOperation::Auto;
    ReplacementShift shift = ReplacementShift::Auto;
};

// An entry with its Auto values settled by the configuration.
struct ResolvedReplacement {
    std::uint32_t kind = 0;
    std::uint64_t hash = 0;
    std::string path;
    ReplacementOperation resolvedOperation = ReplacementOperation::Stream;
    ReplacementOperation operation = ReplacementOperation::Auto;
    ReplacementShift resolvedShift = ReplacementShift::None;
    ReplacementShift shift = ReplacementShift::Auto;
};

struct ReplacementDatabase {
    ReplacementConfiguration configuration;
    std::vector<ReplacementEntry> entries;

    // Reads `text`. False, with one line in `problems`, when it is not a
    // JSON object. Otherwise each fault is one line and is settled: an
    // entry without a usable hash or path, or whose path leaves the pack, is
    // left out; a value of the wrong type or out of range takes its default;
    // a hash given twice keeps the later entry.
    bool parse(std::string_view text, std::vector<std::string>& problems);
    std::string serialize() const;

    bool outdated() const { return configuration.version <= lastOutdatedDatabaseVersion; }
    ReplacementEntry* find(std::uint64_t hash);
    // Adds the entry, or replaces the one of its hash.
    void put(ReplacementEntry entry);
};

ResolvedReplacement resolveReplacement(const ReplacementEntry& entry, const ReplacementConfiguration& configuration);

}  // namespace Lumbrix

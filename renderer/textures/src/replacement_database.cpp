/*
 * Holds the list of texture replacements and converts it from and to JSON text. Parsing starts
 * from empty state and is lenient: a bad item is left out or keeps a default, with a line added to
 * the problems, and only a root that is not an object makes it fail. Parsing and putting both keep
 * one entry per hash, the later one replacing the earlier in its place. Entries may leave their
 * operation and shift automatic; a separate step settles those against the configuration when a
 * replacement is to be used.
 */
#include "lumbrix/replacement_database.h"

#include <nlohmann/json.hpp>

#include <cinttypes>
#include <cstdio>
#include <unordered_map>

#include "lumbrix/pack_archive.h"

namespace Lumbrix {

namespace {

using nlohmann::json;

// Pads to 16 lowercase digits, so 0x1F gives "000000000000001f"; the buffer has one more place for
// the terminator.
std::string hexHash(std::uint64_t hash) {
    char text[17];
    std::snprintf(text, sizeof(text), "%016" PRIx64, hash);
    return text;
}

// Takes 1 to 16 digits of either case and no "0x" prefix. "1F" gives 1, then 1 * 16 + 15 = 31. On
// a bad digit the hash may already hold part of the value, so callers must not use it.
bool parseHash(const std::string& text, std::uint64_t& hash) {
    if (text.empty() || text.size() > 16) return false;
    hash = 0;
    for (const char c : text) {
        int digit;
        if (c >= '0' && c <= '9') digit = c - '0';
        else if (c >= 'a' && c <= 'f') digit = c - 'a' + 10;
        else if (c >= 'A' && c <= 'F') digit = c - 'A' + 10;
        else return false;
        hash = hash << 4 | static_cast<std::uint64_t>(digit);
    }
    return true;
}

// An unsigned value of `object[key]` no larger than `highest`; `value` keeps
// its default when the key is missing, and also (with a line) when the value
// is of another type or too large.
bool readUnsigned(const json& object, const char* key, std::uint32_t highest, std::uint32_t& value,
                  const std::string& where, std::vector<std::string>& problems) {
    const auto found = object.find(key);
    if (found == object.end()) return false;
    // The comparison is made in 64 bits, so 4294967296 is reported instead of being cut to 0.
    // Negative numbers and fractions fail the type test.
    if (!found->is_number_unsigned() || found->get<std::uint64_t>() > highest) {
        problems.push_back(where + ": \"" + key + "\" is not a number from 0 to " + std::to_string(highest) +
                           "; the default is used");
        return false;
    }
    value = found->get<std::uint32_t>();
    return true;
}

}  // namespace

bool ReplacementDatabase::parse(std::string_view text, std::vector<std::string>& problems) {
    configuration = ReplacementConfiguration{};
    entries.clear();
    // The last argument turns exceptions off; malformed text comes back as a discarded value
    // instead.
    const json root = json::parse(text.begin(), text.end(), nullptr, false);
    if (root.is_discarded() || !root.is_object()) {
        problems.push_back("lumbrix.json is not a JSON object");
        return false;
    }
    // Text that gives no version reads as version 0, not as the version a fresh configuration
    // starts with.
    configuration.version = 0;
    const auto config = root.find("configuration");
    if (config != root.end() && config->is_object()) {
        std::uint32_t value = 0;
        readUnsigned(*config, "version", UINT32_MAX, configuration.version, "configuration", problems);
        // The value goes back into the enum only when the read succeeds, so the limits of 2 here
        // and 3 below keep larger numbers from being cast.
        value = static_cast<std::uint32_t>(configuration.defaultShift);
        if (readUnsigned(*config, "defaultShift", 2, value, "configuration", problems))
            configuration.defaultShift = static_cast<ReplacementShift>(value);
        value = static_cast<std::uint32_t>(configuration.defaultOperation);
        if (readUnsigned(*config, "defaultOperation", 3, value, "configuration", problems))
            configuration.defaultOperation = static_cast<ReplacementOperation>(value);
    } else if (config != root.end()) {
        problems.push_back("\"configuration\" is not an object; the defaults are used");
    }
    const auto textures = root.find("textures");
    // A missing list is no error: the configuration alone is kept and no entry is added.
    if (textures == root.end()) return true;
    if (!textures->is_array()) {
        problems.push_back("\"textures\" is not a list; no texture is replaced");
        return true;
    }
    // Maps a hash to its index in the entries, so that a repeated hash is found without scanning
    // the list.
    std::unordered_map<std::uint64_t, std::size_t> seen;
    std::size_t index = 0;
    for (const json& item : *textures) {
        // Counts left-out items too, so the number in a message is the item's position in the JSON
        // list, from 0.
        const std::string where = "texture " + std::to_string(index++);
        if (!item.is_object()) {
            problems.push_back(where + " is not an object and is left out");
            continue;
        }
        ReplacementEntry entry;
        const auto hash = item.find("hash");
        if (hash == item.end() || !hash->is_string() || !parseHash(hash->get<std::string>(), entry.hash)) {
            problems.push_back(where + " has no \"hash\" of hexadecimal digits and is left out");
            continue;
        }
        const auto path = item.find("path");
        if (path == item.end() || !path->is_string()) {
            problems.push_back(where + " (" + hexHash(entry.hash) + ") has no \"path\" and is left out");
            continue;
        }
        // The same cleaning is applied to the names in a pack archive, so "tex\a.png" is stored as
        // "tex/a.png" and can match an entry there exactly.
        const std::optional<std::string> inside = packRelativePath(path->get<std::string>());
        if (!inside) {
            problems.push_back(where + " (" + hexHash(entry.hash) + "): the path \"" + path->get<std::string>() +
                               "\" leaves the pack and is left out");
            continue;
        }
        entry.path = *inside;
        // A bad value in this or the next two fields costs only that field; the entry itself still
        // goes in.
        readUnsigned(item, "kind", UINT32_MAX, entry.kind, where, problems);
        std::uint32_t value = static_cast<std::uint32_t>(entry.operation);
        if (readUnsigned(item, "operation", 3, value, where, problems))
            entry.operation = static_cast<ReplacementOperation>(value);
        value = static_cast<std::uint32_t>(entry.shift);
        if (readUnsigned(item, "shift", 2, value, where, problems)) entry.shift = static_cast<ReplacementShift>(value);
        // Reached after the checks that can leave an item out, so a rejected item does not claim
        // its hash. The index stored is the one push_back is about to fill.
        const auto [at, fresh] = seen.emplace(entry.hash, entries.size());
        if (!fresh) {
            problems.push_back(where + ": the hash " + hexHash(entry.hash) + " is given again; the later entry is used");
            entries[at->second] = std::move(entry);
            continue;
        }
        entries.push_back(std::move(entry));
    }
    return true;
}

// Writes enums as numbers and hashes as strings, the forms that parse accepts.
std::string ReplacementDatabase::serialize() const {
    json textures = json::array();
    // The JSON library builds an object from a braced list when each element is a pair starting
    // with a string; an element of another shape would turn it into an array.
    for (const ReplacementEntry& entry : entries)
        textures.push_back({{"hash", hexHash(entry.hash)},
                            {"path", entry.path},
                            {"kind", entry.kind},
                            {"operation", static_cast<std::uint32_t>(entry.operation)},
                            {"shift", static_cast<std::uint32_t>(entry.shift)}});
    const json root = {{"configuration",
                        {{"version", configuration.version},
                         {"defaultShift", static_cast<std::uint32_t>(configuration.defaultShift)},
                         {"defaultOperation", static_cast<std::uint32_t>(configuration.defaultOperation)}}},
                       {"textures", std::move(textures)}};
    // A path that is not UTF-8 (given by hand) is written with replacement characters.
    return root.dump(2, ' ', false, json::error_handler_t::replace) + "\n";
}

// The pointer refers into the vector, so it is valid only until an entry is added or the list is
// parsed again.
ReplacementEntry* ReplacementDatabase::find(std::uint64_t hash) {
    for (ReplacementEntry& entry : entries)
        if (entry.hash == hash) return &entry;
    return nullptr;
}

// Overwriting in place keeps hashes unique and the order of the list steady.
void ReplacementDatabase::put(ReplacementEntry entry) {
    if (ReplacementEntry* held = find(entry.hash)) {
        *held = std::move(entry);
        return;
    }
    entries.push_back(std::move(entry));
}

// Keeps the entry's own choices beside the settled ones. An automatic operation with a default of
// Stall settles on Stall, and with an automatic default on Stream, so the resolved fields are
// never Auto.
ResolvedReplacement resolveReplacement(const ReplacementEntry& entry, const ReplacementConfiguration& configuration) {
    ResolvedReplacement resolved;
    resolved.kind = entry.kind;
    resolved.hash = entry.hash;
    resolved.path = entry.path;
    resolved.operation = entry.operation;
    resolved.shift = entry.shift;
    // A default that is itself automatic settles on streaming and no shift.
    const ReplacementOperation fallbackOperation = configuration.defaultOperation == ReplacementOperation::Auto
                                                       ? ReplacementOperation::Stream
                                                       : configuration.defaultOperation;
    const ReplacementShift fallbackShift =
        configuration.defaultShift == ReplacementShift::Auto ? ReplacementShift::None : configuration.defaultShift;
    resolved.resolvedOperation = entry.operation == ReplacementOperation::Auto ? fallbackOperation : entry.operation;
    resolved.resolvedShift = entry.shift == ReplacementShift::Auto ? fallbackShift : entry.shift;
    return resolved;
}

}  // namespace Lumbrix

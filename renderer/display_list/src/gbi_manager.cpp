// Recognising a task's microcode: both segments are hashed once, prefix by
// prefix in ascending row size, and the microcode that the matching text and
// data rows share selects its family's decoder record.
#include <xxhash.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string_view>

#include "lumbrix/extended_commands.h"
#include "lumbrix/gbi.h"
#include "lumbrix/guest_range.h"

namespace Lumbrix {

namespace {

// The databases are global, so one sort serves however many managers are created.
bool tablesSorted = false;

// Both tables are indexed by the same constant id, so position k must mean the same constant in
// each; their length is also the bound of the loop in setupConstants.
constexpr std::uint32_t f3dStyle[11] = {0x0, 0x1, 0x0, 0x2, 0x0, 0x4, 0x2, 0x200, 0x1000, 0x2000, 0x3000};
constexpr std::uint32_t f3dex2Style[11] = {0x0, 0x4, 0x0, 0x2, 0x0, 0x1, 0x0, 0x200000, 0x200, 0x400, 0x600};

// The command numbering's constants of a family; families without one
// (none, raw RDP) keep an empty map.
void setupConstants(GBI& gbi) {
    const std::uint32_t* values = nullptr;
    switch (gbi.family) {
        case FamilyF3D:
        case FamilyF3DGE007:
        case FamilyF3DPD:
        case FamilyF3DWaveRace:
        case FamilyF3DEX:
        case FamilyS2DEX:
            values = f3dStyle;
            break;
        case FamilyF3DEX2:
        case FamilyF3DZEX2:
        case FamilyS2DEX2:
        case FamilyL3DEX2:
            values = f3dex2Style;
            break;
        default:
            // Leaves before the copy, so values is not null when the loop runs.
            return;
    }
    for (std::uint32_t id = 0; id < 11; ++id) gbi.constants[id] = values[id];
}

std::uint32_t bigEndianWord(const std::uint8_t* window, std::size_t offset) {
    return std::uint32_t{window[offset]} << 24 | std::uint32_t{window[offset + 1]} << 16 |
           std::uint32_t{window[offset + 2]} << 8 | window[offset + 3];
}
std::uint32_t bigEndianHalf(const std::uint8_t* window, std::size_t offset) {
    return std::uint32_t{window[offset]} << 8 | window[offset + 1];
}

// After a failed look-up: the microcode's own name from its data segment and,
// for the F3DEX2 and S2DEX2 styles, the sizes its data segment records, so the
// missing rows can be added.
void searchName(const std::uint8_t* rdram, std::uint32_t dataAddress) {
    constexpr std::size_t windowSize = 2048;
    // Checked for the whole window before the first byte is copied; a segment too near the end of
    // memory yields no name.
    if (!guestRangeUsable(dataAddress, windowSize)) return;
    std::uint8_t window[windowSize];
    // Guest words are stored in host byte order, so on a little-endian host the byte at guest
    // address 0 lies at 3, 1 at 2, and so on. The XOR restores guest order, which the text search
    // and the big-endian readers rely on.
    for (std::size_t k = 0; k < windowSize; ++k) window[k] = rdram[(dataAddress + k) ^ 3];
    const std::string_view text(reinterpret_cast<const char*>(window), windowSize);
    const std::size_t start = text.find("RSP");
    if (start == std::string_view::npos) return;
    // The name runs up to the first byte of value 10 or less, such as a line feed or a terminating
    // zero, or to the end of the window.
    std::size_t end = start;
    while (end < windowSize && window[end] > 10) ++end;
    const std::string_view name = text.substr(start, end - start);
    std::fprintf(stderr, "Detected name in data: %.*s\n", static_cast<int>(name.size()), name.data());
    if (name.size() <= 4) return;
    const auto has = [&](std::string_view part) { return name.find(part) != std::string_view::npos; };
    if (has("F3DEX") && has("2.")) {
        // Adds a start offset and a length stored less one, hence the final 1: 0x1000 and 0x38F
        // give 0x1390.
        std::fprintf(stderr, "Detected text size is 0x%X\n",
                     bigEndianWord(window, 0x410) + bigEndianHalf(window, 0x414) + 1);
        std::fprintf(stderr, "Estimated data size is 0x%X\n", bigEndianHalf(window, 0x380));
    }
    if (has("S2DEX") && has("2.")) {
        std::fprintf(stderr, "Detected text size is 0x%X\n",
                     bigEndianWord(window, 0x31C) + bigEndianHalf(window, 0x320) + 1);
    }
}

}  // namespace

void GBI::setupFamily(GBI& record, std::uint32_t family) {
    // Comes first so that a family's own setup can replace entries of the common RDP commands. A
    // family without a case below keeps just these.
    setupRDPCommands(record, family != FamilyRawRDP);
    switch (family) {
        case FamilyF3D: setupF3D(record); break;
        case FamilyF3DGE007: setupF3DGE007(record); break;
        case FamilyF3DPD: setupF3DPD(record); break;
        case FamilyF3DWaveRace: setupF3DWaveRace(record); break;
        case FamilyF3DEX: setupF3DEX(record); break;
        case FamilyF3DEX2: setupF3DEX2(record); break;
        case FamilyF3DZEX2: setupF3DZEX2(record); break;
        case FamilyS2DEX: setupS2DEX(record); break;
        case FamilyS2DEX2: setupS2DEX2(record); break;
        case FamilyL3DEX2: setupL3DEX2(record); break;
        default: break;
    }
}

void sortGBITable(std::vector<GBISegment>& table) {
    // Stable, so that rows of one size keep their order of building.
    std::stable_sort(table.begin(), table.end(),
                     [](const GBISegment& a, const GBISegment& b) { return a.size < b.size; });
}

int matchGBISegment(const std::uint8_t* rdram, std::uint32_t address, const std::vector<GBISegment>& table) {
    // A segment whose longest prefix leaves guest memory matches nothing.
    if (table.empty() || !guestRangeUsable(address, table.back().size)) return -1;
    XXH3_state_t* hashState = XXH3_createState();
    XXH3_64bits_reset(hashState);
    const std::uint8_t* cursor = rdram + address;
    std::uint32_t consumed = 0;
    std::uint64_t current = 0;
    int match = -1;
    for (std::size_t i = 0; i < table.size(); ++i) {
        const GBISegment& row = table[i];
        // Hashes only the bytes added since the previous size: after 0x1188, a row of 0x1190 feeds
        // 8 more. Rows of equal size reuse the digest, and taking a digest leaves the state ready
        // for more input. An unsorted table would compare a shorter row with the hash of a longer
        // prefix.
        if (row.size > consumed) {
            XXH3_64bits_update(hashState, cursor, row.size - consumed);
            current = XXH3_64bits_digest(hashState);
            cursor += row.size - consumed;
            consumed = row.size;
        }
        // The loop goes on after a match, so the last matching row wins.
        if (row.hash == current) match = static_cast<int>(i);
        // A row with the probe hash prints the digest at its size, which is how the values for a
        // new row are obtained.
        if (row.hash == GBISegment::probeHash) {
            std::printf("HASH: 0x%016llXULL SIZE: 0x%X\n", static_cast<unsigned long long>(current), consumed);
        }
    }
    XXH3_freeState(hashState);
    return match;
}

GBIManager::GBIManager() {
    fillExtendedOperations();
    if (!tablesSorted) {
        sortGBITable(gbiTextDatabase);
        sortGBITable(gbiDataDatabase);
        tablesSorted = true;
    }
}

GBI* GBIManager::detect(const std::uint8_t* rdram, std::uint32_t textAddress, std::uint32_t dataAddress) {
    return detect(rdram, textAddress, dataAddress, gbiTextDatabase, gbiDataDatabase);
}

// Tables passed in by a caller must already be sorted by size; the constructor sorts only the two
// global ones.
GBI* GBIManager::detect(const std::uint8_t* rdram, std::uint32_t textAddress, std::uint32_t dataAddress,
                        const std::vector<GBISegment>& textTable, const std::vector<GBISegment>& dataTable) {
    const int t = matchGBISegment(rdram, textAddress, textTable);
    const int d = matchGBISegment(rdram, dataAddress, dataTable);
    if (t < 0 || d < 0) {
        std::fputs("Unable to find a matching GBI in the current database. This game is not supported in HLE.\n",
                   stderr);
        searchName(rdram, dataAddress);
        return nullptr;
    }
    const std::vector<const GBIDescription*>& dataNames = dataTable[d].descriptions;
    const GBIDescription* chosen = nullptr;
    for (const GBIDescription* description : textTable[t].descriptions) {
        // Comparing pointers is enough because equal names were resolved to the same description.
        // If several are shared, the last one in the text row is taken.
        if (std::find(dataNames.begin(), dataNames.end(), description) != dataNames.end()) chosen = description;
    }
    // The bound also protects the index into gbis below.
    if (chosen == nullptr || chosen->family >= FamilyCount) {
        std::fputs(
            "Unable to find a GBI that is shared between the text and data segment. Is the GBI database configured "
            "incorrectly?\n",
            stderr);
        return nullptr;
    }
    GBI& gbi = gbis[chosen->family];
    // Decoders are installed on the first detection of a family and reused afterwards.
    if (gbi.family == 0) {
        // Family 0 stays 0 and is set up again at each detection: it only
        // gets the common RDP decoders.
        gbi.family = chosen->family;
        setupConstants(gbi);
        GBI::setupFamily(gbi, chosen->family);
    }
    // Builds of one family share a record but differ in flags, so these are written on each
    // detection. A pointer returned earlier for the same family sees the new values.
    gbi.flags = chosen->flagWord();
    gbi.flagNoN = chosen->flagNoN;
    gbi.pointLighting = chosen->pointLighting;
    return &gbi;
}

GBI* GBIManager::getRawRDPGBI() {
    GBI& gbi = gbis[FamilyRawRDP];
    // Set up on first use like the records in detect, but without constants or flags, and the
    // result is not null.
    if (gbi.family == 0) {
        gbi.family = FamilyRawRDP;
        GBI::setupFamily(gbi, FamilyRawRDP);
    }
    return &gbi;
}

CommandHandler GBIManager::getExtendedHandler() const { return dispatchExtendedCommand; }

}  // namespace Lumbrix

// Microcode families: the decoder record of one family (`GBI`), the known
// microcodes (`GBIDescription`) and the rows that name them by the XXH3 of a
// segment prefix (`GBISegment`), and the manager that recognises the
// microcode of a graphics task from its two segments.
#pragma once

#include <cstdint>
#include <unordered_map>
#include <vector>

namespace Lumbrix {

class State;

// A display-list command is two 32-bit words in host order, w0 first; the
// command byte is the top byte of w0.
using DisplayListCommand = const std::uint32_t*;
// A decoder may move the cursor: over extra commands, to a branch target
// less 8, or to null to end the list.
using CommandHandler = void (*)(State& state, DisplayListCommand& cursor);
using GBIHook = void (*)(State& state);

inline std::uint32_t w0bits(DisplayListCommand command, unsigned pos, unsigned width) {
    return (command[0] >> pos) & ((1u << width) - 1u);
}
inline std::uint32_t w1bits(DisplayListCommand command, unsigned pos, unsigned width) {
    return (command[1] >> pos) & ((1u << width) - 1u);
}

enum class GBIConstant : std::uint32_t {
    G_MTX_MODELVIEW = 0,
    G_MTX_PROJECTION = 1,
    G_MTX_MUL = 2,
    G_MTX_LOAD = 3,
    G_MTX_NOPUSH = 4,
    G_MTX_PUSH = 5,
    G_TEXTURE_ENABLE = 6,
    G_SHADING_SMOOTH = 7,
    G_CULL_FRONT = 8,
    G_CULL_BACK = 9,
    G_CULL_BOTH = 10,
};

// Decoder families, by the numbering of the commands they decode.
enum GBIFamily : std::uint32_t {
    FamilyNone = 0,
    FamilyRawRDP = 1,
    FamilyF3D = 2,
    FamilyF3DGE007 = 3,
    FamilyF3DPD = 4,
    FamilyF3DWaveRace = 5,
    FamilyF3DEX = 6,
    FamilyF3DEX2 = 7,
    FamilyF3DZEX2 = 8,
    FamilyS2DEX = 9,
    FamilyS2DEX2 = 10,
    FamilyL3DEX2 = 11,
    FamilyCount = 12,
};

struct GBIDescription {
    const char* name;
    std::uint32_t family;
    std::uint8_t flagLX;
    std::uint8_t flagNoN;
    std::uint8_t flagRej;
    std::uint8_t flagH;
    std::uint8_t pointLighting;

    // The four flag bytes as one word: flagLX the low byte, flagH the high.
    std::uint32_t flagWord() const {
        return std::uint32_t{flagLX} | std::uint32_t{flagNoN} << 8 | std::uint32_t{flagRej} << 16 |
               std::uint32_t{flagH} << 24;
    }
};

struct GBISegment {
    static constexpr std::uint64_t probeHash = 0xFFFFFFFFFFFFFFFFull;
    std::uint32_t size;
    std::uint64_t hash;
    std::vector<const GBIDescription*> descriptions;
};

// The known microcodes, and the rows of the text and data tables.
extern std::vector<GBIDescription> gbiDescriptions;
extern std::vector<GBISegment> gbiTextDatabase;
extern std::vector<GBISegment> gbiDataDatabase;
// The description of that name, or null.
const GBIDescription* findGBIDescription(const char* name);

struct GBI {
    std::uint32_t family = 0;  // 0 while not set up
    GBIHook frameStartHook = nullptr;
    GBIHook loadUcodeHook = nullptr;
    CommandHandler handlers[256] = {};
    std::unordered_map<std::uint32_t, std::uint32_t> constants;
    std::uint32_t flags = 0;  // flagLX, flagNoN, flagRej, flagH from the low byte up
    std::uint8_t flagNoN = 0;  // byte 1 of `flags`, kept apart for the RSP
    std::uint8_t pointLighting = 0;

    std::uint8_t flagH() const { return static_cast<std::uint8_t>(flags >> 24); }
    // The constant's value; a missing one reads as 0 and is added as 0.
    std::uint32_t constant(GBIConstant id) { return constants[static_cast<std::uint32_t>(id)]; }

    // The RDP's own commands, at their display-list opcodes (0xC0 to 0xFF)
    // or, for raw RDP buffers, at the opcode less 0xC0 with the raw
    // triangles at 0x08 to 0x0F. The family set-ups run after it.
    static void setupRDPCommands(GBI& record, bool displayListNumbering);
    static void setupF3D(GBI& record);
    static void setupF3DGE007(GBI& record);
    static void setupF3DPD(GBI& record);
    static void setupF3DWaveRace(GBI& record);
    static void setupF3DEX(GBI& record);
    static void setupF3DEX2(GBI& record);
    static void setupF3DZEX2(GBI& record);
    static void setupL3DEX2(GBI& record);
    static void setupS2DEX(GBI& record);
    static void setupS2DEX2(GBI& record);
    // The common decoders, then the family's own (none for family 0).
    static void setupFamily(GBI& record, std::uint32_t family);
};

class GBIManager {
public:
    GBI gbis[FamilyCount];

    GBIManager();
    GBIManager(const GBIManager&) = delete;
    GBIManager& operator=(const GBIManager&) = delete;

    // The record of the microcode whose segments start at these physical
    // addresses (already masked), or null after its messages on standard
    // error. Looks the segments up in the shipped tables.
    GBI* detect(const std::uint8_t* rdram, std::uint32_t textAddress, std::uint32_t dataAddress);
    // The same over given tables, each sorted by size.
    GBI* detect(const std::uint8_t* rdram, std::uint32_t textAddress, std::uint32_t dataAddress,
                const std::vector<GBISegment>& textTable, const std::vector<GBISegment>& dataTable);
    // The record that decodes raw RDP command buffers.
    GBI* getRawRDPGBI();
    CommandHandler getExtendedHandler() const;
};

// Sorts a table by size, ascending, keeping the order of equal sizes.
void sortGBITable(std::vector<GBISegment>& table);
// The index of the last row (in the table's order) whose hash is that of the
// segment's prefix of the row's size; -1 when none. Each byte is hashed once.
int matchGBISegment(const std::uint8_t* rdram, std::uint32_t address, const std::vector<GBISegment>& table);

}  // namespace Lumbrix

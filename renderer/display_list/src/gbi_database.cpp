// The known microcodes and the rows that name them by the XXH3 of a segment
// prefix (guest memory as stored: 32-bit words in host byte order). Only the
// rows of the F3DEX2 style are known; the other microcodes are listed so a
// row can name them once their segments are hashed.
#include <cstring>
#include <string_view>

#include "lumbrix/gbi.h"

namespace Lumbrix {

namespace {

// The name is both the text shown and the key that database rows are resolved by; the family later
// picks the decoder record in GBIManager::detect.
struct NamedFamily {
    const char* name;
    std::uint32_t family;
};

// The order of entries does not matter to the look-up, but the spelling does: rows find an entry
// by its exact name, and describe derives the flags from parts of it. Renaming an entry therefore
// means changing its rows and checking its flags. Family 0 marks a microcode that can be
// recognised but has no decoders of its own, so a match with it gets only the common RDP commands.
constexpr NamedFamily knownMicrocodes[] = {
    {"2.0D, 04-01-96 (F3D.NoN SDK Unknown)", 0},
    {"F3DTEX/A 1.23", 0},
    {"F3DFLX2.fifo 2.03F.ReJ", 0},
    {"F3DAM2.fifo 2.05", 0},
    {"F3DEX2.fifo 2.08 (Cruis'n Exotica)", 0},
    {"F3DEX2.NoN.fifo 2.05 (Acclaim)", 0},
    {"2.0H, 02-12-97 (S2D)", 0},
    {"2.0H, 02-12-97 (S2D Variant)", 0},
    {"2.0H, 02-12-97 (S2D.fifo)", 0},
    {"2.0H, 02-12-97 (S2D.fifo Variant)", 0},
    {"2.0D, 04-01-96 (L3D Blast Corps)", 0},
    {"L3DEX 1.00", 0},
    {"L3DEX 1.21", 0},
    {"L3DEX 1.23 (Variant)", 0},
    {"L3DEX 1.23", 0},
    {"L3DEX2.fifo 2.05 (Acclaim)", 0},
    {"ZSortp 0.33", 0},
    {"2.0D, 04-01-96 (F3D SDK 2.0E)", 2},
    {"2.0D, 04-01-96 (F3D SDK 2.0F)", 2},
    {"2.0G, 09-30-96 (F3D SDK Unknown)", 2},
    {"2.0H, 02-12-97 (F3D SDK Unknown)", 2},
    {"2.0D, 04-01-96 (F3D.fifo SDK 2.0E)", 2},
    {"2.0D, 04-01-96 (F3D.NoN SDK 2.0E)", 2},
    {"2.0G, 09-30-96 (F3D.NoN SDK Unknown)", 2},
    {"2.0D, 04-01-96 (F3D.NoN.fifo SDK 2.0E)", 2},
    {"2.0D, 04-01-96 (F3D Blast Corps)", 2},
    {"2.0D, 04-01-96 (F3D.fifo SM64)", 2},
    {"2.0H, 02-12-97 (F3D.fifo SM64 SH/iQue)", 2},
    {"2.0D, 04-01-96 (F3D.fifo SDK 2.0F)", 2},
    {"2.0G, 09-30-96 (F3D Freaky Boy Proto)", 2},
    {"2.0D, 04-01-96 (F3D WG 3D Hockey)", 2},
    {"SW Version: 2.0G, 09-30-96 (GE007)", 3},
    {"SW Version: Unknown (PD)", 4},
    {"SW Version: 2.0D, 04-01-96 (Wave Race)", 5},
    {"F3DEX 0.95", 6},
    {"F3DLX 0.95", 6},
    {"F3DEX 0.96", 6},
    {"F3DEX 1.00", 6},
    {"F3DLP 0.96.Rej", 6},
    {"F3DEX 1.21", 6},
    {"F3DEX 1.23 (Variant)", 6},
    {"F3DEX 1.21 (Variant)", 6},
    {"F3DLX 1.21", 6},
    {"F3DLX 1.23 (Variant)", 6},
    {"F3DLX 1.21.Rej", 6},
    {"F3DLP 1.21.Rej", 6},
    {"F3DLX 1.22", 6},
    {"F3DEX 1.23", 6},
    {"F3DLX 1.23", 6},
    {"F3DLX 1.23.Rej", 6},
    {"F3DLX 1.23.Rej (Variant)", 6},
    {"F3DLP 1.23.Rej", 6},
    {"F3DEX.NoN 0.96", 6},
    {"F3DEX.NoN 1.00", 6},
    {"F3DLX.NoN 1.00", 6},
    {"F3DEX.NoN 1.21", 6},
    {"F3DEX.NoN 1.22", 6},
    {"F3DEX.NoN 1.23 (Variant)", 6},
    {"F3DEX.NoN 1.21 (Variant)", 6},
    {"F3DLX.NoN 1.21", 6},
    {"F3DLX.NoN 1.23 (Variant)", 6},
    {"F3DEX.NoN 1.22 (Variant)", 6},
    {"F3DEX.NoN 1.23", 6},
    {"F3DLX.NoN 1.23", 6},
    {"F3DEX2.fifo 2.03", 7},
    {"F3DLX2.fifo 2.03.Rej", 7},
    {"F3DEX2.fifo 2.04", 7},
    {"F3DEX2.fifo 2.04H", 7},
    {"F3DEX2.fifo 2.05", 7},
    {"F3DEX2.fifo 2.05.Rej", 7},
    {"F3DEX2.fifo 2.06.Rej", 7},
    {"F3DLX2.fifo 2.05.Rej", 7},
    {"F3DLX2.fifo 2.06.Rej", 7},
    {"F3DEX2.fifo 2.06", 7},
    {"F3DEX2.fifo 2.07", 7},
    {"F3DEX2.fifo 2.08", 7},
    {"F3DEX2.fifo 2.08.Rej", 7},
    {"F3DLX2.fifo 2.08.Rej", 7},
    {"F3DEX2.fifo 2.08 (POSLIGHT)", 7},
    {"F3DEX2.xbus 2.05", 7},
    {"F3DEX2.xbus 2.07", 7},
    {"F3DLX2.xbus 2.07.Rej", 7},
    {"F3DEX2.xbus 2.08", 7},
    {"F3DLX2.xbus 2.08.Rej", 7},
    {"F3DEX2.NoN.fifo 2.03", 7},
    {"F3DEX2.NoN.fifo 2.04", 7},
    {"F3DEX2.NoN.fifo 2.05", 7},
    {"F3DEX2.NoN.fifo 2.06", 7},
    {"F3DEX2.NoN.fifo 2.07", 7},
    {"F3DEX2.NoN.fifo 2.08", 7},
    {"F3DEX2.NoN.fifo 2.08H", 7},
    {"F3DEX2.NoN.xbus 2.06", 7},
    {"F3DEX2.NoN.xbus 2.08", 7},
    {"F3DZEX2.NoN.fifo 2.06H", 8},
    {"F3DZEX2.NoN.fifo 2.08I", 8},
    {"F3DZEX2.NoN.fifo 2.08J", 8},
    {"S2DEX 1.03", 9},
    {"S2DEX 1.05", 9},
    {"S2DEX 1.06", 9},
    {"S2DEX 1.07", 9},
    {"S2DEX2.fifo 2.04", 10},
    {"S2DEX2.fifo 2.05", 10},
    {"S2DEX2.fifo 2.06", 10},
    {"S2DEX2.fifo 2.07", 10},
    {"S2DEX2.fifo 2.05 [Safe]", 10},
    {"S2DEX2.fifo 2.08", 10},
    {"S2DEX2.xbus 2.06", 10},
    {"S2DEX2.xbus 2.08", 10},
    {"L3DEX2.fifo 2.05", 11},
    {"L3DEX2.fifo 2.08", 11},
};

// The comparison is case-sensitive, which is why describe looks for both .Rej and .ReJ.
bool contains(std::string_view text, std::string_view part) { return text.find(part) != std::string_view::npos; }

// The flag bytes follow from the name: LX for the reduced-lighting builds,
// NoN for the builds without near clipping, Rej for the rejecting builds; H
// and point lighting mark a few builds by name.
GBIDescription describe(const NamedFamily& entry) {
    const std::string_view name = entry.name;
    // Only the pointer to the name is copied. That is enough because the names are string
    // literals, which live as long as the program. The five zeros are the flags, filled in below.
    GBIDescription d{entry.name, entry.family, 0, 0, 0, 0, 0};
    // F3DFLX needs its own test because the letters F3DLX do not occur in it. As an example,
    // F3DLX2.fifo 2.03.Rej gets flagLX = 1, flagRej = 1 and flagNoN = 0.
    d.flagLX = contains(name, "F3DLX") || contains(name, "F3DLP") || contains(name, "F3DFLX") ? 1 : 0;
    // The dot belongs to the pattern; it is found both in names such as F3DEX.NoN 1.00 and inside
    // the parentheses of the F3D.NoN entries.
    d.flagNoN = contains(name, ".NoN") ? 1 : 0;
    d.flagRej = contains(name, ".Rej") || contains(name, ".ReJ") ? 1 : 0;
    // Compared as whole names, since a trailing H is not enough: F3DZEX2.NoN.fifo 2.06H also ends
    // in one and keeps flagH = 0, and the 2.0H entries contain the letter as part of their
    // version.
    d.flagH = name == "F3DEX2.fifo 2.04H" || name == "F3DEX2.NoN.fifo 2.08H" ? 1 : 0;
    // Whole names again, so of the three F3DZEX2 builds the 2.06H one stays without point
    // lighting.
    d.pointLighting = name == "F3DEX2.fifo 2.08 (POSLIGHT)" || name == "F3DZEX2.NoN.fifo 2.08I" ||
                              name == "F3DZEX2.NoN.fifo 2.08J"
                          ? 1
                          : 0;
    return d;
}

// Runs once, to initialise gbiDescriptions, and keeps the order of knownMicrocodes. The addresses
// of the elements are taken only after the finished vector is in place.
std::vector<GBIDescription> describeAll() {
    std::vector<GBIDescription> all;
    all.reserve(std::size(knownMicrocodes));
    for (const NamedFamily& entry : knownMicrocodes) all.push_back(describe(entry));
    return all;
}

// A database row as written below, before its names are resolved: the hash covers the first size
// bytes of a segment. Several names in one row mean that those microcodes share the same bytes in
// that segment.
struct Row {
    std::uint32_t size;
    std::uint64_t hash;
    std::vector<const char*> names;
};

// Turns the written rows into segments by replacing each name with a pointer to its description. A
// name that is not listed in knownMicrocodes is stored as a null pointer, so a new row needs its
// entry there first. The rows keep their order here; sorting by size happens later in the
// GBIManager constructor.
std::vector<GBISegment> build(const std::vector<Row>& rows) {
    std::vector<GBISegment> table;
    table.reserve(rows.size());
    for (const Row& row : rows) {
        GBISegment segment{row.size, row.hash, {}};
        for (const char* name : row.names) segment.descriptions.push_back(findGBIDescription(name));
        table.push_back(std::move(segment));
    }
    return table;
}

}  // namespace

// Has to stay above the two databases: variables of one source file are initialised in the order
// of their definition, and build looks names up in this vector. The databases keep pointers to its
// elements, so it must not grow, shrink or be reordered afterwards.
std::vector<GBIDescription> gbiDescriptions = describeAll();

// Compares the characters, not the pointers, and returns the first entry with that name or null.
// Equal names thus give the same address, which lets detect compare descriptions by pointer.
const GBIDescription* findGBIDescription(const char* name) {
    for (const GBIDescription& d : gbiDescriptions) {
        if (std::strcmp(d.name, name) == 0) return &d;
    }
    return nullptr;
}

std::vector<GBISegment> gbiTextDatabase = build({
    {0x1370, 0xB15C4DE0C3534F47ull, {"F3DEX2.fifo 2.03"}},
    {0x1188, 0x4AEEB7B9E57E2D2Eull, {"F3DLX2.fifo 2.03.Rej"}},
    {0x1188, 0x2E8975DFB266FFA1ull, {"F3DFLX2.fifo 2.03F.ReJ"}},
    {0x1390, 0xF2931E7E69049A7Aull, {"F3DEX2.fifo 2.04"}},
    {0x1390, 0x15C2462591E78D2Bull, {"F3DEX2.fifo 2.04H"}},
    {0x1390, 0xBA192DFA28437D3Dull, {"F3DEX2.fifo 2.05"}},
    {0x1188, 0x462D273E7C98CAC7ull, {"F3DEX2.fifo 2.05.Rej", "F3DEX2.fifo 2.06.Rej"}},
    {0x1188, 0x87A4C67F1885E875ull, {"F3DLX2.fifo 2.05.Rej", "F3DLX2.fifo 2.06.Rej"}},
    {0x1188, 0x6F800A00CF591778ull, {"F3DAM2.fifo 2.05"}},
    {0x1390, 0x0B8FE363267ADCB4ull, {"F3DEX2.fifo 2.06"}},
    {0x1390, 0x8C1C9814E75E1B4Bull, {"F3DEX2.fifo 2.07"}},
    {0x1390, 0xCF55FAE288BFE48Dull, {"F3DEX2.fifo 2.08"}},
    {0x1188, 0xB9FBB8E71F72B596ull, {"F3DEX2.fifo 2.08.Rej"}},
    {0x1188, 0x5235C026EC14B4FBull, {"F3DLX2.fifo 2.08.Rej"}},
    {0x1378, 0xC2AE06B691610132ull, {"F3DEX2.fifo 2.08 (Cruis'n Exotica)"}},
    {0x1630, 0x4588323F6F7E7720ull, {"F3DEX2.fifo 2.08 (POSLIGHT)"}},
    {0x13A0, 0xD734CFD78F6CCD45ull, {"F3DEX2.xbus 2.05"}},
    {0x13A0, 0x0A4F40D3A58CB674ull, {"F3DEX2.xbus 2.07"}},
    {0x1198, 0x3B23DFF75831391Cull, {"F3DLX2.xbus 2.07.Rej"}},
    {0x13A0, 0xA7B96A2FC8C94E60ull, {"F3DEX2.xbus 2.08"}},
    {0x1198, 0xD5E0AABE069BA75Cull, {"F3DLX2.xbus 2.08.Rej"}},
    {0x1370, 0xCFCF197526613F82ull, {"F3DEX2.NoN.fifo 2.03"}},
    {0x1390, 0xDF624201BC21895Eull, {"F3DEX2.NoN.fifo 2.04"}},
    {0x1390, 0x0856C0CA45B9ABC4ull, {"F3DEX2.NoN.fifo 2.05"}},
    {0x1390, 0x07287E3B3682EFBBull, {"F3DEX2.NoN.fifo 2.05 (Acclaim)"}},
    {0x1390, 0x150739719E00ADD0ull, {"F3DEX2.NoN.fifo 2.06"}},
    {0x1390, 0xA4686FA3C97AD3CCull, {"F3DEX2.NoN.fifo 2.07"}},
    {0x1390, 0x4C12DAE0534D7135ull, {"F3DEX2.NoN.fifo 2.08"}},
    {0x1390, 0x35D374BE816BC7DAull, {"F3DEX2.NoN.fifo 2.08H"}},
    {0x13A0, 0xBA58701614D1A902ull, {"F3DEX2.NoN.xbus 2.06"}},
    {0x13A0, 0x9BF34794D785E01Bull, {"F3DEX2.NoN.xbus 2.08"}},
    {0x1390, 0x1A24186AD41D2568ull, {"F3DZEX2.NoN.fifo 2.06H"}},
    {0x1630, 0xF5EE0949F308CFE3ull, {"F3DZEX2.NoN.fifo 2.08I"}},
    {0x1630, 0x7502444D3DDBD4BFull, {"F3DZEX2.NoN.fifo 2.08J"}},
    {0x1190, 0xA2F9906594260FD4ull, {"L3DEX2.fifo 2.05"}},
    {0x1190, 0x019210E4F59B27C1ull, {"L3DEX2.fifo 2.05 (Acclaim)"}},
    {0x1190, 0x60B6BA671EE6F1F6ull, {"L3DEX2.fifo 2.08"}},
});

// Each row here names a single microcode, so together with a text row at most one description is
// shared. For the shared 2.05.Rej and 2.06.Rej text, the data hash matching the 2.06.Rej row
// leaves only that one. A microcode needs a row in both tables to be recognised; the longest
// prefix here is 0x430 bytes.
std::vector<GBISegment> gbiDataDatabase = build({
    {0x420, 0x3BF767E62B44ABC6ull, {"F3DEX2.fifo 2.03"}},
    {0x410, 0xE967951D7760E73Cull, {"F3DLX2.fifo 2.03.Rej"}},
    {0x3B0, 0x33FF4026CF6458F5ull, {"F3DFLX2.fifo 2.03F.ReJ"}},
    {0x420, 0xB2C65790C7A8D338ull, {"F3DEX2.fifo 2.04"}},
    {0x420, 0x4484B6D3398C3B6Cull, {"F3DEX2.fifo 2.04H"}},
    {0x420, 0xF71B0A57D680F2B3ull, {"F3DEX2.fifo 2.05"}},
    {0x410, 0x9AB5B5144A3BD300ull, {"F3DEX2.fifo 2.05.Rej"}},
    {0x410, 0x7BF113F398B8301Cull, {"F3DLX2.fifo 2.05.Rej"}},
    {0x430, 0xD7D5F81345FC5310ull, {"F3DAM2.fifo 2.05"}},
    {0x420, 0xD4619CEDD1213E15ull, {"F3DEX2.fifo 2.06"}},
    {0x410, 0xD3135F48A08C1982ull, {"F3DEX2.fifo 2.06.Rej"}},
    {0x410, 0x47BA278DD7DB79EBull, {"F3DLX2.fifo 2.06.Rej"}},
    {0x420, 0xF8649121FAB40A06ull, {"F3DEX2.fifo 2.07"}},
    {0x420, 0x3D4CAB9C82AD3772ull, {"F3DEX2.fifo 2.08"}},
    {0x410, 0x14F9D11C0F58AFB5ull, {"F3DEX2.fifo 2.08.Rej"}},
    {0x410, 0x25A00931C3C2A573ull, {"F3DLX2.fifo 2.08.Rej"}},
    {0x420, 0xD381B0139965EE5Cull, {"F3DEX2.fifo 2.08 (Cruis'n Exotica)"}},
    {0x420, 0xB411ADC06FAA9D83ull, {"F3DEX2.fifo 2.08 (POSLIGHT)"}},
    {0x420, 0x58BA836DE5C3B968ull, {"F3DEX2.xbus 2.05"}},
    {0x420, 0x1D0B2B02F7C09D84ull, {"F3DEX2.xbus 2.07"}},
    {0x410, 0xCE0DAA8259433956ull, {"F3DLX2.xbus 2.07.Rej"}},
    {0x420, 0x5FB335C8CDF86F48ull, {"F3DEX2.xbus 2.08"}},
    {0x410, 0x2869DC3116DEA560ull, {"F3DLX2.xbus 2.08.Rej"}},
    {0x420, 0x38FF0FE9D7CFBD34ull, {"F3DEX2.NoN.fifo 2.03"}},
    {0x420, 0x2E3B70A49807BF89ull, {"F3DEX2.NoN.fifo 2.04"}},
    {0x420, 0xE57A61CA7770A4EAull, {"F3DEX2.NoN.fifo 2.05"}},
    {0x420, 0xD62BDC3A200CBB35ull, {"F3DEX2.NoN.fifo 2.05 (Acclaim)"}},
    {0x420, 0xD415349186DC365Cull, {"F3DEX2.NoN.fifo 2.06"}},
    {0x420, 0x806BEAF49F944E89ull, {"F3DEX2.NoN.fifo 2.07"}},
    {0x420, 0x3BE3FAD9073FEB78ull, {"F3DEX2.NoN.fifo 2.08"}},
    {0x420, 0xE762274AB4B747CDull, {"F3DEX2.NoN.fifo 2.08H"}},
    {0x420, 0x3E29DC0570E8B835ull, {"F3DEX2.NoN.xbus 2.06"}},
    {0x420, 0x8309F513B20C9040ull, {"F3DEX2.NoN.xbus 2.08"}},
    {0x420, 0xE3E5C20BC750105Eull, {"F3DZEX2.NoN.fifo 2.06H"}},
    {0x420, 0x002D7FA254ABD8E7ull, {"F3DZEX2.NoN.fifo 2.08I"}},
    {0x420, 0x6069A2803CB39E66ull, {"F3DZEX2.NoN.fifo 2.08J"}},
    {0x3F0, 0x58F659DEBA493C69ull, {"L3DEX2.fifo 2.05"}},
    {0x3F0, 0x772E4F4BD7F82DEFull, {"L3DEX2.fifo 2.05 (Acclaim)"}},
    {0x3F0, 0xE261C98A63863DB4ull, {"L3DEX2.fifo 2.08"}},
});

}  // namespace Lumbrix

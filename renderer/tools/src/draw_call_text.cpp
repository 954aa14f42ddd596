/*
 * Formats the state of a draw call as text lines for display. Packed mode words are cut into bit
 * fields whose values index tables of constant names, while tiles, load operations, vertices,
 * rectangles and colors are printed field by field. The blender gets an analysis first, and its
 * text is built from that result together with the raw selectors. Functions returning ViewLine put
 * a level before each text, 0 for headings and top-level entries and 1 for entries beneath them.
 */
#include "lumbrix/draw_call_text.h"

#include "lumbrix/draw_call.h"
#include "lumbrix/projection.h"
#include "lumbrix/rdp.h"
#include "lumbrix/workload.h"

namespace Lumbrix {

namespace {

// Extracts an inclusive bit range, moved down to bit 0: bits(h, 20, 21) shifts by 20 and masks
// with 3. The range must be narrower than 32 bits, since shifting 1u by 32 is undefined.
std::uint32_t bits(std::uint32_t word, int low, int high) { return (word >> low) & ((1u << (high - low + 1)) - 1); }

std::string unknown(std::uint32_t value) { return format_string("Unknown (%d)", static_cast<int>(value)); }

}  // namespace

// Value 1 has no case here, so it comes out as "Unknown (1)" like any value above 4.
std::string imageFormatName(std::uint32_t f) {
    switch (f) {
    case 0: return "G_IM_FMT_RGBA";
    case 2: return "G_IM_FMT_CI";
    case 3: return "G_IM_FMT_IA";
    case 4: return "G_IM_FMT_I";
    default: return unknown(f);
    }
}

std::string pixelSizeName(std::uint32_t s) {
    static const char* const names[] = {"G_IM_SIZ_4b", "G_IM_SIZ_8b", "G_IM_SIZ_16b", "G_IM_SIZ_32b"};
    return s < 4 ? names[s] : unknown(s);
}

// The value is a pair of flags, 1 for mirror and 2 for clamp, so 3 names both.
std::string addressingName(std::uint32_t m) {
    static const char* const names[] = {"G_TX_WRAP", "G_TX_MIRROR", "G_TX_CLAMP", "G_TX_MIRROR | G_TX_CLAMP"};
    return m < 4 ? names[m] : unknown(m);
}

// Each table has four entries and is indexed by a two-bit field, so no value of the word can read
// past its end. A table that loses an entry would break that.
std::vector<std::string> otherModeLowLines(std::uint32_t l) {
    static const char* const compare[] = {"G_AC_NONE", "G_AC_THRESHOLD", "UNKNOWN", "G_AC_DITHER"};
    static const char* const coverage[] = {"CVG_DST_CLAMP", "CVG_DST_WRAP", "CVG_DST_FULL", "CVG_DST_SAVE"};
    static const char* const zmode[] = {"ZMODE_OPA", "ZMODE_INTER", "ZMODE_XLU", "ZMODE_DEC"};
    return {
        std::string("Alpha compare: ") + compare[bits(l, 0, 1)],
        std::string("Coverage destination: ") + coverage[bits(l, 8, 9)],
        format_string("Coverage multiply alpha: %d", static_cast<int>(bits(l, 12, 12))),
        format_string("Alpha coverage select: %d", static_cast<int>(bits(l, 13, 13))),
        format_string("Color on coverage: %d", static_cast<int>(bits(l, 7, 7))),
        format_string("Anti-aliasing enabled: %d", static_cast<int>(bits(l, 3, 3))),
        bits(l, 2, 2) != 0 ? "Z source: G_ZS_PRIM" : "Z source: G_ZS_PIXEL",
        format_string("Z compare: %d", static_cast<int>(bits(l, 4, 4))),
        format_string("Z update: %d", static_cast<int>(bits(l, 5, 5))),
        std::string("Z mode: ") + zmode[bits(l, 10, 11)],
        format_string("Force blender: %d", static_cast<int>(bits(l, 14, 14))),
    };
}

// Works like otherModeLowLines on the high word. With h = 0x00100000 only bit 20 is set, so the
// cycle field is 1 and the first line reads "Cycle type: G_CYC_2CYCLE". Encodings without a
// constant keep an "Unknown" slot so that the entries after them stay at their index.
std::vector<std::string> otherModeHighLines(std::uint32_t h) {
    static const char* const cycle[] = {"G_CYC_1CYCLE", "G_CYC_2CYCLE", "G_CYC_COPY", "G_CYC_FILL"};
    static const char* const filter[] = {"G_TF_POINT", "Unknown", "G_TF_BILERP", "G_TF_AVERAGE"};
    static const char* const detail[] = {"G_TD_CLAMP", "G_TD_SHARPEN", "G_TD_DETAIL", "G_TD_SHARPEN | G_TD_DETAIL"};
    static const char* const lut[] = {"G_TT_NONE", "Unknown", "G_TT_RGBA16", "G_TT_IA16"};
    static const char* const alphaDither[] = {"G_AD_PATTERN", "G_AD_NOTPATTERN", "G_AD_NOISE", "G_AD_DISABLE"};
    static const char* const rgbDither[] = {"G_CD_MAGICSQ", "G_CD_BAYER", "G_CD_NOISE", "G_CD_DISABLE"};
    return {
        std::string("Cycle type: ") + cycle[bits(h, 20, 21)],
        std::string("Texture filtering: ") + filter[bits(h, 12, 13)],
        std::string("Texture detail: ") + detail[bits(h, 17, 18)],
        std::string("Texture LUT: ") + lut[bits(h, 14, 15)],
        std::string("Alpha Dither: ") + alphaDither[bits(h, 4, 5)],
        std::string("RGB Dither: ") + rgbDither[bits(h, 6, 7)],
        bits(h, 8, 8) != 0 ? "Combiner key: G_CK_KEY" : "Combiner key: G_CK_NONE",
        bits(h, 16, 16) != 0 ? "Texture LOD: G_TL_LOD" : "Texture LOD: G_TL_TILE",
        bits(h, 19, 19) != 0 ? "Texture perspective: G_TP_PERSP" : "Texture perspective: G_TP_NONE",
    };
}

// The cull and smooth-shading masks come from the call instead of fixed bit positions. Cull flags
// are printed as the masked bits, unshifted, so the number is not limited to 0 or 1; the smooth
// flag is reduced to 0 or 1.
std::vector<std::string> geometryModeLines(const DrawCall& call) {
    const std::uint32_t g = call.geometryMode;
    return {
        format_string("Lighting: %d", static_cast<int>(bits(g, 17, 17))),
        format_string("Point lighting: %d", static_cast<int>(bits(g, 22, 22))),
        format_string("Texture gen: %d", static_cast<int>(bits(g, 18, 18))),
        format_string("Texture gen linear: %d", static_cast<int>(bits(g, 19, 19))),
        format_string("Fog: %d", static_cast<int>(bits(g, 16, 16))),
        format_string("Cull flags: %u", g & call.cullBothMask),
        format_string("Shading: %u", bits(g, 2, 2)),
        format_string("Shading smooth: %u", (g & call.shadingSmoothMask) != 0 ? 1u : 0u),
    };
}

namespace {

// Input choices for one blender cycle, which computes P * A + M * B. Each is a two-bit value that
// indexes the name tables in blenderLines.
struct Selectors {
    std::uint32_t p, a, m, b;
};

// The two cycles' fields are interleaved: each selector of cycle 0 sits two bits above the same
// selector of cycle 1, for example P at bits 30-31 and 28-29. Any cycle other than 0 is read as
// cycle 1.
Selectors blenderSelectors(std::uint32_t l, int cycle) {
    if (cycle == 0) return {bits(l, 30, 31), bits(l, 26, 27), bits(l, 22, 23), bits(l, 18, 19)};
    return {bits(l, 28, 29), bits(l, 24, 25), bits(l, 20, 21), bits(l, 16, 17)};
}

}  // namespace

// Works out which blender cycles really run, what each one does with its inputs, and whether the
// whole can be treated as simple. Only the computed cycles are analyzed; the entries of the others
// keep their initial values.
BlenderAnalysis analyzeBlender(std::uint32_t l, std::uint32_t h) {
    BlenderAnalysis r;
    const std::uint32_t cycleType = bits(h, 20, 21);
    // One-cycle mode uses one blender cycle and two-cycle mode two; copy and fill use none.
    r.cyclesUsed = cycleType == 0 ? 1 : cycleType == 1 ? 2 : 0;
    // Without the force-blender bit the last cycle is dropped: two used cycles leave one computed,
    // and one leaves none. The test for zero keeps the count from going negative.
    r.cyclesComputed = bits(l, 14, 14) != 0 ? r.cyclesUsed : (r.cyclesUsed == 0 ? 0 : r.cyclesUsed - 1);
    Selectors s[2] = {blenderSelectors(l, 0), blenderSelectors(l, 1)};
    for (int k = 0; k < r.cyclesComputed; ++k) {
        // A cycle passes a color through when either weight is ZERO, leaving a single input, or
        // when P and M are the same color and B is one minus A. In the last case the weights add
        // up to one: 0.25 * C + 0.75 * C = C.
        r.passthrough[k] = s[k].a == 3 || s[k].b == 3 || (s[k].p == s[k].m && s[k].b == 0);
        // B value 0 is ONE_MINUS_A, whose weights sum to one and cannot exceed the range. Other
        // choices can: A = 0.8 with B = ONE sums to 1.8.
        r.overflow[k] = !r.passthrough[k] && s[k].b != 0;
        r.usesFramebuffer[k] = s[k].p == 1 || s[k].m == 1;
    }
    // A single cycle stops being simple only if it both reads the framebuffer and can overflow.
    // With two, the first also fails by merely blending with the framebuffer, because the second
    // still has to work on its result. With no computed cycle the initial value stands.
    if (r.cyclesComputed == 1) r.simple = !(r.usesFramebuffer[0] && r.overflow[0]);
    else if (r.cyclesComputed == 2)
        r.simple = !((r.usesFramebuffer[0] && !r.passthrough[0]) || (r.usesFramebuffer[1] && r.overflow[1]));
    // Approximations are looked for only when both cycles take the framebuffer as M. Number 1
    // needs the combiner color, combiner alpha and ONE_MINUS_A in both cycles. Number 2 leaves A
    // free and lets the first P be anything but the framebuffer. Every match for 1 also satisfies
    // 2, so the narrower test has to come first.
    if (!r.simple && r.cyclesComputed == 2 && s[0].m == 1 && s[1].m == 1) {
        if (s[0].p == 0 && s[0].a == 0 && s[0].b == 0 && s[1].p == 0 && s[1].a == 0 && s[1].b == 0)
            r.approximation = 1;
        else if (s[0].b == 0 && s[1].b == 0 && s[1].p == 0 && s[0].p != 1)
            r.approximation = 2;
    }
    return r;
}

// Lists the summary of analyzeBlender and then the inputs and formula of both cycles. Both are
// printed even if fewer are computed, so compare them with the "cycles computed" line.
std::vector<ViewLine> blenderLines(std::uint32_t l, std::uint32_t h) {
    static const char* const pm[] = {"CC_OR_BLENDER", "FRAMEBUFFER_COLOR", "BLEND_COLOR", "FOG_COLOR"};
    static const char* const a[] = {"CC_ALPHA", "FOG_ALPHA", "SHADE_ALPHA", "ZERO"};
    static const char* const b[] = {"ONE_MINUS_A", "FRAMEBUFFER_ALPHA", "ONE", "ZERO"};
    const BlenderAnalysis r = analyzeBlender(l, h);
    std::vector<ViewLine> out{
        {0, format_string("Blender cycles used: %d", r.cyclesUsed)},
        {0, format_string("Blender cycles computed: %d", r.cyclesComputed)},
        {0, format_string("Blender simple emulation: %d", r.simple ? 1 : 0)},
    };
    if (!r.simple) out.push_back({0, format_string("Blender approximation: %d", r.approximation)});
    for (int k = 0; k < 2; ++k) {
        const Selectors s = blenderSelectors(l, k);
        out.push_back({0, format_string("Cycle #%d:", k)});
        out.push_back({1, std::string("P: ") + pm[s.p]});
        out.push_back({1, std::string("M: ") + pm[s.m]});
        out.push_back({1, std::string("A: ") + a[s.a]});
        out.push_back({1, std::string("B: ") + b[s.b]});
        std::string color = format_string("Color = (%s * %s + %s * %s)", pm[s.p], a[s.a], pm[s.m], b[s.b]);
        // Only the last computed cycle shows the division by the sum of the weights. With no
        // computed cycle the comparison is against -1, which matches neither k.
        if (k == r.cyclesComputed - 1) color += format_string(" / (%s + %s)", a[s.a], b[s.b]);
        out.push_back({1, color});
        // The per-cycle flags explain why the blender is not simple, so they are left out when it
        // is.
        if (!r.simple) {
            out.push_back({1, format_string("Passthrough: %d", r.passthrough[k] ? 1 : 0)});
            out.push_back({1, format_string("Numerator can overflow: %d", r.overflow[k] ? 1 : 0)});
            out.push_back({1, format_string("Uses framebuffer color: %d", r.usesFramebuffer[k] ? 1 : 0)});
        }
    }
    return out;
}

namespace {

// Shows the stored integer and its value in quarter units: 130 gives "130 (32.50)".
std::string coordinate(const char* label, std::uint32_t value) {
    return format_string("%s %u (%0.2f)", label, value, value / 4.0);
}

}  // namespace

// Describes a load in three sections: the source image, the tile descriptor and the operation
// itself. The operation carries its own coordinates, separate from those of the tile, so similar
// labels appear in both sections with values that may differ.
std::vector<ViewLine> loadOperationLines(const LoadOperation& load) {
    const TileDescriptor& t = load.tile;
    const ImageRecord& image = load.textureImage;
    std::vector<ViewLine> out{
        {0, "Texture"},
        {1, format_string("Address: 0x%08X", image.address)},
        {1, "Color format: " + imageFormatName(image.fmt)},
        {1, "Pixel size: " + pixelSizeName(image.siz)},
        {1, format_string("Width: %u", static_cast<unsigned>(image.width))},
        {0, "Tile"},
        {1, "Addressing S " + addressingName(t.cms)},
        {1, "Addressing T " + addressingName(t.cmt)},
        {1, format_string("Mask S %u", static_cast<unsigned>(t.masks))},
        {1, format_string("Mask T %u", static_cast<unsigned>(t.maskt))},
        {1, format_string("Shift S %u", static_cast<unsigned>(t.shifts))},
        {1, format_string("Shift T %u", static_cast<unsigned>(t.shiftt))},
        {1, coordinate("Upper left S", t.uls)},
        {1, coordinate("Upper left T", t.ult)},
        {1, coordinate("Lower right S", t.lrs)},
        {1, coordinate("Lower right T", t.lrt)},
        {1, "Color format: " + imageFormatName(t.fmt)},
        {1, "Pixel size: " + pixelSizeName(t.siz)},
        {1, format_string("Line %u", static_cast<unsigned>(t.line))},
        {1, format_string("TMEM %u", static_cast<unsigned>(t.tmem))},
        {1, format_string("Palette %u", static_cast<unsigned>(t.palette))},
        {0, "Operation"},
    };
    // Tile and TLUT loads have the same fields and differ only in the type line.
    if (load.kind == 0 || load.kind == 2) {
        out.push_back({1, load.kind == 0 ? "Type: Tile" : "Type: TLUT"});
        out.push_back({1, format_string("Tile #%u", static_cast<unsigned>(load.tileIndex))});
        out.push_back({1, coordinate("Upper left S", load.uls)});
        out.push_back({1, coordinate("Upper left T", load.ult)});
        out.push_back({1, coordinate("Lower right S", load.lrs)});
        out.push_back({1, coordinate("Lower right T", load.lrt)});
    } else if (load.kind == 1) {
        out.push_back({1, "Type: Block"});
        out.push_back({1, format_string("Tile #%u", static_cast<unsigned>(load.tileIndex))});
        out.push_back({1, coordinate("Upper left S", load.uls)});
        out.push_back({1, coordinate("Upper left T", load.ult)});
        out.push_back({1, coordinate("Lower right S", load.lrs)});
        // For a block load the lrt field holds DXT instead of a coordinate, so it is printed raw
        // and not divided by four.
        out.push_back({1, format_string("DXT %u", static_cast<unsigned>(load.lrt))});
    } else {
        out.push_back({1, "Type:"});
    }
    return out;
}

// Covers the same descriptor fields as the tile section of loadOperationLines, as plain strings
// without levels, and adds the sample size and the texture-coordinate range.
std::vector<std::string> textureTileLines(const DrawCallTile& t) {
    std::vector<std::string> out{
        "Addressing S " + addressingName(t.cms),
        "Addressing T " + addressingName(t.cmt),
        format_string("Mask S %u", static_cast<unsigned>(t.masks)),
        format_string("Mask T %u", static_cast<unsigned>(t.maskt)),
        format_string("Shift S %u", static_cast<unsigned>(t.shifts)),
        format_string("Shift T %u", static_cast<unsigned>(t.shiftt)),
        coordinate("Upper left S", t.uls),
        coordinate("Upper left T", t.ult),
        coordinate("Lower right S", t.lrs),
        coordinate("Lower right T", t.lrt),
        "Color format: " + imageFormatName(t.fmt),
        "Pixel size: " + pixelSizeName(t.siz),
        format_string("Line %u", static_cast<unsigned>(t.line)),
        format_string("TMEM %u", static_cast<unsigned>(t.tmem)),
        format_string("Palette %u", static_cast<unsigned>(t.palette)),
        format_string("Sample Width %u", static_cast<unsigned>(t.sampleWidth)),
        format_string("Sample Height %u", static_cast<unsigned>(t.sampleHeight)),
    };
    // The texture-coordinate range, once the tile was used at all.
    const FixedRect& used = t.texcoordRect;
    // Inverted bounds mark a range that was never filled. Equality passes, so a tile sampled at a
    // single coordinate still gets both lines, with equal values.
    if (used.ulx <= used.lrx && used.uly <= used.lry) {
        out.push_back(format_string("Min Texcoord: %d %d", used.ulx, used.uly));
        out.push_back(format_string("Max Texcoord: %d %d", used.lrx, used.lry));
    }
    return out;
}

// Prints one line per face index of the call, so a vertex shared by several triangles appears once
// for each use. The number after # is the slot in the index list, and INDEX is the vertex it
// refers to.
std::vector<std::string> vertexContentsLines(const Workload& w, const DrawCall& call) {
    std::vector<std::string> out;
    // Computed in 64 bits, so that the start plus three indices per triangle cannot wrap around.
    const std::uint64_t end = std::uint64_t{call.faceIndicesStart} + 3ull * call.triangleCount;
    for (std::uint64_t k = call.faceIndicesStart; k < end && k < w.faceIndices.size(); ++k) {
        const std::size_t i = w.faceIndices[k];
        // The vertex must lie inside every array read below, each with its own stride: three
        // floats per position, two per texture coordinate, four per color or transformed position.
        // The first vertex outside any of them ends the list, and the lines made so far are
        // returned.
        if (3 * i + 2 >= w.positions.size() || 2 * i + 1 >= w.texcoords.size() || 4 * i + 3 >= w.colors.size() ||
            i >= w.viewProjIndices.size() || i >= w.worldIndices.size() || i >= w.fogIndices.size() ||
            i >= w.lightIndices.size() || i >= w.lightCounts.size() || i >= w.lookAtIndices.size() ||
            4 * i + 3 >= w.posTransformed.size() || 4 * i + 2 >= w.posScreen.size())
            break;
        const auto f = [](float v) { return static_cast<double>(v); };
        out.push_back(format_string(
            "#%u: INDEX %u POS %0.2f %0.2f %0.2f TC %0.2f %0.2f NORM/COL %u %u %u %u VIEWPROJ %u WORLD %u FOG %u "
            "LIGHT %u/%u LOOKAT %u POS_TF %0.2f %0.2f %0.2f %0.2f POS_SCR %0.2f %0.2f %0.4f",
            static_cast<unsigned>(k), static_cast<unsigned>(i), f(w.positions[3 * i]), f(w.positions[3 * i + 1]),
            f(w.positions[3 * i + 2]), f(w.texcoords[2 * i]), f(w.texcoords[2 * i + 1]), unsigned{w.colors[4 * i]},
            unsigned{w.colors[4 * i + 1]}, unsigned{w.colors[4 * i + 2]}, unsigned{w.colors[4 * i + 3]},
            unsigned{w.viewProjIndices[i]}, unsigned{w.worldIndices[i]}, unsigned{w.fogIndices[i]},
            unsigned{w.lightIndices[i]}, unsigned{w.lightCounts[i]}, unsigned{w.lookAtIndices[i]},
            f(w.posTransformed[4 * i]), f(w.posTransformed[4 * i + 1]), f(w.posTransformed[4 * i + 2]),
            f(w.posTransformed[4 * i + 3]), f(w.posScreen[4 * i]), f(w.posScreen[4 * i + 1]),
            f(w.posScreen[4 * i + 2])));
    }
    return out;
}

// Counterpart of vertexContentsLines for calls with raw vertices. No index list is involved: k
// counts the vertices directly from rawVertexStart, with four floats per position and color and
// two per texture coordinate. It likewise stops at the first vertex not fully present.
std::vector<std::string> triangleContentsLines(const Workload& w, const DrawCall& call) {
    std::vector<std::string> out;
    const std::uint64_t end = std::uint64_t{call.rawVertexStart} + 3ull * call.triangleCount;
    for (std::uint64_t k = call.rawVertexStart; k < end; ++k) {
        if (4 * k + 3 >= w.rawPositions.size() || 2 * k + 1 >= w.rawTexcoords.size() ||
            4 * k + 3 >= w.rawColors.size())
            break;
        const auto p = [&](std::uint64_t n) { return static_cast<double>(w.rawPositions[n]); };
        const auto t = [&](std::uint64_t n) { return static_cast<double>(w.rawTexcoords[n]); };
        const auto c = [&](std::uint64_t n) { return static_cast<double>(w.rawColors[n]); };
        out.push_back(format_string("#%u: POS %0.3f %0.3f %0.3f %0.3f TC %0.3f %0.3f COL %0.3f %0.3f %0.3f %0.3f",
                                    static_cast<unsigned>(k), p(4 * k), p(4 * k + 1), p(4 * k + 2), p(4 * k + 3),
                                    t(2 * k), t(2 * k + 1), c(4 * k), c(4 * k + 1), c(4 * k + 2), c(4 * k + 3)));
    }
    return out;
}

// Rectangle corners are in quarter pixels, so 1280 is also shown as 320.00. The steps have ten
// fraction bits, so 1024 means 1.0. They are widened through a signed type before printing as
// unsigned, so a step of -1024 reads 4294966272 next to -1.000000.
std::vector<std::string> rectangleLines(const DrawCall& call) {
    const FixedRect& r = call.rect;
    return {
        format_string("Rect: %d %d %d %d (%0.2f %0.2f %0.2f %0.2f)", r.ulx, r.uly, r.lrx, r.lry, r.ulx / 4.0, r.uly / 4.0,
               r.lrx / 4.0, r.lry / 4.0),
        format_string("Dsdx: %u (%0.6f)", static_cast<std::uint32_t>(static_cast<std::int32_t>(call.rectDsdx)),
               call.rectDsdx / 1024.0),
        format_string("Dtdy: %u (%0.6f)", static_cast<std::uint32_t>(static_cast<std::int32_t>(call.rectDtdy)),
               call.rectDtdy / 1024.0),
    };
}

// The fill color is a raw word whose layout depends on the pixel size of the color image, so the
// caller passes that size in. The other colors are already floats.
std::vector<std::string> colorLines(const DrawCall& call, std::uint32_t colorPixelSize) {
    const RDPParams& p = call.rdpParams;
    const std::uint32_t fill = call.fillColor;
    double f[4];
    if (colorPixelSize == 3) {
        // Size 3 is the 32-bit format: one byte per channel, starting with red at the top. The
        // shifts are 24, 16, 8 and 0.
        for (int c = 0; c < 4; ++c) f[c] = static_cast<double>((fill >> (24 - 8 * c)) & 0xFF) / 255.0;
    } else {
        // Widens five bits to eight by repeating the top three bits at the bottom, so that full
        // scale stays full scale: 31 gives 248 + 7 = 255, hence 1.0, and 16 gives 128 + 4 = 132.
        auto widen = [](std::uint32_t v) { return static_cast<double>(v * 8 + v / 4) / 255.0; };
        // Other sizes are read as five bits each of red, green and blue above one alpha bit, all
        // taken from the low half of the word.
        f[0] = widen(bits(fill, 11, 15));
        f[1] = widen(bits(fill, 6, 10));
        f[2] = widen(bits(fill, 1, 5));
        f[3] = (fill & 1) != 0 ? 1.0 : 0.0;
    }
    auto four = [](const char* label, const float* c) {
        return format_string("%s: %f %f %f %f", label, static_cast<double>(c[0]), static_cast<double>(c[1]),
                      static_cast<double>(c[2]), static_cast<double>(c[3]));
    };
    return {
        four("Prim color", p.primColor),
        format_string("Prim LOD (Frac/Min): %f %f", static_cast<double>(p.primLOD[0]), static_cast<double>(p.primLOD[1])),
        format_string("Prim depth (Z/DZ): %f %f", static_cast<double>(p.primDepth[0]), static_cast<double>(p.primDepth[1])),
        four("Env color", p.envColor),
        four("Fog color", p.fogColor),
        format_string("Fill color: %f %f %f %f", f[0], f[1], f[2], f[3]),
        four("Blend color", p.blendColor),
        format_string("Convert K: %d %d %d %d %d %d", p.convertK[0], p.convertK[1], p.convertK[2], p.convertK[3],
               p.convertK[4], p.convertK[5]),
        format_string("Key center: %f %f %f", static_cast<double>(p.keyCenter[0]), static_cast<double>(p.keyCenter[1]),
               static_cast<double>(p.keyCenter[2])),
        format_string("Key scale: %f %f %f", static_cast<double>(p.keyScale[0]), static_cast<double>(p.keyScale[1]),
               static_cast<double>(p.keyScale[2])),
        format_string("Scissor: %d %d %d %d", call.scissor.ulx, call.scissor.uly, call.scissor.lrx, call.scissor.lry),
        format_string("Scissor Mode: %u", static_cast<unsigned>(call.scissorMode)),
    };
}

}  // namespace Lumbrix

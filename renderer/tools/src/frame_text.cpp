/*
 * Formats frame-level data as text: the RSP lists, framebuffer operations, framebuffer pairs and
 * matrix groups. It also converts a viewport into a fixed-point rectangle. Image format and pixel
 * size names come from the draw call text functions, so both views use the same wording. Where
 * ViewLine is returned, level 0 holds headings and standalone entries and level 1 the details
 * below them. Nothing here changes the workload.
 */
#include "lumbrix/frame_text.h"

#include <algorithm>
#include <cmath>

#include "lumbrix/draw_call_text.h"
#include "lumbrix/framebuffer_pair.h"
#include "lumbrix/projection.h"
#include "lumbrix/workload.h"

namespace Lumbrix {

// Builds up to four sections in a fixed order. A section's heading is added only if its list has
// entries, so an empty workload gives an empty result. The number in a fog, light or look-at line
// is the position in its list.
std::vector<ViewLine> rspListLines(const Workload& w) {
    std::vector<ViewLine> out;
    const auto f = [](float v) { return static_cast<double>(v); };
    if (!w.fogs.empty()) {
        out.push_back({0, "Fog"});
        for (std::size_t i = 0; i < w.fogs.size(); ++i)
            out.push_back({1, format_string("Fog #%zu: Mul %f Offset %f", i, f(w.fogs[i].mul), f(w.fogs[i].offset))});
    }
    if (!w.lights.empty()) {
        out.push_back({0, "Lights"});
        for (std::size_t i = 0; i < w.lights.size(); ++i) {
            const RSPLight& l = w.lights[i];
            out.push_back({1, format_string("Light #%zu: DirPos %f %f %f COL %f %f %f COLC %f %f %f KC %u KL %u KQ %u",
                                            i, f(l.posDir[0]), f(l.posDir[1]), f(l.posDir[2]), f(l.col[0]),
                                            f(l.col[1]), f(l.col[2]), f(l.colc[0]), f(l.colc[1]), f(l.colc[2]),
                                            l.kc, l.kl, l.kq)});
        }
    }
    if (!w.lookAts.empty()) {
        out.push_back({0, "LookAt"});
        for (std::size_t i = 0; i < w.lookAts.size(); ++i) {
            const RSPLookAt& l = w.lookAts[i];
            out.push_back({1, format_string("LookAt #%zu: X %f %f %f Y %f %f %f", i, f(l.x[0]), f(l.x[1]), f(l.x[2]),
                                            f(l.y[0]), f(l.y[1]), f(l.y[2]))});
        }
    }
    if (!w.screenOverrides.empty()) {
        out.push_back({0, "Modify"});
        for (const auto& entry : w.screenOverrides) {
            // The first word packs two things: bit 0 chooses Z over XY, and the remaining bits are
            // the index. A word of 13 therefore reads "Modify Z #6". The second word is shown
            // undecoded.
            out.push_back({1, std::string((entry[0] & 1) != 0 ? "Modify Z" : "Modify XY") + " " +
                                  format_string("#%u: %u (Raw value)", entry[0] >> 1, entry[1])});
        }
    }
    return out;
}

// The kind decides which fields of the operation are printed, and the first line names it. Kinds
// other than 1, 2 and 3 give the single line "Unknown".
std::vector<std::string> framebufferOperationLines(const FramebufferOperation& op) {
    // Casts IDs and hashes to the exact type that %llu and %llx expect, whichever integer type a
    // platform uses for 64 bits.
    const auto id = [](std::uint64_t value) { return static_cast<unsigned long long>(value); };
    switch (op.kind) {
    case 1:
        return {"WriteChanges", format_string("Address: 0x%08X", op.address),
                format_string("Tile ID: %llu", id(op.scratchTextureId))};
    // A tile copy has two addresses, one on the operation and one inside its tile, so the labels
    // tell them apart.
    case 2: {
        const FramebufferTile& t = op.tile;
        return {"CreateTileCopy",
                format_string("Address (Operation): 0x%08X", op.address),
                format_string("Tile ID: %llu", id(op.tileCopyId)),
                format_string("Address (Tile): 0x%08X", t.address),
                format_string("Left: %u", t.left),
                format_string("Top: %u", t.top),
                format_string("Right: %u", t.right),
                format_string("Bottom: %u", t.bottom),
                "Pixel Size: " + pixelSizeName(t.siz),
                "Pixel Format: " + imageFormatName(t.fmt)};
    }
    case 3: {
        const ReinterpretFields& r = op.reinterpret;
        // A reinterpretation carries the copy's scale flag for S only; T has none.
        return {"ReinterpretTile",
                format_string("Source Tile ID: %llu", id(op.sourceTileCopyId)),
                "Source Pixel Size: " + pixelSizeName(r.sourceSiz),
                "Source Pixel Format: " + imageFormatName(r.sourceFmt),
                format_string("Destination Tile ID: %llu", id(r.destinationTileCopyId)),
                "Destination Pixel Size: " + pixelSizeName(r.destinationSiz),
                "Destination Pixel Format: " + imageFormatName(r.destinationFmt),
                format_string("UL Scale S: %d", static_cast<int>(r.scaleFlagX)),
                format_string("UL Scale T: %d", 0),
                format_string("Texel Shift: %u %u", r.texelShift[0], r.texelShift[1]),
                format_string("Texel Mask: 0x%X 0x%X", r.texelMask[0], r.texelMask[1]),
                format_string("TLUT Hash: 0x%016llx", id(r.paletteHash))};
    }
    default: return {"Unknown"};
    }
}

// Addresses appear in decimal and hexadecimal so that they can be matched against either notation.
// The two draw areas are printed as the raw integers of their rectangles, without the division by
// four that rectangleLines applies to its corners.
std::vector<ViewLine> framebufferPairLines(const FramebufferPair& p) {
    const FixedRect& c = p.drawColorRect;
    const FixedRect& d = p.drawDepthRect;
    return {
        {0, format_string("Display List Address: 0x%08X", p.displayListAddress)},
        {0, format_string("Display List Counter: %llu", static_cast<unsigned long long>(p.displayListCounter))},
        {0, std::string("Flush Reason: ") + flushReasonText(p.flushReason)},
        {0, ""},
        {0, "Color:"},
        {1, format_string("Address: %u / 0x%X", p.colorAddress, p.colorAddress)},
        {1, "Color format: " + imageFormatName(p.colorFmt)},
        {1, "Pixel size: " + pixelSizeName(p.colorSiz)},
        {1, format_string("Width: %u", static_cast<unsigned>(p.colorWidth))},
        {0, "Depth:"},
        {1, format_string("Address: %u / 0x%X", p.depthAddress, p.depthAddress)},
        {1, format_string("Read: %d", static_cast<int>(p.depthRead))},
        {1, format_string("Write: %d", static_cast<int>(p.depthWrite))},
        {0, format_string("Draw Color Area: %d %d %d %d", c.ulx, c.uly, c.lrx, c.lry)},
        {0, format_string("Draw Depth Area: %d %d %d %d", d.ulx, d.uly, d.lrx, d.lry)},
    };
}

// Puts the whole group on one line: the ID in hexadecimal, then each setting as its plain number,
// not a name. The braces widen the small fields to unsigned for %u and would refuse a type that
// could lose its value.
std::string matrixGroupLine(const MatrixGroup& g) {
    return format_string("0x%08X (POS %u ROT %u SCA %u SKEW %u PERSP %u VERT %u TC %u TILE %u LOOKAT %u ORDER %u "
                         "ASPECT %u EDIT %u)",
                         g.id, unsigned{g.position}, unsigned{g.rotation}, unsigned{g.scale}, unsigned{g.skew},
                         unsigned{g.perspective}, unsigned{g.vertex}, unsigned{g.texcoord}, unsigned{g.tile},
                         unsigned{g.lookAt}, unsigned{g.order}, unsigned{g.aspect}, unsigned{g.edit});
}

// Turns a viewport and four ratios, x and y of one corner followed by x and y of the other, into a
// rectangle in quarter pixels. With translate 160 and scale 160, a ratio of 1 gives 0 and a ratio
// of -1 gives 320, stored as 1280.
FixedRect viewportRect(const RSPViewport& v, const std::array<std::int16_t, 4>& r) {
    const auto corner = [](float translate, std::int16_t ratio, float scale) {
        // The ratio is subtracted, so with a positive scale a larger ratio moves the corner
        // towards smaller coordinates. Scaling by four before rounding keeps quarter-pixel
        // precision.
        return static_cast<std::int32_t>(std::round((translate - static_cast<float>(ratio) * scale) * 4.0f));
    };
    const std::int32_t x0 = corner(v.translate[0], r[0], v.scale[0]);
    const std::int32_t y0 = corner(v.translate[1], r[1], v.scale[1]);
    const std::int32_t x1 = corner(v.translate[0], r[2], v.scale[0]);
    const std::int32_t y1 = corner(v.translate[1], r[3], v.scale[1]);
    // Sorts the corners, since the sign of a scale or the order of the ratios can swap them. With
    // translate 120 and scale -120, ratios 1 and -1 give 960 and 0, which become 0 to 960.
    return FixedRect(std::min(x0, x1), std::min(y0, y1), std::max(x0, x1), std::max(y0, y1));
}

}  // namespace Lumbrix

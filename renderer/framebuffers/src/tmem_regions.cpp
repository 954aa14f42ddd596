// The TMEM region list, framebuffer tiles and tile copies of the
// framebuffer manager.
#include <xxhash.h>

#include <algorithm>

#include "lumbrix/framebuffer_manager.h"
#include "torvid/render_objects.h"

namespace Lumbrix {

TileCopy::TileCopy() = default;
TileCopy::~TileCopy() = default;
TileCopy::TileCopy(TileCopy&&) noexcept = default;
TileCopy& TileCopy::operator=(TileCopy&&) noexcept = default;

// Works out which rectangle of framebuffer f a load from start to end covers. A texelWidth or row
// count of zero means that it is derived from the byte range. On false the tile is left as it was.
bool FramebufferManager::computeTile(const Framebuffer& f, std::uint32_t start, std::uint32_t end,
                                     std::uint32_t texelWidth, std::uint32_t rows, FramebufferTile& tile) const {
    const std::uint64_t rowSize = f.rowBytes(f.width);
    // Gives 0, 1, 2 and 4 bytes for siz 0 to 3.
    const std::uint64_t pixelBytes = (1u << f.siz) >> 1;
    // A 4-bit framebuffer has no whole bytes per pixel to align a tile to.
    if (pixelBytes == 0 || rowSize == 0) return false;

    // Whole rows are skipped until the load is inside the framebuffer.
    std::uint64_t s = start;
    // Steps are counted from the load's own start, so its offset within a row is kept. With rows
    // of 640 bytes and a start 700 bytes early, two rows are skipped and s lands 580 bytes into
    // the framebuffer.
    if (s < f.addressStart) s += (f.addressStart - s + rowSize - 1) / rowSize * rowSize;
    if (s >= f.addressEnd || s >= end) return false;
    const std::uint64_t offset = s - f.addressStart;
    // A load that starts in the middle of a pixel cannot be expressed as a rectangle of pixels.
    if (offset % pixelBytes != 0) return false;

    // With 640-byte rows and 2-byte pixels, offset 1284 is row 2, 4 bytes in, hence column 2.
    const std::uint64_t row = offset / rowSize;
    const std::uint64_t inRow = offset % rowSize;
    const std::uint64_t column = inRow / pixelBytes;
    std::uint64_t right = texelWidth != 0 ? column + texelWidth : column + (rowSize - inRow) / pixelBytes;
    std::uint64_t bottom;
    if (rows != 0) {
        bottom = row + rows;
    } else {
        // Only whole rows count, so 1600 bytes at 640 per row make 2, but a load shorter than a
        // row still counts as one.
        const std::uint64_t k = rowSize <= end - s ? (end - s) / rowSize : 1;
        bottom = row + k;
        // A load of several rows must start at a row start.
        if (inRow != 0 && k > 1) return false;
    }
    right = std::min<std::uint64_t>(right, f.width);
    // A row that the load covers only in part is included: an end 1500 bytes in gives 3 rows of
    // 640. The subtraction cannot wrap, since both ends lie beyond addressStart here.
    const std::uint64_t coveredRows =
        (std::min<std::uint64_t>(f.addressEnd, end) - f.addressStart + rowSize - 1) / rowSize;
    bottom = std::min({bottom, std::uint64_t{f.height}, coveredRows});
    if (bottom <= row || right <= column) return false;

    // Starts from a fresh tile so that no old field survives; tileDigest hashes the whole object.
    tile = FramebufferTile();
    tile.address = f.addressStart;
    tile.siz = f.siz;
    tile.fmt = f.fmt;
    tile.left = static_cast<std::uint32_t>(column);
    tile.top = static_cast<std::uint32_t>(row);
    tile.right = static_cast<std::uint32_t>(right);
    tile.bottom = static_cast<std::uint32_t>(bottom);
    tile.lineWidth = texelWidth != 0 ? texelWidth : tile.right - tile.left;
    tile.ditherPattern = f.dominantCounter();
    return true;
}

// Puts new regions at the front, where findTileRegion meets the newest first. With split set, a
// second region lies 256 higher: tmem 8 and count 64 give 8 to 72 and 264 to 328. The pointers in
// added hold only while their regions stay in the list.
void FramebufferManager::recordRegions(std::uint32_t address, std::uint32_t tmem, std::uint32_t count,
                                       std::uint32_t mask, bool split, bool overlapsDrawn,
                                       std::vector<TMEMRegion*>* added) {
    if (added != nullptr) added->clear();
    const std::uint32_t s = tmem & mask;
    for (const std::uint32_t half : {0u, 256u}) {
        if (half != 0 && !split) break;
        TMEMRegion region;
        region.start = s + half;
        region.end = s + count + half;
        region.tile.address = address;
        region.overlapsDrawn = overlapsDrawn ? 1 : 0;
        tmemRegions.push_front(region);
        if (added != nullptr) added->push_back(&tmemRegions.front());
    }
}

// Treats TMEM as a ring of mask + 1 units. With mask 511, tmem 500 and count 20, it clears 500 to
// 512 and then 0 to 8. The wrapped part stops at the start, as everything above it is already
// cleared.
void FramebufferManager::invalidateTMEM(std::uint32_t tmem, std::uint32_t count, std::uint32_t mask) {
    const std::uint64_t a = tmem & mask;
    const std::uint64_t e = a + count;
    const std::uint64_t top = std::uint64_t{mask} + 1;
    if (e > top) {
        invalidateRange(static_cast<std::uint32_t>(a), static_cast<std::uint32_t>(top));
        invalidateRange(0, static_cast<std::uint32_t>(std::min(e - top, a)));
    } else {
        invalidateRange(static_cast<std::uint32_t>(a), static_cast<std::uint32_t>(e));
    }
}

// Removes the half-open range from a to e from every region: regions inside it are erased, and
// others are cut. Cutting 40 to 60 out of 0 to 100 leaves 0 to 40 and 60 to 100.
void FramebufferManager::invalidateRange(std::uint32_t a, std::uint32_t e) {
    if (a >= e) return;
    for (auto it = tmemRegions.begin(); it != tmemRegions.end();) {
        TMEMRegion& r = *it;
        if (!(r.start < e && r.end > a)) {
            ++it;
            continue;
        }
        if (r.start >= a && r.end <= e) {
            it = tmemRegions.erase(it);
            continue;
        }
        // What remains no longer matches the tile's rectangle, so the tile is emptied. This comes
        // before the split below so that both pieces lose it.
        r.tile = FramebufferTile();
        if (r.start >= a) {
            r.start = e;
        } else if (r.end <= e) {
            r.end = a;
        } else {
            TMEMRegion rest = r;
            rest.start = e;
            tmemRegions.push_back(rest);
            r.end = a;
        }
        if (r.start == r.end) {
            it = tmemRegions.erase(it);
        } else {
            ++it;
        }
    }
}

// Looks for the newest region that contains tmem and has a tile, and checks whether that tile can
// serve a read with the given line width, siz and fmt. If it cannot, the search ends there,
// because older regions are hidden beneath it. A failed search still reports overlapsDrawn from
// the regions it passed.
TileRegionMatch FramebufferManager::findTileRegion(std::uint32_t tmem, std::uint32_t lineWidth, std::uint8_t siz,
                                                   std::uint8_t fmt) {
    const bool rgba32 = siz == 3 && fmt == 0;
    // Such a texture is spread over two halves 256 apart, so the lookup goes by the lower half.
    if (rgba32) tmem &= 255;
    TileRegionMatch result;
    for (const TMEMRegion& r : tmemRegions) {
        if (!(r.start <= tmem && tmem < r.end)) continue;
        result.overlapsDrawn |= r.overlapsDrawn;
        if (!r.tile.hasArea()) continue;

        const FramebufferTile& t = r.tile;
        TileRegionMatch match;
        match.overlapsDrawn = result.overlapsDrawn;
        bool reinterpret;
        // At siz 2 on both sides, formats 0 and 5 may stand in for each other without a
        // reinterpretation.
        if (siz == 2 && t.siz == 2) {
            const bool depthAsColor = (t.fmt == 5 && fmt == 0) || (t.fmt == 0 && fmt == 5);
            reinterpret = !(t.fmt == fmt || depthAsColor);
        } else {
            reinterpret = t.siz == 1 || t.fmt != fmt;
        }
        std::uint32_t w = t.right - t.left;
        std::uint32_t reportedLine = t.lineWidth;
        if (t.lineWidth == lineWidth && t.siz == siz) {
        } else if (t.siz > siz && t.lineWidth < lineWidth) {
            // The line must hold the same number of bits both ways. A tile at siz 2 with a line of
            // 32 fits a read at siz 1 with a line of 64, and its width doubles.
            const std::uint32_t d = t.siz - siz;
            if ((t.lineWidth << d) != lineWidth) return result;
            w <<= d;
            reinterpret = true;
        } else if (t.siz < siz && t.lineWidth > lineWidth) {
            // The opposite case: a tile at siz 1 with a line of 64 fits a read at siz 2 with a
            // line of 32, and its width is halved.
            const std::uint32_t d = siz - t.siz;
            if ((lineWidth << d) != t.lineWidth) return result;
            w >>= d;
            reportedLine = t.lineWidth >> d;
            reinterpret = true;
        } else {
            return result;
        }
        if (rgba32) {
            // The upper half must come from the same tile copy and sit exactly 256 above;
            // otherwise one half has been overwritten or belongs to another load.
            const bool upperHalf = std::any_of(tmemRegions.begin(), tmemRegions.end(), [&](const TMEMRegion& o) {
                return &o != &r && o.tileCopyId == r.tileCopyId && o.start == r.start + 256 && o.end == r.end + 256;
            });
            if (!upperHalf) return result;
        }
        match.tileCopyId = r.tileCopyId;
        match.width = w;
        match.height = t.bottom - t.top;
        match.lineWidth = reportedLine;
        // These are the tile's own siz and fmt, not the requested ones, whereas the width above is
        // already in requested texels.
        match.siz = t.siz;
        match.fmt = t.fmt;
        match.needsReinterpret = reinterpret ? 1 : 0;
        return match;
    }
    return result;
}

// Reuses a copy of the same rounded size unless it was already used in this frame, when its
// contents may still be needed. A request for 100x20 matches copies of 128x32.
std::uint64_t FramebufferManager::allocateTileCopy(std::uint32_t width, std::uint32_t height) {
    const std::uint32_t w = (width + 31) & ~31u;
    const std::uint32_t h = (height + 31) & ~31u;
    std::uint64_t largest = 0;
    for (auto& [id, copy] : tileCopies) {
        largest = std::max(largest, id);
        if (copy.lastUsedFrame != frameCounter && copy.textureWidth == w && copy.textureHeight == h) {
            copy.width = width;
            copy.height = height;
            copy.lastUsedFrame = frameCounter;
            return id;
        }
    }
    // The loop has seen every id by now, so this one is unused; the first is 1, and 0 is not
    // handed out.
    const std::uint64_t id = largest + 1;
    TileCopy& copy = tileCopies[id];
    copy.id = id;
    // The allocated size is what later allocations match; the texture itself
    // is made by the framebuffer pass.
    copy.textureWidth = w;
    copy.textureHeight = h;
    copy.width = width;
    copy.height = height;
    copy.lastUsedFrame = frameCounter;
    return id;
}

FramebufferOperation FramebufferManager::makeTileCopyOperation(std::uint64_t tileCopyId, const FramebufferTile& tile) {
    FramebufferOperation operation;
    operation.kind = 2;
    operation.address = tile.address;
    operation.tileCopyId = tileCopyId;
    operation.tile = tile;
    return operation;
}

FramebufferOperation FramebufferManager::makeReinterpretOperation(std::uint64_t sourceTileCopyId,
                                                                  const ReinterpretFields& fields) {
    FramebufferOperation operation;
    operation.kind = 3;
    operation.sourceTileCopyId = sourceTileCopyId;
    operation.reinterpret = fields;
    // Set whatever the caller's fields say.
    operation.reinterpret.reinterpreted = 1;
    return operation;
}

std::uint64_t FramebufferManager::tileDigest(const FramebufferTile& tile) { return XXH3_64bits(&tile, sizeof(tile)); }

}  // namespace Lumbrix

// The font engine on FreeType: faces by family, style and weight, glyph
// measures per face and size, coverage packed into shared atlas pages that
// reach the renderer through GenerateTexture.
#include "rml/FontEngine.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_MULTIPLE_MASTERS_H
#include FT_TRUETYPE_TABLES_H

#include <cmath>
#include <memory>
#include <unordered_map>

#include "rml/RenderInterface.h"
#include "rml/SystemInterface.h"

namespace Rml {
namespace {

constexpr int page_size = 512;
// The empty border around a packed bitmap, so that neighbours lie two texels apart and filtered
// sampling at a glyph's edge does not pick up the next one. A 10 by 12 bitmap takes a 12 by 14
// cell.
constexpr int glyph_padding = 1;

struct FaceEntry;

// `index` is numbered within `face`, which can be a fallback face rather than the handle's own, so
// the two must be used together.
struct CachedGlyph {
    GlyphPlacement placement;
    FT_UInt index = 0;
    FaceEntry* face = nullptr;
};

}  // namespace

// One face at one size, owned by the `sizes` list of its FaceEntry. Callers hold bare pointers to
// it, which stay valid until FontState::Clear drops the faces.
class FontFaceHandle {
public:
    FaceEntry* entry = nullptr;
    float size = 0;
    FontMetrics metrics;
    std::unordered_map<char32_t, CachedGlyph> glyphs;
    std::unordered_map<uint64_t, float> kerning;
    // Widths of recent texts (layout measures the same words every pass).
    std::unordered_map<String, float> widths;
};

namespace {

// The sizes of a face share one FT_Face, and that object has a single current size. Code that
// loads glyphs or kerning from it must call set_size first.
struct FaceEntry {
    FT_Face face = nullptr;
    String family;
    String family_key;  // lower case, for matching
    Style::FontStyle style = Style::FontStyle::Normal;
    int weight = 400;
    bool fallback = false;
    std::vector<std::unique_ptr<FontFaceHandle>> sizes;
};

// A page fills in rows: x and y are the next free corner, row_height the tallest cell of the
// current row. `coverage` is kept after an upload, because UpdateTextures rebuilds the whole
// texture from it when the page gains a glyph.
struct Page {
    std::vector<uint8_t> coverage = std::vector<uint8_t>(page_size * page_size, 0);
    int x = 0, y = 0, row_height = 0;
    bool dirty = false;
    TextureHandle texture = 0;
};

struct FontState {
    FT_Library library = nullptr;
    std::vector<std::unique_ptr<FaceEntry>> faces;
    std::vector<Page> pages;
    ~FontState() { Clear(); }
    // Faces are closed before the library they belong to. Resetting `library` to null lets a later
    // LoadFontFace start FreeType again, and leaves the destructor nothing to free after an
    // explicit Release.
    void Clear() {
        for (auto& entry : faces) FT_Done_Face(entry->face);
        faces.clear();
        if (RenderInterface* render = GetRenderInterface())
            for (Page& page : pages)
                if (page.texture) render->ReleaseTexture(page.texture);
        pages.clear();
        if (library) FT_Done_FreeType(library);
        library = nullptr;
    }
};

FontState& state() {
    static FontState s;
    return s;
}

String lower(String text) {
    for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

// A missing OS/2 table or a weight class of zero falls back to the bold flag, which can tell only
// 700 from 400.
int face_weight(FT_Face face) {
    if (const auto* os2 = static_cast<const TT_OS2*>(FT_Get_Sfnt_Table(face, FT_SFNT_OS2)); os2 && os2->usWeightClass)
        return os2->usWeightClass;
    return (face->style_flags & FT_STYLE_FLAG_BOLD) ? 700 : 400;
}

void add_face(FT_Face face, bool fallback, int weight) {
    auto entry = std::make_unique<FaceEntry>();
    entry->face = face;
    entry->family = face->family_name ? face->family_name : "";
    entry->family_key = lower(entry->family);
    entry->style = (face->style_flags & FT_STYLE_FLAG_ITALIC) ? Style::FontStyle::Italic : Style::FontStyle::Normal;
    entry->weight = weight;
    entry->fallback = fallback;
    state().faces.push_back(std::move(entry));
}

void set_size(FontFaceHandle* handle) {
    // FreeType takes sizes in 1/64 point, and at 72 dpi a point is a pixel, so 13.5 becomes 864.
    // The zero width means "same as the height".
    FT_Set_Char_Size(handle->entry->face, 0, static_cast<FT_F26Dot6>(std::lround(handle->size * 64.0f)), 72, 72);
}

FontFaceHandle* handle_for(FaceEntry* entry, float size) {
    // The exact comparison works because GetFontFaceHandle rounds sizes to 1/64 before they get
    // here.
    for (auto& handle : entry->sizes)
        if (handle->size == size) return handle.get();
    auto handle = std::make_unique<FontFaceHandle>();
    handle->entry = entry;
    handle->size = size;
    set_size(handle.get());
    const FT_Size_Metrics& m = entry->face->size->metrics;
    // These belong to the face's current size, so they are read after set_size. FreeType gives the
    // descender as negative below the baseline, hence the sign change.
    handle->metrics = {m.ascender / 64.0f, -m.descender / 64.0f, m.height / 64.0f};
    entry->sizes.push_back(std::move(handle));
    return entry->sizes.back().get();
}

// Copies the rendered bitmap into an atlas page (a new page when full).
void pack(const FT_Bitmap& bitmap, GlyphPlacement& placement) {
    const int w = static_cast<int>(bitmap.width), h = static_cast<int>(bitmap.rows);
    // A blank glyph such as a space has no bitmap, and one over 510 pixels on a side does not fit
    // a page with its border. Both keep the default placement.
    if (w == 0 || h == 0 || w + 2 * glyph_padding > page_size || h + 2 * glyph_padding > page_size) return;
    auto& pages = state().pages;
    if (pages.empty()) pages.emplace_back();
    Page* page = &pages.back();
    // Bitmaps 200 pixels wide take cells of 202, so the third in a row would end at 606, past 512,
    // and starts a new row below the tallest cell of this one.
    if (page->x + w + 2 * glyph_padding > page_size) {
        page->x = 0;
        page->y += page->row_height;
        page->row_height = 0;
    }
    if (page->y + h + 2 * glyph_padding > page_size) {
        // Adding a page can move the vector's storage, so the pointer is taken again. Earlier
        // pages are not searched for leftover room.
        pages.emplace_back();
        page = &pages.back();
    }
    const int x0 = page->x + glyph_padding, y0 = page->y + glyph_padding;
    for (int row = 0; row < h; ++row)
        for (int col = 0; col < w; ++col)
            page->coverage[static_cast<size_t>((y0 + row) * page_size + x0 + col)] =
                bitmap.buffer[row * bitmap.pitch + col];
    page->x += w + 2 * glyph_padding;
    page->row_height = std::max(page->row_height, h + 2 * glyph_padding);
    page->dirty = true;
    placement.page = static_cast<int>(pages.size() - 1);
    placement.atlas_position = {x0, y0};
    placement.size = {w, h};
}

const CachedGlyph& glyph(FontFaceHandle* handle, char32_t code_point) {
    if (auto it = handle->glyphs.find(code_point); it != handle->glyphs.end()) return it->second;
    CachedGlyph cached;
    FontFaceHandle* source = handle;
    FT_UInt index = FT_Get_Char_Index(handle->entry->face, code_point);
    if (index == 0) {
        for (auto& entry : state().faces) {
            if (!entry->fallback || entry.get() == handle->entry) continue;
            // Fallback faces are tried in the order they were loaded, and the first that has the
            // character wins, whatever its style or weight.
            if (FT_UInt other = FT_Get_Char_Index(entry->face, code_point)) {
                source = handle_for(entry.get(), handle->size);
                index = other;
                cached.placement.from_fallback = true;
                break;
            }
        }
    }
    // The index is still zero only when neither the handle's face nor a fallback has the
    // character. Glyph 0 of the handle's own face, the missing-glyph shape, is then loaded.
    cached.placement.notdef = index == 0;
    cached.index = index;
    cached.face = source->entry;
    set_size(source);
    FT_Face face = source->entry->face;
    if (FT_Load_Glyph(face, index, FT_LOAD_NO_HINTING) == 0) {
        // The unhinted advance in 16.16 fixed point: 557056 becomes 8.5 pixels.
        cached.placement.advance = static_cast<float>(face->glyph->linearHoriAdvance) / 65536.0f;
        if (FT_Render_Glyph(face->glyph, FT_RENDER_MODE_NORMAL) == 0) {
            cached.placement.bearing = {face->glyph->bitmap_left, face->glyph->bitmap_top};
            pack(face->glyph->bitmap, cached.placement);
        }
    }
    if (source != handle) set_size(handle);
    // A glyph that failed to load or render is stored too and not tried again. Entries of an
    // unordered_map keep their address as it grows, so GetKerning can hold one result while it
    // asks for the next.
    return handle->glyphs.emplace(code_point, cached).first->second;
}

}  // namespace

std::u32string DecodeUtf8(const String& text) {
    std::u32string out;
    out.reserve(text.size());
    const auto* s = reinterpret_cast<const unsigned char*>(text.data());
    const size_t n = text.size();
    for (size_t i = 0; i < n;) {
        const unsigned char c = s[i];
        // The lead byte gives the length and the first bits, and each further byte adds six. E2 82
        // AC starts as 2, becomes 0x82 and ends as 0x20AC.
        int length = c < 0x80 ? 1 : (c >> 5) == 6 ? 2 : (c >> 4) == 14 ? 3 : (c >> 3) == 30 ? 4 : 0;
        char32_t cp = length == 1 ? c : length == 2 ? (c & 0x1F) : length == 3 ? (c & 0x0F) : (c & 0x07);
        bool ok = length > 0 && i + static_cast<size_t>(length) <= n;
        for (int k = 1; ok && k < length; ++k) {
            if ((s[i + k] & 0xC0) != 0x80) ok = false;
            else cp = (cp << 6) | (s[i + k] & 0x3F);
        }
        if (!ok) {
            // A bad or cut-off sequence yields one replacement character and skips a single byte,
            // so decoding resumes at the next valid lead byte.
            out.push_back(0xFFFD);
            ++i;
            continue;
        }
        out.push_back(cp);
        i += static_cast<size_t>(length);
    }
    return out;
}

bool LoadFontFace(const String& file_name, bool fallback_face, Style::FontWeight weight) {
    FontState& s = state();
    if (!s.library && FT_Init_FreeType(&s.library) != 0) {
        Log::Message(Log::LT_ERROR, "font engine could not start");
        return false;
    }
    FT_Face face = nullptr;
    if (FT_New_Face(s.library, file_name.c_str(), 0, &face) != 0) {
        Log::Message(Log::LT_ERROR, "could not load font face '%s'", file_name.c_str());
        return false;
    }
    // A variable font: one face per named instance, its weight from the
    // instance's "wght" coordinate.
    FT_MM_Var* variations = nullptr;
    if (FT_HAS_MULTIPLE_MASTERS(face) && FT_Get_MM_Var(face, &variations) == 0 && variations->num_namedstyles > 0) {
        int weight_axis = -1;
        for (FT_UInt a = 0; a < variations->num_axis; ++a)
            if (variations->axis[a].tag == FT_MAKE_TAG('w', 'g', 'h', 't')) weight_axis = static_cast<int>(a);
        for (FT_UInt i = 0; i < variations->num_namedstyles; ++i) {
            FT_Face instance = nullptr;
            // FreeType reads the named instance, counted from 1, from the upper 16 bits of the
            // face index. An instance that does not open is skipped.
            if (FT_New_Face(s.library, file_name.c_str(), static_cast<FT_Long>((i + 1) << 16), &instance) != 0) continue;
            int w = face_weight(instance);
            if (weight_axis >= 0) w = static_cast<int>(variations->namedstyle[i].coords[weight_axis] / 65536);
            add_face(instance, fallback_face, weight == Style::FontWeight::Auto ? w : static_cast<int>(weight));
        }
        FT_Done_MM_Var(s.library, variations);
        // This face served to list the instances; the ones added above are separate FT_Face
        // objects.
        FT_Done_Face(face);
        return true;
    }
    if (variations) FT_Done_MM_Var(s.library, variations);
    add_face(face, fallback_face, weight == Style::FontWeight::Auto ? face_weight(face) : static_cast<int>(weight));
    return true;
}

FontFaceHandle* GetFontFaceHandle(const FontDescription& description) {
    auto& faces = state().faces;
    // Written as a negation so that a NaN size is refused as well.
    if (faces.empty() || !(description.size > 0)) return nullptr;
    String family = lower(description.family);
    // A list of families: the first one loaded.
    FaceEntry* best = nullptr;
    long best_score = 0;
    auto family_known = [&](const String& name) {
        for (auto& entry : faces)
            if (entry->family_key == name) return true;
        return false;
    };
    if (!family.empty()) {
        String chosen;
        size_t start = 0;
        while (start <= family.size()) {
            size_t comma = family.find(',', start);
            String name = family.substr(start, comma == String::npos ? String::npos : comma - start);
            while (!name.empty() && (name.front() == ' ' || name.front() == '"' || name.front() == '\'')) name.erase(0, 1);
            while (!name.empty() && (name.back() == ' ' || name.back() == '"' || name.back() == '\'')) name.pop_back();
            if (family_known(name)) {
                chosen = name;
                break;
            }
            if (comma == String::npos) break;
            start = comma + 1;
        }
        family = chosen;
    }
    // When no listed family is loaded, the first face that is not a fallback decides the family,
    // or failing that the first face of all.
    if (family.empty()) {
        for (auto& entry : faces)
            if (!entry->fallback) {
                family = entry->family_key;
                break;
            }
        if (family.empty()) family = faces.front()->family_key;
    }
    for (auto& entry : faces) {
        if (entry->family_key != family) continue;
        // A wrong style outweighs weight distance. The extra 1 settles ties for the heavier face:
        // for a wanted 500, a 400 face scores 201 and a 600 face 200, so 600 is taken.
        long score = (entry->style == description.style ? 0 : 100000) + std::abs(entry->weight - description.weight) * 2 +
                     (entry->weight < description.weight ? 1 : 0);
        if (!best || score < best_score) {
            best = entry.get();
            best_score = score;
        }
    }
    // Rounding to 1/64 makes nearly equal sizes share a handle: 13.3 becomes 851 / 64, or
    // 13.296875.
    return best ? handle_for(best, std::round(description.size * 64.0f) / 64.0f) : nullptr;
}

namespace FontEngine {

FontMetrics GetMetrics(FontFaceHandle* handle) { return handle ? handle->metrics : FontMetrics{}; }

GlyphPlacement GetGlyph(FontFaceHandle* handle, char32_t code_point) {
    return handle ? glyph(handle, code_point).placement : GlyphPlacement{};
}

float GetKerning(FontFaceHandle* handle, char32_t left, char32_t right) {
    if (!handle) return 0;
    const uint64_t key = (static_cast<uint64_t>(left) << 32) | right;
    if (auto it = handle->kerning.find(key); it != handle->kerning.end()) return it->second;
    float& cached = handle->kerning[key];
    cached = 0;
    const CachedGlyph& a = glyph(handle, left);
    const CachedGlyph& b = glyph(handle, right);
    // Glyph indices from two different faces cannot be looked up together, so such a pair keeps
    // the cached zero.
    if (a.face != b.face || !FT_HAS_KERNING(a.face->face)) return cached;
    FontFaceHandle* source = a.face == handle->entry ? handle : handle_for(a.face, handle->size);
    set_size(source);
    FT_Vector delta{};
    FT_Get_Kerning(a.face->face, a.index, b.index, FT_KERNING_UNFITTED, &delta);
    if (source != handle) set_size(handle);
    cached = static_cast<float>(delta.x) / 64.0f;
    return cached;
}

float GetStringWidth(FontFaceHandle* handle, const String& text, float letter_spacing) {
    if (!handle) return 0;
    String key = text;
    // The raw bytes of the spacing join the key, so the same text under another letter spacing has
    // its own entry.
    key.append(reinterpret_cast<const char*>(&letter_spacing), sizeof letter_spacing);
    if (auto it = handle->widths.find(key); it != handle->widths.end()) return it->second;
    if (handle->widths.size() > 8192) handle->widths.clear();
    float width = 0;
    char32_t previous = 0;
    for (char32_t cp : DecodeUtf8(text)) {
        if (previous) width += GetKerning(handle, previous, cp);
        // Spacing follows the last character too: "abc" with a spacing of 2 is 6 wider than
        // without.
        width += glyph(handle, cp).placement.advance + letter_spacing;
        previous = cp;
    }
    handle->widths.emplace(std::move(key), width);
    return width;
}

String GetFamily(FontFaceHandle* handle) { return handle ? handle->entry->family : String(); }
int GetWeight(FontFaceHandle* handle) { return handle ? handle->entry->weight : 0; }

void UpdateTextures() {
    RenderInterface* render = GetRenderInterface();
    if (!render) return;
    std::vector<uint8_t> rgba;
    for (Page& page : state().pages) {
        if (!page.dirty) continue;
        // The texture is white with coverage in the alpha byte, 1048576 bytes for a page of 512 by
        // 512.
        rgba.assign(static_cast<size_t>(page_size) * page_size * 4, 255);
        for (size_t i = 0; i < page.coverage.size(); ++i) rgba[i * 4 + 3] = page.coverage[i];
        if (page.texture) render->ReleaseTexture(page.texture);
        page.texture = 0;
        if (!render->GenerateTexture(page.texture, rgba.data(), {page_size, page_size})) page.texture = 0;
        page.dirty = false;
    }
}

// An upload replaces the handle, so ask again after UpdateTextures. Zero stands for a page out of
// range or without a texture.
uintptr_t GetPageTexture(int page) {
    auto& pages = state().pages;
    return page >= 0 && page < static_cast<int>(pages.size()) ? pages[static_cast<size_t>(page)].texture : 0;
}

// Throws for a page that does not exist. The reference lasts until a page is added or the pages
// are cleared.
const std::vector<uint8_t>& GetPageCoverage(int page) { return state().pages.at(static_cast<size_t>(page)).coverage; }
int GetPageSize() { return page_size; }

// Every FontFaceHandle given out before this call is dangling afterwards.
void Release() { state().Clear(); }

}  // namespace FontEngine
}  // namespace Rml

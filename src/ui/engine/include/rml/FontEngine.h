// Fonts: faces loaded from files through FreeType, chosen by family, style
// and weight, with per-code-point fallback faces; glyph measures and atlas
// pages per (face, size).
#pragma once

#include <optional>

#include "rml/Types.h"

namespace Rml {

namespace Style {
enum class FontWeight : uint16_t { Auto = 0, Normal = 400, Bold = 700 };
enum class FontStyle : uint8_t { Normal = 0, Italic = 1 };
}  // namespace Style

// Loads the faces of a font file: its family, style and weight come from the
// face (a variable font gives one face per named instance) unless `weight`
// is not Auto. A fallback face serves code points the chosen face lacks.
// False, with one "[ui]" line, when the file cannot be read as a font.
bool LoadFontFace(const String& file_name, bool fallback_face = false,
                  Style::FontWeight weight = Style::FontWeight::Auto);

// What the text of an element asks for.
struct FontDescription {
    String family;  // empty: the first family loaded
    Style::FontStyle style = Style::FontStyle::Normal;
    int weight = 400;
    float size = 12;  // pixels
};

// A face at one size (owned by the font engine; valid until Shutdown).
class FontFaceHandle;

// The loaded face nearest to the description (same family, then style,
// then the nearest weight); null when no face is loaded.
FontFaceHandle* GetFontFaceHandle(const FontDescription& description);

struct FontMetrics {
    float ascent = 0, descent = 0, line_height = 0;
};

// A glyph as placed: which atlas page (shared by all faces), where in it, its bitmap offset from
// the pen on the baseline.
struct GlyphPlacement {
    int page = -1;  // -1: nothing to draw (space)
    Vector2i atlas_position, size;
    Vector2i bearing;  // left, top (up from the baseline)
    float advance = 0;
    bool from_fallback = false;
    bool notdef = false;
};

namespace FontEngine {
FontMetrics GetMetrics(FontFaceHandle* handle);
// The width of UTF-8 text: advances, kerning between neighbours and
// `letter_spacing` after every character.
float GetStringWidth(FontFaceHandle* handle, const String& text, float letter_spacing = 0);
GlyphPlacement GetGlyph(FontFaceHandle* handle, char32_t code_point);
// Kerning between two code points, in pixels.
float GetKerning(FontFaceHandle* handle, char32_t left, char32_t right);
// The family, weight and style of the face behind a handle.
String GetFamily(FontFaceHandle* handle);
int GetWeight(FontFaceHandle* handle);
// Hands the atlas pages that changed since the last call to the render
// interface (GenerateTexture), and gives a page's texture handle.
void UpdateTextures();
uintptr_t GetPageTexture(int page);
// A page's coverage (one byte a pixel) and its side length.
const std::vector<uint8_t>& GetPageCoverage(int page);
int GetPageSize();
// Forgets every face (Shutdown calls it).
void Release();
}  // namespace FontEngine

// Decodes UTF-8; a malformed byte gives U+FFFD and moves on by one byte.
std::u32string DecodeUtf8(const String& text);

}  // namespace Rml

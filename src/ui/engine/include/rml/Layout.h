// Layout results: rectangles, element boxes, laid-out text lines and the
// layout dump tests compare against.
#pragma once

#include <map>

#include "rml/Types.h"

namespace Rml {

using TextureHandle = uintptr_t;

struct Rectanglef {
    float x = 0, y = 0, width = 0, height = 0;
    friend constexpr bool operator==(const Rectanglef&, const Rectanglef&) = default;
};

struct Edges {
    float top = 0, right = 0, bottom = 0, left = 0;
    friend constexpr bool operator==(const Edges&, const Edges&) = default;
};

// An element's box: its border box (position relative to the offset
// parent's border box, before scrolling) and its edges.
struct Box {
    Vector2f position;
    Vector2f size;
    Edges margin, border, padding;
};

// One line of a text node: the text as drawn (collapsed and transformed),
// its top-left and its width.
struct TextLine {
    String text;
    Vector2f position;
    float width = 0;
};

// Element id -> absolute border box, for every element with an id under
// (and including) `root`.
std::map<String, Rectanglef> DumpLayout(const Element& root);

}  // namespace Rml

/*
 * Finds the element that should get the focus next, by tab order or by direction on screen, and
 * leaves setting it to the caller. Both searches skip text nodes and follow CanFocusElement: 0
 * takes the focus, 1 does not but its children may, 2 rules out the whole subtree. The tab search
 * walks the tree and wraps around at the document, while the directional one compares boxes and so
 * depends on the current layout.
 */
#include "rml/FocusNavigation.h"

#include <cmath>
#include <limits>

#include "rml/ElementDocument.h"

namespace Rml {

int CanFocusElement(const Element* element) {
    // Tested first, so a tab index cannot bring back an element that is hidden or has its focus
    // turned off.
    if (!element->IsVisible() || element->GetProperty(PropertyId::Focus)->Get<int>() == 0) return 2;
    return element->GetProperty(PropertyId::TabIndex)->Get<int>() == 1 ? 0 : 1;
}

namespace {

bool IsText(const Element* e) { return e->GetTagName() == "#text"; }

// The first element of the subtree in tab order (document order forward,
// its reverse backward) that takes focus.
Element* SearchSubtree(Element* e, bool forward) {
    if (IsText(e)) return nullptr;
    const int rule = CanFocusElement(e);
    if (rule == 2) return nullptr;
    // Forward, an element comes before its children; backward it comes after them, at the end of
    // the function. For A holding B and C the orders are A, B, C and C, B, A.
    if (forward && rule == 0) return e;
    const int n = e->GetNumChildren();
    for (int k = 0; k < n; ++k)
        if (Element* found = SearchSubtree(e->GetChild(forward ? k : n - 1 - k), forward)) return found;
    return rule == 0 ? e : nullptr;
}

}  // namespace

Element* FindNextTabElement(Element* from, bool forward) {
    if (!from) return nullptr;
    ElementDocument* document = from->GetOwnerDocument();
    // Going forward, the element's own descendants come next, before its siblings.
    if (forward)
        for (int k = 0; k < from->GetNumChildren(); ++k)
            if (Element* found = SearchSubtree(from->GetChild(k), true)) return found;
    // Climbs towards the document and searches the siblings that lie ahead at each level.
    for (Element* e = from; e && e != document && e->GetParentNode(); e = e->GetParentNode()) {
        for (Element* s = forward ? e->GetNextSibling() : e->GetPreviousSibling(); s;
             s = forward ? s->GetNextSibling() : s->GetPreviousSibling())
            if (Element* found = SearchSubtree(s, forward)) return found;
    }
    if (!document) return nullptr;
    // Nothing was left ahead, so the document itself is next if it takes the focus; otherwise the
    // search starts over from its far end and may come back to the starting element.
    if (document != from && CanFocusElement(document) == 0) return document;
    const int n = document->GetNumChildren();
    for (int k = 0; k < n; ++k)
        if (Element* found = SearchSubtree(document->GetChild(forward ? k : n - 1 - k), forward)) return found;
    return nullptr;
}

namespace {

// Collects in document order, which decides ties in Nearest.
void Candidates(Element* e, std::vector<Element*>& out) {
    if (IsText(e)) return;
    const int rule = CanFocusElement(e);
    if (rule == 2) return;
    if (rule == 0) out.push_back(e);
    for (int k = 0; k < e->GetNumChildren(); ++k) Candidates(e->GetChild(k), out);
}

Rectanglef BorderBox(const Element* e) {
    return {e->GetAbsoluteLeft(), e->GetAbsoluteTop(), e->GetOffsetWidth(), e->GetOffsetHeight()};
}

// The distance between two intervals (0 when they overlap).
float Gap(float a0, float a1, float b0, float b1) { return std::max({0.0f, b0 - a1, a0 - b1}); }

Element* Nearest(Element* from, NavigationDirection direction) {
    ElementDocument* document = from->GetOwnerDocument();
    if (!document) return nullptr;
    std::vector<Element*> candidates;
    Candidates(document, candidates);
    const Rectanglef c = BorderBox(from);
    // Lets boxes that touch or overlap by up to half a unit still count as ahead. To the right of
    // a box ending at 100, one starting at 99.6 qualifies and one at 99.4 does not.
    constexpr float tolerance = 0.5f;
    Element* best = nullptr;
    float best_score = std::numeric_limits<float>::infinity();
    for (Element* e : candidates) {
        if (e == from) continue;
        const Rectanglef r = BorderBox(e);
        float along, across;
        switch (direction) {
        case NavigationDirection::Right:
            if (r.x < c.x + c.width - tolerance) continue;
            along = r.x - (c.x + c.width);
            across = std::fabs((r.y + r.height / 2) - (c.y + c.height / 2));
            break;
        case NavigationDirection::Left:
            if (r.x + r.width > c.x + tolerance) continue;
            along = c.x - (r.x + r.width);
            across = std::fabs((r.y + r.height / 2) - (c.y + c.height / 2));
            break;
        case NavigationDirection::Down:
            if (r.y < c.y + c.height - tolerance) continue;
            along = r.y - (c.y + c.height);
            across = std::fabs((r.x + r.width / 2) - (c.x + c.width / 2));
            break;
        case NavigationDirection::Up:
        default:
            if (r.y + r.height > c.y + tolerance) continue;
            along = c.y - (r.y + r.height);
            across = std::fabs((r.x + r.width / 2) - (c.x + c.width / 2));
            break;
        }
        // Boxes that overlap across the direction are preferred over
        // diagonal ones at the same distance.
        const bool horizontal = direction == NavigationDirection::Left || direction == NavigationDirection::Right;
        const float overlap_gap = horizontal ? Gap(c.y, c.y + c.height, r.y, r.y + r.height)
                                             : Gap(c.x, c.x + c.width, r.x, r.x + r.width);
        // The lowest score wins, and a sideways offset counts double. Going right from a 100 by 20
        // box at (0, 0), an equal box at (110, 0) scores 10, while one at (100, 30) scores 60 for
        // its centre plus 10 for the gap, so the first wins.
        const float score = std::max(0.0f, along) + 2 * across + overlap_gap;
        // Strictly less, so the earlier element in the document wins a tie.
        if (score < best_score) {
            best_score = score;
            best = e;
        }
    }
    return best;
}

}  // namespace

Element* FindNavigationTarget(Element* from, NavigationDirection direction) {
    if (!from) return nullptr;
    // Indexed by the direction's numeric value, so the order must match the enum: up, right, down,
    // left.
    static constexpr PropertyId ids[] = {PropertyId::NavUp, PropertyId::NavRight, PropertyId::NavDown,
                                         PropertyId::NavLeft};
    const Property* nav = from->GetProperty(ids[static_cast<int>(direction)]);
    if (!nav) return nullptr;
    if (nav->unit == Unit::STRING) {
        const String target = nav->Get<String>();
        // A target is written as "#id"; a lone "#" or other text leads nowhere. The named element
        // is returned without a check that it can take the focus.
        if (target.size() < 2 || target[0] != '#') return nullptr;
        ElementDocument* document = from->GetOwnerDocument();
        return document ? document->GetElementById(target.substr(1)) : nullptr;
    }
    if (nav->Get<int>() != 1) return nullptr;  // none
    return Nearest(from, direction);
}

}  // namespace Rml

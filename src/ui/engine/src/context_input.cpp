// Context input: the pointer (hover chain, ":hover" and ":active", clicks
// made from a press and a release on the same element, drags by the "drag"
// property, the wheel, the cursor) and the keys (the focused element's
// events, Tab order, arrow-key navigation, Return clicking the focus).
#include <algorithm>
#include <vector>

#include "rml/Context.h"
#include "rml/Elements.h"
#include "rml/FocusNavigation.h"
#include "rml/Core.h"
#include "style_internal.h"

namespace Rml {

namespace {

using P = PropertyId;

// One wheel line, in dp.
constexpr float wheel_line_dp = 40.0f;

bool InBox(const Element& e, Vector2f p) {
    const float x = e.GetAbsoluteLeft(), y = e.GetAbsoluteTop();
    return p.x >= x && p.y >= y && p.x < x + e.GetOffsetWidth() && p.y < y + e.GetOffsetHeight();
}

bool InRegion(const Rectanglef& r, Vector2f p) {
    return p.x >= r.x && p.y >= r.y && p.x < r.x + r.width && p.y < r.y + r.height;
}

// The clipping region an element's content is drawn in, carried down the
// walk so that no element gathers its ancestors' again.
struct Clip {
    bool any = false;
    Rectanglef region;
};

Clip Within(const Clip& outer, const Element& e) {
    Rectanglef box;
    if (!e.GetPointerStyle().clips || !e.GetOwnClippingBox(box)) return outer;
    if (!outer.any) return {true, box};
    const Rectanglef& r = outer.region;
    const float x0 = std::max(r.x, box.x), y0 = std::max(r.y, box.y);
    const float x1 = std::min(r.x + r.width, box.x + box.width), y1 = std::min(r.y + r.height, box.y + box.height);
    return {true, {x0, y0, std::max(0.0f, x1 - x0), std::max(0.0f, y1 - y0)}};
}

// The deepest element at `p`, children over their parent and positioned
// children over the ones in flow (the order they are painted in, reversed).
// `outer` is the clipping region of the element's parent. The cheap tests
// come first: most elements are not under the pointer, and a subtree whose
// extent misses the point is not searched.
Element* HitElement(Element& e, Vector2f p, const Clip& outer) {
    if (!InRegion(e.GetSubtreeExtent(), p)) return nullptr;
    const Element::PointerStyle& style = e.GetPointerStyle();
    if (style.text || !style.displayed) return nullptr;
    const Clip own = e.GetNumChildren() > 0 ? Within(outer, e) : outer;
    if (!own.any || InRegion(own.region, p)) {
        // The children whose extent holds the point, last first: usually
        // one or two, kept without allocating; past that many, all of them.
        constexpr int kept = 8;
        Element* candidates[kept];
        const int count = e.ChildrenAt(p, candidates, kept);
        std::vector<Element*> many;
        Element** list = candidates;
        if (count > kept) {
            many.resize(static_cast<std::size_t>(count));
            e.ChildrenAt(p, many.data(), count);
            list = many.data();
        }
        for (int pass = 1; pass >= 0; --pass)
            for (int k = 0; k < count; ++k) {
                Element* child = list[k];
                if (child->GetPointerStyle().positioned != (pass == 1)) continue;
                if (Element* hit = HitElement(*child, p, own)) return hit;
            }
    }
    if (!InBox(e, p)) return nullptr;
    if (outer.any && !InRegion(outer.region, p)) return nullptr;
    return style.visible ? &e : nullptr;
}

void ModifierParameters(Dictionary& parameters, int state) {
    parameters["ctrl_key"] = (state & Input::KM_CTRL) ? 1 : 0;
    parameters["shift_key"] = (state & Input::KM_SHIFT) ? 1 : 0;
    parameters["alt_key"] = (state & Input::KM_ALT) ? 1 : 0;
    parameters["meta_key"] = (state & Input::KM_META) ? 1 : 0;
    parameters["caps_lock_key"] = (state & Input::KM_CAPSLOCK) ? 1 : 0;
    parameters["num_lock_key"] = (state & Input::KM_NUMLOCK) ? 1 : 0;
    parameters["scroll_lock_key"] = (state & Input::KM_SCROLLLOCK) ? 1 : 0;
}

Dictionary KeyParameters(Input::KeyIdentifier key, int state) {
    Dictionary parameters;
    parameters["key_identifier"] = static_cast<int>(key);
    ModifierParameters(parameters, state);
    return parameters;
}

}  // namespace

Context::Tracked::Tracked(Element* e) : element(e), alive(e ? e->AliveToken() : std::weak_ptr<int>()) {}

namespace {
bool Contains(const std::vector<Context::Tracked>& chain, const Element* e) {
    return std::any_of(chain.begin(), chain.end(), [e](const Context::Tracked& t) { return t.get() == e; });
}

std::vector<Context::Tracked> ChainOf(Element* e) {
    std::vector<Context::Tracked> chain;
    for (; e; e = e->GetParentNode()) chain.emplace_back(e);
    return chain;
}
}  // namespace

Element* Context::HitTest(Vector2f point) const {
    for (auto it = documents_.rbegin(); it != documents_.rend(); ++it) {
        ElementDocument& document = **it;
        if (!document.IsVisible()) continue;
        if (Element* hit = HitElement(document, point, Clip{})) return hit;
    }
    return nullptr;
}

Element* Context::GetHoverElement() const { return hover_chain_.empty() ? nullptr : hover_chain_.front().get(); }

Dictionary Context::MouseParameters(int key_modifier_state) const {
    Dictionary parameters;
    parameters["mouse_x"] = mouse_position_.x;
    parameters["mouse_y"] = mouse_position_.y;
    ModifierParameters(parameters, key_modifier_state);
    return parameters;
}

Dictionary Context::MouseParameters(int key_modifier_state, int button) const {
    Dictionary parameters = MouseParameters(key_modifier_state);
    parameters["button"] = button;
    return parameters;
}

void Context::UpdateCursor() {
    Element* hover = GetHoverElement();
    // The same element with no style changed since: the same cursor.
    if (cursor_set_ && hover == cursor_element_ && style_generation == cursor_generation_ &&
        restyle_count == cursor_restyle_count_)
        return;
    cursor_element_ = hover;
    cursor_generation_ = style_generation;
    cursor_restyle_count_ = restyle_count;
    const String cursor = hover ? hover->GetProperty(P::Cursor)->Get<String>() : String();
    if (cursor_set_ && cursor == cursor_) return;
    cursor_ = cursor;
    cursor_set_ = true;
    if (SystemInterface* system = GetSystemInterface()) system->SetMouseCursor(cursor);
}

void Context::UpdateHover() {
    Element* old_hover = GetHoverElement();
    Element* new_hover = mouse_inside_ ? HitTest({static_cast<float>(mouse_position_.x), static_cast<float>(mouse_position_.y)})
                                       : nullptr;
    if (old_hover == new_hover && (hover_chain_.empty() || hover_chain_.front().get())) {
        UpdateCursor();
        return;
    }
    std::vector<Tracked> old_chain = std::move(hover_chain_);
    hover_chain_ = ChainOf(new_hover);
    // Each element that leaves the chain gets "mouseout" (innermost
    // first), each one that enters it "mouseover" (outermost first), so
    // an element knows the pointer is over it or one of its descendants.
    std::vector<Tracked> leaving, entering;
    for (const Tracked& t : old_chain)
        if (Element* e = t.get(); e && !Contains(hover_chain_, e)) leaving.push_back(t);
    for (auto it = hover_chain_.rbegin(); it != hover_chain_.rend(); ++it)
        if (Element* e = it->get(); e && !Contains(old_chain, e)) entering.push_back(*it);
    for (const Tracked& t : leaving)
        if (Element* e = t.get()) e->SetPseudoClass("hover", false);
    for (const Tracked& t : entering)
        if (Element* e = t.get()) e->SetPseudoClass("hover", true);
    const Dictionary parameters = MouseParameters(0);
    for (const Tracked& t : leaving)
        if (Element* e = t.get()) e->DispatchEvent(EventId::Mouseout, parameters);
    for (const Tracked& t : entering)
        if (Element* e = t.get()) e->DispatchEvent(EventId::Mouseover, parameters);
    UpdateCursor();
}

bool Context::ProcessMouseMove(int x, int y, int key_modifier_state) {
    mouse_position_ = {x, y};
    mouse_inside_ = true;
    UpdateHover();
    Element* hover = GetHoverElement();
    // The parameters are built only for an event someone will see.
    bool seen = false;
    for (Element* e = hover; e && !seen; e = e->GetParentNode())
        seen = e->HasListener(EventId::Mousemove) || e->HasDefaultAction(EventId::Mousemove);
    const bool dragging = (buttons_down_ & 1) && drag_.get();
    if (!seen && !dragging) return hover != nullptr;
    Dictionary parameters = MouseParameters(key_modifier_state);
    if (dragging) {
        if (!drag_started_) {
            drag_started_ = true;
            drag_.get()->DispatchEvent(EventId::Dragstart, parameters);
        }
        if (Element* e = drag_.get()) e->DispatchEvent(EventId::Drag, parameters);
    }
    hover = GetHoverElement();
    if (hover) hover->DispatchEvent(EventId::Mousemove, std::move(parameters));
    return hover != nullptr || dragging;
}

void Context::RefreshHover() {
    if (mouse_inside_) UpdateHover();
}

bool Context::ProcessMouseButtonDown(int button_index, int key_modifier_state) {
    if (button_index >= 0 && button_index < 31) buttons_down_ |= 1 << button_index;
    RefreshHover();
    Element* hover = GetHoverElement();
    if (!hover) return false;
    const Tracked target(hover);
    if (button_index == 0) {
        for (const Tracked& t : active_chain_)
            if (Element* e = t.get()) e->SetPseudoClass("active", false);
        active_chain_ = ChainOf(hover);
        for (const Tracked& t : active_chain_) t.get()->SetPseudoClass("active", true);
        pressed_ = target;
        drag_ = Tracked();
        drag_started_ = false;
        for (Element* e = hover; e; e = e->GetParentNode()) {
            const int drag = e->GetProperty(P::Drag)->Get<int>();
            if (drag == 0) continue;
            if (drag != 3) drag_ = Tracked(e);  // "block" keeps its ancestors from dragging
            break;
        }
        // The press focuses the nearest element that takes focus.
        for (Element* e = hover; e; e = e->GetParentNode())
            if (e->GetTagName() != "#text" && e->Focus()) break;
    }
    if (Element* e = target.get()) e->DispatchEvent(EventId::Mousedown, MouseParameters(key_modifier_state, button_index));
    return true;
}

bool Context::ProcessMouseButtonUp(int button_index, int key_modifier_state) {
    if (button_index >= 0 && button_index < 31) buttons_down_ &= ~(1 << button_index);
    RefreshHover();
    Element* hover = GetHoverElement();
    const Tracked target(hover);
    if (hover) hover->DispatchEvent(EventId::Mouseup, MouseParameters(key_modifier_state, button_index));
    if (button_index != 0) return hover != nullptr;

    for (const Tracked& t : active_chain_)
        if (Element* e = t.get()) e->SetPseudoClass("active", false);
    active_chain_.clear();
    const Tracked pressed = pressed_;
    const Tracked drag = drag_;
    const bool dragged = drag_started_;
    pressed_ = Tracked();
    drag_ = Tracked();
    drag_started_ = false;
    const Dictionary parameters = MouseParameters(key_modifier_state, button_index);
    if (dragged) {
        if (Element* e = drag.get()) e->DispatchEvent(EventId::Dragend, parameters);
        return true;
    }
    // A click: the press and the release landed on the same element (the
    // release may be on one of its descendants).
    Element* down = pressed.get();
    bool inside = false;
    for (Element* e = target.get(); e && down; e = e->GetParentNode())
        if (e == down) inside = true;
    if (inside) down->DispatchEvent(EventId::Click, parameters);
    return hover != nullptr;
}

bool Context::ProcessMouseWheel(float wheel_delta, int key_modifier_state) {
    RefreshHover();
    Element* hover = GetHoverElement();
    if (!hover) return false;
    Dictionary parameters = MouseParameters(key_modifier_state);
    parameters["wheel_delta"] = wheel_delta;
    const Tracked target(hover);
    if (!hover->DispatchEvent(EventId::Mousescroll, parameters)) return true;
    const float step = wheel_delta * wheel_line_dp * dp_ratio_;
    for (Element* e = target.get(); e; e = e->GetParentNode()) {
        if (e->GetTagName() == "#text") continue;
        const int overflow = e->GetProperty(P::OverflowY)->Get<int>();
        if (overflow != 2 && overflow != 3) continue;  // auto, scroll
        const float before = e->GetScrollTop();
        e->SetScrollTop(before + step);
        if (e->GetScrollTop() != before) {
            e->DispatchEvent(EventId::Scroll);
            return true;
        }
    }
    return true;
}

bool Context::ProcessMouseLeave() {
    const bool was_over = GetHoverElement() != nullptr;
    mouse_inside_ = false;
    UpdateHover();
    return was_over;
}

namespace {

// Scrolls each clipping ancestor, innermost first, by the least that shows
// the element's whole border box (or its start, when it is larger than the
// ancestor's client area), so keyboard and controller navigation never
// leaves the focus out of sight.
void ScrollIntoViewNearest(Element* element) {
    for (Element* a = element->GetParentNode(); a; a = a->GetParentNode()) {
        if (a->GetProperty(PropertyId::OverflowY)->Get<int>() != 0) {
            const float top = element->GetAbsoluteTop() - (a->GetAbsoluteTop() + a->GetClientTop());
            const float bottom = top + element->GetOffsetHeight();
            if (top < 0) a->SetScrollTop(a->GetScrollTop() + top);
            else if (bottom > a->GetClientHeight())
                a->SetScrollTop(a->GetScrollTop() + std::min(top, bottom - a->GetClientHeight()));
        }
        if (a->GetProperty(PropertyId::OverflowX)->Get<int>() != 0) {
            const float left = element->GetAbsoluteLeft() - (a->GetAbsoluteLeft() + a->GetClientLeft());
            const float right = left + element->GetOffsetWidth();
            if (left < 0) a->SetScrollLeft(a->GetScrollLeft() + left);
            else if (right > a->GetClientWidth())
                a->SetScrollLeft(a->GetScrollLeft() + std::min(left, right - a->GetClientWidth()));
        }
    }
}

}  // namespace

bool Context::ProcessKeyDown(Input::KeyIdentifier key, int key_modifier_state) {
    Element* focus = focus_;
    if (!focus) return false;
    const Tracked target(focus);
    if (!focus->DispatchEvent(EventId::Keydown, KeyParameters(key, key_modifier_state))) return true;
    focus = target.get();
    if (!focus || focus_ != focus) return true;  // a listener moved the focus

    switch (key) {
    case Input::KI_TAB: {
        Element* next = FindNextTabElement(focus, (key_modifier_state & Input::KM_SHIFT) == 0);
        if (next && next != focus && next->Focus(true)) ScrollIntoViewNearest(next);
        return next != nullptr;
    }
    case Input::KI_UP:
    case Input::KI_DOWN:
    case Input::KI_LEFT:
    case Input::KI_RIGHT: {
        const bool text_field = IsTextField(focus);
        if (text_field && (key == Input::KI_LEFT || key == Input::KI_RIGHT)) return true;  // the caret moved
        const NavigationDirection direction = key == Input::KI_UP     ? NavigationDirection::Up
                                              : key == Input::KI_DOWN ? NavigationDirection::Down
                                              : key == Input::KI_LEFT ? NavigationDirection::Left
                                                                      : NavigationDirection::Right;
        Element* next = FindNavigationTarget(focus, direction);
        if (next && next != focus && next->Focus(true)) {
            ScrollIntoViewNearest(next);
            return true;
        }
        return text_field;
    }
    case Input::KI_RETURN:
    case Input::KI_NUMPADENTER:
        // Return works a focused button (the controller's accept arrives
        // as Return); in a text field it is text.
        if (IsTextField(focus)) return true;
        {
            Dictionary click;
            ModifierParameters(click, key_modifier_state);
            focus->DispatchEvent(EventId::Click, click);
        }
        return true;
    default: return IsTextField(focus);
    }
}

bool Context::ProcessKeyUp(Input::KeyIdentifier key, int key_modifier_state) {
    Element* focus = focus_;
    if (!focus) return false;
    const Tracked target(focus);
    const bool propagated = focus->DispatchEvent(EventId::Keyup, KeyParameters(key, key_modifier_state));
    return !propagated || (target.get() && IsTextField(target.get()));
}

bool Context::ProcessTextInput(const String& text) {
    Element* focus = focus_;
    if (!focus) return false;
    Dictionary parameters;
    parameters["text"] = text;
    const Tracked target(focus);
    if (!focus->DispatchEvent(EventId::Textinput, parameters)) return true;
    return target.get() && IsTextField(target.get());
}

}  // namespace Rml

/*
 * Shows, hides and orders the documents of a context, and settles the focus after showing or
 * hiding. Show and Hide set the visibility, dispatch their event and move the focus last, so a
 * handler runs with the new visibility in place. The context's document list is the stacking
 * order, back to front: Hide walks it from the end, and the two reorder methods rotate it.
 */
#include "rml/ElementDocument.h"

#include "layout_internal.h"

#include <algorithm>

#include "rml/Context.h"
#include "rml/Factory.h"
#include "rml/StyleSheetSpecification.h"

namespace Rml {

ElementDocument::ElementDocument(const String& tag) : Element(tag) {
    owner_document_ = this;
    // Keyword 1 is what Hide sets and 0 what Show sets, so a new document stays hidden until it is
    // shown.
    SetProperty(PropertyId::Visibility, Property(1, Unit::KEYWORD));
}

ElementDocument::~ElementDocument() = default;

void ElementDocument::SetStyleSheetContainer(std::shared_ptr<StyleSheetContainer> sheet) {
    style_sheet_ = std::move(sheet);
    DirtyStyle();
}

ElementPtr ElementDocument::CreateElement(const String& tag) { return Factory::InstanceElement(nullptr, tag, {}); }

ElementPtr ElementDocument::CreateTextNode(const String& text) { return std::make_unique<ElementText>(text); }

namespace {

// Depth first: a child is tested before its own descendants. The element passed in is not tested
// itself.
Element* FindAutofocus(Element* element) {
    for (int i = 0; i < element->GetNumChildren(); ++i) {
        Element* child = element->GetChild(i);
        if (child->HasAttribute("autofocus")) return child;
        if (Element* found = FindAutofocus(child)) return found;
    }
    return nullptr;
}

}  // namespace

void ElementDocument::UpdateLayout() {
    if (!layout_dirty_) return;
    LayoutDocument(*this);
    layout_dirty_ = false;
    ++layout_count_;
}

void ElementDocument::Show(ModalFlag, FocusFlag focus) {
    SetProperty(PropertyId::Visibility, Property(0, Unit::KEYWORD));
    // A handler may destroy the document. The token then expires, and no member may be touched
    // after that.
    const std::weak_ptr<int> alive = AliveToken();
    DispatchEvent(EventId::Show);
    if (alive.expired()) return;
    // Read after the event, so a focus change made by a handler counts. The document itself as
    // leaf counts as no previous focus, which lets Auto look for an autofocus element.
    Element* previous = focus_leaf_ && focus_leaf_ != this ? focus_leaf_ : nullptr;
    switch (focus) {
        case FocusFlag::None: break;
        case FocusFlag::Document: Focus(); break;
        case FocusFlag::Keep: (previous ? previous : this)->Focus(); break;
        case FocusFlag::Auto: {
            Element* target = previous ? previous : FindAutofocus(this);
            if (!target || !target->Focus()) Focus();
            break;
        }
    }
}

void ElementDocument::Hide() {
    SetProperty(PropertyId::Visibility, Property(1, Unit::KEYWORD));
    const std::weak_ptr<int> alive = AliveToken();
    DispatchEvent(EventId::Hide);
    if (alive.expired()) return;
    if (!context_ || !context_->focus_ || context_->focus_->GetOwnerDocument() != this) return;
    // The focus goes to the front-most other shown document.
    for (int i = context_->GetNumDocuments() - 1; i >= 0; --i) {
        ElementDocument* other = context_->GetDocument(i);
        if (other == this || !other->IsVisible()) continue;
        // The document is tried when its remembered leaf refuses the focus; if both refuse, the
        // search goes on to the next one behind.
        Element* target = other->focus_leaf_ ? other->focus_leaf_ : other;
        if (target->Focus() || other->Focus()) return;
    }
    // No document took the focus. The context is cleared before Blur goes out, so a handler does
    // not find the old element still focused.
    Element* old = context_->focus_;
    context_->focus_ = nullptr;
    old->SetPseudoClass("focus", false);
    old->SetPseudoClass("focus-visible", false);
    old->DispatchEvent(EventId::Blur);
}

void ElementDocument::PullToFront() {
    if (!context_) return;
    auto& documents = context_->documents_;
    auto it = std::find_if(documents.begin(), documents.end(), [this](const auto& d) { return d.get() == this; });
    // Moves this document to the end and keeps the order of the rest: B in [A, B, C] gives [A, C,
    // B].
    if (it != documents.end()) std::rotate(it, it + 1, documents.end());
}

void ElementDocument::PushToBack() {
    if (!context_) return;
    auto& documents = context_->documents_;
    auto it = std::find_if(documents.begin(), documents.end(), [this](const auto& d) { return d.get() == this; });
    // The mirror case: C in [A, B, C] gives [C, A, B].
    if (it != documents.end()) std::rotate(documents.begin(), it, it + 1);
}

}  // namespace Rml

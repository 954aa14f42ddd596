// Elements: attributes, classes, pseudo-classes, style, tree, events, focus.
#include "rml/Element.h"

#include <algorithm>
#include <sstream>

#include "property_parsers.h"
#include "rml/Context.h"
#include "rml/ElementDocument.h"
#include "rml/Factory.h"
#include "rml/StyleSheetSpecification.h"
#include "rml/SystemInterface.h"
#include "style_internal.h"

namespace Rml {

Element::Element(const String& tag) : tag_(tag) {}

Element::~Element() {
    // Listeners are told before the children go, while the element is whole.
    std::vector<Listener> listeners = std::move(listeners_);
    listeners_.clear();
    // listeners_ is already empty here, so a RemoveEventListener call made from OnDetach finds
    // nothing and cannot bring about a second OnDetach for the same entry.
    for (const Listener& entry : listeners) entry.listener->OnDetach(this);
}

// Id, classes, attributes -----------------------------------------------

void Element::SetId(const String& id) { SetAttribute("id", Variant(id)); }

void Element::SetClass(const String& name, bool activate) {
    auto it = std::find(classes_.begin(), classes_.end(), name);
    if (activate == (it != classes_.end())) return;
    if (activate) classes_.push_back(name);
    else classes_.erase(it);
    // Written straight to the map to keep it in step with classes_: going through SetAttribute
    // would split the text again and call OnAttributeChange, which this path does not do.
    attributes_["class"] = Variant(GetClassNames());
    DirtyStyle();
}

bool Element::IsClassSet(const String& name) const {
    return std::find(classes_.begin(), classes_.end(), name) != classes_.end();
}

void Element::SetClassNames(const String& names) { SetAttribute("class", Variant(names)); }

String Element::GetClassNames() const {
    String names;
    for (const String& name : classes_) names += (names.empty() ? "" : " ") + name;
    return names;
}

void Element::SetAttributes(const XMLAttributes& attributes) {
    for (const auto& [name, value] : attributes) SetAttribute(name, value);
}

// Stores the value first, then updates the field or listener that depends on it. OnAttributeChange
// comes last, so an override sees the id, classes and pseudo-classes already up to date.
void Element::SetAttribute(const String& name, const Variant& value) {
    attributes_[name] = value;
    if (name == "id") {
        id_ = value.Get<String>();
    } else if (name == "class") {
        classes_.clear();
        // Splits on white space and drops repeats: "a b a" gives the classes a and b, while the
        // attribute keeps the text as given.
        std::istringstream words(value.Get<String>());
        for (String word; words >> word;)
            if (!IsClassSet(word)) classes_.push_back(word);
    } else if (name == "style") {
        ApplyStyleAttribute(value.Get<String>());
    } else if (name.size() > 2 && name.compare(0, 2, "on") == 0) {
        SetInlineListener(name, value.Get<String>());
    }
    UpdateDerivedPseudoClass(name);
    DirtyStyle();
    OnAttributeChange(name);
}

const Variant* Element::GetAttribute(const String& name) const {
    auto it = attributes_.find(name);
    return it == attributes_.end() ? nullptr : &it->second;
}

void Element::RemoveAttribute(const String& name) {
    if (attributes_.erase(name) == 0) return;
    if (name == "id") id_.clear();
    else if (name == "class") classes_.clear();
    else if (name.size() > 2 && name.compare(0, 2, "on") == 0) SetInlineListener(name, {});
    // The attribute is already erased, so the lookup in there finds null and switches the matching
    // pseudo-class off.
    UpdateDerivedPseudoClass(name);
    DirtyStyle();
    OnAttributeChange(name);
}

// Keeps at most one inline listener per attribute: "onclick" serves the event "click", a new value
// replaces the old listener, and an empty value just removes it.
void Element::SetInlineListener(const String& attribute, const String& value) {
    const String event = attribute.substr(2);
    auto it = inline_listeners_.find(attribute);
    if (it != inline_listeners_.end()) {
        EventListener* old = it->second;
        // The entry goes before the listener is removed, so code run from OnDetach no longer finds
        // the old pointer in the map.
        inline_listeners_.erase(it);
        RemoveEventListener(event, old);
    }
    if (value.empty()) return;
    if (EventListener* listener = Factory::InstanceEventListener(value, this)) {
        inline_listeners_[attribute] = listener;
        AddEventListener(event, listener);
    }
}

void Element::ApplyStyleAttribute(const String& style) {
    std::vector<Diagnostic> ignored;  // DiagnoseDocument reports them
    for (auto& [id, property] : ParseInlineStyle(style, tag_, ignored)) inline_properties_[id] = property;
}

// ":disabled" and ":checked" follow their attributes: present and not false.
void Element::UpdateDerivedPseudoClass(const String& attribute) {
    if (attribute != "disabled" && attribute != "checked") return;
    const Variant* value = GetAttribute(attribute);
    // Presence is what counts: an empty string or a number 0 still sets the pseudo-class. Just the
    // bool false and the exact text "false" unset it while the attribute is there.
    const bool set = value && !(value->GetType() == Variant::BOOL && !value->Get<bool>()) &&
                     !(value->GetType() == Variant::STRING && value->Get<String>() == "false");
    SetPseudoClass(attribute, set);
}

void Element::SetPseudoClass(const String& name, bool activate) {
    // insert and erase both report whether the set changed, so setting a state twice causes no
    // second restyle of the subtree.
    const bool changed = activate ? pseudo_classes_.insert(name).second : pseudo_classes_.erase(name) > 0;
    if (changed) DirtyStyle();
}

bool Element::IsPseudoClassSet(const String& name) const { return pseudo_classes_.count(name) > 0; }

// Style -------------------------------------------------------------------

uint64_t geometry_generation = 1;
// Raised by DirtyLayout and compared by GetPointerStyle. It starts at 1 because DirtyStyle writes
// 0 into an element's pointer_style_generation_ to mean that nothing is cached.
uint64_t style_generation = 1;
uint64_t restyle_count = 1;

// Enough for changes to inline properties, which leave the cached sheet properties in use. One
// step of the global counter makes the pointer style of every element stale, so descendants that
// inherit the changed value need no walk.
void Element::DirtyLayout() {
    ++style_generation;
    if (owner_document_) owner_document_->layout_dirty_ = true;
}

const Element::PointerStyle& Element::GetPointerStyle() const {
    // Taken before the lookups, so that a counter raised meanwhile leaves this cache marked stale.
    const uint64_t generation = style_generation;
    if (pointer_style_generation_ == generation) return pointer_style_;
    pointer_style_.text = tag_ == "#text";
    pointer_style_.displayed = GetProperty(PropertyId::Display)->Get<int>() != 0;
    pointer_style_.positioned = GetProperty(PropertyId::Position)->Get<int>() != 0;
    pointer_style_.visible = GetProperty(PropertyId::Visibility)->Get<int>() == 0 &&
                             GetProperty(PropertyId::PointerEvents)->Get<int>() != 0;
    pointer_style_.clips = GetProperty(PropertyId::OverflowX)->Get<int>() != 0 ||
                           GetProperty(PropertyId::OverflowY)->Get<int>() != 0;
    pointer_style_generation_ = generation;
    return pointer_style_;
}

// Walks the whole subtree, since the rules that match a descendant and the values it inherits can
// depend on this element.
void Element::DirtyStyle() {
    ++restyle_count;
    if (owner_document_) owner_document_->layout_dirty_ = true;
    style_dirty_ = true;
    // This path does not raise style_generation, so the cached pointer style has to be marked
    // stale here, element by element.
    pointer_style_generation_ = 0;
    for (const ElementPtr& child : children_) child->DirtyStyle();
}

const PropertyDictionary& Element::SheetProperties() const {
    // Matched on demand: many changes in a row cost one ComputeProperties call at the next read.
    // The reference returned stays current just until the next such refresh.
    if (style_dirty_) {
        sheet_properties_.clear();
        const ElementDocument* document = GetOwnerDocument();
        // Text nodes match no rules and end up with an empty set; GetProperty then takes their
        // inherited values from the parent.
        if (document && document->GetStyleSheetContainer() && tag_ != "#text")
            sheet_properties_ = document->GetStyleSheetContainer()->ComputeProperties(*this);
        style_dirty_ = false;
    }
    return sheet_properties_;
}

bool Element::SetProperty(const String& name, const String& value) {
    PropertyDictionary parsed;
    bool unknown = false;
    // A failed parse leaves the inline properties untouched. An unknown name is logged, while a
    // bad value for a known name just returns false.
    if (!StyleSheetSpecification::ParsePropertyDeclaration(parsed, name, value, &unknown)) {
        if (unknown) Log::Message(Log::LT_WARNING, "unknown property '%s' set on <%s>", name.c_str(), tag_.c_str());
        return false;
    }
    for (auto& [id, property] : parsed) inline_properties_[id] = std::move(property);
    DirtyLayout();
    return true;
}

namespace {
// One observer for all elements, null for none. It is called from the PropertyId overload of
// SetProperty; the string overload does not go through there.
PropertySetObserver g_property_set_observer = nullptr;
}  // namespace

void SetPropertySetObserver(PropertySetObserver observer) { g_property_set_observer = observer; }

bool Element::SetProperty(PropertyId id, const Property& property) {
    const PropertyDefinition* definition = StyleSheetSpecification::GetProperty(id);
    if (!definition) return false;
    // Called before the store, so the observer still reads the old value through GetProperty.
    if (g_property_set_observer) g_property_set_observer(*this, id);
    DirtyLayout();
    Property& stored = inline_properties_[id] = property;
    if (!stored.definition) stored.definition = definition;
    return true;
}

void Element::RemoveProperty(const String& name) {
    const ShorthandId shorthand = StyleSheetSpecification::GetShorthandId(name);
    if (shorthand != ShorthandId::Invalid) {
        // inline_properties_ is keyed by PropertyId, so a shorthand is removed through each of its
        // longhands.
        for (PropertyId id : StyleSheetSpecification::GetShorthandProperties(shorthand)) RemoveProperty(id);
        return;
    }
    RemoveProperty(StyleSheetSpecification::GetPropertyId(name));
}

void Element::RemoveProperty(PropertyId id) {
    if (inline_properties_.erase(id)) DirtyLayout();
}

const Property* Element::GetLocalProperty(PropertyId id) const {
    auto it = inline_properties_.find(id);
    return it == inline_properties_.end() ? nullptr : &it->second;
}

const Property* Element::GetProperty(const String& name) const {
    return GetProperty(StyleSheetSpecification::GetPropertyId(name));
}

// Looks in turn at the inline value, the sheet value, the parent for inherited properties, and the
// default. Null comes back just for an id without a definition. The pointer leads into the storage
// of whichever step answered, so use it before the next style change.
const Property* Element::GetProperty(PropertyId id) const {
    const PropertyDefinition* definition = StyleSheetSpecification::GetProperty(id);
    if (!definition) return nullptr;
    if (const Property* local = GetLocalProperty(id)) return local;
    const PropertyDictionary& sheet = SheetProperties();
    if (auto it = sheet.find(id); it != sheet.end()) return &it->second;
    if (definition->IsInherited() && parent_) return parent_->GetProperty(id);
    return &definition->GetDefaultValue();
}

bool Element::IsVisible() const {
    return GetProperty(PropertyId::Visibility)->Get<int>() == 0 && GetProperty(PropertyId::Display)->Get<int>() != 0;
}

// Tree --------------------------------------------------------------------

ElementDocument* Element::GetOwnerDocument() const { return owner_document_; }

Context* Element::GetContext() const { return owner_document_ ? owner_document_->GetContext() : nullptr; }

Element* Element::GetChild(int index) const {
    return index >= 0 && index < GetNumChildren() ? children_[static_cast<size_t>(index)].get() : nullptr;
}

Element* Element::GetNextSibling() const {
    if (!parent_) return nullptr;
    const auto& siblings = parent_->children_;
    for (size_t i = 0; i + 1 < siblings.size(); ++i)
        if (siblings[i].get() == this) return siblings[i + 1].get();
    return nullptr;
}

Element* Element::GetPreviousSibling() const {
    if (!parent_) return nullptr;
    const auto& siblings = parent_->children_;
    for (size_t i = 1; i < siblings.size(); ++i)
        if (siblings[i].get() == this) return siblings[i - 1].get();
    return nullptr;
}

void Element::SetOwnerDocument(ElementDocument* document) {
    // Called on both sides of the assignment so that the old document and the new one are each
    // marked for layout.
    DirtyLayout();
    owner_document_ = document;
    DirtyLayout();
    style_dirty_ = true;
    for (const ElementPtr& child : children_) child->SetOwnerDocument(document);
}

Element* Element::AppendChild(ElementPtr child) { return InsertBefore(std::move(child), nullptr); }

Element* Element::InsertBefore(ElementPtr child, Element* adjacent) {
    if (!child) return nullptr;
    Element* raw = child.get();
    raw->parent_ = this;
    // A null or foreign adjacent matches no child, so the search ends at the end of the list and
    // the child is appended; AppendChild relies on this.
    auto it = std::find_if(children_.begin(), children_.end(), [adjacent](const ElementPtr& e) { return e.get() == adjacent; });
    children_.insert(it, std::move(child));
    ++geometry_generation;
    raw->SetOwnerDocument(owner_document_);
    OnChildAdd(raw);
    return raw;
}

// Takes the focus away from a subtree that leaves `document`.
void Element::ForgetFocus(ElementDocument* document) {
    if (!document) return;
    // Focus held inside the leaving subtree falls back to the document, so neither pointer is left
    // on an element that may soon be destroyed.
    if (document->focus_leaf_ == this) document->focus_leaf_ = document;
    if (Context* context = document->GetContext(); context && context->focus_ == this) context->focus_ = document;
    // Erased without DirtyStyle and without a Blur event: RemoveChild's SetOwnerDocument call
    // marks the subtree for restyling afterwards.
    pseudo_classes_.erase("focus");
    pseudo_classes_.erase("focus-visible");
    for (const ElementPtr& child : children_) child->ForgetFocus(document);
}

ElementPtr Element::RemoveChild(Element* child) {
    auto it = std::find_if(children_.begin(), children_.end(), [child](const ElementPtr& e) { return e.get() == child; });
    if (it == children_.end()) return nullptr;
    // Moved out before the erase, which would otherwise destroy the subtree. The caller receives
    // ownership, and dropping the result destroys it.
    ElementPtr removed = std::move(*it);
    children_.erase(it);
    ++geometry_generation;
    removed->ForgetFocus(owner_document_);
    removed->parent_ = nullptr;
    removed->SetOwnerDocument(nullptr);
    return removed;
}

Element* Element::GetElementById(const String& id) {
    if (id_ == id) return this;
    for (const ElementPtr& child : children_)
        if (Element* found = child->GetElementById(id)) return found;
    return nullptr;
}

void Element::GetElementsByTagName(std::vector<Element*>& elements, const String& tag) {
    for (const ElementPtr& child : children_) {
        if (child->tag_ == tag) elements.push_back(child.get());
        child->GetElementsByTagName(elements, tag);
    }
}

void Element::GetElementsByClassName(std::vector<Element*>& elements, const String& class_name) {
    for (const ElementPtr& child : children_) {
        if (child->IsClassSet(class_name)) elements.push_back(child.get());
        child->GetElementsByClassName(elements, class_name);
    }
}

// Events ------------------------------------------------------------------

void Element::AddEventListener(const String& event, EventListener* listener, bool in_capture_phase) {
    if (!listener) return;
    // The same listener, event and phase are registered once; a repeat is ignored and brings no
    // second OnAttach.
    for (const Listener& entry : listeners_)
        if (entry.listener == listener && entry.type == event && entry.capture == in_capture_phase) return;
    listeners_.push_back({GetEventId(event), event, listener, in_capture_phase});
    listener->OnAttach(this);
}

void Element::AddEventListener(EventId id, EventListener* listener, bool in_capture_phase) {
    AddEventListener(EventName(id), listener, in_capture_phase);
}

void Element::RemoveEventListener(const String& event, EventListener* listener, bool in_capture_phase) {
    auto it = std::find_if(listeners_.begin(), listeners_.end(), [&](const Listener& entry) {
        return entry.listener == listener && entry.type == event && entry.capture == in_capture_phase;
    });
    if (it == listeners_.end()) return;
    listeners_.erase(it);
    listener->OnDetach(this);
}

void Element::RemoveEventListener(EventId id, EventListener* listener, bool in_capture_phase) {
    RemoveEventListener(EventName(id), listener, in_capture_phase);
}

bool Element::HasEventListener(const String& event, const EventListener* listener) const {
    return std::any_of(listeners_.begin(), listeners_.end(),
                       [&](const Listener& entry) { return entry.listener == listener && entry.type == event; });
}

bool Element::HasListener(EventId id) const {
    return std::any_of(listeners_.begin(), listeners_.end(), [id](const Listener& l) { return l.id == id; });
}

void Element::CallListeners(Event& event, bool capture_only, bool bubble_only) {
    // Most elements have no listener for most events.
    const bool any = std::any_of(listeners_.begin(), listeners_.end(), [&](const Listener& l) {
        return l.type == event.GetType() && !(l.capture ? bubble_only : capture_only);
    });
    if (!any) return;
    const std::weak_ptr<int> alive = alive_;
    // A listener may add or remove listeners: walk a copy and skip entries
    // that are gone by the time their turn comes.
    const std::vector<Listener> snapshot = listeners_;
    // With both flags false, as at the target, the capture listeners run first and the others
    // second.
    for (int pass = 0; pass < 2; ++pass) {
        const bool capture_pass = pass == 0;
        if ((capture_pass && bubble_only) || (!capture_pass && capture_only)) continue;
        for (const Listener& entry : snapshot) {
            if (entry.capture != capture_pass || entry.type != event.GetType()) continue;
            const bool still_there = std::any_of(listeners_.begin(), listeners_.end(), [&](const Listener& l) {
                return l.listener == entry.listener && l.type == entry.type && l.capture == entry.capture;
            });
            if (!still_there) continue;
            event.current_ = this;
            entry.listener->ProcessEvent(event);
            // alive is tested first, because a listener may have destroyed this element, and then
            // neither listeners_ nor any other member may be touched.
            if (alive.expired() || !event.immediate_) return;
        }
    }
}

bool Element::DispatchEvent(EventId id, Dictionary parameters) {
    return DispatchEvent(EventName(id), std::move(parameters));
}

bool Element::DispatchEvent(const String& type, Dictionary parameters) {
    Event event(this, GetEventId(type), type, std::move(parameters));
    // The path is fixed before any listener runs, nearest parent first. For body > div > button it
    // holds div, body: capture walks it backwards from body, bubbling walks it forwards. Each
    // entry carries a weak pointer, so an ancestor destroyed on the way is noticed before use.
    std::vector<std::pair<Element*, std::weak_ptr<int>>> ancestors;
    for (Element* e = parent_; e; e = e->parent_) ancestors.emplace_back(e, e->alive_);
    const std::weak_ptr<int> target_alive = alive_;

    // An event whose target a listener destroyed goes no further: later
    // listeners would be handed a dangling target.
    event.phase_ = EventPhase::Capture;
    for (auto it = ancestors.rbegin(); it != ancestors.rend() && event.propagating_; ++it) {
        if (it->second.expired() || target_alive.expired()) return false;
        it->first->CallListeners(event, true, false);
    }
    if (target_alive.expired()) return false;
    if (event.propagating_) {
        event.phase_ = EventPhase::Target;
        CallListeners(event, false, false);
    }
    // Events that do not bubble still had their capture phase above; they skip just this walk and
    // the ancestors' default actions.
    if (EventBubbles(event.GetId())) {
        event.phase_ = EventPhase::Bubble;
        for (auto it = ancestors.begin(); it != ancestors.end() && event.propagating_; ++it) {
            if (it->second.expired() || target_alive.expired()) return false;
            it->first->CallListeners(event, false, true);
        }
    }
    // Stopping propagation also cancels every default action, and the caller sees false.
    if (!event.propagating_ || target_alive.expired()) return false;
    // Default actions: the target's, then its ancestors' for bubbling events.
    event.phase_ = EventPhase::Target;
    event.current_ = this;
    ProcessDefaultAction(event);
    if (EventBubbles(event.GetId())) {
        event.phase_ = EventPhase::Bubble;
        // Unlike the listener loops, this one does not ask propagating_: a default action cannot
        // stop those further up, except by destroying the target or the next ancestor.
        for (auto it = ancestors.begin(); it != ancestors.end(); ++it) {
            if (it->second.expired() || target_alive.expired()) break;
            event.current_ = it->first;
            it->first->ProcessDefaultAction(event);
        }
    }
    return !target_alive.expired();
}

// Focus -------------------------------------------------------------------

bool Element::Focus(bool focus_visible) {
    ElementDocument* document = GetOwnerDocument();
    if (!document || GetProperty(PropertyId::Focus)->Get<int>() == 0) return false;
    Context* context = document->GetContext();
    // With a context the focus is shared by its documents; without one the document's own
    // focus_leaf_ is all there is.
    Element* old = context ? context->focus_ : document->focus_leaf_;
    // The focus is moved before any event goes out, so a Blur listener already sees the new
    // holder.
    document->focus_leaf_ = this;
    if (context) context->focus_ = this;
    // Set before the early return, so focusing the same element again can still switch
    // focus-visible.
    SetPseudoClass("focus-visible", focus_visible);
    if (old == this) return true;
    SetPseudoClass("focus", true);
    if (old) {
        // A Blur listener may destroy this element; the weak pointer tells, and no Focus event is
        // sent then.
        const std::weak_ptr<int> alive = alive_;
        old->SetPseudoClass("focus", false);
        old->SetPseudoClass("focus-visible", false);
        old->DispatchEvent(EventId::Blur);
        if (alive.expired()) return false;
    }
    DispatchEvent(EventId::Focus);
    return true;
}

void Element::Blur() {
    ElementDocument* document = GetOwnerDocument();
    if (!document) return;
    Context* context = document->GetContext();
    if ((context ? context->focus_ : document->focus_leaf_) != this) return;
    // The focus falls back to the document (or to nothing when the document
    // itself lets go).
    Element* next = this == document ? nullptr : document;
    // The document gets the focus back silently: no Focus event and no focus pseudo-class.
    document->focus_leaf_ = next;
    if (context) context->focus_ = next;
    SetPseudoClass("focus", false);
    SetPseudoClass("focus-visible", false);
    DispatchEvent(EventId::Blur);
}

}  // namespace Rml

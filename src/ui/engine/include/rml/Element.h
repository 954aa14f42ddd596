// A node of a document tree: tag, id, classes, attributes, pseudo-classes,
// style properties, children (owned) and event listeners (not owned).
#pragma once

#include <set>

#include "rml/Event.h"
#include "rml/Property.h"

namespace Rml {

class Element {
public:
    explicit Element(const String& tag);
    virtual ~Element();
    Element(const Element&) = delete;
    Element& operator=(const Element&) = delete;

    const String& GetTagName() const { return tag_; }

    // Id, classes and attributes. "id", "class" and "style" attributes and
    // the inline event attributes ("on" + event type) act as they are set.
    const String& GetId() const { return id_; }
    void SetId(const String& id);
    void SetClass(const String& name, bool activate);
    bool IsClassSet(const String& name) const;
    void SetClassNames(const String& names);
    String GetClassNames() const;

    void SetAttribute(const String& name, const Variant& value);
    void SetAttribute(const String& name, const char* value) { SetAttribute(name, Variant(String(value))); }
    void SetAttributes(const XMLAttributes& attributes);
    const Variant* GetAttribute(const String& name) const;
    template <typename T>
    T GetAttribute(const String& name, const T& fallback) const {
        const Variant* v = GetAttribute(name);
        return v ? v->Get<T>(fallback) : fallback;
    }
    bool HasAttribute(const String& name) const { return GetAttribute(name) != nullptr; }
    void RemoveAttribute(const String& name);
    const std::map<String, Variant>& GetAttributes() const { return attributes_; }

    // Pseudo-classes (":hover", ":focus", ...; given without the colon).
    // ":disabled" and ":checked" also follow the attributes "disabled" and
    // "checked": present and not false.
    void SetPseudoClass(const String& name, bool activate);
    bool IsPseudoClassSet(const String& name) const;

    // Style. Properties set here (or by the "style" attribute) win over
    // every style-sheet rule. GetProperty gives the computed value: the
    // element's own, else the style sheet's, else the parent's for an
    // inherited property, else the default.
    bool SetProperty(const String& name, const String& value);
    bool SetProperty(PropertyId id, const Property& property);
    void RemoveProperty(const String& name);
    void RemoveProperty(PropertyId id);
    const Property* GetProperty(const String& name) const;
    const Property* GetProperty(PropertyId id) const;
    template <typename T>
    T GetProperty(const String& name) const {
        const Property* p = GetProperty(name);
        return p ? p->Get<T>() : T();
    }
    const Property* GetLocalProperty(PropertyId id) const;
    const PropertyDictionary& GetLocalProperties() const { return inline_properties_; }

    // Visible: its own visibility is visible and its display is not none.
    bool IsVisible() const;

    // Tree.
    Element* GetParentNode() const { return parent_; }
    ElementDocument* GetOwnerDocument() const;
    Context* GetContext() const;
    int GetNumChildren() const { return static_cast<int>(children_.size()); }
    Element* GetChild(int index) const;
    Element* GetFirstChild() const { return children_.empty() ? nullptr : children_.front().get(); }
    Element* GetLastChild() const { return children_.empty() ? nullptr : children_.back().get(); }
    Element* GetNextSibling() const;
    Element* GetPreviousSibling() const;
    Element* AppendChild(ElementPtr child);
    Element* InsertBefore(ElementPtr child, Element* adjacent);
    // Takes the child out of the tree and hands it back; null when it is
    // not a child of this element.
    ElementPtr RemoveChild(Element* child);
    // This element or the first descendant with the id, in tree order.
    Element* GetElementById(const String& id);
    void GetElementsByTagName(std::vector<Element*>& elements, const String& tag);
    void GetElementsByClassName(std::vector<Element*>& elements, const String& class_name);

    // Replaces the children with the elements of an RML fragment. A
    // fragment that does not parse leaves no children and logs one line.
    void SetInnerRML(const String& rml);

    // Events.
    void AddEventListener(const String& event, EventListener* listener, bool in_capture_phase = false);
    void AddEventListener(EventId id, EventListener* listener, bool in_capture_phase = false);
    void RemoveEventListener(const String& event, EventListener* listener, bool in_capture_phase = false);
    void RemoveEventListener(EventId id, EventListener* listener, bool in_capture_phase = false);
    bool HasEventListener(const String& event, const EventListener* listener) const;
    // Sends an event to this element; returns false when a listener
    // stopped it.
    bool DispatchEvent(const String& type, const Dictionary& parameters = {});
    bool DispatchEvent(EventId id, const Dictionary& parameters = {});

    // Focus: the focused element of a document is its focus leaf; it
    // receives keys and carries ":focus". Focus fails on an element outside
    // a document or whose focus property is none.
    bool Focus(bool focus_visible = false);
    void Blur();

    // Expires when the element is destroyed (a listener may destroy the
    // element whose event it handles; a parent takes its children along).
    std::weak_ptr<int> AliveToken() const { return alive_; }

protected:
    // Marks this element and its descendants for a new style-sheet match.
    void DirtyStyle();

private:
    friend class ElementDocument;
    friend class StyleSheetContainer;
    struct Listener {
        EventId id;
        String type;
        EventListener* listener;
        bool capture;
    };

    void SetOwnerDocument(ElementDocument* document);
    void ForgetFocus(ElementDocument* document);
    void SetInlineListener(const String& attribute, const String& value);
    void ApplyStyleAttribute(const String& style);
    void UpdateDerivedPseudoClass(const String& attribute);
    const PropertyDictionary& SheetProperties() const;
    void CallListeners(Event& event, bool capture_only, bool bubble_only);

    String tag_;
    String id_;
    std::vector<String> classes_;
    std::map<String, Variant> attributes_;
    std::set<String> pseudo_classes_;

    Element* parent_ = nullptr;
    ElementDocument* owner_document_ = nullptr;
    std::vector<ElementPtr> children_;

    PropertyDictionary inline_properties_;
    mutable PropertyDictionary sheet_properties_;
    mutable bool style_dirty_ = true;

    std::vector<Listener> listeners_;
    std::map<String, EventListener*> inline_listeners_;

    // Expires with the element, so an event in flight notices elements that
    // its listeners destroyed.
    std::shared_ptr<int> alive_ = std::make_shared<int>(0);
};

// Called whenever code sets a property by id on any element (tests count
// what reaches the engine through it); null switches it off.
using PropertySetObserver = void (*)(const Element& element, PropertyId id);
void SetPropertySetObserver(PropertySetObserver observer);

// A text node ("#text"), made for the text of RML.
class ElementText : public Element {
public:
    explicit ElementText(const String& text = {}) : Element("#text"), text_(text) {}
    const String& GetText() const { return text_; }
    void SetText(const String& text) { text_ = text; }

private:
    String text_;
};

}  // namespace Rml

// A node of a document tree: tag, id, classes, attributes, pseudo-classes,
// style properties, children (owned) and event listeners (not owned).
#pragma once

#include <algorithm>
#include <set>

#include "rml/Event.h"
#include "rml/Layout.h"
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
    bool DispatchEvent(const String& type, Dictionary parameters = {});
    bool DispatchEvent(EventId id, Dictionary parameters = {});
    // Whether ProcessDefaultAction may act on events of this id (the pointer
    // skips building events nobody would see).
    virtual bool HasDefaultAction(EventId /*id*/) const { return false; }
    // Whether a listener for events of this id is attached here.
    bool HasListener(EventId id) const;

    // Focus: the focused element of a document is its focus leaf; it
    // receives keys and carries ":focus". Focus fails on an element outside
    // a document or whose focus property is none.
    bool Focus(bool focus_visible = false);
    void Blur();

    // Expires when the element is destroyed (a listener may destroy the
    // element whose event it handles; a parent takes its children along).
    std::weak_ptr<int> AliveToken() const { return alive_; }

    // Layout results (after the document's last layout). Boxes are in
    // pixels of the context; scrolling of ancestors is applied.
    const Box& GetBox() const { return box_; }
    // The element that `GetBox().position` is measured from: the parent,
    // or for an absolutely positioned element its containing block.
    Element* GetOffsetParent() const { return offset_parent_; }
    float GetAbsoluteLeft() const;  // border box
    float GetAbsoluteTop() const;
    float GetOffsetWidth() const { return box_.size.x; }
    float GetOffsetHeight() const { return box_.size.y; }
    // The padding box: left and top are the border widths.
    float GetClientLeft() const { return box_.border.left; }
    float GetClientTop() const { return box_.border.top; }
    float GetClientWidth() const { return box_.size.x - box_.border.left - box_.border.right; }
    float GetClientHeight() const { return box_.size.y - box_.border.top - box_.border.bottom; }
    // The scrolled content's extent (at least the client size), and the
    // scroll position, kept within 0 .. extent - client size.
    float GetScrollWidth() const { return std::max(scroll_size_.x, GetClientWidth()); }
    float GetScrollHeight() const { return std::max(scroll_size_.y, GetClientHeight()); }
    float GetScrollLeft() const { return scroll_.x; }
    float GetScrollTop() const { return scroll_.y; }
    void SetScrollLeft(float value);
    void SetScrollTop(float value);
    // Scrolls every clipping ancestor so the element's border box starts at
    // the top (or ends at the bottom) of the ancestor's padding box.
    void ScrollIntoView(bool align_with_top = true);
    // The region the element's content is drawn in: the intersection of the
    // padding boxes of itself and its ancestors whose overflow is not
    // visible. False when nothing clips it.
    bool GetClippingRegion(Rectanglef& region) const;
    // This element's own part of that: its padding box when its overflow
    // clips in either direction.
    bool GetOwnClippingBox(Rectanglef& box) const;
    // The computed properties that decide whether the pointer can be over
    // the element, read once per change of any element's style.
    struct PointerStyle {
        bool text = false;     // a text node
        bool displayed = false;
        bool positioned = false;
        bool visible = false;  // visibility visible and pointer-events not none
        bool clips = false;    // overflow not visible in either direction
    };
    const PointerStyle& GetPointerStyle() const;
    // The absolute box around the border boxes of this element and all its
    // descendants in the last layout (with the scrolling now): nothing
    // outside it can be under the pointer.
    const Rectanglef& GetSubtreeExtent() const;
    // The children (not text) whose subtree extent holds `point`, last child
    // first, into `out`; the number found, which may exceed `capacity` (then
    // only the first `capacity` are stored).
    int ChildrenAt(Vector2f point, Element** out, int capacity) const;
    // An img's texture (0 when it has none).
    TextureHandle GetImageTexture() const { return image_texture_; }
    // An img showing `source` gives its texture back to the render
    // interface and loads it again at the next layout.
    void ReleaseImageTexture(const String& source);

protected:
    // What the element itself does with an event that no listener stopped:
    // called on the target, then (for bubbling events) on each ancestor,
    // after the listeners. Form controls edit, toggle and select here.
    virtual void ProcessDefaultAction(Event& /*event*/) {}
    // After an attribute was set or removed, and after a child was added.
    virtual void OnAttributeChange(const String& /*name*/) {}
    virtual void OnChildAdd(Element* /*child*/) {}

    // Marks this element and its descendants for a new style-sheet match.
    void DirtyStyle();
    // Asks the owning document for a new layout.
    void DirtyLayout();

private:
    friend class ElementDocument;
    friend class StyleSheetContainer;
    friend class LayoutEngine;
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

    Box box_;
    Element* offset_parent_ = nullptr;
    Vector2f scroll_size_;
    Vector2f scroll_;
    mutable Rectanglef subtree_extent_;
    mutable uint64_t subtree_extent_generation_ = 0;
    mutable PointerStyle pointer_style_;
    mutable uint64_t pointer_style_generation_ = 0;
    // The picture of an img: its source and the size its texture reported.
    String image_source_;
    Vector2i image_size_;
    TextureHandle image_texture_ = 0;
    bool image_loaded_ = false;
};

// Called whenever code sets a property by id on any element (tests count
// what reaches the engine through it); null switches it off.
using PropertySetObserver = void (*)(const Element& element, PropertyId id);
void SetPropertySetObserver(PropertySetObserver observer);

class FontFaceHandle;

// A text node ("#text"), made for the text of RML.
class ElementText : public Element {
public:
    explicit ElementText(const String& text = {}) : Element("#text"), text_(text) {}
    const String& GetText() const { return text_; }
    void SetText(const String& text) {
        text_ = text;
        DirtyLayout();
    }
    // The laid-out lines, relative to the text node's border box.
    const std::vector<TextLine>& GetLines() const { return lines_; }
    // The face, line height and letter spacing the lines were laid out with.
    FontFaceHandle* GetFontFace() const { return font_; }
    float GetLineHeight() const { return line_height_; }
    float GetLetterSpacing() const { return letter_spacing_; }

private:
    friend class LayoutEngine;
    String text_;
    std::vector<TextLine> lines_;
    FontFaceHandle* font_ = nullptr;
    float line_height_ = 0;
    float letter_spacing_ = 0;
};

// The element as a derived class, or null when it is not one.
template <typename T>
T rmlui_dynamic_cast(Element* element) {
    return dynamic_cast<T>(element);
}

}  // namespace Rml

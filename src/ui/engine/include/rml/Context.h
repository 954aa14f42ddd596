// A context: a set of documents drawn in z-order over one area, with one
// focused element.
#pragma once

#include "rml/DataModel.h"
#include "rml/ElementDocument.h"
#include "rml/Input.h"

namespace Rml {

class Context {
public:
    explicit Context(const String& name);
    ~Context();

    const String& GetName() const { return name_; }
    void SetDimensions(Vector2i dimensions);
    Vector2i GetDimensions() const { return dimensions_; }
    // The pixels of one dp length.
    void SetDensityIndependentPixelRatio(float ratio);
    float GetDensityIndependentPixelRatio() const { return dp_ratio_; }

    // A new empty document of the tag, hidden.
    ElementDocument* CreateDocument(const String& tag = "body");
    // Reads an RML file; null (with one log line) when it cannot be read or
    // parsed.
    ElementDocument* LoadDocument(const String& path);
    ElementDocument* LoadDocumentFromMemory(const String& rml, const String& source_url = "[from memory]");
    void UnloadDocument(ElementDocument* document);
    void UnloadAllDocuments();

    int GetNumDocuments() const { return static_cast<int>(documents_.size()); }
    // Documents in z-order, back to front.
    ElementDocument* GetDocument(int index) const;
    ElementDocument* GetDocument(const String& id) const;

    Element* GetFocusElement() const { return focus_; }

    // Data models. A model is created empty and bound through the returned
    // constructor before documents that use it are loaded; a name that is
    // taken gives an invalid constructor. Without a register the model uses
    // the context's own, which every model of the context shares.
    DataModelConstructor CreateDataModel(const String& name, DataTypeRegister* type_register = nullptr);
    DataModelConstructor GetDataModel(const String& name);
    bool RemoveDataModel(const String& name);
    DataTypeRegister& GetDataTypeRegister() { return *type_register_; }

    // Input, in context pixels. Pointer events go to the element under the
    // pointer (front-most shown document first) as of the last layout, keys
    // and text to the focused element. Each returns whether the UI consumed
    // the event: the pointer was over an element of a shown document, or a
    // listener stopped the event, or the engine acted on it (focus moved,
    // something scrolled, a click was made, a text field changed).
    // Mouse buttons: 0 left, 1 right, 2 middle.
    bool ProcessMouseMove(int x, int y, int key_modifier_state);
    bool ProcessMouseButtonDown(int button_index, int key_modifier_state);
    bool ProcessMouseButtonUp(int button_index, int key_modifier_state);
    // A positive delta scrolls down, in lines.
    bool ProcessMouseWheel(float wheel_delta, int key_modifier_state);
    bool ProcessMouseLeave();
    bool ProcessKeyDown(Input::KeyIdentifier key, int key_modifier_state);
    bool ProcessKeyUp(Input::KeyIdentifier key, int key_modifier_state);
    // UTF-8 text typed by the user.
    bool ProcessTextInput(const String& text);

    // The element under the pointer (null when it is over nothing or has
    // left the context) and the pointer's last position.
    Element* GetHoverElement() const;
    Vector2i GetMousePosition() const { return mouse_position_; }

    // Refreshes the data views of dirty variables, lays out the documents
    // that changed and hands new glyph atlas pages to the render interface.
    void Update();
    // Draws the shown documents, back to front, through the render
    // interface (nothing without one). Lay out with Update first.
    void Render();

    // An element that may be destroyed while the context still names it.
    struct Tracked {
        Element* element = nullptr;
        std::weak_ptr<int> alive;
        Tracked() = default;
        explicit Tracked(Element* e);
        Element* get() const { return element && !alive.expired() ? element : nullptr; }
    };

private:
    friend class Element;
    friend class ElementDocument;
    ElementDocument* Adopt(std::unique_ptr<ElementDocument> document);

    Element* HitTest(Vector2f point) const;
    void UpdateHover();
    // The element under a pointer that did not move may have changed: a
    // document was shown or hidden, or the layout moved things.
    void RefreshHover();
    Dictionary MouseParameters(int key_modifier_state) const;
    Dictionary MouseParameters(int key_modifier_state, int button) const;
    void UpdateCursor();

    String name_;
    std::unique_ptr<DataTypeRegister> type_register_;
    std::unordered_map<String, std::unique_ptr<DataModel>> data_models_;
    Vector2i dimensions_;
    float dp_ratio_ = 1.0f;
    std::vector<std::unique_ptr<ElementDocument>> documents_;
    Element* focus_ = nullptr;

    Vector2i mouse_position_;
    bool mouse_inside_ = false;
    // The element under the pointer and its ancestors, innermost first.
    std::vector<Tracked> hover_chain_;
    // What the left button went down on, with its ancestors (":active").
    std::vector<Tracked> active_chain_;
    Tracked pressed_;
    Tracked drag_;
    bool drag_started_ = false;
    int buttons_down_ = 0;
    String cursor_;
    bool cursor_set_ = false;
    const Element* cursor_element_ = nullptr;  // the hover the cursor was read for
    uint64_t cursor_generation_ = 0;
    uint64_t cursor_restyle_count_ = 0;
};

}  // namespace Rml

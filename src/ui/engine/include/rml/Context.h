// A context: a set of documents drawn in z-order over one area, with one
// focused element.
#pragma once

#include "rml/ElementDocument.h"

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

    // Lays out the documents that changed and hands new glyph atlas pages
    // to the render interface.
    void Update();
    // Draws the shown documents, back to front, through the render
    // interface (nothing without one). Lay out with Update first.
    void Render();

private:
    friend class Element;
    friend class ElementDocument;
    ElementDocument* Adopt(std::unique_ptr<ElementDocument> document);

    String name_;
    Vector2i dimensions_;
    float dp_ratio_ = 1.0f;
    std::vector<std::unique_ptr<ElementDocument>> documents_;
    Element* focus_ = nullptr;
};

}  // namespace Rml

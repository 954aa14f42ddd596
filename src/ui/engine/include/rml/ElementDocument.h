// A document: the "body" element of an RML file with the style sheets of its
// head. It lives in a context, or stands alone.
#pragma once

#include "rml/Element.h"
#include "rml/StyleSheet.h"

namespace Rml {

enum class ModalFlag { None };
// How Show moves the focus: not at all; to the document; to the element
// the document had focused; or to that element, else the first element
// with the attribute "autofocus", else the document.
enum class FocusFlag { None, Document, Keep, Auto };

class ElementDocument : public Element {
public:
    // A standalone document, outside every context.
    explicit ElementDocument(const String& tag = "body");
    ~ElementDocument() override;

    Context* GetContext() const { return context_; }
    const String& GetTitle() const { return title_; }
    const String& GetSourceURL() const { return source_url_; }

    void SetStyleSheetContainer(std::shared_ptr<StyleSheetContainer> sheet);
    const std::shared_ptr<StyleSheetContainer>& GetStyleSheetContainer() const { return style_sheet_; }

    // Makes an element of the tag through the element instancers, not yet
    // in the tree.
    ElementPtr CreateElement(const String& tag);
    ElementPtr CreateTextNode(const String& text);

    // New documents are hidden until shown. Show and Hide send "show" and
    // "hide"; hiding the document that holds the context's focus moves the
    // focus to the front-most other shown document.
    void Show(ModalFlag modal = ModalFlag::None, FocusFlag focus = FocusFlag::Auto);
    void Hide();
    void PullToFront();
    void PushToBack();

    // The element of this document that has (or last had) the focus; null
    // while nothing in it was focused.
    Element* GetFocusLeafNode() const { return focus_leaf_; }

    // Lays the document out when something changed since its last layout
    // (the context's Update calls it); the count of layouts it ran.
    void UpdateLayout();
    bool IsLayoutDirty() const { return layout_dirty_; }
    int GetLayoutCount() const { return layout_count_; }

private:
    friend class Element;
    friend class Context;
    friend std::unique_ptr<ElementDocument> LoadRmlDocument(const String& rml, const String& source_url);
    friend std::vector<Diagnostic> DiagnoseDocument(const ElementDocument& document);

    Context* context_ = nullptr;
    std::shared_ptr<StyleSheetContainer> style_sheet_;
    String title_;
    String source_url_;
    Element* focus_leaf_ = nullptr;
    bool layout_dirty_ = true;
    int layout_count_ = 0;
    // Unknown variables and malformed expressions met while binding.
    std::vector<Diagnostic> data_diagnostics_;
};

// Lists what the engine does not know in a document: the unknown
// properties, invalid values, selectors and rules of its style sheet, then
// the unknown tags, attributes (data attributes included) and inline-style
// properties of its tree in document order, then the unknown variables,
// models, callbacks and transforms and the malformed expressions its data
// bindings met.
std::vector<Diagnostic> DiagnoseDocument(const ElementDocument& document);

}  // namespace Rml

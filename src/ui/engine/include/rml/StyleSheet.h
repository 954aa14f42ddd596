// Style sheets: rules of selectors and property declarations, parsed from
// RCSS text, and the cascade that picks each element's values from them.
#pragma once

#include "rml/Property.h"

namespace Rml {

// A block of text with the URL it came from (a file name for sheets read
// from disk); the URL names the source in messages and resolves relative
// links.
class StreamMemory {
public:
    StreamMemory() = default;
    StreamMemory(const uint8_t* data, size_t size) : data_(reinterpret_cast<const char*>(data), size) {}
    explicit StreamMemory(String text) : data_(std::move(text)) {}
    void SetSourceURL(String url) { url_ = std::move(url); }
    const String& GetSourceURL() const { return url_; }
    const String& GetText() const { return data_; }

private:
    String data_;
    String url_;
};
using Stream = StreamMemory;

// One problem found while reading a sheet, a document or an inline style.
struct Diagnostic {
    enum class Kind { UnknownProperty, InvalidValue, UnknownTag, UnknownAttribute, InvalidSelector, UnsupportedRule,
                      UnknownVariable };
    Kind kind;
    String name;    // the property, tag, attribute, selector or rule
    String source;  // "<url>:<line>" or the element path
    friend bool operator==(const Diagnostic&, const Diagnostic&) = default;
};

struct StyleSheetRule;

// The rules of one or more sheets in source order.
class StyleSheetContainer {
public:
    StyleSheetContainer();
    ~StyleSheetContainer();

    // Reads the sheet in `stream`. A sheet whose structure is broken (a
    // block left open, a stray brace, an unterminated comment or string)
    // leaves the container empty, logs one line and returns false.
    bool LoadStyleSheetContainer(Stream* stream);

    // Appends the rules of `other` after this container's own.
    void MergeStyleSheetContainer(const StyleSheetContainer& other);

    size_t GetNumRules() const;
    const std::vector<Diagnostic>& GetDiagnostics() const { return diagnostics_; }

    // The declarations that apply to `element`, by ascending specificity
    // and source order (later wins).
    PropertyDictionary ComputeProperties(const Element& element) const;

private:
    std::vector<std::shared_ptr<const StyleSheetRule>> rules_;
    std::vector<Diagnostic> diagnostics_;
    int next_order_ = 0;
};

// Selector specificity: ids weigh 10000, classes, attributes and
// pseudo-classes 100, tags 1.
int SelectorSpecificity(const String& selector);

}  // namespace Rml

// The strict diagnostic: everything in a document that the engine does not
// know, so that a contract test can hold the shipped documents to the
// engine's subset.
#include <set>

#include "rml/Core.h"
#include "style_internal.h"

namespace Rml {

namespace {

// Built once, on the first call. A tag missing here still passes in Walk when the factory has an
// instancer for it.
const std::set<String>& KnownTags() {
    static const std::set<String> tags = {
        "#text", "body", "div", "span", "p", "br", "img", "input", "button", "label", "select", "option", "textarea",
        "tabset", "tabs", "tab", "panels", "panel", "h1", "h2", "h3", "h4", "h5", "h6", "em", "strong", "b", "i",
        "rangefill", "rangehandle",
    };
    return tags;
}

const std::set<String>& KnownAttributes() {
    static const std::set<String> attributes = {
        "id", "class", "style", "src", "type", "value", "name", "disabled", "checked", "autofocus", "min", "max",
        "step", "for", "href", "rel", "title", "selected", "maxlength", "size", "placeholder", "rows", "cols",
        "mouse-active",
    };
    return attributes;
}

bool KnownDataAttribute(const String& name) {
    static const std::set<String> exact = {"data-model", "data-if", "data-visible", "data-for", "data-value",
                                           "data-checked"};
    if (exact.count(name)) return true;
    // A prefix needs a name after it: "data-class-active" passes, while a bare "data-class-" is
    // reported as unknown.
    for (const char* prefix : {"data-class-", "data-attr-", "data-style-", "data-event-"})
        if (StartsWith(name, prefix) && name.size() > std::char_traits<char>::length(prefix)) return true;
    return false;
}

// Tries the plain names, then the data bindings, then inline listeners: "onclick" is looked up as
// "click", and a bare "on" fails for want of an event name.
bool KnownAttribute(const String& name) {
    if (KnownAttributes().count(name)) return true;
    if (StartsWith(name, "data-")) return KnownDataAttribute(name);
    // Inline listeners of the engine's event types.
    return name.size() > 2 && name.compare(0, 2, "on") == 0 && GetEventId(name.substr(2)) != EventId::Custom;
}

// Goes depth first, so an element's findings come before those of its children, and only ever
// appends to out.
void Walk(const Element& element, const String& url, std::vector<Diagnostic>& out) {
    const String where = url + ": " + ElementPath(element);
    const String& tag = element.GetTagName();
    if (!KnownTags().count(tag) && !Factory::GetElementInstancer(tag))
        out.push_back({Diagnostic::Kind::UnknownTag, tag, where});
    for (const auto& [name, value] : element.GetAttributes()) {
        if (!KnownAttribute(name)) out.push_back({Diagnostic::Kind::UnknownAttribute, name, where});
        // Parsed here just for its findings; the properties it returns are dropped.
        if (name == "style") ParseInlineStyle(value.Get<String>(), where + " style", out);
    }
    for (int i = 0; i < element.GetNumChildren(); ++i) Walk(*element.GetChild(i), url, out);
}

}  // namespace

String ElementPath(const Element& element) {
    String path;
    // Climbs from the element to the root and puts each step in front, which gives paths such as
    // "body > div#menu > button".
    for (const Element* e = &element; e; e = e->GetParentNode()) {
        String step = e->GetTagName();
        if (!e->GetId().empty()) step += "#" + e->GetId();
        path = path.empty() ? step : step + " > " + path;
    }
    return path;
}

std::vector<Diagnostic> DiagnoseDocument(const ElementDocument& document) {
    std::vector<Diagnostic> out;
    // This assignment replaces the whole list, so it has to come before Walk and the data
    // findings, which append. A document without a sheet starts from an empty list.
    if (const auto& sheet = document.GetStyleSheetContainer()) out = sheet->GetDiagnostics();
    Walk(document, document.GetSourceURL(), out);
    out.insert(out.end(), document.data_diagnostics_.begin(), document.data_diagnostics_.end());
    return out;
}

}  // namespace Rml

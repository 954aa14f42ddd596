// RML: an XML document "rml" with a "head" (title, linked and inline style
// sheets) and a "body" whose elements become the document's tree.
#include "document_loader.h"

#include <fstream>
#include <pugixml.hpp>
#include <sstream>

#include "property_parsers.h"
#include "rml/Core.h"

namespace Rml {

namespace {

// XML knows only its five entities; RML documents also use the
// non-breaking space.
String ReplaceHtmlEntities(const String& rml) {
    // Both spellings are six characters long and hold no line break, so offsets into the result
    // fit the source text as well, and LineAt can turn them into its line numbers.
    String out;
    out.reserve(rml.size());
    for (size_t pos = 0; pos < rml.size(); ++pos) {
        if (rml.compare(pos, 6, "&nbsp;") == 0) {
            out += "&#160;";
            pos += 5;
        } else {
            out += rml[pos];
        }
    }
    return out;
}

int LineAt(const String& text, ptrdiff_t offset) {
    int line = 1;
    for (ptrdiff_t i = 0; i < offset && i < static_cast<ptrdiff_t>(text.size()); ++i)
        if (text[static_cast<size_t>(i)] == '\n') ++line;
    return line;
}

// A non-breaking space is not in this list, so a text made of just that counts as content and
// keeps its node.
bool IsBlank(const char* text) {
    for (; *text; ++text)
        if (*text != ' ' && *text != '\t' && *text != '\n' && *text != '\r') return false;
    return true;
}

// Deeper trees are cut: nothing the UI shows nests this deep, and the
// recursive build and teardown must not run out of stack.
constexpr int kMaxDepth = 256;

// The children of `node` become children of `parent`. White space between
// elements makes no text node.
void BuildChildren(Element* parent, const pugi::xml_node& node, int depth = 0) {
    // The first call has depth 0 and makes level 1, so elements at level 256 are still made but
    // get no children. The rest of the tree is built as usual.
    if (depth == kMaxDepth) {
        Log::Message(Log::LT_WARNING, "elements nested deeper than %d are left out", kMaxDepth);
        return;
    }
    for (const pugi::xml_node& child : node.children()) {
        switch (child.type()) {
            case pugi::node_pcdata:
            case pugi::node_cdata:
                if (!IsBlank(child.value())) parent->AppendChild(std::make_unique<ElementText>(child.value()));
                break;
            case pugi::node_element: {
                const String tag = ToLowerAscii(child.name());
                XMLAttributes attributes;
                for (const pugi::xml_attribute& attribute : child.attributes())
                    attributes[attribute.name()] = Variant(String(attribute.value()));
                Element* element = parent->AppendChild(Factory::InstanceElement(parent, tag, attributes));
                // Set after the element is in the tree, so that its parent is already in place
                // when SetAttribute makes inline listeners or changes style.
                for (const pugi::xml_attribute& attribute : child.attributes())
                    element->SetAttribute(attribute.name(), Variant(String(attribute.value())));
                BuildChildren(element, child, depth + 1);
                break;
            }
            default: break;
        }
    }
}

String ReadFile(const String& path, bool& ok) {
    std::ifstream file(path, std::ios::binary);
    // Tells an unreadable file from an empty one, as both return an empty string.
    ok = static_cast<bool>(file);
    std::ostringstream text;
    if (ok) text << file.rdbuf();
    return text.str();
}

// Joins the direct text and CDATA children in order and skips nested elements.
String TextOf(const pugi::xml_node& node) {
    String text;
    for (const pugi::xml_node& child : node.children())
        if (child.type() == pugi::node_pcdata || child.type() == pugi::node_cdata) text += child.value();
    return text;
}

}  // namespace

std::unique_ptr<ElementDocument> LoadRmlDocument(const String& rml, const String& source_url) {
    const String text = ReplaceHtmlEntities(rml);
    pugi::xml_document xml;
    const pugi::xml_parse_result result = xml.load_buffer(text.data(), text.size(), pugi::parse_default, pugi::encoding_utf8);
    if (!result) {
        Log::Message(Log::LT_ERROR, "document %s:%d: %s", source_url.c_str(), LineAt(text, result.offset),
                     result.description());
        return nullptr;
    }
    const pugi::xml_node root = xml.document_element();
    if (String(root.name()) != "rml") {
        Log::Message(Log::LT_ERROR, "document %s: the root element is <%s>, not <rml>", source_url.c_str(), root.name());
        return nullptr;
    }

    // The document object is itself the body element, so the body's attributes are set on it below
    // and the body's children become its own.
    auto document = std::make_unique<ElementDocument>("body");
    document->source_url_ = source_url;
    auto sheet = std::make_shared<StyleSheetContainer>();
    // A missing head or body is a null node in pugixml, with no children or attributes, so the
    // loops over it then simply do nothing.
    for (const pugi::xml_node& child : root.child("head").children()) {
        const String name = child.name();
        if (name == "title") {
            document->title_ = TextOf(child);
        } else if (name == "link" && String(child.attribute("type").value()) == "text/rcss") {
            String path;
            GetSystemInterface()->JoinPath(path, source_url, child.attribute("href").value());
            bool ok = false;
            StreamMemory stream(ReadFile(path, ok));
            if (!ok) {
                // An unreadable sheet costs just its own rules: it is logged and the document
                // still loads.
                Log::Message(Log::LT_ERROR, "document %s: cannot read style sheet %s", source_url.c_str(), path.c_str());
                continue;
            }
            stream.SetSourceURL(path);
            StyleSheetContainer linked;
            if (linked.LoadStyleSheetContainer(&stream)) sheet->MergeStyleSheetContainer(linked);
        } else if (name == "style") {
            // Leading line breaks make the sheet's line numbers those of the
            // document.
            const pugi::xml_node first = child.first_child();
            const int line = first ? LineAt(text, first.offset_debug()) : 1;
            StreamMemory stream(String(static_cast<size_t>(line - 1), '\n') + TextOf(child));
            stream.SetSourceURL(source_url);
            StyleSheetContainer inline_sheet;
            if (inline_sheet.LoadStyleSheetContainer(&stream)) sheet->MergeStyleSheetContainer(inline_sheet);
        }
    }
    // Given to the document before the body is built, so that a style lookup made while the tree
    // grows finds the sheet.
    document->SetStyleSheetContainer(sheet);

    const pugi::xml_node body = root.child("body");
    for (const pugi::xml_attribute& attribute : body.attributes())
        document->SetAttribute(attribute.name(), Variant(String(attribute.value())));
    BuildChildren(document.get(), body);
    return document;
}

void Element::SetInnerRML(const String& rml) {
    while (!children_.empty()) RemoveChild(children_.back().get());
    // XML allows a single root, so the wrapper lets bare text or several siblings parse; only its
    // children are built. The old children are already gone by now, so a parse error leaves the
    // element empty.
    const String text = "<fragment>" + ReplaceHtmlEntities(rml) + "</fragment>";
    pugi::xml_document xml;
    const pugi::xml_parse_result result = xml.load_buffer(text.data(), text.size(), pugi::parse_default, pugi::encoding_utf8);
    if (!result) {
        Log::Message(Log::LT_ERROR, "inner RML of <%s>: %s", tag_.c_str(), result.description());
        return;
    }
    BuildChildren(this, xml.document_element());
}

}  // namespace Rml

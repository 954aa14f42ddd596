// Pieces of the style code that the element and document code share.
#pragma once

#include "rml/StyleSheet.h"

namespace Rml {

// The declarations of a "style" attribute; problems go to `diagnostics`
// with `source` and the line within the attribute.
PropertyDictionary ParseInlineStyle(const String& style, const String& source, std::vector<Diagnostic>& diagnostics);

// "tag#id > tag > ..." from the document down to the element, for
// diagnostics.
String ElementPath(const class Element& element);
inline bool StartsWith(const String& text, const char* prefix) { return text.rfind(prefix, 0) == 0; }

// The engine's run state and its registrations.
struct EngineState {
    bool initialised = false;
    class SystemInterface* system_interface = nullptr;
    class EventListenerInstancer* listener_instancer = nullptr;
    std::unordered_map<String, class ElementInstancer*> element_instancers;
    // The debugger overlay's context and whether it is shown.
    class Context* debugger_context = nullptr;
    bool debugger_visible = false;
};
EngineState& Engine();

// Counts changes of where elements are (layouts, scrolling, tree changes)
// and changes of inline properties or of the tree, which may change computed
// properties anywhere below; what is cached from either is good for one count. Plain counters: the engine is
// used by one thread at a time.
extern uint64_t geometry_generation;
extern uint64_t style_generation;
// Counts style re-matches (classes, pseudo-classes, attributes, sheets): each
// marks the re-matched subtree itself, so what is cached per element need
// not be dropped everywhere.
extern uint64_t restyle_count;

}  // namespace Rml

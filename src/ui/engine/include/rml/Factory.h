// Element instancers for custom tags and the instancer of inline event
// listeners. The factory does not own what is registered with it.
#pragma once

#include "rml/Element.h"
#include "rml/StyleSheet.h"

namespace Rml {

class ElementInstancer {
public:
    virtual ~ElementInstancer() = default;
    virtual ElementPtr InstanceElement(Element* parent, const String& tag, const XMLAttributes& attributes) = 0;
};

// Makes a `T(tag)` for its tag.
template <typename T>
class ElementInstancerGeneric : public ElementInstancer {
public:
    ElementPtr InstanceElement(Element*, const String& tag, const XMLAttributes&) override {
        return std::make_unique<T>(tag);
    }
};

class Factory {
public:
    // A later registration under the same tag replaces the earlier one;
    // null removes it.
    static void RegisterElementInstancer(const String& tag, ElementInstancer* instancer);
    static ElementInstancer* GetElementInstancer(const String& tag);
    // The element for `tag`: from its instancer, else a plain element.
    static ElementPtr InstanceElement(Element* parent, const String& tag, const XMLAttributes& attributes);

    static void RegisterEventListenerInstancer(EventListenerInstancer* instancer);
    static EventListener* InstanceEventListener(const String& value, Element* element);

    // A style sheet read from a stream; empty (with one log line) when it is
    // malformed.
    static std::shared_ptr<StyleSheetContainer> InstanceStyleSheetStream(Stream* stream);
    static std::shared_ptr<StyleSheetContainer> InstanceStyleSheetString(const String& text);

    // Forgets every registration (engine shut-down).
    static void Reset();
};

}  // namespace Rml

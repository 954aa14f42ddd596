/*
 * Creates elements, listeners and style sheets. Instancers registered in the shared engine state
 * are asked first for elements, ahead of the built-in types, and are the sole source of listeners.
 */
#include "rml/Factory.h"

#include "rml/Elements.h"
#include "style_internal.h"

namespace Rml {

// The raw pointer is stored without taking ownership, so the instancer must live until it is
// removed, replaced or reset. Null removes the tag's entry.
void Factory::RegisterElementInstancer(const String& tag, ElementInstancer* instancer) {
    if (instancer) Engine().element_instancers[tag] = instancer;
    else Engine().element_instancers.erase(tag);
}

ElementInstancer* Factory::GetElementInstancer(const String& tag) {
    auto& instancers = Engine().element_instancers;
    auto it = instancers.find(tag);
    return it == instancers.end() ? nullptr : it->second;
}

ElementPtr Factory::InstanceElement(Element* parent, const String& tag, const XMLAttributes& attributes) {
    // An instancer may decline by returning null, and the built-in types then apply. The
    // attributes go to the instancer alone; elements made below come without them.
    if (ElementInstancer* instancer = GetElementInstancer(tag))
        if (ElementPtr element = instancer->InstanceElement(parent, tag, attributes)) return element;
    if (tag == "input") return std::make_unique<ElementFormControlInput>(tag);
    if (tag == "label") return std::make_unique<ElementLabel>(tag);
    if (tag == "tabset") return std::make_unique<ElementTabSet>(tag);
    return std::make_unique<Element>(tag);
}

void Factory::RegisterEventListenerInstancer(EventListenerInstancer* instancer) {
    Engine().listener_instancer = instancer;
}

EventListener* Factory::InstanceEventListener(const String& value, Element* element) {
    EventListenerInstancer* instancer = Engine().listener_instancer;
    return instancer ? instancer->InstanceEventListener(value, element) : nullptr;
}

// The caller gets a sheet whatever the load makes of the stream, so a non-null result does not
// mean that it succeeded.
std::shared_ptr<StyleSheetContainer> Factory::InstanceStyleSheetStream(Stream* stream) {
    auto sheet = std::make_shared<StyleSheetContainer>();
    sheet->LoadStyleSheetContainer(stream);
    return sheet;
}

std::shared_ptr<StyleSheetContainer> Factory::InstanceStyleSheetString(const String& text) {
    StreamMemory stream(text);
    stream.SetSourceURL("[from string]");
    return InstanceStyleSheetStream(&stream);
}

// Forgets the instancers without deleting them.
void Factory::Reset() {
    Engine().element_instancers.clear();
    Engine().listener_instancer = nullptr;
}

}  // namespace Rml

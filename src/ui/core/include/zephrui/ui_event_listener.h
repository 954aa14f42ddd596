// Named document events: an inline event attribute of a UI document
// ("onclick" and the like) holds a short event name, optionally followed by
// ":" and an argument, instead of script code. Menus register a plain
// function under each name; the instancer hands the engine one listener per
// distinct attribute value that calls it.
#pragma once

#include <string>
#include <unordered_map>

#include "rml/Event.h"

namespace zephrui {

// A registered event: called with the argument (the value from its first
// ":" on, the ":" included; empty without one) and the engine's event.
using UiEventCallback = void (*)(const std::string& argument, Rml::Event& event);

class UiEventListener : public Rml::EventListener {
public:
    UiEventListener(UiEventCallback callback, std::string argument)
        : callback_(callback), argument_(std::move(argument)) {}
    void ProcessEvent(Rml::Event& event) override;
    // A listener serves every element with its value and outlives them all.
    void OnAttach(Rml::Element*) override {}
    void OnDetach(Rml::Element*) override {}

private:
    UiEventCallback callback_;
    std::string argument_;
};

class UiEventListenerInstancer : public Rml::EventListenerInstancer {
public:
    // Binds a name; a name registered before keeps its first callback.
    void register_event(const std::string& name, UiEventCallback callback);

    // The listener for the attribute value (the same object for every
    // element with that value), or null when the value names no registered
    // event. The element is not used.
    Rml::EventListener* InstanceEventListener(const Rml::String& value, Rml::Element* element) override;

private:
    std::unordered_map<std::string, UiEventCallback> callbacks;
    // Node storage keeps each listener at its address while others are added.
    std::unordered_map<std::string, UiEventListener> listeners;
};

}  // namespace zephrui

/*
 * Turns event attribute values into listeners: the part before the first colon picks a registered
 * callback, and the listener made for the whole value is kept and reused by all elements with that
 * value. Callbacks must be registered before such a value is instanced, or it gets no listener.
 */
#include "zephrui/ui_event_listener.h"

namespace zephrui {

void UiEventListener::ProcessEvent(Rml::Event& event) { callback_(argument_, event); }

void UiEventListenerInstancer::register_event(const std::string& name, UiEventCallback callback) {
    callbacks.emplace(name, callback);
}

Rml::EventListener* UiEventListenerInstancer::InstanceEventListener(const Rml::String& value, Rml::Element*) {
    if (auto it = listeners.find(value); it != listeners.end()) return &it->second;
    const size_t colon = value.find(':');
    auto callback = callbacks.find(value.substr(0, colon));
    if (callback == callbacks.end()) return nullptr;
    // The colon stays in the argument: "open:3" calls the callback for "open" with ":3", and a
    // value without a colon passes an empty string.
    const std::string argument = colon == std::string::npos ? std::string() : value.substr(colon);
    return &listeners.try_emplace(value, callback->second, argument).first->second;
}

}  // namespace zephrui

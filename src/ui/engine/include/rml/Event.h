// Events and their listeners. An event travels from the root of its
// target's tree down to the target (capture phase), reaches the target
// (target phase) and, if its type bubbles, goes back up (bubble phase).
#pragma once

#include "rml/Types.h"

namespace Rml {

enum class EventPhase { None = 0, Capture = 1, Target = 2, Bubble = 4 };

enum class EventId : uint16_t {
    Invalid = 0,
    Mousedown, Mouseup, Click, Dblclick, Mouseover, Mouseout, Mousemove, Mousescroll,
    Keydown, Keyup, Textinput, Focus, Blur,
    Change, Submit, Drag, Dragstart, Dragend, Dragover, Dragout, Dragdrop,
    Tabchange, Scroll, Resize, Load, Unload, Show, Hide, Handledrag,
    Count,
    Custom = 0xFFFF  // a type the engine has no id for
};

// The id of an event type name (Custom for names the engine does not know)
// and whether events of that type bubble.
EventId GetEventId(const String& type);
const char* EventName(EventId id);
bool EventBubbles(EventId id);

class Event {
public:
    Event(Element* target, EventId id, String type, Dictionary parameters);

    EventPhase GetPhase() const { return phase_; }
    EventId GetId() const { return id_; }
    const String& GetType() const { return type_; }
    Element* GetTargetElement() const { return target_; }
    Element* GetCurrentElement() const { return current_; }

    template <typename T>
    T GetParameter(const String& key, const T& fallback) const {
        auto it = parameters_.find(key);
        return it == parameters_.end() ? fallback : it->second.Get<T>(fallback);
    }
    const Dictionary& GetParameters() const { return parameters_; }

    // Stops the event after the listeners of the current element.
    void StopPropagation() { propagating_ = false; }
    // Stops the event before the next listener.
    void StopImmediatePropagation() { propagating_ = false; immediate_ = false; }
    bool IsPropagating() const { return propagating_; }
    bool IsImmediatePropagating() const { return immediate_; }

private:
    friend class Element;
    Element* target_;
    Element* current_ = nullptr;
    EventId id_;
    String type_;
    Dictionary parameters_;
    EventPhase phase_ = EventPhase::None;
    bool propagating_ = true;
    bool immediate_ = true;
};

class EventListener {
public:
    virtual ~EventListener() = default;
    virtual void ProcessEvent(Event& event) = 0;
    // Called when the listener is added to an element and when it is taken
    // off (also when the element is destroyed).
    virtual void OnAttach(Element* /*element*/) {}
    virtual void OnDetach(Element* /*element*/) {}
};

// Makes the listeners of inline event attributes ("onclick" and the like):
// asked with the attribute's value, returns the listener to attach, or null
// to attach nothing. The engine does not own the listeners it is given.
class EventListenerInstancer {
public:
    virtual ~EventListenerInstancer() = default;
    virtual EventListener* InstanceEventListener(const String& value, Element* element) = 0;
};

}  // namespace Rml

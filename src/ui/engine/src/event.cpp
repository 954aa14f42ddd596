/*
 * Translates between event names and ids and tells which events bubble, all from one table whose
 * row number is the id. A name outside the table becomes the custom id, and Event carries the type
 * string beside the id, so such an event keeps its name.
 */
#include "rml/Event.h"

namespace Rml {

namespace {

struct EventSpec {
    const char* name;
    bool bubbles;
};

// Indexed by EventId. Focus, blur and the document's own events reach only
// their target.
constexpr EventSpec kEvents[] = {
    {"", false},          {"mousedown", true},  {"mouseup", true},     {"click", true},      {"dblclick", true},
    {"mouseover", true},  {"mouseout", true},   {"mousemove", true},   {"mousescroll", true}, {"keydown", true},
    {"keyup", true},      {"textinput", true},  {"focus", false},      {"blur", false},      {"change", true},
    {"submit", true},     {"drag", true},       {"dragstart", true},   {"dragend", true},    {"dragover", true},
    {"dragout", true},    {"dragdrop", true},   {"tabchange", true},   {"scroll", true},     {"resize", false},
    {"load", false},      {"unload", false},    {"show", false},       {"hide", false},      {"handledrag", true},
};
// Checks the number of rows but not their order: a new id needs its row at the matching place.
static_assert(sizeof kEvents / sizeof kEvents[0] == static_cast<size_t>(EventId::Count));

}  // namespace

// The search is case-sensitive and skips row 0, so no name maps to id 0.
EventId GetEventId(const String& type) {
    for (size_t i = 1; i < static_cast<size_t>(EventId::Count); ++i)
        if (type == kEvents[i].name) return static_cast<EventId>(i);
    return EventId::Custom;
}

const char* EventName(EventId id) {
    // The bound keeps ids without a row from reading past the table.
    return id < EventId::Count ? kEvents[static_cast<size_t>(id)].name : "";
}

bool EventBubbles(EventId id) {
    // Events of types the engine does not know bubble, as in the DOM.
    return id < EventId::Count ? kEvents[static_cast<size_t>(id)].bubbles : true;
}

Event::Event(Element* target, EventId id, String type, Dictionary parameters)
    : target_(target), id_(id), type_(std::move(type)), parameters_(std::move(parameters)) {}

}  // namespace Rml

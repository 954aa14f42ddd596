// The UI layer's own events, which elements receive instead of the engine's,
// and the values of input elements. The numbers are handed to mods as they
// stand.
#pragma once

#include <cstdint>
#include <string>
#include <variant>

namespace zephrui {

// Bit (1 << type) of an element's event mask asks for that type.
enum class EventType : uint32_t {
    None = 0,
    Click = 1,
    Focus = 2,
    Hover = 3,
    Enable = 4,
    Drag = 5,
    Text = 6,
    Update = 7,
    Navigate = 8,
    MouseButton = 9,
};

constexpr uint32_t event_mask(EventType type) { return 1u << static_cast<uint32_t>(type); }

enum class DragPhase : uint32_t { None = 0, Start = 1, Move = 2, End = 3 };
enum class NavDirection : uint32_t { Up = 0, Right = 1, Down = 2, Left = 3 };
enum class MouseButton : uint32_t { Left = 0, Right = 1, Middle = 2 };

struct EventClick {
    float x, y;
};
struct EventFocus {
    bool active;
};
struct EventHover {
    bool active;
};
struct EventEnable {
    bool active;
};
struct EventDrag {
    float x, y;
    DragPhase phase;
};
struct EventText {
    std::string text;
};
struct EventNavigate {
    NavDirection direction;
};
struct EventMouseButton {
    float x, y;
    MouseButton button;
    bool pressed;
};

// The payload's alternative index is part of the record mods receive.
using EventPayload = std::variant<EventClick, EventFocus, EventHover, EventEnable, EventDrag, EventText,
                                  EventNavigate, EventMouseButton, std::monostate>;

struct Event {
    EventType type = EventType::None;
    EventPayload payload = std::monostate{};
};

// The value of an input element (slider position, radio index, ...).
using ElementValue = std::variant<uint32_t, float, double, std::monostate>;

// A mod callback bound to an element: the context it runs in, the guest
// function and the user data it is given.
struct UICallback {
    uint32_t context;
    uint32_t function;
    uint32_t user_data;
};

}  // namespace zephrui

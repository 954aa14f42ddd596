// The UI's mouse-active state as the input layer keeps it: the UI frame
// stores it, the main thread's event pump shows the system cursor only while
// it is true and relative mouse mode is off.
#pragma once

namespace velquora::input {

// True at start.
void set_cursor_visible(bool visible);
bool is_cursor_visible();

}  // namespace velquora::input

// A drag source of the X drag-and-drop protocol (XDND) for tests that drop
// files onto a window, as a file manager would: xdotool cannot drag. It owns
// a window of its own on its own connection to the X server, announces one
// data type, text/uri-list, moves over the target once, drops, hands the
// target window the file:// URIs when it asks for the selection (requests
// of other windows are refused), and waits for the target to say it has
// finished. The selection is one for the whole server: when another client
// takes it over during the drag, the drag is done again (up to three
// times), so that sources of tests running side by side do not mix.
// Include it after the test headers: Xlib's macros (None, Success) would
// break them.
#pragma once

#include <chrono>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include <X11/Xlib.h>

namespace host_test {

// "file://" and the absolute path with every byte that is not an unreserved
// URI character or "/" written as %XX (upper-case hex).
std::string file_uri(const std::filesystem::path& path);

// One line "<uri>\r\n" per file, in order: the text/uri-list form.
std::string uri_list(const std::vector<std::filesystem::path>& files);

// What one drop came to, step by step.
struct XdndDropOutcome {
    int target_version = 0;   // the target's XdndAware version (0: not aware)
    bool accepted = false;    // its XdndStatus accepted the drop
    bool data_sent = false;   // it asked for text/uri-list and got the list
    bool finished = false;    // its XdndFinished arrived
    bool succeeded = false;   // ... saying the drop was performed
    std::string failure;      // the first step that did not happen
};

class XdndDragSource {
public:
    // Connects to $DISPLAY; `connected()` tells whether that worked.
    XdndDragSource();
    ~XdndDragSource();
    XdndDragSource(const XdndDragSource&) = delete;
    XdndDragSource& operator=(const XdndDragSource&) = delete;

    bool connected() const { return display_ != nullptr; }

    // Drags `files` onto `target` (a top-level window carrying XdndAware)
    // at (x, y) in its coordinates and drops them. Each answer of the target
    // is waited for up to `limit`; `pump` runs between looks at the
    // connection, for a target living in this same thread (an SDL window
    // whose events are pumped here).
    XdndDropOutcome drop(Window target, const std::vector<std::filesystem::path>& files, int x, int y,
                         std::chrono::milliseconds limit = std::chrono::seconds(30),
                         const std::function<void()>& pump = {});

private:
    Display* display_ = nullptr;
    Window window_ = 0;
};

}  // namespace host_test

/*
 * Reads the X primary selection as UTF-8 text over a connection of its own: it asks the owner to
 * convert the selection, waits for the notice, and reads the property the owner filled. No
 * display, a refused request or data not in 8-bit units gives nullopt.
 */
#include "testbench/x11_selection.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>

#include "testbench/await.h"

namespace testbench {

std::optional<std::string> primary_selection_text() {
    Display* display = XOpenDisplay(nullptr);
    if (display == nullptr) return std::nullopt;
    // The answer is delivered to a window, which is never mapped and so never shows.
    const Window window = XCreateSimpleWindow(display, DefaultRootWindow(display), 0, 0, 1, 1, 0, 0, 0);
    const Atom utf8 = XInternAtom(display, "UTF8_STRING", False);
    const Atom property = XInternAtom(display, "VQ_PRIMARY_TEXT", False);
    XConvertSelection(display, XA_PRIMARY, utf8, property, window, CurrentTime);
    XFlush(display);
    // The server answers at once when nobody owns the selection; otherwise
    // the owner answers when it has handled the events before the request.
    std::optional<std::string> text;
    bool answered = false;
    await([&] {
        // XNextEvent blocks on an empty queue; checking XPending first lets control go back to
        // await.
        while (!answered && XPending(display) > 0) {
            XEvent event;
            XNextEvent(display, &event);
            if (event.type != SelectionNotify) continue;
            answered = true;
            // None means no owner or no conversion; the wait still ends, without text.
            if (event.xselection.property == None) continue;
            Atom type = None;
            int format = 0;
            unsigned long count = 0, left = 0;
            unsigned char* data = nullptr;
            if (XGetWindowProperty(display, window, property, 0, 1 << 16, True, AnyPropertyType, &type, &format,
                                   &count, &left, &data) == 0 &&
                data != nullptr && format == 8)
                text = std::string(reinterpret_cast<const char*>(data), count);
            if (data != nullptr) XFree(data);
        }
        return answered;
    });
    XDestroyWindow(display, window);
    XCloseDisplay(display);
    return text;
}

}  // namespace testbench

#include "xdnd_drag_source.h"

#include <poll.h>

#include <algorithm>
#include <cstring>

#include <X11/Xatom.h>

namespace host_test {
namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

// The protocol version this source speaks; a target's lower one (3 or 4)
// is used when it announces that.
constexpr long source_version = 5;

struct Atoms {
    Atom aware, enter, position, status, leave, drop, finished, selection, copy, uri_list, targets;
    explicit Atoms(Display* d)
        : aware(XInternAtom(d, "XdndAware", False)),
          enter(XInternAtom(d, "XdndEnter", False)),
          position(XInternAtom(d, "XdndPosition", False)),
          status(XInternAtom(d, "XdndStatus", False)),
          leave(XInternAtom(d, "XdndLeave", False)),
          drop(XInternAtom(d, "XdndDrop", False)),
          finished(XInternAtom(d, "XdndFinished", False)),
          selection(XInternAtom(d, "XdndSelection", False)),
          copy(XInternAtom(d, "XdndActionCopy", False)),
          uri_list(XInternAtom(d, "text/uri-list", False)),
          targets(XInternAtom(d, "TARGETS", False)) {}
};

// The target may go away during a drop (a program that ends): the errors of
// requests to it on this source's connection are only counted, where
// Xlib's default handler would end the test program. Errors of other
// connections go to the handler that was there before.
Display* quiet_display = nullptr;
int quiet_errors = 0;
XErrorHandler chained_handler = nullptr;

int count_error(Display* d, XErrorEvent* e) {
    if (d == quiet_display) {
        quiet_errors++;
        return 0;
    }
    return chained_handler != nullptr ? chained_handler(d, e) : 0;
}

class QuietErrors {
public:
    explicit QuietErrors(Display* d) {
        quiet_display = d;
        quiet_errors = 0;
        chained_handler = XSetErrorHandler(count_error);
    }
    ~QuietErrors() {
        XSync(quiet_display, False);
        // Someone else may have set a handler meanwhile; theirs stays.
        const XErrorHandler current = XSetErrorHandler(chained_handler);
        if (current != count_error) XSetErrorHandler(current);
        quiet_display = nullptr;
    }
};

void send_message(Display* d, Window to, Atom type, long l0, long l1, long l2, long l3, long l4) {
    XEvent e;
    std::memset(&e, 0, sizeof e);
    e.xclient.type = ClientMessage;
    e.xclient.display = d;
    e.xclient.window = to;
    e.xclient.message_type = type;
    e.xclient.format = 32;
    e.xclient.data.l[0] = l0;
    e.xclient.data.l[1] = l1;
    e.xclient.data.l[2] = l2;
    e.xclient.data.l[3] = l3;
    e.xclient.data.l[4] = l4;
    XSendEvent(d, to, False, NoEventMask, &e);
    XFlush(d);
}

// The version in the window's XdndAware property, 0 without one.
long aware_version(Display* d, Window w, Atom aware) {
    Atom type = None;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    long version = 0;
    if (XGetWindowProperty(d, w, aware, 0, 1, False, AnyPropertyType, &type, &format, &count, &after, &data) ==
            Success &&
        data != nullptr && format == 32 && count == 1)
        version = static_cast<long>(*reinterpret_cast<unsigned long*>(data));
    if (data != nullptr) XFree(data);
    return version;
}

bool is_unreserved(unsigned char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' || c == '.' ||
           c == '_' || c == '~';
}

}  // namespace

std::string file_uri(const fs::path& path) {
    static constexpr char hex[] = "0123456789ABCDEF";
    std::string uri = "file://";
    for (const char byte : fs::absolute(path).string()) {
        const auto c = static_cast<unsigned char>(byte);
        if (is_unreserved(c) || c == '/') {
            uri += byte;
        } else {
            uri += '%';
            uri += hex[c >> 4];
            uri += hex[c & 15];
        }
    }
    return uri;
}

std::string uri_list(const std::vector<fs::path>& files) {
    std::string list;
    for (const fs::path& file : files) list += file_uri(file) + "\r\n";
    return list;
}

XdndDragSource::XdndDragSource() : display_(XOpenDisplay(nullptr)) {
    if (display_ == nullptr) return;
    window_ = XCreateSimpleWindow(display_, DefaultRootWindow(display_), 0, 0, 1, 1, 0, 0, 0);
    XSelectInput(display_, window_, PropertyChangeMask);
    const long version = source_version;
    XChangeProperty(display_, window_, XInternAtom(display_, "XdndAware", False), XA_ATOM, 32, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(&version), 1);
    XFlush(display_);
}

XdndDragSource::~XdndDragSource() {
    if (display_ == nullptr) return;
    XDestroyWindow(display_, window_);
    XCloseDisplay(display_);
}

XdndDropOutcome XdndDragSource::drop(Window target, const std::vector<fs::path>& files, int x, int y,
                                     std::chrono::milliseconds limit, const std::function<void()>& pump) {
    XdndDropOutcome outcome;
    if (display_ == nullptr) {
        outcome.failure = "no connection to the X server";
        return outcome;
    }
    Display* const d = display_;
    const QuietErrors quiet(d);
    const Atoms atom(d);
    const std::string list = uri_list(files);
    // The selection is one for the whole server: another client dragging at
    // the same time may take it over, and then this drag is done again.
    bool lost = false;

    // Answers the target's requests for the selection: the list as
    // text/uri-list, or the one type it can have; anything else is refused,
    // and so is every request of another window (the target of another
    // client's drag asking while this source held the selection).
    auto answer = [&](const XSelectionRequestEvent& request) {
        XEvent reply;
        std::memset(&reply, 0, sizeof reply);
        reply.xselection.type = SelectionNotify;
        reply.xselection.display = d;
        reply.xselection.requestor = request.requestor;
        reply.xselection.selection = request.selection;
        reply.xselection.target = request.target;
        reply.xselection.time = request.time;
        reply.xselection.property = None;
        // Clients of the old convention name no property: the target's name
        // is used then.
        const Atom property = request.property != None ? request.property : request.target;
        const bool ours = request.selection == atom.selection && request.requestor == target;
        if (ours && request.target == atom.uri_list) {
            XChangeProperty(d, request.requestor, property, atom.uri_list, 8, PropModeReplace,
                            reinterpret_cast<const unsigned char*>(list.data()), static_cast<int>(list.size()));
            reply.xselection.property = property;
            outcome.data_sent = true;
        } else if (ours && request.target == atom.targets) {
            const Atom types[] = {atom.targets, atom.uri_list};
            XChangeProperty(d, request.requestor, property, XA_ATOM, 32, PropModeReplace,
                            reinterpret_cast<const unsigned char*>(types), 2);
            reply.xselection.property = property;
        }
        XSendEvent(d, request.requestor, False, NoEventMask, &reply);
        XFlush(d);
    };

    // Takes events until `wanted` accepts one or `end` has come, answering
    // selection requests all along. The selection's loss ends the wait too,
    // unless `even_when_lost`.
    auto take_events = [&](auto wanted, bool even_when_lost, Clock::time_point end) {
        while (true) {
            while (XPending(d) > 0) {
                XEvent e;
                XNextEvent(d, &e);
                if (e.type == SelectionRequest) answer(e.xselectionrequest);
                if (e.type == SelectionClear && e.xselectionclear.selection == atom.selection) lost = true;
                if (wanted(e)) return true;
                if (lost && !even_when_lost) return false;
            }
            if (pump) pump();
            const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(end - Clock::now()).count();
            if (left <= 0) return false;
            pollfd connection{ConnectionNumber(d), POLLIN, 0};
            // With a target in this thread, it gets its turn every few ms.
            poll(&connection, 1, pump ? static_cast<int>(std::min<long long>(left, 2)) : static_cast<int>(left));
        }
    };
    auto wait_for = [&](auto wanted, bool even_when_lost = false) {
        return take_events(wanted, even_when_lost, Clock::now() + limit);
    };
    // Takes what has come so far, a loss of the selection among it.
    auto take_pending = [&] {
        XSync(d, False);
        take_events([](const XEvent&) { return false; }, true, Clock::now());
    };
    auto from_target = [&](const XEvent& e, Atom type) {
        return e.type == ClientMessage && e.xclient.message_type == type &&
               static_cast<Window>(e.xclient.data.l[0]) == target;
    };

    const long target_version = aware_version(d, target, atom.aware);
    outcome.target_version = static_cast<int>(target_version);
    if (target_version < 3) {
        outcome.failure = target_version == 0 ? "the target has no XdndAware" : "the target's XDND version is below 3";
        return outcome;
    }
    const long version = std::min(target_version, source_version);
    const auto source = static_cast<long>(window_);
    int root_x = 0, root_y = 0;
    Window child = 0;
    XTranslateCoordinates(d, target, DefaultRootWindow(d), x, y, &root_x, &root_y, &child);

    // One drag from the enter to the finish; false when it has to be done
    // again because the selection was lost on the way.
    auto drag = [&] {
        outcome.accepted = outcome.data_sent = outcome.finished = outcome.succeeded = false;
        outcome.failure.clear();
        lost = false;
        // A server time for the selection and the messages: the one of a
        // property change on this source's own window.
        XChangeProperty(d, window_, XA_WM_NAME, XA_STRING, 8, PropModeAppend, nullptr, 0);
        XFlush(d);
        Time now = CurrentTime;
        if (!wait_for([&](const XEvent& e) {
                if (e.type != PropertyNotify || e.xproperty.window != window_) return false;
                now = e.xproperty.time;
                return true;
            }, true)) {
            outcome.failure = "no server time";
            return true;
        }
        XSetSelectionOwner(d, atom.selection, window_, now);
        if (XGetSelectionOwner(d, atom.selection) != window_) {
            outcome.failure = "the XdndSelection could not be owned";
            return true;
        }
        // One type, given in the message itself (bit 0 clear: no XdndTypeList).
        send_message(d, target, atom.enter, source, version << 24, static_cast<long>(atom.uri_list), None, None);
        send_message(d, target, atom.position, source, 0, (static_cast<long>(root_x) << 16) | (root_y & 0xFFFF),
                     static_cast<long>(now), static_cast<long>(atom.copy));
        const bool status = wait_for([&](const XEvent& e) {
            if (!from_target(e, atom.status)) return false;
            outcome.accepted = (e.xclient.data.l[1] & 1) != 0;
            return true;
        });
        take_pending();
        if (lost || !status || !outcome.accepted) {
            outcome.failure = lost ? "another client took the XdndSelection"
                              : status ? "the target refused the drop" : "no XdndStatus came";
            send_message(d, target, atom.leave, source, 0, 0, 0, 0);
            return !lost;
        }

        send_message(d, target, atom.drop, source, 0, static_cast<long>(now), 0, 0);
        // Once dropped, the target's finish is waited for even when the
        // selection went, so that it does not come during the next drag.
        if (!wait_for([&](const XEvent& e) {
                if (!from_target(e, atom.finished)) return false;
                // Before version 5 the message carries no result.
                outcome.succeeded = version < 5 || (e.xclient.data.l[1] & 1) != 0;
                return true;
            }, true)) {
            outcome.failure = "no XdndFinished came";
            return true;
        }
        outcome.finished = true;
        if (lost && !outcome.data_sent) {
            outcome.failure = "another client took the XdndSelection";
            return false;
        }
        XSync(d, False);
        if (!outcome.data_sent) outcome.failure = "the target never asked for text/uri-list";
        else if (!outcome.succeeded) outcome.failure = "the target reported the drop as not performed";
        if (quiet_errors > 0 && outcome.failure.empty()) outcome.failure = "X errors on the drag's requests";
        return true;
    };
    for (int attempt = 0; attempt < 3 && !drag(); attempt++) {
    }
    return outcome;
}

}  // namespace host_test

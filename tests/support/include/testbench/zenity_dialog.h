// The real file dialog (zenity's GTK file chooser) on the test X server: the
// zenity process a program started, its shown window, and the keys a user
// presses in it (xdotool). Every step waits on the dialog's own state.
// Programs that include it link vq_x11_selection.
#pragma once

#include <sys/types.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>

#include "testbench/await.h"
#include "testbench/x11_selection.h"

namespace testbench {

// The pid of a running zenity whose parent is `parent`; 0 when there is none.
inline pid_t zenity_child_of(pid_t parent) {
    for (const auto& entry : std::filesystem::directory_iterator("/proc")) {
        const std::string name = entry.path().filename().string();
        if (name.empty() || name.find_first_not_of("0123456789") != std::string::npos) continue;
        std::ifstream stat(entry.path() / "stat");
        std::string line;
        if (!std::getline(stat, line)) continue;
        // "pid (comm) state ppid ...": the name may hold spaces, so the
        // fields after it are read from its closing parenthesis on.
        const std::size_t open = line.find('('), close = line.rfind(')');
        if (open == std::string::npos || close == std::string::npos) continue;
        char state = 0;
        int ppid = 0;
        if (std::sscanf(line.c_str() + close + 1, " %c %d", &state, &ppid) != 2) continue;
        if (ppid == parent && state != 'Z' && line.substr(open + 1, close - open - 1) == "zenity")
            return static_cast<pid_t>(std::stoi(name));
    }
    return 0;
}

// The shown window of process `pid`; 0 while it has none.
inline unsigned long shown_window_of(pid_t pid) {
    const std::string command = "xdotool search --onlyvisible --pid " + std::to_string(pid) + " 2>/dev/null";
    FILE* output = popen(command.c_str(), "r");
    if (output == nullptr) return 0;
    unsigned long window = 0;
    if (std::fscanf(output, "%lu", &window) != 1) window = 0;
    pclose(output);
    return window;
}

// The dialog a program (`parent`) opened, once its window is shown: the
// zenity process and its window.
struct ZenityDialog {
    pid_t parent = 0;
    pid_t pid = 0;
    unsigned long window = 0;

    bool shown() const { return pid != 0 && window != 0; }

    // Types `path` into the chooser's location field and accepts it; true
    // once zenity has ended. A chooser whose window is shown but whose
    // widgets are not yet realized drops the keys it gets (GTK prints
    // "gtk_widget_event: assertion 'WIDGET_REALIZED_FOR_EVENT ...' failed"):
    // without the location key (Ctrl+L) the path's leading slash goes to the
    // file list, which opens the field without it, and Return can never
    // accept. So the entry (the field, its text selected with Ctrl+A and
    // replaced by the path) is made again until the field's text, selected
    // again, is the path; only then is Return pressed. A path is never typed
    // over one already accepted: the chooser takes the field's text when it
    // has read the folder, which may be after a later key.
    bool choose(const std::filesystem::path& path) const {
        // xdotool's "type" takes every argument after it as text: the keys
        // after it go in a command of their own.
        const std::string entry = "key ctrl+l key ctrl+a type --delay 20 '" + path.string() + "'";
        bool typed = false;
        for (int attempt = 0; attempt < 20 && !typed && !ended(); attempt++)
            typed = keys(entry) && keys("key ctrl+a") && primary_selection_text() == path.string();
        return typed && press_until_ended("Return");
    }
    // Escape; true once zenity has ended.
    bool cancel() const { return press_until_ended("Escape"); }
    // Zenity has ended (a zombie not yet reaped counts as ended: its answer
    // is out).
    bool ended() const { return zenity_child_of(parent) == 0; }

private:
    // The chooser passes over a key pressed while it is still busy (its
    // first Return, as it reads the folder the typed path names): the key is
    // pressed again until zenity ends, up to twenty times.
    bool press_until_ended(const char* key) const {
        for (int attempt = 0; attempt < 20; attempt++) {
            if (ended()) return true;
            keys(std::string("key ") + key);
            for (int i = 0; i < 100 && !ended(); i++) std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        return ended();
    }
    bool keys(const std::string& what) const {
        const std::string command = "xdotool windowfocus --sync " + std::to_string(window) + " " + what;
        return std::system(command.c_str()) == 0;
    }
};

// Waits until `parent` has a zenity child whose window is shown.
inline ZenityDialog await_zenity_dialog(pid_t parent) {
    ZenityDialog dialog;
    dialog.parent = parent;
    await([&] {
        dialog.pid = zenity_child_of(parent);
        dialog.window = dialog.pid != 0 ? shown_window_of(dialog.pid) : 0;
        return dialog.shown();
    });
    return dialog;
}

}  // namespace testbench

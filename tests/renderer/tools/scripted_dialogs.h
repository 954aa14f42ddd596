// The native dialogs answered by a script in place of zenity, for the
// panels' tests: one answer per dialog shown (a path, or "" for a cancel),
// and the command line of every dialog shown. One at a time.
#pragma once

#include <deque>
#include <string>
#include <vector>

#include "platform/file_dialog.h"

namespace panel_tests {

class ScriptedDialogs {
public:
    ScriptedDialogs() {
        current() = this;
        platform::set_dialog_command_runner(answer);
    }
    ~ScriptedDialogs() {
        platform::set_dialog_command_runner(nullptr);
        current() = nullptr;
    }
    ScriptedDialogs(const ScriptedDialogs&) = delete;
    ScriptedDialogs& operator=(const ScriptedDialogs&) = delete;

    // Whether one word of the dialog's command line holds `part`.
    static bool mentions(const std::vector<std::string>& argv, const std::string& part) {
        for (const std::string& word : argv)
            if (word.find(part) != std::string::npos) return true;
        return false;
    }

    std::deque<std::string> answers;
    std::vector<std::vector<std::string>> shown;

private:
    static ScriptedDialogs*& current() {
        static ScriptedDialogs* script = nullptr;
        return script;
    }
    static bool answer(const std::vector<std::string>& argv, int& status, std::string& output) {
        ScriptedDialogs& script = *current();
        script.shown.push_back(argv);
        const std::string chosen = script.answers.empty() ? "" : script.answers.front();
        if (!script.answers.empty()) script.answers.pop_front();
        status = chosen.empty() ? 1 : 0;
        output = chosen.empty() ? "" : chosen + "\n";
        return true;
    }
};

}  // namespace panel_tests

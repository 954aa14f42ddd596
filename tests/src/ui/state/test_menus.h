// Two small built-in menus for the UI state's tests, in place of the
// launcher and the configuration menu: each loads its document from memory
// into a context of its own, registers one named event that counts clicks,
// and records what the UI start-up asked of it; a capture-phase listener on
// each document keeps the keys it hears.
#pragma once

#include <string>
#include <vector>

#include "rml/Context.h"
#include "rml/Core.h"
#include "rml/ElementDocument.h"
#include "velquora/config/config_files.h"
#include "zephr/runtime.h"
#include "zephrui/prompt.h"
#include "rml/Event.h"
#include "zephrui/ui_context.h"
#include "zephrui/ui_hooks.h"

namespace uitest {

class KeyLog : public Rml::EventListener {
public:
    void ProcessEvent(Rml::Event& event) override { keys.push_back(event.GetParameter<int>("key_identifier", 0)); }
    void OnDetach(Rml::Element*) override {}
    std::vector<int> keys;
};

struct TestMenuLog {
    std::vector<std::string> calls;  // "launcher:register_events", ...
    int clicks = 0;
    // What the UI state's end looked like when each menu went: whether the
    // state pointer was already cleared and the engine already stopped.
    std::vector<std::string> destroyed;
};

inline TestMenuLog& test_menu_log() {
    static TestMenuLog log;
    return log;
}

// A menu document: a "window" with a background and three focusable rows
// stacked top to bottom; the second is the autofocus element unless
// `autofocus` is false. A click on a row raises "test_click".
inline std::string menu_document(bool autofocus = true) {
    auto row = [](const char* id, bool focus) {
        return std::string("<div id='") + id + "' onclick='test_click' " + (focus ? "autofocus='autofocus' " : "") +
               "style='display: block; width: 200px; height: 40px; tab-index: auto; nav-up: auto; nav-down: auto; "
               "background-color: #2050a0;'/>";
    };
    return "<rml><head></head><body><div id='window' style='display: block; position: absolute; left: 0px; top: 0px; "
           "width: 400px; height: 300px; background-color: #102030;'>" +
           row("first", false) + row("second", autofocus) + row("third", false) + "</div></body></rml>";
}

class TestMenu : public zephrui::MenuController {
public:
    TestMenu(std::string name, std::string rml) : name_(std::move(name)), rml_(std::move(rml)) {}
    ~TestMenu() override {
        test_menu_log().destroyed.push_back(name_ + (zephrui::ui_state() ? " with state" : " without state") +
                                            (Rml::GetContext("main") ? ", engine running" : ", engine stopped"));
    }
    void load_document() override {
        test_menu_log().calls.push_back(name_ + ":load_document");
        std::lock_guard lock(zephrui::ui_mutex());
        document = zephrui::ui_state()->context->LoadDocumentFromMemory(rml_);
        if (!document) return;
        document->AddEventListener("keydown", &keys, true);
        id = zephrui::create_context_slot(document);
    }
    void register_events(zephrui::UiEventListenerInstancer& instancer) override {
        test_menu_log().calls.push_back(name_ + ":register_events");
        instancer.register_event("test_click", [](const std::string&, Rml::Event&) { ++test_menu_log().clicks; });
    }
    void make_bindings(Rml::Context* context) override {
        test_menu_log().calls.push_back(name_ + (context ? ":make_bindings" : ":make_bindings without context"));
    }

    zephrui::ContextId id = zephrui::no_context;
    Rml::ElementDocument* document = nullptr;
    KeyLog keys;

private:
    std::string name_;
    std::string rml_;
};

struct TestMenus {
    TestMenu* launcher = nullptr;
    TestMenu* config = nullptr;
    bool launcher_autofocus = true;
};

inline TestMenus& test_menus() {
    static TestMenus menus;
    return menus;
}

// Registers the two test menus as the built-in menus and forgets the log.
inline void use_test_menus(bool launcher_autofocus = true) {
    test_menu_log() = TestMenuLog{};
    test_menus() = TestMenus{};
    test_menus().launcher_autofocus = launcher_autofocus;
    zephrui::BuiltInMenus menus;
    menus.create_launcher_menu = []() -> std::unique_ptr<zephrui::MenuController> {
        auto menu = std::make_unique<TestMenu>("launcher", menu_document(test_menus().launcher_autofocus));
        test_menus().launcher = menu.get();
        return menu;
    };
    menus.create_config_menu = []() -> std::unique_ptr<zephrui::MenuController> {
        auto menu = std::make_unique<TestMenu>("config", menu_document());
        test_menus().config = menu.get();
        return menu;
    };
    menus.get_launcher_context_id = [] {
        return test_menus().launcher ? test_menus().launcher->id : zephrui::no_context;
    };
    menus.get_config_menu_context_id = [] {
        return test_menus().config ? test_menus().config->id : zephrui::no_context;
    };
    menus.hide_restart_button = [] { test_menu_log().calls.push_back("hide_restart_button"); };
    zephrui::set_built_in_menus(menus);
}

// What a UI test starts from: nothing left of earlier tests' frames, prompt,
// badge or game run, the default bindings, and the two test menus.
inline void start_ui_test(bool launcher_autofocus = true) {
    zephrui::reset_ui_hooks_for_tests();
    zephrui::reset_prompt_for_tests();
    zephrui::reset_autosave_indicator_for_tests();
    zephr::reset_game_run_state_for_tests();
    velquora::config::reset_input_bindings();
    use_test_menus(launcher_autofocus);
}

// Undoes start_ui_test (after the UI's shut-down).
inline void end_ui_test() {
    zephrui::set_built_in_menus({});
    zephrui::reset_ui_hooks_for_tests();
    zephrui::reset_prompt_for_tests();
    zephrui::reset_autosave_indicator_for_tests();
    zephr::reset_game_run_state_for_tests();
}

}  // namespace uitest

// A started engine with the context "main" under an installed UI state; the
// message box and the fatal exit of context errors are recorded instead of
// shown or taken (a context error throws `ContextErrorRaised`).
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine_fixture.h"
#include "rml/Core.h"
#include "zephrui/element.h"
#include "zephrui/ui_context.h"
#include "zephrui/ui_services.h"

namespace uitest {

struct ContextErrorRaised {
    uint32_t error;
};

inline std::vector<std::string>& message_boxes() {
    static std::vector<std::string> texts;
    return texts;
}

inline void record_message_box(const char* text) { message_boxes().push_back(text); }
[[noreturn]] inline void throw_context_error(uint32_t error) { throw ContextErrorRaised{error}; }

// The seams only: no engine, no UI state.
class UiSeamTest : public ::testing::Test {
protected:
    void SetUp() override {
        message_boxes().clear();
        zephrui::set_message_box_presenter_for_tests(record_message_box);
        zephrui::set_context_error_exit_for_tests(throw_context_error);
    }
    void TearDown() override {
        // A test that failed half-way may leave a context open.
        zephrui::try_close_current_context();
        zephrui::destroy_all_contexts();
        zephrui::set_context_error_exit_for_tests(nullptr);
        zephrui::set_message_box_presenter_for_tests(nullptr);
    }
};

// The error a statement raises, or -1 when it raises none.
template <typename F>
int raised_error(F&& statement) {
    try {
        statement();
    } catch (const ContextErrorRaised& raised) {
        return static_cast<int>(raised.error);
    }
    return -1;
}

class UiTest : public UiSeamTest {
protected:
    void SetUp() override {
        UiSeamTest::SetUp();
        Rml::SetSystemInterface(&system);
        ASSERT_TRUE(Rml::Initialise());
        auto state = std::make_unique<zephrui::UIState>();
        state->context = Rml::CreateContext("main", {1280, 720});
        ASSERT_NE(state->context, nullptr);
        context = state->context;
        zephrui::install_ui_state(std::move(state));
    }
    void TearDown() override {
        UiSeamTest::TearDown();
        zephrui::install_ui_state(nullptr);
        Rml::Shutdown();
    }

    RecordingSystemInterface system;
    Rml::Context* context = nullptr;
};

// The texts of an element's children, with a line break for each "br".
inline std::string shown_text(const zephrui::Element* element) {
    std::string text;
    const Rml::Element* base = element->get_base();
    for (int i = 0; i < base->GetNumChildren(); ++i) {
        const Rml::Element* child = base->GetChild(i);
        if (const auto* node = dynamic_cast<const Rml::ElementText*>(child)) text += node->GetText();
        else if (child->GetTagName() == "br") text += "\n";
    }
    return text;
}

// An element that keeps the events it handles.
class RecordingElement : public zephrui::Element {
public:
    using zephrui::Element::Element;
    void process_event(const zephrui::Event& event) override {
        events.push_back(event);
        open_while_handling.push_back(zephrui::open_context_count() > 0 ? zephrui::get_current_context()
                                                                         : zephrui::no_context);
    }
    std::string_view get_type_name() const override { return "Button"; }
    std::vector<zephrui::Event> events;
    // The context open on this thread while each event was handled.
    std::vector<zephrui::ContextId> open_while_handling;
};

// A code-built context, open on the test's thread; `make` adds a widget
// made under `parent` to its resources.
class OpenContextTest : public UiTest {
protected:
    void SetUp() override {
        UiTest::SetUp();
        id = zephrui::create_context();
        id.open();
    }
    void TearDown() override {
        zephrui::try_close_current_context();
        UiTest::TearDown();
    }
    template <typename T, typename... A>
    T* make_under(zephrui::Element* parent, A&&... args) {
        return static_cast<T*>(id.add_resource(std::make_unique<T>(parent, std::forward<A>(args)...)));
    }
    zephrui::ContextId id;
};

}  // namespace uitest

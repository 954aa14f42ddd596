// The configuration menu's models built in a started engine, over default
// settings and bindings, with a document that shows the 63 binding texts of
// the controls tab; small documents read, write and fire through the models
// the way the menu document does.
#pragma once

#include <gtest/gtest.h>

#include <SDL_events.h>

#include <nlohmann/json.hpp>

#include "../engine/engine_fixture.h"
#include "vantrel/graphics_config.h"
#include "velquora/config/config_files.h"
#include "velquora/config/settings.h"
#include "velquora/input_scanner.h"
#include "velquora/menu/config_menu_models.h"

namespace menutest {

// The controls tab's binding grid (a row per input, a text per slot), and
// views that stay, whose texts are stale until their variables are marked.
inline const char* kBindingGrid =
    "<div id='rows' data-model='controls_model'>"
    "<div data-for='input, i : inputs.array'><span data-for='binding : input'>{{ binding }}|</span></div>"
    "</div>"
    "<div data-model='nav_help_model'><p id='nav_help_model.nav_help__accept'>{{ nav_help__accept }}</p></div>"
    "<div data-model='graphics_model'><p id='graphics_model.gfx_help__apply'>{{ gfx_help__apply }}</p>"
    "<p id='graphics_model.cur_config_index'>{{ cur_config_index }}</p></div>";

// Settings, bindings and the live graphics record at their defaults, and the
// five models built in order.
inline void build_models(Rml::Context* context) {
    namespace menu = velquora::menu;
    menu::reset_config_menu_models_for_tests();
    vantrel::reset_graphics_config_for_tests();
    vantrel::set_graphics_config(velquora::config::default_graphics_config());
    velquora::input::clear_input_bindings_for_tests();
    velquora::config::reset_keyboard_bindings();
    velquora::config::reset_controller_bindings();
    velquora::config::general_config_from_json(nlohmann::json());
    velquora::config::set_main_volume(100);
    velquora::input::stop_scanning_input();
    velquora::input::take_scanned_input();
    velquora::input::take_scanning_cancelled();
    menu::ConfigMenu::make_nav_help_bindings(context);
    menu::ConfigMenu::make_general_bindings(context);
    menu::ConfigMenu::make_controls_bindings(context);
    menu::ConfigMenu::make_graphics_bindings(context);
    menu::ConfigMenu::make_sound_bindings(context);
}

class ModelsTest : public uitest::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        build_models(context);
        document = Load(kBindingGrid);
        ASSERT_NE(document, nullptr);
        document->Show();
        context->Update();
    }
    void TearDown() override {
        EngineTest::TearDown();
        velquora::menu::reset_config_menu_models_for_tests();
    }

    Rml::DataModelHandle Handle(const char* model) { return context->GetDataModel(model).GetModelHandle(); }

    // The text of an expression over a model after one update: from the
    // document's own view of it when there is one, else from a new view.
    std::string Read(const std::string& model, const std::string& expression) {
        if (Rml::Element* kept = document->GetElementById(model + "." + expression)) {
            context->Update();
            return FirstText(kept);
        }
        Rml::ElementDocument* probe = Load("<p data-model='" + model + "'>{{ " + expression + " }}</p>");
        context->Update();
        const std::string shown = FirstText(probe->GetFirstChild());
        context->UnloadDocument(probe);
        return shown;
    }
    // A control bound to the variable reports a new value (no update).
    void Set(const std::string& model, const std::string& variable, const std::string& value) {
        Rml::ElementDocument* control =
            Load("<input type='text' data-model='" + model + "' data-value='" + variable + "'/>");
        control->GetFirstChild()->DispatchEvent("change", {{"value", Rml::Variant(value)}});
        context->UnloadDocument(control);
    }
    void Write(const std::string& model, const std::string& variable, const std::string& value) {
        Set(model, variable, value);
        context->Update();
    }
    // Clicks a button whose data-event-click is the expression (no update).
    void Fire(const std::string& model, const std::string& expression) {
        Rml::ElementDocument* button =
            Load("<button data-model='" + model + "' data-event-click=\"" + expression + "\">x</button>");
        button->GetFirstChild()->DispatchEvent("click", {});
        context->UnloadDocument(button);
    }
    // A row that fires `event(argument)` on events of `type`, with a child.
    Rml::Element* Row(const std::string& model, const std::string& event, int argument, const std::string& type) {
        Rml::ElementDocument* rows = Load("<div data-model='" + model + "' data-event-" + type + "=\"" + event + "(" +
                                          std::to_string(argument) + ")\"><span>child</span></div>");
        return rows->GetFirstChild();
    }
    // The text node's text of the element's first child ("" without one).
    static std::string FirstText(const Rml::Element* element) {
        const Rml::Element* child = element ? element->GetFirstChild() : nullptr;
        const auto* text = dynamic_cast<const Rml::ElementText*>(child);
        return text ? text->GetText() : std::string();
    }
    // Row i of the binding grid: its three texts.
    std::string BindingRowText(int input) {
        const Rml::Element* grid = document->GetElementById("rows");
        const Rml::Element* row = grid ? grid->GetChild(input) : nullptr;
        std::string text;
        for (int slot = 0; row && slot < 3; ++slot) text += FirstText(row->GetChild(slot));
        return text;
    }

    static SDL_Event KeyDown(SDL_Scancode scancode) {
        SDL_Event event{};
        event.type = SDL_KEYDOWN;
        event.key.keysym.scancode = scancode;
        return event;
    }
    static SDL_Event ButtonDown(SDL_GameControllerButton button) {
        SDL_Event event{};
        event.type = SDL_CONTROLLERBUTTONDOWN;
        event.cbutton.button = static_cast<uint8_t>(button);
        return event;
    }
    static SDL_Event Axis(SDL_GameControllerAxis axis, int16_t value) {
        SDL_Event event{};
        event.type = SDL_CONTROLLERAXISMOTION;
        event.caxis.axis = static_cast<uint8_t>(axis);
        event.caxis.value = value;
        return event;
    }

    Rml::ElementDocument* document = nullptr;
};

}  // namespace menutest

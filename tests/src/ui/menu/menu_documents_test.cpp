// The program's own menu documents and style sheet, as the program loads
// them: every model built, the engine's strict diagnostic finds no unknown
// property, tag, attribute, variable or transform; every named event in
// them is one the menus register; and every variable, transform and event
// the menus offer is used by a document.
#include <gtest/gtest.h>

#include <ft2build.h>
#include FT_FREETYPE_H

#include <regex>
#include <set>
#include <string>

#include "rml/ElementDocument.h"
#include "rml/Factory.h"
#include "rml/FocusNavigation.h"
#include "rml/FontEngine.h"
#include "testbench/temp_folder.h"
#include "ui_fixture.h"
#include "velquora/menu/config_menu.h"
#include "velquora/menu/config_menu_models.h"
#include "velquora/config/settings.h"
#include "velquora/menu/launcher_menu.h"
#include "rml/Elements.h"
#include "zephr/runtime.h"
#include "zephrui/mod_config_menu.h"
#include "zephrui/prompt.h"
#include "zephrui/ui_context.h"
#include "zephrui/ui_event_listener.h"
#include "zephrui/ui_hooks.h"
#include "zephrui/ui_services.h"

namespace {

using namespace velquora::menu;

const std::string assets = VQ_MENU_ASSETS_DIR;

// The launcher's and the configuration menu's document events, the GPU
// driver and saves tabs' events.
const std::set<std::string> named_events = {
    "select_rom", "rom_selected", "start_game", "open_controls", "open_settings", "open_mods", "exit_game",
    "apply_options", "config_keydown", "close_config_menu_backdrop", "close_config_menu", "open_quit_game_prompt",
    "open_restart_game_prompt", "toggle_input_device", "gpu_driver_selected", "gpu_driver_import", "gpu_driver_remove",
    "saves_import"};

// Every variable, data-model event and transform of the menus' models.
const std::set<std::string> model_names = {
    "rom_valid", "version_number",
    "nav_help__navigate", "nav_help__accept", "nav_help__exit",
    "set_cur_config_index", "cur_config_index", "rumble_strength", "gyro_sensitivity", "mouse_sensitivity",
    "joystick_deadzone", "background_input_mode", "analog_cam_mode", "touch_controls_mode", "touch_supported",
    "touch_stick_sensitivity", "analog_camera_invert_mode", "analog_cam_sensitivity_x", "analog_cam_sensitivity_y",
    "autosave_mode", "debug_mode",
    "input_count", "input_device_is_keyboard", "get_input_name", "get_input_enum_name", "get_input_description",
    "set_input_binding", "reset_input_bindings_to_defaults", "clear_input_bindings",
    "reset_single_input_binding_to_default", "set_input_row_focus", "inputs", "cur_input_row", "active_binding_input",
    "active_binding_slot", "cur_input_index",
    "main_volume",
    "res_option", "wm_option", "ar_option", "hr_option", "msaa_option", "fbe_option", "vsync_option", "rr_option",
    "rr_manual_value", "ds_option", "display_refresh_rate", "options_changed", "ds_info", "gfx_help__apply",
    "msaa2x_supported", "msaa4x_supported", "msaa8x_supported", "sample_positions_supported", "is_android",
    "driver_supported", "driver_names", "driver_index", "driver_detail", "driver_selected_name", "driver_device",
    "driver_loader", "driver_message", "driver_removable",
    "saves_path", "saves_detail", "saves_message", "saves_importable", "saves_has_save"};

// The ids the program looks up in the configuration menu.
const std::set<std::string> menu_ids = {"config_tabset", "config__close-menu-button", "config__quit-game-button",
                                        "config__restart-game-button"};

std::string diagnostics_text(const std::vector<Rml::Diagnostic>& diagnostics) {
    std::string text;
    for (const Rml::Diagnostic& d : diagnostics) text += d.name + " at " + d.source + "\n";
    return text;
}

class MenuDocuments : public uitest::UiTest {
protected:
    void SetUp() override {
        UiTest::SetUp();
        // The program registers the Mods tab's element before the UI starts.
        zephrui::register_custom_elements();
        zephr::reset_game_run_state_for_tests();
        reset_launcher_for_tests();
        reset_config_menu_for_tests();
        LauncherServices services = default_launcher_services();
        services.asset_path = [](const std::string& name) { return std::filesystem::path(assets) / name; };
        set_launcher_services_for_tests(services);
        testing::internal::CaptureStderr();  // the background's line
        launcher = create_launcher_menu();
        menu = create_config_menu();
        launcher->register_events(instancer);
        menu->register_events(instancer);
        // As the UI start-up does, so the documents' inline events run.
        Rml::Factory::RegisterEventListenerInstancer(&instancer);
        launcher->make_bindings(context);
        menu->make_bindings(context);
        launcher->load_document();
        menu->load_document();
        testing::internal::GetCapturedStderr();
    }
    void TearDown() override {
        Rml::Factory::RegisterEventListenerInstancer(nullptr);
        menu.reset();
        launcher.reset();
        reset_config_menu_for_tests();
        reset_launcher_for_tests();
        reset_config_menu_models_for_tests();
        UiTest::TearDown();
    }
    // As the program draws the menus in its 1280 x 720 window: the faces
    // loaded, lengths at 720 / 1080 of their dp.
    void as_in_the_window() {
        for (const char* face :
             {"/usr/share/fonts/truetype/lato/Lato-Regular.ttf", "/usr/share/fonts/truetype/lato/Lato-Bold.ttf"})
            ASSERT_TRUE(Rml::LoadFontFace(face, false)) << face;
        context->SetDensityIndependentPixelRatio(720.0f / 1080.0f);
    }
    static std::string text_of(const std::string& name) {
        return testbench::read_text_file(std::filesystem::path(assets) / name);
    }

    zephrui::UiEventListenerInstancer instancer;
    std::unique_ptr<zephrui::MenuController> launcher;
    std::unique_ptr<zephrui::MenuController> menu;
};

TEST_F(MenuDocuments, TheStyleSheetAndBothDocumentsHaveNothingTheEngineDoesNotKnow) {
    Rml::StreamMemory stream(text_of("zephr.rcss"));
    stream.SetSourceURL("zephr.rcss");
    Rml::StyleSheetContainer sheet;
    ASSERT_TRUE(sheet.LoadStyleSheetContainer(&stream));
    EXPECT_TRUE(sheet.GetDiagnostics().empty()) << diagnostics_text(sheet.GetDiagnostics());

    for (const zephrui::ContextId id : {get_launcher_context_id(), get_config_menu_context_id()}) {
        Rml::ElementDocument* document = id.get_document();
        ASSERT_NE(document, nullptr) << ::testing::PrintToString(system.lines);
        context->Update();
        const std::vector<Rml::Diagnostic> found = Rml::DiagnoseDocument(*document);
        EXPECT_TRUE(found.empty()) << diagnostics_text(found);
    }
    EXPECT_TRUE(system.lines.empty()) << ::testing::PrintToString(system.lines);
}

TEST_F(MenuDocuments, EveryNamedEventIsRegisteredAndEveryNameOfTheMenusIsUsed) {
    const std::string documents = text_of("launcher.rml") + text_of("config_menu.rml");
    const std::regex inline_event(R"re(\bon[a-z]+="([a-z_]+)")re");
    std::set<std::string> used_events;
    for (auto it = std::sregex_iterator(documents.begin(), documents.end(), inline_event); it != std::sregex_iterator(); ++it)
        used_events.insert((*it)[1]);
    for (const std::string& name : used_events) EXPECT_NE(instancer.InstanceEventListener(name, nullptr), nullptr) << name;
    EXPECT_EQ(used_events, named_events);

    // Whole words only: "inputs" must not count through "input_count".
    for (const std::string& name : model_names)
        EXPECT_TRUE(std::regex_search(documents, std::regex("(^|[^a-z_0-9])" + name + "([^a-z_0-9]|$)"))) << name;

    Rml::ElementDocument* document = get_config_menu_context_id().get_document();
    for (const std::string& id : menu_ids) EXPECT_NE(document->GetElementById(id), nullptr) << id;
    EXPECT_NE(get_config_tabset(), nullptr);
    EXPECT_EQ(find_child_by_tag(get_config_tabset(), "tabs")->GetNumChildren(), 7);
}

// The program's launcher works by keys as the UI state drives it. Shown, its
// "Select ROM" has the focus and the focus look. Once the mouse took the
// focus away, the next key's search in tab order finds "Select ROM" again.
// Down and Up move between the buttons and pass over the disabled "Start
// game" (no ROM is stored here); Return on "Settings" opens the menu on
// its first tab.
TEST_F(MenuDocuments, TheLauncherTakesKeys) {
    ASSERT_FALSE(launcher_rom_valid());
    Rml::ElementDocument* document = get_launcher_context_id().get_document();
    ASSERT_NE(document, nullptr);
    zephrui::show_context(get_launcher_context_id());
    context->Update();
    auto focused = [&] {
        Rml::Element* focus = context->GetFocusElement();
        return focus ? focus->GetId() : std::string("(none)");
    };
    ASSERT_EQ(focused(), "launcher__select-rom");
    EXPECT_TRUE(context->GetFocusElement()->IsPseudoClassSet("focus"));

    context->GetFocusElement()->Blur();  // what mouse mode does
    ASSERT_NE(zephrui::find_autofocus_element(document), nullptr) << "no element of the launcher is in tab order";
    EXPECT_EQ(zephrui::find_autofocus_element(document)->GetId(), "launcher__select-rom");
    zephrui::find_autofocus_element(document)->Focus(false);

    const std::vector<std::pair<Rml::Input::KeyIdentifier, std::string>> steps = {
        {Rml::Input::KI_DOWN, "launcher__settings"}, {Rml::Input::KI_DOWN, "launcher__controls"},
        {Rml::Input::KI_UP, "launcher__settings"}, {Rml::Input::KI_UP, "launcher__select-rom"},
        {Rml::Input::KI_DOWN, "launcher__settings"}};
    for (const auto& [key, expected] : steps) {
        context->ProcessKeyDown(key, 0);
        context->Update();
        EXPECT_EQ(focused(), expected) << "after key " << key;
    }
    EXPECT_FALSE(is_config_menu_shown());
    context->ProcessKeyDown(Rml::Input::KI_RETURN, 0);
    EXPECT_TRUE(is_config_menu_shown());
    EXPECT_FALSE(zephrui::is_context_shown(get_launcher_context_id()));
    zephrui::hide_all_contexts();
}

// The configuration menu by keys, over the program's document and sheet:
// it opens with the first tab focused (also after mouse mode let the focus
// go); the arrows move along the tabs, down into the shown panel and along
// a row of options; Left and Right change a slider; Return works a tab and a
// radio option; Down from the panel's end reaches the footer's buttons; and
// Escape asks about the changed graphics option, then closes the menu and
// saves the settings.
TEST_F(MenuDocuments, TheConfigurationMenuTakesKeys) {
    as_in_the_window();
    static int saves;
    saves = 0;
    set_config_saver_for_tests([] { ++saves; });
    zephrui::reset_prompt_for_tests();
    zephrui::init_prompt_context();
    Rml::ElementDocument* document = get_config_menu_context_id().get_document();
    ASSERT_NE(document, nullptr);
    open_config_tab(0);
    zephrui::show_context(get_config_menu_context_id());
    context->Update();
    Rml::ElementTabSet* tabset = get_config_tabset();
    ASSERT_NE(tabset, nullptr);
    auto focus = [&] { return context->GetFocusElement(); };
    auto described = [&] {
        Rml::Element* e = focus();
        if (!e) return std::string("(none)");
        if (!e->GetId().empty()) return e->GetId();
        return e->GetTagName() + " " + e->GetAttribute<std::string>("name", "") + "=" +
               e->GetAttribute<std::string>("value", "") + " " + e->GetAttribute<std::string>("data-value", "");
    };
    auto key = [&](Rml::Input::KeyIdentifier k) {
        context->ProcessKeyDown(k, 0);
        context->Update();
    };
    auto data_value = [&] { return focus() ? focus()->GetAttribute<std::string>("data-value", "") : std::string(); };
    auto inside = [&](Rml::Element* e, const std::string& id) {
        for (; e; e = e->GetParentNode())
            if (e->GetId() == id) return true;
        return false;
    };
    // Presses `k` until `reached`, at most eight times.
    auto until = [&](Rml::Input::KeyIdentifier k, auto reached) {
        for (int i = 0; i < 8 && !reached(); ++i) key(k);
        return reached();
    };
    ASSERT_EQ(described(), "config__tab-general");
    focus()->Blur();  // what mouse mode does
    ASSERT_NE(zephrui::find_autofocus_element(document), nullptr) << "nothing of the menu is in tab order";
    EXPECT_EQ(zephrui::find_autofocus_element(document)->GetId(), "config__tab-general");
    zephrui::find_autofocus_element(document)->Focus(false);

    key(Rml::Input::KI_RIGHT);
    EXPECT_EQ(described(), "config__tab-controls");
    key(Rml::Input::KI_LEFT);
    EXPECT_EQ(described(), "config__tab-general");
    // Down enters the shown panel; Up goes along its controls to the top row
    // (the arrows pick the nearest control in their direction).
    key(Rml::Input::KI_DOWN);
    ASSERT_TRUE(inside(focus(), "config__general")) << described();
    ASSERT_TRUE(until(Rml::Input::KI_UP, [&] { return data_value() == "rumble_strength"; }));
    const int rumble = velquora::config::get_rumble_strength();
    key(Rml::Input::KI_RIGHT);
    key(Rml::Input::KI_RIGHT);
    EXPECT_EQ(velquora::config::get_rumble_strength(), rumble + 2);
    key(Rml::Input::KI_LEFT);
    EXPECT_EQ(velquora::config::get_rumble_strength(), rumble + 1);
    EXPECT_EQ(data_value(), "rumble_strength") << "the slider kept the focus";
    key(Rml::Input::KI_DOWN);
    EXPECT_EQ(data_value(), "gyro_sensitivity") << described();
    key(Rml::Input::KI_UP);
    key(Rml::Input::KI_UP);
    ASSERT_EQ(focus()->GetTagName(), "tab") << "Up from the top row reaches the tabs";

    // The Graphics tab by the arrows and Return; Down reaches its first
    // row's options, the arrows move along them and Return chooses one.
    const Rml::Input::KeyIdentifier towards_graphics =
        focus()->GetAbsoluteLeft() < document->GetElementById("config__tab-graphics")->GetAbsoluteLeft()
            ? Rml::Input::KI_RIGHT
            : Rml::Input::KI_LEFT;
    ASSERT_TRUE(until(towards_graphics, [&] { return described() == "config__tab-graphics"; }));
    key(Rml::Input::KI_RETURN);
    EXPECT_EQ(tabset->GetActiveTab(), 2);
    key(Rml::Input::KI_DOWN);
    ASSERT_EQ(focus()->GetAttribute<std::string>("name", ""), "res_option") << described();
    ASSERT_TRUE(until(Rml::Input::KI_LEFT, [&] { return described() == "input res_option=Original "; }));
    for (const std::string value : {"Original2x", "Auto"}) {
        key(Rml::Input::KI_RIGHT);
        EXPECT_EQ(described(), "input res_option=" + value + " ");
    }
    key(Rml::Input::KI_LEFT);
    key(Rml::Input::KI_RETURN);
    EXPECT_EQ(pending_graphics_config().res_option, vantrel::renderer::Resolution::Original2x);
    // An option this device cannot do (no MSAA support here) is disabled
    // and out of the keys' reach; "None" stays in reach.
    std::vector<Rml::Element*> inputs;
    document->GetElementsByTagName(inputs, "input");
    int msaa = 0;
    for (Rml::Element* e : inputs) {
        if (e->GetAttribute<std::string>("name", "") != "msaa_option") continue;
        ++msaa;
        const bool none = e->GetAttribute<std::string>("value", "") == "None";
        EXPECT_EQ(e->IsPseudoClassSet("disabled"), !none) << e->GetAttribute<std::string>("value", "");
        EXPECT_EQ(Rml::CanFocusElement(e) == 0, none) << e->GetAttribute<std::string>("value", "");
    }
    EXPECT_EQ(msaa, 4);

    // Down past the last row: the footer's buttons (the restart button is
    // never shown).
    ASSERT_TRUE(until(Rml::Input::KI_DOWN, [&] { return focus()->GetParentNode()->IsClassSet("config__footer"); }))
        << described();
    hide_restart_button();
    context->Update();
    std::set<std::string> footer;
    for (int i = 0; i < 4; ++i) {
        footer.insert(described());
        key(Rml::Input::KI_RIGHT);
    }
    for (int i = 0; i < 4; ++i) {
        footer.insert(described());
        key(Rml::Input::KI_LEFT);
    }
    EXPECT_EQ(footer, (std::set<std::string>{"config__quit-game-button", "config__close-menu-button"}));

    // Escape: the graphics option changed, so the question comes first,
    // focused on Discard; Left and Return choose Apply, which makes the live
    // options the chosen ones, closes the menu and saves the settings.
    key(Rml::Input::KI_ESCAPE);
    ASSERT_TRUE(zephrui::is_prompt_open());
    EXPECT_TRUE(is_config_menu_shown());
    EXPECT_EQ(saves, 0);
    key(Rml::Input::KI_LEFT);
    key(Rml::Input::KI_RETURN);
    EXPECT_FALSE(zephrui::is_prompt_open());
    EXPECT_FALSE(is_config_menu_shown());
    EXPECT_EQ(saves, 1);
    EXPECT_EQ(vantrel::get_graphics_config().res_option, vantrel::renderer::Resolution::Original2x);
    EXPECT_EQ(velquora::config::get_rumble_strength(), rumble + 1);
    zephrui::hide_all_contexts();
    set_config_saver_for_tests(nullptr);
    zephrui::reset_prompt_for_tests();
}

// The help line of the General, Graphics and Sound lists: nothing shows
// while no row has the focus; the pointer entering an option row shows one
// sentence about that option in its list's line (never the row's number),
// and empties the other lists' lines. Every option row of the three lists
// carries its own sentence.
TEST_F(MenuDocuments, TheHelpLineShowsTheSentenceOfTheRowThePointerEntered) {
    as_in_the_window();
    Rml::ElementDocument* document = get_config_menu_context_id().get_document();
    ASSERT_NE(document, nullptr);
    open_config_tab(0);
    zephrui::show_context(get_config_menu_context_id());
    context->Update();
    auto help_of = [&](const char* list) {
        std::vector<Rml::Element*> lines;
        document->GetElementById(list)->GetElementsByClassName(lines, "config__help");
        EXPECT_EQ(lines.size(), 1u) << list;
        return lines.empty() ? nullptr : lines.front();
    };
    auto text_of_line = [](const Rml::Element* line) {
        std::string text;
        for (int i = 0; i < line->GetNumChildren(); ++i)
            if (const auto* t = dynamic_cast<const Rml::ElementText*>(line->GetChild(i))) text += t->GetText();
        return text;
    };
    const char* lists[] = {"config__general", "config__graphics", "config__sound"};
    std::size_t rows = 0;
    for (const char* list : lists) {
        std::vector<Rml::Element*> found;
        document->GetElementById(list)->GetElementsByClassName(found, "config__row");
        for (const Rml::Element* row : found) {
            if (!row->GetAttribute("data-event-mouseover")) continue;
            const std::string sentence = row->GetAttribute<std::string>("title", "");
            EXPECT_GT(sentence.size(), 10u) << list << " " << row->GetAttribute<std::string>("data-event-mouseover", "");
            EXPECT_EQ(sentence.back(), '.') << sentence;
            ++rows;
        }
    }
    EXPECT_EQ(rows, 13u + 9u + 1u);

    Rml::Element* general_help = help_of("config__general");
    ASSERT_NE(general_help, nullptr);
    EXPECT_EQ(general_help->GetProperty(Rml::PropertyId::Display)->Get<int>(), 0);  // no row has the focus

    std::vector<Rml::Element*> general_rows;
    document->GetElementById("config__general")->GetElementsByClassName(general_rows, "config__row");
    ASSERT_FALSE(general_rows.empty());
    // Over the first row's name, as the pointer enters it.
    general_rows.front()->GetChild(0)->DispatchEvent(Rml::EventId::Mouseover, {});
    context->Update();
    EXPECT_NE(general_help->GetProperty(Rml::PropertyId::Display)->Get<int>(), 0);
    EXPECT_EQ(text_of_line(general_help), "How strongly the controller rumbles.");

    open_config_tab(3);
    context->Update();
    std::vector<Rml::Element*> sound_rows;
    document->GetElementById("config__sound")->GetElementsByClassName(sound_rows, "config__row");
    ASSERT_EQ(sound_rows.size(), 1u);
    sound_rows.front()->DispatchEvent(Rml::EventId::Mouseover, {});
    context->Update();
    EXPECT_EQ(text_of_line(help_of("config__sound")), sound_rows.front()->GetAttribute<std::string>("title", ""));
    EXPECT_EQ(text_of_line(general_help), "");
    EXPECT_EQ(text_of_line(help_of("config__graphics")), "");
    zephrui::hide_all_contexts();
}

// The Controls tab's list of bindings is taller than the window: its panel
// takes the height the tab strip leaves and scrolls, and Down through the
// list keeps the focused button inside the panel.
TEST_F(MenuDocuments, TheControlsPanelScrollsWithTheFocus) {
    as_in_the_window();
    open_config_tab(1);
    zephrui::show_context(get_config_menu_context_id());
    context->Update();
    Rml::ElementDocument* document = get_config_menu_context_id().get_document();
    ASSERT_NE(document, nullptr);
    Rml::Element* panel = document->GetElementById("config__controls");
    Rml::Element* window = document->GetElementById("window");
    ASSERT_TRUE(panel && window);
    EXPECT_LE(panel->GetAbsoluteTop() + panel->GetOffsetHeight(), window->GetAbsoluteTop() + window->GetOffsetHeight());
    EXPECT_GT(panel->GetScrollHeight(), panel->GetClientHeight()) << "the list fits: nothing to scroll";
    ASSERT_TRUE(document->GetElementById("config__input-device")->Focus());
    float deepest = 0;
    for (int i = 0; i < 30; ++i) {
        context->ProcessKeyDown(Rml::Input::KI_DOWN, 0);
        context->Update();
        Rml::Element* focus = context->GetFocusElement();
        bool in_panel = false;
        for (Rml::Element* e = focus; e && !in_panel; e = e->GetParentNode()) in_panel = e == panel;
        if (!in_panel) break;  // the footer's buttons below the list
        const float top = focus->GetAbsoluteTop(), bottom = top + focus->GetOffsetHeight();
        const float panel_top = panel->GetAbsoluteTop() + panel->GetClientTop();
        EXPECT_GE(top, panel_top - 0.5f) << i;
        EXPECT_LE(bottom, panel_top + panel->GetClientHeight() + 0.5f) << i;
        deepest = std::max(deepest, panel->GetScrollTop());
    }
    EXPECT_GT(deepest, 0) << "Down never scrolled the list";
    zephrui::hide_all_contexts();
}

// The engine takes every face the UI loads: Debian's faces in their roles
// and the generated prompt-icon face.
TEST_F(MenuDocuments, TheEngineLoadsEveryFaceOfTheAssets) {
    const std::vector<std::pair<std::string, bool>> faces = {
        {"/usr/share/fonts/truetype/lato/Lato-Regular.ttf", false},
        {"/usr/share/fonts/truetype/lato/Lato-Italic.ttf", false},
        {"/usr/share/fonts/truetype/lato/Lato-Bold.ttf", false},
        {"/usr/share/fonts/truetype/lato/Lato-BoldItalic.ttf", false},
        {"/usr/share/fonts/opentype/inter/Inter-Regular.otf", false},
        {"/usr/share/fonts/truetype/ancient-scripts/Symbola_hint.ttf", true},
        {VQ_PROMPTFONT_PATH, false}};
    for (const auto& [path, fallback] : faces) EXPECT_TRUE(Rml::LoadFontFace(path, fallback)) << path;
}

// The generated prompt-icon face has a glyph for each of the hints' characters.
TEST(PromptFont, HasAGlyphForEachHintCharacter) {
    FT_Library library = nullptr;
    ASSERT_EQ(FT_Init_FreeType(&library), 0);
    FT_Face face = nullptr;
    ASSERT_EQ(FT_New_Face(library, VQ_PROMPTFONT_PATH, 0, &face), 0);
    for (const FT_ULong code : {0x21CEu, 0x2424u, 0x242Bu, 0x242Eu, 0x242Fu, 0xFF26u}) {
        const FT_UInt index = FT_Get_Char_Index(face, code);
        EXPECT_NE(index, 0u) << std::hex << code;
        EXPECT_EQ(FT_Load_Glyph(face, index, FT_LOAD_NO_SCALE), 0);
        EXPECT_GT(face->glyph->outline.n_points, 0) << std::hex << code;
    }
    EXPECT_EQ(FT_Get_Char_Index(face, 'A'), 0u);
    FT_Done_Face(face);
    FT_Done_FreeType(library);
}

}  // namespace

// The mod details panel in a headless context: what it shows for a mod, its
// navigation, and the callbacks it reports to.
#include <gtest/gtest.h>

#include <string>

#include "rml/Element.h"
#include "ui_fixture.h"
#include "zephrui/mod_details_panel.h"

namespace {

using namespace zephrui;

// Gives each test a new panel, a button standing for the entry in the mod list, and details to
// show. Panel and entry share one root, so navigation between them can name ids.
class DetailsPanel : public uitest::OpenContextTest {
protected:
    void SetUp() override {
        OpenContextTest::SetUp();
        panel = make_under<ModDetailsPanel>(id.get_root_element());
        entry = make_under<Button>(id.get_root_element(), "entry", ButtonStyle::Primary);
        details.display_name = "Better Camera";
        details.description = "Turns the camera smoothly.";
        // The suffix carries its own dash, so the four parts read "1.2.3-beta".
        details.version = {1, 2, 3, "-beta"};
        details.authors = {"Ana", "Bo"};
    }
    // Runs a round of updates first, so a text set just before is already in the element.
    std::string text_of(const Element* e) {
        id.process_updates();
        auto* text = dynamic_cast<Rml::ElementText*>(e->get_base()->GetFirstChild());
        return text ? text->GetText() : "";
    }
    // Looks only at what is set on the element itself, so a value from a style sheet does not
    // count, and gives null if there is none.
    static const Rml::Property* nav(const Element* e, Rml::PropertyId direction) {
        return e->get_base()->GetLocalProperty(direction);
    }
    // A target is stored as a string such as "#tab_mods". An unset direction and a keyword both
    // come back as an empty string.
    static std::string nav_text(const Element* e, Rml::PropertyId direction) {
        const Rml::Property* p = nav(e, direction);
        return p && p->unit == Rml::Unit::STRING ? p->Get<std::string>() : "";
    }
    // True only if the direction was explicitly set to keyword 0, so it tells "none" apart from
    // never set.
    static bool nav_none(const Element* e, Rml::PropertyId direction) {
        const Rml::Property* p = nav(e, direction);
        return p && *p == Rml::Property(0, Rml::Unit::KEYWORD);
    }
    static int display_keyword(const Element* e) {
        const Rml::Property* p = e->get_base()->GetLocalProperty(Rml::PropertyId::Display);
        return p ? p->Get<int>() : -1;
    }

    ModDetailsPanel* panel = nullptr;
    Button* entry = nullptr;
    zephr::ModDetails details;
};

TEST_F(DetailsPanel, ShowsTheModsTexts) {
    EXPECT_EQ(panel->get_type_name(), "ModDetailsPanel");
    // The four flags are, in order: toggle on, toggle usable, notice shown, configure button
    // usable.
    panel->set_mod_details(details, "?/mods/cam/thumb", true, true, false, true);
    EXPECT_EQ(text_of(panel->title_label()), "Better Camera");
    EXPECT_EQ(text_of(panel->version_label()), "1.2.3-beta");
    EXPECT_EQ(text_of(panel->authors_label()), "Authors: Ana, Bo");
    EXPECT_EQ(text_of(panel->description_label()), "Turns the camera smoothly.");
    EXPECT_EQ(panel->thumbnail_image()->get_base()->GetAttribute<Rml::String>("src", ""), "?/mods/cam/thumb");
    EXPECT_EQ(text_of(panel->enable_label()), "A currently enabled mod requires this mod");
    details.authors.clear();
    // With no authors the label must end at the colon, without a trailing space.
    panel->set_mod_details(details, "", true, true, false, true);
    EXPECT_EQ(text_of(panel->authors_label()), "Authors:");
}

TEST_F(DetailsPanel, ShowingAModNeverReportsAToggleChange) {
    int toggled = 0;
    panel->set_mod_toggled_callback([&](bool) { ++toggled; });
    panel->set_mod_details(details, "", true, true, false, false);
    EXPECT_TRUE(panel->enable_toggle()->is_checked());
    panel->set_mod_details(details, "", false, true, false, false);
    EXPECT_FALSE(panel->enable_toggle()->is_checked());
    EXPECT_EQ(toggled, 0);
    // The callback was in place all along, which this direct call proves, so the zero above means
    // that showing a mod set the toggle silently.
    panel->toggle_changed(true);
    EXPECT_EQ(toggled, 1);
}

TEST_F(DetailsPanel, CallbacksBeforeTheMenuSetsThemDoNothing) {
    // No callback is set yet, and calling an empty std::function would throw. Getting past these
    // two lines is the check.
    panel->toggle_changed(true);
    panel->configure_pressed();
    int pressed = 0;
    panel->set_mod_configure_pressed_callback([&] { ++pressed; });
    panel->configure_pressed();
    EXPECT_EQ(pressed, 1);
}

TEST_F(DetailsPanel, NoticeShowsExactlyForAnAutoEnabledMod) {
    panel->set_mod_details(details, "", true, false, true, false);
    EXPECT_EQ(display_keyword(panel->enable_label()), static_cast<int>(Display::Block));
    EXPECT_FALSE(panel->enable_toggle()->is_enabled());
    panel->set_mod_details(details, "", true, true, false, false);
    EXPECT_EQ(display_keyword(panel->enable_label()), static_cast<int>(Display::None));
    EXPECT_TRUE(panel->enable_toggle()->is_enabled());
    EXPECT_FALSE(panel->configure_button()->is_enabled());
}

TEST_F(DetailsPanel, NavigationFollowsWhatCanBeUsed) {
    using P = Rml::PropertyId;
    // Up leads to the tab from the moment the panel is made, while left stays closed until
    // setup_mod_navigation is given an entry.
    EXPECT_EQ(nav_text(panel->enable_toggle(), P::NavUp), "#tab_mods");
    EXPECT_EQ(nav_text(panel->configure_button(), P::NavUp), "#tab_mods");
    EXPECT_TRUE(nav_none(panel->enable_toggle(), P::NavLeft));
    EXPECT_TRUE(nav_none(panel->configure_button(), P::NavLeft));

    panel->set_mod_details(details, "", true, true, false, true);
    // Must follow set_mod_details, since the links depend on what is usable at the time. With both
    // usable the row is entry, toggle, configure button.
    panel->setup_mod_navigation(entry);
    EXPECT_EQ(nav_text(panel->enable_toggle(), P::NavRight), "#" + panel->configure_button()->get_id());
    EXPECT_EQ(nav_text(panel->enable_toggle(), P::NavLeft), "#" + entry->get_id());
    EXPECT_EQ(nav_text(panel->configure_button(), P::NavLeft), "#" + panel->enable_toggle()->get_id());

    // With neither usable the toggle has nothing to its right, and the configure button skips the
    // toggle and leads back to the entry.
    panel->set_mod_details(details, "", true, false, false, false);
    panel->setup_mod_navigation(entry);
    EXPECT_TRUE(nav_none(panel->enable_toggle(), P::NavRight));
    EXPECT_EQ(nav_text(panel->configure_button(), P::NavLeft), "#" + entry->get_id());

    panel->set_mod_details(details, "", true, true, false, true);
    // The details said that the toggle was usable. Turning it off afterwards must count as well,
    // so the button again leads past it to the entry.
    panel->disable_toggle();
    panel->setup_mod_navigation(entry);
    EXPECT_EQ(nav_text(panel->configure_button(), P::NavLeft), "#" + entry->get_id());
}

}  // namespace

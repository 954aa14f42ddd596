// The mod list's entry button, its view and the animated spacers, in a
// headless context with a fake clock.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "rml/Element.h"
#include "testbench/fake_clock.h"
#include "ui_fixture.h"
#include "zephrui/mod_entry.h"
#include "zephrui/mod_menu_services.h"

namespace {

using namespace zephrui;

// The fake clock counts in nanoseconds, so 50 * ms is 50 milliseconds.
constexpr int64_t ms = 1'000'000;

class ModEntries : public uitest::OpenContextTest {
protected:
    void SetUp() override {
        OpenContextTest::SetUp();
        // The callback queue is global, so leftovers from making the context are dropped before a
        // test counts.
        take_queued_ui_callbacks();
    }
    // How many Update events the element handled since the last call (the
    // element forwards every handled event to a registered mod callback).
    static int updates() {
        // Taking the queue also empties it, which is why the next call starts from zero.
        int n = 0;
        for (const QueuedCallback& c : take_queued_ui_callbacks()) n += c.event.type == EventType::Update;
        return n;
    }
    // Reads the height written on the element, which must agree with the spacer's own number. An
    // ASSERT cannot be used in a function that returns a value, so a missing property is reported
    // and then answered with -1.
    static float height_dp(const Element* e) {
        const Rml::Property* p = e->get_base()->GetLocalProperty(Rml::PropertyId::Height);
        EXPECT_NE(p, nullptr);
        if (p == nullptr) return -1;
        EXPECT_EQ(p->unit, Rml::Unit::DP);
        return p->Get<float>();
    }
    static std::string text_of(const Element* e) {
        auto* text = dynamic_cast<Rml::ElementText*>(e->get_base()->GetFirstChild());
        return text ? text->GetText() : "";
    }

    testbench::FakeClock clock;
    // Declared after the clock, so it is destroyed first and never refers to a clock that is gone.
    testbench::ScopedHostClock use_clock{clock};
};

TEST_F(ModEntries, SpacerOpensAtAThousandDpPerSecondWithoutOvershoot) {
    auto* spacer = make_under<ModEntrySpacer>(id.get_root_element());
    // Registered only so that the spacer's events land in the queue that updates() counts.
    spacer->register_callback(1, 0x80001000, 0);
    // Without animation the height is there at once, before any update round.
    spacer->set_target_height(128, false);
    EXPECT_FLOAT_EQ(spacer->current_height(), 128);
    EXPECT_FLOAT_EQ(height_dp(spacer), 128);

    spacer->set_target_height(0, true);
    // 50 ms at 1000 dp per second is 50 dp, so 128 becomes 78.
    clock.advance(50 * ms);
    id.process_updates();
    EXPECT_FLOAT_EQ(spacer->current_height(), 78);
    EXPECT_FLOAT_EQ(height_dp(spacer), 78);
    // A long pause moves it to the target and no further.
    clock.advance(5000 * ms);
    id.process_updates();
    EXPECT_FLOAT_EQ(spacer->current_height(), 0);
    EXPECT_FLOAT_EQ(height_dp(spacer), 0);
    // One step for each of the two rounds.
    EXPECT_EQ(updates(), 2);
    clock.advance(50 * ms);
    id.process_updates();
    EXPECT_EQ(updates(), 0);  // arrived: it asks for no more steps
}

TEST_F(ModEntries, SpacerSnapsWithinAHundredthOfADp) {
    auto* spacer = make_under<ModEntrySpacer>(id.get_root_element());
    spacer->register_callback(1, 0x80001000, 0);
    id.process_updates();  // the context's first round after the spacer was made
    // Throws away the count so far, so that only events after this line matter.
    updates();
    spacer->set_target_height(0.005f, true);  // already close: snaps at once
    EXPECT_FLOAT_EQ(spacer->current_height(), 0.005f);
    EXPECT_FLOAT_EQ(height_dp(spacer), 0.005f);
    id.process_updates();
    EXPECT_EQ(updates(), 0);

    spacer->set_target_height(10, true);
    clock.advance(9 * ms + 995'000);  // 9.995 dp of 10: the rest is below 0.01
    id.process_updates();
    EXPECT_FLOAT_EQ(spacer->current_height(), 10);
    // The step that snaps to the target is also the last one, as the next round shows.
    EXPECT_EQ(updates(), 1);
    id.process_updates();
    EXPECT_EQ(updates(), 0);
}

TEST_F(ModEntries, SpacerBackAndForthClosesOneAndOpensTheOther) {
    auto* a = make_under<ModEntrySpacer>(id.get_root_element());
    auto* b = make_under<ModEntrySpacer>(id.get_root_element());
    a->set_target_height(128, false);
    a->set_target_height(0, true);
    b->set_target_height(128, true);
    // 100 ms moves each by 100 dp: a from 128 down to 28, b from 0 up to 100.
    clock.advance(100 * ms);
    id.process_updates();
    EXPECT_FLOAT_EQ(a->current_height(), 28);
    EXPECT_FLOAT_EQ(b->current_height(), 100);
    // Turning round midway goes on from the current heights: 28 + 20 = 48 and 100 - 20 = 80. The
    // two still add up to 128, so the list keeps its length.
    a->set_target_height(128, true);
    b->set_target_height(0, true);
    clock.advance(20 * ms);
    id.process_updates();
    EXPECT_FLOAT_EQ(a->current_height(), 48);
    EXPECT_FLOAT_EQ(b->current_height(), 80);
}

TEST_F(ModEntries, ButtonRoutesFocusHoverAndDrag) {
    auto* button = make_under<ModEntryButton>(id.get_root_element(), 3u);
    EXPECT_EQ(button->get_type_name(), "ModEntryButton");
    EXPECT_EQ(button->view()->get_type_name(), "ModEntryView");
    EXPECT_EQ(button->get_base()->GetId().rfind("ModEntryButton-", 0), 0u);
    std::vector<std::string> calls;
    // Also records whether the view has its focus look at the moment of the call, which makes the
    // order of the two visible.
    button->set_mod_selected_callback([&](uint32_t index) {
        calls.push_back("selected " + std::to_string(index) +
                        (button->view()->is_style_enabled("focus") ? " focused" : " unfocused"));
    });
    button->set_mod_drag_callback([&](uint32_t index, EventDrag drag) {
        calls.push_back("drag " + std::to_string(index) + " " + std::to_string(static_cast<int>(drag.x)) + " " +
                        std::to_string(static_cast<int>(drag.y)) + " " +
                        std::to_string(static_cast<uint32_t>(drag.phase)));
    });

    button->handle_event({EventType::Focus, EventFocus{true}});
    EXPECT_TRUE(button->view()->is_style_enabled("focus"));
    button->handle_event({EventType::Focus, EventFocus{false}});  // focus lost selects again
    EXPECT_FALSE(button->view()->is_style_enabled("focus"));
    button->handle_event({EventType::Hover, EventHover{true}});
    EXPECT_TRUE(button->view()->is_style_enabled("hover"));
    button->handle_event({EventType::Hover, EventHover{false}});
    EXPECT_FALSE(button->view()->is_style_enabled("hover"));
    button->handle_event({EventType::Drag, EventDrag{12, 34, DragPhase::Move}});
    button->handle_event({EventType::Click, EventClick{1, 2}});
    // The callback runs before the view's look changes: gaining focus reports "unfocused" and
    // losing it "focused". Hover and click report nothing, and the final 2 is the number of
    // DragPhase::Move.
    EXPECT_EQ(calls, (std::vector<std::string>{"selected 3 unfocused", "selected 3 focused", "drag 3 12 34 2"}));
}

TEST_F(ModEntries, FocusBorderPulsesOnlyWhileFocused) {
    auto* button = make_under<ModEntryButton>(id.get_root_element(), 0u);
    ModEntryView* view = button->view();
    // The callback goes on the view and not on the button, because the view is the one that
    // animates.
    view->register_callback(1, 0x80001000, 0);
    button->set_focus(true);
    id.process_updates();
    EXPECT_EQ(updates(), 1);
    // Half of the 750 ms period, where the colour is furthest from where it began.
    clock.advance(375 * ms);
    id.process_updates();
    EXPECT_EQ(updates(), 1);
    const Rml::Colourb pulsing = view->get_base()->GetProperty(Rml::PropertyId::BorderLeftColor)->Get<Rml::Colourb>();
    EXPECT_EQ(pulsing, Rml::Colourb(23, 214, 232, 255));  // the middle of the 750 ms period
    button->set_focus(false);
    id.process_updates();
    EXPECT_EQ(updates(), 1);  // the last step, which stops the loop
    id.process_updates();
    EXPECT_EQ(updates(), 0);
    // The stopping step must also put the plain colour back, or the border would stay at whatever
    // shade the pulse had reached.
    const Rml::Colourb plain = view->get_base()->GetProperty(Rml::PropertyId::BorderLeftColor)->Get<Rml::Colourb>();
    EXPECT_EQ(plain, Rml::Colourb(242, 242, 242, 12));
}

TEST_F(ModEntries, ViewShowsDetailsThumbnailAndEnabledLook) {
    auto* button = make_under<ModEntryButton>(id.get_root_element(), 0u);
    zephr::ModDetails details;
    details.display_name = "Better Camera";
    details.short_description = "Smoother turns";
    button->set_mod_details(details);
    // The mod id "cam" becomes the image source "?/mods/cam/thumb".
    button->set_mod_thumbnail(mod_thumbnail_source("cam"));
    id.process_updates();
    EXPECT_EQ(text_of(button->view()->name_label()), "Better Camera");
    EXPECT_EQ(text_of(button->view()->description_label()), "Smoother turns");
    EXPECT_EQ(button->view()->thumbnail()->get_base()->GetAttribute<Rml::String>("src", ""), "?/mods/cam/thumb");
    // A disabled mod is shown at half opacity, and enabling it must bring back the full 1.0.
    button->set_mod_enabled(false);
    EXPECT_FLOAT_EQ(button->view()->get_base()->GetProperty(Rml::PropertyId::Opacity)->Get<float>(), 0.5f);
    button->set_mod_enabled(true);
    EXPECT_FLOAT_EQ(button->view()->get_base()->GetProperty(Rml::PropertyId::Opacity)->Get<float>(), 1.0f);
    // Being selected shows as the "checked" style, separate from the "focus" style that follows
    // the focus events.
    button->set_selected(true);
    EXPECT_TRUE(button->view()->is_style_enabled("checked"));
}

}  // namespace

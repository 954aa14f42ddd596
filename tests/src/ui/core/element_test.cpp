// The element core: text escaping, the enabled state, extra state styles,
// re-applying styles, and the translation of engine events.
#include "zephrui/element.h"

#include <gtest/gtest.h>

#include <sstream>

#include "rml/ElementDocument.h"
#include "ui_fixture.h"
#include "zephrui/mod_menu_services.h"

namespace {

using namespace zephrui;
using uitest::RecordingElement;
using P = Rml::PropertyId;

// Exercises the element core: escaping as a plain function first, then elements created under the
// root of an open context. Tests act through an element's setters or by dispatching events at its
// engine element, and read the outcome from the engine's properties and children or from the
// events the element stored. The text test sends the escapes through the engine's markup parser
// and back. The translation table near the end turns events into strings, so that what a target
// and its parent received can be compared as two lists.
TEST(EscapeText, ReplacesTheFiveMarkupBytesAndNothingElse) {
    const std::pair<const char*, const char*> table[] = {
        {"", ""},
        {"plain", "plain"},
        {"a<b", "a&lt;b"},
        {"x>y", "x&gt;y"},
        {"Tom & \"Jerry\"", "Tom &amp; &quot;Jerry&quot;"},
        {"line\nnext\n", "line<br/>next<br/>"},
        {"'single' \t\r", "'single' \t\r"},
        {"&lt;", "&amp;lt;"},
        {"\xC3\xA9\xF0\x9F\x99\x82", "\xC3\xA9\xF0\x9F\x99\x82"},
    };
    for (const auto& [in, out] : table) EXPECT_EQ(escape_text(in), out) << in;
}

class Elements : public uitest::OpenContextTest {
protected:
    // The unique_ptr is handed to the context, so tests hold plain pointers and must not delete
    // them. The downcast is sound because the object is created as a RecordingElement in the same
    // expression.
    RecordingElement* make(Element* parent, uint32_t mask, bool can_set_text = false) {
        return static_cast<RecordingElement*>(
            id.add_resource(std::make_unique<RecordingElement>(parent, mask, "div", can_set_text)));
    }
};

// Keeps the Enable events alone, one flag each in order of arrival: {false, true} means disabled
// once, then enabled once. std::get throws if such an event carries any other payload.
std::vector<bool> enable_events(const RecordingElement& element) {
    std::vector<bool> out;
    for (const Event& event : element.events)
        if (event.type == EventType::Enable) out.push_back(std::get<EventEnable>(event.payload).active);
    return out;
}

TEST_F(Elements, DisablingAParentTellsOnlyTheDescendantsThatAskedAndKeepsTheAttribute) {
    const uint32_t enable = event_mask(EventType::Enable);
    RecordingElement* parent = make(id.get_root_element(), 0);
    RecordingElement* asked = make(parent, enable);
    RecordingElement* silent = make(parent, 0);
    // Placed under the element that did not ask, so the change has to travel through a parent that
    // gets no event itself.
    RecordingElement* grandchild = make(silent, enable);
    RecordingElement* own_off = make(parent, enable);
    // Switched off by its own flag before the parent is touched, so the parent's later changes
    // never alter whether it is effectively enabled.
    own_off->set_enabled(false);
    EXPECT_EQ(enable_events(*own_off), std::vector<bool>{false});

    parent->set_enabled(false);
    EXPECT_EQ(enable_events(*asked), std::vector<bool>{false});
    EXPECT_EQ(enable_events(*grandchild), std::vector<bool>{false});
    EXPECT_TRUE(silent->events.empty());
    EXPECT_EQ(enable_events(*own_off), std::vector<bool>{false}) << "already disabled: nothing sent";
    for (RecordingElement* e : {parent, asked, silent, grandchild}) {
        EXPECT_FALSE(e->is_enabled());
        EXPECT_TRUE(e->get_base()->IsPseudoClassSet("disabled"));
    }

    parent->set_enabled(false);  // the same value again sends nothing
    EXPECT_EQ(enable_events(*asked).size(), 1u);

    parent->set_enabled(true);
    EXPECT_EQ(enable_events(*asked), (std::vector<bool>{false, true}));
    EXPECT_EQ(enable_events(*grandchild), (std::vector<bool>{false, true}));
    EXPECT_EQ(enable_events(*own_off), std::vector<bool>{false}) << "its own flag keeps it disabled";
    EXPECT_FALSE(own_off->is_enabled());
    // Enabling again writes false into the attribute and does not remove it. Its mere presence
    // therefore says nothing about the state; the value and the pseudo class do.
    const Rml::Variant* attribute = grandchild->get_base()->GetAttribute("disabled");
    ASSERT_NE(attribute, nullptr) << "the attribute stays present";
    EXPECT_EQ(*attribute, Rml::Variant(false));
    EXPECT_FALSE(grandchild->get_base()->IsPseudoClassSet("disabled"));
}

// Expected values are built as whole engine properties, so they carry the COLOUR unit along with
// the bytes.
Rml::Property red() { return {Rml::Colourb(255, 0, 0, 255), Rml::Unit::COLOUR}; }
Rml::Property blue() { return {Rml::Colourb(0, 0, 255, 255), Rml::Unit::COLOUR}; }

TEST_F(Elements, AStyleWithTwoStateNamesAppliesOnlyWhileBothAreOn) {
    RecordingElement* element = make(id.get_root_element(), 0);
    Style* style = id.create_style();
    style->set_color({255, 0, 0, 255});
    element->add_style(style, {"hover", "focus"});
    Rml::Element* base = element->get_base();
    // A copy, not a pointer: the engine's property changes below, and the first check needs the
    // value from before any state was on.
    const Rml::Property initial = *base->GetProperty(P::Color);

    element->set_style_enabled("hover", true);
    EXPECT_EQ(*base->GetProperty(P::Color), initial);
    element->set_style_enabled("focus", true);
    EXPECT_TRUE(element->is_style_enabled("focus"));
    EXPECT_EQ(*base->GetProperty(P::Color), red());
    // Turning one of the two names off ends the style, but the element has no colour of its own
    // yet, so there is nothing to put in place of red.
    element->set_style_enabled("hover", false);
    EXPECT_EQ(*base->GetProperty(P::Color), red()) << "a value only an extra style set stays";

    // Now the element has a colour to fall back on. Focus is still on from above, so switching
    // hover on completes the pair again and red covers blue until focus goes.
    element->set_color({0, 0, 255, 255});
    element->set_style_enabled("hover", true);
    EXPECT_EQ(*base->GetProperty(P::Color), red()) << "the extra style, applied later, wins";
    element->set_style_enabled("focus", false);
    EXPECT_EQ(*base->GetProperty(P::Color), blue()) << "the element's own style comes back";
}

// The observer is handed only an element and a property id, so the element to watch and the
// running count have to live outside it. Sets on other elements are left out by comparing
// addresses.
const Rml::Element* g_counted = nullptr;
int g_set_count = 0;
void count_sets(const Rml::Element& element, Rml::PropertyId) {
    if (&element == g_counted) ++g_set_count;
}

TEST_F(Elements, ApplyingStylesSetsOnlyTheValuesThatDiffer) {
    RecordingElement* element = make(id.get_root_element(), 0);
    element->set_width(10, Unit::Float);
    element->set_height(5, Unit::Float);
    Style* hover = id.create_style();
    // The same width as the element's own, so of the two values in this style only the colour is
    // new to the engine.
    hover->set_width(10, Unit::Float);
    hover->set_color({255, 0, 0, 255});
    element->add_style(hover, "hover");

    g_counted = element->get_base();
    // Counting starts after the setup, which itself sets properties on this element.
    g_set_count = 0;
    Rml::SetPropertySetObserver(count_sets);
    element->set_style_enabled("hover", true);
    EXPECT_EQ(g_set_count, 1) << "only the colour differed";
    // Width and height already match, and no own colour exists to replace red, so leaving the
    // state sets nothing. Red is therefore still there when hover comes back, and the count stays
    // at 1 through the last apply_styles too.
    element->set_style_enabled("hover", false);
    EXPECT_EQ(g_set_count, 1) << "the own style matches the engine";
    element->set_style_enabled("hover", true);
    EXPECT_EQ(g_set_count, 1);
    element->apply_styles();
    EXPECT_EQ(g_set_count, 1);
    // The observer is set for the whole engine and not for one context; left in place it would go
    // on comparing later elements with the address of one that is gone.
    Rml::SetPropertySetObserver(nullptr);
}

TEST_F(Elements, AChildIsTheLastOfItsParentAndATextParentKeepsNoList) {
    RecordingElement* parent = make(id.get_root_element(), 0);
    RecordingElement* first = make(parent, 0);
    RecordingElement* second = make(parent, 0);
    EXPECT_EQ(parent->get_children(), (std::vector<Element*>{first, second}));
    EXPECT_EQ(parent->get_base()->GetLastChild(), second->get_base());
    EXPECT_EQ(second->get_base()->GetProperty(P::Display)->Get<int>(), 1);
    EXPECT_EQ(second->get_base()->GetProperty(P::BoxSizing)->Get<int>(), 1);

    RecordingElement* label = make(parent, 0, true);
    // A child of a text element is attached in the engine but is missing from get_children, so
    // code that walks that list will not find it.
    RecordingElement* inside = make(label, 0);
    EXPECT_TRUE(label->get_children().empty());
    EXPECT_EQ(label->get_base()->GetLastChild(), inside->get_base());

    // The id is copied while the element is still in the tree, because the second remove_child
    // call needs it after the element has left.
    const ResourceId first_id = first->resource_id();
    EXPECT_TRUE(parent->remove_child(first_id));
    EXPECT_EQ(parent->get_children(), (std::vector<Element*>{second, label}));
    // Only direct children count: second and label remain, and the element inside label is not
    // included.
    EXPECT_EQ(parent->get_base()->GetNumChildren(), 2);
    EXPECT_FALSE(parent->remove_child(first_id)) << "no longer a child";
    const ResourceId second_id = second->resource_id();
    parent->clear_children();
    EXPECT_EQ(parent->get_base()->GetNumChildren(), 0);
    // clear_children takes away more than the engine nodes: the resource itself can no longer be
    // looked up, and the saved id raises error 13.
    EXPECT_EQ(uitest::raised_error([&] { get_resource(second_id); }), 13);
}

TEST_F(Elements, SetTextIsQueuedEscapedOnlyForTextElements) {
    RecordingElement* label = make(id.get_root_element(), 0, true);
    RecordingElement* box = make(id.get_root_element(), 0, false);
    label->set_text("1 < 2 & \"3\"\n");
    box->set_text("ignored");
    // set_text only queues the change; without this call the label would still have no children to
    // read.
    id.process_updates();
    std::string markup;
    // Rebuilds a string from what the engine parsed. Text nodes give back their characters, so
    // &lt; is < again, while the newline went in as <br/> and returns as an element, written here
    // by its tag name. The cast gives null for anything that is not text.
    for (int i = 0; i < label->get_base()->GetNumChildren(); ++i) {
        Rml::Element* child = label->get_base()->GetChild(i);
        auto* node = dynamic_cast<Rml::ElementText*>(child);
        markup += node ? node->GetText() : "<" + child->GetTagName() + ">";
    }
    EXPECT_EQ(markup, "1 < 2 & \"3\"<br>");
    EXPECT_EQ(box->get_base()->GetNumChildren(), 0);
}

TEST_F(Elements, CallbacksAreQueuedInOrderBeforeTheElementHandlesTheEvent) {
    // The queue is shared and tied to no element, so records left by an earlier test would break
    // the count of two below.
    take_queued_ui_callbacks();
    RecordingElement* element = make(id.get_root_element(), event_mask(EventType::Click));
    // Both registrations use the same first argument and differ in function and user data, which
    // tells apart two records from one callback and shows their order.
    element->register_callback(7, 0x80001000, 1);
    element->register_callback(7, 0x80002000, 2);
    element->get_base()->DispatchEvent("click", {{"mouse_x", 1.0f}, {"mouse_y", 2.0f}});
    const std::vector<QueuedCallback> queued = take_queued_ui_callbacks();
    ASSERT_EQ(queued.size(), 2u);
    EXPECT_EQ(queued[0].resource, element->resource_id().id);
    EXPECT_EQ(queued[0].callback.function, 0x80001000u);
    EXPECT_EQ(queued[1].callback.user_data, 2u);
    EXPECT_EQ(queued[1].event.type, EventType::Click);
    // Two callbacks give two records, yet the element handles the click just once.
    EXPECT_EQ(element->events.size(), 1u);
}

TEST_F(Elements, FocusAndNavigationReachTheEngineElement) {
    RecordingElement* target = make(id.get_root_element(), 0);
    // Stays outside the context until the last line of the test, so it can stand for a navigation
    // target that has not been registered.
    auto pending = std::make_unique<RecordingElement>(id.get_root_element(), 0, "div", false);
    RecordingElement* element = make(id.get_root_element(), 0);
    Rml::Element* base = element->get_base();
    element->set_nav(NavDirection::Down, pending.get());
    // GetLocalProperty sees only values set on this element, so an inherited or default value
    // cannot satisfy these checks.
    EXPECT_EQ(base->GetLocalProperty(P::NavDown)->Get<std::string>(), "#") << "not added yet: no id text";
    element->set_nav(NavDirection::Up, target);
    EXPECT_EQ(base->GetLocalProperty(P::NavUp)->Get<std::string>(), "#" + target->get_id());
    EXPECT_EQ(base->GetLocalProperty(P::NavUp)->unit, Rml::Unit::STRING);

    // Replaces the links made above: Up and Down held "#" strings and must now hold the same
    // keyword as the two sides that were never set.
    element->enable_focus();
    for (P nav : {P::NavUp, P::NavRight, P::NavDown, P::NavLeft})
        EXPECT_EQ(*base->GetLocalProperty(nav), Rml::Property(1, Rml::Unit::KEYWORD));
    EXPECT_EQ(*base->GetLocalProperty(P::TabIndex), Rml::Property(1, Rml::Unit::KEYWORD));
    EXPECT_EQ(*base->GetLocalProperty(P::Focus), Rml::Property(1, Rml::Unit::KEYWORD));
    // Showing a document moves the focus by default, so it has to come before the focus call that
    // is checked.
    id.get_document()->Show();
    element->focus();
    EXPECT_EQ(context->GetFocusElement(), base);
    element->blur();
    EXPECT_NE(context->GetFocusElement(), base);
    // The blur above has already taken the focus away, so if the refusal did not work, the next
    // focus call would visibly bring it back.
    element->set_focusable(false);
    element->focus();
    EXPECT_NE(context->GetFocusElement(), base) << "focus none refuses the focus";
    id.add_resource(std::move(pending));
}

// Returns whatever the test stores in value, so each alternative can be fed to the numeric
// conversions without a real input. It starts as monostate, which must convert to 0.
class ValuedElement : public RecordingElement {
public:
    using RecordingElement::RecordingElement;
    ElementValue get_element_value() override { return value; }
    ElementValue value = std::monostate{};
};

TEST_F(Elements, InputValuesConvertTheAlternativeHeld) {
    auto* element = static_cast<ValuedElement*>(
        id.add_resource(std::make_unique<ValuedElement>(id.get_root_element(), 0, "input", false)));
    EXPECT_EQ(element->get_input_value_u32(), 0u);
    EXPECT_EQ(element->get_input_value_double(), 0.0);
    // The literal's type picks the alternative held: 7.9f is a float, 2.5 a double, 12u an
    // unsigned integer. Dropping a suffix would quietly test a different conversion.
    element->value = 7.9f;
    EXPECT_EQ(element->get_input_value_u32(), 7u) << "cut toward zero";
    EXPECT_EQ(element->get_input_value_float(), 7.9f);
    element->value = 2.5;
    // 2.5 has an exact form in both float and double, so plain equality holds after narrowing.
    EXPECT_EQ(element->get_input_value_float(), 2.5f);
    element->value = 12u;
    EXPECT_EQ(element->get_input_value_double(), 12.0);
    element->value = -3.0f;
    EXPECT_EQ(element->get_input_value_u32(), 0u) << "no undefined conversion of a negative value";

    EXPECT_EQ(element->get_input_text(), "");
    element->set_input_text("abc");
    EXPECT_EQ(element->get_input_text(), "abc");
    element->set_src("icon.png");
    element->set_attribute("data-x", "1");
    EXPECT_EQ(element->get_base()->GetAttribute<std::string>("src", ""), "icon.png");
    EXPECT_EQ(element->get_base()->GetAttribute<std::string>("data-x", ""), "1");
}

// One line per event: the type and its payload.
std::string describe(const Event& event) {
    // The alternative held by the payload picks the branch at compile time. Flags print as 0 or 1
    // and enums as their numbers, so "Drag 1,2 2" is x 1, y 2, phase 2. Any alternative without a
    // branch prints as Update, so a new payload type needs its own line here.
    std::ostringstream out;
    std::visit(
        [&](const auto& p) {
            using T = std::decay_t<decltype(p)>;
            if constexpr (std::is_same_v<T, EventClick>) out << "Click " << p.x << "," << p.y;
            else if constexpr (std::is_same_v<T, EventFocus>) out << "Focus " << p.active;
            else if constexpr (std::is_same_v<T, EventHover>) out << "Hover " << p.active;
            else if constexpr (std::is_same_v<T, EventEnable>) out << "Enable " << p.active;
            else if constexpr (std::is_same_v<T, EventDrag>) out << "Drag " << p.x << "," << p.y << " " << static_cast<int>(p.phase);
            else if constexpr (std::is_same_v<T, EventText>) out << "Text " << p.text;
            else if constexpr (std::is_same_v<T, EventNavigate>) out << "Navigate " << static_cast<int>(p.direction);
            else if constexpr (std::is_same_v<T, EventMouseButton>)
                out << "MouseButton " << p.x << "," << p.y << " " << static_cast<int>(p.button) << " " << p.pressed;
            else out << "Update";
        },
        event.payload);
    return out.str();
}

// One dispatch and its outcome: type and parameters go to the engine unchanged, and the two lists
// are the exact descriptions expected, in order. An empty list means that nothing may arrive.
struct TranslationCase {
    const char* name;
    const char* type;
    Rml::Dictionary parameters;
    // Gives the target an input value before the dispatch.
    bool with_value;
    // Seen by the element the event is sent to.
    std::vector<std::string> inner;
    // Seen by its parent; empty where the event must not be passed up.
    std::vector<std::string> outer;
};

// Coordinates absent from the parameters come out as 0, but a missing button gives no event at
// all. Only the low byte of a key counts: 0x15A is 346, its low byte 0x5A is 90, so it acts like
// key 90 and gives direction 3.
const TranslationCase translation_cases[] = {
    {"ClickBubbles", "click", {{"mouse_x", 3.0f}, {"mouse_y", 4.0f}}, false, {"Click 3,4"}, {"Click 3,4"}},
    {"MousedownButton1IsRight", "mousedown", {{"button", 1}, {"mouse_x", 5.0f}, {"mouse_y", 6.0f}}, false,
     {"MouseButton 5,6 1 1"}, {"MouseButton 5,6 1 1"}},
    {"MouseupButton0", "mouseup", {{"button", 0}}, false, {"MouseButton 0,0 0 0"}, {"MouseButton 0,0 0 0"}},
    {"MousedownButton2IsMiddle", "mousedown", {{"button", 2}}, false, {"MouseButton 0,0 2 1"}, {"MouseButton 0,0 2 1"}},
    {"MousedownButton3", "mousedown", {{"button", 3}}, false, {}, {}},
    {"MousedownWithoutButton", "mousedown", {}, false, {}, {}},
    {"Key90IsLeft", "keydown", {{"key_identifier", 90}}, false, {"Navigate 3"}, {"Navigate 3"}},
    {"Key91IsUp", "keydown", {{"key_identifier", 91}}, false, {"Navigate 0"}, {"Navigate 0"}},
    {"Key92IsRight", "keydown", {{"key_identifier", 92}}, false, {"Navigate 1"}, {"Navigate 1"}},
    {"Key93IsDown", "keydown", {{"key_identifier", 93}}, false, {"Navigate 2"}, {"Navigate 2"}},
    {"Key94", "keydown", {{"key_identifier", 94}}, false, {}, {}},
    {"KeyLowByteCounts", "keydown", {{"key_identifier", 0x15A}}, false, {"Navigate 3"}, {"Navigate 3"}},
    {"DragMoveBubbles", "drag", {{"mouse_x", 1.0f}, {"mouse_y", 2.0f}}, false, {"Drag 1,2 2"}, {"Drag 1,2 2"}},
    {"DragstartOnlyAtTheTarget", "dragstart", {{"mouse_x", 1.0f}}, false, {"Drag 1,0 1"}, {}},
    {"DragendOnlyAtTheTarget", "dragend", {}, false, {"Drag 0,0 3"}, {}},
    {"MouseoverOnlyAtTheTarget", "mouseover", {}, false, {"Hover 1"}, {}},
    {"MouseoutOnlyAtTheTarget", "mouseout", {}, false, {"Hover 0"}, {}},
    {"Focus", "focus", {}, false, {"Focus 1"}, {}},
    {"Blur", "blur", {}, false, {"Focus 0"}, {}},
    {"ChangeWithValue", "change", {}, true, {"Text typed"}, {}},
    {"ChangeWithoutValue", "change", {}, false, {}, {}},
};

class Translation : public Elements, public ::testing::WithParamInterface<TranslationCase> {};

TEST_P(Translation, EngineEventsBecomeTheLayersEvents) {
    const TranslationCase& c = GetParam();
    // Both elements ask for the same events, so a difference between the two lists comes from the
    // translation and not from the masks.
    const uint32_t all = 0x3FE;
    RecordingElement* outer = make(id.get_root_element(), all);
    RecordingElement* inner = make(outer, all);
    // The change rows pass no parameters, so the word "typed" can only come from the element's own
    // value.
    if (c.with_value) inner->set_input_text("typed");
    inner->get_base()->DispatchEvent(c.type, c.parameters);

    std::vector<std::string> seen_inner, seen_outer;
    for (const Event& e : inner->events) seen_inner.push_back(describe(e));
    for (const Event& e : outer->events) seen_outer.push_back(describe(e));
    EXPECT_EQ(seen_inner, c.inner);
    EXPECT_EQ(seen_outer, c.outer);
    // Looks at the context recorded during each event; for rows where no event arrives the loop
    // has nothing to check.
    for (ContextId open : inner->open_while_handling) EXPECT_EQ(open, id) << "the owning context is open";
    EXPECT_EQ(get_current_context(), id) << "and stays open afterwards";
}

// The row name becomes part of the test name, so it must be unique and made of letters, digits and
// underscores only.
INSTANTIATE_TEST_SUITE_P(Table, Translation, ::testing::ValuesIn(translation_cases),
                         [](const ::testing::TestParamInfo<TranslationCase>& case_info) { return std::string(case_info.param.name); });

TEST_F(Elements, AnEventOnADocumentOfNoContextIsHandledWithNothingOpenThenThePreviousContextReopens) {
    // The fixture leaves its context open; it is closed so that the other one can be opened on
    // this thread to build the element.
    id.close();
    const ContextId orphan = create_context_slot(nullptr);  // the placeholder document, in no map
    orphan.open();
    auto* element = static_cast<RecordingElement*>(orphan.add_resource(
        std::make_unique<RecordingElement>(orphan.get_root_element(), event_mask(EventType::Click), "div", false)));
    orphan.close();

    // A different context from the element's owner is open at the dispatch. It must be set aside
    // while the element handles the click and be current again afterwards.
    id.open();
    element->get_base()->DispatchEvent("click", {});
    ASSERT_EQ(element->events.size(), 1u);
    EXPECT_EQ(element->open_while_handling[0], no_context);
    EXPECT_EQ(get_current_context(), id);
    // Closed around the destruction of the other context, then opened again, so the test ends with
    // the same context open as when it began.
    id.close();
    destroy_context(orphan);
    id.open();
}

}  // namespace

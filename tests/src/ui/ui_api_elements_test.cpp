// Contexts and element creation, element values, text and navigation, as mods
// reach them.
#include <string>
#include <vector>

#include "rml/Element.h"
#include "ui_api_fixture.h"
#include "zephrui/elements.h"
#include "zephrui/input_widgets.h"

namespace {

using namespace uiapitest;
using zephrui::ContextId;

// Calls the exports by name and then checks the host objects behind the returned handles. Handles
// resolve in the current context, so most tests open one first and keep it open while they look at
// elements. Failures come in two forms: context and resource errors are thrown and compared by
// number in this process, while an export's own fatal errors end the process and so run in a
// child. Since the child cannot change this process, a test can go on using its elements after a
// fatal check.
class UiApiElements : public UiApiTest {};

// Joins the text nodes directly under the element, in child order. Text nested deeper is not
// included, and an element without text nodes gives an empty string.
std::string inner_text(Rml::Element* element) {
    std::string text;
    for (int i = 0; i < element->GetNumChildren(); ++i)
        if (auto* node = dynamic_cast<Rml::ElementText*>(element->GetChild(i))) text += node->GetText();
    return text;
}

TEST_F(UiApiElements, ParentsNoneRootAndAResource) {
    const uint32_t cx = open_new_context();
    const uint32_t loose = call("zephrui_create_element", {cx, none});
    const uint32_t under_root = call("zephrui_create_element", {cx, root});
    const uint32_t child = call("zephrui_create_element", {cx, under_root});
    // An element made with none as its parent has no place in the document, yet its handle still
    // resolves in the context.
    EXPECT_EQ(resource(loose)->get_base()->GetParentNode(), nullptr);
    EXPECT_EQ(resource(loose)->get_type_name(), "Element");
    EXPECT_EQ(resource(under_root)->get_base()->GetParentNode(), ContextId{cx}.get_root_element()->get_base());
    const auto& children = resource(under_root)->get_children();
    ASSERT_EQ(children.size(), 1u);
    // The children list holds the same host objects that handles resolve to, so comparing pointers
    // is enough.
    EXPECT_EQ(children[0], resource(child));
    EXPECT_EQ(resource(child)->get_base()->GetTagName(), "div");
    EXPECT_TRUE(zephrui::ResourceId{child}.is_element());
}

TEST_F(UiApiElements, ButtonsLabelsAndFieldsTakeTheirTextAndStyle) {
    const uint32_t cx = open_new_context();
    const uint32_t button = call("zephrui_create_button", {cx, root, write_string("Go"), 1});
    const uint32_t label = call("zephrui_create_label", {cx, root, write_string("Hi"), 3});
    const uint32_t password = call("zephrui_create_passwordinput", {cx, root});
    // Pending updates are processed before the document nodes are read; the same step precedes
    // each use of inner_text in this file.
    ContextId{cx}.process_updates();
    auto* b = resource<zephrui::Button>(button);
    ASSERT_NE(b, nullptr);
    // The style argument arrives as a plain number in a3, and 1 selects Secondary.
    EXPECT_EQ(b->button_style(), zephrui::ButtonStyle::Secondary);
    EXPECT_EQ(inner_text(b->get_base()), "Go");
    EXPECT_EQ(inner_text(resource<zephrui::Label>(label)->get_base()), "Hi");
    // A password input is the same host type as a text input and differs in its type attribute.
    EXPECT_EQ(resource<zephrui::TextInput>(password)->get_base()->GetAttribute<std::string>("type", ""), "password");
}

TEST_F(UiApiElements, ALabelRadioFromThreeGuestPointersKeepsArrayOrderAndReturnsTheRadio) {
    const uint32_t cx = open_new_context();
    const uint32_t texts[3] = {write_string("Low"), write_string("Mid"), write_string("High")};
    const uint32_t array = 0x80200000;
    // The array holds guest addresses, not the text itself: three words, 12 bytes from 0x80200000,
    // well clear of the strings that write_string places from 0x80100000 on.
    mem.write_words(array, {texts[0], texts[1], texts[2]});
    const uint32_t handle = call("zephrui_create_labelradio", {cx, root, array, 3});
    ContextId{cx}.process_updates();
    auto* radio = resource<zephrui::Radio>(handle);
    ASSERT_NE(radio, nullptr);
    ASSERT_EQ(radio->get_options().size(), 3u);
    EXPECT_EQ(inner_text(radio->get_options()[0]->get_base()), "Low");
    EXPECT_EQ(inner_text(radio->get_options()[1]->get_base()), "Mid");
    EXPECT_EQ(inner_text(radio->get_options()[2]->get_base()), "High");
    // A count of 0 is valid and gives a radio with no options, although the array still holds
    // three pointers.
    EXPECT_TRUE(resource<zephrui::Radio>(call("zephrui_create_labelradio", {cx, root, array, 0}))->get_options().empty());
}

TEST_F(UiApiElements, ASliderFrom0To10Step1WithValue3Point4Holds3) {
    const uint32_t cx = open_new_context();
    // The first four arguments are the context, parent, style and the bits of the minimum; the
    // maximum, step and value follow on the guest stack. With a step of 1, 3.4 is rounded to 3 at
    // creation.
    const uint32_t handle =
        call("zephrui_create_slider", {cx, root, 0, bits(0.0f)}, {bits(10.0f), bits(1.0f), bits(3.4f)});
    EXPECT_EQ(resource<zephrui::Slider>(handle)->get_value(), 3.0);
}

TEST_F(UiApiElements, DestroyingAChildOfTheRootThenAgainIsFatal) {
    const uint32_t cx = open_new_context();
    const uint32_t child = call("zephrui_create_element", {cx, root});
    call("zephrui_destroy_element", {root, child});
    EXPECT_TRUE(ContextId{cx}.get_root_element()->get_children().empty());
    // Once destroyed, the child's handle no longer resolves in the open context, which is error
    // 13.
    EXPECT_EQ(uitest::raised_error([&] { resource(child); }), 13);
    // Destroying it again does not surface as error 13: the export stops with its own message
    // about the wrong parent.
    expect_mod_fatal([&] { call("zephrui_destroy_element", {root, child}); },
                     "attempted to remove child from wrong parent", "zephrui_destroy_element");
}

TEST_F(UiApiElements, DestroyingFromNoneOrAStyleIsFatal) {
    const uint32_t cx = open_new_context();
    const uint32_t style = call("zephrui_create_style", {cx});
    const uint32_t child = call("zephrui_create_element", {cx, root});
    // The child is valid in both rounds, so the parent alone causes the failure. The destroy call
    // runs in a child process, which leaves the element in place for the second round.
    for (uint32_t parent : {none, style}) {
        expect_mod_fatal([&] { call("zephrui_destroy_element", {parent, child}); },
                         "attempted to remove child from non-element or element not found in context",
                         "zephrui_destroy_element");
    }
}

TEST_F(UiApiElements, ContextCreationErrors) {
    const uint32_t first = call("zephrui_create_context");
    // Creating a context does not open it, so the two calls that follow still fail for want of an
    // open one.
    const uint32_t second = call("zephrui_create_context");
    EXPECT_EQ(uitest::raised_error([&] { call("zephrui_create_element", {first, none}); }), 5);
    EXPECT_EQ(uitest::raised_error([&] { call("zephrui_create_style", {first}); }), 6);
    call("zephrui_open_context", {first});
    // The refused open leaves the first context current. The errors below depend on that: 7 for
    // creating in a context that is not the open one, 17 for a handle that names no context, and 3
    // for closing a context other than the open one.
    EXPECT_EQ(uitest::raised_error([&] { call("zephrui_open_context", {second}); }), 0);
    EXPECT_EQ(uitest::raised_error([&] { call("zephrui_create_element", {second, none}); }), 7);
    EXPECT_EQ(uitest::raised_error([&] { call("zephrui_create_element", {0x00FFFFFF, root}); }), 17);
    EXPECT_EQ(uitest::raised_error([&] { call("zephrui_close_context", {second}); }), 3);
    call("zephrui_close_context", {first});
    EXPECT_EQ(zephrui::open_context_count(), 0);
}

TEST_F(UiApiElements, CapturesShowAndHide) {
    const uint32_t cx = open_new_context();
    call("zephrui_set_context_captures_input", {cx, 0});
    // The flag is a guest integer and any nonzero value counts as true, so 7 turns capturing on.
    call("zephrui_set_context_captures_mouse", {cx, 7});
    EXPECT_FALSE(ContextId{cx}.captures_input());
    EXPECT_TRUE(ContextId{cx}.captures_mouse());
    call("zephrui_show_context", {cx});
    EXPECT_TRUE(zephrui::is_context_shown(ContextId{cx}));
    // Showing a context does not close it: it stays current, and the handle-based calls can go on.
    EXPECT_EQ(zephrui::get_current_context(), ContextId{cx});
    call("zephrui_hide_context", {cx});
    EXPECT_FALSE(zephrui::is_context_shown(ContextId{cx}));
    call("zephrui_set_context_captures_input", {0x00FFFFFF, 1});  // stale: nothing, no error
}

// ---- values --------------------------------------------------------------

TEST_F(UiApiElements, GetValueU32TruncatesTheSliderAndGivesZeroForAPlainElement) {
    const uint32_t cx = open_new_context();
    const uint32_t slider =
        call("zephrui_create_slider", {cx, root, 0, bits(0.0f)}, {bits(100.0f), bits(0.0f), bits(42.7f)});
    // The fraction is cut off, not rounded: 42.7 gives 42, where rounding would give 43. A plain
    // element has no value to read and gives 0 without an error.
    EXPECT_EQ(call("zephrui_get_input_value_u32", {slider}), 42u);
    const uint32_t plain = call("zephrui_create_element", {cx, root});
    EXPECT_EQ(call("zephrui_get_input_value_u32", {plain}), 0u);
}

TEST_F(UiApiElements, GetValueFloatOfARadioIsTheSelectedIndex) {
    const uint32_t cx = open_new_context();
    mem.write_words(0x80200000, {write_string("a"), write_string("b"), write_string("c")});
    const uint32_t radio = call("zephrui_create_labelradio", {cx, root, 0x80200000, 3});
    // The index counts from 0, so 2 selects the third option, "c".
    call("zephrui_set_input_value_u32", {radio, 2});
    call("zephrui_get_input_value_float", {radio});
    // A float result comes back in f0, so the return value of call, which is taken from v0, is of
    // no use here.
    EXPECT_EQ(ctx.f0.fl, 2.0f);
}

TEST_F(UiApiElements, SetValueFloatRoundsToTheStepWithoutACallback) {
    const uint32_t cx = open_new_context();
    const uint32_t handle =
        call("zephrui_create_slider", {cx, root, 0, bits(0.0f)}, {bits(10.0f), bits(1.0f), bits(1.0f)});
    int changed = 0;
    resource<zephrui::Slider>(handle)->add_value_changed_callback([&](double) { ++changed; });
    // 3.5 lies halfway between the steps 3 and 4 and ends at 4. A value set by the mod must not be
    // reported back as a change, so the counter stays at 0.
    call("zephrui_set_input_value_float", {handle, bits(3.5f)});
    EXPECT_EQ(resource<zephrui::Slider>(handle)->get_value(), 4.0);
    EXPECT_EQ(changed, 0);
    const uint32_t button = call("zephrui_create_button", {cx, root, write_string("b"), 0});
    call("zephrui_set_input_value_u32", {button, 5});  // ignored, no error
}

TEST_F(UiApiElements, InputTextIsANewTerminatedBlockOnTheModHeap) {
    const uint32_t cx = open_new_context();
    const uint32_t field = call("zephrui_create_textinput", {cx, root});
    const uint32_t empty = call("zephrui_get_input_text", {field});
    // An empty field still gives a real block holding just the terminator, because 0 is the result
    // kept for a failed allocation.
    ASSERT_NE(empty, 0u);
    EXPECT_EQ(mem.u8(empty), 0);
    call("zephrui_set_input_text", {field, write_string("hello")});
    const uint32_t block = call("zephrui_get_input_text", {field});
    ASSERT_NE(block, 0u);
    // The second call allocates again instead of reusing the earlier block, so a mod may still
    // hold the first one.
    EXPECT_NE(block, empty);
    EXPECT_EQ(mem.bytes(block, 6), (std::vector<uint8_t>{'h', 'e', 'l', 'l', 'o', 0}));
}

TEST_F(UiApiElements, InputTextWithTheHeapExhaustedIsZeroAndWritesNothing) {
    const uint32_t cx = open_new_context();
    const uint32_t field = call("zephrui_create_textinput", {cx, root});
    // With the heap forgotten no block can be allocated, which stands in for a full heap.
    zephr::forget_zephr_heap();
    EXPECT_EQ(call("zephrui_get_input_text", {field}), 0u);
}

TEST_F(UiApiElements, SetTextReachesTextElementsOnly) {
    const uint32_t cx = open_new_context();
    const uint32_t label = call("zephrui_create_label", {cx, root, write_string("old"), 0});
    const uint32_t field = call("zephrui_create_textinput", {cx, root});
    call("zephrui_set_text", {label, write_string("new")});
    call("zephrui_set_text", {field, write_string("ignored")});
    ContextId{cx}.process_updates();
    EXPECT_EQ(inner_text(resource(label)->get_base()), "new");
    // set_text on an input field is ignored and does not turn into its input text; set_input_text
    // is the export for that.
    EXPECT_EQ(resource(field)->get_input_text(), "");
}

TEST_F(UiApiElements, NavigationOnARadioReachesItsOptions) {
    const uint32_t cx = open_new_context();
    mem.write_words(0x80200000, {write_string("a"), write_string("b")});
    const uint32_t radio = call("zephrui_create_labelradio", {cx, root, 0x80200000, 2});
    const uint32_t target = call("zephrui_create_button", {cx, root, write_string("t"), 0});
    // Direction 2 is down and 3, used further on, is left. The link is stored as a "#" selector
    // made from the target's id.
    call("zephrui_set_nav", {radio, 2, target});
    const std::string expected = "#" + resource(target)->get_id();
    // A downward link has to leave the radio from whichever option has the focus, so every option
    // carries it.
    for (auto* option : resource<zephrui::Radio>(radio)->get_options())
        EXPECT_EQ(option->properties().at(Rml::PropertyId::NavDown).value.Get<std::string>(), expected);
    call("zephrui_set_nav_none", {radio, 3});
    const auto& options = resource<zephrui::Radio>(radio)->get_options();
    // Left reaches the first option only; the last keeps its link to its neighbour.
    const Rml::Property& first_left = options.front()->properties().at(Rml::PropertyId::NavLeft);
    // A removed link is stored as keyword 0, whereas a link to an element is a string, so the unit
    // tells the two apart.
    EXPECT_EQ(first_left.unit, Rml::Unit::KEYWORD);
    EXPECT_EQ(first_left.value.Get<int>(), 0);
    EXPECT_NE(options.back()->properties().at(Rml::PropertyId::NavLeft).unit, Rml::Unit::KEYWORD);
}

TEST_F(UiApiElements, SetNavDownFromAButton) {
    const uint32_t cx = open_new_context();
    const uint32_t button = call("zephrui_create_button", {cx, root, write_string("a"), 0});
    const uint32_t other = call("zephrui_create_button", {cx, root, write_string("b"), 0});
    call("zephrui_set_nav", {button, 2, other});
    // An id is the type name and the low 30 bits of the handle in decimal: a handle of 0x40100000
    // would give "#Button-1048576".
    EXPECT_EQ(resource(button)->properties().at(Rml::PropertyId::NavDown).value.Get<std::string>(),
              "#Button-" + std::to_string(other & 0x3FFFFFFF));
    call("zephrui_set_nav_auto", {button, 4});  // no direction: nothing
}

// The export name serves three times: to make the call, as the function expected in the exit line,
// and as the name of the test case, so it must be a valid identifier.
struct FatalCase {
    const char* export_name;
    const char* text;
};

class UiApiElementFatal : public UiApiTest, public testing::WithParamInterface<FatalCase> {};

TEST_P(UiApiElementFatal, NoneOrABareStyleStopsWithTheExportsText) {
    const uint32_t cx = open_new_context();
    const uint32_t style = call("zephrui_create_style", {cx});
    const uint32_t text = write_string("t");
    for (uint32_t handle : {none, style}) {
        // All the exports get the same arguments. The second is a readable string address, so
        // those that take text cannot fail on it, and the bad handle in a0 has to be refused
        // before the other arguments matter.
        const std::string name = GetParam().export_name;
        // The texture export is implemented in a different source file from the others, and the
        // exit line names that file.
        expect_mod_fatal([&] { call(GetParam().export_name, {handle, text, 0}); }, GetParam().text, name,
                         name == "zephrui_set_imageview_texture" ? "src/ui/ui_api_images" : "src/ui/ui_api");
    }
}

// Several exports share one message, such as the three navigation ones, so the function name in
// the exit line is what tells them apart.
INSTANTIATE_TEST_SUITE_P(
    Values, UiApiElementFatal,
    testing::Values(
        FatalCase{"zephrui_set_text", "attempted to set text of non-element or element not found in context"},
        FatalCase{"zephrui_get_input_value_u32", "attempted to get value of non-element or element not found in context"},
        FatalCase{"zephrui_get_input_value_float", "attempted to get value of non-element or element not found in context"},
        FatalCase{"zephrui_get_input_text", "attempted to get input text of non-element or element not found in context"},
        FatalCase{"zephrui_set_input_value_u32", "attempted to set value of non-element or element not found in context"},
        FatalCase{"zephrui_set_input_value_float", "attempted to set value of non-element or element not found in context"},
        FatalCase{"zephrui_set_input_text", "attempted to set input text of non-element or element not found in context"},
        FatalCase{"zephrui_set_nav_auto", "attempted to set navigation on non-element or element not found in context"},
        FatalCase{"zephrui_set_nav_none", "attempted to set navigation on non-element or element not found in context"},
        FatalCase{"zephrui_set_nav", "attempted to set navigation on non-element or element not found in context"},
        FatalCase{"zephrui_register_callback",
                  "attempted to register callback on non-element or element not found in context"},
        FatalCase{"zephrui_set_imageview_texture", "attempted to set texture of non-element"}),
    [](const testing::TestParamInfo<FatalCase>& p) { return std::string(p.param.export_name); });

TEST_F(UiApiElements, SetNavToNoTargetStopsWithTheTargetText) {
    const uint32_t cx = open_new_context();
    const uint32_t element = call("zephrui_create_element", {cx, root});
    // The element being linked is valid here, so the call gets past that check and fails on the
    // target, which has a message of its own.
    expect_mod_fatal([&] { call("zephrui_set_nav", {element, 0, none}); },
                     "attempted to set element navigation to non-element or target element not found in context",
                     "zephrui_set_nav");
}

TEST_F(UiApiElements, NavigationWithNoContextOpenIsTheNoCurrentContextError) {
    // With no context open the lookup fails first. The none handle therefore gives error 5 and not
    // the fatal text it causes while a context is open.
    EXPECT_EQ(uitest::raised_error([&] { call("zephrui_set_nav_auto", {none, 0}); }), 5);
    EXPECT_EQ(uitest::raised_error([&] { call("zephrui_register_callback", {none, 0, 0}); }), 5);
}

}  // namespace

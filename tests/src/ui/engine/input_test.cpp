// Input scripts over small documents: the pointer, keys and navigation, the
// form controls and the tab set.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <string>
#include <vector>

#include "engine_fixture.h"
#include "rml/Debugger.h"
#include "rml/Elements.h"
#include "rml/FontEngine.h"
#include "rml/FocusNavigation.h"

namespace {

using namespace Rml::Input;

// Records "<event>@<current id>", then ">target id" when the event bubbled
// up from a descendant, and the coordinates, value or tab index it carries.
class Log : public Rml::EventListener {
public:
    void ProcessEvent(Rml::Event& event) override {
        // The parts are appended in a fixed order, so a whole entry can be compared as one string:
        // a press on inner at (20, 30), heard by outer, reads "mousedown@outer>inner(20,30)". A
        // parameter the event lacks adds nothing, which is why a click made with the Return key is
        // just "click@b01".
        std::string entry = event.GetType() + "@" + event.GetCurrentElement()->GetId();
        if (event.GetTargetElement() != event.GetCurrentElement()) entry += ">" + event.GetTargetElement()->GetId();
        if (event.GetParameters().count("mouse_x"))
            entry += "(" + std::to_string(event.GetParameter<int>("mouse_x", -1)) + "," +
                     std::to_string(event.GetParameter<int>("mouse_y", -1)) + ")";
        if (event.GetParameters().count("value")) entry += "=" + event.GetParameter<std::string>("value", "");
        if (event.GetParameters().count("tab_index")) entry += "#" + std::to_string(event.GetParameter<int>("tab_index", -1));
        entries.push_back(entry);
    }
    void Listen(Rml::Element* e, std::initializer_list<const char*> types) {
        // One log can listen to several elements, and its entries then stand in the order in which
        // the events arrived.
        for (const char* t : types) e->AddEventListener(t, this);
    }
    std::vector<std::string> entries;
};

class InputTest : public uitest::EngineTest {
protected:
    Rml::ElementDocument* Show(const std::string& body, const std::string& head = {}) {
        Rml::ElementDocument* document = Load(body, head);
        // This is an EXPECT because the fatal assertions of the test library return without a
        // value and so need a function returning void.
        EXPECT_NE(document, nullptr);
        document->Show();
        // Update lays the document out. Until then there are no boxes for the pointer tests to hit
        // or for positions to be read from.
        context->Update();
        return document;
    }
    std::string Focused() const {
        Rml::Element* focus = context->GetFocusElement();
        // An empty string stands for no focus, so a test can compare ids without checking for
        // null. A focused element without an id gives the same answer.
        return focus ? focus->GetId() : "";
    }
    void Click(int x, int y) {
        // The move comes first because a press goes to whatever the pointer is over. Press and
        // release then happen at one spot with button 0, which is what makes a click.
        context->ProcessMouseMove(x, y, 0);
        context->ProcessMouseButtonDown(0, 0);
        context->ProcessMouseButtonUp(0, 0);
    }
    // Outlives the documents, which detach it when they go.
    Log log;
};

// A 2 x 3 grid: rows of 100 x 40 boxes with 20 px gaps.
std::string Grid(const std::string& extra_style_b11) {
    std::string rml;
    for (int r = 0; r < 2; ++r)
        for (int c = 0; c < 3; ++c) {
            // The id holds row and column, both from 0, so b11 is the middle box of the lower row
            // and b12, at left 240 and top 60, the last one.
            const std::string id = "b" + std::to_string(r) + std::to_string(c);
            // The extra style of b11 comes after the common declarations, and a later declaration
            // wins, so "nav-left: none" there replaces the "auto" before it.
            rml += "<div id='" + id + "' style='position: absolute; left: " + std::to_string(c * 120) +
                   "px; top: " + std::to_string(r * 60) +
                   "px; width: 100px; height: 40px; tab-index: auto; nav-up: auto; nav-down: auto; nav-left: auto; "
                   "nav-right: auto;" + (id == "b11" ? extra_style_b11 : "") + "'/>";
        }
    return rml;
}

struct NavCase {
    const char* name;
    // Extra declarations for b11 alone; the other five boxes keep the common style.
    const char* b11_style;
    const char* start;
    KeyIdentifier key;
    int modifiers;
    // The id focused after the key. It equals the start where the key must not move the focus.
    const char* expected;
};

// The shared fixture knows nothing of parameters, so the parameter interface is added here as a
// second base.
class Navigation : public InputTest, public ::testing::WithParamInterface<NavCase> {};

TEST_P(Navigation, MovesTheFocus) {
    const NavCase& c = GetParam();
    Rml::ElementDocument* document = Show(Grid(c.b11_style));
    // If the start could not take the focus, a case that expects no movement would prove nothing,
    // so this is a fatal check.
    ASSERT_TRUE(document->GetElementById(c.start)->Focus());
    context->ProcessKeyDown(c.key, c.modifiers);
    EXPECT_EQ(Focused(), c.expected);
}

// Arrow cases follow the geometry: from b01 (120, 0) Down reaches b11 (120, 60). A "none" on b11
// stops just the named directions, so Up still works, and an id such as #b00 is jumped to wherever
// it lies. Tab takes document order, b00 b01 b02 b10 b11 b12, and wraps at both ends; with b11
// taken out, Tab from b10 lands on b12. The names become part of the test names, so they must be
// unique and made of letters and digits.
INSTANTIATE_TEST_SUITE_P(
    Grid, Navigation,
    ::testing::Values(NavCase{"RightFromTheCorner", "", "b00", KI_RIGHT, 0, "b01"},
                      NavCase{"DownStaysInTheColumn", "", "b01", KI_DOWN, 0, "b11"},
                      NavCase{"UpFromTheMiddle", "", "b11", KI_UP, 0, "b01"},
                      NavCase{"LeftFromTheEnd", "", "b12", KI_LEFT, 0, "b11"},
                      NavCase{"NothingBeyondTheEdge", "", "b02", KI_RIGHT, 0, "b02"},
                      NavCase{"NothingAboveTheTopRow", "", "b00", KI_UP, 0, "b00"},
                      NavCase{"NoneBlocksLeft", "nav-left: none; nav-right: none;", "b11", KI_LEFT, 0, "b11"},
                      NavCase{"NoneBlocksRight", "nav-left: none; nav-right: none;", "b11", KI_RIGHT, 0, "b11"},
                      NavCase{"NoneLeavesUpAuto", "nav-left: none; nav-right: none;", "b11", KI_UP, 0, "b01"},
                      NavCase{"IdJumps", "nav-down: #b00;", "b11", KI_DOWN, 0, "b00"},
                      NavCase{"UnknownIdStays", "nav-down: #nowhere;", "b11", KI_DOWN, 0, "b11"},
                      NavCase{"TabGoesOn", "", "b00", KI_TAB, 0, "b01"},
                      NavCase{"TabWrapsToTheFirst", "", "b12", KI_TAB, 0, "b00"},
                      NavCase{"ShiftTabWrapsToTheLast", "", "b00", KI_TAB, KM_SHIFT, "b12"},
                      NavCase{"TabSkipsTabIndexNone", "tab-index: none;", "b10", KI_TAB, 0, "b12"},
                      NavCase{"TabSkipsFocusNone", "focus: none;", "b10", KI_TAB, 0, "b12"},
                      NavCase{"TabSkipsHidden", "visibility: hidden;", "b10", KI_TAB, 0, "b12"}),
    [](const auto& param_info) { return std::string(param_info.param.name); });

TEST_F(InputTest, TabOrderSearchesChildrenFirstAndSkipsWhatIsNotShown) {
    // Four cases side by side: a stop inside a stop, a stop under something not displayed, a stop
    // under something that refuses focus, and a stop inside a plain element.
    Rml::ElementDocument* document =
        Show("<div id='a' style='tab-index: auto'><div id='a1' style='tab-index: auto'/></div>"
             "<div id='hidden' style='display: none'><div id='h1' style='tab-index: auto'/></div>"
             "<div id='off' style='focus: none'><div id='o1' style='tab-index: auto'/></div>"
             "<div id='plain'><div id='p1' style='tab-index: auto'/></div>");
    Rml::Element* a = document->GetElementById("a");
    // 0 means the element can take the focus, 1 that it cannot but its children may still be
    // searched, and 2 that its whole subtree is passed over. That is why h1 and o1 do not turn up
    // below while p1 does.
    EXPECT_EQ(Rml::CanFocusElement(a), 0);
    EXPECT_EQ(Rml::CanFocusElement(document->GetElementById("hidden")), 2);
    EXPECT_EQ(Rml::CanFocusElement(document->GetElementById("off")), 2);
    EXPECT_EQ(Rml::CanFocusElement(document->GetElementById("plain")), 1);
    EXPECT_EQ(Rml::FindNextTabElement(a, true)->GetId(), "a1");
    // The search leaves a, passes over hidden and off with their children, and goes into plain,
    // which is no stop itself. The backward search takes the same route the other way.
    EXPECT_EQ(Rml::FindNextTabElement(document->GetElementById("a1"), true)->GetId(), "p1");
    EXPECT_EQ(Rml::FindNextTabElement(document->GetElementById("p1"), false)->GetId(), "a1");
    EXPECT_EQ(Rml::FindNextTabElement(a, false)->GetId(), "p1");  // wraps backward
    Rml::ElementDocument* empty = Show("<div id='x'/>");
    // With no stop in the document the search ends with null and does not circle for ever.
    EXPECT_EQ(Rml::FindNextTabElement(empty, true), nullptr);
}

TEST_F(InputTest, ReturnAndKeypadEnterClickTheFocusedButtonButNotATextField) {
    Rml::ElementDocument* document = Show(Grid("") + "<input id='field' type='text'/>");
    // Both elements feed one log, so a click on the field would show up as an extra entry.
    log.Listen(document->GetElementById("b01"), {"click"});
    log.Listen(document->GetElementById("field"), {"click"});
    document->GetElementById("b01")->Focus();
    EXPECT_TRUE(context->ProcessKeyDown(KI_RETURN, 0));
    EXPECT_TRUE(context->ProcessKeyDown(KI_NUMPADENTER, 0));
    // Space is pressed on the button as well, and the two expected entries show that it makes no
    // click.
    context->ProcessKeyDown(KI_SPACE, 0);
    document->GetElementById("field")->Focus();
    context->ProcessKeyDown(KI_RETURN, 0);
    EXPECT_EQ(log.entries, (std::vector<std::string>{"click@b01", "click@b01"}));
}

TEST_F(InputTest, PointerHoverChainActiveAndClick) {
    Rml::ElementDocument* document =
        Show("<div id='outer' style='position: absolute; left: 10px; top: 10px; width: 200px; height: 100px'>"
             "<div id='inner' style='display: block; width: 50px; height: 50px'/></div>"
             "<div id='other' style='position: absolute; left: 300px; top: 10px; width: 50px; height: 50px'/>");
    Rml::Element* outer = document->GetElementById("outer");
    Rml::Element* inner = document->GetElementById("inner");
    log.Listen(outer, {"mouseover", "mouseout", "mousedown", "mouseup", "click"});
    // Inner covers 10 to 60 both ways, so (20, 30) is on it. The call returns true while the
    // pointer is over an element and false at (600, 600) further down.
    EXPECT_TRUE(context->ProcessMouseMove(20, 30, 0));
    EXPECT_EQ(context->GetHoverElement(), inner);
    EXPECT_TRUE(inner->IsPseudoClassSet("hover"));
    EXPECT_TRUE(outer->IsPseudoClassSet("hover"));
    context->ProcessMouseButtonDown(0, 0);
    // The active state, like hover, reaches the ancestors of the pressed element, and the press
    // also gives inner the focus although it has no tab-index.
    EXPECT_TRUE(outer->IsPseudoClassSet("active"));
    EXPECT_EQ(Focused(), "inner");
    context->ProcessMouseMove(150, 80, 0);  // still inside outer, off inner
    EXPECT_FALSE(inner->IsPseudoClassSet("hover"));
    context->ProcessMouseButtonUp(0, 0);  // released off the pressed element: no click
    EXPECT_FALSE(outer->IsPseudoClassSet("active"));
    // The other button still produces mousedown and mouseup entries, just no click, so three
    // presses are logged and one click.
    context->ProcessMouseButtonDown(1, 0);
    context->ProcessMouseButtonUp(1, 0);  // right button: no click
    context->ProcessMouseButtonDown(0, 0);
    context->ProcessMouseButtonUp(0, 0);
    context->ProcessMouseMove(320, 20, 0);
    EXPECT_FALSE(outer->IsPseudoClassSet("hover"));
    EXPECT_FALSE(context->ProcessMouseMove(600, 600, 0));
    // Entering inner enters outer too: outer gets its own mouseover first, then hears the one
    // bubbling from inner. Moving to (150, 80) leaves inner alone, so outer hears a mouseout from
    // inner but gets none of its own until the pointer goes to (320, 20). The final move to (600,
    // 600) logs nothing, because outer had been left by then.
    EXPECT_EQ(log.entries, (std::vector<std::string>{
                               "mouseover@outer(20,30)", "mouseover@outer>inner(20,30)", "mousedown@outer>inner(20,30)",
                               "mouseout@outer>inner(150,80)", "mouseup@outer(150,80)", "mousedown@outer(150,80)",
                               "mouseup@outer(150,80)", "mousedown@outer(150,80)", "mouseup@outer(150,80)",
                               "click@outer(150,80)", "mouseout@outer(320,20)"}));
}

TEST_F(InputTest, APressAfterTheDocumentWasHiddenDoesNotReachIt) {
    Rml::ElementDocument* back = Show("<div id='under' style='position: absolute; left: 0px; top: 0px; width: 50px; height: 50px'/>");
    // Both boxes cover the same area, and the document shown later lies in front.
    Rml::ElementDocument* front = Show("<div id='over' style='position: absolute; left: 0px; top: 0px; width: 50px; height: 50px'/>");
    log.Listen(back->GetElementById("under"), {"click"});
    log.Listen(front->GetElementById("over"), {"click"});
    context->ProcessMouseMove(5, 5, 0);
    EXPECT_EQ(context->GetHoverElement(), front->GetElementById("over"));
    // Neither an Update nor a mouse move follows, so the press itself has to find that the hovered
    // element is gone and look again at (5, 5).
    front->Hide();
    context->ProcessMouseButtonDown(0, 0);
    context->ProcessMouseButtonUp(0, 0);
    EXPECT_EQ(log.entries, (std::vector<std::string>{"click@under(5,5)"}));
    front->Show();
    // Here it is Update that must renew the hover, since the pointer does not move.
    context->Update();  // the layout shows the front document again under the pointer
    EXPECT_EQ(context->GetHoverElement(), front->GetElementById("over"));
}

// What the pointer finds follows scrolling, a style change and a child added
// after the last hit test (which keeps what it found out about the tree
// until one of those happens).
TEST_F(InputTest, TheElementUnderThePointerFollowsScrollingStylesAndNewChildren) {
    Rml::ElementDocument* document =
        Show("<div id='box' style='position: absolute; left: 0px; top: 0px; width: 100px; height: 100px; "
             "overflow: auto'><div id='a' style='display: block; height: 100px'/><div id='b' style='display: block; "
             "height: 100px'/></div><div id='side' style='position: absolute; left: 200px; top: 0px; width: 50px; "
             "height: 50px'/>");
    context->ProcessMouseMove(10, 10, 0);
    EXPECT_EQ(context->GetHoverElement(), document->GetElementById("a"));
    // Scrolling by 100 px brings b, which starts at 100, to the top of the box. No Update comes
    // between, so the next move has to see the new offset by itself.
    document->GetElementById("box")->SetScrollTop(100);
    context->ProcessMouseMove(10, 11, 0);
    EXPECT_EQ(context->GetHoverElement(), document->GetElementById("b"));

    context->ProcessMouseMove(210, 10, 0);
    EXPECT_EQ(context->GetHoverElement(), document->GetElementById("side"));
    // Nothing else lies at x 211, so once side ignores the pointer the hover is null.
    document->GetElementById("side")->SetProperty("pointer-events", "none");
    context->ProcessMouseMove(211, 10, 0);
    EXPECT_EQ(context->GetHoverElement(), nullptr);

    // A child that overflows its parent far to the right, once laid out.
    Rml::Element* added = document->GetElementById("side")->AppendChild(document->CreateElement("div"));
    added->SetId("far");
    added->SetProperty("position", "absolute");
    added->SetProperty("left", "300px");
    added->SetProperty("width", "20px");
    added->SetProperty("height", "20px");
    // The parent stays at "none", so the child has to ask for pointer events itself to be found.
    added->SetProperty("pointer-events", "auto");
    context->Update();
    context->ProcessMouseMove(505, 5, 0);
    EXPECT_EQ(context->GetHoverElement(), added);
}

TEST_F(InputTest, ButtonParameterAndMouseLeave) {
    Rml::ElementDocument* document =
        Show("<div id='box' style='position: absolute; left: 0px; top: 0px; width: 50px; height: 50px'/>");
    Rml::Element* box = document->GetElementById("box");
    struct Buttons : Rml::EventListener {
        std::vector<int> seen;
        // The default of -1 would appear in the list if an event carried no button.
        void ProcessEvent(Rml::Event& e) override { seen.push_back(e.GetParameter<int>("button", -1)); }
    };
    // The listener is static because it has to outlive the document it is attached to, and that
    // document is still there when the test body ends.
    static Buttons listener;
    box->AddEventListener("mousedown", &listener);
    context->ProcessMouseMove(5, 5, 0);
    // The three buttons go down without a release in between, and each press is still reported
    // with its own number.
    for (int b : {0, 1, 2}) context->ProcessMouseButtonDown(b, 0);
    EXPECT_EQ(listener.seen, (std::vector<int>{0, 1, 2}));
    // Leaving clears both the hovered element and its pseudo class, with no move to a new
    // position.
    EXPECT_TRUE(context->ProcessMouseLeave());
    EXPECT_EQ(context->GetHoverElement(), nullptr);
    EXPECT_FALSE(box->IsPseudoClassSet("hover"));
}

TEST_F(InputTest, CursorNamesGoToTheSystemInterfaceWhenTheyChange) {
    Show("<div id='a' style='position: absolute; left: 0px; top: 0px; width: 50px; height: 50px; cursor: pointer'>"
         "<div id='a1' style='display: block; width: 10px; height: 10px'/></div>"
         "<div id='b' style='position: absolute; left: 100px; top: 0px; width: 50px; height: 50px; cursor: text'/>");
    context->ProcessMouseMove(20, 20, 0);
    context->ProcessMouseMove(5, 5, 0);  // a1 inherits "pointer": no new call
    // From here the cursor changes twice: to "text" over b, then to an empty name where the
    // pointer is over nothing. Four moves thus give three calls.
    context->ProcessMouseMove(110, 5, 0);
    context->ProcessMouseMove(500, 500, 0);
    EXPECT_EQ(system.cursors, (std::vector<std::string>{"pointer", "text", ""}));
}

TEST_F(InputTest, DragLogsItsPhasesAndDragNoneLogsNothing) {
    for (const char* drag : {"drag", "none"}) {
        // Names the drag value in a failure message, as both rounds run the same checks.
        SCOPED_TRACE(drag);
        Rml::ElementDocument* document =
            Show(std::string("<div id='handle' style='position: absolute; left: 0px; top: 0px; width: 40px; "
                             "height: 40px; drag: ") + drag + "'><div id='grip' style='display: block; width: 10px; height: 10px'/></div>");
        // The log belongs to the fixture, so the first round's entries would otherwise be counted
        // in the second.
        log.entries.clear();
        log.Listen(document->GetElementById("handle"), {"dragstart", "drag", "dragend", "click"});
        context->ProcessMouseMove(5, 5, 0);
        // The press lands on grip, the 10 x 10 child. The drag belongs to handle, and its events
        // carry handle as their target, hence no ">grip" in the entries.
        context->ProcessMouseButtonDown(0, 0);
        // The first move with the button held gives both the start and a first drag, at one
        // position. The second goes far outside the 40 px handle and is still reported to it, and
        // the release after that makes no click.
        context->ProcessMouseMove(12, 6, 0);
        context->ProcessMouseMove(300, 7, 0);
        context->ProcessMouseButtonUp(0, 0);
        if (std::string(drag) == "drag") {
            EXPECT_EQ(log.entries, (std::vector<std::string>{"dragstart@handle(12,6)", "drag@handle(12,6)",
                                                             "drag@handle(300,7)", "dragend@handle(300,7)"}));
        } else {
            EXPECT_TRUE(log.entries.empty());
        }
        // Without this the first document would still be lying under the second, at the same place
        // and with the same ids.
        context->UnloadDocument(document);
    }
}

TEST_F(InputTest, TheWheelScrollsTheNearestScrollableAncestor) {
    Rml::ElementDocument* document =
        Show("<div id='box' style='position: absolute; left: 0px; top: 0px; width: 100px; height: 100px; "
             "overflow: auto'><div id='tall' style='display: block; height: 400px'><div id='leaf' style='display: block; height: 20px'/></div></div>");
    Rml::Element* box = document->GetElementById("box");
    context->ProcessMouseMove(10, 10, 0);
    // The pointer is over leaf, and neither leaf nor tall scrolls, so the wheel goes up to box.
    // One notch is 40 px.
    EXPECT_TRUE(context->ProcessMouseWheel(1, 0));
    EXPECT_FLOAT_EQ(box->GetScrollTop(), 40);
    // Two notches back from 40 would give -40 and stop at 0. A hundred notches would give 4000 and
    // stop at 400 - 100 = 300, the content less the box.
    context->ProcessMouseWheel(-2, 0);
    EXPECT_FLOAT_EQ(box->GetScrollTop(), 0);
    context->ProcessMouseWheel(100, 0);
    EXPECT_FLOAT_EQ(box->GetScrollTop(), 300);
}

// Keyboard navigation scrolls the focus into sight by the least amount: a
// 100 px box holding ten 40 px buttons (400 px). Down to the fourth button
// (120-160) scrolls so its bottom meets the box's (60); the third (80-120)
// is then already in sight, so Up leaves the scroll; Up to the first scrolls
// back to 0; Tab forward to the last scrolls to the end (300).
TEST_F(InputTest, NavigationScrollsTheFocusIntoSight) {
    std::string buttons;
    for (int i = 0; i < 10; ++i)
        buttons += "<button id='n" + std::to_string(i) +
                   "' style='display: block; height: 40px; tab-index: auto; nav-up: auto; nav-down: auto'/>";
    Rml::ElementDocument* document = Show(
        "<div id='box' style='position: absolute; left: 0px; top: 0px; width: 100px; height: 100px; overflow: auto'>" +
        buttons + "</div>");
    Rml::Element* box = document->GetElementById("box");
    ASSERT_TRUE(document->GetElementById("n0")->Focus());
    // Three presses go from n0 to n3, whose bottom edge is at 160, so a 100 px box must scroll by
    // 60.
    for (int i = 0; i < 3; ++i) context->ProcessKeyDown(KI_DOWN, 0);
    EXPECT_EQ(Focused(), "n3");
    EXPECT_FLOAT_EQ(box->GetScrollTop(), 60);
    context->ProcessKeyDown(KI_UP, 0);
    EXPECT_EQ(Focused(), "n2");
    EXPECT_FLOAT_EQ(box->GetScrollTop(), 60);
    // Two more presses pass n1 (40-80) and end at n0, whose top edge is at 0.
    context->ProcessKeyDown(KI_UP, 0);
    context->ProcessKeyDown(KI_UP, 0);
    EXPECT_EQ(Focused(), "n0");
    EXPECT_FLOAT_EQ(box->GetScrollTop(), 0);
    // The focus is put on n8 directly, so that one Tab is enough to reach n9 (360-400) and scroll
    // to 400 - 100.
    ASSERT_TRUE(document->GetElementById("n8")->Focus());
    context->ProcessKeyDown(KI_TAB, 0);
    EXPECT_EQ(Focused(), "n9");
    EXPECT_FLOAT_EQ(box->GetScrollTop(), 300);
}

// Text editing: a script of keys and text on an empty field.
struct Step {
    // A step is either text or a key: the modifiers are ignored for text, and the text is ignored
    // for a key.
    KeyIdentifier key;  // KI_UNKNOWN: type `text`
    int modifiers;
    const char* text;
};
struct EditCase {
    const char* name;
    const char* type;
    std::vector<Step> steps;
    const char* value;
    // Counted in bytes, not characters: in the password case "s3" and a two-byte letter give a
    // caret of 4 after three characters.
    size_t caret;
    // The number of change events over the whole script. Text that goes in at one time counts once
    // however long it is, and caret movement does not count.
    int changes;
    // What the display node holds, which differs from the value when the field masks its text.
    const char* shown;
};

class TextEditing : public InputTest, public ::testing::WithParamInterface<EditCase> {};

TEST_P(TextEditing, KeysGiveValueCaretAndChanges) {
    const EditCase& c = GetParam();
    Rml::ElementDocument* document = Show(std::string("<input id='f' type='") + c.type + "'/>");
    auto* field = dynamic_cast<Rml::ElementFormControlInput*>(document->GetElementById("f"));
    ASSERT_NE(field, nullptr);
    log.Listen(field, {"change"});
    // The line feed is there for the paste case, which must drop it. A script that cuts text first
    // replaces this content.
    system.clipboard = "pasted\nline";
    field->Focus();
    for (const Step& s : c.steps) {
        // Text and keys enter the context by separate calls, and both act on the focused field, so
        // the focus has to be set before the loop.
        if (s.key == KI_UNKNOWN) context->ProcessTextInput(s.text);
        else context->ProcessKeyDown(s.key, s.modifiers);
    }
    EXPECT_EQ(field->GetValue(), c.value);
    EXPECT_EQ(field->GetCaretIndex(), c.caret);
    EXPECT_EQ(static_cast<int>(log.entries.size()), c.changes);
    if (!log.entries.empty()) {
        // The last event must already carry the final value; an event sent ahead of the edit would
        // show the old one.
        EXPECT_EQ(log.entries.back(), std::string("change@f=") + c.value);
    }
    EXPECT_EQ(field->GetDisplayNode()->GetText(), c.shown);
}

// T makes a typing step and K a key step, which keeps the scripts below short.
const Step T(const char* text) { return {KI_UNKNOWN, 0, text}; }
const Step K(KeyIdentifier key, int modifiers = 0) { return {key, modifiers, ""}; }

// Some cases traced: after "abc" two Lefts bring the caret from 3 to 1, and X makes "aXbc" with
// caret 2. Left steps over both bytes of the accented letter, 3 to 1, so Backspace removes the
// "a". Shift+Left twice selects "cd", and typing Z replaces it in one change. Cutting "abc" puts
// it on the clipboard, so two pastes give six bytes and, with the typing and the cut, four
// changes. In a password field the cut does nothing: the value stays and just the typing counts.
INSTANTIATE_TEST_SUITE_P(
    Field, TextEditing,
    ::testing::Values(
        EditCase{"Typing", "text", {T("ab"), T("c")}, "abc", 3, 2, "abc"},
        EditCase{"InsertAtTheCaret", "text", {T("abc"), K(KI_LEFT), K(KI_LEFT), T("X")}, "aXbc", 2, 2, "aXbc"},
        EditCase{"Backspace", "text", {T("abc"), K(KI_LEFT), K(KI_BACK)}, "ac", 1, 2, "ac"},
        EditCase{"DeleteAtHome", "text", {T("abc"), K(KI_HOME), K(KI_DELETE)}, "bc", 0, 2, "bc"},
        EditCase{"BackspaceAtHomeChangesNothing", "text", {T("ab"), K(KI_HOME), K(KI_BACK)}, "ab", 0, 1, "ab"},
        EditCase{"ShiftSelectsAndTypingReplaces", "text", {T("abcd"), K(KI_LEFT, KM_SHIFT), K(KI_LEFT, KM_SHIFT), T("Z")},
                 "abZ", 3, 2, "abZ"},
        EditCase{"LineFeedIsNoText", "text", {T("a"), T("\n"), K(KI_RETURN)}, "a", 1, 1, "a"},
        EditCase{"Utf8StepsByCharacter", "text", {T("a\xC3\xA9"), K(KI_LEFT), K(KI_BACK)}, "\xC3\xA9", 0, 2, "\xC3\xA9"},
        EditCase{"CutAndPaste", "text",
                 {T("abc"), K(KI_A, KM_CTRL), K(KI_X, KM_CTRL), K(KI_V, KM_CTRL), K(KI_V, KM_CTRL)}, "abcabc", 6, 4,
                 "abcabc"},
        EditCase{"PasteDropsLineFeeds", "text", {K(KI_V, KM_CTRL)}, "pastedline", 10, 1, "pastedline"},
        EditCase{"PasswordShowsBullets", "password", {T("s3"), T("\xC3\xA9")}, "s3\xC3\xA9", 4, 2,
                 "\xE2\x80\xA2\xE2\x80\xA2\xE2\x80\xA2"},
        EditCase{"PasswordIsNotCopied", "password", {T("key"), K(KI_A, KM_CTRL), K(KI_X, KM_CTRL)}, "key", 3, 1,
                 "\xE2\x80\xA2\xE2\x80\xA2\xE2\x80\xA2"}),
    [](const auto& param_info) { return std::string(param_info.param.name); });

TEST_F(InputTest, PasswordClipboardStaysUntouchedAndValueSetFromOutsideMovesTheCaret) {
    Rml::ElementDocument* document = Show("<input id='f' type='password' value='abc'/>");
    auto* field = dynamic_cast<Rml::ElementFormControlInput*>(document->GetElementById("f"));
    system.clipboard = "kept";
    field->Focus();
    context->ProcessKeyDown(KI_A, KM_CTRL);
    // The whole text is selected, so a copy from an ordinary field would replace the clipboard
    // content.
    context->ProcessKeyDown(KI_C, KM_CTRL);
    EXPECT_EQ(system.clipboard, "kept");
    field->SetValue("hello");
    // The caret goes to the end of the new text, 5 bytes, and the value attribute follows the
    // value.
    EXPECT_EQ(field->GetCaretIndex(), 5u);
    EXPECT_EQ(field->GetAttribute<std::string>("value", ""), "hello");
}

TEST_F(InputTest, CheckboxRadioAndLabel) {
    Rml::ElementDocument* document =
        Show("<label id='l' style='position: absolute; left: 0px; top: 0px; width: 100px; height: 20px' for='c'>x</label>"
             "<input id='c' type='checkbox' value='yes'/>"
             "<input id='r1' type='radio' name='g' value='one' checked=''/><input id='r2' type='radio' name='g' value='two'/>");
    // All three inputs are watched, so the log also shows that r1 sends no change when r2 takes
    // the mark from it.
    for (const char* id : {"c", "r1", "r2"}) log.Listen(document->GetElementById(id), {"change"});
    Click(5, 5);  // the label works its checkbox
    EXPECT_TRUE(document->GetElementById("c")->IsPseudoClassSet("checked"));
    document->GetElementById("c")->Focus();
    // Return clicks the focused checkbox, so the second toggle comes from the keyboard and takes
    // the mark off again.
    context->ProcessKeyDown(KI_RETURN, 0);
    EXPECT_FALSE(document->GetElementById("c")->IsPseudoClassSet("checked"));
    // The click is dispatched directly, so it does not matter where the radio buttons lie. The
    // second one finds r2 already checked and changes nothing.
    document->GetElementById("r2")->DispatchEvent(Rml::EventId::Click);
    document->GetElementById("r2")->DispatchEvent(Rml::EventId::Click);
    EXPECT_FALSE(document->GetElementById("r1")->IsPseudoClassSet("checked"));
    EXPECT_TRUE(document->GetElementById("r2")->IsPseudoClassSet("checked"));
    // A checkbox reports its value while checked and an empty one when it is cleared, hence the
    // bare "change@c=".
    EXPECT_EQ(log.entries, (std::vector<std::string>{"change@c=yes", "change@c=", "change@r2=two"}));
}

TEST_F(InputTest, RangeFollowsKeysAndThePointer) {
    Rml::ElementDocument* document =
        Show("<input id='r' type='range' min='0' max='10' step='2' value='4' "
             "style='position: absolute; left: 100px; top: 0px; width: 200px; height: 20px; display: block'/>");
    auto* range = dynamic_cast<Rml::ElementFormControlInput*>(document->GetElementById("r"));
    range->Focus();
    // A key moves by one step of 2, from 4 to 6. The four Lefts then go 4, 2, 0, and the last one
    // stays at the minimum.
    context->ProcessKeyDown(KI_RIGHT, 0);
    EXPECT_EQ(range->GetValue(), "6");
    context->ProcessKeyDown(KI_LEFT, 0);
    context->ProcessKeyDown(KI_LEFT, 0);
    context->ProcessKeyDown(KI_LEFT, 0);
    context->ProcessKeyDown(KI_LEFT, 0);
    EXPECT_EQ(range->GetValue(), "0");
    // The control spans x 100 to 300, so 250 is 150 / 200 of the way, and the press alone sets the
    // value.
    context->ProcessMouseMove(250, 5, 0);  // 3/4 of the way: 7.5 snaps to 8
    context->ProcessMouseButtonDown(0, 0);
    EXPECT_EQ(range->GetValue(), "8");
    // The button is still held, but x 40 lies left of the control, so the value stays and does not
    // drop to the minimum.
    context->ProcessMouseMove(40, 5, 0);
    EXPECT_EQ(range->GetValue(), "8");  // the pointer left the control
    context->ProcessMouseButtonUp(0, 0);
}

// A range holds a fill from the left of its padding box to the value and a
// handle centred on the value (its size from the style sheet). A press on
// the handle where it stands out of the range focuses the range, not the
// handle; moving with the button held sets the value under the pointer,
// and the parts follow every new value.
TEST_F(InputTest, RangePartsFollowTheValueAndTheHandleWorksTheRange) {
    // With 200 px of padding box for the values 0 to 200, one pixel is one unit, and the value
    // under the pointer is x - 102. The negative margins of half the handle's size centre it on
    // its point.
    Rml::ElementDocument* document = Show(
        "<input id='r' type='range' min='0' max='200' value='50' "
        "style='position: absolute; left: 100px; top: 50px; width: 200px; height: 10px; border: 2px; display: block'/>",
        "<style>rangehandle { display: block; top: 50%; width: 20px; height: 20px; margin-top: -10px; "
        "margin-left: -10px; }</style>");
    auto* range = dynamic_cast<Rml::ElementFormControlInput*>(document->GetElementById("r"));
    ASSERT_NE(range, nullptr);
    // Gives null both when the part is missing and when there is more than one, so a range that
    // built its parts twice would fail here.
    auto part = [&](const char* tag) {
        std::vector<Rml::Element*> found;
        range->GetElementsByTagName(found, tag);
        return found.size() == 1 ? found.front() : nullptr;
    };
    Rml::Element* fill = part("rangefill");
    Rml::Element* handle = part("rangehandle");
    ASSERT_TRUE(fill && handle);
    // Left, top, width and height in one array, so a box is compared at once and a failure prints
    // the four numbers together.
    auto box = [](const Rml::Element* e) {
        return std::array<float, 4>{e->GetAbsoluteLeft(), e->GetAbsoluteTop(), e->GetOffsetWidth(), e->GetOffsetHeight()};
    };
    // The padding box: x 102..302, y 52..62; a quarter of the way.
    EXPECT_EQ(box(fill), (std::array<float, 4>{102, 52, 50, 10}));
    // Centred on x 102 + 50 = 152 and on y 52 + 5 = 57, less 10 both ways.
    EXPECT_EQ(box(handle), (std::array<float, 4>{142, 47, 20, 20}));

    // The range's border box starts at y 50 and the handle at 47, so y 48 is on the handle alone.
    // The x of 152 is the handle's centre, so the press leaves the value at 50.
    context->ProcessMouseMove(152, 48, 0);  // on the handle, above the range
    context->ProcessMouseButtonDown(0, 0);
    EXPECT_EQ(Focused(), "r");
    EXPECT_EQ(range->GetValue(), "50");
    // 252 - 102 = 150.
    context->ProcessMouseMove(252, 57, 0);  // three quarters
    EXPECT_EQ(range->GetValue(), "150");
    context->ProcessMouseButtonUp(0, 0);
    // The value changes at once, but the parts get their new boxes from the layout, so Update
    // comes before they are measured.
    context->Update();
    EXPECT_EQ(box(fill), (std::array<float, 4>{102, 52, 150, 10}));
    EXPECT_EQ(box(handle), (std::array<float, 4>{242, 47, 20, 20}));

    range->SetValue("400");  // beyond the maximum: the parts stop at the end
    context->Update();
    EXPECT_EQ(box(fill), (std::array<float, 4>{102, 52, 200, 10}));
    // The handle's centre stops at the right edge of the padding box, 302, which puts its left
    // side at 292.
    EXPECT_EQ(box(handle), (std::array<float, 4>{292, 47, 20, 20}));
}

TEST_F(InputTest, TabSetGathersTabsAndPanelsAndSwitchesPanels) {
    std::string rml = "<tabset id='set'>";
    // Tabs and panels alternate in the markup, so the set has to sort them into two groups and
    // still pair them by index.
    for (int i = 0; i < 6; ++i) {
        const std::string n = std::to_string(i);
        rml += "<tab id='t" + n + "' style='display: block; width: 50px; height: 20px'><span id='s" + n + "'>T" + n +
               "</span></tab><panel id='p" + n + "'>P" + n + "</panel>";
    }
    rml += "</tabset>";
    Rml::ElementDocument* document = Show(rml);
    // The engine's own cast is tried in both directions: it finds the set, and it gives null for a
    // tab, which is another type.
    auto* set = Rml::rmlui_dynamic_cast<Rml::ElementTabSet*>(document->GetElementById("set"));
    ASSERT_NE(set, nullptr);
    EXPECT_EQ(Rml::rmlui_dynamic_cast<Rml::ElementTabSet*>(document->GetElementById("t0")), nullptr);
    // The twelve children end up under two containers, tabs first and panels second.
    ASSERT_EQ(set->GetNumChildren(), 2);
    EXPECT_EQ(set->GetChild(0)->GetTagName(), "tabs");
    EXPECT_EQ(set->GetChild(1)->GetTagName(), "panels");
    EXPECT_EQ(set->GetNumTabs(), 6);
    // Joins the numbers of the visible panels, so "4" also says that the other five are hidden;
    // two open panels would read "04".
    const auto shown = [&] {
        std::string out;
        for (int i = 0; i < 6; ++i)
            if (document->GetElementById("p" + std::to_string(i))->IsVisible()) out += std::to_string(i);
        return out;
    };
    EXPECT_EQ(shown(), "0");
    log.Listen(set, {"tabchange"});
    set->SetActiveTab(4);
    EXPECT_EQ(shown(), "4");
    EXPECT_TRUE(document->GetElementById("t4")->IsPseudoClassSet("selected"));
    // The click below uses positions, and these are current after an Update.
    context->Update();
    // The click lands on the span inside the tab, so it must count for the tab around it. The
    // extra pixel keeps the point inside after the position is cut to a whole number.
    Rml::Element* tab2 = document->GetElementById("s2");
    Click(static_cast<int>(tab2->GetAbsoluteLeft()) + 1, static_cast<int>(tab2->GetAbsoluteTop()) + 1);
    EXPECT_EQ(shown(), "2");
    EXPECT_EQ(set->GetActiveTab(), 2);
    // Choosing the active tab again and choosing index 9 out of six tabs both leave the set as it
    // is, so neither adds a tabchange.
    set->SetActiveTab(2);
    set->SetActiveTab(9);
    EXPECT_EQ(log.entries, (std::vector<std::string>{"tabchange@set#4", "tabchange@set#2"}));
}

// With a recording render interface and a font.
class DrawnInputTest : public InputTest {
protected:
    void SetUp() override {
        // The base comes first, then the renderer, then the font.
        InputTest::SetUp();
        Rml::SetRenderInterface(&render);
        ASSERT_TRUE(Rml::LoadFontFace("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf"));
    }
    void TearDown() override {
        // The reverse of the set-up: the base is torn down while the renderer is still registered,
        // and the renderer is unregistered before this fixture, which owns it, is destroyed.
        InputTest::TearDown();
        Rml::SetRenderInterface(nullptr);
    }
    uitest::RecordingRenderInterface render;
};

TEST_F(DrawnInputTest, DebuggerOutlinesTheHoveredElementWithItsCaption) {
    Rml::ElementDocument* document =
        Show("<div id='box' class='a b' style='position: absolute; left: 10px; top: 40px; width: 100px; height: 30px; "
             "background-color: #102030'/>");
    Rml::Element* box = document->GetElementById("box");
    // The caption reads tag, id, classes, then the position and the size of the box.
    EXPECT_EQ(Rml::Debugger::DescribeElement(*box), "div#box.a.b (10, 40) 100 x 30");
    EXPECT_FALSE(Rml::Debugger::Initialise(nullptr));
    ASSERT_TRUE(Rml::Debugger::Initialise(context));
    // The pointer is on the box before the first render, so the two renders differ in nothing but
    // the debugger being visible.
    context->ProcessMouseMove(20, 50, 0);
    context->Render();
    // The number of draws without the debugger. Its own draws come after the document's, so this
    // is also the index of the first of them.
    const size_t plain = render.draws.size();
    render.draws.clear();
    Rml::Debugger::SetVisible(true);
    EXPECT_TRUE(Rml::Debugger::IsVisible());
    context->Render();
    ASSERT_EQ(render.draws.size(), plain + 3);  // outline, caption box, caption text
    const auto& outline = render.draws[plain];
    // Four edges, each a rectangle of four vertices.
    ASSERT_EQ(outline.vertices.size(), 16u);
    // The outline lies one pixel outside the box: 10 to 110 by 40 to 70 becomes 9 to 111 by 39 to
    // 71. Vertex 2 is the corner opposite vertex 0, and the second edge starts at vertex 4, so its
    // far corner is 6.
    EXPECT_EQ(outline.vertices[0].position, (Rml::Vector2f{9, 39}));
    EXPECT_EQ(outline.vertices[2].position, (Rml::Vector2f{111, 40}));   // top edge, 1 px
    EXPECT_EQ(outline.vertices[6].position, (Rml::Vector2f{111, 71}));   // bottom edge
    const auto& caption_box = render.draws[plain + 1];
    EXPECT_EQ(caption_box.vertices[0].position, (Rml::Vector2f{10, 19}));  // above the box
    // Text is drawn from a glyph page, so the caption's draw has a texture.
    EXPECT_NE(render.draws[plain + 2].texture, 0u);
    // Nothing hovered: nothing outlined.
    context->ProcessMouseLeave();
    render.draws.clear();
    context->Render();
    EXPECT_EQ(render.draws.size(), plain);
    // The debugger was given this context, so it is shut down before the fixture tears the context
    // down.
    Rml::Debugger::Shutdown();
    EXPECT_FALSE(Rml::Debugger::IsVisible());
}

TEST_F(DrawnInputTest, AFocusedFieldDrawsItsCaretAfterTheTextBeforeIt) {
    // A password field shows bullets, so the caret has to be placed by the width of the bullets
    // and not by that of "abc".
    Rml::ElementDocument* document =
        Show("<input id='f' type='password' value='abc' style='position: absolute; left: 10px; top: 10px; width: 200px; "
             "font-size: 20px; line-height: 24px; color: #ff0000'/>");
    auto* field = dynamic_cast<Rml::ElementFormControlInput*>(document->GetElementById("f"));
    // The caret is recognised by its shape: no texture, four vertices, and 1 px between the first
    // two along the top. Glyphs carry a texture, so they are not taken for it.
    const auto caret_draws = [&] {
        std::vector<Rml::Vector2f> corners;
        for (const auto& d : render.draws)
            if (d.texture == 0 && d.vertices.size() == 4 && d.vertices[1].position.x - d.vertices[0].position.x == 1)
                corners.push_back(d.vertices[0].position);
        return corners;
    };
    context->Update();
    context->Render();
    EXPECT_TRUE(caret_draws().empty());  // not focused
    field->Focus();
    // From the end of "abc" the caret moves to index 2, which leaves two bullets before it.
    context->ProcessKeyDown(KI_LEFT, 0);
    context->Update();
    // Drops the draws of the unfocused render, so that what is found afterwards belongs to the
    // focused one.
    render.draws.clear();
    context->Render();
    Rml::ElementText* node = field->GetDisplayNode();
    ASSERT_NE(node->GetFontFace(), nullptr);
    // The caret sits on a whole pixel, so the expected position is rounded after adding the text's
    // left edge and the width of the two bullets, not before.
    const float x = std::round(node->GetAbsoluteLeft() +
                               Rml::FontEngine::GetStringWidth(node->GetFontFace(), "\xE2\x80\xA2\xE2\x80\xA2"));
    // Comparing the whole list also shows that the caret is drawn once.
    EXPECT_EQ(caret_draws(), (std::vector<Rml::Vector2f>{{x, node->GetAbsoluteTop()}}));
}

}  // namespace

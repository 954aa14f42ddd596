// Event phases over a three-level tree, stopping, and the focus leaf.
#include "engine_fixture.h"

namespace {

using uitest::EngineTest;
using uitest::PhaseRecorder;

// Builds a chain of outer, middle and leaf under the document and shares one recorder and one log
// among its tests, so entries from all elements land in a single sequence.
class EventDispatchTest : public EngineTest {
protected:
    // The base SetUp has to run first, since Load needs the context it creates. This override
    // replaces it, so the call must be explicit.
    void SetUp() override {
        EngineTest::SetUp();
        document = Load(R"(<div id="outer"><div id="middle"><div id="leaf"/></div></div>)");
        ASSERT_NE(document, nullptr);
        // Entries are logged by id, so the body needs one to show up as "doc" in the expected
        // sequences.
        document->SetId("doc");
        // Fixes the indexes the tests rely on: 0 is outer, 1 is middle, 2 is leaf.
        for (const char* id : {"outer", "middle", "leaf"}) elements.push_back(document->GetElementById(id));
    }

    // Each element of the path gets the recorder in both phases.
    void ListenEverywhere(const char* type) {
        // The cast gives all the entries one type, without which the braced list could not be
        // deduced.
        for (Rml::Element* element : {static_cast<Rml::Element*>(document), elements[0], elements[1], elements[2]}) {
            element->AddEventListener(type, &recorder, true);
            element->AddEventListener(type, &recorder, false);
        }
    }

    Rml::ElementDocument* document = nullptr;
    std::vector<Rml::Element*> elements;
    // Must be declared before recorder, which binds a reference to it. Members are built in this
    // order and destroyed in reverse, so the log outlives its user.
    std::vector<std::string> log;
    PhaseRecorder recorder{log};
};

struct PhaseCase {
    const char* type;
    std::vector<std::string> expected;
};

class PhaseOrderTest : public EventDispatchTest, public ::testing::WithParamInterface<PhaseCase> {};

// Dispatching at the leaf passes three ancestors. A bubbling type gives 3 capture, 2 target and 3
// bubble entries, eight in all; one that does not bubble stops at five.
TEST_P(PhaseOrderTest, ListenersRunInPhaseOrder) {
    ListenEverywhere(GetParam().type);
    elements[2]->DispatchEvent(GetParam().type, {});
    EXPECT_EQ(log, GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(
    Types, PhaseOrderTest,
    ::testing::Values(
        // A bubbling event: down the ancestors, both listeners at the
        // target (the capturing one first), then back up.
        PhaseCase{"click", {"doc:capture", "outer:capture", "middle:capture", "leaf:target", "leaf:target",
                            "middle:bubble", "outer:bubble", "doc:bubble"}},
        // focus does not bubble: its capture phase still runs.
        PhaseCase{"focus", {"doc:capture", "outer:capture", "middle:capture", "leaf:target", "leaf:target"}},
        // A type the engine has no id for bubbles.
        PhaseCase{"my-event", {"doc:capture", "outer:capture", "middle:capture", "leaf:target", "leaf:target",
                               "middle:bubble", "outer:bubble", "doc:bubble"}}));

TEST_F(EventDispatchTest, StopPropagationDuringCaptureKeepsTheEventFromTheLeaf) {
    ListenEverywhere("click");
    recorder.stop_at = "middle";
    // DispatchEvent returns false when the event was stopped on its way. Middle's own bubble
    // listener is silent as well, because the event never turns back up.
    EXPECT_FALSE(elements[2]->DispatchEvent("click", {}));
    EXPECT_EQ(log, (std::vector<std::string>{"doc:capture", "outer:capture", "middle:capture"}));
}

TEST_F(EventDispatchTest, StopPropagationAtTheTargetStillRunsItsOtherListeners) {
    ListenEverywhere("click");
    // The capturing listener on the leaf runs first and stops the event. The second listener on
    // the same element still runs, and only the move to the ancestors is cut off.
    recorder.stop_at = "leaf";
    elements[2]->DispatchEvent("click", {});
    EXPECT_EQ(log, (std::vector<std::string>{"doc:capture", "outer:capture", "middle:capture", "leaf:target",
                                             "leaf:target"}));
}

// Takes the parameters it is given, then destroys the element it listens on.
class Destroyer : public Rml::EventListener {
public:
    void ProcessEvent(Rml::Event& event) override {
        button = event.GetParameter<int>("button", -1);
        x = event.GetParameter<float>("mouse_x", -1.0f);
        missing = event.GetParameter<int>("absent", 3);
        Rml::Element* current = event.GetCurrentElement();
        // The owning pointer returned by RemoveChild is dropped at once, so nothing after this
        // line may use current. That is why the parameters are read first.
        current->GetParentNode()->RemoveChild(current);
    }
    // The starting zeros differ from the expected 1, 12.5 and 3, so a listener that never ran
    // would fail the checks.
    int button = 0, missing = 0;
    float x = 0;
};

TEST_F(EventDispatchTest, TypedParametersAndAListenerThatDestroysItsElement) {
    Destroyer destroyer;
    ListenEverywhere("mousedown");
    // Added after the recorder, so on middle the recorder logs its bubble entry before the element
    // is removed. Outer and the document have bubble listeners too, but never hear the event.
    elements[1]->AddEventListener("mousedown", &destroyer, false);
    const bool completed = elements[2]->DispatchEvent("mousedown", {{"button", 1}, {"mouse_x", 12.5f}});
    EXPECT_EQ(destroyer.button, 1);
    EXPECT_EQ(destroyer.x, 12.5f);
    EXPECT_EQ(destroyer.missing, 3);
    // The middle element went with its leaf: the event stops there.
    EXPECT_FALSE(completed);
    EXPECT_EQ(document->GetElementById("middle"), nullptr);
    EXPECT_EQ(log.back(), "middle:bubble");
}

// Listeners must outlive the elements they listen on.
class FocusRecorder : public Rml::EventListener {
public:
    // Logs the target and not the listening element, so an ancestor that heard the leaf's focus
    // would show up as a second "focus:leaf".
    void ProcessEvent(Rml::Event& event) override {
        log.push_back(event.GetType() + ":" + event.GetTargetElement()->GetId());
    }
    std::vector<std::string> log;
};

class FocusTest : public EventDispatchTest {
protected:
    FocusRecorder focus;  // outlives the documents, which tell it when they go
};

TEST_F(FocusTest, FocusMovesTheLeafWithBlurThenFocus) {
    for (Rml::Element* element : elements) {
        element->AddEventListener("focus", &focus);
        element->AddEventListener("blur", &focus);
    }
    // Shown without automatic focus, so the only focus changes in the log come from the explicit
    // calls below.
    document->Show(Rml::ModalFlag::None, Rml::FocusFlag::None);
    ASSERT_TRUE(elements[2]->Focus());
    EXPECT_EQ(context->GetFocusElement(), elements[2]);
    EXPECT_EQ(document->GetFocusLeafNode(), elements[2]);
    EXPECT_TRUE(elements[2]->IsPseudoClassSet("focus"));
    EXPECT_TRUE(elements[0]->Focus());
    EXPECT_FALSE(elements[2]->IsPseudoClassSet("focus"));
    // Only the leaf hears focus and blur; its ancestors do not.
    EXPECT_EQ(focus.log, (std::vector<std::string>{"focus:leaf", "blur:leaf", "focus:outer"}));

    elements[0]->Blur();
    // Blur passes the focus leaf up to the document. Nothing listens on the document here, so the
    // last entry stays the blur of outer.
    EXPECT_EQ(document->GetFocusLeafNode(), document);
    EXPECT_EQ(focus.log.back(), "blur:outer");

    elements[1]->SetProperty("focus", "none");
    EXPECT_FALSE(elements[1]->Focus());
    EXPECT_FALSE(elements[2]->Focus()) << "focus is inherited";
}

TEST_F(EventDispatchTest, RemovingTheFocusedElementHandsTheFocusToItsDocument) {
    document->Show();
    elements[2]->Focus();
    // Removes the parent of the focused leaf, not the leaf itself, so the focus must be released
    // for a whole subtree. Holding the result keeps that subtree alive for the checks below.
    Rml::ElementPtr removed = elements[0]->RemoveChild(elements[1]);
    EXPECT_EQ(context->GetFocusElement(), document);
    EXPECT_EQ(document->GetFocusLeafNode(), document);
    EXPECT_FALSE(removed->GetChild(0)->IsPseudoClassSet("focus"));
    EXPECT_FALSE(removed->GetChild(0)->Focus()) << "outside a document";
}

TEST_F(EventDispatchTest, AStandaloneDocumentDispatchesAndFocusesWithoutAContext) {
    std::vector<std::string> events;
    PhaseRecorder listener(events);
    // Lives on the stack, outside any context. It is declared after its listener and their log, so
    // it is destroyed before both.
    Rml::ElementDocument standalone("");
    Rml::Element* child = standalone.AppendChild(standalone.CreateElement("div"));
    child->SetId("child");
    standalone.AddEventListener("click", &listener);
    child->AddEventListener("click", &listener);
    child->DispatchEvent("click");
    // The document was given no id, so its entry starts with the colon.
    EXPECT_EQ(events, (std::vector<std::string>{"child:target", ":bubble"}));
    EXPECT_EQ(standalone.GetContext(), nullptr);
    EXPECT_TRUE(child->Focus());
    EXPECT_EQ(standalone.GetFocusLeafNode(), child);
}

}  // namespace

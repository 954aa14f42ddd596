// Named document events: inline event attributes whose values name
// registered functions.
#include <gtest/gtest.h>

#include "../engine/engine_fixture.h"
#include "zephrui/ui_event_listener.h"

namespace {

// The tests load documents whose inline event attributes hold text such as "start_game:1",
// dispatch events at their elements and compare what the registered functions noted down. Each
// function appends one entry to the shared vector `calls`, so its order is the order of the
// dispatches, and the fixture empties it before every test. Where the identity of a listener
// matters, a test asks the instancer for the same value again and checks that the returned pointer
// is the one attached to the element.
struct Call {
    std::string callback;
    std::string argument;
    std::string element;
    bool operator==(const Call&) const = default;
};
std::vector<Call> calls;

void start_game(const std::string& argument, Rml::Event& event) {
    calls.push_back({"start_game", argument, event.GetCurrentElement()->GetId()});
}
// Differs from the first function only in the name it records: if the second registration replaced
// the first, the expected lists would no longer match.
void start_game_again(const std::string& argument, Rml::Event& event) {
    calls.push_back({"start_game_again", argument, event.GetCurrentElement()->GetId()});
}
void unnamed(const std::string& argument, Rml::Event& event) {
    calls.push_back({"unnamed", argument, event.GetCurrentElement()->GetId()});
}

class NamedEventsTest : public uitest::EngineTest {
protected:
    void SetUp() override {
        calls.clear();
        instancer.register_event("start_game", start_game);
        instancer.register_event("start_game", start_game_again);  // the first binding stays
        // The factory must know the instancer before a document with inline events is parsed.
        Rml::Factory::RegisterEventListenerInstancer(&instancer);
        EngineTest::SetUp();
    }
    // `id` must exist in the document, as the lookup result is dereferenced directly.
    void Click(Rml::ElementDocument* document, const char* id) { document->GetElementById(id)->DispatchEvent("click"); }

    zephrui::UiEventListenerInstancer instancer;
};

struct ValueCase {
    const char* name;
    const char* value;
    bool register_empty_name;
    // The complete list of calls after one click; an empty list means that no function ran.
    std::vector<Call> expected;
};

class ValueTest : public NamedEventsTest, public ::testing::WithParamInterface<ValueCase> {};

TEST_P(ValueTest, TheValueSelectsCallbackAndArgument) {
    if (GetParam().register_empty_name) instancer.register_event("", unnamed);
    // The value is pasted between double quotes, so a case must not contain one.
    Rml::ElementDocument* document = Load(std::string(R"(<div id="e" onclick=")") + GetParam().value + R"("/>)");
    ASSERT_NE(document, nullptr);
    Click(document, "e");
    EXPECT_EQ(calls, GetParam().expected);
    EXPECT_TRUE(system.lines.empty()) << "an unregistered name is no failure";
}

// The name ends before the first colon and the argument starts with it: "start_game:a:b" gives
// "start_game" and ":a:b". Without a colon the argument is empty.
INSTANTIATE_TEST_SUITE_P(
    Values, ValueTest,
    ::testing::Values(
        ValueCase{"plain_name", "start_game", false, {{"start_game", "", "e"}}},
        ValueCase{"argument_keeps_its_colon", "start_game:x", false, {{"start_game", ":x", "e"}}},
        ValueCase{"first_colon_splits", "start_game:a:b", false, {{"start_game", ":a:b", "e"}}},
        ValueCase{"unregistered_name", "quit_game", false, {}},
        ValueCase{"name_is_matched_whole", "start", false, {}},
        ValueCase{"leading_colon_without_empty_name", ":x", false, {}},
        ValueCase{"leading_colon_with_empty_name", ":x", true, {{"unnamed", ":x", "e"}}}),
    [](const auto& param_info) { return std::string(param_info.param.name); });

TEST_F(NamedEventsTest, OneListenerPerDistinctValue) {
    Rml::ElementDocument* document = Load(R"(
        <div id="a" onclick="start_game"/><div id="b" onclick="start_game"/>
        <div id="c" onclick="start_game:1"/><div id="d" onclick="start_game:2"/>)");
    Rml::EventListener* shared = instancer.InstanceEventListener("start_game", nullptr);
    ASSERT_NE(shared, nullptr);
    EXPECT_TRUE(document->GetElementById("a")->HasEventListener("click", shared));
    EXPECT_TRUE(document->GetElementById("b")->HasEventListener("click", shared));
    Rml::EventListener* one = instancer.InstanceEventListener("start_game:1", nullptr);
    Rml::EventListener* two = instancer.InstanceEventListener("start_game:2", nullptr);
    EXPECT_NE(one, two);
    EXPECT_NE(one, shared);
    EXPECT_TRUE(document->GetElementById("c")->HasEventListener("click", one));
    for (const char* id : {"a", "b", "c", "d"}) Click(document, id);
    EXPECT_EQ(calls, (std::vector<Call>{{"start_game", "", "a"}, {"start_game", "", "b"}, {"start_game", ":1", "c"},
                                        {"start_game", ":2", "d"}}));
}

TEST_F(NamedEventsTest, AReloadedDocumentReusesItsListeners) {
    const char* body = R"(<div id="a" onclick="start_game:menu"/>)";
    Rml::ElementDocument* first = Load(body);
    Rml::EventListener* listener = instancer.InstanceEventListener("start_game:menu", nullptr);
    context->UnloadDocument(first);  // its listeners stay with the instancer
    Rml::ElementDocument* second = Load(body);
    // The pointer was taken before the unload, so a listener rebuilt for the second document would
    // fail here.
    EXPECT_TRUE(second->GetElementById("a")->HasEventListener("click", listener));
    Click(second, "a");
    EXPECT_EQ(calls, (std::vector<Call>{{"start_game", ":menu", "a"}}));
}

TEST_F(NamedEventsTest, ChangingTheAttributeSwapsTheListener) {
    Rml::ElementDocument* document = Load(R"(<div id="a" onmouseover="start_game:1"/>)");
    Rml::Element* a = document->GetElementById("a");
    // The old listener has to be detached, or the next dispatch would record ":1" as well.
    a->SetAttribute("onmouseover", "start_game:2");
    a->DispatchEvent("mouseover");
    a->RemoveAttribute("onmouseover");
    // With the attribute gone this dispatch adds nothing, which leaves the single entry.
    a->DispatchEvent("mouseover");
    EXPECT_EQ(calls, (std::vector<Call>{{"start_game", ":2", "a"}}));
}

}  // namespace

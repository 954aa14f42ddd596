// Reading RML, the tree, the context's documents, custom tags, bad input
// and the strict diagnostic.
#include <algorithm>
#include <typeinfo>

#include "engine_fixture.h"
#include "testbench/temp_folder.h"

namespace {

using uitest::EngineTest;

// Adds nothing to the base fixture. It gives these tests a suite name of their own and a common
// parent for the two parameterised suites below. Each test still gets a fresh engine and context,
// because SetUp and TearDown run around every test body.
class DocumentTest : public EngineTest {};

TEST_F(DocumentTest, ReadsHeadBodyAttributesAndEntities) {
    Rml::ElementDocument* document = context->LoadDocumentFromMemory(R"(<rml>
  <head><title>Launcher</title><style> .big { font-size: 30dp; } </style></head>
  <body id="root" class="menu" data-x="1">
    <div id="a" class="big red" title="&quot;q&quot;">Fish &amp; chips&nbsp;&#x41;</div>
    <span id="b"/>
  </body></rml>)", "launcher.rml");
    ASSERT_NE(document, nullptr);
    EXPECT_EQ(document->GetTitle(), "Launcher");
    EXPECT_EQ(document->GetSourceURL(), "launcher.rml");
    EXPECT_EQ(document->GetTagName(), "body");
    EXPECT_EQ(document->GetId(), "root");
    EXPECT_TRUE(document->IsClassSet("menu"));
    ASSERT_EQ(document->GetNumChildren(), 2) << "white space between elements makes no text node";

    Rml::Element* a = document->GetElementById("a");
    EXPECT_EQ(a->GetParentNode(), document);
    EXPECT_EQ(a->GetOwnerDocument(), document);
    EXPECT_EQ(a->GetContext(), context);
    EXPECT_EQ(a->GetAttribute<Rml::String>("title", ""), "\"q\"");
    EXPECT_TRUE(a->IsClassSet("red"));
    // The size comes from the .big rule in the head, so this also shows that an inline style block
    // reaches elements in the body.
    EXPECT_EQ(a->GetProperty("font-size")->ToString(), "30dp");
    // Decoding entities must not split the run: the text, &amp;, &nbsp; and &#x41; all end up in
    // one text node.
    ASSERT_EQ(a->GetNumChildren(), 1);
    auto* text = dynamic_cast<Rml::ElementText*>(a->GetChild(0));
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(text->GetTagName(), "#text");
    // C2 A0 is the UTF-8 form of the no-break space, and hex 41 is the letter A. The literal is
    // split in two because a hex escape takes as many hex digits as follow it, so an A written
    // straight after \xA0 would be read as part of the escape.
    EXPECT_EQ(text->GetText(), "Fish & chips\xC2\xA0" "A");
    EXPECT_EQ(a->GetNextSibling(), document->GetElementById("b"));
    EXPECT_EQ(document->GetElementById("b")->GetPreviousSibling(), a);
}

TEST_F(DocumentTest, LinkedSheetsResolveBesideTheDocument) {
    testbench::TempFolder folder;
    testbench::write_text_file(folder / "theme.rcss", "#a { width: 40dp; }");
    const auto rml = folder / "menu.rml";
    testbench::write_text_file(rml, R"(<rml><head><link type="text/rcss" href="theme.rcss"/></head><body><div id="a"/></body></rml>)");
    // The href holds only a file name, so the sheet is found only if it is looked up in the folder
    // of the document's own path.
    Rml::ElementDocument* document = context->LoadDocument(rml.string());
    ASSERT_NE(document, nullptr);
    EXPECT_EQ(document->GetElementById("a")->GetProperty("width")->ToString(), "40dp");
    EXPECT_TRUE(system.lines.empty());
}

TEST_F(DocumentTest, SetInnerRMLGivesTextLineBreakText) {
    Rml::ElementDocument* document = Load(R"(<div id="t"><span/></div>)");
    Rml::Element* element = document->GetElementById("t");
    element->SetInnerRML("a&lt;b<br/>c");
    ASSERT_EQ(element->GetNumChildren(), 3);
    // The cast is unchecked and relies on the order text, br, text. The count asserted above
    // guards the indexes but not the types.
    EXPECT_EQ(static_cast<Rml::ElementText*>(element->GetChild(0))->GetText(), "a<b");
    EXPECT_EQ(element->GetChild(1)->GetTagName(), "br");
    EXPECT_EQ(static_cast<Rml::ElementText*>(element->GetChild(2))->GetText(), "c");
    EXPECT_EQ(element->GetChild(1)->GetOwnerDocument(), document);

    // Markup that fails to parse leaves the element empty and does not bring back the three
    // earlier children. The single log line also shows that the first, valid call logged nothing.
    element->SetInnerRML("<b>unclosed");
    EXPECT_EQ(element->GetNumChildren(), 0);
    ASSERT_EQ(system.lines.size(), 1u);
}

TEST_F(DocumentTest, CreatedElementsAreOwnedByTheirParent) {
    Rml::ElementDocument* document = context->CreateDocument();
    ASSERT_NE(document, nullptr);
    EXPECT_EQ(document->GetTagName(), "body");
    // CreateElement returns an owning pointer to a free element. The element has no owner document
    // until it is put into the tree, even though a document made it.
    Rml::ElementPtr made = document->CreateElement("div");
    EXPECT_EQ(made->GetOwnerDocument(), nullptr);
    // Ownership moves into the tree here. The raw pointer returned stays usable for as long as the
    // parent keeps the child.
    Rml::Element* div = document->AppendChild(std::move(made));
    Rml::Element* first = div->AppendChild(document->CreateElement("span"));
    Rml::Element* last = div->AppendChild(document->CreateTextNode("x"));
    Rml::Element* middle = div->InsertBefore(document->CreateElement("p"), last);
    EXPECT_EQ(first->GetOwnerDocument(), document);
    EXPECT_EQ(div->GetChild(1), middle);
    EXPECT_EQ(div->GetLastChild(), last);

    // RemoveChild hands ownership back to the caller. Holding it in taken keeps the element alive,
    // so the raw pointer middle can still be passed to the second RemoveChild below.
    Rml::ElementPtr taken = div->RemoveChild(middle);
    EXPECT_EQ(taken.get(), middle);
    EXPECT_EQ(taken->GetParentNode(), nullptr);
    EXPECT_EQ(taken->GetOwnerDocument(), nullptr);
    EXPECT_EQ(div->GetNumChildren(), 2);
    EXPECT_EQ(div->RemoveChild(middle), nullptr) << "not a child any more";
    // Elements appended to a free parent join the document with it.
    taken->AppendChild(document->CreateElement("i"));
    // The i element was added while its parent was outside any document, so this checks that
    // attaching the parent updates the whole subtree and not just its top element.
    Rml::Element* back = document->AppendChild(std::move(taken));
    EXPECT_EQ(back->GetChild(0)->GetOwnerDocument(), document);
    std::vector<Rml::Element*> found;
    document->GetElementsByTagName(found, "i");
    EXPECT_EQ(found.size(), 1u);
}

TEST_F(DocumentTest, DocumentsShowHideAndChangeOrder) {
    Rml::ElementDocument* first = Load(R"(<div id="one" autofocus=""/>)");
    Rml::ElementDocument* second = Load(R"(<div id="two"/>)");
    first->SetId("first");
    second->SetId("second");
    EXPECT_FALSE(first->IsVisible()) << "documents start hidden";
    EXPECT_FALSE(first->GetElementById("one")->IsVisible());

    first->Show();
    EXPECT_TRUE(first->IsVisible());
    EXPECT_EQ(context->GetFocusElement(), first->GetElementById("one")) << "automatic focus picks autofocus";
    second->Show();
    EXPECT_EQ(context->GetFocusElement(), second) << "no autofocus element: the document";
    // A higher index is nearer the front. The documents load as index 0 and 1, PullToFront moves
    // the first to 1, and PushToBack returns it to 0.
    EXPECT_EQ(context->GetDocument(1), second);

    first->PullToFront();
    EXPECT_EQ(context->GetDocument(1), first);
    EXPECT_EQ(context->GetDocument("second"), second);
    first->PushToBack();
    EXPECT_EQ(context->GetDocument(0), first);

    second->Hide();
    EXPECT_FALSE(second->IsVisible());
    EXPECT_EQ(context->GetFocusElement(), first->GetElementById("one")) << "focus returns to the other shown document";

    context->UnloadDocument(first);
    EXPECT_EQ(context->GetNumDocuments(), 1);
    // The one document left is the second, which was hidden above, so nothing can take the focus.
    EXPECT_EQ(context->GetFocusElement(), nullptr);
}

// A custom tag made through its registered instancer.
class Panel : public Rml::Element {
public:
    // The width is set in the constructor, so reading 100% from a loaded element proves that this
    // class was built and not a plain element carrying the same tag.
    explicit Panel(const Rml::String& tag) : Rml::Element(tag) { SetProperty("width", "100%"); }
};

TEST_F(DocumentTest, RegisteredTagsUseTheirInstancer) {
    // The factory is given the address of this local, so it has to stay alive while the tag is
    // being created, both by the load and by the direct CreateElement call.
    Rml::ElementInstancerGeneric<Panel> instancer;
    Rml::Factory::RegisterElementInstancer("zephr-panel", &instancer);
    Rml::ElementDocument* document = Load(R"(<zephr-panel id="p"><div/></zephr-panel>)");
    Rml::Element* panel = document->GetElementById("p");
    EXPECT_NE(dynamic_cast<Panel*>(panel), nullptr);
    EXPECT_EQ(panel->GetProperty("width")->ToString(), "100%");
    EXPECT_EQ(panel->GetNumChildren(), 1);
    // The owning pointer is a temporary that destroys the element at the end of the statement, so
    // the cast result is only compared with null and never kept.
    EXPECT_NE(dynamic_cast<Panel*>(document->CreateElement("zephr-panel").get()), nullptr);
    // Registering a tag also makes it known to the diagnostic, which would otherwise list it as an
    // unknown tag.
    EXPECT_TRUE(Rml::DiagnoseDocument(*document).empty());
}

// The name becomes the suffix of the generated test name, so it must be unique within the list and
// use only letters, digits and underscores.
struct BadDocumentCase {
    const char* name;
    const char* rml;
};

class BadDocumentTest : public DocumentTest, public ::testing::WithParamInterface<BadDocumentCase> {};

TEST_P(BadDocumentTest, LoadsAsNullWithOneUiLine) {
    // This replaces the recorder installed by SetUp, so the message goes to standard error and not
    // to system.lines. It has to happen before the load.
    Rml::SetSystemInterface(nullptr);  // the default prints "[ui] ..." to standard error
    ::testing::internal::CaptureStderr();
    Rml::ElementDocument* document = context->LoadDocumentFromMemory(GetParam().rml, "bad.rml");
    // Ends the capture before the first check, so that failure messages from the checks are not
    // swallowed with the engine's output.
    const std::string printed = ::testing::internal::GetCapturedStderr();
    EXPECT_EQ(document, nullptr);
    EXPECT_EQ(context->GetNumDocuments(), 0);
    // Searching backwards from position 0 can match only at the very start, which makes this a
    // starts-with test. Together with the newline count below it means exactly one line, carrying
    // the prefix.
    EXPECT_EQ(printed.rfind("[ui] ", 0), 0u) << printed;
    EXPECT_EQ(std::count(printed.begin(), printed.end(), '\n'), 1) << printed;
}

// Each input fails in its own way: a div still open when body closes, text with a dangling
// bracket, no input at all, and well-formed markup whose root is not rml.
INSTANTIATE_TEST_SUITE_P(
    Inputs, BadDocumentTest,
    ::testing::Values(BadDocumentCase{"unclosed", "<rml><body><div></body></rml>"},
                      BadDocumentCase{"not_xml", "just text <"},
                      BadDocumentCase{"empty", ""},
                      BadDocumentCase{"wrong_root", "<html><body/></html>"}),
    [](const auto& param_info) { return std::string(param_info.param.name); });

TEST_F(DocumentTest, ADeeplyNestedDocumentIsCutWithOneLine) {
    std::string body;
    for (int i = 0; i < 300; ++i) body += "<div>";
    for (int i = 0; i < 300; ++i) body += "</div>";
    Rml::ElementDocument* document = Load(body);
    ASSERT_NE(document, nullptr);
    int depth = 0;
    // Follows first children down to the leaf and counts steps, so the body itself is not counted.
    // Uncut input would give 300; the expected 256 means the innermost 44 levels are missing, and
    // they cost one log line in total rather than one each.
    for (Rml::Element* e = document; e->GetNumChildren(); e = e->GetChild(0)) ++depth;
    EXPECT_EQ(depth, 256);
    EXPECT_EQ(system.lines.size(), 1u);
}

TEST_F(DocumentTest, ALoadedDocumentHearsItsLoadEvent) {
    std::vector<std::string> heard;
    uitest::PhaseRecorder recorder(heard);
    // Returns the same listener whatever the attribute says, so the "x" in onload is never
    // interpreted.
    class Instancer : public Rml::EventListenerInstancer {
    public:
        explicit Instancer(Rml::EventListener* l) : listener(l) {}
        Rml::EventListener* InstanceEventListener(const Rml::String&, Rml::Element*) override { return listener; }
        Rml::EventListener* listener;
    } instancer(&recorder);
    // Must come before the load, because the onload attribute is turned into a listener while the
    // document is being read.
    Rml::Factory::RegisterEventListenerInstancer(&instancer);
    Rml::ElementDocument* document = context->LoadDocumentFromMemory(R"(<rml><body id="b" onload="x"/></rml>)");
    ASSERT_NE(document, nullptr);
    // The event is dispatched at the body element itself, hence the target phase, and the exact
    // comparison also rules out a second load event.
    EXPECT_EQ(heard, (std::vector<std::string>{"b:target"}));
    document->RemoveAttribute("onload");  // the recorder goes before the document
}

TEST_F(DocumentTest, AMissingFileLoadsAsNullWithOneLine) {
    EXPECT_EQ(context->LoadDocument("/nonexistent/launcher.rml"), nullptr);
    ASSERT_EQ(system.lines.size(), 1u);
    EXPECT_NE(system.lines[0].find("/nonexistent/launcher.rml"), std::string::npos);
}

struct BadSheetCase {
    const char* name;
    const char* rcss;
};

class BadSheetTest : public DocumentTest, public ::testing::WithParamInterface<BadSheetCase> {};

TEST_P(BadSheetTest, LoadsEmptyWithOneLine) {
    Rml::StreamMemory stream(std::string("div { color: red; }\n") + GetParam().rcss);
    stream.SetSourceURL("zephr.rcss");
    std::shared_ptr<Rml::StyleSheetContainer> sheet = Rml::Factory::InstanceStyleSheetStream(&stream);
    ASSERT_NE(sheet, nullptr);
    EXPECT_EQ(sheet->GetNumRules(), 0u);
    ASSERT_EQ(system.lines.size(), 1u);
    EXPECT_NE(system.lines[0].find("zephr.rcss:2"), std::string::npos) << system.lines[0];
}

INSTANTIATE_TEST_SUITE_P(
    Inputs, BadSheetTest,
    ::testing::Values(BadSheetCase{"open_block", "span { color: red;"},
                      BadSheetCase{"stray_brace", "}"},
                      BadSheetCase{"open_comment", "/* never closed"},
                      BadSheetCase{"no_block", "span"},
                      BadSheetCase{"no_selector", "{ color: red; }"},
                      BadSheetCase{"nested_block", "span { p { color: red; } }"}),
    [](const auto& param_info) { return std::string(param_info.param.name); });

TEST_F(DocumentTest, ASheetFromAStreamNamesItsSource) {
    Rml::StreamMemory stream(std::string("/* c */ div, .a { color: red; } @media screen { p { x: y; } } span { }"));
    stream.SetSourceURL("zephr.rcss");
    auto sheet = Rml::Factory::InstanceStyleSheetStream(&stream);
    // Three fits one rule per selector: div, .a and the empty span, with nothing kept from the
    // @media block.
    EXPECT_EQ(sheet->GetNumRules(), 3u);
    ASSERT_EQ(sheet->GetDiagnostics().size(), 1u);
    EXPECT_EQ(sheet->GetDiagnostics()[0], (Rml::Diagnostic{Rml::Diagnostic::Kind::UnsupportedRule, "@media", "zephr.rcss:1"}));
    EXPECT_TRUE(system.lines.empty());

    Rml::ElementDocument* document = context->CreateDocument();
    // A document made by CreateDocument has no source to take styles from, so the sheet is
    // attached by hand.
    document->SetStyleSheetContainer(sheet);
    Rml::Element* div = document->AppendChild(document->CreateElement("div"));
    EXPECT_EQ(div->GetProperty("color")->Get<Rml::Colourb>(), Rml::Colourb(255, 0, 0));
}

TEST_F(DocumentTest, UnknownTagsLoadAsPlainElementsAndTheDiagnosticListsThem) {
    Rml::ElementDocument* document = context->LoadDocumentFromMemory(R"(<rml>
<head><style>
div { colour: red; width: 3em; }
span { color: red; }
div span:hover..x { color: red; }
</style></head>
<body><blink id="b" wobble="1" onclick="x" onfrobnicate="y"><div style="margin: 1px; glow: 2"/></blink></body></rml>)",
                                                                     "strict.rml");
    ASSERT_NE(document, nullptr);
    Rml::Element* blink = document->GetElementById("b");
    ASSERT_NE(blink, nullptr);
    // Compares the exact dynamic type. A dynamic_cast to Element would also succeed for any
    // derived class and prove nothing.
    EXPECT_EQ(typeid(*blink), typeid(Rml::Element));
    EXPECT_EQ(blink->GetNumChildren(), 1);

    using K = Rml::Diagnostic::Kind;
    // The comparison is by position, so order matters: sheet entries come first by line, then
    // elements from the outside in. For blink, onfrobnicate precedes wobble although the markup
    // has them the other way round. Lines count from the rml tag as 1, which puts the div rule on
    // 3. Inside a style attribute the count starts again at 1.
    const std::vector<Rml::Diagnostic> expected = {
        {K::UnknownProperty, "colour", "strict.rml:3"},
        {K::InvalidValue, "width: 3em", "strict.rml:3"},
        {K::InvalidSelector, "div span:hover..x", "strict.rml:5"},
        {K::UnknownTag, "blink", "strict.rml: body > blink#b"},
        {K::UnknownAttribute, "onfrobnicate", "strict.rml: body > blink#b"},
        {K::UnknownAttribute, "wobble", "strict.rml: body > blink#b"},
        {K::UnknownProperty, "glow", "strict.rml: body > blink#b > div style:1"},
    };
    EXPECT_EQ(Rml::DiagnoseDocument(*document), expected);
    // The parts that are known still apply.
    EXPECT_EQ(blink->GetChild(0)->GetProperty("margin-left")->ToString(), "1px");
    EXPECT_TRUE(system.lines.empty()) << "unknown parts are listed, not logged";
}

// Uses no fixture, because EngineTest would already have started the engine and the first
// CreateContext has to run before Initialise.
TEST(EngineLifecycle, ContextsNeedAStartedEngineAndUniqueNames) {
    uitest::RecordingSystemInterface system;
    Rml::SetSystemInterface(&system);
    EXPECT_EQ(Rml::CreateContext("main", {1, 1}), nullptr);
    Rml::Initialise();
    Rml::Context* main = Rml::CreateContext("main", {1920, 1080});
    ASSERT_NE(main, nullptr);
    EXPECT_EQ(main->GetDimensions(), (Rml::Vector2i{1920, 1080}));
    EXPECT_EQ(Rml::CreateContext("main", {1, 1}), nullptr);
    EXPECT_EQ(Rml::GetContext("main"), main);
    // One line for the call made before Initialise and one for the duplicate name. The refused
    // duplicate leaves the first context registered, as the check above shows.
    EXPECT_EQ(system.lines.size(), 2u);
    EXPECT_TRUE(Rml::RemoveContext("main"));
    EXPECT_EQ(Rml::GetContext("main"), nullptr);
    Rml::Shutdown();
    // The recorder is a local of this test, so a pointer kept past Shutdown would dangle once the
    // test returns.
    EXPECT_EQ(Rml::GetSystemInterface() == &system, false) << "shut-down forgets the system interface";
}

}  // namespace

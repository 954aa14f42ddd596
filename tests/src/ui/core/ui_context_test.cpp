// UI contexts: the fatal errors, handles of resources, the per-frame queues,
// code-built contexts and the main style sheet.
#include "zephrui/ui_context.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <functional>

#include "rml/ElementDocument.h"
#include "testbench/temp_folder.h"
#include "ui_fixture.h"

namespace {

using namespace zephrui;
using uitest::raised_error;
using uitest::RecordingElement;

// Drives UI contexts through their handles: opening, closing and destroying them, adding resources
// to them, and running their queues of updates and texts. Only one context may be open at a time,
// so the tests open one, act on it and close it again. Misuse raises a numbered error, which
// raised_error runs and returns; a table covers the numbers together with their messages, and
// later tests check further numbers in place. Queued updates and texts take effect when
// process_updates runs, and RecordingElement logs the events that it delivers.
struct ErrorCase {
    const char* name;
    uint32_t error;
    // Without the prefix and the full stop, which the test adds around it.
    const char* text;
    std::function<void()> misuse;
};

class ContextErrors : public uitest::UiTest, public ::testing::WithParamInterface<ErrorCase> {};

TEST_P(ContextErrors, ShowTheirTextAndStop) {
    const ErrorCase& c = GetParam();
    EXPECT_EQ(raised_error(c.misuse), static_cast<int>(c.error));
    // Exactly one box: a misuse that went on after its error and raised a second would fail here.
    // The assert also guards the index below.
    ASSERT_EQ(uitest::message_boxes().size(), 1u);
    EXPECT_EQ(uitest::message_boxes()[0], std::string("Fatal error in mod - ") + c.text + ".");
}

// Gives a handle that was valid once, so the errors are checked for a stale context and not for a
// made-up number.
ContextId destroyed_context() {
    const ContextId id = create_context();
    destroy_context(id);
    return id;
}

INSTANTIATE_TEST_SUITE_P(
    Table, ContextErrors,
    ::testing::Values(
        ErrorCase{"OpenTwice", 0, "Attempted to open a UI context without closing another UI context",
                  [] {
                      const ContextId id = create_context();
                      id.open();
                      // Opening fails even though the context already open is this same one.
                      id.open();
                  }},
        ErrorCase{"OpenDestroyed", 1, "Attempted to open an invalid UI context", [] { destroyed_context().open(); }},
        ErrorCase{"CloseNone", 2, "Attempted to close a UI context without one being open",
                  [] { create_context().close(); }},
        ErrorCase{"CloseOther", 3, "Attempted to close a different UI context than the one that's open",
                  [] {
                      const ContextId a = create_context();
                      const ContextId b = create_context();
                      a.open();
                      // Both contexts are live and one is open, so the only thing wrong is that it
                      // is the other one.
                      b.close();
                  }},
        ErrorCase{"CurrentNone", 5, "Attempted to get the current UI context with no UI context open",
                  [] { get_current_context(); }},
        ErrorCase{"UpdateNotLive", 9,
                  "Attempted to update a UI element in a different UI context than the one that's open",
                  [] {
                      const ContextId id = create_context();
                      id.open();
                      // This is the id the first element added to a context gets. Nothing has been
                      // added here, so the key is not live.
                      id.queue_element_update(ResourceId{0x40100000});
                  }},
        ErrorCase{"DocumentOfDestroyed", 17, "Attempted to get the document of an invalid UI context",
                  [] { destroyed_context().get_document(); }},
        ErrorCase{"Unknown21", 21, "Unknown UI context error", [] { context_error(21); }},
        ErrorCase{"Unknown1000", 1000, "Unknown UI context error", [] { context_error(1000); }}),
    [](const ::testing::TestParamInfo<ErrorCase>& case_info) { return std::string(case_info.param.name); });

// A plain TEST_F on the parameterized fixture: it runs once, has no row, and must not call
// GetParam().
TEST_F(ContextErrors, TheRealExitEndsTheProcessWithStatusOneNamingThePlace) {
    // This style starts the test binary afresh for the child process instead of only forking it,
    // which holds up when other threads are running.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // The block runs only in the child, so taking the exit hook away there does not affect this
    // process. The last argument is a regular expression matched against the child's stderr, hence
    // the escaped full stop.
    EXPECT_EXIT(
        {
            set_context_error_exit_for_tests(nullptr);
            context_error(1);
        },
        ::testing::ExitedWithCode(1),
        "Exiting with exit status '1'\\. Function context_error, at file ui_context:167");
}

class Contexts : public uitest::UiTest {};

TEST_F(Contexts, AnElementIsNamedByItsTypeAndKeyAndTaggedOne) {
    const ContextId id = create_context();
    id.open();
    // The context takes ownership; the raw pointer is good only until the resource is destroyed.
    auto* element = static_cast<RecordingElement*>(id.add_resource(std::make_unique<RecordingElement>(nullptr, 0, "div", false)));
    Style* style = id.create_style();
    // Slot 0, version 1 is key 0x00100000; slot 1 is 0x00100001.
    EXPECT_EQ(element->get_id(), "Button-1048576");
    // The name holds the key in decimal and without the tag: 0x00100000 is 1048576.
    EXPECT_EQ(element->get_base()->GetId(), "Button-1048576");
    // 0x40000000 on top of key 0x00100000 marks an element. A style carries no tag, so its id
    // below is the bare key.
    EXPECT_EQ(element->resource_id().id, 0x40100000u);
    EXPECT_EQ(style->resource_id().id, 0x00100001u);
    EXPECT_EQ(get_resource(element->resource_id()), element);
    EXPECT_EQ(get_resource(ResourceId{0x00100000}), element) << "tag bits are ignored";
    // The style is live but not an element, and this lookup answers null for it without raising an
    // error.
    EXPECT_EQ(get_element_from_id(style->resource_id()), nullptr);
    id.close();
}

TEST_F(Contexts, AResourceOfAnotherContextIsFoundOnlyUnderALiveKeyOfTheCurrentOne) {
    const ContextId a = create_context();
    const ContextId b = create_context();
    a.open();
    Style* in_a = a.create_style();
    // A second style makes 0x00100001 a live key in a, while b, with a single style, has only
    // 0x00100000.
    a.create_style();
    a.close();
    b.open();
    Style* in_b = b.create_style();
    EXPECT_EQ(get_resource(in_a->resource_id()), in_b) << "same key, live in b";
    const ResourceId second_of_a{0x00100001};
    // The error tells two cases apart: 13 when the open context has no such key, 12 when no
    // context is open.
    EXPECT_EQ(raised_error([&] { get_resource(second_of_a); }), 13);
    b.close();
    EXPECT_EQ(raised_error([&] { get_resource(second_of_a); }), 12);
}

TEST_F(Contexts, ANewElementGetsOneUpdateAndTheNextPassNone) {
    const ContextId id = create_context();
    id.open();
    // One element has no parent and the other sits under the root; both must get their first
    // update.
    auto* first = static_cast<RecordingElement*>(id.add_resource(std::make_unique<RecordingElement>(nullptr, 0, "div", false)));
    auto* second = static_cast<RecordingElement*>(
        id.add_resource(std::make_unique<RecordingElement>(id.get_root_element(), 0, "div", false)));
    id.create_style();
    id.process_updates();
    for (RecordingElement* element : {first, second}) {
        ASSERT_EQ(element->events.size(), 1u);
        EXPECT_EQ(element->events[0].type, EventType::Update);
        EXPECT_EQ(element->events[0].payload.index(), 8u);
    }
    // The first pass emptied the queue, so a second sends nothing. After queue_update only the
    // element that asked is served: second goes from one event to two, first stays at one.
    id.process_updates();
    EXPECT_EQ(first->events.size(), 1u);
    EXPECT_EQ(second->events.size(), 1u);
    second->queue_update();
    id.process_updates();
    EXPECT_EQ(first->events.size(), 1u);
    EXPECT_EQ(second->events.size(), 2u);
    id.close();
    // Updates can be processed only while the context is open.
    EXPECT_EQ(raised_error([&] { id.process_updates(); }), 20);
}

// Text nodes appear as their text and other children as their tag in angle brackets, one level
// deep. This lets one string show where text was split by an element.
std::string inner_text(Rml::Element* element) {
    std::string text;
    for (int i = 0; i < element->GetNumChildren(); ++i) {
        if (auto* node = dynamic_cast<Rml::ElementText*>(element->GetChild(i))) text += node->GetText();
        else text += "<" + element->GetChild(i)->GetTagName() + ">";
    }
    return text;
}

TEST_F(Contexts, TextQueuedBeforeTheElementWasAddedIsAppliedOnceItIsOrDropped) {
    const ContextId id = create_context();
    id.open();
    auto added = std::make_unique<RecordingElement>(nullptr, 0, "div", true);
    // The element is not a resource yet, so its text has to wait in the queue. The angle bracket
    // must survive as plain text and the line break must become a br element, giving two text
    // nodes around it.
    added->set_text("a<b\nc");
    auto never_added = std::make_unique<RecordingElement>(nullptr, 0, "div", true);
    // This element is never handed to the context, so the pass finds nothing live for its entry
    // and it stays without children.
    never_added->set_text("lost");
    auto* element = static_cast<RecordingElement*>(id.add_resource(std::move(added)));
    id.process_updates();
    EXPECT_EQ(inner_text(element->get_base()), "a<b<br>c");
    EXPECT_EQ(never_added->get_base()->GetNumChildren(), 0);

    element->set_text("later");
    // Copied before the destroy, since the element must not be touched afterwards.
    const ResourceId gone = element->resource_id();
    id.destroy_resource(gone);
    id.process_updates();  // the entry's element is no longer live: dropped
    EXPECT_EQ(raised_error([&] { id.destroy_resource(gone); }), 16);
    id.close();
}

TEST_F(Contexts, ACodeBuiltContextIsHiddenFullSizeAndFlex) {
    const ContextId id = create_context();
    Rml::ElementDocument* document = id.get_document();
    ASSERT_NE(document, nullptr);
    EXPECT_EQ(document->GetContext(), context);
    EXPECT_FALSE(document->IsVisible());
    Element* root = id.get_root_element();
    EXPECT_EQ(root->get_base(), document);
    // The root made by code is no shim, which is why destroying the context also removes its
    // document, unlike in the file case below.
    EXPECT_FALSE(root->is_shim());
    using P = Rml::PropertyId;
    EXPECT_EQ(*document->GetProperty(P::Width), Rml::Property(100.0f, Rml::Unit::PERCENT));
    EXPECT_EQ(*document->GetProperty(P::Height), Rml::Property(100.0f, Rml::Unit::PERCENT));
    EXPECT_EQ(*document->GetProperty(P::Display), Rml::Property(5, Rml::Unit::KEYWORD));
    EXPECT_EQ(get_context_from_document(document), id);

    destroy_context(id);
    EXPECT_EQ(context->GetNumDocuments(), 0) << "the root took its document out of the engine context";
    // Only the address is looked up here; the document itself must not be used once its context is
    // gone.
    EXPECT_EQ(get_context_from_document(document), no_context);
}

TEST_F(Contexts, ASecondContextForAMappedDocumentLeavesTheMapOnTheFirst) {
    Rml::ElementDocument* document = context->CreateDocument();
    const ContextId first = create_context_slot(document);
    // The slot gets a handle of its own, but the first mapping wins: looking up the document keeps
    // giving the first context.
    const ContextId second = create_context_slot(document);
    EXPECT_NE(first, second);
    EXPECT_EQ(get_context_from_document(document), first);
    // A null document is no error and simply belongs to no context.
    EXPECT_EQ(get_context_from_document(nullptr), no_context);
}

TEST_F(Contexts, AContextFromAFileKeepsItsLoadedDocumentAndAShimRoot) {
    testbench::TempFolder folder;
    const std::string path = (folder.path() / "menu.rml").string();
    // The temporary stream closes at the end of this statement, so the file is fully written
    // before it is loaded.
    std::ofstream(path) << "<rml><head></head><body id=\"menu\"><div id=\"inner\"/></body></rml>";
    const ContextId id = create_context_from_file(path);
    Rml::ElementDocument* document = id.get_document();
    ASSERT_NE(document, nullptr);
    EXPECT_EQ(document->GetId(), "menu");
    EXPECT_EQ(id.get_root_element()->get_base(), document);
    EXPECT_TRUE(id.get_root_element()->is_shim());
    EXPECT_EQ(get_context_from_document(document), id);

    // Children of the shim root are also loose elements: destroyed once.
    id.open();
    auto* child = id.add_resource(std::make_unique<RecordingElement>(id.get_root_element(), 0, "div", false));
    ASSERT_EQ(id.get_root_element()->get_children().size(), 1u);
    EXPECT_EQ(document->GetLastChild(), static_cast<Element*>(child)->get_base());
    id.close();
    destroy_context(id);
    // The fixture's engine context still holds the loaded document, because the shim root only
    // refers to it.
    EXPECT_EQ(context->GetNumDocuments(), 1) << "a shim root leaves its document alone";
    // The added child was destroyed along with the context and took its div out of the document.
    EXPECT_EQ(document->GetNumChildren(), 1) << "only the inner div stays";
}

TEST_F(Contexts, TheCaptureFlagsStartTrueAndAreSilentForADeadContext) {
    const ContextId id = create_context();
    EXPECT_TRUE(id.captures_input());
    EXPECT_TRUE(id.captures_mouse());
    id.set_captures_input(false);
    EXPECT_FALSE(id.captures_input());
    destroy_context(id);
    // On a destroyed context setting a flag does nothing and reading it gives false, even though
    // this flag was true and is set to true here. The autofocus calls and a second destroy do
    // raise errors.
    id.set_captures_mouse(true);
    EXPECT_FALSE(id.captures_mouse());
    EXPECT_EQ(raised_error([&] { id.get_autofocus_element(); }), 18);
    EXPECT_EQ(raised_error([&] { id.set_autofocus_element(nullptr); }), 19);
    EXPECT_EQ(raised_error([&] { destroy_context(id); }), 4);
}

TEST_F(Contexts, TheMainStyleSheetGoesToContextsMadeAfterIt) {
    testbench::TempFolder folder;
    const std::string missing = (folder.path() / "none.rcss").string();
    // The main sheet is shared beyond this test and may already be set, so the checks compare with
    // what was there and do not assume null.
    const std::shared_ptr<Rml::StyleSheetContainer> before = main_style_sheet();
    testing::internal::CaptureStderr();
    load_style_sheet(missing);
    EXPECT_EQ(testing::internal::GetCapturedStderr(),
              "[ui] cannot read stylesheet " + missing + " -- the interface will be unstyled\n");
    EXPECT_EQ(main_style_sheet(), before) << "a missing file keeps the previous sheet";
    const ContextId earlier = create_context();
    // Made while the old sheet was still the main one; the last check shows that loading a new
    // sheet does not reach it.
    EXPECT_EQ(earlier.get_document()->GetStyleSheetContainer(), before);

    const std::string path = (folder.path() / "zephr.rcss").string();
    std::ofstream(path) << ".sheet-test-only { color: #ff0000; }";  // the sheet outlives the test
    load_style_sheet(path);
    const ContextId styled = create_context();
    ASSERT_NE(styled.get_document()->GetStyleSheetContainer(), nullptr);
    EXPECT_NE(styled.get_document()->GetStyleSheetContainer(), before);
    // The file holds one rule, so a count of one shows that the styled context got just that
    // sheet, with nothing merged in from an earlier one.
    EXPECT_EQ(styled.get_document()->GetStyleSheetContainer()->GetNumRules(), 1u);
    EXPECT_EQ(earlier.get_document()->GetStyleSheetContainer(), before) << "earlier contexts keep theirs";
}

}  // namespace

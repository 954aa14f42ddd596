// The shown-context stack: showing and hiding, the capture queries, the
// per-frame updates, and the caller's open context around them.
#include <gtest/gtest.h>

#include "rml/ElementDocument.h"
#include "ui_fixture.h"

namespace {

using namespace zephrui;
using uitest::RecordingElement;

// Starts with no context open, unlike the widget tests' fixture; each test creates and opens its
// own.
class Shown : public uitest::UiTest {};

// is_context_shown answers only yes or no; this tells one entry from two. It needs an installed UI
// state, since it reads the stack through it.
size_t entries_of(ContextId id) {
    size_t n = 0;
    for (const ShownContext& shown : ui_state()->shown_contexts) n += shown.id == id;
    return n;
}

// A repeated show is reported but still carried out: it adds an entry and brings the document to
// the front. Hiding therefore has to remove every entry of that context, or it would still count
// as shown.
TEST_F(Shown, ShowingTwiceGivesOneMessageBoxAndTwoEntriesAndOneHideRemovesBoth) {
    const ContextId a = create_context();
    const ContextId b = create_context();
    show_context(a);
    show_context(b);
    EXPECT_TRUE(uitest::message_boxes().empty());
    show_context(a);
    // The text is matched letter by letter, spelling included.
    EXPECT_EQ(uitest::message_boxes(), std::vector<std::string>{"Attemped to show the same context twice"});
    EXPECT_EQ(entries_of(a), 2u);
    EXPECT_EQ(ui_state()->shown_contexts.back().id, a);
    EXPECT_EQ(ui_state()->shown_contexts.back().document, a.get_document());
    // The engine keeps its documents in stacking order, so the last one is in front.
    EXPECT_EQ(context->GetDocument(context->GetNumDocuments() - 1), a.get_document()) << "pulled to the front";
    EXPECT_TRUE(a.get_document()->IsVisible());

    hide_context(a);
    // Still the one message from the second show: hiding a context with two entries reports
    // nothing.
    EXPECT_EQ(uitest::message_boxes().size(), 1u);
    EXPECT_EQ(entries_of(a), 0u);
    EXPECT_FALSE(is_context_shown(a));
    EXPECT_TRUE(is_context_shown(b));
    EXPECT_FALSE(a.get_document()->IsVisible());
    EXPECT_TRUE(is_any_context_shown());
}

TEST_F(Shown, HidingAContextThatIsNotShownStillHidesItsDocument) {
    const ContextId id = create_context();
    // Shown through the engine directly, so the document is visible although the stack has no
    // entry for it.
    id.get_document()->Show();
    ASSERT_TRUE(id.get_document()->IsVisible());
    hide_context(id);
    EXPECT_EQ(uitest::message_boxes(), std::vector<std::string>{"Attemped to hide a context that isn't shown"});
    EXPECT_FALSE(id.get_document()->IsVisible());
    EXPECT_FALSE(is_any_context_shown());
}

// Showing and hiding must leave the caller's open context as it was, both when that is another
// context and when it is the very one being shown.
TEST_F(Shown, TheCallersOpenContextSurvivesShowAndHide) {
    const ContextId shown = create_context();
    const ContextId held = create_context();
    for (ContextId open : {held, shown}) {
        open.open();
        show_context(shown);
        EXPECT_EQ(get_current_context(), open);
        hide_context(shown);
        EXPECT_EQ(get_current_context(), open);
        open.close();
    }
}

// Each function has to cope with a missing UI state by returning false or null or doing nothing,
// and without a message box.
TEST_F(Shown, WithoutAUIStateEverythingIsANoOpAndTheOpenContextSurvives) {
    // Created while the state is still installed, so the calls below get a real id.
    const ContextId id = create_context();
    // Takes the state out and keeps ownership of it here, so it survives while none is installed.
    std::unique_ptr<UIState> kept = install_ui_state(nullptr);
    id.open();
    show_context(id);
    EXPECT_EQ(get_current_context(), id);
    hide_context(id);
    EXPECT_EQ(get_current_context(), id);
    id.close();
    EXPECT_FALSE(is_any_context_shown());
    EXPECT_FALSE(is_context_shown(id));
    EXPECT_FALSE(any_shown_context_captures_input());
    EXPECT_FALSE(any_shown_context_captures_mouse());
    EXPECT_EQ(load_document("missing.rml"), nullptr);
    EXPECT_EQ(create_empty_document(), nullptr);
    update_shown_contexts();
    hide_all_contexts();
    EXPECT_TRUE(uitest::message_boxes().empty());
    // Hands the state back; otherwise kept would destroy it at the end of this scope, before the
    // fixture's own clean-up.
    install_ui_state(std::move(kept));
}

// One shown context that captures is enough for a yes, and input and mouse are asked separately.
TEST_F(Shown, TheCaptureQueriesAskTheShownContexts) {
    const ContextId a = create_context();
    const ContextId b = create_context();
    a.set_captures_input(false);
    a.set_captures_mouse(false);
    show_context(a);
    EXPECT_FALSE(any_shown_context_captures_input());
    EXPECT_FALSE(any_shown_context_captures_mouse());
    b.set_captures_mouse(false);
    // Only b's mouse capture was switched off, so its default input capture turns the first answer
    // to true while the second stays false.
    show_context(b);
    EXPECT_TRUE(any_shown_context_captures_input());
    EXPECT_FALSE(any_shown_context_captures_mouse());
    // Clears the stack and also hides the documents; emptying the list alone would leave them on
    // screen.
    hide_all_contexts();
    EXPECT_FALSE(is_any_context_shown());
    EXPECT_FALSE(a.get_document()->IsVisible());
    EXPECT_FALSE(b.get_document()->IsVisible());
}

// Two contexts hold the same kind of recording element and only one is shown, so the silence of
// the other proves that updates follow the stack.
TEST_F(Shown, ShowingFocusesTheAutofocusElementAndUpdatesRunForShownContexts) {
    const ContextId shown = create_context();
    const ContextId hidden = create_context();
    shown.open();
    // add_resource takes ownership and hands back a base pointer, hence the cast; the pointer
    // stays valid as long as the context keeps the element.
    auto* target = static_cast<RecordingElement*>(shown.add_resource(
        std::make_unique<RecordingElement>(shown.get_root_element(), 0, "div", false)));
    shown.set_autofocus_element(target);
    shown.close();
    hidden.open();
    auto* other = static_cast<RecordingElement*>(hidden.add_resource(
        std::make_unique<RecordingElement>(hidden.get_root_element(), 0, "div", false)));
    hidden.close();

    show_context(shown);
    EXPECT_EQ(context->GetFocusElement(), target->get_base());
    update_shown_contexts();
    EXPECT_EQ(target->events.size(), 1u) << "its Update";
    // The update opens the element's own context around its handler, and the count at the end
    // shows that it is closed again.
    EXPECT_EQ(target->open_while_handling[0], shown);
    EXPECT_TRUE(other->events.empty()) << "not shown: not updated";
    EXPECT_EQ(open_context_count(), 0);
}

TEST_F(Shown, DocumentsAreMadeInTheMainContext) {
    Rml::ElementDocument* document = create_empty_document();
    ASSERT_NE(document, nullptr);
    EXPECT_EQ(document->GetTagName(), "body");
    EXPECT_EQ(document->GetContext(), context);
    // A document that cannot be loaded gives null, so callers must check the result.
    EXPECT_EQ(load_document("/nonexistent/menu.rml"), nullptr);
}

// Stands in for the renderer's queue and writes each call as one line with the byte count, so a
// test can compare order and contents in a single step.
class RecordingImageQueue : public ImageQueue {
public:
    void queue_image_from_bytes_file(const std::string& name, std::vector<uint8_t> bytes) override {
        lines.push_back("file " + name + " " + std::to_string(bytes.size()));
    }
    void queue_image_from_bytes_rgba32(const std::string& name, std::vector<uint8_t> pixels, int32_t width,
                                       int32_t height) override {
        lines.push_back("rgba " + name + " " + std::to_string(pixels.size()) + " " + std::to_string(width) + "x" +
                        std::to_string(height));
    }
    std::vector<std::string> lines;
};

// Images go straight through to the queue if there is one. Without one they are dropped, not saved
// for later, so "lost" does not appear once the queue is set.
TEST_F(Shown, ImagesGoToTheRenderInterfacesQueueAndNowhereWithoutIt) {
    queue_image_from_bytes_file("lost", {1});  // no render interface yet
    RecordingImageQueue queue;
    ui_state()->render_interface = &queue;
    queue_image_from_bytes_file("icon", {1, 2, 3});
    // 16 bytes are 2 x 2 pixels of four bytes each.
    queue_image_from_bytes_rgba32("swatch", std::vector<uint8_t>(16), 2, 2);
    EXPECT_EQ(queue.lines, (std::vector<std::string>{"file icon 3", "rgba swatch 16 2x2"}));
    std::unique_ptr<UIState> kept = install_ui_state(nullptr);
    queue_image_from_bytes_file("after", {1});
    // With no UI state there is no way to the queue, so the count stays at two.
    EXPECT_EQ(queue.lines.size(), 2u);
    install_ui_state(std::move(kept));
}

}  // namespace

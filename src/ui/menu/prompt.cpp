/*
 * Shows one modal prompt at a time, reusing a single context that init_prompt_context builds once.
 * The public openers pack their arguments into a Form, and open_form writes it into the existing
 * labels and buttons and shows the context. Three action slots match the three buttons, and slot 2
 * is the cancel action that close_prompt and a replacing form run. A press goes through
 * press_button, which takes the action out of its slot, runs it and then hides the prompt unless
 * another form was opened meanwhile. An open request made before init_prompt_context is dropped.
 */
#include "zephrui/prompt.h"

#include <mutex>

#include "zephrui/ui_context.h"
#include "zephrui/ui_services.h"

namespace zephrui {
namespace {

struct PromptState {
    PromptParts parts;
    // Indexed like PromptParts::buttons. Slot 2 is the one treated as cancel, whatever its button
    // says.
    PromptAction actions[3];
    std::string return_element_id;
    // Counts the forms opened, so a button knows whether its action opened the next one.
    uint64_t forms_opened = 0;
};

std::mutex prompt_mutex;
// Writers hold both the UI mutex and prompt_mutex, so parts may also be read under the UI mutex
// alone, as hide_prompt_context does for press_button.
PromptState prompt;

constexpr Color white{255, 255, 255, 255};
constexpr Color button_text{204, 204, 204, 255};
constexpr Color bright_text{242, 242, 242, 255};

Color with_alpha(Color c, uint8_t a) {
    c.a = a;
    return c;
}

Color variant_colour(ButtonVariant variant) {
    switch (variant) {
        case ButtonVariant::Primary: return {185, 125, 242, 255};
        case ButtonVariant::Secondary: return {23, 214, 232, 255};
        case ButtonVariant::Tertiary: return {242, 242, 242, 255};
        case ButtonVariant::Success: return {69, 208, 67, 255};
        case ButtonVariant::Danger: return {248, 96, 57, 255};
        case ButtonVariant::Warning: return {233, 205, 53, 255};
    }
    return white;
}

// On an absolutely positioned element, zero offsets on all four sides stretch it over its
// containing block, so no width or height is needed.
void fill_inset(Style& s) {
    s.set_top(0, Unit::Dp);
    s.set_right(0, Unit::Dp);
    s.set_bottom(0, Unit::Dp);
    s.set_left(0, Unit::Dp);
}


// Focuses the element the caller named with the prompt, in any shown
// document, if it is there. Under the UI mutex.
void restore_return_focus(const std::string& id) {
    if (id.empty()) return;
    UIState* state = ui_state();
    if (!state) return;
    // Walks from the most recently shown context down, so when two documents use the same id, the
    // upper one gets the focus.
    for (auto it = state->shown_contexts.rbegin(); it != state->shown_contexts.rend(); ++it) {
        if (!it->document) continue;
        if (Rml::Element* element = it->document->GetElementById(id)) {
            element->Focus();
            return;
        }
    }
}

// Needs the UI mutex from its caller and must not take prompt_mutex: close_prompt calls it with
// that lock held, and the mutex is not recursive. A prompt that is already hidden is left alone,
// so an action that closed it does not cause the focus to be moved a second time.
void hide_prompt_context(const std::string& return_id) {
    if (!is_context_shown(prompt.parts.context)) return;
    hide_context(prompt.parts.context);
    restore_return_focus(return_id);
}

// Runs inside the UI frame, which already holds the UI mutex, so the lock below relies on that
// mutex being recursive.
void press_button(int k) {
    ContextSetAside aside;
    std::lock_guard ui(ui_mutex());
    PromptAction action;
    std::string return_id;
    uint64_t forms_before = 0;
    {
        std::lock_guard lock(prompt_mutex);
        action = std::move(prompt.actions[k]);
        // A moved-from std::function has an unspecified value, so the slot is cleared explicitly.
        // With the slot empty the action runs at most once: if cancel itself opens a prompt,
        // open_form finds nothing in slot 2 to run again.
        prompt.actions[k] = nullptr;
        return_id = prompt.return_element_id;
        forms_before = prompt.forms_opened;
    }
    if (action) action();
    // An action that opened the next prompt keeps it on screen.
    bool replaced = false;
    {
        std::lock_guard lock(prompt_mutex);
        // Each form uses the same context, so its being shown cannot tell the old prompt from a
        // new one, but the count can. If it was 3 before the action and is 4 now, the context
        // shows the new form and must stay up.
        replaced = prompt.forms_opened != forms_before;
    }
    if (!replaced) hide_prompt_context(return_id);
}

// Carries one opener's arguments to open_form. The pointers refer to the opener's own parameters,
// so a Form must not outlive that call, and the actions are moved out through them. A null text or
// action belongs to a button the form does not use.
struct Form {
    bool row, shown[3];
    const std::string* texts[3];
    PromptAction* actions[3];
    ButtonVariant variants[3];
    int autofocus;  // button index
};

// Fills and shows the prompt; a replaced prompt's cancel action runs last,
// outside the prompt lock.
void open_form(const std::string& header, const std::string& content, Form form, const std::string& return_id) {
    ContextSetAside aside;
    std::lock_guard ui(ui_mutex());
    PromptAction replaced;
    {
        std::lock_guard lock(prompt_mutex);
        PromptParts& parts = prompt.parts;
        // Not initialised yet: the part pointers are still null, and the request is dropped
        // without running its actions.
        if (parts.context == no_context) return;
        // Taken out first, because the loop below overwrites all three slots.
        replaced = std::move(prompt.actions[2]);
        prompt.actions[2] = nullptr;

        parts.context.open();
        parts.header->set_text(header);
        parts.content->set_text(content);
        parts.button_row->set_display(form.row ? Display::Flex : Display::None);
        for (int k = 0; k < 3; ++k) {
            Button* button = parts.buttons[k];
            button->set_display(form.shown[k] ? Display::Block : Display::None);
            if (form.shown[k] && form.texts[k]) button->set_text(*form.texts[k]);
            // Hidden buttons get an empty action, so nothing from the previous form can stay
            // behind in an unused slot.
            prompt.actions[k] = form.actions[k] ? std::move(*form.actions[k]) : PromptAction{};
            if (form.shown[k]) set_button_variant(button, form.variants[k]);
        }
        prompt.return_element_id = return_id;
        ++prompt.forms_opened;
        // Closed before the shown state is queried and changed, so the context's own lock is not
        // held during those calls.
        parts.context.close();

        parts.context.set_autofocus_element(parts.buttons[form.autofocus]);
        // Pressing confirm empties slot 0 and hides the prompt but leaves its cancel in slot 2.
        // The next form picks that up as replaced, finds no prompt on screen and discards it, so a
        // finished prompt is not cancelled later.
        if (!is_context_shown(parts.context)) {
            show_context(parts.context);
            replaced = nullptr;  // an earlier prompt's cancel, left from while none was shown
        }
    }
    // The new form is already in place here, so if this action opens a prompt, that prompt
    // replaces the new form in turn. Running it under prompt_mutex would make such an action lock
    // the mutex twice.
    if (replaced) replaced();
}

}  // namespace

// Derives the button's look from one colour by changing alpha alone: at rest the border has 204 of
// 255 (80%) and the fill 12 (about 5%), and under hover or focus they rise to 255 and 76 (about
// 30%). Text colours for those states are not touched, so the ones from init_prompt_context
// remain.
void set_button_variant(Button* button, ButtonVariant variant) {
    const Color c = variant_colour(variant);
    button->set_border_color(with_alpha(c, 204));
    button->set_background_color(with_alpha(c, 12));
    for (Style* state : {&button->hover_style(), &button->focus_style()}) {
        state->set_border_color(with_alpha(c, 255));
        state->set_background_color(with_alpha(c, 76));
    }
    button->disabled_style().set_color({255, 255, 255, 153});
    button->apply_styles();
}

Element* add_element_resource(ContextId context, Element* parent) {
    // The cast is sound because the object added is created as an Element in the same expression.
    return static_cast<Element*>(context.add_resource(std::make_unique<Element>(parent, 0, "div", false)));
}

// Builds the tree once: the root holds a container with the backdrop and a centring box, the box
// holds the window, and the window stacks header, content and button row. Texts, actions and
// variants stay empty until open_form supplies them, and open_form also does the showing.
void init_prompt_context() {
    ContextSetAside aside;
    std::lock_guard ui(ui_mutex());
    const ContextId context = create_context();
    std::lock_guard lock(prompt_mutex);
    PromptParts& parts = prompt.parts;
    parts.context = context;
    // The root is read before the context is opened: the contexts table's
    // lock is never taken while a context's own lock is held here.
    Element* root = context.get_root_element();
    context.open();

    Element* container = add_element_resource(context, root);
    container->set_display(Display::Flex);
    container->set_flex_direction(FlexDirection::Column);
    container->set_background_color({0, 0, 0, 0});

    // Added before the centring box, so that the window is drawn over the tint.
    Element* backdrop = add_element_resource(context, container);
    backdrop->set_background_color({190, 184, 219, 25});
    backdrop->set_position(Position::Absolute);
    fill_inset(*backdrop);

    Element* centring = add_element_resource(context, container);
    centring->set_display(Display::Flex);
    centring->set_position(Position::Absolute);
    fill_inset(*centring);
    centring->set_align_items(AlignItems::Center);
    centring->set_justify_content(JustifyContent::Center);

    Element* window = add_element_resource(context, centring);
    window->set_display(Display::Flex);
    window->set_position(Position::Relative);
    window->set_flex_auto(1, 1);
    window->set_flex_basis(100, Unit::Percent);
    window->set_flex_direction(FlexDirection::Column);
    // Full width with a cap: in a space 500 dp wide the window takes 500, in one 1200 dp wide it
    // stops at 700 and the automatic margins centre it.
    window->set_width(100, Unit::Percent);
    window->set_max_width(700, Unit::Dp);
    window->set_height_auto();
    window->set_margin_auto();
    window->set_border_width(1.1f, Unit::Dp);
    window->set_border_radius(16, Unit::Dp);
    window->set_border_color({255, 255, 255, 51});
    window->set_background_color({8, 7, 13, 229});
    parts.window = window;

    parts.header = static_cast<Label*>(context.add_resource(std::make_unique<Label>(window, "", LabelStyle::Large)));
    parts.header->set_margin(24, Unit::Dp);
    parts.content = static_cast<Label*>(context.add_resource(std::make_unique<Label>(window, "", LabelStyle::Small)));
    parts.content->set_margin(24, Unit::Dp);
    // The header's bottom margin already gives the 24 dp gap. Margins of flex items do not
    // collapse, so keeping this one would make it 48.
    parts.content->set_margin_top(0, Unit::Dp);

    Element* row = add_element_resource(context, window);
    row->set_display(Display::Flex);
    row->set_flex_direction(FlexDirection::Row);
    row->set_justify_content(JustifyContent::Center);
    row->set_padding_top(24, Unit::Dp);
    row->set_padding_bottom(24, Unit::Dp);
    row->set_padding_left(12, Unit::Dp);
    row->set_padding_right(12, Unit::Dp);
    row->set_border_top_width(1.1f, Unit::Dp);
    row->set_border_top_color({255, 255, 255, 25});
    parts.button_row = row;

    // Starting colours for hover and focus; set_button_variant overwrites them when a form shows
    // the button.
    const Color state_colours[3] = {{69, 208, 67, 255}, {233, 205, 53, 255}, {248, 96, 57, 255}};
    for (int k = 0; k < 3; ++k) {
        auto* button = static_cast<Button*>(context.add_resource(std::make_unique<Button>(row, "", ButtonStyle::Primary)));
        button->set_min_width(185, Unit::Dp);
        button->set_margin_top(0, Unit::Dp);
        button->set_margin_bottom(0, Unit::Dp);
        button->set_margin_left(12, Unit::Dp);
        button->set_margin_right(12, Unit::Dp);
        button->set_text_align(TextAlign::Center);
        button->set_color(button_text);
        for (Style* state : {&button->hover_style(), &button->focus_style()}) {
            state->set_border_color(state_colours[k]);
            state->set_background_color(with_alpha(state_colours[k], 76));
            state->set_color(bright_text);
        }
        button->apply_styles();
        // Registered once for the life of the button. It captures the index and not an action, so
        // a press runs whatever the current form has put in that slot.
        button->add_pressed_callback([k] { press_button(k); });
        parts.buttons[k] = button;
    }
    parts.buttons[1]->set_display(Display::None);
    context.close();
}

// Cancel goes into slot 2 and the middle slot stays unused, so that close_prompt finds it where it
// does for the other forms. Focus 0 maps to button 0 and any other value to button 2, so the
// caller's 1 becomes index 2.
void open_choice_prompt(const std::string& header, const std::string& content, const std::string& confirm_text,
                        const std::string& cancel_text, PromptAction confirm_action, PromptAction cancel_action,
                        ButtonVariant confirm_variant, ButtonVariant cancel_variant, int focus,
                        const std::string& return_element_id) {
    open_form(header, content,
              Form{true,
                   {true, false, true},
                   {&confirm_text, nullptr, &cancel_text},
                   {&confirm_action, nullptr, &cancel_action},
                   {confirm_variant, ButtonVariant::Primary, cancel_variant},
                   focus == 0 ? 0 : 2},
              return_element_id);
}

// The third action doubles as cancel: close_prompt runs it as if its button had been pressed. The
// initial focus is the first or the third button, not the middle one.
void open_prompt(const std::string& header, const std::string& content, const std::string& text1,
                 const std::string& text2, const std::string& text3, PromptAction action1, PromptAction action2,
                 PromptAction action3, ButtonVariant variant1, ButtonVariant variant2, ButtonVariant variant3,
                 int focus, const std::string& return_element_id) {
    open_form(header, content,
              Form{true,
                   {true, true, true},
                   {&text1, &text2, &text3},
                   {&action1, &action2, &action3},
                   {variant1, variant2, variant3},
                   focus == 0 ? 0 : 2},
              return_element_id);
}

// The single button sits in slot 2, so close_prompt runs the same action as pressing it.
void open_info_prompt(const std::string& header, const std::string& content, const std::string& button_text,
                      PromptAction action, ButtonVariant variant, const std::string& return_element_id) {
    open_form(header, content,
              Form{true,
                   {false, false, true},
                   {nullptr, nullptr, &button_text},
                   {nullptr, nullptr, &action},
                   {ButtonVariant::Primary, ButtonVariant::Primary, variant},
                   2},
              return_element_id);
}

// Has no buttons and no actions. Closing it through close_prompt finds slot 2 empty and runs
// nothing.
void open_notification(const std::string& header, const std::string& content, const std::string& return_element_id) {
    open_form(header, content,
              Form{false,
                   {false, false, false},
                   {nullptr, nullptr, nullptr},
                   {nullptr, nullptr, nullptr},
                   {ButtonVariant::Primary, ButtonVariant::Primary, ButtonVariant::Primary},
                   0},
              return_element_id);
}

// Hides first and runs cancel afterwards, the reverse of press_button. A prompt opened by the
// cancel action is therefore shown afresh, and no count of forms is needed to protect it.
void close_prompt() {
    ContextSetAside aside;
    std::lock_guard ui(ui_mutex());
    PromptAction cancel;
    {
        std::lock_guard lock(prompt_mutex);
        if (prompt.parts.context == no_context || !is_context_shown(prompt.parts.context)) return;
        cancel = std::move(prompt.actions[2]);
        prompt.actions[2] = nullptr;
        hide_prompt_context(prompt.return_element_id);
    }
    if (cancel) cancel();
}

bool is_prompt_open() {
    std::lock_guard ui(ui_mutex());
    std::lock_guard lock(prompt_mutex);
    // The no_context test comes first, so before init_prompt_context the answer is false without
    // asking about a context.
    return prompt.parts.context != no_context && is_context_shown(prompt.parts.context);
}

// Returns a copy, but its element pointers still refer to objects the context owns, so they are
// valid only as long as that context is.
PromptParts prompt_parts() {
    std::lock_guard ui(ui_mutex());
    std::lock_guard lock(prompt_mutex);
    return prompt.parts;
}

std::string prompt_return_element_id() {
    std::lock_guard ui(ui_mutex());
    std::lock_guard lock(prompt_mutex);
    return prompt.return_element_id;
}

void reset_prompt_for_tests() {
    std::lock_guard ui(ui_mutex());
    std::lock_guard lock(prompt_mutex);
    prompt = PromptState{};
}

}  // namespace zephrui

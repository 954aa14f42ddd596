// The modal prompt (a header, a text and up to three buttons over a tinted
// backdrop) and the "Saved" badge that follows each autosave. Both are UI
// contexts built in code at UI start-up and shown and hidden on the
// shown-context stack.
//
// Locks: every prompt operation takes the UI mutex first and the prompt's
// own mutex inside it, because the button handlers run in the UI frame,
// which holds the UI mutex throughout. Actions run with no prompt lock held,
// so an action may open the next prompt.
#pragma once

#include <functional>
#include <string>

#include "zephrui/elements.h"
#include "zephrui/ids.h"

namespace zephrui {

// A prompt button's colour; any other value gives white.
enum class ButtonVariant : int { Primary = 0, Secondary = 1, Tertiary = 2, Success = 3, Danger = 4, Warning = 5 };

using PromptAction = std::function<void()>;

void init_prompt_context();

// `focus` 0 starts on the confirm button, 1 on the cancel button. The return
// element is focused again when the prompt hides, if it exists then.
void open_choice_prompt(const std::string& header, const std::string& content, const std::string& confirm_text,
                        const std::string& cancel_text, PromptAction confirm_action, PromptAction cancel_action,
                        ButtonVariant confirm_variant, ButtonVariant cancel_variant, int focus,
                        const std::string& return_element_id);
void open_prompt(const std::string& header, const std::string& content, const std::string& text1,
                 const std::string& text2, const std::string& text3, PromptAction action1, PromptAction action2,
                 PromptAction action3, ButtonVariant variant1, ButtonVariant variant2, ButtonVariant variant3,
                 int focus, const std::string& return_element_id);
void open_info_prompt(const std::string& header, const std::string& content, const std::string& button_text,
                      PromptAction action, ButtonVariant variant, const std::string& return_element_id);
void open_notification(const std::string& header, const std::string& content, const std::string& return_element_id);
// Hides a shown prompt and runs its cancel action; nothing when none is shown.
void close_prompt();
bool is_prompt_open();

void set_button_variant(Button* button, ButtonVariant variant);
// A plain "div" under `parent`, owned by `context` (which must be open).
Element* add_element_resource(ContextId context, Element* parent);

// The prompt's context and parts, for the code that draws or inspects it.
struct PromptParts {
    ContextId context;
    Label* header = nullptr;
    Label* content = nullptr;
    Element* button_row = nullptr;
    Button* buttons[3] = {nullptr, nullptr, nullptr};
    Element* window = nullptr;
};
PromptParts prompt_parts();
std::string prompt_return_element_id();

// The "Saved" badge: hidden at start, shown for two seconds after the latest
// autosave. It never takes input.
void init_autosave_indicator();
// Any thread: the game has autosaved.
void notify_autosave();
// Once per UI frame, on the host clock (vantrel::host_clock).
void update_autosave_indicator();
ContextId autosave_indicator_context();

// Forget the contexts and their state (their UI has been shut down).
void reset_prompt_for_tests();
void reset_autosave_indicator_for_tests();

}  // namespace zephrui

namespace zephrui {

// Gives the game's natives this UI: the autosave patch's notify_autosave
// reaches the badge, and "is the configuration menu shown" is answered from
// the shown-context stack.
void install_port_ui();

}  // namespace zephrui

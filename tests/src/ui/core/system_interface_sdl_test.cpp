// The SDL system interface on SDL's dummy video driver: key, modifier and
// button tables, the events it feeds to an engine context, cursors and the
// clipboard.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

#include "engine_fixture.h"
#include "rml/Elements.h"
#include "zephrui/system_interface_sdl.h"

namespace {

using namespace Rml::Input;
using zephrui::convert_sdl_key;

// Checks the translation from SDL to the engine in two layers: conversion functions called
// directly, and whole events fed to a live engine context. The fixture starts SDL's video
// subsystem, then the engine, then a document with a scrollable box and a text field, and stops
// the engine before SDL. Static helpers build the SDL events, and Feed passes them on with the
// fixture's context. Results are read from a listener that turns engine events into strings, from
// a log of mouse capture calls, or from the state of the context and its elements.
TEST(ConvertSdlKey, MapsEveryListedKeyCode) {
    std::vector<std::pair<SDL_Keycode, KeyIdentifier>> table;
    // Both ranges are contiguous, so an offset is enough: SDLK_a + 2 is the key c and pairs with
    // KI_A + 2.
    for (int i = 0; i < 26; ++i)
        table.emplace_back(SDLK_a + i, static_cast<KeyIdentifier>(KI_A + i));
    for (int i = 0; i < 10; ++i) table.emplace_back(SDLK_0 + i, static_cast<KeyIdentifier>(KI_0 + i));
    // Written out because SDL numbers the keypad from 1 to 9 with 0 after them, so offsets from
    // SDLK_KP_0 would name other keys.
    const SDL_Keycode keypad[] = {SDLK_KP_0, SDLK_KP_1, SDLK_KP_2, SDLK_KP_3, SDLK_KP_4,
                                  SDLK_KP_5, SDLK_KP_6, SDLK_KP_7, SDLK_KP_8, SDLK_KP_9};
    const KeyIdentifier numpad[] = {KI_NUMPAD0, KI_NUMPAD1, KI_NUMPAD2, KI_NUMPAD3, KI_NUMPAD4,
                                    KI_NUMPAD5, KI_NUMPAD6, KI_NUMPAD7, KI_NUMPAD8, KI_NUMPAD9};
    for (int i = 0; i < 10; ++i) table.emplace_back(keypad[i], numpad[i]);
    // Listed one by one as well, since SDLK_F13 does not directly follow SDLK_F12 in SDL's
    // numbering.
    const SDL_Keycode f[] = {SDLK_F1, SDLK_F2,  SDLK_F3,  SDLK_F4,  SDLK_F5,  SDLK_F6,  SDLK_F7, SDLK_F8,
                             SDLK_F9, SDLK_F10, SDLK_F11, SDLK_F12, SDLK_F13, SDLK_F14, SDLK_F15};
    const KeyIdentifier ki_f[] = {KI_F1, KI_F2,  KI_F3,  KI_F4,  KI_F5,  KI_F6,  KI_F7, KI_F8,
                                  KI_F9, KI_F10, KI_F11, KI_F12, KI_F13, KI_F14, KI_F15};
    for (int i = 0; i < 15; ++i) table.emplace_back(f[i], ki_f[i]);
    // Printable keys have their ASCII code as key code in SDL: 34 is the double quote and 96 the
    // backquote.
    const std::pair<SDL_Keycode, KeyIdentifier> rest[] = {
        {SDLK_BACKSPACE, KI_BACK},      {SDLK_TAB, KI_TAB},
        {SDLK_RETURN, KI_RETURN},       {SDLK_ESCAPE, KI_ESCAPE},
        {SDLK_SPACE, KI_SPACE},         {SDLK_DELETE, KI_DELETE},
        {34, KI_OEM_7},                 {SDLK_PLUS, KI_OEM_PLUS},
        {SDLK_COMMA, KI_OEM_COMMA},     {SDLK_MINUS, KI_OEM_MINUS},
        {SDLK_PERIOD, KI_OEM_PERIOD},   {SDLK_SLASH, KI_OEM_2},
        {SDLK_SEMICOLON, KI_OEM_1},     {SDLK_LEFTBRACKET, KI_OEM_4},
        {SDLK_BACKSLASH, KI_OEM_5},     {SDLK_RIGHTBRACKET, KI_OEM_6},
        {96, KI_OEM_3},                 {SDLK_CAPSLOCK, KI_CAPITAL},
        {SDLK_SCROLLLOCK, KI_SCROLL},   {SDLK_PAUSE, KI_PAUSE},
        {SDLK_INSERT, KI_INSERT},       {SDLK_HOME, KI_HOME},
        {SDLK_PAGEUP, KI_PRIOR},        {SDLK_END, KI_END},
        {SDLK_PAGEDOWN, KI_NEXT},       {SDLK_RIGHT, KI_RIGHT},
        {SDLK_LEFT, KI_LEFT},           {SDLK_DOWN, KI_DOWN},
        {SDLK_UP, KI_UP},               {SDLK_HELP, KI_HELP},
        {SDLK_CLEAR, KI_CLEAR},         {SDLK_NUMLOCKCLEAR, KI_NUMLOCK},
        {SDLK_KP_DIVIDE, KI_DIVIDE},    {SDLK_KP_MULTIPLY, KI_MULTIPLY},
        {SDLK_KP_MINUS, KI_SUBTRACT},   {SDLK_KP_PLUS, KI_ADD},
        {SDLK_KP_ENTER, KI_NUMPADENTER}, {SDLK_KP_PERIOD, KI_DECIMAL},
        {SDLK_KP_EQUALS, KI_OEM_NEC_EQUAL}, {SDLK_LCTRL, KI_LCONTROL},
        {SDLK_LSHIFT, KI_LSHIFT},       {SDLK_LALT, KI_LMENU},
        {SDLK_LGUI, KI_LMETA},          {SDLK_RCTRL, KI_RCONTROL},
        {SDLK_RSHIFT, KI_RSHIFT},       {SDLK_RALT, KI_RMENU},
        {SDLK_RGUI, KI_RMETA},
    };
    table.insert(table.end(), std::begin(rest), std::end(rest));
    // 26 letters, 10 digits, 10 keypad digits and 15 function keys make 61, and the 47 pairs above
    // bring it to 108. The number has to change along with the table.
    ASSERT_EQ(table.size(), 108u);
    for (const auto& [code, expected] : table) EXPECT_EQ(convert_sdl_key(code), expected) << "key code " << code;
    // The arrows keep the numbers the UI layer reads back.
    EXPECT_EQ(convert_sdl_key(SDLK_LEFT), 90);
    EXPECT_EQ(convert_sdl_key(SDLK_UP), 91);
    EXPECT_EQ(convert_sdl_key(SDLK_RIGHT), 92);
    EXPECT_EQ(convert_sdl_key(SDLK_DOWN), 93);
}

TEST(ConvertSdlKey, UnlistedCodesAreUnknown) {
    // 39 and 61 are the ASCII apostrophe and equals sign, which stay unmapped although the double
    // quote and plus are listed above. F16 is the first function key past the fifteen mapped ones.
    for (SDL_Keycode code : {SDL_Keycode{39}, SDL_Keycode{61}, SDL_Keycode{SDLK_F16}, SDL_Keycode{SDLK_PRINTSCREEN}})
        EXPECT_EQ(convert_sdl_key(code), KI_UNKNOWN) << code;
}

// SDL counts left 1, middle 2, right 3, while the engine counts left 0, right 1, middle 2.
// Subtracting one would therefore swap middle and right; button 4 does come out as 3.
TEST(ConvertSdlMouseButton, LeftMiddleRightAndOthers) {
    EXPECT_EQ(zephrui::convert_sdl_mouse_button(1), 0);
    EXPECT_EQ(zephrui::convert_sdl_mouse_button(2), 2);
    EXPECT_EQ(zephrui::convert_sdl_mouse_button(3), 1);
    EXPECT_EQ(zephrui::convert_sdl_mouse_button(4), 3);
}

// Static because the hook installed in SetUp is a lambda without captures and cannot reach fixture
// members. The log outlives each test, so SetUp has to clear it.
std::vector<bool>& captures() {
    static std::vector<bool> log;
    return log;
}

// A started engine and SDL's dummy video driver.
class SdlInputTest : public uitest::EngineTest {
protected:
    void SetUp() override {
        // Must come before SDL_InitSubSystem, which reads the variable to choose its driver. The
        // last argument replaces a value that is already set.
        setenv("SDL_VIDEODRIVER", "dummy", 1);
        ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_VIDEO), 0) << SDL_GetError();
        uitest::EngineTest::SetUp();
        captures().clear();
        zephrui::set_mouse_capture_for_tests([](bool on) { captures().push_back(on); });
        document = Load("<div id='box' style='position: absolute; left: 0px; top: 0px; width: 100px; height: 100px; "
                        "overflow: auto'><div id='tall' style='display: block; height: 500px'/></div>"
                        "<input id='field' type='text'/>");
        document->Show();
        // Lays the document out, so the box has its size and its scroll range before a test feeds
        // motion or wheel events.
        context->Update();
    }
    // The capture hook and SDL's modifier state belong to the process and not to the fixture, so
    // both are reset here; a modifier left on would leak into the next test.
    void TearDown() override {
        zephrui::set_mouse_capture_for_tests(nullptr);
        SDL_SetModState(KMOD_NONE);
        uitest::EngineTest::TearDown();
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
    }
    bool Feed(SDL_Event event) { return zephrui::process_sdl_input_event(context, event); }
    static SDL_Event Key(Uint32 type, SDL_Keycode key) {
        SDL_Event e{};
        e.type = type;
        e.key.keysym.sym = key;
        return e;
    }
    static SDL_Event Button(Uint32 type, Uint8 button) {
        SDL_Event e{};
        e.type = type;
        e.button.button = button;
        return e;
    }
    static SDL_Event Motion(int x, int y) {
        SDL_Event e{};
        e.type = SDL_MOUSEMOTION;
        e.motion.x = x;
        e.motion.y = y;
        return e;
    }
    // For a size change SDL carries the new width and height in data1 and data2; for a leave they
    // stay 0.
    static SDL_Event Window(Uint8 kind, int a = 0, int b = 0) {
        SDL_Event e{};
        e.type = SDL_WINDOWEVENT;
        e.window.event = kind;
        e.window.data1 = a;
        e.window.data2 = b;
        return e;
    }

    // Writes each event as its type plus, for four kinds, the one parameter the tests compare, so
    // a whole sequence can be checked as a single vector. A missing parameter shows as the
    // fallback given here, such as -1. Other types, keyup among them, get no suffix.
    struct Recorder : Rml::EventListener {
        void ProcessEvent(Rml::Event& event) override {
            std::string entry = event.GetType();
            if (event.GetId() == Rml::EventId::Keydown)
                entry += ":" + std::to_string(event.GetParameter<int>("key_identifier", -1));
            if (event.GetId() == Rml::EventId::Textinput) entry += ":" + event.GetParameter<std::string>("text", "?");
            if (event.GetId() == Rml::EventId::Mousedown)
                entry += ":" + std::to_string(event.GetParameter<int>("button", -1));
            // The cast to int gives "-1" where the float itself would be written as "-1.000000".
            if (event.GetId() == Rml::EventId::Mousescroll)
                entry += ":" + std::to_string(static_cast<int>(event.GetParameter<float>("wheel_delta", 0)));
            entries.push_back(entry);
        }
        std::vector<std::string> entries;
    };
    // Elements keep only a raw pointer to their listener. As a member the recorder lives until
    // after TearDown has stopped the engine.
    Recorder recorder;
    Rml::ElementDocument* document = nullptr;
};

TEST_F(SdlInputTest, ModifiersFromSdlState) {
    SDL_SetModState(KMOD_CAPS);
    EXPECT_EQ(zephrui::get_sdl_key_modifiers(), 16);
    // Left and right keys count alike: control is 1 and shift is 2, which makes 3.
    SDL_SetModState(static_cast<SDL_Keymod>(KMOD_LCTRL | KMOD_RSHIFT));
    EXPECT_EQ(zephrui::get_sdl_key_modifiers(), 3);
    // The GUI key and scroll lock are on as well but add nothing: alt gives 4 and num lock 32.
    SDL_SetModState(static_cast<SDL_Keymod>(KMOD_RALT | KMOD_NUM | KMOD_LGUI | KMOD_SCROLL));
    EXPECT_EQ(zephrui::get_sdl_key_modifiers(), 4 | 32);
}

TEST_F(SdlInputTest, BothEnterKeysGiveKeyDownAndALineFeed) {
    Rml::Element* box = document->GetElementById("box");
    // The engine sends key and text events to the focused element, so without focus the listeners
    // on the box would hear nothing.
    ASSERT_TRUE(box->Focus());
    for (const char* type : {"keydown", "keyup", "textinput"}) box->AddEventListener(type, &recorder);
    Feed(Key(SDL_KEYDOWN, SDLK_RETURN));
    Feed(Key(SDL_KEYDOWN, SDLK_KP_ENTER));
    Feed(Key(SDL_KEYDOWN, SDLK_a));
    Feed(Key(SDL_KEYUP, SDLK_a));
    // Each Enter key gives its key down first and the line feed second. The letter gives no text,
    // because SDL reports typed text in separate SDL_TEXTINPUT events.
    EXPECT_EQ(recorder.entries, (std::vector<std::string>{"keydown:72", "textinput:\n", "keydown:61", "textinput:\n",
                                                          "keydown:12", "keyup"}));
}

TEST_F(SdlInputTest, TextInputReachesAField) {
    auto* field = dynamic_cast<Rml::ElementFormControlInput*>(document->GetElementById("field"));
    ASSERT_NE(field, nullptr);
    field->Focus();
    SDL_Event e{};
    e.type = SDL_TEXTINPUT;
    // C3 A9 is one accented letter in UTF-8, so the field must take characters of more than one
    // byte.
    SDL_strlcpy(e.text.text, "h\xC3\xA9", sizeof e.text.text);
    EXPECT_TRUE(Feed(e));
    Feed(Key(SDL_KEYDOWN, SDLK_RETURN));  // a line feed is no text of a field
    EXPECT_EQ(field->GetValue(), "h\xC3\xA9");
}

TEST_F(SdlInputTest, ButtonsWheelAndCapture) {
    Rml::Element* box = document->GetElementById("box");
    box->AddEventListener("mousedown", &recorder);
    box->AddEventListener("mousescroll", &recorder);
    // Button and wheel events go to the element under the mouse, so the pointer has to be over the
    // box first.
    Feed(Motion(10, 10));
    for (Uint8 b : {1, 2, 3, 4}) {
        Feed(Button(SDL_MOUSEBUTTONDOWN, b));
        Feed(Button(SDL_MOUSEBUTTONUP, b));
    }
    SDL_Event wheel{};
    wheel.type = SDL_MOUSEWHEEL;
    // SDL counts a turn away from the user as positive, the engine counts scrolling down as
    // positive, so 1 arrives as -1.
    wheel.wheel.y = 1;
    Feed(wheel);
    EXPECT_EQ(recorder.entries,
              (std::vector<std::string>{"mousedown:0", "mousedown:2", "mousedown:1", "mousedown:3", "mousescroll:-1"}));
    // Each of the four buttons takes the capture when pressed and gives it back when released.
    EXPECT_EQ(captures(), (std::vector<bool>{true, false, true, false, true, false, true, false}));
    // The box is at its top, where the first turn had no room to scroll. This one arrives as +1
    // and moves the 500px content inside the 100px box.
    wheel.wheel.y = -1;
    Feed(wheel);
    EXPECT_GT(box->GetScrollTop(), 0);
}

TEST_F(SdlInputTest, WindowResizeLeaveAndOtherEvents) {
    EXPECT_TRUE(Feed(Window(SDL_WINDOWEVENT_SIZE_CHANGED, 800, 600)));
    EXPECT_EQ(context->GetDimensions(), (Rml::Vector2i{800, 600}));
    // Gives the context a hovered element first, so that the null after the leave event shows a
    // change.
    Feed(Motion(10, 10));
    EXPECT_NE(context->GetHoverElement(), nullptr);
    EXPECT_TRUE(Feed(Window(SDL_WINDOWEVENT_LEAVE)));
    EXPECT_EQ(context->GetHoverElement(), nullptr);
    // A move fills the same two fields as a resize; the size check at the end shows that 5 by 5
    // was not taken as dimensions. Events without an effect here, such as this one and the quit,
    // still return true.
    EXPECT_TRUE(Feed(Window(SDL_WINDOWEVENT_MOVED, 5, 5)));
    SDL_Event quit{};
    quit.type = SDL_QUIT;
    EXPECT_TRUE(Feed(quit));
    EXPECT_EQ(context->GetDimensions(), (Rml::Vector2i{800, 600}));
}

TEST_F(SdlInputTest, CursorNamesAndClipboard) {
    zephrui::SystemInterface_SDL sdl;
    using K = zephrui::SystemInterface_SDL::CursorKind;
    // The order of rows matters: "wait" is not a known name and keeps the cursor chosen before it,
    // so it expects Text only because "text" comes right ahead. The empty name gives the arrow,
    // and both scroll names give Move.
    const std::pair<const char*, K> names[] = {
        {"pointer", K::Pointer}, {"", K::Arrow},          {"move", K::Move},     {"arrow", K::Arrow},
        {"resize", K::Resize},   {"cross", K::Cross},     {"text", K::Text},     {"unavailable", K::Unavailable},
        {"rmlui-scroll-up", K::Move}, {"text", K::Text},  {"wait", K::Text},     {"rmlui-scroll", K::Move},
    };
    for (const auto& [name, kind] : names) {
        sdl.SetMouseCursor(name);
        EXPECT_EQ(sdl.selected_cursor(), kind) << name;
    }
    sdl.SetClipboardText("copied text");
    std::string text;
    sdl.GetClipboardText(text);
    EXPECT_EQ(text, "copied text");
    // Two calls may fall on the same clock tick, so the second time only has to be no smaller than
    // the first.
    const double t0 = sdl.GetElapsedTime();
    EXPECT_GE(sdl.GetElapsedTime(), t0);
    EXPECT_GE(t0, 0.0);
}

}  // namespace

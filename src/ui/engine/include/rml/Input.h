// Key identifiers and modifier bits that the context's key input takes. The
// host maps its own key codes onto these; the arrow keys keep the numbers
// the UI layer reads back from "key_identifier" (90 to 93).
#pragma once

namespace Rml::Input {

// Most values follow from the one before, with explicit numbers fixing where groups start. A name
// inserted in a run shifts the rest up to the next explicit number and can collide with it: one
// more after KI_OEM_102 (50) would equal KI_NUMPAD0 (51). Values end at 138, so they fit an
// unsigned char.
enum KeyIdentifier : unsigned char {
    KI_UNKNOWN = 0,
    KI_SPACE = 1,
    KI_0 = 2, KI_1, KI_2, KI_3, KI_4, KI_5, KI_6, KI_7, KI_8, KI_9,
    // Letters run without gaps from 12 to 37, so a host can map by offset: 'C' is 12 + 2 = 14.
    KI_A = 12, KI_B, KI_C, KI_D, KI_E, KI_F, KI_G, KI_H, KI_I, KI_J, KI_K, KI_L, KI_M,
    KI_N, KI_O, KI_P, KI_Q, KI_R, KI_S, KI_T, KI_U, KI_V, KI_W, KI_X, KI_Y, KI_Z,
    KI_OEM_1 = 38,      // ";"
    KI_OEM_PLUS,        // "+"
    KI_OEM_COMMA,       // ","
    KI_OEM_MINUS,       // "-"
    KI_OEM_PERIOD,      // "."
    KI_OEM_2,           // "/"
    KI_OEM_3,           // "`"
    KI_OEM_4,           // "["
    KI_OEM_5,           // "\"
    KI_OEM_6,           // "]"
    KI_OEM_7,           // the quotation mark
    KI_OEM_8,
    KI_OEM_102,
    KI_NUMPAD0 = 51, KI_NUMPAD1, KI_NUMPAD2, KI_NUMPAD3, KI_NUMPAD4, KI_NUMPAD5, KI_NUMPAD6, KI_NUMPAD7,
    KI_NUMPAD8, KI_NUMPAD9,
    KI_NUMPADENTER = 61,
    KI_MULTIPLY, KI_ADD, KI_SEPARATOR, KI_SUBTRACT, KI_DECIMAL, KI_DIVIDE,
    KI_OEM_NEC_EQUAL = 68,
    KI_BACK = 69, KI_TAB, KI_CLEAR, KI_RETURN, KI_PAUSE, KI_CAPITAL,
    // KI_KANA and KI_HANGUL share 75, KI_HANJA and KI_KANJI share 78; a switch cannot list both
    // names of a pair.
    KI_KANA = 75, KI_HANGUL = 75, KI_JUNJA, KI_FINAL, KI_HANJA, KI_KANJI = 78,
    KI_ESCAPE = 79, KI_CONVERT, KI_NONCONVERT, KI_ACCEPT, KI_MODECHANGE,
    KI_PRIOR = 84, KI_NEXT, KI_END, KI_HOME,
    KI_SELECT = 88, KI_PRINT = 89,
    KI_LEFT = 90, KI_UP = 91, KI_RIGHT = 92, KI_DOWN = 93,
    KI_EXECUTE = 94, KI_SNAPSHOT, KI_INSERT, KI_DELETE, KI_HELP,
    KI_LWIN = 99, KI_RWIN, KI_APPS, KI_POWER, KI_SLEEP, KI_WAKE,
    KI_F1 = 105, KI_F2, KI_F3, KI_F4, KI_F5, KI_F6, KI_F7, KI_F8, KI_F9, KI_F10, KI_F11, KI_F12,
    KI_F13, KI_F14, KI_F15, KI_F16, KI_F17, KI_F18, KI_F19, KI_F20, KI_F21, KI_F22, KI_F23, KI_F24,
    KI_NUMLOCK = 129, KI_SCROLL,
    KI_LSHIFT = 131, KI_RSHIFT, KI_LCONTROL, KI_RCONTROL, KI_LMENU, KI_RMENU,
    KI_LMETA = 137, KI_RMETA,
};

// One bit each, to be combined with | and tested with &: CTRL and SHIFT together give 3.
enum KeyModifier : int {
    KM_CTRL = 1 << 0,
    KM_SHIFT = 1 << 1,
    KM_ALT = 1 << 2,
    KM_META = 1 << 3,
    KM_CAPSLOCK = 1 << 4,
    KM_NUMLOCK = 1 << 5,
    KM_SCROLLLOCK = 1 << 6,
};

}  // namespace Rml::Input

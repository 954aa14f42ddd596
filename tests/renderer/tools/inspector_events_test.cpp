// Which window events the inspector uses up, by type and by what the UI wants.
#include <gtest/gtest.h>

#include <SDL2/SDL_events.h>

#include "lumbrix/inspector_events.h"

namespace {

using namespace Lumbrix;

// Checks two yes-or-no decisions of the inspector against tables of rows. Each row holds the event
// type, the state of the UI and the answer expected, and one test body per table passes the row on
// and compares. The functions get plain numbers and flags rather than an SDL event, so the tests
// need neither a window nor an ImGui context.
struct EventRow {
    std::uint32_t type;
    bool wantsMouse, wantsKeyboard, usedUp;
};

class InspectorEvents : public testing::TestWithParam<EventRow> {};

TEST_P(InspectorEvents, UsedUpByType) {
    const EventRow& row = GetParam();
    EXPECT_EQ(inspectorUsesSdlEvent(row.type, row.wantsMouse, row.wantsKeyboard), row.usedUp) << std::hex << row.type;
}

// Mouse rows follow wantsMouse and key rows follow wantsKeyboard, so the two rows with the flags
// crossed must give false. Text, window and controller events are passed on even with both flags
// set.
INSTANTIATE_TEST_SUITE_P(
    Table, InspectorEvents,
    testing::Values(EventRow{SDL_MOUSEMOTION, true, false, true}, EventRow{SDL_MOUSEBUTTONDOWN, true, false, true},
                    EventRow{SDL_MOUSEBUTTONUP, true, false, true}, EventRow{SDL_MOUSEWHEEL, true, false, true},
                    EventRow{SDL_MOUSEBUTTONDOWN, false, true, false}, EventRow{SDL_KEYDOWN, false, true, true},
                    EventRow{SDL_KEYUP, false, true, true}, EventRow{SDL_KEYDOWN, true, false, false},
                    EventRow{SDL_TEXTINPUT, true, true, false}, EventRow{SDL_WINDOWEVENT, true, true, false},
                    EventRow{SDL_CONTROLLERBUTTONDOWN, true, true, false}));

struct DebuggerKeyRow {
    std::uint32_t type;
    std::int32_t scancode;
    bool debuggerShown, usedUp;
};

class InspectorDebuggerKey : public testing::TestWithParam<DebuggerKeyRow> {};

TEST_P(InspectorDebuggerKey, F4IsTheDebuggersWhileItsTabIsShown) {
    const DebuggerKeyRow& row = GetParam();
    EXPECT_EQ(inspectorUsesDebuggerKey(row.type, row.scancode, row.debuggerShown), row.usedUp);
}

// The text row carries F4's scancode and is still refused, so the type counts as well as the key.
INSTANTIATE_TEST_SUITE_P(
    Table, InspectorDebuggerKey,
    testing::Values(DebuggerKeyRow{SDL_KEYDOWN, SDL_SCANCODE_F4, true, true},
                    DebuggerKeyRow{SDL_KEYUP, SDL_SCANCODE_F4, true, true},
                    DebuggerKeyRow{SDL_KEYDOWN, SDL_SCANCODE_F4, false, false},
                    DebuggerKeyRow{SDL_KEYDOWN, SDL_SCANCODE_F3, true, false},
                    DebuggerKeyRow{SDL_TEXTINPUT, SDL_SCANCODE_F4, true, false}));

}  // namespace

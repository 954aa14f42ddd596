// The input-binding table: its ranges, the inputs' names and the binding texts.
#include "velquora/input_bindings.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

namespace {

namespace in = velquora::input;
using in::InputBinding;
using in::InputDevice;

// The table is shared by the whole process, so it is emptied before a test and again after it.
class BindingTable : public testing::Test {
protected:
    void SetUp() override { in::clear_input_bindings_for_tests(); }
    void TearDown() override { in::clear_input_bindings_for_tests(); }
};

TEST_F(BindingTable, HoldsThreeSlotsPerInputAndDevice) {
    EXPECT_EQ(in::get_num_inputs(), 21);
    // 20 and 2 are the highest valid input and slot, and 0 and 0 below are the lowest. Keyboard
    // and controller use the same position here to show that they do not overwrite each other.
    in::set_input_binding(20, 2, InputDevice::Keyboard, InputBinding{1, 9});
    in::set_input_binding(20, 2, InputDevice::Controller, InputBinding{2, 4});
    in::set_input_binding(0, 0, InputDevice::Controller, InputBinding{3, -2});
    EXPECT_EQ(in::get_input_binding(20, 2, InputDevice::Keyboard), (InputBinding{1, 9}));
    EXPECT_EQ(in::get_input_binding(20, 2, InputDevice::Controller), (InputBinding{2, 4}));
    EXPECT_EQ(in::get_input_binding(0, 0, InputDevice::Controller), (InputBinding{3, -2}));
    // The neighbouring slot was not set and still compares equal to a default binding.
    EXPECT_EQ(in::get_input_binding(20, 1, InputDevice::Keyboard), InputBinding{});
    // A reference to the stored slot: writing through it changes the table.
    in::get_input_binding(5, 1, InputDevice::Keyboard) = InputBinding{1, 44};
    EXPECT_EQ(in::get_input_binding(5, 1, InputDevice::Keyboard), (InputBinding{1, 44}));
}

TEST_F(BindingTable, ASlotOfThreeOrMoreIsASharedEmptyBinding) {
    // -1 is treated like a slot that is too high and does not reach memory before the table.
    for (int slot : {3, 4, -1}) {
        in::set_input_binding(0, slot, InputDevice::Keyboard, InputBinding{1, 7});  // ignored
        InputBinding& shared = in::get_input_binding(0, slot, InputDevice::Keyboard);
        EXPECT_EQ(shared, InputBinding{}) << slot;
        // The returned binding can be written, but the next call hands it out empty again. A
        // caller must therefore not keep the reference or store anything in it.
        shared = InputBinding{1, 8};
        EXPECT_EQ(in::get_input_binding(0, slot, InputDevice::Keyboard), InputBinding{}) << slot;
    }
    // Neither the ignored set nor the write to the shared binding reached a real slot.
    for (int slot = 0; slot < 3; ++slot) EXPECT_EQ(in::get_input_binding(0, slot, InputDevice::Keyboard), InputBinding{});
}

TEST_F(BindingTable, AnInputOf21OrMoreIsARangeError) {
    for (int input : {21, 22, -1}) {
        EXPECT_THROW(in::get_input_binding(input, 0, InputDevice::Keyboard), std::out_of_range) << input;
        // The input is checked before the slot: slot 5 with a valid input would give the shared
        // binding, but here the call throws.
        EXPECT_THROW(in::get_input_binding(input, 5, InputDevice::Controller), std::out_of_range) << input;
        EXPECT_THROW(in::set_input_binding(input, 0, InputDevice::Keyboard, {}), std::out_of_range) << input;
        EXPECT_THROW(in::get_input_enum_name(input), std::out_of_range) << input;
        EXPECT_THROW(in::get_input_name(input), std::out_of_range) << input;
        EXPECT_THROW(in::get_input_description(input), std::out_of_range) << input;
    }
    // Input and slot are valid here, so it is the device alone that makes the call throw.
    EXPECT_THROW(in::get_input_binding(0, 0, InputDevice::None), std::out_of_range);
}

struct InputNames {
    const char* enum_name;
    const char* name;
};

TEST(InputNamesTable, EachInputHasItsEnumNameDisplayNameAndADescription) {
    // The position in this list is the input's number, so "A" is 4 and "TOGGLE_MENU" is 18. Moving
    // a row changes the meaning of the numbers used in the other tests.
    const InputNames expected[] = {
        {"Y_AXIS_POS", "Up"},        {"Y_AXIS_NEG", "Down"},         {"X_AXIS_NEG", "Left"},
        {"X_AXIS_POS", "Right"},     {"A", "A"},                     {"B", "B"},
        {"Z", "Z"},                  {"L", "L"},                     {"R", "R"},
        {"START", "Start"},          {"C_UP", "C Up"},               {"C_DOWN", "C Down"},
        {"C_LEFT", "C Left"},        {"C_RIGHT", "C Right"},         {"DPAD_UP", "D-Pad Up"},
        {"DPAD_DOWN", "D-Pad Down"}, {"DPAD_LEFT", "D-Pad Left"},    {"DPAD_RIGHT", "D-Pad Right"},
        {"TOGGLE_MENU", "Toggle Menu"}, {"ACCEPT_MENU", "Accept (Menu)"}, {"APPLY_MENU", "Apply (Menu)"},
    };
    // Asserted before the loop, which would otherwise read past the end of a shorter list.
    ASSERT_EQ(std::size(expected), 21u);
    for (int i = 0; i < 21; ++i) {
        EXPECT_EQ(in::get_input_enum_name(i), expected[i].enum_name) << i;
        EXPECT_STREQ(in::get_input_name(i), expected[i].name) << i;
        EXPECT_NE(std::string(in::get_input_description(i)), "") << i;
        // Closes the circle: the name found for a number leads back to that number.
        EXPECT_EQ(in::get_input_from_enum_name(expected[i].enum_name), i) << i;
    }
    // The lookup is exact in case and spaces, and display names such as "Start" are not accepted.
    // 21, the number of inputs, stands for not found.
    for (const char* name : {"a", "start", " START", "START ", "", "Start"})
        EXPECT_EQ(in::get_input_from_enum_name(name), 21) << name;
}

TEST(BindingTexts, NameTheKeyButtonOrStickDirection) {
    // The first number is the kind: 1 a key by scancode, 2 a controller button, 3 an axis. An axis
    // is stored as its number plus one, with the sign as direction, since 0 could carry no sign:
    // -2 is axis 1, the left stick's vertical, towards negative, which is up in SDL.
    const std::pair<InputBinding, const char*> cases[] = {
        {{0, 0}, ""},
        {{1, 44}, "Space"},
        {{1, 225}, "Left Shift"},
        {{1, 4}, "A"},
        {{2, 0}, "A"},
        {{2, 4}, "Back"},
        {{2, 11}, "D-Pad Up"},
        {{3, -2}, "Left Stick Up"},
        {{3, 2}, "Left Stick Down"},
        {{3, 3}, "Right Stick Right"},
        {{3, 5}, "Left Trigger"},
        {{3, 6}, "Right Trigger"},
    };
    for (const auto& [binding, text] : cases)
        EXPECT_EQ(binding.to_string(), text) << binding.input_type << ":" << binding.input_id;
}

TEST(BindingTexts, AnUnknownIdentifierStillGivesAText) {
    EXPECT_EQ((InputBinding{2, 99}).to_string(), "Button 99");
    EXPECT_EQ((InputBinding{1, -3}).to_string(), "Key -3");
    // 12 less one gives axis 11, and the trailing minus is the direction.
    EXPECT_EQ((InputBinding{3, -12}).to_string(), "Axis 11-");
    EXPECT_EQ((InputBinding{9, 1}).to_string(), "Unknown 9:1");
}

TEST(DefaultBindings, EveryInputHasAtMostThreeAndTheMenuKeysAreBound) {
    for (const in::DefaultBindings* table : {&in::default_keyboard_bindings(), &in::default_controller_bindings()}) {
        for (const auto& list : *table) {
            EXPECT_GE(list.size(), 1u);
            // Three is the number of slots per input and device, so a longer list would not fit in
            // the table.
            EXPECT_LE(list.size(), 3u);
        }
    }
    // 18 is TOGGLE_MENU in the list of names above.
    EXPECT_EQ(in::default_keyboard_bindings()[18].front(), (InputBinding{1, 41}));  // Escape
    EXPECT_EQ(in::default_controller_bindings()[18].front(), (InputBinding{2, 4}));  // Back
}

}  // namespace

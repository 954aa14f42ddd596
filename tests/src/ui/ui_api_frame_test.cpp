// The calling frame shared by every export: strings, colours, float bits,
// stack words and results; the handle rules; the registration of the 103
// names; and guest pointers that lead outside guest memory.
#include <set>
#include <string>
#include <vector>

#include "ui_api_fixture.h"
#include "zephrui/input_widgets.h"

namespace {

using namespace uiapitest;

// Pins down how the exports read their arguments from registers, guest stack and guest memory, and
// how they write results back. A test places data in guest memory, goes through call, and reads
// either the host property that was set or the full register in ctx, since call returns just the
// low 32 bits of v0. Guest pointers that lead outside memory end the process and are checked in a
// child, while handle errors are thrown and compared by number. The registration test stands
// apart: it compares the export tables with name lists kept here, so adding, renaming or
// reordering an export means changing those lists too.
class UiApiFrame : public UiApiTest {};

struct StringCase {
    const char* name;
    uint32_t address;
    std::vector<uint8_t> bytes;  // written at `address`, a zero after them
    std::string expected;
};

class GuestStrings : public UiApiTest, public testing::WithParamInterface<StringCase> {};

TEST_P(GuestStrings, ReachTheElementByteForByte) {
    const StringCase& c = GetParam();
    // The parameter is const and shared, so the terminator is added to a copy.
    std::vector<uint8_t> bytes = c.bytes;
    bytes.push_back(0);
    mem.write_bytes(c.address, bytes);
    const uint32_t cx = open_new_context();
    const uint32_t field = call("zephrui_create_textinput", {cx, root});
    call("zephrui_set_input_text", {field, c.address});
    EXPECT_EQ(resource(field)->get_input_text(), c.expected);
}

// The unaligned case spreads "abcde" over 0x80100003 to 0x80100007, across a word boundary, so a
// reader that assumes aligned strings would fail. The high bytes include 0xFF, which never occurs
// in UTF-8: the text is passed on without being validated or converted.
INSTANTIATE_TEST_SUITE_P(
    Frame, GuestStrings,
    testing::Values(StringCase{"Empty", 0x80100000, {}, ""},
                    StringCase{"Unaligned", 0x80100003, {'a', 'b', 'c', 'd', 'e'}, "abcde"},
                    StringCase{"HighBytesPassThrough", 0x80100010, {0xC3, 0xA9, 0xFF, 0x80}, "\xC3\xA9\xFF\x80"}),
    [](const testing::TestParamInfo<StringCase>& p) { return p.param.name; });

TEST_F(UiApiFrame, ColourBytesAreRedGreenBlueAlphaInGuestOrder) {
    // Four different values, so that any swap of channels or bytes shows. The export gets the
    // address of these bytes, not a colour packed into the register.
    mem.write_bytes(data, {0x11, 0x22, 0x33, 0x44});
    const uint32_t cx = open_new_context();
    const uint32_t style = call("zephrui_create_style", {cx});
    call("zephrui_set_background_color", {style, data});
    const auto& p = resource<zephrui::Style>(style)->properties().at(Rml::PropertyId::BackgroundColor);
    const auto c = p.value.Get<Rml::Colourb>();
    EXPECT_EQ(c.red, 0x11);
    EXPECT_EQ(c.green, 0x22);
    EXPECT_EQ(c.blue, 0x33);
    EXPECT_EQ(c.alpha, 0x44);
}

TEST_F(UiApiFrame, FloatArgumentsAreTheirBitsNotAnInteger) {
    const uint32_t cx = open_new_context();
    const uint32_t style = call("zephrui_create_style", {cx});
    // 0x3F800000 is the bit pattern of 1.0f. Converted as an integer it would be 1065353216.
    call("zephrui_set_opacity", {style, 0x3F800000});
    EXPECT_EQ(resource<zephrui::Style>(style)->properties().at(Rml::PropertyId::Opacity).value.Get<float>(), 1.0f);
}

TEST_F(UiApiFrame, StackArgumentsAreTheWordsAtSpPlus16_20_24) {
    const uint32_t cx = open_new_context();
    // a3 minimum 2, sp+16 maximum 20, sp+20 step 4, sp+24 value 9 (rounded to 8).
    const uint32_t handle =
        call("zephrui_create_slider", {cx, root, 2, bits(2.0f)}, {bits(20.0f), bits(4.0f), bits(9.0f)});
    auto* slider = resource<zephrui::Slider>(handle);
    ASSERT_NE(slider, nullptr);
    EXPECT_EQ(slider->get_min_value(), 2.0);
    EXPECT_EQ(slider->get_max_value(), 20.0);
    EXPECT_EQ(slider->get_step_value(), 4.0);
    // Rounding goes to multiples of the step itself, not to steps counted from the minimum: 9 / 4
    // is 2.25, which gives 2 steps and so 8, whereas counting from 2 would allow 6 or 10.
    EXPECT_EQ(slider->get_value(), 8.0);
}

TEST_F(UiApiFrame, GuestAddressResultsAreSignExtendedIntoV0) {
    const uint32_t cx = open_new_context();
    const uint32_t field = call("zephrui_create_textinput", {cx, root});
    const uint32_t block = call("zephrui_get_input_text", {field});
    EXPECT_GE(block, heap_start);
    // Heap addresses have bit 31 set, so sign extension fills the upper half of the register with
    // ones. The whole register is compared because call drops that half.
    EXPECT_EQ(ctx.r2, 0xFFFFFFFF00000000ull | block);
    // The result is the fixed root handle 0xFFFFFFFE, sign-extended. It comes back even for 12345,
    // which this test never created as a context, so the argument is not checked.
    call("zephrui_context_root", {12345});
    EXPECT_EQ(ctx.r2, 0xFFFFFFFFFFFFFFFEull);
}

TEST_F(UiApiFrame, AFloatResultKeepsTheOtherHalfOfF0) {
    const uint32_t cx = open_new_context();
    const uint32_t handle = call("zephrui_create_slider", {cx, root, 0, bits(0.0f)}, {bits(10.0f), bits(0.5f), bits(2.5f)});
    // The upper half of f0 gets a marker. A single-precision result may replace the low half
    // alone, because the other half can hold a value the mod still needs.
    ctx.f0.u64 = 0xDEADBEEF00000000ull;
    call("zephrui_get_input_value_float", {handle});
    EXPECT_EQ(ctx.f0.fl, 2.5f);
    EXPECT_EQ(ctx.f0.u32h, 0xDEADBEEFu);
}

TEST_F(UiApiFrame, RootArgumentsNameTheRootOfTheCurrentContext) {
    const uint32_t cx = open_new_context();
    // Unlike the creation exports, the setters take no context argument, so root can only mean the
    // root of the open context. Unit 0 in a2 is pixels.
    call("zephrui_set_left", {root, bits(12.0f), 0});
    const zephrui::Element* r = zephrui::ContextId{cx}.get_root_element();
    const auto& left = r->properties().at(Rml::PropertyId::Left);
    EXPECT_EQ(left.value.Get<float>(), 12.0f);
    EXPECT_EQ(left.unit, Rml::Unit::PX);
}

TEST_F(UiApiFrame, AParentOfRootNamesTheRootOfTheContextInA0) {
    const uint32_t first = open_new_context();
    const uint32_t element = call("zephrui_create_element", {first, root});
    EXPECT_EQ(resource(element)->get_base()->GetParentNode(), zephrui::ContextId{first}.get_root_element()->get_base());
}

TEST_F(UiApiFrame, ResolvingAHandleWithNoContextOpenIsTheNoContextError) {
    const uint32_t cx = call("zephrui_create_context");
    // An ordinary handle and the root handle fail differently with nothing open. 0x40100000 gives
    // error 12, as a parent as well as a target, while root, which needs a current context to mean
    // anything, gives error 5.
    EXPECT_EQ(uitest::raised_error([&] { call("zephrui_create_element", {cx, 0x40100000}); }), 12);
    EXPECT_EQ(uitest::raised_error([&] { call("zephrui_set_left", {root, 0, 0}); }), 5);
    EXPECT_EQ(uitest::raised_error([&] { call("zephrui_set_left", {0x40100000, 0, 0}); }), 12);
}

TEST_F(UiApiFrame, ABareStyleAsAParentIsRefusedAsNoElementOfTheContext) {
    const uint32_t cx = open_new_context();
    const uint32_t style = call("zephrui_create_style", {cx});
    // The style exists in this context, but the lookup of a parent accepts elements alone and
    // reports it with 13, the error a destroyed element's handle also gives.
    EXPECT_EQ(uitest::raised_error([&] { call("zephrui_create_element", {cx, style}); }), 13);
}

// The names of the four families registered first, in their order, then the
// five texture names.
const std::vector<std::string> first_families = {
    "zephrui_create_context", "zephrui_open_context", "zephrui_close_context", "zephrui_context_root",
    "zephrui_show_context", "zephrui_hide_context", "zephrui_set_context_captures_input",
    "zephrui_set_context_captures_mouse", "zephrui_create_style", "zephrui_create_element", "zephrui_create_button",
    "zephrui_create_label", "zephrui_create_textinput", "zephrui_create_passwordinput", "zephrui_create_labelradio",
    "zephrui_create_slider", "zephrui_destroy_element",
    // style setters
    "zephrui_set_visibility", "zephrui_set_position", "zephrui_set_left", "zephrui_set_top", "zephrui_set_right",
    "zephrui_set_bottom", "zephrui_set_width", "zephrui_set_height", "zephrui_set_width_auto",
    "zephrui_set_height_auto", "zephrui_set_min_width", "zephrui_set_min_height", "zephrui_set_max_width",
    "zephrui_set_max_height", "zephrui_set_padding", "zephrui_set_padding_left", "zephrui_set_padding_top",
    "zephrui_set_padding_right", "zephrui_set_padding_bottom", "zephrui_set_margin", "zephrui_set_margin_left",
    "zephrui_set_margin_top", "zephrui_set_margin_right", "zephrui_set_margin_bottom", "zephrui_set_margin_auto",
    "zephrui_set_margin_left_auto", "zephrui_set_margin_top_auto", "zephrui_set_margin_right_auto",
    "zephrui_set_margin_bottom_auto", "zephrui_set_border_width", "zephrui_set_border_left_width",
    "zephrui_set_border_top_width", "zephrui_set_border_right_width", "zephrui_set_border_bottom_width",
    "zephrui_set_border_radius", "zephrui_set_border_top_left_radius", "zephrui_set_border_top_right_radius",
    "zephrui_set_border_bottom_left_radius", "zephrui_set_border_bottom_right_radius",
    "zephrui_set_background_color", "zephrui_set_border_color", "zephrui_set_border_left_color",
    "zephrui_set_border_top_color", "zephrui_set_border_right_color", "zephrui_set_border_bottom_color",
    "zephrui_set_color", "zephrui_set_cursor", "zephrui_set_opacity", "zephrui_set_display",
    "zephrui_set_justify_content", "zephrui_set_flex_grow", "zephrui_set_flex_shrink", "zephrui_set_flex_basis",
    "zephrui_set_flex_basis_auto", "zephrui_set_flex_direction", "zephrui_set_align_items", "zephrui_set_overflow",
    "zephrui_set_overflow_x", "zephrui_set_overflow_y", "zephrui_set_font_size", "zephrui_set_letter_spacing",
    "zephrui_set_line_height", "zephrui_set_font_style", "zephrui_set_font_weight", "zephrui_set_text_align",
    "zephrui_set_gap", "zephrui_set_row_gap", "zephrui_set_column_gap", "zephrui_set_drag", "zephrui_set_tab_index",
    // values, text and navigation
    "zephrui_set_text", "zephrui_get_input_value_u32", "zephrui_get_input_value_float", "zephrui_get_input_text",
    "zephrui_set_input_value_u32", "zephrui_set_input_value_float", "zephrui_set_input_text", "zephrui_set_nav_auto",
    "zephrui_set_nav_none", "zephrui_set_nav",
    // callbacks
    "zephrui_register_callback"};
// Kept apart from the list above because these names come from a second export table,
// ui_image_api_exports.
const std::vector<std::string> texture_names = {
    "zephrui_create_texture_rgba32", "zephrui_create_texture_image_bytes", "zephrui_destroy_texture",
    "zephrui_create_imageview", "zephrui_set_imageview_texture"};

TEST(UiApiRegistration, NinetyEightNamesThenTheFiveTextureNamesEachOnceAsBaseExports) {
    ASSERT_EQ(first_families.size(), 98u);
    std::vector<std::string> registered;
    for (const auto& e : zephrui::ui_api_exports()) registered.push_back(e.name);
    // Comparing whole vectors checks the order as well as the names, so a new export has to be
    // listed at the position where it is registered.
    EXPECT_EQ(registered, first_families);
    std::vector<std::string> images;
    for (const auto& e : zephrui::ui_image_api_exports()) images.push_back(e.name);
    EXPECT_EQ(images, texture_names);

    // This test does not use the fixture, so it registers the exports itself. In a full run the
    // fixture may have done so already, which means that registering twice must be harmless.
    zephrui::register_ui_api();
    std::set<zephr_func_t*> functions;
    for (const auto* list : {&zephrui::ui_api_exports(), &zephrui::ui_image_api_exports()}) {
        for (const auto& e : *list) {
            EXPECT_EQ(zephr::find_base_export(e.name), e.function) << e.name;
            functions.insert(e.function);
        }
    }
    // The set keeps distinct function pointers: 98 + 5 = 103 means that no two names lead to the
    // same function.
    EXPECT_EQ(functions.size(), 103u);
}

// ---- bad input -----------------------------------------------------------

TEST_F(UiApiFrame, AStringOutsideGuestMemoryIsAFatalModError) {
    const uint32_t cx = open_new_context();
    const uint32_t label = call("zephrui_create_label", {cx, root, write_string("x"), 0});
    // The label is valid, so the string address is the only thing wrong. 0x7FFFFFF0 lies 16 bytes
    // below the start of guest memory.
    expect_mod_fatal([&] { call("zephrui_set_text", {label, 0x7FFFFFF0}); },
                     "attempted to read a string from outside guest memory", "zephrui_set_text");
}

TEST_F(UiApiFrame, AStringWithNoTerminatorBeforeTheEndOfGuestMemoryIsAFatalModError) {
    const uint32_t cx = open_new_context();
    // The last usable word of guest memory, filled with four nonzero bytes. The string starts at a
    // valid address, and the reader has to stop at the end of memory instead of looking further
    // for a zero.
    const uint32_t last = 0x80000000u + static_cast<uint32_t>(zephr::guest_memory_usable) - 4;
    mem.write_u32(last, 0x41414141);
    expect_mod_fatal([&] { call("zephrui_create_button", {cx, root, last, 0}); },
                     "attempted to read a string that runs past the end of guest memory", "zephrui_create_button");
}

TEST_F(UiApiFrame, AColourOrARadioArrayOutsideGuestMemoryIsAFatalModError) {
    const uint32_t cx = open_new_context();
    const uint32_t style = call("zephrui_create_style", {cx});
    expect_mod_fatal([&] { call("zephrui_set_color", {style, 0xA0000000}); },
                     "attempted to read a colour from outside guest memory", "zephrui_set_color");
    // Three pointers take 12 bytes, so the array would run to 0xA0000003, beyond the 0xA0000000
    // that is refused for the colour above.
    expect_mod_fatal([&] { call("zephrui_create_labelradio", {cx, root, 0x9FFFFFF8, 3}); },
                     "attempted to read radio options from outside guest memory", "zephrui_create_labelradio");
}

TEST_F(UiApiFrame, ContextErrorsTakeTheSameRoadNamingTheFramework) {
    // Other tests see context errors as thrown numbers. expect_mod_fatal removes that handler in
    // the child, so the same error prints its message and exits with status 1, naming
    // context_error and not the export that was called.
    expect_mod_fatal([&] { call("zephrui_close_context", {0}); },
                     "Attempted to close a UI context without one being open.", "context_error", "ui_context");
}

}  // namespace

// The mod UI interface's calling frame and handle rules, the exports for
// contexts, element creation, values, text and navigation, and the
// registration of every export.
#include "zephrui/ui_api.h"

#include <cstdio>
#include <memory>
#include <string>

#include "ui_api_internal.h"
#include "zephr/error_report.h"
#include "zephr/memory.h"
#include "zephr/mod_heap.h"
#include "zephr/sections.h"
#include "zephrui/elements.h"
#include "zephrui/input_widgets.h"
#include "zephrui/ui_context.h"
#include "zephrui/ui_services.h"

namespace zephrui {

using namespace api;

// Shows the message and then ends the program with status 1. Callers such as string_arg use the
// refused value right after this call, so it must not return.
void mod_api_fatal(const char* file, int line, const char* function, std::string_view text) {
    const std::string message = std::string("Fatal error in mod - ").append(text);
    message_box(message.c_str());
    zephr::exit_with_error(file, line, function, 1);
}

// Reads the argument at this index as a guest address and copies the string out. The file, line
// and function are the caller's, so an error names the export and not this helper.
std::string string_arg(const uint8_t* rdram, const zephr_context* ctx, int index, const char* file, int line,
                       const char* function) {
    const uint32_t address = zephr::arg_u32(ctx, index);
    std::optional<std::string> text = zephr::read_guest_string(rdram, address);
    if (!text) {
        // The first byte decides the message: if it can be read, the string began inside guest
        // memory but had no end there; otherwise the address itself was bad.
        mod_api_fatal(file, line, function,
                      zephr::guest_range_readable(address, 1)
                          ? "attempted to read a string that runs past the end of guest memory"
                          : "attempted to read a string from outside guest memory");
    }
    return std::move(*text);
}

// Maps a mod's parent handle to an element of the given context. The "no resource" handle gives
// null, which the create exports pass on as "no parent".
Element* get_parent_element_arg(ContextId context, uint32_t value) {
    if (value == no_resource.id) return nullptr;
    if (value == root_resource.id) return context.get_root_element();
    Style* resource = get_resource(ResourceId{value});
    // A bare style cannot hold children: it is refused like a handle that
    // names no element of the context.
    if (!resource->is_element()) context_error(13);
    // The cast holds only because a bare style was refused above; it relies on context_error not
    // returning.
    return static_cast<Element*>(resource);
}

namespace {

// Resolves the two special handles as get_parent_element_arg does, but takes the root from the
// current context and lets a bare style through. Callers that need an element pass the result to
// require_element.
Style* resolve_element(uint32_t value) {
    if (value == no_resource.id) return nullptr;
    if (value == root_resource.id) return get_current_context().get_root_element();
    return get_resource(ResourceId{value});
}

}  // namespace

Style* get_element_arg0(const zephr_context* ctx) { return resolve_element(a0(ctx)); }
Style* get_element_arg2(const zephr_context* ctx) { return resolve_element(a2(ctx)); }

namespace api {

// Null and a bare style are refused with the same text. After this check the cast to Element is
// valid, so exports can use the result without testing it.
Element* require_element(Style* resource, const char* file, int line, const char* function, const char* text) {
    if (resource == nullptr || !resource->is_element()) mod_api_fatal(file, line, function, text);
    return static_cast<Element*>(resource);
}

}  // namespace api

namespace {

// These are macros so that __LINE__ and __func__ are those of the export using them. They expect
// parameters named ctx and, for strings, rdram, which is why some exports name rdram and others
// leave it out.
#define ZEPHRUI_STRING_ARG(index) string_arg(rdram, ctx, index, api_file, __LINE__, __func__)
#define ZEPHRUI_ELEMENT_ARG0(text) require_element(get_element_arg0(ctx), api_file, __LINE__, __func__, text)

// Adds the new resource to context a0 and hands its handle back in v0.
void return_new_resource(zephr_context* ctx, std::unique_ptr<Style> resource) {
    // The context takes ownership; the returned pointer is used only to read the handle.
    Style* added = ContextId{a0(ctx)}.add_resource(std::move(resource));
    zephr::return_u32(ctx, added->resource_id().id);
}

// The create exports that take a parent share this layout: the context in a0, the parent's handle
// in a1.
Element* parent_arg(const zephr_context* ctx) { return get_parent_element_arg(ContextId{a0(ctx)}, a1(ctx)); }

// ---- contexts ------------------------------------------------------------

void zephrui_create_context(uint8_t*, zephr_context* ctx) { zephr::return_u32(ctx, create_context().id); }
void zephrui_open_context(uint8_t*, zephr_context* ctx) { ContextId{a0(ctx)}.open(); }
void zephrui_close_context(uint8_t*, zephr_context* ctx) { ContextId{a0(ctx)}.close(); }
// The root handle is one constant for every context, so a0 is not read. It is turned into a real
// element only when it is used, by the context in question.
void zephrui_context_root(uint8_t*, zephr_context* ctx) { zephr::return_u32(ctx, root_resource.id); }
void zephrui_show_context(uint8_t*, zephr_context* ctx) { show_context(ContextId{a0(ctx)}); }
void zephrui_hide_context(uint8_t*, zephr_context* ctx) { hide_context(ContextId{a0(ctx)}); }
void zephrui_set_context_captures_input(uint8_t*, zephr_context* ctx) {
    // Any value other than 0 turns the capture on.
    ContextId{a0(ctx)}.set_captures_input(a1(ctx) != 0);
}
void zephrui_set_context_captures_mouse(uint8_t*, zephr_context* ctx) {
    ContextId{a0(ctx)}.set_captures_mouse(a1(ctx) != 0);
}

// ---- resources -----------------------------------------------------------

void zephrui_create_style(uint8_t*, zephr_context* ctx) {
    // A style has no parent, so only the context is read.
    zephr::return_u32(ctx, ContextId{a0(ctx)}.create_style()->resource_id().id);
}

void zephrui_create_element(uint8_t*, zephr_context* ctx) {
    Element* parent = parent_arg(ctx);
    return_new_resource(ctx, std::make_unique<Element>(parent, 0, "div", false));
}

void zephrui_create_button(uint8_t* rdram, zephr_context* ctx) {
    Element* parent = parent_arg(ctx);
    // The text is copied out of guest memory before the button is made, so a bad address ends the
    // program with nothing yet added to the parent.
    const std::string text = ZEPHRUI_STRING_ARG(2);
    return_new_resource(ctx, std::make_unique<Button>(parent, text, static_cast<ButtonStyle>(a3(ctx))));
}

void zephrui_create_label(uint8_t* rdram, zephr_context* ctx) {
    Element* parent = parent_arg(ctx);
    const std::string text = ZEPHRUI_STRING_ARG(2);
    return_new_resource(ctx, std::make_unique<Label>(parent, text, static_cast<LabelStyle>(a3(ctx))));
}

void zephrui_create_textinput(uint8_t*, zephr_context* ctx) {
    Element* parent = parent_arg(ctx);
    // The flag is all that tells this export from the password one, which passes false.
    return_new_resource(ctx, std::make_unique<TextInput>(parent, true));
}

void zephrui_create_passwordinput(uint8_t*, zephr_context* ctx) {
    Element* parent = parent_arg(ctx);
    return_new_resource(ctx, std::make_unique<TextInput>(parent, false));
}

// a2 is the address of an array of 32-bit guest string addresses and a3 is their count; each
// string becomes one option, in array order.
void zephrui_create_labelradio(uint8_t* rdram, zephr_context* ctx) {
    Element* parent = parent_arg(ctx);
    const uint32_t array = a2(ctx);
    const uint32_t count = a3(ctx);
    // The count is widened before the multiplication: 0x40000000 entries times 4 would wrap to 0
    // in 32 bits and pass as an empty range. With a count of 0 the array address is not looked at,
    // so it may be null, and the radio gets no options.
    if (count != 0 && !zephr::guest_range_readable(array, uint64_t{count} * 4))
        mod_api_fatal(api_file, __LINE__, __func__, "attempted to read radio options from outside guest memory");
    auto* radio = static_cast<Radio*>(ContextId{a0(ctx)}.add_resource(std::make_unique<Radio>(parent)));
    for (uint32_t i = 0; i < count; ++i) {
        // The check above covers only the array, so each string it points to is checked on its own
        // below. The third option's address, for example, is read from array + 8.
        const uint32_t text_address = zephr::load_u32(rdram, array + 4 * i);
        std::optional<std::string> text = zephr::read_guest_string(rdram, text_address);
        if (!text) mod_api_fatal(api_file, __LINE__, __func__, "attempted to read a radio option's text from outside guest memory");
        radio->add_option(*text);
    }
    zephr::return_u32(ctx, radio->resource_id().id);
}

// Takes seven arguments: context, parent, type and minimum in a0 to a3, then maximum, step and
// starting value on the guest stack.
void zephrui_create_slider(uint8_t* rdram, zephr_context* ctx) {
    Element* parent = parent_arg(ctx);
    const SliderType type = static_cast<SliderType>(a2(ctx));
    const uint32_t sp = static_cast<uint32_t>(ctx->r29);
    // In the MIPS calling convention the first 16 bytes at the stack pointer (r29) are reserved
    // for a0 to a3, so the fifth argument lies at sp + 16. Three 4-byte floats make the 12 bytes
    // checked here.
    if (!zephr::guest_range_readable(sp + 16, 12))
        mod_api_fatal(api_file, __LINE__, __func__, "attempted to read stack arguments from outside guest memory");
    // The floats arrive as raw 32-bit patterns, the minimum in an integer register and the others
    // as stack words, so each is decoded from its bits and widened to double.
    const double min = float_bits(a3(ctx));
    const double max = float_bits(zephr::load_u32(rdram, sp + 16));
    const double step = float_bits(zephr::load_u32(rdram, sp + 20));
    const double value = float_bits(zephr::load_u32(rdram, sp + 24));
    auto* slider = static_cast<Slider*>(ContextId{a0(ctx)}.add_resource(std::make_unique<Slider>(parent, type)));
    // The range and step are set before the value, so the slider already has its limits when the
    // value arrives.
    slider->set_min_value(min);
    slider->set_max_value(max);
    slider->set_step_value(step);
    slider->set_value(value);
    zephr::return_u32(ctx, slider->resource_id().id);
}

// a0 is the parent and a1 the child's handle. The parent is looked up through the current context,
// as no context argument is passed.
void zephrui_destroy_element(uint8_t*, zephr_context* ctx) {
    Element* parent =
        ZEPHRUI_ELEMENT_ARG0("attempted to remove child from non-element or element not found in context");
    // A false result means the child is not one of this parent's, which ends the program and is
    // not ignored.
    if (!parent->remove_child(ResourceId{a1(ctx)}))
        mod_api_fatal(api_file, __LINE__, __func__, "attempted to remove child from wrong parent");
}

// ---- values, text and navigation -----------------------------------------

void zephrui_set_text(uint8_t* rdram, zephr_context* ctx) {
    // The element is checked before the string is read, so with both arguments bad the error names
    // the element.
    Element* element = ZEPHRUI_ELEMENT_ARG0("attempted to set text of non-element or element not found in context");
    element->set_text(ZEPHRUI_STRING_ARG(1));
}

void zephrui_get_input_value_u32(uint8_t*, zephr_context* ctx) {
    Element* element = ZEPHRUI_ELEMENT_ARG0("attempted to get value of non-element or element not found in context");
    zephr::return_u32(ctx, element->get_input_value_u32());
}

void zephrui_get_input_value_float(uint8_t*, zephr_context* ctx) {
    Element* element = ZEPHRUI_ELEMENT_ARG0("attempted to get value of non-element or element not found in context");
    zephr::return_f32(ctx, element->get_input_value_float());
}

// With the mod heap exhausted the result is 0 and nothing is written.
void zephrui_get_input_text(uint8_t* rdram, zephr_context* ctx) {
    Element* element =
        ZEPHRUI_ELEMENT_ARG0("attempted to get input text of non-element or element not found in context");
    const std::string text = element->get_input_text();
    // One byte more than the text for the closing zero, so an empty text still takes a block of
    // one byte. For "abc" 4 bytes are allocated, 3 copied, and the zero goes to block + 3. The
    // block is not freed here; its address is the mod's result.
    const uint32_t block = zephr::zephr_heap_alloc_guest(rdram, static_cast<uint32_t>(text.size() + 1));
    if (block != 0) {
        zephr::copy_to_guest(rdram, block, text.data(), static_cast<uint32_t>(text.size()));
        zephr::store_u8(rdram, block + static_cast<uint32_t>(text.size()), 0);
    }
    zephr::return_u32(ctx, block);
}

void zephrui_set_input_value_u32(uint8_t*, zephr_context* ctx) {
    Element* element = ZEPHRUI_ELEMENT_ARG0("attempted to set value of non-element or element not found in context");
    // The argument goes in as an unsigned integer, while the float export below decodes the same
    // register as a float. The type chosen here decides what kind of value the element receives.
    element->set_input_value(ElementValue{a1(ctx)});
}

void zephrui_set_input_value_float(uint8_t*, zephr_context* ctx) {
    Element* element = ZEPHRUI_ELEMENT_ARG0("attempted to set value of non-element or element not found in context");
    // The float comes in a1, an integer register, so its bits are decoded and not converted as a
    // number.
    element->set_input_value(ElementValue{float_bits(a1(ctx))});
}

void zephrui_set_input_text(uint8_t* rdram, zephr_context* ctx) {
    Element* element =
        ZEPHRUI_ELEMENT_ARG0("attempted to set input text of non-element or element not found in context");
    element->set_input_text(ZEPHRUI_STRING_ARG(1));
}

// Shared by the three navigation exports for their source element; zephrui_set_nav has a text of
// its own for the target.
constexpr const char* nav_source_text = "attempted to set navigation on non-element or element not found in context";

void zephrui_set_nav_auto(uint8_t*, zephr_context* ctx) {
    // The result is not used. The call comes before the handle is looked up, and resolve_element
    // itself asks for the current context only for the root handle.
    get_current_context();
    Element* element = ZEPHRUI_ELEMENT_ARG0(nav_source_text);
    element->set_nav_auto(static_cast<NavDirection>(a1(ctx)));
}

void zephrui_set_nav_none(uint8_t*, zephr_context* ctx) {
    get_current_context();
    Element* element = ZEPHRUI_ELEMENT_ARG0(nav_source_text);
    element->set_nav_none(static_cast<NavDirection>(a1(ctx)));
}

void zephrui_set_nav(uint8_t*, zephr_context* ctx) {
    get_current_context();
    Element* element = ZEPHRUI_ELEMENT_ARG0(nav_source_text);
    // The target in a2 passes the same test as the source, so null, the "no resource" handle and a
    // bare style all end the program. Removing a link is left to zephrui_set_nav_none.
    Element* target = require_element(
        get_element_arg2(ctx), api_file, __LINE__, __func__,
        "attempted to set element navigation to non-element or target element not found in context");
    element->set_nav(static_cast<NavDirection>(a1(ctx)), target);
}

#undef ZEPHRUI_STRING_ARG
#undef ZEPHRUI_ELEMENT_ARG0

std::vector<ApiExport> build_exports() {
// Makes the exported name from the function's own name, so the two cannot drift apart.
#define ZEPHRUI_EXPORT(name) ApiExport{#name, name}
    std::vector<ApiExport> exports = {
        ZEPHRUI_EXPORT(zephrui_create_context),
        ZEPHRUI_EXPORT(zephrui_open_context),
        ZEPHRUI_EXPORT(zephrui_close_context),
        ZEPHRUI_EXPORT(zephrui_context_root),
        ZEPHRUI_EXPORT(zephrui_show_context),
        ZEPHRUI_EXPORT(zephrui_hide_context),
        ZEPHRUI_EXPORT(zephrui_set_context_captures_input),
        ZEPHRUI_EXPORT(zephrui_set_context_captures_mouse),
        ZEPHRUI_EXPORT(zephrui_create_style),
        ZEPHRUI_EXPORT(zephrui_create_element),
        ZEPHRUI_EXPORT(zephrui_create_button),
        ZEPHRUI_EXPORT(zephrui_create_label),
        ZEPHRUI_EXPORT(zephrui_create_textinput),
        ZEPHRUI_EXPORT(zephrui_create_passwordinput),
        ZEPHRUI_EXPORT(zephrui_create_labelradio),
        ZEPHRUI_EXPORT(zephrui_create_slider),
        ZEPHRUI_EXPORT(zephrui_destroy_element),
    };
    // The setters and callbacks append their own entries to the same list, so the order is
    // contexts and creation, setters, values and navigation, then callbacks.
    add_setter_exports(exports);
    const ApiExport values[] = {
        ZEPHRUI_EXPORT(zephrui_set_text),
        ZEPHRUI_EXPORT(zephrui_get_input_value_u32),
        ZEPHRUI_EXPORT(zephrui_get_input_value_float),
        ZEPHRUI_EXPORT(zephrui_get_input_text),
        ZEPHRUI_EXPORT(zephrui_set_input_value_u32),
        ZEPHRUI_EXPORT(zephrui_set_input_value_float),
        ZEPHRUI_EXPORT(zephrui_set_input_text),
        ZEPHRUI_EXPORT(zephrui_set_nav_auto),
        ZEPHRUI_EXPORT(zephrui_set_nav_none),
        ZEPHRUI_EXPORT(zephrui_set_nav),
    };
#undef ZEPHRUI_EXPORT
    exports.insert(exports.end(), std::begin(values), std::end(values));
    add_callback_exports(exports);
    return exports;
}

}  // namespace

const std::vector<ApiExport>& ui_api_exports() {
    // Built on the first call and kept until the program ends, so the reference stays valid and
    // later calls return the same list.
    static const std::vector<ApiExport> exports = build_exports();
    return exports;
}

void register_ui_api() {
    for (const ApiExport& e : ui_api_exports()) zephr::register_base_export(e.name, e.function);
    // The image exports are registered by their own function, outside the list that ui_api_exports
    // returns.
    register_ui_image_api();
}

}  // namespace zephrui

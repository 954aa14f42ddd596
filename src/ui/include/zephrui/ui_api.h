// The UI interface for mods: native functions named "zephrui_*" that mod code
// calls exactly as it calls a translated function. Each reads its arguments
// from a0..a3 and the guest stack, resolves handles in the calling thread's
// current UI context and leaves its result in v0 or f0. Every misuse ends
// the program with "Fatal error in mod - " and the reason; no export
// returns an error code.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "zephr/context.h"
#include "zephr/func.h"
#include "zephrui/element.h"
#include "zephrui/ids.h"

namespace zephrui {

struct ApiExport {
    const char* name;
    zephr_func_t* function;
};

// Registers the 98 names of contexts, elements, setters, values and
// callbacks as base exports, then the five texture names
// (`register_ui_image_api`). Called once at start-up, before mods load.
void register_ui_api();
void register_ui_image_api();
// The exports in the order they are registered.
const std::vector<ApiExport>& ui_api_exports();
const std::vector<ApiExport>& ui_image_api_exports();

// Handle resolution. A parent: none gives null, root the root element of the
// context named in a0, anything else a resource of the current context. An
// element argument (a0 or a2): none gives null, root the current context's
// root, anything else a resource of the current context (possibly a bare
// style).
Element* get_parent_element_arg(ContextId context, uint32_t value);
Style* get_element_arg0(const zephr_context* ctx);
Style* get_element_arg2(const zephr_context* ctx);

// Ends the program: the message box with "Fatal error in mod - <text>",
// then the exit line naming the source file, line and export.
[[noreturn]] void mod_api_fatal(const char* file, int line, const char* function, std::string_view text);

// Guest arguments read for an export; a pointer outside guest memory or a
// string without a terminator is fatal for `function`.
std::string string_arg(const uint8_t* rdram, const zephr_context* ctx, int index, const char* file, int line,
                       const char* function);

// Delivers every queued mod UI callback: for each record with a guest form,
// writes the event record at the caller's sp, opens the element's context
// and calls the mod function as function(element, event, user data) on the
// calling guest thread. Must be called with no UI context open.
void run_queued_ui_callbacks(uint8_t* rdram, zephr_context* ctx);

// Textures for mods: ids from 0 up, never reused; the image's source name
// "?/mod_api/<id>".
uint32_t allocate_texture_id();
std::string get_texture_source(uint32_t id);
void release_texture(uint32_t id);
// Starts the id counter at 0 again with no live textures.
void reset_texture_ids_for_tests();

}  // namespace zephrui

// What the files of the mod UI interface share: the argument reads and the
// fatal checks, named by the source file a failure reports.
#pragma once

#include <cstdint>
#include <vector>

#include "zephr/args.h"
#include "zephrui/ui_api.h"

namespace zephrui::api {

inline constexpr const char* api_file = "src/ui/ui_api";
inline constexpr const char* images_file = "src/ui/ui_api_images";

inline uint32_t a0(const zephr_context* ctx) { return zephr::arg_u32(ctx, 0); }
inline uint32_t a1(const zephr_context* ctx) { return zephr::arg_u32(ctx, 1); }
inline uint32_t a2(const zephr_context* ctx) { return zephr::arg_u32(ctx, 2); }
inline uint32_t a3(const zephr_context* ctx) { return zephr::arg_u32(ctx, 3); }

// The raw single-precision bits of a 32-bit argument.
inline float float_bits(uint32_t bits) {
    float value;
    static_assert(sizeof value == sizeof bits);
    __builtin_memcpy(&value, &bits, sizeof value);
    return value;
}

// The element a resolved handle names; `text` is fatal when it names none
// or a bare style.
Element* require_element(Style* resource, const char* file, int line, const char* function, const char* text);

void add_setter_exports(std::vector<ApiExport>& exports);
void add_callback_exports(std::vector<ApiExport>& exports);

}  // namespace zephrui::api

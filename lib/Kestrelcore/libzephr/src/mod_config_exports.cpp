// The mod API's configuration, version, save-file, path and dependency
// exports. Each is a function of the translated form; those that act for the
// calling mod receive its index from the binding (a trampoline per mod).
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <optional>
#include <string>
#include <utility>

#include "zephr/args.h"
#include "zephr/error_report.h"
#include "zephr/memory.h"
#include "zephr/mod_context.h"
#include "zephr/mod_heap.h"
#include "zephr/mod_manifest.h"
#include "zephr/mods.h"
#include "zephr/save_memory.h"
#include "zephr/sections.h"

namespace zephr {
namespace {

bool in_guest_memory(uint32_t address, uint32_t length) { return guest_range_readable(address, length); }

// Callers count on this not returning: read_guest_string goes on to use the text without another
// test.
[[noreturn]] void bad_guest_argument(const char* function, const char* what, uint32_t address) {
    std::printf("%s: %s at 0x%08X is not in guest memory\n", function, what, address);
    std::fflush(stdout);
    show_error_message("Encountered an error with loaded mods: a mod passed an argument outside guest memory");
    exit_with_error("mod_config_exports", __LINE__, function, 1);
}

// A zero-terminated guest string; one that runs off the end of guest memory
// ends the program.
std::string read_guest_string(const uint8_t* rdram, uint32_t address, const char* function) {
    // The qualified name reaches the two-argument reader in the enclosing namespace, which this
    // function's own name would otherwise hide.
    std::optional<std::string> text = zephr::read_guest_string(rdram, address);
    // If the first byte is readable, the start was valid and the missing terminator is to blame;
    // otherwise the pointer itself is.
    if (!text) bad_guest_argument(function, in_guest_memory(address, 1) ? "unterminated string" : "string", address);
    return std::move(*text);
}

// Registers are 64 bits wide and hold 32-bit values sign-extended, as MIPS does: 0x80001000 is
// stored as 0xFFFFFFFF80001000.
void set_result_u32(zephr_context* ctx, uint32_t value) {
    ctx->r2 = static_cast<gpr>(static_cast<int64_t>(static_cast<int32_t>(value)));
}

// A new mod-heap block holding the bytes and a zero; 0 when the heap has no
// room, and then nothing is written.
uint32_t new_guest_string(uint8_t* rdram, const std::string& text) {
    const uint32_t size = guest_string_block_size(text.size());
    const uint32_t block = zephr_heap_alloc_guest(rdram, size);
    if (block == 0) return 0;
    for (std::size_t i = 0; i < text.size(); ++i)
        store_u8(rdram, block + static_cast<uint32_t>(i), static_cast<uint8_t>(text[i]));
    store_u8(rdram, block + static_cast<uint32_t>(text.size()), 0);
    return block;
}

// A path that cannot be made absolute is given as it stands.
std::string absolute_utf8(const std::filesystem::path& path) {
    std::error_code ec;
    // This overload reports failure through ec instead of throwing, so no exception passes into
    // the calling mod code.
    std::filesystem::path full = std::filesystem::absolute(path, ec);
    // A u8string holds char8_t and is not a std::string, so its UTF-8 bytes are copied over one by
    // one.
    const std::u8string text = (ec ? path : full).u8string();
    return std::string(text.begin(), text.end());
}

void get_config_u32(uint8_t* rdram, zephr_context* ctx, uint64_t mod_index) {
    const std::string option = read_guest_string(rdram, static_cast<uint32_t>(ctx->r4), "zephr_get_config_u32");
    const ConfigValueVariant value = get_mod_config_value(static_cast<std::size_t>(mod_index), option);
    uint32_t result = 0;
    if (const auto* u = std::get_if<uint32_t>(&value)) {
        result = *u;
    } else if (const auto* d = std::get_if<double>(&value)) {
        const double t = std::trunc(*d);
        // The range is tested before the cast, which would be undefined outside it. 3e9 gives
        // 0x80000000, and so does NaN, because it fails both comparisons.
        result = (t >= -2147483648.0 && t <= 2147483647.0) ? static_cast<uint32_t>(static_cast<int32_t>(t))
                                                            : 0x80000000u;
    }
    set_result_u32(ctx, result);
}

// Returns through the floating-point register f0. Any uint32_t fits a double exactly, and a value
// that is not a number type gives 0.0.
void get_config_double(uint8_t* rdram, zephr_context* ctx, uint64_t mod_index) {
    const std::string option = read_guest_string(rdram, static_cast<uint32_t>(ctx->r4), "zephr_get_config_double");
    const ConfigValueVariant value = get_mod_config_value(static_cast<std::size_t>(mod_index), option);
    double result = 0.0;
    if (const auto* u = std::get_if<uint32_t>(&value)) result = *u;
    else if (const auto* d = std::get_if<double>(&value)) result = *d;
    ctx->f0.d = result;
}

// The result is 0 both for an option that is not a string and for a full heap. Otherwise the mod
// owns the new block and gives it back through zephr_free_config_string.
void get_config_string(uint8_t* rdram, zephr_context* ctx, uint64_t mod_index) {
    const std::string option = read_guest_string(rdram, static_cast<uint32_t>(ctx->r4), "zephr_get_config_string");
    const ConfigValueVariant value = get_mod_config_value(static_cast<std::size_t>(mod_index), option);
    const auto* text = std::get_if<std::string>(&value);
    set_result_u32(ctx, text != nullptr ? new_guest_string(rdram, *text) : 0);
}

// The path exports below allocate from the same heap, so their strings can be released here as
// well.
void free_config_string(uint8_t* rdram, zephr_context* ctx) {
    zephr_heap_free_guest(rdram, static_cast<uint32_t>(ctx->r4));
}

void get_mod_version_export(uint8_t* rdram, zephr_context* ctx, uint64_t mod_index) {
    const ProjectVersion version = get_mod_version(static_cast<std::size_t>(mod_index));
    const uint32_t targets[3] = {static_cast<uint32_t>(ctx->r4), static_cast<uint32_t>(ctx->r5),
                                 static_cast<uint32_t>(ctx->r6)};
    // All three addresses are checked before the first store, so a bad one ends the program with
    // no version word written.
    for (uint32_t address : targets)
        if (!in_guest_memory(address, 4)) bad_guest_argument("zephr_get_mod_version", "version word", address);
    store_u32(rdram, targets[0], static_cast<uint32_t>(version.major));
    store_u32(rdram, targets[1], static_cast<uint32_t>(version.minor));
    store_u32(rdram, targets[2], static_cast<uint32_t>(version.patch));
}

void change_save_file_export(uint8_t* rdram, zephr_context* ctx, uint64_t mod_index) {
    const std::string name = read_guest_string(rdram, static_cast<uint32_t>(ctx->r4), "zephr_change_save_file");
    // A rejected name is not fatal: it prints a line and returns to the mod, unlike a bad string
    // pointer, which ends the program.
    if (!is_plain_file_name(name)) {
        std::printf("zephr_change_save_file: \"%s\" is not a plain file name; the save file stays\n", name.c_str());
        std::fflush(stdout);
        return;
    }
    change_save_file(get_mod_id(static_cast<std::size_t>(mod_index)), name);
}

// This path and the mods folder do not depend on the caller, so both exports are registered
// without a mod index. The result is 0 when the heap has no room.
void get_save_file_path_export(uint8_t* rdram, zephr_context* ctx) {
    set_result_u32(ctx, new_guest_string(rdram, absolute_utf8(get_save_file_path())));
}

void get_mod_folder_path_export(uint8_t* rdram, zephr_context* ctx) {
    set_result_u32(ctx, new_guest_string(rdram, absolute_utf8(get_mods_directory())));
}

void get_mod_file_path_export(uint8_t* rdram, zephr_context* ctx, uint64_t mod_index) {
    set_result_u32(ctx, new_guest_string(rdram, absolute_utf8(get_mod_path(static_cast<std::size_t>(mod_index)))));
}

// The status goes to the mod as a plain number, so the numeric values of the enumeration are part
// of the mod API and must not be reordered.
void is_dependency_met_export(uint8_t* rdram, zephr_context* ctx, uint64_t mod_index) {
    const std::string id = read_guest_string(rdram, static_cast<uint32_t>(ctx->r4), "zephr_is_dependency_met");
    set_result_u32(ctx, static_cast<uint32_t>(get_dependency_status(static_cast<std::size_t>(mod_index), id)));
}

}  // namespace

// Rounds down to a multiple of 16 and adds 16, which always leaves room for the final zero:
// lengths 0 and 15 need 16 bytes, length 16 needs 32.
uint32_t guest_string_block_size(std::size_t length) { return (static_cast<uint32_t>(length) & ~15u) + 16; }

// Must run before mods are linked, since link_mod_code looks up imports from "*" by these names
// and fails when one is missing. A function taking mod_index has to use the form with an argument,
// so that its trampoline supplies the index.
void register_mod_config_exports() {
    register_base_export_with_arg("zephr_get_config_u32", get_config_u32);
    register_base_export_with_arg("zephr_get_config_double", get_config_double);
    register_base_export_with_arg("zephr_get_config_string", get_config_string);
    register_base_export("zephr_free_config_string", free_config_string);
    register_base_export_with_arg("zephr_get_mod_version", get_mod_version_export);
    register_base_export_with_arg("zephr_change_save_file", change_save_file_export);
    register_base_export("zephr_get_save_file_path", get_save_file_path_export);
    register_base_export("zephr_get_mod_folder_path", get_mod_folder_path_export);
    register_base_export_with_arg("zephr_get_mod_file_path", get_mod_file_path_export);
    register_base_export_with_arg("zephr_is_dependency_met", is_dependency_met_export);
}

}  // namespace zephr

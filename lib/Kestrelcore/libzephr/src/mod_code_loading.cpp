// The three code steps of a load, each run for every code mod before the
// next: placing a mod's sections in guest memory (load_mod_code), making its
// functions callable and registering them (create_mod_code_handle), and
// binding what it uses and offers (link_mod_code), with function replacements.
#include <cinttypes>
#include <cstdio>
#include <mutex>

#include "n64zephr/live_generator.h"
#include "n64zephr/symbol_file.h"
#include "platform/dynamic_library.h"
#include "zephr/error_report.h"
#include "zephr/memory.h"
#include "zephr/mod_context.h"
#include "zephr/mod_entry_patch.h"
#include "zephr/mod_events.h"
#include "zephr/mod_hooks.h"
#include "zephr/mods.h"
#include "zephr/sections.h"

namespace zephr {
namespace {

// The ELF relocation number of a data word that holds a whole 32-bit address; load_mod_code moves
// such words along with the section they point to.
constexpr uint8_t reloc_mips_32 = 2;
// One past the last usable address, in 64 bits so that sums near the top of the 32-bit range
// compare without wrapping.
constexpr uint64_t guest_memory_end = guest_segment_base + guest_memory_usable;

// Ties the generated code to this object's lifetime: destroying it releases the block, after which
// its entry must no longer be called.
struct Trampoline final : mods::LoadedCodeBlock {
    N64Zephr::JitCodeBlock block;
    ~Trampoline() override { block.release(); }
};

std::string location_detail(uint32_t section_rom, uint32_t vram) {
    char text[64];
    std::snprintf(text, sizeof text, "section: 0x%" PRIx32 " func: 0x%08" PRIx32, section_rom, vram);
    return text;
}

// Reads one code file of a mod; false with the reason when it is too large.
std::vector<uint8_t> read_code_file(ModHandle& mod, const char* name, mods::ModFileRead& result) {
    // Set before the test below, so that a mod without a file handle counts as having neither
    // file.
    result = mods::ModFileRead::absent;
    if (!mod.manifest.file_handle) return {};
    return mod.manifest.file_handle->read_file(name, result);
}

// Tests the last path component alone, and case matters: "a.offline.zpm" passes, "a.zpm" does not.
bool is_offline_package(const std::filesystem::path& root) {
    const std::u8string name = root.filename().u8string();
    static const std::u8string suffix = u8".offline.zpm";
    return name.size() > 11 && name.ends_with(suffix);
}

// Never returns: a mod called an import of an optional dependency that is not loaded.
void unmet_dependency_handler(uint8_t*, zephr_context*, uint64_t argument) {
    // Undoes the packing done in link_mod_code, with the import index in the high half and the mod
    // index in the low half: import 3 of mod 2 arrives as 0x0000000300000002.
    const auto mod_index = static_cast<std::size_t>(argument & 0xFFFFFFFFu);
    const auto import_index = static_cast<std::size_t>(argument >> 32);
    const std::string name = get_mod_display_name(mod_index);
    std::pair<std::string, std::string> info;
    {
        // The lock covers just the lookup. The texts are kept in info, so the mutex is free again
        // before the message is shown and the program ends.
        std::lock_guard lock(mod_mutex());
        info = mod_context().get_mod_import_info(mod_index, import_index);
    }
    const std::string text = "Fatal error in mod \"" + name + "\": Called function \"" + info.second +
                             "\" in unmet optional dependency \"" + info.first + "\".\n";
    show_error_message(text.c_str());
    exit_with_error("mods", 2654, "unmet_dependency_handler", 1);
}

}  // namespace

// Builds a small piece of code that can be called like any translated function and passes value to
// the handler as its third argument. trampolines_ owns the block, so the entry stays callable
// while the object is held there. Null means that no code could be made, and callers must test for
// it.
zephr_func_t* ModContext::make_trampoline(void (*handler)(uint8_t*, zephr_context*, uint64_t), uint64_t value) {
    auto trampoline = std::make_unique<Trampoline>();
    trampoline->block = N64Zephr::make_jit_trampoline(handler, value);
    zephr_func_t* entry = trampoline->block.entry;
    if (entry != nullptr) trampolines_.push_back(std::move(trampoline));
    return entry;
}

// Parses and checks the mod, copies its sections into guest memory, then corrects the addresses in
// them. On success used is the distance from load_address to the next free place, including the
// gap after the last section; on failure it stays 0. Events and hook slots are counted after the
// last check, so a mod that fails takes none, although guest memory may already have been written.
CodeModLoadError ModContext::load_mod_code(uint8_t* rdram, const std::unordered_map<uint32_t, uint16_t>& reference_sections,
                                           ModHandle& mod, uint32_t load_address, bool hooks_available,
                                           uint32_t& used, std::string& detail) {
    used = 0;
    mods::ModFileRead syms_read, binary_read;
    const std::vector<uint8_t> syms = read_code_file(mod, "mod_syms.bin", syms_read);
    const std::vector<uint8_t> binary = read_code_file(mod, "mod_binary.bin", binary_read);
    // Tested before presence, so that an oversized file is reported as such and not as a missing
    // one.
    for (auto [read, name] : {std::pair{syms_read, "mod_syms.bin"}, std::pair{binary_read, "mod_binary.bin"}}) {
        if (read == mods::ModFileRead::too_large) {
            detail = std::string(name) + " is too large";
            return CodeModLoadError::SymbolFileParseFailed;
        }
    }
    const bool have_syms = syms_read == mods::ModFileRead::read;
    const bool have_binary = binary_read == mods::ModFileRead::read;
    // One file without the other is an error. With neither, the parser below receives two empty
    // buffers.
    if (have_syms && !have_binary) return CodeModLoadError::SymbolFileWithoutBinary;
    if (have_binary && !have_syms) return CodeModLoadError::BinaryWithoutSymbolFile;

    N64Zephr::TranslationContext& context = *mod.translation_context;
    // Emptied in place, so that nothing from an earlier load of this mod is left for the parser to
    // add to.
    context = N64Zephr::TranslationContext{};
    if (N64Zephr::parse_mod_symbols(syms, binary, reference_sections, context) != N64Zephr::mod_symbols_ok)
        return CodeModLoadError::SymbolFileParseFailed;
    // Refused here, before guest memory is touched.
    if (!context.hooks.empty() && !hooks_available) return CodeModLoadError::HooksUnavailable;

    context.reference_sections_relocatable = true;
    context.skip_symbol_checks = true;
    mod.exports_by_name.clear();
    // An index past the function list is skipped, and when two exports share a name the later one
    // wins.
    for (uint64_t index : context.exported_functions)
        if (index < context.functions.size()) mod.exports_by_name[context.functions[index].name] = index;
    mod.events_by_name.clear();
    for (std::size_t i = 0; i < context.event_symbols.size(); ++i) mod.events_by_name[context.event_symbols[i].name] = i;

    for (const std::string& dependency : context.dependencies) {
        // These two names stand for the base program's exports and events and for the mod itself,
        // as link_mod_code resolves them, so they need no manifest entry.
        if (dependency == "*" || dependency == ".") continue;
        if (!mod.manifest.dependencies_by_id.contains(dependency)) {
            detail = dependency;
            return CodeModLoadError::DependencyNotInManifest;
        }
    }

    // Placement: 16-byte aligned with at least 1 KiB between sections, all
    // inside the image and inside guest memory.
    uint64_t cursor = load_address;
    // Must end up with one entry for each section, in section order and with fixed ones included,
    // because the code below and the later steps index it by section number.
    mod.section_load_addresses.clear();
    for (std::size_t j = 0; j < context.sections.size(); ++j) {
        const N64Zephr::Section& section = context.sections[j];
        // A fixed section keeps the address it was linked for. Nothing is copied and the cursor
        // does not move.
        if (section.fixed_address) {
            mod.section_load_addresses.push_back(section.vram);
            continue;
        }
        // Added in 64 bits: a rom_offset of 0xFFFFFFF0 with a size of 0x20 gives 0x100000010 and
        // is refused, where a 32-bit sum would wrap to 0x10 and pass.
        if (uint64_t{section.rom_offset} + section.size > binary.size()) {
            detail = "section " + std::to_string(j) + " lies past the end of mod_binary.bin";
            return CodeModLoadError::SymbolFileParseFailed;
        }
        // Both parts must fit before the first byte is stored; the zeroed part follows the copied
        // bytes directly.
        if (cursor + section.size + section.bss_size > guest_memory_end) {
            detail = "section " + std::to_string(j) + " does not fit in guest memory";
            return CodeModLoadError::SymbolFileParseFailed;
        }
        const auto g = static_cast<uint32_t>(cursor);
        for (uint32_t i = 0; i < section.size; ++i) store_u8(rdram, g + i, binary[section.rom_offset + i]);
        for (uint32_t i = 0; i < section.bss_size; ++i) store_u8(rdram, g + section.size + i, 0);
        mod.section_load_addresses.push_back(g);
        // For a section placed at 0x81000000 with size 0x123 and bss_size 0x10, the end 0x81000133
        // rounds up to 0x81000140, and the gap puts the next section at 0x81000540. The first
        // section takes load_address as given, so its alignment is up to the caller.
        cursor = ((cursor + section.size + section.bss_size + 15) & ~uint64_t{15}) + 1024;
    }

    // A second pass, because a relocation may point into a later section, whose address is not
    // known until all of them are placed.
    for (std::size_t j = 0; j < context.sections.size(); ++j) {
        const N64Zephr::Section& section = context.sections[j];
        for (const N64Zephr::Reloc& reloc : section.relocs) {
            if (reloc.type != reloc_mips_32 || reloc.reference_symbol) continue;
            if (reloc.target_section >= context.sections.size()) {
                detail = "a relocation of section " + std::to_string(j) + " names a missing section";
                return CodeModLoadError::SymbolFileParseFailed;
            }
            // The word must lie inside its own section as placed.
            const uint64_t offset = uint64_t{reloc.address} - section.vram;
            // The subtraction above wraps when the address is below the section, so that case is
            // tested first. The whole word must fit: in a section of 0x100 bytes with no bss,
            // offset 0xFC is the last one accepted.
            if (reloc.address < section.vram || offset + 4 > uint64_t{section.size} + section.bss_size ||
                (reloc.address & 3) != 0) {
                detail = "a relocation lies outside section " + std::to_string(j);
                return CodeModLoadError::SymbolFileParseFailed;
            }
            const uint32_t word_address = mod.section_load_addresses[j] + static_cast<uint32_t>(offset);
            // This matters for fixed sections, whose addresses were taken over without a range
            // check.
            if (word_address < guest_segment_base || uint64_t{word_address} + 4 > guest_memory_end) {
                detail = "a relocation lies outside guest memory";
                return CodeModLoadError::SymbolFileParseFailed;
            }
            const N64Zephr::Section& target = context.sections[reloc.target_section];
            // How far the target section moved. Linked at 0x80001000 and placed at 0x81000540, the
            // delta is 0x00FFF540, and a word holding 0x80001010 becomes 0x81000550. A move
            // downwards works too, as unsigned arithmetic wraps, and a fixed target gives 0.
            const uint32_t delta = mod.section_load_addresses[reloc.target_section] - target.vram;
            store_u32(rdram, word_address, load_u32(rdram, word_address) + delta);
        }
    }

    used = static_cast<uint32_t>(cursor - load_address);
    num_events_ += context.event_symbols.size();
    for (const N64Zephr::FunctionHook& hook : context.hooks) {
        const mods::HookSlotKey key{hook.game_section_vrom, hook.game_vram, (hook.flags & 1) != 0};
        // The first hook on a function and side takes the next free number, counting from 0, and
        // later hooks on the same key share it. Bit 0 of the flags separates a hook at return from
        // one at entry.
        hook_slots_.try_emplace(key, hook_slots_.size());
    }
    // The context gets the bytes as they were in the file; the relocations above were applied to
    // guest memory alone.
    context.rom = binary;
    return CodeModLoadError::Good;
}

// Needs the hook slots of every mod, not just this one, because a function this mod brings in may
// be hooked by another. That is why load_mod_code must have run for all of them. The functions are
// mapped to guest addresses last, after the handle, its version and the native libraries have been
// accepted.
CodeModLoadError ModContext::create_mod_code_handle(ModHandle& mod, uint32_t base_event_index, std::string& detail) {
    N64Zephr::TranslationContext& context = *mod.translation_context;
    mods::HookSlotMap entry_hooks, return_hooks;
    for (const N64Zephr::FunctionReplacement& r : context.replacements) {
        for (bool at_return : {false, true}) {
            // Slots are keyed by the place in the game, but the hook has to run in the function
            // that takes that place, so the slot is attached to the replacement's own index.
            const auto slot = hook_slots_.find({r.game_section_vrom, r.game_vram, at_return});
            if (slot == hook_slots_.end()) continue;
            (at_return ? return_hooks : entry_hooks)[r.func_index] = slot->second;
            // Records that the code built for this replacement runs the slot.
            hook_slots_served_[slot->second] = true;
        }
    }
    const mods::ModCodeHandleInputs inputs = mods::runtime_code_load_inputs(base_event_index, reference_section_addresses_.data());

    const std::filesystem::path& root = mod.manifest.mod_root_path;
    if (is_offline_package(root)) {
        // Hook slots are built in during translation, which a prebuilt library does not go through
        // here, so a hooked replacement in such a mod is refused.
        if (!entry_hooks.empty() || !return_hooks.empty()) return CodeModLoadError::OfflineModFunctionHooked;
        std::filesystem::path library = root;
        // Replaces just the last extension: with a suffix of ".so", "a.offline.zpm" becomes
        // "a.offline.so" in the same folder.
        library.replace_extension(platform::library_suffix());
        mod.code_handle = std::make_unique<mods::DynamicLibraryCodeHandle>(library, context, inputs);
        if (!mod.code_handle->is_good()) {
            mod.code_handle.reset();
            detail = library.string();
            return CodeModLoadError::OfflineLibraryLoadFailed;
        }
        std::string version_text;
        // Checked before any of the library's functions is mapped. A missing version is reported
        // by file name alone, a rejected one with the version text added.
        const CodeModLoadError version = mods::check_library_api_version(mod.code_handle->api_version(), version_text);
        if (version == CodeModLoadError::LibraryApiVersionMissing) {
            detail = library.filename().string();
            return version;
        }
        if (version != CodeModLoadError::Good) {
            detail = library.filename().string() + ":" + version_text;
            return version;
        }
    } else {
        // The final false marks this as a normal mod, so the handle keeps its own section address
        // table, which link_mod_code fills.
        mod.code_handle =
            std::make_unique<mods::LiveZephrilerCodeHandle>(context, inputs, entry_hooks, return_hooks,
                                                            std::vector<uint64_t>{}, false);
        if (!mod.code_handle->is_good()) {
            mod.code_handle.reset();
            return CodeModLoadError::TranslationFailed;
        }
    }

    // A failure here returns before any function of this mod is mapped.
    for (const mods::NativeLibraryManifest& library : mod.manifest.native_libraries) {
        const CodeModLoadError result = mod.load_native_library(library, detail);
        if (result != CodeModLoadError::Good) return result;
    }

    for (std::size_t i = 0; i < context.functions.size(); ++i) {
        const N64Zephr::Function& function = context.functions[i];
        if (function.section_index >= context.sections.size()) return CodeModLoadError::SymbolFileParseFailed;
        // The function moves with its section: at 0x80001020 in a section linked at 0x80001000 and
        // placed at 0x81000540, it ends up at 0x81000560.
        const uint32_t address =
            function.vram + mod.section_load_addresses[function.section_index] - context.sections[function.section_index].vram;
        // The earlier mapping of the address has to be read before map_function replaces it, or it
        // could not be put back.
        registered_functions_.emplace_back(address, find_mapped_function(static_cast<int32_t>(address)));
        map_function(static_cast<int32_t>(address), mod.code_handle->function_at(i));
    }
    return CodeModLoadError::Good;
}

// Runs once all code mods have their handles, because imports and callbacks reach into other mods.
// Replacements come last: until then the game's own functions are untouched, so an error in the
// earlier steps leaves no entry patched by this mod.
CodeModLoadError ModContext::link_mod_code(ModHandle& mod, std::size_t mod_index,
                                           const mods::BasePatchedSet& base_patched, std::string& detail) {
    N64Zephr::TranslationContext& context = *mod.translation_context;
    mods::ModCodeHandle& handle = *mod.code_handle;
    CodeModLoadError result = handle.bind_reference_symbols(context, detail, base_patched);
    if (result != CodeModLoadError::Good) return result;

    // An index past the list gives an empty name instead of reading out of bounds.
    auto dependency_name = [&](uint64_t index) -> std::string {
        return index < context.dependencies.size() ? context.dependencies[index] : std::string{};
    };
    auto is_declared = [&](const std::string& id) { return mod.manifest.dependencies_by_id.contains(id); };
    // A dependency that the manifest does not list counts as not optional.
    auto is_optional = [&](const std::string& id) {
        const auto it = mod.manifest.dependencies_by_id.find(id);
        return it != mod.manifest.dependencies_by_id.end() && mod.manifest.dependencies[it->second].optional;
    };

    // Imports.
    for (std::size_t i = 0; i < context.import_symbols.size(); ++i) {
        const std::string n = dependency_name(context.import_symbols[i].dependency_index);
        const std::string& f = context.import_symbols[i].name;
        zephr_func_t* function = nullptr;
        if (n == "*") {
            // A plain export is preferred. One that needs to know its caller is wrapped in a
            // trampoline carrying mod_index, made anew for each such import.
            function = find_base_export(f);
            if (function == nullptr) {
                if (zephr_func_with_arg_t* with_mod = find_base_export_with_arg(f)) {
                    function = make_trampoline(with_mod, mod_index);
                    if (function == nullptr) {
                        detail = "Failed to make a trampoline for " + f;
                        return CodeModLoadError::InternalError;
                    }
                }
            }
        } else if (n == ".") {
            mod.get_export_function(f, function);
        } else if (const auto loaded = loaded_mods_by_id_.find(n); loaded != loaded_mods_by_id_.end()) {
            opened_mods_[loaded->second].get_export_function(f, function);
        } else if (!is_declared(n)) {
            detail = "Failed to find import dependency while loading code: " + n;
            return CodeModLoadError::InternalError;
        } else {
            // The mod still links when a declared dependency is not loaded; the program ends only
            // if the import is actually called.
            function = make_trampoline(unmet_dependency_handler, (uint64_t{i} << 32) | mod_index);
            if (function == nullptr) {
                detail = "Failed to make a trampoline for " + f;
                return CodeModLoadError::InternalError;
            }
        }
        // The lookups above leave function null when they find nothing, so this one test covers
        // every kind of dependency.
        if (function == nullptr) {
            detail = n + ":" + f;
            return CodeModLoadError::ImportNotFound;
        }
        handle.set_import(i, function);
    }

    // Callbacks.
    for (const N64Zephr::Callback& callback : context.callbacks) {
        // Both indices come from the mod's symbol file and are used unchecked further down, so
        // they are tested first.
        if (callback.dependency_event_index >= context.dependency_events.size() ||
            callback.function_index >= context.functions.size())
            return CodeModLoadError::SymbolFileParseFailed;
        const N64Zephr::DependencyEvent& event = context.dependency_events[callback.dependency_event_index];
        const std::string n = dependency_name(event.dependency_index);
        std::optional<uint32_t> index;
        if (n == "*") {
            // A negative result means that there is no such event; index then stays empty and is
            // reported below.
            const int32_t base_event = find_base_event(event.name);
            if (base_event >= 0) index = static_cast<uint32_t>(base_event);
        } else if (n == ".") {
            index = mod.get_global_event_index(event.name);
        } else if (const auto loaded = loaded_mods_by_id_.find(n); loaded != loaded_mods_by_id_.end()) {
            index = opened_mods_[loaded->second].get_global_event_index(event.name);
        } else if (!is_optional(n)) {
            detail = "Failed to find callback dependency while loading code: " + n;
            return CodeModLoadError::InternalError;
        } else {
            continue;  // an optional dependency that is not loaded
        }
        // The events must already be counted in event_count when linking starts, or a valid index
        // would be refused here.
        if (!index || *index >= mods::event_count()) {
            detail = n + ":" + event.name;
            return CodeModLoadError::CallbackEventNotFound;
        }
        mods::add_event_callback(*index, mod_index, handle.function_at(callback.function_index));
    }

    // Hooks.
    for (const N64Zephr::FunctionHook& hook : context.hooks) {
        // The key must be formed exactly as in load_mod_code, which made a slot for each hook, or
        // the lookup fails.
        const auto slot = hook_slots_.find({hook.game_section_vrom, hook.game_vram, (hook.flags & 1) != 0});
        if (slot == hook_slots_.end() || hook.func_index >= context.functions.size()) {
            detail = "Failed to register hook";
            return CodeModLoadError::InternalError;
        }
        mods::add_hook(static_cast<std::size_t>(slot->second), mod_index, handle.function_at(hook.func_index));
    }

    // Until this loop has run, the table of a translated mod holds zeros, so mod code that uses
    // its section addresses must not run earlier.
    for (std::size_t j = 0; j < mod.section_load_addresses.size(); ++j)
        handle.set_section_address(j, mod.section_load_addresses[j]);

    // Replacements: the first mod in code mod order keeps a function.
    for (const N64Zephr::FunctionReplacement& r : context.replacements) {
        const std::string location = location_detail(r.game_section_vrom, r.game_vram);
        zephr_func_t* game_function = find_function_by_rom(r.game_section_vrom, r.game_vram);
        if (game_function == nullptr) {
            detail = location;
            return CodeModLoadError::ReplacedFunctionMissing;
        }
        // Bit 0 of the flags lets a mod replace a function that the base program has already
        // patched; without it the load fails.
        if ((r.flags & 1) == 0 && base_patched.contains(game_function)) {
            detail = location;
            return CodeModLoadError::ReplacesBasePatch;
        }
        // The detail names the mod that holds the function. A mod that replaces the same function
        // twice conflicts with itself, since each patch is recorded at once.
        if (const auto earlier = patched_functions_.find(game_function); earlier != patched_functions_.end()) {
            detail = earlier->second.mod_id;
            return CodeModLoadError::ConflictsWithOtherMod;
        }
        if (r.func_index >= context.functions.size()) return CodeModLoadError::SymbolFileParseFailed;
        // Has to be read before the patch overwrites these bytes. It is stored with the owner's
        // id, so the original entry stays known.
        const mods::EntryWindow saved = mods::read_entry_window(reinterpret_cast<const void*>(game_function));
        if (!mods::patch_function_entry(reinterpret_cast<void*>(game_function), handle.function_at(r.func_index))) {
            detail = "the entry of " + location + " could not be patched";
            return CodeModLoadError::InternalError;
        }
        patched_functions_[game_function] = {saved, mod.manifest.mod_id};
    }
    return CodeModLoadError::Good;
}

}  // namespace zephr

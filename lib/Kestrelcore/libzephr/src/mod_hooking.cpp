// Hooked game functions that no mod replaces: the load translates them again
// from the game image (or, for the base program's own patch code, from the
// patch code image) with their hook slot calls, and patches their entries to
// the new code.
#include <algorithm>
#include <cinttypes>
#include <cstdio>
#include <cstring>
#include <optional>

#include "n64zephr/context.h"
#include "zephr/mod_context.h"
#include "zephr/mod_entry_patch.h"
#include "zephr/sections.h"

namespace zephr {
namespace {

// The longest result is 36 characters, so 64 bytes always hold it. Section 0x1060 with function
// 0x80000460 gives "section: 0x1060 func: 0x80000460"; the section is not zero-padded, the
// function address is.
std::string location_detail(uint32_t section_rom, uint32_t vram) {
    char text[64];
    std::snprintf(text, sizeof text, "section: 0x%" PRIx32 " func: 0x%08" PRIx32, section_rom, vram);
    return text;
}

ModLoadErrorDetails hook_error(CodeModLoadError code, uint32_t section_rom, uint32_t vram) {
    // The mod id stays empty because a hook target carries no mod, only a place in the code and a
    // slot. The location in the text is what identifies the failing hook.
    return {"", ModLoadError::CodeLoadFailed,
            code_mod_load_error_text(code) + ":" + location_detail(section_rom, vram)};
}

ModLoadErrorDetails internal_error() {
    return {"", ModLoadError::CodeLoadFailed, code_mod_load_error_text(CodeModLoadError::InternalError)};
}

// The services of one kind of section (game code or base patch code).
struct SectionSource {
    // Gives nullopt when no section starts at exactly this ROM address; an address inside a
    // section does not match.
    std::optional<uint16_t> (*find_by_rom)(uint32_t rom);
    uint32_t (*vram)(uint16_t index);
    // Pointer and count of the section's relocations. A count other than zero also makes
    // build_patch mark the section as relocatable.
    std::pair<const SectionReloc*, size_t> (*relocs)(uint16_t index);
    // May return null, which build_patch reports as a missing hooked function.
    const SectionFunction* (*function_at_offset)(uint16_t index, uint32_t offset);
};

std::optional<uint16_t> game_section_by_rom(uint32_t rom) {
    const auto& map = code_sections_by_rom();
    const auto it = map.find(rom);
    return it == map.end() ? std::nullopt : std::optional<uint16_t>(it->second);
}
std::optional<uint16_t> patch_section_by_rom(uint32_t rom) {
    const auto& map = patch_sections_by_rom();
    const auto it = map.find(rom);
    return it == map.end() ? std::nullopt : std::optional<uint16_t>(it->second);
}
// These three adapters give the patch code lookups the exact signatures that SectionSource's
// function pointers need.
uint32_t patch_section_vram(uint16_t index) { return static_cast<uint32_t>(get_patch_section_ram(index)); }
std::pair<const SectionReloc*, size_t> patch_section_relocs(uint16_t index) { return get_patch_section_relocs(index); }
const SectionFunction* patch_function_at(uint16_t index, uint32_t offset) { return find_patch_function(index, offset); }

// The two tables let build_patch run the same walk over either code image. Every index it obtains
// belongs to the table that gave it and must not be used with the other one.
constexpr SectionSource game_sections{game_section_by_rom, get_section_ram, get_section_relocs, find_section_function};
constexpr SectionSource patch_sections{patch_section_by_rom, patch_section_vram, patch_section_relocs,
                                       patch_function_at};

// The shared walk of build_hook_patch and build_base_patch_hook_patch.
std::vector<ModLoadErrorDetails> build_patch(const std::vector<mods::HookTarget>& targets, const SectionSource& source,
                                             const mods::BasePatchedSet* base_patched, mods::HookPatchInput& out) {
    // The output is rebuilt from empty on each call. After an error it holds only what was
    // collected up to the failing target, so callers use it only when the returned list is empty.
    out = {};
    bool have_previous = false;
    uint32_t previous_rom = 0, previous_vram = 0;
    uint32_t section_vram = 0;
    uint16_t section_index = 0;
    const std::pair<std::size_t, std::size_t>* base_patch = nullptr;
    for (const mods::HookTarget& target : targets) {
        // Targets must arrive sorted by section and then by address. A section or function is
        // recognised as already seen only by comparison with the previous target, so an unsorted
        // list would add it a second time.
        if (!have_previous || target.section_rom != previous_rom) {
            const auto index = source.find_by_rom(target.section_rom);
            if (!index) return {hook_error(CodeModLoadError::HookedFunctionMissing, target.section_rom, target.vram)};
            section_index = *index;
            section_vram = source.vram(section_index);
            const auto relocs = source.relocs(section_index);
            // Only the first function and first relocation are recorded; a section's range ends
            // where the next one's begins. A section whose functions all go to base_patch_hooks
            // simply gets an empty range.
            out.sections.push_back({target.section_rom, section_vram, section_index, out.functions.size(),
                                    out.relocs.size(), relocs.second != 0});
            // Forces a new function lookup. Sections can share a load address, so an equal vram in
            // a new section is still a different function.
            have_previous = false;
        }
        if (!have_previous || target.vram != previous_vram) {
            // Functions are looked up by their offset in the section: with a section at
            // 0x80100000, target 0x80100450 becomes offset 0x450.
            const uint32_t offset = target.vram - section_vram;
            const SectionFunction* function = source.function_at_offset(section_index, offset);
            if (function == nullptr)
                return {hook_error(CodeModLoadError::HookedFunctionMissing, target.section_rom, target.vram)};
            // Without a size in the ROM there is no range of instructions to translate, so the
            // hook is refused here, before any entry is touched.
            if (function->rom_size == 0)
                return {hook_error(CodeModLoadError::FunctionNotHookable, target.section_rom, target.vram)};
            // Cleared for each new function but kept across the targets of one function, so its
            // entry hook and its return hook take the same route.
            base_patch = nullptr;
            if (base_patched != nullptr) {
                const auto it = base_patched->find(function->func);
                if (it != base_patched->end()) base_patch = &it->second;
            }
            // A function replaced by the base program's own patch code is not translated here,
            // since its game code is no longer what runs. Its hooks are passed on for the second
            // stage instead.
            if (base_patch == nullptr) {
                out.functions.push_back({offset, function->rom_size});
                // Pushed together with the function, so entries_to_patch[i] is always the native
                // entry of functions[i]. compile_hook_patch relies on these equal indices.
                out.entries_to_patch.push_back(function->func);
                const auto [relocs, count] = source.relocs(section_index);
                for (size_t k = 0; k < count; ++k) {
                    // Keeps the relocations inside the function: for offset 0x450 and size 0x40
                    // these are 0x450 to 0x48F. The first comparison keeps the unsigned
                    // subtraction in the second from wrapping.
                    if (relocs[k].offset >= offset && relocs[k].offset - offset < function->rom_size)
                        out.relocs.push_back({relocs[k].offset, relocs[k].target_section, relocs[k].target_offset,
                                              relocs[k].type});
                }
            }
        }
        have_previous = true;
        previous_rom = target.section_rom;
        previous_vram = target.vram;
        if (base_patch != nullptr) {
            out.base_patch_hooks.push_back({base_patch->first, base_patch->second, target.section_rom, target.vram,
                                            target.at_return, target.slot});
            continue;
        }
        // The function of this target is always the last one pushed, because targets of one
        // function are adjacent. An entry and a return hook on it therefore share one index, in
        // two separate maps; a second target of the same kind would replace the slot of the first.
        const uint64_t function_index = out.functions.size() - 1;
        (target.at_return ? out.return_hooks : out.entry_hooks)[function_index] = target.slot;
    }
    return {};
}

// A hooked function is translated again only from code that the image holds:
// one that lies past the image's end, or whose words are all zero (an image
// built without it), is refused by name instead of being translated from
// nothing.
std::optional<ModLoadErrorDetails> find_function_without_code(const mods::HookPatchInput& input,
                                                              std::span<const uint8_t> image) {
    for (std::size_t i = 0; i < input.sections.size(); ++i) {
        const mods::HookPatchInput::Section& s = input.sections[i];
        // With first_function 0 and 2 and five functions in all, the first section owns functions
        // 0 and 1 and the last owns 2 to 4.
        const std::size_t end = i + 1 < input.sections.size() ? input.sections[i + 1].first_function
                                                              : input.functions.size();
        for (std::size_t j = s.first_function; j < end; ++j) {
            const mods::HookPatchInput::Function& f = input.functions[j];
            // Widened to 64 bits so that a large section address plus offset cannot wrap around
            // and pass the bounds check.
            const uint64_t at = uint64_t{s.rom} + f.offset;
            // The bounds test comes first and short-circuits, so the iterators are formed only
            // inside the image. An empty image therefore refuses every function.
            const bool held = at + f.size <= image.size() &&
                              std::any_of(image.begin() + static_cast<std::ptrdiff_t>(at),
                                          image.begin() + static_cast<std::ptrdiff_t>(at + f.size),
                                          [](uint8_t b) { return b != 0; });
            if (!held) return hook_error(CodeModLoadError::FunctionNotHookable, s.rom, s.vram + f.offset);
        }
    }
    return std::nullopt;
}

// The translation context of the functions to translate again. False when a
// function lies outside the image.
bool build_patch_context(const mods::HookPatchInput& input, std::span<const uint8_t> image,
                         N64Zephr::TranslationContext& context) {
    context = N64Zephr::TranslationContext{};
    context.rom.assign(image.begin(), image.end());
    // Sections are numbered by their position in the input here. Their index in the game's or
    // patch code's own table is passed to the code handle separately, by compile_hook_patch.
    for (std::size_t i = 0; i < input.sections.size(); ++i) {
        const mods::HookPatchInput::Section& s = input.sections[i];
        N64Zephr::Section section;
        section.rom_offset = s.rom;
        section.vram = s.vram;
        section.size = 0;
        section.name = "patch_section_" + std::to_string(i);
        section.relocatable = s.relocatable;
        const std::size_t function_end = i + 1 < input.sections.size() ? input.sections[i + 1].first_function
                                                                       : input.functions.size();
        const std::size_t reloc_end = i + 1 < input.sections.size() ? input.sections[i + 1].first_reloc
                                                                    : input.relocs.size();
        std::vector<std::size_t> functions;
        for (std::size_t j = s.first_function; j < function_end; ++j) {
            const mods::HookPatchInput::Function& f = input.functions[j];
            N64Zephr::Function function;
            function.vram = s.vram + f.offset;
            function.rom_offset = s.rom + f.offset;
            function.name = "patch_function_" + std::to_string(j);
            function.section_index = static_cast<uint16_t>(i);
            // Checked before the copy below, which would otherwise read past the end of the image.
            if (uint64_t{function.rom_offset} + f.size > image.size()) return false;
            function.words.resize(f.size / 4);
            // The words are copied as raw bytes with no swapping, so they keep the byte order of
            // the image.
            std::memcpy(function.words.data(), image.data() + function.rom_offset, function.words.size() * 4);
            // The input's index j is also the index in context.functions, because the section
            // ranges are contiguous and start at zero. The map holds a list per address since
            // functions of different sections can share one.
            context.functions_by_vram[function.vram].push_back(j);
            context.functions.push_back(std::move(function));
            functions.push_back(j);
        }
        for (std::size_t k = s.first_reloc; k < reloc_end; ++k) {
            const mods::HookPatchInput::Reloc& r = input.relocs[k];
            N64Zephr::Reloc reloc;
            reloc.address = s.vram + r.offset;
            reloc.target_section_offset = r.target_section_offset;
            // For an event relocation the target offset field carries the event's index, so it is
            // passed on as the symbol index too. Other kinds leave the symbol at zero.
            reloc.symbol_index = r.target_section == N64Zephr::section_event ? r.target_section_offset : 0;
            // The target keeps the section number from the source table, not one of the numbers
            // given to sections in this context. That is why each relocation is marked as a
            // reference symbol below.
            reloc.target_section = static_cast<uint16_t>(r.target_section);
            reloc.type = static_cast<uint8_t>(r.type);
            reloc.reference_symbol = true;
            section.relocs.push_back(reloc);
        }
        context.sections.push_back(std::move(section));
        context.section_functions.push_back(std::move(functions));
    }
    return true;
}

}  // namespace

std::vector<ModLoadErrorDetails> ModContext::build_hook_patch(const std::vector<mods::HookTarget>& targets,
                                                              const mods::BasePatchedSet& base_patched,
                                                              mods::HookPatchInput& out) {
    // The base patched set lets the walk divert hooks on replaced functions into base_patch_hooks.
    return build_patch(targets, game_sections, &base_patched, out);
}

std::vector<ModLoadErrorDetails> ModContext::build_base_patch_hook_patch(const std::vector<mods::HookTarget>& targets,
                                                                         mods::HookPatchInput& out) {
    // Null instead of a patched set: these targets already lie in patch code, so each is
    // translated and none is diverted again.
    return build_patch(targets, patch_sections, nullptr, out);
}

// Translates the collected functions, binds their references and only then redirects the native
// entries. Null means failure, possibly after some entries were already patched, so the caller
// must call restore_base_hook_entries before dropping any code.
std::unique_ptr<mods::ModCodeHandle> ModContext::compile_hook_patch(const mods::HookPatchInput& input,
                                                                    std::span<const uint8_t> image) {
    N64Zephr::TranslationContext context;
    if (!build_patch_context(input, image, context)) return nullptr;
    context.reference_sections_relocatable = true;
    context.skip_symbol_checks = true;
    // Calls to fixed addresses outside the translated functions go through
    // the function map: the context holds only the hooked functions.
    context.lookup_all_calls = true;
    // Maps each section of the context back to its index in the source table, in the same order as
    // the sections were added.
    std::vector<uint64_t> section_indices;
    for (const mods::HookPatchInput::Section& s : input.sections) section_indices.push_back(s.source_index);
    // The generated code goes on reading the section address table through this pointer, so
    // reference_section_addresses_ must not be resized while the handle is alive.
    auto handle = std::make_unique<mods::LiveZephrilerCodeHandle>(context, mods::runtime_code_load_inputs(0, reference_section_addresses_.data()),
                                                                  input.entry_hooks, input.return_hooks,
                                                                  section_indices, true);
    if (!handle->is_good()) return nullptr;
    std::string detail;
    if (handle->bind_reference_symbols(context, detail, {}) != CodeModLoadError::Good) return nullptr;
    for (std::size_t i = 0; i < input.entries_to_patch.size(); ++i) {
        void* entry = reinterpret_cast<void*>(input.entries_to_patch[i]);
        // The original bytes must be read before patching overwrites them. They are recorded only
        // once the patch has succeeded, so the list names just the entries that were redirected.
        const mods::EntryWindow saved = mods::read_entry_window(entry);
        if (!mods::patch_function_entry(entry, handle->function_at(i))) return nullptr;
        base_hook_entries_.emplace_back(input.entries_to_patch[i], saved);
    }
    return handle;
}

// Covers the entries of both stages, since compile_hook_patch appends to one list. Clearing it
// makes a repeated call harmless. It has to run before the handles are reset, or entries would
// jump into released code.
void ModContext::restore_base_hook_entries() {
    // Newest first: an entry patched twice gets its first bytes back.
    for (auto it = base_hook_entries_.rbegin(); it != base_hook_entries_.rend(); ++it)
        mods::restore_function_entry(reinterpret_cast<void*>(it->first), it->second);
    base_hook_entries_.clear();
}

// Works in two stages: game functions first, then the base patch functions that replace game
// functions. An empty result means every target has been hooked.
std::vector<ModLoadErrorDetails> ModContext::apply_base_hooks(const std::vector<mods::HookTarget>& targets,
                                                              const mods::BasePatchedSet& base_patched,
                                                              std::span<const uint8_t> rom_view) {
    // The entries of an earlier translation point into code about to be
    // released: they get their bytes back first.
    restore_base_hook_entries();
    base_hook_code_.reset();
    base_patch_hook_code_.reset();

    mods::HookPatchInput input;
    std::vector<ModLoadErrorDetails> errors = build_hook_patch(targets, base_patched, input);
    if (!errors.empty()) return errors;
    // Refused before anything is compiled, so no entry has been redirected yet and nothing needs
    // undoing.
    if (const auto refused = find_function_without_code(input, rom_view)) return {*refused};
    // Empty when every target lies in a function that the base patches replace; only the second
    // stage has work then.
    if (!input.functions.empty()) {
        base_hook_code_ = compile_hook_patch(input, rom_view);
        if (!base_hook_code_) {
            restore_base_hook_entries();
            return {internal_error()};
        }
    }
    if (input.base_patch_hooks.empty()) return {};

    std::vector<mods::HookTarget> patch_targets;
    // Turns each diverted hook into a target at the replacing patch function: a patch section at
    // 0x80400000 and a function offset of 0x120 give 0x80400120. The slot and the entry or return
    // kind carry over unchanged.
    for (const auto& hook : input.base_patch_hooks) {
        const auto rom = static_cast<uint32_t>(get_patch_section_rom(hook.patch_section));
        const SectionFunction* function = get_patch_function(hook.patch_section, hook.patch_function);
        if (function == nullptr) return {internal_error()};
        patch_targets.push_back({rom, patch_section_vram(static_cast<uint16_t>(hook.patch_section)) + function->offset,
                                 hook.at_return, hook.slot});
    }
    // The list follows the order of the game functions, which need not be that of their
    // replacements. build_patch needs equal sections and functions side by side, so it is sorted
    // again.
    std::sort(patch_targets.begin(), patch_targets.end(), [](const mods::HookTarget& a, const mods::HookTarget& b) {
        if (a.section_rom != b.section_rom) return a.section_rom < b.section_rom;
        if (a.vram != b.vram) return a.vram < b.vram;
        return a.at_return < b.at_return;
    });
    mods::HookPatchInput patch_input;
    errors = build_base_patch_hook_patch(patch_targets, patch_input);
    const auto [patch_bytes, patch_size] = get_patch_data();
    if (errors.empty()) {
        if (const auto refused = find_function_without_code(patch_input, {patch_bytes, patch_size}))
            errors = {*refused};
    }
    if (!errors.empty()) {
        // The first stage's entries lead into code that goes with this load.
        restore_base_hook_entries();
        base_hook_code_.reset();
        return errors;
    }
    base_patch_hook_code_ = compile_hook_patch(patch_input, std::span<const uint8_t>(patch_bytes, patch_size));
    if (!base_patch_hook_code_) {
        // This also restores the first stage's entries, so a failed second stage leaves no hook
        // half applied.
        restore_base_hook_entries();
        base_hook_code_.reset();
        return {internal_error()};
    }
    return {};
}

}  // namespace zephr

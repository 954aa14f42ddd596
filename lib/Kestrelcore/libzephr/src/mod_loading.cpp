// The game start's load of the enabled mods: admission by version, at most
// one ROM patch, the dependency checks, then the code steps of every code mod
// (mod_code_loading.cpp) and the hooked game functions translated again
// (mod_hooking.cpp); and the unload that undoes it.
#include <algorithm>
#include <cstdio>
#include <mutex>

#include "zephr/bps_patch.h"
#include "zephr/mod_context.h"
#include "zephr/mod_entry_patch.h"
#include "zephr/mod_events.h"
#include "zephr/mod_hooks.h"
#include "zephr/mods.h"
#include "zephr/rom_image.h"
#include "zephr/sections.h"

namespace zephr {
namespace {

bool version_below(const ProjectVersion& a, const ProjectVersion& b) {
    if (a.major != b.major) return a.major < b.major;
    if (a.minor != b.minor) return a.minor < b.minor;
    return a.patch < b.patch;
}

std::string plain_version(const ProjectVersion& v) {
    return std::to_string(v.major) + "." + std::to_string(v.minor) + "." + std::to_string(v.patch);
}

ModLoadErrorDetails code_error(const std::string& mod_id, CodeModLoadError code, const std::string& detail) {
    std::string text = code_mod_load_error_text(code);
    if (!detail.empty()) text += ":" + detail;
    return {mod_id, ModLoadError::CodeLoadFailed, text};
}

// The game image that hooked functions are translated again from. For a
// compressed entry the view is the decompression hook's output over the
// stored ROM, and that output is what the runtime's image already is: the
// stored-ROM loader installs the expanded image (the hook itself takes only
// the 16 MiB cartridge, so running it again on its own output would leave no
// view at all). The view is therefore the runtime's image as it stands; an
// entry marked compressed that has no hook has no expanded image to read,
// and hooks are unavailable.
std::span<const uint8_t> make_rom_view(const GameEntry& game) {
    if (game.compressed && game.decompression_hook == nullptr) return {};
    return get_rom();
}

}  // namespace

std::pair<ModLoadError, std::string> ModContext::admit_mod(ModHandle& mod) {
    mod.section_load_addresses.clear();
    const ProjectVersion& minimum = mod.manifest.minimum_zephr_version;
    if (version_below(get_project_version(), minimum))
        return {ModLoadError::NewerVersionRequired, plain_version(minimum) + minimum.suffix};
    notify_content_types(mod, true);
    return {ModLoadError::Good, ""};
}

void ModContext::check_dependencies(ModHandle& mod, std::vector<std::pair<ModLoadError, std::string>>& problems) {
    problems.clear();
    if (!mod.manifest.dependencies.empty()) mod.runtime_toggleable = false;
    for (const mods::Dependency& dependency : mod.manifest.dependencies) {
        if (dependency.optional) continue;
        const auto loaded = loaded_mods_by_id_.find(dependency.mod_id);
        if (loaded == loaded_mods_by_id_.end()) {
            problems.emplace_back(ModLoadError::MissingDependency, dependency.mod_id);
            continue;
        }
        ModHandle& other = opened_mods_[loaded->second];
        if (version_below(other.manifest.version, dependency.version))
            problems.emplace_back(ModLoadError::WrongDependencyVersion,
                                  "requires mod \"" + dependency.mod_id + "\" " + plain_version(dependency.version) +
                                      ", got " + plain_version(other.manifest.version));
        other.runtime_toggleable = false;
    }
}

std::pair<std::string, std::string> ModContext::get_mod_import_info(std::size_t mod_index,
                                                                    std::size_t import_index) const {
    if (mod_index >= opened_mods_.size()) return {};
    const N64Zephr::TranslationContext& context = *opened_mods_[mod_index].translation_context;
    if (import_index >= context.import_symbols.size()) return {};
    const N64Zephr::ImportSymbol& import = context.import_symbols[import_index];
    const std::string dependency =
        import.dependency_index < context.dependencies.size() ? context.dependencies[import.dependency_index] : "";
    return {dependency, import.name};
}

const ModHandle* ModContext::loaded_mod(const std::string& mod_id) const {
    const auto it = loaded_mods_by_id_.find(mod_id);
    return it == loaded_mods_by_id_.end() ? nullptr : &opened_mods_[it->second];
}

std::vector<ModLoadErrorDetails> ModContext::load_mods(const std::string& mod_game_id, uint8_t* rdram, uint32_t base,
                                                       uint32_t& bytes_used) {
    GameEntry game;
    game.mod_game_id = mod_game_id;
    return load_mods(game, rdram, base, bytes_used);
}

std::vector<ModLoadErrorDetails> ModContext::load_mods(const GameEntry& game, uint8_t* rdram, uint32_t base,
                                                       uint32_t& bytes_used) {
    bytes_used = 0;
    const auto game_index_found = game_index(game.mod_game_id);
    if (!game_index_found) return {{game.mod_game_id, ModLoadError::InvalidGame, ""}};
    // A load that succeeded stays for the process: loading again would place
    // mod code a second time where the mod heap now lies.
    if (loaded_game_index_ != no_game_index) {
        std::printf("Mods already loaded!\n");
        std::fflush(stdout);
        bytes_used = loaded_ram_used_;
        return {};
    }
    const std::size_t game_index_value = *game_index_found;

    num_events_ = count_base_events();
    loaded_code_mods_.clear();
    // Generated code keeps reading this table: it is filled once per load
    // and kept (never resized) while the mods stay loaded.
    reference_section_addresses_.assign(num_code_sections() + 1, 0);
    for (std::size_t p = 0; p < num_code_sections(); ++p) {
        const CodeSection& section = get_code_section(p);
        reference_section_addresses_[p] =
            section.index < game_section_address_count() ? game_section_addresses()[section.index] : section.ram;
    }
    const mods::BasePatchedSet base_patched = find_patched_game_functions();
    std::vector<ModLoadErrorDetails> errors;
    auto fail = [&] {
        unload_mods();
        return errors;
    };

    // Admission, in the order the scan opened the mods.
    std::vector<std::size_t> loaded;
    for (std::size_t index = 0; index < opened_mods_.size(); ++index) {
        ModHandle& mod = opened_mods_[index];
        const std::string& id = mod.manifest.mod_id;
        if (!mod.is_for_game(game_index_value) || !(enabled_mods_.contains(id) || auto_enabled_mods_.contains(id)))
            continue;
        loaded.push_back(index);
        loaded_mods_by_id_[id] = index;
        std::printf("Loading mod %s\n", id.c_str());
        std::fflush(stdout);
        // The code notification looks the id up in loaded_mods_by_id_, so
        // code mods keep the admission order.
        auto [error, detail] = admit_mod(mod);
        if (error != ModLoadError::Good) errors.push_back({id, error, detail});
    }
    if (!errors.empty()) return fail();

    // At most one ROM patch.
    const ModHandle* patch_mod = nullptr;
    for (std::size_t index : loaded) {
        const ModHandle& mod = opened_mods_[index];
        if (std::find(mod.content_types.begin(), mod.content_types.end(), rom_patch_content_type_) ==
            mod.content_types.end())
            continue;
        if (patch_mod == nullptr) patch_mod = &mod;
        else errors.push_back({mod.manifest.mod_id, ModLoadError::RomPatchConflict,
                               "conflicts with " + patch_mod->manifest.display_name});
    }
    if (!errors.empty()) return fail();
    if (patch_mod != nullptr) {
        mods::ModFileRead read = mods::ModFileRead::absent;
        const std::vector<uint8_t> patch =
            patch_mod->manifest.file_handle ? patch_mod->manifest.file_handle->read_file("patch.bps", read)
                                            : std::vector<uint8_t>{};
        if (read != mods::ModFileRead::read) {
            errors.push_back({patch_mod->manifest.mod_id, ModLoadError::InvalidRomPatch, "Internal error"});
            return fail();
        }
        std::vector<uint8_t> patched;
        if (mods::apply_bps_patch(get_rom(), patch, patched) != mods::bps_applied) {
            errors.push_back({patch_mod->manifest.mod_id, ModLoadError::InvalidRomPatch, ""});
            return fail();
        }
        set_rom_contents(std::move(patched));
    }
    // Taken after the patch: replacing the image frees the one before it.
    const std::span<const uint8_t> rom_view = make_rom_view(game);
    const bool hooks_available = !rom_view.empty();

    // Dependencies.
    for (std::size_t index : loaded) {
        std::vector<std::pair<ModLoadError, std::string>> problems;
        check_dependencies(opened_mods_[index], problems);
        for (auto& [error, text] : problems) errors.push_back({opened_mods_[index].manifest.mod_id, error, text});
    }
    if (!errors.empty()) return fail();

    // A code image without a symbol file marks no code content, so no code
    // step would see it; the mod would run without its code.
    for (std::size_t index : loaded) {
        ModHandle& mod = opened_mods_[index];
        if (std::find(loaded_code_mods_.begin(), loaded_code_mods_.end(), index) == loaded_code_mods_.end() &&
            mod.manifest.file_handle && mod.manifest.file_handle->file_exists("mod_binary.bin"))
            errors.push_back(code_error(mod.manifest.mod_id, CodeModLoadError::BinaryWithoutSymbolFile, ""));
    }
    if (!errors.empty()) return fail();

    // Code placement, in code mod order.
    std::vector<uint32_t> base_event_indices(opened_mods_.size(), 0);
    uint32_t load_address = base;
    for (std::size_t index : loaded_code_mods_) {
        base_event_indices[index] = static_cast<uint32_t>(num_events_);
        uint32_t used = 0;
        std::string detail;
        const CodeModLoadError result = load_mod_code(rdram, code_sections_by_rom(), opened_mods_[index],
                                                      load_address, hooks_available, used, detail);
        if (result != CodeModLoadError::Good) {
            errors.push_back(code_error(opened_mods_[index].manifest.mod_id, result, detail));
            continue;
        }
        bytes_used += used;
        load_address += used;
    }
    if (!errors.empty()) {
        bytes_used = 0;
        return fail();
    }

    mods::resize_event_table(static_cast<std::size_t>(num_events_));
    mods::resize_hook_table(hook_slots_.size());
    hook_slots_served_.assign(hook_slots_.size(), false);

    for (std::size_t index : loaded_code_mods_) {
        std::string detail;
        const CodeModLoadError result =
            create_mod_code_handle(opened_mods_[index], base_event_indices[index], detail);
        if (result != CodeModLoadError::Good)
            errors.push_back(code_error(opened_mods_[index].manifest.mod_id, result, detail));
    }
    if (!errors.empty()) {
        bytes_used = 0;
        return fail();
    }

    for (std::size_t index : loaded_code_mods_) {
        std::string detail;
        const CodeModLoadError result = link_mod_code(opened_mods_[index], index, base_patched, detail);
        if (result != CodeModLoadError::Good)
            errors.push_back(code_error(opened_mods_[index].manifest.mod_id, result, detail));
    }
    if (!errors.empty()) {
        bytes_used = 0;
        return fail();
    }

    // The hook slots that no mod's code runs: their functions are translated again.
    std::vector<mods::HookTarget> targets;
    for (const auto& [key, slot] : hook_slots_) {
        mods::set_hook_slot_at_return(static_cast<std::size_t>(slot), key.at_return);
        if (!hook_slots_served_[slot]) targets.push_back({key.section_rom, key.vram, key.at_return, slot});
    }
    if (!targets.empty()) {
        std::sort(targets.begin(), targets.end(), [](const mods::HookTarget& a, const mods::HookTarget& b) {
            if (a.section_rom != b.section_rom) return a.section_rom < b.section_rom;
            if (a.vram != b.vram) return a.vram < b.vram;
            return a.at_return < b.at_return;
        });
        errors = apply_base_hooks(targets, base_patched, rom_view);
        if (!errors.empty()) {
            bytes_used = 0;
            return fail();
        }
    }

    mods::sort_event_callbacks(*this);
    mods::sort_hooks(*this);
    loaded_game_index_ = game_index_value;
    loaded_ram_used_ = bytes_used;
    return {};
}

void ModContext::unload_mods() {
    for (const auto& [entry, patched] : patched_functions_)
        mods::restore_function_entry(reinterpret_cast<void*>(entry), patched.saved);
    patched_functions_.clear();
    restore_base_hook_entries();
    base_hook_code_.reset();
    base_patch_hook_code_.reset();

    // Newest first, so an address registered twice gets its first holder back.
    for (auto it = registered_functions_.rbegin(); it != registered_functions_.rend(); ++it) {
        if (it->second != nullptr) map_function(static_cast<int32_t>(it->first), it->second);
        else unmap_function(static_cast<int32_t>(it->first));
    }
    registered_functions_.clear();

    for (const auto& [id, index] : loaded_mods_by_id_) {
        if (index >= opened_mods_.size()) continue;  // a scan since the load
        ModHandle& mod = opened_mods_[index];
        mod.code_handle.reset();
        mod.native_exports.clear();
        mod.native_libraries.clear();
    }
    loaded_mods_by_id_.clear();
    hook_slots_.clear();
    hook_slots_served_.clear();
    trampolines_.clear();
    mods::clear_event_table();
    mods::clear_hook_table();
    num_events_ = count_base_events();
    loaded_game_index_ = no_game_index;
    loaded_ram_used_ = 0;
}

std::vector<ModLoadErrorDetails> load_mods(const std::string& mod_game_id, uint8_t* rdram, uint32_t base,
                                           uint32_t& bytes_used) {
    std::lock_guard lock(mod_mutex());
    return mod_context().load_mods(mod_game_id, rdram, base, bytes_used);
}

std::vector<ModLoadErrorDetails> load_mods(const GameEntry& game, uint8_t* rdram, uint32_t base,
                                           uint32_t& bytes_used) {
    std::lock_guard lock(mod_mutex());
    return mod_context().load_mods(game, rdram, base, bytes_used);
}

void unload_mods_for_tests() {
    std::lock_guard lock(mod_mutex());
    mod_context().unload_mods();
}

}  // namespace zephr

// The one mod manager. It owns every mod that the last scan of the mods
// folder opened (each a ModHandle, addressed by id or by its index in scan
// order), the user's enabled set and order ("mods.json"), each mod's option
// values (one file per mod in "mod_config"), and the thread that writes those
// files in batches.
//
// Locks, always taken in this order: the runtime's mod mutex (zephr/mods.h,
// held by every wrapper), then `mod_state_mutex_` (enabled sets, order, the
// list of opened mods as the save thread reads it), then `config_mutex_`
// (option values). Files are written only by the save thread, holding no lock.
//
// Loading the enabled mods into a game (admission, the ROM patch,
// dependencies, code placement and binding, replacements and hooks) is built
// in the target zephr_mod_code (mod_loading.cpp and its neighbours), which
// holds the live translator; load_mods and unload_mods are defined there.
#pragma once

#include <atomic>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <span>
#include <string>
#include <thread>
#include <unordered_map>
#include <unordered_set>
#include <variant>
#include <vector>

#include "n64zephr/context.h"
#include "zephr/mod_code_handle.h"
#include "zephr/game_entry.h"
#include "zephr/mod_config_files.h"
#include "zephr/mod_entry_patch.h"
#include "zephr/mod_manifest.h"
#include "zephr/mod_native_library.h"
#include "zephr/mod_types.h"

namespace zephr {

class ModContext;
struct ModHandle;

using ModContentTypeId = uint64_t;
constexpr std::size_t no_mod_position = static_cast<std::size_t>(-1);
constexpr uint64_t no_game_index = static_cast<uint64_t>(-1);

// One kind of mod content, marked by a file in the package.
struct ModContentType {
    std::string content_filename;
    bool allow_runtime_toggle = false;
    std::function<void(ModContext&, const ModHandle&)> on_enabled;
    std::function<void(ModContext&, const ModHandle&)> on_disabled;
    std::function<void(ModContext&)> on_reordered;
};

// One registered package extension.
struct ModContainerType {
    std::vector<ModContentTypeId> supported_content_types;
    bool requires_manifest = true;
};

// A package that the scan could not open.
struct ModOpenFailure {
    std::filesystem::path mod_path;
    ModOpenError error = ModOpenError::Good;
    std::string details;
};

// One opened mod.
struct ModHandle {
    ModHandle(const std::vector<ModContentType>& registered_types, ModManifest manifest, ModConfigValues config_values,
              std::vector<std::size_t> game_indices, std::vector<ModContentTypeId> content_types,
              std::vector<uint8_t> thumbnail);
    ModHandle(ModHandle&&) noexcept = default;
    ModHandle& operator=(ModHandle&&) noexcept = default;

    mods::ModDetails get_details() const;
    bool is_for_game(std::size_t game_index) const;

    // Loads one native library that the manifest lists, from the folder that
    // holds the mod's package, and adds its listed exports to the native
    // exports. The library stays loaded, whatever the result, as long as the
    // handle lives.
    CodeModLoadError load_native_library(const mods::NativeLibraryManifest& entry, std::string& detail);
    // The mod's export as other mods import it: a function of its code by
    // name, else a native library's export.
    bool get_export_function(const std::string& name, zephr_func_t*& function) const;
    // The global index of one of the mod's own events (its code handle's
    // first event index plus the local index); none without code or event.
    std::optional<uint32_t> get_global_event_index(const std::string& event_name) const;

    ModManifest manifest;
    ModConfigValues config_values;  // only the options that were set
    std::unique_ptr<mods::ModCodeHandle> code_handle;
    // Filled from the symbol file when the mod's code loads.
    std::unique_ptr<N64Zephr::TranslationContext> translation_context;
    std::vector<uint32_t> section_load_addresses;
    std::vector<ModContentTypeId> content_types;
    std::vector<uint8_t> thumbnail;
    std::unordered_map<std::string, std::size_t> exports_by_name;
    std::unordered_map<std::string, zephr_func_t*> native_exports;
    std::unordered_map<std::string, std::size_t> events_by_name;
    std::vector<std::unique_ptr<mods::DynamicLibrary>> native_libraries;
    std::vector<std::size_t> game_indices;
    bool runtime_toggleable = true;
};

namespace mods {
// Code the load makes outside any code handle (trampolines), released by
// unload_mods; the loader's own block type derives from it.
struct LoadedCodeBlock {
    virtual ~LoadedCodeBlock() = default;
};

// One point of a game function that mods hook.
struct HookSlotKey {
    uint32_t section_rom = 0;
    uint32_t vram = 0;
    bool at_return = false;
    bool operator==(const HookSlotKey&) const = default;
};
struct HookSlotKeyHash {
    std::size_t operator()(const HookSlotKey& k) const {
        return std::hash<uint64_t>()((uint64_t{k.section_rom} << 32) | k.vram | (k.at_return ? 1u : 0u));
    }
};

// A hook slot that no mod's code runs: the loader translates the function again.
struct HookTarget {
    uint32_t section_rom = 0;
    uint32_t vram = 0;
    bool at_return = false;
    uint64_t slot = 0;
};

// What the loader translates again for hooks, and which entries it patches.
struct HookPatchInput {
    struct Section {
        uint32_t rom = 0;
        uint32_t vram = 0;
        uint16_t source_index = 0;
        uint64_t first_function = 0;
        uint64_t first_reloc = 0;
        bool relocatable = false;
    };
    struct Function {
        uint32_t offset = 0;
        uint32_t size = 0;
    };
    struct Reloc {
        uint32_t offset = 0;
        uint32_t target_section = 0;
        uint32_t target_section_offset = 0;
        uint32_t type = 0;
    };
    struct BasePatchHook {
        std::size_t patch_section = 0;
        std::size_t patch_function = 0;
        uint32_t section_rom = 0;
        uint32_t vram = 0;
        bool at_return = false;
        uint64_t slot = 0;
    };
    std::vector<Section> sections;
    std::vector<Function> functions;
    std::vector<Reloc> relocs;
    std::vector<zephr_func_t*> entries_to_patch;
    std::unordered_map<uint64_t, uint64_t> entry_hooks;
    std::unordered_map<uint64_t, uint64_t> return_hooks;
    std::vector<BasePatchHook> base_patch_hooks;
};

// Requests to the config save thread.
struct ModConfigQueueSaveMod {
    std::string mod_id;
};
struct ModConfigQueueSave {};
struct ModConfigQueueEnd {};
using ModConfigQueueItem = std::variant<ModConfigQueueSaveMod, ModConfigQueueSave, ModConfigQueueEnd>;
}  // namespace mods

class ModContext {
public:
    ModContext();
    ~ModContext();
    ModContext(const ModContext&) = delete;
    ModContext& operator=(const ModContext&) = delete;

    // Registration.
    ModContentTypeId register_content_type(ModContentType type);
    bool register_container_type(const std::string& extension, const std::vector<ModContentTypeId>& content_types,
                                 bool requires_manifest);
    // Gives a mod game id the next game index (0 for the first); an id
    // already known keeps its index.
    std::size_t register_game(const std::string& mod_game_id);
    std::optional<std::size_t> game_index(const std::string& mod_game_id) const;
    void forget_games() { game_indices_.clear(); }
    // A zipped package held in memory, opened by every scan; the block must
    // outlive the context.
    void add_in_memory_mod(const std::string& name, const void* data, std::size_t size);

    // The files of the enabled set and of each mod's options.
    // (Under `mod_state_mutex_`: the save thread reads them.) An empty path
    // means no file: nothing is read or written there.
    void set_mods_config_path(const std::filesystem::path& path);
    void set_mod_config_directory(const std::filesystem::path& path);
    std::filesystem::path mods_config_path() const;
    std::filesystem::path mod_config_directory() const;

    // The config save thread. Stopping writes what is pending (on the
    // calling thread when no save thread could be started), then joins.
    void start_config_save_thread();
    void stop_config_save_thread();
    // How long the thread waits for a further request before it writes a
    // batch (one second unless a test sets another).
    void set_config_save_batch_timeout(std::chrono::microseconds timeout) { batch_timeout_us_ = timeout.count(); }
    // Files the save thread has written (attempts, whatever their result).
    uint64_t mod_config_file_writes() const { return mod_config_writes_.load(); }
    uint64_t mods_config_file_writes() const { return mods_config_writes_.load(); }

    // Opening packages.
    ModOpenError open_mod_from_path(const std::filesystem::path& path, std::string& error_param,
                                    const std::vector<ModContentTypeId>& supported_content_types,
                                    bool requires_manifest);
    ModOpenError open_mod_from_memory(const void* data, std::size_t size, std::string& error_param,
                                      const std::vector<ModContentTypeId>& supported_content_types,
                                      bool requires_manifest);
    ModOpenError open_mod_from_manifest(ModManifest& manifest, std::string& error_param,
                                        const std::vector<ModContentTypeId>& supported_content_types,
                                        bool requires_manifest);
    // Neither changes anything while mods are loaded (their code stays in use
    // for the run); the scan then says so.
    std::vector<ModOpenFailure> scan_mod_folder(const std::filesystem::path& folder);
    void clear_opened_mods();
    void add_opened_mod(ModManifest manifest, ModConfigValues config_values, std::vector<std::size_t> game_indices,
                        std::vector<ModContentTypeId> content_types, std::vector<uint8_t> thumbnail);

    // Enabled state and order; each takes `mod_state_mutex_` itself.
    void load_mods_config();
    void enable_mod(const std::string& mod_id, bool enabled, bool trigger_save);
    void set_mod_index(const std::string& mod_game_id, const std::string& mod_id, std::size_t index);

    // Queries. Unknown ids give the empty answer; an index must be below
    // get_mod_count() unless said otherwise.
    bool is_mod_enabled(const std::string& mod_id) const;
    bool is_mod_auto_enabled(const std::string& mod_id) const;
    std::size_t get_mod_count() const { return opened_mods_.size(); }
    std::string get_mod_id(std::size_t index) const;
    std::string get_mod_display_name(std::size_t index) const;
    std::filesystem::path get_mod_path(std::size_t index) const;
    ProjectVersion get_mod_version(std::size_t index) const;
    std::filesystem::path get_mod_filename(const std::string& mod_id) const;
    std::string get_mod_id_from_filename(const std::filesystem::path& filename) const;
    std::size_t get_mod_order_index(const std::string& mod_id) const;
    std::size_t get_mod_order_index(std::size_t index) const;
    std::optional<mods::ModDetails> get_details_for_mod(const std::string& mod_id) const;
    std::vector<mods::ModDetails> get_mod_details(const std::string& mod_game_id) const;
    const ModConfigSchema& get_mod_config_schema(const std::string& mod_id) const;
    const std::vector<uint8_t>& get_mod_thumbnail(const std::string& mod_id) const;
    int get_dependency_status(std::size_t index, const std::string& dependency_id) const;
    const std::vector<std::size_t>& mod_order() const { return mod_order_; }
    const std::unordered_set<std::string>& enabled_mods() const { return enabled_mods_; }
    const std::unordered_set<std::string>& auto_enabled_mods() const { return auto_enabled_mods_; }

    // Option values.
    void set_mod_config_value(std::size_t index, const std::string& option_id, const ConfigValueVariant& value);
    void set_mod_config_value(const std::string& mod_id, const std::string& option_id, const ConfigValueVariant& value);
    ConfigValueVariant get_mod_config_value(std::size_t index, const std::string& option_id) const;
    ConfigValueVariant get_mod_config_value(const std::string& mod_id, const std::string& option_id) const;

    // The per-start load of the enabled mods of a game, from guest address
    // `base` up; an empty list is success. A failed load undoes itself. The
    // form with a mod game id reads the ROM image as it stands (not compressed).
    std::vector<ModLoadErrorDetails> load_mods(const GameEntry& game, uint8_t* rdram, uint32_t base,
                                               uint32_t& bytes_used);
    std::vector<ModLoadErrorDetails> load_mods(const std::string& mod_game_id, uint8_t* rdram, uint32_t base,
                                               uint32_t& bytes_used);
    // Undoes a load: every patched entry gets its bytes back, every function
    // the load registered leaves the function map, code handles and native
    // libraries of the loaded mods are released.
    void unload_mods();
    uint64_t loaded_game_index() const { return loaded_game_index_; }
    // The dependency problems of one opened mod against the mods the current
    // load took in (clears runtime toggling as the checks say).
    void check_dependencies(ModHandle& mod, std::vector<std::pair<ModLoadError, std::string>>& problems);
    // {dependency id, function name} of one import of a mod's code.
    std::pair<std::string, std::string> get_mod_import_info(std::size_t mod_index, std::size_t import_index) const;
    // Load state, for tests and the menus.
    std::size_t hook_slot_count() const { return hook_slots_.size(); }
    std::size_t patched_function_count() const { return patched_functions_.size(); }
    std::size_t trampoline_count() const { return trampolines_.size(); }
    uint64_t event_count() const { return num_events_; }
    const ModHandle* loaded_mod(const std::string& mod_id) const;

    ModContentTypeId code_content_type() const { return code_content_type_; }
    ModContentTypeId rom_patch_content_type() const { return rom_patch_content_type_; }

private:
    // The load's steps (mod_loading.cpp, mod_code_loading.cpp, mod_hooking.cpp).
    std::pair<ModLoadError, std::string> admit_mod(ModHandle& mod);
    CodeModLoadError load_mod_code(uint8_t* rdram, const std::unordered_map<uint32_t, uint16_t>& reference_sections,
                                   ModHandle& mod, uint32_t load_address, bool hooks_available, uint32_t& used,
                                   std::string& detail);
    CodeModLoadError create_mod_code_handle(ModHandle& mod, uint32_t base_event_index, std::string& detail);
    CodeModLoadError link_mod_code(ModHandle& mod, std::size_t mod_index, const mods::BasePatchedSet& base_patched,
                                   std::string& detail);
    std::vector<ModLoadErrorDetails> apply_base_hooks(const std::vector<mods::HookTarget>& targets,
                                                      const mods::BasePatchedSet& base_patched,
                                                      std::span<const uint8_t> rom_view);
    std::vector<ModLoadErrorDetails> build_hook_patch(const std::vector<mods::HookTarget>& targets,
                                                      const mods::BasePatchedSet& base_patched,
                                                      mods::HookPatchInput& out);
    std::vector<ModLoadErrorDetails> build_base_patch_hook_patch(const std::vector<mods::HookTarget>& targets,
                                                                 mods::HookPatchInput& out);
    std::unique_ptr<mods::ModCodeHandle> compile_hook_patch(const mods::HookPatchInput& input,
                                                            std::span<const uint8_t> image);
    void restore_base_hook_entries();
    zephr_func_t* make_trampoline(void (*handler)(uint8_t*, zephr_context*, uint64_t), uint64_t value);

    std::optional<std::size_t> find_mod(const std::string& mod_id) const;
    void rebuild_mod_order_lookup();
    // Adds every required dependency reachable from `mod_id` to `into`;
    // `notify` is told of each newly added id.
    void walk_required_dependencies(const std::string& mod_id, std::unordered_set<std::string>& into,
                                    const std::function<void(const std::string&)>& notify) const;
    void notify_content_types(const ModHandle& mod, bool enabled);
    void push_save(mods::ModConfigQueueItem item);
    void config_save_thread_main();
    void write_pending(std::unordered_set<std::string>& pending_ids, bool& save_mods_file);

    std::vector<ModContentType> content_types_;
    std::unordered_map<std::string, ModContainerType> container_types_;
    std::unordered_map<std::string, std::size_t> game_indices_;
    std::map<std::string, std::pair<const void*, std::size_t>> in_memory_mods_;
    std::vector<ModHandle> opened_mods_;
    std::unordered_map<std::string, std::size_t> mod_ids_;
    std::unordered_map<std::string, std::size_t> mod_filenames_;
    std::vector<std::size_t> mod_order_;
    std::vector<std::size_t> mod_order_lookup_;
    mutable std::mutex mod_state_mutex_;
    std::unordered_set<std::string> opened_mod_ids_;
    std::unordered_set<std::string> enabled_mods_;
    std::unordered_set<std::string> auto_enabled_mods_;
    std::unordered_map<std::string, std::size_t> loaded_mods_by_id_;
    std::vector<std::size_t> loaded_code_mods_;

    struct SaveQueue;
    std::unique_ptr<SaveQueue> save_queue_;
    std::thread config_save_thread_;
    std::atomic<int64_t> batch_timeout_us_{1'000'000};
    std::atomic<uint64_t> mod_config_writes_{0};
    std::atomic<uint64_t> mods_config_writes_{0};

    std::filesystem::path mods_config_path_;
    std::filesystem::path mod_config_directory_;
    mutable std::mutex config_mutex_;

    struct PatchedFunction {
        mods::EntryWindow saved{};
        std::string mod_id;
    };
    std::unordered_map<zephr_func_t*, PatchedFunction> patched_functions_;
    std::unique_ptr<mods::ModCodeHandle> base_hook_code_;
    std::unique_ptr<mods::ModCodeHandle> base_patch_hook_code_;
    // The entries the hook patches wrote, with the bytes that stood there.
    std::vector<std::pair<zephr_func_t*, mods::EntryWindow>> base_hook_entries_;
    std::unordered_map<mods::HookSlotKey, uint64_t, mods::HookSlotKeyHash> hook_slots_;
    std::vector<bool> hook_slots_served_;
    std::vector<std::unique_ptr<mods::LoadedCodeBlock>> trampolines_;
    // Guest addresses this load entered in the function map, with what the
    // map held there before.
    std::vector<std::pair<uint32_t, zephr_func_t*>> registered_functions_;
    uint64_t num_events_ = 0;
    uint32_t loaded_ram_used_ = 0;
    // The game sections' guest addresses by registry place, which mod code
    // and translated-again functions read their references from.
    std::vector<uint32_t> reference_section_addresses_;

    ModConfigSchema empty_schema_;
    std::vector<uint8_t> empty_thumbnail_;
    ModContentTypeId code_content_type_ = 0;
    ModContentTypeId rom_patch_content_type_ = 0;
    uint64_t loaded_game_index_ = no_game_index;
};

// The one mod manager: created before main runs and never destroyed. Call
// it only under the mod mutex (the wrappers of zephr/mods.h do).
ModContext& mod_context();

}  // namespace zephr

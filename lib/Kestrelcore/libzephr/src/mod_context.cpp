/*
 * Keeps the set of opened mods and their settings, from finding packages to saving what the user
 * changes. Content types, container types and games are registered first; scan_mod_folder then
 * opens packages into opened_mods_, whose indices the id, file name and order tables share.
 * load_mods_config applies the saved order and enabled state to what was opened, so it has to
 * follow the scan. Later changes update memory under mod_state_mutex_ or config_mutex_ and queue a
 * save request, which a background thread gathers into few file writes. That thread must be
 * stopped explicitly for the last requests to reach the disk.
 */
#include "zephr/mod_context.h"

#include <algorithm>
#include <cstdio>
#include <system_error>

#include <concurrentqueue/blockingconcurrentqueue.h>

namespace zephr {
namespace {

namespace fs = std::filesystem;

bool contains(const std::vector<std::size_t>& list, std::size_t value) {
    return std::find(list.begin(), list.end(), value) != list.end();
}

// Older by major, then minor, then patch; the suffix does not count.
bool is_older(const ProjectVersion& a, const ProjectVersion& b) {
    // The parts compare as numbers, so 1.9.5 is older than 1.10.0. Equal versions give false,
    // which lets a dependency be met by exactly the version it asks for.
    if (a.major != b.major) return a.major < b.major;
    if (a.minor != b.minor) return a.minor < b.minor;
    return a.patch < b.patch;
}

// The package's file or folder name: what follows the last "/" or "\".
std::string last_component(const fs::path& path) {
    // Both separators are searched for because std::filesystem does not treat a backslash as one
    // on every platform. Text without a separator is returned whole.
    const std::string& text = path.native();
    const std::size_t slash = text.find_last_of("/\\");
    return slash == std::string::npos ? text : text.substr(slash + 1);
}

fs::path mod_config_file(const fs::path& folder, const std::string& mod_id) { return folder / (mod_id + ".json"); }

// A thumbnail over its cap is left out; the mod opens without one.
std::vector<uint8_t> read_thumbnail(mods::ModFileHandle& handle, const ModManifest& manifest) {
    // The order is the preference: thumb.png is tried only when thumb.dds gave neither data nor a
    // size refusal. An oversized thumb.dds ends the search.
    for (const char* name : {"thumb.dds", "thumb.png"}) {
        mods::ModFileRead result = mods::ModFileRead::absent;
        std::vector<uint8_t> bytes = handle.read_file(name, result);
        if (result == mods::ModFileRead::read) return bytes;
        if (result == mods::ModFileRead::too_large) {
            std::fprintf(stderr, "Thumbnail %s of mod %s is larger than %llu bytes and is left out\n", name,
                         manifest.mod_id.c_str(),
                         static_cast<unsigned long long>(mods::mod_file_size_cap(name)));
            return {};
        }
    }
    return {};
}

}  // namespace

// Defined here, so the class needs only a forward declaration of it. The constructor and
// destructor of ModContext must stay where this definition is visible, since the unique_ptr has to
// see the whole type to delete it.
struct ModContext::SaveQueue {
    moodycamel::BlockingConcurrentQueue<mods::ModConfigQueueItem> queue;
};

// ---- ModHandle ----

ModHandle::ModHandle(const std::vector<ModContentType>& registered_types, ModManifest manifest_in,
                     ModConfigValues config_values_in, std::vector<std::size_t> game_indices_in,
                     std::vector<ModContentTypeId> content_types_in, std::vector<uint8_t> thumbnail_in)
    : manifest(std::move(manifest_in)),
      config_values(std::move(config_values_in)),
      translation_context(std::make_unique<N64Zephr::TranslationContext>()),
      content_types(std::move(content_types_in)),
      thumbnail(std::move(thumbnail_in)),
      game_indices(std::move(game_indices_in)) {
    // One content type that forbids toggling at run time is enough to bar the whole mod;
    // enable_mod reads the flag once mods are loaded.
    for (ModContentTypeId id : content_types)
        if (id < registered_types.size() && !registered_types[id].allow_runtime_toggle) runtime_toggleable = false;
}

mods::ModDetails ModHandle::get_details() const {
    mods::ModDetails details;
    details.mod_id = manifest.mod_id;
    details.display_name = manifest.display_name;
    details.description = manifest.description;
    details.short_description = manifest.short_description;
    details.version = manifest.version;
    details.authors = manifest.authors;
    details.dependencies = manifest.dependencies;
    details.runtime_toggleable = runtime_toggleable;
    details.enabled_by_default = manifest.enabled_by_default;
    return details;
}

bool ModHandle::is_for_game(std::size_t game_index) const { return contains(game_indices, game_index); }

// ---- construction ----

ModContext::ModContext() : save_queue_(std::make_unique<SaveQueue>()) {
    // These two types are registered before any others and their ids are kept in members. The
    // callback for code adds the mod's index to loaded_code_mods_, and does nothing for a mod that
    // is not in loaded_mods_by_id_.
    ModContentType code;
    code.content_filename = "mod_syms.bin";
    code.on_enabled = [](ModContext& context, const ModHandle& mod) {
        auto it = context.loaded_mods_by_id_.find(mod.manifest.mod_id);
        if (it != context.loaded_mods_by_id_.end()) context.loaded_code_mods_.push_back(it->second);
    };
    code_content_type_ = register_content_type(std::move(code));
    ModContentType patch;
    patch.content_filename = "patch.bps";
    rom_patch_content_type_ = register_content_type(std::move(patch));
    // The empty list stands for all content types. It is resolved when a package is opened, so
    // types registered after this line count too.
    register_container_type("zpm", {}, true);
}

ModContext::~ModContext() {
    // The object behind mod_context() is never destroyed, so this does not run for it; the program
    // has to call stop_config_save_thread itself before it ends.
    if (config_save_thread_.joinable()) stop_config_save_thread();
}

ModContentTypeId ModContext::register_content_type(ModContentType type) {
    content_types_.push_back(std::move(type));
    // The id is the type's index in content_types_, so entries must not be removed or reordered:
    // mods and containers hold these ids.
    return content_types_.size() - 1;
}

bool ModContext::register_container_type(const std::string& extension,
                                         const std::vector<ModContentTypeId>& content_types, bool requires_manifest) {
    for (ModContentTypeId id : content_types)
        if (id >= content_types_.size()) return false;
    // The extension is given without its dot, which is added below to match what
    // fs::path::extension returns. A dot inside it, as in "tar.gz", could not match, because
    // extension() yields just ".gz". An extension that is already registered keeps its first
    // entry, and the call returns false.
    if (extension.find('.') != std::string::npos) return false;
    return container_types_.try_emplace("." + extension, ModContainerType{content_types, requires_manifest}).second;
}

std::size_t ModContext::register_game(const std::string& mod_game_id) {
    // The size is taken before the insertion, so the first game gets 0 and the next 1. Registering
    // a name again returns the index it already has.
    return game_indices_.try_emplace(mod_game_id, game_indices_.size()).first->second;
}

std::optional<std::size_t> ModContext::game_index(const std::string& mod_game_id) const {
    auto it = game_indices_.find(mod_game_id);
    if (it == game_indices_.end()) return std::nullopt;
    return it->second;
}

void ModContext::add_in_memory_mod(const std::string& name, const void* data, std::size_t size) {
    // Only the pointer and size are kept here. The caller owns the bytes and must keep them valid
    // for scan_mod_folder, which opens them later and again on each new scan. A repeated name
    // replaces the earlier block.
    in_memory_mods_[name] = {data, size};
}

void ModContext::set_mods_config_path(const fs::path& path) {
    std::lock_guard lock(mod_state_mutex_);
    mods_config_path_ = path;
}

void ModContext::set_mod_config_directory(const fs::path& path) {
    std::lock_guard lock(mod_state_mutex_);
    mod_config_directory_ = path;
}

fs::path ModContext::mods_config_path() const {
    std::lock_guard lock(mod_state_mutex_);
    return mods_config_path_;
}

fs::path ModContext::mod_config_directory() const {
    std::lock_guard lock(mod_state_mutex_);
    return mod_config_directory_;
}

// ---- opening ----

ModOpenError ModContext::open_mod_from_path(const fs::path& path, std::string& error_param,
                                            const std::vector<ModContentTypeId>& supported_content_types,
                                            bool requires_manifest) {
    ModManifest manifest;
    manifest.mod_root_path = path;
    error_param.clear();

    std::error_code ec;
    // An error while looking counts as absence, so a path that cannot be examined is reported as
    // DoesNotExist rather than as a read error.
    if (!fs::exists(path, ec) || ec) return ModOpenError::DoesNotExist;
    const fs::file_status status = fs::status(path, ec);
    if (ec) return ModOpenError::FileReadError;

    ModOpenError error = ModOpenError::Good;
    if (fs::is_regular_file(status)) {
        manifest.file_handle = std::make_unique<mods::ZipModFileHandle>(path, error);
    } else if (fs::is_directory(status)) {
        manifest.file_handle = std::make_unique<mods::LooseModFileHandle>(path, error);
    } else {
        return ModOpenError::NotFileOrFolder;
    }
    // The handle's constructor reports through the error reference, so a handle object exists even
    // after a failure. It must not be read from until this test has passed.
    if (error != ModOpenError::Good) return error;
    return open_mod_from_manifest(manifest, error_param, supported_content_types, requires_manifest);
}

ModOpenError ModContext::open_mod_from_memory(const void* data, std::size_t size, std::string& error_param,
                                              const std::vector<ModContentTypeId>& supported_content_types,
                                              bool requires_manifest) {
    ModManifest manifest;
    ModOpenError error = ModOpenError::Good;
    manifest.file_handle = std::make_unique<mods::ZipModFileHandle>(data, size, error);
    if (error != ModOpenError::Good) return error;
    return open_mod_from_manifest(manifest, error_param, supported_content_types, requires_manifest);
}

ModOpenError ModContext::open_mod_from_manifest(ModManifest& manifest, std::string& error_param,
                                                const std::vector<ModContentTypeId>& supported_content_types,
                                                bool requires_manifest) {
    // This reference stays good when the manifest is replaced below: moving the unique_ptr changes
    // its holder, not the object it points to.
    mods::ModFileHandle& handle = *manifest.file_handle;
    mods::ModFileRead read = mods::ModFileRead::absent;
    const std::vector<uint8_t> manifest_bytes = handle.read_file("mod.json", read);
    if (read == mods::ModFileRead::too_large) {
        error_param = "mod.json";
        return ModOpenError::FileReadError;
    }
    if (read == mods::ModFileRead::read) {
        if (ModOpenError e = parse_mod_manifest(manifest, manifest_bytes, error_param); e != ModOpenError::Good)
            return e;
    } else if (requires_manifest) {
        return ModOpenError::ManifestMissing;
    } else {
        // Without a mod.json the package is described from its name: the path and the handle are
        // carried over and the rest is filled in. It applies to all registered games, so the game
        // check further down cannot fail for it.
        ModManifest fresh;
        fresh.mod_root_path = std::move(manifest.mod_root_path);
        fresh.file_handle = std::move(manifest.file_handle);
        manifest = std::move(fresh);
        for (const auto& [game_id, index] : game_indices_) manifest.mod_game_ids.push_back(game_id);
        // In index order, so the list reads the same on every machine.
        std::sort(manifest.mod_game_ids.begin(), manifest.mod_game_ids.end(),
                  [&](const std::string& a, const std::string& b) { return game_indices_.at(a) < game_indices_.at(b); });
        // The id is the name without its last extension, so "Foo.1.ext" gives "Foo.1". It also
        // names the mod's config file, so renaming such a package leaves its saved options behind.
        manifest.mod_id = manifest.mod_root_path.stem().string();
        manifest.display_name = manifest.mod_id;
        manifest.authors = {"Unknown"};
        manifest.minimum_zephr_version = ProjectVersion{0, 0, 0, ""};
        manifest.version = ProjectVersion{0, 0, 0, ""};
        manifest.enabled_by_default = true;
    }

    // The first package to claim an id keeps it, and the id is claimed before the game check. With
    // scan_mod_folder's sorted entries this makes the earlier name win.
    if (!opened_mod_ids_.insert(manifest.mod_id).second) {
        error_param = manifest.mod_id;
        return ModOpenError::DuplicateMod;
    }

    // Each game the manifest names must be registered; a single unknown one refuses the whole mod,
    // and error_param says which.
    std::vector<std::size_t> mod_game_indices;
    for (const std::string& game_id : manifest.mod_game_ids) {
        auto it = game_indices_.find(game_id);
        if (it == game_indices_.end()) {
            error_param = game_id;
            return ModOpenError::WrongGame;
        }
        mod_game_indices.push_back(it->second);
    }

    // Lists the types whose content file is really in the package. A container that names its
    // types limits the search to those; an empty list tries all of them in id order.
    std::vector<ModContentTypeId> carried;
    auto test = [&](ModContentTypeId id) {
        if (id < content_types_.size() && manifest.file_handle->file_exists(content_types_[id].content_filename))
            carried.push_back(id);
    };
    if (supported_content_types.empty()) {
        for (ModContentTypeId id = 0; id < content_types_.size(); ++id) test(id);
    } else {
        for (ModContentTypeId id : supported_content_types) test(id);
    }

    // A missing or unusable stored configuration leaves every option at its default.
    ModConfigValues values;
    const fs::path config_directory = mod_config_directory();
    if (!config_directory.empty())
        read_mod_config_file(mod_config_file(config_directory, manifest.mod_id), manifest.mod_id, values,
                             manifest.config_schema);

    std::vector<uint8_t> thumbnail = read_thumbnail(*manifest.file_handle, manifest);
    add_opened_mod(std::move(manifest), std::move(values), std::move(mod_game_indices), std::move(carried),
                   std::move(thumbnail));
    return ModOpenError::Good;
}

void ModContext::clear_opened_mods() {
    // Loaded mods' code is reached through patched game functions, hooks and
    // the function map: their handles must outlive the run.
    if (loaded_game_index_ != no_game_index) return;
    // The tables are emptied together because they refer to each other by index into opened_mods_.
    // Clearing opened_mod_ids_ is what lets the same packages be opened again by the next scan.
    std::lock_guard lock(mod_state_mutex_);
    mod_ids_.clear();
    mod_filenames_.clear();
    opened_mods_.clear();
    mod_order_.clear();
    mod_order_lookup_.clear();
    opened_mod_ids_.clear();
    enabled_mods_.clear();
    auto_enabled_mods_.clear();
}

void ModContext::add_opened_mod(ModManifest manifest, ModConfigValues config_values,
                                std::vector<std::size_t> game_indices, std::vector<ModContentTypeId> content_types,
                                std::vector<uint8_t> thumbnail) {
    std::lock_guard lock(mod_state_mutex_);
    // The index the new mod will have once it is appended. The id and path are read from the
    // manifest before it is moved into opened_mods_; swapping those steps would register empty
    // names.
    const std::size_t index = opened_mods_.size();
    mod_ids_.try_emplace(manifest.mod_id, index);
    mod_filenames_.try_emplace(last_component(manifest.mod_root_path), index);
    opened_mods_.emplace_back(content_types_, std::move(manifest), std::move(config_values), std::move(game_indices),
                              std::move(content_types), std::move(thumbnail));
    // A new mod goes last in the order. As mod_order_ holds one entry per opened mod, its position
    // equals its index, and the lookup can be extended without a rebuild.
    mod_order_.push_back(index);
    mod_order_lookup_.push_back(index);
}

std::vector<ModOpenFailure> ModContext::scan_mod_folder(const fs::path& folder) {
    if (loaded_game_index_ != no_game_index) {
        std::printf("Mods are loaded; the mods folder is scanned again when the program next starts\n");
        std::fflush(stdout);
        return {};
    }
    // Without this, the packages opened by the last scan would all come back as duplicates.
    clear_opened_mods();
    std::vector<ModOpenFailure> failures;

    // The file system lists entries in no fixed order; sorted by name, the
    // mod indices, the default order and which of two duplicates wins are
    // the same on every machine.
    std::vector<fs::path> entries;
    // A folder that is missing or cannot be read sets the code and ends the loop with what was
    // gathered so far. The scan still goes on to the packages held in memory.
    std::error_code ec;
    for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) entries.push_back(it->path());
    std::sort(entries.begin(), entries.end());

    // A folder may carry any content type but needs a mod.json. One without it is reported as
    // ManifestMissing, not passed over as a non-mod.
    static const ModContainerType folder_container{{}, true};
    for (const fs::path& entry : entries) {
        std::error_code status_ec;
        const fs::file_status status = fs::status(entry, status_ec);
        const std::string stem = entry.stem().string();
        const std::string extension = entry.extension().string();
        const ModContainerType* container = nullptr;
        // An entry whose status cannot be read (a link loop, no permission)
        // cannot be a package; it is passed over like any other non-mod.
        if (!status_ec && fs::is_regular_file(status)) {
            auto it = container_types_.find(extension);
            if (it != container_types_.end()) container = &it->second;
        } else if (!status_ec && fs::is_directory(status)) {
            container = &folder_container;
        }
        if (container == nullptr) {
            std::printf("Skipping non-mod %s%s\n", stem.c_str(), extension.c_str());
            continue;
        }
        std::printf("Opening mod %s\n", stem.c_str());
        std::string details;
        const ModOpenError error =
            open_mod_from_path(entry, details, container->supported_content_types, container->requires_manifest);
        if (error != ModOpenError::Good) failures.push_back({entry, error, details});
    }
    // Packages held in memory come after the folder's entries, in name order,
    // without a line of their own; a failure names the package by its name.
    for (const auto& [name, block] : in_memory_mods_) {
        // Coming after the folder, a package in memory yields to a folder entry with the same mod
        // id and is then itself listed as the duplicate.
        std::string details;
        const ModOpenError error = open_mod_from_memory(block.first, block.second, details, {}, true);
        if (error != ModOpenError::Good) failures.push_back({name, error, details});
    }
    std::fflush(stdout);
    return failures;
}

// ---- enabled state and order ----

std::optional<std::size_t> ModContext::find_mod(const std::string& mod_id) const {
    // Takes no lock of its own, since enable_mod, set_mod_index and write_pending call it while
    // they hold mod_state_mutex_.
    auto it = mod_ids_.find(mod_id);
    if (it == mod_ids_.end()) return std::nullopt;
    return it->second;
}

// Builds the inverse of mod_order_, so that a mod's position is found without a search: the order
// [2, 0, 1] gives the lookup [1, 2, 0]. It must run after any reordering, with mod_state_mutex_
// held.
void ModContext::rebuild_mod_order_lookup() {
    mod_order_lookup_.assign(opened_mods_.size(), no_mod_position);
    for (std::size_t i = 0; i < mod_order_.size(); ++i) mod_order_lookup_[mod_order_[i]] = i;
}

// Applies the saved list to the opened mods. With no path set or no readable file, both lists stay
// empty: the mods keep the order they were opened in, and those enabled by default are switched
// on.
void ModContext::load_mods_config() {
    std::unordered_set<std::string> enabled;
    std::vector<std::string> order;
    const fs::path path = mods_config_path();
    if (!path.empty()) read_mods_config_file(path, enabled, order);

    std::vector<bool> listed;
    {
        std::lock_guard lock(mod_state_mutex_);
        const std::size_t count = opened_mods_.size();
        // Unlisted mods keep their index as the key and so come before the listed ones, which
        // start at count. With A, B, C opened and [C, A] saved, the keys are A 4, B 1, C 3 and the
        // order becomes B, C, A. Saved ids that are no longer open are ignored.
        std::vector<std::size_t> key(count);
        listed.assign(count, false);
        for (std::size_t i = 0; i < count; ++i) key[i] = i;
        for (std::size_t p = 0; p < order.size(); ++p) {
            if (auto index = find_mod(order[p])) {
                key[*index] = count + p;
                listed[*index] = true;
            }
        }
        mod_order_.resize(count);
        for (std::size_t i = 0; i < count; ++i) mod_order_[i] = i;
        std::sort(mod_order_.begin(), mod_order_.end(), [&](std::size_t a, std::size_t b) { return key[a] < key[b]; });
        rebuild_mod_order_lookup();
    }
    // The lock is released by now because enable_mod takes it itself. The default counts only for
    // a mod the saved order does not list: a listed mod missing from the enabled set was switched
    // off by the user and stays off. No save is asked for, as the state has just been read.
    for (std::size_t i = 0; i < listed.size(); ++i) {
        const std::string id = opened_mods_[i].manifest.mod_id;
        if (enabled.contains(id) || (!listed[i] && opened_mods_[i].manifest.enabled_by_default))
            enable_mod(id, true, false);
    }
}

// Adds the ids that mod_id needs, directly or through others, to the set, skipping optional ones.
// An id already in the set is not followed again, so whatever the set holds at the start must have
// had its own dependencies added. An id that is not open still enters the set; it just leads no
// further, and notify is called for it as well.
void ModContext::walk_required_dependencies(const std::string& mod_id, std::unordered_set<std::string>& into,
                                            const std::function<void(const std::string&)>& notify) const {
    // Each id enters the set once, so dependency cycles end the walk.
    std::vector<std::string> work{mod_id};
    while (!work.empty()) {
        const std::string id = std::move(work.back());
        work.pop_back();
        const auto index = find_mod(id);
        if (!index) continue;
        for (const mods::Dependency& dependency : opened_mods_[*index].manifest.dependencies) {
            if (dependency.optional || !into.insert(dependency.mod_id).second) continue;
            work.push_back(dependency.mod_id);
            if (notify) notify(dependency.mod_id);
        }
    }
}

// The callbacks run inside the caller's lock on mod_state_mutex_, on the thread that called
// enable_mod.
void ModContext::notify_content_types(const ModHandle& mod, bool enabled) {
    for (ModContentTypeId id : mod.content_types) {
        if (id >= content_types_.size()) continue;
        const auto& callback = enabled ? content_types_[id].on_enabled : content_types_[id].on_disabled;
        if (callback) callback(*this, mod);
    }
}

// Changes the user's choice and keeps the set of mods that are on only because others need them.
// enabled_mods_ holds the choices and auto_enabled_mods_ what follows from them, and a mod may be
// in both.
void ModContext::enable_mod(const std::string& mod_id, bool enabled, bool trigger_save) {
    {
        std::lock_guard lock(mod_state_mutex_);
        const auto index = find_mod(mod_id);
        if (!index) return;
        const ModHandle& mod = opened_mods_[*index];
        const bool loaded = loaded_game_index_ != no_game_index;
        // Once mods are loaded, a change is refused unless the mod can be toggled at run time and
        // belongs to the running game. A refusal returns before the save as well.
        if (loaded && !(mod.runtime_toggleable && mod.is_for_game(loaded_game_index_))) return;

        if (enabled) {
            if (enabled_mods_.insert(mod_id).second) {
                if (loaded) notify_content_types(mod, true);
                walk_required_dependencies(mod_id, auto_enabled_mods_, [&](const std::string& dependency) {
                    if (!loaded) return;
                    if (auto d = find_mod(dependency)) notify_content_types(opened_mods_[*d], true);
                });
            }
        } else if (enabled_mods_.erase(mod_id) != 0) {
            if (loaded) notify_content_types(mod, false);
            // The needed set is worked out afresh from the mods still enabled, as a dependency may
            // have several users. If A and B both need L, disabling A keeps L, and disabling B
            // after it drops L and tells its content types.
            std::unordered_set<std::string> still_required;
            for (const std::string& id : enabled_mods_) walk_required_dependencies(id, still_required, {});
            if (loaded) {
                for (const std::string& id : auto_enabled_mods_)
                    if (!still_required.contains(id))
                        if (auto d = find_mod(id)) notify_content_types(opened_mods_[*d], false);
            }
            auto_enabled_mods_ = std::move(still_required);
        }
    }
    // The request carries no data: the saving side reads the state when it writes, so several
    // requests in a row come to one file with the latest state.
    if (trigger_save) push_save(mods::ModConfigQueueSave{});
}

// Moves a mod to a place in the list. With a game id, index counts only that game's mods, as
// get_mod_details lists them; with an empty id it counts all of them.
void ModContext::set_mod_index(const std::string& mod_game_id, const std::string& mod_id, std::size_t index) {
    {
        std::lock_guard lock(mod_state_mutex_);
        const auto mod = find_mod(mod_id);
        if (!mod) return;
        std::optional<std::size_t> game;
        if (!mod_game_id.empty()) {
            game = game_index(mod_game_id);
            if (!game) return;
        }
        auto visible = [&](std::size_t m) { return !game || opened_mods_[m].is_for_game(*game); };
        // A mod the game's list does not show has no place in it to move to.
        if (!visible(*mod)) return;

        bool inserted = false;
        bool removed = false;
        std::size_t seen = 0;
        // Insertion and removal share one pass, in whichever order they come up. In [A, B, C],
        // moving C to 0 gives [C, A, B, C], and the later C is then erased. Moving A to 1 erases A
        // first, leaving [B, C], and then inserts it before C. The erased entry still counts in
        // seen, so index means the place after the move.
        for (std::size_t pos = 0; pos < mod_order_.size() && !(inserted && removed); ++pos) {
            const std::size_t entry = mod_order_[pos];
            if (!visible(entry)) continue;
            if (seen == index) {
                mod_order_.insert(mod_order_.begin() + static_cast<std::ptrdiff_t>(pos), *mod);
                inserted = true;
            } else if (entry == *mod) {
                mod_order_.erase(mod_order_.begin() + static_cast<std::ptrdiff_t>(pos));
                removed = true;
            }
            ++seen;
        }
        // Reached when index is at or past the end: moving A to 2 in [A, B, C] erases it, finds no
        // place to insert and appends it, giving [B, C, A].
        if (!inserted) mod_order_.push_back(*mod);
        // The lookup must match the new order before the callbacks run, since they may ask for
        // positions.
        rebuild_mod_order_lookup();
        for (ModContentTypeId id : opened_mods_[*mod].content_types)
            if (id < content_types_.size() && content_types_[id].on_reordered) content_types_[id].on_reordered(*this);
    }
    push_save(mods::ModConfigQueueSave{});
}

// ---- queries ----

bool ModContext::is_mod_enabled(const std::string& mod_id) const { return enabled_mods_.contains(mod_id); }
bool ModContext::is_mod_auto_enabled(const std::string& mod_id) const { return auto_enabled_mods_.contains(mod_id); }
// An index past the opened mods gives the empty answer rather than a fault.
std::string ModContext::get_mod_id(std::size_t index) const {
    return index < opened_mods_.size() ? opened_mods_[index].manifest.mod_id : std::string{};
}
std::string ModContext::get_mod_display_name(std::size_t index) const {
    return index < opened_mods_.size() ? opened_mods_[index].manifest.display_name : std::string{};
}
fs::path ModContext::get_mod_path(std::size_t index) const {
    return index < opened_mods_.size() ? opened_mods_[index].manifest.mod_root_path : fs::path{};
}
ProjectVersion ModContext::get_mod_version(std::size_t index) const {
    return index < opened_mods_.size() ? opened_mods_[index].manifest.version : ProjectVersion{};
}

fs::path ModContext::get_mod_filename(const std::string& mod_id) const {
    // The result is the full path the mod was opened from, not just its last part.
    const auto index = find_mod(mod_id);
    return index ? opened_mods_[*index].manifest.mod_root_path : fs::path{};
}

std::string ModContext::get_mod_id_from_filename(const fs::path& filename) const {
    // The table is keyed by the last path component, so the argument must be a bare name:
    // "Foo.zpm" can match where "mods/Foo.zpm" does not.
    auto it = mod_filenames_.find(filename.native());
    return it == mod_filenames_.end() ? std::string{} : opened_mods_[it->second].manifest.mod_id;
}

std::size_t ModContext::get_mod_order_index(const std::string& mod_id) const {
    const auto index = find_mod(mod_id);
    return index ? get_mod_order_index(*index) : no_mod_position;
}

std::size_t ModContext::get_mod_order_index(std::size_t index) const {
    return index < mod_order_lookup_.size() ? mod_order_lookup_[index] : no_mod_position;
}

std::optional<mods::ModDetails> ModContext::get_details_for_mod(const std::string& mod_id) const {
    const auto index = find_mod(mod_id);
    if (!index) return std::nullopt;
    return opened_mods_[*index].get_details();
}

std::vector<mods::ModDetails> ModContext::get_mod_details(const std::string& mod_game_id) const {
    std::vector<mods::ModDetails> details;
    std::optional<std::size_t> game;
    // An empty game id asks for the mods of all games, while an id that was never registered gives
    // an empty list. The result follows the mod order, not the order of opening.
    if (!mod_game_id.empty()) {
        game = game_index(mod_game_id);
        if (!game) return details;
    }
    for (std::size_t index : mod_order_)
        if (!game || opened_mods_[index].is_for_game(*game)) details.push_back(opened_mods_[index].get_details());
    return details;
}

const ModConfigSchema& ModContext::get_mod_config_schema(const std::string& mod_id) const {
    const auto index = find_mod(mod_id);
    // A reference is returned, so an unknown id needs a lasting object to refer to; the member
    // serves as that. The reference to an opened mod's schema ends when clear_opened_mods drops
    // the mod.
    return index ? opened_mods_[*index].manifest.config_schema : empty_schema_;
}

const std::vector<uint8_t>& ModContext::get_mod_thumbnail(const std::string& mod_id) const {
    const auto index = find_mod(mod_id);
    return index ? opened_mods_[*index].thumbnail : empty_thumbnail_;
}

int ModContext::get_dependency_status(std::size_t index, const std::string& dependency_id) const {
    if (index >= opened_mods_.size()) return mod_dependency_not_declared;
    const ModManifest& manifest = opened_mods_[index].manifest;
    auto dependency = manifest.dependencies_by_id.find(dependency_id);
    if (dependency == manifest.dependencies_by_id.end()) return mod_dependency_not_declared;
    // The dependency has to be loaded, not merely opened or enabled. If 1.4.0 is asked for, a
    // loaded 1.3.9 gives wrong_version, while 1.4.0 and 2.0.0 are both met.
    auto loaded = loaded_mods_by_id_.find(dependency_id);
    if (loaded == loaded_mods_by_id_.end()) return mod_dependency_missing;
    if (is_older(opened_mods_[loaded->second].manifest.version, manifest.dependencies[dependency->second].version))
        return mod_dependency_wrong_version;
    return mod_dependency_met;
}

// ---- option values ----

void ModContext::set_mod_config_value(std::size_t index, const std::string& option_id,
                                      const ConfigValueVariant& value) {
    if (index >= opened_mods_.size()) return;
    ModHandle& mod = opened_mods_[index];
    {
        std::lock_guard lock(config_mutex_);
        // A value is stored only if the option exists and the variant holds exactly the type it
        // needs; nothing is converted, so a uint32_t is dropped for a Number option. Enum values
        // must also be below the number of entries, which lets readers use them as an index.
        if (const ConfigOption* option = mod.manifest.config_schema.find(option_id)) {
            bool suits = false;
            switch (option->type) {
                case ConfigOptionType::Enum: {
                    const auto* entry = std::get_if<uint32_t>(&value);
                    suits = entry != nullptr && *entry < std::get<ConfigOptionEnum>(option->variant).options.size();
                    break;
                }
                case ConfigOptionType::Number: suits = std::holds_alternative<double>(value); break;
                case ConfigOptionType::String: suits = std::holds_alternative<std::string>(value); break;
                default: return;
            }
            if (suits) mod.config_values[option_id] = value;
        }
    }
    // Sent after config_mutex_ is released; just the id travels, and write_pending copies the
    // values later.
    push_save(mods::ModConfigQueueSaveMod{mod.manifest.mod_id});
}

void ModContext::set_mod_config_value(const std::string& mod_id, const std::string& option_id,
                                      const ConfigValueVariant& value) {
    if (const auto index = find_mod(mod_id)) set_mod_config_value(*index, option_id, value);
}

ConfigValueVariant ModContext::get_mod_config_value(std::size_t index, const std::string& option_id) const {
    if (index >= opened_mods_.size()) return {};
    const ModHandle& mod = opened_mods_[index];
    std::lock_guard lock(config_mutex_);
    // A stored value comes first, then the schema's default. Defaults are not copied into
    // config_values, so an option the user never set stays out of the saved file and follows the
    // default of a newer mod version.
    if (auto it = mod.config_values.find(option_id); it != mod.config_values.end()) return it->second;
    const ConfigOption* option = mod.manifest.config_schema.find(option_id);
    if (option == nullptr) return {};
    switch (option->type) {
        case ConfigOptionType::Enum: return std::get<ConfigOptionEnum>(option->variant).default_value;
        case ConfigOptionType::Number: return std::get<ConfigOptionNumber>(option->variant).default_value;
        case ConfigOptionType::String: return std::get<ConfigOptionString>(option->variant).default_value;
    }
    return {};
}

ConfigValueVariant ModContext::get_mod_config_value(const std::string& mod_id, const std::string& option_id) const {
    const auto index = find_mod(mod_id);
    return index ? get_mod_config_value(*index, option_id) : ConfigValueVariant{};
}

// ---- the config save thread ----

void ModContext::push_save(mods::ModConfigQueueItem item) { save_queue_->queue.enqueue(std::move(item)); }

void ModContext::start_config_save_thread() {
    // A second call while the thread is running must not assign over it: assigning to a joinable
    // std::thread ends the program.
    if (config_save_thread_.joinable()) return;
    try {
        config_save_thread_ = std::thread([this] { config_save_thread_main(); });
    } catch (const std::system_error& e) {
        // The program runs on; what is changed meanwhile is written when it ends.
        std::fprintf(stderr, "Could not start the mod config save thread (%s); mod settings are saved at exit\n",
                     e.what());
    }
}

void ModContext::stop_config_save_thread() {
    // The end request is queued before the choice below, so that config_save_thread_main returns
    // on either path. Without it the join would wait forever, and so would the loop run on this
    // thread.
    push_save(mods::ModConfigQueueEnd{});
    if (config_save_thread_.joinable()) {
        config_save_thread_.join();
    } else {
        // No thread ever ran: this thread writes what was asked for.
        config_save_thread_main();
    }
}

// Takes copies under the locks and writes the files afterwards. Both arguments are emptied on the
// way, so the caller can go on gathering into them.
void ModContext::write_pending(std::unordered_set<std::string>& pending_ids, bool& save_mods_file) {
    // The schema is copied along with the values because write_mod_config_file needs it to turn
    // enum indices into text.
    struct Copy {
        std::string id;
        ModConfigValues values;
        ModConfigSchema schema;
        ProjectVersion version;
    };
    std::vector<Copy> copies;
    fs::path config_directory;
    fs::path mods_path;
    std::unordered_set<std::string> enabled;
    std::vector<std::string> order;
    {
        std::lock_guard state(mod_state_mutex_);
        config_directory = mod_config_directory_;
        mods_path = mods_config_path_;
        for (const std::string& id : pending_ids) {
            const auto index = find_mod(id);
            // A mod that was closed since its request was queued has no values left to save.
            if (!index) continue;
            const ModHandle& mod = opened_mods_[*index];
            // config_mutex_ is taken while mod_state_mutex_ is held. Code that needs both must
            // keep this order, or two threads could each wait for the other.
            std::lock_guard config(config_mutex_);
            copies.push_back({id, mod.config_values, mod.manifest.config_schema, mod.manifest.version});
        }
        if (save_mods_file) {
            // Only the user's own choices are saved. Mods enabled as dependencies are left out,
            // because enable_mod finds them again when the file is loaded. The order lists all
            // opened mods, on or off, which is how load_mods_config tells a known mod from a new
            // one.
            enabled = enabled_mods_;
            for (std::size_t index : mod_order_) order.push_back(opened_mods_[index].manifest.mod_id);
        }
    }
    pending_ids.clear();
    // Files are written holding no lock, so a slow disk never stalls the game or the menus.
    for (const Copy& copy : copies) {
        if (config_directory.empty()) continue;
        // Counts the writes tried, whether or not they succeed; mods_config_writes_ below does the
        // same.
        ++mod_config_writes_;
        write_mod_config_file(mod_config_file(config_directory, copy.id), copy.id, copy.version, copy.values,
                              copy.schema);
    }
    if (save_mods_file) {
        save_mods_file = false;
        if (!mods_path.empty()) {
            ++mods_config_writes_;
            write_mods_config_file(mods_path, enabled, order);
        }
    }
}

// Gathers save requests and writes them in batches. It runs on the save thread, or on the caller
// of stop_config_save_thread when there is none.
void ModContext::config_save_thread_main() {
    std::unordered_set<std::string> pending_ids;
    bool save_mods_file = false;
    bool running = true;
    auto handle = [&](mods::ModConfigQueueItem& item) {
        if (auto* save_mod = std::get_if<mods::ModConfigQueueSaveMod>(&item)) {
            // A set, so that repeated changes to one mod within a batch lead to one write.
            pending_ids.insert(std::move(save_mod->mod_id));
        } else if (std::holds_alternative<mods::ModConfigQueueSave>(item)) {
            save_mods_file = true;
        } else {
            running = false;
        }
    };
    while (running) {
        mods::ModConfigQueueItem item;
        // Sleeps until a first request comes. The timed wait below then collects more until none
        // arrives for the batch timeout, which starts again with each request: a slider that sends
        // fifty values in quick succession costs one write after it comes to rest.
        save_queue_->queue.wait_dequeue(item);
        handle(item);
        while (running && save_queue_->queue.wait_dequeue_timed(item, batch_timeout_us_.load())) handle(item);
        // The end of the thread writes what it gathered: the program ends
        // right after it, and a change made just before would be lost.
        write_pending(pending_ids, save_mods_file);
    }
}

// The object is built on the first call, so a static initialiser elsewhere can use it whatever
// order the files are initialised in.
ModContext& mod_context() {
    // Never destroyed: threads still running at exit may reach it.
    static ModContext* context = new ModContext();
    return *context;
}

namespace {
// Created during static initialisation, before main runs.
[[maybe_unused]] ModContext& g_created_before_main = mod_context();
}  // namespace

}  // namespace zephr

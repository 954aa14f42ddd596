/*
 * Installs mod packages in two stages. install_mods opens each given file, identifies it and
 * writes what it would install under a ".new" name beside the final place, gathering installations
 * and error messages in the result. The caller then gives that result to finish_mod_installation,
 * which renames the staged files into place, or to cancel_mod_installation, which deletes them.
 * Files already installed keep their place until the finish step. A given file is either a package
 * itself or a plain zip holding packages and libraries.
 */
#include "zephrui/mod_installer.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <utility>

#include "platform/dynamic_library.h"
#include "zephr/mod_file_handle.h"
#include "zephr/mod_manifest.h"
#include "zephr/mods.h"

namespace zephrui {
namespace fs = std::filesystem;
namespace {

// A hook that is unset falls back to std::filesystem, so a default object means normal behaviour.
InstallFileOperations g_operations;

void rename_file(const fs::path& from, const fs::path& to, std::error_code& ec) {
    if (g_operations.rename) g_operations.rename(from, to, ec);
    else fs::rename(from, to, ec);
}

// No value means that the free space could not be found out; extract_to then goes ahead without
// the limit.
std::optional<uintmax_t> available_space(const fs::path& folder) {
    if (g_operations.available_space) return g_operations.available_space(folder);
    std::error_code ec;
    const fs::space_info info = fs::space(folder, ec);
    if (ec) return std::nullopt;
    return info.available;
}

// The suffix goes onto the UTF-8 form of the whole path, so names outside ASCII survive.
fs::path with_suffix(const fs::path& path, const char8_t* suffix) { return fs::path(path.u8string() + suffix); }
// "a.zpm" is staged as "a.zpm.new" in the same folder, so the later rename stays in one directory.
// The extension is then ".new", so tests on the kind of file must use the final path.
fs::path staged_path(const fs::path& path) { return with_suffix(path, u8".new"); }
fs::path backup_path(const fs::path& path) { return with_suffix(path, u8".old"); }

std::string file_name_of(const fs::path& path) { return path.filename().string(); }

// Whether something (a link too) stands at the path; an undeterminable one counts as absent.
bool present(const fs::path& path) {
    std::error_code ec;
    const fs::file_status status = fs::symlink_status(path, ec);
    return !ec && fs::exists(status);
}

// A missing file is no error, so callers can clean up without knowing whether anything was
// written.
void remove_quietly(const fs::path& path) {
    std::error_code ec;
    fs::remove(path, ec);  // removes a link itself, never what it points at
}

bool is_library(const fs::path& path) { return path.extension().string() == platform::library_suffix(); }
// The comparison heeds letter case: ".ZPM" does not count as a package and is opened as a plain
// zip instead.
bool is_package(const fs::path& path) { return path.extension() == ".zpm" || path.extension() == ".lbz"; }

enum class PackageKind { mod, texture_pack, invalid };

// A mod when the archive's root "mod.json" parses; otherwise a texture pack
// when a ".lbz" holds "lumbrix.json" at its root in any letter case.
PackageKind identify(zephr::mods::ZipModFileHandle& archive, const fs::path& package, ModInstallation& record) {
    if (archive.file_exists("mod.json")) {
        bool read = false;
        const std::vector<uint8_t> bytes = archive.read_file("mod.json", read);
        zephr::ModManifest manifest;
        std::string error_param;
        if (read && zephr::parse_mod_manifest(manifest, bytes, error_param) == zephr::ModOpenError::Good) {
            record.mod_id = manifest.mod_id;
            record.display_name = manifest.display_name;
            record.mod_version = manifest.version;
            return PackageKind::mod;
        }
        // A mod.json that is there but cannot be read or parsed settles the matter; the archive is
        // not tried as a texture pack.
        return PackageKind::invalid;
    }
    if (package.extension() == ".lbz" && archive.file_exists_any_case("lumbrix.json")) {
        // A texture pack is named after its file: "Stones.lbz" gets "Stones" as id and display
        // name. The UTF-8 bytes are copied over because u8string has its own character type.
        const std::u8string stem = package.stem().u8string();
        record.mod_id = record.display_name = std::string(stem.begin(), stem.end());
        return PackageKind::texture_pack;
    }
    return PackageKind::invalid;
}

// Handles a package that was given directly and identifies it before copying. If two given paths
// share a file name, the second finds the first one's staged file and is reported as a failure.
void stage_mod_package(const fs::path& source, zephr::mods::ZipModFileHandle& archive, ModInstallResult& result) {
    const fs::path target = zephr::get_mods_directory() / source.filename();
    const fs::path staged = staged_path(target);
    ModInstallation record;
    const PackageKind kind = identify(archive, target, record);
    if (kind == PackageKind::invalid) {
        result.error_messages.push_back(source.string() + " is not a mod.");
        remove_quietly(staged);
        return;
    }
    if (kind == PackageKind::texture_pack) record.mod_version = {0, 0, 0, {}};
    record.mod_path = target;

    const std::string failure = "Unable to install " + file_name_of(source) + " to mod directory.";
    // A staged file left from an earlier run (or a link in its place) is not
    // copied over: the copy refuses an existing destination.
    if (present(staged)) {
        result.error_messages.push_back(failure);
        return;
    }
    std::error_code ec;
    if (!fs::copy_file(source, staged, ec) || ec) {
        // A copy that breaks off can leave part of a file behind.
        remove_quietly(staged);
        result.error_messages.push_back(failure);
        return;
    }
    // Only noted for the caller; the existing file is not touched before the finish step.
    record.needs_overwrite = present(target);
    result.installations.push_back(std::move(record));
}

// Whether `path` lies inside `folder` once every link on the way is followed.
bool resolves_inside(const fs::path& path, const fs::path& folder) {
    std::error_code ec;
    // weakly_canonical also accepts a path whose last parts do not exist yet, as is usual for a
    // new mod.
    const fs::path resolved = fs::weakly_canonical(path, ec);
    if (ec) return false;
    const fs::path root = fs::weakly_canonical(folder, ec);
    if (ec) return false;
    // Compares whole path parts and not text, so "/data/mods2" does not pass as lying inside
    // "/data/mods".
    const auto [root_end, unused] = std::mismatch(root.begin(), root.end(), resolved.begin(), resolved.end());
    return root_end == root.end();
}

// The final place of a container entry in the mods folder, or none for a name
// that is absolute, has a root, climbs out with "..", or leads out of the
// mods folder through a link.
std::optional<fs::path> entry_target(const std::string& name, const fs::path& mods) {
    const fs::path relative(std::u8string(name.begin(), name.end()));
    if (relative.empty() || relative.is_absolute() || relative.has_root_name() || relative.has_root_directory())
        return std::nullopt;
    // Refuses ".." anywhere, even in "a/../b.zpm", which would end up inside the folder.
    for (const fs::path& part : relative)
        if (part == "..") return std::nullopt;
    fs::path target = mods / relative;
    // The parent is tested and not the target, because a link at the target's own place is
    // replaced by the final rename and not followed.
    if (!resolves_inside(target.parent_path(), mods)) return std::nullopt;
    return target;
}

// Creates the staged file afresh: an old one is removed first and the new one
// is made exclusively, so nothing is ever written through a link standing there.
std::FILE* open_staged(const fs::path& staged) {
    remove_quietly(staged);
    // O_EXCL makes the call fail if something appears at the path after the removal. No folders
    // are created, so the one that the entry belongs in has to exist.
    const int fd = ::open(staged.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644);
    if (fd < 0) return nullptr;
    std::FILE* stream = ::fdopen(fd, "wb");
    // Until fdopen succeeds the descriptor has to be closed here; afterwards closing the stream
    // closes it too.
    if (stream == nullptr) ::close(fd);
    return stream;
}

// Extracts entry `index` into a freshly opened staged stream and closes it.
// Fails when the entry declares more than the free space, writes more than it
// declares, is damaged, or the stream fails.
bool extract_to(const zephr::mods::ZipModFileHandle& archive, uint64_t index, std::FILE* stream,
                const fs::path& folder) {
    const std::optional<uint64_t> declared = archive.entry_size(index);
    const std::optional<uintmax_t> space = available_space(folder);
    // An unknown free space does not block the entry, but an unknown entry size does.
    bool ok = declared.has_value() && (!space || *declared <= *space);
    if (ok) {
        ok = archive.extract_entry(index, [&](uint64_t offset, const void* data, std::size_t size) -> std::size_t {
            // With 100 bytes declared, a chunk of 20 at offset 90 would end at 110, so it is
            // refused by reporting 0 bytes written.
            if (offset + size > *declared) return 0;
            return write_zip_entry_chunk(stream, offset, data, size);
        });
    }
    // The stream is closed whether or not extraction worked, and the result counts, because
    // buffered bytes may fail to reach the disk only at this point. A partial file is left for the
    // caller to remove.
    const bool closed = std::fclose(stream) == 0;
    return ok && closed;
}

// Walks a plain zip once, stages the packages and libraries in it and passes over other entries. A
// failing entry adds a message and the walk goes on. Libraries are assigned after the loop,
// because the package they belong to may come later in the zip.
void inspect_mod_files(const fs::path& zip_path, const zephr::mods::ZipModFileHandle& archive,
                       ModInstallResult& result) {
    const fs::path mods = zephr::get_mods_directory();
    const std::string zip_name = file_name_of(zip_path);
    const std::string failed_install = "Failed to install " + zip_name + " to mod directory.";
    bool found = false;
    // An index and not a pointer, since adding installations can move the elements. It counts from
    // the start of the whole result, which may already hold entries from files handled earlier.
    std::optional<std::size_t> primary;
    std::vector<fs::path> libraries;

    for (uint64_t index = 0; index < archive.entry_count(); ++index) {
        std::optional<std::string> name = archive.entry_name(index);
        if (!name) continue;
        if (name->size() > 1023) name->resize(1023);
        const std::optional<fs::path> target = entry_target(*name, mods);
        if (!target) continue;
        const fs::path staged = staged_path(*target);

        if (is_package(*target)) {
            // Set before extraction, so a package that fails gets its own message without "No mods
            // found" on top.
            found = true;
            std::FILE* stream = open_staged(staged);
            if (stream == nullptr) {
                result.error_messages.push_back("Unable to write to mod directory.");
                continue;
            }
            if (!extract_to(archive, index, stream, target->parent_path())) {
                remove_quietly(staged);
                result.error_messages.push_back(failed_install);
                continue;
            }
            const std::string invalid = "Invalid mod (" + file_name_of(*target) + ") in " + zip_name + ".";
            zephr::ModOpenError error = zephr::ModOpenError::Good;
            // Stays empty when the staged file cannot be opened as an archive, which is then
            // reported like an invalid one.
            std::optional<PackageKind> kind;
            ModInstallation record;
            {
                // The block closes the archive before the staged file may be deleted. identify
                // gets the final path, since the staged name ends in ".new" and would hide a
                // ".lbz" extension.
                zephr::mods::ZipModFileHandle package(staged, error);
                if (error == zephr::ModOpenError::Good) kind = identify(package, *target, record);
            }
            if (!kind || *kind == PackageKind::invalid) {
                result.error_messages.push_back(invalid);
                remove_quietly(staged);
                continue;
            }
            // A texture pack from inside a zip keeps the "no version" record.
            record.mod_path = *target;
            record.needs_overwrite = present(*target);
            result.installations.push_back(std::move(record));
            // The first ".zpm" staged from this zip becomes the owner of all its libraries.
            if (!primary && target->extension() == ".zpm") primary = result.installations.size() - 1;
        } else if (is_library(*target)) {
            std::FILE* stream = open_staged(staged);
            if (stream == nullptr || !extract_to(archive, index, stream, target->parent_path())) {
                remove_quietly(staged);
                result.error_messages.push_back(failed_install);
                continue;
            }
            libraries.push_back(*target);
        }
    }

    if (!libraries.empty()) {
        if (!primary) {
            // Without a ".zpm" there is no installation to list these files under, so finish and
            // cancel would not find them; they are deleted at once.
            for (const fs::path& library : libraries) remove_quietly(staged_path(library));
        } else {
            ModInstallation& owner = result.installations[*primary];
            for (const fs::path& library : libraries) {
                owner.additional_files.push_back(library);
                // One library that already exists marks the whole mod as an overwrite, even if the
                // package itself is new.
                if (present(library)) owner.needs_overwrite = true;
            }
        }
    }
    if (!found) result.error_messages.push_back("No mods found in " + zip_name + ".");
}

// Moves the old file aside to ".old", renames the staged one into place and then deletes the
// backup. If the second rename fails, the old file is moved back. Either failure adds one message
// and removes the staged file.
void replace_with_staged_file(std::vector<std::string>& error_messages, const fs::path& target) {
    const fs::path backup = backup_path(target);
    const fs::path staged = staged_path(target);
    const std::string failure = "Unable to rename " + file_name_of(target) + ".";
    const bool had_target = present(target);
    std::error_code ec;
    if (had_target) {
        remove_quietly(backup);
        rename_file(target, backup, ec);
        if (ec) {
            remove_quietly(staged);
            error_messages.push_back(failure);
            return;
        }
    }
    rename_file(staged, target, ec);
    if (ec) {
        remove_quietly(staged);
        if (had_target) {
            std::error_code restore;
            rename_file(backup, target, restore);
        }
        error_messages.push_back(failure);
        return;
    }
    remove_quietly(backup);
}

}  // namespace

// Seeks to the chunk's own offset before writing. A return value below size means failure, and a
// stream that has failed once refuses later chunks as well.
std::size_t write_zip_entry_chunk(std::FILE* stream, uint64_t offset, const void* data, std::size_t size) {
    if (stream == nullptr || std::ferror(stream)) return 0;
    if (::fseeko(stream, static_cast<off_t>(offset), SEEK_SET) != 0) return 0;
    const std::size_t written = std::fwrite(data, 1, size, stream);
    return std::ferror(stream) ? 0 : written;
}

void set_install_file_operations(InstallFileOperations operations) { g_operations = std::move(operations); }

// Starts by clearing the result, so an earlier result has to be finished or cancelled first, or
// the list of its staged files is lost. A path that fails adds a message and the next one is still
// tried.
void install_mods(const std::list<fs::path>& paths, ModInstallResult& result) {
    result = ModInstallResult{};
    // One loose library turns away the whole batch before anything is staged, including good
    // packages given with it.
    if (std::any_of(paths.begin(), paths.end(), is_library)) {
        result.error_messages.push_back(
            "The provided mod(s) must be installed without extracting the ZIP file(s). Please install the mod ZIP "
            "file(s) directly.");
        return;
    }
    for (const fs::path& path : paths) {
        zephr::ModOpenError error = zephr::ModOpenError::Good;
        zephr::mods::ZipModFileHandle archive(path, error);
        if (error != zephr::ModOpenError::Good) {
            result.error_messages.push_back(file_name_of(path) + " is not a valid zip or mod.");
            continue;
        }
        if (is_package(path)) stage_mod_package(path, archive, result);
        else inspect_mod_files(path, archive, result);
    }
}

// Replaces the files one by one, the package before its libraries. A failure adds a message and
// the next file is still tried.
void finish_mod_installation(const ModInstallResult& result, std::vector<std::string>& error_messages) {
    error_messages.clear();
    for (const ModInstallation& installation : result.installations) {
        replace_with_staged_file(error_messages, installation.mod_path);
        for (const fs::path& file : installation.additional_files) replace_with_staged_file(error_messages, file);
    }
}

// Deletes staged files only and leaves installed ones alone. Failed deletions are not reported, so
// error_messages comes back empty.
void cancel_mod_installation(const ModInstallResult& result, std::vector<std::string>& error_messages) {
    error_messages.clear();
    for (const ModInstallation& installation : result.installations) {
        remove_quietly(staged_path(installation.mod_path));
        for (const fs::path& file : installation.additional_files) remove_quietly(staged_path(file));
    }
}

}  // namespace zephrui

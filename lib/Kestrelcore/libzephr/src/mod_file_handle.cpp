#include "zephr/mod_file_handle.h"

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <new>
#include <system_error>

#include <zip.h>

namespace zephr::mods {
namespace {

constexpr uint64_t mib = 1024 * 1024;

struct SizeCap {
    std::string_view filename;
    uint64_t cap;
};
constexpr SizeCap size_caps[] = {
    {"mod.json", 1 * mib},
    {"thumb.dds", 16 * mib},
    {"thumb.png", 16 * mib},
    // Mod code is placed in the guest memory above 0x81000000, far smaller.
    {"mod_syms.bin", 64 * mib},
    {"mod_binary.bin", 64 * mib},
};
// Code, symbols and ROM patches of a mod are far below this; the cap only
// stops a lying size from reserving the machine's memory.
constexpr uint64_t other_file_cap = 512 * mib;

bool names_folder_entry(const std::string& filename) { return !filename.empty() && filename.back() == '/'; }

// The smallest archive is its 22-byte end record; the library would take an
// empty block for a new, empty archive.
constexpr uint64_t minimum_archive_size = 22;

}  // namespace

uint64_t mod_file_size_cap(std::string_view filename) {
    for (const SizeCap& entry : size_caps)
        if (entry.filename == filename) return entry.cap;
    return other_file_cap;
}

std::vector<uint8_t> ModFileHandle::read_file(const std::string& filename, bool& exists) {
    ModFileRead result = ModFileRead::absent;
    std::vector<uint8_t> bytes = read_file(filename, result);
    exists = result == ModFileRead::read;
    return bytes;
}

std::vector<uint8_t> ModFileHandle::read_file(const std::string& filename, ModFileRead& result) {
    std::vector<uint8_t> bytes;
    try {
        result = read_bounded(filename, mod_file_size_cap(filename), bytes);
    } catch (const std::bad_alloc&) {
        result = ModFileRead::absent;
    }
    if (result != ModFileRead::read) std::vector<uint8_t>().swap(bytes);
    return bytes;
}

ZipModFileHandle::ZipModFileHandle(const std::filesystem::path& path, ModOpenError& error) {
    FILE* file = std::fopen(path.c_str(), "rb");
    if (file == nullptr) {
        error = ModOpenError::FileReadError;
        return;
    }
    std::error_code ec;
    const uintmax_t size = std::filesystem::file_size(path, ec);
    if (ec || size < minimum_archive_size) {
        std::fclose(file);
        error = ModOpenError::InvalidZip;
        return;
    }
    zip_error_t zip_error;
    zip_error_init(&zip_error);
    // The source takes the stream over and closes it when it is freed.
    zip_source_t* source = zip_source_filep_create(file, 0, -1, &zip_error);
    ::zip* archive = nullptr;
    if (source == nullptr) {
        std::fclose(file);
    } else {
        archive = zip_open_from_source(source, ZIP_RDONLY, &zip_error);
        if (archive == nullptr) zip_source_free(source);
    }
    zip_error_fini(&zip_error);
    error = adopt(archive);
}

ZipModFileHandle::ZipModFileHandle(const void* data, std::size_t size, ModOpenError& error) {
    if (data == nullptr || size < minimum_archive_size) {
        error = ModOpenError::InvalidZip;
        return;
    }
    zip_error_t zip_error;
    zip_error_init(&zip_error);
    zip_source_t* source = zip_source_buffer_create(data, size, 0, &zip_error);
    ::zip* archive = nullptr;
    if (source != nullptr) {
        archive = zip_open_from_source(source, ZIP_RDONLY, &zip_error);
        if (archive == nullptr) zip_source_free(source);
    }
    zip_error_fini(&zip_error);
    error = adopt(archive);
}

ModOpenError ZipModFileHandle::adopt(::zip* archive) {
    if (archive == nullptr) return ModOpenError::InvalidZip;
    archive_ = archive;
    const zip_int64_t count = zip_get_num_entries(archive_, 0);
    for (zip_int64_t i = 0; i < count; ++i) {
        const char* name = zip_get_name(archive_, static_cast<zip_uint64_t>(i), ZIP_FL_ENC_RAW);
        if (name != nullptr) entries_.try_emplace(name, static_cast<uint64_t>(i));
    }
    return ModOpenError::Good;
}

ZipModFileHandle::~ZipModFileHandle() {
    if (archive_ != nullptr) zip_discard(archive_);
}

int64_t ZipModFileHandle::locate(const std::string& filename) const {
    if (archive_ == nullptr || names_folder_entry(filename)) return -1;
    auto it = entries_.find(filename);
    return it == entries_.end() ? -1 : static_cast<int64_t>(it->second);
}

bool ZipModFileHandle::file_exists(const std::string& filename) { return locate(filename) >= 0; }

ModFileRead ZipModFileHandle::read_bounded(const std::string& filename, uint64_t cap, std::vector<uint8_t>& out) {
    const int64_t index = locate(filename);
    if (index < 0) return ModFileRead::absent;
    zip_stat_t stat;
    zip_stat_init(&stat);
    if (zip_stat_index(archive_, static_cast<zip_uint64_t>(index), 0, &stat) != 0 || !(stat.valid & ZIP_STAT_SIZE))
        return ModFileRead::absent;
    if (stat.size > cap) return ModFileRead::too_large;

    zip_file_t* entry = zip_fopen_index(archive_, static_cast<zip_uint64_t>(index), 0);
    if (entry == nullptr) return ModFileRead::absent;
    out.resize(static_cast<std::size_t>(stat.size));
    // The reader stops at the declared size and checks the entry's CRC at its
    // end, so a short, long or damaged entry fails here.
    zip_int64_t total = 0;
    bool failed = false;
    while (static_cast<uint64_t>(total) < stat.size) {
        const zip_int64_t got = zip_fread(entry, out.data() + total, stat.size - static_cast<uint64_t>(total));
        if (got <= 0) {
            failed = true;
            break;
        }
        total += got;
    }
    if (!failed) {
        uint8_t probe;
        if (zip_fread(entry, &probe, 1) != 0) failed = true;
    }
    zip_fclose(entry);
    return failed ? ModFileRead::absent : ModFileRead::read;
}

bool ZipModFileHandle::file_exists_any_case(const std::string& filename) const {
    const auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; };
    for (const auto& [name, index] : entries_) {
        if (name.size() != filename.size() || names_folder_entry(name)) continue;
        bool equal = true;
        for (std::size_t i = 0; i < name.size() && equal; ++i) equal = lower(name[i]) == lower(filename[i]);
        if (equal) return true;
    }
    return false;
}

uint64_t ZipModFileHandle::entry_count() const {
    if (archive_ == nullptr) return 0;
    const zip_int64_t count = zip_get_num_entries(archive_, 0);
    return count < 0 ? 0 : static_cast<uint64_t>(count);
}

std::optional<std::string> ZipModFileHandle::entry_name(uint64_t index) const {
    if (archive_ == nullptr) return std::nullopt;
    const char* name = zip_get_name(archive_, index, ZIP_FL_ENC_RAW);
    if (name == nullptr) return std::nullopt;
    return std::string(name);
}

std::optional<uint64_t> ZipModFileHandle::entry_size(uint64_t index) const {
    if (archive_ == nullptr) return std::nullopt;
    zip_stat_t stat;
    zip_stat_init(&stat);
    if (zip_stat_index(archive_, index, 0, &stat) != 0 || !(stat.valid & ZIP_STAT_SIZE)) return std::nullopt;
    return stat.size;
}

bool ZipModFileHandle::extract_entry(uint64_t index, const ChunkSink& sink) const {
    const std::optional<uint64_t> size = entry_size(index);
    if (!size) return false;
    zip_file_t* entry = zip_fopen_index(archive_, index, 0);
    if (entry == nullptr) return false;
    std::vector<uint8_t> buffer(64 * 1024);
    uint64_t offset = 0;
    bool failed = false;
    while (!failed && offset < *size) {
        const uint64_t want = std::min<uint64_t>(buffer.size(), *size - offset);
        const zip_int64_t got = zip_fread(entry, buffer.data(), want);
        if (got <= 0) {
            failed = true;
        } else {
            const auto count = static_cast<std::size_t>(got);
            failed = sink(offset, buffer.data(), count) != count;
            offset += count;
        }
    }
    // As in a whole-file read: the reader stops at the declared size and
    // checks the CRC, so bytes past the declared end show up as an error here.
    if (!failed) {
        uint8_t probe;
        if (zip_fread(entry, &probe, 1) != 0) failed = true;
    }
    zip_fclose(entry);
    return !failed;
}

LooseModFileHandle::LooseModFileHandle(std::filesystem::path root_path, ModOpenError& error)
    : root_path_(std::move(root_path)) {
    std::error_code ec;
    const std::filesystem::file_status status = std::filesystem::status(root_path_, ec);
    if (ec) {
        error = ModOpenError::FileReadError;
    } else if (!std::filesystem::is_directory(status)) {
        error = ModOpenError::NotFileOrFolder;
    } else {
        error = ModOpenError::Good;
    }
}

bool LooseModFileHandle::file_exists(const std::string& filename) {
    std::error_code ec;
    return std::filesystem::is_regular_file(root_path_ / filename, ec);
}

ModFileRead LooseModFileHandle::read_bounded(const std::string& filename, uint64_t cap, std::vector<uint8_t>& out) {
    const std::filesystem::path full = root_path_ / filename;
    std::error_code ec;
    if (!std::filesystem::is_regular_file(full, ec)) return ModFileRead::absent;
    std::ifstream file(full, std::ios::binary);
    if (!file) return ModFileRead::absent;
    file.seekg(0, std::ios::end);
    const std::streamoff length = file.tellg();
    if (length < 0) return ModFileRead::absent;
    if (static_cast<uint64_t>(length) > cap) return ModFileRead::too_large;
    file.seekg(0, std::ios::beg);
    out.resize(static_cast<std::size_t>(length));
    // A file that shrank since the length was taken leaves zeros at the end.
    file.read(reinterpret_cast<char*>(out.data()), length);
    return ModFileRead::read;
}

}  // namespace zephr::mods

// Writing files for the user so that a crash, a full disk or a power loss
// during a write never leaves the only copy half-written.
//
// For a target P the writer fills P + ".temp", then keeps the previous P as
// P + ".bak" (staged as P + ".bak.temp"), and only then moves the staged copy
// into place. A target that is a symbolic link stays a link: the file it
// points to is replaced. Readers fall back to the backup when P cannot be
// opened (or, through open_backup_input_file, when it cannot be parsed).
// Failures come back as one line of text for the caller to show. No lock is
// taken: one path has one writer at a time.
#pragma once

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <system_error>

namespace zephr {

std::filesystem::path staged_path(const std::filesystem::path& path);  // P + ".temp"
std::filesystem::path backup_path(const std::filesystem::path& path);  // P + ".bak"

// Opens P + ".temp" for output with `mode` added. Creates no folder. The
// caller checks the stream; when the open failed and `error` is given, it
// receives "could not create "P.temp": reason".
std::ofstream open_staged_output_file(const std::filesystem::path& path, std::ios::openmode mode,
                                      std::string* error = nullptr);

// After the staged file has been written and closed: backs up P and moves
// the staged file into place. On failure sets `error` and returns false; P
// or, once the backup step passed, P + ".bak" still holds the last good
// version.
bool commit_staged_output_file(const std::filesystem::path& path, std::string& error);

// Moves `source` over `target` (through the link when `target` is a symbolic
// link; by copying when the rename is refused). Empty text on success.
std::string move_into_place(const std::filesystem::path& source, const std::filesystem::path& target);

// The whole writer's order: stage, write, close, commit. Returns false when
// any step failed; `error` then holds the failure's text, or stays empty
// when writing or closing the staged file failed.
bool write_file_safely(const std::filesystem::path& path, std::ios::openmode mode,
                       const std::function<void(std::ostream&)>& write, std::string& error);

// P, or P + ".bak" when P cannot be opened.
std::ifstream open_input_file_with_backup(const std::filesystem::path& path, std::ios::openmode mode);
std::ifstream open_backup_input_file(const std::filesystem::path& path, std::ios::openmode mode);

// Test seam: called before every copy, rename and remove that a commit makes.
// A non-zero error code makes that operation fail with it.
enum class FileOperation { copy, rename, remove };
using FileOperationHook = std::error_code (*)(FileOperation operation, const std::filesystem::path& source,
                                              const std::filesystem::path& target);
void set_file_operation_hook_for_tests(FileOperationHook hook);

}  // namespace zephr

// The decisions behind the frame debugger's texture view: the hash as text,
// whether a manual replacement may start, and the chosen image's path
// relative to the texture pack's directory.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>

namespace Lumbrix {

// Sixteen lower-case hexadecimal digits, as "Copy hash" puts them on the
// clipboard (the view shows them after "Hash: 0x").
std::string textureHashDigits(std::uint64_t hash);

enum class ReplaceRefusal { none, directoryOnly, outdated };

// Packs not loaded from a plain directory, and databases of version 4 or
// lower, refuse a manual replacement (directory first).
ReplaceRefusal replaceRefusal(bool packFromDirectory, std::uint32_t databaseVersion);
const char* refusalText(ReplaceRefusal refusal);

// The chosen file relative to the pack's directory, both made canonical as
// far as they exist; ".." parts are allowed. Empty when no relative path
// exists.
std::optional<std::filesystem::path> packRelativePath(const std::filesystem::path& chosen,
                                                      const std::filesystem::path& packDirectory);
extern const char* const replaceErrorText;

}  // namespace Lumbrix

/*
 * Decides whether a texture may be replaced by hand, supplies the messages for a refusal, and
 * turns a chosen file into a path relative to the texture pack.
 */
#include "lumbrix/texture_replace.h"

#include <cstdio>
#include <system_error>

namespace Lumbrix {

const char* const replaceErrorText = "The texture must be relative to the current texture pack's directory.";

// The buffer holds 16 digits and the terminator. Leading zeros are kept, so 0xAB gives
// 00000000000000ab.
std::string textureHashDigits(std::uint64_t hash) {
    char text[17];
    std::snprintf(text, sizeof text, "%016llx", static_cast<unsigned long long>(hash));
    return text;
}

// The directory test comes first, so a pack that fails both tests reports directoryOnly. Version 4
// is still outdated; 5 passes.
ReplaceRefusal replaceRefusal(bool packFromDirectory, std::uint32_t databaseVersion) {
    if (!packFromDirectory) return ReplaceRefusal::directoryOnly;
    if (databaseVersion <= 4) return ReplaceRefusal::outdated;
    return ReplaceRefusal::none;
}

const char* refusalText(ReplaceRefusal refusal) {
    switch (refusal) {
    case ReplaceRefusal::directoryOnly: return "Textures can only be replaced when loading a texture pack as a single directory.";
    case ReplaceRefusal::outdated:
        return "The texture database must be upgraded before being able to do manual replacements (use the texture "
               "hasher tool).";
    case ReplaceRefusal::none: break;
    }
    return "";
}

std::optional<std::filesystem::path> packRelativePath(const std::filesystem::path& chosen,
                                                      const std::filesystem::path& packDirectory) {
    std::error_code error;
    // The weak form accepts a path whose last parts don't exist, where canonical would report an
    // error.
    const std::filesystem::path file = std::filesystem::weakly_canonical(chosen, error);
    if (error) return std::nullopt;
    const std::filesystem::path base = std::filesystem::weakly_canonical(packDirectory, error);
    if (error) return std::nullopt;
    std::filesystem::path relative = file.lexically_relative(base);
    if (relative.empty()) return std::nullopt;
    return relative;
}

}  // namespace Lumbrix

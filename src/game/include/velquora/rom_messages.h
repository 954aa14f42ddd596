// What the ROM check's messages say about the dump this build wants. A build
// that carries the expected dump's digests names its SHA-1; a build without
// them (the settings VQ_ROM_XXH3 and VQ_ROM_SHA1 were not given) can accept
// no dump, so its messages say that instead and show the offered dump's own
// digests, for the user to check against a trusted list and build with.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>

namespace velquora {

// Empty when `expected_sha1` is not; otherwise the lines (each ending in a
// new line) that say this build has no expected digest, name the two build
// settings and give the offered dump's XXH3-64 and SHA-1.
std::string no_expected_digest_text(std::string_view expected_sha1, const std::filesystem::path& offered);

// The command-line check's failure: "ROM validation failed for ..." with the
// result code, then the expected dump's SHA-1, or the text above.
std::string rom_validation_failure_text(const std::string& path_text, const std::filesystem::path& offered, int code,
                                        std::string_view expected_sha1);

}  // namespace velquora

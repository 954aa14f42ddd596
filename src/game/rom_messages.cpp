/*
 * Builds the texts shown when a cartridge dump is refused. A build with an expected SHA-1 names
 * that digest; a build without one gets an explanation and, if the offered file can be read, its
 * own digests in the form the build settings take.
 */
#include "velquora/rom_messages.h"

#include <cinttypes>
#include <cstdio>
#include <optional>

#include "zephr/stored_rom.h"

namespace velquora {

// Returns an empty text when the build has an expected digest, so it can be called without testing
// for that first.
std::string no_expected_digest_text(std::string_view expected_sha1, const std::filesystem::path& offered) {
    if (!expected_sha1.empty()) return {};
    std::string text =
        "This build has no expected digest of the NTSC-U (USA) cartridge dump: it was built without the settings "
        "VQ_ROM_XXH3 and VQ_ROM_SHA1, so no dump can pass the check.\n";
    const std::optional<zephr::DumpDigests> digests = zephr::dump_digests(offered);
    if (!digests) return text + "The file offered is not a cartridge dump that could be read, so it has no digests.\n";
    // Two characters for 0x, sixteen zero-padded digits and the terminating null make 19.
    char xxh3[19];
    std::snprintf(xxh3, sizeof xxh3, "0x%016" PRIx64, digests->xxh3);
    return text + "The dump offered has, in big-endian order, XXH3-64 " + xxh3 + " and SHA-1 " + digests->sha1 +
           ".\nCheck both against a trusted list of the NTSC-U cartridge's digests; if they match, build with "
           "-DVQ_ROM_XXH3=" + xxh3 + " -DVQ_ROM_SHA1=" + digests->sha1 + ".\n";
}

std::string rom_validation_failure_text(const std::string& path_text, const std::filesystem::path& offered, int code,
                                        std::string_view expected_sha1) {
    std::string text = "ROM validation failed for " + path_text + " (error " + std::to_string(code) + ").\n";
    if (expected_sha1.empty()) return text + no_expected_digest_text(expected_sha1, offered);
    return text + "This port wants an unmodified NTSC-U (USA) cartridge dump, sha1 " + std::string(expected_sha1) +
           ".\n";
}

}  // namespace velquora

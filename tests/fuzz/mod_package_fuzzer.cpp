// Fuzz target: bytes as a "mod.json", and the same bytes as a zip package in
// memory, opened the way the scan opens one. Nothing may crash, leak or throw.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "zephr/mod_context.h"
#include "zephr/mod_file_handle.h"
#include "zephr/mod_manifest.h"

namespace {

zephr::ModContext& fuzz_context() {
    static zephr::ModContext* context = [] {
        auto* c = new zephr::ModContext();
        c->register_game("velquora");
        return c;
    }();
    return *context;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    const std::vector<uint8_t> bytes(data, data + size);
    {
        zephr::ModManifest manifest;
        std::string error_param;
        zephr::parse_mod_manifest(manifest, bytes, error_param);
    }
    {
        zephr::ModOpenError error = zephr::ModOpenError::Good;
        zephr::mods::ZipModFileHandle handle(bytes.data(), bytes.size(), error);
        if (error == zephr::ModOpenError::Good) {
            for (const char* name : {"mod.json", "thumb.png", "patch.bps", "sub/", ""}) {
                bool exists = false;
                handle.read_file(name, exists);
                handle.file_exists(name);
            }
        }
    }
    zephr::ModContext& context = fuzz_context();
    context.clear_opened_mods();
    std::string error_param;
    context.open_mod_from_memory(bytes.data(), bytes.size(), error_param, {}, true);
    context.clear_opened_mods();
    return 0;
}

// A texture cache for the texture view's tests: a pack that is a directory
// or not, its database version and first directory, the replacements it
// finds, the TMEM bytes it holds, and every change the view asked of it.
#pragma once

#include <cstdint>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "lumbrix/texture_view.h"

namespace panel_tests {

using namespace Lumbrix;
namespace fs = std::filesystem;

class FakeViewCache : public TextureViewCache {
public:
    bool directory = true;
    std::uint32_t version = 5;
    fs::path firstDirectory = "/packs/mine";
    std::map<std::uint64_t, ResolvedReplacement> replacements;
    std::map<std::uint64_t, std::vector<std::uint8_t>> tmem;
    struct Added {
        std::uint64_t hash;
        std::string path;
        ReplacementShift shift;
    };
    std::vector<Added> added;
    std::vector<std::pair<std::uint64_t, ReplacementShift>> shifts;
    std::vector<std::pair<std::uint64_t, ReplacementOperation>> operations;
    std::uint64_t askedFrame = 0;

    bool packFromDirectory() override { return directory; }
    std::uint32_t databaseVersion() override { return version; }
    std::optional<ResolvedReplacement> findReplacement(std::uint64_t hash) override {
        const auto found = replacements.find(hash);
        if (found == replacements.end()) return std::nullopt;
        return found->second;
    }
    fs::path firstPackDirectory() override { return firstDirectory; }
    void setShift(std::uint64_t hash, ReplacementShift shift) override { shifts.emplace_back(hash, shift); }
    void setOperation(std::uint64_t hash, ReplacementOperation operation) override {
        operations.emplace_back(hash, operation);
    }
    void addReplacement(std::uint64_t hash, const std::string& path, ReplacementShift shift) override {
        added.push_back({hash, path, shift});
    }
    std::optional<std::vector<std::uint8_t>> tmemBytes(std::uint64_t hash, std::uint64_t frame) override {
        askedFrame = frame;
        const auto found = tmem.find(hash);
        if (found == tmem.end()) return std::nullopt;
        return found->second;
    }
};

}  // namespace panel_tests

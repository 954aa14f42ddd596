// Definitions of what the renderer's tests need of classes that have not
// landed: the scratch texture pool, the framebuffer manager's re-upload of
// CPU writes (it copies the guest bytes on the worker into a readback buffer
// the test can read and logs the call) and the texture cache's replacement
// query (answered from a set the test fills).
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "lumbrix/framebuffer_manager.h"
#include "lumbrix/scratch_texture_pool.h"
#include "torvid/render_objects.h"

namespace testbench::lumbrix_fakes {

struct Log {
    bool recording = true;  // off: nothing is added to `calls` (benchmarks)
    std::vector<std::string> calls;                    // in order, e.g. "get 0x00100000 2 320 240"
    std::set<std::uint64_t> replacementHashes;  // hashes the texture cache has replacements for
    std::function<void(const Lumbrix::ScratchTexturePool*)> poolDestroyed;
    // The bytes of each framebuffer's last re-upload from guest memory, by
    // address: a re-upload counts the pixels that differ from them (all
    // without one). Tests may seed an earlier upload.
    std::map<std::uint32_t, std::vector<std::uint8_t>> previousUploads;

    void clear() {
        recording = true;
        calls.clear();
        replacementHashes.clear();
        previousUploads.clear();
        poolDestroyed = nullptr;
    }
};

// The one log every fake writes to.
Log& log();

// The guest bytes a scratch texture of `pool` received, read back from the
// GPU after the worker ran (empty for an unknown id).
std::vector<std::uint8_t> scratchBytes(Lumbrix::ScratchTexturePool& pool, std::uint64_t id);
// Scratch textures lent out and not released.
std::size_t scratchInUse(const Lumbrix::ScratchTexturePool& pool);

}  // namespace testbench::lumbrix_fakes

// Generated machine code in pages of its own: written while the pages are
// writable, then switched to read-and-execute for good, and registered with
// the host unwinder (one frame description per function) so that C++
// exceptions thrown by natives pass through generated frames.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

namespace N64Zephr {

class ExecutableBlock {
public:
    // A range of the code, [begin, end) as byte offsets, that has the fixed
    // frame of every generated function (see the emitter's prologue).
    using FrameRange = std::pair<size_t, size_t>;

    // Copies `size` bytes into new executable pages; null when the pages
    // cannot be had.
    static std::unique_ptr<ExecutableBlock> create(const uint8_t* bytes, size_t size,
                                                   const std::vector<FrameRange>& frames);
    ~ExecutableBlock();
    ExecutableBlock(const ExecutableBlock&) = delete;
    ExecutableBlock& operator=(const ExecutableBlock&) = delete;

    const uint8_t* data() const { return data_; }
    size_t size() const { return size_; }

private:
    ExecutableBlock() = default;
    uint8_t* data_ = nullptr;
    size_t size_ = 0;
    size_t mapped_ = 0;
    std::vector<uint8_t> frame_info_;  // .eh_frame-form CIE and FDEs, zero-terminated
};

}  // namespace N64Zephr

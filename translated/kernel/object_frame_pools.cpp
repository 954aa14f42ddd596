// The two per-frame bump allocators of the drawing code: 64-byte matrices and
// 16-byte blocks, reset at the start of every frame block.
#include "velquora/guest.h"
#include "task_tree_access.h"
#include "velquora/section_006.h"

using namespace velquora::guest;

namespace {

using namespace velquora::kernel;
using namespace velquora::kernel::access;

// The next block of the pool, or, once the pool is used up, its last block
// again: callers do not test the result, and a block past the limit would lie
// outside the pool.
uint32_t take_frame_block(uint8_t* rdram, uint32_t pointer_word, uint32_t limit_word, uint32_t step) {
    const uint32_t pointer = load_u32(rdram, pointer_word);
    const uint32_t limit = load_u32(rdram, limit_word);
    if (pointer < limit && limit - pointer >= step) {
        store_u32(rdram, pointer_word, pointer + step);
        return pointer;
    }
    return limit - step;
}

}  // namespace

// alloc_frame_matrix() -> the next 64-byte block of the frame's matrix pool
ZEPHR_FUNC void func_8000671C_00731C(uint8_t* rdram, zephr_context* ctx) {
    return_u32(ctx, take_frame_block(rdram, task_globals::frame_matrix_pointer,
                                                task_globals::frame_matrix_limit, frame_matrix_size));
}

// alloc_frame_block16() -> the next 16-byte block of the frame's small pool
ZEPHR_FUNC void func_80006754_007354(uint8_t* rdram, zephr_context* ctx) {
    return_u32(ctx, take_frame_block(rdram, task_globals::frame_block16_pointer,
                                                task_globals::frame_block16_limit, frame_block16_size));
}

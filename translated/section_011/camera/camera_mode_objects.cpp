// The camera mode objects: one object per mode bit, children of the main
// camera task, switched on and off by bit from all over the game. Bit 64's
// object is a second camera that mirrors the camera record every frame.
#include "camera_access.h"
#include "velquora/section_011.h"

using namespace velquora::guest;
using namespace velquora::section11::camera;
namespace globals = velquora::globals;

namespace {
namespace s6 = velquora::section_6;
namespace s11 = velquora::section_11;

constexpr uint32_t mirror_bit = 64;

uint32_t descriptor_of(uint32_t mode) {
    switch (mode) {
    case 4: return globals::camera_mode_4_descriptor;
    case 8: return globals::camera_mode_8_descriptor;
    case 16: return globals::camera_mode_16_descriptor;
    case 32: return globals::camera_mode_32_descriptor;
    case 128: return globals::camera_mode_128_descriptor;
    case 256: return globals::camera_mode_256_descriptor;
    case 512: return globals::camera_mode_512_descriptor;
    case 1024: return globals::camera_mode_1024_descriptor;
    case 2048: return globals::camera_mode_2048_descriptor;
    case 8192: return globals::camera_mode_8192_descriptor;
    case 0x4000: return globals::camera_mode_16384_descriptor;
    default: return 0;
    }
}

uint32_t slot_of(uint8_t* rdram, zephr_context* ctx, uint32_t mode) {
    GuestFrame frame(ctx, 0x18);
    const int32_t n = call_guest(rdram, ctx, s11::camera_mode_slot_index, mode);
    return gs + block::mode_objects + 4 * static_cast<uint32_t>(n);
}

// The camera record's fields in the game's copy order; +0x1A is not among them.
void copy_camera_record(uint8_t* rdram, uint32_t to, uint32_t from) {
    for (uint32_t o = 0x00; o < 0x08; o += 2) store_u16(rdram, to + o, load_u16(rdram, from + o));
    for (uint32_t o = 0x08; o < 0x18; o += 4) store_u32(rdram, to + o, load_u32(rdram, from + o));
    store_u16(rdram, to + 0x18, load_u16(rdram, from + 0x18));
    for (uint32_t o = 0x1C; o <= 0x54; o += 4) store_f32(rdram, to + o, load_f32(rdram, from + o));
    store_u32(rdram, to + 0x58, load_u32(rdram, from + 0x58));
}
}  // namespace

// start_camera_mode_task(mode bit) -> 0 created (or no object for the bit), 1 already running
ZEPHR_FUNC void func_80116E80_4F6590(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t mode = arg_u32(ctx, 0) & 0xFFFF;
    if (mode == 0) return return_s32(ctx, 0);  // no bit, no slot: nothing to start
    const uint32_t parent = load_u32(rdram, gs + block::main_task);
    const uint32_t slot = slot_of(rdram, ctx, mode);
    if (load_u32(rdram, slot) != 0) return return_s32(ctx, 1);
    uint32_t object = 0;
    GuestFrame frame(ctx, 0x18);
    if (mode == mirror_bit) object = static_cast<uint32_t>(call_guest(rdram, ctx, s11::start_camera_mirror_object, parent));
    else if (const uint32_t descriptor = descriptor_of(mode); descriptor != 0)
        object = static_cast<uint32_t>(call_guest(rdram, ctx, s6::create_object, parent, descriptor));
    else return return_s32(ctx, 0);
    store_u32(rdram, slot, object);
    return_s32(ctx, 0);
}

// stop_camera_mode_task(mode bit) -> 0 destroyed, -1 when not running
ZEPHR_FUNC void func_801170DC_4F67EC(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t mode = arg_u32(ctx, 0) & 0xFFFF;
    if (mode == 0) return return_s32(ctx, -1);
    const uint32_t slot = slot_of(rdram, ctx, mode);
    const uint32_t object = load_u32(rdram, slot);
    if (object == 0) return return_s32(ctx, -1);
    GuestFrame frame(ctx, 0x18);
    call_guest(rdram, ctx, s6::destroy_object, object);
    store_u32(rdram, slot, 0);
    if (mode == mirror_bit) call_guest(rdram, ctx, s6::set_task_handler, load_u32(rdram, gs + block::main_task), 0);
    return_s32(ctx, 0);
}

// camera_mode_slot_index(value) -> the lowest set bit of the low halfword, 16 when none
ZEPHR_FUNC void func_80117204_4F6914(uint8_t* rdram, zephr_context* ctx) {
    (void)rdram;
    const uint32_t value = arg_u32(ctx, 0);
    int32_t n = 0;
    while (n < 16 && (value & (1u << n)) == 0) ++n;
    return_s32(ctx, n);
}

// start_camera_mirror_object(parent task) -> the mirror camera object
ZEPHR_FUNC void func_8011723C_4F694C(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t parent = arg_u32(ctx, 0);
    GuestFrame frame(ctx, 0x18);
    const uint32_t object =
        static_cast<uint32_t>(call_guest(rdram, ctx, s6::create_object, parent, globals::camera_mirror_descriptor));
    call_guest(rdram, ctx, s6::set_task_handler, parent, s11::camera_mirror_handler_address);
    const uint32_t from = camera_record(rdram), to = kind_record(rdram, object);
    if (!missing(from) && !missing(to)) copy_camera_record(rdram, to, from);
    return_u32(ctx, object);
}

// camera_mirror_handler(task): the mirror camera copies the camera record every frame
ZEPHR_FUNC void func_8011744C_4F6B5C(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t slot = slot_of(rdram, ctx, mirror_bit);
    const uint32_t from = camera_record(rdram), to = kind_record(rdram, load_u32(rdram, slot));
    if (!missing(from) && !missing(to)) copy_camera_record(rdram, to, from);
}

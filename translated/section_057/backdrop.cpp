// The title backdrop: one object whose display list, written once into a
// heap block, draws a 320 x 96 picture of fifteen 64 x 32 tiles of the
// loaded resource 121 (offsets from the module's tile table).
#include "menu_calls.h"
#include "velquora/drawing/display_list.h"

using namespace velquora::section57::calls;

namespace {

constexpr uint32_t backdrop_camera_mode = 0x80;
constexpr uint16_t backdrop_pass = 0x80;
constexpr uint32_t backdrop_key = 0x80000600;
constexpr uint32_t list_bytes = 4096;
constexpr uint16_t tile_resource = 121;

// Two 12-bit quarter-pixel coordinates packed as bits 12..23 and 0..11.
constexpr uint32_t quarter_pixels(uint32_t x, uint32_t y) { return ((x * 4) & 0xFFF) << 12 | ((y * 4) & 0xFFF); }

void write_display_list(uint8_t* rdram, zephr_context* ctx, uint32_t block) {
    velquora::drawing::ListWriter list(rdram, block);
    list.put(0xE7000000, 0);
    list.put(0xE3000A01, 0);
    list.put(0xE3000C00, 0x00080000);
    list.put(0xD9F1FBFF, 0);
    const bool expanded = call_guest(rdram, ctx, s6::has_expansion_memory) != 0;
    list.put(0xED000000, expanded ? 0x009FC77C : 0x004FC3BC);
    list.put(0xE200001C, 0x0F0A4000);
    list.put(0xFCFFFFFF, 0xFFFCF67B);
    list.put(0xD7000002, 0xFFFFFFFF);
    list.put(0xE3000F00, 0);
    list.put(0xE2001E01, 0);
    list.put(0xF9000000, 0x00000001);
    list.put(0xE3001201, 0x00002000);
    list.put(0xE3001001, 0);
    list.put(0xE3000C00, 0);
    for (uint32_t column = 0; column < 5; ++column) {
        for (uint32_t row = 0; row < 3; ++row) {
            const uint32_t offset = load_u32(rdram, g::backdrop_tile_table + 4 * (5 * row + column));
            const uint32_t pixels = static_cast<uint32_t>(
                call_guest(rdram, ctx, s6::resource_address_at, uint32_t{tile_resource}, offset));
            const uint32_t left = 64 * column, top = 56 + 32 * row;
            list.put(0xFD100000, pixels);
            list.put(0xF5100000, 0x0709C260);
            list.put(0xE6000000, 0);
            list.put(0xF3000000, 0x077FF080);
            list.put(0xE7000000, 0);
            list.put(0xF5102000, 0x0009C260);
            list.put(0xF2000000, 0x000FC07C);
            list.put(0xE4000000 | quarter_pixels(left + 64, top + 32), quarter_pixels(left, top));
            list.put(0xE1000000, 0);
            list.put(0xF1000000, 0x04000400);
        }
    }
    list.put(0xD7000000, 0x80008000);
    list.put(0xDF000000, 0);
}

}  // namespace

// backdrop_setup(task, objects): the object and its display list; a failed creation tries again next frame.
ZEPHR_FUNC void func_801C0B30_6A3550(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t owner = arg_u32(ctx, 0);
    GuestFrame frame(ctx, frame_size);
    call_guest(rdram, ctx, s11::start_camera_mode_task, backdrop_camera_mode);
    const uint32_t backdrop = static_cast<uint32_t>(call_guest(rdram, ctx, s6::create_object, owner, g::object_b_descriptor));
    if (missing(backdrop)) return;
    call_guest(rdram, ctx, s6::collect_task_objects, owner);
    store_u16(rdram, backdrop + object::pass_mask, backdrop_pass);
    store_u32(rdram, backdrop + object::key, backdrop_key);
    const uint32_t record = word(rdram, backdrop + object::small_record);
    const uint32_t block = static_cast<uint32_t>(call_guest(rdram, ctx, s6::heap_alloc_zeroed, list_bytes));
    // Without a heap block the object keeps no display list (the game would write through 0).
    if (!missing(record)) {
        store_u32(rdram, record + 0x28, block);
        store_u16(rdram, record + 0, 0);
    }
    set_handler(rdram, ctx, owner, s57::backdrop_idle_address);
    if (!missing(block)) write_display_list(rdram, ctx, block);
}

// backdrop_idle(task, objects)
ZEPHR_FUNC void func_801C0F64_6A3984(uint8_t*, zephr_context*) {}

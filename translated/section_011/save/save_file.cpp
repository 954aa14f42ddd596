// The save file's header page (signature, four slot entries, checksum) and
// the slot image: gathering the running game into one (packed player record,
// game flags, saved placements, a block of game_state fields, checksum) and
// restoring it. Pages and images are guest buffers; the pak transfers are
// elsewhere.
#include <cstdint>

#include "velquora/guest.h"
#include "velquora/section_011/game_state.h"
#include "velquora/section_011/save_file_records.h"
#include "velquora/section_011.h"

using namespace velquora::guest;

namespace {

namespace s11 = velquora::section_11;
namespace gs = velquora::section11::game_state;
namespace sf = velquora::section11::save_file;
namespace header = sf::header;
namespace image = sf::slot_image;
namespace block = sf::state_block;

constexpr uint32_t game_flags = velquora::section11::game_flags::main_array;

// The low 8 bits of the sum of `count` unsigned bytes.
uint8_t checksum(const uint8_t* rdram, uint32_t from, uint32_t count) {
    uint32_t sum = 0;
    for (uint32_t i = 0; i < count; ++i) sum += load_u8(rdram, from + i);
    return static_cast<uint8_t>(sum);
}

bool image_checksum_matches(const uint8_t* rdram, uint32_t slot_image) {
    return checksum(rdram, slot_image, image::checksum) == load_u8(rdram, slot_image + image::checksum);
}

// A zeroed page with a signature: the signature goes through a stack copy first, as the game copies it.
void start_page(uint8_t* rdram, const GuestFrame& frame, uint32_t page, uint32_t signature) {
    const uint32_t local = static_cast<uint32_t>(frame.at(0x10));
    copy_guest_bytes(rdram, local, signature, header::signature_size);
    fill_guest_bytes(rdram, page, 0, header::size);
    copy_guest_bytes(rdram, page + header::signature, local, header::signature_size);
}

void seal_page(uint8_t* rdram, uint32_t page) {
    store_u8(rdram, page + header::checksum, checksum(rdram, page, header::checksum));
}

// The game_state fields of the block, in the block's order (which is also the order they are restored in).
enum class Width { half, byte_as_half, signed_byte_as_half, byte };
struct BlockField {
    uint32_t at;     // in the block
    uint32_t field;  // in game_state
    Width width;
};
constexpr BlockField block_fields[] = {
    {block::variant_bits, gs::variant_bits, Width::half},
    {block::area_id, gs::request_area_id, Width::half},
    {block::first_scene_mask, gs::first_scene_mask, Width::half},
    {block::sound_ids + 0, gs::saved_sound_ids + 0, Width::half},
    {block::sound_ids + 2, gs::saved_sound_ids + 2, Width::half},
    {block::sound_ids + 4, gs::saved_sound_ids + 4, Width::half},
    {block::sound_ids + 6, gs::saved_sound_ids + 6, Width::half},
    {block::state_byte_16, gs::state_byte_16, Width::byte_as_half},
    {block::option_18, gs::option_bytes + 1, Width::signed_byte_as_half},
    {block::placement_id, gs::placement_id, Width::half},
    {block::option_19, gs::option_bytes + 2, Width::byte},
    {block::option_17, gs::option_bytes + 0, Width::byte},
    {block::status_panel, gs::status_panel_shown, Width::byte},
    {block::play_clock, gs::play_clock, Width::half},
    {block::option_1a, gs::option_bytes + 3, Width::byte},
    {block::option_1b, gs::option_bytes + 4, Width::byte},
    {block::option_1c, gs::option_bytes + 5, Width::byte},
    {block::difficulty, gs::difficulty, Width::byte},
};

// Halfwords go high byte first, byte by byte: the block sits at an odd image position.
void put_half(uint8_t* rdram, uint32_t at, uint16_t value) {
    store_u8(rdram, at, static_cast<uint8_t>(value >> 8));
    store_u8(rdram, at + 1, static_cast<uint8_t>(value));
}
uint16_t take_half(const uint8_t* rdram, uint32_t at) {
    return static_cast<uint16_t>(load_u8(rdram, at) << 8 | load_u8(rdram, at + 1));
}

void write_state_block(uint8_t* rdram, uint32_t at) {
    for (const BlockField& f : block_fields) {
        const uint32_t from = gs::address + f.field;
        switch (f.width) {
        case Width::half: put_half(rdram, at + f.at, load_u16(rdram, from)); break;
        case Width::byte_as_half: put_half(rdram, at + f.at, load_u8(rdram, from)); break;
        case Width::signed_byte_as_half: put_half(rdram, at + f.at, static_cast<uint16_t>(load_s8(rdram, from))); break;
        case Width::byte: store_u8(rdram, at + f.at, load_u8(rdram, from)); break;
        }
    }
}

void read_state_block(uint8_t* rdram, uint32_t at) {
    for (const BlockField& f : block_fields) {
        const uint32_t to = gs::address + f.field;
        switch (f.width) {
        case Width::half: store_u16(rdram, to, take_half(rdram, at + f.at)); break;
        case Width::byte_as_half:
        case Width::signed_byte_as_half: store_u8(rdram, to, load_u8(rdram, at + f.at + 1)); break;
        case Width::byte: store_u8(rdram, to, load_u8(rdram, at + f.at)); break;
        }
    }
}

// Runs a packer or unpacker on a cursor word in the caller's frame that points at the image.
void run_with_cursor(uint8_t* rdram, zephr_context* ctx, const GuestFrame& frame, zephr_func_t* routine,
                     uint32_t slot_image) {
    const uint32_t cursor = static_cast<uint32_t>(frame.at(0x18));
    store_u32(rdram, cursor, slot_image);
    call_guest(rdram, ctx, routine, cursor);
}

struct SavedPlacementsBlock {
    int32_t size;
    uint32_t address;
};
SavedPlacementsBlock saved_placements(uint8_t* rdram, zephr_context* ctx) {
    const int32_t size = call_guest(rdram, ctx, s11::get_saved_placements_size);
    const uint32_t address = static_cast<uint32_t>(call_guest(rdram, ctx, s11::get_saved_placements_address));
    return {size, address};
}

}  // namespace

// build_blank_pak_header(page): a page with the signature, four empty entries and its checksum.
ZEPHR_FUNC void func_801419A4_5210B4(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t page = arg_u32(ctx, 0);
    GuestFrame frame(ctx, 0x20);
    start_page(rdram, frame, page, header::blank_signature);
    seal_page(rdram, page);
}

// check_pak_header(entries, page) -> 0 with the four entries unpacked, or 14 with the entries untouched
ZEPHR_FUNC void func_80141A74_521184(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t entries = arg_u32(ctx, 0);
    const uint32_t page = arg_u32(ctx, 1);
    for (uint32_t i = 0; i < header::signature_size; ++i)
        if (load_u8(rdram, page + header::signature + i) != load_u8(rdram, header::checked_signature + i))
            return return_s32(ctx, sf::status_rejected);
    if (checksum(rdram, page, header::checksum) != load_u8(rdram, page + header::checksum))
        return return_s32(ctx, sf::status_rejected);
    copy_guest_bytes(rdram, entries, page + header::entries, header::entries_size);
    return_s32(ctx, 0);
}

// build_pak_header(entries, page): a page with the signature, the four entries and its checksum.
ZEPHR_FUNC void func_80141BD0_5212E0(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t entries = arg_u32(ctx, 0);
    const uint32_t page = arg_u32(ctx, 1);
    GuestFrame frame(ctx, 0x20);
    start_page(rdram, frame, page, header::written_signature);
    for (uint32_t i = 0; i < sf::slot_count; ++i)
        copy_guest_bytes(rdram, page + header::entry(i), entries + sf::save_entry::size * i, sf::save_entry::size);
    seal_page(rdram, page);
}

// restore_slot_image(image) -> 0 with the game restored from the image, or 14 (checksum wrong, nothing restored)
ZEPHR_FUNC void func_80141D08_521418(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t slot_image = arg_u32(ctx, 0);
    if (!image_checksum_matches(rdram, slot_image)) return return_s32(ctx, sf::status_rejected);
    GuestFrame frame(ctx, 0x20);
    run_with_cursor(rdram, ctx, frame, s11::unpack_side_record_0, slot_image);
    copy_guest_bytes(rdram, game_flags, slot_image + image::game_flags, image::game_flags_size);
    // The current area's placements are saved first; the image's records then replace them all.
    call_guest(rdram, ctx, s11::save_placements_for_area);
    const SavedPlacementsBlock placements = saved_placements(rdram, ctx);
    if (placements.size > 0)
        copy_guest_bytes(rdram, placements.address, slot_image + image::placements, static_cast<uint32_t>(placements.size));
    read_state_block(rdram, slot_image + image::placements + static_cast<uint32_t>(placements.size));
    store_u16(rdram, gs::address + gs::scene_mask_replacement, load_u16(rdram, gs::address + gs::first_scene_mask));
    return_s32(ctx, 0);
}

// gather_slot_image(image): the running game into a 3328-byte slot image with its checksum.
ZEPHR_FUNC void func_80141F28_521638(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t slot_image = arg_u32(ctx, 0);
    GuestFrame frame(ctx, 0x20);
    fill_guest_bytes(rdram, slot_image, 0, image::size);
    run_with_cursor(rdram, ctx, frame, s11::pack_side_record_0, slot_image);
    copy_guest_bytes(rdram, slot_image + image::game_flags, game_flags, image::game_flags_size);
    call_guest(rdram, ctx, s11::save_placements_for_area);
    const SavedPlacementsBlock placements = saved_placements(rdram, ctx);
    if (placements.size > 0)
        copy_guest_bytes(rdram, slot_image + image::placements, placements.address, static_cast<uint32_t>(placements.size));
    // The ids of the sounds still playing are refreshed just before the block takes them.
    call_guest(rdram, ctx, s11::save_playing_sound_ids);
    write_state_block(rdram, slot_image + image::placements + static_cast<uint32_t>(placements.size));
    store_u8(rdram, slot_image + image::checksum, checksum(rdram, slot_image, image::checksum));
}

// restore_player_slot_image(player, image) -> 0 with the packed record read into the player's side, or 14
ZEPHR_FUNC void func_8014217C_52188C(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t player = arg_u32(ctx, 0);
    const uint32_t slot_image = arg_u32(ctx, 1);
    if (!image_checksum_matches(rdram, slot_image)) return return_s32(ctx, sf::status_rejected);
    GuestFrame frame(ctx, 0x20);
    run_with_cursor(rdram, ctx, frame, (player & 1) != 0 ? s11::unpack_side_record_1 : s11::unpack_side_record_0,
                    slot_image);
    return_s32(ctx, 0);
}

// The save file's transfers between a controller pak and guest memory:
// creating or resetting the file, reading and checking its header page into
// a listing, writing a listing back, loading a slot image into the game or
// one player's record, saving the game into a slot, and copying a slot from
// one pak to the other. Each routine takes its transfer buffer from the game
// heap and frees it on every way out; a second layer addresses the paks by
// pak number (1 = controller 0's pak, 2 = controller 1's).
#include <cstdint>

#include "velquora/guest.h"
#include "velquora/section_011/save_file_records.h"
#include "velquora/patch2.h"
#include "velquora/section_006.h"
#include "velquora/section_011.h"

using namespace velquora::guest;

namespace {

namespace s6 = velquora::section_6;
namespace s11 = velquora::section_11;
namespace sf = velquora::section11::save_file;
namespace image = sf::slot_image;
namespace listing = sf::pak_listing;

constexpr uint32_t save_file_argument = 0;
constexpr uint8_t status_created = 0, status_exists = 12;

uint8_t status_of(int32_t v0) { return static_cast<uint8_t>(v0); }

// Slot i's place in the file, as the kernel takes it: a 16-bit offset.
uint32_t slot_offset(uint32_t slot) { return image::file_offset(slot & 0xFF) & 0xFFFF; }

// The game expects the heap to have room; without it nothing touches the pak and the status says so.
constexpr uint8_t status_no_buffer = 8;

class HeapBuffer {
public:
    HeapBuffer(uint8_t* rdram, zephr_context* ctx, uint32_t size) : rdram_(rdram), ctx_(ctx) {
        address_ = static_cast<uint32_t>(call_guest(rdram_, ctx_, s6::heap_alloc_zeroed, size));
    }
    ~HeapBuffer() {
        if (!missing(address_)) call_guest(rdram_, ctx_, s6::heap_free, address_);
    }
    HeapBuffer(const HeapBuffer&) = delete;
    HeapBuffer& operator=(const HeapBuffer&) = delete;
    uint32_t address() const { return address_; }
    bool missing_block() const { return missing(address_); }

private:
    uint8_t* rdram_;
    zephr_context* ctx_;
    uint32_t address_;
};

// pak_read_save_file / pak_write_save_file(channel, 0, offset, size, buffer): the buffer is the fifth word.
uint8_t transfer(uint8_t* rdram, zephr_context* ctx, zephr_func_t* routine, uint8_t channel, uint32_t offset,
                 uint32_t size, uint32_t buffer) {
    return status_of(call_guest(rdram, ctx, routine, static_cast<uint32_t>(channel), save_file_argument, offset, size, buffer));
}

uint8_t read_header(uint8_t* rdram, zephr_context* ctx, uint8_t channel, uint32_t entries) {
    return status_of(call_guest(rdram, ctx, s11::read_pak_header, static_cast<uint32_t>(channel), entries));
}
uint8_t write_header(uint8_t* rdram, zephr_context* ctx, uint8_t channel, uint32_t entries) {
    return status_of(call_guest(rdram, ctx, s11::write_pak_header, static_cast<uint32_t>(channel), entries));
}

// A slot read from the pak into a buffer, then handed to `restore` (which may reject it with 14).
template <typename Restore>
uint8_t load_slot(uint8_t* rdram, zephr_context* ctx, uint8_t channel, uint32_t slot, Restore restore) {
    GuestFrame frame(ctx, 0x20);
    HeapBuffer buffer(rdram, ctx, image::size);
    if (buffer.missing_block()) return status_no_buffer;
    uint8_t s = transfer(rdram, ctx, s6::pak_read_save_file, channel, slot_offset(slot), image::size, buffer.address());
    if (s == 0) s = restore(buffer.address());
    return s;
}

// The by-number wrappers: pak 1 is channel 0, pak 2 channel 1; any other number answers 0 and calls nothing.
bool channel_of(uint32_t pak, uint8_t& channel) {
    const uint8_t number = static_cast<uint8_t>(pak);
    if (number != 1 && number != 2) return false;
    channel = static_cast<uint8_t>(number - 1);
    return true;
}

template <typename... Args>
void by_pak(uint8_t* rdram, zephr_context* ctx, zephr_func_t* routine, Args... args) {
    uint8_t channel = 0;
    if (!channel_of(arg_u32(ctx, 0), channel)) return return_s32(ctx, 0);
    GuestFrame frame(ctx, 0x18);
    return_u32(ctx, status_of(call_guest(rdram, ctx, routine, static_cast<uint32_t>(channel), args...)));
}

}  // namespace

// create_save_file_on_pak(pak) -> status
ZEPHR_FUNC void func_801414B0_520BC0(uint8_t* rdram, zephr_context* ctx) { by_pak(rdram, ctx, s11::create_pak_save_file); }

// read_header_of_pak(pak, entries) -> status
ZEPHR_FUNC void func_8014150C_520C1C(uint8_t* rdram, zephr_context* ctx) {
    by_pak(rdram, ctx, s11::read_pak_header, arg_u32(ctx, 1));
}

// write_header_of_pak(pak, entries) -> status
ZEPHR_FUNC void func_80141568_520C78(uint8_t* rdram, zephr_context* ctx) {
    by_pak(rdram, ctx, s11::write_pak_header, arg_u32(ctx, 1));
}

// load_slot_of_pak(pak, slot) -> status
ZEPHR_FUNC void func_801415C4_520CD4(uint8_t* rdram, zephr_context* ctx) {
    by_pak(rdram, ctx, s11::load_pak_slot, arg_u32(ctx, 1) & 0xFF);
}

// save_slot_of_pak(pak, slot) -> status
ZEPHR_FUNC void func_80141628_520D38(uint8_t* rdram, zephr_context* ctx) {
    by_pak(rdram, ctx, s11::save_pak_slot, arg_u32(ctx, 1) & 0xFF);
}

namespace {

uint8_t copy_slot(uint8_t* rdram, zephr_context* ctx, uint8_t source, uint32_t target_pak, uint32_t source_slot,
                  uint32_t target_slot) {
    GuestFrame frame(ctx, 0x20);
    HeapBuffer buffer(rdram, ctx, image::size);
    if (buffer.missing_block()) return status_no_buffer;
    uint8_t s = read_header(rdram, ctx, source, listing::copy_source_entries);
    if (s == 0)
        s = transfer(rdram, ctx, s6::pak_read_save_file, source, slot_offset(source_slot), image::size, buffer.address());
    uint8_t target = 0;
    if (s == 0 && channel_of(target_pak, target)) {
        s = read_header(rdram, ctx, target, listing::copy_target_entries);
        if (s == 0) {
            copy_guest_bytes(rdram, listing::copy_target_entries + sf::save_entry::size * target_slot,
                             listing::copy_source_entries + sf::save_entry::size * source_slot, sf::save_entry::size);
            s = write_header(rdram, ctx, target, listing::copy_target_entries);
        }
        if (s == 0)
            s = transfer(rdram, ctx, s6::pak_write_save_file, target, slot_offset(target_slot), image::size,
                         buffer.address());
    }
    return s;
}

uint8_t create_file(uint8_t* rdram, zephr_context* ctx, uint8_t channel) {
    GuestFrame frame(ctx, 0x20);
    const uint8_t created =
        status_of(call_guest(rdram, ctx, s6::pak_create_save_file, static_cast<uint32_t>(channel), save_file_argument, sf::size));
    if (created != status_created && created != status_exists) return created;
    HeapBuffer page(rdram, ctx, sf::header::size);
    if (page.missing_block()) return status_no_buffer;
    call_guest(rdram, ctx, s11::build_blank_pak_header, page.address());
    const uint8_t written = transfer(rdram, ctx, s6::pak_write_save_file, channel, 0, sf::header::size, page.address());
    if (written != 0) {
        // A file whose header could not be written is removed again.
        const uint32_t number = static_cast<uint32_t>(frame.at(0x18));
        if (call_guest(rdram, ctx, s6::pak_find_save_file, static_cast<uint32_t>(channel), save_file_argument, number) == 0)
            call_guest(rdram, ctx, s6::pak_delete_save_file, static_cast<uint32_t>(channel),
                       static_cast<uint32_t>(load_u8(rdram, number)));
    }
    return written;
}

uint8_t read_header_page(uint8_t* rdram, zephr_context* ctx, uint8_t channel, uint32_t entries) {
    GuestFrame frame(ctx, 0x20);
    HeapBuffer page(rdram, ctx, sf::header::size);
    if (page.missing_block()) return status_no_buffer;
    uint8_t s = transfer(rdram, ctx, s6::pak_read_save_file, channel, 0, sf::header::size, page.address());
    if (s == 0) s = status_of(call_guest(rdram, ctx, s11::check_pak_header, entries, page.address()));
    return s;
}

uint8_t write_header_page(uint8_t* rdram, zephr_context* ctx, uint8_t channel, uint32_t entries) {
    GuestFrame frame(ctx, 0x20);
    const uint8_t probe = status_of(call_guest(rdram, ctx, velquora::patch2::probe_controller_pak, static_cast<uint32_t>(channel)));
    if (probe != 0) return probe;
    HeapBuffer page(rdram, ctx, sf::header::size);
    if (page.missing_block()) return status_no_buffer;
    call_guest(rdram, ctx, s11::build_pak_header, entries, page.address());
    return transfer(rdram, ctx, s6::pak_write_save_file, channel, 0, sf::header::size, page.address());
}

uint8_t save_slot(uint8_t* rdram, zephr_context* ctx, uint8_t channel, uint32_t slot) {
    GuestFrame frame(ctx, 0x20);
    HeapBuffer buffer(rdram, ctx, image::size);
    if (buffer.missing_block()) return status_no_buffer;
    call_guest(rdram, ctx, s11::gather_slot_image, buffer.address());
    return transfer(rdram, ctx, s6::pak_write_save_file, channel, slot_offset(slot), image::size, buffer.address());
}

}  // namespace

// Each routine's buffer goes back to the heap before its status is put in v0 (heap_free answers in v0 too).

// copy_pak_slot(source pak, target pak, source slot, target slot) -> status; the target's header goes first
ZEPHR_FUNC void func_8014168C_520D9C(uint8_t* rdram, zephr_context* ctx) {
    uint8_t source = 0;
    // A source that is no pak reads nothing; then no pak is written either.
    if (!channel_of(arg_u32(ctx, 0), source)) return return_s32(ctx, 0);
    return_u32(ctx, copy_slot(rdram, ctx, source, arg_u32(ctx, 1), arg_u32(ctx, 2) & 0xFF, arg_u32(ctx, 3) & 0xFF));
}

// check_pak_listing(pak) -> the header's status (a new pak retried once), or 253 when no entry is used
ZEPHR_FUNC void func_80141934_521044(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t pak = arg_u32(ctx, 0) & 0xFF;
    GuestFrame frame(ctx, 0x40);
    const uint32_t entries = static_cast<uint32_t>(frame.at(0x18));
    uint8_t s = status_of(call_guest(rdram, ctx, s11::read_header_of_pak, pak, entries));
    if (s == 2) s = status_of(call_guest(rdram, ctx, s11::read_header_of_pak, pak, entries));
    if (s == 0) {
        uint32_t used = 0;
        for (uint32_t i = 0; i < sf::slot_count; ++i) used += load_u8(rdram, entries + sf::save_entry::size * i);
        if ((used & 0xFF) == 0) s = sf::status_no_used_entry;
    }
    return_u32(ctx, s);
}

// create_pak_save_file(channel) -> status; an existing file is reset to a blank header
ZEPHR_FUNC void func_80142240_521950(uint8_t* rdram, zephr_context* ctx) {
    return_u32(ctx, create_file(rdram, ctx, static_cast<uint8_t>(arg_u32(ctx, 0))));
}

// read_pak_header(channel, entries) -> status; a page that fails its check gives 14 and leaves the entries
ZEPHR_FUNC void func_801422E4_5219F4(uint8_t* rdram, zephr_context* ctx) {
    return_u32(ctx, read_header_page(rdram, ctx, static_cast<uint8_t>(arg_u32(ctx, 0)), arg_u32(ctx, 1)));
}

// write_pak_header(channel, entries) -> status; the probe first, and no buffer when it fails
ZEPHR_FUNC void func_80142350_521A60(uint8_t* rdram, zephr_context* ctx) {
    return_u32(ctx, write_header_page(rdram, ctx, static_cast<uint8_t>(arg_u32(ctx, 0)), arg_u32(ctx, 1)));
}

// load_pak_slot(channel, slot) -> status; the game restored from the slot
ZEPHR_FUNC void func_801423C8_521AD8(uint8_t* rdram, zephr_context* ctx) {
    const uint8_t channel = static_cast<uint8_t>(arg_u32(ctx, 0));
    const uint32_t slot = arg_u32(ctx, 1) & 0xFF;
    return_u32(ctx, load_slot(rdram, ctx, channel, slot, [&](uint32_t buffer) {
                   return status_of(call_guest(rdram, ctx, s11::restore_slot_image, buffer));
               }));
}

// save_pak_slot(channel, slot) -> status; the game gathered into the slot
ZEPHR_FUNC void func_80142450_521B60(uint8_t* rdram, zephr_context* ctx) {
    return_u32(ctx, save_slot(rdram, ctx, static_cast<uint8_t>(arg_u32(ctx, 0)), arg_u32(ctx, 1) & 0xFF));
}

// load_pak_slot_for_player(channel, slot, player) -> status; only the player's side record restored
ZEPHR_FUNC void func_801424D0_521BE0(uint8_t* rdram, zephr_context* ctx) {
    const uint8_t channel = static_cast<uint8_t>(arg_u32(ctx, 0));
    const uint32_t slot = arg_u32(ctx, 1) & 0xFF;
    const uint32_t player = arg_u32(ctx, 2) & 0xFF;
    return_u32(ctx, load_slot(rdram, ctx, channel, slot, [&](uint32_t buffer) {
                   return status_of(call_guest(rdram, ctx, s11::restore_player_slot_image, player, buffer));
               }));
}

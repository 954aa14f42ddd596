// The game kernel's cartridge records, as a memory format: its two PI
// handles, its one I/O request with the reply queue, and the state of the
// one-shot decoder's ROM input stream. Guest addresses and field offsets only.
#pragma once

#include <cstdint>

#include "velquora/game_globals.h"

namespace velquora::kernel {

namespace pi_records {
inline constexpr uint32_t cart_handle = globals::cart_handle;   // word: the handle osCartRomInit answered
inline constexpr uint32_t sram_handle = globals::sram_handle;   // word: the SRAM handle once set up
inline constexpr uint32_t sram_handle_record = globals::sram_handle_record;
inline constexpr uint32_t io_request = globals::io_request;    // the OSIoMesg of every transfer
inline constexpr uint32_t reply_queue = globals::pi_reply_queue;   // OSMesgQueue, created by the game thread

// OSPiHandle fields.
inline constexpr uint32_t handle_type = 0x04;           // u8
inline constexpr uint32_t handle_latency = 0x05;        // u8
inline constexpr uint32_t handle_page_size = 0x06;      // u8
inline constexpr uint32_t handle_rel_duration = 0x07;   // u8
inline constexpr uint32_t handle_pulse = 0x08;          // u8
inline constexpr uint32_t handle_domain = 0x09;         // u8
inline constexpr uint32_t handle_base_address = 0x0C;
inline constexpr uint32_t handle_speed = 0x10;
inline constexpr uint32_t handle_transfer_info = 0x14;  // 96 bytes
inline constexpr uint32_t handle_transfer_info_size = 96;
inline constexpr uint32_t sram_base_address = 0xA8000000;

// OSIoMesg fields.
inline constexpr uint32_t request_priority = 0x02;      // u8
inline constexpr uint32_t request_reply_queue = 0x04;
inline constexpr uint32_t request_ram_address = 0x08;
inline constexpr uint32_t request_device_address = 0x0C;
inline constexpr uint32_t request_size = 0x10;
}  // namespace pi_records

// The one-shot decoder's input stream.
namespace rom_stream {
inline constexpr uint32_t chunk_rom = globals::rom_stream_chunk_rom;       // ROM offset of the next chunk
inline constexpr uint32_t position = globals::rom_stream_position;        // ROM offset of the next input byte
inline constexpr uint32_t not_yet_read = globals::rom_stream_not_yet_read;    // s32
inline constexpr uint32_t left_to_decode = globals::rom_stream_left_to_decode;  // s32, minus one
inline constexpr uint32_t left_in_buffer = globals::rom_stream_left_in_buffer;  // s32
inline constexpr uint32_t pass = globals::rom_stream_pass;            // u16
inline constexpr uint32_t stride = globals::rom_stream_stride;          // u16
inline constexpr uint32_t buffer = globals::rom_stream_buffer;
inline constexpr uint32_t buffer_size = 0x2000;
inline constexpr uint32_t block_alignment = 16;
}  // namespace rom_stream

}  // namespace velquora::kernel

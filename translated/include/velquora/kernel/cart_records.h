// The game kernel's cartridge records, as a memory format: its two PI
// handles, its one I/O request with the reply queue, and the state of the
// one-shot decoder's ROM input stream. Guest addresses and field offsets only.
#pragma once

#include <cstdint>

namespace velquora::kernel {

namespace pi_records {
inline constexpr uint32_t cart_handle = 0x8005CD98;   // word: the handle osCartRomInit answered
inline constexpr uint32_t sram_handle = 0x8005CD9C;   // word: the SRAM handle once set up
inline constexpr uint32_t sram_handle_record = 0x8005CDA0;
inline constexpr uint32_t io_request = 0x8005CD80;    // the OSIoMesg of every transfer
inline constexpr uint32_t reply_queue = 0x8005C268;   // OSMesgQueue, created by the game thread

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
inline constexpr uint32_t chunk_rom = 0x8005D010;       // ROM offset of the next chunk
inline constexpr uint32_t position = 0x8005D014;        // ROM offset of the next input byte
inline constexpr uint32_t not_yet_read = 0x8005D018;    // s32
inline constexpr uint32_t left_to_decode = 0x8005D01C;  // s32, minus one
inline constexpr uint32_t left_in_buffer = 0x8005D020;  // s32
inline constexpr uint32_t pass = 0x8005D024;            // u16
inline constexpr uint32_t stride = 0x8005D026;          // u16
inline constexpr uint32_t buffer = 0x80089518;
inline constexpr uint32_t buffer_size = 0x2000;
inline constexpr uint32_t block_alignment = 16;
}  // namespace rom_stream

}  // namespace velquora::kernel

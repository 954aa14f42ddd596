// The controller pak as the game sees it: one inserted pak on controller 0
// holding exactly one file, file 0, that already belongs to this game. The
// file's byte k is byte k of the save image, so reads and writes go straight
// to save memory. Every answer is fixed and succeeds, except for a file other
// than 0.
#pragma once

#include <cstdint>

#include "zephr/func.h"

namespace vantrel {

namespace os_pfs {  // OSPfs, console layout
inline constexpr uint32_t status = 0x00;
inline constexpr uint32_t queue = 0x04;
inline constexpr uint32_t channel = 0x08;
}  // namespace os_pfs

namespace os_pfs_state {  // OSPfsState, console layout
inline constexpr uint32_t file_size = 0x00;
inline constexpr uint32_t game_code = 0x04;
inline constexpr uint32_t company_code = 0x08;
inline constexpr uint32_t ext_name = 0x0A;
inline constexpr uint32_t game_name = 0x0E;
}  // namespace os_pfs_state

inline constexpr int32_t pfs_ok = 0;
inline constexpr int32_t pfs_err_invalid = 5;

inline constexpr uint32_t pak_file_size = 0x1000;
inline constexpr uint32_t pak_game_code = 0x4E584B45;  // "NXKE"
inline constexpr uint16_t pak_company_code = 0x4134;
inline constexpr uint32_t pak_free_bytes = 0x6B00;

inline constexpr uint8_t pfs_flag_read = 0;
inline constexpr uint8_t pfs_flag_write = 1;

// Whether VQ_TRACE_PFS is set: every pak call then prints one "[pfs]" line.
bool pfs_trace_enabled();

// Status 1, queue and channel into the OSPfs record at `pfs`.
void init_pfs_record(uint8_t* rdram, uint32_t pfs, uint32_t queue, int32_t channel);

// The pak calls, arguments in console order, each returning its status.
int32_t pfs_init(uint8_t* rdram, uint32_t queue, uint32_t pfs, int32_t channel);
int32_t pfs_init_pak(uint8_t* rdram, uint32_t queue, uint32_t pfs, int32_t channel);
int32_t pfs_is_plug(uint8_t* rdram, uint32_t queue, uint32_t pattern);
int32_t pfs_num_files(uint8_t* rdram, uint32_t pfs, uint32_t max_files, uint32_t used_files);
int32_t pfs_free_blocks(uint8_t* rdram, uint32_t pfs, uint32_t bytes_free);
int32_t pfs_find_file(uint8_t* rdram, uint32_t pfs, uint32_t company, uint32_t game_code, uint32_t name,
                      uint32_t extension, uint32_t file_number);
int32_t pfs_allocate_file(uint8_t* rdram, uint32_t pfs, uint32_t company, uint32_t game_code, uint32_t name,
                          uint32_t extension, int32_t size, uint32_t file_number);
int32_t pfs_file_state(uint8_t* rdram, uint32_t pfs, int32_t file, uint32_t state);
int32_t pfs_read_write_file(uint8_t* rdram, uint32_t pfs, int32_t file, uint8_t flag, int32_t offset, int32_t size,
                            uint32_t data);
int32_t pfs_delete_file(uint8_t* rdram, uint32_t pfs, uint32_t company, uint32_t game_code, uint32_t name,
                        uint32_t extension);
int32_t pfs_repair_id(uint8_t* rdram, uint32_t pfs);
int32_t pfs_checker(uint8_t* rdram, uint32_t pfs);

}  // namespace vantrel

// The pak check has no caller and so no table entry.
ZEPHR_FUNC void osPfsChecker_zephr(uint8_t* rdram, zephr_context* ctx);

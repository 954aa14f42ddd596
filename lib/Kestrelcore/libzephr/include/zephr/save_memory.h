// Save memory: one save image in host memory serves every save access of the
// game at once, and a save thread writes the whole image to one file (through
// the safe-write routine) shortly after it changes. A burst of changes is
// debounced into one write, 10 ms after its last change.
#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>

#include "zephr/context.h"

namespace zephr {

// 0x200 and 0x800 for the two EEPROMs (1, 2), 0x8000 for SRAM (3), 0x20000
// for flash (4) and for "all kinds" (5); 0 for any other type.
std::size_t save_size_for_type(int32_t save_type);

// user data folder / "saves" / subfolder (left out when empty) / name + ".bin"
std::filesystem::path make_save_file_path(const std::string& subfolder, const std::string& name);
std::filesystem::path get_save_file_path();

// The save thread ends at the end of the first cycle in which this reports
// the program's exit.
using ExitRequested = bool (*)();

// Names the save file after the selected game, sizes the image by the save
// type in effect, loads the file and starts the save thread. Starting it a
// second time while it runs throws std::logic_error.
void init_saving(uint8_t* rdram, ExitRequested exit_requested);
// Waits for the save thread's last cycle, if it was started.
void join_saving_thread();

// Copies between guest memory (byte i at guest byte address + i) and the
// image at `offset`. An access reaching past the image's end is clipped to it.
void save_write(uint8_t* rdram, gpr guest_address, uint32_t offset, uint32_t length);
void save_read(uint8_t* rdram, gpr guest_address, uint32_t offset, uint32_t length);
void save_write_host(const uint8_t* source, uint32_t offset, uint32_t length);
void save_fill(uint32_t offset, uint32_t length, uint8_t value);

// Switches to another save file: the old file first receives every change
// made before the call, then the image is replaced by the new file's
// contents (zeros when there is none).
void change_save_file(const std::string& subfolder, const std::string& name);

// Reads the current save file (or its backup) into the image; the part of
// the image the file does not cover becomes zero.
void load_save_file();
// Writes the image to the current save file; a failure is shown to the user
// and the next change tries again.
void write_save_file();

using SaveChangedHook = void (*)(uint32_t offset, uint32_t length);  // after every change of the image
using SaveWrittenHook = void (*)(const std::filesystem::path& path);  // after every committed write
void set_save_changed_hook(SaveChangedHook hook);
void set_save_written_hook(SaveWrittenHook hook);
void notify_save_changed(uint32_t offset, uint32_t length);

// Drops the image, the path, the hooks and the pending signals; the save
// thread must have been joined.
void reset_saving_for_tests();

}  // namespace zephr

// The cartridge ROM image: the whole cartridge in host memory, byte i being
// ROM offset i in the cartridge's big-endian order. Empty until the stored
// ROM is loaded; it may be replaced once more (a patched copy) before the
// game starts and is read without a lock afterwards.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

namespace zephr {

// Takes ownership of `bytes` as the new image; the previous one is released.
void set_rom_contents(std::vector<uint8_t>&& bytes);
std::span<const uint8_t> get_rom();
bool is_rom_loaded();

}  // namespace zephr

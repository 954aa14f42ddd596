/*
 * Holds the one ROM image; spans from get_rom point into it and must not outlive the next
 * set_rom_contents.
 */
#include "zephr/rom_image.h"

namespace zephr {
namespace {

std::vector<uint8_t>& rom() {
    static std::vector<uint8_t> image;
    return image;
}

}  // namespace

void set_rom_contents(std::vector<uint8_t>&& bytes) {
    std::vector<uint8_t> previous = std::move(rom());
    rom() = std::move(bytes);
}

std::span<const uint8_t> get_rom() {
    return rom();
}

bool is_rom_loaded() {
    return !rom().empty();
}

}  // namespace zephr

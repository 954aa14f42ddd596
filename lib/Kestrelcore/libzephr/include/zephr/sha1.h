// SHA-1 of a byte range, for naming a cartridge dump the way dump lists and
// `sha1sum` do. Not used for anything that needs a secure digest.
#pragma once

#include <cstdint>
#include <span>
#include <string>

namespace zephr {

// 40 lower-case hexadecimal digits.
std::string sha1_hex(std::span<const uint8_t> bytes);

}  // namespace zephr

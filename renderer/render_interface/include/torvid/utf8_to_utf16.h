// UTF-8 to UTF-16 conversion for the renderer's texts (thread names among
// them), with the error reports the renderer expects.
#pragma once

#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>

namespace win32 {

// The error code of a conversion that met an invalid UTF-8 sequence.
inline constexpr std::uint32_t errorNoUnicodeTranslation = 1113;

class Utf8ConversionException : public std::runtime_error {
public:
    Utf8ConversionException(const std::string& message, std::uint32_t errorCode)
        : std::runtime_error(message), code(errorCode) {}

    std::uint32_t errorCode() const noexcept { return code; }

private:
    std::uint32_t code;
};

// Converts the `utf8.size()` bytes of `utf8` (zero bytes included).
// Throws std::overflow_error when the input is longer than 2147483647 bytes,
// and Utf8ConversionException (errorNoUnicodeTranslation) when it is not
// well-formed UTF-8: a stray or missing continuation byte, an overlong
// form, an encoded surrogate or a value above U+10FFFF.
std::u16string Utf8ToUtf16(std::string_view utf8);

}  // namespace win32

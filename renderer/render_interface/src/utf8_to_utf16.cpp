#include "torvid/utf8_to_utf16.h"

#include <cstddef>
#include <limits>

namespace win32 {
namespace {

[[noreturn]] void throwInvalidSequence() {
    throw Utf8ConversionException("Invalid UTF-8 sequence found in input string.", errorNoUnicodeTranslation);
}

bool isContinuation(unsigned char byte) {
    return (byte & 0xC0) == 0x80;
}

// Decodes the code point that starts at `bytes[at]`, moves `at` past it.
// The bounds of the second byte exclude overlong forms, surrogates and
// values above U+10FFFF.
char32_t decodeOne(std::string_view bytes, std::size_t& at) {
    const auto lead = static_cast<unsigned char>(bytes[at]);
    if (lead < 0x80) {
        at += 1;
        return lead;
    }
    std::size_t length = 0;
    unsigned char secondMin = 0x80;
    unsigned char secondMax = 0xBF;
    char32_t value = 0;
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
        value = lead & 0x1F;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        value = lead & 0x0F;
        if (lead == 0xE0)
            secondMin = 0xA0;
        else if (lead == 0xED)
            secondMax = 0x9F;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        value = lead & 0x07;
        if (lead == 0xF0)
            secondMin = 0x90;
        else if (lead == 0xF4)
            secondMax = 0x8F;
    } else {
        throwInvalidSequence();
    }
    if (bytes.size() - at < length)
        throwInvalidSequence();
    const auto second = static_cast<unsigned char>(bytes[at + 1]);
    if (second < secondMin || second > secondMax)
        throwInvalidSequence();
    value = (value << 6) | (second & 0x3F);
    for (std::size_t i = 2; i < length; i++) {
        const auto next = static_cast<unsigned char>(bytes[at + i]);
        if (!isContinuation(next))
            throwInvalidSequence();
        value = (value << 6) | (next & 0x3F);
    }
    at += length;
    return value;
}

}  // namespace

std::u16string Utf8ToUtf16(std::string_view utf8) {
    if (utf8.empty())
        return {};
    if (utf8.size() > static_cast<std::size_t>(std::numeric_limits<std::int32_t>::max()))
        throw std::overflow_error("Input string too long: size_t-length doesn't fit into int.");

    std::u16string result;
    result.reserve(utf8.size());
    std::size_t at = 0;
    while (at < utf8.size()) {
        const char32_t codePoint = decodeOne(utf8, at);
        if (codePoint < 0x10000) {
            result.push_back(static_cast<char16_t>(codePoint));
        } else {
            const char32_t offset = codePoint - 0x10000;
            result.push_back(static_cast<char16_t>(0xD800 + (offset >> 10)));
            result.push_back(static_cast<char16_t>(0xDC00 + (offset & 0x3FF)));
        }
    }
    return result;
}

}  // namespace win32

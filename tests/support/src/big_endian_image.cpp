/*
 * Appends values to a growing byte buffer, high byte first whatever the host's order, since wider
 * values are split by shifts down to single bytes. The calls chain, so code reads in layout order.
 */
#include "testbench/big_endian_image.h"

#include <cstring>

namespace testbench {

BigEndianImage& BigEndianImage::u8(uint8_t v) {
    data_.push_back(v);
    return *this;
}
BigEndianImage& BigEndianImage::u16(uint16_t v) {
    return u8(static_cast<uint8_t>(v >> 8)).u8(static_cast<uint8_t>(v));
}
BigEndianImage& BigEndianImage::u32(uint32_t v) {
    return u16(static_cast<uint16_t>(v >> 16)).u16(static_cast<uint16_t>(v));
}
BigEndianImage& BigEndianImage::f32(float v) {
    uint32_t bits;
    std::memcpy(&bits, &v, 4);
    return u32(bits);
}
BigEndianImage& BigEndianImage::bytes(const std::vector<uint8_t>& v) {
    data_.insert(data_.end(), v.begin(), v.end());
    return *this;
}
BigEndianImage& BigEndianImage::text(const std::string& v) {
    data_.insert(data_.end(), v.begin(), v.end());
    return *this;
}
BigEndianImage& BigEndianImage::pad_to(std::size_t size, uint8_t fill) {
    if (data_.size() < size) data_.resize(size, fill);
    return *this;
}
// Rounds the size up to a multiple of a nonzero alignment: 13 bytes at alignment 8 give 20 / 8 * 8
// = 16, while 16 stay 16.
BigEndianImage& BigEndianImage::align(std::size_t alignment, uint8_t fill) {
    return pad_to((data_.size() + alignment - 1) / alignment * alignment, fill);
}
BigEndianImage& BigEndianImage::put_u32(std::size_t offset, uint32_t v) {
    for (int i = 0; i < 4; ++i) data_.at(offset + i) = static_cast<uint8_t>(v >> (24 - 8 * i));
    return *this;
}

}  // namespace testbench

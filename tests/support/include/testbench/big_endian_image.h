// A byte image built in the cartridge's big-endian order (ROM images, file
// contents, patch data), written word by word as the game would see it.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace testbench {

class BigEndianImage {
public:
    BigEndianImage& u8(uint8_t v);
    BigEndianImage& u16(uint16_t v);
    BigEndianImage& u32(uint32_t v);
    BigEndianImage& f32(float v);
    BigEndianImage& bytes(const std::vector<uint8_t>& v);
    BigEndianImage& text(const std::string& v);  // no terminating zero
    BigEndianImage& pad_to(std::size_t size, uint8_t fill = 0);
    BigEndianImage& align(std::size_t alignment, uint8_t fill = 0);
    // Overwrites a word at an offset already written.
    BigEndianImage& put_u32(std::size_t offset, uint32_t v);

    std::size_t size() const { return data_.size(); }
    const std::vector<uint8_t>& data() const { return data_; }

private:
    std::vector<uint8_t> data_;
};

}  // namespace testbench

// Builds BPS patches for tests, action by action, written from the format
// itself. The three CRC-32 words are computed unless a test overrides one.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace testbench {

class BpsBuilder {
public:
    BpsBuilder(std::span<const uint8_t> source, uint64_t target_size);

    BpsBuilder& metadata(const std::string& text);
    BpsBuilder& source_read(uint64_t length);
    BpsBuilder& target_read(const std::vector<uint8_t>& bytes);
    BpsBuilder& source_copy(int64_t delta, uint64_t length);
    BpsBuilder& target_copy(int64_t delta, uint64_t length);
    // Raw bytes among the actions (a cut number, a stray byte).
    BpsBuilder& raw(const std::vector<uint8_t>& bytes);
    BpsBuilder& source_size(uint64_t size);
    BpsBuilder& target_crc(uint32_t crc);

    // The patch; `target` is the output the actions make (for its CRC).
    std::vector<uint8_t> build(std::span<const uint8_t> target) const;

    static void put_number(std::vector<uint8_t>& out, uint64_t value);
    static uint32_t crc32_of(std::span<const uint8_t> bytes);

private:
    void action(uint64_t command, uint64_t length);
    void put_signed(int64_t value);

    std::vector<uint8_t> source_;
    uint64_t source_size_;
    uint64_t target_size_;
    std::string metadata_;
    std::vector<uint8_t> actions_;
    std::optional<uint32_t> target_crc_;
};

}  // namespace testbench

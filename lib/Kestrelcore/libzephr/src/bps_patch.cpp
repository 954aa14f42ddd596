/*
 * Builds a target image from a source image and a BPS patch, both held in memory. The reader walks
 * the patch once, front to back: the sizes and metadata, the actions that append to the output,
 * then three checksums in the last twelve bytes. A cut number, a range outside the source or the
 * output, or a checksum mismatch gives bps_malformed. The caller's target is replaced only after
 * the last check has passed.
 */
#include "zephr/bps_patch.h"

#include <zlib.h>

#include <algorithm>
#include <cstring>
#include <optional>

namespace zephr::mods {
namespace {

constexpr std::size_t checksum_bytes = 12;

// A cursor over a patch of at least 4 bytes. position_ never passes the end, so subtracting it
// from the size cannot wrap.
class PatchReader {
public:
    explicit PatchReader(std::span<const uint8_t> patch) : patch_(patch) {}

    // Base-128 digits, lowest first, with the high bit marking the last byte. Adding the weight
    // after a continued byte gives each value a single encoding: 0xFF is 127, and the pair 0x00
    // 0x80 is 0 + 128 + 0 = 128.
    std::optional<uint64_t> number() {
        uint64_t value = 0;
        uint64_t weight = 1;
        while (position_ < patch_.size()) {
            const uint8_t b = patch_[position_++];
            // A number too large for 64 bits is as unreadable as a cut one.
            if (weight > (uint64_t{1} << 56)) return std::nullopt;
            value += (b & 0x7F) * weight;
            if (b & 0x80) return value;
            weight <<= 7;
            value += weight;
        }
        return std::nullopt;
    }
    // The lowest bit is the sign and the rest the magnitude: 4 reads as 2 and 5 as -2.
    std::optional<int64_t> signed_number() {
        const auto n = number();
        if (!n) return std::nullopt;
        const auto magnitude = static_cast<int64_t>(*n >> 1);
        return (*n & 1) ? -magnitude : magnitude;
    }
    std::optional<uint32_t> word() {
        if (patch_.size() - position_ < 4) return std::nullopt;
        const uint32_t w = uint32_t(patch_[position_]) | uint32_t(patch_[position_ + 1]) << 8 |
                           uint32_t(patch_[position_ + 2]) << 16 | uint32_t(patch_[position_ + 3]) << 24;
        position_ += 4;
        return w;
    }
    bool skip(uint64_t count) {
        if (count > patch_.size() - position_) return false;
        position_ += static_cast<std::size_t>(count);
        return true;
    }
    std::size_t position() const { return position_; }

private:
    std::span<const uint8_t> patch_;
    std::size_t position_ = 4;  // after the magic
};

// An empty range gives 0, zlib's starting value.
uint32_t crc32_of(std::span<const uint8_t> bytes) {
    uLong crc = crc32(0L, Z_NULL, 0);
    // zlib takes at most 4 GiB per call.
    constexpr std::size_t chunk = 1u << 30;
    for (std::size_t at = 0; at < bytes.size(); at += chunk) {
        const std::size_t n = std::min(chunk, bytes.size() - at);
        crc = crc32(crc, bytes.data() + at, static_cast<uInt>(n));
    }
    return static_cast<uint32_t>(crc);
}

}  // namespace

int apply_bps_patch(std::span<const uint8_t> source, std::span<const uint8_t> patch, std::vector<uint8_t>& target) {
    static constexpr uint8_t magic[4] = {'B', 'P', 'S', '1'};
    if (patch.size() < 4 || std::memcmp(patch.data(), magic, 4) != 0) return bps_malformed;

    PatchReader reader(patch);
    const auto source_size = reader.number();
    const auto target_size = reader.number();
    const auto metadata_size = reader.number();
    if (!source_size || !target_size || !metadata_size || !reader.skip(*metadata_size)) return bps_malformed;
    if (*source_size != source.size()) return bps_wrong_source;
    if (*target_size > bps_max_target_size) return bps_malformed;

    std::vector<uint8_t> output;
    output.reserve(static_cast<std::size_t>(*target_size));
    uint64_t source_offset = 0;
    uint64_t target_offset = 0;
    // The first test keeps the subtraction from wrapping when the patch is shorter than the
    // checksums.
    while (patch.size() >= checksum_bytes && reader.position() < patch.size() - checksum_bytes) {
        const auto action = reader.number();
        if (!action) return bps_malformed;
        // The low two bits pick the command and the rest hold the length less one, so 9 is command
        // 1 with length 3, and no action is empty.
        const uint64_t command = *action & 3;
        const uint64_t length = (*action >> 2) + 1;
        // Output past the stated target size is refused, so the reservation
        // is never outgrown.
        if (length > *target_size - output.size()) return bps_malformed;
        switch (command) {
        case 0:  // SourceRead
            // Reads the source at the position the output has reached, so the patch stores no
            // offset.
            if (output.size() + length > source.size()) return bps_malformed;
            output.insert(output.end(), source.begin() + static_cast<std::ptrdiff_t>(output.size()),
                          source.begin() + static_cast<std::ptrdiff_t>(output.size() + length));
            break;
        case 1: {  // TargetRead
            const std::size_t at = reader.position();
            if (!reader.skip(length)) return bps_malformed;
            output.insert(output.end(), patch.begin() + static_cast<std::ptrdiff_t>(at),
                          patch.begin() + static_cast<std::ptrdiff_t>(at + length));
            break;
        }
        case 2: {  // SourceCopy
            const auto d = reader.signed_number();
            if (!d) return bps_malformed;
            // The stored distance counts from where the previous SourceCopy ended, not from the
            // output position.
            const int64_t offset = static_cast<int64_t>(source_offset) + *d;
            if (offset < 0 || static_cast<uint64_t>(offset) > source.size() ||
                length > source.size() - static_cast<uint64_t>(offset))
                return bps_malformed;
            source_offset = static_cast<uint64_t>(offset);
            output.insert(output.end(), source.begin() + static_cast<std::ptrdiff_t>(source_offset),
                          source.begin() + static_cast<std::ptrdiff_t>(source_offset + length));
            source_offset += length;
            break;
        }
        default: {  // TargetCopy: byte by byte, as it may repeat what it writes
            const auto d = reader.signed_number();
            if (!d) return bps_malformed;
            const int64_t offset = static_cast<int64_t>(target_offset) + *d;
            // The start must lie in bytes already written, but the run may go past them: with one
            // byte of output, offset 0 and length 4 repeat that byte four times.
            if (offset < 0 || static_cast<uint64_t>(offset) >= output.size()) return bps_malformed;
            target_offset = static_cast<uint64_t>(offset);
            std::size_t at = output.size();
            output.resize(output.size() + length);
            for (uint64_t i = 0; i < length; ++i) output[at++] = output[target_offset++];
            break;
        }
        }
    }

    const auto source_crc = reader.word();
    const auto target_crc = reader.word();
    const std::size_t patch_crc_at = reader.position();
    const auto patch_crc = reader.word();
    // An action that ran into the checksums leaves too few bytes for the three words, and the
    // position test refuses anything after them.
    if (!source_crc || !target_crc || !patch_crc || reader.position() != patch.size()) return bps_malformed;
    // The patch's own checksum covers all the bytes before it, including the other two checksums.
    if (crc32_of(patch.first(patch_crc_at)) != *patch_crc || crc32_of(source) != *source_crc ||
        crc32_of(output) != *target_crc)
        return bps_malformed;

    target = std::move(output);
    return bps_applied;
}

}  // namespace zephr::mods

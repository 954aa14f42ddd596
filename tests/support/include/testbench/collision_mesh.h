// Collision data of the game's collidable tasks, built record by record in
// guest memory: 20-byte records, each a tag or surface attribute byte, faces
// with three s16 vertices from +2, nodes with a run index and bounds, and the
// end tag 0xFF. Header-only.
#pragma once

#include <cstdint>

#include "testbench/guest_memory.h"

namespace testbench {

struct P3 {
    int16_t x, y, z;
};
// Collision data built record by record; every record is cleared first.
class Mesh {
public:
    Mesh(testbench::GuestMemory& mem, uint32_t base) : mem_(mem), base_(base), next_(base) {}
    uint32_t address() const { return base_; }
    uint32_t tag(uint8_t tag) {
        const uint32_t at = take();
        mem_.write_u8(at, tag);
        return at;
    }
    uint32_t header() { return tag(0xFD); }
    uint32_t end() { return tag(0xFF); }
    uint32_t face(uint8_t attribute, P3 a, P3 b, P3 c) {
        const uint32_t at = tag(attribute);
        const P3 v[3] = {a, b, c};
        for (int i = 0; i < 3; ++i) put(at + 2 + 6 * i, v[i]);
        return at;
    }
    uint32_t node(uint8_t tag_byte, int16_t run_index, P3 lo, P3 hi) {
        const uint32_t at = tag(tag_byte);
        mem_.write_u16(at + 4, static_cast<uint16_t>(run_index));
        put(at + 8, lo);
        put(at + 14, hi);
        return at;
    }

private:
    uint32_t take() {
        const uint32_t at = next_;
        next_ += 20;
        for (uint32_t i = 0; i < 20; ++i) mem_.write_u8(at + i, 0);
        return at;
    }
    void put(uint32_t at, P3 p) {
        mem_.write_u16(at, static_cast<uint16_t>(p.x));
        mem_.write_u16(at + 2, static_cast<uint16_t>(p.y));
        mem_.write_u16(at + 4, static_cast<uint16_t>(p.z));
    }
    testbench::GuestMemory& mem_;
    uint32_t base_, next_;
};

}  // namespace testbench

// A buffer that is only a device address, for records that resolve buffer
// references without a device.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "torvid/render_objects.h"

namespace torvid::testing_support {

class AddressedBuffer : public RenderBuffer {
public:
    explicit AddressedBuffer(std::uint64_t address_) : address(address_) {}
    void* map(std::uint32_t, const RenderRange*) override { return nullptr; }
    void unmap(std::uint32_t, const RenderRange*) override {}
    std::unique_ptr<RenderBufferFormattedView> createBufferFormattedView(RenderFormat) override { return nullptr; }
    void setName(const std::string&) override {}
    std::uint64_t getDeviceAddress() const override { return address; }

    std::uint64_t address;
};

}  // namespace torvid::testing_support

/*
 * Provides the guest memory and the starting context that tests run guest code against. The full
 * address range is reserved but just its usable part is opened for reading and writing. The
 * fixture guards the stack's range, so a record that a test places there is reported as a failure,
 * while writes made inside a guest code scope are let through.
 */
#include "testbench/guest_memory.h"

#include <cstdlib>

#include "platform/memory.h"

namespace testbench {

GuestMemory::GuestMemory() {
    base_ = static_cast<uint8_t*>(platform::reserve_address_space(zephr::guest_memory_reserve));
    if (base_ == nullptr || !platform::protect_pages(base_, zephr::guest_memory_usable, platform::PageAccess::read_write)) {
        ADD_FAILURE() << "could not reserve guest memory";
        std::abort();
    }
}

GuestMemory::~GuestMemory() {
    platform::release_address_space(base_, zephr::guest_memory_reserve);
}

void GuestMemory::write_words(uint32_t address, const std::vector<uint32_t>& words) {
    for (std::size_t i = 0; i < words.size(); ++i) write_u32(address + static_cast<uint32_t>(i * 4), words[i]);
}

void GuestMemory::write_bytes(uint32_t address, const std::vector<uint8_t>& bytes) {
    check_record(address, static_cast<uint32_t>(bytes.size()));
    zephr::copy_to_guest(base_, address, bytes.data(), static_cast<uint32_t>(bytes.size()));
}

// The loop tests the character after writing it, so the terminator is written too.
void GuestMemory::write_string(uint32_t address, const char* text) {
    uint32_t i = 0;
    do {
        write_u8(address + i, static_cast<uint8_t>(text[i]));
    } while (text[i++] != '\0');
}

// Each word holds its own index, so a value read back names its entry: the word at address + 20 is
// 5.
void GuestMemory::write_sentinel_table(uint32_t address, uint32_t count) {
    for (uint32_t i = 0; i < count; ++i) write_u32(address + i * 4, i);
}

namespace {
// A depth instead of a flag keeps the outer scope active when a nested one ends. It is per thread,
// so one thread's scope does not excuse another's writes.
thread_local int t_guest_code_depth = 0;
}  // namespace

GuestCodeScope::GuestCodeScope() { ++t_guest_code_depth; }
GuestCodeScope::~GuestCodeScope() { --t_guest_code_depth; }
bool GuestCodeScope::active() { return t_guest_code_depth > 0; }

void GuestMemory::record_on_stack(uint32_t address) {
    // One report per memory is enough, since later records there would repeat it.
    if (GuestCodeScope::active() || reported_) return;
    reported_ = true;
    ADD_FAILURE() << std::hex << "a record written at 0x" << address << " lies in the guest stack's range [0x"
                  << guard_begin_ << ", 0x" << guard_end_ << "), where a routine's frame would overwrite it";
}

std::vector<uint8_t> GuestMemory::bytes(uint32_t address, uint32_t length) const {
    std::vector<uint8_t> out(length);
    zephr::copy_from_guest(base_, address, out.data(), length);
    return out;
}

GuestTest::GuestTest() {
    zephr::reset_context(&ctx);
    ctx.r29 = zephr::guest_address(initial_sp);
    mem.guard_stack(stack_begin, stack_end);
}

}  // namespace testbench

#include "n64zephr/executable_block.h"

#include <cstring>

#include "platform/memory.h"

// The host unwinder's registration of a run-time .eh_frame section.
extern "C" void __register_frame(const void* begin);
extern "C" void __deregister_frame(const void* begin);

namespace N64Zephr {

namespace {

void put_u32(std::vector<uint8_t>& out, uint32_t value) {
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<uint8_t>(value >> (8 * i)));
}
void put_u64(std::vector<uint8_t>& out, uint64_t value) {
    for (int i = 0; i < 8; ++i) out.push_back(static_cast<uint8_t>(value >> (8 * i)));
}
void pad_and_set_length(std::vector<uint8_t>& out, size_t start) {
    while ((out.size() - start) % 8 != 0) out.push_back(0);  // DW_CFA_nop
    uint32_t length = static_cast<uint32_t>(out.size() - start - 4);
    std::memcpy(&out[start], &length, 4);
}

// DWARF numbers of the x86-64 registers the frame saves.
constexpr uint8_t dwarf_rbx = 3, dwarf_rbp = 6, dwarf_r12 = 12, dwarf_r13 = 13, dwarf_r14 = 14, dwarf_r15 = 15,
                  dwarf_rsp = 7, dwarf_rip = 16;

// One CIE for the x86-64 call frame, then one FDE per range describing the
// fixed prologue: push rbx (1 byte), push r12..r15 (2 bytes each), push rbp
// (1 byte), sub rsp, 8 (4 bytes).
std::vector<uint8_t> build_frame_info(uintptr_t code, const std::vector<ExecutableBlock::FrameRange>& frames) {
    std::vector<uint8_t> out;
    size_t cie = out.size();
    put_u32(out, 0);            // length, set below
    put_u32(out, 0);            // CIE id
    out.push_back(1);           // version
    out.insert(out.end(), {'z', 'R', 0});
    out.push_back(1);           // code alignment
    out.push_back(0x78);        // data alignment -8
    out.push_back(dwarf_rip);   // return address column
    out.push_back(1);           // augmentation data length
    out.push_back(0x00);        // pointers are absolute 8-byte values
    out.insert(out.end(), {0x0c, dwarf_rsp, 8});       // CFA = rsp + 8
    out.insert(out.end(), {uint8_t(0x80 | dwarf_rip), 1});  // rip at CFA - 8
    pad_and_set_length(out, cie);

    static const uint8_t prologue_rules[] = {
        0x41, 0x0e, 16, uint8_t(0x80 | dwarf_rbx), 2,  // after push rbx
        0x42, 0x0e, 24, uint8_t(0x80 | dwarf_r12), 3,
        0x42, 0x0e, 32, uint8_t(0x80 | dwarf_r13), 4,
        0x42, 0x0e, 40, uint8_t(0x80 | dwarf_r14), 5,
        0x42, 0x0e, 48, uint8_t(0x80 | dwarf_r15), 6,
        0x41, 0x0e, 56, uint8_t(0x80 | dwarf_rbp), 7,
        0x44, 0x0e, 64,
    };
    for (const auto& [begin, end] : frames) {
        if (end <= begin) continue;
        size_t fde = out.size();
        put_u32(out, 0);
        put_u32(out, static_cast<uint32_t>(out.size() - cie));  // back to the CIE
        put_u64(out, code + begin);
        put_u64(out, end - begin);
        out.push_back(0);  // no augmentation data
        out.insert(out.end(), std::begin(prologue_rules), std::end(prologue_rules));
        pad_and_set_length(out, fde);
    }
    put_u32(out, 0);  // end of the section
    return out;
}

}  // namespace

std::unique_ptr<ExecutableBlock> ExecutableBlock::create(const uint8_t* bytes, size_t size,
                                                         const std::vector<FrameRange>& frames) {
    const size_t page = platform::page_size();
    const size_t mapped = ((size == 0 ? 1 : size) + page - 1) / page * page;
    void* pages = platform::reserve_address_space(mapped);
    if (pages == nullptr) return nullptr;
    if (!platform::protect_pages(pages, mapped, platform::PageAccess::read_write)) {
        platform::release_address_space(pages, mapped);
        return nullptr;
    }
    std::memcpy(pages, bytes, size);
    if (!platform::protect_pages(pages, mapped, platform::PageAccess::read_execute)) {
        platform::release_address_space(pages, mapped);
        return nullptr;
    }
    std::unique_ptr<ExecutableBlock> block(new ExecutableBlock());
    block->data_ = static_cast<uint8_t*>(pages);
    block->size_ = size;
    block->mapped_ = mapped;
    if (!frames.empty()) {
        block->frame_info_ = build_frame_info(reinterpret_cast<uintptr_t>(pages), frames);
        __register_frame(block->frame_info_.data());
    }
    return block;
}

ExecutableBlock::~ExecutableBlock() {
    if (!frame_info_.empty()) __deregister_frame(frame_info_.data());
    platform::release_address_space(data_, mapped_);
}

}  // namespace N64Zephr

/*
 * Turns one translated operation at a time into x86-64 machine code and packages the result as
 * executable memory. Between emit_function_begin and emit_function_end the emit methods append
 * instructions through guarded(), which turns an assembler error into the sticky failed_ flag.
 * Targets and addresses not yet known are held in LiveGeneratorState as labels, pointer slots and
 * jump tables. finish() adds the out-of-range switch exits, copies the code to its final place,
 * fills the tables and hands everything the code points at to the output, which has to outlive the
 * running code.
 */
#include "n64zephr/live_generator.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <deque>

#include "live_generator_emitter.h"
#include "n64zephr/jit_helpers.h"
#include "register_plan.h"

namespace N64Zephr {

using Xbyak::Label;

// Bookkeeping that lasts for the whole generation, apart from the label and jump table names,
// which belong to one function and are cleared by emit_function_end. The pointers to labels and
// slots kept here stay valid because their storage does not move.
struct LiveGeneratorState {
    // One bounds check that needs an exit stub. emit_switch_begin records it and finish() binds
    // `jump` to code that calls the switch error handler with the name and the two addresses.
    struct SwitchRangeJump {
        std::string function_name;
        uint32_t jr_address;
        uint32_t table_address;
        Label* jump;
    };
    // A jump table whose names have been matched to labels. The array keeps the heap address
    // already written into the code, and its entries are filled once the final code address is
    // known.
    struct ResolvedJumpTable {
        std::vector<Label*> labels;
        std::unique_ptr<uint64_t[]> array;
    };

    std::string current_function_name;
    // Labels bound so far in the current function. A name found here can be jumped to directly,
    // and placing it a second time is an error.
    std::map<std::string, Label*> placed_labels;
    // Labels that a goto has used before they were placed. emit_label takes its entry out again,
    // so anything left at the end of the function is a jump without a target.
    std::map<std::string, Label*> pending_jumps;
    std::vector<Label*> function_labels;
    // Tells a function that has been emitted from one that merely has a label. finish() uses it to
    // refuse calls without a target and to leave the other entries of the function list null.
    std::vector<bool> function_begun;
    std::vector<size_t> function_starts;  // code offsets, in emission order
    // Entry names of the current function's jump tables. Index t here and index t in
    // jump_table_arrays describe the same table, so the two must be pushed and cleared together.
    std::vector<std::vector<std::string>> pending_jump_tables;
    std::vector<std::unique_ptr<uint64_t[]>> jump_table_arrays;
    std::vector<ResolvedJumpTable> resolved_jump_tables;
    // The key packs the target offset into the upper 32 bits and the section index into the lower
    // ones: offset 0x40 in section 2 becomes 0x0000004000000002.
    std::vector<std::pair<uint64_t, PatchSite>> reference_calls;
    // Keyed by import symbol index. Several call sites may import the same symbol, hence a
    // multimap.
    std::multimap<uint64_t, PatchSite> import_calls;
    std::vector<SwitchRangeJump> switch_range_jumps;
    std::vector<uint64_t> pending_function_calls;
    // The label behind the conditional body being emitted, or null. Since there is room for one,
    // branches cannot nest.
    Label* open_branch = nullptr;
    // The register plan of the function about to begin (none when the
    // operations are driven without `translate_function_live`).
    RegisterPlan next_plan;

    // Every label lives until the code is generated.
    std::deque<Label> labels;
    // A deque keeps references to its elements valid when it grows at the end, so the returned
    // pointer can be stored in the maps and vectors above.
    Label* new_label() { return &labels.emplace_back(); }

    // Pointer slots of the patchable call sites, in blocks that never move.
    static constexpr size_t slots_per_block = 256;
    // The slot addresses are written into the code as constants. Growing this vector, or moving it
    // to the output, moves the owning pointers but not the arrays they own.
    std::vector<std::unique_ptr<uintptr_t[]>> slot_blocks;
    size_t slots_used = 0;
    // Hands out the next slot and opens a new block at multiples of 256: slot 255 is the last one
    // of the first block, and slot 256 is element 0 of the second.
    PatchSite new_slot(uintptr_t initial) {
        if (slots_used % slots_per_block == 0) slot_blocks.push_back(std::make_unique<uintptr_t[]>(slots_per_block));
        PatchSite slot = &slot_blocks.back()[slots_used % slots_per_block];
        ++slots_used;
        *slot = initial;
        return slot;
    }
};

namespace {

// A patchable site that was never pointed anywhere: calling it is a binding
// fault of the mod loader, reported instead of jumping through a null slot.
void unbound_call_site(uint8_t*, zephr_context*) {
    std::fprintf(stderr, "Call of an unbound function from translated mod code\n");
    std::exit(1);
}

// No syscall handler is supplied for mod code; a syscall ends the program.
void report_syscall(uint8_t*, zephr_context*, uint32_t address) {
    std::fprintf(stderr, "Encountered syscall at original vram 0x%08X\n", address);
    std::exit(1);
}

// Plain functions around std::sqrt, which is overloaded, so that generated code has one definite
// address to call for each width.
float host_sqrtf(float value) { return std::sqrt(value); }
double host_sqrt(double value) { return std::sqrt(value); }

// Maps a conversion to its C helper. A null result means the operation has no helper, and
// emit_unary_operation treats that as a failure.
const void* conversion_helper(UnaryOp op) {
    switch (op) {
    case UnaryOp::CvtWS: return reinterpret_cast<const void*>(&jit_cvt_w_s);
    case UnaryOp::CvtWD: return reinterpret_cast<const void*>(&jit_cvt_w_d);
    case UnaryOp::CvtLS: return reinterpret_cast<const void*>(&jit_cvt_l_s);
    case UnaryOp::CvtLD: return reinterpret_cast<const void*>(&jit_cvt_l_d);
    case UnaryOp::RoundWS: return reinterpret_cast<const void*>(&jit_round_w_s);
    case UnaryOp::RoundWD: return reinterpret_cast<const void*>(&jit_round_w_d);
    case UnaryOp::RoundLS: return reinterpret_cast<const void*>(&jit_round_l_s);
    case UnaryOp::RoundLD: return reinterpret_cast<const void*>(&jit_round_l_d);
    case UnaryOp::CeilWS: return reinterpret_cast<const void*>(&jit_ceil_w_s);
    case UnaryOp::CeilWD: return reinterpret_cast<const void*>(&jit_ceil_w_d);
    case UnaryOp::CeilLS: return reinterpret_cast<const void*>(&jit_ceil_l_s);
    case UnaryOp::CeilLD: return reinterpret_cast<const void*>(&jit_ceil_l_d);
    case UnaryOp::FloorWS: return reinterpret_cast<const void*>(&jit_floor_w_s);
    case UnaryOp::FloorWD: return reinterpret_cast<const void*>(&jit_floor_w_d);
    case UnaryOp::FloorLS: return reinterpret_cast<const void*>(&jit_floor_l_s);
    case UnaryOp::FloorLD: return reinterpret_cast<const void*>(&jit_floor_l_d);
    default: return nullptr;
    }
}

// Helpers whose argument is a double (the rest take a single).
bool helper_takes_double(UnaryOp op) {
    switch (op) {
    case UnaryOp::CvtWD: case UnaryOp::CvtLD: case UnaryOp::RoundWD: case UnaryOp::RoundLD:
    case UnaryOp::CeilWD: case UnaryOp::CeilLD: case UnaryOp::FloorWD: case UnaryOp::FloorLD: return true;
    default: return false;
    }
}

// Tells whether the helper's result is in eax and stored as 32 bits, or in rax and stored as 64. A
// wrong answer would overwrite the neighbouring half of a float slot or leave half of it stale.
bool helper_gives_word(UnaryOp op) {
    switch (op) {
    case UnaryOp::CvtWS: case UnaryOp::CvtWD: case UnaryOp::RoundWS: case UnaryOp::RoundWD:
    case UnaryOp::CeilWS: case UnaryOp::CeilWD: case UnaryOp::FloorWS: case UnaryOp::FloorWD: return true;
    default: return false;
    }
}

// Register 0 reads as zero on the MIPS processor and ignores writes. The operations that ask this
// emit nothing at all for such an output, so even a load with that target makes no memory access.
bool writes_gpr_zero(OperandKind output, const InstructionFields& f) {
    return (output == OperandKind::GprRd && f.rd == 0) || (output == OperandKind::GprRs && f.rs == 0) ||
           (output == OperandKind::GprRt && f.rt == 0);
}

// Depends on the load enumerators being contiguous, from LoadDword to LoadWordRight. A new load
// has to be placed inside that range to accept a relocated offset.
bool is_load(BinaryOp op) { return op >= BinaryOp::LoadDword && op <= BinaryOp::LoadWordRight; }

}  // namespace

// ---- output -----------------------------------------------------------------

void LiveGeneratorOutput::set_reference_call_target(size_t i, const void* target) {
    *reference_calls[i].second = reinterpret_cast<uintptr_t>(target);
}

// Points every call site of one import at the target. The code reads the slot on each call, so no
// instruction has to be rewritten; an index without call sites changes nothing.
void LiveGeneratorOutput::set_import_target(uint64_t import_symbol_index, const void* target) {
    auto [first, last] = import_calls.equal_range(import_symbol_index);
    for (auto it = first; it != last; ++it) *it->second = reinterpret_cast<uintptr_t>(target);
}

// The entry points into the pages that `code` owns, so it is cleared along with them. The block
// must not be executing when this is called.
void JitCodeBlock::release() {
    code.reset();
    entry = nullptr;
}

// Builds a small function that adds a third argument and jumps to the handler. The first two
// arguments pass through because rdi and rsi are not touched, and the handler returns straight to
// the trampoline's caller. If assembly or allocation fails, the block holds no code and its entry
// is not set.
JitCodeBlock make_jit_trampoline(void (*handler)(uint8_t*, zephr_context*, uint64_t), uint64_t value) {
    JitCodeBlock block;
    try {
        LiveGeneratorEmitter e;
        e.mov(e.rdx, value);
        e.mov(e.rax, reinterpret_cast<uint64_t>(handler));
        e.jmp(e.rax);
        e.ready();
        // A tail call keeps no frame of its own, so it needs no unwind entry.
        block.code = ExecutableBlock::create(e.getCode(), e.getSize(), {});
    } catch (const Xbyak::Error&) {
        block.code.reset();
    }
    if (block.code) block.entry = reinterpret_cast<translated_function>(const_cast<uint8_t*>(block.code->data()));
    return block;
}

// ---- construction -----------------------------------------------------------

LiveGenerator::LiveGenerator(size_t function_count, const LiveGeneratorInputs& inputs)
    : inputs_(inputs), emitter_(std::make_unique<LiveGeneratorEmitter>()),
      state_(std::make_unique<LiveGeneratorState>()) {
    // Labels exist for the full function list from the start, so a call can refer to a function
    // whose body is emitted later.
    state_->function_labels.resize(function_count);
    for (auto& label : state_->function_labels) label = state_->new_label();
    state_->function_begun.assign(function_count, false);
    // The generated syscall code calls this pointer without a test, so a null handler is replaced
    // up front.
    if (inputs_.syscall_handler == nullptr) inputs_.syscall_handler = &report_syscall;
}

// Defined here because destroying the two unique_ptr members requires the complete emitter and
// state types.
LiveGenerator::~LiveGenerator() = default;

// Runs one emission step and converts an assembler exception into failed_. Code written before the
// exception stays in the buffer, which does no harm because finish() gives out nothing once
// failed_ is set. After a successful finish() the emitter is gone, and any later step also ends up
// as a failure.
template <typename Step> void LiveGenerator::guarded(Step&& step) {
    if (!emitter_) {
        failed_ = true;
        return;
    }
    try {
        step(*emitter_);
    } catch (const Xbyak::Error&) {
        failed_ = true;
    }
}

// Has to be called before the emit_function_begin it is meant for. That call applies the plan and
// then resets it, so a function without a new plan starts with an empty one.
void LiveGenerator::set_next_plan(RegisterPlan plan) { state_->next_plan = std::move(plan); }

// ---- operations -------------------------------------------------------------

namespace {

// scratch = relocated address of the instruction's relocation target.
bool emit_relocated_address(LiveGeneratorEmitter& e, const LiveGeneratorInputs& in, const InstructionFields& f,
                            const Xbyak::Reg64& dst) {
    // The address of the table entry goes into the code, not its value. The section address is
    // therefore read at run time, and the table must stay in place as long as the code can run.
    const uint32_t* table = f.reloc_is_reference ? in.reference_section_addresses : in.section_addresses;
    if (table == nullptr) return false;
    e.mov(dst, reinterpret_cast<uint64_t>(table + f.reloc_section_index));
    // Guest addresses are kept sign-extended in 64 bits: a section at 0x80100000 is loaded as
    // 0xFFFFFFFF80100000.
    e.movsxd(dst, e.dword[dst]);
    if (f.reloc_target_offset != 0) e.alu64(Alu::add, dst, Operand::constant(f.reloc_target_offset));
    return true;
}

// Shifts `value` in place. A constant amount is masked here, so 33 with mask 31 shifts by 1. A
// variable amount goes through cl, where the host takes it modulo 32 for 32-bit operands and
// modulo 64 for 64-bit ones. As ecx is overwritten, `value` must not be held there.
void emit_shift(LiveGeneratorEmitter& e, BinaryOp op, const Xbyak::Reg& value, const Operand& amount, int mask) {
    const bool constant = amount.is_constant();
    const uint8_t count = static_cast<uint8_t>(amount.value & mask);
    if (!constant) e.load32(e.ecx, amount);
    switch (op) {
    case BinaryOp::WordShiftLeft: case BinaryOp::DwordShiftLeft:
        constant ? e.shl(value, count) : e.shl(value, e.cl); break;
    case BinaryOp::WordShiftRightLogical: case BinaryOp::DwordShiftRightLogical:
        constant ? e.shr(value, count) : e.shr(value, e.cl); break;
    default:
        constant ? e.sar(value, count) : e.sar(value, e.cl); break;
    }
}

// The guest address in scratch 0 as the host memory operand.
Xbyak::RegExp guest(LiveGeneratorEmitter& e) { return e.guest_base + e.scratch0; }

// An x86-64 address takes a signed 32-bit displacement; a larger constant has to be added
// separately.
bool fits_displacement(const Operand& o) { return o.is_constant() && o.value >= INT32_MIN && o.value <= INT32_MAX; }

// Scratch 0 = the guest address base + offset.
void guest_address_into_scratch0(LiveGeneratorEmitter& e, const Operand& base, const Operand& offset) {
    // lea forms the sum without changing the cached base register. The last path loads the base
    // first and then adds, so the offset must not be held in rax.
    if (base.is_reg() && fits_displacement(offset)) {
        e.lea(e.rax, e.ptr[base.reg + static_cast<int32_t>(offset.value)]);
    } else if (base.is_reg() && offset.is_reg()) {
        e.lea(e.rax, e.ptr[base.reg + offset.reg]);
    } else {
        e.load64(e.rax, base);
        e.alu64(Alu::add, e.rax, offset);
    }
}

// The host memory operand of guest address base + offset for the forms that
// need no byte swizzling (words and doublewords); may use scratch 0.
Xbyak::RegExp guest_operand(LiveGeneratorEmitter& e, const Operand& base, const Operand& offset) {
    // With a cached base register the address is folded into the memory operand and rax stays
    // unused. Otherwise the operand refers to rax, which must then remain unchanged until the
    // access.
    if (base.is_reg() && fits_displacement(offset)) return e.guest_base + base.reg + static_cast<int32_t>(offset.value);
    guest_address_into_scratch0(e, base, offset);
    return guest(e);
}

// A call out of generated code: the cached registers go back to the context
// before it (the callee reads and writes the context) and come back after it.
template <typename Body> void call_out(LiveGeneratorEmitter& e, Body&& body) {
    // The order matters to callers in two ways. Inside the body the context already holds the
    // current register values and can be read directly. A result left in rax or the float scratch
    // register is used after the reload, so spilling and reloading must leave those registers
    // alone.
    e.spill_cached();
    body();
    e.reload_cached();
}

// The first steps of every unaligned form, with the guest address in scratch
// 0: scratch 1 = the byte offset in the aligned word or doubleword (from its
// end for the right forms) times 8, scratch 0 = the aligned address, and
// `aligned` = the value there (a word sign-extended, or the doubleword).
void split_unaligned_address(LiveGeneratorEmitter& e, bool dword, bool left, const Xbyak::Reg64& aligned) {
    // For a word at an address ending in 1, the left form gives a shift of 1 * 8 = 8 and the right
    // form (3 - 1) * 8 = 16. For a doubleword m is 7, and shifts run from 0 to 56.
    const int m = dword ? 7 : 3;
    e.mov(e.rcx, e.rax);
    e.and_(e.ecx, m);
    // The 32-bit mask is sign-extended by the instruction, so the upper half of the guest address
    // is kept.
    e.and_(e.rax, ~static_cast<uint32_t>(m));
    // Memory holds a guest doubleword as two host-order words with the high word first. Rotating
    // by 32 puts the halves in register order, so the shifts that follow see one continuous value.
    if (dword) {
        e.mov(aligned, e.qword[guest(e)]);
        e.rol(aligned, 32);
    } else {
        e.movsxd(aligned, e.dword[guest(e)]);
    }
    if (!left) {
        e.neg(e.rcx);
        e.add(e.rcx, m);
    }
    e.shl(e.ecx, 3);
}

// Merges the loaded part into the old register value: rdx is the mask of bits to replace. For
// LoadWordLeft at offset 1, the word 0x11223344 is shifted by 8 to 0x22334400 with mask
// 0xFFFFFF00, and an old low byte of 0xAA gives 0x223344AA. The aligned value may overwrite the
// address in rax, which is not needed again.
void emit_unaligned_load(LiveGeneratorEmitter& e, BinaryOp op, const Operand& output) {
    const bool dword = op == BinaryOp::LoadDwordLeft || op == BinaryOp::LoadDwordRight;
    const bool left = op == BinaryOp::LoadDwordLeft || op == BinaryOp::LoadWordLeft;
    split_unaligned_address(e, dword, left, e.rax);
    if (dword) {
        e.mov(e.rdx, -1);
        left ? e.shl(e.rdx, e.cl) : e.shr(e.rdx, e.cl);
    } else {
        e.mov(e.edx, 0xFFFFFFFFu);
        left ? e.shl(e.edx, e.cl) : e.shr(e.edx, e.cl);
        // With bit 31 set the mask covers the upper half too, so the result's sign extension
        // replaces it. This holds for every left form and for the right form with shift 0. Other
        // right forms keep the old upper 32 bits.
        e.movsxd(e.rdx, e.edx);
    }
    left ? e.shl(e.rax, e.cl) : e.shr(e.rax, e.cl);
    if (op == BinaryOp::LoadWordLeft) e.movsxd(e.rax, e.eax);
    e.and_(e.rax, e.rdx);
    e.not_(e.rdx);
    // The inverted mask selects the old bits to keep. An output that is neither in memory nor in a
    // general register has no old value to read and counts as zero.
    if (output.is_memory()) e.and_(e.rdx, e.qword_at(output));
    else if (output.where == Operand::Where::reg) e.and_(e.rdx, output.reg);
    else e.xor_(e.edx, e.edx);
    e.or_(e.rdx, e.rax);
    e.store64(output, e.rdx);
}

// Reads the aligned word or doubleword, replaces the covered bytes and writes it back whole. For
// StoreWordLeft at offset 1, the value 0xAABBCCDD becomes 0x00AABBCC under mask 0x00FFFFFF, so the
// top byte in memory is kept. The old contents go to rdx because rax must still hold the address
// for the write.
void emit_unaligned_store(LiveGeneratorEmitter& e, StoreOp op, const Operand& value) {
    const bool dword = op == StoreOp::StoreDwordLeft || op == StoreOp::StoreDwordRight;
    const bool left = op == StoreOp::StoreDwordLeft || op == StoreOp::StoreWordLeft;
    split_unaligned_address(e, dword, left, e.rdx);
    e.load64(e.r8, value);
    left ? e.shr(e.r8, e.cl) : e.shl(e.r8, e.cl);
    if (dword) {
        e.mov(e.r9, -1);
        left ? e.shr(e.r9, e.cl) : e.shl(e.r9, e.cl);
    } else {
        e.mov(e.r9d, 0xFFFFFFFFu);
        left ? e.shr(e.r9d, e.cl) : e.shl(e.r9d, e.cl);
    }
    e.mov(e.rcx, e.r9);
    e.and_(e.r8, e.rcx);
    e.not_(e.rcx);
    e.and_(e.rdx, e.rcx);
    e.or_(e.r8, e.rdx);
    if (dword) {
        // Undoes the rotation made when the doubleword was read, so the high word is again first
        // in memory.
        e.rol(e.r8, 32);
        e.mov(e.qword[guest(e)], e.r8);
    } else {
        e.mov(e.dword[guest(e)], e.r8d);
    }
}

}  // namespace

// Emits one two-input operation: check the form, resolve the operands to registers, memory or
// constants, then compute and store. A form it does not cover sets failed_ instead of emitting a
// guess, and an operation whose target is register 0 emits nothing.
void LiveGenerator::emit_binary_operation(const BinaryOpEntry& op, const InstructionFields& f) {
    if (writes_gpr_zero(op.output, f)) return;
    const OperandKind in0 = op.inputs.inputs[0], in1 = op.inputs.inputs[1];
    if (is_float_word_kind(in0) || is_float_word_kind(in1) ||
        (is_float_word_kind(op.output) && op.op != BinaryOp::LoadWord)) {
        failed_ = true;
        return;
    }
    // The accepted input conversions produce no instructions themselves. Masking in emit_shift
    // covers the low-bit forms, a 32-bit load drops the upper half, and AsSigned64 on the first
    // input selects the signed conditions for comparisons.
    const UnaryOp op0 = op.inputs.input_ops[0], op1 = op.inputs.input_ops[1];
    if (!(op0 == UnaryOp::Plain || op0 == UnaryOp::ZeroExtend32 || op0 == UnaryOp::AsSigned64 ||
          op0 == UnaryOp::AsUnsigned64) ||
        !(op1 == UnaryOp::Plain || op1 == UnaryOp::AsSigned64 || op1 == UnaryOp::AsUnsigned64 ||
          op1 == UnaryOp::LowFiveBits || op1 == UnaryOp::LowSixBits)) {
        failed_ = true;
        return;
    }
    guarded([&](LiveGeneratorEmitter& e) {
        Operand a, b, out;
        if (!e.resolve(in0, f, e.rcx, a) || !e.resolve(in1, f, e.rcx, b)) {
            failed_ = true;
            return;
        }
        // A relocation replaces the constant second input with the low half of the relocated
        // address. It is accepted for additions and loads alone.
        if (f.reloc_type != 0) {
            if (f.reloc_type != 6 || !b.is_constant() ||
                !(op.op == BinaryOp::WordAdd || op.op == BinaryOp::DwordAdd || is_load(op.op)) ||
                !emit_relocated_address(e, inputs_, f, e.scratch3)) {
                failed_ = true;
                return;
            }
            // The low half is signed: 0x80129ABC gives 0x9ABC, that is -0x6544. The matching upper
            // part made by emit_unary_operation is 0x80130000, and the two add up to the address
            // again.
            e.movsx(e.scratch3, e.scratch3.cvt16());
            b = Operand::in_reg(e.scratch3);
        }
        // The output is resolved at its store: an odd float word needs scratch 1.
        auto output = [&]() {
            Operand o;
            if (!e.resolve(op.output, f, e.rcx, o)) failed_ = true;
            return o;
        };
        const bool is_signed = op0 == UnaryOp::AsSigned64;
        // A cached general output register is computed in place unless an
        // input other than the first is that register.
        auto work_register = [&](const Operand& o) {
            // Loading the first input into the output register would destroy a second input kept
            // there, as in t0 = t1 - t0, so that case works in rax. In t0 = t0 + t0 the load
            // changes nothing, and working in place is correct.
            if (o.is_reg() && !(b.is_reg() && b.reg.getIdx() == o.reg.getIdx() &&
                                !(a.is_reg() && a.reg.getIdx() == o.reg.getIdx())))
                return o.reg;
            return e.rax;
        };
        switch (op.op) {
        // Computes in 32 bits, wraps without a trap and sign-extends the result: 0x7FFFFFFF + 1 is
        // stored as 0xFFFFFFFF80000000.
        case BinaryOp::WordAdd: case BinaryOp::WordSub: {
            const Operand o = output();
            const Xbyak::Reg64 w = work_register(o);
            e.load32(w.cvt32(), a);
            e.alu32(op.op == BinaryOp::WordAdd ? Alu::add : Alu::sub, w.cvt32(), b);
            e.movsxd(w, w.cvt32());
            e.store64(o, w);
            break;
        }
        // Word results are sign-extended even after a logical right shift. Shifting 0x80000000
        // right by 0 therefore gives 0xFFFFFFFF80000000.
        case BinaryOp::WordShiftLeft: case BinaryOp::WordShiftRightLogical:
            e.load32(e.eax, a);
            emit_shift(e, op.op, e.eax, b, 31);
            e.movsxd(e.rax, e.eax);
            e.store64(output(), e.rax);
            break;
        case BinaryOp::WordShiftRightArith:
            // A 64-bit shift, so the amount is taken modulo 32 by hand.
            e.load64(e.rax, a);
            // The full 64-bit value is shifted, so bits from the upper half can move into the
            // word: 0x0000000100000000 shifted by 4 gives 0x10000000. The host would take the
            // count modulo 64, which is why a variable amount is reduced to 5 bits before
            // emit_shift copies it.
            if (!b.is_constant()) {
                e.load32(e.ecx, b);
                e.and_(e.ecx, 31);
                b = Operand::in_reg(e.rcx);
            }
            emit_shift(e, op.op, e.rax, b, 31);
            e.movsxd(e.rax, e.eax);
            e.store64(output(), e.rax);
            break;
        case BinaryOp::DwordAdd: case BinaryOp::DwordSub: case BinaryOp::BitAnd: case BinaryOp::BitOr:
        case BinaryOp::BitXor: case BinaryOp::BitNor: {
            const Alu alu = op.op == BinaryOp::DwordAdd ? Alu::add
                            : op.op == BinaryOp::DwordSub ? Alu::sub
                            : op.op == BinaryOp::BitAnd   ? Alu::and_
                            : op.op == BinaryOp::BitXor   ? Alu::xor_
                                                          : Alu::or_;  // BitOr, and BitNor before its not
            const Operand o = output();
            const Xbyak::Reg64 w = work_register(o);
            e.load64(w, a);
            e.alu64(alu, w, b);
            // or followed by not gives nor; with register 0 as one input this is a plain bitwise
            // not.
            if (op.op == BinaryOp::BitNor) e.not_(w);
            e.store64(o, w);
            break;
        }
        case BinaryOp::DwordShiftLeft: case BinaryOp::DwordShiftRightLogical: case BinaryOp::DwordShiftRightArith:
            e.load64(e.rax, a);
            emit_shift(e, op.op, e.rax, b, 63);
            e.store64(output(), e.rax);
            break;
        case BinaryOp::AddS: case BinaryOp::SubS: case BinaryOp::MulS: case BinaryOp::DivS:
        case BinaryOp::AddD: case BinaryOp::SubD: case BinaryOp::MulD: case BinaryOp::DivD: {
            // Float arithmetic needs inputs that live in a float register or slot; another kind of
            // operand is rejected.
            if (!a.is_float_location() || !b.is_float_location()) {
                failed_ = true;
                return;
            }
            const bool single = op.op == BinaryOp::AddS || op.op == BinaryOp::SubS || op.op == BinaryOp::MulS ||
                                op.op == BinaryOp::DivS;
            const Operand o = output();
            // fd = fd op ft on a cached fd is done in place: the scalar forms
            // change only the low single or double, as a slot store would.
            const bool in_place = o.is_xmm() && a.is_xmm() && o.xmm.getIdx() == a.xmm.getIdx();
            // If just the second input shares the output register, as in f2 = f4 - f2, the work is
            // done in the scratch register. Loading f4 into f2 first would lose the subtrahend.
            const Xbyak::Xmm x = in_place ? o.xmm : e.float_scratch;
            e.load_float(x, a, single);
            // The source may be an xmm register or a memory operand, which are different types to
            // the assembler. The generic lambda is compiled for both, while the instruction is
            // picked at generation time.
            e.with_float_source(b, single, [&](const auto& src) {
                switch (op.op) {
                case BinaryOp::AddS: e.addss(x, src); break;
                case BinaryOp::SubS: e.subss(x, src); break;
                case BinaryOp::MulS: e.mulss(x, src); break;
                case BinaryOp::DivS: e.divss(x, src); break;
                case BinaryOp::AddD: e.addsd(x, src); break;
                case BinaryOp::SubD: e.subsd(x, src); break;
                case BinaryOp::MulD: e.mulsd(x, src); break;
                default: e.divsd(x, src); break;
                }
            });
            e.store_float(o, x, single);
            break;
        }
        case BinaryOp::CmpEq: case BinaryOp::CmpNe: case BinaryOp::CmpLt: case BinaryOp::CmpLe:
        case BinaryOp::CmpGt: case BinaryOp::CmpGe:
            e.load64(e.rax, a);
            e.alu64(Alu::cmp, e.rax, b);
            switch (op.op) {
            case BinaryOp::CmpEq: e.sete(e.al); break;
            case BinaryOp::CmpNe: e.setne(e.al); break;
            case BinaryOp::CmpLt: is_signed ? e.setl(e.al) : e.setb(e.al); break;
            case BinaryOp::CmpLe: is_signed ? e.setle(e.al) : e.setbe(e.al); break;
            case BinaryOp::CmpGt: is_signed ? e.setg(e.al) : e.seta(e.al); break;
            default: is_signed ? e.setge(e.al) : e.setae(e.al); break;
            }
            // The set instructions write al alone; widening it clears the rest of rax, so the
            // stored result is exactly 0 or 1.
            e.movzx(e.eax, e.al);
            e.store64(output(), e.rax);
            break;
        case BinaryOp::CmpEqS: case BinaryOp::CmpLtS: case BinaryOp::CmpLeS:
        case BinaryOp::CmpEqD: case BinaryOp::CmpLtD: case BinaryOp::CmpLeD: {
            if (!a.is_float_location() || !b.is_float_location()) {
                failed_ = true;
                return;
            }
            const bool single = op.op <= BinaryOp::CmpLeS;
            // Maps a double comparison to its single counterpart by subtracting 3. This requires
            // the enumerators to run CmpEqS, CmpLtS, CmpLeS, CmpEqD, CmpLtD, CmpLeD.
            const BinaryOp base = single ? op.op : static_cast<BinaryOp>(static_cast<uint32_t>(op.op) - 3);
            const Xbyak::Xmm& x = e.float_scratch;
            // Ordered compares: a NaN operand gives false, as in C.
            auto compare = [&](const Operand& left, const Operand& right) {
                e.load_float(x, left, single);
                e.with_float_source(right, single, [&](const auto& src) {
                    single ? e.ucomiss(x, src) : e.ucomisd(x, src);
                });
            };
            if (base == BinaryOp::CmpEqS) {
                // For a NaN operand the host sets the zero, parity and carry flags together.
                // Equality alone would then look true, so the parity flag must be clear as well.
                compare(a, b);
                e.sete(e.al);
                e.setnp(e.cl);
                e.and_(e.al, e.cl);
            } else {
                // a < b is tested as b > a. The "above" conditions need a clear carry flag, which
                // a NaN sets, so the result is false without a separate parity test.
                compare(b, a);
                base == BinaryOp::CmpLtS ? e.seta(e.al) : e.setae(e.al);
            }
            e.movzx(e.eax, e.al);
            e.store64(output(), e.rax);
            break;
        }
        case BinaryOp::LoadDword:
            e.mov(e.rax, e.qword[guest_operand(e, a, b)]);
            // The first guest word in memory is the high half of the doubleword, while the host
            // loads it as the low half. Rotating by 32 swaps them.
            e.rol(e.rax, 32);
            e.store64(output(), e.rax);
            break;
        case BinaryOp::LoadWord: case BinaryOp::LoadWordUnsigned: case BinaryOp::LoadHalf:
        case BinaryOp::LoadHalfUnsigned: case BinaryOp::LoadByte: case BinaryOp::LoadByteUnsigned: {
            if (op.op == BinaryOp::LoadWord || op.op == BinaryOp::LoadWordUnsigned) {
                const Xbyak::RegExp address = guest_operand(e, a, b);
                if (op.op == BinaryOp::LoadWord) e.movsxd(e.rax, e.dword[address]);
                else e.mov(e.eax, e.dword[address]);
            } else {
                guest_address_into_scratch0(e, a, b);
            }
            // Words are stored in host byte order, so smaller items sit at mirrored positions
            // within their word. The guest byte at offset 1 is host byte 1 ^ 3 = 2, and the guest
            // halfword at offset 0 is at host offset 0 ^ 2 = 2. The change is made in rax, so
            // these forms always compute the address there.
            switch (op.op) {
            case BinaryOp::LoadWord: case BinaryOp::LoadWordUnsigned: break;
            case BinaryOp::LoadHalf: e.xor_(e.rax, 2); e.movsx(e.rax, e.word[guest(e)]); break;
            case BinaryOp::LoadHalfUnsigned: e.xor_(e.rax, 2); e.movzx(e.eax, e.word[guest(e)]); break;
            case BinaryOp::LoadByte: e.xor_(e.rax, 3); e.movsx(e.rax, e.byte[guest(e)]); break;
            default: e.xor_(e.rax, 3); e.movzx(e.eax, e.byte[guest(e)]); break;
            }
            Operand o = output();
            // A float word target receives exactly 32 bits, leaving the other half of its slot as
            // it was.
            if (is_float_word_kind(op.output)) e.store32(o, e.eax);
            else e.store64(o, e.rax);
            break;
        }
        case BinaryOp::LoadDwordLeft: case BinaryOp::LoadDwordRight: case BinaryOp::LoadWordLeft:
        case BinaryOp::LoadWordRight:
            guest_address_into_scratch0(e, a, b);
            emit_unaligned_load(e, op.op, output());
            break;
        case BinaryOp::ConstFalse:
            e.store_constant64(output(), 0);
            break;
        default:  // ConstTrue has no machine form
            failed_ = true;
            break;
        }
    });
}

// Emits moves, sign changes, conversions and the upper-immediate load. The input is read
// completely before the output is resolved and stored, so both may name the same register.
void LiveGenerator::emit_unary_operation(const UnaryOpEntry& op, const InstructionFields& f) {
    if (writes_gpr_zero(op.output, f)) return;
    if (is_float_word_kind(op.output) && is_float_word_kind(op.input)) {
        failed_ = true;
        return;
    }
    guarded([&](LiveGeneratorEmitter& e) {
        auto output = [&]() {
            Operand o;
            if (!e.resolve(op.output, f, e.rdx, o)) failed_ = true;
            return o;
        };
        if (f.reloc_type != 0) {
            if (op.op != UnaryOp::UpperImmediate || op.input != OperandKind::ImmUnsigned || f.reloc_type != 5 ||
                !emit_relocated_address(e, inputs_, f, e.rax)) {
                failed_ = true;
                return;
            }
            // Adding the signed low half later must give the full address, so that half is
            // subtracted here. For 0x80129ABC this computes 0x80129ABC + 0x6544 = 0x80130000, with
            // the usual sign extension above bit 31.
            e.movsx(e.rcx, e.ax);
            e.sub(e.rax, e.rcx);
            e.store64(output(), e.rax);
            return;
        }
        Operand in;
        if (!e.resolve(op.input, f, e.rdx, in)) {
            failed_ = true;
            return;
        }
        const Xbyak::Xmm& x = e.float_scratch;
        auto need_memory_input = [&]() {
            if (!in.is_float_location()) failed_ = true;
            return in.is_float_location();
        };
        switch (op.op) {
        case UnaryOp::Plain: {
            const bool single = op.input == OperandKind::FsAsFloat && op.output == OperandKind::FdAsFloat;
            // A single-precision move copies only the single (the other half
            // of the slot is the odd register of the pair when FR = 0).
            if (is_float_word_kind(op.output) || single) {
                e.load32(e.eax, in);
                e.store32(output(), e.eax);
            } else {
                e.load64(e.rax, in);
                e.store64(output(), e.rax);
            }
            break;
        }
        // A memory operand can be loaded with sign extension in one instruction; a register or
        // constant goes through eax first.
        case UnaryOp::SignExtend32: case UnaryOp::CastInt32:
            if (in.is_memory()) e.movsxd(e.rax, e.dword_at(in));
            else { e.load32(e.eax, in); e.movsxd(e.rax, e.eax); }
            e.store64(output(), e.rax);
            break;
        case UnaryOp::UpperImmediate:
            if (!in.is_constant()) {
                failed_ = true;
                return;
            }
            // The shifted immediate is widened as a signed word: 0x8012 becomes
            // 0xFFFFFFFF80120000.
            e.store_constant64(output(), static_cast<int32_t>(static_cast<uint32_t>(in.value) << 16));
            break;
        // Changes the sign bit with integer instructions. Zeros, infinities and NaNs need no
        // special case, and the remaining bits stay as they are.
        case UnaryOp::NegS: case UnaryOp::AbsS:
            if (!need_memory_input()) return;
            e.load32(e.eax, in);
            op.op == UnaryOp::NegS ? e.xor_(e.eax, 0x80000000u) : e.and_(e.eax, 0x7FFFFFFFu);
            e.store32(output(), e.eax);
            break;
        case UnaryOp::NegD: case UnaryOp::AbsD:
            if (!need_memory_input()) return;
            e.load64(e.rax, in);
            // The host's xor and and take no 64-bit immediate, so the bit instructions flip or
            // clear bit 63 directly.
            op.op == UnaryOp::NegD ? e.btc(e.rax, 63) : e.btr(e.rax, 63);
            e.store64(output(), e.rax);
            break;
        case UnaryOp::SqrtS: case UnaryOp::SqrtD: {
            if (!need_memory_input()) return;
            const bool single = op.op == UnaryOp::SqrtS;
            // The scratch register serves as the helper's argument and its return value. It is
            // loaded before the cached registers are spilled and read after they are reloaded.
            e.load_float(x, in, single);
            call_out(e, [&] {
                e.call_native(single ? reinterpret_cast<const void*>(&host_sqrtf)
                                     : reinterpret_cast<const void*>(&host_sqrt));
            });
            e.store_float(output(), x, single);
            break;
        }
        case UnaryOp::CvtSW: case UnaryOp::CvtDW: case UnaryOp::CvtDS: case UnaryOp::CvtSD:
        case UnaryOp::CvtDL: case UnaryOp::CvtSL: {
            if (!need_memory_input()) return;
            bool to_single = false;
            // The scalar conversions write the low part of the register and keep the rest.
            // Clearing it first removes old contents and the dependency on them.
            e.xorps(x, x);
            switch (op.op) {
            // Conversions that cannot be exact round in the host's current mode, which
            // jit_set_rounding_mode controls. eax selects a 32-bit source integer and rax a 64-bit
            // one.
            case UnaryOp::CvtSW: e.load32(e.eax, in); e.cvtsi2ss(x, e.eax); to_single = true; break;
            case UnaryOp::CvtDW: e.load32(e.eax, in); e.cvtsi2sd(x, e.eax); break;
            case UnaryOp::CvtDS: e.with_float_source(in, true, [&](const auto& src) { e.cvtss2sd(x, src); }); break;
            case UnaryOp::CvtSD:
                e.with_float_source(in, false, [&](const auto& src) { e.cvtsd2ss(x, src); });
                to_single = true;
                break;
            case UnaryOp::CvtDL: e.load64(e.rax, in); e.cvtsi2sd(x, e.rax); break;
            default: e.load64(e.rax, in); e.cvtsi2ss(x, e.rax); to_single = true; break;
            }
            e.store_float(output(), x, to_single);
            break;
        }
        case UnaryOp::TruncWS: case UnaryOp::TruncWD: case UnaryOp::TruncLS: case UnaryOp::TruncLD: {
            if (!need_memory_input()) return;
            const bool word = op.op == UnaryOp::TruncWS || op.op == UnaryOp::TruncWD;
            const bool single = op.op == UnaryOp::TruncWS || op.op == UnaryOp::TruncLS;
            // These instructions truncate toward zero whatever the rounding mode is. NaN and
            // values out of range give the minimum of the width, the same rule truncate_word and
            // truncate_dword follow.
            e.with_float_source(in, single, [&](const auto& src) {
                if (single) word ? e.cvttss2si(e.eax, src) : e.cvttss2si(e.rax, src);
                else word ? e.cvttsd2si(e.eax, src) : e.cvttsd2si(e.rax, src);
            });
            Operand o = output();
            word ? e.store32(o, e.eax) : e.store64(o, e.rax);
            break;
        }
        default: {
            const void* helper = conversion_helper(op.op);
            if (helper == nullptr || !need_memory_input()) {  // the input operations have no unary form
                failed_ = true;
                return;
            }
            // The argument is loaded in the width the helper expects, before call_out. The integer
            // result stays in rax across the reload of the cached registers.
            e.load_float(x, in, !helper_takes_double(op.op));
            call_out(e, [&] { e.call_native(helper); });
            Operand o = output();
            helper_gives_word(op.op) ? e.store32(o, e.eax) : e.store64(o, e.rax);
            break;
        }
        }
    });
}

// Emits a store of a register or float slot to base + signed 16-bit offset. The address may live
// in rax and the value's resolution may use rcx, so data that must be copied or rotated goes
// through rdx.
void LiveGenerator::emit_store_operation(const StoreOpEntry& op, const InstructionFields& f) {
    if (f.reloc_type != 0 && f.reloc_type != 6) {
        failed_ = true;
        return;
    }
    guarded([&](LiveGeneratorEmitter& e) {
        const Operand base = e.gpr(f.rs);
        const Operand offset = Operand::constant(static_cast<int16_t>(f.imm16));
        const bool whole = op.op == StoreOp::StoreDword || op.op == StoreOp::StoreDwordCop1 ||
                           op.op == StoreOp::StoreWord || op.op == StoreOp::StoreWordCop1;
        // This expression names registers, not their contents, so it can be formed before rax
        // holds the address. It stays in use for the relocated path; the whole-word path replaces
        // it.
        Xbyak::RegExp address = guest(e);
        // The low half of the relocated address takes the place of the instruction's own offset,
        // which is not added.
        if (f.reloc_type == 6) {
            if (!emit_relocated_address(e, inputs_, f, e.rax)) {
                failed_ = true;
                return;
            }
            e.movsx(e.rax, e.ax);
            e.alu64(Alu::add, e.rax, base);
        } else if (whole) {
            address = guest_operand(e, base, offset);
        } else {
            guest_address_into_scratch0(e, base, offset);
        }
        Operand value;
        if (!e.resolve(op.value, f, e.rcx, value)) {
            failed_ = true;
            return;
        }
        switch (op.op) {
        // The value is rotated in rdx rather than in place, because the source may be a cached
        // register that must keep its value.
        case StoreOp::StoreDword: case StoreOp::StoreDwordCop1:
            e.load64(e.rdx, value);
            e.rol(e.rdx, 32);
            e.mov(e.qword[address], e.rdx);
            break;
        case StoreOp::StoreWord: case StoreOp::StoreWordCop1:
            // A cached register can be written to memory directly; a value in the context has to
            // pass through edx.
            if (value.is_reg()) {
                e.mov(e.dword[address], value.reg.cvt32());
            } else if (value.is_xmm()) {
                e.movss(e.dword[address], value.xmm);
            } else {
                e.load32(e.edx, value);
                e.mov(e.dword[address], e.edx);
            }
            break;
        case StoreOp::StoreHalf:
            e.load32(e.edx, value);
            // Same mirrored layout as for loads: a halfword at guest offset 2 is written to host
            // offset 2 ^ 2 = 0, and a byte at offset 3 to 3 ^ 3 = 0.
            e.xor_(e.rax, 2);
            e.mov(e.word[guest(e)], e.dx);
            break;
        case StoreOp::StoreByte:
            e.load32(e.edx, value);
            e.xor_(e.rax, 3);
            e.mov(e.byte[guest(e)], e.dl);
            break;
        default:
            emit_unaligned_store(e, op.op, value);
            break;
        }
    });
}

// Opens a function: records its start, binds its label, sets up the frame, runs the entry hook if
// there is one and then loads the cached registers. A plan for this function has to be set
// beforehand.
void LiveGenerator::emit_function_begin(const std::string& name, uint64_t function_index) {
    if (function_index >= state_->function_labels.size()) {
        failed_ = true;
        return;
    }
    state_->current_function_name = name;
    guarded([&](LiveGeneratorEmitter& e) {
        // finish() turns these offsets into unwind ranges, so the offset must be taken right
        // before the prologue. build_frame_info describes the prologue instruction by instruction;
        // a change in one needs the same change in the other.
        state_->function_starts.push_back(e.getSize());
        e.L(*state_->function_labels[function_index]);
        state_->function_begun[function_index] = true;
        e.prologue();
        // The hook runs before any guest register is cached. Nothing needs spilling for it, and
        // changes it makes to the context are picked up by the reload below.
        auto hook = inputs_.entry_hook_slots.find(function_index);
        if (hook != inputs_.entry_hook_slots.end()) {
            e.load_call_base_arguments();
            e.mov(e.rdx, hook->second);
            e.call_native(reinterpret_cast<const void*>(inputs_.run_hook));
        }
        e.apply_plan(state_->next_plan);
        e.reload_cached();
    });
    state_->next_plan = {};
}

// Closes a function: a goto whose label was never placed is a failure, and jump table names are
// replaced by labels while the function's names are still known.
void LiveGenerator::emit_function_end() {
    if (emitter_) emitter_->clear_plan();
    if (!state_->pending_jumps.empty()) failed_ = true;
    for (size_t t = 0; t < state_->pending_jump_tables.size(); ++t) {
        LiveGeneratorState::ResolvedJumpTable resolved;
        for (const std::string& name : state_->pending_jump_tables[t]) {
            auto it = state_->placed_labels.find(name);
            if (it == state_->placed_labels.end()) {
                failed_ = true;
                break;
            }
            resolved.labels.push_back(it->second);
        }
        // A table with an unresolved name is dropped; failed_ is already set, so its code will not
        // be handed out.
        if (resolved.labels.size() != state_->pending_jump_tables[t].size()) continue;
        resolved.array = std::move(state_->jump_table_arrays[t]);
        state_->resolved_jump_tables.push_back(std::move(resolved));
    }
    // Label names are local to one function. Without clearing them, a goto in the next function
    // could reach into this one.
    state_->pending_jump_tables.clear();
    state_->jump_table_arrays.clear();
    state_->placed_labels.clear();
    state_->pending_jumps.clear();
}

// Calls a function known by guest address: get_function returns the host pointer in rax, and the
// base arguments are loaded after that call because it may overwrite the argument registers.
// Loading them must leave rax intact.
void LiveGenerator::emit_call_by_lookup(uint32_t address) {
    guarded([&](LiveGeneratorEmitter& e) {
        call_out(e, [&] {
            e.mov(e.edi, address);
            e.call_native(reinterpret_cast<const void*>(inputs_.get_function));
            e.load_call_base_arguments();
            e.call(e.rax);
        });
    });
}

// Like emit_call_by_lookup, with the address taken from a register at run time. The low 32 bits
// are used, and register 0 stands for address 0.
void LiveGenerator::emit_call_by_register(int reg) {
    guarded([&](LiveGeneratorEmitter& e) {
        call_out(e, [&] {
            // After the write-back the context holds the register's value.
            if (reg == 0) e.xor_(e.edi, e.edi);
            else e.mov(e.edi, e.dword[e.context + LiveGeneratorEmitter::gpr_offset(reg)]);
            e.call_native(reinterpret_cast<const void*>(inputs_.get_function));
            e.load_call_base_arguments();
            e.call(e.rax);
        });
    });
}

void LiveGenerator::emit_call_reference_symbol(const TranslationContext&, uint16_t section_index,
                                               uint64_t symbol_index, uint32_t target_section_offset) {
    guarded([&](LiveGeneratorEmitter& e) {
        // The slot starts out pointing at a function that reports the fault and exits, so a call
        // made before the slot is bound ends the program with a message.
        PatchSite slot = state_->new_slot(reinterpret_cast<uintptr_t>(&unbound_call_site));
        call_out(e, [&] {
            e.load_call_base_arguments();
            e.mov(e.rax, reinterpret_cast<uint64_t>(slot));
            // Calls through the slot rather than to a fixed address. Setting the slot later is
            // enough to change the target, and the slot must exist as long as the code.
            e.call(e.qword[e.rax]);
        });
        if (section_index == section_import) {
            state_->import_calls.emplace(symbol_index, slot);
        } else {
            state_->reference_calls.emplace_back((uint64_t(target_section_offset) << 32) | section_index, slot);
        }
    });
}

// Calls another function of the same body through its label, which may still be unbound. The index
// is noted so that finish() can refuse a body in which the function was never begun.
void LiveGenerator::emit_call_function(const TranslationContext&, uint64_t function_index) {
    if (function_index >= state_->function_labels.size()) {
        failed_ = true;
        return;
    }
    guarded([&](LiveGeneratorEmitter& e) {
        call_out(e, [&] {
            e.load_call_base_arguments();
            e.call(*state_->function_labels[function_index]);
        });
        state_->pending_function_calls.push_back(function_index);
    });
}

// Calls by name alone are not supported by this generator, so one makes the whole generation fail.
void LiveGenerator::emit_call_named_function(const std::string&) { failed_ = true; }

// A label already placed is a backward jump to a known position. For a forward jump, all gotos
// with the same name share one pending label, which emit_label binds later. The near form reserves
// a 32-bit displacement, as the distance may exceed the reach of a short jump.
void LiveGenerator::emit_goto(const std::string& name) {
    guarded([&](LiveGeneratorEmitter& e) {
        auto placed = state_->placed_labels.find(name);
        if (placed != state_->placed_labels.end()) {
            e.jmp(*placed->second, Xbyak::CodeGenerator::T_NEAR);
            return;
        }
        Label*& pending = state_->pending_jumps[name];
        if (pending == nullptr) pending = state_->new_label();
        e.jmp(*pending, Xbyak::CodeGenerator::T_NEAR);
    });
}

void LiveGenerator::emit_label(const std::string& name) {
    guarded([&](LiveGeneratorEmitter& e) {
        if (state_->placed_labels.count(name) != 0) {
            failed_ = true;  // a label placed twice in one function
            return;
        }
        Label* label;
        auto pending = state_->pending_jumps.find(name);
        if (pending != state_->pending_jumps.end()) {
            // Binding the label the earlier gotos used resolves them, and removing the entry tells
            // emit_function_end that the name is settled.
            label = pending->second;
            state_->pending_jumps.erase(pending);
        } else {
            label = state_->new_label();
        }
        e.L(*label);
        state_->placed_labels[name] = label;
    });
}

// Nothing is emitted here: emit_switch_begin works from the full table address in the register and
// subtracts the table base itself.
void LiveGenerator::emit_jump_table_addend(const JumpTable&, uint32_t) {}

// Opens a conditional body: the code emitted until emit_branch_end runs when the comparison holds.
// A second begin before the end is a failure, as are comparisons of float words or with
// relocations.
void LiveGenerator::emit_branch_begin(const BranchOpEntry& op, const InstructionFields& f) {
    const UnaryOp op0 = op.inputs.input_ops[0], op1 = op.inputs.input_ops[1];
    if (state_->open_branch != nullptr || !(op0 == UnaryOp::Plain || op0 == UnaryOp::AsSigned64) ||
        op1 != UnaryOp::Plain || is_float_word_kind(op.inputs.inputs[0]) ||
        is_float_word_kind(op.inputs.inputs[1]) || f.reloc_type != 0 || op.comparison < BinaryOp::CmpEq ||
        op.comparison > BinaryOp::CmpGe) {
        failed_ = true;
        return;
    }
    guarded([&](LiveGeneratorEmitter& e) {
        Operand a, b;
        if (!e.resolve(op.inputs.inputs[0], f, e.rcx, a) || !e.resolve(op.inputs.inputs[1], f, e.rcx, b)) {
            failed_ = true;
            return;
        }
        // A comparison leaves its operands unchanged, so a cached register can be used directly
        // without a copy in rax.
        if (a.is_reg()) {
            e.alu64(Alu::cmp, a.reg, b);
        } else {
            e.load64(e.rax, a);
            e.alu64(Alu::cmp, e.rax, b);
        }
        Label* skip = state_->new_label();
        const bool is_signed = op0 == UnaryOp::AsSigned64;
        using CG = Xbyak::CodeGenerator;
        // The jump skips the body, so it uses the opposite condition: a signed "less than" emits
        // jge, an unsigned one jae.
        switch (op.comparison) {
        case BinaryOp::CmpEq: e.jne(*skip, CG::T_NEAR); break;
        case BinaryOp::CmpNe: e.je(*skip, CG::T_NEAR); break;
        case BinaryOp::CmpLt: is_signed ? e.jge(*skip, CG::T_NEAR) : e.jae(*skip, CG::T_NEAR); break;
        case BinaryOp::CmpLe: is_signed ? e.jg(*skip, CG::T_NEAR) : e.ja(*skip, CG::T_NEAR); break;
        case BinaryOp::CmpGt: is_signed ? e.jle(*skip, CG::T_NEAR) : e.jbe(*skip, CG::T_NEAR); break;
        default: is_signed ? e.jl(*skip, CG::T_NEAR) : e.jb(*skip, CG::T_NEAR); break;
        }
        state_->open_branch = skip;
    });
}

// Binds the skip label opened by emit_branch_begin. An end without an open branch is a failure.
void LiveGenerator::emit_branch_end() {
    if (state_->open_branch == nullptr) {
        failed_ = true;
        return;
    }
    guarded([&](LiveGeneratorEmitter& e) { e.L(*state_->open_branch); });
    state_->open_branch = nullptr;
}

// Emits the complete switch: turn the register, which holds the address of a guest table entry,
// into a table offset, check it and jump through a host table of code addresses. The names of the
// targets are resolved at the end of the function and their addresses in finish().
void LiveGenerator::emit_switch_begin(const TranslationContext& context, const JumpTable& table, int reg) {
    if (table.section_index >= context.sections.size()) {
        failed_ = true;
        return;
    }
    guarded([&](LiveGeneratorEmitter& e) {
        std::vector<std::string> names;
        for (uint32_t entry : table.entries) {
            char name[16];
            // The name has to match the one given to emit_label for the same address: 0x80001234
            // becomes L_80001234, which with its terminator takes 11 of the 16 characters.
            std::snprintf(name, sizeof name, "L_%08X", entry);
            names.emplace_back(name);
        }
        state_->pending_jump_tables.push_back(std::move(names));
        auto array = std::make_unique<uint64_t[]>(table.entries.size() + 1);  // never empty
        const uint64_t* array_address = array.get();
        // The array's address is written into the code below while its contents are still unset.
        // Moving the owning pointer keeps the address valid.
        state_->jump_table_arrays.push_back(std::move(array));

        e.load64(e.rax, e.gpr(reg));
        const Section& section = context.sections[table.section_index];
        if (section.relocatable) {
            uint32_t index = table.section_index;
            // When a mapping is supplied, the section's index in the context is translated to its
            // index in the run-time address table. An index outside the mapping is a failure.
            if (!inputs_.section_table_indices.empty()) {
                if (index >= inputs_.section_table_indices.size()) {
                    failed_ = true;
                    return;
                }
                index = static_cast<uint16_t>(inputs_.section_table_indices[index]);
            }
            InstructionFields reloc;
            reloc.reloc_section_index = index;
            // The table is located by its distance from the start of its section, to which the
            // section's run-time address is added.
            reloc.reloc_target_offset = table.vram - section.vram;
            if (!emit_relocated_address(e, inputs_, reloc, e.rcx)) {
                failed_ = true;
                return;
            }
            e.sub(e.rax, e.rcx);
        } else {
            // The link address is sign-extended to match a guest register: 0x80200000 is
            // subtracted as 0xFFFFFFFF80200000.
            e.alu64(Alu::sub, e.rax, Operand::constant(static_cast<int32_t>(table.vram)));
        }
        Label* out_of_range = state_->new_label();
        // One unsigned comparison checks both ends, since an address below the table wraps to a
        // huge offset. With 3 entries the offsets 0, 4 and 8 pass and 12 does not.
        e.alu64(Alu::cmp, e.rax, Operand::constant(int64_t(4) * int64_t(table.entries.size())));
        // The error path leaves the function: the cached registers go back first.
        Label* in_range = state_->new_label();
        e.jb(*in_range, Xbyak::CodeGenerator::T_NEAR);
        e.spill_cached();
        e.jmp(*out_of_range, Xbyak::CodeGenerator::T_NEAR);
        e.L(*in_range);
        // The exit stub is emitted by finish() behind the functions, out of the normal path.
        state_->switch_range_jumps.push_back(
            {state_->current_function_name, table.jr_vram, table.vram, out_of_range});
        // Guest entries are 4 bytes and host entries 8, so the offset is doubled: offset 8 becomes
        // 16, which is element 2. The jump stays inside the function, so the cached registers
        // remain valid.
        e.add(e.rax, e.rax);
        e.mov(e.rcx, reinterpret_cast<uint64_t>(array_address));
        e.mov(e.rax, e.qword[e.rax + e.rcx]);
        e.jmp(e.rax);
    });
}

// The cases and the error exit need no code of their own here, because emit_switch_begin and
// finish() produce the whole construct.
void LiveGenerator::emit_switch_case(int, const std::string&) {}
void LiveGenerator::emit_switch_error(uint32_t, uint32_t) {}
void LiveGenerator::emit_switch_end() {}

// Writes the cached registers back before the return hook, so the hook and the caller see the
// final values in the context. Nothing is reloaded afterwards because the frame is torn down.
void LiveGenerator::emit_return(const TranslationContext&, uint64_t function_index) {
    guarded([&](LiveGeneratorEmitter& e) {
        e.spill_cached();
        auto hook = inputs_.return_hook_slots.find(function_index);
        if (hook != inputs_.return_hook_slots.end()) {
            e.load_call_base_arguments();
            e.mov(e.rdx, hook->second);
            e.call_native(reinterpret_cast<const void*>(inputs_.run_hook));
        }
        e.epilogue();
    });
}

void LiveGenerator::emit_check_fr(int) {}
void LiveGenerator::emit_check_nan(int, bool) {}

// With register 0 as target the read is dropped, and the helper is not called either.
void LiveGenerator::emit_cop0_status_read(int reg) {
    if (reg == 0) return;
    guarded([&](LiveGeneratorEmitter& e) {
        call_out(e, [&] {
            e.mov(e.rdi, e.context);
            e.call_native(reinterpret_cast<const void*>(inputs_.cop0_status_read));
        });
        e.movsxd(e.rax, e.eax);
        // Stored after call_out has reloaded the cached registers; stored earlier, the reload
        // would replace the result with the old value.
        e.store64(e.gpr(reg), e.rax);
    });
}

void LiveGenerator::emit_cop0_status_write(int reg) {
    guarded([&](LiveGeneratorEmitter& e) {
        call_out(e, [&] {
            e.mov(e.rdi, e.context);
            // The spill in call_out has just written the register back, so its current value can
            // be read from the context. Register 0 passes the value 0.
            if (reg == 0) e.xor_(e.esi, e.esi);
            else e.mov(e.esi, e.dword[e.context + LiveGeneratorEmitter::gpr_offset(reg)]);
            e.call_native(reinterpret_cast<const void*>(inputs_.cop0_status_write));
        });
    });
}

// Reads just the rounding mode of this control register: the result is 0 to 3, and the other bits
// read as zero.
void LiveGenerator::emit_cop1_cs_read(int reg) {
    if (reg == 0) return;
    guarded([&](LiveGeneratorEmitter& e) {
        call_out(e, [&] { e.call_native(reinterpret_cast<const void*>(&jit_get_rounding_mode)); });
        e.movsxd(e.rax, e.eax);
        e.store64(e.gpr(reg), e.rax);
    });
}

// Changes just the rounding mode. jit_set_rounding_mode uses the lowest two bits of the value and
// ignores the others.
void LiveGenerator::emit_cop1_cs_write(int reg) {
    guarded([&](LiveGeneratorEmitter& e) {
        call_out(e, [&] {
            if (reg == 0) e.xor_(e.edi, e.edi);
            else e.mov(e.edi, e.dword[e.context + LiveGeneratorEmitter::gpr_offset(reg)]);
            e.call_native(reinterpret_cast<const void*>(&jit_set_rounding_mode));
        });
    });
}

// Emits multiplication and division into the hi and lo registers, using rax, rcx and rdx as work
// registers. Operations after Ddivu in the enumeration emit nothing, and a state in which hi and
// lo are not available is a failure.
void LiveGenerator::emit_muldiv(MulDivOp op, int reg1, int reg2) {
    if (op > MulDivOp::Ddivu) return;
    if (emitter_ && !emitter_->hi_lo_available()) {
        failed_ = true;
        return;
    }
    guarded([&](LiveGeneratorEmitter& e) {
        const Operand a = e.gpr(reg1), b = e.gpr(reg2);
        auto load_sign_extended_word = [&](const Xbyak::Reg64& dst, const Operand& src) {
            e.load32(dst.cvt32(), src);
            e.movsxd(dst, dst.cvt32());
        };
        using CG = Xbyak::CodeGenerator;
        switch (op) {
        case MulDivOp::Mult: case MulDivOp::Multu:
            if (op == MulDivOp::Mult) {
                load_sign_extended_word(e.rax, a);
                load_sign_extended_word(e.rcx, b);
            } else {
                e.load32(e.eax, a);
                e.load32(e.ecx, b);
            }
            // One signed 64-bit multiplication serves both forms, because the operands are already
            // widened and the low 64 bits are the same. Unsigned 0xFFFFFFFF squared is
            // 0xFFFFFFFE00000001, so hi becomes the sign-extended 0xFFFFFFFE and lo becomes 1.
            e.imul(e.rax, e.rcx);
            e.mov(e.hi, e.rax);
            e.sar(e.hi, 32);
            e.movsxd(e.lo, e.eax);
            break;
        case MulDivOp::Dmult: case MulDivOp::Dmultu:
            e.load64(e.rax, a);
            e.load64(e.rcx, b);
            // The one-operand forms leave the 128-bit product in rdx:rax, high half first.
            op == MulDivOp::Dmult ? e.imul(e.rcx) : e.mul(e.rcx);
            e.mov(e.hi, e.rdx);
            e.mov(e.lo, e.rax);
            break;
        default: {
            const bool word = op == MulDivOp::Div || op == MulDivOp::Divu;
            const bool is_signed = op == MulDivOp::Div || op == MulDivOp::Ddiv;
            // Signed words are divided as 64-bit values, so INT32_MIN / -1 gives 2147483648
            // without a host fault, and its low word is again INT32_MIN.
            if (op == MulDivOp::Div) {
                load_sign_extended_word(e.rax, a);
                load_sign_extended_word(e.rcx, b);
            } else if (op == MulDivOp::Divu) {
                e.load32(e.eax, a);
                e.load32(e.ecx, b);
            } else {
                e.load64(e.rax, a);
                e.load64(e.rcx, b);
            }
            Label* zero = state_->new_label();
            Label* done = state_->new_label();
            if (op == MulDivOp::Ddiv) {
                // INT64_MIN / -1 would fault the host; the quotient is INT64_MIN
                // and the remainder 0, which dividing by 1 gives.
                Label* divisor_ok = state_->new_label();
                e.cmp(e.rcx, -1);
                e.jne(*divisor_ok, CG::T_NEAR);
                e.mov(e.rdx, uint64_t(INT64_MIN));
                e.cmp(e.rax, e.rdx);
                e.jne(*divisor_ok, CG::T_NEAR);
                e.mov(e.ecx, 1);
                e.L(*divisor_ok);
            }
            // The host faults on a zero divisor, while the guest goes on with fixed results, so
            // that case branches off before the division. rax still holds the dividend there.
            e.test(e.rcx, e.rcx);
            e.jz(*zero, CG::T_NEAR);
            if (op == MulDivOp::Divu) {
                // The host divides the double-width value in edx:eax, or rdx:rax, so the upper
                // part must be prepared: zero for unsigned and the sign of the dividend for signed
                // division.
                e.xor_(e.edx, e.edx);
                e.div(e.ecx);
            } else if (is_signed) {
                e.cqo();
                e.idiv(e.rcx);
            } else {
                e.xor_(e.edx, e.edx);
                e.div(e.rcx);
            }
            if (word) {
                // The remainder goes to hi and the quotient to lo; word results are sign-extended
                // even for unsigned division.
                e.movsxd(e.hi, e.edx);
                e.movsxd(e.lo, e.eax);
            } else {
                e.mov(e.hi, e.rdx);
                e.mov(e.lo, e.rax);
            }
            e.jmp(*done, CG::T_NEAR);
            e.L(*zero);
            // Division by zero leaves the dividend in hi.
            if (word) e.movsxd(e.hi, e.eax);
            else e.mov(e.hi, e.rax);
            if (is_signed) {
                // -1 for a dividend that is not negative, 1 for a negative one.
                e.sar(e.rax, 63);
                // After the shift rax is 0 or -1, so 2 * rax + 1 is 1 or -1, and negating it gives
                // -1 or 1. A word dividend was sign-extended above, so bit 63 is its sign too.
                e.lea(e.lo, e.ptr[e.rax + e.rax + 1]);
                e.neg(e.lo);
            } else {
                e.mov(e.lo, -1);
            }
            e.L(*done);
            break;
        }
        }
    });
}

// Passes the instruction's address as third argument to the syscall handler. If the handler
// returns, execution continues after the syscall with the registers reloaded from the context.
void LiveGenerator::emit_syscall(uint32_t instruction_address) {
    guarded([&](LiveGeneratorEmitter& e) {
        call_out(e, [&] {
            e.load_call_base_arguments();
            e.mov(e.edx, instruction_address);
            e.call_native(reinterpret_cast<const void*>(inputs_.syscall_handler));
        });
    });
}

void LiveGenerator::emit_do_break(uint32_t instruction_address) {
    guarded([&](LiveGeneratorEmitter& e) {
        call_out(e, [&] {
            e.mov(e.edi, instruction_address);
            e.call_native(reinterpret_cast<const void*>(inputs_.do_break));
        });
    });
}

void LiveGenerator::emit_pause_self() {
    guarded([&](LiveGeneratorEmitter& e) {
        call_out(e, [&] {
            e.load_rdram(e.rdi);
            e.call_native(reinterpret_cast<const void*>(inputs_.pause_self));
        });
    });
}

void LiveGenerator::emit_trigger_event(uint32_t event_index) {
    guarded([&](LiveGeneratorEmitter& e) {
        call_out(e, [&] {
            e.load_call_base_arguments();
            // The sum is formed at generation time, so the base event index must be final before
            // this operation is emitted.
            e.mov(e.edx, event_index + inputs_.base_event_index);
            e.call_native(reinterpret_cast<const void*>(inputs_.trigger_event));
        });
    });
}

void LiveGenerator::emit_comment(const std::string&) {}

// ---- finish -----------------------------------------------------------------

LiveGeneratorOutput LiveGenerator::finish() {
    // The early returns below give back an output whose `good` was not set, and callers have to
    // check it before using the code.
    LiveGeneratorOutput output;
    if (failed_ || !emitter_) return output;
    // A call of a function of this body that was never begun has no target.
    for (uint64_t index : state_->pending_function_calls) {
        // Such a call would refer to a label that was never bound.
        if (!state_->function_begun[index]) return output;
    }
    LiveGeneratorEmitter& e = *emitter_;
    std::vector<std::unique_ptr<char[]>> owned_strings;
    try {
        // Emits one stub per recorded bounds check, passing the function name and the two
        // addresses to the error handler. If the handler returns, the stubs share one epilogue,
        // which leaves the function that held the switch.
        if (!state_->switch_range_jumps.empty()) {
            Label* exit = state_->new_label();
            for (const auto& jump : state_->switch_range_jumps) {
                auto text = std::make_unique<char[]>(jump.function_name.size() + 1);
                std::memcpy(text.get(), jump.function_name.c_str(), jump.function_name.size() + 1);
                e.L(*jump.jump);
                // The code holds the address of this copy of the name, so the copy is moved into
                // the output along with the code.
                e.mov(e.rdi, reinterpret_cast<uint64_t>(text.get()));
                e.mov(e.esi, jump.jr_address);
                e.mov(e.edx, jump.table_address);
                e.call_native(reinterpret_cast<const void*>(inputs_.switch_error));
                e.jmp(*exit, Xbyak::CodeGenerator::T_NEAR);
                owned_strings.push_back(std::move(text));
            }
            // These exits share the frame of every generated function.
            e.L(*exit);
            e.epilogue();
        }
        e.ready();
    } catch (const Xbyak::Error&) {
        failed_ = true;
        return output;
    }
    std::vector<ExecutableBlock::FrameRange> frames;
    for (size_t i = 0; i < state_->function_starts.size(); ++i) {
        // A function's range ends where the next one starts. The last range runs to the end of the
        // buffer and so covers the switch exits too, which lets the unwinder pass through them, as
        // they run with the same frame.
        size_t end = i + 1 < state_->function_starts.size() ? state_->function_starts[i + 1] : e.getSize();
        frames.emplace_back(state_->function_starts[i], end);
    }
    // Copies the code to its final pages. This works because jumps and calls between labels are
    // relative and the absolute addresses in the code refer to memory outside the buffer.
    output.code = ExecutableBlock::create(e.getCode(), e.getSize(), frames);
    if (!output.code) return output;
    output.code_size = e.getSize();
    const uint8_t* base = output.code->data();
    // Labels report positions in the emitter's buffer. The offset from its start is applied to the
    // new base, so this must not be used after the emitter is released.
    auto final_address = [&](const Label& label) { return base + (label.getAddress() - e.getCode()); };

    output.functions.resize(state_->function_labels.size(), nullptr);
    for (size_t i = 0; i < state_->function_labels.size(); ++i) {
        // A function that was never begun keeps a null entry, so the indices still match the
        // function list.
        if (state_->function_begun[i]) {
            output.functions[i] = reinterpret_cast<translated_function>(
                const_cast<uint8_t*>(final_address(*state_->function_labels[i])));
        }
    }
    output.reference_calls = std::move(state_->reference_calls);
    output.import_calls = std::move(state_->import_calls);
    state_->reference_calls.clear();
    state_->import_calls.clear();
    for (auto& table : state_->resolved_jump_tables) {
        for (size_t i = 0; i < table.labels.size(); ++i) {
            // The table entries are absolute addresses in the final pages, so they can be filled
            // only after the code has been copied. The generated switches already hold the address
            // of this array.
            table.array[i] = reinterpret_cast<uint64_t>(final_address(*table.labels[i]));
        }
        output.owned_jump_tables.push_back(std::move(table.array));
    }
    output.owned_strings = std::move(owned_strings);
    // The call sites hold the addresses of these slots, and the patch lists refer to them as well;
    // the output has to own the blocks from here on.
    output.patch_slot_blocks = std::move(state_->slot_blocks);
    output.executable_offset = 0;
    // Releases the buffer last, since the addresses above were computed from it. Later emit calls
    // that go through guarded() then set failed_, and another finish() returns an output that is
    // not good.
    emitter_.reset();
    failed_ = false;
    output.good = true;
    return output;
}

}  // namespace N64Zephr

/*
 * Emits x86-64 code through Xbyak for translated MIPS functions. A plan maps guest registers to
 * host registers; resolve() then turns an instruction field into an Operand (host register, xmm
 * register, context slot or constant), and the load, store and ALU helpers pick the encoding from
 * it. Apply the plan before emitting, since lookups depend on it. Emitted code runs the prologue,
 * then reload_cached, and must spill before the context is read elsewhere or the epilogue runs.
 */
#include "live_generator_emitter.h"

#include <cstddef>

namespace N64Zephr {

// Emitted code addresses the context by computed offsets, so a layout change would silently hit
// wrong slots. Testing the first and last register catches a shift as well as a changed stride.
static_assert(offsetof(zephr_context, r0) == LiveGeneratorEmitter::gpr_offset(0));
static_assert(offsetof(zephr_context, r31) == LiveGeneratorEmitter::gpr_offset(31));
static_assert(offsetof(zephr_context, f0) == LiveGeneratorEmitter::fpr_offset(0));
static_assert(offsetof(zephr_context, f31) == LiveGeneratorEmitter::fpr_offset(31));
static_assert(offsetof(zephr_context, f_odd) == LiveGeneratorEmitter::f_odd_offset);

namespace {
HeapCodeAllocator heap_code_allocator;

// Tells whether a value survives as a sign-extended imm32: -2147483648 does, 2147483648 does not.
bool fits_int32(int64_t value) { return value >= INT32_MIN && value <= INT32_MAX; }
}  // namespace

bool is_float_word_kind(OperandKind kind) {
    return kind == OperandKind::FdAsWord || kind == OperandKind::FsAsWord || kind == OperandKind::FtAsWord;
}

bool is_gpr_kind(OperandKind kind) {
    return kind == OperandKind::GprRd || kind == OperandKind::GprRs || kind == OperandKind::GprRt;
}

LiveGeneratorEmitter::LiveGeneratorEmitter()
    : Xbyak::CodeGenerator(4096, Xbyak::AutoGrow, &heap_code_allocator) {
    // -1 marks a register without a host; zero-filled tables would point at host entry 0.
    clear_plan();
}

// Expects the rdram base in rdi and the context in rsi. It must run before reload_cached, which
// reads through context and may refill rdi, rsi, hi, lo or fpu_condition as guest registers.
void LiveGeneratorEmitter::prologue() {
    push(rbx);
    push(r12);
    push(r13);
    push(r14);
    push(r15);
    push(rbp);
    sub(rsp, 8);  // keeps calls 16-byte aligned
    mov(context, rsi);
    // Writing eax zero-extends into rax, giving +0x80000000, which a signed 32-bit displacement
    // cannot hold. The sign-extended guest address 0x80001000 plus guest_base then yields rdi +
    // 0x1000.
    mov(eax, 0x80000000u);
    lea(guest_base, ptr[rdi + rax]);
    // hi, lo and the FPU condition start at zero in every function, as the
    // C text of the same function starts them.
    xor_(fpu_condition.cvt32(), fpu_condition.cvt32());
    xor_(hi.cvt32(), hi.cvt32());
    xor_(lo.cvt32(), lo.cvt32());
}

// Pops in exact reverse of the prologue. Nothing is written back to the context here, so changed
// cached registers must be spilled first.
void LiveGeneratorEmitter::epilogue() {
    add(rsp, 8);
    pop(rbp);
    pop(r15);
    pop(r14);
    pop(r13);
    pop(r12);
    pop(rbx);
    ret();
}

void LiveGeneratorEmitter::clear_plan() {
    gpr_host_.fill(-1);
    fpr_host_.fill(-1);
    cached_gprs_.clear();
    cached_fprs_.clear();
    hi_lo_taken_ = false;
    fpu_condition_taken_ = false;
}

// Hosts go out in list order, so earlier entries win and the rest stay in context memory. The pool
// holds four to seven hosts: with hi/lo in use but no FPU condition, the fifth register takes
// fpu_condition and a sixth gets none.
void LiveGeneratorEmitter::apply_plan(const RegisterPlan& plan) {
    clear_plan();
    std::vector<Xbyak::Reg64> pool{rbp, rsi, rdi, r11};
    if (!plan.uses_fpu_condition) pool.push_back(fpu_condition);
    if (!plan.uses_hi_lo) {
        pool.push_back(hi);
        pool.push_back(lo);
    }
    for (int n : plan.gprs) {
        if (n <= 0 || n >= 32 || cached_gprs_.size() == pool.size()) continue;
        const Xbyak::Reg64 host = pool[cached_gprs_.size()];
        // Set on actual assignment, so resolve() still serves a role whose register stayed free.
        if (host.getIdx() == fpu_condition.getIdx()) fpu_condition_taken_ = true;
        if (host.getIdx() == hi.getIdx() || host.getIdx() == lo.getIdx()) hi_lo_taken_ = true;
        gpr_host_[n] = static_cast<int8_t>(cached_gprs_.size());
        cached_gprs_.emplace_back(n, host);
    }
    // xmm0 is the float scratch; the other fifteen are free.
    for (int n : plan.fprs) {
        if (n < 0 || n >= 32 || cached_fprs_.size() == 15) continue;
        fpr_host_[n] = static_cast<int8_t>(cached_fprs_.size());
        cached_fprs_.emplace_back(n, Xbyak::Xmm(static_cast<int>(cached_fprs_.size()) + 1));
    }
}

// Also needed after a native call, since the System V convention lets it destroy rsi, rdi, r11 and
// the xmm registers.
void LiveGeneratorEmitter::reload_cached() {
    for (const auto& [n, host] : cached_gprs_) mov(host, qword[context + gpr_offset(n)]);
    for (const auto& [n, host] : cached_fprs_) movsd(host, qword[context + fpr_offset(n)]);
}

void LiveGeneratorEmitter::spill_cached() {
    for (const auto& [n, host] : cached_gprs_) mov(qword[context + gpr_offset(n)], host);
    for (const auto& [n, host] : cached_fprs_) movsd(qword[context + fpr_offset(n)], host);
}

// The constant for r0 also makes writes to it vanish, as store64 and store32 have no case for a
// constant destination.
Operand LiveGeneratorEmitter::gpr(int n) const {
    if (n == 0) return Operand::constant(0);
    if (gpr_host_[n] >= 0) return Operand::in_reg(cached_gprs_[gpr_host_[n]].second);
    return Operand::memory(context, gpr_offset(n));
}

Operand LiveGeneratorEmitter::fpr_slot(int n) const {
    if (fpr_host_[n] >= 0) return Operand::in_xmm(cached_fprs_[fpr_host_[n]].second);
    return Operand::memory(context, fpr_offset(n));
}

// On false the caller must not use out. An odd float word emits a load into odd_pointer, so two
// such operands in use together need different pointer registers.
bool LiveGeneratorEmitter::resolve(OperandKind kind, const InstructionFields& f, const Xbyak::Reg64& odd_pointer,
                                   Operand& out) {
    auto gpr = [&](int n) {
        out = this->gpr(n);
        return true;
    };
    auto slot = [&](int n) {
        out = fpr_slot(n);
        return true;
    };
    auto float_word = [&](int n) {
        if ((n & 1) == 0) {
            out = fpr_slot(n);
        } else {
            // The base of the odd words is read at run time; f3 lies 16 bytes past it. Memory is
            // used even if n has a host.
            mov(odd_pointer, qword[context + f_odd_offset]);
            out = Operand::memory(odd_pointer, (n - 1) * 8);
        }
        return true;
    };
    switch (kind) {
    case OperandKind::GprRd: return gpr(f.rd);
    case OperandKind::GprRs: return gpr(f.rs);
    case OperandKind::GprRt: return gpr(f.rt);
    case OperandKind::FdAsFloat: case OperandKind::FdAsDouble: case OperandKind::FdAsDword: return slot(f.fd);
    case OperandKind::FsAsFloat: case OperandKind::FsAsDouble: case OperandKind::FsAsDword: return slot(f.fs);
    case OperandKind::FtAsFloat: case OperandKind::FtAsDouble: case OperandKind::FtAsDword: return slot(f.ft);
    case OperandKind::FdAsWord: return float_word(f.fd);
    case OperandKind::FsAsWord: return float_word(f.fs);
    case OperandKind::FtAsWord: return float_word(f.ft);
    case OperandKind::FdAsHighWord: case OperandKind::FsAsHighWord: case OperandKind::FtAsHighWord: return false;
    case OperandKind::ImmUnsigned: out = Operand::constant(f.imm16); return true;
    case OperandKind::ImmSigned: out = Operand::constant(static_cast<int16_t>(f.imm16)); return true;
    case OperandKind::ShiftAmount: out = Operand::constant(f.sa); return true;
    case OperandKind::ShiftAmountPlus32: out = Operand::constant(f.sa + 32); return true;
    // Taken roles mean the function's plan missed a name: fail, never alias.
    case OperandKind::FpuCondition: out = Operand::in_reg(fpu_condition); return !fpu_condition_taken_;
    case OperandKind::HiRegister: out = Operand::in_reg(hi); return !hi_lo_taken_;
    case OperandKind::LoRegister: out = Operand::in_reg(lo); return !hi_lo_taken_;
    case OperandKind::ZeroConstant: out = Operand::constant(0); return true;
    }
    return false;
}

// A zero constant becomes an xor, which changes the flags, so do not emit this between a compare
// and the instruction that reads its result.
void LiveGeneratorEmitter::load64(const Xbyak::Reg64& dst, const Operand& src) {
    switch (src.where) {
    case Operand::Where::memory: mov(dst, qword_at(src)); break;
    case Operand::Where::reg: if (dst.getIdx() != src.reg.getIdx()) mov(dst, src.reg); break;
    case Operand::Where::xmm: movq(dst, src.xmm); break;
    case Operand::Where::constant:
        if (src.value == 0) xor_(dst.cvt32(), dst.cvt32());
        else mov(dst, static_cast<uint64_t>(src.value));
        break;
    }
}

void LiveGeneratorEmitter::load32(const Xbyak::Reg32& dst, const Operand& src) {
    switch (src.where) {
    case Operand::Where::memory: mov(dst, dword_at(src)); break;
    // The 32-bit move clears the upper half of dst, but nothing is emitted when both are the same
    // register, so callers cannot count on a cleared half.
    case Operand::Where::reg: if (dst.getIdx() != src.reg.getIdx()) mov(dst, src.reg.cvt32()); break;
    case Operand::Where::xmm: movd(dst, src.xmm); break;
    case Operand::Where::constant: mov(dst, static_cast<uint32_t>(src.value)); break;
    }
}

void LiveGeneratorEmitter::store64(const Operand& dst, const Xbyak::Reg64& src) {
    if (dst.where == Operand::Where::memory) mov(qword_at(dst), src);
    else if (dst.where == Operand::Where::reg && dst.reg.getIdx() != src.getIdx()) mov(dst.reg, src);
    else if (dst.where == Operand::Where::xmm) movq(dst.xmm, src);
}

// A general register destination loses its upper 32 bits, as x86-64 clears them on 32-bit writes;
// memory and xmm destinations keep theirs.
void LiveGeneratorEmitter::store32(const Operand& dst, const Xbyak::Reg32& src) {
    if (dst.where == Operand::Where::memory) {
        mov(dword_at(dst), src);
    } else if (dst.where == Operand::Where::reg) {
        mov(dst.reg.cvt32(), src);
    } else if (dst.where == Operand::Where::xmm) {
        // Only the low word of the slot changes, as a store to memory would.
        movd(float_scratch, src);
        movss(dst.xmm, float_scratch);
    }
}

// The source must be xmm or memory, as anything else is treated as memory. An xmm source is copied
// whole, even for a single.
void LiveGeneratorEmitter::load_float(const Xbyak::Xmm& dst, const Operand& src, bool single) {
    if (src.is_xmm()) {
        if (dst.getIdx() != src.xmm.getIdx()) movaps(dst, src.xmm);
    } else if (single) {
        movss(dst, dword_at(src));
    } else {
        movsd(dst, qword_at(src));
    }
}

void LiveGeneratorEmitter::store_float(const Operand& dst, const Xbyak::Xmm& src, bool single) {
    if (dst.is_xmm()) {
        if (dst.xmm.getIdx() == src.getIdx()) return;
        single ? movss(dst.xmm, src) : movsd(dst.xmm, src);
    } else if (dst.is_memory()) {
        single ? movss(dword_at(dst), src) : movsd(qword_at(dst), src);
    }
}

// Overwrites scratch0 unless the value goes straight to memory.
void LiveGeneratorEmitter::store_constant64(const Operand& dst, int64_t value) {
    if (dst.where == Operand::Where::memory && fits_int32(value)) {
        mov(qword_at(dst), static_cast<uint64_t>(value));  // stored as a sign-extended imm32
    } else {
        load64(scratch0, Operand::constant(value));
        store64(dst, scratch0);
    }
}

namespace {
template <typename Gen, typename Dst, typename Src> void apply_alu(Gen& g, Alu op, const Dst& dst, const Src& src) {
    switch (op) {
    case Alu::add: g.add(dst, src); break;
    case Alu::sub: g.sub(dst, src); break;
    case Alu::and_: g.and_(dst, src); break;
    case Alu::or_: g.or_(dst, src); break;
    case Alu::xor_: g.xor_(dst, src); break;
    case Alu::cmp: g.cmp(dst, src); break;
    }
}
}  // namespace

// An xmm source or a constant beyond imm32 passes through wide_temp, so dst must not be wide_temp
// then.
void LiveGeneratorEmitter::alu64(Alu op, const Xbyak::Reg64& dst, const Operand& src) {
    switch (src.where) {
    case Operand::Where::memory: apply_alu(*this, op, dst, qword_at(src)); break;
    case Operand::Where::reg: apply_alu(*this, op, dst, src.reg); break;
    case Operand::Where::xmm: movq(wide_temp, src.xmm); apply_alu(*this, op, dst, wide_temp); break;
    case Operand::Where::constant:
        if (fits_int32(src.value)) {
            // The CPU sign-extends the imm32, so -4 is passed as 0xFFFFFFFC and acts as -4. The
            // constant 0x80000000 would turn negative, hence the other branch.
            apply_alu(*this, op, dst, static_cast<uint32_t>(src.value));
        } else {
            mov(wide_temp, static_cast<uint64_t>(src.value));
            apply_alu(*this, op, dst, wide_temp);
        }
        break;
    }
}

void LiveGeneratorEmitter::alu32(Alu op, const Xbyak::Reg32& dst, const Operand& src) {
    switch (src.where) {
    case Operand::Where::memory: apply_alu(*this, op, dst, dword_at(src)); break;
    case Operand::Where::reg: apply_alu(*this, op, dst, src.reg.cvt32()); break;
    case Operand::Where::xmm: movd(wide_temp.cvt32(), src.xmm); apply_alu(*this, op, dst, wide_temp.cvt32()); break;
    case Operand::Where::constant: apply_alu(*this, op, dst, static_cast<uint32_t>(src.value)); break;
    }
}

void LiveGeneratorEmitter::load_rdram(const Xbyak::Reg64& dst) {
    // Undoes the prologue's bias; -0x80000000 just fits a signed displacement.
    lea(dst, ptr[guest_base - 0x80000000LL]);
}

// Overwrites rdi and rsi, which may host guest registers, so spill_cached has to come before it
// and reload_cached after the call.
void LiveGeneratorEmitter::load_call_base_arguments() {
    load_rdram(rdi);
    mov(rsi, context);
}

// An absolute address in rax reaches any distance and stays right if AutoGrow moves the buffer.
// The old value of rax is lost.
void LiveGeneratorEmitter::call_native(const void* function) {
    mov(rax, reinterpret_cast<uint64_t>(function));
    call(rax);
}

}  // namespace N64Zephr

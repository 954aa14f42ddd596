// The emission layer under the machine-code generator: the generator's
// register roles on x86-64 registers, operand resolution over the register
// context, and the few instruction shapes the generator's steps are made of.
// Calls follow the SysV convention; the saved roles live in callee-saved
// registers, so they survive every call a generated function makes.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <utility>
#include <vector>

#include <xbyak/xbyak.h>

#include "n64zephr/generator_records.h"
#include "register_plan.h"
#include "zephr/context.h"

namespace N64Zephr {

// The code is generated into a plain heap buffer and copied into executable
// pages afterwards, so the assembler never asks for writable code pages.
class HeapCodeAllocator : public Xbyak::Allocator {
public:
    uint8_t* alloc(size_t size) override { return static_cast<uint8_t*>(::operator new(size)); }
    void free(uint8_t* p) override { ::operator delete(p); }
    bool useProtect() const override { return false; }
};

// Where an operand lives once resolved: a memory operand (the register
// context, or memory reached through the odd-register pointer), a machine
// register (a guest register cached in it, the saved roles, or a scratch
// holding a relocated value), a vector register caching a float register's
// 64-bit slot, or a constant.
struct Operand {
    enum class Where { memory, reg, xmm, constant };
    Where where = Where::constant;
    Xbyak::Reg64 base;
    int32_t disp = 0;
    Xbyak::Reg64 reg;
    Xbyak::Xmm xmm;
    int64_t value = 0;

    static Operand memory(const Xbyak::Reg64& base, int32_t disp) {
        Operand o; o.where = Where::memory; o.base = base; o.disp = disp; return o;
    }
    static Operand in_reg(const Xbyak::Reg64& reg) {
        Operand o; o.where = Where::reg; o.reg = reg; return o;
    }
    static Operand in_xmm(const Xbyak::Xmm& xmm) {
        Operand o; o.where = Where::xmm; o.xmm = xmm; return o;
    }
    static Operand constant(int64_t value) {
        Operand o; o.where = Where::constant; o.value = value; return o;
    }
    bool is_memory() const { return where == Where::memory; }
    bool is_constant() const { return where == Where::constant; }
    bool is_reg() const { return where == Where::reg; }
    bool is_xmm() const { return where == Where::xmm; }
    // A float operand: a slot in the context or a cached one.
    bool is_float_location() const { return is_memory() || is_xmm(); }
};

enum class Alu { add, sub, and_, or_, xor_, cmp };

class LiveGeneratorEmitter : public Xbyak::CodeGenerator {
public:
    // Register roles.
    const Xbyak::Reg64& scratch0 = rax;
    const Xbyak::Reg64& scratch1 = rcx;  // also the shift count (cl)
    const Xbyak::Reg64& scratch2 = rdx;
    const Xbyak::Reg64& scratch3 = r8;
    const Xbyak::Reg64& temp = r9;       // mask temporary of the unaligned stores
    const Xbyak::Reg64& wide_temp = r10; // constants that do not fit 32 bits
    const Xbyak::Reg64& guest_base = rbx;   // saved 0: rdram + 0x80000000
    const Xbyak::Reg64& context = r12;      // saved 1
    const Xbyak::Reg64& fpu_condition = r13;  // saved 2
    const Xbyak::Reg64& hi = r14;             // saved 3
    const Xbyak::Reg64& lo = r15;             // saved 4
    const Xbyak::Xmm& float_scratch = xmm0;

    static constexpr int32_t gpr_offset(int n) { return n * 8; }
    static constexpr int32_t fpr_offset(int n) { return 256 + n * 8; }
    static constexpr int32_t f_odd_offset = 528;

    LiveGeneratorEmitter();

    // The fixed frame of every generated function. The unwind description in
    // executable_block.cpp states these exact pushes; change both together.
    void prologue();
    void epilogue();

    // The guest registers of the current function that live in host
    // registers. hi/lo and the FPU condition give up their saved registers
    // only when the function never names them.
    void apply_plan(const RegisterPlan& plan);
    void clear_plan();
    // The context's values into the cached registers (at entry, after a call),
    // and the cached values back into the context (before a call or an exit).
    // Neither touches a scratch register.
    void reload_cached();
    void spill_cached();
    bool hi_lo_available() const { return !hi_lo_taken_; }
    bool fpu_condition_available() const { return !fpu_condition_taken_; }
    // A general register as an operand: $zero as 0, a cached one in its host
    // register, the rest in the context.
    Operand gpr(int n) const;
    // A float register's 64-bit slot as an operand.
    Operand fpr_slot(int n) const;

    // Resolves an operand kind. An odd float-register word kind loads the
    // odd-register pointer into `odd_pointer` first, so call it where that
    // register may be clobbered. Returns false for a kind that has no
    // location here (the upper-word kinds).
    bool resolve(OperandKind kind, const InstructionFields& fields, const Xbyak::Reg64& odd_pointer, Operand& out);

    void load64(const Xbyak::Reg64& dst, const Operand& src);
    void load32(const Xbyak::Reg32& dst, const Operand& src);
    void store64(const Operand& dst, const Xbyak::Reg64& src);
    void store32(const Operand& dst, const Xbyak::Reg32& src);
    void store_constant64(const Operand& dst, int64_t value);
    void alu64(Alu op, const Xbyak::Reg64& dst, const Operand& src);
    void alu32(Alu op, const Xbyak::Reg32& dst, const Operand& src);
    Xbyak::Address dword_at(const Operand& memory) { return dword[memory.base + memory.disp]; }
    Xbyak::Address qword_at(const Operand& memory) { return qword[memory.base + memory.disp]; }

    // A single (low 32 bits) or double float operand into a vector register,
    // and a vector register's low single or double into a float operand
    // (into a cached slot only the low part is replaced, as in memory).
    void load_float(const Xbyak::Xmm& dst, const Operand& src, bool single);
    void store_float(const Operand& dst, const Xbyak::Xmm& src, bool single);
    // Calls f with the float operand as an instruction's source operand.
    template <typename F> void with_float_source(const Operand& src, bool single, F&& f) {
        if (src.is_xmm()) f(src.xmm);
        else if (single) f(dword_at(src));
        else f(qword_at(src));
    }

    // rdram and the context into the first two argument registers.
    void load_call_base_arguments();
    void call_native(const void* function);
    void load_rdram(const Xbyak::Reg64& dst);

private:
    std::array<int8_t, 32> gpr_host_;  // index into cached_gprs_, or -1
    std::array<int8_t, 32> fpr_host_;
    std::vector<std::pair<int, Xbyak::Reg64>> cached_gprs_;
    std::vector<std::pair<int, Xbyak::Xmm>> cached_fprs_;
    bool hi_lo_taken_ = false;
    bool fpu_condition_taken_ = false;
};

bool is_float_word_kind(OperandKind kind);
bool is_gpr_kind(OperandKind kind);

}  // namespace N64Zephr

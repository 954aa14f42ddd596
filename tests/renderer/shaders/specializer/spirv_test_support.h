// Shared by the specializer's tests: a word builder for small modules that
// the assembler would refuse, the fixtures assembled at build time, and the
// SPIR-V tools as oracles (validation and disassembly of the output).
#pragma once

#include <cstdint>
#include <filesystem>
#include <initializer_list>
#include <string>
#include <vector>

namespace spirv_test {

// Builds a module: the header, then instructions with their word counts.
class ModuleBuilder {
public:
    explicit ModuleBuilder(uint32_t bound, uint32_t version = 0x10000);
    ModuleBuilder& op(uint32_t opcode, std::initializer_list<uint32_t> operands);
    // An instruction with a literal string operand after `before` words.
    ModuleBuilder& opWithString(uint32_t opcode, std::initializer_list<uint32_t> before, const std::string& text,
                                std::initializer_list<uint32_t> after);
    const std::vector<uint32_t>& words() const { return words_; }
    std::size_t byteSize() const { return words_.size() * 4; }

private:
    std::vector<uint32_t> words_;
};

// An assembled fixture (name without extension).
std::vector<uint32_t> fixture(const std::string& name);
std::filesystem::path fixtureFolder();

// spirv-val on the words (Vulkan 1.0 rules); the tool's output on failure.
bool validates(const std::vector<uint32_t>& words, std::string* report = nullptr);
// spirv-dis with raw ids and no header.
std::string disassemble(const std::vector<uint32_t>& words);

}  // namespace spirv_test

/*
 * Assembles SPIR-V modules word by word, loads prebuilt ones from disk and hands word vectors to
 * command-line tools. ModuleBuilder appends to a single vector and returns itself, so calls chain.
 * validates and disassemble both go through runTool, which writes the words to a temporary file
 * and captures what the tool prints. Words are stored least significant byte first, whatever the
 * host's byte order.
 */
#include "spirv_test_support.h"

#include <cstdio>
#include <fstream>
#include <iterator>

#include "testbench/temp_folder.h"

namespace spirv_test {

// The bound is written once and op never raises it, so the caller must pass a number above every
// id used.
ModuleBuilder::ModuleBuilder(uint32_t bound, uint32_t version) : words_{0x07230203u, version, 0, bound, 0} {}

ModuleBuilder& ModuleBuilder::op(uint32_t opcode, std::initializer_list<uint32_t> operands) {
    // The count in the high half includes this word: two operands give 3 << 16 | opcode.
    words_.push_back(static_cast<uint32_t>(operands.size() + 1) << 16 | opcode);
    words_.insert(words_.end(), operands);
    return *this;
}

ModuleBuilder& ModuleBuilder::opWithString(uint32_t opcode, std::initializer_list<uint32_t> before,
                                           const std::string& text, std::initializer_list<uint32_t> after) {
    // Leaves room for the terminating zero: 3 characters fit in one word, 4 take (4 + 4) / 4 = 2.
    std::vector<uint32_t> string((text.size() + 4) / 4, 0);
    for (std::size_t i = 0; i < text.size(); ++i) string[i / 4] |= uint32_t{static_cast<uint8_t>(text[i])} << (8 * (i % 4));
    words_.push_back(static_cast<uint32_t>(1 + before.size() + string.size() + after.size()) << 16 | opcode);
    words_.insert(words_.end(), before);
    words_.insert(words_.end(), string.begin(), string.end());
    words_.insert(words_.end(), after);
    return *this;
}

std::filesystem::path fixtureFolder() { return VQ_SPIRV_FIXTURES; }

namespace {

std::vector<uint32_t> readWords(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    const std::vector<char> bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    // Bytes after the last whole word are dropped, and a file that cannot be opened gives an empty
    // vector.
    std::vector<uint32_t> words(bytes.size() / 4);
    for (std::size_t i = 0; i < words.size(); ++i)
        words[i] = uint32_t{static_cast<uint8_t>(bytes[4 * i])} | uint32_t{static_cast<uint8_t>(bytes[4 * i + 1])} << 8 |
                   uint32_t{static_cast<uint8_t>(bytes[4 * i + 2])} << 16 |
                   uint32_t{static_cast<uint8_t>(bytes[4 * i + 3])} << 24;
    return words;
}

// Writes the words to a file of their own and runs `command` on it.
std::string runTool(const std::string& command, const std::vector<uint32_t>& words, int* status) {
    const testbench::TempFolder folder;
    const std::string name = (folder / "module.spv").string();
    std::vector<uint8_t> bytes(words.size() * 4);
    for (std::size_t i = 0; i < words.size(); ++i)
        for (int b = 0; b < 4; ++b) bytes[4 * i + b] = static_cast<uint8_t>(words[i] >> (8 * b));
    testbench::write_file(name, bytes);
    std::string output;
    *status = -1;
    FILE* pipe = popen((command + " '" + name + "' 2>&1").c_str(), "r");
    if (pipe != nullptr) {
        char buffer[4096];
        std::size_t n;
        while ((n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0) output.append(buffer, n);
        *status = pclose(pipe);
    }
    return output;
}

}  // namespace

std::vector<uint32_t> fixture(const std::string& name) { return readWords(fixtureFolder() / (name + ".spv")); }

bool validates(const std::vector<uint32_t>& words, std::string* report) {
    int status = 0;
    const std::string output = runTool(std::string(VQ_SPIRV_VAL) + " --target-env vulkan1.0", words, &status);
    if (report != nullptr) *report = output;
    // A tool that could not be started leaves -1 here, which also counts as not valid.
    return status == 0;
}

std::string disassemble(const std::vector<uint32_t>& words) {
    int status = 0;
    return runTool(std::string(VQ_SPIRV_DIS) + " --raw-id --no-header --no-color", words, &status);
}

}  // namespace spirv_test

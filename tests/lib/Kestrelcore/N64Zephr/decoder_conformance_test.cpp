// The decoder against GNU objdump for the VR4300 (mips:4300, no aliases) over
// random words: both must agree on whether a word is an instruction and on its
// mnemonic, but for the short table of differences below, each with its reason.
#include <cstdio>
#include <functional>
#include <map>
#include <memory>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "n64zephr/decoder.h"
#include "testbench/temp_folder.h"

namespace {

using N64Zephr::InstrId;

// objdump's mnemonic of every word, in order (".word" for a non-instruction).
std::vector<std::string> objdump_mnemonics(const std::vector<uint32_t>& words) {
    testbench::TempFolder folder;
    std::vector<uint8_t> bytes;
    for (uint32_t w : words)
        for (int shift = 24; shift >= 0; shift -= 8) bytes.push_back(static_cast<uint8_t>(w >> shift));
    testbench::write_file(folder / "words.bin", bytes);
    const std::string command = std::string(VQ_MIPS_OBJDUMP) + " -D -b binary -m mips:4300 -EB -M no-aliases " +
                                (folder / "words.bin").string();
    std::unique_ptr<FILE, int (*)(FILE*)> pipe(popen(command.c_str(), "r"), pclose);
    std::vector<std::string> mnemonics;
    if (!pipe) return mnemonics;
    char line[512];
    while (std::fgets(line, sizeof line, pipe.get())) {
        // "   1c:\t48020800 \tmfc2\tv0,$1"
        std::string text(line);
        const size_t colon = text.find(":\t");
        if (colon == std::string::npos || text.find_first_not_of(' ') == colon) continue;
        const size_t tab = text.find('\t', colon + 2);
        if (tab == std::string::npos) continue;
        const size_t end = text.find_first_of("\t\n", tab + 1);
        mnemonics.push_back(text.substr(tab + 1, end - tab - 1));
    }
    return mnemonics;
}

struct Difference {
    const char* reason;
    std::function<bool(const N64Zephr::Instruction& ours, const std::string& objdump)> applies;
};

uint32_t opcode(uint32_t w) { return w >> 26; }
uint32_t rs(uint32_t w) { return (w >> 21) & 31; }

const std::vector<Difference>& justified_differences() {
    static const std::vector<Difference> table = {
        {"the zero word is nop, an id of its own; objdump writes sll",
         [](auto& i, auto& o) { return i.id == InstrId::nop && o == "sll"; }},
        {"beq $zero, $zero is the pseudo form b, which the translator relies on",
         [](auto& i, auto& o) { return i.id == InstrId::b && o == "beq"; }},
        {"sub, dsub and dsubu from $zero stay plain; objdump writes neg, dneg and dnegu even without aliases",
         [](auto& i, auto& o) {
             return rs(i.word) == 0 &&
                    ((i.id == InstrId::sub && o == "neg") || (i.id == InstrId::dsub && o == "dneg") ||
                     (i.id == InstrId::dsubu && o == "dnegu"));
         }},
        {"ori from $zero stays ori; objdump writes dli even without aliases",
         [](auto& i, auto& o) { return i.id == InstrId::ori && rs(i.word) == 0 && o == "dli"; }},
        {"jalx (opcode 29) belongs to the MIPS16 extension, which the VR4300 lacks",
         [](auto& i, auto& o) { return !i.valid() && opcode(i.word) == 29 && o == "jalx"; }},
        {"coprocessor 2 (opcodes 18, 50, 54, 58, 62): the VR4300 has none",
         [](auto& i, auto&) {
             const uint32_t op = opcode(i.word);
             return !i.valid() && (op == 18 || op == 50 || op == 54 || op == 58 || op == 62);
         }},
        {"bc0f, bc0t, bc0fl, bc0tl, cfc0, ctc0: the VR4300's coprocessor 0 has no condition and no control registers",
         [](auto& i, auto& o) {
             return !i.valid() && opcode(i.word) == 16 && (o.rfind("bc0", 0) == 0 || o == "cfc0" || o == "ctc0");
         }},
        {"c0 and c1 with an unassigned function: objdump writes the raw coprocessor operation",
         [](auto& i, auto& o) { return !i.valid() && (o == "c0" || o == "c1"); }},
    };
    return table;
}

std::vector<uint32_t> random_words() {
    std::mt19937 rng(0x4300);
    // Half plain random words; half with random fields cleared, so that the
    // encodings that need zero fields (register forms, moves, FPU operations)
    // come up often.
    const uint32_t field_masks[] = {0xFFFFFFFF, 0xFC00003F, 0xFFE0FFFF, 0xFC1FFFFF, 0xFFFF07FF, 0xFFE007FF,
                                    0xFC1F07FF, 0xFFFFF83F, 0xFC00FFFF, 0xFFFFF800, 0xFC1FF83F, 0xFFE0F83F};
    std::vector<uint32_t> words(100000);
    for (size_t i = 0; i < words.size(); ++i) {
        uint32_t w = rng();
        if (i % 2) w &= field_masks[rng() % std::size(field_masks)];
        words[i] = w;
    }
    return words;
}

TEST(DecoderConformance, AgreesWithObjdumpButForTheJustifiedDifferences) {
    const std::vector<uint32_t> words = random_words();
    const std::vector<std::string> theirs = objdump_mnemonics(words);
    ASSERT_EQ(theirs.size(), words.size()) << "objdump did not list every word";

    std::map<std::string, int> by_reason;
    std::vector<std::string> disagreements;
    size_t valid = 0;
    for (size_t k = 0; k < words.size(); ++k) {
        const N64Zephr::Instruction ours = N64Zephr::decode(words[k], static_cast<uint32_t>(0x80000000 + 4 * k));
        const std::string expected = ours.valid() ? std::string(ours.mnemonic()) : ".word";
        valid += ours.valid();
        if (expected == theirs[k]) continue;
        bool justified = false;
        for (const Difference& d : justified_differences())
            if (d.applies(ours, theirs[k])) {
                ++by_reason[d.reason];
                justified = true;
                break;
            }
        if (!justified && disagreements.size() < 30) {
            char word_text[16];
            std::snprintf(word_text, sizeof word_text, "%08X", words[k]);
            disagreements.push_back(std::string(word_text) + ": ours " + expected + ", objdump " + theirs[k]);
        }
    }
    std::ostringstream list;
    for (const auto& d : disagreements) list << "  " << d << "\n";
    EXPECT_TRUE(disagreements.empty()) << list.str();
    // The sample reaches far into the set: most words of the masked half decode.
    EXPECT_GT(valid, 40000u);
    for (const auto& [reason, count] : by_reason) std::printf("%6d  %s\n", count, reason.c_str());
}

}  // namespace

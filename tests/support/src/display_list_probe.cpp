/*
 * Reads display lists out of guest memory as pairs of 32-bit words and turns them into text that a
 * person can compare. A command is first decoded into a name followed by its operands, then the
 * raw words are put between the two, so a line shows both the meaning and the exact bits. The form
 * for whole lists numbers these lines, and the GoogleTest printer gives the same text for a single
 * command. The matrix reader stands apart and decodes a fixed-point matrix into floats.
 */
#include "testbench/display_list_probe.h"

#include <cstdarg>
#include <cstdio>

namespace testbench {
namespace {

// The attribute has the compiler check the values against the pattern. Text beyond 159 characters
// is cut, because vsnprintf stays within the array and ends it with a null.
__attribute__((format(printf, 1, 2))) std::string format(const char* pattern, ...) {
    char text[160];
    va_list values;
    va_start(values, pattern);
    std::vsnprintf(text, sizeof text, pattern, values);
    va_end(values);
    return text;
}

// A 10.2 fixed-point screen coordinate pair of a rectangle command.
std::string corner(uint32_t word) {
    // The masks drop the opcode byte, and the division turns quarter pixels into pixels:
    // 0xF65003C0 gives x = 0x500 / 4 = 320 and y = 0x3C0 / 4 = 240.
    const double x = static_cast<double>((word >> 12) & 0xFFF) / 4.0;
    const double y = static_cast<double>(word & 0xFFF) / 4.0;
    return format("(%g, %g)", x, y);
}

const char* image_size(uint32_t siz) {
    static const char* const names[] = {"4b", "8b", "16b", "32b"};
    // Callers pass w0 shifted but not masked, so the mask is what keeps the index within the four
    // names.
    return names[siz & 3];
}

std::string details(const DisplayCommand& c) {
    const uint32_t w0 = c.w0, w1 = c.w1;
    switch (c.opcode()) {
        case 0x01: return format("G_VTX n=%u at %08X", (w0 >> 12) & 0xFF, w1);
        case 0x05: return "G_TRI1";
        case 0x06: return "G_TRI2";
        case 0xD7: return format("G_TEXTURE %s s=%04X t=%04X", (w0 & 0xFF) != 0 ? "on" : "off", w1 >> 16, w1 & 0xFFFF);
        // The bits to clear are stored inverted: a low part of FFFFFF clears nothing and prints as
        // 000000.
        case 0xD9: return format("G_GEOMETRYMODE clear %06X set %08X", ~w0 & 0xFFFFFF, w1);
        case 0xDA:
            return format("G_MTX %s %s %s at %08X", (w0 & 4) != 0 ? "projection" : "modelview",
                          (w0 & 2) != 0 ? "load" : "multiply", (w0 & 1) != 0 ? "nopush" : "push", w1);
        case 0xDB: {
            const uint32_t index = (w0 >> 16) & 0xFF;
            // The offset counts bytes and a segment entry is four bytes wide, so offset 0x18 is
            // segment 6.
            if (index == 0x06) return format("G_MW_SEGMENT %u = %08X", (w0 & 0xFFFF) / 4, w1);
            if (index == 0x0E) return format("G_MW_PERSPNORM %04X", w1 & 0xFFFF);
            return format("G_MOVEWORD index %02X offset %04X = %08X", index, w0 & 0xFFFF, w1);
        }
        case 0xDC:
            if ((w0 & 0xFF) == 0x08) return format("G_MOVEMEM viewport at %08X", w1);
            return format("G_MOVEMEM index %02X at %08X", w0 & 0xFF, w1);
        case 0xDE: return format("G_DL %s %08X", ((w0 >> 16) & 0xFF) == 0 ? "call" : "branch", w1);
        case 0xDF: return "G_ENDDL";
        // The command stores 32 - shift - len and len - 1, and both are undone here. With w0 =
        // E200001C the fields are 0 and 28, which gives shift 32 - 0 - 28 - 1 = 3 and len 29.
        case 0xE2: return format("G_SETOTHERMODE_L shift %u len %u = %08X", 32 - ((w0 >> 8) & 0xFF) - (w0 & 0xFF) - 1, (w0 & 0xFF) + 1, w1);
        case 0xE3: return format("G_SETOTHERMODE_H shift %u len %u = %08X", 32 - ((w0 >> 8) & 0xFF) - (w0 & 0xFF) - 1, (w0 & 0xFF) + 1, w1);
        case 0xE4: return "G_TEXRECT " + corner(w0) + "-" + corner(w1);
        case 0xE6: return "G_RDPLOADSYNC";
        case 0xE7: return "G_RDPPIPESYNC";
        case 0xE8: return "G_RDPTILESYNC";
        case 0xE9: return "G_RDPFULLSYNC";
        case 0xED: return "G_SETSCISSOR " + corner(w0) + "-" + corner(w1);
        case 0xF0: return "G_LOADTLUT";
        case 0xF2: return "G_SETTILESIZE " + corner(w0) + "-" + corner(w1);
        case 0xF3: return "G_LOADBLOCK";
        case 0xF4: return "G_LOADTILE";
        case 0xF5: return "G_SETTILE";
        // This command has its upper left corner in the second word, so w1 is printed first.
        case 0xF6: return "G_FILLRECT " + corner(w1) + "-" + corner(w0);
        case 0xF7: return format("G_SETFILLCOLOR %08X", w1);
        case 0xF8: return format("G_SETFOGCOLOR %08X", w1);
        case 0xF9: return format("G_SETBLENDCOLOR %08X", w1);
        case 0xFA: return format("G_SETPRIMCOLOR %08X", w1);
        case 0xFB: return format("G_SETENVCOLOR %08X", w1);
        case 0xFC: return "G_SETCOMBINE";
        case 0xFD: return format("G_SETTIMG fmt %u %s at %08X", (w0 >> 21) & 7, image_size(w0 >> 19), w1);
        case 0xFE: return format("G_SETZIMG at %08X", w1);
        case 0xFF:
            // The width is stored less one: 0x13F prints as 320.
            return format("G_SETCIMG fmt %u %s width %u at %08X", (w0 >> 21) & 7, image_size(w0 >> 19),
                          (w0 & 0xFFF) + 1, w1);
        default: return format("opcode %02X", c.opcode());
    }
}

}  // namespace

std::vector<DisplayCommand> read_display_list(const GuestMemory& mem, uint32_t start, uint32_t end) {
    std::vector<DisplayCommand> list;
    // The end is exclusive, and a trailing piece shorter than eight bytes is left out.
    for (uint32_t at = start; at + 8 <= end; at += 8) list.push_back({mem.u32(at), mem.u32(at + 4)});
    return list;
}

std::string describe(const DisplayCommand& command) {
    const std::string name = details(command);
    // The first space parts the name from the operands. The words 01004008 06000000 become "G_VTX
    // 01004008 06000000 n=4 at 06000000", while a name without operands gets the words at its end.
    const size_t space = name.find(' ');
    const std::string words = format("%08X %08X", command.w0, command.w1);
    if (space == std::string::npos) return name + " " + words;
    return name.substr(0, space) + " " + words + " " + name.substr(space + 1);
}

std::string describe(const std::vector<DisplayCommand>& list) {
    std::string text;
    for (size_t i = 0; i < list.size(); ++i) text += format("%3zu ", i) + describe(list[i]) + "\n";
    return text;
}

// The first 32 bytes hold the integer halves of sixteen 16.16 values, two to a word, and the next
// 32 hold the fractions in the same order. Even elements use the upper halves. Integer word
// 00010000 with fraction word 80000000 makes element 0 equal to 00018000, which is 1.5.
std::array<float, 16> fixed_matrix(const GuestMemory& mem, uint32_t physical) {
    const uint32_t m = guest_address_of(physical);
    std::array<float, 16> out{};
    for (uint32_t i = 0; i < 16; ++i) {
        const uint32_t word = i / 2, high_half = (i % 2) == 0;
        const uint32_t integer = mem.u32(m + 4 * word), fraction = mem.u32(m + 32 + 4 * word);
        const uint32_t value = high_half ? (integer & 0xFFFF0000u) | (fraction >> 16)
                                         : (integer << 16) | (fraction & 0xFFFFu);
        // The signed cast must come before the division, or negative values would turn into large
        // positive ones: FFFF8000 is -0.5.
        out[i] = static_cast<float>(static_cast<int32_t>(value)) / 65536.0f;
    }
    return out;
}

std::vector<DisplayCommand> commands_with_opcode(const std::vector<DisplayCommand>& list, uint8_t opcode) {
    std::vector<DisplayCommand> out;
    for (const DisplayCommand& c : list)
        if (c.opcode() == opcode) out.push_back(c);
    return out;
}

// GoogleTest finds this through argument-dependent lookup, so its name, signature and namespace
// have to stay as they are.
void PrintTo(const DisplayCommand& command, std::ostream* os) { *os << describe(command); }

}  // namespace testbench

// Build-time tool: writes the C text of the benchmark's loop kernels to the
// file named by its argument; fails (status 1) when a kernel does not translate.
#include <fstream>
#include <iostream>
#include <sstream>

#include "loop_kernels_mips.h"
#include "n64zephr/c_generator.h"

int main(int argc, char** argv) {
    if (argc != 2) {
        std::cerr << "usage: loop_kernels_c_text_writer <output file>\n";
        return 1;
    }
    N64Zephr::TranslationContext context;
    build_loop_kernel_context(context);
    std::ostringstream text;
    text << "// Written by loop_kernels_c_text_writer.\n#include \"c_text_macros.h\"\n\n"
            "extern const uint32_t c_text_section_addresses[];\n"
            "const uint32_t c_text_section_addresses[] = {0x80001000};\n\n";
    for (size_t f = 0; f < context.functions.size(); ++f) {
        text << "ZEPHR_FUNC void " << context.functions[f].name << "(uint8_t* rdram, zephr_context* ctx);\n";
        if (!N64Zephr::translate_function_to_c(context, f, text, {}, false)) {
            std::cerr << "kernel " << context.functions[f].name << " did not translate\n";
            return 1;
        }
        text << "\n";
    }
    std::ofstream out(argv[1]);
    out << text.str();
    return out ? 0 : 1;
}

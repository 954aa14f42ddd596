// Build-time tool: writes the C text of every differential program, with the
// declarations first and a table of the entries last, to the file named by
// its argument. It fails (status 1) when a program does not translate.
#include <fstream>
#include <iostream>
#include <sstream>

#include "differential_programs.h"
#include "n64zephr/c_generator.h"

int main(int argc, char** argv) {
    if (argc != 2) {
        std::cerr << "usage: c_text_writer <output file>\n";
        return 1;
    }
    using namespace n64zephr_test;
    std::ostringstream text;
    text << "// Written by c_text_writer from the differential programs.\n"
            "#include \"c_text_macros.h\"\n\n";
    std::ostringstream bodies;
    for (size_t p = 0; p < differential_program_count(); ++p) {
        N64Zephr::TranslationContext context;
        build_differential_program(p, context);
        for (size_t f = 0; f < context.functions.size(); ++f) {
            text << "ZEPHR_FUNC void " << context.functions[f].name << "(uint8_t* rdram, zephr_context* ctx);\n";
            if (!N64Zephr::translate_function_to_c(context, f, bodies, {}, false)) {
                std::cerr << "program " << differential_program_name(p) << " did not translate\n";
                return 1;
            }
            bodies << "\n";
        }
    }
    text << "\n" << bodies.str() << "\nextern const c_text_entry c_text_programs[];\nconst c_text_entry c_text_programs[] = {\n";
    for (size_t p = 0; p < differential_program_count(); ++p) text << "    &p" << p << "_f0,\n";
    text << "};\nextern const size_t c_text_program_count;\nconst size_t c_text_program_count = " << differential_program_count() << ";\n";
    std::ofstream out(argv[1]);
    out << text.str();
    return out ? 0 : 1;
}

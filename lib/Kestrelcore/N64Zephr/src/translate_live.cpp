#include "n64zephr/live_generator.h"
#include "n64zephr/translate.h"
#include "register_plan.h"

namespace N64Zephr {

bool LiveGenerator::translate_function_live(const TranslationContext& context, size_t function_index,
                                            std::ostream& output, std::span<std::vector<uint32_t>> static_functions,
                                            bool tag_reference_relocations) {
    if (function_index < context.functions.size()) set_next_plan(plan_registers(context.functions[function_index]));
    return translate_function(*this, context, function_index, output, static_functions, tag_reference_relocations);
}

}  // namespace N64Zephr

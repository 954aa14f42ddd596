/*
 * Constructs the UI's own colour parser once for its name table, then logs an error when the
 * engine's registered "color" parser is absent or not a PropertyParserColour.
 */
#include "zephrui/color_parser.h"

#include "rml/StyleSheetSpecification.h"
#include "rml/SystemInterface.h"

namespace zephrui {

void install_color_parser_hack() {
    PropertyParserColorHack parser;  // builds the name table
    Rml::PropertyParser* registered = Rml::StyleSheetSpecification::GetParser("color");
    if (!dynamic_cast<Rml::PropertyParserColour*>(registered))
        Rml::Log::Message(Rml::Log::LT_ERROR, "the engine's colour parser is not the UI's; colours may read wrongly");
}

}  // namespace zephrui

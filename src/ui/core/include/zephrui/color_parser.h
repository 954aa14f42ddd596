// The UI's colour property parser: hexadecimal colours, rgb() and rgba()
// (whose alpha is a fraction from 0 to 1 or a percentage) and twenty colour
// names. The engine's own "color" parser reads colours this way, so
// installing it at start-up checks that and changes nothing.
#pragma once

#include <string>
#include <unordered_map>

#include "rml/PropertyParser.h"

namespace zephrui {

class PropertyParserColorHack : public Rml::PropertyParserColour {
public:
    // The colour names, shared by all instances.
    static const std::unordered_map<std::string, Rml::Colourb>& color_name_table() { return NameTable(); }
};

// Start-up step after the engine is initialised and before any sheet is
// read: makes sure the parser registered as "color" is this parser (a
// "[ui]" line says so when it is not).
void install_color_parser_hack();

}  // namespace zephrui

// Reading RML into elements (pugixml).
#pragma once

#include "rml/ElementDocument.h"

namespace Rml {

// A document from RML text; null, with one log line, when the text is no
// well-formed RML.
std::unique_ptr<ElementDocument> LoadRmlDocument(const String& rml, const String& source_url);

}  // namespace Rml

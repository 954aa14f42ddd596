// The layout pass of a document (the document's UpdateLayout runs it).
#pragma once

namespace Rml {
class ElementDocument;
void LayoutDocument(ElementDocument& document);
}  // namespace Rml

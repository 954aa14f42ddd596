// A minimal debugger overlay: while visible, the context it is attached to
// draws, over its documents, an outline around the element under the
// pointer and a caption with the element's tag, id, classes and box.
#pragma once

#include "rml/Types.h"

namespace Rml::Debugger {

// Attaches the overlay to a context (hidden); false for null.
bool Initialise(Context* context);
void Shutdown();
Context* GetContext();
void SetVisible(bool visible);
bool IsVisible();

// The caption: "tag#id.class1.class2 (x, y) width x height", border box in
// context pixels.
String DescribeElement(const Element& element);

}  // namespace Rml::Debugger

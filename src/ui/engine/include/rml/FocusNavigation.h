// Moving the focus from the keyboard: the tab order and the arrow keys'
// navigation through the "nav-up/right/down/left" properties.
#pragma once

#include "rml/Types.h"

namespace Rml {

// The tab-focus rule. 0: the element is visible, its focus property is not
// none and its tab-index is auto, so it takes focus from the keyboard.
// 2: it is not visible or its focus property is none; its children are not
// searched either. 1: anything else (its children may still take focus).
int CanFocusElement(const Element* element);

// The next element in tab order that the rule accepts: first (forward only)
// the children of `from`, then the later (or earlier) siblings of `from` and
// of each ancestor below the document, then the document itself when it
// takes focus and is not `from`, then the whole document from its first (or
// last) child, which wraps around. Null when nothing takes focus.
Element* FindNextTabElement(Element* from, bool forward);

enum class NavigationDirection { Up, Right, Down, Left };

// Where an arrow key moves the focus from `from`, by its nav property for
// the direction: none gives null; auto the nearest element in that
// direction that the tab-focus rule accepts (by the gap along the
// direction plus twice the offset across it); "#id" the element of the
// document with that id.
Element* FindNavigationTarget(Element* from, NavigationDirection direction);

}  // namespace Rml

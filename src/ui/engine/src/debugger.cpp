/*
 * Keeps the debugger's state, a context and a visible flag, in the shared Engine() object, and
 * describes an element as one line of text. Initialise must succeed before SetVisible(true) has
 * any effect, and Shutdown clears both fields. DescribeElement works without either.
 */
#include "rml/Debugger.h"

#include <cstdio>

#include "rml/Context.h"
#include "style_internal.h"

namespace Rml::Debugger {

bool Initialise(Context* context) {
    if (!context) return false;
    Engine().debugger_context = context;
    Engine().debugger_visible = false;
    return true;
}

void Shutdown() {
    Engine().debugger_context = nullptr;
    Engine().debugger_visible = false;
}

Context* GetContext() { return Engine().debugger_context; }

void SetVisible(bool visible) { Engine().debugger_visible = visible && Engine().debugger_context; }

bool IsVisible() { return Engine().debugger_visible; }

String DescribeElement(const Element& element) {
    String text = element.GetTagName();
    if (!element.GetId().empty()) text += "#" + element.GetId();
    const String classes = element.GetClassNames();
    // The names come joined by single spaces, so "a b" turns into ".a.b"; the last name has no
    // space after it and ends where the text ends.
    for (size_t start = 0; start < classes.size();) {
        size_t end = classes.find(' ', start);
        if (end == String::npos) end = classes.size();
        text += "." + classes.substr(start, end - start);
        start = end + 1;
    }
    char box[96];
    std::snprintf(box, sizeof box, " (%g, %g) %g x %g", static_cast<double>(element.GetAbsoluteLeft()),
                  static_cast<double>(element.GetAbsoluteTop()), static_cast<double>(element.GetOffsetWidth()),
                  static_cast<double>(element.GetOffsetHeight()));
    return text + box;
}

}  // namespace Rml::Debugger

// What the element core needs of the context table beyond the public
// handle operations.
#pragma once

#include "zephrui/ui_context.h"

namespace zephrui {

// The record of the context open on the calling thread, or null.
ContextRecord* current_record();

// Destroys a resource of the current context by handle; a handle that is no
// longer live does nothing (a resource reached through two lists is
// destroyed once).
void destroy_resource_quietly(ResourceId resource);

class ContextAccess {
public:
    static void set_shim(Element& element, bool shim) { element.shim_ = shim; }
    static void set_base(Element& element, Rml::Element* base) {
        element.base_ = base;
        element.base_alive_ = base ? base->AliveToken() : std::weak_ptr<int>();
    }
    static void mark_loose(Element& element) { element.loose_ = true; }
};

}  // namespace zephrui

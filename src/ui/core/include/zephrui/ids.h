// The two 32-bit handles of the UI layer: a UI context (`ContextId`) and a
// style or element inside one (`ResourceId`). Mods hold them as plain u32
// values; both are keys of a SlotMap (slot_map.h). Element handles carry
// the tag 1 in bits 30-31, contexts and bare styles the tag 0.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

namespace Rml {
class ElementDocument;
}

namespace zephrui {

class Style;
class Element;

struct ResourceId {
    uint32_t id = 0xFFFFFFFF;
    friend bool operator==(ResourceId, ResourceId) = default;
    bool is_element() const { return (id >> 30) == 1; }
};

constexpr ResourceId no_resource{0xFFFFFFFF};
// Read by the mod UI interface as the root element of a context; never issued.
constexpr ResourceId root_resource{0xFFFFFFFE};

struct ContextId {
    uint32_t id = 0xFFFFFFFF;
    friend bool operator==(ContextId, ContextId) = default;

    // Opening and closing on the calling thread (one open context a thread).
    void open() const;
    void close() const;
    bool open_if_needed() const;

    // Fields, read and written under the contexts lock; the context need
    // not be open.
    Rml::ElementDocument* get_document() const;
    Element* get_root_element() const;
    Element* get_autofocus_element() const;
    void set_autofocus_element(Element* element) const;
    bool captures_input() const;
    bool captures_mouse() const;
    void set_captures_input(bool captures) const;
    void set_captures_mouse(bool captures) const;

    // Resources; this context must be the one open on the calling thread.
    Style* add_resource(std::unique_ptr<Style> resource) const;
    Style* create_style() const;
    void add_loose_element(Element* element) const;
    void queue_element_update(ResourceId resource) const;
    void queue_set_text(Element* element, std::string text) const;
    void destroy_resource(ResourceId resource) const;
    void destroy_resource_of(Style* resource) const;
    void clear_resources() const;
    void process_updates() const;
};

constexpr ContextId no_context{0xFFFFFFFF};

}  // namespace zephrui

template <>
struct std::hash<zephrui::ResourceId> {
    size_t operator()(zephrui::ResourceId r) const noexcept { return std::hash<uint32_t>{}(r.id); }
};

// An element: a style that wraps one engine element. Whatever is set on it
// reaches the engine element at once and is remembered, so the element's
// own style can be re-applied under its extra state styles. It carries a
// tree of child elements (owned by the context, not by the parent), an
// enabled state that propagates down, mod callbacks, and the translation of
// engine events into the layer's own `Event`.
#pragma once

#include <initializer_list>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "rml/Element.h"
#include "zephrui/style.h"

namespace zephrui {

class ContextAccess;

class Element : public Style, public Rml::EventListener {
public:
    // Makes an engine element of `tag` in the current context's document
    // (error 5 without an open context), under `parent`'s engine element
    // when a parent is given, and listens for the events `events_enabled`
    // asks for.
    Element(Element* parent, uint32_t events_enabled, std::string tag, bool can_set_text);
    // Wraps an existing engine element as a shim: nothing is made, owned or
    // listened to.
    explicit Element(Rml::Element* base);
    ~Element() override;

    void set_property(Rml::PropertyId id, const Rml::Property& property) override;
    bool is_element() const override { return true; }
    virtual void process_event(const Event& event);
    virtual ElementValue get_element_value() { return std::monostate{}; }
    virtual void set_input_value(const ElementValue& value);
    virtual std::string_view get_type_name() const { return "Element"; }

    // Tree.
    void add_child(Element* child);
    bool remove_child(ResourceId child);
    void clear_children();
    const std::vector<Element*>& get_children() const { return children_; }

    // State and content.
    void set_enabled(bool enabled);
    bool is_enabled() const { return enabled_ && !disabled_from_parent_; }
    void propagate_disabled(bool parent_disabled);
    void set_text(std::string_view text);
    void set_id(std::string id);
    const std::string& get_id() const { return id_; }
    std::string get_input_text();
    void set_input_text(std::string_view text);
    void set_src(std::string_view src);
    void set_attribute(const std::string& name, std::string_view value);
    uint32_t get_input_value_u32();
    float get_input_value_float();
    double get_input_value_double();
    void queue_update();
    void register_callback(uint32_t context, uint32_t function, uint32_t user_data);
    void handle_event(const Event& event);

    // Geometry of the engine element after its last layout: the border
    // box's corner, and the padding box (left and top are the border widths).
    float get_absolute_left() const { return base_->GetAbsoluteLeft(); }
    float get_absolute_top() const { return base_->GetAbsoluteTop(); }
    float get_client_left() const { return base_->GetClientLeft(); }
    float get_client_top() const { return base_->GetClientTop(); }
    float get_client_width() const { return base_->GetClientWidth(); }
    float get_client_height() const { return base_->GetClientHeight(); }

    // Focus.
    void enable_focus();
    void set_tab_index_auto();
    void set_tab_index_none();
    void set_focusable(bool focusable);
    void focus();
    void blur();

    // Extra styles, applied (in the order added) while all their state
    // names are enabled. Names must outlive the element (constant texts).
    void add_style(Style* style, std::string_view name) { add_style(style, {name}); }
    void add_style(Style* style, std::initializer_list<std::string_view> names);
    void set_style_enabled(std::string_view name, bool enable);
    bool is_style_enabled(std::string_view name) const { return style_active_set_.count(name) > 0; }
    void apply_styles();

    Rml::Element* get_base() const { return base_; }
    bool is_shim() const { return shim_; }
    uint32_t events_enabled() const { return events_enabled_; }

    void ProcessEvent(Rml::Event& event) override;

private:
    friend class ContextAccess;

    void register_event_listeners(uint32_t events_enabled);
    void apply_style(const Style& style);
    void send(const Event& event) { handle_event(event); }

    Rml::Element* base_ = nullptr;
    // Expires when the engine element goes with its engine parent (a child
    // made under a text element is not in the parent's list, and markup set
    // on a parent replaces its engine children).
    std::weak_ptr<int> base_alive_;
    Rml::ElementPtr base_owning_;
    uint32_t events_enabled_ = 0;
    std::vector<Style*> styles_;
    std::vector<uint32_t> styles_counter_;
    std::unordered_set<std::string_view> style_active_set_;
    std::unordered_multimap<std::string_view, size_t> style_name_index_map_;
    std::vector<UICallback> callbacks_;
    std::vector<Element*> children_;
    std::string id_;
    bool shim_ = false;
    bool enabled_ = true;
    bool disabled_ = false;
    bool disabled_from_parent_ = false;
    bool can_set_text_ = false;
    // The element whose children list holds this one, and whether a shim
    // listed it among the context's loose elements: a destroyed element
    // takes itself out of both lists, so they never hold a dead pointer.
    Element* parent_ = nullptr;
    bool loose_ = false;
};

// Copies text for the engine's markup: newline becomes "<br/>", and the
// quotation mark, "&", "<" and ">" their entities; nothing else changes.
std::string escape_text(std::string_view text);

}  // namespace zephrui

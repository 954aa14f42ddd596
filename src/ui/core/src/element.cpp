// The element core: construction in the current context, the tree, the
// enabled state, extra state styles, and the translation of engine events.
#include "zephrui/element.h"

#include <algorithm>

#include "context_internal.h"
#include "rml/Context.h"
#include "zephrui/mod_menu_services.h"

namespace zephrui {
namespace {

using P = Rml::PropertyId;

// Engine key identifiers of the arrow keys.
constexpr int key_left = 90;
constexpr int key_up = 91;
constexpr int key_right = 92;
constexpr int key_down = 93;

// Takes `element` out of `list` when it is there.
void forget(std::vector<Element*>& list, Element* element) {
    auto it = std::find(list.begin(), list.end(), element);
    if (it != list.end()) list.erase(it);
}

}  // namespace

// Needs an open context, since the engine element is created in that context's document. With a
// parent, ownership moves into the parent's engine element and base_owning_ ends up empty; without
// one it stays in base_owning_. The destructor reads that difference.
Element::Element(Element* parent, uint32_t events_enabled, std::string tag, bool can_set_text)
    : can_set_text_(can_set_text) {
    ContextId context = get_current_context();
    base_owning_ = context.get_document()->CreateElement(tag);
    base_alive_ = base_owning_->AliveToken();
    if (parent) {
        base_ = parent->base_->AppendChild(std::move(base_owning_));
        parent->add_child(this);
    } else {
        base_ = base_owning_.get();
    }
    set_display(Display::Block);
    set_property(P::BoxSizing, Rml::Property(1, Rml::Unit::KEYWORD));  // border-box
    register_event_listeners(events_enabled);
}

// A shim wraps an engine element it does not own: its destructor neither destroys the children nor
// removes the base. A null base is accepted and leaves the liveness token empty.
Element::Element(Rml::Element* base) : base_(base), shim_(true) {
    if (base_) base_alive_ = base_->AliveToken();
}

Element::~Element() {
    if (!shim_) {
        clear_children();
        // With base_owning_ set, the member's own destruction frees the element, so nothing is
        // removed here. The token guards the other case: once the engine has destroyed the
        // element, base_ dangles and must not be touched.
        if (!base_owning_ && base_ && !base_alive_.expired()) {
            if (Rml::Element* parent = base_->GetParentNode()) {
                // Hands the engine element back and lets it go here.
                parent->RemoveChild(base_);
            } else if (auto* document = dynamic_cast<Rml::ElementDocument*>(base_);
                       document && document->GetContext()) {
                document->GetContext()->UnloadDocument(document);
            }
        }
    }
    // Children a shim leaves behind live on without it.
    for (Element* child : children_) child->parent_ = nullptr;
    if (parent_) forget(parent_->children_, this);
    // A loose element is also listed in the context's record, where a pointer left behind would
    // dangle.
    if (loose_) {
        if (ContextRecord* record = current_record()) forget(record->loose_elements, this);
    }
}

// Turns the mask into engine listeners on this object. Enable and Update have no engine event and
// get none: Enable comes from propagate_disabled, which is why the mask is stored, and Update
// follows queue_update.
void Element::register_event_listeners(uint32_t events_enabled) {
    events_enabled_ = events_enabled;
    auto listen = [this](std::initializer_list<Rml::EventId> ids) {
        for (Rml::EventId id : ids) base_->AddEventListener(id, this);
    };
    using E = Rml::EventId;
    if (events_enabled & event_mask(EventType::Click)) listen({E::Click});
    if (events_enabled & event_mask(EventType::MouseButton)) listen({E::Mousedown, E::Mouseup});
    if (events_enabled & event_mask(EventType::Focus)) listen({E::Focus, E::Blur});
    if (events_enabled & event_mask(EventType::Hover)) listen({E::Mouseover, E::Mouseout});
    if (events_enabled & event_mask(EventType::Drag)) listen({E::Drag, E::Dragstart, E::Dragend});
    if (events_enabled & event_mask(EventType::Text)) listen({E::Change});
    if (events_enabled & event_mask(EventType::Navigate)) listen({E::Keydown});
}

// Writes the value twice: to the engine element, which shows it, and to this object's own Style,
// which apply_styles reads to bring back the base look when a state ends.
void Element::set_property(Rml::PropertyId id, const Rml::Property& property) {
    base_->SetProperty(id, property);
    Style::set_property(id, property);
}

void Element::process_event(const Event&) {}

void Element::set_input_value(const ElementValue&) {}

// Tree -----------------------------------------------------------------------

void Element::add_child(Element* child) {
    if (can_set_text_) return;
    children_.push_back(child);
    child->parent_ = this;
    // A shim's destructor does not destroy its children, so they are also handed to the context as
    // loose elements.
    if (shim_) get_current_context().add_loose_element(child);
}

bool Element::remove_child(ResourceId child) {
    ContextId context = get_current_context();
    auto it = std::find_if(children_.begin(), children_.end(),
                           [child](Element* e) { return e->resource_id() == child; });
    if (it == children_.end()) return false;
    Element* removed = *it;
    children_.erase(it);
    // Unlinked before it is destroyed, so that the child's destructor does not search this list
    // again.
    removed->parent_ = nullptr;
    context.destroy_resource_of(removed);
    return true;
}

void Element::clear_children() {
    if (children_.empty()) return;
    get_current_context();
    // Handles first: destroying one child may end another listed one.
    std::vector<ResourceId> handles;
    for (Element* child : children_) {
        handles.push_back(child->resource_id());
        child->parent_ = nullptr;
    }
    children_.clear();
    for (ResourceId handle : handles) destroy_resource_quietly(handle);
}

// State and content ------------------------------------------------------------

void Element::set_enabled(bool enabled) {
    enabled_ = enabled;
    // Recomputes with the last value the parent passed down: an element enabled under a disabled
    // parent stays disabled until the parent is enabled too.
    propagate_disabled(disabled_from_parent_);
}

void Element::propagate_disabled(bool parent_disabled) {
    disabled_from_parent_ = parent_disabled;
    const bool now_disabled = parent_disabled || !enabled_;
    // An unchanged result ends the walk here: no attribute write, no Enable event and no descent
    // into the children.
    if (now_disabled == disabled_) return;
    disabled_ = now_disabled;
    // The attribute stays present with false: style sheets use :disabled.
    base_->SetAttribute("disabled", Rml::Variant(now_disabled));
    // The element's own handler runs before the children change, so at that point they still
    // report their old state.
    if (events_enabled_ & event_mask(EventType::Enable)) handle_event(Event{EventType::Enable, EventEnable{!now_disabled}});
    for (Element* child : children_) child->propagate_disabled(now_disabled);
}

void Element::set_text(std::string_view text) {
    if (!can_set_text_) return;
    // Escaped first, so markup characters show as characters. The change is queued on the context;
    // the element's content is not touched here.
    get_current_context().queue_set_text(this, escape_text(text));
}

void Element::set_id(std::string id) {
    id_ = std::move(id);
    base_->SetId(id_);
}

std::string Element::get_input_text() { return base_->GetAttribute<std::string>("value", std::string()); }

void Element::set_input_text(std::string_view text) { base_->SetAttribute("value", Rml::Variant(std::string(text))); }

void Element::set_src(std::string_view src) { base_->SetAttribute("src", Rml::Variant(std::string(src))); }

void Element::set_attribute(const std::string& name, std::string_view value) {
    base_->SetAttribute(name, Rml::Variant(std::string(value)));
}

namespace {
template <typename T>
T value_as(const ElementValue& value) {
    return std::visit(
        [](const auto& v) -> T {
            if constexpr (std::is_same_v<std::decay_t<decltype(v)>, std::monostate>) return T(0);
            else return static_cast<T>(v);
        },
        value);
}
}  // namespace

uint32_t Element::get_input_value_u32() {
    const ElementValue value = get_element_value();
    // Floating values are cut toward zero; a negative or too large one gives
    // 0 rather than an undefined conversion.
    if (const float* f = std::get_if<float>(&value)) return *f >= 0.0f && *f < 4294967296.0f ? static_cast<uint32_t>(*f) : 0;
    // 4294967296 is 2 to the power 32, the first value too large for the result. 3.9 gives 3, -1
    // gives 0, and NaN gives 0 because it fails both comparisons.
    if (const double* d = std::get_if<double>(&value)) return *d >= 0.0 && *d < 4294967296.0 ? static_cast<uint32_t>(*d) : 0;
    return value_as<uint32_t>(value);
}

float Element::get_input_value_float() { return value_as<float>(get_element_value()); }

double Element::get_input_value_double() { return value_as<double>(get_element_value()); }

void Element::queue_update() { get_current_context().queue_element_update(resource_id()); }

void Element::register_callback(uint32_t context, uint32_t function, uint32_t user_data) {
    callbacks_.push_back({context, function, user_data});
}

void Element::handle_event(const Event& event) {
    for (const UICallback& callback : callbacks_) queue_ui_callback(resource_id().id, event, callback);
    process_event(event);
}

// Focus ------------------------------------------------------------------------

void Element::enable_focus() {
    set_tab_index_auto();
    set_focusable(true);
    for (NavDirection d : {NavDirection::Up, NavDirection::Down, NavDirection::Left, NavDirection::Right}) set_nav_auto(d);
}

void Element::set_tab_index_auto() { set_tab_index(TabIndex::Auto); }
void Element::set_tab_index_none() { set_tab_index(TabIndex::None); }

void Element::set_focusable(bool focusable) {
    set_property(P::Focus, Rml::Property(focusable ? 1 : 0, Rml::Unit::KEYWORD));
}

void Element::focus() { base_->Focus(false); }
void Element::blur() { base_->Blur(); }

// Extra styles -------------------------------------------------------------------

void Element::add_style(Style* style, std::initializer_list<std::string_view> names) {
    // The counter holds how many of the style's names are not active at present; at 0 the style
    // applies. A style for hover and disabled added with neither active starts at 2. The style is
    // kept by pointer, so it must outlive its use here.
    const size_t index = styles_.size();
    uint32_t missing = 0;
    for (std::string_view name : names) {
        style_name_index_map_.emplace(name, index);
        if (!style_active_set_.count(name)) ++missing;
    }
    styles_.push_back(style);
    styles_counter_.push_back(missing);
}

void Element::set_style_enabled(std::string_view name, bool enable) {
    // A repeated call must stop here, because a flip moves the counters by one and counting it
    // twice would break them. For a style on checked and hover, checked takes 2 to 1, hover takes
    // 1 to 0 and the style applies; turning hover off returns it to 1.
    if (enable == (style_active_set_.count(name) > 0)) return;
    if (enable) style_active_set_.insert(name);
    else style_active_set_.erase(name);
    auto [first, last] = style_name_index_map_.equal_range(name);
    for (auto it = first; it != last; ++it) {
        if (enable) --styles_counter_[it->second];
        else ++styles_counter_[it->second];
    }
    apply_styles();
}

void Element::apply_styles() {
    // The base look goes on first and the active styles follow in the order they were added, so
    // the later one wins where two set the same property; combined states must follow the single
    // ones they beat. A property missing from the base look is not reset when a state ends.
    apply_style(*this);
    for (size_t i = 0; i < styles_.size(); ++i)
        if (styles_counter_[i] == 0) apply_style(*styles_[i]);
}

// Writes go to the engine element directly, not through Element::set_property, which would
// overwrite the stored base look with the state's values.
void Element::apply_style(const Style& style) {
    // Only values that differ are set, so re-applying on every state change
    // leaves unchanged properties untouched.
    for (const auto& [id, property] : style.properties()) {
        const Rml::Property* current = base_->GetProperty(id);
        if (!current || !(*current == property)) base_->SetProperty(id, property);
    }
}

// Event translation ----------------------------------------------------------------

void Element::ProcessEvent(Rml::Event& event) {
    // The owning context is the open one while the handlers run; what the
    // thread had open comes back afterwards.
    const ContextId previous = try_close_current_context();
    // Stays no_context when the event has no target or document, or the document belongs to no
    // context; the handlers then run with none open.
    ContextId owner = no_context;
    bool opened = false;
    if (Rml::Element* target = event.GetTargetElement()) {
        if (Rml::ElementDocument* document = target->GetOwnerDocument()) {
            owner = get_context_from_document(document);
            // Remembers whether this call opened the context, so that the end closes it in that
            // case alone.
            if (owner != no_context) opened = owner.open_if_needed();
        }
    }

    const auto x = [&] { return event.GetParameter<float>("mouse_x", 0.0f); };
    const auto y = [&] { return event.GetParameter<float>("mouse_y", 0.0f); };
    // Hover, focus, drag start and end, and change count at the target alone, so the same event
    // bubbling up from a child is ignored. Presses, clicks, drag moves and keys are accepted from
    // children as well.
    const bool at_target = event.GetPhase() == Rml::EventPhase::Target;
    using E = Rml::EventId;
    switch (event.GetId()) {
    case E::Mousedown:
    case E::Mouseup: {
        // A missing parameter reads as 3, which the next test rejects; 0 to 2 are the values cast
        // to MouseButton.
        const unsigned button = event.GetParameter<unsigned>("button", 3u);
        if (button < 3) {
            const float my = y();
            const float mx = x();
            send({EventType::MouseButton,
                  EventMouseButton{mx, my, static_cast<MouseButton>(button), event.GetId() == E::Mousedown}});
        }
        break;
    }
    case E::Click: send({EventType::Click, EventClick{x(), y()}}); break;
    case E::Drag: send({EventType::Drag, EventDrag{x(), y(), DragPhase::Move}}); break;
    case E::Keydown: {
        // Just the low byte is compared; a missing parameter gives 0, which is no arrow key.
        const int key = event.GetParameter<int>("key_identifier", 0) & 0xFF;
        NavDirection direction;
        bool arrow = true;
        switch (key) {
        case key_left: direction = NavDirection::Left; break;
        case key_up: direction = NavDirection::Up; break;
        case key_right: direction = NavDirection::Right; break;
        case key_down: direction = NavDirection::Down; break;
        default: arrow = false; direction = NavDirection::Up; break;
        }
        if (arrow) send({EventType::Navigate, EventNavigate{direction}});
        break;
    }
    case E::Mouseover: if (at_target) send({EventType::Hover, EventHover{true}}); break;
    case E::Mouseout: if (at_target) send({EventType::Hover, EventHover{false}}); break;
    case E::Focus: if (at_target) send({EventType::Focus, EventFocus{true}}); break;
    case E::Blur: if (at_target) send({EventType::Focus, EventFocus{false}}); break;
    case E::Dragstart: if (at_target) send({EventType::Drag, EventDrag{x(), y(), DragPhase::Start}}); break;
    case E::Dragend: if (at_target) send({EventType::Drag, EventDrag{x(), y(), DragPhase::End}}); break;
    case E::Change:
        if (at_target && (events_enabled_ & event_mask(EventType::Text)) && base_->HasAttribute("value"))
            send({EventType::Text, EventText{base_->GetAttribute<std::string>("value", std::string())}});
        break;
    default: break;
    }

    // The owner is closed before the earlier context is opened again, since a thread has one open
    // context at a time.
    if (opened) owner.close();
    if (previous != no_context) ContextId(previous).open();
}

// Expects plain text: an ampersand that already begins an entity is escaped again, so text must
// not pass through twice. The reserve covers the input length, and replacements may grow the
// string beyond it.
std::string escape_text(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (char c : text) {
        switch (c) {
        case '\n': out += "<br/>"; break;
        case '"': out += "&quot;"; break;
        case '&': out += "&amp;"; break;
        case '<': out += "&lt;"; break;
        case '>': out += "&gt;"; break;
        default: out += c;
        }
    }
    return out;
}

}  // namespace zephrui

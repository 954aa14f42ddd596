// Views and controllers: what ties an element to a model's variables, how a
// document's elements are bound, and the model's refresh of dirty views.
#include <algorithm>

#include "data_model_internal.h"
#include "rml/Core.h"
#include "rml/ElementDocument.h"
#include "rml/Elements.h"
#include "style_internal.h"

namespace Rml {

// Keeps elements in step with a model's variables, in both directions. BindElement walks a
// subtree, turns "{{ }}" text and data attributes into views and appends them to the model. Update
// then refreshes the views that are new or read a dirty variable, and drops those whose element is
// gone. Controllers and event views run from element events instead; what they write marks
// variables dirty, so the other views follow at the next Update. A data-for view creates and binds
// elements while it is refreshed, so the list of views can grow during that walk.
class DataView {
public:
    explicit DataView(Element* element) : element_(element) {}
    virtual ~DataView() = default;
    Element* GetElement() const { return element_.get(); }
    bool Alive() const { return element_.get() != nullptr; }
    // Compares whole variables: a view that reads one element of a list depends on the list's
    // name, so a mark on the list refreshes the views of all its elements.
    bool DependsOn(const std::unordered_set<String>& dirty) const {
        for (const String& name : dependencies_)
            if (dirty.count(name)) return true;
        return false;
    }
    // Brings the element up to date with the model.
    virtual void Refresh(DataModel& model) = 0;

protected:
    Context::Tracked element_;
    // Filled by the constructors of the derived views. A view that leaves it empty never counts as
    // dirty by name.
    std::vector<String> dependencies_;
};

namespace {

// A listener owned by a view; taken off its element when the view goes
// first.
class ViewListener : public EventListener {
public:
    using Handler = std::function<void(Event&)>;
    // The element receives a plain pointer to this listener, so the listener must stay at its
    // address and take itself off before it dies.
    ViewListener(Element* element, const String& type, Handler handler)
        : element_(element), type_(type), handler_(std::move(handler)) {
        element->AddEventListener(type, this);
    }
    ~ViewListener() override {
        // The tracked pointer is null when the element went first, and then there is nothing to
        // take the listener off.
        if (Element* e = element_.get()) e->RemoveEventListener(type_, this);
    }
    void ProcessEvent(Event& event) override { handler_(event); }

private:
    Context::Tracked element_;
    String type_;
    Handler handler_;
};

class ExpressionView : public DataView {
public:
    ExpressionView(Element* element, DataExpression expression) : DataView(element), expression_(std::move(expression)) {
        // Reads the member, because the parameter has been moved from by now.
        dependencies_ = expression_.Dependencies();
    }
    void Refresh(DataModel& model) override {
        if (Element* e = GetElement()) Apply(*e, expression_.Evaluate(model));
    }

protected:
    virtual void Apply(Element& element, const Variant& value) = 0;
    DataExpression expression_;
};

class IfView final : public ExpressionView {
public:
    IfView(Element* e, DataExpression x, bool visibility) : ExpressionView(e, std::move(x)), visibility_(visibility) {}
    void Apply(Element& element, const Variant& value) override {
        const char* property = visibility_ ? "visibility" : "display";
        // True removes the property instead of writing a visible value, so the element gets back
        // whatever its other styles say, for instance a flex or inline display.
        if (value.Get<bool>()) element.RemoveProperty(property);
        else element.SetProperty(property, visibility_ ? "hidden" : "none");
    }

private:
    bool visibility_;
};

// data-class-NAME, data-attr-NAME and data-style-NAME.
class NamedView final : public ExpressionView {
public:
    enum class Kind { Class, Attribute, Style };
    NamedView(Element* e, DataExpression x, Kind kind, String name)
        : ExpressionView(e, std::move(x)), kind_(kind), name_(std::move(name)) {}
    void Apply(Element& element, const Variant& value) override {
        switch (kind_) {
            case Kind::Class: element.SetClass(name_, value.Get<bool>()); break;
            case Kind::Attribute: {
                const String text = value.Get<String>();
                const Variant* old = element.GetAttribute(name_);
                // Writes when the attribute is missing or its text differs, so a refresh with an
                // unchanged result leaves the element alone.
                if (!old || old->Get<String>() != text) element.SetAttribute(name_, Variant(text));
                break;
            }
            case Kind::Style: element.SetProperty(name_, value.Get<String>()); break;
        }
    }

private:
    Kind kind_;
    String name_;
};

// Text with "{{ expression }}" parts.
class TextView final : public DataView {
public:
    struct Piece {
        String text;
        bool is_expression = false;
        DataExpression expression;
    };
    TextView(ElementText* element, std::vector<Piece> pieces) : DataView(element), pieces_(std::move(pieces)) {
        // Collects the names of all pieces without duplicates. Literal pieces carry a default
        // expression, which has no dependencies.
        for (const Piece& piece : pieces_)
            for (const String& name : piece.expression.Dependencies())
                if (std::find(dependencies_.begin(), dependencies_.end(), name) == dependencies_.end())
                    dependencies_.push_back(name);
    }
    void Refresh(DataModel& model) override {
        auto* text = static_cast<ElementText*>(GetElement());
        if (!text) return;
        // Rebuilds the whole text even if one expression changed. The pieces "HP: " and {{hp}}
        // with hp at 42 give "HP: 42", and SetText runs only if that differs from the text shown.
        shown_.clear();
        for (const Piece& piece : pieces_) {
            if (piece.is_expression) shown_ += piece.expression.Evaluate(model).Get<String>();
            else shown_ += piece.text;
        }
        if (text->GetText() != shown_) text->SetText(shown_);
    }

private:
    std::vector<Piece> pieces_;
    String shown_;
};

// A control bound to a variable: the control shows the variable, and its
// "change" events write the variable back (and mark it).
class ControllerView : public DataView {
public:
    // The handler captures this view and the model by reference. That holds because the model owns
    // the view and the view owns the listener, so the handler goes before either of them. The
    // address must have at least one step.
    ControllerView(Element* element, DataAddress address, DataModel& model)
        : DataView(element), address_(std::move(address)) {
        dependencies_.push_back(address_.front().name);
        listener_ = std::make_unique<ViewListener>(element, "change", [this, &model](Event& event) {
            Element* e = GetElement();
            Variant value;
            // Change events that come up from a descendant have another target and are ignored.
            // ValueOf can also decline, and then neither the variable nor its mark is touched.
            if (!e || event.GetTargetElement() != e || !ValueOf(*e, event, value)) return;
            // Marks the variable only after a successful write. The mark goes to the first step,
            // so a write to items[2] marks items and refreshes each view that reads the list.
            if (model.GetVariable(address_).Set(value)) model.DirtyVariable(address_.front().name);
        });
    }
    void Refresh(DataModel& model) override {
        Element* e = GetElement();
        if (!e) return;
        Variant value;
        // If the read fails, value stays a default Variant and Show still runs with it.
        model.GetVariable(address_).Get(value);
        Show(*e, value);
    }

protected:
    // The value a change writes; false when it writes none.
    virtual bool ValueOf(Element& element, const Event& event, Variant& value) = 0;
    virtual void Show(Element& element, const Variant& value) = 0;

private:
    DataAddress address_;
    std::unique_ptr<ViewListener> listener_;
};

// data-value: the control's "value".
class ValueView final : public ControllerView {
public:
    using ControllerView::ControllerView;

private:
    bool ValueOf(Element& e, const Event& event, Variant& value) override {
        // The event's own "value" parameter comes first; the attribute is the fallback for events
        // that carry none.
        value = event.GetParameter<String>("value", e.GetAttribute<String>("value", String()));
        return true;
    }
    void Show(Element& e, const Variant& value) override {
        const String text = value.Get<String>();
        // A missing attribute reads as the default given here, which may equal the text. The
        // HasAttribute test makes sure the attribute is still created in that case.
        if (e.GetAttribute<String>("value", String()) != text || !e.HasAttribute("value")) e.SetAttribute("value", Variant(text));
    }
};

// data-checked: a checkbox follows a boolean; a radio is checked while the
// variable equals its value, and a check writes its value.
class CheckedView final : public ControllerView {
public:
    using ControllerView::ControllerView;

private:
    static bool IsRadio(const Element& e) { return e.GetAttribute<String>("type", String()) == "radio"; }
    bool ValueOf(Element& e, const Event&, Variant& value) override {
        const bool checked = e.IsPseudoClassSet("checked");
        // A checkbox writes both states, but a radio writes only when it becomes checked. With
        // radios "a" and "b" on one variable, picking "b" writes "b", and the change event of "a"
        // losing its check writes nothing that could overwrite it.
        if (!IsRadio(e)) value = Variant(checked);
        else if (checked) value = Variant(e.GetAttribute<String>("value", String()));
        return !IsRadio(e) || checked;
    }
    void Show(Element& e, const Variant& value) override {
        const bool checked = IsRadio(e) ? value.Get<String>() == e.GetAttribute<String>("value", String())
                                        : value.Get<bool>();
        // Compares with the state the control has now, so an attribute is changed only when the
        // check has to flip.
        if (checked == e.IsPseudoClassSet("checked")) return;
        // The presence of the attribute means checked, so clearing it takes a removal and not a
        // false value.
        if (checked) e.SetAttribute("checked", Variant(String()));
        else e.RemoveAttribute("checked");
    }
};

// data-event-TYPE: runs the expression on each event of the type.
class EventView final : public DataView {
public:
    // The result of the expression is discarded; its calls and assignments are what counts.
    // Passing the event lets the expression read "ev.name". No dependencies are recorded and
    // Refresh is empty, since a change of a variable must not run the handler.
    EventView(Element* element, const String& type, DataExpression expression, DataModel& model)
        : DataView(element), expression_(std::move(expression)) {
        listener_ = std::make_unique<ViewListener>(element, type, [this, &model](Event& event) {
            expression_.Evaluate(model, &event);
        });
    }
    void Refresh(DataModel&) override {}

private:
    DataExpression expression_;
    std::unique_ptr<ViewListener> listener_;
};

// A copy of the element and its subtree; the top element loses its
// data-for, inner templates keep theirs.
ElementPtr CloneElement(const Element& source, Element* parent, bool top = true) {
    // Text is copied as written. BindElement stops at a data-for element, so the template's text
    // still has its "{{ }}" source and each clone can be bound afresh.
    if (const auto* text = dynamic_cast<const ElementText*>(&source)) return std::make_unique<ElementText>(text->GetText());
    XMLAttributes attributes;
    // Without this filter the clone would be bound as another template instead of as an item.
    // Inner elements keep data-for and become templates within the clone.
    for (const auto& [name, value] : source.GetAttributes())
        if (!top || name != "data-for") attributes[name] = value;
    ElementPtr clone = Factory::InstanceElement(parent, source.GetTagName(), attributes);
    for (const auto& [name, value] : attributes) clone->SetAttribute(name, value);
    // An input makes its own children (the text it shows, a range's parts).
    if (dynamic_cast<const ElementFormControlInput*>(&source)) return clone;
    for (int i = 0; i < source.GetNumChildren(); ++i) clone->AppendChild(CloneElement(*source.GetChild(i), clone.get(), false));
    return clone;
}

}  // namespace

// data-for: the element stays as a hidden template; one clone per element
// of the container stands before it.
class ForView final : public DataView {
public:
    // Takes its own copy of the aliases, because clones are bound later, during Refresh. The
    // diagnostics are held by reference and must therefore outlive this view.
    ForView(Element* element, DataAddress container, String item, String index, DataAliasMap aliases,
            std::vector<Diagnostic>& diagnostics)
        : DataView(element), container_(std::move(container)), item_(std::move(item)), index_(std::move(index)),
          aliases_(std::move(aliases)), diagnostics_(diagnostics) {
        dependencies_.push_back(container_.front().name);
        element->SetProperty("display", "none");
    }
    void Refresh(DataModel& model) override {
        Element* tmpl = GetElement();
        Element* parent = tmpl ? tmpl->GetParentNode() : nullptr;
        if (!parent) return;
        // An unknown container has size 0, which removes all clones; a negative size from a custom
        // definition is treated the same way.
        const int size = std::max(0, model.GetVariable(container_).Size());
        // Only the number of elements matters here. A changed value in a list of equal length is
        // shown by the views inside the clones, which depend on the same container variable.
        if (size == static_cast<int>(clones_.size())) return;
        // Trims from the end, so the remaining clones keep their index and the aliases they were
        // bound with stay right. Going from 5 to 3 removes clones 4 and 3.
        while (static_cast<int>(clones_.size()) > size) {
            if (Element* clone = clones_.back().get()) parent->RemoveChild(clone);
            clones_.pop_back();
        }
        for (int i = static_cast<int>(clones_.size()); i < size; ++i) {
            ElementPtr clone = CloneElement(*tmpl, parent);
            // The template is hidden through this property, and a clone must not be.
            clone->RemoveProperty("display");
            // Each clone goes directly before the template and so after the earlier clones, which
            // keeps them in index order.
            Element* placed = parent->InsertBefore(std::move(clone), tmpl);
            clones_.emplace_back(placed);
            // Starts from the outer aliases so that nested loops can still use the outer item and
            // index; an inner name that is the same replaces the outer one. For container items
            // and i = 2, the item stands for items[2] and the index for 2.
            DataAliasMap aliases = aliases_;
            DataAlias item;
            item.address = container_;
            item.address.emplace_back(i);
            aliases[item_] = item;
            DataAlias index;
            index.is_index = true;
            index.index = i;
            aliases[index_] = index;
            // Appends the clone's views to the model during Update. They land behind new_views_,
            // so the same walk refreshes them and the clone is filled at once.
            model.BindElement(placed, aliases, diagnostics_);
        }
    }

private:
    DataAddress container_;
    String item_, index_;
    DataAliasMap aliases_;
    std::vector<Diagnostic>& diagnostics_;
    // Entry i is the clone for element i of the container.
    std::vector<Context::Tracked> clones_;
};

namespace {

// The result points into the static table, so it stays valid; null means the attribute has none of
// these prefixes.
const NamedView::Kind* NamedViewKind(const String& attribute) {
    static const std::pair<const char*, NamedView::Kind> prefixes[] = {
        {"data-class-", NamedView::Kind::Class},
        {"data-attr-", NamedView::Kind::Attribute},
        {"data-style-", NamedView::Kind::Style},
    };
    for (const auto& [prefix, kind] : prefixes)
        if (StartsWith(attribute, prefix)) return &kind;
    return nullptr;
}

}  // namespace

DataModel::DataModel(String name, DataTypeRegister* type_register) : name_(std::move(name)), type_register_(type_register) {}
DataModel::~DataModel() = default;

// Handles an element in one of three ways: text becomes a TextView, a data-for element becomes a
// template and is not walked further, and others get views for their attributes before their
// children are bound. Views made here show nothing until Update refreshes them.
void DataModel::BindElement(Element* element, const DataAliasMap& aliases, std::vector<Diagnostic>& diagnostics) {
    auto where = [element] {
        const ElementDocument* document = element->GetOwnerDocument();
        return (document ? document->GetSourceURL() + ": " : String()) + ElementPath(*element);
    };
    auto compile = [&](const String& text, bool event, DataExpression& expression) {
        String error;
        std::vector<String> unknown;
        const bool ok = expression.Parse(text, event, *this, aliases, error, unknown);
        // Unknown names are reported even if the text parses, and they do not stop the view from
        // being made; the return value tells about the syntax alone.
        for (const String& name : unknown) diagnostics.push_back({Diagnostic::Kind::UnknownVariable, name, where()});
        if (!ok) {
            Log::Message(Log::LT_WARNING, "%s: data expression \"%s\": %s", where().c_str(), text.c_str(), error.c_str());
            diagnostics.push_back({Diagnostic::Kind::InvalidValue, text, where()});
        }
        return ok;
    };
    auto address_of = [&](const String& text, DataAddress& address) {
        if (!ParseDataAddress(text, aliases, address)) {
            diagnostics.push_back({Diagnostic::Kind::InvalidValue, text, where()});
            return false;
        }
        // An unknown variable is reported but still accepted. GetVariable then gives an invalid
        // variable, on which reads and writes fail.
        if (!HasVariable(address.front().name))
            diagnostics.push_back({Diagnostic::Kind::UnknownVariable, address.front().name, where()});
        return true;
    };
    auto add = [this](std::unique_ptr<DataView> view) { views_.push_back(std::move(view)); };

    if (auto* text = dynamic_cast<ElementText*>(element)) {
        const String& source = text->GetText();
        // Plain text needs no view, since nothing in it can change with the model.
        if (source.find("{{") == String::npos) return;
        std::vector<TextView::Piece> pieces;
        size_t pos = 0;
        while (pos < source.size()) {
            const size_t open = source.find("{{", pos);
            const size_t close = open == String::npos ? String::npos : source.find("}}", open + 2);
            // Without a complete "{{ }}" pair the rest is literal, including an opening "{{" that
            // is never closed.
            if (close == String::npos) {
                pieces.push_back({source.substr(pos), false, {}});
                break;
            }
            // In "HP: {{hp}}!" open is 4 and close is 8: "HP: " becomes a literal, the two
            // characters from 6 the expression "hp", and pos moves to 10, where "!" is the last
            // literal.
            if (open > pos) pieces.push_back({source.substr(pos, open - pos), false, {}});
            TextView::Piece piece;
            piece.is_expression = true;
            // A part that does not parse becomes a literal with no text, so it shows nothing while
            // the other parts still work.
            if (!compile(source.substr(open + 2, close - open - 2), false, piece.expression)) piece.is_expression = false;
            pieces.push_back(std::move(piece));
            pos = close + 2;
        }
        add(std::make_unique<TextView>(text, std::move(pieces)));
        return;
    }

    // data-for makes the element a template: its own bindings and its
    // children are bound on each clone.
    if (const Variant* for_attribute = element->GetAttribute("data-for")) {
        String item, index, container;
        DataAddress address;
        // The container must be split off before its address can be parsed. Aliases apply to that
        // address, which lets an inner data-for run over something inside the outer item.
        if (!ParseDataForAttribute(for_attribute->Get<String>(), item, index, container) ||
            !address_of(container, address)) {
            diagnostics.push_back({Diagnostic::Kind::InvalidValue, for_attribute->Get<String>(), where()});
            return;
        }
        add(std::make_unique<ForView>(element, std::move(address), item, index, aliases, diagnostics));
        return;
    }

    // A copy: views may set attributes while we walk them.
    const std::map<String, Variant> attributes = element->GetAttributes();
    for (const auto& [name, value] : attributes) {
        if (!StartsWith(name, "data-") || name == "data-model") continue;
        const String text = value.Get<String>();
        DataExpression expression;
        DataAddress address;
        if (name == "data-if" || name == "data-visible") {
            if (compile(text, false, expression))
                add(std::make_unique<IfView>(element, std::move(expression), name == "data-visible"));
        } else if (const NamedView::Kind* kind = NamedViewKind(name)) {
            // The search starts behind "data-" and finds the dash that ends the kind. For
            // "data-attr-max-value" that is position 9, so the target is "max-value" with its own
            // dash kept.
            const String target = name.substr(name.find('-', 5) + 1);
            if (compile(text, false, expression))
                add(std::make_unique<NamedView>(element, std::move(expression), *kind, target));
        } else if (StartsWith(name, "data-event-")) {
            // The prefix "data-event-" has 11 characters, so "data-event-click" listens for
            // "click".
            if (compile(text, true, expression))
                add(std::make_unique<EventView>(element, name.substr(11), std::move(expression), *this));
        } else if (name == "data-value") {
            if (address_of(text, address)) add(std::make_unique<ValueView>(element, std::move(address), *this));
        } else if (name == "data-checked") {
            if (address_of(text, address)) add(std::make_unique<CheckedView>(element, std::move(address), *this));
        }
    }

    // Children may be added by views (data-for): walk a snapshot.
    std::vector<Element*> children;
    for (int i = 0; i < element->GetNumChildren(); ++i) children.push_back(element->GetChild(i));
    for (Element* child : children) {
        if (child->HasAttribute("data-model")) continue;  // bound by its own model
        BindElement(child, aliases, diagnostics);
    }
}

void DataModel::Update() {
    // new_views_ equals the number of views when none was added since the last update; with no
    // marks either, there is nothing to do.
    if (!all_dirty_ && dirty_.empty() && new_views_ == views_.size()) return;
    // Views made during the walk (data-for clones) are refreshed in it.
    for (size_t i = 0; i < views_.size(); ++i) {
        // A refresh may append to views_ and move its storage, so the loop goes by index and reads
        // the size again each time. This reference stays good because it names the view itself and
        // not the slot.
        DataView& view = *views_[i];
        if (!view.Alive()) continue;
        // New views have never been shown and are refreshed without a mark. With 10 old views and
        // 3 added, indexes 10 to 12 always run.
        if (i >= new_views_ || all_dirty_ || view.DependsOn(dirty_)) view.Refresh(*this);
    }
    dirty_.clear();
    all_dirty_ = false;
    // Dead views are erased after the walk, because an earlier removal would shift the indexes
    // that new_views_ is compared with.
    views_.erase(std::remove_if(views_.begin(), views_.end(), [](const auto& view) { return !view->Alive(); }),
                 views_.end());
    new_views_ = views_.size();
}

void BindDocumentDataModels(ElementDocument* document, const std::unordered_map<String, std::unique_ptr<DataModel>>& models,
                            std::vector<Diagnostic>& diagnostics) {
    std::vector<Element*> stack{document};
    while (!stack.empty()) {
        Element* element = stack.back();
        stack.pop_back();
        // The walk continues below a bound element, which is how a nested data-model is found;
        // BindElement of the outer model has skipped that subtree.
        if (const Variant* name = element->GetAttribute("data-model")) {
            auto it = models.find(name->Get<String>());
            // A name with no model is reported, its own bindings stay unbound, and models further
            // down are still looked for.
            if (it == models.end()) {
                diagnostics.push_back({Diagnostic::Kind::UnknownVariable, name->Get<String>(),
                                       document->GetSourceURL() + ": " + ElementPath(*element)});
            } else {
                it->second->BindElement(element, {}, diagnostics);
            }
        }
        // Pushed last to first, so the first child is popped first and elements are bound in
        // document order.
        for (int i = element->GetNumChildren() - 1; i >= 0; --i) stack.push_back(element->GetChild(i));
    }
}

}  // namespace Rml

// The table of properties and shorthands the engine styles.
#include "rml/StyleSheetSpecification.h"

#include "property_parsers.h"

namespace Rml {

namespace {

// Splits a shorthand value at white space, keeping "rgba(1, 2, 3, 0.5)" and
// quoted texts whole.
StringList SplitValues(const String& value) {
    // Starts a scan that tracks two states: the open quote character, or 0 outside quotes, and the
    // nesting depth of parentheses. White space ends a value only when both are clear.
    StringList values;
    String current;
    int depth = 0;
    char quote = 0;
    for (char c : value) {
        // Inside quotes nothing but the same quote character matters, so spaces, parentheses and
        // the other kind of quote are copied as they are. The quotes themselves stay in the value.
        if (quote) {
            current += c;
            if (c == quote) quote = 0;
            continue;
        }
        // An opening quote falls through to the append below, so it is kept too; from the next
        // character on, the branch above takes over.
        if (c == '"' || c == '\'') quote = c;
        if (c == '(') ++depth;
        // A stray closing parenthesis leaves the depth at 0. Below 0 the separator test would fail
        // and the rest of the text would stick together.
        if (c == ')' && depth > 0) --depth;
        if (depth == 0 && (c == ' ' || c == '\t' || c == '\n' || c == '\r')) {
            // The check for empty text makes a run of white space count as one separator: "1px",
            // two spaces and "2px" give two values, not three.
            if (!current.empty()) values.push_back(current);
            current.clear();
        } else {
            current += c;
        }
    }
    // The last value has no separator after it, so it is stored here. Text with an unclosed quote
    // or parenthesis also ends up here, as one value reaching to the end.
    if (!current.empty()) values.push_back(current);
    return values;
}

}  // namespace

// Offers the text to each parser in the order the property was registered with, and the first one
// that accepts it wins. On failure the caller's property is left as it was.
bool PropertyDefinition::ParseValue(Property& property, const String& value) const {
    for (const ParserEntry& entry : parsers_) {
        // Each attempt gets a fresh Property, so whatever a refusing parser wrote into it reaches
        // neither the next parser nor the caller.
        Property parsed;
        if (entry.parser->ParseValue(parsed, value, entry.parameters)) {
            // The property keeps a plain pointer to this definition, so definitions must stay at
            // the same address for as long as parsed properties are in use.
            parsed.definition = this;
            property = std::move(parsed);
            return true;
        }
    }
    return false;
}

// The reverse of keyword parsing: it searches the names in declared order and returns the first
// with this number, or an empty string. For font-weight, 700 gives "bold" and 500 gives an empty
// string. When two names share a number, the one listed first is returned.
String PropertyDefinition::GetKeywordName(int value) const {
    for (const ParserEntry& entry : parsers_)
        for (const String& name : entry.keyword_names) {
            auto it = entry.parameters.find(name);
            if (it != entry.parameters.end() && it->second == value) return name;
        }
    return {};
}

// The table is built on the first call and shared from then on. The constructor and the Add
// methods must work on their own members and not call this or the static lookups, because that
// would re-enter the initialisation of the local static.
StyleSheetSpecification& StyleSheetSpecification::Instance() {
    static StyleSheetSpecification instance;
    return instance;
}

// Registers one property from a small text grammar: parsers separated by '|', each with an
// optional list in parentheses of comma-separated keywords, which may carry "=number". The parsers
// named must already be in parsers_.
void StyleSheetSpecification::AddProperty(PropertyId id, const char* name, bool inherited, const char* default_value,
                                          const char* parsers) {
    // The id is the index into the table, so registering an id twice would append to the parsers
    // of the first definition instead of replacing them.
    PropertyDefinition& definition = properties_[static_cast<size_t>(id)];
    definition.id_ = id;
    definition.name_ = name;
    definition.inherited_ = inherited;
    for (const String& spec : ExpandString(parsers, '|')) {
        const size_t open = spec.find('(');
        // Without a parenthesis, open is npos and substr takes the whole text, so "length_percent"
        // and "keyword(auto)" go through the same line.
        const String parser_name = TrimSpace(spec.substr(0, open));
        // The entry borrows the parser, which parsers_ owns, so a registered parser must not be
        // replaced later. An unknown name makes at() throw instead of leaving a property without
        // its parser.
        PropertyDefinition::ParserEntry entry{parsers_.at(parser_name).get(), {}, {}};
        if (open != String::npos) {
            const String list = spec.substr(open + 1, spec.rfind(')') - open - 1);
            int index = 0;
            for (const String& item : ExpandString(list, ',')) {
                const size_t equals = item.find('=');
                const String keyword = TrimSpace(item.substr(0, equals));
                // A keyword without "=" gets its position in the list, so in "none, auto" none is
                // 0 and auto is 1. With "bold=700", atoi reads from just after the sign and gives
                // 700.
                const int value = equals == String::npos ? index : std::atoi(item.c_str() + equals + 1);
                entry.parameters[keyword] = value;
                // The names are also kept in a list of their own, which holds the declared order
                // that GetKeywordName relies on.
                entry.keyword_names.push_back(keyword);
                // The position advances for explicitly numbered keywords as well, so a plain
                // keyword after them gets its place in the list, not the previous number plus one.
                ++index;
            }
        }
        definition.parsers_.push_back(std::move(entry));
    }
    // The default goes through the property's own parsers, so this has to come after the loop that
    // adds them. It also sets the default's definition pointer.
    definition.ParseValue(definition.default_value_, default_value);
    // The name is stored as given while lookups convert theirs to lower case, so names must be
    // registered in lower case to be found.
    property_names_[name] = id;
}

// Registers a shorthand under its id and name. The order of the properties carries meaning, which
// depends on the type: ParseShorthand hands out values by position in this list.
void StyleSheetSpecification::AddShorthand(ShorthandId id, const char* name, ShorthandType type,
                                           std::vector<PropertyId> properties) {
    shorthands_[static_cast<size_t>(id)] = Shorthand{name, type, std::move(properties)};
    shorthand_names_[name] = id;
}

// Both tables get their full size before the body runs, because the Add methods index into them.
// They must not be resized afterwards, as parsed properties point at the elements.
StyleSheetSpecification::StyleSheetSpecification()
    : properties_(static_cast<size_t>(PropertyId::Count)), shorthands_(static_cast<size_t>(ShorthandId::Count)) {
    // The parsers come before the first AddProperty, which looks them up by these names.
    parsers_["number"] = std::make_unique<PropertyParserNumber>();
    // One class is registered twice with a different flag, so a property picks the variant by name
    // in its parser list.
    parsers_["length"] = std::make_unique<PropertyParserLength>(false);
    parsers_["length_percent"] = std::make_unique<PropertyParserLength>(true);
    parsers_["keyword"] = std::make_unique<PropertyParserKeyword>();
    parsers_["string"] = std::make_unique<PropertyParserString>();
    parsers_["color"] = std::make_unique<PropertyParserColour>();
    parsers_["weight"] = std::make_unique<PropertyParserWeight>();

    using P = PropertyId;
    // The four margins share one list, so any value the "margin" shorthand hands to one side is
    // judged alike on the others.
    const char* margin = "length_percent | keyword(auto)";
    AddProperty(P::MarginTop, "margin-top", false, "0px", margin);
    AddProperty(P::MarginRight, "margin-right", false, "0px", margin);
    AddProperty(P::MarginBottom, "margin-bottom", false, "0px", margin);
    AddProperty(P::MarginLeft, "margin-left", false, "0px", margin);
    AddProperty(P::PaddingTop, "padding-top", false, "0px", "length_percent");
    AddProperty(P::PaddingRight, "padding-right", false, "0px", "length_percent");
    AddProperty(P::PaddingBottom, "padding-bottom", false, "0px", "length_percent");
    AddProperty(P::PaddingLeft, "padding-left", false, "0px", "length_percent");
    // All four widths use the same parser, as do the four colours below. The "border" shorthand
    // depends on this: it tests a value on the first side only and then applies it to the rest.
    AddProperty(P::BorderTopWidth, "border-top-width", false, "0px", "length");
    AddProperty(P::BorderRightWidth, "border-right-width", false, "0px", "length");
    AddProperty(P::BorderBottomWidth, "border-bottom-width", false, "0px", "length");
    AddProperty(P::BorderLeftWidth, "border-left-width", false, "0px", "length");
    AddProperty(P::BorderTopColor, "border-top-color", false, "black", "color");
    AddProperty(P::BorderRightColor, "border-right-color", false, "black", "color");
    AddProperty(P::BorderBottomColor, "border-bottom-color", false, "black", "color");
    AddProperty(P::BorderLeftColor, "border-left-color", false, "black", "color");
    AddProperty(P::BorderTopLeftRadius, "border-top-left-radius", false, "0px", "length_percent");
    AddProperty(P::BorderTopRightRadius, "border-top-right-radius", false, "0px", "length_percent");
    AddProperty(P::BorderBottomRightRadius, "border-bottom-right-radius", false, "0px", "length_percent");
    AddProperty(P::BorderBottomLeftRadius, "border-bottom-left-radius", false, "0px", "length_percent");

    // The keyword lists of display, position, visibility, overflow, the flex
    // properties, text-align, text-transform, drag, tab-index, font-style
    // and font-weight are an interface: code sets them by index.
    AddProperty(P::Display, "display", false, "inline",
                "keyword(none, block, inline, inline-block, flow-root, flex, inline-flex, table, inline-table, "
                "table-row, table-row-group, table-column, table-column-group, table-cell)");
    // Keywords count from 0, so static is 0, relative 1, absolute 2 and fixed 3. Inserting a
    // keyword before the end would renumber those after it.
    AddProperty(P::Position, "position", false, "static", "keyword(static, relative, absolute, fixed)");
    const char* inset = "length_percent | keyword(auto)";
    AddProperty(P::Top, "top", false, "auto", inset);
    AddProperty(P::Right, "right", false, "auto", inset);
    AddProperty(P::Bottom, "bottom", false, "auto", inset);
    AddProperty(P::Left, "left", false, "auto", inset);
    AddProperty(P::ZIndex, "z-index", false, "auto", "keyword(auto) | number");
    AddProperty(P::Width, "width", false, "auto", "keyword(auto) | length_percent");
    AddProperty(P::MinWidth, "min-width", false, "0px", "length_percent");
    AddProperty(P::MaxWidth, "max-width", false, "none", "keyword(none) | length_percent");
    AddProperty(P::Height, "height", false, "auto", "keyword(auto) | length_percent");
    AddProperty(P::MinHeight, "min-height", false, "0px", "length_percent");
    AddProperty(P::MaxHeight, "max-height", false, "none", "keyword(none) | length_percent");
    AddProperty(P::BoxSizing, "box-sizing", false, "content-box", "keyword(content-box, border-box)");
    // The number parser is asked first, so a plain "1.2" is offered as a number before it is tried
    // as a length.
    AddProperty(P::LineHeight, "line-height", true, "1.2", "number | length_percent");
    AddProperty(P::VerticalAlign, "vertical-align", false, "baseline",
                "keyword(baseline, middle, sub, super, text-top, text-bottom, top, bottom) | length_percent");
    // Both axes need the same keywords, because a single "overflow" value is parsed once for each
    // of them.
    AddProperty(P::OverflowX, "overflow-x", false, "visible", "keyword(visible, hidden, auto, scroll)");
    AddProperty(P::OverflowY, "overflow-y", false, "visible", "keyword(visible, hidden, auto, scroll)");
    AddProperty(P::Visibility, "visibility", true, "visible", "keyword(visible, hidden)");
    AddProperty(P::BackgroundColor, "background-color", false, "transparent", "color");
    AddProperty(P::Color, "color", true, "white", "color");
    AddProperty(P::ImageColor, "image-color", false, "white", "color");
    AddProperty(P::Opacity, "opacity", false, "1", "number");
    AddProperty(P::FontFamily, "font-family", true, "", "string");
    AddProperty(P::FontStyle, "font-style", true, "normal", "keyword(normal, italic)");
    // The explicit numbers replace the list positions: normal is 400 and bold 700, where plain
    // keywords would have been 0 and 1.
    AddProperty(P::FontWeight, "font-weight", true, "normal", "weight(normal=400, bold=700)");
    AddProperty(P::FontSize, "font-size", true, "12px", "length_percent");
    AddProperty(P::LetterSpacing, "letter-spacing", true, "normal", "keyword(normal) | length");
    AddProperty(P::TextAlign, "text-align", true, "left", "keyword(left, right, center, justify)");
    AddProperty(P::TextDecoration, "text-decoration", false, "none", "keyword(none, underline, overline, line-through)");
    AddProperty(P::TextTransform, "text-transform", true, "none", "keyword(none, capitalize, uppercase, lowercase)");
    AddProperty(P::WhiteSpace, "white-space", true, "normal", "keyword(normal, pre, nowrap, pre-wrap, pre-line)");
    AddProperty(P::Cursor, "cursor", true, "", "string");
    AddProperty(P::Drag, "drag", false, "none", "keyword(none, drag, drag-drop, block, clone)");
    AddProperty(P::TabIndex, "tab-index", false, "none", "keyword(none, auto)");
    // Here auto is 1, while in width or z-index it is 0. A keyword's number has a meaning only
    // together with its property.
    AddProperty(P::Focus, "focus", true, "auto", "keyword(none, auto)");
    AddProperty(P::PointerEvents, "pointer-events", true, "auto", "keyword(none, auto)");
    // Navigation: auto, none, or "#id" of the element to move to.
    AddProperty(P::NavUp, "nav-up", false, "none", "keyword(none, auto) | string");
    // The keyword parser stands before the string parser, so "none" and "auto" are offered as
    // keywords first and only other text goes on to be tried as a string.
    AddProperty(P::NavRight, "nav-right", false, "none", "keyword(none, auto) | string");
    AddProperty(P::NavDown, "nav-down", false, "none", "keyword(none, auto) | string");
    AddProperty(P::NavLeft, "nav-left", false, "none", "keyword(none, auto) | string");
    AddProperty(P::FlexDirection, "flex-direction", false, "row", "keyword(row, row-reverse, column, column-reverse)");
    AddProperty(P::FlexWrap, "flex-wrap", false, "nowrap", "keyword(nowrap, wrap, wrap-reverse)");
    AddProperty(P::FlexGrow, "flex-grow", false, "0", "number");
    AddProperty(P::FlexShrink, "flex-shrink", false, "1", "number");
    AddProperty(P::FlexBasis, "flex-basis", false, "auto", "keyword(auto) | length_percent");
    AddProperty(P::JustifyContent, "justify-content", false, "flex-start",
                "keyword(flex-start, flex-end, center, space-between, space-around, space-evenly)");
    AddProperty(P::AlignItems, "align-items", false, "stretch",
                "keyword(flex-start, flex-end, center, baseline, stretch)");
    AddProperty(P::AlignContent, "align-content", false, "stretch",
                "keyword(flex-start, flex-end, center, space-between, space-around, stretch)");
    // The leading auto shifts the numbers against align-items: flex-start is 0 there and 1 here,
    // stretch 4 there and 5 here. The two cannot be compared or copied without converting.
    AddProperty(P::AlignSelf, "align-self", false, "auto",
                "keyword(auto, flex-start, flex-end, center, baseline, stretch)");
    AddProperty(P::RowGap, "row-gap", false, "0px", "length_percent");
    AddProperty(P::ColumnGap, "column-gap", false, "0px", "length_percent");

    using S = ShorthandId;
    using T = ShorthandType;
    // Box lists run clockwise from the top: top, right, bottom, left. The repetition table in
    // ParseShorthand assumes exactly this order and four entries.
    AddShorthand(S::Margin, "margin", T::Box, {P::MarginTop, P::MarginRight, P::MarginBottom, P::MarginLeft});
    AddShorthand(S::Padding, "padding", T::Box, {P::PaddingTop, P::PaddingRight, P::PaddingBottom, P::PaddingLeft});
    AddShorthand(S::BorderWidth, "border-width", T::Box,
                 {P::BorderTopWidth, P::BorderRightWidth, P::BorderBottomWidth, P::BorderLeftWidth});
    AddShorthand(S::BorderColor, "border-color", T::Box,
                 {P::BorderTopColor, P::BorderRightColor, P::BorderBottomColor, P::BorderLeftColor});
    // Corners run clockwise from the top left, which makes entries 0 and 2 one diagonal and 1 and
    // 3 the other.
    AddShorthand(S::BorderRadius, "border-radius", T::Corners,
                 {P::BorderTopLeftRadius, P::BorderTopRightRadius, P::BorderBottomRightRadius, P::BorderBottomLeftRadius});
    // "border" and its sides take a width and a colour (in either order) for
    // each of their sides; "none" is a width of 0 and "solid" is the only
    // border style, so it adds nothing.
    AddShorthand(S::Border, "border", T::Sequence,
                 {P::BorderTopWidth, P::BorderRightWidth, P::BorderBottomWidth, P::BorderLeftWidth, P::BorderTopColor,
                  P::BorderRightColor, P::BorderBottomColor, P::BorderLeftColor});
    AddShorthand(S::BorderTop, "border-top", T::Sequence, {P::BorderTopWidth, P::BorderTopColor});
    AddShorthand(S::BorderRight, "border-right", T::Sequence, {P::BorderRightWidth, P::BorderRightColor});
    AddShorthand(S::BorderBottom, "border-bottom", T::Sequence, {P::BorderBottomWidth, P::BorderBottomColor});
    AddShorthand(S::BorderLeft, "border-left", T::Sequence, {P::BorderLeftWidth, P::BorderLeftColor});
    AddShorthand(S::Overflow, "overflow", T::Replicate, {P::OverflowX, P::OverflowY});
    AddShorthand(S::Flex, "flex", T::Flex, {P::FlexGrow, P::FlexShrink, P::FlexBasis});
    // The values must follow this order but may be left out: "wrap" alone sets only the wrapping,
    // while "wrap row" is refused because the direction has already been passed over.
    AddShorthand(S::FlexFlow, "flex-flow", T::Sequence, {P::FlexDirection, P::FlexWrap});
    AddShorthand(S::Gap, "gap", T::Replicate, {P::RowGap, P::ColumnGap});
    AddShorthand(S::Background, "background", T::Sequence, {P::BackgroundColor});
    AddShorthand(S::Inset, "inset", T::Box, {P::Top, P::Right, P::Bottom, P::Left});
}

// Expands a shorthand into its single properties. Results gather in a local dictionary and are
// copied over only when every value was accepted, so a refused declaration changes nothing in the
// caller's dictionary.
bool StyleSheetSpecification::ParseShorthand(PropertyDictionary& dictionary, const Shorthand& shorthand,
                                             const String& value) const {
    const StringList values = SplitValues(value);
    // The code below reads values[0] and values.size() - 1, so an empty list has to stop here.
    if (values.empty()) return false;
    PropertyDictionary parsed;
    // Parses the text with the property's own parsers and stores it in the local dictionary; a
    // second value for the same id replaces the first.
    auto parse = [&](PropertyId id, const String& text) {
        Property property;
        if (!properties_[static_cast<size_t>(id)].ParseValue(property, text)) return false;
        parsed[id] = std::move(property);
        return true;
    };
    const std::vector<PropertyId>& ids = shorthand.properties;

    switch (shorthand.type) {
        case ShorthandType::Box:
        case ShorthandType::Corners: {
            if (values.size() > 4) return false;
            // CSS's repetition: one value for all, two for vertical and
            // horizontal (or the two diagonals), three for top, horizontal
            // and bottom.
            static const size_t pick[4][4] = {{0, 0, 0, 0}, {0, 1, 0, 1}, {0, 1, 2, 1}, {0, 1, 2, 3}};
            for (size_t i = 0; i < 4; ++i)
                if (!parse(ids[i], values[pick[values.size() - 1][i]])) return false;
            break;
        }
        case ShorthandType::Replicate: {
            if (values.size() > ids.size()) return false;
            for (size_t i = 0; i < ids.size(); ++i)
                if (!parse(ids[i], values[values.size() == 1 ? 0 : i])) return false;
            break;
        }
        case ShorthandType::Flex: {
            // "auto" is 1 1 auto, "none" 0 0 auto; a lone number is the grow
            // factor with shrink 1 and basis 0%.
            const String first = ToLowerAscii(values[0]);
            // The words count only when they stand alone; in a longer value the first item is
            // parsed as the grow factor like any other.
            if (values.size() == 1 && (first == "auto" || first == "none")) {
                const char* grow = first == "auto" ? "1" : "0";
                // The call runs one level deep, since the rewritten text has three values and
                // skips this branch. The inner call also fills the caller's dictionary, so the
                // outer one returns at once.
                return ParseShorthand(dictionary, shorthand, String(grow) + " " + grow + " auto");
            }
            if (values.size() > 3) return false;
            // The values are strictly positional: grow, shrink, basis. "2" becomes 2, 1 and 0%,
            // and "2 0 10px" sets all three as written.
            if (!parse(ids[0], values[0])) return false;
            if (!parse(ids[1], values.size() > 1 ? values[1] : "1")) return false;
            if (!parse(ids[2], values.size() > 2 ? values[2] : "0%")) return false;
            break;
        }
        case ShorthandType::Sequence: {
            // Border shorthands are recognised by a width as their first property. They need their
            // own path because one item applies to several sides, whereas the general path gives
            // each item to one property.
            const bool border = ids[0] == PropertyId::BorderTopWidth || ids[0] == PropertyId::BorderRightWidth ||
                                ids[0] == PropertyId::BorderBottomWidth || ids[0] == PropertyId::BorderLeftWidth;
            if (border) {
                // The widths come first in the list, then the colours.
                const size_t sides = ids.size() / 2;
                for (const String& item : values) {
                    const String lower = ToLowerAscii(item);
                    // Skipped items set nothing, so "border: solid" succeeds and leaves widths and
                    // colours as they were.
                    if (lower == "solid") continue;
                    const String width = lower == "none" ? "0px" : item;
                    Property property;
                    // A trial on the first side decides whether the item is a width; if not, it is
                    // tried as a colour. In "2px solid red", 2px goes to the widths, solid is
                    // skipped and red goes on to the colours. The results of the calls in the
                    // loops can be ignored because the sides share their parsers.
                    if (properties_[static_cast<size_t>(ids[0])].ParseValue(property, width)) {
                        for (size_t i = 0; i < sides; ++i) parse(ids[i], width);
                    } else if (properties_[static_cast<size_t>(ids[sides])].ParseValue(property, item)) {
                        for (size_t i = sides; i < ids.size(); ++i) parse(ids[i], item);
                    } else {
                        return false;
                    }
                }
                break;
            }
            // The index only moves forward: each item goes to the first remaining property that
            // accepts it, and properties passed over stay unset.
            size_t next = 0;
            for (const String& item : values) {
                while (next < ids.size() && !parse(ids[next], item)) ++next;
                // No property is left for this item, either because none accepted it or because
                // there are more items than properties, so the whole value is refused.
                if (next == ids.size()) return false;
                ++next;
            }
            break;
        }
    }
    // Only the ids set by this value are overwritten; other entries in the dictionary, including
    // sides or parts that were left out, keep what they had.
    for (auto& [id, property] : parsed) dictionary[id] = std::move(property);
    return true;
}

// Finds a property whatever the case of the name, and gives Invalid for an unknown one. Shorthand
// names live in a separate map, so "margin" is not found here.
PropertyId StyleSheetSpecification::GetPropertyId(const String& name) {
    auto& names = Instance().property_names_;
    auto it = names.find(ToLowerAscii(name));
    return it == names.end() ? PropertyId::Invalid : it->second;
}

ShorthandId StyleSheetSpecification::GetShorthandId(const String& name) {
    auto& names = Instance().shorthand_names_;
    auto it = names.find(ToLowerAscii(name));
    return it == names.end() ? ShorthandId::Invalid : it->second;
}

const PropertyDefinition* StyleSheetSpecification::GetProperty(PropertyId id) {
    // Invalid is tested on its own, so the check does not depend on whether it lies below or above
    // Count. The pointer returned belongs to the shared table.
    if (id == PropertyId::Invalid || id >= PropertyId::Count) return nullptr;
    return &Instance().properties_[static_cast<size_t>(id)];
}

const PropertyDefinition* StyleSheetSpecification::GetProperty(const String& name) {
    // An unknown name becomes Invalid, which the overload above turns into null.
    return GetProperty(GetPropertyId(name));
}

const String& StyleSheetSpecification::GetPropertyName(PropertyId id) {
    // An empty string that outlives the call, since the function returns a reference even when
    // there is no such property.
    static const String none;
    const PropertyDefinition* definition = GetProperty(id);
    return definition ? definition->GetName() : none;
}

// Unlike property names, parser names are matched exactly, without conversion to lower case. The
// registry keeps ownership of the parser returned, and an unknown name gives null.
PropertyParser* StyleSheetSpecification::GetParser(const String& parser_name) {
    auto& parsers = Instance().parsers_;
    auto it = parsers.find(parser_name);
    return it == parsers.end() ? nullptr : it->second.get();
}

const std::vector<PropertyId>& StyleSheetSpecification::GetShorthandProperties(ShorthandId id) {
    // An invalid id gives this lasting empty list, so callers can loop over the result without a
    // check.
    static const std::vector<PropertyId> none;
    if (id == ShorthandId::Invalid || id >= ShorthandId::Count) return none;
    return Instance().shorthands_[static_cast<size_t>(id)].properties;
}

// Parses one declaration into the dictionary, trying single properties first and shorthands
// second. If a name were registered as both, the property would win.
bool StyleSheetSpecification::ParsePropertyDeclaration(PropertyDictionary& dictionary, const String& name,
                                                       const String& value, bool* unknown_name) {
    StyleSheetSpecification& spec = Instance();
    // Cleared up front so that a false result can be told apart: the flag stays false for a known
    // name with a bad value and becomes true only when neither table has the name. Callers that
    // don't need this pass null.
    if (unknown_name) *unknown_name = false;
    const String trimmed = TrimSpace(value);
    if (const PropertyDefinition* definition = GetProperty(name)) {
        Property property;
        // A bad value returns before the dictionary is touched, so an earlier valid declaration of
        // the same property stays in force.
        if (!definition->ParseValue(property, trimmed)) return false;
        dictionary[definition->GetId()] = std::move(property);
        return true;
    }
    const ShorthandId shorthand = GetShorthandId(name);
    if (shorthand != ShorthandId::Invalid)
        return spec.ParseShorthand(dictionary, spec.shorthands_[static_cast<size_t>(shorthand)], trimmed);
    if (unknown_name) *unknown_name = true;
    return false;
}

}  // namespace Rml

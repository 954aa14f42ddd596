// The properties and shorthands the engine knows: their names, defaults,
// inheritance and the parsers that read their values.
#pragma once

#include "rml/PropertyParser.h"

namespace Rml {

class PropertyDefinition {
public:
    PropertyId GetId() const { return id_; }
    const String& GetName() const { return name_; }
    bool IsInherited() const { return inherited_; }
    const Property& GetDefaultValue() const { return default_value_; }

    // Tries each of the property's parsers in order.
    bool ParseValue(Property& property, const String& value) const;

    // The keyword of index `value` in the property's keyword list, or "".
    String GetKeywordName(int value) const;

private:
    friend class StyleSheetSpecification;
    struct ParserEntry {
        const PropertyParser* parser;
        ParameterMap parameters;
        std::vector<String> keyword_names;  // keyword parser: names in list order
    };
    PropertyId id_ = PropertyId::Invalid;
    String name_;
    bool inherited_ = false;
    Property default_value_;
    std::vector<ParserEntry> parsers_;
};

enum class ShorthandType {
    Box,         // 1 to 4 values: top, right, bottom, left as CSS repeats them
    Corners,     // 1 to 4 values: top-left, top-right, bottom-right, bottom-left
    Sequence,    // each value to the next property whose parsers accept it
    Replicate,   // one value to every property
    Flex,        // grow, shrink, basis and the keywords auto and none
};

class StyleSheetSpecification {
public:
    static PropertyId GetPropertyId(const String& name);
    static ShorthandId GetShorthandId(const String& name);
    static const PropertyDefinition* GetProperty(PropertyId id);
    static const PropertyDefinition* GetProperty(const String& name);
    static const String& GetPropertyName(PropertyId id);

    static PropertyParser* GetParser(const String& parser_name);

    // Parses one declaration (property or shorthand) into `dictionary`.
    // Returns false, adding nothing, for an unknown name or a value that
    // does not parse; `unknown_name` then tells which of the two.
    static bool ParsePropertyDeclaration(PropertyDictionary& dictionary, const String& name, const String& value,
                                         bool* unknown_name = nullptr);

    // The properties a shorthand sets, in its order.
    static const std::vector<PropertyId>& GetShorthandProperties(ShorthandId id);

private:
    static StyleSheetSpecification& Instance();
    StyleSheetSpecification();
    struct Shorthand {
        String name;
        ShorthandType type;
        std::vector<PropertyId> properties;
    };
    void AddProperty(PropertyId id, const char* name, bool inherited, const char* default_value, const char* parsers);
    void AddShorthand(ShorthandId id, const char* name, ShorthandType type, std::vector<PropertyId> properties);
    bool ParseShorthand(PropertyDictionary& dictionary, const Shorthand& shorthand, const String& value) const;

    std::unordered_map<String, std::unique_ptr<PropertyParser>> parsers_;
    std::vector<PropertyDefinition> properties_;
    std::unordered_map<String, PropertyId> property_names_;
    std::vector<Shorthand> shorthands_;
    std::unordered_map<String, ShorthandId> shorthand_names_;
};

}  // namespace Rml

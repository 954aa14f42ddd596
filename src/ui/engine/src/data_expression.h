// Expressions of data bindings: literals, variable addresses, the operators
// ! - * / + - < > <= >= == != && || ?:, and pipes into transform functions
// with arguments ("value | name(arg, ...)"). Event expressions also take
// calls of event callbacks, assignments to addresses and ";" between
// statements, and read the event's parameters as "ev.name".
#pragma once

#include <memory>
#include <set>

#include "rml/DataModel.h"

namespace Rml {

class DataModel;

// What a name stands for inside a data-for clone: the address of the
// iterated element, or its index.
struct DataAlias {
    DataAddress address;
    int index = -1;
    bool is_index = false;
};
using DataAliasMap = std::unordered_map<String, DataAlias>;

struct DataNode;

class DataExpression {
public:
    DataExpression();
    ~DataExpression();
    DataExpression(DataExpression&&) noexcept;
    DataExpression& operator=(DataExpression&&) noexcept;

    // False, with `error` set, when the text does not parse. Unknown
    // variables, callbacks and transforms go to `unknown`.
    bool Parse(const String& text, bool event_expression, const DataModel& model, const DataAliasMap& aliases,
               String& error, std::vector<String>& unknown);

    Variant Evaluate(DataModel& model, Event* event = nullptr) const;
    // The variables the expression reads (first address steps).
    const std::vector<String>& Dependencies() const { return dependencies_; }

private:
    std::vector<std::unique_ptr<DataNode>> statements_;
    std::vector<String> dependencies_;
};

// Parses "item, index : list" / "item : list" / "list"; false when malformed.
bool ParseDataForAttribute(const String& text, String& item, String& index, String& container);
// Parses a bare address with aliases applied; false when malformed.
bool ParseDataAddress(const String& text, const DataAliasMap& aliases, DataAddress& address);

}  // namespace Rml

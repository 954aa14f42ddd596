/*
 * Writes a property's value back as text, with the suffix of its unit or the name of its keyword.
 */
#include "rml/Property.h"

#include "rml/StyleSheetSpecification.h"

namespace Rml {

String Property::ToString() const {
    switch (unit) {
        case Unit::PX: return value.Get<String>() + "px";
        case Unit::DP: return value.Get<String>() + "dp";
        case Unit::PERCENT: return value.Get<String>() + "%";
        case Unit::KEYWORD:
            if (definition) {
                String name = definition->GetKeywordName(value.Get<int>());
                if (!name.empty()) return name;
            }
            // A keyword without a definition or a name shows its plain value.
            return value.Get<String>();
        default: return value.Get<String>();
    }
}

}  // namespace Rml

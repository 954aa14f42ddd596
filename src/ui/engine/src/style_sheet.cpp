// RCSS reading, selectors and the cascade.
#include "rml/StyleSheet.h"

#include <algorithm>

#include "property_parsers.h"
#include "style_internal.h"
#include "rml/Element.h"
#include "rml/StyleSheetSpecification.h"
#include "rml/SystemInterface.h"

namespace Rml {

namespace {

// A name alone asks only that the attribute is there; `value` counts only when `equals` is set.
struct AttributeCondition {
    String name;
    bool equals = false;  // [name=value]; otherwise [name]
    String value;
};

// One compound selector: "div.a#b[c]:hover".
struct Compound {
    String tag;  // empty: any
    String id;
    std::vector<String> classes;
    std::vector<AttributeCondition> attributes;
    std::vector<String> pseudo_classes;
};

// A whole selector such as "div > p .a": three parts and the combinators '>' and ' '. There is
// always one combinator fewer than there are parts.
struct ComplexSelector {
    std::vector<Compound> parts;  // left to right
    std::vector<char> combinators;  // between parts[i] and parts[i + 1]: ' ' or '>'
    int specificity = 0;
};

bool IsNameChar(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' || c == '_';
}

// Moves pos behind the name; when no name character stands there the result is empty and pos
// stays.
String ReadName(const String& text, size_t& pos) {
    const size_t start = pos;
    while (pos < text.size() && IsNameChar(text[pos])) ++pos;
    return text.substr(start, pos - start);
}

// Reads as far as the characters fit a compound and leaves pos at the first that does not, for
// ParseSelector to judge. Tags and pseudo-classes are put in lower case, while ids and classes
// keep theirs.
bool ParseCompound(const String& text, size_t& pos, Compound& compound) {
    const size_t start = pos;
    // A '*' leaves the tag empty, which matches any element and adds nothing to the specificity.
    if (pos < text.size() && text[pos] == '*') ++pos;
    else compound.tag = ToLowerAscii(ReadName(text, pos));
    while (pos < text.size()) {
        const char c = text[pos];
        if (c == '.' || c == '#' || c == ':') {
            ++pos;
            const String name = ReadName(text, pos);
            if (name.empty()) return false;
            if (c == '.') compound.classes.push_back(name);
            else if (c == '#') compound.id = name;
            else compound.pseudo_classes.push_back(ToLowerAscii(name));
        } else if (c == '[') {
            const size_t close = text.find(']', pos);
            if (close == String::npos) return false;
            const String inner = TrimSpace(text.substr(pos + 1, close - pos - 1));
            pos = close + 1;
            AttributeCondition condition;
            const size_t equals = inner.find('=');
            // Without a '=' the position is npos, and substr takes the whole inner text as the
            // name.
            condition.name = TrimSpace(inner.substr(0, equals));
            if (condition.name.empty() || !std::all_of(condition.name.begin(), condition.name.end(), IsNameChar))
                return false;
            if (equals != String::npos) {
                condition.equals = true;
                String value = TrimSpace(inner.substr(equals + 1));
                if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'') && value.back() == value.front())
                    value = value.substr(1, value.size() - 2);
                condition.value = value;
            }
            compound.attributes.push_back(std::move(condition));
        } else {
            break;
        }
    }
    // False when nothing was read, as for "+"; the caller's loop would otherwise never move on.
    return pos > start;
}

// Reads compounds and the combinators between them, then adds up the specificity. `combinator`
// holds a '>' that still waits for its right-hand compound.
bool ParseSelector(const String& text, ComplexSelector& selector) {
    size_t pos = 0;
    char combinator = 0;
    while (true) {
        bool space = false;
        while (pos < text.size() && (text[pos] == ' ' || text[pos] == '\t' || text[pos] == '\n' || text[pos] == '\r')) {
            ++pos;
            space = true;
        }
        if (pos >= text.size()) break;
        if (text[pos] == '>') {
            // A '>' needs a compound on its left, so "> a" and "a > > b" are refused.
            if (selector.parts.empty() || combinator == '>') return false;
            combinator = '>';
            ++pos;
            continue;
        }
        if (!selector.parts.empty()) {
            // Two compounds need a space or a '>' between them; "div*" stops here.
            if (!space && combinator == 0) return false;
            // Spaces around a '>' do not count as a combinator: "a > b" stores one '>'.
            selector.combinators.push_back(combinator ? combinator : ' ');
        }
        combinator = 0;
        Compound compound;
        if (!ParseCompound(text, pos, compound)) return false;
        selector.parts.push_back(std::move(compound));
    }
    // Refuses an empty text and a '>' with nothing after it.
    if (selector.parts.empty() || combinator != 0) return false;
    for (const Compound& part : selector.parts) {
        // An id weighs 10000, each class, attribute or pseudo-class 100, and a tag 1: "div.a#b"
        // gives 10101. The levels stay apart as long as each has fewer than a hundred entries.
        selector.specificity += part.id.empty() ? 0 : 10000;
        selector.specificity += 100 * static_cast<int>(part.classes.size() + part.attributes.size() + part.pseudo_classes.size());
        selector.specificity += part.tag.empty() ? 0 : 1;
    }
    return true;
}

// The cheap tests on tag and id come first; every condition must hold, so a compound without any
// matches every element.
bool MatchesCompound(const Compound& compound, const Element& element) {
    if (!compound.tag.empty() && compound.tag != element.GetTagName()) return false;
    if (!compound.id.empty() && compound.id != element.GetId()) return false;
    for (const String& name : compound.classes)
        if (!element.IsClassSet(name)) return false;
    for (const AttributeCondition& condition : compound.attributes) {
        const Variant* value = element.GetAttribute(condition.name);
        if (!value) return false;
        if (condition.equals && value->Get<String>() != condition.value) return false;
    }
    for (const String& name : compound.pseudo_classes)
        if (!element.IsPseudoClassSet(name)) return false;
    return true;
}

// Matches parts[0..index] with parts[index] on `element`.
bool MatchesFrom(const ComplexSelector& selector, size_t index, const Element& element) {
    if (!MatchesCompound(selector.parts[index], element)) return false;
    if (index == 0) return true;
    const char combinator = selector.combinators[index - 1];
    // For a space each ancestor is tried in turn, so a nearer one whose own left part fails does
    // not hide a farther one that fits: with "a > b c", the first b above c need not be the one
    // inside an a.
    for (const Element* ancestor = element.GetParentNode(); ancestor; ancestor = ancestor->GetParentNode()) {
        if (MatchesFrom(selector, index - 1, *ancestor)) return true;
        // A '>' allows only the direct parent, so the search ends after one step.
        if (combinator == '>') return false;
    }
    return false;
}

}  // namespace

// One selector with its declarations; a list such as "a, b" becomes two of these. `order` settles
// ties between equal specificities.
struct StyleSheetRule {
    ComplexSelector selector;
    PropertyDictionary properties;
    int order = 0;
};

// Returns -1 for a selector that cannot be read, as 0 is the valid result for "*".
int SelectorSpecificity(const String& selector) {
    ComplexSelector parsed;
    return ParseSelector(selector, parsed) ? parsed.specificity : -1;
}

StyleSheetContainer::StyleSheetContainer() = default;
StyleSheetContainer::~StyleSheetContainer() = default;

size_t StyleSheetContainer::GetNumRules() const { return rules_.size(); }

void StyleSheetContainer::MergeStyleSheetContainer(const StyleSheetContainer& other) {
    for (const auto& rule : other.rules_) {
        // Rules are shared as constants, so each one is copied before it gets a new order. The
        // merged rules then count as later than those already here and win ties.
        auto copy = std::make_shared<StyleSheetRule>(*rule);
        copy->order = next_order_++;
        rules_.push_back(std::move(copy));
    }
    diagnostics_.insert(diagnostics_.end(), other.diagnostics_.begin(), other.diagnostics_.end());
}

namespace {

// Reads a sheet into rules; on a broken structure returns false with the
// reason and the line.
class SheetReader {
public:
    SheetReader(const String& text, const String& url) : text_(text), url_(url) {}

    bool Read(std::vector<std::shared_ptr<const StyleSheetRule>>& rules, std::vector<Diagnostic>& diagnostics,
              int& order, String& error, int& error_line) {
        // Comments go first, so that no brace or quote inside one is taken for structure by the
        // searches below.
        if (!StripComments(error, error_line)) return false;
        size_t pos = 0;
        while (true) {
            pos = SkipSpace(pos);
            if (pos >= text_.size()) return true;
            const int line = LineOf(pos);
            if (text_[pos] == '}') {
                error = "a '}' closes no block";
                error_line = line;
                return false;
            }
            if (text_[pos] == '@') {
                const size_t name_end = text_.find_first_of(" \t\r\n{;", pos);
                diagnostics.push_back({Diagnostic::Kind::UnsupportedRule, text_.substr(pos, name_end - pos), Where(line)});
                // An at-rule ends at a ';' or has a block, whichever character comes first. Either
                // way it is reported and passed over.
                const size_t stop = text_.find_first_of("{;", pos);
                if (stop == String::npos) return Fail("an at-rule is not ended", line, error, error_line);
                if (text_[stop] == ';') {
                    pos = stop + 1;
                    continue;
                }
                size_t end;
                if (!SkipBlock(stop, end)) return Fail("a block is not closed", line, error, error_line);
                pos = end;
                continue;
            }
            const size_t open = FindOutsideQuotes(pos, '{', '}');
            // Finding a '}' before any '{' means that the selector text has no block of its own.
            if (open == String::npos || text_[open] != '{')
                return Fail("a rule has no block", line, error, error_line);
            const String selectors = TrimSpace(text_.substr(pos, open - pos));
            size_t close = 0;
            if (!FindBlockEnd(open, close)) return Fail("a block is not closed", line, error, error_line);
            if (selectors.empty()) return Fail("a block has no selector", line, error, error_line);
            // Lines are counted from the opening brace, since the text handed over starts right
            // behind it.
            PropertyDictionary properties = ReadDeclarations(text_.substr(open + 1, close - open - 1), LineOf(open), diagnostics);
            for (const String& text : ExpandString(selectors, ',')) {
                auto rule = std::make_shared<StyleSheetRule>();
                // A bad selector drops only itself; the others of the list keep the declarations.
                if (!ParseSelector(text, rule->selector)) {
                    diagnostics.push_back({Diagnostic::Kind::InvalidSelector, text, Where(line)});
                    continue;
                }
                rule->properties = properties;
                // Each selector of a list stamps its own weight on its copy: for "a, .b" the
                // properties carry 1 and 100.
                for (auto& [id, property] : rule->properties) property.specificity = rule->selector.specificity;
                rule->order = order++;
                rules.push_back(std::move(rule));
            }
            pos = close + 1;
        }
    }

    // Reads "name: value; ..." (also a style attribute).
    PropertyDictionary ReadDeclarations(const String& block, int first_line, std::vector<Diagnostic>& diagnostics) const {
        // Each declaration is judged alone: a faulty one adds a diagnostic and the reading goes
        // on, so the result holds those that were accepted.
        PropertyDictionary properties;
        int line = first_line;
        size_t start = 0;
        while (start < block.size()) {
            size_t end = start;
            char quote = 0;
            int depth = 0;
            for (; end < block.size(); ++end) {
                // A ';' ends a declaration only outside quotes and parentheses, so a value such as
                // "a;b" in quotes stays whole.
                const char c = block[end];
                if (quote) {
                    if (c == quote) quote = 0;
                } else if (c == '"' || c == '\'') {
                    quote = c;
                } else if (c == '(') {
                    ++depth;
                } else if (c == ')' && depth > 0) {
                    --depth;
                } else if (c == ';' && depth == 0) {
                    break;
                }
            }
            const String declaration = block.substr(start, end - start);
            // The reported line is that of the first visible character, not that of the ';' before
            // it, so blank lines in front are added. `line` itself then moves on by all line
            // breaks of the declaration.
            const int declaration_line = line + LeadingNewlines(declaration);
            line += static_cast<int>(std::count(declaration.begin(), declaration.end(), '\n'));
            // Steps over the ';'; at the end of the block this goes one past the size and ends the
            // loop.
            start = end + 1;
            const String trimmed = TrimSpace(declaration);
            if (trimmed.empty()) continue;
            // Only the first colon separates, so later ones stay in the value.
            const size_t colon = trimmed.find(':');
            if (colon == String::npos) {
                diagnostics.push_back({Diagnostic::Kind::InvalidValue, trimmed, Where(declaration_line)});
                continue;
            }
            const String name = ToLowerAscii(TrimSpace(trimmed.substr(0, colon)));
            const String value = TrimSpace(trimmed.substr(colon + 1));
            bool unknown = false;
            if (!StyleSheetSpecification::ParsePropertyDeclaration(properties, name, value, &unknown))
                diagnostics.push_back({unknown ? Diagnostic::Kind::UnknownProperty : Diagnostic::Kind::InvalidValue,
                                       unknown ? name : name + ": " + value, Where(declaration_line)});
        }
        return properties;
    }

private:
    static int LeadingNewlines(const String& text) {
        int n = 0;
        for (char c : text) {
            if (c == '\n') ++n;
            else if (c != ' ' && c != '\t' && c != '\r') break;
        }
        return n;
    }

    bool Fail(const char* reason, int line, String& error, int& error_line) const {
        error = reason;
        error_line = line;
        return false;
    }

    String Where(int line) const { return url_ + ":" + std::to_string(line); }

    int LineOf(size_t pos) const {
        // Counts the line breaks before pos, so lines start at 1; a position past the end is cut
        // to the size of the text.
        return 1 + static_cast<int>(std::count(text_.begin(), text_.begin() + static_cast<long>(std::min(pos, text_.size())), '\n'));
    }

    size_t SkipSpace(size_t pos) const {
        while (pos < text_.size() && (text_[pos] == ' ' || text_[pos] == '\t' || text_[pos] == '\n' || text_[pos] == '\r'))
            ++pos;
        return pos;
    }

    // Comments become spaces (their line breaks stay, so lines still count).
    bool StripComments(String& error, int& error_line) {
        for (size_t pos = 0; pos + 1 < text_.size(); ++pos) {
            if (text_[pos] == '/' && text_[pos + 1] == '*') {
                const size_t end = text_.find("*/", pos + 2);
                if (end == String::npos) return Fail("a comment is not closed", LineOf(pos), error, error_line);
                for (size_t i = pos; i < end + 2; ++i)
                    if (text_[i] != '\n') text_[i] = ' ';
                // On the closing '/', so that the loop's own step goes on right after the comment.
                pos = end + 1;
            }
        }
        return true;
    }

    // The first `wanted` or `stop` outside quotes from pos.
    size_t FindOutsideQuotes(size_t pos, char wanted, char stop) const {
        // A quote is closed only by the same character, so an apostrophe within double quotes
        // changes nothing.
        char quote = 0;
        for (; pos < text_.size(); ++pos) {
            const char c = text_[pos];
            if (quote) {
                if (c == quote) quote = 0;
            } else if (c == '"' || c == '\'') {
                quote = c;
            } else if (c == wanted || c == stop) {
                return pos;
            }
        }
        return String::npos;
    }

    // The '}' that closes the block opened at `open`; rule blocks do not nest.
    bool FindBlockEnd(size_t open, size_t& close) const {
        // Stops at a '{' as well: a second opening before the '}' means the block was not closed.
        const size_t end = FindOutsideQuotes(open + 1, '}', '{');
        if (end == String::npos || text_[end] != '}') return false;
        close = end;
        return true;
    }

    // Unlike FindBlockEnd this counts nested braces, as the block of an at-rule may hold whole
    // rules. It must start on the '{', which takes the depth to 1; `end` is the position after the
    // matching '}'.
    bool SkipBlock(size_t open, size_t& end) const {
        int depth = 0;
        for (size_t pos = open; pos < text_.size(); ++pos) {
            if (text_[pos] == '{') ++depth;
            if (text_[pos] == '}' && --depth == 0) {
                end = pos + 1;
                return true;
            }
        }
        return false;
    }

    String text_;
    String url_;
};

}  // namespace

// Reads into local lists first, and adds them to the container only when the whole text has been
// read. New rules follow the ones already there and so win ties with them.
bool StyleSheetContainer::LoadStyleSheetContainer(Stream* stream) {
    SheetReader reader(stream->GetText(), stream->GetSourceURL());
    std::vector<std::shared_ptr<const StyleSheetRule>> rules;
    std::vector<Diagnostic> diagnostics;
    // Counted in a copy, so a failed read leaves next_order_ as it was.
    int order = next_order_;
    String error;
    int line = 0;
    if (!reader.Read(rules, diagnostics, order, error, line)) {
        Log::Message(Log::LT_ERROR, "style sheet %s:%d: %s; the sheet is ignored", stream->GetSourceURL().c_str(), line,
                     error.c_str());
        rules_.clear();
        diagnostics_.clear();
        return false;
    }
    next_order_ = order;
    rules_.insert(rules_.end(), rules.begin(), rules.end());
    diagnostics_.insert(diagnostics_.end(), diagnostics.begin(), diagnostics.end());
    return true;
}

// The cascade for one element: collects the matching rules, sorts them from weakest to strongest
// and lets each overwrite what came before.
PropertyDictionary StyleSheetContainer::ComputeProperties(const Element& element) const {
    std::vector<const StyleSheetRule*> matched;
    for (const auto& rule : rules_)
        if (MatchesFrom(rule->selector, rule->selector.parts.size() - 1, element)) matched.push_back(rule.get());
    std::stable_sort(matched.begin(), matched.end(), [](const StyleSheetRule* a, const StyleSheetRule* b) {
        return a->selector.specificity != b->selector.specificity ? a->selector.specificity < b->selector.specificity
                                                                  : a->order < b->order;
    });
    PropertyDictionary result;
    // Written in ascending order, the last writer wins for each property: a class rule at 100
    // beats a tag rule at 1 even if the tag rule stands later in the sheet.
    for (const StyleSheetRule* rule : matched)
        for (const auto& [id, property] : rule->properties) result[id] = property;
    return result;
}

// Inline styles use the sheet's declaration reader.
PropertyDictionary ParseInlineStyle(const String& style, const String& source, std::vector<Diagnostic>& diagnostics) {
    // The reader's own text stays empty, because ReadDeclarations works on the block it is given
    // and needs from the reader only the source name for its diagnostics.
    SheetReader reader(String(), source);
    return reader.ReadDeclarations(style, 1, diagnostics);
}

}  // namespace Rml

// A small recursive-descent parser of binding expressions into a tree, and
// its evaluation against a model.
#include "data_expression.h"

#include <cctype>
#include <cmath>

#include "data_model_internal.h"
#include "rml/Core.h"
#include "rml/Event.h"

namespace Rml {

struct DataNode {
    enum class Kind { Literal, Address, EventParameter, Unary, Binary, Ternary, Pipe, Call, Assign };
    Kind kind = Kind::Literal;
    Variant literal;
    DataAddress address;
    String name;  // operator, transform, callback or event parameter
    std::vector<std::unique_ptr<DataNode>> children;
};

namespace {

using NodePtr = std::unique_ptr<DataNode>;

NodePtr MakeNode(DataNode::Kind kind) {
    auto node = std::make_unique<DataNode>();
    node->kind = kind;
    return node;
}

class Parser {
public:
    Parser(const String& text, bool event_expression, const DataModel* model, const DataAliasMap& aliases)
        : text_(text), event_(event_expression), model_(model), aliases_(aliases) {}

    String error;
    std::vector<String> unknown;
    std::vector<String> dependencies;

    bool ParseStatements(std::vector<NodePtr>& out) {
        do {
            SkipSpace();
            if (AtEnd()) break;
            NodePtr statement = event_ ? Statement() : Expression();
            if (!statement) return false;
            out.push_back(std::move(statement));
            SkipSpace();
        } while (event_ && Accept(";"));
        SkipSpace();
        if (!AtEnd()) return Fail("unexpected text");
        if (out.empty()) return Fail("empty expression");
        return true;
    }

    bool ParseBareAddress(DataAddress& address) {
        SkipSpace();
        String name;
        if (!Identifier(name) || !AddressSteps(name, address)) return false;
        SkipSpace();
        return AtEnd() || Fail("unexpected text");
    }

private:
    bool AtEnd() const { return pos_ >= text_.size(); }
    char Peek(size_t ahead = 0) const { return pos_ + ahead < text_.size() ? text_[pos_ + ahead] : '\0'; }
    void SkipSpace() {
        while (!AtEnd() && std::isspace(static_cast<unsigned char>(text_[pos_]))) ++pos_;
    }
    bool Accept(const char* token) {
        SkipSpace();
        const size_t n = std::char_traits<char>::length(token);
        if (text_.compare(pos_, n, token) != 0) return false;
        pos_ += n;
        return true;
    }
    bool Fail(const String& message) {
        if (error.empty()) error = message + " at " + std::to_string(pos_);
        return false;
    }
    bool Identifier(String& name) {
        SkipSpace();
        const size_t start = pos_;
        if (AtEnd() || !(std::isalpha(static_cast<unsigned char>(Peek())) || Peek() == '_')) return false;
        while (!AtEnd() && (std::isalnum(static_cast<unsigned char>(Peek())) || Peek() == '_')) ++pos_;
        name = text_.substr(start, pos_ - start);
        return true;
    }

    // The steps after the first name; aliases replace the first name.
    bool AddressSteps(const String& first, DataAddress& address) {
        auto alias = aliases_.find(first);
        if (alias != aliases_.end() && !alias->second.is_index) address = alias->second.address;
        else address.emplace_back(first);
        while (true) {
            if (Peek() == '.') {
                ++pos_;
                String member;
                if (!Identifier(member)) return Fail("member name expected");
                address.emplace_back(member);
            } else if (Peek() == '[') {
                ++pos_;
                SkipSpace();
                const size_t start = pos_;
                while (!AtEnd() && std::isdigit(static_cast<unsigned char>(Peek()))) ++pos_;
                if (start == pos_) return Fail("index expected");
                address.emplace_back(std::stoi(text_.substr(start, pos_ - start)));
                if (!Accept("]")) return Fail("] expected");
            } else {
                return true;
            }
        }
    }

    void Depend(const String& name) {
        for (const String& known : dependencies)
            if (known == name) return;
        dependencies.push_back(name);
        if (model_ && !model_->HasVariable(name)) unknown.push_back(name);
    }

    NodePtr Statement() {
        const size_t start = pos_;
        String name;
        if (Identifier(name)) {
            SkipSpace();
            if (Peek() == '(') {
                if (model_ && !model_->GetEvent(name)) unknown.push_back(name);
                auto call = MakeNode(DataNode::Kind::Call);
                call->name = name;
                if (!Arguments(call->children)) return nullptr;
                return call;
            }
            DataAddress address;
            if (!AddressSteps(name, address)) return nullptr;
            if (Accept("=") && Peek() != '=') {
                auto assign = MakeNode(DataNode::Kind::Assign);
                assign->address = address;
                Depend(address.front().name);
                NodePtr value = Expression();
                if (!value) return nullptr;
                assign->children.push_back(std::move(value));
                return assign;
            }
        }
        pos_ = start;
        return Expression();
    }

    bool Arguments(std::vector<NodePtr>& out) {
        if (!Accept("(")) return Fail("( expected");
        if (Accept(")")) return true;
        do {
            NodePtr argument = Ternary();
            if (!argument) return false;
            out.push_back(std::move(argument));
        } while (Accept(","));
        return Accept(")") || Fail(") expected");
    }

    NodePtr Expression() {
        NodePtr value = Ternary();
        while (value && Peek2NotOr() && Accept("|")) {
            String name;
            if (!Identifier(name)) {
                Fail("transform name expected");
                return nullptr;
            }
            const DataTypeRegister* types = model_ ? model_->GetDataTypeRegister() : nullptr;
            if (model_ && !(types && types->GetTransformFunc(name))) unknown.push_back(name);
            auto pipe = MakeNode(DataNode::Kind::Pipe);
            pipe->name = name;
            pipe->children.push_back(std::move(value));
            SkipSpace();
            if (Peek() == '(' && !Arguments(pipe->children)) return nullptr;
            value = std::move(pipe);
        }
        return value;
    }
    bool Peek2NotOr() {
        SkipSpace();
        return !(Peek() == '|' && Peek(1) == '|');
    }

    NodePtr Ternary() {
        NodePtr condition = Binary(0);
        if (!condition || !Accept("?")) return condition;
        NodePtr yes = Ternary();
        if (!yes || !Accept(":")) {
            Fail(": expected");
            return nullptr;
        }
        NodePtr no = Ternary();
        if (!no) return nullptr;
        auto node = MakeNode(DataNode::Kind::Ternary);
        node->children.push_back(std::move(condition));
        node->children.push_back(std::move(yes));
        node->children.push_back(std::move(no));
        return node;
    }

    // Operator levels, loosest first.
    static const std::vector<std::vector<const char*>>& Levels() {
        static const std::vector<std::vector<const char*>> levels = {
            {"||"}, {"&&"}, {"==", "!="}, {"<=", ">=", "<", ">"}, {"+", "-"}, {"*", "/"},
        };
        return levels;
    }

    NodePtr Binary(size_t level) {
        if (level == Levels().size()) return Unary();
        NodePtr left = Binary(level + 1);
        while (left) {
            SkipSpace();
            const char* matched = nullptr;
            for (const char* op : Levels()[level]) {
                const size_t n = std::char_traits<char>::length(op);
                if (text_.compare(pos_, n, op) != 0) continue;
                // "|" alone is a pipe, "=" alone an assignment.
                if (n == 1 && (op[0] == '<' || op[0] == '>') && Peek(1) == '=') continue;
                matched = op;
                break;
            }
            if (!matched) break;
            pos_ += std::char_traits<char>::length(matched);
            NodePtr right = Binary(level + 1);
            if (!right) return nullptr;
            auto node = MakeNode(DataNode::Kind::Binary);
            node->name = matched;
            node->children.push_back(std::move(left));
            node->children.push_back(std::move(right));
            left = std::move(node);
        }
        return left;
    }

    NodePtr Unary() {
        SkipSpace();
        if ((Peek() == '!' && Peek(1) != '=') || Peek() == '-') {
            const char op = Peek();
            ++pos_;
            NodePtr operand = Unary();
            if (!operand) return nullptr;
            auto node = MakeNode(DataNode::Kind::Unary);
            node->name = String(1, op);
            node->children.push_back(std::move(operand));
            return node;
        }
        return Primary();
    }

    NodePtr Primary() {
        SkipSpace();
        const char c = Peek();
        if (c == '(') {
            ++pos_;
            NodePtr inner = Expression();
            if (!inner) return nullptr;
            if (!Accept(")")) {
                Fail(") expected");
                return nullptr;
            }
            return inner;
        }
        if (c == '\'' || c == '"') {
            ++pos_;
            const size_t start = pos_;
            while (!AtEnd() && Peek() != c) ++pos_;
            if (AtEnd()) {
                Fail("unterminated text");
                return nullptr;
            }
            auto node = MakeNode(DataNode::Kind::Literal);
            node->literal = Variant(text_.substr(start, pos_ - start));
            ++pos_;
            return node;
        }
        if (std::isdigit(static_cast<unsigned char>(c)) || (c == '.' && std::isdigit(static_cast<unsigned char>(Peek(1))))) {
            const size_t start = pos_;
            bool real = false;
            while (!AtEnd() && (std::isdigit(static_cast<unsigned char>(Peek())) || Peek() == '.')) real |= text_[pos_++] == '.';
            const String digits = text_.substr(start, pos_ - start);
            auto node = MakeNode(DataNode::Kind::Literal);
            if (real) node->literal = Variant(std::stod(digits));
            else node->literal = Variant(static_cast<int64_t>(std::stoll(digits)));
            return node;
        }
        String name;
        if (!Identifier(name)) {
            Fail("value expected");
            return nullptr;
        }
        if (name == "true" || name == "false") {
            auto node = MakeNode(DataNode::Kind::Literal);
            node->literal = Variant(name == "true");
            return node;
        }
        auto alias = aliases_.find(name);
        if (alias != aliases_.end() && alias->second.is_index) {
            auto node = MakeNode(DataNode::Kind::Literal);
            node->literal = Variant(alias->second.index);
            return node;
        }
        if (event_ && name == "ev" && Peek() == '.') {
            ++pos_;
            auto node = MakeNode(DataNode::Kind::EventParameter);
            if (!Identifier(node->name)) {
                Fail("event parameter expected");
                return nullptr;
            }
            return node;
        }
        auto node = MakeNode(DataNode::Kind::Address);
        if (!AddressSteps(name, node->address)) return nullptr;
        Depend(node->address.front().name);
        return node;
    }

    const String& text_;
    bool event_;
    const DataModel* model_;
    const DataAliasMap& aliases_;
    size_t pos_ = 0;
};

bool IsText(const Variant& v) { return v.GetType() == Variant::STRING; }
bool IsWhole(const Variant& v) {
    const Variant::Type t = v.GetType();
    return t == Variant::BOOL || t == Variant::INT || t == Variant::INT64;
}

Variant Arithmetic(const String& op, const Variant& a, const Variant& b) {
    if (op == "+" && (IsText(a) || IsText(b))) return Variant(a.Get<String>() + b.Get<String>());
    if (IsWhole(a) && IsWhole(b) && op != "/") {
        const int64_t x = a.Get<int64_t>(), y = b.Get<int64_t>();
        if (op == "+") return Variant(x + y);
        if (op == "-") return Variant(x - y);
        return Variant(x * y);
    }
    const double x = a.Get<double>(), y = b.Get<double>();
    if (op == "+") return Variant(x + y);
    if (op == "-") return Variant(x - y);
    if (op == "*") return Variant(x * y);
    return Variant(x / y);
}

bool Compare(const String& op, const Variant& a, const Variant& b) {
    if (IsText(a) && IsText(b)) {
        const int c = a.Get<String>().compare(b.Get<String>());
        if (op == "==") return c == 0;
        if (op == "!=") return c != 0;
        if (op == "<") return c < 0;
        if (op == ">") return c > 0;
        if (op == "<=") return c <= 0;
        return c >= 0;
    }
    const double x = a.Get<double>(), y = b.Get<double>();
    if (op == "==") return x == y;
    if (op == "!=") return x != y;
    if (op == "<") return x < y;
    if (op == ">") return x > y;
    if (op == "<=") return x <= y;
    return x >= y;
}

Variant Eval(const DataNode& node, DataModel& model, Event* event) {
    switch (node.kind) {
        case DataNode::Kind::Literal: return node.literal;
        case DataNode::Kind::Address: {
            Variant value;
            model.GetVariable(node.address).Get(value);
            return value;
        }
        case DataNode::Kind::EventParameter: {
            if (!event) return {};
            auto it = event->GetParameters().find(node.name);
            return it == event->GetParameters().end() ? Variant() : it->second;
        }
        case DataNode::Kind::Unary: {
            const Variant value = Eval(*node.children[0], model, event);
            if (node.name == "!") return Variant(!value.Get<bool>());
            if (IsWhole(value)) return Variant(-value.Get<int64_t>());
            return Variant(-value.Get<double>());
        }
        case DataNode::Kind::Binary: {
            const String& op = node.name;
            if (op == "&&" || op == "||") {
                const bool left = Eval(*node.children[0], model, event).Get<bool>();
                if (op == "&&" ? !left : left) return Variant(left);
                return Variant(Eval(*node.children[1], model, event).Get<bool>());
            }
            const Variant a = Eval(*node.children[0], model, event), b = Eval(*node.children[1], model, event);
            if (op == "+" || op == "-" || op == "*" || op == "/") return Arithmetic(op, a, b);
            return Variant(Compare(op, a, b));
        }
        case DataNode::Kind::Ternary:
            return Eval(*node.children[Eval(*node.children[0], model, event).Get<bool>() ? 1 : 2], model, event);
        case DataNode::Kind::Pipe: {
            VariantList arguments;
            for (const auto& child : node.children) arguments.push_back(Eval(*child, model, event));
            const DataTypeRegister* types = model.GetDataTypeRegister();
            const DataTransformFunc* transform = types ? types->GetTransformFunc(node.name) : nullptr;
            return transform ? (*transform)(arguments) : Variant();
        }
        case DataNode::Kind::Call: {
            VariantList arguments;
            for (const auto& child : node.children) arguments.push_back(Eval(*child, model, event));
            const DataEventFunc* callback = model.GetEvent(node.name);
            if (callback && event) (*callback)(DataModelHandle(&model), *event, arguments);
            return {};
        }
        case DataNode::Kind::Assign: {
            const Variant value = Eval(*node.children[0], model, event);
            if (model.GetVariable(node.address).Set(value)) model.DirtyVariable(node.address.front().name);
            return {};
        }
    }
    return {};
}

}  // namespace

DataExpression::DataExpression() = default;
DataExpression::~DataExpression() = default;
DataExpression::DataExpression(DataExpression&&) noexcept = default;
DataExpression& DataExpression::operator=(DataExpression&&) noexcept = default;

bool DataExpression::Parse(const String& text, bool event_expression, const DataModel& model,
                           const DataAliasMap& aliases, String& error, std::vector<String>& unknown) {
    Parser parser(text, event_expression, &model, aliases);
    statements_.clear();
    const bool ok = parser.ParseStatements(statements_);
    error = parser.error;
    unknown.insert(unknown.end(), parser.unknown.begin(), parser.unknown.end());
    dependencies_ = std::move(parser.dependencies);
    if (!ok) statements_.clear();
    return ok;
}

Variant DataExpression::Evaluate(DataModel& model, Event* event) const {
    Variant last;
    for (const auto& statement : statements_) last = Eval(*statement, model, event);
    return last;
}

bool ParseDataAddress(const String& text, const DataAliasMap& aliases, DataAddress& address) {
    Parser parser(text, false, nullptr, aliases);
    return parser.ParseBareAddress(address);
}

bool ParseDataForAttribute(const String& text, String& item, String& index, String& container) {
    auto trim = [](String s) {
        const size_t a = s.find_first_not_of(" \t\n\r");
        const size_t b = s.find_last_not_of(" \t\n\r");
        return a == String::npos ? String() : s.substr(a, b - a + 1);
    };
    const size_t colon = text.find(':');
    item = "it";
    index = "it_index";
    if (colon == String::npos) {
        container = trim(text);
    } else {
        container = trim(text.substr(colon + 1));
        const String names = text.substr(0, colon);
        const size_t comma = names.find(',');
        item = trim(names.substr(0, comma));
        if (comma != String::npos) index = trim(names.substr(comma + 1));
    }
    return !container.empty() && !item.empty() && !index.empty();
}

}  // namespace Rml

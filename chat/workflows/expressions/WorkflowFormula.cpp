/*
 * Turns expression text into a tree of nodes, checks it against declared fields and evaluates it
 * within a step budget. Parse drives a Lexer through a recursive-descent Parser, which appends
 * children before their parent and returns the root's index. Checker and Evaluator each walk that
 * tree from the root, one with types and one with run-time values. A syntax error is kept in the
 * formula, and Check and Evaluate return it before they touch the nodes. Failures in parsing and
 * checking are thrown and caught in the public methods, while evaluation errors travel as values.
 */
#include "Chat/Runtime/Workflows/WorkflowFormula.h"

#include "vt/culture.h"
#include "vt/encoding.h"
#include "vt/format.h"
#include "vt/number_parse.h"
#include "vt/text.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace Vantrel::Workflows {

// An operator added here lands in the default branches until it is handled: Checker::TypeOf takes
// it for a two-operand operation giving a number, and Evaluator::Eval passes it to Arithmetic,
// which answers with an error.
enum class Op : uint8_t {
    Number,
    Text,
    Boolean,
    Name,
    Call,
    Negate,
    Not,
    Add,
    Subtract,
    Multiply,
    Divide,
    Power,
    Concat,
    Equal,
    NotEqual,
    Less,
    LessEqual,
    Greater,
    GreaterEqual,
    And,
    Or,
};

// One node of the tree. The op decides which of the other fields carry meaning; the rest keep
// their defaults.
struct WorkflowFormula::Node {
    Op op = Op::Number;
    double number = 0;
    bool flag = false;
    // A text literal, or the called function's name.
    std::string text;
    // A dotted name's parts: Local.x is {"Local", "x"}.
    std::vector<std::string> path;
    // Indices into the formula's node list, in operand or argument order. Unlike pointers, they
    // stay valid when the list grows during parsing.
    std::vector<int32_t> children;
};

namespace {

using Node = WorkflowFormula::Node;

// ---------------------------------------------------------------- tokens

enum class Tok : uint8_t { End, Number, Text, Ident, Symbol };

struct Token {
    Tok kind = Tok::End;
    std::string text;
    // The value of a Number token. On an Ident token, non-zero marks a name written in
    // apostrophes, which IsKeyword and Primary test.
    double number = 0;
    size_t at = 0;
};

// Thrown by the Lexer and the Parser, and caught in WorkflowFormula::Parse, which stores the
// message.
struct SyntaxFailure {
    std::string message;
};

// ASCII answers at once; only other characters ask the Unicode tables.
bool IsIdentStart(char32_t c) {
    if (c < 0x80) return c == U'_' || (c >= U'a' && c <= U'z') || (c >= U'A' && c <= U'Z');
    return vt::text::IsLetter(c);
}
bool IsIdentPart(char32_t c) {
    if (c < 0x80) return IsIdentStart(c) || (c >= U'0' && c <= U'9');
    return vt::text::IsLetterOrDigit(c);
}
bool IsSpace(char32_t c) {
    // The range from tab to carriage return also covers line feed, vertical tab and form feed, so
    // a formula may span lines.
    if (c < 0x80) return c == U' ' || (c >= U'\t' && c <= U'\r');
    return vt::text::IsWhiteSpace(c);
}

// The code point at pos, advancing it; ASCII without decoding.
char32_t NextCodePoint(std::string_view text, size_t& pos) {
    // The caller must make sure that pos is inside the text. The cast matters where char is
    // signed: a byte of 0x80 or more would be negative there and pass for ASCII.
    const auto byte = static_cast<unsigned char>(text[pos]);
    if (byte < 0x80) {
        ++pos;
        return byte;
    }
    return vt::encoding::DecodeUtf8(text, pos);
}

// Cuts the formula into tokens, one per call of Next, and keeps just a view and a position. The
// text must therefore outlive the lexer. Once the end is reached, each further call returns an End
// token.
class Lexer {
public:
    explicit Lexer(std::string_view text) : m_text(text) {}

    Token Next() {
        SkipSpace();
        Token token;
        token.at = m_pos;
        if (m_pos >= m_text.size()) return token;
        const char c = m_text[m_pos];
        // A dot starts a number when a digit follows it, so .5 is a number. A field whose name
        // starts with a digit therefore needs apostrophes, as in Local.'1st'.
        if ((c >= '0' && c <= '9') || (c == '.' && m_pos + 1 < m_text.size() && IsDigit(m_text[m_pos + 1])))
            return NumberToken(token);
        if (c == '"') return TextToken(token);
        if (c == '\'') return QuotedName(token);
        // The probe looks at the next character without moving m_pos, so Identifier starts again
        // from its first byte.
        size_t probe = m_pos;
        if (IsIdentStart(NextCodePoint(m_text, probe))) return Identifier(token);
        // Two-character operators are tried before single ones; otherwise "<=" would be read as
        // "<" and then "=", and "&&" as two text joins.
        static constexpr std::string_view Pairs[] = {"<=", ">=", "<>", "&&", "||"};
        for (auto pair : Pairs)
            if (m_text.substr(m_pos, 2) == pair) {
                token.kind = Tok::Symbol;
                token.text = pair;
                m_pos += 2;
                return token;
            }
        static constexpr std::string_view Singles = "=<>+-*/^&!(),.";
        if (Singles.find(c) != std::string_view::npos) {
            token.kind = Tok::Symbol;
            token.text = std::string(1, c);
            ++m_pos;
            return token;
        }
        size_t end = m_pos;
        // Finds the end of the whole code point, so that the message does not cut a multi-byte
        // character in half.
        vt::encoding::DecodeUtf8(m_text, end);
        throw SyntaxFailure{"Unexpected characters. The formula contains '" +
                            std::string(m_text.substr(m_pos, end - m_pos)) +
                            "' where a value or an operator was expected."};
    }

private:
    static bool IsDigit(char c) { return c >= '0' && c <= '9'; }

    void SkipSpace() {
        while (m_pos < m_text.size()) {
            size_t next = m_pos;
            if (!IsSpace(NextCodePoint(m_text, next))) return;
            m_pos = next;
        }
    }

    Token NumberToken(Token& token) {
        const size_t start = m_pos;
        while (m_pos < m_text.size() && IsDigit(m_text[m_pos]))
            ++m_pos;
        if (m_pos < m_text.size() && m_text[m_pos] == '.') {
            ++m_pos;
            while (m_pos < m_text.size() && IsDigit(m_text[m_pos]))
                ++m_pos;
        }
        // The exponent is taken only if a digit follows the 'e' and its optional sign. In "2e3"
        // the token is 2e3, but in "2em" it is 2, and "em" is left for the next token.
        if (m_pos < m_text.size() && (m_text[m_pos] == 'e' || m_text[m_pos] == 'E')) {
            size_t probe = m_pos + 1;
            if (probe < m_text.size() && (m_text[probe] == '+' || m_text[probe] == '-')) ++probe;
            if (probe < m_text.size() && IsDigit(m_text[probe])) {
                m_pos = probe;
                while (m_pos < m_text.size() && IsDigit(m_text[m_pos]))
                    ++m_pos;
            }
        }
        const std::string_view digits = m_text.substr(start, m_pos - start);
        auto number =
            vt::Double::TryParse(digits, vt::NumberStyles::Float, vt::CultureInfo::InvariantCulture());
        // A literal such as 1e999 is too large for a double and is refused here, so number nodes
        // hold finite values.
        if (!number || !std::isfinite(*number))
            throw SyntaxFailure{"The number '" + std::string(digits) + "' is not one this formula can hold."};
        token.kind = Tok::Number;
        token.number = *number;
        token.text = digits;
        return token;
    }

    // "…" with "" standing for one quote.
    Token TextToken(Token& token) {
        // Remembers the opening quote for the error message. Scanning byte by byte works because
        // the bytes of a multi-byte UTF-8 character are all 0x80 or above and cannot match a
        // quote. Written as "a""b", the text becomes a"b.
        const size_t start = m_pos++;
        std::string text;
        while (true) {
            if (m_pos >= m_text.size())
                throw SyntaxFailure{"The text that starts at character " + std::to_string(start + 1) +
                                    " is not closed with a double quote."};
            const char c = m_text[m_pos++];
            if (c == '"') {
                if (m_pos < m_text.size() && m_text[m_pos] == '"') {
                    text += '"';
                    ++m_pos;
                    continue;
                }
                break;
            }
            text += c;
        }
        token.kind = Tok::Text;
        token.text = std::move(text);
        return token;
    }

    // 'a name with spaces', with '' standing for one apostrophe.
    Token QuotedName(Token& token) {
        const size_t start = m_pos++;
        std::string name;
        while (true) {
            if (m_pos >= m_text.size())
                throw SyntaxFailure{"The name that starts at character " + std::to_string(start + 1) +
                                    " is not closed with an apostrophe."};
            const char c = m_text[m_pos++];
            if (c == '\'') {
                // Looking one byte ahead tells a doubled apostrophe from the closing one: 'it''s'
                // gives the name it's.
                if (m_pos < m_text.size() && m_text[m_pos] == '\'') {
                    name += '\'';
                    ++m_pos;
                    continue;
                }
                break;
            }
            name += c;
        }
        if (name.empty()) throw SyntaxFailure{"A quoted name cannot be empty."};
        token.kind = Tok::Ident;
        token.text = std::move(name);
        token.number = 1; // quoted: never a keyword
        return token;
    }

    // Takes the longest run of identifier characters. Dots are left as separate symbols, and
    // telling keywords, functions and fields apart is the parser's work.
    Token Identifier(Token& token) {
        const size_t start = m_pos;
        while (m_pos < m_text.size()) {
            size_t next = m_pos;
            if (!IsIdentPart(NextCodePoint(m_text, next))) break;
            m_pos = next;
        }
        token.kind = Tok::Ident;
        token.text = m_text.substr(start, m_pos - start);
        return token;
    }

    std::string_view m_text;
    size_t m_pos = 0;
};

// ---------------------------------------------------------------- parser

class Parser {
public:
    // Each grammar level is a method that reads its operands through the next tighter one: Or,
    // And, Not, Comparison, Concat, Additive, Multiplicative, Unary, Power, Primary. On return,
    // m_token is the first token the method did not use. The constructor already reads one token,
    // so it can throw SyntaxFailure and has to run inside Parse's try block.
    Parser(std::string_view text, std::vector<Node>& nodes) : m_lexer(text), m_nodes(nodes) {
        // A formula has at most about one node per two characters; reserving keeps the nodes in place.
        const size_t guess = std::min<size_t>(text.size() / 2 + 4, 256);
        m_nodes.reserve(guess);
        m_heights.reserve(guess);
        Advance();
    }

    int32_t ParseAll() {
        int32_t root = Or(0);
        // Or stops at the first token it cannot use. Without this test "1 2" would be accepted as
        // 1 and the rest silently dropped.
        if (m_token.kind != Tok::End)
            throw SyntaxFailure{"Unexpected characters. The formula contains '" + m_token.text +
                                "' where an operator or the end of the formula was expected."};
        return root;
    }

private:
    void Advance() { m_token = m_lexer.Next(); }
    bool IsSymbol(std::string_view symbol) const {
        return m_token.kind == Tok::Symbol && m_token.text == symbol;
    }
    // Keywords are case-sensitive and never quoted: Or is an operator, while or and 'Or' are plain
    // names.
    bool IsKeyword(std::string_view word) const {
        return m_token.kind == Tok::Ident && m_token.number == 0 && m_token.text == word;
    }

    // Bounds the parser's own recursion, and with it the use of the call stack. Depth grows with
    // parentheses, call arguments, exponents and repeated prefix operators; chains such as a + b +
    // c are read in a loop at one depth.
    void Enter(int32_t depth) const {
        if (depth > WorkflowFormula::MaxDepth)
            throw SyntaxFailure{"The formula nests more than " + std::to_string(WorkflowFormula::MaxDepth) +
                                " levels deep; simplify it."};
    }

    // Evaluation recurses over the tree, so its height is bounded as well as its nesting: a long chain
    // of operators is as deep as a long chain of parentheses.
    int32_t Add(Node node) {
        // A leaf has height 1 and a parent is one above its tallest child. For 1 + 2 + 3 the nodes
        // get heights 1, 1, 2, 1, 3: the second sum sits on the first.
        int32_t height = 1;
        for (int32_t child : node.children)
            height = std::max(height, m_heights[static_cast<size_t>(child)] + 1);
        if (height > WorkflowFormula::MaxHeight)
            throw SyntaxFailure{"The formula chains more than " + std::to_string(WorkflowFormula::MaxHeight) +
                                " operations; split it over several steps."};
        m_nodes.push_back(std::move(node));
        // Pushed together with the node so that both lists share one index; the loop above relies
        // on it for the children.
        m_heights.push_back(height);
        return static_cast<int32_t>(m_nodes.size() - 1);
    }
    int32_t Binary(Op op, int32_t left, int32_t right) {
        Node node;
        node.op = op;
        node.children = {left, right};
        return Add(std::move(node));
    }

    // Lowest precedence, so a || b && c groups as a || (b && c). The words Or and And act as
    // operators only after an operand. Where a value is expected they reach Primary, which reads
    // Or(a, b) as a function call.
    int32_t Or(int32_t depth) {
        Enter(depth);
        int32_t left = And(depth);
        while (IsSymbol("||") || IsKeyword("Or")) {
            Advance();
            left = Binary(Op::Or, left, And(depth));
        }
        return left;
    }

    int32_t And(int32_t depth) {
        int32_t left = Not(depth);
        while (IsSymbol("&&") || IsKeyword("And")) {
            Advance();
            left = Binary(Op::And, left, Not(depth));
        }
        return left;
    }

    // Binds looser than comparison, so Not a = b negates the whole of a = b. Inside a tighter
    // level, as in 1 + Not(a), the word is not seen here and Primary reads it as a call.
    int32_t Not(int32_t depth) {
        Enter(depth);
        if (IsSymbol("!") || IsKeyword("Not")) {
            Advance();
            Node node;
            node.op = Op::Not;
            node.children = {Not(depth + 1)};
            return Add(std::move(node));
        }
        return Comparison(depth);
    }

    // Comparisons chain to the left and do not mean a range: 3 > 2 > 1 is (3 > 2) > 1, where true
    // counts as 1, and 1 > 1 is false.
    int32_t Comparison(int32_t depth) {
        int32_t left = Concat(depth);
        while (true) {
            Op op;
            if (IsSymbol("="))
                op = Op::Equal;
            else if (IsSymbol("<>"))
                op = Op::NotEqual;
            else if (IsSymbol("<"))
                op = Op::Less;
            else if (IsSymbol("<="))
                op = Op::LessEqual;
            else if (IsSymbol(">"))
                op = Op::Greater;
            else if (IsSymbol(">="))
                op = Op::GreaterEqual;
            else
                return left;
            Advance();
            left = Binary(op, left, Concat(depth));
        }
    }

    // Joins bind looser than sums, so 1 + 2 & 3 + 4 joins 3 and 7 into the text "37".
    int32_t Concat(int32_t depth) {
        int32_t left = Additive(depth);
        while (IsSymbol("&")) {
            Advance();
            left = Binary(Op::Concat, left, Additive(depth));
        }
        return left;
    }

    // The loop groups to the left, so 10 - 4 - 3 is 3. Recursing on the right side would give 10 -
    // (4 - 3), which is 9.
    int32_t Additive(int32_t depth) {
        int32_t left = Multiplicative(depth);
        while (IsSymbol("+") || IsSymbol("-")) {
            // The operator must be read before Advance, which replaces the current token.
            Op op = IsSymbol("+") ? Op::Add : Op::Subtract;
            Advance();
            left = Binary(op, left, Multiplicative(depth));
        }
        return left;
    }

    int32_t Multiplicative(int32_t depth) {
        int32_t left = Unary(depth);
        while (IsSymbol("*") || IsSymbol("/")) {
            Op op = IsSymbol("*") ? Op::Multiply : Op::Divide;
            Advance();
            left = Binary(op, left, Unary(depth));
        }
        return left;
    }

    // The minus takes in a whole power, so -2 ^ 2 is -(2 ^ 2), which is -4. Each further sign goes
    // one level deeper and so counts towards the nesting limit.
    int32_t Unary(int32_t depth) {
        Enter(depth);
        if (IsSymbol("-")) {
            Advance();
            Node node;
            node.op = Op::Negate;
            node.children = {Unary(depth + 1)};
            return Add(std::move(node));
        }
        // A plus sign adds no node and converts nothing: +"a" is still the text a.
        if (IsSymbol("+")) {
            Advance();
            return Unary(depth + 1);
        }
        return Power(depth);
    }

    int32_t Power(int32_t depth) {
        int32_t base = Primary(depth);
        if (IsSymbol("^")) {
            Advance();
            // The exponent is read by Unary, which allows 2 ^ -1 and groups to the right: 2 ^ 3 ^
            // 2 is 2 ^ 9, or 512. The added depth bounds such a tower.
            return Binary(Op::Power, base, Unary(depth + 1));
        }
        return base;
    }

    int32_t Primary(int32_t depth) {
        Enter(depth);
        if (m_token.kind == Tok::Number) {
            Node node;
            node.op = Op::Number;
            node.number = m_token.number;
            Advance();
            return Add(std::move(node));
        }
        if (m_token.kind == Tok::Text) {
            Node node;
            node.op = Op::Text;
            node.text = m_token.text;
            Advance();
            return Add(std::move(node));
        }
        if (IsSymbol("(")) {
            Advance();
            // Parentheses leave no node behind; they only decide how the nodes are grouped, and
            // return the inner index.
            int32_t inner = Or(depth + 1);
            Expect(")");
            return inner;
        }
        if (m_token.kind == Tok::Ident) {
            // Tested before names and calls, so an unquoted true cannot be a field or a function
            // when it begins a value. It can still follow a dot, as in Local.true.
            if (m_token.number == 0 && (m_token.text == "true" || m_token.text == "false" ||
                                        m_token.text == "True" || m_token.text == "False")) {
                Node node;
                node.op = Op::Boolean;
                node.flag = m_token.text == "true" || m_token.text == "True";
                Advance();
                return Add(std::move(node));
            }
            std::string name = m_token.text;
            const bool quoted = m_token.number != 0;
            Advance();
            // A quoted name is never called, so 'If'(1, 2) fails at the parenthesis.
            if (!quoted && IsSymbol("(")) return Call(std::move(name), depth + 1);
            Node node;
            node.op = Op::Name;
            node.path.push_back(std::move(name));
            // Parts after a dot may be quoted or spelled like a keyword, because just the token
            // kind is tested. Local.'my count' becomes {"Local", "my count"}.
            while (IsSymbol(".")) {
                Advance();
                if (m_token.kind != Tok::Ident)
                    throw SyntaxFailure{"A name is expected after '.' in '" + Joined(node.path) + ".'."};
                node.path.push_back(m_token.text);
                Advance();
            }
            return Add(std::move(node));
        }
        if (m_token.kind == Tok::End) throw SyntaxFailure{"The formula ends where a value was expected."};
        throw SyntaxFailure{"Unexpected characters. The formula contains '" + m_token.text +
                            "' where a value was expected."};
    }

    // Entered with the opening parenthesis as the current token and with the depth already raised
    // by Primary. The function name and the argument count are not judged here; the Checker and
    // the Evaluator each do that.
    int32_t Call(std::string name, int32_t depth) {
        Enter(depth);
        Advance(); // (
        Node node;
        node.op = Op::Call;
        node.text = std::move(name);
        if (!IsSymbol(")")) {
            while (true) {
                // After a comma another argument must follow, so F(1,) fails in Primary, which
                // finds ")" where a value was expected.
                node.children.push_back(Or(depth));
                if (IsSymbol(",")) {
                    Advance();
                    continue;
                }
                break;
            }
        }
        Expect(")");
        return Add(std::move(node));
    }

    // Consumes the symbol if it is the current token. The end of the text gets its own message,
    // since there is no token to quote.
    void Expect(std::string_view symbol) {
        if (!IsSymbol(symbol)) {
            if (m_token.kind == Tok::End)
                throw SyntaxFailure{"The formula ends where '" + std::string(symbol) + "' was expected."};
            throw SyntaxFailure{"Unexpected characters. The formula contains '" + m_token.text + "' where '" +
                                std::string(symbol) + "' was expected."};
        }
        Advance();
    }

    static std::string Joined(const std::vector<std::string>& parts) {
        std::string text;
        for (const auto& part : parts) {
            if (!text.empty()) text += '.';
            text += part;
        }
        return text;
    }

    Lexer m_lexer;
    std::vector<Node>& m_nodes;
    // The height of each node, at the same index as in m_nodes. It is needed only while parsing
    // and goes away with the parser.
    std::vector<int32_t> m_heights;
    Token m_token;
};

std::string PathText(const std::vector<std::string>& path) {
    std::string text;
    for (const auto& part : path) {
        if (!text.empty()) text += '.';
        text += part;
    }
    return text;
}

// ---------------------------------------------------------------- functions

struct FunctionSpec {
    std::string_view name;
    int32_t minArgs;
    int32_t maxArgs; // -1: any number
};

// Names are matched exactly, case included. A new row also needs a branch in Evaluator::Call,
// whose last lines treat whatever is left as Mod or Round with two arguments. It needs one in
// Checker::CallType as well, unless its result is a number.
constexpr FunctionSpec Functions[] = {
    {"If", 2, -1},   {"And", 1, -1},      {"Or", 1, -1},          {"Not", 1, 1},        {"IsBlank", 1, 1},
    {"Blank", 0, 0}, {"Coalesce", 1, -1}, {"Len", 1, 1},          {"Lower", 1, 1},      {"Upper", 1, 1},
    {"Trim", 1, 1},  {"Left", 2, 2},      {"Right", 2, 2},        {"StartsWith", 2, 2}, {"EndsWith", 2, 2},
    {"Value", 1, 1}, {"Text", 1, 1},      {"Abs", 1, 1},          {"Mod", 2, 2},        {"Round", 2, 2},
    {"Min", 1, -1},  {"Max", 1, -1},      {"Concatenate", 1, -1},
};

const FunctionSpec* FindFunction(std::string_view name) {
    for (const auto& spec : Functions)
        if (spec.name == name) return &spec;
    return nullptr;
}

// ---------------------------------------------------------------- checking

enum class Type : uint8_t { Any, Blank, Boolean, Number, Text, Record };

// Json fields count as text, like every other type not named here.
Type FieldType(WorkflowValueType type) {
    switch (type) {
    case WorkflowValueType::Number:
        return Type::Number;
    case WorkflowValueType::Boolean:
        return Type::Boolean;
    default:
        return Type::Text;
    }
}

struct CheckFailure {
    std::string message;
};

// Walks the tree without values and throws CheckFailure at the first problem: an unknown name, an
// unknown function, a wrong argument count, or a record used as a value. Mismatched scalar types
// pass, since the Evaluator converts at run time; "a" + 1 checks clean and fails only when it
// runs.
class Checker {
public:
    Checker(const std::vector<Node>& nodes, const WorkflowFieldTypes& locals,
            const WorkflowFieldTypes& inputs)
        : m_nodes(nodes), m_locals(locals), m_inputs(inputs) {}

    Type TypeOf(int32_t index) const {
        const Node& node = m_nodes[index];
        switch (node.op) {
        case Op::Number:
            return Type::Number;
        case Op::Text:
            return Type::Text;
        case Op::Boolean:
            return Type::Boolean;
        case Op::Name:
            return NameType(node.path);
        case Op::Call:
            return CallType(node);
        case Op::Negate:
            // Called for its checks; the operand's type is dropped because the result type does
            // not depend on it.
            Scalar(node.children[0]);
            return Type::Number;
        case Op::Not:
            Scalar(node.children[0]);
            return Type::Boolean;
        case Op::Concat:
            Scalar(node.children[0]);
            Scalar(node.children[1]);
            return Type::Text;
        case Op::Equal:
        case Op::NotEqual:
        case Op::Less:
        case Op::LessEqual:
        case Op::Greater:
        case Op::GreaterEqual:
        case Op::And:
        case Op::Or:
            Scalar(node.children[0]);
            Scalar(node.children[1]);
            return Type::Boolean;
        // The arithmetic operators: add, subtract, multiply, divide and power.
        default:
            Scalar(node.children[0]);
            Scalar(node.children[1]);
            return Type::Number;
        }
    }

    // A whole formula is a value too: a record alone is not one.
    Type Value(int32_t index) const { return Scalar(index); }

private:
    // Record comes from NameType alone, since CallType combines types that have already passed
    // through here. The failing node is therefore a Name, and its path is filled.
    Type Scalar(int32_t index) const {
        Type type = TypeOf(index);
        if (type == Type::Record) {
            const Node& node = m_nodes[index];
            throw CheckFailure{
                "'" + PathText(node.path) +
                "' is a record; use one of its fields, such as Local.count, where a value is expected."};
        }
        return type;
    }

    // Accepts Local.x and Workflow.Inputs.x when x is declared. The prefixes Local, Workflow and
    // Workflow.Inputs are records, which Scalar then refuses. A longer path such as Local.x.y is
    // unknown, because fields have no parts of their own.
    Type NameType(const std::vector<std::string>& path) const {
        const std::string full = PathText(path);
        auto unknown = [&] { return CheckFailure{"Name isn't valid. '" + full + "' isn't recognized."}; };
        if (path[0] == "Local") {
            if (path.size() == 1) return Type::Record;
            if (path.size() > 2) throw unknown();
            auto found = m_locals.find(path[1]);
            if (found == m_locals.end()) throw unknown();
            return FieldType(found->second);
        }
        if (path[0] == "Workflow") {
            if (path.size() == 1) return Type::Record;
            if (path[1] != "Inputs") throw unknown();
            if (path.size() == 2) return Type::Record;
            if (path.size() > 3) throw unknown();
            auto found = m_inputs.find(path[2]);
            if (found == m_inputs.end()) throw unknown();
            return FieldType(found->second);
        }
        throw unknown();
    }

    Type CallType(const Node& node) const {
        const FunctionSpec* spec = FindFunction(node.text);
        if (!spec) throw CheckFailure{"'" + node.text + "' is an unknown or unsupported function."};
        const auto count = static_cast<int32_t>(node.children.size());
        // A negative maxArgs lifts the upper limit, so it must be tested before the comparison;
        // otherwise every count would exceed -1.
        if (count < spec->minArgs || (spec->maxArgs >= 0 && count > spec->maxArgs)) {
            std::string expected = spec->maxArgs < 0 ? "at least " + std::to_string(spec->minArgs)
                                   : spec->minArgs == spec->maxArgs ? std::to_string(spec->minArgs)
                                                                    : std::to_string(spec->minArgs) + " to " +
                                                                          std::to_string(spec->maxArgs);
            throw CheckFailure{"Invalid number of arguments to " + node.text + ": received " +
                               std::to_string(count) + ", expected " + expected + "."};
        }
        std::vector<Type> types;
        // Every argument is checked, including branches that a run might never evaluate.
        for (int32_t child : node.children)
            types.push_back(Scalar(child));
        const std::string_view name = node.text;
        if (name == "If" || name == "Coalesce") {
            // The branches' common type when they agree, else any.
            Type common = Type::Blank;
            for (size_t i = 0; i < types.size(); ++i) {
                // Skips the conditions of If, which sit at even positions with a result after
                // them. In If(a, 1, b, 2, 3), positions 0 and 2 are skipped, and 4 counts because
                // it is the default.
                if (name == "If" && i % 2 == 0 && i + 1 < types.size()) continue;
                // A blank branch does not affect the type: If(a, 1, Blank()) is Number, while
                // If(a, 1, "x") is Any.
                if (types[i] == Type::Blank) continue;
                if (common == Type::Blank)
                    common = types[i];
                else if (common != types[i])
                    common = Type::Any;
            }
            return common;
        }
        if (name == "And" || name == "Or" || name == "Not" || name == "IsBlank" || name == "StartsWith" ||
            name == "EndsWith")
            return Type::Boolean;
        if (name == "Blank") return Type::Blank;
        if (name == "Lower" || name == "Upper" || name == "Trim" || name == "Left" || name == "Right" ||
            name == "Text" || name == "Concatenate")
            return Type::Text;
        // What remains gives a number: Len, Value, Abs, Mod, Round, Min and Max.
        return Type::Number;
    }

    const std::vector<Node>& m_nodes;
    const WorkflowFieldTypes& m_locals;
    const WorkflowFieldTypes& m_inputs;
};

// ---------------------------------------------------------------- evaluation

enum class Kind : uint8_t { Blank, Boolean, Number, Text, Error };

// A value at run time; text may point into the caller's values instead of holding a copy.
struct Val {
    Kind kind = Kind::Blank;
    bool boolean = false;
    double number = 0;
    // Set for borrowed text and null when own holds it. It must point to a string outside any Val,
    // in the caller's values or in a node: Vals are moved around, and a pointer to another Val's
    // own would dangle. The pointed-to string must also outlive the Val.
    const std::string* ref = nullptr;
    std::string own;

    const std::string& Str() const { return ref ? *ref : own; }

    static Val Bool(bool b) {
        Val v;
        v.kind = Kind::Boolean;
        v.boolean = b;
        return v;
    }
    static Val Num(double n) {
        Val v;
        v.kind = Kind::Number;
        v.number = n;
        return v;
    }
    static Val Txt(std::string s) {
        Val v;
        v.kind = Kind::Text;
        v.own = std::move(s);
        return v;
    }
    static Val Ref(const std::string& s) {
        Val v;
        v.kind = Kind::Text;
        v.ref = &s;
        return v;
    }
    // The message is stored in own, never in ref, and Evaluate relies on that when it reads the
    // result's error.
    static Val Err(std::string message) {
        Val v;
        v.kind = Kind::Error;
        v.own = std::move(message);
        return v;
    }
};

// Thrown instead of returned as an error value, so that it leaves the whole recursion at once;
// Evaluate catches it.
struct BudgetSpent {};

std::string NumberText(double number) {
    // The invariant culture keeps the decimal sign the same whatever the machine's settings, so
    // that Number can read the text back.
    return vt::ToString(number, "", vt::CultureInfo::InvariantCulture());
}

// Computes the value of the tree for one run. Field values arrive as text and are converted by the
// operator that uses them, through Number, Boolean or Text. An error value is passed up by
// whatever receives it, so the first one met becomes the result, unless its branch is never
// evaluated.
class Evaluator {
public:
    Evaluator(const std::vector<Node>& nodes, const WorkflowValues& values,
              const std::vector<std::string>* inputs)
        : m_nodes(nodes), m_values(values), m_inputs(inputs) {}

    Val Eval(int32_t index) {
        // Each visited node costs one step; work on long text is charged on top through SpendText.
        Spend(1);
        const Node& node = m_nodes[index];
        switch (node.op) {
        case Op::Number:
            return Val::Num(node.number);
        case Op::Text:
            // Borrows the literal from the node, which outlives the evaluation, instead of copying
            // it.
            return Val::Ref(node.text);
        case Op::Boolean:
            return Val::Bool(node.flag);
        case Op::Name:
            return Lookup(node.path);
        case Op::Call:
            return Call(node);
        case Op::Negate: {
            Val v = Number(Eval(node.children[0]));
            return v.kind == Kind::Error ? v : Val::Num(-v.number);
        }
        case Op::Not: {
            Val v = Boolean(Eval(node.children[0]));
            return v.kind == Kind::Error ? v : Val::Bool(!v.boolean);
        }
        case Op::And:
        case Op::Or: {
            const bool isAnd = node.op == Op::And;
            Val left = Boolean(Eval(node.children[0]));
            if (left.kind == Kind::Error) return left;
            // The left side decides alone when it is false for And or true for Or, and the right
            // side is then not evaluated. So Local.n <> 0 && 10 / Local.n > 1 does not divide when
            // n is 0.
            if (left.boolean != isAnd) return Val::Bool(!isAnd);
            return Boolean(Eval(node.children[1]));
        }
        case Op::Concat: {
            Val left = Eval(node.children[0]);
            if (left.kind == Kind::Error) return left;
            Val right = Eval(node.children[1]);
            if (right.kind == Kind::Error) return right;
            std::string text = Text(left);
            text += Text(right);
            SpendText(text.size());
            return Val::Txt(std::move(text));
        }
        case Op::Equal:
        case Op::NotEqual: {
            // Both sides are evaluated first; Equals then picks the kind of comparison from what
            // they turned out to be.
            Val eq = Equals(Eval(node.children[0]), Eval(node.children[1]));
            if (eq.kind == Kind::Error || node.op == Op::Equal) return eq;
            return Val::Bool(!eq.boolean);
        }
        default:
            return Arithmetic(node.op, Eval(node.children[0]), Eval(node.children[1]));
        }
    }

private:
    void Spend(int64_t steps) {
        // Adds before testing, so a run may use exactly StepBudget steps, and the next one stops
        // it.
        m_steps += steps;
        if (m_steps > WorkflowFormula::StepBudget) throw BudgetSpent{};
    }
    // Charges one step per full 64 bytes: 640 bytes cost 10 steps, and fewer than 64 cost nothing.
    void SpendText(size_t bytes) { Spend(static_cast<int64_t>(bytes / 64)); }

    // Local and Workflow.Inputs read the same set of values. The path shape is tested again
    // because evaluation does not depend on Check having run.
    Val Lookup(const std::vector<std::string>& path) const {
        const std::string* field = nullptr;
        if (path[0] == "Local" && path.size() == 2) {
            field = &path[1];
        } else if (path[0] == "Workflow" && path.size() == 3 && path[1] == "Inputs") {
            // An input counts only if its name is in the caller's list. Without a list, or for a
            // name not on it, the result is blank even when a value of that name exists.
            bool named = false;
            if (m_inputs)
                for (const auto& name : *m_inputs)
                    if (name == path[2]) named = true;
            if (!named) return Val{};
            field = &path[2];
        } else {
            return Val::Err("Name isn't valid. '" + PathText(path) + "' isn't recognized.");
        }
        const std::string* value = m_values.TryGetValue(*field);
        // A name without a value is blank, not an error.
        return value ? Val::Ref(*value) : Val{};
    }

    // Converts to a number: blank and white-space text give 0, true gives 1, and other text must
    // parse in full. A non-finite parse is an error too, so that later arithmetic starts from
    // finite values.
    static Val Number(Val v) {
        switch (v.kind) {
        case Kind::Number:
        case Kind::Error:
            return v;
        case Kind::Blank:
            return Val::Num(0);
        case Kind::Boolean:
            return Val::Num(v.boolean ? 1 : 0);
        case Kind::Text: {
            const std::string& text = v.Str();
            if (vt::text::IsNullOrWhiteSpace(text)) return Val::Num(0);
            auto number =
                vt::Double::TryParse(text, vt::Double::DefaultStyles, vt::CultureInfo::InvariantCulture());
            if (!number || !std::isfinite(*number))
                return Val::Err("The value '" + Shortened(text) + "' cannot be converted to a number.");
            return Val::Num(*number);
        }
        }
        return v;
    }

    // Converts to a truth value: blank is false and a number is true unless it is 0. Text must be
    // one that vt::Boolean parses, otherwise the result is an error.
    static Val Boolean(Val v) {
        switch (v.kind) {
        case Kind::Boolean:
        case Kind::Error:
            return v;
        case Kind::Blank:
            return Val::Bool(false);
        case Kind::Number:
            return Val::Bool(v.number != 0);
        case Kind::Text: {
            auto parsed = vt::Boolean::TryParse(v.Str());
            if (!parsed)
                return Val::Err("The value '" + Shortened(v.Str()) + "' cannot be converted to a boolean.");
            return Val::Bool(*parsed);
        }
        }
        return v;
    }

    // Blank becomes empty text. An error would as well, so callers have to return errors before
    // they come here.
    static std::string Text(const Val& v) {
        switch (v.kind) {
        case Kind::Text:
            return v.Str();
        case Kind::Number:
            return NumberText(v.number);
        case Kind::Boolean:
            return v.boolean ? "true" : "false";
        default:
            return {};
        }
    }

    static std::string Shortened(const std::string& text) {
        if (text.size() <= 40) return text;
        size_t cut = 40;
        // Steps back while the byte at the cut continues a UTF-8 character. If a two-byte
        // character fills bytes 39 and 40, the cut moves from 40 to 39 and the character is left
        // out whole.
        while (cut > 0 && (static_cast<unsigned char>(text[cut]) & 0xC0) == 0x80)
            --cut;
        return text.substr(0, cut) + "…";
    }

    // Empty text counts as blank, but text made of spaces does not.
    static bool IsBlankish(const Val& v) {
        return v.kind == Kind::Blank || (v.kind == Kind::Text && v.Str().empty());
    }

    Val Equals(Val a, Val b) {
        if (a.kind == Kind::Error) return a;
        if (b.kind == Kind::Error) return b;
        if (IsBlankish(a) && IsBlankish(b)) return Val::Bool(true);
        // One side is blank here and the other is not, so they differ with no conversion. Blank()
        // = 0 is false, although arithmetic counts a blank as 0.
        if (a.kind == Kind::Blank || b.kind == Kind::Blank) return Val::Bool(false);
        // A number on either side makes the comparison numeric, so a field holding "3.0" equals 3.
        // This comes before the boolean case, so true = 1 holds and true = 2 does not.
        if (a.kind == Kind::Number || b.kind == Kind::Number) {
            Val x = Number(std::move(a));
            if (x.kind == Kind::Error) return x;
            Val y = Number(std::move(b));
            if (y.kind == Kind::Error) return y;
            return Val::Bool(x.number == y.number);
        }
        if (a.kind == Kind::Boolean || b.kind == Kind::Boolean) {
            Val x = Boolean(std::move(a));
            if (x.kind == Kind::Error) return x;
            Val y = Boolean(std::move(b));
            if (y.kind == Kind::Error) return y;
            return Val::Bool(x.boolean == y.boolean);
        }
        // Both sides are text, compared exactly and with case. Two fields holding "3" and "3.0"
        // differ here, because neither side is a number.
        SpendText(std::min(a.Str().size(), b.Str().size()));
        return Val::Bool(a.Str() == b.Str());
    }

    // Also handles the ordering comparisons, which are numeric: "a" < "b" is an error, not an
    // alphabetical test. If both operands fail to convert, the left one's error is returned.
    static Val Arithmetic(Op op, Val a, Val b) {
        Val x = Number(std::move(a));
        if (x.kind == Kind::Error) return x;
        Val y = Number(std::move(b));
        if (y.kind == Kind::Error) return y;
        double result = 0;
        switch (op) {
        case Op::Add:
            result = x.number + y.number;
            break;
        case Op::Subtract:
            result = x.number - y.number;
            break;
        case Op::Multiply:
            result = x.number * y.number;
            break;
        case Op::Divide:
            // Tested on its own so that the message names the cause; the finite test below would
            // otherwise report it in general terms.
            if (y.number == 0) return Val::Err("Division by zero.");
            result = x.number / y.number;
            break;
        case Op::Power:
            result = std::pow(x.number, y.number);
            break;
        case Op::Less:
            return Val::Bool(x.number < y.number);
        case Op::LessEqual:
            return Val::Bool(x.number <= y.number);
        case Op::Greater:
            return Val::Bool(x.number > y.number);
        case Op::GreaterEqual:
            return Val::Bool(x.number >= y.number);
        default:
            return Val::Err("internal: unknown operator.");
        }
        // Catches overflow such as 1e308 * 10, and undefined powers such as (-1) ^ 0.5.
        if (!std::isfinite(result)) return Val::Err("The result is not a finite number.");
        return Val::Num(result);
    }

    // Arguments are evaluated on demand, so If and Coalesce only pay for what they use.
    Val Arg(const Node& node, size_t i) { return Eval(node.children[i]); }

    Val Call(const Node& node) {
        const std::string_view name = node.text;
        const FunctionSpec* spec = FindFunction(name);
        const auto count = static_cast<int32_t>(node.children.size());
        // Repeats the Checker's test because a formula can be evaluated without being checked. The
        // branches below index their arguments without looking at the count again.
        if (!spec || count < spec->minArgs || (spec->maxArgs >= 0 && count > spec->maxArgs))
            return Val::Err("'" + node.text + "' cannot be called this way.");
        if (name == "If") {
            size_t i = 0;
            // Walks over pairs of condition and result. In If(a, 1, b, 2, 3) it stops with i at 4,
            // the default. With four arguments i also ends at 4, which is past the end, so the
            // result is blank.
            for (; i + 1 < node.children.size(); i += 2) {
                Val condition = Boolean(Arg(node, i));
                if (condition.kind == Kind::Error) return condition;
                if (condition.boolean) return Arg(node, i + 1);
            }
            return i < node.children.size() ? Arg(node, i) : Val{};
        }
        if (name == "And" || name == "Or") {
            const bool isAnd = name == "And";
            for (size_t i = 0; i < node.children.size(); ++i) {
                Val v = Boolean(Arg(node, i));
                if (v.kind == Kind::Error) return v;
                // Stops at the first argument that settles the answer, so later ones are neither
                // evaluated nor able to fail.
                if (v.boolean != isAnd) return Val::Bool(!isAnd);
            }
            return Val::Bool(isAnd);
        }
        if (name == "Not") {
            Val v = Boolean(Arg(node, 0));
            return v.kind == Kind::Error ? v : Val::Bool(!v.boolean);
        }
        if (name == "Blank") return Val{};
        if (name == "IsBlank") {
            Val v = Arg(node, 0);
            return v.kind == Kind::Error ? v : Val::Bool(IsBlankish(v));
        }
        if (name == "Coalesce") {
            for (size_t i = 0; i < node.children.size(); ++i) {
                Val v = Arg(node, i);
                // An error ends the search; it is not skipped like a blank.
                if (v.kind == Kind::Error || !IsBlankish(v)) return v;
            }
            return Val{};
        }
        if (name == "Concatenate") {
            std::string text;
            for (size_t i = 0; i < node.children.size(); ++i) {
                Val v = Arg(node, i);
                if (v.kind == Kind::Error) return v;
                text += Text(v);
                // Charges for the whole text so far, not just the new piece. Three pieces of 640
                // bytes cost 10, 20 and 30 steps.
                SpendText(text.size());
            }
            return Val::Txt(std::move(text));
        }
        if (name == "Min" || name == "Max") {
            const bool isMin = name == "Min";
            double best = 0;
            for (size_t i = 0; i < node.children.size(); ++i) {
                Val v = Number(Arg(node, i));
                if (v.kind == Kind::Error) return v;
                // The first argument replaces the starting 0; otherwise Min(3, 4) would be 0. A
                // blank argument does count as 0, so Min(5, Blank()) is 0.
                if (i == 0 || (isMin ? v.number < best : v.number > best)) best = v.number;
            }
            return Val::Num(best);
        }
        // The rest take fixed arguments, evaluated up front.
        std::vector<Val> args;
        for (size_t i = 0; i < node.children.size(); ++i) {
            args.push_back(Arg(node, i));
            // Returned before any conversion to text, which would turn the error into an empty
            // string.
            if (args.back().kind == Kind::Error) return args.back();
        }
        if (name == "Len" || name == "Lower" || name == "Upper" || name == "Trim") {
            std::string text = Text(args[0]);
            SpendText(text.size());
            // Counts UTF-16 units, the same measure Left and Right use. A character outside the
            // basic plane, such as an emoji, counts as 2.
            if (name == "Len") return Val::Num(vt::text::Utf16Length(text));
            if (name == "Lower") return Val::Txt(vt::text::ToLowerInvariant(text));
            if (name == "Upper") return Val::Txt(vt::text::ToUpperInvariant(text));
            return Val::Txt(vt::text::Trim(text));
        }
        if (name == "Left" || name == "Right") {
            Val n = Number(std::move(args[1]));
            if (n.kind == Kind::Error) return n;
            if (n.number < 0) return Val::Err("The number of characters cannot be negative.");
            std::string text = Text(args[0]);
            SpendText(text.size());
            const int32_t length = vt::text::Utf16Length(text);
            // Rounds the count down and limits it to the length before the cast, so that a huge
            // number cannot overflow int32_t. Right("hello", 2.7) takes 2 units starting at 3,
            // which gives "lo".
            const int32_t take = static_cast<int32_t>(std::min<double>(std::floor(n.number), length));
            return Val::Txt(name == "Left" ? vt::text::Utf16Substring(text, 0, take)
                                           : vt::text::Utf16Substring(text, length - take, take));
        }
        if (name == "StartsWith" || name == "EndsWith") {
            std::string text = Text(args[0]);
            std::string part = Text(args[1]);
            SpendText(text.size());
            if (name == "StartsWith") return Val::Bool(vt::text::StartsWithIgnoreCase(text, part));
            return Val::Bool(
                part.size() <= text.size() &&
                vt::text::EqualsIgnoreCase(std::string_view(text).substr(text.size() - part.size()), part));
        }
        if (name == "Value") {
            // Keeps a blank blank, where Number would turn it into 0.
            if (IsBlankish(args[0])) return Val{};
            return Number(std::move(args[0]));
        }
        if (name == "Text") return Val::Txt(Text(args[0]));
        if (name == "Abs") {
            Val v = Number(std::move(args[0]));
            return v.kind == Kind::Error ? v : Val::Num(std::fabs(v.number));
        }
        // What is left is Mod and Round, both with two numeric arguments.
        Val x = Number(std::move(args[0]));
        if (x.kind == Kind::Error) return x;
        Val y = Number(std::move(args[1]));
        if (y.kind == Kind::Error) return y;
        if (name == "Mod") {
            if (y.number == 0) return Val::Err("Division by zero.");
            // The result takes the divisor's sign, as Power Fx's Mod does.
            double r = std::fmod(x.number, y.number);
            // fmod takes the dividend's sign: Mod(-7, 3) starts as -1 and becomes 2, and Mod(7,
            // -3) goes from 1 to -2. A zero remainder is left alone, or Mod(6, -3) would become
            // -3.
            if (r != 0 && ((r < 0) != (y.number < 0))) r += y.number;
            return Val::Num(r);
        }
        // Round: half away from zero to the given number of digits.
        const double digits = std::trunc(y.number);
        if (std::fabs(digits) > 15) return Val::Num(x.number);
        const double scale = std::pow(10.0, digits);
        const double rounded = std::round(x.number * scale) / scale;
        // Scaling can overflow, as with 1e300 and 15 digits; the number is then returned
        // unchanged.
        return std::isfinite(rounded) ? Val::Num(rounded) : Val::Num(x.number);
    }

    const std::vector<Node>& m_nodes;
    const WorkflowValues& m_values;
    const std::vector<std::string>* m_inputs;
    int64_t m_steps = 0;
};

} // namespace

// Both are defined here because Node is complete only in this source file, and destroying the node
// list needs the complete type.
WorkflowFormula::WorkflowFormula() = default;
WorkflowFormula::~WorkflowFormula() = default;

// The result is never null: bad input gives a formula that carries its syntax error, so callers
// can use the pointer directly and get the message from Check or Evaluate.
std::shared_ptr<const WorkflowFormula> WorkflowFormula::Parse(std::string_view body) {
    std::shared_ptr<WorkflowFormula> formula(new WorkflowFormula());
    if (body.size() > MaxLength) {
        formula->m_syntaxError = "The expression is longer than " + std::to_string(MaxLength) +
                                 " characters; shorten it or split the work over several steps.";
        return formula;
    }
    // The lexer steps through the text code point by code point, so the encoding is checked once
    // before it starts.
    if (!vt::encoding::IsValidUtf8(body)) {
        formula->m_syntaxError = "The expression is not valid text.";
        return formula;
    }
    try {
        Parser parser(body, formula->m_nodes);
        formula->m_root = parser.ParseAll();
    } catch (const SyntaxFailure& failure) {
        // Drops the nodes built before the failure. m_root then points at nothing, which is why
        // Check and Evaluate test m_syntaxError first.
        formula->m_nodes.clear();
        formula->m_syntaxError = failure.message;
    }
    return formula;
}

// Returns the first problem found, or nothing if the formula is valid. The type of the result is
// not judged: a formula that gives a number or text passes.
std::optional<std::string> WorkflowFormula::Check(const WorkflowFieldTypes& locals,
                                                  const WorkflowFieldTypes& inputs) const {
    if (m_syntaxError) return m_syntaxError;
    try {
        Checker(m_nodes, locals, inputs).Value(m_root);
    } catch (const CheckFailure& failure) {
        return failure.message;
    }
    return std::nullopt;
}

// A fresh Evaluator per call starts the step count at zero and leaves the formula unchanged, so
// one parsed formula can serve many runs. Results that are neither an error nor a boolean are
// reported without their value.
WorkflowEvaluation WorkflowFormula::Evaluate(const WorkflowValues& values,
                                             const std::vector<std::string>* inputNames) const {
    if (m_syntaxError) return {.Error = m_syntaxError};
    try {
        Val result = Evaluator(m_nodes, values, inputNames).Eval(m_root);
        if (result.kind == Kind::Error) return {.Error = result.own};
        if (result.kind == Kind::Boolean) return {.IsBoolean = true, .Value = result.boolean};
        return {};
    } catch (const BudgetSpent&) {
        return {.Error = "The expression needed more than " + std::to_string(StepBudget) +
                         " steps, so it was stopped; simplify it."};
    }
}

} // namespace Vantrel::Workflows

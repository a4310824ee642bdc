#include "Toolkit/Views/CodeLexers.h"

#include <initializer_list>

namespace Vantrel {

namespace {

CodeLexers::WordSet Words(std::initializer_list<std::string_view> words) {
    return CodeLexers::WordSet(words);
}

} // namespace

const std::unordered_map<std::string_view, CodeLexers::WordSet>& CodeLexers::LanguageKeywords() {
    static const std::unordered_map<std::string_view, WordSet> table{
        {"python",
         Words({"and",  "as",     "assert", "async",  "await",  "break",   "class",    "continue", "def",
                "del",  "elif",   "else",   "except", "False",  "finally", "for",      "from",     "global",
                "if",   "import", "in",     "is",     "lambda", "None",    "nonlocal", "not",      "or",
                "pass", "raise",  "return", "True",   "try",    "while",   "with",     "yield",    "self"})},
        {"typescript",
         Words({"abstract",   "any",       "as",       "async",    "await",      "boolean", "break",
                "case",       "catch",     "class",    "const",    "continue",   "default", "delete",
                "do",         "else",      "enum",     "export",   "extends",    "false",   "finally",
                "for",        "from",      "function", "if",       "implements", "import",  "in",
                "instanceof", "interface", "let",      "new",      "null",       "number",  "of",
                "private",    "protected", "public",   "readonly", "return",     "static",  "string",
                "super",      "switch",    "this",     "throw",    "true",       "try",     "type",
                "typeof",     "undefined", "var",      "void",     "while",      "yield"})},
        {"javascript", Words({"async",    "await",      "break",  "case", "catch",    "class",  "const",
                              "continue", "default",    "delete", "do",   "else",     "export", "extends",
                              "false",    "finally",    "for",    "from", "function", "if",     "import",
                              "in",       "instanceof", "let",    "new",  "null",     "of",     "return",
                              "static",   "super",      "switch", "this", "throw",    "true",   "try",
                              "typeof",   "undefined",  "var",    "void", "while",    "yield"})},
        {"go", Words({"break",  "case",        "chan",      "const",  "continue", "default", "defer",
                      "else",   "fallthrough", "false",     "for",    "func",     "go",      "goto",
                      "if",     "import",      "interface", "map",    "nil",      "package", "range",
                      "return", "select",      "struct",    "switch", "true",     "type",    "var"})},
        {"java",
         Words({"abstract",  "boolean", "break", "byte",   "case",    "catch",      "char",      "class",
                "continue",  "default", "do",    "double", "else",    "enum",       "extends",   "false",
                "final",     "finally", "float", "for",    "if",      "implements", "import",    "int",
                "interface", "long",    "new",   "null",   "package", "private",    "protected", "public",
                "record",    "return",  "short", "static", "super",   "switch",     "this",      "throw",
                "throws",    "true",    "try",   "var",    "void",    "while"})},
        {"sql",
         Words({"ALTER",  "AND",    "AS",       "ASC",   "BEGIN",  "BETWEEN", "BY",     "CASE",   "CREATE",
                "DELETE", "DESC",   "DISTINCT", "DROP",  "ELSE",   "END",     "EXISTS", "FROM",   "GROUP",
                "HAVING", "IN",     "INDEX",    "INNER", "INSERT", "INTO",    "IS",     "JOIN",   "LEFT",
                "LIKE",   "LIMIT",  "NOT",      "NULL",  "ON",     "OR",      "ORDER",  "OUTER",  "PRIMARY",
                "RIGHT",  "SELECT", "SET",      "TABLE", "THEN",   "UNION",   "UPDATE", "VALUES", "WHEN",
                "WHERE",  "select", "from",     "where", "insert", "update",  "delete", "join",   "on",
                "and",    "or",     "not",      "null",  "as",     "order",   "by"})},
        {"powershell",
         Words({"begin",  "break",   "catch", "class",   "continue", "do",    "else", "elseif", "end",
                "enum",   "finally", "for",   "foreach", "function", "if",    "in",   "param",  "process",
                "return", "switch",  "throw", "try",     "until",    "using", "while"})},
        {"rust", Words({"as",   "async",  "await",  "break", "const",  "continue", "crate", "dyn",
                        "else", "enum",   "extern", "false", "fn",     "for",      "if",    "impl",
                        "in",   "let",    "loop",   "match", "mod",    "move",     "mut",   "pub",
                        "ref",  "return", "self",   "Self",  "static", "struct",   "super", "trait",
                        "true", "type",   "unsafe", "use",   "where",  "while"})},
    };
    return table;
}

const CodeLexers::WordSet& CodeLexers::CSharpKeywords() {
    static const WordSet set = Words(
        {"abstract", "as",       "async",      "await",    "base",      "bool",    "break",     "byte",
         "case",     "catch",    "char",       "checked",  "class",     "const",   "continue",  "decimal",
         "default",  "delegate", "do",         "double",   "else",      "enum",    "event",     "explicit",
         "extern",   "false",    "finally",    "fixed",    "float",     "for",     "foreach",   "get",
         "goto",     "if",       "implicit",   "in",       "init",      "int",     "interface", "internal",
         "is",       "lock",     "long",       "nameof",   "namespace", "new",     "null",      "object",
         "operator", "out",      "override",   "params",   "partial",   "private", "protected", "public",
         "readonly", "record",   "ref",        "required", "return",    "sbyte",   "sealed",    "set",
         "short",    "sizeof",   "stackalloc", "static",   "string",    "struct",  "switch",    "this",
         "throw",    "true",     "try",        "typeof",   "uint",      "ulong",   "unchecked", "unsafe",
         "ushort",   "using",    "value",      "var",      "virtual",   "void",    "volatile",  "when",
         "where",    "while",    "yield"});
    return set;
}

const CodeLexers::WordSet& CodeLexers::CSharpTypeWords() {
    static const WordSet set = Words({"new", "class", "struct", "interface", "enum", "record", "is", "as"});
    return set;
}

} // namespace Vantrel

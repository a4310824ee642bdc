/*
 * Pins the exact spans that the code lexers give for short pieces of source text. Most tests hand
 * a table of cases to ExpectCases, which tokenizes one line per case, compares the kind and text
 * of every span, and checks that the spans join up to the input again. Span borders count: two
 * neighbouring plain spans are not equal to one merged span, so a scanner change that looks the
 * same on screen can still fail here. The remaining tests cover line splitting, language names,
 * keyword tables, comments that cross lines, and the functions that scan a single line.
 */
#include "Toolkit/Views/CodeLexers.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace Vantrel;

namespace {

using K = CodeKind;

// A line written as (kind, text) pairs, compared with the lexer's spans.
struct LexCase {
    // Passed to Tokenize as written, so cases that use an alias such as "yml" or "c#" exercise the
    // name lookup as well.
    const char* Language;
    const char* Line;
    CodeLine Expected;
};

// Puts the line's text back together without the kinds, which shows whether a scanner lost,
// doubled or reordered characters.
std::string Joined(const CodeLine& line) {
    std::string out;
    for (const auto& span : line)
        out += span.Text;
    return out;
}

void ExpectCases(const std::vector<LexCase>& cases) {
    for (const auto& c : cases) {
        // Adds the language and line to any failure message below, since all cases of a table fail
        // at the same source lines.
        SCOPED_TRACE(std::string(c.Language) + ": " + c.Line);
        const auto lines = CodeLexers::Tokenize(c.Language, c.Line);
        // Guards the indexing of lines[0]. A failure here leaves this helper, so the remaining
        // cases of the table are not run, but the calling test goes on.
        ASSERT_EQ(lines.size(), 1u);
        EXPECT_EQ(lines[0], c.Expected);
        EXPECT_EQ(Joined(lines[0]), c.Line);
        // A blank line is shown by having no spans, never by an empty one.
        for (const auto& span : lines[0])
            EXPECT_FALSE(span.Text.empty());
    }
}

TEST(CodeLexersTest, SplitsLinesAfterNormalisingLineEnds) {
    EXPECT_EQ(CodeLexers::Tokenize("", ""), CodeLines{CodeLine{}});
    // The CRLF counts as one line end, and the line ends at the tail add no blank lines: two lines
    // come out, not three or four.
    const auto python = CodeLexers::Tokenize("python", "a\r\nb\n\n");
    ASSERT_EQ(python.size(), 2u);
    EXPECT_EQ(Joined(python[0]), "a");
    EXPECT_EQ(Joined(python[1]), "b");
    // A lone carriage return stays in its line; blank lines in the middle have no spans.
    const auto text = CodeLexers::Tokenize("text", "a\rb\n\nc");
    ASSERT_EQ(text.size(), 3u);
    EXPECT_EQ(Joined(text[0]), "a\rb");
    EXPECT_TRUE(text[1].empty());
}

TEST(CodeLexersTest, NormalisesAliasesAndNamesLanguages) {
    // Names are trimmed and lower-cased before the alias lookup. A name without an alias, such as
    // "Kotlin", comes back in lower case and is not rejected.
    const std::vector<std::pair<const char*, const char*>> normal = {
        {" CS ", "csharp"},     {"C#", "csharp"}, {"js", "javascript"},
        {"TS", "typescript"},   {"py", "python"}, {"ps1", "powershell"},
        {"pwsh", "powershell"}, {"rs", "rust"},   {"zsh", "shell"},
        {"console", "shell"},   {"yml", "yaml"},  {"JSON", "json"},
        {"Kotlin", "kotlin"},   {"", ""}};
    for (const auto& [in, out] : normal)
        EXPECT_EQ(CodeLexers::Normalize(in), out) << in;
    // Aliases are resolved here too, so "pwsh" gives "PowerShell". An unknown language has no
    // display spelling and shows its normalised name, "kotlin".
    const std::vector<std::pair<const char*, const char*>> display = {
        {"", "text"},           {"cs", "C#"}, {"bash", "Shell"}, {"yml", "YAML"},     {"ts", "TypeScript"},
        {"pwsh", "PowerShell"}, {"GO", "Go"}, {"sql", "SQL"},    {"Kotlin", "kotlin"}};
    for (const auto& [in, out] : display)
        EXPECT_EQ(CodeLexers::DisplayName(in), out) << in;
}

TEST(CodeLexersTest, KeywordTablesHaveTheirWords) {
    const auto& table = CodeLexers::LanguageKeywords();
    EXPECT_EQ(table.size(), 8u);
    // Exact sizes, so adding or removing a keyword in one of these tables means changing its
    // number here.
    const std::vector<std::pair<const char*, size_t>> counts = {
        {"python", 36}, {"typescript", 55}, {"javascript", 41}, {"go", 28},
        {"java", 46},   {"sql", 61},        {"powershell", 25}, {"rust", 38}};
    for (const auto& [name, count] : counts)
        EXPECT_EQ(table.at(name).size(), count) << name;
    // C# is not among the eight tables above: it has its own keyword set and a separate set of
    // type words.
    EXPECT_EQ(CodeLexers::CSharpKeywords().size(), 91u);
    EXPECT_EQ(CodeLexers::CSharpTypeWords().size(), 8u);
}

// Languages with a keyword table get their words sorted into keywords, methods and identifiers.
// Without one, as for text, markdown and kotlin, words and numbers stay plain, but strings and
// comments are still found. A word is a method only when the bracket follows directly: "f(x)" is
// one, "f (x)" is not.
TEST(CodeLexersTest, GenericScannerCases) {
    // Keywords match by exact case: "SELECT" and "select" are both known, "Select" is not, and of
    // "LIKE" and "like" only the first is. A hash starts a comment in JavaScript too, even right
    // after a word, as in "a#b". The "--" at the very end of "x--" stays plain, while "-- note" is
    // a comment. A quote that is never closed leaves its text plain, and an escaped quote does not
    // close a string.
    ExpectCases({
        {"text", "x = 1 # n", {{K::Plain, "x = 1 "}, {K::Comment, "# n"}}},
        {"markdown",
         "say \"hi\" /* c */ x",
         {{K::Plain, "say "},
          {K::String, "\"hi\""},
          {K::Plain, " "},
          {K::Comment, "/* c */"},
          {K::Plain, " "},
          {K::Plain, "x"}}},
        {"sql",
         "SELECT a -- note",
         {{K::Keyword, "SELECT"},
          {K::Plain, " "},
          {K::Identifier, "a"},
          {K::Plain, " "},
          {K::Comment, "-- note"}}},
        {"sql", "x--", {{K::Identifier, "x"}, {K::Plain, "--"}}},
        {"sql",
         "Select select LIKE like",
         {{K::Identifier, "Select"},
          {K::Plain, " "},
          {K::Keyword, "select"},
          {K::Plain, " "},
          {K::Keyword, "LIKE"},
          {K::Plain, " "},
          {K::Identifier, "like"}}},
        {"js", "a#b", {{K::Identifier, "a"}, {K::Comment, "#b"}}},
        {"js", "f(x)", {{K::Method, "f"}, {K::Plain, "("}, {K::Identifier, "x"}, {K::Plain, ")"}}},
        {"js", "f (x)", {{K::Identifier, "f"}, {K::Plain, " ("}, {K::Identifier, "x"}, {K::Plain, ")"}}},
        {"python",
         "True None self true none",
         {{K::Keyword, "True"},
          {K::Plain, " "},
          {K::Keyword, "None"},
          {K::Plain, " "},
          {K::Keyword, "self"},
          {K::Plain, " "},
          {K::Identifier, "true"},
          {K::Plain, " "},
          {K::Identifier, "none"}}},
        {"rust", "self Self", {{K::Keyword, "self"}, {K::Plain, " "}, {K::Keyword, "Self"}}},
        {"go", "x := 1.5e3_0", {{K::Identifier, "x"}, {K::Plain, " := "}, {K::Number, "1.5e3_0"}}},
        {"kotlin",
         "val s = 'a\\'b' + 3",
         {{K::Plain, "val "}, {K::Plain, "s = "}, {K::String, "'a\\'b'"}, {K::Plain, " + 3"}}},
        {"js", "s = `open", {{K::Identifier, "s"}, {K::Plain, " = "}, {K::Plain, "`open"}}},
        // Non-ASCII letters are letters: the whole word is one identifier, the text round-trips.
        {"python", "größe = \"ü\"", {{K::Identifier, "größe"}, {K::Plain, " = "}, {K::String, "\"ü\""}}},
    });
}

// A quoted string is a key, shown as an identifier, when a colon follows it, even after a space as
// in "\"k\" :". Otherwise it is a string value. The scanner therefore has to look past the closing
// quote before it can choose the kind.
TEST(CodeLexersTest, JsonScannerCases) {
    // Only whole literals are keywords, so "nul" stays plain while "null" is coloured. A number
    // takes its minus sign and a signed exponent with it: "-1.5e+3" is one span. The escaped quote
    // inside the last string does not end it, and an unclosed string is plain.
    ExpectCases({
        {"json",
         "{\"a\": 1, \"b\": [true, nul]}",
         {{K::Plain, "{"},
          {K::Identifier, "\"a\""},
          {K::Plain, ": "},
          {K::Number, "1"},
          {K::Plain, ", "},
          {K::Identifier, "\"b\""},
          {K::Plain, ": ["},
          {K::Keyword, "true"},
          {K::Plain, ", "},
          {K::Plain, "nul"},
          {K::Plain, "]}"}}},
        {"json", "\"a", {{K::Plain, "\"a"}}},
        {"json", "\"k\" : -1.5e+3", {{K::Identifier, "\"k\""}, {K::Plain, " : "}, {K::Number, "-1.5e+3"}}},
        {"json",
         "[\"é\\\"x\", null]",
         {{K::Plain, "["},
          {K::String, "\"é\\\"x\""},
          {K::Plain, ", "},
          {K::Keyword, "null"},
          {K::Plain, "]"}}},
    });
}

// Tag names are keywords in opening and closing tags alike, and a prefixed name such as "x:y" is
// one span. Text between tags is not set apart from the markup around it, which is why ">t</" is a
// single plain span.
TEST(CodeLexersTest, XmlScannerCases) {
    // A value in double quotes becomes a string, while one in single quotes stays inside the plain
    // span that runs on to the next coloured part. A double quote that is never closed gives a
    // plain span of its own, separate from the "=" before it.
    ExpectCases({
        {"xml",
         "<a href=\"x\">t</a>",
         {{K::Plain, "<"},
          {K::Keyword, "a"},
          {K::Plain, " "},
          {K::Identifier, "href"},
          {K::Plain, "="},
          {K::String, "\"x\""},
          {K::Plain, ">t</"},
          {K::Keyword, "a"},
          {K::Plain, ">"}}},
        {"xml",
         "<x:y a='1'/> <!-- c --> z",
         {{K::Plain, "<"},
          {K::Keyword, "x:y"},
          {K::Plain, " "},
          {K::Identifier, "a"},
          {K::Plain, "='1'/> "},
          {K::Comment, "<!-- c -->"},
          {K::Plain, " z"}}},
        {"xml",
         "<b c=\"open",
         {{K::Plain, "<"},
          {K::Keyword, "b"},
          {K::Plain, " "},
          {K::Identifier, "c"},
          {K::Plain, "="},
          {K::Plain, "\"open"}}},
    });
    // A comment that spans lines colours every line in between.
    const auto lines = CodeLexers::Tokenize("xml", "<a><!-- one\ntwo\nthree --><b/>");
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[0].back(), (CodeSpan{K::Comment, "<!-- one"}));
    // The middle line holds neither the opener nor the closer, so its kind can come only from the
    // lines around it.
    EXPECT_EQ(lines[1], (CodeLine{{K::Comment, "two"}}));
    EXPECT_EQ(lines[2][0], (CodeSpan{K::Comment, "three -->"}));
    // Index 2 because the closing comment part and the "<" come first. The tag name is a keyword
    // again, so normal scanning resumes right behind the comment.
    EXPECT_EQ(lines[2][2], (CodeSpan{K::Keyword, "b"}));
}

// Keys are identifiers and unquoted values are strings. Indentation, the list dash and the colon
// are plain, and a lone "- " gives just one plain span. Keys and values may hold letters outside
// ASCII.
TEST(CodeLexersTest, YamlScannerCases) {
    // A value before a comment keeps its trailing space, "web " and not "web", so that the spans
    // still join up to the line. Followed by a comment, "true " is a string, while a bare "~" is a
    // keyword. The comma is part of the number in "1,000", and a hash inside quotes starts no
    // comment.
    ExpectCases({
        {"yaml",
         "name: web # app",
         {{K::Identifier, "name"}, {K::Plain, ": "}, {K::String, "web "}, {K::Comment, "# app"}}},
        {"yml",
         "enabled: true # x",
         {{K::Identifier, "enabled"}, {K::Plain, ": "}, {K::String, "true "}, {K::Comment, "# x"}}},
        {"yaml", "- 1,000", {{K::Plain, "- "}, {K::Number, "1,000"}}},
        {"yaml", "  on: ~", {{K::Plain, "  "}, {K::Identifier, "on"}, {K::Plain, ": "}, {K::Keyword, "~"}}},
        {"yaml", "# all", {{K::Comment, "# all"}}},
        {"yaml", "- ", {{K::Plain, "- "}}},
        {"yaml", "k: \"a # b\"", {{K::Identifier, "k"}, {K::Plain, ": "}, {K::String, "\"a # b\""}}},
        {"yaml", "städte: Köln", {{K::Identifier, "städte"}, {K::Plain, ": "}, {K::String, "Köln"}}},
    });
}

// The first word is the command and takes the method kind. Later words go by their look: "-m" is
// an option and becomes an identifier, "a/b" and "X=1" are strings, and an ordinary word such as
// "commit" is plain.
TEST(CodeLexersTest, ShellScannerCases) {
    // A plain word takes the space behind it into its span, "commit ", whereas the space after the
    // command is a span of its own. A line with nothing but a comment is one span, indentation
    // included. A hash inside quotes belongs to the string, and an unclosed quote stays plain.
    ExpectCases({
        {"sh",
         "git commit -m \"msg\" # done",
         {{K::Method, "git"},
          {K::Plain, " "},
          {K::Plain, "commit "},
          {K::Identifier, "-m"},
          {K::Plain, " "},
          {K::String, "\"msg\""},
          {K::Plain, " "},
          {K::Comment, "# done"}}},
        {"bash", "   # only", {{K::Comment, "   # only"}}},
        {"shell",
         "cp a/b X=1 'q",
         {{K::Method, "cp"},
          {K::Plain, " "},
          {K::String, "a/b"},
          {K::Plain, " "},
          {K::String, "X=1"},
          {K::Plain, " "},
          {K::Plain, "'q"}}},
        {"console", "echo 'a#b'", {{K::Method, "echo"}, {K::Plain, " "}, {K::String, "'a#b'"}}},
    });
}

// A name before a bracket is a method even with a space between, as in "Go (x)", unlike in the
// generic scanner. Keywords come first, so "if (" is no method call. After "new" and "is" a name
// counts as a type, which is how "List" and "Foo" get theirs.
TEST(CodeLexersTest, CSharpScannerCases) {
    // The dot joins a number only when digits follow: "1.ToString" splits after the 1, while
    // "2.5m" is one number with its suffix. In a verbatim string the doubled quotes do not end it,
    // and an interpolated string is one span, braces included. "nint" and "dynamic" are expected
    // as identifiers, not keywords.
    ExpectCases({
        {"cs",
         "var list = new List<int>();",
         {{K::Keyword, "var"},
          {K::Plain, " "},
          {K::Identifier, "list"},
          {K::Plain, " = "},
          {K::Keyword, "new"},
          {K::Plain, " "},
          {K::Type, "List"},
          {K::Plain, "<"},
          {K::Keyword, "int"},
          {K::Plain, ">();"}}},
        {"c#",
         "Console.WriteLine(@\"say \"\"hi\"\"\");",
         {{K::Identifier, "Console"},
          {K::Plain, "."},
          {K::Method, "WriteLine"},
          {K::Plain, "("},
          {K::String, "@\"say \"\"hi\"\"\""},
          {K::Plain, ");"}}},
        {"csharp",
         "x = 1.ToString() + 2.5m;",
         {{K::Identifier, "x"},
          {K::Plain, " = "},
          {K::Number, "1"},
          {K::Plain, "."},
          {K::Method, "ToString"},
          {K::Plain, "() + "},
          {K::Number, "2.5m"},
          {K::Plain, ";"}}},
        {"cs",
         "nint dynamic Go (x) // c",
         {{K::Identifier, "nint"},
          {K::Plain, " "},
          {K::Identifier, "dynamic"},
          {K::Plain, " "},
          {K::Method, "Go"},
          {K::Plain, " ("},
          {K::Identifier, "x"},
          {K::Plain, ") "},
          {K::Comment, "// c"}}},
        {"cs",
         "c = '\\n'; d = 'é'; $@\"{a}\"",
         {{K::Identifier, "c"},
          {K::Plain, " = "},
          {K::String, "'\\n'"},
          {K::Plain, "; "},
          {K::Identifier, "d"},
          {K::Plain, " = "},
          {K::String, "'é'"},
          {K::Plain, "; "},
          {K::String, "$@\"{a}\""}}},
        {"cs", "s = \"open", {{K::Identifier, "s"}, {K::Plain, " = "}, {K::Plain, "\"open"}}},
        {"cs",
         "if (x is Foo) /* a */ y",
         {{K::Keyword, "if"},
          {K::Plain, " ("},
          {K::Identifier, "x"},
          {K::Plain, " "},
          {K::Keyword, "is"},
          {K::Plain, " "},
          {K::Type, "Foo"},
          {K::Plain, ") "},
          {K::Comment, "/* a */"},
          {K::Plain, " "},
          {K::Identifier, "y"}}},
    });
}

TEST(CodeLexersTest, CSharpBlockCommentsAcrossLines) {
    // Closed on a later line: the lines in between are whole comments, and scanning resumes after it.
    const auto closed = CodeLexers::Tokenize("cs", "int a; /* one\ntwo\nthree */ int b;");
    ASSERT_EQ(closed.size(), 3u);
    EXPECT_EQ(closed[0].back(), (CodeSpan{K::Comment, "/* one"}));
    EXPECT_EQ(closed[1], (CodeLine{{K::Comment, "two"}}));
    // The closing line mixes both states: a comment up to the closer, then ordinary C# scanning,
    // so "int" is a keyword again.
    EXPECT_EQ(closed[2], (CodeLine{{K::Comment, "three */"},
                                   {K::Plain, " "},
                                   {K::Keyword, "int"},
                                   {K::Plain, " "},
                                   {K::Identifier, "b"},
                                   {K::Plain, ";"}}));
    // Never closed: shown as plain text from the opener on.
    const auto open = CodeLexers::Tokenize("cs", "int a; /* one\ntwo\n\nint b;");
    ASSERT_EQ(open.size(), 4u);
    // The opener's kind depends on a closer that may be lines away, so this line cannot be settled
    // by itself. What stands before the opener keeps its colours, and the plain text from the
    // opener on is a span apart from the plain "; ".
    EXPECT_EQ(open[0], (CodeLine{{K::Keyword, "int"},
                                 {K::Plain, " "},
                                 {K::Identifier, "a"},
                                 {K::Plain, "; "},
                                 {K::Plain, "/* one"}}));
    EXPECT_EQ(open[1], (CodeLine{{K::Plain, "two"}}));
    EXPECT_TRUE(open[2].empty());
    // "int" is not a keyword here: everything after an unclosed opener is plain, later lines
    // included.
    EXPECT_EQ(open[3], (CodeLine{{K::Plain, "int b;"}}));
    // Closed and opened again on one line: the reopened comment runs on.
    const auto again = CodeLexers::Tokenize("cs", "/* a\nb */ x /* c\nd */");
    ASSERT_EQ(again.size(), 3u);
    EXPECT_EQ(again[1].back(), (CodeSpan{K::Comment, "/* c"}));
    // Line two both ends one comment and begins another, so the state carried into this line must
    // come from the last opener, not from the first.
    EXPECT_EQ(again[2], (CodeLine{{K::Comment, "d */"}}));
}

TEST(CodeLexersTest, LineScannersMatchTheDocumentForm) {
    // Has a key, a quoted string, a negative number and a hash comment, so one line gives each of
    // the four scanners below something to split.
    const std::string line = "key: \"v\" -1 # c";
    EXPECT_EQ(CodeLexers::JsonLine(line), CodeLexers::Tokenize("json", line)[0]);
    EXPECT_EQ(CodeLexers::YamlLine(line), CodeLexers::Tokenize("yaml", line)[0]);
    EXPECT_EQ(CodeLexers::ShellLine(line), CodeLexers::Tokenize("sh", line)[0]);
    // The single-line form takes the keyword table itself, not a language name, so the caller has
    // to look it up first.
    EXPECT_EQ(CodeLexers::GenericLine(line, &CodeLexers::LanguageKeywords().at("go")),
              CodeLexers::Tokenize("go", line)[0]);
    // A null table is allowed and stands for a language without keywords, so it must agree with
    // tokenizing under a blank name.
    EXPECT_EQ(CodeLexers::GenericLine(line, nullptr), CodeLexers::Tokenize("", line)[0]);
}

TEST(CodeLexersTest, SpanPrintsAsARecord) {
    // The kind is printed by name and the text without quotes, so failure messages can be read
    // directly.
    EXPECT_EQ(ToString(CodeSpan{K::Keyword, "int"}), "CodeSpan { Kind = Keyword, Text = int }");
}

} // namespace

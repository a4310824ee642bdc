/*
 * Checks the Markdown parser by turning its block and run trees into short strings and comparing
 * those with expected ones. DumpRuns prints inline runs, the two Dump overloads call each other to
 * walk nested blocks, and DumpWithSources adds the source text of the top-level blocks. Tables of
 * cases fix the dialect, which departs from CommonMark in places. Further tests cover the line
 * rules, node equality, nesting limits, the parser's remembered searches against plain ones, and
 * MarkdownStream, whose result after each update has to equal a full parse.
 */
#include "Toolkit/Views/Markdown/MarkdownParser.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

using namespace Vantrel;
using namespace Vantrel::Markdown;

namespace {

// A compact picture of parser output: plain runs as their text, styled runs as <flags@url:text>,
// blocks as H2(...), P(...), Code[lang](...), Q{...}, UL{...}, OL3{...}, T[LCR](..)/(..), HR.
std::string DumpRuns(const MdInlines& runs) {
    std::string out;
    for (const auto& run : runs) {
        // Style is a set of bits that can add up: bold text inside a link has 1 + 16 = 17 and
        // prints as BL. The URL is printed from LinkUrl and not from the link bit, so a mismatch
        // between the two would show.
        const auto style = static_cast<int32_t>(run.Style);
        if (style == 0 && !run.LinkUrl) {
            out += run.Text;
            continue;
        }
        out += "<";
        if (style & 1) out += "B";
        if (style & 2) out += "I";
        if (style & 4) out += "S";
        if (style & 8) out += "C";
        if (style & 16) out += "L";
        if (run.LinkUrl) out += "@" + *run.LinkUrl;
        out += ":" + run.Text + ">";
    }
    return out;
}

// Declared ahead because the overload for a single block calls this one for quotes and list items.
std::string Dump(const MdBlocks& blocks);

std::string Dump(const MdBlock& block) {
    if (const auto* h = dynamic_cast<const MdHeading*>(&block))
        return "H" + std::to_string(h->Level) + "(" + DumpRuns(h->Inlines) + ")";
    if (const auto* p = dynamic_cast<const MdParagraph*>(&block)) return "P(" + DumpRuns(p->Inlines) + ")";
    if (const auto* c = dynamic_cast<const MdCodeBlock*>(&block)) {
        std::string literal;
        for (const char ch : c->Literal)
            literal += ch == '\n' ? std::string("\\n") : std::string(1, ch);
        return "Code[" + c->Language + "](" + literal + ")";
    }
    if (const auto* q = dynamic_cast<const MdBlockquote*>(&block)) return "Q{" + Dump(q->Blocks) + "}";
    if (const auto* l = dynamic_cast<const MdList*>(&block)) {
        std::string out = l->Ordered ? "OL" + std::to_string(l->Start) + "{" : "UL{";
        for (size_t i = 0; i < l->Items.size(); ++i)
            out += (i ? " | " : "") + Dump(l->Items[i].Blocks);
        return out + "}";
    }
    if (const auto* t = dynamic_cast<const MdTable*>(&block)) {
        std::string out = "T[";
        for (const auto a : t->Alignments)
            out += a == MdAlign::Left ? "L" : a == MdAlign::Center ? "C" : "R";
        out += "](";
        for (size_t c = 0; c < t->HeaderCells.size(); ++c)
            out += (c ? "|" : "") + DumpRuns(t->HeaderCells[c]);
        out += ")";
        for (const auto& row : t->Rows) {
            out += "/(";
            for (size_t c = 0; c < row.size(); ++c)
                out += (c ? "|" : "") + DumpRuns(row[c]);
            out += ")";
        }
        return out;
    }
    // Whatever none of the casts above matched prints as HR, so a new block type needs its own
    // branch here or it would pass for a thematic break.
    return "HR";
}

std::string Dump(const MdBlocks& blocks) {
    std::string out;
    for (size_t i = 0; i < blocks.size(); ++i)
        out += (i ? " ; " : "") + Dump(*blocks[i]);
    return out;
}

std::string DumpWithSources(const MdDocument& document) {
    std::string out = Dump(document.Blocks);
    for (const auto& block : document.Blocks)
        out += "\n[" + block->Source + "]";
    return out;
}

struct Case {
    const char* Input;
    const char* Expected;
};

// In this dialect a closing # is dropped even when it touches a word. A blank line between items
// ends the list, but an indented line after a blank continues its item. A list number of 0 starts
// at 1, and a huge one stops at 2147483647.
TEST(MarkdownBlockParser, BlockCases) {
    // A plain line after a quote joins its paragraph, while after a list item it starts a new one.
    // A line of --- below text is a break and not a heading underline. A table cannot interrupt a
    // paragraph, and its rows and alignments are fitted to the header: | 1 | under two columns
    // gives (1|), a third cell is dropped, and a missing alignment counts as left.
    const Case cases[] = {
        {"", ""},
        {"\n  \n\t\n", ""},
        {"# Learn C#", "H1(Learn C)"},
        {"## Title ##", "H2(Title)"},
        {"###", "H3()"},
        {"#tag", "P(#tag)"},
        {"#\ttext", "P(#\ttext)"},
        {"####### x", "P(####### x)"},
        {"```python\nx = 1", "Code[python](x = 1)"},
        {"```python\nx = 1\n```", "Code[python](x = 1)"},
        {"``` js title\n```", "Code[js title]()"},
        {"```\n```js\n```", "Code[](```js)"},
        {"  ```\n  a\n b\n\tc\n\n  ```", "Code[](a\\n b\\n\tc\\n)"},
        {"- a\n- b", "UL{P(a) | P(b)}"},
        {"- a\n\n- b", "UL{P(a)} ; UL{P(b)}"},
        {"- a\n\n  more", "UL{P(a) ; P(more)}"},
        {"1. a\n  - b", "OL1{P(a) ; UL{P(b)}}"},
        {"3) x", "OL3{P(x)}"},
        {"0. x", "OL1{P(x)}"},
        {"99999999999. x", "OL2147483647{P(x)}"},
        {"- a\n1. b", "UL{P(a)} ; OL1{P(b)}"},
        {"- a\n* b\n+ c", "UL{P(a) | P(b) | P(c)}"},
        {"1. a\n7) b", "OL1{P(a) | P(b)}"},
        {"- a\nb", "UL{P(a)} ; P(b)"},
        {"-x\n-\n1.\n1.x", "P(-x - 1. 1.x)"},
        {"- - -", "HR"},
        {"***\n_ _ _\n--\n-- x", "HR ; HR ; P(-- -- x)"},
        {"> a\nb", "Q{P(a b)}"},
        {"> a\n\nb", "Q{P(a)} ; P(b)"},
        {"> a\n>\n> b", "Q{P(a) ; P(b)}"},
        {">> deep", "Q{Q{P(deep)}}"},
        {"> # h\n> - i", "Q{H1(h) ; UL{P(i)}}"},
        {"| a | b |\n|---|:-:|\n| 1 |", "T[LC](a|b)/(1|)"},
        {"| a | b |\n|---|---:|\n| 1 | 2 | 3 |", "T[LR](a|b)/(1|2)"},
        {"Intro\n| a | b |\n|---|---|", "P(Intro | a | b | |---|---|)"},
        {"a | b\n:--", "T[LL](a|b)"},
        {"| a |\n|---|\n| 1 |\ntext", "T[L](a)/(1) ; P(text)"},
        {"x\n---", "P(x) ; HR"},
        {"para\n# head\n> q", "P(para) ; H1(head) ; Q{P(q)}"},
        {"  spaced   \n  lines  ", "P(spaced lines)"},
        {"a\r\nb\rc", "P(a b c)"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Input);
        EXPECT_EQ(Dump(MarkdownParser::Parse(std::string_view(c.Input)).Blocks), c.Expected);
    }
    EXPECT_EQ(MarkdownParser::Parse(static_cast<const char*>(nullptr)).Blocks.size(), 0u);
}

TEST(MarkdownBlockParser, SourcesCoverTheBlocksLines) {
    // Each source holds the block's raw lines, marker and fence lines included, without the blank
    // lines between blocks.
    EXPECT_EQ(DumpWithSources(MarkdownParser::Parse("# T\n\npara\nmore\n\n```sh\nls\n```\n- a\n  b\n\n---")),
              "H1(T) ; P(para more) ; Code[sh](ls) ; UL{P(a b)} ; HR\n[# T]\n[para\nmore]\n[```sh\nls\n```]\n"
              "[- a\n  b]\n[---]");
    // A growing fence keeps its literal and lengthens its source.
    const auto open = MarkdownParser::Parse("```python\nx = 1");
    const auto closed = MarkdownParser::Parse("```python\nx = 1\n```");
    EXPECT_EQ(*open.Blocks[0], MdCodeBlock("```python\nx = 1", "python", "x = 1"));
    EXPECT_EQ(*closed.Blocks[0], MdCodeBlock("```python\nx = 1\n```", "python", "x = 1"));
    // Nested blocks record their inner lines.
    const auto quote = MarkdownParser::Parse("> a\n> b");
    const auto& inner = dynamic_cast<const MdBlockquote&>(*quote.Blocks[0]);
    EXPECT_EQ(inner.Blocks[0]->Source, "a\nb");
}

TEST(MarkdownBlockParser, LineRules) {
    EXPECT_EQ(MarkdownParser::HeadingLevel("###"), 3);
    EXPECT_EQ(MarkdownParser::HeadingLevel("## a"), 2);
    // 0 means the line is no heading; the # signs need a space or the line's end after them.
    EXPECT_EQ(MarkdownParser::HeadingLevel("##a"), 0);
    EXPECT_TRUE(MarkdownParser::IsThematicBreak("* * *"));
    EXPECT_FALSE(MarkdownParser::IsThematicBreak("-\t-\t-"));
    // Two spaces, two digits, the parenthesis and one space put the content at column 2 + 2 + 1 +
    // 1 = 6. A bare marker with nothing after it is not a list item.
    const auto marker = MarkdownParser::ListMarker("  12) x");
    ASSERT_TRUE(marker);
    EXPECT_TRUE(marker->Numbered);
    EXPECT_EQ(marker->Number, 12);
    EXPECT_EQ(marker->Indent, 2);
    EXPECT_EQ(marker->ContentColumn, 6);
    EXPECT_FALSE(MarkdownParser::ListMarker("1."));
    EXPECT_FALSE(MarkdownParser::ListMarker("-"));
    EXPECT_TRUE(MarkdownParser::IsTableDelimiter(" |:--|--:| "));
    EXPECT_FALSE(MarkdownParser::IsTableDelimiter("|--|  |"));
    EXPECT_FALSE(MarkdownParser::IsTableDelimiter("--"));
    EXPECT_FALSE(MarkdownParser::IsTableDelimiter("|-x-|"));
    // Leading and trailing pipes are all stripped, so no empty outer cells arise, and a backslash
    // does not protect the pipe after it.
    EXPECT_EQ(MarkdownParser::Cells("|| a | b \\| c ||"), (std::vector<std::string_view>{"a", "b \\", "c"}));
}

TEST(MarkdownInlineParser, InlineCases) {
    // Delimiters pair with the first closer that fits: in ***x*** the opening ** takes the first
    // two closing stars, which leaves a star inside and one after. Underscores work inside words,
    // an opener before a space stays text, a link's URL ends at its first space, an image becomes
    // a link, and a bare address gives up its trailing punctuation.
    const Case cases[] = {
        {"a **b** c", "a <B:b> c"},
        {"***x***", "<B:*x>*"},
        {"snake_case_name", "snake<I:case>name"},
        {"2 * 3 * 4", "2 * 3 * 4"},
        {"**unclosed", "**unclosed"},
        {"~~gone~~", "<S:gone>"},
        {"~x~", "~x~"},
        {"``a ` b``", "<C:a ` b>"},
        {"` x `", "<C:x>"},
        {"[site](docs/a b)", "<L@docs/a:site>"},
        {"[](x)", "<L@x:x>"},
        {"[a] (b)", "[a] (b)"},
        {"![alt](img.png)", "<L@img.png:alt>"},
        {"see https://x.org/a.", "see <L@https://x.org/a:https://x.org/a>."},
        {"(http://x.org)", "(<L@http://x.org:http://x.org>)"},
        {"http://a.b, http://c.d;", "<L@http://a.b:http://a.b>, <L@http://c.d:http://c.d>;"},
        {"**[a](u)**", "<BL@u:a>"},
        {"\\*not italic\\*", "*not italic*"},
        {"\\q", "\\q"},
        {"a`b`", "a<C:b>"},
        {"`a``b`", "<C:ab>"},
        {"*a **b** c*", "<I:a **b>* c*"},
        {"[a *b*](u) c", "<L@u:a ><IL@u:b> c"},
        {"a *b\t*", "a *b\t*"},
        {"[[a](b)](c)", "<L@b:a>"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Input);
        EXPECT_EQ(DumpRuns(MarkdownParser::ParseInlines(c.Input)), c.Expected);
    }
}

TEST(MarkdownInlineParser, NeverEmitsEmptyOrUnmergedRuns) {
    // These inputs hold delimiters with little or nothing between them; **a****b** would come out
    // as two bold runs if neighbours of equal style and URL were not joined.
    for (const char* text : {"****", "`` ``", "a****b", "[]()", "**a****b**", "~~~~"}) {
        SCOPED_TRACE(text);
        const auto runs = MarkdownParser::ParseInlines(text);
        for (size_t i = 0; i < runs.size(); ++i) {
            EXPECT_FALSE(runs[i].Text.empty());
            if (i > 0) { EXPECT_FALSE(runs[i].Style == runs[i - 1].Style && runs[i].LinkUrl == runs[i - 1].LinkUrl); }
        }
    }
}

TEST(MarkdownModel, EqualityAndPrinting) {
    const auto inlines = MarkdownParser::ParseInlines("x");
    EXPECT_FALSE(MdHeading("x", 1, inlines) == MdParagraph("x", inlines));
    EXPECT_TRUE(MdParagraph("x", inlines) == MdParagraph("x", inlines));
    EXPECT_EQ(MdCodeBlock("s", "cs", "a"), MdCodeBlock("s", "cs", "a"));
    EXPECT_FALSE(MdCodeBlock("s", "cs", "a") == MdCodeBlock("s", "cs", "b"));
    EXPECT_EQ(MdCodeBlock("s", "cs", "a").GetHashCode(), MdCodeBlock("s", "cs", "a").GetHashCode());
    const auto first = MarkdownParser::Parse("para");
    const auto second = MarkdownParser::Parse("para");
    // Unlike the two paragraphs above, which were given one and the same inline list, these hold
    // lists from separate parses, and equal text is not enough to make them equal.
    EXPECT_FALSE(*first.Blocks[0] == *second.Blocks[0]);
    // The printed form follows .NET records: False with a capital, the type name in place of a
    // list's contents, and an empty value still leaves its space, hence the two spaces at the end
    // of Literal.
    EXPECT_EQ(MdThematicBreak("---").ToString(), "MdThematicBreak { Source = --- }");
    EXPECT_EQ(MdList("- a", false, 1, {}).ToString(),
              "MdList { Source = - a, Ordered = False, Start = 1, Items = "
              "System.Collections.Generic.List`1[Vantrel.Markdown.MdListItem] }");
    EXPECT_EQ(MdCodeBlock("```", "", "").ToString(), "MdCodeBlock { Source = ```, Language = , Literal =  }");
}

// Nesting deeper than the cap stays literal text instead of recursing further.
TEST(MarkdownParserLimits, DeepNestingStopsAtTheCap) {
    const std::string quotes = std::string(200, '>') + " deep";
    const auto document = MarkdownParser::Parse(quotes);
    int depth = 0;
    const MdBlock* block = document.Blocks[0].get();
    // Walks down the first child of each quote; the count ends at the first block that is no
    // quote, which has to hold the remaining > signs as text.
    while (const auto* quote = dynamic_cast<const MdBlockquote*>(block)) {
        ++depth;
        block = quote->Blocks[0].get();
    }
    EXPECT_EQ(depth, MarkdownParser::MaxNesting);
    const auto* rest = dynamic_cast<const MdParagraph*>(block);
    ASSERT_NE(rest, nullptr);
    EXPECT_EQ(DumpRuns(rest->Inlines), std::string(200 - MarkdownParser::MaxNesting, '>') + " deep");

    std::string lists;
    for (int i = 0; i < 100; ++i)
        lists += std::string(static_cast<size_t>(i) * 2, ' ') + "- x\n";
    EXPECT_EQ(MarkdownParser::Parse(lists).Blocks.size(), 1u);

    std::string emphasis;
    for (int i = 0; i < 100; ++i)
        emphasis += i % 2 ? "_" : "*";
    emphasis += "x";
    // The closers run in reverse order, so that each pair encloses the one opened after it.
    for (int i = 99; i >= 0; --i)
        emphasis += i % 2 ? "_" : "*";
    const auto runs = MarkdownParser::ParseInlines(emphasis);
    std::string joined;
    for (const auto& run : runs)
        joined += run.Text;
    EXPECT_NE(joined.find("x"), std::string::npos);
    EXPECT_GT(joined.size(), 1u); // the delimiters past the cap are text

    std::string links;
    for (int i = 0; i < 100; ++i)
        links += "[";
    links += "x";
    for (int i = 0; i < 100; ++i)
        links += "](u)";
    EXPECT_FALSE(MarkdownParser::ParseInlines(links).empty());
}

// The remembered searches answer exactly what the plain ones answer.
TEST(MarkdownParserLimits, RememberedSearchesMatchThePlainOnes) {
    // A fixed seed and plain remainders instead of a standard distribution give the same strings
    // on every run and with every standard library.
    std::mt19937 random(7);
    const std::string alphabet = "**__``~ a\t[]";
    for (int round = 0; round < 400; ++round) {
        std::string s;
        const int length = 1 + static_cast<int>(random() % 40);
        for (int i = 0; i < length; ++i)
            s += alphabet[random() % alphabet.size()];
        std::vector<std::tuple<int32_t, char, int32_t>> queries;
        int32_t from = 0;
        while (from <= length) {
            const char ch = "*_`~"[random() % 4];
            queries.emplace_back(from, ch, 1 + static_cast<int32_t>(random() % 3));
            from += static_cast<int32_t>(random() % 4);
        }
        const auto remembered = MarkdownParser::FindDelimitersForTest(s, queries);
        for (size_t q = 0; q < queries.size(); ++q) {
            const auto& [f, ch, count] = queries[q];
            ASSERT_EQ(remembered[q], MarkdownParser::FindDelimiter(s, f, ch, count)) << s << " from " << f << " " << ch;
        }
        const auto matched = MarkdownParser::MatchBracketsForTest(s);
        // The answers come one per opening bracket in text order, so k moves on just at a [.
        size_t k = 0;
        for (size_t i = 0; i < s.size(); ++i)
            if (s[i] == '[') { ASSERT_EQ(matched[k++], MarkdownParser::MatchBracket(s, static_cast<int32_t>(i))) << s; }
    }
}

// Streaming: every prefix parsed incrementally gives what a full parse of it gives.
TEST(MarkdownStream, IncrementalParseEqualsFullParse) {
    const std::vector<std::string> pieces = {
        "# Title\n",  "para text ", "**bold** ", "\n\n",        "- item\n",   "  more\n",  "\n",
        "1. one\n",   "2) two\n",   "> quote\n",  "lazy\n",     "```cs\n",    "/* c */\n", "int x;\n",
        "```\n",      "| a | b |\n", "|---|--:|\n", "| 1 | 2 |\n", "x\n",       "---\n",     "***\n",
        "  - deep\n", "text|pipe\n", ":--\n",       "\r\n",       "\r",         "plain",     "#",
    };
    std::mt19937 random(11);
    int lateRestarts = 0;
    for (int round = 0; round < 60; ++round) {
        std::string text;
        for (int i = 0; i < 30; ++i)
            text += pieces[random() % pieces.size()];
        MarkdownStream stream;
        size_t at = 0;
        bool restartedLate = false;
        while (at < text.size()) {
            // Each step adds 1 to 12 bytes, so a cut can fall inside a fence or a marker, or
            // between a \r and its \n.
            at = std::min(text.size(), at + 1 + random() % 12);
            const std::string prefix = text.substr(0, at);
            const auto& incremental = stream.Update(prefix);
            ASSERT_EQ(DumpWithSources(incremental), DumpWithSources(MarkdownParser::Parse(prefix))) << prefix;
            // Guards the test itself: a stream that parsed everything anew each time would match
            // as well, but would not reach the count demanded at the end.
            restartedLate |= stream.LastRestartLine() > 0;
        }
        lateRestarts += restartedLate;
    }
    // Most documents really were parsed from their tail (an early unclosed fence swallows the rest).
    EXPECT_GT(lateRestarts, 40);
}

TEST(MarkdownStream, KeepsFinishedBlocksAndParsesOnlyTheTail) {
    MarkdownStream stream;
    // Copies are kept, so the block pointers of the first update can be compared after the second.
    const auto first = stream.Update("# A\n\npara one\n\ngrowing\nline");
    const auto second = stream.Update("# A\n\npara one\n\ngrowing\nline more");
    EXPECT_EQ(stream.LastRestartLine(), 4);
    EXPECT_EQ(first.Blocks[0], second.Blocks[0]);
    EXPECT_EQ(first.Blocks[1], second.Blocks[1]);
    EXPECT_NE(first.Blocks[2], second.Blocks[2]);
    // The last block began on the last line: the block before it is parsed again too.
    stream.Update("para\n---");
    stream.Update("para\n---x");
    EXPECT_EQ(stream.LastRestartLine(), 0);
    EXPECT_EQ(Dump(stream.Document().Blocks), "P(para ---x)");
    // Anything but an append parses the whole text.
    stream.Update("other");
    EXPECT_EQ(Dump(stream.Document().Blocks), "P(other)");
}

} // namespace

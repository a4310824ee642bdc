/*
 * Checks the functions of vt::text against fixed inputs, mostly as tables of cases run through a
 * few shared expectations. Text is held as UTF-8 bytes while lengths, cuts and pad widths are
 * counted in UTF-16 code units, so many inputs are chosen because the two counts differ. The
 * case-blind functions are checked together, since equality, order and hash have to agree with one
 * another. The last test ties two ways of ordering by culture to each other, the direct comparison
 * and the sort key.
 */
#include "vt/exception.h"
#include "vt/text.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <unordered_map>

namespace {

using namespace vt::text;
using vt::StringSplitOptions;

// "a", U+1F600 (a surrogate pair in UTF-16), "b".
const std::string Smiley = "\xF0\x9F\x98\x80";
// Must follow Smiley: objects at namespace scope in one source file are initialised in order of
// definition. The result is 1 + 4 + 1 = 6 bytes but 1 + 2 + 1 = 4 UTF-16 units.
const std::string WithPair = "a" + Smiley + "b";

TEST(TextTests, Utf16LengthCountsCodeUnits) {
    struct Case {
        std::string text;
        int32_t units;
    };
    // A plain byte count would pass for the empty, ASCII and malformed rows but fail the others:
    // the euro sign is three bytes and one unit, the emoji four bytes and two units.
    const std::vector<Case> cases{
        {"", 0},         {"abc", 3},    {"\xC3\xA9", 1},  {"\xE2\x82\xAC", 1},
        {Smiley, 2},     {WithPair, 4}, {"e\xCC\x81", 2}, // e + combining acute: two units, one text element
        {"\xFF\xFE", 2},                                  // malformed bytes read as one U+FFFD each
    };
    for (const auto& c : cases)
        EXPECT_EQ(Utf16Length(c.text), c.units) << c.text;
}

TEST(TextTests, CutsNeverSplitASurrogatePair) {
    EXPECT_EQ(Utf16Left(WithPair, 0), "");
    EXPECT_EQ(Utf16Left(WithPair, 1), "a");
    EXPECT_EQ(Utf16Left(WithPair, 2), "a"); // would split the pair: stops before it
    EXPECT_EQ(Utf16Left(WithPair, 3), "a" + Smiley);
    // A count past the end is cut down to the whole text here, whereas Utf16Substring throws for a
    // range that overruns.
    EXPECT_EQ(Utf16Left(WithPair, 99), WithPair);

    // The arguments are a start and a length, both in units. In the next case the end falls at 0 +
    // 2 = 2, inside the pair, and moves back to 1, which leaves just "a".
    EXPECT_EQ(Utf16Substring(WithPair, 1, 2), Smiley);
    EXPECT_EQ(Utf16Substring(WithPair, 0, 2), "a");
    // The end stays at 2 + 2 = 4, so the result holds three units, one more than was asked for.
    EXPECT_EQ(Utf16Substring(WithPair, 2, 2), Smiley + "b"); // a start inside the pair moves before it
    EXPECT_EQ(Utf16Substring(WithPair, 3), "b");
    // A start equal to the length is still in range and gives an empty text; one unit further
    // throws.
    EXPECT_EQ(Utf16Substring(WithPair, 4), "");
    EXPECT_EQ(Utf16Substring("\xC3\xA9t\xC3\xA9", 1, 2), "t\xC3\xA9");
}

TEST(TextTests, SubstringOutOfRangeThrows) {
    EXPECT_THROW(Utf16Substring("abc", -1, 1), vt::ArgumentOutOfRangeException);
    // The start alone is out of range, even with nothing to take: 4 is past the end of three
    // units. In the next case the start is fine but 2 + 2 = 4 overruns.
    EXPECT_THROW(Utf16Substring("abc", 4, 0), vt::ArgumentOutOfRangeException);
    EXPECT_THROW(Utf16Substring("abc", 2, 2), vt::ArgumentOutOfRangeException);
    EXPECT_THROW(Utf16Substring("abc", 0, -1), vt::ArgumentOutOfRangeException);
    EXPECT_THROW(Utf16Substring(WithPair, 5), vt::ArgumentOutOfRangeException);
}

TEST(TextTests, IndexConversions) {
    // Bytes: a(0) pair(1..4) b(5) end(6); units: a(0) pair(1,2) b(3) end(4).
    struct Case {
        size_t byte;
        int32_t unit;
    };
    // These are the character boundaries, the positions where both conversions undo each other.
    // Positions inside the pair lose information, so they are checked one way at a time below.
    for (const Case c : std::vector<Case>{{0, 0}, {1, 1}, {5, 3}, {6, 4}}) {
        EXPECT_EQ(Utf8ToUtf16Index(WithPair, c.byte), c.unit) << c.byte;
        EXPECT_EQ(Utf16ToUtf8Index(WithPair, c.unit), c.byte) << c.unit;
    }
    EXPECT_EQ(Utf8ToUtf16Index(WithPair, 3), 1);  // inside the sequence: counts from its start
    EXPECT_EQ(Utf16ToUtf8Index(WithPair, 2), 1u); // inside the pair: the pair's start
    // Byte 6 is the end and converts; byte 7 is the first one refused.
    EXPECT_THROW(Utf8ToUtf16Index(WithPair, 7), vt::ArgumentOutOfRangeException);
    EXPECT_THROW(Utf16ToUtf8Index(WithPair, 5), vt::ArgumentOutOfRangeException);
    EXPECT_THROW(Utf16ToUtf8Index(WithPair, -1), vt::ArgumentOutOfRangeException);
}

TEST(TextTests, TextElementsAreGraphemeClusters) {
    struct Case {
        std::string text;
        std::vector<std::string> elements;
    };
    // The E2 80 8D between the emoji is U+200D, the zero-width joiner, which binds its neighbours
    // into one text element of 18 bytes.
    const std::string family = "\xF0\x9F\x91\xA8\xE2\x80\x8D\xF0\x9F\x91\xA9\xE2\x80\x8D\xF0\x9F\x91\xA7";
    const std::string france = "\xF0\x9F\x87\xAB\xF0\x9F\x87\xB7";
    const std::string germany = "\xF0\x9F\x87\xA9\xF0\x9F\x87\xAA";
    // The two flags are four regional indicators in a row, which have to be paired from the left.
    // In the last row the malformed byte comes back as U+FFFD, so joining the elements does not
    // always restore the input.
    const std::vector<Case> cases{
        {"", {}},
        {"e\xCC\x81x", {"e\xCC\x81", "x"}},
        {"\r\nA", {"\r\n", "A"}},
        {family, {family}},
        {france + germany, {france, germany}},
        {"a" + Smiley, {"a", Smiley}},
        {"a\xFF", {"a", "\xEF\xBF\xBD"}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(TextElements(c.text), c.elements) << c.text;
}

TEST(TextTests, CompareOrdinalUsesUtf16Order) {
    EXPECT_LT(CompareOrdinal("a", "b"), 0);
    EXPECT_GT(CompareOrdinal("ab", "a"), 0);
    EXPECT_EQ(CompareOrdinal("same", "same"), 0);
    EXPECT_LT(CompareOrdinal("B", "a"), 0);
    // U+FF01 is one unit FF01; U+1F600 starts with D83D: UTF-16 puts the emoji first, bytes would not.
    const std::string fullwidthBang = "\xEF\xBC\x81";
    EXPECT_GT(CompareOrdinal(fullwidthBang, Smiley), 0);
    EXPECT_LT(CompareOrdinal(Smiley, fullwidthBang), 0);
    // The shared "x" is passed over and the first difference decides, so the surrogate rule has to
    // hold in the middle of a text too.
    EXPECT_LT(CompareOrdinal("x" + Smiley, "x" + fullwidthBang), 0);
    // Differing continuation bytes of one character.
    EXPECT_LT(CompareOrdinal("\xC3\xA9", "\xC3\xAA"), 0);
}

TEST(TextTests, IgnoreCaseUsesSimpleUpperCaseMapping) {
    struct Case {
        std::string a;
        std::string b;
        bool equal;
    };
    // Some literals are split because a hex escape swallows every hex digit that follows: \x89
    // directly before "cole" would take the c as well.
    const std::vector<Case> cases{
        {"Hello", "hELLO", true},
        {"\xC3\x89"
         "cole",
         "\xC3\xA9"
         "COLE",
         true},                         // École / éCOLE
        {"\xCF\x83", "\xCE\xA3", true}, // σ / Σ
        {"\xCF\x82", "\xCE\xA3", true}, // final ς upper-cases to Σ
        {"stra\xC3\x9F"
         "e",
         "STRASSE", false}, // ß has no simple upper case
        {"abc", "abcd", false},
        {"", "", true},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(EqualsIgnoreCase(c.a, c.b), c.equal) << c.a << " / " << c.b;
        EXPECT_EQ(CompareOrdinalIgnoreCase(c.a, c.b) == 0, c.equal) << c.a << " / " << c.b;
        // Equal texts must hash alike or a hash map would miss them. Nothing is asked of unequal
        // texts, since two different ones may share a hash.
        if (c.equal) {
            EXPECT_EQ(OrdinalIgnoreCaseHash{}(c.a), OrdinalIgnoreCaseHash{}(c.b)) << c.a;
        }
    }
    // Ordinal after upper-casing: 'a' sorts before 'B' although 0x61 > 0x42.
    EXPECT_LT(CompareOrdinalIgnoreCase("a", "B"), 0);
    EXPECT_GT(CompareOrdinalIgnoreCase("abc", "AB"), 0);

    const std::string text = "Caf\xC3\xA9 \xC3\x84RGER";
    // The result is a byte offset: "Caf" takes bytes 0 to 2, the accented letter 3 and 4, the
    // space 5. In UTF-16 units it would be 5.
    EXPECT_EQ(IndexOfIgnoreCase(text, "\xC3\xA4rger"), 6u);
    EXPECT_EQ(IndexOfIgnoreCase(text, "CAF\xC3\x89"), 0u);
    EXPECT_EQ(IndexOfIgnoreCase(text, "x"), std::string_view::npos);
    // An empty text is found at the very start, not reported as missing.
    EXPECT_EQ(IndexOfIgnoreCase(text, ""), 0u);
    EXPECT_TRUE(ContainsIgnoreCase(text, "\xC3\xA9 \xC3\xA4"));
    EXPECT_TRUE(StartsWithIgnoreCase(text, "caf\xC3\x89"));
    EXPECT_FALSE(StartsWithIgnoreCase("ca", "caf"));
    EXPECT_TRUE(EndsWithIgnoreCase(text, "rger"));
    EXPECT_FALSE(EndsWithIgnoreCase("er", "ger"));
}

// The map needs the hash and the equality as a pair; with the default for either one, the two
// spellings would not reliably meet. Emplacing an equal key changes nothing, so the first spelling
// stays.
TEST(TextTests, IgnoreCaseMapKeepsFirstSpelling) {
    std::unordered_map<std::string, int, OrdinalIgnoreCaseHash, OrdinalIgnoreCaseEqual> map;
    map.emplace("Stra\xC3\x9F"
                "e",
                1);
    map.emplace("STRA\xC3\x9F"
                "E",
                2);
    ASSERT_EQ(map.size(), 1u);
    EXPECT_EQ(map.begin()->first, "Stra\xC3\x9F"
                                  "e");
    EXPECT_EQ(map.count("strasse"), 0u);
}

TEST(TextTests, CultureOrderIsEnUsCollation) {
    EXPECT_LT(CompareCulture("a", "B"), 0); // ordinal would put B first
    // Case breaks the tie when the letters are the same, with lower case first.
    EXPECT_LT(CompareCulture("apple", "Apple"), 0);
    EXPECT_EQ(CompareCulture("apple", "APPLE", true), 0);
    EXPECT_NE(CompareCulture("r\xC3\xA9sum\xC3\xA9", "resume", true), 0); // accents still count
    EXPECT_LT(CompareCulture("resume", "r\xC3\xA9sum\xC3\xA9"), 0);
    EXPECT_EQ(CompareCulture("", ""), 0);

    // Shows three levels of weight: the letter first, then the accent, then case. So "A" comes
    // before the accented lower-case letter, and every form of a comes before b.
    std::vector<std::string> words{"b", "B", "\xC3\xA4", "A", "a", "c"};
    std::ranges::stable_sort(words, CultureComparer{});
    EXPECT_EQ(words, (std::vector<std::string>{"a", "A", "\xC3\xA4", "b", "B", "c"}));
}

TEST(TextTests, InvariantCaseMapping) {
    // The sharp s has no single upper-case character and stays as it is, while the one-character
    // digraph U+01C6 maps to U+01C4.
    EXPECT_EQ(ToUpperInvariant("abc \xC3\xA9\xC3\x9F \xC7\x86 i"), "ABC \xC3\x89\xC3\x9F \xC7\x84 I");
    EXPECT_EQ(ToLowerInvariant("ABC \xC3\x89 \xCE\xA3"), "abc \xC3\xA9 \xCF\x83");
}

TEST(TextTests, WhiteSpaceSetIsDotNets) {
    const std::vector<char32_t> spaces{0x09,   0x0A,   0x0B,   0x0C,   0x0D,   0x20,   0x85,   0xA0,  0x1680,
                                       0x2000, 0x2005, 0x200A, 0x2028, 0x2029, 0x202F, 0x205F, 0x3000};
    // The cast makes a failure print the number of the code point; C++20 deletes streaming a
    // char32_t to a narrow stream.
    for (const char32_t c : spaces)
        EXPECT_TRUE(IsWhiteSpace(c)) << static_cast<uint32_t>(c);
    // Near misses: 0x08 sits just below the run that starts with tab, and U+200B, U+2060 and
    // U+FEFF have no width yet do not count as white space.
    const std::vector<char32_t> notSpaces{0x00, 0x08, 0x1C, 0x200B, 0x180E, 0xFEFF, 'a', 0x2060};
    for (const char32_t c : notSpaces)
        EXPECT_FALSE(IsWhiteSpace(c)) << static_cast<uint32_t>(c);
}

TEST(TextTests, Trimming) {
    const std::string padded = "\xE3\x80\x80\t x y \xC2\xA0\xE2\x80\xA9"; // U+3000, tab, ..., U+00A0, U+2029
    EXPECT_EQ(Trim(padded), "x y");
    EXPECT_EQ(TrimStart(padded), "x y \xC2\xA0\xE2\x80\xA9");
    EXPECT_EQ(TrimEnd(padded), "\xE3\x80\x80\t x y");
    EXPECT_EQ(Trim("\xE2\x80\x8Bx\xE2\x80\x8B"),
              "\xE2\x80\x8Bx\xE2\x80\x8B"); // zero-width space is not white space
    EXPECT_EQ(Trim("   "), "");
    EXPECT_EQ(Trim(""), "");
    EXPECT_EQ(TrimEnd("x\xFF "), "x\xFF"); // a malformed byte is kept, not taken apart

    const std::string euro = "\xE2\x82\xAC";
    // The second argument is a set of characters, not a prefix or suffix. The three-byte euro sign
    // counts as one member, and the star between a and b stays because trimming stops at the first
    // character outside the set.
    EXPECT_EQ(Trim("*" + euro + "a*b" + euro + "*", "*" + euro), "a*b");
    EXPECT_EQ(TrimStart("**a**", "*"), "a**");
    EXPECT_EQ(TrimEnd("**a**", "*"), "**a");

    EXPECT_TRUE(IsNullOrWhiteSpace(""));
    EXPECT_TRUE(IsNullOrWhiteSpace(" \xE2\x80\x83\n"));
    EXPECT_FALSE(IsNullOrWhiteSpace("\xE2\x80\x8B"));
    EXPECT_FALSE(IsNullOrWhiteSpace(" a "));
}

TEST(TextTests, SplitOptions) {
    using Parts = std::vector<std::string>;
    const auto none = StringSplitOptions::None;
    const auto removeEmpty = StringSplitOptions::RemoveEmptyEntries;
    const auto trim = StringSplitOptions::TrimEntries;
    struct Case {
        std::string text;
        std::string separator;
        StringSplitOptions options;
        Parts parts;
    };
    // A separator matches as a whole, so the lone colon in "a::b:c" stays. An empty separator
    // leaves the text in one piece, and an empty text still gives one empty part unless empty
    // parts are removed.
    const std::vector<Case> cases{
        {"a,b,,c", ",", none, {"a", "b", "", "c"}},
        {"a,b,,c", ",", removeEmpty, {"a", "b", "c"}},
        {" a , ,b ", ",", trim, {"a", "", "b"}},
        {" a , ,b ", ",", trim | removeEmpty, {"a", "b"}}, // trimmed first, then dropped
        {" a , ,b ", ",", removeEmpty, {" a ", " ", "b "}},
        {"a::b:c", "::", none, {"a", "b:c"}},
        {"x y", "", none, {"x y"}},
        {"", ",", none, {""}},
        {"", ",", removeEmpty, {}},
        {",", ",", none, {"", ""}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Split(c.text, c.separator, c.options), c.parts) << c.text;
    EXPECT_EQ(Split("a;b", ';'), (Parts{"a", "b"}));
    // Here each character of the argument is a separator by itself, unlike in Split.
    EXPECT_EQ(SplitAny("a;b,c", ";,"), (Parts{"a", "b", "c"}));
    // Each white space character separates, so two spaces leave an empty part between them.
    EXPECT_EQ(SplitWhiteSpace("a  b\xE3\x80\x80"
                              "c"),
              (Parts{"a", "", "b", "c"}));
    EXPECT_EQ(SplitWhiteSpace(" a  b ", removeEmpty), (Parts{"a", "b"}));
}

TEST(TextTests, CharacterClasses) {
    EXPECT_TRUE(IsLetter(U'\u00E9'));
    EXPECT_TRUE(IsLetter(U'\u01C5')); // titlecase Dž
    EXPECT_TRUE(IsLetter(U'\u6F22'));
    EXPECT_FALSE(IsLetter(U'1'));
    EXPECT_TRUE(IsDigit(U'\u0663'));  // Arabic-Indic three
    EXPECT_FALSE(IsDigit(U'\u00B2')); // superscript two is No, not Nd
    EXPECT_TRUE(IsLetterOrDigit(U'7'));
    EXPECT_FALSE(IsLetterOrDigit(U'_'));
    EXPECT_TRUE(IsUpper(U'\u03A3'));
    EXPECT_FALSE(IsUpper(U'\u01C5'));
    EXPECT_TRUE(IsLower(U'\u03C3'));
    for (const char32_t c : {U'\u00BF', U'\u2014', U'\u00AB', U'_', U'!', U'('})
        EXPECT_TRUE(IsPunctuation(c));
    // Plus and dollar are symbols in Unicode, not punctuation, although both are ASCII marks.
    for (const char32_t c : {U'+', U'$', U'a', U' '})
        EXPECT_FALSE(IsPunctuation(c));
}

TEST(TextTests, JoinReplaceAndPad) {
    EXPECT_EQ(Join(", ", std::vector<std::string>{"a", "b", "c"}), "a, b, c");
    EXPECT_EQ(Join(", ", std::vector<std::string>{}), "");
    // Matches are taken from the left without overlap: the first two letters become "b" and the
    // third remains.
    EXPECT_EQ(Replace("aaa", "aa", "b"), "ba");
    EXPECT_EQ(Replace("a.b.c", ".", ""), "abc");
    EXPECT_EQ(Replace("x", "y", "z"), "x");
    // Caught by hand, as EXPECT_THROW would check the type but not the parameter name.
    try {
        (void)Replace("x", "", "y");
        FAIL() << "an empty old value must be refused";
    } catch (const vt::ArgumentException& e) {
        EXPECT_EQ(e.ParamName(), "oldValue");
    }
    EXPECT_TRUE(Contains("haystack", "st"));
    EXPECT_FALSE(Contains("haystack", "St"));

    EXPECT_EQ(PadLeft("7", 3, U'0'), "007");
    // The width is in units, so 3 - 2 = 1 space is added.
    EXPECT_EQ(PadLeft(Smiley, 3), " " + Smiley); // the pair counts as two units
    EXPECT_EQ(PadRight("ab", 4, U'.'), "ab..");
    EXPECT_EQ(PadLeft("abcd", 2), "abcd");
    EXPECT_THROW(PadLeft("a", -1), vt::ArgumentOutOfRangeException);
}

} // namespace

// Runs all ordered pairs of the 16 texts in both case modes, 512 comparisons, each text with
// itself included, so equal results are covered too.
TEST(TextSortKeyTest, KeysOrderTextsAsTheCultureComparisonDoes) {
    const std::vector<std::string> texts = {"apple", "Apple", "APPLE", "résumé", "resume", "Zebra",
                                            "zebra", "",      "a",     "b10",    "b9",     "co-op",
                                            "coop",  "Ärger", "arg",   "日本"};
    // The same buffers serve every round, so each call has to replace what they hold; appended
    // keys would carry earlier texts into the comparison.
    std::string ka;
    std::string kb;
    for (const bool ignoreCase : {false, true}) {
        for (const auto& a : texts) {
            for (const auto& b : texts) {
                vt::text::CultureSortKey(a, ignoreCase, ka);
                vt::text::CultureSortKey(b, ignoreCase, kb);
                const int byKey = ka.compare(kb);
                const int byCompare = vt::text::CompareCulture(a, b, ignoreCase);
                // string::compare promises just a sign, so it is folded to -1, 0 or 1.
                // CompareCulture is held to exactly those three values.
                EXPECT_EQ(byKey < 0   ? -1
                          : byKey > 0 ? 1
                                      : 0,
                          byCompare)
                    << a << " / " << b << " " << ignoreCase;
            }
        }
    }
}

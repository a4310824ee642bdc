/*
 * Pins down how vt::Regex behaves on positions, options, group numbering, empty matches,
 * replacement, splitting, pattern errors, time limits and malformed UTF-8. Text goes in and comes
 * out as UTF-8 strings, while matches also report positions in UTF-16 units, as .NET counts them.
 * A Regex is built from a pattern, options and a match limit, and its matching methods are then
 * called on a const object, even from several threads at once. Non-ASCII text is mostly written as
 * byte escapes.
 */
#include "vt/exception.h"
#include "vt/regex.h"

#include <gtest/gtest.h>

#include <thread>

namespace {

using vt::Regex;
using vt::RegexOptions;

TEST(RegexTests, MatchReportsByteAndUtf16Positions) {
    // "é" (2 bytes, 1 unit), U+1F600 (4 bytes, 2 units), space, then the digits.
    const std::string input = "\xC3\xA9\xF0\x9F\x98\x80 42 7";
    const Regex digits("\\d+");
    const vt::Match match = digits.Match(input);
    ASSERT_TRUE(match.Success());
    EXPECT_EQ(match.Value(), "42");
    // The text before the digits takes 2 + 4 + 1 = 7 bytes but 1 + 2 + 1 = 4 UTF-16 units. The
    // lengths agree because a digit is one of either.
    EXPECT_EQ(match.Index(), 7u);
    EXPECT_EQ(match.Index16(), 4);
    EXPECT_EQ(match.Length(), 2u);
    EXPECT_EQ(match.Length16(), 2);
    EXPECT_TRUE(digits.IsMatch(input));

    const vt::Match none = Regex("x").Match(input);
    EXPECT_FALSE(none.Success());
    EXPECT_EQ(none.Value(), "");
    // A failed match still knows the groups of its pattern: the whole match, the unnamed one and n
    // make 3, so asking for a group by name gives one without success.
    const vt::Match failed = Regex("(?<n>x)(y)").Match("abc");
    ASSERT_EQ(failed.Groups().Count(), 3u);
    EXPECT_FALSE(failed.Groups()["n"].Success());
}

TEST(RegexTests, ClassesAreUnicodeAware) {
    EXPECT_EQ(Regex("\\w+").Match("na\xC3\xAFve!").Value(), "na\xC3\xAFve");
    EXPECT_TRUE(Regex("^\\d$").IsMatch("\xD9\xA3")); // Arabic-Indic three
    EXPECT_TRUE(Regex("\\bcaf\xC3\xA9\\b").IsMatch("un caf\xC3\xA9 noir"));
    EXPECT_TRUE(Regex("^\\u00e9$").IsMatch("\xC3\xA9")); // .NET's \uXXXX escape
    // The dot takes this four-byte character as one, although it is two UTF-16 units.
    EXPECT_TRUE(Regex("^.$").IsMatch("\xF0\x9F\x98\x80"));
}

TEST(RegexTests, Options) {
    struct Case {
        std::string pattern;
        RegexOptions options;
        std::string input;
        bool matches;
    };
    // Some literals are split after a byte escape because a hex escape swallows every hex digit
    // that follows: without the break, the C of COLE would become part of \x89.
    const std::vector<Case> cases{
        {"\xC3\x89"
         "COLE",
         RegexOptions::IgnoreCase,
         "l'\xC3\xA9"
         "cole",
         true},
        {"\xC3\x89"
         "COLE",
         RegexOptions::None,
         "l'\xC3\xA9"
         "cole",
         false},
        {"^b$", RegexOptions::Multiline, "a\nb\nc", true},
        {"^b$", RegexOptions::None, "a\nb\nc", false},
        {"a.b", RegexOptions::Singleline, "a\nb", true},
        {"a.b", RegexOptions::None, "a\nb", false},
        {"a b # a comment", RegexOptions::IgnorePatternWhitespace, "ab", true},
        {"a$", RegexOptions::None, "a\n", true},   // $ also matches before a final newline
        {"a.b", RegexOptions::None, "a\rb", true}, // only \n ends a line
        {"x+", RegexOptions::Compiled | RegexOptions::CultureInvariant, "axxb", true},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Regex(c.pattern, c.options).IsMatch(c.input), c.matches) << c.pattern;

    // With ExplicitCapture the plain (a) only groups, so the count is the whole match plus n.
    const vt::Match explicitOnly = Regex("(a)(?<n>b)", RegexOptions::ExplicitCapture).Match("ab");
    ASSERT_EQ(explicitOnly.Groups().Count(), 2u);
    EXPECT_EQ(explicitOnly.Groups()["n"].Value(), "b");
}

TEST(RegexTests, GroupsAreNumberedUnnamedFirst) {
    // Unnamed groups get their numbers first, from left to right, and named ones follow: (\d+) is
    // 1, (x)? is 2 and word is 3, although word is written first. With the whole match as group 0
    // that makes 4.
    const Regex regex("(?<word>\\w+)-(\\d+)(x)?");
    const vt::Match match = regex.Match("abc-12");
    ASSERT_TRUE(match.Success());
    const auto& groups = match.Groups();
    ASSERT_EQ(groups.Count(), 4u);
    EXPECT_EQ(groups[0].Value(), "abc-12");
    EXPECT_EQ(groups[1].Value(), "12");
    EXPECT_FALSE(groups[2].Success()); // (x)? did not take part
    EXPECT_EQ(groups[3].Value(), "abc");
    EXPECT_EQ(groups[3].Name(), "word");
    EXPECT_EQ(groups["word"].Value(), "abc");
    // A string of digits is looked up as a group number. An unknown name or number gives a group
    // without success and does not throw.
    EXPECT_EQ(groups["1"].Value(), "12");
    EXPECT_FALSE(groups["missing"].Success());
    EXPECT_FALSE(groups[9].Success());
}

TEST(RegexTests, MatchesAdvancePastEmptyMatches) {
    // At offset 0 the b allows only an empty match, then "aaa" is taken from offset 1, and a last
    // empty match follows at the end, offset 4.
    const auto matches = Regex("a*").Matches("baaa");
    ASSERT_EQ(matches.size(), 3u);
    EXPECT_EQ(matches[0].Value(), "");
    EXPECT_EQ(matches[0].Index(), 0u);
    EXPECT_EQ(matches[1].Value(), "aaa");
    EXPECT_EQ(matches[1].Index(), 1u);
    EXPECT_EQ(matches[2].Index(), 4u);

    // An empty match steps over a whole character, never into the middle of one.
    const auto characters = Regex("").Matches("\xC3\xA9"
                                              "x");
    // The empty pattern matches before the two-byte character, after it at offset 2, and at the
    // end, offset 3.
    ASSERT_EQ(characters.size(), 3u);
    EXPECT_EQ(characters[1].Index(), 2u);

    EXPECT_TRUE(Regex("z").Matches("abc").empty());
}

TEST(RegexTests, ReplaceSubstitutions) {
    const Regex regex("(?<first>\\w+) (\\w+)");
    struct Case {
        std::string replacement;
        std::string result;
    };
    // The unnamed group is number 1 and holds "world"; first is number 2 and holds "hello". The
    // exclamation mark is outside the match, so it follows each result. $10 stays text since there
    // is no group 10 and it is not read as $1 and a zero, and $+ gives the group with the highest
    // number.
    const std::vector<Case> cases{
        {"$1 ${first}", "world hello!"},
        {"${2}:$2", "hello:hello!"}, // ${name} with a number is the unnamed group
        {"$$1", "$1!"},
        {"[$0]", "[hello world]!"},
        {"[$&]", "[hello world]!"},
        {"$3", "$3!"}, // no group 3: stays as text
        {"${nope}", "${nope}!"},
        {"$10", "$10!"},
        {"$", "$!"},
        {"$x", "$x!"},
        {"<$`|$'|$_>", "<|!|hello world!>!"},
        {"$+", "hello!"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(regex.Replace("hello world!", c.replacement), c.result) << c.replacement;

    EXPECT_EQ(Regex("\xC3\xA9").Replace("\xC3\xA9t\xC3\xA9", "e"), "ete");
    // Nothing in the input is an x, so the pattern matches empty at offsets 0, 1, 2 and 3, which
    // puts four dashes around the three kept letters.
    EXPECT_EQ(Regex("x*").Replace("abc", "-"), "-a-b-c-");
}

TEST(RegexTests, ReplaceWithEvaluator) {
    const Regex words("\\w+");
    // The evaluator is called once for each match and its result takes the place of the matched
    // text; here it is the start position and the word.
    const std::string result = words.Replace(
        "one two", [](const vt::Match& m) { return std::to_string(m.Index16()) + ":" + m.Value(); });
    EXPECT_EQ(result, "0:one 4:two");
}

TEST(RegexTests, SplitIncludesCapturedGroups) {
    using Parts = std::vector<std::string>;
    // Two separators in a row leave an empty part between them.
    EXPECT_EQ(Regex("-").Split("a-b--c"), (Parts{"a", "b", "", "c"}));
    EXPECT_EQ(Regex("(-)").Split("a-b"), (Parts{"a", "-", "b"}));
    // Captured separators are added to the parts, but the group (-) took no part in this match and
    // adds nothing, not even an empty string.
    EXPECT_EQ(Regex("(-)|(\\+)").Split("a+b"), (Parts{"a", "+", "b"}));
    EXPECT_EQ(Regex(",").Split("abc"), (Parts{"abc"}));
    // Empty matches at offsets 0, 1 and 2 cut the two letters into four parts, the outer ones
    // empty.
    EXPECT_EQ(Regex("").Split("ab"), (Parts{"", "a", "b", ""}));
}

TEST(RegexTests, EscapeMakesTextMatchItself) {
    const std::string text = "a.b*c (d) [e] {f} $^|?+#\\ \t\n\r\f]";
    const std::string escaped = Regex::Escape(text);
    // The closing brackets ] and } are left alone. Spaces and # are escaped so that the result
    // still matches literally under IgnorePatternWhitespace, which would otherwise drop them or
    // start a comment.
    EXPECT_EQ(escaped, "a\\.b\\*c\\ \\(d\\)\\ \\[e]\\ \\{f}\\ \\$\\^\\|\\?\\+\\#\\\\\\ \\t\\n\\r\\f]");
    const vt::Match match = Regex(escaped).Match("xx" + text + "yy");
    ASSERT_TRUE(match.Success());
    EXPECT_EQ(match.Value(), text);
    EXPECT_TRUE(Regex(escaped, RegexOptions::IgnorePatternWhitespace).IsMatch(text));
}

TEST(RegexTests, InvalidPatternNamesProblemAndOffset) {
    try {
        Regex regex("(a");
        FAIL() << "an unclosed group must be refused";
    } catch (const vt::ArgumentException& e) {
        // Offset 2 is the end of the two-character pattern, where the parser still expected the
        // parenthesis.
        EXPECT_EQ(e.Message(), "Invalid pattern '(a' at offset 2. Missing closing parenthesis.");
    }
    // These are a reversed range, a reversed repeat count, a repeat with nothing before it and a
    // reference to an unknown group. ADD_FAILURE, unlike FAIL, does not leave the test, so the
    // remaining patterns are still tried.
    for (const std::string bad : {"[z-a]", "a{2,1}", "*a", "(?<n>a)\\k<m>"}) {
        try {
            Regex regex(bad);
            ADD_FAILURE() << "accepted " << bad;
        } catch (const vt::ArgumentException& e) {
            EXPECT_NE(e.Message().find("Invalid pattern '" + bad + "' at offset "), std::string::npos)
                << e.Message();
        }
    }
    EXPECT_THROW(Regex("a", RegexOptions::None, vt::TimeSpan::Zero()), vt::ArgumentOutOfRangeException);
}

TEST(RegexTests, CatastrophicBacktrackingHitsTheLimit) {
    // The final "!" keeps $ from matching after the run of letters, so a backtracking engine tries
    // other ways to split it. For 40 letters (a+)+ has 2^39 of them, far too many to finish.
    const std::string input = std::string(40, 'a') + "!";
    // The first and third are built without a limit and must still be stopped, so a default one
    // has to apply.
    const std::vector<Regex> regexes{
        Regex("^(a+)+$"),
        Regex("^(a+)+$", RegexOptions::None, vt::TimeSpan::FromMilliseconds(10)),
        Regex("^(a+)+$", RegexOptions::Compiled),
        Regex("^(a|aa)+$", RegexOptions::Compiled, vt::TimeSpan::FromSeconds(1)),
    };
    EXPECT_THROW((void)regexes[1].Replace(input, "x"), vt::RegexMatchTimeoutException);
    EXPECT_THROW((void)regexes[1].Matches(input), vt::RegexMatchTimeoutException);
    for (const Regex& regex : regexes) {
        try {
            (void)regex.IsMatch(input);
            ADD_FAILURE() << "no limit for " << regex.Pattern();
        } catch (const vt::RegexMatchTimeoutException& e) {
            EXPECT_EQ(e.TypeFullName(), "System.Text.RegularExpressions.RegexMatchTimeoutException");
        }
        // The same pattern on harmless input still works.
        EXPECT_TRUE(regex.IsMatch("aaaa"));
    }
}

TEST(RegexTests, OneRegexServesSeveralThreads) {
    const Regex regex("(?<key>\\w+)=(?<value>\\d+)", RegexOptions::Compiled);
    std::atomic<int> wrong{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < 8; ++t) {
        threads.emplace_back([&regex, &wrong, t] {
            // Each thread has its own input and expected value: thread 3 searches "k3=21 x=1" and
            // must find two matches, the first with the value 21.
            const std::string input = "k" + std::to_string(t) + "=" + std::to_string(t * 7) + " x=1";
            for (int i = 0; i < 300; ++i) {
                const auto matches = regex.Matches(input);
                // The size is tested first, so that matches[0] is not read from an empty result.
                if (matches.size() != 2 || matches[0].Groups()["value"].Value() != std::to_string(t * 7))
                    ++wrong;
            }
        });
    }
    for (auto& thread : threads)
        thread.join();
    EXPECT_EQ(wrong.load(), 0);
}

TEST(RegexTests, MalformedInputReadsAsReplacementCharacter) {
    // The byte FF cannot occur in UTF-8, so it is read as the single character U+FFFD, which takes
    // three bytes in the result. The literal is split because b is a hex digit and would join the
    // escape.
    const auto matches = Regex(".").Matches("a\xFF"
                                            "b");
    ASSERT_EQ(matches.size(), 3u);
    EXPECT_EQ(matches[1].Value(), "\xEF\xBF\xBD");
    // The unmatched text in front also comes back with the replacement character, so Replace does
    // not return malformed bytes as they were.
    EXPECT_EQ(Regex("b").Replace("\xFF"
                                 "b",
                                 "c"),
              "\xEF\xBF\xBD"
              "c");
}

} // namespace

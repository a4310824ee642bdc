#pragma once

// Regular expressions with .NET's pattern and replacement language (PCRE2 underneath). A compiled
// Regex is immutable and may be used from several threads at once. Matching is bounded: a pattern that
// backtracks without end stops with RegexMatchTimeoutException instead of hanging the caller.

#include "vt/timespan.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace vt {

enum class RegexOptions : int32_t {
    None = 0,
    IgnoreCase = 1,
    Multiline = 2,
    ExplicitCapture = 4,
    Compiled = 8,
    Singleline = 16,
    IgnorePatternWhitespace = 32,
    CultureInvariant = 512,
};

constexpr RegexOptions operator|(RegexOptions a, RegexOptions b) {
    return static_cast<RegexOptions>(static_cast<int32_t>(a) | static_cast<int32_t>(b));
}
constexpr RegexOptions operator&(RegexOptions a, RegexOptions b) {
    return static_cast<RegexOptions>(static_cast<int32_t>(a) & static_cast<int32_t>(b));
}

// One capture. Index() and Length() are UTF-8 byte offsets into the searched text (for slicing);
// Index16() and Length16() are the same span in UTF-16 units, the positions .NET would report.
class Group {
public:
    Group() = default;

    bool Success() const { return m_success; }
    std::string Value() const;
    size_t Index() const { return m_index; }
    size_t Length() const { return m_length; }
    int32_t Index16() const;
    int32_t Length16() const;
    // The group's name, or its number as text for unnamed groups.
    const std::string& Name() const { return m_name; }

protected:
    friend class Regex;
    std::shared_ptr<const std::string> m_subject;
    size_t m_index = 0;
    size_t m_length = 0;
    bool m_success = false;
    std::string m_name;
};

// The groups of a match, numbered as .NET numbers them: unnamed groups first, then named ones.
class GroupCollection {
public:
    size_t Count() const { return m_groups.size(); }
    // An unknown number or name gives a failed, empty group, as .NET does.
    const Group& operator[](int32_t number) const;
    const Group& operator[](std::string_view name) const;
    std::vector<Group>::const_iterator begin() const { return m_groups.begin(); }
    std::vector<Group>::const_iterator end() const { return m_groups.end(); }

private:
    friend class Regex;
    std::vector<Group> m_groups;
};

class Match : public Group {
public:
    const GroupCollection& Groups() const { return m_groups; }

private:
    friend class Regex;
    GroupCollection m_groups;
};

class Regex {
public:
    static constexpr TimeSpan InfiniteMatchTimeout() { return TimeSpan::InfiniteTimeSpan(); }

    // A bad pattern throws ArgumentException naming the problem and its offset. The time-out is a
    // budget of matching steps (one second = 10 000 000 steps), and matching without a time-out gets
    // the one-second budget too; a time-out that is neither positive nor infinite throws
    // ArgumentOutOfRangeException.
    explicit Regex(std::string_view pattern, RegexOptions options = RegexOptions::None,
                   TimeSpan matchTimeout = InfiniteMatchTimeout());

    const std::string& Pattern() const;
    RegexOptions Options() const;
    TimeSpan MatchTimeout() const;
    const std::string& ToString() const { return Pattern(); }

    // Searched text is UTF-8; malformed sequences are read as U+FFFD. Exceeding the step budget throws
    // RegexMatchTimeoutException.
    bool IsMatch(std::string_view input) const;
    vt::Match Match(std::string_view input) const;
    std::vector<vt::Match> Matches(std::string_view input) const;

    // .NET substitutions: $1, ${name}, ${1}, $0 and $& (the match), $$ (a dollar), $` and $' (the text
    // before and after), $+ (the last group), $_ (the whole input); a reference to no group stays as text.
    std::string Replace(std::string_view input, std::string_view replacement) const;
    std::string Replace(std::string_view input,
                        const std::function<std::string(const vt::Match&)>& evaluator) const;

    // The pieces between matches, with the text of each successful capture group after its piece.
    std::vector<std::string> Split(std::string_view input) const;

    // Escapes \ * + ? | { [ ( ) ^ $ . # and white space so the text matches itself.
    static std::string Escape(std::string_view text);

    struct Impl;

private:
    std::shared_ptr<const Impl> m_impl;
};

} // namespace vt

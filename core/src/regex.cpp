/*
 * Compiles patterns with PCRE2 and offers searching, replacing and splitting on top, with groups
 * numbered the .NET way. The constructor fills one Impl; later operations only read it and write
 * to match data of their own. They first obtain well-formed UTF-8, because matching runs with
 * PCRE2's UTF check off, then search through Find, directly or by way of ForEachMatch. Match
 * objects keep byte offsets and share ownership of the searched string, while textual replacement
 * and splitting read the offsets straight from PCRE2. A time-out is enforced as a budget of
 * matching steps, not by a clock.
 */
#include "vt/regex.h"

#include "vt/encoding.h"
#include "vt/exception.h"
#include "vt/text.h"

// Has to precede the include: it maps the unsuffixed PCRE2 names to the 8-bit library, so offsets
// and lengths throughout are bytes.
#define PCRE2_CODE_UNIT_WIDTH 8
#include <pcre2.h>

#include <fmt/format.h>

#include <algorithm>
#include <limits>
#include <optional>

namespace vt {

namespace {

// One millisecond of time-out buys this many matching steps; without a time-out the budget is what
// one second buys, so no pattern can run away even when its author set no limit.
constexpr uint64_t StepsPerMillisecond = 10'000;
constexpr uint64_t DefaultMatchLimit = 10'000'000;
constexpr uint64_t MinimumMatchLimit = 10'000;
// Backtracking memory: enough for deep legitimate nesting, far below what would hurt the process.
constexpr uint32_t HeapLimitKiB = 256 * 1024;
// Caps the depth limit separately: the default budget of 10,000,000 steps still allows a depth of
// only 1,000,000.
constexpr uint32_t MaximumDepthLimit = 1'000'000;

constexpr std::string_view TimeoutMessage =
    "The RegEx engine has timed out while trying to match a pattern to an input string. This can occur for "
    "many reasons, including very large inputs or excessive backtracking caused by nested quantifiers, "
    "back-references and other factors.";

struct MatchDataCloser {
    void operator()(pcre2_match_data* data) const { pcre2_match_data_free(data); }
};
using MatchData = std::unique_ptr<pcre2_match_data, MatchDataCloser>;

struct JitStackCloser {
    void operator()(pcre2_jit_stack* stack) const { pcre2_jit_stack_free(stack); }
};

// JIT code runs on a stack of its own; each thread keeps one, so a shared pattern needs no locking.
pcre2_jit_stack* ThreadJitStack(void*) {
    // Created on a thread's first JIT match and freed when the thread ends. It starts at 32 KiB
    // and may grow to 4 MiB.
    thread_local std::unique_ptr<pcre2_jit_stack, JitStackCloser> stack(
        pcre2_jit_stack_create(32 * 1024, 4 * 1024 * 1024, nullptr));
    // If creation failed this is null, and PCRE2 then falls back to a small block on the machine
    // stack.
    return stack.get();
}

std::string PcreErrorText(int code) {
    PCRE2_UCHAR buffer[256];
    // The length excludes the terminating zero; a negative result means there is no usable text,
    // so the bare code is reported instead.
    const int length = pcre2_get_error_message(code, buffer, sizeof(buffer));
    if (length < 0) return fmt::format("error {}", code);
    return std::string(reinterpret_cast<const char*>(buffer), static_cast<size_t>(length));
}

// "missing closing parenthesis" -> "Missing closing parenthesis."
std::string AsSentence(std::string text) {
    // Only an ASCII letter is raised, by arithmetic, so the locale plays no part.
    if (!text.empty() && text[0] >= 'a' && text[0] <= 'z') text[0] = static_cast<char>(text[0] - 0x20);
    if (text.empty() || text.back() != '.') text.push_back('.');
    return text;
}

// Comparing with the flag, not with zero, means a combined flag counts only when all its bits are
// set.
bool Has(RegexOptions options, RegexOptions flag) {
    return (options & flag) == flag;
}

// Reads plain decimal digits as a group number below `count`. With a count of 3, "2" and "02" give
// 2, while "3", "-1" and "" give nothing.
std::optional<int32_t> NumberFromText(std::string_view text, size_t count) {
    // Nine digits reach at most 999,999,999, so the sum below cannot overflow int32_t.
    if (text.empty() || text.size() > 9) return std::nullopt;
    int32_t number = 0;
    for (const char c : text) {
        if (c < '0' || c > '9') return std::nullopt;
        number = number * 10 + (c - '0');
    }
    if (static_cast<size_t>(number) >= count) return std::nullopt;
    return number;
}

} // namespace

// State behind a Regex. The matching methods are const and change only the match data they are
// handed or create, so concurrent calls do not disturb each other.
struct Regex::Impl {
    std::string pattern;
    RegexOptions options = RegexOptions::None;
    TimeSpan timeout = TimeSpan::InfiniteTimeSpan();
    // Owned here and null until the constructor fills it in, so an exception halfway through
    // construction still releases whatever was already made.
    pcre2_code* code = nullptr;
    pcre2_match_context* matchContext = nullptr;
    // True only when the Compiled option was given and JIT compilation succeeded; otherwise Find
    // uses the interpreter.
    bool jit = false;
    // .NET numbers unnamed groups before named ones; index = .NET number, value = PCRE2 number.
    std::vector<uint32_t> pcreNumber;
    // index = .NET number; the name, or the number as text.
    std::vector<std::string> names;

    Impl() = default;
    // A copy would hold the same raw PCRE2 pointers and free them a second time.
    Impl(const Impl&) = delete;
    Impl& operator=(const Impl&) = delete;
    ~Impl() {
        pcre2_match_context_free(matchContext);
        pcre2_code_free(code);
    }

    // A name, or a number as text ("2" is group 2 even when that group has a name), as .NET reads them.
    std::optional<int32_t> GroupNumber(std::string_view name) const {
        // The number is tried first. Text that is not a valid number, or is too large, falls
        // through to the name search.
        if (const auto number = NumberFromText(name, names.size())) return number;
        for (size_t i = 0; i < names.size(); ++i)
            if (names[i] == name) return static_cast<int32_t>(i);
        return std::nullopt;
    }

    // Runs one search from `start`; false when nothing matches. Limits become the time-out exception.
    bool Find(std::string_view subject, size_t start, pcre2_match_data* data) const {
        // Neither call validates the subject: the direct JIT entry point skips the check and the
        // interpreter is told to. Callers must pass well-formed UTF-8 and a `start` on a character
        // boundary, or behaviour is undefined.
        const int rc = jit ? pcre2_jit_match(code, reinterpret_cast<PCRE2_SPTR>(subject.data()),
                                             subject.size(), start, 0, data, matchContext)
                           : pcre2_match(code, reinterpret_cast<PCRE2_SPTR>(subject.data()), subject.size(),
                                         start, PCRE2_NO_UTF_CHECK, data, matchContext);
        if (rc >= 0) return true;
        if (rc == PCRE2_ERROR_NOMATCH) return false;
        // Each of these codes means a resource budget ran out, not that the text fails to match,
        // so they must not be reported as false.
        if (rc == PCRE2_ERROR_MATCHLIMIT || rc == PCRE2_ERROR_DEPTHLIMIT || rc == PCRE2_ERROR_HEAPLIMIT ||
            rc == PCRE2_ERROR_JIT_STACKLIMIT)
            throw RegexMatchTimeoutException(std::string(TimeoutMessage));
        throw InvalidOperationException(
            fmt::format("Matching the pattern '{}' failed: {}", pattern, AsSentence(PcreErrorText(rc))));
    }

    // Copies offsets out of the match data into .NET group order. The result no longer depends on
    // `data`, which the next search may overwrite, and each group keeps the subject alive through
    // the shared pointer.
    vt::Match MakeMatch(const std::shared_ptr<const std::string>& subject, pcre2_match_data* data) const {
        const PCRE2_SIZE* ovector = pcre2_get_ovector_pointer(data);
        const uint32_t pairs = pcre2_get_ovector_count(data);
        vt::Match match;
        match.m_groups.m_groups.resize(pcreNumber.size());
        for (size_t number = 0; number < pcreNumber.size(); ++number) {
            Group& group = match.m_groups.m_groups[number];
            group.m_subject = subject;
            group.m_name = names[number];
            const uint32_t pcre = pcreNumber[number];
            // A group that took no part in the match, such as (b) in (a)|(b) against "a", has no
            // offsets and stays unsuccessful, but still appears with its name.
            if (pcre < pairs && ovector[2 * pcre] != PCRE2_UNSET) {
                group.m_success = true;
                group.m_index = ovector[2 * pcre];
                group.m_length = ovector[2 * pcre + 1] - ovector[2 * pcre];
            }
        }
        // The match is itself a Group, so it takes over group 0 and reports the extent of the
        // whole match.
        static_cast<Group&>(match) = match.m_groups.m_groups[0];
        return match;
    }

    // Sized from the pattern, which gives each capture group an offset pair.
    MatchData NewMatchData() const {
        MatchData data(pcre2_match_data_create_from_pattern(code, nullptr));
        if (!data) throw OutOfMemoryException();
        return data;
    }

    // Every match in order, .NET style: after an empty match the next search starts one character on.
    template <class Visit> void ForEachMatch(std::string_view subject, Visit visit) const {
        // One block serves all the searches, so a visitor must take what it needs from the offsets
        // before it returns.
        const MatchData data = NewMatchData();
        size_t start = 0;
        // `start` may equal the size, so an empty match at the very end is found. For a* on "baa"
        // the matches are empty at 0, "aa" at 1 to 3, and empty at 3.
        while (start <= subject.size() && Find(subject, start, data.get())) {
            const PCRE2_SIZE* ovector = pcre2_get_ovector_pointer(data.get());
            const size_t matchStart = ovector[0];
            const size_t matchEnd = ovector[1];
            visit(data.get());
            if (matchEnd > matchStart) {
                start = matchEnd;
            } else if (matchEnd >= subject.size()) {
                // An empty match at the end leaves no character to step over; going on would find
                // it again forever.
                break;
            } else {
                start = matchEnd;
                // Called for its effect on `start`, which moves past one whole character. Adding a
                // single byte could land inside a multi-byte sequence, which Find must not be
                // given.
                encoding::DecodeUtf8(subject, start);
            }
        }
    }
};

namespace {

// The searched text as well-formed UTF-8, copied only when it has to be repaired.
struct Subject {
    std::string repaired;
    // Views either the caller's input or `repaired`, so the caller's buffer has to outlive this
    // object.
    std::string_view text;
    // A copied `text` could still point into the `repaired` string of the source object.
    Subject(const Subject&) = delete;
    Subject& operator=(const Subject&) = delete;
    explicit Subject(std::string_view input) : text(input) {
        if (!encoding::IsValidUtf8(input)) {
            repaired = encoding::Utf8Sanitize(input);
            text = repaired;
        }
    }
};

// Always makes an owned string, unlike Subject, because Match objects hold on to the text after
// the caller's view may be gone.
std::shared_ptr<const std::string> SharedSubject(std::string_view input) {
    return std::make_shared<const std::string>(encoding::IsValidUtf8(input) ? std::string(input)
                                                                            : encoding::Utf8Sanitize(input));
}

uint32_t MatchLimitFor(TimeSpan timeout) {
    if (timeout == TimeSpan::InfiniteTimeSpan()) return DefaultMatchLimit;
    // Whole milliseconds only: 50 ms buys 500,000 steps, while half a millisecond divides to 0 and
    // is lifted to the minimum of 10,000. From 429,497 ms upwards the result stays at the 32-bit
    // maximum. The product cannot overflow, since the constructor bounds the time-out.
    const uint64_t milliseconds = static_cast<uint64_t>(timeout.Ticks() / TimeSpan::TicksPerMillisecond);
    const uint64_t steps = std::clamp<uint64_t>(milliseconds * StepsPerMillisecond, MinimumMatchLimit,
                                                std::numeric_limits<uint32_t>::max());
    return static_cast<uint32_t>(steps);
}

// A parsed replacement: literal runs and references to groups or to parts of the input.
struct ReplacementPart {
    // Literal uses `literal` and Group uses `group`; the other kinds need neither, as their text
    // depends on the match being replaced.
    enum class Kind { Literal, Group, Before, After, LastGroup, Input } kind = Kind::Literal;
    std::string literal;
    int32_t group = 0;
};

// Resolves group references once, before matching starts, into .NET numbers that are valid for
// this pattern. A reference that cannot be resolved is not an error: its dollar sign becomes
// literal and the characters after it are read as ordinary text.
std::vector<ReplacementPart> ParseReplacement(std::string_view replacement, const Regex::Impl& impl) {
    std::vector<ReplacementPart> parts;
    auto appendLiteral = [&parts](std::string_view text) {
        // Adjacent literal text is merged into one part, so a run of plain characters costs a
        // single append per match.
        if (parts.empty() || parts.back().kind != ReplacementPart::Kind::Literal) parts.push_back({});
        parts.back().literal.append(text);
    };
    auto isDigit = [](char c) { return c >= '0' && c <= '9'; };
    const auto groupCount = static_cast<int64_t>(impl.names.size());
    size_t i = 0;
    while (i < replacement.size()) {
        const char c = replacement[i];
        // A dollar sign in last position has nothing to refer to and is kept as text.
        if (c != '$' || i + 1 >= replacement.size()) {
            appendLiteral(replacement.substr(i, 1));
            ++i;
            continue;
        }
        const char next = replacement[i + 1];
        if (isDigit(next)) {
            size_t end = i + 1;
            int64_t number = 0;
            // Stops once the number exceeds the group count, so a long run of digits cannot
            // overflow. With groups 0 to 2, "$2a" is group 2 followed by "a", while "$12" is too
            // large and stays the text "$12".
            while (end < replacement.size() && isDigit(replacement[end]) && number <= groupCount)
                number = number * 10 + (replacement[end++] - '0');
            if (number < groupCount && (end >= replacement.size() || !isDigit(replacement[end]))) {
                parts.push_back({ReplacementPart::Kind::Group, {}, static_cast<int32_t>(number)});
                i = end;
            } else {
                appendLiteral("$");
                ++i;
            }
            continue;
        }
        if (next == '{') {
            // An unclosed brace or an unknown name falls through to the literal dollar sign below,
            // so "${nope}" comes out unchanged.
            const size_t close = replacement.find('}', i + 2);
            if (close != std::string_view::npos) {
                const std::string_view name = replacement.substr(i + 2, close - i - 2);
                if (const auto number = impl.GroupNumber(name)) {
                    parts.push_back({ReplacementPart::Kind::Group, {}, *number});
                    i = close + 1;
                    continue;
                }
            }
            appendLiteral("$");
            ++i;
            continue;
        }
        ReplacementPart::Kind kind = ReplacementPart::Kind::Literal;
        switch (next) {
        case '$':
            appendLiteral("$");
            i += 2;
            continue;
        case '&':
            parts.push_back({ReplacementPart::Kind::Group, {}, 0});
            i += 2;
            continue;
        case '`':
            kind = ReplacementPart::Kind::Before;
            break;
        case '\'':
            kind = ReplacementPart::Kind::After;
            break;
        case '+':
            kind = ReplacementPart::Kind::LastGroup;
            break;
        case '_':
            kind = ReplacementPart::Kind::Input;
            break;
        default:
            // Only the dollar sign is consumed; the next character goes through the loop again.
            appendLiteral("$");
            ++i;
            continue;
        }
        parts.push_back({kind, {}, 0});
        i += 2;
    }
    return parts;
}

// `pcre` is a PCRE2 number, already translated from the .NET one. A group that did not take part
// adds nothing.
void AppendGroup(std::string& out, std::string_view subject, const PCRE2_SIZE* ovector, uint32_t pairs,
                 uint32_t pcre) {
    if (pcre < pairs && ovector[2 * pcre] != PCRE2_UNSET)
        out.append(subject.substr(ovector[2 * pcre], ovector[2 * pcre + 1] - ovector[2 * pcre]));
}

} // namespace

// ---- Group ----

std::string Group::Value() const {
    if (!m_success || !m_subject) return {};
    return m_subject->substr(m_index, m_length);
}

// Offsets are stored in bytes and converted on request: in "éa" the "a" is at byte 2 but at UTF-16
// index 1.
int32_t Group::Index16() const {
    return m_subject ? text::Utf8ToUtf16Index(*m_subject, m_index) : 0;
}

int32_t Group::Length16() const {
    if (!m_success || !m_subject) return 0;
    return text::Utf16Length(std::string_view(*m_subject).substr(m_index, m_length));
}

// An unknown number yields a shared empty group instead of an exception, and the reference to it
// stays valid.
const Group& GroupCollection::operator[](int32_t number) const {
    static const Group missing;
    if (number < 0 || static_cast<size_t>(number) >= m_groups.size()) return missing;
    return m_groups[static_cast<size_t>(number)];
}

const Group& GroupCollection::operator[](std::string_view name) const {
    static const Group missing;
    // Same precedence as Regex::Impl::GroupNumber: a valid number wins over a group name.
    if (const auto number = NumberFromText(name, m_groups.size()))
        return m_groups[static_cast<size_t>(*number)];
    for (const Group& group : m_groups)
        if (group.Name() == name) return group;
    return missing;
}

// ---- Regex ----

Regex::Regex(std::string_view pattern, RegexOptions options, TimeSpan matchTimeout) {
    // Accepts the infinite value, or more than zero and at most 2,147,483,646 ms. MatchLimitFor
    // relies on this range.
    if (matchTimeout != InfiniteMatchTimeout() &&
        (matchTimeout <= TimeSpan::Zero() ||
         matchTimeout.Ticks() >
             int64_t{std::numeric_limits<int32_t>::max() - 1} * TimeSpan::TicksPerMillisecond))
        throw ArgumentOutOfRangeException("matchTimeout");

    auto impl = std::make_shared<Impl>();
    impl->pattern = std::string(pattern);
    impl->options = options;
    impl->timeout = matchTimeout;

    uint32_t flags = PCRE2_UTF | PCRE2_UCP | PCRE2_ALT_BSUX;
    if (Has(options, RegexOptions::IgnoreCase)) flags |= PCRE2_CASELESS;
    if (Has(options, RegexOptions::Multiline)) flags |= PCRE2_MULTILINE;
    if (Has(options, RegexOptions::Singleline)) flags |= PCRE2_DOTALL;
    // Plain parentheses stop capturing, while named groups still do.
    if (Has(options, RegexOptions::ExplicitCapture)) flags |= PCRE2_NO_AUTO_CAPTURE;
    if (Has(options, RegexOptions::IgnorePatternWhitespace)) flags |= PCRE2_EXTENDED;

    // Only LF ends a line, as in .NET, whatever PCRE2 was built with.
    pcre2_compile_context* compileContext = pcre2_compile_context_create(nullptr);
    if (compileContext == nullptr) throw OutOfMemoryException();
    pcre2_set_newline(compileContext, PCRE2_NEWLINE_LF);
    int errorCode = 0;
    PCRE2_SIZE errorOffset = 0;
    // The pattern's UTF-8 is checked here, so a malformed pattern ends in the ArgumentException
    // below.
    impl->code = pcre2_compile(reinterpret_cast<PCRE2_SPTR>(pattern.data()), pattern.size(), flags,
                               &errorCode, &errorOffset, compileContext);
    // Freed before the result is tested, so the throw below does not leak it.
    pcre2_compile_context_free(compileContext);
    // PCRE2 gives the offset in bytes; the message states it in UTF-16 units.
    if (impl->code == nullptr)
        throw ArgumentException(
            fmt::format("Invalid pattern '{}' at offset {}. {}", pattern,
                        text::Utf8ToUtf16Index(pattern, std::min(errorOffset, pattern.size())),
                        AsSentence(PcreErrorText(errorCode))));

    // A failed JIT compilation is not an error; the pattern then runs in the interpreter.
    if (Has(options, RegexOptions::Compiled))
        impl->jit = pcre2_jit_compile(impl->code, PCRE2_JIT_COMPLETE) == 0;

    impl->matchContext = pcre2_match_context_create(nullptr);
    if (impl->matchContext == nullptr) throw OutOfMemoryException();
    const uint32_t matchLimit = MatchLimitFor(matchTimeout);
    pcre2_set_match_limit(impl->matchContext, matchLimit);
    pcre2_set_depth_limit(impl->matchContext, std::min(matchLimit, MaximumDepthLimit));
    pcre2_set_heap_limit(impl->matchContext, HeapLimitKiB);
    // Registers the function, not a stack, so the stack is looked up on whichever thread is
    // matching.
    if (impl->jit) pcre2_jit_stack_assign(impl->matchContext, ThreadJitStack, nullptr);

    // Group numbering: unnamed groups keep their order and come first, named groups follow.
    uint32_t captureCount = 0;
    uint32_t nameCount = 0;
    uint32_t nameEntrySize = 0;
    PCRE2_SPTR nameTable = nullptr;
    pcre2_pattern_info(impl->code, PCRE2_INFO_CAPTURECOUNT, &captureCount);
    pcre2_pattern_info(impl->code, PCRE2_INFO_NAMECOUNT, &nameCount);
    pcre2_pattern_info(impl->code, PCRE2_INFO_NAMEENTRYSIZE, &nameEntrySize);
    pcre2_pattern_info(impl->code, PCRE2_INFO_NAMETABLE, &nameTable);
    // Indexed by PCRE2 number, with one extra slot for group 0; an empty string marks an unnamed
    // group.
    std::vector<std::string> pcreNames(captureCount + 1);
    for (uint32_t i = 0; i < nameCount; ++i) {
        const PCRE2_SPTR entry = nameTable + static_cast<size_t>(i) * nameEntrySize;
        // A table entry is the group number in two bytes, high byte first, followed by the
        // zero-terminated name.
        const uint32_t number = (uint32_t{entry[0]} << 8) | entry[1];
        if (number <= captureCount) pcreNames[number] = reinterpret_cast<const char*>(entry + 2);
    }
    // Group 0, the whole match, is the same in both schemes. For (?<y>a)(b), `pcreNumber` becomes
    // {0, 2, 1} and `names` {"0", "1", "y"}.
    impl->pcreNumber.push_back(0);
    impl->names.push_back("0");
    for (uint32_t number = 1; number <= captureCount; ++number) {
        if (!pcreNames[number].empty()) continue;
        // The size before the push is the .NET number about to be assigned, so this line has to
        // come before the next one.
        impl->names.push_back(std::to_string(impl->pcreNumber.size()));
        impl->pcreNumber.push_back(number);
    }
    // A second pass over the same numbers puts named groups after all unnamed ones, in pattern
    // order.
    for (uint32_t number = 1; number <= captureCount; ++number) {
        if (pcreNames[number].empty()) continue;
        impl->names.push_back(pcreNames[number]);
        impl->pcreNumber.push_back(number);
    }
    m_impl = std::move(impl);
}

const std::string& Regex::Pattern() const {
    return m_impl->pattern;
}
RegexOptions Regex::Options() const {
    return m_impl->options;
}
TimeSpan Regex::MatchTimeout() const {
    return m_impl->timeout;
}

// Needs no offsets afterwards, so valid input is searched in place without a copy.
bool Regex::IsMatch(std::string_view input) const {
    const Subject subject(input);
    const MatchData data = m_impl->NewMatchData();
    return m_impl->Find(subject.text, 0, data.get());
}

vt::Match Regex::Match(std::string_view input) const {
    const auto subject = SharedSubject(input);
    const MatchData data = m_impl->NewMatchData();
    if (!m_impl->Find(*subject, 0, data.get())) {
        // A failed match still lists every group, each failed, as .NET does.
        vt::Match failed;
        for (const std::string& name : m_impl->names) {
            Group group;
            group.m_subject = subject;
            group.m_name = name;
            failed.m_groups.m_groups.push_back(std::move(group));
        }
        // `names` always starts with "0", so element 0 exists even for a pattern without groups.
        static_cast<Group&>(failed) = failed.m_groups.m_groups[0];
        return failed;
    }
    return m_impl->MakeMatch(subject, data.get());
}

// All the matches share one copy of the text; without a match the vector is empty.
std::vector<vt::Match> Regex::Matches(std::string_view input) const {
    const auto subject = SharedSubject(input);
    std::vector<vt::Match> matches;
    m_impl->ForEachMatch(
        *subject, [&](pcre2_match_data* data) { matches.push_back(m_impl->MakeMatch(subject, data)); });
    return matches;
}

std::string Regex::Replace(std::string_view input, std::string_view replacement) const {
    const Subject subject(input);
    const std::string_view text = subject.text;
    // Parsed once up front and then replayed for each match.
    const std::vector<ReplacementPart> parts = ParseReplacement(replacement, *m_impl);
    std::string out;
    out.reserve(text.size());
    // End of the previous match, in bytes; text from here to the next match is copied unchanged.
    // Replacing (\d) in "a1b2" with "<$1>" gives "a<1>b<2>".
    size_t copied = 0;
    m_impl->ForEachMatch(text, [&](pcre2_match_data* data) {
        const PCRE2_SIZE* ovector = pcre2_get_ovector_pointer(data);
        const uint32_t pairs = pcre2_get_ovector_count(data);
        out.append(text.substr(copied, ovector[0] - copied));
        for (const ReplacementPart& part : parts) {
            switch (part.kind) {
            case ReplacementPart::Kind::Literal:
                out.append(part.literal);
                break;
            case ReplacementPart::Kind::Group:
                AppendGroup(out, text, ovector, pairs, m_impl->pcreNumber[static_cast<size_t>(part.group)]);
                break;
            case ReplacementPart::Kind::Before:
                out.append(text.substr(0, ovector[0]));
                break;
            case ReplacementPart::Kind::After:
                out.append(text.substr(ovector[1]));
                break;
            case ReplacementPart::Kind::LastGroup:
                // The highest .NET number, so a named group if there is one. With no groups this
                // is entry 0, the whole match; if the group took no part, nothing is added.
                AppendGroup(out, text, ovector, pairs, m_impl->pcreNumber.back());
                break;
            case ReplacementPart::Kind::Input:
                out.append(text);
                break;
            }
        }
        copied = ovector[1];
    });
    // Adds the tail, which is the entire text when nothing matched.
    out.append(text.substr(copied));
    return out;
}

std::string Regex::Replace(std::string_view input,
                           const std::function<std::string(const vt::Match&)>& evaluator) const {
    // The evaluator receives a Match and may keep it, so the text must be shared, not merely
    // viewed.
    const auto subject = SharedSubject(input);
    const std::string_view text = *subject;
    std::string out;
    out.reserve(text.size());
    size_t copied = 0;
    m_impl->ForEachMatch(text, [&](pcre2_match_data* data) {
        const vt::Match match = m_impl->MakeMatch(subject, data);
        out.append(text.substr(copied, match.Index() - copied));
        // Runs between two searches; an exception from the evaluator leaves Replace and discards
        // the partial output.
        out.append(evaluator(match));
        copied = match.Index() + match.Length();
    });
    out.append(text.substr(copied));
    return out;
}

// Returns the text between matches, with the captured groups inserted after each piece. Splitting
// "a1b2" on (\d) gives "a", "1", "b", "2", "". An empty pattern on "ab" gives "", "a", "b", "".
std::vector<std::string> Regex::Split(std::string_view input) const {
    const Subject subject(input);
    const std::string_view text = subject.text;
    std::vector<std::string> pieces;
    size_t previous = 0;
    m_impl->ForEachMatch(text, [&](pcre2_match_data* data) {
        const PCRE2_SIZE* ovector = pcre2_get_ovector_pointer(data);
        const uint32_t pairs = pcre2_get_ovector_count(data);
        pieces.emplace_back(text.substr(previous, ovector[0] - previous));
        previous = ovector[1];
        // Starts at 1 because the separator itself is dropped. Groups come in .NET order, and
        // those that took no part are left out, so the number of pieces can vary between matches.
        for (size_t number = 1; number < m_impl->pcreNumber.size(); ++number) {
            const uint32_t pcre = m_impl->pcreNumber[number];
            if (pcre < pairs && ovector[2 * pcre] != PCRE2_UNSET)
                pieces.emplace_back(
                    text.substr(ovector[2 * pcre], ovector[2 * pcre + 1] - ovector[2 * pcre]));
        }
    });
    // Added even when empty, so the result has at least one element; input without a match comes
    // back whole.
    pieces.emplace_back(text.substr(previous));
    return pieces;
}

std::string Regex::Escape(std::string_view text) {
    std::string out;
    out.reserve(text.size() + 8);
    for (const char c : text) {
        switch (c) {
        case '\\':
        case '*':
        case '+':
        case '?':
        case '|':
        case '{':
        case '[':
        case '(':
        case ')':
        case '^':
        case '$':
        case '.':
        // This and the space matter under IgnorePatternWhitespace, where unescaped they would
        // start a comment or be skipped.
        case '#':
        case ' ':
            out.push_back('\\');
            out.push_back(c);
            break;
        case '\t':
            out.append("\\t");
            break;
        case '\n':
            out.append("\\n");
            break;
        case '\r':
            out.append("\\r");
            break;
        case '\f':
            out.append("\\f");
            break;
        default:
            out.push_back(c);
        }
    }
    return out;
}

} // namespace vt

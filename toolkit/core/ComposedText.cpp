/*
 * Splits a template at the middle dots that stand outside braces, has a callback fill each part,
 * and joins the parts that come back with text. Split pairs each part with the separator in front
 * of it, and Compose relies on that pairing: a part that drops out takes its separator along. The
 * helpers step through UTF-8 in both directions, so that white space of more than one byte is
 * recognised on either side of a dot.
 */
#include "Toolkit/Core/ComposedText.h"

#include "vt/exception.h"
#include "vt/text.h"

namespace Vantrel {

namespace {

constexpr std::string_view MiddleDot = "\u00B7";

// The length in bytes of the UTF-8 sequence that starts at i (1 for a stray byte).
std::size_t SequenceLength(std::string_view text, std::size_t i) {
    const auto lead = static_cast<unsigned char>(text[i]);
    std::size_t length = lead < 0x80             ? 1
                         : (lead & 0xE0) == 0xC0 ? 2
                         : (lead & 0xF0) == 0xE0 ? 3
                         : (lead & 0xF8) == 0xF0 ? 4
                                                 : 1;
    return i + length <= text.size() ? length : 1;
}

char32_t CodepointAt(std::string_view text, std::size_t i, std::size_t length) {
    const auto lead = static_cast<unsigned char>(text[i]);
    if (length == 1) return lead;
    // The shift leaves the payload bits of the lead byte: 0x1F for two bytes, 0x0F for three, 0x07
    // for four.
    char32_t cp = lead & (0x7F >> length);
    for (std::size_t k = 1; k < length; ++k)
        cp = (cp << 6) | (static_cast<unsigned char>(text[i + k]) & 0x3F);
    return cp;
}

// The start of the sequence that ends just before i.
std::size_t PreviousStart(std::string_view text, std::size_t i) {
    // Needs i > 0. The walk back covers at most four bytes, the longest UTF-8 sequence.
    std::size_t start = i - 1;
    while (start > 0 && i - start < 4 && (static_cast<unsigned char>(text[start]) & 0xC0) == 0x80)
        --start;
    return start;
}

bool IsWhiteSpaceBefore(std::string_view text, std::size_t i, std::size_t& start) {
    start = PreviousStart(text, i);
    return vt::text::IsWhiteSpace(CodepointAt(text, start, i - start));
}

} // namespace

std::vector<std::pair<std::string, std::string>> ComposedText::Split(std::string_view templateText) {
    std::vector<std::pair<std::string, std::string>> pairs;
    std::string separator;
    std::size_t partStart = 0;
    int depth = 0;
    for (std::size_t i = 0; i < templateText.size();) {
        const char c = templateText[i];
        if (c == '{') {
            ++depth;
        } else if (c == '}') {
            // A stray closing brace must not take depth below zero, or the dots after it would no
            // longer separate.
            if (depth > 0) --depth;
        } else if (depth == 0 && templateText.substr(i).starts_with(MiddleDot)) {
            std::size_t partEnd = i;
            std::size_t previous = 0;
            while (partEnd > partStart && IsWhiteSpaceBefore(templateText, partEnd, previous) &&
                   previous >= partStart)
                partEnd = previous;
            std::size_t next = i + MiddleDot.size();
            while (next < templateText.size()) {
                const std::size_t length = SequenceLength(templateText, next);
                if (!vt::text::IsWhiteSpace(CodepointAt(templateText, next, length))) break;
                next += length;
            }
            // The white space around the dot goes to the separator: "{a} · {b}" gives an empty
            // separator with "{a}", then " · " with "{b}".
            pairs.emplace_back(std::move(separator),
                               std::string(templateText.substr(partStart, partEnd - partStart)));
            separator = std::string(templateText.substr(partEnd, next - partEnd));
            partStart = next;
            i = next;
            continue;
        }
        i += SequenceLength(templateText, i);
    }
    pairs.emplace_back(std::move(separator), std::string(templateText.substr(partStart)));
    return pairs;
}

std::string ComposedText::Compose(std::string_view templateText, const FillFunction& fill) {
    if (!fill) throw vt::ArgumentNullException("fill");
    auto pairs = Split(templateText);
    // Without a separating dot the filled text is returned as it is, not trimmed.
    if (pairs.size() == 1) return fill(std::string(templateText));
    std::string composed;
    std::string lastKept;
    bool keptAny = false;
    for (const auto& [separator, part] : pairs) {
        std::string shown = vt::text::Trim(fill(part));
        // Compares with the last part kept, not the last one seen: A, empty, A gives one A, while
        // A, B, A keeps all three.
        if (shown.empty() || (keptAny && shown == lastKept)) continue;
        if (keptAny) composed += separator;
        composed += shown;
        lastKept = std::move(shown);
        keptAny = true;
    }
    return composed;
}

} // namespace Vantrel

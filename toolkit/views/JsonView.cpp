/*
 * Shows JSON in a scrolling card with coloured tokens and foldable regions. SetText gives the text
 * and its tokens to the hosted TextHost and finds the fold regions. Changes to text or folds only
 * mark the list of visible lines as stale, and Visible rebuilds it at the next use. Tokenize
 * records positions in UTF-16 units, used for lines and columns, and in bytes, used to slice the
 * UTF-8 text.
 */
#include "Toolkit/Views/JsonView.h"
#include "Toolkit/Core/Theme.h"
#include "Toolkit/Core/TypographyTokens.h"

#include "Gfx/FontManager.h"

#include "vt/encoding.h"
#include "vt/text.h"

#include <array>

namespace Vantrel {

namespace {

constexpr float CardRadius = 8;
constexpr float ScrollBarRoom = 14;

// UTF-16 units of the character whose UTF-8 sequence starts with this byte; 0 for continuation bytes.
constexpr int32_t Utf16UnitsOfByte(unsigned char b) {
    // The sum over a sequence is right for the whole character: two bytes give 1 + 0, and four
    // bytes give 2 + 0 + 0 + 0, a surrogate pair.
    if ((b & 0xC0) == 0x80) return 0;
    return b >= 0xF0 ? 2 : 1;
}

constexpr bool IsAsciiDigit(char c) {
    return c >= '0' && c <= '9';
}
constexpr bool IsAsciiLetter(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

} // namespace

JsonView::JsonView() : m_scroll(std::make_shared<ScrollView>()), m_host(std::make_shared<TextHost>(*this)) {
    SetCornerRadius(CardRadius);
    m_scroll->SetCornerRadius(CardRadius);
    m_scroll->SetContentInsetRight(ScrollBarRoom);
    m_scroll->SetContent(m_host);
    Children().Add(m_scroll);
}

void JsonView::SetText(std::string value) {
    if (value == m_text) return;
    m_text = std::move(value);
    // Text and tokens of the host have to change together, because the byte offsets in the tokens
    // index this very text.
    m_host->m_text = m_text;
    m_host->m_tokens = Tokenize(m_text);
    m_regions = JsonFolding::Regions(m_text);
    // Needs the new regions. A fold survives a text change if some region still starts on its line
    // number; the others are dropped.
    std::erase_if(m_collapsed,
                  [this](int32_t line) { return JsonFolding::RegionStartingAt(m_regions, line) == nullptr; });
    m_visibleStale = true;
}

void JsonView::SetShowFolding(bool value) {
    // The collapsed lines are kept while folding is off, so switching it on again brings the same
    // folds back.
    m_showFolding = value;
    m_visibleStale = true;
}

void JsonView::ToggleFold(int32_t line) {
    if (!m_showFolding || JsonFolding::RegionStartingAt(m_regions, line) == nullptr) return;
    // erase returns 0 if the line was not collapsed, and then it is inserted.
    if (!m_collapsed.erase(line)) m_collapsed.insert(line);
    m_visibleStale = true;
}

// The result refers to the cache, so its contents change when a later call rebuilds the list.
const std::vector<int32_t>& JsonView::Visible() const {
    if (m_visibleStale) {
        m_visible = JsonFolding::VisibleLines(LineCount(), m_regions,
                                              m_showFolding ? m_collapsed : std::set<int32_t>{});
        m_visibleStale = false;
    }
    return m_visible;
}

// Walks all lines beside the ascending visible list. With 8 lines and 0, 1, 2, 6, 7 visible, the
// result is 3, 4, 5.
std::set<int32_t> JsonView::HiddenLines() const {
    std::set<int32_t> hidden;
    if (!m_showFolding) return hidden;
    const auto& visible = Visible();
    size_t k = 0;
    for (int32_t line = 0; line < LineCount(); ++line) {
        if (k < visible.size() && visible[k] == line) {
            ++k;
            continue;
        }
        hidden.insert(hidden.end(), line);
    }
    return hidden;
}

std::optional<Gfx::Color> JsonView::TokenColor(TokenKind kind, bool dark) {
    switch (kind) {
    case TokenKind::Key:
        return Gfx::Color(dark ? 0xFFC58AF9 : 0xFF8A2BA6);
    case TokenKind::String:
        return Gfx::Color(dark ? 0xFF92C353 : 0xFF1E7A34);
    case TokenKind::Number:
        return Gfx::Color(dark ? 0xFFE5C07B : 0xFFB45D0E);
    case TokenKind::Keyword:
        return Gfx::Color(dark ? 0xFF79B8FF : 0xFF0B5CC4);
    case TokenKind::Punctuation:
        break;
    }
    return std::nullopt;
}

std::optional<Gfx::Color> JsonView::Resolve(TokenKind kind, bool dark) const {
    const std::optional<Gfx::Color>* custom = nullptr;
    switch (kind) {
    case TokenKind::Key:
        custom = &m_keyColor;
        break;
    case TokenKind::String:
        custom = &m_stringColor;
        break;
    case TokenKind::Number:
        custom = &m_numberColor;
        break;
    case TokenKind::Keyword:
        custom = &m_keywordColor;
        break;
    case TokenKind::Punctuation:
        return std::nullopt;
    }
    // A colour set on the view goes before the built-in one. Punctuation has returned by now, so
    // custom points to a member here.
    return custom->has_value() ? *custom : TokenColor(kind, dark);
}

Gfx::Color JsonView::ResolveBackground(const ColorTokens& colors) const {
    // Zero alpha makes the card fully transparent, even if a background has been set.
    if (m_chromeless) return Gfx::Color(0x00FFFFFF);
    return Background().value_or(colors.Surface);
}

void JsonView::Layout() {
    m_scroll->Place(m_scroll->AlignInSlot(Bounds()));
    Panel::Layout();
}

const std::shared_ptr<Gfx::Typeface>& JsonView::SharedTypeface() {
    static const std::shared_ptr<Gfx::Typeface> face = [] {
        auto& fonts = Gfx::FontManager::Default();
        for (const auto* family : {"Menlo", "Consolas", "Courier New"}) {
            auto match = fonts.MatchFamilyStyle(family, Gfx::FontStyle::Normal());
            // The name is compared because a match may be a substitute from another family, which
            // would end the search before the next name is tried.
            if (match && vt::text::EqualsIgnoreCase(match->FamilyName(), family)) return match;
        }
        // None of them on this system: the installed fixed-pitch face the theme also falls back to.
        return FontDefaults::ResolveMono(Gfx::Typeface::Default());
    }();
    return face;
}

// One pass that fills three parallel arrays: entry k of Tokens, TokenByteStarts and TokenByteEnds
// describes the same token. Malformed JSON is still split into tokens, without an error.
JsonView::Tokenized JsonView::Tokenize(std::string_view text) {
    Tokenized out;
    out.Tokens.reserve(text.size() / 4);
    out.TokenByteStarts.reserve(text.size() / 4);
    out.TokenByteEnds.reserve(text.size() / 4);
    const size_t n = text.size();
    int32_t u16 = 0;
    size_t i = 0;
    // Takes the end of the token from i and u16, so it must be called after stepping past the
    // token. The string "é" with its quotes has byte range 0 to 4 but a length of 3 units.
    auto push = [&](size_t byteStart, int32_t unitStart, TokenKind kind) {
        out.Tokens.push_back({unitStart, u16 - unitStart, kind});
        out.TokenByteStarts.push_back(static_cast<uint32_t>(byteStart));
        out.TokenByteEnds.push_back(static_cast<uint32_t>(i));
    };
    // Advances one byte, keeping the UTF-16 position.
    auto step = [&] { u16 += Utf16UnitsOfByte(static_cast<unsigned char>(text[i++])); };
    while (i < n) {
        const char c = text[i];
        const size_t byteStart = i;
        const int32_t unitStart = u16;
        if (c == '\n') {
            step();
            // The entry is the position just after the newline, in units here and in bytes below.
            out.LineStarts.push_back(u16);
            out.LineByteStarts.push_back(static_cast<uint32_t>(i));
        } else if (c == '"') {
            step();
            while (i < n && text[i] != '\n') {
                const char s = text[i];
                step();
                if (s == '"') break;
                // Consuming the character after a backslash keeps \" from closing the string. A
                // newline ends the token even when escaped, so no string spans two lines.
                if (s == '\\' && i < n && text[i] != '\n') step();
            }
            // Finish a character the backslash skipped into.
            while (i < n && (static_cast<unsigned char>(text[i]) & 0xC0) == 0x80)
                step();
            // Looks ahead without moving i. Only spaces and tabs are passed over, so a string
            // whose colon stands on the next line counts as String, not Key.
            size_t look = i;
            while (look < n && (text[look] == ' ' || text[look] == '\t'))
                ++look;
            push(byteStart, unitStart, look < n && text[look] == ':' ? TokenKind::Key : TokenKind::String);
        } else if (IsAsciiDigit(c) || (c == '-' && i + 1 < n && IsAsciiDigit(text[i + 1]))) {
            step();
            // Takes a run of number characters without checking its form, so 1-2e+5 is a single
            // token. A minus without a digit after it falls through to Punctuation.
            while (i < n && (IsAsciiDigit(text[i]) || text[i] == '+' || text[i] == '-' || text[i] == '.' ||
                             text[i] == 'e' || text[i] == 'E'))
                step();
            push(byteStart, unitStart, TokenKind::Number);
        } else if (IsAsciiLetter(c)) {
            while (i < n && IsAsciiLetter(text[i]))
                step();
            // Any run of ASCII letters counts, not just true, false and null.
            push(byteStart, unitStart, TokenKind::Keyword);
        } else if (c == ' ' || c == '\t' || c == '\r' || c == '\v' || c == '\f') {
            step();
        } else if (static_cast<unsigned char>(c) < 0x80) {
            step();
            push(byteStart, unitStart, TokenKind::Punctuation);
        } else {
            // One character, counted as the text is shown: a stray continuation byte or any other
            // malformed sequence is one replacement character, never a token of no width.
            size_t next = i;
            const char32_t cp = vt::encoding::DecodeUtf8(text, next);
            i = next;
            u16 += cp >= 0x10000 ? 2 : 1;
            // White space outside ASCII still advances both positions, but yields no token.
            if (!vt::text::IsWhiteSpace(cp)) push(byteStart, unitStart, TokenKind::Punctuation);
        }
    }
    return out;
}

} // namespace Vantrel

/*
 * Draws a round avatar, either from an image or as a coloured disc with initials, and adds a
 * presence dot when a status is set. The initials and the disc's colour are worked out from the
 * name unless they are given explicitly. The same name therefore gets the same colour wherever it
 * appears, with nothing stored. All sizes in OnDraw scale with the radius of the largest circle
 * that fits the bounds, apart from a few fixed edge widths.
 */
#include "Toolkit/Controls/Avatar.h"
#include "Toolkit/Core/GlyphFallback.h"
#include "Toolkit/Core/Theme.h"

#include "Gfx/Canvas.h"

#include "vt/encoding.h"
#include "vt/text.h"

#include <algorithm>
#include <array>
#include <cstdint>

namespace Vantrel {

namespace {

constexpr std::array<Gfx::Color, 6> Palette{0xFF3574F0, 0xFF7C3AED, 0xFF0F8A65,
                                            0xFFC2410C, 0xFFB91C6C, 0xFF0E7490};

// The first character of a word: its first code point, so a letter outside the basic plane is not
// cut in half.
std::string FirstCharacter(std::string_view word) {
    // The word must not be empty; ResolveInitials drops empty parts before it calls this. The lead
    // byte of UTF-8 tells the length: 0xC3 shifted right by 5 is 6, so the character has two
    // bytes.
    const auto lead = static_cast<unsigned char>(word.front());
    size_t length = 1;
    if ((lead >> 5) == 0x6)
        length = 2;
    else if ((lead >> 4) == 0xE)
        length = 3;
    else if ((lead >> 3) == 0x1E)
        length = 4;
    // The limit keeps a sequence that is cut off at the end of the word within the word.
    return std::string(word.substr(0, std::min(length, word.size())));
}

} // namespace

Avatar::Avatar() {
    SetIsHitTestVisible(false);
}

// Explicit initials are used whole, in upper case. Otherwise the first and the last word count, so
// "north sea trading" gives NT and a single word gives one letter. A blank name gives an empty
// result, and the disc stays without text.
std::string Avatar::ResolveInitials() const {
    if (!m_initials.empty()) return vt::text::ToUpperInvariant(m_initials);
    auto parts = vt::text::Split(m_name, ' ', vt::StringSplitOptions::RemoveEmptyEntries);
    if (parts.empty()) return {};
    std::string initials = FirstCharacter(parts.front());
    if (parts.size() > 1) initials += FirstCharacter(parts.back());
    return vt::text::ToUpperInvariant(initials);
}

// Works on UTF-16 units in unsigned arithmetic, where overflow wraps by definition. The name "A"
// gives 17 * 31 + 65 = 592, and 592 % 6 picks colour 4. Changing the seed, the factor or the
// encoding would give existing names new colours.
int32_t Avatar::StableHash(std::string_view text) {
    uint32_t hash = 17;
    for (char16_t unit : vt::encoding::Utf8ToUtf16(text))
        hash = hash * 31u + unit;
    return static_cast<int32_t>(hash);
}

Gfx::Color Avatar::ResolveColor() const {
    if (m_background) return *m_background;
    const int32_t hash = StableHash(m_name);
    // The magnitude as unsigned, so the one hash whose absolute value has no 32-bit form (−2^31) still
    // picks a colour (index 2) instead of overflowing.
    const uint32_t magnitude = hash < 0 ? 0u - static_cast<uint32_t>(hash) : static_cast<uint32_t>(hash);
    return Palette[magnitude % Palette.size()];
}

void Avatar::OnDraw(Gfx::Canvas& canvas) {
    const auto& theme = Theme();
    const auto& b = Bounds();
    const float r = std::min(b.Width(), b.Height()) / 2;
    if (r <= 0) return;
    const float cx = b.CenterX();
    const float cy = b.CenterY();
    const Gfx::Rect square{cx - r, cy - r, cx + r, cy + r};

    if (m_source) {
        // The clip has to be undone before the presence dot is drawn, because the dot reaches
        // beyond the circle.
        const int saved = canvas.Save();
        canvas.ClipRoundRect(Gfx::RoundRect(square, r), true);
        canvas.DrawImageRect(*m_source, square, Gfx::SamplingOptions::LinearMipmapLinear());
        canvas.RestoreToCount(saved);
    } else {
        canvas.DrawCircle(cx, cy, r, Gfx::Paint(ResolveColor(), true));
        const auto initials = ResolveInitials();
        if (!initials.empty()) {
            const auto font = theme.Typography.Font(0.85f * r);
            const auto metrics = font.Metrics();
            GlyphFallback::Draw(canvas, initials, cx, cy - (metrics.Ascent + metrics.Descent) / 2,
                                Gfx::TextAlign::Center, font, Gfx::Paint(Gfx::Colors::White, true));
        }
    }

    if (m_presence == PresenceStatus::None) return;
    // For a radius of 50 the dot has a radius of 14 and sits 34 to the right of and below the
    // centre. A disc 2 larger in the background colour goes under it, to set it off from the
    // avatar.
    const float p = 0.28f * r;
    const float dx = cx + 0.68f * r;
    const float dy = cy + 0.68f * r;
    canvas.DrawCircle(dx, dy, p + 2, Gfx::Paint(theme.Colors.AppBackground, true));
    switch (m_presence) {
    case PresenceStatus::Online:
        canvas.DrawCircle(dx, dy, p, Gfx::Paint(0xFF22A55A, true));
        break;
    case PresenceStatus::Away:
        canvas.DrawCircle(dx, dy, p, Gfx::Paint(0xFFE0A800, true));
        break;
    case PresenceStatus::Busy:
        canvas.DrawCircle(dx, dy, p, Gfx::Paint(0xFFD2354B, true));
        break;
    case PresenceStatus::Offline:
        // The stroke is 2 wide and reaches 1 to each side of its path, so the radius p - 1 gives
        // the hollow ring the same outer size as the filled dots.
        canvas.DrawCircle(dx, dy, p - 1, Gfx::Paint::MakeStroke(theme.Colors.TextMuted, 2));
        break;
    default:
        break;
    }
}

} // namespace Vantrel

/*
 * Draws a path of crumbs separated by chevrons and raises ItemClicked with an item index when one
 * before the last is followed by pointer or keyboard. Arrange works out the visible row from the
 * items, font and bounds, collapsing or cutting crumbs that do not fit. Drawing, hit testing and
 * key handling each call it, so they agree on what is where. A position in that row is not an item
 * index once crumbs are collapsed; Placed::Index links the two, and m_keyboardCrumb holds a row
 * position.
 */
#include "Toolkit/Controls/Breadcrumb.h"

#include "Toolkit/Core/GlyphFallback.h"
#include "Toolkit/Controls/IconRenderer.h"
#include "Toolkit/Core/TextElide.h"
#include "Toolkit/Core/Theme.h"

#include "Gfx/Canvas.h"

namespace Vantrel {

namespace {

constexpr float TextInset = 4;
constexpr float ChevronSize = 12;
constexpr float ChevronInset = 3;
constexpr float ChevronStroke = 1.4f;

// Lays crumbs out from left with the spacing the drawing uses; Width is the text's own width.
std::vector<Breadcrumb::Placed> PlaceFrom(std::vector<Breadcrumb::Placed> crumbs, float left) {
    for (auto& crumb : crumbs) {
        crumb.Left = left;
        left += crumb.Width + Breadcrumb::TextPad + Breadcrumb::ChevronAdvance;
    }
    return crumbs;
}

// Two crumbs 30 and 50 wide take 80 plus two TextPad and one ChevronAdvance, as no chevron follows
// the last crumb.
float Extent(const std::vector<Breadcrumb::Placed>& crumbs) {
    float total = 0;
    for (const auto& crumb : crumbs)
        total += crumb.Width + Breadcrumb::TextPad;
    return crumbs.empty() ? 0 : total + Breadcrumb::ChevronAdvance * float(crumbs.size() - 1);
}

} // namespace

Breadcrumb::Breadcrumb() {
    SetIsFocusable(true);
}

void Breadcrumb::SetItems(std::vector<std::string> value) {
    m_items = std::move(value);
    // The old position belonged to a row that no longer exists; -1 means no crumb is picked.
    m_keyboardCrumb = -1;
}

std::vector<Breadcrumb::Placed> Breadcrumb::Arrange() const {
    std::vector<Placed> crumbs;
    const int32_t n = int32_t(m_items.size());
    if (n == 0) return crumbs;
    const Gfx::Font font = Theme().Typography.Font(m_fontSize);
    for (int32_t i = 0; i < n; ++i) {
        const auto& text = m_items[std::size_t(i)];
        crumbs.push_back({i, text, 0, GlyphFallback::Measure(text, font), false});
    }
    const float available = Bounds().Width();
    // An element not laid out yet has no width to overflow.
    if (available <= 0 || Extent(crumbs) <= available) return PlaceFrom(std::move(crumbs), Bounds().Left);

    // Collapse the crumbs after the first, shallowest first, into one that leads to the deepest of
    // them, until the row fits.
    const float ellipsisWidth = GlyphFallback::Measure(TextElide::Ellipsis, font);
    std::vector<Placed> collapsed = crumbs;
    // With five items the first pass gives 0, …, 2, 3, 4 and the last gives 0, …, 4. The collapsed
    // crumb carries hiddenTo as its index, so following it in that last row leads to item 3. With
    // one or two items the loop does not run and collapsed stays the full row.
    for (int32_t hiddenTo = 1; hiddenTo <= n - 2; ++hiddenTo) {
        collapsed.clear();
        collapsed.push_back(crumbs.front());
        collapsed.push_back({hiddenTo, std::string(TextElide::Ellipsis), 0, ellipsisWidth, true});
        collapsed.insert(collapsed.end(), crumbs.begin() + hiddenTo + 1, crumbs.end());
        if (Extent(collapsed) <= available) return PlaceFrom(std::move(collapsed), Bounds().Left);
    }
    // Still too wide: cut the current crumb to what is left; when not even a cut of it fits beside
    // the root, the root goes into the collapsed crumb too.
    const auto cutLast = [&](std::vector<Placed>& row) {
        Placed& last = row.back();
        // What the rest of the row needs, chevrons included. If that is 120 of 200 available, the
        // last crumb's text may take 80 - TextPad. The cut starts from the full text in crumbs, so
        // a failed try on one row does not affect the next.
        const float others = Extent(row) - last.Width - TextPad;
        auto fitted = TextElide::Fit(crumbs.back().Text, font, available - others - TextPad);
        if (!fitted || fitted->empty()) return false;
        last.Text = std::move(*fitted);
        last.Width = GlyphFallback::Measure(last.Text, font);
        return true;
    };
    if (cutLast(collapsed)) return PlaceFrom(std::move(collapsed), Bounds().Left);
    std::vector<Placed> minimal;
    if (n >= 2) minimal.push_back({n - 2, std::string(TextElide::Ellipsis), 0, ellipsisWidth, true});
    minimal.push_back(crumbs.back());
    if (!cutLast(minimal)) {
        // The last crumb stays in the row even with no text, because drawing and key handling take
        // the final entry to be the current location.
        minimal.back().Text.clear();
        minimal.back().Width = 0;
    }
    return PlaceFrom(std::move(minimal), Bounds().Left);
}

int32_t Breadcrumb::CrumbAt(float x) const {
    for (const auto& crumb : Arrange()) {
        // The range includes the crumb's padding but not the chevron after it, so a press on a
        // chevron yields -1.
        if (x >= crumb.Left && x < crumb.Left + crumb.Width + TextPad) return crumb.Index;
    }
    return -1;
}

void Breadcrumb::OnDraw(Gfx::Canvas& canvas) {
    const auto crumbs = Arrange();
    if (crumbs.empty()) return;
    const auto& theme = Theme();
    const auto& colors = theme.Colors;
    const Gfx::Font font = theme.Typography.Font(m_fontSize);
    const auto metrics = font.Metrics();
    const auto& b = Bounds();
    const float middle = (b.Top + b.Bottom) / 2;
    const float baseline = middle - (metrics.Ascent + metrics.Descent) / 2;
    const bool enabled = IsEffectivelyEnabled();
    for (std::size_t i = 0; i < crumbs.size(); ++i) {
        const auto& crumb = crumbs[i];
        const bool isLast = i + 1 == crumbs.size();
        Gfx::Color color = colors.TextDisabled;
        if (enabled) color = isLast ? colors.Text : IsHovered() ? colors.Accent : colors.AccentText;
        GlyphFallback::Draw(canvas, crumb.Text, crumb.Left + TextInset, baseline, Gfx::TextAlign::Left, font,
                            Gfx::Paint(color, true));
        // The ring compares row positions, so it can also surround the collapsed crumb.
        if (IsFocused() && m_keyboardCrumb == int32_t(i)) {
            const auto ring =
                Gfx::Rect::FromLTRB(crumb.Left, b.Top + 2, crumb.Left + crumb.Width + TextPad, b.Bottom - 2);
            canvas.DrawRoundRect(ring, 3, 3, Gfx::Paint::MakeStroke(colors.Accent, 1));
        }
        if (isLast) break;
        const float x = crumb.Left + crumb.Width + TextPad;
        IconRenderer::Draw(
            canvas, IconGlyph::ChevronRight,
            Gfx::Rect::FromXYWH(x + ChevronInset, middle - ChevronSize / 2, ChevronSize, ChevronSize),
            enabled ? colors.TextDisabled : colors.BorderDisabled, ChevronStroke);
    }
}

void Breadcrumb::OnPointerDown(const PointerEvent& e) {
    m_lastDownX = e.X;
    m_hasDown = true;
}

void Breadcrumb::OnClick() {
    // A click carries no position of its own; it uses the x stored by OnPointerDown.
    if (!m_hasDown) return;
    const int32_t index = CrumbAt(m_lastDownX);
    // The last item is the current location and leads nowhere. A collapsed crumb passes, since its
    // index is that of the deepest item it hides.
    if (index >= 0 && index < int32_t(m_items.size()) - 1) ItemClicked.Raise(index);
}

void Breadcrumb::OnFocusGained() {
    // Start on the crumb one step up from the current location: the usual way back.
    const int32_t clickable = int32_t(Arrange().size()) - 1;
    // With a single crumb there is nothing to follow, so none is picked.
    m_keyboardCrumb = clickable > 0 ? clickable - 1 : -1;
}

bool Breadcrumb::OnKeyDown(const KeyEvent& e) {
    const auto crumbs = Arrange();
    // Every crumb but the current location can be followed.
    const int32_t clickable = int32_t(crumbs.size()) - 1;
    if (clickable <= 0 || e.Modifiers != KeyModifiers::None) return false;
    // The row may have become shorter since the last key, for example after a resize, so the
    // position is pulled back into range. Four visible crumbs allow positions 0 to 2.
    if (m_keyboardCrumb >= clickable) m_keyboardCrumb = clickable - 1;
    switch (e.Key) {
    case Key::Left:
        m_keyboardCrumb = m_keyboardCrumb < 0 ? clickable - 1 : std::max(0, m_keyboardCrumb - 1);
        return true;
    case Key::Right:
        m_keyboardCrumb = m_keyboardCrumb < 0 ? 0 : std::min(clickable - 1, m_keyboardCrumb + 1);
        return true;
    case Key::Home:
        m_keyboardCrumb = 0;
        return true;
    case Key::End:
        m_keyboardCrumb = clickable - 1;
        return true;
    case Key::Enter:
    case Key::Space:
        if (m_keyboardCrumb < 0) return false;
        // The row position is turned back into an item index here: position 1 in the row 0, …, 4
        // raises 3.
        ItemClicked.Raise(crumbs[std::size_t(m_keyboardCrumb)].Index);
        return true;
    default:
        return false;
    }
}

} // namespace Vantrel

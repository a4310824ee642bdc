/*
 * Shows a clickable header above one content element and reveals or hides the content by animating
 * its own height. SetIsExpanded only sets the goal; Update moves m_progress towards it, Layout
 * turns that into a height, and Draw clips the content to it. The content is a child only while
 * the expander is open or still closing. The header element keeps a raw pointer to its expander,
 * which the destructor clears, and asks it for the style, text and positions it draws with.
 */
#include "Toolkit/Core/Animation.h"
#include "Toolkit/Controls/Expander.h"
#include "Toolkit/Core/GlyphFallback.h"
#include "Toolkit/Controls/IconRenderer.h"
#include "Toolkit/Core/TextElide.h"
#include "Toolkit/Core/Theme.h"

#include "Gfx/Canvas.h"

#include "vt/exception.h"
#include "vt/text.h"

#include <algorithm>
#include <cmath>

namespace Vantrel {

namespace {

constexpr float ChevronStroke = 1.5f;
constexpr float GlyphStroke = 1.6f;
constexpr float SectionTracking = 1.2f;
// Room kept between an elided section label and its chevron.
constexpr float ChevronGap = 8;

Gfx::Paint ChevronPaint(Gfx::Color color) {
    auto paint = Gfx::Paint::MakeStroke(color, ChevronStroke);
    paint.StrokeCap = Gfx::StrokeCap::Round;
    return paint;
}

Gfx::Rect CenteredBox(float left, float size, const Gfx::Rect& row) {
    const float top = row.CenterY() - size / 2;
    return {left, top, left + size, top + size};
}

// Three clusters of 10 each measure 3 x 11.2 - 1.2 = 32.4, and an empty list measures 0.
float TrackedWidth(const std::vector<std::string>& clusters, const Gfx::Font& font) {
    float width = 0;
    for (const auto& cluster : clusters)
        width += GlyphFallback::Measure(cluster, font) + SectionTracking;
    // The tracking after the last cluster is not ink.
    return clusters.empty() ? 0 : width - SectionTracking;
}

// The elided label whose tracked width fits the room. Elision alone measures untracked text, and the
// tracking added when drawing would push a long label into the chevron, so the room is narrowed by
// the overshoot until the tracked text fits (at most once per cluster).
std::optional<std::string> FitTracked(const std::string& text, const Gfx::Font& font, float room) {
    float limit = room;
    auto fitted = TextElide::Fit(text, font, limit);
    // An elision that yields no text ends the loop at once, and the counter bounds the passes
    // otherwise.
    for (size_t guard = vt::text::TextElements(text).size(); fitted && guard > 0; --guard) {
        const float width = TrackedWidth(vt::text::TextElements(*fitted), font);
        if (width <= room) break;
        // The limit drops by the overshoot but by at least 0.5, so a tiny excess still makes
        // progress. With a room of 100 and a tracked width of 108, the next try elides to 92.
        limit -= std::max(width - room, 0.5f);
        fitted = TextElide::Fit(text, font, limit);
    }
    return fitted;
}

} // namespace

// --- Expander ------------------------------------------------------------------------------------------

Expander::Expander() : m_headerElement(std::make_shared<ExpanderHeader>(this)) {
    Children().Add(m_headerElement);
}

Expander::~Expander() {
    // The header is shared and may be held elsewhere for longer than the expander lives. With the
    // pointer cleared, its click and drawing do nothing.
    m_headerElement->m_owner = nullptr;
}

void Expander::SetIsExpanded(bool value) {
    if (value == m_isExpanded) return;
    m_isExpanded = value;
    // Opening adds the content at once, so it is present before the animation starts. When
    // closing, content that is still partly shown stays until Update has brought the progress to
    // zero.
    SyncChildren(false);
    ExpandedChanged.Raise(value);
}

void Expander::SetContent(std::shared_ptr<UiElement> value) {
    m_content = std::move(value);
    // The rebuild is forced because replacing one content element with another leaves the child
    // count at 2, which the count check would take for no change.
    SyncChildren(true);
}

void Expander::AddMarkupChild(std::shared_ptr<UiElement> child) {
    // A second child is refused with an exception and does not silently replace the first.
    if (m_content)
        throw vt::InvalidOperationException(
            "An Expander holds one content element; a second child has nowhere to go.");
    SetContent(std::move(child));
}

std::vector<std::shared_ptr<UiElement>> Expander::MarkupChildren() const {
    if (!m_content) return {};
    return {m_content};
}

bool Expander::ContentShown() const {
    // The progress test keeps the content in place while it closes. A progress below zero, before
    // the first update, does not count as shown.
    return m_content && (m_isExpanded || m_progress > 0);
}

void Expander::SyncChildren(bool rebuild) {
    const bool shown = ContentShown();
    // Update comes through here on each call, so the list is rebuilt only when the content has to
    // appear or disappear.
    if (!rebuild && Children().Count() == (shown ? 2 : 1)) return;
    Children().Clear();
    Children().Add(m_headerElement);
    if (shown) Children().Add(m_content);
}

void Expander::Update(float dt) {
    const float target = m_isExpanded ? 1.0f : 0.0f;
    if (m_progress < 0) {
        // A section created open shows at once, without animating in.
        m_progress = target;
    } else {
        m_progress = Animation::Approach(m_progress, target, dt, Theme().Motion.Pane());
        // Settles on the exact target once within 0.001. Closing depends on this: ContentShown
        // tests for a progress above zero, so a tiny remainder would keep the content as a child.
        if (std::abs(m_progress - target) < 0.001f) m_progress = target;
    }
    SyncChildren(false);
    UiElement::Update(dt);
}

void Expander::Layout() {
    const auto b = Bounds();
    m_headerElement->Place({b.Left, b.Top, b.Right, b.Top + m_headerHeight});
    m_headerElement->SetIsArranged(true);
    const bool reveal = m_progress > 0 && m_content;
    if (reveal) {
        const float top = b.Top + m_headerHeight + ContentGap;
        // The content gets its full height from the start and is not squeezed during the
        // animation; the clip in Draw hides what does not fit yet.
        m_content->Place({b.Left, top, b.Right, top + m_content->Bounds().Height()});
        m_content->SetIsArranged(true);
    }
    UiElement::Layout();
    // A hidden expander stays hidden: sizing itself would undo the hide idiom.
    if (IsParked()) return;
    float height = m_headerHeight;
    // The gap is scaled along with the content, so nothing jumps at either end. A header of 40,
    // content of 100 and a gap of 8 give 94 at half progress and 148 when open.
    if (reveal) height += (m_content->Bounds().Height() + ContentGap) * m_progress;
    SelfSize({b.Left, b.Top, b.Right, b.Top + height});
}

void Expander::Draw(Gfx::Canvas& canvas) {
    const auto& b = Bounds();
    if (b.IsEmpty() || !IsVisible()) return;
    // The header is drawn outside the clip, and the content last. The saved state is restored so
    // the clip does not affect whatever is drawn next.
    m_headerElement->Draw(canvas);
    if (m_progress > 0 && m_content) {
        // Clipped to the expander, so the content is revealed as the height grows.
        const int saved = canvas.Save();
        canvas.ClipRect(b);
        m_content->Draw(canvas);
        canvas.RestoreToCount(saved);
    }
}

std::shared_ptr<UiElement> Expander::FindElementAt(Gfx::Point point) {
    // During the animation the content's bounds reach below the expander. Without this test the
    // part that is clipped away could still be hit.
    if (!Bounds().Contains(point.X, point.Y)) return nullptr;
    return UiElement::FindElementAt(point);
}

std::shared_ptr<UiElement> Expander::FindFocusableAt(Gfx::Point point) {
    // The same limit as for hit testing, so a clipped field cannot take the focus.
    if (!Bounds().Contains(point.X, point.Y)) return nullptr;
    return UiElement::FindFocusableAt(point);
}

float Expander::HeaderLabelLeft() const {
    const float left = m_headerElement->Bounds().Left;
    const bool glyph = m_glyph != IconGlyph::None;
    // With a glyph the label starts 8 after it: the section glyph covers 0 to 16 and the label
    // begins at 24, while the card glyph covers 29 to 43 and the label begins at 51. A card
    // without a glyph starts at 28, clear of the chevron centred at 14.
    if (m_headerStyle == ExpanderHeaderStyle::SectionLabel) return glyph ? left + 24 : left;
    return glyph ? left + 51 : left + 28;
}

Gfx::Rect Expander::HeaderGlyphBounds() const {
    if (m_glyph == IconGlyph::None) return {};
    const auto& row = m_headerElement->Bounds();
    if (m_headerStyle == ExpanderHeaderStyle::SectionLabel) return CenteredBox(row.Left, 16, row);
    return CenteredBox(row.Left + 29, 14, row);
}

Gfx::Rect Expander::HeaderChevronBounds() const {
    // Only the section style has a chevron box, at the right end of the row. The card style draws
    // its chevron at a fixed offset on the left and gets an empty rectangle here.
    if (m_headerStyle != ExpanderHeaderStyle::SectionLabel) return {};
    const auto& row = m_headerElement->Bounds();
    return CenteredBox(row.Right - 14, 14, row);
}

std::string Expander::HeaderText() const {
    // The user's culture is the fixed en-US one, whose upper-casing is the invariant mapping.
    if (m_headerStyle == ExpanderHeaderStyle::SectionLabel) return vt::text::ToUpperInvariant(m_header);
    return m_header;
}

// --- ExpanderHeader ------------------------------------------------------------------------------------

void ExpanderHeader::OnClick() {
    if (m_owner) m_owner->SetIsExpanded(!m_owner->IsExpanded());
}

void ExpanderHeader::OnDraw(Gfx::Canvas& canvas) {
    if (!m_owner) return;
    const auto& theme = Theme();
    const auto& colors = theme.Colors;
    const auto& owner = *m_owner;
    const bool framed = owner.HeaderStyle() == ExpanderHeaderStyle::Card && owner.Frame();

    std::optional<Gfx::Color> fill;
    // Disabled outranks hover, and hover outranks the frame's resting colour. An idle header
    // without a frame leaves the fill unset, so nothing is painted and the background shows
    // through.
    if (!IsEffectivelyEnabled()) {
        fill = colors.ControlDisabled;
    } else if (IsHovered()) {
        fill = theme.Interaction.UseStateLayers
                   ? Animation::Lerp(colors.Surface, colors.Text, theme.Interaction.HoverOpacity)
                   : colors.SurfaceHover;
    } else if (framed) {
        fill = colors.Surface;
    }
    if (fill) {
        if (framed) {
            canvas.DrawRoundRect(Bounds(), 6, 6, Gfx::Paint(*fill, true));
        } else {
            canvas.DrawRect(Bounds(), Gfx::Paint(*fill, false));
        }
    }

    if (owner.HeaderStyle() == ExpanderHeaderStyle::SectionLabel) {
        DrawSectionLabel(canvas, owner);
    } else {
        DrawCardStyle(canvas, owner);
    }
}

void ExpanderHeader::DrawCardStyle(Gfx::Canvas& canvas, const Expander& owner) {
    const auto& theme = Theme();
    const auto& colors = theme.Colors;
    const bool enabled = IsEffectivelyEnabled();
    const auto& row = Bounds();
    const Gfx::Color muted = enabled ? colors.TextMuted : colors.TextDisabled;

    const float cx = row.Left + 14;
    const float cy = row.CenterY();
    const int saved = canvas.Save();
    // The chevron points right when closed and turns to point down when open, so half progress
    // gives 45 degrees. The clamp treats a progress below zero, before the first update, as
    // closed.
    canvas.Rotate(std::max(0.0f, owner.Progress()) * 90, cx, cy);
    const auto chevron = ChevronPaint(muted);
    canvas.DrawLine(cx - 2, cy - 4, cx + 2, cy, chevron);
    canvas.DrawLine(cx + 2, cy, cx - 2, cy + 4, chevron);
    // Ends the rotation here; otherwise the glyph and label below would be turned as well.
    canvas.RestoreToCount(saved);

    IconRenderer::Draw(canvas, owner.Glyph(), owner.HeaderGlyphBounds(), muted, GlyphStroke);

    const auto font = theme.Typography.Font(15);
    const auto metrics = font.Metrics();
    const float baseline = cy - (metrics.Ascent + metrics.Descent) / 2;
    canvas.DrawSimpleText(owner.HeaderText(), owner.HeaderLabelLeft(), baseline, font,
                          Gfx::Paint(enabled ? colors.Text : colors.TextDisabled, true));
}

void ExpanderHeader::DrawSectionLabel(Gfx::Canvas& canvas, const Expander& owner) {
    const auto& theme = Theme();
    const auto& colors = theme.Colors;
    const auto& row = Bounds();
    const Gfx::Color color = IsEffectivelyEnabled() ? colors.TextMuted : colors.TextDisabled;

    IconRenderer::Draw(canvas, owner.Glyph(), owner.HeaderGlyphBounds(), color, GlyphStroke);

    const auto chevronBox = owner.HeaderChevronBounds();
    const float left = owner.HeaderLabelLeft();
    const auto font = theme.Typography.BoldFont(11);
    const auto metrics = font.Metrics();
    const float baseline = row.CenterY() - (metrics.Ascent + metrics.Descent) / 2;
    // In a row from 0 to 200 without a glyph, the chevron box starts at 186 and the label gets 186
    // - 8 - 0 = 178. If no room is left the label is skipped, but the chevron is still drawn.
    const float room = chevronBox.Left - ChevronGap - left;
    if (room > 0) {
        // The text measured is the upper-cased one from HeaderText, which is also what gets drawn.
        // The fit and the drawing must use the same tracking, or the label could run into the
        // chevron.
        if (auto label = FitTracked(owner.HeaderText(), font, room)) {
            const Gfx::Paint paint(color, true);
            GlyphFallback::DrawTracked(canvas, *label, left, baseline, SectionTracking, font, paint);
        }
    }

    const float cx = chevronBox.CenterX();
    const float cy = chevronBox.CenterY();
    const int saved = canvas.Save();
    // A half turn flips the chevron from pointing down when closed to pointing up when open, in
    // step with the height.
    canvas.Rotate(std::max(0.0f, owner.Progress()) * 180, cx, cy);
    const auto chevron = ChevronPaint(color);
    canvas.DrawLine(cx - 4, cy - 2, cx, cy + 2, chevron);
    canvas.DrawLine(cx, cy + 2, cx + 4, cy - 2, chevron);
    canvas.RestoreToCount(saved);
}

} // namespace Vantrel

/*
 * Shows styled text runs with wrapping, links and optional selection. Layout calls WrapRuns when
 * text, width, font or scale has changed; it cuts the runs into positioned segments, and
 * BuildRenderedText then derives the plain text that is on screen. Drawing, hit testing and
 * copying all work from these results. Selection positions are UTF-16 offsets into m_rendered, not
 * into m_text, and each segment finds its style through an index into m_runs, so runs, segments
 * and m_segmentStarts must change together.
 */
#include "Toolkit/Controls/RichTextBlock.h"

#include "Toolkit/Core/GlyphFallback.h"
#include "Toolkit/Controls/LinkLauncher.h"
#include "Toolkit/Core/Theme.h"

#include "Gfx/Canvas.h"
#include "Gfx/RoundRect.h"

#include "vt/encoding.h"
#include "vt/text.h"

#include <algorithm>
#include <cmath>

namespace Vantrel {

namespace {

constexpr float ChipInset = 3;
constexpr float ChipRadius = 3;
constexpr float UnderlineOffset = 2;

bool IsHighSurrogate(char16_t unit) {
    return unit >= 0xD800 && unit <= 0xDBFF;
}

// Width of the first count code units with the style's primary face alone, as selection and hit
// testing measure.
float PrefixWidth(const Gfx::Font& font, std::u16string_view units, int32_t count) {
    if (count <= 0) return 0;
    return font.MeasureText(units.substr(0, std::size_t(count)));
}

// The room a run's words take beyond their text on each side: a code chip reaches ChipInset past its
// word, and wrapping leaves it that room so the chip never covers the space before or after it.
float SidePad(const RichTextRun& run) {
    return vt::HasFlag(run.Style, RichTextStyle::Code) ? ChipInset : 0;
}

bool IsLink(const RichTextRun& run) {
    return run.LinkUrl.has_value() && vt::HasFlag(run.Style, RichTextStyle::Link);
}

} // namespace

// --- FontSet -----------------------------------------------------------------------------------------

RichTextBlock::FontSet::FontSet(const TypographyTokens& typography, float fontSize)
    : m_typography(typography), m_fontSize(fontSize) {}

const Gfx::Font& RichTextBlock::FontSet::For(RichTextStyle style) {
    // Only these three flags affect the font, so link and strikethrough variants share one cache
    // entry.
    const int32_t key =
        int32_t(style) & int32_t(RichTextStyle::Bold | RichTextStyle::Italic | RichTextStyle::Code);
    if (auto found = m_fonts.find(key); found != m_fonts.end()) return found->second;
    const bool bold = (key & int32_t(RichTextStyle::Bold)) != 0;
    const bool italic = (key & int32_t(RichTextStyle::Italic)) != 0;
    Gfx::Font font;
    // Code wins over bold and italic, and is set slightly smaller: a font size of 13 gives a mono
    // font of 12.
    if ((key & int32_t(RichTextStyle::Code)) != 0)
        font = m_typography.MonoFont(m_fontSize * 12 / 13);
    else if (bold && italic)
        font = m_typography.BoldItalicFont(m_fontSize);
    else if (bold)
        font = m_typography.BoldFont(m_fontSize);
    else if (italic)
        font = m_typography.ItalicFont(m_fontSize);
    else
        font = m_typography.Font(m_fontSize);
    return m_fonts.emplace(key, std::move(font)).first->second;
}

// --- properties --------------------------------------------------------------------------------------

void RichTextBlock::SetRuns(vt::ReadOnlyList<RichTextRun> value) {
    m_runs = value.IsNull() ? vt::ReadOnlyList<RichTextRun>::Empty() : std::move(value);
    m_text.clear();
    for (const auto& run : m_runs)
        m_text += run.Text;
    // The old segments point into the old runs: drop them now rather than at the next layout.
    m_segments.clear();
    m_segmentStarts.clear();
    m_rendered.clear();
    m_lineCount = 0;
    m_wrapDue = true;
    // Anchor and end count into the rendered text that was just cleared, so they mean nothing for
    // the new runs.
    ClearSelection();
}

void RichTextBlock::SetText(std::string value) {
    // m_text is the joined text of all runs, so setting the text already shown keeps the runs with
    // their styles, and the selection too.
    if (value == m_text) return;
    if (value.empty()) {
        SetRuns(vt::ReadOnlyList<RichTextRun>::Empty());
        return;
    }
    SetRuns(vt::ReadOnlyList<RichTextRun>({RichTextRun{std::move(value)}}));
}

void RichTextBlock::SetFontSize(float value) {
    if (value == m_fontSize) return;
    m_fontSize = value;
    m_wrapDue = true;
}

void RichTextBlock::SetWrap(bool value) {
    if (value == m_wrap) return;
    m_wrap = value;
    m_wrapDue = true;
}

void RichTextBlock::SetSelectable(bool value) {
    m_selectable = value;
    SetIsFocusable(value);
    if (!value) ClearSelection();
}

float RichTextBlock::LineHeight() const {
    return m_fontSize * Theme().Typography.Scale * m_lineSpacing;
}

float RichTextBlock::LineTop(int32_t line) const {
    return Bounds().Top + float(line) * LineHeight();
}

// --- wrapping ----------------------------------------------------------------------------------------

void RichTextBlock::WrapRuns() {
    const auto& theme = Theme();
    // Width and scale are noted before the early return as well, so that Layout does not wrap an
    // empty or zero-width block again on every pass.
    m_wrappedWidth = Bounds().Width();
    m_wrappedScale = theme.Typography.Scale;
    m_wrapDue = false;
    m_segments.clear();
    m_lineCount = 0;
    if (m_runs.empty() || m_wrappedWidth <= 0) {
        BuildRenderedText();
        return;
    }
    FontSet fonts(theme.Typography, m_fontSize);
    const float width = m_wrappedWidth;
    // line and x live outside the loop over the runs: a run carries on where the previous one
    // ended, and only a line feed or a full line starts a new one.
    int32_t line = 0;
    float x = 0;
    for (int32_t i = 0; i < m_runs.Count(); ++i) {
        const RichTextRun& run = m_runs[std::size_t(i)];
        if (run.Text.empty()) continue;
        const Gfx::Font& font = fonts.For(run.Style);
        const float space = GlyphFallback::Measure(" ", font);
        const float pad = SidePad(run);
        std::string_view rest = run.Text;
        bool firstPiece = true;
        for (;;) {
            const std::size_t lineFeed = rest.find('\n');
            const std::string_view piece = rest.substr(0, lineFeed);
            if (!firstPiece) {
                ++line;
                x = 0;
            }
            firstPiece = false;
            if (m_wrap) {
                std::size_t at = 0;
                while (at < piece.size()) {
                    if (piece[at] == ' ') {
                        // Spaces make no segment, they only move x. BuildRenderedText later
                        // recognises them by the gap they leave.
                        x += space;
                        ++at;
                        continue;
                    }
                    const std::size_t end = std::min(piece.find(' ', at), piece.size());
                    const std::string_view word = piece.substr(at, end - at);
                    // With a width of 100, words of 40 and spaces of 5, the second word starts at
                    // 45 and ends at 85. The third would run from 90 to 130, so it moves to the
                    // next line at x 0 and the space before it vanishes.
                    const float w = GlyphFallback::Measure(word, font);
                    // A word wider than the whole width stays whole on its own line and overflows.
                    if (x > 0 && x + w + 2 * pad > width) {
                        ++line;
                        x = 0;
                    }
                    // X is where the text itself begins and Width excludes the padding; x moves on
                    // by both pads. A code word of 40 with pads of 3 thus sits at 3 and the next
                    // text starts at 46.
                    m_segments.push_back({std::string(word), i, line, x + pad, w});
                    x += w + 2 * pad;
                    at = end;
                }
            } else if (!piece.empty()) {
                const float w = GlyphFallback::Measure(piece, font);
                // Without wrapping a whole piece is one segment that keeps its spaces, however
                // many there are.
                m_segments.push_back({std::string(piece), i, line, x + pad, w});
                x += w + 2 * pad;
            }
            if (lineFeed == std::string_view::npos) break;
            rest = rest.substr(lineFeed + 1);
        }
    }
    // Counts lines, not segments, so a trailing line feed adds an empty line to the height.
    m_lineCount = line + 1;
    BuildRenderedText();
}

void RichTextBlock::BuildRenderedText() {
    m_rendered.clear();
    m_segmentStarts.clear();
    m_segmentStarts.reserve(m_segments.size());
    // Counted in UTF-16 units beside the UTF-8 text, because selection positions use those units.
    int32_t units = 0;
    int32_t line = 0;
    float previousEnd = 0;
    bool first = true;
    for (const auto& segment : m_segments) {
        // A chip's room is not a space of the text.
        const float pad = SidePad(m_runs[std::size_t(segment.RunIndex)]);
        // A change of line becomes a line break, whether it came from wrapping or from a line
        // feed. On the same line a gap of more than half a pixel becomes a single space, however
        // many spaces made it: after a chip ending at 46, a segment at 46 joins directly and one
        // at 51 gets a space.
        if (segment.Line > line) {
            // Blank source lines give several breaks.
            const int32_t breaks = segment.Line - line;
            m_rendered.append(std::size_t(breaks), '\n');
            units += breaks;
        } else if (!first && segment.X - pad > previousEnd + 0.5f) {
            m_rendered += ' ';
            ++units;
        }
        // Stored after the separator, so entry i is the position of the first unit of segment i.
        // IndexAt and DrawSelection rely on both lists having the same order and length.
        m_segmentStarts.push_back(units);
        m_rendered += segment.Text;
        units += vt::text::Utf16Length(segment.Text);
        line = segment.Line;
        previousEnd = segment.X + segment.Width + pad;
        first = false;
    }
}

void RichTextBlock::Layout() {
    const float scale = Theme().Typography.Scale;
    const auto& b = Bounds();
    // Width changes of up to half a pixel do not cause a new wrap, while any change of scale does
    // because it alters the fonts.
    if (m_wrapDue || std::fabs(b.Width() - m_wrappedWidth) > 0.5f || scale != m_wrappedScale) WrapRuns();
    // A block hidden by emptying its bounds stays hidden: growing it to its lines would undo that.
    if (!IsParked()) {
        // A block without lines still takes the height of one.
        const float height = float(std::max(1, m_lineCount)) * LineHeight();
        SelfSize(Gfx::Rect::FromLTRB(b.Left, b.Top, b.Right, b.Top + height));
    }
    UiElement::Layout();
}

// --- drawing -----------------------------------------------------------------------------------------

void RichTextBlock::OnDraw(Gfx::Canvas& canvas) {
    if (m_segments.empty()) return;
    const auto& theme = Theme();
    const auto& colors = theme.Colors;
    FontSet fonts(theme.Typography, m_fontSize);
    // Painted first, so that chips, text and lines come out on top of the highlight.
    if (HasSelection()) DrawSelection(canvas, fonts);
    const bool enabled = IsEffectivelyEnabled();
    const Gfx::Color defaultColor = enabled ? m_color.value_or(colors.TextMuted) : colors.TextDisabled;
    const float lineHeight = LineHeight();
    const float left = Bounds().Left;
    for (const auto& segment : m_segments) {
        const RichTextRun& run = m_runs[std::size_t(segment.RunIndex)];
        const Gfx::Font& font = fonts.For(run.Style);
        const auto metrics = font.Metrics();
        const float top = LineTop(segment.Line);
        const float baseline = top + lineHeight / 2 - (metrics.Ascent + metrics.Descent) / 2;
        const float x = left + segment.X;
        if (vt::HasFlag(run.Style, RichTextStyle::Code)) {
            // Reaches exactly into the room that WrapRuns reserved on both sides, and stays one
            // pixel clear of the line's top and bottom so that chips on adjacent lines do not
            // touch.
            const auto chip = Gfx::Rect::FromLTRB(x - ChipInset, top + 1, x + segment.Width + ChipInset,
                                                  top + lineHeight - 1);
            canvas.DrawRoundRect(chip, ChipRadius, ChipRadius, Gfx::Paint(colors.ControlDisabled, true));
            canvas.DrawRoundRect(chip, ChipRadius, ChipRadius, Gfx::Paint::MakeStroke(colors.Border, 1));
        }
        Gfx::Color color = defaultColor;
        // The first match decides: a run's own colour comes before everything else, even on a
        // disabled block.
        if (run.Color)
            color = *run.Color;
        else if (vt::HasFlag(run.Style, RichTextStyle::Link))
            color = colors.AccentText;
        else if (!enabled)
            color = colors.TextDisabled;
        else if (vt::HasFlag(run.Style, RichTextStyle::Code))
            color = colors.TextMuted;
        const Gfx::Paint paint(color, true);
        GlyphFallback::Draw(canvas, segment.Text, x, baseline, Gfx::TextAlign::Left, font, paint);
        const auto line = Gfx::Paint::MakeStroke(color, 1);
        if (vt::HasFlag(run.Style, RichTextStyle::Link))
            canvas.DrawLine(x, baseline + UnderlineOffset, x + segment.Width, baseline + UnderlineOffset,
                            line);
        if (vt::HasFlag(run.Style, RichTextStyle::Strikethrough)) {
            const float middle = top + lineHeight / 2;
            canvas.DrawLine(x, middle, x + segment.Width, middle, line);
        }
    }
}

void RichTextBlock::DrawSelection(Gfx::Canvas& canvas, FontSet& fonts) const {
    // A drag to the left puts m_end before m_anchor, so the two are sorted first.
    const int32_t lo = std::min(m_anchor, m_end);
    const int32_t hi = std::max(m_anchor, m_end);
    const float lineHeight = LineHeight();
    const float left = Bounds().Left;
    const Gfx::Paint paint(Theme().Colors.Selection, true);
    for (std::size_t i = 0; i < m_segments.size(); ++i) {
        const auto& segment = m_segments[i];
        const int32_t f = m_segmentStarts[i];
        const std::u16string units = vt::encoding::Utf8ToUtf16(segment.Text);
        const int32_t n = int32_t(units.size());
        // Both ranges exclude their end, so a segment that merely touches the selection is
        // skipped.
        if (!(f < hi && lo < f + n)) continue;
        // Turns positions in the whole text into positions in this segment: for a segment of 5
        // units starting at 6, the selection 3 to 8 gives -3 and 2, clamped to 0 and 2, which
        // highlights its first two units.
        const int32_t a = std::clamp(lo - f, 0, n);
        const int32_t b = std::clamp(hi - f, 0, n);
        const Gfx::Font& font = fonts.For(m_runs[std::size_t(segment.RunIndex)].Style);
        const float x1 = left + segment.X + PrefixWidth(font, units, a);
        const float x2 = left + segment.X + PrefixWidth(font, units, b);
        const float top = LineTop(segment.Line);
        if (x1 < x2) canvas.DrawRect(Gfx::Rect::FromLTRB(x1, top, x2, top + lineHeight), paint);
    }
}

// --- selection and hit testing -----------------------------------------------------------------------

std::string RichTextBlock::SelectedText() const {
    if (m_anchor < 0 || m_end < 0 || m_anchor == m_end) return {};
    const int32_t length = vt::text::Utf16Length(m_rendered);
    // A new wrap rebuilds m_rendered without resetting anchor and end, so both are limited to its
    // present length.
    const int32_t lo = std::clamp(std::min(m_anchor, m_end), 0, length);
    const int32_t hi = std::clamp(std::max(m_anchor, m_end), 0, length);
    return vt::text::Utf16Substring(m_rendered, lo, hi - lo);
}

int32_t RichTextBlock::IndexAt(float x, float y) const {
    if (m_segments.empty()) return 0;
    const auto& theme = Theme();
    const float lineHeight = std::max(1.0f, LineHeight());
    const float rows = std::trunc((y - Bounds().Top) / lineHeight);
    const int32_t last = std::max(0, m_lineCount - 1);
    // Compared as floats before the conversion, since a pointer far outside could exceed what an
    // int32_t holds. Points above or below the block count as its first or last row.
    const int32_t row = rows < 0 ? 0 : rows > float(last) ? last : int32_t(rows);
    FontSet fonts(theme.Typography, m_fontSize);
    const float left = Bounds().Left;
    int32_t candidate = -1;
    for (std::size_t i = 0; i < m_segments.size(); ++i) {
        const auto& segment = m_segments[i];
        if (segment.Line != row) continue;
        const Gfx::Font& font = fonts.For(m_runs[std::size_t(segment.RunIndex)].Style);
        const std::u16string units = vt::encoding::Utf8ToUtf16(segment.Text);
        const int32_t n = int32_t(units.size());
        for (int32_t k = 0; k <= n; ++k) {
            // Never inside a surrogate pair.
            if (k > 0 && k < n && IsHighSurrogate(units[std::size_t(k - 1)])) continue;
            // The last boundary at or left of x wins: with boundaries at 0, 10 and 20, x 17 gives
            // position 1. Later segments lie further right and overwrite earlier ones, so a point
            // in the gap after a word gives the end of that word.
            if (x >= left + segment.X + PrefixWidth(font, units, k)) candidate = m_segmentStarts[i] + k;
        }
    }
    if (candidate >= 0) return candidate;
    // Left of the row's first segment, or a row without segments: the start of that row.
    int32_t units = 0;
    int32_t found = 0;
    std::size_t at = 0;
    int32_t position = 0;
    // Steps over one line break per row and counts units, the break included. In "ab\n\ncd" row 1
    // starts at 3 and row 2 at 4. If the text has fewer breaks than row, the start of its last
    // line is returned.
    while (found < row) {
        const std::size_t lineFeed = m_rendered.find('\n', at);
        if (lineFeed == std::string::npos) break;
        units += vt::text::Utf16Length(std::string_view(m_rendered).substr(at, lineFeed - at)) + 1;
        position = units;
        at = lineFeed + 1;
        ++found;
    }
    return position;
}

std::optional<std::string> RichTextBlock::LinkAt(float x, float y) const {
    const float lineHeight = LineHeight();
    const float left = Bounds().Left;
    for (const auto& segment : m_segments) {
        const RichTextRun& run = m_runs[std::size_t(segment.RunIndex)];
        if (!IsLink(run)) continue;
        const float top = LineTop(segment.Line);
        const float x0 = left + segment.X;
        // The right and bottom edges are excluded, so neighbouring areas do not overlap. The
        // spaces between the words of a wrapped link belong to no segment and give no link.
        if (x >= x0 && x < x0 + segment.Width && y >= top && y < top + lineHeight) return run.LinkUrl;
    }
    return std::nullopt;
}

// --- input -------------------------------------------------------------------------------------------

void RichTextBlock::OnPointerDown(const PointerEvent& e) {
    // A press starts an empty selection, which also drops the previous one; moves while pressed
    // then shift only m_end.
    if (m_selectable) m_anchor = m_end = IndexAt(e.X, e.Y);
    // Kept for OnClick, which gets no position and opens the link found at the press.
    m_pressedLink = LinkAt(e.X, e.Y);
}

void RichTextBlock::OnPointerMove(const PointerEvent& e) {
    if (m_selectable && IsPressed() && m_anchor >= 0) m_end = IndexAt(e.X, e.Y);
    SetCursor(LinkAt(e.X, e.Y) ? CursorType::Hand : CursorType::Arrow);
}

void RichTextBlock::OnClick() {
    if (!m_pressedLink) return;
    // Taken out and reset before any event is raised, so that a handler which replaces the runs or
    // causes another click does not meet the old link.
    const std::string url = std::move(*m_pressedLink);
    m_pressedLink.reset();
    LinkClicked.Raise(url);
    if (!m_launcher) return;
    // LinkClicked is raised with or without a launcher. A value returned by TryOpen is the
    // refusal, so LinkRefused follows only then.
    if (auto refusal = m_launcher->TryOpen(url)) LinkRefused.Raise(*refusal);
}

bool RichTextBlock::OnKeyDown(const KeyEvent& e) {
    if (!m_selectable || e.Key != Key::C || !e.IsShortcut()) return false;
    const std::string selected = SelectedText();
    // With nothing selected the key is reported as not handled.
    if (selected.empty()) return false;
    // The shortcut is taken even when there is no clipboard to copy to.
    CopyToClipboard(selected);
    return true;
}

} // namespace Vantrel

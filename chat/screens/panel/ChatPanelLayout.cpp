// Where the pane's parts sit, every frame: the model strip on top, the transcript in a centred reading
// column that hugs the bottom of its area, the composer row, the composer with its send button, the
// status line, the overlays; and what the pane draws itself: the status dot, the stop square and the
// fades at the transcript's edges.

#include "Chat/Workspace/Presentation/ChatPanel.h"
#include "Chat/Workspace/Presentation/ElementPlacement.h"

#include "Gfx/Canvas.h"
#include "Toolkit/Core/Theme.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace Vantrel::Chat::Presentation {

using Placement::Hide;
using Placement::Show;

float ChatPanel::EffectiveColumnWidth(float available) const {
    if (!m_readingWidth) return available;
    return std::min(available, std::max(MinimumColumn, *m_readingWidth * m_fontScale));
}

bool ChatPanel::RowsMisstacked() const {
    const auto& rows = m_transcript->Children();
    const float spacing = m_transcript->Spacing();
    for (size_t i = 0; i + 1 < rows.size(); ++i)
        if (std::fabs(rows[i]->Bounds().Bottom + spacing - rows[i + 1]->Bounds().Top) > 0.5f) return true;
    return false;
}

void ChatPanel::LayoutStrip(const Gfx::Rect& b, float& logHeight) {
    const float w = b.Width();
    logHeight = 0;
    if (!m_logText->Text().empty()) {
        logHeight = Placement::Flow(*m_logText, b.Left + 10, b.Top + 40, std::max(0.0f, w - 20), 0) + 4;
        m_logText->Place(Gfx::Rect::FromLTRB(b.Left + 10, b.Top + 40, b.Right - 10, b.Top + 40 + logHeight));
    } else {
        Hide(*m_logText);
    }
    // A pane with no model server to start offers no Start button that would do nothing.
    const bool startShown = w >= 98 && m_serverAction;
    if (startShown)
        Show(*m_startButton, Gfx::Rect::FromLTRB(b.Right - 88, b.Top + 7, b.Right - 10, b.Top + 33));
    else
        Hide(*m_startButton);
    const float rightLimit = startShown ? b.Right - 88 - 8 : b.Right - 10;
    // With nothing to list models from, the strip says so instead of offering an empty picker.
    if (!m_modelSource && m_picker->Items().empty()) {
        Hide(*m_picker);
        // One line in the picker's place, or nothing where it would not fit on one.
        const float width = rightLimit - (b.Left + 10);
        if (width >= 64 && Placement::Flow(*m_noModels, b.Left + 10, b.Top + 12, width, 0) <= m_noModels->LineHeight() + 0.5f)
            Show(*m_noModels, Gfx::Rect::FromLTRB(b.Left + 10, b.Top + 12, rightLimit, b.Top + 33));
        else
            Hide(*m_noModels);
        return;
    }
    Hide(*m_noModels);
    const float width = std::min({0.4f * w, 220.0f, rightLimit - (b.Left + 10)});
    if (width >= 64)
        Show(*m_picker, Gfx::Rect::FromLTRB(b.Left + 10, b.Top + 7, b.Left + 10 + width, b.Top + 33));
    else
        Hide(*m_picker);
}

void ChatPanel::PlaceHint(const Gfx::Rect& b, float y0, float m, float g) {
    const float w = b.Width();
    if (!m_messages.empty() || m_streamingRow || m_transcript->Count() > 0 || w <= 0 || m < 40) {
        Hide(*m_hint);
        return;
    }
    m_hint->SetFontSize(12.5f * m_fontScale);
    const float height = Placement::Flow(*m_hint, b.Left + 0.18f * w, y0, 0.64f * w, 0);
    if (height > 3 * m_hint->LineHeight() + 0.5f || height > m + 0.5f) {
        Hide(*m_hint);
        return;
    }
    const float top = std::min(std::min(y0 + 0.42f * m, g - 40), g - height);
    Show(*m_hint, Gfx::Rect::FromXYWH(b.Left + 0.18f * w, top, 0.64f * w, 40));
}

float ChatPanel::ComposerGrowth() {
    // Before the composer has a width its rows are its lines.
    const auto rows = m_composer->Bounds().Width() > 0 ? m_composer->Rows().size() : m_composer->LineStarts().size();
    const auto shown = std::clamp<int64_t>(static_cast<int64_t>(rows), 1, ComposerMaxRows);
    // The text area's inner height is exactly the rows it shows: scrolled to its caret it moves by whole
    // rows, and no row sits half under its edge.
    const float inner = static_cast<float>(shown) * Theme().Typography.Font(m_composer->FontSize()).LineSpacing();
    return std::max(0.0f, inner + 2 * TextArea::Padding - ComposerHeight);
}

void ChatPanel::LayoutComposerRow(const Gfx::Rect& b, float g, float columnLeft, float columnRight, float growth) {
    const float top = g + 4;
    float x = columnLeft;
    float lastRight = columnLeft;
    bool stopped = false;
    for (Button* button : {m_stageButton.get(), m_addButton.get(), m_linkButton.get(),
                           static_cast<Button*>(m_dictateButton.get())}) {
        if (button == m_dictateButton.get() && !m_showDictateButton) {
            Hide(*button);
            continue;
        }
        const float width = button->MeasuredWidth();
        if (stopped || x + width > b.Right - 10 + 0.5f) {
            stopped = true;
            Hide(*button);
            continue;
        }
        Show(*button, Gfx::Rect::FromXYWH(x, top, width, 26));
        lastRight = x + width;
        x += width + 6;
    }
    // The badges line up 6 apart from the left of their strip.
    const float left = std::max(columnLeft, lastRight) + 10;
    Show(*m_badges, Gfx::Rect::FromLTRB(left, top + 1, std::max(left, b.Right - 10), top + 25));
    float bx = left;
    for (const auto& child : m_badges->Children()) {
        auto* badge = static_cast<FolderBadge*>(child.get());
        const float width = badge->DesiredWidth();
        if (bx + width > b.Right - 10 + 0.5f) {
            badge->Place(Gfx::Rect());
            continue;
        }
        Show(*badge, Gfx::Rect::FromXYWH(bx, top + 1, width, 24));
        bx += width + 6;
    }
    const float composerRight = columnLeft + (columnRight - columnLeft) - 40;
    if (composerRight - columnLeft >= 48) {
        Show(*m_composer, Gfx::Rect::FromLTRB(columnLeft, g + 38, composerRight, g + 38 + ComposerHeight + growth));
        Show(*m_sendButton, Gfx::Rect::FromLTRB(columnRight - 32, g + 47 + growth, columnRight, g + 79 + growth));
    } else {
        Hide(*m_composer);
        Hide(*m_sendButton);
    }
}

void ChatPanel::LayoutStatusLine(float top, float columnLeft, float columnRight, float right) {
    m_dotCentre = {0, 0};
    float x = columnLeft;
    bool stopped = false;
    for (KeyLink* link :
         {m_statusLink.get(), m_stagedLink.get(), m_settingsLink.get(), m_modeLink.get(), m_findLink.get()}) {
        if (link->Text().empty() || stopped) {
            Hide(*link);
            continue;
        }
        const float gap = link == m_statusLink.get() ? 11.0f : 0.0f;
        const float width = std::max(24.0f, Theme().Typography.Font(link->FontSize()).MeasureText(link->Text()));
        if (x + gap + width > right - 10 + 0.5f) {
            stopped = true;
            Hide(*link);
            continue;
        }
        Show(*link, Gfx::Rect::FromXYWH(x + gap, top, width, 24));
        if (link == m_statusLink.get()) m_dotCentre = {x + 3, top + 12};
        x += gap + width + 14;
    }
    const float natural = Theme().Typography.Font(m_statistics->FontSize()).MeasureText(m_statistics->Text());
    const float shown = std::max(0.0f, std::min(natural, columnRight - x));
    if (shown > 1) {
        const float lineHeight = m_statistics->LineHeight();
        Show(*m_statistics, Gfx::Rect::FromXYWH(columnRight - shown, top + (24 - lineHeight) / 2, shown, lineHeight));
    } else {
        Hide(*m_statistics);
    }
}

void ChatPanel::PlaceOverlays(const Gfx::Rect& b, float g, float columnLeft) {
    if (m_lightbox->IsOpen())
        Show(*m_lightbox, b);
    else
        Hide(*m_lightbox);
    // The drawers open over the composer they belong to, from its left edge, not the pane's.
    const float left = std::max(b.Left + 10, columnLeft);
    auto drawer = [&](Panel& panel, bool open, float desired, float maxWidth) {
        if (!open) {
            Hide(panel);
            return;
        }
        const float top = std::max(b.Top, g - desired);
        Show(panel, Gfx::Rect::FromXYWH(left, top, std::max(0.0f, std::min(maxWidth, b.Right - 10 - left)), desired));
    };
    drawer(*m_stagedDrawer, m_stagedDrawer->IsOpen(), m_stagedDrawer->DesiredHeight(), 460);
    if (m_findBar->IsOpen())
        Show(*m_findBar, Gfx::Rect::FromLTRB(b.Right - 350, b.Top + 44, b.Right - 10, b.Top + 82));
    else
        Hide(*m_findBar);
    drawer(*m_commandDrawer, m_commandDrawer->IsOpen(), m_commandDrawer->DesiredHeight(), 520);
}

void ChatPanel::Layout() {
    RefreshComposerControls();
    RefreshStatusTexts();
    const auto b = Bounds();
    const float w = b.Width();
    float d = 0;
    LayoutStrip(b, d);

    const float y0 = b.Top + StripHeight + d;
    // A composer that grows with its text takes its room from the transcript above it.
    m_composerGrowth = ComposerGrowth();
    const float g = b.Bottom - ComposerReserve - m_composerGrowth;
    const float m = std::max(0.0f, g - y0);
    Show(*m_scroll, Gfx::Rect::FromXYWH(b.Left + SideInset, y0, std::max(0.0f, w - 2 * SideInset), m));
    Show(*m_fades, m_scroll->Bounds());

    const float available = std::max(0.0f, w - 2 * SideInset);
    m_gutter = std::max(0.0f, (available - EffectiveColumnWidth(available)) * 0.5f);
    const float columnLeft = b.Left + SideInset + m_gutter;
    const float columnRight = b.Right - SideInset - m_gutter;
    auto anchor = [&] {
        const float content = m_transcript->ContentHeight();
        m_transcript->SetPadding(std::max(0.0f, m - content - 2 * RowPadding) + RowPadding, RowPadding, m_gutter);
    };
    anchor();

    PlaceHint(b, y0, m, g);
    LayoutComposerRow(b, g, columnLeft, columnRight, m_composerGrowth);
    LayoutStatusLine(g + 96 + m_composerGrowth, columnLeft, columnRight, b.Right);
    PlaceOverlays(b, g, columnLeft);

    if (m_stickToBottom) m_scroll->SetScrollOffset(std::numeric_limits<float>::max() / 4);
    UiElement::Layout();
    // Rows that change height as they measure settle within the frame, in a bounded number of passes;
    // the anchoring follows the heights they settled at.
    for (int pass = 0; pass < 3; ++pass) {
        const float before = m_transcript->PaddingTop();
        anchor();
        if (!RowsMisstacked() && std::fabs(before - m_transcript->PaddingTop()) < 0.5f &&
            !(m_stickToBottom && m_scroll->ScrollOffset() < m_scroll->MaxOffset()))
            break;
        if (m_stickToBottom) m_scroll->SetScrollOffset(std::numeric_limits<float>::max() / 4);
        m_scroll->Layout();
    }
}

void ChatPanel::OnDraw(Gfx::Canvas& canvas) {
    Panel::OnDraw(canvas);
    if (m_dotCentre.X == 0 && m_dotCentre.Y == 0) return;
    const auto& colors = Theme().Colors;
    Gfx::Color color = colors.Accent;
    if (!IsStreaming()) switch (CurrentServerState()) {
        case ServerState::Unknown: color = colors.AccentText; break;
        case ServerState::Offline: color = colors.TextDisabled; break;
        case ServerState::Starting: color = colors.StatusWarnText; break;
        case ServerState::Online: color = colors.StatusPassText; break;
        }
    canvas.DrawCircle(m_dotCentre.X, m_dotCentre.Y, 3, Gfx::Paint(color));
}

void ChatPanel::Draw(Gfx::Canvas& canvas) {
    Panel::Draw(canvas);
    if (!IsEffectivelyShown()) return;
    const auto& colors = Theme().Colors;
    const auto& send = m_sendButton->Bounds();
    if (IsStreaming() && send.Width() > 0) {
        const float cx = send.Left + send.Width() / 2;
        const float cy = send.Top + send.Height() / 2;
        canvas.DrawRect(Gfx::Rect::FromLTRB(cx - 5.5f, cy - 5.5f, cx + 5.5f, cy + 5.5f), Gfx::Paint(colors.TextMuted));
    }
}

} // namespace Vantrel::Chat::Presentation

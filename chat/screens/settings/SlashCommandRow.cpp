/*
 * Shows one slash command as a check box with the command's name and note drawn beside it. The box
 * alone holds the ticked state; a change is passed on as CheckedChanged without a value, so a
 * listener has to read the state back.
 */
#include "Chat/Workspace/Presentation/SlashCommandRow.h"

#include "Gfx/Canvas.h"
#include "Toolkit/Core/Theme.h"

namespace Vantrel::Chat::Presentation {

SlashCommandRow::SlashCommandRow(SlashCommand command, bool ticked)
    : m_command(std::move(command)), m_box(std::make_shared<CheckBox>()) {
    m_box->SetIsChecked(ticked);
    // Added after SetIsChecked, so the starting tick is not passed on.
    m_box->CheckedChanged.Add([this](bool) { CheckedChanged.Raise(); });
    Children().Add(m_box);
}

void SlashCommandRow::Layout() {
    const auto& b = Bounds();
    const float middle = b.Top + (b.Bottom - b.Top) / 2;
    m_box->Place(Gfx::Rect::FromLTRB(b.Left + 8, middle - 11, b.Left + 30, middle + 11));
    m_box->SetIsArranged(true);
    Panel::Layout();
}

void SlashCommandRow::OnDraw(Gfx::Canvas& canvas) {
    Panel::OnDraw(canvas);
    const auto& b = Bounds();
    const auto& colors = Theme().Colors;
    const float middle = b.Top + (b.Bottom - b.Top) / 2;
    const auto nameFont = Theme().Typography.Font(13);
    canvas.DrawSimpleText(m_command.Name, b.Left + 40, middle + 0.35f * 13, nameFont, Gfx::Paint(colors.Text));
    const auto noteFont = Theme().Typography.Font(11.5f);
    // The note is measured so that it ends 10 before the right edge.
    canvas.DrawSimpleText(m_command.Note, b.Right - 10 - noteFont.MeasureText(m_command.Note), middle + 0.35f * 11.5f,
                          noteFont, Gfx::Paint(colors.TextMuted));
}

} // namespace Vantrel::Chat::Presentation

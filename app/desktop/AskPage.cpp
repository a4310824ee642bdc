#include "Desktop/AskPage.h"

#include "Toolkit/Controls/Button.h"
#include "Toolkit/Core/Label.h"
#include "Toolkit/Core/TextBlock.h"
#include "Toolkit/Controls/TextBox.h"

#include "vt/text.h"

namespace Vantrel::Desktop {

AskPage::AskPage(HomeShell* shell) : m_shell(shell) {
    SetOrientation(Orientation::Vertical);
    SetSpacing(16);
    SetPadding(40);
    SetStretchCross(true);

    m_heading = std::make_shared<Label>();
    m_heading->SetText("What do you need?");
    m_heading->SetFontSize(28);
    m_heading->SetBold(true);
    m_heading->SetBounds({0, 0, 0, 44});
    Children().Add(m_heading);

    m_description = std::make_shared<TextBlock>(
        "Describe the form you want \u2014 what it captures, and who fills it in. It appears here as a "
        "screen you can use.");
    m_description->SetFontSize(14);
    Children().Add(m_description);

    m_input = std::make_shared<TextBox>();
    m_input->SetPlaceholder("A quote request with pickup, drop-off and a date");
    m_input->SetBounds({0, 0, 0, 28});
    Children().Add(m_input);

    m_button = std::make_shared<Button>("Ask");
    m_button->SetGlyph(IconGlyph::Send);
    m_button->SetBounds({0, 0, 120, 28});
    m_button->SetHorizontalAlignment(Alignment::Start);
    Children().Add(m_button);

    // The page owns both controls, so the handlers may refer to it directly.
    m_input->Submitted.Add([this](const std::string&) { Ask(); });
    m_button->Clicked.Add([this] { Ask(); });
}

std::optional<std::string> AskPage::Ask() {
    std::string text = vt::text::Trim(m_input->Text());
    if (text.empty()) return std::nullopt;
    if (m_asked) m_asked(text);
    return text;
}

} // namespace Vantrel::Desktop

/*
 * Builds a page where the user describes a form, and passes the trimmed description to a handler
 * when one is set. Enter in the box and a click on the button both lead to Ask, which reports back
 * through a note under the button. Without a handler, the note explains how to add a form by hand.
 */
#include "Desktop/AskPage.h"

#include "Desktop/HomeShell.h"

#include "Toolkit/Controls/Button.h"
#include "Toolkit/Core/Label.h"
#include "Toolkit/Core/TextBlock.h"
#include "Toolkit/Controls/TextBox.h"

#include "vt/text.h"

namespace Vantrel::Desktop {

// The shell is held as a plain pointer and may be null; when given, it must outlive the page,
// since Ask reads its forms folder later.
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

    m_note = std::make_shared<TextBlock>("");
    m_note->SetFontSize(13);
    // Hidden while empty; ShowNote alone decides this from then on.
    m_note->SetIsVisible(false);
    Children().Add(m_note);

    // The page owns both controls, so the handlers may refer to it directly.
    m_input->Submitted.Add([this](const std::string&) { Ask(); });
    m_button->Clicked.Add([this] { Ask(); });
}

std::string AskPage::NoChatNote(const std::string& formsFolder) {
    return "Chat, where an agent writes a form from your description, is not in this program yet, so nothing "
           "was sent. To add a form now, save a file ending in .form.json in " +
           formsFolder + ": it appears here as a screen as soon as it is saved.";
}

// Gives nothing only for a blank description. Otherwise the trimmed text is returned even when no
// handler took it, so a result does not prove that anything was sent.
std::optional<std::string> AskPage::Ask() {
    std::string text = vt::text::Trim(m_input->Text());
    if (text.empty()) {
        ShowNote(NeedsDescription);
        return std::nullopt;
    }
    if (m_asked) {
        // Clears the message of an earlier attempt, so it does not stand beside a request that was
        // accepted.
        ShowNote("");
        m_asked(text);
    } else {
        // The description stays in the box: the person may still want it once a form can be made of it.
        ShowNote(NoChatNote(m_shell ? m_shell->FormsFolder() : std::string("the profile's forms folder")));
    }
    return text;
}

void AskPage::ShowNote(std::string text) {
    m_note->SetIsVisible(!text.empty());
    m_note->SetText(std::move(text));
}

} // namespace Vantrel::Desktop

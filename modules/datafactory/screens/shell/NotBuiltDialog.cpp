/*
 * Builds a titled dialog, 440 wide, around one block of text and a secondary "Close" button.
 */
#include "DataFactory/Presentation/NotBuiltDialog.h"

#include "Toolkit/Controls/Button.h"

namespace Vantrel::DataFactory::Presentation {

NotBuiltDialog::Body::Body(std::string text) : m_text(std::make_shared<TextBlock>(std::move(text))) {
    m_text->SetFontSize(12.5f);
    Children().Add(m_text);
}

void NotBuiltDialog::Body::Layout() {
    const auto bounds = Bounds();
    // The text takes PreferredHeight() rather than the height of the bounds, so it stays 64 high
    // even if the panel is given more or less room.
    m_text->SetBounds(Gfx::Rect::FromXYWH(bounds.Left, bounds.Top, bounds.Width(), PreferredHeight()));
    Panel::Layout();
}

NotBuiltDialog::NotBuiltDialog(std::string title, std::string body)
    : m_body(std::make_shared<Body>(std::move(body))) {
    SetTitle(std::move(title));
    SetWidth(440);
    SetContent(m_body);
    auto close = std::make_shared<Button>("Close");
    close->SetVariant(ButtonVariant::Secondary);
    close->Clicked.Add([this] { Close(); });
    Buttons().push_back(close);
    SyncChildren();
}

} // namespace Vantrel::DataFactory::Presentation
